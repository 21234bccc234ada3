/*
 * Holds the data behind the editor's fixed numberings as constant tables, plus four small searches
 * over them. A table's position is its meaning: entry n belongs to the enum member with value n,
 * and nothing but the written order ties the two together. The tables also point into each other:
 * a frame kind leads to a register item, a tool band leads to a view-state item and to a privilege
 * code. The searches go the other way, from a stored type or code back to a table entry or number,
 * by walking the table from the front. Nothing here changes at run time, so no call order is
 * needed.
 */
#include "editor/core/base/editor_numbering.h"

#include "foundation/text_helpers.h"

namespace lumen {

// Indexed by TXnModifIndex, so a text moved by one row would ask the wrong question for every item
// after it. The empty row holds number 2, which keeps FrameMenuItem at xnmiMenuItem = 3. The array
// length is fixed at 36: one row too many does not compile, but a row left out compiles and leaves
// empty texts at the end.
const std::array<TXnModifItemText, kXnModifItemCount> kXnModifItemTexts = {{
    {"Connection", "Save current information on connection?", "Save Change?"},
    {"Preference", "Apply current preferences?", "Apply Changes?"},
    {"", "", ""},
    {"FrameMenuItem", "Apply JavaScript Menu Change?", "Apply Changes?"},
    {"FrObjectImage", "Save Image to Database?", "Apply Changes?"},
    {"FrSiteStrucItem", "Save Current Site Structure to Database?", "Apply Changes?"},
    {"FrMetaKeywords", "Save Keywords List to Database?", "Apply Changes?"},
    {"FrMetaDescription", "Save Meta Description to Database?", "Apply Changes?"},
    {"FrMetaCustom", "Save Meta Custom to Database?", "Apply Changes?"},
    {"FrMetaRefresh", "Save Meta Refresh to Database?", "Apply Changes?"},
    {"FrObjectText", "Save Object Text to Database?", "Apply Changes?"},
    {"FrObjectFolder", "Save Folder Name to Database?", "Apply Change?"},
    {"FrHtmlLinks", "Save Link to Database?", "Apply Changes?"},
    {"FrHtmlPage", "Save Html Page to Database?", "Apply Changes?"},
    {"FrStatVisit", "Save Request Visit Statistics to Database?", "Apply Changes?"},
    {"FrStatRequest", "Save Request Search Requests Statistics to Database?", "Apply Changes?"},
    {"FrSearchForm", "Save Search to Database?", "Apply Changes?"},
    {"FrSearchTemplate", "Save Search Template to Database?", "Apply Changes?"},
    {"FCSSChoice", "Save CSS Styles to Database?", "Apply Changes?"},
    {"FrObjectForm", "Save Form to Database?", "Apply Changes?"},
    {"FrHtmlCode", "Apply Change to Html Code?", "Apply Changes?"},
    {"FrWebObjectFlash", "Save Change To Database?", "Apply Change?"},
    {"FrMenuTemplate", "Apply Changes to JavaScript Menu Template?", "Apply Change?"},
    {"FrBackground", "Apply Changes to Background Template?", "Apply Change?"},
    {"FrTextObjectTmpl", "Apply Changes to Text Template?", "Apply Change?"},
    {"FrGallery", "Apply Changes to Current Gallery?", "Apply Change?"},
    {"FrGalleryTmpl", "Apply Changes to Current Gallery Template?", "Apply Change?"},
    {"FrHtmlFormAction", "Apply Changes to Current Html Form Action?", "Apply Change?"},
    {"FrFormData", "Apply Changes to Current Form Data Report?", "Apply Change?"},
    {"FrFavicon", "Apply Changes to Current Favorit Icon?", "Apply Change?"},
    {"FrVirtPath", "Apply Changes to Current Virtual Path Template?", "Apply Change?"},
    {"FrVotes", "Apply Changes to Current Votes?", "Apply Change?"},
    {"FrVotesTmpl", "Apply Changes to Current Votes Template?", "Apply Change?"},
    {"FrHtmlMenuItem", "Apply Html Menu Change?", "Apply Change?"},
    {"FrHtmlMenuItemTmpl", "Apply Html Menu Template Change?", "Apply Change?"},
    {"FrRegisterUser", "Apply Registrer User Form Parameters Change?", "Apply Change?"},
}};

// Two names per row, so the first name of row r (counted from 0) has index 2 * r: "TVStat" opens
// row 5 and is xnsiTVStat = 10. Names need not be plain control names: index 18 carries a suffix
// in brackets to tell it from "TVLinks" at index 11. As the strings are not checked against
// TXnStatusIndex, a new name goes at the end together with a new enum member and a higher count.
const std::array<std::string_view, kXnStatusItemCount> kXnStatusItemNames = {
    "TVChoice",          "TVTriPict",
    "TVTextObject",      "TVImageObjects",
    "TVPageLink",        "FrMetaRefreshLink",
    "TVMeta",            "TVAvailableMeta",
    "TVPageChoice",      "TVStatAvailablePage",
    "TVStat",            "TVLinks",
    "TVPages",           "TVMisc",
    "TVSearch",          "TVCss",
    "TVPageList",        "TVWebObject",
    "TVLinks (AddObject Form)", "TVMap",
    "TVText17",          "TVSearch15",
    "TVObjectFlash",     "TVImageRep",
    "TVTextRep",         "TVPageRep",
    "TVFlashRep",        "TVMiscRep",
    "TVSpecialRep",      "TVCssStylesRep",
    "TTVMetaRep",        "TVBackground",
    "TVBack",            "TVBackRep",
    "TVBackgroundList",  "TTTextObjectTmpl",
    "TvTextTemplateList", "TVTextTmplRep",
    "TVGalleryStruc",    "TVAvailableGallery",
    "TVGalleryFieldRep", "TVGalleryChoice25",
    "TVSearchMachineFieldRep", "TVMailTo",
    "TVResultPage",      "TVHeaderScriptAvailable",
    "TVHtmlCode12",      "TVHttp",
    "TVHttps",           "TVCodes",
    "TVText27",          "TVAnnTextResult",
    "TVAnnGalleryChoice", "TVFavoritIcon",
    "TVFavIconRep",      "TVVotesChoice30",
    "TVVotes",           "TVPageResultVote",
    "TVEmailVote",       "TVVotesRep",
    "TVVotesChoice31",   "TVTextItemLink",
    "TVFailedPage",      "TVSuccessPage",
    "TVEmailConfirm",    "TVVisProfilePage33",
    "TVVisRegisterPage33", "TVNaviGallery36",
    "TVActionFailedPage",
};

// Indexed by TXnLUMGATEFrame and giving a TXnModifIndex; the two numberings run in different
// orders, so one can not stand in for the other. GALLERY is frame kind 21 but its register item is
// 25, whereas MENUITEM is 3 in both. The -1 of kind 0 must be tested before it is used as an
// index. The connection, preference, CSS choice and object form items, and the unused number 2,
// belong to no frame kind here.
const std::array<int, kXnFrameKindCount> kXnFrameModifIndex = {
    -1,                    // NONE
    xnmiHtmlPage,          // HTMLPAGE
    xnmiMenuTemplate,      // MENUTMPL
    xnmiMenuItem,          // MENUITEM
    xnmiHtmlLinks,         // HTMLLINK
    xnmiObjectText,        // OBJECTTEXT
    xnmiTextObjectTmpl,    // OBJECTTEXTTMPL
    xnmiObjectImage,       // OBJECTIMG
    xnmiObjectFolder,      // OBJECTFOLDER
    xnmiWebObjectFlash,    // WEBOBJFLASH
    xnmiSearchTemplate,    // SEARCHMACHINETMPL
    xnmiMetaKeywords,      // METAKEYWORDS
    xnmiMetaDescription,   // METADESCRIPTION
    xnmiMetaCustom,        // METACUSTOM
    xnmiMetaRefresh,       // METAREFRESH
    xnmiSiteStrucItem,     // SITESTRUCITEM
    xnmiStatVisit,         // STATVISIT
    xnmiStatRequest,       // STATREQUEST
    xnmiHtmlCode,          // HTMLCODE
    xnmiSearchForm,        // SEARCHFORM
    xnmiBackground,        // BACKGROUND
    xnmiGallery,           // GALLERY
    xnmiGalleryTmpl,       // GALLERYTMPL
    xnmiHtmlFormAction,    // HTMLFORMACTION
    xnmiFormData,          // FORMDATA
    xnmiFavicon,           // FAVICON
    xnmiVirtPath,          // VIRTUALPATHTMPL
    xnmiVotes,             // VOTES
    xnmiVotesTmpl,         // VOTESTMPL
    xnmiHtmlMenuItem,      // HTMLMENUITEM
    xnmiHtmlMenuItemTmpl,  // HTMLMENUITEMTMPL
    xnmiRegisterUser,      // REGISTERUSER
};

// Each type occurs once, so the search below has a single possible answer. The prefixes end in a
// space because the item's queue is appended directly: "Page " and queue 7 give "Page 7". The
// folder name and the prefix are separate texts and may differ in wording, as "DATA" and
// "Structure data " do.
const std::array<TXnTreeObjectKind, kXnTreeObjectKindCount> kXnTreeObjectKinds = {{
    {"htmlpage", "HTMLPAGES", "Page "},
    {"htmobjtext", "TEXT", "Text "},
    {"tmplobjtext", "TEMPLATE", "Template "},
    {"htmobjimg", "IMAGE", "Image "},
    {"htmfavicon", "FAVORIT ICONS", "Favicon "},
    {"htmobjcss", "CSS STYLES", "Css Style "},
    {"htmlback", "BACKGROUND", "Background "},
    {"htmetakeyw", "KEYWORDS", "Keywords "},
    {"htmetadesc", "DESCRIPTIONS", "Description "},
    {"htmetarefresh", "REFRESH", "Refresh "},
    {"htmetacustom", "CUSTOM", "Custom "},
    {"weblinkfile", "FILE", "File "},
    {"weblinkftp", "FTP", "Ftp "},
    {"weblinkgopher", "GOPHER", "Gopher "},
    {"weblinkhttp", "HTTP", "http "},
    {"weblinkhttps", "HTTPS", "https "},
    {"weblinkmailto", "MAIL", "Mail "},
    {"weblinknews", "NEWS", "News "},
    {"weblinktelnet", "TELNET", "Telnet "},
    {"weblinkwais", "WAIS", "Wais "},
    {"webobjflash", "ADOBE FLASH", "Flash "},
    {"webobjpdf", "ADOBE ACROBAT", "Adobe Acrobat "},
    {"webobjarch", "ARCHIVES", "Archive "},
    {"webobjword", "MS WORD", "MS Word "},
    {"webobjexcel", "MS EXCEL", "MS Excel "},
    {"webobjppoint", "MS POWERPOINT", "MS PowerPoint "},
    {"webobjrtf", "RICH TEXT", "Rtf "},
    {"webobjtxt", "TXT", "Txt "},
    {"htmmisccode", "HTMLCODE", "Html Code "},
    {"htmmiscform", "FORMS", "Form "},
    {"htmmiscrepeat", "DATA", "Structure data "},
    {"search", "SEARCH", "Search "},
    {"statvisit", "VISITS STATISTICS", "Visit Request "},
    {"statrequest", "SEARCH STATISTICS", "Search Request "},
    {"statformdata", "HTML FORM STATISTICS", "Html Form Request "},
    {"htmgallery", "GALLERIES", "Gallery "},
    {"htmvotes", "VOTES", "Votes "},
}};

// Compares letter by letter, so "HtmlPage" finds nothing although StringToHyperLinkType would
// accept it. The pointer leads into the constant table: it stays valid while the program runs and
// the caller must not free it.
const TXnTreeObjectKind* FindTreeObjectKind(std::string_view type) {
  for (const TXnTreeObjectKind& kind : kXnTreeObjectKinds)
    if (kind.Type == type) return &kind;
  // Reached for an empty type too, as no row has one. Callers have to test for null before reading
  // the folder name or the prefix.
  return nullptr;
}

// Indexed by TXnLinkKind. The empty texts at 0 and 11 are placeholders for kinds without a type,
// which is why both searches below leave these two positions out of their loops.
const std::array<std::string_view, kXnLinkKindCount> kXnLinkKindTypes = {
    "",           "htmlpage",     "weblinkfile",   "weblinkftp",  "weblinkgopher", "weblinkhttp",
    "weblinkhttps", "weblinkmailto", "weblinknews", "weblinktelnet", "weblinkwais", "",
};

// Runs parallel to kXnLinkKindTypes, so both tables have to grow together. A page (kind 1) has no
// scheme, and neither do the two kinds without a type. Mail and news addresses take a bare colon,
// without slashes, as their URL forms require.
const std::array<std::string_view, kXnLinkKindCount> kXnLinkKindSchemes = {
    "", "", "file///", "ftp://", "gopher://", "http://", "https://", "mailto:", "news:", "telnet://",
    "wais://", "",
};

// Turns a stored type into its kind in any letter case: "WebLinkHttp" is lowered to "weblinkhttp",
// matches at k = 5 and gives xnlkHttp.
TXnLinkKind StringToHyperLinkType(std::string_view type) {
  const std::string lower = LowerAscii(type);
  // The bounds keep k within 1..10. Starting at 0 or running on to 11 would let an empty text
  // match an empty entry, and an empty type could then come out as xnlkNoObject.
  for (int k = xnlkPage; k <= xnlkWais; ++k)
    if (kXnLinkKindTypes[k] == lower) return static_cast<TXnLinkKind>(k);
  return xnlkNone;
}

// Differs from StringToHyperLinkType in two ways: letter case counts, and pages are left out, so
// "htmlpage" gives 0 like any unknown type.
int ALinkDecode(std::string_view type) {
  // Starting at xnlkFile = 2 and returning k - 1 gives positions from 1: "weblinkfile" gives 1,
  // "weblinkhttp" gives 4 and "weblinkwais" gives 9. That leaves 0 free to mean no match.
  for (int k = xnlkFile; k <= xnlkWais; ++k)
    if (kXnLinkKindTypes[k] == type) return k - 1;
  return 0;
}

// Indexed by TXnViewStateIndex. The digits inside the names are not positions:
// "toolsview5_html_page" stands at 10 and "toolsview9_searchmachine" at 14. The nameless row keeps
// number 15 taken, so that the gallery band stays at 16; dropping it would shift the later items
// onto the stored values of their neighbours.
const std::array<TXnViewStateItem, kXnViewStateCount> kXnViewStateItems = {{
    {"currentmenuname", TXnViewStateType::kText},
    {"toolsview1_structure", TXnViewStateType::kBoolean},
    {"toolsview2_design_object", TXnViewStateType::kBoolean},
    {"toolsview3_javascript_menu", TXnViewStateType::kBoolean},
    {"toolsview4_meta", TXnViewStateType::kBoolean},
    {"currmenutempl", TXnViewStateType::kText},
    {"image_centered", TXnViewStateType::kBoolean},
    {"image_stretch", TXnViewStateType::kBoolean},
    {"sitestructlistposition", TXnViewStateType::kInteger},
    {"currentsitestrucname", TXnViewStateType::kText},
    {"toolsview5_html_page", TXnViewStateType::kBoolean},
    {"toolsview6_html_links", TXnViewStateType::kBoolean},
    {"toolsview7_misc", TXnViewStateType::kBoolean},
    {"toolsview8_stat", TXnViewStateType::kBoolean},
    {"toolsview9_searchmachine", TXnViewStateType::kBoolean},
    {"", TXnViewStateType::kText},
    {"toolsview10_gallery", TXnViewStateType::kBoolean},
    {"favicon_centered", TXnViewStateType::kBoolean},
    {"favicon_strech", TXnViewStateType::kBoolean},
    {"favpict_centered", TXnViewStateType::kBoolean},
    {"favpict_strech", TXnViewStateType::kBoolean},
    {"currmenustrucname", TXnViewStateType::kText},
}};

// The order differs from the view-state numbers (the search band has state 14 but comes before the
// one with state 12), so the state has to be taken from the ViewState field and not from the
// position. Each Right is spelled exactly as a Code in kXnPrivileges; a change on one side only
// would leave PrivilegeIndex without a match.
const std::array<TXnToolBand, 10> kXnToolBands = {{
    {"Structures", "AToggleStructure", "toolstruc", xnvsToolsViewStructure},
    {"Design Objects", "AToggleDesignObject", "tooldesign", xnvsToolsViewDesignObject},
    {"Menu", "AToggleJSMenu", "toolmenu", xnvsToolsViewJavaScriptMenu},
    {"Meta", "AToggleMeta", "toolmeta", xnvsToolsViewMeta},
    {"Html Pages", "AToggleHtmlPages", "toolpage", xnvsToolsViewHtmlPage},
    {"Html Links", "AToggleHtmlLinks", "toollinks", xnvsToolsViewHtmlLinks},
    {"Search Machine", "AToggleSearchMachine", "toolsearcm", xnvsToolsViewSearchMachine},
    {"Miscellaneous", "AToggleMisc", "toolmisc", xnvsToolsViewMisc},
    {"Statistics", "AToggleStat", "toolstat", xnvsToolsViewStat},
    {"Galleries", "AToggleGallery", "toolgall", xnvsToolsViewGallery},
}};

// Rows 10 to 19 are the tool bands in the order of kXnToolBands, so band 0 corresponds to row 10
// and band 9 to row 19. Their captions begin with "Disable" because holding the right hides the
// band, while the labels leave that word out.
const std::array<TXnPrivilegeEntry, kXnPrivilegeCount> kXnPrivileges = {{
    {"Connection", "Authentification", "authent"},
    {"Administrator", "Administrator", "adm"},
    {"Preferences", "Preference", "sitepref"},
    {"Edit CSS Styles Table", "Edit Css Styles Table", "sitecss"},
    {"Manage Site Registered User", "Manage Site Registered User", "siteuser"},
    {"Manage Site Registered Users Groups", "Manage Site Registered Users Groups", "siteusergroup"},
    {"Internet Publish", "Internet Publish", "sitepublish"},
    {"Manage Contexts List", "Manage Contexts List", "sitecontx"},
    {"Apply Context to Item", "Apply Context to Item", "applycontx"},
    {"Drag Items Over Contexts", "Drag Items Over Contexts", "dragcontx"},
    {"Disable Tools: Structures", "Tools: Structures", "toolstruc"},
    {"Disable Tools: Design Objects", "Tools: Design Objects", "tooldesign"},
    {"Disable Tools: Menu", "Tools: Menu", "toolmenu"},
    {"Disable Tools: Meta", "Tools: Meta", "toolmeta"},
    {"Disable Tools: Html Page", "Tools: Html Page", "toolpage"},
    {"Disable Tools: Links", "Tools: Links", "toollinks"},
    {"Disable Tools: Search Machine", "Tools: Search Machine", "toolsearcm"},
    {"Disable Tools: Miscellaneous", "Tools: Miscellaneous", "toolmisc"},
    {"Disable Tools: Statistics", "Tools: Statistics", "toolstat"},
    {"Disable Tools: Galleries", "Tools: Galleries", "toolgall"},
    {"Data Language", "Data Language", "datalang"},
}};

// Searches by Code alone; captions and labels are not looked at. "adm" gives 1 and "datalang"
// gives 20.
int PrivilegeIndex(std::string_view code) {
  for (int i = 0; i < kXnPrivilegeCount; ++i)
    if (kXnPrivileges[i].Code == code) return i;
  // As 0 is a real position ("authent"), a missing code needs a negative answer, and callers must
  // test for it before indexing.
  return -1;
}

}  // namespace lumen
