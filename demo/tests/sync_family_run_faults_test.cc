// A step pressed on a family's tab of the synchronizing window in lumdesk as
// shipped ("Sync", "Transfer All", "Transfer", "Delete", "Delete All"),
// against a relay in front of the built lumgate that spoils its request: the
// user is told there which object was left undone (the log sits on another
// tab), the window stays usable, the same button does the job once the
// server answers, and a later "Synchronize All" leaves the served site equal
// to the editor's. The same for the deletes of the Links tab's menu and the
// Web Objects tab's per-kind deletes, of objects only the server has.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/ui/qt_text.h"

namespace lumen {
namespace {

using testing::ErrorLines;
using testing::Field;
using testing::HttpFault;
using testing::Join;
using testing::Lines;
using testing::LogFrom;

enum class Step { kSync, kTransferAll, kTransfer, kDelete, kDeleteAll };

struct FamilyRunCase {
  const char* name;
  HttpFault fault;
  Step step;
};
void PrintTo(const FamilyRunCase& c, std::ostream* os) { *os << c.name; }

const FamilyRunCase kCases[] = {
    {"Status500OnSync", HttpFault::kStatus500, Step::kSync},
    {"GarbageOnSync", HttpFault::kGarbage, Step::kSync},
    {"CutReplyOnSync", HttpFault::kCutReply, Step::kSync},
    {"NoAnswerOnSync", HttpFault::kNoAnswer, Step::kSync},
    {"Status500OnTransferAll", HttpFault::kStatus500, Step::kTransferAll},
    {"Status500OnTransfer", HttpFault::kStatus500, Step::kTransfer},
    {"GarbageOnTransfer", HttpFault::kGarbage, Step::kTransfer},
    {"CutReplyOnTransfer", HttpFault::kCutReply, Step::kTransfer},
    {"NoAnswerOnTransfer", HttpFault::kNoAnswer, Step::kTransfer},
    {"Status500OnDelete", HttpFault::kStatus500, Step::kDelete},
    {"GarbageOnDelete", HttpFault::kGarbage, Step::kDelete},
    {"NoAnswerOnDelete", HttpFault::kNoAnswer, Step::kDelete},
    {"Status500OnDeleteAll", HttpFault::kStatus500, Step::kDeleteAll},
    {"GarbageOnDeleteAll", HttpFault::kGarbage, Step::kDeleteAll},
    {"NoAnswerOnDeleteAll", HttpFault::kNoAnswer, Step::kDeleteAll},
};

QAction* WebAction(TFWebTalking::FamilyPage& p, const QString& caption) {
  for (QAction* a : p.web->actions()) {
    if (a->text() == caption) return a;
  }
  ADD_FAILURE() << "no action " << caption.toStdString();
  return nullptr;
}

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
  const bool deletes = c.step == Step::kDelete || c.step == Step::kDeleteAll;
  // A delete needs the site on the server first.
  if (deletes) LoadServedDemo(server_db_);
  // One text the editor has, to transfer or delete by itself.
  const std::string text_id =
      editor_db_.Scalar("select min(blb.id_fk_rtree) from blb join rtree on rtree.id = blb.id_fk_rtree where rtree.type = 'htmobjtext'");
  const std::string text_name = editor_db_.Scalar("select name from rtree where id = " + text_id);
  TLumdesk app;
  LogIn(app);
  // "Delete All" asks first: yes.
  app.Prompt().OnShow = [this](QMessageBox& box) {
    asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    box.button(QMessageBox::Yes) != nullptr ? box.button(QMessageBox::Yes)->click() : box.accept();
  };
  const std::string confirmation = "Confirmation: You really want to delete\nAll Texts?";
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, {"Site Content", "Texts"});
    TFWebTalking::FamilyPage& texts = w.Family(TXnWebFamily::kText);
    // Presses the step's button, choosing its object first where it has one.
    const auto press = [&] {
      switch (c.step) {
        case Step::kSync: texts.sync->click(); break;
        case Step::kTransferAll: texts.to_web_all->click(); break;
        case Step::kTransfer:
          ASSERT_NE(texts.rep_tree, nullptr);
          ASSERT_TRUE(testing::OpenAndClick(*texts.rep_tree, QString::fromStdString(text_name))) << text_name;
          ASSERT_TRUE(texts.to_web->isEnabled());
          texts.to_web->click();
          break;
        case Step::kDelete: {
          const QList<QListWidgetItem*> found = texts.web->findItems(QString::fromStdString(text_name), Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1) << text_name;
          testing::ClickListItem(*texts.web, found[0]);
          QAction* remove = WebAction(texts, "Delete");
          ASSERT_TRUE(remove->isEnabled());
          remove->trigger();
          break;
        }
        case Step::kDeleteAll: WebAction(texts, "Delete All")->trigger(); break;
      }
    };
    if (deletes) {
      Spoil(w, c.fault, "/del", c.step == Step::kDelete ? "id=" + text_id + "&" : "t=text");
    } else {
      Spoil(w, c.fault, "/in", c.step == Step::kTransfer ? "id=" + text_id + "&" : "&t=text&");
    }
    press();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";
    std::string line, heading;
    if (c.step == Step::kDeleteAll) {
      line = "Delete Error! Texts: ";
    } else {
      const std::string id = Field(relay_->SpoiledBody(), "id");
      const std::string name = editor_db_.Scalar("select name from rtree where id = " + id);
      line = (deletes ? "Delete Error! " : "Error during upload to Web Server! ") + name + " [" + id + "]: ";
    }
    switch (c.step) {
      case Step::kSync:
      case Step::kTransferAll: heading = "could not be synchronized:"; break;
      case Step::kTransfer: heading = "could not be transferred:"; break;
      case Step::kDelete:
      case Step::kDeleteAll: heading = "could not be deleted:"; break;
    }
    // Told once, on the spot, naming the object; the log has the same line.
    Lines told = asked_;
    if (c.step == Step::kDeleteAll) {
      ASSERT_FALSE(told.empty());
      EXPECT_EQ(told[0], confirmation);
      told.erase(told.begin());
    }
    ASSERT_EQ(told.size(), 1u) << Join(asked_);
    EXPECT_TRUE(told[0].starts_with("Error!: 1 objects of Texts " + heading + "\n" + line)) << told[0];
    const Lines errors = ErrorLines(w.LogTexts());
    ASSERT_EQ(errors.size(), 1u) << Join(w.LogTexts());
    EXPECT_TRUE(errors[0].starts_with(line)) << errors[0];
    // The message box's text is read back as UTF-8, the log in the site's
    // code page: compare both in the log's.
    EXPECT_NE(FromQString(QString::fromStdString(told[0])).find(errors[0]), std::string::npos)
        << told[0] << "\nlogged: " << errors[0];
    // The window answers, and the list read again after the run has the
    // text still to send, unless the server took it before its reply was cut.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_TRUE(texts.page->isEnabled());
    if (c.step == Step::kSync) EXPECT_EQ(texts.sync->isEnabled(), c.fault != HttpFault::kCutReply);
    if (c.step == Step::kTransfer) EXPECT_TRUE(texts.to_web->isEnabled());
    if (deletes) {
      // The server still has what it was asked to delete, and the web list shows it.
      EXPECT_EQ(texts.web->findItems(QString::fromStdString(text_name), Qt::MatchExactly).size(), 1);
    } else if (c.step == Step::kTransfer && c.fault != HttpFault::kCutReply) {
      EXPECT_EQ(texts.web->findItems(QString::fromStdString(text_name), Qt::MatchExactly).size(), 0);
    }
    testing::Screenshot(w, QString("sync_family_run_%1.png").arg(c.name));

    Heal(w);
    asked_.clear();
    press();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(asked_, c.step == Step::kDeleteAll ? Lines{confirmation} : Lines{});
    EXPECT_EQ(ErrorLines(w.LogTexts()).size(), 1u) << Join(w.LogTexts());
    switch (c.step) {
      case Step::kSync:
      case Step::kTransferAll:
        EXPECT_FALSE(texts.component.XnVersionList().GetExistToAction()) << "texts left to send";
        break;
      case Step::kTransfer:
        EXPECT_EQ(texts.web->findItems(QString::fromStdString(text_name), Qt::MatchExactly).size(), 1);
        EXPECT_EQ(server_db_.Scalar("select count(*) > 0 from text where id = " + text_id), "1");
        break;
      case Step::kDelete:
        EXPECT_EQ(texts.web->findItems(QString::fromStdString(text_name), Qt::MatchExactly).size(), 0);
        EXPECT_EQ(server_db_.Scalar("select count(*) from text where id = " + text_id), "0");
        break;
      case Step::kDeleteAll:
        EXPECT_EQ(texts.web->count(), 0);
        EXPECT_EQ(server_db_.Scalar("select count(*) from text"), "0");
        break;
    }

    // The rest of the site, and nothing said about what was done already.
    w.SyncAllButton()->click();
    const Lines all = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(all), Lines{}) << Join(all);
    EXPECT_EQ(all.back(), "End Synchronize");
    EXPECT_EQ(asked_, c.step == Step::kDeleteAll ? Lines{confirmation} : Lines{});
    testing::ShowTab(w, {"Site Content", "Pages"});
    const QList<QListWidgetItem*> home = w.Family(TXnWebFamily::kPage).web->findItems("Home", Qt::MatchExactly);
    ASSERT_EQ(home.size(), 1);
    home[0]->setCheckState(Qt::Checked);
  }));
  ASSERT_FALSE(HasFatalFailure());
  ExpectServedSiteIsTheDemo();
  // The search pages show a cut of each hit: the texts' search rows
  // themselves are the demo's, words beyond the cut included.
  const std::string rows = "select id, queue, textv from search where mode = 't' order by id, queue";
  EXPECT_EQ(server_db_.Query(rows), demo_db_.Query(rows));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SyncFamilyRunFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FamilyRunCase>& info) {
                           return std::string(info.param.name);
                         });

// The deletes of the Links tab's menu and the Web Objects tab's menu (one
// object, and all of a kind), of objects only the server has, against a
// server whose reply to the delete is spoiled: the object (or the kind) is
// named on the tab and in the log, the server keeps it, and the same entry
// deletes it once the server answers.
struct ServerDeleteCase {
  const char* name;
  TXnWebFamily family;
  std::vector<QString> tab;
  const char* entry;         // the web list's menu entry
  bool chooses;              // the entry acts on the chosen object
  const char* spoiled;       // part of the "/del" body that is spoiled
  const char* confirmation;  // asked first, "" for none
  const char* undone;        // the object as the failure names it
  const char* counted;       // counts the server's objects it deletes
};
void PrintTo(const ServerDeleteCase& c, std::ostream* os) { *os << c.name; }

constexpr int kOldLink = 901, kOldPdf = 902, kOldZip = 903;
const char* const kOldLinksCount = "select count(*) from links where id = 901";
const char* const kOldPdfCount = "select count(*) from webobject where mimetype = 'application/pdf'";

const ServerDeleteCase kServerDeletes[] = {
    {"DeleteSpecialObject", TXnWebFamily::kLinks, {"Site Content", "Links"}, "Delete Special Object", true,
     "id=901&", "", "Old link [901]", kOldLinksCount},
    {"DeleteAllSpecialObjects", TXnWebFamily::kLinks, {"Site Content", "Links"}, "Delete All Special Objects",
     false, "t=links", "Confirmation: You really want to delete\nAll Special Object?", "Special Object",
     kOldLinksCount},
    {"DeleteOneWebObject", TXnWebFamily::kFlash, {"Site Content", "Web Objects"}, "Delete", true, "id=902&", "",
     "old.pdf [902]", kOldPdfCount},
    // One kind's entry stands for the eight: they differ in the command only.
    {"DeleteAllAdobePdfObjects", TXnWebFamily::kFlash, {"Site Content", "Web Objects"},
     "Delete All Adobe PDF Objects", false, "mode=allpdf", "Confirmation: You really want to delete\nAll Adobe PDF Objects?",
     "Adobe PDF Objects", kOldPdfCount},
};

class SyncServerDeleteFaultTest : public testing::SyncWindowTest,
                                  public ::testing::WithParamInterface<ServerDeleteCase> {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    StartRelay();
    UseDemoEditor(RelayHost());
    LoadServedDemo(server_db_);
    // What the server has and the editor has not: a link, a PDF and an
    // archive (which a PDF delete must leave).
    server_db_.Exec("insert into links (id,name,links,queue,v) values (" + std::to_string(kOldLink) +
                    ",'Old link','<data></data>',1,1)");
    server_db_.Exec("insert into webobject (id,name,mimetype,object,queue,v,s,language) values (" +
                    std::to_string(kOldPdf) + ",'old.pdf','application/pdf','%PDF',1,1,'',''),(" +
                    std::to_string(kOldZip) + ",'old.zip','application/zip','PK',1,1,'','')");
  }
};

TEST_P(SyncServerDeleteFaultTest, TheObjectNotDeletedIsToldAndTheSameEntryDeletesIt) {
  const ServerDeleteCase& c = GetParam();
  TLumdesk app;
  LogIn(app);
  app.Prompt().OnShow = [this](QMessageBox& box) {
    asked_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
    box.button(QMessageBox::Yes) != nullptr ? box.button(QMessageBox::Yes)->click() : box.accept();
  };
  const Lines confirmations = *c.confirmation != 0 ? Lines{c.confirmation} : Lines{};
  const std::string kind_name = c.family == TXnWebFamily::kLinks ? "Old link" : "old.pdf";
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    testing::ShowTab(w, c.tab);
    TFWebTalking::FamilyPage& family = w.Family(c.family);
    const auto listed = [&] {
      return family.web->findItems(QString::fromStdString(kind_name), Qt::MatchExactly).size();
    };
    ASSERT_EQ(listed(), 1) << "the server's object is not listed";
    const auto press = [&] {
      if (c.chooses) testing::ClickListItem(*family.web, family.web->findItems(QString::fromStdString(kind_name), Qt::MatchExactly)[0]);
      QAction* entry = WebAction(family, c.entry);
      ASSERT_NE(entry, nullptr);
      ASSERT_TRUE(entry->isEnabled());
      entry->trigger();
    };
    Spoil(w, HttpFault::kStatus500, "/del", c.spoiled);
    press();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "no request was spoiled";

    // Told once on the tab, naming what is left; the log has the same line.
    const std::string line = std::string("Delete Error! ") + c.undone + ": ";
    Lines told = asked_;
    ASSERT_GE(told.size(), confirmations.size());
    EXPECT_EQ(Lines(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(confirmations.size())), confirmations);
    told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(confirmations.size()));
    ASSERT_EQ(told.size(), 1u) << Join(asked_);
    const std::string words = c.family == TXnWebFamily::kLinks ? "Links" : "WebObjects";
    EXPECT_TRUE(told[0].starts_with("Error!: 1 objects of " + words + " could not be deleted:\n" + line)) << told[0];
    const Lines errors = ErrorLines(w.LogTexts());
    ASSERT_EQ(errors.size(), 1u) << Join(w.LogTexts());
    EXPECT_TRUE(errors[0].starts_with(line)) << errors[0];
    // The window answers; the server and its list still have the object.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_TRUE(family.page->isEnabled());
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(server_db_.Scalar(c.counted), "1");
    testing::Screenshot(w, QString("sync_server_delete_%1.png").arg(c.name));

    Heal(w);
    asked_.clear();
    press();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(asked_, confirmations);
    EXPECT_EQ(ErrorLines(w.LogTexts()).size(), 1u) << Join(w.LogTexts());
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(server_db_.Scalar(c.counted), "0");
    // A kind's delete leaves the other kinds.
    if (c.family == TXnWebFamily::kFlash) {
      EXPECT_EQ(family.web->findItems("old.zip", Qt::MatchExactly).size(), 1);
      EXPECT_EQ(server_db_.Scalar("select count(*) from webobject where id = " + std::to_string(kOldZip)), "1");
    }

    // "Synchronize All" removes what else only the server has.
    w.SyncAllButton()->click();
    const Lines all = LogFrom(w, "Start All Synchronize....");
    EXPECT_EQ(ErrorLines(all), Lines{}) << Join(all);
    EXPECT_EQ(all.back(), "End Synchronize");
    EXPECT_EQ(asked_, confirmations);
  }));
  ASSERT_FALSE(HasFatalFailure());
  ExpectServedSiteIsTheDemo();
}

INSTANTIATE_TEST_SUITE_P(LinksAndWebObjects, SyncServerDeleteFaultTest, ::testing::ValuesIn(kServerDeletes),
                         [](const ::testing::TestParamInfo<ServerDeleteCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumen
