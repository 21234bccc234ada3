// The form-validation script: its text, and XN_validateForm run in headless
// Chromium against a form.

#include "pageserver/visitors/validation_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/headless_browser.h"
#include "pageserver/request/menu_scripts.h"

namespace lumen {
namespace {

// Fills the six slots with the built-in texts. Tests that need one special message start from this
// set and replace a single slot.
ValidationMessages BuiltInMessages() {
  ValidationMessages m;
  for (int i = 0; i < 6; ++i) m[static_cast<size_t>(i)] = BuiltInValidationMessage(i);
  return m;
}

// Puts a line break after every line, the last one included, so the result can be searched as one
// text or pasted into a page.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(ValidationScript, BuiltInMessages) {
  const char* expected[] = {"The following error(s) occurred:", "is required.",
                            "must contain a number.", "must contain an e-mail address.",
                            "must contain a number between", "and"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(BuiltInValidationMessage(i), expected[i]) << i;
  // The valid indexes are 0 to 5. One step outside on either side must give an empty text, not a
  // read past the table.
  EXPECT_EQ(BuiltInValidationMessage(-1), "");
  EXPECT_EQ(BuiltInValidationMessage(6), "");
}

TEST(ValidationScript, FramedAsACommentedScriptElement) {
  std::vector<std::string> lines = FormValidationScriptLines(BuiltInMessages());
  // Three opening lines and two closing ones are the least the script can have. The check must
  // stop the test here, because the fixed indexes and size() - 2 below rely on it.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "<script type=\"text/JavaScript\">");
  EXPECT_EQ(lines[1], "<!--");
  // With position 0, rfind can match only at the very start of the line, so this is a prefix test.
  EXPECT_EQ(lines[2].rfind("function XN_validateForm(", 0), 0u) << lines[2];
  EXPECT_EQ(lines[lines.size() - 2], "//-->");
  EXPECT_EQ(lines.back(), "</script>");
  // Each element must be one line of the script. A break inside an element could only come from a
  // message whose break was not escaped.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

TEST(ValidationScript, MessagesAreWrittenIntoTheLiterals) {
  struct Case {
    const char* name;
    std::string message;
    std::string literal;  // how it must appear in the script
  };
  // Each literal is the JavaScript source that must evaluate back to the message. An HTML parser
  // ends a script element at "</script" even inside a quoted string, so the slash is written as
  // "\/". High bytes of the site's charset pass through unchanged.
  const std::vector<Case> cases = {
      {"plain", "ist erforderlich.", "'ist erforderlich.'"},
      {"site charset bytes", "\xEF\xE0\xF0\xEE\xEB\xFC", "'\xEF\xE0\xF0\xEE\xEB\xFC'"},
      {"quotes", "isn't \"ok\"", "'isn\\'t \\\"ok\\\"'"},
      {"backslash and break", "a\\b\r\nc", "'a\\\\b\\r\\nc'"},
      {"script end", "x</script>y", "'x<\\/script>y'"},
      {"control byte", std::string("a\x01" "b"), "'a\\x01b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValidationMessages m = BuiltInMessages();
    m[1] = c.message;
    std::string script = Joined(FormValidationScriptLines(m));
    // The search includes the code around the literal, so it is found only where the "required"
    // error line is put together, after the field name and before the line break.
    EXPECT_NE(script.find("' ' + " + c.literal + " + '\\n'"), std::string::npos) << script;
  }
  // Every message has its place: 0 heads the alert, 4 and 5 frame the range.
  ValidationMessages m = {"M0", "M1", "M2", "M3", "M4", "M5"};
  // Distinct markers show which slot goes where: a swap of two messages would still give a valid
  // script, but not these texts.
  std::string script = Joined(FormValidationScriptLines(m));
  EXPECT_NE(script.find("alert('M0' + '\\n' + errors)"), std::string::npos);
  EXPECT_NE(script.find("'M4' + ' ' + min + ' ' + 'M5' + ' ' + max"), std::string::npos);
  for (const char* literal : {"'M1'", "'M2'", "'M3'"}) {
    EXPECT_NE(script.find(literal), std::string::npos) << literal;
  }
}

// A form whose fields are looked up by XN_findObj; each case calls
// XN_validateForm and records [returnValue, alert text] as JSON.
const char kFormPage[] = R"html(<!DOCTYPE html>
<html><head>
%RESULTS%<script src="mm_service.js"></script>
%VALIDATION%
</head><body>
<form name="f">
<input name="Name" id="Name" value="">
<input name="Mail" id="Mail" value="joe@example.org">
<input name="NoAt" id="NoAt" value="example.org">
<input name="AtFirst" id="AtFirst" value="@example.org">
<input name="AtLast" id="AtLast" value="joe@">
<input name="Age" id="Age" value="42">
<input name="Mixed" id="Mixed" value="4x2">
<input name="Count" id="Count" value="7">
<input name="Big" id="Big" value="11">
<input name="Low" id="Low" value="4.5">
<textarea name="Note" id="Note">text</textarea>
</form>
<script>
var alerts;
window.alert = function (m) { alerts.push(m); };
function check(name) {
  alerts = [];
  document.XN_returnValue = 'unset';
  XN_validateForm.apply(null, Array.prototype.slice.call(arguments, 1));
  record(name, JSON.stringify([document.XN_returnValue, alerts.join('|')]));
}
window.addEventListener('load', function () {
%CASES%
  record('done', 1);
});
</script>
</body></html>
)html";

// One call of XN_validateForm and what the page must record for it.
struct FormCase {
  const char* name;
  const char* args;      // the JavaScript arguments of XN_validateForm
  bool valid;            // document.XN_returnValue
  const char* errors;    // the error lines after the heading, "" for no alert
};

// The arguments come in threes: field name, a string left empty throughout these cases, and a
// rule. A rule starting with R makes an empty field an error, while N lets it pass: the empty Name
// fails 'RisEmail' but passes 'NisEmail'. Range limits are written as low:high, so 4.5 fails 5:10,
// and a rule without the colon checks no range. In "several", four triples give three error lines
// in call order, as Mail is valid.
const FormCase kFormCases[] = {
    {"no_arguments", "", true, ""},
    {"required_empty", "'Name','','R'", false, "- Name is required.\n"},
    {"required_filled", "'Mail','','R'", true, ""},
    {"required_textarea", "'Note','','R'", true, ""},
    {"unknown_field", "'Ghost','','R'", true, ""},
    {"email_ok", "'Mail','','RisEmail'", true, ""},
    {"email_no_at", "'NoAt','','RisEmail'", false, "- NoAt must contain an e-mail address.\n"},
    {"email_at_first", "'AtFirst','','NisEmail'", false,
     "- AtFirst must contain an e-mail address.\n"},
    {"email_at_last", "'AtLast','','RisEmail'", false,
     "- AtLast must contain an e-mail address.\n"},
    {"optional_email_empty", "'Name','','NisEmail'", true, ""},
    {"required_email_empty", "'Name','','RisEmail'", false, "- Name is required.\n"},
    {"number_ok", "'Age','','RisNum'", true, ""},
    {"number_mixed", "'Mixed','','NisNum'", false, "- Mixed must contain a number.\n"},
    {"range_inside", "'Count','','RinRange5:10'", true, ""},
    {"range_above", "'Big','','RinRange5:10'", false,
     "- Big must contain a number between 5 and 10\n"},
    {"range_below_fraction", "'Low','','NinRange5:10'", false,
     "- Low must contain a number between 5 and 10\n"},
    {"range_not_a_number", "'Mixed','','RinRange1:9'", false, "- Mixed must contain a number.\n"},
    {"range_without_colon", "'Big','','RinRange5'", true, ""},
    {"several", "'Name','','R','Mixed','','RisNum','Mail','','RisEmail','Big','','NinRange1:3'", false,
     "- Name is required.\n- Mixed must contain a number.\n"
     "- Big must contain a number between 1 and 3\n"},
};

// Writes a string the way JSON.stringify does, but only for quotes, backslashes and line feeds.
// Expected texts with other control characters would not match the browser's output.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += std::string("\\") + c;
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

// Fills the three markers of the page; 9, 12 and 7 are the lengths of the marker texts. Each
// marker is searched for in the page as filled so far, so text put in earlier must not contain a
// later marker.
std::string FormPage(const ValidationMessages& messages, const std::string& cases) {
  std::string html = kFormPage;
  html.replace(html.find("%RESULTS%"), 9, testing::ResultsScript());
  html.replace(html.find("%VALIDATION%"), 12, Joined(FormValidationScriptLines(messages)));
  html.replace(html.find("%CASES%"), 7, cases);
  return html;
}

TEST(ValidationScriptInBrowser, RulesGiveTheirMessages) {
  if (!testing::BrowserInstalled()) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium); "
                    "the validation script cannot run without a browser";
  }
  std::string calls;
  for (const FormCase& c : kFormCases) {
    // The comma is added only when there are arguments: "no_arguments" becomes
    // check('no_arguments'). The page's check() drops the name and passes the rest on.
    calls += "  check('" + std::string(c.name) + "'" + (*c.args ? ", " : "") + c.args + ");\n";
  }
  testing::ScratchDir dir;
  // The page loads this script by a relative address, so it has to be in the same directory. It is
  // written before the page is opened.
  dir.Write("mm_service.js", MenuServiceScript());
  auto r = testing::Results(
      testing::DumpDom(dir.Write("page.html", FormPage(BuiltInMessages(), calls))));
  // The page records "done" after its last case, so an exception in an earlier one leaves it
  // unset. Comparing the single results would then only repeat the failure.
  ASSERT_EQ(r["done"], "1") << r["error"];
  EXPECT_EQ(r.count("error"), 0u) << r["error"];
  for (const FormCase& c : kFormCases) {
    // All errors must come in one alert under one heading. The page joins alerts with "|", so a
    // second alert would break the comparison.
    std::string alert =
        *c.errors ? "The following error(s) occurred:\n" + std::string(c.errors) : "";
    // For "number_mixed" the record is [false,"The following error(s) occurred:\n- Mixed must
    // contain a number.\n"], with each \n as backslash and n. The page presets the return value to
    // 'unset', so a call that never sets it fails too.
    EXPECT_EQ(r[c.name], std::string("[") + (c.valid ? "true" : "false") + "," + JsonString(alert) + "]")
        << c.name;
  }
}

// The literal tests compare the escaped source; here the browser has to run it and give back the
// unescaped messages.
TEST(ValidationScriptInBrowser, MessagesWithQuotesAndScriptEndStillRun) {
  if (!testing::BrowserInstalled()) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium); "
                    "the validation script cannot run without a browser";
  }
  // Slot 0 carries double quotes, slot 1 an apostrophe and a script end tag. Both slots are used
  // by the one failing "required" rule below.
  ValidationMessages m = {"Errors \"found\":", "isn't </script> filled", "n", "e", "between", "and"};
  testing::ScratchDir dir;
  dir.Write("mm_service.js", MenuServiceScript());
  auto r = testing::Results(testing::DumpDom(
      dir.Write("page.html", FormPage(m, "  check('required', 'Name', '', 'R');\n"))));
  ASSERT_EQ(r["done"], "1") << r["error"];
  EXPECT_EQ(r["required"],
            "[false," + JsonString("Errors \"found\":\n- Name isn't </script> filled\n") + "]");
}

}  // namespace
}  // namespace lumen
