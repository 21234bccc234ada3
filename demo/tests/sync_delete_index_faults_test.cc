// The synchronizing window of lumdesk as shipped, offscreen, over the
// published demo, through a relay in front of the built lumgate that spoils
// a delete or a change of the index page: the log names the object, the web
// list and the check marks keep showing what the server holds, and once the
// server answers again the same step succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"

namespace lumen {
namespace {

using testing::ErrorLines;
using testing::HttpFault;
using testing::Join;
using testing::Lines;
using testing::LogFrom;

Lines Names(const QListWidget& list) {
  Lines names;
  for (int i = 0; i < list.count(); ++i) names.push_back(list.item(i)->text().toStdString());
  return names;
}
std::string Checked(const QListWidget& list) {
  std::string names;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->checkState() == Qt::Checked) names += list.item(i)->text().toStdString() + ";";
  return names;
}

struct FaultCase {
  const char* name;
  HttpFault fault;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kCases[] = {
    {"Status500", HttpFault::kStatus500},
    {"Garbage", HttpFault::kGarbage},
    {"CutReply", HttpFault::kCutReply},
    {"NoAnswer", HttpFault::kNoAnswer},
};

class SyncDeleteIndexFaultTest : public testing::SyncWindowTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
    // The server holds the published demo already.
    LoadServedDemo(server_db_);
    UseDemoEditor(RelayHost());
  }
  void Spoil(TFWebTalking& w, const char* path) { SyncWindowTest::Spoil(w, GetParam().fault, path, ""); }
};

// A picture gone from the editor is deleted on the server by the pass; the
// spoiled delete is named, the entry stays in the web list, and the next
// pass deletes it.
TEST_P(SyncDeleteIndexFaultTest, AFailedDeleteIsNamedAndTheEntryStays) {
  editor_db_.Exec("delete from blb where id_fk_rtree = 62");
  editor_db_.Exec("delete from rtree where id = 62");
  TLumdesk app;
  LogIn(app);
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    Spoil(w, "/del");
    w.SyncAllButton()->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no delete was spoiled";
    const Lines first = LogFrom(w, "Start All Synchronize....");
    const Lines errors = ErrorLines(first);
    ASSERT_EQ(errors.size(), 1u) << Join(first);
    EXPECT_TRUE(errors[0].starts_with("Delete Error! logo lit [62]: ")) << errors[0];
    EXPECT_EQ(first.back(), "==1 objects not synchronized!==");
    const Lines kept = Names(*w.Family(TXnWebFamily::kPicts).web);
    if (GetParam().fault != HttpFault::kCutReply) {
      // The server still has it (a cut reply came after the delete was done).
      EXPECT_NE(std::find(kept.begin(), kept.end(), "logo lit"), kept.end()) << "the web list lost the entry";
      EXPECT_EQ(server_db_.Scalar("select count(*) from pict where id = 62"), "1");
    }
    EXPECT_TRUE(w.SyncAllButton()->isEnabled());

    Heal(w);
    asked_.clear();
    w.SyncAllButton()->click();
    const Lines second = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(second), Lines{}) << Join(second);
    EXPECT_EQ(asked_, Lines{});
    const Lines left = Names(*w.Family(TXnWebFamily::kPicts).web);
    EXPECT_EQ(std::find(left.begin(), left.end(), "logo lit"), left.end());
    EXPECT_EQ(server_db_.Scalar("select count(*) from pict where id = 62"), "0");
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
}

// Ticking another page as the index page: a spoiled reply is named, the
// tick goes back to the page the server has, and ticking it again once the
// server answers changes the server's index page.
TEST_P(SyncDeleteIndexFaultTest, AFailedIndexChangeIsNamedAndTheTickGoesBack) {
  TLumdesk app;
  LogIn(app);
  const auto steps = [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Site Content", "Pages"});
    QListWidget& web = *w.Family(TXnWebFamily::kPage).web;
    ASSERT_EQ(Checked(web), "Home;");
    const QList<QListWidgetItem*> about = web.findItems("About", Qt::MatchExactly);
    ASSERT_EQ(about.size(), 1);
    const size_t logged = w.LogTexts().size();
    Spoil(w, "/setindex");
    about[0]->setCheckState(Qt::Checked);
    QApplication::processEvents();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no index change was spoiled";
    Lines all = w.LogTexts();
    const Lines log(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
    const Lines errors = ErrorLines(log);
    ASSERT_EQ(errors.size(), 1u) << Join(log);
    EXPECT_TRUE(errors[0].starts_with("Error setting the index! About [2]: ")) << errors[0];
    EXPECT_EQ(Checked(web), "Home;") << "the tick shows what the server was not told";
    if (GetParam().fault != HttpFault::kCutReply) EXPECT_EQ(server_db_.Scalar("select id from indexpage"), "1");

    Heal(w);
    about[0]->setCheckState(Qt::Checked);
    QApplication::processEvents();
    all = w.LogTexts();
    const Lines after(all.begin() + static_cast<std::ptrdiff_t>(logged + log.size()), all.end());
    EXPECT_EQ(ErrorLines(after), Lines{}) << Join(after);
    EXPECT_EQ(Checked(web), "About;");
    EXPECT_EQ(server_db_.Scalar("select id from indexpage"), "2");
  };
  ASSERT_TRUE(WithSyncWindow(app, steps));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncDeleteIndexFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
