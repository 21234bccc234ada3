/*
 * Shows a flat list of menu entries as a tree and edits it there. Adding, deleting and dropping
 * change the list first and then rebuild the nodes through Fill, so a node's absolute index stays
 * its entry's index and node pointers taken earlier go stale. A drag runs from MouseDown, which
 * records the start, through DragOver, which judges the target, to DragDrop, which judges once
 * more and moves the entry. The shared drag object carries indices, cursor and acceptance between
 * these calls.
 */
#include "editor/core/module/menu_tree_view.h"

#include <vector>

#include "editor/core/content/menu_places.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/text_helpers.h"

namespace lumen {

// Gathers one bit per word: "Ctrl+Shift" gives 4 | 1 = 5, and "none" alone gives 0. An unknown
// word drops the bits gathered so far and returns the fallback, as does a setting without words.
unsigned XnDragModifiers(const std::string& setting, unsigned fallback) {
  unsigned keys = 0;
  bool any = false;
  for (std::string word : SplitList(setting, '+')) {
    word = LowerAscii(TrimBlanksAndControls(word));
    if (word.empty()) continue;
    any = true;
    if (word == "shift") keys |= xnssdroShift;
    else if (word == "alt") keys |= xnssdroAlt;
    else if (word == "ctrl") keys |= xnssdroCtrl;
    else if (word != "none") return fallback;
  }
  return any ? keys : fallback;
}

TXnWebJSMenuTreeView::TXnWebJSMenuTreeView(TXnTreeView& tree, TXnPlaceItems& items, TXnDragObject& drag)
    : tree_(tree), items_(items), drag_(drag) {}

void TXnWebJSMenuTreeView::Dress(TXnTreeNode* node, bool has_children) {
  // Entries with sub-entries look like folders, the others like objects.
  const int image = has_children ? 0 : 2;
  tree_.SetImages(node, image, image, image);
  if (OnNodeMade) OnNodeMade(node, has_children);
}

// Parents must be listed before their children, because nodes[p] has to exist when its child is
// added. The counts are taken beforehand since Dress needs them as each node is made: parents {-1,
// 0, 0, -1} give {2, 0, 0, 0}.
void TXnWebJSMenuTreeView::Fill() {
  TXnTreeUpdate batch(tree_);
  tree_.Clear();
  const std::vector<int> parents = items_.Parents();
  std::vector<TXnTreeNode*> nodes;
  std::vector<int> children(parents.size(), 0);
  for (int p : parents) {
    if (p >= 0) ++children[static_cast<size_t>(p)];
  }
  for (int i = 0; i < items_.Count(); ++i) {
    const int p = parents[static_cast<size_t>(i)];
    TXnTreeNode* node = tree_.AddChild(p >= 0 ? nodes[static_cast<size_t>(p)] : nullptr, items_.Caption(i), i);
    Dress(node, children[static_cast<size_t>(i)] > 0);
    nodes.push_back(node);
  }
}

void TXnWebJSMenuTreeView::UpdateJSService() { items_.Renumber(); }

int TXnWebJSMenuTreeView::AddMenuItem() { return AddMenuItem(drag_.CursorX(), drag_.CursorY()); }

int TXnWebJSMenuTreeView::AddMenuItem(int x, int y) {
  const std::string prefix = (DefautItemName.empty() ? std::string("Item Name") : DefautItemName) + " ";
  TXnTreeNode* at = tree_.GetNodeAt(x, y);
  const int index = items_.Insert(at != nullptr ? tree_.AbsoluteIndex(at) : -1, prefix);
  // The place is known only once the entry is in the list, so it is inserted with the bare prefix
  // and gets its full caption here, before Fill reads it.
  items_.SetCaption(index, prefix + items_.Place(index));
  Fill();
  drag_.DataCursorFix = false;
  TXnTreeNode* node = tree_.NodeAtAbsoluteIndex(index);
  if (node != nullptr && SelectAddedMenuItem) {
    for (TXnTreeNode* p = tree_.Parent(node); p != nullptr; p = tree_.Parent(p)) tree_.SetExpanded(p, true);
    tree_.Select(node);
  }
  return index;
}

void TXnWebJSMenuTreeView::DeleteMenuItem(int index) {
  if (index < 0 || index >= items_.Count()) return;
  items_.Delete(index);
  Fill();
}

void TXnWebJSMenuTreeView::FullExpand() {
  for (int i = 0; i < tree_.Count(); ++i) tree_.SetExpanded(tree_.NodeAtAbsoluteIndex(i), true);
}

void TXnWebJSMenuTreeView::FullCollapse() {
  for (int i = 0; i < tree_.Count(); ++i) tree_.SetExpanded(tree_.NodeAtAbsoluteIndex(i), false);
}

std::string TXnWebJSMenuTreeView::ItemPlaced(int index) const {
  if (index == -1) return std::to_string(tree_.TopLevelCount());
  const TXnTreeNode* node = tree_.NodeAtAbsoluteIndex(index);
  std::string place;
  // Climbs to the top level, putting each 1-based position in front: the first child of the second
  // top-level node gives "1", then "2_1".
  while (node != nullptr) {
    const TXnTreeNode* parent = tree_.Parent(node);
    const int siblings = parent != nullptr ? tree_.ChildCount(parent) : tree_.TopLevelCount();
    int position = 0;
    while (position < siblings &&
           (parent != nullptr ? tree_.Child(parent, position) : tree_.TopLevel(position)) != node) {
      ++position;
    }
    place = std::to_string(position + 1) + (place.empty() ? "" : "_" + place);
    node = parent;
  }
  return place;
}

int TXnWebJSMenuTreeView::GetItemsInLevel(int level) const {
  int count = 0;
  for (int i = 0; i < tree_.Count(); ++i) {
    if (tree_.Level(tree_.NodeAtAbsoluteIndex(i)) == level) ++count;
  }
  return count;
}

bool TXnWebJSMenuTreeView::MouseDown(TXnDragButton button, unsigned shift_state, int x, int y) {
  drag_.SetSourceName(tree_.Name());
  drag_.SetCursor(x, y);
  TXnTreeNode* node = tree_.GetNodeAt(x, y);
  const int index = node != nullptr ? tree_.AbsoluteIndex(node) : -1;
  // Additional modifiers are allowed: with ShiftButtons 5, a state of 7 passes and 4 fails. The
  // start index of -1 makes a later DragOver refuse.
  if (index < 0 || button != MouseButton || (shift_state & ShiftButtons) != ShiftButtons) {
    drag_.SetStartIndex(-1);
    return false;
  }
  drag_.SetStartIndex(index);
  drag_.ImageIndex = tree_.ImageIndex(node);
  return true;
}

void TXnWebJSMenuTreeView::MouseMove(int x, int y) { drag_.SetCursor(x, y); }

bool TXnWebJSMenuTreeView::DragOver(const std::string& sender, int x, int y) {
  drag_.SetSenderName(sender);
  drag_.Accept = false;
  if (sender != tree_.Name() || drag_.SourceName() != tree_.Name()) return false;
  TXnTreeNode* node = tree_.GetNodeAt(x, y);
  drag_.SetEndIndex(node != nullptr ? tree_.AbsoluteIndex(node) : -1);
  // Below the node's top band the drop makes a child; within it, a sibling.
  as_child_ = node != nullptr && tree_.GetNodeAt(x, y - PullArea) == node;
  const int start = drag_.StartIndex();
  const int end = drag_.EndIndex();
  if (start < 0 || end < 0 || start == end) return false;
  // In pre-order a descendant follows its ancestor, so only a later target can lie inside the
  // dragged branch.
  if (end > start && tree_.HasAsParent(node, tree_.NodeAtAbsoluteIndex(start))) return false;
  drag_.Accept = true;
  return true;
}

bool TXnWebJSMenuTreeView::DragDrop(int x, int y) {
  // Judges the drop point afresh, since the end index and as_child_ must fit it and not the last
  // hover position.
  if (!drag_.Accept || !DragOver(tree_.Name(), x, y)) return false;
  const int moved = items_.Move(drag_.StartIndex(), drag_.EndIndex(), as_child_);
  drag_.Accept = false;
  drag_.SetStartIndex(-1);
  if (moved < 0) return false;
  Fill();
  if (TXnTreeNode* node = tree_.NodeAtAbsoluteIndex(moved)) {
    for (TXnTreeNode* p = tree_.Parent(node); p != nullptr; p = tree_.Parent(p)) tree_.SetExpanded(p, true);
    tree_.Select(node);
  }
  return true;
}

}  // namespace lumen
