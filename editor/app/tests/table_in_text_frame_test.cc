// A table in a text frame as lumdesk opens it from its TEXT folder: the
// table comes from the frame's Insert Table command, and everything after
// that is done as a user does it, with the mouse, the keys and the menus:
// editing a cell, selecting a word in it, selecting the whole table or a
// block of cells, finding a word in a cell and a link inside a cell.

#include <gtest/gtest.h>

#ifdef LUMEN_HAVE_QTEST

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/link.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/ui/xn_small_dialogs.h"
#include "platform/canvas/canvas_types.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

using testing::CountPixels;
using testing::Dark;
using testing::Drawn;
using testing::OfColour;
using testing::WithModal;

class TableInTextFrameTest : public testing::TextFrameFixture {
 protected:
  // The open cell editor, null when none.
  TXNTableInplaceEdit* Cell() { return dynamic_cast<TXNTableInplaceEdit*>(Ed().GetInplaceEditor()); }

  // Opens text `id` from the text tree as a user does, the window made
  // large enough for the table.
  void Open(int id) {
    TextFrameFixture::Open(id);
    if (Frame() == nullptr) return;
    W().resize(1100, 800);
    QApplication::setActiveWindow(&W());
    Ed().setFocus();
    QApplication::processEvents();
  }
  void Reopen(int id) {
    Dm().Frames.DeleteCurrentFrame();
    Open(id);
  }
  // An entry of the main menu's Edit, as a user opens it.
  QAction* EditEntry(const std::string& name) {
    for (QAction* top : W().menuBar()->actions()) {
      if (top->text() != "Edit" || top->menu() == nullptr) continue;
      emit top->menu()->aboutToShow();
      for (QAction* a : top->menu()->actions())
        if (a->objectName().toStdString() == name) return a;
    }
    return nullptr;
  }

  // A new text "Prices": a line of text, then a table of `rows` x `cols`
  // from the frame's table drop-down, then a line after it. Returns the
  // text's id; table_ is the table.
  int MakeTextWithTable(int rows, int cols) {
    const int text = d_.AddRow("item", texts_, "Prices", "htmobjtext", 1, 1);
    Open(text);
    QTest::keyClicks(&Ed(), "Our prices");
    QTest::keyClick(&Ed(), Qt::Key_Return);
    A().UpdateAll();
    QAction* insert = InMenu(*Frame()->TableMenu(), "XnActionInsertTable1");
    EXPECT_NE(insert, nullptr);
    if (insert == nullptr) return text;
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_TRUE(WithModal<TFInsertTable>([&] { insert->trigger(); },
                                         [&](TFInsertTable& d) {
                                           d.SetRows(rows);
                                           d.SetColumns(cols);
                                           d.accept();
                                         }));
    FindTable();
    EXPECT_NE(table_, nullptr) << "Insert Table made no table";
    // The window is the active one again once the dialog is gone, as the
    // window system makes it.
    QApplication::setActiveWindow(&W());
    Ed().setFocus();
    QApplication::processEvents();
    return text;
  }
  // table_ := the document's (first) table.
  void FindTable() {
    table_ = nullptr;
    for (int i = 0; i < Data().GetItemCount() && table_ == nullptr; ++i)
      table_ = dynamic_cast<TXNTableItemInfo*>(Data().GetItem(i));
  }
  int TableNo() { return Data().GetItemNo(table_); }

  // The middle of the first line of cell (r, c), dx pixels to the right,
  // in the editor viewport's coordinates.
  QPoint CellPoint(int r, int c, int dx = 0) {
    int l = 0, top = 0;
    Data().GetItemClientCoords(TableNo(), l, top);
    const TXNTableCellData* cell = table_->GetCells(r, c);
    return QPoint(l + cell->FLeft + table_->FCellPadding + 3 + dx, top + cell->FTop + table_->FCellPadding + 6);
  }
  // The widget a pointer at `p` of the editor's viewport is over (the
  // cell editor when one lies there) and `p` in its coordinates.
  std::pair<QWidget*, QPoint> Under(QPoint p) {
    QWidget* port = Ed().viewport();
    QWidget* w = port->childAt(p);
    if (w == nullptr) return {port, p};
    return {w, w->mapFrom(port, p)};
  }
  void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    e.setTimestamp(clock_);
    QApplication::sendEvent(w, &e);
  }
  // A click at `p` of the viewport on what lies there; `later` ms after
  // the previous mouse event (far apart unless a double click is meant).
  void Click(QPoint p, ulong later = 5000, Qt::MouseButton button = Qt::LeftButton) {
    clock_ += later;
    auto [w, at] = Under(p);
    Mouse(w, QEvent::MouseButtonPress, at, button, button);
    clock_ += 5;
    Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    QApplication::processEvents();
  }
  // The text of a cell (or the cell editor's document): its items' texts,
  // paragraphs joined by "|".
  static std::string TextOf(TCustomXNData& d) {
    std::string out;
    for (int i = 0; i < d.GetItemCount(); ++i) {
      if (i > 0 && !d.GetItem(i)->GetSameAsPrev()) out += "|";
      out += d.GetItemText(i);
    }
    return out;
  }
  // Every cell's text, row by row, the open editor's document standing
  // for its cell.
  std::vector<std::string> Cells() {
    std::vector<std::string> out;
    for (int r = 0; r < table_->Rows().Count(); ++r)
      for (int c = 0; c < table_->Rows().Get(r)->Count(); ++c) {
        TXNTableInplaceEdit* e = Cell();
        out.push_back(e != nullptr && e->Row() == r && e->Col() == c ? TextOf(e->EditData())
                                                                       : TextOf(*table_->GetCells(r, c)));
      }
    return out;
  }
  // Types `text` into cell (r, c) after a click on it; the cell editor
  // that opened.
  TXNTableInplaceEdit* TypeInCell(int r, int c, const QString& text) {
    Click(CellPoint(r, c));
    TXNTableInplaceEdit* e = Cell();
    EXPECT_NE(e, nullptr) << "a click in cell " << r << "," << c << " opened no editor";
    if (e == nullptr) return nullptr;
    EXPECT_EQ(e->Row(), r);
    EXPECT_EQ(e->Col(), c);
    QTest::keyClicks(e, text);
    return e;
  }
  // The inside of cell (r, c) as drawn in the viewport, its borders left out.
  QRect CellInside(const QImage& shot, int r, int c) {
    int l = 0, top = 0;
    Data().GetItemClientCoords(TableNo(), l, top);
    const TXNTableCellData* cell = table_->GetCells(r, c);
    return QRect(l + cell->FLeft + 2, top + cell->FTop + 2, cell->FWidth - 4, cell->FHeight - 4).intersected(shot.rect());
  }
  // The share of pixels of cell (r, c), as drawn, in colour `rgb`.
  double CellShare(const QImage& shot, int r, int c, QRgb rgb) {
    const QRect box = CellInside(shot, r, c);
    if (box.isEmpty()) return 0;
    return static_cast<double>(CountPixels(shot, box, OfColour(rgb)).count) / (box.width() * box.height());
  }
  // The dark pixels (letters) drawn inside cell (r, c).
  int CellInk(const QImage& shot, int r, int c) { return CountPixels(shot, CellInside(shot, r, c), Dark).count; }
  QImage Viewport() { return Drawn(*Ed().viewport()); }

  TXNTableItemInfo* table_ = nullptr;
  ulong clock_ = 100000;
};

// A click in a cell opens its editor over the cell, typing lands in that
// cell and nowhere else, and the saved text brings every cell's text back.
TEST_F(TableInTextFrameTest, TypingInClickedCellsIsSavedInThoseCells) {
  const int text = MakeTextWithTable(3, 3);
  ASSERT_NE(table_, nullptr);
  struct Typed {
    int row, col;
    const char* text;
  };
  const Typed typed[] = {{0, 0, "Lamps"}, {1, 2, "Chairs 40"}, {2, 1, "Tables"}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    TXNTableInplaceEdit* e = TypeInCell(t.row, t.col, t.text);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->parentWidget(), Ed().viewport());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(TextOf(e->EditData()), t.text);
  }
  // A second line in the last cell: the cell and its editor grow.
  const int one_line = Cell()->height();
  QTest::keyClick(Cell(), Qt::Key_Return);
  QTest::keyClicks(Cell(), "and stools");
  ASSERT_NE(Cell(), nullptr);
  EXPECT_GT(Cell()->height(), one_line);
  EXPECT_EQ(Cell()->height(), table_->GetCells(2, 1)->FHeight) << "the editor covers its cell";
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif) << "typing in a cell changes the text";
  const std::vector<std::string> shown = {"Lamps", "", "", "", "", "Chairs 40", "", "Tables|and stools", ""};
  EXPECT_EQ(Cells(), shown);
  // The cell shown while edited, for a person to look at; its editor
  // draws the cell's two lines.
  QApplication::processEvents();
  testing::Screenshot(W(), "table_in_text_frame_cell_edited.png");
  const QImage drawn = Drawn(*Cell());
  int ink_rows = 0;
  for (int y = 0; y < drawn.height(); ++y)
    ink_rows += CountPixels(drawn, QRect(0, y, drawn.width(), 1), Dark).count > 0;
  EXPECT_GT(ink_rows, 12) << "two lines of letters in the edited cell";

  // Saved from the frame's tool bar while the cell is still open, and
  // opened again: each text stands in its own cell.
  Save();
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  Reopen(text);
  FindTable();
  ASSERT_NE(table_, nullptr) << "the reopened text lost its table";
  EXPECT_EQ(Cell(), nullptr);
  EXPECT_EQ(Cells(), shown);
  EXPECT_EQ(Data().GetItemText(0), "Our prices");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Keys move the editing from cell to cell in the frame as they do in any
// editor: the program's shortcuts and the window's focus chain leave Tab,
// Shift+Tab and the arrows at a cell's edge to the table.
TEST_F(TableInTextFrameTest, KeysMoveTheEditingBetweenCells) {
  MakeTextWithTable(2, 2);
  ASSERT_NE(table_, nullptr);
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int row, col;  // where the editing goes on
    const char* typed;
  } cases[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier, 0, 1, "b"},
      {"Tab at a row's end", Qt::Key_Tab, Qt::NoModifier, 1, 0, "c"},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 0, 1, "d"},
      {"Down", Qt::Key_Down, Qt::NoModifier, 1, 1, "e"},
      {"Left at a text's start", Qt::Key_Left, Qt::NoModifier, 1, 0, "f"},
  };
  ASSERT_NE(TypeInCell(0, 0, "a"), nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TXNTableInplaceEdit* e = Cell();
    ASSERT_NE(e, nullptr);
    e->setFocus();
    if (k.key == Qt::Key_Left) e->EditData().SetCaretToItem(0, e->EditData().GetOffsBeforeItem(0));
    QTest::keyClick(e, k.key, k.mods);
    QApplication::processEvents();
    ASSERT_NE(Cell(), nullptr) << "the editing left the table";
    EXPECT_EQ(Cell()->Row(), k.row);
    EXPECT_EQ(Cell()->Col(), k.col);
    EXPECT_TRUE(Cell()->hasFocus()) << "the keys go on to the new cell";
    QTest::keyClicks(Cell(), k.typed);
  }
  EXPECT_EQ(Cells(), (std::vector<std::string>{"a", "bd", "cf", "e"}));
  // lumdesk quits with the focus in the open cell: the cell editor goes
  // with the frame, and nothing of it reaches the frame while that is
  // being taken down (the sanitizer stops the run if it does).
  ASSERT_TRUE(Cell()->hasFocus());
  QPointer<TXNTableInplaceEdit> open(Cell());
  app_.reset();
  EXPECT_TRUE(open.isNull());
}

// A double click on a word in a cell selects that word in the cell: the
// first click opens the editor, the second lands in it.
TEST_F(TableInTextFrameTest, ADoubleClickOnAWordInACellSelectsIt) {
  MakeTextWithTable(2, 2);
  ASSERT_NE(table_, nullptr);
  ASSERT_NE(TypeInCell(1, 0, "oak table"), nullptr);
  ASSERT_NE(TypeInCell(0, 1, "pine chair"), nullptr);
  Click(CellPoint(0, 0));  // away from both
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  // The second click as the window system delivers it to the widget under
  // the pointer: a press and a release, or a press, a double click and a
  // release.
  struct Case {
    const char* name;
    int row, col;
    int dx;  // from the cell's text start
    bool dbl_event;
    const char* word;
  } cases[] = {
      {"second word, press and release", 1, 0, 48, false, "table"},
      {"first word, press and release", 0, 1, 8, false, "pine"},
      {"second word, with the double-click event", 0, 1, 58, true, "chair"},
  };
  std::vector<std::string> heard;
  Ed().XNData().OnXNDblClick = [&heard](const std::string& word, int) { heard.push_back(word); };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Click(CellPoint(1, 1));  // another cell first: the editor closes
    heard.clear();
    const QPoint at = CellPoint(k.row, k.col, k.dx);
    Click(at);
    ASSERT_NE(Cell(), nullptr);
    ASSERT_EQ(Cell()->Row(), k.row);
    clock_ += static_cast<ulong>(interval / 4);
    auto [w, p] = Under(at);
    ASSERT_EQ(w, Cell()->viewport()) << "the second click lands in the cell's editor";
    Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    if (k.dbl_event) Mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    clock_ += 5;
    Mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    ASSERT_NE(Cell(), nullptr);
    EXPECT_EQ(Cell()->EditData().GetSelText(false), k.word);
    // The main editor hears of the double click, with the word, once the
    // cell's event is over.
    EXPECT_EQ(heard, std::vector<std::string>{k.word});
    heard.clear();
    // The selection is the cell's: Copy from the Edit menu takes the word.
    QApplication::clipboard()->clear();
    A().UpdateAll();
    QAction* copy = EditEntry("XnActionCopy1");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), k.word);
  }
  Ed().XNData().OnXNDblClick = nullptr;
  EXPECT_EQ(Cells(), (std::vector<std::string>{"", "pine chair", "oak table", ""}));
}

// Select All from the Edit menu takes the whole table; a right click on a
// cell then opens the context menu with the selection kept (no cell opens)
// and the table drawn selected.
TEST_F(TableInTextFrameTest, ARightClickKeepsTheWholeTableSelected) {
  MakeTextWithTable(2, 3);
  ASSERT_NE(table_, nullptr);
  ASSERT_NE(TypeInCell(0, 0, "Lamps"), nullptr);
  ASSERT_NE(TypeInCell(1, 2, "Chairs"), nullptr);
  const std::vector<std::string> cells = Cells();
  Ed().setFocus();
  A().UpdateAll();
  QAction* all = EditEntry("XnActionSelectAll1");
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(all->isEnabled());
  all->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Cell(), nullptr) << "Select All closed the cell editor";
  ASSERT_TRUE(table_->CompletelySelected());

  const QPoint at = CellPoint(1, 1);
  Click(at, 5000, Qt::RightButton);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Ed().viewport()->mapToGlobal(at));
  QApplication::sendEvent(Ed().viewport(), &menu);
  QApplication::processEvents();
  EXPECT_EQ(Cell(), nullptr) << "no cell opened under the right click";
  EXPECT_TRUE(table_->CompletelySelected()) << "the whole table stays selected";
  EXPECT_EQ(Data().GetChosenXNData(), nullptr);
  // The context menu offers the table's commands for it.
  auto* popup = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr) << "the right click opened the context menu";
  EXPECT_NE(InMenu(*popup, "XNActionTableProperties1"), nullptr);
  popup->hide();
  QApplication::processEvents();
  EXPECT_TRUE(table_->CompletelySelected());

  // Drawn selected: every cell in the selection colour, as a screenshot
  // shows it.
  const QImage shot = Viewport();
  testing::Screenshot(W(), "table_in_text_frame_whole_table_selected.png");
  const TColor sel_colour = ColorToRgb(Dm().XNRStyle.Sheet().SelColor);
  const QRgb sel = qRgb(ColorRed(sel_colour), ColorGreen(sel_colour), ColorBlue(sel_colour));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_GT(CellShare(shot, r, c, sel), 0.5) << "cell " << r << "," << c;
  // Copied from the Edit menu and pasted after the text: a second table
  // with the same cells.
  A().UpdateAll();
  QAction* copy = EditEntry("XnActionCopy1");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->isEnabled());
  copy->trigger();
  const int last = Data().GetItemCount() - 1;
  Data().SetCaretToItem(last, Data().GetOffsAfterItem(last));
  A().UpdateAll();
  QAction* paste = EditEntry("XnActionPaste1");
  ASSERT_NE(paste, nullptr);
  ASSERT_TRUE(paste->isEnabled());
  paste->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Cells(), cells);
  TXNTableItemInfo* first = table_;
  table_ = nullptr;
  for (int i = Data().GetItemNo(first) + 1; i < Data().GetItemCount() && table_ == nullptr; ++i)
    table_ = dynamic_cast<TXNTableItemInfo*>(Data().GetItem(i));
  ASSERT_NE(table_, nullptr) << "the pasted copy holds no table";
  EXPECT_EQ(Cells(), cells);
}

// A block of cells selected by dragging across them is no place to type:
// a key, Enter and a paste are each refused with a beep, and every cell
// keeps its text.
TEST_F(TableInTextFrameTest, KeysAreRefusedOverSelectedCells) {
  MakeTextWithTable(3, 3);
  ASSERT_NE(table_, nullptr);
  ASSERT_NE(TypeInCell(0, 0, "Lamps"), nullptr);
  ASSERT_NE(TypeInCell(1, 1, "Chairs"), nullptr);
  ASSERT_NE(TypeInCell(2, 2, "Stools"), nullptr);
  // A drag from cell 0,0 to cell 1,1, pressed on the editor's viewport
  // (which keeps the pointer until the release).
  clock_ += 5000;
  QWidget* port = Ed().viewport();
  Click(CellPoint(2, 0));
  clock_ += 5000;
  const QPoint from = CellPoint(0, 0, 2), to = CellPoint(1, 1, 20);
  auto [w, p] = Under(from);
  Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) {
    clock_ += 20;
    const QPoint at = from + (to - from) * step / 4;
    Mouse(w, QEvent::MouseMove, w == port ? at : w->mapFrom(port, at), Qt::NoButton, Qt::LeftButton);
  }
  clock_ += 20;
  Mouse(w, QEvent::MouseButtonRelease, w == port ? to : w->mapFrom(port, to), Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  ASSERT_TRUE(table_->PartiallySelected()) << "the drag selected cells";
  EXPECT_TRUE(table_->IsCellSelected(0, 0));
  EXPECT_TRUE(table_->IsCellSelected(1, 1));
  EXPECT_FALSE(table_->IsCellSelected(2, 2));
  EXPECT_EQ(Cell(), nullptr) << "the release closed the cell editor";
  const std::vector<std::string> cells = Cells();
  ASSERT_EQ(cells[0], "Lamps");
  QApplication::processEvents();
  testing::Screenshot(W(), "table_in_text_frame_cells_selected.png");

  QApplication::clipboard()->setText("pasted");
  int beeps = 0;
  Ed().BeepSound = [&beeps] { ++beeps; };
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"a letter", [&] { QTest::keyClick(&Ed(), Qt::Key_X); }},
      {"Enter", [&] { QTest::keyClick(&Ed(), Qt::Key_Return); }},
      {"Ctrl+V", [&] { QTest::keyClick(&Ed(), Qt::Key_V, Qt::ControlModifier); }},
      {"the Edit menu's Paste",
       [&] {
         A().UpdateAll();
         QAction* paste = EditEntry("XnActionPaste1");
         ASSERT_NE(paste, nullptr);
         paste->trigger();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ed().setFocus();
    beeps = 0;
    k.act();
    QApplication::processEvents();
    EXPECT_EQ(beeps, 1) << "the refusal is heard";
    EXPECT_EQ(Cells(), cells);
    EXPECT_TRUE(table_->PartiallySelected()) << "the cells stay selected";
    EXPECT_EQ(Data().GetItemText(0), "Our prices");
  }
}

// Find from the Edit menu's key: a word inside a cell opens that cell's
// editor with the word selected, and Find Next goes on into the next cell
// holding it and out of the table.
TEST_F(TableInTextFrameTest, FindOpensTheCellHoldingTheWordWithTheWordSelected) {
  MakeTextWithTable(2, 3);
  ASSERT_NE(table_, nullptr);
  ASSERT_NE(TypeInCell(0, 2, "Brass lamp"), nullptr);
  ASSERT_NE(TypeInCell(1, 1, "Desk lamp"), nullptr);
  // A line after the table naming it once more.
  Click(CellPoint(0, 0));
  const int last = Data().GetItemCount() - 1;
  Data().SetCaretToItem(last, Data().GetOffsAfterItem(last));
  Ed().setFocus();
  if (last == TableNo()) QTest::keyClick(&Ed(), Qt::Key_Return);
  QTest::keyClicks(&Ed(), "Every lamp ships free");
  ASSERT_EQ(Data().GetItemText(Data().GetItemCount() - 1), "Every lamp ships free");
  Data().SetCaretToItem(0, 0);
  Ed().setFocus();
  QApplication::processEvents();

  QTest::keyClick(&Ed(), Qt::Key_F, Qt::ControlModifier);
  TXnaFindDialog* find = A().FindDialog();
  ASSERT_NE(find, nullptr) << "Ctrl+F opened no Find dialog";
  ASSERT_TRUE(find->isVisible());
  find->SetFindText("lamp");
  struct Step {
    const char* name;
    int row, col;  // the cell opened, -1 for after the table
    const char* selected;
  } steps[] = {
      {"first in cell 0,2", 0, 2, "lamp"},
      {"on into cell 1,1", 1, 1, "lamp"},
      {"out of the table", -1, -1, "lamp"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    find->FindButton()->click();
    QApplication::processEvents();
    if (s.row < 0) {
      EXPECT_EQ(Cell(), nullptr);
      EXPECT_EQ(Ed().GetSelText(), s.selected);
      EXPECT_GT(Data().GetCurItemNo(), TableNo());
      // The cells the find went through show their text again.
      const QImage shot = Viewport();
      EXPECT_GT(CellInk(shot, 0, 2), 20) << "cell 0,2 drawn empty";
      EXPECT_GT(CellInk(shot, 1, 1), 20) << "cell 1,1 drawn empty";
      continue;
    }
    ASSERT_NE(Cell(), nullptr) << "the find opened no cell";
    EXPECT_EQ(Cell()->Row(), s.row);
    EXPECT_EQ(Cell()->Col(), s.col);
    EXPECT_EQ(Cell()->EditData().GetSelText(false), s.selected);
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  // Typing after a find replaces the word found in the cell.
  Data().SetCaretToItem(0, 0);
  find->SetFindText("Desk");
  find->FindButton()->click();
  QApplication::processEvents();
  ASSERT_NE(Cell(), nullptr);
  ASSERT_EQ(Cell()->Row(), 1);
  EXPECT_EQ(Cell()->EditData().GetSelText(false), "Desk");
  QTest::keyClicks(Cell(), "Floor");
  EXPECT_EQ(TextOf(Cell()->EditData()), "Floor lamp");
  EXPECT_EQ(Cells(), (std::vector<std::string>{"", "", "Brass lamp", "", "Floor lamp", ""}));
  // Ctrl+F in the cell's editor is the same command.
  find->hide();
  QApplication::setActiveWindow(&W());
  Cell()->setFocus();
  QTest::keyClick(Cell(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(find->isVisible()) << "Ctrl+F in a cell opened no Find";
  find->hide();
}

// A link made inside a cell with the editor's link command lands in the
// cell and is saved there; clicked again, the same command edits it there.
TEST_F(TableInTextFrameTest, ALinkInACellIsMadeAndEditedInTheCell) {
  const int pages = d_.AddRoot(site_, "PAGES", "htmlpage");
  const int home = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1);
  const int about = d_.AddRow("item", pages, "About", "htmlpage", 1, 2);
  const int text = MakeTextWithTable(2, 2);
  ASSERT_NE(table_, nullptr);
  ASSERT_NE(TypeInCell(1, 0, "See "), nullptr);
  A().UpdateAll();
  QAction* link = app_->EditorQActions().Action("XnActionInsertHyperLink1");
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->isEnabled());
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { link->trigger(); },
                                            [&](TFAddObjectsToRich& d) {
                                              EXPECT_EQ(d.PageIndex, xnpoHyperlink);
                                              TXnLinkSection& sec = *d.LinkSection(xnpoHyperlink);
                                              const int at = sec.LinkControl->findText("PAGES");
                                              ASSERT_GE(at, 0);
                                              sec.LinkControl->setCurrentIndex(at);
                                              emit sec.LinkControl->activated(at);
                                              ASSERT_TRUE(testing::OpenAndClick(*sec.Links, "Home"));
                                              sec.LinkText->setText("our home");
                                              ASSERT_TRUE(d.OkButton()->isEnabled());
                                              d.OkButton()->click();
                                            }));
  ASSERT_NE(Cell(), nullptr) << "the cell editor stays open";
  EXPECT_EQ(TextOf(Cell()->EditData()), "See our home");
  EXPECT_EQ(Cells(), (std::vector<std::string>{"", "", "See our home", ""}));
  Save();
  Reopen(text);
  FindTable();
  ASSERT_NE(table_, nullptr);
  TXNTableCellData* cell = table_->GetCells(1, 0);
  ASSERT_EQ(TextOf(*cell), "See our home");
  const TXnHtmlLink* made = nullptr;
  int linked = -1;
  for (int i = 0; i < cell->GetItemCount(); ++i)
    if ((made = cell->GetItem(i)->GetHtmlLink()) != nullptr) {
      linked = i;
      break;
    }
  ASSERT_NE(made, nullptr) << "the cell's link was not saved";
  EXPECT_EQ(made->FLinkId, home);
  EXPECT_EQ(made->FLinkType, xnhltInternalPage);

  // A click on the link's words opens the cell; with the words selected
  // the same command edits that link (no new one): it goes to another page
  // and keeps its words, in the cell.
  const TXNDrawLineInfo& words = cell->DrawItems[cell->GetItem(linked)->FDrawItemNo];
  int l = 0, top = 0;
  Data().GetItemClientCoords(TableNo(), l, top);
  const int pad = table_->FCellPadding;
  Click(QPoint(l + cell->FLeft + pad + words.Left + 2, top + cell->FTop + pad + words.Top + words.Height / 2));
  ASSERT_NE(Cell(), nullptr);
  ASSERT_EQ(Cell()->Row(), 1);
  ASSERT_EQ(Cell()->Col(), 0);
  QTest::keyClick(Cell(), Qt::Key_End, Qt::ShiftModifier);
  ASSERT_EQ(Cell()->GetSelText(), "our home");
  A().UpdateAll();
  QAction* again = app_->EditorQActions().Action("XnActionInsertHyperLink1");
  ASSERT_TRUE(again->isEnabled());
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { again->trigger(); },
                                            [&](TFAddObjectsToRich& d) {
                                              EXPECT_FALSE(d.bIns) << "the selected link is edited";
                                              TXnLinkSection& sec = *d.LinkSection(xnpoHyperlink);
                                              EXPECT_EQ(sec.LinkText->text(), "our home");
                                              const int at = sec.LinkControl->findText("PAGES");
                                              ASSERT_GE(at, 0);
                                              sec.LinkControl->setCurrentIndex(at);
                                              emit sec.LinkControl->activated(at);
                                              ASSERT_TRUE(testing::OpenAndClick(*sec.Links, "About"));
                                              ASSERT_TRUE(d.OkButton()->isEnabled());
                                              d.OkButton()->click();
                                            }));
  ASSERT_NE(Cell(), nullptr) << "the cell editor stays open";
  EXPECT_EQ(Cells(), (std::vector<std::string>{"", "", "See our home", ""}));
  EXPECT_EQ(Data().GetItemText(0), "Our prices") << "nothing landed outside the cell";
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  Save();
  Reopen(text);
  FindTable();
  ASSERT_NE(table_, nullptr);
  EXPECT_EQ(Cells(), (std::vector<std::string>{"", "", "See our home", ""}));
  cell = table_->GetCells(1, 0);
  made = nullptr;
  for (int i = 0; i < cell->GetItemCount() && made == nullptr; ++i) made = cell->GetItem(i)->GetHtmlLink();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->FLinkId, about) << "the link goes to the page chosen last";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Tables made inside cells with the frame's Insert Table command, two
// deep: typing in the innermost cell is one step of the text's history
// once the cells are left, Find opens every cell on the way to a word in
// it, the word selected where typing replaces it, and Replace and Replace
// All change the word there.
TEST_F(TableInTextFrameTest, TablesInsideCellsAreEditedFoundAndUndoneAsOne) {
  const int text = MakeTextWithTable(3, 3);
  ASSERT_NE(table_, nullptr);
  QAction* insert = InMenu(*Frame()->TableMenu(), "XnActionInsertTable1");
  ASSERT_NE(insert, nullptr);
  // The first table of document `d`, null when none.
  auto tableIn = [](TCustomXNData& d) -> TXNTableItemInfo* {
    for (int i = 0; i < d.GetItemCount(); ++i)
      if (auto* t = dynamic_cast<TXNTableItemInfo*>(d.GetItem(i))) return t;
    return nullptr;
  };
  // The tables from the outer one in: each next one in cell 1,1.
  auto nest = [&] {
    std::vector<TXNTableItemInfo*> all{table_};
    while (all.size() < 3) {
      TXNTableItemInfo* in = tableIn(*all.back()->GetCells(1, 1)->GetXNData());
      if (in == nullptr) break;
      all.push_back(in);
    }
    return all;
  };
  // A click at the start of cell (r, c) of `t`, wherever it is shown.
  auto clickCell = [&](TXNTableItemInfo& t, int r, int c) {
    int x = 0, y = 0;
    t.GetCells(r, c)->GetOriginEx(x, y);
    Click(QPoint(x - Data().GetHOffs() + 1, y - Data().GetVOffs() + 5));
  };
  auto insertTable = [&] {
    A().UpdateAll();
    ASSERT_TRUE(insert->isEnabled());
    EXPECT_TRUE(WithModal<TFInsertTable>([&] { insert->trigger(); },
                                         [&](TFInsertTable& d) {
                                           d.SetRows(2);
                                           d.SetColumns(2);
                                           d.accept();
                                         }));
    QApplication::setActiveWindow(&W());
    QApplication::processEvents();
  };
  // A click on "Our prices", the line above the table.
  auto outside = [&] {
    int l = 0, top = 0;
    Data().GetItemClientCoords(0, l, top);
    Click(QPoint(l + 5, top + 5));
  };
  auto innermost = [&]() -> std::string {
    std::vector<TXNTableItemInfo*> all = nest();
    if (all.size() < 3) return "(a table went)";
    return TextOf(*all[2]->GetCells(1, 0)->GetXNData());
  };

  clickCell(*table_, 1, 1);
  ASSERT_NE(Cell(), nullptr);
  insertTable();
  ASSERT_EQ(nest().size(), 2u) << "no table inside cell 1,1";
  clickCell(*nest()[1], 1, 1);
  insertTable();
  ASSERT_EQ(nest().size(), 3u) << "no table two deep";
  clickCell(*nest()[2], 1, 0);
  auto* inner = dynamic_cast<TXNTableInplaceEdit*>(Ed().GetTopLevelEditor());
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(&inner->Table(), nest()[2]) << "the click opened no cell two deep";
  QTest::keyClicks(inner, "Lamp");
  outside();
  ASSERT_EQ(Cell(), nullptr) << "the click outside the table closed every cell";
  EXPECT_EQ(innermost(), "Lamp");

  // Edit > Undo takes back the last key typed, as in a plain cell, and
  // nothing more; Redo brings it back.
  A().UpdateAll();
  QAction* undo = EditEntry("XnActionUndo1");
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->isEnabled()) << "the typing is not in the text's history";
  undo->trigger();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(innermost(), "Lam");
  A().UpdateAll();
  QAction* redo = EditEntry("XnActionRedo1");
  ASSERT_NE(redo, nullptr);
  ASSERT_TRUE(redo->isEnabled());
  redo->trigger();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(innermost(), "Lamp");
  outside();

  // Find from the Edit menu's key reaches the word two deep.
  Data().SetCaretToItem(0, 0);
  Ed().setFocus();
  QTest::keyClick(&Ed(), Qt::Key_F, Qt::ControlModifier);
  TXnaFindDialog* find = A().FindDialog();
  ASSERT_NE(find, nullptr);
  find->SetFindText("amp");
  find->FindButton()->click();
  QApplication::processEvents();
  inner = dynamic_cast<TXNTableInplaceEdit*>(Ed().GetTopLevelEditor());
  ASSERT_NE(inner, nullptr) << "the find opened no cell";
  EXPECT_EQ(&inner->Table(), nest()[2]);
  EXPECT_EQ(inner->EditData().GetSelText(false), "amp");
  QTest::keyClicks(inner, "id");
  EXPECT_EQ(innermost(), "Lid");
  // The three cell editors, one inside the other, for a person to look at.
  QApplication::processEvents();
  testing::Screenshot(W(), "table_in_text_frame_nested_cells.png");
  find->hide();
  ASSERT_TRUE(boxes_.empty()) << boxes_.front();

  // Edit > Replace from the top: the first press finds the word two deep,
  // the second replaces it there and finds no more; Replace All then
  // replaces in the cell too.
  outside();
  A().UpdateAll();
  QAction* replace = EditEntry("XNActionReplace1");
  ASSERT_NE(replace, nullptr);
  ASSERT_TRUE(replace->isEnabled());
  replace->trigger();
  TXNaReplaceDialog* dialog = A().ReplaceDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  dialog->SetOptions(TXNESearchOptions{xnseoDown});
  struct Press {
    const char* name;
    const char* what;
    const char* with;
    bool all;
    const char* text;  // the innermost cell's text after it
    const char* box;
  } presses[] = {
      {"Replace finds", "Lid", "Lamp", false, "Lid", nullptr},
      {"Replace replaces", "Lid", "Lamp", false, "Lamp",
       "Search complete: Search string 'Lid' not found."},
      {"Replace All", "amp", "ight", true, "Light", "Search complete: 1 string replaced."},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    if (p.all) {
      outside();
      Data().SetCaretToItem(0, 0);
    }
    boxes_.clear();
    dialog->SetFindText(p.what);
    dialog->SetReplaceText(p.with);
    (p.all ? dialog->ReplaceAllButton() : dialog->ReplaceButton())->click();
    QApplication::processEvents();
    EXPECT_EQ(innermost(), p.text);
    EXPECT_EQ(Said(), p.box ? std::string(p.box) + "\n" : "");
  }
  EXPECT_EQ(Data().GetItemText(0), "Our prices") << "nothing replaced outside the cell";
  dialog->hide();
  boxes_.clear();
  outside();

  // Saved and opened again, the text stands two deep.
  Save();
  Reopen(text);
  FindTable();
  ASSERT_NE(table_, nullptr);
  EXPECT_EQ(innermost(), "Light");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
}  // namespace lumen

#endif  // LUMEN_HAVE_QTEST
