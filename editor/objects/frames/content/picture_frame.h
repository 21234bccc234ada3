#pragma once

#include <QWidget>
#include <string>

#include "editor/core/module/edit_frame.h"

class QAction;
class QLabel;
class QLineEdit;

namespace lumen {

class TDM;
class TXnPictureView;

// A picture object: its name and its image, written by the frame itself
// (no data string). A bitmap is stored as JPEG at quality 90, other
// pictures as they are; an inserted picture is saved at once.
class TFrObjectImg final : public QWidget, public TXnEditFrame {
 public:
  TFrObjectImg(TDM& dm, QWidget* pane);

  void AInit() override;
  void SetObjectId(int id) override { id_ = id; }
  void SetObjectName(const std::string& name) override;
  void ClearPicture() override;
  void SetPicture(const std::string& bytes) override;
  void AImageSize() override;
  void ClearPictureModified() override { last_image_modif_ = false; }
  void ASaveToBase() override;

  void AInsertPicture();
  void AClearImage();
  void ASaveToFile();
  void ACenterImage();
  void AStretchImage();

  TXnPictureView* View() const { return view_; }
  QLineEdit* Name() const { return name_; }
  QLabel* LabV() const { return lab_v_; }
  QLabel* LabH() const { return lab_h_; }
  QAction* Action(const char* name) const;

 private:
  void IsModified();
  void ApplyView();

  TDM& dm_;
  int id_ = 0;
  std::string last_name_;
  bool last_image_modif_ = false;
  QLineEdit* name_;
  QLabel* lab_v_;
  QLabel* lab_h_;
  TXnPictureView* view_;
  QAction *insert_, *center_, *stretch_, *save_file_, *clear_, *save_;
};

}  // namespace lumen
