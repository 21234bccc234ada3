// "/in" and "/inw" of a web module against a real MariaDB: the rows of every
// upload kind, parts replaced and dropped, and the derived rows.
#include <gtest/gtest.h>

#include "publishing_fixture.h"

namespace lumen {
namespace {

using R = std::vector<std::vector<std::string>>;

// Sends uploads as requests and reads the tables back with SQL. An empty reply does not show that
// anything was stored, since refused uploads answer the same way, so a test has to look at the
// rows as well.
class ObjectUploadTest : public PublishingDbTest {
 protected:
  // One "/in" (or "/inw") part with site a's password.
  std::string Part(const std::string& fields, const std::string& path = "/in") {
    // The request runs as a.example, whose tables end in _a. The fixed clock makes lastmodif
    // predictable: 2024-03-15 10:30:05 is stored as 20240315103005.
    return Request("POST", path, fields + "&ps=" + Ps(kPasswordA), "a.example", [](TWebContext& m) {
      m.SetClock([] { return CivilDateTime{2024, 3, 15, 10, 30, 5, 0}; });
    });
  }
  // A text part as the editor sends it.
  void TextPart(int id, int count, int queue, const std::string& data, const std::string& tmpl = "0") {
    // count is the number of parts the object has and queue is the place of this part, from 1.
    // Name and data are encoded because they may hold bytes with a meaning in a form, such as an
    // ampersand or a plus; tmpl goes in as it is.
    EXPECT_EQ(Part("count=" + std::to_string(count) + "&t=text&id=" + std::to_string(id) + "&queue=" +
                   std::to_string(queue) + "&v=3&name=" + Enc("Text") + "&data=" + Enc(data) + "&tmpl=" + tmpl),
              "");
  }
  void PagePart(int id, const std::string& lg, int count, int queue, const std::string& data,
                const std::string& name = "Page") {
    EXPECT_EQ(Part("count=" + std::to_string(count) + "&t=page&lg=" + lg + "&id=" + std::to_string(id) +
                   "&st=y&queue=" + std::to_string(queue) + "&v=2&name=" + Enc(name) + "&data=" + Enc(data)),
              "");
  }
  // Lists a table as id:queue pairs in a fixed order, so one string comparison shows which parts
  // exist; coalesce turns the NULL of an empty table into an empty string. extra is SQL appended
  // inside concat. Any extra also sorts by lang, so the table must then have that column.
  std::string Parts(const std::string& table, const std::string& extra = "") {
    return db_.Scalar("select coalesce(group_concat(concat(id,':',queue" + extra + ") order by id," +
                      (extra.empty() ? "" : "lang,") + "queue), '') from " + table);
  }
};

TEST_F(ObjectUploadTest, EveryKindStoresItsColumns) {
  struct Case {
    const char* name;
    std::string fields;
    std::string query;
    R want;
  } cases[] = {
      {"picture", "count=1&t=pict&id=40&queue=1&v=2&name=" + Enc("Logo X") + "&data=" + Enc("GIF89a"),
       "select id,name,pict,queue,v,coalesce(s,'-') from pict_a", {{"40", "Logo X", "GIF89a", "1", "2", ""}}},
      {"page", "count=1&t=page&lg=de&id=41&st=n&queue=1&v=4&name=Seite&data=" + Enc("<data 6=\"20\"></data>"),
       "select id,lastmodif,name,page,queue,v,stat,lang from page_a",
       {{"41", "20240315103005", "Seite", "<data 6=\"20\"></data>", "1", "4", "n", "de"}}},
      {"text", "count=1&t=text&id=42&queue=1&v=3&name=T&data=hello&tmpl=0",
       "select id,lastmodif,name,page,queue,v from text_a", {{"42", "20240315103005", "T", "hello", "1", "3"}}},
      {"text template", "count=1&t=texttmpl&id=43&queue=1&v=1&name=TT&data=" + Enc("<#areaname=main>"),
       "select id,lastmodif,name,page,queue,v from texttmpl_a",
       {{"43", "20240315103005", "TT", "<#areaname=main>", "1", "1"}}},
      {"menu structure", "count=1&t=menustruc&id=44&fline=3&queue=1&v=1&name=M&data=" + Enc("Menu1=new Array();"),
       "select id,name,menu,fline,queue,v from menustruc_a", {{"44", "M", "Menu1=new Array();", "3", "1", "1"}}},
      {"menu template", "count=1&t=menutmpl&id=45&queue=1&v=1&name=MT&data=" + Enc("var LowBgColor='white';"),
       "select id,name,menutmpl,queue,v from menutmpl_a", {{"45", "MT", "var LowBgColor='white';", "1", "1"}}},
      {"search template", "count=1&t=searchtmpl&id=46&queue=1&v=1&name=ST&data=st",
       "select id,name,searchtml,queue,v from searchtmpl_a", {{"46", "ST", "st", "1", "1"}}},
      {"meta", "count=1&t=meta&id=47&m=keywords&at=name&queue=1&v=1&name=K&data=" + Enc("a, b"),
       "select id,kind,attr,name,meta,queue,v from meta_a", {{"47", "keywords", "name", "K", "a, b", "1", "1"}}},
      {"link", "count=1&t=links&id=48&queue=1&v=1&name=L&data=" + Enc("<link proto=\"http://\">x</link>"),
       "select id,name,links,queue,v from links_a", {{"48", "L", "<link proto=\"http://\">x</link>", "1", "1"}}},
      {"background", "count=1&t=back&id=49&queue=1&v=1&name=B&data=" + Enc("<data 1=\"#FF0000\"></data>"),
       "select id,name,back,queue,v from back_a", {{"49", "B", "<data 1=\"#FF0000\"></data>", "1", "1"}}},
      {"search box", "count=1&t=searchfield&id=50&queue=1&v=1&name=SF&data=sf",
       "select id,name,searchfield,queue,v from searchfield_a", {{"50", "SF", "sf", "1", "1"}}},
      {"language", "count=1&t=charlang&id=14&data=" + Enc("Western European"), "select id,chars from charlang_a",
       {{"14", "Western European"}}},
      {"template with its type", "count=1&t=tmpl&id=51&type=vot&queue=1&v=1&name=VT&data=vt",
       "select id,name,tmpl,queue,v,type from tmpl_a", {{"51", "VT", "vt", "1", "1", "vot"}}},
      {"form action", "count=1&t=formaction&id=52&queue=1&v=1&name=FA&data=fa",
       "select id,name,formaction,queue,v from formaction_a", {{"52", "FA", "fa", "1", "1"}}},
      {"poll field", "count=1&t=votesfield&lg=en&id=53&queue=1&v=1&name=Q&data=q",
       "select id,name,votesfield,queue,v,lang from votesfield_a", {{"53", "Q", "q", "1", "1", "en"}}},
      {"gallery name", "count=1&t=galleryname&id=54&v=6&name=G", "select id,name,v,r from galleryname_a",
       {{"54", "G", "6", "1"}}},
  };
  // The queries read their whole table without a where clause. That works because every kind here
  // has a table of its own, and a surplus row would show as a mismatch.
  for (const Case& c : cases) {
    EXPECT_EQ(Part(c.fields), "") << c.name;
    EXPECT_EQ(Rows(c.query), c.want) << c.name;
  }

  // Web objects have their own path and bring a MIME type and a script language. No s field is
  // sent, and the column is expected to be an empty string; the coalesce would show a NULL as a
  // dash.
  EXPECT_EQ(Part("count=1&t=webobject&id=55&mime=" + Enc("text/css") + "&queue=1&v=2&name=" + Enc("site.css") +
                     "&data=" + Enc("p { color: red }") + "&language=" + Enc("JavaScript1.2"),
                 "/inw"),
            "");
  EXPECT_EQ(Rows("select id,name,mimetype,object,queue,v,coalesce(s,'-'),language from webobject_a"),
            (R{{"55", "site.css", "text/css", "p { color: red }", "1", "2", "", "JavaScript1.2"}}));
}

TEST_F(ObjectUploadTest, APartSentTwiceIsUpdated) {
  TextPart(20, 1, 1, "first");
  TextPart(20, 1, 1, "second");
  EXPECT_EQ(Rows("select page from text_a"), (R{{"second"}}));

  PagePart(1, "en", 1, 1, "<data></data>", "Home");
  PagePart(1, "de", 1, 1, "<data></data>", "Heim");
  PagePart(1, "en", 1, 1, "<data></data>", "Home 2");
  EXPECT_EQ(Rows("select lang,name from page_a order by lang"), (R{{"de", "Heim"}, {"en", "Home 2"}}))
      << "the language is part of a page part's key";

  // An object the server had without its first part: the part is added.
  TextPart(21, 2, 2, "tail");
  EXPECT_EQ(Parts("text_a"), "20:1,21:2");
}

TEST_F(ObjectUploadTest, AShorterObjectLeavesNoOldParts) {
  for (int q = 1; q <= 3; ++q) TextPart(20, 3, q, "part " + std::to_string(q));
  // A count of 1 says that the object now ends after part 1, so parts 2 and 3 go, and their search
  // rows with them. The blank at the end of the search text comes from the conversion, not from
  // the upload.
  TextPart(20, 1, 1, "only");
  EXPECT_EQ(Rows("select queue,page from text_a"), (R{{"1", "only"}}));
  EXPECT_EQ(Rows("select queue,textv from search_a"), (R{{"1", "only "}}));

  for (int q = 1; q <= 3; ++q) TextPart(20, 3, q, "x");
  // The first of two parts is enough to drop part 3; part 2 stays as it was until it is sent
  // again.
  TextPart(20, 2, 1, "y");
  EXPECT_EQ(Parts("text_a"), "20:1,20:2");

  for (const char* lg : {"en", "de"}) {
    for (int q = 1; q <= 3; ++q) PagePart(1, lg, 3, q, "<data></data>");
  }
  // Only English shrinks here. The search rows of page 1 are shared by both languages, one for
  // each part, so 1:2 and 1:3 may go only once German has lost those parts too.
  PagePart(1, "en", 1, 1, "<data></data>");
  EXPECT_EQ(Parts("page_a", ",':',lang"), "1:1:de,1:2:de,1:3:de,1:1:en") << "other languages keep their parts";
  EXPECT_EQ(Parts("search_a"), "1:1,1:2,1:3,20:1,20:2") << "titles stay while a language has the part";
  PagePart(1, "de", 1, 1, "<data></data>");
  EXPECT_EQ(Parts("search_a"), "1:1,20:1,20:2") << "the text's and the page's dropped parts are not found";

  // Web objects the same way.
  for (int q = 1; q <= 3; ++q) {
    Part("count=3&t=webobject&id=9&mime=misc&queue=" + std::to_string(q) + "&v=1&name=n&data=d", "/inw");
  }
  Part("count=1&t=webobject&id=9&mime=misc&queue=1&v=2&name=n&data=d", "/inw");
  EXPECT_EQ(Parts("webobject_a"), "9:1");
}

TEST_F(ObjectUploadTest, PartDataIsStoredByteForByte) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // First all 256 byte values, then bytes that SQL escaping treats specially, set between blanks,
  // then blanks and a line end that trimming would eat, and last two NULs alone, which C string
  // handling would turn into nothing.
  const std::string cases[] = {
      bytes,
      std::string(" \0\\'\"\x1A\xFF ", 8),
      "  leading and trailing blanks \r\n",
      std::string("\0\0", 2),
  };
  for (const std::string& data : cases) {
    // The ids stay the same through the loop, so the first round tests the insert and the later
    // ones the update of an existing row.
    Part("count=1&t=pict&id=40&queue=1&v=1&name=p&data=" + Enc(data));
    EXPECT_EQ(db_.Scalar("select pict from pict_a where id = 40"), data);
    Part("count=1&t=webobject&id=41&mime=" + Enc("application/pdf") + "&queue=1&v=1&name=w&data=" + Enc(data),
         "/inw");
    EXPECT_EQ(db_.Scalar("select object from webobject_a where id = 41"), data);
    TextPart(42, 1, 1, data);
    EXPECT_EQ(db_.Scalar("select page from text_a where id = 42"), data);
  }
}

TEST_F(ObjectUploadTest, TextTemplateLinkFollowsTheUpload) {
  auto links = [this] { return Rows("select uid,did from used_a where label = 'tmpltext'"); };
  TextPart(20, 1, 1, "t", "7");
  EXPECT_EQ(links(), (R{{"7", "20"}}));
  TextPart(20, 1, 1, "t", "9");
  EXPECT_EQ(links(), (R{{"9", "20"}})) << "repointed, not added";
  for (const char* none : {"0", "-1", "", "x"}) {
    // The link to 9 is put back each time, so that every value that names no template has a row to
    // remove.
    TextPart(20, 1, 1, "t", "9");
    TextPart(20, 1, 1, "t", none);
    EXPECT_EQ(links(), R{}) << "tmpl=" << none;
  }
}

TEST_F(ObjectUploadTest, PageLinksAndSearchTitle) {
  db_.Exec("insert into text_a (id,name,page,queue,v) values (20,'t','<#page=21>',1,1),(21,'t','x',1,1)");
  const std::string name = "Home \xC4\xEE\xEC X";
  // The numbered attributes lead to rows under labels of their own, and a list gives one row for
  // each id: attribute 2 with 11;12; yields two metapage rows. The page tag after the data element
  // is separate and yields the pg rows, 20 directly and 21 because text 20 includes it.
  PagePart(1, "en", 1, 1, "<data 1=\"3\" 2=\"11;12;\" 3=\"4\" 5=\"8\" 6=\"20\" 7=\"6\" 8=\"40;41;\"></data><#page=20>",
           name);
  EXPECT_EQ(Rows("select uid from used_a where label = 'pg' and did = 1 order by id"), (R{{"20"}, {"21"}}))
      << "included texts and the texts they include";
  PagePart(1, "de", 1, 1, "<data 6=\"22\" 9=\"5\"></data>", name);
  auto links = [this](const std::string& lang) {
    return Rows("select label,uid from used_a where did = 1 and lang = '" + lang + "' order by label, uid");
  };
  EXPECT_EQ(links("en"), (R{{"autpage", "0"}, {"backpage", "8"}, {"csspage", "6"}, {"menujpage", "4"},
                            {"metapage", "11"}, {"metapage", "12"}, {"scriptpage", "40"}, {"scriptpage", "41"},
                            {"sitestrucpage", "3"}, {"textpage", "20"}}));
  EXPECT_EQ(links("de"), (R{{"grouppage", "5"}, {"textpage", "22"}}));

  // A new upload replaces the links of its own language as a whole: what came from the other
  // attributes is gone, and German keeps its two rows. The pg rows vanish because the data no
  // longer includes a text.
  PagePart(1, "en", 1, 1, "<data 6=\"21\"></data>", name);
  EXPECT_EQ(links("en"), (R{{"textpage", "21"}}));
  EXPECT_EQ(links("de").size(), 2u);
  EXPECT_EQ(Count("select count(*) from used_a where label = 'pg'"), 0);

  EXPECT_EQ(Rows("select id,mode,queue,title,titlev from search_a"),
            (R{{"1", "p", "1", "home \xE4\xEE\xEC x", name}}))
      << "one row per page part, however often it is uploaded";
}

TEST_F(ObjectUploadTest, TextSearchRows) {
  db_.Exec("insert into text_a (id,name,page,queue,v) values (30,'inner','<i>Inner</i> <#page=31>',1,1),"
           "(31,'deep','Deep',1,1),(32,'closed','Secret',1,1)");
  TextPart(20, 2, 1, "<p>A&amp;B</p>\r\n\r\n<b>x</b>");
  // The tags nested inside p and a must go together with their outer tag, or a stray bracket would
  // stay. Text 30 brings in 31, so Deep follows Inner. With the hex of 1 and 2 text 32 is left
  // out, while with the hex of 0 text 31 goes in. Entities must be decoded after the tags are
  // removed, otherwise the bracketed Go would be lost as a tag.
  TextPart(20, 2, 2,
           "<p <#css=4>>Caf\xC9 <#pid=5></p><#page=30> <#pgeg=32;" + Hex("1\r\n2") + "><#pgeg=31;" + Hex("0") +
               "><a href=\"<#serverpath>/x\">&lt;Go&gt;</a>");
  EXPECT_EQ(Rows("select queue,textv,text from search_a where mode = 't' and id = 20 order by queue"),
            (R{{"1", "A&B x ", "a&b x "},
               {"2", "Caf\xC9 Inner Deep Deep<Go> ", "caf\xE9 inner deep deep<go> "}}));

  TextPart(20, 2, 1, "<p>new</p>");
  EXPECT_EQ(Count("select count(*) from search_a where id = 20"), 2) << "refreshed, not added";
  EXPECT_EQ(db_.Scalar("select textv from search_a where id = 20 and queue = 1"), "new ");
}

TEST_F(ObjectUploadTest, GalleryKeepsTheEntriesOfEveryPart) {
  auto details = [this] {
    return db_.Scalar("select coalesce(group_concat(concat(sn,'=',di) order by sn), '') from gallerydetail_a "
                      "where idf = 8");
  };
  auto part = [this](int count, int queue, const std::string& data) {
    EXPECT_EQ(Part("count=" + std::to_string(count) + "&t=gallerydetail&id=8&queue=" + std::to_string(queue) +
                   "&v=2&name=" + Enc("Pictures & more") + "&data=" + Enc(data)),
              "");
  };
  // A part may break off inside an id: the 1 at the end of part 1 and the 03 at the start of part
  // 2 make 103. Neither piece may be left as an entry of its own.
  part(3, 1, "101;102;1");
  part(3, 2, "03;104;");
  part(3, 3, "105;106;");
  EXPECT_EQ(details(), "1=101,2=102,3=103,4=104,5=105,6=106") << "an id cut at a seam is joined again";
  EXPECT_EQ(Rows("select id,name,v,r from galleryname_a"), (R{{"8", "Pictures & more", "2", "1"}}));

  part(1, 1, "201;202;");
  EXPECT_EQ(details(), "1=201,2=202");
  // x is not a number and is passed over without using up a place, so 302 gets sn 2.
  part(1, 1, "301;x;302");
  EXPECT_EQ(details(), "1=301,2=302") << "the last part's final id needs no ';'";
  EXPECT_EQ(Count("select count(*) from galleryname_a"), 1);
}

TEST_F(ObjectUploadTest, SiteStructureItemRows) {
  const std::string settings = "<s site=\"\" delim=\"/\" space=\"\" path=\"/page?id=\"></s>";
  const std::string structure = "<d t=\"Home &amp; more\" a=\"5\" c=\"-1\"></d>\r\n<d t=\"Sub\" a=\"6\" c=\"1\"></d>\r\n" +
                                settings + "\r\n";
  // The upload is split: the s element stays in sitestruc_a, and each d element becomes a row in
  // sitestrucd_a, numbered by its place. The missing b is stored as -1, and the entity in t is
  // kept undecoded.
  EXPECT_EQ(Part("count=1&t=sitestruc&id=40&type=sitestruc&queue=1&v=1&name=S&data=" + Enc(structure)), "");
  EXPECT_EQ(Rows("select sitestruc,type from sitestruc_a"), (R{{settings, "sitestruc"}}));
  EXPECT_EQ(Rows("select id,idf,a,b,c,t,type from sitestrucd_a order by id"),
            (R{{"1", "40", "5", "-1", "-1", "Home &amp; more", "sitestruc"},
               {"2", "40", "6", "-1", "1", "Sub", "sitestruc"}}));

  // The same id with another type replaces the earlier rows. The second item gets no row, yet the
  // one after it is 3 and not 2, so the numbers still match the places in the upload. An empty b
  // gives -1, like a missing one.
  const std::string menu = "<d t=\"A\" a=\"7\" b=\"2\" c=\"-1\"></d>\r\n<d t=\"B\" a=\"x\" b=\"3\" c=\"1\"></d>\r\n"
                           "<d t=\"C\" a=\"8\" b=\"\" c=\"1\"></d>\r\n<s></s>\r\n";
  EXPECT_EQ(Part("count=1&t=sitestruc&id=40&type=htmlmenu&queue=1&v=2&name=S&data=" + Enc(menu)), "");
  EXPECT_EQ(Rows("select id,a,b,c,t,type from sitestrucd_a order by id"),
            (R{{"1", "7", "2", "-1", "A", "htmlmenu"}, {"3", "8", "-1", "1", "C", "htmlmenu"}}))
      << "replaced; an item whose numbers are not numbers keeps its place but gets no row";
}

TEST_F(ObjectUploadTest, VisitorStatusOnly) {
  // Visitor 10 exists, so data sets the status and v the version. Visitor 11 does not, and that
  // upload gets the same reply but adds no row.
  db_.Exec("insert into users_a (id,status,login,v) values (10,'new','u',1)");
  EXPECT_EQ(Part("count=1&t=users&id=10&name=u&v=2&data=ok"), "");
  EXPECT_EQ(Part("count=1&t=users&id=11&name=w&v=1&data=ok"), "");
  EXPECT_EQ(Rows("select id,status,v from users_a"), (R{{"10", "ok", "2"}})) << "visitors are never created here";
}

TEST_F(ObjectUploadTest, RefusedUploadsChangeNothing) {
  TextPart(20, 1, 1, "kept");
  // The stored part gives a wrong statement something to change or drop. Comparing after every
  // case makes a failure name the case that caused it.
  const auto before = Snapshot();
  // These fields are valid, so a case is refused for its own bad field. The version case writes
  // them out because it needs another v.
  const std::string rest = "&queue=1&v=1&name=n&data=d";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"search rows are not uploaded", "count=1&t=search&id=20" + rest},
      {"web objects only through /inw", "count=1&t=webobject&id=20&mime=misc" + rest},
      {"no kind", "count=1&t=text_b&id=20" + rest},
      {"table name with SQL", "count=1&t=" + Enc("text_a where 1=1; --") + "&id=20" + rest},
      {"index page", "count=1&t=indexpage&id=20" + rest},
      {"visitor groups", "count=1&t=usergroups&id=20" + rest},
      {"id with SQL", "count=1&t=text&id=" + Enc("20 or 1=1") + rest},
      {"version with SQL", "count=1&t=text&id=20&queue=1&v=" + Enc("1, page = 'x'") + "&name=n&data=d"},
      {"page without a language", "count=1&t=page&id=1" + rest},
      {"page with a language that names none", "count=1&t=page&lg=" + Enc("e'") + "&id=1" + rest},
      {"menu structure with a first line that is SQL", "count=1&t=menustruc&fline=" + Enc("1),(2") + "&id=5" + rest},
  };
  for (const auto& [name, fields] : cases) {
    EXPECT_EQ(Part(fields), "") << name;
    EXPECT_EQ(Snapshot(), before) << name;
  }
  // A count that is not a number drops no parts; the part itself is stored.
  for (int q = 1; q <= 3; ++q) TextPart(21, 3, q, "p");
  EXPECT_EQ(Part("count=" + Enc("0 or 1=1") + "&t=text&id=21&queue=1&v=4&name=n&data=new"), "");
  EXPECT_EQ(Parts("text_a"), "20:1,21:1,21:2,21:3");
  // The paths do not mix in this direction either: a picture sent to /inw is stored neither as a
  // picture nor as a web object.
  EXPECT_EQ(Part("count=1&t=pict&id=40&mime=misc" + rest, "/inw"), "");
  EXPECT_EQ(Count("select count(*) from pict_a") + Count("select count(*) from webobject_a"), 0);
}

}  // namespace
}  // namespace lumen
