#pragma once

#include <QIcon>
#include <QList>
#include <functional>
#include <string>

#include "editor/core/module/menu_commands.h"
#include "editor/ui/tree_widget_adapter.h"

class QTreeWidget;

namespace lumen {

class TXnDragObject;
class TXnPlaceItems;

// A menu tree of the main window (JavaScript menu, site structure, HTML
// menu) over a QTreeWidget: it shows the hierarchy's items in list order,
// adds an item under the node at the drag object's last cursor position,
// deletes an item with its sub-items, and, being editable, renames an item
// when its node is renamed in place (F2 or a click on the selected node).
//
// The widget, the items and the drag object are not owned and must outlive
// this object.
class TXnMenuTreeWidget final : public TXnMenuTree {
 public:
  TXnMenuTreeWidget(QTreeWidget& widget, TXnPlaceItems& items, const TXnDragObject& drag,
                    std::string default_caption, QList<QIcon> icons);

  TXnTreeView& Tree() override { return adapter_; }
  int AddMenuItem() override;
  void DeleteMenuItem(int index) override;
  void Fill() override;
  void FullExpand() override;
  void FullCollapse() override;

  // Runs after an item was renamed in the tree.
  std::function<void()> OnEdited;

 private:
  void Renamed(int index, const std::string& caption);

  QTreeWidget& widget_;
  TXnTreeWidgetAdapter adapter_;
  TXnPlaceItems& items_;
  const TXnDragObject& drag_;
  std::string default_caption_;
  QList<QIcon> icons_;
  bool filling_ = false;
};

}  // namespace lumen
