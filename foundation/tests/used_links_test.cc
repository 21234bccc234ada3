/*
 * Runs TXnUsed against a scratch table on a database server and checks both the rows it leaves and
 * the SQL it sends. The fixture hands connection parameters to run_ and run_ to used_, while db_
 * fills and reads the table directly, so results are not judged by the code under test. Statement
 * text is captured through a global observer for as long as a StatementLog lives. The
 * parameterised tests run once for the editor build and once for the page server build, whose
 * results differ in GetUids.
 */
#include "foundation/used_links.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "foundation/run.h"
#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"

namespace lumen {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Records the SQL reported while it is in scope. The destructor clears the observer instead of
// restoring an earlier one, so two logs must not overlap.
class StatementLog {
 public:
  StatementLog() {
    // Each statement is copied into a string, so the log does not depend on how long the view
    // stays valid. The callback holds this, so the object must stay where it was built.
    SetDbStatementObserver([this](std::string_view sql) { statements.emplace_back(sql); });
  }
  ~StatementLog() { SetDbStatementObserver(nullptr); }
  // Statements that begin with `verb` (ignoring case).
  std::vector<std::string> Starting(const std::string& verb) const {
    std::vector<std::string> out;
    for (const auto& s : statements) {
      // The length test must come first: EqualsPrefix indexes s up to the length of p without
      // checking.
      if (s.size() >= verb.size() && EqualsPrefix(s, verb)) out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> statements;

 private:
  static bool EqualsPrefix(const std::string& s, const std::string& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      // std::tolower is undefined for negative values other than EOF, hence the casts for bytes
      // above 127.
      if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(p[i]))) return false;
    }
    return true;
  }
};

// The link table on a fresh database, for the build named by the parameter.
class UsedLinksTest : public ::testing::TestWithParam<TXnRunBuild> {
 protected:
  UsedLinksTest() : run_(GetParam()) {
    const auto& ep = testing::SharedServer();
    params_.AddParameter("hostname", ep.host);
    params_.AddParameter("database", db_.name());
    params_.AddParameter("user_name", ep.user);
    params_.AddParameter("password", ep.password);
    params_.AddParameter("port", std::to_string(ep.port));
    run_.SetConnectParams(&params_);
    run_.SetUsePackRequest(false);
    run_.SetUpperCaseTableName(false);
    used_.SetXnRun(&run_);
    // id has no AUTO_INCREMENT, so whoever inserts a row must supply a free id.
    db_.Exec(
        "CREATE TABLE used (id INT NOT NULL PRIMARY KEY, label VARCHAR(20), uid INT, did INT, "
        "lang VARCHAR(2) NOT NULL DEFAULT '')");
  }
  // The label goes into the SQL as it stands, so a caller must double any apostrophe in it.
  void Add(int id, const char* label, int uid, int did, const char* lang = "") {
    db_.Exec("INSERT INTO used VALUES (" + std::to_string(id) + ", '" + label + "', " + std::to_string(uid) + ", " +
             std::to_string(did) + ", '" + lang + "')");
  }
  // Sorting by id makes whole-table comparisons repeatable; numbers come back as text.
  Table Rows() { return db_.Query("SELECT id, label, uid, did, lang FROM used ORDER BY id"); }
  bool PageServer() const { return GetParam() == TXnRunBuild::kPageServer; }

  // The order of these members matters. They are destroyed in reverse, so used_ goes before the
  // run_ it points to, and run_ before params_.
  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_;
  TXnUsed used_;
};

TEST_P(UsedLinksTest, AddUsedLeavesOneRowPerLinkAndLanguage) {
  used_.AddUsed("textpage", 5, 7);
  used_.AddUsed("textpage", 5, 7);
  used_.AddUsed("textpage", 5, xnflEnglish, 7);
  used_.AddUsed("textpage", 5, xnflEnglish, 7);
  used_.AddUsed("textpage", 6, 7);
  // Five calls leave three rows: the repeats add nothing, but the English link stands beside the
  // one without a language.
  EXPECT_EQ(Rows(), (Table{{"1", "textpage", "5", "7", ""}, {"2", "textpage", "5", "7", "en"},
                           {"3", "textpage", "6", "7", ""}}));
  // The default language matches links of every language: nothing to add.
  db_.Exec("DELETE FROM used WHERE lang = ''");
  used_.AddUsed("textpage", 5, 7);
  EXPECT_EQ(Rows().size(), 1u);
  // These hold the arguments of the last call, even though it inserted nothing.
  EXPECT_EQ(used_.Symbol(), "textpage");
  EXPECT_EQ(used_.Uid(), 5);
  EXPECT_EQ(used_.Did(), 7);
}

TEST_P(UsedLinksTest, SetUsedInsertsUpdatesAndDedupesThroughTheDeleteQueue) {
  used_.SetUsed("csstext", 10, 1);
  EXPECT_EQ(Rows(), (Table{{"1", "csstext", "10", "1", ""}}));
  used_.SetUsed("csstext", 11, 1);
  EXPECT_EQ(Rows(), (Table{{"1", "csstext", "11", "1", ""}}));

  // With row 1 already there, the owner now has three csstext links; row 8 has another label and
  // must survive.
  Add(7, "csstext", 12, 1);
  Add(4, "csstext", 13, 1);
  Add(8, "other", 14, 1);
  StatementLog log;
  used_.SetUsed("csstext", 20, 1);
  // Row 1, the lowest id, is kept and takes the new uid, and the surplus rows go in a single
  // statement. The text is compared whole, so 7 must stand before 4.
  EXPECT_EQ(log.Starting("DELETE"), (std::vector<std::string>{"DELETE FROM used WHERE id = 7 or id = 4"}));
  EXPECT_EQ(Rows(), (Table{{"1", "csstext", "20", "1", ""}, {"8", "other", "14", "1", ""}}));

  // With a language the update writes it, and the lookup is per language.
  used_.SetUsed("csstext", 30, xnflGerman, 1);
  EXPECT_EQ(Rows(), (Table{{"1", "csstext", "20", "1", ""}, {"8", "other", "14", "1", ""},
                           {"9", "csstext", "30", "1", "de"}}));
  used_.SetUsed("csstext", 31, xnflGerman, 1);
  EXPECT_EQ(db_.Scalar("SELECT uid FROM used WHERE id = 9"), "31");

  // Uid -1 deletes the owner's links of the label and language.
  used_.SetUsed("csstext", -1, xnflGerman, 1);
  EXPECT_EQ(Rows().size(), 2u);
  used_.SetUsed("csstext", -1, 1);
  EXPECT_EQ(Rows(), (Table{{"8", "other", "14", "1", ""}}));
}

// The bool decides whether a missing link is inserted. An existing link is updated only if it is
// the sole match and its uid differs.
TEST_P(UsedLinksTest, EditUidChangesOnlyASingleDifferingLink) {
  StatementLog log;
  used_.EditUid("tmpltext", 3, false, 9);
  EXPECT_TRUE(Rows().empty());
  used_.EditUid("tmpltext", 3, true, 9);
  EXPECT_EQ(Rows(), (Table{{"1", "tmpltext", "3", "9", ""}}));

  log.statements.clear();
  used_.EditUid("tmpltext", 3, true, 9);
  EXPECT_TRUE(log.Starting("update").empty());
  used_.EditUid("tmpltext", 4, xnflFrench, false, 9);  // no French link, no insert
  EXPECT_TRUE(log.Starting("update").empty());
  used_.EditUid("tmpltext", 4, true, 9);
  EXPECT_EQ(log.Starting("update"), (std::vector<std::string>{"update used set uid = 4 where id = 1"}));

  // Two links now match. EditUid neither picks one to update nor inserts a third, even with the
  // flag set.
  Add(2, "tmpltext", 5, 9);
  log.statements.clear();
  used_.EditUid("tmpltext", 6, true, 9);
  EXPECT_TRUE(log.Starting("update").empty());
  EXPECT_TRUE(log.Starting("insert").empty());
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_P(UsedLinksTest, DeleteForms) {
  Add(1, "usercontx", 1, 10);
  Add(2, "usercontx", 2, 10);
  Add(3, "usercontx", 1, 11, "en");
  Add(4, "itemcontx", 1, 10);
  Add(5, "itemcontx", 7, 12);

  // -1 stands for any owner here and for any uid in the next call. Rows 1 and 4 also have uid 1
  // but are not English, so only row 3 goes.
  used_.DeleteUsed("usercontx", 1, xnflEnglish, -1);
  EXPECT_EQ(Rows().size(), 4u);  // only the English link of uid 1
  used_.DeleteUsed("usercontx", -1, 10);
  EXPECT_EQ(Rows(), (Table{{"4", "itemcontx", "1", "10", ""}, {"5", "itemcontx", "7", "12", ""}}));

  Add(6, "usercontx", 3, 10);
  used_.DeleteUsed("usercontx", 10);
  EXPECT_EQ(Rows().size(), 2u);

  StatementLog log;
  // An empty id list must send nothing at all, since there would be no condition to put after
  // "where".
  used_.DeleteUsed(std::vector<int>{}, xndsUID | xndsDID);
  EXPECT_TRUE(log.statements.empty());
  // Each selected column gets its own statement. Row 4 goes by uid 1 and row 5 by did 12, which
  // empties the table.
  used_.DeleteUsed(std::vector<int>{1, 12}, xndsUID | xndsDID);
  EXPECT_EQ(log.statements, (std::vector<std::string>{"delete from used where  (uid = 1 or uid = 12)",
                                                      "delete from used where  (did = 1 or did = 12)"}));
  EXPECT_TRUE(Rows().empty());

  Add(7, "a", 1, 2, "en");
  Add(8, "b", 1, 2, "de");
  // Both rows have uid 1; the language limits the delete to row 8.
  used_.DeleteUsed(std::vector<int>{1}, xndsUID, xnflGerman);
  EXPECT_EQ(Rows(), (Table{{"7", "a", "1", "2", "en"}}));
}

TEST_P(UsedLinksTest, QueriesReadInOrderOfId) {
  EXPECT_EQ(used_.GetUid("textpage", 1), -1);
  // Ids are added out of order so that reading by id shows: GetUid must return 30 from row 3, not
  // 40 from the row inserted first.
  Add(5, "textpage", 40, 1);
  Add(3, "textpage", 30, 1, "en");
  Add(4, "textpage", 30, 1);
  Add(6, "textgall", 50, 2);
  EXPECT_EQ(used_.GetUid("textpage", 1), 30);
  EXPECT_EQ(used_.GetUid("textpage", 1, xnflGerman), -1);
  used_.SetLang(xnflEnglish);
  EXPECT_EQ(used_.GetUid("textpage", 1), 30);
  used_.SetLang(xnflDefault);

  // The entry already in the list shows whether GetUids appends, as the page server build does, or
  // replaces, as the editor does. Uid 30 is linked twice but listed once.
  std::vector<std::string> uids{"99"};
  used_.GetUids("textpage", uids, 1);
  if (PageServer()) {
    EXPECT_EQ(uids, (std::vector<std::string>{"99", "30", "40"}));
  } else {
    EXPECT_EQ(uids, (std::vector<std::string>{"30", "40"}));
  }

  // Unlike GetUids, GetDids clears the list in both builds and keeps repeats: rows 3 and 4 both
  // give "1". It returns false when nothing was found.
  std::vector<std::string> dids{"stale"};
  EXPECT_TRUE(used_.GetDids(dids, 30));
  EXPECT_EQ(dids, (std::vector<std::string>{"1", "1"}));
  EXPECT_TRUE(used_.GetDids(dids, 30, xnflEnglish));
  EXPECT_EQ(dids, (std::vector<std::string>{"1"}));
  EXPECT_FALSE(used_.GetDids(dids, 77));
  EXPECT_TRUE(dids.empty());

  EXPECT_TRUE(used_.IsUsed(50));
  EXPECT_FALSE(used_.IsUsed(51));
  EXPECT_TRUE(used_.IsUsed(30, xnflEnglish));
  EXPECT_FALSE(used_.IsUsed(40, xnflEnglish));
  EXPECT_TRUE(used_.IsUsed("textgall", 2));
  EXPECT_FALSE(used_.IsUsed("textgall", 1));
}

// GetUidsOfLabels must return one list per label, in the order asked, equal to what separate
// queries find.
TEST_P(UsedLinksTest, SeveralLabelsInOneReadFindWhatOneLabelReadsFind) {
  Add(9, "textpage", 11, 1, "en");
  Add(3, "metapage", 31, 1, "en");
  Add(5, "MetaPage", 32, 1, "en");  // the server's comparison ignores case
  Add(4, "metapage", 31, 1, "en");  // repeats are kept
  Add(6, "metapage", 33, 1, "de");  // another language
  Add(7, "metapage", 34, 2, "en");  // another owner
  // The doubled apostrophe is SQL quoting; the stored label is css'page.
  Add(8, "css''page", 40, 1, "en");
  Add(10, "backpage", 0, 1, "");
  const std::vector<std::string> labels = {"textpage", "metapage", "css'page", "scriptpage", "backpage"};
  for (TXnFieldLanguage lang : {xnflEnglish, xnflDefault}) {
    SCOPED_TRACE(lang == xnflEnglish ? "English" : "any language");
    std::vector<std::vector<std::string>> one_by_one;
    for (const std::string& label : labels) {
      // Added before the query runs, so a label without rows, such as scriptpage, still holds its
      // place with an empty list.
      std::vector<std::string>& uids = one_by_one.emplace_back();
      for (const auto& row : db_.Query("SELECT uid FROM used WHERE label = '" +
                                       std::string(label == "css'page" ? "css''page" : label) + "' AND did = 1" +
                                       (lang == xnflEnglish ? " AND lang = 'en'" : "") + " ORDER BY id")) {
        uids.push_back(row[0]);
      }
    }
    // Started after the reference queries so that they cannot add to the count of one statement.
    StatementLog log;
    EXPECT_EQ(used_.GetUidsOfLabels(labels, 1, lang), one_by_one);
    EXPECT_EQ(log.statements.size(), 1u);
  }
  // Rows 3, 4 and 5 in order of id; row 6 is German and row 7 belongs to another owner.
  EXPECT_EQ(used_.GetUidsOfLabels(labels, 1, xnflEnglish)[1], (std::vector<std::string>{"31", "31", "32"}));
  for (size_t i = 0; i < labels.size(); ++i) {
    const auto uids = used_.GetUidsOfLabels(labels, 1, xnflEnglish)[i];
    // GetUid must agree with the first entry of the list, or give -1 where the list is empty.
    EXPECT_EQ(used_.GetUid(labels[i], 1, xnflEnglish), uids.empty() ? -1 : std::stoi(uids[0])) << labels[i];
  }
  StatementLog none;
  EXPECT_TRUE(used_.GetUidsOfLabels({}, 1, xnflEnglish).empty());
  EXPECT_TRUE(none.statements.empty());
}

TEST_P(UsedLinksTest, LabelsAreEscaped) {
  used_.AddUsed("a'b\\c", 1, 2);
  EXPECT_EQ(db_.Scalar("SELECT label FROM used"), "a'b\\c");
  EXPECT_EQ(used_.GetUid("a'b\\c", 2), 1);
  // Put into the query unescaped, this label would close the quoted text and match the row above,
  // giving 1 instead of -1.
  EXPECT_EQ(used_.GetUid("' or '1'='1", 2), -1);
}

// Without SetXnRun, writes do nothing, lookups report no link and GetUids leaves the list as it
// was.
TEST_P(UsedLinksTest, NothingHappensWithoutARunner) {
  TXnUsed lone;
  DbCounters before = ReadDbCounters();
  lone.AddUsed("x", 1, 2);
  lone.SetUsed("x", 1, 2);
  lone.EditUid("x", 1, true, 2);
  lone.DeleteUsed("x", 2);
  lone.DeleteUsed(std::vector<int>{1}, xndsUID);
  std::vector<std::string> list{"keep"};
  lone.GetUids("x", list, 2);
  EXPECT_EQ(list, (std::vector<std::string>{"keep"}));
  EXPECT_EQ(lone.GetUid("x", 2), -1);
  EXPECT_FALSE(lone.IsUsed(1));
  EXPECT_FALSE(lone.GetDids(list, 1));
  // The counter difference proves that no connection was even tried.
  EXPECT_EQ((ReadDbCounters() - before).connect_attempts, 0u);
  EXPECT_EQ(lone.GetAndLang(xnflEnglish), "");
  // The clause starts with a space so it can be appended to a condition; the default language adds
  // none.
  EXPECT_EQ(used_.GetAndLang(xnflEnglish), " and lang = 'en'");
  EXPECT_EQ(used_.GetAndLang(xnflDefault), "");
}

// A failed connection looks the same to the caller as a missing link: -1 or false, and no
// exception from SetUsed.
TEST_P(UsedLinksTest, ServerDownFindsNothing) {
  TConnectParams down;
  down.AddParameter("hostname", "127.0.0.1");
  down.AddParameter("port", "1");
  run_.SetConnectParams(&down);
  EXPECT_EQ(used_.GetUid("textpage", 1), -1);
  EXPECT_NO_THROW(used_.SetUsed("textpage", 2, 1));
  EXPECT_FALSE(used_.IsUsed(2));
}

INSTANTIATE_TEST_SUITE_P(Builds, UsedLinksTest, ::testing::Values(TXnRunBuild::kEditor, TXnRunBuild::kPageServer),
                         [](const ::testing::TestParamInfo<TXnRunBuild>& test_case) {
                           // Test names must be unique, so a third build in the list needs its own
                           // name here; as written it would also be called PageServer.
                           return test_case.param == TXnRunBuild::kEditor ? "Editor" : "PageServer";
                         });

}  // namespace
}  // namespace lumen
