// Tables in the stored document text (XNF) over hostile texts, read by an
// editable document as the editor reads and pastes them: every grid that
// comes out keeps its invariants (rows of equal length, every covered slot
// under exactly one main cell, spans inside the grid, links right, no cell
// without items), the text saved from it reads back and saves to the same
// bytes, and a few grid operations chosen by the input keep the grid whole
// and undo back to the saved text.
//
// Input parts: flags (first byte: bit 0 paste at the end instead of a load,
// bit 1 run the operations), operation bytes (three per operation: kind,
// row, column); the rest is the text.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::TableDoc;

// Every table of the document and of its cells, depth first.
void CheckTables(TCustomXNData& d) {
  for (int i = 0; i < d.GetItemCount(); ++i) {
    auto* table = dynamic_cast<TXNTableItemInfo*>(d.GetItem(i));
    if (!table) continue;
    LUMEN_FUZZ_CHECK(table_testing::Violations(*table).empty());
    for (TXNTableCellData* cell : table->Rows().ReadingOrder()) CheckTables(*cell);
  }
}

TXNTableItemInfo* FirstTable(TCustomXNData& d) {
  for (int i = 0; i < d.GetItemCount(); ++i)
    if (auto* table = dynamic_cast<TXNTableItemInfo*>(d.GetItem(i))) return table;
  return nullptr;
}

void Operate(TXNTableItemInfo& t, uint8_t kind, uint8_t row, uint8_t col) {
  TXNTableRows& g = t.Rows();
  if (g.Empty()) return;
  const int m = g.Count(), n = g.GetColCount();
  const int r = row % m, c = col % n;
  const int rs = 1 + (row / 16) % (m - r), cs = 1 + (col / 16) % (n - c);
  switch (kind % 8) {
    case 0: t.InsertRows(r, 1, row & 1 ? r : -1, false); break;
    case 1: t.InsertCols(c, 1, col & 1 ? c : -1, false); break;
    case 2: if (m > 1) t.DeleteRows(r, 1, kind & 8); break;
    case 3: if (n > 1) t.DeleteCols(c, 1, kind & 8); break;
    case 4: t.MergeCells(r, c, cs, rs, kind & 8); break;
    case 5: t.UnmergeCells(r, c, cs, rs, kind & 8, kind & 16); break;
    case 6:
      t.Select(r, c, rs - 1, cs - 1);
      if (kind & 8) {
        t.SplitSelectedCellsVertically(2);
      } else {
        t.SplitSelectedCellsHorizontally(2);
      }
      break;
    case 7:
      t.Select(r, c, rs - 1, cs - 1);
      t.DeletePartiallySelected();
      break;
  }
  t.Deselect();
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const std::string ops = in.Text();
  const std::string text(in.Rest());

  TableDoc d;
  if (flags & 1) {
    d.doc.Format();
    d.data().SetCaretToItem(0, 6);
    d.data().InsertXNFFromStreamEd_(text);
  } else {
    TColor color = clNone;
    d.data().LoadXNFFromString(text, color, nullptr, nullptr, 0, 0, 0);
  }
  CheckTables(d.data());
  d.doc.Format();
  const std::string saved = d.PureXnf();
  {
    TableDoc again;
    TColor color = clNone;
    again.data().LoadXNFFromString(saved, color, nullptr, nullptr, 0, 0, 0);
    CheckTables(again.data());
    LUMEN_FUZZ_CHECK(again.Xnf() == saved);
  }

  TXNTableItemInfo* table = FirstTable(d.data());
  if (!(flags & 2) || !table) return 0;
  d.data().UndoList.Clear();
  d.data().RedoList.Clear();
  for (size_t i = 0; i + 2 < ops.size() && i < 3 * 16; i += 3) {
    try {
      Operate(*table, static_cast<uint8_t>(ops[i]), static_cast<uint8_t>(ops[i + 1]),
              static_cast<uint8_t>(ops[i + 2]));
    } catch (const EXnVellumError&) {
    }
    d.doc.Format();
    LUMEN_FUZZ_CHECK(table_testing::Violations(*table).empty());
  }
  while (d.data().UndoList.Count() > 0) {
    d.data().UndoList.Undo(d.data());
    d.doc.Format();
  }
  LUMEN_FUZZ_CHECK(table_testing::Violations(*table).empty());
  LUMEN_FUZZ_CHECK(d.PureXnf() == saved);
  return 0;
}
