#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

class TXnBlobDataExchange;
class TXnRun;

// The stored text of a CSS style set (an "htmobjcss" object): a `css`
// header naming the selectors (c0, c1, ... and count; classes with a leading
// ".") followed by one tag-form block per selector variant written.

// The 91 element names that are selectors of tags; the rest are classes.
const std::vector<std::string_view>& XnCssKnownTags();
bool IsXnCssKnownTag(std::string_view name);  // exact, case-sensitive
// ":link", ":visited", ":hover", ":active", ":focus", in the stored order.
const std::vector<std::string_view>& XnCssPseudoClasses();

// The header entries of a style set text, in order (empty without a
// header or a count).
std::vector<std::string> ReadCssHeader(std::string_view text);
// Whether the text has a header with a `count`.
bool HasCssCount(std::string_view text);
// The data of the first element `name` (empty when there is none).
std::string CssBlockOf(std::string_view text, std::string_view name);
// The text without the first element `name` (unchanged when there is none).
std::string RemoveCssBlock(std::string_view text, std::string_view name);

// The editor's item names in tree order: each class followed by its five
// pseudo-class variants, then the known tags, "a" followed by its variants.
std::vector<std::string> CssItemNames(const std::vector<std::string>& classes);

// Rebuilds the text from the editor's item names in tree order (classes
// without their dot, pseudo-class variants as "name:hover", the tags): each
// name's first element of `working` in that order, and the header of the
// selectors met. Blocks of names not in the list are dropped, and a name
// listed twice (a class named like a tag) is written once.
std::string BuildCssStyleSet(const std::vector<std::string>& names, std::string_view working);
// Whether a listed selector or one of its pseudo-class variants has a block
// with content.
bool CssStyleSetDefinesRule(std::string_view text);

// Why a class name cannot be used ("" when it can): anything but Latin
// letters, digits, "-" and "_" (blanks, ";", ",", ".", ":", braces, quotes,
// Cyrillic letters, ...), and the names of the tag form's own elements,
// which a reader would take for another rule's declarations.
std::string CssClassNameRefusal(std::string_view name);

// Why a declaration value would not stay inside its declaration of the
// served CSS ("" when it would): a ";", "{" or "}" outside a quoted string
// ends the declaration or the rule early and the rules after it are read
// wrongly; so does a quoted string left open, or a backslash at the end, which
// escapes the ";" written after the value. A ";" in a closed quoted string
// (a font name in quotes) is text and stays.
std::string CssValueRefusal(std::string_view value);

// Reads and writes the stored parts of one style set. The runner and the
// BLOB exchange are not owned and must outlive the store.
class TXnCssStyleSetStore {
 public:
  TXnCssStyleSetStore(TXnRun& run, TXnBlobDataExchange& blob) : run_(run), blob_(blob) {}

  // The joined parts of set `id` in `text`; false (text empty) when the
  // database could not be read, which is not the same as a set without parts.
  bool Load(int id, std::string& text);
  // A text that defines a rule: the name, a new version, status "0002" and
  // the parts. Otherwise the parts are deleted and the status emptied, the
  // rename stored all the same. Returns false when the database refused a
  // write before the set switched (the runner's LastError says why): the
  // stored set is then the old one, whole.
  bool Store(int id, const std::string& name, const std::string& text);

 private:
  TXnRun& run_;
  TXnBlobDataExchange& blob_;
};

}  // namespace lumen
