/*
 * Turns a stored style set into lines of CSS, for the published sheet or for the preview. Rules
 * reads the selector names from the set's "css" header, looks up the block of each name and
 * pseudo-class, and has the converter turn it into declarations. TXnTagFontStyleRules does that by
 * filtering the block's values, parsing it into its record and reading the record back as text.
 * The sheet and the preview differ in one case: a block that yields no declarations.
 */
#include "editor/core/content/css_style_list.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "editor/core/content/css_style_set.h"
#include "foundation/tag_reader.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"

namespace lumen {

namespace {

// The rule's tag form without the attributes whose value would not stay
// inside its declaration (a set stored before such values were refused, or
// written by other means): the served sheet loses that declaration, never
// the rules after it.
std::string WithoutBreakingValues(std::string_view text) {
  // Copies the text attribute by attribute. In <fonts color="red" size="1;x"> the first value
  // passes and is copied; the second is refused, so its name and value are skipped and the result
  // is <fonts color="red">.
  std::string out;
  size_t from = 0;
  for (size_t eq = text.find('='); eq != std::string_view::npos && eq + 1 < text.size();
       eq = text.find('=', from)) {
    const char quote = text[eq + 1];
    const bool quoted = quote == '"' || quote == '\'';
    const size_t start = eq + (quoted ? 2 : 1);
    const size_t end = quoted ? text.find(quote, start) : text.find_first_of(" \t\r\n>", start);
    if (end == std::string_view::npos) break;
    std::string_view value = text.substr(start, end - start);
    // An unquoted value's "/" before ">" closes the element.
    if (!quoted && !value.empty() && value.back() == '/' && end < text.size() && text[end] == '>')
      value.remove_suffix(1);
    // For an unquoted value this stops before a closing "/", so "/>" is copied even when the
    // attribute is dropped.
    const size_t past = quoted ? end + 1 : start + value.size();
    const size_t name = text.find_last_of(" \t\r\n", eq);
    if (name != std::string_view::npos && name >= from && !CssValueRefusal(value).empty()) {
      out.append(text.substr(from, name - from));
    } else {
      out.append(text.substr(from, past - from));
    }
    from = past;
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

// The parser keeps a link to this object's own record, which is why the class is not copyable.
TXnTagFontStyleRules::TXnTagFontStyleRules() { tag_form_.SetHtmlFontStyle(&record_); }

std::string TXnTagFontStyleRules::DeclarationText(const std::string& tag_text) {
  // One record serves all rules, so the previous rule's settings must go before the next is
  // parsed.
  record_.Clear();
  record_.CSSType = xncsstEmbeded;
  tag_form_.TagToStyle(WithoutBreakingValues(tag_text));
  return record_.GetStyle();
}

void TXnCssStyleList::GetStyleSheet(std::string_view Stl, std::vector<std::string>* StyleSheet) {
  Rules(Stl, StyleSheet, false);
}

void TXnCssStyleList::GetPreview(std::string_view Stl, std::vector<std::string>* Lines) {
  Rules(Stl, Lines, true);
}

void TXnCssStyleList::Rules(std::string_view Stl, std::vector<std::string>* StyleSheet, bool keep_undeclared) {
  if (!StyleSheet || Stl.empty()) return;
  StyleSheet->clear();
  // Tested after the clear, so a missing link gives an empty list and not the lines of an earlier
  // call.
  if (!XnTagFontStyle || !XnTagUtils) return;
  static constexpr std::string_view kPseudo[] = {"", ":link", ":visited", ":hover", ":active", ":focus"};
  const TXnTagText text{std::string(Stl)};
  const std::string count_text = XnTagUtils->GetTagAttr(text, "css", 1, "count");
  if (count_text.empty()) return;
  const std::optional<int32_t> count = ParseInteger(count_text);
  if (!count) throw std::invalid_argument("'" + count_text + "' is not a valid integer value");
  // A damaged count names no more entries than the stored text can hold.
  const int bound = std::min(*count, static_cast<int32_t>(std::min<size_t>(Stl.size(), INT32_MAX)));
  for (int i = 0; i < bound; ++i) {
    std::string name = XnTagUtils->GetTagAttr(text, "css", 1, "c" + std::to_string(i));
    // The dot marks a class in the header, but blocks are stored without it. For ".note" the block
    // "note:hover" is looked up and the line starts with ".note:hover".
    const bool is_class = !name.empty() && name[0] == '.';
    if (is_class) name.erase(0, 1);
    if (name.empty()) continue;
    for (std::string_view pseudo : kPseudo) {
      const std::string rule = name + std::string(pseudo);
      const std::string tag_text = XnTagUtils->GetTagData(text, rule, 1, true);
      if (tag_text.empty()) continue;
      const std::string declarations = XnTagFontStyle->DeclarationText(tag_text);
      const std::string selector = (is_class ? "." : "") + rule;
      if (!declarations.empty()) {
        StyleSheet->push_back(selector + " { " + declarations + " }");
      } else if (keep_undeclared) {
        StyleSheet->push_back(selector + " { }");
      }
    }
  }
}

}  // namespace lumen
