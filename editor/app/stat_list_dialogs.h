#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_dialogs.h"
#include "editor/core/admin/named_lists.h"
#include "editor/core/controls/list_helpers.h"

class QListWidget;
class QPushButton;
class QTreeWidget;

namespace lumen {

class TDM;
class TXnListWidgetAdapter;
class TXnTreeWidgetAdapter;

// Shared by the two pickers: an "Available" source, a "Use" list and the
// buttons that move entries between them. "Apply" writes "Use" into the
// caller's list and leaves the dialog open; "Done" closes.
class TXnPickListDialog : public QDialog {
 public:
  QListWidget* Use() const { return use_; }
  QPushButton* ButtonAdd() const { return add_; }
  QPushButton* ButtonDelete() const { return delete_; }
  QPushButton* ButtonApply() const { return apply_; }
  QPushButton* ButtonDone() const { return done_; }
  const TXnNamedEntries& UseEntries() const { return use_entries_; }

 protected:
  // `target` is the caller's list (not owned, must outlive the dialog).
  TXnPickListDialog(TXnNamedEntries& target, TCheckIniFile* ini, const std::string& section,
                    QWidget* source, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool InUse(int id) const;
  // Appends the chosen entry to "Use"; the add button goes off.
  void AddToUse(const std::string& name, int id);
  QWidget* source_;
  QPushButton* add_;

 private:
  void ShowUse();

  TXnNamedEntries& target_;
  TXnNamedEntries use_entries_;
  TXnDialogPosition position_;
  QListWidget* use_;
  QPushButton *delete_, *apply_, *done_;
};

// "Edit Pages List": picks pages of the site's page tree for a visit
// statistics query.
class TFAddPageToList : public TXnPickListDialog {
 public:
  TFAddPageToList(TDM& dm, TXnNamedEntries& pages, QWidget* parent = nullptr);
  ~TFAddPageToList() override;
  QTreeWidget* Available() const { return tree_; }

 protected:
  void done(int result) override;

 private:
  TDM& dm_;
  QTreeWidget* tree_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
};

// "Edit Html Form List": picks form actions for a submitted-form query.
class TFAddHtmlFormToList : public TXnPickListDialog {
 public:
  TFAddHtmlFormToList(TDM& dm, TXnNamedEntries& forms, QWidget* parent = nullptr);
  ~TFAddHtmlFormToList() override;
  QListWidget* Available() const { return available_; }

 private:
  QListWidget* available_;
  std::unique_ptr<TXnListWidgetAdapter> adapter_;
};

// The request field a restriction list belongs to (1 "FROM" .. 6
// "DERIVED FROM"); "" for any other number.
std::string RestrictFieldName(int field);

// "Restriction of the request": edits the values one request field of a
// visit statistics query is restricted to. "Done" hands the list and the
// field number to `on_done`; closing any other way hands nothing back.
class TFRestrictList : public QDialog {
 public:
  using TOnDone = std::function<void(const std::vector<std::string>& values, int field)>;
  TFRestrictList(TCheckIniFile* ini, QWidget* parent = nullptr);

  // Set before showing.
  void SetField(int field, std::vector<std::string> values);
  TOnDone OnDone;

  const TXnListManageBox& Box() const { return box_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int field_ = 0;
  std::vector<std::string> values_;
  TXnListManage manage_;
  TXnDialogPosition position_;
  TXnListManageBox box_;
};

}  // namespace lumen
