#pragma once

#include <QIcon>
#include <QList>
#include <string>

#include "editor/core/controls/list_control.h"
#include "editor/core/trees/tree_view.h"

class QComboBox;
class QListWidget;
class QTreeWidget;

namespace lumen {

// TXnTreeView over a QTreeWidget of one column. Nodes are its items; the row
// id is kept in Qt::UserRole and the three image indexes after it. Texts are
// the site's single-byte text and are shown through `to_display` (the
// charset conversion at the widget boundary; the site's code page when none
// is given).
// The widget is not owned and must outlive the adapter.
class TXnTreeWidgetAdapter final : public TXnTreeView {
 public:
  using TextConverter = QString (*)(const std::string&);
  using TextBackConverter = std::string (*)(const QString&);

  TXnTreeWidgetAdapter(QTreeWidget& widget, TextConverter to_display = nullptr,
                       TextBackConverter from_display = nullptr);

  // Icons of the image indexes (the data module's tree node images).
  void SetImages(QList<QIcon> icons) { icons_ = std::move(icons); }

  std::string Name() const override;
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
  TXnTreeNode* Selected() const override;
  void Select(TXnTreeNode* node) override;
  bool Expanded(const TXnTreeNode* node) const override;
  void SetExpanded(TXnTreeNode* node, bool expanded) override;
  void BeginUpdate() override;
  void EndUpdate() override;

 private:
  QTreeWidget& widget_;
  TextConverter to_display_;
  TextBackConverter from_display_;
  QList<QIcon> icons_;
  int update_depth_ = 0;
};

// TXnListControl over a QListWidget or a QComboBox; the id is kept in
// Qt::UserRole. The widget is not owned and must outlive the adapter.
class TXnListWidgetAdapter final : public TXnListControl {
 public:
  explicit TXnListWidgetAdapter(QListWidget& widget);
  explicit TXnListWidgetAdapter(QComboBox& widget);
  std::string Name() const override;
  int Count() const override;
  std::string Text(int index) const override;
  int Object(int index) const override;
  void Add(const std::string& text, int object) override;
  void SetText(int index, const std::string& text) override;
  void Clear() override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;

 private:
  QListWidget* list_ = nullptr;
  QComboBox* combo_ = nullptr;
};

}  // namespace lumen
