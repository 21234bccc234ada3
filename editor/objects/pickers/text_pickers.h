#pragma once

#include <QDialog>
#include <memory>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/ui/qt_window_geometry.h"

class QPushButton;

namespace lumen {

class TDM;
class TXnObjectPicker;
class TXnVellum;
class TXnVellumBackgroundView;

// The text frames' two pickers: a tree of the site's objects of one kind
// beside a read-only rich-text preview. The caller creates one for a single
// choice, sets the current value, shows it modally and reads GetValue; the
// window's close box keeps the last choice. Neither writes to the database.
// `dm` must outlive them.

// "Background": the background object (kind "htmlback") shown behind a
// text; -1 is none. A click on a background previews it and chooses it (a
// folder is no background and changes nothing); "Not Use Background"
// chooses none.
class TFBackground final : public QDialog {
 public:
  explicit TFBackground(TDM& dm, QWidget* parent = nullptr);
  ~TFBackground() override;

  void SetValue(int id) { idSel = id; }
  int GetValue() const { return idSel; }
  // The frames' call: `current` in, the chosen id out.
  static int Pick(TDM& dm, int current, QWidget* parent);

  TXnObjectPicker* Tree() const { return tree_; }
  TXnVellum* Preview() const { return preview_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* DoneButton() const { return done_; }

  void AClearBackground();
  void ADone();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Picked(int id, bool item);

  TDM& dm_;
  int idSel = -1;
  TXnObjectPicker* tree_;
  TXnVellum* preview_;
  std::unique_ptr<TXnVellumBackgroundView> back_;
  QPushButton* clear_;
  QPushButton* done_;
  TXnDialogPosition position_;
};

// "Text Template": the text template (kind "tmplobjtext") a text object is
// based on; 0 is none. The preview draws a template with the calling
// text's CSS style set, so one template can look different for two texts.
// A click on a template previews and chooses it; a click on a folder
// chooses none and keeps the preview.
class TFTextTemplate final : public QDialog {
 public:
  explicit TFTextTemplate(TDM& dm, QWidget* parent = nullptr);
  ~TFTextTemplate() override;

  void SetValue(int id) { id_ = id; }
  // The CSS style set the preview is drawn with (the calling text's).
  void SetStyleId(int css_id) { style_id_ = css_id; }
  int GetValue() const { return id_; }
  // The frames' call: `current` and the text's style set in, the chosen id
  // out.
  static int Pick(TDM& dm, int current, int css_id, QWidget* parent);

  TXnObjectPicker* Tree() const { return tree_; }
  TXnVellum* Preview() const { return preview_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* DoneButton() const { return done_; }

  // Previews the chosen template.
  void AGetDataFromBase();
  void AClearTemlate();
  void ADone();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Picked(int id);
  // The preview shows `text` (empty: an empty page) of template `id`.
  void ShowText(const std::string& text, int id);

  TDM& dm_;
  int id_ = 0;
  int style_id_ = 0;
  // Reads the template's stored text only.
  TXnDataFrameManager manager_;
  TXnObjectPicker* tree_;
  TXnVellum* preview_;
  std::unique_ptr<TXnVellumBackgroundView> back_;
  QPushButton* clear_;
  QPushButton* done_;
  TXnDialogPosition position_;
};

}  // namespace lumen
