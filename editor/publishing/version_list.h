#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

enum class TXnVersSQLAction : uint8_t {
  xnvsqlaNone = 0,     // unchanged
  xnvsqlaInsert = 1,   // only on the first side
  xnvsqlaUpdate = 2,   // newer on the first side (string mode: other name)
  xnvsqlaDelete = 3,   // only on the second side
  xnvsqlaOutside = 4,  // newer on the second side
};

// xnvctAB: side A (the repository) is published to side B (the web);
// xnvctBA: the roles are swapped.
enum class TXnVersCompareType : uint8_t { xnvctAB, xnvctBA };

// One result of a comparison. VersA and VersB are the versions on the first
// and the second side of the comparison, -1 where a side has none (and in
// string mode, which has no versions).
struct TXnVersionListItem {
  TXnVersSQLAction Action = TXnVersSQLAction::xnvsqlaNone;
  int32_t ItemId = 0;
  int32_t VersA = -1;
  int32_t VersB = -1;
  std::string Name;
};

// Compares the editor's objects (side A) with the page server's (side B) and
// gives every object the action that publishing it needs.
//
// Each side is a list of key lines ("id=version", or the id alone in string
// mode) with a parallel list of names. Activate lists the first side's
// objects in their order, then (with AllowDelete) the objects to delete in
// the second side's order. A key that stands more than once on a side counts
// once, with its first entry (the server lists multi-part objects once per
// part). Lookups go through hash maps, so a comparison is linear in the sizes
// of the sides.
class TXnVersionList {
 public:
  TXnVersionList() = default;

  // Side 0 = A, 1 = B (any other value is B).
  void AddItem(std::string_view name, int32_t id, int side, int32_t version);
  void AddItemString(std::string_view name, int32_t id, int side);

  // Empties the results and all four lists.
  void Clear();
  // Empties the chosen sides (keys and names) and, when `results`, the results.
  void Clear(bool a, bool b, bool results);
  // Resets the five flags and four counts.
  void ClearTo();

  // Runs the comparison; the results replace the previous ones. Throws
  // std::invalid_argument when a key, or a version that has to be compared
  // (the key is on both sides), is not a decimal number; the results are then
  // incomplete. The version of an object on one side only is just recorded
  // (-1 when it is not a number).
  void Activate();
  // True when the last comparison found anything to insert, update, delete
  // or take from the server (outside).
  bool GetExistToAction() const;
  void SetCompareType(TXnVersCompareType value) { compare_type_ = value; }

  // The side lists; the owner may also fill them directly, names parallel to
  // keys.
  std::vector<std::string>& AList() { return a_list_; }
  std::vector<std::string>& BList() { return b_list_; }
  std::vector<std::string>& AName() { return a_name_; }
  std::vector<std::string>& BName() { return b_name_; }
  const std::vector<TXnVersionListItem>& ResultList() const { return results_; }

  bool StringCompare() const { return string_compare_; }
  void SetStringCompare(bool value) { string_compare_ = value; }
  TXnVersCompareType CompareType() const { return compare_type_; }
  bool AllowDelete() const { return allow_delete_; }
  void SetAllowDelete(bool value) { allow_delete_ = value; }

  bool ExistToAction() const { return exist_to_action_; }
  bool ExistToDelete() const { return exist_to_delete_; }
  bool ExistToUpdate() const { return exist_to_update_; }
  bool ExistToInsert() const { return exist_to_insert_; }
  bool ExistOutside() const { return exist_outside_; }
  int ToDelete() const { return to_delete_; }
  int ToUpdate() const { return to_update_; }
  int ToInsert() const { return to_insert_; }
  int Outside() const { return outside_; }

 private:
  std::vector<std::string> a_list_, b_list_;
  std::vector<std::string> a_name_, b_name_;
  std::vector<TXnVersionListItem> results_;
  bool string_compare_ = false;
  TXnVersCompareType compare_type_ = TXnVersCompareType::xnvctAB;
  bool allow_delete_ = true;

  bool exist_to_action_ = false;
  bool exist_to_delete_ = false;
  bool exist_to_update_ = false;
  bool exist_to_insert_ = false;
  bool exist_outside_ = false;
  int to_delete_ = 0;
  int to_update_ = 0;
  int to_insert_ = 0;
  int outside_ = 0;
};

}  // namespace lumen
