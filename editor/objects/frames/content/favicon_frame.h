#pragma once

#include <string>

#include "editor/objects/builder/data_frame.h"

class QAction;
class QLabel;

namespace lumen {

class TXnPictureView;

// A favicon object: an icon file and a GIF or JPEG picture of the same
// sign, both stored as hexadecimal text in the data string.
class TFrFavicon final : public TXnDataFrame {
 public:
  TFrFavicon(TDM& dm, QWidget* pane);

  void AInit() override;
  void Init() override;

  // One of the two images: 0 the icon, 1 the picture.
  struct Slot {
    TXnPictureView* view = nullptr;
    QLabel* lab_w = nullptr;
    QLabel* lab_h = nullptr;
    QAction *insert = nullptr, *center = nullptr, *stretch = nullptr, *save = nullptr, *clear = nullptr;
  };
  const Slot& Image(int which) const { return slots_[which]; }

 protected:
  void AfterShow() override;
  std::string Status(const std::string& stored) const override;

 private:
  void Insert(int which);
  void Clear(int which);
  void SaveToFile(int which);
  void ToggleView(int which);
  void ShowSizes(int which);
  void ShowStored(int which);

  Slot slots_[2];
};

}  // namespace lumen
