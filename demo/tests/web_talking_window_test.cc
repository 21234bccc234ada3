// The synchronizing window of lumdesk as shipped, offscreen, publishing the
// demo's editor database to the built lumgate behind lighttpd, which stores
// into a database made from the generated server script.
#include <gtest/gtest.h>

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QRadioButton>
#include <QTreeWidget>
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
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/demo_editor_db.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/delete_visit_dialog.h"
#include "editor/app/sync_report.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/publishing/testing/local_site.h"
#include "foundation/check_ini_file.h"
#include "foundation/field_language.h"
#include "foundation/ini_file.h"
#include "platform/http/testing/recording_http_server.h"
#include "richtext/model/item_registry.h"
#include "richtext/tools/table/item.h"
#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "testing/lumgate_web.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"
#include "testing/unwritable_places.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

// The editor's own login. WithWindow stores it through LoadDemoEditor and then logs in with it
// through StartAndLogIn, so both must use this one constant.
constexpr const char* kPassword = "demo editor pass";
// The password for the web side. SetUp files it in the gate's [sitepass] section and Connect types
// it into the window. It is unrelated to the login above.
constexpr const char* kSitePassword = "demo site pass";

// One message box as the OnShow handler saw it. Title and text are copied before the box is
// answered, so they outlive it.
struct Asked {
  std::string caption, text;
};

// Works with two databases. SetUp fills only the server's with its schema; the editor's is filled
// by WithWindow when the body needs a window. A test therefore adds server rows and sets extra_
// and save_to_ before calling WithWindow, and changes answer_yes_ or clears asked_ while the
// window is open.
class WebTalkingWindowTest : public testing::LumgateWebTest {
 protected:
  void SetUp() override {
    // Comes first because Qt widgets need an application object before they are built.
    testing::OffscreenApp();
    // The port is read from the running server. This one string is the key under [sitepass], the
    // domain most tests give to WithWindow and the Host header in Served, so it has to be the same
    // text in all three places.
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    testing::LoadServerSchema(server_db_);
    server_->SetIni((GateIniParams(server_db_) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
    // Only the path is made here; WithWindow writes the profile into it.
    ini_ = dir_.path() + "/lumdesk.ini";
  }
  void TearDown() override {
    // The variable belongs to the whole process. Left set, it would point a later test at the ini
    // file in this test's scratch directory.
    unsetenv(TCheckIniFile::kOverrideVariable);
    LumgateWebTest::TearDown();
  }

  // Builds the demo's editor database publishing to `domain`, starts
  // lumdesk as shipped, logs in, opens Tools > Synchronizing and runs `with`
  // on the window; "Done" closes it afterwards when `with` left it open.
  void WithWindow(const std::string& domain, const std::function<void(TFWebTalking&)>& with) {
    // The order of the next steps matters: the demo data, then the test's own changes, then the
    // profile and the environment variable, and only then TLumdesk. Lumdesk thus finds everything
    // in place when it starts.
    testing::LoadDemoEditor(editor_db_, kPassword, domain);
    // Runs over the finished demo data, so a test can replace or delete demo rows as well as add
    // its own.
    extra_(editor_db_);
    const testing::DbEndpoint& e = editor_db_.endpoint();
    // The profile name "Demo" is the one StartAndLogIn is given below; the two must match.
    WriteDemoProfile(ini_, "Demo", {e.host, std::to_string(e.port), editor_db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini_.c_str(), 1);
    TLumdesk app;
    // Stands in for the file dialog. The request is copied into file_dialogs_ before FileName is
    // overwritten, so a test can still read the name that was proposed. An empty save_to_ acts as
    // a cancelled dialog.
    app.Prompt().OnFileDialog = [this](TXnFileDialog& d) {
      file_dialogs_.push_back(d);
      if (save_to_.empty()) return false;
      d.FileName = save_to_;
      return true;
    };
    // Answers message boxes without a user. Yes is clicked if the box has it and answer_yes_ is
    // set, otherwise No if the box has it, otherwise the box is accepted. A plain error box with
    // neither button is therefore just closed, whatever answer_yes_ says.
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
    // A fatal assertion leaves only WithWindow. The test body goes on after the call, so checks
    // placed there still run although no window was opened.
    ASSERT_EQ(app.DM().XnAdml.UserId(), 1);
    QAction* sync = app.FMain().Actions()->Action("ASynchronizing");
    ASSERT_TRUE(sync->isEnabled());
    // Gets the action that opens the window and the body to run on it, and returns whether the
    // window appeared. That result is checked last, because otherwise a body that never ran would
    // go unnoticed.
    const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); },
                                                         [&](TFWebTalking& w) {
                                                           // A fatal assertion inside the body returns from the
                                                           // body alone, so the lines after it still close the
                                                           // window. Done is clicked only in bdmClose mode,
                                                           // since in bdmStop mode the same button breaks a
                                                           // run.
                                                           with(w);
                                                           if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose)
                                                             w.DoneButton()->click();
                                                         });
    EXPECT_TRUE(opened);
  }

  // Expects a window that is not connected: the button is a toggle, and on an open connection the
  // same click would disconnect. The tests read log and state right after this call, so the whole
  // attempt has to finish within the click.
  static void Connect(TFWebTalking& w, const std::string& password) {
    w.PasswordEdit()->setText(QString::fromStdString(password));
    w.ConnectButton()->click();
  }

  // The log lines from the first one equal to `from` on.
  static Lines LogFrom(const TFWebTalking& w, const std::string& from) {
    // The search runs from the end, so the last line equal to `from` is the one that counts. With
    // the log A, B, A, C and `from` A it finds the second A; base() points one past it, prev()
    // steps back onto it, and the result is A, C. After several runs in one window this isolates
    // the latest. A line that is not there gives an empty list.
    const Lines all = w.LogTexts();
    auto it = std::find(all.rbegin(), all.rend(), from);
    return it == all.rend() ? Lines{} : Lines(std::prev(it.base()), all.end());
  }
  // Looks through the whole log since the window opened, not just the latest run, and compares
  // complete lines.
  static bool Logged(const TFWebTalking& w, const std::string& line) {
    const Lines all = w.LogTexts();
    return std::find(all.begin(), all.end(), line) != all.end();
  }

  // Fetches a path as a visitor would, naming the site in the Host header. The status is checked
  // with EXPECT because a function that returns a value can't use the fatal ASSERT macros; the
  // body is returned even when the status is wrong.
  std::string Served(const std::string& path) {
    testing::HttpReply reply = server_->Get(path, {"Host: " + host_});
    EXPECT_EQ(reply.status, 200) << path << " " << reply.error;
    return reply.body;
  }
  // Checksums of the server's tables: equal means nothing was stored.
  Rows ServerChecksums() const {
    // Builds one list such as `page`, `pict` from the tables present, so a new table in the schema
    // is covered by itself. Tables whose names begin with traffic or stat are left out, and rows
    // added there do not count as a change. The fixed order makes two results comparable row by
    // row.
    std::string tables;
    for (const auto& row : server_db_.Query("select table_name from information_schema.tables where table_schema = "
                                            "database() and table_name not like 'traffic%' and table_name not like "
                                            "'stat%' order by table_name")) {
      tables += (tables.empty() ? "`" : ", `") + row[0] + "`";
    }
    return server_db_.Query("checksum table " + tables);
  }
  // Counts ids, not rows, so an object held in several rows counts once. `where` is pasted into
  // the statement as SQL; the default 1 is true for every row.
  int ServerCount(const std::string& table, const std::string& where = "1") const {
    return std::stoi(server_db_.Scalar("select count(distinct id) from " + table + " where " + where));
  }

  // editor_db_ is what lumdesk works in, server_db_ is what lumgate stores into. Comparing the two
  // shows what a transfer did.
  testing::ScratchDatabase editor_db_, server_db_;
  testing::ScratchDir dir_;
  std::string host_, ini_;
  // Grows with every box over the life of the test, so a test clears it before it counts the boxes
  // of one step.
  std::vector<Asked> asked_;
  // Read at the moment a box appears, so a test can change its answer between two clicks in the
  // same window.
  bool answer_yes_ = true;
  // The file dialogs as they were asked for, before a name was filled in.
  std::vector<TXnFileDialog> file_dialogs_;
  // The path the file dialog answers with. While it is empty the dialog counts as cancelled.
  std::string save_to_;
  // Starts as a function that does nothing, because WithWindow calls it without a check and
  // calling an empty std::function throws.
  std::function<void(const testing::ScratchDatabase&)> extra_ = [](const testing::ScratchDatabase&) {};
};

// Takes one window through a wrong password, the right one, a look at the pages and a disconnect.
// Each step starts from what the one before left, so the blocks can't be reordered.
TEST_F(WebTalkingWindowTest, ConnectsWithTheSitePasswordAndRefusesAWrongOne) {
  WithWindow(host_, [&](TFWebTalking& w) {
    EXPECT_EQ(w.windowTitle(), "Synchronizing");
    EXPECT_EQ(w.Domain(), host_);  // from the site record
    EXPECT_EQ(w.ConnectButton()->text(), "Connect to Web Server");
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    EXPECT_EQ(w.LogTexts(), Lines{"Initialization..."});
    EXPECT_FALSE(w.SyncAllButton()->isEnabled());

    // A refusal has to leave the window as it was before the attempt: not connected, on the first
    // tab, the password field emptied and "Synchronize All" disabled.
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
    // Still the one box from the refusal: a successful connection asks and reports nothing.
    EXPECT_EQ(asked_.size(), 1u);
    // LogFrom starts at the last "Authentification...", so the lines of the refused attempt do not
    // show up here.
    EXPECT_EQ(LogFrom(w, "Authentification..."), (Lines{"Authentification...", "Authentification Complete."}));
    EXPECT_TRUE(w.Connected());
    EXPECT_EQ(w.ConnectButton()->text(), "Close Connection");
    EXPECT_TRUE(w.SyncAllButton()->isEnabled());
    testing::Screenshot(w, "web_talking_connection.png");

    // Showing the texts tab reads both sides; a refocus keeps the connection.
    w.Pages()->setCurrentIndex(1);
    // Takes the activation away and gives it back, then runs the pending events, so that anything
    // reacting to the change has acted before the button's text is read.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(w.ConnectButton()->text(), "Close Connection");
    TFWebTalking::FamilyPage& pages = w.Family(F::kPage);
    // The repository side is the folder tree: the pages' root folder, whose
    // four pages are read when it opens.
    ASSERT_NE(pages.rep_tree, nullptr);
    ASSERT_EQ(pages.rep_tree->topLevelItemCount(), 1);
    QTreeWidgetItem* pages_root = pages.rep_tree->topLevelItem(0);
    pages_root->setExpanded(true);
    EXPECT_EQ(pages_root->childCount(), 4);  // the demo's four pages
    EXPECT_EQ(pages.web->count(), 0);  // nothing published yet
    EXPECT_TRUE(pages.to_web_all->isEnabled());
    EXPECT_TRUE(Logged(w, "List of Pages loaded."));
    testing::Screenshot(w, "web_talking_pages.png");

    // The button that connected now closes the connection, and everything that needs the server
    // has to go back to its first state.
    w.ConnectButton()->click();
    EXPECT_EQ(w.LogTexts().back(), "Disconnection...");
    EXPECT_FALSE(w.Connected());
    EXPECT_EQ(w.ConnectButton()->text(), "Connect to Web Server");
    EXPECT_EQ(pages.web->count(), 0);
    EXPECT_FALSE(w.SyncAllButton()->isEnabled());
  });
}

// Nothing is expected to listen on port 1, so the attempt fails while connecting and no password
// is ever judged. The box is therefore titled "Error!" and not "Authentification Error!" as for a
// refused password.
TEST_F(WebTalkingWindowTest, AnUnreachableServerIsShownAsAnError) {
  WithWindow("127.0.0.1:1", [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error!");
    EXPECT_FALSE(asked_[0].text.empty());
    // Four lines in all. The error text from the box comes right after the opening line, then the
    // general failure line; the last line is only counted.
    const Lines log = LogFrom(w, "Authentification...");
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], asked_[0].text);
    EXPECT_EQ(log[2], "Authentification Error!");
    EXPECT_FALSE(w.Connected());
    EXPECT_EQ(w.ConnectButton()->text(), "Connect to Web Server");
  });
}

TEST_F(WebTalkingWindowTest, ARedirectionToAnotherServerGetsNoPassword) {
  // Two servers record what reaches them: one plays the publishing site and redirects, the other
  // is the target and must stay untouched.
  testing::RecordingHttpServer elsewhere;
  const std::string away = elsewhere.BaseUrl();
  // Status 307 tells a client to repeat the same method and body at the new address. A client that
  // followed it would hand the password to the other server, which makes this the redirection
  // worth testing. The address is captured by value, so the handler doesn't depend on the local
  // variable.
  testing::RecordingHttpServer publishing([away](const testing::RecordedRequest&) {
    return testing::ScriptedReply{307, "Temporary Redirect", {"Location: " + away + "/ps"}, ""};
  });
  WithWindow("127.0.0.1:" + std::to_string(publishing.Port()), [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    EXPECT_FALSE(w.Connected());
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error!");
  });
  // Counted after the window has closed, so requests made on closing would show up too. The one
  // request that carried the "ps=" field went to the configured site.
  ASSERT_EQ(publishing.Requests().size(), 1u);
  EXPECT_TRUE(publishing.Requests()[0].body.starts_with("ps="));
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(WebTalkingWindowTest, ProxySettingsAreSavedWithoutThePassword) {
  WithWindow(host_, [&](TFWebTalking& w) {
    EXPECT_FALSE(w.SaveProxyButton()->isEnabled());
    EXPECT_EQ(w.ProxyPort()->text(), "80");
    // QLineEdit::setText does not emit textEdited, whereas insert does, as typing would. The
    // fields after this one can use setText because the button is already enabled.
    w.ProxyServer()->insert("proxy.example.org");  // typed, as a user does
    EXPECT_TRUE(w.SaveProxyButton()->isEnabled());
    w.ProxyUser()->setText("editor");
    w.ProxyPassword()->setText("proxy secret");
    w.UseProxy()->click();
    w.SaveProxyButton()->click();
    EXPECT_FALSE(w.SaveProxyButton()->isEnabled());
  });
  // Read from the file once lumdesk is gone, so only what was really written counts.
  const IniFile ini(ini_);
  // "-" is the default for a missing key, so a value that was not saved can't be mistaken for an
  // empty one.
  EXPECT_EQ(ini.ReadString("formsync", "hostproxy", "-"), "proxy.example.org");
  EXPECT_EQ(ini.ReadString("formsync", "userproxy", "-"), "editor");
  EXPECT_EQ(ini.ReadString("formsync", "useproxy", "-"), "1");
  // The key itself must be absent; an empty value would not do.
  EXPECT_FALSE(ini.ValueExists("formsync", "passproxy"));
}

// The start and end lines of every family in "Synchronize All", in order.
Lines FamilyLines() {
  // The first text goes between "Start " and " Synchronize....", the second is the whole closing
  // line. They are kept apart because one pair does not follow the pattern: "Start Form Actions
  // Synchronize...." is closed by "Form Synchronize". The order of the rows is compared too.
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
  // Two lines for each family, so the 27 families give 54 lines.
  for (const auto& [words, end] : kOrder) {
    lines.push_back(std::string("Start ") + words + " Synchronize....");
    lines.push_back(end);
  }
  return lines;
}

// Only the lines of "Synchronize All" itself, without the fills' lines.
Lines PassLines(const Lines& log) {
  // Picks lines by their shape: "Start Texts Synchronize....", "Texts Synchronize" and "==Break
  // Synchronize Operation!==" stay, while "List of Pages loaded." is dropped. A new kind of line
  // that belongs to the run itself has to fit one of these forms or be added here.
  Lines out;
  for (const std::string& line : log) {
    if (line.starts_with("Start ") || line.ends_with(" Synchronize") || line == "End Synchronize" ||
        line.starts_with("==")) {
      out.push_back(line);
    }
  }
  return out;
}

// Runs "Synchronize All" twice in one window. The first run has to reach the server and be served;
// the second goes through the same families but must leave the server's tables unchanged.
TEST_F(WebTalkingWindowTest, SynchronizeAllPublishesTheSiteAndASecondRunUploadsNothing) {
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    w.SyncAllButton()->click();
    // The complete expected run: the opening line, 54 family lines and "End Synchronize", 56 in
    // all. The second run is held against the same list.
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
    // LogFrom takes the last opening line, so this is the second run alone.
    EXPECT_EQ(PassLines(LogFrom(w, "Start All Synchronize....")), expected);
    EXPECT_EQ(ServerChecksums(), before);
    // With both sides equal there is nothing left to send, so the texts' own button is disabled.
    EXPECT_FALSE(w.Family(F::kText).sync->isEnabled());
  });
}

// Presses "Stop" (or closes the window) once the texts' run has begun.
void WhenTextsRun(TFWebTalking& w, const std::function<void()>& act) {
  // A child of the window, so Qt deletes it together with the window if it never fires.
  auto* poll = new QTimer(&w);
  // The timer can fire only while the run handles events. The short interval helps it to catch the
  // moment when the start line is still the newest line in the log.
  poll->setInterval(1);
  // `act` is captured by value, because the timer outlives this function and the parameter is only
  // a reference. The window is captured by reference and has to be there for as long as the timer
  // runs.
  QObject::connect(poll, &QTimer::timeout, [&w, poll, act] {
    const Lines log = w.LogTexts();
    // Both conditions are needed: the newest line shows that the texts have begun, and bdmStop
    // shows that the button would break the run and not close the window.
    if (log.back() == "Start Texts Synchronize...." && w.DoneMode() == TFWebTalking::bdmStop) {
      // Stopped before `act` is called, so that `act` happens once even if it handles events
      // itself.
      poll->stop();
      act();
    }
  });
  poll->start();
}

// Breaks a run through the button. The families before the texts have been sent by then, and the
// ones after must not start.
TEST_F(WebTalkingWindowTest, StopDuringTextsEndsTheRunAtTheObjectInHand) {
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    // Has to be set up before the click on "Synchronize All", because that click returns only when
    // the run is over.
    WhenTextsRun(w, [&w] {
      EXPECT_EQ(w.DoneButton()->text(), "Stop");
      w.DoneButton()->click();
    });
    w.SyncAllButton()->click();
    const Lines pass = PassLines(LogFrom(w, "Start All Synchronize...."));
    // Keeps the index size() - 3 below from wrapping around on a short log.
    ASSERT_GE(pass.size(), 3u);
    // The family in hand still writes its closing line, and only then comes the break line. Other
    // code can thus rely on start and end lines coming in pairs.
    EXPECT_EQ(pass[pass.size() - 3], "Start Texts Synchronize....");
    EXPECT_EQ(pass[pass.size() - 2], "Texts Synchronize");
    EXPECT_EQ(pass.back(), "==Break Synchronize Operation!==");
    EXPECT_FALSE(Logged(w, "Start Links Synchronize...."));
    EXPECT_FALSE(Logged(w, "End Synchronize"));
    // The demo has five texts: the request in hand was cut or had
    // arrived, and no other text followed it.
    EXPECT_LE(ServerCount("text"), 1);
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    // Stopping a run does not close the window; WithWindow does that with its own click on Done.
    EXPECT_TRUE(w.isVisible());
  });
}

TEST_F(WebTalkingWindowTest, ClosingDuringARunStopsItAndClosesWhenItEnded) {
  // Declared outside the body because the log is compared after the window is gone.
  Lines log;
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    // close() is called in the middle of a run, so the window may only note the wish and has to
    // stay until the run has ended.
    WhenTextsRun(w, [&w] {
      w.close();
      EXPECT_TRUE(w.isVisible());  // not before the run ended
    });
    w.SyncAllButton()->click();
    // The window may close a little after the click has returned. Events are handled in slices of
    // up to 20 ms until it is hidden, for at most 10 seconds, so a window that never closes fails
    // the test and doesn't hang it.
    QElapsedTimer waited;
    waited.start();
    while (w.isVisible() && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w.isVisible());
    // The hidden window still exists inside the body and its log can be read. As it is no longer
    // visible, WithWindow leaves out the click on Done.
    log = w.LogTexts();
  });
  EXPECT_EQ(log.back(), "==Break Synchronize Operation!==");
  // The demo has five texts, so fewer than five on the server means the run did not go on to the
  // end behind the closed window.
  EXPECT_LT(ServerCount("text"), 5);
}

// Shows the tab reached through `captions`, as a user clicks them.
void ShowTab(TFWebTalking& w, const std::vector<QString>& captions) {
  // Goes down one level for each caption. With "Site Content", "Images", "Pictures" the first is
  // looked up in the window's own tabs, the second in the tab widget found there and the third in
  // the one below that.
  QTabWidget* tabs = w.Pages();
  for (const QString& caption : captions) {
    ASSERT_NE(tabs, nullptr) << caption.toStdString();
    int found = -1;
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->tabText(i) == caption) found = i;
    }
    // A missing caption ends only this function; the calling test carries on with whatever tab is
    // shown.
    ASSERT_GE(found, 0) << caption.toStdString();
    tabs->setCurrentIndex(found);
    // Null when the page is not itself a tab widget. That is fine after the last caption; if
    // another one follows, the check at the top of the loop fails and names it.
    tabs = qobject_cast<QTabWidget*>(tabs->widget(found));
  }
  // Lets the newly shown page do its work before the caller looks at its lists.
  QApplication::processEvents();
}

// A click on the entry named `name`.
void ClickRow(QListWidget& list, const QString& name) {
  // The whole name has to match and exactly one entry may have it, so the click can't land on a
  // similar or a repeated one.
  const QList<QListWidgetItem*> found = list.findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  testing::ClickListItem(list, found[0]);
}

// Returns the first action in the server list's menu with this caption. If there is none, it
// records a failure and returns null. The second pair in the links' menu is reached through
// web_actions instead.
QAction* WebAction(TFWebTalking::FamilyPage& p, const QString& caption) {
  for (QAction* a : p.web->actions()) {
    if (a->text() == caption) return a;
  }
  ADD_FAILURE() << "no action " << caption.toStdString();
  return nullptr;
}

TEST_F(WebTalkingWindowTest, DeletesAskFirstAndTheIndexPageIsSetPerLanguage) {
  // The length is given because the text holds a zero byte, at which std::string would otherwise
  // end. It has 4 bytes, then " letter " with 8, then \0 and \xFF, 14 in all.
  const std::string letter = std::string("\xD0\xCF\x11\xE0 letter \0\xFF", 14);
  extra_ = [&](const testing::ScratchDatabase& db) {
    LocalSite(db).Object(900, "webobjword", "Letter.doc", LocalSite::Hex(letter));
  };
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    w.SyncAllButton()->click();
    ASSERT_TRUE(Logged(w, "End Synchronize"));
    // Drops boxes from connecting and publishing, so that the counts below start at zero.
    asked_.clear();

    // Delete all style sets: No sends nothing, Yes deletes them.
    ShowTab(w, {"Site Content", "CSS Styles"});
    TFWebTalking::FamilyPage& css = w.Family(F::kCss);
    ASSERT_EQ(css.web->count(), 1);
    // The same action is triggered twice, first with No and then with Yes. The first time neither
    // the server nor the list may change, which shows that the question is asked before anything
    // is sent.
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

    // The links' menu has its pair twice; the second asks in the family's
    // words too.
    asked_.clear();
    answer_yes_ = false;
    ShowTab(w, {"Site Content", "Links"});
    TFWebTalking::FamilyPage& links = w.Family(F::kLinks);
    std::vector<std::string> names;
    for (QAction* a : links.web_actions) names.push_back(a->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"", "", "ADeleteSpecial", "ADeleteAllSpecial"}));
    // The last action is "ADeleteAllSpecial". It is answered with No here, since only the wording
    // of the question is of interest.
    links.web_actions.back()->trigger();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, "You really want to delete\nAll Special Object?");
    answer_yes_ = true;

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
    // Delete works on the selected entry, so the row is clicked before the action is expected to
    // be enabled.
    ClickRow(*files.web, "Letter.doc");
    QAction* remove = WebAction(files, "Delete");
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(ServerCount("webobject", "id = 900"), 0);
    EXPECT_EQ(files.web->findItems("Letter.doc", Qt::MatchExactly).size(), 0);

    // Pictures: delete all, then one transferred by itself.
    ShowTab(w, {"Site Content", "Images", "Pictures"});
    TFWebTalking::FamilyPage& picts = w.Family(F::kPicts);
    // answer_yes_ is true again at this point, so this really empties the table and the single
    // transfer below starts from none.
    WebAction(picts, "Delete All")->trigger();
    EXPECT_EQ(ServerCount("pict"), 0);
    ASSERT_NE(picts.rep_tree, nullptr);
    ASSERT_GT(picts.rep_tree->topLevelItemCount(), 0);
    QTreeWidgetItem* picts_root = picts.rep_tree->topLevelItem(0);
    picts_root->setExpanded(true);
    ASSERT_GT(picts_root->childCount(), 0);
    // The caption is copied before the transfer, so the check afterwards does not depend on the
    // tree item.
    const QString first = picts_root->child(0)->text(0);
    testing::ClickItem(*picts.rep_tree, picts_root->child(0));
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
    // Ticking the item emits itemChanged, as a click on its check box would. The change alone has
    // to reach the server, as no other button is pressed.
    home[0]->setCheckState(Qt::Checked);
    // The table is keyed by the number of the language, hence the conversion from "en". The home
    // page has id 1.
    EXPECT_EQ(server_db_.Scalar("select id from indexpage where lang = " +
                                std::to_string(XnFieldStringToLanguage("en"))),
              "1");
    // "/" names no page, so the welcome text can come only through the index page just set.
    EXPECT_NE(Served("/").find("Welcome to the Lumenforge demo"), std::string::npos);
    testing::Screenshot(w, "web_talking_pages_published.png");
  });
}

// A style set stored before values that would end their declaration or rule
// early were refused (here put in by SQL): "Sync" on its tab sends it, and
// the sheet lumgate serves leaves out each such declaration, keeps the rest
// of its rule and every rule after it whole, and a ";" inside a quoted
// string as typed.
TEST_F(WebTalkingWindowTest, AStoredStyleValueThatWouldEndItsRuleIsLeftOutOfTheServedSheet) {
  const std::string set = "21";  // the demo's style set
  extra_ = [&](const testing::ScratchDatabase& db) {
    // Replaces the stored style set. Its text is spread over two rows, ordered by queue: the first
    // names three selectors (count="3") and holds h1 and .note, the second holds h2.
    db.Exec("DELETE FROM blb WHERE label = 'htmobjcss' AND id_fk_rtree = " + set);
    // A doubled quote inside the SQL string stands for a single one, so the stored display value
    // is 'open with its quote left unclosed.
    db.Exec("INSERT INTO blb (label, id_fk_rtree, blb, queue) VALUES ('htmobjcss', " + set +
            ", '<css c0=\"h1\" c1=\".note\" c2=\"h2\" count=\"3\" />"
            "<h1><fontstyle fontcolor=\"#0000FF\" /><block bltextalign=\"x} p { color: red\" "
            "blwhitespace=\"nowrap\" bldisplay=\"''open\" /></h1>"
            "<note><fontstyle fontcolor=\"#FF0000\" />"
            "<block bltextalign=\"left;color:red\" /></note>', 1)");
    // Stored as 'a;b' in complete quotes, beside the display value {block. One of the two must
    // survive and the other must not.
    db.Exec("INSERT INTO blb (label, id_fk_rtree, blb, queue) VALUES ('htmobjcss', " + set +
            ", '<h2><fontstyle fontcolor=\"#00AA00\" />"
            "<block bltextalign=\"''a;b''\" bldisplay=\"{block\" /></h2>', 2)");
  };
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Site Content", "CSS Styles"});
    TFWebTalking::FamilyPage& css = w.Family(F::kCss);
    ASSERT_TRUE(css.sync->isEnabled());
    css.sync->click();
    EXPECT_EQ(ServerCount("webobject", "mimetype = 'text/css'"), 1);
    // From h1 the alignment x} p { color: red and the display value with the open quote are gone,
    // while colour and white-space stay. From .note left;color:red is gone. In h2 {block is gone,
    // but 'a;b' stays because its semicolon lies inside complete quotes.
    EXPECT_EQ(Served("/css?s=" + set),
              "h1 { color: #0000FF; white-space: nowrap;  }\r\n"
              ".note { color: #FF0000;  }\r\n"
              "h2 { color: #00AA00; text-align: 'a;b';  }\r\n");
  });
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(asked_.empty()) << asked_.front().caption << ": " << asked_.front().text;
}

TEST_F(WebTalkingWindowTest, TheReportListsWhatTheComparisonFoundAndIsSaved) {
  save_to_ = dir_.path() + "/pages report.txt";
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Site Content", "Pages"});
    TFWebTalking::FamilyPage& pages = w.Family(F::kPage);
    // Publishes the four pages first, so that the two changes below are the only differences the
    // report can find.
    pages.to_web_all->click();
    ASSERT_EQ(pages.web->count(), 4);
    // The server loses one page and holds a newer copy of another.
    server_db_.Exec("delete from page where id = 4");
    server_db_.Exec("update page set v = v + 5 where id = 2");
    // The button is a toggle, so this click disconnects and Connect then opens the new connection.
    w.ConnectButton()->click();  // a new connection reads the server again
    Connect(w, kSitePassword);
    ShowTab(w, {"Site Content", "Pages"});
    ASSERT_TRUE(pages.report->isEnabled());

    // Filled inside the dialog and compared after it, since the dialog is gone by then.
    std::string shown;
    const bool opened = testing::WithModal<TFSyncReport>([&] { pages.report->click(); }, [&](TFSyncReport& r) {
      EXPECT_EQ(r.windowTitle(), "Synchronizing Report");
      EXPECT_EQ(r.Header()->text(), "Pages");
      shown = r.Memo()->toPlainText().toStdString();
      // A text cursor gives the format of the character before it, so it is moved one step to the
      // right to read the first letter of the heading.
      QTextCursor heading(r.Memo()->document());
      heading.movePosition(QTextCursor::Right);
      EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);
      testing::Screenshot(r, "web_talking_report.png");
      r.SaveButton()->click();
      r.DoneButton()->click();
    });
    EXPECT_TRUE(opened);
    // All four sections are listed, even those with no operations, each closed by a rule. An entry
    // is the page's name with its id in brackets, so "Search [4]" is the deleted page and "About
    // [2]" the raised one.
    EXPECT_EQ(shown,
              "Insertion HTML pages - (operations: 1)\n\nSearch [4]\n===========================\n"
              "Update HTML pages - (operations: 0)\n\n===========================\n"
              "Deleted HTML pages - (operations: 0)\n\n===========================\n"
              "Download HTML pages - (operations: 1)\n\nAbout [2]\n===========================");
  });
  ASSERT_EQ(file_dialogs_.size(), 1u);
  EXPECT_EQ(file_dialogs_[0].FileName, "Report");  // the name proposed
  EXPECT_EQ(file_dialogs_[0].DefaultExt, "txt");
  // Opened as binary so that the line ends are seen as stored. The memo gives \n, the file must
  // have \r\n, and the file also ends its last line.
  std::ifstream saved(save_to_, std::ios::binary);
  std::stringstream bytes;
  bytes << saved.rdbuf();
  EXPECT_TRUE(bytes.str().starts_with("Insertion HTML pages - (operations: 1)\r\n\r\nSearch [4]\r\n")) << bytes.str();
  EXPECT_TRUE(bytes.str().ends_with("About [2]\r\n===========================\r\n")) << bytes.str();
}


// The report saved to each place that can not be written: a message naming
// the file, no exception, the report still open.
TEST_F(WebTalkingWindowTest, TheReportSavedWhereItCanNotBeWrittenIsAMessage) {
  // A directory apart from dir_, which holds lumdesk's ini file. The listing further down
  // therefore shows only what saving a report has left.
  testing::ScratchDir places;
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Site Content", "Pages"});
    TFWebTalking::FamilyPage& pages = w.Family(F::kPage);
    ASSERT_TRUE(pages.report->isEnabled());  // four pages to insert
    // The report is opened anew for each place, so every attempt starts from a fresh dialog and an
    // empty asked_.
    for (const testing::BadPlace& place : testing::BadPlaces()) {
      SCOPED_TRACE(place.name);
      save_to_ = place.path(places);
      asked_.clear();
      bool still_open = false;
      const bool opened = testing::WithModal<TFSyncReport>([&] { pages.report->click(); }, [&](TFSyncReport& r) {
        EXPECT_NO_THROW(r.SaveButton()->click());
        // Taken before Done is clicked, since that click closes the report.
        still_open = r.isVisible();
        r.DoneButton()->click();
      });
      EXPECT_TRUE(opened);
      EXPECT_TRUE(still_open);
      ASSERT_EQ(asked_.size(), 1u);
      EXPECT_EQ(asked_[0].caption, "Error!");
      // The message names the very path the file dialog returned.
      EXPECT_EQ(asked_[0].text, "Cannot write " + save_to_);
    }
    {
      // Over an old report on a full disk: the old report stays whole and
      // nothing is left beside it.
      SCOPED_TRACE("full disk over an old report");
      save_to_ = places.Write("old.txt", "the old report\r\n");
      // Lists the directory in sorted order, because directory_iterator promises none and two
      // listings are to be compared.
      auto names = [&places] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(places.path())) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
      };
      // Taken after the old report was written and after the loop above, so whatever those left
      // behind is part of both listings.
      const std::vector<std::string> before = names();
      asked_.clear();
      const bool opened = testing::WithModal<TFSyncReport>([&] { pages.report->click(); }, [&](TFSyncReport& r) {
        {
          // The disk is full only within this block. The dialog closes and the files are read back
          // under normal conditions.
          testing::FullDisk full;
          EXPECT_NO_THROW(r.SaveButton()->click());
        }
        r.DoneButton()->click();
      });
      EXPECT_TRUE(opened);
      ASSERT_EQ(asked_.size(), 1u);
      EXPECT_EQ(asked_[0].text, "Cannot write " + save_to_);
      std::ifstream saved(save_to_, std::ios::binary);
      std::stringstream bytes;
      bytes << saved.rdbuf();
      EXPECT_EQ(bytes.str(), "the old report\r\n");
      // The same names as before, so no partly written file has stayed behind under another name.
      EXPECT_EQ(names(), before);
    }
    EXPECT_TRUE(w.isVisible());
  });
}

// --- Statistics, visitors and traffic -------------------------------------------

using K = TFWebTalking::TStatKind;

// An empty memo gives one empty line, not an empty list, because QString::split keeps empty parts.
Lines MemoLines(const QPlainTextEdit& memo) {
  Lines out;
  for (const QString& line : memo.toPlainText().split('\n')) out.push_back(line.toStdString());
  return out;
}

// `count` rows of ids `first`.. for one insert: `row(id)` gives the values.
std::string Values(int first, int count, const std::function<std::string(int)>& row) {
  // Adds the brackets and commas, so `row` returns the bare values: for ids 1 and 2 the result is
  // "(row 1),(row 2)". The count must be at least one, since an insert needs a row.
  std::string out;
  for (int id = first; id < first + count; ++id) out += (out.empty() ? "(" : ",(") + row(id) + ")";
  return out;
}

// Takes three kinds of records through one window: visits to an empty table, forms to a table that
// already has some, and search requests with a large number.
TEST_F(WebTalkingWindowTest, StatisticsArriveInPackagesAndOnlyNewRecordsAreStored) {
  server_db_.Exec("insert into stat (id,idpage,datef,timef,fromf,refererf,useragentf,remotehostf,remoteaddressf,"
                  "derivedfromf,lang) values " +
                  Values(1, 250, [](int id) {
                    // Each row can be worked out from its id. For 137 the page is 137 % 4 + 1 = 2
                    // and the seconds are 10 + 137 % 50 = 47, which is what is compared further
                    // down. The doubled quote before the number is stored as a single one and
                    // checks that it is passed on unharmed.
                    return std::to_string(id) + "," + std::to_string(id % 4 + 1) + ",'2008-03-05','10:11:" +
                           std::to_string(10 + id % 50) + "','from " + std::to_string(id) +
                           "','http://ref.example/?q=''" + std::to_string(id) +
                           "','agent','host','10.0.0.1','','en'";
                  }));
  server_db_.Exec("insert into savedforms (id,idf,dat,time,forms) values " + Values(1, 25, [](int id) {
                    return std::to_string(id) + ",7,'2008-03-06','09:00:00','name=" + std::to_string(id) + "'";
                  }));
  server_db_.Exec("insert into searchrequest (id,dt,tm,req,fcount,stm) values (1,'2008-03-07','08:00:00','lumen',3,"
                  "12),(2,'2008-03-07','08:00:01','forge',0,3000000000)");
  extra_ = [](const testing::ScratchDatabase& db) {
    // These ids exist on the server too but with other contents, so the result tells which side's
    // copy was kept.
    db.Exec("insert into savedforms (id,idf,dat,time,forms) values " + Values(1, 5, [](int id) {
              return std::to_string(id) + ",7,'2008-03-01','09:00:00','local " + std::to_string(id) + "'";
            }));
  };
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Statistics"});
    TFWebTalking::StatGroup& visits = w.Stat(K::kVisits);
    EXPECT_FALSE(visits.clear->isEnabled());
    visits.get->click();
    EXPECT_EQ(visits.count->text(), "250");
    // This is the time of the newest record: id 250 has 10 + 250 % 50 = 10 seconds. Earlier
    // records, such as id 49 with 59 seconds, have later times and must not be shown.
    EXPECT_EQ(visits.last_date->text(), "2008-03-05 10:11:10");
    EXPECT_EQ(LogFrom(w, "Scan Visits Counter..."), (Lines{"Scan Visits Counter...", "Visits Counter Scaned!"}));
    // Packages start at 0, 100 and 200 and share their border ids.
    EXPECT_EQ(MemoLines(*w.StatLog()),
              (Lines{"Find Statistical Packages: 3", "Request - 1", "Find records in Package: 100",
                     "Load Statistics in Database...", "OK", "Request - 2", "Find records in Package: 101",
                     "Load Statistics in Database...", "OK", "Request - 3", "Find records in Package: 51",
                     "Load Statistics in Database...", "OK"}));
    EXPECT_TRUE(visits.clear->isEnabled());
    // The three packages brought 100 + 101 + 51 = 252 records. Ids 100 and 200 arrived twice, and
    // storing each once leaves 250.
    EXPECT_EQ(editor_db_.Scalar("select count(*) from stat"), "250");
    EXPECT_EQ(editor_db_.Query("select idpage, datef, timef, fromf, refererf from stat where id = 137"),
              (Rows{{"2", "2008-03-05", "10:11:47", "from 137", "http://ref.example/?q='137"}}));

    // Nothing new: the none line, and "Clear" stays usable.
    w.StatLog()->clear();
    visits.get->click();
    EXPECT_EQ(MemoLines(*w.StatLog()), Lines{"No Statistical Packages!"});
    EXPECT_TRUE(visits.clear->isEnabled());

    // Forms: 25 on the server over 5 here, packages of ten from 5.
    w.StatLog()->clear();
    w.Stat(K::kForms).get->click();
    // From the highest local id 5 the packages cover 5 to 15, 15 to 25 and 25 onwards, so they
    // hold 11, 11 and 1 records. Of these 23, id 5 is already here and 15 and 25 come twice, which
    // leaves 20 new ones.
    EXPECT_EQ(MemoLines(*w.StatLog()),
              (Lines{"Available Form Data Pack: 3", "Request - 1", "Find records in Package: 11",
                     "Load Form Data in Database...", "OK", "Request - 2", "Find records in Package: 11",
                     "Load Form Data in Database...", "OK", "Request - 3", "Find records in Package: 1",
                     "Load Form Data in Database...", "OK"}));
    EXPECT_EQ(editor_db_.Scalar("select count(*) from savedforms"), "25");
    EXPECT_EQ(editor_db_.Scalar("select forms from savedforms where id = 5"), "local 5");  // kept
    EXPECT_EQ(editor_db_.Scalar("select forms from savedforms where id = 6"), "name=6");

    w.Stat(K::kRequests).get->click();
    EXPECT_EQ(editor_db_.Query("select id, req, fcount, stm from searchrequest order by id"),
              (Rows{{"1", "lumen", "3", "12"}, {"2", "forge", "0", "3000000000"}}));  // above 2^31
    EXPECT_EQ(w.Stat(K::kRequests).count->text(), "2");
    testing::Screenshot(w, "web_talking_statistics.png");
  });
}

TEST_F(WebTalkingWindowTest, AFailedCounterIsLoggedAndShown) {
  WithWindow("127.0.0.1:1", [&](TFWebTalking& w) {
    ShowTab(w, {"Statistics"});
    // The counter is asked for without connecting first, so the failure comes from this request
    // alone.
    w.Stat(K::kVisits).get->click();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Error!");
    const Lines log = LogFrom(w, "Scan Visits Counter...");
    // Only the opening line and the error; the line that reports success must not follow.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], asked_[0].text);
    EXPECT_EQ(w.StatLog()->toPlainText(), "");  // no package was asked for
    EXPECT_FALSE(w.Stat(K::kVisits).clear->isEnabled());
    EXPECT_TRUE(w.isVisible());
  });
}

// Covers both ways of confirming: search requests ask in a message box, visits in a dialog of
// their own. In both the newest record stays on the server.
TEST_F(WebTalkingWindowTest, StatisticsDeletesAskFirst) {
  server_db_.Exec("insert into stat (id,datef,timef) values (1,'2008-01-01','10:00:00'),(2,'2008-01-02','10:00:00'),"
                  "(3,'2008-01-03','10:00:00')");
  server_db_.Exec("insert into searchrequest (id,dt,tm,req,fcount,stm) values (1,'2008-03-07','08:00:00','a',1,1),"
                  "(2,'2008-03-07','08:00:01','b',1,1)");
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Statistics"});
    TFWebTalking::StatGroup& requests = w.Stat(K::kRequests);
    // Reading the counter is what enables "Clear".
    requests.get->click();
    ASSERT_TRUE(requests.clear->isEnabled());
    answer_yes_ = false;
    requests.clear->click();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].caption, "Warning!");
    EXPECT_EQ(asked_[0].text, "You really want to delete the Search Request Statistics with server?");
    EXPECT_EQ(ServerCount("searchrequest"), 2);
    EXPECT_TRUE(requests.clear->isEnabled());
    answer_yes_ = true;
    requests.clear->click();
    EXPECT_EQ(asked_.size(), 2u);  // no error box after it
    EXPECT_EQ(server_db_.Scalar("select group_concat(id) from searchrequest"), "2");  // the newest stays
    EXPECT_FALSE(requests.clear->isEnabled());

    // Visits: the dialog names the choices; Cancel sends nothing.
    TFWebTalking::StatGroup& visits = w.Stat(K::kVisits);
    visits.get->click();
    ASSERT_TRUE(visits.clear->isEnabled());
    // Opens the dialog, checks it and leaves it through Delete or Cancel. The result says only
    // that the dialog appeared, not that anything was deleted.
    auto choose = [&](bool delete_it) {
      return testing::WithModal<TFDeleteVisitStatistic>([&] { visits.clear->click(); },
                                                          [&](TFDeleteVisitStatistic& d) {
        EXPECT_EQ(d.windowTitle(), "Delete Visit Statistic From WebServer");
        EXPECT_FALSE(d.DeleteButton()->isEnabled());
        const QList<QRadioButton*> radios = d.Choices()->findChildren<QRadioButton*>();
        ASSERT_EQ(radios.size(), 4);
        const QDate today = QDate::currentDate();
        // Worked out from the format the dialog shows at that moment, so the check does not depend
        // on which format is set.
        const std::vector<std::string> texts =
            DeleteVisitChoices(d.Format()->currentIndex(), today.year(), today.month(), today.day());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(radios[i]->text().toStdString(), texts[static_cast<size_t>(i)]);
        // Delete stays disabled until a choice is made. The first choice is number 0, "Delete All
        // Visit Statistics".
        radios[0]->click();
        EXPECT_EQ(d.GetResult(), 0);
        EXPECT_TRUE(d.DeleteButton()->isEnabled());
        if (delete_it) {
          testing::Screenshot(d, "web_talking_delete_visits.png");
          d.DeleteButton()->click();
        } else {
          d.CancelButton()->click();
        }
      });
    };
    EXPECT_TRUE(choose(false));
    EXPECT_EQ(ServerCount("stat"), 3);
    // "Clear" is disabled after Cancel as well, so the counter has to be read again before the
    // second attempt.
    EXPECT_FALSE(visits.clear->isEnabled());
    visits.get->click();
    EXPECT_TRUE(choose(true));
    // Even the choice for all visits leaves the newest one, id 3.
    EXPECT_EQ(server_db_.Scalar("select group_concat(id) from stat"), "3");
    EXPECT_FALSE(visits.clear->isEnabled());
    // Still the two questions about the search requests: the visits dialog does not go through the
    // message box handler.
    EXPECT_EQ(asked_.size(), 2u);
  });
}

// The visits dialog keeps its date format in the ini file as it is chosen:
// on a full disk each choice is a message, no exception leaves the handler
// and the dialog goes on; with room again the format is kept.
TEST_F(WebTalkingWindowTest, TheVisitsDateFormatOnAFullDiskIsAMessage) {
  // A visit has to exist so that reading the counter enables "Clear" and the dialog can be opened.
  server_db_.Exec("insert into stat (id,datef,timef) values (1,'2008-01-01','10:00:00')");
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Statistics"});
    TFWebTalking::StatGroup& visits = w.Stat(K::kVisits);
    visits.get->click();
    ASSERT_TRUE(visits.clear->isEnabled());
    asked_.clear();
    int chosen = -1;
    const bool shown = testing::WithModal<TFDeleteVisitStatistic>([&] { visits.clear->click(); },
                                                                   [&](TFDeleteVisitStatistic& d) {
      // The format has the entries 0 and 1, so 1 minus the current one is the other.
      const int other = 1 - d.Format()->currentIndex();
      chosen = other;
      {
        // The ini file's write fails.
        const testing::FullDisk full;
        // setCurrentIndex does not emit activated, which QComboBox keeps for choices made by the
        // user, so the signal is sent by hand.
        d.Format()->setCurrentIndex(other);
        EXPECT_NO_THROW(emit d.Format()->activated(other));
        EXPECT_NO_THROW(d.Choices()->findChildren<QRadioButton*>()[1]->click());
      }
      EXPECT_TRUE(d.isVisible());
      EXPECT_TRUE(d.DeleteButton()->isEnabled());
      // One box for the format and one for the radio button: each of the two choices tried to
      // save.
      ASSERT_EQ(asked_.size(), 2u);
      for (const Asked& a : asked_) {
        EXPECT_EQ(a.caption, "Error");
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // text and leaves the rest open.
        EXPECT_EQ(a.text.rfind("The settings could not be saved: ", 0), 0u) << a.text;
      }
      // The disk has room again, and the same choice now saves without a third box.
      emit d.Format()->activated(other);
      EXPECT_EQ(asked_.size(), 2u);
      d.CancelButton()->click();
    });
    EXPECT_TRUE(shown);
    // The file holds the index of the format as a number. It is kept although the dialog was left
    // through Cancel.
    EXPECT_EQ(IniFile(ini_).ReadString("deletevisitstatform", "format", "?"), std::to_string(chosen));
  });
}

TEST(DeleteVisitChoicesTest, BothDateFormats) {
  // The order is fixed: all, the day itself, the first of its month, the first of its year. Format
  // 1 writes month/day/year without leading zeros; format 0 writes day.month.year with two digits
  // for day and month.
  EXPECT_EQ(DeleteVisitChoices(1, 2008, 3, 5),
            (Lines{"Delete All Visit Statistics", "3/5/2008", "3/1/2008", "1/1/2008"}));
  EXPECT_EQ(DeleteVisitChoices(0, 2008, 3, 5),
            (Lines{"Delete All Visit Statistics", "05.03.2008", "01.03.2008", "01.01.2008"}));
  EXPECT_EQ(DeleteVisitChoices(0, 2008, 11, 25)[1], "25.11.2008");
}

TEST_F(WebTalkingWindowTest, NewVisitorsReachTheHighestIdAcrossGapsAndGroupsAreUploaded) {
  // Gives one row of values. The login is passed separately, so that a visitor known to both sides
  // can differ between them.
  auto user = [](int id, const std::string& login) {
    return "(" + std::to_string(id) + ",'usr','" + login + "','First','','Last " + std::to_string(id) +
           "','u" + std::to_string(id) + "@example.org','data',3)";
  };
  server_db_.Exec("insert into users (id,status,login,firstname,middlename,lastname,email,data,v) values " +
                  user(1, "server one") + "," + user(2, "two") + "," + user(3, "three") + "," + user(150, "mid") +
                  "," + user(260, "last"));
  // Belongs to no local group, so it shows whether the upload replaces the server's table or only
  // adds to it.
  server_db_.Exec("insert into usergroups (idf,groupid) values (9,9)");
  extra_ = [&](const testing::ScratchDatabase& db) {
    db.Exec("insert into users (id,status,login,firstname,middlename,lastname,email,data,v) values " +
            user(1, "local one"));
    // Visitor 150 is not in the editor's database yet; the row waits for the visitor that the
    // first half of the test brings in.
    db.Exec("insert into usergroups (idf,groupid) values (3,1),(3,2),(150,4)");
  };
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Users", "New Registered Users"});
    w.UsersGetButton()->click();
    // Counts visitors, not ids. The number of packages follows from the highest id instead: five
    // visitors up to id 260 need three packages of a hundred ids.
    EXPECT_EQ(w.UsersCount()->text(), "5");
    // Five visitors, the newest 260: packages from 1, 101 and 201.
    EXPECT_EQ(MemoLines(*w.UsersLog()),
              (Lines{"Find Users Packages: 3", "Request - 1", "Find records in Package: 3",
                     "Save Users Data in Database...", "OK", "Request - 2", "Find records in Package: 1",
                     "Save Users Data in Database...", "OK", "Request - 3", "Find records in Package: 1",
                     "Save Users Data in Database...", "OK"}));
    // The local visitor 1 keeps its own login although the server has another, and the gaps up to
    // 150 and 260 have lost nobody.
    EXPECT_EQ(editor_db_.Query("select id, login, lastname, email, v from users order by id"),
              (Rows{{"1", "local one", "Last 1", "u1@example.org", "3"},
                    {"2", "two", "Last 2", "u2@example.org", "3"},
                    {"3", "three", "Last 3", "u3@example.org", "3"},
                    {"150", "mid", "Last 150", "u150@example.org", "3"},
                    {"260", "last", "Last 260", "u260@example.org", "3"}}));
    w.UsersLog()->clear();
    w.UsersGetButton()->click();
    EXPECT_EQ(MemoLines(*w.UsersLog()), Lines{"No Users Packages!"});
    testing::Screenshot(w, "web_talking_new_users.png");

    ShowTab(w, {"Users", "Users - Groups Sync"});
    w.UsersGroupsButton()->click();
    EXPECT_TRUE(asked_.empty());
    // Exactly the three local rows: the server's own (9,9) has been replaced.
    EXPECT_EQ(server_db_.Query("select idf, groupid from usergroups order by idf, groupid"),
              (Rows{{"3", "1"}, {"3", "2"}, {"150", "4"}}));
    EXPECT_FALSE(w.UsersGroupsButton()->isEnabled());
  });
}

// One line of the traffic list with its four columns as shown, so numbers are compared as text.
struct TrafficRow {
  std::string caption, in, out, total;
};
std::vector<TrafficRow> TrafficRows(const TFWebTalking& w) {
  std::vector<TrafficRow> rows;
  QTreeWidget* list = w.TrafficList();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString(),
                    item->text(3).toStdString()});
  }
  return rows;
}
// The values of the chart's bar set `name`.
std::vector<double> Bars(const TFWebTalking& w, const QString& name) {
  // Stays empty when there is no set of that name and also when the set has no bars, so an empty
  // result covers both.
  std::vector<double> out;
  for (QBarSet* set : w.TrafficBars()->barSets()) {
    if (set->label() != name) continue;
    for (int i = 0; i < set->count(); ++i) out.push_back(set->at(i));
  }
  return out;
}
// The list and the chart share a tab widget on the traffic tab.
void ShowTrafficView(const TFWebTalking& w, const QString& caption) {
  // Climbs from the list through its parents to the nearest tab widget, so it doesn't depend on
  // how many widgets lie between them.
  QTabWidget* views = nullptr;
  for (QWidget* at = w.TrafficList(); at != nullptr && views == nullptr; at = at->parentWidget()) {
    views = qobject_cast<QTabWidget*>(at);
  }
  ASSERT_NE(views, nullptr);
  for (int i = 0; i < views->count(); ++i) {
    if (views->tabText(i) == caption) views->setCurrentIndex(i);
  }
  // The loop changes nothing for an unknown caption; this check catches that.
  ASSERT_EQ(views->tabText(views->currentIndex()), caption);
  QApplication::processEvents();
}
// The texts the chart draws as its labels.
QStringList ChartTexts(const TFWebTalking& w) {
  // Takes every text item in the chart's scene, the title included. QGraphicsItem is not a
  // QObject, so the type is tested with dynamic_cast.
  QStringList texts;
  for (QGraphicsItem* item : w.TrafficChart()->scene()->items()) {
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) texts << text->toPlainText();
  }
  return texts;
}
QStringList BarNames(const TFWebTalking& w) {
  QStringList out;
  for (QBarSet* set : w.TrafficBars()->barSets()) out << set->label();
  return out;
}

TEST_F(WebTalkingWindowTest, TrafficOfAYearALeapFebruaryAndADay) {
  // The hour is a plain number in the time column. January 2008 and January 2009 stand just
  // outside the periods asked for below and would raise the sums if a border were off by one.
  server_db_.Exec("insert into trafficin (date,time,traffic) values ('2008-01-31',23,7),('2008-02-01',0,10),"
                  "('2008-02-29',12,500),('2008-05-05',3,100),('2008-05-05',4,50),('2009-01-01',0,999)");
  server_db_.Exec("insert into trafficout (date,time,traffic) values ('2008-02-29',12,700),('2008-05-05',3,200)");
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    ShowTab(w, {"Traffic"});
    // The expected captions are built with the default locale, so the comparison does not depend
    // on one language.
    const QLocale locale;
    EXPECT_EQ(w.TrafficDate()->date(), QDate::currentDate());

    // A year: twelve months, moved to the first of January.
    w.TrafficPeriod()->setCurrentIndex(0);
    w.TrafficDate()->setDate(QDate(2008, 5, 17));
    EXPECT_EQ(w.TrafficDate()->date(), QDate(2008, 1, 1));
    w.GetTrafficButton()->click();
    EXPECT_EQ(w.TrafficChart()->title(), "Traffic - 2008");
    std::vector<TrafficRow> rows = TrafficRows(w);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].caption, locale.toString(QDate(2008, 1, 1), "MMMM, yyyy").toStdString());
    EXPECT_EQ(rows[0].in, "7");
    EXPECT_EQ(rows[1].caption, locale.toString(QDate(2008, 2, 1), "MMMM, yyyy").toStdString());
    // February adds up two days: 10 + 500 = 510 incoming and 700 outgoing make 1210.
    EXPECT_EQ((std::vector<std::string>{rows[1].in, rows[1].out, rows[1].total}),
              (std::vector<std::string>{"510", "700", "1210"}));
    // May adds up two hours of one day: 100 + 50 = 150 incoming and 200 outgoing make 350.
    EXPECT_EQ((std::vector<std::string>{rows[4].in, rows[4].out, rows[4].total}),
              (std::vector<std::string>{"150", "200", "350"}));
    EXPECT_EQ(rows[11].total, "0");
    EXPECT_EQ(BarNames(w), (QStringList{"Incoming", "Outgoing", "Total"}));
    // One bar for each month, zeros included, so bar and list row share an index.
    EXPECT_EQ(Bars(w, "Total"), (std::vector<double>{7, 1210, 0, 0, 350, 0, 0, 0, 0, 0, 0, 0}));

    // A leap-year February: 29 days, moved to the first.
    w.TrafficPeriod()->setCurrentIndex(1);
    w.TrafficDate()->setDate(QDate(2008, 2, 17));
    EXPECT_EQ(w.TrafficDate()->date(), QDate(2008, 2, 1));
    w.GetTrafficButton()->click();
    EXPECT_EQ(w.TrafficChart()->title().toStdString(),
              "Traffic - " + locale.toString(QDate(2008, 2, 1), "MMMM, yyyy").toStdString());
    rows = TrafficRows(w);
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows[0].caption, locale.toString(QDate(2008, 2, 1), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(rows[0].in, "10");
    EXPECT_EQ(rows[28].caption, locale.toString(QDate(2008, 2, 29), QLocale::ShortFormat).toStdString());
    // The last day of the leap month is row 28, counted from 0, and holds only its own 500 + 700.
    EXPECT_EQ((std::vector<std::string>{rows[28].in, rows[28].out, rows[28].total}),
              (std::vector<std::string>{"500", "700", "1200"}));
    EXPECT_EQ(Bars(w, "Incoming").size(), 29u);
    EXPECT_EQ(Bars(w, "Outgoing")[28], 700);
    // Brings the chart to the front, so that its labels are laid out before their texts are read.
    ShowTrafficView(w, "Histogram");
    testing::Screenshot(w, "web_talking_traffic.png");
    // Every day of the month is labelled in full, none cut to "...".
    const QStringList texts = ChartTexts(w);
    for (int day = 1; day <= 29; ++day) EXPECT_TRUE(texts.contains(QString::number(day))) << day;
    for (const QString& text : texts) EXPECT_FALSE(text.contains("...") || text.contains(QChar(0x2026))) << text.toStdString();

    // A day: 24 hours.
    w.TrafficPeriod()->setCurrentIndex(2);
    w.TrafficDate()->setDate(QDate(2008, 5, 5));
    w.GetTrafficButton()->click();
    EXPECT_EQ(w.TrafficChart()->title().toStdString(),
              "Traffic - " + locale.toString(QDate(2008, 5, 5), QLocale::ShortFormat).toStdString());
    rows = TrafficRows(w);
    ASSERT_EQ(rows.size(), 24u);
    const std::string day = locale.toString(QDate(2008, 5, 5), QLocale::ShortFormat).toStdString();
    EXPECT_EQ(rows[3].caption, day + " between: 3 - 4 hours");
    // Hour 3 has 100 incoming and 200 outgoing. Hour 4 has incoming traffic only, so its total of
    // 50 equals that.
    EXPECT_EQ(rows[3].total, "300");
    EXPECT_EQ(rows[4].caption, day + " between: 4 - 5 hours");
    EXPECT_EQ(rows[4].total, "50");
    EXPECT_EQ(Bars(w, "Incoming")[3], 100);
    EXPECT_EQ(Bars(w, "Outgoing")[3], 200);
    EXPECT_EQ(Bars(w, "Total")[4], 50);

    // The view chooses the bars.
    w.TrafficView()->setCurrentText("Outgoint/Total");
    // The entry is chosen by its caption, spelled here as the box has it; on a box that can't be
    // edited, setCurrentText ignores a text it does not find.
    EXPECT_EQ(BarNames(w), (QStringList{"Outgoing", "Total"}));
    w.TrafficView()->setCurrentText("Incoming");
    EXPECT_EQ(BarNames(w), QStringList{"Incoming"});
    ShowTrafficView(w, "Traffic List");
    testing::Screenshot(w, "web_talking_traffic_list.png");

    // Disconnecting empties list and chart.
    w.ConnectButton()->click();
    EXPECT_EQ(w.TrafficList()->topLevelItemCount(), 0);
    EXPECT_TRUE(Bars(w, "Incoming").empty());
  });
}

// A program that synchronizes before it opened any text still knows the
// stored tables: the About text, holding a table, reaches the browser with
// its cells.
TEST_F(WebTalkingWindowTest, SynchronizeAllBeforeAnyTextIsOpenedKeepsTheTables) {
  extra_ = [](const testing::ScratchDatabase& db) {
    // Builds the stored text with the editor's own document classes, so that it has the form the
    // editor itself would save.
    TXNRStyle sheet;
    TCustomXNData doc(&sheet);
    TXnFieldStyle para;
    para.FStyleParaFormat = xnprfP;
    doc.AddNL("Opening hours", para, xnipsStart);
    auto table = TXNTableItemInfo::CreateEx(2, 2, &doc);
    const char* cells[2][2] = {{"Monday cell", "9 to 5"}, {"Sunday cell", "closed"}};
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) {
        TXNTableCellData* cell = table->GetCells(r, c);
        // The cell is emptied first, so that it holds just the one text added next.
        cell->Clear();
        cell->AddNL(cells[r][c], para, xnipsStart);
      }
    }
    table->FItemParaState = xnipsStart;
    // The table is moved into the document. It has to be filled before this line and must not be
    // used through `table` after it.
    doc.AddItem("", std::move(table));
    TXNLayoutInfo layout;
    layout.LeftMargin = layout.RightMargin = layout.TopMargin = layout.BottomMargin = 5;
    TXnBackgroundValues back;
    std::string xnf;
    ASSERT_TRUE(doc.SaveXNFToStream(xnf, clNone, &back, &layout, false));
    ASSERT_NE(xnf.find("\"-60\""), std::string::npos) << "the stored text holds the table";
    // Replaces the contents of text 12, which the page with id 2, fetched below, is expected to
    // show.
    LocalSite(db).Change(12, "<data>" + xnf + "</data>");
  };
  // The case needs a process in which nothing has read a table yet, as
  // CTest runs each case; after another case in the same process it proves
  // nothing.
  if (CreateVellumItem(kXnStyleTable, nullptr) != nullptr) GTEST_SKIP() << "run this case in a process of its own";
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    w.SyncAllButton()->click();
    EXPECT_TRUE(Logged(w, "End Synchronize"));
  });
  EXPECT_NE(server_db_.Scalar("select count(*) from text where id = 12"), "0");
  // Comes after the database check, so that part is tested even where no browser is installed.
  if (!testing::BrowserInstalled()) GTEST_SKIP() << "no browser";
  int status = -1;
  // Reads the document after the browser has built it. The address stands in single quotes because
  // the shell would otherwise take its & as the end of the command.
  const std::string dom = testing::RunCommand(
      "'" + testing::BrowserScript() + "' dump 'http://" + host_ + "/page?id=2&lg=en' 3000 2>/dev/null", &status);
  ASSERT_EQ(status, 0);
  for (const char* cell : {"Monday cell", "9 to 5", "Sunday cell", "closed"}) {
    const size_t at = dom.find(cell);
    ASSERT_NE(at, std::string::npos) << cell << "\n" << dom.substr(0, 3000);
    // Inside a cell of a table.
    const size_t td = dom.rfind("<td", at);
    ASSERT_NE(td, std::string::npos) << cell;
    // The next "</td>" after the opening tag has to be the same one that follows the text. If the
    // cell had closed before the text, as in "<td>a</td> 9 to 5", the two positions would differ.
    EXPECT_EQ(dom.find("</td>", td), dom.find("</td>", at)) << cell;
    // A table must also open before that cell, so a stray cell tag is not enough.
    EXPECT_NE(dom.rfind("<table", td), std::string::npos) << cell;
  }
}

// The languages are compared by their charset: both sides show it in a
// column of its own.
TEST_F(WebTalkingWindowTest, TheLanguageTabShowsEachSidesCharset) {
  WithWindow(host_, [&](TFWebTalking& w) {
    Connect(w, kSitePassword);
    // Published first, because the server's column would otherwise have no language to show.
    w.SyncAllButton()->click();
    ASSERT_TRUE(Logged(w, "End Synchronize"));
    ShowTab(w, {"Language"});
    TFWebTalking::FamilyPage& lang = w.Family(F::kLang);
    // This tab compares in lists with columns, so the two views are checked before use. Column 0
    // has the language and column 1 its charset.
    ASSERT_NE(lang.rep_view, nullptr);
    ASSERT_NE(lang.web_view, nullptr);
    ASSERT_EQ(lang.rep_view->topLevelItemCount(), 1);
    EXPECT_EQ(lang.rep_view->topLevelItem(0)->text(0), "en English");
    EXPECT_EQ(lang.rep_view->topLevelItem(0)->text(1), "Western European");
    ASSERT_EQ(lang.web_view->topLevelItemCount(), 1);
    EXPECT_EQ(lang.web_view->topLevelItem(0)->text(1), "Western European");
    testing::Screenshot(w, "web_talking_language.png");
  });
}

}  // namespace
}  // namespace lumen
