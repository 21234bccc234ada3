/*
 * Produces the client-side check of a form as lines of JavaScript, with the six messages placed
 * into it as string literals. The built-in texts stand in the order of the message numbers, which
 * the script lines use as indexes into m.
 */
#include "pageserver/visitors/validation_script.h"

#include "foundation/js_text.h"

namespace lumen {

namespace {

// Filled during start-up, so static initialisers in other source files must not depend on it.
const ValidationMessages kBuiltIn = {
    "The following error(s) occurred:",
    "is required.",
    "must contain a number.",
    "must contain an e-mail address.",
    "must contain a number between",
    "and",
};


}  // namespace

const std::string& BuiltInValidationMessage(int index) {
  static const std::string empty;
  if (index < 0 || index >= static_cast<int>(kBuiltIn.size())) return empty;
  return kBuiltIn[static_cast<size_t>(index)];
}

// An empty value fails only when the rule starts with 'R'; other rules let it pass. Range bounds
// are read from position 8 of the rule: "RinRange1:10" gives min "1" and max "10", so 12 adds a
// range line. Without a colon max is empty and parses to NaN, which leaves no upper limit.
std::vector<std::string> FormValidationScriptLines(const ValidationMessages& messages) {
  std::string m[6];
  // The quotes are added here, so the script lines join m[i] in as a complete literal.
  for (size_t i = 0; i < 6; ++i) m[i] = "'" + JsStringText(messages[i]) + "'";
  return {
      "<script type=\"text/JavaScript\">",
      "<!--",
      "function XN_validateForm() {",
      "  var i, p, field, nm, val, rule, num, min, max, errors = '', args = arguments;",
      "  for (i = 0; i + 2 < args.length; i += 3) {",
      "    rule = String(args[i + 2]);",
      "    field = XN_findObj(args[i]);",
      "    if (!field) continue;",
      "    nm = field.id;",
      "    val = field.value;",
      "    if (val) {",
      "      if (rule.indexOf('isEmail') != -1) {",
      "        p = val.indexOf('@');",
      "        if (p < 1 || p == val.length - 1) errors += '- ' + nm + ' ' + " + m[3] + " + '\\n';",
      "      } else if (rule != 'R') {",
      "        num = parseFloat(val);",
      "        if (isNaN(val)) errors += '- ' + nm + ' ' + " + m[2] + " + '\\n';",
      "        if (rule.indexOf('inRange') != -1) {",
      "          p = rule.indexOf(':');",
      "          if (p < 0) p = rule.length;",
      "          min = rule.substring(8, p);",
      "          max = rule.substring(p + 1);",
      "          if (num < parseFloat(min) || parseFloat(max) < num)",
      "            errors += '- ' + nm + ' ' + " + m[4] + " + ' ' + min + ' ' + " + m[5] +
          " + ' ' + max + '\\n';",
      "        }",
      "      }",
      "    } else if (rule.charAt(0) == 'R') {",
      "      errors += '- ' + nm + ' ' + " + m[1] + " + '\\n';",
      "    }",
      "  }",
      "  if (errors) alert(" + m[0] + " + '\\n' + errors);",
      "  document.XN_returnValue = (errors == '');",
      "}",
      "//-->",
      "</script>",
  };
}

}  // namespace lumen
