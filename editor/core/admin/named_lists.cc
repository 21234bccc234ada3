/*
 * Keeps the state of a named-list dialog and stores its entries in the database. The list manager
 * turns field changes, clicks and buttons into a new text, selection and set of button flags, and
 * hands each write to a handler. The store installs those handlers in Attach; a negative id, a
 * RefuseEdit call or a false delete flag carries a refusal back. The manager adds, renames or
 * removes an entry only after its handler has agreed. A constant table gives the store its tables,
 * texts and limits.
 */
#include "editor/core/admin/named_lists.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "editor/core/base/prompt_service.h"
#include "foundation/params_store.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"

namespace lumen {

// ---- TXnIsInList ------------------------------------------------------------

void TXnIsInList::SetListOfElement(std::vector<std::string> value) {
  elements_ = std::move(value);
  InitArray();
}
void TXnIsInList::SetTypeOfArray(TXnTypeArray value) {
  type_ = value;
  InitArray();
}
void TXnIsInList::SetCheckSymbol(bool value) {
  // The flag decides whether string elements land in chars_ or in strings_, so the tables must be
  // rebuilt with it.
  check_symbol_ = value;
  InitArray();
}
void TXnIsInList::SetNumIsError(int value) {
  num_is_error_ = value;
  InitArray();
}

void TXnIsInList::InitArray() {
  std::fill(std::begin(chars_), std::end(chars_), false);
  strings_.clear();
  integers_.clear();
  for (const std::string& e : elements_) {
    // With check_symbol_ on, as by default, a string element counts only by its first character:
    // "abc" marks 'a' and nothing enters strings_. Number elements that do not start with a digit
    // are dropped.
    const bool first_char = type_ == xntaChar || (check_symbol_ && type_ != xntaNumber);
    if (first_char || (type_ == xntaNumber && !e.empty() && e[0] >= '0' && e[0] <= '9')) {
      // The cast keeps the index in 0 to 255; where char is signed, a byte such as 0xE0 would
      // index before the array.
      if (!e.empty()) chars_[static_cast<unsigned char>(e[0])] = true;
    } else if (type_ == xntaString) {
      strings_.push_back(e);
    } else if (type_ == xntaInteger) {
      int v = 0;
      auto [p, ec] = std::from_chars(e.data(), e.data() + e.size(), v);
      integers_.push_back(ec == std::errc() && p == e.data() + e.size() && !e.empty() ? v : num_is_error_);
    }
  }
}

bool TXnIsInList::IsEnters(std::string_view str) const {
  auto in = [&](char c) { return chars_[static_cast<unsigned char>(c)]; };
  switch (type_) {
    case xntaChar:
      if (!check_symbol_) return str.size() == 1 && in(str[0]);
      // Exclusive asks for every character to be marked, otherwise one is enough: with only 'a'
      // marked, "ab" fails here and passes below. The empty test is needed because all_of is true
      // for an empty text.
      if (exclusive_) return !str.empty() && std::all_of(str.begin(), str.end(), in);
      return std::any_of(str.begin(), str.end(), in);
    case xntaString:
      if (check_symbol_) return std::any_of(str.begin(), str.end(), in);
      return std::find(strings_.begin(), strings_.end(), str) != strings_.end();
    default:
      return false;
  }
}

// ---- TXnListManage ----------------------------------------------------------

bool XnRestricted(TXnListRestricts r, unsigned char c) {
  // Works on single bytes: the Cyrillic ranges are those of Windows-1251, capitals from 0xC0 to
  // 0xDF and small letters from 0xE0. A mask of 0 restricts nothing.
  auto has = [r](TXnListRestrict x) { return (r & XnRestrictBit(x)) != 0; };
  return (has(xnlrSpace) && c == ' ') || (has(xnlrComaPoint) && c == ';') || (has(xnlrComa) && c == ',') ||
         (has(xnlrPoint) && c == '.') || (has(xnlrTwoPoint) && c == ':') ||
         (has(xnlrLowerCyrillics) && c >= 0xE0) || (has(xnlrUpperCyrillics) && c >= 0xC0 && c <= 0xDF) ||
         (has(xnlrLowerLatin) && c >= 'a' && c <= 'z') || (has(xnlrUpperLatin) && c >= 'A' && c <= 'Z') ||
         (has(xnlrNumber) && c >= '0' && c <= '9');
}

// Restricts, RestrictList and the handlers stay, so the manager can be filled again without
// another Attach.
void TXnListManage::Clear() {
  list_.clear();
  text_.clear();
  last_update_.clear();
  selected_ = -1;
  add_ = delete_ = edit_ = up_ = down_ = false;
  done_ = true;
  if (RestrictList) RestrictList->InitArray();
}

// RestrictList names what is forbidden: a text it matches is refused. The selected entry is
// compared like the others, so with "News" selected "news" is not accepted. Trimming serves only
// the blank test; the text itself is passed on as typed.
bool TXnListManage::Accepts(const std::string& text) const {
  // A blank name shows as nothing in the lists that choose by name.
  if (TrimBlanksAndControls(text).empty()) return false;
  for (const auto& e : list_)
    if (EqualsIgnoreCase(e.Name, text)) return false;
  if (RestrictList && RestrictList->IsEnters(text)) return false;
  // The char becomes unsigned in the call, so bytes above 0x7F reach the Cyrillic ranges instead
  // of comparing as negative.
  return std::none_of(text.begin(), text.end(), [this](char c) { return XnRestricted(Restricts, c); });
}

// Add and Edit take text_ without calling Accepts again, so the flags set here are what holds back
// a refused name. Both also come here after a failed write, to offer the same text again.
void TXnListManage::SetText(std::string text) {
  text_ = std::move(text);
  const bool ok = Accepts(text_);
  add_ = ok;
  edit_ = ok && selected_ >= 0;
}

// Of three entries, index 0 allows only down, index 1 both and index 2 only up.
void TXnListManage::SetUpDown() {
  const int n = static_cast<int>(list_.size());
  up_ = down_ = false;
  if (selected_ < 0 || n < 2) return;
  up_ = selected_ > 0;
  down_ = selected_ < n - 1;
}

void TXnListManage::Click(int index) {
  if (index < 0 || index >= static_cast<int>(list_.size())) {
    // Only the index goes; Edit, Delete, Up and Down test it themselves and return on -1.
    selected_ = -1;
    return;
  }
  selected_ = index;
  text_ = list_[index].Name;
  // The field now repeats a listed name, which Accepts would refuse, so both stay off until the
  // text changes.
  add_ = edit_ = false;
  delete_ = true;
  SetUpDown();
  if (OnListClickEvent) OnListClickEvent(*this);
}

void TXnListManage::Add() {
  up_ = down_ = false;
  const std::string text = std::move(text_);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  text_.clear();
  last_update_ = text;
  // Zero counts as success: without a handler the entry is still listed, with id 0.
  int id = 0;
  if (OnListAddEvent) OnListAddEvent(id, text, *this);
  // A refused or failed insert gives no id: the list shows only stored rows,
  // and the name stays typed for another try.
  if (id < 0) {
    SetText(text);
    if (OnAfterListAddEvent) OnAfterListAddEvent(*this);
    return;
  }
  list_.push_back({text, id});
  delete_ = edit_ = add_ = false;
  if (OnAfterListAddEvent) OnAfterListAddEvent(*this);
}

void TXnListManage::Edit() {
  up_ = down_ = false;
  if (selected_ < 0) return;
  last_update_ = text_;
  bool stored = true;
  if (OnListEditEvent) {
    // The handler returns nothing and reports a refusal through RefuseEdit. The flag is reset
    // before each call, or one refusal would make later edits fail too.
    edit_refused_ = false;
    OnListEditEvent(list_[selected_].Object, text_, *this);
    stored = !edit_refused_;
  }
  if (!stored) {
    // The new name stays typed, ready to be stored again.
    SetText(text_);
    // The after-event comes on a refusal too, so a handler can show the restored text and buttons.
    if (OnAfterListEditEvent) OnAfterListEditEvent(*this);
    return;
  }
  list_[selected_].Name = text_;
  edit_ = add_ = false;
  if (OnAfterListEditEvent) OnAfterListEditEvent(*this);
}

void TXnListManage::Delete() {
  up_ = down_ = false;
  if (selected_ < 0) return;
  // Starts as false, so without a handler nothing is removed.
  bool del = false;
  if (OnDeleteEvent) OnDeleteEvent(del, text_, list_[selected_].Object, *this);
  // Unlike in Add and Edit, a refusal sends no after-event; entry, selection and text stay.
  if (!del) return;
  list_.erase(list_.begin() + selected_);
  // The following entries move down by one, so the old index would now point to a neighbour or
  // past the end.
  selected_ = -1;
  text_.clear();
  last_update_.clear();
  delete_ = false;
  if (OnAfterListDeleteEvent) OnAfterListDeleteEvent(*this);
}

// Changes the order in memory only: neither Up nor Down calls a handler. The selection follows the
// moved entry, so repeated calls carry it on to the end of the list.
void TXnListManage::Up() {
  if (selected_ <= 0) return;
  std::swap(list_[selected_], list_[selected_ - 1]);
  --selected_;
  SetUpDown();
}

void TXnListManage::Down() {
  if (selected_ < 0 || selected_ + 1 >= static_cast<int>(list_.size())) return;
  std::swap(list_[selected_], list_[selected_ + 1]);
  ++selected_;
  SetUpDown();
}

void TXnListManage::Done() {
  up_ = down_ = false;
  if (OnListDoneEvent) OnListDoneEvent(*this);
}

// ---- The thirteen uses ------------------------------------------------------

namespace {
// Attach hands this mask to the manager, where one of the four marks anywhere in a name is enough
// to refuse it.
constexpr TXnListRestricts kPunct = XnRestrictBit(xnlrComaPoint) | XnRestrictBit(xnlrComa) |
                                   XnRestrictBit(xnlrPoint) | XnRestrictBit(xnlrTwoPoint);
constexpr size_t kRtreeName = kXnTreeNameMax;
constexpr size_t kGroupName = 45;    // groups.name varchar(45)
constexpr size_t kContextName = 50;  // contexts.name char(50)
}  // namespace

// Built once and kept until the program ends, so a store may hold a reference to a use and
// FindNamedListUse may return a pointer into the vector.
const std::vector<TXnNamedListUse>& XnNamedListUses() {
  static const std::vector<TXnNamedListUse> uses = {
      {"TFListMenus", "List of Menus", "menujsitems", "rtree", "listmenuform", 0,
       "This Menu Used\r\nand can be not removed!", 0, "currentmenuname", "Menu Name", "List", true, kRtreeName},
      {"TFListTemplMenu", "Template Menu List", "menutmpl", "rtree", "listmenutemplform", kPunct,
       "This Template of Menu Used\r\nand can be not removed!", 5, "currmenutempl", "Template Name",
       "Templates List", true, kRtreeName},
      {"TFListSiteStruc", "List of Site Structures", "sitestruc", "rtree", "listsitestruc", kPunct,
       "This Structure of Site Used\r\nand can be not removed!", 9, "currentsitestrucname", "Name", "List", true,
       kRtreeName},
      {"TFListMenuStruc", "List of Menu Structures", "htmlmenu", "rtree", "listmenustruc", kPunct,
       "This Structure of Html Menu Used\r\nand can be not removed!", 21, "currmenustrucname", "Name", "List", true,
       kRtreeName},
      {"TFListSearchTemplate", "Template List of Search Machine", "searcht", "rtree", "listmenutemplform", kPunct,
       "Template of the search machine is used\r\nand can be not removed!", -1, "", "Name", "List", false,
       kRtreeName},
      {"TFListGalleryTmpl", "List of Gallery Templates", "tmplgallery", "rtree", "listgallarytemplform", kPunct,
       "Template of the Gallery is used\r\nand can be not removed!", -1, "", "Name", "List", false, kRtreeName},
      {"TFListHtmlFormAction", "List of Html Form Action", "formaction", "rtree", "listhtmlactionformform", kPunct,
       "Current Form Action is used\r\nand can be not removed!", -1, "", "Name", "List", false, kRtreeName},
      {"TFListVirtPathTmpl", "List of Virtual Path Templates", "sitestructmpl", "rtree", "listvirtpathtemplform",
       kPunct, "Template of the Virtual Path is used\r\nand can be not removed!", -1, "", "Name", "List", false,
       kRtreeName},
      {"TFListVotesTmpl", "List of Votes Templates", "tmplvotes", "rtree", "listvotestemplform", kPunct,
       "Template of the Votes is used\r\nand can be not removed!", -1, "", "Name", "List", false, kRtreeName},
      {"TFListHtmlMenuItemTmpl", "List of Html Menu Templates", "htmlmenutmpl", "rtree", "listhtmlmenutemplform",
       kPunct, "Template of the Html Menu is used\r\nand can be not removed!", -1, "", "Name", "List", false,
       kRtreeName},
      {"TFListRegisterUser", "List of Register User Parameters", "reguserform", "rtree", "listregisteruserform",
       kPunct | XnRestrictBit(xnlrSpace), "Register User Parameters is used\r\nand can be not removed!", -1, "",
       "Name", "List", false, kRtreeName},
      {"TFListOfGroups", "List Of Registered Users Groups", "", "groups", "lisofgroupsform", kPunct,
       "Group is used\r\nand can be not removed!", -1, "", "Group Name", "List of Groups", false, kGroupName},
      {"TFListContexts", "List of Contexts", "", "contexts", "listcontextsform", 0,
       "Context is used\r\nand can be not removed!", -1, "", "Name", "List", false, kContextName},
  };
  return uses;
}

const TXnNamedListUse* FindNamedListUse(std::string_view form_name) {
  for (const auto& u : XnNamedListUses())
    if (u.FormName == form_name) return &u;
  return nullptr;
}

// An empty name also gives npos and gets the first warning. A name of 60 bytes passes, one of 61
// is refused.
std::string XnTreeNameRefusal(std::string_view name) {
  if (name.find_first_not_of(" \t\r\n") == std::string_view::npos) return "The name can not be empty!";
  if (name.size() > kXnTreeNameMax)
    return "The name is longer than " + std::to_string(kXnTreeNameMax) + " characters!";
  return {};
}

// ---- TXnNamedListStore ------------------------------------------------------

std::optional<TXnNamedEntries> TXnNamedListStore::Load() const {
  const std::string sql = use_.Type.empty()
                              ? "select id, name from " + std::string(use_.Table)
                              : "select id, name from rtree where type = '" + std::string(use_.Type) + "'";
  // The count is compared around the read, so a failure recorded while rows still came back also
  // gives nullopt. An empty result therefore means a list that was read and has no entries.
  const uint64_t failures = TXnRun::FailureCount();
  auto rows = run_.ReadRows(sql);
  if (!rows || TXnRun::FailureCount() != failures) return std::nullopt;
  TXnNamedEntries out;
  for (size_t r = 0; r < rows->RowCount(); ++r) out.push_back({rows->Value(r, 1), std::atoi(rows->Value(r, 0).c_str())});
  return out;
}

void TXnNamedListStore::TellNotRead() const {
  // An entry added to a list that was not read could repeat a stored name.
  prompt_.MessageBox("The list could not be read from the database:\n" + TXnRun::LastFailure() +
                         "\nNothing can be added, renamed or deleted here; open it again when the database answers.",
                     "Error", kMbOk | kMbIconStop);
}

// For groups, with a limit of 45, a name of 45 bytes passes and one of 46 is refused before any
// statement is built.
bool TXnNamedListStore::TooLong(const std::string& name) {
  if (name.size() <= use_.MaxName) return false;
  // The column would cut the name: refuse it rather than store another one.
  prompt_.MessageBox("The name is longer than " + std::to_string(use_.MaxName) + " characters!",
                     std::string(CAPTWARNING), kMbOk | kMbIconWarning);
  return true;
}

int TXnNamedListStore::Add(const std::string& name) {
  if (TooLong(name)) return -1;
  // The statements put no quotes around this value, unlike around Type, so the escaped text must
  // bring its own.
  const std::string n = run_.GetEscapeString(name);
  std::string sql;
  if (use_.Type.empty())
    sql = "insert into " + std::string(use_.Table) + " (id,name) values (id.nextval," + n + ")";
  else if (use_.ParentColumn)
    sql = "insert into rtree (id,label,id_fk_rtree,name,type,vers) values (id.nextval,'item',0," + n + ",'" +
          std::string(use_.Type) + "',1)";
  else
    sql = "insert into rtree (id,label,name,type,vers) values (id.nextval,'item'," + n + ",'" +
          std::string(use_.Type) + "',1)";
  // An error left from an earlier statement would make a good insert look refused. Rename and
  // Delete clear it for the same reason.
  run_.ClearLastError();
  const int id = run_.SetInsertMode(std::string(use_.Table), "id", sql);
  if (run_.LastError().empty()) return id;
  TellRefused();
  return -1;
}

void TXnNamedListStore::TellRefused() {
  prompt_.MessageBox(SaveFailedText(run_.LastError()), "Error", kMbOk | kMbIconStop);
}

bool TXnNamedListStore::Rename(int id, const std::string& name) {
  if (TooLong(name)) return false;
  const std::string n = run_.GetEscapeString(name);
  run_.ClearLastError();
  // The rtree update has no where clause of its own; the id and column names go to SetUpdateMode
  // separately. Run as plain SQL it would rename every row.
  if (use_.Type.empty())
    run_.SetUpdateMode("update " + std::string(use_.Table) + " set name = " + n + " where id = " + std::to_string(id));
  else
    run_.SetUpdateMode("update rtree set name = " + n, "rtree", id, "id", "vers");
  if (run_.LastError().empty()) return true;
  TellRefused();
  return false;
}

bool TXnNamedListStore::Delete(int id) {
  const std::string i = std::to_string(id);
  bool in_use;
  run_.ClearLastError();
  // IsUsed returns only its answer, so a change in this count is how a failed lookup shows.
  const uint64_t failures = TXnRun::FailureCount();
  bool read = true;
  if (use_.Table == "groups") {
    auto rows = run_.ReadRows("select groupid from usergroups where groupid = " + i);
    read = static_cast<bool>(rows);
    in_use = rows && rows->RowCount() > 0;
  } else {
    in_use = used_.IsUsed(id);
  }
  // Tested before in_use, because after a failed read a false there says nothing about use.
  if (!read || TXnRun::FailureCount() != failures) {
    // Not knowing whether the entry is used is no leave to delete it.
    prompt_.MessageBox("Whether the entry is in use could not be read:\n" + TXnRun::LastFailure() +
                           "\nIt is not deleted.",
                       "Error", kMbOk | kMbIconStop);
    return false;
  }
  if (in_use) {
    prompt_.MessageBox(std::string(use_.UsedText), std::string(CAPTWARNING), kMbOk | kMbIconWarning);
    return false;
  }
  // The tree branch needs its left join: with an inner join an entry without blb rows would match
  // nothing and stay.
  if (use_.Type.empty()) {
    run_.SetUpdateMode("delete from " + std::string(use_.Table) + " where id = " + i);
  } else {
    // The row and its parts go in one statement: no part outlives its row.
    run_.SetUpdateMode("delete r_, b_ from rtree r_ left join blb b_ on b_.id_fk_rtree = r_.id where r_.id = " + i);
  }
  if (run_.LastError().empty()) return true;
  TellRefused();
  return false;
}

void TXnNamedListStore::Done(const std::string& last_update, TXnParamsStore* view_state) const {
  if (use_.ViewStateItem < 0 || !view_state) return;
  if (use_.ViewStateItem >= view_state->ParamItems().Count()) return;
  // Set in memory before the write, so the value remains there even when storing it throws.
  view_state->ParamItems().GetItem(use_.ViewStateItem).SetValue(last_update);
  // Which entry was last chosen is remembered where the ini file can be
  // written; the list's own rows are stored already.
  try {
    view_state->SetStoreParameter(use_.ViewStateItem);
  } catch (const std::exception&) {
  }
}

// The handlers capture this, so the store must outlive their use by the manager. The manager's
// other events are left untouched.
void TXnNamedListStore::Attach(TXnListManage& manage) {
  manage.Restricts = use_.Restricts;
  manage.OnListAddEvent = [this](int& id, const std::string& str, TXnListManage&) { id = Add(str); };
  manage.OnListEditEvent = [this](int id, const std::string& str, TXnListManage& m) {
    if (!Rename(id, str)) m.RefuseEdit();
  };
  manage.OnDeleteEvent = [this](bool& del, const std::string&, int id, TXnListManage&) { del = Delete(id); };
}

}  // namespace lumen
