/*
 * Exercises the date helpers and the reply writer by comparing exact output text. Each reply test
 * gives a WebResponse its own string stream, sets the fields it is about, sends, and then reads
 * the stream, so header order, spelling and line ends are all part of what is checked. The sending
 * tests also fix the state rules: one send per reply, and Reset having an effect only before that
 * send.
 */
#include "platform/web/web_response.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/web/http_date.h"

namespace lumen {
namespace {

TEST(HttpDate, FormatsInGmt) {
  EXPECT_EQ(FormatHttpDate(std::chrono::sys_seconds{std::chrono::seconds{784111777}}),
            "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(FormatHttpDate(CivilToSysSeconds(2007, 1, 1, 12, 0, 0)), "Mon, 01 Jan 2007 12:00:00 GMT");
  EXPECT_EQ(FormatHttpDate(CivilToSysSeconds(2000, 2, 29, 23, 59, 59)), "Tue, 29 Feb 2000 23:59:59 GMT");
  // Out-of-range fields carry over instead of failing: hour -2 plus 30 minutes is 1 h 30 min
  // before midnight, hence 22:30 on the previous day, which here also crosses a month end.
  EXPECT_EQ(CivilToSysSeconds(2006, 5, 1, -2, 30, 0), CivilToSysSeconds(2006, 4, 30, 22, 30, 0));
  // Month 13 carries into January of the next year.
  EXPECT_EQ(CivilToSysSeconds(2006, 13, 1, 0, 0, 0), CivilToSysSeconds(2007, 1, 1, 0, 0, 0));
}

TEST(WebResponse, TheEmptyReply) {
  std::ostringstream out;
  WebResponse r(out);
  EXPECT_TRUE(r.SendResponse());
  EXPECT_EQ(out.str(), "Status: 200 OK\r\nContent-Type: text/html\r\nContent-Length: 0\r\n\r\n");
}

TEST(WebResponse, WritesStatusTypeDateCookiesAndBytes) {
  std::ostringstream out;
  WebResponse r(out);
  r.SetStatus(404);
  r.SetContentType("image/gif");
  // The explicit length 5 is needed because the body holds a zero byte; building the string from
  // the bare literal would stop after "GIF".
  r.SetContent(std::string("GIF\0\xff", 5));
  r.SetLastModified(CivilToSysSeconds(2007, 1, 1, 12, 0, 0));
  // Covers both cookie encodings, the space as "+" and the semicolon as "%3B"; without an expiry
  // no expires attribute is written.
  r.AddCookie({"login", "a b;c", std::nullopt});
  r.AddCookie({"poll", "7", CivilToSysSeconds(2007, 1, 8, 12, 0, 0)});
  r.SendResponse();
  EXPECT_EQ(out.str(),
            "Status: 404 Not Found\r\n"
            "Content-Type: image/gif\r\n"
            "Content-Length: 5\r\n"
            "Last-Modified: Mon, 01 Jan 2007 12:00:00 GMT\r\n"
            "Set-Cookie: login=a+b%3Bc\r\n"
            "Set-Cookie: poll=7; expires=Mon, 08 Jan 2007 12:00:00 GMT\r\n"
            "\r\n" +
                std::string("GIF\0\xff", 5));
}

TEST(WebResponse, CacheControlAndHeadOnly) {
  std::ostringstream out;
  WebResponse r(out);
  r.SetCacheControl("private, no-cache");
  r.SetHeadOnly(true);
  r.SetContent("<p>page</p>");
  r.SendResponse();
  // Content-Length is 11, the size of "<p>page</p>", although no body byte follows the blank line.
  EXPECT_EQ(out.str(),
            "Status: 200 OK\r\nContent-Type: text/html\r\nContent-Length: 11\r\n"
            "Cache-Control: private, no-cache\r\n\r\n")
      << "a HEAD reply: the headers of the page, no body";
  std::ostringstream again;
  WebResponse reset(again);
  reset.SetCacheControl("no-cache");
  reset.Reset();
  reset.SendResponse();
  EXPECT_EQ(again.str().find("Cache-Control"), std::string::npos);
}

TEST(WebResponse, IsSentAtMostOnce) {
  std::ostringstream out;
  WebResponse r(out);
  r.SetContent("first");
  EXPECT_TRUE(r.SendResponse());
  // Snapshot of the first send, compared at the end to show that the second one added nothing.
  std::string once = out.str();
  r.SetContent("second");
  r.Reset();
  EXPECT_FALSE(r.SendResponse());
  EXPECT_TRUE(r.Sent());
  EXPECT_EQ(out.str(), once);
  EXPECT_EQ(r.content(), "second") << "Reset leaves a sent reply alone";
}

TEST(WebResponse, StoredContentTypeCannotAddHeaderLines) {
  std::ostringstream out;
  WebResponse r(out);
  r.SetContentType("text/plain\r\nSet-Cookie: evil=1");
  r.SendResponse();
  EXPECT_EQ(out.str().find("\r\nSet-Cookie"), std::string::npos);
  // Only the CR and LF are dropped, so the rest of the value stays joined on the one Content-Type
  // line.
  EXPECT_NE(out.str().find("Content-Type: text/plainSet-Cookie: evil=1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lumen
