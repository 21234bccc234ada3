/*
 * Checks that the QActions of a binding mirror their commands and that menu bars built from tables
 * hold the expected entries in order. State is set on the command and read from the QAction, while
 * a trigger travels the other way, from the QAction to the command's handler. Each test sets up
 * the offscreen application before it makes Qt objects.
 */
#include "editor/ui/action_binding.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

#include "editor/core/commands/command_set.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

TEST(ActionBindingTest, QActionsFollowTheCommands) {
  testing::OffscreenApp();
  TXnActionList am(XnDmCommandSet());
  QObject owner;
  std::vector<std::string> errors;
  TXnQActionBinding binding(am, &owner, [&](const std::string& e) { errors.push_back(e); });
  QAction* cut = binding.Action("EditCut1");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->text(), "Cu&t");
  EXPECT_EQ(cut->shortcut(), QKeySequence("Ctrl+X"));
  EXPECT_EQ(binding.Action("EditDelete1")->shortcut(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(binding.Action("AClearMain")->text(), "AClearMain");
  EXPECT_FALSE(binding.Action("XnActionUndo1")->isEnabled());

  int runs = 0;
  // The handler is set after the binding was made and must still run, so the binding can not rely
  // on the handlers present when it was built.
  am.SetHandler("AMUsers", [&] { ++runs; });
  binding.Action("AMUsers")->trigger();
  EXPECT_EQ(runs, 1);
  am.Get("AMUsers").SetEnabled(false);
  EXPECT_FALSE(binding.Action("AMUsers")->isEnabled());
  binding.Action("AMUsers")->trigger();  // a disabled QAction does not fire
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(am.Execute("AMUsers"));  // nor does the command itself
  EXPECT_EQ(runs, 1);

  am.Get("AToggleMeta").SetChecked(true);
  EXPECT_TRUE(binding.Action("AToggleMeta")->isChecked());

  am.SetHandler("AHelp", [] { throw std::runtime_error("no browser"); });
  binding.Action("AHelp")->trigger();
  // An exception must not escape through Qt's signal delivery, so it has to arrive as an error
  // text. The one-entry list also shows that the disabled command above reported nothing.
  EXPECT_EQ(errors, std::vector<std::string>{"no browser"});
}

// Flattens one menu level for comparison: "-" for a separator, the title and " >" for a submenu,
// and the object name for a plain action, so that captions play no part there.
std::vector<std::string> Entries(QMenu* menu) {
  std::vector<std::string> out;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out.push_back("-");
    } else if (a->menu() != nullptr) {
      out.push_back(a->text().toStdString() + " >");
    } else {
      out.push_back(a->objectName().toStdString());
    }
  }
  return out;
}

TEST(ActionBindingTest, MainMenusFromTheirTables) {
  testing::OffscreenApp();
  TXnActionList am(XnDmCommandSet());
  QObject owner;
  TXnQActionBinding binding(am, &owner);
  QMenuBar bar;
  BuildMenuBar(bar, XnDmMainMenu(), binding);
  std::vector<std::string> titles;
  for (QAction* a : bar.actions()) titles.push_back(a->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Tools", "Admin", "Help"}));
  QMenu* file = bar.actions()[0]->menu();
  EXPECT_EQ(Entries(file), (std::vector<std::string>{"Database >", "ADataLanguage", "-", "AQuit"}));
  EXPECT_EQ(Entries(file->actions()[0]->menu()), (std::vector<std::string>{"AAuthorization", "AConnections"}));
  // Index 3 is Admin in the titles checked above.
  EXPECT_EQ(Entries(bar.actions()[3]->menu()),
            (std::vector<std::string>{"ACurrentUserPass", "AMUsers", "-", "ASiteRegisteredUsers",
                                      "ASiteRegisteredUserGroups", "-", "AContextsList"}));

  // The second bar is built from the same binding as the first.
  QMenuBar text_bar;
  BuildMenuBar(text_bar, XnDmMainMenuText(), binding);
  EXPECT_EQ(Entries(text_bar.actions()[1]->menu()),
            (std::vector<std::string>{"XnActionUndo1", "XnActionRedo1", "-", "XnActionCut1", "XnActionCopy1",
                                      "XnActionPaste1", "-", "XnActionSelectAll1", "-", "XnActionFind1",
                                      "XNActionFindNext1", "XNActionReplace1", "-", "AMPref"}));

  // The bar is never shown, so it is given a size to be drawn at. The result of save is not
  // checked: the picture does not decide the test.
  bar.resize(400, 30);
  QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
  bar.grab().save(QString(LUMEN_TEST_OUTPUT_DIR) + "/editor_main_menu.png");
}

}  // namespace
}  // namespace lumen
