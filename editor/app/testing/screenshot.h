#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace lumen::testing {

// Writes what `w` shows to test-output/`file`, for a person to look at.
inline void Screenshot(QWidget& w, const QString& file) {
  QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
  w.grab().save(QString(LUMEN_TEST_OUTPUT_DIR) + "/" + file);
}

}  // namespace lumen::testing
