// A whole site published end to end: the editor's publishing components and
// converters read a local database made from the generated local script and
// talk to the built lumgate behind lighttpd, which stores into a database
// made from the generated server script.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "editor/publishing/object_converters.h"
#include "editor/publishing/publishing_families.h"
#include "editor/publishing/web_talking.h"
#include "editor/publishing/testing/local_site.h"
#include "editor/publishing/testing/publisher.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/testing/export_fixture.h"
#include "stored_text.h"
#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "testing/lumgate_web.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using Rows = std::vector<std::vector<std::string>>;

// One constant feeds both the [sitepass] entry in SetUp and the default argument of NewPublisher,
// so editor and server agree unless a test passes another password on purpose.
constexpr const char* kSitePassword = "Site pass 1";


// Each test starts with a complete site in local_ and freshly loaded server tables in web_db_, so
// whatever turns up in web_db_ later was put there by the test itself. The server_ member comes
// from the base class.
class PublishingSiteWebTest : public testing::LumgateWebTest {
 protected:
  // The order matters: both schemas must be loaded before BuildSite inserts rows, and host_ must
  // be known before the ini is written, because it is the key under which lumgate looks the site
  // up. The suffix "_s" given to LoadServerSchema has to equal the value in [segment], or the
  // server would work on other tables than the tests query.
  void SetUp() override {
    testing::LoadLocalSchema(local_);
    testing::LoadServerSchema(web_db_, "_s");
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    server_->SetIni((GateIniParams(web_db_) + "[segment]\r\n" + host_ + "=_s\r\n[sitepass]\r\n" + host_ + "=" +
                     kSitePassword + "\r\n")
                        .c_str());
    BuildSite();
  }

  // A new Publisher works on the same local database and host but starts without earlier lists, so
  // a second run has to learn from the server's listing what is already published.
  std::unique_ptr<Publisher> NewPublisher(const std::string& password = kSitePassword) {
    return std::make_unique<Publisher>(local_, host_, password, languages_, WindowFamilies());
  }

  // The Host header selects the segment and so the "_s" tables; it must match the ini key, port
  // included.
  testing::HttpReply Visit(const std::string& path) { return server_->Get(path, {"Host: " + host_}); }

  // Checksums of the server's tables: equal means nothing was stored.
  Rows ServerChecksums(const std::string& except = "") const {
    // The table names are read from the schema, so a newly added server table is covered without a
    // change here. Tables starting with "traffic" or "stat" stay out, so counting visits does not
    // look like a store. Sorting by name keeps the rows of two calls in the same order, which lets
    // callers compare them by index.
    std::string tables;
    for (const auto& row : web_db_.Query("select table_name from information_schema.tables where table_schema = "
                                         "database() and table_name not like 'traffic%' and table_name not like "
                                         "'stat%' order by table_name")) {
      if (!except.empty() && row[0] == except) continue;
      tables += (tables.empty() ? "`" : ", `") + row[0] + "`";
    }
    // MariaDB answers with one row per table, the name in the form "database.table" first and the
    // checksum second. Callers that look for one table therefore search within the first column
    // instead of comparing it whole.
    return web_db_.Query("checksum table " + tables);
  }

  // The objects refer to each other by id: page 300 names its texts, metas, background, script and
  // site map, and text 311 names template 312. Each family of WindowFamilies() needs at least one
  // object here, because two tests expect as many families with work as there are families.
  void BuildSite() {
    LocalSite site(local_);
    const int en = XnFieldStringToLanguage("en"), de = XnFieldStringToLanguage("de");
    document_testing::Doc welcome, frame, area;
    welcome.Text("Hello visitors");
    frame.Text("Framed from above");
    // The area name "main" ties the template to the text: StoredTemplateText below fills the area
    // of the same name in template 312. With differing names the German page could not show both
    // sentences.
    export_testing::Add(frame, TXnEditAreaInfo::CreateEx(&frame.data, "main"), export_testing::At::Start);
    area.Text("Willkommen im Rahmen");
    site.Object(310, "htmobjtext", "Welcome", StoredDocument(welcome.data));
    site.Object(311, "htmobjtext", "Willkommen", StoredTemplateText(312, {{"main", &area.data}}));
    site.Object(312, "tmplobjtext", "Frame", StoredDocument(frame.data));
    site.Link("tmpltext", 312, 311);
    site.Object(320, "htmetakeyw", "Keywords", "<keyw>alpha\r\nbeta</keyw>");
    // The bare ampersand is deliberate test data: it has to come through the upload's form
    // encoding and reach both meta_s and the page as "A site & more".
    site.Object(321, "htmetadesc", "Description", "<desc>A site & more</desc>");
    // 15658734 is 0xEEEEEE and is published as "#EEEEEE". The picture id 0 means no picture, so
    // the published record has no attribute for it.
    site.Object(330, "htmlback", "Light", "<color>15658734</color><repeat>repeat-x</repeat><img>0</img>");
    site.Object(340, "sitestruc", "Map", "Start;1;300;-1;\r\nNews;1_1;300;0;\r\n");
    site.Object(350, "htmmisccode", "Counter", "<pl>1</pl><htmlcode>" + LocalSite::Hex("var visits = 1;") + "</htmlcode>");
    picture_ = "\xFF\xD8\xFF\xE0 picture bytes \0\x01\x02 \xFF\xD9";
    picture_ += std::string(70000, '\x7F');  // more than one part
    site.Object(360, "htmobjimg", "Photo", LocalSite::Hex(picture_));
    // The explicit length 12 keeps the zero byte after "%PDF-1.4 ", where a plain literal would
    // end. Nine characters, the zero and 0xFF make 11, and the twelfth byte is the literal's own
    // terminator, so file_ holds two zero bytes before " body".
    file_ = std::string("%PDF-1.4 \0\xFF", 12) + " body";
    site.Object(361, "webobjpdf", "Manual.pdf", LocalSite::Hex(file_));
    site.Object(370, "formaction", "Contact", "<data>1;2;</data>");
    // Each field lists its values in the order of the language list at the end, English before
    // German. The answers are hex because the list is separated by semicolons: "Yes" and "No"
    // become "596573;4E6F;". German has one answer where English has two, so a mix-up of languages
    // shows in the published rows.
    site.Object(380, "htmvotes", "Poll",
                LocalSite::PerLanguage({{"lang", {"", ""}},
                                        {"quest", {LocalSite::Hex("Yes") + ";" + LocalSite::Hex("No") + ";",
                                                   LocalSite::Hex("Ja") + ";"}},
                                        {"color", {"255;65280;", "255;"}},
                                        {"buttontext", {"Vote", "Abstimmen"}},
                                        {"butimg", {"0", "0"}},
                                        {"butwidth", {"0", "0"}},
                                        {"butheight", {"0", "0"}}},
                                       {en, de}));
    site.Object(390, "tmplvotes", "Poll look", "<shownum>true</shownum><stltxtvt>--NoStyle--</stltxtvt>");
    site.Object(391, "tmplgallery", "Gallery look", "<mrows>10</mrows><mcols>1</mcols><maxnav>10</maxnav>");
    site.Object(392, "sitestructmpl", "Path look", "<rootname>" + LocalSite::Hex("Home") + "</rootname>");
    site.Object(393, "searcht", "Results look", "<title>true</title><found>Found</found>", 1, "searchtmpl");
    // The two texts are published differently: the login caption stays readable, while the
    // confirmation text "abc" arrives as hex, "616263".
    site.Object(394, "reguserform", "Sign up", "<login>Login</login><confirmtext>abc</confirmtext>");
    site.Object(395, "search", "Search box", "<buttontext>Go</buttontext><searchtmplid>393</searchtmplid>", 1,
                "searchfield");
    site.Object(400, "htmgallery", "Gallery", "<data>310;311;</data>");
    site.Object(410, "htmlmenu", "Menu", "Top;1;310_311_;-1;\r\n");
    site.Object(420, "htmlmenutmpl", "Menu look", "<tmpl>menu look</tmpl>");
    site.Object(430, "weblinkhttp", "Example", "<link>www.example.org</link>");
    site.Object(440, "htmfavicon", "Icon", "0000010001");
    // The URL is a page reference, not an address. It is still "<#pid=300>" in menustruc_s after
    // publishing, so it is not resolved at upload time.
    TXnWebJSMenuItem top;
    top.ItemPlace = "1";
    top.Caption = "Start";
    top.URL = "<#pid=300>";
    site.Object(450, "menujsitems", "Main menu", TXnWebJSMenuItems::PackMenuItem(top) + "\r\n");
    // The count covers the selectors c0 and c1 only; the hover block is found through its class
    // name and becomes a ".nav:hover" rule of its own. The background picture is given by object
    // id 360 and turns into "img?n=360" in the served sheet.
    site.Object(460, "htmobjcss", "Site style",
                "<css count=\"2\" c0=\".nav\" c1=\"body\"></css>"
                "<nav><fontstyle fontsize=\"10\" fontsizem=\"points\" fontcolor=\"#336699\"/></nav>"
                "<nav:hover><background bgcolor=\"#FFFFCC\"/></nav:hover>"
                "<body><background bgimage=\"360\"/></body>");
    // Only three variables are set. The others appear in the script with defaults, such as
    // LowBgColor='#FFFFFF', which the script checks below rely on.
    TXnWebJSMenuThemeVar theme;
    theme.Set(&TXnWebJSMenuThemeValues::HighBgColor, 0x336699);
    theme.Set(&TXnWebJSMenuThemeValues::ImgTri, TXnWebJSMenuImage{360, "", 7, 9});
    theme.Set(&TXnWebJSMenuThemeValues::FontFamily, std::vector<std::string>{"Tahoma"});
    site.Object(470, "menutmpl", "Menu theme", theme.PackVars());
    // The English column carries metas, a background and a script, the German one has empty or
    // zero values there. That difference lets the tests show that each language gets only its own
    // parts.
    site.Object(300, "htmlpage", "Start",
                LocalSite::PerLanguage({{"lang", {"", ""}},
                                        {"statmonitor", {"true", "false"}},
                                        {"usepagename", {"false", "false"}},
                                        {"sitestrucpage", {"340", "340"}},
                                        {"textpage", {"310", "311"}},
                                        {"meta", {"320;321;", ""}},
                                        {"menujpage", {"0", "0"}},
                                        {"menutpage", {"0", "0"}},
                                        {"backpage", {"330", "0"}},
                                        {"hscript", {"350;", ""}}},
                                       {en, de}));
    // The links repeat, per language, the references already held in the page's fields, so a
    // change to one of those fields needs the matching link changed too. They are written last,
    // when the objects at both ends exist.
    site.Link("sitestrucpage", 340, 300, "en");
    site.Link("sitestrucpage", 340, 300, "de");
    site.Link("textpage", 310, 300, "en");
    site.Link("textpage", 311, 300, "de");
    site.Link("metapage", 320, 300, "en");
    site.Link("metapage", 321, 300, "en");
    site.Link("backpage", 330, 300, "en");
    site.Link("scriptpage", 350, 300, "en");
  }

  testing::ScratchDatabase local_;
  testing::ScratchDatabase web_db_;
  std::string host_;
  // Each entry is published as an object of its own, which gives the count of 2 for F::kLang. The
  // leading code of the name has to be one that XnFieldStringToLanguage knows, since charlang_s is
  // keyed by that number.
  std::vector<TXnSiteLanguage> languages_{{"en English", "iso-8859-1", true}, {"de Deutsch", "windows-1252", false}};
  std::string picture_, file_;
};

// The steps build on each other: list and compare, upload, look into the tables, choose an index
// page and favicon, visit, then run again. A failure early on usually explains the later ones.
TEST_F(PublishingSiteWebTest, ASiteIsListedComparedAndPublished) {
  auto first = NewPublisher();
  // The map holds only families with work and the number of objects in each; a family in step with
  // the server is absent, as the empty map of the second run shows.
  const std::map<F, int> todo = first->ListAndCompare();
  EXPECT_EQ(todo.size(), WindowFamilies().size()) << "every family has something to publish";
  EXPECT_EQ(todo.at(F::kMeta), 2);
  EXPECT_EQ(todo.at(F::kLang), 2);
  first->SyncAll();
  // BuildSite stores 27 objects, and the two languages make 29. The page counts once although it
  // is uploaded for two languages. Adding an object to BuildSite changes this number.
  EXPECT_EQ(first->Actions().size(), 29u);

  // What lumgate reads.
  EXPECT_EQ(web_db_.Query("select lang, stat, page from page_s order by lang"),
            (Rows{{"de", "n", "<data 1=\"340\" 6=\"311\"></data>"},
                  {"en", "y", "<data 1=\"340\" 2=\"320;321;\" 5=\"330\" 6=\"310\" 8=\"350;\"></data>"}}));
  // The keywords are stored one per line; the converter joins "alpha\r\nbeta" to "alpha, beta",
  // ready for the meta tag.
  EXPECT_EQ(web_db_.Query("select id, kind, attr, meta from meta_s order by id"),
            (Rows{{"320", "keywords", "name", "alpha, beta"}, {"321", "description", "name", "A site & more"}}));
  EXPECT_EQ(web_db_.Query("select back from back_s"), (Rows{{"<data 1=\"#EEEEEE\" 2=\"repeat-x\"></data>"}}));
  EXPECT_EQ(web_db_.Query("select id, chars from charlang_s order by id"),
            (Rows{{std::to_string(XnFieldStringToLanguage("en")), "iso-8859-1"},
                  {std::to_string(XnFieldStringToLanguage("de")), "windows-1252"}}));
  // Scripts, files, icons and style sheets share this table and are told apart by mimetype. Only
  // the script has a language.
  EXPECT_EQ(web_db_.Query("select id, mimetype, language from webobject_s order by id"),
            (Rows{{"350", "misc", "JavaScript"}, {"361", "application/pdf", ""}, {"440", "image/x-icon", ""},
                  {"460", "text/css", ""}}));
  // Several template families share one table, separated by type. Values that mean "not set" are
  // dropped: the poll look keeps only shownum, as 6="1", and "--NoStyle--" leaves no trace.
  EXPECT_EQ(web_db_.Query("select id, type, tmpl from tmpl_s order by id"),
            (Rows{{"390", "vot", "<data 6=\"1\"></data>"},
                  {"391", "gal", "<data 1=\"10\" 2=\"1\" 12=\"10\"></data>"},
                  {"392", "virtpat", "<data 8=\"Home\"></data>"},
                  {"394", "reguserform", "<data 1=\"Login\" 11=\"616263\"></data>"},
                  {"420", "htmlmenutmpl", "<tmpl>menu look</tmpl>"}}));
  EXPECT_EQ(web_db_.Query("select lang, votesfield from votesfield_s order by lang"),
            (Rows{{"de", "<data 1=\"4A61;\" 2=\"255;\" 3=\"Abstimmen\"></data>"},
                  {"en", "<data 1=\"596573;4E6F;\" 2=\"255;65280;\" 3=\"Vote\"></data>"}}));
  // The first column is the number of top-level items. It comes back in the menu script as
  // NoOffFirstLineMenus=1.
  EXPECT_EQ(web_db_.Query("select fline, menu from menustruc_s"),
            (Rows{{"1", "Menu1=new Array(\"Start\",\"<#pid=300>\",\"\",0,18,65);\r\n"}}));
  EXPECT_EQ(web_db_.Query("select links from links_s"), (Rows{{"<link proto=\"http://\">www.example.org</link>"}}));
  // The list "310;311;" is split into one row per entry, with sn counting from 1 to keep the
  // order.
  EXPECT_EQ(web_db_.Query("select idf, sn, di from gallerydetail_s order by sn"),
            (Rows{{"400", "1", "310"}, {"400", "2", "311"}}));
  // One row is stored per part, so the picture of over 70000 bytes takes two.
  EXPECT_EQ(web_db_.Scalar("select count(*) from pict_s where id = 360"), "2") << "two parts";

  // Every family lists back what it published.
  EXPECT_EQ(first->Of(F::kMeta).web.Count(), 2);
  // The web list is up to date after SyncAll without another listing.
  EXPECT_EQ(first->Of(F::kSiteStruc).web.NameAt(0), "Map");

  // The index page for English, then what visitors see.
  Publisher::Family& pages = first->Of(F::kPage);
  ASSERT_EQ(pages.web.Count(), 1);
  // The index page is set for a language, so Lang has to be chosen before the click; the visit of
  // "/" below depends on it.
  pages.component.Lang = XnFieldStringToLanguage("en");
  pages.web.CheckClick(0);
  // The explicit address and the bare root have to give the same page, the second one by way of
  // the index setting.
  for (const char* path : {"/page?id=300&lg=en", "/"}) {
    testing::HttpReply page = Visit(path);
    ASSERT_EQ(page.status, 200) << path << " " << page.error;
    EXPECT_NE(page.body.find("<p>Hello visitors</p>"), std::string::npos) << path << page.body;
    EXPECT_NE(page.body.find("alpha, beta"), std::string::npos) << path;
    EXPECT_NE(page.body.find("A site & more"), std::string::npos) << path << page.body;
    EXPECT_NE(page.body.find("background-color: #EEEEEE"), std::string::npos) << path;
    EXPECT_NE(page.body.find("scr?id=350"), std::string::npos) << path;
    EXPECT_NE(page.body.find("<title>Start</title>"), std::string::npos) << path;
  }
  // The default favicon.
  Publisher::Family& icons = first->Of(F::kFavIcon);
  ASSERT_EQ(icons.web.Count(), 1);
  // -1 means that no default icon is chosen: uploading the icon alone does not make it the
  // default, only the click does.
  EXPECT_EQ(icons.component.GetCurrentFavIcon(), -1);
  icons.web.CheckClick(0);
  EXPECT_EQ(icons.component.GetCurrentFavIcon(), 440);
  EXPECT_TRUE(icons.web.Checked(0));

  testing::HttpReply german = Visit("/page?id=300&lg=de");
  EXPECT_NE(german.body.find("<p>Framed from above</p>"), std::string::npos) << "the text's template: " << german.body;
  EXPECT_NE(german.body.find("<p>Willkommen im Rahmen"), std::string::npos) << "its edit area: " << german.body;
  EXPECT_EQ(german.body.find("editarea"), std::string::npos) << german.body;
  EXPECT_EQ(german.body.find("alpha, beta"), std::string::npos) << "the metas are English only";
  // The style sheet as lumgate serves it, its picture next to it.
  const std::string sheet =
      ".nav { font-size: 10pt; color: #336699;  }\r\n"
      ".nav:hover { background-color: #FFFFCC;  }\r\n"
      "body { background-image: url(\"img?n=360\");  }\r\n";
  testing::HttpReply css = Visit("/css?s=460");
  // Comparing the whole body also fixes the rule order, the double space before each brace and the
  // line ends.
  EXPECT_EQ(css.body, sheet);
  EXPECT_EQ(css.Header("Content-Type"), "text/css");
  // The menu script: lumgate's first-line count, then the template's
  // variables with the arrow's picture resolved, then the menu.
  testing::HttpReply menu = Visit("/jsmt?m=450&t=470&l=en");
  ASSERT_EQ(menu.status, 200) << menu.error;
  // rfind with position 0 can only match at the start, so this checks a prefix: nothing may come
  // before the count.
  EXPECT_EQ(menu.body.rfind("var NoOffFirstLineMenus=1;\r\nvar LowBgColor='#FFFFFF';\r\n", 0), 0u) << menu.body;
  // Colours are kept with red in the low byte, so 0x336699 becomes '#996633'. The last text spans
  // the seam where the template's script ends and the menu's begins.
  for (const char* line : {"var HighBgColor='#996633';\r\n", "var FontFamily=\"Tahoma\";\r\n",
                           "function AfterCloseAll(){return}\r\n\r\n\r\nMenu1=new Array(\"Start\","}) {
    EXPECT_NE(menu.body.find(line), std::string::npos) << line << "\n" << menu.body;
  }
  EXPECT_EQ(menu.body.find("<#img="), std::string::npos) << menu.body;
  // The first triple is picture 360 with its size of 7 by 9 from the theme; the two arrows that
  // were not set fall back to id -1 and size 1 by 1.
  EXPECT_NE(menu.body.find("var Arrws=['img?n=360',7,9,'img?n=-1',1,1,'img?n=-1',1,1,];\r\n"), std::string::npos)
      << menu.body;
  testing::HttpReply picture = Visit("/img?n=360");
  // EXPECT_TRUE on the comparison keeps 70000 binary bytes out of the failure output; the two
  // sizes are printed instead.
  EXPECT_TRUE(picture.body == picture_) << "sizes " << picture.body.size() << " " << picture_.size();
  testing::HttpReply file = Visit("/wobj?id=361");
  EXPECT_TRUE(file.body == file_);
  EXPECT_EQ(file.Header("Content-Type"), "application/pdf");

  // A second run finds nothing to do and stores nothing.
  const Rows published = ServerChecksums();
  auto second = NewPublisher();
  EXPECT_TRUE(second->ListAndCompare().empty());
  second->SyncAll();
  EXPECT_TRUE(second->Actions().empty());
  EXPECT_EQ(ServerChecksums(), published);
}

// The published menu as a visitor's browser runs it: the template's and
// the menu's script from lumgate, the menu scripts after them.
TEST_F(PublishingSiteWebTest, APublishedJsMenuOpensItsSubmenuInTheBrowser) {
  if (!testing::BrowserInstalled()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  TXnWebJSMenuItem top;
  top.ItemPlace = "1";
  top.Caption = "Start";
  top.URL = "<#pid=300>";
  // The parent has to announce its number of children, and the child's place "1_1" puts it first
  // below item 1.
  top.SubElement = 1;
  TXnWebJSMenuItem child;
  child.ItemPlace = "1_1";
  child.Caption = "News";
  child.URL = "<#pid=300>";
  // The stored menu is replaced before the first upload, so the browser sees this version and not
  // the single item from BuildSite.
  local_.Exec("update blb set blb = '" + TXnWebJSMenuItems::PackMenuItem(top) + "\r\n" +
              TXnWebJSMenuItems::PackMenuItem(child) + "\r\n' where id_fk_rtree = 450");
  // A quote in a frame name must not end the script's string literal.
  TXnWebJSMenuThemeVar theme;
  theme.Set(&TXnWebJSMenuThemeValues::DocTargetFrame, std::string("main's \"view\""));
  theme.Set(&TXnWebJSMenuThemeValues::HighBgColor, 0x336699);
  std::string stored;
  // The packed theme goes into an SQL string literal, where MariaDB reads a quote as the end and a
  // backslash as an escape. Both are doubled, so the column receives exactly what PackVars
  // returned.
  for (char c : theme.PackVars()) stored += c == '\'' ? std::string("''") : c == '\\' ? std::string("\\\\") : std::string(1, c);
  local_.Exec("update blb set blb = '" + stored + "' where id_fk_rtree = 470");
  auto publisher = NewPublisher();
  publisher->ListAndCompare();
  publisher->SyncAll();

  const std::string base = server_->BaseUrl();
  testing::HttpReply menu = Visit("/jsmt?m=450&t=470&l=en");
  ASSERT_EQ(menu.status, 200) << menu.error;
  // Inside the script both kinds of quotes carry a backslash, so the literal is 'main\'s \"view\"'
  // and evaluates to the original name.
  EXPECT_NE(menu.body.find("var DocTargetFrame='main\\'s \\\"view\\\"';\r\n"), std::string::npos) << menu.body;
  testing::ScratchDir dir;
  // The page is a local file, so its scripts need absolute addresses. The menu's data is loaded
  // before the menucommand script that builds from it, and AfterBuild is defined in between so
  // that it exists when the build ends. The timeout lets the building code return before drive
  // sends the hover event.
  const std::string page = dir.Write(
      "page.html",
      std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>\n") +
          testing::ResultsScript() + "<script src=\"" + base + "/mm?s=service\"></script>\n</head><body>\n" +
          "<script src=\"" + base + "/jsmt?m=450&amp;t=470&amp;l=en\"></script>\n"
          "<script>function AfterBuild() { setTimeout(drive, 0); }</script>\n"
          "<script src=\"" + base + "/mm?s=menucommand\"></script>\n"
          "<p style=\"margin-top:300px\">Page text</p>\n"
          R"js(<script>
function el(id) { return document.getElementById(id); }
function shown(id) {
  var e = el(id);
  if (!e) return 'absent';
  var s = getComputedStyle(e);
  return s.visibility === 'visible' && s.display !== 'none' ? 'visible' : 'hidden';
}
function drive() {
  record('target', DocTargetFrame);
  record('before', shown('XN_mmPanel1'));
  el('XN_mmItem1').dispatchEvent(new MouseEvent('mouseover', { bubbles: true, view: window }));
  record('after', shown('XN_mmPanel1'));
  record('child', el('XN_mmItem1_1') ? el('XN_mmItem1_1').textContent : 'absent');
  record('lit', getComputedStyle(el('XN_mmItem1')).backgroundColor);
  record('done', 1);
}
</script></body></html>
)js");
  std::map<std::string, std::string> r = testing::Results(testing::DumpDom(page));
  // drive records 'done' last, so its presence shows that the other values were recorded as well.
  // If the menu was never built, AfterBuild does not run and this stops the test.
  ASSERT_EQ(r["done"], "1") << "the menu was not built";
  EXPECT_EQ(r["target"], "main's \"view\"");
  // "hidden" differs from "absent": the submenu's panel already exists before the hover and is
  // only switched to visible.
  EXPECT_EQ(r["before"], "hidden");
  EXPECT_EQ(r["after"], "visible") << "hovering opens the submenu";
  EXPECT_EQ(r["child"], "News");
  // 153, 102, 51 is #996633, the published form of 0x336699.
  EXPECT_EQ(r["lit"], "rgb(153, 102, 51)") << "the template's colour";
  EXPECT_TRUE(testing::Screenshot(page, testing::TestOutputDir() + "/published_js_menu_open.png", 480, 320));
}

TEST_F(PublishingSiteWebTest, ChangesAndDeletionsTravelAlone) {
  {
    auto first = NewPublisher();
    first->ListAndCompare();
    first->SyncAll();
  }
  LocalSite site(local_);
  site.Change(330, "<color>255</color>");
  site.Remove(321);
  // Taken after the local edits but before they are published, so it still describes the server
  // after the first run.
  const Rows others = ServerChecksums();

  auto run = NewPublisher();
  const std::map<F, int> todo = run->ListAndCompare();
  EXPECT_EQ(todo, (std::map<F, int>{{F::kBack, 1}, {F::kMeta, 1}}));
  run->SyncAll();
  // The deletion is carried out before the update, and nothing else is sent.
  EXPECT_EQ(run->Actions(), (std::vector<std::string>{"delete meta 321", "update back 330"}));
  // 255 sets only the low byte, which is red, hence "#FF0000". The new data has no repeat, so
  // attribute 2 is gone, and the version went from 1 to 2.
  EXPECT_EQ(web_db_.Query("select back, v from back_s"), (Rows{{"<data 1=\"#FF0000\"></data>", "2"}}));
  EXPECT_EQ(web_db_.Query("select id from meta_s"), (Rows{{"320"}}));
  // Nothing else moved.
  const Rows after = ServerChecksums();
  // The rows are compared by index below, which needs equally long lists.
  ASSERT_EQ(after.size(), others.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i][0].find("back_s") != std::string::npos || after[i][0].find("meta_s") != std::string::npos) continue;
    EXPECT_EQ(after[i], others[i]);
  }
}

TEST_F(PublishingSiteWebTest, AWrongSitePasswordPublishesNothing) {
  const Rows empty = ServerChecksums();
  auto wrong = NewPublisher("not the password");
  const std::map<F, int> todo = wrong->ListAndCompare();
  // An empty listing looks like an empty server, so the publisher plans the full upload. The
  // refusal has to come from the server when the uploads arrive.
  EXPECT_EQ(todo.size(), WindowFamilies().size()) << "the server lists nothing to a wrong password";
  wrong->SyncAll();
  EXPECT_EQ(ServerChecksums(), empty);
  for (F f : WindowFamilies()) {
    // This uploads without regard to the comparison, so the refusal does not depend on what the
    // lists say.
    wrong->Of(f).component.UploadAll();
  }
  EXPECT_EQ(ServerChecksums(), empty);
}

TEST_F(PublishingSiteWebTest, VisitorsComeFromTheServerAndTheirStatusGoesBack) {
  // Anna changed her profile on the site (server version 3); Bob's status
  // was changed in the editor (local version 5).
  web_db_.Exec("insert into users_s (id,status,login,firstname,middlename,lastname,email,data,v) values "
               "(7,'ok','anna','Anna','','O''Neil','a@x.y','city=Y',3),(8,'new','bob','Bob','','B','b@x.y','',2)");
  // Both directions are covered by the versions: Anna is at 1 here and 3 on the server, so the
  // server's profile wins; Bob is at 5 here and 2 there, so the editor's status "blk" goes up.
  local_.Exec("insert into users (id,status,login,firstname,middlename,lastname,email,data,v) values "
              "(7,'ok','anna','A','','','old@x.y','',1),(8,'blk','bob','Bob','','B','b@x.y','',5)");
  EditorServices services(local_);
  TXnPlainList rep, web;
  TXnWebTalking users;
  services.Bind(users, F::kUsers, host_, kSitePassword);
  users.RepList = &rep;
  users.WebList = &web;
  // Without a yes from this handler the component would have no consent to connect; no user is
  // there to ask.
  users.OnCheckConnect = [](TXnWebTalking&, bool& connect) { connect = true; };
  // The local list is filled first, then the server's, because Sync works from the two lists
  // together.
  GetRepUsers(users, services.run);
  users.FillWebList();
  users.Sync();
  // The whole profile is taken over along with version 3. The quote in "O'Neil" has to survive the
  // transfer and the local update statement.
  EXPECT_EQ(local_.Query("select status,login,firstname,middlename,lastname,email,data,v from users where id = 7"),
            (Rows{{"ok", "anna", "Anna", "", "O'Neil", "a@x.y", "city=Y", "3"}}));
  EXPECT_EQ(web_db_.Scalar("select status from users_s where id = 8"), "blk");
}

}  // namespace
}  // namespace lumen
