#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/controls/list_helpers.h"

namespace lumen {

class TXnParamsStore;
class TXnPromptService;
class TXnRun;
class TXnUsed;

// ---- TXnIsInList: membership of a text in a list of elements ---------------

enum TXnTypeArray { xntaChar, xntaString, xntaNumber, xntaInteger };

class TXnIsInList {
 public:
  const std::vector<std::string>& ListOfElement() const { return elements_; }
  void SetListOfElement(std::vector<std::string> value);
  TXnTypeArray TypeOfArray() const { return type_; }
  void SetTypeOfArray(TXnTypeArray value);
  bool CheckSymbol() const { return check_symbol_; }
  void SetCheckSymbol(bool value);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool value) { exclusive_ = value; }
  int NumIsError() const { return num_is_error_; }
  void SetNumIsError(int value);

  // Rebuilds the lookup from the elements (every setter above does it).
  void InitArray();
  bool IsEnters(std::string_view str) const;

 private:
  std::vector<std::string> elements_;
  TXnTypeArray type_ = xntaChar;
  bool check_symbol_ = true;
  bool exclusive_ = true;
  int num_is_error_ = -1;
  bool chars_[256] = {};
  std::vector<std::string> strings_;
  std::vector<int> integers_;
};

// ---- TXnListManage: the add / edit / delete logic of a named list ----------

enum TXnListRestrict {
  xnlrSpace,
  xnlrComaPoint,
  xnlrComa,
  xnlrPoint,
  xnlrTwoPoint,
  xnlrLowerCyrillics,
  xnlrUpperCyrillics,
  xnlrLowerLatin,
  xnlrUpperLatin,
  xnlrNumber,
};
using TXnListRestricts = std::uint32_t;
constexpr TXnListRestricts XnRestrictBit(TXnListRestrict r) { return 1u << r; }
// True when `c` belongs to one of the classes of `restricts`.
bool XnRestricted(TXnListRestricts restricts, unsigned char c);

// Drives the name field, the list and the buttons of a named-list dialog
// without a display: the dialog forwards its control events here and shows
// the state this keeps (list, selection, field text, enabled buttons).
class TXnListManage {
 public:
  using TListAddEvent = std::function<void(int& Id, const std::string& Str, TXnListManage& Sender)>;
  using TListEditEvent = std::function<void(int Id, const std::string& Str, TXnListManage& Sender)>;
  using TDeleteEvent = std::function<void(bool& Delete, const std::string& Str, int Id, TXnListManage& Sender)>;
  using TNotifyEvent = std::function<void(TXnListManage& Sender)>;

  TXnListRestricts Restricts = 0;
  TXnIsInList* RestrictList = nullptr;  // not owned

  TListAddEvent OnListAddEvent;
  TListEditEvent OnListEditEvent;
  TDeleteEvent OnDeleteEvent;
  TNotifyEvent OnListDoneEvent, OnAfterListAddEvent, OnAfterListEditEvent, OnAfterListDeleteEvent,
      OnListClickEvent;

  const TXnNamedEntries& List() const { return list_; }
  int Selected() const { return selected_; }
  const std::string& Text() const { return text_; }
  const std::string& LastUpdate() const { return last_update_; }
  bool AddEnabled() const { return add_; }
  bool EditEnabled() const { return edit_; }
  bool DeleteEnabled() const { return delete_; }
  bool DoneEnabled() const { return done_; }
  bool UpEnabled() const { return up_; }
  bool DownEnabled() const { return down_; }

  void Clear();
  // Appends an entry loaded from the database (no event).
  void AppendLoaded(std::string name, int id) { list_.push_back({std::move(name), id}); }
  // Whether `text` may be added: not empty, not in the list (ignoring case),
  // not accepted by RestrictList and free of restricted characters.
  bool Accepts(const std::string& text) const;
  // The name field changed.
  void SetText(std::string text);
  // A list entry was clicked (-1: the selection was lost).
  void Click(int index);
  void Add();
  void Edit();
  void Delete();
  void Up();
  void Down();
  void Done();
  // Called by an edit handler that did not store the new name: the entry
  // keeps its old one.
  void RefuseEdit() { edit_refused_ = true; }

 private:
  void SetUpDown();
  bool edit_refused_ = false;
  TXnNamedEntries list_;
  int selected_ = -1;
  std::string text_;
  std::string last_update_;
  bool add_ = false, edit_ = false, delete_ = false, done_ = true, up_ = false, down_ = false;
};

// ---- The thirteen named lists --------------------------------------------

// One use of the named-list dialog: what it lists, how it looks and what it
// refuses.
struct TXnNamedListUse {
  std::string_view FormName;     // class name of the dialog
  std::string_view Caption;
  std::string_view Type;         // rtree type, or "" for a table of its own
  std::string_view Table;        // "rtree", "groups" or "contexts"
  std::string_view NameSection;  // settings section of the position
  TXnListRestricts Restricts;
  std::string_view UsedText;     // refusal of a delete (caption "Warning!")
  int ViewStateItem;             // item of the data module's view state Done stores, or -1
  std::string_view ViewStateName;
  std::string_view NameLabel;
  std::string_view ListLabel;
  bool ParentColumn;             // the insert writes id_fk_rtree = 0
  size_t MaxName;                // characters the name column holds
};
inline constexpr int kXnNamedListCount = 13;
const std::vector<TXnNamedListUse>& XnNamedListUses();
// The use with that dialog class name, or null.
const TXnNamedListUse* FindNamedListUse(std::string_view form_name);

// The database side of a named list: loading, adding, renaming and deleting
// its entries with the use's refusals.
class TXnNamedListStore {
 public:
  TXnNamedListStore(const TXnNamedListUse& use, TXnRun& run, TXnUsed& used, TXnPromptService& prompt)
      : use_(use), run_(run), used_(used), prompt_(prompt) {}

  const TXnNamedListUse& Use() const { return use_; }
  // The entries; none when the list could not be read (then TellNotRead
  // says so, and nothing may be written from what is shown).
  std::optional<TXnNamedEntries> Load() const;
  void TellNotRead() const;
  // The new id, or -1 when refused or not stored (either way a message was
  // shown).
  int Add(const std::string& name);
  // False when refused or not stored (a message was shown).
  bool Rename(int id, const std::string& name);
  // False when the object is in use or its use could not be looked up, or
  // the delete was not stored (a message was shown each time). An entry of
  // the tree goes with its parts in one statement.
  bool Delete(int id);
  // Stores `last_update` as the use's view-state item, when it has one.
  void Done(const std::string& last_update, TXnParamsStore* view_state) const;

  // Wires a list manager to this store.
  void Attach(TXnListManage& manage);

 private:
  bool TooLong(const std::string& name);
  // Says, under "Error", that the database refused the runner's last write.
  void TellRefused();
  const TXnNamedListUse& use_;
  TXnRun& run_;
  TXnUsed& used_;
  TXnPromptService& prompt_;
};

// The characters rtree.name holds.
inline constexpr size_t kXnTreeNameMax = 60;

// The rule for a name typed for a tree's folder or entry: "" when it can be
// stored as typed, else the warning that refuses it (a blank name, or one
// the column would cut).
std::string XnTreeNameRefusal(std::string_view name);

// The folder-name dialog's rule: OK only for a non-empty name other than the
// one it was opened with.
inline bool FolderNameOkEnabled(const std::string& opened_with, const std::string& text) {
  return !text.empty() && text != opened_with;
}

}  // namespace lumen
