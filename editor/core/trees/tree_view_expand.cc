#include "editor/core/trees/tree_view_expand.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "editor/core/base/run_rows.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/authorization.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Folders whose children are looked up in one statement; keeps the text of
// an "in (...)" list well below the server's packet size.
constexpr size_t kIdsPerLookup = 500;

}  // namespace

void TXnDBTreeViewExpand::SetXnRunAlter(TXnRun* run) {
  run_alter_ = run;
  if (run == nullptr) smart_pseudo_ = false;
}

bool TXnDBTreeViewExpand::ContextAllows(int folder_id) {
  // Without a rights component there is no user to hold contexts against.
  if (TempAllow || XnAdml == nullptr) return true;
  if (XnAdml->Allowed("adm", 0) || XnAdml->Allowed("sitecontx", 0)) return true;
  TXnRun& run = run_alter_ != nullptr ? *run_alter_ : *XnRun;
  TXnRows contexts =
      SelectRows(run, "select uid from used where label = 'itemcontx' and did = " + std::to_string(folder_id));
  if (contexts.size() != 1) return false;
  const int context = StringToInt(contexts[0][0]);
  TXnRows held = SelectRows(run, "select uid from used where label = 'usercontx' and did = " +
                                     std::to_string(XnAdml->UserId()) + " and uid = " + std::to_string(context));
  return held.size() == 1;
}

void TXnDBTreeViewExpand::Expand(TXnTreeNode* node, int site, const std::string& type_object,
                                 const std::string& addition_folder, const std::string& addition_item) {
  if (TreeView == nullptr || XnRun == nullptr) return;
  struct Reset {
    TXnDBTreeViewExpand& self;
    ~Reset() {
      self.TempAllow = false;
      self.XnRun->Close();
    }
  } reset{*this};
  TXnTreeView& tree = *TreeView;
  TXnTreeUpdate update(tree);

  const std::string compare = type_object.find('%') != std::string::npos ? " Like " : " = ";
  const std::string type = " and type" + compare + XnRun->GetEscapeString(type_object) + " ";
  std::string parent_condition;
  if (node != nullptr) {
    parent_condition = "select id,name from rtree where id_fk_rtree = " + std::to_string(std::abs(tree.Data(node)));
  } else {
    parent_condition = "select id,name from rtree where id_fk_rtree = " + std::to_string(site);
  }
  const std::string level = node == nullptr ? " and level = 0 " : "";
  // Siblings of one place (the root folders of the kinds a tree shows) keep
  // the order they were made in, whichever key the server reads them by.
  const TXnRows folders = SelectRows(
      *XnRun, parent_condition + " and label = 'folder'" + type + level + addition_folder + " order by queue, id");
  const TXnRows items = SelectRows(
      *XnRun, parent_condition + " and label = 'item'" + type + level + addition_item + " order by queue, id");

  // Context folders stand directly under a root folder.
  const bool filter = node != nullptr && tree.Parent(node) == nullptr;
  std::vector<std::pair<int, std::string>> shown;
  for (const auto& row : folders) {
    const int id = StringToInt(row[0]);
    if (filter && !ContextAllows(id)) continue;
    shown.emplace_back(id, row[1]);
  }

  // Which of the shown folders have content, two statements for all of them.
  std::set<int> with_children;
  const bool smart = smart_pseudo_ && run_alter_ != nullptr;
  if (smart && !shown.empty()) {
    std::vector<int> ids;
    for (const auto& f : shown) ids.push_back(f.first);
    for (size_t begin = 0; begin < ids.size(); begin += kIdsPerLookup) {
      const std::string in = JoinIds(ids, begin, begin + kIdsPerLookup);
      for (const auto& [label, addition] : {std::pair<std::string, std::string>{"folder", addition_folder},
                                            std::pair<std::string, std::string>{"item", addition_item}}) {
        for (const auto& row : SelectRows(*run_alter_, "select distinct id_fk_rtree from rtree where label = '" +
                                                           label + "' and id_fk_rtree in (" + in + ") " +
                                                           addition)) {
          with_children.insert(StringToInt(row[0]));
        }
      }
    }
  }

  for (const auto& [id, name] : shown) {
    TXnTreeNode* child = tree.AddChild(node, name, node == nullptr && InvertRootId ? -id : id);
    tree.SetImages(child, FolderImage, FolderSelect, FolderState);
    if (!smart || with_children.count(id) > 0) tree.AddChild(child, "", 0);
  }
  for (const auto& row : items) {
    TXnTreeNode* child = tree.AddChild(node, row[1], StringToInt(row[0]));
    tree.SetImages(child, ItemImage, ItemSelect, ItemState);
  }
}

}  // namespace lumen
