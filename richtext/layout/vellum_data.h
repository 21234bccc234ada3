#pragma once

// The document a view owns, answering every layout question from the view's
// own state (margins, client size, scroll position in units) and passing
// what needs the window (repaints, scroll bars, the clipboard, events) to a
// TXNViewWindow. No toolkit here: the Qt view implements the window.

#include <functional>
#include <string>
#include <vector>

#include "richtext/layout/background.h"
#include "richtext/layout/formatted_data.h"

namespace lumen {

// What the document needs of its window.
class TXNViewWindow {
 public:
  virtual ~TXNViewWindow() = default;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void Invalidate() = 0;
  virtual void InvalidateRect(const Rect& r) = 0;
  // The scroll ranges and positions changed.
  virtual void ScrollBarsChanged() = 0;
  virtual void SetClipboard(const TXNClipboardPayload& Payload) = 0;
  virtual void SetCursor(int Cursor) { (void)Cursor; }
  virtual void ClientToScreen(int& X, int& Y) { (void)X, (void)Y; }
  // The window, or an editor inside it, has the keyboard focus.
  virtual bool HasFocus() const { return false; }
  // The window takes the keyboard focus, as a click gives it.
  virtual void TakeFocus() {}
};

enum TXNTabNavigationType : uint8_t { xntnNone = 0, xntnTab, xntnCtrlTab };

// Where the keyboard focus came from when the view walks its items.
enum class TXNTabFrom : uint8_t { Nowhere, View, OtherControl };
// What the view does after a walk: keep the focus, take the focus itself,
// hand it to the next control (wrapping round into the view's own items
// when there is no other and an item had the focus).
enum class TXNTabResult : uint8_t { Stay, FocusView, LeaveView, LeaveViewOrWrap };

// Keyboard focus among focusable items and buffered painting.
class TXNControlData : public TCustomXNFormattedData {
 public:
  explicit TXNControlData(TXNRStyle* Style = nullptr) : TCustomXNFormattedData(Style) {}
  // Draws the background of the clip (client coordinates) into the buffer
  // Canvas, then the document; an error while painting leaves "Error:" and
  // its message in red at the buffer's top-left instead of escaping.
  void PaintBuffered(Canvas& Canvas, const Rect& Clip, const TXNBackground& Background,
                     TColor BackColor);

  // Moves the item focus one step with Tab (Shift: backwards).
  TXNTabResult DoTabNavigation(bool Shift, TXNTabFrom PrevCtrl);
  // The focus rectangle of the focused item, drawn on a surface whose
  // origin is Clip's top-left corner (client coordinates).
  void DrawFocusedRect(Canvas& Canvas, const Rect& Clip);
  // Client rectangles of the focus rectangle; empty without a focused item
  // that shows one.
  std::vector<Rect> FocusRects();
  void ExecuteFocused();

  void AdjustFocus(int NewFocusedItemNo, TCustomXNData* TopLevelXNData,
                   int TopLevelItemNo) override;
  void Deselect(bool MakeEvent) override;
  void ClearTemporal() override;

  int TopLevelFocusedItemNo = -1;
  TCustomXNData* TopLevelFocusedXNData = nullptr;
  TXNTabNavigationType TabNavigation = xntnTab;
};

// Units: the vertical position is kept in units of FSmallStep pixels, so a
// scroll bar never needs more than 32000 of them.
class TVellumXNData : public TXNControlData {
 public:
  static constexpr int kMaxVUnits = 32000;
  static constexpr int kDefSmallStep = 10;

  TVellumXNData(TXNViewWindow* Window, TXNRStyle* Style);

  // --- Layout questions ---
  TXNFlags GetFlags() const override { return Flags; }
  void SetFlags(TXNFlags Value) override { Flags = Value; }
  int GetAreaWidth() override { return XSize; }
  int GetLeftMargin() override { return LeftMargin; }
  int GetRightMargin() override { return RightMargin; }
  int GetTopMargin() override { return TopMargin; }
  int GetBottomMargin() override { return BottomMargin; }
  int GetMinTextWidth() override { return MinTextWidth; }
  int GetMaxTextWidth() override { return MaxTextWidth; }
  void AdjustVScrollUnits() override;
  void SetDocumentAreaSize(int Width, int Height, bool UpdateH) override;
  int GetHOffs() override { return HPos; }
  int GetVOffs() override { return VPos * FSmallStep; }
  int GetWidth() override { return window_ ? window_->ClientWidth() : 0; }
  int GetHeight() override { return window_ ? window_->ClientHeight() : 0; }
  void ScrollTo(int Y, bool Redraw) override {
    if (!State.Contains(xnstNoScroll)) SetVPos(Y / FSmallStep, Redraw);
  }
  void HScrollTo(int X) override {
    if (!State.Contains(xnstNoScroll)) SetHPos(X);
  }
  int GetVSmallStep() override { return FSmallStep; }
  TColor GetColor() override;
  void InvalidateRect(const Rect& r) override {
    if (window_) window_->InvalidateRect(r);
  }
  void Invalidate() override {
    if (window_) window_->Invalidate();
  }
  void SetClipboard(const TXNClipboardPayload& Payload) override {
    if (window_) window_->SetClipboard(Payload);
  }
  void SetCursor(int NewCursor) override {
    if (window_) window_->SetCursor(NewCursor);
  }
  int GetNormalCursor() override { return Cursor; }
  bool IsControlFocused() override { return window_ && window_->HasFocus(); }
  void FocusParentControl() override {
    if (window_) window_->TakeFocus();
  }
  TXNBiDiMode GetBiDiMode() const override { return BiDiMode; }

  // --- Events, fired when assigned ---
  bool IsAssignedJump() override { return static_cast<bool>(OnJump); }
  bool IsAssignedXNDblClick() override { return static_cast<bool>(OnXNDblClick); }
  bool IsAssignedCopy() override { return static_cast<bool>(OnCopy); }
  void DoJump(int id) override {
    if (OnJump) OnJump(id);
  }
  void DoXNMouseMove(int id) override {
    if (OnXNMouseMove) OnXNMouseMove(id);
  }
  bool IsAssignedXNMouseDown() override { return static_cast<bool>(OnXNMouseDown); }
  bool IsAssignedXNMouseUp() override { return static_cast<bool>(OnXNMouseUp); }
  bool IsAssignedXNRightClick() override { return static_cast<bool>(OnXNRightClick); }
  void DoXNMouseDown(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) override {
    if (OnXNMouseDown) OnXNMouseDown(Button, Shift, ItemNo, X, Y);
  }
  void DoXNMouseUp(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) override {
    if (OnXNMouseUp) OnXNMouseUp(Button, Shift, ItemNo, X, Y);
  }
  void DoXNRightClick(const std::string& Word, int StyleNo, int X, int Y) override {
    if (OnXNRightClick) OnXNRightClick(Word, StyleNo, X, Y);
  }
  void ClientToScreen(int& X, int& Y) override {
    if (window_) window_->ClientToScreen(X, Y);
  }
  void DoXNDblClick(const std::string& Word, int StyleNo) override {
    if (OnXNDblClick) OnXNDblClick(Word, StyleNo);
  }
  void DoSelect() override {
    if (OnSelect) OnSelect();
  }
  void DoCopy() override {
    if (OnCopy) OnCopy();
  }
  void ItemAction(TXNItemAction Action, TCustomXNItemInfo* Item, std::string& Text,
                  TCustomXNData* XNData) override {
    if (OnItemAction) OnItemAction(Action, Item, Text, XNData);
  }

  // --- Scrolling ---
  // Only a positive step that keeps the range within kMaxVUnits is taken.
  void SetVSmallStep(int Value);
  void SetVPos(int Units, bool Redraw);
  void SetHPos(int Pixels);
  // Scroll-bar figures: ranges and pages in units (vertical) and pixels.
  void UpdateScrollBars(int XS, int YS, bool UpdateH);
  int VScrollMax() const { return YSize - 1; }
  int VScrollPage() const { return FVScrollPage; }
  int HScrollMax() const { return XSize - 1; }

  // --- Stored text ---
  using TCustomXNData::LoadXNFFromString;
  using TCustomXNData::SaveXNFToStream;
  // Loads XNF text (an empty one loads the empty default document); the
  // colour and background it holds go to Color and Background, the margins,
  // text widths and direction of its layout record to the view. OnLayout
  // is told first (xndsmLoadFromBase) and may mark the text a text template.
  bool LoadXNFFromString(std::string_view Str, int CssTabId, int DbId, bool TableTechBorder);
  // Writes the whole document with CreateLayoutInfo's record, after OnLayout
  // (xndsmSaveToBase) had its say.
  bool SaveXNFToStream(std::string& Stream);
  // Rebuilds the document from its own stored text and keeps the first
  // visible item in view; template, edit areas and form stay what they were.
  void RefreshFromCache(int CssTabId, int DbId, bool PostFormat, bool TableTechBorder);

  // --- The layout record ---
  // A record of the view's margins, text widths and direction, and of what
  // the last load said of the document itself: the page template it is built
  // on, whether it is a text template, the form it makes. Without an owner
  // that supplies these on saving they are written back as they were read.
  TXNLayoutInfo CreateLayoutInfo() const;
  // The view takes the seven values of its own from Layout.
  void ApplyLayoutInfo(const TXNLayoutInfo& Layout);
  // The view's margins, text widths and direction as it was made, before any
  // document's record set them.
  void ResetLayoutInfo();
  // Around every load and save: the owner reads or fills the record.
  std::function<void(TXNLayoutInfo& Layout, TXnDataSaveMode SaveMode)> OnLayout;
  // The template, text-template flag and form of the loaded document.
  TXNLayoutInfo DocumentLayout;
  // Formats for the window's current size.
  void FormatView();

  TXNFlags Flags = TXNFlags::FromBits(267);
  static constexpr int kDefaultMargin = 5;
  int LeftMargin = kDefaultMargin, RightMargin = kDefaultMargin, TopMargin = kDefaultMargin,
      BottomMargin = kDefaultMargin;
  int MinTextWidth = 0, MaxTextWidth = 0;
  TXNBiDiMode BiDiMode = xnbdUnspecified;
  int Cursor = 0;
  TColor Color = clNone;  // the view's own colour; clNone takes the sheet's
  TXNBackground Background;
  int FSmallStep = kDefSmallStep;
  int WheelStep = 2;
  int XSize = 0, YSize = 0;  // pixels, units
  int HPos = 0, VPos = 0;    // pixels, units

  std::function<void(int)> OnJump;
  std::function<void(int)> OnXNMouseMove;
  std::function<void(const std::string&, int)> OnXNDblClick;
  using MouseEvent = std::function<void(TXNMouseButton, TXNShiftState, int ItemNo, int X, int Y)>;
  MouseEvent OnXNMouseDown;
  MouseEvent OnXNMouseUp;
  std::function<void(const std::string&, int Style, int X, int Y)> OnXNRightClick;
  std::function<void()> OnSelect;
  std::function<void()> OnCopy;
  // An item is inserted, changes its text, is freed or goes to an undo
  // record; an inserted item's Text may be changed.
  std::function<void(TXNItemAction, TCustomXNItemInfo* Item, std::string& Text, TCustomXNData* XNData)>
      OnItemAction;
  // After the document scrolled.
  std::function<void()> OnVScrolled;
  std::function<void()> OnHScrolled;

 private:
  // LoadXNFFromString with a record the caller has begun (a refresh keeps
  // the text-template flag).
  bool LoadWithLayout(std::string_view Str, int CssTabId, int DbId, bool TableTechBorder, TXNLayoutInfo Layout);

  TXNViewWindow* window_;
  int FVScrollPage = 0;
  // The stored text a refresh writes and reads back: kept from one refresh
  // to the next, so that refreshing a long document allocates and faults in
  // no new output each time.
  std::string refresh_text_;
};

}  // namespace lumen
