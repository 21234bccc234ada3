/*
 * Checks the HTML a rule writes by running a table of cases: each sets the public fields of a
 * fresh TXnHorRule, calls GetHtml and compares the whole string, so the order and spacing of the
 * attributes count as much as their values.
 */
#include "pageserver/search/hor_rule.h"

#include <gtest/gtest.h>

namespace lumen {
namespace {

TEST(HorRule, WritesItsAttributesInOrder) {
  struct Case {
    const char* name;
    TXnHorRuleAlign align;
    int width, height;
    bool percent, noshade;
    std::string color;
    std::string want;
  } cases[] = {
      {"defaults", TXnHorRuleAlign::xnhraDefault, 0, 0, false, false, "", "<hr />"},
      {"all set", TXnHorRuleAlign::xnhraCenter, 80, 2, true, true, "",
       "<hr align=\"center\" noshade width=\"80%\" height=\"2\" />"},
      {"left in pixels", TXnHorRuleAlign::xnhraLeft, 300, 0, false, false, "",
       "<hr align=\"left\" width=\"300\" />"},
      {"right with colour", TXnHorRuleAlign::xnhraRight, 0, 1, false, false, "#FF0000",
       "<hr align=\"right\" height=\"1\" style=\"color :#FF0000\" />"},
      {"negative sizes ignored", TXnHorRuleAlign::xnhraDefault, -5, -1, true, false, "", "<hr />"},
  };
  for (const Case& c : cases) {
    TXnHorRule r;
    r.RuleAlign = c.align;
    // A size of 0 or below gives no attribute, and WidthInPercent adds nothing by itself: -5 in
    // percent still yields a bare rule.
    r.RuleWidth = c.width;
    r.RuleHeight = c.height;
    r.WidthInPercent = c.percent;
    r.NoShade = c.noshade;
    r.WebColor = c.color;
    std::string html;
    r.GetHtml(html);
    EXPECT_EQ(html, c.want) << c.name;
  }
}

}  // namespace
}  // namespace lumen
