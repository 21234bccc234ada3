// "/ps", "/sel", "/del" and "/setindex" of a web module against a real
// MariaDB, and the refusals that every publishing endpoint shares.
#include <gtest/gtest.h>

#include "pageserver/publishing/publishing_kinds.h"
#include "publishing_fixture.h"

namespace lumen {
namespace {

using PublishingEndpointsTest = PublishingDbTest;

TEST_F(PublishingEndpointsTest, PasswordCheckNeedsTheHostsOwnPassword) {
  struct Case {
    const char* name;
    std::string body;
    std::string host;
    const char* want;
  } cases[] = {
      {"right password", "ps=" + Ps(kPasswordA), "a.example", "PSW"},
      {"other site's password on its own host", "ps=" + Ps(kPasswordB), "b.example", "PSW"},
      {"wrong password", "ps=" + Ps("open sesame!"), "a.example", "FAILED"},
      {"other site's password", "ps=" + Ps(kPasswordB), "a.example", "FAILED"},
      {"password sent in clear", "ps=" + Enc(kPasswordA), "a.example", "FAILED"},
      {"empty ps", "ps=", "a.example", "FAILED"},
      {"no ps at all", "x=1", "a.example", "FAILED"},
      {"empty Host", "ps=" + Ps(kPasswordA), "", "FAILED"},
      {"host without a password shares site a's tables", "ps=" + Ps(kPasswordA), "c.example", "FAILED"},
  };
  for (const Case& c : cases) EXPECT_EQ(Post("/ps", c.body, c.host), c.want) << c.name;

  // The password is read from the body only.
  EXPECT_EQ(Post("/ps?ps=" + Ps(kPasswordA), ""), "FAILED");
}

TEST_F(PublishingEndpointsTest, SelectListsEachKindInItsGrammar) {
  // The name contains X and Y, the letters that separate fields and rows in a listing. Names are
  // sent as hex, whose digits include neither, so such a name cannot break the grammar.
  const std::string names = "Home X&Y";
  const std::string cyrillic = "\xC4\xEE\xEC";
  // Page 1 has two parts in English and must be listed once. Its German row has the same id, so
  // the language alone keeps the two apart.
  db_.Exec("insert into page_a (id,name,page,queue,v,lang) values "
           "(1,'Home X&Y','p',1,2,'en'),(1,'Home X&Y','p',2,2,'en'),(1,'Haus','p',1,2,'de'),"
           "(2,'" + cyrillic + "','p',1,5,'en')");
  // The types decide what "mime=webobj" lists: the PDF and the ZIP file appear, the style sheet
  // and the icon do not. The second part of object 4 must not add a second entry.
  db_.Exec("insert into webobject_a (id,name,mimetype,object,queue,v) values "
           "(3,'a.css','text/css','x',1,1),(4,'b.pdf','application/pdf','x',1,7),"
           "(4,'b.pdf','application/pdf','x',2,7),(5,'c.zip','application/zip','x',1,2),"
           "(6,'fav','image/x-icon','x',1,1)");
  // Three parts of one object. Menu structures are listed part by part, so this one appears three
  // times, where a page would appear once.
  db_.Exec("insert into menustruc_a (id,name,menu,queue,v) values (7,'m','a',1,1),(7,'m','b',2,1),(7,'m','c',3,1)");
  db_.Exec("insert into charlang_a (id,chars) values (1,'en')");
  db_.Exec("insert into galleryname_a (id,name,v,r) values (8,'Gal',3,1)");
  db_.Exec("insert into users_a (id,login,v) values (10,'visitor Y',4)");
  db_.Exec("insert into sitestruc_a (id,name,queue,v,type) values (11,'S',1,1,'sitestruc'),(12,'M',1,2,'htmlmenu')");
  db_.Exec("insert into tmpl_a (id,name,queue,v,type) values (13,'g',1,1,'gal'),(14,'v',1,1,'vot'),(14,'v',2,1,'vot')");
  db_.Exec("insert into text_a (id,name,page,queue,v) values (20,'Text',' ',1,3),(20,'Text',' ',2,3)");
  // A row in another site's table: asking for page_b with site a's password must list nothing.
  db_.Exec("insert into page_b (id,name,page,queue,v,lang) values (99,'other site','p',1,1,'en')");

  // A row reads id, X, name in hex, X, version, Y. Menu structure 7, called "m" and of version 1,
  // becomes "7X6DX1Y", since 6D is the code of "m". Languages have no version: "1X656EY" is id 1
  // and "en".
  struct Case {
    const char* name;
    std::string fields;
    std::string want;
  } cases[] = {
      {"pages of one language, part 1, names hex", "id=page&lg=en",
       "1X" + Hex(names) + "X2Y2X" + Hex(cyrillic) + "X5Y"},
      {"pages of another language", "id=page&lg=de", "1X" + Hex("Haus") + "X2Y"},
      {"style sheets by mime", "id=webobject&mime=" + Enc("text/css"), "3X" + Hex("a.css") + "X1Y"},
      {"downloadable files", "id=webobject&mime=webobj", "4X" + Hex("b.pdf") + "X7Y5X" + Hex("c.zip") + "X2Y"},
      {"menu structures list every part", "id=menustruc", "7X6DX1Y7X6DX1Y7X6DX1Y"},
      {"languages have two fields", "id=charlang", "1X656EY"},
      {"gallery details stand for gallery names", "id=gallerydetail", "8X" + Hex("Gal") + "X3Y"},
      {"visitors list their login", "id=users", "10X" + Hex("visitor Y") + "X4Y"},
      {"site structures by type", "id=sitestruc&mime=htmlmenu", "12X4DX2Y"},
      {"templates by type", "id=tmpl&mime=vot", "14X76X1Y"},
      {"other tables list part 1", "id=text", "20X" + Hex("Text") + "X3Y"},
      {"empty index row", "id=indexpage", ""},
      {"empty favicon", "id=favicon", ""},
      {"table with another site's suffix", "id=page_b&lg=en", ""},
      {"table name compared exactly", "id=Page&lg=en", ""},
      {"language that names none", "id=page&lg=" + Enc("e'"), ""},
      {"language left out", "id=page", ""},
  };
  // Sums the listings as received, to be compared with the traffic recorded for the site. Empty
  // replies add nothing.
  int64_t replied = 0;
  for (const Case& c : cases) {
    std::string reply = PostA("/sel", c.fields);
    EXPECT_EQ(reply, c.want) << c.name;
    replied += static_cast<int64_t>(reply.size());
  }
  // Only listings that ran count: a refused table name counts nothing.
  EXPECT_EQ(Traffic("trafficout_a"), replied);

  // The index row has a grammar of its own: the id and language stand between two Zs with an X
  // between them. A NULL language leaves its place empty, so id 5 gives "Z5XZ". The favicon is a
  // single number, "Z9Z".
  db_.Exec("insert into indexpage_a (id,lang,favicon) values (5,NULL,9)");
  EXPECT_EQ(PostA("/sel", "id=indexpage"), "Z5XZ");
  EXPECT_EQ(PostA("/sel", "id=favicon"), "Z9Z");
}

// Rows left after one "/del" on a standard set of published objects.
TEST_F(PublishingEndpointsTest, DeleteByModeAndTable) {
  // Empties the tables before filling them, because each case deletes different rows and must
  // start from the same set. Without it, the expected lists would depend on the order of the
  // cases.
  auto seed = [this] {
    for (const char* t : {"webobject_a", "galleryname_a", "gallerydetail_a", "sitestruc_a", "sitestrucd_a",
                          "tmpl_a", "charlang_a", "menustruc_a", "links_a"}) {
      db_.Exec(std::string("delete from ") + t);
    }
    // Object 4 is the one with several parts, so it shows how far a delete goes, while 3 and 5
    // show that other types stay.
    db_.Exec("insert into webobject_a (id,name,mimetype,object,queue,v) values "
             "(3,'a','text/css','x',1,1),(4,'b','application/pdf','x',1,1),(4,'b','application/pdf','x',2,1),"
             "(4,'b','application/pdf','x',3,1),(5,'c','application/zip','x',1,1)");
    db_.Exec("insert into galleryname_a (id,name,v,r) values (8,'g',1,1),(9,'h',1,1)");
    db_.Exec("insert into gallerydetail_a (idf,sn,di) values (8,1,100),(8,2,101),(9,1,102)");
    db_.Exec("insert into sitestruc_a (id,name,queue,v,type) values (11,'s',1,1,'sitestruc'),(12,'m',1,1,'htmlmenu')");
    db_.Exec("insert into sitestrucd_a (id,idf,a,b,c,type) values (1,11,1,-1,0,'sitestruc'),(1,12,1,1,0,'htmlmenu')");
    db_.Exec("insert into tmpl_a (id,name,queue,v,type) values (13,'g',1,1,'gal'),(14,'v',1,1,'vot'),(14,'v',2,1,'vot')");
    db_.Exec("insert into charlang_a (id,chars) values (1,'en'),(2,'de')");
    db_.Exec("insert into menustruc_a (id,name,menu,queue,v) values (7,'m','a',1,1),(7,'m','b',2,1),(7,'m','c',3,1)");
    db_.Exec("insert into links_a (id,name,links,queue,v) values (30,'l','x',1,1),(31,'l','x',1,1)");
  };
  // Gives a table as "id:part" pairs in order, such as "3:1,4:1,4:2". For charlang_a and
  // galleryname_a a 0 takes the place of the part. The coalesce turns the NULL that group_concat
  // gives for no rows into an empty string.
  auto parts = [this](const std::string& table) {
    const bool no_parts = table == "charlang_a" || table == "galleryname_a";
    const std::string queue = no_parts ? "0" : "queue";
    return db_.Scalar("select coalesce(group_concat(concat(id,':'," + queue + ") order by id" +
                      (no_parts ? "" : ", queue") + "), '') from " + table);
  };
  // In a single delete, queue is the number of the last part to keep. Structure 7 has parts 1 to
  // 3: queue 2 leaves "7:1,7:2" and queue 0 leaves nothing.
  struct Case {
    const char* name;
    std::string fields;
    std::string table;
    std::string want;
  } cases[] = {
      {"all empties the table", "t=links&mode=all", "links_a", ""},
      {"allpdf removes the pdf files only", "t=webobject&mode=allpdf", "webobject_a", "3:1,5:1"},
      {"pdf keeps parts up to queue", "id=4&mode=pdf&queue=1&t=webobject", "webobject_a", "3:1,4:1,5:1"},
      {"pdf leaves other types of the id", "id=3&mode=pdf&queue=0&t=webobject", "webobject_a",
       "3:1,4:1,4:2,4:3,5:1"},
      {"queue 2 keeps parts 1 and 2", "id=7&queue=2&t=menustruc", "menustruc_a", "7:1,7:2"},
      {"queue 0 removes the object", "id=7&queue=0&t=menustruc", "menustruc_a", ""},
      {"languages go by id", "id=1&queue=0&t=charlang", "charlang_a", "2:0"},
      {"allvot removes the poll templates only", "mode=allvot&t=tmpl", "tmpl_a", "13:1"},
      {"template by id and queue", "id=14&queue=1&t=tmpl", "tmpl_a", "13:1,14:1"},
  };
  for (const Case& c : cases) {
    seed();
    // The reply is "Delete OK" even when no row matched: deleting object 3 as a PDF finds a style
    // sheet and leaves all five rows.
    EXPECT_EQ(PostA("/del", c.fields), "Delete OK") << c.name;
    EXPECT_EQ(parts(c.table), c.want) << c.name;
  }

  seed();
  // Deleting a gallery touches two tables. Number 8 goes from galleryname_a, and its details with
  // di 100 and 101 go from gallerydetail_a, which leaves gallery 9 with 102.
  EXPECT_EQ(PostA("/del", "mode=gallery&id=8&queue=0&t=gallerydetail"), "Delete OK");
  EXPECT_EQ(parts("galleryname_a"), "9:0");
  EXPECT_EQ(db_.Scalar("select group_concat(di order by di) from gallerydetail_a"), "102");
  // Runs without a new seed, on the gallery 9 that the step above left, and must empty both
  // tables.
  EXPECT_EQ(PostA("/del", "mode=allgallery&t=gallerydetail"), "Delete OK");
  EXPECT_EQ(Count("select count(*) from galleryname_a") + Count("select count(*) from gallerydetail_a"), 0);

  seed();
  // Only the rows of type htmlmenu may go, in both tables: structure 12 and its detail row are
  // removed, structure 11 and its own stay.
  EXPECT_EQ(PostA("/del", "mode=allhtmlmenu&t=sitestruc"), "Delete OK");
  EXPECT_EQ(parts("sitestruc_a"), "11:1");
  EXPECT_EQ(db_.Scalar("select group_concat(idf) from sitestrucd_a"), "11");
}

TEST_F(PublishingEndpointsTest, DeletingPagesAndTextsCleansSearchRowsAndLinks) {
  // Page 1 and text 20 have two parts each, with one search row for each part. In used_a, rows 1
  // and 2 tie texts to the pages 1 and 2, and row 3 has another label, so the checks can tell
  // which links a delete removes.
  auto seed = [this] {
    for (const char* t : {"page_a", "search_a", "used_a", "text_a"}) db_.Exec(std::string("delete from ") + t);
    db_.Exec("insert into page_a (id,name,page,queue,v,lang) values (1,'p','d',1,1,'en'),(1,'p','d',2,1,'en'),"
             "(2,'q','d',1,1,'en')");
    db_.Exec("insert into search_a (id,mode,queue) values (1,'p',1),(1,'p',2),(2,'p',1),(20,'t',1),(20,'t',2)");
    db_.Exec("insert into used_a (id,label,uid,did,lang) values (1,'textpage',20,1,'en'),(2,'textpage',21,2,'en'),"
             "(3,'tmpltext',5,20,NULL)");
  };
  // A search row reads mode, id, part: "p1:2" is part 2 of page 1, and "t20:1" is part 1 of text
  // 20.
  auto search = [this] {
    return db_.Scalar("select coalesce(group_concat(concat(mode,id,':',queue) order by mode,id,queue), '') "
                      "from search_a");
  };
  auto links = [this] { return db_.Scalar("select coalesce(group_concat(id order by id), '') from used_a"); };

  seed();
  // Keeps part 1 of the page, so its search row "p1:2" goes and "p1:1" stays. The page's link, row
  // 1, goes too although the page itself still exists.
  EXPECT_EQ(PostA("/del", "id=1&queue=1&t=page"), "Delete OK");
  EXPECT_EQ(db_.Scalar("select group_concat(concat(id,':',queue) order by id,queue) from page_a"), "1:1,2:1");
  EXPECT_EQ(search(), "p1:1,p2:1,t20:1,t20:2") << "only that page's rows above the queue";
  EXPECT_EQ(links(), "2,3") << "the page's links as owner";

  seed();
  // Emptying the pages removes the search rows of mode p and the links labelled textpage. The rows
  // of texts are not touched.
  EXPECT_EQ(PostA("/del", "mode=all&t=page"), "Delete OK");
  EXPECT_EQ(search(), "t20:1,t20:2");
  EXPECT_EQ(links(), "3") << "text template links stay";

  seed();
  // Deleting a text trims its search rows in the same way but leaves the links alone: after both
  // text deletes, rows 1, 2 and 3 are still there.
  EXPECT_EQ(PostA("/del", "id=20&queue=1&t=text"), "Delete OK");
  EXPECT_EQ(search(), "p1:1,p1:2,p2:1,t20:1");
  EXPECT_EQ(PostA("/del", "mode=all&t=text"), "Delete OK");
  EXPECT_EQ(search(), "p1:1,p1:2,p2:1");
  EXPECT_EQ(links(), "1,2,3");
}

TEST_F(PublishingEndpointsTest, DeleteErrorOnlyWhenNothingWasDone) {
  // Gives the refused requests something to delete; on empty tables the snapshots would match even
  // if a statement had run.
  db_.Exec("insert into links_a (id,name,links,queue,v) values (30,'l','x',1,1),(31,'l','x',1,1)");
  const auto before = Snapshot();
  // Two answers are told apart. A known kind with a bad id or queue, or with no table of its own,
  // gets "Delete Error", while a name outside the kinds gets an empty reply.
  struct Case {
    const char* name;
    std::string fields;
    const char* want;
  } cases[] = {
      {"id that is SQL", "id=" + Enc("1 or 1=1") + "&queue=0&t=links", "Delete Error"},
      {"queue that is SQL", "id=30&queue=" + Enc("0 or 1=1") + "&t=links", "Delete Error"},
      {"single delete without id", "queue=0&t=links", "Delete Error"},
      {"kind without a table of its own", "id=30&queue=0&t=favicon", "Delete Error"},
      {"table outside the kinds", "mode=all&t=" + Enc("links_a; drop table page_a"), ""},
      {"another site's table", "mode=all&t=links_b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PostA("/del", c.fields), c.want) << c.name;
  // One comparison after the loop covers all the cases, since a change made by one of them would
  // still show here.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PublishingEndpointsTest, SetIndexKeepsOneRow) {
  // Reads the whole table without a condition, so a second row would make the comparison fail.
  auto row = [this] { return Rows("select id, lang, favicon from indexpage_a"); };
  using R = std::vector<std::vector<std::string>>;

  // The favicon is set first, on an empty table, so the row starts with id 0 and no language. The
  // two index page calls then overwrite id and language in that row and leave the 9 alone.
  EXPECT_EQ(PostA("/setindex", "t=favicon&id=9"), "Set Index OK");
  EXPECT_EQ(row(), (R{{"0", "", "9"}})) << "the favicon on an empty table makes the row";
  EXPECT_EQ(PostA("/setindex", "t=indexpage&id=5&lg=14"), "Set Index OK");
  EXPECT_EQ(PostA("/setindex", "t=indexpage&id=6&lg=22"), "Set Index OK");
  EXPECT_EQ(row(), (R{{"6", "22", "9"}}));
  EXPECT_EQ(PostA("/sel", "id=indexpage"), "Z6X22Z");

  const auto before = Snapshot();
  // An id or language that is not a number is answered with "Index Not Set", a kind other than the
  // two allowed with an empty reply. The snapshot shows that none of the three changed the row.
  EXPECT_EQ(PostA("/setindex", "t=indexpage&id=" + Enc("1 or 1=1") + "&lg=14"), "Index Not Set");
  EXPECT_EQ(PostA("/setindex", "t=indexpage&id=7&lg=" + Enc("14, id = 0")), "Index Not Set");
  EXPECT_EQ(PostA("/setindex", "t=page&id=7&lg=14"), "") << "only the index page and the favicon";
  EXPECT_EQ(Snapshot(), before);

  // The reverse of the first step: with no row left, setting the index page creates one, and the
  // favicon stays empty.
  db_.Exec("delete from indexpage_a");
  EXPECT_EQ(PostA("/setindex", "t=indexpage&id=5&lg=14"), "Set Index OK");
  EXPECT_EQ(row(), (R{{"5", "14", ""}}));
}

// Every endpoint but "/ps" answers a refused password with an empty body and
// changes nothing, whatever else the request holds.
TEST_F(PublishingEndpointsTest, RefusedPasswordsChangeNothing) {
  // Users, groups, visits and links are filled so that a request which wrongly ran would have rows
  // to remove. With empty tables, the deletes could run and leave the snapshot as it was.
  db_.Exec("insert into users_a (id,login,v) values (10,'u',1)");
  db_.Exec("insert into usergroups_a (idf,groupid) values (10,1)");
  db_.Exec("insert into stat_a (id,datef) values (1,'2020-01-01'),(2,'2020-01-02')");
  db_.Exec("insert into links_a (id,name,links,queue,v) values (30,'l','x',1,1)");
  const std::vector<std::pair<const char*, std::string>> requests = {
      {"/sel", "id=links"},
      {"/del", "mode=all&t=links"},
      {"/setindex", "t=indexpage&id=5&lg=14"},
      {"/in", "count=1&t=text&id=20&queue=1&v=1&name=n&data=hello&tmpl=0"},
      {"/inw", "count=1&t=webobject&id=3&mime=text%2Fcss&queue=1&v=1&name=n&data=x"},
      {"/stat", "mode=dv0"},
      {"/users", "mode=del"},
      {"/traf", "mode=0&y=2024"},
  };
  // A refusal varies the password or the host. The right password fails on c.example and with an
  // empty Host, so both values must fit together.
  struct Refusal {
    const char* name;
    std::string ps;
    std::string host;
  } refusals[] = {
      {"wrong password", Ps("guess"), "a.example"},
      {"other site's password", Ps(kPasswordB), "a.example"},
      {"host that shares the tables but has no password", Ps(kPasswordA), "c.example"},
      {"empty Host", Ps(kPasswordA), ""},
      {"empty password", "", "a.example"},
  };
  // Taken once, before the 40 requests that five refusals and eight endpoints make. The comparison
  // after the loops therefore covers them all together.
  const auto before = Snapshot();
  for (const Refusal& r : refusals) {
    for (const auto& [path, fields] : requests) {
      EXPECT_EQ(Post(path, fields + "&ps=" + r.ps, r.host), "") << r.name << " " << path;
    }
  }
  EXPECT_EQ(Snapshot(), before);
  // Refused requests must not count as outgoing traffic either.
  EXPECT_EQ(Traffic("trafficout_a"), 0);

  // The same requests with the right password do change things.
  EXPECT_EQ(PostA("/del", "mode=all&t=links"), "Delete OK");
  // Shows that the snapshot does notice a change; otherwise the equality above would prove little.
  EXPECT_NE(Snapshot(), before);
}

TEST(PublishingKinds, TableNamesAndTheirCodes) {
  // The order is part of the test: codes run from 1 in this order, so "pict" is 1 and "usergroups"
  // is 25. A new kind placed in the middle would shift the codes behind it.
  const char* names[] = {"pict", "webobject", "page", "text", "indexpage", "menustruc", "menutmpl",
                         "searchtmpl", "search", "sitestruc", "meta", "links", "back", "searchfield",
                         "charlang", "texttmpl", "galleryname", "gallerydetail", "tmpl", "formaction",
                         "htmlcode", "votesfield", "favicon", "users", "usergroups"};
  int code = 0;
  for (const char* name : names) {
    // The name is turned into a code and the next line turns that code back, so the two lookups
    // must agree with each other as well as with this list.
    EXPECT_EQ(GetTableKind(name), ++code) << name;
    EXPECT_EQ(TableName(GetTableKind(name)), name);
  }
  // Names match exactly. A capital letter, a trailing space, a site suffix or a semicolon makes a
  // name unknown, and so are names such as "stat" that belong to no kind.
  for (const char* other : {"", "Page", "page ", "page_a", "used", "stat", "trafficin", "pict;"}) {
    EXPECT_EQ(GetTableKind(other), kKindNone) << other;
  }
  std::string uploads;
  // Starts at 0, below the first code, to check that it does not count as an upload kind. The
  // codes missing from the expected list are 0, 2, 5, 9, 21, 23 and 25; 2 is "webobject", which
  // the refusal test sends to "/inw" instead of "/in".
  for (int k = 0; k <= 25; ++k) {
    if (IsUploadKind(static_cast<TTableKind>(k))) uploads += std::to_string(k) + " ";
  }
  EXPECT_EQ(uploads, "1 3 4 6 7 8 10 11 12 13 14 15 16 17 18 19 20 22 24 ");
}

}  // namespace
}  // namespace lumen
