// Presses on a table in the editor control: a click on a cell that opens
// no cell editor leaves the page where it is (a table taller than the
// view does not jump to its end), a press on a cell gives the editor the
// keyboard focus, and a press with another button beside the cells closes
// the cell editor and gives the editor the focus.

#include <QLineEdit>
#include <QVBoxLayout>

#include "edit_fixture.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen::edit_testing {
namespace {

using table_testing::CellText;

// An editor with a line edit above it in one window; a 3 x 1 table whose
// cells hold `lines` paragraphs each, and a line of text after it.
struct PressFixture : ::testing::Test {
  explicit PressFixture(int lines = 2) : ed((SetUpSheet(sheet), &sheet), &host) {
    auto* box = new QVBoxLayout(&host);
    box->addWidget(&other);
    box->addWidget(&ed);
    host.resize(420, 300);
    sheet.XnCanvas = ed.EditData().GetCanvas();
    ed.BeepSound = [] {};
    TXNEditXNData& d = ed.EditData();
    RegisterXNTableItem();
    AddText(d, "A table:", 0, 0);
    auto made = TXNTableItemInfo::CreateEx(3, 1, &d);
    t = made.get();
    made->FItemParaState = xnipsStart;
    d.AddItem("", std::move(made));
    for (int r = 0; r < 3; ++r) {
      std::vector<std::string> paras;
      for (int i = 0; i < lines; ++i) paras.push_back("row " + std::to_string(r) + " line " + std::to_string(i));
      table_testing::SetCellText(*t->GetCells(r, 0), paras);
    }
    AddText(d, "after the table", 0, 0);
    ed.Format();
    host.show();
    QApplication::processEvents();
  }
  ~PressFixture() override {
    // The widgets are members: they must not be deleted by the host too.
    ed.setParent(nullptr);
    other.setParent(nullptr);
  }
  TXNTableInplaceEdit* Editor() { return dynamic_cast<TXNTableInplaceEdit*>(ed.GetInplaceEditor()); }
  // A point of the first line of cell (r, 0), in the editor's client
  // coordinates.
  QPoint CellPoint(int r) {
    TXNEditXNData& d = ed.EditData();
    int l = 0, top = 0;
    d.GetItemClientCoords(d.GetItemNo(t), l, top);
    const TXNTableCellData* cell = t->GetCells(r, 0);
    return QPoint(l + cell->FLeft + t->FCellPadding + 4, top + cell->FTop + t->FCellPadding + 5);
  }
  // A point on the table's top edge between the outer border and the
  // first row, over column 0: inside the table, over no cell (in table
  // coordinates, then in the editor's).
  QPoint EdgeInTable() { return QPoint(t->Fmt.ColStarts[0] + 10, 1); }
  QPoint EdgePoint() {
    TXNEditXNData& d = ed.EditData();
    int l = 0, top = 0;
    d.GetItemClientCoords(d.GetItemNo(t), l, top);
    return EdgeInTable() + QPoint(l, top);
  }
  void Press(TXNMouseButton button, QPoint p) {
    TXNShiftState shift;
    if (button == mbLeft) shift.Include(ssLeft);
    if (button == mbRight) shift.Include(ssRight);
    ed.EditData().MouseDown(button, shift, p.x(), p.y());
  }
  void Release(TXNMouseButton button, QPoint p) { ed.EditData().MouseUp(button, {}, p.x(), p.y()); }

  QApplication& app = lumen::testing::OffscreenApp();
  QWidget host;
  QLineEdit other;
  TXNRStyle sheet;
  TXnVellumEdit ed;
  TXNTableItemInfo* t = nullptr;
};

struct TallTableFixture : PressFixture {
  TallTableFixture() : PressFixture(30) {}
};

TEST_F(TallTableFixture, AClickOnACellThatOpensNoEditorKeepsThePageWhereItIs) {
  TXNEditXNData& d = ed.EditData();
  ASSERT_GT(t->GetHeight(), 2 * ed.viewport()->height()) << "the table is taller than the view";
  // Cells are chosen, not edited.
  t->FOnCellEditing = [](TXNTableItemInfo&, int, int, bool, bool& allow) { allow = false; };
  struct Case {
    const char* name;
    int scroll;  // the page's offset before the click
    int row;
  } cases[] = {
      {"at the top, first row", 0, 0},
      {"scrolled to the middle row", -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int l = 0, top = 0;
    d.GetItemClientCoords(d.GetItemNo(t), l, top);
    const int y = c.scroll >= 0 ? c.scroll : d.GetVOffs() + top + t->GetCells(c.row, 0)->FTop - 20;
    d.ScrollTo(y, true);
    QApplication::processEvents();
    const int before = d.GetVOffs();
    ASSERT_EQ(before, y / d.GetVSmallStep() * d.GetVSmallStep());
    QTest::mouseClick(ed.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(c.row));
    QApplication::processEvents();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(d.GetChosenXNData(), t->GetCells(c.row, 0)) << "the cell clicked is the chosen one";
    int sn = -1, so = 0, en = -1, eo = 0;
    d.GetSelectionBounds(sn, so, en, eo, true);
    EXPECT_EQ(sn, d.GetItemNo(t)) << "the document's selection went after the table";
    EXPECT_EQ(d.GetVOffs(), before) << "the page stayed under the pointer";
    EXPECT_FALSE(d.State.Contains(xnstNoScroll)) << "the view scrolls again afterwards";
  }
  // Keys still scroll the view to the caret.
  d.SetSelectionBounds(d.GetItemCount() - 1, 1, d.GetItemCount() - 1, 1);
  EXPECT_GT(d.GetVOffs(), t->GetHeight() / 2) << "the caret after the table is scrolled into view";
}

TEST_F(PressFixture, APressOnACellGivesTheEditorTheFocus) {
  t->FOnCellEditing = [](TXNTableItemInfo&, int, int, bool, bool& allow) { allow = false; };
  for (TXNMouseButton button : {mbLeft, mbRight, mbMiddle}) {
    SCOPED_TRACE(static_cast<int>(button));
    other.setFocus();
    ASSERT_EQ(host.focusWidget(), &other);
    Press(button, CellPoint(1));
    Release(button, CellPoint(1));
    EXPECT_EQ(host.focusWidget(), &ed) << "the editor showing the table took the focus";
  }
}

TEST_F(PressFixture, APressBesideTheCellsWithAnotherButtonClosesTheCellEditor) {
  struct Case {
    const char* name;
    TXNMouseButton button;
    bool edge_options;  // the table selects and sizes at its edges
    bool closes;
  } cases[] = {
      {"right button", mbRight, true, true},
      {"middle button", mbMiddle, true, true},
      {"left button, no edge options", mbLeft, false, true},
      // The left button on the top edge selects the column instead.
      {"left button on the edge", mbLeft, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->FOptions = c.edge_options ? TXNTableOptions{xntoEditing, xntoRowSizing, xntoColSizing, xntoRowSelect,
                                                   xntoColSelect}
                                 : TXNTableOptions{xntoEditing};
    t->Deselect();
    t->EditCell(1, 0);
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), "typed ");
    other.setFocus();
    ASSERT_EQ(host.focusWidget(), &other);
    int r = -1, cc = -1;
    ASSERT_FALSE(t->GetCellAt(EdgeInTable().x(), EdgeInTable().y(), r, cc)) << "the point lies over no cell";
    Press(c.button, EdgePoint());
    Release(c.button, EdgePoint());
    QApplication::processEvents();
    if (c.closes) {
      EXPECT_EQ(Editor(), nullptr) << "the cell editor closed";
      EXPECT_EQ(host.focusWidget(), &ed) << "the editor took the focus";
      EXPECT_EQ(CellText(*t->GetCells(1, 0)), "typed row 1 line 0+row 1 line 1") << "what was typed is kept";
    } else {
      int top = -1, left = -1, cols = 0, rows = 0;
      ASSERT_TRUE(t->GetNormalizedSelectionBounds(false, top, left, cols, rows));
      EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({0, 0, 1, 3}))
          << "the column under the edge is selected";
      EXPECT_EQ(Editor(), nullptr);
    }
    // Put the text back for the next case.
    table_testing::SetCellText(*t->GetCells(1, 0), {"row 1 line 0", "row 1 line 1"});
    t->Changed();
    ed.Format();
  }
}

}  // namespace
}  // namespace lumen::edit_testing
