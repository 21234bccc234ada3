// A family's own "Sync" or "Transfer All", pressed on its tab of the
// synchronizing window in lumdesk as shipped, against a relay in front of
// the built lumgate that spoils one upload: the user is told there which
// object was not sent (the log sits on another tab), the window stays
// usable, the same button sends it once the server answers, and a later
// "Synchronize All" leaves the served site equal to the editor's.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <ostream>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "editor/app/testing/screenshot.h"

namespace lumen {
namespace {

using testing::ErrorLines;
using testing::Field;
using testing::HttpFault;
using testing::Join;
using testing::Lines;
using testing::LogFrom;

struct FamilyRunCase {
  const char* name;
  HttpFault fault;
  bool transfer_all;  // "Transfer All" instead of "Sync"
};
void PrintTo(const FamilyRunCase& c, std::ostream* os) { *os << c.name; }

const FamilyRunCase kCases[] = {
    {"Status500OnSync", HttpFault::kStatus500, false},
    {"GarbageOnSync", HttpFault::kGarbage, false},
    {"CutReplyOnSync", HttpFault::kCutReply, false},
    {"NoAnswerOnSync", HttpFault::kNoAnswer, false},
    {"Status500OnTransferAll", HttpFault::kStatus500, true},
};

class SyncFamilyRunFaultTest : public testing::SyncWindowTest, public ::testing::WithParamInterface<FamilyRunCase> {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
    UseDemoEditor(RelayHost());
  }
};

TEST_P(SyncFamilyRunFaultTest, TheObjectNotSentIsToldOnTheTabAndTheSameButtonSendsIt) {
  const FamilyRunCase& c = GetParam();
  TLumdesk app;
  LogIn(app);
  // The message as the user sees it, over the family's tab.
  app.Prompt().OnShow = [&](QMessageBox& box) {
    asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    testing::Screenshot(box, QString("sync_family_run_%1_message.png").arg(c.name));
    box.accept();
  };
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Site Content", "Texts"});
    TFWebTalking::FamilyPage& texts = w.Family(TXnWebFamily::kText);
    QPushButton* run = c.transfer_all ? texts.to_web_all : texts.sync;
    ASSERT_TRUE(run->isEnabled());
    Spoil(w, c.fault, "/in", "&t=text&");
    run->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";
    const std::string id = Field(relay_->SpoiledBody(), "id");
    const std::string name = editor_db_.Scalar("select name from rtree where id = " + id);
    const std::string line = "Error during upload to Web Server! " + name + " [" + id + "]: ";
    // Told once, on the spot, naming the object; the log has the same line.
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_TRUE(asked_[0].starts_with("Error!: 1 objects of Texts could not be synchronized:\n" + line)) << asked_[0];
    const Lines errors = ErrorLines(w.LogTexts());
    ASSERT_EQ(errors.size(), 1u) << Join(w.LogTexts());
    EXPECT_TRUE(errors[0].starts_with(line)) << errors[0];
    EXPECT_NE(asked_[0].find(errors[0]), std::string::npos) << asked_[0];
    // The window answers, and the list read again after the run has the
    // text still to send, unless the server took it before its reply was cut.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_TRUE(texts.page->isEnabled());
    EXPECT_EQ(texts.sync->isEnabled(), c.fault != HttpFault::kCutReply);
    testing::Screenshot(w, QString("sync_family_run_%1.png").arg(c.name));

    Heal(w);
    asked_.clear();
    texts.sync->click();
    EXPECT_EQ(asked_, Lines{});
    EXPECT_EQ(ErrorLines(w.LogTexts()).size(), 1u) << Join(w.LogTexts());
    EXPECT_FALSE(texts.component.XnVersionList().GetExistToAction()) << "texts left to send";

    // The rest of the site, and nothing said about the texts already sent.
    w.SyncAllButton()->click();
    const Lines all = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(all), Lines{}) << Join(all);
    EXPECT_EQ(all.back(), "End Synchronize");
    EXPECT_EQ(asked_, Lines{});
    testing::ShowTab(w, {"Site Content", "Pages"});
    const QList<QListWidgetItem*> home = w.Family(TXnWebFamily::kPage).web->findItems("Home", Qt::MatchExactly);
    ASSERT_EQ(home.size(), 1);
    home[0]->setCheckState(Qt::Checked);
  }));
  ASSERT_FALSE(HasFatalFailure());
  ExpectServedSiteIsTheDemo();
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncFamilyRunFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FamilyRunCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumen
