// Mail links, mail through the SMTP sink and saved forms.
#include "pageserver/visitors/form_mail.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/run.h"
#include "testing/gate_db.h"
#include "platform/mail/mime_message.h"
#include "testing/schema_fixture.h"
#include "testing/smtp_sink.h"

namespace lumen {
namespace {

// The attributes become the settings, and the text between the tags is kept whole as the recipient
// list; it is not split at this stage.
TEST(MailLinkTest, SettingsAndDefaults) {
  TMailLink link = ParseMailLink(
      "<link from=\"shop@example.com\" subject=\"Order\" priority=\"3\" charset=\"15\" "
      "smtphost=\"mail.example.com\" smtpport=\"2525\" sign=\"gate\" username=\"u\" pass=\"p\">"
      "a@example.com, b@example.com</link>");
  EXPECT_EQ(link.from, "shop@example.com");
  EXPECT_EQ(link.subject, "Order");
  EXPECT_EQ(link.priority, 3);
  EXPECT_EQ(link.charset, 15);
  EXPECT_EQ(link.smtp_host, "mail.example.com");
  EXPECT_EQ(link.smtp_port, 2525);
  EXPECT_EQ(link.sign, "gate");
  EXPECT_EQ(link.recipients, "a@example.com, b@example.com");

  // With nothing but a host given, the parser fills in priority 0, charset index 29 and port 25.
  TMailLink bare = ParseMailLink("<link smtphost=\"h\">a@example.com</link>");
  EXPECT_EQ(bare.priority, 0);
  EXPECT_EQ(bare.charset, 29);
  EXPECT_EQ(bare.smtp_port, 25);
  EXPECT_EQ(CharsetLabelAt(29), "iso-8859-1");
  EXPECT_EQ(CharsetLabelAt(15), "windows-1251");
  // Indexes outside the table, here 30 and -1, fall back to the same label as the default index
  // 29.
  EXPECT_EQ(CharsetLabelAt(30), "iso-8859-1");
  EXPECT_EQ(CharsetLabelAt(-1), "iso-8859-1");
}

// One sink serves the whole suite, while the database, the connection settings and the runner are
// new for each test. The runner is given the address of params_, so params_ is declared first and
// outlives it.
class FormMailTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sink_ = new testing::SmtpSink(); }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
  }
  void SetUp() override {
    sink_->Start();
    // Mails left by an earlier test would upset the counts that WaitForMails is asked for.
    sink_->Clear();
    testing::LoadServerSchema(db_, "_s");
    testing::ConnectParamsTo(params_, db_);
    run_.SetConnectParams(&params_);
    run_.SetUsePackRequest(false);
    run_.SetUpperCaseTableName(false);
    run_.SetIncField("id");
  }
  // Stores a link whose host and port lead to the running sink, so the sink must be started first.
  // The statement puts no quotes around the text because GetEscapeString supplies them.
  void Link(int id, const std::string& attrs, const std::string& to) {
    std::string text = "<link " + attrs + " smtphost=\"127.0.0.1\" smtpport=\"" + std::to_string(sink_->port()) +
                       "\" sign=\"gate.example\">" + to + "</link>";
    db_.Exec("insert into links_s (id,name,links,queue) values (" + std::to_string(id) + ",'m'," +
             run_.GetEscapeString(text) + ",1)");
  }

  static testing::SmtpSink* sink_;
  testing::ScratchDatabase db_;
  TConnectParams params_;
  TXnRun run_{TXnRunBuild::kPageServer};
};

testing::SmtpSink* FormMailTest::sink_ = nullptr;

TEST_F(FormMailTest, SendsTheLinksMail) {
  // The subject bytes are windows-1251, which charset index 15 names. The header must therefore
  // carry them as base64 under that label, and the body must come back byte for byte.
  Link(5, "from=\"shop@example.com\" subject=\"\xC7\xE0\xEA\xE0\xE7\" charset=\"15\" priority=\"1\"",
       "a@example.com; b@example.com");
  TFormMail(run_, "_s").SendMail("5", "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>", "");
  std::vector<testing::SinkMail> mails = sink_->WaitForMails(1);
  // Stops the test here if no mail came, since the next line reads the first element.
  ASSERT_EQ(mails.size(), 1u);
  // This refers into the vector, which is assigned again further down, so it must not be read
  // after that.
  const testing::SinkMail& m = mails[0];
  EXPECT_EQ(m.helo, "gate.example");
  EXPECT_EQ(m.mail_from, "shop@example.com");
  // The semicolon in the link separates two addresses, and each becomes a recipient of its own in
  // the SMTP dialogue.
  EXPECT_EQ(m.recipients, (std::vector<std::string>{"a@example.com", "b@example.com"}));
  EXPECT_EQ(m.Header("From"), "<shop@example.com>");
  EXPECT_EQ(m.Header("Sender"), "Lumenforge <shop@example.com>");
  EXPECT_EQ(m.Header("Subject"), "=?windows-1251?B?x+Dq4Oc=?=");
  // The link's priority is not copied as it stands: 1 in the link becomes 2 in the header.
  EXPECT_EQ(m.Header("X-Priority"), "2");
  EXPECT_EQ(m.Header("Content-Type"), "text/html; charset=windows-1251");
  EXPECT_EQ(m.DecodedBody(), "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>\r\n");

  // A given recipient replaces the link's list.
  TFormMail(run_, "_s").SendMail("5", "x", "visitor@example.org");
  // The sink still holds the first mail, so the test waits for two and looks at index 1.
  mails = sink_->WaitForMails(2);
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[1].recipients, (std::vector<std::string>{"visitor@example.org"}));
  EXPECT_EQ(mails[1].Header("Content-Type"), "text/html; charset=windows-1251");
}

TEST_F(FormMailTest, FailuresRaise) {
  Link(5, "from=\"shop@example.com\"", "a@example.com");
  Link(6, "from=\"shop@example.com\"", "");
  TFormMail mail(run_, "_s");
  // A line break inside an address would end the SMTP command and start another one, so the
  // address has to be refused before it is sent.
  EXPECT_THROW(mail.SendMail("5", "x", "a@example.com\r\nRCPT TO:<b@example.com>"), MailError);
  EXPECT_THROW(mail.SendMail("5", "x", "<a@example.com>"), MailError);
  // The address is 262 characters long: 250 letters and the 12 of "@example.com".
  EXPECT_THROW(mail.SendMail("5", "x", std::string(250, 'a') + "@example.com"), MailError);
  EXPECT_THROW(mail.SendMail("6", "x", ""), MailError) << "no recipient";
  EXPECT_THROW(mail.SendMail("7", "x", ""), MailError) << "no such link";
  // Link 5 exists, so it is the text after the number that makes this id fail.
  EXPECT_THROW(mail.SendMail("5 or 1=1", "x", ""), MailError);
  // With the sink stopped nothing answers at the link's port, so an otherwise valid mail fails on
  // the connection.
  sink_->Stop();
  EXPECT_THROW(mail.SendMail("5", "x", ""), MailError);
  sink_->Start();
  // The empty result shows that none of the refused mails got through, not even in part.
  EXPECT_TRUE(sink_->WaitForMails(1, 200).empty());
}

TEST_F(FormMailTest, SavedForms) {
  TFormMail mail(run_, "_s");
  // Quotes, a backslash and text that looks like SQL must be stored as plain data and read back
  // unchanged.
  const std::string forms = "<table>'quoted' \\ id.nextval</table>";
  EXPECT_TRUE(mail.SaveForm("12", forms));
  // A bad id is reported by the return value here, whereas SendMail raises. The single row found
  // below shows that neither refused call wrote anything.
  EXPECT_FALSE(mail.SaveForm("12 or 1=1", "x"));
  EXPECT_FALSE(mail.SaveForm("", "x"));
  auto rows = db_.Query("select idf,forms,dat = curdate() from savedforms_s");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "12");
  EXPECT_EQ(rows[0][1], forms);
  EXPECT_EQ(rows[0][2], "1");
}

TEST_F(FormMailTest, NewIdsAreTakenOnceUnderConcurrentInserts) {
  // Each thread stands for a request process with runners of its own.
  constexpr int kThreads = 8, kEach = 12;
  std::vector<std::thread> threads;
  std::atomic<int> saved{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      TConnectParams params;
      testing::ConnectParamsTo(params, db_);
      TXnRun run(TXnRunBuild::kPageServer);
      run.SetConnectParams(&params);
      for (int i = 0; i < kEach; ++i) {
        if (TFormMail(run, "_s").SaveForm(std::to_string(t), "form " + std::to_string(i))) ++saved;
      }
    });
  }
  // The counter and the table are read only after every thread has finished.
  for (auto& th : threads) th.join();
  EXPECT_EQ(saved, kThreads * kEach);
  // All 96 saves (8 threads of 12) must have different ids; two threads taking the same new id
  // would lower the distinct count.
  EXPECT_EQ(db_.Scalar("select count(distinct id) from savedforms_s"), std::to_string(kThreads * kEach));
  // Numbers such as 10 or 105 are passed over. Positive ids without a 0 number only 90 below 100
  // (9 of one digit and 81 of two), so 96 rows reach into three digits.
  EXPECT_EQ(db_.Scalar("select count(*) from savedforms_s where id like '%0%'"), "0") << "ids are written without 0";

  // The guard of an insert: no second row while one meets the condition.
  std::optional<int64_t> first = InsertWithNewId(run_, "users_s", "login", "'ann'", "login = 'ann'");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(db_.Scalar("select login from users_s where id = " + std::to_string(*first)), "ann");
  EXPECT_FALSE(InsertWithNewId(run_, "users_s", "login", "'ann'", "login = 'ann'").has_value());
  // A failing insert, here into a missing table, also gives an empty result and raises nothing.
  EXPECT_FALSE(InsertWithNewId(run_, "no_such_table", "login", "'x'").has_value());
  EXPECT_EQ(db_.Scalar("select count(*) from users_s"), "1");
}

}  // namespace
}  // namespace lumen
