#pragma once

#include <span>
#include <string>
#include <vector>

namespace lumen {

// Font charset codes of the design's platform.
enum TXnFontCharset : int {
  xnfcAnsi = 0,
  xnfcDefault = 1,
  xnfcSymbol = 2,
  xnfcMac = 77,
  xnfcShiftJis = 128,
  xnfcHangeul = 129,
  xnfcGb2312 = 134,
  xnfcChineseBig5 = 136,
  xnfcGreek = 161,
  xnfcTurkish = 162,
  xnfcVietnamese = 163,
  xnfcHebrew = 177,
  xnfcArabic = 178,
  xnfcBaltic = 186,
  xnfcRussian = 204,
  xnfcThai = 222,
  xnfcEastEurope = 238,
};

struct TXnCharsetEntry {
  std::string Name;  // script name as the list shows it
  int Charset = 0;
};

// The entries of the charset box for the charsets a font offers (in any
// order, duplicates allowed): names in case-insensitive order, each charset
// once, the Macintosh charset left out; with `add_default` the entry
// `default_caption` with the default charset (1) at the end.
std::vector<TXnCharsetEntry> XnBuildCharsetList(std::span<const TXnCharsetEntry> offered,
                                                bool add_default,
                                                const std::string& default_caption);

// The item to select after a rebuild: the one with `remembered`, else 0
// (-1 for an empty list).
int XnCharsetSelection(std::span<const TXnCharsetEntry> list, int remembered);

}  // namespace lumen
