/*
 * Checks the multipart parser directly and then through ReadCgiRequest, which picks the boundary
 * from the content type and records whether the body could be read. Pairs flattens the fields into
 * one string, so a single comparison covers names, values, order and count.
 */
#include "platform/web/multipart_form.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/web/web_request.h"

namespace lumen {
namespace {

using namespace std::string_literals;

// The pairs of `fields` as "name=value;" texts, in order.
std::string Pairs(const WebFields& fields) {
  std::string out;
  for (int i = 0; i < fields.Count(); ++i) out += fields.Name(i) + "=" + fields.ValueAt(i) + ";";
  return out;
}

TEST(MultipartForm, BoundaryOfTheContentType) {
  EXPECT_EQ(MultipartBoundary("multipart/form-data; boundary=----abc"), "----abc");
  // Type and parameter names match in any case, and the quotes keep the blank and the ';' inside
  // the boundary.
  EXPECT_EQ(MultipartBoundary("Multipart/Form-Data; charset=x; BOUNDARY=\"a b;c\""), "a b;c");
  EXPECT_EQ(MultipartBoundary("multipart/form-data"), "");
  EXPECT_EQ(MultipartBoundary("text/plain; boundary=x"), "");
}

TEST(MultipartForm, FieldsFilesAndNamelessParts) {
  // One body covers the part kinds together: plain fields, a value with a line break and the
  // boundary text in mid-line, a file with an escaped quote in its name, a nameless part and an
  // empty value. The s suffix makes it a std::string, which keeps the zero byte in the file data;
  // a plain literal would be cut off there.
  const std::string body =
      "preamble\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"login\"\r\n\r\n"
      "ann\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"note\"\r\nContent-Type: text/plain\r\n\r\n"
      "two\r\nlines --XyZ inside\r\n"
      "--XyZ\r\n"
      "content-disposition: form-data; name=\"cv\"; filename=\"me \\\"x\\\".pdf\"\r\n"
      "Content-Type: application/pdf\r\n\r\n"
      "%PDF\0binary\r\n\r\n"
      "--XyZ\r\n"
      "Content-Type: text/plain\r\n\r\n"
      "no name\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"empty\"\r\n\r\n"
      "\r\n"
      "--XyZ--\r\nepilogue"s;
  WebFields fields;
  ASSERT_TRUE(ParseMultipartForm(body, "XyZ", fields));
  // The file appears under its name with its bytes dropped, the nameless part is gone, and the
  // preamble and epilogue add nothing.
  EXPECT_EQ(Pairs(fields), "login=ann;note=two\r\nlines --XyZ inside;cv=me \"x\".pdf;empty=;");
}

TEST(MultipartForm, UnreadableBodiesAddNothing) {
  const char* const bodies[] = {
      "",
      "login=ann",
      "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n",           // no closing delimiter
      "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n1\r\n--XyZ--",        // no header end
      "--Other\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--Other--",  // another boundary
  };
  for (const char* body : bodies) {
    WebFields fields;
    // A field present beforehand shows that a failed parse neither adds to the caller's fields nor
    // clears them.
    fields.Add("kept", "1");
    EXPECT_FALSE(ParseMultipartForm(body, "XyZ", fields)) << body;
    EXPECT_EQ(Pairs(fields), "kept=1;") << body;
  }
}

// A multipart type marks the body unreadable both when the body has no delimiter and when the type
// names no boundary. Plain text is not treated as a form, so it gives no fields and no mark.
TEST(MultipartForm, ReadCgiRequestParsesOrMarksTheBody) {
  struct Case {
    std::string type;
    std::string body;
    bool unreadable;
    std::string pairs;
  } cases[] = {
      {"multipart/form-data; boundary=b", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--",
       false, "a=1;"},
      {"multipart/form-data; boundary=b", "a=1", true, ""},
      {"multipart/form-data", "--b\r\n\r\n1\r\n--b--", true, ""},
      {"text/plain", "a=1", false, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.body);
    WebRequest r = ReadCgiRequest({{"REQUEST_METHOD", "POST"},
                                   {"CONTENT_TYPE", c.type},
                                   {"CONTENT_LENGTH", std::to_string(c.body.size())}},
                                  in);
    EXPECT_EQ(r.content_unreadable, c.unreadable) << c.type << " " << c.body;
    EXPECT_EQ(Pairs(r.content_fields), c.pairs) << c.type << " " << c.body;
    // The raw body is kept whether or not it could be parsed.
    EXPECT_EQ(r.content, c.body);
  }
}

}  // namespace
}  // namespace lumen
