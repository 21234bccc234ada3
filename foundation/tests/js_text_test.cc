/*
 * Checks, row by row, how JsStringText escapes text for use inside a JavaScript string literal.
 */
#include "foundation/js_text.h"

#include <gtest/gtest.h>

namespace lumen {
namespace {

// The slash is escaped only after "<", so "</script>" cannot end the surrounding script element,
// while "a/b" stays unchanged.
TEST(JsTextTest, JsStringTextCannotLeaveItsLiteral) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"main", "main"},
      {"it's", "it\\'s"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"a\\b", "a\\\\b"},
      {"two\r\nlines", "two\\r\\nlines"},
      {"</script><b>", "<\\/script><b>"},
      {"a/b", "a/b"},
      {"tab\there\x01", "tab\\x09here\\x01"},
      {"caf\xE9", "caf\xE9"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsStringText(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace lumen
