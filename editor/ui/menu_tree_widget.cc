#include "editor/ui/menu_tree_widget.h"

#include <QTreeWidget>

#include "editor/core/content/menu_places.h"
#include "editor/core/trees/drag_object.h"
#include "editor/ui/qt_text.h"

namespace lumen {

TXnMenuTreeWidget::TXnMenuTreeWidget(QTreeWidget& widget, TXnPlaceItems& items, const TXnDragObject& drag,
                                     std::string default_caption, QList<QIcon> icons)
    : widget_(widget),
      adapter_(widget, &ToQString, &FromQString),
      items_(items),
      drag_(drag),
      default_caption_(std::move(default_caption)),
      icons_(std::move(icons)) {
  adapter_.SetImages(icons_);
  widget_.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  QObject::connect(&widget_, &QTreeWidget::itemChanged, &widget_, [this](QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0) return;
    const int index = adapter_.AbsoluteIndex(reinterpret_cast<TXnTreeNode*>(item));
    if (index >= 0) Renamed(index, FromQString(item->text(0)));
  });
}

void TXnMenuTreeWidget::Renamed(int index, const std::string& caption) {
  if (index >= items_.Count() || items_.Caption(index) == caption) return;
  items_.SetCaption(index, caption);
  if (OnEdited) OnEdited();
}

void TXnMenuTreeWidget::Fill() {
  filling_ = true;
  widget_.clear();
  const std::vector<int> parents = items_.Parents();
  std::vector<TXnTreeNode*> nodes;
  std::vector<int> children(parents.size(), 0);
  for (int p : parents) {
    if (p >= 0) ++children[static_cast<size_t>(p)];
  }
  for (int i = 0; i < items_.Count(); ++i) {
    const int p = parents[static_cast<size_t>(i)];
    TXnTreeNode* node = adapter_.AddChild(p >= 0 ? nodes[static_cast<size_t>(p)] : nullptr, items_.Caption(i), i);
    // Items with sub-items look like folders, the others like objects.
    const int image = children[static_cast<size_t>(i)] > 0 ? 0 : 2;
    adapter_.SetImages(node, image, image, image);
    QTreeWidgetItem* item = reinterpret_cast<QTreeWidgetItem*>(node);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    nodes.push_back(node);
  }
  filling_ = false;
}

int TXnMenuTreeWidget::AddMenuItem() {
  TXnTreeNode* at = adapter_.GetNodeAt(drag_.CursorX(), drag_.CursorY());
  const int index = items_.Insert(at != nullptr ? adapter_.AbsoluteIndex(at) : -1, default_caption_);
  Fill();
  if (TXnTreeNode* node = adapter_.NodeAtAbsoluteIndex(index)) {
    QTreeWidgetItem* item = reinterpret_cast<QTreeWidgetItem*>(node);
    for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
    widget_.setCurrentItem(item);
    widget_.scrollToItem(item);
  }
  return index;
}

void TXnMenuTreeWidget::DeleteMenuItem(int index) {
  items_.Delete(index);
  Fill();
}

void TXnMenuTreeWidget::FullExpand() { widget_.expandAll(); }
void TXnMenuTreeWidget::FullCollapse() { widget_.collapseAll(); }

}  // namespace lumen
