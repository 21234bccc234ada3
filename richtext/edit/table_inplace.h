#pragma once

// The cell editor: a borderless editor control over a table cell, a child
// of the control that shows the table. While it is open the cell's items
// live in its document; closing it moves them back. The caret leaving the
// cell, Tab and Shift+Tab move the editing to a neighbouring cell or out of
// the table after the key is handled; read-only state, leave to change and
// undo that the cell cannot serve belong to the control that shows the
// table (the main editor).

#include <QPointer>

#include "richtext/edit/edit_control_data.h"
#include "richtext/edit/vellum_edit.h"

namespace lumen {

class TXNTableInplaceEdit;

// The cursors a table shows over its outer edges: selecting a row, a
// column. Registered with the views once, when the first editor is made.
inline constexpr int kCrXNSelectRow = 104;
inline constexpr int kCrXNSelectCol = 105;
void RegisterTableCursors();

// The cell editor's document: it stands for the cell and tells its editor
// when its size was passed on.
class TXNTableInplaceXNData : public TXNEditControlData {
 public:
  TXNTableInplaceXNData(TXNViewWindow* Window, TXNRStyle* Style, TCustomXnVellumEdit* Control)
      : TXNEditControlData(Window, Style, Control) {}
  void SetDocumentAreaSize(int Width, int Height, bool UpdateH) override;
  // Inside a cell that the editor shows whole, the main editor scrolls.
  void ShowRectangle(int Left, int Top, int Width, int Height) override;
  // A double click on a word and a link jump in the cell are the root
  // control's (the control showing the whole document): they run there
  // after the event being handled, with its handlers. Presses and releases
  // go to the control showing the table, in its client coordinates.
  // A focused item in the cell makes the cell the table's focused one.
  void AdjustFocus(int NewFocusedItemNo, TCustomXNData* TopLevelXNData, int TopLevelItemNo) override;
  // The cell's origin; the editor's margins stand for the cell padding.
  // Cells of a table inside this document count from here.
  void GetOrigin(int& ALeft, int& ATop) override;
  void DoXNDblClick(const std::string& Word, int StyleNo) override;
  void DoJump(int id) override;
  void DoXNMouseDown(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) override;
  void DoXNMouseUp(TXNMouseButton Button, TXNShiftState Shift, int ItemNo, int X, int Y) override;
  bool resized = false;
  TXNTableInplaceEdit* Editor = nullptr;
};

class TXNTableInplaceEdit : public TCustomXnVellumEdit {
 public:
  // An editor is never taller than this; a taller cell scrolls in it.
  static constexpr int kMaxHeight = 10000;

  // Opens over cell (Row, Col) of Table, which Main shows, and takes the
  // cell's items.
  TXNTableInplaceEdit(TCustomXnVellumEdit& Main, TXNTableItemInfo& Table, int Row, int Col);
  ~TXNTableInplaceEdit() override;

  int Row() const { return row_; }
  int Col() const { return col_; }
  TXNTableItemInfo& Table() const { return table_; }
  TXNTableCellData& Cell() const { return cell_; }
  TCustomXnVellumEdit& MainEditor() const { return main_; }
  // The control at the top of the chain of cell editors.
  TCustomXnVellumEdit& RootEditor() const;
  // A point of this editor's client area in the client coordinates of
  // Other, an editor it lies in.
  QPoint MapTo(const TCustomXnVellumEdit& Other, QPoint P) const;
  // Posts Message to the root control, its point (this editor's client
  // coordinates) made the root's.
  void PostToRoot(TXNMessageData Message);

  // Asked of the main editor; the cell's own flag is never used.
  bool BeforeChange(bool FromOutside) override;
  bool GetReadOnly() const override;
  void SetReadOnly(bool Value) override;
  // What the cell's own history cannot serve goes to the main editor.
  void Undo() override;
  void Redo() override;
  // The cell's size follows its text, then the table reports the change.
  void DoChange(bool ClearRedo) override;

  // Places the editor in the main editor's client coordinates, at most
  // kMaxHeight high.
  void SetInplaceBounds(int Left, int Top, int Width, int Height);
  // The table's top-left corner stands at (Left, Top) in the main editor's
  // client coordinates: the editor goes over its cell there.
  void PlaceAt(int Left, int Top);
  // The document numbers its links from FirstJumpNo on; answers how many.
  int BuildCellJumps(int FirstJumpNo);
  // Shows the cell as part of a cell selection (its colour the selection's,
  // the caret hidden), or as it was.
  void SelectCompletely(bool Select);
  // A left press in the cell: a cell selection may be dragged from here.
  void PressTaken();
  bool Busy() const { return busy_; }
  int ExtraVOffs() const { return extra_voffs_; }
  void SetMargins(int Value);
  void SetCellColor(TColor Value);
  // Undo (Redo: redo) the cell's last group after the current event.
  void PostInplaceUndo(bool Redo);
  // Moves the editing to the cell in Direction (a TXNCellDirection) after
  // the current event.
  void PostMove(int Direction);
  // The whole document is being cleared: close without moving the focus.
  void SetClearingState() { clearing_ = true; }
  // The items go back into the cell; the editor hides and forgets the
  // main editor. The table has already folded the history.
  void Close();

  // The editor scrolls its own document (the cell is taller than it).
  bool NormalScrolling = false;
  // The time of the press that opened the editor; 0 when none.
  qint64 FClickTime = 0;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // Dragging over the cell and dropping on it are the main editor's
  // (OnDragOver, OnDragDrop), in its client coordinates.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  TXNTableInplaceXNData& Data() { return static_cast<TXNTableInplaceXNData&>(EditData()); }
  void Move(int Direction);
  // The table's rows take the cell's new height; the main editor lays out
  // the table's line again and the editor its new box.
  void FollowSize();
  void Place();

  TCustomXnVellumEdit& main_;
  TXNTableItemInfo& table_;
  TXNTableCellData& cell_;
  int row_, col_;
  int extra_voffs_ = 0;
  int last_height_ = -1;
  bool clearing_ = false;
  bool closed_ = false;
  bool busy_ = false;  // a cell selection is being dragged from this cell
  TColor own_color_ = clNone;  // the colour while the cell shows selected
  qint64 dbl_click_time_ = -1;  // a press made a double click at this time
};

}  // namespace lumen
