#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "editor/app/admin_windows.h"
#include "editor/app/band_stack.h"
#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/start_window.h"
#include "editor/core/admin/connection_profiles.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/controls/band_layout.h"
#include "editor/core/module/data_module.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/qt_text.h"
#include "platform/canvas/code_page.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "testing/mariadb_fixture.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// An editor database with the administrator "webmaster" and a user "clerk"
// whose tool rights hide the Structures, Meta and Statistics bands, and an
// ini file with one profile that reaches it.
class LumdeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    testing::LoadLocalSchema(db_, "webmaster");
    testing::AddLoginOnlyUser(db_, 2, "clerk", "clerkpw", "Clerk");
    db_.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES "
             "('Tools: Structures',0,2,'toolstruc','y'),('Tools: Meta',0,2,'toolmeta','y'),"
             "('Tools: Statistics',0,2,'toolstat','y')");

    ini_ = std::make_unique<testing::LumdeskIni>(db_);
    ini_path_ = ini_->Path();
  }
  void TearDown() override { ini_.reset(); }

  // Every band switched on in the stored view state.
  static void ShowAllBands(TDM& dm) {
    TXnParamsStore& store = dm.XnParamsStore;
    for (int i = 0; i < store.ParamItems().Count(); ++i) {
      TXnParamItem& item = store.ParamItems().GetItem(i);
      if (item.ParamKind() == xnpkBoolean) item.SetValue(true);
    }
    store.SetStoreParameters();
  }

  // The site record of a site in one language, "Western European".
  void AddWesternEuropeanSite() {
    db_.Exec("INSERT INTO rtree (name,type) VALUES ('Demo','site')");
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('site'," + db_.Scalar("SELECT MAX(id) FROM rtree") +
             ",'<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang>',1)");
  }

  static void ScriptLogin(TLumdesk& app, const QString& login, const QString& password, bool screenshot = false) {
    testing::ScriptLogin(app, login, password, [screenshot](TFAuthorization& dialog) {
      if (screenshot) testing::Screenshot(dialog, "lumdesk_login_dialog.png");
    });
  }

  static std::vector<QString> VisibleBandOrder(TFMain& w) {
    std::vector<std::pair<int, QString>> bands;
    for (TXnBand* b : w.Bands()->Bands())
      if (!b->isHidden()) bands.emplace_back(b->y(), b->Caption());
    std::sort(bands.begin(), bands.end());
    std::vector<QString> out;
    for (auto& [y, c] : bands) out.push_back(c);
    return out;
  }

  testing::ScratchDatabase db_;
  std::unique_ptr<testing::LumdeskIni> ini_;
  std::filesystem::path ini_path_;
};

TEST_F(LumdeskTest, StartsLogsInAsAdministratorShowsTheBandsAndQuits) {
  TLumdesk app;
  TFMain& w = app.FMain();
  app.Prompt().OnShow = [](QMessageBox& box) {
    ADD_FAILURE() << "unexpected question: " << box.text().toStdString();
    box.reject();
  };
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.HeaderText(), "Site Not Found");
  EXPECT_FALSE(w.BackPanel()->isVisibleTo(&w));
  EXPECT_EQ(w.StatusText(1), "No Connection");
  EXPECT_EQ(w.StatusText(2), "Timer: Stop");
  EXPECT_EQ(w.StatusText(3), "User: Unknown");
  EXPECT_EQ(w.windowTitle(), "Lumenforge Build - 4.0.0.1");

  bool main_visible_during_start = true;
  int ticks_after_created = -1;
  app.RunStart([&](TFStart& start) {
    start.Timer.setInterval(20);
    main_visible_during_start = w.isVisible();
    QTimer::singleShot(0, &start, [&start] { testing::Screenshot(start, "lumdesk_start_window.png"); });
    auto create = start.CreatePropertyDialog;
    start.CreatePropertyDialog = [&, create](TFStart& s) {
      ticks_after_created = 0;
      EXPECT_EQ(app.AddObjectsToRich(), nullptr);
      create(s);
      EXPECT_NE(app.AddObjectsToRich(), nullptr);
      EXPECT_TRUE(s.CanStartprog);
      EXPECT_TRUE(s.isVisible());
    };
  });
  EXPECT_FALSE(main_visible_during_start);
  EXPECT_EQ(ticks_after_created, 0);  // the dialog was created on a tick before the closing one
  EXPECT_TRUE(w.isVisible());

  ShowAllBands(app.DM());
  w.resize(1000, 700);
  ScriptLogin(app, "webmaster", "webmaster", true);
  ASSERT_TRUE(app.DM().AM.Execute("AAuthorization"));
  EXPECT_GT(app.DM().XnAdml.UserId(), 0);
  EXPECT_TRUE(app.DM().bActivated());
  EXPECT_TRUE(app.DM().XnTimeConnection.Enabled());
  EXPECT_TRUE(w.BackPanel()->isVisible());
  EXPECT_EQ(w.StatusText(1).toStdString().find("Local") != std::string::npos, true) << w.StatusText(1).toStdString();
  EXPECT_EQ(w.GetScrollBandCount(), 10);
  std::vector<QString> expected;
  for (const TXnBandDef& b : XnMainBands()) expected.push_back(QString::fromUtf8(b.Caption.data(), b.Caption.size()));
  QApplication::processEvents();
  EXPECT_EQ(VisibleBandOrder(w), expected);
  for (TXnBand* b : w.Bands()->Bands()) EXPECT_FALSE(b->Expanded()) << b->Caption().toStdString();

  // Expanding a band collapses the others and fills the column.
  TXnBand* pages = w.Bands()->Band("Html Pages");
  TXnBand* links = w.Bands()->Band("Html Links");
  pages->Header()->click();
  links->Header()->click();
  EXPECT_FALSE(pages->Expanded());
  EXPECT_TRUE(links->Expanded());
  QApplication::processEvents();
  const int column = w.Bands()->height();
  EXPECT_EQ(links->height(), XnBandExpandedHeight(column, 10, 0, 0));
  w.resize(1000, 800);
  QApplication::processEvents();
  EXPECT_EQ(links->height(), XnBandExpandedHeight(w.Bands()->height(), 10, 0, 0));
  EXPECT_GT(w.Bands()->height(), column);  // re-sized at once
  pages->Header()->click();
  QApplication::processEvents();
  testing::Screenshot(w, "lumdesk_main_window_admin.png");

  // The admin menu is on for an administrator.
  EXPECT_TRUE(w.Actions()->Action("AMUsers")->isEnabled());

  // The clock ticks while logged in; the tick writes status panel 2.
  app.DM().XnTimeConnection.Tick();
  EXPECT_TRUE(w.StatusText(2).contains("00:00:0")) << w.StatusText(2).toStdString();

  ASSERT_TRUE(app.DM().AM.Execute("AQuit"));
  EXPECT_FALSE(w.isVisible());
}

TEST_F(LumdeskTest, UserWithFewRightsSeesFewerBands) {
  TLumdesk app;
  TFMain& w = app.FMain();
  app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
  w.resize(1000, 700);
  ScriptLogin(app, "clerk", "clerkpw");
  app.DM().AM.Execute("AAuthorization");
  ASSERT_EQ(app.DM().XnAdml.UserId(), 2);
  QApplication::processEvents();
  EXPECT_EQ(w.GetScrollBandCount(), 7);
  EXPECT_EQ(VisibleBandOrder(w), (std::vector<QString>{"Design Objects", "Menu", "Html Pages", "Html Links",
                                                       "Search Machine", "Miscellaneous", "Galleries"}));
  // Hidden bands stand after the visible ones.
  int last_visible = -1, first_hidden = 1000;
  for (TXnBand* b : w.Bands()->Bands()) {
    if (b->isHidden()) first_hidden = std::min(first_hidden, b->Order);
    else last_visible = std::max(last_visible, b->Order);
  }
  EXPECT_LT(last_visible, first_hidden);
  EXPECT_FALSE(w.Actions()->Action("AToggleStructure")->isEnabled());
  // No administration rights: the admin commands stay off and refuse to run.
  QAction* users = w.Actions()->Action("AMUsers");
  EXPECT_FALSE(users->isEnabled());
  EXPECT_FALSE(app.DM().AM.Execute("AMUsers"));
  w.close();
}

TEST_F(LumdeskTest, LoginDialogRules) {
  TLumdesk app;
  TFAuthorization dialog(app.DM(), &app.FMain());
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.Connections()->count(), 2);
  EXPECT_FALSE(dialog.Ok()->isEnabled());
  dialog.Login()->setText("x");
  EXPECT_TRUE(dialog.Ok()->isEnabled());
  dialog.Login()->clear();
  EXPECT_FALSE(dialog.Ok()->isEnabled());

  // An unknown login: the component refuses it and "Login" is emptied.
  dialog.Login()->setText("nobody");
  dialog.Ok()->click();
  EXPECT_EQ(dialog.Info()->Caption(), "No user in Database!");
  EXPECT_FALSE(dialog.PasswordPage());
  EXPECT_TRUE(dialog.Login()->text().isEmpty());
  EXPECT_FALSE(dialog.Ok()->isEnabled());

  // Three wrong passwords leave only Cancel.
  dialog.Login()->setText("webmaster");
  dialog.Ok()->click();
  ASSERT_TRUE(dialog.PasswordPage());
  for (int i = 0; i < 3; ++i) {
    dialog.Password()->setText("wrong");
    EXPECT_EQ(dialog.Ok()->isEnabled(), true) << i;
    dialog.Ok()->click();
    EXPECT_EQ(dialog.Info()->Caption(), "Authentification Failed!");
  }
  dialog.Password()->setText("webmaster");
  EXPECT_FALSE(dialog.Ok()->isEnabled());

  // Cancelling after the login stage leaves nobody logged in.
  dialog.reject();
  EXPECT_EQ(app.DM().XnAdml.UserId(), 0);
  EXPECT_FALSE(app.DM().XnTimeConnection.Enabled());
  EXPECT_FALSE(app.DM().bActivated());
}

// The login's message panel is drawn by the program: a screen reader reads
// it as it reads a label, by its text, and finds it walking the dialog,
// also once the text changed (the answer to a wrong password).
TEST_F(LumdeskTest, TheLoginMessagePanelIsReadByItsText) {
  // Whether an accessible text named `name` lies below `top`, found as a
  // screen reader walks the window.
  const std::function<bool(QAccessibleInterface*, const QString&)> reaches = [&](QAccessibleInterface* top,
                                                                                  const QString& name) {
    if (top == nullptr) return false;
    if (top->role() == QAccessible::StaticText && top->text(QAccessible::Name) == name) return true;
    for (int i = 0; i < top->childCount(); ++i)
      if (reaches(top->child(i), name)) return true;
    return false;
  };

  TLumdesk app;
  app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
  bool checked = false;
  app.OnLoginDialog = [&](TFAuthorization& dialog) {
    QTimer::singleShot(0, &dialog, [&] {
      struct Close {
        TFAuthorization& dialog;
        ~Close() { dialog.reject(); }
      } close{dialog};
      QAccessibleInterface* info = QAccessible::queryAccessibleInterface(dialog.Info());
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->role(), QAccessible::StaticText);
      EXPECT_EQ(info->text(QAccessible::Name).toStdString(), "Database Type: \"MYSQL\"");
      dialog.Login()->setText("webmaster");
      dialog.Ok()->click();
      ASSERT_TRUE(dialog.PasswordPage());
      dialog.Password()->setText("wrong");
      dialog.Ok()->click();
      ASSERT_EQ(dialog.Info()->Caption(), "Authentification Failed!");
      EXPECT_EQ(info->text(QAccessible::Name).toStdString(), "Authentification Failed!");
      EXPECT_TRUE(reaches(QAccessible::queryAccessibleInterface(&dialog), "Authentification Failed!"));
      checked = true;
    });
  };
  app.DM().AM.Execute("AAuthorization");
  EXPECT_TRUE(checked);
}

// Passwords are kept one byte per character (Latin-1), whatever the site's
// code page: one stored with Latin-1 letters, which windows-1251 lacks,
// still logs in when typed, and only then.
TEST_F(LumdeskTest, APasswordWithLatin1LettersLogsIn) {
  testing::AddLoginOnlyUser(db_, 3, "gretel", "gr\xFCn\xE9pw", "Gretel");
  const struct {
    QString typed;
    int user;
  } cases[] = {{QString::fromUtf8("grün\xC3\xA9pw"), 3}, {"grunepw", 0}, {"gr?n?pw", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TLumdesk app;
    app.Prompt().OnShow = [](QMessageBox& box) { box.button(QMessageBox::Ok) ? box.button(QMessageBox::Ok)->click() : box.reject(); };
    app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
    ScriptLogin(app, "gretel", c.typed);
    app.DM().AM.Execute("AAuthorization");
    EXPECT_EQ(app.DM().XnAdml.UserId(), c.user);
    app.FMain().close();
  }
}

// The ini names the site's code page: text crosses into the widgets
// through it from the start.
TEST_F(LumdeskTest, TheIniNamesTheSitesCodePage) {
  IniFile(ini_path_.string()).WriteString("Application", "CodePage", "windows-1252");
  {
    TLumdesk app;
    EXPECT_EQ(AnsiCodePage(), 1252);
    EXPECT_EQ(ToQString("caf\xE9"), QString::fromUtf8("caf\xC3\xA9"));
  }
  IniFile(ini_path_.string()).DeleteKey("Application", "CodePage");
  TLumdesk app;
  EXPECT_EQ(AnsiCodePage(), 1251);
  EXPECT_EQ(ToQString("\xCF\xF0"), QString::fromUtf8("\xD0\x9F\xD1\x80"));
}

// Where the ini names no code page, the site's default language decides
// from the login on; a page the ini names wins (a site kept in it reads as
// before), and the login names the language whose pages it does not fit.
TEST_F(LumdeskTest, TheSitesLanguageDecidesWhereTheIniNamesNoCodePage) {
  AddWesternEuropeanSite();
  struct Case {
    const char* ini;  // the ini's CodePage, none when null
    int page;
    const char* shown;  // "\xE9" as the editor shows it, UTF-8
    std::vector<std::string> boxes;
  } cases[] = {
      {nullptr, 28591, "\xC3\xA9", {}},
      {"windows-1251", 1251, "\xD0\xB9",
       {"Warning!: The site's texts are stored in CP1251, the code page that the editor's ini names (CodePage).\r\n"
        "The pages of \"en English\" (\"Western European\") are read in another charset than CP1251: there, "
        "characters beyond ASCII would show as other characters. Keep those texts to ASCII, or give every language "
        "the same charset."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini == nullptr ? "no CodePage" : c.ini);
    if (c.ini != nullptr) IniFile(ini_path_.string()).WriteString("Application", "CodePage", c.ini);
    std::vector<std::string> boxes;
    TLumdesk app;
    EXPECT_EQ(AnsiCodePage(), c.ini == nullptr ? 1251 : c.page);  // before a site is opened
    testing::RecordBoxesAnsweringOkOrNo(app, boxes);
    testing::StartAndLogIn(app, "webmaster");
    ASSERT_EQ(app.DM().XnAdml.UserId(), 1);
    EXPECT_EQ(AnsiCodePage(), c.page);
    EXPECT_EQ(ToQString("\xE9").toStdString(), c.shown);
    EXPECT_EQ(boxes, c.boxes);
    app.FMain().close();
  }
}

// Another charset applied for the default language in the preferences:
// the note says at once where the texts will be kept, and from the Apply
// on they are.
TEST_F(LumdeskTest, AnotherCharsetAppliedInThePreferencesSwitchesThePage) {
  AddWesternEuropeanSite();
  std::vector<std::string> boxes;
  TLumdesk app;
  testing::RecordBoxesAnsweringOkOrNo(app, boxes);
  testing::StartAndLogIn(app, "webmaster");
  ASSERT_EQ(AnsiCodePage(), 28591);
  ASSERT_TRUE(testing::WithModal<TFPreference>([&] { app.FMain().Actions()->Action("AMPref")->trigger(); },
                                               [](TFPreference& prefs) {
                                                 prefs.Langs()->setCurrentRow(0);
                                                 prefs.Language()->setCurrentText("en English");
                                                 prefs.CharsetBox()->setCurrentText("Cyrilic (Windows)");
                                                 QPushButton* edit = nullptr;
                                                 for (QPushButton* b : prefs.findChildren<QPushButton*>())
                                                   if (b->text() == "Edit") edit = b;
                                                 ASSERT_NE(edit, nullptr);
                                                 ASSERT_TRUE(edit->isEnabled());
                                                 edit->click();
                                                 EXPECT_EQ(AnsiCodePage(), 28591);  // not before the Apply
                                                 EXPECT_TRUE(prefs.CharsetNote()->text().startsWith(
                                                     "The site's texts are stored in CP1251, the charset"))
                                                     << prefs.CharsetNote()->text().toStdString();
                                                 prefs.ApplyButton()->click();
                                                 prefs.ADone();
                                               }));
  EXPECT_EQ(AnsiCodePage(), 1251);
  EXPECT_EQ(ToQString("\xE9").toStdString(), "\xD0\xB9");
  EXPECT_EQ(boxes, std::vector<std::string>{});
  app.FMain().close();
}

// A newcomer's site made in the preferences: its name is taken and stored
// in the charset of the language it is given, not in the page the editor
// kept before the site had one.
TEST_F(LumdeskTest, ANewSitesNameIsStoredInItsLanguagesCharset) {
  std::vector<std::string> boxes;
  TLumdesk app;
  testing::RecordBoxesAnsweringOkOrNo(app, boxes);
  testing::StartAndLogIn(app, "webmaster");
  ASSERT_EQ(AnsiCodePage(), 1251);
  boxes.clear();
  ASSERT_TRUE(testing::WithModal<TFPreference>([&] { app.FMain().Actions()->Action("AMPref")->trigger(); },
                                               [](TFPreference& prefs) {
                                                 prefs.SiteName()->setText(QString::fromUtf8("Caf\xC3\xA9 M\xC3\xBCller"));
                                                 prefs.Language()->setCurrentText("fr French (Standard)");
                                                 prefs.CharsetBox()->setCurrentText("Western European");
                                                 ASSERT_TRUE(prefs.AddLang()->isEnabled());
                                                 prefs.AddLang()->click();
                                                 prefs.ApplyButton()->click();
                                                 prefs.ADone();
                                               }));
  EXPECT_EQ(boxes, std::vector<std::string>{});
  EXPECT_EQ(db_.Scalar("SELECT name FROM rtree WHERE type = 'site'"), "Caf\xE9 M\xFCller");
  EXPECT_EQ(AnsiCodePage(), 28591);
  app.FMain().close();
}

TEST_F(LumdeskTest, NoProfileLeavesOkDisabled) {
  IniFile(ini_path_.string()).Save(IniDocument());
  TLumdesk app;
  TFAuthorization dialog(app.DM(), &app.FMain());
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.Connections()->count(), 0);
  dialog.Login()->setText("webmaster");
  EXPECT_FALSE(dialog.Ok()->isEnabled());
  dialog.reject();
}

TEST_F(LumdeskTest, ClosingByTheCloseBoxAsksAboutUnsavedChanges) {
  TLumdesk app;
  TFMain& w = app.FMain();
  app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
  // Nobody is logged in, and until someone is the session's clock clears
  // the main window each second, asking about what is unsaved: in the
  // program nothing can be then. A logout stops the clock; so does the
  // test, or a question open for a second on a busy machine is asked again.
  app.DM().XnTimeConnection.Stop();
  app.DM().XnModifWarn.SetModif(0, true);
  std::vector<std::string> asked;
  app.Prompt().OnShow = [&](QMessageBox& box) {
    asked.push_back(box.windowTitle().toStdString() + "|" + box.text().toStdString());
    box.button(QMessageBox::No)->click();
  };
  w.close();
  std::string told;
  for (const std::string& a : asked) told += "[" + a + "] ";
  ASSERT_EQ(asked.size(), 1u) << told;
  EXPECT_FALSE(w.isVisible());
}

TEST_F(LumdeskTest, MainMenusAreBuiltFromTheCommandTable) {
  TLumdesk app;
  TFMain& w = app.FMain();
  // Every command of the table has its QAction with the table's caption.
  for (int i = 0; i < app.DM().AM.Count(); ++i) {
    TXnAction& a = app.DM().AM[i];
    QAction* q = w.Actions()->Action(a.Name());
    ASSERT_NE(q, nullptr) << a.Name();
    EXPECT_EQ(q->text().toStdString(), a.Caption().empty() ? a.Name() : a.Caption());
  }
  struct Case {
    const char* menu;
    std::vector<std::string> entries;  // "-" separator, ">" submenu
  } cases[] = {
      {"File", {">Database", "ADataLanguage", "-", "AQuit"}},
      {"Edit", {"EditUndo1", "-", "EditCut1", "EditCopy1", "EditPaste1", "-", "EditSelectAll1", "-", "AMPref", "-"}},
      {"Admin", {"ACurrentUserPass", "AMUsers", "-", "ASiteRegisteredUsers", "ASiteRegisteredUserGroups", "-",
                 "AContextsList"}},
      {"Help", {"AHelp"}},
  };
  for (const Case& c : cases) {
    QMenu* menu = nullptr;
    for (QAction* top : w.MainMenu()->actions())
      if (top->text() == c.menu) menu = top->menu();
    ASSERT_NE(menu, nullptr) << c.menu;
    std::vector<std::string> got;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) got.push_back("-");
      else if (a->menu()) got.push_back(">" + a->text().toStdString());
      else got.push_back(a->objectName().toStdString());
    }
    EXPECT_EQ(got, c.entries) << c.menu;
  }
  // Logged out: the logged-in commands are off and refuse to run.
  EXPECT_FALSE(w.Actions()->Action("AMPref")->isEnabled());
  EXPECT_FALSE(app.DM().AM.Execute("AMPref"));
  EXPECT_TRUE(w.Actions()->Action("AAuthorization")->isEnabled());
  // The text menu shows the rich-text editor's commands in Edit.
  w.SetTextMenu(true);
  EXPECT_EQ(w.menuBar(), w.MainMenuText());
  w.SetTextMenu(false);
  EXPECT_EQ(w.menuBar(), w.MainMenu());
}

}  // namespace
}  // namespace lumen
