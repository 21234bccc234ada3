#pragma once

#include <initializer_list>
#include <string>

namespace lumen {

class TXnTagParamReplace;

// Text work of the search index that an upload refreshes. No database here.
// `clear` is the clearing replacer: a matcher whose handler replaces every
// placeholder it is given by nothing (the web module's XnTagPRClear).

// `text` without any placeholder of the given names ("<#css=4>" for
// "#css"), parameter included, each name in turn. Other text stays.
std::string RemovePlaceholders(TXnTagParamReplace& clear, const std::string& text,
                               std::initializer_list<const char*> names);

// The text of an uploaded text part as the search shows it, once its
// included texts are expanded: every placeholder of the dynamic vocabulary
// and the plain address placeholders are removed, the markup is stripped
// (closing tags becoming blanks), the entities "&quot;", "&amp;", "&lt;",
// "&nbsp;" and "&gt;" decoded, empty lines dropped, the remaining lines
// joined with nothing between them, and runs of blanks collapsed to one.
std::string SearchShownText(TXnTagParamReplace& clear, std::string text);

// The form the search matches against: Latin and Cyrillic (windows-1251)
// capitals lowered.
std::string SearchFoldedText(std::string text);

}  // namespace lumen
