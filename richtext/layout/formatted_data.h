#pragma once

// Draw lines: the item list of a document turned into rectangles in document
// pixels, one run of one item each, grouped into screen lines. Everything the
// layout needs from its window (size, margins, scrolling, the surface) comes
// through the virtual interface of TCustomXNFormattedData, so the whole chain
// runs without a display.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "richtext/layout/clipboard_payload.h"
#include "richtext/model/draw_line.h"
#include "richtext/model/para_style.h"
#include "richtext/model/xn_data.h"

namespace lumen {

enum TXNFlag : uint8_t {
  xnflUseJumps = 0, xnflTrim, xnflShareContents, xnflUseExternalLeading, xnflMouseXYAlwaysCorrect,
  xnflAllowCustomDrawItems, xnflPrinting, xnflRootEditor, xnflRoot,
};
using TXNFlags = TXnSmallSet<TXNFlag, uint16_t>;

// The draw lines of a document, owning them. A reformat marks a range free,
// refills the freed slots in place and removes what is left in one block.
class TXNDrawLines {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TXNDrawLineInfo& operator[](int Index) const { return *items_[Index]; }
  TXNDrawLineInfo* Get(int Index) const { return items_[Index].get(); }
  void Add(std::unique_ptr<TXNDrawLineInfo> Item) { items_.push_back(std::move(Item)); }
  void Clear();
  // Room for `n` lines, so that a layout does not grow the list by copying.
  void Reserve(int n) { items_.reserve(static_cast<size_t>(std::max(n, 0))); }
  void MarkForDelete(int Index1, int Index2);
  void Insert(int Index, std::unique_ptr<TXNDrawLineInfo> Item);
  void DeleteMarked();
  // The run's text (in the item's encoding).
  void GetString(int Index, const TCustomXNData& Items, std::string& s) const;
  void GetSubString(int Index, const TCustomXNData& Items, std::string& s, int AStartIndex,
                    int ALength) const;

 private:
  std::vector<std::unique_ptr<TXNDrawLineInfo>> items_;
  int start_deleted_ = -1;
  int deleted_count_ = 0;
};

class TCustomXNFormattedData;

// One hyperlink rectangle.
struct TXNJumpInfo {
  TCustomXNFormattedData* XNData = nullptr;
  int l = 0, t = 0, w = 0, h = 0;
  int id = 0;
  int DrawItemNo = 0;
  int Cursor = 0;
};

// Options of GetDrawItemNo.
inline constexpr int gdinFirstVisible = 1;
inline constexpr int gdinLastVisible = 3;

// View options of a document; the numbers are the bits of the stored set.
enum TXNOption : uint8_t {
  xnoAllowSelection = 0, xnoSingleClick = 1, xnoScrollToEnd = 2, xnoClientTextWidth = 3,
  xnoShowCheckpoints = 4, xnoShowPageBreaks = 5, xnoAutoCopyUnicodeText = 6, xnoAutoCopyText = 7,
  xnoAutoCopyXNF = 9, xnoAutoCopyImage = 10, xnoAutoCopyRTF = 11, xnoFormatInvalidate = 12,
  xnoDblClickSelectsWord = 13, xnoRClickDeselects = 14,
};
using TXNOptions = TXnSmallSet<TXNOption, uint16_t>;
inline constexpr uint16_t kXnDefaultOptions = 32421;
inline constexpr const char* kXnDefaultDelimiters = " .;,:(){}\"/\\";

// Mouse buttons and the shift state of a mouse event.
enum TXNMouseButton : uint8_t { mbLeft = 0, mbRight, mbMiddle };
enum TXNShiftStateBit : uint8_t { ssShift = 0, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TXNShiftState = TXnSmallSet<TXNShiftStateBit>;

class TCustomXNFormattedData;

// An item that handles the mouse over itself (a table). Coordinates are
// relative to the item's top-left corner. A press the item answers true
// to captures the mouse for it until the button is released.
class TXNMouseItem {
 public:
  virtual ~TXNMouseItem() = default;
  virtual bool ItemMouseDown(TXNMouseButton Button, TXNShiftState Shift, int X, int Y, int ItemNo,
                             TCustomXNFormattedData& XNData) = 0;
  virtual void ItemMouseMove(TXNShiftState Shift, int X, int Y, int ItemNo, TCustomXNFormattedData& XNData) = 0;
  virtual void ItemMouseUp(TXNMouseButton Button, TXNShiftState Shift, int X, int Y, int ItemNo,
                           TCustomXNFormattedData& XNData) = 0;
  // A rule being dragged: its position in item coordinates, vertical or
  // horizontal; the view draws it over the document.
  virtual bool GetFeedbackRule(bool& Vertical, int& Pos) const {
    (void)Vertical, (void)Pos;
    return false;
  }
  // Appends the links of the documents the item holds (a table's cells)
  // to Jumps, numbered on from StartJumpNo, which moves past them; (Left,
  // Top) is the item's place in its document.
  virtual void BuildJumps(int Left, int Top, int& StartJumpNo, std::vector<TXNJumpInfo>& Jumps) {
    (void)Left, (void)Top, (void)StartJumpNo, (void)Jumps;
  }
  // The document placed the item at (Left, Top) in its client coordinates
  // (after a layout or a scroll): controls shown over it follow.
  virtual void AdjustInserted(int Left, int Top, bool AdjustY) { (void)Left, (void)Top, (void)AdjustY; }
};

// Resolutions of the surface and of the screen, from the surface.
void XN_InfoAboutSaD(TXNScreenAndDevice& sad, Canvas& Canvas);

class TCustomXNFormattedData : public TCustomXNData {
 public:
  explicit TCustomXNFormattedData(TXNRStyle* Style = nullptr);
  ~TCustomXNFormattedData() override;

  // --- What the window supplies ---
  virtual void GetSADForFormatting(Canvas& Canvas, TXNScreenAndDevice& sad);
  virtual void GetOrigin(int& ALeft, int& ATop) {
    ALeft = 0;
    ATop = 0;
  }
  virtual void GetOriginEx(int& ALeft, int& ATop) { GetOrigin(ALeft, ATop); }
  virtual TXNFlags GetFlags() const = 0;
  virtual void SetFlags(TXNFlags Value) = 0;
  virtual int GetAreaWidth() = 0;
  virtual int GetLeftMargin() = 0;
  virtual int GetRightMargin() = 0;
  virtual int GetTopMargin() = 0;
  virtual int GetBottomMargin() = 0;
  virtual int GetMinTextWidth() = 0;
  virtual int GetMaxTextWidth() = 0;
  virtual void AdjustVScrollUnits() = 0;
  virtual void SetDocumentAreaSize(int Width, int Height, bool UpdateH) = 0;
  virtual int GetHOffs() { return 0; }
  virtual int GetVOffs() { return 0; }
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // The root document's surface.
  virtual Canvas* GetCanvas();
  void SetCanvas(Canvas* c) { canvas_ = c; }
  virtual void ScrollTo(int Y, bool Redraw) = 0;
  virtual void HScrollTo(int X) = 0;
  virtual int GetVSmallStep() = 0;
  virtual TColor GetColor() = 0;
  // Told after every format (full: 0, last item, false).
  virtual void Formatted(int FirstItemNo, int LastItemNo, bool Partial) {
    (void)FirstItemNo, (void)LastItemNo, (void)Partial;
  }
  // The area to repaint after a partial reformat, in client coordinates.
  virtual void InvalidateRect(const Rect& r) { (void)r; }
  // True when the items are shared with another document.
  virtual bool ShareItems() const { return false; }

  // --- Formatting ---
  void Format(bool NoCaching);
  virtual void Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, Canvas* ACanvas,
                       bool OnlyTail, bool NoCaching);
  void StartFormatting() { State.Include(xnstSkipFormatting); }
  void EndFormatting() { State.Exclude(xnstSkipFormatting); }
  void GetIndents(int ItemNo, bool IsParaStart, int& FirstParaItemNo, int& LeftIndent,
                  int& RightIndent);
  virtual void ClearTemporal();
  void Clear() override;

  // --- Partial reformat ---
  void FormatParas(int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted);
  // As FormatParas after items went in behind the start of the screen line
  // StartDrawItemNo..EndDrawItemNo: the lines of the paragraph above the
  // line before it are kept, so that filling one long paragraph item by
  // item does not lay the paragraph out again for every item. Falls back
  // to FormatParas where no earlier line starts with an item of its own.
  void FormatParaFromLine(int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted);
  // MidPara: StartDrawItemNo starts a screen line inside a paragraph, with
  // the first piece of a text item.
  void FormatParasExact(int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted, bool NoCaching,
                        bool MidPara = false);
  // The first item of ItemNo's paragraph, for a re-layout that starts
  // inside a paragraph. An editor that inserts item after item into one
  // paragraph knows it without walking back over the paragraph each time.
  virtual int ParaStartForLayout(int ItemNo);
  void GetParaBounds(int DINo1, int DINo2, int& ParaStart, int& ParaEnd);

  // --- Minimum widths ---
  int CalculateMinDocWidthPlus(const TXNScreenAndDevice* sad, Canvas* ACanvas);
  int CalculateParaSectionsMinWidth(int StartItemNo, int EndItemNo, int& FirstParaItemNo,
                                    const TXNScreenAndDevice* sad, Canvas* ACanvas);
  int CalculateParaSectionsMinWidthDef(int StartItemNo, int EndItemNo);
  int CalculateParaSectionMinWidth(int StartItemNo, int& FirstParaItemNo,
                                   const TXNScreenAndDevice* sad, Canvas* ACanvas);
  int CalculateParaSectionMinWidthDef(int StartItemNo);
  int CalculatePureParaSectionWidth(int ItemNo, int& FirstParaItemNo, const TXNScreenAndDevice* sad,
                                    Canvas* ACanvas);
  int CalculateMinItemsWidthPlus(int StartItemNo, int EndItemNo, int& FirstParaItemNo,
                                 const TXNScreenAndDevice* sad, Canvas* ACanvas);
  int CalculateMinItemWidthPlus_WithoutPSWidth(int ItemNo, const TXNScreenAndDevice* sad,
                                               Canvas* ACanvas);
  int CalculateMinItemWidthPlusEx(int ItemNo);
  int CalculateMinItemsWidthPlusEx(int StartItemNo, int EndItemNo);
  int GetMaxIndent(int ItemNo, int& FirstParaItemNo);

  // --- Items and draw lines ---
  int GetOffsBeforeDrawItem(int DrawItemNo) const;
  int GetOffsAfterDrawItem(int DrawItemNo) const;
  void GetScreenLineBounds(int DrawItemNo, int& First, int& Last) const;
  void DrawItem2Item(int DrawItemNo, int DrawItemOffs, int& ItemNo, int& ItemOffs) const;
  void Item2DrawItem(int ItemNo, int ItemOffs, int& DrawItemNo, int& DrawItemOffs) const;
  void Item2FirstDrawItem(int ItemNo, int& DrawItemNo) const;
  int FindDrawItemByItem(int ItemNo) const;
  int GetDrawItemNo(int BoundLine, int Option) const;
  int GetFirstVisible(int TopLine) const { return GetDrawItemNo(TopLine, gdinFirstVisible); }
  virtual int GetFirstItemVisible();
  virtual int GetLastItemVisible();

  // --- Links and scrolling ---
  void BuildJumpsCoords(int& StartJumpNo, std::vector<TXNJumpInfo>* AJumps);
  void AdjustJumpsCoords();
  // Tells the items with controls over them (an open cell editor) where
  // they now stand in client coordinates; nothing while no control is shown.
  void AdjustChildrenCoords();
  virtual bool HasChildControls() { return false; }
  virtual void ShowRectangle(int Left, int Top, int Width, int Height);

  // --- View options and events (the view overrides; a sub-document asks its
  // root) ---
  virtual TXNOptions GetOptions() const { return Options; }
  virtual void SetOptions(TXNOptions Value) { Options = Value; }
  virtual std::string GetDelimiters() const { return kXnDefaultDelimiters; }
  // Whether character Index (1-based) of Str is a word delimiter; Unicode
  // units above 255 never are.
  bool IsDelimiter(std::string_view Str, int Index, TXNItemOptions ItemOptions) const;
  virtual bool IsAssignedJump() { return false; }
  virtual bool IsAssignedXNDblClick() { return false; }
  virtual void DoJump(int id) { (void)id; }
  virtual void DoXNMouseMove(int id) { (void)id; }
  virtual void DoXNDblClick(const std::string& ClickedWord, int StyleNo) {
    (void)ClickedWord, (void)StyleNo;
  }
  virtual bool IsAssignedXNMouseDown() { return false; }
  virtual bool IsAssignedXNMouseUp() { return false; }
  virtual bool IsAssignedXNRightClick() { return false; }
  // ItemNo is the item under the mouse or -1; X, Y client coordinates.
  virtual void DoXNMouseDown(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) {
    (void)Button, (void)Shift, (void)ItemNo, (void)X, (void)Y;
  }
  virtual void DoXNMouseUp(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) {
    (void)Button, (void)Shift, (void)ItemNo, (void)X, (void)Y;
  }
  // X, Y in screen coordinates.
  virtual void DoXNRightClick(const std::string& ClickedWord, int StyleNo, int X, int Y) {
    (void)ClickedWord, (void)StyleNo, (void)X, (void)Y;
  }
  virtual void ClientToScreen(int& X, int& Y) { (void)X, (void)Y; }
  virtual void DoSelect() {}
  virtual void DoOnSelection() {}
  virtual void Invalidate() {}
  virtual void SetCursor(int Cursor) { (void)Cursor; }
  // The window showing the document (or an editor inside it) has the
  // keyboard focus: the selection takes its active colours.
  virtual bool IsControlFocused() { return false; }
  // The control showing the document takes the keyboard focus; a document
  // inside an item asks the one it lies in.
  virtual void FocusParentControl();
  virtual int GetNormalCursor() { return 0; }

  // --- Painting ---
  // Paints the draw lines within AClipRect (client coordinates) with the
  // surface origin at the clip rectangle's top-left corner. The background
  // is the caller's.
  void PaintTo(Canvas& Canvas, Rect AClipRect);
  int ControlWidth();

  // --- Hit testing (document coordinates unless said) ---
  int FindDrawItemAtPos(int X, int Y) const;
  void FindDrawItemForSel(int X, int Y, int& No, int& Offs, bool Strict);
  // X, Y in client coordinates. Word is empty on a delimiter. Over an
  // item holding documents (a table's cells) the word is the one in the
  // document under the point, and XNData names that document (else this).
  bool FindWordAt(std::string& Word, int X, int Y, int& StyleNo, int& ItemNo, int& Offs);
  bool FindWordAt(std::string& Word, int X, int Y, int& StyleNo, int& ItemNo, int& Offs,
                  TCustomXNFormattedData*& XNData);
  bool GetItemCoords(int ItemNo, int& Left, int& Top) const;
  bool GetItemClientCoords(int ItemNo, int& Left, int& Top);
  // The item holding the mouse drags a rule: its position in client
  // coordinates (x for a vertical rule, y for a horizontal one).
  bool GetMouseFeedback(bool& Vertical, int& ClientPos);

  // --- Selection ---
  virtual void Deselect(bool MakeEvent);
  void SelectAll();
  bool SelectionExists(bool AllowReset);
  void GetSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const;
  void StoreSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const;
  void RestoreSelBounds(int StartNo, int EndNo, int StartOffs, int EndOffs);
  void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                          bool Normalize) const;
  void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
  // The selected text (bytes of the default code page, or UTF-16 bytes).
  std::string GetSelText(bool Unicode);

  // --- The chosen sub-document ---
  // A document held by an item (a table's cell) that the user works in:
  // clicked into, or opened for editing. Its text selection is the one
  // copied; leaving it lets the item clean up (CleanUpChosen). Neither is
  // owned; both are null when nothing is chosen.
  TCustomXNData* GetChosenXNData() override;
  TCustomXNItemInfo* GetChosenItem() override;
  // XNData (held by Item) becomes the chosen one; a different one chosen
  // before is let go first. A table's cell passes a document chosen inside
  // it on to the document that holds its items now (its cell editor's).
  virtual void AssignChosenXNData(TCustomXNData* XNData, TCustomXNItemInfo* Item);
  // Lets XNData go when it is the chosen one: its selection is dropped and
  // its item told (CleanUpChosen). Other documents are ignored.
  void UnassignChosenXNData(TCustomXNData* XNData);
  // Only the document changes (null: none); nobody is told.
  void SilentReplaceChosenXNData(TCustomXNData* XNData);

  // --- Mouse (client coordinates) ---
  void MouseDown(TXNMouseButton Button, TXNShiftState Shift, int X, int Y);
  void MouseMove(TXNShiftState Shift, int X, int Y);
  void MouseUp(TXNMouseButton Button, TXNShiftState Shift, int X, int Y);
  void MouseLeave();
  // The item of draw line DrawItemNo when it handles the mouse, with the
  // point (client X, Y) relative to that line's top-left corner.
  TXNMouseItem* MouseItemAt(int DrawItemNo, int X, int Y, int& ItemNo, int& IX, int& IY);
  // The double click at (X, Y): the view passes where the mouse is.
  void DblClick(int X, int Y);

  // --- Links ---
  // The first link whose rectangle holds the client point; null for none.
  const TXNJumpInfo* JumpAt(int X, int Y);
  // The left button went up at the client point: the pressed link jumps
  // when the point still lies on it.
  void ReleaseJump(int X, int Y);
  void InvalidateJumpRect(int id);
  void ClearLastJump();
  void ClearJumps();

  // --- Keyboard focus ---
  // The next item from ItemNo that takes the focus, or -1; TopLevelXNData
  // and TopLevelItemNo name where the focus really lands (a cell of a
  // table item may hold it).
  int GetNextFocusedItem(int ItemNo, bool GoForward, TCustomXNData*& TopLevelXNData,
                         int& TopLevelItemNo);
  void ClearFocus();
  virtual void AdjustFocus(int NewFocusedItemNo, TCustomXNData* TopLevelXNData,
                           int TopLevelItemNo) {
    (void)TopLevelXNData, (void)TopLevelItemNo;
    FocusedItemNo = NewFocusedItemNo;
  }

  // --- Search ---
  bool SearchText(bool Down, bool MatchCase, bool WholeWord, std::string s);
  // What Replace All would do from where SearchText starts now: every item
  // whose text changes, with its new text, in the order the search meets
  // them, and where the caret ends. The search is repeated as the editor's
  // Replace does it match after match (each next search starting at the
  // caret past the replacement), so the result is the same text. False, and
  // Plan empty, when a match lies where replacing it is more than a change
  // of the item's text (a protected, symbol or linked item, a read-only
  // paragraph, a match that is the whole item, a replacement holding line
  // ends or tabs), or when the search goes on into the documents an item
  // holds (a table's cells, which their own editors change): the caller
  // replaces match by match then.
  struct ReplacePlan {
    struct Change {
      int ItemNo = -1;
      std::string Text;  // the item's new text, in its encoding
    };
    std::vector<Change> Changes;
    int Count = 0;          // matches replaced
    int CaretItemNo = -1;   // where the caret ends, -1 when nothing changes
    int CaretOffs = 0;
  };
  bool PlanReplaceAll(bool Down, bool MatchCase, bool WholeWord, const std::string& What, const std::string& With,
                      ReplacePlan& Plan);

  // --- Copy ---
  // Copies the selection in the formats the options ask for (the editor's
  // own, text, Unicode text) and hands them to SetClipboard. True when the
  // options copy anything at all.
  bool CopyDef(TColor Color, const TXnBackgroundValues* Background);
  // The payload of CopyDef without handing it on.
  TXNClipboardPayload MakeCopyPayload(TColor Color, const TXnBackgroundValues* Background);
  // The picture of the one item the selection covers whole (a picture or a
  // form field); null for any other selection.
  const CanvasImage* GetSelectedImage();
  // The view puts the payload on the platform clipboard.
  virtual void SetClipboard(const TXNClipboardPayload& Payload) { (void)Payload; }
  virtual bool IsAssignedCopy() { return false; }
  virtual void DoCopy() {}
  void XNFGetLimits(bool Selection, int& StartItem, int& EndItem, int& StartOffs,
                    int& EndOffs) override;

  // The fields are ordered by size, so that no padding lies between them:
  // a table cell is a document, and a table holds thousands.
  TXNOptions Options = TXNOptions::FromBits(kXnDefaultOptions);
  bool AlreadyFormatted = false;
  int FSelStartNo = -1, FSelStartOffs = 0, FSelEndNo = -1, FSelEndOffs = 0;
  int FFirstJumpNo = 0;
  int FocusedItemNo = -1;
  int nJmps = 0;
  int LastItemFormatted = -1;
  int DocumentWidth = -1;
  int DocumentHeight = 0;
  int TextWidth = -1;
  // An item holding a selection of its own inside (a table with selected
  // cells); not owned.
  TCustomXNItemInfo* FPartialSelectedItem = nullptr;
  // The item shown active (drawn current): the caret's item when it shows
  // that state. Not owned; dropped with the draw lines.
  TCustomXNItemInfo* FActiveItem = nullptr;

 private:
  TCustomXNData* chosen_data_ = nullptr;
  TCustomXNItemInfo* chosen_item_ = nullptr;
  bool unassigning_chosen_ = false;
  // Whether the chosen document is still held by the chosen item in this
  // document; forgets both when not.
  bool ChosenStillHeld();

 public:

  // Resolution scaling of style-sheet lengths (screen to device).
  int DevX(int v) const;
  int DevY(int v) const;

  TXNDrawLines DrawItems;

  // Measuring calls layout has made (the caller resets it): one per run,
  // however many lines the run wraps into.
  int64_t MeasureCalls = 0;
  // Lines whose minimum width was worked out (the caller resets it); the
  // answers are cached, the walk over the lines is not.
  int64_t MinWidthLines = 0;
  // Items whose minimum width was asked, and items laid out (the caller
  // resets both): what an edit costs, counted where timing would flake.
  int64_t MinWidthItems = 0;
  int64_t ItemsLaidOut = 0;
  // Items stepped over back to a paragraph's start by re-layouts that begin
  // inside a paragraph (the caller resets it).
  int64_t ParaStartSteps = 0;

  // What the mouse and the document's own links leave behind in a view.
  struct TXNPointerState {
    std::vector<TXNJumpInfo> Jumps;
    int LastJumpMovedAbove = -1;
    int LastDIMovedAbove = -1;
    int LastJumpDowned = -1;
    // The item holding the mouse between a press and its release; -1: none.
    int FMouseCaptureItemNo = -1;
    TCustomXNFormattedData* LastXNDataMovedAbove = nullptr;
  };
  // Made on first use: a table cell never meets the mouse, and lists its
  // links in its table's document, so a table's thousands of cells do
  // without one.
  TXNPointerState& Pointer();
  // As it is; a fresh state's values when none was made.
  const TXNPointerState& PointerState() const;

 protected:
  struct LayoutState;
  // Where a search starts: after a selection at its moving end, else at the
  // visible edge in the search's direction. ItemNo -1: nothing lies that
  // way (searching up from the very start).
  virtual void SearchStart(bool Down, int& ItemNo, int& Offs);
  // A selection held as item positions while the draw lines are rebuilt;
  // StartNo -1: none.
  struct TXNItemSelection {
    int StartNo = -1, EndNo = -1, StartOffs = 0, EndOffs = 0;
  };
  TXNItemSelection KeepSelection() const;
  // Back to draw-line positions; positions past the items are clamped.
  void RestoreSelection(const TXNItemSelection& Kept);

  // One item into draw lines.
  void FormatItem(int ItemNo, LayoutState& st, Canvas& c, bool NoCaching);
  void FormatLine(const std::string& Text, int StartOffs, int Len, int ItemNo, LayoutState& st,
                  Canvas& c);
  void FormatWords(const std::string& Text, int ItemNo, LayoutState& st, Canvas& c);
  void FormatNonText(int ItemNo, LayoutState& st, Canvas& c, bool NoCaching);
  // The formatting surface's resolution differs from the screen's.
  bool Scaled() const { return sad_.ppixDevice != sad_.ppixScreen || sad_.ppiyDevice != sad_.ppiyScreen; }
  void OnStartNewLine(int ItemNo, LayoutState& st);
  void AddParaSpacing(int ItemNo, LayoutState& st, bool ScaleValues);
  void FinishScreenLine(LayoutState& st, int LineWidth, bool parafinished, int& ExtraSpace,
                        bool& dontdoit);
  void RearrangeLine(int Last, LayoutState& st);
  void AdjustLineHeight(LayoutState& st, int h);
  void ApplyTextStyle(int ItemNo, LayoutState& st, Canvas& c);
  const TXnParaInfo& ParaOf(int ItemNo) const;
  bool PrevIsMarker(int ItemNo) const { return ItemNo > 0 && GetItemStyle(ItemNo - 1) == kXnStyleMarker; }
  // True when no paragraph starts after ItemNo: one forward scan.
  bool InLastPara(int ItemNo) const;
  int MinTextItemWidth(int ItemNo, Canvas& c, const TXNScreenAndDevice* sad);

  TXNScreenAndDevice sad_;

 private:
  Canvas* canvas_ = nullptr;
  std::unique_ptr<TXNPointerState> pointer_;
};

// A document held by an item (a table cell) inside a list of them.
class TXNDataList;

class TXNItemFormattedData : public TCustomXNFormattedData {
 public:
  explicit TXNItemFormattedData(TXNDataList* AList);
  TCustomXNData* GetParentData() const override;
  TCustomXNData* GetAbsoluteParentData() const override;
  TCustomXNData* GetRootData() override;
  TCustomXNData* GetAbsoluteRootData() override;
  TXNFlags GetFlags() const override;
  void SetFlags(TXNFlags Value) override;
  int GetAreaWidth() override { return 0; }
  int GetLeftMargin() override { return 0; }
  int GetRightMargin() override { return 0; }
  int GetTopMargin() override { return 0; }
  int GetBottomMargin() override { return 0; }
  int GetMinTextWidth() override { return 0; }
  int GetMaxTextWidth() override { return 0; }
  int GetVSmallStep() override { return 0; }
  void AdjustVScrollUnits() override {}
  void SetDocumentAreaSize(int, int, bool) override {}
  void ScrollTo(int, bool) override {}
  void HScrollTo(int) override {}
  void ShowRectangle(int Left, int Top, int Width, int Height) override;
  int GetFirstItemVisible() override { return 0; }
  int GetLastItemVisible() override { return GetItemCount() - 1; }

  TXNDataList* FList;
};

// A list of sub-documents (a table row).
class TXNDataList {
 public:
  explicit TXNDataList(TCustomXNData* AParentXNData) { (void)AParentXNData; }
  virtual ~TXNDataList() = default;
  virtual TCustomXNData* GetParentXNData() const { return nullptr; }
  TXNFlags Flags{xnflTrim, xnflMouseXYAlwaysCorrect};
};

}  // namespace lumen
