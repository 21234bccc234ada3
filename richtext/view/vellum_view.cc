/*
 * Connects Qt's widget events with the data object, which holds the document, its layout and the
 * scroll position. Mouse, key, wheel and timer handlers turn their input into calls on data_; in
 * the other direction, functions such as ScrollBarsChanged, SetCursor and SetClipboard apply the
 * document's state to Qt. Messages queued by PostXNEvent come back through event and Dispatch. A
 * flag keeps updates of the scroll bars from returning as scrolling, and the drag timer works from
 * the mouse position and speeds left by the last move. Vertical positions count steps of
 * FSmallStep pixels, horizontal ones single pixels.
 */
#include "richtext/view/vellum_view.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>
#include <cstdio>
#include <exception>
#include <map>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

namespace {

// Holds its own copy of the message, so the poster's may go before delivery. Obj is copied as a
// pointer, and the object behind it must still exist when the event is dispatched.
class XNEvent : public QEvent {
 public:
  explicit XNEvent(const TXNMessageData& m) : QEvent(TXnVellum::XNEventType()), message(m) {}
  TXNMessageData message;
};

// Merges keys and held buttons into one set. On a release Qt leaves the released button out of
// buttons(), so a left release arrives without ssLeft.
TXNShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TXNShiftState s;
  if (mods & Qt::ShiftModifier) s.Include(ssShift);
  if (mods & Qt::ControlModifier) s.Include(ssCtrl);
  if (mods & Qt::AltModifier) s.Include(ssAlt);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

TXNMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// ColorToRgb comes before the channels are taken, since callers also pass symbolic colours such as
// clWindowText.
QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRgb(c);
  return QColor(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
}

}  // namespace

// The number is registered once, on the first call, and then stays the same, so posting and
// receiving agree on it.
QEvent::Type TXnVellum::XNEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

TXnVellum::TXnVellum(TXNRStyle* Style, QWidget* parent)
    : TXnVellum(Style, parent, [](TXNViewWindow* w, TXNRStyle* s) { return std::make_unique<TVellumXNData>(w, s); }) {}

// The factory lets a caller supply its own data object. It is handed this before the constructor's
// body has run, so it may keep the pointer but should not count on a finished view.
TXnVellum::TXnVellum(TXNRStyle* Style, QWidget* parent, const DataFactory& MakeData)
    : QAbstractScrollArea(parent), data_(MakeData(this, Style)) {
  // Gives layout a canvas to measure text on outside painting.
  data_->SetCanvas(&measure_);
  // Without tracking, Qt sends moves only while a button is held, and the cursor would not change
  // over links.
  viewport()->setMouseTracking(true);
  // Qt no longer clears the background before a paint, so paintEvent has to cover the whole of the
  // requested rectangle itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  resize(100, 40);
}

TXnVellum::~TXnVellum() {
  if (scroll_timer_) killTimer(scroll_timer_);
  data_->ClearTemporal();
}

int TXnVellum::ClientWidth() const { return viewport()->width(); }
int TXnVellum::ClientHeight() const { return viewport()->height(); }
void TXnVellum::Invalidate() { viewport()->update(); }
void TXnVellum::InvalidateRect(const Rect& r) {
  viewport()->update(QRect(r.left, r.top, r.Width(), r.Height()));
}

// Copies the data object's sizes and position to both bars. With a YSize of 120 and a page of 38
// the vertical range is 0 to 82; a document shorter than the page gives 0 to 0.
void TXnVellum::ScrollBarsChanged() {
  // Changing a range can clamp the bar's value and so call scrollContentsBy at once. The flag
  // stops that half-updated value from overwriting VPos or HPos before both bars are set.
  syncing_bars_ = true;
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, std::max(0, data_->YSize - data_->VScrollPage()));
  v->setPageStep(std::max(1, data_->VScrollPage()));
  v->setSingleStep(1);
  v->setValue(data_->VPos);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, data_->XSize - ClientWidth()));
  h->setPageStep(std::max(1, ClientWidth()));
  h->setSingleStep(data_->FSmallStep);
  h->setValue(data_->HPos);
  syncing_bars_ = false;
}

// Collects all entries in one QMimeData, so a single copy offers several formats together. Both
// text formats fill the same slot, so the later entry wins.
void TXnVellum::SetClipboard(const TXNClipboardPayload& Payload) {
  auto mime = std::make_unique<QMimeData>();
  for (const TXNClipboardEntry& e : Payload.Entries) {
    switch (e.Format) {
      case xncfVellumFormat:
        mime->setData(kXnVellumMime, QByteArray(e.Bytes.data(), static_cast<qsizetype>(e.Bytes.size())));
        break;
      case xncfText: {
        // These bytes are in the document's default code page and are converted before Qt gets
        // them as UTF-16.
        const std::string u = XNU_AnsiToUnicode(static_cast<int>(data_->GetDefaultCodePage()), e.Bytes);
        mime->setText(QString::fromStdU16String(XNU_Units(u)));
        break;
      }
      case xncfUnicodeText: {
        // Terminating zeros would otherwise become part of the pasted text.
        std::u16string units = XNU_Units(e.Bytes);
        while (!units.empty() && units.back() == 0) units.pop_back();
        mime->setText(QString::fromStdU16String(units));
        break;
      }
      case xncfImage:
        mime->setImageData(ToQImage(e.Image));
        break;
    }
  }
  // The clipboard takes ownership, hence release.
  QApplication::clipboard()->setMimeData(mime.release());
}

// Built-in numbers are matched before registered ones, so registering a cursor under one of them
// has no effect here. An unregistered 0 means the view's normal shape, and another unknown number
// the arrow.
void TXnVellum::SetCursor(int Cursor) {
  // The jump cursor's own number and the platform's hand both show a hand.
  constexpr int kPlatformHandPoint = -21;
  constexpr int kPlatformIBeam = -4;
  Qt::CursorShape shape = normal_cursor_;
  if (Cursor == kCrHandPoint || Cursor == kPlatformHandPoint)
    shape = Qt::PointingHandCursor;
  else if (Cursor == kPlatformIBeam)
    shape = Qt::IBeamCursor;
  else if (Cursor == kCrHSplit)
    shape = Qt::SplitHCursor;
  else if (Cursor == kCrVSplit)
    shape = Qt::SplitVCursor;
  else if (const QCursor* own = RegisteredCursor(Cursor)) {
    viewport()->setCursor(*own);
    return;
  } else if (Cursor != 0)
    shape = Qt::ArrowCursor;
  // Skips the call when the shape already shows. A registered pixmap cursor reports a bitmap
  // shape, so going back from it is not skipped.
  if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
}

namespace {
// One table for all views, built on first use.
std::map<int, QCursor>& CursorRegistry() {
  static std::map<int, QCursor> cursors;
  return cursors;
}
}  // namespace

void TXnVellum::RegisterCursor(int Id, const QCursor& Cursor) { CursorRegistry()[Id] = Cursor; }

// Gives null for an unknown number. The pointer stays valid as more cursors are registered, since
// a map does not move its entries; registering the same number again changes the cursor in place.
const QCursor* TXnVellum::RegisteredCursor(int Id) {
  const auto& cursors = CursorRegistry();
  const auto it = cursors.find(Id);
  return it == cursors.end() ? nullptr : &it->second;
}

// Shows the shape at once and keeps it for later calls of SetCursor with 0.
void TXnVellum::SetNormalCursorShape(Qt::CursorShape NewShape) {
  normal_cursor_ = NewShape;
  viewport()->setCursor(NewShape);
}

bool TXnVellum::HasFocus() const {
  if (hasFocus()) return true;
  // An editor inside (a table cell's) counts as the view's own.
  const QWidget* focus = QApplication::focusWidget();
  return focus && isAncestorOf(focus);
}

void TXnVellum::TakeFocus() {
  // Taken by a click: the item focus stays where it is.
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
}

// Does nothing without a sheet. The width is taken from the viewport before layout starts, and the
// qualified call runs the base class's Format_ even where a derived class overrides it.
void TXnVellum::Format_(bool OnlyResized, bool ForceFormat, bool OnlyTail, bool NoCaching) {
  if (!data_->GetXNStyle()) return;
  data_->XSize = ClientWidth();
  data_->TCustomXNFormattedData::Format_(OnlyResized, ForceFormat, false, 0, data_->GetCanvas(), OnlyTail,
                                         NoCaching);
}

// With PostFormat false the caller has to call Format before the layout matches the new styles.
void TXnVellum::Restyle(int CssTabId, bool PostFormat) {
  data_->Restyle(CssTabId);
  if (PostFormat) Format();
}

void TXnVellum::Clear() {
  // Ends a drag in progress, so no tick scrolls or extends a selection in the emptied document.
  if (scroll_timer_) {
    killTimer(scroll_timer_);
    scroll_timer_ = 0;
  }
  data_->Clear();
}

// Sets the field as each of the two classes sees it. The cast reaches the base's field even where
// the derived class declares one of the same name, and both must agree on the first number.
void TXnVellum::SetFirstJumpNo(int Value) {
  data_->FFirstJumpNo = Value;
  static_cast<TCustomXNData&>(*data_).FFirstJumpNo = Value;
}

// Does not format; the layout remains the old one until Format is called.
void TXnVellum::SetStyle(TXNRStyle* Value) {
  data_->SetXNStyle(Value);
  if (data_->GetOptions().Contains(xnoFormatInvalidate)) Invalidate();
}

void TXnVellum::SetBackBitmap(const CanvasImage& Value) {
  data_->Background.Bitmap = Value;
  viewport()->update();
}

void TXnVellum::SetBackgroundStyle(TBackgroundStyle Value) {
  data_->Background.SetStyle(Value);
  if (data_->GetOptions().Contains(xnoFormatInvalidate)) Invalidate();
}

// Replaces the handlers listed here, with empty ones too, so the earlier handler is lost where
// Source has none. Objects that a copied handler refers to must live as long as either view may
// call it. OnPaint and OnMouseMove stay this view's own.
void TXnVellum::AssignEvents(const TXnVellum& Source) {
  TVellumXNData& mine = *data_;
  const TVellumXNData& theirs = *Source.data_;
  mine.OnJump = theirs.OnJump;
  mine.OnXNMouseMove = theirs.OnXNMouseMove;
  mine.OnXNDblClick = theirs.OnXNDblClick;
  mine.OnXNMouseDown = theirs.OnXNMouseDown;
  mine.OnXNMouseUp = theirs.OnXNMouseUp;
  mine.OnXNRightClick = theirs.OnXNRightClick;
  mine.OnSelect = theirs.OnSelect;
  mine.OnCopy = theirs.OnCopy;
  mine.OnItemAction = theirs.OnItemAction;
  OnClick = Source.OnClick;
  OnDragDrop = Source.OnDragDrop;
  OnDragOver = Source.OnDragOver;
  OnEndDrag = Source.OnEndDrag;
}

// Zero means that no timer runs, so repeated calls keep the one already started.
void TXnVellum::ActivateScrollTimer() {
  if (!scroll_timer_) scroll_timer_ = startTimer(100);
}

// Alt is ruled out because Windows reports AltGr as Ctrl+Alt, and such a combination may type a
// character. Shift is not looked at, so Ctrl+Shift+C counts as copy.
bool TXnVellum::IsCopyShortcut(Qt::KeyboardModifiers Shift, int Key) {
  return (Shift & Qt::ControlModifier) && !(Shift & Qt::AltModifier) && (Key == Qt::Key_C || Key == Qt::Key_Insert);
}

bool TXnVellum::IsCutShortcut(Qt::KeyboardModifiers Shift, int Key) {
  return ((Shift & Qt::ControlModifier) && !(Shift & Qt::AltModifier) && Key == Qt::Key_X) ||
         ((Shift & Qt::ShiftModifier) && Key == Qt::Key_Delete);
}

bool TXnVellum::IsPasteShortcut(Qt::KeyboardModifiers Shift, int Key) {
  return ((Shift & Qt::ControlModifier) && !(Shift & Qt::AltModifier) && Key == Qt::Key_V) ||
         ((Shift & Qt::ShiftModifier) && Key == Qt::Key_Insert);
}

// Reports the error and returns, so the application can carry on.
void TXnVellum::GuardFailed(const char* What) {
  std::fprintf(stderr, "view: %s\n", What);
  QApplication::beep();
}

// Qt owns the event from here and deletes it after delivery. Events still waiting when the view is
// destroyed are discarded, so none reaches a dead view.
void TXnVellum::PostXNEvent(const TXNMessageData& Message) {
  QCoreApplication::postEvent(this, new XNEvent(Message));
}

void TXnVellum::ClientToScreen(int& X, int& Y) {
  const QPoint p = viewport()->mapToGlobal(QPoint(X, Y));
  X = p.x();
  Y = p.y();
}

// Each kind uses only its own fields of the message: a jump reads id, a click none. Unknown kinds
// are ignored.
void TXnVellum::Dispatch(const TXNMessageData& m) {
  switch (m.Event) {
    case xnetXNDblClick: data_->DoXNDblClick(m.ClickedWord, m.StyleNo); break;
    case xnetJump: data_->DoJump(m.id); break;
    case xnetXNMouseUp: data_->DoXNMouseUp(m.Button, m.Shift, m.ItemNo, m.X, m.Y); break;
    case xnetXNMouseDown: data_->DoXNMouseDown(m.Button, m.Shift, m.ItemNo, m.X, m.Y); break;
    case xnetClick:
      if (OnClick) OnClick();
      break;
    case xnetDblClick: {
      // The message's X and Y are not used here; the word is looked up where the pointer stands on
      // delivery.
      const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
      data_->DblClick(p.x(), p.y());
      break;
    }
    case xnetMouseMove: data_->MouseMove(m.Shift, m.X, m.Y); break;
    case xnetDragDrop:
      if (OnDragDrop) OnDragDrop(m.Obj, m.X, m.Y);
      break;
    case xnetEndDrag:
      if (OnEndDrag) OnEndDrag(m.Obj, m.X, m.Y);
      break;
    default: break;
  }
}

bool TXnVellum::event(QEvent* e) {
  if (e->type() == XNEventType()) {
    Guard([&] { Dispatch(static_cast<XNEvent*>(e)->message); });
    return true;
  }
  // Tab reaches keyPressEvent only when the focus chain does not take it.
  if (e->type() == QEvent::KeyPress) {
    // Stays false unless TabKey runs to its end, in which case the key goes on to the scroll area.
    bool taken = false;
    Guard([&] { taken = TabKey(static_cast<QKeyEvent*>(e)); });
    if (taken) return true;
  }
  return QAbstractScrollArea::event(e);
}

// Returns true when the view has dealt with the key. Plain Tab is taken only under xntnTab and
// Ctrl+Tab only under xntnCtrlTab; with Alt held, or navigation off, the key is left to Qt.
bool TXnVellum::TabKey(QKeyEvent* e) {
  const int key = e->key();
  if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
  const auto mods = e->modifiers();
  if (mods & Qt::AltModifier) return false;
  const bool ctrl = mods & Qt::ControlModifier;
  const TXNTabNavigationType nav = data_->TabNavigation;
  if (nav == xntnNone || (ctrl ? nav != xntnCtrlTab : nav != xntnTab)) return false;
  // Shift+Tab may come as Backtab or as Tab with Shift held, so both mean backwards.
  const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
  // A click leaves this mark behind; it has to go, or the Tab would be treated like a click.
  data_->State.Exclude(xnstDoNotTab);
  AfterTab(data_->DoTabNavigation(back, TXNTabFrom::View), back);
  return true;
}

// Carries out what the walk through the items decided. For a view alone in its window with items 1
// and 3, Tab on 3 ends in the wrap branch: no other widget takes the focus, and a second walk
// starts at 1.
void TXnVellum::AfterTab(TXNTabResult Result, bool Back) {
  switch (Result) {
    case TXNTabResult::Stay: break;
    case TXNTabResult::FocusView: setFocus(Back ? Qt::BacktabFocusReason : Qt::TabFocusReason); break;
    case TXNTabResult::LeaveView:
    case TXNTabResult::LeaveViewOrWrap: {
      QWidget::focusNextPrevChild(!Back);
      QWidget* now = QApplication::focusWidget();
      // A null focus widget also counts as staying, as does an editor inside the view.
      const bool stayed = !now || now == this || isAncestorOf(now);
      // Nowhere else to go: round again through the view's own items.
      if (stayed && Result == TXNTabResult::LeaveViewOrWrap)
        AfterTab(data_->DoTabNavigation(Back, TXNTabFrom::View), Back);
      break;
    }
  }
}

// Losing or gaining the focus changes only the selection's colours, so nothing is redrawn when
// both pairs are equal or there is no sheet.
void TXnVellum::RepaintIfSelectionColoursDiffer() {
  const TXNRStyle* sheet = data_->GetXNStyle();
  if (sheet && (sheet->SelTextColor != sheet->InactiveSelTextColor ||
                sheet->SelColor != sheet->InactiveSelColor))
    viewport()->update();
}

void TXnVellum::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  Guard([&] {
    const Qt::FocusReason why = e->reason();
    if (data_->TabNavigation != xntnNone) {
      // Only a Tab from another control walks into the items; a click or
      // a window activation keeps the item focus as it is.
      const bool by_tab = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason;
      if (!by_tab) data_->State.Include(xnstDoNotTab);
      const bool back = why == Qt::BacktabFocusReason;
      const TXNTabResult r = data_->DoTabNavigation(back, by_tab ? TXNTabFrom::OtherControl
                                                                 : TXNTabFrom::Nowhere);
      // Stay and FocusView need nothing more, since the view already has the focus. A view that
      // has no item to enter passes the focus on in the same direction.
      if (r == TXNTabResult::LeaveView || r == TXNTabResult::LeaveViewOrWrap) AfterTab(r, back);
    }
    RepaintIfSelectionColoursDiffer();
  });
}

void TXnVellum::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  Guard([&] { RepaintIfSelectionColoursDiffer(); });
}

void TXnVellum::paintEvent(QPaintEvent* e) {
  Guard([&] {
    QPainter painter(viewport());
    const QRect q = e->rect();
    TXNRStyle* sheet = data_->GetXNStyle();
    if (!sheet) {
      painter.fillRect(q, ToQColor(data_->GetColor()));
      painter.setPen(ToQColor(clWindowText));
      painter.drawText(viewport()->rect(), Qt::TextWordWrap,
                       QStringLiteral("Style is not defined\nCreate a TXNStyle object and assign it to %1.Style")
                           .arg(objectName()));
      return;
    }
    // QRect's right and bottom name the last pixel inside, while Rect ends one past it: left 10
    // and width 5 give right() 14 and a clip end of 15.
    const Rect clip{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
    // Drawing goes to an image of the requested size and is shown in one step, so no half-drawn
    // state appears.
    QImage buffer(q.size(), QImage::Format_ARGB32_Premultiplied);
    {
      // The inner block ends this painter before the buffer is read by drawImage.
      QPainter bp(&buffer);
      QtCanvas c(&bp);
      data_->PaintBuffered(c, clip, data_->Background, data_->GetColor());
      // Runs after the document on the same canvas, so a handler draws over the text.
      if (OnPaint) OnPaint(c, false);
    }
    painter.drawImage(q.topLeft(), buffer);
    // A rule being dragged shows as a dotted line over the document, the
    // whole height (width) of the view; the document itself is untouched.
    bool vertical = false;
    int pos = 0;
    if (data_->GetMouseFeedback(vertical, pos)) {
      // Inverts the pixels beneath, which keeps the line visible on light and dark backgrounds.
      painter.setCompositionMode(QPainter::RasterOp_NotDestination);
      painter.setPen(QPen(Qt::black, 1, Qt::DashDotDotLine));
      if (vertical)
        painter.drawLine(pos, 0, pos, viewport()->height());
      else
        painter.drawLine(0, pos, viewport()->width(), pos);
    }
  });
}

void TXnVellum::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  Guard([&] {
    if (data_->GetItemCount() > 0 && data_->GetXNStyle()) {
      data_->XSize = ClientWidth();
      // The first argument marks this as a change of size only.
      data_->Format_(true, false, false, 0, data_->GetCanvas(), false, false);
    } else {
      // With nothing to lay out only the bars are adjusted. The height goes in as steps: 380
      // pixels at 10 a step make 38.
      data_->UpdateScrollBars(ClientWidth(), ClientHeight() / data_->FSmallStep, true);
    }
  });
}

void TXnVellum::mousePressEvent(QMouseEvent* e) {
  Guard([&] {
    const QPoint p = e->position().toPoint();
    last_mouse_ = p;
    // A click moves no item focus.
    data_->State.Include(xnstDoNotTab);
    setFocus(Qt::MouseFocusReason);
    data_->MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (e->button() == Qt::LeftButton) ActivateScrollTimer();
  });
}

void TXnVellum::mouseMoveEvent(QMouseEvent* e) {
  Guard([&] {
    const QPoint p = e->position().toPoint();
    last_mouse_ = p;
    // Scroll speed by distance outside the window. For a size of 380, 390 gives 1 and 420 gives
    // 10, while -5 gives -1 and -30 gives -10; 0 to 380 gives 0.
    auto delta = [](int v, int size) {
      if (v < -20) return -10;
      if (v < 0) return -1;
      if (v > size + 20) return 10;
      if (v > size) return 1;
      return 0;
    };
    // Only stored here; the timer applies them while a left drag lasts.
    vscroll_delta_ = delta(p.y(), ClientHeight());
    hscroll_delta_ = delta(p.x(), ClientWidth());
    const TXNShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    data_->MouseMove(shift, p.x(), p.y());
    if (OnMouseMove) OnMouseMove(shift, p.x(), p.y());
  });
}

void TXnVellum::mouseReleaseEvent(QMouseEvent* e) {
  Guard([&] {
    const QPoint p = e->position().toPoint();
    // Stopped before MouseUp, so no later tick can extend the finished selection.
    if (e->button() == Qt::LeftButton && scroll_timer_) {
      killTimer(scroll_timer_);
      scroll_timer_ = 0;
    }
    data_->MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
  });
}

// Qt sends the second press of a double click here and not to mousePressEvent, so this press does
// not start the drag timer.
void TXnVellum::mouseDoubleClickEvent(QMouseEvent* e) {
  Guard([&] {
    const QPoint p = e->position().toPoint();
    data_->DblClick(p.x(), p.y());
  });
}

void TXnVellum::wheelEvent(QWheelEvent* e) {
  Guard([&] {
    // One notch is 120, positive away from the user: -240 gives -2 and moves two WheelSteps down.
    // A smaller angle divides to zero and moves nothing.
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0) data_->SetVPos(data_->VPos - notches * data_->WheelStep, true);
  });
  // Keeps the wheel from also scrolling a parent.
  e->accept();
}

void TXnVellum::keyPressEvent(QKeyEvent* e) {
  Guard([&] {
    // In a window lower than one step the page would be 0 and the page keys would do nothing.
    const int page = std::max(1, data_->VScrollPage());
    switch (e->key()) {
      case Qt::Key_C:
      case Qt::Key_Insert:
        if (IsCopyShortcut(e->modifiers(), e->key())) CopyDef();
        break;
      case Qt::Key_PageUp: data_->SetVPos(data_->VPos - page, true); break;
      case Qt::Key_PageDown: data_->SetVPos(data_->VPos + page, true); break;
      case Qt::Key_Home: data_->SetVPos(0, true); break;
      // Asks for a position beyond the bar's maximum of YSize less a page and leaves the limit to
      // SetVPos.
      case Qt::Key_End: data_->SetVPos(data_->YSize, true); break;
      case Qt::Key_Up: data_->SetVPos(data_->VPos - 1, true); break;
      case Qt::Key_Down: data_->SetVPos(data_->VPos + 1, true); break;
      case Qt::Key_Left: data_->SetHPos(data_->HPos - data_->FSmallStep); break;
      case Qt::Key_Right: data_->SetHPos(data_->HPos + data_->FSmallStep); break;
      case Qt::Key_Return:
      case Qt::Key_Enter: data_->ExecuteFocused(); break;
      default: break;
    }
  });
}

void TXnVellum::leaveEvent(QEvent* e) {
  QAbstractScrollArea::leaveEvent(e);
  Guard([&] { data_->MouseLeave(); });
}

void TXnVellum::scrollContentsBy(int, int) {
  // The values are just being copied from the data object and must not be written back.
  if (syncing_bars_) return;
  Guard([&] {
    data_->SetVPos(verticalScrollBar()->value(), true);
    data_->SetHPos(horizontalScrollBar()->value());
  });
}

void TXnVellum::timerEvent(QTimerEvent* e) {
  if (e->timerId() != scroll_timer_) return;
  Guard([&] {
    if (vscroll_delta_) data_->SetVPos(data_->VPos + vscroll_delta_, true);
    if (hscroll_delta_) data_->SetHPos(data_->HPos + hscroll_delta_);
    // A mouse held still sends no events, so its last position is replayed with the left button
    // down and the selection grows along with the scrolling.
    if (vscroll_delta_ || hscroll_delta_)
      data_->MouseMove(TXNShiftState{ssLeft}, last_mouse_.x(), last_mouse_.y());
  });
}

}  // namespace lumen
