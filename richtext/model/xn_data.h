#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/model/field_style.h"
#include "richtext/model/integer_list.h"
#include "richtext/model/item_info.h"
#include "richtext/model/item_store.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

class TXNMarkerItemInfo;
class TXNMarkerList;
class XnfElement;

// The engine's refusal of wrong use, with fixed English texts.
class EXnVellumError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a document is doing.
enum TXnDataSaveMode : uint8_t { xndsmNone = 0, xndsmSaveToBase, xndsmRefresh, xndsmLoadFromBase };

// Three belong to layout: a format is suppressed, one runs for a new size, a
// partial reformat runs. The rest belong to the view: a mouse selection is in
// progress, a link is drawn hot, the next button-down is the second half of a
// double click, the whole document is selected, a deselection runs, the
// next focus change came by mouse and moves no item focus; the view does
// not scroll (a selection placed by a click must not move the page).
enum TXNStateBit : uint8_t {
  xnstClearing = 0, xnstLoadingAsPartOfItem, xnstSkipFormatting, xnstResizing, xnstFormatParas,
  xnstMakingSelection, xnstDrawHover, xnstIgnoreNextMouseDown, xnstCompletelySelected,
  xnstDeselecting, xnstEditorUnformatted, xnstDoNotTab, xnstFinalizingUndo, xnstNoScroll,
};
using TXNState = TXnSmallSet<TXNStateBit, uint16_t>;

enum TXnHAlignment : uint8_t { xnhaLeftJustify = 0, xnhaCenterJustify, xnhaRightJustify };

// The layout record exchanged with a view's owner around a load or a save
// (the "layout" element of the stored text). A new record holds false, 0
// and empty strings.
struct TXNLayoutInfo {
  bool Loaded = false;
  int LeftMargin = 0;
  int RightMargin = 0;
  int TopMargin = 0;
  int BottomMargin = 0;
  int MinTextWidth = 0;
  int MaxTextWidth = 0;
  TXNBiDiMode BiDiMode = xnbdUnspecified;
  int TemplateIndex = 0;       // id of the page template, 0 none
  bool IsTextTemplate = false;  // filled by the caller before a load
  bool IsHtmlForm = false;
  int HtmlFormAction = 0;
  std::string HtmlFormTarget;
  std::string HtmlFormEncode;
  std::string HtmlFormMethod;
};

// What the stored text keeps of a view's background (the "back" element).
struct TXnBackgroundValues {
  int Style = 0;    // how the picture covers the area; 0 none
  int ImageId = 0;  // picture object, 0 none
};

// A callback kept on the heap only once one is set: documents are made by
// the thousand (every table cell is one) and few of them ever get one.
class TXnCallback {
 public:
  TXnCallback() = default;
  TXnCallback& operator=(std::function<void()> Fn) {
    fn_ = Fn ? std::make_unique<std::function<void()>>(std::move(Fn)) : nullptr;
    return *this;
  }
  explicit operator bool() const { return fn_ != nullptr; }
  void operator()() const { (*fn_)(); }

 private:
  std::unique_ptr<std::function<void()>> fn_;
};

// A rich-text document: an ordered list of items, each a text string and the
// item object, with its line and paragraph structure carried by the items'
// options, plus what loading and saving need (the object being edited, its
// CSS table, the page template it is built on).
//
// The document owns its items. It links to a style sheet that it does not
// own (null: styles are not mapped). Sub-documents (table cells) override
// the parent operations so that markers and styles reach the root. Item
// numbers are 0-based; operations trust them unless they say otherwise.
// Not copyable. One thread.
class TCustomXNData {
 public:
  explicit TCustomXNData(TXNRStyle* Style = nullptr);
  virtual ~TCustomXNData();
  TCustomXNData(const TCustomXNData&) = delete;
  TCustomXNData& operator=(const TCustomXNData&) = delete;

  // --- Links ---
  virtual TXNRStyle* GetXNStyle() const;
  void SetXNStyle(TXNRStyle* Style) { style_ = Style; }
  virtual TCustomXNData* GetParentData() const { return nullptr; }
  virtual TCustomXNData* GetRootData() { return this; }
  virtual TCustomXNData* GetAbsoluteParentData() const { return nullptr; }
  virtual TCustomXNData* GetAbsoluteRootData() { return this; }
  // The item of the parent that holds this document and which of its
  // sub-documents this is; -1 and -1 for a top-level document.
  virtual void GetParentInfo(int& ParentItemNo, int& Location) const {
    ParentItemNo = -1;
    Location = -1;
  }
  // Notification of what happens to an item; the base does nothing.
  virtual void ItemAction(TXNItemAction Action, TCustomXNItemInfo* Item, std::string& Text,
                          TCustomXNData* XNData);
  // The sub-document being edited (a table cell); none in the base.
  virtual TCustomXNData* GetChosenXNData() { return nullptr; }
  // The item that holds the chosen sub-document; none in the base.
  virtual TCustomXNItemInfo* GetChosenItem() { return nullptr; }
  // The range a save covers: the whole document in the base.
  virtual void XNFGetLimits(bool Selection, int& StartItem, int& EndItem, int& StartOffs,
                            int& EndOffs);

  // --- Items ---
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // Appends copies of Source's items with their texts, protection, list
  // numbering as Source shows it now, and the list of markers (when this
  // document keeps one). Source is left as it is.
  void CopyItemsFrom(const TCustomXNData& Source);
  TCustomXNItemInfo* GetItem(int ItemNo) const { return items_[ItemNo].item.get(); }
  const std::string& GetItemText(int ItemNo) const { return items_[ItemNo].text; }
  void SetItemText(int ItemNo, std::string Text) { items_[ItemNo].text = std::move(Text); }
  // -1 when the item is not in this document.
  int GetItemNo(const TCustomXNItemInfo* Item) const;
  int GetItemStyle(int ItemNo) const { return GetItem(ItemNo)->FStyleNo; }
  int GetItemPara(int ItemNo) const { return GetItem(ItemNo)->FParaNo; }
  TXNItemOptions GetItemOptions(int ItemNo) const { return GetItem(ItemNo)->FItemOptions; }
  TXnFieldStyle& GetItemFieldStyle(int ItemNo) const { return GetItem(ItemNo)->FFieldStyle; }
  // Raises "Can't get or set this kind of information for this item" unless
  // the item is a T.
  template <typename T>
  T& CheckItemClass(int ItemNo) const {
    T* item = dynamic_cast<T*>(GetItem(ItemNo));
    if (!item) throw EXnVellumError("Can't get or set this kind of information for this item");
    return *item;
  }
  // The page-break-before option of item Index, or of the list marker right
  // before it. Raises "Item index is out of bounds" outside the list.
  bool GetPageBreaksBeforeItems(int Index) const;
  void AdjustInItemsRange(int& ItemNo) const;
  // 1 for a non-text item; the characters of a text item.
  int ItemLength(int ItemNo) const;
  int GetOffsBeforeItem(int ItemNo) const { return GetItemStyle(ItemNo) >= 0 ? 1 : 0; }
  int GetOffsAfterItem(int ItemNo) const {
    return GetItemStyle(ItemNo) >= 0 ? ItemLength(ItemNo) + 1 : 1;
  }
  // The default code page of the sheet; 0 without one.
  uint32_t GetDefaultCodePage() const;
  // 0 without a sheet; the default code page for a negative style number;
  // else the code page of text style StyleNo's character set.
  uint32_t GetStyleCodePage(int StyleNo) const;
  // The code page of the text style FieldStyle maps to; the default one when
  // it maps to none.
  uint32_t GetStyleCodePage(const TXnFieldStyle& FieldStyle) const;
  // A text item's own style direction when set, else its paragraph's, else
  // the document's.
  TXNBiDiMode GetItemBiDiMode(int ItemNo) const;
  TXNBiDiMode GetParaBiDiMode(int ParaNo) const;
  TXNBiDiMode GetParaBiDiMode(const TXnFieldStyle& FieldStyle) const;
  // The document's own direction; the base has none.
  virtual TXNBiDiMode GetBiDiMode() const { return xnbdUnspecified; }
  // A system beep when the sheet's UseSound is on: the engine's refusal.
  void Beep() const;
  // Called by Beep; tests count the refusals.
  TXnCallback OnBeep;

  // --- Paragraphs ---
  bool IsFromNewLine(int ItemNo) const { return !GetItem(ItemNo)->GetSameAsPrev(); }
  bool IsParaStart(int ItemNo) const { return GetItem(ItemNo)->CanBeBorderStart(); }
  int GetFirstParaItem(int ItemNo) const;
  int GetFirstParaSectionItem(int ItemNo) const;
  void ExpandToPara(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const;
  void ExpandToParaSection(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const;
  int GetParaNum(int ItemNo) const;
  int LastParaNum() const;
  bool IsLastParaNum(int ItemNo) const { return GetParaNum(ItemNo) == LastParaNum(); }
  bool IsParaMarker(int ItemNo) const;
  bool IsPrevTableViewer(int ItemNo) const;

  // --- Building ---
  // Appends Item with Text, joining the last line or starting a new one as
  // the item's paragraph state asks (a list marker is always followed by a
  // text item on its line). Answers the new item.
  TCustomXNItemInfo* AddItem(std::string Text, std::unique_ptr<TCustomXNItemInfo> Item);
  // A text item of Text with a copy of FieldStyle, appended in ParaState.
  TCustomXNItemInfo* AddNL(std::string Text, const TXnFieldStyle& FieldStyle,
                           TXnItemParaState ParaState);
  // Tells every item, in order, that it is being inserted into XNData and
  // keeps the text it may change.
  void Inserting(TCustomXNData* XNData, bool Safe);
  // The base insertion of the first pasted item at Index.
  virtual bool InsertFirstXNFItem(int& Index, std::string& Text,
                                  std::unique_ptr<TCustomXNItemInfo>& Item, bool EditFlag,
                                  bool& FullReformat, int& NewListNo);
  // Whether item FirstItemNo and the next one can merge into one text item.
  bool XN_CanConcateItems(int FirstItemNo, bool IgnorePara) const;
  // Moves every item of Victim from FirstItemNo on to the end of this
  // document, in order; Victim keeps the items before FirstItemNo.
  void DrainFrom(TCustomXNData* Victim, int FirstItemNo = 0);
  // Every item takes CSS table CssTabId and is mapped to the sheet again.
  void Restyle(int CssTabId);

  // --- Freeing ---
  virtual void DeleteItems(int FirstItemNo, int Count);
  virtual void Clear();
  bool IsClearing() const { return State.Contains(xnstClearing); }

  // --- List markers ---
  // The root's marker list, made on demand when AllowCreate.
  virtual TXNMarkerList* GetMarkers(bool AllowCreate);
  virtual void DestroyMarkers();
  void AddMarkerInList(int ItemNo);
  void DeleteMarkerFromList(TCustomXNItemInfo* Item, bool Clearing);
  void RecalcMarker(int ItemNo, bool AllowCreateList);
  // The marker starting ItemNo's paragraph: its item number and values; -1.
  int GetListMarkerInfo(int ItemNo, int& ListNo, int& ListLevel, int& StartFrom,
                        bool& UseStartFrom) const;
  // The nearest marker at or before ItemNo in reading order, through the
  // documents nested in items and up through the parents.
  TXNMarkerItemInfo* FindPreviousMarker(int ItemNo);
  // The first item from StartItemNo on that is the marker or holds it; -1.
  int FindMarkerLocalLocationFrom(int StartItemNo, const TXNMarkerItemInfo* Marker) const;
  // Scanning the list from its end down to StartAfterMeIndex + 1, the first
  // marker whose list number is in ListStyles; -1.
  int FindLastMarkerIndex(int StartAfterMeIndex, const std::vector<int>& ListStyles);

  // --- Stored text (XNF) ---
  // Writes the document (or the selection) as XNF. False, and nothing
  // written, for an empty document, and when a page template could not be
  // read at the last load (the page would lose its edit areas).
  bool SaveXNFToStream(std::string& Stream, TColor Color, const TXnBackgroundValues* Background,
                       const TXNLayoutInfo* Layout, bool SelectionOnly);
  // Replaces the document by the items of Source. False when a table
  // element without rows or columns ended it, when the page template that
  // the layout names could not be read, or when the text could not be read
  // at all: then the document is left empty and LoadError says why. No
  // exception leaves it.
  bool LoadXNFFromString(std::string_view Source, TColor& Color, TXnBackgroundValues* Background,
                         TXNLayoutInfo* Layout, int CssTabId, int DbId, int TableTechBorder);
  // LoadXNFFromString for a document read inside another one (a table
  // cell), Sheet being its style sheet (what GetXNStyle answers): cells are
  // read by the thousand, and each look-up walks up to the document.
  // NoLineEnds: the caller knows Source holds no CR LF (its container's
  // text holds none), and it is not looked for again.
  bool LoadNestedXNF(std::string_view Source, TXNRStyle* Sheet, int CssTabId, int DbId, int TableTechBorder,
                     bool NoLineEnds);
  // LoadNestedXNF for a document whose item elements were found already
  // (by the walk that found a table's rows and cells): the same reading,
  // without another walk over the text. Not for a document read first.
  bool LoadNestedItems(std::span<const std::string_view> Items, TXNRStyle* Sheet, int CssTabId, int DbId,
                       int TableTechBorder);
  // Why the last load could not read the text; empty after a load that
  // read it.
  const std::string& LoadError() const;
  // The paste reader: inserts (Insert) or appends every item of Text.
  bool InsertFromString(std::string_view Text, bool Insert);
  // Inserts a pasted item at the insertion point; false when that failed.
  bool InsertXNFItem(std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item);
  // Clears the document, then pastes the whole stream at item 0.
  bool LoadXNFFromStream(std::string_view Stream);
  // Pastes the whole stream at Index.
  bool InsertXNFFromStream(std::string_view Stream, int Index);
  // Reads the whole stream as text and pastes it at Index; Index becomes
  // the last inserted item and NonFirstItemsAdded the count after the first.
  bool InsertXNFFromStream_(std::string_view Stream, int& Index, int& NonFirstItemsAdded);
  enum TXNFSaveScope : uint8_t { xnfss_Full = 0, xnfss_Selection, xnfss_Page };
  static TXNFSaveScope GetXNFSaveScope(bool SelectionOnly) { return SelectionOnly ? xnfss_Selection : xnfss_Full; }
  // The cell content property: a 4-byte little-endian length and the XNF.
  void DataWriter(std::string& Stream);
  // False, and the document left empty, when the length or text is cut off.
  bool DataReader(std::string_view Stream);
  // The clipboard form of the whole document: the same framing.
  std::string SaveVellumFormat();
  // The XNF text of a framed block; false when the frame is cut off.
  static bool ReadLengthPrefixed(std::string_view Stream, std::string_view& Text);

  // --- HTML and plain text ---
  // The document as an HTML fragment: paragraphs, headings, lists, runs
  // with their classes and links, and each web object's HTML or
  // placeholder. CssList receives (without duplicates) the CSS table ids
  // used. A page built on a template (the sheet's UseTemplate, not
  // IsTemplate) exports at top level only its edit areas' sections, or
  // "<#empty>". Removes a line break from the first item.
  void SaveToHtmlStringMiddle(TXnIntegerList& CssList, std::string& Html);
  // The plain text of the document or the selection, lines ended by CR LF;
  // UTF-16 (little-endian) when Unicode, else single-byte in the default
  // code page. False when an item's text could not be made.
  bool SaveTextToStream(std::string_view Path, std::string& Stream, int LineWidth, bool SelectionOnly,
                        bool TextOnly, bool Unicode);

  // Tells every item of the document that an export of it runs, for the
  // scope's lifetime (StartExport now, EndExport at its end).
  class ExportScope {
   public:
    explicit ExportScope(const TCustomXNData& Data);
    ~ExportScope();
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

   private:
    // The items told, so that each hears the end once even if the list
    // changed meanwhile.
    std::vector<TCustomXNItemInfo*> items_;
  };

  // True after a load whose page template could not be read; a save refuses
  // until the next load.
  bool TemplateLoadFailed() const { return template_load_failed_; }

  // --- Values ---
  void SetTemplateIndex(int Value) { FTemplateIndex = Value; }
  int GetTemplateIndex() const { return FGetTemplateIndexVar; }
  void SetIsTextTemplate(bool Value) { FIsTextTemplate = Value; }
  void SetTableBorderTech(uint8_t Value) { FTableBorderTech = Value; }
  uint8_t GetTableBorderTech() const { return FTableBorderTech; }
  void SetFCurrentDBId(int Value) { FCurrentDBId = Value; }

  // Replaces every OldStr by NewStr, searching again from the start after
  // each replacement (NewStr must not contain OldStr).
  static void XN_ReplaceStr(std::string& Str, std::string_view OldStr, std::string_view NewStr);

  // The fields are ordered by size, so that no padding lies between them:
  // a table cell is a document, and a table holds thousands.
  int FFirstJumpNo = 0;
  int FCurrentDBId = 0;
  int FCurrentCssTabId = 0;
  int FTemplateIndex = 0;
  int FGetTemplateIndexVar = 0;  // id of the object whose text is being read
  int FInsertionPoint = 0;
  int FNoneFirstItemAdded = 0;
  bool FIsTextTemplate = false;
  TXnDataSaveMode FDataSaveMode = xndsmNone;
  bool FbProtect = false;        // items read now come from a template
  bool FFirstIteration = false;  // the next load is a top-level load
  bool FFirstTimeInsert = false;
  TXnHAlignment FHAlignment = xnhaLeftJustify;
  uint8_t FTableBorderTech = 0;
  bool FAllowNewPara = true;
  TXNState State;

 private:
  bool template_load_failed_ = false;  // here, where State leaves room

 protected:
  // Inserts a pasted item at Index; the base inserts it as the first item
  // is inserted. The editable document replaces this.
  virtual bool InsertPastedItem(int Index, std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item,
                                bool First);
  void InsertEntry(int Index, std::string Text, std::unique_ptr<TCustomXNItemInfo> Item);
  void FreeItem(int ItemNo, bool Clearing);
  // Takes an item and its text out of the list without freeing it: it goes
  // on living in the undo record Container, and is told so.
  std::unique_ptr<TCustomXNItemInfo> ExtractItem(int ItemNo, std::string& Text,
                                                 TXNUndoInfo* Container = nullptr);

 private:
  struct Entry {
    std::string text;
    std::unique_ptr<TCustomXNItemInfo> item;
  };
  using ItemList = TXnItemStore<Entry>;

  // The load itself; it may raise.
  bool LoadXNFText(TXNRStyle* sheet, std::string_view Source, TColor& Color, TXnBackgroundValues* Background,
                   TXNLayoutInfo* Layout, int CssTabId, int DbId, int TableTechBorder, bool no_line_ends);
  // LoadXNFFromString with the sheet known.
  bool LoadXNFWith(TXNRStyle* sheet, std::string_view Source, TColor& Color, TXnBackgroundValues* Background,
                   TXNLayoutInfo* Layout, int CssTabId, int DbId, int TableTechBorder, bool no_line_ends);
  // The end of a load that raised: nothing kept, and why.
  bool LoadRaised(TXNRStyle* sheet, size_t stack, const std::exception& e);
  // Before the items of a document read inside another one: a table
  // viewer first when the sheet shows tables.
  void AddTableViewer();
  // Outcome of reading a list of item elements.
  enum class ReadEnd { kDone, kBadTable };
  // Reads the top-level "h" elements of Text, protected as FbProtect says.
  ReadEnd ReadItems(std::string_view Text, bool InEditArea);
  // Reads one element: the item is made, read and appended.
  ReadEnd ReadOneItem(std::string_view ElementText, bool InEditArea);
  // The edit area Element of a page's template: border, the page's content,
  // border.
  ReadEnd ReadEditArea(const XnfElement& Element);
  void LoadEditAreaFromString(std::string_view Name);
  // Finishes an item that read itself: CSS table, style, template index,
  // then appended (or pasted when Insert).
  void AddReadItem(std::unique_ptr<TCustomXNItemInfo> Item, std::string Text, bool Insert);
  // The text of page template TemplateId joined from its blb parts; false
  // when it cannot be read.
  bool ReadTemplateText(int TemplateId, std::string& Text);
  // About the bytes items StartItem..EndItem take written out.
  size_t SaveSizeHint(int StartItem, int EndItem) const;
  void SaveRange(std::string& Stream, int StartItem, int EndItem, int StartOffs, int EndOffs,
                 bool SelectionOnly);
  // A piece of an item; JoinLine writes it as continuing the line it is
  // pasted into (the first item of a copy), else with its own line flags.
  void SavePartial(std::string& Stream, int ItemNo, int From, int To, bool JoinLine = true);
  TXNMarkerItemInfo* FindPreviousMarkerIn(int ItemNo);

  // What only some loads leave behind, made when one does: a cell document
  // never needs it.
  struct LoadNotes {
    std::string page_text;  // the page's own text while a template page loads
    std::string error;      // why the last load could not read its text
  };
  LoadNotes& Notes();

  TXNRStyle* style_;
  ItemList items_;
  std::unique_ptr<TXNMarkerList> markers_;
  std::unique_ptr<LoadNotes> notes_;
};

// The blb parts of object ObjectId joined in queue order; false when it has
// none or the runner cannot run.
bool XnReadObjectBlb(TXnRun& Run, int ObjectId, std::string& Text);

// Per-character step helpers over an item's text (1-based character index).
int NextCharStr(const TCustomXNData& Data, int ItemNo, int Index);
int PrevCharStr(const TCustomXNData& Data, int ItemNo, int Index);

// Raises "Can't perform Unicode operation" for a Unicode text of odd byte
// length.
void XNCheckUni(std::string_view Text);

}  // namespace lumen
