/*
 * Holds the fixed table that describes the pages of the object property dialog and answers lookups
 * in it. Small helpers build the rows of a page, a maker function puts the pages together, and the
 * finished table is created once, on the first request, then shared read-only by all callers.
 * Pages are found by their own index or by the style number of the item they edit, and both
 * searches hand out pointers into that one table. The two checks on edit area names at the end do
 * not use the table.
 */
#include "editor/objects/properties/pages.h"

#include <algorithm>

#include "editor/objects/properties/tables.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

// Gathers one table entry from positional arguments. Sheet, caption, window caption and icon all
// have the same type, so swapping two of them still compiles; note that the style number stands
// between the caption and the window caption.
TXnObjectPage Page(int index, std::string_view sheet, std::string_view caption, int style_no,
                   std::string_view window_caption, std::string_view icon, unsigned sections,
                   std::vector<TXnFrameField> fields, TXnPageOkRule rule, bool live) {
  TXnObjectPage p;
  p.Index = index;
  p.Sheet = sheet;
  p.Caption = caption;
  // 0 means the page has no style number of its own; FindObjectPageByStyle refuses that value, so
  // such a page is reached by index only.
  p.StyleNo = style_no;
  p.WindowCaption = window_caption;
  p.Icon = icon;
  // A set of xnps bits joined with |, so a page can ask for several sections at once; 0 asks for
  // none.
  p.Sections = sections;
  // The rows arrive by value, so they are moved into the entry instead of being copied a second
  // time.
  p.Fields = std::move(fields);
  p.OkRule = rule;
  // Each entry in the table below passes true here.
  p.Live = live;
  return p;
}

// A one-line text row. The tag names the value and is shared between pages ("name", "anchor"),
// while the control name is given in full by the caller, mostly with the page number at its end.
// Without a default the row starts empty.
TXnFrameField Edit(std::string tag, std::string name, std::string caption, std::string def = "") {
  return TextRow(std::move(tag), TXnFieldControl::kEdit, std::move(name), std::move(caption), std::move(def));
}

// A number typed as text: the field takes digits only, since anything else
// would be stored as 0.
TXnFrameField NumberEdit(std::string tag, std::string name, std::string caption, std::string def) {
  // The default stays text even though the row is typed as a number, so callers pass "24" and not
  // 24. The type is set on the finished row, which leaves Edit usable for free text.
  return Edit(std::move(tag), std::move(name), std::move(caption), std::move(def)).WithType(xndmfInteger);
}

// The same as Edit but with a memo control. It takes no default of its own, so a page that needs a
// preset memo text has to call TextRow directly.
TXnFrameField MemoRow(std::string tag, std::string name, std::string caption) {
  return TextRow(std::move(tag), TXnFieldControl::kMemo, std::move(name), std::move(caption));
}

// The alignment of pictures, image inputs and movies (index = TXNVAlign).
TXnFrameField AlignRow(int page) {
  // The position in this list is the value, so new choices can't be inserted or sorted without
  // changing what existing numbers mean: "Middle" is 3 and "Left" is 8. The final 0 preselects
  // "Default". The page number keeps the control names apart, so page 19 gets "CBoxAlign19".
  return ListRow("valign", "CBoxAlign" + std::to_string(page), "Alignment",
                 {"Default", "Baseline", "Top", "Middle", "Buttom", "Texttop", "AbsMiddle", "AbsBottom", "Left", "Right"},
                 0);
}

// Width, height and the spaces around a picture or movie.
std::vector<TXnFrameField> PictureSizes(int page, const std::string& def) {
  // Only width and height take the caller's default; both spaces start at "0". With page 19 and
  // "200" the result is LEWidth19 and LEHeight19 at "200", then LEHSpace19 and LEVSpace19 at "0".
  const std::string n = std::to_string(page);
  return {NumberEdit("width", "LEWidth" + n, "Width", def), NumberEdit("height", "LEHeight" + n, "Height", def),
          NumberEdit("hspace", "LEHSpace" + n, "Horizontal Space", "0"),
          NumberEdit("vspace", "LEVSpace" + n, "Vertical Space", "0")};
}

// Joins groups of rows in the order given, so a page can place the shared picture rows between
// rows of its own. The elements of an initializer_list are const, which is why the rows are copied
// here and not moved. An empty group adds nothing.
std::vector<TXnFrameField> JoinedRows(std::initializer_list<std::vector<TXnFrameField>> parts) {
  std::vector<TXnFrameField> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The button is bound by name: "AGetImageMap" is also the name of the command in TXnMediaPages, so
// the two should be renamed together. The row itself is a plain text row with the tag "map".
TXnFrameField ImageMapRow(int page) {
  return Edit("map", "LEImageMap" + std::to_string(page), "Image Map").WithButton("AGetImageMap", "...");
}

// clang-format off
std::vector<TXnObjectPage> MakePages() {
  // The first argument is the page's lasting number, not its position: 5, 8 and 13 are not used,
  // so page 6 sits at position 5. Look pages up by number and never by subscript. Pages with
  // kFirstNotEmpty whose rows are written out here begin with the name, or with the anchor on page
  // 20, so a new row should not be put in front of it. List defaults are zero-based positions: the
  // 1 on page 11 preselects "Submit Form". Pages 21 and 24 both carry style 0.
  return {
      Page(0, "TabShTextField", "Text Field", kXnStyleFieldText, "Field \"Text\" Properties", "XNPFIELDTEXT", xnpsEvents | xnpsLang | xnpsStyle | xnpsRestrict | xnpsQuery, {Edit("name", "LEName0", "Name"), Edit("value", "LEValue0", "Value"), Edit("anchor", "LEAnchor0", "Anchor"), NumberEdit("size", "LECharWidth0", "Char Width", "0"), NumberEdit("maxsize", "LEMaxChars0", "Max Chars", "0"), CheckRow("readonly", "ChBoxReadOnly0", "Read Only", false), CheckRow("disabled", "CBDisable0", "Disabled", false), ListRow("password", "RGType0", "Type", {"Text", "Password"}, 0)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(1, "TabShHidden", "Hidden Field", kXnStyleFieldHidden, "Field \"Hidden\" Properties", "XNPFIELDHIDDEN", 0, {Edit("name", "LEName1", "Name"), Edit("value", "LEValue1", "Value"), Edit("anchor", "LEAnchor1", "Anchor")}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(2, "TabShTextArea", "Text Area", kXnStyleFieldTextarea, "Field \"Textarea\" Properties", "XNPFIELDTEXTAREA", xnpsEvents | xnpsLang | xnpsStyle | xnpsRestrict | xnpsQuery, {Edit("name", "LEName2", "Name"), MemoRow("value", "MemoDefText2", "Default Text"), Edit("anchor", "LEAnchor2", "Anchor"), NumberEdit("cols", "LECharWidth2", "Char Width", "0"), NumberEdit("rows", "LENumLines2", "Num Lines", "0"), CheckRow("readonly", "ChBoxReadOnly2", "Read Only", false), CheckRow("disabled", "CBDisable2", "Disabled", false), ListRow("wrap", "CBoxWrap2", "Wrap", {"Default", "Off", "Virtual", "Phisical"}, 0)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(3, "TabShCheckBox", "Checkbox Field", kXnStyleFieldCheckBox, "Field \"Checkbox\" Properties", "XNPFIELDCHECKBOX", xnpsEvents | xnpsLang | xnpsStyle, {Edit("name", "LEName3", "Name"), Edit("value", "LEValue3", "Value"), Edit("anchor", "LEAnchor3", "Anchor"), CheckRow("checked", "ChBoxChecked3", "Checked", false), CheckRow("disabled", "CBDisable3", "Disabled", false)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(4, "TabShRadioButton", "Radio Button Field", kXnStyleFieldRadio, "Field \"Radio\" Properties", "XNPFIELDRADIOBUTTON", xnpsEvents | xnpsLang | xnpsStyle, {Edit("name", "LEName4", "Name"), Edit("value", "LEValue4", "Value"), Edit("anchor", "LEAnchor4", "Anchor"), CheckRow("checked", "ChBoxChecked4", "Checked", false), CheckRow("disabled", "CBDisable4", "Disabled", false)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(6, "TabShListBox", "Menu / Scroll List Field", kXnStyleFieldList, "Field \"List\" Properties", "XNPFIELDLISTBOX", xnpsEvents | xnpsLang | xnpsStyle | xnpsList, {Edit("name", "LEName6", "Name"), Edit("anchor", "LEAnchor6", "Anchor"), NumberEdit("linecount", "LENumLines6", "Number of Lines", "1"), CheckRow("disabled", "CBDisable6", "Disabled", false), CheckRow("multiple", "ChBoxMultiple6", "Allow Multiple Selection", false)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(7, "TabShComboBox", "Menu Field", kXnStyleFieldMenu, "Field \"Combobox\" Properties", "XNPFIELDCOMBOBOX", xnpsEvents | xnpsLang | xnpsStyle | xnpsList, {Edit("name", "LEName7", "Name"), Edit("anchor", "LEAnchor7", "Anchor"), CheckRow("disabled", "CBDisable7", "Disabled", false)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(9, "TabShImageField", "Image Field", kXnStyleFieldImage, "Field \"Image\" Properties", "XNPFIELDIMAGE", xnpsEvents | xnpsLang | xnpsStyle, JoinedRows({{Edit("name", "LEName9", "Name"), Edit("value", "LEValue9", "Value"), Edit("anchor", "LEAnchor9", "Anchor"), CheckRow("disabled", "CBDisable9", "Disabled", false), MemoRow("alt", "MemoAlt9", "Alter Text")}, PictureSizes(9, "0"), {ImageMapRow(9), AlignRow(9)}}), TXnPageOkRule::kNameAndPicture, true),
      Page(10, "TabShFieldFile", "File Field", kXnStyleFieldFile, "Field \"File\" Properties", "XNPFIELDFILE", xnpsEvents | xnpsLang | xnpsStyle, {Edit("name", "LEName10", "Name"), Edit("value", "LEValue10", "Value"), Edit("anchor", "LEAnchor10", "Anchor"), NumberEdit("size", "LECharWidth10", "Char Width", "24"), NumberEdit("maxsize", "LEMaxChars10", "Max Chars", "0"), CheckRow("disabled", "CBDisable10", "Disabled", false)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(11, "TabShButton", "Button Field", kXnStyleFieldButton, "Field \"Button\" Properties", "XNPHTMLBUTTON", xnpsEvents | xnpsLang | xnpsStyle, {Edit("name", "LEName11", "Name"), Edit("value", "LEValue11", "Value"), Edit("anchor", "LEAnchor11", "Anchor"), CheckRow("disabled", "CBDisable11", "Disabled", false), ListRow("purpose", "RGAction11", "Action", {"None", "Submit Form", "Reset Form"}, 1)}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(12, "TabShEditArea", "Edit Area", kXnStyleEditArea, "Edit Area Properties", "XNEDITAREA", 0, {Edit("areaname", "LEEditAreaName", "Edit Area Name")}, TXnPageOkRule::kAreaName, true),
      Page(14, "TabImage", "Image", kXnStyleImage, "Image Properties", "XNOBJECT_IMAGE", xnpsEvents | xnpsLang | xnpsStyle, JoinedRows({{Edit("anchor", "LEAnchor14", "Anchor"), MemoRow("alt", "MemoAlt14", "Alter Text")}, PictureSizes(14, "0"), {ImageMapRow(14), AlignRow(14)}}), TXnPageOkRule::kFrontPicture, true),
      Page(15, "TabSearch", "Search", kXnStyleSearch, "Search Object Properties", "XNOBJECT_SEARCH", 0, {}, TXnPageOkRule::kAlways, true),
      Page(16, "TabSearchResult", "Search Result", kXnStyleSearchResult, "Search Result Properties", "XNOBJECT_SEARCH_RESULT", 0, {}, TXnPageOkRule::kAlways, true),
      Page(17, "TabVellum", "Text Snipped", kXnStyleObjectVellum, "Text Snipped Properties", "XNOBJECT_TEXT", 0, {}, TXnPageOkRule::kAlways, true),
      Page(18, "TabShSearch", "Html Code", kXnStyleHtmlCode, "Html Code Properties", "XNHTMLCODE", 0, {}, TXnPageOkRule::kAlways, true),
      Page(19, "TabShShockwaveFlash", "Shockwave Flash", kXnStyleFlash, "Shockwave Flash Properties", "XNPINSFLASH", xnpsEvents | xnpsLang | xnpsStyle | xnpsList, JoinedRows({{Edit("anchor", "LEAnchor19", "Anchor"), CheckRow("loop", "ChBoxLoop19", "Loop", true), CheckRow("autoplay", "ChBoxAutoPlay19", "Auto Play", true), ListRow("quality", "CBoxQuality19", "Quality", {"Low", "Auto Low", "Auto Hight", "Hight"}, 2), ListRow("scale", "CBoxScale19", "Scale", {"Default", "No Border", "Exact Fit"}, 0), AlignRow(19), TextRow("bgcolor", TXnFieldControl::kColor, "CBBgColor19", "Background Color", "536870911").WithType(xndmfInteger)}, PictureSizes(19, "200"), {Edit("version", "LEFlashVersion19", "Flash Version").WithButton("AGetDefaultFlashVersion", "Site Default")}}), TXnPageOkRule::kFlashObject, true),
      Page(20, "TabShAnchor", "Anchor", kXnStyleAnchor, "Anchor Properties", "XNANCHOR", 0, {Edit("anchor", "LEAnchor20", "Anchor")}, TXnPageOkRule::kFirstNotEmpty, true),
      Page(21, "TabShHtmlLink", "Html Link", 0, "Link Properties", "XNLINK", xnpsEvents | xnpsLang | xnpsStyle, {}, TXnPageOkRule::kAlways, true),
      Page(22, "TabShTable", "Table", -60, "Table Properties", "XNTABLE", xnpsEvents | xnpsLang | xnpsStyle, TableFields(), TXnPageOkRule::kAlways, true),
      Page(23, "Line", "Horizontal Rule", -1, "Horizontal Rule Properties", "XNHORIZONTALLINE", xnpsStyle, RuleFields(), TXnPageOkRule::kAlways, true),
      Page(24, "TabShTableCell", "Cell / Cells", 0, "Table / Cells Properties", "XNTABLECELL", xnpsEvents | xnpsLang | xnpsStyle, CellFields(), TXnPageOkRule::kAlways, true),
      Page(25, "TabShGallery", "Gallery", kXnStyleGallery, "Gallery Properties", "XNGALLERY", 0, {Edit("anchor", "LEAnchor25", "Anchor")}, TXnPageOkRule::kObjectAndTemplate, true),
      Page(26, "TabShContainer", "Container", kXnStyleContainer, "Container Properties", "XNCONTAINER", 0, {}, TXnPageOkRule::kAlways, true),
      Page(27, "TabShAnnonce", "Annonce", kXnStyleAnnonce, "Annonce Properties", "XNANNONCE", 0, {CheckRow("showintext", "ChBoxShowInText27", "Show in Main Text", true)}, TXnPageOkRule::kAlways, true),
      Page(28, "TabShCounterField", "Counter Field", kXnStyleCounter, "Counter Field Properties", "XNCOUNTER", xnpsEvents | xnpsLang | xnpsStyle, CounterFields(), TXnPageOkRule::kFirstNotEmpty, true),
      Page(29, "TabShVirtualPath", "Virtual Path", kXnStyleVirtualPath, "Virtual Path Properties", "XNVIRTUALPATH", 0, {Edit("anchor", "LEAnchor29", "Anchor")}, TXnPageOkRule::kObjectAndTemplate, true),
      Page(30, "TabShVotes", "Votes", kXnStyleVotes, "Votes Properties", "XNVOTES", 0, {Edit("anchor", "LEAnchor30", "Anchor")}, TXnPageOkRule::kObjectAndTemplate, true),
      Page(31, "TabShVotesResult", "Votes Result", kXnStyleVotesResult, "Votes Result Properties", "XNVOTESRESULT", 0, {Edit("anchor", "LEAnchor31", "Anchor")}, TXnPageOkRule::kObjectAndTemplate, true),
      Page(32, "TabShHtmlMenu", "Html Menu", kXnStyleHtmlMenu, "Html Menu Properties", "XNHTMLMENU", 0, {Edit("anchor", "LEAnchor32", "Anchor")}, TXnPageOkRule::kObjectAndTemplate, true),
      Page(33, "TabShCurrentVisitor", "Current Site Visitor", kXnStyleCurrentUser, "Current Site Visitor Properties", "XNCURRENTUSER", xnpsEvents | xnpsLang | xnpsStyle, {Edit("anchor", "LEAnchor33", "Anchor"), ListRow("nametype", "CBoxNameFormat33", "Show Visitor Name As", {"Firstname Middlename Lastname", "Firstname Lastname", "Firstname", "Firstname Middlename", "Lastname", "Lastname, Firstname Middlename", "Lastname, Firstname"}, 0), Edit("guestname", "LEGuestName33", "Guest Name", "Guest")}, TXnPageOkRule::kGuestName, true),
      Page(34, "TabShLogout", "Site Visitor Logout", kXnStyleLogOut, "Site Visitor Logout Properties", "XNLOGOUT", xnpsEvents | xnpsLang | xnpsStyle, JoinedRows({{Edit("logouttext", "LELogoutText34", "Logout Text", "Logout"), Edit("anchor", "LEAnchor34", "Anchor")}, PictureSizes(34, "0"), {AlignRow(34)}}), TXnPageOkRule::kLogout, true),
      Page(35, "TabShSiteVisitorProfileForm", "Site Visitor Profile Form", kXnStyleUserProfile, "Site Visitor Profile Properties", "XNUSERPROFILE", 0, {Edit("anchor", "LEAnchor35", "Anchor")}, TXnPageOkRule::kAlways, true),
      Page(36, "TabShNavigation36", "Navigation", kXnStyleNavigation, "Navigation Properties", "XNNAVIGATION", 0, {Edit("anchor", "LEAnchor36", "Anchor"), ListRow("navposition", "CBNavType36", "Navigation Item Type", {"Previous", "Middle", "Next"}, 0)}, TXnPageOkRule::kAlways, true),
      Page(37, "TabShQueryField", "Query Field", kXnStyleQueryField, "Query Field Properties", "XNQUERY", xnpsEvents | xnpsLang | xnpsStyle | xnpsQuery, {Edit("anchor", "LEAnchor37", "Anchor")}, TXnPageOkRule::kAlways, true),
  };
}
// clang-format on

}  // namespace

// A function-local static is built on the first call, and the language guarantees that this
// happens once even when threads race for it. The vector is const afterwards, so references and
// pointers into it stay good until the program shuts down.
const std::vector<TXnObjectPage>& XnObjectPages() {
  static const std::vector<TXnObjectPage> pages = MakePages();
  return pages;
}

// Returns null for a number without a page, such as 5 or -1, so callers must test the result. The
// pointer belongs to the shared table and must not be deleted.
const TXnObjectPage* FindObjectPage(int index) {
  const auto& pages = XnObjectPages();
  // Compares the stored number because the gaps in the numbering make it differ from the position
  // in the vector.
  auto it = std::find_if(pages.begin(), pages.end(), [index](const TXnObjectPage& p) { return p.Index == index; });
  return it == pages.end() ? nullptr : &*it;
}

// Finds the page for an item's style number, for example page 22 for -60 and page 23 for -1.
// Returns null when no page has that style.
const TXnObjectPage* FindObjectPageByStyle(int style_no) {
  // Without this test, style 0 would match the first entry that carries it, the link page 21, and
  // page 24 could never be told apart from it.
  if (style_no == 0) return nullptr;
  const auto& pages = XnObjectPages();
  // The search stops at the first match in table order, so a page added with a style number
  // already in use would not be found this way.
  auto it = std::find_if(pages.begin(), pages.end(),
                         [style_no](const TXnObjectPage& p) { return p.StyleNo == style_no; });
  return it == pages.end() ? nullptr : &*it;
}

// Tests a name byte by byte and refuses the empty one. "left_col" passes, while "left col" and
// "a.b" fail at the space and the dot.
bool XnValidEditAreaName(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Plain char may be signed, and then a byte such as 0xC3 would be -61 and slip past the
    // comparison with 0xC0. As unsigned it is 195, which is at least 192, so the name is refused.
    // In UTF-8 each character outside ASCII starts with a byte in that range, so one such letter
    // is enough to fail.
    const auto b = static_cast<unsigned char>(c);
    return b == ' ' || b == ',' || b == '.' || b == ':' || b == ';' || b >= 0xC0;
  });
}

// A separate test that looks for angle brackets and the double quote only. Neither check implies
// the other: "a b" and the empty name pass here but fail XnValidEditAreaName, while "a<b" passes
// there and fails here.
bool XnEditAreaNameServes(std::string_view name) { return name.find_first_of("<>\"") == std::string_view::npos; }

}  // namespace lumen
