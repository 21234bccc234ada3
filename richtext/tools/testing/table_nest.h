#pragma once

// Tables inside cells, to any depth, for the tests that work in a cell of
// the innermost one: the outer table is a 3 x 3 table after a line of text,
// its cells named "cell r,c"; each table further in is a 2 x 2 table in
// cell 1,1 of the table around it, its cells named "in N r,c" (N its
// depth); the cell worked in is cell 1,0 of the innermost table and holds
// "alpha beta". Depth 0 is the plain table.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/tools/table/item.h"

namespace lumen::table_testing {

// Each cell of Table holds one paragraph: Prefix and the cell's row and
// column ("cell 0,0" ...).
inline void NameCells(TXNTableItemInfo& Table, const std::string& Prefix) {
  const TXNTableRows& rows = Table.Rows();
  for (int r = 0; r < rows.Count(); ++r)
    for (int c = 0; c < rows.GetColCount(); ++c) {
      TXNTableCellData* cell = Table.GetCells(r, c);
      cell->Clear();
      layout_testing::AddText(*cell, Prefix + std::to_string(r) + "," + std::to_string(c), 0, 0);
    }
}

// A 3 x 3 table after a line of text, its cells holding their names
// ("cell 0,0" ...).
inline TXNTableItemInfo* AddNamedTable(TCustomXNData& d) {
  RegisterXNTableItem();
  layout_testing::AddText(d, "A table:", 0, 0);
  auto made = TXNTableItemInfo::CreateEx(3, 3, &d);
  TXNTableItemInfo* t = made.get();
  made->FItemParaState = xnipsStart;
  d.AddItem("", std::move(made));
  NameCells(*t, "cell ");
  return t;
}

// Puts a 2 x 2 table after the text of Cell, its cells named "in N r,c".
inline TXNTableItemInfo* NestIn(TXNTableCellData& Cell, int N) {
  auto made = TXNTableItemInfo::CreateEx(2, 2, &Cell);
  std::string text;
  made->Inserting(&Cell, text, false);
  TXNTableItemInfo* t = made.get();
  made->FItemParaState = xnipsStart;
  Cell.AddItem("", std::move(made));
  NameCells(*t, "in " + std::to_string(N) + " ");
  return t;
}

// The tables from the outermost in, and the target cell.
struct Nest {
  std::vector<TXNTableItemInfo*> tables;
  TXNTableCellData* target = nullptr;
};

// Appends the nest, Depth tables deep inside the outer one, to document D
// and a line "after the table" after it. D is still to be laid out.
inline Nest BuildNest(TCustomXNData& D, int Depth) {
  Nest n;
  n.tables.push_back(AddNamedTable(D));
  layout_testing::AddText(D, "after the table", 0, 0);
  for (int k = 1; k <= Depth; ++k) n.tables.push_back(NestIn(*n.tables.back()->GetCells(1, 1), k));
  n.target = n.tables.back()->GetCells(1, 0);
  n.target->Clear();
  layout_testing::AddText(*n.target, "alpha beta", 0, 0);
  return n;
}

// Names of the depths tested, for the names of parameterised tests.
inline constexpr const char* kNestDepthNames[] = {"Plain", "OneDeep", "TwoDeep"};

}  // namespace lumen::table_testing
