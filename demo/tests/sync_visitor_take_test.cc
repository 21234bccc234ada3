// The synchronizing window of lumdesk as shipped, offscreen: a visitor the
// server holds in a newer version is taken over into the editor's database
// by the visitors' "Sync". When the editor's database goes away during it,
// the log names the visitor, the editor's row stays as it was, and the
// next "Sync" takes the visitor.
#include <gtest/gtest.h>

#include <QPushButton>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "testing/db_cut_proxy.h"

namespace lumen {
namespace {

using testing::ErrorLines;
using testing::Join;
using testing::Lines;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kVisitorColumns = "id,status,login,firstname,middlename,lastname,email,data,v";
constexpr const char* kLocalVisitor = "7,'y','anna','Anna','','Old','old@example.com','',1";
constexpr const char* kServerVisitor = "7,'y','anna','Anna','M','New','new@example.com','seen',2";

class SyncVisitorTakeTest : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    // lumdesk reaches its database through the relay that cuts it off.
    UseDemoEditor(host_, proxy_.Port());
    editor_db_.Exec(std::string("insert into users (") + kVisitorColumns + ") values (" + kLocalVisitor + ")");
    server_db_.Exec(std::string("insert into users (") + kVisitorColumns + ") values (" + kServerVisitor + ")");
  }
  Rows Visitor(const testing::ScratchDatabase& db) const {
    return db.Query(std::string("select ") + kVisitorColumns + " from users where id = 7");
  }

  testing::DbCutProxy proxy_{editor_db_.endpoint().port};
};

// The database cut at each statement of the visitors' "Sync" in turn, up to
// the first that the run does not reach: a visitor is logged as not taken
// exactly when its row is unchanged, and the run without a cut takes it.
TEST_F(SyncVisitorTakeTest, AVisitorNotWrittenIsNamedAndTakenByTheNextSync) {
  const Rows local = Visitor(editor_db_);
  const Rows served = Visitor(server_db_);
  ASSERT_EQ(local.size(), 1u);
  ASSERT_NE(local, served);
  TLumdesk app;
  LogIn(app);
  int cuts = 0;
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Users", "Users Update"});
    ASSERT_FALSE(HasFatalFailure());
    QPushButton* sync = w.Family(TXnWebFamily::kUsers).sync;
    for (int at = 1;; ++at) {
      SCOPED_TRACE("cut at statement " + std::to_string(at) + " of the sync");
      ASSERT_LT(at, 40) << "the sync never ran without a cut";
      ASSERT_TRUE(sync->isEnabled()) << "the visitor is not offered";
      const size_t logged = w.LogTexts().size();
      asked_.clear();
      proxy_.CutAt(at);
      sync->click();
      const bool cut = proxy_.Down();
      proxy_.Up();
      const Lines all = w.LogTexts();
      const Lines log(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
      const Lines errors = ErrorLines(log);
      const Rows now = Visitor(editor_db_);
      if (now == local) {
        ASSERT_EQ(errors.size(), 1u) << "a visitor not taken must be named\n" << Join(log);
        EXPECT_TRUE(errors[0].starts_with("Error taking the visitor from the Web Server! anna [7]: ")) << errors[0];
        EXPECT_TRUE(cut) << "not taken without a cut";
        // Also told on the tab where "Sync" was pressed, which has no log.
        ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
        EXPECT_TRUE(asked_[0].starts_with("Error!: 1 objects of Registered Users could not be synchronized:\n" +
                                          errors[0] + "\n"))
            << asked_[0];
        ++cuts;
      } else {
        EXPECT_EQ(now, served) << "the visitor is half taken";
        EXPECT_EQ(errors, Lines{}) << Join(log);
        EXPECT_EQ(asked_, Lines{});
      }
      EXPECT_TRUE(w.isVisible());
      if (!cut) {
        EXPECT_EQ(now, served) << "the sync without a cut did not take the visitor";
        // The log, on the connection tab, as the user reads it.
        testing::ShowTab(w, {"Connection"});
        testing::Screenshot(w, "sync_visitor_not_taken.png");
        return;
      }
      // The row as before, for the next cut.
      editor_db_.Exec("delete from users where id = 7");
      editor_db_.Exec(std::string("insert into users (") + kVisitorColumns + ") values (" + kLocalVisitor + ")");
    }
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
  EXPECT_GT(cuts, 0) << "no cut reached the visitor's write";
}

// The visitors' page shown, left and shown again: the second showing
// reads the editor's side anew and still compares it with the server's,
// so "Sync" takes the visitor the server changed.
TEST_F(SyncVisitorTakeTest, ShowingThePageAgainKeepsTheServersSide) {
  const Rows served = Visitor(server_db_);
  TLumdesk app;
  LogIn(app);
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    QPushButton* sync = w.Family(TXnWebFamily::kUsers).sync;
    testing::ShowTab(w, {"Users", "Users Update"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(sync->isEnabled()) << "the visitor is not offered";
    testing::ShowTab(w, {"Connection"});
    testing::ShowTab(w, {"Users", "Users Update"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(sync->isEnabled()) << "the visitor is not offered on the second showing";
    sync->click();
    EXPECT_EQ(testing::ErrorLines(w.LogTexts()), Lines{});
    EXPECT_EQ(asked_, Lines{});
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
  EXPECT_EQ(Visitor(editor_db_), served) << "the second showing did not offer the visitor";
}

}  // namespace
}  // namespace lumen
