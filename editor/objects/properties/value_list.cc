/*
 * Builds a tab sheet with a two-column tree of option rows, two edits and a row of buttons, and
 * moves the rows to and from a field list. Load fills the tree and Commit reads it back; in
 * between, the tree itself holds the data, with the check state of column 0 as the selected flag.
 * Code that changes rows raises showing_ meanwhile, so itemChanged reaches Ticked only for the
 * user's own ticks. Commands that add, remove or move rows end in EnableActions, which fits the
 * buttons to the current row.
 */
#include "editor/objects/properties/value_list.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "richtext/model/field_list.h"

namespace lumen {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  return b;
}

}  // namespace

// The page number goes into the object names of the tree and the edits, which keeps them apart
// when several sheets exist. The connected lambdas hold this, so the section must stay alive and
// at the same address while the sheet's widgets can still emit signals.
TXnValueListSection::TXnValueListSection(QTabWidget& tabs, int page) {
  auto* sheet = new QWidget(&tabs);
  auto* layout = new QVBoxLayout(sheet);
  ListView = new QTreeWidget(sheet);
  ListView->setObjectName(QString("ListView%1").arg(page));
  ListView->setColumnCount(2);
  ListView->setHeaderLabels({"Item Label", "Value"});
  ListView->setRootIsDecorated(false);
  layout->addWidget(ListView, 1);
  auto* form = new QFormLayout;
  LELabList = NewFreeTextEdit();
  LELabList->setParent(sheet);
  LELabList->setObjectName(QString("LELabList%1").arg(page));
  LEValList = NewFreeTextEdit();
  LEValList->setParent(sheet);
  LEValList->setObjectName(QString("LEValList%1").arg(page));
  form->addRow("Item Label", LELabList);
  form->addRow("Value", LEValList);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  Add = Button(sheet, "AAdd", "Add", "Add Item");
  EditButton = Button(sheet, "AEdit", "Edit", "Edit");
  Del = Button(sheet, "ADel", "Delete", "Delete Item");
  Up = Button(sheet, "AUp", "Up", "Up");
  Down = Button(sheet, "ADown", "Down", "Down");
  for (QPushButton* b : {Add, EditButton, Del, Up, Down}) buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  tabs.addTab(sheet, "Values List");
  QObject::connect(Add, &QPushButton::clicked, [this] { AAdd(); });
  QObject::connect(EditButton, &QPushButton::clicked, [this] { AEdit(); });
  QObject::connect(Del, &QPushButton::clicked, [this] { ADel(); });
  QObject::connect(Up, &QPushButton::clicked, [this] { AUp(); });
  QObject::connect(Down, &QPushButton::clicked, [this] { ADown(); });
  QObject::connect(ListView, &QTreeWidget::itemClicked, [this] { Clicked(); });
  // Column 0 carries both label and tick, so itemChanged also comes for a new label text; showing_
  // keeps such changes by the program out of Ticked.
  QObject::connect(ListView, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int column) {
    if (column == 0 && !showing_) Ticked(ListView->indexOfTopLevelItem(item));
  });
  EnableActions();
}

void TXnValueListSection::Clear() {
  ListView->clear();
  LELabList->clear();
  LEValList->clear();
  EnableActions();
}

// Stored ticks are shown as they are, even several of them while allow_multiple_ is off, because
// showing_ holds Ticked back. A later SetAllowMultiple(false) reduces them to one.
void TXnValueListSection::Load(const TXnFieldList& list) {
  Clear();
  showing_ = true;
  for (const TXnFieldListItem& option : list.FFieldListItems.Items()) {
    auto* row = new QTreeWidgetItem(ListView, {ToQString(option.ItemLabel), ToQString(option.ItemValue)});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, option.IsSelection ? Qt::Checked : Qt::Unchecked);
  }
  showing_ = false;
  EnableActions();
}

// The list is emptied first, so the rows replace its options instead of being appended, in the
// order shown.
void TXnValueListSection::Commit(TXnFieldList& list) const {
  list.Clear();
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = ListView->topLevelItem(i);
    TXnFieldListItem& option = list.FFieldListItems.Add();
    option.ItemLabel = FromQString(row->text(0));
    option.ItemValue = FromQString(row->text(1));
    option.IsSelection = row->checkState(0) == Qt::Checked;
  }
}

// Going down the rows, the first tick found sets kept and later ones are cleared: ticks on rows 1,
// 3 and 4 leave row 1 alone.
void TXnValueListSection::SetAllowMultiple(bool allow) {
  allow_multiple_ = allow;
  if (allow) return;
  bool kept = false;
  showing_ = true;
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = ListView->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) continue;
    if (kept) row->setCheckState(0, Qt::Unchecked);
    kept = true;
  }
  showing_ = false;
}

// Unticking a row changes no other, so having no row ticked is allowed. The guard stops the
// unticking below from calling back into this method.
void TXnValueListSection::Ticked(int row) {
  if (allow_multiple_ || row < 0 || ListView->topLevelItem(row)->checkState(0) != Qt::Checked) return;
  showing_ = true;
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
    if (i != row) ListView->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  }
  showing_ = false;
}

// The new row goes to the end, unticked. The buttons are refreshed because a current row that was
// last can now move down.
void TXnValueListSection::AAdd() {
  showing_ = true;
  auto* row = new QTreeWidgetItem(ListView, {LELabList->text(), LEValList->text()});
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(0, Qt::Unchecked);
  showing_ = false;
  LELabList->clear();
  LEValList->clear();
  LELabList->setFocus();
  EnableActions();
}

// The tick is left alone. Without the guard, a new label on a ticked row would run Ticked and
// untick the others.
void TXnValueListSection::AEdit() {
  QTreeWidgetItem* row = ListView->currentItem();
  if (row == nullptr) return;
  showing_ = true;
  row->setText(0, LELabList->text());
  row->setText(1, LEValList->text());
  showing_ = false;
}

void TXnValueListSection::ADel() {
  QTreeWidgetItem* row = ListView->currentItem();
  if (row == nullptr) return;
  // The index is taken before the delete, while the row is still in the tree. Afterwards the row
  // above becomes current: deleting row 2 selects row 1, deleting row 0 selects the new row 0.
  const int at = ListView->indexOfTopLevelItem(row);
  delete row;
  const int count = ListView->topLevelItemCount();
  if (count == 0) {
    ListView->setCurrentItem(nullptr);
  } else {
    ListView->setCurrentItem(ListView->topLevelItem(at == 0 ? 0 : at - 1));
  }
  EnableActions();
}

// Exchanges the texts and ticks while the items stay in place. The current row then moves to b, so
// repeated Up or Down carries the same entry further.
void TXnValueListSection::Swap(int a, int b) {
  QTreeWidgetItem* x = ListView->topLevelItem(a);
  QTreeWidgetItem* y = ListView->topLevelItem(b);
  if (x == nullptr || y == nullptr) return;
  showing_ = true;
  for (int column = 0; column < 2; ++column) {
    const QString t = x->text(column);
    x->setText(column, y->text(column));
    y->setText(column, t);
  }
  const Qt::CheckState s = x->checkState(0);
  x->setCheckState(0, y->checkState(0));
  y->setCheckState(0, s);
  showing_ = false;
  ListView->setCurrentItem(y);
  EnableActions();
}

// Without a current row the index is -1, so the test rejects that case as well as the top row.
void TXnValueListSection::AUp() {
  const int at = ListView->indexOfTopLevelItem(ListView->currentItem());
  if (at > 0) Swap(at, at - 1);
}

void TXnValueListSection::ADown() {
  const int at = ListView->indexOfTopLevelItem(ListView->currentItem());
  if (at >= 0 && at + 1 < ListView->topLevelItemCount()) Swap(at, at + 1);
}

void TXnValueListSection::Clicked() {
  if (QTreeWidgetItem* row = ListView->currentItem()) {
    LELabList->setText(row->text(0));
    LEValList->setText(row->text(1));
  }
  EnableActions();
}

// With three rows, row 0 can only go down (1 < 3) and row 2 only up (3 < 3 fails).
void TXnValueListSection::EnableActions() {
  const int at = ListView->indexOfTopLevelItem(ListView->currentItem());
  const int count = ListView->topLevelItemCount();
  const bool chosen = at >= 0;
  Del->setEnabled(chosen);
  EditButton->setEnabled(chosen);
  Up->setEnabled(chosen && at > 0);
  Down->setEnabled(chosen && at + 1 < count);
}

}  // namespace lumen
