#pragma once

#include <string>

namespace lumen {

// A node of a TXnTreeView. Opaque: only the view that made it knows what it
// is, and it stays valid until the view deletes it or is cleared.
class TXnTreeNode;

// What the editor's object trees need of a tree control, so that the tree
// logic runs against a real database without a display. Two implementations:
// the fake of the tests (editor/testing/tree_view_fake.h) and the QTreeWidget
// adapter of the editor's widgets.
//
// Nodes carry a caption, an integer (the `rtree` id of the row shown; 0 for
// the placeholder child of a folder not loaded yet) and three image indexes.
// The absolute index of a node is its position among all nodes of the tree in
// pre-order, loaded children of collapsed nodes included.
class TXnTreeView {
 public:
  virtual ~TXnTreeView() = default;

  // The component name by which popup menus and drags tell trees apart.
  virtual std::string Name() const = 0;

  // Number of nodes in the whole tree.
  virtual int Count() const = 0;
  // The node at an absolute index, or null outside 0..Count()-1.
  virtual TXnTreeNode* NodeAtAbsoluteIndex(int index) const = 0;
  virtual int AbsoluteIndex(const TXnTreeNode* node) const = 0;
  // The node shown at a point of the control, or null.
  virtual TXnTreeNode* GetNodeAt(int x, int y) const = 0;

  // Adds a node as the last child of `parent` (null: at the top level).
  virtual TXnTreeNode* AddChild(TXnTreeNode* parent, const std::string& text, int data) = 0;
  // Deletes the node with its subtree.
  virtual void Delete(TXnTreeNode* node) = 0;
  virtual void DeleteChildren(TXnTreeNode* node) = 0;
  virtual void Clear() = 0;

  virtual TXnTreeNode* Parent(const TXnTreeNode* node) const = 0;
  virtual int ChildCount(const TXnTreeNode* node) const = 0;
  virtual TXnTreeNode* Child(const TXnTreeNode* node, int index) const = 0;
  // Number of top-level nodes and the index-th of them.
  virtual int TopLevelCount() const = 0;
  virtual TXnTreeNode* TopLevel(int index) const = 0;

  virtual std::string Text(const TXnTreeNode* node) const = 0;
  virtual void SetText(TXnTreeNode* node, const std::string& text) = 0;
  virtual int Data(const TXnTreeNode* node) const = 0;
  virtual void SetData(TXnTreeNode* node, int data) = 0;
  virtual int ImageIndex(const TXnTreeNode* node) const = 0;
  virtual int SelectedIndex(const TXnTreeNode* node) const = 0;
  virtual int StateIndex(const TXnTreeNode* node) const = 0;
  virtual void SetImages(TXnTreeNode* node, int image, int selected, int state) = 0;

  virtual TXnTreeNode* Selected() const = 0;
  virtual void Select(TXnTreeNode* node) = 0;
  virtual bool Expanded(const TXnTreeNode* node) const = 0;
  virtual void SetExpanded(TXnTreeNode* node, bool expanded) = 0;

  // Batches changes; calls nest.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;

  // Helpers over the primitives above.
  // 0 for a top-level node, 1 for its children, ...
  int Level(const TXnTreeNode* node) const;
  // The top-level node above (or equal to) `node`.
  TXnTreeNode* TopLevelAncestor(TXnTreeNode* node) const;
  // True when `ancestor` is `node` itself or stands above it.
  bool HasAsParent(const TXnTreeNode* node, const TXnTreeNode* ancestor) const;
  TXnTreeNode* FirstChild(const TXnTreeNode* node) const;
  // True when the node's only content is the placeholder of unloaded rows.
  bool HasPlaceholder(const TXnTreeNode* node) const;
};

// BeginUpdate on construction, EndUpdate on destruction, also on failure.
class TXnTreeUpdate {
 public:
  explicit TXnTreeUpdate(TXnTreeView& tree) : tree_(tree) { tree_.BeginUpdate(); }
  ~TXnTreeUpdate() { tree_.EndUpdate(); }
  TXnTreeUpdate(const TXnTreeUpdate&) = delete;
  TXnTreeUpdate& operator=(const TXnTreeUpdate&) = delete;

 private:
  TXnTreeView& tree_;
};

}  // namespace lumen
