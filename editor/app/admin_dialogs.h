#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "editor/core/admin/editor_users.h"
#include "editor/core/admin/named_lists.h"
#include "editor/ui/qt_window_geometry.h"
#include "foundation/params_store.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lumen {

class TCheckIniFile;

// The name field, the list and the buttons Add, Edit, Delete and Done of a
// dialog over TXnListManage: forwards their events to it and shows its
// state. Lays itself out on `dialog` under the two labels.
class TXnListManageBox {
 public:
  TXnListManageBox(QDialog& dialog, TXnListManage& manage, const QString& name_label,
                   const QString& list_label);
  void Refresh();
  // Off: Add, Edit and Delete stay disabled whatever is typed or chosen.
  void SetWritable(bool writable) { writable_ = writable; }

  QLineEdit* NameEdit() const { return name_; }
  QListWidget* List() const { return list_; }
  QPushButton* ButtonAdd() const { return add_; }
  QPushButton* ButtonEdit() const { return edit_; }
  QPushButton* ButtonDelete() const { return delete_; }
  QPushButton* ButtonDone() const { return done_; }

 private:
  TXnListManage& manage_;
  QLineEdit* name_;
  QListWidget* list_;
  QPushButton *add_, *edit_, *delete_, *done_;
  bool refreshing_ = false;
  bool writable_ = true;
};

// One named-list dialog, built from its use: TXnListManageBox over the
// use's store.
class TFNamedList : public QDialog {
 public:
  TFNamedList(const TXnNamedListUse& use, TXnRun& run, TXnUsed& used, TXnPromptService& prompt,
              TXnParamsStore* view_state, TCheckIniFile* ini, QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return box_.NameEdit(); }
  QListWidget* List() const { return box_.List(); }
  QPushButton* ButtonAdd() const { return box_.ButtonAdd(); }
  QPushButton* ButtonEdit() const { return box_.ButtonEdit(); }
  QPushButton* ButtonDelete() const { return box_.ButtonDelete(); }
  QPushButton* ButtonDone() const { return box_.ButtonDone(); }
  TXnListManage& Manage() { return manage_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TXnNamedListStore store_;
  TXnListManage manage_;
  TXnParamsStore* view_state_;
  TXnDialogPosition position_;
  TXnListManageBox box_;
};

// "Folder": asks for a new folder name.
class TFFolderName : public QDialog {
 public:
  TFFolderName(const std::string& current, TCheckIniFile* ini, QWidget* parent = nullptr);
  QLineEdit* FolderName() const { return edit_; }
  QPushButton* Ok() const { return ok_; }
  std::string Name() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  std::string opened_with_;
  TXnDialogPosition position_;
  QLineEdit* edit_;
  QPushButton* ok_;
};

// "New User": login, password and its confirmation with validity labels.
class TFNewUser : public QDialog {
 public:
  TFNewUser(TXnEditorUsers& users, QWidget* parent = nullptr);
  QLineEdit* Login() const { return login_; }
  QLineEdit* Password() const { return password_; }
  QLineEdit* Confirm() const { return confirm_; }
  QLabel* LoginValid() const { return login_valid_; }
  QLabel* PasswordValid() const { return password_valid_; }
  QPushButton* Ok() const { return ok_; }
  int NewUserId() const { return new_id_; }

 private:
  void Check();
  void AOk();

  TXnEditorUsers& users_;
  std::vector<std::string> logins_;
  QLineEdit *login_, *password_, *confirm_;
  QLabel *login_valid_, *password_valid_;
  QPushButton* ok_;
  int new_id_ = -1;
};

// "Change password" for the logged-in user.
class TFNewPsw : public QDialog {
 public:
  TFNewPsw(TXnEditorUsers& users, int user_id, QWidget* parent = nullptr);
  QLineEdit* OldPassword() const { return old_; }
  QLineEdit* NewPassword() const { return new_; }
  QLineEdit* Confirm() const { return confirm_; }
  QPushButton* Ok() const { return ok_; }

 private:
  void Check();
  void AOk();

  TXnEditorUsers& users_;
  int user_id_;
  std::string stored_;
  QLineEdit *old_, *new_, *confirm_;
  QPushButton* ok_;
};

}  // namespace lumen
