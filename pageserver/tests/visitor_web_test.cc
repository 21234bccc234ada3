// Form actions, visitor accounts and polls as a browser meets them: the built
// lumgate behind a real lighttpd, MariaDB and the SMTP sink.
#include <gtest/gtest.h>

#include <regex>

#include "foundation/hex_runtime.h"
#include "testing/gate_db.h"
#include "pageserver/visitors/account_operations.h"
#include "pageserver/request/md5_digest.h"
#include "testing/site_rows.h"
#include "testing/schema_fixture.h"
#include "testing/smtp_sink.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

using testing::HttpReply;
using testing::SinkMail;

// The tests send these names in the Cookie header and also match them in Set-Cookie, so both
// directions must agree with the server.
const char kLoginCookie[] = "77D5A69E619FE879570689243B675A93";
const char kPasswordCookie[] = "6C95E1AB3C58A35D1C6EACD6C69D761D";
const char kPollCookie[] = "EAD9EB0D286570EB65B50C88963D8337";

// For text nested inside a template attribute, poll definition or placeholder, where its own
// quotes, semicolons and angle brackets would clash with the syntax around it. SiteRows::Hex is a
// different helper: its result goes into SQL without quotes.
std::string Hex(const std::string& s) { return TXnHexRuntime::StringToHex(s); }
// The form in which a password is stored in the users table and carried in the password cookie:
// upper-case hex of its MD5 digest.
std::string Code(const std::string& password) { return MD5DigestHex(MD5String(password)); }

// The Set-Cookie lines of a reply.
std::vector<std::string> SetCookies(const HttpReply& r) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = r.headers.find("Set-Cookie: ", at)) != std::string::npos) {
    // Skip the 12 characters of the header name with its colon and space. The search then resumes
    // behind this match, which ends the loop, and the result holds just name, value and
    // attributes.
    at += 12;
    out.push_back(r.headers.substr(at, r.headers.find("\r\n", at) - at));
  }
  return out;
}

// Percent-encodes whatever is not an ASCII letter or digit, so an ampersand or equals sign in a
// value cannot split the form. A space becomes %20, not a plus sign.
std::string UrlEncode(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15. For example 0x3C splits
  // into 3 and 12 and is written as %3C.
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// "name=value&..." with every value URL-encoded.
std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  // Names go in unencoded, so callers must pass plain ones. The order of the pairs is kept, and
  // the table of a saved form is expected in that order.
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + UrlEncode(value);
  return body;
}

// A site whose tables carry the suffix _v, with result pages and mail links that point at the SMTP
// sink. The helpers write rows straight into the database; Post and Get then go through the web
// server, and the tests compare the reply, the stored rows and the mails received.
class VisitorWebTest : public MailWebTestBase {
 protected:
  void SetUp() override {
    // The sink comes first because MailLink writes its port into the link rows. Tests that stop
    // and restart it rely on the port staying the same, as those rows are not rewritten.
    sink_->Start();
    sink_->Clear();
    testing::LoadServerSchema(db_, "_v");
    // The segment entry ties the host to the suffix _v. It must match the suffix given to
    // LoadServerSchema and site_, or requests would look in other tables than the ones filled
    // here.
    server_->SetIni((GateIniParams(db_) +
                     "[segment]\r\nsite.example=_v\r\n[deflang]\r\nsite.example=en\r\n"
                     "[traffout]\r\nsite.example=on\r\n")
                        .c_str());
    // Two placeholders for one form field: queryvalue shows the submitted value, while queryfield
    // must be gone from a result page.
    Page(12, "<p>Thanks <#queryvalue=name></p><#queryfield=name>");
    Page(13, "<p>Mail failed</p>");
    Page(20, "<p>Welcome</p>");
    Page(21, "<p>Refused</p>");
    // Mail link 5: the form's recipients; 6: visitor mails.
    MailLink(5, "from=\"shop@example.com\" subject=\"Order\" charset=\"15\"", "office@example.com");
    // No recipient stands in this link: the confirmation and reminder mails that use it go to the
    // visitor's own address.
    MailLink(6, "from=\"accounts@example.com\" subject=\"Account\"", "");
  }

  // Page `id` in English whose body is text 100 + id.
  void Page(int id, const std::string& html) {
    site_.Page(id, "en");
    site_.Link("textpage", 100 + id, id, "en");
    site_.Text(100 + id, html);
  }
  void MailLink(int id, const std::string& attrs, const std::string& to) {
    // The content of the link element is the recipient. Host and port are those of the local sink,
    // so mail sent through these links ends up there.
    site_.Links(id, "<link " + attrs + " smtphost=\"127.0.0.1\" smtpport=\"" + std::to_string(sink_->port()) +
                        "\" sign=\"gate.example\">" + to + "</link>");
  }
  void FormAction(int id, const std::string& definition) {
    // The definition is placed between SQL quotes as it is, so it must not contain a quote. It is
    // a list of steps, each ended by a semicolon.
    db_.Exec("insert into formaction_v (id,name,formaction,queue) values (" + std::to_string(id) + ",'f','" +
             definition + "',1)");
  }
  // A registration template: `attrs` are its numbered attributes.
  void Template(int id, const std::string& type, const std::string& attrs) {
    // The data element is full of double quotes; passing it through SiteRows::Hex keeps them out
    // of the SQL text. The type, in contrast, is pasted in as given.
    db_.Exec("insert into tmpl_v (id,name,tmpl,queue,type) values (" + std::to_string(id) + ",'t'," +
             testing::SiteRows::Hex("<data " + attrs + "></data>") + ",1,'" + type + "')");
  }

  // The Host header selects the site and with it the _v tables. An empty cookies argument sends no
  // Cookie header, which stands for a browser that has none.
  HttpReply Post(const std::string& path, const std::string& body, const std::string& cookies = "") const {
    std::vector<std::string> headers = {"Host: site.example"};
    if (!cookies.empty()) headers.push_back("Cookie: " + cookies);
    return server_->Post(path, body, headers);
  }
  HttpReply Get(const std::string& path, const std::string& cookies = "") const {
    std::vector<std::string> headers = {"Host: site.example"};
    if (!cookies.empty()) headers.push_back("Cookie: " + cookies);
    return server_->Get(path, headers);
  }
  std::string Scalar(const std::string& sql) const { return db_.Scalar(sql); }
  size_t Rows(const std::string& sql) const { return db_.Query(sql).size(); }

  // site_ is constructed from db_, so db_ must stay declared before it: members are initialized in
  // the order of their declaration.
  testing::ScratchDatabase db_;
  testing::SiteRows site_{db_, "_v"};
};


// --- form actions --------------------------------------------------------------

TEST_F(VisitorWebTest, FormActionMailsSavesAndAnswersWithThePage) {
  // The steps run here are a5, mail through link 5; b, save the form; and c12, answer with page
  // 12. The test looks at the result of each in turn.
  FormAction(7, "a5;b;c12;");
  HttpReply r = Post("/action", Form({{"a", "7"}, {"lg", "en"}, {"name", "<b>Ann</b>"}, {"note", ""}}));
  ASSERT_EQ(r.status, 200) << r.error;
  EXPECT_NE(r.body.find("<p>Thanks &lt;b&gt;Ann&lt;/b&gt;</p>"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("<#queryfield"), std::string::npos) << "result pages lose their field placeholders";

  // The table expected in both the mail and the saved form. It has no row for lg although that
  // field was sent, shows the empty note as a non-breaking space, and escapes the markup typed as
  // the name.
  const std::string table =
      "<table width=\"100%\" border=\"1\">"
      "<tr scope=\"col\"><th scope=\"col\">Name</th><th scope=\"col\">Value</th></tr>\r\n"
      "<tr><td>a</td><td>7</td></tr>\r\n"
      "<tr><td>name</td><td>&lt;b&gt;Ann&lt;/b&gt;</td></tr>\r\n"
      "<tr><td>note</td><td>&nbsp;</td></tr>\r\n</table>";
  std::vector<SinkMail> mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].mail_from, "shop@example.com");
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"office@example.com"});
  EXPECT_EQ(mails[0].Header("From"), "<shop@example.com>");
  EXPECT_EQ(mails[0].Header("Subject"), "Order");
  EXPECT_EQ(mails[0].Header("Content-Type"), "text/html; charset=windows-1251");
  // The mail body ends with one more line break than the saved form, which is compared with the
  // bare table below.
  EXPECT_EQ(mails[0].DecodedBody(), table + "\r\n");

  auto saved = db_.Query("select idf,forms from savedforms_v");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0][0], "7");
  EXPECT_EQ(saved[0][1], table);
}

TEST_F(VisitorWebTest, MailFailureIsSavedAndShowsTheFailurePage) {
  // Three definitions whose mail step fails alike but which answer differently: 7 has a result
  // page in c12, 8 has just a failure page in l13, and 9 has neither and so gives an empty body
  // with status 200.
  FormAction(7, "a5;b;c12;");
  FormAction(8, "a5;b;l13;");
  FormAction(9, "a5;b;");
  sink_->Stop();
  HttpReply with_page = Post("/action", Form({{"a", "7"}, {"lg", "en"}, {"name", "Ann"}}));
  EXPECT_NE(with_page.body.find("<p>Thanks Ann</p>"), std::string::npos) << with_page.body;
  HttpReply failure = Post("/action", Form({{"a", "8"}, {"lg", "en"}, {"name", "Bob"}}));
  EXPECT_NE(failure.body.find("<p>Mail failed</p>"), std::string::npos) << failure.body;
  HttpReply nothing = Post("/action", Form({{"a", "9"}, {"lg", "en"}, {"name", "Cy"}}));
  EXPECT_EQ(nothing.status, 200);
  EXPECT_EQ(nothing.body, "");
  sink_->Start();

  // Twenty characters are enough to tell the rows apart: the error mark takes 17, a space and a
  // line break make it 20. For a form the cut falls right behind the table's width attribute.
  auto saved = db_.Query("select idf,left(forms,20) from savedforms_v order by id");
  // Each of the three requests leaves two rows, first the failed mail and then the form. Request i
  // therefore owns rows 2i and 2i + 1: for action 8, i is 1 and its rows are 2 and 3.
  ASSERT_EQ(saved.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(saved[2 * i][0], "5") << "the error row names the mail link";
    EXPECT_EQ(saved[2 * i][1], "[Sendmail Error:] \r\n");
    EXPECT_EQ(saved[2 * i + 1][1], "<table width=\"100%\" ");
  }
  EXPECT_EQ(saved[1][0], "7");
  EXPECT_EQ(saved[3][0], "8");
  EXPECT_EQ(saved[5][0], "9");
  // The sink is running again by now, and still no mail turns up: what failed was kept as rows and
  // not sent late.
  EXPECT_TRUE(sink_->WaitForMails(1, 200).empty());
  // Recorded for the site's owner, not only kept as saved forms.
  EXPECT_NE(server_->ErrorLog().find("lumgate: form mail of link 5 not sent: "), std::string::npos)
      << server_->ErrorLog();
}

TEST_F(VisitorWebTest, QueryFieldsWinOverTheBody) {
  FormAction(7, "b;c12;");
  // The URL and the body disagree on both a and name. Action 99 does not exist, so if the body
  // won, no form would be saved and no page shown.
  HttpReply r = Post("/action?a=7&lg=en&name=Query", Form({{"a", "99"}, {"name", "Body"}}));
  EXPECT_NE(r.body.find("<p>Thanks Query</p>"), std::string::npos) << r.body;
  EXPECT_EQ(Scalar("select idf from savedforms_v"), "7");
  // instr gives 0 when the text is not found: the losing value from the body is not kept as an
  // extra row either.
  EXPECT_EQ(Scalar("select instr(forms, 'Body') from savedforms_v"), "0");
}

TEST_F(VisitorWebTest, BadFormInputIsHandled) {
  FormAction(7, "a5;b;c12;");
  const size_t kBig = 10 * 1024;
  // Action 7 exists, so an id such as "7 or 1=1" would run it if the leading digit alone were
  // read. The whole text has to be a number, or nothing runs.
  struct Case {
    const char* name;
    std::string body;
    bool answered;  // the definition ran
  } cases[] = {
      {"no action id", Form({{"lg", "en"}, {"name", "x"}}), false},
      {"empty action id", Form({{"a", ""}, {"name", "x"}}), false},
      {"action id not a number", Form({{"a", "7 or 1=1"}, {"name", "x"}}), false},
      {"action id with letters", Form({{"a", "abc"}}), false},
      {"unknown action", Form({{"a", "77"}}), false},
      {"language not a code", Form({{"a", "7"}, {"lg", "<script>"}, {"name", "y"}}), true},
      {"10 KB field", Form({{"a", "7"}, {"lg", "en"}, {"name", std::string(kBig, 'w')}}), true},
  };
  // Counts the definitions that ran. Comparing it with the saved rows after every case pins a
  // wrongly stored form to the case that caused it. It ends at 2, which is also the number of
  // mails expected.
  size_t runs = 0;
  for (const Case& c : cases) {
    HttpReply r = Post("/action", c.body);
    EXPECT_EQ(r.status, 200) << c.name << " " << r.error;
    if (!c.answered) {
      EXPECT_EQ(r.body, "") << c.name;
    } else {
      ++runs;
      EXPECT_NE(r.body.find("<p>Thanks "), std::string::npos) << c.name;
      // The script tag was sent as the language, so this checks that a language that is not a code
      // does not reach the page.
      EXPECT_EQ(r.body.find("<script>"), std::string::npos) << c.name;
    }
    EXPECT_EQ(Rows("select id from savedforms_v"), runs) << c.name;
  }
  // The long value arrives whole, in the saved form and in the mail.
  EXPECT_EQ(Scalar("select instr(forms, '" + std::string(kBig, 'w') + "') > 0 from savedforms_v order by id desc"),
            "1");
  std::vector<SinkMail> mails = sink_->WaitForMails(runs);
  ASSERT_EQ(mails.size(), runs);
  EXPECT_NE(mails.back().DecodedBody().find(std::string(kBig, 'w')), std::string::npos);
}

// --- visitor accounts ----------------------------------------------------------

class VisitorAccountWebTest : public VisitorWebTest {
 protected:
  // Builds six templates and a form action of the same number for each, so posting a=51 runs r51
  // and thus template 51. Attribute 10 picks the operation: 0 login, 1 registration, 2 reminder, 3
  // profile, 4 password. Attributes 12 and 13 name the failure page 21 and the success page 20, 14
  // the mail link, and 11 the mail text in hex.
  void SetUp() override {
    // Has to run first: it loads the schema and makes pages 20 and 21 and mail link 6, which the
    // templates below refer to by number.
    VisitorWebTest::SetUp();
    // These attributes tell the server which form field holds what. The names must be those that
    // Register, Login and the other posts send, such as pw2 for the repeated password.
    const std::string fields = "1=\"login\" 2=\"pw\" 3=\"email\" 4=\"fn\" 5=\"mn\" 6=\"ln\" 15=\"pw2\" ";
    // 50 registration with confirmation by mail, groups 3 and 5.
    Template(50, "reguserform", fields + "8=\"city;\" 9=\"1\" 10=\"1\" 11=\"" +
                                    Hex("<p>Please open <#CONFIRM></p>") +
                                    "\" 12=\"21\" 13=\"20\" 14=\"6\" 17=\"1\" 18=\"3;5;\"");
    Template(51, "reguserform", fields + "10=\"0\" 12=\"21\" 13=\"20\"");  // login
    Template(52, "reguserform", fields + "10=\"2\" 11=\"" + Hex("New password: <#confirm>") +
                                    "\" 12=\"21\" 13=\"20\" 14=\"6\"");  // reminder by e-mail
    Template(53, "reguserform", fields + "8=\"city;\" 10=\"3\" 12=\"21\" 13=\"20\"");  // profile
    // Attribute 7 names the field with the old password. The new one arrives in pw and its repeat
    // in pw2, as in a registration.
    Template(54, "reguserform", fields + "7=\"old\" 10=\"4\" 11=\"" + Hex("Password changed") +
                                    "\" 12=\"21\" 13=\"20\" 14=\"6\"");  // password
    Template(55, "reguserform", fields + "10=\"1\" 12=\"21\" 13=\"20\" 17=\"1\"");  // without confirmation
    for (int t = 50; t <= 55; ++t) FormAction(t, "r" + std::to_string(t) + ";");
    // The visitor block in all seven modes, and a profile field.
    std::string page;
    for (int mode = 0; mode <= 6; ++mode) {
      // One bracketed block per mode. The argument is hex of the link markup, the guest text, page
      // 31 for a visitor, page 32 for a guest, and the mode. The culinkid placeholder yields the
      // page id with the language, so 31 becomes 31&lg=en.
      page += "[<#curuser=" + Hex("<a href=\"/page?id=<#culinkid>\"><#culink></a>;Guest;31;32;" +
                                  std::to_string(mode)) + ">]";
    }
    // The braces make an empty profile value visible: a guest gets an empty pair.
    Page(30, page + "{<#uprofile=city>}");
  }

  // Names and city are the same for every visitor, so the checks can expect Ann, B, Lee and Oslo.
  // By default template 50 is used, which leaves the account waiting for its confirmation link;
  // pass 55 for one that is active at once.
  HttpReply Register(const std::string& login, const std::string& pw, const std::string& pw2,
                     const std::string& email, int template_id = 50) {
    return Post("/action", Form({{"a", std::to_string(template_id)}, {"lg", "en"}, {"login", login}, {"pw", pw},
                                 {"pw2", pw2}, {"email", email}, {"fn", "Ann"}, {"mn", "B"}, {"ln", "Lee"},
                                 {"city", "Oslo"}}));
  }
  // Keeps no state: the cookies are in the reply, and a request that should come from the visitor
  // must be given them through Cookies().
  HttpReply Login(const std::string& login, const std::string& pw) {
    return Post("/action", Form({{"a", "51"}, {"lg", "en"}, {"login", login}, {"pw", pw}}));
  }
  // Builds the header a browser would send after login, hashing the plain password as the server
  // does. The cookies alone are not enough: the row's auth must also be y, which a successful
  // Login sets.
  static std::string Cookies(const std::string& login, const std::string& pw) {
    return std::string(kLoginCookie) + "=" + login + "; " + kPasswordCookie + "=" + Code(pw);
  }
};

// Follows one visitor through the whole cycle, and each step needs the one before: registration
// leaves status n, the link makes it y, login sets auth to y, and logout sets it back to n.
TEST_F(VisitorAccountWebTest, RegistrationConfirmationLoginAndLogout) {
  HttpReply r = Register("ann", "secret", "secret", "ann@example.com");
  EXPECT_NE(r.body.find("<p>Welcome</p>"), std::string::npos) << r.body;
  auto row = db_.Query("select id,status,password,firstname,middlename,lastname,email,data,uniqcode,v,auth "
                       "from users_v where login = 'ann'");
  ASSERT_EQ(row.size(), 1u);
  const std::string id = row[0][0];
  EXPECT_EQ(row[0][1], "n") << "confirmation by mail wins over active at once";
  EXPECT_EQ(row[0][2], Code("secret"));
  EXPECT_EQ(row[0][3] + row[0][4] + row[0][5], "AnnBLee");
  EXPECT_EQ(row[0][6], "ann@example.com");
  EXPECT_EQ(row[0][7], "<city>Oslo</city>");
  // The code carries its own result pages in front: 21 for failure and 20 for success, each
  // followed by Y, then the 64 characters of the code proper.
  EXPECT_TRUE(std::regex_match(row[0][8], std::regex("21Y20Y[0-9A-F]{64}"))) << row[0][8];
  EXPECT_EQ(row[0][9], "1");
  // Attribute 18 of the template lists groups 3 and 5, and the new visitor must be in both.
  EXPECT_EQ(Rows("select groupid from usergroups_v where idf = " + id + " and groupid in (3,5)"), 2u);

  std::vector<SinkMail> mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"ann@example.com"});
  const std::string link = "http://site.example/confirm?reg=" + row[0][8] + "&lg=en";
  // Template 50 writes the placeholder in capitals and template 52 in small letters; both are
  // expected to be replaced.
  EXPECT_EQ(mails[0].DecodedBody(), "<p>Please open " + link + "</p>\r\n");

  // Not yet confirmed: no login.
  HttpReply early = Login("ann", "secret");
  EXPECT_NE(early.body.find("<p>Refused</p>"), std::string::npos);
  EXPECT_TRUE(SetCookies(early).empty());

  // The link confirms, and confirms again: a mail scanner may open it
  // before the visitor does.
  for (int open = 1; open <= 2; ++open) {
    // Get takes a path and sends its own Host header, so scheme and host are cut from the mailed
    // link.
    HttpReply confirmed = Get(link.substr(std::string("http://site.example").size()));
    EXPECT_NE(confirmed.body.find("<p>Welcome</p>"), std::string::npos) << "opened " << open << "\n"
                                                                         << confirmed.body;
    EXPECT_EQ(Scalar("select status from users_v where id = " + id), "y");
    EXPECT_EQ(Scalar("select uniqcode from users_v where id = " + id), row[0][8]) << "the code stays";
  }
  // A code that names nobody shows the failure page it names.
  HttpReply forged = Get("/confirm?reg=21Y20Y" + std::string(64, '0') + "&lg=en");
  EXPECT_NE(forged.body.find("<p>Refused</p>"), std::string::npos) << forged.body;

  // Login sets both cookies and auth.
  HttpReply in = Login("ann", "secret");
  EXPECT_NE(in.body.find("<p>Welcome</p>"), std::string::npos);
  // Compared as whole lines and in order, login before password. There is no expiry attribute, so
  // a browser keeps them for its session.
  EXPECT_EQ(SetCookies(in), (std::vector<std::string>{std::string(kLoginCookie) + "=ann; HttpOnly",
                                                      std::string(kPasswordCookie) + "=" + Code("secret") +
                                                          "; HttpOnly"}));
  EXPECT_EQ(Scalar("select auth from users_v where id = " + id), "y");

  // The visitor block in each mode, and the profile.
  HttpReply page = Get("/page?id=30&lg=en", Cookies("ann", "secret"));
  // Spellings of first name Ann, middle name B and last name Lee, seven of them because the page
  // holds the block in modes 0 to 6.
  const char* names[] = {"Ann B Lee", "Ann Lee", "Ann", "Ann B", "Lee", "Lee, Ann B", "Lee Ann"};
  for (const char* name : names) {
    EXPECT_NE(page.body.find(std::string("[<a href=\"/page?id=31&lg=en\">") + name + "</a>]"), std::string::npos)
        << name << "\n" << page.body;
  }
  EXPECT_NE(page.body.find("{Oslo}"), std::string::npos);
  HttpReply guest = Get("/page?id=30&lg=en");
  EXPECT_NE(guest.body.find("[<a href=\"/page?id=32&lg=en\">Guest</a>]"), std::string::npos) << guest.body;
  EXPECT_NE(guest.body.find("{}"), std::string::npos);

  // Logout with another id changes nothing; with the visitor's own it ends the login.
  const std::string refresh = "<meta http-equiv=\"refresh\" content=\"0;URL=http://site.example\">";
  // Both logouts answer with the same redirect, so the body does not show whether one took effect.
  // The cookies and the auth column do.
  HttpReply wrong = Get("/logout?uid=999", Cookies("ann", "secret"));
  EXPECT_EQ(wrong.body, refresh);
  EXPECT_TRUE(SetCookies(wrong).empty());
  EXPECT_EQ(Scalar("select auth from users_v where id = " + id), "y");
  HttpReply out = Get("/logout?uid=" + id, Cookies("ann", "secret"));
  EXPECT_EQ(out.body, refresh);
  EXPECT_EQ(SetCookies(out), (std::vector<std::string>{std::string(kLoginCookie) + "=; HttpOnly",
                                                       std::string(kPasswordCookie) + "=; HttpOnly"}));
  EXPECT_EQ(Scalar("select auth from users_v where id = " + id), "n");
  // Sends the very cookies that worked before. Their values are still right, but auth is n now, so
  // the page greets a guest.
  HttpReply after = Get("/page?id=30&lg=en", Cookies("ann", "secret"));
  EXPECT_NE(after.body.find("Guest"), std::string::npos) << "the old cookies no longer log in";
  // Nobody logged in and uid -1: nobody is touched, the cookies are emptied.
  HttpReply nobody = Get("/logout?uid=-1");
  EXPECT_EQ(nobody.body, refresh);
  EXPECT_EQ(SetCookies(nobody).size(), 2u);
  // The one row is ann, whose own logout set auth to n. The request without a login has added no
  // other.
  EXPECT_EQ(Rows("select id from users_v where auth = 'n'"), 1u);
}

// A multipart/form-data body: one part per field, `files` as file parts
// (field name, file name, bytes).
struct MultipartBody {
  // The value for the Content-Type header. It names the boundary that separates the parts, so it
  // has to be sent along with the body made for it.
  std::string type;
  std::string body;
};
// Writes every part as a boundary line, its headers, an empty line and the content. Nothing is
// escaped, so names must hold no quotes and contents no boundary line. Each entry of files needs
// its three elements, as they are read by index.
MultipartBody Multipart(const std::vector<std::pair<std::string, std::string>>& fields,
                        const std::vector<std::vector<std::string>>& files = {}) {
  const std::string b = "----lumenBoundary7MA4YWxk";
  MultipartBody m{"multipart/form-data; boundary=" + b, ""};
  for (const auto& [name, value] : fields) {
    m.body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  }
  for (const auto& f : files) {
    m.body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + f[0] + "\"; filename=\"" + f[1] +
              "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + f[2] + "\r\n";
  }
  // The two dashes behind the boundary mark the end of the form; the cut body below lacks them.
  m.body += "--" + b + "--\r\n";
  return m;
}

TEST_F(VisitorAccountWebTest, MultipartFormsWorkLikeOtherForms) {
  auto post = [&](const MultipartBody& m, const std::string& cookies = "") {
    // Sends the request directly instead of through the fixture's Post, which has no way to set
    // the Content-Type.
    std::vector<std::string> headers = {"Host: site.example", "Content-Type: " + m.type};
    if (!cookies.empty()) headers.push_back("Cookie: " + cookies);
    return server_->Post("/action", m.body, headers);
  };
  // A form with a file: the field's value is the file name; the bytes are
  // neither stored nor mailed.
  FormAction(7, "a5;b;c12;");
  // The length is given because the literal contains a zero byte, where a plain conversion would
  // stop: 15 characters, the zero, BYTES, CR LF and two dashes make 25. The ending resembles the
  // start of a boundary line and must not be taken for one.
  const std::string secret = std::string("%PDF-1.4 SECRET\0BYTES\r\n--", 25);
  HttpReply form = post(Multipart({{"a", "7"}, {"lg", "en"}, {"name", "Ann & Co"}}, {{"cv", "cv.pdf", secret}}));
  ASSERT_EQ(form.status, 200) << form.error;
  EXPECT_NE(form.body.find("<p>Thanks Ann &amp; Co</p>"), std::string::npos) << form.body;
  const std::string saved = Scalar("select forms from savedforms_v where idf = 7");
  EXPECT_NE(saved.find("<tr><td>cv</td><td>cv.pdf</td></tr>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("SECRET"), std::string::npos);
  std::vector<SinkMail> mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].DecodedBody().find("cv.pdf"), std::string::npos);
  EXPECT_EQ(mails[0].DecodedBody().find("SECRET"), std::string::npos);

  // Registration, login and profile change.
  HttpReply reg = post(Multipart({{"a", "55"}, {"lg", "en"}, {"login", "bea"}, {"pw", "pw1"}, {"pw2", "pw1"},
                                  {"fn", "Bea"}, {"email", "bea@example.com"}}));
  EXPECT_NE(reg.body.find("<p>Welcome</p>"), std::string::npos) << reg.body;
  EXPECT_EQ(Scalar("select concat(status, firstname) from users_v where login = 'bea'"), "yBea");
  HttpReply in = post(Multipart({{"a", "51"}, {"lg", "en"}, {"login", "bea"}, {"pw", "pw1"}}));
  EXPECT_NE(in.body.find("<p>Welcome</p>"), std::string::npos) << in.body;
  EXPECT_EQ(SetCookies(in).size(), 2u);
  // Login and password come as form fields here, so the change needs no cookies.
  HttpReply profile = post(Multipart({{"a", "53"}, {"login", "bea"}, {"pw", "pw1"}, {"city", "Rome"}}));
  EXPECT_NE(profile.body.find("<p>Welcome</p>"), std::string::npos) << profile.body;
  EXPECT_EQ(Scalar("select data from users_v where login = 'bea'"), "<city>Rome</city>");

  // A body that is not the multipart form it claims is refused, not
  // answered with an empty page.
  const size_t rows = Rows("select id from savedforms_v");
  MultipartBody cut = Multipart({{"a", "7"}, {"lg", "en"}, {"name", "Cut"}});
  // The closing line is 31 bytes: two dashes, the boundary of 25, two dashes and CR LF. Cutting 30
  // leaves a single dash, so the fields are complete and just the end of the form is missing.
  cut.body.resize(cut.body.size() - 30);
  HttpReply refused = post(cut);
  EXPECT_EQ(refused.status, 400) << refused.body;
  // The reverse case: the body is well formed, but its type does not say which boundary to look
  // for.
  HttpReply no_boundary = post({"multipart/form-data", Multipart({{"a", "7"}}).body});
  EXPECT_EQ(no_boundary.status, 400) << no_boundary.body;
  EXPECT_EQ(Rows("select id from savedforms_v"), rows) << "nothing stored for a refused body";
}

// A visitor's value stays the value of its own field, whatever it holds,
// and reads back as typed.
TEST_F(VisitorAccountWebTest, AVisitorsValueStaysInItsField) {
  // The city is a field of the templates and admin is not, so the second pair of braces must stay
  // empty whatever the visitor types.
  Page(33, "{<#uprofile=city>}{<#uprofile=admin>}");
  // Stored unescaped, this would close the city element and leave an admin element of its own in
  // the visitor's data.
  const std::string forged = "x</city><admin>1</admin><city>y";
  HttpReply r = Post("/action", Form({{"a", "50"}, {"lg", "en"}, {"login", "eve"}, {"pw", "pw"}, {"pw2", "pw"},
                                      {"email", "eve@example.com"}, {"city", forged}}));
  ASSERT_NE(r.body.find("<p>Welcome</p>"), std::string::npos) << r.body;
  EXPECT_EQ(Scalar("select data from users_v where login = 'eve'"),
            "<city>x&lt;/city&gt;&lt;admin&gt;1&lt;/admin&gt;&lt;city&gt;y</city>");
  // Stands in for opening the confirmation link, since a visitor with status n is refused at
  // login.
  db_.Exec("update users_v set status = 'y' where login = 'eve'");
  ASSERT_NE(Login("eve", "pw").body.find("<p>Welcome</p>"), std::string::npos);
  HttpReply page = Get("/page?id=33&lg=en", Cookies("eve", "pw"));
  EXPECT_NE(page.body.find("{x&lt;/city&gt;&lt;admin&gt;1&lt;/admin&gt;&lt;city&gt;y}{}"), std::string::npos)
      << page.body;

  // The same through a profile change, with the other bytes markup knows.
  const std::string typed = "a&b \"c\" 'd' &amp; <admin>2</admin>";
  HttpReply p = Post("/action", Form({{"a", "53"}, {"login", "eve"}, {"pw", "pw"}, {"city", typed}}));
  ASSERT_NE(p.body.find("<p>Welcome</p>"), std::string::npos) << p.body;
  page = Get("/page?id=33&lg=en", Cookies("eve", "pw"));
  EXPECT_NE(page.body.find("{a&amp;b &quot;c&quot; &#39;d&#39; &amp;amp; &lt;admin&gt;2&lt;/admin&gt;}{}"),
            std::string::npos)
      << page.body;
}

TEST_F(VisitorAccountWebTest, RegistrationRefusals) {
  // The empty password equals its repeat and is refused all the same. The two cases for a taken
  // account clash with ann in one value each, the login or the address, so either is enough for a
  // refusal.
  struct Case {
    const char* name;
    std::string login, pw, pw2, email;
    const char* reply;
  } cases[] = {
      {"empty password", "bob", "", "", "bob@example.com", kReplyPasswordMismatch},
      {"repeat differs", "bob", "one", "two", "bob@example.com", kReplyPasswordMismatch},
      {"login taken", "ann", "x", "x", "other@example.com", kReplyUserExists},
      {"e-mail taken", "carl", "x", "x", "ann@example.com", kReplyUserExists},
      {"address with CR LF", "dan", "x", "x", "dan@example.com\r\nRCPT TO:<eve@example.com>", kReplyMailFailed},
      {"address with brackets", "dora", "x", "x", "<dora@example.com>", kReplyMailFailed},
  };
  // Ann has to exist before the loop, or the login and the address would not be taken. Her
  // confirmation mail is awaited here so that it can be told from later ones.
  ASSERT_NE(Register("ann", "secret", "secret", "ann@example.com").body.find("Welcome"), std::string::npos);
  ASSERT_EQ(sink_->WaitForMails(1).size(), 1u);
  for (const Case& c : cases) {
    HttpReply r = Register(c.login, c.pw, c.pw2, c.email);
    EXPECT_EQ(r.body, c.reply) << c.name;
    EXPECT_EQ(r.Header("Content-Type"), "text/html; charset=windows-1251") << c.name;
  }
  // Waits for two mails although one is expected, which gives a wrongly sent one time to arrive.
  // The one present is ann's.
  EXPECT_EQ(sink_->WaitForMails(2, 300).size(), 1u) << "nothing reached the server for the bad addresses";
  EXPECT_EQ(Rows("select id from savedforms_v where forms like '[Sendmail Error:] %'"), 2u);

  // The mail server away: the visitor hears so, the form is kept, the
  // failure is recorded.
  sink_->Stop();
  EXPECT_EQ(Register("fay", "x", "x", "fay@example.com").body, kReplyMailFailed);
  sink_->Start();
  // Newest row first: the registration form is kept under 50, the number shared by its action and
  // its template.
  EXPECT_EQ(Scalar("select idf from savedforms_v order by id desc"), "50");
  EXPECT_NE(server_->ErrorLog().find("lumgate: confirmation mail of a registration not sent: "), std::string::npos)
      << server_->ErrorLog();

  // A refused insert is no success.
  db_.Exec("drop table users_v");
  db_.Exec("create table users_v (id int primary key, login varchar(5)) engine=MyISAM");
  EXPECT_EQ(Register("gus", "x", "x", "gus@example.com", 55).body, kReplyDatabaseError);
}

TEST_F(VisitorAccountWebTest, WithoutConfirmationTheVisitorIsActiveAtOnce) {
  // The login looks like an SQL sequence expression and must be stored and found as plain text.
  // The address is empty, which this template accepts as it has no mail to confirm.
  HttpReply r = Register("id.nextval", "pw", "pw", "", 55);
  EXPECT_NE(r.body.find("<p>Welcome</p>"), std::string::npos) << r.body;
  EXPECT_EQ(Scalar("select status from users_v where login = 'id.nextval'"), "y");
  EXPECT_TRUE(sink_->WaitForMails(1, 200).empty());
  EXPECT_NE(Login("id.nextval", "pw").body.find("<p>Welcome</p>"), std::string::npos);
}

TEST_F(VisitorAccountWebTest, ReminderMailsANewPasswordToTheStoredAddress) {
  // Registered without confirmation, so ann can log in at once and the first mail in the sink will
  // be the reminder.
  Register("ann", "secret", "secret", "ann@example.com", 55);
  const std::string id = Scalar("select id from users_v where login = 'ann'");

  // The mail server away: nothing changes.
  sink_->Stop();
  HttpReply failed = Post("/action", Form({{"a", "52"}, {"lg", "en"}, {"email", "ann@example.com"}}));
  sink_->Start();
  EXPECT_NE(failed.body.find("<p>Refused</p>"), std::string::npos);
  // The new password replaces the old one only if its mail could be sent. In the other order a
  // failed mail would leave the visitor with a password nobody has told them.
  EXPECT_EQ(Scalar("select password from users_v where id = " + id), Code("secret"));
  EXPECT_NE(server_->ErrorLog().find("lumgate: password reminder not sent: "), std::string::npos);

  // A look-alike address matches the row; the mail goes to the stored one.
  HttpReply r = Post("/action", Form({{"a", "52"}, {"lg", "en"}, {"email", "ANN@example.com"}}));
  EXPECT_NE(r.body.find("<p>Welcome</p>"), std::string::npos) << r.body;
  std::vector<SinkMail> mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"ann@example.com"});
  std::smatch m;
  // A named string, because the match results point into it: searching a temporary would leave
  // them without their text.
  const std::string body = mails[0].DecodedBody();
  ASSERT_TRUE(std::regex_search(body, m, std::regex("New password: ([0-9A-Za-z]{10})")));
  const std::string fresh = m[1];
  // The mailed password works and the old one no longer does, so the text in the mail is the one
  // whose digest was stored.
  EXPECT_NE(Login("ann", fresh).body.find("<p>Welcome</p>"), std::string::npos);
  EXPECT_NE(Login("ann", "secret").body.find("<p>Refused</p>"), std::string::npos);

  HttpReply unknown = Post("/action", Form({{"a", "52"}, {"lg", "en"}, {"email", "nobody@example.com"}}));
  EXPECT_NE(unknown.body.find("<p>Refused</p>"), std::string::npos);
}

TEST_F(VisitorAccountWebTest, ProfileAndPasswordChanges) {
  // Uses template 50 and opens no link, so ann still has status n. The changes below are accepted
  // on login and password alone.
  Register("ann", "secret", "secret", "ann@example.com");
  const std::string id = Scalar("select id from users_v where login = 'ann'");
  ASSERT_EQ(sink_->WaitForMails(1).size(), 1u);

  // Only a new e-mail: the names stay, the code goes, the version rises.
  HttpReply wrong = Post("/action", Form({{"a", "53"}, {"login", "ann"}, {"pw", "bad"}, {"email", "x@example.com"}}));
  EXPECT_NE(wrong.body.find("<p>Refused</p>"), std::string::npos);
  HttpReply p = Post("/action", Form({{"a", "53"}, {"login", "ann"}, {"pw", "secret"}, {"email", "new@example.com"}}));
  EXPECT_NE(p.body.find("<p>Welcome</p>"), std::string::npos) << p.body;
  auto row = db_.Query("select email,firstname,lastname,uniqcode is null,v,data from users_v where id = " + id);
  // The fields that were not sent, names and city, keep their values. The code is now null, so the
  // link mailed at registration no longer has a code to match, and v has gone from 1 to 2.
  EXPECT_EQ(row[0], (std::vector<std::string>{"new@example.com", "Ann", "Lee", "1", "2", "<city>Oslo</city>"}));

  // Password change: the repeat must match and the old password be right.
  auto change = [&](const std::string& old, const std::string& pw, const std::string& pw2) {
    return Post("/action", Form({{"a", "54"}, {"login", "ann"}, {"old", old}, {"pw", pw}, {"pw2", pw2},
                                 {"email", "new@example.com"}}));
  };
  EXPECT_NE(change("secret", "n1", "n2").body.find("<p>Refused</p>"), std::string::npos);
  EXPECT_NE(change("bad", "n1", "n1").body.find("<p>Refused</p>"), std::string::npos);
  // Read after both refused attempts, before the valid one, to show that neither of them touched
  // the stored password.
  EXPECT_EQ(Scalar("select password from users_v where id = " + id), Code("secret"));
  EXPECT_NE(change("secret", "n1", "n1").body.find("<p>Welcome</p>"), std::string::npos);
  EXPECT_EQ(Scalar("select password from users_v where id = " + id), Code("n1"));
  std::vector<SinkMail> mails = sink_->WaitForMails(2);
  ASSERT_EQ(mails.size(), 2u);
  // Index 0 is the confirmation mail from the registration. The refused changes sent nothing, so
  // the notice comes second.
  EXPECT_EQ(mails[1].DecodedBody(), "Password changed\r\n");
}

// The site of a bare table set ([segment] maps its host to no suffix), so
// that any Host the ini does not name reaches it as well.
class ConfirmationHostWebTest : public MailWebTestBase {
 protected:
  // Leaves the ini to the test, which must call SetIni before the first request, since the hosts
  // named there are what is being varied. The rows are written by hand because the tables here
  // have no suffix, unlike those of the account fixture.
  void SetUp() override {
    sink_->Start();
    sink_->Clear();
    testing::LoadServerSchema(db_, "");
    site_.Page(20, "en");
    site_.Link("textpage", 120, 20, "en");
    site_.Text(120, "<p>Welcome</p>");
    site_.Links(6, "<link from=\"accounts@example.com\" subject=\"Account\" smtphost=\"127.0.0.1\" smtpport=\"" +
                       std::to_string(sink_->port()) + "\"></link>");
    db_.Exec("insert into tmpl (id,name,tmpl,queue,type) values (50,'t'," +
             testing::SiteRows::Hex("<data 1=\"login\" 2=\"pw\" 3=\"email\" 15=\"pw2\" 9=\"1\" 10=\"1\" 11=\"" +
                                    Hex("Open <#confirm>") + "\" 12=\"21\" 13=\"20\" 14=\"6\"></data>") +
             ",1,'reguserform')");
    db_.Exec("insert into formaction (id,name,formaction,queue) values (50,'f','r50;',1)");
  }

  // The host goes out as the Host header, the value the confirmation link is built from. The
  // address is derived from the login, so a different login per call avoids a clash with an
  // earlier account.
  HttpReply Register(const std::string& host, const std::string& login) {
    return server_->Post("/action", Form({{"a", "50"}, {"lg", "en"}, {"login", login}, {"pw", "p"}, {"pw2", "p"},
                                           {"email", login + "@example.com"}}),
                         {"Host: " + host});
  }

  testing::ScratchDatabase db_;
  testing::SiteRows site_{db_, ""};
};


TEST_F(ConfirmationHostWebTest, LinksGoOnlyToHostsTheIniNames) {
  // Hosts named (in any host section): the link takes only those.
  server_->SetIni((GateIniParams(db_) + "[segment]\r\nsite.example=\r\n[deflang]\r\nwww.site.example=en\r\n").c_str());
  EXPECT_NE(Register("site.example", "ann").body.find("<p>Welcome</p>"), std::string::npos);
  // This host is named in the deflang section alone and is sent in mixed case; it must be accepted
  // all the same.
  EXPECT_NE(Register("WWW.Site.Example", "bob").body.find("<p>Welcome</p>"), std::string::npos);
  HttpReply evil = Register("evil.example", "eve");
  EXPECT_EQ(evil.body, kReplyMailFailed);
  // Asks for three mails so that one for the unnamed host would have time to show up; two is the
  // right number.
  std::vector<SinkMail> mails = sink_->WaitForMails(3, 1500);
  ASSERT_EQ(mails.size(), 2u) << "no mail for the unnamed host";
  EXPECT_NE(mails[0].DecodedBody().find("Open http://site.example/confirm?reg="), std::string::npos);
  // The web server hands the Host on in lower case.
  EXPECT_NE(mails[1].DecodedBody().find("Open http://www.site.example/confirm?reg="), std::string::npos)
      << mails[1].DecodedBody();
  EXPECT_EQ(db_.Scalar("select count(*) from savedforms where forms like '[Sendmail Error:] %'"), "1")
      << "the refused mail is kept as a failed one";

  // An ini that names no host: the request's Host, as before.
  sink_->Clear();
  server_->SetIni(GateIniParams(db_).c_str());
  EXPECT_NE(Register("other.example", "cy").body.find("<p>Welcome</p>"), std::string::npos);
  mails = sink_->WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].DecodedBody().find("Open http://other.example/confirm?reg="), std::string::npos);
}

// --- polls -------------------------------------------------------------------

class PollWebTest : public VisitorWebTest {
 protected:
  // Adds poll 8 with three answers, its template 60, and two pages: 40 shows the result and 41 the
  // voting form. The answers are hex-encoded one by one, so a semicolon inside a text could not
  // split the list.
  void SetUp() override {
    VisitorWebTest::SetUp();
    db_.Exec("insert into votesfield_v (id,votesfield,queue,lang) values (8," +
             testing::SiteRows::Hex("<data 1=\"" + Hex("Red") + ";" + Hex("Green") + ";" + Hex("Blue") +
                                    ";\" 2=\"255;65280;16711680;\" 3=\"Vote\"></data>") +
             ",1,'en')");
    // Template 60: notice mail by link 5, result page 40, cookie for 1 day.
    Template(60, "vot", "14=\"1\" 15=\"40\" 16=\"5\" 17=\"1\" 6=\"1\" 7=\"1\" 8=\"1\" 10=\"1\" 21=\"10\"");
    Page(40, "<#votesresult=8;60;>");
    Page(41, "<#votes=8;60;>");
  }
  // One number per answer, each followed by a semicolon, in the order of the definition: "1;0;0;"
  // is one vote for Red. Before the first vote the tests read it as empty.
  std::string Counts() const { return Scalar("select votes from votes_v where id = 8"); }
};

TEST_F(PollWebTest, VotesAreCountedOncePerVisitorCookie) {
  HttpReply form = Get("/page?id=41&lg=en");
  EXPECT_NE(form.body.find("action=\"/vote\""), std::string::npos) << form.body;
  EXPECT_NE(form.body.find("<input type=\"hidden\" name=\"lg\" value=\"en\" />"), std::string::npos);

  // Here a is the poll, t the template, and the value of field 1 the chosen answer counted from 1,
  // so this is a vote for Red.
  HttpReply first = Post("/vote", "lg=en&a=8&t=60&1=1");
  EXPECT_EQ(Counts(), "1;0;0;");
  std::vector<std::string> cookies = SetCookies(first);
  // The cookie's value is the poll's number. With it the next vote from the same browser is
  // recognized.
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_TRUE(std::regex_match(cookies[0], std::regex(std::string(kPollCookie) +
                                                      "=8; expires=[A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} "
                                                      "\\d\\d:\\d\\d:\\d\\d GMT; HttpOnly")))
      << cookies[0];
  EXPECT_NE(first.body.find("<tr><td>Red<br />1&nbsp;[100,00%]</td></tr>"), std::string::npos) << first.body;
  EXPECT_NE(first.body.find("<table width=\"100%\" border=\"0\" cellpadding=\"0\""), std::string::npos);

  // The same browser again: not counted, but mailed and answered.
  HttpReply second = Post("/vote", "lg=en&a=8&t=60&1=2", std::string(kPollCookie) + "=8");
  EXPECT_EQ(Counts(), "1;0;0;");
  EXPECT_TRUE(SetCookies(second).empty());
  EXPECT_NE(second.body.find("Red<br />1&nbsp;"), std::string::npos);

  std::vector<SinkMail> mails = sink_->WaitForMails(2);
  // One mail for the counted vote and one for the repeated vote: the cookie holds back the count,
  // not the notice.
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].DecodedBody(), "Voted ID = \"8\"\r\n");
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"office@example.com"});

  // Another poll in between: this one counts again.
  Post("/vote", "lg=en&a=8&t=60&1=2", std::string(kPollCookie) + "=7");
  EXPECT_EQ(Counts(), "1;1;0;");
  HttpReply third = Post("/vote", "lg=en&a=8&t=60&1=1", std::string(kPollCookie) + "=9");
  EXPECT_EQ(Counts(), "2;1;0;");
  // 2 and 1 of 3: 10000 div 3 = 3333 per vote; bars 100 and 50.
  EXPECT_NE(third.body.find("Red<br />2&nbsp;[66,66%]"), std::string::npos) << third.body;
  EXPECT_NE(third.body.find("Green<br />1&nbsp;[33,33%]"), std::string::npos);
  EXPECT_NE(third.body.find("Blue<br />0&nbsp;[0,00%]"), std::string::npos);
  // Green has one vote against Red's two and gets a bar of 50, although its share is 33,33: the
  // bars follow the leading answer, not the total.
  EXPECT_NE(third.body.find("<table width=\"50%\""), std::string::npos);
}

TEST_F(PollWebTest, NoticeMailFailureIsSaved) {
  sink_->Stop();
  Post("/vote", "lg=en&a=8&t=60&1=3");
  sink_->Start();
  // The vote for Blue is stored even though the notice about it could not be sent.
  EXPECT_EQ(Counts(), "0;0;1;");
  auto saved = db_.Query("select idf,forms from savedforms_v");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0][0], "5");
  // The row holds the error mark and the mail text, under the number of the mail link. No form row
  // follows it, unlike with a form action that saves.
  EXPECT_EQ(saved[0][1], "[Sendmail Error:] \r\nVoted ID = \"8\"");
}

TEST_F(PollWebTest, ForgedInputCountsNothingWrong) {
  // The cases run in order against one poll, so counts is the running total after each, not the
  // effect of that case alone. After the second case it stays "0;1;0;" until the third adds a vote
  // for Red.
  struct Case {
    const char* name;
    std::string body, cookie;
    const char* counts;  // stored afterwards
  } cases[] = {
      {"poll id not a number", "lg=en&a=8%20or%201%3D1&t=60&1=1", "", ""},
      {"template id not a number", "lg=en&a=8&t=x&1=2", "", "0;1;0;"},
      {"forged cookie", "lg=en&a=8&t=60&1=1", std::string(kPollCookie) + "=8%3B%20x%3D1", "1;1;0;"},
      {"answers outside the poll", "lg=en&a=8&t=60&1=7&2=0&3=-1", std::string(kPollCookie) + "=1", "1;1;0;"},
      {"click position of an image button", "lg=en&a=8&t=60&imagefield.x=2&imagefield.y=3", "x", "1;1;0;"},
  };
  for (const Case& c : cases) {
    // The last two cases send cookies that do not name poll 8, so a count that stays the same is
    // due to the answers and not to the cookie. The click position has the value 2, a valid answer
    // number, but its field name is not a number.
    HttpReply r = Post("/vote", c.body, c.cookie);
    EXPECT_EQ(r.status, 200) << c.name;
    EXPECT_EQ(Counts(), c.counts) << c.name;
  }
  // The id is written back as a number, 0008 as 8, so that a later vote in poll 8 finds the value
  // it compares with.
  for (const std::string& cookie : SetCookies(Post("/vote", "lg=en&a=0008&t=60&1=1"))) {
    EXPECT_EQ(cookie.rfind(std::string(kPollCookie) + "=8;", 0), 0u) << "the cookie holds the number: " << cookie;
  }
}

}  // namespace
}  // namespace lumen
