/*
 * Edits a refresh tag: its delay, its target, and whether it reloads the page or follows a link.
 * The base frame holds the stored fields; the link id and the action flag are hidden rows, set
 * from the tree and the radio buttons. Init loads the sections, the chosen section sets lin_type_
 * and fills the tree, and a click in the tree stores an id. AfterShow goes the other way, from the
 * rows to the controls.
 */
#include "editor/objects/frames/content/refresh_frame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdlib>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Positions in the list RefreshSpec returns: linkid is 0, delay 1 and action 2.
constexpr int kLinkRow = 0, kActionRow = 2;
constexpr const char* kTreeName = "TVRefreshLink";

TXnFrameSpec RefreshSpec() {
  return {"FrMetaRefresh",
          "LEheader",
          "Name",
          xnmiMetaRefresh,
          {SpinRow("linkid", "LinkId", "", 0, 2147483647, 0), SpinRow("delay", "EdDelay", "Delay", 0, 32767, 0),
           CheckRow("action", "ActionFlag", "", false)}};
}

}  // namespace

TFrMetaRefresh::TFrMetaRefresh(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, RefreshSpec()) {
  for (int row : {kLinkRow, kActionRow}) Form().setRowVisible(Fields().Control(row), false);
  sections_ = new QComboBox;
  sections_->setObjectName("CBLinkControl");
  tree_ = new QTreeWidget;
  tree_->setObjectName(kTreeName);
  tree_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*tree_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  current_ = new QLabel;
  current_->setObjectName("XnPanCurrLink");
  current_->setFrameShape(QFrame::StyledPanel);
  current_page_ = new QRadioButton("Refresh current page");
  current_page_->setObjectName("RBCurrPage");
  selected_link_ = new QRadioButton("Go selected link");
  selected_link_->setObjectName("RBCurrLink");
  selected_link_->setChecked(true);
  Form().addRow("Section", sections_);
  Form().addRow("Links", tree_);
  Form().addRow("Current Link", current_);
  Form().addRow(current_page_);
  Form().addRow(selected_link_);
  connect(sections_, &QComboBox::activated, this, [this] { ACbLinkControlChange(); });
  connect(tree_, &QTreeWidget::itemClicked, this, [this] { TreeClick(); });
  // A branch is filled when it is opened, by the type of the section shown. The node type is a
  // handle for the tree item, hence the cast.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    DM().Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", lin_type_);
  });
  for (QRadioButton* r : {current_page_, selected_link_})
    connect(r, &QRadioButton::clicked, this, [this] { RadioClick(); });
  DM().Context.Trees[kTreeName] = adapter_.get();
}

// The adapter dies with the frame, so its pointer must not stay in the context's map.
TFrMetaRefresh::~TFrMetaRefresh() {
  DM().Context.Trees.erase(kTreeName);
  DM().ClearStatusControl(xnsiFrMetaRefreshLink);
}

void TFrMetaRefresh::Init() {
  sections_->clear();
  const TXnRows rows = SelectRows(
      DM().XnRun,
      "select id, name from rtree where (type like 'weblink%' and level = 0 and label = 'folder' and sst = '0001') "
      "or (type = 'htmlpage' and level = 0 and label = 'folder' and sst = '0001')");
  for (const auto& row : rows) sections_->addItem(ToQString(row[1]), StringToInt(row[0]));
  if (sections_->count() > 0) sections_->setCurrentIndex(0);
  // activated fires only for a user's choice, so the first section's tree is filled by a direct
  // call.
  ACbLinkControlChange();
}

void TFrMetaRefresh::ACbLinkControlChange() {
  DM().ClearStatusControl(xnsiFrMetaRefreshLink);
  if (sections_->currentIndex() < 0) return;
  // The item data is the section's id, put there by Init; the type of the first child row found
  // selects what the tree shows.
  const int section = sections_->currentData().toInt();
  const TXnRows rows = SelectRows(DM().XnRun, "select type from rtree where id_fk_rtree = " + std::to_string(section));
  if (!rows.empty()) lin_type_ = rows[0][0];
  tree_->clear();
  DM().Trees.FillTreeView(*adapter_, xnsiFrMetaRefreshLink, "", "", lin_type_);
}

// A node without a parent is no target. The sign of a node's data is dropped: -42 and 42 both
// store 42.
void TFrMetaRefresh::TreeClick() {
  TXnTreeNode* node = adapter_->Selected();
  if (node == nullptr || adapter_->Parent(node) == nullptr) return;
  current_->clear();
  SetInfo(std::abs(adapter_->Data(node)));
  // Stored after SetInfo, which sets current_link_ to 0 when the id has no caption.
  Fields().SetText(kLinkRow, std::to_string(current_link_));
  Record(kLinkRow);
}

void TFrMetaRefresh::SetInfo(int id) {
  std::string caption;
  if (id > 0 && DM().Helpers.GetLinkCaption(id, caption) != 0) {
    current_->setText(ToQString(caption));
    current_link_ = id;
  } else {
    current_->clear();
    current_link_ = 0;
  }
}

// setChecked raises no clicked signal, so showing the values records nothing.
void TFrMetaRefresh::AfterShow() {
  SetInfo(StringToInt(Fields().Text(kLinkRow)));
  const bool refresh = Fields().Text(kActionRow) == "true";
  current_page_->setChecked(refresh);
  selected_link_->setChecked(!refresh);
}

void TFrMetaRefresh::RadioClick() {
  Fields().SetText(kActionRow, current_page_->isChecked() ? "true" : "false");
  Record(kActionRow);
}

// A delay alone leaves the status empty; it takes a reload or a link id other than 0.
std::string TFrMetaRefresh::Status(const std::string&) const {
  return Fields().Text(kActionRow) == "true" || StringToInt(Fields().Text(kLinkRow)) != 0 ? "0002" : "";
}

}  // namespace lumen
