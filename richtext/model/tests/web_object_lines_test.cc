// Every stored web-object kind with each value it can hold set away from its
// default: the exact line it writes, the object read back from that line
// writing it again, and its HTML. The common values (anchor, name, value,
// style, language, events, groups, line flags) are set on every kind alike,
// so each line shows which of them its kind keeps and under which key.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/hex_runtime.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/testing/document_fixture.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xnf_format.h"
#include "web_object_fixture.h"

namespace lumen {
namespace {

using document_testing::Doc;
using web_object_testing::HtmlOf;
using web_object_testing::LineOf;
using web_object_testing::OptionList;

// Checks the stored line and the HTML of web objects against strings written out in full. A table
// builds one object per row and the shared values are laid over it. The test then compares the
// line it writes with the lines written by a copy and by a freshly read object, and compares their
// HTML too. Shared values are set after creation, so they win over what the creating call passed
// for the same fields. Two further tests load lines into whole documents: one takes lines without
// the pack, the other changes a loaded object and stores it again.
struct LineCase {
  const char* name;
  // Hands ownership of the new object to the caller. The kind's own pointer type becomes the base
  // pointer here, so rows of different kinds fit in one table.
  std::function<std::unique_ptr<TCustomXNItemInfo>(TCustomXNData*)> make;
  const char* text;  // the item's text as the document passes it
  // Compared byte for byte, so the order of the keys is pinned as well as their values.
  std::string line;
  std::string html;
  int css;  // the CSS table id the export gives; -1 where it leaves it as it was
};

// The character and query field rows use this link. Their lines carry it in keys 3 to 7, with the
// blank of "sec 2" written as a plus sign and the id as 12.
TXnHtmlLink PageLink() {
  TXnHtmlLink link;
  link.SetLinkId(12);
  link.SetLinkType(xnhltInternalPage);
  link.SetLinkAnchor("sec 2");
  link.SetLinkTarget(xnhltrBlanc);
  link.FLinkPageOut = true;
  return link;
}

// The values every kind carries, all away from their defaults; even rows
// continue the line, odd rows break it.
void SetCommonValues(TXnDBCustomField& item, size_t row) {
  // These three texts hold characters the line must escape: they are stored as top+%26+tail,
  // who%3F and 50%25. The form fields' HTML has the name and value unchanged, while the anchor row
  // writes its ampersand as an entity.
  item.FAnchor = "top & tail";
  item.FFieldName = "who?";
  item.FFieldValue = "50%";
  TXnFieldStyle& style = item.FFieldStyle;
  // The leading dot stays in the line, as %2E, but is dropped in the HTML, which has class="c".
  style.FStyleClassName = ".c";
  style.FStyleParaClass = "pc";
  style.FId = "i1";
  style.FTabIndex = 4;
  // Stored as key 53. It is also the css value of 3 expected in the rows whose export hands out
  // the object's own table id.
  style.FStyleTabId = 3;
  style.FTitle = "T";
  style.FAccessKey = 'k';
  style.FRequired = true;
  style.FRestrictFieldName = "r";
  item.FFieldLang.SetLanguage(xnflEnglish);
  // Add returns a reference to the entry inside the collection, so the type and text set through
  // it land in the item itself and show up as onClick="f()".
  TXnFieldHtmlEventItem& click = item.FFieldEvents.FEventCollection.Add();
  click.FEventType = xnfetClick;
  click.FEventStrings = {"f()"};
  item.FGroupAccess = {"7"};
  // Alignment and size set here replace those given on creation. The picture shows it: made with
  // xnvaMiddle, it is exported with align="top" and 33 by 22. The flash row still exports its own
  // align="left" and 120 by 90.
  item.FVAlign = xnvaTop;
  item.FFieldWidth = 33;
  item.FFieldHeight = 22;
  // The parity comes from the row's place in the table: row 0 gets s="1", row 1 gets b="1".
  // Inserting a row therefore swaps the flag that every later row must expect.
  if (row % 2 == 0) {
    item.SetSameAsPrev(true);
  } else {
    item.SetBR(true);
  }
}

// Shares pieces of the expected strings where kinds agree and spells them out where they differ.
// Key 0 is the kind's number; the other low keys have a meaning only within their kind. Key 4, for
// example, is the pack of the hidden field, the 40 columns of the text area and the 44 of the text
// object.
std::vector<LineCase> LineCases() {
  // Static, so that the lambdas below can name it without a capture and it still exists when the
  // test calls them, after this function has returned. The second option is the selected one, as
  // the list and menu HTML show.
  static const TXnFieldList options = OptionList({{"One", "1", false}, {"Two", "2", true}});
  static const TXnHtmlLink link = PageLink();
  // The common keys as the form fields and most blocks write them.
  const std::string kHead =
      "<h 50=\"%2Ec\" 51=\"pc\" 52=\"0\" 53=\"3\" 54=\"i1\" 55=\"4\" 56=\"T\" 57=\"k\" 59=\"14\" 61=\"1\" "
      "62=\"r\"";
  // The packed string of the common values: the click event and the group.
  const std::string kPack =
      "3C6576656E74733E3C6F6E436C69636B3E662532382532393C2F6F6E436C69636B3E3C2F6576656E74733E3C67726F7570732063303D"
      "2237223E303C2F67726F7570733E";
  // The HTML attributes of the common values on a form field.
  const std::string kAttrs =
      " class=\"c\" accesskey=\"k\" tabindex=\"4\" title=\"T\" id=\"i1\" lang=\"en\" onClick=\"f()\"";
  // The pack has a numbered key in kinds such as the hidden field. In the text object, annonce,
  // counter, logout and current user it comes last, as p, after the line flag. Kinds such as the
  // anchor and the gallery write no pack, so their events and groups are not in the line.
  return {
      {"hidden", [](TCustomXNData* d) { return TXNDBFieldHidden::CreateEx(d, "", ""); }, "",
       kHead + " 0=\"-1001\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"" + kPack + "\" s=\"1\"></h>",
       "<input type=\"hidden\" name=\"who?\" value=\"50%\"" + kAttrs + " />",
       3},
      {"text", [](TCustomXNData* d) {
         // The one row with a text that is not empty: "typed" is stored between the tags as two
         // hex digits per byte. The 30 becomes key 8 and size, the 60 key 5 and maxlength.
         return TXNDBFieldText::CreateEx(d, "", "", nullptr, nullptr, nullptr, 30, 60, true, true, true);
       },
       "typed",
       kHead + " 0=\"-1002\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"1\" 5=\"60\" 6=\"1\" 7=\"1\" 8=\"30\" 9=\"" + kPack + "\" b=\"1\">7479706564</h>",
       "<input type=\"password\" name=\"who?\" value=\"50%\" size=\"30\" maxlength=\"60\" disabled=\"true\" readonly=\"true\" id=\"r\"" + kAttrs + " /><#restrwho?=R>",
       3},
      {"textarea", [](TCustomXNData* d) {
         // 40 is the columns (key 4) and 6 the rows (key 7). The wrap mode is a 3 in the line and
         // a word in the HTML, and the field's value goes between the tags instead of into an
         // attribute.
         return TXNDBFieldTextarea::CreateEx(d, "", "", nullptr, nullptr, nullptr, 40, 6, true, true,
                                             xntawPhysical);
       },
       "",
       kHead + " 0=\"-1003\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"40\" 5=\"1\" 6=\"1\" 7=\"6\" 8=\"3\" 9=\"" + kPack + "\" s=\"1\"></h>",
       "<textarea name=\"who?\" cols=\"40\" rows=\"6\" disabled=\"disabled\" readonly=\"readonly\" wrap=\"physical\" id=\"r\"" + kAttrs + ">50%</textarea><#restrwho?=R>",
       3},
      {"checkbox", [](TCustomXNData* d) {
         return TXnDBFieldCheckBox::CreateEx(d, "", "", nullptr, nullptr, nullptr, true, true);
       },
       "",
       kHead + " 0=\"-1005\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"1\" 5=\"1\" 6=\"" + kPack + "\" b=\"1\"></h>",
       "<input type=\"checkbox\" name=\"who?\" value=\"50%\" disabled=\"true\" checked" + kAttrs + " />",
       3},
      {"radio", [](TCustomXNData* d) {
         // Same keys as the checkbox: both flags are on, so 4 and 5 are each "1". Only the kind
         // number, the line flag and the type attribute differ.
         return TXNDBFieldRadio::CreateEx(d, "", "", nullptr, nullptr, nullptr, true, true);
       },
       "",
       kHead + " 0=\"-1006\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"1\" 5=\"1\" 6=\"" + kPack + "\" s=\"1\"></h>",
       "<input type=\"radio\" name=\"who?\" value=\"50%\" disabled=\"true\" checked" + kAttrs + " />",
       3},
      {"list", [](TCustomXNData* d) {
         // The pack is spelled out here, and in the menu and flash rows, because the options
         // passed in are stored in the same string as the events and groups.
         return TXNDBFieldList::CreateEx(d, "", "", nullptr, nullptr, nullptr, true, &options, true, 4);
       },
       "",
       kHead + " 0=\"-1008\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"1\" 5=\"1\" 6=\"4\" 7=\"39\" 8=\"3C6576656E74733E3C6F6E436C69636B3E662532382532393C2F6F6E436C69636B3E3C2F6576656E74733E3C6C6973743E3C6920763D2231223E4F6E653C2F693E3C6920763D22322220733D2231223E54776F3C2F693E3C2F6C6973743E3C67726F7570732063303D2237223E303C2F67726F7570733E\" b=\"1\"></h>",
       "<select name=\"who?\" value=\"50%\" size=\"4\" disabled=\"disabled\" multiple=\"multiple\"" + kAttrs + "><option value=\"1\">One</option>\r\n<option value=\"2\" selected>Two</option>\r\n</select>",
       3},
      {"menu", [](TCustomXNData* d) {
         // Key 4 is the width of the picture drawn for the menu, 43 here, and is not passed in. A
         // change to the drawing or to the text measuring changes this line.
         return TXNDBFieldMenu::CreateEx(d, "", "", nullptr, nullptr, nullptr, true, &options);
       },
       "",
       kHead + " 0=\"-1009\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"43\" 5=\"1\" 6=\"3C6576656E74733E3C6F6E436C69636B3E662532382532393C2F6F6E436C69636B3E3C2F6576656E74733E3C6C6973743E3C6920763D2231223E4F6E653C2F693E3C6920763D22322220733D2231223E54776F3C2F693E3C2F6C6973743E3C67726F7570732063303D2237223E303C2F67726F7570733E\" s=\"1\"></h>",
       "<select name=\"who?\" value=\"50%\" disabled=\"disabled\"" + kAttrs + "><option value=\"1\">One</option>\r\n<option value=\"2\" selected>Two</option>\r\n</select>",
       3},
      {"image field", [](TCustomXNData* d) {
         // After the image number 7 and its text come width 20, height 10, vertical space 5,
         // horizontal space 3, map 4 and border 1. The numbers all differ, so a swapped pair would
         // show in the HTML.
         return TXNDBFieldImage::CreateEx(d, "", "", nullptr, nullptr, nullptr, true, 7, "Go now", 20, 10, 5, 3, 4,
                                          1, xnvaBottom);
       },
       "",
       kHead + " 0=\"-1011\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"Go+now\" 5=\"1\" 6=\"1\" 7=\"10\" 8=\"3\" 9=\"7\" 10=\"4\" 11=\"5\" 12=\"20\" 13=\"" + kPack + "\" b=\"1\"></h>",
       "<input type=\"image\" name=\"who?\" value=\"50%\" alt=\"Go now\" border=\"1\" disabled=\"true\" height=\"10\" hspace=\"3\" src=\"img?n=7\" usemap=\"#map4\" vspace=\"5\" width=\"20\"" + kAttrs + " />",
       3},
      {"file", [](TCustomXNData* d) {
         // 30 is the visible size (key 6) and 100 the greatest length (key 5). The text field
         // keeps its size under key 8 instead.
         return TXNDBFieldFile::CreateEx(d, "", "", nullptr, nullptr, nullptr, true, 30, 100);
       },
       "",
       kHead + " 0=\"-1012\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"1\" 5=\"100\" 6=\"30\" 7=\"" + kPack + "\" s=\"1\"></h>",
       "<input type=\"file\" name=\"who?\" value=\"50%\" size=\"30\" maxlength=\"100\" disabled=\"true\"" + kAttrs + " />",
       3},
      {"button", [](TCustomXNData* d) {
         return TXNDBFieldButton::CreateEx(d, "", "", nullptr, nullptr, nullptr, true, xnfbpSubmit);
       },
       "",
       kHead + " 0=\"-1013\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"1\" 5=\"1\" 6=\"" + kPack + "\" b=\"1\"></h>",
       "<input type=\"submit\" name=\"who?\" value=\"50%\" disabled=\"true\"" + kAttrs + " />",
       3},
      {"picture", [](TCustomXNData* d) {
         // Only the height and the status flag are changed from what a new object holds; the 400
         // under key 61 is set nowhere in this row.
         TXnPageOutParams window;
         window.SetPageHeight(300);
         window.FPageStatus = false;
         // The head is written out because keys from 60 up carry the window's values here. Key 61
         // is 400 and 62 is 1, where kHead uses them for the required flag and the restricting
         // name, and the picture's line has neither of those. Image 5, swap 8, map 3 and the
         // spaces 6 and 2 reach the HTML from this call.
         return TXnDBImageInfo::CreateEx(d, nullptr, nullptr, nullptr, &window, true, 5, 30, 40, "Logo", "hint",
                                         2, 6, 3, 8, 12, xnhltInternalPage, "top", "pic", xnhltrBlanc, xnvaMiddle);
       },
       "",
       "<h 50=\"%2Ec\" 51=\"pc\" 52=\"0\" 53=\"3\" 54=\"i1\" 55=\"4\" 56=\"T\" 57=\"k\" 59=\"14\" 60=\"300\" 61=\"400\" 62=\"1\" 63=\"1\" 64=\"1\" 65=\"1\" 66=\"1\" 68=\"1\" 0=\"-1106\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"Logo\" 5=\"5\" 6=\"hint\" 7=\"6\" 8=\"top\" 9=\"12\" 10=\"1\" 11=\"1\" 12=\"1\" 13=\"3\" 14=\"8\" 15=\"2\" 16=\"" + kPack + "\" 17=\"33\" 18=\"22\" 19=\"2\" s=\"1\"></h>",
       "<img src=\"img?n=5\" border=\"0\" width=\"33\" height=\"22\" hspace=\"6\" vspace=\"2\" alt=\"Logo\" align=\"top\" usemap=#map3 <#swap=8> lang=\"en\" onClick=\"f()\" class=\"c\" accesskey=\"k\" tabindex=\"4\" title=\"T\" id=\"i1\" />",
       3},
      {"flash", [](TCustomXNData* d) {
         // Height 90 comes before width 120. The colour has red in its low byte, so 0x0000FF is
         // 255 in the line and #FF0000 in the HTML. Each option becomes a param element with its
         // label as the name and its id as the value.
         return TXNShockwaveFlashInfo::CreateEx(d, "", "", nullptr, nullptr, nullptr, "", 90, 120, 9, true, true, 3,
                                                4, xnflqAutoHight, xnfsNoBorder, xnvaLeft, 0x0000FF, "6",
                                                &options);
       },
       "",
       kHead + " 0=\"-1100\" 1=\"top+%26+tail\" 2=\"1\" 3=\"255\" 4=\"4\" 5=\"1\" 6=\"9\" 7=\"2\" 8=\"1\" 9=\"8\" 10=\"6\" 11=\"3\" 12=\"90\" 13=\"120\" 14=\"3C6576656E74733E3C6F6E436C69636B3E662532382532393C2F6F6E436C69636B3E3C2F6576656E74733E3C6C6973743E3C6920763D2231223E4F6E653C2F693E3C6920763D22322220733D2231223E54776F3C2F693E3C2F6C6973743E3C67726F7570732063303D2237223E303C2F67726F7570733E\" 15=\"who%3F\" 16=\"50%25\" b=\"1\"></h>",
       "<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" name=\"who?\" id=\"who?\" width=\"120\" height=\"90\" hspace=\"4\" vspace=\"3\" align=\"left\"" + kAttrs + "><param name=\"movie\" value=\"wobj?id=9\" />\r\n<param name=\"One\" value=\"1\" />\r\n<param name=\"Two\" value=\"2\" />\r\n<param name=\"bgcolor\" value=\"#FF0000\" />\r\n<param name=\"scale\" value=\"noborder\" />\r\n<embed src=\"wobj?id=9\" width=\"120\" height=\"90\" type=\"application/x-shockwave-flash\" name=\"who?\" hspace=\"4\" vspace=\"3\"></embed>\r\n</object>",
       3},
      {"anchor", [](TCustomXNData* d) { return TXNDBAnchorInfo::CreateEx(d, ""); }, "",
       kHead + " 0=\"-1110\" 1=\"top+%26+tail\" s=\"1\"></h>",
       "<a name=\"top &amp; tail\"></a>",
       -1},
      {"character", [](TCustomXNData* d) {
         // Writes no anchor, name or value. Key 1 is the character's own text, escaped in the line
         // but put into the HTML as it stands.
         return TXnHtmlCharacterInfo::CreateEx(d, nullptr, nullptr, nullptr, &link, "&reg;");
       },
       "",
       kHead + " 0=\"-1114\" 1=\"%26reg%3B\" 2=\"" + kPack + "\" 3=\"sec+2\" 4=\"12\" 5=\"1\" 6=\"1\" 7=\"1\" b=\"1\"></h>",
       "<span lang=\"en\" onClick=\"f()\" class=\"c\" accesskey=\"k\" tabindex=\"4\" title=\"T\" id=\"i1\">&reg;</span>",
       0},
      {"text object", [](TCustomXNData* d) { return TXNDBObjectVellumInfo::CreateEx(d, 44, {}); }, "",
       kHead + " 0=\"-1000\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"44\" s=\"1\" p=\"" + kPack + "\"></h>",
       "<#pgeg=44;370D0A;>",
       0},
      {"html code", [](TCustomXNData* d) { return TXnHtmlCodeInfo::CreateEx(d, 8); }, "",
       "<h 0=\"-1107\" 1=\"8\" 2=\"top+%26+tail\" b=\"1\"></h>",
       "<#misc=8>",
       -1},
      {"edit area", [](TCustomXNData* d) { return TXnEditAreaInfo::CreateEx(d, "main"); }, "",
       kHead + " 0=\"-1111\" 1=\"main\" s=\"1\"></h>",
       "<#areaname=main>",
       -1},
      {"container", [](TCustomXNData* d) { return TXnContainerInfo::CreateEx(d); }, "",
       "<h 0=\"-1113\" b=\"1\"></h>",
       "<#container=0>",
       0},
      {"search", [](TCustomXNData* d) { return TXNDBObjectSearchInfo::CreateEx(d, 31); }, "",
       kHead + " 0=\"-1108\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" 4=\"31\" 5=\"" + kPack + "\" s=\"1\"></h>",
       "<#searchfield=31>",
       0},
      {"search result", [](TCustomXNData* d) { return TXNDBObjectSearchResultInfo::CreateEx(d); }, "",
       "<h 0=\"-1109\" 1=\"top+%26+tail\" 2=\"who%3F\" 3=\"50%25\" b=\"1\"></h>",
       "<#outputsearch=0>",
       0},
      {"gallery", [](TCustomXNData* d) { return TXnGalleryInfo::CreateEx(d, 4, 6); }, "",
       kHead + " 0=\"-1112\" 1=\"4\" 2=\"6\" 3=\"top+%26+tail\" s=\"1\"></h>",
       "<#gallery=4;6;>",
       -1},
      {"annonce", [](TCustomXNData* d) { return TXnAnnonceInfo::CreateEx(d, 15, true); }, "",
       kHead + " 0=\"-1116\" 3=\"top+%26+tail\" 4=\"15\" 5=\"1\" b=\"1\" p=\"" + kPack + "\"></h>",
       "<#annonce=15;1;>",
       0},
      {"counter", [](TCustomXNData* d) {
         // xnctTotal is the 16 in key 4 and in the counter tag. The span around the tag carries
         // the events and style attributes.
         return TXnCounterItemInfo::CreateEx(d, nullptr, nullptr, nullptr, xnctTotal);
       },
       "",
       kHead + " 0=\"-1117\" 3=\"top+%26+tail\" 4=\"16\" s=\"1\" p=\"" + kPack + "\"></h>",
       "<span lang=\"en\" onClick=\"f()\" class=\"c\" accesskey=\"k\" tabindex=\"4\" title=\"T\" id=\"i1\"><#counter=16></span>",
       0},
      {"virtual path", [](TCustomXNData* d) { return TXnVirtualPathInfo::CreateEx(d, 2, 3); }, "",
       kHead + " 0=\"-1118\" 1=\"2\" 2=\"3\" 3=\"top+%26+tail\" b=\"1\"></h>",
       "<#virt=2;3;>",
       -1},
      {"poll", [](TCustomXNData* d) { return TXnVotesInfo::CreateEx(d, 5, 9); }, "",
       kHead + " 0=\"-1119\" 1=\"5\" 2=\"9\" 3=\"top+%26+tail\" s=\"1\"></h>",
       "<#votes=5;9;>",
       -1},
      {"poll result", [](TCustomXNData* d) { return TXnVotesResultInfo::CreateEx(d, 5, 1); }, "",
       kHead + " 0=\"-1120\" 1=\"5\" 2=\"1\" 3=\"top+%26+tail\" b=\"1\"></h>",
       "<#votesresult=5;1;>",
       -1},
      {"html menu", [](TCustomXNData* d) { return TXnMenuInfo::CreateEx(d, 10, 11); }, "",
       "<h 0=\"-1121\" 1=\"10\" 2=\"11\" 3=\"top+%26+tail\" s=\"1\"></h>",
       "<#htmlmenu=10;11;>",
       -1},
      {"logout", [](TCustomXNData* d) {
         // The six numbers go to keys 2 to 7 in the order of this call: image 3, swap 4, width 50,
         // height 20, spaces 1 and 2.
         return TXnLogOut::CreateEx(d, "Bye now", nullptr, nullptr, nullptr, 3, 4, 50, 20, 1, 2, xnvaDefault);
       },
       "",
       kHead + " 0=\"-1122\" 1=\"Bye+now\" 2=\"3\" 3=\"4\" 4=\"50\" 5=\"20\" 6=\"1\" 7=\"2\" 8=\"top+%26+tail\" b=\"1\" p=\"" + kPack + "\"></h>",
       "<a href=\"<#serverpath>/logout?uid=<#uid>\"><img src=\"img?n=3\" border=\"0\" width=\"50\" height=\"20\" hspace=\"1\" vspace=\"2\" alt=\"Bye now\" title=\"Bye now\" <#swap=4> lang=\"en\" onClick=\"f()\" class=\"c\" accesskey=\"k\" tabindex=\"4\" title=\"T\" id=\"i1\" /></a>",
       3},
      {"current user", [](TCustomXNData* d) {
         // The export puts a link, the guest name, both numbers and the name format into one hex
         // string. The next two tests spell the same shape in plain text and encode it as they
         // run, which makes it easier to follow there.
         return TXnCurrentUser::CreateEx(d, nullptr, nullptr, nullptr, xncufLastFirst, "Guest", 7, 8);
       },
       "",
       kHead + " 0=\"-1123\" 1=\"6\" 2=\"Guest\" 3=\"7\" 4=\"8\" 5=\"top+%26+tail\" s=\"1\" p=\"" + kPack + "\"></h>",
       "<#curuser=3C61206C616E673D22656E22206F6E436C69636B3D226628292220636C6173733D226322206163636573736B65793D226B2220746162696E6465783D223422207469746C653D2254222069643D2269312220687265663D223C23736572766572706174683E2F706167653F69643D3C2363756C696E6B69643E223E3C2363756C696E6B3E3C2F613E3B47756573743B373B383B363B>",
       3},
      {"user profile", [](TCustomXNData* d) { return TXnUserProfile::CreateEx(d, 9); }, "",
       "<h 0=\"-1124\" 1=\"9\" 2=\"top+%26+tail\" b=\"1\"></h>",
       "<#uprofile=9>",
       -1},
      {"navigation", [](TCustomXNData* d) { return TXnNavigation::CreateEx(d, 21, TXnNavPosition::xnnpNext); }, "",
       "<h 0=\"-1125\" 1=\"21\" 2=\"2\" 3=\"top+%26+tail\" s=\"1\"></h>",
       "<#navnext=21>",
       -1},
      {"query field", [](TCustomXNData* d) {
         TXnFieldStyle today;
         // SetCommonValues leaves the query type alone, so it is still set when the line is
         // written. It adds 65="2" after kHead and makes the export a date tag.
         today.FFieldQueryType = xnfqDATE;
         return TXnQueryField::CreateEx(d, &today, nullptr, nullptr, &link);
       },
       "",
       kHead + " 65=\"2\" 0=\"-1126\" 1=\"top+%26+tail\" 2=\"" + kPack + "\" 3=\"sec+2\" 4=\"12\" 5=\"1\" 6=\"1\" 7=\"1\" b=\"1\"></h>",
       "<#date=0>",
       -1},
  };
}

// A failed ASSERT ends the whole test, so the rows after it are not run; a failed EXPECT lets the
// loop go on.
TEST(WebObjectLinesTest, EveryKeySetWritesReadsAndWritesTheSameLine) {
  const std::vector<LineCase> cases = LineCases();
  for (size_t row = 0; row < cases.size(); ++row) {
    const LineCase& c = cases[row];
    SCOPED_TRACE(c.name);
    Doc d;
    std::unique_ptr<TCustomXNItemInfo> item = c.make(&d.data);
    // Points into the object that item owns. A kind has to derive from TXnDBCustomField to have a
    // row here, since the common values are set through this type.
    auto* field = dynamic_cast<TXnDBCustomField*>(item.get());
    ASSERT_TRUE(field);
    SetCommonValues(*field, row);
    // Copied before the item is written or exported, so the copy's line, checked further down,
    // depends only on what duplicating carried over.
    std::unique_ptr<TCustomXNItemInfo> copy = XN_DuplicateItem(*item, &d.data);
    const std::string line = LineOf(*item, &d.data, c.text);
    EXPECT_EQ(line, c.line);

    // The kind's own reader, on a fresh object of the kind.
    Doc e;
    e.data.SetIsTextTemplate(true);
    // Picked by the style number alone and given none of the row's values, so what this object
    // writes must have come through ReadXNF.
    std::unique_ptr<TCustomXNItemInfo> read = CreateVellumItem(item->FStyleNo, &e.data);
    ASSERT_TRUE(read);
    // Filled beforehand so that the rows with an empty text show that ReadXNF replaces the string
    // instead of leaving it or adding to it.
    std::string text = "left over";
    ASSERT_TRUE(read->ReadXNF(XnfElement(line), &e.data, text));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(LineOf(*read, &e.data, text), line);
    EXPECT_EQ(read->GetSameAsPrev(), item->GetSameAsPrev());
    EXPECT_EQ(read->GetBR(), item->GetBR());

    EXPECT_EQ(LineOf(*copy, &d.data, c.text), line);
    // Some rows expect -1, which therefore has to come out of the HtmlOf call and cannot be what
    // the variable held before.
    int css = 0;
    const std::string html = HtmlOf(*item, &css);
    EXPECT_EQ(html, c.html);
    EXPECT_EQ(css, c.css);
    EXPECT_EQ(HtmlOf(*read), html);
  }
}

// Lines of documents stored before these two kinds kept their events and
// groups have no "p": they still load whole, with neither.
TEST(WebObjectLinesTest, LogoutAndCurrentUserLinesWithoutPackLoadWithoutEvents) {
  struct OldLine {
    const char* name;
    std::string line;
    std::string html;
  };
  // A key left out stands for a value that is not set. The logout line lacks 3, 6 and 7, so its
  // image has no swap tag and no spaces. The current user line lacks 4, which is exported as the 0
  // between 7 and 2.
  const OldLine kOld[] = {
      {"logout",
       "<h 52=\"0\" 59=\"14\" 0=\"-1122\" 1=\"Bye\" 2=\"3\" 4=\"50\" 5=\"20\" 8=\"top\" b=\"1\"></h>",
       "<a href=\"<#serverpath>/logout?uid=<#uid>\"><img src=\"img?n=3\" border=\"0\" width=\"50\" height=\"20\" "
       "alt=\"Bye\" title=\"Bye\" lang=\"en\" /></a>"},
      {"current user", "<h 52=\"0\" 59=\"14\" 0=\"-1123\" 1=\"2\" 2=\"Guest\" 3=\"7\" 5=\"top\" b=\"1\"></h>",
       "<#curuser=" +
           TXnHexRuntime::StringToHex(
               "<a lang=\"en\" href=\"<#serverpath>/page?id=<#culinkid>\"><#culink></a>;Guest;7;0;2;") +
           ">"},
  };
  for (const OldLine& c : kOld) {
    SCOPED_TRACE(c.name);
    Doc d;
    TColor color = clNone;
    ASSERT_TRUE(d.data.LoadXNFFromString(c.line, color, nullptr, nullptr, 0, 1, 0));
    // Must hold before the reference below is taken, which points at the item inside d.
    ASSERT_EQ(d.data.GetItemCount(), 1);
    TCustomXNItemInfo& read = *d.data.GetItem(0);
    EXPECT_EQ(read.FFieldEvents.FEventCollection.Count(), 0);
    EXPECT_TRUE(read.FGroupAccess.empty());
    EXPECT_EQ(read.FAnchor, "top");
    EXPECT_EQ(LineOf(read, &d.data), c.line);
    EXPECT_EQ(HtmlOf(read), c.html);
  }
}

// Changing a loaded visitor item in place (as the editor does) stores and
// exports the new events and groups, not those it was read with.
TEST(WebObjectLinesTest, CurrentUserChangedInPlaceStoresItsNewEvents) {
  Doc d;
  auto made = TXnCurrentUser::CreateEx(&d.data, nullptr, nullptr, nullptr, xncufFirst, "Guest", 7, 8);
  TXnFieldHtmlEventItem& click = made->FFieldEvents.FEventCollection.Add();
  click.FEventType = xnfetClick;
  click.FEventStrings = {"f()"};
  made->FGroupAccess = {"7"};
  const std::string stored = LineOf(*made, &d.data);
  // Makes sure the loaded object starts out with events and groups, without which replacing them
  // would show nothing.
  ASSERT_NE(stored.find(" p=\""), std::string::npos);

  Doc e;
  TColor color = clNone;
  ASSERT_TRUE(e.data.LoadXNFFromString(stored, color, nullptr, nullptr, 0, 1, 0));
  auto& user = e.data.CheckItemClass<TXnCurrentUser>(0);
  ASSERT_EQ(user.FFieldEvents.FEventCollection.Count(), 1);
  EXPECT_EQ(user.FGroupAccess, std::vector<std::string>{"7"});

  TXnFieldHtmlEvents over;
  TXnFieldHtmlEventItem& item = over.FEventCollection.Add();
  item.FEventType = xnfetMouseOver;
  item.FEventStrings = {"g()"};
  // Replaces the whole collection: the link expected below has onMouseOver and no onClick. No
  // language was set on this object, so the link has no lang either.
  user.FFieldEvents.AssignFromSource(&over);
  user.FGroupAccess = {"0", "5"};
  user.FGuestName = "Visitor";
  const std::string html = HtmlOf(user);
  EXPECT_EQ(html, "<#curuser=" +
                      TXnHexRuntime::StringToHex("<a onMouseOver=\"g()\" href=\"<#serverpath>/page?id=<#culinkid>\">"
                                                 "<#culink></a>;Visitor;7;8;2;") +
                      ">");

  Doc f;
  // Goes through a save of the whole document, so the changed values must be in the stored text
  // and not only in memory.
  ASSERT_TRUE(f.data.LoadXNFFromString(e.Save(), color, nullptr, nullptr, 0, 1, 0));
  auto& again = f.data.CheckItemClass<TXnCurrentUser>(0);
  EXPECT_EQ(again.FGroupAccess, (std::vector<std::string>{"0", "5"}));
  EXPECT_EQ(HtmlOf(again), html);

  // With the events and groups taken away the line carries no pack.
  again.FFieldEvents.Clear();
  again.FGroupAccess.clear();
  EXPECT_EQ(f.Save().find(" p=\""), std::string::npos);
}

}  // namespace
}  // namespace lumen
