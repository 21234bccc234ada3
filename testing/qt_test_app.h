#pragma once

#include <QGuiApplication>

namespace lumen {

// The application object Qt's fonts and painting need; made once per test
// process, offscreen unless the environment names a platform.
inline void EnsureGuiApp() {
  static int argc = 1;
  static char name[] = "lumen_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace lumen
