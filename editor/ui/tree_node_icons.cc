#include "editor/ui/tree_node_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lumen {
namespace {

constexpr int kSize = 16;

QPixmap Canvas() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A folder: a tab on the back, the front flap lowered when open.
QIcon Folder(bool open) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge(0x9a, 0x72, 0x1c);
  p.setPen(QPen(edge, 1));
  p.setBrush(QColor(0xe8, 0xb9, 0x4a));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6.5, 3.5);
  back.lineTo(8.0, 5.0);
  back.lineTo(14.5, 5.0);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(0xf7, 0xd6, 0x7a));
  QPainterPath front;
  if (open) {
    front.moveTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.lineTo(1.5, 13.5);
  } else {
    front.moveTo(1.5, 6.5);
    front.lineTo(14.5, 6.5);
    front.lineTo(14.5, 13.5);
    front.lineTo(1.5, 13.5);
  }
  front.closeSubpath();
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
  QPainterPath sheet;
  sheet.moveTo(3.5, 1.5);
  sheet.lineTo(9.5, 1.5);
  sheet.lineTo(12.5, 4.5);
  sheet.lineTo(12.5, 14.5);
  sheet.lineTo(3.5, 14.5);
  sheet.closeSubpath();
  p.drawPath(sheet);
  p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
  p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
  p.setPen(QPen(QColor(0x7f, 0xa4, 0xd6), 1));
  for (int y : {7, 9, 11}) p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
  return QIcon(pixmap);
}

}  // namespace

QList<QIcon> XnTreeNodeIcons() { return {Folder(false), Folder(true), Sheet()}; }

}  // namespace lumen
