/*
 * Feeds two lists of objects into a version comparison and checks the action each object gets:
 * insert, update, delete, none, or outside when the receiving side is newer. Most cases are rows
 * of one table, filled in side by side, activated once and then compared with the expected
 * results, counters and flags. The other tests write the key lines directly, clear the list in
 * steps, feed it numbers it cannot read and run it on thousands of objects. Results and flags
 * belong to the last activation, so a changed list or setting shows only after the next one.
 */
#include "editor/publishing/version_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lumen {
namespace {

using A = TXnVersSQLAction;

struct Obj {
  int32_t id;
  int32_t version;  // unused in string mode
  std::string name;
};

// One expected result. A version of -1 means that the side has no such object, and in string mode
// both versions are -1 because none are compared.
struct Want {
  A action;
  int32_t id;
  int32_t vers_a;
  int32_t vers_b;
  std::string name;
};

struct Counts {
  int insert, update, del, outside;
};

struct Row {
  const char* name;
  std::vector<Obj> a, b;
  bool string_mode;
  bool allow_delete;
  TXnVersCompareType type;
  std::vector<Want> want;
  Counts counts;
};

// Lets a result be checked against a row directly. Describe below supplies the readable text, as a
// failed EXPECT_TRUE would print only the expression.
bool operator==(const TXnVersionListItem& item, const Want& w) {
  return item.Action == w.action && item.ItemId == w.id && item.VersA == w.vers_a &&
         item.VersB == w.vers_b && item.Name == w.name;
}

std::string Describe(const TXnVersionListItem& item) {
  return "{" + std::to_string(static_cast<int>(item.Action)) + " " +
         std::to_string(item.ItemId) + " " + std::to_string(item.VersA) + " " +
         std::to_string(item.VersB) + " \"" + item.Name + "\"}";
}

constexpr auto kAB = TXnVersCompareType::xnvctAB;
constexpr auto kBA = TXnVersCompareType::xnvctBA;

TEST(VersionListTest, Comparisons) {
  // The publishing side's objects come first, in their own order, and the deletes after them. An
  // update carries the publishing side's name, while none and outside carry the receiving side's:
  // 3 against 2 gives "five", but 2 against 4 gives "theirs". With kBA the roles swap, and so do
  // the version columns: object 5 with 3 on A and 4 on B is an update listed as 4, 3.
  const Row rows[] = {
      {"update, insert and delete",
       {{5, 3, "five"}, {7, 1, "seven"}}, {{5, 2, "five web"}, {9, 4, "nine"}},
       false, true, kAB,
       {{A::xnvsqlaUpdate, 5, 3, 2, "five"},
        {A::xnvsqlaInsert, 7, 1, -1, "seven"},
        {A::xnvsqlaDelete, 9, -1, 4, "nine"}},
       {1, 1, 1, 0}},
      {"server newer is outside",
       {{5, 2, "mine"}}, {{5, 4, "theirs"}},
       false, true, kAB,
       {{A::xnvsqlaOutside, 5, 2, 4, "theirs"}},
       {0, 0, 0, 1}},
      {"no delete results when deleting is off",
       {{5, 2, "mine"}}, {{5, 4, "theirs"}, {9, 1, "nine"}},
       false, false, kAB,
       {{A::xnvsqlaOutside, 5, 2, 4, "theirs"}},
       {0, 0, 0, 1}},
      {"equal versions in other orders keep their own names",
       {{1, 1, "a1"}, {2, 5, "a2"}, {3, 7, "a3"}}, {{3, 7, "b3"}, {1, 1, "b1"}, {2, 5, "b2"}},
       false, true, kAB,
       {{A::xnvsqlaNone, 1, 1, 1, "b1"},
        {A::xnvsqlaNone, 2, 5, 5, "b2"},
        {A::xnvsqlaNone, 3, 7, 7, "b3"}},
       {0, 0, 0, 0}},
      {"string mode: same charset unchanged, other charset updated",
       {{3, 0, "utf-8"}, {4, 0, "windows-1251"}}, {{3, 0, "utf-8"}, {4, 0, "koi8-r"}},
       true, true, kAB,
       {{A::xnvsqlaNone, 3, -1, -1, "utf-8"}, {A::xnvsqlaUpdate, 4, -1, -1, "windows-1251"}},
       {0, 1, 0, 0}},
      {"string mode inserts and deletes",
       {{1, 0, "en"}}, {{2, 0, "de"}},
       true, true, kAB,
       {{A::xnvsqlaInsert, 1, -1, -1, "en"}, {A::xnvsqlaDelete, 2, -1, -1, "de"}},
       {1, 0, 1, 0}},
      {"a key listed once per part counts with its first entry",
       {{5, 3, "five"}}, {{5, 3, "part one"}, {5, 9, "part two"}, {8, 1, "x"}, {8, 2, "x"}},
       false, true, kAB,
       {{A::xnvsqlaNone, 5, 3, 3, "part one"}, {A::xnvsqlaDelete, 8, -1, 1, "x"}},
       {0, 0, 1, 0}},
      {"a repeated key on the first side gives one result",
       {{5, 3, "five"}, {5, 1, "again"}}, {},
       false, true, kAB,
       {{A::xnvsqlaInsert, 5, 3, -1, "five"}},
       {1, 0, 0, 0}},
      {"BA publishes from side B",
       {{5, 3, "a5"}, {6, 1, "a6"}}, {{5, 4, "b5"}, {7, 2, "b7"}},
       false, true, kBA,
       {{A::xnvsqlaUpdate, 5, 4, 3, "b5"},
        {A::xnvsqlaInsert, 7, 2, -1, "b7"},
        {A::xnvsqlaDelete, 6, -1, 1, "a6"}},
       {1, 1, 1, 0}},
      {"both sides empty", {}, {}, false, true, kAB, {}, {0, 0, 0, 0}},
      {"negative versions from unreadable numbers",
       {{4, 0, "four"}}, {{4, -1, "four"}},
       false, true, kAB,
       {{A::xnvsqlaUpdate, 4, 0, -1, "four"}},
       {0, 1, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TXnVersionList list;
    list.SetStringCompare(row.string_mode);
    list.SetAllowDelete(row.allow_delete);
    list.SetCompareType(row.type);
    // Side 0 is A and side 1 is B, whichever of them publishes.
    for (int side = 0; side < 2; ++side) {
      for (const Obj& o : side == 0 ? row.a : row.b) {
        if (row.string_mode) {
          // In string mode the text given as the name, here a charset, is itself what gets
          // compared.
          list.AddItemString(o.name, o.id, side);
        } else {
          list.AddItem(o.name, o.id, side, o.version);
        }
      }
    }
    list.Activate();
    // Fatal, because the loop below indexes the results by the expected count.
    ASSERT_EQ(list.ResultList().size(), row.want.size());
    for (size_t i = 0; i < row.want.size(); ++i) {
      EXPECT_TRUE(list.ResultList()[i] == row.want[i])
          << "result " << i << ": " << Describe(list.ResultList()[i]);
    }
    EXPECT_EQ(list.ToInsert(), row.counts.insert);
    EXPECT_EQ(list.ToUpdate(), row.counts.update);
    EXPECT_EQ(list.ToDelete(), row.counts.del);
    EXPECT_EQ(list.Outside(), row.counts.outside);
    EXPECT_EQ(list.ExistToInsert(), row.counts.insert > 0);
    EXPECT_EQ(list.ExistToUpdate(), row.counts.update > 0);
    EXPECT_EQ(list.ExistToDelete(), row.counts.del > 0);
    EXPECT_EQ(list.ExistOutside(), row.counts.outside > 0);
    const bool any = row.counts.insert + row.counts.update + row.counts.del +
                         row.counts.outside > 0;
    EXPECT_EQ(list.GetExistToAction(), any);
    EXPECT_EQ(list.ExistToAction(), any);
  }
}

TEST(VersionListTest, KeyLinesAndClearing) {
  TXnVersionList list;
  // A versioned object is kept as the line "12=4", id then version, and a string object as its id
  // alone. The names are kept in a parallel list.
  list.AddItem("page", 12, 0, 4);
  list.AddItemString("en", 3, 1);
  EXPECT_EQ(list.AList(), std::vector<std::string>{"12=4"});
  EXPECT_EQ(list.BList(), std::vector<std::string>{"3"});
  EXPECT_EQ(list.AName(), std::vector<std::string>{"page"});

  // Lines written directly need a name at the same index, so both lists of a side are changed
  // together. With side B empty, object 1 becomes a single insert.
  list.AList() = {"1=1"};
  list.AName() = {"x"};
  list.BList().clear();
  list.BName().clear();
  list.Activate();
  EXPECT_EQ(list.ResultList().size(), 1u);
  EXPECT_TRUE(list.GetExistToAction());

  // The first argument spares side A, so its line survives while the results go.
  list.Clear(false, true, true);
  EXPECT_TRUE(list.ResultList().empty());
  EXPECT_EQ(list.AList().size(), 1u);
  EXPECT_TRUE(list.GetExistToAction());  // flags stay until ClearTo or Activate
  list.ClearTo();
  EXPECT_FALSE(list.GetExistToAction());
  EXPECT_EQ(list.ToInsert(), 0);
  list.Clear();
  EXPECT_TRUE(list.AList().empty());
  EXPECT_TRUE(list.AName().empty());

  // A new comparison forgets the old flags and results.
  list.AddItem("y", 2, 1, 1);
  list.Activate();
  // The one object left is on side B, so all it could give is a delete. With deletes off nothing
  // may remain, including anything the activation before this one produced.
  list.SetAllowDelete(false);
  list.Activate();
  EXPECT_TRUE(list.ResultList().empty());
  EXPECT_FALSE(list.GetExistToAction());
}

TEST(VersionListTest, NumbersThatCannotBeComparedFail) {
  // The first row has a key that is no number. The second fails only when the versions of a key
  // found on both sides are read. In the third the whole line "5=1" is taken as the key, since
  // string mode does not split at the equals sign.
  struct BadRow {
    const char* name;
    std::vector<std::string> a, b;
  } const rows[] = {
      {"key", {"x=1"}, {}},
      {"version on both sides", {"5=1"}, {"5=two"}},
      {"string mode key is the whole line", {"5=1"}, {"5=1"}},
  };
  for (const BadRow& row : rows) {
    SCOPED_TRACE(row.name);
    TXnVersionList list;
    // The mode is taken from the start of the row's name, so renaming the third row would change
    // what it tests.
    list.SetStringCompare(std::string_view(row.name).starts_with("string"));
    list.AList() = row.a;
    // One name for each line keeps the parallel lists equally long, so that the bad number is the
    // only thing wrong.
    list.AName().assign(row.a.size(), "n");
    list.BList() = row.b;
    list.BName().assign(row.b.size(), "n");
    EXPECT_THROW(list.Activate(), std::invalid_argument);
  }
}

TEST(VersionListTest, LargeListsCompareByKey) {
  // Reversed second side: every object still finds its partner.
  TXnVersionList list;
  constexpr int kCount = 5000;
  for (int i = 0; i < kCount; ++i) list.AddItem("a", i, 0, i % 3);
  // Side B stops at 1, so object 0 has no partner and is the single insert.
  for (int i = kCount - 1; i >= 1; --i) list.AddItem("b", i, 1, 1);
  list.Activate();
  // Objects with equal versions (i % 3 == 1) stay in the results without an action, which is why
  // every object of side A is counted here.
  ASSERT_EQ(list.ResultList().size(), static_cast<size_t>(kCount));
  EXPECT_EQ(list.ResultList()[0].Action, A::xnvsqlaInsert);
  EXPECT_EQ(list.ToInsert(), 1);
  EXPECT_EQ(list.ToUpdate(), 1666);  // i % 3 == 2: 2, 5, ..., 4997
  EXPECT_EQ(list.Outside(), 1666);   // i % 3 == 0: 3, 6, ..., 4998
  EXPECT_EQ(list.ToDelete(), 0);
}

}  // namespace
}  // namespace lumen
