// Every web-object kind: made with its constructor, its stored line, read
// back from that line, and its HTML or placeholder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "richtext/model/testing/document_fixture.h"
#include "richtext/model/web_objects.h"
#include "web_object_fixture.h"

namespace lumen {
namespace {

using document_testing::Doc;
using web_object_testing::HtmlOf;
using web_object_testing::LineOf;
using web_object_testing::OptionList;

// One row of the table. The expected strings are compared whole, so a change in key order, spacing
// or a default value shows up as a failure in the row it affects.
struct KindCase {
  const char* name;
  // Builds the item on demand, since it needs the document data of the test's current pass; the
  // caller owns the result.
  std::function<std::unique_ptr<TCustomXNItemInfo>(TCustomXNData*)> make;
  const char* line;  // the stored line
  const char* html;
};

// A style with the fields that the menu and counter rows expect back. The class name keeps its dot
// in the stored line (50="%2Enote") but loses it in the HTML (class="note"). The table id 3 is
// stored as key 53 and must equal the CurrentCssTabId that the round-trip test sets on its second
// document, or those two rows would not write the same line again.
TXnFieldStyle Styled() {
  TXnFieldStyle style;
  style.FStyleClassName = ".note";
  style.FStyleParaClass = "para";
  style.FStyleTabId = 3;
  style.FTitle = "Tip";
  return style;
}

// A collection with one click handler made of a single script string. The rows check it twice:
// packed into one key of the stored line, and written out as an onClick attribute in the HTML.
TXnFieldHtmlEvents Click(const char* script) {
  TXnFieldHtmlEvents events;
  TXnFieldHtmlEventItem& item = events.FEventCollection.Add();
  item.FEventType = xnfetClick;
  item.FEventStrings = {script};
  return events;
}

// The rows' makers run after this function has returned and capture nothing, so the shared values
// they point to are static. A value that needs setters or field assignments is first filled in a
// plain local and then copied into its static.
std::vector<KindCase> Cases() {
  static const TXnFieldStyle styled = Styled();
  static const TXnFieldHtmlEvents click = Click("go()");
  static const TXnFieldList options = OptionList({{"Apples", "a", false}, {"Pears & co", "p", true}});
  TXnFieldStyle required;
  // In the "text" row these two fields give keys 61="1" and 62="mail" in the line and the trailing
  // <#restrmail=R> in the HTML. The rows without this style have none of the three.
  required.FRequired = true;
  required.FRestrictFieldName = "mail";
  static const TXnFieldStyle kRequired = required;
  TXnFieldStyle timed;
  // The query type takes the place of the field's own content in the HTML only. The textarea row
  // still stores "hello" under key 3 next to 65="3", while its body is exported as <#time=0>.
  timed.FFieldQueryType = xnfqTIME;
  static const TXnFieldStyle kTimed = timed;
  TXnFieldLang lang;
  // Used by the radio row, where the two settings are stored as keys 58 and 59 and exported as
  // dir="rtl" and lang="en".
  lang.SetLanguage(xnflEnglish);
  lang.SetLangDirect(xnldRightToLeft);
  static const TXnFieldLang kEnglish = lang;
  // The property dialog's choosers with nothing chosen give 255.
  TXnFieldLang unchosen;
  // The cast puts a number into the enum that stands for no choice. It has to survive storage as
  // it is (58="255" 59="255"), yet the HTML must have neither a lang nor a dir attribute.
  unchosen.SetLanguage(static_cast<TXnFieldLanguage>(255));
  unchosen.SetLangDirect(static_cast<TXnLangDirect>(255));
  static const TXnFieldLang kUnchosen = unchosen;
  TXnHtmlLink link;
  // The character row stores this link as 4="12" and 7="1", but its HTML is the bare entity with
  // no anchor around it.
  link.SetLinkId(12);
  link.SetLinkType(xnhltInternalPage);
  static const TXnHtmlLink kLink = link;
  return {
      {"hidden", [](TCustomXNData* d) { return TXNDBFieldHidden::CreateEx(d, "key", "#DATE"); },
       "<h 52=\"0\" 0=\"-1001\" 2=\"key\" 3=\"%23DATE\"></h>",
       "<input type=\"hidden\" name=\"key\" value=\"<#date=0>\" />"},
      {"text", [](TCustomXNData* d) {
         // The size is passed as 0: the line stores 24 for it (8="24") and the HTML has no size
         // attribute. The maximum length of 40 appears in both.
         return TXNDBFieldText::CreateEx(d, "mail", "me", &kRequired, nullptr, nullptr, 0, 40, false, false, false);
       },
       "<h 52=\"0\" 61=\"1\" 62=\"mail\" 0=\"-1002\" 2=\"mail\" 3=\"me\" 5=\"40\" 8=\"24\"></h>",
       "<input type=\"text\" name=\"mail\" value=\"me\" maxlength=\"40\" id=\"mail\" /><#restrmail=R>"},
      {"text, language and direction not chosen", [](TCustomXNData* d) {
         // The counterpart of the row before: a size of 30 is both stored and exported, and a
         // maximum length of 0 is left out of both.
         return TXNDBFieldText::CreateEx(d, "n", "", nullptr, &kUnchosen, nullptr, 30, 0, false, false, false);
       },
       "<h 52=\"0\" 58=\"255\" 59=\"255\" 0=\"-1002\" 2=\"n\" 8=\"30\"></h>",
       "<input type=\"text\" name=\"n\" size=\"30\" />"},
      {"password", [](TCustomXNData* d) {
         // The three flags turn the same class into a password field that is disabled and
         // read-only; each flag has its own key (4, 6 and 7), written only when set.
         return TXNDBFieldText::CreateEx(d, "pw", "", nullptr, nullptr, nullptr, 30, 0, true, true, true);
       },
       "<h 52=\"0\" 0=\"-1002\" 2=\"pw\" 4=\"1\" 6=\"1\" 7=\"1\" 8=\"30\"></h>",
       "<input type=\"password\" name=\"pw\" size=\"30\" disabled=\"true\" readonly=\"true\" />"},
      {"textarea", [](TCustomXNData* d) {
         // Columns given as 0 become 24 here in the line and in the HTML alike (4="24",
         // cols="24"), unlike the text field, which leaves its size out of the HTML.
         return TXNDBFieldTextarea::CreateEx(d, "note", "hello", &kTimed, nullptr, nullptr, 0, 5, true, false,
                                             xntawVirtual);
       },
       "<h 52=\"0\" 65=\"3\" 0=\"-1003\" 2=\"note\" 3=\"hello\" 4=\"24\" 6=\"1\" 7=\"5\" 8=\"2\"></h>",
       "<textarea name=\"note\" cols=\"24\" rows=\"5\" readonly=\"readonly\" wrap=\"virtual\"><#time=0></textarea>"},
      {"checkbox", [](TCustomXNData* d) {
         // The first flag is disabled and the second is checked, so this box is enabled and
         // ticked. The radio row passes them the other way round, true then false, and comes out
         // disabled and not checked.
         return TXnDBFieldCheckBox::CreateEx(d, "ok", "1", nullptr, nullptr, &click, false, true);
       },
       "<h 52=\"0\" 0=\"-1005\" 2=\"ok\" 3=\"1\" 4=\"1\" 6=\"3C6576656E74733E3C6F6E436C69636B3E676F2532382532393C2F6F6E436C69636B3E3C2F6576656E74733E\"></h>",
       "<input type=\"checkbox\" name=\"ok\" value=\"1\" checked onClick=\"go()\" />"},
      {"radio", [](TCustomXNData* d) {
         return TXNDBFieldRadio::CreateEx(d, "pick", "b", nullptr, &kEnglish, nullptr, true, false);
       },
       "<h 52=\"0\" 58=\"2\" 59=\"14\" 0=\"-1006\" 2=\"pick\" 3=\"b\" 5=\"1\"></h>",
       "<input type=\"radio\" name=\"pick\" value=\"b\" disabled=\"true\" dir=\"rtl\" lang=\"en\" />"},
      {"list", [](TCustomXNData* d) {
         // The trailing 0 is the number of visible rows and is exported as size="1". The "&" in
         // the second label must come out as &amp; in the option text, and the selected flag must
         // stay with that option.
         return TXNDBFieldList::CreateEx(d, "fruit", "", nullptr, nullptr, nullptr, false, &options, true, 0);
       },
       "<h 52=\"0\" 0=\"-1008\" 2=\"fruit\" 4=\"1\" 6=\"1\" 7=\"85\" 8=\"3C6C6973743E3C6920763D2261223E4170706C65733C2F693E3C6920763D22702220733D2231223E50656172732B2532362B636F3C2F693E3C2F6C6973743E\"></h>",
       "<select name=\"fruit\" size=\"1\" multiple=\"multiple\"><option value=\"a\">Apples</option>\r\n<option value=\"p\" selected>Pears &amp; co</option>\r\n</select>"},
      {"menu", [](TCustomXNData* d) {
         // Takes the same options as the list row, but the select it writes has no size or
         // multiple attribute. With a style attached, the class and title follow the field's own
         // attributes.
         return TXNDBFieldMenu::CreateEx(d, "menu", "", &styled, nullptr, nullptr, true, &options);
       },
       "<h 50=\"%2Enote\" 51=\"para\" 52=\"0\" 53=\"3\" 56=\"Tip\" 0=\"-1009\" 2=\"menu\" 4=\"85\" 5=\"1\" 6=\"3C6C6973743E3C6920763D2261223E4170706C65733C2F693E3C6920763D22702220733D2231223E50656172732B2532362B636F3C2F693E3C2F6C6973743E\"></h>",
       "<select name=\"menu\" disabled=\"disabled\" class=\"note\" title=\"Tip\"><option value=\"a\">Apples</option>\r\n<option value=\"p\" selected>Pears &amp; co</option>\r\n</select>"},
      {"image field", [](TCustomXNData* d) {
         // Width comes before height here: 20, 10 gives width="20" height="10". The picture row
         // below takes them in the opposite order. The alignment xnvaTop adds no align attribute
         // to this HTML.
         return TXNDBFieldImage::CreateEx(d, "go", "v", nullptr, nullptr, nullptr, false, 7, "Go", 20, 10, 0, 3, 4,
                                          0, xnvaTop);
       },
       "<h 52=\"0\" 0=\"-1011\" 2=\"go\" 3=\"v\" 4=\"Go\" 5=\"0\" 7=\"10\" 8=\"3\" 9=\"7\" 10=\"4\" 12=\"20\"></h>",
       "<input type=\"image\" name=\"go\" value=\"v\" alt=\"Go\" border=\"0\" height=\"10\" hspace=\"3\" src=\"img?n=7\" usemap=\"#map4\" width=\"20\" />"},
      {"file", [](TCustomXNData* d) {
         return TXNDBFieldFile::CreateEx(d, "upload", "", nullptr, nullptr, nullptr, false, 30, 100);
       },
       "<h 52=\"0\" 0=\"-1012\" 2=\"upload\" 5=\"100\" 6=\"30\"></h>",
       "<input type=\"file\" name=\"upload\" size=\"30\" maxlength=\"100\" />"},
      {"reset button", [](TCustomXNData* d) {
         // The button's purpose selects the input type: xnfbpReset is stored as 5="2" and exported
         // as type="reset". In the next row xnfbpNone stores no such key and gives type="button".
         return TXNDBFieldButton::CreateEx(d, "b", "Clear", nullptr, nullptr, nullptr, false, xnfbpReset);
       },
       "<h 52=\"0\" 0=\"-1013\" 2=\"b\" 3=\"Clear\" 5=\"2\"></h>",
       "<input type=\"reset\" name=\"b\" value=\"Clear\" />"},
      {"plain button", [](TCustomXNData* d) {
         // An empty name is dropped altogether: the line has no key 2 and the HTML has no name
         // attribute.
         return TXNDBFieldButton::CreateEx(d, "", "Press", nullptr, nullptr, &click, true, xnfbpNone);
       },
       "<h 52=\"0\" 0=\"-1013\" 3=\"Press\" 4=\"1\" 6=\"3C6576656E74733E3C6F6E436C69636B3E676F2532382532393C2F6F6E436C69636B3E3C2F6576656E74733E\"></h>",
       "<input type=\"button\" value=\"Press\" disabled=\"true\" onClick=\"go()\" />"},
      {"picture", [](TCustomXNData* d) {
         // Only the window height is set, and it becomes 60="300". Height precedes width in the
         // call, so 30, 40 gives width="40" height="30". The link to page 12 and the text "hint"
         // are stored (keys 9 and 6), but the HTML is the img element alone, with neither of them.
         TXnPageOutParams window;
         window.SetPageHeight(300);
         return TXnDBImageInfo::CreateEx(d, nullptr, nullptr, nullptr, &window, true, 5, 30, 40, "Logo", "hint",
                                         2, 0, 3, 7, 12, xnhltInternalPage, "top", "pic", xnhltrBlanc, xnvaMiddle);
       },
       "<h 52=\"0\" 60=\"300\" 61=\"400\" 62=\"1\" 63=\"1\" 64=\"1\" 65=\"1\" 66=\"1\" 67=\"1\" 68=\"1\" 0=\"-1106\" 1=\"pic\" 4=\"Logo\" 5=\"5\" 6=\"hint\" 8=\"top\" 9=\"12\" 10=\"1\" 11=\"1\" 12=\"1\" 13=\"3\" 14=\"7\" 15=\"2\" 17=\"40\" 18=\"30\" 19=\"3\"></h>",
       "<img src=\"img?n=5\" border=\"0\" width=\"40\" height=\"30\" vspace=\"2\" alt=\"Logo\" align=\"middle\" usemap=#map3 <#swap=7> />"},
      {"flash", [](TCustomXNData* d) {
         // The height of 0 is stored and exported as 2, while the width of 120 stays as given. The
         // colour holds red in its low byte, so 0x0000FF is stored as 255 and exported as #FF0000.
         // The option list serves as extra parameters here: each label becomes a param name and
         // each value its value, with the "&" encoded.
         return TXNShockwaveFlashInfo::CreateEx(d, "movie", "v", nullptr, nullptr, nullptr, "", 0, 120, 9, false,
                                                true, 0, 4, xnflqHight, xnfsExactFit, xnvaLeft, 0x0000FF, "6",
                                                &options);
       },
       "<h 52=\"0\" 0=\"-1100\" 2=\"1\" 3=\"255\" 4=\"4\" 6=\"9\" 7=\"3\" 8=\"2\" 9=\"8\" 10=\"6\" 12=\"2\" 13=\"120\" 14=\"3C6C6973743E3C6920763D2261223E4170706C65733C2F693E3C6920763D22702220733D2231223E50656172732B2532362B636F3C2F693E3C2F6C6973743E\" 15=\"movie\" 16=\"v\"></h>",
       "<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" name=\"movie\" id=\"movie\" width=\"120\" height=\"2\" hspace=\"4\" align=\"left\"><param name=\"movie\" value=\"wobj?id=9\" />\r\n<param name=\"Apples\" value=\"a\" />\r\n<param name=\"Pears &amp; co\" value=\"p\" />\r\n<param name=\"loop\" value=\"false\" />\r\n<param name=\"bgcolor\" value=\"#FF0000\" />\r\n<param name=\"quality\" value=\"high\" />\r\n<param name=\"scale\" value=\"exactfit\" />\r\n<embed src=\"wobj?id=9\" width=\"120\" height=\"2\" type=\"application/x-shockwave-flash\" name=\"movie\" loop=\"false\" hspace=\"4\"></embed>\r\n</object>"},
      {"anchor", [](TCustomXNData* d) { return TXNDBAnchorInfo::CreateEx(d, "top"); },
       "<h 52=\"0\" 0=\"-1110\" 1=\"top\"></h>",
       "<a name=\"top\"></a>"},
      {"character", [](TCustomXNData* d) {
         // The text is already an entity and must pass through as it is; encoding its "&" again,
         // as is done for option labels, would show the entity's source instead of the character.
         return TXnHtmlCharacterInfo::CreateEx(d, nullptr, nullptr, nullptr, &kLink, "&copy;");
       },
       "<h 52=\"0\" 0=\"-1114\" 1=\"%26copy%3B\" 4=\"12\" 7=\"1\"></h>",
       "&copy;"},
      {"text object", [](TCustomXNData* d) { return TXNDBObjectVellumInfo::CreateEx(d, 44, {"0", "5"}); },
       "<h 52=\"0\" 0=\"-1000\" 4=\"44\" p=\"3C67726F7570732063303D2230222063313D2235223E313C2F67726F7570733E\"></h>",
       "<#pgeg=44;300D0A350D0A;>"},
      {"html code", [](TCustomXNData* d) { return TXnHtmlCodeInfo::CreateEx(d, 8); },
       "<h 0=\"-1107\" 1=\"8\"></h>",
       "<#misc=8>"},
      {"edit area", [](TCustomXNData* d) { return TXnEditAreaInfo::CreateEx(d, "main"); },
       "<h 52=\"0\" 0=\"-1111\" 1=\"main\"></h>",
       "<#areaname=main>"},
      {"container", [](TCustomXNData* d) { return TXnContainerInfo::CreateEx(d); },
       "<h 0=\"-1113\"></h>",
       "<#container=0>"},
      {"search", [](TCustomXNData* d) { return TXNDBObjectSearchInfo::CreateEx(d, 31); },
       "<h 52=\"0\" 0=\"-1108\" 4=\"31\"></h>",
       "<#searchfield=31>"},
      {"search result", [](TCustomXNData* d) { return TXNDBObjectSearchResultInfo::CreateEx(d); },
       "<h 0=\"-1109\"></h>",
       "<#outputsearch=0>"},
      {"gallery", [](TCustomXNData* d) { return TXnGalleryInfo::CreateEx(d, 4, 6); },
       "<h 52=\"0\" 0=\"-1112\" 1=\"4\" 2=\"6\"></h>",
       "<#gallery=4;6;>"},
      {"annonce", [](TCustomXNData* d) { return TXnAnnonceInfo::CreateEx(d, 15, false); },
       "<h 52=\"0\" 0=\"-1116\" 4=\"15\"></h>",
       "<#annonce=15;0;>"},
      {"counter", [](TCustomXNData* d) {
         // The bare placeholder has nowhere to carry attributes, so the events, class and title go
         // on a span around it.
         return TXnCounterItemInfo::CreateEx(d, &styled, nullptr, &click, xnctDay);
       },
       "<h 50=\"%2Enote\" 51=\"para\" 52=\"0\" 53=\"3\" 56=\"Tip\" 0=\"-1117\" 4=\"13\" p=\"3C6576656E74733E3C6F6E436C69636B3E676F2532382532393C2F6F6E436C69636B3E3C2F6576656E74733E\"></h>",
       "<span onClick=\"go()\" class=\"note\" title=\"Tip\"><#counter=13></span>"},
      {"virtual path", [](TCustomXNData* d) { return TXnVirtualPathInfo::CreateEx(d, 2, 3); },
       "<h 52=\"0\" 0=\"-1118\" 1=\"2\" 2=\"3\"></h>",
       "<#virt=2;3;>"},
      {"poll", [](TCustomXNData* d) { return TXnVotesInfo::CreateEx(d, 5, 0); },
       "<h 52=\"0\" 0=\"-1119\" 1=\"5\"></h>",
       "<#votes=5;0;>"},
      {"poll result", [](TCustomXNData* d) { return TXnVotesResultInfo::CreateEx(d, 5, 1); },
       "<h 52=\"0\" 0=\"-1120\" 1=\"5\" 2=\"1\"></h>",
       "<#votesresult=5;1;>"},
      {"html menu", [](TCustomXNData* d) { return TXnMenuInfo::CreateEx(d, 10, 11); },
       "<h 0=\"-1121\" 1=\"10\" 2=\"11\"></h>",
       "<#htmlmenu=10;11;>"},
      {"logout text", [](TCustomXNData* d) {
         // With a picture number of 0 the text itself is the content of the link, and the zero
         // measures leave no keys in the line.
         return TXnLogOut::CreateEx(d, "Bye", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, xnvaDefault);
       },
       "<h 52=\"0\" 0=\"-1122\" 1=\"Bye\"></h>",
       "<a href=\"<#serverpath>/logout?uid=<#uid>\">Bye</a>"},
      {"logout picture", [](TCustomXNData* d) {
         // A picture number other than 0 puts an img inside the link, and "Bye" becomes its alt
         // and title. The 4 after it is exported as <#swap=4>, as the picture row does with its 7.
         return TXnLogOut::CreateEx(d, "Bye", nullptr, nullptr, nullptr, 3, 4, 50, 20, 0, 2, xnvaDefault);
       },
       "<h 52=\"0\" 0=\"-1122\" 1=\"Bye\" 2=\"3\" 3=\"4\" 4=\"50\" 5=\"20\" 7=\"2\"></h>",
       "<a href=\"<#serverpath>/logout?uid=<#uid>\"><img src=\"img?n=3\" border=\"0\" width=\"50\" height=\"20\" vspace=\"2\" alt=\"Bye\" title=\"Bye\" <#swap=4> /></a>"},
      {"current user", [](TCustomXNData* d) {
         return TXnCurrentUser::CreateEx(d, nullptr, nullptr, nullptr, xncufFirstLast, "A&B", 7, 8);
       },
       "<h 52=\"0\" 0=\"-1123\" 1=\"1\" 2=\"A%26B\" 3=\"7\" 4=\"8\"></h>",
       "<#curuser=3C6120687265663D223C23736572766572706174683E2F706167653F69643D3C2363756C696E6B69643E223E3C2363756C696E6B3E3C2F613E3B4126616D703B423B373B383B313B>"},
      {"current user, guest name holding ';'", [](TCustomXNData* d) {
         // The name holds both ';' and '&', and the stored line must escape each: "A;B&C" is
         // written as A%3BB%26C.
         return TXnCurrentUser::CreateEx(d, nullptr, nullptr, nullptr, xncufFirstLast, "A;B&C", 7, 8);
       },
       "<h 52=\"0\" 0=\"-1123\" 1=\"1\" 2=\"A%3BB%26C\" 3=\"7\" 4=\"8\"></h>",
       "<#curuser=3C6120687265663D223C23736572766572706174683E2F706167653F69643D3C2363756C696E6B69643E223E3C2363756C696E6B3E3C2F613E3B41262335393B4226616D703B433B373B383B313B>"},
      {"user profile", [](TCustomXNData* d) { return TXnUserProfile::CreateEx(d, 9); },
       "<h 0=\"-1124\" 1=\"9\"></h>",
       "<#uprofile=9>"},
      {"navigation", [](TCustomXNData* d) { return TXnNavigation::CreateEx(d, 21, TXnNavPosition::xnnpMiddle); },

       "<h 0=\"-1125\" 1=\"21\" 2=\"1\"></h>",
       "<#navmiddle=21>"},
      {"query field", [](TCustomXNData* d) {
         // This kind has no name or value of its own; the query type in the style decides the
         // output, giving 65="4" and <#now=0>.
         TXnFieldStyle now;
         now.FFieldQueryType = xnfqNOW;
         return TXnQueryField::CreateEx(d, &now, nullptr, nullptr, nullptr);
       },
       "<h 52=\"0\" 65=\"4\" 0=\"-1126\"></h>",
       "<#now=0>"},
  };
}

// Each row goes through one chain: make the item, duplicate it, write its line, export it, read
// the line into a second document, and compare line and HTML again for both the read item and the
// duplicate. A failed ASSERT ends the whole test, so the rows after it do not run; a failed EXPECT
// lets them go on.
TEST(WebObjectKindsTest, ConstructWriteReadExport) {
  for (const KindCase& c : Cases()) {
    // All rows fail at the same source lines, so the trace is what tells which kind is meant.
    SCOPED_TRACE(c.name);
    Doc d;
    std::unique_ptr<TCustomXNItemInfo> item = c.make(&d.data);
    ASSERT_TRUE(item);
    // The reference to the picture needs the common base class; a kind that does not derive from
    // it fails at the check below instead of through a null pointer.
    auto* field = dynamic_cast<TXnDBCustomField*>(item.get());
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->Image.IsNull()) << "every kind has its placeholder picture";
    std::unique_ptr<TCustomXNItemInfo> copy = XN_DuplicateItem(*item, &d.data);
    // The line is taken before the HTML, because the export may change the item.
    const std::string line = LineOf(*item, &d.data);
    const std::string html = HtmlOf(*item);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(html, c.html);

    // The factory makes the kind from its line, and it writes the same line.
    Doc e;
    e.data.SetIsTextTemplate(true);  // an edit area reads as the template's own item
    e.linked.Sheet().CurrentCssTabId = 3;  // the reader takes the CSS table of the sheet
    TColor color = clNone;
    // Reads the line just written and not the expected one, so the round trip is checked on its
    // own even when the text differs from the table.
    ASSERT_TRUE(e.data.LoadXNFFromString(line, color, nullptr, nullptr, 0, 1, 0));
    ASSERT_EQ(e.data.GetItemCount(), 1);
    TCustomXNItemInfo& read = *e.data.GetItem(0);
    // The class is compared as well as the output, so a reader that made another kind with the
    // same text would still be caught.
    EXPECT_EQ(read.ItemClass(), item->ItemClass());
    EXPECT_EQ(LineOf(read, &e.data), line);
    EXPECT_EQ(HtmlOf(read), html);

    // A duplicate (made before the export changed anything) is the same
    // object.
    EXPECT_EQ(LineOf(*copy, &d.data), line);
    EXPECT_EQ(HtmlOf(*copy), html);
  }
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// A handler is the author's script, written whole; as an attribute value it
// is encoded, which the browser undoes before running it, so that a quote in
// it cannot end the attribute and add another.
TEST(WebObjectKindsTest, EventHandlersAreAttributeEncoded) {
  // Each row pairs a raw script with the whole attribute expected for it. Single quotes stay as
  // they are in the last row, since the attribute is delimited by double quotes.
  const struct {
    const char* script;
    const char* attribute;
  } rows[] = {
      {"go()", "onClick=\"go()\""},
      {"alert(\"hi\")", "onClick=\"alert(&quot;hi&quot;)\""},
      {"x\" onmouseover=\"steal()", "onClick=\"x&quot; onmouseover=&quot;steal()\""},
      {"if (a < b && c > d) go('x')", "onClick=\"if (a &lt; b &amp;&amp; c &gt; d) go('x')\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.script);
    Doc d;
    const TXnFieldHtmlEvents events = Click(row.script);
    // A form field and a web object of the other kinds: both write events.
    std::unique_ptr<TCustomXNItemInfo> button =
        TXNDBFieldButton::CreateEx(&d.data, "", "Press", nullptr, nullptr, &events, false, xnfbpNone);
    std::unique_ptr<TCustomXNItemInfo> picture = TXnDBImageInfo::CreateEx(
        &d.data, nullptr, nullptr, &events, nullptr, false, 5, 30, 40, "", "", 0, 0, 0, 0, 0, xnhltNone, "", "",
        xnhltrNone, xnvaDefault);
    // The plain pointers only borrow the items; the two owners above live until the end of the
    // pass.
    for (TCustomXNItemInfo* item : {button.get(), picture.get()}) {
      const std::string html = HtmlOf(*item);
      // The spaces on both sides make the match cover a complete attribute: it must start after a
      // blank, and its closing quote must be followed by one.
      EXPECT_NE(html.find(std::string(" ") + row.attribute + " "), std::string::npos) << html;
      // Matters for the third row, whose raw script contains exactly this text. Once encoded,
      // &quot; stands between the "=" and "steal", so the search finds nothing.
      EXPECT_EQ(html.find("onmouseover=\"steal"), std::string::npos) << html;
    }
  }
}

// The viewer is put in by the loader when the sheet is in table view, so the mode has to be set
// before the load. The saved text must not show that it was there.
TEST(WebObjectKindsTest, TableViewerStartsATableViewAndIsNeverStored) {
  Doc d;
  d.linked.Sheet().SetTableView(true);
  TColor color = clNone;
  ASSERT_TRUE(d.data.LoadXNFFromString("<h 0=\"-1110\" 1=\"top\"></h>", color, nullptr, nullptr, 0, 1, 0));
  // One stored line gives two items: the viewer at index 0 and the anchor after it.
  ASSERT_EQ(d.data.GetItemCount(), 2);
  auto* viewer = dynamic_cast<TXnTableViewer*>(d.data.GetItem(0));
  ASSERT_TRUE(viewer);
  EXPECT_FALSE(viewer->Image.IsNull());
  EXPECT_TRUE(viewer->GetBoolValue(xnbpDisplayActiveState));
  // Only the anchor is written, with the same keys it was read with. An anchor made by its
  // constructor also has 52="0", as its row in the table shows.
  EXPECT_EQ(d.Save(), "<h 0=\"-1110\" 1=\"top\"></h>\r\n");
}

// While the document's current id is 5, a menu marked with template 9 is skipped and the save is
// empty. Changing the mark to 5 makes the same item appear, so the mark alone decides.
TEST(WebObjectKindsTest, MenuOfAnotherTemplateIsLeftOutOfTheSave) {
  Doc d;
  d.data.SetFCurrentDBId(5);
  d.data.AddItem("", TXNDBFieldMenu::CreateEx(&d.data, "m", "", nullptr, nullptr, nullptr, false, nullptr));
  d.data.GetItem(0)->FTemplateIndex = 9;
  EXPECT_EQ(d.Save(), "");
  d.data.GetItem(0)->FTemplateIndex = 5;
  // Looks just for the number of the menu kind; the full line is covered by the table of kinds.
  EXPECT_NE(d.Save().find("0=\"-1009\""), std::string::npos);
}

// Saves and loads repeatedly, so that a value that is lost or altered in one pass is found in the
// next.
TEST(WebObjectKindsTest, PictureWindowAndFlashNameSurviveSaving) {
  Doc d;
  TXnPageOutParams window;
  window.SetPageHeight(400);
  window.FPageStatus = false;
  // The window settings are kept inside the link, so the picture is given a target, page 12, for
  // them to belong to.
  d.data.AddItem("", TXnDBImageInfo::CreateEx(&d.data, nullptr, nullptr, nullptr, &window, true, 5, 0, 0, "", "",
                                              0, 0, 0, 0, 12, xnhltInternalPage, "", "", xnhltrNone, xnvaDefault));
  d.data.AddItem("", TXNShockwaveFlashInfo::CreateEx(&d.data, "clip", "x", nullptr, nullptr, nullptr, "", 10, 10, 3,
                                                     true, true, 0, 0, xnflqAutoHight, xnfsScaleDefault,
                                                     xnvaDefault, clNone, "", nullptr));
  std::string text = d.Save();
  // Each round loads what the round before saved, so small changes would add up instead of being
  // hidden by a fresh start.
  for (int round = 0; round < 3; ++round) {
    Doc e;
    TColor color = clNone;
    ASSERT_TRUE(e.data.LoadXNFFromString(text, color, nullptr, nullptr, 0, 1, 0));
    ASSERT_EQ(e.data.GetItemCount(), 2);
    auto& picture = e.data.CheckItemClass<TXnDBImageInfo>(0);
    // The two checks below read through the link, so its absence has to stop the test here.
    ASSERT_TRUE(picture.FHtmlLink);
    EXPECT_EQ(picture.FHtmlLink->FLinkPageOutParams.FPageHeight, 400);
    EXPECT_FALSE(picture.FHtmlLink->FLinkPageOutParams.FPageStatus);
    auto& flash = e.data.CheckItemClass<TXNShockwaveFlashInfo>(1);
    // Name and value are checked apart, since both are short strings stored under neighbouring
    // keys (15 and 16 in the flash row).
    EXPECT_EQ(flash.FFieldName, "clip");
    EXPECT_EQ(flash.FFieldValue, "x");
    text = e.Save();
  }
  // A picture line without link keys reads without a link.
  Doc f;
  TColor color = clNone;
  // Key 60 is where the picture row stores the window height. Found alone, it must not be enough
  // to create a link.
  ASSERT_TRUE(f.data.LoadXNFFromString("<h 0=\"-1106\" 5=\"5\" 60=\"5\"></h>", color, nullptr, nullptr, 0, 1, 0));
  EXPECT_FALSE(f.data.CheckItemClass<TXnDBImageInfo>(0).FHtmlLink);
}

}  // namespace
}  // namespace lumen
