// What is typed into a line edit of a window outside the frames is stored
// exactly or refused with nothing stored: a long text (Qt's own line edit
// cuts a text at 32767 characters without a word, and what was cut was
// stored cut), and every text of HostileTexts in the windows that keep
// free text (the preferences, the connection and proxy settings of the ini
// file, the style editor and its lists).

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/admin_windows.h"
#include "editor/app/connection_window.h"
#include "editor/app/web_talking_window.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/xn_spin_edit.h"
#include "editor/ui/action_binding.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

using testing::FreeTextEdits;

// 64 KB of one line of printable text, twice what Qt's line edit keeps.
const QString& LongText() {
  static const QString text = [] {
    QString t;
    while (t.size() < 64 * 1024) t += QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ-");
    return t;
  }();
  return text;
}

// The caption a form shows beside `edit` (or a label naming it as its
// buddy), or its object name.
std::string Caption(QLineEdit& edit) {
  if (QWidget* parent = edit.parentWidget())
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (label->buddy() == &edit) return label->text().toStdString();
  for (QWidget* w = edit.parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* form = qobject_cast<QFormLayout*>(w->layout())) {
      if (auto* label = qobject_cast<QLabel*>(form->labelForField(&edit))) return label->text().toStdString();
    }
  }
  if (auto* group = qobject_cast<QGroupBox*>(edit.parentWidget())) return group->title().toStdString();
  return edit.objectName().isEmpty() ? "(unnamed)" : edit.objectName().toStdString();
}

// lumdesk as main builds it, logged in as the administrator, on a site
// with one language.
class LongFreeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    site_ = d_.AddSite("Demo");
    d_.AddPart(site_, "site", "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) +
                                  "</lang><fsizelim>0</fsizelim>");
    app_ = std::make_unique<TLumdesk>();
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      if (box.button(QMessageBox::Ok) != nullptr) box.button(QMessageBox::Ok)->click();
      else if (box.button(QMessageBox::No) != nullptr) box.button(QMessageBox::No)->click();
      else box.reject();
    };
    testing::StartAndLogIn(*app_, "webmaster");
    boxes_.clear();
  }
  void TearDown() override { app_.reset(); }

  // Opens Edit > Preferences and runs `with` in it.
  void WithPreferences(const std::function<void(TFPreference&)>& with) {
    ASSERT_TRUE(testing::WithModal<TFPreference>([&] { app_->FMain().Actions()->Action("AMPref")->trigger(); },
                                                 [&](TFPreference& w) {
                                                   with(w);
                                                   w.ADone();
                                                 }));
  }

  // Opens Tools > connections and runs `with` in it; Done closes it.
  void WithConnections(const std::function<void(TFSetConnection&)>& with) {
    ASSERT_TRUE(testing::WithModal<TFSetConnection>([&] { app_->FMain().Actions()->Action("AConnections")->trigger(); },
                                                    [&](TFSetConnection& w) {
                                                      with(w);
                                                      w.Button("Done")->click();
                                                    }));
  }

  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  int site_ = 0;
};

// Each free-text field of the preferences in turn: the long text pasted,
// Apply, the window opened again. Either the field shows the text whole,
// or Apply said why not and no table changed.
TEST_F(LongFreeTextTest, PreferencesStoreALongTextWholeOrRefuseIt) {
  size_t fields = 0;
  WithPreferences([&](TFPreference& w) { fields = FreeTextEdits(w).size(); });
  // The site name, the domain, the title separator, the server path and
  // the Flash version.
  ASSERT_EQ(fields, 5u);
  for (size_t i = 0; i < fields; ++i) {
    std::string caption;
    const std::string before = d_.ChecksumOfEveryTable();
    boxes_.clear();
    WithPreferences([&](TFPreference& w) {
      QLineEdit& edit = *FreeTextEdits(w)[i];
      caption = Caption(edit);
      edit.setText(LongText());
      Q_EMIT edit.textEdited(edit.text());
      w.ApplyButton()->click();
    });
    std::string shown;
    WithPreferences([&](TFPreference& w) { shown = FreeTextEdits(w)[i]->text().toStdString(); });
    if (boxes_.empty()) {
      EXPECT_EQ(shown.size(), LongText().size()) << caption << ": stored cut";
      EXPECT_TRUE(shown == LongText().toStdString()) << caption << ": read back changed";
    } else {
      EXPECT_TRUE(boxes_.front().rfind("Warning!: ", 0) == 0) << caption << ": " << boxes_.front();
      EXPECT_EQ(d_.ChecksumOfEveryTable(), before) << caption << ": refused, yet stored";
    }
  }
}

// A style set's name goes to a column of 60 characters: a longer one is
// refused on OK, the set and every other table left as they were.
TEST_F(LongFreeTextTest, AStyleSetNameLongerThanItsColumnIsRefusedWithNothingStored) {
  const int folder = d_.AddRoot(site_, "CSS STYLES", "htmobjcss");
  const int plain = d_.AddRow("item", folder, "Plain", "htmobjcss", 1, 1, "0002");
  d_.AddPart(plain, "htmobjcss", "<css c0=\"h1\" count=\"1\" /><h1><fontstyle fontcolor=\"#0000FF\" /></h1>");
  const std::string before = d_.ChecksumOfEveryTable();
  bool opened = false;
  testing::WithModal<TFCSSChoice>(
      [&] { app_->FMain().Actions()->Action("ACssStyleChoice")->trigger(); },
      [&](TFCSSChoice& chooser) {
        QTreeWidget& tree = *chooser.TreeWidget();
        QTreeWidgetItem* root = testing::FindItem(tree, "CSS STYLES");
        ASSERT_NE(root, nullptr);
        root->setExpanded(true);
        QTreeWidgetItem* set = testing::FindItem(tree, "Plain");
        ASSERT_NE(set, nullptr);
        testing::ClickItem(tree, set);
        opened = testing::WithModal<TFCssStyles>([&] { chooser.ButtonEdit()->click(); }, [&](TFCssStyles& editor) {
          auto* name = editor.findChild<QLineEdit*>("Name");
          ASSERT_NE(name, nullptr);
          name->setText(LongText());
          Q_EMIT name->textEdited(name->text());
          boxes_.clear();
          EXPECT_FALSE(editor.AOk());
          if (editor.isVisible()) editor.reject();
        });
        chooser.reject();
      });
  ASSERT_TRUE(opened);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.front(), "Warning!: The name is longer than 60 characters.");
  EXPECT_EQ(d_.ChecksumOfEveryTable(), before);
  EXPECT_EQ(d_.Row(plain).at(2), "Plain");
}

// The property dialog's pages: every free-text field keeps a long text
// whole, so that what OK writes into the page is what was pasted.
TEST_F(LongFreeTextTest, PropertyDialogFieldsKeepALongTextWhole) {
  TFAddObjectsToRich* dialog = app_->AddObjectsToRich();
  ASSERT_NE(dialog, nullptr);
  const std::vector<QLineEdit*> edits = FreeTextEdits(*dialog);
  ASSERT_FALSE(edits.empty());
  std::vector<std::string> cut;
  for (QLineEdit* edit : edits) {
    edit->setText(LongText());
    if (edit->text() != LongText()) cut.push_back(Caption(*edit));
  }
  EXPECT_EQ(cut, std::vector<std::string>{}) << edits.size() << " fields walked";
}

// ---- Every hostile text -----------------------------------------------------------

using testing::HostileText;
using testing::HostileTexts;

// A window's free-text fields swept with every hostile text. `save` opens
// the window, types `text` into the fields `which`, saves as a user does,
// closes the window and returns the messages shown while it saved; `read`
// opens the window and returns what each field shows; `state` is what a
// refusal leaves as it was (the tables, the ini file).
struct WindowSweep {
  std::function<std::vector<std::string>(const std::vector<size_t>& which, const QString& text)> save;
  std::function<std::vector<QString>()> read;
  std::function<std::string()> state;
  std::vector<std::string> captions;  // a field's caption by its index
  int required = -1;                  // the field that needs a name, or -1
};

// Each text into every field at once: stored, one open checks them all.
// Refused, each field is tried alone, so that what one refuses does not
// hide what another stores. Stored, the window opened again shows the text
// exactly in the fields typed into and the others as they were; refused,
// a "Warning!" said why and nothing changed. A blank text is refused where
// a name is required and stored elsewhere.
void SweepHostileTexts(const WindowSweep& sweep, const std::vector<HostileText>& texts) {
  std::vector<QString> shown = sweep.read();
  ASSERT_EQ(shown.size(), sweep.captions.size());
  auto attempt = [&](const HostileText& hostile, const std::vector<size_t>& which, bool judge) {
    std::string fields;
    for (size_t f : which) fields += "[" + sweep.captions[f] + "] ";
    SCOPED_TRACE(fields);
    const std::string before = sweep.state();
    const std::vector<std::string> said = sweep.save(which, hostile.text);
    if (!said.empty()) {
      EXPECT_TRUE(said.front().rfind("Warning!: ", 0) == 0) << said.front();
      EXPECT_TRUE(sweep.state() == before) << "refused, yet stored: " << said.front();
      if (judge && hostile.blank && static_cast<int>(which.front()) != sweep.required)
        ADD_FAILURE() << "a blank text refused where no name is required: " << said.front();
      return false;
    }
    const std::vector<QString> got = sweep.read();
    std::vector<QString> expected = shown;
    for (size_t f : which) expected[f] = hostile.text;
    for (size_t f = 0; f < got.size(); ++f) {
      EXPECT_EQ(got[f].size(), expected[f].size()) << sweep.captions[f] << ": stored cut or grown";
      EXPECT_TRUE(got[f] == expected[f]) << sweep.captions[f] << ": read back as \""
                                         << got[f].left(80).toStdString() << "\"";
    }
    for (size_t f : which)
      EXPECT_FALSE(hostile.blank && static_cast<int>(f) == sweep.required) << "a blank name was stored";
    shown = got;
    return true;
  };
  for (const HostileText& hostile : texts) {
    SCOPED_TRACE(hostile.name);
    std::vector<size_t> all(shown.size());
    for (size_t f = 0; f < all.size(); ++f) all[f] = f;
    if (all.size() > 1 && attempt(hostile, all, false)) continue;
    for (size_t f : all) attempt(hostile, {f}, true);
  }
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The settings an ini file keeps, without the places of the windows (each
// window stores its own as it closes).
std::string IniSettings(const std::string& path) {
  std::string out;
  bool place = false;
  std::istringstream in(FileBytes(path));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind('[', 0) == 0) place = line.find("_Form]") != std::string::npos;
    if (!place) out += line + "\n";
  }
  return out;
}

// The hostile texts, with those read as another line of an ini file: a
// section's header, a key of its own, a comment.
std::vector<HostileText> IniTexts() {
  std::vector<HostileText> texts = HostileTexts();
  texts.push_back({"section line", "[formsync]", false, true});
  texts.push_back({"key line", "hostproxy=other", false, true});
  texts.push_back({"comment", "; note", false, true});
  texts.push_back({"LF then a key", "one\nuserproxy=other", false, true});
  return texts;
}

// Types `text` into `edit` as a user's paste does.
void Paste(QLineEdit& edit, const QString& text) {
  edit.setText(text);
  Q_EMIT edit.textEdited(edit.text());
}

// The preferences' free-text fields (the site name, the domain, the title
// separator, the server path, the Flash version), with every element tag of
// the site record among the texts: each is stored and read back exactly or
// refused by Apply with nothing written; the site name alone needs a name.
TEST_F(LongFreeTextTest, PreferencesStoreEveryHostileTextExactlyOrRefuseIt) {
  WindowSweep sweep;
  WithPreferences([&](TFPreference& w) {
    const std::vector<QLineEdit*> edits = FreeTextEdits(w);
    for (size_t f = 0; f < edits.size(); ++f) {
      sweep.captions.push_back(Caption(*edits[f]));
      if (edits[f] == w.SiteName()) sweep.required = static_cast<int>(f);
    }
  });
  ASSERT_EQ(sweep.captions.size(), 5u);
  ASSERT_GE(sweep.required, 0);
  sweep.save = [&](const std::vector<size_t>& which, const QString& text) {
    std::vector<std::string> said;
    WithPreferences([&](TFPreference& w) {
      const std::vector<QLineEdit*> edits = FreeTextEdits(w);
      for (size_t f : which) Paste(*edits.at(f), text);
      boxes_.clear();
      // Apply is disabled while the site has no name: Apply by its key
      // then says why.
      if (w.ApplyButton()->isEnabled()) w.ApplyButton()->click();
      else EXPECT_FALSE(w.AApply());
      said = boxes_;
    });
    return said;
  };
  sweep.read = [&] {
    std::vector<QString> texts;
    WithPreferences([&](TFPreference& w) {
      for (QLineEdit* e : FreeTextEdits(w)) texts.push_back(e->text());
    });
    return texts;
  };
  sweep.state = [&] { return d_.ChecksumOfEveryTable(); };
  std::vector<std::string> elements;
  for (const TXnSitePrefTag& t : kXnSitePrefTags) elements.push_back(t.Tag);
  SweepHostileTexts(sweep, HostileTexts(elements));
}

// A sweep of settings window W's fields kept in the ini file `ini`:
// `with_window` opens W (and closes it), `fields` gives the fields swept,
// `save` saves as its button does and `others` what else W shows, which
// stays as it was (a value read as another key would show there).
template <class W>
WindowSweep IniSweep(const std::function<void(const std::function<void(W&)>&)>& with_window,
                     const std::function<std::vector<QLineEdit*>(W&)>& fields, const std::function<void(W&)>& save,
                     const std::function<std::vector<QString>(W&)>& others, const std::string& ini,
                     std::vector<std::string>& boxes) {
  WindowSweep sweep;
  with_window([&](W& w) {
    for (QLineEdit* e : fields(w)) sweep.captions.push_back(Caption(*e));
  });
  sweep.save = [=, &boxes](const std::vector<size_t>& which, const QString& text) {
    std::vector<std::string> said;
    with_window([&](W& w) {
      const std::vector<QLineEdit*> edits = fields(w);
      for (size_t f : which) Paste(*edits.at(f), text);
      boxes.clear();
      save(w);
      said = boxes;
    });
    return said;
  };
  auto kept = std::make_shared<std::vector<QString>>();
  sweep.read = [=] {
    std::vector<QString> texts;
    with_window([&](W& w) {
      for (QLineEdit* e : fields(w)) texts.push_back(e->text());
      const std::vector<QString> rest = others(w);
      if (kept->empty()) *kept = rest;
      EXPECT_EQ(rest, *kept) << "another setting changed";
    });
    return texts;
  };
  sweep.state = [ini] { return IniSettings(ini); };
  return sweep;
}

// The connection profile's settings are kept in the ini file: each text is
// read back exactly by the window opened again (which reads the file as
// the next start does), in the field typed into and in every other one, or
// refused with nothing written.
TEST_F(LongFreeTextTest, ConnectionSettingsComeBackExactlyOrAreRefused) {
  const WindowSweep sweep = IniSweep<TFSetConnection>(
      [this](const std::function<void(TFSetConnection&)>& with) { WithConnections(with); },
      [](TFSetConnection& w) { return FreeTextEdits(*w.Panel()); },
      [](TFSetConnection& w) { w.Button("Save")->click(); },
      // The masked inputs and the choices too.
      [](TFSetConnection& w) {
        std::vector<QString> rest{w.ConName()->currentText(), w.DbType()->currentText()};
        for (int i = 0; i < w.Panel()->ElementCount(); ++i) {
          QWidget* input = w.Panel()->Element(i);
          if (auto* box = qobject_cast<QComboBox*>(input)) rest.push_back(box->currentText());
          else if (auto* e = qobject_cast<QLineEdit*>(input); e->echoMode() != QLineEdit::Normal) rest.push_back(e->text());
        }
        return rest;
      },
      app_->DM().CheckIniFile.IniFile(), boxes_);
  // The host, the database, the user and the port at least.
  ASSERT_GE(sweep.captions.size(), 3u);
  SweepHostileTexts(sweep, IniTexts());
}

// A new profile's name is the name of its section of the ini file: the
// window opened again (reading the file as the next start does) lists it
// exactly as typed, or "Add New" refused it (disabled, or a "Warning!") and
// nothing was written.
TEST_F(LongFreeTextTest, AProfileNameIsListedExactlyOrRefused) {
  auto with_window = [this](const std::function<void(TFSetConnection&)>& with) { WithConnections(with); };
  auto listed = [&] {
    std::vector<QString> names;
    with_window([&](TFSetConnection& w) {
      for (int i = 0; i < w.ConName()->count(); ++i) names.push_back(w.ConName()->itemText(i));
    });
    return names;
  };
  const std::string ini = app_->DM().CheckIniFile.IniFile();
  std::vector<HostileText> texts = IniTexts();
  texts.push_back({"the sections' prefix", "my connection_ two", false, true});
  for (const HostileText& hostile : texts) {
    SCOPED_TRACE(hostile.name);
    const std::vector<QString> before = listed();
    const std::string settings = IniSettings(ini);
    bool offered = false, added = false;
    std::vector<std::string> said;
    with_window([&](TFSetConnection& w) {
      w.OnNewConnection = [&](TFNewConn& dialog) {
        dialog.Name()->setText(hostile.text);
        offered = dialog.AddNew()->isEnabled();
        boxes_.clear();
        if (offered) dialog.AddNew()->click();
        added = dialog.result() == QDialog::Accepted;
        said = boxes_;
      };
      w.Button("New")->click();
      if (!added) return;
      w.DbType()->setCurrentIndex(0);
      Q_EMIT w.DbType()->activated(0);
      const std::vector<QLineEdit*> inputs = FreeTextEdits(*w.Panel());
      ASSERT_FALSE(inputs.empty());
      Paste(*inputs.front(), "localhost");
      ASSERT_TRUE(w.Button("Save")->isEnabled());
      boxes_.clear();
      w.Button("Save")->click();
      EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    });
    if (!added) {
      if (offered) {
        ASSERT_FALSE(said.empty()) << "refused without a word";
        EXPECT_TRUE(said.front().rfind("Warning!: ", 0) == 0) << said.front();
      }
      EXPECT_TRUE(IniSettings(ini) == settings) << "refused, yet written";
      EXPECT_EQ(listed(), before);
      continue;
    }
    EXPECT_FALSE(hostile.blank) << "a blank name was taken";
    std::vector<QString> expected = before;
    expected.push_back(hostile.text);
    const std::vector<QString> now = listed();
    EXPECT_EQ(now.size(), expected.size());
    EXPECT_TRUE(std::is_permutation(now.begin(), now.end(), expected.begin(), expected.end()))
        << "listed as \"" << (now.empty() ? std::string() : now.back().left(80).toStdString()) << "\" ("
        << (now.empty() ? 0 : now.back().size()) << " characters)";
  }
}

// The synchronizing window's proxy server and user name, kept in the ini
// file: read back exactly by the window opened again, or refused with
// nothing written.
TEST_F(LongFreeTextTest, ProxySettingsComeBackExactlyOrAreRefused) {
  QAction* sync = app_->FMain().Actions()->Action("ASynchronizing");
  const WindowSweep sweep = IniSweep<TFWebTalking>(
      [sync](const std::function<void(TFWebTalking&)>& with) {
        ASSERT_TRUE(testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
          with(w);
          w.DoneButton()->click();
        }));
      },
      [](TFWebTalking& w) { return std::vector<QLineEdit*>{w.ProxyServer(), w.ProxyUser()}; },
      [](TFWebTalking& w) { w.SaveProxyButton()->click(); },
      [](TFWebTalking& w) { return std::vector<QString>{w.ProxyPort()->text()}; },
      app_->DM().CheckIniFile.IniFile(), boxes_);
  ASSERT_EQ(sweep.captions.size(), 2u);
  SweepHostileTexts(sweep, IniTexts());
}

}  // namespace
}  // namespace lumen
