// Pasted RTF over hostile texts: the reader with an owner that takes every
// event, the table stack rebuilding every table on a grid in memory, then
// the whole paste into an editable document that has text.
// Every read ends with one of the reader's codes in bounded time; a paste
// leaves a document whose items all fit the sheet, the caret inside it,
// and one Undo gives back the document before the paste. Every rebuilt
// table stays within its bounds and each covered cell lies inside the
// span of its main cell.
//
// Input parts: flags (first byte: bit 0 the owner takes UTF-16 text, bit 1
// the caret sits inside the text instead of at its end); the rest is the
// RTF text.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "richtext/tools/rtf/properties.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/edit/data.h"
#include "richtext/tools/rtf/table_stack.h"
#include "richtext/tools/testing/rtf_table_grid.h"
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

// Places tables by checking them.
struct CheckingHost : TXnRtfTableHost {
  std::unique_ptr<TXnRtfTableGrid> NewTable() override { return std::make_unique<rtf_testing::MemoryGrid>(); }
  void ReceiveIn(TXnRtfTableGrid* Grid, int Index) override {
    grid = static_cast<rtf_testing::MemoryGrid*>(Grid);
    index = Index;
    if (grid) LUMEN_FUZZ_CHECK(Index >= 0 && Index < grid->ScratchCount());
  }
  void PlaceTable(TXnRtfTableGrid& Grid) override {
    const int rows = Grid.RowCount(), cols = Grid.ColCount();
    LUMEN_FUZZ_CHECK(cols <= kXnRtfMaxTableCols + 2 && static_cast<long>(rows) * cols <= kXnRtfMaxTableCells);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        int mr = 0, mc = 0, rs = 0, cs = 0;
        Grid.GetMainCell(r, c, mr, mc);
        LUMEN_FUZZ_CHECK(Grid.IsMainCell(mr, mc));
        Grid.GetSpan(mr, mc, rs, cs);
        LUMEN_FUZZ_CHECK(mr <= r && r < mr + rs && mc <= c && c < mc + cs);
      }
    if (grid) grid->scratch[static_cast<size_t>(index)] += "[table]";
  }
  void PlaceScratch(TXnRtfTableGrid&, int) override {}
  rtf_testing::MemoryGrid* grid = nullptr;
  int index = 0;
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
  {
    CheckingHost host;
    TXnRtfTableStack stack(host, 96.0 / 1440);
    TXNRTFReader reader;
    reader.OnNewText = [&](TXNRTFReader&, const std::string& t, TXNRTFPosition) {
      stack.TextArrived();
      if (host.grid) host.grid->scratch[static_cast<size_t>(host.index)] += t;
    };
    reader.OnTable = [&](TXNRTFReader& r, TXNRTFTableEventKind k) { stack.ReaderTable(r, k); };
    CheckCode(reader.ReadFromStream(text));
  }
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
