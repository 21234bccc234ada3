/*
 * Fills a context menu with editor commands chosen by what the caret stands on. Popup calls
 * Rebuild, which empties the menu, refreshes the command states and adds groups of entries by
 * command name: clipboard, lists, item properties, table and hyperlink. AddAction looks each name
 * up in the binding, and AddSeparator keeps the groups apart. SetActions has to come first,
 * because Rebuild and Popup add nothing without a command set.
 */
#include "editor/ui/xn_popup_menu.h"

#include <array>
#include <utility>

#include "editor/ui/action_binding.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_re_actions.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"

namespace lumen {

namespace {

// Used when there is no editor. It is negative and has no row in the caption table, so neither the
// properties nor the hyperlink entry appears.
constexpr int kNoKind = -100000;

constexpr std::array<std::pair<int, std::string_view>, 31> kPropertyCaptions = {{
    {-1, "HORIZONTAL RULE Properties"},   {-1000, "TEXT Object Properties"},
    {-1001, "HIDDEN Field Properties"},   {-1002, "TEXT Field Properties"},
    {-1003, "TEXTAREA Field Properties"}, {-1005, "CHECKBOX Field Properties"},
    {-1006, "RADIO Field Properties"},    {-1008, "LIST Field Properties"},
    {-1009, "MENU Field Properties"},     {-1011, "IMAGE Field Properties"},
    {-1012, "FILE Field Properties"},     {-1013, "BUTTON Field Properties"},
    {-1100, "ShockwaveFlash Properties"}, {-1106, "Image Properties"},
    {-1107, "HTML CODE Properties"},      {-1110, "ANCHOR Field Properties"},
    {-1111, "EDIT AREA Properties"},      {-1112, "GALLERY Properties"},
    {-1113, "CONTAINER Properties"},      {-1114, "CHARACTER Properties"},
    {-1116, "ANNONCE Properties"},        {-1117, "COUNTER Properties"},
    {-1118, "VIRTUAL PATH Properties"},   {-1119, "VOTES Properties"},
    {-1120, "VOTES Result Properties"},   {-1121, "HTML MENU Properties"},
    {-1122, "LOGOUT Object Properties"},  {-1123, "SITE CURRENT VISITOR Properties"},
    {-1124, "SITE VISITOR PROFILE Properties"}, {-1125, "NAVIGATION OBJECT Properties"},
    {-1126, "QUERY FIELD Properties"},
}};

}  // namespace

// Looks for an exact match. The views refer to string literals, so a caller may keep the result.
std::string_view XnItemPropertiesCaption(int style) {
  for (const auto& [kind, caption] : kPropertyCaptions)
    if (kind == style) return caption;
  return {};
}

void TXnAPopupMenu::SetActions(TXnEditorActions* actions, const TXnQActionBinding* binding) {
  actions_ = actions;
  binding_ = binding;
}

void TXnAPopupMenu::AddSeparator() {
  const QList<QAction*> items = actions();
  if (items.isEmpty() || items.back()->isSeparator()) return;
  addSeparator();
}

void TXnAPopupMenu::AddAction(std::string_view name, std::string_view caption) {
  QAction* bound = binding_ ? binding_->Action(name) : nullptr;
  if (!bound) return;
  if (caption.empty()) {
    // The shared action goes in as it is, so its caption and state stay live. The menu does not
    // own it, and clear() merely takes it out.
    addAction(bound);
    return;
  }
  // Its own caption: an entry of its own that runs the command and shows
  // its state.
  QAction* entry = addAction(ToQString(std::string(caption)));
  // The state is copied once, which is enough because Rebuild makes a new entry each time and
  // clear() deletes the old one, owned by the menu.
  entry->setEnabled(bound->isEnabled());
  entry->setStatusTip(bound->statusTip());
  connect(entry, &QAction::triggered, bound, &QAction::trigger);
}

void TXnAPopupMenu::Rebuild(TCustomXnVellumEdit* editor) {
  clear();
  if (!actions_) return;
  // This must precede the AddAction calls, since an entry with its own caption copies the enabled
  // state at that moment.
  actions_->UpdateAll();
  const int kind = editor ? editor->GetCurItemStyle() : kNoKind;
  AddAction("XnActionCut1");
  AddAction("XnActionCopy1");
  AddAction("XnActionPaste1");
  AddSeparator();
  AddAction("XNActionParaBullets1");
  AddAction("XNActionParaNumbering1");
  const std::string_view props = XnItemPropertiesCaption(kind);
  if (!props.empty()) {
    AddSeparator();
    AddAction("XnActionItemProperties1", props);
  }
  // The root editor: the one whose document holds the caret's at its root.
  TCustomXnVellumEdit* root = XnHoldingEditor(editor);
  TCustomXnVellumEdit* holder = nullptr;
  TXNTableItemInfo* table = nullptr;
  if (root && root->GetCurrentItemEx(holder, table)) {
    AddSeparator();
    int top = 0, left = 0, cols = 0, rows = 0;
    int er = -1, ec = -1;
    const bool edited = table->GetEditedCell(er, ec) != nullptr;
    if (table->GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
      AddAction("XNActionTableInsertRowsBelow1");
      AddAction("XNActionTableInsertColRight1");
      // A selection as high as the table covers whole columns, and one as wide covers whole rows.
      // With 3 rows and 4 columns, 3 by 1 selected cells offer column deletion, 1 by 4 offer row
      // deletion, and the full table offers both.
      if (rows >= table->Rows().Count()) AddAction("XNActionTableDeleteCols1");
      if (cols >= table->Rows().GetColCount()) AddAction("XNActionTableDeleteRows1");
      AddSeparator();
    }
    AddAction("XNActionFillColor1");
    const bool mergeable = table->CanMergeSelectedCells(true);
    AddAction(mergeable ? "XNActionTableMergeCells1" : "XNActionTableSplitCells1");
    if (edited || mergeable) AddAction("XnActionCellProperties1");
    AddAction("XNActionTableProperties1");
    AddSeparator();
    AddAction("XNActionTableDeleteTable1");
  }
  if (kind >= 0 || kind == kXnStyleCharacter || kind == kXnStyleQueryField) {
    AddSeparator();
    AddAction("XnActionInsertHyperLink1");
  }
  // The last group may have added nothing, which leaves its separator at the end. One removal is
  // enough, as AddSeparator never puts two in a row.
  const QList<QAction*> items = actions();
  if (!items.isEmpty() && items.back()->isSeparator()) removeAction(items.back());
}

void TXnAPopupMenu::Popup(int X, int Y, TCustomXnVellumEdit* editor) {
  if (!actions_) return;
  Rebuild(editor);
  popup(QPoint(X, Y));
}

}  // namespace lumen
