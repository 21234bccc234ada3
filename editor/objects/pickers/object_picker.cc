/*
 * Shows the objects of one type as a tree that loads its folders when they are unfolded, and
 * reports clicks through OnPick. Fill and the unfolding go through the same data module with the
 * same type.
 */
#include "editor/objects/pickers/object_picker.h"

#include <cstdlib>

#include "editor/core/module/data_module.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"

namespace lumen {

TXnObjectPicker::TXnObjectPicker(TDM& dm, std::string name, int status_item, std::string type)
    : dm_(dm), status_(status_item), type_(std::move(type)) {
  setObjectName(QString::fromStdString(name));
  setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*this, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  connect(this, &QTreeWidget::itemClicked, this, [this] { Clicked(); });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    dm_.Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", type_);
  });
}

TXnObjectPicker::~TXnObjectPicker() { dm_.ClearStatusControl(status_); }

void TXnObjectPicker::Fill() { dm_.Trees.FillTreeView(*adapter_, status_, "", "", type_); }

void TXnObjectPicker::Clicked() {
  TXnTreeNode* node = adapter_->Selected();
  // Top-level nodes are the site's root folders, never targets.
  if (adapter_->Count() == 0 || node == nullptr || adapter_->Parent(node) == nullptr || !OnPick) return;
  // The id is the node's data without its sign, so -15 is reported as 15. Item or folder is told
  // by the icon index, so the icons matter beyond their looks.
  OnPick(std::abs(adapter_->Data(node)), adapter_->ImageIndex(node) == dm_.XnDbObjectService.ItemImageIndex);
}

}  // namespace lumen
