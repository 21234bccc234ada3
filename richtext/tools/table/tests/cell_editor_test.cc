// The table's side of the cell editor: typing in an open editor, closing it
// folds its undo into the document's list as one record, and undoing that
// record reopens the editor on the cell and has it undo there (redo alike).
// The editor here is a plain editable document that takes the cell's items
// while it is open, as the control does.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::CellText;

class Host;

class CellEditor : public TXNTableInplaceEditor {
 public:
  CellEditor(Host& host, TXNTableCellData& cell, int row, int col);
  ~CellEditor() override { cell_.DrainFrom(&doc.data); }
  int Row() const override { return row_; }
  int Col() const override { return col_; }
  TXNEditXNData& EditData() override { return doc.data; }
  void SetReadOnly(bool Value) override { read_only = Value; }
  void SetMargins(int) override {}
  void SetCellColor(TColor) override {}
  void PostInplaceUndo(bool Redo) override;

  edit_testing::EditDoc doc;
  bool read_only = false;

 private:
  Host& host_;
  TXNTableCellData& cell_;
  int row_, col_;
};

class Host : public edit_testing::EditData, public TXNTableEditorHost {
 public:
  using edit_testing::EditData::EditData;
  std::unique_ptr<TXNTableInplaceEditor> CreateTableInplace(TXNTableItemInfo& Table, int Row, int Col) override {
    ++opened;
    return std::make_unique<CellEditor>(*this, *Table.GetCells(Row, Col), Row, Col);
  }
  int opened = 0;
  std::vector<bool> posted;  // per posted request: redo
};

CellEditor::CellEditor(Host& host, TXNTableCellData& cell, int row, int col)
    : host_(host), cell_(cell), row_(row), col_(col) {
  doc.data.DrainFrom(&cell_);
  doc.Format();
}

void CellEditor::PostInplaceUndo(bool Redo) { host_.posted.push_back(Redo); }

CellEditor& Edited(TXNTableItemInfo& t) {
  int r = -1, c = -1;
  TXNTableInplaceEditor* editor = t.GetEditedCell(r, c);
  if (!editor) throw std::runtime_error("no cell editor");
  return static_cast<CellEditor&>(*editor);
}

TEST(TableCellEditorTest, TypingInACellUndoesThroughTheReopenedEditor) {
  layout_testing::DocT<Host> d;
  d.Text("before");
  auto made = TXNTableItemInfo::CreateEx(1, 2, &d.data);
  TXNTableItemInfo* t = made.get();
  d.data.AddItem("", std::move(made));
  d.Format();
  d.data.UndoList.Clear();

  t->EditCell(0, 1);
  ASSERT_EQ(d.data.opened, 1);
  CellEditor& editor = Edited(*t);
  editor.doc.data.SetCaretToItem(0, 1);
  editor.doc.data.InsertTextTyping("xy");
  EXPECT_EQ(CellText(editor.doc.data), "xy");
  t->DestroyInplace(true);
  EXPECT_EQ(CellText(*t->GetCells(0, 1)), "xy");
  ASSERT_EQ(d.data.UndoList.Count(), 1) << "the editor's typing is one group of the document";

  d.data.UndoList.Undo(d.data);
  ASSERT_EQ(d.data.opened, 2) << "undo reopens the editor on the cell";
  CellEditor& reopened = Edited(*t);
  EXPECT_EQ(reopened.Row(), 0);
  EXPECT_EQ(reopened.Col(), 1);
  EXPECT_TRUE(reopened.read_only);
  ASSERT_EQ(d.data.posted, std::vector<bool>{false});
  // What the posted request does in the editor.
  ASSERT_GT(reopened.doc.data.UndoList.Count(), 0);
  reopened.doc.data.UndoList.Undo(reopened.doc.data);
  EXPECT_EQ(CellText(reopened.doc.data), "");
  t->DestroyInplace(true);
  EXPECT_EQ(CellText(*t->GetCells(0, 1)), "");
  ASSERT_EQ(d.data.RedoList.Count(), 1) << "the editor's redo is folded too";

  d.data.RedoList.Redo(d.data);
  ASSERT_EQ(d.data.posted, (std::vector<bool>{false, true}));
  CellEditor& again = Edited(*t);
  again.doc.data.RedoList.Redo(again.doc.data);
  t->DestroyInplace(true);
  EXPECT_EQ(CellText(*t->GetCells(0, 1)), "xy");
  EXPECT_EQ(table_testing::Violations(*t), "");
}

}  // namespace
}  // namespace lumen
