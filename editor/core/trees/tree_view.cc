/*
 * Answers questions about a node's place in the tree through the view's virtual primitives, so an
 * implementation need not supply them.
 */
#include "editor/core/trees/tree_view.h"

namespace lumen {

int TXnTreeView::Level(const TXnTreeNode* node) const {
  int level = 0;
  // A grandchild of a top-level node passes two parents and gets 2.
  for (const TXnTreeNode* p = Parent(node); p != nullptr; p = Parent(p)) ++level;
  return level;
}

TXnTreeNode* TXnTreeView::TopLevelAncestor(TXnTreeNode* node) const {
  if (node == nullptr) return nullptr;
  while (TXnTreeNode* p = Parent(node)) node = p;
  return node;
}

bool TXnTreeView::HasAsParent(const TXnTreeNode* node, const TXnTreeNode* ancestor) const {
  // A null node gives false, even for a null ancestor.
  for (const TXnTreeNode* n = node; n != nullptr; n = Parent(n)) {
    if (n == ancestor) return true;
  }
  return false;
}

TXnTreeNode* TXnTreeView::FirstChild(const TXnTreeNode* node) const {
  return ChildCount(node) > 0 ? Child(node, 0) : nullptr;
}

bool TXnTreeView::HasPlaceholder(const TXnTreeNode* node) const {
  const TXnTreeNode* first = FirstChild(node);
  // Looks at the first child alone; a childless node gives false.
  return first != nullptr && Data(first) == 0;
}

}  // namespace lumen
