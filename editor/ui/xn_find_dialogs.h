#pragma once

// The modeless find and replace dialogs of the editor commands. Their
// buttons call back into the command set that made them; the texts and
// options stay between uses (the dialog is hidden, not destroyed).

#include <QDialog>
#include <functional>
#include <string>

#include "richtext/edit/vellum_edit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumen {

class TXnaSearchDialog : public QDialog {
 public:
  std::string FindText() const;
  void SetFindText(const std::string& text);
  // Match case, whole word and the direction as the editor's options.
  TXNESearchOptions GetXNESearchOptions() const;
  void SetOptions(TXNESearchOptions options);

  std::function<void()> OnFind;
  QPushButton* FindButton() const { return find_; }
  // Shows the dialog in front with the keyboard in "Find what", its text
  // selected: Find and Replace are asked for in order to type what to find,
  // also when the dialog is already open behind the text, where the keys
  // would otherwise go on into the text.
  void ShowForTyping();

 protected:
  TXnaSearchDialog(const QString& caption, bool replace, QWidget* parent);
  QLineEdit* find_text_;
  QLineEdit* replace_text_ = nullptr;
  QCheckBox* match_case_;
  QCheckBox* whole_word_;
  QRadioButton* up_;
  QRadioButton* down_;
  QPushButton* find_;
};

class TXnaFindDialog : public TXnaSearchDialog {
 public:
  explicit TXnaFindDialog(QWidget* parent = nullptr);
};

class TXNaReplaceDialog : public TXnaSearchDialog {
 public:
  explicit TXNaReplaceDialog(QWidget* parent = nullptr);
  std::string ReplaceText() const;
  void SetReplaceText(const std::string& text);
  std::function<void()> OnReplace;
  std::function<void()> OnReplaceAll;
  QPushButton* ReplaceButton() const { return replace_; }
  QPushButton* ReplaceAllButton() const { return replace_all_; }

 private:
  QPushButton* replace_;
  QPushButton* replace_all_;
};

}  // namespace lumen
