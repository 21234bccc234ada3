#pragma once

#include "editor/core/module/picture_commands.h"

namespace lumen {

class TXnBlobDataExchange;
class TXnRun;
class TXnVellum;

// A rich-text view's page background as the data module sets it: colour,
// picture and how the picture covers the page. The view's stored background
// index (the background object the document names) is left alone; only
// what the view shows changes.
//
// The view, runner and part exchange are not owned and must outlive this.
class TXnVellumBackgroundView final : public TXnVellumBackground {
 public:
  TXnVellumBackgroundView(TXnVellum& view, TXnRun& run, TXnBlobDataExchange& blob)
      : view_(view), run_(run), blob_(blob) {}

  void RemovePicture() override;
  void SetColor(int color) override;
  // A picture whose parts cannot be decoded shows none.
  void SetPictureFromBase(int id) override;
  void SetStyle(int style) override;

 private:
  TXnVellum& view_;
  TXnRun& run_;
  TXnBlobDataExchange& blob_;
};

}  // namespace lumen
