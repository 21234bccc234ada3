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
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// The texts that used to shift a stored data string, break a line-based
// store or come back as "?"; `blank` ones are refused where a name is
// required, `in_page` ones fit the site's code page (windows-1251).
struct HostileText {
  const char* name;
  QString text;
  bool blank;
  bool in_page;
};

const std::vector<HostileText>& HostileTexts() {
  static const std::vector<HostileText> texts = [] {
    QString big;
    while (big.size() < 64 * 1024) big += QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU ");
    return std::vector<HostileText>{
        {"semicolon", "one;two;", false, true},
        {"bar", "one|two|", false, true},
        {"double quote", "say \"so\"", false, true},
        {"single quote", "it's", false, true},
        {"placeholder", "<#x>", false, true},
        {"element", "<domain>x</domain>", false, true},
        {"CR LF", "one\r\ntwo", false, true},
        {"tab", "one\ttwo", false, true},
        {"64 KB", big, false, true},
        {"Cyrillic",
         QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80 \xC2\xA7"),
         false, true},
        {"Latin-1 letters", QString::fromUtf8("caf\xC3\xA9 na\xC3\xAFve"), false, false},
        {"CJK", QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87 ok"), false, false},
        {"empty", "", true, true},
        {"blank", "   ", true, true},
    };
  }();
  return texts;
}

// The site record as another window keeps it: every tag the Preferences
// show, two languages, and an element of its own.
const char* const kSiteRecord =
    "<ppseudo>true</ppseudo><ipseudo>false</ipseudo><delimtitle> :: </delimtitle><addspaces>true</addspaces>"
    "<addsitename>false</addsitename><domain>www.example.org</domain><flashvers>9</flashvers>"
    "<lang><i v=\"Western%20European\" s=\"1\">en English</i><i v=\"Western%20European\">de German "
    "(Standard)</i></lang><fsizelim>64</fsizelim><serverpath>/site</serverpath><keepme>42</keepme>";

// The shipped program reaching its database through a relay that can cut
// it off, on a site whose record is complete, logged in as the
// administrator.
class PreferencesTest : public ::testing::Test {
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
  void TearDown() override { app_.reset(); }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }

  // Edit > Preferences, as a user opens it; `with` runs on the window.
  bool WithPreferences(const std::function<void(TFPreference&)>& with) {
    return testing::WithModal<TFPreference>([this] { W().Actions()->Action("AMPref")->trigger(); },
                                            [&](TFPreference& p) {
                                              // The window closes also when a step fails.
                                              struct Close {
                                                TFPreference& p;
                                                ~Close() {
                                                  if (p.isVisible()) p.reject();
                                                }
                                              } close{p};
                                              with(p);
                                            });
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
    std::string tables;
    for (const auto& row : d_.db.Query("SHOW TABLES")) tables += (tables.empty() ? "" : ",") + row[0];
    std::string out;
    for (const auto& row : d_.db.Query("CHECKSUM TABLE " + tables)) out += row[0] + " " + row[1] + "\n";
    return out;
  }

  bool HasError() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](const std::string& b) { return b.rfind("Error: ", 0) == 0; });
  }
  bool Warned() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](const std::string& b) { return b.rfind("Warning!: ", 0) == 0; });
  }
  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b.substr(0, 200) + "] ";
    return out;
  }

  testing::DmDatabase d_;
  testing::DbCutProxy proxy_{d_.db.endpoint().port};
  testing::LumdeskIni ini_{d_.db, proxy_.Port()};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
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
      EXPECT_TRUE(HasError()) << "no message: " << Said();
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
    EXPECT_FALSE(HasError()) << Said();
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
    for (const HostileText& hostile : HostileTexts()) {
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
      EXPECT_FALSE(HasError()) << Said();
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


}  // namespace
}  // namespace lumen
