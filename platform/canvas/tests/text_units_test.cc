#include "platform/canvas/text_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lumen {
namespace {

TEST(RoundToPixelTest, RoundsAsTheLibraryDoes) {
  // Halves away from zero, and the doubles next to a half that a naive
  // floor(v + 0.5) gets wrong.
  const double cases[] = {0.0,   0.5,  1.5,   2.5,  -0.5, -1.5, -2.5,  0.49999999999999994,
                          -0.49999999999999994, 1.4999999999999998, 7.25, 7.75, -7.75,
                          123456.5, 2147483.5, 1e-300, -0.0};
  for (double v : cases) EXPECT_EQ(RoundToPixel(v), std::lround(v)) << v;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
  for (int i = 0; i < 20000; ++i) {
    const double v = spread(random);
    ASSERT_EQ(RoundToPixel(v), std::lround(v)) << v;
  }
}

}  // namespace
}  // namespace lumen
