#pragma once

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QSaveFile>
#include <QString>
#include <QWidget>

namespace lumen::testing {

// Writes what `w` shows to test-output/`file`, for a person to look at.
// The picture goes in whole under its name (written aside, then renamed):
// tests running at once may write the same one.
inline void Screenshot(QWidget& w, const QString& file) {
  QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
  QSaveFile out(QString(LUMEN_TEST_OUTPUT_DIR) + "/" + file);
  if (out.open(QIODevice::WriteOnly) && w.grab().save(&out, "PNG")) out.commit();
}

// What `w` shows once pending paints have run, one 32-bit pixel per point.
inline QImage Drawn(QWidget& w) {
  QApplication::processEvents();
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels of `area` in `shot` for which `match(QRgb)` holds: how many,
// and the box around them (empty when none).
struct PixelCount {
  int count = 0;
  QRect box;
};
template <class Match>
PixelCount CountPixels(const QImage& shot, QRect area, Match match) {
  area = area.intersected(shot.rect());
  PixelCount found;
  int left = area.right() + 1, right = area.left() - 1, top = area.bottom() + 1, bottom = area.top() - 1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!match(row[x])) continue;
      ++found.count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (found.count > 0) found.box = QRect(QPoint(left, top), QPoint(right, bottom));
  return found;
}

// Matchers for CountPixels.
inline auto OfColour(QRgb rgb) {
  return [rgb](QRgb c) { return (c & 0xFFFFFF) == (rgb & 0xFFFFFF); };
}
inline bool Dark(QRgb c) { return qGray(c) < 100; }

}  // namespace lumen::testing
