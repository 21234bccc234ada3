#pragma once

namespace lumen {

class TCustomXnVellumEdit;

// The rich-text editor a text frame shows, as the data module hands it to
// the page-object property dialog. The control is not owned and must
// outlive this handle.
class TXnRichEditor {
 public:
  explicit TXnRichEditor(TCustomXnVellumEdit& edit) : edit_(edit) {}
  TCustomXnVellumEdit& Vellum() const { return edit_; }

 private:
  TCustomXnVellumEdit& edit_;
};

}  // namespace lumen
