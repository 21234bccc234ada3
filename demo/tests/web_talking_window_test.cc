// The synchronizing window of lumdesk as shipped, offscreen, publishing the
// demo's editor database to the built lumgate behind lighttpd, which stores
// into a database made from the generated server script.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/demo_editor_db.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/sync_report.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/publishing/testing/local_site.h"
#include "foundation/check_ini_file.h"
#include "foundation/field_language.h"
#include "foundation/ini_file.h"
#include "platform/http/testing/recording_http_server.h"
#include "testing/gate_db.h"
#include "testing/lumgate_web.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

constexpr const char* kPassword = "demo editor pass";
constexpr const char* kSitePassword = "demo site pass";

struct Asked {
  std::string caption, text;
};

class WebTalkingWindowTest : public testing::LumgateWebTest {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    testing::LoadServerSchema(server_db_);
    server_->SetIni((GateIniParams(server_db_) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
    ini_ = dir_.path() + "/lumdesk.ini";
  }
  void TearDown() override {
    unsetenv(TCheckIniFile::kOverrideVariable);
    LumgateWebTest::TearDown();
  }

  // Builds the demo's editor database publishing to `domain`, starts
  // lumdesk as shipped, logs in, opens Tools > Synchronizing and runs `with`
  // on the window; "Done" closes it afterwards when `with` left it open.
  void WithWindow(const std::string& domain, const std::function<void(TFWebTalking&)>& with) {
    testing::LoadDemoEditor(editor_db_, kPassword, domain);
    extra_(editor_db_);
    const testing::DbEndpoint& e = editor_db_.endpoint();
    WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(e.port), editor_db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);
    TLumdesk app;
    app.Prompt().OnFileDialog = [this](TXnFileDialog& d) {
      file_dialogs_.push_back(d);
      if (save_to_.empty()) return false;
      d.FileName = save_to_;
      return true;
    };
    app.Prompt().OnShow = [this](QMessageBox& box) {
      asked_.push_back({box.windowTitle().toStdString(), box.text().toStdString()});
      QAbstractButton* yes = box.button(QMessageBox::Yes);
      QAbstractButton* no = box.button(QMessageBox::No);
      if (yes != nullptr && answer_yes_) {
        yes->click();
      } else if (no != nullptr) {
        no->click();
      } else {
        box.accept();
      }
    };
    testing::StartAndLogIn(app, kPassword, "Demo");
    ASSERT_EQ(app.DM().XnAdml.UserId(), 1);
    QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
    ASSERT_TRUE(sync->isEnabled());
    const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); },
                                                         [&](TFWebTalking& w) {
                                                           with(w);
                                                           if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose)
                                                             w.DoneButton()->click();
                                                         });
    EXPECT_TRUE(opened);
  }

  static void Connect(TFWebTalking& w, const std::string& password) {
    w.PasswordEdit()->setText(QString::fromStdString(password));
    w.ConnectButton()->click();
  }

  // The log lines from the first one equal to `from` on.
  static Lines LogFrom(const TFWebTalking& w, const std::string& from) {
    const Lines all = w.LogTexts();
    auto it = std::find(all.rbegin(), all.rend(), from);
    return it == all.rend() ? Lines{} : Lines(std::prev(it.base()), all.end());
  }
  static bool Logged(const TFWebTalking& w, const std::string& line) {
    const Lines all = w.LogTexts();
    return std::find(all.begin(), all.end(), line) != all.end();
  }

  std::string Served(const std::string& path) {
    testing::HttpReply reply = server_->Get(path, {"Host: " + host_});
    EXPECT_EQ(reply.status, 200) << path << " " << reply.error;
    return reply.body;
  }
  // Checksums of the server's tables: equal means nothing was stored.
  Rows ServerChecksums() const {
    std::string tables;
    for (const auto& row : server_db_.Query("select table_name from information_schema.tables where table_schema = "
                                            "database() and table_name not like 'traffic%' and table_name not like "
                                            "'stat%' order by table_name")) {
      tables += (tables.empty() ? "`" : ", `") + row[0] + "`";
    }
    return server_db_.Query("checksum table " + tables);
  }
  int ServerCount(const std::string& table, const std::string& where = "1") const {
    return std::stoi(server_db_.Scalar("select count(distinct id) from " + table + " where " + where));
  }

  testing::ScratchDatabase editor_db_, server_db_;
  testing::ScratchDir dir_;
  std::string host_, ini_;
  std::vector<Asked> asked_;
  bool answer_yes_ = true;
  std::vector<TXnFileDialog> file_dialogs_;
  std::string save_to_;
  std::function<void(const testing::ScratchDatabase&)> extra_ = [](const testing::ScratchDatabase&) {};
};

TEST_F(WebTalkingWindowTest, ConnectsWithTheSitePasswordAndRefusesAWrongOne) {
  WithWindow(host_, [&](TFWebTalking& w) {
    EXPECT_EQ(w.windowTitle(), "Synchronizing");
    EXPECT_EQ(w.Domain(), host_);  // from the site record
    EXPECT_EQ(w.ConnectButton()->text(), "Connect to Web Server");
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_EQ(w.LogTexts(), Lines{"Initialization..."});
    EXPECT_FALSE(w.SyncAllButton()->isEnabled());

    Connect(w, "not the password");
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Authentification Error!");
    EXPECT_EQ(asked_[0].text, "Wrong Password!");
    EXPECT_EQ(LogFrom(w, "Authentification..."),
              (Lines{"Authentification...", "Authentification Error!", "Disconnection..."}));
    EXPECT_EQ(w.PasswordEdit()->text(), "");
    EXPECT_EQ(w.Pages()->currentIndex(), 0);
    EXPECT_FALSE(w.Connected());
    EXPECT_EQ(w.ConnectButton()->text(), "Connect to Web Server");
    EXPECT_FALSE(w.SyncAllButton()->isEnabled());

    Connect(w, kSitePassword);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(LogFrom(w, "Authentification..."), (Lines{"Authentification...", "Authentification Complete."}));
    EXPECT_TRUE(w.Connected());
    EXPECT_EQ(w.ConnectButton()->text(), "Close Connection");
    EXPECT_TRUE(w.SyncAllButton()->isEnabled());
    testing::Screenshot(w, "web_talking_connection.png");

    // Showing the texts tab reads both sides; a refocus keeps the connection.
    w.Pages()->setCurrentIndex(1);
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(w.ConnectButton()->text(), "Close Connection");
    TFWebTalking::FamilyPage& pages = w.Family(F::kPage);
    EXPECT_EQ(pages.rep->count(), 4);  // the demo's four pages
    EXPECT_EQ(pages.web->count(), 0);  // nothing published yet
    EXPECT_TRUE(pages.to_web_all->isEnabled());
    EXPECT_TRUE(Logged(w, "List of Pages loaded."));
    testing::Screenshot(w, "web_talking_pages.png");

    w.ConnectButton()->click();
    EXPECT_EQ(w.LogTexts().back(), "Disconnection...");
    EXPECT_FALSE(w.Connected());
    EXPECT_EQ(w.ConnectButton()->text(), "Connect to Web Server");
    EXPECT_EQ(pages.web->count(), 0);
    EXPECT_FALSE(w.SyncAllButton()->isEnabled());
  });
}

TEST_F(WebTalkingWindowTest, AnUnreachableServerIsShownAsAnError) {
  WithWindow("127.0.0.1:1", [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error!");
    EXPECT_FALSE(asked_[0].text.empty());
    const Lines log = LogFrom(w, "Authentification...");
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], asked_[0].text);
    EXPECT_EQ(log[2], "Authentification Error!");
    EXPECT_FALSE(w.Connected());
    EXPECT_EQ(w.ConnectButton()->text(), "Connect to Web Server");
  });
}

TEST_F(WebTalkingWindowTest, ARedirectionToAnotherServerGetsNoPassword) {
  testing::RecordingHttpServer elsewhere;
  const std::string away = elsewhere.BaseUrl();
  testing::RecordingHttpServer publishing([away](const testing::RecordedRequest&) {
    return testing::ScriptedReply{307, "Temporary Redirect", {"Location: " + away + "/ps"}, ""};
  });
  WithWindow("127.0.0.1:" + std::to_string(publishing.Port()), [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    EXPECT_FALSE(w.Connected());
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error!");
  });
  ASSERT_EQ(publishing.Requests().size(), 1u);
  EXPECT_TRUE(publishing.Requests()[0].body.starts_with("ps="));
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(WebTalkingWindowTest, ProxySettingsAreSavedWithoutThePassword) {
  WithWindow(host_, [&](TFWebTalking& w) {
    EXPECT_FALSE(w.SaveProxyButton()->isEnabled());
    EXPECT_EQ(w.ProxyPort()->text(), "80");
    w.ProxyServer()->insert("proxy.example.org");  // typed, as a user does
    EXPECT_TRUE(w.SaveProxyButton()->isEnabled());
    w.ProxyUser()->setText("editor");
    w.ProxyPassword()->setText("proxy secret");
    w.UseProxy()->click();
    w.SaveProxyButton()->click();
    EXPECT_FALSE(w.SaveProxyButton()->isEnabled());
  });
  const IniFile ini(ini_);
  EXPECT_EQ(ini.ReadString("formsync", "hostproxy", "-"), "proxy.example.org");
  EXPECT_EQ(ini.ReadString("formsync", "userproxy", "-"), "editor");
  EXPECT_EQ(ini.ReadString("formsync", "useproxy", "-"), "1");
  EXPECT_FALSE(ini.ValueExists("formsync", "passproxy"));
}

// The start and end lines of every family in "Synchronize All", in order.
Lines FamilyLines() {
  const std::pair<const char*, const char*> kOrder[] = {
      {"Css Tables", "Css Tables Synchronize"},
      {"WebObjects", "WebObjects Synchronize"},
      {"<META> Objects", "<META> Objects Synchronize"},
      {"Misc Objects", "Misc Objects Synchronize"},
      {"HTML Pages", "HTML Pages Synchronize"},
      {"Images", "Images Synchronize"},
      {"Site Structures", "Site Structures Synchronize"},
      {"Search Machine Templates", "Search Machine Templates Synchronize"},
      {"Search Machine Fields", "Search Machine Fields Synchronize"},
      {"JavaScript Menu Structures", "JavaScript Menu Structures Synchronize"},
      {"JavaScript Menu Templates", "JavaScript Menu Templates Synchronize"},
      {"Texts", "Texts Synchronize"},
      {"Links", "Links Synchronize"},
      {"Backgrounds", "Backgrounds Synchronize"},
      {"Language", "Language Synchronize"},
      {"Text Templates", "Text Templates Synchronize"},
      {"Galleries", "Galleries Synchronize"},
      {"Gallery Templates", "Gallery Templates Synchronize"},
      {"Form Actions", "Form Synchronize"},
      {"Virtual Path Templates", "Virtual Path Templates Synchronize"},
      {"Favorit Icons", "Favorit Icons Synchronize"},
      {"Votes Fields", "Votes Fields Synchronize"},
      {"Votes Templates", "Votes Templates Synchronize"},
      {"Html Menus", "Html Menus Synchronize"},
      {"Html Menu Templates", "Html Menu Templates Synchronize"},
      {"Registered Users", "Registered Users Synchronize"},
      {"Register User Form Parameters", "Register User Form Parameters Synchronize"},
  };
  Lines lines;
  for (const auto& [words, end] : kOrder) {
    lines.push_back(std::string("Start ") + words + " Synchronize....");
    lines.push_back(end);
  }
  return lines;
}

// Only the lines of "Synchronize All" itself, without the fills' lines.
Lines PassLines(const Lines& log) {
  Lines out;
  for (const std::string& line : log) {
    if (line.starts_with("Start ") || line.ends_with(" Synchronize") || line == "End Synchronize" ||
        line.starts_with("==")) {
      out.push_back(line);
    }
  }
  return out;
}

TEST_F(WebTalkingWindowTest, SynchronizeAllPublishesTheSiteAndASecondRunUploadsNothing) {
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    w.SyncAllButton()->click();
    Lines expected = {"Start All Synchronize...."};
    for (const std::string& line : FamilyLines()) expected.push_back(line);
    expected.push_back("End Synchronize");
    EXPECT_EQ(PassLines(LogFrom(w, "Start All Synchronize....")), expected);
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_TRUE(w.SyncAllButton()->isEnabled());

    // lumgate serves what was published.
    EXPECT_EQ(ServerCount("page"), 4);
    EXPECT_NE(Served("/page?id=1&lg=en").find("Welcome to the Lumenforge demo"), std::string::npos);
    EXPECT_NE(Served("/css?s=21").find("{"), std::string::npos);
    EXPECT_EQ(ServerCount("pict", "id = 61"), 1);

    // Everything is up to date: the second pass sends nothing.
    const Rows before = ServerChecksums();
    w.SyncAllButton()->click();
    EXPECT_EQ(PassLines(LogFrom(w, "Start All Synchronize....")), expected);
    EXPECT_EQ(ServerChecksums(), before);
    EXPECT_FALSE(w.Family(F::kText).sync->isEnabled());
  });
}

// Presses "Stop" (or closes the window) once the texts' run has begun.
void WhenTextsRun(TFWebTalking& w, const std::function<void()>& act) {
  auto* poll = new QTimer(&w);
  poll->setInterval(1);
  QObject::connect(poll, &QTimer::timeout, [&w, poll, act] {
    const Lines log = w.LogTexts();
    if (log.back() == "Start Texts Synchronize...." && w.DoneMode() == TFWebTalking::bdmStop) {
      poll->stop();
      act();
    }
  });
  poll->start();
}

TEST_F(WebTalkingWindowTest, StopDuringTextsEndsAfterTheObjectInHand) {
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    WhenTextsRun(w, [&w] {
      EXPECT_EQ(w.DoneButton()->text(), "Stop");
      w.DoneButton()->click();
    });
    w.SyncAllButton()->click();
    const Lines pass = PassLines(LogFrom(w, "Start All Synchronize...."));
    ASSERT_GE(pass.size(), 3u);
    EXPECT_EQ(pass[pass.size() - 3], "Start Texts Synchronize....");
    EXPECT_EQ(pass[pass.size() - 2], "Texts Synchronize");
    EXPECT_EQ(pass.back(), "==Break Synchronize Operation!==");
    EXPECT_FALSE(Logged(w, "Start Links Synchronize...."));
    EXPECT_FALSE(Logged(w, "End Synchronize"));
    // The demo has five texts: the one in hand went, the rest did not.
    const int texts = ServerCount("text");
    EXPECT_GE(texts, 1);
    EXPECT_LT(texts, 5);
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_TRUE(w.isVisible());
  });
}

TEST_F(WebTalkingWindowTest, ClosingDuringARunStopsItAndClosesWhenItEnded) {
  Lines log;
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    WhenTextsRun(w, [&w] {
      w.close();
      EXPECT_TRUE(w.isVisible());  // not before the run ended
    });
    w.SyncAllButton()->click();
    QElapsedTimer waited;
    waited.start();
    while (w.isVisible() && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w.isVisible());
    log = w.LogTexts();
  });
  EXPECT_EQ(log.back(), "==Break Synchronize Operation!==");
  EXPECT_LT(ServerCount("text"), 5);
}

// Shows the tab reached through `captions`, as a user clicks them.
void ShowTab(TFWebTalking& w, const std::vector<QString>& captions) {
  QTabWidget* tabs = w.Pages();
  for (const QString& caption : captions) {
    ASSERT_NE(tabs, nullptr) << caption.toStdString();
    int found = -1;
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->tabText(i) == caption) found = i;
    }
    ASSERT_GE(found, 0) << caption.toStdString();
    tabs->setCurrentIndex(found);
    tabs = qobject_cast<QTabWidget*>(tabs->widget(found));
  }
  QApplication::processEvents();
}

// A click on the entry named `name`.
void ClickRow(QListWidget& list, const QString& name) {
  const QList<QListWidgetItem*> found = list.findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  testing::ClickListItem(list, found[0]);
}

QAction* WebAction(TFWebTalking::FamilyPage& p, const QString& caption) {
  for (QAction* a : p.web->actions()) {
    if (a->text() == caption) return a;
  }
  ADD_FAILURE() << "no action " << caption.toStdString();
  return nullptr;
}

TEST_F(WebTalkingWindowTest, DeletesAskFirstAndTheIndexPageIsSetPerLanguage) {
  const std::string letter = std::string("\xD0\xCF\x11\xE0 letter \0\xFF", 14);
  extra_ = [&](const testing::ScratchDatabase& db) {
    LocalSite(db).Object(900, "webobjword", "Letter.doc", LocalSite::Hex(letter));
  };
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    w.SyncAllButton()->click();
    ASSERT_TRUE(Logged(w, "End Synchronize"));
    asked_.clear();

    // Delete all style sets: No sends nothing, Yes deletes them.
    ShowTab(w, {"Site Content", "CSS Styles"});
    TFWebTalking::FamilyPage& css = w.Family(F::kCss);
    ASSERT_EQ(css.web->count(), 1);
    answer_yes_ = false;
    WebAction(css, "Delete All")->trigger();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Confirmation");
    EXPECT_EQ(asked_[0].text, "You really want to delete\nAll CSS Styles?");
    EXPECT_EQ(ServerCount("webobject", "mimetype = 'text/css'"), 1);
    EXPECT_EQ(css.web->count(), 1);
    answer_yes_ = true;
    WebAction(css, "Delete All")->trigger();
    EXPECT_EQ(ServerCount("webobject", "mimetype = 'text/css'"), 0);
    EXPECT_EQ(css.web->count(), 0);

    // The visitors' question names them.
    asked_.clear();
    answer_yes_ = false;
    ShowTab(w, {"Users", "Users Update"});
    WebAction(w.Family(F::kUsers), "Delete All")->trigger();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, "You really want to delete\nAll Registered Users?");
    answer_yes_ = true;

    // One file goes whatever its kind, also once the editor has dropped it.
    editor_db_.Exec("delete from rtree where id = 900");
    ShowTab(w, {"Site Content", "Web Objects"});
    TFWebTalking::FamilyPage& files = w.Family(F::kFlash);
    ASSERT_EQ(ServerCount("webobject", "id = 900"), 1);
    ClickRow(*files.web, "Letter.doc");
    QAction* remove = WebAction(files, "Delete");
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(ServerCount("webobject", "id = 900"), 0);
    EXPECT_EQ(files.web->findItems("Letter.doc", Qt::MatchExactly).size(), 0);

    // Pictures: delete all, then one transferred by itself.
    ShowTab(w, {"Site Content", "Images", "Pictures"});
    TFWebTalking::FamilyPage& picts = w.Family(F::kPicts);
    WebAction(picts, "Delete All")->trigger();
    EXPECT_EQ(ServerCount("pict"), 0);
    ASSERT_GT(picts.rep->count(), 0);
    const QString first = picts.rep->item(0)->text();
    ClickRow(*picts.rep, first);
    ASSERT_TRUE(picts.to_web->isEnabled());
    picts.to_web->click();
    EXPECT_EQ(ServerCount("pict"), 1);
    EXPECT_EQ(picts.web->findItems(first, Qt::MatchExactly).size(), 1);

    // The index page of the site's language.
    ShowTab(w, {"Site Content", "Pages"});
    TFWebTalking::FamilyPage& pages = w.Family(F::kPage);
    EXPECT_EQ(pages.lang->currentText(), "en English");
    const QList<QListWidgetItem*> home = pages.web->findItems("Home", Qt::MatchExactly);
    ASSERT_EQ(home.size(), 1);
    home[0]->setCheckState(Qt::Checked);
    EXPECT_EQ(server_db_.Scalar("select id from indexpage where lang = " +
                                std::to_string(XnFieldStringToLanguage("en"))),
              "1");
    EXPECT_NE(Served("/").find("Welcome to the Lumenforge demo"), std::string::npos);
    testing::Screenshot(w, "web_talking_pages_published.png");
  });
}

TEST_F(WebTalkingWindowTest, TheReportListsWhatTheComparisonFoundAndIsSaved) {
  save_to_ = dir_.path() + "/pages report.txt";
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Site Content", "Pages"});
    TFWebTalking::FamilyPage& pages = w.Family(F::kPage);
    pages.to_web_all->click();
    ASSERT_EQ(pages.web->count(), 4);
    // The server loses one page and holds a newer copy of another.
    server_db_.Exec("delete from page where id = 4");
    server_db_.Exec("update page set v = v + 5 where id = 2");
    w.ConnectButton()->click();  // a new connection reads the server again
    Connect(w, kSitePassword);
    ShowTab(w, {"Site Content", "Pages"});
    ASSERT_TRUE(pages.report->isEnabled());

    std::string shown;
    const bool opened = testing::WithModal<TFSyncReport>([&] { pages.report->click(); }, [&](TFSyncReport& r) {
      EXPECT_EQ(r.windowTitle(), "Synchronizing Report");
      EXPECT_EQ(r.Header()->text(), "Pages");
      shown = r.Memo()->toPlainText().toStdString();
      QTextCursor heading(r.Memo()->document());
      heading.movePosition(QTextCursor::Right);
      EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);
      testing::Screenshot(r, "web_talking_report.png");
      r.SaveButton()->click();
      r.DoneButton()->click();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown,
              "Insertion HTML pages - (operations: 1)\n\nSearch [4]\n===========================\n"
              "Update HTML pages - (operations: 0)\n\n===========================\n"
              "Deleted HTML pages - (operations: 0)\n\n===========================\n"
              "Download HTML pages - (operations: 1)\n\nAbout [2]\n===========================");
  });
  ASSERT_EQ(file_dialogs_.size(), 1u);
  EXPECT_EQ(file_dialogs_[0].FileName, "Report");  // the name proposed
  EXPECT_EQ(file_dialogs_[0].DefaultExt, "txt");
  std::ifstream saved(save_to_, std::ios::binary);
  std::stringstream bytes;
  bytes << saved.rdbuf();
  EXPECT_TRUE(bytes.str().starts_with("Insertion HTML pages - (operations: 1)\r\n\r\nSearch [4]\r\n")) << bytes.str();
  EXPECT_TRUE(bytes.str().ends_with("About [2]\r\n===========================\r\n")) << bytes.str();
}

}  // namespace
}  // namespace lumen
