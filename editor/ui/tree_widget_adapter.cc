/*
 * Presents Qt's tree, list and combo widgets through the editor's toolkit-free tree and list
 * interfaces. A tree node is the widget's own item under an opaque type, so no second structure
 * has to be kept in step, and node pointers live exactly as long as their items. Text is converted
 * on its way in and out, while the numbers belonging to a node or entry are kept in item data
 * roles.
 */
#include "editor/ui/tree_widget_adapter.h"

#include "editor/ui/qt_text.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace lumen {
namespace {

// Must remain Qt::UserRole: that is where QComboBox::addItem puts the value that Object() reads
// back through this constant.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedRole = Qt::UserRole + 2;
constexpr int kStateRole = Qt::UserRole + 3;

// Undoes Node(). The pointer is never used as a TXnTreeNode, only cast back, so it has to come
// from an adapter like this one. The const is dropped because QTreeWidget's interface takes
// non-const items.
QTreeWidgetItem* Item(const TXnTreeNode* node) {
  return reinterpret_cast<QTreeWidgetItem*>(const_cast<TXnTreeNode*>(node));
}
// Null stays null, so Qt's "no such item" reaches the caller as nullptr.
TXnTreeNode* Node(QTreeWidgetItem* item) { return reinterpret_cast<TXnTreeNode*>(item); }

// A role that was never set holds an invalid variant, and toInt() would turn that into 0, a real
// image index; -1 keeps the two apart.
int Role(const TXnTreeNode* node, int role) {
  const QVariant v = Item(node)->data(0, role);
  return v.isValid() ? v.toInt() : -1;
}

}  // namespace

// A converter left empty falls back to the editor's code page. The widget is held by reference and
// must outlive the adapter.
TXnTreeWidgetAdapter::TXnTreeWidgetAdapter(QTreeWidget& widget, TextConverter to_display,
                                           TextBackConverter from_display)
    : widget_(widget),
      to_display_(to_display ? to_display : &ToQString),
      from_display_(from_display ? from_display : &FromQString) {}

std::string TXnTreeWidgetAdapter::Name() const { return widget_.objectName().toStdString(); }

// Walks the whole tree depth first, collapsed branches included, so the cost grows with the number
// of nodes. The two index methods below count in the same order and agree with it.
int TXnTreeWidgetAdapter::Count() const {
  int n = 0;
  for (QTreeWidgetItemIterator it(&widget_); *it; ++it) ++n;
  return n;
}

// An index past the end also gives nullptr, after a full walk. Calling this in a loop over all
// indexes takes quadratic time.
TXnTreeNode* TXnTreeWidgetAdapter::NodeAtAbsoluteIndex(int index) const {
  if (index < 0) return nullptr;
  int n = 0;
  for (QTreeWidgetItemIterator it(&widget_); *it; ++it, ++n) {
    if (n == index) return Node(*it);
  }
  return nullptr;
}

int TXnTreeWidgetAdapter::AbsoluteIndex(const TXnTreeNode* node) const {
  int n = 0;
  for (QTreeWidgetItemIterator it(&widget_); *it; ++it, ++n) {
    if (*it == Item(node)) return n;
  }
  return -1;
}

// The point is in the viewport's coordinates; empty space gives nullptr.
TXnTreeNode* TXnTreeWidgetAdapter::GetNodeAt(int x, int y) const { return Node(widget_.itemAt(x, y)); }

TXnTreeNode* TXnTreeWidgetAdapter::AddChild(TXnTreeNode* parent, const std::string& text, int data) {
  auto* item = new QTreeWidgetItem(QStringList{to_display_(text)});
  // Set before the item joins the tree, so whoever reacts to the insertion already finds its data.
  // The tree owns the item from then on.
  item->setData(0, kDataRole, data);
  if (parent != nullptr) {
    Item(parent)->addChild(item);
  } else {
    widget_.addTopLevelItem(item);
  }
  return Node(item);
}

// Qt takes a deleted item out of its tree and deletes its children too, so pointers to any of them
// are dead afterwards.
void TXnTreeWidgetAdapter::Delete(TXnTreeNode* node) { delete Item(node); }

// The children are detached in one step and then deleted, and the node itself stays.
void TXnTreeWidgetAdapter::DeleteChildren(TXnTreeNode* node) { qDeleteAll(Item(node)->takeChildren()); }

void TXnTreeWidgetAdapter::Clear() { widget_.clear(); }

TXnTreeNode* TXnTreeWidgetAdapter::Parent(const TXnTreeNode* node) const { return Node(Item(node)->parent()); }

int TXnTreeWidgetAdapter::ChildCount(const TXnTreeNode* node) const { return Item(node)->childCount(); }

TXnTreeNode* TXnTreeWidgetAdapter::Child(const TXnTreeNode* node, int index) const {
  // An index out of range gives nullptr, as it does in TopLevel().
  return Node(Item(node)->child(index));
}

int TXnTreeWidgetAdapter::TopLevelCount() const { return widget_.topLevelItemCount(); }

TXnTreeNode* TXnTreeWidgetAdapter::TopLevel(int index) const { return Node(widget_.topLevelItem(index)); }

// Text makes the trip back through the other converter, so it equals what was stored only if the
// display form could hold every character.
std::string TXnTreeWidgetAdapter::Text(const TXnTreeNode* node) const { return from_display_(Item(node)->text(0)); }

void TXnTreeWidgetAdapter::SetText(TXnTreeNode* node, const std::string& text) {
  Item(node)->setText(0, to_display_(text));
}

// Unlike the image roles, data that was never set reads as 0.
int TXnTreeWidgetAdapter::Data(const TXnTreeNode* node) const { return Item(node)->data(0, kDataRole).toInt(); }

void TXnTreeWidgetAdapter::SetData(TXnTreeNode* node, int data) { Item(node)->setData(0, kDataRole, data); }

int TXnTreeWidgetAdapter::ImageIndex(const TXnTreeNode* node) const { return Role(node, kImageRole); }
int TXnTreeWidgetAdapter::SelectedIndex(const TXnTreeNode* node) const { return Role(node, kSelectedRole); }
int TXnTreeWidgetAdapter::StateIndex(const TXnTreeNode* node) const { return Role(node, kStateRole); }

void TXnTreeWidgetAdapter::SetImages(TXnTreeNode* node, int image, int selected, int state) {
  QTreeWidgetItem* item = Item(node);
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedRole, selected);
  item->setData(0, kStateRole, state);
  // The icon is looked up at the time of this call. An index outside the list is still stored, but
  // the item's icon is left as it was. The selected and state images are only remembered, not
  // drawn.
  if (image >= 0 && image < icons_.size()) item->setIcon(0, icons_[image]);
}

// This is the current item, nullptr when there is none; Select(nullptr) clears it.
TXnTreeNode* TXnTreeWidgetAdapter::Selected() const { return Node(widget_.currentItem()); }

void TXnTreeWidgetAdapter::Select(TXnTreeNode* node) { widget_.setCurrentItem(Item(node)); }

bool TXnTreeWidgetAdapter::Expanded(const TXnTreeNode* node) const { return Item(node)->isExpanded(); }

void TXnTreeWidgetAdapter::SetExpanded(TXnTreeNode* node, bool expanded) { Item(node)->setExpanded(expanded); }

void TXnTreeWidgetAdapter::BeginUpdate() {
  // Only the outermost call freezes the widget, so nested updates do not redraw halfway.
  if (update_depth_++ == 0) widget_.setUpdatesEnabled(false);
}

void TXnTreeWidgetAdapter::EndUpdate() {
  // The first test keeps a surplus call from taking the depth below zero, which would make the
  // next BeginUpdate miss its turn to freeze.
  if (update_depth_ > 0 && --update_depth_ == 0) widget_.setUpdatesEnabled(true);
}

// ---- lists ----------------------------------------------------------------------

TXnListWidgetAdapter::TXnListWidgetAdapter(QListWidget& widget) : list_(&widget) {}
// Each constructor sets one of the two pointers, and every method picks its widget by whether
// list_ is set.
TXnListWidgetAdapter::TXnListWidgetAdapter(QComboBox& widget) : combo_(&widget) {}

std::string TXnListWidgetAdapter::Name() const {
  return (list_ ? list_->objectName() : combo_->objectName()).toStdString();
}

int TXnListWidgetAdapter::Count() const { return list_ ? list_->count() : combo_->count(); }

std::string TXnListWidgetAdapter::Text(int index) const {
  // The index must be valid: QListWidget returns a null item for a bad one, and it is used here
  // unchecked. The same holds for Object() and SetText().
  return FromQString(list_ ? list_->item(index)->text() : combo_->itemText(index));
}

int TXnListWidgetAdapter::Object(int index) const {
  return (list_ ? list_->item(index)->data(kDataRole) : combo_->itemData(index, kDataRole)).toInt();
}

void TXnListWidgetAdapter::Add(const std::string& text, int object) {
  if (list_) {
    // Passing list_ as the parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(ToQString(text), list_);
    item->setData(kDataRole, object);
  } else {
    combo_->addItem(ToQString(text), object);
  }
}

void TXnListWidgetAdapter::SetText(int index, const std::string& text) {
  if (list_) {
    list_->item(index)->setText(ToQString(text));
  } else {
    combo_->setItemText(index, ToQString(text));
  }
}

void TXnListWidgetAdapter::Clear() {
  if (list_) {
    list_->clear();
  } else {
    combo_->clear();
  }
}

int TXnListWidgetAdapter::ItemIndex() const { return list_ ? list_->currentRow() : combo_->currentIndex(); }

void TXnListWidgetAdapter::SetItemIndex(int index) {
  // Any index out of range becomes -1, which both widgets take as "no current entry". With two
  // entries, 7 therefore clears the selection.
  if (index < 0 || index >= Count()) index = -1;
  if (list_) {
    list_->setCurrentRow(index);
  } else {
    combo_->setCurrentIndex(index);
  }
}

}  // namespace lumen
