#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumen {

class TXnDragObject;
class TXnRun;
class TXnTreeNode;
class TXnTreeView;
class TXnUsed;

enum class TXnObjectKind { xnokFolder, xnokItem };

// Checks a deletion runs before it deletes anything (a set).
using TXNOnDeleteChecks = unsigned;
constexpr TXNOnDeleteChecks xncdEmptyFolder = 1u << 0;
constexpr TXNOnDeleteChecks xncdObjectUse = 1u << 1;

// Creates and deletes rows of `rtree` together with their tree nodes. The
// node a call works on is the one under the drag object's last cursor
// position in the tree given.
//
// XnRun, XnUsed and XnDragObject are not owned and must outlive this object
// or be cleared; without any of them the operations do nothing. Database
// failures follow the runner's rules (a failed select finds nothing, so
// creation falls back to queue 1 and level 1).
class TXnDbObjectService {
 public:
  using TNotifyEvent = std::function<void(TXnDbObjectService& sender)>;
  using TXnEmptyFolder = std::function<void(TXnDbObjectService& sender, int count, bool& stop)>;
  using TXnObjectUse =
      std::function<void(TXnDbObjectService& sender, const std::vector<std::string>& uids, bool& stop)>;

  TXnRun* XnRun = nullptr;
  TXnUsed* XnUsed = nullptr;
  TXnDragObject* XnDragObject = nullptr;
  // "table=column" lines: the rows of `table` whose `column` holds a deleted
  // id go with it. The data module sets "blb=id_fk_rtree" and "used=uid".
  std::vector<std::string> DeleteTables;
  int ItemImageIndex = 2, ItemStateIndex = 2, ItemSelectedIndex = 2;
  int FolderImageIndex = 0, FolderStateIndex = 0, FolderSelectedIndex = 0;
  TXNOnDeleteChecks CheckOnDelete = xncdEmptyFolder | xncdObjectUse;

  // Parent of new root folders; -1 = none. Values below -1 become -1.
  int RootIndex() const { return root_index_; }
  void SetRootIndex(int value) { root_index_ = value < -1 ? -1 : value; }
  // The `label` values of folders and items. Setting one to the other's
  // value or to empty text restores its default.
  const std::string& DBIdentFolder() const { return ident_folder_; }
  void SetDBIdentFolder(const std::string& value);
  const std::string& DBIdentItem() const { return ident_item_; }
  void SetDBIdentItem(const std::string& value);

  TXnEmptyFolder OnEmptyFolder;
  TXnObjectUse OnObjectUse;
  TNotifyEvent OnBeforeDelete, OnAfterDelete;
  // The rows below the object could not be read, so what a delete would
  // take is unknown: nothing is deleted and this tells why.
  std::function<void(TXnDbObjectService& sender, const std::string& failure)> OnReadFailure;
  // A write of the delete failed: what it had not reached is still stored
  // (whole objects, never a part of one) and this tells why.
  std::function<void(TXnDbObjectService& sender, const std::string& failure)> OnWriteFailure;
  // "New" could not read where the object goes or could not store it:
  // nothing of it is in the tree, and this tells why.
  std::function<void(TXnDbObjectService& sender, const std::string& failure)> OnNewFailure;

  bool IsValid() const { return XnRun != nullptr && XnUsed != nullptr && XnDragObject != nullptr; }

  // Creates a folder or an item of `obj_type` at the cursor: into the folder
  // under it, next to the item under it, or into the kind's root folder
  // (named `gen_name`, created on first use). The new row is named
  // `caption` + its queue number. Returns the new id; -1 when not valid or
  // when a read or an insert failed (OnNewFailure tells).
  int NewObject(TXnObjectKind kind, const std::string& obj_type, const std::string& gen_name,
                const std::string& caption, TXnTreeView& tree);

  // Deletes the object under the cursor with everything below it in the
  // database (also the rows of folders never expanded in the tree), their
  // DeleteTables rows and every link that names one of them; and its root
  // folder when that held nothing else. True when it deleted; false when
  // there is no deletable node, a check stopped it or a write failed.
  bool DeleteObject(TXnTreeView& tree);

 private:
  // Ids of the row and of every row below it, the row first.
  std::vector<int> SubtreeIds(int id);
  // Deletes the rows `ids` (parents before children) with their parts and
  // links, the last ones first; false when a statement failed, `deleted`
  // counting the rows that went before it.
  bool DeleteRows(const std::vector<int>& ids, size_t& deleted);
  TXnTreeNode* TopLevelNodeWithId(TXnTreeView& tree, int id) const;
  int InsertRootFolder(const std::string& obj_type, const std::string& gen_name);

  int root_index_ = -1;
  std::string ident_folder_ = "folder";
  std::string ident_item_ = "item";
};

}  // namespace lumen
