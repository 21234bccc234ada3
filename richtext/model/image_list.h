#pragma once

// Pictures of one size, drawn by index: the images of image-list list
// markers and of bullets. A list level or a bullet refers to one and does
// not own it.

#include <vector>

#include "platform/canvas/canvas.h"

namespace lumen {

class TXNImageList {
 public:
  // The images are meant to be AWidth x AHeight; layout reserves that much
  // whatever an image's own size.
  TXNImageList(int AWidth, int AHeight) : width_(AWidth < 0 ? 0 : AWidth), height_(AHeight < 0 ? 0 : AHeight) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  void Add(const CanvasImage& Image) { images_.push_back(Image); }
  bool Valid(int Index) const { return Index >= 0 && Index < Count(); }
  // Image Index at (X, Y); nothing for an index outside the list.
  void Draw(Canvas& Canvas, int X, int Y, int Index) const;
  // The same, each pixel half its own colour and half Color.
  void DrawBlended(Canvas& Canvas, int X, int Y, int Index, TColor Color) const;

 private:
  int width_;
  int height_;
  std::vector<CanvasImage> images_;
};

}  // namespace lumen
