// Delivery through the loopback SMTP sink.
#include "platform/mail/smtp_client.h"

#include <gtest/gtest.h>
#include <link.h>

#include <string_view>

#include "platform/mail/curl_library.h"
#include "testing/smtp_sink.h"

namespace lumen {
namespace {

// Fixture whose tests share one sink as their mail server. Settings() points the client at it,
// Message() builds the text to send, and each test then reads back what the sink received.
class SmtpClientTest : public ::testing::Test {
 protected:
  // The sink is built once for the whole suite and owned through a raw pointer, so
  // TearDownTestSuite has to delete it.
  static void SetUpTestSuite() { sink_ = new testing::SmtpSink(); }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
  }
  // A test may have stopped the sink, so it is started before each one. Clear then lets a test
  // expect exact mail counts even though the sink is shared.
  void SetUp() override {
    sink_->Start();
    sink_->Clear();
  }

  SmtpSettings Settings() const {
    SmtpSettings s;
    s.host = "127.0.0.1";
    // The port is read from the running sink at each call, so no fixed port number is assumed.
    s.port = static_cast<int>(sink_->port());
    s.helo_name = "gate.example.com";
    s.timeout = std::chrono::milliseconds(10000);
    return s;
  }

  // Builds the header and body text only. The envelope sender and recipients are passed to
  // SendSmtpMail separately, which lets a test vary them while the From header stays the same.
  static std::string Message(const std::vector<std::string>& to, const std::string& body) {
    MimeMessage m;
    m.SetFrom(ParseMailbox("shop@example.com"));
    m.SetSubject("Test");
    for (const std::string& r : to) m.AddRecipient(r);
    m.SetContentType("text/html");
    m.SetBody(body);
    return m.Build();
  }

  // Static because gtest makes a new fixture object for each test, while the sink has to live
  // across them.
  static testing::SmtpSink* sink_;
};

testing::SmtpSink* SmtpClientTest::sink_ = nullptr;

// The libraries this executable names as needed at link time.
std::vector<std::string> NeededLibraries() {
  // Two passes are made because a DT_NEEDED entry holds only an offset into the string table, and
  // the entry that locates that table may come after it.
  const char* strtab = nullptr;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    // The value is used as a ready address with no load base added, which relies on the loader
    // having relocated this entry in memory.
    if (d->d_tag == DT_STRTAB) strtab = reinterpret_cast<const char*>(d->d_un.d_ptr);
  }
  std::vector<std::string> needed;
  // Without a string table the loop does not run and the result is empty, which the caller asserts
  // against.
  for (const ElfW(Dyn)* d = _DYNAMIC; strtab && d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_NEEDED) needed.emplace_back(strtab + d->d_un.d_val);
  }
  return needed;
}

TEST_F(SmtpClientTest, DeliversEnvelopeGreetingAndData) {
  std::vector<std::string> to = {"a@example.com", "b@example.org"};
  // A line holding a single dot would end the SMTP data early if it were sent unescaped, and
  // "..two dots" would lose a dot if only the receiving side handled stuffing. The 300 x's add a
  // long line with no line end.
  std::string body = "<p>first</p>\r\n.\r\n..two dots\r\n" + std::string(300, 'x');
  SendSmtpMail(Settings(), "shop@example.com", to, Message(to, body));
  std::vector<testing::SinkMail> mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].helo, "gate.example.com");
  EXPECT_EQ(mails[0].mail_from, "shop@example.com");
  // This compares the envelope recipients; the To header, built by Message(), is checked on its
  // own below.
  EXPECT_EQ(mails[0].recipients, to);
  EXPECT_EQ(mails[0].Header("Subject"), "Test");
  EXPECT_EQ(mails[0].Header("To"), "a@example.com, b@example.org");
  // Lines that begin with a dot survive the transfer's dot stuffing.
  EXPECT_EQ(mails[0].DecodedBody(), body + "\r\n");
}

// An empty sender must reach the server as the null reverse-path "<>". The From header inside the
// message still names an address, so the envelope is not filled in from it.
TEST_F(SmtpClientTest, NullSenderWhenThereIsNoAddress) {
  std::vector<std::string> to = {"a@example.com"};
  SendSmtpMail(Settings(), "", to, Message(to, "x"));
  std::vector<testing::SinkMail> mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].mail_from, "<>");
}

TEST_F(SmtpClientTest, ServerAwayOrRefusingRaises) {
  std::vector<std::string> to = {"a@example.com"};
  // The message is built outside the EXPECT_THROW, so a MailError there can come only from the
  // send or its settings.
  std::string msg = Message(to, "x");
  sink_->Stop();
  EXPECT_THROW(SendSmtpMail(Settings(), "shop@example.com", to, msg), MailError);
  sink_->Start();
  // The same message now goes through, which shows that the failure above came from the stopped
  // sink. This is the one mail counted at the end.
  EXPECT_NO_THROW(SendSmtpMail(Settings(), "shop@example.com", to, msg));

  // The first recipient is acceptable and the second is not: a single refusal has to fail the
  // whole send, with nothing delivered to the first either.
  std::vector<std::string> refused = {"a@example.com", "reject@example.com"};
  EXPECT_THROW(SendSmtpMail(Settings(), "shop@example.com", refused, Message(refused, "x")), MailError);
  // Waiting for two mails gives a wrongly delivered second one time to arrive before the count is
  // taken.
  EXPECT_EQ(sink_->WaitForMails(2, 300).size(), 1u) << "only the accepted mail arrives";
}

// Checks both halves of loading on demand: libcurl is not among the executable's own needed
// libraries, yet it is loaded once a mail has gone out. The test does not assert that it was
// unloaded beforehand, since an earlier test in the same process may have sent mail.
TEST_F(SmtpClientTest, LibcurlIsOpenedWhenAMailIsSent) {
  std::vector<std::string> needed = NeededLibraries();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(needed.empty()) << "the C++ runtime at least is linked";
  for (const std::string& lib : needed) {
    EXPECT_FALSE(std::string_view(lib).starts_with("libcurl")) << lib << " is linked";
  }
  std::vector<std::string> to = {"a@example.com"};
  SendSmtpMail(Settings(), "shop@example.com", to, Message(to, "loaded"));
  EXPECT_TRUE(CurlLibraryLoaded());
  std::vector<testing::SinkMail> mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].DecodedBody(), "loaded\r\n");
}

// Each case spoils one argument and keeps the others valid while the sink is running, so a missing
// check would show up as a send that does not throw or as a mail in the sink.
TEST_F(SmtpClientTest, BadSettingsAndAddressesRaiseBeforeConnecting) {
  std::vector<std::string> to = {"a@example.com"};
  std::string msg = Message(to, "x");
  struct Case {
    const char* name;
    SmtpSettings settings;
    std::string from;
    std::vector<std::string> to;
  };
  SmtpSettings no_host = Settings();
  no_host.host = "";
  SmtpSettings url_host = Settings();
  url_host.host = "127.0.0.1/evil";
  SmtpSettings zero_port = Settings();
  zero_port.port = 0;
  SmtpSettings bad_helo = Settings();
  // Copied unchecked into the greeting, this text would end the command line after "a" and put
  // RSET on a line of its own.
  bad_helo.helo_name = "a\r\nRSET";
  Case cases[] = {
      {"no host", no_host, "shop@example.com", to},
      {"host with a path", url_host, "shop@example.com", to},
      {"port 0", zero_port, "shop@example.com", to},
      {"greeting with CR LF", bad_helo, "shop@example.com", to},
      {"sender with CR LF", Settings(), "shop@example.com\r\nRCPT TO:<x@y.com>", to},
      {"recipient with brackets", Settings(), "shop@example.com", {"<x@y.com>"}},
      {"no recipient", Settings(), "shop@example.com", {}},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(SendSmtpMail(c.settings, c.from, c.to, msg), MailError) << c.name;
  }
  // Seven sends have failed by now, and the short wait gives a stray mail time to appear.
  EXPECT_TRUE(sink_->WaitForMails(1, 200).empty());
}

}  // namespace
}  // namespace lumen
