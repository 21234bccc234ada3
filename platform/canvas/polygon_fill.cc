/*
 * Fills a polygon row by row: outline crossings at the height of the pixel centres are sorted,
 * paired even-odd and handed on as spans.
 */
#include "platform/canvas/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumen {

void FillPolygonSpans(std::span<const std::pair<double, double>> points,
                      const std::function<void(int y, int x0, int x1)>& span) {
  if (points.size() < 3) return;
  double top = points[0].second, bottom = points[0].second;
  for (const auto& p : points) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  std::vector<double> xs;
  for (int y = static_cast<int>(std::floor(top)); y <= bottom; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      auto [x0, y0] = points[i];
      auto [x1, y1] = points[(i + 1) % points.size()];
      // Half-open in y: a vertex the outline passes through counts once, keeping crossings paired,
      // and a horizontal edge never reaches the division.
      if ((y0 <= yc && y1 > yc) || (y1 <= yc && y0 > yc)) {
        xs.push_back(x0 + (yc - y0) * (x1 - x0) / (y1 - y0));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Crossings at 1.2 and 3.7 give 1 and 4: pixels 1 to 3.
      int from = static_cast<int>(std::ceil(xs[i] - 0.5));
      int to = static_cast<int>(std::floor(xs[i + 1] - 0.5)) + 1;
      if (to > from) span(y, from, to);
    }
  }
}

}  // namespace lumen
