// The search component's own rules: words to filters, filters to SQL,
// template settings, hit windows and highlighting, plural forms. No
// database: the runner only escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/connect_params.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "pageserver/search/search_highlight.h"
#include "pageserver/search/search_machine.h"

namespace lumen {
namespace {

// Holds one search machine wired to a run and tag utilities. The tests set its public fields, call
// BuildFilters to turn SearchText into filters, then read these through Values or as SQL through
// Where. GoogleTest builds a new fixture for each test, so settings changed in one do not reach
// the next; within a test they stay until set again.
class SearchMachineTest : public ::testing::Test {
 protected:
  SearchMachineTest() {
    params_.AddParameter("hostname", "127.0.0.1");
    run_.SetConnectParams(&params_);
    m_.XnRun = &run_;
    m_.XnTagUtils = &tags_;
  }

  // Flattens the filters to strings, in order, so that one comparison checks count, order, text
  // and phrase flag together. A phrase gets the prefix "P:", which tells the one-word phrase "P:
  // web " from the plain word " web ".
  std::vector<std::string> Values() const {
    std::vector<std::string> out;
    for (const TXnSearchFilterItem& f : m_.Filters()) out.push_back((f.Phrase ? "P:" : "") + f.FilterValue);
    return out;
  }
  std::string Where(bool meta) const {
    std::string w;
    m_.GetWhere(meta, w);
    return w;
  }

  // The order matters: run_ is given the address of params_, and m_ points to run_ and tags_.
  // Members are destroyed in reverse order, so m_ goes first and nothing outlives what it points
  // to.
  TConnectParams params_;
  TXnRun run_{TXnRunBuild::kPageServer};
  TXnTagUtils tags_;
  TXnSearchMachine m_;
};

TEST_F(SearchMachineTest, WordsBecomeFilters) {
  struct Case {
    const char* name;
    TXnMatchingStrategy strategy;
    const char* text;
    std::vector<std::string> filters;
  } cases[] = {
      {"all words with the phrase", xnmsAllWords, "web site", {"web", "site", "P:web site"}},
      {"blanks collapse", xnmsAllWords, "  web   site ", {"web", "site", "P:web site"}},
      {"short words only in the phrase", xnmsAllWords, "ab web", {"web", "P:ab web"}},
      {"one word, no phrase", xnmsAllWords, "web", {"web"}},
      {"two-letter word alone", xnmsAllWords, "ab", {}},
      {"any words: whole words", xnmsAnyWords, "web site", {" web ", " site ", "P: web site "}},
      {"exact phrase only", xnmsExactPhrase, "web site", {"P: web site "}},
      {"exact phrase of one word", xnmsExactPhrase, "web", {"P: web "}},
      {"repeats add nothing", xnmsAllWords, "web web", {"web", "P:web web"}},
      {"nothing", xnmsAllWords, "   ", {}},
  };
  for (const Case& c : cases) {
    m_.MatchingStrategy = c.strategy;
    m_.SearchText = c.text;
    // The same machine serves all the cases, so BuildFilters has to replace the earlier filters:
    // the last case expects none right after one that left two.
    m_.BuildFilters();
    EXPECT_EQ(Values(), c.filters) << c.name;
  }
}

// An excluded word gets no filter of its own but stays in the phrase, as short words do. The cap
// counts word filters only; the phrase comes on top of it.
TEST_F(SearchMachineTest, ExcludedWordsAndTheWordCap) {
  m_.ExcludeSearch = {"the"};
  m_.SearchText = "the web";
  m_.BuildFilters();
  EXPECT_EQ(Values(), (std::vector<std::string>{"web", "P:the web"}));

  std::string many;
  // Gives w1000 to w2999, all different and five bytes long, so neither the rule for repeats nor
  // the one for short words drops any, and only the cap can shorten the list.
  for (int i = 0; i < 2000; ++i) many += "w" + std::to_string(1000 + i) + " ";
  m_.SearchText = many;
  m_.BuildFilters();
  // Must stop the test on failure, since front() and back() below are undefined on an empty list.
  ASSERT_EQ(m_.Filters().size(), TXnSearchMachine::kMaxWordFilters + 1);
  EXPECT_EQ(m_.Filters().front().FilterValue, "w1000");
  EXPECT_TRUE(m_.Filters().back().Phrase);
}

TEST_F(SearchMachineTest, ConditionsQuoteAndEscapeTheWords) {
  m_.SearchText = "web site";
  m_.BuildFilters();
  // Each filter becomes one bracketed group with the searched columns as alternatives. The groups
  // are joined with OR, the phrase last.
  EXPECT_EQ(Where(false),
            "(TITLE LIKE '%web%' OR TEXT LIKE '%web%') OR (TITLE LIKE '%site%' OR TEXT LIKE '%site%') OR "
            "(TITLE LIKE '%web site%' OR TEXT LIKE '%web site%')");
  // Keywords and descriptions share the column META, so every LIKE is tied to its kind by AND;
  // without that, a hit in one kind would count for the other.
  EXPECT_EQ(Where(true),
            "((META LIKE '%web%' AND kind = 'keywords') OR (META LIKE '%web%' AND kind = 'description')) OR "
            "((META LIKE '%site%' AND kind = 'keywords') OR (META LIKE '%site%' AND kind = 'description')) OR "
            "((META LIKE '%web site%' AND kind = 'keywords') OR (META LIKE '%web site%' AND kind = 'description'))");

  // Wildcards, the LIKE escape and quotes match only themselves.
  m_.SearchText = "50%_o'k\\";
  m_.BuildFilters();
  // Two escapes lie on top of each other, one for LIKE and one for the SQL string. A % becomes \%
  // and then \\%, a backslash becomes two and then four, while a quote needs only the string's
  // single backslash. The outer % signs stay bare because they are the real wildcards.
  EXPECT_EQ(Where(false), "(TITLE LIKE '%50\\\\%\\\\_o\\'k\\\\\\\\%' OR TEXT LIKE '%50\\\\%\\\\_o\\'k\\\\\\\\%')");

  // One bit set serves both conditions: the text bit shows up only in the page condition, the
  // description bit only in the meta condition.
  m_.SearchStrategy = XnBit(xnssText) | XnBit(xnssDescr);
  m_.SearchText = "web";
  m_.BuildFilters();
  EXPECT_EQ(Where(false), "(TEXT LIKE '%web%')");
  EXPECT_EQ(Where(true), "((META LIKE '%web%' AND kind = 'description'))");
  // BuildFilters is not called again here: GetWhere reads SearchStrategy itself, so a change of
  // columns works on the filters already built.
  m_.SearchStrategy = XnBit(xnssKeywords);
  EXPECT_EQ(Where(false), "") << "no searched column, no condition";
}

// The names tell where the wildcard stands, not where the word does: xnsmfLikeStart gives '%web',
// which matches values ending in the word, and xnsmfLikeEnd gives 'web%'.
TEST_F(SearchMachineTest, FilterTypesGiveTheirOperators) {
  struct Case {
    TXnSearchMachineFilterType type;
    const char* where;
  } cases[] = {
      {xnsmfExact, "(TEXT = 'web')"},
      {xnsmfNot, "(TEXT <> 'web')"},
      {xnsmfLikeStart, "(TEXT LIKE '%web')"},
      {xnsmfLikeEnd, "(TEXT LIKE 'web%')"},
      {xnsfLikeMiddle, "(TEXT LIKE '%web%')"},
  };
  for (const Case& c : cases) {
    TXnSearchMachine m;
    m.XnRun = &run_;
    m.SearchStrategy = XnBit(xnssText);
    m.SearchText = "web";
    m.BuildFilters();
    // The type has to be set after BuildFilters, which creates the filter. Index 0 exists because
    // "web" is long enough to become one.
    m.Filters()[0].FilterType = c.type;
    std::string w;
    m.GetWhere(false, w);
    EXPECT_EQ(w, c.where);
  }
}

TEST_F(SearchMachineTest, TemplateSettings) {
  m_.LoadTemplate(
      "<data 1=\"1\" 4=\"1\" 6=\"1\" 10=\"2\" 11=\"5\" 12=\"1\" 14=\"&=pages&#13;\r\n&1=page\" "
      "15=\"width=100%\r\ncellpadding=6\" 16=\"Back\" 17=\"On\" 18=\"Found\" 20=\"Nothing\" 24=\".info\" "
      "33=\"2\" 34=\"1\" 37=\"80\" 38=\"%\" 39=\"#FF0000\" 40=\"1\" 42=\"1\" 45=\"1\" 48=\"30\" 50=\"1\" "
      "51=\"0\" 52=\"7\" 54=\"8\" 55=\"9\" 57=\"2\" 58=\"4\"></data>");
  EXPECT_EQ(m_.SearchStrategy, XnBit(xnssTitle) | XnBit(xnssText));
  EXPECT_EQ(m_.MatchingStrategy, xnmsAnyWords);
  EXPECT_FALSE(m_.NumberSearchResult);
  EXPECT_EQ(m_.Limit, 2);
  EXPECT_EQ(m_.MaxNavPageView, 5);
  EXPECT_TRUE(m_.UseStrItemsVariant);
  // Attribute 15 holds one value with a line break in it; each line becomes an item of its own.
  EXPECT_EQ(m_.TabFormat, (std::vector<std::string>{"width=100%", "cellpadding=6"}));
  EXPECT_EQ(m_.StrPrevios, "Back");
  EXPECT_EQ(m_.StrNoRecords, "Nothing");
  EXPECT_EQ(m_.StrItems, "") << "a text the template leaves out is empty";
  EXPECT_EQ(m_.CssInfo, ".info");
  EXPECT_EQ(m_.HorRule.RuleAlign, TXnHorRuleAlign::xnhraCenter);
  EXPECT_TRUE(m_.HorRule.NoShade);
  EXPECT_EQ(m_.HorRule.RuleWidth, 80);
  EXPECT_TRUE(m_.HorRule.WidthInPercent);
  EXPECT_EQ(m_.OutPutResult, XnBit(xnoprTitle) | XnBit(xnoprUrl) | XnBit(xnoprPoweredBy) | XnBit(xnoprYourSearch) |
                                 XnBit(xnoprFound));
  EXPECT_EQ(m_.OutPutPageId, 30);
  EXPECT_TRUE(m_.SaveSearchRequest);
  // Attribute 52 does name a rollover, 7, but it is dropped because 51 is 0. The pair 8 and 9
  // below has a normal picture and is kept whole.
  EXPECT_EQ(m_.ImgPrevs, 0) << "no normal picture, no rollover";
  EXPECT_EQ(m_.ImgNextn, 8);
  EXPECT_EQ(m_.ImgNexts, 9);
  EXPECT_EQ(m_.ImgVetAlign, 2);
  EXPECT_EQ(m_.ImgIndent, 4);
  // The template contains neither this word nor the next string, so loading must leave both with
  // values that come from the code.
  EXPECT_EQ(m_.SkipWord, "skip");
  EXPECT_EQ(m_.KeywordString, "[KEYWORDS]");

  // A second machine is needed, since values loaded into m_ above could pass for defaults.
  TXnSearchMachine defaults;
  defaults.XnTagUtils = &tags_;
  defaults.LoadTemplate("<data 10=\"x\"></data>");
  EXPECT_EQ(defaults.MatchingStrategy, xnmsAllWords);
  EXPECT_EQ(defaults.Limit, 1) << "a limit that is no number is raised to 1";
  EXPECT_EQ(defaults.SearchStrategy, 0u);
  EXPECT_EQ(defaults.HorRule.RuleAlign, TXnHorRuleAlign::xnhraLeft);
}

TEST_F(SearchMachineTest, PluralForms) {
  m_.StrItems = "pages.";
  EXPECT_EQ(m_.GetItemsText(5), "5 pages.") << "plural forms off";
  m_.UseStrItemsVariant = true;
  // A form with & matches the end of the number, one without it the whole number, and a bare & is
  // the fallback. So 21 ends in 1 and takes "page"; 111 ends in both 1 and 11, and &11 wins.
  m_.StrItemsVariant = {"&=pages", "&1=page", "&11=pages", "12=dozen"};
  struct Case {
    int64_t count;
    const char* text;
  } cases[] = {{1, "1 page"}, {21, "21 page"}, {11, "11 pages"}, {111, "111 pages"},
               {5, "5 pages"}, {12, "12 dozen"}, {0, "0 pages"}};
  for (const Case& c : cases) EXPECT_EQ(m_.GetItemsText(c.count), c.text);
  m_.StrItemsVariant.clear();
  EXPECT_EQ(m_.GetItemsText(2), "2 pages.") << "no forms: StrItems";
}

// --- hits and highlighting ---------------------------------------------------------------

std::vector<TXnSearchFilterItem> Words(std::initializer_list<const char*> words, const char* phrase = nullptr) {
  // Builds filters by hand, past BuildFilters and its rules, so a test can pass even an empty
  // word.
  std::vector<TXnSearchFilterItem> out;
  for (const char* w : words) out.push_back({w, false, xnsfLikeMiddle});
  if (phrase) out.push_back({phrase, true, xnsfLikeMiddle});
  return out;
}

THighlightSettings Marking(size_t max_length = 100) {
  THighlightSettings s;
  s.max_length = max_length;
  s.css_class = "hit";
  s.escape = SearchMnemo;
  return s;
}

TEST(SearchHighlightTest, FormsAndWindows) {
  const std::string text = "Web pages: my Web Site and a WEB site, webbed.";
  TXnHits hits = FindSearchHits(Words({"web", "site"}, "web site"), text, false, 3);
  // Forms are the distinct spellings found, word by word and in text order within each. The phrase
  // adds none: "Web Site" is not listed, though it counts for the windows.
  EXPECT_EQ(hits.forms, (std::vector<std::string>{"Web", "WEB", "web", "Site", "site"}));
  std::vector<std::pair<size_t, size_t>> windows;
  for (const TXnFoundItem& w : hits.windows) windows.emplace_back(w.start, w.end);
  // Ends are exclusive. "Web" at 14 to 17 and "Site" at 18 to 22 widen to 11 to 20 and 15 to 25,
  // which overlap and merge into 11 to 25. The first window would start at -3 and is cut to 0.
  EXPECT_EQ(windows, (std::vector<std::pair<size_t, size_t>>{{0, 6}, {11, 25}, {26, 45}}))
      << "windows of 3 bytes around each hit, overlapping ones merged";

  // Hits at one place, the longer found first, and hits that touch: each
  // group one window, in text order.
  const std::vector<TXnSearchFilterItem> same_place = {{"site web", true, xnsfLikeMiddle},
                                                       {"web", false, xnsfLikeMiddle},
                                                       {"site", false, xnsfLikeMiddle}};
  windows.clear();
  for (const TXnFoundItem& w :
       FindSearchHits(same_place, "a site web, website; site", false, 0).windows) {
    windows.emplace_back(w.start, w.end);
  }
  // With no margin, "web" at 12 to 15 and "site" at 15 to 19 only touch, yet make one window.
  // "site" and "web" inside the phrase at 2 to 10 add no windows of their own.
  EXPECT_EQ(windows, (std::vector<std::pair<size_t, size_t>>{{2, 10}, {12, 19}, {21, 25}}));

  TXnHits exact = FindSearchHits(Words({"web"}), text, true, 0);
  EXPECT_EQ(exact.forms, (std::vector<std::string>{"web"})) << "case-sensitive";
  // An empty word would match at every position, so it must be skipped.
  EXPECT_TRUE(FindSearchHits(Words({""}), text, false, 5).windows.empty());
}

// The third argument of HighlightSearchText picks the mode: false returns the whole text, true
// only the snippets around the hits. This decides what a text without hits gives.
TEST(SearchHighlightTest, TitleMode) {
  const std::string title = "My Web Site";
  TXnHits hits = FindSearchHits(Words({"web"}), title, false, 50);
  EXPECT_EQ(HighlightSearchText(title, hits, false, Marking()), "My <span class=\"hit\">Web</span> Site");
  EXPECT_EQ(HighlightSearchText("A <b>", TXnHits{}, false, Marking()), "A &lt;b&gt;") << "no hit: escaped";
  EXPECT_EQ(HighlightSearchText("A <b>", TXnHits{}, true, Marking()), "") << "no hit: no snippet";
}

TEST(SearchHighlightTest, SnippetsAreEscapedAroundTheMarks) {
  const std::string text = std::string(60, 'x') + " <script>alert('web')</script> & \"web\" " + std::string(60, 'y');
  // The hits at 76 and 94 get windows 66 to 89 and 84 to 107, which merge. The cut falls inside
  // the opening tag and leaves "pt>"; escaping before cutting could split an entity instead.
  TXnHits hits = FindSearchHits(Words({"web"}), text, false, 10);
  const std::string out = HighlightSearchText(text, hits, true, Marking());
  EXPECT_EQ(out,
            " ...pt&gt;alert('<span class=\"hit\">web</span>')&lt;/script&gt; &amp; "
            "&quot;<span class=\"hit\">web</span>&quot; yyyyyyyy... ")
      << "the window is cut from the stored text, then escaped";
  EXPECT_EQ(out.find("<script"), std::string::npos);
}

TEST(SearchHighlightTest, LongerFormsFirstAndNoMarkInsideMarkup) {
  const std::string text = "website web amp &";
  TXnHits hits;
  hits.forms = {"web", "website", "amp", "&"};
  hits.windows = {{0, text.size(), 2}};
  // The limit of 7 just admits "website", and the minimum of 1 set below admits "&".
  THighlightSettings s = Marking(7);
  s.min_length = 1;
  // "website" is marked whole although "web" comes before it in the forms. The "amp" within the
  // escaped &amp; stays unmarked, while the real word is marked.
  EXPECT_EQ(HighlightSearchText(text, hits, false, s),
            "<span class=\"hit\">website</span> <span class=\"hit\">web</span> <span class=\"hit\">amp</span> "
            "<span class=\"hit\">&amp;</span>")
      << "each place marked once, entities never split";
  // Only forms of exactly three bytes remain, so "website" no longer claims its place and the
  // "web" inside it is marked instead.
  s.max_length = 3;
  s.min_length = 3;
  EXPECT_EQ(HighlightSearchText(text, hits, false, s),
            "<span class=\"hit\">web</span>site <span class=\"hit\">web</span> <span class=\"hit\">amp</span> &amp;")
      << "forms outside the lengths are not marked";
}

}  // namespace
}  // namespace lumen
