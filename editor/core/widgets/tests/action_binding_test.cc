/*
 * Checks that the Qt actions a binding hands out mirror their commands: text, shortcut and enabled
 * state at first, then enabled and checked state as the commands change, with a trigger running
 * the command's handler and a handler's exception arriving at the error callback as text.
 */
#include "editor/core/widgets/action_binding.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>

#include "editor/core/command_set.h"

namespace lumen {
namespace {

void EnsureApp() {
  // QApplication keeps references to argc and argv, so both are static and outlive this call.
  static int argc = 1;
  static char name[] = "editor_core_widgets_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt allows one application object per process, so a later call reuses the first; the platform
  // variable must be set before it is made.
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

TEST(ActionBindingTest, QActionsFollowTheCommands) {
  EnsureApp();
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
  EXPECT_EQ(errors, std::vector<std::string>{"no browser"});
}

}  // namespace
}  // namespace lumen
