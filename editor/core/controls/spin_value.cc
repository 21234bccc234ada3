/*
 * Converts between a spin edit's text and its number. Text is parsed with the locale's separator
 * and anything unreadable counts as 0, while CheckValue limits and rounds. Step chains the two,
 * parsing the present text and limiting the sum.
 */
#include "editor/core/controls/spin_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumen {

double TXnSpinValue::CheckValue(double v) const {
  // Equal bounds mean no limit at all, so 5000 passes when both are 0.
  const bool empty_range = std::fabs(MaxValue - MinValue) <= Eps;
  if (empty_range || (v >= MinValue - Eps && v <= MaxValue + Eps))
    return IntegerValue ? std::round(v) : v;
  return v < MinValue ? MinValue : MaxValue;
}

std::string TXnSpinValue::TextOf(double v) const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", CheckValue(v));
  std::string text = buf;
  for (char& c : text)
    if (c == '.') c = DecimalSeparator;
  return text;
}

double TXnSpinValue::ValueOf(std::string_view text) const {
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t start = s.find_first_not_of(' ');
  if (start == std::string::npos) return CheckValue(0);
  s = s.substr(start);
  // With a comma as separator, 1,5 reads as 1.5, while 1.5 stops strtod at the replaced point and
  // yields CheckValue(0).
  for (char& c : s) {
    if (c == DecimalSeparator) c = '.';
    else if (c == '.') c = '\x01';  // the C separator is not this locale's
  }
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return CheckValue(0);
  return v;
}

long long TXnSpinValue::AsInteger(std::string_view text) const {
  return std::llround(ValueOf(text));
}

bool TXnSpinValue::IsIndeterminate(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool TXnSpinValue::IsValidChar(char c) const {
  // Enter is left out here and matches no later test either.
  const bool control = static_cast<unsigned char>(c) < 32 && c != '\r';
  if (!EditorEnabled) return control && c != '\b';
  if (control) return true;
  if (c >= '0' && c <= '9') return true;
  if (c == '+' || c == '-') return true;
  return c == DecimalSeparator && !IntegerValue;
}

double TXnSpinValue::Step(std::string_view text, int increments) const {
  // With the default settings, 998 and ten increments make 1008, which becomes 1000.
  return CheckValue(ValueOf(text) + increments * Increment);
}

}  // namespace lumen
