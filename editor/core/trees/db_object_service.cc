#include "editor/core/trees/db_object_service.h"

#include <cstdlib>

#include "editor/core/base/run_rows.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"

namespace lumen {
namespace {

constexpr size_t kIdsPerStatement = 500;

}  // namespace

void TXnDbObjectService::SetDBIdentFolder(const std::string& value) {
  ident_folder_ = value.empty() || value == ident_item_ ? "folder" : value;
}

void TXnDbObjectService::SetDBIdentItem(const std::string& value) {
  ident_item_ = value.empty() || value == ident_folder_ ? "item" : value;
}

TXnTreeNode* TXnDbObjectService::TopLevelNodeWithId(TXnTreeView& tree, int id) const {
  for (int i = 0; i < tree.TopLevelCount(); ++i) {
    TXnTreeNode* n = tree.TopLevel(i);
    if (std::abs(tree.Data(n)) == id) return n;
  }
  return nullptr;
}

int TXnDbObjectService::InsertRootFolder(const std::string& obj_type, const std::string& gen_name) {
  TXnRun& run = *XnRun;
  std::string sql = root_index_ > -1 ? "insert into rtree (id,label,id_fk_rtree,name,type,sst,level,queue,vers) "
                                       "values (id.nextval," +
                                           run.GetEscapeString(ident_folder_) + "," + std::to_string(root_index_) + ","
                                     : "insert into rtree (id,label,name,type,sst,level,queue,vers) values (id.nextval," +
                                           run.GetEscapeString(ident_folder_) + ",";
  sql += run.GetEscapeString(gen_name) + "," + run.GetEscapeString(obj_type) + ",'0001',0,1,1)";
  return run.SetInsertMode("rtree", "id", sql);
}

int TXnDbObjectService::NewObject(TXnObjectKind kind, const std::string& obj_type, const std::string& gen_name,
                                  const std::string& caption, TXnTreeView& tree) {
  if (!IsValid()) return -1;
  TXnRun& run = *XnRun;
  // A read that fails would place the object by default (a second root
  // folder, a repeated name), an insert that fails would leave a node of
  // nothing: either stops here, told, with no node for what is not stored.
  const uint64_t failures = TXnRun::FailureCount();
  auto failed = [&failures] { return TXnRun::FailureCount() != failures; };
  auto tell = [this] {
    if (OnNewFailure) OnNewFailure(*this, TXnRun::LastFailure());
    return -1;
  };
  const std::string type = run.GetEscapeString(obj_type);
  const std::string site_condition = root_index_ > -1 ? " and id_fk_rtree = " + std::to_string(root_index_) : "";

  // The target row and its node: the node under the cursor when it belongs
  // to this kind, else the kind's root folder.
  TXnTreeNode* node = tree.GetNodeAt(XnDragObject->CursorX(), XnDragObject->CursorY());
  int target = 0;
  if (node != nullptr) {
    target = std::abs(tree.Data(node));
    if (SelectRows(run, "select * from rtree where id = " + std::to_string(target) + " and type = " + type).empty()) {
      node = nullptr;
    }
  }
  if (failed()) return tell();
  if (node == nullptr) {
    TXnRows roots = SelectRows(run, "select id from rtree where type = " + type + " and label = " +
                                        run.GetEscapeString(ident_folder_) + " and level = 0" + site_condition);
    if (roots.size() == 1) {
      target = StringToInt(roots[0][0]);
      node = TopLevelNodeWithId(tree, target);
      // A root folder that the tree does not show yet gets its node now, so
      // that no second root folder is ever made for the kind.
      if (node == nullptr) {
        TXnRows name = SelectRows(run, "select name from rtree where id = " + std::to_string(target));
        node = tree.AddChild(nullptr, name.empty() ? gen_name : name[0][0], target);
        tree.SetImages(node, FolderImageIndex, FolderSelectedIndex, FolderStateIndex);
      }
    }
  }
  if (failed()) return tell();
  if (node == nullptr) {
    target = InsertRootFolder(obj_type, gen_name);
    if (failed() || target <= 0) return tell();
    node = tree.AddChild(nullptr, gen_name, target);
    tree.SetImages(node, FolderImageIndex, FolderSelectedIndex, FolderStateIndex);
  }

  int parent = target;
  TXnTreeNode* parent_node = node;
  TXnRows label = SelectRows(run, "select label from rtree where id = " + std::to_string(target));
  if (label.empty() || label[0][0] != ident_folder_) {
    parent = SelectInt(run, "select id_fk_rtree from rtree where id = " + std::to_string(target), 0);
    parent_node = tree.Parent(node);
  }
  TXnRows siblings =
      SelectRows(run, "select level, queue from rtree where id_fk_rtree = " + std::to_string(parent) + " order by queue");
  if (failed()) return tell();
  int level = 1, queue = 1;
  if (!siblings.empty()) {
    level = StringToInt(siblings.back()[0]) + 1;
    queue = StringToInt(siblings.back()[1]) + 1;
  }
  const std::string name = caption + std::to_string(queue);
  const std::string& row_label = kind == TXnObjectKind::xnokFolder ? ident_folder_ : ident_item_;
  const int id = run.SetInsertMode(
      "rtree", "id",
      "insert into rtree (id,label,id_fk_rtree,name,type,level,queue,vers) values (id.nextval," +
          run.GetEscapeString(row_label) + "," + std::to_string(parent) + "," + run.GetEscapeString(name) + "," +
          type + "," + std::to_string(level) + "," + std::to_string(queue) + ",1)");
  if (failed() || id <= 0) return tell();

  TXnTreeNode* added = tree.AddChild(parent_node, name, id);
  if (kind == TXnObjectKind::xnokItem) {
    tree.SetImages(added, ItemImageIndex, ItemSelectedIndex, ItemStateIndex);
  } else {
    tree.SetImages(added, FolderImageIndex, FolderSelectedIndex, FolderStateIndex);
  }
  return id;
}

std::vector<int> TXnDbObjectService::SubtreeIds(int id) {
  std::vector<int> ids{id};
  // Level by level: one statement per level and chunk, whatever the width.
  size_t level_begin = 0;
  while (level_begin < ids.size()) {
    const size_t level_end = ids.size();
    for (size_t begin = level_begin; begin < level_end; begin += kIdsPerStatement) {
      const size_t end = std::min(level_end, begin + kIdsPerStatement);
      for (const auto& row : SelectRows(*XnRun, "select id from rtree where id_fk_rtree in (" +
                                                    JoinIds(ids, begin, end) + ") order by queue")) {
        const int child = StringToInt(row[0]);
        if (child > 0) ids.push_back(child);
      }
    }
    level_begin = level_end;
  }
  return ids;
}

bool TXnDbObjectService::DeleteRows(const std::vector<int>& ids, size_t& deleted) {
  // Each row goes in one statement with its DeleteTables rows and every
  // link that names it either way: the tables keep no transactions, and a
  // row left without its parts or links would read as another object. The
  // deepest rows go first, so a delete cut off between statements leaves a
  // smaller tree and never a row whose parent is gone.
  std::string joins;
  std::string targets = "r_";
  int alias = 0;
  for (const std::string& line : DeleteTables) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == line.size()) continue;
    const std::string name = "t" + std::to_string(alias++) + "_";
    targets += ", " + name;
    joins += " left join " + line.substr(0, eq) + " " + name + " on " + name + "." + line.substr(eq + 1) + " = r_.id";
  }
  targets += ", l_";
  joins += " left join " + XnUsed->Table() + " l_ on l_.uid = r_.id or l_.did = r_.id";
  deleted = 0;
  for (size_t end = ids.size(); end > 0;) {
    const size_t begin = end > kIdsPerStatement ? end - kIdsPerStatement : 0;
    XnRun->ClearLastError();
    XnRun->SetUpdateMode("delete " + targets + " from rtree r_" + joins + " where r_.id in (" +
                         JoinIds(ids, begin, end) + ")");
    if (!XnRun->LastError().empty()) return false;
    deleted += end - begin;
    end = begin;
  }
  return true;
}

bool TXnDbObjectService::DeleteObject(TXnTreeView& tree) {
  if (!IsValid()) return false;
  if (OnBeforeDelete) OnBeforeDelete(*this);
  TXnTreeNode* node = tree.GetNodeAt(XnDragObject->CursorX(), XnDragObject->CursorY());
  if (node == nullptr || tree.Parent(node) == nullptr) return false;
  const int id = std::abs(tree.Data(node));
  if (id == 0) return false;  // a placeholder stands for no row

  // Every row below, from the database: a folder never expanded in the tree
  // shows only its placeholder, yet its rows must go too.
  std::vector<int> ids;
  const uint64_t failures = TXnRun::FailureCount();
  {
    TXnRunBurst burst(*XnRun);
    ids = SubtreeIds(id);
  }
  int count = 0;
  if (CheckOnDelete & xncdEmptyFolder)
    count = static_cast<int>(
        SelectRows(*XnRun, "select id from rtree where id_fk_rtree = " + std::to_string(id))
            .size());
  // A level that was not read would leave its rows behind, parentless.
  if (TXnRun::FailureCount() != failures) {
    if (OnReadFailure) OnReadFailure(*this, TXnRun::LastFailure());
    return false;
  }

  if (CheckOnDelete & xncdEmptyFolder) {
    bool stop = false;
    if (OnEmptyFolder) OnEmptyFolder(*this, count, stop);
    if (stop) return false;
  }
  if (CheckOnDelete & xncdObjectUse) {
    std::vector<std::string> uids;
    uids.reserve(ids.size());
    for (int i : ids) uids.push_back(std::to_string(i));
    bool stop = false;
    if (OnObjectUse) OnObjectUse(*this, uids, stop);
    if (stop) return false;
  }
  // Links naming a deleted row would point at nothing: they go below.

  // No connection is kept across the questions above: a user may leave one
  // open for long.
  TXnRunBurst burst(*XnRun);

  // The root folder goes too when this was all it held; counted in the
  // database, since a context folder hidden from this user is no node. A
  // count that fails keeps the folder: an empty one is harmless.
  TXnTreeNode* parent_node = tree.Parent(node);
  const uint64_t counted = TXnRun::FailureCount();
  const bool root_goes =
      tree.Parent(parent_node) == nullptr &&
      SelectRows(*XnRun, "select id from rtree where id_fk_rtree = " + std::to_string(std::abs(tree.Data(parent_node))))
              .size() == 1 &&
      TXnRun::FailureCount() == counted;

  size_t deleted = 0;
  if (!DeleteRows(ids, deleted)) {
    // What was not deleted stays, and the tree shows it: rows below a
    // folder that did go are read again when the folder opens.
    if (deleted > 0 && tree.ChildCount(node) > 0) {
      TXnTreeUpdate update(tree);
      tree.DeleteChildren(node);
      tree.AddChild(node, "", 0);
      tree.SetExpanded(node, false);
    }
    if (OnWriteFailure) OnWriteFailure(*this, XnRun->LastError());
    return false;
  }
  TXnTreeUpdate update(tree);
  tree.Delete(node);
  if (root_goes) {
    XnRun->ClearLastError();
    XnRun->SetUpdateMode("delete from rtree where id = " + std::to_string(std::abs(tree.Data(parent_node))));
    // An empty root folder left behind is shown as it is stored.
    if (XnRun->LastError().empty()) tree.Delete(parent_node);
  }
  if (OnAfterDelete) OnAfterDelete(*this);
  return true;
}

}  // namespace lumen
