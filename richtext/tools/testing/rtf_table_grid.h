#pragma once

// A table grid in memory for the RTF table import: cells hold text, merges
// are rectangles, and Picture() draws the grid one line per row so tests
// compare it with what a user would see.

#include <memory>
#include <string>
#include <vector>

#include "richtext/tools/rtf/table_info.h"

namespace lumen::rtf_testing {

class MemoryGrid : public TXnRtfTableGrid {
 public:
  struct GridCell {
    bool main = true;
    int mr = 0, mc = 0;  // the main cell covering this one
    int rs = 1, cs = 1;  // a main cell's span
    TXnRtfCellLook look;
    std::string text;
    int paras = 0;  // empty paragraphs added
  };

  int RowCount() const override { return static_cast<int>(rows_.size()); }
  int ColCount() const override { return cols_; }
  void AddRow() override {
    rows_.emplace_back(static_cast<size_t>(cols_));
    for (int c = 0; c < cols_; ++c) Own(RowCount() - 1, c, RowCount() - 1, c);
  }
  void InsertCols(int Col, int Count) override {
    for (auto& row : rows_) row.insert(row.begin() + Col, static_cast<size_t>(Count), GridCell{});
    cols_ += Count;
    for (auto& row : rows_)
      for (int c = 0; c < cols_; ++c) {
        GridCell& g = row[static_cast<size_t>(c)];
        if (g.main && g.cs > 1 && c < Col && c + g.cs > Col) g.cs += Count;
      }
    Rebuild();
  }
  void DeleteCols(int Col, int Count) override {
    for (int r = 0; r < RowCount(); ++r)
      for (int c = 0; c < cols_; ++c) {
        GridCell& g = At(r, c);
        if (!g.main) continue;
        const int cut = std::max(0, std::min(c + g.cs, Col + Count) - std::max(c, Col));
        if (cut == 0) continue;
        g.cs -= cut;
        if (c >= Col && g.cs > 0) {
          // The main cell goes: the first cell left of its span takes over.
          GridCell& next = At(r, Col + Count);
          next = g;
          next.main = true;
        }
      }
    for (auto& row : rows_) row.erase(row.begin() + Col, row.begin() + Col + Count);
    cols_ -= Count;
    for (auto& row : rows_)
      for (GridCell& g : row)
        if (g.main && g.cs <= 0) g = GridCell{};
    Rebuild();
  }
  bool IsMainCell(int Row, int Col) const override { return At(Row, Col).main; }
  void GetMainCell(int Row, int Col, int& MainRow, int& MainCol) const override {
    MainRow = At(Row, Col).mr;
    MainCol = At(Row, Col).mc;
  }
  void GetSpan(int Row, int Col, int& RowSpan, int& ColSpan) const override {
    const GridCell& g = At(At(Row, Col).mr, At(Row, Col).mc);
    RowSpan = g.rs;
    ColSpan = g.cs;
  }
  void MergeCells(int Row, int Col, int RowSpan, int ColSpan) override {
    // Merges reaching out of the rectangle come apart first.
    for (int r = Row; r < Row + RowSpan; ++r)
      for (int c = Col; c < Col + ColSpan; ++c) {
        const GridCell& g = At(r, c);
        const GridCell& m = At(g.mr, g.mc);
        if (g.mr < Row || g.mc < Col || g.mr + m.rs > Row + RowSpan || g.mc + m.cs > Col + ColSpan) Unmerge(g.mr, g.mc);
      }
    GridCell& main = At(Row, Col);
    for (int r = Row; r < Row + RowSpan; ++r)
      for (int c = Col; c < Col + ColSpan; ++c) {
        GridCell& g = At(r, c);
        if (!g.main || (r == Row && c == Col)) continue;
        main.text += g.text;
        g = GridCell{};
        g.main = false;
      }
    main.rs = RowSpan;
    main.cs = ColSpan;
    for (int r = Row; r < Row + RowSpan; ++r)
      for (int c = Col; c < Col + ColSpan; ++c) Own(r, c, Row, Col);
  }
  TXnRtfCellLook& Cell(int Row, int Col) override { return At(Row, Col).look; }
  bool CellIsEmpty(int Row, int Col) const override { return At(Row, Col).text.empty() && At(Row, Col).paras == 0; }
  void EmptyCell(int Row, int Col) override {
    At(Row, Col).text.clear();
    At(Row, Col).paras = 0;
  }
  void AddEmptyPara(int Row, int Col) override { ++At(Row, Col).paras; }
  TXnRtfTableLook& Table() override { return table_; }
  int ScratchCount() const override { return static_cast<int>(scratch.size()); }
  void TakeScratch(int Index, int Row, int Col) override {
    At(Row, Col).text += scratch[static_cast<size_t>(Index)];
    scratch[static_cast<size_t>(Index)].clear();
  }

  void AddScratchCell() override { scratch.emplace_back(); }
  void ResetScratch() override { scratch.assign(1, ""); }
  bool ScratchIsEmpty(int Index) const override { return scratch[static_cast<size_t>(Index)].empty(); }
  void AddScratchEmptyPara(int Index) override { scratch[static_cast<size_t>(Index)] += "¶"; }

  // One line per row, cells separated by " | ": a main cell's text ("_"
  // when it has none), with "{rows x cols}" when merged; "-" for a hidden
  // cell (no borders, no text); "<" for a cell covered from the left, "^"
  // for one covered from above.
  std::string Picture() const {
    std::string out;
    for (int r = 0; r < RowCount(); ++r) {
      for (int c = 0; c < cols_; ++c) {
        if (c) out += " | ";
        const GridCell& g = At(r, c);
        if (!g.main) {
          out += g.mr == r ? "<" : "^";
          continue;
        }
        const auto& v = g.look.VisibleBorders;
        const bool hidden = !v[0] && !v[1] && !v[2] && !v[3] && g.text.empty();
        out += hidden ? "-" : g.text.empty() ? "_" : g.text;
        if (g.rs > 1 || g.cs > 1) out += "{" + std::to_string(g.rs) + "x" + std::to_string(g.cs) + "}";
      }
      out += "\n";
    }
    return out;
  }

  std::vector<std::string> scratch{""};  // one string per scratch cell

 private:
  GridCell& At(int r, int c) { return rows_[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
  const GridCell& At(int r, int c) const { return rows_[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
  void Unmerge(int Row, int Col) {
    GridCell& m = At(Row, Col);
    const int rs = m.rs, cs = m.cs;
    for (int r = Row; r < Row + rs; ++r)
      for (int c = Col; c < Col + cs; ++c)
        if (r != Row || c != Col) At(r, c) = GridCell{};
    m.rs = m.cs = 1;
    for (int r = Row; r < Row + rs; ++r)
      for (int c = Col; c < Col + cs; ++c) Own(r, c, r, c);
  }
  // Cell (r, c) belongs to main cell (mr, mc).
  void Own(int r, int c, int mr, int mc) {
    GridCell& g = At(r, c);
    g.main = r == mr && c == mc;
    g.mr = mr;
    g.mc = mc;
  }
  // Every cell learns its main cell from the spans (after columns moved).
  void Rebuild() {
    for (int r = 0; r < RowCount(); ++r)
      for (int c = 0; c < cols_; ++c) {
        GridCell& g = At(r, c);
        if (!g.main) continue;
        g.mr = r;
        g.mc = c;
      }
    for (int r = 0; r < RowCount(); ++r)
      for (int c = 0; c < cols_; ++c) {
        const GridCell& g = At(r, c);
        if (!g.main || g.mr != r || g.mc != c) continue;
        for (int rr = r; rr < std::min(RowCount(), r + g.rs); ++rr)
          for (int cc = c; cc < std::min(cols_, c + g.cs); ++cc) {
            if (rr == r && cc == c) continue;
            GridCell& covered = At(rr, cc);
            covered.main = false;
            covered.mr = r;
            covered.mc = c;
          }
      }
  }

  std::vector<std::vector<GridCell>> rows_;
  int cols_ = 0;
  TXnRtfTableLook table_;
};

}  // namespace lumen::rtf_testing
