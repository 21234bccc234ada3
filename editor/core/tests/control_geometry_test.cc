/*
 * Checks two calculations on plain boxes, with no window involved: how a panel shrinks around its
 * children, and where a pop-up opened at the mouse is placed. Boxes are given as left, top, width,
 * height, and the expected numbers are exact pixels.
 */
#include "editor/core/controls/control_geometry.h"

#include <gtest/gtest.h>

namespace lumen {
namespace {

TEST(ControlGeometryTest, BoundChildShrinksAroundTheChildren) {
  // Two children spanning left 10..90 and top 20..70.
  const std::vector<TXnBox> children = {{10, 20, 30, 20}, {40, 50, 50, 20}};
  // The children span 80 by 50. A free panel with border 2 becomes 80 + 2 * 2 = 84 wide, and
  // moving the children by 2 - 10 = -8 puts them at the border. In the aligned cases -1 stands for
  // the dimension that the alignment governs.
  struct Case {
    const char* name;
    TXnPanelAlign align;
    int border;
    int allowance;
    bool top;
    TXnBoundChild want;
  } cases[] = {
      {"free, centred caption", TXnPanelAlign::kNone, 2, 0, false, {true, 84, 56, -8, -16}},
      {"free, top caption", TXnPanelAlign::kNone, 2, 17, true, {true, 84, 73, -8, 1}},
      {"free, bottom caption", TXnPanelAlign::kNone, 2, 17, false, {true, 84, 73, -8, -16}},
      {"top-aligned", TXnPanelAlign::kTop, 2, 17, true, {true, -1, 71, 0, 3}},
      {"bottom-aligned", TXnPanelAlign::kBottom, 1, 0, false, {true, -1, 52, 0, -17}},
      {"left-aligned", TXnPanelAlign::kLeft, 3, 17, true, {true, 86, -1, -7, 0}},
      {"filling its parent", TXnPanelAlign::kClient, 2, 0, false, {false, -1, -1, 0, 0}},
  };
  for (const Case& c : cases) {
    const TXnBoundChild got = XnBoundChild(children, c.align, c.border, c.allowance, c.top);
    EXPECT_EQ(got.Applies, c.want.Applies) << c.name;
    EXPECT_EQ(got.Width, c.want.Width) << c.name;
    EXPECT_EQ(got.Height, c.want.Height) << c.name;
    EXPECT_EQ(got.MoveX, c.want.MoveX) << c.name;
    EXPECT_EQ(got.MoveY, c.want.MoveY) << c.name;
  }
  // Without children there is no span to shrink to.
  EXPECT_FALSE(XnBoundChild({}, TXnPanelAlign::kNone, 2, 0, false).Applies);
}

TEST(ControlGeometryTest, APopupAtTheMouseStaysOnTheScreen) {
  const TXnBox screen{0, 0, 800, 600};
  struct Case {
    const char* name;
    int x, y;
    TXnBox want;
  } cases[] = {
      {"room enough", 100, 100, {100, 100, 156, 190}},
      {"past the right edge", 750, 100, {644, 100, 156, 190}},
      {"past the bottom", 100, 500, {100, 410, 156, 190}},
      {"past both", 790, 590, {644, 410, 156, 190}},
  };
  // The axes are corrected separately: 750 + 156 passes 800, so left becomes 800 - 156 = 644,
  // while top stays 100.
  for (const Case& c : cases) EXPECT_EQ(XnPopupAtMouse(c.x, c.y, 156, 190, screen), c.want) << c.name;
  // A screen that does not start at 0 and a pop-up larger than it: never
  // past the left or top edge.
  EXPECT_EQ(XnPopupAtMouse(900, 10, 400, 300, {800, 0, 300, 200}), (TXnBox{800, 0, 400, 300}));
}

}  // namespace
}  // namespace lumen
