// "/search" on a site published through "/in": hits, their numbering,
// highlighting and pages, paging of results and of one hit's pages, gallery
// hits, meta hits, plural forms, the request log, restricted texts and
// hostile words. Every search also runs without the word index and must
// answer the same.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/db/db_counters.h"
#include "publishing_fixture.h"

namespace lumen {
namespace {

// Every attribute of the search template 9 that the tests share: title and
// text searched for all words, numbered, 10 hits, classes for every part,
// the result shown on page 90.
constexpr const char* kTemplate =
    "1=\"1\" 4=\"1\" 5=\"1\" 8=\"1\" 10=\"10\" 11=\"10\" 13=\"1\" 16=\"Back\" 17=\"More\" 18=\"Found:\" "
    "19=\"pages.\" 20=\"Nothing found\" 22=\"You searched for:\" 24=\"info\" 25=\"nav\" 26=\"none\" "
    "27=\"words\" 28=\"txt\" 29=\"xhit\" 30=\"ttl\" 31=\"thit\" 32=\".url\" 40=\"1\" 41=\"1\" 42=\"1\" "
    "43=\"1\" 45=\"1\" 47=\"1\" 48=\"90\"";

// Publishes texts, pages and galleries through "/in" on site a and reads back the result block
// that "/search" renders for them. SetUp prepares search template 9, text 91 with the output
// placeholder and page 90 that shows this text in English; a test may call Template again to
// change the template before it searches. Words encodes its argument for Search, and Search runs
// SearchOnce twice, so the tests that use them cover both ways of reading. Tests that record
// statements or need another language call SearchOnce or Request themselves.
class SearchDbTest : public PublishingDbTest {
 protected:
  void SetUp() override {
    // Must come first: the uploads below need the schema and the ini with the site password.
    PublishingDbTest::SetUp();
    Template("");
    Text(91, "<div id=out><#outputsearch=1></div>");
    Page(90, 91, "Results");
  }

  // An accepted upload answers with an empty body, so any reply text fails the test and is
  // printed. `data` is encoded here, which keeps an & or = in the markup from splitting the form;
  // `fields` goes in as it is, so callers encode values in it themselves, as Page does with the
  // name.
  void Upload(const std::string& fields, const std::string& data) {
    EXPECT_EQ(PostA("/in", "count=1&queue=1&v=1&" + fields + "&data=" + Enc(data)), "") << fields;
  }
  void Text(int id, const std::string& html) { Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), html); }
  // Page `id` in English showing text `text`; `more` adds attributes.
  void Page(int id, int text, const std::string& name, const std::string& more = "") {
    // `more` follows directly after the closing quote of attribute 6, so it has to begin with a
    // space.
    Upload("t=page&lg=en&st=n&id=" + std::to_string(id) + "&name=" + Enc(name),
           "<data 6=\"" + std::to_string(text) + "\"" + more + "></data>");
  }
  // Search template 9 with `more` and the shared attributes; the first of
  // two equal attributes counts.
  void Template(const std::string& more) {
    // This is why `more` stands in front: 10="2" from a test comes before the shared 10="10", and
    // a result page then holds 2 hits.
    Upload("t=searchtmpl&id=9&name=S", "<data " + more + " " + kTemplate + "></data>");
  }

  // The result HTML of a search for `query` (the rest of the query string).
  // The search runs twice: through the word index, and reading every text
  // with the index's list off by one row; both must answer the same bytes.
  std::string Search(const std::string& query) {
    const std::string indexed = SearchOnce(query);
    // Counted after the first run, so the log row that run may have written is kept and only one
    // from the second run is removed.
    const int64_t logged = Count("select count(*) from searchrequest_a");
    db_.Exec("insert ignore into searchindexed_a (id,queue) values (0,0)");  // a row not in search
    const std::string scanned = SearchOnce(query);
    // Puts the index's list back in step, so that the next search goes through the index again.
    db_.Exec("delete from searchindexed_a where id = 0 and queue = 0");
    // Checked because not each search is logged: a later result page adds no row, and deleting
    // without asking would then take the row of an earlier search.
    if (Count("select count(*) from searchrequest_a") > logged) {
      db_.Exec("delete from searchrequest_a order by id desc limit 1");  // the second run's log row
    }
    EXPECT_EQ(indexed, scanned) << "the index changed the reply to " << query;
    return indexed;
  }
  // Runs one search and cuts out what stands between the opening tag of text 91 and the next
  // closing div, so the result itself must contain no div. Without the block it returns a marker
  // followed by the whole page, which keeps a missing block apart from an empty one and shows the
  // page in the failure message.
  std::string SearchOnce(const std::string& query) {
    const std::string page = Request("GET", "/search?tml=9&lg=en&" + query, "");
    const std::string open = "<div id=out>";
    const size_t at = page.find(open);
    if (at == std::string::npos) return "(no result block) " + page;
    return page.substr(at + open.size(), page.find("</div>", at) - at - open.size());
  }
  std::string Words(const std::string& words) { return Search("search=" + Enc(words)); }

  // Texts 20.. on pages 30.., each text on its own page named "Page N".
  void Pages(const std::vector<std::string>& texts) {
    // Text i gets id 20 + i and page 30 + i, so the third text is text 22 on "Page 32". A second
    // call starts from the same ids again and overwrites what the first one stored.
    for (size_t i = 0; i < texts.size(); ++i) {
      Text(20 + static_cast<int>(i), texts[i]);
      Page(30 + static_cast<int>(i), 20 + static_cast<int>(i), "Page " + std::to_string(30 + i));
    }
  }

  // A statement that reads the names of several pages in their languages
  // (the result page's own name is read without its language, the title
  // of a gallery hit's page on its own).
  static bool ReadsPageNames(const std::string& sql) {
    return sql.find("page_a") != std::string::npos && sql.find("name") != std::string::npos &&
           sql.find("lang") != std::string::npos && sql.find("where id = ") == std::string::npos;
  }

  // The next look starts one character after the last match, so overlapping matches count too:
  // "aa" occurs twice in "aaa".
  static size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(SearchDbTest, NumberedHighlightedHitsWithTheirPages) {
  Text(20, "<p>Welcome to my <b>Web Site</b>. This web site is about gardening.</p>");
  Text(21, "<p>Nothing relevant here.</p>");
  Text(22, "<p>A site for webbed feet.</p>");
  Text(23, "<p>An orphan web site that no page shows.</p>");
  Text(24, "<p>Plain</p>");
  Page(30, 20, "Home Page");
  Page(31, 21, "Other");
  Page(32, 22, "Ducks");
  Page(33, 24, "My Web Site");

  // Three hits are expected: texts 20 and 22 by their content and page 33 by its name alone, as
  // its text is just "Plain". The heading repeats the words in lower case, while the hits keep the
  // spelling of the text.
  const std::string out = Words("Web Site");
  EXPECT_NE(out.find("<tr><td class=\"info\">You searched for: <span class=\"words\">web site</span> Found: "
                     "3 pages.</td></tr>"),
            std::string::npos)
      << out;
  // A tag removed from the text leaves a space behind, hence the blank between "Site" and the full
  // stop, and the one after "gardening."
  EXPECT_NE(out.find("<tr><td class=\"url\"><a class=\"url\" href=\"/page?lg=en&id=30\">1. Home Page</a></td></tr>"
                     "<tr><td class=\"txt\">Welcome to my <span class=\"xhit\">Web</span> <span class=\"xhit\">Site"
                     "</span> . This <span class=\"xhit\">web</span> <span class=\"xhit\">site</span> is about "
                     "gardening. </td></tr>"),
            std::string::npos)
      << out;
  // Words match inside longer ones, and only the matching letters are marked: "web" in "webbed"
  // leaves "bed" outside the span.
  EXPECT_NE(out.find("<a class=\"url\" href=\"/page?lg=en&id=32\">2. Ducks</a></td></tr><tr><td class=\"txt\">"
                     "A <span class=\"xhit\">site</span> for <span class=\"xhit\">web</span>bed feet. </td></tr>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<a class=\"url\" href=\"/page?lg=en&id=33\">3. My <span class=\"thit\">Web</span> "
                     "<span class=\"thit\">Site</span></a>"),
            std::string::npos)
      << "a page's own title is a hit";
  EXPECT_EQ(out.find("orphan"), std::string::npos) << "a text no page shows is not a hit";
  // The rule stands between hits and not after the last one, so three hits give two.
  EXPECT_EQ(Occurrences(out, "<hr"), 2u);
  EXPECT_NE(out.find("<tr><td class=\"info\">LumenforgeSearchMachine v2.0</td></tr></table>"), std::string::npos);
  EXPECT_EQ(out.find("<#nav"), std::string::npos) << "the navigation placeholders are resolved";

  EXPECT_NE(Words("ab").find("(no result block)"), 0u);
  EXPECT_EQ(Words("ab"), "") << "a two-letter search shows nothing";
  EXPECT_EQ(Words("tulips"), "<p class=\"none\">Nothing found</p>");
}

TEST_F(SearchDbTest, ResultPagesAreNumberedOnAndLinked) {
  // Two hits per result page spread the five hits over skip values 0, 2 and 4.
  Template("10=\"2\"");
  Pages({"web one", "web two", "web three", "web four", "web five"});

  const std::string first = Words("web");
  EXPECT_NE(first.find(">1. Page 30<"), std::string::npos) << first;
  EXPECT_NE(first.find(">2. Page 31<"), std::string::npos);
  EXPECT_EQ(first.find(">3. "), std::string::npos);
  const std::string link = "<a class=\"url\" href=\"/search?search=web&tml=9&skip=";
  // skip counts hits, not pages: the link to page 3 carries skip=4, and "More" leads to the same
  // place as page 2. The current page is a plain number without a link.
  EXPECT_NE(first.find("<td class=\"info\" align=\"center\">&nbsp;1&nbsp;" + link + "2&lg=en\">2</a>&nbsp;" + link +
                       "4&lg=en\">3</a>&nbsp;" + link + "2&lg=en\">More</a></td>"),
            std::string::npos)
      << first;

  const std::string second = Search("search=web&skip=2");
  EXPECT_NE(second.find(">3. Page 32<"), std::string::npos) << second;
  EXPECT_NE(second.find(">4. Page 33<"), std::string::npos);
  // Back takes off one page of hits: 2 - 2 gives skip=0.
  EXPECT_NE(second.find(link + "0&lg=en\">Back</a>"), std::string::npos) << second;

  const std::string last = Search("search=web&skip=4");
  EXPECT_NE(last.find(">5. Page 34<"), std::string::npos);
  EXPECT_EQ(last.find("More</a>"), std::string::npos) << "no page after the last";
  EXPECT_EQ(Search("search=web&skip=-3"), first) << "a negative skip is the first page";
}

TEST_F(SearchDbTest, PagesOfOneHitArePagedOnTheirOwn) {
  Text(40, "<p>web things</p>");
  // Six pages show the same text, which makes one hit with six page links, of which four are
  // listed at a time.
  for (int p = 41; p <= 46; ++p) Page(p, 40, "Shop " + std::to_string(p));

  const std::string out = Words("web");
  for (int k = 1; k <= 4; ++k) {
    // The first number is the hit and the second the page within it, so the third page of hit 1
    // reads "1. 3. Shop 43".
    EXPECT_NE(out.find("href=\"/page?lg=en&id=" + std::to_string(40 + k) + "\">1. " + std::to_string(k) + ". Shop " +
                       std::to_string(40 + k) + "</a>"),
              std::string::npos)
        << k << out;
  }
  EXPECT_EQ(out.find("Shop 45"), std::string::npos) << "four pages per hit";
  // pi names the hit by its number and pskip says how many of its pages to pass over, while skip
  // keeps the result page the visitor is on. With four pages at a time the second group starts at
  // pskip=4.
  const std::string hit_link = "<a class=\"nav\" href=\"search?tml=9&skip=0&pi=1&pskip=";
  EXPECT_NE(out.find("<tr><td class=\"nav\">1&nbsp;" + hit_link + "4&search=web&lg=en\">2</a>&nbsp;&nbsp;" +
                     hit_link + "4&search=web&lg=en\">More</a></td></tr>"),
            std::string::npos)
      << out;

  // The numbering goes on from the offset: after four skipped pages the next one is 5, not 1.
  const std::string rest = Search("search=web&pi=1&pskip=4");
  EXPECT_NE(rest.find(">1. 5. Shop 45</a>"), std::string::npos) << rest;
  EXPECT_NE(rest.find(">1. 6. Shop 46</a>"), std::string::npos);
  EXPECT_EQ(rest.find("Shop 44"), std::string::npos);
  EXPECT_NE(rest.find("<tr><td class=\"nav\">" + hit_link + "0&search=web&lg=en\">Back</a>&nbsp;" + hit_link +
                      "0&search=web&lg=en\">1</a>&nbsp;2&nbsp;</td></tr>"),
            std::string::npos)
      << rest;
  EXPECT_NE(Search("search=web&pi=2&pskip=4").find(">1. 1. Shop 41</a>"), std::string::npos)
      << "pskip belongs to hit pi only";
  // The offset is the largest signed 64-bit number, so adding even one to it would overflow. No
  // page is listed, and Back leads to pskip=2, which is six pages less one group of four.
  const std::string past = Search("search=web&pi=1&pskip=9223372036854775807");
  EXPECT_EQ(past.find("Shop"), std::string::npos) << past;
  EXPECT_NE(past.find(hit_link + "2&search=web&lg=en\">Back</a>"), std::string::npos)
      << "an offset past the pages links back" << past;
  EXPECT_EQ(Search("search=web&skip=9223372036854775807"), "<p class=\"none\">Nothing found</p>");
}

TEST_F(SearchDbTest, PicturesOfAHitsNavigation) {
  // The picture numbers all differ, so each address below tells which attribute it came from: 53
  // is the Back picture without a link, 54 the linked More, 51 the linked Back and 52 its
  // rollover. 59 is the width and 60 the height.
  Template("51=\"5\" 52=\"6\" 53=\"4\" 54=\"7\" 59=\"20\" 60=\"10\"");
  Text(40, "<p>web things</p>");
  for (int p = 41; p <= 46; ++p) Page(p, 40, "Shop " + std::to_string(p));
  const std::string address = "search?tml=9&skip=0&pi=1&pskip=";

  const std::string first = Words("web");
  EXPECT_NE(first.find("<tr><td class=\"nav\"><img src=\"img?n=4\" title=\"Back\" alt=\"Back\" border=\"0\" "
                       "height=\"10\" width=\"20\" />&nbsp;1&nbsp;"),
            std::string::npos)
      << "the disabled picture on the first pages" << first;
  EXPECT_NE(first.find("&nbsp;<a href=\"" + address + "4&search=web&lg=en\" title=\"More\"><img src=\"img?n=7\" "
                       "title=\"More\" alt=\"More\" border=\"0\" height=\"10\" width=\"20\" /></a></td></tr>"),
            std::string::npos)
      << first;

  const std::string rest = Search("search=web&pi=1&pskip=4");
  EXPECT_NE(rest.find("<a href=\"" + address + "0&search=web&lg=en\" title=\"Back\"><img src=\"img?n=5\""),
            std::string::npos)
      << rest;
  EXPECT_NE(rest.find("onMouseOver=\"XN_swapImage('Image1','','img?n=6',1)\""), std::string::npos)
      << "the rollover picture is wired by the page";
}

TEST_F(SearchDbTest, StoredTextsAreConvertedForTheVisitor) {
  // Texts are uploaded in windows-1251 and must reach the visitor in KOI8-R. The ini repeats the
  // segment and password of site a, which the uploads below still need.
  cwd_.WriteIni(GateIniParams(db_) + "charsource=cp1251\r\nchardest=koi8r\r\n[segment]\r\na.example=_a\r\n"
                "[sitepass]\r\na.example=open sesame\r\n");
  Text(20, "<p>\xD0\xEE\xE7\xFB web</p>");
  Page(30, 20, "\xD1\xE0\xE4");
  const std::string out = Words("web");
  // The same three letters in both code pages: D1 E0 E4 in windows-1251 is F3 C1 C4 in KOI8-R.
  EXPECT_NE(out.find(">1. \xF3\xC1\xC4</a>"), std::string::npos) << "the page's name" << out;
  // Likewise D0 EE E7 FB becomes F2 CF DA D9, and the ASCII word beside it is still found and
  // marked.
  EXPECT_NE(out.find("\xF2\xCF\xDA\xD9 <span class=\"xhit\">web</span>"), std::string::npos) << "the text";
}

TEST_F(SearchDbTest, GalleryItemsLinkToTheirGalleryPage) {
  Upload("t=tmpl&id=3&type=t&name=G", "<data 1=\"1\" 2=\"2\"></data>");
  Text(101, "<p>Item one</p>");
  Text(102, "<p>Item two</p>");
  Text(103, "<p>Item three with a rose</p>");
  // The order of this list gives each text its place in the gallery, which the links of the hits
  // depend on.
  Upload("t=gallerydetail&id=5&name=G", "101;102;103;");
  Text(20, "<div><#gallery=5;3;></div>");
  Page(30, 20, "Garden");

  const std::string out = Words("rose");
  // Text 103 is on no page of its own, so its hit links to page 30, whose text shows gallery 5
  // with template 3. It is the third item, place 2 counted from zero, and gskip=2 opens the
  // gallery there.
  EXPECT_NE(out.find("<a class=\"url\" href=\"/page?lg=en&id=30&gid=5&gtmpl=3&gskip=2\">1. Garden</a>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<td class=\"txt\">Item three with a <span class=\"xhit\">rose</span> </td>"),
            std::string::npos);
}

// The links, gallery places and page names of a result come in one read,
// each part in the order its own lookup gives: the first page link of a
// text, its first gallery place by position (not by gallery), titles in
// the visitor's language; a gallery that no text shows links nowhere.
TEST_F(SearchDbTest, LinksPlacesAndTitlesOfAResultInOneRead) {
  Upload("t=tmpl&id=3&type=t&name=G", "<data 1=\"1\" 2=\"2\"></data>");
  for (int item = 101; item <= 104; ++item) Text(item, "<p>Item " + std::to_string(item) + " with a rose</p>");
  Upload("t=gallerydetail&id=5&name=G", "101;102;103;104;");
  Upload("t=gallerydetail&id=6&name=H", "103;101;");
  Upload("t=gallerydetail&id=7&name=Unshown", "104;");
  Text(20, "<div><#gallery=5;3;></div>");
  Text(21, "<div><#gallery=6;3;></div>");
  Page(30, 20, "Garden");
  Page(31, 21, "Hedge");
  Text(22, "<p>a rose on two pages</p>");
  Page(32, 22, "Roses");
  Upload("t=page&lg=de&st=n&id=32&name=Rosen", "<data 6=\"22\"></data>");
  Page(33, 22, "More roses");

  std::vector<std::string> statements;
  // The statements are copied into strings, as a view need not outlive the call. SearchOnce is
  // used so that a single run is recorded, and the observer is taken off afterwards because it
  // refers to a local vector and would record later requests as well.
  SetDbStatementObserver([&](std::string_view sql) { statements.emplace_back(sql); });
  const std::string out = SearchOnce("search=rose");
  SetDbStatementObserver(nullptr);
  EXPECT_NE(out.find("Found: 7 pages."), std::string::npos) << out;
  // 101: first in gallery 6 at 2, after gallery 5 at 1: gallery 5's page.
  EXPECT_NE(out.find("href=\"/page?lg=en&id=30&gid=5&gtmpl=3&gskip=0\">1. Garden</a>"), std::string::npos) << out;
  // Text 102 is second in gallery 5 but gets gskip=0 like the first, because the link opens the
  // group of two that holds the item: places 0 and 1 start at 0, places 2 and 3 at 2.
  EXPECT_NE(out.find("href=\"/page?lg=en&id=30&gid=5&gtmpl=3&gskip=0\">2. Garden</a>"), std::string::npos);
  // 103: gallery 6 at 1 comes before gallery 5 at 3.
  EXPECT_NE(out.find("href=\"/page?lg=en&id=31&gid=6&gtmpl=3&gskip=0\">3. Hedge</a>"), std::string::npos) << out;
  EXPECT_EQ(out.find("gid=7"), std::string::npos) << "no text shows gallery 7";
  EXPECT_EQ(out.find("Item 104"), std::string::npos) << "nor any page: its hit shows nothing" << out;
  // Text 22 is number 5 after number 3, because item 104 keeps number 4 although nothing is
  // printed for it.
  EXPECT_NE(out.find(">5. 1. <span class=\"thit\">Rose</span>s</a>"), std::string::npos) << out;
  EXPECT_NE(out.find(">5. 2. More <span class=\"thit\">rose</span>s</a>"), std::string::npos);
  EXPECT_NE(out.find(">6. <span class=\"thit\">Rose</span>n</a>"), std::string::npos) << "a title hit";
  size_t name_reads = 0, together = 0, gallery_sizes = 0, gallery_templates = 0, page_reads = 0;
  // Each matching statement adds 1. `together` counts a statement only if it reads names, links
  // and gallery places at once, so with name_reads also at 1 both counts mean the same statement.
  for (const std::string& sql : statements) {
    const bool names = ReadsPageNames(sql);
    name_reads += names;
    together += names && sql.find("from used_a u left join page_a p on p.id = u.did where u.uid in") != std::string::npos &&
                sql.find("from gallerydetail_a where di in") != std::string::npos;
    gallery_sizes += sql.find("from gallerydetail_a where idf") != std::string::npos;
    gallery_templates += sql.find("from tmpl_a where") != std::string::npos;
    page_reads += sql.find("select name,lang from page_a where id =") != std::string::npos ||
                  sql.find("select Did from used_a where uid =") != std::string::npos;
  }
  EXPECT_EQ(name_reads, 1u);
  EXPECT_EQ(together, 1u) << "the names and places come with the links";
  EXPECT_EQ(gallery_sizes, 3u)
      << "one read per gallery (5, 6, 7) with the text that shows it and that text's page";
  EXPECT_EQ(page_reads, 0u) << "the gallery pages and their names come with their gallery";
  // Read one by one without the key of the galleries texts name: the same
  // reply.
  db_.Exec("rename table gallerytextlisted_a to gallerytextlisted_off");
  EXPECT_EQ(SearchOnce("search=rose"), out);
  // Renamed back so that the rest of the test runs with the table in place.
  db_.Exec("rename table gallerytextlisted_off to gallerytextlisted_a");
  EXPECT_EQ(gallery_templates, 3u) << "no template for a gallery that no page shows";

  // Gives the result page a German part, so the search with lg=de has a page in its own language
  // to be shown on.
  Upload("t=page&st=n&id=90&name=Ergebnis&lg=de", "<data 6=\"91\"></data>");
  const std::string german = Request("GET", "/search?tml=9&search=two+pages&lg=de", "");
  EXPECT_NE(german.find(">1. 1. Rosen</a>"), std::string::npos) << german;
  // Page 33 has no German part and is listed under its English name.
  EXPECT_NE(german.find(">1. 2. More roses</a>"), std::string::npos) << german;
  // A page linked from two hits (its German part shows another text) is
  // named alike for both, in the visitor's language or else by its first
  // part.
  Upload("t=page&lg=de&st=n&id=32&name=Rosen", "<data 6=\"23\"></data>");
  Text(23, "<p>two pages, one rose</p>");
  Upload("t=page&st=n&id=90&name=Resultat&lg=fr", "<data 6=\"91\"></data>");
  // Page 32 has a German and an English part but no French one, so the French visitor gets the
  // name of the part whose code sorts first, de before en.
  for (const auto& [lang, title] : {std::pair{"de", "Rosen"}, std::pair{"en", "Roses"}, std::pair{"fr", "Rosen"}}) {
    const std::string both = Request("GET", std::string("/search?tml=9&search=two+pages&lg=") + lang, "");
    const std::string link = std::string("<a class=\"url\" href=\"/page?lg=") + lang + "&id=32\">";
    EXPECT_EQ(Occurrences(both, link + "1. 1. " + title + "</a>"), 1u) << lang << both;
    // A second number appears only when a hit lists several pages: text 22 is on pages 32 and 33
    // and gives "1. 1.", while text 23 is on page 32 alone and gives a plain "2."
    EXPECT_EQ(Occurrences(both, link + "2. " + title + "</a>"), 1u) << lang << both;
  }

  Template("40=\"0\"");  // no titles: the names are not read
  statements.clear();
  SetDbStatementObserver([&](std::string_view sql) { statements.emplace_back(sql); });
  // Words searches both ways while the observer is set, so neither the indexed read nor the scan
  // may fetch page names.
  const std::string untitled = Words("pages");
  SetDbStatementObserver(nullptr);
  EXPECT_EQ(untitled.find("Roses</a>"), std::string::npos) << untitled;
  EXPECT_NE(untitled.find("a rose on two <span class=\"xhit\">pages</span>"), std::string::npos) << untitled;
  for (const std::string& sql : statements) {
    EXPECT_FALSE(ReadsPageNames(sql)) << sql;
    EXPECT_EQ(sql.find("from gallerydetail_a where di in"), std::string::npos) << "no hit is a gallery item: " << sql;
  }
}

// Which rows a search shows: a page by a link to it as a text's page, a
// text by such a link from it or by a gallery place. A result page read in
// table order tests that per row, the count and the read by the word index
// over lists of links; a scan's reply must equal the indexed one (Search),
// also for links of other kinds, links without a page and a page that no
// link shows.
TEST_F(SearchDbTest, ShownRowsAreTheSameForEveryRead) {
  Upload("t=tmpl&id=3&type=t&name=G", "<data 1=\"1\" 2=\"2\"></data>");
  Text(101, "<p>tulip in a gallery</p>");
  Upload("t=gallerydetail&id=5&name=G", "101;");
  Text(20, "<div><#gallery=5;3;></div><p>tulip field</p>");
  Page(30, 20, "Garden");
  Text(21, "<p>tulip behind a meta link</p>");
  Text(22, "<p>tulip linked without a page</p>");
  Text(23, "<p>tulip that a page shows</p>");
  Page(33, 23, "Shown");
  Page(34, 23, "Tulip page shown");
  Upload("t=page&lg=en&st=n&id=35&name=" + Enc("Tulip page that shows nothing"), "<data></data>");
  // Links that differ from a plain one in a single point or two: 9001 ties text 21 to page 33
  // under another label, 9002 and 9004 have a text but no page, and 9003 has page 35 but no text.
  // The count, the indexed read and the scan have to judge them alike.
  db_.Exec("insert into used_a (id,label,uid,did,lang) values (9001,'metapage',21,33,'en'), "
           "(9002,'textpage',22,null,'en'), (9003,'textpage',null,35,'en'), (9004,'textpage',21,null,'en')");

  const std::string out = Words("tulip");
  EXPECT_NE(out.find("tulip</span> in a gallery"), std::string::npos) << "a gallery item: " << out;
  EXPECT_NE(out.find("tulip</span> field"), std::string::npos);
  EXPECT_NE(out.find("tulip</span> that a page shows"), std::string::npos);
  EXPECT_NE(out.find("<span class=\"thit\">Tulip</span> page shown</a>"), std::string::npos) << "a page's title";
  const size_t found = out.find("Found: ");
  // Fatal, because substr below throws when it is given a position past the end.
  ASSERT_NE(found, std::string::npos) << out;
  // Keeps "Found: " and the number as they are printed, so the totals of the one-hit pages can be
  // compared without fixing the number here.
  const std::string total = out.substr(found, out.find(" pages.", found) - found);
  // One hit per result page: each page, read on its own, in the same order.
  Template("10=\"1\"");
  std::string pages;
  for (int skip = 0; skip < 7; ++skip) {
    // Each skip is a request of its own, run both ways by Search, and has to report the same total
    // as the ten-hit result.
    const std::string one = Search("search=tulip&skip=" + std::to_string(skip));
    EXPECT_NE(one.find(total + " pages."), std::string::npos) << skip << ": " << one;
    pages += one;
  }
  for (const char* hit : {"in a gallery", "field", "that a page shows", "page shown</a>"}) {
    EXPECT_NE(pages.find(hit), std::string::npos) << hit;
  }
}

TEST_F(SearchDbTest, MetaHitsFollowTheTextHits) {
  Template("2=\"1\" 3=\"1\" 10=\"1\" 49=\"meta\"");
  Upload("t=meta&id=64&m=keywords&at=name&name=K", "gardening, roses");
  Text(20, "<p>Roses in the sun</p>");
  // Attribute 2 attaches meta 64 to the page; the leading space keeps it apart from attribute 6.
  Page(30, 20, "Garden", " 2=\"64;\"");

  const std::string first = Words("roses");
  // The one page counts twice, once for its text and once for its keywords. With one hit per
  // result page the meta hit moves to skip=1, where it is number 2.
  EXPECT_NE(first.find("Found: 2 pages."), std::string::npos) << first;
  EXPECT_NE(first.find(">1. Garden</a>"), std::string::npos);
  EXPECT_NE(first.find("<span class=\"xhit\">Roses</span> in the sun"), std::string::npos);

  const std::string second = Search("search=roses&skip=1");
  EXPECT_NE(second.find(">2. Garden</a></td></tr><tr><td class=\"meta\">[KEYWORDS]</td></tr>"
                        "<tr><td class=\"txt\">gardening, <span class=\"xhit\">roses</span></td></tr>"),
            std::string::npos)
      << second;
}

// Titles of the listed pages, read for a whole result at once: the name in
// the visitor's language, else the first part's, of the same-numbered
// parts the one of the first language code; a page without any row is not
// listed.
TEST_F(SearchDbTest, ListedPagesAreTitledInTheVisitorsLanguage) {
  Text(20, "<p>garden one</p>");
  Text(21, "<p>garden two</p>");
  Page(30, 20, "Garden");
  Upload("t=page&lg=de&st=n&id=30&name=Garten", "<data 6=\"20\"></data>");
  Upload("t=page&lg=fr&st=n&id=31&name=Jardin", "<data 6=\"21\"></data>");
  // Page 31 gets its French part first and its German one second, so the English visitor's
  // "Zweiter" shows that the language code decides and not the order of storing.
  Upload("t=page&lg=de&st=n&id=31&name=Zweiter", "<data 6=\"21\"></data>");
  db_.Exec("insert into used_a (id,label,uid,did,lang) values (900,'textpage',21,32,'en')");  // no page 32
  for (const char* lang : {"de", "fr"}) {
    Upload(std::string("t=page&st=n&id=90&name=Results&lg=") + lang, "<data 6=\"91\"></data>");
  }
  struct Case {
    const char* lang;
    std::vector<const char*> titles;
  } cases[] = {
      {"en", {">1. Garden</a>", ">2. 1. Zweiter</a>"}},
      {"de", {">1. Garten</a>", ">2. 1. Zweiter</a>"}},
      {"fr", {">1. Garten</a>", ">2. 1. Jardin</a>"}},
  };
  for (const Case& c : cases) {
    // Each text holds just one of the two words and both are still hits, so one matching word is
    // enough.
    const std::string page = Request("GET", std::string("/search?tml=9&search=one+two&lg=") + c.lang, "");
    for (const char* title : c.titles) EXPECT_NE(page.find(title), std::string::npos) << c.lang << " " << title;
    EXPECT_EQ(page.find("id=32"), std::string::npos) << c.lang;
  }
  EXPECT_NE(Words("one two").find(">2. 1. Zweiter</a>"), std::string::npos) << "the index answers the same";
}

TEST_F(SearchDbTest, PluralFormsOfTheCount) {
  // A count of 1 takes the word after &1, and 5, which has no line of its own, takes the one after
  // the bare &.
  Template("12=\"1\" 14=\"&=pages\r\n&1=page\r\n&11=pages\"");
  Pages({"rose"});
  EXPECT_NE(Words("rose").find("Found: 1 page</td>"), std::string::npos) << Words("rose");
  // Text 20 and page 30 are overwritten and four more are added, so the count is 5 and not 6.
  Pages({"rose", "rose", "rose", "rose", "rose"});
  EXPECT_NE(Words("rose").find("Found: 5 pages</td>"), std::string::npos);
}

TEST_F(SearchDbTest, OneLogRowForTheFirstResultPageOnly) {
  Template("10=\"1\" 50=\"1\"");
  Pages({"web one", "web two"});
  Search("search=web");
  Search("search=web&skip=1");
  Search("search=web&pi=1&pskip=4");
  Search("search=ab");
  // The date is compared and the duration only tested for its sign inside the query, since neither
  // has a fixed value. fcount is 2 although a result page shows one hit: it holds the hits of the
  // whole search. The later result page, the later group of pages and the two-letter search leave
  // no row.
  const auto rows = Rows("select dt = curdate(), req, fcount, stm >= 0 from searchrequest_a");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"1", "web", "2", "1"}}));
}

TEST_F(SearchDbTest, RestrictedTextsStayOutOfTheIndex) {
  Text(51, "<p>secretword inside</p>");
  Text(54, "<p>openword inside</p>");
  // The part after the semicolon is hex text: "7" is byte 0x37 and is written 37, and "0" is
  // written 30. Text 54, included with 30, can be found through page 31, while text 51, included
  // with 37, must not be found through page 30.
  Text(20, "<p>public words</p><#pgeg=51;" + Hex("7") + ">");
  Text(21, "<p>other words</p><#pgeg=54;" + Hex("0") + ">");
  Page(30, 20, "Members");
  Page(31, 21, "Everyone");

  EXPECT_EQ(Words("secretword"), "<p class=\"none\">Nothing found</p>");
  // Text 51's own row may hold the word; the row of text 20, which includes it, must not.
  EXPECT_EQ(Count("select count(*) from search_a where textv like '%secretword%' and id <> 51"), 0);
  EXPECT_NE(Words("openword").find(">1. Everyone</a>"), std::string::npos) << "shown to every visitor";
}

TEST_F(SearchDbTest, HostileWordsAnswerSafely) {
  // The texts come in near pairs: taken as wildcards, the percent sign in "50%" would also match
  // "500" on page 31, and the underscore in "a_c" would match "abc" on page 32.
  Pages({"<p>save 50% now</p>", "<p>save 500 now</p>", "<p>abc def</p>", "<p>a_c ghi</p>",
         "<p>o'neil \"x\" said</p>", "<p>&lt;script&gt;alert(1)&lt;/script&gt; web</p>",
         "<p>\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0</p>", "<p>back\\slash</p>"});
  struct Case {
    const char* name;
    std::string words;
    std::vector<const char*> pages;  // hits, in order
  } cases[] = {
      {"percent is no wildcard", "50%", {"Page 30"}},
      {"underscore is no wildcard", "a_c", {"Page 33"}},
      {"quotes", "o'neil \"x\"", {"Page 34"}},
      {"markup in the words", "<script>alert(1)</script>", {"Page 35"}},
      {"backslash", "k\\s", {"Page 37"}},
      {"windows-1251 capitals", "\xCF\xD0\xC8\xC2\xC5\xD2", {"Page 36"}},
  };
  for (const Case& c : cases) {
    const std::string out = Words(c.words);
    size_t hits = 0;
    for (const char* page : c.pages) {
      ++hits;
      EXPECT_NE(out.find(">" + std::to_string(hits) + ". " + page + "</a>"), std::string::npos) << c.name << out;
    }
    // No hit may carry the next number, so the listed pages are all there is and a stray match
    // fails the test.
    EXPECT_EQ(out.find(">" + std::to_string(hits + 1) + ". "), std::string::npos) << c.name << out;
    EXPECT_EQ(out.find("<script"), std::string::npos) << c.name;
  }

  const std::string marked = Words("<script>alert(1)</script>");
  EXPECT_NE(marked.find("<span class=\"words\">&lt;script&gt;alert(1)&lt;/script&gt;</span>"), std::string::npos);
  EXPECT_NE(marked.find("<span class=\"xhit\">&lt;script&gt;alert(1)&lt;/script&gt;</span> web"),
            std::string::npos)
      << marked;
  EXPECT_NE(Words("o'neil \"x\"").find("<span class=\"xhit\">&quot;x&quot;</span>"), std::string::npos);
  // In windows-1251 these capitals stand 0x20 below their small letters, D0 against F0 for
  // example. The search ignores that difference, but the marked word keeps the bytes of the text.
  EXPECT_NE(Words("\xCF\xD0\xC8\xC2\xC5\xD2").find("<span class=\"xhit\">\xCF\xF0\xE8\xE2\xE5\xF2</span>"),
            std::string::npos)
      << "the text's own spelling is marked";
  EXPECT_NE(Words("<#unique=1> web").find("&lt;#unique=1&gt;"), std::string::npos)
      << "a placeholder in the words stays text";
  // "Page 3" begins the name of each page from 30 to 37, so a single check rules them all out.
  EXPECT_EQ(Words("') or 1=1 --").find("Page 3"), std::string::npos);
}

TEST_F(SearchDbTest, EmptyAndHugeQueries) {
  Pages({"web one", "web two"});
  std::vector<std::string> statements;
  SetDbStatementObserver([&](std::string_view sql) { statements.emplace_back(sql); });
  const std::string page = Request("GET", "/search?tml=9&lg=en&search=", "");
  SetDbStatementObserver({});
  EXPECT_NE(page.find("<div id=out></div>"), std::string::npos) << page;
  // An empty search still renders the page with an empty block, but must answer without reading
  // the table of texts.
  for (const std::string& sql : statements) EXPECT_EQ(sql.find("from search_a"), std::string::npos) << sql;

  std::string repeated, distinct;
  while (repeated.size() < 10 * 1024) repeated += "web ";
  // Each word with its space takes 8 bytes, which makes 1280 different words; `repeated` holds the
  // same one 2560 times. None of the different words occurs in the two texts.
  for (int i = 0; distinct.size() < 10 * 1024; ++i) distinct += "w" + std::to_string(100000 + i) + " ";
  const auto start = std::chrono::steady_clock::now();
  const std::string many = Words(repeated);
  EXPECT_NE(many.find("Found: 2 pages."), std::string::npos) << many.substr(0, 300);
  EXPECT_NE(many.find(">2. Page 31</a>"), std::string::npos);
  EXPECT_EQ(Words(distinct), "<p class=\"none\">Nothing found</p>");
  // The limit covers four searches, as each of the two Words calls runs its search both ways.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(SearchDbTest, TemplateIdMustBeANumber) {
  Pages({"web one"});
  // "9x" and the encoded "9 or 1=1" begin with the id of a real template, so reading just the
  // leading digit would find it. The other two have no digit at all.
  for (const char* tml : {"9x", "9%20or%201=1", "", "-"}) {
    std::vector<std::string> statements;
    SetDbStatementObserver([&](std::string_view sql) { statements.emplace_back(sql); });
    const std::string page = Request("GET", std::string("/search?search=web&lg=en&tml=") + tml, "");
    // The observer refers to a vector that lives for one round of the loop, so it is taken off
    // before the round ends.
    SetDbStatementObserver({});
    EXPECT_EQ(page.find("id=out"), std::string::npos) << tml;
    for (const std::string& sql : statements) EXPECT_EQ(sql.find("searchtmpl"), std::string::npos) << sql;
  }
  // The language decodes to "><b>, which would close the attribute and open a tag if it were
  // copied into the links. It is dropped instead, and the links carry an empty lg.
  const std::string odd = Request("GET", "/search?tml=9&search=web&lg=%22%3E%3Cb%3E", "");
  EXPECT_NE(odd.find("href=\"/page?lg=&id=30\">1. Page 30</a>"), std::string::npos) << "a language is a code or none";
  EXPECT_EQ(odd.find("<b>"), std::string::npos);
}

}  // namespace
}  // namespace lumen
