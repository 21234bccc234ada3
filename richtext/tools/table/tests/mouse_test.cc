// The table under the mouse, driven through the document's own mouse
// handling as the view calls it: dragging a cell selection, selecting
// rows and columns from the outer edges, and dragging a column rule with
// and without Shift (best widths written in one undo step).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::TableDoc;

// A 3 x 3 table whose lines are 600 pixels wide (columns at 2, 201, 400 of
// 195, 195 and 196 pixels), with presses given in table coordinates.
struct MouseTable {
  MouseTable() {
    d.doc.data.Window().width = 600 + d.data().GetLeftMargin() + d.data().GetRightMargin();
    t = d.Add(3, 3);
    item = d.data().GetItemCount() - 1;
  }
  // Table coordinates to the document's client coordinates.
  int CX(int x) { return x + Line().Left - d.data().GetHOffs(); }
  int CY(int y) { return y + Line().Top - d.data().GetVOffs(); }
  TXNDrawLineInfo& Line() { return d.data().DrawItems[d.data().FindDrawItemByItem(item)]; }
  void Down(int x, int y, TXNShiftState shift = {ssLeft}) { d.data().MouseDown(mbLeft, shift, CX(x), CY(y)); }
  void Move(int x, int y) { d.data().MouseMove({ssLeft}, CX(x), CY(y)); }
  void Up(int x, int y, TXNShiftState shift = {}) { d.data().MouseUp(mbLeft, shift, CX(x), CY(y)); }
  // The middle of a cell's content.
  int MidX(int col) { return t->Fmt.ColStarts[col] + t->Fmt.ColWidths[col] / 2; }
  int MidY(int row) { return t->Fmt.RowStarts[row] + t->Fmt.RowHeights[row] / 2; }
  std::vector<int> BestWidths(int row) {
    std::vector<int> out;
    for (int c = 0; c < 3; ++c) out.push_back(t->GetCells(row, c)->FBestWidth);
    return out;
  }

  TableDoc d;
  TXNTableItemInfo* t = nullptr;
  int item = -1;
};

struct Bounds {
  int top, left, cols, rows;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

Bounds Selection(TXNTableItemInfo& t) {
  Bounds b{-1, -1, 0, 0};
  if (!t.GetNormalizedSelectionBounds(false, b.top, b.left, b.cols, b.rows)) return Bounds{-1, -1, 0, 0};
  return b;
}

TEST(TableMouseTest, DraggingOverCellsSelectsTheirRectangle) {
  MouseTable m;
  m.Down(m.MidX(2), m.MidY(0));
  EXPECT_FALSE(m.t->PartiallySelected());  // a press alone selects no cells
  m.Move(m.MidX(1), m.MidY(0));
  m.Move(m.MidX(0), m.MidY(2));
  m.Up(m.MidX(0), m.MidY(2));
  EXPECT_TRUE(m.t->PartiallySelected());
  EXPECT_EQ(Selection(*m.t), (Bounds{0, 0, 3, 3}));
  EXPECT_TRUE(m.t->IsCellSelected(1, 1));
  // Back onto the anchor: no cells are selected any more.
  m.Down(m.MidX(1), m.MidY(1));
  m.Move(m.MidX(2), m.MidY(1));
  EXPECT_EQ(Selection(*m.t), (Bounds{1, 1, 2, 1}));
  m.Move(m.MidX(1), m.MidY(1));
  m.Up(m.MidX(1), m.MidY(1));
  EXPECT_FALSE(m.t->PartiallySelected());
  // Later moves without the button select nothing.
  m.d.data().MouseMove({}, m.CX(m.MidX(2)), m.CY(m.MidY(2)));
  EXPECT_FALSE(m.t->PartiallySelected());
}

TEST(TableMouseTest, OuterEdgesSelectWholeColumnsAndRows) {
  MouseTable m;
  m.Down(m.MidX(1), 1);  // the top edge over column 1
  m.Up(m.MidX(1), 1);
  EXPECT_EQ(Selection(*m.t), (Bounds{0, 1, 1, 3}));
  m.Down(1, m.MidY(2));  // the left edge beside row 2
  m.Up(1, m.MidY(2));
  EXPECT_EQ(Selection(*m.t), (Bounds{2, 0, 3, 1}));
  // Without the option the edge selects nothing.
  m.t->FOptions.Exclude(xntoRowSelect);
  m.t->Deselect();
  m.Down(1, m.MidY(0));
  m.Up(1, m.MidY(0));
  EXPECT_FALSE(m.t->PartiallySelected());
}

TEST(TableMouseTest, DraggingARuleWritesBestWidthsInOneUndoStep) {
  struct Case {
    const char* name;
    TXNShiftState shift;
    std::vector<int> best, widths;
  } cases[] = {
      // The column after the rule gives up what the one before gains.
      {"plain drag", {ssLeft}, {235, 155, 0}, {235, 155, 196}},
      // With Shift only the column before the rule gets a width.
      {"Shift drag", {ssLeft, ssShift}, {235, 0, 0}, {235, 175, 176}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseTable m;
    ASSERT_EQ(m.t->Fmt.ColStarts, (std::vector<int>{2, 201, 400}));
    const int undo = m.d.data().UndoList.Count();
    m.Down(200, m.MidY(1), c.shift);  // the rule between columns 0 and 1
    m.Move(220, m.MidY(1));
    m.Up(240, m.MidY(1), c.shift);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m.BestWidths(r), c.best) << r;
    EXPECT_EQ(m.t->Fmt.ColWidths, c.widths);
    EXPECT_EQ(m.t->Fmt.ColStarts[1] - 1, 240);  // the rule lies where it was dropped
    EXPECT_FALSE(m.t->PartiallySelected());
    ASSERT_EQ(m.d.data().UndoList.Count(), undo + 1);
    m.d.data().UndoList.Undo(m.d.data());
    m.d.doc.Format();
    EXPECT_EQ(m.BestWidths(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m.t->Fmt.ColWidths, (std::vector<int>{195, 195, 196}));
  }
}

TEST(TableMouseTest, ARuleCannotBeDraggedPastTheColumnBeforeIt) {
  MouseTable m;
  m.Down(399, m.MidY(0));  // the rule between columns 1 and 2
  m.Up(50, m.MidY(0));
  // Column 1 shrinks to nothing but its padding; column 2 takes the rest.
  EXPECT_EQ(m.t->GetCells(0, 1)->FBestWidth, 1);
  EXPECT_GT(m.t->GetCells(0, 2)->FBestWidth, 350);
}

// A rule that runs a probe each time its document writes it out.
class ExportProbe : public TXNBreakItemInfo {
 public:
  using TXNBreakItemInfo::TXNBreakItemInfo;
  void SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) override {
    probe();
    TXNBreakItemInfo::SaveXNF(Stream, XNData, Text);
  }
  void SaveToHTMLString(int& CssId, std::string& Html) override {
    probe();
    TXNBreakItemInfo::SaveToHTMLString(CssId, Html);
  }
  std::string AsText(int LineWidth, TCustomXNData* XNData, std::string_view ItemText, bool TextOnly,
                     bool Unicode) const override {
    probe();
    return TXNBreakItemInfo::AsText(LineWidth, XNData, ItemText, TextOnly, Unicode);
  }
  std::function<void()> probe = [] {};
};

// While the document holding a table is written out, whatever the pointer
// does over the table changes nothing; once the export is over it works.
TEST(TableMouseTest, TheMouseLeavesTheTableAloneWhileItsDocumentIsWrittenOut) {
  struct Case {
    const char* name;
    std::function<void(TXNEditXNData&)> write;
  } cases[] = {
      {"stored text",
       [](TXNEditXNData& d) {
         std::string s;
         ASSERT_TRUE(d.SaveXNFToStream(s, clNone, nullptr, nullptr, false));
       }},
      {"HTML",
       [](TXNEditXNData& d) {
         TXnIntegerList css;
         std::string html;
         d.SaveToHtmlStringMiddle(css, html);
       }},
      {"plain text",
       [](TXNEditXNData& d) {
         std::string s;
         ASSERT_TRUE(d.SaveTextToStream("", s, 80, false, false, false));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseTable m;
    auto made = std::make_unique<ExportProbe>(&m.d.data());
    ExportProbe* probe = made.get();
    m.d.data().AddItem("", std::move(made));
    m.d.doc.Format();

    int busy = -1, ran = 0;
    probe->probe = [&] {
      ++ran;
      busy = m.t->BusyCount;
      // A drag from cell (0, 0) to cell (1, 1), as it would select them.
      m.Down(m.MidX(0), m.MidY(0));
      EXPECT_FALSE(m.t->FMakingSelection);
      EXPECT_EQ(m.t->ChosenCellRow, -1) << "the press chose no cell";
      m.Move(m.MidX(1), m.MidY(1));
      m.Up(m.MidX(1), m.MidY(1));
      EXPECT_FALSE(m.t->PartiallySelected());
    };
    c.write(m.d.data());
    ASSERT_EQ(ran, 1);
    EXPECT_GT(busy, 0) << "the table knew its document was being written";
    EXPECT_EQ(m.t->BusyCount, 0) << "and knows it is over";
    EXPECT_FALSE(m.t->PartiallySelected());
    EXPECT_EQ(m.d.data().GetChosenXNData(), nullptr);

    probe->probe = [] {};
    m.Down(m.MidX(0), m.MidY(0));
    m.Move(m.MidX(1), m.MidY(1));
    m.Up(m.MidX(1), m.MidY(1));
    EXPECT_EQ(Selection(*m.t), (Bounds{0, 0, 2, 2})) << "the same drag selects once the export is over";
  }
}

// Exports nest: the table counts each and is free again after the last.
TEST(TableMouseTest, NestedExportsKeepTheTableBusyUntilTheLastEnds) {
  MouseTable m;
  m.t->StartExport();
  m.t->StartExport();
  m.t->EndExport();
  m.Down(m.MidX(0), m.MidY(0));
  EXPECT_FALSE(m.t->FMakingSelection);
  m.Up(m.MidX(0), m.MidY(0));
  m.t->EndExport();
  m.t->EndExport();  // one end too many leaves the count at rest
  EXPECT_EQ(m.t->BusyCount, 0);
  m.Down(m.MidX(0), m.MidY(0));
  EXPECT_TRUE(m.t->FMakingSelection);
  m.Up(m.MidX(0), m.MidY(0));
}

}  // namespace
}  // namespace lumen
