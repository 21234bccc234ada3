/*
 * Lets the user pick pages or form actions into a list and edit the values a request field is
 * restricted to. The two pickers share a base that edits a copy of the caller's list: a derived
 * constructor fills the source widget and decides when the add button is live, and the base
 * changes the copy and redraws it. The caller's list is written only on "Apply". The restriction
 * dialog takes its values through SetField before it is shown, loads them as it shows and passes
 * the result to OnDone when its list manager reports that it is done.
 */
#include "editor/app/stat_list_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

namespace {
// Changes only the pointer type: the handle given to the adapter is the item's own address, so it
// is valid no longer than the item.
TXnTreeNode* Node(QTreeWidgetItem* item) { return reinterpret_cast<TXnTreeNode*>(item); }
}  // namespace

// ---- TXnPickListDialog ----------------------------------------------------------

TXnPickListDialog::TXnPickListDialog(TXnNamedEntries& target, TCheckIniFile* ini,
                                     const std::string& section, QWidget* source, QWidget* parent)
    : QDialog(parent),
      source_(source),
      target_(target),
      use_entries_(target),
      position_(*this, section, ini) {
  use_ = new QListWidget;
  use_->setObjectName("LBUse");
  add_ = new QPushButton(">>");
  add_->setToolTip("Add");
  delete_ = new QPushButton("<<");
  delete_->setToolTip("Delete");
  apply_ = new QPushButton("Apply");
  done_ = new QPushButton("Done");
  // Nothing is selected yet. The delete button then follows the selection in "Use"; the add button
  // is driven by the derived class, which knows its source widget.
  add_->setEnabled(false);
  delete_->setEnabled(false);

  auto* grid = new QGridLayout(XnDialogPanel(this));
  grid->addWidget(new QLabel("Available"), 0, 0);
  grid->addWidget(new QLabel("Use"), 0, 2);
  // The layout gives the source widget a parent, so the `new` in the derived constructor's call
  // needs no matching delete.
  grid->addWidget(source, 1, 0);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(add_);
  moves->addWidget(delete_);
  moves->addStretch();
  grid->addLayout(moves, 1, 1);
  grid->addWidget(use_, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(done_);
  grid->addLayout(buttons, 2, 0, 1, 3);
  resize(520, 380);

  connect(use_, &QListWidget::currentRowChanged, this,
          [this](int row) { delete_->setEnabled(row >= 0); });
  connect(delete_, &QPushButton::clicked, this, [this] {
    const int row = use_->currentRow();
    // The row can index use_entries_ directly because ShowUse adds one row per entry in the same
    // order.
    if (row < 0 || row >= static_cast<int>(use_entries_.size())) return;
    use_entries_.erase(use_entries_.begin() + row);
    ShowUse();
  });
  // A copy, not a move: editing can go on after "Apply" and be applied again. Without "Apply" the
  // caller's list stays as it was.
  connect(apply_, &QPushButton::clicked, this, [this] { target_ = use_entries_; });
  connect(done_, &QPushButton::clicked, this, &QDialog::accept);
  ShowUse();
}

void TXnPickListDialog::showEvent(QShowEvent* event) {
  position_.Restore();
  QDialog::showEvent(event);
}

// QDialog sends both accept and reject through here, so the position is stored however the user
// ends the dialog, and before the window is hidden.
void TXnPickListDialog::done(int result) {
  position_.Store();
  QDialog::done(result);
}

// Compares ids only, so two entries with the same name but different ids can both be in use.
bool TXnPickListDialog::InUse(int id) const {
  return std::any_of(use_entries_.begin(), use_entries_.end(),
                     [id](const TXnNamedEntry& e) { return e.Object == id; });
}

void TXnPickListDialog::AddToUse(const std::string& name, int id) {
  if (InUse(id)) return;
  use_entries_.push_back({name, id});
  ShowUse();
  // The selection in the source has not moved, so no signal would switch the button off although
  // its entry is now in use.
  add_->setEnabled(false);
}

void TXnPickListDialog::ShowUse() {
  use_->clear();
  for (const TXnNamedEntry& e : use_entries_) use_->addItem(ToQString(e.Name));
  // Dropping the selection makes each deletion need a fresh choice. No signal comes if the row was
  // -1 already, so the button is also switched off directly.
  use_->setCurrentRow(-1);
  delete_->setEnabled(false);
}

// ---- TFAddPageToList ------------------------------------------------------------

TFAddPageToList::TFAddPageToList(TDM& dm, TXnNamedEntries& pages, QWidget* parent)
    : TXnPickListDialog(pages, &dm.CheckIniFile, "editpagelist", new QTreeWidget, parent), dm_(dm) {
  // The base constructor received the tree before tree_ existed, so it comes back through source_;
  // the cast is exact because the initializer above made a QTreeWidget.
  tree_ = static_cast<QTreeWidget*>(source_);
  setWindowTitle("Edit Pages List");
  setObjectName("FAddPageToList");
  tree_->setObjectName("TVStatAvailablePage");
  tree_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*tree_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  // Filled before the signals are connected, so the first fill runs none of the handlers below.
  dm_.Trees.FillTreeView(*adapter_, xnsiTVStatAvailablePage, "", "", "htmlpage");

  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    dm_.Trees.ExpandTreeView(*adapter_, Node(item), false, "", "", "htmlpage");
  });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Only a page (an item, not a folder) not chosen yet can be added.
    add_->setEnabled(item != nullptr &&
                     adapter_->ImageIndex(Node(item)) == dm_.XnDBTreeViewExpand.ItemImage &&
                     !InUse(adapter_->Data(Node(item))));
  });
  connect(add_, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem* item = tree_->currentItem();
    // The enabled state carries the page and duplicate checks made when the selection changed, so
    // they are not repeated here.
    if (item == nullptr || !add_->isEnabled()) return;
    AddToUse(adapter_->Text(Node(item)), adapter_->Data(Node(item)));
  });
}

// The body runs before adapter_ is destroyed, so the address compared is still live. A binding to
// some other tree is left alone.
TFAddPageToList::~TFAddPageToList() {
  // The module's expander must not keep pointing at this dialog's tree.
  if (dm_.XnDBTreeViewExpand.TreeView == adapter_.get()) dm_.XnDBTreeViewExpand.TreeView = nullptr;
}

void TFAddPageToList::done(int result) {
  // The next dialog reads the page tree afresh.
  dm_.ClearStatusControl(xnsiTVStatAvailablePage);
  TXnPickListDialog::done(result);
}

// ---- TFAddHtmlFormToList --------------------------------------------------------

TFAddHtmlFormToList::TFAddHtmlFormToList(TDM& dm, TXnNamedEntries& forms, QWidget* parent)
    : TXnPickListDialog(forms, &dm.CheckIniFile, "edihtmlformlist", new QListWidget, parent) {
  available_ = static_cast<QListWidget*>(source_);
  setWindowTitle("Edit Html Form List");
  setObjectName("FAddHtmlFormToList");
  available_->setObjectName("LBAvailable");
  adapter_ = std::make_unique<TXnListWidgetAdapter>(*available_);
  dm.Trees.FillListBox(*adapter_, "formaction");

  // Row -1 means no selection; the test comes first so that Object is not asked for it.
  connect(available_, &QListWidget::currentRowChanged, this,
          [this](int row) { add_->setEnabled(row >= 0 && !InUse(adapter_->Object(row))); });
  connect(add_, &QPushButton::clicked, this, [this] {
    const int row = available_->currentRow();
    if (row < 0 || !add_->isEnabled()) return;
    AddToUse(adapter_->Text(row), adapter_->Object(row));
  });
}

// Defined here because the header only forward-declares the adapter, and unique_ptr needs the
// complete type to delete it.
TFAddHtmlFormToList::~TFAddHtmlFormToList() = default;

// ---- TFRestrictList -------------------------------------------------------------

std::string RestrictFieldName(int field) {
  static const char* const kNames[] = {"FROM",        "REFERER",        "USER AGENT",
                                       "REMOTE HOST", "REMOTE ADDRESS", "DERIVED FROM"};
  // Fields count from 1 and the array from 0: field 1 gives kNames[0], "FROM", and field 6 gives
  // kNames[5]; 0 and 7 give "".
  return field >= 1 && field <= 6 ? kNames[field - 1] : "";
}

TFRestrictList::TFRestrictList(TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent),
      position_(*this, "restrictrequest", ini),
      box_(*this, manage_, "Name", "List") {
  setObjectName("FRestrictList");
  resize(460, 320);

  // The values are joined into SQL and stored lines: no blanks, ";" or ",".
  manage_.Restricts =
      XnRestrictBit(xnlrSpace) | XnRestrictBit(xnlrComaPoint) | XnRestrictBit(xnlrComa);
  manage_.OnDeleteEvent = [](bool& del, const std::string&, int, TXnListManage&) { del = true; };
  manage_.OnListDoneEvent = [this](TXnListManage& m) {
    position_.Store();
    std::vector<std::string> values;
    for (const TXnNamedEntry& e : m.List()) values.push_back(e.Name);
    // Runs before accept, so the caller has the values by the time a modal exec returns. An unset
    // OnDone is skipped.
    if (OnDone) OnDone(values, field_);
    accept();
  };
}

// Only remembers the values; the rows are made in showEvent. Called on an open dialog, it would
// change the field number handed to OnDone but not the rows.
void TFRestrictList::SetField(int field, std::vector<std::string> values) {
  field_ = field;
  values_ = std::move(values);
}

void TFRestrictList::showEvent(QShowEvent* event) {
  // Without this a second showing would append the values to the rows of the first. Edits do not
  // go back into values_, so each showing starts from what SetField gave.
  manage_.Clear();
  for (const std::string& v : values_) manage_.AppendLoaded(v, 0);
  setWindowTitle(
      ToQString("Restriction of the request: FIELD - \"" + RestrictFieldName(field_) + "\""));
  position_.Restore();
  box_.Refresh();
  QDialog::showEvent(event);
}

}  // namespace lumen
