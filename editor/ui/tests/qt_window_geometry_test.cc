#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "editor/ui/qt_window_geometry.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// A dialog closed and opened again, its place kept in between as the
// settings store keeps it, comes back where it was: the position read and
// the position restored are both the client area's, so the window frame
// cannot make it creep.
TEST(QtWindowGeometryTest, AReopenedDialogComesBackWhereItWas) {
  testing::OffscreenApp();
  int left = 120, top = 90, width = 300, height = 200;
  for (int round = 0; round < 3; ++round) {
    QDialog dialog;
    TXnWidgetGeometry geometry(dialog);
    geometry.SetWidth(width);
    geometry.SetHeight(height);
    geometry.SetLeft(left);
    geometry.SetTop(top);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.geometry(), QRect(120, 90, 300, 200)) << "round " << round;
    left = geometry.Left();
    top = geometry.Top();
    width = geometry.Width();
    height = geometry.Height();
    dialog.close();
  }
  EXPECT_EQ(left, 120);
  EXPECT_EQ(top, 90);
}

}  // namespace
}  // namespace lumen
