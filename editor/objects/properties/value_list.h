#pragma once

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace lumen {

class TXnFieldList;

// The "Values List" sheet of the list, menu and Flash pages: rows of a
// label, a value and a tick (selected), edited through the "Item Label"
// and "Value" edits with add, edit, delete, up and down. Unless several
// ticks are allowed, ticking a row unticks the others.
//
// The sheet is owned by `tabs`.
class TXnValueListSection {
 public:
  TXnValueListSection(QTabWidget& tabs, int page);

  void Clear();
  // The rows become the options of `list`, or `list` the options of the rows.
  void Load(const TXnFieldList& list);
  void Commit(TXnFieldList& list) const;
  // Turning it off keeps only the first ticked row.
  void SetAllowMultiple(bool allow);

  // The user's commands, as the buttons run them.
  void AAdd();
  void AEdit();
  void ADel();
  void AUp();
  void ADown();

  QTreeWidget* ListView = nullptr;
  QLineEdit* LELabList = nullptr;
  QLineEdit* LEValList = nullptr;
  QPushButton* Add = nullptr;
  QPushButton* EditButton = nullptr;
  QPushButton* Del = nullptr;
  QPushButton* Up = nullptr;
  QPushButton* Down = nullptr;

 private:
  void Clicked();
  void Ticked(int row);
  void Swap(int a, int b);
  void EnableActions();

  bool allow_multiple_ = false;
  bool showing_ = false;  // the program is setting ticks
};

}  // namespace lumen
