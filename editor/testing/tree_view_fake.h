#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/core/trees/tree_view.h"

namespace lumen {

// An in-memory tree for tests and tools without a display. Rows are
// kRowHeight pixels high: GetNodeAt(x, y) answers the node shown in row
// y / kRowHeight, counting only nodes whose ancestors are all expanded.
// Counts update batches so tests can see that a fill was batched.
class TXnFakeTreeView final : public TXnTreeView {
 public:
  static constexpr int kRowHeight = 16;

  explicit TXnFakeTreeView(std::string name = "TVFake");
  ~TXnFakeTreeView() override;

  std::string Name() const override { return name_; }
  int Count() const override;
  TXnTreeNode* NodeAtAbsoluteIndex(int index) const override;
  int AbsoluteIndex(const TXnTreeNode* node) const override;
  TXnTreeNode* GetNodeAt(int x, int y) const override;
  TXnTreeNode* AddChild(TXnTreeNode* parent, const std::string& text, int data) override;
  void Delete(TXnTreeNode* node) override;
  void DeleteChildren(TXnTreeNode* node) override;
  void Clear() override;
  TXnTreeNode* Parent(const TXnTreeNode* node) const override;
  int ChildCount(const TXnTreeNode* node) const override;
  TXnTreeNode* Child(const TXnTreeNode* node, int index) const override;
  int TopLevelCount() const override;
  TXnTreeNode* TopLevel(int index) const override;
  std::string Text(const TXnTreeNode* node) const override;
  void SetText(TXnTreeNode* node, const std::string& text) override;
  int Data(const TXnTreeNode* node) const override;
  void SetData(TXnTreeNode* node, int data) override;
  int ImageIndex(const TXnTreeNode* node) const override;
  int SelectedIndex(const TXnTreeNode* node) const override;
  int StateIndex(const TXnTreeNode* node) const override;
  void SetImages(TXnTreeNode* node, int image, int selected, int state) override;
  TXnTreeNode* Selected() const override { return selected_; }
  void Select(TXnTreeNode* node) override { selected_ = node; }
  bool Expanded(const TXnTreeNode* node) const override;
  void SetExpanded(TXnTreeNode* node, bool expanded) override;
  void BeginUpdate() override;
  void EndUpdate() override;

  // --- Test helpers ---------------------------------------------------------
  // The y coordinate of the row that shows `node` (it must be visible).
  int RowY(const TXnTreeNode* node) const;
  // The node reached by the captions of a path from the top level, or null.
  TXnTreeNode* Find(const std::vector<std::string>& path) const;
  // An outline of the tree: one line per node, two blanks per level, the
  // caption, and " #" + data.
  std::string Dump() const;
  int UpdateDepth() const { return update_depth_; }
  int UpdateBatches() const { return update_batches_; }

 private:
  struct Node;
  static Node* Cast(const TXnTreeNode* node);
  std::vector<std::unique_ptr<Node>>& Siblings(Node* node);
  void Collect(std::vector<Node*>& out, bool visible_only) const;

  std::string name_;
  std::vector<std::unique_ptr<Node>> roots_;
  TXnTreeNode* selected_ = nullptr;
  int update_depth_ = 0;
  int update_batches_ = 0;  // outermost BeginUpdate calls
};

}  // namespace lumen
