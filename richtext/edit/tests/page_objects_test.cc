/*
 * Drives the editor's insert and replace calls for page objects and checks the stored values, the
 * undo groups and the change and beep counts. A table pairs an insertion with a replacement for
 * each kind, and one test walks it on a single document, undoing each kind before the next begins.
 * The later tests take single rules: refusal of an item of the wrong class, read-only mode,
 * re-layout after a change of size, and the handing of replacement and undo to an open cell
 * editor. The SetCurrent calls take no item index, so the caret must be put on the item before
 * them.
 */
#include <functional>

#include "edit_fixture.h"

namespace lumen::edit_testing {
namespace {

// One page-object kind: an insertion with first values, a replacement with
// second values that differ in what the document stores.
struct KindCase {
  const char* name;
  // The value GetItemStyle must give for the new item. The test finds the item by it after the
  // insertion and checks that a replacement keeps it.
  int style;
  // Answers whether the item went in; the test stops at a false, since nothing after it would make
  // sense.
  std::function<bool(TCustomXnVellumEdit&)> insert;
  std::function<void(TCustomXnVellumEdit&)> set;  // empty: the kind has none
};

// One list, never filled here, whose address the list and menu rows pass. Being static, it
// outlives the document items made with it.
TXnFieldList& Options() {
  static TXnFieldList list;
  return list;
}

// Typed null pointers for three arguments that most of the field calls take in a row, so the rows
// below stay short.
const TXnFieldStyle* const N = nullptr;
const TXnFieldLang* const L = nullptr;
const TXnFieldHtmlEvents* const E = nullptr;

// Builds the rows anew on each call. Within a row both calls must differ in at least one value
// that is saved, or the check that the replacement changed the document fails; the rule, for
// example, goes from 50 to 80. A row ending in {} holds an empty function, which the test reads as
// false and so skips the replacement.
std::vector<KindCase> Kinds() {
  using Ed = TCustomXnVellumEdit;
  return {
      {"rule", kXnStyleBreak,
       [](Ed& e) { return e.InsertBreak("rule", "r", 50, 2, xnhaCenter, xnhtmlmPercent, false, clNone, nullptr); },
       [](Ed& e) { e.SetCurrentBreakInfo("rule", "r", 80, 3, xnhaLeft, xnhtmlmPercent, true, clNone, nullptr); }},
      {"button", kXnStyleFieldButton,
       [](Ed& e) { return e.InsertDBFieldButton("b", "a", "go", "Go", N, L, E, false, xnfbpSubmit); },
       [](Ed& e) { e.SetCurrentDBFieldButton("b", "a", "go", "Stop", N, L, E, true, xnfbpReset); }},
      {"check box", kXnStyleFieldCheckBox,
       [](Ed& e) { return e.InsertDBFieldCheckBox("c", "a", "agree", "yes", N, L, E, false, true); },
       [](Ed& e) { e.SetCurrentDBFieldCheckBox("c", "a", "agree", "no", N, L, E, true, false); }},
      {"file", kXnStyleFieldFile,
       [](Ed& e) { return e.InsertDBFieldFile("f", "a", "up", "", N, L, E, false, 20, 100); },
       [](Ed& e) { e.SetCurrentDBFieldFile("f", "a", "up", "", N, L, E, false, 30, 200); }},
      {"hidden", kXnStyleFieldHidden, [](Ed& e) { return e.InsertDBFieldHidden("h", "a", "k", "v"); },
       [](Ed& e) { e.SetCurrentDBFieldHidden("h", "a", "k", "w"); }},
      {"image field", kXnStyleFieldImage,
       [](Ed& e) {
         return e.InsertDBFieldImage("i", "a", "img", "", N, L, E, false, 0, "alt", 0, 0, 1, 1, 0, 2, xnvaDefault);
       },
       [](Ed& e) {
         // Only the text "alt" and a single number, 1 to 3, differ from the insertion.
         e.SetCurrentDBFieldImage("i", "a", "img", "", N, L, E, false, 0, "other", 0, 0, 3, 1, 0, 2, xnvaDefault);
       }},
      {"list", kXnStyleFieldList,
       [](Ed& e) { return e.InsertDBFieldList("l", "a", "pick", "", N, L, E, false, &Options(), false, 3); },
       [](Ed& e) { e.SetCurrentDBFieldList("l", "a", "pick", "", N, L, E, false, &Options(), true, 5); }},
      {"menu field", kXnStyleFieldMenu,
       [](Ed& e) { return e.InsertDBFieldMenu("m", "a", "menu", "", N, L, E, false, &Options()); },
       [](Ed& e) { e.SetCurrentDBFieldMenu("m", "a", "menu2", "", N, L, E, true, &Options()); }},
      {"radio", kXnStyleFieldRadio,
       [](Ed& e) { return e.InsertDBFieldRadio("o", "a", "pick", "1", N, L, E, false, true); },
       [](Ed& e) { e.SetCurrentDBFieldRadio("o", "a", "pick", "2", N, L, E, false, false); }},
      {"text field", kXnStyleFieldText,
       [](Ed& e) { return e.InsertDBFieldText("t", "a", "q", "", N, L, E, 10, 0, false, false, false); },
       [](Ed& e) { e.SetCurrentDBFieldText("t", "a", "q", "", N, L, E, 20, 0, false, false, false); }},
      {"text area", kXnStyleFieldTextarea,
       [](Ed& e) { return e.InsertDBFieldTextarea("ta", "a", "msg", "", N, L, E, 30, 4, false, false, xntawDefault); },
       [](Ed& e) { e.SetCurrentDBFieldTextarea("ta", "a", "msg", "", N, L, E, 40, 5, false, false, xntawOff); }},
      {"picture", kXnStyleImage,
       [](Ed& e) {
         return e.InsertDBImageInfo("p", N, L, E, nullptr, false, 0, 20, 30, "alt", "hint", 0, 0, 0, 0, 0,
                                    TXNHyperLinkType{}, "", "anc", TXNHyperLinkTarget{}, xnvaDefault);
       },
       [](Ed& e) {
         // One string is all that differs, "alt" against "other", so the later comparison of Xnf()
         // shows that this very string is stored.
         e.SetCurrentDBImageInfo("p", N, L, E, nullptr, false, 0, 20, 30, "other", "hint", 0, 0, 0, 0, 0,
                                 TXNHyperLinkType{}, "", "anc", TXNHyperLinkTarget{}, xnvaDefault);
       }},
      {"text object", kXnStyleObjectVellum, [](Ed& e) { return e.InsertDBObjectVellumInfo("o", 5, {}); },
       [](Ed& e) { e.SetCurrentDBObjectVellumInfo("o", 6, {}); }},
      {"search box", kXnStyleSearch, [](Ed& e) { return e.InsertDBObjectSearchInfo("s", 0); },
       [](Ed& e) { e.SetCurrentDBObjectSearchInfo("s", 3); }},
      {"search result", kXnStyleSearchResult, [](Ed& e) { return e.InsertDBObjectSearchResultInfo("sr"); }, {}},
      {"flash", kXnStyleFlash,
       [](Ed& e) {
         return e.InsertDBShockwaveFlashInfo("fl", "an", "movie", "", N, L, E, 100, 200, 5, true, false, 0, 0,
                                             xnflqHight, xnfsNoBorder, xnvaDefault, clNone, "9", nullptr);
       },
       [](Ed& e) {
         // Only 100 to 120 differs from the insertion.
         e.SetCurrentDBShockwaveFlashInfo("fl", "an", "movie", "", N, L, E, 120, 200, 5, true, false, 0, 0,
                                          xnflqHight, xnfsNoBorder, xnvaDefault, clNone, "9", nullptr);
       }},
      {"anchor", kXnStyleAnchor, [](Ed& e) { return e.InsertDBAnchorInfo("an", "top"); },
       [](Ed& e) { e.SetCurrentDBAnchorInfo("an", "bottom"); }},
      {"announcement", kXnStyleAnnonce, [](Ed& e) { return e.InsertAnnonceInfo("ann", 3, true); },
       [](Ed& e) { e.SetCurrentAnnonceInfo("ann", 4, false); }},
      {"container", kXnStyleContainer, [](Ed& e) { return e.InsertContainerInfo("box"); }, {}},
      {"counter", kXnStyleCounter, [](Ed& e) { return e.InsertCounterInfo("cnt", N, L, E, xnctDay); },
       [](Ed& e) { e.SetCurrentCounterInfo("cnt", N, L, E, xnctYear); }},
      {"visitor", kXnStyleCurrentUser,
       [](Ed& e) { return e.InsertCurUserInfo("cu", "a", N, L, E, xncufFirst, "Guest", 1, 2); },
       [](Ed& e) { e.SetCurrentCurUserInfo("cu", "a", N, L, E, xncufLast, "Visitor", 1, 2); }},
      {"log out", kXnStyleLogOut,
       [](Ed& e) { return e.InsertLogoutInfo("lo", "a", N, L, E, "Log out", 0, 0, 0, 0, 0, 0, xnvaDefault); },
       [](Ed& e) { e.SetCurrentLogoutInfo("lo", "a", N, L, E, "Sign out", 0, 0, 0, 0, 0, 0, xnvaDefault); }},
      {"menu", kXnStyleHtmlMenu, [](Ed& e) { return e.InsertMenuInfo("mn", "a", 1, 2); },
       [](Ed& e) { e.SetCurrentMenuInfo("mn", "a", 3, 4); }},
      {"navigation", kXnStyleNavigation,
       [](Ed& e) { return e.InsertNavigationInfo("nav", "a", 1, TXnNavPosition::xnnpNext); },
       [](Ed& e) { e.SetCurrentNavigationInfo("nav", "a", 2, TXnNavPosition::xnnpPrevious); }},
      {"user profile", kXnStyleUserProfile, [](Ed& e) { return e.InsertUserProfileInfo("up", "a", 1); },
       [](Ed& e) { e.SetCurrentUserProfileInfo("up", "a", 2); }},
      {"virtual path", kXnStyleVirtualPath, [](Ed& e) { return e.InsertVirtualPathInfo("vp", "a", 1, 2); },
       [](Ed& e) { e.SetCurrentVirtualPathInfo("vp", "a", 3, 4); }},
      {"poll", kXnStyleVotes, [](Ed& e) { return e.InsertVotesInfo("v", "a", 1, 2); },
       [](Ed& e) { e.SetCurrentVotesInfo("v", "a", 3, 4); }},
      {"poll result", kXnStyleVotesResult, [](Ed& e) { return e.InsertVotesResultInfo("vr", "a", 1, 2); },
       [](Ed& e) { e.SetCurrentVotesResultInfo("vr", "a", 3, 4); }},
      {"query field", kXnStyleQueryField, [](Ed& e) { return e.InsertQueryFieldInfo("qf", "a", N, L, E, nullptr); },
       [](Ed& e) { e.SetCurrentQueryFieldInfo("qf2", "b", N, L, E, nullptr); }},
      {"edit area", kXnStyleEditArea, [](Ed& e) { return e.InsertEditAreaInfo("ea", "main"); },
       [](Ed& e) { e.SetCurrentEditAreaInfo("ea", "side"); }},
      {"gallery", kXnStyleGallery, [](Ed& e) { return e.InsertGalleryInfo("g", "a", 1, 2); },
       [](Ed& e) { e.SetCurrentGalleryInfo("g", "a", 3, 4); }},
      {"character", kXnStyleCharacter,
       [](Ed& e) { return e.InsertHtmlCharacterInfo("ch", N, L, E, nullptr, "&copy;"); },
       [](Ed& e) { e.SetCurrentCharacterInfo("ch", N, L, E, nullptr, "&reg;"); }},
      {"html code", kXnStyleHtmlCode, [](Ed& e) { return e.InsertHtmlCodeInfo("hc", "a", 1); },
       [](Ed& e) { e.SetCurrentHtmlCodeInfo("hc", "a", 2); }},
  };
}

using PageObjects = EditorFixture;

// Scans from the start and gives the first match, or -1 when there is none. An item of the same
// style standing earlier in the document would therefore be found in place of the inserted one.
int FindStyle(TXNEditXNData& d, int style) {
  for (int i = 0; i < d.GetItemCount(); ++i)
    if (d.GetItemStyle(i) == style) return i;
  return -1;
}

// Every kind: inserted at the caret as one group that undo takes back
// whole; replaced as one group that undo takes back to the inserted item.
TEST_F(PageObjects, EveryKindIsInsertedAndReplacedAsOneUndoGroup) {
  const std::vector<KindCase> kinds = Kinds();
  // Keeps a row from being dropped unnoticed; a kind added to the table must raise this number
  // too.
  ASSERT_EQ(kinds.size(), 33u);
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.name);
    // Set again on each pass, because the pass before has moved the caret.
    CaretTo(kPlain, 6);
    // The starting values are taken on each pass, so the checks below are relative and the kinds
    // before, whose changes stay counted, do not disturb them.
    const std::string original = Xnf();
    const int items = Data().GetItemCount(), groups = Groups(), changed = changes;

    ASSERT_TRUE(k.insert(ed));
    const int at = FindStyle(Data(), k.style);
    ASSERT_GE(at, 0);
    // Not an exact count: an insertion inside a text may split it, adding more than the one item.
    EXPECT_GT(Data().GetItemCount(), items);
    // Has to hold before going on, as each Undo below is meant to take back exactly one step. For
    // a kind with a replacement the count runs 0, 1 after the insertion, 2 after the replacement,
    // then 1 and 0 again.
    ASSERT_EQ(Groups(), groups + 1);
    EXPECT_EQ(ed.UndoAction(), xnutInsert);
    EXPECT_EQ(changes, changed + 1);
    const std::string inserted = Xnf();

    if (k.set) {
      // The replacement acts on the item at the caret, which must therefore be moved to the new
      // item.
      CaretTo(at, 1);
      k.set(ed);
      ASSERT_EQ(Groups(), groups + 2);
      EXPECT_EQ(ed.UndoAction(), xnutModifyItem);
      EXPECT_EQ(Data().GetItemStyle(at), k.style);
      // Without this a replacement that stored nothing would pass, since the undo check below
      // would hold as well.
      EXPECT_NE(Xnf(), inserted);
      ed.Undo();
      EXPECT_EQ(Xnf(), inserted);
    }
    // Takes back the insertion. A replacement, where there was one, is already undone, so both
    // sorts of row have one group left here.
    ed.Undo();
    // The document must be back to its first state, as the next kind is inserted into the same
    // one.
    EXPECT_EQ(Xnf(), original);
    EXPECT_EQ(Groups(), groups);
    EXPECT_EQ(beeps, 0);
  }
}

TEST_F(PageObjects, ReplacingAnItemOfAnotherClassRaisesBeforeAnyGroup) {
  CaretTo(kPoll, 1);
  // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
  // exception and can check its type.
  EXPECT_THROW(
      {
        try {
          ed.SetCurrentVotesResultInfo("poll", "", 1, 2);
        } catch (const EXnVellumError& e) {
          EXPECT_STREQ(e.what(), "Can't get or set this kind of information for this item");
          throw;
        }
      },
      EXnVellumError);
  // The class is checked before anything is recorded: the refused call leaves no empty group and
  // does not mark the document as modified.
  EXPECT_EQ(Groups(), 0);
  EXPECT_FALSE(ed.Modified());

  // Set… names the item itself.
  EXPECT_THROW(ed.SetVotesInfo(kPlain, "x", "", 1, 2), EXnVellumError);
  // The item is given by index here, and the first of the two numbers, 5, is the one read back.
  ed.SetVotesInfo(kPoll, "poll", "", 5, 6);
  EXPECT_EQ(Data().CheckItemClass<TXnVotesInfo>(kPoll).FVotesId, 5);
}

// The visitor block changes through the protocol like every other item,
// so the change can be undone and is refused in read-only mode.
TEST_F(PageObjects, TheVisitorBlockChangesThroughTheProtocol) {
  CaretTo(kVisitor, 1);
  ed.SetCurrentCurUserInfo("visitor", "top", N, L, E, xncufLast, "Friend", 3, 4);
  auto& user = Data().CheckItemClass<TXnCurrentUser>(kVisitor);
  EXPECT_EQ(user.FGuestName, "Friend");
  EXPECT_EQ(user.FNameType, xncufLast);
  EXPECT_EQ(user.FAnchor, "top");
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(ed.UndoAction(), xnutModifyItem);
  ed.Undo();
  // Looked up again and not read through the reference above, because undoing may put another
  // object at this index.
  EXPECT_EQ(Data().CheckItemClass<TXnCurrentUser>(kVisitor).FGuestName, "Guest");

  // Turned on only after the undo, so the guest name is "Guest" again and a change to "Nobody"
  // would show.
  ed.SetReadOnly(true);
  CaretTo(kVisitor, 1);
  ed.SetCurrentCurUserInfo("visitor", "", N, L, E, xncufLast, "Nobody", 0, 0);
  EXPECT_EQ(Data().CheckItemClass<TXnCurrentUser>(kVisitor).FGuestName, "Guest");
  // The refused change is the one thing that beeps; the change and the undo before it were silent.
  EXPECT_EQ(beeps, 1);
}

// A wider field re-lays its line; a hidden field never does.
TEST_F(PageObjects, ReplacingAFieldReformatsWhenItsPictureChangesSize) {
  // The width the layout gave the item, from its first entry in DrawItems; -1 when the item has no
  // entry.
  auto width = [&](int item) {
    for (int i = 0; i < Data().DrawItems.Count(); ++i)
      if (Data().DrawItems[i].ItemNo == item) return Data().DrawItems[i].Width;
    return -1;
  };
  const int before = width(kField);
  CaretTo(kField, 1);
  ed.SetCurrentDBFieldText("field", "", "who", "", N, L, E, 40, 0, false, false, false);
  EXPECT_GT(width(kField), before);
  // The layout's width must equal the new item's own, which shows that the line was laid out again
  // and not just the item exchanged.
  EXPECT_EQ(width(kField), static_cast<const TXNNonTextItemInfo*>(Data().GetItem(kField))->GetWidth());
}

// Asks the rule function directly with pairs of old and new items, with no editor or layout
// involved.
TEST(XnSetNeedsReformat, FollowsEachKindsRule) {
  // Declared ahead of the cases, so that it outlives the items made with its address.
  TXNEditXNData d(nullptr, nullptr);
  // Only width and alignment vary; the other values are fixed, so a difference in the answer comes
  // from these two.
  auto rule = [&](int w, TXnHAlign a) {
    return TXNBreakItemInfo::CreateEx(&d, w, 1, a, xnhtmlmAbsolute, false, clNone, nullptr);
  };
  auto hidden = [&](const char* v) { return TXNDBFieldHidden::CreateEx(&d, "h", v); };
  auto flash = [&](int h) {
    return TXNShockwaveFlashInfo::CreateEx(&d, "f", "", N, L, E, "", h, 10, 0, false, false, 0, 0, xnflqLow,
                                           xnfsScaleDefault, xnvaDefault, clNone, "", nullptr);
  };
  struct Case {
    const char* name;
    TXnSetReformat rule;
    std::unique_ptr<TCustomXNItemInfo> old_item, new_item;
    bool expected;
  };
  // A plain array, because the rows own their items through unique_ptr and a vector cannot copy
  // such rows from a braced list. The last two rows show that the items are not compared under
  // those rules: "a" and "b" differ yet need no reformat, while two equal flash items do.
  Case cases[] = {
      {"rule, same", xnsrRule, rule(50, xnhaLeft), rule(50, xnhaLeft), false},
      {"rule, wider", xnsrRule, rule(50, xnhaLeft), rule(60, xnhaLeft), true},
      {"rule, aligned", xnsrRule, rule(50, xnhaLeft), rule(50, xnhaRight), true},
      {"never", xnsrNever, hidden("a"), hidden("b"), false},
      {"always", xnsrAlways, flash(10), flash(10), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XnSetNeedsReformat(c.rule, *c.old_item, *c.new_item), c.expected) << c.name;
}

// While a cell editor is active, replacing and undoing act in it.
TEST_F(PageObjects, OperationsGoToTheActiveCellEditor) {
  TXnVellumEdit cell(&sheet);
  // Counted together with the fixture's beeps, so the check for silence at the end covers the cell
  // editor too.
  cell.BeepSound = [this] { ++beeps; };
  TXNEditXNData& inner = cell.EditData();
  AddText(inner, "Cell ", 0, 0);
  // The cell's poll is item 1, after the text, and starts with 1, while the document's own poll
  // holds 7; the two cannot be mixed up below.
  AddObject(inner, TXnVotesInfo::CreateEx(&inner, 1, 1), "cell poll");
  cell.resize(200, 60);
  cell.Format();
  ed.SetInplaceEditor(&cell);
  EXPECT_EQ(ed.GetTopLevelEditor(), &cell);

  inner.SetCaretToItem(1, 1);
  ed.SetCurrentVotesInfo("cell poll", "", 9, 9);
  EXPECT_EQ(inner.CheckItemClass<TXnVotesInfo>(1).FVotesId, 9);
  EXPECT_EQ(Data().CheckItemClass<TXnVotesInfo>(kPoll).FVotesId, 7);
  // Groups() counts the document's own history, which stays empty, while UndoAction on the next
  // line already answers for the cell's history.
  EXPECT_EQ(Groups(), 0);
  EXPECT_EQ(ed.UndoAction(), xnutModifyItem);

  ed.Undo();
  EXPECT_EQ(inner.CheckItemClass<TXnVotesInfo>(1).FVotesId, 1);
  // Neither has a group now: nothing happens, nothing beeps.
  ed.Undo();
  EXPECT_EQ(beeps, 0);
  // With nothing to undo in the document either, the cell editor stays open.
  EXPECT_EQ(ed.GetInplaceEditor(), &cell);
}

// The cell has no group but the document has: the cell editor closes and
// the document's group is undone, after the current handler.
TEST_F(PageObjects, UndoOfTheDocumentWaitsForTheCellEditorToClose) {
  CaretTo(kPoll, 1);
  // Made before the cell editor opens, so the group lands in the document's history: the poll goes
  // from 7 to 3.
  ed.SetCurrentVotesInfo("poll", "", 3, 3);
  // A fresh editor with no history of its own, so Undo has to turn to the document.
  TXnVellumEdit cell(&sheet);
  ed.SetInplaceEditor(&cell);
  ed.Undo();
  EXPECT_EQ(Data().CheckItemClass<TXnVotesInfo>(kPoll).FVotesId, 3) << "not yet";
  // Runs what Undo has posted. The value must still be 3 before this line and 7 after it, so the
  // order of these checks matters.
  QApplication::processEvents();
  EXPECT_EQ(ed.GetInplaceEditor(), nullptr);
  EXPECT_EQ(Data().CheckItemClass<TXnVotesInfo>(kPoll).FVotesId, 7);
}

}  // namespace
}  // namespace lumen::edit_testing
