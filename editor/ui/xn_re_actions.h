#pragma once

// The rich-text editor's commands: one table (instance name, caption,
// shortcut, group, update, execute) read into a command list, so menus,
// tool bars and the editor's pop-up bind QActions to them the same way the
// data module's commands are bound. Every command works on the editor the
// target resolution finds; its update step decides Enabled and Checked.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/base/prompt_service.h"
#include "editor/core/commands/action_registry.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/list_style.h"

class QWidget;
class QDialog;

namespace lumen {

class TXNTableItemInfo;
class TXnaFindDialog;
class TXNaReplaceDialog;

enum TXNInsertSymbolType : uint8_t { xnisBoth = 0, xnisUnicode, xnisSingleByte };

// The settings every editor command shares, one set for the program. The
// default control clears itself when its editor is destroyed.
struct TXNAControlPanel {
  QPointer<TCustomXnVellumEdit> DefaultControl;
  int DefaultMargin = 0;
  TColor DefaultColor = 0;
  bool ShowSoftPageBreaks = false;

  // The pen the tables' grid lines take when the Grid command shows them.
  PenStyle TableGridStyle() const { return table_grid_style_; }
  // A shown grid takes the new pen at once (its views are not repainted);
  // a hidden one stays hidden.
  void SetTableGridStyle(PenStyle Value);

 private:
  PenStyle table_grid_style_ = PenStyle::kSolid;
};

// Asks every rich-text view and editor of the program, cell editors
// included, to paint itself again.
void XnRepaintAllVellums();

// The nine default levels of the bullet and the numbered list.
TXNListLevelCollection XnDefaultBulletLevels();
TXNListLevelCollection XnDefaultNumberingLevels();

// The editor that acts for `ed`: a cell editor gives way to the editor
// holding its table, up to the root. Null for null.
TCustomXnVellumEdit* XnHoldingEditor(TCustomXnVellumEdit* ed);

// Fill Color's choices of what to colour.
enum TXNAFillColorApplyTo : uint8_t { xnafcaText = 0, xnafcaParagraph, xnafcaCell, xnafcaTable };

// The editor command set. The prompt service is not owned and must outlive
// it; dialogs open with `DialogParent` (may be null) as their parent.
class TXnEditorActions {
 public:
  TXnEditorActions(TXnPromptService& prompt, QWidget* dialog_parent);
  ~TXnEditorActions();
  TXnEditorActions(const TXnEditorActions&) = delete;
  TXnEditorActions& operator=(const TXnEditorActions&) = delete;

  TXnActionList& AM() { return list_; }
  TXNAControlPanel XNA;

  // The editor a command acts on: its own control is not kept per command,
  // so the shared default, else the focused editor; a cell editor gives
  // way to the editor holding its table. Null when none of them is an
  // editor (the command is then disabled).
  TCustomXnVellumEdit* GetControl() const;
  // Runs every command's update step (before a menu or tool bar shows, and
  // on idle).
  void UpdateAll();
  // Updates the command, then runs it when usable.
  bool Execute(std::string_view name);

  // --- Hooks the text frames set ---
  std::function<void(TCustomXNItemInfo* Item, TCustomXnVellumEdit* Editor)> OnItemPropertyForm;
  std::function<void(const TXnHtmlLink* Link, TCustomXnVellumEdit* Editor)> OnHyperlinkForm;
  std::function<void(TCustomXnVellumEdit* Editor, int ItemNo, TXNTableItemInfo* Table)> OnTableProperties;
  std::function<void(TCustomXnVellumEdit* Editor, int ItemNo, TXNTableItemInfo* Table)> OnCellProperties;
  std::function<void(TXNTableItemInfo* Table)> OnInserting;

  // --- State the commands keep between calls ---
  struct SymbolState {
    std::string FontName = "Arial";
    int Charset = 1;
    int CharCode = 183;
    bool Initialized = false;
    TXNInsertSymbolType SymbolType = xnisBoth;
    bool AlwaysInsertUnicode = false;
  } Symbol;
  struct InsertTableState {
    int RowCount = 2, ColCount = 2, BestWidth = 0;
  } InsertTable;
  TColor Color = clWindow;          // the last background colour chosen
  bool ShowReplaceAllSummary = true;
  bool InsertRowsBelowAllowMultiple = true;
  TXnSmallSet<TXNAFillColorApplyTo> FillColorAllowApplyingTo{xnafcaText, xnafcaParagraph, xnafcaCell, xnafcaTable};
  TXNListLevelCollection BulletLevels, NumberingLevels;

  // The find and replace dialogs once opened (null before).
  TXnaFindDialog* FindDialog() const;
  TXNaReplaceDialog* ReplaceDialog() const;
  // What the dialogs' buttons run (the dialogs call them; tests too).
  void FindDialogFind();
  void ReplaceDialogFind();
  void ReplaceDialogReplace();
  void ReplaceDialogReplaceAll();

  // One row of the command table.
  struct Row;

 private:
  friend struct TXnEditorActionRows;
  void UpdateOne(size_t index);
  TXnPromptService& prompt_;
  QWidget* dialog_parent_;
  std::vector<TXnActionDef> defs_;
  TXnActionList list_;
  QPointer<TCustomXnVellumEdit> find_edit_;
  QPointer<TXnaFindDialog> find_dialog_;
  QPointer<TXNaReplaceDialog> replace_dialog_;
  QPointer<QWidget> color_picker_;

  // Search and replace through the dialog's texts and options.
  bool SearchFrom(TCustomXnVellumEdit* ed, const std::string& what, TXNESearchOptions opts, bool report);
  // Replaces the selection (with `exact`, only when it is exactly `what`);
  // false when there is none, it differs, or the editor refused.
  bool ReplaceSelection(TCustomXnVellumEdit* ed, const std::string& what, const std::string& with, bool down,
                        bool exact);

 public:
  // The commands' bodies (xn_re_actions.cc, xn_re_table_actions.cc).
  void UpdateUndo(TXnAction& a);
  void UpdateRedo(TXnAction& a);
  void UpdateCut(TXnAction& a);
  void UpdateCopy(TXnAction& a);
  void UpdatePaste(TXnAction& a);
  void UpdateAlways(TXnAction& a);
  // Paste Special has no formats of its own to offer yet.
  void UpdatePasteSpecial(TXnAction& a);
  // The heading of a submenu (List, Background): nothing to run.
  void UpdateHeading(TXnAction& a);
  void UpdateInsertSymbol(TXnAction& a);
  void UpdateCaretNotProtected(TXnAction& a);
  void UpdateBullets(TXnAction& a);
  void UpdateNumbering(TXnAction& a);
  void UpdateItemProperties(TXnAction& a);
  void UpdateHyperlink(TXnAction& a);
  void UpdateFindReplace(TXnAction& a);
  void UpdateInsertTable(TXnAction& a);
  void UpdateGrid(TXnAction& a);
  void ExecUndo();
  void ExecRedo();
  void ExecCut();
  void ExecCopy();
  void ExecPaste();
  void ExecNothing() {}
  void ExecSelectAll();
  void ExecInsertSymbol();
  void ExecBullets();
  void ExecNumbering();
  void ExecColor();
  void ExecItemProperties();
  void ExecHyperlink();
  void ExecFind();
  void ExecFindNext();
  void ExecReplace();
  void ExecInsertTable();
  void ExecFillColor();
  void ExecGrid();
  void UpdateTableRow(TXnAction& a);
  void ExecTableRow();
  // The table family: finds the table at the caret and runs the command's
  // body between BeginItemModify and EndItemModify.
  struct TableCtx {
    TCustomXnVellumEdit* Editor = nullptr;  // the resolved editor
    TCustomXnVellumEdit* Holder = nullptr;  // the editor whose document holds the table
    TXNTableItemInfo* Table = nullptr;
    int ItemNo = -1;
  };
  bool FindTable(TableCtx& c) const;
  void UpdateTable(TXnAction& a, bool (TXnEditorActions::*applicable)(TableCtx&, TXnAction&));
  void ExecTable(bool (TXnEditorActions::*command)(TableCtx&));
  // Applicability rules.
  bool RCBase(TableCtx& c, TXnAction&);
  bool TableNotProtected(TableCtx& c, TXnAction&);
  bool CanMerge(TableCtx& c, TXnAction&);
  bool CanSplit(TableCtx& c, TXnAction&);
  bool EditedCell(TableCtx& c, TXnAction&);
  bool Always(TableCtx& c, TXnAction&);
  bool AnySelection(TableCtx& c, TXnAction&);
  bool PropertiesHook(TableCtx& c, TXnAction& a);
  bool VAlignState(TableCtx& c, TXnAction& a);
  bool BorderState(TableCtx& c, TXnAction& a);
  // Bodies.
  bool InsertRowsAbove(TableCtx& c);
  bool InsertRowsBelow(TableCtx& c);
  bool InsertColLeft(TableCtx& c);
  bool InsertColRight(TableCtx& c);
  bool DeleteRows(TableCtx& c);
  bool DeleteCols(TableCtx& c);
  bool DeleteTable(TableCtx& c);
  bool MergeCells(TableCtx& c);
  bool SplitCells(TableCtx& c);
  bool SelectTable(TableCtx& c);
  bool SelectRows(TableCtx& c);
  bool SelectCols(TableCtx& c);
  bool SelectCell(TableCtx& c);
  bool VAlign(TableCtx& c);
  bool Border(TableCtx& c);
  bool NoBorders(TableCtx& c);
  bool TableProperties(TableCtx& c);
  bool CellProperties(TableCtx& c);

 private:
  // The command being updated or run, for bodies shared by several rows.
  const Row* current_ = nullptr;
};

// The best width Insert Table gives each of `cols` automatic cells in a
// text width of `text_width`; 0 (automatic) when the room gives none.
int XnAutoCellWidth(int text_width, int cols, int cell_hspacing, int border_width, int border_hspacing,
                    int cell_border_width);

// The dialog hook of the commands: shows `dialog` modally and answers
// whether the user confirmed. Tests replace nothing here: they answer the
// modal dialog as a user would.
bool XnRunDialog(QDialog& dialog);

}  // namespace lumen
