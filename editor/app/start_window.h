#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

namespace lumen {

// The start window `TFStart`: a borderless picture shown modally while the
// page-object property dialog is created. Each tick of its timer either
// creates that dialog (once) or, when the dialog has marked CanStartprog,
// closes the window; closing shows the main window.
class TFStart : public QDialog {
 public:
  explicit TFStart(QWidget* main_window, QWidget* parent = nullptr);

  bool CanStartprog = false;
  QTimer Timer;
  // Creates the property dialog; its creation sets CanStartprog. Without
  // it the window stays until it is closed.
  std::function<void(TFStart& start)> CreatePropertyDialog;

  void TimerTimer();
  bool PropertyDialogCreated() const { return created_; }

 protected:
  void done(int result) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* main_window_;  // not owned
  bool created_ = false;
};

}  // namespace lumen
