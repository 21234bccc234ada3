/*
 * Checks how a background is painted and when scrolling forces a full redraw. Each case draws into
 * a fresh recording canvas, and the recorded calls are compared as text. Pictures are expected
 * relative to the corner of the rectangle being painted, after a colour fill that covers it.
 */
#include <gtest/gtest.h>

#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/layout/background.h"

namespace lumen {
namespace {

// Positions of the pictures drawn, "x,y" each, and stretched rectangles.
std::string Placed(const FixedMetricsCanvas& c) {
  // Other operations are skipped, so the colour fill never shows up here. Drawing order is kept
  // and each entry ends in a space, which the expected strings must repeat.
  std::string out;
  for (const CanvasCall& call : c.Calls()) {
    if (call.op == "DrawImage") out += std::to_string(call.at.x) + "," + std::to_string(call.at.y) + " ";
    if (call.op == "StretchDraw")
      out += "S" + std::to_string(call.rect.left) + "," + std::to_string(call.rect.top) + "," +
             std::to_string(call.rect.Width()) + "x" + std::to_string(call.rect.Height()) + " ";
  }
  return out;
}

TEST(Background, PlacesThePictureByStyle) {
  // For tiled and scrolled, offset 15 with 10-pixel tiles starts at row 1: 10 - 15 = -5. Centring
  // gives (100 - 105) / 2 = -2 across and (100 - 20) / 2 = 40 down.
  struct Case {
    const char* name;
    TBackgroundStyle style;
    int pw, ph;
    Rect r;
    int hoffs, voffs, width, height;
    const char* placed;
  } cases[] = {
      {"no picture style", bsNoBitmap, 10, 10, {0, 0, 20, 20}, 0, 0, 100, 100, ""},
      {"tiled, rows and columns 2..4 from -5", bsTiled, 10, 10, {25, 25, 45, 45}, 0, 0, 100, 100,
       "-5,-5 5,-5 15,-5 -5,5 5,5 15,5 -5,15 5,15 15,15 "},
      {"tiled and scrolled starts at row 1, y -5", bsTiledAndScrolled, 10, 10, {0, 0, 20, 10}, 0, 15,
       100, 100, "0,-5 10,-5 20,-5 0,5 10,5 20,5 "},
      {"centred, rounded toward zero", bsCentered, 105, 20, {0, 0, 100, 100}, 0, 0, 100, 100,
       "-2,40 "},
      {"repeat along the top, lower part only", bsRepeatX, 40, 10, {0, 50, 100, 100}, 0, 0, 100, 100,
       "0,-50 40,-50 80,-50 "},
      {"repeat down the left", bsRepeatY, 10, 40, {5, 0, 30, 50}, 0, 0, 100, 100, "-5,0 -5,40 "},
      {"no repeat at the corner", bsNoRepeat, 10, 10, {3, 4, 30, 30}, 0, 0, 100, 100, "-3,-4 "},
      {"stretched over the visible area", bsStretched, 10, 10, {10, 20, 50, 50}, 7, 7, 100, 80,
       "S-10,-20,100x80 "},
  };
  for (const Case& c : cases) {
    TXNBackground b;
    b.SetStyle(c.style);
    b.Bitmap = CanvasImage(c.pw, c.ph);
    FixedMetricsCanvas target;
    b.Draw(target, c.r, c.hoffs, c.voffs, c.width, c.height, 0x00FF00);
    EXPECT_EQ(Placed(target), c.placed) << c.name;
    // Stops the test before the first call is indexed in an empty list.
    ASSERT_FALSE(target.Calls().empty());
    EXPECT_EQ(target.Calls()[0].op, "FillRect") << c.name;
    EXPECT_EQ(target.Calls()[0].rect, (Rect{0, 0, c.r.Width(), c.r.Height()})) << c.name;
  }
}

TEST(Background, EmptyPictureDrawsOnlyTheColourAndNeedsNoFullRedraw) {
  TXNBackground b;
  b.SetStyle(bsTiled);
  FixedMetricsCanvas target;
  b.Draw(target, Rect{0, 0, 50, 50}, 0, 0, 50, 50, 0x123456);
  ASSERT_EQ(target.Calls().size(), 1u);
  EXPECT_EQ(target.Calls()[0].brush.color, static_cast<TColor>(0x123456));
  EXPECT_FALSE(b.ScrollRequiresFullRedraw());
  b.Bitmap = CanvasImage(4, 4);
  // The style is still tiled, so adding the picture alone changes the answer.
  EXPECT_TRUE(b.ScrollRequiresFullRedraw());
  b.SetStyle(bsTiledAndScrolled);
  EXPECT_FALSE(b.ScrollRequiresFullRedraw());
}

}  // namespace
}  // namespace lumen
