// The style editor opened as a user opens it (Tools > "CSS Styles", a set
// clicked, "Edit") while the database is cut off at each statement of the
// opening in turn. An editor that could not read the set must say so and
// store nothing, since what it shows is not the stored set; the database
// must not change, and the next opening shows the set as stored.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <map>
#include <string>
#include <vector>

#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/cut_lumdesk_fixture.h"

namespace lumen {
namespace {

constexpr const char* kStored = "<css c0=\"h1\" count=\"1\" /><h1><fontstyle fontcolor=\"#0000FF\" /></h1>";

// lumdesk as main builds it over a site with one style set, "Plain", whose
// only rule colours h1 blue.
class CssStylesReadFailureTest : public testing::CutLumdeskTest<> {
 protected:
  void SetUp() override {
    const int site = d_.AddSite("Demo");
    const int folder = d_.AddRoot(site, "CSS STYLES", "htmobjcss");
    plain_ = d_.AddRow("item", folder, "Plain", "htmobjcss", 1, 1, "0002");
    d_.AddPart(plain_, "htmobjcss", kStored);
    StartApp();
  }

  // Every table's checksum: any stored change shows.
  std::string Dump() {
    return d_.ChecksumOfEveryTable();
  }

  // Runs `with` on the chooser of Tools > "CSS Styles" with "Plain" clicked.
  bool WithChooser(const std::function<void(TFCSSChoice&)>& with) {
    return testing::WithModal<TFCSSChoice>(
        [&] { app_->FMain().Actions()->Action("ACssStyleChoice")->trigger(); },
        [&](TFCSSChoice& chooser) {
          QTreeWidget& tree = *chooser.TreeWidget();
          ASSERT_TRUE(testing::OpenAndClick(tree, "Plain"));
          with(chooser);
          chooser.reject();
        });
  }
  // Runs `with` on the editor the chooser's "Edit" opens.
  static bool WithEditor(TFCSSChoice& chooser, const std::function<void(TFCssStyles&)>& with) {
    return testing::WithModal<TFCssStyles>([&] { chooser.ButtonEdit()->click(); },
                                           [&](TFCssStyles& editor) {
                                             with(editor);
                                             if (editor.isVisible()) editor.reject();
                                           });
  }
  // The declaration page shown.
  static QWidget& Shown(TFCssStyles& editor) { return *editor.findChild<QStackedWidget*>()->currentWidget(); }
  // The blue of h1 as its first page shows it.
  static QString H1Colour(TFCssStyles& editor) {
    QTreeWidget* tree = editor.findChild<QTreeWidget*>("TVTagClassList");
    QTreeWidgetItem* h1 = testing::FindItem(*tree, "h1");
    if (h1 == nullptr) return "<no h1>";
    testing::ClickItem(*tree, h1);
    editor.LBCategoryClick(1);
    QWidget* box = Shown(editor).findChild<QWidget*>("fontcolor");
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    return "<no box>";
  }

  // The commands of the editor's two menus, as a right click opens them
  // with `item` clicked first: caption (a paste named by what it pastes
  // counts as "Paste Style") -> enabled. `shot` names a screenshot of the
  // tree's menu.
  static std::map<std::string, bool> Commands(TFCssStyles& editor, const QString& item, const char* shot = nullptr) {
    std::map<std::string, bool> commands;
    auto* tree = editor.findChild<QTreeWidget*>("TVTagClassList");
    QTreeWidgetItem* node = testing::FindItem(*tree, item);
    if (node == nullptr) return commands;
    testing::ClickItem(*tree, node);
    auto read = [&](QMenu& menu) {
      for (QAction* a : menu.actions()) {
        std::string caption = a->text().toStdString();
        if (caption.rfind("Paste Style", 0) == 0) caption = "Paste Style";
        if (!a->isSeparator()) commands[caption] = a->isEnabled();
      }
      if (shot != nullptr) testing::Screenshot(menu, shot);
      menu.close();
    };
    const QPoint at = tree->visualItemRect(node).center();
    testing::WithPopup([&] { emit tree->customContextMenuRequested(at); }, read);
    shot = nullptr;
    auto* panel = editor.findChild<QLabel*>("CurrentUpper");
    testing::WithPopup([&] { emit panel->customContextMenuRequested(QPoint(2, 2)); }, read);
    return commands;
  }
  static constexpr const char* kEditing[] = {"Add/Delete Class", "Copy Current Style", "Paste Style",
                                             "Clear current Tag/Class"};

  // Whether a user can change what `w` shows: enabled, and a box not
  // read-only.
  static bool Typable(const QWidget& w) {
    if (!w.isEnabled()) return false;
    if (auto* line = qobject_cast<const QLineEdit*>(&w)) return !line->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(&w))
      return combo->lineEdit() == nullptr || !combo->lineEdit()->isReadOnly();
    return true;
  }
  // The controls of the nine declaration pages that a user could change.
  static std::vector<std::string> TypableOnPages(TFCssStyles& editor) {
    std::vector<std::string> found;
    auto* stack = editor.findChild<QStackedWidget*>();
    for (int page = 1; page < stack->count(); ++page) {
      for (QWidget* w : stack->widget(page)->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) != nullptr ||
                             qobject_cast<QComboBox*>(w) != nullptr ||
                             qobject_cast<QAbstractButton*>(w) != nullptr ||
                             qobject_cast<QListWidget*>(w) != nullptr;
        // A combo box's own line edit is judged with its box.
        if (control && qobject_cast<QComboBox*>(w->parentWidget()) == nullptr && Typable(*w))
          found.push_back(std::to_string(page) + ":" + w->objectName().toStdString());
      }
    }
    return found;
  }
  // The texts of the labels the window shows that speak of a failed read.
  static std::vector<std::string> ReadNotes(TFCssStyles& editor) {
    std::vector<std::string> notes;
    for (QLabel* label : editor.findChildren<QLabel*>()) {
      if (label->isVisibleTo(&editor) && label->text().contains("could not be read"))
        notes.push_back(label->text().toStdString());
    }
    return notes;
  }

  int plain_ = 0;
};

TEST_F(CssStylesReadFailureTest, AReadCutAtAnyStatementOfTheOpeningStoresNothing) {
  ASSERT_TRUE(WithChooser([&](TFCSSChoice& chooser) {
    ASSERT_TRUE(chooser.ButtonEdit()->isEnabled());
    int cuts = 0, refused = 0;
    for (int at = 1; at < 60; ++at) {
      SCOPED_TRACE("cut at statement " + std::to_string(at));
      const std::string dump = Dump();
      bool opened = false, refused_now = false, was_down = false;
      bool cut = RunCutAt(at, [&] {
        opened = WithEditor(chooser, [&](TFCssStyles& editor) {
          QPushButton* ok = editor.findChild<QPushButton*>("OK");
          ASSERT_NE(ok, nullptr);
          if (ok->isEnabled()) {
            // Opened whole before the cut: the set as stored.
            EXPECT_FALSE(SaidError()) << Said();
            EXPECT_EQ(editor.WorkingText(), kStored);
            return;
          }
          refused_now = true;
          EXPECT_TRUE(SaidError()) << "OK disabled without a message: " << Said();
          EXPECT_NE(Said().find("could not be read"), std::string::npos) << Said();
          EXPECT_NE(ok->toolTip().toStdString().find("not read"), std::string::npos) << ok->toolTip().toStdString();
          if (refused == 0) testing::Screenshot(editor, "css_styles_read_failed.png");
          // What is shown can not be typed into, and the window itself says
          // why for as long as it is open.
          EXPECT_FALSE(Typable(*editor.findChild<QLineEdit*>("Name")));
          EXPECT_EQ(TypableOnPages(editor), std::vector<std::string>{});
          EXPECT_EQ(ReadNotes(editor).size(), 1u) << Said();
          // Nothing shown can be changed: no command edits the open copy.
          const auto commands = Commands(editor, "h1", refused == 0 ? "css_styles_read_failed_menu.png" : nullptr);
          for (const char* command : kEditing) {
            ASSERT_EQ(commands.count(command), 1u) << command;
            EXPECT_FALSE(commands.at(command)) << command << " enabled on a set not read";
          }
          // The server back, an edit typed into what was shown and OK
          // forced past its button: refused, and the refusal said.
          was_down = proxy_.Down();
          proxy_.Up();
          boxes_.clear();
          testing::ClickItem(*editor.findChild<QTreeWidget*>("TVTagClassList"),
                             testing::FindItem(*editor.findChild<QTreeWidget*>("TVTagClassList"), "h2"));
          editor.LBCategoryClick(1);
          if (refused == 0) testing::Screenshot(editor, "css_styles_read_failed_page.png");
          auto* size = Shown(editor).findChild<QWidget*>("fontsize");
          ASSERT_NE(size, nullptr);
          testing::PutAsTyped(*size, "30");
          editor.LBCategoryClick(0);
          EXPECT_FALSE(editor.AOk());
          EXPECT_TRUE(editor.isVisible());
          EXPECT_TRUE(Said("Warning!")) << Said();
          EXPECT_FALSE(ok->isEnabled());
          EXPECT_EQ(ReadNotes(editor).size(), 1u);
        });
      });
      cut = cut || was_down;
      EXPECT_TRUE(opened);
      if (refused_now) ++refused;
      EXPECT_EQ(Dump(), dump) << "the opening changed the database";
      // The server back: the set opens whole, as stored.
      boxes_.clear();
      ASSERT_TRUE(WithEditor(chooser, [&](TFCssStyles& editor) {
        EXPECT_FALSE(SaidError()) << Said();
        EXPECT_TRUE(editor.findChild<QPushButton*>("OK")->isEnabled());
        EXPECT_EQ(editor.WorkingText(), kStored);
        EXPECT_EQ(H1Colour(editor).toStdString(), "#0000FF");
        EXPECT_TRUE(Typable(*editor.findChild<QLineEdit*>("Name")));
        EXPECT_NE(TypableOnPages(editor), std::vector<std::string>{});
        EXPECT_EQ(ReadNotes(editor), std::vector<std::string>{});
        // A set read whole is edited: every command but Paste (nothing
        // copied yet) is offered.
        const auto commands = Commands(editor, "h1");
        for (const char* command : kEditing) {
          ASSERT_EQ(commands.count(command), 1u) << command;
          EXPECT_EQ(commands.at(command), std::string(command) != "Paste Style") << command;
        }
      }));
      EXPECT_EQ(Dump(), dump);
      if (!cut) break;
      ++cuts;
    }
    // The opening reads the set: some cut must have reached that read.
    EXPECT_GT(cuts, 0);
    EXPECT_GT(refused, 0) << cuts << " cuts";
  }));
  EXPECT_EQ(d_.db.Scalar("SELECT GROUP_CONCAT(blb ORDER BY queue SEPARATOR '') FROM blb WHERE label='htmobjcss' AND "
                         "id_fk_rtree=" + std::to_string(plain_)),
            kStored);
}

}  // namespace
}  // namespace lumen
