// The Preferences window and the property dialog as lumdesk shows them,
// under the failures that used to lose stored data: a read of the site
// record or of a link cut off at each statement, and hostile text typed
// into their free-text fields.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_windows.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/tests/cut_lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/link.h"
#include "editor/objects/properties/sections.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_re_actions.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/html_link.h"
#include "editor/testing/dm_fixture.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

using testing::HostileText;

// The elements of the site record: a preference holding one of their tags
// would shift the record.
std::vector<std::string> SiteRecordElements() {
  std::vector<std::string> names;
  for (const TXnSitePrefTag& t : kXnSitePrefTags) names.emplace_back(t.Tag);
  return names;
}

// The site record as another window keeps it: every tag the Preferences
// show, two languages (in windows-1251, the page the hostile texts are
// written for), and an element of its own.
const char* const kSiteRecord =
    "<ppseudo>true</ppseudo><ipseudo>false</ipseudo><delimtitle> :: </delimtitle><addspaces>true</addspaces>"
    "<addsitename>false</addsitename><domain>www.example.org</domain><flashvers>9</flashvers>"
    "<lang><i v=\"Cyrilic%20%28Windows%29\" s=\"1\">en English</i><i v=\"Cyrilic%20%28Windows%29\">de German "
    "(Standard)</i></lang><fsizelim>64</fsizelim><serverpath>/site</serverpath><keepme>42</keepme>";

// The shipped program reaching its database through a relay that can cut
// it off, on a site whose record is complete, logged in as the
// administrator.
class PreferencesTest : public testing::CutLumdeskTest<> {
 public:
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    site_ = d_.AddSite("Demo");
    d_.AddPart(site_, "site", kSiteRecord);
    d_.AddRow("item", 0, "Main", "sitestruc", 0, 1);
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      const std::string text = box.text().toStdString();
      boxes_.push_back(box.windowTitle().toStdString() + ": " + text);
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
        return;
      }
      // A question whether to apply or save is answered Yes: the answer
      // that could write.
      const bool saving = text.rfind("Save", 0) == 0 || text.rfind("Apply", 0) == 0;
      box.button(saving && box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::No)->click();
    };
    testing::StartAndLogIn(*app_, "webmaster");
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }

  // Edit > Preferences, as a user opens it; `with` runs on the window.
  bool WithPreferences(const std::function<void(TFPreference&)>& with) {
    return testing::WithModal<TFPreference>([this] { W().Actions()->Action("AMPref")->trigger(); }, with);
  }

  // Everything the window shows, control by control.
  static std::string Shown(TFPreference& p) {
    std::string out;
    for (QLineEdit* e : {p.SiteName(), p.Domain(), p.DelimTitle(), p.FlashVers(), p.ServerPath()})
      out += e->text().toStdString() + "\n";
    for (QCheckBox* c : p.findChildren<QCheckBox*>())
      out += c->text().toStdString() + (c->isChecked() ? " on\n" : " off\n");
    out += std::to_string(p.FileSizeLimit()->value()) + "\n";
    for (int i = 0; i < p.Langs()->count(); ++i)
      out += p.Langs()->item(i)->text().toStdString() + (p.Langs()->item(i)->checkState() == Qt::Checked ? " *\n" : "\n");
    out += p.DefaultLanguage()->text().toStdString() + "\n";
    return out;
  }

  // A checksum of every table of the editor database.
  std::string Dump() {
    return d_.ChecksumOfEveryTable();
  }

  bool Warned() const { return Said("Warning!"); }

  int site_ = 0;
};

// Types into every field and every check box of the window.
void EditEverything(TFPreference& p, const QString& mark) {
  for (QLineEdit* e : {p.SiteName(), p.Domain(), p.DelimTitle(), p.FlashVers(), p.ServerPath()}) {
    e->setText(e->text() + mark);
    emit e->textEdited(e->text());
  }
  for (QCheckBox* c : p.findChildren<QCheckBox*>())
    if (c->isEnabled()) c->toggle();
  p.FileSizeLimit()->setValue(p.FileSizeLimit()->value() == 0 ? 500 : 0);
  QApplication::processEvents();
}

// The read of the site record cut off at each statement of the window's
// opening in turn: a message names the failure, Apply is disabled and no
// way of leaving the window (Apply, Done with its question answered Yes,
// the editor's unsaved-change questions) writes anything; opened again
// once the server is back, the window shows the stored record.
TEST_F(PreferencesTest, AReadCutAtAnyStatementOfTheOpeningWritesNothing) {
  boxes_.clear();
  std::string shown;
  ASSERT_TRUE(WithPreferences([&](TFPreference& p) {
    EXPECT_FALSE(p.ReadFailed());
    EXPECT_TRUE(p.ApplyButton()->isEnabled());
    shown = Shown(p);
    p.ADone();
  }));
  ASSERT_NE(shown.find("www.example.org"), std::string::npos) << shown;
  const std::string dump = Dump();
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  boxes_.clear();

  int cuts = 0;
  for (int at = 1; at < 200; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    bool cut = false;
    proxy_.CutAt(at);
    ASSERT_TRUE(WithPreferences([&](TFPreference& p) {
      cut = proxy_.Down();
      proxy_.Up();  // the server answers again: nothing but the window stops a write now
      if (!cut) {
        p.ADone();
        return;
      }
      EXPECT_TRUE(SaidError()) << "no message: " << Said();
      EXPECT_NE(Said().find("could not be read"), std::string::npos) << Said();
      EXPECT_TRUE(p.ReadFailed());
      EXPECT_FALSE(p.ApplyButton()->isEnabled());
      if (cuts == 0) testing::Screenshot(p, "preferences_read_failed.png");
      EditEverything(p, "Lost");
      EXPECT_FALSE(p.ApplyButton()->isEnabled()) << "a typed name enabled Apply";
      p.ApplyButton()->click();
      EXPECT_FALSE(p.AApply());
      Dm().XnModifWarn.Activate();
      p.ADone();
    }));
    proxy_.Up();
    if (!cut) break;
    ++cuts;
    ASSERT_EQ(Dump(), dump) << Said();
    boxes_.clear();

    ASSERT_TRUE(WithPreferences([&](TFPreference& p) {
      EXPECT_FALSE(p.ReadFailed());
      EXPECT_TRUE(p.ApplyButton()->isEnabled());
      EXPECT_EQ(Shown(p), shown);
      p.ADone();
    }));
    EXPECT_FALSE(SaidError()) << Said();
    boxes_.clear();
  }
  EXPECT_GT(cuts, 0);
}

// Each free-text field given each hostile text in turn, then Apply and
// Done: opened again, the window shows exactly what was typed, or Apply
// was refused (disabled, or a "Warning!") and no table changed. A blank
// site name and text the code page can not hold are refused.
TEST_F(PreferencesTest, FreeTextIsStoredExactlyOrRefused) {
  struct Field {
    const char* name;
    QLineEdit* (TFPreference::*edit)() const;
  };
  const Field fields[] = {{"site name", &TFPreference::SiteName},
                          {"domain", &TFPreference::Domain},
                          {"title separator", &TFPreference::DelimTitle},
                          {"Flash version", &TFPreference::FlashVers},
                          {"server path", &TFPreference::ServerPath}};
  for (const Field& field : fields) {
    for (const HostileText& hostile : testing::HostileTexts(SiteRecordElements())) {
      SCOPED_TRACE(std::string(field.name) + ", " + hostile.name);
      std::string opened, typed, dump;
      bool refused = false;
      ASSERT_TRUE(WithPreferences([&](TFPreference& p) {
        opened = Shown(p);
        dump = Dump();
        QLineEdit* edit = (p.*field.edit)();
        edit->setText(hostile.text);
        emit edit->textEdited(edit->text());
        typed = Shown(p);
        if (p.ApplyButton()->isEnabled()) {
          p.ApplyButton()->click();
          refused = Warned();
        } else {
          refused = true;
        }
        p.ADone();
      }));
      EXPECT_FALSE(SaidError()) << Said();
      const std::string said = Said();
      boxes_.clear();
      ASSERT_TRUE(WithPreferences([&](TFPreference& p) {
        if (refused) {
          EXPECT_EQ(Dump(), dump) << "refused, but written: " << said;
          EXPECT_EQ(Shown(p), opened) << said;
        } else {
          EXPECT_EQ(Shown(p), typed) << "not read back as typed";
        }
        p.ADone();
      }));
      if (&field == &fields[0] && hostile.blank) EXPECT_TRUE(refused) << "a blank site name was stored";
      if (!hostile.in_page) EXPECT_TRUE(refused) << "text the code page can not hold was not refused";
      // What other windows keep in the record is never lost.
      EXPECT_NE(d_.db.Scalar("SELECT GROUP_CONCAT(blb ORDER BY queue SEPARATOR '') FROM blb WHERE label='site'")
                    .find("<keepme>42</keepme>"),
                std::string::npos);
      boxes_.clear();
    }
  }
}

// Lang / Charset: a language added beside the site's two, then one of the
// three deleted. The combos show the row selected after the Delete, as a
// click on it shows them, so that Edit with nothing changed leaves every
// row and the default as they were.
TEST_F(PreferencesTest, AfterADeleteTheCombosShowTheSelectedRow) {
  struct Case {
    const char* name;
    const char* deleted;
  };
  const Case cases[] = {
      {"the language added, the last row", "fr French (Standard)"},
      {"the default language, the first row", "en English"},
      {"a row between two", "de German (Standard)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WithPreferences([&](TFPreference& p) {
      auto* tabs = qobject_cast<QTabWidget*>(p.Pages());
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Lang / Charset") tabs->setCurrentIndex(i);
      p.Language()->setCurrentText("fr French (Standard)");
      p.CharsetBox()->setCurrentText("Western European");
      ASSERT_TRUE(p.AddLang()->isEnabled());
      p.AddLang()->click();
      ASSERT_EQ(p.Langs()->count(), 3);
      const QList<QListWidgetItem*> found = p.Langs()->findItems(QString(c.deleted) + "  /  ", Qt::MatchStartsWith);
      ASSERT_EQ(found.size(), 1);
      testing::ClickListItem(*p.Langs(), found[0]);
      ASSERT_EQ(p.Language()->currentText(), c.deleted);
      testing::ButtonCaptioned(p, "Delete")->click();
      QApplication::processEvents();

      ASSERT_EQ(p.Langs()->count(), 2);
      ASSERT_NE(p.Langs()->currentItem(), nullptr);
      EXPECT_EQ((p.Language()->currentText() + "  /  " + p.CharsetBox()->currentText()).toStdString(),
                p.Langs()->currentItem()->text().toStdString())
          << "the combos do not show the row selected";
      const std::string shown = Shown(p);
      testing::ButtonCaptioned(p, "Edit")->click();
      QApplication::processEvents();
      EXPECT_EQ(Shown(p), shown) << "Edit changed a row the combos did not show";
      // Escape: the next case starts from the stored record.
      p.reject();
    }));
  }
}

// ---- The property dialog ----------------------------------------------------------

// A text "Menu" on the style set "Plain" whose words "Home page" link to the
// page "Home", made through the link dialog and saved; the program reaches
// its database through the relay.
class LinkPropertiesTest : public PreferencesTest {
 public:
  void SetUp() override {
    PreferencesTest::SetUp();
    const int styles = d_.AddRoot(site_, "CSS STYLES", "htmobjcss");
    css_ = d_.AddRow("item", styles, "Plain", "htmobjcss", 1, 1, "0002");
    d_.AddPart(css_, "htmobjcss", "<css c0=\".big\" count=\"1\" /><big><fontstyle fontsize=\"24\" /></big>");
    const int texts = d_.AddRoot(site_, "TEXTS", "htmobjtext");
    const int pages = d_.AddRoot(site_, "PAGES", "htmlpage");
    home_ = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1);
    text_ = d_.AddRow("item", texts, "Menu", "htmobjtext", 1, 1);
    d_.AddLink("csstext", css_, text_);
  }

  TFrObjectText* Frame() { return testing::TextFrameOf(*app_); }
  TXNEditXNData& Data() { return Frame()->Vellum()->EditData(); }
  void Open() { testing::ReopenText(*app_, d_, text_); }
  void Save() { testing::SaveText(*app_); }
  // The first item of the text that links somewhere, or -1.
  int Linked() {
    for (int i = 0; i < Data().GetItemCount(); ++i) {
      const TXnHtmlLink* link = Data().GetItem(i)->GetHtmlLink();
      if (link != nullptr && link->IsLinked()) return i;
    }
    return -1;
  }
  // The title lines of the link of item `at`, joined as they are stored.
  std::string Title(int at) {
    std::string title;
    for (const std::string& line : Data().GetItem(at)->GetHtmlLink()->FTitle)
      title += (title.empty() ? "" : "\r\n") + line;
    return title;
  }
  // The linked words and their link, as one text.
  std::string LinkShown() {
    const int at = Linked();
    if (at < 0) return "no link";
    const TXnHtmlLink* link = Data().GetItem(at)->GetHtmlLink();
    return "id " + std::to_string(link->FLinkId) + " kind " + std::to_string(link->FLinkType) + " target " +
           std::to_string(link->FLinkTarget) + " anchor " + link->FLinkAnchor + " title " + Title(at) + " text " +
           Data().GetItemText(at);
  }
  // Runs the text's link command; `with` gets the dialog.
  bool WithLinkDialog(const std::function<void(TFAddObjectsToRich&, TXnLinkSection&)>& with) {
    app_->EditorActions().UpdateAll();
    QAction* link = app_->EditorQActions().Action("XnActionInsertHyperLink1");
    if (link == nullptr || !link->isEnabled()) return false;
    return testing::WithModal<TFAddObjectsToRich>([&] { link->trigger(); }, [&](TFAddObjectsToRich& d) {
      with(d, *d.LinkSection(xnpoHyperlink));
    });
  }
  // Points the dialog's link at the page "Home" with the link words
  // `words`, as a user chooses them.
  static void LinkToHome(TXnLinkSection& sec, const QString& words) {
    const int at = sec.LinkControl->findText("PAGES");
    ASSERT_GE(at, 0);
    sec.LinkControl->setCurrentIndex(at);
    emit sec.LinkControl->activated(at);
    ASSERT_TRUE(testing::OpenAndClick(*sec.Links, "Home"));
    sec.LinkText->setText(words);
  }
  // The words "Home page" selected, as a user selects them to edit their
  // link.
  void SelectLinked() {
    const int at = Linked();
    ASSERT_GE(at, 0);
    Data().SetSelectionBounds(at, Data().GetOffsBeforeItem(at), at, Data().GetOffsAfterItem(at));
  }
  // Types "Go " and inserts the linked words through the dialog, with
  // `title` as the link's title, and saves.
  void MakeLink(const QString& title = "Start") {
    Open();
    Frame()->Vellum()->setFocus();
    Frame()->Vellum()->InsertTextW_(u"Go ");
    ASSERT_TRUE(WithLinkDialog([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
      ASSERT_NO_FATAL_FAILURE(LinkToHome(sec, "Home page"));
      d.Sections(xnpoHyperlink)->Title->setText(title);
      ASSERT_TRUE(d.OkButton()->isEnabled());
      d.OkButton()->click();
    }));
    ASSERT_GE(Linked(), 0);
    Save();
  }

  // The text's stored parts.
  std::string Stored() {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb "
                        "WHERE label='htmobjtext' AND id_fk_rtree=" + std::to_string(text_));
  }

  int css_ = 0, home_ = 0, text_ = 0;
};

// The link's reads cut off at each statement of the dialog's opening, and
// then of its OK, in turn: either a message names the failure and OK stays
// disabled, or OK keeps the link as it was; the link, in the text and as
// stored after the text's Save, is never changed; opened again once the
// server is back, the dialog offers OK.
TEST_F(LinkPropertiesTest, AReadCutAtAnyStatementLeavesTheLinkAsItWas) {
  MakeLink();
  Open();
  const std::string link = LinkShown();
  ASSERT_EQ(link.find("id " + std::to_string(home_) + " kind " + std::to_string(xnhltInternalPage)), 0u) << link;
  boxes_.clear();

  int cuts = 0, refused = 0;
  for (int at = 1; at < 200; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    Open();
    SelectLinked();
    bool opened_whole = false;
    proxy_.CutAt(at);
    ASSERT_TRUE(WithLinkDialog([&](TFAddObjectsToRich& d, TXnLinkSection&) {
      EXPECT_FALSE(d.bIns);
      opened_whole = d.OkButton()->isEnabled();
      if (!opened_whole) {
        EXPECT_TRUE(SaidError()) << "OK disabled without a message: " << Said();
        if (refused == 0) testing::Screenshot(d, "link_properties_read_failed.png");
        ++refused;
        d.CancelButton()->click();
        return;
      }
      EXPECT_FALSE(SaidError()) << Said();
      // OK while the server may be gone: what it reads again must not
      // replace what was shown.
      d.OkButton()->click();
    }));
    const bool cut = proxy_.Down();
    proxy_.Up();
    EXPECT_EQ(LinkShown(), link) << Said();
    if (!cut) break;
    ++cuts;
    boxes_.clear();
    Save();
    Open();
    EXPECT_EQ(LinkShown(), link) << "as stored";
    SelectLinked();
    ASSERT_TRUE(WithLinkDialog([&](TFAddObjectsToRich& d, TXnLinkSection&) {
      EXPECT_TRUE(d.OkButton()->isEnabled());
      d.CancelButton()->click();
    }));
    EXPECT_FALSE(SaidError()) << Said();
    boxes_.clear();
  }
  EXPECT_GT(cuts, 0);
  EXPECT_GT(refused, 0);
}


// The link's title, its words and its anchor given each hostile text in
// turn as a new link goes in: after OK and the text's Save, the text opened
// again holds exactly what was typed, or OK stayed disabled (or a
// "Warning!" came) and the stored text is as before. Text the site's code
// page can not hold is refused.
TEST_F(LinkPropertiesTest, ATitleLinkWordsAndAnchorAreStoredExactlyOrRefused) {
  enum Kind { kTitle, kWords, kAnchor };
  const std::pair<Kind, const char*> fields[] = {{kTitle, "title"}, {kWords, "link words"}, {kAnchor, "anchor"}};
  for (const auto& entry : fields) {
    const Kind field = entry.first;
    const char* const field_name = entry.second;
    // The element row the table has always had here: a tag inside the
    // link's text, which the document must keep as typed.
    for (const HostileText& hostile : testing::HostileTexts({"domain"})) {
      SCOPED_TRACE(std::string(field_name) + ", " + hostile.name);
      // Each try starts on an empty text.
      d_.db.Exec("DELETE FROM blb WHERE label='htmobjtext' AND id_fk_rtree=" + std::to_string(text_));
      Open();
      const std::string stored_before = Stored();
      const QString words = field == kWords ? hostile.text : QString("Home page");
      bool refused = false;
      std::string typed;
      ASSERT_TRUE(WithLinkDialog([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
        ASSERT_NO_FATAL_FAILURE(LinkToHome(sec, words));
        d.Sections(xnpoHyperlink)->Title->setText(field == kTitle ? hostile.text : QString("Start"));
        ASSERT_TRUE(sec.AnchorLink->isEnabled());
        sec.AnchorLink->setText(field == kAnchor ? hostile.text : QString("top"));
        const QLineEdit* edit = field == kTitle ? d.Sections(xnpoHyperlink)->Title
                                : field == kWords ? sec.LinkText
                                                  : sec.AnchorLink;
        typed = FromQString(edit->text());
        // A long text is held whole: what is stored below is what was pasted.
        if (hostile.text.size() > 32767) EXPECT_TRUE(edit->text() == hostile.text) << "the field cut the text";
        if (!d.OkButton()->isEnabled()) {
          refused = true;
          d.CancelButton()->click();
          return;
        }
        d.OkButton()->click();
        refused = Warned();
      }));
      if (!refused) Save();
      EXPECT_FALSE(SaidError()) << Said();
      boxes_.clear();
      Open();
      if (refused) {
        EXPECT_EQ(Stored(), stored_before);
        EXPECT_EQ(Linked(), -1);
      } else {
        const int at = Linked();
        ASSERT_GE(at, 0) << "the link was not stored";
        const TXnHtmlLink& link = *Data().GetItem(at)->GetHtmlLink();
        EXPECT_EQ(link.FLinkId, home_);
        switch (field) {
          case kTitle:
            EXPECT_EQ(Title(at), typed);
            break;
          case kWords:
            EXPECT_EQ(Data().GetItemText(at), typed);
            break;
          case kAnchor:
            EXPECT_EQ(link.FLinkAnchor, typed);
            break;
        }
      }
      if (!hostile.in_page) EXPECT_TRUE(refused) << "text the code page can not hold was not refused";
      if (field == kWords && hostile.blank) EXPECT_TRUE(refused) << "a link without words went in";
      boxes_.clear();
    }
  }
}

}  // namespace
}  // namespace lumen
