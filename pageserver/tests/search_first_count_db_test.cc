// The first search of words no total is kept for, counted from the index's
// bits: what it asks the database, statement by statement, beside what it
// answers (the same as a search that reads every text).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_counters.h"
#include "publishing_fixture.h"

namespace lumen {
namespace {

// Search template 9 over title, text, keywords and descriptions, results
// on page 90.
constexpr const char* kTemplate =
    "<data 1=\"1\" 2=\"1\" 3=\"1\" 4=\"1\" 8=\"1\" 10=\"3\" 11=\"4\" 13=\"1\" 24=\"info\" 28=\"txt\" 29=\"xhit\" "
    "31=\"thit\" 32=\"url\" 40=\"1\" 41=\"1\" 42=\"1\" 43=\"1\" 45=\"1\" 47=\"1\" 48=\"90\"></data>";

class SearchFirstCountDbTest : public PublishingDbTest {
 protected:
  void SetUp() override {
    PublishingDbTest::SetUp();
    Upload("t=searchtmpl&id=9&name=S", kTemplate);
    Upload("t=text&name=R&tmpl=0&id=91", "<div id=out><#outputsearch=1></div>");
    Upload("t=page&lg=en&st=n&id=90&name=Results", "<data 6=\"91\"></data>");
    // Texts on pages, one of them with keywords that hold the word too,
    // and a text no page shows.
    Upload("t=text&name=T&tmpl=0&id=20", "<p>an orchid in the garden</p>");
    Upload("t=text&name=T&tmpl=0&id=21", "<p>roses and an orchid</p>");
    Upload("t=text&name=T&tmpl=0&id=22", "<p>a hidden orchid</p>");
    Upload("t=meta&id=64&m=keywords&at=name&name=K", "orchid, garden");
    Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\" 2=\"64;\"></data>");
    Upload("t=page&lg=en&st=n&id=31&name=Roses", "<data 6=\"21\"></data>");
    std::ostringstream out, log;
    ASSERT_EQ(TWebM().RebuildSearchIndex("a.example", out, log), 0) << log.str();
  }

  void Upload(const std::string& fields, const std::string& data) {
    EXPECT_EQ(PostA("/in", "count=1&queue=1&v=1&" + fields + "&data=" + Enc(data)), "") << fields;
  }

  // The reply of a search and the statements it made.
  std::string Search(const std::string& words, std::vector<std::string>& statements) {
    statements.clear();
    SetDbStatementObserver([&](std::string_view sql) { statements.emplace_back(sql); });
    std::string body = Request("GET", "/search?tml=9&lg=en&search=" + words, "");
    SetDbStatementObserver({});
    return body;
  }
  // The same reply without the index and the kept totals: every text read.
  std::string ScannedReply(const std::string& words) {
    db_.Exec("rename table searchindexed_a to searchindexed_off");
    db_.Exec("update searchgen_a set id = 2 where id = 1");
    std::vector<std::string> statements;
    std::string body = Search(words, statements);
    db_.Exec("rename table searchindexed_off to searchindexed_a");
    db_.Exec("update searchgen_a set id = 1, n = n + 1 where id = 2");
    return body;
  }
  static int Naming(const std::vector<std::string>& statements, std::string_view part) {
    int n = 0;
    for (const std::string& sql : statements) n += sql.find(part) != std::string::npos;
    return n;
  }
  // Statements that are a count of their own, not a part of another.
  static int Counts(const std::vector<std::string>& statements) {
    int n = 0;
    for (const std::string& sql : statements) {
      n += sql.rfind("select Count(id)", 0) == 0 || sql.find("FOR select Count(id)") != std::string::npos;
    }
    return n;
  }
};

// The meta hits are counted in the statement that reads the words' bits,
// and a log with nothing to drop is not asked to drop it: a first search
// of a word of few texts pays for no round trip beyond those it needs.
TEST_F(SearchFirstCountDbTest, MetaHitsComeWithTheBitsAndAnEmptyLogIsLeftAlone) {
  const std::string scanned = ScannedReply("orchid");
  db_.Exec("delete from searchcount_a");
  ASSERT_EQ(Count("select count(*) from searchlog_a"), 0);
  std::vector<std::string> statements;
  const std::string first = Search("orchid", statements);
  EXPECT_EQ(first, scanned);
  EXPECT_EQ(Naming(statements, "searchbits_a"), 1) << "counted from the bits";
  // (The total's key, which names the counts, is stored too.)
  EXPECT_EQ(Naming(statements, "Count(id) from meta_a"), 2);
  for (const std::string& sql : statements) {
    if (sql.find("Count(id) from meta_a") != std::string::npos && sql.rfind("replace into searchcount_a", 0) != 0) {
      EXPECT_NE(sql.find("searchbits_a"), std::string::npos) << "the meta hits in that same statement";
    }
  }
  EXPECT_EQ(Counts(statements), 0) << "no count of its own";
  EXPECT_EQ(Naming(statements, "delete from searchlog_a"), 0);
  EXPECT_EQ(Naming(statements, "lock tables"), 0);
  // Both counts kept, at the number they were read at.
  EXPECT_EQ(Rows("select hits, metahits from searchcount_a"), (std::vector<std::vector<std::string>>{{"2", "1"}}));
  EXPECT_EQ(Count("select gen from searchcount_a"), Count("select n from searchgen_a"));
  const std::string kept = Search("orchid", statements);
  EXPECT_EQ(kept, scanned);
  EXPECT_EQ(Naming(statements, "searchbits_a"), 0) << "the kept total";
}

// After changes no log follows (a publication past the log's bound) the
// texts are counted again, but the meta hits of the older total are taken
// while no meta row or link changed since; once one did, they are counted
// again with the bits.
TEST_F(SearchFirstCountDbTest, MetaHitsOfAnOlderTotalAreTakenWhileNoMetaRowChanged) {
  std::vector<std::string> statements;
  db_.Exec("delete from searchcount_a");
  Search("orchid", statements);
  ASSERT_EQ(Rows("select hits, metahits from searchcount_a"), (std::vector<std::vector<std::string>>{{"2", "1"}}));
  auto past_the_log = [&] { db_.Exec("update searchgen_a set m = n + 1, n = n + 1 where id = 1"); };

  past_the_log();
  const std::string scanned = ScannedReply("orchid");
  EXPECT_EQ(Search("orchid", statements), scanned);
  EXPECT_EQ(Naming(statements, "searchbits_a"), 1) << "the texts counted from the bits";
  EXPECT_EQ(Naming(statements, "Count(id) from meta_a"), 1) << "named only by the total's key";
  EXPECT_EQ(Counts(statements), 0);
  EXPECT_EQ(Rows("select hits, metahits from searchcount_a"), (std::vector<std::vector<std::string>>{{"2", "1"}}));
  EXPECT_EQ(Count("select gen from searchcount_a"), Count("select n from searchgen_a"));

  // The keywords no longer hold the word: their hit goes.
  Upload("t=meta&id=64&m=keywords&at=name&name=K", "garden only");
  past_the_log();
  const std::string changed = ScannedReply("orchid");
  EXPECT_NE(changed, scanned);
  EXPECT_EQ(Search("orchid", statements), changed);
  EXPECT_EQ(Naming(statements, "Count(id) from meta_a"), 2) << "counted again, with the bits";
  EXPECT_EQ(Rows("select hits, metahits from searchcount_a"), (std::vector<std::vector<std::string>>{{"2", "0"}}));
}

// Rows left in the log below its mark are still dropped by the next
// search that counts, and only then.
TEST_F(SearchFirstCountDbTest, RowsBelowTheMarkAreStillDroppedByACountingSearch) {
  db_.Exec("insert into searchlog_a (n,sign,id,mode,title,text) select (select t from searchgen_a), 1, 5000 + seq, "
           "'t', NULL, 'orchid' from seq_1_to_10");
  // One row above the mark, which a total may still need.
  db_.Exec("insert into searchlog_a (n,sign,id,mode,title,text) values ((select t + 1 from searchgen_a), 1, 6000, "
           "'t', NULL, 'orchid')");
  db_.Exec("delete from searchcount_a");
  std::vector<std::string> statements;
  EXPECT_EQ(Search("orchid", statements), ScannedReply("orchid"));
  EXPECT_EQ(Naming(statements, "delete from searchlog_a"), 1);
  EXPECT_EQ(Count("select count(*) from searchlog_a"), 1);
  EXPECT_EQ(Count("select count(*) from searchlog_a where n > (select t from searchgen_a)"), 1);
}

// A word of many entries (more than are looked up by key) is counted from
// all of its entries and all the shown bits, each read without a union, at
// the number the first statement read: the same total and page as reading
// every text.
TEST_F(SearchFirstCountDbTest, AWordOfManyEntriesIsCountedFromEveryShownEntry) {
  // One text per entry over 700 entries, two in three shown by a page, a
  // second word in every tenth (70 entries: few).
  db_.Exec("insert into search_a (id,mode,text,textv,queue) select 1000 + 64 * seq, 't', if(seq % 10 = 0, "
           "'tulip bulbs', 'tulip'), 'x', 1 from seq_1_to_700");
  db_.Exec("insert into used_a (id,label,uid,did,lang) select 1000 + seq, 'textpage', 1000 + 64 * seq, 31, 'en' "
           "from seq_1_to_700 where seq % 3 <> 0");
  std::ostringstream out, log;
  ASSERT_EQ(TWebM().RebuildSearchIndex("a.example", out, log), 0) << log.str();
  struct Case {
    const char* words;
    int64_t hits;  // shown texts that hold them
  };
  for (const Case& c : {Case{"tulip", 467}, Case{"bulbs", 47}}) {
    const std::string scanned = ScannedReply(c.words);
    db_.Exec("delete from searchcount_a");
    std::vector<std::string> statements;
    EXPECT_EQ(Search(c.words, statements), scanned) << c.words;
    EXPECT_EQ(Count("select hits from searchcount_a"), c.hits) << c.words;
    EXPECT_EQ(Count("select gen from searchcount_a"), Count("select n from searchgen_a")) << c.words;
    EXPECT_EQ(Naming(statements, "searchbits_a"), std::string_view(c.words) == "tulip" ? 2 : 1) << c.words;
  }
}

// A site installed before the shown bits had a key of their own still
// counts from the bits (its statements go without the key), and the
// rebuild command gives it the key.
TEST_F(SearchFirstCountDbTest, ASiteWithoutTheShownBitsKeyStillCountsFromTheBits) {
  db_.Exec("alter table searchshown_a drop key shownbits");
  const std::string scanned = ScannedReply("orchid");
  db_.Exec("delete from searchcount_a");
  std::vector<std::string> statements;
  EXPECT_EQ(Search("orchid", statements), scanned);
  EXPECT_EQ(Rows("select hits, metahits from searchcount_a"), (std::vector<std::vector<std::string>>{{"2", "1"}}));
  EXPECT_EQ(Counts(statements), 0) << "counted from the bits";
  std::ostringstream out, log;
  ASSERT_EQ(TWebM().RebuildSearchIndex("a.example", out, log), 0) << log.str();
  EXPECT_EQ(Count("select count(*) from information_schema.statistics where table_schema = database() and "
                  "table_name = 'searchshown_a' and index_name = 'shownbits'"),
            3);
}

}  // namespace
}  // namespace lumen
