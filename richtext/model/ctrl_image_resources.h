#pragma once

#include <string_view>
#include <vector>

#include "platform/canvas/canvas_types.h"

namespace lumen {

// The program's own bitmaps that the placeholder pictures are built from
// (the IMG_ slices and icons) and the invalid picture XN_BAD_PICTURE. Each
// is drawn by code on first use and kept, unchanged, for the process; the
// pictures share their pixels with every copy handed out.
//
// Throws std::invalid_argument for a name that is not one of them.
const CanvasImage& CtrlImageResource(std::string_view name);

// Every resource name, for tests and previews.
std::vector<std::string_view> CtrlImageResourceNames();

// The magenta that the icons' stored pixels use as their background.
inline constexpr TColor kIconBackground = RgbColor(255, 0, 255);

}  // namespace lumen
