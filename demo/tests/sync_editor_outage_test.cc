// The synchronizing window of lumdesk as shipped, offscreen, while the
// editor's own database goes away in the middle of "Synchronize All": a
// family whose list could not be read, or an object whose parts could not
// be read, must not turn into deletes or empty objects on the served site.
// The pass says what it could not read, and the next one, with the
// database back, leaves the served site equal to the editor's.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "testing/db_cut_proxy.h"

namespace lumen {
namespace {

using testing::ErrorLines;
using testing::Join;
using testing::Lines;
using testing::LogFrom;

class SyncEditorOutageTest : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    // lumdesk reaches its database through the relay that cuts it off.
    UseDemoEditor(host_, proxy_.Port());
  }

  // The served site as published, less its texts and pictures: a pass has
  // lists to compare and objects to read and send.
  void ServeThePublishedSiteLessTextsAndPictures() {
    for (const auto& table : server_db_.Query("show tables")) server_db_.Exec("delete from `" + table[0] + "`");
    LoadServedDemo(server_db_);
    server_db_.Exec("delete from `text`");
    server_db_.Exec("delete from `pict`");
    UseServerDatabase(server_db_);
  }
  // Every row of every table of the served database.
  std::set<std::string> ServedRows() {
    std::set<std::string> rows;
    for (const auto& table : server_db_.Query("show tables"))
      for (const auto& row : server_db_.Query("select * from `" + table[0] + "`")) {
        std::string line = table[0] + ":";
        for (const std::string& field : row) line += field + "|";
        rows.insert(line);
      }
    return rows;
  }

  testing::DbCutProxy proxy_{editor_db_.endpoint().port};
};

// The editor's database cut off at a spread of statements of the pass: at
// the first (every family's list fails), and further on within the lists
// of the families and the reads of the texts and pictures sent. Nothing served is deleted or changed by the cut
// pass; the next pass completes the site.
TEST_F(SyncEditorOutageTest, AReadFailureDeletesAndEmptiesNothingAndTheNextPassCompletes) {
  TLumdesk app;
  LogIn(app);

  int statements = 0;  // of a whole pass, once known
  // A pass against lumgate takes tens of seconds here: a spread of cuts,
  // not every statement.
  for (int at : {1, 12, 45, 160, 600}) {
    if (statements > 0 && at > statements) break;
    SCOPED_TRACE("cut at statement " + std::to_string(at) + " of the pass");
    ServeThePublishedSiteLessTextsAndPictures();
    const std::set<std::string> before = ServedRows();
    asked_.clear();
    bool cut = false;
    const auto passes = [&](TFWebTalking& w) {
      ASSERT_TRUE(Connect(w));
      proxy_.CutAt(at);
      w.SyncAllButton()->click();
      cut = proxy_.Down();
      if (!cut) statements = proxy_.Seen();
      proxy_.Up();
      const Lines first = LogFrom(w, "Start All Synchronize....");
      EXPECT_EQ(ErrorLines(first).empty(), !cut) << Join(first);
      if (cut) {
        const Lines errors = ErrorLines(first);
        ASSERT_FALSE(errors.empty()) << "the failed read was not said";
        EXPECT_TRUE(std::all_of(errors.begin(), errors.end(), [](const std::string& e) {
          return e.starts_with("Error reading the editor's database! ");
        })) << Join(errors);
        EXPECT_EQ(asked_.size(), 1u);
      }
      // Nothing the server held is gone or changed.
      const std::set<std::string> after = ServedRows();
      std::vector<std::string> lost;
      std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
      EXPECT_TRUE(lost.empty()) << lost.size() << " served rows lost, the first: " << lost.front().substr(0, 200);
      EXPECT_TRUE(w.SyncAllButton()->isEnabled());

      // The database answers again: the next pass completes the site.
      asked_.clear();
      w.SyncAllButton()->click();
      const Lines second = LogFrom(w, "Start All Synchronize....");
      EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
      EXPECT_EQ(second.back(), "End Synchronize");
      EXPECT_EQ(asked_, Lines{});
    };
    ASSERT_TRUE(WithSyncWindow(app, passes));
    ASSERT_FALSE(HasFatalFailure());
    ExpectServedSiteIsTheDemo();
    if (!cut) break;
  }
  EXPECT_GT(statements, 0) << "no cut point lay beyond the pass";
}

}  // namespace
}  // namespace lumen
