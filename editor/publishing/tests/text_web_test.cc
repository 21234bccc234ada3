// Texts and text templates published through their converters to the built
// lumgate behind lighttpd, and the pages a visitor then gets: the export's
// placeholders expanded, a form text wrapped in the form its layout names,
// a text built on a template shown inside it.
#include <gtest/gtest.h>

#include "editor/publishing/publishing_families.h"
#include "editor/publishing/testing/local_site.h"
#include "editor/publishing/testing/publisher.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/testing/export_fixture.h"
#include "stored_text.h"
#include "testing/gate_db.h"
#include "testing/lumgate_web.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using export_testing::Add;
using export_testing::At;

// Both ends get this one value: the server through its ini section and the publisher through its
// constructor, so changing it here keeps them in agreement.
constexpr const char* kSitePassword = "text pass";

class TextWebTest : public testing::LumgateWebTest {
 protected:
  // The server's port is known only once it runs, so the host name is put together here. The
  // password is filed under that name with its port, the same string the publisher connects to and
  // a visit sends as its Host header.
  void SetUp() override {
    testing::LoadLocalSchema(local_);
    testing::LoadServerSchema(web_db_);
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    server_->SetIni((GateIniParams(web_db_) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
  }

  // A page of id `id` whose English text is `text`.
  void Page(int id, int text) {
    const int en = XnFieldStringToLanguage("en");
    site_.Object(id, "htmlpage", "Page " + std::to_string(id),
                 LocalSite::PerLanguage({{"lang", {""}}, {"statmonitor", {"false"}}, {"usepagename", {"false"}},
                                         {"sitestrucpage", {"0"}}, {"textpage", {std::to_string(text)}},
                                         {"meta", {""}}, {"menujpage", {"0"}}, {"menutpage", {"0"}},
                                         {"backpage", {"0"}}, {"hscript", {""}}},
                                        {en}));
    // The text's id is stored twice, in the page's own field above and as this link. The used
    // object comes first and its user second, as the template test shows: linking 30 to 31 gives a
    // row with uid 30 and did 31.
    site_.Link("textpage", text, id, "en");
  }

  // The comparison has to run first, since the synchronization acts on what it found. An object of
  // a family left out of this list would never reach the server, so a test using another family
  // must add it.
  void PublishAll() {
    Publisher publisher(local_, host_, kSitePassword, languages_,
                        {F::kLang, F::kText, F::kTextTmpl, F::kPage, F::kFormAction});
    publisher.ListAndCompare();
    publisher.SyncAll();
  }

  // The status check is an EXPECT because a fatal assertion cannot be used in a function that
  // returns a value. After a failure the test goes on with whatever body came back.
  std::string Visit(int page) {
    const testing::HttpReply reply =
        server_->Get("/page?id=" + std::to_string(page) + "&lg=en", {"Host: " + host_});
    EXPECT_EQ(reply.status, 200) << reply.error;
    return reply.body;
  }

  // The order of these members matters: the site writes into the local database and is initialized
  // from it, so the database must be declared before it.
  testing::ScratchDatabase local_;
  testing::ScratchDatabase web_db_;
  LocalSite site_{local_};
  std::string host_;
  std::vector<TXnSiteLanguage> languages_{{"en English", "iso-8859-1", true}};
};

TEST_F(TextWebTest, AFormTextIsServedInsideItsForm) {
  export_testing::Doc d;
  export_testing::Text(d, "Your name: ", At::Start, xnprfP);
  Add(d, TXNDBFieldText::CreateEx(&d.data, "visitor", "", nullptr, nullptr, nullptr, 0, 0, false, false, false),
      At::Middle);
  Add(d, TXNDBFieldButton::CreateEx(&d.data, "", "Send", nullptr, nullptr, nullptr, false, xnfbpSubmit), At::Middle);
  TXnFieldStyle date;
  date.FFieldQueryType = xnfqDATE;
  Add(d, TXnQueryField::CreateEx(&d.data, &date, nullptr, nullptr, nullptr), At::Start);
  // Action 20 is the id of the form action object stored next. It comes back in the served page as
  // the hidden field "a" with the value 20.
  site_.Object(10, "htmobjtext", "Contact form",
               StoredDocument(d.data, {.form = true, .action = 20, .encoding = "multipart/form-data",
                                       .method = "post"}));
  site_.Object(20, "formaction", "Contact", "<data>1;2;</data>");
  Page(1, 10);
  PublishAll();

  EXPECT_EQ(web_db_.Scalar("select count(*) from used where label = 'tmpltext'"), "0");
  const std::string page = Visit(1);
  const size_t form = page.find("<form action=\"/action\" enctype=\"multipart/form-data\" method=\"post\">");
  // This must be fatal: the searches below start at this position, so that a field standing before
  // the form does not count.
  ASSERT_NE(form, std::string::npos) << page;
  EXPECT_NE(page.find("<input type=\"hidden\" name=\"a\" value=\"20\" />", form), std::string::npos) << page;
  EXPECT_NE(page.find("<input type=\"text\" name=\"visitor\" />", form), std::string::npos) << page;
  EXPECT_NE(page.find("value=\"Send\" />", form), std::string::npos) << page;
  // A missing closing tag fails here too, because find then returns npos, the largest value of its
  // type.
  EXPECT_LT(page.find("</form>", form), page.find("</body>")) << page;
  EXPECT_EQ(page.find("<#"), std::string::npos) << "every placeholder is expanded: " << page;
}

TEST_F(TextWebTest, ATextBuiltOnATemplateIsServedInsideIt) {
  export_testing::Doc frame, top, main;
  frame.Text("Frame head");
  Add(frame, TXnEditAreaInfo::CreateEx(&frame.data, "top"), At::Start);
  frame.Text("Between the areas");
  Add(frame, TXnEditAreaInfo::CreateEx(&frame.data, "main"), At::Start);
  frame.Text("Frame foot");
  site_.Object(30, "tmplobjtext", "Frame", StoredDocument(frame.data));
  top.Text("Top of page one");
  main.Text("Main of page one");
  // The keys repeat the names of the frame's two edit areas, which is how each part finds its
  // place.
  site_.Object(31, "htmobjtext", "Framed", StoredTemplateText(30, {{"top", &top.data}, {"main", &main.data}}));
  site_.Link("tmpltext", 30, 31);
  Page(2, 31);
  PublishAll();

  EXPECT_EQ(web_db_.Scalar("select uid from used where label = 'tmpltext' and did = 31"), "30");
  const std::string page = Visit(2);
  size_t at = 0;
  // Each search starts where the previous part was found, so the loop checks the order of the
  // parts as well as their presence.
  for (const char* part : {"Frame head", "Top of page one", "Between the areas", "Main of page one", "Frame foot"}) {
    const size_t found = page.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " in order in " << page;
    at = found;
  }
  EXPECT_EQ(page.find("editarea"), std::string::npos) << page;
  EXPECT_EQ(page.find("<#"), std::string::npos) << page;
}

}  // namespace
}  // namespace lumen
