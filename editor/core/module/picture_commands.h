#pragma once

#include <string>

namespace lumen {

struct TDmContext;

// A rich-text view's page background as the data module sets it (the
// rich-text engine implements it).
class TXnVellumBackground {
 public:
  virtual ~TXnVellumBackground() = default;
  virtual void RemovePicture() = 0;
  // -1: no colour.
  virtual void SetColor(int color) = 0;
  // Loads picture object `id` from its parts (nothing for none).
  virtual void SetPictureFromBase(int id) = 0;
  // 0 none, 2 picture, 5 repeat horizontally, 6 vertically, 7 no repeat.
  virtual void SetStyle(int style) = 0;
};

// A picture control of a frame or dialog.
class TXnImageControl {
 public:
  virtual ~TXnImageControl() = default;
  virtual void Clear() = 0;
  // The picture file's bytes (BMP, JPEG or GIF).
  virtual void SetPicture(const std::string& bytes) = 0;
  virtual int PictureWidth() const = 0;
  virtual int PictureHeight() const = 0;
};

// The data module's picture helpers: a stored page background applied to a
// rich-text view, and pictures loaded into controls. The context must
// outlive this object.
class TDmPictures {
 public:
  explicit TDmPictures(TDmContext& context) : ctx_(context) {}

  // Applies background object `id` (-1: none) to `view`.
  void SetBackgroundToVellum(int id, TXnVellumBackground& view);
  // Loads picture object `id` into `control`; nothing for an id of 0 or
  // less or without a control.
  void LoadPictFromBase(int id, TXnImageControl* control);
  // The picture's size into the given spinners (either may be null).
  static void SetActualSize(int* width, int* height, const TXnImageControl* control);

 private:
  TDmContext& ctx_;
};

}  // namespace lumen
