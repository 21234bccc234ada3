#pragma once

#include <functional>
#include <span>
#include <utility>

namespace lumen {

// The pixel rows of a polygon filled even-odd: for each row y, every run of
// pixels [x0, x1) whose centres lie inside is handed to `span`. Shared by
// the fixed-metrics surface and the code-drawn pictures.
void FillPolygonSpans(std::span<const std::pair<double, double>> points,
                      const std::function<void(int y, int x0, int x1)>& span);

}  // namespace lumen
