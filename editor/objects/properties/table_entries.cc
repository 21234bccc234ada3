// The property dialog's entries for a table and for its selected cells.

#include <QComboBox>
#include <QLineEdit>

#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/sections.h"
#include "editor/objects/properties/tables.h"
#include "richtext/tools/table/item.h"

namespace lumen {

bool TFAddObjectsToRich::SetTable(TCustomXnVellumEdit* editor, TXNTableItemInfo* table, int item_no) {
  Sheet* sheet = Find(xnpoTable);
  if (editor == nullptr || table == nullptr || sheet == nullptr) return false;
  PageIndex = xnpoTable;
  bIns = false;
  crve = editor;
  currentItem = nullptr;
  TableProp = table;
  TableItemNo = item_no;
  WatchItemRead();
  sheet->Controls->ShowDefaults();
  XnShowTable(*sheet->Controls, *table);
  BindWorking();
  FStyle->AssignFromSource(&table->FFieldStyle);
  FLang->AssignFromSource(&table->FFieldLang);
  Events->AssignFromSource(&table->FFieldEvents);
  sheet->Sections->Clear();
  sheet->Sections->Load(FStyle, FLang, Events, StyleId);
  FList = nullptr;
  FHtmlLink = nullptr;
  return true;
}

bool TFAddObjectsToRich::SetCell(TCustomXnVellumEdit* editor, TXNTableItemInfo* table, int item_no) {
  Sheet* sheet = Find(xnpoTableCell);
  if (editor == nullptr || table == nullptr || sheet == nullptr) return false;
  // Merge and split show the cells afresh while the page is up: a failure
  // told as it opened must stand until the next showing.
  if (!isVisible()) {
    WatchItemRead();
    // A refusal of the last showing does not stand for this one.
    if (QWidget* valign = CellVAlignControl()) valign->setEnabled(true);
  }
  BindWorking();
  FStyle->Clear();
  if (!cells_->Show(*sheet->Controls, *table, FStyle)) return false;
  PageIndex = xnpoTableCell;
  bIns = false;
  crve = editor;
  currentItem = nullptr;
  TableProp = table;
  TableItemNo = item_no;
  // Cells keep no language or events: those sheets start empty and change
  // nothing.
  FLang->Clear();
  Events->Clear();
  TXnItemSections& sec = *sheet->Sections;
  sec.Clear();
  sec.Load(FStyle, nullptr, nullptr, StyleId);
  if (cells_->StyleMixed()) {
    sec.ClassBox->setCurrentIndex(-1);
    sec.ClassBox->setEditText("");
    sec.Id->clear();
    sec.Title->clear();
  }
  FList = nullptr;
  FHtmlLink = nullptr;
  UpdateCellCommands();
  return true;
}

}  // namespace lumen
