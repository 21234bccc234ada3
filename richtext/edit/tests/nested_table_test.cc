// Tables inside cells, to any depth: a find, a copy, a replacement, typing,
// undo and redo in a cell of a table nested one or two deep do what they
// do in a cell of a plain table. The nest is table_testing's: the cell
// worked in is cell 1,0 of the innermost table and holds "alpha beta"; each
// table on the way to it lies in cell 1,1 of the table around it. Depth 0
// is the plain table.

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

#include "edit_fixture.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/tools/testing/table_fixture.h"
#include "richtext/tools/testing/table_nest.h"

namespace lumen::edit_testing {
namespace {

using table_testing::BuildNest;
using table_testing::CellText;
using table_testing::Nest;

std::string DepthName(const ::testing::TestParamInfo<int>& Info) {
  return table_testing::kNestDepthNames[Info.param];
}

void Mouse(QWidget* W, QEvent::Type Type, QPoint P, ulong Time) {
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Qt::LeftButton, held, Qt::NoModifier);
  e.setTimestamp(Time);
  QApplication::sendEvent(W, &e);
}

// A control of class Control (the editor, or a read-only view) showing
// the nest at the parameter's depth.
template <class Control>
class NestedIn : public ::testing::TestWithParam<int> {
 protected:
  NestedIn() : control((lumen::testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    control.resize(720, 520);
    sheet.XnCanvas = control.XNData().GetCanvas();
    control.XNData().Options.Include(xnoAutoCopyText);
    nest = BuildNest(control.XNData(), GetParam());
    control.Format();
    control.show();
    QApplication::processEvents();
  }
  TXNRStyle sheet;
  Control control;
  Nest nest;
};

class NestedInEditor : public NestedIn<TXnVellumEdit> {
 protected:
  int Depth() const { return GetParam(); }
  // The editor open at level K of the chain (0: over the outer table's
  // cell), null when none.
  TXNTableInplaceEdit* Level(int K) {
    TCustomXnVellumEdit* e = &ed;
    for (int k = 0; k <= K && e; ++k) e = e->GetInplaceEditor();
    return dynamic_cast<TXNTableInplaceEdit*>(e);
  }
  // Every level has its editor open over the cell on the way to the
  // target, and the innermost one is the control's top-level editor.
  void ExpectChainOpen() {
    for (int k = 0; k <= Depth(); ++k) {
      SCOPED_TRACE("level " + std::to_string(k));
      TXNTableInplaceEdit* e = Level(k);
      ASSERT_NE(e, nullptr) << "no editor open at this level";
      EXPECT_EQ(&e->Table(), nest.tables[k]);
      EXPECT_EQ(e->Row(), 1);
      EXPECT_EQ(e->Col(), k < Depth() ? 1 : 0);
    }
    EXPECT_EQ(ed.GetTopLevelEditor(), Level(Depth()));
    EXPECT_EQ(Level(Depth() + 1), nullptr);
  }
  std::string TargetText() { return CellText(*nest.target->GetXNData()); }
  // A left click at P of the main editor's viewport, on the widget lying
  // there (an open cell editor, or one inside it).
  void Click(QPoint P) {
    QWidget* w = ed.viewport();
    QPoint at = P;
    for (QWidget* child = w->childAt(at); child; child = w->childAt(at)) {
      at = child->mapFrom(w, at);
      w = child;
    }
    clock_ += 5000;
    Mouse(w, QEvent::MouseButtonPress, at, clock_);
    Mouse(w, QEvent::MouseButtonRelease, at, clock_ + 5);
    QApplication::processEvents();
  }
  // The start of the target cell's text in the main editor's viewport.
  QPoint TargetPoint() {
    int x = 0, y = 0;
    nest.target->GetOriginEx(x, y);
    return QPoint(x - ed.EditData().GetHOffs() + 1, y - ed.EditData().GetVOffs() + 5);
  }
  QPoint AfterTheTable() {
    TXNEditXNData& d = ed.EditData();
    int l = 0, t = 0;
    d.GetItemClientCoords(d.GetItemCount() - 1, l, t);
    return QPoint(l + 5, t + 5);
  }
  // Posted undo steps and the editors they open run.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  TXnVellumEdit& ed = control;
  ulong clock_ = 100000;
};

INSTANTIATE_TEST_SUITE_P(Depths, NestedInEditor, ::testing::Values(0, 1, 2), DepthName);

TEST_P(NestedInEditor, FindOpensEveryCellOnTheWayWithTheFindSelectedInTheInnermost) {
  ASSERT_TRUE(ed.SearchText("beta", TXNESearchOptions{xnseoDown}));
  ExpectChainOpen();
  if (HasFatalFailure()) return;
  EXPECT_EQ(ed.GetTopLevelEditor()->EditData().GetSelText(false), "beta");
  EXPECT_EQ(TargetText(), "alpha beta");
  // Each editor's document stands where its editor shows it: its origin in
  // the main document is the editor's place in the main viewport, scrolled.
  TXNEditXNData& main = ed.EditData();
  for (int k = 0; k <= Depth(); ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    TXNTableInplaceEdit* e = Level(k);
    int x = 0, y = 0;
    e->EditData().GetOriginEx(x, y);
    const QPoint shown = e->viewport()->mapTo(ed.viewport(), QPoint(0, 0));
    EXPECT_EQ(QPoint(x, y), shown + QPoint(main.GetHOffs(), main.GetVOffs()));
  }
  // Nothing more to find: the word is met once.
  EXPECT_FALSE(ed.SearchText("beta", TXNESearchOptions{xnseoDown}));
}

TEST_P(NestedInEditor, CopyAfterAFindTakesTheWordFound) {
  ASSERT_TRUE(ed.SearchText("beta", TXNESearchOptions{xnseoDown}));
  QApplication::clipboard()->clear();
  // As the editor's Copy command does it.
  EXPECT_TRUE(ed.GetTopLevelEditor()->CopyDef());
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "beta");
}

TEST_P(NestedInEditor, InsertingOrTypingAfterAFindReplacesTheWordFound) {
  ASSERT_TRUE(ed.SearchText("beta", TXNESearchOptions{xnseoDown}));
  ed.InsertText("gamma", false);  // the control's insertion, which Replace uses
  EXPECT_EQ(TargetText(), "alpha gamma");
  // Upwards from the caret, in the same cell; typing replaces the find.
  ASSERT_TRUE(ed.SearchText("alpha", TXNESearchOptions{}));
  ExpectChainOpen();
  QTest::keyClicks(ed.GetTopLevelEditor(), "delta");
  EXPECT_EQ(TargetText(), "delta gamma");
  EXPECT_EQ(CellText(*nest.tables[0]->GetCells(0, 0)), "cell 0,0") << "nothing landed elsewhere";
  ed.DestroyInplace();
  EXPECT_EQ(CellText(*nest.target), "delta gamma");
  for (size_t k = 0; k + 1 < nest.tables.size(); ++k)
    EXPECT_EQ(nest.tables[k]->GetCells(1, 1)->GetItemText(0), k == 0 ? "cell 1,1" : "in " + std::to_string(k) + " 1,1")
        << "level " << k;
}

// Typed into the cell after a click, then the cell left by a click after
// the outer table: the typing is one step of the main editor's history.
TEST_P(NestedInEditor, TypingInAClickedCellIsUndoneAndRedoneFromTheMainEditor) {
  TXNEditXNData& d = ed.EditData();
  d.UndoList.Clear();
  Click(TargetPoint());
  ExpectChainOpen();
  if (HasFatalFailure()) return;
  QTest::keyClicks(ed.GetTopLevelEditor(), "z");
  ASSERT_EQ(TargetText(), "zalpha beta");
  Click(AfterTheTable());
  ASSERT_EQ(ed.GetInplaceEditor(), nullptr) << "the click closed every cell";
  EXPECT_EQ(CellText(*nest.target), "zalpha beta");
  ASSERT_NE(ed.UndoAction(), xnutNone) << "the typing reached the main editor's history";

  ed.Undo();
  Settle();
  EXPECT_EQ(TargetText(), "alpha beta");
  ASSERT_NE(ed.RedoAction(), xnutNone);
  ed.Redo();
  Settle();
  EXPECT_EQ(TargetText(), "zalpha beta");
  // Left again, the text stays as redone.
  Click(AfterTheTable());
  EXPECT_EQ(ed.GetInplaceEditor(), nullptr);
  EXPECT_EQ(CellText(*nest.target), "zalpha beta");
}

// The main editor's Undo and Redo reach the innermost cell while it is
// still open.
TEST_P(NestedInEditor, UndoAndRedoOfTheMainEditorReachTheOpenCell) {
  Click(TargetPoint());
  ExpectChainOpen();
  if (HasFatalFailure()) return;
  QTest::keyClicks(ed.GetTopLevelEditor(), "z");
  ASSERT_EQ(TargetText(), "zalpha beta");
  ed.Undo();
  Settle();
  EXPECT_EQ(TargetText(), "alpha beta");
  ed.Redo();
  Settle();
  EXPECT_EQ(TargetText(), "zalpha beta");
}

// A read-only view of the nest: what a find selects in the innermost cell
// is the view's selection, copied as such, until a press elsewhere lets
// every cell on the way go.
class NestedInView : public NestedIn<TXnVellum> {
 protected:
  TXnVellum& view = control;
};

INSTANTIATE_TEST_SUITE_P(Depths, NestedInView, ::testing::Values(0, 1, 2), DepthName);

TEST_P(NestedInView, TheFindIsCopiedAndLetGoByAPressElsewhere) {
  TVellumXNData& d = view.XNData();
  ASSERT_TRUE(d.SearchText(true, false, false, "beta"));
  EXPECT_EQ(view.GetSelText(), "beta");
  QApplication::clipboard()->clear();
  EXPECT_TRUE(view.CopyDef());
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "beta");

  int l = 0, t = 0;
  d.GetItemClientCoords(d.GetItemCount() - 1, l, t);
  Mouse(view.viewport(), QEvent::MouseButtonPress, QPoint(l + 5, t + 5), 1000);
  Mouse(view.viewport(), QEvent::MouseButtonRelease, QPoint(l + 5, t + 5), 1005);
  EXPECT_EQ(view.GetSelText(), "");
  EXPECT_FALSE(nest.target->SelectionExists(false)) << "the innermost cell keeps no selection";
  EXPECT_EQ(d.GetChosenXNData(), nullptr);
  for (size_t k = 0; k + 1 < nest.tables.size(); ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    EXPECT_EQ(nest.tables[k]->GetCells(1, 1)->GetChosenXNData(), nullptr) << "a cell on the way still chooses";
    EXPECT_EQ(nest.tables[k]->ChosenCellRow, -1);
  }
  // Found again, it is selected again.
  d.SetSelectionBounds(0, 1, 0, 1);
  ASSERT_TRUE(d.SearchText(true, false, false, "beta"));
  EXPECT_EQ(view.GetSelText(), "beta");
}

}  // namespace
}  // namespace lumen::edit_testing
