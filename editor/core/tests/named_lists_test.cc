/*
 * Checks the editing of named lists from the bottom up: the filter that accepts or refuses a text,
 * the list model with its button states, and the store that carries changes into the database.
 * Once the store is attached, the model's Add, Edit and Delete write rows, and a refusal by the
 * store leaves the model as it was. The store test runs for each list use on a real database, with
 * queued answers for the dialogs.
 */
#include "editor/core/admin/named_lists.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <variant>

#include "editor/core/module/tree_commands.h"
#include "foundation/params_store.h"

#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

// By default every character has to be in the list, so the "a" spoils "12a". After
// SetExclusive(false) one listed character is enough, such as the blank in "a b".
TEST(IsInListTest, CharKindDigitsExclusiveAndAny) {
  TXnIsInList digits;
  digits.SetListOfElement({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  EXPECT_TRUE(digits.IsEnters("123"));
  EXPECT_FALSE(digits.IsEnters("12a"));
  EXPECT_FALSE(digits.IsEnters(""));
  TXnIsInList marks;
  marks.SetListOfElement({" ", ":", "."});
  marks.SetExclusive(false);
  EXPECT_TRUE(marks.IsEnters("a b"));
  EXPECT_TRUE(marks.IsEnters("x.y"));
  EXPECT_FALSE(marks.IsEnters("xy"));
}

TEST(IsInListTest, SingleCharStringAndNumberKinds) {
  TXnIsInList l;
  l.SetListOfElement({"abc", "def"});
  l.SetCheckSymbol(false);
  EXPECT_TRUE(l.IsEnters("a"));   // one character, first of an element
  EXPECT_FALSE(l.IsEnters("ab"));
  // The list survives a change of kind. Now the whole text has to equal an element, case included.
  l.SetTypeOfArray(xntaString);
  EXPECT_TRUE(l.IsEnters("def"));
  EXPECT_FALSE(l.IsEnters("DEF"));
  l.SetTypeOfArray(xntaNumber);
  EXPECT_FALSE(l.IsEnters("1"));
}

TEST(ListManageTest, RefusalsEnableAndButtonsFollowSelection) {
  TXnListManage m;
  m.Restricts = XnRestrictBit(xnlrComaPoint) | XnRestrictBit(xnlrSpace);
  TXnIsInList reserved;
  reserved.SetTypeOfArray(xntaString);
  reserved.SetCheckSymbol(false);
  reserved.SetListOfElement({"select"});
  m.RestrictList = &reserved;
  m.Clear();
  m.AppendLoaded("Top", 4);
  m.AppendLoaded("Side", 5);
  // The refusals have different causes: "TOP" repeats "Top" in another case, the semicolon and the
  // blank hit the two restriction bits, and "select" is in the reserved list.
  for (const char* refused : {"", "TOP", "a;b", "a b", "select"}) {
    m.SetText(refused);
    EXPECT_FALSE(m.AddEnabled()) << refused;
  }
  m.SetText("Bottom");
  EXPECT_TRUE(m.AddEnabled());
  EXPECT_FALSE(m.EditEnabled());  // nothing selected
  m.Click(0);
  EXPECT_EQ(m.Text(), "Top");
  EXPECT_TRUE(m.DeleteEnabled());
  EXPECT_FALSE(m.UpEnabled());
  EXPECT_TRUE(m.DownEnabled());
  m.SetText("Header");
  EXPECT_TRUE(m.EditEnabled());
  // The selection travels with the moved entry. Top is now the last of two, so Up and Down trade
  // their states.
  m.Down();
  EXPECT_EQ(m.List()[1].Name, "Top");
  EXPECT_TRUE(m.UpEnabled());
  EXPECT_FALSE(m.DownEnabled());
}

TEST(FolderNameTest, OkOnlyForANewNonEmptyName) {
  EXPECT_FALSE(FolderNameOkEnabled("Styles", "Styles"));
  EXPECT_FALSE(FolderNameOkEnabled("Styles", ""));
  EXPECT_TRUE(FolderNameOkEnabled("Styles", "Styles2"));
}

TEST(NamedListUsesTest, ThirteenDistinctUsesWithTheirRestrictions) {
  const auto& uses = XnNamedListUses();
  ASSERT_EQ(uses.size(), static_cast<size_t>(kXnNamedListCount));
  for (const auto& u : uses) {
    // Menus and contexts are the two lists that allow this punctuation; user registration is the
    // one that bars blanks.
    const bool punct = (u.Restricts & XnRestrictBit(xnlrComaPoint)) != 0;
    EXPECT_EQ(punct, u.FormName != "TFListMenus" && u.FormName != "TFListContexts") << u.FormName;
    EXPECT_EQ((u.Restricts & XnRestrictBit(xnlrSpace)) != 0, u.FormName == "TFListRegisterUser");
  }
  EXPECT_EQ(FindNamedListUse("TFListMenuStruc")->ViewStateItem, 21);
  EXPECT_EQ(FindNamedListUse("nothing"), nullptr);
}

// Every use, on a real database: add, rename, refuse a delete while in use,
// delete, refuse an over-long name.
class NamedListStoreTest : public ::testing::TestWithParam<int> {
 protected:
  testing::DmDatabase d;
  testing::ScriptedPrompt prompt;
};

TEST_P(NamedListStoreTest, AddRenameDeleteWithRefusals) {
  const TXnNamedListUse& use = XnNamedListUses()[GetParam()];
  SCOPED_TRACE(std::string(use.FormName));
  TXnNamedListStore store(use, d.run, d.used, prompt);
  TXnListManage m;
  // Attach has to come before the edits below, or they would change the model without reaching the
  // database.
  store.Attach(m);
  m.Clear();
  const std::optional<TXnNamedEntries> loaded = store.Load();
  ASSERT_TRUE(loaded.has_value());
  for (const auto& e : *loaded) m.AppendLoaded(e.Name, e.Object);
  // The table may hold rows from the start, so later counts are relative to this one.
  const size_t before = m.List().size();

  m.SetText("Alpha");
  ASSERT_TRUE(m.AddEnabled());
  m.Add();
  ASSERT_EQ(m.List().size(), before + 1);
  // Object holds the id of the new row, and the queries below find the row by it.
  const int id = m.List().back().Object;
  ASSERT_GT(id, 0);
  const std::string table(use.Table);
  EXPECT_EQ(d.db.Scalar("SELECT name FROM " + table + " WHERE id = " + std::to_string(id)), "Alpha");
  // Uses with a type keep their rows in rtree, where a new row has version 1 and the rename below
  // raises it to 2.
  if (!use.Type.empty()) {
    EXPECT_EQ(d.db.Scalar("SELECT type FROM rtree WHERE id = " + std::to_string(id)), use.Type);
    EXPECT_EQ(d.db.Scalar("SELECT vers FROM rtree WHERE id = " + std::to_string(id)), "1");
    // IFNULL turns a missing parent into the text "null" so that it can be compared; uses with a
    // parent column store 0 instead.
    EXPECT_EQ(d.db.Scalar("SELECT IFNULL(id_fk_rtree,'null') FROM rtree WHERE id = " + std::to_string(id)),
              use.ParentColumn ? "0" : "null");
  }
  EXPECT_EQ(store.Load()->size(), before + 1);

  m.Click(static_cast<int>(m.List().size()) - 1);
  m.SetText("Beta");
  ASSERT_TRUE(m.EditEnabled());
  m.Edit();
  EXPECT_EQ(m.List().back().Name, "Beta");
  EXPECT_EQ(d.db.Scalar("SELECT name FROM " + table + " WHERE id = " + std::to_string(id)), "Beta");
  if (!use.Type.empty()) {
    EXPECT_EQ(d.db.Scalar("SELECT vers FROM rtree WHERE id = " + std::to_string(id)), "2");
  }

  // A name longer than the column is refused, never cut.
  prompt.Answer(kIdOk);
  // One character over the limit. The model has to keep Beta as well, or it would show a name that
  // the table does not hold.
  m.SetText(std::string(use.MaxName + 1, 'x'));
  m.Edit();
  ASSERT_EQ(prompt.Asked().size(), 1u);
  EXPECT_EQ(m.List().back().Name, "Beta");
  EXPECT_EQ(d.db.Scalar("SELECT name FROM " + table + " WHERE id = " + std::to_string(id)), "Beta");
  prompt.Answer(kIdOk);
  m.SetText(std::string(use.MaxName + 1, 'y'));
  m.Add();
  EXPECT_EQ(m.List().size(), before + 1);
  EXPECT_EQ(d.Count(table), static_cast<int>(before + 1));

  // In use: the dialog's text, nothing deleted.
  if (table == "groups")
    d.db.Exec("INSERT INTO usergroups VALUES (7," + std::to_string(id) + ")");
  else
    d.AddLink("usercontx", id, 3);
  // Gives the row some content, so that the final delete can be seen to remove it from blb too.
  if (!use.Type.empty()) d.AddPart(id, "item", "<a>1</a>");
  prompt.Answer(kIdOk);
  m.Click(static_cast<int>(m.List().size()) - 1);
  m.Delete();
  ASSERT_EQ(prompt.Asked().size(), 3u);
  EXPECT_EQ(prompt.Asked()[2].text, use.UsedText);
  EXPECT_EQ(prompt.Asked()[2].caption, "Warning!");
  EXPECT_EQ(m.List().size(), before + 1);
  EXPECT_EQ(d.Count(table, "id = " + std::to_string(id)), 1);

  // Both link tables are emptied because the use was recorded in one or the other, depending on
  // the list. The refused delete left the entry selected, so Delete needs no new click.
  d.db.Exec("DELETE FROM usergroups");
  d.db.Exec("DELETE FROM used");
  m.Delete();
  EXPECT_EQ(m.List().size(), before);
  EXPECT_EQ(d.Count(table, "id = " + std::to_string(id)), 0);
  EXPECT_EQ(d.Count("blb", "id_fk_rtree = " + std::to_string(id)), 0);
  // A leftover answer would mean that an expected dialog never came up.
  EXPECT_EQ(prompt.Unused(), 0u);
}

TEST(NamedListDoneTest, ListOfMenusStoresTheLastAddedNameAsCurrentMenu) {
  testing::DmDatabase d;
  testing::ScriptedPrompt prompt;
  const testing::ScratchDir scratch("lumen-lists-");
  TCheckIniFile ini;
  ini.SetIniFileCatalog(scratch.path());
  ini.SetIniFileName("lumdesk.ini");
  TXnParamsStore view;
  view.SetCheckIniFile(&ini);
  SetupDataModuleViewState(view);
  TXnNamedListStore store(*FindNamedListUse("TFListMenus"), d.run, d.used, prompt);
  TXnListManage m;
  store.Attach(m);
  m.OnListDoneEvent = [&](TXnListManage& s) { store.Done(s.LastUpdate(), &view); };
  m.Clear();
  m.SetText("Top");
  m.Add();
  m.Done();
  // Overwrites the value in memory, so that "Top" can only come from the stored parameter read
  // next.
  view.ParamItems().GetItem(0).SetValue(std::string("other"));
  view.GetStoreParameter(0);
  EXPECT_EQ(std::get<std::string>(view.ParamItems().GetItem(0).Value()), "Top");
}

// Range excludes its end, so the parameters are the valid indexes of XnNamedListUses().
INSTANTIATE_TEST_SUITE_P(AllUses, NamedListStoreTest, ::testing::Range(0, kXnNamedListCount));

}  // namespace
}  // namespace lumen
