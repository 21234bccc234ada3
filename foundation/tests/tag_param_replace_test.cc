/*
 * Checks three text transformations: expansion of tags such as <#page=12> through a handler, form
 * validation built from tokens in the page, and substring replacement. ReplaceTag finds a tag,
 * hands its parameter to the handler, puts the answer in place of the tag's copies and searches
 * the new text again, so answers may contain further tags. That repetition is why limits on
 * expansions and text size are tested. The replacement string lives on between handler calls, so a
 * handler that leaves it alone repeats the previous answer.
 */
#include "foundation/tag_param_replace.h"

#include <gtest/gtest.h>

#include <map>

namespace lumen {
namespace {

// One recorded handler call. s_in is the replacement string as it came in, before the handler
// answers, which makes a carried-over value visible.
struct Call {
  std::string s_in;
  std::string addr_id;
  std::string tg;
  int count;
};

// Runs the matcher with a handler that answers from `answers` by parameter
// (leaving S untouched for parameters it does not know) and records calls.
std::string Expand(const std::string& text, const std::string& tag,
                const std::map<std::string, std::string>& answers, std::vector<Call>* calls = nullptr,
                TXnReplaceFlags flags = {}) {
  // A new matcher for each call starts the call count at 1 and the replacement string empty, so
  // expansions cannot influence one another.
  TXnTagParamReplace r;
  r.SetReplaceFlags(flags);
  r.SetOnTagReplace([&](TXnTagParamReplace&, std::string& S, const std::string& id,
                        const std::string& tg, int count) {
    // Recording has to come before the assignment below, because S is a reference and would
    // already hold the new answer.
    if (calls) calls->push_back({S, id, tg, count});
    auto it = answers.find(id);
    if (it != answers.end()) S = it->second;
  });
  // The marker tells a result that was never written from one that was written as empty, which
  // some tests expect.
  std::string result = "(unwritten)";
  r.ReplaceTag(text, tag, result);
  return result;
}

// The name must be followed directly by "=", so #votes does not match <#votesresult=3>. The
// parameter then runs to the first ">": <#page=a>b> gives "a" and leaves "b>" in the text. Finding
// a tag respects case but replacing its copies does not by default, so <#PAGE=1> alone stays, yet
// it is replaced once <#page=1> has been found.
TEST(TagParamReplace, MatchesTheEdgeCasesOfTheSyntax) {
  struct Case {
    const char* name;
    std::string text;
    std::string tag;
    std::string want;
  } cases[] = {
      {"one tag", "<#page=12>", "#page", "X12"},
      {"quotes dropped", "a<#page=\"12\">b", "#page", "aX12b"},
      {"parameter ends at the first >", "<#page=a>b>", "#page", "Xab>"},
      {"empty parameter", "<#page=>", "#page", "X"},
      {"longer name is another tag", "<#votesresult=3>", "#votes", "<#votesresult=3>"},
      {"shorter name is another tag", "<#votes=3>", "#vote", "<#votes=3>"},
      {"longer name found by its own name", "<#votesresult=3>", "#votesresult", "X3"},
      {"name is case-sensitive", "<#PAGE=1>", "#page", "<#PAGE=1>"},
      {"copies in other case replaced with the found one", "<#page=1>,<#PAGE=1>", "#page", "X1,X1"},
      {"without = nothing matches", "<#page>", "#page", "<#page>"},
      {"prefix without > stays", "a<#page=12", "#page", "a<#page=12"},
      {"tag then unclosed prefix", "<#page=1>b<#page=2", "#page", "X1b<#page=2"},
      {"spaces and < belong to the parameter", "<#gallery=5; <3;>", "#gallery", "X5; <3;"},
      {"no tag", "plain text", "#page", "plain text"},
  };
  for (const Case& c : cases) {
    TXnTagParamReplace r;
    // Putting the parameter into the answer lets the output show exactly what was cut out of the
    // tag.
    r.SetOnTagReplace([](TXnTagParamReplace&, std::string& S, const std::string& id,
                         const std::string&, int) { S = "X" + id; });
    std::string result;
    r.ReplaceTag(c.text, c.tag, result);
    EXPECT_EQ(result, c.want) << c.name;
  }
}

TEST(TagParamReplace, HandlerSeesIdNameAndCountsDistinctTags) {
  std::vector<Call> calls;
  EXPECT_EQ(Expand("<#page=12>", "#page", {{"12", "X"}}, &calls), "X");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].addr_id, "12");
  EXPECT_EQ(calls[0].tg, "#page");
  EXPECT_EQ(calls[0].count, 1);
  EXPECT_EQ(calls[0].s_in, "");

  calls.clear();
  EXPECT_EQ(Expand("<#page=1>.<#page=1>", "#page", {{"1", "A"}}, &calls), "A.A");
  EXPECT_EQ(calls.size(), 1u) << "two copies of one tag make one call";

  calls.clear();
  EXPECT_EQ(Expand("<#page=1>.<#page=2>", "#page", {{"1", "A"}, {"2", "B"}}, &calls), "A.B");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].count, 1);
  // The number counts handler calls within one run, not the copies replaced.
  EXPECT_EQ(calls[1].count, 2);
}

TEST(TagParamReplace, UntouchedReplacementCarriesOver) {
  std::vector<Call> calls;
  // The handler has no answer for "2", so S still holds "A" from the first call and goes in again.
  EXPECT_EQ(Expand("<#page=1>.<#page=2>", "#page", {{"1", "A"}}, &calls), "A.A");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].s_in, "A");
}

TEST(TagParamReplace, ReplacementsAreExpandedInLaterPasses) {
  std::vector<Call> calls;
  // The text goes from [<#page=1>] to [a<#page=2>b] and then to [acb]; the second tag exists only
  // after the first replacement.
  EXPECT_EQ(Expand("[<#page=1>]", "#page", {{"1", "a<#page=2>b"}, {"2", "c"}}, &calls), "[acb]");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].addr_id, "2");
  EXPECT_EQ(calls[1].count, 2);
}

TEST(TagParamReplace, FlagsLimitTheSubstitution) {
  // The first flag asks for all copies, the second for ignoring case. With case respected,
  // <#PAGE=1> is neither replaced along with the found tag nor found by itself later.
  EXPECT_EQ(Expand("<#page=1>,<#PAGE=1>", "#page", {{"1", "A"}}, nullptr, {true, false}), "A,<#PAGE=1>");
  EXPECT_EQ(Expand("<#page=1>,<#page=1>", "#page", {{"1", "A"}}, nullptr, {false, false}), "A,A")
      << "the first copy only, then the second is found anew";
}

TEST(TagParamReplace, SelfReferenceAndCyclesEnd) {
  std::vector<Call> calls;
  std::string out = Expand("x<#page=1>y", "#page", {{"1", "<#page=1>!"}}, &calls);
  EXPECT_EQ(calls.size(), size_t(TXnTagParamReplace::kMaxExpansionsPerTag));
  // Each allowed call turns the tag into itself plus one "!". Once the limit is reached the
  // remaining tag is taken out without a call, so just the marks are left.
  EXPECT_EQ(out, "x" + std::string(TXnTagParamReplace::kMaxExpansionsPerTag, '!') + "y");

  calls.clear();
  out = Expand("<#page=1>", "#page", {{"1", "a<#page=2>"}, {"2", "b<#page=1>"}}, &calls);
  // The limit applies to each distinct tag, and two tags take part in this cycle, hence twice the
  // limit as the upper bound.
  EXPECT_LE(calls.size(), size_t(2 * TXnTagParamReplace::kMaxExpansionsPerTag));
  EXPECT_EQ(out.find("<#page="), std::string::npos);

  // A replacement that doubles its own tag stays bounded in size.
  out = Expand("<#page=1>", "#page", {{"1", "<#page=1><#page=1>"}});
  // The answers consist of nothing but tags, so nothing remains when the leftover ones are taken
  // out.
  EXPECT_EQ(out, "");
}

TEST(TagParamReplace, ManyCopiesOfItsOwnTagStopBeforeTheSizeLimit) {
  // Each round multiplies the copies by 100: 10^6 copies fit the limit, the
  // next round (10^8 copies, about 900 MB) must not be made at all.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "<#page=1>";
  std::vector<Call> calls;
  std::string out = Expand("<#page=1>", "#page", {{"1", hundred}}, &calls);
  EXPECT_LE(out.size(), TXnTagParamReplace::kMaxTextSize);
  // A tag is 9 characters long, and the copies grow from 1 to 100, 10^4 and 10^6 in three calls.
  // The fourth call gets its answer, but the answer is not applied, so the million tags stay in
  // the text.
  EXPECT_EQ(out.size(), size_t(1000000) * 9);
  EXPECT_EQ(calls.size(), 4u);
}

TEST(TagParamReplace, WithoutHandlerStopsAndLeavesResultUnwritten) {
  TXnTagParamReplace r;
  std::string result = "before";
  // A tag is found but nobody can answer, so the output keeps its old content. Without a tag in
  // the text, the handler is not needed and the text is copied through.
  r.ReplaceTag("<#page=1>", "#page", result);
  EXPECT_EQ(result, "before");
  r.ReplaceTag("no tags here", "#page", result);
  EXPECT_EQ(result, "no tags here");
}

TEST(TagParamReplace, SetTagNameBuildsThePrefix) {
  TXnTagParamReplace r;
  // ReplaceTags takes its name from this setting, whereas ReplaceTag gets it as an argument. The
  // handler sees the name without brackets or "=".
  r.SetTagName("#img");
  EXPECT_EQ(r.TagName(), "#img");
  r.SetOnTagReplace([](TXnTagParamReplace&, std::string& S, const std::string& id,
                       const std::string& tg, int) { S = tg + ":" + id; });
  std::string result;
  r.ReplaceTags("<#img=4>", result);
  EXPECT_EQ(result, "#img:4");
}

TEST(TagParamReplace, GetAddrReadsTheNumberOfTheNthTag) {
  TXnTagParamReplace r;
  // Positions count from 1 among tags of exactly the given name, so <#pidx=5> is not the third
  // #pid. The answer -1 covers both a missing tag and an unreadable number, while -4 comes back as
  // it stands.
  const std::string text = "a <#pid=7> b <#iid=3> c <#pid=9>#top <#pidx=5>";
  struct Case {
    const char* name;
    std::string str;
    std::string tag;
    int position;
    int want;
  };
  const Case cases[] = {
      {"first page", text, "#pid", 1, 7},
      {"second page", text, "#pid", 2, 9},
      {"no third page", text, "#pid", 3, -1},
      {"position below 1", text, "#pid", 0, -1},
      {"other tag", text, "#iid", 1, 3},
      {"a letter is no number", "<#pid=x>", "#pid", 1, -1},
      {"empty parameter", "<#pid=>", "#pid", 1, -1},
      {"negative number", "<#pid=-4>", "#pid", 1, -4},
      {"runs to the end without >", "x<#pid=12", "#pid", 1, 12},
      {"name matched with its case", "<#PID=4>", "#pid", 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.GetAddr(c.str, c.tag, c.position), c.want);
  }
  // GetAddr leaves the name it looked for in the object, so it changes state besides returning a
  // number.
  EXPECT_EQ(r.TagName(), "#pid");
}

TEST(FormValidation, TokensBecomeTheClickHandler) {
  TXnTagParamReplace r;
  // The old entry shows that the list is emptied first and not appended to.
  std::vector<std::string> restrictions{"stale"};
  std::string result;
  r.AddFormValidation("<form><#restrName=req><#restrMail=email><input type=\"submit\"></form>",
                      restrictions, result);
  EXPECT_EQ(restrictions, (std::vector<std::string>{"Name=req", "Mail=email"}));
  // Each "field=rule" becomes three arguments, the field, an empty string and the rule, in the
  // order of the tokens. The tokens themselves are gone from the page.
  EXPECT_EQ(result,
            "<form><input type=\"submit\" onClick=\"XN_validateForm('Name','','req','Mail','','email');"
            "return document.XN_returnValue\"></form>");
}

TEST(FormValidation, EveryInputGetsItEvenWithoutTokens) {
  TXnTagParamReplace r;
  std::vector<std::string> restrictions;
  std::string result;
  r.AddFormValidation("<input TYPE=\"SUBMIT\"><input type=\"Image\" src=x>", restrictions, result);
  EXPECT_TRUE(restrictions.empty());
  // The type is matched in either case and written back in lower case; attributes after it stay.
  // Without tokens the call has no arguments.
  EXPECT_EQ(result,
            "<input type=\"submit\" onClick=\"XN_validateForm();return document.XN_returnValue\">"
            "<input type=\"image\" onClick=\"XN_validateForm();return document.XN_returnValue\" src=x>");
}

// A found token is removed with its copies and the text is searched again. In
// <#re<#restrX=y>strB=z> taking out the inner token joins the rest into <#restrB=z>, which is then
// found. Malformed tokens stay in the text and must not keep the search running.
TEST(FormValidation, RepeatedAndMalformedTokensEnd) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> restrictions;
    std::string rest;
  } cases[] = {
      {"two copies removed at once", "<#restrA=num>x<#restrA=num>", {"A=num"}, "x"},
      {"other case removed too", "<#restrA=num>x<#RESTRA=NUM>", {"A=num"}, "x"},
      {"no =", "<#restrA>", {}, "<#restrA>"},
      {"no >", "<#restrA=num", {}, "<#restrA=num"},
      {"empty rule", "<#restrA=>", {"A="}, ""},
      {"joined token after removal", "<#re<#restrX=y>strB=z>", {"X=y", "B=z"}, ""},
  };
  for (const Case& c : cases) {
    TXnTagParamReplace r;
    std::vector<std::string> restrictions;
    std::string result;
    r.AddFormValidation(c.text, restrictions, result);
    EXPECT_EQ(restrictions, c.restrictions) << c.name;
    EXPECT_EQ(result, c.rest) << c.name;
  }
}

}  // namespace
TEST(ReplaceText, FindsEveryCopyInEitherCase) {
  struct Case {
    const char* name;
    std::string text, from, to;
    TXnReplaceFlags flags;
    std::string want;
    int count;
  } cases[] = {
      {"tag, ignoring case", "a<#X>b<#x>c", "<#x>", "-", {true, true}, "a-b-c", 2},
      {"letter first, both cases", "Name name NAME", "name", "n", {true, true}, "n n n", 3},
      {"first copy only", "ab AB ab", "ab", "x", {false, true}, "x AB ab", 1},
      {"case kept when asked", "ab AB ab", "AB", "x", {true, false}, "ab x ab", 1},
      {"at the very end", "xxxEnd", "end", "!", {true, true}, "xxx!", 1},
      {"first char near the end, no room", "xxxE", "end", "!", {true, true}, "xxxE", 0},
      {"partial match before a full one", "<#pag<#page>", "<#PAGE>", "p", {true, true}, "<#pagp", 1},
      {"high bytes compared as they are", "\xC0\xE0\xC0", "\xC0", "a", {true, true}, "a\xE0" "a", 2},
      {"nothing to find", "abc", "zz", "y", {true, true}, "abc", 0},
      {"head without letters, rest in any case", "<#Uid>.<#uid>.<#UID>", "<#uid>", "1", {true, true}, "1.1.1", 3},
      {"head without letters repeated", "<#<#<#Uid>", "<#uID>", "-", {true, true}, "<#<#-", 1},
      {"head without letters at the very end", "ab<#ui", "<#uid>", "1", {true, true}, "ab<#ui", 0},
      {"exact, many '<' before", "<a><b><#page=1>", "<#page=1>", "p", {true, false}, "<a><b>p", 1},
  };
  // The loop variable is not const because ReplaceText edits the text in place and returns how
  // many copies it replaced. In "<#pag<#page>" the match started at 0 breaks off at the second
  // "<", and the search must still find the tag that begins there.
  for (Case& c : cases) {
    EXPECT_EQ(ReplaceText(c.text, c.from, c.to, c.flags), c.count) << c.name;
    EXPECT_EQ(c.text, c.want) << c.name;
  }
}

}  // namespace lumen
