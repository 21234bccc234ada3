// Text in the site's own language: the demo site, its languages given one
// charset or another, edited in lumdesk as shipped (offscreen), published
// with the synchronizing window to the built lumgate and read in headless
// Chromium. Each site is one session: every case of the site is typed into
// a text placed in a page of its language, that page's name and an entry
// of the menu the page shows, and one synchronization publishes them all.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo_site.h"
#include "demo/tests/demo_editor_db.h"
#include "editor/app/admin_windows.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/html_page_frame.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/objects/frames/menus/js_menu_item_frame.h"
#include "editor/ui/qt_text.h"
#include "foundation/check_ini_file.h"
#include "foundation/site_charsets.h"
#include "platform/canvas/code_page.h"
#include "richtext/edit/vellum_edit.h"
#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "testing/offscreen_app.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

constexpr const char* kPassword = "cs editor pass";
constexpr const char* kSitePassword = "cs site pass";

// One thing a site owner types, for the pages of `lang`.
struct Typed {
  const char* lang;  // the language entry, "en English"
  const char* text;  // UTF-8, as typed
  bool holds;        // the pages it reaches read every character as typed
  // Where they do not, though the editor's code page holds the characters:
  // the language whose pages would show them as others, which the refusal
  // names. Null: the code page lacks them.
  const char* misread_in = nullptr;
};

// A site: the demo with these languages (the first the default), and what
// its owner types.
struct Site {
  const char* name;
  TXnSiteLangs langs;
  std::vector<Typed> cases;
  // The warning shown when the site is opened (and in the preferences),
  // empty when none; it must name each of `named`.
  std::vector<std::string> named;
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The charset `lang` has among `langs`.
std::string CharsetOf(const TXnSiteLangs& langs, const std::string& lang) {
  for (const TXnSiteLang& l : langs)
    if (l.Language == lang) return l.Charset;
  return {};
}

class SiteCharsetTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::OffscreenApp(); }
  void TearDown() override { unsetenv(TCheckIniFile::kOverrideVariable); }

  // The demo on a fresh server and editor database, its languages set to
  // `langs`, and lumdesk logged in on it.
  void Open(const TXnSiteLangs& langs) {
    server_ = std::make_unique<testing::LighttpdServer>(LUMEN_LUMGATE_BINARY, nullptr);
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    testing::LoadServerSchema(server_db_);
    testing::RunSchemaScript(server_db_, FileBytes(testing::RepoRoot() + "/demo/site.sql"));
    server_->SetIni((GateIniParams(server_db_) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
    testing::LoadDemoEditor(editor_db_, kPassword, host_);
    // The site record's languages, as the preferences store them.
    const std::string shipped = "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang>";
    editor_db_.Exec("update blb set blb = replace(blb, '" + shipped + "', '<lang>" + PackSiteLangs(langs) +
                    "</lang>') where label = 'site'");
    ASSERT_EQ(testing::ReadSitePrefs(editor_db_).Langs, langs);
    const testing::DbEndpoint& e = editor_db_.endpoint();
    const std::string ini = dir_.path() + "/lumdesk.ini";
    WriteDemoProfile(ini, "Demo", {e.host, std::to_string(e.port), editor_db_.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, ini.c_str(), 1);
    app_ = std::make_unique<TLumdesk>();
    testing::RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    app_->Prompt().OnNotice = [this](const std::string& caption, const std::string& text) {
      notices_.push_back(caption + ": " + text);
    };
    testing::StartAndLogIn(*app_, kPassword, "Demo");
    ASSERT_EQ(Dm().XnAdml.UserId(), 1) << "not logged in";
    // The keyboard in the main window, as after the login on a desktop.
    W().activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &W());
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }
  template <class T>
  T* Frame() {
    return dynamic_cast<T*>(Dm().Frames.CurrentFrame());
  }
  std::string Scalar(const std::string& sql) { return editor_db_.Scalar(sql); }
  std::string NewestId(const char* type) {
    return Scalar(std::string("select max(id) from rtree where label = 'item' and type = '") + type + "'");
  }
  // The object `id` opened from its tree as a user does.
  void OpenFromTree(const char* tree, const std::string& id) {
    QTreeWidget* t = W().TreeWidget(tree);
    ASSERT_NE(t, nullptr) << tree;
    testing::ShowControl(W(), t);
    const QString name = ToQString(Scalar("select name from rtree where id = " + id));
    ASSERT_TRUE(testing::OpenAndClick(*t, name)) << name.toStdString();
  }
  // A new object of `type` made with `command` in the tree `tree` and
  // opened in its frame; the frame (null when none), `id` its id.
  template <class T>
  T* NewObject(const char* tree, const char* command, const char* type, std::string& id) {
    testing::ShowControl(W(), W().TreeWidget(tree));
    W().Actions()->Action(command)->trigger();
    id = NewestId(type);
    OpenFromTree(tree, id);
    T* frame = Frame<T>();
    EXPECT_NE(frame, nullptr) << type;
    return frame;
  }
  // Keys typed as the keyboard gives them: each one to the widget that has
  // the focus at that moment.
  static void Keys(const QString& text) {
    for (const QChar c : text) {
      QWidget* to = QApplication::focusWidget();
      ASSERT_NE(to, nullptr) << "no widget has the keyboard; active: "
                             << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                              : std::string("none"));
      const QString one(c);
      const int key = c.isLetter() ? one.toUpper().at(0).unicode() : c.unicode();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
      QApplication::sendEvent(to, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
      QApplication::sendEvent(to, &release);
      QApplication::processEvents();
    }
  }
  // The keyboard given to `w`, as a user's click into it does.
  static void Click(QWidget& w) {
    w.window()->activateWindow();
    QApplication::processEvents();
    w.setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  // Sets a line edit as typing does.
  static void Put(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }
  static void Choose(QComboBox* combo, const QString& text) {
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  // A new text, empty; its id.
  std::string NewText() {
    std::string id;
    auto* f = NewObject<TFrObjectText>("TVTextObjects", "ANewText", "htmobjtext", id);
    return f == nullptr ? std::string() : id;
  }

  // `typed` typed into the text `id` as it is placed now; `kept` what it
  // keeps, each other character refused as it is typed with `refusal`
  // (empty when none is).
  void TypeText(const std::string& id, const QString& typed, const QString& kept, const std::string& refusal) {
    OpenFromTree("TVTextObjects", id);
    auto* f = Frame<TFrObjectText>();
    ASSERT_NE(f, nullptr);
    Click(*f->Vellum());
    boxes_.clear();
    Keys(typed);
    // A refusal takes no keys: no box opens while the keys come, and the
    // keys after a refused one go on into the text.
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    EXPECT_EQ(QApplication::focusWidget(), f->Vellum());
    EXPECT_EQ(!f->Notice()->isHidden(), !refusal.empty());
    if (!refusal.empty()) EXPECT_EQ(f->Notice()->text().toStdString(), refusal);
    TXNEditXNData& data = f->Vellum()->EditData();
    QString shown;
    for (int i = 0; i < data.GetItemCount(); ++i) shown += ToQString(data.GetItemText(i));
    EXPECT_EQ(shown.toStdString(), kept.toStdString());
    f->findChild<QAction*>("ASaveToBase")->trigger();
    EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  }

  // A new page named `name` that shows the text `text` in `lang` with the
  // demo's menu, look and background; its id. The name is refused with
  // `refusal` when that is not empty.
  std::string NewPage(const QString& name, const QString& lang, const std::string& text, const std::string& refusal) {
    std::string id;
    auto* page = NewObject<TFrHtmlPage>("TVPages", "ANewHtmlPage", "htmlpage", id);
    if (page == nullptr) return {};
    Put(page->findChild<QLineEdit*>("LEheader"), name);
    Choose(page->findChild<QComboBox*>("CBLang"), lang);
    page->Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    const QString text_name = ToQString(Scalar("select name from rtree where id = " + text));
    EXPECT_TRUE(testing::OpenAndClick(*page->findChild<QTreeWidget*>("TVPageChoice"), text_name));
    page->Tabs()->setCurrentIndex(3);
    QApplication::processEvents();
    for (const char* list : {"CLBMenuJs", "CLBTemplateMenu"}) {
      QListWidget* choices = page->findChild<QListWidget*>(list);
      const QList<QListWidgetItem*> found =
          choices->findItems(list == std::string("CLBMenuJs") ? "main menu" : "blue bar", Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1) << list;
      if (found.size() == 1 && found[0]->checkState() != Qt::Checked) testing::ClickListItem(*choices, found[0]);
    }
    boxes_.clear();
    page->SaveAction()->trigger();
    if (!refusal.empty()) {
      EXPECT_EQ(boxes_, std::vector<std::string>{"Warning!: " + refusal});
      // Saved under a name it holds, so that the page can be looked at.
      Put(page->findChild<QLineEdit*>("LEheader"), "page " + QString::fromStdString(id));
      boxes_.clear();
      page->SaveAction()->trigger();
    }
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    return id;
  }

  // A new entry at the end of the demo's main menu, captioned `caption`,
  // leading to the page `page`; saved with the menu. The caption keeps
  // `kept`, each other character refused with `refusal`.
  void NewMenuEntry(const QString& caption, const QString& kept, const std::string& page, const std::string& refusal) {
    QTreeWidget* tree = W().TreeWidget("XnWebJSMenuTreeView");
    ASSERT_NE(tree, nullptr);
    testing::ShowControl(W(), tree);
    Choose(W().findChild<QComboBox*>("CBListMenu"), "main menu");
    QApplication::processEvents();
    const int before = tree->topLevelItemCount();
    const QPoint empty(tree->viewport()->width() - 3, tree->viewport()->height() - 3);
    ASSERT_TRUE(testing::ClickInPopup(W(), "XnWebJSMenuTreeView", empty, "AAddMenuItem"));
    ASSERT_EQ(tree->topLevelItemCount(), before + 1);
    QTreeWidgetItem* node = tree->topLevelItem(before);
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    QApplication::processEvents();
    auto* entry = Frame<TFrMenuItem>();
    ASSERT_NE(entry, nullptr);
    // The caption typed key by key into its field: a character the
    // charset lacks is refused there and then, the keys after it go on.
    Click(*entry->Caption());
    entry->Caption()->clear();
    boxes_.clear();
    notices_.clear();
    Keys(caption);
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    EXPECT_EQ(QApplication::focusWidget(), entry->Caption());
    // One notice for each refused key.
    EXPECT_EQ(notices_.empty(), refusal.empty());
    for (const std::string& n : notices_) EXPECT_EQ(n, "Warning!: " + refusal);
    // The keys after a refused one went on into the caption.
    EXPECT_EQ(entry->Caption()->text().toStdString(), kept.toStdString());
    if (!refusal.empty()) {
      // Named so that the page can be told by its entry.
      Put(entry->Caption(), "entry " + QString::fromStdString(page));
    }
    entry->ChoosePlace(3);
    ASSERT_EQ(entry->LinkFolders()->currentText(), "HTMLPAGES");
    const QString page_name = ToQString(Scalar("select name from rtree where id = " + page));
    if (!testing::OpenAndClick(*entry->Choice(), page_name)) {
      std::string seen;
      for (QTreeWidgetItemIterator it(entry->Choice()); *it != nullptr; ++it) seen += (*it)->text(0).toStdString() + "|";
      FAIL() << page_name.toStdString() << " not in " << seen;
    }
    W().Actions()->Action("ASaveCurrentMenu")->trigger();
    EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiMenuItem).Modif);
  }

  // "Synchronize All" with the site password; the last line of its log.
  std::string SynchronizeAll() {
    std::string last;
    QAction* sync = W().Actions()->Action("ASynchronizing");
    EXPECT_TRUE(testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
      w.PasswordEdit()->setText(kSitePassword);
      w.ConnectButton()->click();
      ASSERT_TRUE(w.Connected());
      w.SyncAllButton()->click();
      if (!w.LogTexts().empty()) last = w.LogTexts().back();
      if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
    }));
    return last;
  }

  static std::string UnstorableText() {
    return "The text holds characters that the site's code page (" + CodePageIconvName(0) + ") can not store.";
  }

  // Everything of `site`: opened, each case typed and published, each page
  // read in the browser.
  void Run(const Site& site) {
    Open(site.langs);
    if (HasFatalFailure()) return;
    // The warning when the site is opened names every language whose
    // texts the editor can not write.
    if (site.named.empty()) {
      EXPECT_EQ(boxes_, std::vector<std::string>{});
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_TRUE(boxes_[0].starts_with("Warning!: ")) << boxes_[0];
      for (const std::string& n : site.named) EXPECT_NE(boxes_[0].find(n), std::string::npos) << n;
    }
    // And so does the preferences' note.
    ASSERT_TRUE(testing::WithModal<TFPreference>([this] { W().Actions()->Action("AMPref")->trigger(); },
                                                 [&](TFPreference& prefs) {
                                                   const std::string note = prefs.CharsetNote()->text().toStdString();
                                                   for (const std::string& n : site.named)
                                                     EXPECT_NE(note.find(n), std::string::npos) << note;
                                                   if (site.named.empty())
                                                     EXPECT_EQ(note.find("another charset"), std::string::npos) << note;
                                                   if (auto* tabs = qobject_cast<QTabWidget*>(prefs.Pages()))
                                                     tabs->setCurrentIndex(2);
                                                   testing::Screenshot(prefs, QString("charset_%1_preferences.png").arg(site.name));
                                                   prefs.ADone();
                                                 }));
    struct Made {
      const Typed* typed;
      std::string page;
    };
    std::vector<Made> made;
    int n = 0;
    for (const Typed& c : site.cases) {
      SCOPED_TRACE(c.text);
      const QString typed = U(c.text);
      // What is kept: every character the pages read as typed (where the
      // editor's code page lacks some, every one it holds).
      auto kept = [&c](const QString& text) {
        QString out;
        for (const QChar ch : text)
          if (c.holds || (c.misread_in != nullptr ? ch.unicode() < 0x80 : FitsCodePage(QString(ch)))) out += ch;
        return out;
      };
      const std::string refusal =
          c.holds ? std::string()
          : c.misread_in == nullptr
              ? UnstorableText()
              : "The text holds characters that the pages of \"" + std::string(c.misread_in) + "\" (\"" +
                    CharsetOf(site.langs, c.misread_in) + "\") would show as other characters.";
      // The text is placed first, as a page of its language shows it.
      const std::string text = NewText();
      if (HasFatalFailure() || text.empty()) return;
      const std::string page = NewPage("Page " + typed, U(c.lang), text, refusal);
      if (HasFatalFailure() || page.empty()) return;
      TypeText(text, "Text " + typed, kept("Text " + typed), refusal);
      if (HasFatalFailure()) return;
      NewMenuEntry("Menu " + typed, kept("Menu " + typed), page, refusal);
      if (HasFatalFailure()) return;
      made.push_back({&c, page});
      ++n;
    }
    testing::Screenshot(W(), QString("charset_%1_edited.png").arg(site.name));
    EXPECT_EQ(SynchronizeAll(), "End Synchronize");

    for (const Made& m : made) {
      SCOPED_TRACE(m.typed->text);
      const std::string lang = std::string(m.typed->lang).substr(0, 2);
      const std::string url = "http://" + host_ + "/page?id=" + m.page + "&lg=" + lang;
      const std::string dom = testing::DriveDom(url, 4000);
      const std::string typed = m.typed->text;
      if (m.typed->holds) {
        // The browser shows what was typed, where it was typed.
        EXPECT_NE(dom.find("Text " + typed), std::string::npos) << dom.substr(0, 3000);
        EXPECT_NE(dom.find("Menu " + typed), std::string::npos) << dom.substr(0, 3000);
      } else {
        // Nothing of what was refused, and nothing in its place.
        EXPECT_EQ(dom.find(typed), std::string::npos);
        EXPECT_NE(dom.find("entry " + m.page), std::string::npos) << dom.substr(0, 3000);
        if (m.typed->misread_in != nullptr) {
          // Nor the other letters its pages would have shown.
          const TXnSiteCharset* charset = FindSiteCharset(CharsetOf(site.langs, m.typed->misread_in));
          ASSERT_NE(charset, nullptr);
          const std::string misread =
              Utf16ToUtf8(CodePageToUtf16(Utf16ToCodePage(Utf8ToUtf16(typed), AnsiCodePage()), charset->CodePage));
          ASSERT_NE(misread, typed);
          EXPECT_EQ(dom.find(misread), std::string::npos) << dom.substr(0, 3000);
        }
      }
      const testing::HttpReply served = server_->Get("/page?id=" + m.page + "&lg=" + lang, {"Host: " + host_});
      EXPECT_EQ(served.status, 200);
      if (m.typed->holds) {
        // The page name as the page server lists it for searches, read in
        // the page's charset.
        EXPECT_EQ(server_db_.Scalar("select titlev from search where id = " + m.page + " and mode = 'p'"),
                  Utf16ToCodePage(Utf8ToUtf16("Page " + typed), AnsiCodePage()));
      }
      EXPECT_TRUE(testing::ScreenshotUrl(url, std::string(LUMEN_TEST_OUTPUT_DIR) + "/charset_" + site.name + "_" +
                                                  std::to_string(&m - made.data()) + ".png",
                                         800, 300));
    }
    // The page names, as the site's search lists the pages whose texts
    // hold the word "Text".
    for (const char* lang : {"en", "ru"}) {
      std::vector<const Made*> listed;
      for (const Made& m : made)
        if (m.typed->holds && std::string(m.typed->lang).starts_with(lang)) listed.push_back(&m);
      if (listed.empty()) continue;
      const std::string url = "http://" + host_ + "/search?tml=72&lg=" + lang + "&search=Text";
      const std::string dom = testing::DriveDom(url, 4000);
      for (const Made* m : listed)
        EXPECT_NE(dom.find(". Page " + std::string(m->typed->text)), std::string::npos) << dom.substr(0, 3000);
      EXPECT_TRUE(testing::ScreenshotUrl(url, std::string(LUMEN_TEST_OUTPUT_DIR) + "/charset_" + site.name +
                                                  "_search_" + lang + ".png",
                                         800, 300));
    }
    EXPECT_EQ(server_->SanitizerReports(), "");
  }

  testing::ScratchDatabase editor_db_, server_db_;
  testing::ScratchDir dir_;
  std::unique_ptr<testing::LighttpdServer> server_;
  std::string host_;
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;    // modal message boxes
  std::vector<std::string> notices_;  // told without one
};

TEST_F(SiteCharsetTest, TheDemoAsShippedTakesWesternEuropeanText) {
  Run({"western",
       {{"en English", "Western European", true}},
       {{"en English", "café", true},
        {"en English", "Grüße", true},
        {"en English", "naïve", true},
        {"en English", "5 € each", false}},
       {}});
}

TEST_F(SiteCharsetTest, ACyrillicSiteTakesCyrillicText) {
  Run({"cyrillic", {{"en English", "Cyrilic (Windows)", true}}, {{"en English", "Привет, мир", true}}, {}});
}

TEST_F(SiteCharsetTest, ACentralEuropeanSiteTakesPolishText) {
  Run({"central", {{"en English", "Central European (Windows)", true}}, {{"en English", "Zażółć", true}}, {}});
}

// Two languages of two charsets: the texts are kept in the default one's;
// the other language is named when the site is opened, and its letters
// are refused rather than shown as other letters on its pages: those the
// editor can not write, and those it can but the other charset reads as
// others (a Western "é" is a Cyrillic letter there), in a text placed in
// a page of that language, the page's name and its menu's entry.
TEST_F(SiteCharsetTest, TwoCharsetsNameTheLanguageTheEditorCanNotWrite) {
  Run({"two",
       {{"en English", "Western European", true}, {"ru Russian", "Cyrilic (Windows)", false}},
       {{"en English", "café", true},
        {"ru Russian", "Привет", false},
        {"ru Russian", "Café", false, "ru Russian"}},
       {"\"ru Russian\"", "\"Cyrilic (Windows)\""}});
}

// The other way round: a Cyrillic site with a German page.
TEST_F(SiteCharsetTest, ACyrillicSiteKeepsItsLettersFromItsGermanPages) {
  Run({"two_cyrillic",
       {{"en English", "Cyrilic (Windows)", true}, {"de German", "Western European", false}},
       {{"en English", "Привет", true}, {"de German", "Тест", false, "de German"}},
       {"\"de German\"", "\"Western European\""}});
}

}  // namespace
}  // namespace lumen
