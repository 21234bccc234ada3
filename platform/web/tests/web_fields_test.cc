/*
 * Checks URL decoding, the splitting of form and cookie texts into WebFields, and cookie encoding.
 * The parsing tests pin down the order of work: a text is split at its separators first and
 * decoded afterwards, so an escaped separator ends up inside a value.
 */
#include "platform/web/web_fields.h"

#include <gtest/gtest.h>

namespace lumen {
namespace {

// Malformed escapes stay as written, and decoding goes on right after the percent sign: in "%%41"
// the first '%' is kept and "%41" becomes A.
TEST(UrlDecode, DecodesPlusAndEscapesAndKeepsMalformedOnes) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "abc", "abc"},
      {"plus is space", "a+b", "a b"},
      {"upper hex", "%41%42", "AB"},
      {"lower hex", "%4a%e9", "J\xe9"},
      {"zero byte", "a%00b", std::string("a\0b", 3)},
      {"lone percent", "%", "%"},
      {"percent at end", "ab%", "ab%"},
      {"one digit", "%4", "%4"},
      {"one digit then text", "%4g", "%4g"},
      {"not hex", "%zz1", "%zz1"},
      {"double percent", "%%41", "%A"},
      {"encoded plus", "%2B", "+"},
      {"high bytes kept", "\xff\x80", "\xff\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlDecode(c.in), c.out) << c.name;
}

TEST(ParseUrlEncoded, SplitsPairsInOrder) {
  WebFields f;
  // Six fields result: the empty piece in "&&" is dropped, "flag" gets an empty value, "a=b" is
  // split only at its first '=', and the repeated id is kept as a field of its own.
  ParseUrlEncoded("id=12&lg=en&&flag&eq=a=b&sp=a+b%26c&id=13", f);
  ASSERT_EQ(f.Count(), 6);
  EXPECT_EQ(f.Name(0), "id");
  EXPECT_EQ(f.ValueAt(0), "12");
  EXPECT_EQ(f.Name(2), "flag");
  EXPECT_EQ(f.ValueAt(2), "");
  EXPECT_EQ(f.Value("eq"), "a=b");
  EXPECT_EQ(f.Value("sp"), "a b&c");
  EXPECT_EQ(f.Value("id"), "12") << "the first of repeated names wins";
  EXPECT_EQ(f.Value("ID"), "12") << "names are found ignoring case";
  EXPECT_TRUE(f.Has("flag"));
  EXPECT_FALSE(f.Has("missing"));
  EXPECT_EQ(f.Value("missing"), "");
}

TEST(ParseUrlEncoded, EmptyAndDegenerateTexts) {
  for (const char* text : {"", "&", "&&&"}) {
    WebFields f;
    ParseUrlEncoded(text, f);
    EXPECT_EQ(f.Count(), 0) << text;
  }
  WebFields f;
  // A piece with an empty name is still a field, unlike a piece that is empty altogether.
  ParseUrlEncoded("=v", f);
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.Name(0), "");
  EXPECT_EQ(f.ValueAt(0), "v");
}

TEST(Cookies, ParseTrimsAndDecodes) {
  WebFields f;
  // Blanks around a pair are dropped, while the %20 inside a value survives because trimming comes
  // before decoding.
  ParseCookieHeader(" a=1;b=hello%20world ;  c ; d=x+y", f);
  ASSERT_EQ(f.Count(), 4);
  EXPECT_EQ(f.Value("a"), "1");
  EXPECT_EQ(f.Value("b"), "hello world");
  EXPECT_TRUE(f.Has("c"));
  EXPECT_EQ(f.Value("d"), "x y");
}

TEST(Cookies, EncodingRoundTripsEveryByte) {
  std::string all;
  // Covers each possible byte value, including zero and the separators.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  std::string enc = UrlEncodeCookie(all);
  // These bytes would split or end a cookie pair if they appeared unescaped.
  for (char c : enc) {
    EXPECT_TRUE(c != ';' && c != ',' && c != ' ' && c != '\r' && c != '\n' && c != '=')
        << "unsafe byte " << int(c) << " in an encoded cookie";
  }
  WebFields f;
  ParseCookieHeader("k=" + enc, f);
  EXPECT_EQ(f.Value("k"), all);
}

}  // namespace
}  // namespace lumen
