#pragma once

#include <QDialog>
#include <memory>

#include "editor/ui/qt_window_geometry.h"

class QPushButton;
class QTreeWidget;

namespace lumen {

class TDM;
class TXnPictureView;
class TXnTreeWidgetAdapter;

// "Select Image": picks one of the site's picture objects from a tree with
// a preview, or none ("Not Use Image" gives -1). Callers set the current
// id first, show it modally and read GetValue; closing without a choice
// returns the caller's id. A new window per use; `dm` must outlive it.
class TFLoadTriPict final : public QDialog {
 public:
  explicit TFLoadTriPict(TDM& dm, QWidget* parent = nullptr);
  ~TFLoadTriPict() override;

  void SetValue(int id) { idSelPict_ = id; }
  void GetValue(int& id) const { id = idSelPict_; }
  int Value() const { return idSelPict_; }

  QTreeWidget* Tree() const { return tree_; }
  TXnPictureView* Preview() const { return preview_; }
  QPushButton* NotUseButton() const { return not_use_; }
  QPushButton* DoneButton() const { return done_; }

  // The picker as callers use it: the caller's id in, the chosen id out.
  static int Pick(TDM& dm, int current, QWidget* parent, const QString& caption = "Select Image");

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ATreeViewClick();
  void AClearPict();
  void ADone();

  TDM& dm_;
  int idSelPict_ = -1;
  QTreeWidget* tree_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
  TXnPictureView* preview_;
  QPushButton* not_use_;
  QPushButton* done_;
  TXnDialogPosition position_;
};

}  // namespace lumen
