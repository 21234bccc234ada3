#pragma once

#include <string>

namespace lumen {

enum class TXnHorRuleAlign { xnhraDefault, xnhraLeft, xnhraCenter, xnhraRight };

// Writes an HTML horizontal rule from its settings (the site search's
// separator between results).
class TXnHorRule {
 public:
  TXnHorRuleAlign RuleAlign = TXnHorRuleAlign::xnhraDefault;
  int RuleWidth = 0;
  int RuleHeight = 0;
  bool WidthInPercent = false;
  std::string WebColor;
  bool NoShade = false;

  // `Result` := the empty element "hr" with, in this order: align (unless
  // default), noshade, width (when above 0, "%" with WidthInPercent),
  // height (when above 0) and style "color :" + WebColor (when set);
  // "<hr />" with all defaults.
  void GetHtml(std::string& Result) const;
};

}  // namespace lumen
