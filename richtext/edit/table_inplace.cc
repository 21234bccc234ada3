#include "richtext/edit/table_inplace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>

namespace lumen {

namespace {

// Moves between cells and the cell's own undo run once the key or the
// undo that asked for them is over.
const QEvent::Type kMoveEditor = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kInplaceUndo = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kInplaceRedo = static_cast<QEvent::Type>(QEvent::registerEventType());
// A cell selection dragged from the cell covers it: the editor closes after
// the release that ended the drag.
const QEvent::Type kRelease = static_cast<QEvent::Type>(QEvent::registerEventType());

class MoveEvent : public QEvent {
 public:
  explicit MoveEvent(int Direction) : QEvent(kMoveEditor), direction(Direction) {}
  int direction;
};

// What the table holds for its open editor. The control itself is freed
// after the event being handled, so that a move made from inside its own
// handler never frees it under that handler.
class InplaceHandle : public TXNTableInplaceEditor {
 public:
  explicit InplaceHandle(TXNTableInplaceEdit* Editor) : editor_(Editor), row_(Editor->Row()), col_(Editor->Col()) {}
  ~InplaceHandle() override {
    if (!editor_) return;
    editor_->Close();
    editor_->deleteLater();
  }
  int Row() const override { return row_; }
  int Col() const override { return col_; }
  TXNEditXNData& EditData() override { return editor_->EditData(); }
  void SetReadOnly(bool Value) override { editor_->SetReadOnly(Value); }
  void SetMargins(int Value) override { editor_->SetMargins(Value); }
  void SetCellColor(TColor Value) override { editor_->SetCellColor(Value); }
  void PostInplaceUndo(bool Redo) override { editor_->PostInplaceUndo(Redo); }
  void SetClearingState() override {
    if (editor_) editor_->SetClearingState();
  }
  void AdjustPosition(int Left, int Top) override {
    if (editor_) editor_->PlaceAt(Left, Top);
  }
  int BuildJumps(int FirstJumpNo) override { return editor_ ? editor_->BuildCellJumps(FirstJumpNo) : 0; }
  void SelectCompletely(bool Select) override {
    if (editor_) editor_->SelectCompletely(Select);
  }
  bool Busy() const override { return editor_ && editor_->Busy(); }
  bool NormalScrolling() const override { return editor_ && editor_->NormalScrolling; }
  int ExtraVOffs() const override { return editor_ ? editor_->ExtraVOffs() : 0; }

 private:
  QPointer<TXNTableInplaceEdit> editor_;
  int row_, col_;
};

// A solid arrow pointing right (rows) or down (columns), its tip the hot
// spot.
QCursor SelectArrow(bool Down) {
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  const QPolygon right{{1, 4}, {8, 4}, {8, 1}, {14, 7}, {8, 13}, {8, 10}, {1, 10}};
  QPolygon arrow = right;
  if (Down)
    for (QPoint& pt : arrow) pt = QPoint(pt.y(), pt.x());
  p.drawPolygon(arrow);
  p.end();
  return Down ? QCursor(pix, 7, 14) : QCursor(pix, 14, 7);
}

// Tables among the items that moved from one document to another now lie
// in the new one: their cells are edited there.
void Rehome(TCustomXNData& From, TCustomXNData& To) {
  for (int i = 0; i < To.GetItemCount(); ++i) {
    if (To.GetItemStyle(i) != kXnStyleTable) continue;
    if (auto* table = dynamic_cast<TXNTableItemInfo*>(To.GetItem(i)); table && table->GetDocument() == &From) {
      table->Rows().FMainXNData = &To;
      table->CachedItemNo = -1;
    }
  }
}

// The editor at the top of the chain of cell editors.
TCustomXnVellumEdit& TopEditor(TCustomXnVellumEdit& Editor) {
  TCustomXnVellumEdit* e = &Editor;
  while (auto* cell = dynamic_cast<TXNTableInplaceEdit*>(e)) e = &cell->MainEditor();
  return *e;
}

}  // namespace

// --- The document ---

void TXNTableInplaceXNData::SetDocumentAreaSize(int Width, int Height, bool UpdateH) {
  TXNEditControlData::SetDocumentAreaSize(Width, Height, UpdateH);
  resized = true;
}

void TXNTableInplaceXNData::ShowRectangle(int Left, int Top, int Width, int Height) {
  if (!Editor || Editor->NormalScrolling) return TXNEditControlData::ShowRectangle(Left, Top, Width, Height);
  TXNEditXNData& parent = Editor->MainEditor().EditData();
  parent.ShowRectangle(Left + parent.GetHOffs() + Editor->x(), Top + parent.GetVOffs() + Editor->y(), Width, Height);
}

void TXNTableInplaceXNData::AdjustFocus(int NewFocusedItemNo, TCustomXNData* TopLevelXNData, int TopLevelItemNo) {
  TXNEditControlData::AdjustFocus(NewFocusedItemNo, TopLevelXNData, TopLevelItemNo);
  // The document stands for its cell: the table's focused cell follows.
  if (Editor) Editor->Table().AdjustFocus(Editor->Row(), Editor->Col(), TopLevelXNData, TopLevelItemNo);
}

void TXNTableInplaceXNData::GetOrigin(int& ALeft, int& ATop) {
  ALeft = ATop = 0;
  if (!Editor) return;
  // The editor's margins take the cell padding's place.
  Editor->Cell().GetOrigin(ALeft, ATop);
  const int P = Editor->Table().GetCellPadding();
  ALeft -= P;
  ATop += Editor->ExtraVOffs() - P;
}

void TXNTableInplaceXNData::DoXNDblClick(const std::string& Word, int StyleNo) {
  if (!Editor) return TXNEditControlData::DoXNDblClick(Word, StyleNo);
  TXNMessageData m;
  m.Event = xnetXNDblClick;
  m.ClickedWord = Word;
  m.StyleNo = StyleNo;
  Editor->RootEditor().PostXNEvent(m);
}

void TXNTableInplaceXNData::DoJump(int id) {
  if (!Editor) return TXNEditControlData::DoJump(id);
  TXNMessageData m;
  m.Event = xnetJump;
  m.id = id;
  Editor->RootEditor().PostXNEvent(m);
}

void TXNTableInplaceXNData::DoXNMouseDown(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) {
  (void)ItemNo;
  if (!Editor) return;
  TXNMessageData m;
  m.Event = xnetXNMouseDown;
  const QPoint p = Editor->MapTo(Editor->MainEditor(), QPoint(X, Y));
  m.X = p.x(), m.Y = p.y(), m.Shift = Shift, m.Button = Button;
  Editor->MainEditor().PostXNEvent(m);
}

void TXNTableInplaceXNData::DoXNMouseUp(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) {
  (void)ItemNo;
  if (!Editor) return;
  TXNMessageData m;
  m.Event = xnetXNMouseUp;
  const QPoint p = Editor->MapTo(Editor->MainEditor(), QPoint(X, Y));
  m.X = p.x(), m.Y = p.y(), m.Shift = Shift, m.Button = Button;
  Editor->MainEditor().PostXNEvent(m);
}

// --- The control ---

TCustomXnVellumEdit& TXNTableInplaceEdit::RootEditor() const { return TopEditor(main_); }

QPoint TXNTableInplaceEdit::MapTo(const TCustomXnVellumEdit& Other, QPoint P) const {
  return viewport()->mapTo(Other.viewport(), P);
}

void TXNTableInplaceEdit::PostToRoot(TXNMessageData Message) {
  TCustomXnVellumEdit& root = RootEditor();
  const QPoint p = MapTo(root, QPoint(Message.X, Message.Y));
  Message.X = p.x();
  Message.Y = p.y();
  root.PostXNEvent(Message);
}

void RegisterTableCursors() {
  static const bool once = [] {
    TXnVellum::RegisterCursor(kCrXNSelectRow, SelectArrow(false));
    TXnVellum::RegisterCursor(kCrXNSelectCol, SelectArrow(true));
    return true;
  }();
  (void)once;
}

std::unique_ptr<TXNTableInplaceEditor> TCustomXnVellumEdit::CreateTableInplace(TXNTableItemInfo& Table, int Row,
                                                                               int Col) {
  if (!Table.GetCells(Row, Col) || !EditData().GetXNStyle()) return nullptr;
  return std::make_unique<InplaceHandle>(new TXNTableInplaceEdit(*this, Table, Row, Col));
}

TXNTableInplaceEdit::TXNTableInplaceEdit(TCustomXnVellumEdit& Main, TXNTableItemInfo& Table, int Row, int Col)
    : TCustomXnVellumEdit(Main.EditData().GetXNStyle(), Main.viewport(),
                          [](TXNViewWindow* w, TXNRStyle* s, TCustomXnVellumEdit* c) {
                            return std::make_unique<TXNTableInplaceXNData>(w, s, c);
                          }),
      main_(Main),
      table_(Table),
      cell_(*Table.GetCells(Row, Col)),
      row_(Row),
      col_(Col) {
  TXNTableInplaceXNData& d = Data();
  d.Editor = this;
  setFrameShape(QFrame::NoFrame);
  // Drags over the cell are offered to the main editor's handlers.
  viewport()->setAcceptDrops(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  d.Flags.Exclude(xnflRootEditor);
  d.Flags.Exclude(xnflRoot);
  d.WheelStep = 0;
  d.SetOptions(Main.EditData().GetOptions());
  d.SetVSmallStep(1);
  EditorOptions = Main.EditorOptions;
  // Tab belongs to the table: it moves between cells.
  EditorOptions.Include(xnoWantTabs);
  SetUndoLimit(Main.GetUndoLimit() != 0 ? -1 : 0);
  AssignEvents(Main);
  BeepSound = [m = &Main] {
    if (m->BeepSound) m->BeepSound();
  };
  OnCaretGetOut = [this](TXNGetOutDirection Direction) { PostMove(Direction); };
  // The pointer over the cell is over the control showing the table too:
  // its own mouse-move handler hears of it at once, in its coordinates.
  OnMouseMove = [this](TXNShiftState Shift, int X, int Y) {
    if (!main_.OnMouseMove || closed_) return;
    const QPoint p = MapTo(main_, QPoint(X, Y));
    main_.OnMouseMove(Shift, p.x(), p.y());
  };
  d.LeftMargin = d.TopMargin = d.RightMargin = d.BottomMargin = Table.GetCellPadding();
  d.Color = Table.GetCellColor(cell_);
  last_height_ = cell_.GetCellHeight();
  d.DrainFrom(&cell_);
  Rehome(cell_, d);
  Main.SetInplaceEditor(this);
  Place();
  Format();
  show();
  d.SetCaretToItem(0, d.GetOffsBeforeItem(0));
  setFocus(Qt::OtherFocusReason);
}

TXNTableInplaceEdit::~TXNTableInplaceEdit() {
  Data().Editor = nullptr;
  if (!closed_) Close();
}

void TXNTableInplaceEdit::Close() {
  if (closed_) return;
  closed_ = true;
  // A table edited inside this cell closes first.
  DestroyInplace();
  const bool had_focus = hasFocus();
  const bool modified = Modified();
  cell_.DrainFrom(&EditData());
  Rehome(EditData(), cell_);
  if (main_.GetInplaceEditor() == this) main_.SetInplaceEditor(nullptr);
  hide();
  if (clearing_ || main_.EditData().State.Contains(xnstClearing)) return;
  // The cell lays its text out again where the editor showed it. Its lines
  // went with its items into the editor: a cell left unchanged needs them
  // back too, or it shows nothing and a search cannot select in it.
  const bool unlaid = cell_.GetItemCount() > 0 && cell_.DrawItems.Count() == 0;
  if ((modified || unlaid) && table_.CellChanged(row_, col_, *main_.EditData().GetCanvas())) {
    const int no = table_.GetMyItemNo();
    if (no >= 0) main_.EditData().Reformat(false, false, true, no, false);
  }
  main_.viewport()->update();
  if (had_focus && main_.isVisible()) main_.setFocus(Qt::OtherFocusReason);
}

bool TXNTableInplaceEdit::BeforeChange(bool FromOutside) {
  (void)FromOutside;
  if (!main_.BeforeChange(true)) return false;
  EditData().PrepareForEdit();
  return true;
}

bool TXNTableInplaceEdit::GetReadOnly() const { return main_.GetReadOnly(); }
void TXNTableInplaceEdit::SetReadOnly(bool Value) { main_.SetReadOnly(Value); }

// UndoAction and RedoAction count a cell edited inside this one: its
// steps are this editor's to serve, and only what neither has goes out.
void TXNTableInplaceEdit::Undo() {
  if (UndoAction() != xnutNone)
    TCustomXnVellumEdit::Undo();
  else
    main_.Undo();
}

void TXNTableInplaceEdit::Redo() {
  if (RedoAction() != xnutNone)
    TCustomXnVellumEdit::Redo();
  else
    main_.Redo();
}

void TXNTableInplaceEdit::DoChange(bool ClearRedo) {
  TCustomXnVellumEdit::DoChange(ClearRedo);
  if (closed_) return;
  FollowSize();
  table_.ChangeEx(ClearRedo);
}

void TXNTableInplaceEdit::FollowSize() {
  TXNTableInplaceXNData& d = Data();
  d.resized = false;
  const int h = std::max(0, d.DocumentHeight - d.TopMargin - d.BottomMargin);
  if (h == last_height_ || table_.Fmt.RowHeights.empty()) return;
  last_height_ = h;
  // The cell holds no items while edited: its rows take the editor's
  // height, and the main editor lays out the table's line again.
  cell_.DocumentHeight = h;
  table_.UpdateRowHeights(table_.Fmt);
  const int no = table_.GetMyItemNo();
  if (no >= 0) main_.EditData().Reformat(false, false, true, no, false);
  const QRect was = geometry();
  Place();
  if (geometry() != was) main_.viewport()->update();
}

void TXNTableInplaceEdit::Place() {
  int l = 0, t = 0;
  const int no = table_.GetMyItemNo();
  if (no >= 0) main_.EditData().GetItemClientCoords(no, l, t);
  PlaceAt(l, t);
}

void TXNTableInplaceEdit::PlaceAt(int l, int t) {
  if (closed_) return;
  // The cell's vertical alignment moves a short text down.
  const int P = table_.GetCellPadding();
  const int dh = cell_.FHeight - 2 * P - last_height_;
  extra_voffs_ = std::max(0, cell_.FVAlign == xncMiddle ? dh / 2 : cell_.FVAlign == xncBottom ? dh : 0);
  SetInplaceBounds(l + cell_.FLeft, t + cell_.FTop + extra_voffs_, cell_.FWidth, cell_.FHeight - extra_voffs_);
}

void TXNTableInplaceEdit::SetInplaceBounds(int Left, int Top, int Width, int Height) {
  NormalScrolling = Height > kMaxHeight;
  setGeometry(Left, Top, std::max(1, Width), std::clamp(Height, 1, kMaxHeight));
  if (table_.FState.Contains(xntsFormatInplace)) {
    TXNTableInplaceXNData& d = Data();
    d.XSize = ClientWidth();
    d.Format_(true, true, true, 0, d.GetCanvas(), false, false);
  }
  table_.FState.Exclude(xntsFormatInplace);
}

int TXNTableInplaceEdit::BuildCellJumps(int FirstJumpNo) {
  TXNTableInplaceXNData& d = Data();
  d.ClearJumps();
  d.FFirstJumpNo = FirstJumpNo;
  int count = 0;
  d.BuildJumpsCoords(count, nullptr);
  return count;
}

void TXNTableInplaceEdit::SelectCompletely(bool Select) {
  TXNTableInplaceXNData& d = Data();
  if (d.State.Contains(xnstCompletelySelected) == Select) return;
  if (Select) {
    d.State.Include(xnstCompletelySelected);
    own_color_ = d.Color;
    d.Color = d.GetXNStyle() ? d.GetXNStyle()->SelColor : clHighlight;
  } else {
    d.State.Exclude(xnstCompletelySelected);
    d.Color = own_color_;
  }
  d.ChangeCaret(true, false, true, true);
  viewport()->update();
}

void TXNTableInplaceEdit::PressTaken() {
  if (!closed_ && table_.StartSelecting(row_, col_)) busy_ = true;
}

void TXNTableInplaceEdit::SetMargins(int Value) {
  TXNTableInplaceXNData& d = Data();
  d.LeftMargin = d.TopMargin = d.RightMargin = d.BottomMargin = Value;
}

void TXNTableInplaceEdit::SetCellColor(TColor Value) {
  Data().Color = Value;
  viewport()->update();
}

void TXNTableInplaceEdit::PostInplaceUndo(bool Redo) {
  QCoreApplication::postEvent(this, new QEvent(Redo ? kInplaceRedo : kInplaceUndo));
}

void TXNTableInplaceEdit::PostMove(int Direction) { QCoreApplication::postEvent(this, new MoveEvent(Direction)); }

bool TXNTableInplaceEdit::event(QEvent* e) {
  if (e->type() == kMoveEditor) {
    const int direction = static_cast<MoveEvent*>(e)->direction;
    if (!closed_) Guard([&] { Move(direction); });
    return true;
  }
  if (e->type() == kRelease) {
    if (!closed_ && main_.GetInplaceEditor() == this) Guard([&] { main_.DestroyInplace(); });
    return true;
  }
  if (e->type() == kInplaceUndo || e->type() == kInplaceRedo) {
    if (!closed_)
      Guard([&] {
        SetReadOnly(false);
        e->type() == kInplaceUndo ? Undo() : Redo();
      });
    return true;
  }
  // Tab and Shift+Tab are the table's, never the focus chain's.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier)) {
      keyPressEvent(k);
      return true;
    }
  }
  return TCustomXnVellumEdit::event(e);
}

void TXNTableInplaceEdit::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !ctrl) {
    const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
    PostMove(back ? xncdPrev : xncdNext);
    e->accept();
    return;
  }
  TCustomXnVellumEdit::keyPressEvent(e);
}

void TXNTableInplaceEdit::Move(int Direction) {
  TCustomXnVellumEdit& parent = main_;
  TXNTableItemInfo& table = table_;
  const int row = row_, col = col_;
  // Setting the parent's selection closes this editor: what is needed
  // afterwards is read first.
  auto leave = [&parent, &table](bool After) {
    const int no = table.GetMyItemNo();
    parent.DestroyInplace();
    if (no >= 0) parent.EditData().SetCaretToItem(no, After ? 1 : 0);
    parent.setFocus(Qt::OtherFocusReason);
    parent.viewport()->update();
  };
  if (Direction == xncdDocTop || Direction == xncdDocBottom) {
    TCustomXnVellumEdit& root = TopEditor(parent);
    root.DestroyInplace();
    TXNEditXNData& d = root.EditData();
    const int last = d.GetItemCount() - 1;
    if (last >= 0) {
      if (Direction == xncdDocTop)
        d.SetCaretToItem(0, d.GetOffsBeforeItem(0));
      else
        d.SetCaretToItem(last, d.GetOffsAfterItem(last));
    }
    root.setFocus(Qt::OtherFocusReason);
    root.viewport()->update();
    return;
  }
  const auto dir = static_cast<TXNCellDirection>(Direction);
  int nr = -1, nc = -1;
  if (table.GetCellTo(row, col, dir, nr, nc, false)) {
    table.EditCell_(nr, nc, false);
    int er, ec;
    TXNTableInplaceEditor* next = table.GetEditedCell(er, ec);
    if (!next || er != nr || ec != nc) return;
    TXNEditXNData& d = next->EditData();
    const bool atEnd = dir == xncdLeft || dir == xncdUp || dir == xncdPrev;
    const int last = d.GetItemCount() - 1;
    if (atEnd && last >= 0)
      d.SetCaretToItem(last, d.GetOffsAfterItem(last));
    else
      d.SetCaretToItem(0, d.GetOffsBeforeItem(0));
    return;
  }
  const TXNTableRows& rows = table.Rows();
  if ((dir == xncdLeft && col == 0) || (dir == xncdUp && row == 0)) return leave(false);
  if ((dir == xncdRight && col + cell_.FColSpan == rows.GetColCount()) ||
      (dir == xncdDown && row + cell_.FRowSpan == rows.Count()))
    return leave(true);
}

// --- The mouse ---

void TXNTableInplaceEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    const qint64 opened = FClickTime;
    FClickTime = 0;
    // A second click within the double-click time after the one that
    // opened the editor (on the main editor) is a double click here.
    if (opened > 0 && static_cast<qint64>(e->timestamp()) - opened <
                          QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
      dbl_click_time_ = static_cast<qint64>(e->timestamp());
      TCustomXnVellumEdit::mouseDoubleClickEvent(e);
      return;
    }
  }
  TCustomXnVellumEdit::mousePressEvent(e);
  if (e->button() == Qt::LeftButton) PressTaken();
}

void TXNTableInplaceEdit::mouseMoveEvent(QMouseEvent* e) {
  // While the cell's text is being selected the pointer may leave the
  // cell: the table then selects cells, from this one to the one under it.
  if (busy_ && (e->buttons() & Qt::LeftButton) && EditData().State.Contains(xnstMakingSelection) &&
      table_.FMakingSelection) {
    const QPoint p = e->position().toPoint() + pos();
    TXNShiftState shift{ssLeft};
    if (e->modifiers() & Qt::ShiftModifier) shift.Include(ssShift);
    if (e->modifiers() & Qt::ControlModifier) shift.Include(ssCtrl);
    Guard([&] { main_.EditData().MouseMove(shift, p.x(), p.y()); });
    if (closed_) return;
  }
  TCustomXnVellumEdit::mouseMoveEvent(e);
}

void TXNTableInplaceEdit::mouseReleaseEvent(QMouseEvent* e) {
  TCustomXnVellumEdit::mouseReleaseEvent(e);
  // A click in the cell is a click on the root control, after this event.
  if (e->button() == Qt::LeftButton && !closed_ && rect().contains(e->position().toPoint())) {
    TXNMessageData m;
    m.Event = xnetClick;
    PostToRoot(m);
  }
  if (e->button() != Qt::LeftButton || !busy_) return;
  busy_ = false;
  if (closed_) return;
  if (table_.FMakingSelection) {
    const QPoint p = e->position().toPoint() + pos();
    Guard([&] { main_.EditData().MouseUp(mbLeft, TXNShiftState{}, p.x(), p.y()); });
    table_.FMakingSelection = false;
  }
  if (closed_) return;
  // The selection covers this cell: the editor goes once the release is
  // handled, leaving the cells selected.
  if (Data().State.Contains(xnstCompletelySelected))
    QCoreApplication::postEvent(this, new QEvent(kRelease));
  else
    SelectCompletely(false);
}

void TXNTableInplaceEdit::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void TXNTableInplaceEdit::dragMoveEvent(QDragMoveEvent* e) {
  bool accept = false;
  if (main_.OnDragOver) {
    const QPoint p = MapTo(main_, e->position().toPoint());
    Guard([&] { main_.OnDragOver(e->source(), p.x(), p.y(), accept); });
  }
  if (accept)
    e->acceptProposedAction();
  else
    e->ignore();
}

void TXNTableInplaceEdit::dropEvent(QDropEvent* e) {
  if (!main_.OnDragDrop) return e->ignore();
  const QPoint p = MapTo(main_, e->position().toPoint());
  e->acceptProposedAction();
  Guard([&] { main_.OnDragDrop(e->source(), p.x(), p.y()); });
}

void TXNTableInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt may see the same pair as a double click too: it is handled once.
  if (static_cast<qint64>(e->timestamp()) == dbl_click_time_) return;
  TCustomXnVellumEdit::mouseDoubleClickEvent(e);
}

// --- The main editor passes on the press that opened a cell editor ---

void TCustomXnVellumEdit::mousePressEvent(QMouseEvent* e) {
  TCustomXnVellumEdit* before = inplace_;
  press_owner_ = nullptr;
  TXnVellum::mousePressEvent(e);
  auto* opened = dynamic_cast<TXNTableInplaceEdit*>(inplace_.data());
  if (!opened || opened == before || !opened->isVisible()) return;
  if (e->button() == Qt::LeftButton) opened->FClickTime = std::max<qint64>(1, static_cast<qint64>(e->timestamp()));
  press_owner_ = opened;
  const QPointF p = opened->viewport()->mapFrom(viewport(), e->position());
  QMouseEvent press(QEvent::MouseButtonPress, p, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
  press.setTimestamp(e->timestamp());
  // A press there that opens the editor of a cell nested in it goes on
  // into that one, to any depth.
  opened->TCustomXnVellumEdit::mousePressEvent(&press);
  if (e->button() == Qt::LeftButton) opened->PressTaken();
}

void TCustomXnVellumEdit::mouseMoveEvent(QMouseEvent* e) {
  if (TCustomXnVellumEdit* owner = press_owner_.data(); owner && owner->isVisible()) {
    const QPointF p = owner->viewport()->mapFrom(viewport(), e->position());
    QMouseEvent move(QEvent::MouseMove, p, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    move.setTimestamp(e->timestamp());
    owner->mouseMoveEvent(&move);
    return;
  }
  TXnVellum::mouseMoveEvent(e);
}

void TCustomXnVellumEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (TCustomXnVellumEdit* owner = press_owner_.data(); owner && owner->isVisible()) {
    press_owner_ = nullptr;
    const QPointF p = owner->viewport()->mapFrom(viewport(), e->position());
    QMouseEvent release(QEvent::MouseButtonRelease, p, e->globalPosition(), e->button(), e->buttons(),
                        e->modifiers());
    release.setTimestamp(e->timestamp());
    owner->mouseReleaseEvent(&release);
    return;
  }
  press_owner_ = nullptr;
  TXnVellum::mouseReleaseEvent(e);
}

}  // namespace lumen
