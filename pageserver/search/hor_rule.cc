/*
 * Turns the settings that differ from their defaults into attribute strings, in a fixed order, and
 * has the tag writer build one hr element from them.
 */
#include "pageserver/search/hor_rule.h"

#include <vector>

#include "foundation/tag_utils.h"

namespace lumen {

void TXnHorRule::GetHtml(std::string& Result) const {
  std::vector<std::string> attrs;
  switch (RuleAlign) {
    case TXnHorRuleAlign::xnhraLeft: attrs.push_back("align=left"); break;
    case TXnHorRuleAlign::xnhraCenter: attrs.push_back("align=center"); break;
    case TXnHorRuleAlign::xnhraRight: attrs.push_back("align=right"); break;
    case TXnHorRuleAlign::xnhraDefault: break;
  }
  if (NoShade) attrs.push_back("noshade");
  // A RuleWidth of 50 gives width=50, or width=50% with WidthInPercent; zero and negative sizes
  // add no attribute.
  if (RuleWidth > 0) attrs.push_back("width=" + std::to_string(RuleWidth) + (WidthInPercent ? "%" : ""));
  if (RuleHeight > 0) attrs.push_back("height=" + std::to_string(RuleHeight));
  if (!WebColor.empty()) attrs.push_back("style=color :" + WebColor);
  TXnTagUtils writer;
  Result = writer.SetTagData("hr", "", false, &attrs);
}

}  // namespace lumen
