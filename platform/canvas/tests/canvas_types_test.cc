/*
 * Checks the value types that the drawing surfaces share: colour resolution, rectangle arithmetic,
 * font shape comparison, copy-on-write images and rounded scaling. The cases use these types
 * directly, without a canvas, and build on one another only within a single test.
 */
#include "platform/canvas/canvas_types.h"

#include <climits>

#include <gtest/gtest.h>

namespace lumen {
namespace {

TEST(ColorTest, SystemColorsResolveToTheDesktopScheme) {
  struct Case {
    TColor color;
    TColor rgb;
  } cases[] = {
      {clWindowText, 0x000000}, {clWindow, 0xFFFFFF},     {clBtnFace, 0xF0F0F0},
      {clBtnShadow, 0xA0A0A0},  {clGrayText, 0x6D6D6D},   {clHighlight, 0xFF9933},
      {clRed, 0x0000FF},        {RgbColor(1, 2, 3), 0x030201},
      {SystemColor(200), clBlack},
  };
  // Red sits in the low byte, so RgbColor(1, 2, 3) is 0x030201. A system index without a colour of
  // its own, 200 here, is expected as black.
  for (const Case& c : cases) EXPECT_EQ(ColorToRgb(c.color), c.rgb) << std::hex << c.color;
  EXPECT_EQ(ColorToRgb(clNone), clNone);
  EXPECT_EQ(ColorRed(clRed), 255);
  EXPECT_EQ(ColorBlue(clBlue), 255);
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsSystemColor(clNone));
}

TEST(RectTest, RightAndBottomAreExclusive) {
  Rect r{0, 0, 2, 1};
  EXPECT_TRUE(r.Contains({1, 0}));
  EXPECT_FALSE(r.Contains({2, 0}));
  EXPECT_FALSE(r.Contains({0, 1}));
  EXPECT_EQ(r.Width(), 2);
  EXPECT_EQ(Rect::FromSize(3, 4, 5, 6), (Rect{3, 4, 8, 10}));
  EXPECT_EQ((Rect{0, 0, 10, 10}.Intersect({5, 5, 20, 20})), (Rect{5, 5, 10, 10}));
  // 10 is the exclusive right edge of the first rectangle, so neighbours that touch share no
  // pixel.
  EXPECT_TRUE((Rect{0, 0, 10, 10}.Intersect({10, 0, 20, 10})).IsEmpty());
}

TEST(FontDescTest, ColourDoesNotChangeTheShape) {
  FontDesc a;
  FontDesc b = a;
  b.color = clRed;
  EXPECT_TRUE(a.SameShape(b));
  EXPECT_EQ(FontShapeHash()(a), FontShapeHash()(b));
  b.bold = true;
  EXPECT_FALSE(a.SameShape(b));
}

TEST(CanvasImageTest, CopiesShareUntilWritten) {
  CanvasImage a(3, 2, clRed);
  EXPECT_EQ(a.Width(), 3);
  EXPECT_EQ(a.PixelColor(2, 1), clRed);
  CanvasImage b = a;
  EXPECT_TRUE(b.SharesPixelsWith(a));
  b.SetPixel(0, 0, clBlue);
  EXPECT_FALSE(b.SharesPixelsWith(a));
  EXPECT_EQ(a.PixelColor(0, 0), clRed);
  EXPECT_EQ(b.PixelColor(0, 0), clBlue);
  EXPECT_TRUE(CanvasImage().IsNull());
  EXPECT_EQ(CanvasImage(2, 2, clBtnFace).PixelColor(1, 1), 0xF0F0F0);
  // The size says 2 x 2 but the pixel buffer stays empty; the constructor must reject the
  // mismatch.
  RgbaImage bad;
  bad.width = 2;
  bad.height = 2;
  EXPECT_THROW(CanvasImage{bad}, std::invalid_argument);
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(5, 1, 4), 1);
  EXPECT_EQ(MulDiv(12, 96, 72), 16);
  EXPECT_EQ(MulDiv(3, -1, 2), -2);
  EXPECT_EQ(MulDiv(INT_MAX, 2, 2), INT_MAX) << "the product does not overflow";
  // A zero divisor gives -1 instead of a division fault.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
}  // namespace lumen
