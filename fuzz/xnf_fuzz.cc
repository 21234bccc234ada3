// The stored document text (XNF) over hostile texts: the loader (top-level
// and sub-document paths, page templates whose text cannot be read), the
// paste reader and the length-prefixed cell and clipboard blocks. A
// document read from any text saves to a text that reads back to the same
// document: saving it once more gives the same bytes.
//
// Input parts: flags (first byte: bit 0 top-level load, bit 1 the document
// is a text template, bit 2 the style sheet's table view), the CSS table id
// (a number); the rest is the text.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "richtext/model/item_info.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/linked_style_sheet.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

// The tests' linked style sheet with its default lists, without a
// database: a template's text cannot be read.
struct Sheet {
  Sheet() {
    linked.Sheet().XnRun = nullptr;
    linked.Sheet().ResetListStyles();
  }
  TXnLinkedStyleSheet linked;
  TXNRStyle& sheet = linked.Sheet();
};

struct Loaded {
  std::string saved;
  bool comparable = false;  // no template failure and no edit-area borders
};

Loaded LoadAndSave(Sheet& s, std::string_view text, uint8_t flags, int css_tab) {
  TCustomXNData data(&s.sheet);
  TColor color = clNone;
  TXnBackgroundValues back;
  TXNLayoutInfo layout;
  layout.IsTextTemplate = flags & 2;
  data.FFirstIteration = flags & 1;
  data.LoadXNFFromString(text, color, &back, &layout, css_tab, 1, 0);
  LUMEN_FUZZ_CHECK(s.sheet.StyleStack.empty());
  Loaded out;
  data.SaveXNFToStream(out.saved, color, nullptr, nullptr, false);
  out.comparable = !data.TemplateLoadFailed();
  for (int i = 0; i < data.GetItemCount(); ++i) {
    if (data.GetItemStyle(i) == kXnStyleEditArea) out.comparable = false;
    // Every item reads as a kind the model knows, with its text intact.
    if (data.GetItem(i)->FItemOptions.Contains(xnioUnicode)) LUMEN_FUZZ_CHECK(data.GetItemText(i).size() % 2 == 0);
  }
  if (data.TemplateLoadFailed()) LUMEN_FUZZ_CHECK(out.saved.empty());
  return out;
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const int css_tab = in.Number();
  const std::string text(in.Rest());

  Sheet s;
  s.sheet.CurrentCssTabId = css_tab;
  s.sheet.SetTableView(flags & 4);
  const Loaded first = LoadAndSave(s, text, flags, css_tab);
  if (first.comparable) {
    // Sub-document load of what was saved, then save again: the same bytes.
    const Loaded second = LoadAndSave(s, first.saved, flags & 2, css_tab);
    LUMEN_FUZZ_CHECK(second.saved == first.saved);
  }

  // Pasted into a document that has text.
  TCustomXNData target(&s.sheet);
  target.AddNL("x", TXnFieldStyle(), xnipsStart);
  int index = 1;
  int added = 0;
  target.InsertXNFFromStream_(text, index, added);
  LUMEN_FUZZ_CHECK(index >= 0 && index <= target.GetItemCount());

  // As a cell's length-prefixed block.
  TCustomXNData cell(&s.sheet);
  const bool read = cell.DataReader(text);
  std::string_view inner;
  if (!TCustomXNData::ReadLengthPrefixed(text, inner)) LUMEN_FUZZ_CHECK(!read && cell.GetItemCount() == 0);
  return 0;
}
