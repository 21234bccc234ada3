#pragma once

#include <QDialog>
#include <string>

#include "editor/objects/builder/data_frame.h"
#include "editor/ui/qt_window_geometry.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lumen {

class TXnPromptService;

// Meta keywords: an ordered list of keywords, stored as lines.
class TFrMetaKeywords final : public TXnDataFrame {
 public:
  TFrMetaKeywords(TDM& dm, QWidget* pane);

  // Appends a keyword and records the list.
  void AddKeywords(const std::string& keyword);
  bool HasKeyword(const std::string& keyword) const;
  // Where the frame's warnings go (null in a frame without a program).
  TXnPromptService* Prompt();
  QListWidget* List() const { return list_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* UpButton() const { return up_; }
  QPushButton* DownButton() const { return down_; }

 protected:
  void AfterShow() override;
  std::string Status(const std::string& stored) const override;

 private:
  void Record();  // the list as the stored lines
  void Move(int by);
  void ListClick();
  void Delete();

  QListWidget* list_;
  QPushButton *add_, *delete_, *up_, *down_;
};

// "Add Keywords": types keywords into the keywords frame one at a time.
class TFAddKeyword final : public QDialog {
 public:
  TFAddKeyword(TFrMetaKeywords& frame, TCheckIniFile* ini, QWidget* parent = nullptr);

  QLineEdit* Keyword() const { return keyword_; }
  QCheckBox* NotAddExist() const { return not_add_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DoneButton() const { return done_; }

 private:
  void Add();

  TFrMetaKeywords& frame_;
  TCheckIniFile* ini_;
  TXnDialogPosition position_;
  QLineEdit* keyword_;
  QCheckBox* not_add_;
  QPushButton *add_, *done_;
};

}  // namespace lumen
