/*
 * Holds a tree in memory and answers the tree view interface from it. Callers get opaque
 * TXnTreeNode pointers that are really Node objects, and Cast turns them back. Each node owns its
 * children and roots_ owns the top level, so removing a node frees its whole branch. Absolute
 * indexes and screen rows both come from a fresh depth-first walk in Collect, so they hold only
 * until the tree changes.
 */
#include "editor/testing/tree_view_fake.h"

#include <algorithm>
#include <functional>

namespace lumen {

// Defined here so that the header needs only the forward declaration; callers never see the
// layout.
struct TXnFakeTreeView::Node {
  std::string text;
  int data = 0;
  int image = -1, selected = -1, state = -1;
  bool expanded = false;
  // A plain back pointer, null at the top level; ownership runs only downwards, through children.
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
};

TXnFakeTreeView::TXnFakeTreeView(std::string name) : name_(std::move(name)) {}
TXnFakeTreeView::~TXnFakeTreeView() = default;

// A null pointer stays null, which AddChild relies on for top-level nodes. Only pointers handed
// out by a tree of this class may be passed in.
TXnFakeTreeView::Node* TXnFakeTreeView::Cast(const TXnTreeNode* node) {
  return reinterpret_cast<Node*>(const_cast<TXnTreeNode*>(node));
}

// The vector that owns the node, which is the one to erase it from.
std::vector<std::unique_ptr<TXnFakeTreeView::Node>>& TXnFakeTreeView::Siblings(Node* node) {
  return node->parent ? node->parent->children : roots_;
}

// Lists a parent before its children, siblings in order. With visible_only set it lists a
// collapsed node itself but not what lies below it.
void TXnFakeTreeView::Collect(std::vector<Node*>& out, bool visible_only) const {
  std::function<void(const std::vector<std::unique_ptr<Node>>&)> walk =
      [&](const std::vector<std::unique_ptr<Node>>& nodes) {
        for (const auto& n : nodes) {
          out.push_back(n.get());
          if (!visible_only || n->expanded) walk(n->children);
        }
      };
  walk(roots_);
}

int TXnFakeTreeView::Count() const {
  std::vector<Node*> all;
  Collect(all, false);
  return static_cast<int>(all.size());
}

TXnTreeNode* TXnFakeTreeView::NodeAtAbsoluteIndex(int index) const {
  std::vector<Node*> all;
  Collect(all, false);
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  return reinterpret_cast<TXnTreeNode*>(all[static_cast<size_t>(index)]);
}

// Searches a full walk, so each call costs time in proportion to the tree; a node that is not in
// it gives -1.
int TXnFakeTreeView::AbsoluteIndex(const TXnTreeNode* node) const {
  std::vector<Node*> all;
  Collect(all, false);
  auto it = std::find(all.begin(), all.end(), Cast(node));
  return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

TXnTreeNode* TXnFakeTreeView::GetNodeAt(int x, int y) const {
  if (x < 0 || y < 0) return nullptr;
  std::vector<Node*> rows;
  Collect(rows, true);
  // With rows 16 high, y from 0 to 15 is row 0 and y = 35 is row 2. Only the sign of x matters,
  // and a point below the last row gives null.
  size_t row = static_cast<size_t>(y / kRowHeight);
  return row < rows.size() ? reinterpret_cast<TXnTreeNode*>(rows[row]) : nullptr;
}

int TXnFakeTreeView::RowY(const TXnTreeNode* node) const {
  std::vector<Node*> rows;
  Collect(rows, true);
  auto it = std::find(rows.begin(), rows.end(), Cast(node));
  // One pixel inside the row, so that GetNodeAt finds the same node: row 2 gives 33, and 33 / 16
  // is 2 again. A node hidden under a collapsed one gives -1.
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin()) * kRowHeight + 1;
}

TXnTreeNode* TXnFakeTreeView::AddChild(TXnTreeNode* parent, const std::string& text, int data) {
  auto node = std::make_unique<Node>();
  node->text = text;
  node->data = data;
  node->parent = Cast(parent);
  // Taken before the move below empties the unique_ptr.
  Node* raw = node.get();
  (parent ? Cast(parent)->children : roots_).push_back(std::move(node));
  return reinterpret_cast<TXnTreeNode*>(raw);
}

void TXnFakeTreeView::Delete(TXnTreeNode* node) {
  Node* n = Cast(node);
  // Must run before the erase, while the nodes on the way up from the selection still exist.
  if (selected_ != nullptr && HasAsParent(selected_, node)) selected_ = nullptr;
  auto& siblings = Siblings(n);
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [n](const std::unique_ptr<Node>& p) { return p.get() == n; }),
                 siblings.end());
}

// Each deletion moves the remaining children down by one, so the first is deleted until none is
// left. Going through Delete also keeps the selection check for every child.
void TXnFakeTreeView::DeleteChildren(TXnTreeNode* node) {
  while (ChildCount(node) > 0) Delete(Child(node, 0));
}

void TXnFakeTreeView::Clear() {
  // The selection points into the nodes that are about to be freed.
  selected_ = nullptr;
  roots_.clear();
}

TXnTreeNode* TXnFakeTreeView::Parent(const TXnTreeNode* node) const {
  return reinterpret_cast<TXnTreeNode*>(Cast(node)->parent);
}

int TXnFakeTreeView::ChildCount(const TXnTreeNode* node) const {
  return static_cast<int>(Cast(node)->children.size());
}

TXnTreeNode* TXnFakeTreeView::Child(const TXnTreeNode* node, int index) const {
  const auto& c = Cast(node)->children;
  // An index out of range gives null rather than an exception, so callers can probe for a child.
  if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
  return reinterpret_cast<TXnTreeNode*>(c[static_cast<size_t>(index)].get());
}

int TXnFakeTreeView::TopLevelCount() const { return static_cast<int>(roots_.size()); }

TXnTreeNode* TXnFakeTreeView::TopLevel(int index) const {
  if (index < 0 || index >= static_cast<int>(roots_.size())) return nullptr;
  return reinterpret_cast<TXnTreeNode*>(roots_[static_cast<size_t>(index)].get());
}

std::string TXnFakeTreeView::Text(const TXnTreeNode* node) const { return Cast(node)->text; }
void TXnFakeTreeView::SetText(TXnTreeNode* node, const std::string& text) { Cast(node)->text = text; }
int TXnFakeTreeView::Data(const TXnTreeNode* node) const { return Cast(node)->data; }
void TXnFakeTreeView::SetData(TXnTreeNode* node, int data) { Cast(node)->data = data; }
int TXnFakeTreeView::ImageIndex(const TXnTreeNode* node) const { return Cast(node)->image; }
int TXnFakeTreeView::SelectedIndex(const TXnTreeNode* node) const { return Cast(node)->selected; }
int TXnFakeTreeView::StateIndex(const TXnTreeNode* node) const { return Cast(node)->state; }

void TXnFakeTreeView::SetImages(TXnTreeNode* node, int image, int selected, int state) {
  Node* n = Cast(node);
  n->image = image;
  n->selected = selected;
  n->state = state;
}

bool TXnFakeTreeView::Expanded(const TXnTreeNode* node) const { return Cast(node)->expanded; }
void TXnFakeTreeView::SetExpanded(TXnTreeNode* node, bool expanded) { Cast(node)->expanded = expanded; }

void TXnFakeTreeView::BeginUpdate() {
  // Only the outermost call counts as a batch: two nested Begin/End pairs raise the count by one.
  if (update_depth_++ == 0) ++update_batches_;
}

void TXnFakeTreeView::EndUpdate() {
  // An EndUpdate without a beginning is ignored; a negative depth would make the next batch go
  // uncounted.
  if (update_depth_ > 0) --update_depth_;
}

TXnTreeNode* TXnFakeTreeView::Find(const std::vector<std::string>& path) const {
  const std::vector<std::unique_ptr<Node>>* level = &roots_;
  Node* found = nullptr;
  for (const std::string& caption : path) {
    // Reset for each caption, or a missing child would return its parent. Among siblings with the
    // same caption the first is taken, and its branch alone is searched further. An empty path
    // gives null.
    found = nullptr;
    for (const auto& n : *level) {
      if (n->text == caption) {
        found = n.get();
        break;
      }
    }
    if (found == nullptr) return nullptr;
    level = &found->children;
  }
  return reinterpret_cast<TXnTreeNode*>(found);
}

// Shows collapsed branches too. A child "A" with data 5, one level down, prints as "  A #5".
std::string TXnFakeTreeView::Dump() const {
  std::string out;
  std::function<void(const std::vector<std::unique_ptr<Node>>&, int)> walk =
      [&](const std::vector<std::unique_ptr<Node>>& nodes, int depth) {
        for (const auto& n : nodes) {
          out += std::string(static_cast<size_t>(depth) * 2, ' ') + n->text + " #" +
                 std::to_string(n->data) + "\n";
          walk(n->children, depth + 1);
        }
      };
  walk(roots_, 0);
  return out;
}

}  // namespace lumen
