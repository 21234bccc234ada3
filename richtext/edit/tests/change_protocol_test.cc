/*
 * Drives an editor control over a small page and checks what its commands leave behind: undo
 * groups, the Modified flag, events, beeps and the current styles. Each test gets a newly built
 * page, sheet and set of counters, so the counts start at zero and then add up through the test.
 * The setters for the current item work on the item at the caret, which is why CaretTo comes
 * first. Whole-document checks compare the saved form from before and after.
 */
#include "edit_fixture.h"
#include "richtext/tools/testing/edit_script.h"

namespace lumen::edit_testing {
namespace {

using Protocol = EditorFixture;

// A change through the control: one undo group, Modified, one change event;
// undo brings the old values back without clearing the redo list.
TEST_F(Protocol, AChangeIsOneGroupAndMarksTheDocumentModified) {
  // The fixture filled the page through the document, not through the control's commands, so
  // nothing counts as modified yet.
  EXPECT_FALSE(ed.Modified());
  CaretTo(kField, 1);
  ed.SetCurrentDBFieldText("field", "a1", "who", "Ann", nullptr, nullptr, nullptr, 30, 40, false, false, true);
  auto& f = Data().CheckItemClass<TXNDBFieldText>(kField);
  EXPECT_EQ(f.FFieldValue, "Ann");
  EXPECT_EQ(f.FFieldSize, 30);
  EXPECT_TRUE(f.FFieldPassword);
  EXPECT_EQ(f.FAnchor, "a1");
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changing, 1);
  ASSERT_EQ(Groups(), 1);
  EXPECT_EQ(ed.UndoAction(), xnutModifyItem);

  // Undo puts back what the fixture gave the field: empty value, size 12, no anchor. It also
  // reports a change, so the count goes from 1 to 2.
  ed.Undo();
  // Looked up anew, so the checks do not rely on the earlier reference outliving the undo.
  auto& back = Data().CheckItemClass<TXNDBFieldText>(kField);
  EXPECT_EQ(back.FFieldValue, "");
  EXPECT_EQ(back.FFieldSize, 12);
  EXPECT_EQ(back.FAnchor, "");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(ed.RedoAction(), xnutModifyItem);
  EXPECT_EQ(beeps, 0);

  ed.Redo();
  EXPECT_EQ(Data().CheckItemClass<TXNDBFieldText>(kField).FFieldValue, "Ann");
  EXPECT_EQ(ed.RedoAction(), xnutNone);
  // Nothing left to redo: the document's beep.
  ed.Redo();
  EXPECT_EQ(beeps, 1);
}

TEST_F(Protocol, ANewChangeDropsTheRedoList) {
  CaretTo(kPoll, 1);
  ed.SetCurrentVotesInfo("poll", "", 1, 2);
  ed.Undo();
  // An assertion, because with nothing to redo here the last check would pass without proving
  // anything.
  ASSERT_EQ(ed.RedoAction(), xnutModifyItem);
  ed.SetCurrentVotesInfo("poll", "", 3, 4);
  EXPECT_EQ(ed.RedoAction(), xnutNone);
}

TEST_F(Protocol, ReadOnlyRefusesEveryChangeWithABeep) {
  const std::string before = Xnf();
  ed.SetReadOnly(true);
  CaretTo(kPoll, 1);
  ed.SetCurrentVotesInfo("poll", "", 1, 2);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Xnf(), before);
  EXPECT_FALSE(ed.Modified());
  // Neither counter ever goes down, so a sum of 0 means that neither event fired.
  EXPECT_EQ(changes + changing, 0);
  // Asking is enough to beep: the refused change made the first beep, this call makes the second.
  EXPECT_FALSE(ed.CanChange());
  EXPECT_EQ(beeps, 2);

  // Undo in read-only mode: the system beep, nothing undone.
  ed.SetReadOnly(false);
  // One real change while writable gives the later Undo a group it could take back; it adds no
  // beep, so the refused Undo makes the third.
  ed.SetCurrentVotesInfo("poll", "", 1, 2);
  ed.SetReadOnly(true);
  ed.Undo();
  EXPECT_EQ(beeps, 3);
  EXPECT_EQ(Groups(), 1);
  // Still the 1 just set; an undo would have brought back the page's 7.
  EXPECT_EQ(Data().CheckItemClass<TXnVotesInfo>(kPoll).FVotesId, 1);
}

TEST_F(Protocol, WithoutASheetNothingChanges) {
  TXnVellumEdit bare(nullptr);
  int beeped = 0;
  bare.BeepSound = [&] { ++beeped; };
  EXPECT_FALSE(bare.CanChange());
  EXPECT_FALSE(bare.Modified());
}

TEST_F(Protocol, TheChangeLockSilencesTheEventsButNotModified) {
  ed.LockCount = 1;
  CaretTo(kPoll, 1);
  ed.SetCurrentVotesInfo("poll", "", 1, 2);
  EXPECT_EQ(changes + changing, 0);
  EXPECT_TRUE(ed.Modified());
}

TEST_F(Protocol, ClearingTheDocumentClearsModified) {
  CaretTo(kPoll, 1);
  ed.SetCurrentVotesInfo("poll", "", 1, 2);
  ASSERT_TRUE(ed.Modified());
  // Clearing through the document, not the control, resets both the flag and the undo list.
  Data().Clear();
  EXPECT_FALSE(ed.Modified());
  EXPECT_EQ(Groups(), 0);
}

TEST_F(Protocol, TabNavigationIsRefusedInTheEditor) {
  EXPECT_THROW(ed.SetTabNavigation(xntnTab), EXnVellumError);
  EXPECT_NO_THROW(ed.SetTabNavigation(xntnNone));
}

// Moving the caret into other styles reports each style that changed once.
TEST_F(Protocol, CaretMovesReportTheCurrentStyles) {
  int text = 0, para = 0, moves = 0;
  ed.OnCurTextStyleChanged = [&] { ++text; };
  ed.OnCurParaStyleChanged = [&] { ++para; };
  ed.OnCaretMove = [&] { ++moves; };
  // The heading has text and paragraph style 1, the plain paragraph 0 for both, so the second move
  // must change both.
  CaretTo(kHeading, 3);
  CaretTo(kPlain, 2);
  EXPECT_EQ(ed.GetCurTextStyleNo(), 0);
  EXPECT_EQ(ed.GetCurParaStyleNo(), 0);
  // Counts so far become the baseline, since how many events the first moves fire depends on where
  // the caret stood before.
  const int t = text, p = para;
  EXPECT_GE(t, 1);
  EXPECT_GE(p, 1);
  CaretTo(kPlain, 5);  // same styles: no style event
  EXPECT_EQ(text, t);
  EXPECT_EQ(para, p);
  // The label shares text style 0 with the plain paragraph but has paragraph style 2.
  CaretTo(kLabel, 1);  // paragraph style only
  EXPECT_EQ(text, t);
  EXPECT_EQ(para, p + 1);
  // One for each of the four CaretTo calls, whether or not a style changed.
  EXPECT_EQ(moves, 4);

  // Setting the style fires once; the same value again does not.
  ed.SetCurTextStyleNo(2);
  ed.SetCurTextStyleNo(2);
  EXPECT_EQ(text, t + 1);
  EXPECT_EQ(ed.GetCurTextStyleNo(), 2);
}

TEST_F(Protocol, BeforeUnicodeSwitchesToTheDefaultUnicodeStyle) {
  CaretTo(kPlain, 1);
  // Style 3 is the sheet's DefUnicodeStyle, set by the fixture.
  ed.BeforeUnicode();
  EXPECT_EQ(ed.GetCurTextStyleNo(), 3);
  ed.BeforeUnicode();  // already Unicode: stays
  EXPECT_EQ(ed.GetCurTextStyleNo(), 3);
}

TEST_F(Protocol, CaretQueriesNameTheItemAtTheCaret) {
  CaretTo(kVisitor, 1);
  EXPECT_EQ(ed.GetCurItemNo(), kVisitor);
  EXPECT_EQ(ed.GetCurItemStyle(), kXnStyleCurrentUser);
  EXPECT_EQ(ed.GetCurrentItem(), Data().GetItem(kVisitor));
  TCustomXnVellumEdit* where = nullptr;
  TXnCurrentUser* user = nullptr;
  EXPECT_TRUE(ed.GetCurrentItemEx(where, user));
  EXPECT_EQ(where, &ed);
  TXnVotesInfo* poll = nullptr;
  // The type of the second argument selects what is looked for: the caret is on a visitor item, so
  // asking for a poll fails and resets the control pointer to null.
  EXPECT_FALSE(ed.GetCurrentItemEx(where, poll));
  EXPECT_EQ(where, nullptr);
  EXPECT_TRUE(ed.IsCurrentEditArea());
  // Protecting the item at the caret is enough to turn the answer to false.
  Data().GetItem(kVisitor)->FItemProtected = true;
  EXPECT_FALSE(ed.IsCurrentEditArea());
}

}  // namespace
}  // namespace lumen::edit_testing

namespace lumen::edit_testing {
namespace {

// Formats are rules of a CSS table: the sheet gets one, as an editor's
// sheet always has.
TEST_F(Protocol, ParagraphFormatsAndListsAreOneGroupEach) {
  SetUpScriptSheet(sheet);
  ed.Format();
  CaretTo(kPlain, 3);
  const std::string before = Xnf();
  ed.ApplyTextPara(kScriptCssTab, xnprfH2, "");
  EXPECT_EQ(Data().GetItemFieldStyle(kPlain).FStyleParaFormat, xnprfH2);
  EXPECT_EQ(int(ed.UndoAction()), int(xnutStylePara));
  EXPECT_TRUE(ed.Modified());
  EXPECT_GE(changes, 1);
  ed.Undo();
  EXPECT_EQ(Xnf(), before);

  // The marker becomes an item of its own at the paragraph's old index, and the text moves one
  // further.
  ed.ApplyListStyle(0, 0, 1, false, false);
  EXPECT_EQ(Data().GetItemStyle(kPlain), kXnStyleMarker);
  EXPECT_EQ(int(ed.UndoAction()), int(xnutList));
  ed.RemoveLists(false);
  EXPECT_EQ(Xnf(), before);
  // Applying and removing the list left two groups: the first undo brings the marker back, the
  // second takes it away again.
  ed.Undo();
  ed.Undo();
  EXPECT_EQ(Xnf(), before);

  ed.SetReadOnly(true);
  ed.ApplyTextPara(kScriptCssTab, xnprfH3, "");
  ed.ApplyListStyle(0, 0, 1, false, false);
  EXPECT_EQ(Xnf(), before);
  // One beep for each refused command; the edits and undos before made none.
  EXPECT_EQ(beeps, 2);
}

}  // namespace
}  // namespace lumen::edit_testing

namespace lumen::edit_testing {
namespace {

// The current style follows the keyboard's language to a twin in that
// character set, made once.
TEST_F(Protocol, TheCurrentStyleFollowsTheKeyboardLanguage) {
  CaretTo(kPlain, 2);
  EXPECT_FALSE(ed.InputLanguageChanged(204)) << "only with xnoAutoSwitchLang";
  ed.EditorOptions.Include(xnoAutoSwitchLang);
  // A style added at the end gets the old count as its index, which is how the new twin is
  // recognised below.
  const int styles = sheet.TextStyles.Count();
  ASSERT_TRUE(ed.InputLanguageChanged(204));
  const int cyrillic = ed.GetCurTextStyleNo();
  EXPECT_EQ(cyrillic, styles);
  EXPECT_EQ(sheet.TextStyles[cyrillic].Charset, 204);
  EXPECT_EQ(sheet.TextStyles[cyrillic].FontName, sheet.TextStyles[0].FontName);
  ASSERT_TRUE(ed.InputLanguageChanged(sheet.TextStyles[0].Charset));
  EXPECT_EQ(ed.GetCurTextStyleNo(), 0);
  ASSERT_TRUE(ed.InputLanguageChanged(204));
  EXPECT_EQ(ed.GetCurTextStyleNo(), cyrillic);
  // Going back chose style 0 and the second switch found the existing twin, so three switches
  // added only one style.
  EXPECT_EQ(sheet.TextStyles.Count(), styles + 1);

  // A Unicode style holds every language already.
  ed.SetCurTextStyleNo(3);
  EXPECT_FALSE(ed.InputLanguageChanged(161));
  EXPECT_EQ(ed.GetCurTextStyleNo(), 3);
}

}  // namespace
}  // namespace lumen::edit_testing
