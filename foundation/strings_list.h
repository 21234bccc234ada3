#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

// One named list of lines. Constant lists keep their lines when the owning
// TXnStringsList is cleared.
class TXnStringsListItem {
 public:
  TXnStringsListItem() = default;
  TXnStringsListItem(std::string name, std::vector<std::string> strings, bool constant = false)
      : item_name_(std::move(name)), strings_(std::move(strings)), constant_(constant) {}

  // For the reader of the configuration; code addresses items by index.
  const std::string& ItemName() const { return item_name_; }
  void SetItemName(std::string name) { item_name_ = std::move(name); }
  std::vector<std::string>& Strings() { return strings_; }
  const std::vector<std::string>& Strings() const { return strings_; }
  void SetStrings(std::vector<std::string> strings) { strings_ = std::move(strings); }
  bool Constant() const { return constant_; }
  void SetConstant(bool constant) { constant_ = constant; }

 private:
  std::string item_name_;
  std::vector<std::string> strings_;
  bool constant_ = false;
};

// The owned, ordered items of a TXnStringsList.
class TXnStringsListCollection {
 public:
  // Appends `item` and returns the stored copy. The reference stays valid
  // until the next Add.
  TXnStringsListItem& Add(TXnStringsListItem item = {});
  int Count() const { return static_cast<int>(items_.size()); }
  // The Index-th item; throws std::out_of_range for an index outside 0..Count-1.
  TXnStringsListItem& GetItem(int Index);
  const TXnStringsListItem& GetItem(int Index) const;

 private:
  void CheckIndex(int Index) const;

  std::vector<TXnStringsListItem> items_;
};

// Named lists of lines addressed by their 0-based item index; callers keep
// their own constants for the indexes. Every operation checks the item index
// first: an invalid one gives the stated empty answer and changes nothing.
// Line indexes outside an item give empty text as well. Name/value lines have
// the form name=value (split at the first "="); names and lines compare
// ignoring ASCII case where stated.
class TXnStringsList {
 public:
  TXnStringsList() = default;

  TXnStringsListCollection& StrsItems() { return items_; }
  const TXnStringsListCollection& StrsItems() const { return items_; }

  // 0 <= I < number of items.
  bool IsValid(int I) const;

  // Empties every item that is not Constant.
  void Clear();
  // Empties item I unless it is Constant.
  void Clear(int I);
  // Appends `Str` to item I; its line index, or -1 for an invalid I.
  int Add(int I, std::string_view Str);
  // Number of lines of item I; -1 for an invalid I.
  int Count(int I) const;
  // Line ListIndex of item I.
  std::string GetString(int I, int ListIndex) const;
  // All lines of item I, each followed by CR LF.
  std::string GetText(int I) const;
  // The part before the first "=" of line Indx; empty when it has no "=".
  std::string GetName(int I, int Indx) const;
  // The part after the first "=" of line Indx; empty when it has no "=".
  std::string GetValueFromIndex(int I, int Indx) const;
  // The value of the first line of item I whose name equals `Name` ignoring
  // case; empty when there is none.
  std::string GetValue(int I, std::string_view Name) const;
  // Appends `Str` to item I unless a line equal to it ignoring case is there;
  // true when it appended.
  bool AddUnique(int I, std::string_view Str);
  // True when some line of the item with the lower index also occurs, ignoring
  // case, in the item with the higher one (HasCommon(I, I) is true for a
  // non-empty item).
  bool HasCommon(int I, int J) const;

 private:
  // Line Indx of item I, or null when either index is outside.
  const std::string* LineAt(int I, int Indx) const;

  TXnStringsListCollection items_;
};

}  // namespace lumen
