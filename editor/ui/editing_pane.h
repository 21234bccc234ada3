#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace lumen {

// Puts an editing frame into the main window's editing pane (null: none),
// filling it, and shows it.
inline void PlaceInEditingPane(QWidget& frame, QWidget* pane) {
  if (pane != nullptr) {
    if (pane->layout() == nullptr) new QVBoxLayout(pane);
    pane->layout()->setContentsMargins(0, 0, 0, 0);
    pane->layout()->addWidget(&frame);
  }
  frame.show();
}

}  // namespace lumen
