// Keyboard and input-method input of the editor control.

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeySequence>
#include <QLocale>
#include <optional>

#include "richtext/edit/vellum_edit.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

namespace {

// Ctrl+Tab types its blanks after the key has been handled.
const QEvent::Type kTypeTab = static_cast<QEvent::Type>(QEvent::registerEventType());

bool IsNavigationKey(int Key) {
  switch (Key) {
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
      return true;
    default: return false;
  }
}

// Keys that never change the document.
bool IsInertKey(int Key) {
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F35) return true;
  switch (Key) {
    case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Control: case Qt::Key_Meta:
    case Qt::Key_Pause: case Qt::Key_CapsLock: case Qt::Key_Escape: case Qt::Key_Print:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_Menu: case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return true;
    default: return false;
  }
}

// What the key types: printable characters and Tab. Media, volume and
// browser keys, and control characters, type nothing.
QString TypedText(const QKeyEvent* e) {
  // The text of a key event can hold control characters, such as the carriage return of Enter;
  // dropping them can leave an empty string, which KeyDown reads as a key that types nothing.
  QString out;
  for (QChar c : e->text())
    if (c == u'\t' || (c.unicode() > 31 && c.unicode() != 127 && c.category() != QChar::Other_Control)) out += c;
  return out;
}

bool Is(const QKeyEvent* e, QKeySequence::StandardKey k) { return e->matches(k); }

// The single-byte character set a language is typed in; none for scripts
// that only Unicode holds.
std::optional<uint8_t> CharsetOf(const QLocale& l) {
  switch (l.script()) {
    case QLocale::CyrillicScript: return 204;
    case QLocale::GreekScript: return 161;
    case QLocale::HebrewScript: return 177;
    case QLocale::ArabicScript: return 178;
    case QLocale::ThaiScript: return 222;
    // Latin script is shared by several character sets, so the language decides below: Polish
    // gives 238, and a language that is not listed, such as French, gives 0.
    case QLocale::LatinScript: break;
    // No value makes WatchInputLanguage keep the current style. This differs from 0, which is a
    // result like the others and does reach InputLanguageChanged.
    default: return std::nullopt;
  }
  switch (l.language()) {
    case QLocale::Turkish: return 162;
    case QLocale::Vietnamese: return 163;
    case QLocale::Lithuanian: case QLocale::Latvian: case QLocale::Estonian: return 186;
    case QLocale::Polish: case QLocale::Czech: case QLocale::Slovak: case QLocale::Hungarian:
    case QLocale::Slovenian: case QLocale::Croatian: case QLocale::Romanian: case QLocale::Albanian:
      return 238;
    default: return 0;
  }
}

}  // namespace

void TCustomXnVellumEdit::WatchInputLanguage() {
  connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this, [this] {
    // The input method belongs to the whole application, so editors without the focus get the
    // signal as well and must not react to it.
    if (!hasFocus()) return;
    if (const std::optional<uint8_t> charset = CharsetOf(QGuiApplication::inputMethod()->locale()))
      Guard([&] { InputLanguageChanged(*charset); });
  });
}

// Moves the current style to one with the given character set, adding such a style to the sheet
// when there is none; false means nothing was switched. A Unicode style is left as it is, since
// its text does not depend on a character set.
bool TCustomXnVellumEdit::InputLanguageChanged(uint8_t Charset) {
  TXNRStyle* sheet = EditData().GetXNStyle();
  if (!sheet || EditData().GetItemCount() == 0 || !EditorOptions.Contains(xnoAutoSwitchLang) ||
      CurrentStyleIsUnicode())
    return false;
  const int cur = GetCurTextStyleNo();
  int style = sheet->TextStyles.FindStyleWithCharset(cur, Charset);
  if (style < 0) {
    // The style is copied out before Add, so the source is still good if adding moves the
    // elements. The new entry is the last one, which gives its number.
    const TXnFontInfo copy = sheet->TextStyles[cur];
    TXnFontInfo& twin = sheet->TextStyles.Add();
    twin = copy;
    twin.Charset = Charset;
    style = sheet->TextStyles.Count() - 1;
  }
  SetCurTextStyleNo(style);
  return true;
}

bool TCustomXnVellumEdit::CurrentStyleIsUnicode() {
  TXNRStyle* sheet = EditData().GetXNStyle();
  const int cur = GetCurTextStyleNo();
  return sheet && cur >= 0 && cur < sheet->TextStyles.Count() && sheet->TextStyles[cur].Unicode;
}

void TCustomXnVellumEdit::keyPressEvent(QKeyEvent* e) {
  Guard([&] { KeyDown(e); });
  // Accepted even when KeyDown did nothing with it, so the key does not travel on to the parent
  // widget.
  e->accept();
}

void TCustomXnVellumEdit::keyReleaseEvent(QKeyEvent* e) {
  Guard([&] {
    // Links stop reacting when Ctrl goes up.
    if (e->key() == Qt::Key_Control && !read_only_) EditData().ClearJumps();
  });
  TXnVellum::keyReleaseEvent(e);
}

void TCustomXnVellumEdit::GetOut(bool AtEdge, TXNGetOutDirection Direction) {
  if (AtEdge && OnCaretGetOut) OnCaretGetOut(Direction);
}

// Commands that finish the job return straight away. Other keys go through two passes, the first
// dealing with the selection and the second with the caret or the text; selChanged carries the
// need for a repaint from one to the other.
void TCustomXnVellumEdit::KeyDown(QKeyEvent* e) {
  TXNEditXNData& d = EditData();
  d.PrepareForEdit();
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

  if (enter && EditorOptions.Contains(xnoDoNotWantReturns)) return d.Beep();
  if (IsUndoShortcut(mods, key)) return Undo();
  if (IsRedoShortcut(mods, key)) return Redo();
  if (Is(e, QKeySequence::Copy) || (key == Qt::Key_Insert && ctrl && !shift)) {
    d.CopyDef(d.GetColor(), &d.Background);
    return;
  }

  // First pass: what the key does to a selection.
  bool selChanged = false;
  const QString typed = TypedText(e);
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    if (!BeforeChange(false)) return;
    // Deleting a selection is the whole effect of the key: returning here keeps the second pass
    // from taking one more character.
    if (d.SelectionExists(true)) {
      if (Is(e, QKeySequence::Cut) || (key == Qt::Key_Delete && shift)) return CutDef();
      d.DeleteSelection_();
      viewport()->update();
      return;
    }
  } else if (key == Qt::Key_Control) {
    if (EditorOptions.Contains(xnoCtrlJumps) && !d.Flags.Contains(xnflUseJumps)) {
      // Without xnflUseJumps the layout records no link areas, so they are worked out when Ctrl
      // goes down. The null list sends them to the document's own.
      int first = 0;
      d.BuildJumpsCoords(first, nullptr);
    }
  } else if (IsNavigationKey(key)) {
    if (shift) {
      // Has to come before the caret moves; EndShiftMoving after the switch is its other half.
      d.StartShiftMoving();
      selChanged = true;
    } else if (d.SelectionExists(true)) {
      selChanged = true;
      d.Deselect(true);
    }
  } else if (!IsInertKey(key)) {
    if (Is(e, QKeySequence::Cut)) return CutDef();
    if (Is(e, QKeySequence::Paste) || (key == Qt::Key_Insert && shift && !ctrl)) return Paste();
    // Typing replaces the selection; a key that types nothing leaves it.
    if (!alt && !ctrl && key != Qt::Key_Insert && !typed.isEmpty() && d.SelectionExists(true)) {
      if (!BeforeChange(false)) return;
      // Selected table cells are no place to type: they keep their text,
      // as they do for a paste.
      if (d.FPartialSelectedItem && d.FPartialSelectedItem->PartiallySelected()) return d.Beep();
      d.DeleteSelection_();
    }
  }

  // An arrow at a table's edge takes the caret into its cells.
  if (!shift && !ctrl && IsNavigationKey(key) && EnterItemAtCaret(key, true, d.CaretX)) return;

  // Second pass: the key itself.
  switch (key) {
    case Qt::Key_Backspace: return OnBackSpacePress(ctrl);
    case Qt::Key_Delete: return OnDeletePress(ctrl);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!(shift && EditorOptions.Contains(xnoDoNotWantShiftReturns))) OnEnterPress(shift);
      return;
    case Qt::Key_Tab:
      if (ctrl) {
        // The queue owns the posted event and deletes it after event() has turned it into a
        // KeyPress.
        QCoreApplication::postEvent(this, new QEvent(kTypeTab));
        return;
      }
      break;
    case Qt::Key_PageUp: d.OnPgUpPress(); break;
    case Qt::Key_PageDown: d.OnPgDownPress(); break;
    case Qt::Key_End: GetOut(d.OnEndPress(ctrl), xndBottom); break;
    case Qt::Key_Home: GetOut(d.OnHomePress(ctrl) && ctrl, xndTop); break;
    case Qt::Key_Left:
      // Right to left, the Left key goes forward in the text: it runs the move of the Right key
      // and also reports xndRight to the owner.
      if (d.GetBiDiMode() == xnbdRightToLeft)
        GetOut(d.OnRightPress(shift, ctrl), xndRight);
      else
        GetOut(d.OnLeftPress(shift, ctrl), xndLeft);
      break;
    case Qt::Key_Right:
      if (d.GetBiDiMode() == xnbdRightToLeft)
        GetOut(d.OnLeftPress(shift, ctrl), xndLeft);
      else
        GetOut(d.OnRightPress(shift, ctrl), xndRight);
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // Taken before the move, which may change both. A line move that lands on another item
      // offers that item the column the caret came from.
      const int was = d.GetCurItemNo(), x = d.CaretX;
      if (key == Qt::Key_Up)
        GetOut(d.OnUpPress(shift, ctrl), xndUp);
      else
        GetOut(d.OnDownPress(shift, ctrl), xndDown);
      if (!shift && d.GetCurItemNo() != was && EnterItemAtCaret(key, false, x)) return;
      break;
    }
    default:
      // KeyPress removes a selection itself, which matters for text typed with Alt or Ctrl+Alt
      // held: the first pass leaves the selection alone then.
      if (selChanged) viewport()->update();
      // Ctrl+Alt is AltGr on some keyboards: it types.
      if ((!ctrl || alt) && !typed.isEmpty()) KeyPress(typed);
      return;
  }
  if (IsNavigationKey(key) && shift) d.EndShiftMoving();
  if (selChanged || IsNavigationKey(key)) viewport()->update();
  if (key == Qt::Key_Tab && !ctrl && EditorOptions.Contains(xnoWantTabs)) KeyPress(QStringLiteral("\t"));
}

// True tells KeyDown to stop, as the caret is now in an editor inside the item. An item that was
// entered without such an editor causes a repaint, and the key goes on.
bool TCustomXnVellumEdit::EnterItemAtCaret(int Key, bool Before, int X) {
  TXNEditXNData& d = EditData();
  const int no = d.GetCurItemNo();
  if (no < 0 || d.GetItemStyle(no) >= 0) return false;
  TCustomXNItemInfo* item = d.GetItem(no);
  // An item that is not text has two caret places, 0 before it and 1 after it.
  const int offs = d.GetOffsetInCurItem();
  const bool rtl = d.GetBiDiMode() == xnbdRightToLeft;
  const int forward = rtl ? Qt::Key_Left : Qt::Key_Right, back = rtl ? Qt::Key_Right : Qt::Key_Left;
  bool entered = false;
  if (Before) {
    // Across the item's edge: from before it forward, from after it back.
    if (Key == forward && offs == 0) entered = item->EnterItem(xnedLeft, 0);
    if (Key == back && offs == 1) entered = item->EnterItem(xnedRight, 0);
  } else if (Key == Qt::Key_Down || Key == Qt::Key_Up) {
    // A line move landed on the item: the column under the caret.
    int left = 0, top = 0;
    // Turns the document column into one of the item: a caret at 130 over an item at 100 enters at
    // 30.
    d.GetItemCoords(no, left, top);
    entered = item->EnterItem(Key == Qt::Key_Down ? xnedTop : xnedBottom, X - left);
  }
  if (entered) viewport()->update();
  return entered && inplace_;
}

void TCustomXnVellumEdit::KeyPress(const QString& Text) {
  if (!BeforeChange(false)) return;
  TXNEditXNData& d = EditData();
  if (d.FPartialSelectedItem && d.FPartialSelectedItem->PartiallySelected()) return d.Beep();
  if (TextRefused(Text.toStdU16String())) return;
  // The text is cut at tabs, so a tab between ab and c gives three steps: ab, the blanks, c.
  for (qsizetype i = 0; i < Text.size();) {
    // A tab types the sheet's blanks; other runs of characters are typed as
    // the current style can hold them.
    if (Text[i] == u'\t') {
      DeleteSelection();
      // A negative count would turn into a huge size_t, hence the lower bound of 0.
      InsertText(std::string(static_cast<size_t>(std::max(0, d.GetXNStyle()->SpacesInTab)), ' '), false);
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < Text.size() && Text[j] != u'\t') ++j;
    const std::u16string run = Text.mid(i, j - i).toStdU16String();
    i = j;
    if (!CurrentStyleIsUnicode()) {
      const std::string raw = XNU_GetRawUnicode(run);
      const int cp = XNU_GetKeyboardCodePage();
      const std::string ansi = XNU_UnicodeToAnsi(cp, raw);
      // Characters the code page lacks are typed as Unicode when the sheet
      // has a Unicode style for them, not lost to "?".
      if (XNU_AnsiToUnicode(cp, ansi) != raw) BeforeUnicode();
      // Asked again because BeforeUnicode may have changed the style. The refusal comes before the
      // selection is deleted, so refused text replaces nothing.
      if (!CurrentStyleIsUnicode()) {
        if (XNU_AnsiToUnicode(cp, ansi) != raw) return RefuseUnstorableText();
        DeleteSelection();
        for (char c : ansi) d.KeyPress(c);
        continue;
      }
    }
    TypeUnicode(run);
  }
}

void TCustomXnVellumEdit::TypeUnicode(const std::u16string& Text) {
  TXNEditXNData& d = EditData();
  if (!d.DeleteSelection_()) return;
  const std::string raw = XNU_GetRawUnicode(Text);
  // Two code units that make one cluster count as one typed character and go the typing way;
  // anything longer is inserted as a block.
  const bool one = Text.size() == 1 || (Text.size() == 2 && XNU_ContinuesCluster(Text, 1));
  if (one) {
    d.InsertTextTyping(raw);
  } else {
    d.InsertTextW_(raw, false, false);
    Change();
  }
}

// --- Input methods ---

void TCustomXnVellumEdit::inputMethodEvent(QInputMethodEvent* e) {
  Guard([&] {
    if (!EditData().GetXNStyle()) return;
    // A composition starts: its text will be Unicode.
    if (preedit_.isEmpty() && !e->preeditString().isEmpty()) BeforeUnicode();
    // Remembered so that the test above holds at the first event of a composition and not at the
    // later ones. Text being composed stays out of the document until it is committed.
    preedit_ = e->preeditString();
    const QString commit = e->commitString();
    if (!commit.isEmpty() && BeforeChange(false)) InsertTextW_(commit.toStdU16String());
    viewport()->update();
  });
  e->accept();
}

QVariant TCustomXnVellumEdit::inputMethodQuery(Qt::InputMethodQuery Query) const {
  auto& self = const_cast<TCustomXnVellumEdit&>(*this);
  TXNEditXNData& d = self.EditData();
  switch (Query) {
    case Qt::ImEnabled: return !read_only_;
    case Qt::ImCursorRectangle:
      return QRect(d.CaretX - d.GetHOffs(), d.CaretY - d.GetVOffs(), 1, std::max(1, d.CaretHeight));
    // Text offsets start at 1 and Qt counts from 0; the bound covers the 0 of an item that is not
    // text.
    case Qt::ImCursorPosition: return std::max(0, d.GetOffsetInCurItem() - 1);
    default: return TXnVellum::inputMethodQuery(Query);
  }
}

bool TCustomXnVellumEdit::event(QEvent* e) {
  if (e->type() == kTypeTab) {
    Guard([&] { KeyPress(QStringLiteral("\t")); });
    return true;
  }
  // Tab types here when the control wants it (Ctrl+Tab always does).
  if (e->type() == QEvent::KeyPress) {
    // QWidget::event would first try to move the focus with Tab or Backtab, so they are handed to
    // keyPressEvent from here.
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && EditorOptions.Contains(xnoWantTabs) &&
        !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
      keyPressEvent(k);
      return true;
    }
  }
  return EventPosted(e) || TXnVellum::event(e);
}

}  // namespace lumen
