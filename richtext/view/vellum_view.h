#pragma once

// The document view: a scroll area whose viewport paints a TVellumXNData
// through the Qt surface and feeds it the mouse. Events the document posts
// to itself travel as Qt events within the process.

#include <QAbstractScrollArea>
#include <QEvent>
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas_qt/qt_canvas.h"
#include "richtext/layout/vellum_data.h"

namespace lumen {

// The MIME type of the editor's own clipboard format ("Vellum Format").
inline constexpr const char* kXnVellumMime = "application/x-lumen-vellum-format";

enum TXNEventType : uint8_t {
  xnetXNDblClick = 0, xnetJump = 1, xnetXNMouseUp = 2, xnetXNMouseDown = 3, xnetClick = 4,
  xnetDblClick = 5, xnetMouseMove = 6, xnetDragDrop = 7, xnetEndDrag = 8,
};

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
  void Format() { data_->FormatView(); }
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

  // The view's own events, raised by posted messages too.
  std::function<void()> OnClick;
  std::function<void(QObject* Source, int X, int Y)> OnDragDrop;
  std::function<void(QObject* Target, int X, int Y)> OnEndDrag;

 protected:
  TXnVellum(TXNRStyle* Style, QWidget* parent, const DataFactory& MakeData);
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
