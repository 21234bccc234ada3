/*
 * Turns a tree viewport's mouse and drag events into calls on the data module, which decides
 * whether a node can be picked up and where it may land. A press notes widget and point; a move
 * past Qt's drag distance packs tree name and row id into MIME data and runs the drag; enter, move
 * and drop unpack them to find the source tree. The window's trees share the pending press, so at
 * most one drag waits to start.
 */
#include "editor/app/tree_dragging.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <exception>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/ui/tree_widget_adapter.h"

namespace lumen {
namespace {

constexpr char kNodeMime[] = "application/x-lumdesk-node";

}  // namespace

// The payload is the tree name, a line break and the decimal row id; a name with a line break of
// its own would give three parts and be refused. The outputs may already be changed when false
// comes back, so use them only on true.
bool XnNodeDrag(const QMimeData* mime, std::string& tree, int& id) {
  if (mime == nullptr || !mime->hasFormat(kNodeMime)) return false;
  const QList<QByteArray> parts = mime->data(kNodeMime).split('\n');
  if (parts.size() != 2) return false;
  tree = parts[0].toStdString();
  bool ok = false;
  id = parts[1].toInt(&ok);
  return ok;
}

TXnTreeWidgetAdapter* TXnTreeDragging::DragSource(const QMimeData* mime) const {
  std::string tree;
  int id = 0;
  if (!XnNodeDrag(mime, tree, id)) return nullptr;
  return source_ ? source_(tree) : nullptr;
}

bool TXnTreeDragging::ViewportEvent(QTreeWidget& widget, TXnTreeWidgetAdapter& adapter, QEvent* event) {
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        bool refused = false;
        const bool drag = dm_.Objects.MouseDown(adapter, mouse->button() == Qt::LeftButton,
                                                (mouse->modifiers() & Qt::AltModifier) != 0, p.x(), p.y(), &refused);
        from_ = drag ? &widget : nullptr;
        press_ = p;
        // The frame shown could not be left: the tree does not see the
        // press, so nothing is chosen and no click follows.
        return refused;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        dm_.Objects.MouseMove(adapter, p.x(), p.y());
        if (from_ != &widget || !(mouse->buttons() & Qt::LeftButton) ||
            (p - press_).manhattanLength() < QApplication::startDragDistance()) {
          return false;
        }
        // Cleared before exec, which runs its own event loop until the drag ends: a move arriving
        // meanwhile must not start a second drag.
        from_ = nullptr;
        auto* drag = new QDrag(&widget);
        auto* mime = new QMimeData;
        mime->setData(kNodeMime, QByteArray::fromStdString(adapter.Name() + "\n" +
                                                           std::to_string(dm_.XnDragObject.StartData)));
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
        return true;
      }
      case QEvent::MouseButtonRelease:
        from_ = nullptr;
        return false;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        TXnTreeWidgetAdapter* source = DragSource(move->mimeData());
        if (source == nullptr) return false;
        const QPoint p = move->position().toPoint();
        // Drops go onto a folder of the tree the node came from.
        const bool accept = dm_.Objects.DragOver(adapter, *source, p.x(), p.y());
        // Enter is accepted even over a spot that takes no drop, because Qt sends no moves to a
        // widget that refused the enter. Each move then answers for its own spot.
        if (event->type() == QEvent::DragEnter || accept) {
          move->setDropAction(Qt::MoveAction);
          move->accept();
        }
        if (!accept && event->type() == QEvent::DragMove) move->ignore();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        TXnTreeWidgetAdapter* source = DragSource(drop->mimeData());
        if (source == nullptr) return false;
        const QPoint p = drop->position().toPoint();
        if (dm_.Objects.DragDrop(adapter, *source, p.x(), p.y())) {
          drop->setDropAction(Qt::MoveAction);
          drop->accept();
        } else {
          drop->ignore();
        }
        return true;
      }
      default:
        return false;
    }
  } catch (const std::exception& e) {
    // An exception must not pass through Qt's event loop, so it ends here as a message.
    if (dm_.Context.Prompt != nullptr) dm_.Context.Prompt->MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
    return true;
  }
}

}  // namespace lumen
