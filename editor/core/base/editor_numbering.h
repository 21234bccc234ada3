#pragma once

// The editor's fixed numberings. Other parts of the editor index into these
// by number (register items, status items, frame kinds, the view-state items
// that the ini file stores by position, ...), so the numbers are stored data
// or protocol: never renumber a member, only append where a list allows it.

#include <array>
#include <cstdint>
#include <string_view>

namespace lumen {

// ---- Unsaved-change register items (TXnModifWarn of the data module) -------

enum TXnModifIndex : int {
  xnmiConnection = 0,
  xnmiPreference = 1,
  xnmiUnused2 = 2,  // keeps the later items at their numbers; never flagged
  xnmiMenuItem = 3,
  xnmiObjectImage = 4,
  xnmiSiteStrucItem = 5,
  xnmiMetaKeywords = 6,
  xnmiMetaDescription = 7,
  xnmiMetaCustom = 8,
  xnmiMetaRefresh = 9,
  xnmiObjectText = 10,
  xnmiObjectFolder = 11,
  xnmiHtmlLinks = 12,
  xnmiHtmlPage = 13,
  xnmiStatVisit = 14,
  xnmiStatRequest = 15,
  xnmiSearchForm = 16,
  xnmiSearchTemplate = 17,
  xnmiCSSChoice = 18,
  xnmiObjectForm = 19,
  xnmiHtmlCode = 20,
  xnmiWebObjectFlash = 21,
  xnmiMenuTemplate = 22,
  xnmiBackground = 23,
  xnmiTextObjectTmpl = 24,
  xnmiGallery = 25,
  xnmiGalleryTmpl = 26,
  xnmiHtmlFormAction = 27,
  xnmiFormData = 28,
  xnmiFavicon = 29,
  xnmiVirtPath = 30,
  xnmiVotes = 31,
  xnmiVotesTmpl = 32,
  xnmiHtmlMenuItem = 33,
  xnmiHtmlMenuItemTmpl = 34,
  xnmiRegisterUser = 35,
};
inline constexpr int kXnModifItemCount = 36;

// The question of one register item. Index 2 has empty texts.
struct TXnModifItemText {
  std::string_view ObjectName;
  std::string_view MessageWarn;
  std::string_view CaptionWarn;
};
extern const std::array<TXnModifItemText, kXnModifItemCount> kXnModifItemTexts;

// ---- Status items (TXnStatusControl of the data module) ---------------------

// Indexes 0..68; the name is the tree or list the item guards.
inline constexpr int kXnStatusItemCount = 69;
extern const std::array<std::string_view, kXnStatusItemCount> kXnStatusItemNames;

enum TXnStatusIndex : int {
  xnsiTVChoice = 0,
  xnsiTVTriPict = 1,
  xnsiTVTextObject = 2,
  xnsiTVImageObjects = 3,
  xnsiTVPageLink = 4,
  xnsiFrMetaRefreshLink = 5,
  xnsiTVMeta = 6,
  xnsiTVAvailableMeta = 7,
  xnsiTVPageChoice = 8,
  xnsiTVStatAvailablePage = 9,
  xnsiTVStat = 10,
  xnsiTVLinks = 11,
  xnsiTVPages = 12,
  xnsiTVMisc = 13,
  xnsiTVSearch = 14,
  xnsiTVCss = 15,
  xnsiTVPageList = 16,
  xnsiTVWebObject = 17,
  xnsiTVLinksAddObject = 18,
  xnsiTVMap = 19,
  xnsiTVText17 = 20,
  xnsiTVSearch15 = 21,
  xnsiTVObjectFlash = 22,
  xnsiTVImageRep = 23,
  xnsiTVTextRep = 24,
  xnsiTVPageRep = 25,
  xnsiTVFlashRep = 26,
  xnsiTVMiscRep = 27,
  xnsiTVSpecialRep = 28,
  xnsiTVCssStylesRep = 29,
  xnsiTTVMetaRep = 30,
  xnsiTVBackground = 31,
  xnsiTVBack = 32,
  xnsiTVBackRep = 33,
  xnsiTVBackgroundList = 34,
  xnsiTTTextObjectTmpl = 35,
  xnsiTvTextTemplateList = 36,
  xnsiTVTextTmplRep = 37,
  xnsiTVGalleryStruc = 38,
  xnsiTVAvailableGallery = 39,
  xnsiTVGalleryFieldRep = 40,
  xnsiTVGalleryChoice25 = 41,
  xnsiTVSearchMachineFieldRep = 42,
  xnsiTVMailTo = 43,
  xnsiTVResultPage = 44,
  xnsiTVHeaderScriptAvailable = 45,
  xnsiTVHtmlCode12 = 46,
  xnsiTVHttp = 47,
  xnsiTVHttps = 48,
  xnsiTVCodes = 49,
  xnsiTVText27 = 50,
  xnsiTVAnnTextResult = 51,
  xnsiTVAnnGalleryChoice = 52,
  xnsiTVFavoritIcon = 53,
  xnsiTVFavIconRep = 54,
  xnsiTVVotesChoice30 = 55,
  xnsiTVVotes = 56,
  xnsiTVPageResultVote = 57,
  xnsiTVEmailVote = 58,
  xnsiTVVotesRep = 59,
  xnsiTVVotesChoice31 = 60,
  xnsiTVTextItemLink = 61,
  xnsiTVFailedPage = 62,
  xnsiTVSuccessPage = 63,
  xnsiTVEmailConfirm = 64,
  xnsiTVVisProfilePage33 = 65,
  xnsiTVVisRegisterPage33 = 66,
  xnsiTVNaviGallery36 = 67,
  xnsiTVActionFailedPage = 68,
};

// ---- Frame kinds (CurrentLUMGATEFrame) --------------------------------------

enum TXnLUMGATEFrame : int {
  xnlumgateNONE = 0,
  xnlumgateHTMLPAGE,
  xnlumgateMENUTMPL,
  xnlumgateMENUITEM,
  xnlumgateHTMLLINK,
  xnlumgateOBJECTTEXT,
  xnlumgateOBJECTTEXTTMPL,
  xnlumgateOBJECTIMG,
  xnlumgateOBJECTFOLDER,
  xnlumgateWEBOBJFLASH,
  xnlumgateSEARCHMACHINETMPL,
  xnlumgateMETAKEYWORDS,
  xnlumgateMETADESCRIPTION,
  xnlumgateMETACUSTOM,
  xnlumgateMETAREFRESH,
  xnlumgateSITESTRUCITEM,
  xnlumgateSTATVISIT,
  xnlumgateSTATREQUEST,
  xnlumgateHTMLCODE,
  xnlumgateSEARCHFORM,
  xnlumgateBACKGROUND,
  xnlumgateGALLERY,
  xnlumgateGALLERYTMPL,
  xnlumgateHTMLFORMACTION,
  xnlumgateFORMDATA,
  xnlumgateFAVICON,
  xnlumgateVIRTUALPATHTMPL,
  xnlumgateVOTES,
  xnlumgateVOTESTMPL,
  xnlumgateHTMLMENUITEM,
  xnlumgateHTMLMENUITEMTMPL,
  xnlumgateREGISTERUSER,
};
inline constexpr int kXnFrameKindCount = 32;

// The register item that guards each frame kind; -1 for none (kind 0).
extern const std::array<int, kXnFrameKindCount> kXnFrameModifIndex;

// ---- Object kinds (rtree.type) ----------------------------------------------

// A kind created in the object trees: its type, the name of its root folder
// and the prefix of a new item's name (prefix + queue).
struct TXnTreeObjectKind {
  std::string_view Type;
  std::string_view RootFolderName;
  std::string_view ItemPrefix;
};
inline constexpr int kXnTreeObjectKindCount = 37;
extern const std::array<TXnTreeObjectKind, kXnTreeObjectKindCount> kXnTreeObjectKinds;
// The kind of `type` (exact comparison), or null.
const TXnTreeObjectKind* FindTreeObjectKind(std::string_view type);

// Kinds kept as flat lists by the named-list dialogs: with parent 0 ...
inline constexpr std::array<std::string_view, 4> kXnListKindsParentZero = {
    "menujsitems", "menutmpl", "sitestruc", "htmlmenu"};
// ... and without a parent.
inline constexpr std::array<std::string_view, 7> kXnListKindsNoParent = {
    "searcht", "tmplgallery", "formaction", "sitestructmpl", "tmplvotes", "htmlmenutmpl", "reguserform"};
// The single site row.
inline constexpr std::string_view kXnSiteType = "site";
// Sub-folders are named this + their queue.
inline constexpr std::string_view kXnSubFolderPrefix = "Folder ";

// Page-object kinds of the property dialog (TDM.IndexObject). 5, 8 and 13
// are used by no command; 21, 22 and 24 are the dialog's own modes.
enum TXnPageObjectKind : int {
  xnpoFieldText = 0,
  xnpoFieldHidden = 1,
  xnpoFieldTextarea = 2,
  xnpoFieldCheckbox = 3,
  xnpoFieldRadio = 4,
  xnpoUnused5 = 5,
  xnpoFieldList = 6,
  xnpoFieldMenu = 7,
  xnpoUnused8 = 8,
  xnpoFieldImage = 9,
  xnpoFieldFile = 10,
  xnpoFieldButton = 11,
  xnpoEditArea = 12,
  xnpoUnused13 = 13,
  xnpoObjImage = 14,
  xnpoObjectSearch = 15,
  xnpoObjectSearchResult = 16,
  xnpoObjText = 17,
  xnpoHtmlCode = 18,
  xnpoShockwaveFlash = 19,
  xnpoAnchor = 20,
  xnpoHyperlink = 21,
  xnpoTable = 22,
  xnpoHorizontalRule = 23,
  xnpoTableCell = 24,
  xnpoGallery = 25,
  xnpoContainer = 26,
  xnpoAnnonce = 27,
  xnpoCounter = 28,
  xnpoVirtualPath = 29,
  xnpoVotes = 30,
  xnpoVotesResult = 31,
  xnpoHtmlMenu = 32,
  xnpoCurrentVisitor = 33,
  xnpoLogout = 34,
  xnpoUserProfile = 35,
  xnpoNavigation = 36,
  xnpoQueryField = 37,
};
inline constexpr int kXnPageObjectKindCount = 38;

// ---- Link kinds (shared with the JavaScript menu items) ----------------------

enum TXnLinkKind : int {
  xnlkNone = 0,
  xnlkPage = 1,
  xnlkFile = 2,
  xnlkFtp = 3,
  xnlkGopher = 4,
  xnlkHttp = 5,
  xnlkHttps = 6,
  xnlkMailto = 7,
  xnlkNews = 8,
  xnlkTelnet = 9,
  xnlkWais = 10,
  xnlkNoObject = 11,  // the link names no object (an id below 0)
};
inline constexpr int kXnLinkKindCount = 12;
// The rtree type of each kind; empty for 0 and 11.
extern const std::array<std::string_view, kXnLinkKindCount> kXnLinkKindTypes;
// The address scheme shown before a link's address (kinds 2..10), empty
// otherwise.
extern const std::array<std::string_view, kXnLinkKindCount> kXnLinkKindSchemes;
// The kind of a type, compared after lower-casing; 0 for any other type.
TXnLinkKind StringToHyperLinkType(std::string_view type);
// The position 1..9 of a web-link type ("weblinkfile" .. "weblinkwais",
// exact comparison); 0 when it is none of them. It is the link kind minus one.
int ALinkDecode(std::string_view type);

// ---- View-state items (DM.XnParamsStore, ini section "data") ----------------

// Stored under "Param_" + index: the order is the ini file's format.
enum TXnViewStateIndex : int {
  xnvsCurrentMenuName = 0,
  xnvsToolsViewStructure = 1,
  xnvsToolsViewDesignObject = 2,
  xnvsToolsViewJavaScriptMenu = 3,
  xnvsToolsViewMeta = 4,
  xnvsCurrMenuTempl = 5,
  xnvsImageCentered = 6,
  xnvsImageStretch = 7,
  xnvsSiteStructListPosition = 8,
  xnvsCurrentSiteStrucName = 9,
  xnvsToolsViewHtmlPage = 10,
  xnvsToolsViewHtmlLinks = 11,
  xnvsToolsViewMisc = 12,
  xnvsToolsViewStat = 13,
  xnvsToolsViewSearchMachine = 14,
  xnvsUnnamed15 = 15,
  xnvsToolsViewGallery = 16,
  xnvsFaviconCentered = 17,
  xnvsFaviconStrech = 18,
  xnvsFavpictCentered = 19,
  xnvsFavpictStrech = 20,
  xnvsCurrMenuStrucName = 21,
};
inline constexpr int kXnViewStateCount = 22;

enum class TXnViewStateType { kText, kBoolean, kInteger };
struct TXnViewStateItem {
  std::string_view Name;  // empty for item 15
  TXnViewStateType Type;
};
extern const std::array<TXnViewStateItem, kXnViewStateCount> kXnViewStateItems;

// A tool band with its toggle, the right that hides it from a user without
// "adm" and its view-state item, in the order bands are restored.
struct TXnToolBand {
  std::string_view Caption;
  std::string_view Toggle;
  std::string_view Right;
  int ViewState;
};
extern const std::array<TXnToolBand, 10> kXnToolBands;

// ---- Privileges, in the order of the users window's check list -------------

struct TXnPrivilegeEntry {
  std::string_view Caption;  // check-list caption
  std::string_view Label;    // adml.label written for new rows
  std::string_view Code;     // adml.priv
};
inline constexpr int kXnPrivilegeCount = 21;
extern const std::array<TXnPrivilegeEntry, kXnPrivilegeCount> kXnPrivileges;
// The position of `code` in kXnPrivileges (exact comparison), or -1.
int PrivilegeIndex(std::string_view code);

}  // namespace lumen
