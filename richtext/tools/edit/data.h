#pragma once

// The editable document: undo recording and the primitives every change of
// its item list goes through. Wrong use raises EXnVellumError or
// std::runtime_error ("Undo error"); the editor control beeps at its event
// boundary.

#include <cstdint>
#include <memory>
#include <string>

#include <vector>

#include "richtext/layout/vellum_data.h"
#include "richtext/model/integer_list.h"
#include "richtext/tools/rtf/properties.h"
#include "richtext/tools/undo/list.h"

namespace lumen {

enum TXNUndoDest : uint8_t { udNone = 0, udUndo, udRedo };

// What ApplyListStyle does to the markers of the selected paragraphs.
enum TXNParaListOperation : uint8_t {
  xnplopChange = 0,  // a marker for every paragraph, replacing one that is there
  xnplopRemove = 1,  // the markers taken away
  xnplopLevel = 2,   // existing markers moved by a number of levels
};

inline constexpr int kVellumEditMaxCaretHeight = 1000;

// A caret position of the caret's screen line. Offset: in a text draw item
// k is before its k-th character; in another item 0 before, 1 after.
struct TXNCharPos {
  int X = 0;
  int DrawItemNo = -1;
  int Offset = -1;
  int MoveRightTo = 0;
};

class TXNEditXNData : public TVellumXNData {
 public:
  TXNEditXNData(TXNViewWindow* Window, TXNRStyle* AStyle);

  // An editable document is never empty: one empty text item with the
  // current field style, the caret in it.
  void PrepareForEdit();
  bool NotFormatted() const { return DrawItems.Count() == 0; }
  void Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, Canvas* ACanvas, bool OnlyTail,
               bool NoCaching) override;
  void ClearTemporal() override;
  void Clear() override;

  // --- Caret ---
  int GetCurItemNo();
  int GetOffsetInCurItem();
  void OnChangeCaretLine(int DLOffs);
  void ChangeCaret(bool ForceCreate, bool ScrollToCaret, bool DontChangeStyle, bool RefreshBefore);
  void AdjustMarkerCaret(bool Right, int& Offs);
  void AdjustMarkerPos(int& ItemNo, int& Offs);
  bool CaretAtTheBeginningOfParaSection();
  bool CaretAtTheEndOfParaSection();
  // The caret to an item position (markers skipped), styles from there.
  void SetCaretToItem(int ItemNo, int Offs);
  // The control's caret-moved notification.
  virtual void AfterCaretMove() {}
  // A selection made or changed (a click is an empty one): the caret goes
  // to its end, off a list marker, and is scrolled into view.
  void DoOnSelection() override;
  // The control's notification that a selection is being made.
  virtual void Selecting() {}
  // An editor searches from its caret, wherever the view is scrolled: from
  // the end of an item on to the start of the next, from the start of an
  // item back to the end of the one before.
  void SearchStart(bool Down, int& ItemNo, int& Offs) override;

  // --- Cursor keys: true when the caret stays at the document's edge ---
  bool OnHomePress(bool Ctrl);
  bool OnEndPress(bool Ctrl);
  bool OnLeftPress(bool Shift, bool Ctrl);
  bool OnRightPress(bool Shift, bool Ctrl);
  bool OnUpPress(bool Shift, bool Ctrl);
  bool OnDownPress(bool Shift, bool Ctrl);
  bool OnPgUpPress();
  bool OnPgDownPress();
  void StartShiftMoving();
  void EndShiftMoving();

  // --- Undo sequences ---
  TXNUndoList* GetUndoList();
  void BeginUndoSequence(TXNUndoType UndoType, bool AllowFinalize);
  void BeginNamedUndoSequence(TXNUndoType UndoType, const std::string& Caption, bool AllowFinalize);
  void BeginRedoSequence(TXNUndoType UndoType, const std::string& Caption);
  void SetUndoGroupMode(bool GroupUndo);

  // --- Primitives ---
  void Do_DeleteSubstring(int ItemNo, int Index, int ALength);
  void Do_InsertSubstring(int ItemNo, int Index, const std::string& s);
  void Do_ChangeText(int ItemNo, const std::string& s);
  void Do_BR(int ItemNo, bool BR, bool& FullReformat);
  void Do_PageBreak(int ItemNo, bool PageBreak);
  void Do_ReformateRange(int StartNo, int EndNo, bool SuperReformat);
  // FullReformat: the items' line set the document's width, which the
  // deletion may narrow. Without it (undo, whose group weighs the width of
  // every paragraph it touched at once) the line is not measured.
  void Do_DeleteItem(int ItemNo, bool& FullReformat);
  void Do_DeleteItem(int ItemNo);
  void Do_DeleteItems(int StartItemNo, int EndItemNo, bool& FullReformat);
  void Do_DeleteItems(int StartItemNo, int EndItemNo);
  void Do_InsertItem(int ItemNo, std::string& s, std::unique_ptr<TCustomXNItemInfo> Item, bool FromUndo,
                     bool& FullReformat);
  // Every entry is inserted at ItemNo itself: a list kept last first comes
  // back in document order. The list is emptied.
  void Do_InsertItems(int ItemNo, TXNItemList& sl, bool FromUndo, bool& FullReformat);
  TXNUndoInsertItemsInfo* Do_InsertItems_1(int ItemNo, int Count);
  void Do_InsertItems_2(int ItemNo, int Count, TXNUndoInsertItemsInfo* ui, bool& FullReformat);
  void Do_Para(int FirstItemNo, int EndItemNo, int ParaNo, bool& FullReformat);
  void Do_Para(int FirstItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle, bool& FullReformat);
  void Do_ParaList(int FirstItemNo, const std::vector<int>& ParaList, bool& FullReformat);
  // Item FirstItemNo + k gets ParaNos[k] and, when given, Styles[k] and
  // StyleNos[k]; records the values it replaces.
  void Do_ParaValues(int FirstItemNo, const std::vector<int>& ParaNos, const std::vector<TXnFieldStyle>& Styles,
                     const std::vector<int>& StyleNos, bool& FullReformat);
  void Do_NewLine(int ItemNo, bool SameAsPrev, const TXnFieldStyle& HtmlStyle, bool& FullReformat);
  void Do_NewLine(int ItemNo, bool SameAsPrev, int ParaNo, bool& FullReformat);
  void Do_NewLine(int ItemNo, bool SameAsPrev, const TXnFieldStyle& HtmlStyle, int ParaNo, bool& FullReformat);
  // Undo of a line change: the item's line flag, field style and paragraph
  // number as recorded.
  void Do_NewLineRestore(int ItemNo, bool SameAsPrev, const TXnFieldStyle& HtmlStyle, int ParaNo,
                         bool& FullReformat);
  void Do_Concate(int FirstItemNo);
  void Do_StyleCss(int ItemNo, int StyleNo, const TXnFieldStyle& HtmlStyle);
  void Do_ModifyItem(int ItemNo, const std::string& s, std::unique_ptr<TCustomXNItemInfo> Item);

  // --- Properties of items, and changes inside items ---
  // Sets property PropertyName of SubObject (null: the item ItemNo) to
  // Value inside the item's Before/AfterUndoChangeProperty bracket, and
  // records the old value in a new record of UndoInfoClass (a
  // TXNUndoModifyItemIntProperty class). Null, and nothing done, when the
  // property has that value already; null without recording. An unknown
  // name raises EXnPropertyError.
  TXNUndoModifyItemIntProperty* Do_ModifyItemIntProperty(int ItemNo, TXNIntPropertyObject* SubObject,
                                                         const std::string& PropertyName, int Value,
                                                         bool AffectSize, bool AffectWidth,
                                                         TXNUndoModifyItemPropsClass UndoInfoClass);
  // The same for several properties in one bracket, set from the last
  // entry to the first; only changed ones are set and recorded. Null when
  // none changed.
  TXNUndoModifyItemIntProperties* Do_ModifyItemIntProperties(int ItemNo, TXNIntPropertyObject* SubObject,
                                                             const TXNIntPropList& PropList, bool AffectSize,
                                                             bool AffectWidth,
                                                             TXNUndoModifyItemPropsClass UndoInfoClass);
  // Records an opening or closing bracket around changes inside an item.
  void Do_ItemModifyTerminator(int ItemNo, bool Opening);

  // --- Items for insertion ---
  std::unique_ptr<TCustomXNItemInfo> CreateTextItem(intptr_t Tag, int ParaStyle, int FontStyle, bool SameAsPrev,
                                                    bool BR);
  // A CSS table id of 0 or less in HtmlStyle becomes the sheet's current one.
  std::unique_ptr<TCustomXNItemInfo> CreateTextItem(TXnFieldStyle& HtmlStyle, bool SameAsPrev, bool BR);
  std::unique_ptr<TCustomXNItemInfo> CreateTextItem2(const TCustomXNItemInfo& Source, bool SameAsPrev, bool BR);
  TCustomXNItemInfo* InsString(std::string s, int Index, TXnFieldStyle& HtmlStyle, bool SameAsPrev, bool BR,
                               bool& FullReformat);
  TCustomXNItemInfo* InsString2(std::string s, int Index, const TCustomXNItemInfo& Source, bool SameAsPrev,
                                bool BR, bool& FullReformat);
  TCustomXNItemInfo* InsEmptyString(int Index, TXnFieldStyle& HtmlStyle, bool SameAsPrev, bool BR);
  // A copy of the list marker that starts ReferenceItemNo's paragraph,
  // continuing its numbering, at InsertItemNo; false without one.
  bool ReplicateMarker(int ReferenceItemNo, int InsertItemNo, bool& FullReformat, bool EditFlag);
  // After an edit: the whole document when the width rule asks and the
  // width changed, else the touched paragraphs.
  void Reformat_(bool FullFormat, int StartDrawItem, int EndDrawItem, int ItemsAdded);
  // For an item that changed itself: the whole document or the item's
  // paragraphs, keeping the caret where it was.
  void Reformat(bool FullFormat, bool ForceFormat, bool NoScroll, int ItemNo, bool UpdateView);
  // Around a direct change of an item: its section's minimum width before,
  // and the reformat the change needs after.
  void BeginItemModify(int ItemNo, int& ModifyData);
  void EndItemModify(int ItemNo, int ModifyData);

  // --- List-marker renumbering ---
  // A numbered marker's width depends on its counter, so an edit that
  // renumbers a list must re-lay the paragraphs up to the list's last
  // marker. ListNos: the numbered lists with markers in StartNo..EndNo
  // (widened to paragraphs), null when there is nothing to look at.
  // LastMarkerIndex: the last such marker's index in the marker list, or for
  // a deletion the index just before the first one. FirstItemNo: the last
  // item of the widened range.
  void PrepareForUpdateRangeAfterMarkers(int StartNo, int EndNo, std::unique_ptr<TXnIntegerList>& ListNos,
                                         int& LastMarkerIndex, int& FirstItemNo, bool ForDeletion);
  // Re-lays the paragraphs after FirstItemNo up to the last marker after
  // LastMarkerIndex of the lists in ListNos (or of ListNo alone when ListNos
  // is null), and records the range for undo.
  void UpdateAfterMarkers(int FirstItemNo, int LastMarkerIndex, int ListNo, const TXnIntegerList* ListNos);
  void UpdateRangeAfterMarkers(int StartNo, int EndNo);

  // --- CSS classes, paragraph formats, lists and links ---
  // The editor never changes a CSS rule: a combination of rules that no
  // style of the sheet has becomes an automatic "#n" style of the sheet.
  //
  // The paragraphs the selection (or the caret) touches take HtmlStyle's
  // paragraph format, paragraph class and CSS table (SetStyle), in the undo
  // group the caller opened. HtmlLink has no effect.
  void ApplyTextPara(const TXnFieldStyle& HtmlStyle, const TXnHtmlLink* HtmlLink);
  // The same paragraphs take HtmlStyle as field style and its matching
  // paragraph style, recorded into the caller's group. UseConversion has no
  // effect.
  void ApplyParaStyle(const TXnFieldStyle& HtmlStyle, bool UseConversion);
  // The selected text takes HtmlStyle's text class of its CSS table; with
  // AHtmlLink it also becomes that link (LinkId not 0) or loses its link
  // (LinkId 0). One undo step. Without a selection the class becomes the
  // current one for typing (an empty text item at the caret takes it too).
  // A literal nullptr is ambiguous between the two forms: pass a typed one.
  void ApplyCssTextStyle(const TXnFieldStyle& HtmlStyle, const TXnHtmlLink* AHtmlLink = nullptr);
  // The same with the link of ANameItem (none when it is null or unlinked).
  void ApplyCssTextStyle(const TXnFieldStyle& HtmlStyle, const TCustomXNItemInfo* ANameItem);
  // List markers of the selected paragraphs, as one undo step. ARecursive
  // has no effect.
  void ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive,
                      TXNParaListOperation Operation);
  // The worker of ApplyListStyle on StartNo..EndNo (widened to paragraphs),
  // recording into the open group; the selection ends follow the items.
  void ApplyListStyle_(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive,
                       TXNParaListOperation Operation, int& ItemsAdded, int& StartNo, int& EndNo,
                       int& SelStartNo, int& SelEndNo, TXnIntegerList& ListNos, int& LastVWMarkerIndex);
  // The style for item ItemNo with text class CssClassName of table CssTabNo
  // and link HtmlLink (null: the item's own). May append an automatic style
  // to the sheet; never changes the document.
  int GetNewCssStyle(int ItemNo, const std::string& CssClassName, int CssTabNo, const TXnHtmlLink* HtmlLink);
  // The paragraph work of ApplyTextPara on items StartItemNo..EndItemNo,
  // unrecorded: call it through Do_StylePara.
  void SetStyle(int StartItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle, bool& FullReformat,
                const TXnHtmlLink* HtmlLink);
  // Records the items' old paragraph values, then SetStyle.
  void Do_StylePara(int FirstItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle, bool& FullReformat,
                    const TXnHtmlLink* HtmlLink);
  // The style of HtmlStyle's paragraph format in its CSS table without a
  // paragraph class; -1.
  int GetFormatStyle(const TXnFieldStyle& HtmlStyle) const;
  // The paragraph style of table pn with format Pf, else of table 0; -1.
  int Search_p(int pn, TXNParaFormat Pf) const;
  // Item ItemNo takes a copy of Link's values, or loses its link for a null
  // or unlinked Link; recorded. Kinds without links are left alone.
  void Do_HtmlLink(int ItemNo, const TXnHtmlLink* Link);
  // A text item's Unicode flag, recorded (its text is converted apart).
  void Do_UnicodeFlag(int ItemNo, bool Unicode);

  // --- Current style and notifications for the editor control ---
  const TXnFieldStyle& GetCurHtmlStyle() const { return FCurHtmlStyle; }
  // Without events.
  void SetCurHtmlStyle(const TXnFieldStyle& HtmlStyle) { FCurHtmlStyle = HtmlStyle; }
  // The control stores the style and tells its listeners.
  virtual void SetCurStyleCss(const TXnFieldStyle& HtmlStyle) { FCurHtmlStyle = HtmlStyle; }
  // The selection as item positions, or the caret position twice.
  void GetSelectionBoundsEx(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                            bool Normalize);

  int GetParaEndItemNo(int ItemNo) const;
  void SetParaStyle(int StartItemNo, int EndItemNo, int ParaNo, bool& FullReformat);
  void SetParaStyle(int StartItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle, bool& FullReformat);

  // Section minimum width test after a text change (old width, new width
  // against the document width).
  bool NFR2(int ItemNo, int OldWidth);

  int FPrevTextStyleNo = 0;
  TXnFieldStyle FPrevHtmlStyle;
  TXnFieldStyle FCurHtmlStyle;
  int CaretHeight = 0;
  int CaretX = 0, CaretY = 0;  // document coordinates of the caret's top
  std::vector<TXNCharPos> CharEnds;
  int FCurTextStyleNo = 0;
  int FCurParaStyleNo = 0;
  TXNUndoList UndoList;
  TXNUndoList RedoList;
  TXNUndoDest UndoDest = udNone;
  int CaretDrawItemNo = -1;
  int CaretOffs = -1;
  bool FirstTimeInsert = false;

  // --- Protection and edit areas ---
  // Whether item ItemNo refuses Option. A template item refuses every option
  // but style protection; an edit-area border lets text in at its inner
  // edge (caret just after a left border, just before a right one) while
  // still refusing deletion there.
  bool IsProtected(int ItemNo, TXNProtectOption Option);
  bool IsParaProtected(const TXnFieldStyle& StylePara, TXNParaOption Option) const;
  bool IsParaProtected(int ParaNo, TXNParaOption Option) const;
  // The item's paragraph is read-only.
  bool IsItemParaProtected(int ItemNo) const;
  bool IsNotEditArea(int ItemNo) const;
  // Nothing may go after item FirstItemNo (-1: before item 0); beeps when so.
  bool IsSticking(int FirstItemNo);
  // The selection may be deleted or typed over.
  bool CanDelete();

  // --- Change notification ---
  void Change() { ChangeEx(true); }
  // The control overrides to mark itself modified and fire its events; the
  // base marks the data and, with ClearRedo, drops the redo list.
  virtual void ChangeEx(bool ClearRedo);
  bool Modified = false;

  // --- Typing, insertion and deletion ---
  void KeyPress(char Key);
  // Types one character (a longer text goes in whole) at the caret. Text is
  // in the current text style's encoding.
  void InsertTextTyping(const std::string& Text);
  void OnEnterPress_(bool Shift);
  void OnDeletePress_(bool Ctrl, bool MovedFromLineEnd);
  void OnBackSpacePress_(bool Ctrl, bool MultiDelete);
  // False when refused.
  bool DeleteSelection_();
  // Inserts Info with text s at the caret; Info is taken (freed when
  // refused). False when refused.
  bool InsertSomething(std::unique_ptr<TCustomXNItemInfo>& Info, std::string& s, bool CaretBefore);
  void InsertString(std::string& s, TXnFieldStyle& HtmlStyle, bool CaretBefore);
  bool InsertFirstXNFItem(int& Index, std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item, bool EditFlag,
                          bool& FullReformat, int& NewListNo) override;
  // Plain text in the document's code page; lines become paragraphs.
  void InsertText_(const std::string& Text, bool AutoTag, bool CaretBefore, bool Symb);
  // UTF-16 text as bytes (two a character).
  void InsertTextW_(const std::string& Text, bool CaretBefore, bool Symb);
  // The document text (XNF) of Stream at the caret; the reader's result.
  bool InsertXNFFromStreamEd_(std::string_view Stream);
  // RTF at the caret through the RTF reader; false when it failed or no
  // reader is there.
  bool InsertRTFFromStreamEd_(std::string_view Stream);
  void AfterAddingText(int StartItemNo, int EndItemNo, int ItemsAdded, int DIStartNo, int DIEndNo,
                       bool FullReformat, bool CaretBefore);
  void ConcateAfterAdding(int& InsertPoint, int& LastInserted, int& Offs, int& ItemsAdded);
  // One item into the list at the caret, the insertion tests applied;
  // Info comes back null when it was consumed or refused.
  bool InsSomething(std::unique_ptr<TCustomXNItemInfo>& Info, std::string& s, int& NewListNo, bool& FullReformat,
                    int& ItemsAdded, int& InsertPoint);
  // The view's RTF import settings, made on first use.
  virtual TXNRTFReaderProperties* GetRTFProperties();

 protected:
  bool InsertPastedItem(int Index, std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item,
                        bool First) override;
  int ParaStartForLayout(int ItemNo) override;

 private:
  // True when item ItemNo, just inserted into a line of paragraph style
  // ParaNo, cannot have made that line wider than it was.
  bool InsertedItemKeepsLineWidth(int ItemNo, int ParaNo);
  // While a paste puts item after item into one paragraph, each insertion
  // needs the first item of the caret's paragraph (to re-lay its line from
  // inside the paragraph) and of its line (for the line's indent when the
  // item is wider than the one before it). Both are kept from one insertion
  // to the next: First starts a paragraph (a line) or is item 0, and no item
  // after it up to KnownTo does, so a look-up steps back only over what went
  // in since. Kept only for the length of one paste; every insertion
  // forgets what it may have changed.
  struct StartMemo {
    int First = -1;
    int KnownTo = -1;
  };
  StartMemo FPasteParaStart, FPasteLineStart;
  bool FKeepParaStart = false;
  // While a paste of document text puts its items in, the layout waits:
  // each item goes in at a caret kept as an item position, and the
  // paragraphs the paste touched are laid out once at its end. Laying out
  // the caret's lines and placing the caret on them again for every pasted
  // item cost a whole line per item, however short the item.
  struct DeferredPaste {
    bool active = false;
    bool changed = false;  // an item went in (or one was replaced)
    int caretItem = -1, caretOffs = 0;
    // The draw lines, laid out before the paste, that it may change: from
    // the start of the caret's paragraph to the item after the caret's.
    int startDrawItem = -1, endDrawItem = -1;
    int itemsBefore = 0;
  };
  DeferredPaste FPaste;
  // Starts deferring when the document is laid out and has a caret.
  void BeginDeferredPaste();
  // Lays out what the paste changed and places the caret where the last
  // item put it; nothing when nothing changed.
  void EndDeferredPaste();
  // The caret after an insertion at ItemNo, as PlaceCaret leaves it: the
  // position and the current styles (a marker's caret goes to its text).
  void MoveDeferredCaret(int ItemNo, int Offs);
  // The current styles taken from the caret's item, as a caret move takes
  // them.
  void TakeCaretStyles(const TCustomXNItemInfo& ParaItem, const TCustomXNItemInfo& TextItem);
  // The first item of ItemNo's paragraph (Line: of its line), from Memo.
  int KeptStart(StartMemo& Memo, int ItemNo, bool Line);
  // Items from ItemNo on were inserted, deleted or given other line flags.
  void ForgetParaStartFrom(int ItemNo);
  struct InsertPlace;
  // A piece of inserted text: its characters in the target encoding, and
  // whether it starts a paragraph (else a line-break line) and a page.
  struct TextSegment {
    std::string text;
    bool newPara = true;
    bool pageBreak = false;
  };
  void InsertSegments(std::vector<TextSegment>& Segs, bool Unicode, bool CaretBefore, bool Symb);
  // The caret to an item position; DontChangeStyle keeps the current
  // styles, RefreshBefore repaints first.
  void PlaceCaret(int ItemNo, int Offs, bool DontChangeStyle, bool RefreshBefore);
  bool InsBesideNonText(InsertPlace& p);
  bool InsReplacingEmpty(InsertPlace& p);
  bool InsIntoText(InsertPlace& p);
  void AdjustCaret(int ItemNo, int Offs, bool ApplyPara);
  bool CanJoin(int FirstItemNo) const;
  void KeepParaValues(int StartItemNo, int EndItemNo);
  void DelItem(int ItemNo, bool& FullReformat);
  void DelItems(int StartItemNo, int EndItemNo, bool& FullReformat);
  void Join(int FirstItemNo);
  void UpdateMarkersAfterDeletion(bool FullReformat, int ItemNo, int LastMarkerIndex, const TXnIntegerList* ListNos);
  void CaretParaBounds(int& First, int& Last);
  void TypeInPlace(int ItemNo, int p, const std::string& Text);
  void InsertTypedItem(const std::string& Text);
  void AddEmptyLine(bool Shift);
  // Enter inside a paragraph section, OldWidth the section's minimum width
  // before it.
  void WrapCurrentItem(bool Shift, bool FullFormat, int OldWidth, int First, int Last);
  void WrapNextItem(bool Shift, bool FullFormat, int OldWidth, int First, int Last);
  void BreakTextItem(bool Shift, bool FullFormat, int OldWidth, int First, int Last);
  void DelAtTheMiddle(bool Ctrl, bool MovedFromLineEnd);
  void DelAtTheEndOfParaSection(int ItemNo, int First, int Last);
  void DelDeleteEmptyString(int ItemNo, bool Current, int First, int Last);
  void DelConcateItems(int ItemNo, int First, int Last);
  void DelMoveToThis(int ItemNo, int First, int Last);
  void BsAtTheBeginningOfParaSection(int First, int Last);
  void BsNotAtTheBeginning(bool Ctrl, bool MultiDelete, int First, int Last);
  void BsDeleteSubstring(int ItemNo, int p, int n, int First, int Last);
  void BsReplaceWithEmptyText(int ItemNo, int First, int Last);
  void BsDeleteItem(int ItemNo, int First, int Last);
  void BsDeleteCurrentEmptyString(int First, int Last);
  void BsDeletePrevEmptyString(int First, int Last);
  void BsConcateItems(int First, int Last);
  void BsMoveToPrev(int First, int Last);
  void RefuseWithBeep() { Beep(); }
  std::unique_ptr<TXNRTFReaderProperties> FRTFReadProperties;
  bool FPastingEd = false;  // the XNF reader is pasting through the editing path

 public:

 private:
  bool IsRightToLeftPara(int ItemNo) const;
  void AddCharPos(int X, int DrawItemNo, int Offset, int MoveRightTo, bool Take);
  void BuildSimple(int i, int First, int DLOffs);
  bool BuildAdvanced(int i, int First, int DLOffs);
  void SetCaretToDrawItem(int DrawItemNo, int Offs, bool Right);
  int LastCaretPos() const;
  void MoveToLine(int Target, int X);
  void PutItem(int ItemNo, std::string& s, std::unique_ptr<TCustomXNItemInfo> Item);
  bool ParaChangeAllowed(int i, int ParaNo) const;
  std::unique_ptr<TXNUndoParaListInfo> ParaRecord(int FirstItemNo, int EndItemNo) const;
  bool NewLineBegin(int ItemNo, bool SameAsPrev, bool& FullReformat, int& LastAffected);
  void NewLineEnd(int ItemNo, bool SameAsPrev, bool AutoState);
  void TextModifying(int ItemNo, std::string& Text);
};

// A text copy of li for the far half of a split: its look and tag, its line
// flag and encoding, nothing else of its options; made for the document
// XNData, owned by the caller.
std::unique_ptr<TCustomXNItemInfo> XN_CreateTextCopy(const TCustomXNItemInfo& li, TCustomXNData* XNData);

}  // namespace lumen
