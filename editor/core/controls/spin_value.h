#pragma once

#include <string>
#include <string_view>

namespace lumen {

// The value rules of the numeric spin edit, apart from the widget: range,
// rounding, text and the characters it accepts. Texts use `DecimalSeparator`
// (the locale's) for the fraction.
class TXnSpinValue {
 public:
  static constexpr double Eps = 1e-20;

  double MinValue = 0;
  double MaxValue = 1000;
  double Increment = 1;
  bool IntegerValue = true;
  bool EditorEnabled = true;
  char DecimalSeparator = '.';

  // In range (or an empty range): v, rounded when IntegerValue; below the
  // range MinValue, above it MaxValue.
  double CheckValue(double v) const;
  // The text of CheckValue(v) written as a float.
  std::string TextOf(double v) const;
  // The text read as a float; CheckValue(0) when it is empty or not a number.
  // A number outside the range comes back unclamped.
  double ValueOf(std::string_view text) const;
  // ValueOf rounded to the nearest integer.
  long long AsInteger(std::string_view text) const;
  // True when the trimmed text is empty.
  static bool IsIndeterminate(std::string_view text);
  // Whether a typed character is taken. Control characters are below 32;
  // Enter (13) is never taken, Backspace (8) not with the editor disabled.
  bool IsValidChar(char c) const;
  // The value after a key step: +1/-1 for the arrows and the wheel, +10/-10
  // for PageUp/PageDown; clamped by CheckValue.
  double Step(std::string_view text, int increments) const;
};

}  // namespace lumen
