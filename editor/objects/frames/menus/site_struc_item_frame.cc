/*
 * Edits one entry of the loaded site structure in place: typing a caption or clicking a page goes
 * straight into the structure's items and updates the modified flag, while storing is left to the
 * ASaveCurrentSiteStruc action. The entry is chosen by index from outside. The chosen page id
 * waits in page_id_ until ARefreshStrucItem writes it, with the caption, into that entry. The page
 * tree is filled and unfolded through an adapter, which the shared context knows by name as long
 * as the frame lives.
 */
#include "editor/objects/frames/menus/site_struc_item_frame.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"

namespace lumen {
namespace {

constexpr const char* kTreeName = "TVPageLink";

}  // namespace

TFrSiteStrucItem::TFrSiteStrucItem(TDM& dm, QWidget* pane) : QWidget(pane), dm_(dm) {
  setObjectName("FrSiteStrucItem");
  auto* outer = new QVBoxLayout(this);
  save_ = AddSaveBar(*this, *outer, "Save To Database", [this] { ASaveToBase(); });

  auto* form = new QFormLayout;
  name_ = NewFreeTextEdit();
  name_->setObjectName("LEName");
  connect(name_, &QLineEdit::textEdited, this, [this] { CaptionEdited(); });
  link_ = new QLabel;
  link_->setObjectName("XnPanCurrLink");
  link_->setFrameShape(QFrame::StyledPanel);
  link_->setContextMenuPolicy(Qt::ActionsContextMenu);
  clear_ = new QAction("Clear", this);
  clear_->setObjectName("AClear");
  connect(clear_, &QAction::triggered, this, [this] { AClear(); });
  link_->addAction(clear_);
  tree_ = new QTreeWidget;
  tree_->setObjectName(kTreeName);
  tree_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*tree_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  connect(tree_, &QTreeWidget::itemClicked, this, [this] { PageClicked(); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    dm_.Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", "htmlpage");
  });
  form->addRow("Text of Link", name_);
  form->addRow("Current Link", link_);
  form->addRow("Links", tree_);
  outer->addLayout(form, 1);
  // The context gets a bare pointer to the adapter, so the destructor must take the entry out
  // before adapter_ is freed.
  dm_.Context.Trees[kTreeName] = adapter_.get();
  PlaceInEditingPane(*this, pane);
}

TFrSiteStrucItem::~TFrSiteStrucItem() {
  dm_.Context.Trees.erase(kTreeName);
  // Without this the status item would still count the tree as filled, and the next frame's tree
  // would not be read afresh.
  dm_.ClearStatusControl(xnsiTVPageLink);
}

// With the index at -1, ARefreshStrucItem returns before it touches the structure. Clearing the
// line edit does not emit textEdited, so CaptionEdited does not run either.
void TFrSiteStrucItem::Init() {
  item_index_ = -1;
  page_id_ = -1;
  name_->clear();
  shown_caption_.clear();
  link_->clear();
}

void TFrSiteStrucItem::AGetData() {
  tree_->clear();
  dm_.Trees.FillTreeView(*adapter_, xnsiTVPageLink, "", "", "htmlpage");
}

void TFrSiteStrucItem::SetObjectName(const std::string& caption) {
  shown_caption_ = ToQString(caption);
  // Typing here renames the node, which calls back with the same text:
  // setting it again would throw the caret to the end.
  if (name_->text() != shown_caption_) name_->setText(shown_caption_);
}

void TFrSiteStrucItem::CaptionEdited() {
  if (!AcceptEntryCaption(dm_, *name_, shown_caption_, EntryLanguages(dm_, TXnHierarchy::kSiteStruc))) return;
  TXnTreeView* tree = dm_.Menus.SiteStrucTree != nullptr ? &dm_.Menus.SiteStrucTree->Tree() : nullptr;
  TXnTreeNode* node = tree != nullptr ? tree->Selected() : nullptr;
  if (node == nullptr) return;
  const std::string caption = FromQString(name_->text());
  tree->SetText(node, caption);
  TXnWebSiteStrucCollection& items = dm_.XnWebSiteStruc.SiteStrucItems();
  // The node's absolute index in the structure tree addresses the item collection, so both must
  // keep the same order.
  const int index = tree->AbsoluteIndex(node);
  if (index >= 0 && index < items.Count()) items.GetItem(index).Caption = caption;
  dm_.XnModifWarn.SetModif(xnmiSiteStrucItem, true);
}

void TFrSiteStrucItem::PageClicked() {
  TXnTreeNode* node = adapter_->Selected();
  if (node == nullptr || adapter_->Parent(node) == nullptr) return;
  const int id = std::abs(adapter_->Data(node));
  const TXnRows row = SelectRows(dm_.XnRun, "select label from rtree where id = " + std::to_string(id));
  // For a folder or a missing row page_id_ keeps its value, and the refresh below only writes the
  // current state again.
  if (!row.empty() && row[0][0] != "folder") {
    TXnWebSiteStrucCollection& items = dm_.XnWebSiteStruc.SiteStrucItems();
    const std::string url = std::to_string(id);
    for (int i = 0; i < items.Count(); ++i) {
      // The entry being edited is passed over, so clicking the page it already links to asks
      // nothing.
      if (i == item_index_ || items.GetItem(i).URL != url) continue;
      // Without a prompt service the answer counts as No, so no other entry loses its link
      // unasked.
      const int answer = dm_.Context.Prompt == nullptr
                             ? kIdNo
                             : dm_.Context.Prompt->MessageBox(
                                   "Selected page already exists\nin this structure!\ncontinuation to this "
                                   "operations is removed existing path\nthis page! Continue?",
                                   "Warning!", kMbYesNo | kMbIconWarning);
      if (answer != kIdYes) {
        page_id_ = -1;
        return;
      }
      // The other entry stays in the structure and loses only its link.
      items.GetItem(i).URL.clear();
    }
    page_id_ = id;
  }
  ARefreshStrucItem();
}

void TFrSiteStrucItem::ARefreshStrucItem() {
  TXnWebSiteStrucCollection& items = dm_.XnWebSiteStruc.SiteStrucItems();
  if (item_index_ < 0 || item_index_ >= items.Count()) return;
  TXnWebSiteStrucItem& item = items.GetItem(item_index_);
  item.Caption = FromQString(name_->text());
  // The id is stored as decimal text, page 42 as "42", which is the form PageClicked compares
  // with; no page is stored as "-1".
  item.URL = std::to_string(page_id_);
  const TXnRows name = page_id_ > 0 ? SelectRows(dm_.XnRun, "select name from rtree where id = " +
                                                                 std::to_string(page_id_))
                                    : TXnRows{};
  link_->setText(name.size() == 1 ? ToQString(name[0][0]) : QString());
  // The flag is worked out anew, not just raised: once the structure matches XnWebSiteStrucLast
  // again, it drops.
  dm_.XnModifWarn.SetModif(xnmiSiteStrucItem, !dm_.XnWebSiteStruc.IsSuch(dm_.XnWebSiteStrucLast));
}

void TFrSiteStrucItem::AClear() {
  page_id_ = -1;
  link_->clear();
  ARefreshStrucItem();
}

void TFrSiteStrucItem::ASaveToBase() {
  if (!load_failed_) dm_.AM.Execute("ASaveCurrentSiteStruc");
}

void TFrSiteStrucItem::SetReadFailed(bool failed) {
  // The entry's edits go into the loaded structure at once: a frame that
  // could not read what it shows takes none.
  load_failed_ = failed;
  setEnabled(!failed);
  // Actions are not widgets, so disabling the frame does not reach them; each is switched on its
  // own.
  for (QAction* action : findChildren<QAction*>()) action->setEnabled(!failed);
  if (failed) TellLoadFailed(dm_);
}

}  // namespace lumen
