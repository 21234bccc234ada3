#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

class TXnTagUtils;

struct TXnFieldListItem {
  std::string ItemLabel;
  std::string ItemValue;
  bool IsSelection = false;
  void SetIsSelection(bool Value) { IsSelection = Value; }
  friend bool operator==(const TXnFieldListItem&, const TXnFieldListItem&) = default;
};

// The options of a list or menu field, in list order.
class TXnFieldListCollection {
 public:
  TXnFieldListItem& Add();
  // Throws std::out_of_range outside 0..Count()-1.
  TXnFieldListItem& GetItem(int Index);
  const TXnFieldListItem& GetItem(int Index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  const std::vector<TXnFieldListItem>& Items() const { return items_; }

 private:
  std::vector<TXnFieldListItem> items_;
};

// An option list with its packed text form: one element "i" per option, the
// label as data, attribute "v" the value and "s" = "1" for a selected
// option, URL-encoded.
//
// Packing and unpacking need the tag utilities the list is given
// (XnTagUtils, not owned; it must outlive its use here or be cleared); both
// do nothing while none is set.
class TXnFieldList {
 public:
  TXnFieldList() = default;
  virtual ~TXnFieldList() = default;
  TXnFieldList(const TXnFieldList&) = default;
  TXnFieldList& operator=(const TXnFieldList&) = default;

  TXnTagUtils* XnTagUtils() const { return FXnTagUtils; }
  void SetXnTagUtils(TXnTagUtils* Value) { FXnTagUtils = Value; }

  bool AllowMultiple() const { return FAllowMultiple; }
  // Switching it off deselects every option.
  void SetAllowMultiple(bool Value);

  void Clear() { FFieldListItems.Clear(); }
  void DeselectAll();
  // Copies AllowMultiple and every option. Nothing for a null source.
  virtual void AssignFromSource(const TXnFieldList* Source);

  // The packed text of the options; empty without tag utilities.
  std::string PackList() const;
  // Replaces the options by those of the packed text `Str`. Nothing without
  // tag utilities; their coding mode is restored afterwards.
  void UnPackList(std::string_view Str);

  TXnFieldListCollection FFieldListItems;

 private:
  TXnTagUtils* FXnTagUtils = nullptr;
  bool FAllowMultiple = false;
};

}  // namespace lumen
