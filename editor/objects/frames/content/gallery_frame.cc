/*
 * Keeps an ordered list of objects picked from a tree. The list widget itself holds the order,
 * with each entry's rtree id in its user data; every command that changes it ends up in Report,
 * which packs the ids into the hidden data row and records that row. When an object is shown,
 * AfterShow reads the links and Rebuild turns them into entries. On a save, BeforeCollect packs
 * the list once more and StageLinks adds one link per entry under a staged label. Clicks in the
 * tree and in the list decide which commands are enabled.
 */
#include "editor/objects/frames/content/gallery_frame.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Index of the single row in GalleryFrameSpec.
constexpr int kDataRow = 0;
constexpr const char* kTreeName = "TVAvailableGallery";
constexpr const char* kLinkLabel = "textgall";

// The list commands: action name and hint, in button order.
constexpr std::pair<const char*, const char*> kCommands[] = {
    {"AAddGalleryItem", "Add Item to Gallery"}, {"ADeleteGalleryItem", "Delete Gallery Item"},
    {"AUpItem", "Up"},    {"ADownItem", "Down"},
    {"AFirst", "First"},  {"ALast", "Last"}};
// Positions in kCommands and, since the constructor adds the actions in that order, in actions_
// too. A change to the table's order must be made here as well.
constexpr int kAdd = 0, kDelete = 1, kUp = 2, kDown = 3, kFirst = 4, kLast = 5;

}  // namespace

const TXnFrameSpec& GalleryFrameSpec() {
  static const TXnFrameSpec spec{
      "FrGallery", "LEheader", "Name", xnmiGallery,
      // Shown by the list the frame adds.
      {TextRow("data", TXnFieldControl::kEdit, "LEGalleryData", "")}};
  return spec;
}

TFrGallery::TFrGallery(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, GalleryFrameSpec()) {
  Manager().Links = {"used", "did", {kLinkLabel}};
  // The packed ids are not for typing: the row stays as the store for the data string, and the
  // list stands in for its control.
  Form().setRowVisible(Fields().Control(kDataRow), false);
  available_ = new QTreeWidget;
  available_->setObjectName(kTreeName);
  available_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*available_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  items_ = new QListWidget;
  items_->setObjectName("LBGallery");

  auto* buttons = new QVBoxLayout;
  for (const auto& [name, hint] : kCommands) {
    auto* action = new QAction(hint, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(button);
    actions_.push_back(action);
  }
  buttons->addStretch(1);
  connect(actions_[kAdd], &QAction::triggered, this, [this] { AAddGalleryItem(); });
  connect(actions_[kDelete], &QAction::triggered, this, [this] { ADeleteGalleryItem(); });
  connect(actions_[kUp], &QAction::triggered, this, [this] { AUpItem(); });
  connect(actions_[kDown], &QAction::triggered, this, [this] { ADownItem(); });
  connect(actions_[kFirst], &QAction::triggered, this, [this] { AFirst(); });
  connect(actions_[kLast], &QAction::triggered, this, [this] { ALast(); });

  auto* lists = new QHBoxLayout;
  auto* left = new QFormLayout;
  left->addRow("Available Items", available_);
  auto* right = new QFormLayout;
  right->addRow("Gallery Items", items_);
  lists->addLayout(left, 1);
  lists->addLayout(buttons);
  lists->addLayout(right, 1);
  Body().addLayout(lists, 1);

  connect(available_, &QTreeWidget::itemClicked, this, [this] { AvailableClick(); });
  connect(available_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // The adapter's node handle is the item pointer itself, hence the cast.
    DM().Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", "htmobjtext");
  });
  connect(items_, &QListWidget::itemClicked, this, [this] { ListClick(); });
  // The map holds a plain pointer to an adapter this frame owns, so the destructor must take the
  // entry out before the adapter goes.
  DM().Context.Trees[kTreeName] = adapter_.get();
}

TFrGallery::~TFrGallery() {
  DM().Context.Trees.erase(kTreeName);
  DM().ClearStatusControl(xnsiTVAvailableGallery);
}

QAction* TFrGallery::Action(const std::string& name) const {
  for (QAction* a : actions_)
    if (a->objectName().toStdString() == name) return a;
  return nullptr;
}

void TFrGallery::Init() {
  // While the flag is set, an AfterShow reached from the base Init empties the list instead of
  // reading links.
  initing_ = true;
  TXnDataFrame::Init();
  initing_ = false;
  ButEnable(false);
  // ButEnable leaves the add action alone, so it is switched off separately. It comes on again
  // through a click on a fitting tree node.
  actions_[kAdd]->setEnabled(false);
  DM().ClearStatusControl(xnsiTVAvailableGallery);
  available_->clear();
  DM().Trees.FillTreeView(*adapter_, xnsiTVAvailableGallery, "", "", "htmobjtext");
}

std::vector<int> TFrGallery::Ids() const {
  std::vector<int> ids;
  for (int i = 0; i < items_->count(); ++i) ids.push_back(items_->item(i)->data(Qt::UserRole).toInt());
  return ids;
}

// Names are read afresh from rtree, and an id that no longer has exactly one row labelled 'item'
// is dropped without notice. The list can therefore end up shorter than ids, and callers must take
// positions from items_ afterwards.
void TFrGallery::Rebuild(const std::vector<int>& ids) {
  items_->clear();
  for (int id : ids) {
    const TXnRows rows =
        SelectRows(DM().XnRun, "select name from rtree where id = " + std::to_string(id) + " and label = 'item'");
    if (rows.size() != 1) continue;
    auto* item = new QListWidgetItem(ToQString(rows[0][0]));
    item->setData(Qt::UserRole, id);
    items_->addItem(item);
  }
}

void TFrGallery::AfterShow() {
  // A gallery without stored data opens empty even if links exist.
  if (initing_ || Manager().DataString().empty()) {
    items_->clear();
    return;
  }
  std::vector<std::string> uids;
  DM().XnUsed.GetUids(kLinkLabel, uids, ObjectId());
  // The entries appear in the order GetUids returns the links, which is why StageLinks adds them
  // in list order.
  std::vector<int> ids;
  for (const std::string& uid : uids) ids.push_back(StringToInt(uid));
  Rebuild(ids);
}

// An empty list packs to an empty string, which AfterShow takes as a gallery without stored data.
std::string TFrGallery::Packed() const {
  std::string packed;
  for (int id : Ids()) packed += std::to_string(id) + ";";
  return packed;
}

void TFrGallery::Report() {
  Fields().SetText(kDataRow, Packed());
  Record(kDataRow);
}

// Packs again at save time because Rebuild may have dropped entries while the object was shown,
// and showing does not call Report.
void TFrGallery::BeforeCollect() { Fields().SetText(kDataRow, Packed()); }

bool TFrGallery::StageLinks() {
  // Every save writes the links in list order, so their ids follow it; they
  // replace the stored ones together with the data string.
  TXnRun& run = DM().XnRun;
  // Emptied first so that the result covers just this method's own steps: clearing the links set
  // aside and adding the new ones.
  run.ClearLastError();
  DM().XnBlobDataExchange.ClearAsideLinks(Manager().Links, ObjectId());
  const std::string staged = TXnBlobDataExchange::StagedLabel(kLinkLabel);
  for (int id : Ids()) {
    // Stops at the first failure, so the error stays in place for the return value, which is then
    // false.
    if (!run.LastError().empty()) break;
    DM().XnUsed.AddUsed(staged, id, ObjectId());
  }
  return run.LastError().empty();
}

// The stored status is ignored: what counts is whether the list has entries now.
std::string TFrGallery::Status(const std::string&) const { return items_->count() > 0 ? "0002" : ""; }

void TFrGallery::ButEnable(bool enabled) {
  for (int a : {kUp, kDown, kFirst, kLast, kDelete}) actions_[static_cast<size_t>(a)]->setEnabled(enabled);
}

void TFrGallery::AvailableClick() {
  TXnTreeNode* node = adapter_->Selected();
  bool can_add = false;
  if (node != nullptr) {
    // A node's data may be negative; its absolute value is the rtree id.
    const int id = std::abs(adapter_->Data(node));
    const TXnRows rows = SelectRows(DM().XnRun, "select label from rtree where id = " + std::to_string(id));
    const std::vector<int> ids = Ids();
    // Only an existing row labelled 'item' can be added, and only once: an id already in the list
    // keeps the action off.
    can_add = rows.size() == 1 && rows[0][0] == "item" && std::find(ids.begin(), ids.end(), id) == ids.end();
  }
  actions_[kAdd]->setEnabled(can_add);
  DM().XnModifWarn.SetModif(xnmiGallery, true);
}

void TFrGallery::ListClick() {
  const int n = items_->count();
  const int p = items_->currentRow();
  if (n == 0) return;
  // A single entry has nowhere to move, so deleting is all it offers.
  if (n == 1) {
    actions_[kDelete]->setEnabled(true);
    return;
  }
  if (p == -1) return;
  // Everything goes off first, then the moves that are possible come on. With four entries, row 0
  // gets down, last and delete, row 3 gets up, first and delete, and rows 1 and 2 get all five.
  ButEnable(false);
  if (p == 0) {
    for (int a : {kDown, kLast, kDelete}) actions_[static_cast<size_t>(a)]->setEnabled(true);
  } else if (p == n - 1) {
    for (int a : {kUp, kFirst, kDelete}) actions_[static_cast<size_t>(a)]->setEnabled(true);
  } else {
    ButEnable(true);
  }
}

// Relies on AvailableClick for the label and duplicate checks; here only a missing selection is
// caught.
void TFrGallery::AAddGalleryItem() {
  TXnTreeNode* node = adapter_->Selected();
  if (node == nullptr) return;
  auto* item = new QListWidgetItem(ToQString(adapter_->Text(node)));
  item->setData(Qt::UserRole, std::abs(adapter_->Data(node)));
  items_->addItem(item);
  // The selected node is now in the list, so adding it again must wait for another click in the
  // tree.
  actions_[kAdd]->setEnabled(false);
  ButEnable(false);
  Report();
}

void TFrGallery::ADeleteGalleryItem() {
  const int p = items_->currentRow();
  if (p < 0) return;
  // takeItem hands the entry over to the caller, who must delete it.
  delete items_->takeItem(p);
  ButEnable(false);
  Report();
}

void TFrGallery::AUpItem() {
  const int p = items_->currentRow();
  if (p <= 0) return;
  // The entry is taken out before it is put back. With a, b, c and p = 2, taking c leaves a, b,
  // and inserting at 1 gives a, c, b.
  items_->insertItem(p - 1, items_->takeItem(p));
  items_->setCurrentRow(p - 1);
  Report();
  // setCurrentRow does not fire itemClicked, so the buttons are brought up to date for the new
  // position by hand.
  ListClick();
}

void TFrGallery::ADownItem() {
  const int p = items_->currentRow();
  if (p < 0 || p >= items_->count() - 1) return;
  // Once the entry is out, its old successor sits at p, so p + 1 lands behind it: a, b, c with p =
  // 0 becomes b, c and then b, a, c.
  items_->insertItem(p + 1, items_->takeItem(p));
  items_->setCurrentRow(p + 1);
  Report();
  ListClick();
}

// Reorders the ids and rebuilds the list from them: 12, 57, 3 with row 2 current becomes 3, 12,
// 57. Unlike a single step up, this reads the names again and drops entries whose object is gone.
void TFrGallery::AFirst() {
  const int p = items_->currentRow();
  if (p < 0) return;
  std::vector<int> ids = Ids();
  const int chosen = ids[static_cast<size_t>(p)];
  ids.erase(ids.begin() + p);
  ids.insert(ids.begin(), chosen);
  Rebuild(ids);
  Report();
  if (items_->count() > 0) items_->setCurrentRow(0);
  ListClick();
}

void TFrGallery::ALast() {
  const int p = items_->currentRow();
  if (p < 0) return;
  std::vector<int> ids = Ids();
  const int chosen = ids[static_cast<size_t>(p)];
  ids.erase(ids.begin() + p);
  ids.push_back(chosen);
  Rebuild(ids);
  Report();
  // The count is taken after Rebuild, which may have dropped entries; an empty list has no row to
  // select.
  if (items_->count() > 0) items_->setCurrentRow(items_->count() - 1);
  ListClick();
}

}  // namespace lumen
