#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "editor/app/testing/screenshot.h"
#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_re_actions.h"
#include "testing/x_server.h"
#include "text_frame_fixture.h"

namespace lumen {
namespace {

// A text open in its frame, typed into and searched with the keyboard
// alone, as a user does on a desktop.
class TextFindKeysTest : public testing::TextFrameFixture {
 protected:
  // A click into the text, where the keyboard goes afterwards.
  void ClickIntoText() {
    ASSERT_TRUE(testing::TakeKeyboard(W()));
    QTest::mouseClick(Ed().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_EQ(QApplication::focusWidget(), &Ed());
  }
  // Waits until the editor command `name` is enabled: the program brings
  // the commands up to date between events (every 250 ms), so a user's key
  // right after the first letter of a text can come before it.
  void WaitEnabled(const char* name) {
    QAction* action = app_->EditorQActions().Action(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(QTest::qWaitFor([action] { return action->isEnabled(); }, 2000)) << name;
  }
  // The "Find what" field of a search dialog.
  static QLineEdit* FindField(QWidget& dialog) {
    QLineEdit* field = dialog.findChildren<QLineEdit*>().value(0);
    EXPECT_NE(field, nullptr);
    return field;
  }
};

// Ctrl+F opens Find with the keyboard in "Find what", Return finds, F3
// finds the next one from the text; Ctrl+F with Find already open brings
// the keyboard back to it (not into the text, where the search word would
// be typed); Ctrl+H opens Replace, typed into the same way.
TEST_F(TextFindKeysTest, FindAndReplaceAreReachedAndUsedWithTheKeyboard) {
  const int text = AddTextObject("Searched");
  Open(text);
  ClickIntoText();
  ASSERT_TRUE(testing::TypeText("Hello world"));
  ASSERT_TRUE(testing::PressKey(Qt::Key_Return));
  ASSERT_TRUE(testing::TypeText("Second world"));
  ASSERT_EQ(Data().GetItemText(1), "Second world");
  WaitEnabled("XnActionSelectAll1");
  ASSERT_TRUE(testing::PressKey(Qt::Key_A, Qt::ControlModifier));
  EXPECT_EQ(Ed().GetSelText(), "Hello world\r\nSecond world");
  ASSERT_TRUE(testing::PressKey(Qt::Key_Home, Qt::ControlModifier));

  WaitEnabled("XnActionFind1");
  ASSERT_TRUE(testing::PressKey(Qt::Key_F, Qt::ControlModifier));
  TXnaFindDialog* find = A().FindDialog();
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(testing::WaitForKeyboard(*find));
  EXPECT_EQ(QApplication::focusWidget(), FindField(*find));
  ASSERT_TRUE(testing::TypeText("world"));
  ASSERT_TRUE(testing::PressKey(Qt::Key_Return));
  EXPECT_EQ(Ed().GetSelText(), "world");
  EXPECT_EQ(Ed().GetCurItemNo(), 0);
  testing::Screenshot(*find, "x_text_find_dialog.png");

  // Back in the text, F3 finds the next one.
  ClickIntoText();
  ASSERT_TRUE(testing::PressKey(Qt::Key_Home, Qt::ControlModifier));
  ASSERT_TRUE(testing::PressKey(Qt::Key_F3));
  EXPECT_EQ(Ed().GetSelText(), "world");
  ASSERT_TRUE(testing::PressKey(Qt::Key_F3));
  EXPECT_EQ(Ed().GetSelText(), "world");
  EXPECT_EQ(Ed().GetCurItemNo(), 1);

  // Find is still open behind the frame: Ctrl+F gives it the keyboard, its
  // old text selected so that typing replaces it.
  WaitEnabled("XnActionFind1");
  ASSERT_TRUE(testing::PressKey(Qt::Key_F, Qt::ControlModifier));
  ASSERT_TRUE(testing::WaitForKeyboard(*find));
  ASSERT_TRUE(testing::TypeText("Second"));
  EXPECT_EQ(FindField(*find)->text(), "Second");
  EXPECT_EQ(Data().GetItemText(1), "Second world");
  ASSERT_TRUE(testing::PressKey(Qt::Key_Escape));
  EXPECT_FALSE(find->isVisible());

  ClickIntoText();
  WaitEnabled("XNActionReplace1");
  ASSERT_TRUE(testing::PressKey(Qt::Key_H, Qt::ControlModifier));
  TXNaReplaceDialog* replace = A().ReplaceDialog();
  ASSERT_NE(replace, nullptr);
  ASSERT_TRUE(testing::WaitForKeyboard(*replace));
  ASSERT_TRUE(testing::TypeText("world"));
  ASSERT_TRUE(testing::PressKey(Qt::Key_Tab));
  ASSERT_TRUE(testing::TypeText("there"));
  EXPECT_EQ(replace->ReplaceText(), "there");
  // Alt+A presses Replace All. The key reaches the dialog through the
  // window system, so its answer is waited for, not taken at once.
  ASSERT_TRUE(testing::PressKey(Qt::Key_A, Qt::AltModifier));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.empty(); }, 5000)) << "Alt+A replaced nothing";
  EXPECT_EQ(Data().GetItemText(0), "Hello there");
  EXPECT_EQ(Data().GetItemText(1), "Second there");
  testing::Screenshot(*replace, "x_text_replace_dialog.png");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Search complete: 2 strings replaced."}));
}

}  // namespace
}  // namespace lumen
