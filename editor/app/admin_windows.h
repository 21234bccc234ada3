#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_dialogs.h"
#include "editor/core/admin/schema_export.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/admin/site_visitors.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace lumen {

// "SQL Tables Creator": the two table lists and their export dialogs.
class TFSQLTableCreator : public QDialog {
 public:
  TFSQLTableCreator(TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent = nullptr);
  QListWidget* LocalList() const { return lists_[0]; }
  QListWidget* ServerList() const { return lists_[1]; }
  std::vector<std::string> Ticked(SchemaSide side) const;
  // The export dialogs choose their file through this (a save dialog by
  // default).
  TXnSchemaExport::TChooseFile ChooseFile;
  // Hook for tests: called with each export dialog before it runs.
  std::function<void(QDialog&)> OnExportDialog;
  void Export(SchemaSide side);

 private:
  TXnPromptService& prompt_;
  TXnDialogPosition position_;
  QListWidget* lists_[2];
};

// "Export Local Side Database Tables" / "Export Internet Server Side
// Database Tables".
class TFSQLExport : public QDialog {
 public:
  TFSQLExport(SchemaSide side, std::vector<std::string> ticked, TXnPromptService& prompt,
              TXnSchemaExport::TChooseFile choose, QWidget* parent = nullptr);
  QCheckBox* UseCreateDatabase() const { return use_db_; }
  QLineEdit* DatabaseName() const { return db_name_; }
  QComboBox* Charset() const { return charset_; }
  QCheckBox* UseSuffix() const { return use_suffix_; }  // null on the local side
  QLineEdit* Suffix() const { return suffix_; }
  QLineEdit* DefaultPassword() const { return password_; }  // null on the server side
  QLabel* Info() const { return info_; }
  QPushButton* GenerateButton() const { return generate_; }
  void Validate();
  void Generate();

 private:
  TXnSchemaExport export_;
  QCheckBox* use_db_;
  QLineEdit* db_name_;
  QComboBox* charset_;
  QCheckBox* use_suffix_ = nullptr;
  QLineEdit* suffix_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLabel* info_;
  QPushButton* generate_;
};

// "Users": the editor users, their names, privileges and contexts.
class TFUsers : public QDialog {
 public:
  TFUsers(TXnRun& run, TXnUsed& used, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent = nullptr);
  QTreeWidget* UserList() const { return users_; }
  QListWidget* Privileges() const { return privileges_; }
  QListWidget* Contexts() const { return contexts_; }
  QLineEdit* FirstName() const { return first_; }
  QLineEdit* MiddleName() const { return middle_; }
  QLineEdit* LastName() const { return last_; }
  QPushButton* SaveDetail() const { return save_detail_; }
  QPushButton* SaveContexts() const { return save_contexts_; }
  QLabel* Info() const { return info_; }
  TXnUserList& List() { return list_; }
  TXnEditorUsers& Users() { return users_store_; }
  int SelectedUser() const { return selected_; }

  void AGetUsers();
  void AGetUserDetail();
  void ASaveUserDetail();
  void ASaveUserContexts();
  void ADeleteUser();
  // Hook: "New User" opens this (TFNewUser modally by default).
  std::function<void(TFUsers&)> OnNewUser;
  void ANewUser();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowSelected();
  // Whether Save may store `u`: read whole and changed.
  static bool Savable(const TXnUserListItem* u);
  // Tells which users' privileges could not be read (once the window shows).
  void TellUnread();
  std::string unread_;
  void PrivilegeClicked();
  void NameEdited();
  std::vector<int> TickedContexts() const;

  TXnRun& run_;
  TXnUsed& used_;
  TXnPromptService& prompt_;
  TXnEditorUsers users_store_;
  TXnUserList list_;
  TXnDialogPosition position_;
  int admin_count_ = 0;
  int selected_ = -1;
  bool held_adm_ = false;
  std::vector<int> shown_contexts_;
  bool filling_ = false;
  QTreeWidget* users_;
  QListWidget* privileges_;
  QListWidget* contexts_;
  QLineEdit *first_, *middle_, *last_;
  QPushButton *save_detail_, *save_contexts_;
  QLabel* info_;
};

// "Site Registered Users": visitors' status and groups.
class TFSiteRegisteredUsers : public QDialog {
 public:
  TFSiteRegisteredUsers(TXnRun& run, TXnUsed& used, TXnTagUtils& tags, TXnPromptService& prompt,
                        TCheckIniFile* ini, QWidget* parent = nullptr);
  QTreeWidget* Visitors() const { return visitors_; }
  QListWidget* Groups() const { return groups_; }
  QPlainTextEdit* Detail() const { return detail_; }
  QLabel* UserId() const { return user_id_; }
  // False when the write failed (told; the window keeps the edit).
  bool ASaveChange();
  bool ASaveUserGroups();
  void ADone();
  void SelectRow(int row);

 private:
  bool GroupsQuestion(bool done);
  std::vector<int> TickedGroups() const;
  void ReadTicks();

  TXnSiteVisitors store_;
  TXnTagUtils& tags_;
  TXnPromptService& prompt_;
  TXnDialogPosition position_;
  std::vector<TXnSiteVisitor> rows_;
  std::vector<int> loaded_groups_;
  int shown_ = -1;
  bool filling_ = false;
  QTreeWidget* visitors_;
  QListWidget* groups_;
  QPlainTextEdit* detail_;
  QLabel* user_id_;
};

// "Preferences": creates and edits the site record.
class TFPreference : public QDialog {
 public:
  TFPreference(TXnDataFrameManager& manager, TXnTagUtils& tags, TXnPromptService& prompt, TCheckIniFile* ini,
               QWidget* parent = nullptr);
  QLineEdit* SiteName() const { return site_name_; }
  QLineEdit* Domain() const { return domain_; }
  QLineEdit* DelimTitle() const { return delim_; }
  QLineEdit* FlashVers() const { return flash_; }
  QLineEdit* ServerPath() const { return server_path_; }
  QSpinBox* FileSizeLimit() const { return fsize_; }
  QCheckBox* PagesPseudo() const { return ppseudo_; }
  QComboBox* Language() const { return language_; }
  QComboBox* CharsetBox() const { return charset_; }
  QListWidget* Langs() const { return langs_; }
  QPushButton* AddLang() const { return add_; }
  QPushButton* ApplyButton() const { return apply_; }
  QLabel* DefaultLanguage() const { return default_lang_; }
  // Under the language list: the code page the site's texts are stored in
  // with these languages, and the languages whose pages that does not fit.
  QLabel* CharsetNote() const { return charset_note_; }
  // The code page the editor's ini names (0: none), which the note takes
  // before the languages.
  void SetIniCodePage(int code_page);
  QWidget* Pages() const { return pages_; }
  // Hook run after a successful Apply (the data module reloads the site
  // languages and the size limit).
  std::function<void()> OnApplied;
  // Saves the site record and clears the unsaved-change item "Preference".
  // Refused, with a message, while the record could not be read.
  bool AApply();
  // The site record could not be read when the window opened: it shows
  // defaults, so Apply stays disabled and nothing is written.
  bool ReadFailed() const { return read_failed_; }
  // Done and the close box: the unsaved-change questions (through the
  // manager's register when it has one, whose Yes for "Preference" runs
  // AApply; otherwise the window asks itself), then the item is cleared.
  // An Apply answered Yes that did not complete keeps the window open with
  // the edit and its item.
  void ADone();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool AskUnsaved();
  bool ApplyInSitePage();
  // A control changed: the item "Preference" tells whether anything differs
  // from what was loaded or last applied.
  void NoteChange();
  void FillLangs();
  // The language and charset combos take the list's row `row` (none: left
  // as they are).
  void ShowLangRow(int row);
  void ControlsToPrefs();
  void PickerChanged();

  TXnSitePreferences prefs_store_;
  TXnModifWarn* warn_;  // the manager's register, or null
  int warn_index_;
  TXnPromptService& prompt_;
  TXnDialogPosition position_;
  TXnSitePrefs prefs_;
  TXnSitePrefs applied_;  // as loaded or last applied
  TXnSiteLangList langs_model_;
  bool closing_ = false;
  bool filling_ = false;
  bool read_failed_ = false;
  QWidget* pages_;
  QLineEdit *site_name_, *domain_, *delim_, *flash_, *server_path_;
  QCheckBox *ppseudo_, *ipseudo_, *addspaces_, *addsitename_;
  QSpinBox* fsize_;
  QComboBox *language_, *charset_;
  QListWidget* langs_;
  QPushButton *add_, *edit_, *delete_, *apply_;
  QLabel *default_lang_, *default_charset_, *charset_note_;
  int ini_code_page_ = 0;
};

}  // namespace lumen
