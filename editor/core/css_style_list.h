#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

class TXnTagUtils;

// Turns one CSS rule in tag form (the attribute groups fonts, decoration,
// background, block, box, border, list, positioning, ...) into its CSS
// declaration text, empty when the rule declares nothing. The rich-text
// style model's tag-form parser over a CSS declaration record provides it.
class TXnCssRuleConverter {
 public:
  virtual ~TXnCssRuleConverter() = default;
  virtual std::string DeclarationText(const std::string& tag_text) = 0;
};

// Turns a stored CSS style set (the data string of an "htmobjcss" object)
// into style-sheet lines for publishing. The links are not owned; without
// both of them GetStyleSheet does nothing.
class TXnCssStyleList {
 public:
  TXnCssRuleConverter* XnTagFontStyle = nullptr;
  TXnTagUtils* XnTagUtils = nullptr;

  // Clears StyleSheet and adds one line "[.]name[:pseudo] { declarations }"
  // per selector and pseudo-class that declares something, selectors in
  // stored order, each followed by its ":link", ":visited", ":hover",
  // ":active" and ":focus" rules. Nothing for a null StyleSheet or an empty
  // Stl. Throws std::invalid_argument when the stored count is not a number.
  void GetStyleSheet(std::string_view Stl, std::vector<std::string>* StyleSheet);
};

}  // namespace lumen
