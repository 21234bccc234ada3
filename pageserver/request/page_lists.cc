/*
 * Builds the named string lists that a page assembly works with. SetUpPageLists walks the item
 * table in index order and gives the constant entries their lines from the scripts, the fixed
 * empty page and the site charset table. The accessors build their vectors once, on first use, and
 * the lists receive copies.
 */
#include "pageserver/request/page_lists.h"

#include "foundation/site_charsets.h"
#include "foundation/strings_list.h"
#include "pageserver/request/menu_scripts.h"

namespace lumen {
namespace {

// The lines of a script text (LF or CRLF ends); the list writes them back
// with CRLF.
std::vector<std::string> Lines(const std::string& text) {
  // A final line end adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
  // and "b".
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    std::string line = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return out;
}

// Both columns walk the same table in the same order, which keeps label and display name at equal
// indexes.
std::vector<std::string> Column(bool labels) {
  std::vector<std::string> out;
  for (const TXnSiteCharset& c : SiteCharsets()) out.push_back(labels ? c.Label : c.Display);
  return out;
}

struct ListItem {
  const char* name;
  bool constant;
};

// Row order must follow the PageList enum. Too many rows fail to compile, but a missing one leaves
// a null name at the end.
constexpr ListItem kItems[kPageListCount] = {
    {"MMCommand", true},  {"MMService", true},  {"EmptyPage", true},   {"CharsetShort", true},
    {"CharsetLong", true}, {"HtmlContent", false}, {"Meta", false},    {"Background", false},
    {"Script", false},    {"PageIds", false},   {"CssIds", false},     {"CssLink", false},
    {"PreloadIds", false}, {"SiteStruc", false}, {"SiteTitle", false}, {"QueryFields", false},
    {"formarea", false},  {"PageUserGroups", false}, {"UserGroups", false}, {"navialias", false},
    {"navilink", false},  {"profilelist", false},
};

}  // namespace

const std::vector<std::string>& EmptyPageLines() {
  static const std::vector<std::string> lines = {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
      "<html>",
      "<head>",
      "<title>Lumenforge</title>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">",
      "</head>",
      "<body>",
      "<a href=\"https://lumenforge.example/\">Lumenforge</a>",
      "</body>",
      "</html>",
  };
  return lines;
}

const std::vector<std::string>& CharsetLongNames() {
  static const std::vector<std::string> names = Column(false);
  return names;
}

const std::vector<std::string>& CharsetShortNames() {
  static const std::vector<std::string> names = Column(true);
  return names;
}

void SetUpPageLists(TXnStringsList& lists) {
  // Add appends, so item i lands at index i only if the list was empty before.
  for (int i = 0; i < kPageListCount; ++i) {
    std::vector<std::string> lines;
    if (i == kMMCommand) lines = Lines(MenuCommandScript());
    if (i == kMMService) lines = Lines(MenuServiceScript());
    if (i == kEmptyPage) lines = EmptyPageLines();
    if (i == kCharsetShort) lines = CharsetShortNames();
    if (i == kCharsetLong) lines = CharsetLongNames();
    // Moving is fine here because `lines` is a copy made for this turn; the shared vectors stay
    // intact.
    lists.StrsItems().Add(TXnStringsListItem(kItems[i].name, std::move(lines), kItems[i].constant));
  }
}

}  // namespace lumen
