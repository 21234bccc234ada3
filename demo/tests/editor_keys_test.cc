// The editor's database has the keys its reads need: a database made
// without them gets them when lumdesk opens it, every row kept; and every
// statement that publishing, the trees and the frames run for an object
// reads through a key, so that their work per object does not grow with the
// site.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "demo/testing/grown_demo_site.h"
#include "demo/tests/sync_window_fixture.h"
#include "editor/core/module/data_module.h"
#include "foundation/schema_keys.h"
#include "platform/db/db_counters.h"

namespace lumen::testing {
namespace {

// Every statement this process sends while it lives.
class StatementLog {
 public:
  StatementLog() {
    SetDbStatementObserver([this](std::string_view sql) {
      std::lock_guard lock(mutex_);
      sent_.emplace_back(sql);
    });
  }
  ~StatementLog() { SetDbStatementObserver(nullptr); }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;
  std::vector<std::string> Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> sent_;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "table.key" of every key the tables of EditorReadKeys() hold.
std::set<std::string> KeysOf(const ScratchDatabase& db) {
  std::set<std::string> keys;
  for (const auto& row : db.Query("select table_name, index_name from information_schema.statistics where "
                                  "table_schema = database() and table_name in ('used','blb','rtree')"))
    keys.insert(row[0] + "." + row[1]);
  return keys;
}

std::set<std::string> ReadKeyNames() {
  std::set<std::string> keys;
  for (const TXnTableKey& k : EditorReadKeys()) keys.insert(std::string(k.table) + "." + k.name);
  return keys;
}

// Every row of the tables the keys are added to, in id order.
std::vector<std::vector<std::string>> RowsOf(const ScratchDatabase& db) {
  std::vector<std::vector<std::string>> rows;
  for (const char* table : {"used", "blb", "rtree"})
    for (auto& row : db.Query(std::string("select * from ") + table + " order by id")) {
      row.insert(row.begin(), table);
      rows.push_back(std::move(row));
    }
  return rows;
}

class EditorKeysTest : public SyncWindowTest {
 protected:
  // The demo's editor database as a release before the keys made it, in
  // an emptied editor_db_.
  void UseDemoEditorWithoutKeys() {
    for (const auto& row : editor_db_.Query("select table_name from information_schema.tables where table_schema = "
                                            "database()"))
      editor_db_.Exec("drop table `" + row[0] + "`");
    UseDemoEditor(host_);
    for (const TXnTableKey& k : EditorReadKeys())
      editor_db_.Exec(std::string("alter table ") + k.table + " drop key " + k.name);
    ASSERT_EQ(KeysOf(editor_db_).count("used.did"), 0u);
  }
};

// Who opens the database: the owner, who may alter its tables, and a user
// who may read and write rows only; both work on it.
struct OpenCase {
  const char* name;
  bool may_alter;
};

TEST_F(EditorKeysTest, ADatabaseWithoutTheKeysGetsThemAtLoginWithEveryRowKept) {
  const OpenCase cases[] = {{"owner", true}, {"no ALTER or INDEX right", false}};
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseDemoEditorWithoutKeys();
    GrowDemoSite(editor_db_, 20);
    const auto rows_before = RowsOf(editor_db_);
    const std::string user = "keys_" + editor_db_.name().substr(editor_db_.name().size() - 8);
    if (!c.may_alter) {
      editor_db_.Exec("create user '" + user + "'@'%' identified by 'rows only'");
      editor_db_.Exec("grant select, insert, update, delete on `" + editor_db_.name() + "`.* to '" + user + "'@'%'");
      const DbEndpoint& e = editor_db_.endpoint();
      WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(e.port), editor_db_.name(), user, "rows only"});
    }
    {
      TLumdesk app;
      ::testing::internal::CaptureStderr();
      LogIn(app);
      const std::string logged = ::testing::internal::GetCapturedStderr();
      EXPECT_TRUE(app.DM().bActivated()) << "logged in";
      EXPECT_TRUE(app.FMain().Actions()->Action("ASynchronizing")->isEnabled());
      const std::set<std::string> keys = KeysOf(editor_db_);
      for (const std::string& key : ReadKeyNames()) {
        EXPECT_EQ(keys.count(key), c.may_alter ? 1u : 0u) << key;
        // The user who may not add them is told which were not added.
        EXPECT_EQ(logged.find(key) != std::string::npos, !c.may_alter) << key << "\n" << logged;
      }
    }
    EXPECT_EQ(RowsOf(editor_db_), rows_before);
    if (!c.may_alter) editor_db_.Exec("drop user '" + user + "'@'%'");
  }
}

TEST_F(EditorKeysTest, OpeningADatabaseThatHasTheKeysOnlyLooksAtThem) {
  UseDemoEditor(host_);
  const std::set<std::string> made = KeysOf(editor_db_);
  for (const std::string& key : ReadKeyNames()) EXPECT_EQ(made.count(key), 1u) << "the schema script makes " << key;
  StatementLog log;
  TLumdesk app;
  LogIn(app);
  ASSERT_TRUE(app.DM().bActivated());
  int looks = 0;
  for (const std::string& sql : log.Sent()) {
    EXPECT_FALSE(Lower(sql).starts_with("alter")) << sql;
    looks += sql.find("information_schema.statistics") != std::string::npos;
  }
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(KeysOf(editor_db_), made);
}

// One EXPLAIN row: the table read, how, through which key, about how many
// rows.
struct Plan {
  std::string table, type, possible_keys;
  long rows = 0;
};

std::vector<Plan> Explain(const ScratchDatabase& db, const std::string& sql) {
  std::vector<Plan> plans;
  for (const auto& row : db.Query("explain " + sql)) {
    // id, select_type, table, type, possible_keys, key, key_len, ref, rows, Extra
    if (row.size() < 10) continue;
    plans.push_back({row[2], row[3], row[4], std::atol(row[8].c_str())});
  }
  return plans;
}

// The statement with every number and quoted text made one placeholder: the
// statements one step runs for each object read alike.
std::string Shape(const std::string& sql) {
  static const std::regex quoted(R"('(?:[^'\\]|\\.)*')"), number(R"(\b\d+\b)");
  return std::regex_replace(std::regex_replace(sql, quoted, "'?'"), number, "N");
}

// A table of this many rows read whole for each object makes a pass grow
// with the square of the site.
constexpr long kManyRows = 1000;

TEST_F(EditorKeysTest, EveryStatementRunForAnObjectReadsThroughAKey) {
  UseDemoEditor(host_);
  // A site of some thousands of objects; the server holds the grown part
  // already, and the footer that every text includes, so that the pass
  // sends the demo's own objects through every step and the grown ones make
  // the tables large.
  constexpr int kGrown = 1500;
  GrowDemoSite(editor_db_, kGrown);
  const std::string grown = "between " + std::to_string(kGrownTextBase) + " and " +
                            std::to_string(kGrownPageBase + kGrown) + " or name = 'Footer'";
  server_db_.Exec("insert into text (id,lastmodif,name,page,queue,v) select id, 0, name, '', 1, vers from `" +
                  editor_db_.name() + "`.rtree where type = 'htmobjtext' and (id " + grown + ")");
  server_db_.Exec("insert into page (id,lastmodif,name,page,queue,v,stat,lang) select id, 0, name, '', 1, vers, "
                  "'y', 'en' from `" + editor_db_.name() + "`.rtree where type = 'htmlpage' and (id " + grown + ")");
  ASSERT_GE(std::stol(editor_db_.Scalar("select count(*) from used")), kManyRows * 5);

  std::vector<std::string> sent;
  {
    StatementLog log;
    TLumdesk app;
    LogIn(app);
    ASSERT_TRUE(app.DM().bActivated());
    // The trees fill and a text's and a page's frames open.
    for (const auto& [tree, name] : {std::pair{"TVTextObjects", "Grown text 700"}, {"TVPages", "Grown page 700"}}) {
      QTreeWidget* t = app.FMain().TreeWidget(tree);
      ASSERT_NE(t, nullptr) << tree;
      ShowControl(app.FMain(), t);
      ASSERT_TRUE(OpenAndClick(*t, name)) << name;
      ASSERT_NE(app.DM().Frames.CurrentFrame(), nullptr) << name;
    }
    Lines log_lines;
    ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
      ASSERT_TRUE(Connect(w));
      w.SyncAllButton()->click();
      log_lines = w.LogTexts();
    }));
    ASSERT_FALSE(log_lines.empty());
    EXPECT_EQ(log_lines.back(), "End Synchronize");
    EXPECT_EQ(ErrorLines(log_lines), Lines{}) << Join(log_lines);
    sent = log.Sent();
  }
  ASSERT_EQ(server_db_.Scalar("select count(distinct id) from page"), std::to_string(kGrown + 4))
      << "the demo's pages were published";

  // Each statement once, from the first few runs of each shape. A table
  // read whole that offers no key for the read is the fault; where the
  // read takes most of a table (a folder's objects, the parts of every
  // text at once) the server may choose to read it whole although a key
  // offers itself.
  std::map<std::string, int> runs;
  for (const std::string& sql : sent) ++runs[Shape(sql)];
  std::map<std::string, int> explained;
  std::set<std::string> checked;
  for (const std::string& sql : sent) {
    const std::string lower = Lower(sql);
    if (!(lower.starts_with("select") || lower.starts_with("update") || lower.starts_with("delete"))) continue;
    if (lower.find("information_schema") != std::string::npos) continue;
    if (++explained[Shape(sql)] > 3 || !checked.insert(sql).second) continue;
    for (const Plan& p : Explain(editor_db_, sql)) {
      // "<derived2>" and the like: a long "in" list the server reads as a
      // table of its own.
      if (p.table.starts_with("<")) continue;
      EXPECT_FALSE(p.type == "ALL" && p.rows >= kManyRows && p.possible_keys.empty())
          << "reads all " << p.rows << " rows of " << p.table << " without a key, in a statement run "
          << runs[Shape(sql)] << " times:\n" << sql.substr(0, 400);
    }
  }
  EXPECT_GT(checked.size(), 20u) << "the pass, the trees and the frames ran their statements";
}

}  // namespace
}  // namespace lumen::testing
