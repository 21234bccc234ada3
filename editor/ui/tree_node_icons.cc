/*
 * Paints the tree's node images in code, each on its own transparent 16 x 16 pixmap, filling
 * closed outlines first and adding detail lines on top. QPixmap needs a running GUI application,
 * so the list can be asked for only after that exists.
 */
#include "editor/ui/tree_node_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <initializer_list>

namespace lumen {
namespace {

constexpr int kSize = 16;

QPixmap Canvas() {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap's contents are undefined until filled.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A closed outline through `points`.
QPainterPath Outline(std::initializer_list<QPointF> points) {
  // Needs at least one point, since the first is read without a check.
  QPainterPath path;
  path.moveTo(*points.begin());
  for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
  path.closeSubpath();
  return path;
}

// A folder: a tab on the back, the front flap lowered when open.
QIcon Folder(bool open) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge(0x9a, 0x72, 0x1c);
  p.setPen(QPen(edge, 1));
  p.setBrush(QColor(0xe8, 0xb9, 0x4a));
  // Coordinates end in .5 so that a pen one pixel wide covers whole pixels and stays sharp under
  // antialiasing.
  const QPainterPath back = Outline({{1.5, 3.5}, {6.5, 3.5}, {8.0, 5.0}, {14.5, 5.0}, {14.5, 13.5}, {1.5, 13.5}});
  p.drawPath(back);
  p.setBrush(QColor(0xf7, 0xd6, 0x7a));
  const QPainterPath front = open ? Outline({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}})
                                  : Outline({{1.5, 6.5}, {14.5, 6.5}, {14.5, 13.5}, {1.5, 13.5}});
  p.drawPath(front);
  return QIcon(pixmap);
}

// An object: a sheet with a folded corner and a few lines of text.
QIcon Sheet() {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x5a, 0x6e, 0x8c), 1));
  p.setBrush(Qt::white);
  const QPainterPath sheet = Outline({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}});
  p.drawPath(sheet);
  // These two lines close the cut corner into a small triangle, the fold.
  p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
  p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
  p.setPen(QPen(QColor(0x7f, 0xa4, 0xd6), 1));
  for (int y : {7, 9, 11}) p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
  return QIcon(pixmap);
}

}  // namespace

// Each call paints the icons anew, so callers should keep the list.
QList<QIcon> XnTreeNodeIcons() { return {Folder(false), Folder(true), Sheet()}; }

}  // namespace lumen
