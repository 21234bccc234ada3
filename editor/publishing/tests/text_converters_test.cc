// The server forms of text objects and text templates: the rich-text export
// of the stored document, read from a local database made from the
// generated script, as golden bodies and upload fields.
#include <gtest/gtest.h>

#include "editor/publishing/object_converters.h"
#include "editor/publishing/publishing_families.h"
#include "editor/publishing/testing/local_site.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/testing/export_fixture.h"
#include "stored_text.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using document_testing::Doc;

// A document of P paragraphs, one per text.
std::string Paragraphs(std::initializer_list<const char*> texts, const StoredLayout& layout = {}) {
  Doc d;
  for (const char* text : texts) d.Text(text);
  // The layout is stored inside the document, ahead of its items, so a case's form settings reach
  // the converter only through the stored text. The default layout has template 0 and no form.
  return StoredDocument(d.data, layout);
}

// Runs one stored object through its family's converter without sending anything. The services
// live as long as the test, so state left by one conversion meets the next, while each conversion
// gets a component of its own.
class TextConvertersTest : public ::testing::Test {
 protected:
  // Converts object `id` with the family's converter, as the component
  // does: `data` holds whatever the component read.
  std::string Convert(F family, int id, std::string data = "what the component read") {
    // A new component per call keeps upload fields and the break flag of an earlier conversion out
    // of this one. It stays in sender_ so that a test can inspect both after the call.
    sender_ = std::make_unique<TXnWebTalking>();
    services_.Bind(*sender_, family, "localhost", "");
    sender_->RepId = id;
    // `data` goes in as a dummy and comes back as the body to send. The golden bodies hold nothing
    // of the dummy, so the converter has to replace it even when the object has no stored rows.
    sender_->OnConvertUpload(*sender_, data);
    // The tag writer and the conversion view are shared by all conversions of the test. A changed
    // code or leftover items here would alter the next object's output, hence the check after each
    // call.
    EXPECT_EQ(services_.tags.HttpCode(), 0u) << "the shared writer escapes again";
    EXPECT_EQ(services_.conv.ConversionView().Document().GetItemCount(), 0) << "the view is left empty";
    EXPECT_EQ(services_.conv.ConversionView().CssList().Count(), 0);
    return data;
  }
  std::string Text(int id) { return Convert(F::kText, id); }
  std::string Template(int id) { return Convert(F::kTextTmpl, id); }

  testing::ScratchDatabase db_;
  // Members are initialised in the order they are declared. The comma expression loads the schema
  // at this point, after the database exists and before site_ and services_ are built on it.
  bool loaded_ = (testing::LoadLocalSchema(db_), true);
  LocalSite site_{db_};
  EditorServices services_{db_};
  std::unique_ptr<TXnWebTalking> sender_;
};

TEST_F(TextConvertersTest, TextsAreTheExportOfTheirStoredDocument) {
  struct Case {
    const char* name;
    std::string stored;
    std::string sent;
  } cases[] = {
      {"paragraphs", Paragraphs({"Hello & <welcome>", "Second"}), "<p>Hello &amp; &lt;welcome&gt;</p><p>Second</p>"},
      {"form with every setting",
       Paragraphs({"Fill in"}, {.form = true, .action = 7, .target = "_blank", .encoding = "multipart/form-data",
                                .method = "post"}),
       "<formarea actionid=\"7\" target=\"_blank\" enctype=\"multipart/form-data\" method=\"post\" />\r\n"
       "<p>Fill in</p>\r\n"},
      {"form with the default method", Paragraphs({"Fill in"}, {.form = true, .action = 7, .method = "Default"}),
       "<formarea actionid=\"7\" />\r\n<p>Fill in</p>\r\n"},
      {"form without an action", Paragraphs({"x"}, {.form = true, .method = "get"}),
       "<formarea actionid=\"\" method=\"get\" />\r\n<p>x</p>\r\n"},
      {"form settings without the form flag", Paragraphs({"x"}, {.action = 7, .method = "post"}), "<p>x</p>"},
      {"no stored rows", "", ""},
  };
  // Each case takes the next id, so no object is stored twice. The last case reaches id 15 with
  // nothing stored there and must give an empty body, yet still a template field of "0".
  int id = 10;
  for (const Case& c : cases) {
    if (!c.stored.empty()) {
      site_.Object(id, "htmobjtext", c.name, c.stored);
    }
    EXPECT_EQ(Text(id), c.sent) << c.name;
    EXPECT_EQ(sender_->InItemData("tmpl"), "0") << c.name;
    ++id;
  }
}

// The export fixture as the text frame stores it. Stored paragraphs after
// the first without a format become P paragraphs, and the view's sheet has
// only the default list styles (list 2 of the fixture is none of them).
TEST_F(TextConvertersTest, EveryWebObjectBecomesItsPlaceholder) {
  export_testing::Doc d;
  export_testing::BuildFixture(d);
  site_.Object(20, "htmobjtext", "Everything", StoredDocument(d.data));
  EXPECT_EQ(Text(20),
            "<p class=\"intro\">Fish &amp; &lt;chips&gt;<span class=\"note\"> with a note</span></p>"
            "<p>plain<br />next line</p><h1>Title</h1><ul><li>one</li><li>two</li></ul><ol><li>first</li></ol>roman"
            "<p><a href=\"<#serverpath><#pid=7>\">read more</a> today <#date=0></p>"
            "<p><input type=\"text\" name=\"mail\" /><#restrmail=RisEmail><br />"
            "<textarea name=\"about\" cols=\"20\" rows=\"2\"><#uprofile=firstname></textarea>"
            "<input type=\"submit\" value=\"Send\" /></p>"
            "<p><#gallery=4;6;><#navnext=21><#counter=16><#searchfield=31><#outputsearch=0><#misc=8><#page=44>"
            "<#votes=5;1;><#votesresult=5;1;><#virt=2;3;><#htmlmenu=10;11;><#container=0><#annonce=15;1;>"
            "<#curuser=3C6120687265663D223C23736572766572706174683E2F706167653F69643D3C2363756C696E6B69643E223E3C23"
            "63756C696E6B3E3C2F613E3B47756573743B373B383B323B>"
            "<a href=\"<#serverpath>/logout?uid=<#uid>\">Bye</a>"
            "<img src=\"img?n=5\" border=\"0\" width=\"40\" height=\"30\" /></p>");
}

TEST_F(TextConvertersTest, TemplatesAndTheTextsBuiltOnThem) {
  Doc tmpl;
  tmpl.Text("Header");
  // The area becomes a paragraph of its own between the two texts, which is why the expected
  // template body has three P elements.
  export_testing::Add(tmpl, TXnEditAreaInfo::CreateEx(&tmpl.data, "main"), export_testing::At::Start);
  tmpl.Text("Footer");
  site_.Object(30, "tmplobjtext", "Frame", StoredDocument(tmpl.data));
  Doc form_tmpl;
  form_tmpl.Text("Ask");
  site_.Object(31, "tmplobjtext", "Form frame",
               StoredDocument(form_tmpl.data, {.form = true, .action = 9, .method = "post"}));

  Doc area;
  area.Text("Inside the frame");
  site_.Object(40, "htmobjtext", "Framed", StoredTemplateText(30, {{"main", &area.data}}));
  // The template's id comes first, the text's second. The number 30 is now recorded twice: in the
  // text's stored layout and in this link.
  site_.Link("tmpltext", 30, 40);

  EXPECT_EQ(Template(30), "<p>Header</p><p><#areaname=main></p><p>Footer</p>");
  EXPECT_EQ(sender_->InItemData("tmpl"), "") << "templates have no template field";
  EXPECT_EQ(Template(31), "<formarea actionid=\"9\" method=\"post\"></formarea>\r\n<p>Ask</p>\r\n")
      << "a template's form area has an end tag";

  // Only the edit areas travel; the page server puts each in its place. The
  // area's last paragraph holds the closing border, so its "</p>" stays
  // behind in the document.
  const std::string framed = Text(40);
  EXPECT_EQ(framed, "<editareamain><p>Inside the frame</editareamain>");
  EXPECT_EQ(sender_->InItemData("tmpl"), "30");

  // The same text without its template link is sent whole.
  db_.Exec("delete from used where label = 'tmpltext'");
  // Only the link is gone; the stored layout still names template 30. "Header" and "Footer" occur
  // in no text object, so finding them shows that the template's own content was merged in.
  const std::string whole = Text(40);
  EXPECT_NE(whole.find("<p>Header</p>"), std::string::npos) << whole;
  EXPECT_NE(whole.find("<p>Inside the frame"), std::string::npos) << whole;
  EXPECT_NE(whole.find("<p>Footer</p>"), std::string::npos) << whole;
  // The field follows the link, not the layout: it drops to "0" although the layout still says 30.
  EXPECT_EQ(sender_->InItemData("tmpl"), "0");
}

TEST_F(TextConvertersTest, TheStyleSetIsLoadedOncePerVersion) {
  int style_reads = 0;
  // Counts the SQL lines that select by the style label, just before each select runs. The match
  // is literal, so a different spacing or quoting in the query would leave the count at 0.
  services_.run.OnBeforeSelect = [&style_reads](TXnRun& run) {
    for (const std::string& line : run.SQL()) {
      if (line.find("label = 'htmobjcss'") != std::string::npos) ++style_reads;
    }
  };
  site_.Object(50, "htmobjcss", "Site style", "<css count=\"1\" c0=\".note\"></css><note></note>");
  site_.Object(51, "htmobjcss", "Other style", "<css count=\"1\" c0=\".other\"></css><other></other>");
  // Texts 60 and 61 share style set 50, while 62 uses set 51. That allows a reuse, a new version
  // and a change of set to be told apart by the count alone.
  for (int id : {60, 61, 62}) {
    site_.Object(id, "htmobjtext", "t", Paragraphs({"x"}));
    site_.Link("csstext", id == 62 ? 51 : 50, id);
  }
  site_.Object(63, "tmplobjtext", "t", Paragraphs({"x"}));
  site_.Link("csstext", 50, 63);

  // The calls below depend on their order, since each expected count includes the reads before it:
  // 1 for the first load, 2 after the version change, 3 for set 51, then one for each of the two
  // template conversions, making 5.
  Text(60);
  EXPECT_EQ(style_reads, 1);
  Text(61);
  EXPECT_EQ(style_reads, 1) << "the same set in the same version is reused";
  // Only the version number changes, not the style text, so the reload that follows can come from
  // nothing but the version comparison.
  db_.Exec("update rtree set vers = vers + 1 where id = 50");
  Text(61);
  EXPECT_EQ(style_reads, 2) << "a new version is loaded again";
  Text(62);
  EXPECT_EQ(style_reads, 3) << "another set";
  Template(63);
  Template(63);
  EXPECT_EQ(style_reads, 5) << "templates always load theirs";
  // Text 62 has loaded set 51 since this text was last converted. No new read is needed only
  // because the template conversions in between loaded set 50 again.
  Text(61);
  EXPECT_EQ(style_reads, 5) << "the sheet holds set 50 in its version from the template";
}

TEST_F(TextConvertersTest, TheStopRequestReachesTheComponent) {
  site_.Object(70, "htmobjtext", "t", Paragraphs({"x"}));
  for (F family : {F::kText, F::kTextTmpl}) {
    for (bool stop : {true, false}) {
      // The flag sits in the shared converter and is copied to the component during the
      // conversion. Trying true before false also shows that a stop does not stick to the next
      // conversion.
      services_.conv.StopRequest = stop;
      Convert(family, 70);
      EXPECT_EQ(sender_->BreakUpload, stop);
    }
  }
}

}  // namespace
}  // namespace lumen
