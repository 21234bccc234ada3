#pragma once

// Tables in an editable document, as the editor's table actions meet them:
// building them with text in their cells, a picture of the grid for
// expectations, and the invariants every grid keeps.

#include <memory>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "richtext/tools/table/item.h"
#include "richtext/tools/testing/edit_fixture.h"

namespace lumen::table_testing {

// An editable document on the fixed surface with tables registered.
struct TableDoc {
  TableDoc() {
    RegisterXNTableItem();
    doc.Text("before");
  }
  // A new table of rows x cols appended after the text and inserted the
  // way the editor inserts items.
  TXNTableItemInfo* Add(int rows, int cols) {
    auto made = TXNTableItemInfo::CreateEx(rows, cols, &doc.data);
    TXNTableItemInfo* table = made.get();
    doc.data.AddItem("", std::move(made));
    doc.Format();
    return table;
  }
  std::string Xnf() { return edit_testing::Xnf(doc.data); }
  // The stored text without the writer's side effect on the documents: it
  // gives later paragraphs without a form the form P, which would make a
  // look at the document change what undo later hands back.
  std::string PureXnf() {
    std::vector<std::pair<TCustomXNItemInfo*, TXNParaFormat>> forms;
    Forms(doc.data, forms);
    std::string text = Xnf();
    for (auto& [item, form] : forms) item->FFieldStyle.FStyleParaFormat = form;
    return text;
  }
  static void Forms(TCustomXNData& d, std::vector<std::pair<TCustomXNItemInfo*, TXNParaFormat>>& out) {
    for (int i = 0; i < d.GetItemCount(); ++i) {
      TCustomXNItemInfo* item = d.GetItem(i);
      out.emplace_back(item, item->FFieldStyle.FStyleParaFormat);
      for (int k = 0; k < item->SubXNDataCount(); ++k) Forms(*item->SubXNData(k), out);
    }
  }
  TXNEditXNData& data() { return doc.data; }

  edit_testing::EditDoc doc;
};

// The cell's text: its items' texts joined by "+" (a new paragraph) or
// nothing (the same line).
inline std::string CellText(TCustomXNData& cell) {
  std::string out;
  for (int i = 0; i < cell.GetItemCount(); ++i) {
    if (i > 0 && !cell.GetItem(i)->GetSameAsPrev()) out += "+";
    out += cell.GetItemText(i);
  }
  return out;
}

// Replaces the cell's content by one paragraph per text, each in format P,
// so that saving the cell does not change its items.
inline void SetCellText(TXNTableCellData& cell, const std::vector<std::string>& paras) {
  cell.Clear();
  for (const std::string& p : paras) {
    TXnFieldStyle style;
    style.FStyleParaFormat = xnprfP;
    cell.AddNL(p, style, xnipsStart);
  }
}

// Rows separated by " / ", slots by blanks: a cell as its text ("." when
// empty) with "rXcY" after it when it spans, a covered slot as "-".
inline std::string Grid(const TXNTableItemInfo& table) {
  std::ostringstream out;
  const TXNTableRows& rows = table.Rows();
  for (int r = 0; r < rows.Count(); ++r) {
    if (r > 0) out << " / ";
    for (int c = 0; c < rows.Get(r)->Count(); ++c) {
      if (c > 0) out << ' ';
      TXNTableCellData* cell = rows.Cell(r, c);
      if (!cell) {
        out << '-';
        continue;
      }
      const std::string text = CellText(*cell);
      out << (text.empty() ? "." : text);
      if (cell->FRowSpan != 1 || cell->FColSpan != 1) out << 'r' << cell->FRowSpan << 'c' << cell->FColSpan;
    }
  }
  return out.str();
}

// What is wrong with the grid; empty when every rule holds: rows of equal
// length, spans of at least one inside the grid, every slot covered by
// exactly one cell (a nil slot by a main cell that GetMainCell finds), the
// links between grid, rows and cells right, every cell in the grid and
// never without items.
inline std::string Violations(TXNTableItemInfo& table) {
  std::ostringstream out;
  TXNTableRows& rows = table.Rows();
  const int m = rows.Count();
  const int n = rows.GetColCount();
  std::vector<int> cover(static_cast<size_t>(m) * static_cast<size_t>(n), 0);
  for (int r = 0; r < m; ++r) {
    TXNTableRow* row = rows.Get(r);
    if (row->Count() != n) out << "row " << r << " has " << row->Count() << " slots; ";
    if (row->FRows != &rows) out << "row " << r << " does not know its grid; ";
    for (int c = 0; c < row->Count() && c < n; ++c) {
      TXNTableCellData* cell = row->Get(c);
      if (!cell) continue;
      if (cell->GetRow() != row) out << "cell " << r << "," << c << " does not know its row; ";
      if (cell->GetTable() != &table) out << "cell " << r << "," << c << " does not reach its table; ";
      if (cell->ContainerUndoItem) out << "cell " << r << "," << c << " is held by a record; ";
      if (cell->GetItemCount() == 0) out << "cell " << r << "," << c << " has no items; ";
      if (cell->FRowSpan < 1 || cell->FColSpan < 1 || r + cell->FRowSpan > m || c + cell->FColSpan > n) {
        out << "cell " << r << "," << c << " spans out of the grid; ";
        continue;
      }
      for (int rr = r; rr < r + cell->FRowSpan; ++rr)
        for (int cc = c; cc < c + cell->FColSpan; ++cc) {
          if ((rr != r || cc != c) && rows.Cell(rr, cc)) out << "cell " << rr << "," << cc << " lies under another; ";
          ++cover[static_cast<size_t>(rr) * n + cc];
        }
    }
  }
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) {
      const int k = cover[static_cast<size_t>(r) * n + c];
      if (k != 1) out << "slot " << r << "," << c << " covered " << k << " times; ";
      int mr = -1, mc = -1;
      TXNTableCellData* main = rows.GetMainCell(r, c, mr, mc);
      if (!main || mr > r || mc > c || mr + main->FRowSpan <= r || mc + main->FColSpan <= c)
        out << "slot " << r << "," << c << " finds no main cell; ";
    }
  return out.str();
}

}  // namespace lumen::table_testing
