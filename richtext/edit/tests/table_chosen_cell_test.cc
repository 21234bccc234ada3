// The cell a document works in: text selected inside a cell of a viewer
// is the view's selection (copied, and dropped by a press elsewhere); the
// cell whose editor is open is the editor's chosen one; a right click over
// a table selected whole keeps that selection; Tab walks the fields inside
// the cells of a viewer; choosing a cell in an editor opens it with what
// was selected in it.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>

#include "edit_fixture.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen::edit_testing {
namespace {

using table_testing::CellText;

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, ulong time) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, Qt::NoModifier);
  e.setTimestamp(time);
  QApplication::sendEvent(w, &e);
}

// The centre of the first line of cell (r, c), dx pixels further right, in
// the client coordinates of the view showing the table.
QPoint CellPoint(TCustomXNFormattedData& d, TXNTableItemInfo& t, int r, int c, int dx = 0) {
  int l = 0, top = 0;
  d.GetItemClientCoords(d.GetItemNo(&t), l, top);
  const TXNTableCellData* cell = t.GetCells(r, c);
  return QPoint(l + cell->FLeft + t.FCellPadding + 2 + dx, top + cell->FTop + t.FCellPadding + 5);
}

// A read-only view of the named table, a line of text after it.
struct CellViewFixture : ::testing::Test {
  CellViewFixture() : view((lumen::testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    view.resize(420, 260);
    sheet.XnCanvas = view.XNData().GetCanvas();
    t = AddNamedTable(view.XNData());
    AddText(view.XNData(), "after the table", 0, 0);
    view.Format();
    view.show();
    QApplication::processEvents();
  }
  TXNRStyle sheet;
  TXnVellum view;
  TXNTableItemInfo* t = nullptr;
};

TEST_F(CellViewFixture, TextSelectedInACellIsTheViewsSelectionUntilAPressElsewhere) {
  TVellumXNData& d = view.XNData();
  QWidget* vp = view.viewport();
  const QPoint from = CellPoint(d, *t, 1, 1, -1);
  Mouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, 100);
  Mouse(vp, QEvent::MouseMove, from + QPoint(12, 0), Qt::LeftButton, 110);
  Mouse(vp, QEvent::MouseMove, from + QPoint(24, 0), Qt::LeftButton, 120);
  Mouse(vp, QEvent::MouseButtonRelease, from + QPoint(24, 0), Qt::LeftButton, 130);

  TXNTableCellData* cell = t->GetCells(1, 1);
  EXPECT_EQ(d.GetChosenXNData(), cell) << "the clicked cell is the one the view works in";
  EXPECT_EQ(d.GetChosenItem(), t);
  EXPECT_EQ(t->ChosenCellRow, 1);
  EXPECT_EQ(t->ChosenCellCol, 1);
  EXPECT_FALSE(t->FMakingSelection);
  EXPECT_FALSE(cell->State.Contains(xnstMakingSelection)) << "the release reached the cell";
  EXPECT_TRUE(t->CellIsChosen());
  const std::string picked = view.GetSelText();
  ASSERT_FALSE(picked.empty()) << "the drag inside the cell selected its text";
  EXPECT_EQ(std::string("cell 1,1").rfind(picked, 0), 0u) << picked;
  EXPECT_LT(picked.size(), std::string("cell 1,1").size());

  // Copying takes the cell's text.
  d.Options.Include(xnoAutoCopyText);
  QApplication::clipboard()->clear();
  EXPECT_TRUE(view.CopyDef());
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), picked);

  // A press on the text after the table lets the cell go with its selection.
  int l = 0, top = 0;
  d.GetItemClientCoords(d.GetItemCount() - 1, l, top);
  Mouse(vp, QEvent::MouseButtonPress, QPoint(l + 5, top + 5), Qt::LeftButton, 500);
  Mouse(vp, QEvent::MouseButtonRelease, QPoint(l + 5, top + 5), Qt::LeftButton, 510);
  EXPECT_EQ(d.GetChosenXNData(), nullptr);
  EXPECT_EQ(t->ChosenCellRow, -1);
  EXPECT_FALSE(cell->SelectionExists(false));
  EXPECT_EQ(view.GetSelText(), "");
}

// A text item that takes the focus as a form field does, with the focus
// rectangle drawn round it.
class FieldItem : public layout_testing::FocusItem {
 public:
  using FocusItem::FocusItem;
  bool GetBoolValueEx(TXNItemBoolPropertyEx p, const TXNRStyle* s) const override {
    return p == xnbpXORFocus || FocusItem::GetBoolValueEx(p, s);
  }
};

FieldItem* PutField(TXNTableCellData& cell, const std::string& text) {
  cell.Clear();
  auto item = std::make_unique<FieldItem>(&cell);
  FieldItem* f = item.get();
  item->FItemParaState = xnipsStart;
  cell.AddItem(text, std::move(item));
  return f;
}

TEST_F(CellViewFixture, TabWalksTheFieldsInsideTheCells) {
  TVellumXNData& d = view.XNData();
  FieldItem* first = PutField(*t->GetCells(1, 0), "[ name ]");
  FieldItem* second = PutField(*t->GetCells(2, 2), "[ mail ]");
  t->Changed();
  view.Format();
  view.setFocus();
  QApplication::processEvents();
  ASSERT_EQ(d.TabNavigation, xntnTab);

  QTest::keyClick(&view, Qt::Key_Tab);
  EXPECT_EQ(d.TopLevelFocusedXNData, t->GetCells(1, 0)) << "Tab reached the field in cell 1,0";
  EXPECT_EQ(d.TopLevelFocusedItemNo, 0);
  EXPECT_EQ(first->focusing, 1);
  EXPECT_EQ(t->FocusedCellRow, 1);
  // The focus rectangle stands round the field, inside its cell.
  const std::vector<Rect> rects = d.FocusRects();
  ASSERT_EQ(rects.size(), 1u);
  const QPoint inside = CellPoint(d, *t, 1, 0);
  EXPECT_TRUE(rects[0].Contains({inside.x() + 2, inside.y()}));
  view.viewport()->update();
  QApplication::processEvents();
  view.grab().toImage().save(QString::fromStdString(TestOutputDir() + "/table_cell_field_focused.png"));

  QTest::keyClick(&view, Qt::Key_Tab);
  EXPECT_EQ(d.TopLevelFocusedXNData, t->GetCells(2, 2));
  EXPECT_EQ(second->focusing, 1);
  d.ExecuteFocused();
  EXPECT_EQ(second->executed, 1);
  EXPECT_EQ(first->executed, 0);
  QTest::keyClick(&view, Qt::Key_Backtab);
  EXPECT_EQ(d.TopLevelFocusedXNData, t->GetCells(1, 0)) << "Shift+Tab goes back a cell";
  EXPECT_EQ(first->focusing, 2);
  // Past the last field the walk leaves the table and, with no other
  // control to go to, comes round to the first field again.
  QTest::keyClick(&view, Qt::Key_Tab);
  QTest::keyClick(&view, Qt::Key_Tab);
  EXPECT_EQ(d.TopLevelFocusedXNData, t->GetCells(1, 0));
  EXPECT_EQ(first->focusing, 3);
  EXPECT_EQ(second->focusing, 2);
}

// A field owning a platform control (known by its address).
class ControlField : public FieldItem {
 public:
  using FieldItem::FieldItem;
  bool GetBoolValue(TXNItemBoolProperty p) const override {
    return p == xnbpImmediateControlOwner || FieldItem::GetBoolValue(p);
  }
  bool OwnsControl(TXNControlHandle Control) override { return Control == control; }
  bool AdjustFocusToControl(TXNControlHandle Control, TCustomXNData*&, int&) override {
    ++adjusted;
    return Control == control;
  }
  TXNControlHandle control = nullptr;
  int adjusted = 0;
};

// A click on a field inside a cell gives it the focus: the view names the
// cell's field, the table the cell, and Tab goes on from there.
TEST_F(CellViewFixture, AClickOnAFieldInACellFocusesItAndTheTableFollows) {
  TVellumXNData& d = view.XNData();
  PutField(*t->GetCells(1, 0), "[ name ]");
  FieldItem* second = PutField(*t->GetCells(2, 2), "[ mail ]");
  t->Changed();
  view.Format();
  view.setFocus();
  QApplication::processEvents();
  QWidget* vp = view.viewport();
  const QPoint at = CellPoint(d, *t, 2, 2, 4);
  Mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, 100);
  Mouse(vp, QEvent::MouseButtonRelease, at, Qt::LeftButton, 110);
  EXPECT_EQ(d.TopLevelFocusedXNData, t->GetCells(2, 2));
  EXPECT_EQ(d.TopLevelFocusedItemNo, 0);
  EXPECT_EQ(d.FocusedItemNo, d.GetItemNo(t)) << "the view's focused item is the table";
  EXPECT_EQ(t->FocusedCellRow, 2);
  EXPECT_EQ(t->FocusedCellCol, 2);
  EXPECT_EQ(t->GetCells(2, 2)->FocusedItemNo, 0);
  ASSERT_EQ(d.FocusRects().size(), 1u);
  d.ExecuteFocused();
  EXPECT_EQ(second->executed, 1);
  // Shift+Tab goes back from the clicked field, not from the table's start.
  QTest::keyClick(&view, Qt::Key_Backtab);
  EXPECT_EQ(d.TopLevelFocusedXNData, t->GetCells(1, 0));
  EXPECT_EQ(t->FocusedCellRow, 1);
}

// The field that owns a control is found in its cell; giving it the focus
// makes its cell the focused one and names the field.
TEST_F(CellViewFixture, TheCellOwningAControlTakesTheFocusForIt) {
  int box = 0, other = 0;
  t->GetCells(2, 1)->Clear();
  auto item = std::make_unique<ControlField>(t->GetCells(2, 1));
  ControlField* f = item.get();
  f->control = &box;
  item->FItemParaState = xnipsStart;
  t->GetCells(2, 1)->AddItem("before", std::make_unique<TXNTextItemInfo>(t->GetCells(2, 1)));
  t->GetCells(2, 1)->AddItem("[ box ]", std::move(item));
  t->Changed();
  view.Format();

  int r = -1, c = -1, no = -1;
  ASSERT_TRUE(t->GetCellWhichOwnsControl(&box, r, c, no));
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(no, 1);
  EXPECT_TRUE(t->OwnsControl(&box));
  EXPECT_FALSE(t->OwnsControl(&other));
  EXPECT_FALSE(t->GetCellWhichOwnsControl(nullptr, r, c, no));

  TCustomXNData* top = nullptr;
  int top_no = -1;
  EXPECT_FALSE(t->AdjustFocusToControl(&other, top, top_no));
  EXPECT_EQ(t->FocusedCellRow, -1);
  ASSERT_TRUE(t->AdjustFocusToControl(&box, top, top_no));
  EXPECT_EQ(f->adjusted, 1);
  EXPECT_EQ(t->FocusedCellRow, 2);
  EXPECT_EQ(t->FocusedCellCol, 1);
  EXPECT_EQ(t->GetCells(2, 1)->FocusedItemNo, 1);
  EXPECT_EQ(top, t->GetCells(2, 1)) << "the field owns its control itself";
  EXPECT_EQ(top_no, 1);
}

// A word inside a cell is the cell's: found there, selected there by a
// double click, and reported by a right click.
TEST_F(CellViewFixture, AWordInACellIsFoundSelectedAndReportedInTheCell) {
  TVellumXNData& d = view.XNData();
  const QPoint at = CellPoint(d, *t, 1, 1, 2);
  std::string word;
  int style = -1, item = -1, offs = -1;
  TCustomXNFormattedData* holder = nullptr;
  ASSERT_TRUE(d.FindWordAt(word, at.x(), at.y(), style, item, offs, holder));
  EXPECT_EQ(holder, t->GetCells(1, 1));
  EXPECT_EQ(word, "cell");
  EXPECT_GE(style, 0) << "a text style, not the table's";
  EXPECT_EQ(item, 0);
  EXPECT_EQ(offs, 1);
  // Cell (2, 0) holds another text at another place.
  const QPoint below = CellPoint(d, *t, 2, 0, 2);
  ASSERT_TRUE(d.FindWordAt(word, below.x(), below.y(), style, item, offs, holder));
  EXPECT_EQ(holder, t->GetCells(2, 0));

  std::vector<std::string> reported;
  d.OnXNRightClick = [&](const std::string& w, int, int, int) { reported.push_back(w); };
  QWidget* vp = view.viewport();
  Mouse(vp, QEvent::MouseButtonPress, at, Qt::RightButton, 100);
  Mouse(vp, QEvent::MouseButtonRelease, at, Qt::RightButton, 110);
  Mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, 200);
  Mouse(vp, QEvent::MouseButtonRelease, at, Qt::LeftButton, 210);
  Mouse(vp, QEvent::MouseButtonDblClick, at, Qt::LeftButton, 220);
  Mouse(vp, QEvent::MouseButtonRelease, at, Qt::LeftButton, 230);
  EXPECT_EQ(view.GetSelText(), "cell") << "the double click selected the word in the cell";
  EXPECT_EQ(t->GetCells(1, 1)->GetSelText(false), "cell");
}

struct ChosenEditorFixture : ::testing::Test {
  ChosenEditorFixture() : ed((lumen::testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    ed.resize(420, 260);
    sheet.XnCanvas = ed.EditData().GetCanvas();
    ed.BeepSound = [this] { ++beeps; };
    t = AddNamedTable(ed.EditData());
    AddText(ed.EditData(), "after the table", 0, 0);
    ed.Format();
    ed.show();
    QApplication::processEvents();
  }
  TXNTableInplaceEdit* Editor() { return dynamic_cast<TXNTableInplaceEdit*>(ed.GetInplaceEditor()); }
  TXNRStyle sheet;
  TXnVellumEdit ed;
  TXNTableItemInfo* t = nullptr;
  int beeps = 0;
};

TEST_F(ChosenEditorFixture, TheEditedCellIsTheChosenOneUntilThePressThatClosesIt) {
  TXNEditXNData& d = ed.EditData();
  QTest::mouseClick(ed.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(d, *t, 2, 1));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(d.GetChosenXNData(), t->GetCells(2, 1));
  EXPECT_EQ(t->ChosenCellRow, 2);
  // Another cell: the choice follows the editor.
  QTest::mouseClick(ed.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(d, *t, 0, 2));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Row(), 0);
  EXPECT_EQ(d.GetChosenXNData(), t->GetCells(0, 2));
  // A press on the text after the table closes the editor and lets the
  // cell go.
  int l = 0, top = 0;
  d.GetItemClientCoords(d.GetItemCount() - 1, l, top);
  QTest::mouseClick(ed.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(l + 5, top + 5));
  QApplication::processEvents();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(d.GetChosenXNData(), nullptr);
  EXPECT_EQ(t->ChosenCellRow, -1);
  EXPECT_EQ(CellText(*t->GetCells(0, 2)), "cell 0,2");
}

TEST_F(ChosenEditorFixture, ChoosingACellOpensItsEditorWithItsSelectionKept) {
  TXNEditXNData& d = ed.EditData();
  // Characters 6 to 8 of "cell 1,2" ("1,"), as a search would leave them.
  TXNTableCellData* cell = t->GetCells(1, 2);
  cell->SetSelectionBounds(0, 6, 0, 8);
  t->ChooseSubXNData(TXNTableStoreSubXNData(1, 2));
  ASSERT_NE(Editor(), nullptr) << "in an editor the chosen cell is edited";
  EXPECT_EQ(Editor()->Row(), 1);
  EXPECT_EQ(Editor()->Col(), 2);
  EXPECT_EQ(d.GetChosenXNData(), cell);
  EXPECT_EQ(Editor()->EditData().GetSelText(false), "1,");
  int sn = -1, so = 0, en = -1, eo = 0;
  d.GetSelectionBounds(sn, so, en, eo, true);
  EXPECT_EQ(sn, d.GetItemNo(t)) << "the document's own selection stands after the table";
  EXPECT_EQ(so, 1);
  // Choosing it again changes nothing.
  TXNTableInplaceEdit* open = Editor();
  t->ChooseSubXNData(TXNTableStoreSubXNData(1, 2));
  EXPECT_EQ(Editor(), open);
  // Clean-up drops the cell's selection and closes its editor.
  d.UnassignChosenXNData(cell);
  QApplication::processEvents();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(t->ChosenCellRow, -1);
  EXPECT_FALSE(cell->SelectionExists(false));
  EXPECT_EQ(CellText(*cell), "cell 1,2");
}

TEST_F(ChosenEditorFixture, ARightClickOverATableSelectedWholeKeepsTheSelection) {
  TXNEditXNData& d = ed.EditData();
  d.SelectAll();
  ASSERT_TRUE(t->CompletelySelected());
  QTest::mouseClick(ed.viewport(), Qt::RightButton, Qt::NoModifier, CellPoint(d, *t, 1, 1));
  EXPECT_EQ(Editor(), nullptr) << "no cell opened";
  EXPECT_TRUE(t->CompletelySelected()) << "the whole table stays selected";
  EXPECT_EQ(d.GetChosenXNData(), nullptr);
  // With the selection elsewhere, the same click opens the cell.
  d.SetSelectionBounds(0, 1, 0, 1);
  ASSERT_FALSE(t->CompletelySelected());
  QTest::mouseClick(ed.viewport(), Qt::RightButton, Qt::NoModifier, CellPoint(d, *t, 1, 1));
  EXPECT_NE(Editor(), nullptr);
}


// What happens in the cell editor is the main editor's: a double click on
// a word, a press, a release and a click reach its handlers once the event
// in the cell is over, at the point in its own client area; a drag over
// the cell and a drop on it reach its drag handlers at once.
TEST_F(ChosenEditorFixture, EventsInTheCellEditorReachTheMainEditorAfterTheEvent) {
  TVellumXNData& d = ed.XNData();
  std::vector<std::string> seen;
  auto note = [&](const std::string& what, int x, int y) {
    seen.push_back(what + " " + std::to_string(x) + "," + std::to_string(y));
  };
  d.OnXNDblClick = [&](const std::string& word, int) { seen.push_back("dblclick " + word); };
  d.OnXNMouseDown = [&](TXNMouseButton, TXNShiftState, int, int x, int y) { note("down", x, y); };
  d.OnXNMouseUp = [&](TXNMouseButton, TXNShiftState, int, int x, int y) { note("up", x, y); };
  ed.OnClick = [&] { seen.push_back("click"); };
  ed.OnDragOver = [&](QObject*, int x, int y, bool& accept) {
    note("over", x, y);
    accept = x > 0;
  };
  ed.OnDragDrop = [&](QObject*, int x, int y) { note("drop", x, y); };
  t->EditCell(1, 1);
  TXNTableInplaceEdit* e = Editor();
  ASSERT_NE(e, nullptr);
  QApplication::processEvents();
  seen.clear();

  const QPoint p(12, 6);  // over "cell" in the cell editor
  const QPoint main = p + e->pos();
  const std::string at = std::to_string(main.x()) + "," + std::to_string(main.y());
  QTest::mousePress(e->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseRelease(e->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_TRUE(seen.empty()) << "nothing runs inside the cell's own event";
  QApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"down " + at, "up " + at, "click"}));

  seen.clear();
  QTest::mouseDClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  const size_t before = seen.size();
  QApplication::processEvents();
  ASSERT_GT(seen.size(), before);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "dblclick cell"), seen.end()) << ::testing::PrintToString(seen);

  seen.clear();
  QMimeData mime;
  mime.setText("dragged");
  QDragEnterEvent enter(QPoint(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the main editor's handler accepted it";
  QDragMoveEvent over(QPoint(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e->viewport(), &over);
  EXPECT_TRUE(over.isAccepted());
  QDropEvent drop(QPointF(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(e->viewport(), &drop);
  EXPECT_EQ(seen, (std::vector<std::string>{"over " + at, "over " + at, "drop " + at}));
  EXPECT_EQ(Editor(), e) << "the editor stays open";
}


// Find goes through the cells in reading order: the cell where the text is
// found becomes the chosen one with the find selected in it, and the next
// search goes on from there, into the next cells and out of the table.
TEST_F(CellViewFixture, FindGoesThroughTheCellsAndChoosesTheOneItFindsIn) {
  TVellumXNData& d = view.XNData();
  ASSERT_TRUE(d.SearchText(true, false, false, "1,2"));
  EXPECT_EQ(d.GetChosenXNData(), t->GetCells(1, 2));
  EXPECT_EQ(view.GetSelText(), "1,2");
  ASSERT_TRUE(d.SearchText(true, false, false, "CELL"));
  EXPECT_EQ(d.GetChosenXNData(), t->GetCells(2, 0)) << "on from the cell found last";
  EXPECT_EQ(view.GetSelText(), "cell");
  EXPECT_FALSE(t->GetCells(1, 2)->SelectionExists(false)) << "the cell left keeps no selection";
  ASSERT_TRUE(d.SearchText(true, false, false, "the"));
  EXPECT_EQ(d.GetChosenXNData(), nullptr) << "found after the table";
  EXPECT_EQ(view.GetSelText(), "the");
  // Upwards from there, back into the last cell.
  ASSERT_TRUE(d.SearchText(false, false, false, "cell"));
  EXPECT_EQ(d.GetChosenXNData(), t->GetCells(2, 2));
  EXPECT_FALSE(d.SearchText(true, false, false, "nowhere"));
}

TEST_F(ChosenEditorFixture, FindInAnEditorOpensTheCellWithTheFindSelected) {
  ASSERT_TRUE(ed.SearchText("1,2", TXNESearchOptions{xnseoDown}));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Row(), 1);
  EXPECT_EQ(Editor()->Col(), 2);
  EXPECT_EQ(Editor()->EditData().GetSelText(false), "1,2");
  ASSERT_TRUE(ed.SearchText("cell", TXNESearchOptions{xnseoDown}));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Row(), 2);
  EXPECT_EQ(Editor()->Col(), 0);
  EXPECT_EQ(Editor()->EditData().GetSelText(false), "cell");
  EXPECT_EQ(CellText(*t->GetCells(1, 2)), "cell 1,2") << "the cell left has its text back";
  // Typing replaces the find in the cell.
  QTest::keyClicks(Editor(), "box");
  EXPECT_EQ(CellText(Editor()->EditData()), "box 2,0");
}

}  // namespace
}  // namespace lumen::edit_testing

namespace lumen::edit_testing {
namespace {

// The pointer moving over an open cell editor is also a move over the
// editor showing the table: its handler hears of it in its coordinates.
TEST_F(ChosenEditorFixture, APointerMoveOverTheCellEditorReachesTheMainEditorsHandler) {
  std::vector<QPoint> moves;
  ed.OnMouseMove = [&](TXNShiftState, int X, int Y) { moves.emplace_back(X, Y); };
  QWidget* vp = ed.viewport();
  const QPoint at = CellPoint(ed.EditData(), *t, 1, 1);
  Mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, 100);
  Mouse(vp, QEvent::MouseButtonRelease, at, Qt::LeftButton, 110);
  QApplication::processEvents();
  TXNTableInplaceEdit* cell = Editor();
  ASSERT_NE(cell, nullptr);
  moves.clear();
  const QPoint inside(6, 4);
  Mouse(cell->viewport(), QEvent::MouseMove, inside, Qt::NoButton, 200);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], cell->viewport()->mapTo(vp, inside));
  EXPECT_NE(moves[0], inside) << "the point is the main editor's, not the cell's";
}

}  // namespace
}  // namespace lumen::edit_testing
