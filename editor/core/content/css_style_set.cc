/*
 * Reads, edits, checks and stores CSS style sets: a "css" header that lists selectors, followed by
 * one element per rule. Names go through CssItemNames to BuildCssStyleSet, which picks their
 * blocks out of a working text and writes a new header to match. The two refusal functions return
 * a message, or an empty string when the input is acceptable. TXnCssStyleSetStore moves a set
 * between its text form and the database, with CssStyleSetDefinesRule deciding whether there is
 * anything to store.
 */
#include "editor/core/content/css_style_set.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/tag_reader.h"
#include "foundation/text_helpers.h"
#include "richtext/model/style_sheet.h"

namespace lumen {
namespace {

// The header as an opening tag, or empty when there is none.
std::string_view HeaderOf(const TXnTagText& text) {
  // The result is a view, so callers keep their TXnTagText in a named local while they use it.
  const std::optional<TXnTagSpan> span = text.Find("css", 1);
  if (!span) return {};
  return std::string_view(text.Text()).substr(span->start, span->open_end - span->start);
}

std::string_view SelectorOf(std::string_view node) {
  // Cuts a pseudo-class off: "a:hover" gives "a", and a name without a colon comes back whole.
  const size_t colon = node.find(':');
  return colon == std::string_view::npos ? node : node.substr(0, colon);
}

}  // namespace

const std::vector<std::string_view>& XnCssKnownTags() {
  static const std::vector<std::string_view> kTags = {
      "a",       "abbr",     "acronym",  "address", "applet",   "area",   "b",        "base",     "basefont",
      "bdo",     "big",      "blockquote", "body",  "br",       "button", "caption",  "center",   "cite",
      "code",    "col",      "colgroup", "dd",      "del",      "dfn",    "dir",      "div",      "dl",
      "dt",      "em",       "fieldset", "font",    "form",     "frame",  "frameset", "h1",       "h2",
      "h3",      "h4",       "h5",       "h6",      "head",     "hr",     "html",     "i",        "iframe",
      "img",     "input",    "ins",      "isindex", "kbd",      "label",  "legend",   "li",       "link",
      "map",     "menu",     "meta",     "noframes", "noscript", "object", "ol",      "optgroup", "option",
      "p",       "param",    "pre",      "q",       "s",        "samp",   "script",   "select",   "small",
      "span",    "strike",   "strong",   "style",   "sub",      "sup",    "table",    "tbody",    "td",
      "textarea", "tfoot",   "th",       "thead",   "title",    "tr",     "tt",       "u",        "ul",
      "var"};
  return kTags;
}

bool IsXnCssKnownTag(std::string_view name) {
  const auto& tags = XnCssKnownTags();
  // The comparison is exact, so "P" is not a known tag and BuildCssStyleSet would list it as the
  // class ".P".
  return std::find(tags.begin(), tags.end(), name) != tags.end();
}

const std::vector<std::string_view>& XnCssPseudoClasses() {
  // TXnCssStyleList::Rules has its own copy of this list, with an empty entry in front. A
  // pseudo-class added in one place must be added in the other, or it can be stored without being
  // published.
  static const std::vector<std::string_view> kPseudo = {":link", ":visited", ":hover", ":active", ":focus"};
  return kPseudo;
}

bool HasCssCount(std::string_view text) {
  const TXnTagText tags{std::string(text)};
  const std::string_view header = HeaderOf(tags);
  return !header.empty() && !FindTagAttr(header, "count").empty();
}

std::vector<std::string> ReadCssHeader(std::string_view text) {
  const TXnTagText tags{std::string(text)};
  const std::string_view header = HeaderOf(tags);
  std::vector<std::string> out;
  if (header.empty()) return out;
  // A damaged count cannot name more entries than the header has room for.
  const int count = std::min(StringToInt(FindTagAttr(header, "count")), static_cast<int>(header.size()));
  // Entry i comes from attribute "c" + i, so the result keeps the stored order and class names
  // keep their leading dot.
  for (int i = 0; i < count; ++i) out.push_back(FindTagAttr(header, "c" + std::to_string(i)));
  return out;
}

std::string CssBlockOf(std::string_view text, std::string_view name) {
  const TXnTagText tags{std::string(text)};
  const std::optional<TXnTagSpan> span = tags.Find(name, 1);
  if (!span) return {};
  // Takes the content between the tags, whereas RemoveCssBlock cuts the whole element. A missing
  // block and an empty one both give an empty string.
  return tags.Text().substr(span->open_end, span->data_end - span->open_end);
}

std::string RemoveCssBlock(std::string_view text, std::string_view name) {
  const TXnTagText tags{std::string(text)};
  const std::optional<TXnTagSpan> span = tags.Find(name, 1);
  std::string out(text);
  // Removes the first element of that name and leaves the header as it was, so the selector stays
  // listed there until the set is rebuilt.
  if (span) out.erase(span->start, span->end - span->start);
  return out;
}

std::vector<std::string> CssItemNames(const std::vector<std::string>& classes) {
  std::vector<std::string> out;
  // A class "note" gives six names: "note" itself, then "note:link" to "note:focus". Among the
  // tags, "a" alone gets these variants.
  auto add_with_variants = [&out](std::string_view name) {
    out.emplace_back(name);
    for (std::string_view pseudo : XnCssPseudoClasses()) out.push_back(std::string(name) + std::string(pseudo));
  };
  for (const std::string& c : classes) add_with_variants(c);
  for (std::string_view tag : XnCssKnownTags()) {
    if (tag == "a") {
      add_with_variants(tag);
    } else {
      out.emplace_back(tag);
    }
  }
  return out;
}

std::string BuildCssStyleSet(const std::vector<std::string>& names, std::string_view working) {
  const TXnTagText tags{std::string(working)};
  std::vector<std::string> header;
  std::string blocks;
  std::vector<std::string_view> written;
  for (const std::string& name : names) {
    const std::optional<TXnTagSpan> span = tags.Find(name, 1);
    // Names without a block are skipped, and a name given twice is written once. The views in
    // written point into names, which outlives them.
    if (!span || std::find(written.begin(), written.end(), name) != written.end()) continue;
    written.push_back(name);
    const std::string selector(SelectorOf(name));
    const std::string entry = IsXnCssKnownTag(selector) ? selector : "." + selector;
    // Variants share one header entry. With blocks for "note", "note:hover" and "p", the header is
    // <css c0=".note" c1="p" count="2" /> and three blocks follow it.
    if (std::find(header.begin(), header.end(), entry) == header.end()) header.push_back(entry);
    blocks += tags.Text().substr(span->start, span->end - span->start);
  }
  // Each block written leaves an entry in the header, so an empty header means there are no blocks
  // and the result is empty.
  if (header.empty()) return blocks;
  std::string out = "<css";
  for (size_t i = 0; i < header.size(); ++i) out += " c" + std::to_string(i) + "=\"" + header[i] + "\"";
  out += " count=\"" + std::to_string(header.size()) + "\" />";
  return out + blocks;
}

bool CssStyleSetDefinesRule(std::string_view text) {
  if (!HasCssCount(text)) return false;
  const TXnTagText tags{std::string(text)};
  for (const std::string& entry : ReadCssHeader(text)) {
    const std::string selector(DelFirstPoint(entry));
    if (selector.empty()) continue;
    // An element with nothing between its tags does not count, so a set of empty blocks defines no
    // rule.
    auto has_content = [&tags](const std::string& name) {
      const std::optional<TXnTagSpan> span = tags.Find(name, 1);
      return span && span->data_end > span->open_end;
    };
    if (has_content(selector)) return true;
    for (std::string_view pseudo : XnCssPseudoClasses()) {
      if (has_content(selector + std::string(pseudo))) return true;
    }
  }
  return false;
}

std::string CssClassNameRefusal(std::string_view name) {
  if (name.empty()) return "A class needs a name.";
  // The name is an element name of the stored set and a selector of the
  // served CSS: anything beyond a plain identifier ("{", a quote, "<", ...)
  // would end the element or the rule early there.
  for (const char c : name) {
    // std::isalnum needs a value in the unsigned char range, and a plain char may be negative. The
    // test against 0x80 keeps out letters that a locale would add beyond ASCII.
    const auto b = static_cast<unsigned char>(c);
    if (!(std::isalnum(b) && b < 0x80) && c != '-' && c != '_') {
      return "A class name can hold Latin letters, digits, \"-\" and \"_\" only.";
    }
  }
  static const std::string_view kReserved[] = {"css",   "fonts",      "decoration",  "fontstyle",
                                               "background", "block", "box",         "border",
                                               "list",  "positioning", "extensions", "scrollbar"};
  // A class named "css", for instance, would share its element name with the header that HeaderOf
  // looks up. Case is ignored, so "Fonts" is refused as well.
  for (std::string_view r : kReserved) {
    if (EqualsIgnoreCase(name, r)) return "\"" + std::string(name) + "\" is a name the style set uses itself.";
  }
  return std::string();
}

std::string CssValueRefusal(std::string_view value) {
  // Tracks which quote is open, 0 for none. The value a;b is refused, while "a;b" in quotes and
  // a\;b pass. TXnTagFontStyleRules applies the same test to stored values before it parses them.
  char quote = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') {
      // A final backslash would escape whatever follows the value in the sheet, such as the ";"
      // that ends the declaration.
      if (i + 1 == value.size()) return "A value cannot end with \"\\\".";
      ++i;  // the next character is text, a quote or a ";" included
    } else if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' || c == '{' || c == '}') {
      return "A value cannot hold \";\", \"{\" or \"}\" outside a quoted string.";
    }
  }
  // An open quote would take in the text after the value as part of the string.
  if (quote != 0) return "A value cannot leave a quoted string open.";
  return std::string();
}

bool TXnCssStyleSetStore::Load(int id, std::string& text) {
  text.clear();
  // Success is judged by LastError being empty, so an error left by an earlier query must be
  // cleared first.
  run_.ClearLastError();
  const int rows = run_.SetSelectMode(
      "select * from blb where label = 'htmobjcss' and id_fk_rtree = " + std::to_string(id) + " order by queue", true);
  const bool ok = run_.LastError().empty();
  if (ok && rows > 0) {
    run_.First();
    // A set may span several rows; joined in queue order they give the whole text. No rows at all
    // is a success with an empty text.
    for (int row = 0; row < rows; ++row) {
      text += run_.AsString("blb");
      run_.Next();
    }
  }
  run_.Close();
  if (!ok) text.clear();
  return ok;
}

bool TXnCssStyleSetStore::Store(int id, const std::string& name, const std::string& text) {
  // The row and the parts switch in one statement once the new parts are in
  // place: a write cut off anywhere leaves the set as it was or as edited,
  // never the new name over the old rules.
  const bool defined = CssStyleSetDefinesRule(text);
  // The values are SQL expressions, so literals carry their own quotes and the version is raised
  // by the database from its current value.
  std::vector<TXnBlobDataExchange::TRowAssignment> row = {{"name", run_.GetEscapeString(name)},
                                                          {"sst", defined ? "'0002'" : "''"}};
  // A set that defines no rule is stored with an empty blob and an empty sst, and its version
  // stays as it was.
  if (defined) row.push_back({"vers", "r_.vers + 1"});
  blob_.SetParamsFromIndex(2);
  return blob_.ReplaceBlobInBase("htmobjcss", id, defined ? std::string_view(text) : std::string_view(), "rtree",
                                 row) >= 0;
}

}  // namespace lumen
