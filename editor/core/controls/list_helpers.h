#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumen {

// One string list filled on a form (the data module keeps its charset codes
// and names in such components).
struct TXnStrings {
  std::vector<std::string> Strings;
  int GetCount() const { return static_cast<int>(Strings.size()); }
};

// An entry of a list that the user manages by name: its text and the object
// attached to it (an id for most lists).
struct TXnNamedEntry {
  std::string Name;
  int Object = 0;
};
using TXnNamedEntries = std::vector<TXnNamedEntry>;

// Decides, for a name typed by the user, whether it may be added to a list,
// whether the selected entry may take it as its new name and whether the
// selected entry may be deleted. Names compare as the list compares them:
// ignoring the case of ASCII letters.
class TXnCheckNameExist {
 public:
  using TXnOnActionEvent =
      std::function<void(TXnCheckNameExist& Sender, bool bEdit, bool bInsert, bool bDelete, int index)>;
  using TXnOnInsertEvent = std::function<void(TXnCheckNameExist& Sender, const std::string& StringName)>;
  using TXnOnEditEvent = std::function<void(TXnCheckNameExist& Sender, int Index)>;
  using TXnOnDeleteEvent = std::function<void(TXnCheckNameExist& Sender, int Index)>;

  const std::string& StringName() const { return string_name_; }
  void SetStringName(std::string Value) { string_name_ = std::move(Value); }
  int SelectedItemIndex() const { return selected_; }
  // Selecting an entry allows deleting it: OnAction reports that, then the
  // flags are cleared and the selection forgotten.
  void SetSelectedItemIndex(int Value);
  bool CanModify() const { return can_modify_; }
  bool CanInsert() const { return can_insert_; }
  bool CanDelete() const { return can_delete_; }
  // The last name inserted.
  const std::string& LastUpdate() const { return last_update_; }

  // Records the selection and computes the flags for StringName in List.
  void Action(int SelectedIndx, const TXnNamedEntries& List);
  // When the last Action allowed it, appends StringName with InsObject and
  // returns its index; otherwise -1 and nothing changes.
  int Insert(TXnNamedEntries& List, int InsObject);

  TXnOnActionEvent OnAction;
  TXnOnInsertEvent OnInsert;
  TXnOnEditEvent OnEdit;      // assignable; never fired
  TXnOnDeleteEvent OnDelete;  // assignable; never fired

 private:
  void ClearFlags() { can_modify_ = can_insert_ = can_delete_ = false; }
  void FireAction(int index);

  std::string string_name_;
  int selected_ = -1;
  bool can_modify_ = false;
  bool can_insert_ = false;
  bool can_delete_ = false;
  std::string last_update_;
};

}  // namespace lumen
