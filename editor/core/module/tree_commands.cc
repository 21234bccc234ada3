/*
 * Fills the object trees and template lists from rtree, prepares their popup menus and keeps the
 * tool bands in step with their toggles. A fill command looks up its control by name; trees are
 * read through the shared expander, and a status item per tree lets a filled one be skipped until
 * ClearStatusControl resets it. Branches opened later go through ExpandTreeView. A popup takes
 * tree and cursor from the drag object, finds the type of the branch there and enables menu
 * entries to match. Band states live in the parameter store, whose items SetupDataModuleViewState
 * must have added before toggles can be saved or restored.
 */
#include "editor/core/module/tree_commands.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <variant>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/dm_host.h"
#include "editor/core/status/status_control.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view.h"
#include "editor/core/trees/tree_view_expand.h"
#include "foundation/authorization.h"
#include "foundation/params_store.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Fill commands: the control by component name, its status item (-1 for a
// list, refilled on every call), the type filter, and whether context
// folders are shown to everyone (the picture picker).
struct FillCommand {
  const char* action;
  const char* control;
  int status;
  const char* type;
  bool temp_allow;
};
// The status column also picks the route: a negative value goes to FillListBox, which compares the
// type with =, so a % pattern belongs in tree rows only. Two rows may share a type, as TVBack and
// TVBackgroundList do, but each tree needs its own status item, or filling one would make the
// other look filled.
constexpr FillCommand kFillCommands[] = {
    {"AFillTVTextObject", "TVTextObjects", xnsiTVTextObject, "htmobjtext", false},
    {"AFillTVTextTmplObject", "TVTextTmplObjects", xnsiTTTextObjectTmpl, "tmplobjtext", false},
    {"AFillTVTextTemplateList", "TVTextTemplateList", xnsiTvTextTemplateList, "tmplobjtext", false},
    {"AFillTVImageObject", "TVImageObjects", xnsiTVImageObjects, "htmobjimg", false},
    {"AFillTVTriPict", "TVTriPict", xnsiTVTriPict, "htmobjimg", true},
    {"AFillTVFavoritIcon", "TVFavoritIcons", xnsiTVFavoritIcon, "htmfavicon", false},
    {"AFillWebObjects", "TVWebObjects", xnsiTVWebObject, "webobj%", false},
    {"AFillTVPages", "TVPages", xnsiTVPages, "htmlpage", false},
    {"AFillTVBack", "TVBack", xnsiTVBack, "htmlback", false},
    {"AFillTVBackgroundList", "TVBackgroundList", xnsiTVBackgroundList, "htmlback", false},
    {"AFillTVLinks", "TVLinks", xnsiTVLinks, "weblink%", false},
    {"AFillTVMeta", "TVMeta", xnsiTVMeta, "htmeta%", false},
    {"AFillTVMisc", "TVMisc", xnsiTVMisc, "htmmisc%", false},
    {"AFillTVStat", "TVStat", xnsiTVStat, "stat%", false},
    {"AFillSearchStruc", "TVSearchMachine", xnsiTVSearch, "search", false},
    {"AFillTVGallaryObject", "TVGalleryStruc", xnsiTVGalleryStruc, "htmgallery", false},
    {"AFillTVVotes", "TVVotes", xnsiTVVotes, "htmvotes", false},
    {"AFillFormActionList", "LBFormAction", -1, "formaction", false},
    {"AFillGalleryTmplList", "LBGalleryTmpl", -1, "tmplgallery", false},
    {"AFillListSearchTemplate", "LBSearchTemplate", -1, "searcht", false},
    {"AFillListTemplateMenu", "LBMenuTemplate", -1, "menutmpl", false},
    {"AFillListTemplateMenuH", "LBHtmlMenuTemplate", -1, "htmlmenutmpl", false},
    {"AFillRegisterUser", "LBRegisterUserParams", -1, "reguserform", false},
    {"AFillVirtTmplList", "LBSiteStrucTmpl", -1, "sitestructmpl", false},
    {"AFillVotesTmplList", "LBVotesTmpl", -1, "tmplvotes", false},
};

// The name is what SetEnableMenuItem compares with a branch's object type; an entry given no name
// takes its action's name.
TXnMenuEntry A(const char* action, const char* name = "") { return {name[0] ? name : action, action, true, {}}; }
TXnMenuEntry Sep() { return {"-", "", true, {}}; }
// A submenu has no action of its own. Its children sit in Items, the level the type filter works
// on.
TXnMenuEntry Sub(const char* name, std::vector<TXnMenuEntry> items) { return {name, "", true, std::move(items)}; }

// The object trees' popup menus, keyed by their tree.
std::vector<std::pair<std::string, TXnPopupMenu>> MakeMenus() {
  // Position 1 holds the new-item entry here and the "New ..." submenu in the trees with several
  // kinds. APopUpObjects relies on that index, so an entry inserted above it would make the type
  // filter act on the wrong one.
  auto simple = [](const char* menu, const char* folder, const char* item, const char* type, const char* del) {
    return TXnPopupMenu{menu, {A(folder), A(item, type), Sep(), A(del)}};
  };
  return {
      {"TVTextObjects", simple("PMTextObject", "ANewTextFolder", "ANewText", "htmobjtext", "ADeleteObjText")},
      {"TVTextTmplObjects",
       simple("PMTextTmplObject", "ANewTextTmplFolder", "AAddTextTemplate", "AAddTextTemplate", "ADeleteTextTemplate")},
      {"TVImageObjects", simple("PMImageObject", "ANewImageFolder", "ANewImage", "htmobjimg", "ADeleteObjImage")},
      {"TVFavoritIcons", simple("PMFavicon", "ANewFavoritIconFolder", "ANewFavicon", "htmfavicon", "ADeleteFavoritIcon")},
      {"TVWebObjects",
       {"PMWebObjects",
        {A("ANewWebObjectFolder"),
         Sub("New Object", {A("ANewShockwaveFlash", "webobjflash"), A("ANewAdobeAcrobatReader", "webobjpdf"), Sep(),
                            A("ANewMSWord", "webobjword"), A("ANewMSExcel", "webobjexcel"),
                            A("ANewMSPowerPoint", "webobjppoint"), Sep(), A("ANewRTF", "webobjrtf"),
                            A("ANewSimpleText", "webobjtxt"), Sep(), A("ANewArchive", "webobjarch")}),
         Sep(), A("ADeleteWebObject")}}},
      {"TVMeta",
       {"PMMeta",
        {A("ANewMetaFolder"),
         Sub("New Meta", {A("ANewMetaKeywords", "htmetakeyw"), A("ANewMetaDescription", "htmetadesc"),
                          A("ANewMetaRefresh", "htmetarefresh"), A("ANewMetaCustom", "htmetacustom")}),
         Sep(), A("ADeleteMeta")}}},
      {"TVPages", simple("PMPages", "ANewHtmlPageFolder", "ANewHtmlPage", "ANewHtmlPage", "ADeleteHtmlPage")},
      {"TVBack", simple("PMBack", "ANewFolderBack", "ANewBackground", "ANewBackground", "ADeleteBack")},
      {"TVLinks",
       {"PMLink",
        {A("ANewLinkFolder"),
         Sub("New Link", {A("ANewLinkFile", "weblinkfile"), A("ANewLinkFtp", "weblinkftp"),
                          A("ANewLinkGopher", "weblinkgopher"), A("ANewLinkHttp", "weblinkhttp"),
                          A("ANewLinkHttps", "weblinkhttps"), A("ANewLinkMailto", "weblinkmailto"),
                          A("ANewLinkNews", "weblinknews"), A("ANewLinkTelnet", "weblinktelnet"),
                          A("ANewLinkWais", "weblinkwais")}),
         Sep(), A("ADeleteLinks")}}},
      {"TVSearchMachine", simple("PMSearch", "ANewSearchFolder", "ANewSearch", "ANewSearch", "ADeleteSearch")},
      {"TVMisc", simple("PMMisc", "ANewFolderMisc", "ANewMiscHtmlCode", "ANewMiscHtmlCode", "ADeleteMisc")},
      {"TVStat",
       {"PMStat",
        {A("ANewStatFolder"),
         Sub("New Request", {A("ANewStatVisit", "statvisit"), A("ANewStatRequest", "statrequest"),
                             A("ANewStatHtmlForm")}),
         Sep(), A("ADeleteStat")}}},
      {"TVGalleryStruc", simple("PMGalleryStruc", "ANewGalleryFolder", "ANewGallery", "ANewGallery", "ADeleteGallery")},
      {"TVVotes", simple("PMVotes", "ANewVotesFolder", "ANewVotes", "htmvotes", "ADeleteVotes")},
      {"TVCSS", {"PMStyleSheet", {A("ANewStyleFolder"), A("AEditStyle"), Sep(), A("ADeleteStyle"), A("ACssStyleApply"),
                                  A("ACssStyleDone")}}},
      // The menu trees.
      {"XnWebJSMenuTreeView",
       {"PMJsMenu", {A("AAddMenuItem"), A("ADeleteMenuItem"), Sep(), A("AExpand"), A("ACollaps")}}},
      {"XnSiteStrucTreeView",
       {"PMSiteStruc",
        {A("AAddSiteStructItem"), A("ADeleteStructItem"), Sep(), A("ASiteStructExpand"), A("ASiteStructCollaps")}}},
      {"XnWebMenuTreeView",
       {"PMHtmlMenu", {A("AAddMenuItemH"), A("ADeleteMenuItemH"), Sep(), A("AExpandH"), A("ACollapsH")}}},
      // The template lists.
      {"LBMenuTemplate", {"PMListTmplMenu", {A("AGetMenuTeplateList")}}},
      {"LBHtmlMenuTemplate", {"PMHtmlMenuTmpl", {A("AHtmlMenuTmplList")}}},
      {"LBSiteStrucTmpl", {"PMListVirtPathTmpl", {A("AListVirtPathTmplManage")}}},
      {"LBGalleryTmpl", {"PMListGalleryTmpl", {A("AGalleryTmplListManage")}}},
      {"LBFormAction", {"PMListFormAction", {A("AFormActionListManage")}}},
      {"LBVotesTmpl", {"PMListVotesTmpl", {A("AVotesTmplListManage")}}},
      {"LBRegisterUserParams", {"PMRegisterUser", {A("ARegisterUserListManage")}}},
      {"LBSearchTemplate", {"PMListTemplSearch", {A("ANewSearchTemlate")}}},
  };
}

bool BoolValue(const TXnParamValue& v) {
  // A value holding another type counts as false, where std::get would throw.
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  return false;
}

}  // namespace

// The menus are built once per object, so enabled flags set for one popup stay until a later popup
// changes them.
TDmTrees::TDmTrees(TDmContext& context, TXnStatusControl& status)
    : ctx_(context), status_(status), menus_(MakeMenus()) {}

void TDmTrees::BindActions() {
  TXnActionList& am = *ctx_.AM;
  for (const FillCommand& c : kFillCommands) {
    // The row is captured by value and the control is looked up on each run, so a control created
    // after binding is found, and a missing one makes the command do nothing.
    am.SetHandler(c.action, [this, c] {
      if (c.status < 0) {
        if (TXnListControl* list = ctx_.List(c.control)) FillListBox(*list, c.type);
      } else if (TXnTreeView* tree = ctx_.Tree(c.control)) {
        if (c.temp_allow) ctx_.XnDBTreeViewExpand->TempAllow = true;
        FillTreeView(*tree, c.status, "", "", c.type);
      }
    });
  }
  for (const TXnToolBand& band : kXnToolBands) {
    const std::string toggle(band.Toggle);
    am.SetHandler(toggle, [this, toggle] { Toggle(toggle); });
  }
  am.SetHandler("AGetToolsViewState", [this] { AGetToolsViewState(); });
  am.SetHandler("APopUpObjects", [this] { APopUpObjects(); });
}

// Only xnisTrue counts as filled. A tree that came back empty is marked xnisFalse, so the next
// call queries again. A status index outside the collection is not looked up and so cannot skip
// the fill.
void TDmTrees::FillTreeView(TXnTreeView& tree, int status_index, const std::string& item_filter,
                            const std::string& folder_filter, const std::string& type) {
  TXnDBTreeViewExpand& expand = *ctx_.XnDBTreeViewExpand;
  // Set ahead of the early return, so the expander points at the tree just asked for even when
  // nothing is read.
  expand.TreeView = &tree;
  if (status_index >= 0 && status_index < status_.StatusCollection().Count() &&
      status_.StatusCollection().GetItem(status_index).Status() == xnisTrue) {
    return;
  }
  // The three guards live to the end of the function, so clearing, filling and selecting all
  // happen inside them.
  TXnTreeUpdate update(tree);
  TXnRunBurst burst(*ctx_.XnRun);
  TXnRunBurst burst_alt(*ctx_.XnRunAlt);
  tree.Clear();
  // A null node asks for the top level; ExpandTreeView passes the node whose children it wants.
  expand.Expand(nullptr, ctx_.currentSiteNum, type, folder_filter, item_filter);
  if (tree.Count() > 0) {
    tree.Select(tree.TopLevel(0));
    status_.SetStatus(status_index, xnisTrue);
  } else {
    status_.SetStatus(status_index, xnisFalse);
  }
}

void TDmTrees::ExpandTreeView(TXnTreeView& tree, TXnTreeNode* node, bool allow, const std::string& item_filter,
                              const std::string& folder_filter, const std::string& type) {
  // The placeholder marks a branch whose children have not been read yet. Without one the call
  // does nothing, so an opened branch is not read again and its nodes are not doubled.
  if (node == nullptr || !tree.HasPlaceholder(node)) return;
  TXnDBTreeViewExpand& expand = *ctx_.XnDBTreeViewExpand;
  expand.TreeView = &tree;
  TXnTreeUpdate update(tree);
  TXnRunBurst burst(*ctx_.XnRun);
  TXnRunBurst burst_alt(*ctx_.XnRunAlt);
  // The placeholder has to go first, or it would remain beside the real children.
  tree.DeleteChildren(node);
  expand.TempAllow = allow;
  expand.Expand(node, ctx_.currentSiteNum, type, folder_filter, item_filter);
}

void TDmTrees::FillListBox(TXnListControl& list, const std::string& type) {
  TXnRun& run = *ctx_.XnRun;
  TXnRows rows = SelectRows(run, "select id,name from rtree where type = " + run.GetEscapeString(type));
  // Clearing on every call keeps repeated fills from piling up duplicates. Each item carries its
  // rtree id as data.
  list.Clear();
  for (const auto& row : rows) list.Add(row[1], StringToInt(row[0]));
}

// With the status no longer xnisTrue, the next FillTreeView for this index reads the tree again.
void TDmTrees::ClearStatusControl(int index) { status_.SetStatus(index, xnisNone); }

// Changes the node's text in the tree only; no row is written here. The node is found by the
// context's stored absolute index, and an index without a node is ignored.
void TDmTrees::ChangeTVItemName(const std::string& caption) {
  TXnTreeView* tree = ctx_.TreeView;
  if (tree == nullptr) return;
  if (TXnTreeNode* node = tree->NodeAtAbsoluteIndex(ctx_.CurrentTreeAbsoluteIndex)) tree->SetText(node, caption);
}

void TDmTrees::Toggle(const std::string& toggle) {
  for (const TXnToolBand& band : kXnToolBands) {
    if (band.Toggle != toggle) continue;
    TXnAction& action = ctx_.AM->Get(toggle);
    // The state flips first. From here on Checked() is the new state, which the window and the
    // store both follow.
    action.SetChecked(!action.Checked());
    const std::string caption(band.Caption);
    if (ctx_.Window != nullptr) {
      // A band about to be hidden is collapsed before its visibility changes.
      if (!action.Checked()) ctx_.Window->CollapseBand(caption);
      ctx_.Window->SetBandVisible(caption, action.Checked());
    }
    // ViewState is a position among the store's items, hence the check against their count: with 5
    // items, position 4 can still be saved and 5 is skipped.
    if (TXnParamsStore* store = ctx_.XnParamsStore; store != nullptr && band.ViewState < store->ParamItems().Count()) {
      store->ParamItems().GetItem(band.ViewState).SetValue(action.Checked());
      // The band follows the toggle whether or not the ini file takes it.
      try {
        store->SetStoreParameter(band.ViewState);
      } catch (const std::exception& e) {
        // Without a prompt service the failure passes silently; either way the toggle keeps its
        // new state.
        if (ctx_.Prompt != nullptr)
          ctx_.Prompt->MessageBox(std::string("The settings could not be saved: ") + e.what(), "Error",
                                  kMbOk | kMbIconStop);
      }
    }
    if (ctx_.Window != nullptr) ctx_.Window->SetBandsTop();
    return;
  }
}

// Restores each toggle from the store; a band without a store or a stored item ends unchecked. For
// an administrator the band's visibility follows that state. For other users, holding the band's
// right hides the band and disables its toggle.
void TDmTrees::AGetToolsViewState() {
  TXnParamsStore* store = ctx_.XnParamsStore;
  const bool admin = ctx_.XnAdml != nullptr && ctx_.XnAdml->Allowed("adm", 0);
  for (const TXnToolBand& band : kXnToolBands) {
    bool checked = false;
    if (store != nullptr && band.ViewState < store->ParamItems().Count()) {
      store->GetStoreParameter(band.ViewState);
      checked = BoolValue(store->ParamItems().GetItem(band.ViewState).Value());
    }
    TXnAction& toggle = ctx_.AM->Get(band.Toggle);
    toggle.SetChecked(checked);
    if (ctx_.Window == nullptr) continue;
    const std::string caption(band.Caption);
    if (admin) {
      ctx_.Window->SetBandVisible(caption, checked);
    } else if (ctx_.XnAdml != nullptr && ctx_.XnAdml->Allowed(band.Right, 0)) {
      // Tool rights restrict: they hide a band, never grant one.
      ctx_.Window->SetBandVisible(caption, false);
      toggle.SetEnabled(false);
    }
    // Bands still visible at this point start out collapsed, also when their toggle was restored
    // as checked.
    if (ctx_.Window->BandVisible(caption)) ctx_.Window->CollapseBand(caption);
  }
  if (ctx_.Window != nullptr) ctx_.Window->SetBandsTop();
}

// The folder flag describes the node itself, while the type comes from its top-level ancestor, so
// a node deep in a branch reports the kind of the branch root. Both are reset first, so a null
// node gives false and an empty type. The call also switches the delete command group as a side
// effect.
void TDmTrees::GetCurrentBranchObjectType(bool& folder, TXnTreeView& tree, std::string& type, TXnTreeNode* node) {
  folder = false;
  type.clear();
  TXnActionEnableManage* groups = ctx_.XnAEM;
  if (node == nullptr) {
    if (groups) groups->Activate(xndgDeleteOff);
    return;
  }
  TXnRun& run = *ctx_.XnRun;
  // The sign of the node's data is dropped for the lookup: -42 and 42 both read row 42.
  TXnRows label = SelectRows(run, "select label from rtree where id = " + std::to_string(std::abs(tree.Data(node))));
  folder = !label.empty() && label[0][0] == "folder";
  // A top-level node is the root of its branch, so deletion is switched off for it.
  if (groups) groups->Activate(tree.Parent(node) == nullptr ? xndgDeleteOff : xndgDeleteOn);
  TXnTreeNode* top = tree.TopLevelAncestor(node);
  TXnRows row = SelectRows(run, "select type from rtree where id = " + std::to_string(std::abs(tree.Data(top))));
  if (!row.empty()) type = row[0][0];
}

void TDmTrees::SetEnableMenuItem(TXnPopupMenu& menu, int index, const std::string& name) {
  if (index < 0 || index >= static_cast<int>(menu.Items.size())) return;
  // For webobjpdf in PMWebObjects only ANewAdobeAcrobatReader stays enabled; even the separators,
  // named "-", are disabled. A plain entry has no children, so the loop changes nothing in the
  // flat menus.
  for (TXnMenuEntry& e : menu.Items[static_cast<size_t>(index)].Items) e.Enabled = e.Name == name;
}

// Undoes SetEnableMenuItem, whose flags would otherwise carry over into the next popup.
void TDmTrees::SetEnableAllMenuItems(TXnPopupMenu& menu, int index) {
  if (index < 0 || index >= static_cast<int>(menu.Items.size())) return;
  for (TXnMenuEntry& e : menu.Items[static_cast<size_t>(index)].Items) e.Enabled = true;
}

// The pointer leads into menus_, so changes made through it are kept. Null means that no menu is
// keyed by this name.
TXnPopupMenu* TDmTrees::MenuOfTree(const std::string& tree_name) {
  for (auto& [name, menu] : menus_) {
    if (name == tree_name) return &menu;
  }
  return nullptr;
}

void TDmTrees::APopUpObjects() {
  const std::string source = ctx_.XnDragObject->SourceName();
  TXnPopupMenu* menu = MenuOfTree(source);
  TXnTreeView* tree = ctx_.Tree(source);
  if (menu == nullptr || tree == nullptr) return;
  // The position comes from the drag object, not from the mouse as it is now. Where no node is
  // found the type stays empty, and every kind in the submenu is offered.
  TXnTreeNode* node = tree->GetNodeAt(ctx_.XnDragObject->CursorX(), ctx_.XnDragObject->CursorY());
  bool folder = false;
  std::string type;
  GetCurrentBranchObjectType(folder, *tree, type, node);
  // Needs the folder flag from the call above: the new-folder group is on only when the node
  // itself is a folder.
  if (ctx_.XnAEM != nullptr) ctx_.XnAEM->Activate(folder ? xndgNewFolderOn : xndgNewFolderOff);
  if (!type.empty()) {
    SetEnableMenuItem(*menu, 1, type);
  } else {
    SetEnableAllMenuItems(*menu, 1);
  }
}

void SetupDataModuleViewState(TXnParamsStore& store) {
  store.SetParentControl(false);
  store.SetNameSection("data");
  store.SetUseName(false);
  // The tool bands refer to these items by position, so they must be added in table order.
  // Clearing first keeps a second call from appending the whole set again.
  store.ParamItems().Clear();
  for (const TXnViewStateItem& item : kXnViewStateItems) {
    switch (item.Type) {
      case TXnViewStateType::kBoolean:
        store.ParamItems().Add(xnpkBoolean, false, std::string(item.Name));
        break;
      case TXnViewStateType::kInteger:
        store.ParamItems().Add(xnpkInteger, int64_t{0}, std::string(item.Name));
        break;
      case TXnViewStateType::kText:
        store.ParamItems().Add(xnpkString, std::string(), std::string(item.Name));
        break;
    }
  }
}

}  // namespace lumen
