#pragma once

#include <QApplication>

namespace lumen::testing {

// The one QApplication of a GUI test binary, on the offscreen platform so
// that no test needs a display. Created on first use, never destroyed.
inline QApplication& OffscreenApp() {
  static int argc = 1;
  static char name[] = "lumen_gui_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
  }
  return *qApp;
}

}  // namespace lumen::testing
