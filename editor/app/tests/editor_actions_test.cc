// The rich-text editor's commands as lumdesk builds them, on a real editor
// control offscreen: what each command shows in each caret context and what
// running it does.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/xn_color_controls.h"
#include "editor/ui/xn_panel.h"
#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_popup_menu.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/ui/xn_small_dialogs.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/testing/table_fixture.h"
#include "richtext/tools/testing/table_nest.h"
#include "richtext/view/testing/view_page.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

using layout_testing::AddText;
using testing::WithModal;

// Item numbers of the page every test starts from.
enum Page { kPlain = 0, kProtected = 1, kPicture = 2, kTable = 3, kAfter = 4 };

// Fixture that gives a test its own application object, style sheet, editor and filled page. The
// editor is named as the commands' default control, so a command finds its target without the
// window focus. Beeps are counted, and message boxes are recorded and answered at once, so a test
// can run a command that asks a question and afterwards look at what was said.
struct EditorActions : ::testing::Test {
  // The comma operator runs OffscreenApp() before TLumdesk is constructed, because Qt widgets must
  // not be created before the QApplication exists. The editor starts as null and is built in the
  // body, since it takes the sheet, which has to be filled first.
  EditorActions() : app((testing::OffscreenApp(), std::make_unique<TLumdesk>())), ed(nullptr) {
    // The view's sheet and a Unicode style, the sheet's default one.
    view_testing::SetUpSheet(sheet);
    // The new style goes to the end of the collection, so its index is Count() - 1: with n styles
    // there before, it is style n. The reference is used up before anything else is added to the
    // collection.
    TXnFontInfo& uni = sheet.TextStyles.Add();
    uni.FontName = "Arial";
    uni.Size = 11;
    uni.Unicode = true;
    sheet.DefUnicodeStyle = sheet.TextStyles.Count() - 1;
    // The editor keeps a pointer to the sheet, so the sheet has to outlive it. The fixed size
    // settles the width in which lines wrap, and with it the layout that the tests look at.
    ed = std::make_unique<TXnVellumEdit>(&sheet);
    ed->resize(520, 360);
    // Replaces the sound by a counter. A refused command is then visible to a test as a higher
    // `beeps`.
    ed->BeepSound = [this] { ++beeps; };
    sheet.XnCanvas = ed->EditData().GetCanvas();
    RegisterXNTableItem();
    FillPage();
    ed->show();
    QApplication::processEvents();
    // GetControl() falls back on the focused widget when there is no default, and offscreen focus
    // is harder to control. Tests that are about the fallback set this to nullptr themselves.
    A().XNA.DefaultControl = ed.get();
    // Called for a message box as it is shown. It reads `answer` at that moment, not when the hook
    // is set, so a test can change the answer between two commands.
    app->Prompt().OnShow = [this](QMessageBox& box) {
      messages.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      // If the box has no button of the kind in `answer`, it is rejected instead. Either way it
      // closes, since a modal box left open would block the test.
      QAbstractButton* b = box.button(answer);
      b ? b->click() : box.reject();
    };
  }
  // The editor goes first because it uses the sheet and is known to the application's commands.
  // Resetting both here, and not leaving it to member destruction, also means that `beeps` and
  // `messages` are still alive if a hook fires while the two are being destroyed; declared later,
  // they would otherwise be gone already.
  ~EditorActions() override {
    ed.reset();
    app.reset();
  }

  // The page every test starts from, anew.
  void FillPage() {
    // The order of the additions below is what gives the items the numbers in Page: two texts, the
    // picture, the table, the last text. An item added in between would shift kPicture, kTable and
    // kAfter for the tests that use them.
    ed->Clear();
    TXNEditXNData& d = ed->EditData();
    AddText(d, "Alpha beta alpha gamma", 0, 0);
    AddText(d, "Protected words", 0, 0)->FItemProtected = true;
    // The picture is given no image; the tests need only its item kind. The paragraph start set on
    // it keeps it from continuing the line of the protected text before it.
    auto picture = std::make_unique<TXnDBImageInfo>(&d);
    picture->FItemParaState = xnipsStart;
    d.AddItem("", std::move(picture));
    d.AddItem("", TXNTableItemInfo::CreateEx(2, 2, &d));
    AddText(d, "After the table", 0, 0);
    // Items added straight to the document are not laid out yet. The caret, the selection and the
    // drawn lines depend on this layout, so code that changes items directly has to call Format()
    // again.
    ed->Format();
  }

  TXnEditorActions& A() { return app->EditorActions(); }
  TXNEditXNData& Data() { return ed->EditData(); }
  // Null when the item is not a table. The tests use that both to reach the table and to see
  // whether it is still there, since after a deletion another item stands at kTable.
  TXNTableItemInfo* Table(int item = kTable) { return dynamic_cast<TXNTableItemInfo*>(Data().GetItem(item)); }
  // Clears both kinds of selection before placing the caret. The table holds its selected cells
  // itself, apart from the document's selection, so cells left selected would go on counting for
  // the table commands. The table may have been deleted by then, hence the test for null.
  void CaretTo(int item, int offs) {
    if (TXNTableItemInfo* t = Table()) t->Deselect();
    Data().Deselect(true);
    Data().SetCaretToItem(item, offs);
  }
  // The caret on the table with cells (row, col) to (row2, col2) selected.
  void SelectCells(int row, int col, int row2, int col2) {
    // Select() takes how far the selection reaches beyond its first cell, not a number of cells.
    // (0, 0, 1, 1) becomes an extent of 1 and 1, the whole 2x2 table, and (0, 0, 0, 0) an extent
    // of 0 and 0, the single first cell.
    CaretTo(kTable, 0);
    Table()->Select(row, col, row2 - row, col2 - col);
  }
  // Opens the cell editor over (row, col) of the table, the caret in it.
  TCustomXnVellumEdit* EditCell(int row, int col) {
    // The caret is put on the table first so that no earlier selection remains. The result is null
    // if no cell editor opened, which callers assert on. The pointer belongs to the editor and
    // goes stale once a command closes the cell, so it must be fetched again after that.
    CaretTo(kTable, 0);
    Table()->EditCell(row, col);
    QApplication::processEvents();
    return ed->GetInplaceEditor();
  }
  // The text of cell (row, col) wherever it lives now (its editor's
  // document while it is edited).
  std::string CellText(int row, int col) {
    // GetCells() gives null for a position covered by a merged neighbour: after cells (0,0) and
    // (1,0) are merged, (1,0) has no data of its own. The word in parentheses keeps that apart
    // from an empty cell, which reads as "".
    TXNTableCellData* cell = Table()->GetCells(row, col);
    return cell ? cell->GetXNData()->GetItemText(0) : "(covered)";
  }
  // Rows by columns, so that a fresh page reads "2x2", and one comparison covers a changed size as
  // well as a deleted table.
  std::string Shape() {
    TXNTableItemInfo* t = Table();
    return t ? std::to_string(t->Rows().Count()) + "x" + std::to_string(t->Rows().GetColCount()) : "no table";
  }
  bool Enabled(std::string_view name) {
    // The state is computed by UpdateAll(), so without it the answer would be the one for an
    // earlier caret. Calling this is therefore itself an update: for Cut, which keeps its state on
    // protected text, the order in which a test asks matters.
    A().UpdateAll();
    return A().AM().Get(name).Usable();
  }
  bool Checked(std::string_view name) {
    // As in Enabled(), the check mark is brought up to date first; it would otherwise describe the
    // caret or selection of the last update.
    A().UpdateAll();
    return A().AM().Get(name).Checked();
  }
  std::string Text(int item) { return Data().GetItemText(item); }

  TXNRStyle sheet;
  std::unique_ptr<TLumdesk> app;
  std::unique_ptr<TXnVellumEdit> ed;
  int beeps = 0;
  std::vector<std::string> messages;
  QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// --- Enabled state per caret context -----------------------------------------------------------

// Whether `got` matches `expected`, where "?" takes either state.
bool Matches(const std::string& got, const std::string& expected) {
  // Different lengths fail outright, so a command added to a list of names without a sign in the
  // expected string is noticed. Only a "?" in `expected` is a wildcard, not one in `got`.
  if (got.size() != expected.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (expected[i] != '?' && expected[i] != got[i]) return false;
  return true;
}

// A sign in an expected string stands for the command at the same place in `names`. For the plain
// selection, "+++++-+++--+" says that all are usable except the sixth, Properties, and the tenth
// and eleventh, Delete Table and Merge Cells.
TEST_F(EditorActions, EachCommandIsEnabledWhereItCanActAndNowhereElse) {
  // Cut, Copy, Paste, Insert Symbol, Bullets, Properties, HyperLink,
  // Insert Table, Fill Color, Delete Table, Merge Cells, Find.
  const std::vector<std::string_view> names = {
      "XnActionCut1",         "XnActionCopy1",           "XnActionPaste1",           "XnActionInsertSymbol1",
      "XNActionParaBullets1", "XnActionItemProperties1", "XnActionInsertHyperLink1", "XnActionInsertTable1",
      "XNActionFillColor1",   "XNActionTableDeleteTable1", "XNActionTableMergeCells1", "XnActionFind1"};
  // Empty hooks are enough here. The hyperlink command is disabled as long as no hook answers it,
  // whatever the caret stands on, and the cases would then not measure the context.
  A().OnItemPropertyForm = [](TCustomXNItemInfo*, TCustomXnVellumEdit*) {};
  A().OnHyperlinkForm = [](const TXnHtmlLink*, TCustomXnVellumEdit*) {};
  // Paste can only show as enabled if there is something to paste, so the clipboard is filled
  // before the cases run.
  QApplication::clipboard()->setText("clip");
  struct Case {
    const char* context;
    std::function<void()> place;
    const char* expected;
  } cases[] = {
      {"plain caret", [this] { CaretTo(kPlain, 3); }, "--+++-+++--+"},
      {"plain selection", [this] { ed->SetSelectionBounds(kPlain, 1, kPlain, 6); }, "+++++-+++--+"},
      // Cut keeps whatever it showed before.
      {"protected", [this] { CaretTo(kProtected, 3); }, "?----------+"},
      {"picture", [this] { CaretTo(kPicture, 0); }, "--+++++++--+"},
      {"table cells", [this] { SelectCells(0, 0, 0, 1); }, "??+-+---++++"},
      // The text of a cell: text commands act inside it, the table commands
      // on its table.
      {"cell editor", [this] { ASSERT_NE(EditCell(0, 1), nullptr); }, "--+++-++++-+"},
      {"read-only", [this] {
         // Nothing switches read-only off again, so this has to remain the last case. The checks
         // after the loop depend on the editor still being read-only.
         ed->SetReadOnly(true);
         CaretTo(kPlain, 3);
       },
       "--?++-+++--+"},
  };
  // The cases share one page and run in order, and Cut may keep its state from one to the next.
  // That is why the protected caret, which follows a selection, leaves Cut open with "?".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    Data().Deselect(true);
    c.place();
    std::string got;
    for (std::string_view n : names) got += Enabled(n) ? '+' : '-';
    EXPECT_TRUE(Matches(got, c.expected)) << got << " against " << c.expected;
  }
  // Read-only: the commands that show cannot change the text.
  const std::string before = Text(kPlain);
  // The count is taken after the cases, so that only the beeps of the two commands below are
  // measured. Select All comes first to give Cut something to remove: the refusal is then due to
  // read-only and not to an empty selection.
  const int beeped = beeps;
  A().Execute("XnActionSelectAll1");
  A().Execute("XnActionCut1");
  EXPECT_EQ(Text(kPlain), before);
  EXPECT_GT(beeps, beeped);
}

// The protected caret is looked at twice, once after a selection had switched Cut on and once
// after a plain caret had switched it off. The same place gives both answers, which shows that the
// state comes from the update before. Paste has no such memory and is off at once.
TEST_F(EditorActions, CutKeepsItsStateOnProtectedTextAndPasteOpensInsideAnEditArea) {
  QApplication::clipboard()->setText("clip");
  ed->SetSelectionBounds(kPlain, 1, kPlain, 6);
  EXPECT_TRUE(Enabled("XnActionCut1"));
  CaretTo(kProtected, 2);
  EXPECT_TRUE(Enabled("XnActionCut1")) << "left as it was";
  EXPECT_FALSE(Enabled("XnActionPaste1"));
  CaretTo(kPlain, 2);
  EXPECT_FALSE(Enabled("XnActionCut1"));
  CaretTo(kProtected, 2);
  EXPECT_FALSE(Enabled("XnActionCut1")) << "still as it was";

  // A template's edit area: its border markers are protected, and yet the
  // caret inside the area may paste.
  TXNEditXNData& d = Data();
  // Builds only the left border marker of an area and appends it in a paragraph of its own. The
  // marker is what is protected; whatever stands after it counts as inside the area.
  auto area = TXnEditAreaInfo::CreateEx(&d, "main");
  area->FItemProtected = true;
  area->FEditAreaMode = xneamLeftBord;
  area->FItemParaState = xnipsStart;
  d.AddItem("", std::move(area));
  ed->Format();
  // The new item is the last one, item 5 on the standard page. Offset 0 is the place before the
  // marker, outside the area, and offset 1 the place behind it, inside. The two checks of Paste
  // below differ in nothing but this offset.
  const int at = d.GetItemCount() - 1;
  CaretTo(at, 1);
  ASSERT_TRUE(ed->IsCurrentEditArea());
  EXPECT_TRUE(Enabled("XnActionPaste1"));
  CaretTo(at, 0);
  EXPECT_FALSE(Enabled("XnActionPaste1"));
}

TEST_F(EditorActions, WithoutAnEditorEveryEditorCommandIsDisabled) {
  // Removing the default is not enough, since the commands then look at the focused widget. A
  // plain line edit takes the focus, so that neither way leads to an editor.
  A().XNA.DefaultControl = nullptr;
  QLineEdit other;
  other.show();
  other.setFocus();
  QApplication::processEvents();
  A().UpdateAll();
  for (int i = 0; i < A().AM().Count(); ++i) {
    TXnAction& a = A().AM()[i];
    // Always on: Find Next opens Find, the grid belongs to every editor.
    if (a.Name() == "XNActionFindNext1" || a.Name() == "XNActionTableGrid1") continue;
    EXPECT_FALSE(a.Usable()) << a.Name();
  }
  // Destroying the default editor forgets it.
  A().XNA.DefaultControl = ed.get();
  // The default control is set back just before this, so that there is something to forget. The
  // fixture's destructor resets the same pointer again, which does nothing on an empty unique_ptr.
  ed.reset();
  EXPECT_EQ(A().GetControl(), nullptr);
}

TEST_F(EditorActions, UndoRedoAndSelectAllActOnTheEditor) {
  // Building the page leaves no undo step. The single step that Undo takes back below is therefore
  // the typed "X" and nothing of the setup.
  EXPECT_FALSE(Enabled("XnActionUndo1"));
  CaretTo(kPlain, 0);
  ed->InsertText("X", false);
  EXPECT_EQ(Text(kPlain), "XAlpha beta alpha gamma");
  ASSERT_TRUE(A().Execute("XnActionUndo1"));
  EXPECT_EQ(Text(kPlain), "Alpha beta alpha gamma");
  ASSERT_TRUE(A().Execute("XnActionRedo1"));
  EXPECT_EQ(Text(kPlain), "XAlpha beta alpha gamma");
  ASSERT_TRUE(A().Execute("XnActionSelectAll1"));
  EXPECT_TRUE(ed->SelectionExists());
  EXPECT_TRUE(Enabled("XnActionCopy1"));
}

// --- Lists ----------------------------------------------------------------------------------

TEST_F(EditorActions, NumberingContinuesTheNumberedListRightAbove) {
  // Two list styles with the numbering levels; the list above uses the
  // later one, so only continuing it picks that one.
  for (int i = 0; i < 2; ++i) sheet.ListStyles.Add().Levels = XnDefaultNumberingLevels();
  // Index of the second style added. Both have the same levels, so a search for a style with
  // numbering levels could just as well stop at the earlier one; only continuing the list above
  // leads to this index.
  const int above = sheet.ListStyles.Count() - 1;
  CaretTo(kPlain, 2);
  ed->ApplyListStyle(above, -1, 0, false, true);
  EXPECT_TRUE(Checked("XNActionParaNumbering1"));
  EXPECT_FALSE(Checked("XNActionParaBullets1"));
  // Taken after the first list is made, so that a style created by the command for the second
  // paragraph would show as a difference.
  const int lists = sheet.ListStyles.Count();
  // The paragraph below the list (the marker made the plain text item 1).
  const int below = 2;
  // A list marker is an item of its own, so the numbers move: the marker is 0, the plain text 1
  // and the protected text 2. Its protection is then lifted, because the list commands are
  // disabled on protected text.
  ASSERT_EQ(Text(below), "Protected words");
  Data().GetItem(below)->FItemProtected = false;
  CaretTo(below, 2);
  EXPECT_FALSE(Checked("XNActionParaNumbering1"));
  ASSERT_TRUE(A().Execute("XNActionParaNumbering1"));
  EXPECT_TRUE(Checked("XNActionParaNumbering1"));
  EXPECT_EQ(sheet.ListStyles.Count(), lists) << "no new list style";
  // GetListMarkerInfo() fills these and returns the number of the paragraph's marker item,
  // negative when the paragraph is in no list. Both paragraphs have to report style `above`;
  // `level`, `start` and `use` are only there to be filled.
  int list0 = -1, list1 = -1, level = 0, start = 0;
  bool use = false;
  ASSERT_GE(Data().GetListMarkerInfo(0, list0, level, start, use), 0);
  ASSERT_GE(Data().GetListMarkerInfo(below, list1, level, start, use), 0);
  EXPECT_EQ(list0, above);
  EXPECT_EQ(list1, above);
  // Bullets take the list style of the bullet levels; a second press
  // removes the list again.
  const int last = Data().GetItemCount() - 1;
  // The last item is looked up by the count, since the markers inserted above have shifted it away
  // from kAfter. The bullet command inserts one more marker before this text, which is why the
  // later calls ask for the count again and do not reuse `last`.
  CaretTo(last, 1);
  ASSERT_TRUE(A().Execute("XNActionParaBullets1"));
  EXPECT_TRUE(Checked("XNActionParaBullets1"));
  EXPECT_FALSE(Checked("XNActionParaNumbering1"));
  int bullets = -1;
  const int marker = Data().GetListMarkerInfo(Data().GetItemCount() - 1, bullets, level, start, use);
  ASSERT_GE(marker, 0);
  // Compares the levels and not the index, as the test does not fix which place in the sheet the
  // bullet style gets.
  EXPECT_TRUE(sheet.ListStyles.GetItem(bullets).Levels.IsSimpleEqual(XnDefaultBulletLevels()));
  ASSERT_TRUE(A().Execute("XNActionParaBullets1"));
  EXPECT_FALSE(Checked("XNActionParaBullets1"));
  EXPECT_LT(Data().GetListMarkerInfo(Data().GetItemCount() - 1, bullets, level, start, use), 0);
}

TEST_F(EditorActions, DefaultListLevelsFollowTheirPattern) {
  const TXNListLevelCollection bullets = XnDefaultBulletLevels();
  const TXNListLevelCollection numbers = XnDefaultNumberingLevels();
  ASSERT_EQ(bullets.Count(), 9);
  ASSERT_EQ(numbers.Count(), 9);
  // Levels are counted from 0 and move right by 48 each, with the text 24 to the right of its
  // marker. Level 4 has its marker at 192 and its text at 216.
  EXPECT_EQ(bullets.GetItem(4).LeftIndent, 24 + 48 * 4);
  EXPECT_EQ(bullets.GetItem(4).MarkerIndent, 48 * 4);
  EXPECT_EQ(bullets.GetItem(4).FormatString, "o");
  EXPECT_EQ(bullets.GetItem(5).FontIfAny()->face, "Wingdings");
  EXPECT_EQ(bullets.GetItem(6).FormatString, "\xB7");
  // The number in the format names the level whose counter is printed, counted from 0 as the
  // levels are. Level 3 thus prints its own number followed by a full stop.
  EXPECT_EQ(numbers.GetItem(3).FormatString, "%3:s.");
  EXPECT_EQ(numbers.GetItem(3).ListType, xnlstDecimal);
  EXPECT_EQ(numbers.GetItem(3).FontIfAny()->size, 10);
}

// --- Insert Symbol --------------------------------------------------------------------------

TEST_F(EditorActions, InsertSymbolStartsOn183AndThenWhereTheUserLeft) {
  CaretTo(kPlain, 0);
  // The second function works on the dialog while the command in the first is still waiting for it
  // to close. Its checks would not run at all if no dialog came up, so the result is asserted
  // afterwards.
  bool first = WithModal<TFInsertSymbol>([this] { A().Execute("XnActionInsertSymbol1"); },
                                         [](TFInsertSymbol& d) {
                                           int code = 0, charset = 0;
                                           std::string font;
                                           d.GetInfo(code, font, charset);
                                           EXPECT_EQ(code, 183);
                                           EXPECT_EQ(charset, 1);
                                           EXPECT_EQ(d.RowCount(), 2340);
                                           EXPECT_TRUE(d.InfoBox()->toPlainText().startsWith(
                                               "Character code: Unicode 183\nMnemo: &middot;"))
                                               << d.InfoBox()->toPlainText().toStdString();
                                           testing::Screenshot(d, "editor_insert_symbol.png");
                                           // Clicking Insert both puts the character in the text
                                           // and leaves the code behind as the starting point of
                                           // the next run.
                                           d.SelectCode(0x416);  // a Cyrillic letter
                                           d.InsertButton()->click();
                                         });
  ASSERT_TRUE(first);
  // Inserted as a Unicode item before the text.
  EXPECT_TRUE(Data().GetItemOptions(0).Contains(xnioUnicode));
  bool second = WithModal<TFInsertSymbol>([this] { A().Execute("XnActionInsertSymbol1"); },
                                          [](TFInsertSymbol& d) {
                                            int code = 0, charset = 0;
                                            std::string font;
                                            // The dialog opens on 0x416 and no longer on 183. It
                                            // is rejected this time, and the check of CharCode
                                            // below shows that leaving without a choice keeps the
                                            // remembered code.
                                            d.GetInfo(code, font, charset);
                                            EXPECT_EQ(code, 0x416);
                                            d.reject();
                                          });
  ASSERT_TRUE(second);
  EXPECT_EQ(A().Symbol.CharCode, 0x416);
}

// What the symbol chooser's magnifier and the fill colour's grid draw
// themselves is read by a screen reader too: the character shown large and
// the colour chosen.
TEST_F(EditorActions, TheDrawnSymbolAndColourAreReadByAScreenReader) {
  CaretTo(kPlain, 0);
  EXPECT_TRUE(WithModal<TFInsertSymbol>([this] { A().Execute("XnActionInsertSymbol1"); }, [](TFInsertSymbol& d) {
    d.SelectCode(0x416);
    QAccessibleInterface* zoom = QAccessible::queryAccessibleInterface(d.Zoom());
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->role(), QAccessible::StaticText);
    EXPECT_EQ(zoom->text(QAccessible::Name).toStdString(), "\u0416");
    d.reject();
  }));
  // The fill colour dialog needs a table context: from a caret in plain text the command only
  // beeps and opens nothing, so cells are selected first.
  SelectCells(0, 0, 0, 1);
  EXPECT_TRUE(WithModal<TFFillColorForm>([this] { A().Execute("XNActionFillColor1"); }, [](TFFillColorForm& f) {
    f.SetChosenColor(clRed);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.ColorGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(QAccessible::Value).toStdString(), "Red");
    f.reject();
  }));
}

TEST_F(EditorActions, TheSymbolGridRefusesCodesBeyondTheUnicodePlane) {
  TFInsertSymbol d;
  // 2340 * 28 + 31 is 65551, which is 16 more than 65535, the highest code the chooser accepts.
  // The button has to be off here, as there is no character to insert.
  d.SelectCode(2340 * 28 + 31);  // the last cell: past 0xFFFF
  EXPECT_FALSE(d.InsertButton()->isEnabled());
  EXPECT_EQ(d.InfoBox()->toPlainText(), "(no character)\n(no mnemo)");
  // An ordinary letter switches the button on again after the refused code. It has no mnemonic, so
  // the second line ends right after its label.
  d.SelectCode(65);
  EXPECT_TRUE(d.InsertButton()->isEnabled());
  EXPECT_EQ(d.InfoBox()->toPlainText(), "Character code: Unicode 65\nMnemo: ");
}

// --- Hyperlink and properties ---------------------------------------------------------------

TEST_F(EditorActions, HyperlinkAndPropertiesRaiseTheFramesHooks) {
  // Collects what the hooks receive, in order. The final comparison thus also shows what did not
  // happen: Properties on plain text returns false and adds no entry, which leaves two entries for
  // the three commands run.
  std::vector<std::string> raised;
  A().OnHyperlinkForm = [&](const TXnHtmlLink* link, TCustomXnVellumEdit* e) {
    raised.push_back(std::string("link ") + (link ? "set" : "none") + (e == ed.get() ? " here" : " elsewhere"));
  };
  A().OnItemPropertyForm = [&](TCustomXNItemInfo* item, TCustomXnVellumEdit*) {
    // The style number tells which item the hook was given; -1106 in the comparison below is that
    // of the picture. Text items carry an index into the text styles here instead, which is 0 or
    // more.
    raised.push_back("properties of " + std::to_string(item->FStyleNo));
  };
  CaretTo(kPlain, 2);
  EXPECT_TRUE(A().Execute("XnActionInsertHyperLink1"));
  EXPECT_FALSE(A().Execute("XnActionItemProperties1")) << "text has no properties";
  CaretTo(kPicture, 0);
  EXPECT_TRUE(A().Execute("XnActionItemProperties1"));
  EXPECT_EQ(raised, (std::vector<std::string>{"link none here", "properties of -1106"}));
  // No hyperlink over a selection that holds a table.
  ed->SetSelectionBounds(kPicture, 0, kAfter, 3);
  EXPECT_FALSE(Enabled("XnActionInsertHyperLink1"));
  ed->SetSelectionBounds(kPlain, 0, kPlain, 5);
  EXPECT_TRUE(Enabled("XnActionInsertHyperLink1"));
  // Without a frame to answer them the commands say why they wait.
  A().OnHyperlinkForm = nullptr;
  // The selection is still the one for which the command was enabled a moment ago, so only the
  // missing hook can have switched it off. Missing() then has to hold a reason.
  EXPECT_FALSE(Enabled("XnActionInsertHyperLink1"));
  EXPECT_FALSE(A().AM().Get("XnActionInsertHyperLink1").Missing().empty());
}

// --- Table commands -------------------------------------------------------------------------

TEST_F(EditorActions, TableCommandsShowWhatTheCaretContextAllows) {
  // Both property commands need a hook to count as usable. Empty ones do, since this test only
  // reads states and runs no command.
  A().OnTableProperties = [](TCustomXnVellumEdit*, int, TXNTableItemInfo*) {};
  A().OnCellProperties = [](TCustomXnVellumEdit*, int, TXNTableItemInfo*) {};
  // Every command of the table menus, in menu order.
  const std::vector<std::string_view> names = {
      "XNActionTableInsertRowsAbove1", "XNActionTableInsertRowsBelow1", "XNActionTableInsertColLeft1",
      "XNActionTableInsertColRight1",  "XNActionTableDeleteRows1",      "XNActionTableDeleteCols1",
      "XNActionTableDeleteTable1",     "XNActionTableMergeCells1",      "XNActionTableSplitCells1",
      "XNActionTableSelectTable1",     "XNActionTableSelectRows1",      "XNActionTableSelectCols1",
      "XNActionTableSelectCell1",      "XNActionTableCellVAlignTop1",   "XNActionTableCellVAlignMiddle1",
      "XNActionTableCellVAlignBottom1", "XNActionTableCellVAlignDefault1", "XNActionTableCellLeftBorder1",
      "XNActionTableCellRightBorder1", "XNActionTableCellTopBorder1",   "XNActionTableCellBottomBorder1",
      "XNActionTableCellAllBorders1",  "XNActionTableCellNoBorders1",   "XNActionTableProperties1",
      "XnActionCellProperties1",       "XnActionInsertTable1",          "XNActionFillColor1",
      "XNActionTableGrid1"};
  // Groups: insert and delete rows and columns; delete table, merge,
  // split; select; vertical alignment; borders and no borders; table and
  // cell properties; insert table, fill colour, grid. "?" takes either.
  struct Case {
    const char* context;
    std::function<void()> place;
    const char* enabled;
    const char* checked;
  } cases[] = {
      {"plain text", [this] { CaretTo(kPlain, 3); }, "------ --- ---- ---- ------ -- +++",
       "------ --- ---- ---- ------ -- --+"},
      {"caret on the table", [this] { CaretTo(kTable, 0); }, "------ +-- +--- ---- ------ ++ +++",
       "------ --- ---- ---- ------ -- --+"},
      {"two cells selected", [this] { SelectCells(0, 0, 0, 1); }, "++++++ +++ +++- ++++ ++++++ ++ -++",
       "------ --- ---- ---+ +++++- -- --+"},
      // One edited cell: nothing to merge, a cell to split and to select.
      {"cell editor", [this] { ASSERT_NE(EditCell(1, 0), nullptr); }, "++++++ +-+ ++++ ++++ ++++++ ++ +++",
       "------ --- ---- ---+ +++++- -- --+"},
      {"cell editor, middle and no left border",
       [this] {
         // Changes one cell so that its check marks differ from the default. In the expected
         // string "-+--" Middle is checked in place of Default, and in "-+++--" the Left side is
         // off and with it All Borders, which asks for the four sides together.
         Table()->GetCells(1, 1)->FVAlign = xncMiddle;
         Table()->GetCells(1, 1)->FVisibleBorders.Left = false;
         ASSERT_NE(EditCell(1, 1), nullptr);
       },
       "++++++ +-+ ++++ ++++ ++++++ ++ +++", "------ --- ---- -+-- -+++-- -- --+"},
      // Alignment and borders ask nothing of protection.
      {"cell editor in a protected table",
       [this] {
         // The protection is put on the table item, not on the cell. It stops what changes rows,
         // columns or the table, while selecting, aligning and the borders stay open.
         Table()->FItemProtected = true;
         ASSERT_NE(EditCell(0, 0), nullptr);
       },
       "------ --- +--+ ++++ ++++++ -- ?++", "------ --- ---- ---+ +++++- -- --+"},
      {"plain text again: nothing stays checked", [this] { CaretTo(kAfter, 3); }, "------ --- ---- ---- ------ -- +++",
       "------ --- ---- ---- ------ -- --+"},
  };
  // Drops the blanks that only group the signs for reading. The groups of 6, 3, 4, 4, 6, 2 and 3
  // signs then line up with the 28 names, one sign for each.
  auto squeeze = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    // Needed before each case, since some of them change a cell's alignment, its borders or the
    // table's protection, and those would carry over into the next expected string.
    FillPage();
    c.place();
    std::string enabled, checked;
    for (std::string_view n : names) {
      enabled += Enabled(n) ? '+' : '-';
      checked += Checked(n) ? '+' : '-';
    }
    EXPECT_TRUE(Matches(enabled, squeeze(c.enabled))) << enabled << " against " << c.enabled;
    EXPECT_EQ(checked, squeeze(c.checked));
  }
}

// Follows one cell editor through its life. The commands have to reach the outer editor from it in
// each stage: while it is open, named as default or focused, and after it has closed but is not
// yet freed. Text commands in the meantime still work on the cell's own text and selection.
TEST_F(EditorActions, ACellEditorResolvesToTheEditorHoldingItsTable) {
  TCustomXnVellumEdit* cell = EditCell(0, 0);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell, ed.get());
  EXPECT_EQ(A().GetControl(), ed.get());
  // Named as the default control.
  A().XNA.DefaultControl = cell;
  EXPECT_EQ(A().GetControl(), ed.get());
  // Or holding the focus.
  A().XNA.DefaultControl = nullptr;
  // Qt reports a focus widget only for the active window, so the window is activated before the
  // cell takes the focus. With no default control left, GetControl() has nothing but this focus to
  // go by.
  QApplication::setActiveWindow(ed.get());
  cell->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), cell);
  EXPECT_EQ(A().GetControl(), ed.get());
  // The editor's operations go on inside the cell.
  QApplication::clipboard()->setText("pasted");
  ASSERT_TRUE(A().Execute("XnActionPaste1"));
  EXPECT_EQ(CellText(0, 0), "pasted");
  EXPECT_EQ(Text(kPlain), "Alpha beta alpha gamma");
  // The caret stands in the cell with nothing selected there, so Copy is off until SelectAll() is
  // called on the cell editor itself.
  EXPECT_FALSE(Enabled("XnActionCopy1"));
  cell->SelectAll();
  EXPECT_TRUE(Enabled("XnActionCopy1")) << "the cell's selection counts";
  // A command that closes the cell editor leaves it standing for its
  // table's editor until it is freed.
  A().XNA.DefaultControl = cell;
  // A QPointer turns null by itself when the object is destroyed. The test can so tell "closed"
  // from "freed" without touching a dangling pointer.
  QPointer<TCustomXnVellumEdit> closed(cell);
  ASSERT_TRUE(A().Execute("XNActionTableSelectTable1"));
  EXPECT_EQ(ed->GetInplaceEditor(), nullptr);
  ASSERT_FALSE(closed.isNull());
  EXPECT_EQ(A().GetControl(), ed.get());
  EXPECT_TRUE(Table()->IsCellSelected(1, 1));
  EXPECT_EQ(CellText(0, 0), "pasted") << "the text went back into its cell";
  // Runs the pending deferred deletion at this very point. Up to here the closed editor still
  // exists and is still the default control, which is the state the checks above are about.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(A().GetControl(), ed.get()) << "no default, and the focus went back to the editor";
}

// Each case starts in an open cell editor with fresh text, so that a lost or misplaced cell shows
// up in the text. "typed" moves with its cell: a row inserted above (0,0) takes it to (1,0), and a
// column inserted left of (0,1) takes it to (0,2).
TEST_F(EditorActions, TableCommandsActFromAnOpenCellEditor) {
  std::vector<std::string> raised;
  A().OnTableProperties = [&](TCustomXnVellumEdit* e, int item, TXNTableItemInfo* t) {
    raised.push_back("table " + std::to_string(item) + (e == ed.get() && t == Table() ? " here" : " elsewhere"));
  };
  A().OnCellProperties = [&](TCustomXnVellumEdit* e, int item, TXNTableItemInfo* t) {
    raised.push_back("cell " + std::to_string(item) + (e == ed.get() && t == Table() ? " here" : " elsewhere"));
  };
  // Each case edits cell (row, col) of a fresh 2x2 table, types "typed"
  // there and runs the command (or `run`).
  struct Case {
    // Where `run` is set, the command opens a dialog that has to be answered while it is open, and
    // a bare Execute() would wait in it. The undo check is made for the cases that change the
    // table's shape, because the shape is what it compares; the others stay 2x2 throughout.
    const char* command;
    int row, col;
    std::function<void()> run;  // null: just execute the command
    const char* shape;          // rows x columns after
    std::function<void()> check;
    bool undoable;  // one Undo gives the 2x2 table back
  } cases[] = {
      {"XNActionTableInsertRowsAbove1", 0, 0, nullptr, "3x2", [this] { EXPECT_EQ(CellText(1, 0), "typed"); }, true},
      {"XNActionTableInsertRowsBelow1", 0, 1, nullptr, "3x2", [this] { EXPECT_EQ(CellText(0, 1), "typed"); }, true},
      {"XNActionTableInsertRowsBelow1", 1, 1,
       [this] {
         // From the last row the command asks how many rows to add. Two are entered, so the two
         // rows there become the four of the expected "4x2".
         EXPECT_TRUE(WithModal<TFIntegerForm>([this] { A().Execute("XNActionTableInsertRowsBelow1"); },
                                              [](TFIntegerForm& f) {
                                                // Its controls stand on the program's panel.
                                                EXPECT_NE(f.findChild<TXnPanel*>("Panel1"), nullptr);
                                                f.SetValue(2);
                                                f.accept();
                                              }));
       },
       "4x2", [this] { EXPECT_EQ(CellText(1, 1), "typed"); }, true},
      {"XNActionTableInsertColLeft1", 0, 1, nullptr, "2x3", [this] { EXPECT_EQ(CellText(0, 2), "typed"); }, true},
      {"XNActionTableInsertColRight1", 0, 0, nullptr, "2x3", [this] { EXPECT_EQ(CellText(0, 0), "typed"); }, true},
      {"XNActionTableDeleteRows1", 0, 0, nullptr, "1x2", [this] { EXPECT_EQ(CellText(0, 0), ""); }, true},
      {"XNActionTableDeleteCols1", 1, 1, nullptr, "2x1", [this] { EXPECT_EQ(CellText(1, 0), ""); }, true},
      {"XNActionTableDeleteTable1", 0, 0, nullptr, "no table", [this] { EXPECT_EQ(Text(kTable), ""); }, true},
      {"XNActionTableSplitCells1", 0, 0,
       [this] {
         EXPECT_TRUE(WithModal<TFSplitForm>([this] { A().Execute("XNActionTableSplitCells1"); },
                                            [](TFSplitForm& f) {
                                              EXPECT_FALSE(f.RBUnmerge()->isEnabled()) << "nothing merged";
                                              // Splitting (0,0) into three adds two columns to the
                                              // two there are, hence "2x4". The other row does not
                                              // become a part of the split; the check below looks
                                              // at the first three cells of row 0 only.
                                              f.UpDownColumns()->setValue(3);
                                              f.accept();
                                            }));
       },
       "2x4",
       [this] {
         int kept = 0;
         for (int c = 0; c < 3; ++c) kept += CellText(0, c) == "typed";
         EXPECT_EQ(kept, 1) << "the text stays in one of the three parts";
       },
       true},
      {"XNActionTableSelectTable1", 0, 0, nullptr, "2x2",
       [this] {
         for (int r = 0; r < 2; ++r)
           for (int c = 0; c < 2; ++c) EXPECT_TRUE(Table()->IsCellSelected(r, c)) << r << c;
       },
       false},
      {"XNActionTableSelectRows1", 1, 0, nullptr, "2x2",
       [this] {
         EXPECT_TRUE(Table()->IsCellSelected(1, 1));
         EXPECT_FALSE(Table()->IsCellSelected(0, 0));
       },
       false},
      {"XNActionTableSelectCols1", 0, 1, nullptr, "2x2",
       [this] {
         EXPECT_TRUE(Table()->IsCellSelected(1, 1));
         EXPECT_FALSE(Table()->IsCellSelected(1, 0));
       },
       false},
      {"XNActionTableSelectCell1", 1, 1, nullptr, "2x2",
       [this] {
         EXPECT_TRUE(Table()->IsCellSelected(1, 1));
         EXPECT_FALSE(Table()->IsCellSelected(0, 1));
       },
       false},
      {"XNActionTableCellVAlignMiddle1", 1, 0, nullptr, "2x2",
       [this] {
         EXPECT_EQ(Table()->GetCells(1, 0)->FVAlign, xncMiddle);
         EXPECT_EQ(Table()->GetCells(0, 0)->FVAlign, xncVDefault);
         EXPECT_TRUE(Checked("XNActionTableCellVAlignMiddle1"));
         EXPECT_FALSE(Checked("XNActionTableCellVAlignDefault1"));
       },
       false},
      {"XNActionTableCellLeftBorder1", 0, 0, nullptr, "2x2",
       [this] {
         // A border command acts as a switch: the side was visible, so it goes off. Each cell
         // keeps flags of its own, so the neighbour's Left, on the same edge as this cell's right
         // side, is not touched.
         EXPECT_FALSE(Table()->GetCells(0, 0)->FVisibleBorders.Left);
         EXPECT_TRUE(Table()->GetCells(0, 0)->FVisibleBorders.Top);
         EXPECT_TRUE(Table()->GetCells(0, 1)->FVisibleBorders.Left);
         EXPECT_FALSE(Checked("XNActionTableCellLeftBorder1"));
       },
       false},
      {"XNActionTableCellNoBorders1", 0, 1, nullptr, "2x2",
       [this] {
         // Same rule for No Borders: the cell's own Bottom is switched off, while the Top of the
         // cell below it, which lies along the same edge, remains set.
         EXPECT_FALSE(Table()->GetCells(0, 1)->FVisibleBorders.Bottom);
         EXPECT_TRUE(Table()->GetCells(1, 1)->FVisibleBorders.Top);
         EXPECT_FALSE(Checked("XNActionTableCellAllBorders1"));
       },
       false},
      {"XNActionTableProperties1", 0, 0, nullptr, "2x2",
       [&raised] { EXPECT_EQ(raised, std::vector<std::string>{"table 3 here"}); }, false},
      {"XnActionCellProperties1", 0, 0, nullptr, "2x2",
       [&raised] { EXPECT_EQ(raised, std::vector<std::string>{"cell 3 here"}); }, false},
      {"XNActionFillColor1", 1, 1,
       [this] {
         EXPECT_TRUE(WithModal<TFFillColorForm>([this] { A().Execute("XNActionFillColor1"); },
                                                [](TFFillColorForm& f) {
                                                  EXPECT_EQ(f.ApplyToCount(), 2);
                                                  // Code 1 stands for the table and 2 for the cell.
                                                  // With just a caret in the cell the dialog starts on
                                                  // the table, so the test has to choose the cell; the
                                                  // check of (0,1) below would otherwise find it
                                                  // coloured too.
                                                  EXPECT_EQ(f.ApplyToCode(), 1) << "no selection: the table";
                                                  f.ChooseApplyTo(2);
                                                  f.SetChosenColor(clRed);
                                                  f.accept();
                                                }));
       },
       "2x2",
       [this] {
         EXPECT_EQ(Table()->GetCells(1, 1)->FColor, clRed);
         EXPECT_EQ(Table()->GetCells(0, 1)->FColor, clNone);
       },
       false},
  };
  // Deleting the table asks a question first, and only Yes lets that case go through to "no
  // table".
  answer = QMessageBox::Yes;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from cell " + std::to_string(c.row) + "," + std::to_string(c.col));
    FillPage();
    raised.clear();
    TCustomXnVellumEdit* cell = EditCell(c.row, c.col);
    ASSERT_NE(cell, nullptr);
    // The text goes in through the cell editor and not straight into the cell's data, so that it
    // is recorded as an undo step separate from the command that follows.
    cell->InsertText("typed", false);
    ASSERT_EQ(CellText(c.row, c.col), "typed");
    ASSERT_TRUE(Enabled(c.command));
    if (c.run) {
      c.run();
    } else {
      ASSERT_TRUE(A().Execute(c.command));
    }
    EXPECT_EQ(Shape(), c.shape);
    c.check();
    if (TXNTableItemInfo* t = Table()) {
      // The table was laid out again for what changed.
      EXPECT_EQ(static_cast<int>(t->Fmt.RowStarts.size()), t->Rows().Count());
      EXPECT_EQ(static_cast<int>(t->Fmt.ColStarts.size()), t->Rows().GetColCount());
    }
    if (c.undoable) {
      // A deletion opens a cell editor again: the document's undo runs once
      // that editor has closed, after the current handler.
      ed->Undo();
      QApplication::processEvents();
      ASSERT_EQ(Shape(), "2x2") << "one undo";
      EXPECT_EQ(CellText(c.row, c.col), "typed") << "the typing is a step of its own";
    }
  }
  // A single edited cell has nothing to merge.
  FillPage();
  ASSERT_NE(EditCell(0, 0), nullptr);
  EXPECT_FALSE(A().Execute("XNActionTableMergeCells1"));
  // Deleting the last row from its cell removes the table.
  FillPage();
  EditCell(0, 0);
  // Two rows are there, so two deletions are needed. After the first the table has one row left,
  // and the cell is opened again at (0,0) to delete that one from inside it.
  ASSERT_TRUE(A().Execute("XNActionTableDeleteRows1"));
  ASSERT_NE(EditCell(0, 0), nullptr);
  ASSERT_TRUE(A().Execute("XNActionTableDeleteRows1"));
  EXPECT_EQ(Shape(), "no table");
  EXPECT_EQ(ed->GetInplaceEditor(), nullptr);
}

TEST_F(EditorActions, DeletingEveryRowOrEveryColumnRemovesTheTable) {
  // The undo at the end of each round restores the 2x2 table, so the second command starts from
  // the same table as the first without a new page.
  for (const char* command : {"XNActionTableDeleteRows1", "XNActionTableDeleteCols1"}) {
    SCOPED_TRACE(command);
    SelectCells(0, 0, 1, 1);
    ASSERT_TRUE(A().Execute(command));
    // An empty paragraph takes the table's place.
    EXPECT_EQ(Table(), nullptr);
    EXPECT_EQ(Text(kTable), "");
    ed->Undo();
    ASSERT_NE(Table(), nullptr) << "undo brings the table back";
  }
  // One row or column of two: the other stays, and the Undo command brings
  // the deleted one back.
  for (const char* command : {"XNActionTableDeleteRows1", "XNActionTableDeleteCols1"}) {
    SCOPED_TRACE(command);
    FillPage();
    SelectCells(0, 0, 0, 0);
    ASSERT_TRUE(A().Execute(command));
    ASSERT_NE(Table(), nullptr);
    // The product covers both commands: deleting one row leaves 1x2, deleting one column 2x1, and
    // either has two cells. A table that had lost nothing would give 4.
    EXPECT_EQ(Table()->Rows().Count() * Table()->Rows().GetColCount(), 2);
    A().UpdateAll();
    ASSERT_TRUE(A().Execute("XnActionUndo1"));
    QApplication::processEvents();
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Table()->Rows().Count(), 2);
    EXPECT_EQ(Table()->Rows().GetColCount(), 2);
  }
}

TEST_F(EditorActions, InsertBelowTheLastRowAsksHowManyAndCancelInsertsNothing) {
  // Row 1 is the last of two, which is what brings up the question. The counts then run 2 after
  // the cancel, 2 + 3 = 5 after the accept, and 6 after the single row added below row 0 without a
  // question.
  SelectCells(1, 0, 1, 0);
  EXPECT_TRUE(WithModal<TFIntegerForm>([this] { A().Execute("XNActionTableInsertRowsBelow1"); },
                                       [](TFIntegerForm& f) {
                                         EXPECT_EQ(f.windowTitle(), "Add Rows");
                                         EXPECT_EQ(f.GetValue(), 1);
                                         f.reject();
                                       }));
  EXPECT_EQ(Table()->Rows().Count(), 2);
  SelectCells(1, 0, 1, 0);
  EXPECT_TRUE(WithModal<TFIntegerForm>([this] { A().Execute("XNActionTableInsertRowsBelow1"); },
                                       [](TFIntegerForm& f) {
                                         f.SetValue(3);
                                         f.accept();
                                       }));
  EXPECT_EQ(Table()->Rows().Count(), 5);
  // Above the last row no question.
  SelectCells(0, 0, 0, 0);
  ASSERT_TRUE(A().Execute("XNActionTableInsertRowsBelow1"));
  EXPECT_EQ(Table()->Rows().Count(), 6);
}

TEST_F(EditorActions, MergeLeavesTheMergedCellSelectedAndOneUndoRevertsIt) {
  SelectCells(0, 0, 1, 0);
  EXPECT_TRUE(Enabled("XNActionTableMergeCells1"));
  ASSERT_TRUE(A().Execute("XNActionTableMergeCells1"));
  // The outputs start at values the call cannot leave by accident, since -1 is no row or column.
  // The selection has to begin at the merged cell, so that the next command works on it.
  int top = -1, left = -1, cols = 0, rows = 0;
  ASSERT_TRUE(Table()->GetNormalizedSelectionBounds(false, top, left, cols, rows));
  EXPECT_EQ(top, 0);
  EXPECT_EQ(left, 0);
  // The upper cell now spans both rows, and the place below it holds no cell of its own. The one
  // undo has to bring the lower cell back.
  EXPECT_EQ(Table()->GetCells(0, 0)->FRowSpan, 2);
  EXPECT_EQ(Table()->GetCells(1, 0), nullptr);
  ed->Undo();
  ASSERT_NE(Table()->GetCells(1, 0), nullptr);
}

TEST_F(EditorActions, SplitFollowsTheDialogsChoices) {
  // A merged pair: the split offers its original rows.
  SelectCells(0, 0, 1, 0);
  ASSERT_TRUE(A().Execute("XNActionTableMergeCells1"));
  EXPECT_TRUE(Enabled("XNActionTableSplitCells1"));
  EXPECT_TRUE(WithModal<TFSplitForm>([this] { A().Execute("XNActionTableSplitCells1"); },
                                     [](TFSplitForm& f) {
                                       // The merged cell spans two rows and one column, so only
                                       // the rows can be restored, and the option for the columns
                                       // is off. Merging before a split needs more than one cell
                                       // and is off as well.
                                       EXPECT_TRUE(f.CBUnmergeRows()->isEnabled());
                                       EXPECT_TRUE(f.CBUnmergeRows()->isChecked());
                                       EXPECT_FALSE(f.CBUnmergeCols()->isEnabled());
                                       EXPECT_TRUE(f.RBUnmerge()->isEnabled());
                                       EXPECT_FALSE(f.CBMerge()->isEnabled()) << "one cell";
                                       testing::Screenshot(f, "editor_split.png");
                                       f.RBUnmerge()->setChecked(true);
                                       f.accept();
                                     }));
  EXPECT_NE(Table()->GetCells(1, 0), nullptr) << "split to the original rows";
  EXPECT_EQ(Table()->GetCells(0, 0)->FRowSpan, 1);
  // Counts below 2 and no merge change no cell.
  SelectCells(0, 0, 0, 0);
  // Accepts the dialog as it opens on an unmerged cell. The table has to keep its two rows and two
  // columns.
  EXPECT_TRUE(WithModal<TFSplitForm>([this] { A().Execute("XNActionTableSplitCells1"); },
                                     [](TFSplitForm& f) { f.accept(); }));
  EXPECT_EQ(Table()->Rows().Count(), 2);
  EXPECT_EQ(Table()->Rows().GetColCount(), 2);
  // Three columns out of one cell.
  SelectCells(0, 1, 0, 1);
  EXPECT_TRUE(WithModal<TFSplitForm>([this] { A().Execute("XNActionTableSplitCells1"); },
                                     [](TFSplitForm& f) {
                                       // One cell of the two in the row becomes three, so the
                                       // table ends up with 1 + 3 = 4 columns.
                                       f.UpDownColumns()->setValue(3);
                                       f.accept();
                                     }));
  EXPECT_EQ(Table()->Rows().GetColCount(), 4);
  // Cancel changes nothing.
  SelectCells(0, 0, 0, 0);
  EXPECT_TRUE(WithModal<TFSplitForm>([this] { A().Execute("XNActionTableSplitCells1"); },
                                     [](TFSplitForm& f) {
                                       f.UpDownRows()->setValue(4);
                                       f.reject();
                                     }));
  EXPECT_EQ(Table()->Rows().Count(), 2);
}

TEST_F(EditorActions, BorderSwitchIsCheckedOnlyWhenEveryCellShowsTheSide) {
  SelectCells(0, 0, 1, 1);
  EXPECT_TRUE(Checked("XNActionTableCellLeftBorder1"));
  // One cell without the side is enough to uncheck both Left and All Borders, while Top is not
  // affected. Running Left from this mixed state switches the side on in all four cells; only the
  // second run, from the state where they agree, switches it off.
  Table()->GetCells(1, 1)->FVisibleBorders.Left = false;
  EXPECT_FALSE(Checked("XNActionTableCellLeftBorder1"));
  EXPECT_FALSE(Checked("XNActionTableCellAllBorders1"));
  EXPECT_TRUE(Checked("XNActionTableCellTopBorder1"));
  ASSERT_TRUE(A().Execute("XNActionTableCellLeftBorder1"));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_TRUE(Table()->GetCells(r, c)->FVisibleBorders.Left) << r << c;
  EXPECT_TRUE(Checked("XNActionTableCellLeftBorder1"));
  ASSERT_TRUE(A().Execute("XNActionTableCellLeftBorder1"));
  EXPECT_FALSE(Table()->GetCells(0, 0)->FVisibleBorders.Left);
  EXPECT_TRUE(Table()->GetCells(0, 0)->FVisibleBorders.Top) << "the other sides stay";
  ASSERT_TRUE(A().Execute("XNActionTableCellNoBorders1"));
  EXPECT_FALSE(Table()->GetCells(1, 1)->FVisibleBorders.Bottom);
  // The command changed several sides in each of four cells, yet a single Undo has to bring them
  // back. Otherwise the user would have to undo it cell by cell or side by side.
  ed->Undo();
  EXPECT_TRUE(Table()->GetCells(1, 1)->FVisibleBorders.Bottom) << "one undo for the whole command";
  // Vertical alignment: checked when all cells have it.
  ASSERT_TRUE(A().Execute("XNActionTableCellVAlignMiddle1"));
  EXPECT_TRUE(Checked("XNActionTableCellVAlignMiddle1"));
  EXPECT_FALSE(Checked("XNActionTableCellVAlignTop1"));
  // No selection: nothing to switch.
  Table()->Deselect();
  EXPECT_FALSE(Enabled("XNActionTableCellLeftBorder1"));
  EXPECT_FALSE(Checked("XNActionTableCellLeftBorder1"));
}

TEST_F(EditorActions, DeleteTableAsksFirst) {
  SelectCells(0, 0, 0, 0);
  answer = QMessageBox::No;
  // Execute() returns true although the answer is No. It tells that the command ran, not that the
  // table went, so the test looks at the table itself. The two messages at the end show that the
  // question came both times.
  ASSERT_TRUE(A().Execute("XNActionTableDeleteTable1"));
  EXPECT_NE(Table(), nullptr);
  answer = QMessageBox::Yes;
  ASSERT_TRUE(A().Execute("XNActionTableDeleteTable1"));
  EXPECT_EQ(Table(), nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{"Warning!: You really want to delete table?",
                                                "Warning!: You really want to delete table?"}));
}

TEST_F(EditorActions, FillColorBeepsOutsideATableAndColoursTheSelectedCells) {
  CaretTo(kPlain, 1);
  // Counts from here, so that only the beep of this command is measured. The command is usable in
  // plain text and returns true; the beep takes the place of the dialog.
  const int before = beeps;
  ASSERT_TRUE(A().Execute("XNActionFillColor1"));
  EXPECT_EQ(beeps, before + 1);
  SelectCells(0, 0, 0, 1);
  EXPECT_TRUE(WithModal<TFFillColorForm>([this] { A().Execute("XNActionFillColor1"); },
                                         [this](TFFillColorForm& f) {
                                           EXPECT_EQ(f.ApplyToCount(), 2);
                                           EXPECT_EQ(f.ApplyToCode(), 2) << "cell first";
                                           // OK without a colour is refused.
                                           f.accept();
                                           // The refusal shows a box, which the fixture answers
                                           // with OK at once, and the dialog has to stay open
                                           // behind it. Only then can the colour be chosen and the
                                           // same dialog accepted.
                                           EXPECT_TRUE(f.isVisible());
                                           EXPECT_EQ(messages, (std::vector<std::string>{"Color: Please select a color"}));
                                           f.SetChosenColor(clRed);
                                           testing::Screenshot(f, "editor_fill_color.png");
                                           f.accept();
                                         }));
  EXPECT_EQ(Table()->GetCells(0, 0)->FColor, clRed);
  EXPECT_EQ(Table()->GetCells(0, 1)->FColor, clRed);
  EXPECT_EQ(Table()->GetCells(1, 0)->FColor, clNone);
}

TEST_F(EditorActions, InsertTableKeepsItsChoicesAndSizesAutomaticCells) {
  CaretTo(kAfter, 5);
  EXPECT_TRUE(WithModal<TFInsertTable>([this] { A().Execute("XnActionInsertTable1"); },
                                       [](TFInsertTable& f) {
                                         EXPECT_EQ(f.GetRows(), 2);
                                         EXPECT_EQ(f.GetColumns(), 2);
                                         EXPECT_EQ(f.LETableWidth()->text(), "");
                                         testing::Screenshot(f, "editor_insert_table.png");
                                         f.SetColumns(4);
                                         f.accept();
                                       }));
  TXNTableItemInfo* made = nullptr;
  int item = kAfter;
  // Starts at kAfter to pass over the page's own table. The loop increases `item` once more after
  // the hit before it tests `made`, so the number is one too high at the end and is taken back
  // below.
  for (; item < Data().GetItemCount() && !made; ++item) made = Table(item);
  ASSERT_NE(made, nullptr);
  --item;
  EXPECT_EQ(made->Rows().GetColCount(), 4);
  // 0 stands for an automatic table width. The room is therefore shared out through the widths of
  // the cells, which is what the next checks measure.
  EXPECT_EQ(made->FBestWidth, 0);
  // The cells share the line's room, margins out, so the table stays inside
  // the right margin and the view needs no sideways scrolling.
  ASSERT_GT(Data().GetLeftMargin() + Data().GetRightMargin(), 0);
  const int w = made->GetCells(0, 0)->FBestWidth;
  EXPECT_EQ(w, XnAutoCellWidth(Data().TextWidth, 4, 2, 1, 2, 1));
  EXPECT_GT(w, 0);
  // The right end of a text line, worked out from the left margin and the text width; the next
  // check confirms that it also is the page's width less the right margin. The drawn table may
  // reach this far and no further.
  const int line_right = Data().GetLeftMargin() + Data().TextWidth;
  EXPECT_EQ(line_right, Data().GetWidth() - Data().GetRightMargin());
  const TXNDrawLineInfo& drawn = Data().DrawItems[Data().FindDrawItemByItem(item)];
  EXPECT_EQ(drawn.ItemNo, item);
  EXPECT_LE(drawn.Left + drawn.Width, line_right);
  EXPECT_LE(Data().XSize, Data().GetWidth());
  EXPECT_EQ(A().InsertTable.ColCount, 4);
}

TEST(EditorInsertTableWidth, AutomaticCellsNeverGetAWidthOfZeroOrLess) {
  // In the first case 500 less 2, 6 and 4 leaves 488, or 244 for each of the two columns. In the
  // second, 30 columns have far less room than their spacing takes, and in the third nothing is
  // left at all; both have to give 0 and not a negative width, since a negative width means
  // percent.
  struct Case {
    int text_width, cols, expected;
  } cases[] = {
      {510, 2, (500 - 2 - 6 - 4) / 2},  // room enough
      {40, 30, 0},                      // a narrow editor and many columns
      {10, 1, 0},                       // nothing left after the margin
  };
  for (const Case& c : cases) EXPECT_EQ(XnAutoCellWidth(c.text_width, c.cols, 2, 1, 2, 1), c.expected) << c.cols;
}

TEST(EditorSmallDialogs, TableWidthAndIntegerValuesReadBackAsTheUserMeans) {
  testing::OffscreenApp();
  TFInsertTable f;
  struct Case {
    const char* text;
    // The type picks the sign of the result: percent is stored as a negative number and pixels as
    // a positive one. "40" percent reads back as -40 and "300" pixels as 300. More than 100
    // percent is cut to -100, and an empty or unreadable text gives 0, which is automatic.
    int type;  // 0 percent, 1 pixels
    int expected;
  } cases[] = {{"150", 0, -100}, {"40", 0, -40}, {"", 0, 0}, {"abc", 1, 0}, {"300", 1, 300}};
  for (const Case& c : cases) {
    f.LETableWidth()->setText(c.text);
    f.CBWidthType()->setCurrentIndex(c.type);
    EXPECT_EQ(f.GetBestWidth(), c.expected) << c.text;
  }
  // The same limits hold in the other direction: -250 shows as 100 percent, 320 as pixels, and 0
  // as an empty field.
  f.SetBestWidth(-250);
  EXPECT_EQ(f.LETableWidth()->text(), "100");
  EXPECT_EQ(f.CBWidthType()->currentText(), "percent");
  f.SetBestWidth(320);
  EXPECT_EQ(f.CBWidthType()->currentText(), "pixels");
  f.SetBestWidth(0);
  EXPECT_EQ(f.LETableWidth()->text(), "");
}

// --- Find and replace -----------------------------------------------------------------------

struct FindReplace : EditorActions {
  TXNaReplaceDialog& OpenReplace(const std::string& what, const std::string& with, bool down = true,
                                 bool match_case = false) {
    // This helper returns a value, and gtest's ASSERT macros work only in functions returning
    // void, so EXPECT is used. The texts and options are set after the command has opened the
    // dialog. The options are built from nothing: with both flags left out the search runs upward
    // and ignores case.
    EXPECT_TRUE(A().Execute("XNActionReplace1"));
    TXNaReplaceDialog* d = A().ReplaceDialog();
    d->SetFindText(what);
    d->SetReplaceText(with);
    TXNESearchOptions o;
    if (down) o.Include(xnseoDown);
    if (match_case) o.Include(xnseoMatchCase);
    d->SetOptions(o);
    return *d;
  }
};

TEST_F(FindReplace, FindSelectsTheNextMatchAndSaysWhenThereIsNone) {
  CaretTo(kPlain, 0);
  ASSERT_TRUE(A().Execute("XNActionFindNext1")) << "before any search it opens Find";
  TXnaFindDialog* d = A().FindDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  // Its controls stand on the program's panel.
  const TXnPanel* panel = d->findChild<TXnPanel*>("Panel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isAncestorOf(d->FindButton()));
  d->SetFindText("alpha");
  d->FindButton()->click();
  // The search ignores case, so the first hit is the capitalised word at offset 0 and the second
  // the one at offset 11. The third search finds nothing further and does not start again from the
  // top; it shows the message.
  EXPECT_EQ(ed->GetSelText(), "Alpha");
  ASSERT_TRUE(A().Execute("XNActionFindNext1"));
  EXPECT_EQ(ed->GetSelText(), "alpha");
  testing::Screenshot(*d, "editor_find.png");
  ASSERT_TRUE(A().Execute("XNActionFindNext1"));
  EXPECT_EQ(messages, (std::vector<std::string>{"Search complete: Search string 'alpha' not found."}));
  // Opening Replace hides Find.
  ASSERT_TRUE(A().Execute("XNActionReplace1"));
  EXPECT_FALSE(d->isVisible());
}

TEST_F(FindReplace, ReplaceTakesOnlyAnExactSelectionThenMovesOn) {
  ed->SetSelectionBounds(kPlain, 0, kPlain, 5);  // "Alpha"
  TXNaReplaceDialog& d = OpenReplace("alpha", "omega");
  const TXnPanel* panel = d.findChild<TXnPanel*>("Panel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isAncestorOf(d.ReplaceButton())) << "its controls stand on the program's panel";
  testing::Screenshot(d, "editor_replace.png");
  // Finding ignores case, but Replace compares the selected text exactly. "Alpha" is therefore
  // left alone on the first press, which only moves on to "alpha" at offset 11; the second press
  // finds an exact match and replaces it.
  d.ReplaceButton()->click();
  EXPECT_EQ(Text(kPlain), "Alpha beta alpha gamma") << "differs in case: kept";
  EXPECT_EQ(ed->GetSelText(), "alpha") << "the next match is selected";
  d.ReplaceButton()->click();
  EXPECT_EQ(Text(kPlain), "Alpha beta omega gamma");
}

// In the case of "a" the plain text has seven matches, 2 + 1 + 2 + 2 over its four words, and
// "After the table" two more, which makes 9. The text put in holds the search text itself, so the
// search has to go on behind it; meeting its own result would not end.
TEST_F(FindReplace, ReplaceAllCountsWhatItReplaced) {
  struct Case {
    const char* name;
    const char* what;
    const char* with;
    bool down;
    const char* text;
    const char* message;
  } cases[] = {
      {"none found", "zeta", "eta", true, "Alpha beta alpha gamma", "0 strings replaced."},
      {"down", "alpha", "x", true, "x beta x gamma", "2 strings replaced."},
      // The text after the table has two more.
      {"replacement holds the text", "a", "aa", true, "aalphaa betaa aalphaa gaammaa",
       "9 strings replaced."},
      {"upward", "alpha", "alpha alpha", false, "alpha alpha beta alpha alpha gamma", "2 strings replaced."},
      {"one", "gamma", "g", true, "Alpha beta alpha g", "1 string replaced."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // Only this item is set back between the cases. The case of "a" also changes the text after
    // the table, but the later ones look for words that do not occur there, so their counts are
    // not affected.
    Data().SetItemText(kPlain, "Alpha beta alpha gamma");
    ed->Format();
    // Offset 22 is the end of the text, from where an upward search has the whole of it ahead. A
    // downward one starts at 0 for the same reason.
    CaretTo(kPlain, c.down ? 0 : 22);
    OpenReplace(c.what, c.with, c.down).ReplaceAllButton()->click();
    EXPECT_EQ(Text(kPlain), c.text);
    EXPECT_EQ(messages, (std::vector<std::string>{std::string("Search complete: ") + c.message}));
  }
}

// Many paragraphs, several matches each: the texts come out as replacing
// match by match would leave them, the lines as a full layout lays them out
// (a longer replacement wraps a line), and one Undo gives everything back.
TEST_F(FindReplace, ReplaceAllIsOneStepAndLaysOutAsAFullLayoutDoes) {
  struct Case {
    const char* name;
    const char* with;
    bool down;
    int start_item;  // caret before the first character of this paragraph
  } cases[] = {
      {"same length", "thread", true, 0},
      {"longer, lines wrap anew", "a much longer thread of words that wraps", true, 0},
      {"shorter", "x", true, 0},
      {"down from the middle", "thread", true, 20},
      {"upward from the end", "thread", false, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ed->Clear();
    TXNEditXNData& d = Data();
    std::vector<std::string> before;
    for (int i = 0; i < 40; ++i) {
      std::string p = "Paragraph " + std::to_string(i) + " of words";
      // Every third paragraph holds two matches that differ in case: 0, 3 and so on up to 39,
      // which is 14 paragraphs and 28 matches. Starting down from paragraph 20 leaves 21 to 39,
      // which is 7 paragraphs and 14 matches.
      if (i % 3 == 0) p += " with a needle, and a Needle";
      before.push_back(p + " to read.");
      AddText(d, before.back(), 0, 0);
    }
    ed->Format();
    // Emptied here so that the single step expected further down can only be the replacement's.
    d.UndoList.Clear();
    CaretTo(c.start_item, c.down ? 0 : static_cast<int>(before[c.start_item].size()));
    OpenReplace("needle", c.with, c.down).ReplaceAllButton()->click();

    int expected_count = 0;
    for (int i = 0; i < 40; ++i) {
      std::string want = before[i];
      // The starting paragraph counts in both directions, because the caret stands before its
      // first character when searching down and behind its last one when searching up.
      const bool reached = c.down ? i >= c.start_item : i <= c.start_item;
      for (size_t at = 0; reached && (at = want.find("eedle", at)) != std::string::npos;) {
        // Searching for "eedle" finds both spellings, and at - 1 is the first letter in front of
        // it, so six characters are replaced. The new text ends at at - 1 plus its length, where
        // the next search starts: with "x" that leaves `at` where it is, the character right
        // behind the "x".
        want.replace(at - 1, 6, c.with);
        at += std::string(c.with).size() - 1;
        ++expected_count;
      }
      EXPECT_EQ(d.GetItemText(i), want) << "paragraph " << i;
    }
    EXPECT_EQ(messages.back(), "Search complete: " + std::to_string(expected_count) + " strings replaced.");
    // Records the lines as the command left them, then formats the whole document and compares.
    // The command may lay out only what it changed, but the result must not differ from the full
    // layout, least of all where a longer text wraps anew.
    const std::string lines = layout_testing::Lines(d);
    d.Format(false);
    EXPECT_EQ(lines, layout_testing::Lines(d)) << "the lines laid out in place differ from a full layout";

    ASSERT_EQ(d.GetUndoList()->Count(), 1) << "one undo step";
    ed->Undo();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(d.GetItemText(i), before[i]) << "after undo, paragraph " << i;
    const std::string undone = layout_testing::Lines(d);
    d.Format(false);
    EXPECT_EQ(undone, layout_testing::Lines(d)) << "after undo";
  }
}

TEST_F(FindReplace, ARefusedReplacementIsNeitherCountedNorMetAgain) {
  // "Protected words" holds two matches that refuse the change.
  Data().SetItemText(kProtected, "word Protected word");
  ed->Format();
  CaretTo(kPlain, 0);
  // A refused match is still selected text that fits the search, so the run has to step past it.
  // If it were met again the run would not end, and coming back at all is part of what is tested
  // here.
  OpenReplace("word", "term").ReplaceAllButton()->click();
  EXPECT_EQ(Text(kProtected), "word Protected word");
  EXPECT_EQ(messages, (std::vector<std::string>{"Search complete: 0 strings replaced."}));
}

// Replace and Replace All where "beta" lies in a line before a table, in
// a cell of it or of a table nested one or two deep in it (the nest of
// table_nest.h, "alpha beta" in its innermost cell), and in a line after
// it: the dialog's commands reach the cell as they reach the lines.
struct ReplaceInCell : FindReplace, ::testing::WithParamInterface<int> {
  // gtest sets the parameter before it constructs the fixture, so Fill() can already read
  // GetParam() here. The base constructor has filled its own page by then, and Fill() replaces it.
  // The larger size gives the nested tables room.
  ReplaceInCell() {
    ed->resize(720, 520);
    Fill();
  }
  // The page anew, no cell open.
  void Fill() {
    // The open cell is closed and its pending events run before the document is cleared, because
    // its editor works on a table that Clear() takes away.
    ed->DestroyInplace();
    QApplication::processEvents();
    ed->Clear();
    AddText(Data(), "beta before", 0, 0);
    // Clear() has destroyed the tables the old nest pointed to, so `nest` is assigned anew with
    // the page. Pointers taken from it must not be kept across a call of Fill().
    nest = table_testing::BuildNest(Data(), GetParam());
    AddText(Data(), "beta after", 0, 0);
    ed->Format();
    QApplication::processEvents();
  }
  // Where the text stands now, the cell's from its editor while it is open:
  // the line before, the target cell, the line after.
  std::vector<std::string> Texts() {
    return {Text(0), table_testing::CellText(*nest.target->GetXNData()),
            Text(Data().GetItemCount() - 1)};
  }
  // The caret at the start of the page, or at its end.
  void PutCaret(bool at_end) {
    // Closes an open cell first, so that the selection is set in the outer document and the next
    // search starts there. Equal start and end make it a bare caret.
    ed->DestroyInplace();
    const int item = at_end ? Data().GetItemCount() - 1 : 0;
    const int offs = at_end ? Data().GetOffsAfterItem(item) : Data().GetOffsBeforeItem(item);
    ed->SetSelectionBounds(item, offs, item, offs);
  }
  table_testing::Nest nest;
};

INSTANTIATE_TEST_SUITE_P(Depths, ReplaceInCell, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return table_testing::kNestDepthNames[p.param];
                         });

// Each press of Replace replaces the match selected, the cell's included,
// and selects the next one, in the line, the cell or after the table.
TEST_P(ReplaceInCell, ReplaceGoesThroughTheCellMatchByMatch) {
  // The caret selects nothing, so the first press can only find. Three matches therefore take four
  // presses, and the last one, with nothing left to select, shows the message. Each step gives the
  // texts after the press and where the next match lies.
  PutCaret(false);
  TXNaReplaceDialog& d = OpenReplace("beta", "gamma");
  struct Step {
    const char* name;
    std::vector<std::string> texts;
    bool in_cell;          // the match selected next lies in the target cell
    const char* selected;  // what is selected next
  } steps[] = {
      {"the first press finds", {"beta before", "alpha beta", "beta after"}, false, "beta"},
      {"replaced before the table", {"gamma before", "alpha beta", "beta after"}, true, "beta"},
      {"replaced in the cell", {"gamma before", "alpha gamma", "beta after"}, false, "beta"},
      {"replaced after the table", {"gamma before", "alpha gamma", "gamma after"}, false, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    d.ReplaceButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Texts(), s.texts);
    // The innermost editor open, or `ed` itself when no cell is. After the match in the cell has
    // been replaced the next one lies behind the table, so this has to be `ed` again.
    TCustomXnVellumEdit* top = ed->GetTopLevelEditor();
    if (s.in_cell) {
      auto* cell = dynamic_cast<TXNTableInplaceEdit*>(top);
      ASSERT_NE(cell, nullptr) << "the find opened no cell";
      // tables.back() is the innermost table, the one holding the target. The cell editor has to
      // belong to it even when that table lies two levels deep.
      EXPECT_EQ(&cell->Table(), nest.tables.back());
    }
    EXPECT_EQ(top != ed.get(), s.in_cell);
    EXPECT_EQ(top->GetSelText(), s.selected);
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Search complete: Search string 'beta' not found."}));
  for (size_t k = 0; k < nest.tables.size(); ++k)
    EXPECT_EQ(table_testing::CellText(*nest.tables[k]->GetCells(0, 0)),
              k == 0 ? "cell 0,0" : "in " + std::to_string(k) + " 0,0")
        << "nothing landed elsewhere, level " << k;
}

// Replace All from either end, and after a find left the cell's match
// selected, replaces what lies ahead, in the cell too, counts it, and is
// undone as one step.
TEST_P(ReplaceInCell, ReplaceAllReachesTheCell) {
  struct Case {
    const char* name;
    bool down;
    bool found_in_cell;  // a find selected the cell's "beta" first
    std::vector<std::string> texts;
    const char* message;
  } cases[] = {
      {"down from the top", true, false, {"gamma before", "alpha gamma", "gamma after"}, "3 strings replaced."},
      {"up from the end", false, false, {"gamma before", "alpha gamma", "gamma after"}, "3 strings replaced."},
      {"down from the cell's match", true, true, {"beta before", "alpha gamma", "gamma after"}, "2 strings replaced."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill();
    PutCaret(!c.down);
    if (c.found_in_cell) {
      // The first find selects "beta" in the line before the table and the second the one in the
      // cell. Replace All then starts from inside the cell, so the line before stays as it is and
      // the count is 2 instead of 3.
      ASSERT_TRUE(ed->SearchText("beta", TXNESearchOptions{xnseoDown}));
      ASSERT_TRUE(ed->SearchText("beta", TXNESearchOptions{xnseoDown}));
      ASSERT_EQ(ed->GetTopLevelEditor()->GetSelText(), "beta");
      ASSERT_NE(ed->GetTopLevelEditor(), ed.get());
    }
    messages.clear();
    OpenReplace("beta", "gamma", c.down).ReplaceAllButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(messages, (std::vector<std::string>{std::string("Search complete: ") + c.message}));
    // One step of the history, the cell's replacement included.
    ASSERT_TRUE(A().Execute("XnActionUndo1"));
    // Undoing may first have to close cell editors, with the rest of the undo following through
    // posted events. Several rounds let nested levels finish before the texts are read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"beta before", "alpha beta", "beta after"}));
    // After one undo nothing may be left to take back. If the cell's replacement had been recorded
    // apart from the lines', a second step would still be waiting here.
    EXPECT_FALSE(Enabled("XnActionUndo1")) << "more than one step to undo";
  }
}

// Upward searches meet what downward ones meet, in the reverse order, when
// "beta" also stands on the line right before each table: the line before
// the outer table, and at depth 1 and 2 the host cell's own line above the
// table nested in it. After looking inside a table, the search goes on with
// the whole line before it.
TEST_P(ReplaceInCell, UpwardMeetsTheLinesJustBeforeTheTables) {
  // The page of the fixture, "beta" on each line right before a table.
  auto fill = [&] {
    Fill();
    // Item 1 is the line that the nest puts right before its outer table. The host cells below get
    // their text only where another table follows in `nest.tables`, so at depth 0 there are none.
    Data().SetItemText(1, "beta table:");  // "A table:"
    for (size_t k = 0; k + 1 < nest.tables.size(); ++k)
      nest.tables[k]->GetCells(1, 1)->SetItemText(0, "beta host");
    ed->Format();
    QApplication::processEvents();
  };
  // The first line, the line before the outer table, the target cell and the last line make four;
  // each level of nesting adds one host line. At depth 2 that is 6.
  const int expected = 4 + GetParam();
  // Where the editor stands after a find: the line holding the selection,
  // in the innermost editor open.
  auto found_line = [&] {
    TCustomXnVellumEdit* top = ed->GetTopLevelEditor();
    return top->EditData().GetItemText(top->GetCurItemNo());
  };
  struct Case {
    const char* name;
    bool replace_all;
  } cases[] = {{"Find Next", false}, {"Replace All", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Indexed by the loop's `down`, where false is 0 and true is 1. Both lists have to be complete
    // before they can be compared, which is done after the inner loop.
    std::vector<std::string> met[2];  // [0] upward, [1] downward
    for (const bool down : {false, true}) {
      SCOPED_TRACE(down ? "down" : "up");
      fill();
      PutCaret(!down);
      messages.clear();
      if (c.replace_all) {
        OpenReplace("beta", "gamma", down).ReplaceAllButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(messages, (std::vector<std::string>{"Search complete: " + std::to_string(expected) +
                                                      " strings replaced."}));
        std::vector<std::string> lines = {Text(0), Text(1), Text(Data().GetItemCount() - 1)};
        for (size_t k = 0; k + 1 < nest.tables.size(); ++k)
          lines.push_back(nest.tables[k]->GetCells(1, 1)->GetXNData()->GetItemText(0));
        lines.push_back(table_testing::CellText(*nest.target->GetXNData()));
        // The count alone would not tell which matches were replaced, so each line that held one
        // is checked as well, in the page, the host cells and the target.
        for (const std::string& line : lines)
          EXPECT_EQ(line.find("beta"), std::string::npos) << line << ": left";
        continue;
      }
      ASSERT_TRUE(A().Execute("XnActionFind1"));
      TXnaFindDialog* d = A().FindDialog();
      ASSERT_NE(d, nullptr);
      d->SetFindText("beta");
      d->SetOptions(down ? TXNESearchOptions{xnseoDown} : TXNESearchOptions{});
      // Find Next until the search says it is done; a bound in case it
      // never does.
      for (int press = 0; messages.empty() && press < 20; ++press) {
        ASSERT_TRUE(A().Execute("XNActionFindNext1"));
        QApplication::processEvents();
        // The press that brings the message has found nothing, so it adds no line. At depth 2 that
        // is six finds and a seventh press, well within the bound of 20.
        if (messages.empty()) met[down].push_back(found_line());
      }
      EXPECT_EQ(messages,
                (std::vector<std::string>{"Search complete: Search string 'beta' not found."}));
      EXPECT_EQ(static_cast<int>(met[down].size()), expected);
      d->hide();
    }
    if (!c.replace_all) {
      // The upward finds are turned round and have to equal the downward ones line by line. A line
      // skipped or met twice in one direction shows up here, even if the counts agreed.
      std::reverse(met[0].begin(), met[0].end());
      EXPECT_EQ(met[0], met[1]) << "upward, the finds in reverse order";
    }
  }
}

// --- The context menu -----------------------------------------------------------------------

std::string Entries(QMenu& menu) {
  std::string out;
  for (QAction* a : menu.actions()) {
    if (!out.empty()) out += "|";
    // A separator is written as "-" between the bars, so that one string fixes the captions, their
    // order and the grouping at once.
    out += a->isSeparator() ? std::string("-") : a->text().toStdString();
  }
  return out;
}

// Whether the entry captioned `caption` is there and usable: "+" or "-",
// "" when the menu lacks it.
std::string EntryState(QMenu& menu, const QString& caption) {
  // Three answers are kept apart, because a menu can leave an entry out or show it disabled, and
  // the cases expect one or the other on purpose.
  for (QAction* a : menu.actions())
    if (a->text() == caption) return a->isEnabled() ? "+" : "-";
  return "";
}

TEST_F(EditorActions, TheContextMenuOffersWhatFitsTheCaret) {
  A().OnItemPropertyForm = [](TCustomXNItemInfo*, TCustomXnVellumEdit*) {};
  // A template's edit area after the page's items; its markers are
  // protected, as templates leave them.
  TXNEditXNData& d = Data();
  auto area = TXnEditAreaInfo::CreateEx(&d, "main");
  area->FItemProtected = true;
  area->FEditAreaMode = xneamLeftBord;
  area->FItemParaState = xnipsStart;
  d.AddItem("", std::move(area));
  ed->Format();
  const int kArea = d.GetItemCount() - 1;
  struct Case {
    const char* name;
    std::function<void()> place;
    const char* entries;
    // The properties entry: "+" usable, "-" shown but disabled, "" absent.
    const char* properties;
    // Opened on the cell editor rather than on the editor.
    bool on_cell = false;
  } cases[] = {
      {"plain text", [this] { CaretTo(kPlain, 2); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Insert/Edit HyperLink", ""},
      {"picture", [this] { CaretTo(kPicture, 0); }, "Cut|Copy|Paste|-|Bullets|Numbering|-|Image Properties", "+"},
      {"picture with protected properties",
       [this] {
         // The protection stays on for the cases that follow, which do not come back to the
         // picture; it is taken off after the loop.
         Data().GetItem(kPicture)->FItemProtected = true;
         CaretTo(kPicture, 0);
       },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Image Properties", "-"},
      {"caret in an edit area", [this, kArea] { CaretTo(kArea, 1); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|EDIT AREA Properties", "-"},
      {"table, no cells", [this] { CaretTo(kTable, 0); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Fill Color|Split Cells|Table Properties|-|Delete Table", ""},
      {"table, a whole column", [this] { SelectCells(0, 0, 1, 0); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Below|Right|Columns|-|Fill Color|Merge Cells|Cell Properties|"
       "Table Properties|-|Delete Table",
       ""},
      {"table, a whole row", [this] { SelectCells(1, 0, 1, 1); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Below|Right|Rows|-|Fill Color|Merge Cells|Cell Properties|"
       "Table Properties|-|Delete Table",
       ""},
      {"table, all of it", [this] { SelectCells(0, 0, 1, 1); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Below|Right|Columns|Rows|-|Fill Color|Merge Cells|Cell Properties|"
       "Table Properties|-|Delete Table",
       ""},
      // The caret in a cell's text: the table block for that cell, then
      // what fits the text.
      {"cell editor", [this] { EditCell(0, 1); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Below|Right|-|Fill Color|Split Cells|Cell Properties|"
       "Table Properties|-|Delete Table|-|Insert/Edit HyperLink",
       "", true},
      {"editor holding an open cell editor", [this] { EditCell(1, 0); },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Below|Right|-|Fill Color|Split Cells|Cell Properties|"
       "Table Properties|-|Delete Table|-|Insert/Edit HyperLink",
       ""},
      {"picture in a cell",
       [this] {
         EditCell(1, 1);
         // The picture is created on the cell's document and not on the page's, because an
         // insertion made through `ed` goes into the cell that is open. The caret is then put on
         // it, so the menu offers the picture's entry ahead of the table block.
         auto picture = std::make_unique<TXnDBImageInfo>(&ed->GetInplaceEditor()->EditData());
         ed->InsertItem("", std::move(picture));
         ed->GetInplaceEditor()->EditData().SetCaretToItem(ed->GetInplaceEditor()->GetCurItemNo(), 0);
       },
       "Cut|Copy|Paste|-|Bullets|Numbering|-|Image Properties|-|Below|Right|-|Fill Color|Split Cells|"
       "Cell Properties|Table Properties|-|Delete Table",
       "", true},
  };
  TXnAPopupMenu& menu = app->EditorPopup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().Deselect(true);
    c.place();
    // A right click can land on the cell editor or on the editor around it. Both have to give the
    // same menu for a caret in a cell's text, as the two cell editor cases show.
    TCustomXnVellumEdit* on = c.on_cell ? ed->GetInplaceEditor() : ed.get();
    ASSERT_NE(on, nullptr);
    menu.Rebuild(on);
    EXPECT_EQ(Entries(menu), c.entries);
    const std::string entries = c.entries;
    // Takes the last caption, which is the properties entry in the cases that give a state for it.
    // The other cases leave `properties` empty and skip the check.
    const std::string props = entries.substr(entries.rfind('|') + 1);
    if (*c.properties) {
      EXPECT_EQ(EntryState(menu, QString::fromStdString(props)), c.properties) << props;
    }
    const QList<QAction*> items = menu.actions();
    ASSERT_FALSE(items.isEmpty());
    // The blocks of the menu come and go with the context, so the separators between them are
    // checked too: none at the end and no two in a row, whichever blocks are left out.
    EXPECT_FALSE(items.back()->isSeparator());
    for (int i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i]->isSeparator() && items[i - 1]->isSeparator());
  }
  Data().GetItem(kPicture)->FItemProtected = false;
  // A table's menu, as the user sees it.
  SelectCells(0, 0, 1, 1);
  menu.Popup(100, 100, ed.get());
  QApplication::processEvents();
  testing::Screenshot(menu, "editor_table_context_menu.png");
  menu.close();
  // Its entries run their commands.
  QAction* merge = nullptr;
  // Searches the actions that the menu still holds after it was closed, and triggers one as a
  // click would. With the whole 2x2 table selected the merge leaves a single row.
  for (QAction* a : menu.actions())
    if (a->text() == "Merge Cells") merge = a;
  ASSERT_NE(merge, nullptr);
  merge->trigger();
  EXPECT_EQ(Table()->Rows().Count(), 1) << "merging everything leaves one row";
  // Without commands the menu does not open.
  TXnAPopupMenu bare;
  bare.Popup(10, 10, ed.get());
  EXPECT_FALSE(bare.isVisible());
  EXPECT_TRUE(bare.actions().isEmpty());
}

TEST(EditorContextMenu, PropertiesCaptionsFollowTheItemKind) {
  EXPECT_EQ(XnItemPropertiesCaption(-1), "HORIZONTAL RULE Properties");
  EXPECT_EQ(XnItemPropertiesCaption(-1116), "ANNONCE Properties");
  EXPECT_EQ(XnItemPropertiesCaption(-1126), "QUERY FIELD Properties");
  // Ordinary text has a style number of 0 or more and gets no entry. Neither do the listed
  // negative numbers, although -1108 and -1109 are close to others that have a caption.
  for (int none : {0, 5, -60, -11, -1108, -1109}) EXPECT_EQ(XnItemPropertiesCaption(none), "") << none;
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    // Adds 1 for a paint event and 0 for another. Returning false passes the event on, so that the
    // widget still paints itself.
    paints += e->type() == QEvent::Paint;
    return false;
  }
  int paints = 0;
};

QRgb Rgb(TColor c) {
  // ColorToRgb() comes first because a colour such as clBtnFace is a name for a system colour; its
  // red, green and blue can only be read once it has been resolved.
  const TColor rgb = ColorToRgb(c);
  return qRgb(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
}

// Pixels of the grid's colour that the editor's page shows.
int GridInk(TCustomXnVellumEdit& view) {
  // Renders the page into an image and counts the pixels that have exactly the grid's colour.
  // Other parts of the page may have it as well, so the result only means something as the
  // difference between two calls.
  const QImage img = view.viewport()->grab().toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == Rgb(clBtnFace);
  return n;
}

TEST_F(EditorActions, TheGridSwitchHidesAndShowsTheGridInEveryOpenEditor) {
  // The grid's style is a global shared by the editors. Restoring it in a destructor also works
  // when an ASSERT leaves the test early, so that later tests find the dotted grid.
  struct Restore {
    ~Restore() { VellumTableGridStyle = PenStyle::kDot; }
  } restore;
  // A second editor with a borderless table of its own.
  TXnVellumEdit other(&sheet);
  other.resize(300, 200);
  TXNEditXNData& d = other.EditData();
  AddText(d, "Another page", 0, 0);
  auto table = TXNTableItemInfo::CreateEx(3, 3, &d);
  // A negative width is a percentage, so the table takes the whole page and its grid has long
  // lines to count.
  table->FBestWidth = -100;  // the page's width
  d.AddItem("", std::move(table));
  other.Format();
  other.show();
  QApplication::processEvents();
  const int dotted_here = GridInk(*ed), dotted_there = GridInk(other);
  QAction* grid = app->EditorQActions().Action("XNActionTableGrid1");
  EXPECT_TRUE(Enabled("XNActionTableGrid1"));
  EXPECT_TRUE(Checked("XNActionTableGrid1"));
  EXPECT_TRUE(grid->isChecked());

  // Created after the first pixel counts, because grabbing a page renders it and would be counted
  // as a paint. For the same reason the counters are set back to 0 further down, after the next
  // grabs, before the grid is shown again.
  PaintCounter here(ed->viewport()), there(other.viewport());
  grid->trigger();  // as the menu runs it
  QApplication::processEvents();
  EXPECT_GT(here.paints, 0);
  EXPECT_GT(there.paints, 0);
  EXPECT_FALSE(Checked("XNActionTableGrid1"));
  EXPECT_FALSE(grid->isChecked());
  // What stays of the colour is not the grid's.
  const int rest_here = GridInk(*ed), rest_there = GridInk(other);
  // The colour that remains with the grid hidden is subtracted, so only the dots are measured:
  // more than 20 pixels here and more than 560 in the wide table.
  EXPECT_GT(dotted_here - rest_here, 20) << "dotted frames round the cells";
  EXPECT_GT(dotted_there - rest_there, 2 * 280) << "across the page";

  // Shown again in the panel's pen: solid lines.
  here.paints = there.paints = 0;
  ASSERT_TRUE(A().Execute("XNActionTableGrid1"));
  QApplication::processEvents();
  EXPECT_GT(here.paints, 0);
  EXPECT_GT(there.paints, 0);
  EXPECT_TRUE(grid->isChecked());
  // A solid line fills the gaps between the dots, so it has to show more than one and a half times
  // as many pixels. If the dotted grid had 600, the solid one needs over 900.
  EXPECT_GT(GridInk(*ed) - rest_here, (dotted_here - rest_here) * 3 / 2);
  EXPECT_GT(GridInk(other) - rest_there, (dotted_there - rest_there) * 3 / 2);
  testing::Screenshot(other, "editor_table_grid_solid.png");

  // The panel's pen restyles a shown grid and never shows a hidden one.
  A().XNA.SetTableGridStyle(PenStyle::kDot);
  EXPECT_EQ(VellumTableGridStyle, PenStyle::kDot);
  ASSERT_TRUE(A().Execute("XNActionTableGrid1"));
  // With the grid hidden the global stays at kClear and the new pen is only remembered. The next
  // use of the switch then shows the grid as kDash, which the last check of the style confirms.
  A().XNA.SetTableGridStyle(PenStyle::kDash);
  EXPECT_EQ(VellumTableGridStyle, PenStyle::kClear);
  // The switch works with no editor at all.
  A().XNA.DefaultControl = nullptr;
  EXPECT_TRUE(Enabled("XNActionTableGrid1"));
  ASSERT_TRUE(A().Execute("XNActionTableGrid1"));
  EXPECT_EQ(VellumTableGridStyle, PenStyle::kDash);
  A().XNA.SetTableGridStyle(PenStyle::kSolid);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST_F(EditorActions, ColorPicksTheEditorsBackgroundFromThePopUp) {
  ASSERT_TRUE(A().Execute("XNActionColor1"));
  QList<TXnColorPanel*> panels = ed->findChildren<TXnColorPanel*>();
  ASSERT_EQ(panels.size(), 1);
  // Held through a QPointer because the panel is deleted once it has closed, and a plain pointer
  // could not tell that.
  QPointer<TXnColorPanel> panel = panels.front();
  EXPECT_TRUE(panel->isVisible());
  // A colour swatch after the special buttons.
  panel->Buttons()[static_cast<size_t>(panel->SpecialCount()) + 3]->click();
  QApplication::processEvents();
  EXPECT_TRUE(panel.isNull()) << "the pop-up goes once closed";
  // The chosen colour has to arrive both in the editor's background and in the command's own
  // Color. The check against clNone makes sure that the two do not agree merely because nothing
  // was chosen.
  EXPECT_EQ(ed->XNData().Color, static_cast<TColor>(A().Color));
  EXPECT_NE(ed->XNData().Color, clNone);
}

}  // namespace
}  // namespace lumen
