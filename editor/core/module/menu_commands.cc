/*
 * Runs the commands of three hierarchies (JavaScript menus, site structures and HTML menus)
 * through one set of methods, with a table row supplying what differs between them. GetList fills
 * a drop-down list, ListChange loads the chosen entry's blob into model and tree, FillItem shows
 * the selected node in its item frame, and Save writes the model back. Edits in the tree set an
 * unsaved mark, which Save clears once the data is stored. The loaded id, not the list's
 * selection, says where a save goes, so pending edits must be settled before that id changes. The
 * template lists have a simpler path that opens a dialog and refills a list.
 */
#include "editor/core/module/menu_commands.h"

#include <exception>
#include <string>
#include <variant>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dialog_commands.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/frame_dispatch.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/blob_exchange.h"
#include "foundation/params_store.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "foundation/tag_param_replace.h"

namespace lumen {

// One row per hierarchy; the methods take names, frame kind and unsaved item from here instead of
// branching on the hierarchy.
struct TDmMenuCommands::Spec {
  const char* list;            // the drop-down list
  const char* type;            // rtree type and blb label
  // Index into the settings store's items; the two position helpers ignore an index outside the
  // store.
  int remembered;              // view-state item of the chosen entry
  TXnLUMGATEFrame frame;       // the item frame
  // The unsaved item that an edit in the tree (add, rename, delete) marks
  // and that saving clears: its Yes saves the hierarchy.
  int marks;
  // Asked when the node to delete has children; a leaf goes without a question.
  const char* delete_question;
};

namespace {

constexpr const char* kStructureQuestion =
    "With this area of the structure\nyou delete and all subordinated structures\nContinue?";

// Link panel of a JavaScript menu item by link kind: its title and the
// placeholder that carries the target id in the item's URL.
struct LinkPanel {
  // Compared with the item's LinkType.
  int kind;
  const char* title;
  const char* placeholder;
};
// Kinds 0 and 11 have no row: FillJSItem empties the panel for 0 and leaves it untouched for 11.
constexpr LinkPanel kLinkPanels[] = {
    {1, "PAGE", "#pid"},    {2, "FILE", "#fid"},   {3, "FTP", "#fid"},    {4, "GOPHER", "#fid"},
    {5, "HTTP", "#fid"},    {6, "HTTPS", "#fid"},  {7, "MAILTO", "#fid"}, {8, "NEWS", "#fid"},
    {9, "TELNET", "#fid"},  {10, "WAIS", "#fid"},  {12, "IMAGE", "#iid"},
};

// Template lists: the command, its dialog, the list it refills and the type.
struct TemplateList {
  const char* action;
  const char* dialog;
  const char* list;
  const char* type;
};
constexpr TemplateList kTemplateLists[] = {
    {"AGetMenuTeplateList", "TFListTemplMenu", "LBMenuTemplate", "menutmpl"},
    {"AHtmlMenuTmplList", "TFListHtmlMenuItemTmpl", "LBHtmlMenuTemplate", "htmlmenutmpl"},
    {"AListVirtPathTmplManage", "TFListVirtPathTmpl", "LBSiteStrucTmpl", "sitestructmpl"},
    {"AGalleryTmplListManage", "TFListGalleryTmpl", "LBGalleryTmpl", "tmplgallery"},
    {"AFormActionListManage", "TFListHtmlFormAction", "LBFormAction", "formaction"},
    {"AVotesTmplListManage", "TFListVotesTmpl", "LBVotesTmpl", "tmplvotes"},
    {"ARegisterUserListManage", "TFListRegisterUser", "LBRegisterUserParams", "reguserform"},
    {"ANewSearchTemlate", "TFListSearchTemplate", "LBSearchTemplate", "searcht"},
};

// SpecOf uses the enumerator's value as the row index, so the rows must stay in the order of
// TXnHierarchy.
const TDmMenuCommands::Spec kSpecs[] = {
    {"CBListMenu", "menujsitems", xnvsCurrentMenuName, xnlumgateMENUITEM, xnmiMenuItem,
     "With This Menu Item\nYou Delete All Subitems\nContinue?"},
    {"CBListSiteStruc", "sitestruc", xnvsCurrentSiteStrucName, xnlumgateSITESTRUCITEM, xnmiSiteStrucItem,
     kStructureQuestion},
    {"CBHtmlListMenu", "htmlmenu", xnvsCurrMenuStrucName, xnlumgateHTMLMENUITEM, xnmiHtmlMenuItem,
     kStructureQuestion},
};
const TDmMenuCommands::Spec* Specs() { return kSpecs; }

// The edit buttons beside the drop-down lists and the list dialog each opens.
constexpr std::pair<const char*, const char*> kListEdits[] = {
    {"ASBListMenuEdit", "TFListMenus"},
    {"ASBListSiteStrucEdit", "TFListSiteStruc"},
    {"ASBListMenuEditH", "TFListMenuStruc"},
};
}  // namespace

// Built from the same tables BindActions binds, so a row added to either table appears here and
// gets its handler together.
std::vector<TXnDialogCommand> XnMenuDialogCommands() {
  std::vector<TXnDialogCommand> out;
  for (auto [command, dialog] : kListEdits) out.push_back({command, dialog});
  for (const TemplateList& t : kTemplateLists) out.push_back({t.action, t.dialog});
  return out;
}

// The model pointers are used without null checks when a hierarchy is loaded or saved, so they
// must be set and must outlive this object.
TDmMenuCommands::TDmMenuCommands(TDmContext& context, TDmFrames& frames, Models models)
    : ctx_(context), frames_(frames), models_(models) {}

const TDmMenuCommands::Spec& TDmMenuCommands::SpecOf(TXnHierarchy h) const {
  return Specs()[static_cast<int>(h)];
}

// Null while the tree of that hierarchy has not been set; callers test for it before using the
// result.
TXnMenuTree* TDmMenuCommands::TreeOf(TXnHierarchy h) const {
  switch (h) {
    case TXnHierarchy::kJSMenu: return JSMenuTree;
    case TXnHierarchy::kSiteStruc: return SiteStrucTree;
    case TXnHierarchy::kHtmlMenu: return HtmlMenuTree;
  }
  return nullptr;
}

// Names the hierarchy the model in memory belongs to, which differs from the list's selection
// while a new choice is being handled. The JavaScript menu's id is kept here, the other two in the
// shared context. Save writes nothing for an id of 0.
int TDmMenuCommands::LoadedId(TXnHierarchy h) const {
  switch (h) {
    case TXnHierarchy::kJSMenu: return loaded_js_menu_;
    case TXnHierarchy::kSiteStruc: return ctx_.CurrentSiteStruc;
    case TXnHierarchy::kHtmlMenu: return ctx_.CurrentHtmlMenuStruc;
  }
  return 0;
}

// Needs the context's action list to be set already. The handlers capture this object, so it must
// still exist whenever one of the commands runs.
void TDmMenuCommands::BindActions() {
  TXnActionList& am = *ctx_.AM;
  struct Bound {
    TXnHierarchy h;
    const char *get, *change, *fill, *add, *del, *save, *collapse, *expand;
  };
  // Row i is paired with row i of kListEdits further down, so both tables must keep the same
  // order.
  const Bound bound[] = {
      {TXnHierarchy::kJSMenu, "AGetMenuList", "AListMenuChange", "AFillMenuItem", "AAddMenuItem", "ADeleteMenuItem",
       "ASaveCurrentMenu", "ACollaps", "AExpand"},
      {TXnHierarchy::kSiteStruc, "AGetSiteStructs", "AListStrucChange", "AFillSiteStruc", "AAddSiteStructItem",
       "ADeleteStructItem", "ASaveCurrentSiteStruc", "ASiteStructCollaps", "ASiteStructExpand"},
      {TXnHierarchy::kHtmlMenu, "AGetHtmlMenuList", "AListMenuChangeh", "AFillMenuItemH", "AAddMenuItemH",
       "ADeleteMenuItemH", "ASaveCurrentHtmlMenu", "ACollapsH", "AExpandH"},
  };
  for (size_t i = 0; i < std::size(bound); ++i) {
    const Bound& b = bound[i];
    // Copied so that the handlers can capture it by value: the bound table is local and gone once
    // this function returns.
    const TXnHierarchy h = b.h;
    am.SetHandler(b.get, [this, h] { GetList(h); });
    am.SetHandler(b.change, [this, h] { ListChange(h); });
    am.SetHandler(b.fill, [this, h] { FillItem(h); });
    am.SetHandler(b.add, [this, h] { AddItem(h); });
    am.SetHandler(b.del, [this, h] { DeleteItem(h); });
    am.SetHandler(b.save, [this, h] { Save(h); });
    // The tree is looked up when the command runs, not here, so it may be set after binding.
    am.SetHandler(b.collapse, [this, h] {
      if (TXnMenuTree* t = TreeOf(h)) t->FullCollapse();
    });
    am.SetHandler(b.expand, [this, h] {
      if (TXnMenuTree* t = TreeOf(h)) t->FullExpand();
    });
    const std::string dialog = kListEdits[i].second;
    // GetList reads the names again after the dialog call and selects the remembered entry;
    // ListChange then loads that entry, as GetList alone leaves model and tree as they were.
    am.SetHandler(kListEdits[i].first, [this, h, dialog] {
      if (ctx_.XnModifWarn) ctx_.XnModifWarn->Activate();
      if (OpenListDialog) OpenListDialog(dialog);
      GetList(h);
      ListChange(h);
    });
  }
  for (const TemplateList& t : kTemplateLists) {
    am.SetHandler(t.action, [this, t] { RefillList(t.dialog, t.list, t.type); });
  }
}

// Settles unsaved changes and closes the frame before the dialog opens; a refusal at either step
// leaves dialog and list untouched. Without a dialog hook the list is still refilled.
void TDmMenuCommands::RefillList(const std::string& dialog, const std::string& list_name, const std::string& type) {
  if (ctx_.XnModifWarn && !ctx_.XnModifWarn->Activate()) return;
  if (!frames_.DeleteCurrentFrame()) return;
  if (OpenListDialog) OpenListDialog(dialog);
  TXnListControl* list = ctx_.List(list_name);
  if (list == nullptr) return;
  TXnRun& run = *ctx_.XnRun;
  TXnRows rows = SelectRows(run, "select id, name from rtree where type = " + run.GetEscapeString(type));
  list->Clear();
  // The row's id travels as the entry's object, which is how the frame dispatch later finds the
  // object behind a chosen entry.
  for (const auto& row : rows) list->Add(row[1], StringToInt(row[0]));
}

// Selects the remembered entry by name. With three entries and the last one's name stored, the
// index becomes 2; if that name is no longer in the list, it falls back to 0, and an empty list
// gets -1.
void TDmMenuCommands::GetListPosition(TXnListControl& list, int item) {
  int index = list.Count() > 0 ? 0 : -1;
  TXnParamsStore* store = ctx_.XnParamsStore;
  if (store != nullptr && item >= 0 && item < store->ParamItems().Count()) {
    store->GetStoreParameter(item);
    // The value is a variant: one that holds something other than a string yields null here and
    // keeps the fallback index.
    if (const std::string* text = std::get_if<std::string>(&store->ParamItems().GetItem(item).Value())) {
      const int found = list.IndexOf(*text);
      if (found >= 0) index = found;
    }
  }
  list.SetItemIndex(index);
}

void TDmMenuCommands::SetListPosition(const std::string& text, int item) {
  TXnParamsStore* store = ctx_.XnParamsStore;
  if (store == nullptr || item < 0 || item >= store->ParamItems().Count()) return;
  store->ParamItems().GetItem(item).SetValue(text);
  // Which entry was chosen last is a convenience for the next start: a file
  // that can not be written is a message, and the choice still opens.
  try {
    store->SetStoreParameter(item);
  } catch (const std::exception& e) {
    if (ctx_.Prompt != nullptr)
      ctx_.Prompt->MessageBox(std::string("The settings could not be saved: ") + e.what(), "Error",
                              kMbOk | kMbIconStop);
  }
}

// Refills the drop-down list and restores its position, but loads no hierarchy; ListChange has to
// follow for that.
void TDmMenuCommands::GetList(TXnHierarchy h) {
  const Spec& spec = SpecOf(h);
  TXnListControl* list = ctx_.List(spec.list);
  if (list == nullptr) return;
  TXnRun& run = *ctx_.XnRun;
  TXnRows rows = SelectRows(run, "select id, name from rtree where type = " + run.GetEscapeString(spec.type));
  list->Clear();
  for (const auto& row : rows) list->Add(row[1], StringToInt(row[0]));
  GetListPosition(*list, spec.remembered);
}

// Switches from the loaded hierarchy to the one now selected: settle edits, remember the choice,
// empty model and tree, take over the new id, then read its blob. The order matters because Save
// relies on the old id and the old model until the edits are settled.
void TDmMenuCommands::ListChange(TXnHierarchy h) {
  const Spec& spec = SpecOf(h);
  TXnListControl* list = ctx_.List(spec.list);
  // Comes first because a confirmed save of the item frame needs the frame to exist still.
  bool left = frames_.DeleteCurrentFrame();
  // Showing a picture leaves the shared exchange at preset 1; the read below needs preset 0, the
  // one Save writes with.
  if (ctx_.XnBlobDataExchange) ctx_.XnBlobDataExchange->SetParamsFromIndex(0);
  // Unsaved edits are saved now, to the hierarchy they belong to: the list
  // already shows the new choice, the loaded id still names the old one.
  if (left && ctx_.XnModifWarn) left = ctx_.XnModifWarn->Activate();
  if (!left) {
    // A save that did not complete keeps its edit, and the list goes back
    // to the hierarchy the edit belongs to.
    const int loaded = LoadedId(h);
    // The entry is found by id, since the list's own index already points at the new choice. With
    // nothing loaded there is nothing to go back to.
    if (list != nullptr && loaded > 0) {
      for (int i = 0; i < list->Count(); ++i)
        if (list->Object(i) == loaded) list->SetItemIndex(i);
    }
    return;
  }
  if (list == nullptr) return;
  SetListPosition(list->SelectedText(), spec.remembered);

  // For a JavaScript menu both pointers end up naming the HTML menu's models, so they may be used
  // only in the branches for the other two hierarchies.
  TXnWebSiteStruc* model = h == TXnHierarchy::kSiteStruc ? models_.SiteStruc : models_.HtmlMenu;
  TXnWebSiteStruc* last = h == TXnHierarchy::kSiteStruc ? models_.SiteStrucLast : models_.HtmlMenuLast;
  if (h == TXnHierarchy::kJSMenu) {
    models_.JSMenu->Clear();
    loaded_js_menu_ = 0;
  } else {
    model->Clear();
    last->Clear();
  }
  // Emptied before the read, so that a hierarchy without stored entries does not show those of the
  // previous one.
  if (TXnMenuTree* tree = TreeOf(h)) tree->Tree().Clear();

  if (list->ItemIndex() < 0) return;
  const int id = list->Object(list->ItemIndex());
  // Set before the blob is read: a new hierarchy with nothing stored yet still needs its id, or
  // its first entries could not be saved.
  switch (h) {
    case TXnHierarchy::kJSMenu: loaded_js_menu_ = id; break;
    case TXnHierarchy::kSiteStruc: ctx_.CurrentSiteStruc = id; break;
    case TXnHierarchy::kHtmlMenu: ctx_.CurrentHtmlMenuStruc = id; break;
  }
  std::string stream;
  // A result of 0 or less does not tell an empty hierarchy from a failed read, so the failure
  // counter is compared: 4 before and 5 after means the read failed.
  const uint64_t failures = TXnRun::FailureCount();
  const bool stored =
      ctx_.XnBlobDataExchange != nullptr && ctx_.XnBlobDataExchange->GetBlobData(id, spec.type, &stream) > 0;
  if (TXnRun::FailureCount() != failures) {
    // An empty tree in place of the stored one is nothing to save: with no
    // loaded id, no save of this hierarchy writes until it is chosen again.
    switch (h) {
      case TXnHierarchy::kJSMenu: loaded_js_menu_ = 0; break;
      case TXnHierarchy::kSiteStruc: ctx_.CurrentSiteStruc = 0; break;
      case TXnHierarchy::kHtmlMenu: ctx_.CurrentHtmlMenuStruc = 0; break;
    }
    if (ctx_.Prompt != nullptr) {
      ctx_.Prompt->MessageBox("The object could not be read from the database:\n" + TXnRun::LastFailure(), "Error",
                              kMbOk | kMbIconStop);
    }
    return;
  }
  if (!stored) return;
  if (h == TXnHierarchy::kJSMenu) {
    try {
      models_.JSMenu->LoadFromStream(stream);
    } catch (const std::exception&) {
      // The items read before the bad line are shown.
    }
  } else {
    // Both models get the same stream, so that Save can later tell by comparison whether anything
    // was edited.
    model->LoadFromStream(stream);
    last->LoadFromStream(stream);
  }
  // Runs after the model is loaded, and also when a JavaScript menu's load stopped partway, so the
  // items that were read appear.
  if (TXnMenuTree* tree = TreeOf(h)) tree->Fill();
}

// Success is reported through the unsaved mark: it is cleared at the end and left set when a write
// fails. The frame dispatch checks that mark after a confirmed save and stops the leaving if it is
// still set. Without a loaded id nothing is written and the mark is cleared.
void TDmMenuCommands::Save(TXnHierarchy h) {
  const Spec& spec = SpecOf(h);
  const int id = LoadedId(h);
  TXnRun& run = *ctx_.XnRun;
  if (id > 0 && ctx_.XnBlobDataExchange != nullptr) {
    TXnRunBurst burst(run);
    TXnBlobDataExchange& blob = *ctx_.XnBlobDataExchange;
    // The entries, the status and the version change in one step after the
    // new entries are stored aside: a save cut off leaves the stored menu
    // whole, old or new, and the changes marked unsaved.
    auto replace = [&](const std::string& stream, bool has_items) {
      // An error left by an earlier statement would otherwise be taken for a failure of the
      // version step.
      run.ClearLastError();
      const int version = run.IncVersion("rtree", "vers", false, id, "id");
      if (!run.LastError().empty()) return false;
      blob.SetParamsFromIndex(0);
      // A negative result means failure, so 0 still counts as saved. The status is "0002" with
      // entries and empty without; it goes in as an escaped string, the version as a bare number.
      return blob.ReplaceBlobInBase(spec.type, id, &stream, "rtree",
                                    {{"sst", run.GetEscapeString(has_items ? "0002" : "")},
                                     {"vers", std::to_string(version)}}) >= 0;
    };
    std::string stream;
    bool saved = true;
    // JavaScript menus have no last-stored copy to compare with, so they are written on each save
    // with a loaded id.
    if (h == TXnHierarchy::kJSMenu) {
      models_.JSMenu->SaveToStream(stream);
      saved = replace(stream, models_.JSMenu->MenuItems().Count() > 0);
    } else {
      TXnWebSiteStruc* model = h == TXnHierarchy::kSiteStruc ? models_.SiteStruc : models_.HtmlMenu;
      TXnWebSiteStruc* last = h == TXnHierarchy::kSiteStruc ? models_.SiteStrucLast : models_.HtmlMenuLast;
      // An unchanged model is not written and its version does not rise; saved stays true, so the
      // mark is still cleared.
      if (!model->IsSuch(*last)) {
        model->SaveToStream(stream);
        saved = replace(stream, model->SiteStrucItems().Count() > 0);
        // Updated only after a successful write: after a failure the copies still differ, and the
        // next save tries again.
        if (saved) last->LoadFromStream(stream);
      }
    }
    if (!saved) {
      if (ctx_.Prompt != nullptr)
        ctx_.Prompt->MessageBox(SaveFailedText(TXnRun::LastFailure()), "Error", kMbOk | kMbIconStop);
      // Leaves before the mark is cleared, so the edit still counts as unsaved.
      return;
    }
  }
  if (ctx_.XnModifWarn) ctx_.XnModifWarn->SetModif(spec.marks, false);
}

// Shows the selected node in the hierarchy's item frame, reusing the frame if it is already up. An
// empty tree opens no frame.
void TDmMenuCommands::FillItem(TXnHierarchy h) {
  const Spec& spec = SpecOf(h);
  TXnMenuTree* tree = TreeOf(h);
  if (tree == nullptr || tree->Tree().Count() == 0) return;
  // Must be taken before ShowFrame, which changes the current kind and would make this false every
  // time.
  const bool created = frames_.CurrentLUMGATEFrame() != spec.frame;
  TXnEditFrame* frame = frames_.ShowFrame(spec.frame);
  if (frame == nullptr) return;
  frame->SetReadFailed(false);
  const uint64_t failures = TXnRun::FailureCount();
  FillItemFrame(h, *frame, created);
  // Covers reads made by the frame and by this class alike. A frame that has already flagged
  // itself is skipped, because setting the flag tells the user and would do so twice.
  if (TXnRun::FailureCount() != failures && !frame->ReadFailed()) frame->SetReadFailed(true);
}

void TDmMenuCommands::FillItemFrame(TXnHierarchy h, TXnEditFrame& shown, bool created) {
  TXnEditFrame* frame = &shown;
  TXnMenuTree* tree = TreeOf(h);
  // A reused frame keeps its lists; only a new one is reset and, except for JavaScript menus,
  // loads them.
  if (created) {
    frame->Init();
    if (h != TXnHierarchy::kJSMenu) frame->AGetData();
  }
  TXnTreeNode* node = tree->Tree().Selected();
  // The node's absolute index doubles as the index of its item in the model, so tree and model
  // must keep their entries in the same order.
  const int index = node ? tree->Tree().AbsoluteIndex(node) : -1;
  if (index < 0) return;
  frame->SetCurrentItem(index);
  if (h == TXnHierarchy::kJSMenu) {
    FillJSItem(index);
    return;
  }
  const TXnWebSiteStruc& model = h == TXnHierarchy::kSiteStruc ? *models_.SiteStruc : *models_.HtmlMenu;
  if (index >= model.SiteStrucItems().Count()) return;
  const TXnWebSiteStrucItem& item = model.SiteStrucItems().GetItem(index);
  frame->SetObjectName(item.Caption);
  if (h == TXnHierarchy::kSiteStruc) {
    // A site structure keeps the page's id as text in URL: "57" gives page 57, an empty one gives
    // -1 for no page.
    frame->SetPageId(item.URL.empty() ? -1 : StringToInt(item.URL));
  } else {
    frame->UrlToTextIndex(item.URL);
  }
  frame->ARefreshStrucItem();
}

// Works on the current frame, which FillItem has just shown. An index past the model's items
// changes nothing.
void TDmMenuCommands::FillJSItem(int index) {
  TXnEditFrame* frame = frames_.CurrentFrame();
  if (frame == nullptr || index >= models_.JSMenu->MenuItems().Count()) return;
  const TXnWebJSMenuItem& item = models_.JSMenu->MenuItems().GetItem(index);
  frame->SetFilling(false);
  frame->ShowMenuItem(item);
  for (const LinkPanel& panel : kLinkPanels) {
    if (panel.kind != item.LinkType) continue;
    TXnTagParamReplace replace;
    const int target = replace.GetAddr(item.URL, panel.placeholder, 1);
    TXnRows name = SelectRows(*ctx_.XnRun, "select name from rtree where id = " + std::to_string(target));
    // For LinkType 7 and target 42 named Info the panel reads MAILTO: "Info" {42}. If the id
    // matches no row, the panel is emptied.
    frame->SetLinkPanel(name.size() == 1 ? std::string(panel.title) + ": \"" + name[0][0] + "\" {" +
                                               std::to_string(target) + "}"
                                         : std::string());
    return;
  }
  // Kind 0 has an empty panel; kinds without a panel leave it as it was.
  if (item.LinkType == 0) frame->SetLinkPanel(std::string());
}

// Needs a chosen list entry, since a new item must belong to some hierarchy.
void TDmMenuCommands::AddItem(TXnHierarchy h) {
  const Spec& spec = SpecOf(h);
  TXnListControl* list = ctx_.List(spec.list);
  TXnMenuTree* tree = TreeOf(h);
  if (list == nullptr || list->ItemIndex() < 0 || tree == nullptr) return;
  const int index = tree->AddMenuItem();
  const bool created = frames_.CurrentLUMGATEFrame() != spec.frame;
  if (TXnEditFrame* frame = frames_.ShowFrame(spec.frame)) {
    if (created) {
      frame->Init();
      if (h != TXnHierarchy::kJSMenu) frame->AGetData();
    }
    frame->SetCurrentItem(index);
  }
  // Marked after ShowFrame, which may ask about unsaved changes while replacing another frame;
  // marking first would bring this new entry into that question. The mark is set even if no frame
  // could be shown.
  MarkEdited(h);
}

// Deletes the selected node together with its children. With children present the user must answer
// Yes, and without a prompt service such a node is kept.
void TDmMenuCommands::DeleteItem(TXnHierarchy h) {
  const Spec& spec = SpecOf(h);
  TXnMenuTree* tree = TreeOf(h);
  if (tree == nullptr) return;
  TXnTreeNode* node = tree->Tree().Selected();
  if (node == nullptr) return;
  if (tree->Tree().ChildCount(node) > 0) {
    if (ctx_.Prompt == nullptr ||
        ctx_.Prompt->MessageBox(spec.delete_question, "Warning!", kMbYesNo | kMbIconWarning) != kIdYes) {
      return;
    }
  }
  // Reset before the entry goes, so that the frame does not stay on an index that is about to
  // vanish or to name another entry.
  if (frames_.CurrentLUMGATEFrame() == spec.frame && frames_.CurrentFrame() != nullptr) frames_.CurrentFrame()->Init();
  tree->DeleteMenuItem(tree->Tree().AbsoluteIndex(node));
  MarkEdited(h);
}

void TDmMenuCommands::MarkEdited(TXnHierarchy h) {
  // Structures and HTML menus too: until their item frames save them, the
  // question on leaving is what keeps an edit from being lost.
  if (ctx_.XnModifWarn) ctx_.XnModifWarn->SetModif(SpecOf(h).marks, true);
}

// The edit is marked whichever entry was renamed, but the frame's name changes only if it shows
// that one: renaming entry 3 while the frame shows 5 leaves the frame alone.
void TDmMenuCommands::ItemRenamed(TXnHierarchy h, int index, const std::string& caption) {
  MarkEdited(h);
  TXnEditFrame* frame = frames_.CurrentFrame();
  if (frame == nullptr || frames_.CurrentLUMGATEFrame() != SpecOf(h).frame) return;
  if (frame->CurrentItem() == index) frame->SetObjectName(caption);
}

// A move shifts indexes, so the frame's current index may now name a different entry; filling it
// again from the tree's selection brings the two back together.
void TDmMenuCommands::ItemsMoved(TXnHierarchy h) {
  MarkEdited(h);
  TXnEditFrame* frame = frames_.CurrentFrame();
  // A frame whose read failed is disabled and edits nothing; showing it
  // again would not read its lists again.
  if (frame == nullptr || frames_.CurrentLUMGATEFrame() != SpecOf(h).frame || frame->ReadFailed()) return;
  TXnMenuTree* tree = TreeOf(h);
  if (tree != nullptr && tree->Tree().Selected() != nullptr) {
    FillItem(h);
  } else {
    frame->Init();  // edits nothing rather than an entry it no longer shows
  }
}

}  // namespace lumen
