/*
 * Checks the address helpers, the two encoders and MimeMessage::Build without a server. Expected
 * bytes are spelled out where the text is short; for long input the tests decode the result,
 * compare it with what went in and check the length limits on the way. Base64Decode and
 * DecodeWords undo the header encoding here, while QpDecode borrows the body decoder of
 * testing::SinkMail.
 */
#include "platform/mail/mime_message.h"

#include <gtest/gtest.h>

#include "testing/smtp_sink.h"

namespace lumen {
namespace {

// Collects six bits per digit and takes out a byte whenever eight are there. "4Oc=" holds 56, 14
// and 28: after 14 there are 12 bits, giving E0 with 4 left, and 28 makes 10, giving E7 with 2
// left, which are dropped. Padding and other bytes outside the alphabet are skipped, so malformed
// input is not reported.
std::string Base64Decode(const std::string& in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : in) {
    int v = value(c);
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// Decodes a header of encoded words back to its bytes; checks each word's
// shape on the way.
std::string DecodeWords(const std::string& header, const std::string& charset) {
  std::string out;
  size_t pos = 0;
  const std::string open = "=?" + charset + "?B?";
  while ((pos = header.find(open, pos)) != std::string::npos) {
    size_t end = header.find("?=", pos + open.size());
    EXPECT_NE(end, std::string::npos);
    EXPECT_LE(end + 2 - pos, 75u) << "encoded word too long";
    out += Base64Decode(header.substr(pos + open.size(), end - pos - open.size()));
    pos = end + 2;
  }
  return out;
}

std::string QpDecode(const std::string& qp) {
  testing::SinkMail m;
  // The empty line stands in for the headers, so that qp begins where the body does.
  m.data = "\r\n\r\n" + qp;
  return m.DecodedBody();
}

// The two long cases sit on either side of the limit: 243 + 12 = 255 bytes pass and 244 + 12 = 256
// do not. The NUL case needs its explicit length, because a string made from the bare literal
// would stop at "a@exa", which counts as a safe address.
TEST(MailAddressTest, SafeAddresses) {
  struct Case {
    const char* name;
    std::string address;
    bool safe;
  } cases[] = {
      {"plain", "visitor@example.com", true},
      {"empty", "", false},
      {"no at", "visitor.example.com", false},
      {"nothing before at", "@example.com", false},
      {"nothing after at", "visitor@", false},
      {"two ats", "a@b@example.com", false},
      {"CR LF", "a@example.com\r\nRCPT TO:<x@y>", false},
      {"LF only", "a@exa\nmple.com", false},
      {"angle brackets", "<a@example.com>", false},
      {"closing bracket", "a@example.com>", false},
      {"comma list", "a@example.com,b@example.com", false},
      {"semicolon list", "a@example.com;b@example.com", false},
      {"blank", "a b@example.com", false},
      {"NUL", std::string("a@exa\0mple.com", 15), false},
      {"255 bytes", std::string(243, 'a') + "@example.com", true},
      {"256 bytes", std::string(244, 'a') + "@example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeMailAddress(c.address), c.safe) << c.name;
}

TEST(MailAddressTest, ParseMailbox) {
  struct Case {
    const char* text;
    const char* name;
    const char* address;
  } cases[] = {
      {"shop@example.com", "", "shop@example.com"},
      {"  shop@example.com ", "", "shop@example.com"},
      {"Shop <shop@example.com>", "Shop", "shop@example.com"},
      {"\"Our Shop\" <shop@example.com>", "Our Shop", "shop@example.com"},
      {"Our Shop", "Our Shop", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    MailAddress box = ParseMailbox(c.text);
    EXPECT_EQ(box.name, c.name) << c.text;
    EXPECT_EQ(box.address, c.address) << c.text;
  }
}

TEST(MailAddressTest, SplitRecipientList) {
  EXPECT_EQ(SplitRecipientList("a@x.com"), (std::vector<std::string>{"a@x.com"}));
  EXPECT_EQ(SplitRecipientList(" a@x.com, b@y.com;c@z.com ;;\r\n"),
            (std::vector<std::string>{"a@x.com", "b@y.com", "c@z.com"}));
  EXPECT_TRUE(SplitRecipientList("  ").empty());
}

TEST(MimeEncodingTest, HeaderTextAsciiStaysAndOtherBytesAreEncodedWords) {
  EXPECT_EQ(EncodeHeaderText("Order form", "windows-1251"), "Order form");
  // CR and LF each become a blank of their own, hence two in a row.
  EXPECT_EQ(EncodeHeaderText("two\r\nlines", "iso-8859-1"), "two  lines");

  const std::string cyrillic = "\xC7\xE0\xEA\xE0\xE7 \xF1 \xF1\xE0\xE9\xF2\xE0";  // windows-1251
  std::string encoded = EncodeHeaderText(cyrillic, "windows-1251");
  EXPECT_EQ(encoded.rfind("=?windows-1251?B?", 0), 0u) << encoded;
  EXPECT_EQ(DecodeWords(encoded, "windows-1251"), cyrillic);

  // A long subject is cut into several words, one per folded line.
  std::string longer;
  // 40 times 13 bytes are 520; at 42 bytes a word that makes 13 words, the last with 16 bytes.
  for (int i = 0; i < 40; ++i) longer += cyrillic;
  encoded = EncodeHeaderText(longer, "windows-1251");
  EXPECT_NE(encoded.find("\r\n "), std::string::npos);
  EXPECT_EQ(DecodeWords(encoded, "windows-1251"), longer);
}

TEST(MimeEncodingTest, Utf8CharactersAreNotSplitBetweenWords) {
  std::string text;
  // 120 bytes against room for 45 would end the first word inside a character; cut back, the words
  // hold 44, 44 and 32 bytes.
  for (int i = 0; i < 60; ++i) text += "\xD0\x96";  // U+0416, two bytes each
  std::string encoded = EncodeHeaderText(text, "utf-8");
  size_t pos = 0;
  const std::string open = "=?utf-8?B?";
  while ((pos = encoded.find(open, pos)) != std::string::npos) {
    size_t end = encoded.find("?=", pos);
    std::string word = Base64Decode(encoded.substr(pos + open.size(), end - pos - open.size()));
    EXPECT_EQ(word.size() % 2, 0u) << "a word ends inside a character";
    pos = end + 2;
  }
  EXPECT_EQ(DecodeWords(encoded, "utf-8"), text);
}

TEST(MimeEncodingTest, QuotedPrintable) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "Hello", "Hello\r\n"},
      {"equals sign", "a=b", "a=3Db\r\n"},
      {"eight-bit bytes", "\xC0\xFF", "=C0=FF\r\n"},
      {"blank inside", "a b", "a b\r\n"},
      {"blank at line end", "a \r\nb\t", "a=20\r\nb=09\r\n"},
      {"LF and CR breaks", "a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"empty lines kept", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeQuotedPrintable(c.in), c.out) << c.name;
}

TEST(MimeEncodingTest, QuotedPrintableKeepsLinesShortAndRoundTrips) {
  std::string body;
  // Every byte value except CR and LF goes in, 40 times over on one line, to force soft breaks.
  // Those two are swapped for "x" because the encoder rewrites a lone one as CR LF and the round
  // trip would not match.
  for (int i = 0; i < 10240; ++i) body += static_cast<char>(i % 256 == '\r' || i % 256 == '\n' ? 'x' : i % 256);
  // The body has to end in CR LF: the encoder would otherwise add one, and the comparison at the
  // end would fail.
  body += "\r\nsecond line =\r\n";
  std::string qp = EncodeQuotedPrintable(body);
  size_t pos = 0;
  while (pos < qp.size()) {
    size_t eol = qp.find("\r\n", pos);
    // This must stop the test, since going on with npos would wrap pos around to 1 and the loop
    // would not end.
    ASSERT_NE(eol, std::string::npos);
    EXPECT_LE(eol - pos, 76u);
    for (size_t i = pos; i < eol; ++i) {
      unsigned char c = static_cast<unsigned char>(qp[i]);
      EXPECT_TRUE((c >= 32 && c < 127) || c == '\t') << "raw byte " << int(c);
    }
    pos = eol + 2;
  }
  EXPECT_EQ(QpDecode(qp), body);
}

TEST(MimeMessageTest, BuildsTheWholeMessage) {
  MimeMessage m;
  m.SetFrom(ParseMailbox("Shop <shop@example.com>"));
  m.SetSender(MailAddress{"Lumenforge", "shop@example.com"});
  m.SetSubject("\xC7\xE0\xEA\xE0\xE7");
  m.AddRecipient("a@example.com");
  m.AddRecipient("b@example.com");
  m.SetPriority(0);
  m.SetCharset("windows-1251");
  m.SetContentType("text/html");
  m.SetBody("<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>");
  m.SetDate(std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{7} +
            std::chrono::minutes{8} + std::chrono::seconds{9});
  // The subject shows the padding: C7 E0 EA gives "x+Dq" and the last two bytes, E0 E7, give
  // "4Oc=". The body had no line break at its end and gains one.
  EXPECT_EQ(m.Build(),
            "Date: Tue, 05 Mar 2024 07:08:09 +0000\r\n"
            "From: Shop <shop@example.com>\r\n"
            "Sender: Lumenforge <shop@example.com>\r\n"
            "To: a@example.com,\r\n b@example.com\r\n"
            "Subject: =?windows-1251?B?x+Dq4Oc=?=\r\n"
            "X-Priority: 1\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html; charset=windows-1251\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n"
            "\r\n"
            "<p>=CF=F0=E8=E2=E5=F2</p>\r\n");
}

TEST(MimeMessageTest, NamesAndLabelsCannotBreakHeaders) {
  MimeMessage m;
  m.SetFrom(MailAddress{"Evil\r\nBcc: x@y.com", "shop@example.com"});
  m.AddRecipient("a@example.com");
  m.SetSubject("Hi\r\nBcc: x@y.com");
  m.SetCharset("utf-8\r\nX: y");
  m.SetPriority(17);
  std::string built = m.Build();
  std::string head = built.substr(0, built.find("\r\n\r\n") + 2);
  // The text "Bcc:" does remain inside the name and the subject; what matters is that no line
  // starts with it.
  EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos) << head;
  EXPECT_EQ(head.find("\r\nX: y"), std::string::npos) << head;
  EXPECT_NE(head.find("charset=iso-8859-1"), std::string::npos) << head;
  EXPECT_NE(head.find("X-Priority: 3\r\n"), std::string::npos) << head;
}

TEST(MimeMessageTest, UnsafeAddressesAreRefused) {
  MimeMessage none;
  EXPECT_THROW(none.Build(), MailError);
  MimeMessage bad;
  bad.AddRecipient("a@example.com\r\nRCPT TO:<b@example.com>");
  EXPECT_THROW(bad.Build(), MailError);
  MimeMessage bad_from;
  // A good recipient comes first, so that the error can only stem from the From address.
  bad_from.AddRecipient("a@example.com");
  bad_from.SetFrom(MailAddress{"", "x<y@z"});
  EXPECT_THROW(bad_from.Build(), MailError);
}

}  // namespace
}  // namespace lumen
