// Find, Find Next and Replace of the editor commands.

#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_re_actions.h"

namespace lumen {

TXnaFindDialog* TXnEditorActions::FindDialog() const { return find_dialog_; }
TXNaReplaceDialog* TXnEditorActions::ReplaceDialog() const { return replace_dialog_; }

void TXnEditorActions::UpdateFindReplace(TXnAction& a) { a.SetEnabled(GetControl() != nullptr); }

void TXnEditorActions::ExecFind() {
  TCustomXnVellumEdit* ed = GetControl();
  if (!ed) return;
  if (replace_dialog_) replace_dialog_->hide();
  if (!find_dialog_) {
    find_dialog_ = new TXnaFindDialog(ed->window());
    find_dialog_->OnFind = [this] { FindDialogFind(); };
  }
  find_edit_ = ed;
  find_dialog_->ShowForTyping();
}

void TXnEditorActions::ExecReplace() {
  TCustomXnVellumEdit* ed = GetControl();
  if (!ed) return;
  if (find_dialog_) find_dialog_->hide();
  if (!replace_dialog_) {
    replace_dialog_ = new TXNaReplaceDialog(ed->window());
    replace_dialog_->OnFind = [this] { ReplaceDialogFind(); };
    replace_dialog_->OnReplace = [this] { ReplaceDialogReplace(); };
    replace_dialog_->OnReplaceAll = [this] { ReplaceDialogReplaceAll(); };
  }
  find_edit_ = ed;
  replace_dialog_->ShowForTyping();
}

void TXnEditorActions::ExecFindNext() {
  if (find_dialog_ && !find_dialog_->FindText().empty()) {
    FindDialogFind();
  } else {
    ExecFind();
  }
}

bool TXnEditorActions::SearchFrom(TCustomXnVellumEdit* ed, const std::string& what, TXNESearchOptions opts,
                                  bool report) {
  if (ed->SearchText(what, opts)) return true;
  if (report) {
    prompt_.MessageBox("Search string '" + what + "' not found.", "Search complete", kMbOk | kMbIconInformation);
  }
  return false;
}

bool TXnEditorActions::ReplaceSelection(TCustomXnVellumEdit* ed, const std::string& what, const std::string& with,
                                        bool down, bool exact) {
  // A match found in a cell is selected in the editor of that cell, the
  // innermost one open, whose holders have no selection of their own.
  TCustomXnVellumEdit* in = ed->GetTopLevelEditor();
  if (!in->SelectionExists()) return false;
  const std::string selected = in->GetSelText();
  // A selection the user made counts only when it is the find text itself,
  // letter case included, whatever the options say.
  if (exact && selected != what) return false;
  in->InsertText(with, !down);
  // A refused insertion (protected text) leaves the match selected.
  if (in->SelectionExists() && in->GetSelText() == selected && with != selected) return false;
  // The next search starts at the caret, past the text just inserted: the
  // editor searches from a selection's moving end, and without one from the
  // visible edge, which would meet the replacement again and again.
  const int item = in->GetCurItemNo(), offs = in->GetOffsetInCurItem();
  if (item >= 0) in->SetSelectionBounds(item, offs, item, offs);
  return true;
}

void TXnEditorActions::FindDialogFind() {
  if (!find_edit_ || !find_dialog_) return;
  if (replace_dialog_) replace_dialog_->hide();
  SearchFrom(find_edit_, find_dialog_->FindText(), find_dialog_->GetXNESearchOptions(), true);
}

void TXnEditorActions::ReplaceDialogFind() {
  if (!find_edit_ || !replace_dialog_) return;
  SearchFrom(find_edit_, replace_dialog_->FindText(), replace_dialog_->GetXNESearchOptions(), true);
}

void TXnEditorActions::ReplaceDialogReplace() {
  if (!find_edit_ || !replace_dialog_) return;
  const TXNESearchOptions opts = replace_dialog_->GetXNESearchOptions();
  ReplaceSelection(find_edit_, replace_dialog_->FindText(), replace_dialog_->ReplaceText(),
                   opts.Contains(xnseoDown), true);
  SearchFrom(find_edit_, replace_dialog_->FindText(), opts, true);
}

void TXnEditorActions::ReplaceDialogReplaceAll() {
  if (!find_edit_ || !replace_dialog_) return;
  TCustomXnVellumEdit* ed = find_edit_;
  const TXNESearchOptions opts = replace_dialog_->GetXNESearchOptions();
  const std::string what = replace_dialog_->FindText(), with = replace_dialog_->ReplaceText();
  const bool down = opts.Contains(xnseoDown);
  // One undo step for the whole command, whichever way it goes.
  ed->BeginUndoGroup(xnutInsert);
  ed->SetUndoGroupMode(true);
  int count = 0;
  try {
    count = ReplaceSelection(ed, what, with, down, true) ? 1 : 0;
    // Texts changed in place, each line laid out once; where a match needs
    // more than that, match by match.
    const int batch = ed->ReplaceAllText(what, with, opts);
    if (batch >= 0) {
      count += batch;
    } else {
      // Each search starts past the last match (after a replacement
      // searching down, before it searching up; a refused match stays
      // selected and the search moves on from its far end), so no match is
      // met twice and the loop ends even when the replacement holds the
      // find text.
      while (SearchFrom(ed, what, opts, false)) {
        if (ReplaceSelection(ed, what, with, down, false)) ++count;
      }
    }
  } catch (...) {
    ed->SetUndoGroupMode(false);
    throw;
  }
  ed->SetUndoGroupMode(false);
  if (TXNUndoList* undo = ed->EditData().GetUndoList()) undo->PopIfEmpty();
  if (ShowReplaceAllSummary) {
    const std::string text = count == 1 ? "1 string replaced." : std::to_string(count) + " strings replaced.";
    prompt_.MessageBox(text, "Search complete", kMbOk | kMbIconInformation);
  }
}

}  // namespace lumen
