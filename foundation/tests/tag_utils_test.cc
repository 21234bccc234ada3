/*
 * Checks reading and writing of elements in marked-up text. Readers look up an element by name and
 * position, through an index that the caller builds as TXnTagText or that TXnTagUtils makes from
 * the text it is given. Writers put together an element from its name, its data and either the
 * prepared attributes or a list passed in. Settings for coding, quoting, case and tag exclusion
 * stay on the object, and so do prepared attributes until they are cleared, so tests that change
 * them use a new object or clear in between.
 */
#include "foundation/tag_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumen {
namespace {

using Lines = std::vector<std::string>;

// --- Reading element data ---

struct DataCase {
  const char* name;
  std::string src;
  std::string tag;
  // Counts from 1; 0 and negative values act as 1.
  int position;
  // True gives just the data between the tags, false the whole element including them.
  bool exclude;
  std::string expected;
};

// Positions count elements that are not inside another of the same name. In
// <a>1<b><a>2</a></b>3</a><a>4</a> position 1 is the outer element and 2 is "4"; 3 gives nothing
// although there are three opening tags. An element placed directly inside its own name makes the
// text unreadable for that name and gives nothing.
TEST(TagUtilsReadTest, GetTagDataFindsTheElementByPosition) {
  const std::string two = R"(<a x="1">one</a><a>two</a>)";
  // Whether an element may end without a closing tag depends on the whole text. "<a>1<b" has no
  // </a> anywhere, so the data is "1". A stray </a> in front, as in "</a><a>1<bcd", turns that
  // rule off and the unclosed element gives nothing.
  const DataCase cases[] = {
      {"first", two, "a", 1, true, "one"},
      {"second", two, "a", 2, true, "two"},
      {"past the last", two, "a", 3, true, ""},
      {"position 0 acts as 1", two, "a", 0, true, "one"},
      {"negative acts as 1", two, "a", -7, true, "one"},
      {"far past the last", two, "a", 1000000, true, ""},
      {"empty text", "", "a", 1, true, ""},
      {"empty name", two, "", 1, true, ""},
      {"name beginning with a slash", two, "/a", 1, true, ""},
      {"names compare case-sensitively", "<A>x</A>", "a", 1, true, ""},
      {"shorter name is not a prefix match", R"(<t>x</t><t01 i="1">y</t01>)", "t", 1, true, "x"},
      {"longer name", R"(<t>x</t><t01 i="1">y</t01>)", "t01", 1, true, "y"},
      {"longer element first", "<editareamain>m</editareamain><editarea>e</editarea>", "editarea",
       1, true, "e"},
      {"only the longer element", "<editareamain>m</editareamain>", "editarea", 1, true, ""},
      {"unclosed br is not tracked", "<item>a<br>b<t>c</t></item>", "item", 1, true,
       "a<br>b<t>c</t>"},
      {"element directly inside its own name", "<a><a>x</a></a>", "a", 1, true, ""},
      {"same name nested with another between", "<a>1<b><a>2</a></b>3</a><a>4</a>", "a", 1, true,
       "1<b><a>2</a></b>3"},
      {"nested one is stepped over", "<a>1<b><a>2</a></b>3</a><a>4</a>", "a", 2, true, "4"},
      {"counted but unreachable", "<a>1<b><a>2</a></b>3</a><a>4</a>", "a", 3, true, ""},
      {"whole element", R"(pre<a k="v">x</a>post)", "a", 1, false, R"(<a k="v">x</a>)"},
      {"whole element with nested", "<a>1<b>2</b></a>z", "a", 1, false, "<a>1<b>2</b></a>"},
      {"stray closing tag of another name", "<a>x</b>y</a>", "a", 1, true, "x</b>y"},
      {"placeholder inside data", "<d><#urlph=5></d>", "d", 1, true, "<#urlph=5>"},
      {"empty data", "<a></a><a>z</a>", "a", 1, true, ""},
      {"per-language sub-value", R"(<t c="2">v</t><t00 i="0">v0</t00><t01 i="5">v1</t01>)", "t01",
       1, true, "v1"},
      // Without any closing tag of its name an element ends before the next "<".
      {"no closing tag: first", "<br>x<br>y", "br", 1, true, "x"},
      {"no closing tag: second", "<br>x<br>y", "br", 2, true, "y"},
      {"no closing tag: whole", "<br>x<br>y", "br", 1, false, "<br>x"},
      {"empty-element form", R"(<a x="1" /><b>z</b>)", "a", 1, true, ""},
      {"empty-element form whole", R"(<a x="1" /><b>z</b>)", "a", 1, false, R"(<a x="1" />)"},
      // Malformed text gives nothing rather than reading past the end.
      {"opening tag without >", R"(<a x="1")", "a", 1, true, ""},
      {"closing tag missing after nesting", "<a>1<a>2</a>", "a", 1, true, ""},
      {"no closing tag before a cut-off tag", "<a>1<b", "a", 1, true, "1"},
      {"tag cut off inside the data", "</a><a>1<bcd", "a", 1, true, ""},
      {"stack never empties", "</a><a><b></b>", "a", 1, true, ""},
  };
  for (const auto& c : cases) {
    TXnTagUtils tu;
    EXPECT_EQ(tu.GetTagData(c.src, c.tag, c.position, c.exclude), c.expected) << c.name;
    // The same through an index built once, and through the other argument order.
    const TXnTagText indexed(c.src);
    EXPECT_EQ(tu.GetTagData(indexed, c.tag, c.position, c.exclude), c.expected) << c.name;
    // Here the flag comes before the position; the int and bool types of the arguments tell the
    // two forms apart.
    EXPECT_EQ(tu.GetTagData(c.src, c.tag, c.exclude, c.position), c.expected) << c.name;
  }
}

TEST(TagUtilsReadTest, TagExcludeSettingAppliesWhenNotGiven) {
  TXnTagUtils tu;
  const std::string src = "<a>x</a>";
  EXPECT_EQ(tu.GetTagData(src, "a", 1), "x");
  tu.SetTagExclude(false);
  EXPECT_EQ(tu.GetTagData(src, "a", 1), "<a>x</a>");
  // An argument given in the call goes before the setting, which is still false at this point.
  EXPECT_EQ(tu.GetTagData(src, "a", 1, true), "x");
  EXPECT_FALSE(tu.TagExclude());  // the per-call value does not stick
}

TEST(TagUtilsReadTest, WorkingCopyFollowsTheText) {
  // The index of the last text is reused only while the text is the same.
  TXnTagUtils tu;
  std::string src = "<a>1</a><a>2</a>";
  EXPECT_EQ(tu.GetTagData(src, "a", 2), "2");
  src = "<a>3</a><a>4</a>";
  EXPECT_EQ(tu.GetTagData(src, "a", 2), "4");
  // The string object and its length stay the same, so only a comparison of the content can tell
  // that the old index no longer fits.
  src[3] = 'x';  // same length, changed in place
  EXPECT_EQ(tu.GetTagData(src, "a", 1), "x");
  src = "<a>3</a>";
  EXPECT_EQ(tu.GetTagData(src, "a", 2), "");
}

// --- Attributes ---

struct AttrCase {
  const char* name;
  std::string src;
  std::string tag;
  int position;
  std::string attr;
  std::string expected;
};

// The name is searched as its first copy after a blank, without regard to quotes. In <a t="b x=9"
// x="1"> that copy lies inside the value of t, and the bare value read from there runs up to the
// next blank, giving 9 and a quote. A name without its own "=" takes the next value, so x in <a x
// y=2 x=1> gives "2".
TEST(TagUtilsReadTest, GetTagAttrReadsQuotedSingleQuotedAndBareValues) {
  const std::string mixed = R"(<a x="1" y='2' z=3>d</a>)";
  const AttrCase cases[] = {
      {"double quotes", mixed, "a", 1, "x", "1"},
      {"single quotes", mixed, "a", 1, "y", "2"},
      {"bare before >", mixed, "a", 1, "z", "3"},
      {"bare before a blank", "<a z=3 w=4>d</a>", "a", 1, "z", "3"},
      {"blanks around =", R"(<a x = "1">d</a>)", "a", 1, "x", "1"},
      {"two quotes give empty", R"(<a x="" y="2">d</a>)", "a", 1, "x", ""},
      {"blank inside quotes", R"(<a t="a b">d</a>)", "a", 1, "t", "a b"},
      {"single quote inside double", R"(<a t="it's">d</a>)", "a", 1, "t", "it's"},
      {"longer name first", R"(<a xx="2" x="1">d</a>)", "a", 1, "x", "1"},
      {"bare name before a valued one: the next value", "<a x y=2 x=1>d</a>", "a", 1, "x", "2"},
      {"the name's first blank-led copy, even in a value", R"(<a t="b x=9" x="1">d</a>)", "a", 1,
       "x", "9\""},
      {"name at the end of the tag", "<a y=1 x>d</a>", "a", 1, "x", ""},
      {"missing", mixed, "a", 1, "w", ""},
      {"empty attribute name", mixed, "a", 1, "", ""},
      {"second element", R"(<a x="1">p</a><a x="2">q</a>)", "a", 2, "x", "2"},
      {"no such element", R"(<a x="1">p</a>)", "a", 2, "x", ""},
      {"nested element's attribute not seen", R"(<a><b x="1"></b></a>)", "a", 1, "x", ""},
      {"only the opening tag is searched", R"(<a>x="1"</a>)", "a", 1, "x", ""},
      {"lookup name is lower-cased", R"(<a x="1">d</a>)", "a", 1, "X", "1"},
      {"text is not lower-cased", R"(<a X="1">d</a>)", "a", 1, "X", ""},
      {"unclosed quote ends at >", R"(<a x="1>d</a>)", "a", 1, "x", "1"},
      {"bare attribute without value", R"(<a checked>d</a>)", "a", 1, "checked", ""},
      {"attribute of element without closing tag", R"(<img src="p.gif">)", "img", 1, "src",
       "p.gif"},
  };
  for (const auto& c : cases) {
    TXnTagUtils tu;
    EXPECT_EQ(tu.GetTagAttr(c.src, c.tag, c.position, c.attr), c.expected) << c.name;
    // This form takes a ready index and has the attribute name before the position.
    EXPECT_EQ(tu.GetTagAttr(TXnTagText(c.src), c.tag, c.attr, c.position), c.expected) << c.name;
  }
}

// The setting governs whether the requested name is lower-cased before the search. The text is
// compared as written in both modes, so with the default an attribute written as X cannot be
// reached.
TEST(TagUtilsReadTest, IgnoreCaseOffLooksUpTheNameAsGiven) {
  TXnTagUtils tu;
  tu.SetIgnoreCase(false);
  EXPECT_EQ(tu.GetTagAttr(R"(<a X="1">d</a>)", "a", 1, "X"), "1");
  EXPECT_EQ(tu.GetTagAttr(R"(<a x="1">d</a>)", "a", 1, "X"), "");
}

TEST(TagUtilsReadTest, SetFieldReadersConvertTheAttribute) {
  const std::string src = R"(<o b="1" f="true" n="12" e="" x="1x" m="-4"></o>)";
  TXnTagUtils tu;
  EXPECT_EQ(tu.SetFieldString(src, "o", 1, "n"), "12");
  EXPECT_TRUE(tu.SetFieldBoolean(src, "o", 1, "b"));
  // The text "true" does not count as true here, while "1" does.
  EXPECT_FALSE(tu.SetFieldBoolean(src, "o", 1, "f"));
  EXPECT_FALSE(tu.SetFieldBoolean(src, "o", 1, "missing"));
  // The default value comes before the position: 7 is returned when there is nothing to read, and
  // 1 selects the element.
  EXPECT_EQ(tu.SetFieldInteger(src, "o", 7, 1, "n"), 12);
  EXPECT_EQ(tu.SetFieldInteger(src, "o", 7, 1, "m"), -4);
  EXPECT_EQ(tu.SetFieldInteger(src, "o", 7, 1, "missing"), 7);
  EXPECT_EQ(tu.SetFieldInteger(src, "o", 7, 1, "e"), 7);
  // A value that is present but not a number gives 0 and not the default; the default stands in
  // for a missing or empty attribute.
  EXPECT_EQ(tu.SetFieldInteger(src, "o", 7, 1, "x"), 0);
  // There is no second element, which is treated like a missing attribute.
  EXPECT_EQ(tu.SetFieldInteger(src, "o", 7, 2, "n"), 7);
}

TEST(TagUtilsReadTest, DecodeUrlDecodesDataAndAttributes) {
  const std::string src = R"(<a x="a+b%26c">p%3Cq+r</a>)";
  TXnTagUtils tu;
  EXPECT_EQ(tu.GetTagData(src, "a", 1), "p%3Cq+r");
  tu.SetHttpCode(xnhedDecode);
  EXPECT_EQ(tu.GetTagData(src, "a", 1), "p<q r");
  EXPECT_EQ(tu.GetTagAttr(src, "a", 1, "x"), "a b&c");
  // Entities are never undone.
  EXPECT_EQ(tu.GetTagData("<a>&lt;</a>", "a", 1), "&lt;");
}

// --- Counting, deleting, listing ---

TEST(TagUtilsReadTest, GetTagCountCountsOnlyElementsWithAttributes) {
  TXnTagUtils tu;
  EXPECT_EQ(tu.GetTagCount(R"(<i x="1">a</i><i>b</i>)", "i"), 1);
  // Empty text gives -1 here, while GetFirstLevelTagCount answers 0 for it.
  EXPECT_EQ(tu.GetTagCount("", "i"), -1);
  EXPECT_EQ(tu.GetTagCount(R"(<img src="x">)", "i"), 0);
  // Nesting does not matter to this count: the inner element is counted beside the outer one,
  // unlike in GetFirstLevelTagCount.
  EXPECT_EQ(tu.GetTagCount(R"(<i x="1"><b><i y="2"></i></b></i>)", "i"), 2);
}

struct CountCase {
  const char* name;
  std::string src;
  std::string tag;
  int expected;
};

// An element is skipped when it lies inside one already counted, but being inside another name
// does not hide it. So <a>1<b><a>2</a></b></a><a>3</a> and <b><a>2</a></b><a>3</a> both give 2.
// Counting ends at the first element that cannot be read, keeping what was counted before it.
TEST(TagUtilsReadTest, GetFirstLevelTagCountSkipsElementsInsideCountedOnes) {
  const CountCase cases[] = {
      {"three in a row", "<a>1</a><a>2</a><a>3</a>", "a", 3},
      {"nested in a counted one", "<a>1<b><a>2</a></b></a><a>3</a>", "a", 2},
      {"nested in another name counts", "<b><a>2</a></b><a>3</a>", "a", 2},
      {"none", "<b>x</b>", "a", 0},
      {"empty text", "", "a", 0},
      {"only a longer name", R"(<img src="1"><img src="2">)", "i", 0},
      {"longer name after one", R"(<i>1</i><img src="2">)", "i", 1},
      {"format broken", "<a><a>x</a></a>", "a", 0},
      {"opening tag without >", "<a>1</a><a x", "a", 1},
      {"empty name", "<a>1</a>", "", 0},
  };
  TXnTagUtils tu;
  for (const auto& c : cases) {
    EXPECT_EQ(tu.GetFirstLevelTagCount(c.src, c.tag), c.expected) << c.name;
  }
}

struct DeleteCase {
  const char* name;
  std::string src;
  std::string tag;
  int position;
  std::string expected;
};

// What is removed is the same stretch that a read with the tags included would return, along with
// whatever is nested in it. Where no such element can be read, the text stays as it was;
// <a><a>x</a></a> is therefore left whole.
TEST(TagUtilsReadTest, DeleteTagRemovesTheWholeElement) {
  const std::string aba = "<a>1</a><b>2</b><a>3</a>";
  const DeleteCase cases[] = {
      {"first a", aba, "a", 1, "<b>2</b><a>3</a>"},
      {"second a", aba, "a", 2, "<a>1</a><b>2</b>"},
      {"no third a", aba, "a", 3, aba},
      {"position 0 acts as 1", aba, "a", 0, "<b>2</b><a>3</a>"},
      {"with what it holds", R"(x<a k="v">1<c>y</c></a>tail)", "a", 1, "xtail"},
      {"empty name", aba, "", 1, aba},
      {"name beginning with a slash", aba, "/a", 1, aba},
      {"element without closing tag", "<br>x<b>y</b>", "br", 1, "<b>y</b>"},
      {"format broken", "<a><a>x</a></a>", "a", 1, "<a><a>x</a></a>"},
      {"empty text", "", "a", 1, ""},
  };
  for (const auto& c : cases) {
    TXnTagUtils tu;
    // DeleteTag edits its argument, so it gets a copy of the constant case.
    std::string src = c.src;
    tu.DeleteTag(src, c.tag, c.position);
    EXPECT_EQ(src, c.expected) << c.name;
  }
}

TEST(TagUtilsReadTest, DeleteTagThenReadSeesTheNewText) {
  TXnTagUtils tu;
  std::string src = "<a>1</a><a>2</a><a>3</a>";
  EXPECT_EQ(tu.GetTagData(src, "a", 3), "3");
  tu.DeleteTag(src, "a", 1);
  // The read before the deletion has already indexed the old text. The remaining elements move up
  // by one, so position 1 is now "2" and position 3 is empty.
  EXPECT_EQ(tu.GetTagData(src, "a", 1), "2");
  EXPECT_EQ(tu.GetTagData(src, "a", 3), "");
}

struct ListCase {
  const char* name;
  std::string src;
  Lines expected;
};

// A name runs from "<" to the next blank or ">", which is why <br/> and <br /> are listed as "br/"
// and "br". Names differing only in case are listed once, in their first spelling. Closing tags,
// comments and a name cut off by the end of the text are left out.
TEST(TagUtilsReadTest, GetTagsListListsDistinctNamesInOrder) {
  const ListCase cases[] = {
      {"page",
       R"(<html><body class="x"><br/><br /><!-- c --><p>t</p><P>u</P></body></html>)",
       {"html", "body", "br/", "br", "p"}},
      {"a less-than sign in text starts no name", "a < b <i>c</i>", {"i"}},
      {"name cut off by the end of the text", "<b>x</b><i", {"b"}},
      {"lone < at the end", "<b>x</b><", {"b"}},
      {"empty", "", {}},
      {"placeholder", "<#urlph=5><b>", {"#urlph=5", "b"}},
  };
  TXnTagUtils tu;
  for (const auto& c : cases) {
    // The old entry must disappear, since the list is replaced and not extended.
    Lines names = {"stale"};
    tu.GetTagsList(c.src, names);
    EXPECT_EQ(names, c.expected) << c.name;
  }
}

struct ClearCase {
  const char* name;
  std::string text;
  Lines names;
  std::string expected;
};

// Opening tags vanish and closing tags become one blank, which keeps words of neighbouring
// elements apart: <i>x</i><u> becomes "x <u>". Opening tags are matched by the beginning of their
// name, unlike in the readers, so "b" also strips <br>. An opening tag without ">" stops the work
// on its name and stays in the text.
TEST(TagUtilsReadTest, ClearTagsStripsTagsAndBlanksClosingOnes) {
  const ClearCase cases[] = {
      {"opening tags ignoring case, closing to blanks",
       R"(<p class="a">Hello<b>big</b><P class="a">world</p>)",
       {"p", "b"},
       "Hellobig world "},
      {"each distinct opening tag", R"(<a href="1">x</a><a href="2">y</a>)", {"a"}, "x y "},
      {"a shorter name takes a longer one's tags", "a<br>b<b>c</b>", {"b"}, "abc "},
      {"opening tag without > ends the work on that name",
       R"(x<p class="y)",
       {"p"},
       R"(x<p class="y)"},
      {"names not in the list stay", "<i>x</i><u>y</u>", {"i"}, "x <u>y</u>"},
      {"no names", "<i>x</i>", {}, "<i>x</i>"},
  };
  TXnTagUtils tu;
  for (const auto& c : cases) {
    std::string text = c.text;
    tu.ClearTags(text, c.names);
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

TEST(TagUtilsReadTest, ClearTagsWithItsOwnTagsListGivesPlainText) {
  TXnTagUtils tu;
  std::string page = "<html><body><h1>Title</h1><p>One <b>two</b></p></body></html>";
  Lines names;
  // The names have to be collected before clearing, because afterwards there are no tags left to
  // list.
  tu.GetTagsList(page, names);
  tu.ClearTags(page, names);
  EXPECT_EQ(page.find('<'), std::string::npos) << page;
  EXPECT_NE(page.find("Title"), std::string::npos);
  // The opening <b> goes without leaving a blank, so the single space from the page remains
  // between the words.
  EXPECT_NE(page.find("One two"), std::string::npos);
}

// --- Writing ---

TEST(TagUtilsWriteTest, SetTagDataWithPreparedAttributes) {
  TXnTagUtils tu;
  // The return value is the number of prepared attributes after adding.
  EXPECT_EQ(tu.AddPrepAttr("x", "1"), 1);
  // The last argument asks for a closing tag. Without it, empty data gives the short form ending
  // in "/>", whereas non-empty data leaves the element open.
  EXPECT_EQ(tu.SetTagData("a", "", false), R"(<a x="1" />)");
  EXPECT_EQ(tu.SetTagData("a", "", true), R"(<a x="1"></a>)");
  EXPECT_EQ(tu.GetPrepTagAttrCount(), 1);  // kept across writes
  EXPECT_EQ(tu.AddPrepAttr("x", "2"), 2);  // a name may occur twice
  EXPECT_EQ(tu.AddPrepAttr("checked"), 3);
  EXPECT_EQ(tu.SetTagData("a", "v", true), R"(<a x="1" x="2" checked>v</a>)");
  tu.ClearPrepTagAttr();
  EXPECT_EQ(tu.GetPrepTagAttrCount(), 0);
  EXPECT_EQ(tu.SetTagData("a", "v", true), "<a>v</a>");
  EXPECT_EQ(tu.SetTagData("a", "v", false), "<a>v");  // left open for the caller
  EXPECT_EQ(tu.SetTagData("a", "", false), "<a />");
}

TEST(TagUtilsWriteTest, QuotedOffWritesBareValues) {
  TXnTagUtils tu;
  tu.SetQuoted(false);
  tu.AddPrepAttr("x", "1");
  tu.AddPrepAttr("e", "");
  // An empty value still gets its "=", which sets it apart from an attribute prepared by name
  // alone.
  EXPECT_EQ(tu.SetTagData("a", "", true), "<a x=1 e=></a>");
}

// Each helper leaves out what a reader would assume anyway: a false flag, a number equal to its
// default and an empty string. Here "i" is dropped because 5 is its default, while "j" is written
// because -3 differs from 0.
TEST(TagUtilsWriteTest, PrepHelpersAddOnlyWhatTheyShould) {
  TXnTagUtils tu;
  tu.PrepBoolean(false, "b", "1");
  tu.PrepBoolean(true, "c", "1");
  tu.PrepInteger(5, "i", 5);
  tu.PrepInteger(-3, "j", 0);
  tu.PrepString("", "s");
  tu.PrepString("v", "t");
  EXPECT_EQ(tu.SetTagData("o", "", true), R"(<o c="1" j="-3" t="v"></o>)");
}

// Encoding turns "-" into %2D, as the string "-3" shows, and that would spoil a negative number.
// PrepInteger writes the digits as they are whatever coding is set, and leaves the setting
// unchanged for later calls.
TEST(TagUtilsWriteTest, PrepIntegerIsNeverCoded) {
  TXnTagUtils tu;
  tu.SetHttpCode(xnhedEncode | xnhedMnemo);
  tu.PrepInteger(-3, "j", 0);
  tu.PrepString("-3", "k");
  EXPECT_EQ(tu.SetTagData("o", "", true), R"(<o j="-3" k="%2D3"></o>)");
  EXPECT_EQ(tu.HttpCode(), xnhedEncode | xnhedMnemo);  // restored
}

struct CodingCase {
  const char* name;
  TXnHttpEDs code;
  std::string value;
  std::string attr;  // as written by AddPrepAttr
  std::string data;  // as written by SetTagData
};

// The order matters when both codings are on. For a" the attribute is encoded first to a%22, which
// leaves nothing to escape. The data is escaped first to a&quot; and then encoded, so "&" and ";"
// become %26 and %3B.
TEST(TagUtilsWriteTest, HttpCodeCodesValuesAndData) {
  const CodingCase cases[] = {
      {"none", 0, R"(a b"&)", R"(a b"&)", R"(a b"&)"},
      {"encode", xnhedEncode, "a b&c", "a+b%26c", "a+b%26c"},
      {"mnemo", xnhedMnemo, R"(<"&>)", "&lt;&quot;&amp;&gt;", "&lt;&quot;&amp;&gt;"},
      // Attributes are encoded before escaping, data escaped before encoding.
      {"both", xnhedEncode | xnhedMnemo, R"(a")", "a%22", "a%26quot%3B"},
      {"empty value", xnhedEncode | xnhedMnemo, "", "", ""},
  };
  for (const auto& c : cases) {
    TXnTagUtils tu;
    tu.SetHttpCode(c.code);
    tu.AddPrepAttr("x", c.value);
    EXPECT_EQ(tu.SetTagData("a", "", true), "<a x=\"" + c.attr + "\"></a>") << c.name;
    // Without this the attribute from the first check would appear in the second element as well.
    tu.ClearPrepTagAttr();
    EXPECT_EQ(tu.SetTagData("a", c.value, true), "<a>" + c.data + "</a>") << c.name;
  }
}

TEST(TagUtilsWriteTest, EncodedValuesReadBackDecoded) {
  std::string raw;
  // Takes each byte value except zero, including quotes, angle brackets, "%" and "+", which would
  // break the element or be misread if they were written unencoded.
  for (int b = 1; b < 256; ++b) raw += static_cast<char>(b);
  TXnTagUtils writer;
  writer.SetHttpCode(xnhedEncode);
  writer.AddPrepAttr("v", raw);
  const std::string element = writer.SetTagData("e", raw, true);
  // A second object decodes, so nothing but the written text links the two sides.
  TXnTagUtils reader;
  reader.SetHttpCode(xnhedDecode);
  EXPECT_EQ(reader.GetTagData(element, "e", 1), raw);
  EXPECT_EQ(reader.GetTagAttr(element, "e", 1, "v"), raw);
}

struct ListFormCase {
  const char* name;
  Lines attrs;
  std::string expected;
};

// An entry is split at its first "=", so "q=a=b" writes the name q with the value "a=b". From the
// first entry that is a placeholder such as <#uid> onwards, entries are written as they stand,
// without quotes, even those that would have been quoted earlier in the list.
TEST(TagUtilsWriteTest, SetTagDataListFormWritesPlaceholdersUnquoted) {
  const ListFormCase cases[] = {
      {"placeholder and what follows unquoted",
       {"w=1", "<#urlph=5>", "h=2"},
       R"(<d w="1" <#urlph=5> h=2></d>)"},
      {"placeholder without =", {"w=1", "<#uid>", "h=2"}, R"(<d w="1" <#uid> h=2></d>)"},
      {"bare entry", {"checked", "n=v"}, R"(<d checked n="v"></d>)"},
      {"value holding =", {"q=a=b"}, R"(<d q="a=b"></d>)"},
      {"empty value", {"e="}, R"(<d e=""></d>)"},
      {"no entries", {}, "<d></d>"},
  };
  TXnTagUtils tu;
  tu.AddPrepAttr("ignored", "1");  // the list form does not use the prepared list
  for (const auto& c : cases) {
    EXPECT_EQ(tu.SetTagData("d", "", true, &c.attrs), c.expected) << c.name;
    // The list may be passed by pointer as the last argument or directly ahead of the flag, with
    // the same result.
    EXPECT_EQ(tu.SetTagData("d", "", c.attrs, true), c.expected) << c.name;
  }
  // A null list is allowed and means no attributes; the prepared one is not used in its place.
  EXPECT_EQ(tu.SetTagData("d", "", false, nullptr), "<d />");
  EXPECT_EQ(tu.SetTagData("d", "x", true, nullptr), "<d>x</d>");
}

// Coding has to work on a copy of each entry. If the caller's list were changed, the second write
// would start from a&quot;b and escape its "&" again, giving a&amp;quot;b.
TEST(TagUtilsWriteTest, SetTagDataListFormCodesValuesButNotTheCallersList) {
  TXnTagUtils tu;
  tu.SetHttpCode(xnhedMnemo);
  const Lines attrs = {R"(t=a"b)", "u=c"};
  const std::string first = tu.SetTagData("d", "", true, &attrs);
  EXPECT_EQ(first, R"(<d t="a&quot;b" u="c"></d>)");
  EXPECT_EQ(attrs, (Lines{R"(t=a"b)", "u=c"}));
  // Writing the same list again gives the same text, not a doubly escaped one.
  EXPECT_EQ(tu.SetTagData("d", "", true, &attrs), first);
  tu.SetHttpCode(xnhedEncode);
  EXPECT_EQ(tu.SetTagData("d", "", true, &attrs), R"(<d t="a%22b" u="c"></d>)");
  tu.SetHttpCode(0);
  tu.SetQuoted(false);
  // With coding and quoting both off, the value goes out unchanged, including the quote inside it.
  EXPECT_EQ(tu.SetTagData("d", "", true, &attrs), R"(<d t=a"b u=c></d>)");
}

TEST(TagUtilsWriteTest, WrittenElementsReadBack) {
  TXnTagUtils tu;
  tu.AddPrepAttr("c", "2");
  std::string text = tu.SetTagData("title", "Home", true);
  // Prepared attributes outlive a write, so without clearing, c="2" would be repeated in the next
  // element.
  tu.ClearPrepTagAttr();
  tu.AddPrepAttr("i", "0");
  text += tu.SetTagData("title00", "Start", true);
  tu.ClearPrepTagAttr();
  text += tu.SetTagData("empty", "", true);
  EXPECT_EQ(text, R"(<title c="2">Home</title><title00 i="0">Start</title00><empty></empty>)");
  EXPECT_EQ(tu.GetTagData(text, "title", 1), "Home");
  EXPECT_EQ(tu.GetTagAttr(text, "title", 1, "c"), "2");
  // "title" is the beginning of "title00", so reading both back shows that neither lookup takes
  // the other's element.
  EXPECT_EQ(tu.GetTagData(text, "title00", 1), "Start");
  EXPECT_EQ(tu.GetTagAttr(text, "title00", 1, "i"), "0");
  EXPECT_EQ(tu.GetTagData(text, "empty", 1, false), "<empty></empty>");
}

}  // namespace
}  // namespace lumen
