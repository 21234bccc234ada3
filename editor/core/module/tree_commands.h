#pragma once

#include <string>
#include <vector>

namespace lumen {

struct TDmContext;
class TXnListControl;
class TXnParamsStore;
class TXnStatusControl;
class TXnTreeNode;
class TXnTreeView;

// One entry of an object tree's popup menu: its component name (sub-items
// of the "New ..." submenus are named by `rtree` type), the command it runs
// and its own enabled state.
struct TXnMenuEntry {
  std::string Name;
  std::string Action;  // empty for a separator or a submenu
  bool Enabled = true;
  std::vector<TXnMenuEntry> Items;
};
struct TXnPopupMenu {
  std::string Name;
  std::vector<TXnMenuEntry> Items;
};

// Fills the object trees and lists from `rtree`, opens folders on demand,
// restores and toggles the bands, and prepares the trees' popup menus.
// The context and the status control must outlive this object; the bands
// are the context's window (none without a display).
class TDmTrees {
 public:
  TDmTrees(TDmContext& context, TXnStatusControl& status);
  TDmTrees(const TDmTrees&) = delete;
  TDmTrees& operator=(const TDmTrees&) = delete;

  // Binds the fill, toggle and popup commands of the command set.
  void BindActions();

  // Fills a tree's top level once: nothing while its status item says
  // filled; otherwise the root folders of the current site for `type`, the
  // first one selected, and the status item set to filled or empty.
  void FillTreeView(TXnTreeView& tree, int status_index, const std::string& item_filter,
                    const std::string& folder_filter, const std::string& type);
  // Loads a folder's children when its first child is the placeholder.
  void ExpandTreeView(TXnTreeView& tree, TXnTreeNode* node, bool allow, const std::string& item_filter,
                      const std::string& folder_filter, const std::string& type);
  // Refills a list with (name, id) of every row of `type`.
  void FillListBox(TXnListControl& list, const std::string& type);
  // Sets a status item to not filled; other indexes are ignored.
  void ClearStatusControl(int index);
  // The name of the node last selected, after its object was renamed.
  void ChangeTVItemName(const std::string& caption);

  void AGetToolsViewState();
  void Toggle(const std::string& toggle);

  // Reports whether the node is a folder and the type of its root folder,
  // and switches the delete group (off for no node and for root folders).
  void GetCurrentBranchObjectType(bool& folder, TXnTreeView& tree, std::string& type, TXnTreeNode* node);
  static void SetEnableMenuItem(TXnPopupMenu& menu, int index, const std::string& name);
  static void SetEnableAllMenuItems(TXnPopupMenu& menu, int index);
  // The popup handler of every object-tree menu.
  void APopUpObjects();
  // The popup menu of a tree or list (object trees, menu trees, template
  // lists), by the control's component name, or null.
  TXnPopupMenu* MenuOfTree(const std::string& tree_name);

 private:
  TDmContext& ctx_;
  TXnStatusControl& status_;
  std::vector<std::pair<std::string, TXnPopupMenu>> menus_;  // by tree name
};

// Gives `store` the data module's view-state items (section "data", keys by
// position, booleans false).
void SetupDataModuleViewState(TXnParamsStore& store);

}  // namespace lumen
