#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QPushButton;

namespace lumen {

class TDM;
class TXnItemSections;

// "Apply or Edit CSS Styles": asks whether the property dialog applies the
// current style set again or edits it. "Edit Current CSS Styles" is offered
// only to a user holding the right "adm" or "sitecss".
class TFApplyEditStyles : public QDialog {
 public:
  enum Result { kApply = 1, kCancel = 2, kEdit = 4 };
  TFApplyEditStyles(bool may_edit, QWidget* parent = nullptr);
  QPushButton* ApplyButton() const { return apply_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QPushButton* apply_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The CSS sheet's "CSS Style Table " button: apply refills the class list
// from style set `style_id`; edit refills it and opens the style editor
// (`edit_style`, id and name) when the user may edit. Returns the choice.
int XnGetTabCss(TDM& dm, QWidget* parent, int style_id, TXnItemSections& sections,
                const std::function<void(int, const std::string&)>& edit_style);

}  // namespace lumen
