#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumen {

class TXnTagParamReplace;

// How a found tag's text is substituted: every copy or the first only, and
// whether copies are compared ignoring ASCII case. Both are on by default.
struct TXnReplaceFlags {
  bool replace_all = true;
  bool ignore_case = true;
};

// Supplies the replacement of one tag. `S` enters with the previous tag's
// replacement of the same call (empty for the first) and leaves with this
// one's; `AddrId` is the parameter without double quotes, `Tg` the tag name,
// `Count` numbers the distinct tag texts of the call from 1.
using TXnTagReplaceEvent = std::function<void(TXnTagParamReplace& Sender, std::string& S,
                                              const std::string& AddrId, const std::string& Tg,
                                              int Count)>;

// Finds the placeholder tags of one name ("<" + TagName + "=" + parameter +
// ">") in a text and substitutes what OnTagReplace returns for each; also
// turns form-validation tokens "<#restr...>" into a click handler.
//
// Every loop is bounded: a tag text that keeps coming back (a replacement
// holding its own tag, or tags that include each other) is expanded at most
// kMaxExpansionsPerTag times per call and then dropped, and expansion stops
// where a replacement would make the text pass kMaxTextSize bytes (the tags
// left stay as they are). A prefix without a closing ">" ends the scan and
// stays in the text.
class TXnTagParamReplace {
 public:
  static constexpr int kMaxExpansionsPerTag = 16;
  static constexpr size_t kMaxTextSize = 64u * 1024 * 1024;

  const std::string& Text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  const std::string& TagName() const { return tag_name_; }
  // Sets the name (with its "#", e.g. "#page") and rebuilds the search
  // prefix; nothing happens when the name is unchanged.
  void SetTagName(const std::string& Value);
  const TXnReplaceFlags& ReplaceFlags() const { return flags_; }
  void SetReplaceFlags(TXnReplaceFlags flags) { flags_ = flags; }
  void SetOnTagReplace(TXnTagReplaceEvent handler) { on_tag_replace_ = std::move(handler); }

  // The number in the TagPosition-th tag "<" + Tg + "=" ... ">" of Str
  // (Tg with its "#", e.g. "#pid"): the text after "=" up to the next ">"
  // (or the end of Str). -1 when Str holds fewer such tags, TagPosition is
  // below 1 or that text is not a decimal integer. Sets TagName to Tg.
  int GetAddr(const std::string& Str, const std::string& Tg, int TagPosition);
  // Sets TagName, then ReplaceTags.
  void ReplaceTag(const std::string& Data, const std::string& TagName, std::string& Result);
  // Replaces every tag of TagName in `Data` and writes the text to `Result`.
  // Without a handler the run stops at the first tag and `Result` is left
  // unwritten.
  void ReplaceTags(const std::string& Data, std::string& Result);
  // Removes the "<#restrNAME=RULE>" tokens of `Data`, lists them in
  // `Restrictions` as NAME=RULE lines, and gives every submit and image input
  // a click handler calling XN_validateForm with them.
  void AddFormValidation(const std::string& Data, std::vector<std::string>& Restrictions,
                         std::string& Result);

 protected:
  // Fires OnTagReplace and clears the stop flag; without a handler sets the
  // stop flag instead.
  void DoTagReplace(std::string& S, const std::string& AddrId, const std::string& Tg, int Count);

 private:
  std::string text_;
  std::string tag_name_;
  std::string prefix_;  // "<" + TagName + "="
  TXnReplaceFlags flags_;
  TXnTagReplaceEvent on_tag_replace_;
  bool stop_ = false;
};

// Replaces copies of `from` in `text` (all or the first; ASCII case ignored
// or not), scanning left to right without rescanning inserted text. Returns
// the number of copies replaced. An empty `from` replaces nothing.
int ReplaceText(std::string& text, const std::string& from, const std::string& to,
                TXnReplaceFlags flags);

}  // namespace lumen
