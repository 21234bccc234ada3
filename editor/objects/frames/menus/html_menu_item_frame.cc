/*
 * Edits one entry of an HTML menu directly in the structure held by the data module, so there is
 * no separate collect step. A click in the text tree sets one of two ids, the tab bar deciding
 * which, and ARefreshStrucItem then writes caption and link into the current entry and updates the
 * panels and the modified flag. The entry has to be selected with SetCurrentItem first: while the
 * index is -1, edits reach no entry. A failed read switches the whole frame off, saving included.
 */
#include "editor/objects/frames/menus/html_menu_item_frame.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Used both as the widget's object name and as the key in Context.Trees, where the constructor
// adds the tree and the destructor removes it.
constexpr const char* kTreeName = "TVTextItemLink";

// The action belongs to the owner, not to the panel, so SetReadFailed finds it among the frame's
// children. With ActionsContextMenu the panel offers its actions on a right click.
QLabel* MakeLinkPanel(const char* name, QWidget* owner, const char* clear_name, std::function<void()> clear) {
  auto* panel = new QLabel;
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* action = new QAction("Clear", owner);
  action->setObjectName(clear_name);
  QObject::connect(action, &QAction::triggered, owner, std::move(clear));
  panel->addAction(action);
  return panel;
}

}  // namespace

TFrHtmlMenuItem::TFrHtmlMenuItem(TDM& dm, QWidget* pane) : QWidget(pane), dm_(dm) {
  setObjectName("FrHtmlMenuItem");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = NewFreeTextEdit();
  name_->setObjectName("LEName");
  // textEdited fires for typing but not for setText, so filling the field from code does not come
  // back as an edit.
  connect(name_, &QLineEdit::textEdited, this, [this] { CaptionEdited(); });
  link_ = MakeLinkPanel("XnPanCurrLink", this, "AClear", [this] { AClear(); });
  link_curr_ = MakeLinkPanel("XnPanCurrLinkCurr", this, "AClearCurr", [this] { AClearCurr(); });
  // A bare tab bar without pages: both tabs share the one tree, and TextClicked asks the bar which
  // of the two ids a click sets.
  tabs_ = new QTabBar;
  tabs_->setObjectName("JvgTabC");
  tabs_->addTab("Html Menu Item Snipped");
  tabs_->addTab("Html Menu Item Snipped (in Current Site Page)");
  tree_ = new QTreeWidget;
  tree_->setObjectName(kTreeName);
  tree_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*tree_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  connect(tree_, &QTreeWidget::itemClicked, this, [this] { TextClicked(); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // The cast relies on the adapter using the address of the QTreeWidgetItem as its node handle.
    dm_.Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", "htmobjtext");
  });
  auto* links = new QVBoxLayout;
  links->setSpacing(0);
  links->addWidget(tabs_);
  links->addWidget(tree_, 1);
  form->addRow("Text of Link", name_);
  form->addRow("Current Link", link_);
  form->addRow("Current Link (In Current Site Page)", link_curr_);
  form->addRow("Links", links);
  outer->addLayout(form, 1);
  auto* save = new QPushButton("Save To Database");
  save->setObjectName("ASaveToBaseButton");
  save_ = AddSaveAction(*this, "Save To Database");
  connect(save_, &QAction::triggered, this, [this] { ASaveToBase(); });
  // The button goes through the action, so both ways of saving end in the same slot and a disabled
  // action stops both.
  connect(save, &QPushButton::clicked, save_, &QAction::trigger);
  outer->addWidget(save, 0, Qt::AlignLeft);
  dm_.Context.Trees[kTreeName] = adapter_.get();
  PlaceInEditingPane(*this, pane);
}

// The entry in Context.Trees is a bare pointer to adapter_, so it has to go before the members are
// destroyed.
TFrHtmlMenuItem::~TFrHtmlMenuItem() {
  dm_.Context.Trees.erase(kTreeName);
  dm_.ClearStatusControl(xnsiTVTextItemLink);
}

// For "12_-1_" the marks are at 2 and 5, which gives (12, -1). "12_34" has one mark and gives (-1,
// -1).
std::pair<int, int> TFrHtmlMenuItem::ParseLink(const std::string& url) {
  if (std::count(url.begin(), url.end(), '_') != 2) return {-1, -1};
  const size_t first = url.find('_');
  const size_t second = url.find('_', first + 1);
  return {StringToInt(url.substr(0, first)), StringToInt(url.substr(first + 1, second - first - 1))};
}

void TFrHtmlMenuItem::Init() {
  item_index_ = -1;
  name_->clear();
  shown_caption_.clear();
  link_->clear();
}

void TFrHtmlMenuItem::AGetData() {
  tree_->clear();
  dm_.Trees.FillTreeView(*adapter_, xnsiTVTextItemLink, "", "", "htmobjtext");
}

void TFrHtmlMenuItem::SetObjectName(const std::string& caption) {
  shown_caption_ = ToQString(caption);
  // Typing here renames the node, which calls back with the same text:
  // setting it again would throw the caret to the end.
  if (name_->text() != shown_caption_) name_->setText(shown_caption_);
}

void TFrHtmlMenuItem::UrlToTextIndex(const std::string& url) {
  std::tie(text_index_, text_index_curr_) = ParseLink(url);
}

// The text goes to two places, the selected node of the menu tree and the entry's Caption. Both
// are skipped unless an entry is current and a node is selected, and the caption has to pass
// AcceptEntryCaption before that.
void TFrHtmlMenuItem::CaptionEdited() {
  if (!AcceptEntryCaption(dm_, *name_, shown_caption_)) return;
  TXnTreeView* tree = dm_.Menus.HtmlMenuTree != nullptr ? &dm_.Menus.HtmlMenuTree->Tree() : nullptr;
  TXnTreeNode* node = tree != nullptr ? tree->Selected() : nullptr;
  if (item_index_ < 0 || node == nullptr) return;
  const std::string caption = FromQString(name_->text());
  tree->SetText(node, caption);
  TXnWebSiteStrucCollection& items = dm_.XnHtmlMenuStruc.SiteStrucItems();
  if (item_index_ < items.Count()) items.GetItem(item_index_).Caption = caption;
}

void TFrHtmlMenuItem::TextClicked() {
  TXnTreeNode* node = adapter_->Selected();
  // Top-level nodes are section heads, not texts that can be linked.
  if (adapter_->Count() == 0 || node == nullptr || adapter_->Parent(node) == nullptr) return;
  const bool current_page = tabs_->currentIndex() == 1;
  QLabel* panel = current_page ? link_curr_ : link_;
  // The sign of a node's number is dropped, since the queries need the plain row id.
  const int id = std::abs(adapter_->Data(node));
  const TXnRows row = SelectRows(dm_.XnRun, "select label from rtree where id = " + std::to_string(id));
  // An id without a row is treated like a folder: the click sets neither of the two ids.
  if (row.empty() || row[0][0] == "folder") {
    panel->clear();
    ARefreshStrucItem();
    return;
  }
  TXnWebSiteStrucCollection& items = dm_.XnHtmlMenuStruc.SiteStrucItems();
  // Looks for another entry that already shows the clicked text as its first id. If this entry
  // holds 5 and the click is on 12, an entry with "12_-1_" raises the question; if this entry
  // holds 12 already, or -1, nothing is asked.
  for (int i = 0; i < items.Count(); ++i) {
    const int first = ParseLink(items.GetItem(i).URL).first;
    if (text_index_ == -1 || text_index_ == first || first != id) continue;
    // Without a prompt service the answer counts as No, so no other entry loses its link unasked.
    const int answer = dm_.Context.Prompt == nullptr
                           ? kIdNo
                           : dm_.Context.Prompt->MessageBox(
                                 "Selected Text Snipped already exists\r\nin this structure!\r\ncontinuation to this "
                                 "operations is removed existing path\r\nthis page! Continue?",
                                 "Warning!", kMbYesNo | kMbIconWarning);
    if (answer != kIdYes) {
      text_index_ = -1;
      text_index_curr_ = -1;
      return;
    }
    // An emptied link reads as (-1, -1) in ParseLink, so the other entry no longer claims the
    // text.
    items.GetItem(i).URL.clear();
  }
  (current_page ? text_index_curr_ : text_index_) = id;
  panel->setText(ToQString(adapter_->Text(node)));
  ARefreshStrucItem();
}

// Gives an empty name for -1 and 0 without a query, and also when the id does not have exactly one
// row.
QString TFrHtmlMenuItem::NameOf(int id) const {
  if (id <= 0) return QString();
  const TXnRows name = SelectRows(dm_.XnRun, "select name from rtree where id = " + std::to_string(id));
  return name.size() == 1 ? ToQString(name[0][0]) : QString();
}

void TFrHtmlMenuItem::ARefreshStrucItem() {
  TXnWebSiteStrucCollection& items = dm_.XnHtmlMenuStruc.SiteStrucItems();
  // After Init the index is -1, and the structure may hold fewer entries than the index expects;
  // neither case may reach GetItem.
  if (item_index_ < 0 || item_index_ >= items.Count()) return;
  TXnWebSiteStrucItem& item = items.GetItem(item_index_);
  item.Caption = FromQString(name_->text());
  // The closing "_" is part of the format: ParseLink rejects a link with fewer than two. Ids 12
  // and -1 become "12_-1_".
  item.URL = std::to_string(text_index_) + "_" + std::to_string(text_index_curr_) + "_";
  link_->setText(NameOf(text_index_));
  link_curr_->setText(NameOf(text_index_curr_));
  // The whole structure is compared with XnHtmlMenuStrucLast, so the flag can also go back to
  // false when an edit is undone.
  dm_.XnModifWarn.SetModif(xnmiHtmlMenuItem, !dm_.XnHtmlMenuStruc.IsSuch(dm_.XnHtmlMenuStrucLast));
}

void TFrHtmlMenuItem::AClear() {
  text_index_ = -1;
  ARefreshStrucItem();
}

void TFrHtmlMenuItem::AClearCurr() {
  text_index_curr_ = -1;
  ARefreshStrucItem();
}

void TFrHtmlMenuItem::ASaveToBase() {
  if (!load_failed_) dm_.AM.Execute("ASaveCurrentHtmlMenu");
}

void TFrHtmlMenuItem::SetReadFailed(bool failed) {
  // The entry's edits go into the loaded structure at once: a frame that
  // could not read what it shows takes none.
  load_failed_ = failed;
  setEnabled(!failed);
  // Disabling a widget leaves the enabled state of its actions alone, so Save and the two Clear
  // actions are switched one by one.
  for (QAction* action : findChildren<QAction*>()) action->setEnabled(!failed);
  if (failed) TellLoadFailed(dm_);
}

}  // namespace lumen
