#pragma once

#include <functional>
#include <string>

#include <QPoint>

class QEvent;
class QMimeData;
class QTreeWidget;

namespace lumen {

class TDM;
class TXnTreeWidgetAdapter;

// A dragged tree node as it travels: its tree's component name and its row
// id. False for any other data.
bool XnNodeDrag(const QMimeData* mime, std::string& tree, int& id);

// Moving nodes of an object tree by dragging them with Alt held: the data
// module decides what may go where and writes the move; this only turns a
// tree viewport's mouse and drag events into its calls. One per window,
// shared by the window's trees; `source` finds the window's tree of a name
// (null when the window has none of that name).
class TXnTreeDragging {
 public:
  using Source = std::function<TXnTreeWidgetAdapter*(const std::string& tree)>;

  TXnTreeDragging(TDM& dm, Source source) : dm_(dm), source_(std::move(source)) {}

  // Handles one event of `widget`'s viewport; true when it was taken.
  bool ViewportEvent(QTreeWidget& widget, TXnTreeWidgetAdapter& adapter, QEvent* event);

 private:
  TXnTreeWidgetAdapter* DragSource(const QMimeData* mime) const;

  TDM& dm_;
  Source source_;
  // A press with Alt on a node: moving far enough starts the drag.
  QTreeWidget* from_ = nullptr;
  QPoint press_;
};

}  // namespace lumen
