/*
 * Checks how a list such as "a5;b;c12;" is cut into items, how one item splits into a step letter
 * and a parameter, which page a failure leads to and how submitted fields become an HTML table.
 * The tests call free functions on literal input, so they need no database.
 */
#include "pageserver/visitors/form_action_items.h"

#include <gtest/gtest.h>

#include "platform/web/web_fields.h"

namespace lumen {
namespace {

TEST(FormActionItemsTest, SplitsDefinitions) {
  EXPECT_EQ(SplitFormActionItems("a5;b;c12;"), (std::vector<std::string>{"a5", "b", "c12"}));
  // An empty piece between two semicolons stays in the result, while the closing semicolon of the
  // case above adds no item.
  EXPECT_EQ(SplitFormActionItems("a5;;c12"), (std::vector<std::string>{"a5", "", "c12"}));
  EXPECT_TRUE(SplitFormActionItems("").empty());
}

TEST(FormActionItemsTest, StepOfEachItem) {
  struct Case {
    const char* item;
    char step;
    const char* parameter;
  } cases[] = {
      {"a5", 'a', "5"}, {"b", 'b', ""},     {"c12", 'c', "12"}, {"r3", 'r', "3"}, {"l9", 'l', "9"},
      {"d1", 'd', "1"}, {"e", 'e', ""},     {"f7", 'f', "7"},   {"x44", 'a', "44"},
      {"A5", 'a', "5"},  // letters are lower case; anything else mails
      {"", 'a', ""},
  };
  for (const Case& c : cases) {
    // The preset text shows that the parser overwrites the parameter even for an item without one,
    // such as "b".
    std::string parameter = "stale";
    EXPECT_EQ(ParseFormActionItem(c.item, parameter), c.step) << c.item;
    EXPECT_EQ(parameter, c.parameter) << c.item;
  }
}

TEST(FormActionItemsTest, FailurePageIsTheFirstLItem) {
  EXPECT_EQ(GetFailurePageId({"a5", "l8", "l9"}), "8");
  EXPECT_EQ(GetFailurePageId({"a5", "b"}), "0");
}

TEST(FormActionItemsTest, ValuesTableEscapesAndSkipsTheLanguage) {
  WebFields fields;
  fields.Add("a", "7");
  // This field gets no row in the expected table, unlike the field with an empty value, which is
  // shown as &nbsp;.
  fields.Add("lg", "ru");
  fields.Add("name", "<b>Ann</b> & \"co\"");
  fields.Add("empty", "");
  fields.Add("<x>", "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(FormValuesTable(fields),
            "<table width=\"100%\" border=\"1\">"
            "<tr scope=\"col\"><th scope=\"col\">Name</th><th scope=\"col\">Value</th></tr>\r\n"
            "<tr><td>a</td><td>7</td></tr>\r\n"
            "<tr><td>name</td><td>&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;co&quot;</td></tr>\r\n"
            "<tr><td>empty</td><td>&nbsp;</td></tr>\r\n"
            "<tr><td>&lt;x&gt;</td><td>\xCF\xF0\xE8\xE2\xE5\xF2</td></tr>\r\n"
            "</table>");
}

}  // namespace
}  // namespace lumen
