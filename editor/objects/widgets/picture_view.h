#pragma once

#include <QLabel>
#include <string>

#include "editor/core/module/picture_commands.h"

namespace lumen {

// A picture shown from its stored bytes (BMP, JPEG or GIF, told by their
// first bytes), scaled down proportionally to fit and centred. Bytes that
// are no such picture leave it empty.
class TXnPictureView final : public QLabel, public TXnImageControl {
 public:
  explicit TXnPictureView(QWidget* parent = nullptr);

  void Clear() override;
  void SetPicture(const std::string& bytes) override;
  // An icon file's bytes (.ico).
  void SetIcon(const std::string& bytes);
  int PictureWidth() const override { return image_.width(); }
  int PictureHeight() const override { return image_.height(); }
  bool HasPicture() const { return !image_.isNull(); }
  const std::string& Bytes() const { return bytes_; }
  // Stretched: scaled to fill the control (proportionally), small pictures
  // too. Not centred: at the top left.
  void SetStretch(bool on);
  void SetCentered(bool on);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  bool stretch_ = false;
  QImage image_;
  std::string bytes_;  // as stored
};

// The picture that `bytes` spell, or a null image.
QImage DecodePicture(const std::string& bytes);

}  // namespace lumen
