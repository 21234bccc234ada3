#pragma once

// Undo and redo: a list of groups, each group the records of one editing
// operation. Undoing a record calls the opposite primitive, which records
// into the other list, so one mechanism serves both directions.

#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "richtext/layout/formatted_data.h"
#include "richtext/model/field_style.h"
#include "richtext/model/int_properties.h"

namespace lumen {

class TXNEditXNData;

// Items with their texts, as undo records keep them.
using TXNItemList = std::vector<std::pair<std::string, std::unique_ptr<TCustomXNItemInfo>>>;
class TXNUndoList;

enum TXNUndoType : uint8_t {
  xnutNone = 0,
  xnutDelete,
  xnutInsert,
  xnutPara,
  xnutMiscTyping,
  xnutInsertPageBreak,
  xnutRemovePageBreak,
  xnutTyping,
  xnutTag,
  xnutStyleNo,
  xnutAddCheckpoint,
  xnutRemoveCheckpoint,
  xnutModifyCheckpoint,
  xnutModifyItem,
  xnutList,
  xnutCustom,
  xnutStylePara,
  xnutCssStyleText
};

enum TXNUndoAction : uint8_t {
  xnuMisc = 0,
  xnuDeleteItem,
  xnuDeleteItems,
  xnuDeleteSubstring,
  xnuInsertItem,
  xnuInsertItems,
  xnuInsertSubstring,
  xnuNewLine,
  xnuBR,
  xnuPara,
  xnuPageBreak,
  xnuTyping,
  xnuTag,
  xnuStyleNo,
  xnuCheckpoint,
  xnuModifyItem,
  xnuChangeText,
  xnuChangeVAlign,
  xnuChangeListMarker,
  xnuStylePara,
  xnuStyleCss
};

// One record. Whether undoing a group widens or narrows the page is
// decided by the group, from the paragraphs all its records touch.
class TXNUndoInfo {
 public:
  virtual ~TXNUndoInfo() = default;
  virtual bool RequiresFormat() { return true; }
  virtual bool RequiresSuperFormat() { return false; }
  virtual void Undo(TXNEditXNData& XNData) { (void)XNData; }
  virtual void SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData& XNData) {
    (void)StartItem, (void)EndItem, (void)XNData;
  }
  virtual int ItemsAdded() { return 0; }

  TXNUndoAction Action = xnuMisc;
  TXNUndoList* FUndoList = nullptr;
};

class TXNUndoItemNoInfo : public TXNUndoInfo {
 public:
  void SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData& XNData) override;
  int ItemNo = 0;
  int LastAffectedItemNo = -1;
};

class TXNUndoStringInfo : public TXNUndoItemNoInfo {
 public:
  std::string s;
};

class TXNUndoSubStringInfo : public TXNUndoStringInfo {
 public:
  int Index = 0;
};

// Substring removed: undoing puts the characters back.
class TXNUndoDeleteSubstringInfo : public TXNUndoSubStringInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
};

// Substring inserted: undoing removes Length characters at Index.
class TXNUndoInsertSubstringInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  int Index = 0, Length = 0;
};

// A run of typed characters; each undo takes back the last one.
class TXNUndoTypingInfo : public TXNUndoInsertSubstringInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  bool Unicode = false;
};

// Characters taken back from typing, the most recent last; each redo types
// the last one again.
class TXNRedoTypingInfo : public TXNUndoSubStringInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  bool Unicode = false;
};

class TXNUndoItemInfo : public TXNUndoStringInfo {
 public:
  std::unique_ptr<TCustomXNItemInfo> Item;
};

class TXNUndoDeleteItemInfo : public TXNUndoItemInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  int ItemsAdded() override { return 1; }
};

class TXNUndoStringItemListInfo : public TXNUndoInfo {
 public:
  TXNItemList List;
};

class TXNUndoItemRangeInfo : public TXNUndoStringItemListInfo {
 public:
  void SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData& XNData) override;
  int StartItemNo = 0;
  int LastAffectedItemNo = -1;
};

// Deleted items, the last first.
class TXNUndoDeleteItemsInfo : public TXNUndoItemRangeInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  int ItemsAdded() override { return static_cast<int>(List.size()); }
};

class TXNUndoInsertItemInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  int ItemsAdded() override { return -1; }
};

class TXNUndoInsertItemsInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  int ItemsAdded() override { return -Count; }
  int Count = 0;
};

class TXNUndoNewLineInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  TXnFieldStyle FWasStyle;
  bool WasSameAsPrev = false;
  int WasParaNo = 0;
};

class TXNUndoListInfo : public TXNUndoInfo {
 public:
  std::vector<int> List;
  std::vector<TXnFieldStyle> ListStyleList;
};

// Former paragraph values of a range: paragraph numbers, and, when the
// change replaced them, field styles and text style numbers.
class TXNUndoParaListInfo : public TXNUndoListInfo {
 public:
  void SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData& XNData) override;
  void Undo(TXNEditXNData& XNData) override;
  int StartItemNo = 0;
  std::vector<int> StyleNos;
};

class TXNUndoStyleCssInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  TXnFieldStyle FHtmlStyle;
  int FStyleNo = 0;
};

class TXNUndoModifyItemInfo : public TXNUndoItemInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
};

class TXNUndoChangeTextInfo : public TXNUndoStringInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
};

class TXNUndoBRInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  bool WasBR = false;
};

class TXNUndoPageBreakInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& XNData) override;
  bool WasPageBreak = false;
};

// ItemNo and LastAffectedItemNo hold draw-item numbers here.
class TXNUndoReformateRange : public TXNUndoItemNoInfo {
 public:
  bool RequiresSuperFormat() override { return SuperReformat; }
  void SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData& XNData) override;
  void Undo(TXNEditXNData& XNData) override;
  bool SuperReformat = false;
};

// --- Records of item properties and of changes inside items ---

class TXNUndoModifyItemProps;
// A record class as the property primitives take it: makes an empty record
// of that class. XNUndoClass<T> is the one of class T.
using TXNUndoModifyItemPropsClass = std::unique_ptr<TXNUndoModifyItemProps> (*)();
template <class T>
std::unique_ptr<TXNUndoModifyItemProps> XNUndoClass() {
  return std::make_unique<T>();
}

// Property names with values (new ones going in, old ones in a record).
using TXNIntPropList = std::vector<std::pair<std::string, int>>;

// A change of an item, or of a part of it (SubObject, null for the item
// itself), that may change its size (AffectSize) and its width
// (AffectWidth).
class TXNUndoModifyItemProps : public TXNUndoItemNoInfo {
 public:
  // The class of the record that undoing this one makes: its own.
  virtual TXNUndoModifyItemPropsClass GetOppositeClass() const = 0;
  // Copies the fields a subclass adds to the opposite record.
  virtual void SetOppositeUndoInfoProps(TXNUndoModifyItemProps* UndoInfo) { (void)UndoInfo; }
  bool RequiresFormat() override { return AffectSize; }
  // The document the record's list belongs to (a cell held in a record
  // reaches its page through this).
  TCustomXNFormattedData* GetUndoListOwnerXNData() const;

  bool AffectWidth = false;
  bool AffectSize = false;
  TXNIntPropertyObject* SubObject = nullptr;  // not owned
};

class TXNUndoModifyItemIntProperty : public TXNUndoModifyItemProps {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override {
    return &XNUndoClass<TXNUndoModifyItemIntProperty>;
  }
  void Undo(TXNEditXNData& XNData) override;
  std::string PropertyName;
  int Value = 0;  // the value before the change
};

class TXNUndoModifyItemIntProperties : public TXNUndoModifyItemProps {
 public:
  TXNUndoModifyItemPropsClass GetOppositeClass() const override {
    return &XNUndoClass<TXNUndoModifyItemIntProperties>;
  }
  void Undo(TXNEditXNData& XNData) override;
  TXNIntPropList PropList;  // names with the values before the change
};

// Brackets the changes made inside an item (a table's cells); undoing the
// bracket re-lays the item's paragraph.
class TXNUndoModifyItemTerminator : public TXNUndoModifyItemProps {
 public:
  TXNUndoModifyItemTerminator() {
    Action = xnuModifyItem;
    AffectWidth = AffectSize = true;
  }
  TXNUndoModifyItemPropsClass GetOppositeClass() const override {
    return &XNUndoClass<TXNUndoModifyItemTerminator>;
  }
  void Undo(TXNEditXNData& XNData) override;
  bool Opening = false;
};

// A whole undo list as one record (a table cell editor's changes when it
// closes). Undoing it undoes its list's last group; the group that holds
// it stays until that list is empty.
class TXNCompositeUndo : public TXNUndoInfo {
 public:
  TXNCompositeUndo();
  ~TXNCompositeUndo() override;
  bool RequiresFormat() override { return false; }
  void SetItemsRange(int& StartItem, int& EndItem, TXNEditXNData& XNData) override;
  void Undo(TXNEditXNData& XNData) override;
  int ItemNo = 0;
  bool IsRedo = false;
  std::unique_ptr<TXNUndoList> UndoList;
};

// One group.
class TXNUndoInfos {
 public:
  int Count() const { return static_cast<int>(records_.size()); }
  TXNUndoInfo* Get(int Index) const { return records_[Index].get(); }
  void Add(std::unique_ptr<TXNUndoInfo> Info) { records_.push_back(std::move(Info)); }

  void Undo(TXNEditXNData& XNData, bool Reformat);
  void Redo(TXNEditXNData& XNData, bool Reformat);
  void PerformUndo(TXNEditXNData& XNData, bool Reformat);
  bool CanDelete() const;
  void ChangeUndoList(TXNUndoList* UndoList);
  // Only record is a typing one.
  bool IsTyping() const { return Count() == 1 && records_[0]->Action == xnuTyping; }

  std::string Caption;
  TXNUndoType UndoType = xnutNone;
  int CaretItemNo = 0, CaretOffs = 0;

 private:
  std::vector<std::unique_ptr<TXNUndoInfo>> records_;
};

class TXNUndoList {
 public:
  explicit TXNUndoList(TCustomXNFormattedData* AXNData) : FXNData(AXNData) {}

  int Count() const { return static_cast<int>(groups_.size()); }
  TXNUndoInfos& operator[](int Index) const { return *groups_[Index]; }
  void Clear() { groups_.clear(); }

  bool BeginItem(TXNUndoType UndoType, const std::string& Caption, int CaretItemNo, int CaretOffs);
  TXNUndoType CurrentUndoType() const { return groups_.empty() ? xnutNone : groups_.back()->UndoType; }
  void AddInfo(std::unique_ptr<TXNUndoInfo> Info);
  void AddInfos(std::unique_ptr<TXNUndoInfos> Infos);
  void AddTyping(int CaretItemNo, int CaretOffs, bool Unicode);
  void AddUntyping(const std::string& c, int CaretItemNo, int CaretOffs);
  void Undo(TXNEditXNData& XNData);
  void Redo(TXNEditXNData& XNData);
  void Pop();
  void PopIfEmpty();
  // Every group moves, in order, to the end of Target's groups; this list
  // is left empty.
  void MoveAllTo(TXNUndoList& Target);

  int FReformatLock = 0;
  TCustomXNFormattedData* FXNData;
  int Limit = -1;
  int GroupModeCount = 0;

 private:
  void DropEmptyLast();
  std::vector<std::unique_ptr<TXNUndoInfos>> groups_;
};

}  // namespace lumen
