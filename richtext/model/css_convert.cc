#include "richtext/model/css_convert.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "foundation/text_helpers.h"

namespace lumen {

TXNParaFormat TagToParaFormat(std::string_view TagName) {
  static constexpr struct {
    const char* tag;
    TXNParaFormat format;
  } kFormats[] = {{"body", xnprfNone}, {"p", xnprfP},   {"h1", xnprfH1}, {"h2", xnprfH2},
                  {"h3", xnprfH3},     {"h4", xnprfH4}, {"h5", xnprfH5}, {"h6", xnprfH6},
                  {"pre", xnprfPre}};
  for (const auto& f : kFormats) {
    if (EqualsIgnoreCase(TagName, f.tag)) return f.format;
  }
  return xnprfNone;
}

namespace {

// value / 100 rounded half to even, exactly (the factors are given in
// hundredths so that 50 exs, 363.5 pixels, becomes 364 as written).
int64_t HundredthsHalfEven(int64_t value) {
  int64_t q = value / 100;
  int64_t r = value % 100;
  if (r < 0) {
    r += 100;
    --q;
  }
  if (r > 50 || (r == 50 && (q % 2 != 0))) ++q;
  return q;
}

int ClampToInt(int64_t v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace

void ConvertSize(std::string_view Str, TXnSizeMeasure Measure, int& Size) {
  static constexpr struct {
    const char* word;
    int size;
  } kKeywords[] = {{"xx-small", 10}, {"x-small", 12}, {"small", 13},   {"medium", 15},
                   {"large", 19},    {"x-large", 25}, {"xx-large", 38}, {"smaller", 12},
                   {"larger", 15}};
  for (const auto& k : kKeywords) {
    if (EqualsIgnoreCase(Str, k.word)) {
      Size = k.size;
      return;
    }
  }
  // A value that is not a whole number counts as 0 for every measure, the
  // percent included: deriving a style must never stop half-way.
  const int64_t n = StringToInt(Str);
  int64_t hundredths;  // pixels per unit, times 100
  switch (Measure) {
    case xnsmDefault:
    case xnsmPIXELS: Size = static_cast<int>(n); return;
    case xnsmPOINT: hundredths = 120; break;
    case xnsmIN: hundredths = 7160; break;
    case xnsmCM: hundredths = 2820; break;
    case xnsmMM: hundredths = 293; break;
    case xnsmPICAS:
    case xnsmEMS: hundredths = 1193; break;
    case xnsmEXS: hundredths = 727; break;
    case xnsmPERCENT: hundredths = 12; break;
    default: return;
  }
  Size = ClampToInt(HundredthsHalfEven(n * hundredths));
}

bool ConvertWeight(std::string_view Str) {
  const std::string w = LowerAscii(Str);
  if (w.empty() || w == "normal" || w == "lighter") return false;
  if (w == "bold" || w == "bolder") return true;
  return StringToInteger(w, 0) > 499;
}

}  // namespace lumen
