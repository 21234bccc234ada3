#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas/canvas_types.h"

namespace lumen {

// The installed family that stands in for a face the documents name: the
// metric-compatible Liberation faces for the common sans, serif and mono
// faces; the symbol faces keep their name (their bytes are mapped instead,
// see DecodeFontText) and draw with the sans family. Unknown faces map to the
// sans family. Comparison ignores case.
std::string SubstituteFace(std::string_view face);

// The Unicode form of a byte text in `font`: a symbol face ("Symbol",
// "Wingdings") maps its bullet bytes to the matching Unicode glyphs and
// other bytes to U+00xx; any other face decodes through the code page of
// its charset (CharsetToCodePage, the editor's page for 0).
std::u16string DecodeFontText(const FontDesc& font, std::string_view bytes);
// The same into `out` (replaced, its capacity kept).
void DecodeFontText(const FontDesc& font, std::string_view bytes, std::u16string& out);

// The bullet glyph that a symbol face shows for `byte`, or 0 when the byte is
// not one of its bullets. `face` is compared without case.
char16_t SymbolBullet(std::string_view face, uint8_t byte);

}  // namespace lumen
