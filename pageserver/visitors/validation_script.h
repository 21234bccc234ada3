#pragma once

#include <array>
#include <string>
#include <vector>

namespace lumen {

// The six messages of the form-validation script, by number: 0 the heading
// of the alert, 1 required field, 2 number, 3 e-mail address, 4 and 5 the
// two halves of the range message.
using ValidationMessages = std::array<std::string, 6>;

// The built-in text of message `index` (0 to 5), used when the host's
// configuration has none; "" for any other index.
const std::string& BuiltInValidationMessage(int index);

// The lines of the page's form-validation script element: the script and
// comment openers, the function XN_validateForm, the comment and script
// closers. XN_validateForm takes (field name, ignored, rule) triples, finds
// each field with XN_findObj, collects one line per failed rule ("R" required,
// "isEmail", "inRange<min>:<max>", any other rule a number test), alerts them
// under message 0 and sets document.XN_returnValue to whether all passed.
// The messages are written into string literals as they read; characters that
// would end the literal or the script element are escaped.
std::vector<std::string> FormValidationScriptLines(const ValidationMessages& messages);

}  // namespace lumen
