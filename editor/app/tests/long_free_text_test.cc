// A long text pasted into a line edit of a window outside the frames is
// stored whole or refused with nothing stored: Qt's own line edit cuts a
// text at 32767 characters without a word, and what was cut was stored cut.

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

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_windows.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/admin/site_preferences.h"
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

// The caption a form shows beside `edit`, or its object name.
std::string Caption(QLineEdit& edit) {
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

}  // namespace
}  // namespace lumen
