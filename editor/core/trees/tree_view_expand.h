#pragma once

#include <string>

namespace lumen {

class TXnAdml;
class TXnRun;
class TXnTreeNode;
class TXnTreeView;

// Fills an object tree lazily from table `rtree`: the root folders of a site,
// or the folders and items under one node. A folder whose content is not
// loaded gets a placeholder child (no text, data 0) that the caller replaces
// by the real children when the folder is expanded.
//
// TreeView, XnRun, XnRunAlter and XnAdml are not owned; they must outlive
// this object or be cleared. Without TreeView or XnRun, Expand does nothing.
class TXnDBTreeViewExpand {
 public:
  TXnTreeView* TreeView = nullptr;
  TXnRun* XnRun = nullptr;
  TXnAdml* XnAdml = nullptr;
  TXnRun* XnRunAlter() const { return run_alter_; }
  // Clearing the second runner switches SmartPseudo off.
  void SetXnRunAlter(TXnRun* run);
  int FolderImage = 0, FolderState = 0, FolderSelect = 0;
  int ItemImage = 2, ItemState = 2, ItemSelect = 2;
  // Give a folder its placeholder only when it has children to load.
  bool SmartPseudo() const { return smart_pseudo_; }
  void SetSmartPseudo(bool value) { smart_pseudo_ = value; }
  // Root folder ids are stored negated in their nodes.
  bool InvertRootId = false;
  // Shows context folders the user does not hold, for one Expand call.
  bool TempAllow = false;

  // Adds the children of `node`, or with no node the root folders of site
  // `site`. `type_object` is a kind or a LIKE pattern with "%"; the two
  // additions are SQL conditions (callers' constants, never user text)
  // appended to the folder and item queries. TempAllow is reset afterwards,
  // also when the tree raises.
  void Expand(TXnTreeNode* node, int site, const std::string& type_object,
              const std::string& addition_folder, const std::string& addition_item);

 private:
  // Whether a folder of the first level is shown to the user (always
  // without XnAdml).
  bool ContextAllows(int folder_id);

  TXnRun* run_alter_ = nullptr;
  bool smart_pseudo_ = false;
};

}  // namespace lumen
