/*
 * Builds the constant table that ties each editor command's name and caption to the member
 * functions that update and run it. Plain makes a row with its own update and execute steps, while
 * Table makes one that shares a common pair and carries its own test and body. MakeRows lists the
 * rows, All builds them once and hands out the same vector afterwards, and Defs copies the
 * descriptive part for the action list. TXnEditorActions matches rows and actions by index, so
 * both have to keep the same order.
 */
#include "editor/ui/xn_re_action_rows.h"

#include "richtext/tools/table/grid.h"

namespace lumen {

namespace {

using A = TXnEditorActions;
using Row = TXnEditorActions::Row;

// Leaves Applicable and Command null, so a row made here must not use the table family's
// UpdateTableRow or ExecTableRow unless the caller fills those two in, as Table does.
Row Plain(TXnActionDef def, void (A::*update)(TXnAction&), void (A::*execute)(), int param = 0) {
  Row r;
  r.Def = def;
  r.Update = update;
  r.Execute = execute;
  r.Param = param;
  return r;
}

// The common slots get UpdateTableRow and ExecTableRow for each table command. What sets one
// command apart sits in Applicable, Command and Param, so a new table command needs a test and a
// body but no update or execute step of its own.
Row Table(TXnActionDef def, bool (A::*applicable)(A::TableCtx&, TXnAction&), bool (A::*command)(A::TableCtx&),
          int param = 0) {
  Row r = Plain(def, &A::UpdateTableRow, &A::ExecTableRow, param);
  r.Applicable = applicable;
  r.Command = command;
  return r;
}

// The name is the key: lookups compare it exactly, including the differing XnAction and XNAction
// spellings, while captions such as "Left" or "Rows" occur more than once. Param lets rows share
// functions. The five border rows all use BorderState and Border, with 0 for left, 1 for right, 2
// for top, 3 for bottom and 4 for all; bullets and numbering differ by 0 and 1.
std::vector<Row> MakeRows() {
  std::vector<Row> rows = {
      Plain({"XnActionUndo1", "Edit", "Undo", "Ctrl+Z", false}, &A::UpdateUndo, &A::ExecUndo),
      Plain({"XnActionRedo1", "Edit", "Redo", "", false}, &A::UpdateRedo, &A::ExecRedo),
      Plain({"XnActionCut1", "Edit", "Cut", "Ctrl+X", false}, &A::UpdateCut, &A::ExecCut),
      Plain({"XnActionCopy1", "Edit", "Copy", "Ctrl+C", false}, &A::UpdateCopy, &A::ExecCopy),
      Plain({"XnActionPaste1", "Edit", "Paste", "Ctrl+V", false}, &A::UpdatePaste, &A::ExecPaste),
      Plain({"XnActionPasteSpecial1", "Edit", "Paste Special", "", false}, &A::UpdatePasteSpecial,
            &A::ExecNothing),
      Plain({"XnActionSelectAll1", "Edit", "Select All", "Ctrl+A", true}, &A::UpdateAlways, &A::ExecSelectAll),
      Plain({"XnActionInsertSymbol1", "Insert", "Insert Symbol", "", true}, &A::UpdateInsertSymbol,
            &A::ExecInsertSymbol),
      Plain({"XNActionParaList1", "Format", "List", "", true}, &A::UpdateHeading, &A::ExecNothing),
      Plain({"XNActionParaBullets1", "Format", "Bullets", "", true}, &A::UpdateBullets, &A::ExecBullets, 0),
      Plain({"XNActionParaNumbering1", "Format", "Numbering", "", true}, &A::UpdateNumbering, &A::ExecNumbering, 1),
      Plain({"XNActionColor1", "Format", "Color", "", true}, &A::UpdateAlways, &A::ExecColor),
      Plain({"XnActionBackground1", "Format", "Background", "", true}, &A::UpdateHeading, &A::ExecNothing),
      Plain({"XnActionItemProperties1", "Insert", "Properties", "", true}, &A::UpdateItemProperties,
            &A::ExecItemProperties),
      Plain({"XnActionInsertHyperLink1", "Insert", "Insert/Edit HyperLink", "", true}, &A::UpdateHyperlink,
            &A::ExecHyperlink),
      Plain({"XnActionFind1", "Search", "Find", "", true}, &A::UpdateFindReplace, &A::ExecFind),
      Plain({"XNActionFindNext1", "Search", "Find Next", "", true}, &A::UpdateAlways, &A::ExecFindNext),
      Plain({"XNActionReplace1", "Search", "Replace", "", true}, &A::UpdateFindReplace, &A::ExecReplace),
      Table({"XNActionTableInsertRowsAbove1", "Table", "Above", "", true}, &A::RCBase, &A::InsertRowsAbove),
      Table({"XNActionTableInsertRowsBelow1", "Table", "Below", "", true}, &A::RCBase, &A::InsertRowsBelow),
      Table({"XNActionTableInsertColLeft1", "Table", "Left", "", true}, &A::RCBase, &A::InsertColLeft),
      Table({"XNActionTableInsertColRight1", "Table", "Right", "", true}, &A::RCBase, &A::InsertColRight),
      Table({"XNActionTableDeleteRows1", "Table", "Rows", "", true}, &A::RCBase, &A::DeleteRows, 0),
      Table({"XNActionTableDeleteCols1", "Table", "Columns", "", true}, &A::RCBase, &A::DeleteCols, 1),
      Table({"XNActionTableDeleteTable1", "Table", "Delete Table", "", true}, &A::TableNotProtected,
            &A::DeleteTable),
      Table({"XNActionTableMergeCells1", "Table", "Merge Cells", "", true}, &A::CanMerge, &A::MergeCells),
      Table({"XNActionTableSplitCells1", "Table", "Split Cells", "", true}, &A::CanSplit, &A::SplitCells),
      Table({"XNActionTableSelectTable1", "Table", "Table", "", true}, &A::Always, &A::SelectTable),
      Table({"XNActionTableSelectRows1", "Table", "Rows", "", true}, &A::RCBase, &A::SelectRows),
      Table({"XNActionTableSelectCols1", "Table", "Columns", "", true}, &A::RCBase, &A::SelectCols),
      Table({"XNActionTableSelectCell1", "Table", "Cells", "", true}, &A::EditedCell, &A::SelectCell),
      Table({"XNActionTableCellVAlignTop1", "Table", "Top", "", true}, &A::VAlignState, &A::VAlign, xncTop),
      Table({"XNActionTableCellVAlignMiddle1", "Table", "Middle", "", true}, &A::VAlignState, &A::VAlign,
            xncMiddle),
      Table({"XNActionTableCellVAlignBottom1", "Table", "Bottom", "", true}, &A::VAlignState, &A::VAlign,
            xncBottom),
      Table({"XNActionTableCellVAlignDefault1", "Table", "Default", "", true}, &A::VAlignState, &A::VAlign,
            xncVDefault),
      Table({"XNActionTableCellLeftBorder1", "Table", "Left", "", true}, &A::BorderState, &A::Border, 0),
      Table({"XNActionTableCellRightBorder1", "Table", "Right", "", true}, &A::BorderState, &A::Border, 1),
      Table({"XNActionTableCellTopBorder1", "Table", "Top", "", true}, &A::BorderState, &A::Border, 2),
      Table({"XNActionTableCellBottomBorder1", "Table", "Bottom", "", true}, &A::BorderState, &A::Border, 3),
      Table({"XNActionTableCellAllBorders1", "Table", "All", "", true}, &A::BorderState, &A::Border, 4),
      Table({"XNActionTableCellNoBorders1", "Table", "No", "", true}, &A::AnySelection, &A::NoBorders),
      Table({"XNActionTableProperties1", "Table", "Table Properties", "", true}, &A::PropertiesHook,
            &A::TableProperties, 0),
      Table({"XnActionCellProperties1", "Table", "Cell Properties", "", true}, &A::PropertiesHook,
            &A::CellProperties, 1),
      Plain({"XnActionInsertTable1", "Table", "Insert Table", "", true}, &A::UpdateInsertTable,
            &A::ExecInsertTable),
      Plain({"XNActionFillColor1", "Table", "Fill Color", "", true}, &A::UpdateCaretNotProtected,
            &A::ExecFillColor),
      Plain({"XNActionTableGrid1", "Table", "Grid", "", true}, &A::UpdateGrid, &A::ExecGrid),
  };
  // This relies on the grid row being the last in the list. A row added after it would take the
  // flag instead, and its update step would then run without an editor, which most steps here
  // expect to have.
  rows.back().AnyTarget = true;  // the grid switch handles every target
  return rows;
}

}  // namespace

// The table is built at the first call and stays put until the program ends, so pointers to its
// rows, such as the one kept in current_, remain valid.
const std::vector<Row>& TXnEditorActionRows::All() {
  static const std::vector<Row> rows = MakeRows();
  return rows;
}

// Copies the definitions in row order. The action at index i of a list made from them belongs to
// row i of All(), which is what UpdateOne counts on.
std::vector<TXnActionDef> TXnEditorActionRows::Defs() {
  std::vector<TXnActionDef> defs;
  for (const Row& r : All()) defs.push_back(r.Def);
  return defs;
}

}  // namespace lumen
