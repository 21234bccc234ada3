#pragma once

#include <string_view>

#include "foundation/html_font_style.h"
#include "platform/canvas/canvas_types.h"
#include "richtext/model/field_style.h"

namespace lumen {

// Paragraph format of a selector, compared ignoring case: "body" none, "p",
// "h1".."h6", "pre"; any other selector none.
TXNParaFormat TagToParaFormat(std::string_view TagName);

// A CSS length in pixels. The size keywords ("medium" and its family) give
// fixed sizes whatever the measure; otherwise the value is read as a whole
// number (0 when it is not one, so "1.5" gives 0) and scaled by the measure,
// rounded half to even. `Size` is left unchanged for xnsmMULTIPLE and any
// measure outside the enumeration.
void ConvertSize(std::string_view Str, TXnSizeMeasure Measure, int& Size);

// True when a CSS font weight means bold: "bold", "bolder" (any case) or a
// whole number of 500 and more.
bool ConvertWeight(std::string_view Str);

}  // namespace lumen
