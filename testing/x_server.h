#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Tests that type into windows as a user does, on the X server that the
// test command starts (testing/xvfb.sh). Their focus and activation are the
// X server's: a window has the keyboard only once the server has given it
// the input focus, as on a user's desktop, and keys go to the window that
// has it, through Qt's shortcut, focus and default-button handling.
namespace lumen::testing {

// The one QApplication of such a test program, on the xcb platform, on the
// server named by LUMEN_TEST_DISPLAY and LUMEN_TEST_XAUTHORITY. Created on
// the first call, never destroyed. Fails, never skips, where no such server
// was started: a key test that quietly ran nowhere would pass on the code
// it was written to catch. Start each test with
// `ASSERT_TRUE(testing::XServerApp());`.
inline ::testing::AssertionResult XServerApp() {
  static int argc = 1;
  static char name[] = "lumen_x_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() != nullptr) {
    if (QApplication::platformName() == "xcb") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the program's QApplication runs on \"" << QApplication::platformName().toStdString()
           << "\", not on xcb";
  }
  const QByteArray display = qgetenv("LUMEN_TEST_DISPLAY");
  if (display.isEmpty()) {
    return ::testing::AssertionFailure() << "LUMEN_TEST_DISPLAY is not set: these tests run on the "
                                            "X server that ./dev test starts "
                                            "(testing/xvfb.sh); run them through ./dev test";
  }
  qputenv("DISPLAY", display);
  qputenv("XAUTHORITY", qgetenv("LUMEN_TEST_XAUTHORITY"));
  qputenv("QT_QPA_PLATFORM", "xcb");
  new QApplication(argc, argv);
  return ::testing::AssertionSuccess();
}

// Waits until the window of `widget` has the keyboard: the X server has
// given it the input focus and Qt has made it the active window. A dialog
// that the program opens is given the focus by the program itself; wait
// for it before typing. (QTest::qWaitForWindowActive is not enough: it
// counts a dialog active as soon as the window it belongs to is.)
inline ::testing::AssertionResult WaitForKeyboard(QWidget& widget, int timeout_ms = 5000) {
  QWidget* window = widget.window();
  const bool got = QTest::qWaitFor(
      [window] {
        return window->windowHandle() != nullptr &&
               QGuiApplication::focusWindow() == window->windowHandle() &&
               QApplication::activeWindow() == window;
      },
      timeout_ms);
  if (got) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the window \"" << window->windowTitle().toStdString()
         << "\" did not get the keyboard within " << timeout_ms << " ms";
}

// Shows the window of `widget` if hidden and asks for the keyboard for it,
// as a user's click on its title does; waits until it has it.
inline ::testing::AssertionResult TakeKeyboard(QWidget& widget, int timeout_ms = 5000) {
  QWidget* window = widget.window();
  if (!window->isVisible()) window->show();
  window->raise();
  window->activateWindow();
  return WaitForKeyboard(*window, timeout_ms);
}

// Presses and releases `key` with `modifiers` held, into the window that
// has the keyboard, as the window system hands on a key of the user's
// keyboard. Returns once Qt has handled both (a key that opens a modal
// window returns when that window has closed).
inline ::testing::AssertionResult PressKey(Qt::Key key,
                                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* focused = QGuiApplication::focusWindow();
  if (focused == nullptr) return ::testing::AssertionFailure() << "no window has the keyboard";
  QTest::keyClick(focused, key, modifiers);
  return ::testing::AssertionSuccess();
}

// Types `text` one character at a time into the window that has the
// keyboard, as PressKey does; each character is a key with that text (the
// key code of a letter is its capital, as Qt gives it).
inline ::testing::AssertionResult TypeText(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    QPointer<QWindow> focused = QGuiApplication::focusWindow();
    if (focused == nullptr) return ::testing::AssertionFailure() << "no window has the keyboard";
    const QString one = QString::fromUcs4(&c, 1);
    const auto code = static_cast<Qt::Key>(one.size() == 1 ? one.toUpper().at(0).unicode() : 0);
    QTest::sendKeyEvent(QTest::Click, focused.data(), code, one, Qt::NoModifier);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace lumen::testing
