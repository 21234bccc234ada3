#pragma once

#include <QDialog>
#include <string>

#include "editor/ui/qt_window_geometry.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lumen {

class TDM;
struct TXNLayoutInfo;

// The five settings that make a text an HTML form: the form action object
// (kind "formaction", 0 none) that handles its submission, the form's
// target, encoding and method, and whether the text is used as a form. A
// text keeps them in its document's layout record (written as attributes 9
// to 13 of the stored "layout" element).
struct TXnHtmlFormParams {
  int HtmlAction = 0;
  std::string HtmlTarget;
  std::string HtmlEncoder;
  std::string HtmlMethod;
  bool IsHtmlForm = false;

  static TXnHtmlFormParams FromLayout(const TXNLayoutInfo& layout);
  void ToLayout(TXNLayoutInfo& layout) const;
  friend bool operator==(const TXnHtmlFormParams&, const TXnHtmlFormParams&) = default;
};

// OK's warning for a target, encoding or method holding a character that
// would end the stored attribute.
inline constexpr const char* kFormSettingMarkup = "The form settings can not hold the characters \" < >.";

// "Html Form Parameters": edits the form settings of the text shown in the
// text object or text template frame ("Snipped As Form"). The caller sets
// its own settings, shows the dialog modally and compares afterwards. OK
// writes the chosen settings back into the caller's, but only while the
// frame shown is a text object or text template frame, and refuses with a
// "Warning!" (the dialog staying open) a setting holding '"', '<', '>' or a
// character the site's code page lacks; Cancel writes nothing. The dialog
// writes nothing to the database: the frame stores the settings and the
// text's "actiontext" link when it saves the text.
//
// `dm` and the settings given must outlive the dialog.
class TFHtmlFormParam final : public QDialog {
 public:
  TFHtmlFormParam(TDM& dm, TXnHtmlFormParams& params, QWidget* parent = nullptr);

  // The frames' call: the dialog on `params`; true when OK wrote them.
  static bool Edit(TDM& dm, TXnHtmlFormParams& params, QWidget* parent);

  QComboBox* Action() const { return action_; }
  QComboBox* Target() const { return target_; }
  QComboBox* Encoder() const { return encoder_; }
  QComboBox* Method() const { return method_; }
  QCheckBox* IsForm() const { return is_form_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  bool Written() const { return written_; }

  void FormShow();
  void AOK();
  void ACancel();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TDM& dm_;
  TXnHtmlFormParams& params_;
  bool written_ = false;
  QComboBox* action_;
  QComboBox* target_;
  QComboBox* encoder_;
  QComboBox* method_;
  QCheckBox* is_form_;
  QPushButton* ok_;
  QPushButton* cancel_;
  TXnDialogPosition position_;
};

}  // namespace lumen
