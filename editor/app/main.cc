// lumdesk: the desktop site editor.
#include <QApplication>

#include "editor/app/lumdesk_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Lumenforge");
  // Declared after app, so it is destroyed first, while the QApplication still exists.
  lumen::TLumdesk lumdesk;
  lumdesk.RunStart();
  return app.exec();
}
