#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/html_font_style.h"
#include "richtext/model/tag_font_style.h"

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

// The rule converter of the editor: the style model's tag form parsed into a
// declaration record cleared for each rule. Declarations are written in the
// embedded form so that a rule stays on one line of the sheet; picture
// addresses take the editor's relative form "img?n=" + id, which resolves
// next to the page server's style-sheet reply, itself sent unchanged.
class TXnTagFontStyleRules : public TXnCssRuleConverter {
 public:
  TXnTagFontStyleRules();
  TXnTagFontStyleRules(const TXnTagFontStyleRules&) = delete;
  TXnTagFontStyleRules& operator=(const TXnTagFontStyleRules&) = delete;

  std::string DeclarationText(const std::string& tag_text) override;

 private:
  TXnHtmlFontStyle record_;
  TXnTagFontStyle tag_form_;  // parses into record_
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

  // The chooser's preview of a set: the lines of GetStyleSheet, except that
  // a rule whose block has content but declares nothing still shows, as
  // "[.]name[:pseudo] { }" (the set defines that rule). Same errors.
  void GetPreview(std::string_view Stl, std::vector<std::string>* Lines);

 private:
  void Rules(std::string_view Stl, std::vector<std::string>* out, bool keep_undeclared);
};

}  // namespace lumen
