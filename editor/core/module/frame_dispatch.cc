#include "editor/core/module/frame_dispatch.h"

#include <cstdlib>
#include <vector>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/css_commands.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/authorization.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"

namespace lumen {
namespace {

// The calls a frame gets after it was created or reused, in order.
enum class Step {
  kName,         // the object's name
  kLevel,        // the node's level, for users who may apply contexts
  kId,           // the object id
  kInit,
  kLoad,         // AGetDataFromBase
  kLinkKind,     // link kind, address label, "more" for mailto
  kFileType,     // the row's type as the file kind
  kTextStyle,    // style id and name, format list to its first entry
  kSearchStyle,  // the style linked to a search template
  kSelectTmpl,   // SelectTmplMenu(id)
  kPicture,      // the picture from its parts
};

struct Recipe {
  const char* type;  // the row's type; "weblink"/"webobj" match as prefixes
  bool prefix;
  bool list;         // reached from a list, not a tree
  TXnLUMGATEFrame kind;
  std::vector<Step> steps;
};

using S = Step;
// In the order in which a row's type is tested.
const Recipe kRecipes[] = {
    {"htmobjimg", false, false, xnlumgateOBJECTIMG, {S::kPicture}},
    {"htmetakeyw", false, false, xnlumgateMETAKEYWORDS, {S::kId, S::kLoad}},
    {"htmetadesc", false, false, xnlumgateMETADESCRIPTION, {S::kId, S::kLoad}},
    {"htmetacustom", false, false, xnlumgateMETACUSTOM, {S::kId, S::kLoad}},
    {"htmetarefresh", false, false, xnlumgateMETAREFRESH, {S::kId, S::kLoad, S::kInit}},
    {"statvisit", false, false, xnlumgateSTATVISIT, {S::kId, S::kInit, S::kLoad}},
    {"statrequest", false, false, xnlumgateSTATREQUEST, {S::kId, S::kInit, S::kLoad}},
    {"htmlpage", false, false, xnlumgateHTMLPAGE, {S::kInit, S::kId, S::kLoad}},
    {"htmlback", false, false, xnlumgateBACKGROUND, {S::kInit, S::kId, S::kLoad}},
    {"weblink", true, false, xnlumgateHTMLLINK, {S::kInit, S::kId, S::kLinkKind, S::kLoad}},
    {"search", false, false, xnlumgateSEARCHFORM, {S::kId, S::kLoad}},
    {"webobj", true, false, xnlumgateWEBOBJFLASH, {S::kId, S::kFileType, S::kInit, S::kLoad}},
    {"htmobjtext", false, false, xnlumgateOBJECTTEXT, {S::kTextStyle, S::kId, S::kInit, S::kLoad}},
    {"tmplobjtext", false, false, xnlumgateOBJECTTEXTTMPL, {S::kTextStyle, S::kId, S::kInit, S::kLoad}},
    {"htmgallery", false, false, xnlumgateGALLERY, {S::kInit, S::kId, S::kLoad}},
    {"statformdata", false, false, xnlumgateFORMDATA, {S::kId, S::kInit, S::kLoad}},
    {"htmmisccode", false, false, xnlumgateHTMLCODE, {S::kInit, S::kId, S::kLoad}},
    {"htmfavicon", false, false, xnlumgateFAVICON, {S::kInit, S::kId, S::kLoad}},
    {"htmvotes", false, false, xnlumgateVOTES, {S::kInit, S::kId, S::kLoad}},
    {"tmplvotes", false, false, xnlumgateVOTESTMPL, {S::kInit, S::kId, S::kLoad}},
    {"searcht", false, true, xnlumgateSEARCHMACHINETMPL, {S::kInit, S::kId, S::kSearchStyle, S::kLoad}},
    {"menutmpl", false, true, xnlumgateMENUTMPL, {S::kSelectTmpl}},
    {"tmplgallery", false, true, xnlumgateGALLERYTMPL, {S::kInit, S::kId, S::kLoad}},
    {"formaction", false, true, xnlumgateHTMLFORMACTION, {S::kInit, S::kId, S::kLoad}},
    {"sitestructmpl", false, true, xnlumgateVIRTUALPATHTMPL, {S::kInit, S::kId, S::kLoad}},
    {"tmplvotes", false, true, xnlumgateVOTESTMPL, {S::kInit, S::kId, S::kLoad}},
    {"htmlmenutmpl", false, true, xnlumgateHTMLMENUITEMTMPL, {S::kInit, S::kId, S::kLoad}},
    {"reguserform", false, true, xnlumgateREGISTERUSER, {S::kId, S::kInit, S::kLoad}},
};
const Recipe kFolderRecipe = {"", false, false, xnlumgateOBJECTFOLDER, {S::kName, S::kLevel, S::kId, S::kInit}};

const Recipe* FindRecipe(const std::string& type, bool list) {
  for (const Recipe& r : kRecipes) {
    if (r.list != list) continue;
    const std::string_view t = r.type;
    if (r.prefix ? std::string_view(type).substr(0, t.size()) == t : type == t) return &r;
  }
  return nullptr;
}

// Status items of a frame's own trees, reset when the frame closes.
std::vector<int> StatusItemsOf(TXnLUMGATEFrame kind) {
  switch (kind) {
    case xnlumgateHTMLPAGE: return {7, 8, 31};
    case xnlumgateMENUITEM: return {0};
    case xnlumgateSEARCHMACHINETMPL: return {16};
    case xnlumgateMETAREFRESH: return {5};
    case xnlumgateSITESTRUCITEM: return {4};
    case xnlumgateGALLERY: return {39};
    case xnlumgateGALLERYTMPL: return {51, 52};
    case xnlumgateHTMLFORMACTION: return {43, 44, 47, 48};
    case xnlumgateVOTESTMPL: return {57, 58};
    case xnlumgateHTMLMENUITEM: return {61};
    case xnlumgateREGISTERUSER: return {62, 63, 64};
    default: return {};
  }
}

constexpr const char* kAddressLabels[] = {
    "file///[File]", "ftp://[ftp]", "gopher://[gopher]", "http://[http]", "https://[https]",
    "mailto:[mail]", "news:[News server]", "telnet://[Service Telnet]", "wais://[Server Wais]"};

// How the answer to an unsaved-change item is carried out.
enum class Save { kNone, kFrame, kConnection, kPreferences, kMenu, kSiteStruc, kHtmlMenu, kKeepFlag, kYesClears };

Save SaveOf(int index) {
  switch (index) {
    case xnmiConnection: return Save::kConnection;
    case xnmiPreference: return Save::kPreferences;
    case xnmiUnused2: return Save::kNone;
    case xnmiMenuItem: return Save::kMenu;
    case xnmiSiteStrucItem: return Save::kSiteStruc;
    // The item frame's save writes the HTML menu; the menu is saved also
    // when its edits were made in the tree alone.
    case xnmiHtmlMenuItem: return Save::kHtmlMenu;
    case xnmiCSSChoice: return Save::kKeepFlag;
    case xnmiObjectForm: return Save::kYesClears;
    default: return index >= 0 && index < kXnModifItemCount ? Save::kFrame : Save::kNone;
  }
}

}  // namespace

TDmFrames::TDmFrames(TDmContext& context, TDmCssCommands& css) : ctx_(context), css_(css) {}
TDmFrames::~TDmFrames() = default;

bool TDmFrames::SiteHasLanguage() { return LanguageCount && LanguageCount() > 0; }

TXnEditFrame* TDmFrames::ShowFrame(TXnLUMGATEFrame kind) {
  if (current_kind_ == kind && frame_) return frame_.get();
  if (!DeleteCurrentFrame()) return nullptr;
  frame_ = Factory ? Factory(kind) : nullptr;
  if (!frame_) return nullptr;
  current_kind_ = kind;
  if (kind == xnlumgateOBJECTIMG || kind == xnlumgateFAVICON) frame_->AInit();
  if (kind != xnlumgateOBJECTFOLDER && OnMenuChange) {
    OnMenuChange(kind == xnlumgateOBJECTTEXT || kind == xnlumgateOBJECTTEXTTMPL);
  }
  return frame_.get();
}

bool TDmFrames::DeleteCurrentFrame() {
  if (ctx_.XnModifWarn != nullptr && !ctx_.XnModifWarn->Activate()) return false;
  rve = nullptr;
  const TXnLUMGATEFrame kind = current_kind_;
  if (kind == xnlumgateNONE) return true;
  current_kind_ = xnlumgateNONE;
  if (ctx_.ClearStatus) {
    for (int item : StatusItemsOf(kind)) ctx_.ClearStatus(item);
  }
  if (frame_ && (kind == xnlumgateOBJECTTEXT || kind == xnlumgateOBJECTTEXTTMPL)) frame_->ClearDocument();
  if (kind == xnlumgateGALLERYTMPL) {
    if (TXnListControl* list = ctx_.List("LBGalleryTmpl")) list->SetItemIndex(-1);
  }
  frame_.reset();
  return true;
}

void TDmFrames::ReleaseFrame() {
  rve = nullptr;
  current_kind_ = xnlumgateNONE;
  frame_.reset();
}

bool TDmFrames::FrameDragOver(const std::string& tree, int id) {
  return frame_ != nullptr && frame_->AcceptsDrop(tree, id);
}

bool TDmFrames::FrameDragDrop(const std::string& tree, int id) {
  if (!FrameDragOver(tree, id)) return false;
  frame_->Drop(tree, id);
  return true;
}

void TDmFrames::ASelectObject(TXnTreeView& tree) {
  TXnTreeNode* node = tree.Selected();
  if (tree.Count() == 0 || node == nullptr) {
    ctx_.TreeView = &tree;
    return;
  }
  if (tree.Parent(node) == nullptr) {
    if (!DeleteCurrentFrame()) {
      KeepSelection(&tree, nullptr);
      return;
    }
    ctx_.TreeView = &tree;
    return;
  }
  const int id = std::abs(tree.Data(node));
  // Nothing of the choice is taken before the object shown may be left.
  if (id != ctx_.CurrentSelectId && ctx_.XnModifWarn != nullptr && !ctx_.XnModifWarn->Activate()) {
    KeepSelection(&tree, nullptr);
    return;
  }
  ctx_.TreeView = &tree;
  ctx_.CurrentTreeAbsoluteIndex = tree.AbsoluteIndex(node);
  ctx_.CurrentSelectId = id;
  chosen_tree_ = &tree;
  chosen_list_ = nullptr;
  const uint64_t failures = TXnRun::FailureCount();
  TXnRows row = SelectRows(*ctx_.XnRun, "select label, type, name from rtree where id = " + std::to_string(id));
  if (row.empty()) {
    if (TXnRun::FailureCount() != failures) NotRead();
    return;
  }
  tree.SetText(node, row[0][2]);
  SelectByRow(id, row[0][0], row[0][1], row[0][2], tree.Level(node));
}

void TDmFrames::ASelectObjectList(TXnListControl& list) {
  const int index = list.ItemIndex();
  if (index < 0) return;
  const int id = list.Object(index);
  if (id != ctx_.CurrentSelectId && ctx_.XnModifWarn != nullptr && !ctx_.XnModifWarn->Activate()) {
    KeepSelection(nullptr, &list);
    return;
  }
  ctx_.CurrentSelectId = id;
  chosen_tree_ = nullptr;
  chosen_list_ = &list;
  const uint64_t failures = TXnRun::FailureCount();
  TXnRows row = SelectRows(*ctx_.XnRun, "select name, type from rtree where id = " + std::to_string(id));
  if (row.size() != 1) {
    if (TXnRun::FailureCount() != failures) NotRead();
    return;
  }
  // The entry shows the stored name.
  const std::string name = row[0][0];
  list.SetText(index, name);
  if (const Recipe* r = FindRecipe(row[0][1], true)) RunRecipe(r->kind, id, row[0][1], name, 0);
}

void TDmFrames::KeepSelection(TXnTreeView* clicked_tree, TXnListControl* clicked_list) {
  ctx_.TreeView = chosen_tree_;
  ctx_.SelectedList = chosen_list_;
  const int id = ctx_.CurrentSelectId;
  if (clicked_tree != nullptr) {
    TXnTreeNode* back = nullptr;
    if (clicked_tree == chosen_tree_) {
      // By id: a folder opened since may have moved the node's index.
      for (int i = 0; i < clicked_tree->Count() && back == nullptr; ++i) {
        TXnTreeNode* node = clicked_tree->NodeAtAbsoluteIndex(i);
        if (clicked_tree->Parent(node) != nullptr && std::abs(clicked_tree->Data(node)) == id) back = node;
      }
      if (back != nullptr) ctx_.CurrentTreeAbsoluteIndex = clicked_tree->AbsoluteIndex(back);
    }
    clicked_tree->Select(back);
  }
  if (clicked_list != nullptr) {
    int back = -1;
    if (clicked_list == chosen_list_) {
      for (int i = 0; i < clicked_list->Count() && back < 0; ++i)
        if (clicked_list->Object(i) == id) back = i;
    }
    clicked_list->SetItemIndex(back);
  }
}

void TDmFrames::SelectByRow(int id, const std::string& label, const std::string& type, const std::string& name,
                            int level) {
  if (label == "folder") {
    RunRecipe(xnlumgateOBJECTFOLDER, id, type, name, level);
  } else if (const Recipe* r = FindRecipe(type, false)) {
    RunRecipe(r->kind, id, type, name, level);
  }
}

void TDmFrames::RunRecipe(TXnLUMGATEFrame kind, int id, const std::string& type, const std::string& name, int level) {
  const Recipe* recipe = kind == xnlumgateOBJECTFOLDER ? &kFolderRecipe : nullptr;
  for (const Recipe& r : kRecipes) {
    if (recipe == nullptr && r.kind == kind) recipe = &r;
  }
  if (recipe == nullptr) return;

  if (kind == xnlumgateHTMLPAGE && !SiteHasLanguage()) {
    if (ctx_.Prompt != nullptr &&
        ctx_.Prompt->MessageBox("Necessary to Define the language of the site first!\nOpen Preferences?",
                                "No Site Language!", kMbYesNo | kMbIconWarning) == kIdYes &&
        ctx_.AM != nullptr) {
      ctx_.AM->Execute("AMPref");
    }
    return;
  }
  // Every read of the open counts, in the frame's own load and around it:
  // a frame that showed defaults or a part in place of what is stored must
  // not save it.
  const uint64_t failures = TXnRun::FailureCount();
  int css_id = -1;
  std::string css_name;
  const bool text = kind == xnlumgateOBJECTTEXT || kind == xnlumgateOBJECTTEXTTMPL;
  if (text) {
    if (current_kind_ != kind && css_.Sheet() != nullptr) css_.Sheet()->ResetListStyles();
    css_id = css_.ResolveTextStyle(id, css_name);
  }

  TXnEditFrame* frame = ShowFrame(kind);
  if (frame == nullptr) return;
  if (text) rve = frame->Editor();
  frame->SetReadFailed(false);
  for (Step step : recipe->steps) {
    switch (step) {
      case Step::kName:
        frame->SetObjectName(name);
        break;
      case Step::kLevel:
        if (ctx_.XnAdml != nullptr && (ctx_.XnAdml->Allowed("adm", 0) || ctx_.XnAdml->Allowed("applycontx", 0))) {
          frame->SetLevel(level);
        }
        break;
      case Step::kId:
        frame->SetObjectId(id);
        break;
      case Step::kInit:
        frame->Init();
        break;
      case Step::kLoad:
        frame->AGetDataFromBase();
        break;
      case Step::kLinkKind: {
        const int k = ALinkDecode(type);
        if (k >= 1 && k <= 9) frame->SetLinkKind(k, kAddressLabels[k - 1], k == 6);
        break;
      }
      case Step::kFileType:
        frame->SetFileType(type);
        break;
      case Step::kTextStyle:
        frame->SetStyle(css_id, css_name);
        frame->SetFormatFirst();
        break;
      case Step::kSearchStyle:
        // The search-template frame writes its style under "csssearcht".
        frame->SetStyle(ctx_.XnUsed->GetUid("csssearcht", id), std::string());
        break;
      case Step::kSelectTmpl:
        frame->SelectTmplMenu(id);
        break;
      case Step::kPicture:
        LoadPicture(*frame, id, name);
        break;
    }
  }
  if (TXnRun::FailureCount() != failures && !frame->ReadFailed()) frame->SetReadFailed(true);
}

void TDmFrames::NotRead() {
  // The frame shown belongs to the object chosen before: it goes, so that
  // nothing typed now is taken for the object that could not be read.
  DeleteCurrentFrame();
  if (ctx_.Prompt != nullptr) {
    ctx_.Prompt->MessageBox("The object could not be read from the database:\n" + TXnRun::LastFailure(), "Error",
                            kMbOk | kMbIconStop);
  }
}

void TDmFrames::LoadPicture(TXnEditFrame& frame, int id, const std::string& name) {
  frame.SetObjectName(name);
  frame.SetObjectId(id);
  frame.ClearPicture();
  if (ctx_.XnBlobDataExchange == nullptr) return;
  TXnBlobDataExchange& blob = *ctx_.XnBlobDataExchange;
  blob.SetParamsFromIndex(1);
  std::string bytes;
  // A picture without parts still gets its sizes and flags reset, or it
  // would show the sizes of the picture before it.
  if (blob.GetBlobData(id, "htmobjimg", &bytes) > 0) frame.SetPicture(bytes);
  frame.AImageSize();
  frame.ClearPictureModified();
  frame.SetObjectName(name);
  if (ctx_.XnModifWarn != nullptr) ctx_.XnModifWarn->SetModif(xnmiObjectImage, false);
}

bool TDmFrames::ModifWarnAnswer(int index, bool& modif, int answer) {
  const Save save = SaveOf(index);
  if (save == Save::kNone || save == Save::kKeepFlag) return true;
  if (save == Save::kYesClears) {
    if (answer == kIdYes) modif = false;
    return true;
  }
  if (answer == kIdYes) {
    // The frames and the menus clear their item when their save stored
    // everything, and leave it set when the database failed or a value was
    // refused (they said why).
    bool owner_clears = false;
    try {
      switch (save) {
        case Save::kFrame:
          // A frame whose object was not read whole stores nothing (it said
          // so as it opened): it is left as before, or it could never be.
          if (frame_ && kXnFrameModifIndex[current_kind_] == index && !frame_->ReadFailed()) {
            frame_->ASaveToBase();
            owner_clears = true;
          }
          break;
        case Save::kConnection:
          if (SaveConnection && !SaveConnection()) return false;
          break;
        case Save::kPreferences:
          if (ApplyPreferences && !ApplyPreferences()) return false;
          break;
        case Save::kMenu:
          if (ctx_.AM != nullptr) owner_clears = ctx_.AM->Execute("ASaveCurrentMenu");
          break;
        case Save::kSiteStruc:
          if (ctx_.AM != nullptr) owner_clears = ctx_.AM->Execute("ASaveCurrentSiteStruc");
          break;
        case Save::kHtmlMenu:
          if (ctx_.AM != nullptr) owner_clears = ctx_.AM->Execute("ASaveCurrentHtmlMenu");
          break;
        default:
          break;
      }
    } catch (const std::exception&) {
      // The save failed: the item stays modified and is asked again.
      return false;
    }
    if (owner_clears && modif) return false;
  }
  modif = false;
  return true;
}

void TDmFrames::BindModifWarn(TXnModifWarn& warn) {
  warn.OnModifWarn = [this](TXnModifWarn& sender, int index, bool& modif, int answer) {
    if (!ModifWarnAnswer(index, modif, answer)) sender.CancelLeaving();
  };
}

}  // namespace lumen
