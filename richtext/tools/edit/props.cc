// Undoable changes of item properties by name, and the brackets around
// changes made inside an item.

#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// The object whose properties change: SubObject, or else the item.
TXNIntPropertyObject* PropertyTarget(TCustomXNItemInfo* Item, TXNIntPropertyObject* SubObject) {
  if (SubObject) return SubObject;
  if (auto* own = dynamic_cast<TXNIntPropertyObject*>(Item)) return own;
  // Both callers resolve the target before they record anything, so this raise leaves the item and
  // the undo list as they were.
  throw EXnPropertyError("Item has no properties");
}

// Runs Set between the item's Before/AfterUndoChangeProperty, closing the
// bracket also when setting raises.
template <class F>
void InPropertyBracket(TCustomXNItemInfo* Item, F Set) {
  Item->BeforeUndoChangeProperty();
  try {
    Set();
  } catch (...) {
    Item->AfterUndoChangeProperty();
    throw;
  }
  Item->AfterUndoChangeProperty();
}

template <class T>
std::unique_ptr<T> MakeRecord(TXNUndoModifyItemPropsClass UndoInfoClass) {
  // UndoInfoClass lets a caller supply its own record class. The result must still be a T, since
  // the callers fill T's own fields, such as Value or PropList.
  std::unique_ptr<TXNUndoModifyItemProps> made = UndoInfoClass ? UndoInfoClass() : std::make_unique<T>();
  // A factory that returns null fails here too, because dynamic_cast of a null pointer gives null.
  if (!dynamic_cast<T*>(made.get())) throw EXnVellumError("Wrong undo record class");
  // Ownership leaves made only after the test, so a record of the wrong class is freed when the
  // throw unwinds.
  return std::unique_ptr<T>(static_cast<T*>(made.release()));
}

}  // namespace

TXNUndoModifyItemIntProperty* TXNEditXNData::Do_ModifyItemIntProperty(int ItemNo, TXNIntPropertyObject* SubObject,
                                                                      const std::string& PropertyName, int Value,
                                                                      bool AffectSize, bool AffectWidth,
                                                                      TXNUndoModifyItemPropsClass UndoInfoClass) {
  TCustomXNItemInfo* item = GetItem(ItemNo);
  TXNIntPropertyObject* target = PropertyTarget(item, SubObject);
  const int old = target->GetIntProperty(PropertyName);
  // An equal value makes no record and does not open the item's bracket; the caller gets null, as
  // it does without an undo list.
  if (old == Value) return nullptr;
  TXNUndoModifyItemIntProperty* recorded = nullptr;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = MakeRecord<TXNUndoModifyItemIntProperty>(UndoInfoClass);
    r->Action = xnuModifyItem;
    r->ItemNo = ItemNo;
    r->PropertyName = PropertyName;
    // The record holds the former value: changing 3 to 5 stores 3.
    r->Value = old;
    r->AffectSize = AffectSize;
    r->AffectWidth = AffectWidth;
    r->SubObject = SubObject;
    recorded = r.get();
    // The list owns the record from here on, and the returned pointer only borrows it. It is added
    // before the property is set, so a raise in the setter still leaves the old value recorded.
    list->AddInfo(std::move(r));
  }
  InPropertyBracket(item, [&] { target->SetIntProperty(PropertyName, Value); });
  return recorded;
}

TXNUndoModifyItemIntProperties* TXNEditXNData::Do_ModifyItemIntProperties(
    int ItemNo, TXNIntPropertyObject* SubObject, const TXNIntPropList& PropList, bool AffectSize, bool AffectWidth,
    TXNUndoModifyItemPropsClass UndoInfoClass) {
  TCustomXNItemInfo* item = GetItem(ItemNo);
  TXNIntPropertyObject* target = PropertyTarget(item, SubObject);
  TXNUndoList* list = GetUndoList();
  std::unique_ptr<TXNUndoModifyItemIntProperties> r;
  if (list) {
    r = MakeRecord<TXNUndoModifyItemIntProperties>(UndoInfoClass);
    r->Action = xnuModifyItem;
    r->ItemNo = ItemNo;
    r->AffectSize = AffectSize;
    r->AffectWidth = AffectWidth;
    r->SubObject = SubObject;
  }
  auto keep = [&]() -> TXNUndoModifyItemIntProperties* {
    // When each property already had its value the record is dropped, so the list gains no empty
    // step.
    if (!r || r->PropList.empty()) return nullptr;
    TXNUndoModifyItemIntProperties* recorded = r.get();
    list->AddInfo(std::move(r));
    return recorded;
  };
  try {
    InPropertyBracket(item, [&] {
      // Back to front, so the first entry for a repeated name wins. With A at 0 and the list A=1,
      // A=2, A becomes 2 and then 1, and the record holds A=0, A=2; walking that back to front
      // again ends at 0.
      for (auto it = PropList.rbegin(); it != PropList.rend(); ++it) {
        const int old = target->GetIntProperty(it->first);
        if (old == it->second) continue;
        if (r) r->PropList.emplace_back(it->first, old);
        target->SetIntProperty(it->first, it->second);
      }
    });
  } catch (...) {
    // What was set before the failure stays undoable.
    keep();
    throw;
  }
  return keep();
}

// Adds only a mark to the undo list, with Opening telling the two ends apart; the item itself is
// not touched.
void TXNEditXNData::Do_ItemModifyTerminator(int ItemNo, bool Opening) {
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoModifyItemTerminator>();
    r->ItemNo = ItemNo;
    r->Opening = Opening;
    list->AddInfo(std::move(r));
  }
}

}  // namespace lumen
