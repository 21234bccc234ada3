// Deleting, inserting and pasting through the editor control: each is one
// undo group opened here, the data's operation, then Change.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "richtext/edit/vellum_edit.h"
#include "richtext/layout/clipboard_payload.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/rtf/properties.h"

namespace lumen {

namespace {

// Runs Body with the group mode on, turning it off whatever happens.
template <typename F>
void InGroupMode(TXNEditXNData& d, F&& Body) {
  // The mode is switched on outside the try block and turned off once on either way out. Without
  // the catch, a Body that raises would leave the document grouping whatever is edited next.
  d.SetUndoGroupMode(true);
  try {
    Body();
  } catch (...) {
    d.SetUndoGroupMode(false);
    throw;
  }
  d.SetUndoGroupMode(false);
}

// Looked up in this order, and the first type present decides: when it is there but yields no
// folder, the second is not consulted. The first is the name Qt on Windows gives a registered
// clipboard format.
const char* const kHtmlFormatMimes[] = {"application/x-qt-windows-mime;value=\"HTML Format\"", "text/html"};

}  // namespace

// --- Deleting ---

bool TCustomXnVellumEdit::CanDelete() { return GetTopLevelEditor()->EditData().CanDelete(); }

void TCustomXnVellumEdit::DeleteSelection() {
  if (inplace_) return inplace_->DeleteSelection();
  if (!BeforeChange(false)) return;
  TXNEditXNData& d = EditData();
  // Asked before the deletion, for afterwards no selection is left to tell whether a repaint is
  // needed.
  const bool had = d.SelectionExists(true);
  d.DeleteSelection_();
  if (had) viewport()->update();
}

void TCustomXnVellumEdit::CutDef() {
  if (!BeforeChange(false)) return;
  TXNEditXNData& d = EditData();
  // The copy decides: when CopyDef answers false the selection stays, so a cut that copied nothing
  // deletes nothing.
  if (d.CopyDef(d.GetColor(), &d.Background)) DeleteSelection();
}

// --- Inserting ---

bool TCustomXnVellumEdit::BeforeInserting() {
  TXNEditXNData& d = EditData();
  // One refusal, one beep (BeforeChange beeps its own).
  if (!BeforeChange(false)) return false;
  // Selected table cells are no place to insert at: the document stays.
  if (d.FPartialSelectedItem || !d.CanDelete()) {
    d.Beep();
    return false;
  }
  // Opened only after the checks above, so a refusal leaves no group behind. From here a true
  // answer obliges the caller to run AfterInserting, which ends the group mode; Inserting does
  // both for the methods below.
  d.BeginUndoSequence(xnutInsert, true);
  d.SetUndoGroupMode(true);
  // Kept across the deletion, which moves the caret and may change the current style with it: the
  // inserted text gets the style that was current when the call began.
  const int style = GetCurTextStyleNo();
  try {
    d.DeleteSelection_();
    d.Deselect(true);
  } catch (...) {
    // Inserting calls this method outside its own try block, so AfterInserting does not run when
    // the deletion raises; the mode must be ended here.
    d.SetUndoGroupMode(false);
    throw;
  }
  SetCurTextStyleNo(style);
  return true;
}

void TCustomXnVellumEdit::AfterInserting() {
  // The group mode ends before Change, so a handler that edits the document in answer to the
  // change does not add to this insertion's group.
  EditData().SetUndoGroupMode(false);
  viewport()->update();
  Change();
}

void TCustomXnVellumEdit::Inserting(const std::function<void(TXNEditXNData&)>& Body) {
  // After a refusal Body does not run and nothing is signalled. Methods that return a result start
  // it at false, which is then their answer.
  if (!BeforeInserting()) return;
  try {
    Body(EditData());
  } catch (...) {
    // The selection may be gone even though Body failed, so the mode is ended and the change
    // signalled before the exception goes on.
    AfterInserting();
    throw;
  }
  AfterInserting();
}

void TCustomXnVellumEdit::InsertText(const std::string& Text, bool CaretBefore) {
  // Each editor hands the call to its own cell editor, so with nested tables it ends in the
  // innermost one, which then does its own checks and opens its own group.
  if (inplace_) return inplace_->InsertText(Text, CaretBefore);
  Inserting([&](TXNEditXNData& d) {
    // Text goes into the caret's line, not onto a line of its own.
    d.FirstTimeInsert = true;
    d.InsertText_(Text, true, CaretBefore, false);
  });
}

void TCustomXnVellumEdit::InsertSymbol(const std::string& Text, bool CaretBefore) {
  if (inplace_) return inplace_->InsertSymbol(Text, CaretBefore);
  Inserting([&](TXNEditXNData& d) {
    d.FirstTimeInsert = true;
    // The last argument, false in InsertText, is the only difference between the two methods.
    d.InsertText_(Text, true, CaretBefore, true);
  });
}

void TCustomXnVellumEdit::InsertTextW_(const std::u16string& Text) {
  // Both refusals come before Inserting, which would delete the selection: refused text leaves the
  // document and its undo list alone. The handler is asked first, before the current style is
  // touched.
  if (TextRefused(Text)) return;
  // Must precede the test below, so that the text is measured against the Unicode style it will
  // get and not against a single-byte one about to be replaced.
  BeforeUnicode();
  if (!CurrentStyleHolds(Text)) return RefuseUnstorableText();
  Inserting([&](TXNEditXNData& d) {
    // Asked again now that the selection is deleted and the caret has its final place; a current
    // style that is still Unicode is kept.
    BeforeUnicode();
    d.FirstTimeInsert = true;
    d.InsertTextW_(XNU_GetRawUnicode(Text), false, false);
  });
}

void TCustomXnVellumEdit::InsertSymbolW(const std::u16string& Text, bool CaretBefore) {
  (void)CaretBefore;  // the caret ends after a symbol
  if (TextRefused(Text)) return;
  BeforeUnicode();
  if (!CurrentStyleHolds(Text)) return RefuseUnstorableText();
  Inserting([&](TXNEditXNData& d) {
    BeforeUnicode();
    d.FirstTimeInsert = true;
    d.InsertTextW_(XNU_GetRawUnicode(Text), false, true);
  });
}

bool TCustomXnVellumEdit::InsertDocumentEd(const std::function<bool(TXNEditXNData&)>& Read) {
  // A refusal answers true, meaning the matter is settled: PasteOrUndo then has nothing to take
  // back and Paste tries no further format. False is kept for a Read that could not read its
  // input.
  if (!BeforeChange(false)) return true;
  TXNEditXNData& d = EditData();
  if (d.FPartialSelectedItem || !d.CanDelete()) {
    d.Beep();
    return true;
  }
  d.BeginUndoSequence(xnutInsert, true);
  bool result = false;
  InGroupMode(d, [&] {
    d.DeleteSelection_();
    result = Read(d);
  });
  // A paste refused before anything went in leaves no step to undo.
  if (TXNUndoList* list = d.GetUndoList()) list->PopIfEmpty();
  // Signalled whatever Read answered, since the selection may have been deleted before it failed.
  Change();
  return result;
}

bool TCustomXnVellumEdit::InsertXNFFromStreamEd(std::string_view Stream) {
  if (inplace_) return inplace_->InsertXNFFromStreamEd(Stream);
  return InsertDocumentEd([&](TXNEditXNData& d) { return d.InsertXNFFromStreamEd_(Stream); });
}

bool TCustomXnVellumEdit::InsertRTFFromStreamEd(std::string_view Stream) {
  if (inplace_) return inplace_->InsertRTFFromStreamEd(Stream);
  return InsertDocumentEd([&](TXNEditXNData& d) {
    d.FirstTimeInsert = true;
    return d.InsertRTFFromStreamEd_(Stream);
  });
}

bool TCustomXnVellumEdit::InsertItem(const std::string& Name, std::unique_ptr<TCustomXNItemInfo> Item) {
  if (inplace_) return inplace_->InsertItem(Name, std::move(Item));
  bool result = false;
  Inserting([&](TXNEditXNData& d) {
    d.FirstTimeInsert = true;
    std::string name = Name;
    // Item is passed by reference so that the document can take it over; what it does not take is
    // freed when this method returns. The name is a local copy, so the caller's string cannot be
    // altered.
    result = d.InsertSomething(Item, name, false);
  });
  return result;
}

bool TCustomXnVellumEdit::InsertPageObject(const std::string& Name, const std::optional<std::string_view>& Anchor,
                                           const Maker& Make) {
  // Make is forwarded rather than a finished item, so that the item is built for the document it
  // will live in, the cell's when a cell is being edited.
  if (inplace_) return inplace_->InsertPageObject(Name, Anchor, Make);
  // A refused insertion creates no item.
  std::unique_ptr<TCustomXNItemInfo> item;
  bool result = false;
  Inserting([&](TXNEditXNData& d) {
    item = Make(&d);
    // Only a missing Anchor leaves what Make set; an empty one is stored like any other.
    if (Anchor) item->FAnchor = std::string(*Anchor);
    d.FirstTimeInsert = true;
    std::string name = Name;
    result = d.InsertSomething(item, name, false);
  });
  return result;
}

// For kinds without an anchor. The lambda captures the arguments by reference, which holds because
// InsertPageObject runs it before returning.
#define LUMEN_DEFINE_INSERT(Insert, Class, Values, Args)                                                   \
  bool TCustomXnVellumEdit::Insert(const std::string& Name LUMEN_PO_TAIL Values) {                         \
    return InsertPageObject(Name, std::nullopt, [&](TCustomXNData* d) -> std::unique_ptr<TCustomXNItemInfo> { \
      return Class::CreateEx(d LUMEN_PO_TAIL Args);                                                        \
    });                                                                                                    \
  }
// For kinds with an anchor. SetCurrent, Set and Reformat are unused here; they are parameters
// because the rows of the table carry them.
#define LUMEN_DEFINE_INSERT_WITH_ANCHOR(Insert, SetCurrent, Set, Class, Reformat, Anchor, Values, Args)   \
  bool TCustomXnVellumEdit::Insert(const std::string& Name LUMEN_PO_TAIL Values) {                         \
    return InsertPageObject(Name, Anchor, [&](TCustomXNData* d) -> std::unique_ptr<TCustomXNItemInfo> {    \
      return Class::CreateEx(d LUMEN_PO_TAIL Args);                                                        \
    });                                                                                                    \
  }
// The header expands the same table for the declarations, so a kind added there gets a matching
// declaration and Insert body without code here.
LUMEN_PAGE_OBJECT_KINDS(LUMEN_DEFINE_INSERT_WITH_ANCHOR, LUMEN_DEFINE_INSERT)
#undef LUMEN_DEFINE_INSERT
#undef LUMEN_DEFINE_INSERT_WITH_ANCHOR

// --- Styling ---

void TCustomXnVellumEdit::ApplyTextPara(int StyleTabNo, TXNParaFormat ParaFormat, const std::string& CssClassName) {
  if (inplace_) return inplace_->ApplyTextPara(StyleTabNo, ParaFormat, CssClassName);
  if (!BeforeChange(false)) return;
  TXNEditXNData& d = EditData();
  d.BeginUndoSequence(xnutStylePara, true);
  TXnFieldStyle style;
  style.FStyleParaClass = CssClassName;
  style.FStyleTabId = StyleTabNo;
  style.FStyleParaFormat = ParaFormat;
  d.ApplyTextPara(style, nullptr);
}

namespace {

// Link: the link the selection becomes, or the item whose anchor it names.
template <typename Link>
void ApplyCssTextStyleIn(TCustomXnVellumEdit& Editor, int StyleTabNo, const std::string& CssClassName, Link L) {
  // Descends to the innermost editor before anything is checked. Being a template, it keeps the
  // pointer type of L down to the data's call, so even a null L still counts as a link or as an
  // item.
  if (TCustomXnVellumEdit* inner = Editor.GetInplaceEditor())
    return ApplyCssTextStyleIn(*inner, StyleTabNo, CssClassName, L);
  if (!Editor.BeforeChange(false)) return;
  TXNEditXNData& d = Editor.EditData();
  d.BeginUndoSequence(xnutCssStyleText, true);
  TXnFieldStyle style;
  style.FStyleClassName = CssClassName;
  style.FStyleTabId = StyleTabNo;
  d.ApplyCssTextStyle(style, L);
}

}  // namespace

// Differs from the next overload only in the last pointer's type, so a bare nullptr is ambiguous:
// callers need a typed null pointer.
void TCustomXnVellumEdit::ApplyCssTextStyle(int StyleTabNo, const std::string& CssClassName,
                                            const TXnHtmlLink* AHtmlLink) {
  ApplyCssTextStyleIn(*this, StyleTabNo, CssClassName, AHtmlLink);
}

void TCustomXnVellumEdit::ApplyCssTextStyle(int StyleTabNo, const std::string& CssClassName,
                                            const TCustomXNItemInfo* ANameItem) {
  ApplyCssTextStyleIn(*this, StyleTabNo, CssClassName, ANameItem);
}

void TCustomXnVellumEdit::ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom,
                                         bool ARecursive) {
  if (!BeforeChange(false)) return;
  GetTopLevelEditor()->EditData().ApplyListStyle(AListNo, AListLevel, AStartFrom, AUseStartFrom, ARecursive,
                                                 xnplopChange);
}

void TCustomXnVellumEdit::RemoveLists(bool ARecursive) {
  if (!BeforeChange(false)) return;
  // No list is being applied, so number, level and start are passed as -1, and xnplopRemove
  // selects the operation.
  GetTopLevelEditor()->EditData().ApplyListStyle(-1, -1, -1, false, ARecursive, xnplopRemove);
}

// --- Keys that change the document ---

void TCustomXnVellumEdit::OnEnterPress(bool Shift) {
  // With false, unlike CanChange, the key is also refused while an item holds the mouse.
  if (!BeforeChange(false)) return;
  // Selected table cells take no line break.
  if (TCustomXNItemInfo* partial = EditData().FPartialSelectedItem; partial && partial->PartiallySelected())
    return EditData().Beep();
  EditData().OnEnterPress_(Shift);
  viewport()->update();
  Change();
}

void TCustomXnVellumEdit::OnDeletePress(bool Ctrl) {
  if (!BeforeChange(false)) return;
  EditData().OnDeletePress_(Ctrl, false);
  Change();
}

void TCustomXnVellumEdit::OnBackSpacePress(bool Ctrl) {
  if (!BeforeChange(false)) return;
  EditData().OnBackSpacePress_(Ctrl, false);
  Change();
}

// --- Clipboard ---

const QMimeData* TCustomXnVellumEdit::Clipboard() const { return QApplication::clipboard()->mimeData(); }

bool TCustomXnVellumEdit::CanPasteXNF() {
  const QMimeData* m = Clipboard();
  // Tells only that the format is present; PasteXNF can still answer false when the block unpacks
  // to nothing.
  return m && m->hasFormat(kXnVellumMime);
}

const char* XnRtfMimeOf(const QMimeData* Mime) {
  if (!Mime) return nullptr;
  // The answer is one of the two constants, so it stays valid after the clipboard changes.
  for (const char* type : {kXnRtfMime, kXnRtfMimeAlt})
    if (Mime->hasFormat(type)) return type;
  return nullptr;
}

bool TCustomXnVellumEdit::CanPasteRTF() { return XnRtfMimeOf(Clipboard()) != nullptr; }

bool TCustomXnVellumEdit::CanPaste() {
  const QMimeData* m = Clipboard();
  // The same formats that Paste tries; a format added to one belongs in the other.
  return m && (m->hasFormat(kXnVellumMime) || XnRtfMimeOf(m) || m->hasText() || m->hasImage());
}

void TCustomXnVellumEdit::Paste() {
  if (!BeforeChange(false)) return;
  TXNEditXNData& d = EditData();
  // A format that cannot be read must not beep when the next one goes in:
  // beeps are held; those of the format that went in are given, and one
  // when nothing did.
  TXnCallback beep = std::move(d.OnBeep);
  bool beeped = false;  // by the format being tried
  // Refers to a local variable, so it must not outlive this call: the original handler has to be
  // put back on every way out, which is why the attempts below sit in a catch-all.
  d.OnBeep = [&beeped] { beeped = true; };
  bool inserted = false, failed = false;
  // Does nothing once a format went in, so the order of the calls is the order of preference. The
  // beep flag is reset for each try, so an earlier format's refusal is forgotten when a later one
  // succeeds. Counts tells whether failing is worth a beep.
  auto attempt = [&](bool present, bool counts, const std::function<bool()>& Insert) {
    if (inserted || !present) return;
    beeped = false;
    inserted = Insert();
    if (!inserted && counts) failed = true;
  };
  try {
    bool doDefault = true;
    // A handler that clears doDefault has dealt with the paste itself: the clipboard is not read,
    // and as nothing counts as failed there is no beep.
    if (OnPaste) OnPaste(doDefault);
    if (const QMimeData* m = doDefault ? Clipboard() : nullptr) {
      attempt(m->hasFormat(kXnVellumMime), true, [&] { return PasteXNF(); });
      attempt(XnRtfMimeOf(m) != nullptr, true, [&] { return PasteRTF(); });
      attempt(m->hasText(), true, [&] { return PasteText(); });
      // A picture has nothing to take it; that is no refusal.
      attempt(m->hasImage(), false, [&] { return PasteBitmap(false); });
    }
  } catch (...) {
    // An exception, the handler's included, ends the attempts and becomes a single beep; it does
    // not leave this method.
    inserted = false;
    failed = true;
  }
  // Comes before the final Beep, which would otherwise only set the local flag.
  d.OnBeep = std::move(beep);
  // If XNF is unreadable but RTF goes in without a beep, inserted is true and beeped false:
  // silence. If XNF, RTF and text all fail, failed is true and one beep sounds.
  if (inserted ? beeped : failed) d.Beep();
}

bool TCustomXnVellumEdit::PasteOrUndo(const std::function<bool()>& Insert) {
  TCustomXnVellumEdit* target = this;
  while (target->inplace_) target = target->inplace_.data();
  TXNEditXNData& d = target->EditData();
  // Count, bounds and undo all belong to the innermost editor, because that is where the forwarded
  // Insert does its work.
  const int groups = d.UndoList.Count();
  int s = -1, so = 0, e = -1, eo = 0;
  d.GetSelectionBounds(s, so, e, eo, false);
  if (Insert()) return true;
  // The reader failed after the selection went: the group goes back, and
  // the selection with it, so the next format replaces what this one would
  // have.
  if (d.UndoList.Count() > groups) {
    // Undoing puts the failed group on the redo list, where Redo could replay it. With 2 entries
    // before and 3 after, one is popped and the older 2 stay.
    const int redo = d.RedoList.Count();
    d.UndoList.Undo(d);
    while (d.RedoList.Count() > redo) d.RedoList.Pop();
    // The bounds start at -1 and are used only when both ends name items the restored document
    // has.
    if (s >= 0 && e >= 0 && s < d.GetItemCount() && e < d.GetItemCount()) d.SetSelectionBounds(s, so, e, eo);
    target->viewport()->update();
  }
  return false;
}

bool TCustomXnVellumEdit::PasteXNF() {
  const QMimeData* m = Clipboard();
  if (!m || !m->hasFormat(kXnVellumMime)) return false;
  const QByteArray block = m->data(kXnVellumMime);
  const std::string xnf =
      XN_UnpackVellumFormat(std::string_view(block.constData(), static_cast<size_t>(block.size())));
  // Nothing usable was unpacked. Answering false here, before the selection is touched, lets Paste
  // go on to RTF.
  if (xnf.empty()) return false;
  return PasteOrUndo([&] { return InsertXNFFromStreamEd(xnf); });
}

bool TCustomXnVellumEdit::PasteRTF() {
  const QMimeData* m = Clipboard();
  const char* type = XnRtfMimeOf(m);
  if (!type) return false;
  // Must live until PasteOrUndo returns: the reader gets a view into these bytes, not a copy.
  const QByteArray block = m->data(type);
  TXNEditXNData& d = EditData();
  std::string& base = d.GetRTFProperties()->FBasePath;
  // Relative picture names of the RTF resolve against the copied page.
  base = GetBasePathFromHTMLInClipboard();
  bool result = false;
  try {
    result = PasteOrUndo([&] {
      return InsertRTFFromStreamEd(std::string_view(block.constData(), static_cast<size_t>(block.size())));
    });
  } catch (...) {
    base.clear();
    throw;
  }
  // Set for this one read and cleared on both ways out, so that RTF inserted later does not
  // resolve its pictures against this page.
  base.clear();
  return result;
}

bool TCustomXnVellumEdit::PasteText() {
  if (!BeforeChange(false)) return false;
  const QMimeData* m = Clipboard();
  if (!m || !m->hasText()) return false;
  // A refusal is told: no other format goes in in its place.
  if (TextRefused(m->text().toStdU16String())) return true;
  const std::string raw = XNU_GetRawUnicode(m->text().toStdU16String());
  const int cp = static_cast<int>(EditData().GetStyleCodePage(GetCurTextStyleNo()));
  // Converted to the code page and back below; any difference means a character was lost. In a
  // Western code page a Cyrillic letter comes back as "?", which differs from the original, so the
  // text goes to PasteTextW.
  const std::string ansi = XNU_UnicodeToAnsi(cp, raw);
  // Text the code page cannot hold goes in as Unicode rather than as "?".
  if (CurrentStyleIsUnicode() || XNU_AnsiToUnicode(cp, ansi) != raw) return PasteTextW();
  if (ansi.empty()) return false;
  InsertText(ansi, false);
  return true;
}

bool TCustomXnVellumEdit::PasteTextW() {
  if (inplace_) return inplace_->PasteTextW();
  if (!BeforeChange(false)) return false;
  const QMimeData* m = Clipboard();
  if (!m || !m->hasText()) return false;
  std::u16string text = m->text().toStdU16String();
  // Cuts the text at its first NUL: "ab", NUL, "cd" becomes "ab". Without a NUL, find answers npos
  // and the whole text is kept.
  text = text.substr(0, text.find(u'\0'));
  if (text.empty()) return false;
  InsertTextW_(text);
  // True even when InsertTextW_ refused the text: that refusal has been told already, and no other
  // format should take its place.
  return true;
}

bool TCustomXnVellumEdit::PasteBitmap(bool TextAsName) {
  if (inplace_) return inplace_->PasteBitmap(TextAsName);
  // There is no picture item to take a picture: nothing goes in, and the
  // selection stays.
  return false;
}

std::string TCustomXnVellumEdit::GetBasePathFromHTMLInClipboard() {
  const QMimeData* m = Clipboard();
  if (!m) return {};
  for (const char* mime : kHtmlFormatMimes)
    if (m->hasFormat(mime)) {
      const QByteArray block = m->data(mime);
      return XnBasePathFromClipboardHtml(std::string_view(block.constData(), static_cast<size_t>(block.size())));
    }
  return {};
}

}  // namespace lumen
