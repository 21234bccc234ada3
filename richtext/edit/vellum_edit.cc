/*
 * Runs a rich text editing widget: it gates changes, draws the caret, reports style changes and
 * drives undo, while a document object holds the text. User edits go through BeforeChange, which
 * may refuse them, and end in DoChange, which marks the control modified and notifies. The
 * document calls back into the control through TXNEditControlData, whose forwards do without a
 * control once it is gone. While a table cell is being edited, a nested editor in inplace_ takes
 * over style, caret and undo requests, so many methods forward to it first. Undo that must leave
 * the cell is posted as an event and runs after the cell closes.
 */
#include "richtext/edit/vellum_edit.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include "richtext/edit/edit_control_data.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

namespace {

// Undo and redo that must run in this document once the cell editor has
// closed, outside the cell editor's own handler.
const QEvent::Type kUndoFromInplace = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kRedoFromInplace = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

TCustomXnVellumEdit::TCustomXnVellumEdit(TXNRStyle* Style, QWidget* parent)
    : TCustomXnVellumEdit(Style, parent, [](TXNViewWindow* w, TXNRStyle* s, TCustomXnVellumEdit* c) {
        return std::make_unique<TXNEditControlData>(w, s, c);
      }) {}

// The factory gets this control's pointer through the base constructor, possibly before the
// members declared here exist. It may store the pointer but should not call into the control.
TCustomXnVellumEdit::TCustomXnVellumEdit(TXNRStyle* Style, QWidget* parent, const EditDataFactory& MakeData)
    : TXnVellum(Style, parent, [this, MakeData](TXNViewWindow* w, TXNRStyle* s) { return MakeData(w, s, this); }) {
  RegisterTableCursors();
  BeepSound = [] { QApplication::beep(); };
  TXNEditXNData& d = EditData();
  // BeepSound is looked up at each beep, so replacing it later takes effect at once and an empty
  // one means silence.
  d.OnBeep = [this] {
    if (BeepSound) BeepSound();
  };
  d.Flags.Include(xnflRootEditor);
  d.Flags.Exclude(xnflUseJumps);
  d.Flags.Exclude(xnflUseExternalLeading);
  SetNormalCursorShape(Qt::IBeamCursor);
  // The vertical bar stays, disabled when there is nothing to scroll, so
  // that typing never makes the text width jump.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAttribute(Qt::WA_InputMethodEnabled);
  WatchInputLanguage();
  // The flash time spans one full on and off cycle, so one phase is half of it: 1000 ms gives 500.
  // The floor of 100 keeps short settings from causing constant repaints, so 150 gives 100 rather
  // than 75.
  caret_blink_.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
  connect(&caret_blink_, &QTimer::timeout, this, [this] {
    caret_on_ = !caret_on_;
    TXNEditXNData& edit = EditData();
    // Only the caret's strip (and a composition beside it) repaints.
    viewport()->update(QRect(edit.CaretX - edit.GetHOffs() - 1, edit.CaretY - edit.GetVOffs(),
                             preedit_.isEmpty() ? 3 : viewport()->width(), std::max(1, edit.CaretHeight)));
  });
}

TCustomXnVellumEdit::~TCustomXnVellumEdit() {
  // The cell editor gives its items back while the table still exists.
  if (auto* cell = dynamic_cast<TXNTableInplaceEdit*>(inplace_.data())) cell->SetClearingState();
  DestroyInplace();
  // From here on AfterCaretMove and the style notifications return early, so application handlers
  // are not called on a half-destroyed control.
  destroying_ = true;
  // The cast relies on the factory having returned a TXNEditControlData or a class derived from
  // it; any other document type breaks here. The link is cut while the control's own members still
  // exist.
  static_cast<TXNEditControlData&>(EditData()).Detach();
}

// Called by the document after it empties itself, so a cleared document counts as unmodified.
void TCustomXnVellumEdit::DataCleared() { modified_ = false; }

// --- The change protocol ---

bool TCustomXnVellumEdit::BeforeChange(bool FromOutside) {
  TXNEditXNData& d = EditData();
  // While an item (a table dragging a border) holds the mouse, keys and
  // pastes would change the document under it; a change the item asks for
  // itself comes from outside.
  const int captured = d.PointerState().FMouseCaptureItemNo;
  // The range check ignores a capture index that no longer names an item, so a leftover number
  // cannot block editing.
  const bool capturing = !FromOutside && captured >= 0 && captured < d.GetItemCount();
  if (read_only_ || !d.GetXNStyle() || capturing) {
    d.Beep();
    return false;
  }
  // Preparation and OnChanging come only after every refusal test, so a refused change beeps and
  // leaves the document and the application's handler untouched.
  d.PrepareForEdit();
  if (LockCount < 1 && OnChanging) OnChanging();
  return true;
}

// The modified flag is set even while LockCount is positive; the lock only holds back OnChange.
void TCustomXnVellumEdit::DoChange(bool ClearRedo) {
  modified_ = true;
  TXNEditXNData& d = EditData();
  // The qualified name bypasses the virtual override. TXNEditControlData::ChangeEx calls DoChange,
  // so a plain call would recurse without end.
  d.TXNEditXNData::ChangeEx(ClearRedo);
  d.ClearJumps();
  if (LockCount <= 0 && OnChange) OnChange();
}

bool TCustomXnVellumEdit::Modified() { return modified_; }

// --- Settings ---

void TCustomXnVellumEdit::SetReadOnly(bool Value) {
  read_only_ = Value;
  TXNEditXNData& d = EditData();
  // Read-only links react without Ctrl.
  if (Value) {
    int first = 0;
    d.BuildJumpsCoords(first, nullptr);
  } else {
    d.ClearJumps();
  }
  // The visible caret belongs to the innermost cell editor, so that is the document whose caret is
  // refreshed, and only if it has a layout to place it in.
  TXNEditXNData& inner = GetTopLevelEditor()->EditData();
  if (inner.GetXNStyle() && !inner.NotFormatted()) inner.ChangeCaret(false, false, false, true);
  viewport()->update();
}

void TCustomXnVellumEdit::SetTabNavigation(TXNTabNavigationType Value) {
  if (Value != xntnNone) throw EXnVellumError("Not supported in editor");
}

// --- Current styles ---

void TCustomXnVellumEdit::Restyle(int CssTabId, bool PostFormat) {
  // Caret and selection are noted as item numbers and offsets before the base class restyles, then
  // put back, the selection last. With PostFormat false the method leaves before restoring
  // anything. An sn of -1 means there was no selection.
  TXNEditXNData& d = EditData();
  const int caret = d.GetCurItemNo(), offs = d.GetOffsetInCurItem();
  int sn = -1, so = 0, en = -1, eo = 0;
  if (d.SelectionExists(false)) d.GetSelectionBounds(sn, so, en, eo, false);
  TXnVellum::Restyle(CssTabId, PostFormat);
  if (!PostFormat || caret < 0) return;
  d.SetCaretToItem(caret, offs);
  if (sn >= 0) d.SetSelectionBounds(sn, so, en, eo);
}

// The getters read from the innermost editor, so while a cell is edited they give the style at the
// caret in that cell.
int TCustomXnVellumEdit::GetCurTextStyleNo() { return GetTopLevelEditor()->EditData().FCurTextStyleNo; }
int TCustomXnVellumEdit::GetCurParaStyleNo() { return GetTopLevelEditor()->EditData().FCurParaStyleNo; }
const TXnFieldStyle& TCustomXnVellumEdit::GetCurHtmlStyle() {
  return GetTopLevelEditor()->EditData().FCurHtmlStyle;
}

void TCustomXnVellumEdit::SetCurTextStyleNo(int Value) {
  if (inplace_) return inplace_->SetCurTextStyleNo(Value);
  TXNEditXNData& d = EditData();
  if (Value == d.FCurTextStyleNo) return;
  d.FCurTextStyleNo = Value;
  // Recording the value as reported keeps AfterCaretMove from announcing it twice. Going from
  // style 2 to 5 sets both fields to 5 and fires once; the next caret move compares 5 with 5 and
  // stays silent.
  reported_text_style_ = Value;
  CurTextStyleChange();
}

void TCustomXnVellumEdit::SetCurParaStyleNo(int Value) {
  if (inplace_) return inplace_->SetCurParaStyleNo(Value);
  TXNEditXNData& d = EditData();
  if (Value == d.FCurParaStyleNo) return;
  d.FCurParaStyleNo = Value;
  reported_para_style_ = Value;
  CurParaStyleChange();
}

void TCustomXnVellumEdit::SetCurHtmlStyle(const TXnFieldStyle& Value) {
  if (inplace_) return inplace_->SetCurHtmlStyle(Value);
  TXNEditXNData& d = EditData();
  // Compares addresses, not contents: passing back the reference from GetCurHtmlStyle does
  // nothing, while an equal style held in another object is assigned and fires all three
  // notifications.
  if (&Value == &d.FCurHtmlStyle) return;
  d.FCurHtmlStyle = Value;
  reported_class_ = Value.FStyleClassName;
  CurParaStyleChange();
  CurTextStyleChange();
  CurStyleClassChange();
}

void TCustomXnVellumEdit::CurParaStyleChange() {
  if (EditData().GetXNStyle() && !destroying_ && OnCurParaStyleChanged) OnCurParaStyleChanged();
}
void TCustomXnVellumEdit::CurTextStyleChange() {
  if (EditData().GetXNStyle() && !destroying_ && OnCurTextStyleChanged) OnCurTextStyleChanged();
}
void TCustomXnVellumEdit::CurStyleClassChange() {
  if (EditData().GetXNStyle() && !destroying_ && OnCurStyleClassNameChanged) OnCurStyleClassNameChanged();
}
void TCustomXnVellumEdit::CurStyleCssTabChange() {
  if (EditData().GetXNStyle() && !destroying_ && OnCurStyleCssTabChanged) OnCurStyleCssTabChanged();
}

void TCustomXnVellumEdit::BeforeUnicode() {
  TXNRStyle* sheet = EditData().GetXNStyle();
  if (!sheet) return;
  const int cur = GetCurTextStyleNo();
  // A style number outside the table counts as not Unicode. If the default Unicode style is out of
  // range too, the current style stays as it is.
  const bool unicode = cur >= 0 && cur < sheet->TextStyles.Count() && sheet->TextStyles[cur].Unicode;
  if (!unicode && sheet->DefUnicodeStyle >= 0 && sheet->DefUnicodeStyle < sheet->TextStyles.Count())
    SetCurTextStyleNo(sheet->DefUnicodeStyle);
}

bool TCustomXnVellumEdit::CurrentStyleHolds(const std::u16string& Text) {
  if (CurrentStyleIsUnicode()) return true;
  const std::string raw = XNU_GetRawUnicode(Text);
  const int cp = static_cast<int>(EditData().GetStyleCodePage(GetCurTextStyleNo()));
  // The text is converted to the style's code page and back; a character the code page lacks does
  // not return unchanged, so the comparison fails and the text does not fit.
  return XNU_AnsiToUnicode(cp, XNU_UnicodeToAnsi(cp, raw)) == raw;
}

// Without a handler no text is refused.
bool TCustomXnVellumEdit::TextRefused(const std::u16string& Text) { return OnRefuseText && OnRefuseText(Text); }

void TCustomXnVellumEdit::RefuseUnstorableText() {
  // A read-only control refuses every change alike, with the beep.
  if (OnUnstorableText && !read_only_) {
    OnUnstorableText();
  } else {
    EditData().Beep();
  }
}

// --- Caret and items ---

int TCustomXnVellumEdit::GetCurItemStyle() {
  if (inplace_) return inplace_->GetCurItemStyle();
  TXNEditXNData& d = EditData();
  d.PrepareForEdit();
  const int i = d.GetCurItemNo();
  return i < 0 ? 0 : d.GetItemStyle(i);
}

TCustomXNItemInfo* TCustomXnVellumEdit::GetCurrentItem() {
  if (inplace_) return inplace_->GetCurrentItem();
  const int i = GetCurItemNo();
  return i < 0 ? nullptr : EditData().GetItem(i);
}

int TCustomXnVellumEdit::GetCurrentParaNum() {
  if (inplace_) return inplace_->GetCurrentParaNum();
  const int i = GetCurItemNo();
  return i < 0 ? -1 : EditData().GetParaNum(i);
}

// Cells can hold tables with cell editors of their own, so the chain is followed to its end. With
// no cell open the result is this control itself.
TCustomXnVellumEdit* TCustomXnVellumEdit::GetTopLevelEditor() {
  TCustomXnVellumEdit* e = this;
  while (e->inplace_) e = e->inplace_.data();
  return e;
}

bool TCustomXnVellumEdit::IsCurrentEditArea() {
  if (inplace_) return inplace_->IsCurrentEditArea();
  const int i = GetCurItemNo();
  if (i < 0) return false;
  TXNEditXNData& d = EditData();
  const TCustomXNItemInfo* item = d.GetItem(i);
  if (!item->FItemProtected) return true;
  const auto* area = dynamic_cast<const TXnEditAreaInfo*>(item);
  if (!area) return false;
  // On a protected border the caret counts as inside the area only on its inner side: after the
  // left border (offset 1) or before the right one (offset 0).
  switch (area->FEditAreaMode) {
    case xneamLeftBord: return GetOffsetInCurItem() == 1;
    case xneamRightBord: return GetOffsetInCurItem() == 0;
    default: return false;
  }
}

void TCustomXnVellumEdit::AfterCaretMove() {
  if (destroying_) return;
  TXNEditXNData& d = EditData();
  // The caret took the styles of where it now stands.
  const bool text = d.FCurTextStyleNo != reported_text_style_;
  const bool para = d.FCurParaStyleNo != reported_para_style_;
  const bool cls = d.FCurHtmlStyle.FStyleClassName != reported_class_;
  // All three values are stored before any handler runs, so a handler that moves the caret again
  // compares against the new state and does not repeat these notifications.
  reported_text_style_ = d.FCurTextStyleNo;
  reported_para_style_ = d.FCurParaStyleNo;
  reported_class_ = d.FCurHtmlStyle.FStyleClassName;
  if (para) CurParaStyleChange();
  if (text) CurTextStyleChange();
  if (cls) CurStyleClassChange();
  caret_on_ = true;
  viewport()->update();
  try {
    if (OnCaretMove) OnCaretMove();
  } catch (...) {
    // A handler's failure does not stop the caret.
  }
}

void TCustomXnVellumEdit::DestroyInplace() {
  TCustomXnVellumEdit* inner = inplace_;
  if (auto* cell = dynamic_cast<TXNTableInplaceEdit*>(inner)) cell->Table().DestroyInplace(true);
  // Closing the cell can itself change inplace_. It is cleared only if it still names the same
  // editor, so one opened in the meantime is kept.
  if (inplace_ == inner) inplace_ = nullptr;
}

// --- Undo ---

TXNUndoType TCustomXnVellumEdit::UndoAction() {
  // The cell's own history comes first; this document's list answers only when the cell has
  // nothing left.
  if (inplace_) {
    const TXNUndoType t = inplace_->UndoAction();
    if (t != xnutNone) return t;
  }
  return EditData().UndoList.CurrentUndoType();
}

TXNUndoType TCustomXnVellumEdit::RedoAction() {
  if (inplace_) {
    const TXNUndoType t = inplace_->RedoAction();
    if (t != xnutNone) return t;
  }
  return EditData().RedoList.CurrentUndoType();
}

void TCustomXnVellumEdit::UndoOrRedo(bool Redo) {
  if (read_only_) return SystemBeep();
  TXNEditXNData& d = EditData();
  TXNUndoList& list = Redo ? d.RedoList : d.UndoList;
  if (inplace_) {
    // Three outcomes: the cell undoes its own step, or this document's step is posted for later
    // because running it would close the cell, or both lists are empty and nothing happens.
    if ((Redo ? inplace_->RedoAction() : inplace_->UndoAction()) != xnutNone)
      Redo ? inplace_->Redo() : inplace_->Undo();
    else if (list.CurrentUndoType() != xnutNone)
      QCoreApplication::postEvent(this, new QEvent(Redo ? kRedoFromInplace : kUndoFromInplace));
    return;
  }
  if (list.CurrentUndoType() != xnutNone) {
    Redo ? list.Redo(d) : list.Undo(d);
    // Passing false keeps the redo list; clearing it here would throw away the step just undone.
    DoChange(false);
  } else {
    d.Beep();
  }
  if (isVisible() && focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
}

void TCustomXnVellumEdit::Undo() { UndoOrRedo(false); }
void TCustomXnVellumEdit::Redo() { UndoOrRedo(true); }

bool TCustomXnVellumEdit::IsUndoShortcut(Qt::KeyboardModifiers Shift, int Key) {
  const bool shift = Shift & Qt::ShiftModifier, ctrl = Shift & Qt::ControlModifier, alt = Shift & Qt::AltModifier;
  return (Key == Qt::Key_Z && ctrl && !alt && !shift) || (Key == Qt::Key_Backspace && alt && !shift);
}

// The same two key pairs as undo, but with Shift, so no combination matches both.
bool TCustomXnVellumEdit::IsRedoShortcut(Qt::KeyboardModifiers Shift, int Key) {
  const bool shift = Shift & Qt::ShiftModifier, ctrl = Shift & Qt::ControlModifier, alt = Shift & Qt::AltModifier;
  return (Key == Qt::Key_Z && ctrl && !alt && shift) || (Key == Qt::Key_Backspace && alt && shift);
}

bool TCustomXnVellumEdit::SearchText(const std::string& s, TXNESearchOptions SrchOptions) {
  return EditData().SearchText(SrchOptions.Contains(xnseoDown), SrchOptions.Contains(xnseoMatchCase),
                               SrchOptions.Contains(xnseoWholeWord), s);
}

// Returns the number of replacements, 0 when nothing matches, and -1 when the work is refused or
// cannot be planned. Planning comes before BeforeChange, so a search without matches never fires
// OnChanging.
int TCustomXnVellumEdit::ReplaceAllText(const std::string& What, const std::string& With,
                                        TXNESearchOptions SrchOptions) {
  if (inplace_ || read_only_) return -1;
  TXNEditXNData& d = EditData();
  TCustomXNFormattedData::ReplacePlan plan;
  if (!d.PlanReplaceAll(SrchOptions.Contains(xnseoDown), SrchOptions.Contains(xnseoMatchCase),
                        SrchOptions.Contains(xnseoWholeWord), What, With, plan))
    return -1;
  if (plan.Count == 0) return 0;
  if (!BeforeChange(false)) return -1;
  d.BeginUndoSequence(xnutInsert, true);
  // A line wider than the document, before or after, changes the width of
  // everything: then one full layout instead of the lines.
  bool full = false;
  for (const TCustomXNFormattedData::ReplacePlan::Change& c : plan.Changes) {
    // The width must be measured before the text changes, since NFR2 needs the old value. Once one
    // change calls for a full layout, the test is skipped for the rest.
    const int old_width = d.CalculateMinItemWidthPlusEx(c.ItemNo);
    d.Do_ChangeText(c.ItemNo, c.Text);
    full = full || d.NFR2(c.ItemNo, old_width);
  }
  if (full) {
    d.Format_(false, true, false, 0, d.GetCanvas(), false, false);
  } else {
    // In document order, each screen line once: a line holding several
    // changed items is laid out with the first.
    std::vector<int> items;
    items.reserve(plan.Changes.size());
    for (const auto& c : plan.Changes) items.push_back(c.ItemNo);
    std::sort(items.begin(), items.end());
    int done_to = -1;
    for (const int i : items) {
      // Suppose items 4, 5 and 7 changed and 5 continues the line of 4. Laying out 4 moves done_to
      // to 5, so 5 is skipped and 7 is laid out next. Sorting makes this single forward pass
      // possible.
      if (i <= done_to) continue;
      int di = -1;
      d.Item2FirstDrawItem(i, di);
      d.FormatParas(di, di, 0);
      done_to = i;
      while (done_to + 1 < d.GetItemCount() && d.GetItem(done_to + 1)->GetSameAsPrev()) ++done_to;
    }
  }
  d.Invalidate();
  d.SetCaretToItem(plan.CaretItemNo, plan.CaretOffs);
  SetSelectionBounds(plan.CaretItemNo, plan.CaretOffs, plan.CaretItemNo, plan.CaretOffs);
  int di = -1;
  d.Item2FirstDrawItem(plan.CaretItemNo, di);
  // di stays -1 if the item has no drawn part, and then there is nothing to scroll to.
  if (di >= 0) {
    const TXNDrawLineInfo& line = d.DrawItems[di];
    d.ShowRectangle(line.Left, line.Top, line.Width, line.Height);
  }
  viewport()->update();
  Change();
  return plan.Count;
}

void TCustomXnVellumEdit::AssignEvents(const TCustomXnVellumEdit& Source) {
  TXnVellum::AssignEvents(Source);
  OnPaste = Source.OnPaste;
  OnUnstorableText = Source.OnUnstorableText;
  OnRefuseText = Source.OnRefuseText;
  OnCurParaStyleChanged = Source.OnCurParaStyleChanged;
  OnCurTextStyleChanged = Source.OnCurTextStyleChanged;
  OnCaretMove = Source.OnCaretMove;
}

void TCustomXnVellumEdit::SystemBeep() {
  if (BeepSound) BeepSound();
}

// --- Qt events ---

bool TCustomXnVellumEdit::EventPosted(QEvent* e) {
  if (e->type() != kUndoFromInplace && e->type() != kRedoFromInplace) return false;
  Guard([&] {
    // The cell must close first. With inplace_ still set, Undo would find the cell's list empty
    // and post the same event again, endlessly.
    DestroyInplace();
    e->type() == kUndoFromInplace ? Undo() : Redo();
  });
  return true;
}

void TCustomXnVellumEdit::UpdateCaretBlink() {
  // Restarting in the visible phase shows the caret at once when focus arrives.
  caret_on_ = true;
  if (hasFocus())
    caret_blink_.start();
  else
    caret_blink_.stop();
  viewport()->update();
}

void TCustomXnVellumEdit::paintEvent(QPaintEvent* e) {
  TXnVellum::paintEvent(e);
  TXNEditXNData& d = EditData();
  // A cell shown as part of a cell selection has no caret.
  const bool hidden = (read_only_ && EditorOptions.Contains(xnoHideReadOnlyCaret)) ||
                      d.State.Contains(xnstCompletelySelected);
  if (!hasFocus() || hidden || d.CaretHeight <= 0 || !d.GetXNStyle()) return;
  QPainter p(viewport());
  // Caret positions are in document coordinates; subtracting the scroll offsets gives viewport
  // coordinates.
  int x = d.CaretX - d.GetHOffs();
  const int y = d.CaretY - d.GetVOffs();
  if (!preedit_.isEmpty()) {
    // The composition stands at the caret, underlined, until committed.
    const QRect r = p.fontMetrics().boundingRect(preedit_);
    const QRect box(x, y, r.width() + 2, d.CaretHeight);
    p.fillRect(box, palette().color(QPalette::Base));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, preedit_);
    p.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
    // The caret moves to the end of the composition. With x at 100 and text 40 wide, the box is 42
    // wide and its right edge, where the caret goes, is 141.
    x = box.right();
  }
  if (caret_on_) p.fillRect(QRect(x, y, 1, d.CaretHeight), palette().color(QPalette::Text));
}

void TCustomXnVellumEdit::focusInEvent(QFocusEvent* e) {
  TXnVellum::focusInEvent(e);
  Guard([&] {
    TXNEditXNData& d = EditData();
    d.PrepareForEdit();
    if (d.GetXNStyle() && !d.NotFormatted()) d.ChangeCaret(true, false, false, true);
    UpdateCaretBlink();
  });
}

void TCustomXnVellumEdit::focusOutEvent(QFocusEvent* e) {
  TXnVellum::focusOutEvent(e);
  if (destroying_) return;
  Guard([&] {
    TXNEditXNData& d = EditData();
    // Links live only while Ctrl is held in this control.
    if (!read_only_) {
      d.ClearJumps();
      d.Flags.Exclude(xnflUseJumps);
      d.State.Exclude(xnstDrawHover);
    }
    UpdateCaretBlink();
  });
}

}  // namespace lumen

namespace lumen {

// --- The control's document ---

void TXNEditControlData::AfterCaretMove() {
  if (control_) control_->AfterCaretMove();
}

void TXNEditControlData::Selecting() {
  if (control_) control_->Selecting();
}

void TXNEditControlData::Clear() {
  // The flag is reset after the base class has cleared, so any change reported during clearing
  // does not leave the control modified.
  TXNEditXNData::Clear();
  if (control_) control_->DataCleared();
}

// With a control attached the change goes through DoChange, which calls the base version itself;
// without one the base version runs directly.
void TXNEditControlData::ChangeEx(bool ClearRedo) {
  if (control_)
    control_->DoChange(ClearRedo);
  else
    TXNEditXNData::ChangeEx(ClearRedo);
}

std::unique_ptr<TXNTableInplaceEditor> TXNEditControlData::CreateTableInplace(TXNTableItemInfo& Table, int Row,
                                                                              int Col) {
  return control_ ? control_->CreateTableInplace(Table, Row, Col) : nullptr;
}

// Passing true marks the change as coming from the table itself, which may hold the mouse capture
// while a border is dragged and would otherwise be refused. Without a control nothing objects.
bool TXNEditControlData::TableBeforeChange() { return !control_ || control_->BeforeChange(true); }
bool TXNEditControlData::TableReadOnly() { return control_ && control_->GetReadOnly(); }
bool TXNEditControlData::HasChildControls() { return control_ && control_->GetInplaceEditor(); }

}  // namespace lumen
