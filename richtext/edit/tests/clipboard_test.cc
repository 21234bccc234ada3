/*
 * Checks which base folder is taken from the SourceURL line of HTML clipboard data, for web and
 * file addresses and for data that names none.
 */
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include "edit_fixture.h"

namespace lumen::edit_testing {
namespace {

// The NUL case passes its length, 34: 27 characters, the NUL and 6 more. Without it the string
// would end at the NUL and the tail would never be tested. In the UTF-8 case each two-byte letter
// comes out as a single question mark.
TEST(XnBasePathFromClipboardHtml, NamesTheFolderOfTheSource) {
  struct Case {
    const char* name;
    std::string html;
    std::string folder;
  } cases[] = {
      {"web page", "Version:0.9\r\nSourceURL:http://example.com/docs/page.html\r\n<html>",
       "http://example.com/docs/"},
      {"secure web page", "SourceURL:https://example.com/a/b/c.htm\n", "https://example.com/a/b/"},
      {"scheme in capitals", "SourceURL:HTTP://Example.com/x.html", "http://Example.com/"},
      {"file with two slashes", "SourceURL:file://C:/Docs/Report.htm\r\n", "C:\\Docs\\"},
      {"file with three slashes", "SourceURL:file:///C:/Docs/Report.htm", "\\C:\\Docs\\"},
      {"ends at a NUL", std::string("SourceURL:http://h/d/p.html\0tail/x", 34), "http://h/d/"},
      {"no source", "Version:0.9\r\nStartHTML:10\r\n", ""},
      {"source names no folder", "SourceURL:page.html\r\n", ""},
      {"name in UTF-8", "SourceURL:http://h/\xC3\xA9t\xC3\xA9/p.html", "http://h/?t?/"},
  };
  for (const Case& c : cases) EXPECT_EQ(XnBasePathFromClipboardHtml(c.html), c.folder) << c.name;
}

}  // namespace
}  // namespace lumen::edit_testing
