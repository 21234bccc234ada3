#pragma once

#include <string>

namespace lumen {

// What every style of the sheet carries: its base style, its name and
// whether it is one of the standard styles.
class TCustomXNInfo {
 public:
  virtual ~TCustomXNInfo() = default;

  // Copies the three fields.
  void AssignBase(const TCustomXNInfo& Source) {
    BaseStyleNo = Source.BaseStyleNo;
    StyleName = Source.StyleName;
    Standard = Source.Standard;
  }

  int BaseStyleNo = -1;
  std::string StyleName;
  bool Standard = true;
};

// Text direction of a text or paragraph style.
enum TXNBiDiMode : uint8_t { xnbdUnspecified = 0, xnbdLeftToRight = 1, xnbdRightToLeft = 2 };

}  // namespace lumen
