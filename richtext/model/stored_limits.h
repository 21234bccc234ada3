#pragma once

// Bounds on the numbers a stored document gives. Stored text comes from
// the database, the clipboard and other programs, so any 32-bit number can
// stand where a size is expected. Each number is brought into what its item
// can show before it is used: lengths into what a view lays out, so that
// sums of a few of them never overflow, and the sizes of drawn pictures into
// what a picture can hold, so that a few bytes of text never ask for a
// gigabyte. The stored values themselves stay as the author wrote them
// where they only pass through (HTML attributes).

#include <algorithm>

namespace lumen {

// The longest length in pixels the engine lays out: margins, text widths,
// item sizes and spacing.
inline constexpr int kXnMaxLength = 32767;
// The longest side in pixels of a placeholder picture drawn for a form
// control (a wider control is drawn cut at this size).
inline constexpr int kXnMaxPictureSide = 2048;
// The largest list number a marker shows (the largest roman numeral).
inline constexpr int kXnMaxListNumber = 3999;

// A length that may be negative (offsets, unset values as -1).
inline int XnClampLength(int Value) { return std::clamp(Value, -kXnMaxLength, kXnMaxLength); }
// A length that cannot be negative.
inline int XnClampSize(int Value) { return std::clamp(Value, 0, kXnMaxLength); }
// A list number, negative ones included.
inline int XnClampListNumber(int Value) { return std::clamp(Value, -kXnMaxListNumber, kXnMaxListNumber); }
// The number of units of `Step` pixels (plus `Extra`) that fit a picture
// side: the most columns, rows or characters a placeholder picture shows.
inline int XnPictureUnits(int Value, int Step, int Extra) {
  return std::clamp(Value, 0, (kXnMaxPictureSide - Extra) / Step);
}

}  // namespace lumen
