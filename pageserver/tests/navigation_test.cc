/*
 * Builds page navigation for a list and compares the resulting HTML with what is expected. The
 * tests set item count, page size and start on the fixture's navigation object, run Build and then
 * read the previous, middle and next parts, while handlers record what was reported and in which
 * order. Long rows of page numbers are first reduced to a short notation, so that a table of cases
 * stays readable. The last test asks for page addresses directly, without Build.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "foundation/http_coder.h"
#include "foundation/tag_utils.h"
#include "pageserver/widgets/navigation.h"

namespace lumen {
namespace {

class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() {
    nav_.SetXnTagUtils(&tag_utils_);
    nav_.SetXnHttpCoder(&coder_);
    nav_.SetCgiPath("http://h");
    nav_.SetTmplId(3);
    nav_.SetSearchStr("q");
    nav_.OnNavigatePrevious = [this](TXnNavigation&, int64_t id, const std::string& s) {
      events_.push_back("prev " + std::to_string(id) + " " + s);
    };
    nav_.OnNavigateNext = [this](TXnNavigation&, int64_t id, const std::string& s) {
      events_.push_back("next " + std::to_string(id) + " " + s);
    };
    nav_.OnNavigateMiddle = [this](TXnNavigation&, int64_t id, const std::string& s) {
      events_.push_back("middle " + std::to_string(id) + " " + s);
    };
  }

  // The numbers must be set before Build, which works from them. Styles, pictures and captions set
  // earlier in a test stay in force, while the recorded events are cleared so that they belong to
  // this run alone.
  void Build(int64_t count, int64_t limit, int64_t skip, int64_t max_view = 10) {
    nav_.SetCount(count);
    nav_.SetLimit(limit);
    nav_.SetLimStart(skip);
    nav_.SetMaxNavPageView(max_view);
    events_.clear();
    nav_.Build();
  }

  // nav_ is handed the addresses of these two, so they are declared before it: members are
  // destroyed in reverse order, and nav_ goes first.
  TXnTagUtils tag_utils_;
  TXnHttpCoder coder_;
  TXnNavigation nav_;
  std::vector<std::string> events_;
};

// The middle part in short: "…" for an ellipsis, "[n]" for the current page,
// "n" for a link, which must lead to the skip of page n.
std::string Shape(const std::string& middle, int64_t limit) {
  // Group 1 is an ellipsis with its blanks, 2 a separator, 3 and 4 the skip and number of a link,
  // 5 the bare current number. The ellipsis must come before the separator, or its leading blank
  // would match as group 2.
  static const std::regex token(
      R"re((&nbsp;&#8230;&nbsp;)|(&nbsp;)|<a href="[^"]*&skip=(\d+)">(\d+)</a>|(\d+))re");
  std::string out;
  size_t pos = 0;
  for (std::sregex_iterator it(middle.begin(), middle.end(), token), end; it != end; ++it) {
    const std::smatch& m = *it;
    // The iterator searches and so would jump over text that fits no token; comparing positions
    // turns such a gap into a failure message.
    if (static_cast<size_t>(m.position()) != pos) return "unexpected text at " + std::to_string(pos);
    pos = m.position() + m.length();
    if (m[2].matched) continue;
    if (!out.empty()) out += ' ';
    if (m[1].matched) {
      out += "…";
    } else if (m[4].matched) {
      // Page 11 at 10 items a page must skip 100.
      const int64_t n = std::stoll(m[4]);
      if (std::stoll(m[3]) != (n - 1) * limit) return "page " + m[4].str() + " links to " + m[3].str();
      out += m[4].str();
    } else {
      out += "[" + m[5].str() + "]";
    }
  }
  if (pos != middle.size()) return "unexpected tail " + middle.substr(pos);
  return out;
}

TEST_F(NavigationTest, PageNumbersAndEllipses) {
  struct Case {
    const char* name;
    int64_t count, limit, skip, max_view;
    const char* shape;
    bool previous, next;
  };
  // The current page is skip / limit + 1, so 150 at 10 is page 16. In the middle, half of max_view
  // goes to either side: 10 shows 11 to 21, and 5 shows 14 to 18, the half rounded down. At an end
  // the window shifts inward and still shows max_view numbers, as 21 to 30 does. An ellipsis marks
  // pages cut off on its side.
  const Case cases[] = {
      {"95 items, first page", 95, 10, 0, 10, "[1] 2 3 4 5 6 7 8 9 10", false, true},
      {"300 items, middle", 300, 10, 150, 10, "… 11 12 13 14 15 [16] 17 18 19 20 21 …", true, true},
      {"300 items, first page", 300, 10, 0, 10, "[1] 2 3 4 5 6 7 8 9 10 …", false, true},
      {"300 items, last page", 300, 10, 290, 10, "… 21 22 23 24 25 26 27 28 29 [30]", true, false},
      {"no numbers asked, middle", 300, 10, 150, 0, "… [16] …", true, true},
      {"no numbers asked, first", 300, 10, 0, 0, "[1] …", false, true},
      {"no numbers asked, last", 300, 10, 290, 0, "… [30]", true, false},
      {"odd view count", 300, 10, 150, 5, "… 14 15 [16] 17 18 …", true, true},
      {"more numbers than pages", 25, 10, 10, 10, "1 [2] 3", true, true},
      {"pages above 65535", 700000, 10, 699990, 4, "… 69997 69998 69999 [70000]", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.count, c.limit, c.skip, c.max_view);
    EXPECT_EQ(Shape(nav_.MiddleObject(), c.limit), c.shape) << nav_.MiddleObject();
    EXPECT_EQ(!nav_.PreviousObject().empty(), c.previous) << nav_.PreviousObject();
    EXPECT_EQ(!nav_.NextObject().empty(), c.next) << nav_.NextObject();
  }
}

TEST_F(NavigationTest, PreviousAndNextLinks) {
  nav_.SetLinkStyle("nv");
  Build(300, 10, 150);
  EXPECT_EQ(nav_.PreviousObject(),
            "<a class=\"nv\" href=\"http://h/search?search=q&tml=3&skip=140\">Previous</a>");
  EXPECT_EQ(nav_.NextObject(), "<a class=\"nv\" href=\"http://h/search?search=q&tml=3&skip=160\">Next</a>");

  nav_.SetStrPrevious("Back");
  nav_.SetStrNext("On");
  Build(95, 10, 0);
  EXPECT_EQ(nav_.PreviousObject(), "");
  EXPECT_EQ(nav_.NextObject(), "<a class=\"nv\" href=\"http://h/search?search=q&tml=3&skip=10\">On</a>");

  // A start inside the first page goes back to the first page, not before it.
  Build(95, 10, 5);
  EXPECT_EQ(nav_.PreviousObject(), "<a class=\"nv\" href=\"http://h/search?search=q&tml=3&skip=0\">Back</a>");
}

TEST_F(NavigationTest, CurrentPageSpanAndIndentPicture) {
  nav_.SetNonLinkStyle("cur");
  nav_.SetImgIndent(4);
  Build(30, 10, 10);
  // The indent picture takes the place of the blank between pages. Shape does not know it, so the
  // whole string is compared here.
  const std::string indent = "<img border=\"0\" height=\"1\" width=\"4\" src=\"img?n=0\" />";
  EXPECT_EQ(nav_.Indent(), indent);
  EXPECT_EQ(nav_.MiddleObject(), "<a href=\"http://h/search?search=q&tml=3&skip=0\">1</a>" + indent +
                                     "<span class=\"cur\">2</span>" + indent +
                                     "<a href=\"http://h/search?search=q&tml=3&skip=20\">3</a>");
}

TEST_F(NavigationTest, Pictures) {
  nav_.SetImgWidth(20);
  nav_.SetImgHeight(10);
  nav_.SetImgPrevd(11);
  nav_.SetImgPrevn(12);
  nav_.SetImgPrevs(13);
  nav_.SetImgNextd(21);
  nav_.SetImgNextn(22);

  // On the first page the previous picture is number 11, without a link. Once there is a page to
  // go back to, it is 12 inside a link, with 13 named in a swap tag. The next side is given no
  // such third picture, so its link has no swap tag.
  Build(30, 10, 0);
  EXPECT_EQ(nav_.PreviousObject(),
            "<img src=\"img?n=11\" border=\"0\" height=\"10\" width=\"20\" title=\"Previous\" alt=\"Previous\" />");
  EXPECT_EQ(nav_.NextObject(),
            "<a href=\"http://h/search?search=q&tml=3&skip=10\" title=\"Next\"><img src=\"img?n=22\" "
            "border=\"0\" height=\"10\" width=\"20\" title=\"Next\" alt=\"Next\" /></a>");

  Build(30, 10, 20);
  EXPECT_EQ(nav_.PreviousObject(),
            "<a href=\"http://h/search?search=q&tml=3&skip=10\" title=\"Previous\"><img src=\"img?n=12\" "
            "border=\"0\" height=\"10\" width=\"20\" title=\"Previous\" alt=\"Previous\" <#swap=13> /></a>");
  EXPECT_EQ(nav_.NextObject(),
            "<img src=\"img?n=21\" border=\"0\" height=\"10\" width=\"20\" title=\"Next\" alt=\"Next\" />");

  // The normal picture at 0 clears the other two.
  nav_.SetImgPrevn(0);
  EXPECT_EQ(nav_.ImgPrevs(), 0);
  EXPECT_EQ(nav_.ImgPrevd(), 0);
  nav_.SetImgNextn(0);
  EXPECT_EQ(nav_.ImgNextd(), 0);
}

TEST_F(NavigationTest, NothingToPage) {
  nav_.SetObjectId(9);
  const struct {
    const char* name;
    int64_t count, limit, skip;
  } cases[] = {
      {"7 items on one page", 7, 10, 0},
      {"exactly one page", 10, 10, 0},
      {"page size 0", 50, 0, 0},
      {"page size 0 with a skip", 50, 0, 20},
      {"negative page size", 50, -5, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.count, c.limit, c.skip);
    EXPECT_EQ(nav_.PreviousObject(), "");
    EXPECT_EQ(nav_.MiddleObject(), "");
    EXPECT_EQ(nav_.NextObject(), "");
    // The handlers run even when there is nothing to show; each entry then ends after the id and a
    // blank, with an empty string behind it.
    EXPECT_EQ(events_, (std::vector<std::string>{"prev 9 ", "next 9 ", "middle 9 "}));
  }
}

TEST_F(NavigationTest, EventsInOrderAndNothingWithoutLinks) {
  nav_.SetObjectId(4);
  Build(25, 10, 10);
  ASSERT_EQ(events_.size(), 3u);
  EXPECT_EQ(events_[0], "prev 4 " + nav_.PreviousObject());
  EXPECT_EQ(events_[1], "next 4 " + nav_.NextObject());
  EXPECT_EQ(events_[2], "middle 4 " + nav_.MiddleObject());

  TXnNavigation unlinked;
  bool fired = false;
  unlinked.OnNavigateMiddle = [&](TXnNavigation&, int64_t, const std::string&) { fired = true; };
  // No coder is set here. 300 items by 10 would give 30 pages, so the empty middle and the silent
  // handler do not come from having too little to page.
  unlinked.SetXnTagUtils(&tag_utils_);
  unlinked.SetCount(300);
  unlinked.SetLimit(10);
  unlinked.Build();
  EXPECT_FALSE(fired);
  EXPECT_EQ(unlinked.MiddleObject(), "");
}

TEST_F(NavigationTest, Addresses) {
  std::string url;
  nav_.SetSearchStr("a b");
  nav_.SetLang("de");
  nav_.PageUrl(20, url);
  EXPECT_EQ(url, "http://h/search?search=a+b&tml=3&skip=20&lg=de");

  // PageUrl overwrites the string it is given, as the reuse of url shows, and it works here with
  // only the coder set.
  TXnNavigation gallery;
  gallery.SetXnHttpCoder(&coder_);
  gallery.SetNavigationType(xnntGALLERY);
  EXPECT_EQ(gallery.SkipWord(), "gskip");
  EXPECT_EQ(gallery.TemplateWord(), "gtmpl");
  EXPECT_EQ(gallery.NavObjectIdWord(), "gid");
  EXPECT_EQ(gallery.LimitWord(), "");
  gallery.SetCgiPath("/gate");
  gallery.SetCurrentPage(8);
  gallery.SetObjectId(5);
  gallery.SetTmplId(6);
  gallery.SetVs(2);
  gallery.SetPm(5);
  gallery.PageUrl(12, url);
  EXPECT_EQ(url, "/gate/page?id=8&gid=5&gtmpl=6&gskip=12&vs=2&pm=5");
  // With pm at 0 the vs field goes too, although it is still 2.
  gallery.SetPm(0);
  gallery.PageUrl(12, url);
  EXPECT_EQ(url, "/gate/page?id=8&gid=5&gtmpl=6&gskip=12");

  gallery.SetNavigationType(xnntSEARCH);
  EXPECT_EQ(gallery.SkipWord(), "skip");
  EXPECT_EQ(gallery.TemplateWord(), "tml");
  EXPECT_EQ(gallery.NavObjectIdWord(), "sid");
  EXPECT_EQ(gallery.SearchWord(), "search");
}

}  // namespace
}  // namespace lumen
