// The server forms of every family whose converter needs no rich text, as
// golden bodies, read from objects in a local database made from the
// generated script.
#include "editor/publishing/object_converters.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/publishing/publishing_families.h"
#include "foundation/hex_runtime.h"
#include "editor/publishing/testing/local_site.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using F = TXnWebFamily;

// Runs the publishing converters on stored object text and compares what they would send to the
// server with literal expected text. A test has Sender bind a fresh component to one family, then
// fires its upload callback, mostly through Convert, which returns the rewritten text. Some
// converters also read database rows, so those rows have to be inserted before the conversion, and
// some leave extra results in the component's item data, which tests read through sender_
// afterwards. The tag writer and the converter object are shared by every conversion in a test, so
// state left behind by one would show in the next.
class ObjectConvertersTest : public ::testing::Test {
 protected:
  // A component of `family` whose current object is `id`.
  TXnWebTalking& Sender(F family, int64_t id = 0) {
    // Destroys the component of the previous call, so a reference from an earlier Sender call
    // dangles from here on. Finish with one component before asking for the next.
    sender_ = std::make_unique<TXnWebTalking>();
    services_.Bind(*sender_, family, "localhost", "");
    // Converters that look up rows find their object by this id. The default 0 serves the
    // conversions that depend on the passed text alone.
    sender_->RepId = id;
    return *sender_;
  }

  // Runs the family's string converter on `stored`.
  std::string Convert(F family, const std::string& stored, int64_t id = 0) {
    // Fits only families that set OnConvertUpload. Pages and polls are converted through
    // OnConvertUploadLang, so their test calls that callback directly.
    TXnWebTalking& sender = Sender(family, id);
    // The callback rewrites its argument in place, hence the copy of the const input.
    std::string data = stored;
    sender.OnConvertUpload(sender, data);
    // Zero means the shared writer puts attribute values out unescaped. A converter that turns
    // escaping on has to turn it off again before it returns. When the callback throws, this check
    // is skipped, so tests that expect an exception check the code themselves.
    EXPECT_EQ(tags_.HttpCode(), 0u) << "the shared writer escapes again after " << WebFamilySetup(family).name;
    return data;
  }

  // Stores an object as two rows with the same id: its type and name in rtree, its data in blb
  // under a label equal to the type. The values are joined into the SQL text as they are, so they
  // must not contain a single quote.
  void Object(int id, const std::string& type, const std::string& data, const std::string& name = "o") {
    db_.Exec("insert into rtree (id,label,name,type,sst,vers) values (" + std::to_string(id) + ",'item','" + name +
             "','" + type + "','',1)");
    db_.Exec("insert into blb (id_fk_rtree,label,blb,queue) values (" + std::to_string(id) + ",'" + type + "','" +
             data + "',1)");
  }

  testing::ScratchDatabase db_;
  // Exists only for its initializer: members are initialized in declaration order, so the comma
  // expression loads the schema after db_ is open and before services_ is built on it. Moving this
  // line below services_ would hand the services a database without tables.
  bool loaded_ = (testing::LoadLocalSchema(db_), true);
  EditorServices services_{db_};
  // This reference and the next point into services_ and must stay declared after it.
  TXnTagUtils& tags_ = services_.tags;
  TXnObjectConverters& conv_ = services_.conv;
  // Declared last and therefore destroyed first, while the services it was bound to still exist.
  std::unique_ptr<TXnWebTalking> sender_;
};

// One table row: `stored` goes into the converter, `sent` is the exact text expected back, and
// `name` labels a failure.
struct Golden {
  const char* name;
  F family;
  std::string stored;
  std::string sent;
};

// Fields become numbered attributes, and the numbers are fixed per family. Line lists turn into
// ';' lists, so the optional fields a, b, c give "a;b;c;", and the confirm text "abc" is sent as
// hex 616263. The value --NoStyle-- is dropped from some fields and sent from others: the virtual
// path template omits it for linkstyle but sends it as attribute 15 for nolinkstyle.
TEST_F(ObjectConvertersTest, NumberedAndPlainFamiliesGolden) {
  // A colour field holding this number sends no attribute, as the "background no colour" case
  // shows.
  const std::string no = "536870911";
  // Stored colours keep red in the lowest byte: 1193046 is 0x123456, so the bytes come out as 56,
  // 34, 12 and give #563412, while 255 gives #FF0000. For a background, an empty repeat, image 0
  // and offsets of -1 are left out, but an offset of 0 is a real value and is sent as 4="0". In a
  // style set, a selector without any property, such as body:visited, writes no rule.
  const Golden cases[] = {
      {"background colour only", F::kBack,
       "<color>255</color><repeat></repeat><img>0</img><left>-1</left><leftm>-1</leftm><right>-1</right>"
       "<rightm>-1</rightm><top>-1</top><topm>-1</topm><bottom>-1</bottom><bottomm>-1</bottomm>",
       "<data 1=\"#FF0000\"></data>"},
      {"background everything", F::kBack,
       "<color>1193046</color><repeat>repeat-x</repeat><img>12</img><left>0</left><leftm>1</leftm>"
       "<bottomm>3</bottomm>",
       "<data 1=\"#563412\" 2=\"repeat-x\" 3=\"12\" 4=\"0\" 5=\"1\" 11=\"3\"></data>"},
      {"background no colour", F::kBack, "<color>" + no + "</color>", "<data></data>"},
      {"gallery template defaults", F::kGalleryTmpl,
       "<mrows>10</mrows><mcols>1</mcols><dirlr>false</dirlr><bthick>0</bthick><bcolor>" + no +
           "</bcolor><sps>2</sps><spp>2</spp><colorodd>" + no + "</colorodd><coloreven>" + no +
           "</coloreven><linkstyle>--NoStyle--</linkstyle><maxnav>10</maxnav><colorlink>" + no +
           "</colorlink><strprev>" + TXnHexRuntime::StringToHex("<< Prev & \"first\"") +
           "</strprev><nolinkstyle>nav</nolinkstyle>",
       "<data 1=\"10\" 2=\"1\" 12=\"10\" 14=\"&lt;&lt; Prev &amp; &quot;first&quot;\" 34=\"nav\"></data>"},
      {"gallery template empty", F::kGalleryTmpl, "", "<data 1=\"1\" 2=\"1\"></data>"},
      {"search-result template", F::kSearchMachineTmpl,
       "<title>true</title><text>false</text><limit>20</limit><variant>item&items&items</variant>"
       "<found>Found <b></found><cssindex>4</cssindex><cssnourl>u</cssnourl>",
       "<data 1=\"1\" 10=\"20\" 14=\"item&items&items\" 18=\"Found &lt;b&gt;\" 23=\"4\" 62=\"u\"></data>"},
      {"virtual path template", F::kVirtPathTmpl,
       "<cssid>3</cssid><linkstyle>--NoStyle--</linkstyle><rootname>" + TXnHexRuntime::StringToHex("Home") +
           "</rootname><asmap>true</asmap><nolinkstyle>--NoStyle--</nolinkstyle><spaceitem>2</spaceitem>",
       "<data 1=\"3\" 8=\"Home\" 10=\"1\" 15=\"--NoStyle--\" 19=\"2\"></data>"},
      {"poll template", F::kVotesTmpl,
       "<stltxtvt>--NoStyle--</stltxtvt><stlelm>--NoStyle--</stlelm><stltxtres>--NoStyle--</stltxtres>"
       "<shownum>true</shownum><pgresultid>77</pgresultid><butstyle>--NoStyle--</butstyle>",
       "<data 6=\"1\" 15=\"77\" 19=\"--NoStyle--\"></data>"},
      {"registration form", F::kRegisterUser,
       "<login>Login</login><optional>a\r\nb\r\nc</optional><confirmtext>abc</confirmtext>"
       "<successpage>9</successpage><groups>2\r\n5\r\n</groups><uselogin>true</uselogin><submit>Go & see</submit>",
       "<data 1=\"Login\" 8=\"a;b;c;\" 11=\"616263\" 13=\"9\" 16=\"Go &amp; see\" 18=\"2;5;\" 19=\"1\"></data>"},
      {"html menu", F::kHtmlMenu, "Top & more;1;3_2_;-1;\r\nEmpty;1_1;;0;\r\n",
       "<d t=\"Top &amp; more\" a=\"3\" b=\"2\" c=\"-1\"></d>\r\n<d t=\"Empty\" a=\"-1\" b=\"-1\" c=\"1\"></d>\r\n"
       "<s></s>\r\n"},
      {"form action", F::kFormAction, "<data>1;mail;2;</data><other>x</other>", "1;mail;2;"},
      {"gallery", F::kGalleryField, "<data>70;71;72;</data>", "70;71;72;"},
      {"html menu template", F::kHtmlMenuTmpl, "<a>stored</a>", "<a>stored</a>"},
      {"favicon", F::kFavIcon, "0000010001", "0000010001"},
      {"style set", F::kCss,
       "<css count=\"2\" c0=\".nav\" c1=\"body\"></css>"
       "<nav><fontstyle fontsize=\"10\" fontsizem=\"points\" fontcolor=\"#336699\"/></nav>"
       "<nav:hover><decoration none=\"true\"/><background bgcolor=\"#FFFFCC\"/></nav:hover>"
       "<body><background bgimage=\"31\" bgrepeat=\"no-repeat\"/></body><body:visited></body:visited>",
       ".nav { font-size: 10pt; color: #336699;  }\r\n"
       ".nav:hover { text-decoration: none; background-color: #FFFFCC;  }\r\n"
       "body { background-image: url(\"img?n=31\"); background-repeat: no-repeat;  }\r\n"},
      {"style set without rules", F::kCss, "<css count=\"1\" c0=\"p\"></css><p></p>", ""},
      {"used page", F::kUsedPage, "<css count=\"1\" c0=\"td\"></css><td><block bltextalign=\"right\"/></td>",
       "td { text-align: right;  }\r\n"},
  };
  // The component is new for each case but the writer is not, so the order matters a little: the
  // case without colour follows a full background and would show any attribute left over from it.
  for (const Golden& c : cases) {
    EXPECT_EQ(Convert(c.family, c.stored), c.sent) << c.name;
  }
}

TEST_F(ObjectConvertersTest, StrictNumbersFailTheConversionAndLeaveTheWriterUnescaped) {
  // Numbers are read strictly here: a word where a colour belongs throws instead of counting as 0
  // or as no colour. The next line does the same with "first" in the last field of a structure
  // entry.
  EXPECT_THROW(Convert(F::kBack, "<color>red</color>"), std::invalid_argument);
  EXPECT_THROW(Convert(F::kSiteStruc, "A;1;7;first;\r\n"), std::invalid_argument);
  // Convert's own check never ran for the two calls above, because the exception left it early.
  EXPECT_EQ(tags_.HttpCode(), 0u);
  // A family that escapes, interrupted by a read of strange data, still
  // leaves the writer plain for the next user.
  Convert(F::kVotesTmpl, "<butstyle>\"</butstyle>");
  // Drops attributes still prepared from the conversion, so that the element built below holds x
  // alone. Its value must come out as raw <&>, which proves that escaping is off.
  tags_.ClearPrepTagAttr();
  tags_.AddPrepAttr("x", "<&>");
  EXPECT_EQ(tags_.SetTagData("e", "", true), "<e x=\"<&>\"></e>");
}

// The element found in the stored text decides the kind of tag. Keyword lines are joined with ",
// ", and a refresh becomes "delay;URL=target", where the target depends on the type of the linked
// object.
TEST_F(ObjectConvertersTest, MetaTagsByTheirStoredKind) {
  // Only 40 to 42 exist, one per kind of link target. The id 99 used below has no row.
  db_.Exec("insert into rtree (id,label,name,type,vers) values (40,'item','Start','htmlpage',1),"
           "(41,'item','Home site','weblinkhttp',1),(42,'item','Mail','weblinkmailto',1)");
  // `value` is the returned text, `m` the name of the tag, and `at` the attribute that carries
  // this name, either name or http-equiv.
  struct Case {
    const char* name;
    std::string stored;
    std::string value, m, at;
  } cases[] = {
      {"keywords", "<keyw>a\r\nb\r\n</keyw>", "a, b", "keywords", "name"},
      {"description", "<desc>About us</desc>", "About us", "description", "name"},
      {"custom name", "<attr>0</attr><value>author</value><content>Me</content>", "Me", "author", "name"},
      {"custom http-equiv", "<attr>1</attr><value>expires</value><content>0</content>", "0", "expires",
       "http-equiv"},
      {"refresh to a page", "<linkid>40</linkid><delay>5</delay><action>true</action>",
       "5;URL=<#serverpath><#pid=40>", "refresh", "http-equiv"},
      {"refresh to a link", "<linkid>41</linkid><delay>0</delay>", "0;URL=http://<#fid=41>", "refresh",
       "http-equiv"},
      {"refresh to mail", "<linkid>42</linkid><delay>1</delay>", "1;URL=mailto:<#fid=42>", "refresh",
       "http-equiv"},
      {"refresh without link", "<linkid></linkid><delay>5</delay>", "5", "refresh", "http-equiv"},
      {"refresh to a gone object", "<linkid>99</linkid><delay>5</delay>", "5;URL=99", "refresh", "http-equiv"},
      {"refresh id that is SQL", "<linkid>40 or 1=1</linkid><delay>5</delay>", "5;URL=40 or 1=1", "refresh",
       "http-equiv"},
  };
  // A page gives <#serverpath> followed by its pid placeholder, while web and mail links give
  // their protocol followed by a fid placeholder. Without a link only the delay is sent. A link id
  // that matches no object is sent as it stands, and it has to match as a whole: "40 or 1=1" does
  // not count as object 40.
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(F::kMeta, c.stored), c.value) << c.name;
    // The name and the attribute are not in the returned text. They are read from the component
    // that Convert left in sender_, so these checks must come before the next conversion.
    EXPECT_EQ(sender_->InItemData("m"), c.m) << c.name;
    EXPECT_EQ(sender_->InItemData("at"), c.at) << c.name;
  }
  EXPECT_EQ(Convert(F::kMeta, "<other>x</other>"), "<other>x</other>") << "unknown kinds stay";
}

// For a code snippet the row is the source: the passed text "ignored" is replaced by the decoded
// htmlcode, and pl selects the language, 8 giving LUMGATECodes and 1 giving JavaScript.
TEST_F(ObjectConvertersTest, CodeSnippetsLinksAndVisitorsFromTheirRows) {
  Object(50, "htmmisccode", "<pl>8</pl><htmlcode>" + TXnHexRuntime::StringToHex("<#date> & more") + "</htmlcode>");
  Object(51, "htmmisccode", "<pl>1</pl><htmlcode>" + TXnHexRuntime::StringToHex("var a = 1;") + "</htmlcode>");
  // A kMisc object of another type keeps the passed text and reports an empty language. An id
  // without rows, 53 below, also returns its text unchanged.
  Object(52, "htmmiscform", "<form>kept</form>");
  EXPECT_EQ(Convert(F::kMisc, "ignored", 50), "<#date> & more");
  EXPECT_EQ(sender_->InItemData("language"), "LUMGATECodes");
  EXPECT_EQ(Convert(F::kMisc, "ignored", 51), "var a = 1;");
  EXPECT_EQ(sender_->InItemData("language"), "JavaScript");
  EXPECT_EQ(Convert(F::kMisc, "<form>kept</form>", 52), "<form>kept</form>");
  EXPECT_EQ(sender_->InItemData("language"), "");
  EXPECT_EQ(Convert(F::kMisc, "no rows", 53), "no rows");

  // For links the protocol follows from the type in the object's row, while the address and mail
  // settings come from the passed text.
  Object(60, "weblinkmailto", "<link>me@x.y</link><smtphost></smtphost>");
  Object(61, "weblinkmailto", "<link>me@x.y</link><smtphost>mail.x.y</smtphost><subject>Hi</subject><pass></pass>");
  Object(62, "weblinkhttp", "<link>www.x.y/a?b=1</link>");
  Object(63, "weblinkfile", "<link>c:/a.txt</link>");
  EXPECT_EQ(Convert(F::kLinks, "<link>me@x.y</link><smtphost></smtphost>", 60),
            "<link proto=\"mailto:\">me@x.y</link>");
  // The mail settings are sent once smtphost has a value; the empty one of object 60 adds no
  // attribute.
  EXPECT_EQ(Convert(F::kLinks, "<link>me@x.y</link><smtphost>mail.x.y</smtphost><subject>Hi</subject>", 61),
            "<link proto=\"mailto:\" smtphost=\"mail.x.y\" subject=\"Hi\">me@x.y</link>");
  // Mail settings mean nothing for a web link, so smtphost is dropped even though it is filled.
  EXPECT_EQ(Convert(F::kLinks, "<link>www.x.y/a?b=1</link><smtphost>ignored</smtphost>", 62),
            "<link proto=\"http://\">www.x.y/a?b=1</link>");
  EXPECT_EQ(Convert(F::kLinks, "<link>c:/a.txt</link>", 63), "<link proto=\"file///\">c:/a.txt</link>");

  // For a visitor, the status column replaces the passed text. Id 8 has no row, so its text stays.
  db_.Exec("insert into users (id,status,login,v) values (7,'ok','anna',1)");
  EXPECT_EQ(Convert(F::kUsers, "", 7), "ok");
  EXPECT_EQ(Convert(F::kUsers, "as passed", 8), "as passed");
}

TEST_F(ObjectConvertersTest, SiteStructureWithTheSiteRecord) {
  // An entry without a page sends a="-1", as "Loose" does, and the entry at place 1_1 sends c="1"
  // where the top entries send -1.
  const std::string entries = "Start & go;1;7;-1;\r\nSub;1_1;8;0;\r\nLoose;2;;;\r\n";
  // Must run before the site rows are inserted, since it pins the defaults of the closing element:
  // no site name, "/" as delimiter and a path without a server directory.
  EXPECT_EQ(Convert(F::kSiteStruc, entries),
            "<d t=\"Start &amp; go\" a=\"7\" c=\"-1\"></d>\r\n<d t=\"Sub\" a=\"8\" c=\"1\"></d>\r\n"
            "<d t=\"Loose\" a=\"-1\" c=\"-1\"></d>\r\n<s site=\"\" delim=\"/\" space=\"\" path=\"/page?id=\"></s>\r\n")
      << "no site record";
  // Convert passes id 0 here, so the converter finds the site record by itself and not through
  // RepId. The record is read during the conversion: adding it now changes the next result.
  db_.Exec("insert into rtree (id,label,name,type,vers) values (1,'site','My site','site',1)");
  db_.Exec("insert into blb (id_fk_rtree,label,blb,queue) values (1,'site',"
           "'<addspaces>&nbsp;</addspaces><addsitename>true</addsitename><delimtitle> :: </delimtitle>',1)");
  // Goes in front of the page path, turning "/page?id=" into "/lum/page?id=". The converter object
  // is shared, so the value stays set for the rest of this test.
  conv_.ServerPath = "lum";
  EXPECT_EQ(Convert(F::kSiteStruc, "Start;1;7;-1;"),
            "<d t=\"Start\" a=\"7\" c=\"-1\"></d>\r\n"
            "<s site=\"My site\" delim=\" :: \" space=\"&nbsp;\" path=\"/lum/page?id=\"></s>\r\n");
}

TEST_F(ObjectConvertersTest, SearchBoxLayouts) {
  // Layout 9 centres the button above the field, and the indent of 4 becomes a row with a spacer 1
  // wide and 4 high. Picture 5 makes the button an image input, so its text and class are not
  // used. Dots are removed from class names, so ".in.put" gives "input". The empty alt is left
  // out, yet the empty height is still written.
  const std::string picture =
      "<fieldclass>.in.put</fieldclass><buttonclass>btn</buttonclass><searchtmplid>33</searchtmplid>"
      "<buttontext>go</buttontext><fieldwidth>20</fieldwidth><imgid>5</imgid><imgwidth>40</imgwidth>"
      "<imgheight></imgheight><butlay>9</butlay><butindent>4</butindent><buttitle>Find \"it\"</buttitle>"
      "<butalt></butalt>";
  EXPECT_EQ(Convert(F::kSearchMachineField, picture),
            "<form method=\"get\" name=\"searchform\" action=\"<#searchpath>\" style=\"margin:0px\">"
            "<input type=\"hidden\" name=\"tml\" value=\"33\" />"
            "<input type=\"hidden\" name=\"lg\" value=\"<#currentlang>\" />"
            "<table  border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
            "<td align=\"center\"><input name=\"go\" type=\"image\" src=\"img?n=5\" height=\"\" width=\"40\" "
            "title=\"Find &quot;it&quot;\" /></td>"
            "</tr><tr><td><img src=\"img?n=0\" width=\"1\" height=\"4\" /></td></tr><tr>"
            "<td align=\"center\"><input type=\"text\" class=\"input\" width=\"20\" name=\"search\" /></td>"
            "</tr></table></form>");
  // Layout 0 puts the button right of the field, with the indent as a spacer 6 wide and 1 high
  // between them. Picture 0 gives a submit button that carries the text, and the absent template
  // id is sent as an empty value.
  const std::string text_button =
      "<fieldclass>--NoStyle--</fieldclass><buttonclass>b.tn</buttonclass><buttontext>Search</buttontext>"
      "<imgid>0</imgid><butlay>0</butlay><butindent>6</butindent>";
  EXPECT_EQ(Convert(F::kSearchMachineField, text_button),
            "<form method=\"get\" name=\"searchform\" action=\"<#searchpath>\" style=\"margin:0px\">"
            "<input type=\"hidden\" name=\"tml\" value=\"\" />"
            "<input type=\"hidden\" name=\"lg\" value=\"<#currentlang>\" />"
            "<table  border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
            "<td valign=\"top\"><input type=\"text\" name=\"search\" /></td>"
            "<td><img src=\"img?n=0\" width=\"6\" height=\"1\" /></td>"
            "<td valign=\"top\"><input type=\"submit\" value=\"Search\" class=\"btn\" /></td>"
            "</tr></table></form>");
  // A new box, as its frame stores it: no button place chosen yet.
  const std::string new_box =
      "<cssid>0</cssid><fieldclass></fieldclass><buttonclass></buttonclass><searchtmplid>0</searchtmplid>"
      "<buttontext>Search</buttontext><fieldwidth>24</fieldwidth><imgid>0</imgid><imgwidth>1</imgwidth>"
      "<imgheight>1</imgheight><butlay>-1</butlay><butindent>5</butindent><butalt></butalt><buttitle></buttitle>";
  // A layout of -1 gives the same arrangement as 0. The stored picture size of 1 by 1 has no
  // effect because there is no picture.
  EXPECT_EQ(Convert(F::kSearchMachineField, new_box),
            "<form method=\"get\" name=\"searchform\" action=\"<#searchpath>\" style=\"margin:0px\">"
            "<input type=\"hidden\" name=\"tml\" value=\"0\" />"
            "<input type=\"hidden\" name=\"lg\" value=\"<#currentlang>\" />"
            "<table  border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
            "<td valign=\"top\"><input type=\"text\" width=\"24\" name=\"search\" /></td>"
            "<td><img src=\"img?n=0\" width=\"5\" height=\"1\" /></td>"
            "<td valign=\"top\"><input type=\"submit\" value=\"Search\" /></td>"
            "</tr></table></form>")
      << "no place chosen puts the button right of the field";
  // Numbers that name no layout still produce the form, but with an empty table row: no field and
  // no button. -1 is missing from this list because it counts as 0.
  for (const char* layout : {"14", "-2", "100"}) {
    const std::string out = Convert(F::kSearchMachineField, "<butlay>" + std::string(layout) + "</butlay>");
    EXPECT_NE(out.find("<tr></tr></table>"), std::string::npos) << layout;
  }
  // Unlike the background colours, this number is read leniently and does not throw.
  EXPECT_NE(Convert(F::kSearchMachineField, "<butlay>x</butlay>").find("<td valign=\"top\">"), std::string::npos)
      << "a layout that is not a number reads as 0";
}

// Two callbacks are checked for each kind: selecting an object type sets the MIME type in the item
// data, and deleting a web item sets ObjectMode.
TEST_F(ObjectConvertersTest, FilesTakeTheirTypeFromTheirKind) {
  struct Case {
    const char* kind;
    const char* mime;
    const char* mode;
  } cases[] = {
      {"webobjflash", "application/x-shockwave-flash", "flash"},
      {"webobjpdf", "application/pdf", "pdf"},
      {"webobjarch", "application/zip", "zip"},
      {"webobjword", "application/msword", "msword"},
      {"webobjexcel", "application/vnd.ms-excel", "excel"},
      {"webobjppoint", "application/vnd.ms-powerpoint", "powerpoint"},
      {"webobjrtf", "text/rtf", "rtf"},
      {"webobjtxt", "text/plain", "plain"},
  };
  int id = 70;
  for (const Case& c : cases) {
    TXnWebTalking& sender = Sender(F::kFlash);
    // Both results are preset to "before", here and for ObjectMode, so a callback that sets
    // nothing fails the check.
    sender.SetInItemData("mime", "before");
    sender.ObjectType = c.kind;
    sender.OnSelectObjectType(sender);
    EXPECT_EQ(sender.InItemData("mime"), c.mime) << c.kind;
    db_.Exec("insert into rtree (id,label,name,type,vers) values (" + std::to_string(id) + ",'item','f','" +
             c.kind + "',1)");
    sender.ObjectMode = "before";
    // The post-increment passes the id of the row just inserted and moves on to a free one for the
    // next kind. The eight kinds use 70 to 77.
    sender.OnDeleteWebItem(sender, id++);
    EXPECT_EQ(sender.ObjectMode, c.mode) << c.kind;
  }
  // An unlisted type and an id without a row leave the earlier values alone; they are neither
  // cleared nor replaced by a default.
  TXnWebTalking& other = Sender(F::kFlash);
  other.SetInItemData("mime", "kept");
  other.ObjectType = "webobjother";
  other.OnSelectObjectType(other);
  EXPECT_EQ(other.InItemData("mime"), "kept");
  other.ObjectMode = "kept";
  other.OnDeleteWebItem(other, 999);
  EXPECT_EQ(other.ObjectMode, "kept");
}

TEST_F(ObjectConvertersTest, EveryConverterPassesTheStopRequestOn) {
  // Walks the setup table, so a family added there is covered without a change here. Object 1 has
  // no rows in this test, so every converter called must also get through its input without stored
  // data and without throwing.
  for (const TXnWebFamilySetup& setup : WebFamilySetups()) {
    TXnWebTalking& sender = Sender(setup.family, 1);
    // Families without an upload converter have no callback that could pass the request on.
    if (!sender.OnConvertUpload && !sender.OnConvertStreamUpload && !sender.OnConvertUploadLang) continue;
    for (bool stop : {true, false}) {
      conv_.StopRequest = stop;
      // Starts from the opposite value, so the converter has to write the flag in both directions.
      // Setting it only on a stop would leave it true in the second round.
      sender.BreakUpload = !stop;
      // A menu template reads only from its full stored text.
      std::string data = setup.family == F::kTmplMenu ? TXnWebJSMenuThemeVar().PackVars() : "";
      if (sender.OnConvertUpload) {
        sender.OnConvertUpload(sender, data);
      } else if (sender.OnConvertUploadLang) {
        sender.OnConvertUploadLang(sender, XnFieldStringToLanguage("en"), data);
      } else {
        sender.OnConvertStreamUpload(sender, data);
      }
      EXPECT_EQ(sender.BreakUpload, stop) << setup.name;
    }
  }
}

TEST_F(ObjectConvertersTest, PagesAndPollsPerLanguage) {
  const int de = XnFieldStringToLanguage("de"), en = XnFieldStringToLanguage("en");
  // The components receive only a pointer to this list, so it has to outlive them during the calls
  // below.
  const std::vector<TXnSiteLanguage> languages = {{"de Deutsch", "windows-1252", true},
                                                  {"en English", "iso-8859-1", false}};
  // The data string holds the flags; the links come from the link table,
  // whatever stale ids the data string still holds.
  Object(100, "htmlpage",
         LocalSite::PerLanguage({{"lang", {"", ""}},
                      {"statmonitor", {"true", "false"}},
                      {"usepagename", {"false", "true"}},
                      {"sitestrucpage", {"999", "999"}},
                      {"textpage", {"999", "999"}},
                      {"meta", {"999;", ""}},
                      {"menujpage", {"0", "0"}},
                      {"menutpage", {"0", "0"}},
                      {"backpage", {"0", "0"}},
                      {"hscript", {"", ""}}},
                     {de, en}));
  // Each row says that object uid is used by object did in one language. The style row 9 hangs on
  // text 120 and not on the page, and has no language. Rows 5 and 6 list 131 before 130, so the
  // expected order tells row order from id order.
  db_.Exec("insert into used (id,label,uid,did,lang) values "
           "(1,'sitestrucpage',110,100,'de'),(2,'sitestrucpage',110,100,'en'),(3,'textpage',120,100,'de'),"
           "(4,'textpage',121,100,'en'),(5,'metapage',131,100,'de'),(6,'metapage',130,100,'de'),"
           "(7,'backpage',140,100,'de'),(8,'scriptpage',150,100,'en'),(9,'csstext',160,120,NULL),"
           "(10,'menujpage',170,100,'de'),(11,'menutpage',171,100,'de')");
  const std::vector<TXnSiteLanguage>* list = &languages;

  TXnWebTalking& page = Sender(F::kPage, 100);
  page.LangList = list;
  std::string data = "ignored";
  page.OnConvertUploadLang(page, static_cast<TXnFieldLanguage>(de), data);
  // German takes structure 110, metas 131 and 130, menu 170, its template 171, background 140 and
  // text 120. Attribute 7 is style 160, reached through the text. None of the 999 ids from the
  // data string appear.
  EXPECT_EQ(data, "<data 1=\"110\" 2=\"131;130;\" 3=\"170\" 4=\"171\" 5=\"140\" 6=\"120\" 7=\"160\"></data>");
  EXPECT_EQ(page.InItemData("st"), "y");
  // `data` still holds the German result, which must be replaced and not extended. Row 2 links
  // structure 110 for English too, but usepagename is true there, so attribute 1 is left out.
  page.OnConvertUploadLang(page, static_cast<TXnFieldLanguage>(en), data);
  EXPECT_EQ(data, "<data 6=\"121\" 8=\"150;\"></data>") << "the page name as title: no structure";
  EXPECT_EQ(page.InItemData("st"), "n");

  Object(200, "htmvotes",
         LocalSite::PerLanguage({{"lang", {"", ""}},
                      {"quest", {"4A61;4E65696E;", "596573;"}},
                      {"color", {"255;65280;", ""}},
                      {"buttontext", {"Vote <now> & \"here\"", ""}},
                      {"butimg", {"0", "5"}},
                      {"butwidth", {"0", "40"}},
                      {"butheight", {"", "20"}}},
                     {de, en}));
  // Replaces the page component, so `page` must not be used after this line.
  TXnWebTalking& poll = Sender(F::kVotes, 200);
  poll.LangList = list;
  poll.OnConvertUploadLang(poll, static_cast<TXnFieldLanguage>(de), data);
  // Question and colour lists pass through unchanged and the button text is escaped. Picture 0
  // sends none of the attributes 4 to 6, although a width is stored.
  EXPECT_EQ(data, "<data 1=\"4A61;4E65696E;\" 2=\"255;65280;\" 3=\"Vote &lt;now&gt; &amp; &quot;here&quot;\"></data>");
  EXPECT_EQ(tags_.HttpCode(), 0u);
  poll.OnConvertUploadLang(poll, static_cast<TXnFieldLanguage>(en), data);
  EXPECT_EQ(data, "<data 1=\"596573;\" 4=\"5\" 5=\"40\" 6=\"20\"></data>");
  // A language the poll was never saved in sends nothing.
  poll.OnConvertUploadLang(poll, XnFieldStringToLanguage("fr"), data);
  EXPECT_EQ(data, "<data></data>");
}

TEST_F(ObjectConvertersTest, JavaScriptMenusAsPageSideDefinitions) {
  // The other two items start as copies of this one and keep whatever they do not override. That
  // is why "News" also links to page 5.
  TXnWebJSMenuItem home;
  home.ItemPlace = "1";
  home.Caption = "Home \"page\"";
  home.URL = "<#pid=5>";
  TXnWebJSMenuItem news = home;
  news.ItemPlace = "2";
  news.Caption = "News";
  news.SubElement = 1;
  TXnWebJSMenuItem sub = home;
  sub.ItemPlace = "2_1";
  sub.ItemType = xnwjspRollover;
  sub.Image1 = "3";
  sub.Image2 = "4";
  sub.URL = "http://example.org/";
  const std::string stored = TXnWebJSMenuItems::PackMenuItem(home) + "\r\n" +
                             TXnWebJSMenuItems::PackMenuItem(news) + "\r\n" +
                             TXnWebJSMenuItems::PackMenuItem(sub) + "\r\n";
  // The item's place becomes part of the variable name, so 2_1 gives Menu2_1. Double quotes in a
  // caption turn into two single quotes, since the caption stands inside a double-quoted script
  // string. A rollover item sends its two pictures in place of its caption, and SubElement is the
  // fourth argument, 1 for "News".
  EXPECT_EQ(Convert(F::kStruc, stored),
            "Menu1=new Array(\"Home ''page''\",\"<#pid=5>\",\"\",0,18,65);\r\n"
            "Menu2=new Array(\"News\",\"<#pid=5>\",\"\",1,18,65);\r\n"
            "Menu2_1=new Array(\"rollover:<#img=3>:<#img=4>\",\"http://example.org/\",\"\",0,18,65);\r\n");
  // Three items were stored but only places 1 and 2 are on the first level.
  EXPECT_EQ(sender_->InItemData("fline"), "2");
  EXPECT_THROW(Convert(F::kStruc, "1;Broken;x;y;z;\r\n"), EXnWebJSMenu);
}

TEST_F(ObjectConvertersTest, MenuTemplatesAsScriptVariables) {
  // Only the six values set below differ from the defaults; the remaining variables in the
  // expected text pin the defaults themselves.
  TXnWebJSMenuThemeVar theme;
  // The low byte is red here as well, so 0x336699 is written as #996633.
  theme.Set(&TXnWebJSMenuThemeValues::HighBgColor, 0x336699);
  theme.Set(&TXnWebJSMenuThemeValues::MenuCentered, xnmhaCenter);
  // Stored as a percentage and written as a fraction: 25 becomes 0.25.
  theme.Set(&TXnWebJSMenuThemeValues::ChildOverlap, 25);
  theme.Set(&TXnWebJSMenuThemeValues::DocTargetFrame, std::string("main"));
  // Fills the second of the three picture triples in Arrws with '<#img=44>',8,4. The unset ones
  // keep picture -1 with size 1 by 1.
  theme.Set(&TXnWebJSMenuThemeValues::ImgTriDown, TXnWebJSMenuImage{44, "", 8, 4});
  theme.Set(&TXnWebJSMenuThemeValues::FontFamily, std::vector<std::string>{"Tahoma", "Arial"});
  EXPECT_EQ(Convert(F::kTmplMenu, theme.PackVars()),
            "var LowBgColor='#FFFFFF';\r\nvar LowSubBgColor='#FFFFFF';\r\nvar HighBgColor='#996633';\r\n"
            "var HighSubBgColor='#FFFFFF';\r\nvar FontLowColor='#000000';\r\nvar FontSubLowColor='#000000';\r\n"
            "var FontHighColor='#000000';\r\nvar FontSubHighColor='#000000';\r\nvar BorderColor='#000000';\r\n"
            "var BorderSubColor='#000000';\r\nvar BorderWidth=1;\r\nvar BorderBtwnElmnts=0;\r\n"
            "var FontFamily=\"Tahoma, Arial\";\r\nvar FontSize=8;\r\nvar FontBold=0;\r\nvar FontItalic=0;\r\n"
            "var MenuTextCentered='left';\r\nvar MenuCentered='center';\r\nvar MenuVerticalCentered='top';\r\n"
            "var ChildOverlap=0.25;\r\nvar ChildVerticalOverlap=0.2;\r\nvar StartTop=0;\r\nvar StartLeft=0;\r\n"
            "var VerCorrect=0;\r\nvar HorCorrect=0;\r\nvar LeftPaddng=0;\r\nvar TopPaddng=0;\r\n"
            "var FirstLineHorizontal=1;\r\nvar MenuFramesVertical=0;\r\nvar DissapearDelay=1000;\r\n"
            "var TakeOverBgColor=0;\r\nvar FirstLineFrame='';\r\nvar SecLineFrame='';\r\n"
            "var DocTargetFrame='main';\r\nvar TargetLoc='';\r\nvar HideTop=0;\r\nvar MenuWrap=0;\r\n"
            "var RightToLeft=0;\r\nvar UnfoldsOnClick=0;\r\nvar WebMasterCheck=0;\r\nvar ShowArrow=0;\r\n"
            "var KeepHilite=1;\r\nvar Arrws=['<#img=-1>',1,1,'<#img=44>',8,4,'<#img=-1>',1,1,];\r\n"
            "function BeforeStart(){return}\r\nfunction AfterBuild(){return}\r\n"
            "function BeforeFirstOpen(){return}\r\nfunction AfterCloseAll(){return}\r\n");
  EXPECT_THROW(Convert(F::kTmplMenu, "\r\n255\r\n"), std::invalid_argument) << "a cut template ends the run";
  // Checked here because the exception skipped the check in Convert.
  EXPECT_EQ(tags_.HttpCode(), 0u);
}

}  // namespace
}  // namespace lumen
