// The cell editor in the editor control, on a 3 x 3 table: a click opens
// it over the cell and typing lands there; Tab, arrows and Ctrl+Home move
// between cells and out of the table after the key; a second click soon
// after the opening one is a double click; undo reaches the main editor
// and reopens the editor after it closed; the main editor answers for
// read-only state; a cell taller than the editor scrolls inside it; a drag
// leaving the edited cell selects cells; the editor follows its cell when
// the main editor scrolls; links inside cells are numbered with the
// document's and jump.

#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

#include "edit_fixture.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen::edit_testing {
namespace {

using table_testing::CellText;

struct CellEditorFixture : ::testing::Test {
  CellEditorFixture() : ed((lumen::testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    ed.resize(420, 260);
    sheet.XnCanvas = ed.EditData().GetCanvas();
    ed.BeepSound = [this] { ++beeps; };
    t = AddNamedTable(ed.EditData());
    ed.Format();
    ed.show();
    QApplication::processEvents();
    tableNo = ed.EditData().GetItemNo(t);
  }
  // The open cell editor, null when none.
  TXNTableInplaceEdit* Editor() { return dynamic_cast<TXNTableInplaceEdit*>(ed.GetInplaceEditor()); }
  // The centre of a cell's first line in the main editor's client
  // coordinates.
  QPoint CellPoint(int r, int c, int dx = 0) {
    int l = 0, top = 0;
    ed.EditData().GetItemClientCoords(tableNo, l, top);
    const TXNTableCellData* cell = t->GetCells(r, c);
    return QPoint(l + cell->FLeft + t->FCellPadding + 3 + dx, top + cell->FTop + t->FCellPadding + 5);
  }
  void Press(QWidget* w, QPoint p, ulong time, QEvent::Type type = QEvent::MouseButtonPress) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
  }
  // A move with the left button held.
  void Drag(QWidget* w, QPoint p, ulong time) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
  }
  void Click(QWidget* w, QPoint p, ulong time) {
    Press(w, p, time);
    Press(w, p, time + 1, QEvent::MouseButtonRelease);
  }
  // Opens the editor on (r, c) with the caret at the start or the end.
  TXNTableInplaceEdit* Open(int r, int c, bool atEnd) {
    t->EditCell(r, c);
    TXNTableInplaceEdit* e = Editor();
    if (!e) return nullptr;
    TXNEditXNData& d = e->EditData();
    const int last = d.GetItemCount() - 1;
    if (atEnd)
      d.SetCaretToItem(last, d.GetOffsAfterItem(last));
    else
      d.SetCaretToItem(0, d.GetOffsBeforeItem(0));
    return e;
  }
  static bool CaretAt(TXNEditXNData& d, bool atEnd) {
    const int last = d.GetItemCount() - 1, item = d.GetCurItemNo(), offs = d.GetOffsetInCurItem();
    return atEnd ? item == last && offs == d.GetOffsAfterItem(last) : item == 0 && offs == d.GetOffsBeforeItem(0);
  }

  TXNRStyle sheet;
  TXnVellumEdit ed;
  TXNTableItemInfo* t = nullptr;
  int tableNo = -1;
  int beeps = 0;
};

TEST_F(CellEditorFixture, AClickOpensTheEditorOverTheCellAndTypingLandsInIt) {
  QTest::mouseClick(ed.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  TXNTableInplaceEdit* e = Editor();
  ASSERT_NE(e, nullptr) << "the click opened a cell editor";
  EXPECT_EQ(e->Row(), 1);
  EXPECT_EQ(e->Col(), 1);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->parentWidget(), ed.viewport());
  // Over the cell's box, in the main editor's client coordinates.
  const TXNTableCellData* cell = t->GetCells(1, 1);
  EXPECT_EQ(e->width(), cell->FWidth);
  EXPECT_EQ(e->height(), cell->FHeight);
  EXPECT_EQ(CellText(*t->GetCells(1, 1)), "") << "the cell's items live in the editor";
  EXPECT_EQ(CellText(e->EditData()), "cell 1,1");

  // The press went on to the editor: the caret stands where it clicked,
  // at the very start of the text.
  QTest::keyClicks(e, "xy");
  EXPECT_EQ(CellText(e->EditData()), "xycell 1,1");
  // The table grew no other cell, and the main editor saw the change.
  EXPECT_TRUE(ed.Modified());

  ed.DestroyInplace();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(CellText(*t->GetCells(1, 1)), "xycell 1,1");
  EXPECT_EQ(ed.EditData().UndoList.Count(), 1) << "the cell's typing is one group of the document";
  EXPECT_EQ(table_testing::Violations(*t), "");

  // A screenshot of the editor open, the cell coloured so that it shows.
  t->GetCells(0, 2)->SetColor(clYellow);
  t->EditCell(0, 2);
  ASSERT_NE(Editor(), nullptr);
  QTest::keyClicks(Editor(), "typed ");
  QApplication::processEvents();
  const QImage img = ed.grab().toImage();
  img.save(QString::fromStdString(TestOutputDir() + "/table_cell_editor_open.png"));
  const QRect box = Editor()->geometry().translated(ed.viewport()->pos());
  int yellow = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) yellow += img.pixel(x, y) == qRgb(255, 255, 0);
  EXPECT_GT(yellow, box.width() * box.height() / 2) << "the editor shows the cell's colour";
}

// Where a key leaves the caret: in cell (row, col) at its start or end,
// or in the main document before or after the table.
enum Where { kCell, kBefore, kAfter };
struct MoveCase {
  const char* name;
  int row, col;
  bool atEnd;
  int key;
  Qt::KeyboardModifiers mods;
  Where where;
  int toRow, toCol;
  bool toEnd;
  int beeps;
};

TEST_F(CellEditorFixture, KeysMoveBetweenCellsAndOutOfTheTable) {
  const MoveCase cases[] = {
      {"Tab to the next cell's start", 0, 0, true, Qt::Key_Tab, Qt::NoModifier, kCell, 0, 1, false, 0},
      {"Tab at a row's end to the next row", 0, 2, false, Qt::Key_Tab, Qt::NoModifier, kCell, 1, 0, false, 0},
      {"Shift+Tab to the previous cell's end", 0, 1, false, Qt::Key_Backtab, Qt::ShiftModifier, kCell, 0, 0, true, 0},
      {"Tab in the last cell beeps", 2, 2, false, Qt::Key_Tab, Qt::NoModifier, kCell, 2, 2, false, 1},
      {"Shift+Tab in the first cell beeps", 0, 0, true, Qt::Key_Backtab, Qt::ShiftModifier, kCell, 0, 0, true, 1},
      {"Right at a text's end", 0, 1, true, Qt::Key_Right, Qt::NoModifier, kCell, 0, 2, false, 0},
      {"Left at a text's start", 1, 2, false, Qt::Key_Left, Qt::NoModifier, kCell, 1, 1, true, 0},
      {"Down to the cell below", 0, 1, true, Qt::Key_Down, Qt::NoModifier, kCell, 1, 1, false, 0},
      {"Up to the cell above", 2, 0, false, Qt::Key_Up, Qt::NoModifier, kCell, 1, 0, true, 0},
      {"Right at a row's end leaves after", 1, 2, true, Qt::Key_Right, Qt::NoModifier, kAfter, 0, 0, false, 0},
      {"Left in column 0 leaves before", 1, 0, false, Qt::Key_Left, Qt::NoModifier, kBefore, 0, 0, false, 0},
      {"Down in the last row leaves after", 2, 1, true, Qt::Key_Down, Qt::NoModifier, kAfter, 0, 0, false, 0},
      {"Up in row 0 leaves before", 0, 2, false, Qt::Key_Up, Qt::NoModifier, kBefore, 0, 0, false, 0},
  };
  for (const MoveCase& k : cases) {
    SCOPED_TRACE(k.name);
    beeps = 0;
    TXNTableInplaceEdit* e = Open(k.row, k.col, k.atEnd);
    ASSERT_NE(e, nullptr);
    QPointer<TXNTableInplaceEdit> first(e);
    QTest::keyClick(e, static_cast<Qt::Key>(k.key), k.mods);
    // The move waits until the key has been handled.
    if (k.where != kCell || k.toRow != k.row || k.toCol != k.col) {
      EXPECT_EQ(Editor(), e);
    }
    QApplication::processEvents();
    if (k.where == kCell) {
      ASSERT_NE(Editor(), nullptr);
      EXPECT_EQ(Editor()->Row(), k.toRow);
      EXPECT_EQ(Editor()->Col(), k.toCol);
      EXPECT_TRUE(CaretAt(Editor()->EditData(), k.toEnd));
      EXPECT_EQ(CellText(Editor()->EditData()),
                "cell " + std::to_string(k.toRow) + "," + std::to_string(k.toCol));
    } else {
      EXPECT_EQ(Editor(), nullptr);
      EXPECT_EQ(ed.EditData().GetCurItemNo(), tableNo);
      EXPECT_EQ(ed.EditData().GetOffsetInCurItem(), k.where == kAfter ? 1 : 0);
    }
    EXPECT_EQ(beeps, k.beeps);
    ed.DestroyInplace();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a closed editor is freed after the event";
  }
  EXPECT_EQ(table_testing::Violations(*t), "");
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(CellText(*t->GetCells(r, c)), "cell " + std::to_string(r) + "," + std::to_string(c));
}

TEST_F(CellEditorFixture, CtrlHomeAndCtrlEndLeaveForTheWholeDocumentsEnds) {
  AddText(ed.EditData(), "after the table", 0, 0);
  ed.Format();
  TXNTableInplaceEdit* e = Open(1, 1, false);
  ASSERT_NE(e, nullptr);
  QTest::keyClick(e, Qt::Key_Home, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Editor(), nullptr);
  TXNEditXNData& d = ed.EditData();
  EXPECT_EQ(d.GetCurItemNo(), 0);
  EXPECT_EQ(d.GetOffsetInCurItem(), d.GetOffsBeforeItem(0));

  e = Open(1, 1, true);
  ASSERT_NE(e, nullptr);
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Editor(), nullptr);
  const int last = d.GetItemCount() - 1;
  EXPECT_EQ(d.GetCurItemNo(), last);
  EXPECT_EQ(d.GetOffsetInCurItem(), d.GetOffsAfterItem(last));
}

TEST_F(CellEditorFixture, ArrowsAtTheTablesEdgesTakeTheCaretIntoItsCells) {
  TXNEditXNData& d = ed.EditData();
  AddText(d, "after the table", 0, 0);
  ed.Format();
  const int after = tableNo + 1;
  struct Case {
    const char* name;
    int item, offs;
    Qt::Key key;
    int row, col;
    bool atEnd;
  } cases[] = {
      {"Right before the table", tableNo, 0, Qt::Key_Right, 0, 0, false},
      {"Left after the table", tableNo, 1, Qt::Key_Left, 2, 2, true},
      {"Down from the line above", 0, d.GetOffsAfterItem(0), Qt::Key_Down, 0, 0, false},
      {"Up from the line below", after, d.GetOffsAfterItem(after), Qt::Key_Up, 2, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ed.DestroyInplace();
    d.SetCaretToItem(k.item, k.offs);
    QTest::keyClick(&ed, k.key);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Row(), k.row);
    EXPECT_EQ(Editor()->Col(), k.col);
    EXPECT_TRUE(CaretAt(Editor()->EditData(), k.atEnd));
  }
  // Between two columns there is no cell to enter.
  ed.DestroyInplace();
  const int gap = t->Fmt.ColStarts[0] + t->Fmt.ColWidths[0] + 1;
  ASSERT_LT(gap, t->Fmt.ColStarts[1]);
  EXPECT_FALSE(t->EnterItem(xnedTop, gap));
  EXPECT_EQ(Editor(), nullptr);
  // Leaving downwards and pressing Down again does not re-enter.
  d.SetCaretToItem(after, d.GetOffsAfterItem(after));
  QTest::keyClick(&ed, Qt::Key_Down);
  EXPECT_EQ(Editor(), nullptr);
}

TEST_F(CellEditorFixture, ASecondClickSoonAfterTheOpeningOneIsADoubleClick) {
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  struct Case {
    int delay;
    bool word;
  } cases[] = {{interval / 4, true}, {interval + 50, false}};
  ulong time = 100000;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.delay);
    ed.DestroyInplace();
    // The opening click lands on the main editor, the second inside the
    // editor that click opened.
    Click(ed.viewport(), CellPoint(0, 0, 4), time);
    TXNTableInplaceEdit* e = Editor();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Row(), 0);
    Click(e->viewport(), e->viewport()->mapFrom(ed.viewport(), CellPoint(0, 0, 4)), time + k.delay);
    EXPECT_EQ(e->EditData().GetSelText(false) == "cell", k.word) << e->EditData().GetSelText(false);
    time += 10000;
  }
}

TEST_F(CellEditorFixture, UndoFallsThroughToTheMainEditorAndReopensTheCell) {
  TXNEditXNData& d = ed.EditData();
  d.UndoList.Clear();
  // A change of the main document first, then typing in a cell.
  d.SetSelectionBounds(0, 0, 0, 0);
  QTest::keyClicks(&ed, "Q");
  ASSERT_EQ(d.GetItemText(0), "QA table:");
  TXNTableInplaceEdit* e = Open(0, 1, true);
  ASSERT_NE(e, nullptr);
  QTest::keyClicks(e, "z");
  ed.DestroyInplace();
  ASSERT_EQ(CellText(*t->GetCells(0, 1)), "cell 0,1z");

  // Undo in the main editor reopens the cell's editor and undoes there.
  QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_NE(Editor(), nullptr) << "undo opened the cell's editor";
  EXPECT_EQ(Editor()->Col(), 1);
  EXPECT_EQ(CellText(Editor()->EditData()), "cell 0,1");
  EXPECT_FALSE(ed.GetReadOnly()) << "the posted undo gave the editor back";

  // With nothing left in the cell, undo in the editor closes it and undoes
  // the main document's group.
  QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(d.GetItemText(0), "A table:");
  EXPECT_EQ(CellText(*t->GetCells(0, 1)), "cell 0,1");

  // Redo brings both back, the cell's through its editor.
  QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(d.GetItemText(0), "QA table:");
  QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::processEvents();
  ed.DestroyInplace();
  EXPECT_EQ(CellText(*t->GetCells(0, 1)), "cell 0,1z");
}

TEST_F(CellEditorFixture, TheMainEditorAnswersForReadOnlyAndChanges) {
  TXNTableInplaceEdit* e = Open(2, 0, true);
  ASSERT_NE(e, nullptr);
  ed.SetReadOnly(true);
  EXPECT_TRUE(e->GetReadOnly());
  QTest::keyClicks(e, "x");
  EXPECT_EQ(CellText(e->EditData()), "cell 2,0");
  EXPECT_GT(beeps, 0) << "the refusal is heard";
  ed.SetReadOnly(false);
  int changes = 0;
  ed.OnChange = [&] { ++changes; };
  QTest::keyClicks(e, "x");
  EXPECT_EQ(CellText(e->EditData()), "cell 2,0x");
  EXPECT_GT(changes, 0) << "a change in the cell is the main editor's change";
  // Setting read-only through the cell editor sets the main editor's.
  e->SetReadOnly(true);
  EXPECT_TRUE(ed.GetReadOnly());
}

TEST_F(CellEditorFixture, TheCellGrowsWithItsTextWhileEdited) {
  TXNTableInplaceEdit* e = Open(1, 0, true);
  ASSERT_NE(e, nullptr);
  const int height = t->GetHeight(), editorHeight = e->height();
  const int below = t->GetCells(2, 0)->FTop;
  QTest::keyClick(e, Qt::Key_Return);
  QTest::keyClicks(e, "second line");
  EXPECT_GT(t->GetHeight(), height);
  EXPECT_GT(e->height(), editorHeight);
  EXPECT_EQ(t->GetCells(2, 0)->FTop - below, t->GetHeight() - height) << "the rows below moved";
  const int open = t->GetHeight();
  ed.DestroyInplace();
  EXPECT_EQ(t->GetHeight(), open) << "the closed cell keeps the height it had in the editor";
}

TEST_F(CellEditorFixture, ACellTallerThanTheEditorScrollsInsideIt) {
  // About 15,000 pixels of text in one cell.
  TXNTableCellData* cell = t->GetCells(1, 1);
  for (int i = 0; i < 1100; ++i) AddText(*cell, "line " + std::to_string(i), 0, 0);
  ASSERT_TRUE(t->CellChanged(1, 1, *ed.EditData().GetCanvas()));
  ed.Format();
  ASSERT_GT(cell->FHeight, 15000);
  TXNTableInplaceEdit* e = Open(1, 1, false);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->NormalScrolling);
  EXPECT_EQ(e->height(), TXNTableInplaceEdit::kMaxHeight);
  const int mainOffs = ed.EditData().GetVOffs();
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Editor(), e);
  EXPECT_GT(e->EditData().GetVOffs(), 0) << "the editor scrolled its own document";
  EXPECT_EQ(ed.EditData().GetVOffs(), mainOffs);
  EXPECT_EQ(e->EditData().GetCurItemNo(), e->EditData().GetItemCount() - 1);
  // Typing at the end lands there; the editor keeps its limit and the main
  // editor stays where it was.
  QTest::keyClicks(e, " typed");
  const int last = e->EditData().GetItemCount() - 1;
  EXPECT_EQ(e->EditData().GetItemText(last), "line 1099 typed");
  EXPECT_EQ(e->height(), TXNTableInplaceEdit::kMaxHeight);
  EXPECT_EQ(ed.EditData().GetVOffs(), mainOffs);
  ed.DestroyInplace();
  EXPECT_EQ(cell->GetItemText(cell->GetItemCount() - 1), "line 1099 typed") << "the text went back to the cell";
}

TEST_F(CellEditorFixture, ANestedTableIsEditedInsideTheEditorOfItsCell) {
  TXNTableCellData* outer = t->GetCells(1, 1);
  auto made = TXNTableItemInfo::CreateEx(2, 2, outer);
  std::string text;
  made->Inserting(outer, text, false);
  TXNTableItemInfo* nested = made.get();
  outer->AddItem("", std::move(made));
  ASSERT_TRUE(t->CellChanged(1, 1, *ed.EditData().GetCanvas()));
  ed.Format();

  nested->EditCell(0, 1);
  TXNTableInplaceEdit* cellEditor = Editor();
  ASSERT_NE(cellEditor, nullptr) << "the outer cell opened first";
  EXPECT_EQ(cellEditor->Row(), 1);
  EXPECT_EQ(cellEditor->Col(), 1);
  auto* inner = dynamic_cast<TXNTableInplaceEdit*>(cellEditor->GetInplaceEditor());
  ASSERT_NE(inner, nullptr) << "the nested cell's editor opened inside it";
  EXPECT_EQ(&inner->Table(), nested);
  EXPECT_EQ(inner->parentWidget(), cellEditor->viewport());
  EXPECT_EQ(ed.GetTopLevelEditor(), inner);
  QTest::keyClicks(inner, "n");
  EXPECT_EQ(CellText(inner->EditData()), "n");

  // Closing the outer editor closes the nested one first; every item is
  // back where it belongs.
  QPointer<TXNTableInplaceEdit> innerAlive(inner);
  ed.DestroyInplace();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(CellText(*nested->GetCells(0, 1)), "n");
  EXPECT_EQ(nested->GetDocument(), outer);
  EXPECT_EQ(outer->GetItemNo(nested), 1);
  EXPECT_EQ(table_testing::Violations(*t), "");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(innerAlive.isNull());
}

TEST_F(CellEditorFixture, DraggingAHorizontalRuleShowsALineAndSetsTheRowsHeight) {
  TXNEditXNData& d = ed.EditData();
  d.UndoList.Clear();
  int left = 0, top = 0;
  d.GetItemClientCoords(tableNo, left, top);
  int minY = 0, zero = 0;
  const int y0 = t->Fmt.RowStarts[1] - 1;
  ASSERT_EQ(t->GetHorizontalRuleNo(y0, minY, zero), 1);
  const QPoint at(left + t->Fmt.ColStarts[0] + 20, top + zero);
  const int oldRow0 = t->Fmt.RowHeights[0], oldHeight = t->GetHeight();

  // Hovering: the split cursor; the left edge shows the row cursor.
  QTest::mouseMove(ed.viewport(), at);
  EXPECT_EQ(ed.viewport()->cursor().shape(), Qt::SplitVCursor);
  QTest::mouseMove(ed.viewport(), QPoint(left + 1, top + t->Fmt.RowStarts[1] + 4));
  EXPECT_EQ(ed.viewport()->cursor().shape(), Qt::BitmapCursor) << "the table's own row cursor";

  QTest::mousePress(ed.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, 40)), QPointF(ed.viewport()->mapToGlobal(at)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ed.viewport(), &move);
  bool vertical = true;
  int pos = -1;
  ASSERT_TRUE(d.GetMouseFeedback(vertical, pos));
  EXPECT_FALSE(vertical);
  EXPECT_EQ(pos, at.y() + 40);
  EXPECT_EQ(t->GetHeight(), oldHeight) << "nothing is laid out while dragging";
  QApplication::processEvents();
  const QImage img = ed.grab().toImage();
  img.save(QString::fromStdString(TestOutputDir() + "/table_rule_drag.png"));
  int dark = 0;
  for (int x = 0; x < ed.viewport()->width(); ++x)
    dark += qGray(img.pixel(x + ed.viewport()->x(), pos + ed.viewport()->y())) < 128;
  EXPECT_GT(dark, ed.viewport()->width() / 4) << "the dotted line across the view";

  QTest::mouseRelease(ed.viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 40));
  EXPECT_FALSE(d.GetMouseFeedback(vertical, pos));
  EXPECT_EQ(t->Fmt.RowHeights[0], oldRow0 + 40);
  ASSERT_EQ(t->GetHorizontalRuleNo(t->Fmt.RowStarts[1] - 1, minY, zero), 1);
  EXPECT_EQ(zero, at.y() - top + 40) << "the rule lies where it was dropped";
  for (int c = 0; c < 3; ++c) EXPECT_GT(t->GetCells(0, c)->FBestHeight, 0);
  EXPECT_EQ(d.UndoList.Count(), 1) << "one undo step";

  QTest::keyClick(&ed, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(t->Fmt.RowHeights[0], oldRow0);
  EXPECT_EQ(t->GetCells(0, 0)->FBestHeight, 0);
}

struct Bounds {
  int top = -1, left = -1, cols = 0, rows = 0;
  bool operator==(const Bounds&) const = default;
};
Bounds SelectionOf(TXNTableItemInfo& t, bool IncludeEditedCell) {
  Bounds b;
  if (!t.GetNormalizedSelectionBounds(IncludeEditedCell, b.top, b.left, b.cols, b.rows)) return {};
  return b;
}

TEST_F(CellEditorFixture, ADragLeavingTheEditedCellSelectsCellsAndTheReleaseClosesTheEditor) {
  struct Case {
    const char* name;
    bool openBefore;  // the press lands in an editor already open
  } cases[] = {{"the press opens the editor", false}, {"the press lands in the open editor", true}};
  ulong time = 500000;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ed.DestroyInplace();
    t->Deselect();
    QWidget* target = ed.viewport();
    if (k.openBefore) {
      ASSERT_NE(Open(0, 0, false), nullptr);
      target = Editor()->viewport();
    }
    auto at = [&](QPoint p) { return target == ed.viewport() ? p : target->mapFrom(ed.viewport(), p); };
    Press(target, at(CellPoint(0, 0)), time += 10000);
    QPointer<TXNTableInplaceEdit> e = Editor();
    ASSERT_FALSE(e.isNull());
    ASSERT_EQ(e->Row(), 0);
    const TColor cellColor = e->EditData().Color;

    // Inside the cell the drag selects text only.
    Drag(target, at(CellPoint(0, 0, 12)), time + 10);
    EXPECT_EQ(SelectionOf(*t, false), Bounds{}) << "no cells yet";
    EXPECT_TRUE(e->Busy());
    EXPECT_FALSE(e->EditData().GetSelText(false).empty()) << "the cell's text is being selected";

    // Out of the cell: the table selects cells from the edited one on, and
    // the editor stays open showing its cell selected.
    Drag(target, at(CellPoint(1, 1)), time + 20);
    EXPECT_EQ(SelectionOf(*t, false), (Bounds{0, 0, 2, 2}));
    EXPECT_EQ(Editor(), e.data()) << "the editor stays while the drag goes on";
    EXPECT_TRUE(e->EditData().State.Contains(xnstCompletelySelected));
    EXPECT_EQ(e->EditData().Color, sheet.SelColor);
    EXPECT_THROW(t->SaveInplace(), EXNTableInplaceError) << "the editor cannot be closed under the drag";
    EXPECT_EQ(Editor(), e.data());
    if (!k.openBefore) {
      QApplication::processEvents();
      ed.grab().toImage().save(QString::fromStdString(TestOutputDir() + "/table_cell_selection_drag.png"));
    }

    // Back into the edited cell the cell selection goes, the colour too.
    Drag(target, at(CellPoint(0, 0, 6)), time + 30);
    EXPECT_EQ(SelectionOf(*t, false), Bounds{});
    EXPECT_EQ(SelectionOf(*t, true), (Bounds{0, 0, 1, 1})) << "the edited cell";
    EXPECT_EQ(e->EditData().Color, cellColor);

    // Out again and released: the editor closes after the release and the
    // cells stay selected, the edited cell's items back in it.
    Drag(target, at(CellPoint(1, 2)), time + 40);
    Press(target, at(CellPoint(1, 2)), time + 50, QEvent::MouseButtonRelease);
    EXPECT_FALSE(e->Busy());
    QApplication::processEvents();
    EXPECT_EQ(Editor(), nullptr) << "the release closed the editor";
    EXPECT_EQ(SelectionOf(*t, false), (Bounds{0, 0, 3, 2}));
    EXPECT_TRUE(t->IsCellSelected(1, 2));
    EXPECT_FALSE(t->IsCellSelected(2, 0));
    EXPECT_EQ(CellText(*t->GetCells(0, 0)), "cell 0,0");
    EXPECT_EQ(table_testing::Violations(*t), "");
  }
  // A drag that never leaves the cell keeps the editor open.
  ed.DestroyInplace();
  t->Deselect();
  Press(ed.viewport(), CellPoint(2, 1), time += 10000);
  Drag(ed.viewport(), CellPoint(2, 1, 15), time + 10);
  Press(ed.viewport(), CellPoint(2, 1, 15), time + 20, QEvent::MouseButtonRelease);
  QApplication::processEvents();
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Row(), 2);
  EXPECT_FALSE(Editor()->Busy());
  EXPECT_EQ(SelectionOf(*t, false), Bounds{});
}

// Selected cells are no place to type or paste into, and nor is a table
// holding the mouse: the document stays as it was, with one beep a try.
TEST_F(CellEditorFixture, InsertionsAreRefusedOverSelectedCellsAndWhileTheTableHoldsTheMouse) {
  TXNEditXNData& d = ed.EditData();
  std::string xnf;
  {
    TXNEditXNData source(nullptr, &sheet);
    AddText(source, "pasted", 0, 0);
    source.SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
  }
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"own format pasted", [&] { ed.InsertXNFFromStreamEd(xnf); }},
      {"text inserted", [&] { ed.InsertText("typed", false); }},
      {"a key typed", [&] { QTest::keyClick(&ed, Qt::Key_X); }},
      {"Enter", [&] { QTest::keyClick(&ed, Qt::Key_Return); }},
  };
  auto stored = [&] {
    std::string s;
    d.SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
    return s;
  };
  ed.setFocus();
  for (const char* state : {"cells selected", "the table holds the mouse"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(state) + ": " + c.name);
      ed.DestroyInplace();
      t->Deselect();
      d.Pointer().FMouseCaptureItemNo = -1;
      d.SetCaretToItem(0, 3);
      if (state[0] == 'c') {
        t->Select(0, 0, 1, 1);
        ASSERT_EQ(d.FPartialSelectedItem, t);
      } else {
        d.Pointer().FMouseCaptureItemNo = tableNo;
      }
      const std::string before = stored();
      const int groups = d.UndoList.Count();
      beeps = 0;
      c.act();
      EXPECT_EQ(stored(), before);
      EXPECT_EQ(d.UndoList.Count(), groups) << "no step to undo";
      EXPECT_EQ(CellText(*t->GetCells(0, 0)), "cell 0,0") << "the selected cells keep their text";
      EXPECT_EQ(beeps, 1);
    }
  }
  // Without either, the same insertion goes in.
  t->Deselect();
  d.Pointer().FMouseCaptureItemNo = -1;
  d.SetCaretToItem(0, 3);
  ed.InsertText("typed", false);
  EXPECT_NE(d.GetItemText(0).find("typed"), std::string::npos) << d.GetItemText(0);
}

TEST_F(CellEditorFixture, TheEditorFollowsItsCellWhenTheMainEditorScrolls) {
  TXNEditXNData& d = ed.EditData();
  for (int i = 0; i < 30; ++i) AddText(d, "line below " + std::to_string(i), 0, 0);
  ed.Format();
  TXNTableInplaceEdit* e = Open(1, 1, false);
  ASSERT_NE(e, nullptr);
  const QPoint before = e->pos();
  const int v = d.GetVOffs();
  d.ScrollTo(v + 37, true);
  const int moved = d.GetVOffs() - v;
  ASSERT_GT(moved, 0) << "the document scrolled";
  EXPECT_EQ(e->pos(), before - QPoint(0, moved)) << "the editor stays over its cell";
  int l = 0, top = 0;
  d.GetItemClientCoords(tableNo, l, top);
  EXPECT_EQ(e->y(), top + t->GetCells(1, 1)->FTop);
  d.ScrollTo(0, true);
  EXPECT_EQ(e->pos(), before);
}

TEST_F(CellEditorFixture, ALinkInACellIsNumberedWithTheDocumentsAndJumpsFromTheEditor) {
  TXNEditXNData& d = ed.EditData();
  d.GetItem(0)->FStyleNo = 2;  // "A table:" is link 0
  TXNTableCellData* cell = t->GetCells(1, 1);
  cell->Clear();
  AddText(*cell, "go there", 2, 0);
  ASSERT_TRUE(t->CellChanged(1, 1, *d.GetCanvas()));
  ed.Format();
  std::vector<int> jumped;
  d.OnJump = [&](int id) { jumped.push_back(id); };

  // Read-only: the document's links are numbered, the cell's after link 0,
  // at the cell's text.
  ed.SetReadOnly(true);
  ASSERT_EQ(d.PointerState().Jumps.size(), 2u);
  const TXNJumpInfo& j = d.PointerState().Jumps[1];
  EXPECT_EQ(j.id, 1);
  EXPECT_EQ(j.XNData, cell);
  int l = 0, top = 0;
  d.GetItemCoords(tableNo, l, top);
  EXPECT_EQ(j.l, l + cell->FLeft + t->FCellPadding + cell->DrawItems[0].Left);
  EXPECT_EQ(j.t, top + cell->FTop + t->FCellPadding + cell->DrawItems[0].Top);
  EXPECT_EQ(j.w, cell->DrawItems[0].Width);

  // A click on it opens the cell's editor, which numbers the cell's link
  // the same way and jumps.
  QTest::mouseClick(ed.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(jumped.empty()) << "the jump runs once the click is handled";
  QApplication::processEvents();
  EXPECT_EQ(jumped, std::vector<int>{1});
  EXPECT_EQ(d.PointerState().Jumps.size(), 1u) << "the open editor keeps the cell's link";
  ASSERT_EQ(Editor()->EditData().PointerState().Jumps.size(), 1u);
  EXPECT_EQ(Editor()->EditData().PointerState().Jumps[0].id + Editor()->EditData().FFirstJumpNo, 1);
  ed.SetReadOnly(false);
}

TEST(TableLinks, LinksInCellsOfAViewerJumpWithTheNumbersAfterTheLinksBeforeThem) {
  TXNRStyle sheet;
  TXnVellum view((lumen::testing::OffscreenApp(), SetUpSheet(sheet), &sheet));
  view.resize(420, 260);
  TVellumXNData& d = view.XNData();
  sheet.XnCanvas = d.GetCanvas();
  RegisterXNTableItem();
  AddText(d, "top link", 2, 0);
  auto made = TXNTableItemInfo::CreateEx(2, 2, &d);
  TXNTableItemInfo* t = made.get();
  made->FItemParaState = xnipsStart;
  d.AddItem("", std::move(made));
  TXNTableCellData* cell = t->GetCells(1, 0);
  cell->Clear();
  AddText(*cell, "plain ", 0, 0);
  AddText(*cell, "go", 2, 0, true);
  AddText(d, "last link", 2, 0);
  view.SetFirstJumpNo(100);
  view.Format();
  view.show();
  QApplication::processEvents();
  std::vector<int> jumped;
  d.OnJump = [&](int id) { jumped.push_back(id); };

  ASSERT_EQ(d.PointerState().Jumps.size(), 3u);
  EXPECT_EQ(d.PointerState().Jumps[1].XNData, cell);
  EXPECT_EQ(d.PointerState().Jumps[1].id, 1);
  EXPECT_EQ(d.PointerState().Jumps[2].id, 2) << "the link after the table follows the cell's";
  int l = 0, top = 0;
  d.GetItemClientCoords(1, l, top);
  const TXNDrawLineInfo& go = cell->DrawItems[1];
  const int P = t->FCellPadding;
  EXPECT_EQ(d.PointerState().Jumps[1].l, l + cell->FLeft + P + go.Left);
  EXPECT_EQ(d.PointerState().Jumps[1].t, top + cell->FTop + P + go.Top);
  const QPoint onGo(l + cell->FLeft + P + go.Left + go.Width / 2, top + cell->FTop + P + go.Top + go.Height / 2);
  const QPoint onPlain(l + cell->FLeft + P + 2, onGo.y());

  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onPlain);
  EXPECT_TRUE(jumped.empty()) << "the cell's plain text is no link";
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onGo);
  EXPECT_EQ(jumped, std::vector<int>{101});
  const TXNDrawLineInfo& last = d.DrawItems[d.GetItem(2)->FDrawItemNo];
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(last.Left + 3, last.Top - d.GetVOffs() + last.Height / 2));
  EXPECT_EQ(jumped, (std::vector<int>{101, 102}));
  // The mouse went through the viewer's document: a cell without a link
  // made no pointer state of its own (a table holds thousands of cells).
  const TXNTableCellData fresh(nullptr, 0, false);
  for (TXNTableCellData* c : t->Rows().ReadingOrder()) {
    if (c != cell) {
      EXPECT_EQ(&c->PointerState(), &fresh.PointerState()) << "cell " << c->FOrderIndex;
    }
  }
}

TEST(CellEditorLifetime, DestroyingTheMainEditorClosesTheCellEditorFirst) {
  TXNRStyle sheet;
  auto ed = std::make_unique<TXnVellumEdit>((lumen::testing::OffscreenApp(), SetUpSheet(sheet), &sheet));
  ed->resize(420, 260);
  sheet.XnCanvas = ed->EditData().GetCanvas();
  TXNTableItemInfo* t = AddNamedTable(ed->EditData());
  ed->Format();
  ed->show();
  t->EditCell(0, 0);
  QPointer<TCustomXnVellumEdit> cell(ed->GetInplaceEditor());
  ASSERT_FALSE(cell.isNull());
  QTest::keyClicks(cell.data(), "gone");
  ed.reset();
  EXPECT_TRUE(cell.isNull());
}

}  // namespace
}  // namespace lumen::edit_testing
