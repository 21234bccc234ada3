#pragma once

#include <functional>

#include "editor/core/base/prompt_service.h"

class QMessageBox;
class QWidget;

namespace lumen {

// The prompt service on Qt message boxes: the flag word picks the buttons,
// the icon and the default button; the answer is the code of the button
// pressed (Escape gives Cancel, No or OK, as the button set allows).
//
// `parent` is not owned and may be null. Before a box is shown modally,
// OnShow (when set) receives it: offscreen tests use it to look at the box
// and press a button, so no test ever waits for a person.
class TXnQtPromptService : public TXnPromptService {
 public:
  explicit TXnQtPromptService(QWidget* parent = nullptr) : parent_(parent) {}

  void SetParent(QWidget* parent) { parent_ = parent; }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  // A Qt file dialog; an existing file for opening, an overwrite question
  // for saving.
  bool FileDialog(TXnFileDialog& dialog) override;
  // A beep and the text in a tooltip under the widget that has the
  // keyboard (or the parent), which keeps it.
  void Notice(const std::string& text, const std::string& caption) override;

  std::function<void(QMessageBox& box)> OnShow;
  // Told every notice (tests look at them here).
  std::function<void(const std::string& caption, const std::string& text)> OnNotice;
  // Answers file dialogs in place of the user when set (offscreen tests).
  std::function<bool(TXnFileDialog& dialog)> OnFileDialog;

 private:
  QWidget* parent_;
};

}  // namespace lumen
