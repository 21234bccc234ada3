/*
 * Checks how ReadCgiRequest turns a CGI environment and a body stream into a WebRequest. The
 * environment supplies the method, path, headers and declared length; the length decides how much
 * of the stream is read, and the content type decides whether the body becomes fields. Query, body
 * and cookie fields go to separate sets. The tests vary one of these inputs at a time, down to an
 * empty environment.
 */
#include "platform/web/web_request.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumen {
namespace {

// Gives the braced list of variables a named type, so the long table below can be passed as one
// argument.
CgiEnvironment Env(std::initializer_list<std::pair<const std::string, std::string>> vars) {
  return CgiEnvironment(vars);
}

TEST(ReadCgiRequest, TakesEveryFieldFromTheEnvironment) {
  // The text is 27 bytes long, matching CONTENT_LENGTH below; a smaller number there would cut off
  // the last field.
  std::istringstream body("t=users&start=5&name=%C0%E1");
  WebRequest r = ReadCgiRequest(Env({{"REQUEST_METHOD", "POST"},
                                     {"PATH_INFO", "/Sel"},
                                     {"QUERY_STRING", "id=7&lg=ru"},
                                     {"CONTENT_TYPE", "application/x-www-form-urlencoded; charset=x"},
                                     {"CONTENT_LENGTH", "27"},
                                     {"HTTP_HOST", "site.example"},
                                     {"HTTP_FROM", "me@example"},
                                     {"HTTP_REFERER", "http://r/"},
                                     {"HTTP_USER_AGENT", "agent"},
                                     {"REMOTE_HOST", "rhost"},
                                     {"REMOTE_ADDR", "127.0.0.9"},
                                     {"HTTP_DERIVED_FROM", "df"},
                                     {"HTTP_COOKIE", "c1=v1; c2=v%3B2"}}),
                                body);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.method_kind, WebMethod::kPost);
  EXPECT_EQ(r.path_info, "/Sel");
  EXPECT_EQ(r.content_length, 27);
  EXPECT_EQ(r.content, "t=users&start=5&name=%C0%E1");
  EXPECT_EQ(r.content_fields.Value("t"), "users");
  // The escapes become raw bytes, with no conversion between character sets.
  EXPECT_EQ(r.content_fields.Value("name"), "\xC0\xE1");
  EXPECT_EQ(r.query_fields.Value("id"), "7");
  EXPECT_EQ(r.query_fields.Value("lg"), "ru");
  EXPECT_FALSE(r.query_fields.Has("t")) << "query and body fields stay apart";
  // "%3B" is an escaped ';', which must not split the cookie because decoding follows the
  // splitting.
  EXPECT_EQ(r.cookie_fields.Value("c2"), "v;2");
  EXPECT_EQ(r.host, "site.example");
  EXPECT_EQ(r.from, "me@example");
  EXPECT_EQ(r.referer, "http://r/");
  EXPECT_EQ(r.user_agent, "agent");
  EXPECT_EQ(r.remote_host, "rhost");
  EXPECT_EQ(r.remote_addr, "127.0.0.9");
  EXPECT_EQ(r.derived_from, "df");
}

// A length of -1 stands for an absent or malformed header, and then nothing is read. A valid
// length is kept as declared even when the input is shorter, so 10 declared with "a=1" gives
// length 10 and three bytes of content. A number too large for the type is held at INT64_MAX and
// refused like any other over the limit.
TEST(ReadCgiRequest, ContentLengthRules) {
  struct Case {
    const char* name;
    const char* length;  // nullptr: absent
    std::string input;
    int64_t want_length;
    std::string want_content;
    bool refused;
  } cases[] = {
      {"absent reads nothing", nullptr, "a=1", -1, "", false},
      {"empty reads nothing", "", "a=1", -1, "", false},
      {"not a number", "12x", "a=1", -1, "", false},
      {"negative", "-3", "a=1", -1, "", false},
      {"blank inside", "1 2", "a=1", -1, "", false},
      {"zero", "0", "a=1", 0, "", false},
      {"exact", "3", "a=1", 3, "a=1", false},
      {"reads no further than the length", "2", "a=1", 2, "a=", false},
      {"input shorter than declared", "10", "a=1", 10, "a=1", false},
      {"over the limit", "101", std::string(101, 'x'), 101, "", true},
      {"absurdly large", "99999999999999999999999", "a=1", INT64_MAX, "", true},
  };
  for (const Case& c : cases) {
    CgiEnvironment env{{"REQUEST_METHOD", "POST"}};
    // A null length leaves the variable out altogether, which is a different case from an empty
    // one.
    if (c.length) env["CONTENT_LENGTH"] = c.length;
    std::istringstream in(c.input);
    // With a limit of 100, the case of 101 bytes is the smallest that is refused.
    WebRequest r = ReadCgiRequest(env, in, 100);
    EXPECT_EQ(r.content_length, c.want_length) << c.name;
    EXPECT_EQ(r.content, c.want_content) << c.name;
    EXPECT_EQ(r.content_refused, c.refused) << c.name;
  }
}

// A missing type counts as a URL-encoded form, and the type name is matched in any case. For the
// other types the body is kept as content without making the field "a".
TEST(ReadCgiRequest, OnlyFormBodiesBecomeFields) {
  for (auto [type, parsed] : {std::pair{"", true}, {"APPLICATION/X-WWW-FORM-URLENCODED", true},
                              {"multipart/form-data; boundary=x", false}, {"text/plain", false}}) {
    std::istringstream in("a=1");
    WebRequest r = ReadCgiRequest(
        {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "3"}, {"CONTENT_TYPE", type}}, in);
    EXPECT_EQ(r.content, "a=1");
    EXPECT_EQ(r.content_fields.Has("a"), parsed) << type;
  }
}

TEST(ReadCgiRequest, BinaryGarbageBodyIsKeptByteForByte) {
  std::string garbage;
  // Since 131 is odd, the formula runs through all 256 byte values in each 256 steps, so the 4096
  // bytes hold each value 16 times, including zero, '&', '=' and '%'.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) & 0xff));
  std::istringstream in(garbage);
  WebRequest r = ReadCgiRequest({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "4096"}}, in);
  EXPECT_EQ(r.content, garbage);
  // Only the presence of fields is checked, as the exact pairs of such a body do not matter.
  EXPECT_GT(r.content_fields.Count(), 0);
}

TEST(ReadCgiRequest, DefaultsWhenTheServerGivesLittle) {
  std::istringstream in;
  // With no variables at all, the path falls back to "/" and the method to kOther, while the
  // length is -1 as for an absent header.
  WebRequest r = ReadCgiRequest({}, in);
  EXPECT_EQ(r.path_info, "/");
  EXPECT_EQ(r.method_kind, WebMethod::kOther);
  EXPECT_EQ(r.host, "");
  EXPECT_EQ(r.content_length, -1);
  EXPECT_EQ(ParseWebMethod("GET"), WebMethod::kGet);
  EXPECT_EQ(ParseWebMethod("get"), WebMethod::kOther) << "methods are case-sensitive";
  EXPECT_EQ(ParseWebMethod("HEAD"), WebMethod::kHead);
}

}  // namespace
}  // namespace lumen
