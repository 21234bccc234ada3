// Pasted RTF over hostile texts: the reader with an owner that takes every
// event, then the whole paste into an editable document that has text.
// Every read ends with one of the reader's codes in bounded time; a paste
// leaves a document whose items all fit the sheet, the caret inside it,
// and one Undo gives back the document before the paste.
//
// Input parts: flags (first byte: bit 0 the owner takes UTF-16 text, bit 1
// the caret sits inside the text instead of at its end); the rest is the
// RTF text.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "richtext/tools/rtf_properties.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/edit_data.h"
#include "richtext/tools/testing/rtf_trace.h"

namespace lumen {
namespace {

struct WindowHolder {
  layout_testing::FakeWindow window;
};

// The editable document in a fake window, on the fixed-metrics surface.
struct EditData : private WindowHolder, TXNEditXNData {
  explicit EditData(TXNRStyle* sheet) : TXNEditXNData(&window, sheet) {}
};

void CheckCode(TXNRTFErrorCode code) { LUMEN_FUZZ_CHECK(code >= rtf_ec_OK && code <= rtf_ec_Aborted); }

std::string Saved(TXNEditXNData& d) {
  std::string s;
  d.SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
  return s;
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const std::string text(in.Rest());

  rtf_testing::Recorder rec(flags & 1);
  const std::string trace = rec.Read(text);
  CheckCode(rec.code);
  LUMEN_FUZZ_CHECK(trace.size() >= 4 && trace.compare(trace.size() - 1, 1, "\n") == 0);

  layout_testing::DocT<EditData> doc;
  doc.Text("Before the paste");
  doc.Text("after");
  doc.Format();
  doc.data.SetCaretToItem(0, (flags & 2) ? 4 : 17);
  const std::string before = Saved(doc.data);
  const bool pasted = doc.data.InsertRTFFromStreamEd_(text);
  const TXNRTFReaderProperties* props = doc.data.GetRTFProperties();
  LUMEN_FUZZ_CHECK(props != nullptr);
  if (props->FailedBecauseOfProtect) LUMEN_FUZZ_CHECK(!pasted);
  const int count = doc.data.GetItemCount();
  LUMEN_FUZZ_CHECK(count >= 2);
  const int caret = doc.data.GetCurItemNo();
  LUMEN_FUZZ_CHECK(caret >= 0 && caret < count);
  for (int i = 0; i < count; ++i) {
    const int style = doc.data.GetItemStyle(i);
    if (style >= 0) LUMEN_FUZZ_CHECK(style < doc.sheet.TextStyles.Count());
    const int para = doc.data.GetItemPara(i);
    LUMEN_FUZZ_CHECK(para >= 0 && para < doc.sheet.ParaStyles.Count());
    if (doc.data.GetItem(i)->FItemOptions.Contains(xnioUnicode))
      LUMEN_FUZZ_CHECK(doc.data.GetItemText(i).size() % 2 == 0);
  }
  LUMEN_FUZZ_CHECK(doc.data.UndoList.Count() <= 1);
  if (doc.data.UndoList.Count() == 1) {
    doc.data.UndoList.Undo(doc.data);
    LUMEN_FUZZ_CHECK(Saved(doc.data) == before);
  } else {
    LUMEN_FUZZ_CHECK(Saved(doc.data) == before);
  }
  return 0;
}
