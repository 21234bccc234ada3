/*
 * Runs the whole program against a test database, works the HTML page editor as a user would, and
 * checks both what the widgets show and what a save leaves in the tables. SetUp fills the database
 * before the program starts and logs in, so the trees and lists already hold those rows when a
 * page is opened. A test then opens a page by name, clicks through the helpers and presses save.
 * Afterwards Links, Data and Vers read the rows behind the program's back. Message boxes land in
 * boxes_, which is how a test proves that a save was silent or was refused. A test that rewrites
 * the site's languages must run AGetLangList before it opens a page.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/html_page_frame.h"
#include "editor/testing/dm_fixture.h"
#include "testing/offscreen_app.h"

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

namespace lumen {
namespace {

// The ordinals the sub-tags carry are stored data.
static_assert(xnflEnglish == 14 && xnflGerman == 21 && xnflRussian == 41);

using Rows = std::vector<std::vector<std::string>>;

// The shipped program on a site of three languages (German the default),
// titles "site :: entries", and what a page can name: three texts, metas
// 7 and 12, a menu with its template, a background, a header script, and a
// structure holding the page "Home" two levels deep.
class HtmlPageFrameTest : public ::testing::Test {
 protected:
  // The program goes first, while all members still live. boxes_ is declared after app_ and would
  // otherwise be destroyed before it, although the box recorder was given a reference to it.
  void TearDown() override { app_.reset(); }
  // The order matters: the Qt application must exist before any widget is made, and the rows must
  // be stored before the login at the end.
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    site_ = d_.AddSite("Demo");
    // The third value of a language marks the default, here German. The title settings are why the
    // expected titles start with "Demo" and have a spaced "::" between their parts.
    d_.AddPart(site_, "site",
               "<lang>" +
                   PackSiteLangs({{"en English", "Western European", false},
                                  {"de German", "Western European", true},
                                  {"ru Russian", "Cyrillic", false}}) +
                   "</lang><fsizelim>1</fsizelim><delimtitle>::</delimtitle><addspaces>true</addspaces>"
                   "<addsitename>true</addsitename>");
    const int metas = d_.AddRoot(site_, "META", "htmetakeyw");
    // The two metas get fixed ids so that a test can spell out a stored list such as "12;7;". The
    // other objects keep the id that AddRow returns.
    d_.db.Exec("INSERT INTO rtree (id,label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES "
               "(7,'item'," + std::to_string(metas) + ",'Seven','htmetadesc','0002',1,1,1),"
               "(12,'item'," + std::to_string(metas) + ",'Twelve','htmetakeyw','0002',1,2,1)");
    const int pages = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
    home_ = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1);
    other_ = d_.AddRow("item", pages, "Other", "htmlpage", 1, 2);
    const int texts = d_.AddRoot(site_, "TEXTS", "htmobjtext");
    for (const char* name : {"Welcome", "Willkommen", "Privet"}) {
      // text_ runs in the site's language order: text_[0] is for English, text_[1] for German,
      // text_[2] for Russian. The size is read before the push, so the last argument becomes 1, 2
      // and 3.
      text_.push_back(d_.AddRow("item", texts, name, "htmobjtext", 1, static_cast<int>(text_.size()) + 1));
    }
    // A node in the text tree that is no text, for the test that clicks a folder after a text.
    d_.AddRow("folder", texts, "Drafts", "htmobjtext", 1, 9);
    menu_ = d_.AddRow("item", site_, "Main menu", "menujsitems", 1, 1);
    tmpl_ = d_.AddRow("item", site_, "Blue", "menutmpl", 1, 1);
    back_ = d_.AddRow("item", d_.AddRoot(site_, "BACKS", "htmlback"), "Sky", "htmlback", 1, 1);
    script_ = d_.AddRow("item", d_.AddRoot(site_, "CODES", "htmmisccode"), "Counter", "htmmisccode", 1, 1);
    struc_ = d_.AddRow("item", site_, "Main", "sitestruc", 1, 1);
    // One entry a line: name, path, page id. The paths 1, 1_1 and 1_1_1 put "Home entry" under
    // "Middle" under "Top", and "Middle" names no page. The title test walks this chain.
    d_.AddPart(struc_, "sitestruc",
               "Top;1;" + std::to_string(other_) + ";-1;\r\nMiddle;1_1;;0;\r\nHome entry;1_1_1;" +
                   std::to_string(home_) + ";1;\r\n");
    // Set before the start and the login, so that a box shown during those is recorded too and can
    // not hold up the run.
    testing::RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    testing::StartAndLogIn(*app_, "webmaster");
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }

  TFrHtmlPage* OpenPage(const QString& name) {
    testing::OpenPage(W(), {"HTMLPAGES"}, name);
    return W().EditingPane()->findChild<TFrHtmlPage*>();
  }
  // Looked up at each call, not kept, so that a helper used after another page was opened works on
  // what the pane holds then.
  TFrHtmlPage* Frame() { return W().EditingPane()->findChild<TFrHtmlPage*>(); }
  // Finds a control by its object name and its type. A wrong name or type gives null, which the
  // callers use unchecked.
  template <class T>
  T* Control(const char* name) {
    return Frame()->findChild<T*>(name);
  }

  // The user picks a language in CBLang.
  void ChooseLang(const QString& label) {
    auto* lang = Control<QComboBox>("CBLang");
    const int index = lang->findText(label);
    // A failed assertion in a helper leaves just the helper, and the test runs on with the
    // language it had.
    ASSERT_GE(index, 0) << label.toStdString();
    lang->setCurrentIndex(index);
    // Setting the index from code does not make Qt emit activated, which is kept for a user's
    // choice, so it is emitted by hand. The index is set first, so that a slot reading the chooser
    // sees the new language.
    emit lang->activated(index);
  }
  // A click on the node `name` of a tree on tab `tab`, its folders unfolded.
  void ClickNode(int tab, const char* tree_name, const QString& name) {
    // The tab is brought to the front and pending events are run before the click, so that the
    // tree is shown and laid out and the item has a place to be clicked at.
    Frame()->Tabs()->setCurrentIndex(tab);
    QApplication::processEvents();
    QTreeWidget* tree = Control<QTreeWidget>(tree_name);
    // An item inside a folded folder has no visible rectangle, so the folders are opened before
    // the item is sought and clicked.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(*tree, item);
  }
  void ClickEntry(const char* list_name, const QString& name) {
    // Both the menu list and the template list are on this tab.
    Frame()->Tabs()->setCurrentIndex(3);
    QApplication::processEvents();
    QListWidget* list = Control<QListWidget>(list_name);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    // Exactly one entry must match. With two of the same name the click could hit the wrong one
    // unnoticed.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    testing::ClickListItem(*list, found[0]);
  }
  // Triggering a disabled action does nothing in Qt, so a test that needs the action to be
  // available checks isEnabled itself.
  void Trigger(const char* action) { Frame()->findChild<QAction*>(action)->trigger(); }
  // Ctrl+S in the frame, as a user presses it.
  void PressSave() {
#ifdef LUMEN_HAVE_QTEST
    // A shortcut is matched against the active window and the focus, so both are set before the
    // key is sent. The focus therefore starts in the name field, which the refused-language test
    // relies on to see it move.
    QApplication::setActiveWindow(&W());
    auto* header = Control<QLineEdit>("LEheader");
    header->setFocus();
    QApplication::processEvents();
    QTest::keyClick(header, Qt::Key_S, Qt::ControlModifier);
#else
    // Without the Qt test library the action is triggered directly, and the focus stays where it
    // was.
    Frame()->SaveAction()->trigger();
#endif
    QApplication::processEvents();
  }
  std::vector<std::string> Checked(const char* list_name) {
    std::vector<std::string> out;
    QListWidget* list = Control<QListWidget>(list_name);
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->checkState() == Qt::Checked) out.push_back(list->item(i)->text().toStdString());
    }
    return out;
  }

  // Sorted by id, the rows come in the order they were written, so comparing them also checks the
  // order in which a save writes its links.
  Rows Links(int page) {
    return d_.db.Query("SELECT label, uid, lang FROM used WHERE did = " + std::to_string(page) + " ORDER BY id");
  }
  // The stored string may be split over several parts; they are joined by queue. GROUP_CONCAT over
  // no rows is NULL, which COALESCE turns into an empty text, so a page never saved reads as "".
  std::string Data(int id) {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb WHERE "
                        "label='htmlpage' AND id_fk_rtree=" + std::to_string(id));
  }
  // Parts deleted and inserted again get new ids even when their text is the same, so equal ids
  // before and after a save show that the data was not rewritten.
  std::string BlbIds(int id) {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(id ORDER BY id),'') FROM blb WHERE id_fk_rtree=" +
                        std::to_string(id));
  }
  int Vers(int id) { return std::stoi(d_.db.Scalar("SELECT vers FROM rtree WHERE id=" + std::to_string(id))); }

  // Members are built in this order: the ini is made from the database, so it must come after it,
  // and the program is created later still, in SetUp.
  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  int site_ = 0, home_ = 0, other_ = 0, menu_ = 0, tmpl_ = 0, back_ = 0, script_ = 0, struc_ = 0;
  std::vector<int> text_;
};

// One item as stored for the three languages, in site order.
std::string Item(const std::string& tag, const std::string& main, const std::vector<std::string>& subs) {
  // A sub-tag is the tag, a "0" and the index: "meta" gives meta00, meta01 and meta02, with the
  // ordinals 14, 21 and 41. The array has three entries and is not bounds-checked, so at most
  // three subs may be passed. The count in the main tag is fixed at 3.
  static const char* const kOrdinals[] = {"14", "21", "41"};
  std::string out = "<" + tag + " c=\"3\">" + main + "</" + tag + ">";
  for (size_t k = 0; k < subs.size(); ++k) {
    const std::string sub = tag + "0" + std::to_string(k);
    out += "<" + sub + " i=\"" + kOrdinals[k] + "\">" + subs[k] + "</" + sub + ">";
  }
  return out;
}

std::string S(int id) { return std::to_string(id); }

TEST_F(HtmlPageFrameTest, ANewPageSavedAtOnceStoresTheBlanksAndNoLinks) {
  TFrHtmlPage* frame = OpenPage("Home");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->PageId(), home_);
  // A new page opens on the site's default language, on the first tab.
  EXPECT_EQ(Control<QComboBox>("CBLang")->currentText(), "de German");
  EXPECT_EQ(Control<QLineEdit>("ECharset")->text(), "Western European");
  EXPECT_EQ(frame->CurrentLang(), xnflGerman);
  EXPECT_EQ(frame->Tabs()->currentIndex(), 0);
  EXPECT_TRUE(Control<QRadioButton>("RBUseSiteStrucItem")->isChecked());
  EXPECT_EQ(Control<QLabel>("XnPanCurrTextId")->text(), "No ID");
  EXPECT_EQ(Control<QLineEdit>("LETextName")->text(), "No \"Text Object\" assigned to this Page");
  EXPECT_EQ(Control<QLabel>("Panmetter")->text(), "Page does not use JavaScript menu");
  EXPECT_FALSE(Frame()->findChild<QAction*>("AAddMeta")->isEnabled());
  testing::Screenshot(W(), "frame_FrHtmlPage_new.png");

  // Read after the page is opened, so the difference checked below comes from the save alone.
  const int v0 = Vers(home_);
  PressSave();
  const std::vector<std::string> f(3, "false"), z(3, "0"), e(3, "");
  // The main value of "lang" is the language shown, and the sub-tags hold the values of the three
  // languages. A choice never made is stored as "0", unlike one that was removed, which the next
  // test finds as "-1".
  EXPECT_EQ(Data(home_), Item("lang", "de German", e) + Item("statmonitor", "false", f) +
                             Item("usepagename", "false", f) + Item("sitestrucpage", "0", z) +
                             Item("textpage", "0", z) + Item("meta", "", e) + Item("menujpage", "0", z) +
                             Item("menutpage", "0", z) + Item("backpage", "0", z) + Item("hscript", "", e));
  EXPECT_EQ(Links(home_), Rows{});
  // The first save counts as a change although nothing was chosen, since the page had no data yet.
  EXPECT_EQ(Vers(home_), v0 + 1);
  EXPECT_EQ(d_.db.Scalar("SELECT sst FROM rtree WHERE id=" + S(home_)), "0002");
  // The message is built just when the check fails, so front() is not called on an empty vector.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Choices belong to the language shown at the time. The loop gives each language its own text and
// the same menu and template, then the steps after it change one language and look whether the
// others moved.
TEST_F(HtmlPageFrameTest, PerLanguageChoicesSaveTheirLinksAndDataAndAnUnchangedSaveRewritesOnlyTheLinks) {
  ASSERT_NE(OpenPage("Home"), nullptr);
  const QString labels[] = {"en English", "de German", "ru Russian"};
  const QString texts[] = {"Welcome", "Willkommen", "Privet"};
  for (int k = 0; k < 3; ++k) {
    ChooseLang(labels[k]);
    ClickNode(1, "TVPageChoice", texts[k]);
    EXPECT_EQ(Control<QLabel>("XnPanCurrTextId")->text(), "ID: " + QString::number(text_[static_cast<size_t>(k)]));
    ClickEntry("CLBMenuJs", "Main menu");
    ClickEntry("CLBTemplateMenu", "Blue");
  }
  EXPECT_EQ(Control<QLabel>("Panmetter")->text(), "Page used JavaScript menu \"Main menu\", with template \"Blue\"");
  // Russian goes without the menu; the other languages keep theirs.
  Control<QPushButton>("ADeleteMenuFromPage")->click();
  EXPECT_EQ(Checked("CLBMenuJs"), std::vector<std::string>{});
  EXPECT_EQ(Control<QLabel>("Panmetter")->text(), "Page does not use JavaScript menu");

  // English gets the metas 12 and 7, in that order; a listed one can not
  // be added twice.
  ChooseLang("en English");
  // Removing the menu while Russian was shown must not have touched English.
  EXPECT_EQ(Checked("CLBMenuJs"), std::vector<std::string>{"Main menu"});
  EXPECT_EQ(Control<QLineEdit>("LETextName")->text(), "Welcome");
  ClickNode(2, "TVAvailableMeta", "Twelve");
  EXPECT_TRUE(Frame()->findChild<QAction*>("AAddMeta")->isEnabled());
  Trigger("AAddMeta");
  ClickNode(2, "TVAvailableMeta", "Twelve");
  // The second click on a meta already in the list has to turn the add action off.
  EXPECT_FALSE(Frame()->findChild<QAction*>("AAddMeta")->isEnabled());
  ClickNode(2, "TVAvailableMeta", "Seven");
  Trigger("AAddMeta");
  // The list keeps the order of adding, not that of the ids: 12 went in first.
  EXPECT_EQ(TFrHtmlPage::ListExistPack(*Control<QListWidget>("LBMetaExist")), "12;7;");
  testing::Screenshot(W(), "frame_FrHtmlPage_meta.png");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlPage).Modif);

  const int v0 = Vers(home_);
  PressSave();
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlPage).Modif);
  // Links are written language by language in site order, and within one as text, metas, menu,
  // template. Russian has just its text, since its menu was removed. The lang column holds the
  // short code: "en" for "en English".
  const Rows expected = {
      {"textpage", S(text_[0]), "en"}, {"metapage", "12", "en"},         {"metapage", "7", "en"},
      {"menujpage", S(menu_), "en"},   {"menutpage", S(tmpl_), "en"},    {"textpage", S(text_[1]), "de"},
      {"menujpage", S(menu_), "de"},   {"menutpage", S(tmpl_), "de"},    {"textpage", S(text_[2]), "ru"},
  };
  EXPECT_EQ(Links(home_), expected);
  const std::vector<std::string> f(3, "false"), z(3, "0"), e(3, "");
  // The removed Russian menu and template are both stored as "-1". Neither that nor "0" gives a
  // row in the links.
  const std::string golden =
      Item("lang", "en English", e) + Item("statmonitor", "false", f) + Item("usepagename", "false", f) +
      Item("sitestrucpage", "0", z) + Item("textpage", "0", {S(text_[0]), S(text_[1]), S(text_[2])}) +
      Item("meta", "", {"12;7;", "", ""}) + Item("menujpage", "0", {S(menu_), S(menu_), "-1"}) +
      Item("menutpage", "0", {S(tmpl_), S(tmpl_), "-1"}) + Item("backpage", "0", z) + Item("hscript", "", e);
  EXPECT_EQ(Data(home_), golden);
  EXPECT_EQ(Vers(home_), v0 + 1);

  // Opened again, each language shows its own choices.
  ASSERT_NE(OpenPage("Other"), nullptr);
  // "Other" is opened in between so that "Home" is left and opened anew, showing what was stored
  // and not what the widgets still held.
  ASSERT_NE(OpenPage("Home"), nullptr);
  // The page was saved with English shown, so it opens on English and no longer on the site's
  // default.
  EXPECT_EQ(Control<QComboBox>("CBLang")->currentText(), "en English");
  EXPECT_EQ(Control<QLineEdit>("LETextName")->text(), "Welcome");
  EXPECT_EQ(Control<QListWidget>("LBMetaExist")->count(), 2);
  ChooseLang("ru Russian");
  EXPECT_EQ(Control<QLineEdit>("LETextName")->text(), "Privet");
  EXPECT_EQ(Checked("CLBMenuJs"), std::vector<std::string>{});
  EXPECT_EQ(Control<QListWidget>("LBMetaExist")->count(), 0);
  // Back to the stored language. Saving with Russian shown would count as a change, as the last
  // step of this test shows for German.
  ChooseLang("en English");

  // Unchanged on its stored language: the links are written again (a lost
  // row comes back), the version and the data parts stay.
  d_.db.Exec("DELETE FROM used WHERE did = " + S(home_) + " AND label = 'textpage' AND lang = 'de'");
  const std::string parts = BlbIds(home_);
  PressSave();
  // The total shows that no link was doubled, and the next check that the deleted row is among
  // them.
  EXPECT_EQ(Links(home_).size(), expected.size());
  EXPECT_EQ(d_.Count("used", "did = " + S(home_) + " AND label = 'textpage' AND lang = 'de' AND uid = " +
                                 S(text_[1])), 1);
  EXPECT_EQ(Vers(home_), v0 + 1);
  EXPECT_EQ(BlbIds(home_), parts);
  EXPECT_EQ(Data(home_), golden);

  // Only switching the language shown is a change: item 0 holds it.
  ChooseLang("de German");
  PressSave();
  // One more than after the first save: the unchanged save in between added nothing.
  EXPECT_EQ(Vers(home_), v0 + 2);
  EXPECT_NE(Data(home_).find("<lang c=\"3\">de German</lang>"), std::string::npos);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(HtmlPageFrameTest, TheMenuStatusLineNamesAMenuWithoutItsTemplateAsAnError) {
  struct Case {
    const char* name;
    const char* menu;  // entries clicked; null: none
    const char* tmpl;
    const char* text;
    const char* color;
  };
  const Case cases[] = {
      {"menu only", "Main menu", nullptr, "Error of Template Menu", "red"},
      {"template only", nullptr, "Blue", "Error JavaScript menu", "red"},
      {"both", "Main menu", "Blue", "Page used JavaScript menu \"Main menu\", with template \"Blue\"", "navy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenPage("Home"), nullptr);
    // Drops both the menu and the template, so a case starts with neither, whatever the one before
    // it chose.
    Control<QPushButton>("ADeleteMenuFromPage")->click();
    if (c.menu != nullptr) ClickEntry("CLBMenuJs", c.menu);
    if (c.tmpl != nullptr) ClickEntry("CLBTemplateMenu", c.tmpl);
    // Clicking the checked entry again keeps it the one.
    if (c.menu != nullptr) ClickEntry("CLBMenuJs", c.menu);
    auto* status = Control<QLabel>("Panmetter");
    EXPECT_EQ(status->text().toStdString(), c.text);
    EXPECT_EQ(status->styleSheet().toStdString(), std::string("color: ") + c.color);
    // Counts the checked entries, so a second click that unchecked the menu would show here as 0.
    EXPECT_EQ(Checked("CLBMenuJs").size(), c.menu != nullptr ? 1u : 0u);
  }
  testing::Screenshot(W(), "frame_FrHtmlPage_menu.png");
}

TEST_F(HtmlPageFrameTest, ClickingAFolderInTheTextTreeLeavesThatLanguageWithoutText) {
  ASSERT_NE(OpenPage("Home"), nullptr);
  ClickNode(1, "TVPageChoice", "Welcome");
  ClickNode(1, "TVPageChoice", "Drafts");
  // The folder click replaces the text chosen just before with -1. The save at the end then writes
  // no text link, just those of the background and the script.
  EXPECT_EQ(Frame()->TextId(), -1);
  EXPECT_EQ(Control<QLabel>("XnPanCurrTextId")->text(), "No ID");
  ClickNode(4, "TVBackground", "Sky");
  EXPECT_EQ(Control<QLabel>("PanBackID")->text(), "ID: " + QString::number(back_));
  ClickNode(5, "TVHeaderScriptAvailable", "Counter");
  Trigger("AAddHeaderScript");
  PressSave();
  // The page is new, so it is shown in German, the default, and the links carry "de".
  EXPECT_EQ(Links(home_), (Rows{{"backpage", S(back_), "de"}, {"scriptpage", S(script_), "de"}}));
}

TEST_F(HtmlPageFrameTest, TheTitleFollowsThePagesEntryTwoLevelsDeep) {
  ASSERT_NE(OpenPage("Home"), nullptr);
  auto* title = Control<QPlainTextEdit>("MemoTitlePage");
  auto* struc = Control<QComboBox>("CBSiteStruc");
  const int index = struc->findText("Main");
  ASSERT_GE(index, 0);
  struc->setCurrentIndex(index);
  // Emitted by hand for the same reason as in ChooseLang.
  emit struc->activated(index);
  // The site's name comes first, then the names along the path 1, 1_1, 1_1_1, down to the entry
  // that holds this page's id.
  EXPECT_EQ(title->toPlainText(), "Demo :: Top :: Middle :: Home entry");
  testing::Screenshot(W(), "frame_FrHtmlPage_title.png");
  Control<QRadioButton>("RBUsePageName")->click();
  // By page name, the levels above are left out and the page's own name follows the site's.
  EXPECT_EQ(title->toPlainText(), "Demo :: Home");
  Control<QRadioButton>("RBUseSiteStrucItem")->click();
  PressSave();
  EXPECT_EQ(Links(home_), (Rows{{"sitestrucpage", S(struc_), "de"}}));

  // Stored, it comes back with its title; a page not in the structure gets
  // its own name.
  ASSERT_NE(OpenPage("Other"), nullptr);
  ASSERT_NE(OpenPage("Home"), nullptr);
  EXPECT_EQ(Control<QComboBox>("CBSiteStruc")->currentText(), "Main");
  EXPECT_EQ(Control<QPlainTextEdit>("MemoTitlePage")->toPlainText(), "Demo :: Top :: Middle :: Home entry");
  // The structure loses the entry for "Home" while the page keeps its link to it, so the title has
  // to fall back to the page's name.
  d_.db.Exec("UPDATE blb SET blb = 'Top;1;0;-1;\r\n' WHERE label = 'sitestruc'");
  ASSERT_NE(OpenPage("Other"), nullptr);
  ASSERT_NE(OpenPage("Home"), nullptr);
  EXPECT_EQ(Control<QPlainTextEdit>("MemoTitlePage")->toPlainText(), "Demo :: Home");
}

TEST_F(HtmlPageFrameTest, OpensOnTheStoredLanguageElseTheDefaultElseNone) {
  struct Case {
    const char* name;
    const char* stored;  // the page's stored "lang"; null: a new page
    bool default_marked;
    const char* shown;
  };
  const Case cases[] = {
      {"new page", nullptr, true, "de German"},
      {"stored language", "ru Russian", true, "ru Russian"},
      {"stored language no longer listed", "fr French", true, "de German"},
      {"new page, no default", nullptr, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Site settings, page data and links all go, so that a case starts clean and the link count at
    // its end is its own.
    d_.db.Exec("DELETE FROM blb WHERE label IN ('site','htmlpage')");
    d_.db.Exec("DELETE FROM used");
    d_.AddPart(site_, "site",
               "<lang>" +
                   PackSiteLangs({{"en English", "Western European", false},
                                  {"de German", "Western European", c.default_marked},
                                  {"ru Russian", "Cyrillic", false}}) +
                   "</lang>");
    // The site's part was replaced behind the running program, so the language list is read again
    // before a page is opened.
    Dm().AM.Execute("AGetLangList");
    // Only the main value is stored, without sub-tags: enough to decide which language the page
    // opens on.
    if (c.stored != nullptr) d_.AddPart(home_, "htmlpage", std::string("<lang c=\"3\">") + c.stored + "</lang>");
    ASSERT_NE(OpenPage("Other"), nullptr);
    ASSERT_NE(OpenPage("Home"), nullptr);
    EXPECT_EQ(Control<QComboBox>("CBLang")->currentText().toStdString(), c.shown);
    // Without a language shown, choices are not recorded.
    ClickNode(1, "TVPageChoice", "Welcome");
    PressSave();
    // When no language is expected, the text clicked leaves no link although the save ran;
    // otherwise there is the one text.
    EXPECT_EQ(Links(home_).size(), *c.shown == 0 ? 0u : 1u);
  }
}

TEST_F(HtmlPageFrameTest, LeavingAChangedPageAsksAndSavesOnlyOnYes) {
  // "No" goes first and must leave the database as it was, so that the "Yes" round starts from the
  // same state.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ASSERT_NE(OpenPage("Home"), nullptr);
    // A rename shows in the page tree at once.
    auto* header = Control<QLineEdit>("LEheader");
    header->setText("Start");
    // setText does not make Qt emit textEdited, which stands for typing, so it is emitted by hand.
    emit header->textEdited("Start");
    EXPECT_NE(testing::FindItem(*W().TreeWidget("TVPages"), "Start"), nullptr);
    ClickNode(1, "TVPageChoice", "Welcome");
    std::vector<std::string> asked;
    // Takes over the answering of boxes for this test, keeping title and text so that the question
    // can be compared word for word.
    app_->Prompt().OnShow = [&asked, yes](QMessageBox& box) {
      asked.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    };
    ASSERT_NE(OpenPage("Other"), nullptr);
    // Comparing the whole list also proves that the question came once.
    EXPECT_EQ(asked, std::vector<std::string>{"Apply Changes?: Save Html Page to Database?"});
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + S(home_)), yes ? "Start" : "Home");
    EXPECT_EQ(Links(home_), yes ? (Rows{{"textpage", S(text_[0]), "de"}}) : Rows{});
    d_.db.Exec("UPDATE rtree SET name = 'Home' WHERE id=" + S(home_));
    // After "No" the tree still reads "Start" although the row kept its name. Both are put back,
    // since the next round looks the page up as "Home".
    testing::FindItem(*W().TreeWidget("TVPages"), "Start")->setText(0, "Home");
  }
}

TEST_F(HtmlPageFrameTest, AFailedLoadRefusesToSaveOverTheStoredLinks) {
  ASSERT_NE(OpenPage("Home"), nullptr);
  ClickNode(1, "TVPageChoice", "Willkommen");
  PressSave();
  const Rows stored = Links(home_);
  ASSERT_EQ(stored.size(), 1u);
  const std::string data = Data(home_);
  const int v0 = Vers(home_);

  ASSERT_NE(OpenPage("Other"), nullptr);
  // With the data table gone, reading the page's data fails, while the page's row and its links
  // are still there to be overwritten.
  d_.db.Exec("RENAME TABLE blb TO blb_away");
  ASSERT_NE(OpenPage("Home"), nullptr);
  EXPECT_TRUE(Frame()->LoadFailed());
  EXPECT_FALSE(Frame()->SaveAction()->isEnabled());
  ASSERT_EQ(boxes_.size(), 1u);
  // A starts-with check: rfind from position 0 gives 0 just when the text begins with this. What
  // follows the colon is not compared.
  EXPECT_EQ(boxes_[0].rfind("Error: The object could not be read from the database:", 0), 0u) << boxes_[0];
  // Called directly, because the action is disabled and triggering it would do nothing. The save
  // itself has to refuse.
  Frame()->ASaveToBase();  // as the unsaved-change question's Yes would
  // The table must be back before Data reads it.
  d_.db.Exec("RENAME TABLE blb_away TO blb");
  EXPECT_EQ(Links(home_), stored);
  EXPECT_EQ(Data(home_), data);
  EXPECT_EQ(Vers(home_), v0);
}

// A language named with a tag of the page's own string (a name the site's
// preferences take) would shift the stored page: the save is refused with
// the user put in the language chooser, where the value comes from.
TEST_F(HtmlPageFrameTest, ALanguageThePagesStringCanNotHoldIsRefusedWithTheFocusInTheChooser) {
  d_.db.Exec("DELETE FROM blb WHERE label = 'site'");
  d_.AddPart(site_, "site",
             "<lang>" +
                 PackSiteLangs({{"en English", "Western European", false},
                                {"de Ger<meta>man", "Western European", true}}) +
                 "</lang>");
  Dm().AM.Execute("AGetLangList");
  const int v0 = Vers(home_);
  ASSERT_NE(OpenPage("Home"), nullptr);
  // The page opens and shows such a name as it is; the refusal comes with the save.
  ASSERT_EQ(Control<QComboBox>("CBLang")->currentText().toStdString(), "de Ger<meta>man");
  ClickNode(1, "TVPageChoice", "Welcome");
  // Forgets earlier boxes, so the comparison below sees just those of this save.
  boxes_.clear();
  PressSave();  // from the page's name
  EXPECT_EQ(boxes_, std::vector<std::string>{"Warning!: The text can not hold \"<meta>\"."});
  QWidget* chooser = Control<QComboBox>("CBLang");
  // The window's own focus widget is asked, which holds even when the window is not the active
  // one.
  QWidget* focus = Frame()->window()->focusWidget();
  // The focus may sit in a child of the chooser, such as the edit of an editable one, and that
  // counts as well.
  EXPECT_TRUE(focus != nullptr && (focus == chooser || chooser->isAncestorOf(focus)))
      << "focus is on " << (focus == nullptr ? std::string("nothing") : focus->objectName().toStdString());
  // The refusal must come before anything is written: no data part, no link for the chosen text,
  // and the same version.
  EXPECT_EQ(Data(home_), "");
  EXPECT_EQ(Links(home_), Rows{});
  EXPECT_EQ(Vers(home_), v0);
}

}  // namespace
}  // namespace lumen
