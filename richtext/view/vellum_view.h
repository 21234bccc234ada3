#pragma once

// The document view: a scroll area whose viewport paints a TVellumXNData
// through the Qt surface and feeds it the mouse. Events the document posts
// to itself travel as Qt events within the process.

#include <QAbstractScrollArea>
#include <QCursor>
#include <QEvent>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas_qt/qt_canvas.h"
#include "richtext/layout/vellum_data.h"

class QPrinter;

namespace lumen {

// The MIME type of the editor's own clipboard format ("Vellum Format").
inline constexpr const char* kXnVellumMime = "application/x-lumen-vellum-format";

enum TXNEventType : uint8_t {
  xnetXNDblClick = 0, xnetJump = 1, xnetXNMouseUp = 2, xnetXNMouseDown = 3, xnetClick = 4,
  xnetDblClick = 5, xnetMouseMove = 6, xnetDragDrop = 7, xnetEndDrag = 8,
};

// What a view's stored text keeps besides its items. The stored writer
// always keeps the background; xnfoSaveBack tells the commands that change
// it that the change is the text's own and must be saved.
enum TXNFOption : uint8_t {
  xnfoSavePicturesBody = 0, xnfoSaveControlsBody = 1, xnfoSaveBack = 2, xnfoSaveBinary = 6,
};
using TXNFOptions = TXnSmallSet<TXNFOption, uint16_t>;
// Pictures and controls with their bodies, binary: 67.
inline const TXNFOptions kXnDefaultXNFOptions = TXNFOptions::FromBits(67);

// A posted event: the message travels by value inside the Qt event.
struct TXNMessageData {
  TXNEventType Event = xnetClick;
  std::string ClickedWord;  // double click
  int StyleNo = 0;          // double click
  int id = 0;               // jump
  int X = 0, Y = 0;         // mouse, drag and drop
  int ItemNo = 0;           // mouse
  TXNShiftState Shift;      // mouse
  TXNMouseButton Button = mbLeft;  // mouse up and down
  QObject* Obj = nullptr;   // drag and drop: the dragged object
};

class TXnVellum : public QAbstractScrollArea, public TXNViewWindow {
 public:
  // The sheet is not owned and must outlive the view; nothing is painted
  // without one.
  explicit TXnVellum(TXNRStyle* Style, QWidget* parent = nullptr);
  ~TXnVellum() override;

  // Makes the document a view of a derived class shows (the editor's
  // editable one); it is given this view as its window.
  using DataFactory = std::function<std::unique_ptr<TVellumXNData>(TXNViewWindow* Window, TXNRStyle* Style)>;

  TVellumXNData& XNData() { return *data_; }
  // The stored text's options (see TXNFOption).
  TXNFOptions XNFOptions = kXnDefaultXNFOptions;
  const TVellumXNData& XNData() const { return *data_; }
  void Format() { data_->FormatView(); }
  // A format for the window's size (nothing without a sheet): OnlyResized
  // keeps the lines when the widths stay; OnlyTail lays out only the items
  // added since the last format and, with xnoScrollToEnd, shows the end.
  void Format_(bool OnlyResized, bool ForceFormat, bool OnlyTail, bool NoCaching);

  // --- The document (the view's own operations; the data does the work) ---
  // Loads stored text; the caller formats next. False as the loader answers.
  bool LoadXNFFromString(std::string_view Str, int CssTabId, int DbId, bool TableTechBorder) {
    return data_->LoadXNFFromString(Str, CssTabId, DbId, TableTechBorder);
  }
  // The whole document, SelectionOnly or not.
  bool SaveXNFToStream(std::string& Stream, bool SelectionOnly) {
    (void)SelectionOnly;
    return data_->SaveXNFToStream(Stream);
  }
  void SaveToHtmlStringMiddle(TXnIntegerList& CssList, std::string& Result) {
    data_->SaveToHtmlStringMiddle(CssList, Result);
  }
  void RefreshFromCache(int CssTabId, int DbId, bool PostFormat, bool TableTechBorder) {
    data_->RefreshFromCache(CssTabId, DbId, PostFormat, TableTechBorder);
  }
  void Restyle(int CssTabId, bool PostFormat);
  void Clear();
  void SelectAll() { data_->SelectAll(); }
  void Deselect() { data_->Deselect(true); }
  bool SelectionExists() { return data_->SelectionExists(true); }
  std::string GetSelText() { return data_->GetSelText(false); }
  void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize) {
    data_->GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
  }
  void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs) {
    data_->SetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
  }
  bool CopyDef() { return data_->CopyDef(data_->GetColor(), &data_->Background); }
  int GetLineCount() const { return data_->GetItemCount(); }
  TCustomXNItemInfo* GetItem(int ItemNo) const { return data_->GetItem(ItemNo); }
  int GetItemNo(const TCustomXNItemInfo* Item) const { return data_->GetItemNo(Item); }
  int GetItemStyle(int ItemNo) const { return data_->GetItemStyle(ItemNo); }
  int GetOffsBeforeItem(int ItemNo) const { return data_->GetOffsBeforeItem(ItemNo); }
  int GetOffsAfterItem(int ItemNo) const { return data_->GetOffsAfterItem(ItemNo); }
  bool IsParaMarker(int ItemNo) const { return data_->IsParaMarker(ItemNo); }
  bool IsParaStart(int ItemNo) const { return data_->IsParaStart(ItemNo); }
  bool IsPrevTableViewer(int ItemNo) const { return data_->IsPrevTableViewer(ItemNo); }
  int GetParaNum(int ItemNo) const { return data_->GetParaNum(ItemNo); }
  int GetListMarkerInfo(int ItemNo, int& ListNo, int& ListLevel, int& StartFrom, bool& UseStartFrom) const {
    return data_->GetListMarkerInfo(ItemNo, ListNo, ListLevel, StartFrom, UseStartFrom);
  }
  bool GetItemCoords(int ItemNo, int& Left, int& Top) const { return data_->GetItemCoords(ItemNo, Left, Top); }
  int GetDocumentHeight() const { return data_->DocumentHeight; }
  int GetFirstItemVisible() { return data_->GetFirstItemVisible(); }
  int GetFirstJumpNo() const { return data_->FFirstJumpNo; }
  void SetFirstJumpNo(int Value);
  // The sheet is not owned; null paints the no-style text.
  void SetStyle(TXNRStyle* Value);
  void SetTableBorderTech(bool Value) { data_->SetTableBorderTech(Value ? 1 : 0); }
  void SetBackBitmap(const CanvasImage& Value);
  const CanvasImage& GetBackBitmap() const { return data_->Background.Bitmap; }
  void SetBackgroundStyle(TBackgroundStyle Value);
  TBackgroundStyle GetBackgroundStyle() const { return data_->Background.GetStyle(); }
  TXNLayoutInfo CreateLayoutInfo() const { return data_->CreateLayoutInfo(); }
  void ApplyLayoutInfo(const TXNLayoutInfo& Layout) { data_->ApplyLayoutInfo(Layout); }
  // Takes the document events and the view's own events of Source.
  void AssignEvents(const TXnVellum& Source);
  // The drag autoscroll timer, started once.
  void ActivateScrollTimer();
  static bool IsCopyShortcut(Qt::KeyboardModifiers Shift, int Key);
  static bool IsCutShortcut(Qt::KeyboardModifiers Shift, int Key);
  static bool IsPasteShortcut(Qt::KeyboardModifiers Shift, int Key);

  // Prints the document on Printer (paper, or a PDF file): laid out again
  // at the printer's resolution on the pages' printable area, broken into
  // pages where the room ends and before items that ask for a page break.
  // Answers the number of pages printed; raises EXnVellumError without a
  // sheet, std::runtime_error when the printer cannot be opened.
  int Print(QPrinter& Printer);
  // Posts a message to this view; it is dispatched from the event loop.
  void PostXNEvent(const TXNMessageData& Message);
  static QEvent::Type XNEventType();

  // TXNViewWindow.
  int ClientWidth() const override;
  int ClientHeight() const override;
  void Invalidate() override;
  void InvalidateRect(const Rect& r) override;
  void ScrollBarsChanged() override;
  void SetClipboard(const TXNClipboardPayload& Payload) override;
  void ClientToScreen(int& X, int& Y) override;
  // A link shows its cursor; 0 gives the view's own. The platform's split
  // cursors (kCrHSplit, kCrVSplit) and registered ones are shown too.
  void SetCursor(int Cursor) override;
  static constexpr int kCrHSplit = -14;
  static constexpr int kCrVSplit = -15;
  // Items name their own cursors by number (a table's row and column
  // selection); a later registration of the same number replaces it.
  static void RegisterCursor(int Id, const QCursor& Cursor);
  static const QCursor* RegisteredCursor(int Id);
  bool HasFocus() const override;
  void TakeFocus() override;

  // The view's own events, raised by posted messages too.
  std::function<void()> OnClick;
  // After the document is painted, on the same surface (Prepaint false).
  std::function<void(Canvas& Surface, bool Prepaint)> OnPaint;
  std::function<void(QObject* Source, int X, int Y)> OnDragDrop;
  // Whether what Source drags may be dropped at (X, Y); Accept starts
  // false.
  std::function<void(QObject* Source, int X, int Y, bool& Accept)> OnDragOver;
  std::function<void(QObject* Target, int X, int Y)> OnEndDrag;
  // The pointer moved over the view (client coordinates), after the
  // document has handled the move.
  std::function<void(TXNShiftState Shift, int X, int Y)> OnMouseMove;

 protected:
  TXnVellum(TXNRStyle* Style, QWidget* parent, const DataFactory& MakeData);
  // The pointer's shape over the document where no link is (the view's
  // arrow, the editor's text beam).
  void SetNormalCursorShape(Qt::CursorShape NewShape);
  // Runs f, keeping any failure inside the handler: a failure beeps.
  template <typename F>
  void Guard(F&& f);

  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  static void GuardFailed(const char* What);
  void Dispatch(const TXNMessageData& m);
  // Tab among the focusable items; false when the key is not the view's.
  bool TabKey(QKeyEvent* e);
  void AfterTab(TXNTabResult Result, bool Back);
  void RepaintIfSelectionColoursDiffer();

  QtCanvas measure_;  // layout measures here; painting gets its own surface
  std::unique_ptr<TVellumXNData> data_;
  bool syncing_bars_ = false;
  int scroll_timer_ = 0;
  Qt::CursorShape normal_cursor_ = Qt::ArrowCursor;
  int vscroll_delta_ = 0, hscroll_delta_ = 0;
  QPoint last_mouse_;
};

template <typename F>
void TXnVellum::Guard(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    GuardFailed(e.what());
  } catch (...) {
    GuardFailed("unknown error");
  }
}

}  // namespace lumen
