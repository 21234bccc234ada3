/*
 * Keeps the editor commands' states current and runs them on the editor in use. The constructor
 * gives each row of the command table a handler, UpdateOne and UpdateAll set the enabled and
 * checked states, and Execute refreshes a command before running it. GetControl finds the target
 * anew for each step, and XnHoldingEditor leads from a table cell's editor to the main one. While
 * a step runs, current_ points to its row, so that commands sharing a function can tell themselves
 * apart. Dialog hooks, the last symbol and colour, and the global grid style carry state between
 * calls.
 */
#include "editor/ui/xn_re_actions.h"

#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <utility>

#include "editor/ui/xn_color_controls.h"
#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_re_action_rows.h"
#include "editor/ui/xn_small_dialogs.h"
#include "richtext/edit/table_inplace.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/item_info.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"

namespace lumen {

bool XnRunDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

// Nine levels, each 48 further in than the one before, with the text 24 to the right of its
// marker: level 2 has its marker at 96 and its text at 120. The three marker fonts repeat, so
// level 4 looks like level 1.
TXNListLevelCollection XnDefaultBulletLevels() {
  TXNListLevelCollection levels;
  for (int i = 0; i < 9; ++i) {
    TXNListLevel& l = levels.Add();
    l.ListType = xnlstBullet;
    l.FirstIndent = 0;
    l.LeftIndent = 24 + 48 * i;
    l.MarkerIndent = 48 * i;
    FontDesc& f = l.Font();
    f.size = 12;
    switch (i % 3) {
      case 0: f.face = "Symbol", f.charset = 2, l.FormatString = "\xB7"; break;
      case 1: f.face = "Courier New", f.charset = 0, l.FormatString = "o"; break;
      default: f.face = "Wingdings", f.charset = 2, l.FormatString = "\xA7"; break;
    }
  }
  return levels;
}

TXNListLevelCollection XnDefaultNumberingLevels() {
  TXNListLevelCollection levels;
  for (int i = 0; i < 9; ++i) {
    TXNListLevel& l = levels.Add();
    l.ListType = xnlstDecimal;
    l.FirstIndent = 0;
    l.LeftIndent = 24 + 48 * i;
    l.MarkerIndent = 48 * i;
    l.Font().size = 10;
    // Each level's format names its own index, counted from 0: level 0 gets "%0:s." and level 2
    // gets "%2:s.".
    l.FormatString = "%" + std::to_string(i) + ":s.";
  }
  return levels;
}

TXnEditorActions::TXnEditorActions(TXnPromptService& prompt, QWidget* dialog_parent)
    : BulletLevels(XnDefaultBulletLevels()),
      NumberingLevels(XnDefaultNumberingLevels()),
      prompt_(prompt),
      dialog_parent_(dialog_parent),
      defs_(TXnEditorActionRows::Defs()),
      list_(defs_) {
  const auto& rows = TXnEditorActionRows::All();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The handler captures the index and this, so the object must stay at its address while the
    // list can call it.
    list_.SetHandler(rows[i].Def.Name, [this, i] {
      const Row& row = TXnEditorActionRows::All()[i];
      current_ = &row;
      // An exception ends here as a message box, so that current_ is cleared on this path too.
      try {
        (this->*row.Execute)();
      } catch (const std::exception& e) {
        prompt_.MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
      }
      current_ = nullptr;
    });
  }
  UpdateAll();
}

// A widget that Qt has already deleted leaves a null pointer here, and deleting null does nothing.
TXnEditorActions::~TXnEditorActions() {
  delete find_dialog_.data();
  delete replace_dialog_.data();
  delete color_picker_.data();
}

// The default control wins over the focus. Otherwise the search climbs from the focused widget
// through its parents, because the focus may lie on a child of the editor. The result is null when
// neither way finds one.
TCustomXnVellumEdit* TXnEditorActions::GetControl() const {
  TCustomXnVellumEdit* ed = XNA.DefaultControl.data();
  if (!ed) {
    for (QWidget* w = QApplication::focusWidget(); w && !ed; w = w->parentWidget()) {
      ed = dynamic_cast<TCustomXnVellumEdit*>(w);
    }
  }
  // A cell editor acts through the editor that holds its table.
  return XnHoldingEditor(ed);
}

TCustomXnVellumEdit* XnHoldingEditor(TCustomXnVellumEdit* ed) {
  // Also a cell editor already closed (it is freed after the event that
  // closed it) stands for its main editor, never for itself.
  while (auto* cell = dynamic_cast<TXNTableInplaceEdit*>(ed)) ed = &cell->MainEditor();
  return ed;
}

// Sets one action's state from its row. Without a target editor the action is disabled and the
// row's update step is not called, which is why those steps use GetControl() without a null check.
// A step that throws leaves its action disabled.
void TXnEditorActions::UpdateOne(size_t index) {
  const Row& row = TXnEditorActionRows::All()[index];
  TXnAction& a = list_[static_cast<int>(index)];
  current_ = &row;
  try {
    if (!row.AnyTarget && !GetControl()) {
      a.SetEnabled(false);
    } else {
      (this->*row.Update)(a);
    }
  } catch (const std::exception&) {
    a.SetEnabled(false);
  }
  current_ = nullptr;
}

void TXnEditorActions::UpdateAll() {
  for (size_t i = 0; i < TXnEditorActionRows::All().size(); ++i) UpdateOne(i);
}

// Refreshes the named command first, because its state may date from an earlier selection and
// toggles such as ExecBullets act on the checked state. A name without a row goes straight to the
// list, whose answer is returned.
bool TXnEditorActions::Execute(std::string_view name) {
  const auto& rows = TXnEditorActionRows::All();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Def.Name == name) UpdateOne(i);
  }
  return list_.Execute(name);
}

// --- What the update steps look at ----------------------------------------------------------

namespace {

bool Protected(const TCustomXNItemInfo* item) { return item && item->FItemProtected; }

// The caret item of the innermost editor is protected.
bool CaretProtected(TCustomXnVellumEdit* ed) { return Protected(ed->GetTopLevelEditor()->GetCurrentItem()); }

bool HasPartialSelection(TCustomXnVellumEdit* ed) {
  return ed->GetTopLevelEditor()->EditData().FPartialSelectedItem != nullptr;
}

// The normalized selection of `ed` widened to whole paragraphs (the caret's
// paragraph without a selection); false in an empty document.
bool SelectedParas(TCustomXnVellumEdit* ed, int& first, int& last) {
  TXNEditXNData& d = ed->EditData();
  if (d.GetItemCount() == 0) return false;
  int sn, so, en, eo;
  ed->GetSelectionBounds(sn, so, en, eo, true);
  // A negative start means no selection. The caret's item then serves as both ends, raised to 0 if
  // it is negative, which is a valid index since the document is not empty.
  if (sn < 0) sn = en = std::max(ed->GetCurItemNo(), 0);
  d.ExpandToPara(sn, en, first, last);
  return true;
}

// The list style at the head of the paragraph range, or -1.
int ListAt(TCustomXnVellumEdit* ed, int item, int& level) {
  // A result of 0 or more means that the style sheet exists and the index lies within its list
  // styles, so callers can look the list up without testing again. The level is still unchecked.
  TXNEditXNData& d = ed->EditData();
  if (d.GetItemStyle(item) != kXnStyleMarker) return -1;
  int list = -1, start = 0;
  bool use = false;
  if (d.GetListMarkerInfo(item, list, level, start, use) < 0) return -1;
  const TXNRStyle* sheet = d.GetXNStyle();
  if (!sheet || list < 0 || list >= sheet->ListStyles.Count()) return -1;
  return list;
}

}  // namespace

void TXnEditorActions::UpdateAlways(TXnAction& a) { a.SetEnabled(true); }

void TXnEditorActions::UpdatePasteSpecial(TXnAction& a) {
  a.SetMissing("there is no special paste format to choose yet");
  a.SetEnabled(false);
}

// These rows merely head a submenu, so they stay enabled and their execute step is ExecNothing.
void TXnEditorActions::UpdateHeading(TXnAction& a) {
  a.SetMissing("the heading of a submenu");
  a.SetEnabled(true);
}

void TXnEditorActions::UpdateUndo(TXnAction& a) { a.SetEnabled(GetControl()->UndoAction() != xnutNone); }
void TXnEditorActions::UpdateRedo(TXnAction& a) { a.SetEnabled(GetControl()->RedoAction() != xnutNone); }

void TXnEditorActions::UpdateCut(TXnAction& a) {
  TCustomXnVellumEdit* ed = GetControl();
  // Protected text keeps whatever Cut showed before.
  if (CaretProtected(ed)) return;
  a.SetEnabled(ed->GetTopLevelEditor()->SelectionExists());
}

void TXnEditorActions::UpdateCopy(TXnAction& a) { a.SetEnabled(GetControl()->GetTopLevelEditor()->SelectionExists()); }

void TXnEditorActions::UpdatePaste(TXnAction& a) {
  TCustomXnVellumEdit* ed = GetControl();
  // Inside an edit area a protected caret item does not block pasting; elsewhere it does.
  const bool place = ed->IsCurrentEditArea() || !CaretProtected(ed);
  a.SetEnabled(place && ed->CanPaste());
}

void TXnEditorActions::UpdateInsertSymbol(TXnAction& a) {
  TCustomXnVellumEdit* ed = GetControl();
  a.SetEnabled(!CaretProtected(ed) && !HasPartialSelection(ed));
}

void TXnEditorActions::UpdateCaretNotProtected(TXnAction& a) { a.SetEnabled(!CaretProtected(GetControl())); }

// Serves bullets and numbering, told apart by the row's Param. The first item of the selected
// paragraphs decides the check mark: a list level of bullet type checks Bullets, any other list
// checks Numbering, and no list checks neither. One protected item in the range disables the
// command.
void TXnEditorActions::UpdateBullets(TXnAction& a) {
  TCustomXnVellumEdit* ed = GetControl()->GetTopLevelEditor();
  int first = 0, last = -1, level = 0;
  if (!SelectedParas(ed, first, last)) {
    a.SetChecked(false);
    a.SetEnabled(false);
    return;
  }
  const bool numbering = current_->Param == 1;
  const int list = ListAt(ed, first, level);
  bool checked = false;
  if (list >= 0) {
    const TXNListInfo& info = ed->EditData().GetXNStyle()->ListStyles.GetItem(list);
    const bool bullet =
        level >= 0 && level < info.Levels.Count() && info.Levels.GetItem(level).ListType == xnlstBullet;
    checked = numbering ? !bullet : bullet;
  }
  a.SetChecked(checked);
  bool enabled = true;
  for (int i = first; i <= last && enabled; ++i) enabled = !Protected(ed->EditData().GetItem(i));
  a.SetEnabled(enabled);
}

void TXnEditorActions::UpdateNumbering(TXnAction& a) { UpdateBullets(a); }

// Works as a toggle on the action's checked state: a checked action removes the lists, an
// unchecked one applies a list with BulletLevels. Without a style sheet nothing changes.
void TXnEditorActions::ExecBullets() {
  TCustomXnVellumEdit* ed = GetControl();
  TXnAction& a = list_.Get(current_->Def.Name);
  if (a.Checked()) {
    ed->RemoveLists(true);
    a.SetChecked(false);
    return;
  }
  TXNRStyle* sheet = ed->EditData().GetXNStyle();
  if (!sheet) return;
  const int list = sheet->ListStyles.FindStyleWithLevels(BulletLevels, "2", true);
  ed->ApplyListStyle(list, -1, 0, false, true);
  a.SetChecked(true);
}

void TXnEditorActions::ExecNumbering() {
  TCustomXnVellumEdit* ed = GetControl();
  TXnAction& a = list_.Get(current_->Def.Name);
  if (a.Checked()) {
    a.SetChecked(false);
    ed->RemoveLists(true);
    return;
  }
  a.SetChecked(true);
  TXNRStyle* sheet = ed->EditData().GetXNStyle();
  if (!sheet) return;
  // A numbered list right above or below goes on counting.
  int list = -1;
  TCustomXnVellumEdit* inner = ed->GetTopLevelEditor();
  TXNEditXNData& d = inner->EditData();
  int first = 0, last = -1;
  if (SelectedParas(inner, first, last)) {
    // Widens the range by one item on each side, clamped to the document, and then to whole
    // paragraphs. With items 4 to 6 selected out of 10, it asks for 3 to 7, which brings in the
    // neighbouring paragraphs.
    d.ExpandToPara(std::max(first - 1, 0), std::min(last + 1, d.GetItemCount() - 1), first, last);
    for (int i = first; i <= last && list < 0; ++i) {
      int level = 0;
      if (!d.IsParaStart(i)) continue;
      const int at = ListAt(inner, i, level);
      // Joins a list only if its levels match NumberingLevels. The scan runs downwards and stops
      // at the first match, so a list above is preferred to one below.
      if (at >= 0 && sheet->ListStyles.GetItem(at).Levels.IsSimpleEqual(NumberingLevels)) list = at;
    }
  }
  if (list < 0) list = sheet->ListStyles.FindStyleWithLevels(NumberingLevels, "2", true);
  ed->ApplyListStyle(list, -1, 0, false, true);
}

void TXnEditorActions::ExecUndo() { GetControl()->Undo(); }
void TXnEditorActions::ExecRedo() { GetControl()->Redo(); }
void TXnEditorActions::ExecCut() { GetControl()->CutDef(); }
// Copies from the innermost editor, the same one whose selection UpdateCopy tests.
void TXnEditorActions::ExecCopy() { GetControl()->GetTopLevelEditor()->CopyDef(); }
void TXnEditorActions::ExecPaste() { GetControl()->Paste(); }

void TXnEditorActions::ExecSelectAll() {
  TCustomXnVellumEdit* ed = GetControl();
  ed->SelectAll();
  ed->setFocus();
  ed->viewport()->update();
}

// Symbol keeps the last accepted choice, and the next dialog opens on it. Cancelling returns
// before GetInfo, so the stored choice stays as it was.
void TXnEditorActions::ExecInsertSymbol() {
  TCustomXnVellumEdit* ed = GetControl();
  TFInsertSymbol dialog(dialog_parent_);
  if (Symbol.Initialized) dialog.Init(Symbol.CharCode, Symbol.FontName, Symbol.Charset);
  // Each symbol type switches off the opposite option; a type that is neither of the two leaves
  // both on.
  dialog.SetOptions(Symbol.SymbolType != xnisSingleByte, Symbol.SymbolType != xnisUnicode);
  if (!XnRunDialog(dialog)) return;
  dialog.GetInfo(Symbol.CharCode, Symbol.FontName, Symbol.Charset);
  Symbol.Initialized = true;
  // The first branch inserts a 16-bit character, the other a single byte, which holds just the low
  // 8 bits of CharCode.
  if (Symbol.Charset == 1 || Symbol.AlwaysInsertUnicode) {
    ed->InsertSymbolW(std::u16string(1, static_cast<char16_t>(Symbol.CharCode)), false);
  } else {
    ed->InsertSymbol(std::string(1, static_cast<char>(Symbol.CharCode)), false);
  }
}

namespace {

// The colour pop-up as the Color command opens it: it says when it hides,
// while its choice can still be read.
class ColorPopup : public TXnColorPanel {
 public:
  using TXnColorPanel::TXnColorPanel;
  std::function<void()> OnHidden;

 protected:
  void hideEvent(QHideEvent* e) override {
    TXnColorPanel::hideEvent(e);
    // The callback is taken out before it runs, so a second hide event cannot call it again.
    if (auto f = std::exchange(OnHidden, nullptr)) f();
    // Deletion waits for the event loop, because the panel is still handling its own event here.
    deleteLater();
  }
};

}  // namespace

// Opens the colour pop-up, or closes it if it is still there, so the command works as a toggle.
// The function returns while the pop-up is open; the colour is applied later, when the pop-up
// hides.
void TXnEditorActions::ExecColor() {
  TCustomXnVellumEdit* ed = GetControl();
  if (color_picker_) {
    color_picker_->close();
    return;
  }
  // The editor may be destroyed while the pop-up is open, so the callback holds a guarded pointer
  // and tests it.
  QPointer<TCustomXnVellumEdit> target(ed);
  auto* picker = new ColorPopup(ed->window());
  picker->Init(kXnColorNone, clWindow, true, ed->XNData().GetColor());
  color_picker_ = picker;
  // The callback also uses this, which the destructor allows for by deleting the picker. Hiding
  // without a choice leaves the document's colour alone.
  picker->OnHidden = [this, picker, target] {
    if (!picker->Chosen() || !target) return;
    Color = picker->Color();
    target->XNData().Color = Color;
    target->viewport()->update();
  };
  picker->PopupAtMouse();
}

void TXnEditorActions::UpdateItemProperties(TXnAction& a) {
  TCustomXNItemInfo* item = GetControl()->GetCurrentItem();
  // A null item fails all three casts, so an empty document ends up disabled.
  const bool kind = dynamic_cast<TXnDBCustomField*>(item) || dynamic_cast<TXNBreakItemInfo*>(item) ||
                    dynamic_cast<TXNShockwaveFlashInfo*>(item);
  a.SetMissing(OnItemPropertyForm ? "" : "the property dialog comes with the text frames");
  a.SetEnabled(item && !Protected(item) && kind);
}

// The dialog itself comes from the hook; without one the command does nothing.
void TXnEditorActions::ExecItemProperties() {
  TCustomXnVellumEdit* ed = GetControl();
  if (OnItemPropertyForm) OnItemPropertyForm(ed->GetCurrentItem(), ed);
}

// Enables the command when each item the link would cover is neither protected nor a table.
// Without a selection, that is the item at the caret.
void TXnEditorActions::UpdateHyperlink(TXnAction& a) {
  a.SetMissing(OnHyperlinkForm ? "" : "the hyperlink dialog comes with the text frames");
  TCustomXnVellumEdit* ed = GetControl()->GetTopLevelEditor();
  if (HasPartialSelection(ed)) return a.SetEnabled(false);
  TXNEditXNData& d = ed->EditData();
  int sn, so, en, eo;
  ed->GetSelectionBounds(sn, so, en, eo, true);
  // The comma joins both assignments under the if, so the offsets also come from the caret only
  // when there is no selection.
  if (sn < 0) sn = en = ed->GetCurItemNo(), so = eo = ed->GetOffsetInCurItem();
  if (sn < 0) return a.SetEnabled(false);
  const bool inside_one = sn == en && so == eo;
  if (!inside_one) {
    // An end item that the selection merely touches does not count. A selection from the end of
    // item 2 to the start of item 5 is checked as items 3 to 4, so a table at item 5 does not
    // disable the command.
    if (sn < en && so >= d.GetOffsAfterItem(sn)) ++sn;
    if (en > sn && eo <= d.GetOffsBeforeItem(en)) --en;
  }
  bool enabled = true;
  for (int i = sn; i <= en && enabled; ++i) {
    enabled = d.GetItemStyle(i) != kXnStyleTable && !Protected(d.GetItem(i));
  }
  a.SetEnabled(enabled);
}

// Passes the hook the link of a text, character or image item. For other kinds, or with no item,
// the link is null.
void TXnEditorActions::ExecHyperlink() {
  TCustomXnVellumEdit* ed = GetControl();
  const TCustomXNItemInfo* item = ed->GetCurrentItem();
  const int style = ed->GetCurItemStyle();
  const TXnHtmlLink* link = nullptr;
  if (item && (style >= 0 || style == kXnStyleCharacter || style == kXnStyleImage)) link = item->GetHtmlLink();
  if (OnHyperlinkForm) OnHyperlinkForm(link, ed);
}

void TXnEditorActions::UpdateInsertTable(TXnAction& a) {
  TCustomXnVellumEdit* ed = GetControl();
  a.SetEnabled(ed->IsCurrentEditArea() && !HasPartialSelection(ed));
}

// Stores the style for later and applies it at once only while the grid shows. With the grid
// hidden, it stays hidden, and ExecGrid picks up the new style when it is next switched on.
void TXNAControlPanel::SetTableGridStyle(PenStyle Value) {
  table_grid_style_ = Value;
  if (VellumTableGridStyle != PenStyle::kClear) VellumTableGridStyle = Value;
}

// The grid style is one global shared by the views, so a change has to repaint each of them and
// not just the editor in use.
void XnRepaintAllVellums() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* view = dynamic_cast<TXnVellum*>(w)) view->viewport()->update();
}

void TXnEditorActions::UpdateGrid(TXnAction& a) {
  a.SetEnabled(true);
  a.SetChecked(VellumTableGridStyle != PenStyle::kClear);
}

// Switches between the clear style and the one stored in XNA. It needs no editor, in keeping with
// its row's AnyTarget flag.
void TXnEditorActions::ExecGrid() {
  VellumTableGridStyle = VellumTableGridStyle == PenStyle::kClear ? XNA.TableGridStyle() : PenStyle::kClear;
  list_.Get(current_->Def.Name).SetChecked(VellumTableGridStyle != PenStyle::kClear);
  XnRepaintAllVellums();
}

}  // namespace lumen
