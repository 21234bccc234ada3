#pragma once

#include <functional>
#include <string>

#include "editor/core/module/menu_commands.h"

namespace lumen {

class TXnDragObject;
class TXnPlaceItems;
class TXnTreeNode;

// Modifier keys that must be held to start moving a menu entry by dragging.
enum TXnShiftStateDRObj : unsigned { xnssdroShift = 1u, xnssdroAlt = 2u, xnssdroCtrl = 4u };
enum class TXnDragButton { kLeft, kRight, kMiddle };

// Reads a modifier setting such as "Alt", "Ctrl+Shift" or "none" (no key
// needed); words are case-blind. Unknown words give `fallback`.
unsigned XnDragModifiers(const std::string& setting, unsigned fallback = xnssdroAlt);

// A menu or site structure edited as a tree while its entries live in a
// flat list (TXnPlaceItems): node i in pre-order is entry i, and every
// operation keeps that. Adding, deleting and dragging a node with its
// sub-nodes rewrite every entry's place and its sub-item count or owner.
// Works on any TXnTreeView: the main window's QTreeWidget adapter, or the
// fake of the tests.
//
// Tree, items and drag state are not owned and must outlive this object.
class TXnWebJSMenuTreeView final : public TXnMenuTree {
 public:
  TXnWebJSMenuTreeView(TXnTreeView& tree, TXnPlaceItems& items, TXnDragObject& drag);

  // First part of a new entry's caption ("Item Name" when empty).
  std::string DefautItemName;
  bool SelectAddedMenuItem = true;
  // Height of a node's upper band in which a drop inserts before the node.
  int PullArea = 4;
  TXnDragButton MouseButton = TXnDragButton::kLeft;
  // TXnShiftStateDRObj bits; desktops often keep Alt-drag for moving
  // windows, so the main window takes this from a setting.
  unsigned ShiftButtons = xnssdroAlt;
  // Runs after each node was made, to dress it (icons, flags).
  std::function<void(TXnTreeNode*, bool has_children)> OnNodeMade;

  TXnTreeView& Tree() override { return tree_; }
  // At the drag state's last cursor position (where a popup was opened).
  int AddMenuItem() override;
  // As the last child of the node at the point, or at the top level when
  // no node is there; answers the new node's absolute index.
  int AddMenuItem(int x, int y);
  void DeleteMenuItem(int index) override;
  void Fill() override;
  void FullExpand() override;
  void FullCollapse() override;

  // Writes every entry's place and sub-item count or owner from the tree.
  void UpdateJSService();
  // Place of the node at `index` ("2_1"); for -1 the number of top-level
  // nodes as text.
  std::string ItemPlaced(int index) const;
  // Number of nodes at a depth (0: top level).
  int GetItemsInLevel(int level) const;

  // Dragging. MouseDown answers whether a drag may begin (a node under the
  // point, the drag button and every modifier of ShiftButtons held).
  bool MouseDown(TXnDragButton button, unsigned shift_state, int x, int y);
  void MouseMove(int x, int y);
  // Whether a drop at the point would be taken; `sender` is the name of the
  // tree the drag started in.
  bool DragOver(const std::string& sender, int x, int y);
  // Whether the last DragOver makes the dragged node a child of the node
  // under the point (else it goes before it).
  bool DropAsChild() const { return as_child_; }
  // Moves the dragged node with its sub-nodes; false when refused.
  bool DragDrop(int x, int y);

 private:
  void Dress(TXnTreeNode* node, bool has_children);

  TXnTreeView& tree_;
  TXnPlaceItems& items_;
  TXnDragObject& drag_;
  bool as_child_ = false;
};

}  // namespace lumen
