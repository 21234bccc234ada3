/*
 * Turns mouse, drag and in-place edit events of a QTreeWidget into calls on the menu view, and
 * writes accepted renames back to the items. An event filter on the viewport sees the events
 * before the widget does: a press the view accepts sets pressed_, a later move starts the drag,
 * and the drop asks the view to move the nodes. Filling, adding, deleting, dropping and putting
 * back a refused caption raise filling_, because itemChanged fires for the program's own writes as
 * well as for the user's edits.
 */
#include "editor/ui/menu_tree_widget.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

#include "editor/core/content/menu_places.h"
#include "editor/core/trees/drag_object.h"
#include "editor/ui/qt_text.h"

namespace lumen {
namespace {

constexpr char kEntryMime[] = "application/x-lumdesk-menu-entry";

// Every other button, the side buttons included, counts as left.
TXnDragButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return TXnDragButton::kRight;
    case Qt::MiddleButton: return TXnDragButton::kMiddle;
    default: return TXnDragButton::kLeft;
  }
}

unsigned ModifiersOf(Qt::KeyboardModifiers keys) {
  unsigned out = 0;
  if (keys & Qt::ShiftModifier) out |= xnssdroShift;
  if (keys & Qt::AltModifier) out |= xnssdroAlt;
  if (keys & Qt::ControlModifier) out |= xnssdroCtrl;
  return out;
}

}  // namespace

TXnMenuTreeWidget::TXnMenuTreeWidget(QTreeWidget& widget, TXnPlaceItems& items, TXnDragObject& drag,
                                     std::string default_caption, QList<QIcon> icons)
    : widget_(widget),
      adapter_(widget, &ToQString, &FromQString),
      items_(items),
      view_(adapter_, items, drag),
      icons_(std::move(icons)) {
  view_.DefautItemName = std::move(default_caption);
  // The node handle is the QTreeWidgetItem pointer itself. Items are not editable by default, so
  // each new one needs the flag before the edit triggers below can work on it.
  view_.OnNodeMade = [](TXnTreeNode* node, bool) {
    QTreeWidgetItem* item = reinterpret_cast<QTreeWidgetItem*>(node);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  };
  adapter_.SetImages(icons_);
  widget_.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  widget_.setAcceptDrops(true);
  widget_.viewport()->setAcceptDrops(true);
  // A scroll area gets its mouse and drag events on the viewport, so a filter on the widget itself
  // would miss them.
  widget_.viewport()->installEventFilter(this);
  QObject::connect(&widget_, &QTreeWidget::itemChanged, &widget_, [this](QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0) return;
    const int index = adapter_.AbsoluteIndex(reinterpret_cast<TXnTreeNode*>(item));
    if (index >= 0) Renamed(index, item->text(0));
  });
}

void TXnMenuTreeWidget::Renamed(int index, const QString& text) {
  const std::string caption = FromQString(text);
  // A text the code page can not hold compares equal once converted: it is
  // the check, not the comparison, that must see it.
  if (index >= items_.Count() || (items_.Caption(index) == caption && FitsCodePage(text))) return;
  if (AcceptCaption && !AcceptCaption(text)) {
    // The stored line has no escape: such a caption would shift its fields.
    if (TXnTreeNode* node = adapter_.NodeAtAbsoluteIndex(index)) {
      // Writing the old caption back raises itemChanged too; without the flag it would come in
      // here again as a rename.
      filling_ = true;
      adapter_.SetText(node, items_.Caption(index));
      filling_ = false;
    }
    return;
  }
  // Stored first, so that OnRenamed finds the new caption already in the item.
  items_.SetCaption(index, caption);
  if (OnRenamed) OnRenamed(index, caption);
}

void TXnMenuTreeWidget::Fill() {
  filling_ = true;
  view_.Fill();
  filling_ = false;
}

int TXnMenuTreeWidget::AddMenuItem() {
  filling_ = true;
  const int index = view_.AddMenuItem();
  filling_ = false;
  if (QTreeWidgetItem* item = widget_.currentItem()) widget_.scrollToItem(item);
  return index;
}

void TXnMenuTreeWidget::DeleteMenuItem(int index) {
  filling_ = true;
  view_.DeleteMenuItem(index);
  filling_ = false;
}

void TXnMenuTreeWidget::FullExpand() { widget_.expandAll(); }
void TXnMenuTreeWidget::FullCollapse() { widget_.collapseAll(); }

bool TXnMenuTreeWidget::eventFilter(QObject* watched, QEvent* event) {
  // True ends the event here, so the widget's own drag handling does not also act on it.
  if (watched == widget_.viewport() && ViewportEvent(event)) return true;
  return QObject::eventFilter(watched, event);
}

bool TXnMenuTreeWidget::ViewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      press_ = mouse->position().toPoint();
      pressed_ = view_.MouseDown(ButtonOf(mouse->button()), ModifiersOf(mouse->modifiers()), press_.x(), press_.y());
      // The press goes on to the widget, which still has to select the node or open its editor.
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint p = mouse->position().toPoint();
      // The view hears of every move, drag or not. With a start distance of 10, a press at (5,5)
      // starts no drag at (9,10), 4 + 5 = 9 away, but does at (10,10).
      view_.MouseMove(p.x(), p.y());
      // The drag begins once the mouse moves, not on the press itself.
      if (!pressed_ || (p - press_).manhattanLength() < QApplication::startDragDistance()) return false;
      // Cleared before exec, which blocks until the drop, so that one press starts one drag at
      // most.
      pressed_ = false;
      // Neither object is deleted here: the drag takes over the mime data, and Qt disposes of the
      // drag once it is done.
      auto* drag = new QDrag(&widget_);
      auto* mime = new QMimeData;
      mime->setData(kEntryMime, QByteArray::fromStdString(adapter_.Name()));
      drag->setMimeData(mime);
      drag->exec(Qt::MoveAction);
      return true;
    }
    case QEvent::MouseButtonRelease:
      pressed_ = false;
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so the cast holds for both cases. A drag
      // without our format reaches the view with an empty sender name.
      auto* move = static_cast<QDragMoveEvent*>(event);
      const QMimeData* mime = move->mimeData();
      const std::string sender = mime->hasFormat(kEntryMime) ? mime->data(kEntryMime).toStdString() : std::string();
      const QPoint p = move->position().toPoint();
      if (view_.DragOver(sender, p.x(), p.y())) {
        move->setDropAction(Qt::MoveAction);
        move->accept();
      } else if (event->type() == QEvent::DragEnter && sender == adapter_.Name()) {
        move->accept();  // keeps the moves coming over nodes that refuse
      } else {
        move->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QPoint p = drop->position().toPoint();
      filling_ = true;
      const bool moved = view_.DragDrop(p.x(), p.y());
      filling_ = false;
      if (moved) {
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (OnEdited) OnEdited();
      } else {
        drop->ignore();
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace lumen
