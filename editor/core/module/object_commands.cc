/*
 * Carries out the commands on the object trees: making objects and folders, deleting them, and
 * moving them by dragging. BindActions ties action names from three tables to NewObject,
 * NewObjectFolder and DeleteHtmObjects, which leave the work to the object service. OnEmptyFolder
 * and OnObjectUse answer questions about a deletion by setting a stop flag. A drag passes through
 * MouseDown, DragOver and DragDrop, which share the context's drag object; the drop updates the
 * database row before it touches the tree.
 */
#include "editor/core/module/object_commands.h"

#include <cstdlib>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/trees/db_object_service.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/authorization.h"
#include "foundation/run.h"
#include "foundation/used_links.h"

namespace lumen {
namespace {

// New-item commands: the tree and the type; root folder name and name
// prefix come from the kinds table.
struct NewCommand {
  const char* action;
  const char* tree;
  // Key into the kinds table, looked up when the action runs; a type the table does not hold makes
  // the command do nothing.
  const char* type;
};
constexpr NewCommand kNewCommands[] = {
    {"ANewText", "TVTextObjects", "htmobjtext"},
    {"AAddTextTemplate", "TVTextTmplObjects", "tmplobjtext"},
    {"ANewImage", "TVImageObjects", "htmobjimg"},
    {"ANewFavicon", "TVFavoritIcons", "htmfavicon"},
    {"ANewShockwaveFlash", "TVWebObjects", "webobjflash"},
    {"ANewAdobeAcrobatReader", "TVWebObjects", "webobjpdf"},
    {"ANewMSWord", "TVWebObjects", "webobjword"},
    {"ANewMSExcel", "TVWebObjects", "webobjexcel"},
    {"ANewMSPowerPoint", "TVWebObjects", "webobjppoint"},
    {"ANewRTF", "TVWebObjects", "webobjrtf"},
    {"ANewSimpleText", "TVWebObjects", "webobjtxt"},
    {"ANewArchive", "TVWebObjects", "webobjarch"},
    {"ANewMetaKeywords", "TVMeta", "htmetakeyw"},
    {"ANewMetaDescription", "TVMeta", "htmetadesc"},
    {"ANewMetaRefresh", "TVMeta", "htmetarefresh"},
    {"ANewMetaCustom", "TVMeta", "htmetacustom"},
    {"ANewHtmlPage", "TVPages", "htmlpage"},
    {"ANewBackground", "TVBack", "htmlback"},
    {"ANewLinkFile", "TVLinks", "weblinkfile"},
    {"ANewLinkFtp", "TVLinks", "weblinkftp"},
    {"ANewLinkGopher", "TVLinks", "weblinkgopher"},
    {"ANewLinkHttp", "TVLinks", "weblinkhttp"},
    {"ANewLinkHttps", "TVLinks", "weblinkhttps"},
    {"ANewLinkMailto", "TVLinks", "weblinkmailto"},
    {"ANewLinkNews", "TVLinks", "weblinknews"},
    {"ANewLinkTelnet", "TVLinks", "weblinktelnet"},
    {"ANewLinkWais", "TVLinks", "weblinkwais"},
    {"ANewSearch", "TVSearchMachine", "search"},
    {"ANewMiscHtmlCode", "TVMisc", "htmmisccode"},
    {"ANewStatVisit", "TVStat", "statvisit"},
    {"ANewStatRequest", "TVStat", "statrequest"},
    {"ANewStatHtmlForm", "TVStat", "statformdata"},
    {"ANewGallery", "TVGalleryStruc", "htmgallery"},
    {"ANewVotes", "TVVotes", "htmvotes"},
};

// Holds no type, because NewObjectFolder takes it from the row of the folder under the cursor.
struct FolderCommand {
  const char* action;
  const char* tree;
};
constexpr FolderCommand kNewFolderCommands[] = {
    {"ANewTextFolder", "TVTextObjects"},       {"ANewTextTmplFolder", "TVTextTmplObjects"},
    {"ANewImageFolder", "TVImageObjects"},     {"ANewFavoritIconFolder", "TVFavoritIcons"},
    {"ANewWebObjectFolder", "TVWebObjects"},   {"ANewMetaFolder", "TVMeta"},
    {"ANewHtmlPageFolder", "TVPages"},         {"ANewFolderBack", "TVBack"},
    {"ANewLinkFolder", "TVLinks"},             {"ANewSearchFolder", "TVSearchMachine"},
    {"ANewFolderMisc", "TVMisc"},              {"ANewStatFolder", "TVStat"},
    {"ANewGalleryFolder", "TVGalleryStruc"},   {"ANewVotesFolder", "TVVotes"},
    {"ANewStyleFolder", "TVCSS"},
};

struct DeleteCommand {
  const char* action;
  const char* tree;
  // Unsaved-edit items to reset once the deletion succeeded. The TVMeta tree needs four, as its
  // objects come in four types, each with its own item.
  std::vector<int> modif_items;
};
const DeleteCommand kDeleteCommands[] = {
    {"ADeleteObjText", "TVTextObjects", {xnmiObjectText}},
    {"ADeleteTextTemplate", "TVTextTmplObjects", {xnmiTextObjectTmpl}},
    {"ADeleteObjImage", "TVImageObjects", {xnmiObjectImage}},
    {"ADeleteFavoritIcon", "TVFavoritIcons", {xnmiFavicon}},
    {"ADeleteWebObject", "TVWebObjects", {xnmiWebObjectFlash}},
    {"ADeleteMeta", "TVMeta", {xnmiMetaKeywords, xnmiMetaDescription, xnmiMetaCustom, xnmiMetaRefresh}},
    {"ADeleteHtmlPage", "TVPages", {xnmiHtmlPage}},
    {"ADeleteBack", "TVBack", {xnmiBackground}},
    {"ADeleteLinks", "TVLinks", {xnmiHtmlLinks}},
    {"ADeleteSearch", "TVSearchMachine", {xnmiSearchForm}},
    {"ADeleteMisc", "TVMisc", {xnmiHtmlCode}},
    {"ADeleteStat", "TVStat", {xnmiStatVisit}},
    {"ADeleteGallery", "TVGalleryStruc", {xnmiGallery}},
    {"ADeleteVotes", "TVVotes", {xnmiVotes}},
};

}  // namespace

TDmObjectCommands::TDmObjectCommands(TDmContext& context) : ctx_(context) {}

// Trees are looked up when an action runs, so they may be registered after binding. The handlers
// keep `this`, so this object must outlive their use.
void TDmObjectCommands::BindActions() {
  TXnActionList& am = *ctx_.AM;
  for (const NewCommand& c : kNewCommands) {
    am.SetHandler(c.action, [this, c] {
      const TXnTreeObjectKind* kind = FindTreeObjectKind(c.type);
      if (TXnTreeView* tree = ctx_.Tree(c.tree); tree != nullptr && kind != nullptr) {
        NewObject(*tree, c.type, std::string(kind->ItemPrefix), std::string(kind->RootFolderName));
      }
    });
  }
  for (const FolderCommand& c : kNewFolderCommands) {
    am.SetHandler(c.action, [this, c] {
      if (TXnTreeView* tree = ctx_.Tree(c.tree)) NewObjectFolder(*tree);
    });
  }
  for (const DeleteCommand& c : kDeleteCommands) {
    // Captures the entry by reference to spare a copy of its vector; this is valid because the
    // table has static storage.
    am.SetHandler(c.action, [this, &c] {
      if (TXnTreeView* tree = ctx_.Tree(c.tree)) DeleteHtmObjects(*tree, c.modif_items, true);
    });
  }
  am.SetHandler("ADeleteStyle", [] {});
}

// Without a prompt service the answer counts as No, so a deletion that needs consent is stopped.
bool TDmObjectCommands::Ask(const std::string& text, const std::string& caption) {
  if (ctx_.Prompt == nullptr) return false;
  return ctx_.Prompt->MessageBox(text, caption, kMbYesNo | kMbIconWarning) == kIdYes;
}

void TDmObjectCommands::NoSite() {
  if (Ask("Site does not exist!\nCreate?", "Warning") && ctx_.AM != nullptr) ctx_.AM->Execute("AMPref");
}

// Returns -1 when no site is chosen, after offering to create one. Otherwise the service works
// below the current site, so the root index has to be set before its NewObject call.
int TDmObjectCommands::NewObject(TXnTreeView& tree, const std::string& type, const std::string& caption,
                                 const std::string& root_name) {
  if (ctx_.currentSiteNum <= 0) {
    NoSite();
    return -1;
  }
  TXnRunBurst burst(*ctx_.XnRun);
  ctx_.XnDbObjectService->SetRootIndex(ctx_.currentSiteNum);
  return ctx_.XnDbObjectService->NewObject(TXnObjectKind::xnokItem, type, root_name, caption, tree);
}

void TDmObjectCommands::NewObjectFolder(TXnTreeView& tree) {
  // The place comes from the drag object, where MouseDown and MouseMove leave the last cursor
  // position, and not from the tree's selection.
  TXnTreeNode* node = tree.GetNodeAt(ctx_.XnDragObject->CursorX(), ctx_.XnDragObject->CursorY());
  if (node == nullptr) return;
  TXnRunBurst burst(*ctx_.XnRun);
  TXnRows row =
      SelectRows(*ctx_.XnRun, "select label,type from rtree where id = " + std::to_string(std::abs(tree.Data(node))));
  // Only a folder row can take a subfolder. The new one inherits the row's type, which keeps a
  // branch to one kind of object.
  if (row.empty() || row[0][0] != "folder") return;
  ctx_.XnDbObjectService->SetRootIndex(ctx_.currentSiteNum);
  ctx_.XnDbObjectService->NewObject(TXnObjectKind::xnokFolder, row[0][1], "", std::string(kXnSubFolderPrefix), tree);
}

// A deletion that was refused or failed returns at once, leaving the open frame and the
// unsaved-edit marks as they were. The marks are cleared only for objects that are gone, so that
// no later question offers to save them.
void TDmObjectCommands::DeleteHtmObjects(TXnTreeView& tree, const std::vector<int>& modif_items, bool close_frame) {
  if (!ctx_.XnDbObjectService->DeleteObject(tree)) return;
  if (close_frame && ctx_.DeleteCurrentFrame) ctx_.DeleteCurrentFrame();
  if (ctx_.XnModifWarn != nullptr) {
    for (int item : modif_items) ctx_.XnModifWarn->SetModif(item, false);
  }
}

// Leaves `stop` untouched for an empty folder and when the user agrees and the frame closes. It is
// only ever set to true here, so an earlier refusal stands.
void TDmObjectCommands::OnEmptyFolder(int count, bool& stop) {
  if (count == 0) return;
  if (Ask("This folder not empty!\nDelete with all contents?", "Warning!")) {
    // A frame whose save did not complete stays, and so does the folder.
    if (ctx_.DeleteCurrentFrame && !ctx_.DeleteCurrentFrame()) stop = true;
  } else {
    stop = true;
  }
}

// Asks at most once for the whole list: with ids 5, 7 and 9 of which 7 is used, 5 passes, 7 brings
// the question, and 9 is not looked up because the answer covers them all.
void TDmObjectCommands::OnObjectUse(const std::vector<std::string>& ids, bool& stop) {
  for (const std::string& id : ids) {
    // A false from IsUsed could also come from a failed read, so the failure count is compared
    // before and after the call to tell the two apart.
    const uint64_t failures = TXnRun::FailureCount();
    const bool used = ctx_.XnUsed->IsUsed(std::atoi(id.c_str()));
    if (TXnRun::FailureCount() != failures) {
      // Not knowing whether an object is used is no leave to delete it.
      stop = true;
      TellDeleteReadFailed("Whether the object is in use could not be read:\n" +
                           TXnRun::LastFailure());
      return;
    }
    if (used) {
      if (!Ask("Deleted objects are used\nothers objects\nContinue removing?", "Warning!")) stop = true;
      return;
    }
  }
}

void TDmObjectCommands::TellNewFailed(const std::string& failure) {
  if (ctx_.Prompt != nullptr)
    ctx_.Prompt->MessageBox("The new object could not be made:\n" + failure + "\nNothing was added.", "Error",
                            kMbOk | kMbIconStop);
}

void TDmObjectCommands::TellDeleteFailed(const std::string& failure) {
  if (ctx_.Prompt != nullptr)
    ctx_.Prompt->MessageBox("The object could not be deleted:\n" + failure +
                                "\nWhat was not deleted is kept; delete it again when the database answers.",
                            "Error", kMbOk | kMbIconStop);
}

void TDmObjectCommands::TellDeleteReadFailed(const std::string& what) {
  if (ctx_.Prompt != nullptr)
    ctx_.Prompt->MessageBox(what + "\nNothing is deleted.", "Error", kMbOk | kMbIconStop);
}

// ---- Mouse and drag -----------------------------------------------------------

bool TDmObjectCommands::MouseDown(TXnTreeView& tree, bool left_button, bool alt, int x, int y, bool* refused) {
  // Unsaved edits are settled before anything else. The cursor and source name are recorded even
  // when no drag begins, because NewObjectFolder finds its folder by that position.
  const bool may_leave = ctx_.XnModifWarn == nullptr || ctx_.XnModifWarn->Activate();
  if (refused != nullptr) *refused = !may_leave;
  TXnDragObject& drag = *ctx_.XnDragObject;
  drag.SetCursor(x, y);
  drag.SetSourceName(tree.Name());
  TXnTreeNode* node = tree.GetNodeAt(x, y);
  if (!may_leave || node == nullptr || !left_button || !alt) return false;
  drag.ImageIndex = tree.ImageIndex(node);
  drag.SetObjectName(tree.Text(node));
  drag.SetStartIndex(tree.AbsoluteIndex(node));
  // A node's data may be negative, while its absolute value is the row id; the database statements
  // need the latter.
  drag.StartData = std::abs(tree.Data(node));
  return true;
}

void TDmObjectCommands::MouseMove(TXnTreeView&, int x, int y) { ctx_.XnDragObject->SetCursor(x, y); }

// Stores the target in the drag object as well as judging it: DragDrop ignores its own coordinates
// and uses the end index, end data and acceptance left here.
bool TDmObjectCommands::DragOver(TXnTreeView& tree, const TXnTreeView& source, int x, int y) {
  TXnDragObject& drag = *ctx_.XnDragObject;
  drag.SetSenderName(tree.Name());
  if (&tree != &source || drag.SenderIsSource() != TXnSourceIsSender::xnsisTrue) {
    drag.Accept = false;
    return false;
  }
  drag.SetCursor(x, y);
  TXnTreeNode* target = tree.GetNodeAt(x, y);
  drag.SetEndIndex(target ? tree.AbsoluteIndex(target) : -1);
  drag.EndData = target ? std::abs(tree.Data(target)) : 0;
  drag.Accept = IsDragValid(tree);
  return drag.Accept;
}

// Reads only the drag object's stored indices and data, so DragOver must have set the target
// first. The checks run from the dragged node to the target and then to the user's rights.
bool TDmObjectCommands::IsDragValid(TXnTreeView& tree) {
  TXnDragObject& drag = *ctx_.XnDragObject;
  if (drag.SenderIsSource() != TXnSourceIsSender::xnsisTrue) return false;
  TXnTreeNode* dragged = tree.NodeAtAbsoluteIndex(drag.StartIndex());
  if (dragged == nullptr) return false;
  // A first-level folder that is in use as an access context must stay where it is.
  if (tree.Level(dragged) == 1 && ctx_.XnUsed->IsUsed("itemcontx", drag.StartData)) return false;
  TXnTreeNode* target = tree.NodeAtAbsoluteIndex(drag.EndIndex());
  if (target == nullptr || target == dragged) return false;
  if (drag.DestPosition() == TXnDestPosition::xndpStartEnd && tree.Parent(dragged) == target) return false;
  // A folder moved into its own branch would become its own ancestor and the branch would lose its
  // link to the root.
  if (drag.DestPosition() == TXnDestPosition::xndpEndStart && tree.HasAsParent(target, dragged)) return false;
  // Image 0 marks a folder, and nothing else may receive children.
  if (tree.ImageIndex(target) != 0) return false;
  const bool anywhere_in_kind =
      ctx_.XnAdml != nullptr && (ctx_.XnAdml->Allowed("adm", 0) || ctx_.XnAdml->Allowed("dragcontx", 0));
  // Even with these rights a node stays below its top-level folder, so an object cannot end up
  // among those of another kind.
  if (anywhere_in_kind) return tree.TopLevelAncestor(target) == tree.TopLevelAncestor(dragged);
  // Otherwise only inside the access-context folder of the first level.
  auto context_folder = [&tree](TXnTreeNode* node) -> TXnTreeNode* {
    while (node != nullptr && tree.Level(node) > 1) node = tree.Parent(node);
    // A node at level 3 climbs two steps to its level 1 folder. A top-level node has no such
    // folder and gives null, so it can be neither moved nor used as a target here.
    return node != nullptr && tree.Level(node) == 1 ? node : nullptr;
  };
  TXnTreeNode* folder = context_folder(dragged);
  return folder != nullptr && folder == context_folder(target);
}

bool TDmObjectCommands::DragDrop(TXnTreeView& tree, const TXnTreeView& source, int, int) {
  TXnDragObject& drag = *ctx_.XnDragObject;
  if (&tree != &source || drag.SenderIsSource() != TXnSourceIsSender::xnsisTrue || !drag.Accept) return false;
  TXnTreeNode* dragged = tree.NodeAtAbsoluteIndex(drag.StartIndex());
  TXnTreeNode* target = tree.NodeAtAbsoluteIndex(drag.EndIndex());
  if (dragged == nullptr || target == nullptr) return false;

  drag.DataCursorFix = true;
  // Resets the flag on every return path. Being declared before the tree update and the burst, it
  // is destroyed after them, so the flag still holds while both finish.
  struct Unfreeze {
    TXnDragObject& drag;
    ~Unfreeze() { drag.DataCursorFix = false; }
  } unfreeze{drag};
  TXnTreeUpdate update(tree);

  TXnRun& run = *ctx_.XnRun;
  TXnRunBurst burst(run);
  const int target_id = std::abs(tree.Data(target));
  // An error left by an earlier statement would otherwise be taken for a failure of this move.
  run.ClearLastError();
  // Puts the node last in its new folder: a highest queue of 7 gives 8. If the read fails, the
  // error check below keeps the fallback from being written as a real position.
  const int q = SelectInt(run, "select max(queue) from rtree where id_fk_rtree = " + std::to_string(target_id), 0) + 1;
  if (run.LastError().empty()) {
    // One row is enough for a whole branch, since the rows below refer to their parent by id and
    // that id does not change. The level column takes the same number as queue.
    run.SetUpdateMode("update rtree set id_fk_rtree = " + std::to_string(target_id) + ", level = " +
                      std::to_string(q) + ", queue = " + std::to_string(q) + " where id = " +
                      std::to_string(drag.StartData));
  }
  // Leaves before the tree is changed, so after a failed read or write it still shows the node in
  // its old place.
  if (!run.LastError().empty()) {
    if (ctx_.Prompt != nullptr) ctx_.Prompt->MessageBox("Database Error", "Error", kMbOk);
    return false;
  }

  // The move is a copy followed by a delete. Text, signed data and images are read from the old
  // node, so it has to live until they are copied.
  TXnTreeNode* moved = tree.AddChild(target, tree.Text(dragged), tree.Data(dragged));
  tree.SetImages(moved, tree.ImageIndex(dragged), tree.SelectedIndex(dragged), tree.StateIndex(dragged));
  // A folder's content is read again from the database when it is opened.
  if (tree.ImageIndex(dragged) == 0) tree.AddChild(moved, "", 0);
  tree.Delete(dragged);
  return true;
}

}  // namespace lumen
