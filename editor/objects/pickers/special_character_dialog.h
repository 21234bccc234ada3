#pragma once

#include <QDialog>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "editor/ui/qt_window_geometry.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace lumen {

class TCustomXnVellumEdit;
class TDM;
class TXnHtmlCharacterInfo;

// The entity texts the dialog offers, in button order: named Latin-1
// entities, then the numeric references of the Windows-1252 characters
// outside Latin-1.
std::span<const std::string_view> XnSpecialCharacterEntities();
// The character an entity text stands for: "&#" decimal ";" by its number,
// "&" name ";" for the named Latin-1 entities; 0 for anything else.
char32_t XnEntityCharacter(std::string_view entity);

// "Insert Special Character": puts an HTML character entity into a page text
// as a character item. A new dialog per use, shown modally; it writes
// nothing to the database. Two ways in:
//  - insert (the data module's "Insert Symbol"): SetVellumEdit with the text
//    frame's top-level editor; OK inserts a new character item at the caret,
//    with no style, link, events or language;
//  - modify (the text frames, when the properties of the character item at
//    the caret are asked for): SetItem with the editor holding the item; OK
//    replaces it by one with the new entity text and the item's own style,
//    link, events and language.
// Cancel or closing the window changes nothing. The editor refuses an
// insertion into a protected part with a beep; the dialog closes all the
// same, and an empty "Insert: " field stores an empty entity text.
//
// `dm` must outlive the dialog; the editor and item given must live until it
// has closed.
class TFSpecialCharacter final : public QDialog {
 public:
  explicit TFSpecialCharacter(TDM& dm, QWidget* parent = nullptr);
  ~TFSpecialCharacter() override;

  // Insert mode on `editor`.
  void SetVellumEdit(TCustomXnVellumEdit* editor);
  // Modify mode: the item's style, events and language go to the data
  // module's shared objects, its link to the shared link; "Insert: " shows
  // its entity text.
  void SetItem(TCustomXnVellumEdit* editor, const TXnHtmlCharacterInfo& item);
  void GetPressed(bool& ok) const { ok = ok_pressed_; }

  // The calls as the program makes them; each returns whether OK was
  // pressed.
  static bool Insert(TDM& dm, TCustomXnVellumEdit& editor, QWidget* parent);
  static bool Modify(TDM& dm, TCustomXnVellumEdit& editor, const TXnHtmlCharacterInfo& item, QWidget* parent);

  // The button of entity `index` (button order), null outside.
  QPushButton* Button(int index) const;
  QLineEdit* InsertEdit() const { return insert_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  void AOK();
  void ACancel();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TDM& dm_;
  TCustomXnVellumEdit* editor_ = nullptr;  // the target editor (not owned)
  bool modify_ = false;
  bool ok_pressed_ = false;
  QButtonGroup* group_;
  QLineEdit* insert_;
  QPushButton* ok_;
  QPushButton* cancel_;
  TXnDialogPosition position_;
};

}  // namespace lumen
