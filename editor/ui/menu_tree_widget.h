#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

#include "editor/core/module/menu_tree_view.h"
#include "editor/ui/tree_widget_adapter.h"

class QTreeWidget;

namespace lumen {

class TXnDragObject;
class TXnPlaceItems;

// A menu tree of the main window (JavaScript menu, site structure, HTML
// menu): TXnWebJSMenuTreeView over a QTreeWidget. Being editable, it renames
// an item when its node is renamed in place (F2 or a click on the selected
// node), and it moves a node with its sub-nodes when it is dragged with the
// view's drag button and modifiers (ShiftButtons).
//
// The widget, the items and the drag object are not owned and must outlive
// this object.
class TXnMenuTreeWidget final : public QObject, public TXnMenuTree {
 public:
  TXnMenuTreeWidget(QTreeWidget& widget, TXnPlaceItems& items, TXnDragObject& drag, std::string default_caption,
                    QList<QIcon> icons);

  TXnWebJSMenuTreeView& View() { return view_; }
  TXnTreeView& Tree() override { return adapter_; }
  int AddMenuItem() override;
  void DeleteMenuItem(int index) override;
  void Fill() override;
  void FullExpand() override;
  void FullCollapse() override;

  // Runs after items were moved in the tree.
  std::function<void()> OnEdited;
  // Runs after the item at `index` was renamed in the tree.
  std::function<void(int index, const std::string& caption)> OnRenamed;
  // Asked before a caption typed in the tree goes into the item; false keeps
  // the item and puts its caption back on the node (the caller warns).
  std::function<bool(const QString&)> AcceptCaption;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Renamed(int index, const QString& text);
  bool ViewportEvent(QEvent* event);

  QTreeWidget& widget_;
  TXnTreeWidgetAdapter adapter_;
  TXnPlaceItems& items_;
  TXnWebJSMenuTreeView view_;
  QList<QIcon> icons_;
  bool filling_ = false;
  // A press that may start a drag, and where it was.
  bool pressed_ = false;
  QPoint press_;
};

}  // namespace lumen
