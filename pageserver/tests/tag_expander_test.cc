// The placeholder vocabulary in its fixed order, against a real database.
#include "pageserver/pages/tag_expander.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "foundation/hex_runtime.h"
#include "testing/gate_db.h"
#include "pageserver/pages/web_context.h"
#include "testing/site_rows.h"
#include "temp_cwd.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using testing::SiteRows;

// Visitor accounts and galleries as the tests need them.
class FakeWidgets : public TPageWidgets {
 public:
  std::string gallery_html;
  TGalleryCall last_gallery;
  std::map<int64_t, TVisitorInfo> visitors;
  // Lets a test see how often the expander asks for the visitor, since the expanded text would
  // look the same after repeated lookups.
  int find_calls = 0;

  // SiteStructure and HtmlMenu both append here, so the order of the entries is the order of the
  // calls.
  std::vector<TStructureCall> structures;
  std::string SiteStructure(TWebContext&, const TStructureCall& call) override {
    structures.push_back(call);
    return "<nav>" + call.structure_id + "</nav>";
  }
  std::string HtmlMenu(TWebContext& m, const TStructureCall& call) override {
    structures.push_back(call);
    std::string menu = "<ul><#pid=" + call.template_id + "></ul>";
    // Calls back into the expander that is just asking for this menu, so expansion has to cope
    // with being entered again. Gallery differs: it returns its HTML with the placeholders still
    // in it.
    m.Expander().ExpandTags(menu);
    return menu;
  }
  std::string Gallery(TWebContext&, const TGalleryCall& call) override {
    last_gallery = call;
    return gallery_html;
  }
  int64_t FindUser(TWebContext& m, const std::string& login, const std::string&, int mode) override {
    ++find_calls;
    // Stands in for a successful login check: it leaves the profile as "name=value" entries in the
    // request's lists and returns the id. The city holds angle brackets so that the escaping
    // shows.
    if (mode == 5 && login == "ann") {
      m.XnStringsList().Add(kProfileList, "id=7");
      m.XnStringsList().Add(kProfileList, "city=<Paris>");
      return 7;
    }
    return -1;
  }
  bool GetUserInfo(TWebContext&, int64_t id, TVisitorInfo& info) override {
    auto it = visitors.find(id);
    // On false, `info` stays as the caller passed it.
    if (it == visitors.end()) return false;
    info = it->second;
    return true;
  }
};

class TagExpanderTest : public ::testing::Test {
 protected:
  // The tables and the ini have to exist before NewModule starts a request, because the host is
  // tied to the suffix _s by the ini's segment section.
  void SetUp() override {
    testing::LoadServerSchema(db_, "_s");
    cwd_.WriteIni(GateIniParams(db_) +
                  "[segment]\r\nsite.example=_s\r\n[filefolder]\r\nsite.example=http://files.example/dl\r\n");
    NewModule();
  }

  // Gives a test a new request: lists, frame values and widgets start over, while the database
  // keeps its rows. Tests use this to tell what is remembered in the module from what is stored.
  void NewModule() {
    m_ = std::make_unique<TWebContext>();
    auto widgets = std::make_unique<FakeWidgets>();
    // The expander takes ownership in the next line and `widgets` is empty afterwards, so the
    // plain pointer is taken first. It is good until the next NewModule, which destroys the old
    // context.
    widgets_ = widgets.get();
    m_->Expander().SetWidgets(std::move(widgets));
    m_->Expander().SetClock([] { return CivilDateTime{2024, 3, 5, 7, 8, 9, 0}; });
    WebRequest request;
    request.host = "site.example";
    m_->BeginRequest(request);
    // The frame is filled after BeginRequest, so that the tests start from these values. Visitor
    // -1 is the anonymous one.
    TRequestFrame& f = m_->Frame();
    f.host = "site.example";
    f.language = "en";
    f.page_id = "5";
    f.server_path = "/gate";
    f.visitor_id = -1;
  }

  // ExpandTags rewrites its argument in place. Taking the text by value allows literals and leaves
  // the caller's string alone.
  std::string Expand(std::string text) {
    m_->Expander().ExpandTags(text);
    return text;
  }

  std::vector<std::string> List(int index) const {
    std::vector<std::string> out;
    for (int i = 0; i < m_->XnStringsList().Count(index); ++i) out.push_back(m_->XnStringsList().GetString(index, i));
    return out;
  }

  // The order of the members matters: site_ is built on db_, and as members are destroyed in
  // reverse, the module goes before the directory and the database it was set up with.
  testing::ScratchDatabase db_;
  TempCwd cwd_;
  SiteRows site_{db_, "_s"};
  std::unique_ptr<TWebContext> m_;
  FakeWidgets* widgets_ = nullptr;
};

struct Case {
  const char* name;
  // Runs after the new module is ready and before the expansion, so it can add rows, change the
  // frame or lists and prepare the widgets.
  std::function<void(SiteRows&, TWebContext&, FakeWidgets&)> setup;
  const char* text;
  const char* want;
};

// A case without preparation needs a callable all the same, because calling an empty std::function
// throws.
void None(SiteRows&, TWebContext&, FakeWidgets&) {}

std::string Hex(const std::string& s) { return TXnHexRuntime::StringToHex(s); }

// The cases share one database, and between them the loop clears just text_s and used_s. Links,
// web objects, templates, search fields and gallery rows stay for the cases that follow, so a new
// case should take ids not used above it for those.
const Case kCases[] = {
    {"#pid links the page in the request's language", None, "<a href=\"<#pid=17>\">", "<a href=\"/page?id=17&lg=en\">"},
    {"#lid links this page in another language", None, "<#lid=de>", "/page?id=5&lg=de"},
    {"#iid and #img", None, "<#iid=3>|<#img=4>", "/img?n=3|<#img=4>"},
    {"#wid under the server path", None, "<#wid=8>", "/gate/wobj?id=8"},
    {"#wif names the file in the host's folder",
     [](SiteRows& s, TWebContext&, FakeWidgets&) { s.WebObject(8, {"x", "y"}, "", "", "report.pdf"); },
     "<#wif=8>|<#wif=9>", "http://files.example/dl/report.pdf|"},
    {"#fid is the link's protocol and address",
     [](SiteRows& s, TWebContext&, FakeWidgets&) {
       // Of the two links in the row the first one counts. An id without a row gives "#", which is
       // still a usable href.
       s.Links(3, "<link proto=\"mailto:\">ann@example.com</link><link proto=\"http://\">b</link>");
     },
     "<#fid=3>|<#fid=4>", "mailto:ann@example.com|#"},
    {"#misc joins a snippet's parts in queue order",
     [](SiteRows& s, TWebContext&, FakeWidgets&) { s.WebObject(6, {"<b>one", " two ", "three</b>"}, "", "html"); },
     "[<#misc=6>]", "[<b>one two three</b>]"},
    {"#annonce and #counter disappear", None, "a<#annonce=5>b<#counter=2>c", "abc"},
    {"#searchfield", [](SiteRows& s, TWebContext&, FakeWidgets&) {
       s.Exec("insert into searchfield_s (id,searchfield,queue) values (2,'<form>search</form>',1)");
     },
     "<#searchfield=2>|<#searchfield=3>", "<form>search</form>|"},
    {"#queryvalue is escaped, exact name, missing disappears",
     [](SiteRows&, TWebContext& m, FakeWidgets&) { m.XnStringsList().Add(kQueryFields, "email=<b>\"x\"</b>");
       m.XnStringsList().Add(kQueryFields, "Phone=1");
     },
     "<#queryvalue=email>|<#queryvalue=phone>|<#queryvalue=fax>", "&lt;b&gt;&quot;x&quot;&lt;/b&gt;||"},
    {"#date, #time and #now", None, "<#date=x> <#time=x> <#now=x>", "2024-03-05 07:08:09 2024-03-05"},
    {"plain placeholders ignore case", None,
     "<#UID> <#serverpath> <#ActionPath> <#searchpath> <#actionvotes> <#CurrentLang>",
     "-1 /gate /gate/action /gate/search /gate/vote en"},
    {"#outputsearch", [](SiteRows&, TWebContext& m, FakeWidgets&) { m.Frame().search_output = "<ol>hits</ol>"; },
     "<#outputsearch=1>", "<ol>hits</ol>"},
    {"what a replacement brings in is expanded by the later passes",
     [](SiteRows&, TWebContext& m, FakeWidgets&) {
       // The hits bring in placeholders of their own, so #outputsearch has to be replaced before
       // #pid, #date and #navnext have had their turn. No navigation part is registered for 0, so
       // that placeholder vanishes.
       m.Frame().search_output = "<a href=\"<#pid=17>\"><#date=x></a><#navnext=0>";
     },
     "<#pid=17>|<#outputsearch=1>|<#uid>",
     "/page?id=17&lg=en|<a href=\"/page?id=17&lg=en\">2024-03-05</a>|-1"},
    {"a name that only starts another's is not that placeholder", None,
     "<#pidx=17>|<#dates=1>|<#PID=17>", "<#pidx=17>|<#dates=1>|<#PID=17>"},
    {"#page with an id that is no number", None, "a<#page=5 or 1>b<#page=>c", "abc"},
    {"a template shows the text's own edit areas",
     [](SiteRows& s, TWebContext&, FakeWidgets&) {
       // Ties template 3 to text 15. Each #areaname then takes the content of the edit area with
       // the same name, and whatever stands outside the areas, here spaces and a line break, is
       // dropped.
       s.Link("tmpltext", 3, 15);
       s.TextTemplate(3, "<div><#areaname=main></div><i><#areaname=side></i>");
       s.Text(15, "  <editareamain>Main part</editareamain><editareaside>S</editareaside>\r\n");
     },
     "<#page=15>", "<div>Main part</div><i>S</i>"},
    {"#pgeg shows a text open to anonymous visitors",
     [](SiteRows& s, TWebContext&, FakeWidgets&) { s.Text(15, "members"); },
     "[<#pgeg=15;30>][<#pgeg=15;31>]", "[members][]"},
    {"#pgeg hides it from a visitor outside the groups",
     [](SiteRows& s, TWebContext& m, FakeWidgets&) {
       s.Text(15, "members");
       // With a known visitor the picture turns round: the block marked 30, open to the anonymous
       // visitor in the case above, is now hidden, and membership in a listed group decides.
       m.Frame().visitor_id = 7;
       m.XnStringsList().Add(kUserGroups, "3");
     },
     "[<#pgeg=15;30>][<#pgeg=15;330D0A34>]", "[][members]"},
    {"#container shows the gallery item of the request",
     [](SiteRows& s, TWebContext& m, FakeWidgets&) {
       // cgal picks the gallery and idfn the position in it: 4 and 2 lead to text 17. Text 16 is
       // not created, so choosing the wrong row would show up as an empty result.
       s.Exec("insert into gallerydetail_s (idf,sn,di) values (4,1,16),(4,2,17)");
       s.Text(17, "item seventeen");
       m.Frame().cgal = "4";
       m.Frame().idfn = "2";
     },
     "<#container=x>", "item seventeen"},
    {"#container without gallery values", None, "<#container=x>", ""},
    {"#gallery goes to the gallery component and is expanded",
     [](SiteRows& s, TWebContext& m, FakeWidgets& w) {
       s.Text(18, "in the gallery");
       // The component's HTML contains a #page placeholder, which the expander has to fill after
       // the call.
       w.gallery_html = "<table><#page=18></table>";
       m.Frame().gid = "4";
       m.Frame().gtmpl = "9";
       m.Frame().gskip = "6";
     },
     "<#gallery=4;9;>", "<table>in the gallery</table>"},
    {"navigation parts replace their placeholders, the rest go",
     [](SiteRows&, TWebContext& m, FakeWidgets&) {
       // A part is found by its kind and its id together. #navnext=4 has the id but no part of
       // that kind, #navprev=5 has the kind but another id, and both disappear.
       m.Expander().RegisterNavigation(TTagExpander::NavPart::kPrevious, "4", "<a>prev</a>");
       m.Expander().RegisterNavigation(TTagExpander::NavPart::kMiddle, "4", "1 2");
     },
     "<#NAVPREV=4>|<#navmiddle=4>|<#navnext=4>|<#navprev=5>", "<a>prev</a>|1 2||"},
    {"a navigation part's plain placeholders are filled",
     [](SiteRows&, TWebContext& m, FakeWidgets&) {
       m.Expander().RegisterNavigation(TTagExpander::NavPart::kNext, "4",
                                       "<a href=\"<#serverpath>/x\"><#CurrentLang></a>");
     },
     "<#uid>|<#NavNext=4>", "-1|<a href=\"/gate/x\">en</a>"},
    {"unknown and malformed placeholders stay", None, "<#foo=1> <#pagex> <#page", "<#foo=1> <#pagex> <#page"},
};

TEST_F(TagExpanderTest, Vocabulary) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Text 15 is used by three cases, one of which ties a template to it. Without these deletions
    // a text or a template link would reach into the next case.
    db_.Exec("delete from text_s");
    db_.Exec("delete from used_s");
    // Has to come before setup, which writes into the context and widgets created here.
    NewModule();
    SiteRows rows(db_, "_s");
    c.setup(rows, *m_, *widgets_);
    EXPECT_EQ(Expand(c.text), c.want);
  }
}

TEST_F(TagExpanderTest, StyleAndRolloverListsHoldEachIdOnce) {
  // #css leaves a class attribute at each place, #cst leaves nothing in the text. Both note their
  // id for the page head once, however often it occurs.
  EXPECT_EQ(Expand("<#css=4> <#css=4><#cst=9><#cst=9>"), "class=\"xn4\" class=\"xn4\"");
  EXPECT_EQ(List(kCssIds), std::vector<std::string>{"4"});
  EXPECT_EQ(List(kCssLink), std::vector<std::string>{"9"});

  // Each rollover needs its own element name, so three equal placeholders become Image1 to Image3,
  // while picture 7 is listed once for preloading. The one in capitals stays as it is and uses up
  // no number.
  std::string swaps = Expand("<#swap=7>|<#swap=7>|<#SWAP=7>|<#swap=7>");
  for (int n = 1; n <= 3; ++n) {
    std::string image = "Image" + std::to_string(n);
    EXPECT_NE(swaps.find("name=\"" + image + "\" id=\"" + image + "\" onMouseOver=\"XN_swapImage('" + image +
                         "','','img?n=7',1)\" onMouseOut=\"XN_swapImgRestore()\""),
              std::string::npos)
        << swaps;
  }
  EXPECT_NE(swaps.find("<#SWAP=7>"), std::string::npos) << "names are matched exactly";
  EXPECT_EQ(List(kPreloadIds), std::vector<std::string>{"7"});
}

TEST_F(TagExpanderTest, ManyRolloversOfOnePictureAllGetNumbers) {
  std::string text;
  // The placeholders are identical, so replacing all equal ones in one go would give them one
  // shared number. Finding Image40 proves that they were numbered singly.
  for (int i = 0; i < 40; ++i) text += "<#swap=3>";
  std::string out = Expand(text);
  EXPECT_NE(out.find("\"Image40\""), std::string::npos);
  EXPECT_EQ(out.find("<#swap"), std::string::npos);
}

TEST_F(TagExpanderTest, IncludedTextsAreListedForLastModified) {
  site_.Text(10, "a<#page=11>");
  // Text 11 also points back to 10, which is still being expanded. That inner placeholder becomes
  // empty, so the result is "abc", and 10 is listed once, in the order of first inclusion.
  site_.Text(11, "b<#page=12><#page=10>");
  site_.Text(12, "c");
  EXPECT_EQ(Expand("<#page=10>"), "abc");
  EXPECT_EQ(List(kPageIds), (std::vector<std::string>{"10", "11", "12"}));
}

TEST_F(TagExpanderTest, NestedAndSelfIncludingTextsTerminate) {
  // A text met again inside itself is replaced by nothing: 20 gives "a", then nothing, then "b".
  // Texts 21 and 22 do the same across two steps, and 22 tries it through #pgeg too.
  site_.Text(20, "a<#page=20>b");
  site_.Text(21, "x<#page=22>");
  site_.Text(22, "y<#page=21><#pgeg=21;30>");
  site_.Text(23, "<#page=23><#page=23>!<#PAGE=23>");
  // A chain deeper than the nesting ceiling.
  for (int i = 100; i < 160; ++i) site_.Text(i, "<#page=" + std::to_string(i + 1) + ">.");
  // A text whose snippet and template areas point back at it.
  site_.Link("tmpltext", 4, 24);
  // Two ways back to text 24: through the template itself and through the area it shows. Both end
  // up empty, which leaves "A" from the area and the template's own "|".
  site_.TextTemplate(4, "<#areaname=a>|<#page=24>");
  site_.Text(24, "<editareaa>A<#page=24></editareaa>");
  struct Loop {
    const char* text;
    const char* want;
  } loops[] = {
      {"<#page=20>", "ab"},
      {"<#page=21>", "xy"},
      {"<#page=23>", "!"},
      {"<#page=24>", "A|"},
  };
  for (const Loop& l : loops) {
    NewModule();
    // The time limit is for expansions that do end but multiply on the way, as text 23 could with
    // its three references to itself. The right text alone would not reveal that.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Expand(l.text), l.want) << l.text;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << l.text;
  }
  NewModule();
  // Texts 100 to 159 each include the next and add one dot, so the number of dots is the depth
  // reached. The chain of 60 must stay longer than kMaxNesting; if that is raised, lengthen the
  // loop above.
  std::string deep = Expand("<#page=100>");
  EXPECT_EQ(deep, std::string(TTagExpander::kMaxNesting, '.'));
}

TEST_F(TagExpanderTest, FormAreaBecomesAFormPostingToTheAction) {
  // The formarea element wraps the whole text in a form: its method is taken over, its actionid 9
  // becomes the hidden field a, and the empty target adds no attribute. The element itself stays
  // in the page. #restrmail vanishes and puts the mail check on the submit button.
  site_.Text(16, "<formarea actionid=\"9\" method=\"post\" target=\"\"></formarea>"
                 "<#restrmail=RisEmail><input type=\"submit\">");
  EXPECT_EQ(Expand("<#page=16>"),
            "<form action=\"/gate/action\" method=\"post\">\r\n"
            "<input type=\"hidden\" name=\"lg\" value=\"en\" />\r\n"
            "<input type=\"hidden\" name=\"a\" value=\"9\" />\r\n"
            "<formarea actionid=\"9\" method=\"post\" target=\"\"></formarea>"
            "<input type=\"submit\" onClick=\"XN_validateForm('mail','','RisEmail');return document.XN_returnValue\">"
            "</form>");
}

TEST_F(TagExpanderTest, UniqueNumbersShareOnePerPlaceholderText) {
  // The number belongs to the placeholder's full text, so both #unique=0 share 1 and #unique=1
  // gets 2.
  EXPECT_EQ(Expand("<#unique=0> <#unique=0> <#unique=1>"), "1 1 2");
  NewModule();
  // In a new request the same placeholder gets 3 and not 1: the sharing ends with the module, but
  // the last number given out is kept in uniquenum_s.
  EXPECT_EQ(Expand("<#unique=0>"), "3");
  EXPECT_EQ(db_.Scalar("select id from uniquenum_s"), "3");
}

TEST_F(TagExpanderTest, VisitorBlocks) {
  // The block's parameter is one list in hex, because the link template contains the characters
  // that would otherwise end the placeholder. Its order is template, guest text, visitor's page,
  // guest's page and name mode.
  const std::string tmpl = "<a href=\"/page?id=<#culinkid>\"><#culink></a>";
  auto param = [&](const std::string& anon_text, const std::string& user_page, const std::string& anon_page,
                   const std::string& mode) {
    return "<#curuser=" + Hex(tmpl + ";" + anon_text + ";" + user_page + ";" + anon_page + ";" + mode) + ">";
  };
  // Page 0 drops the link and leaves the bare name. Mode 1 gives first and last name, mode 5 last
  // name, first and middle. Visitor names are escaped, while the guest text is already HTML and
  // goes out unchanged. A full list is split from its end, so semicolons in the link template, as
  // in f();g();, stay part of it, and those that close an entity in the guest text do not split
  // either.
  struct VisitorCase {
    const char* name;
    int64_t visitor;
    TVisitorInfo info;
    std::string text;
    std::string want;
  } cases[] = {
      {"anonymous, no page", -1, {}, param("Log in", "12", "0", "1"), "Log in"},
      {"anonymous, login page", -1, {}, param("Log in", "12", "40", "1"),
       "<a href=\"/page?id=40&lg=en\">Log in</a>"},
      {"visitor, first and last name", 7, {"ann", true, "Ann", "B", "<Lee>"}, param("Log in", "12", "40", "1"),
       "<a href=\"/page?id=12&lg=en\">Ann &lt;Lee&gt;</a>"},
      {"visitor, last, first middle", 7, {"ann", true, "Ann", "B", "Lee"}, param("x", "12", "40", "5"),
       "<a href=\"/page?id=12&lg=en\">Lee, Ann B</a>"},
      {"visitor without names shows the login", 7, {"ann", true, "", "", ""}, param("x", "0", "40", "5"), "ann"},
      {"visitor that is not found", 8, {}, param("x", "12", "40", "1"), tmpl},
      {"escaped guest name holding ';' with the export's trailing ';'", -1, {},
       "<#curuser=" + Hex(tmpl + ";A&amp;B&#59;C &lt;x&gt;;12;40;1;") + ">",
       "<a href=\"/page?id=40&lg=en\">A&amp;B&#59;C &lt;x&gt;</a>"},
      {"link template holding ';'", 7, {"ann", true, "Ann", "B", "Lee"},
       "<#curuser=" + Hex("<a title=\"a&quot;b\" onclick=\"f();g();\" href=\"/page?id=<#culinkid>\"><#culink></a>;"
                          "Guest;12;40;1") + ">",
       "<a title=\"a&quot;b\" onclick=\"f();g();\" href=\"/page?id=12&lg=en\">Ann Lee</a>"},
      {"short list still splits from the left", -1, {}, "<#curuser=" + Hex("<#culink>;Guest") + ">", "Guest"},
  };
  for (const VisitorCase& c : cases) {
    NewModule();
    m_->Frame().visitor_id = c.visitor;
    // The info is stored under 7 in all cases, so visitor 8 is not found and the block shows its
    // raw template.
    widgets_->visitors[7] = c.info;
    EXPECT_EQ(Expand(c.text), c.want) << c.name;
  }
}

TEST_F(TagExpanderTest, ProfileFieldsAreLoadedOnceAndEscaped) {
  m_->Frame().visitor_id = 7;
  m_->Expander().SetLoginCookies("ann", "C0DE");
  // Three placeholders, one lookup: the first loads the profile list and the others read from it.
  // A field that the profile lacks becomes empty.
  EXPECT_EQ(Expand("<#uprofile=city>|<#uprofile=id>|<#uprofile=none>"), "&lt;Paris&gt;|7|");
  EXPECT_EQ(widgets_->find_calls, 1);
  NewModule();
  EXPECT_EQ(Expand("[<#uprofile=city>]"), "[]") << "no visitor";
}

TEST_F(TagExpanderTest, GalleryCallCarriesTheRequestValues) {
  m_->Frame().gid = "4";
  m_->Frame().gtmpl = "9";
  m_->Frame().gskip = "6";
  m_->Frame().vs = "2";
  Expand("<#gallery=4;9;>");
  // The skip value belongs to one gallery in one template. The request names gallery 4 with
  // template 9, so this call starts at item 6, and the same gallery with template 8 below starts
  // at 0.
  EXPECT_EQ(widgets_->last_gallery.first_item, 6);
  EXPECT_EQ(widgets_->last_gallery.vs, 2);
  // pm was not set in the frame, and an empty value counts as 0.
  EXPECT_EQ(widgets_->last_gallery.pm, 0);
  EXPECT_EQ(widgets_->last_gallery.server_path, "/gate");
  Expand("<#gallery=4;8;>");
  EXPECT_EQ(widgets_->last_gallery.first_item, 0) << "another template of the gallery";
}

TEST_F(TagExpanderTest, MenusAndStructuresBetweenTheTwoExpansions) {
  // The request's Host is the visitor's to choose: it reaches pages escaped.
  m_->Frame().host = "a\"b<c";
  m_->Frame().pm = "3";
  // In both placeholders the first value is the structure and the second the template. The fake
  // menu turns its template 6 into a page link, which shows that the inner expansion ran.
  std::string text = "<#htmlmenu=2;6>|<#virt=9;1;>";
  m_->Expander().ExpandMenusAndStructures(text);
  EXPECT_EQ(text, "<ul>/page?id=6&lg=en</ul>|<nav>9</nav>");
  // An assertion, not an expectation, since the lines below index both entries.
  ASSERT_EQ(widgets_->structures.size(), 2u);
  for (const TStructureCall& call : widgets_->structures) {
    EXPECT_EQ(call.domain, "http://a&quot;b&lt;c");
    EXPECT_EQ(call.page_id, "5");
    EXPECT_EQ(call.menu_trigger, 3);
  }
  EXPECT_EQ(widgets_->structures[0].structure_id, "2");
  EXPECT_EQ(widgets_->structures[1].template_id, "1");
}

TEST_F(TagExpanderTest, SearchIndexTextsListTheirIncludes) {
  std::string text = "a<#page=4>b<#page=x><#page=4;>";
  m_->Expander().SearchTagReplace(text);
  // Each #page becomes a blank, so that the words on either side do not run together in the index.
  // The id x is no number and is not listed, and 4 appears once.
  EXPECT_EQ(text, "a b  ");
  EXPECT_EQ(List(kPageIds), std::vector<std::string>{"4"});
}

}  // namespace
}  // namespace lumen
