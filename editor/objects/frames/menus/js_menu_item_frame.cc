/*
 * Edits one entry of a script menu: caption, size, look, pictures, target window and link. The
 * controls feed ARefreshMenuItems, which copies the whole form into the current entry of the
 * loaded menu; showing_ holds it back while code fills the controls. Pictures and the link are
 * chosen in two steps: a click on one of the three places marks it and fills the choice tree, and
 * a click in the tree then goes to the marked place. SetCurrentItem has to name the entry before
 * any edit can reach it.
 */
#include "editor/objects/frames/menus/js_menu_item_frame.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/blob_exchange.h"
#include "foundation/tag_param_replace.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

constexpr const char* kChoiceTree = "TVChoice";
// The position in this list is the number kept in the entry's ItemOut, so the order is part of the
// stored data.
constexpr const char* kTargets[] = {"Default", "_blank", "_parent", "_self", "_top"};

// How a link kind is written into the entry's URL and shown on the panel.
struct LinkForm {
  int kind;
  const char* title;
  const char* placeholder;  // the URL's parameter holding the id
};
// Kind 11 is left out on purpose of the lookup: its URL is the bare id without a parameter, and
// the callers of FormOf handle it themselves.
constexpr LinkForm kLinkForms[] = {
    {1, "PAGE", "#pid"},   {2, "FILE", "#fid"},   {3, "FTP", "#fid"},   {4, "GOPHER", "#fid"},
    {5, "HTTP", "#fid"},   {6, "HTTPS", "#fid"},  {7, "MAILTO", "#fid"}, {8, "NEWS", "#fid"},
    {9, "TELNET", "#fid"}, {10, "WAIS", "#fid"},  {12, "IMAGE", "#iid"},
};

// Returns null for 0, which means no link, for 11 and for unknown kinds, so callers have to test
// the result.
const LinkForm* FormOf(int kind) {
  for (const LinkForm& f : kLinkForms) {
    if (f.kind == kind) return &f;
  }
  return nullptr;
}

// An empty style sheet takes the marking off again and gives the widget its normal look back.
void SetMarked(QWidget& place, bool on) {
  place.setStyleSheet(on ? "background-color: yellow; border: 1px solid black;" : QString());
}

}  // namespace

TFrMenuItem::TFrMenuItem(TDM& dm, QWidget* pane) : QWidget(pane), dm_(dm) {
  setObjectName("FrMenuItem");
  auto* outer = new QVBoxLayout(this);
  params_ = new QWidget;
  auto* columns = new QHBoxLayout(params_);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);

  auto* text_box = new QGroupBox("Menu Item Text");
  auto* text_form = new QHBoxLayout(text_box);
  name_ = NewFreeTextEdit();
  name_->setObjectName("LEName");
  hide_text_ = new QCheckBox("Hide text");
  hide_text_->setObjectName("ChBEmpty");
  text_form->addWidget(name_, 1);
  text_form->addWidget(hide_text_);
  left->addWidget(text_box);

  auto* size_box = new QGroupBox("Menu Item Size");
  auto* size_form = new QFormLayout(size_box);
  width_ = new QSpinBox;
  width_->setObjectName("LEwidth");
  width_->setRange(0, 1000);
  height_ = new QSpinBox;
  height_->setObjectName("LEheight");
  height_->setRange(0, 1000);
  size_form->addRow("Width", width_);
  size_form->addRow("Height", height_);
  left->addWidget(size_box);

  auto* view_box = new QGroupBox("Menu Item View");
  auto* view = new QVBoxLayout(view_box);
  auto* kind_group = new QButtonGroup(this);
  const char* kind_names[][2] = {{"RBtxtItemMenu", "As Text"},
                                 {"RBimgItemMenu", "As Image"},
                                 {"CBimgRollup", "Rollover Image"},
                                 {"ChBoxBackImg", "Background Image"}};
  auto* kinds_row = new QHBoxLayout;
  // The button number k is also the index that ShowMenuItem takes from the stored item type, so
  // the order of the names above must not change.
  for (int k = 0; k < 4; ++k) {
    kinds_[k] = new QRadioButton(kind_names[k][1]);
    kinds_[k]->setObjectName(kind_names[k][0]);
    kind_group->addButton(kinds_[k], k);
    kinds_row->addWidget(kinds_[k]);
  }
  view->addLayout(kinds_row);
  auto* pictures = new QHBoxLayout;
  for (int k = 0; k < 2; ++k) {
    images_[k] = new TXnPictureView;
    images_[k]->setObjectName(k == 0 ? "Image1" : "Image2");
    images_[k]->setMinimumSize(96, 64);
    images_[k]->setFrameShape(QFrame::StyledPanel);
    images_[k]->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* clear = new QAction("Clear", this);
    clear->setObjectName(k == 0 ? "AClearImage1" : "AClearImage2");
    // Places are numbered from 1: the pictures are 1 and 2, the link is 3, and 0 stands for none.
    // The arrays images_ and img_id_ are indexed with the place less one.
    connect(clear, &QAction::triggered, this, [this, k] { AClearParams(k + 1); });
    images_[k]->addAction(clear);
    // Labels and picture views have no click signal that could be connected here; eventFilter
    // turns a mouse press on them into ChoosePlace.
    images_[k]->installEventFilter(this);
    pictures->addWidget(images_[k]);
  }
  view->addLayout(pictures);
  auto* open_in = new QFormLayout;
  target_ = new QComboBox;
  target_->setObjectName("CBTarget");
  for (const char* t : kTargets) target_->addItem(t);
  target_->setEnabled(false);
  window_ = new QLineEdit;
  window_->setObjectName("LEWinName");
  window_->setEnabled(false);
  named_window_ = new QCheckBox("Open In Window (Frame)");
  named_window_->setObjectName("CBoxNameFrame");
  open_in->addRow("Open In", target_);
  open_in->addRow("Window", window_);
  open_in->addRow(named_window_);
  view->addLayout(open_in);
  left->addWidget(view_box);

  auto* link_box = new QGroupBox("Html Link");
  auto* link_row = new QVBoxLayout(link_box);
  link_ = new QLabel;
  link_->setObjectName("PanLink");
  link_->setFrameShape(QFrame::StyledPanel);
  link_->setMinimumHeight(22);
  link_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clear_link = new QAction("Clear", this);
  clear_link->setObjectName("AClearLink");
  connect(clear_link, &QAction::triggered, this, [this] { AClearParams(3); });
  link_->addAction(clear_link);
  link_->installEventFilter(this);
  link_row->addWidget(link_);
  left->addWidget(link_box);
  left->addStretch(1);

  auto* choice_box = new QGroupBox("Menu Item Parameters");
  auto* choice = new QVBoxLayout(choice_box);
  folders_ = new QComboBox;
  folders_->setObjectName("CBLinkControl");
  folders_->setEnabled(false);
  choice_ = new QTreeWidget;
  choice_->setObjectName(kChoiceTree);
  choice_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*choice_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  choice->addWidget(new QLabel("Available Section"));
  choice->addWidget(folders_);
  choice->addWidget(choice_, 1);
  columns->addWidget(choice_box, 1);
  outer->addWidget(params_, 1);

  auto* save = new QPushButton("Save Menu");
  save->setObjectName("ASaveCurrentMenuButton");
  QAction* save_action = AddSaveAction(*this, "Save Menu");
  connect(save_action, &QAction::triggered, this, [this] { ASaveToBase(); });
  connect(save, &QPushButton::clicked, save_action, &QAction::trigger);
  outer->addWidget(save, 0, Qt::AlignLeft);

  // Only what the user does writes the entry: filling the controls does not.
  connect(name_, &QLineEdit::textEdited, this, [this] { CaptionEdited(); });
  // Unlike textEdited, the signals from here to the window name also fire when code changes a
  // control. That is why Init and ShowMenuItem set showing_ first.
  connect(hide_text_, &QCheckBox::toggled, this, [this] { ARefreshMenuItems(); });
  connect(named_window_, &QCheckBox::toggled, this, [this] { ARefreshMenuItems(); });
  connect(width_, &QSpinBox::valueChanged, this, [this] { ARefreshMenuItems(); });
  connect(height_, &QSpinBox::valueChanged, this, [this] { ARefreshMenuItems(); });
  // A change of choice toggles two buttons, one off and one on. Reacting to the one going on gives
  // a single refresh, made when the new choice is in place.
  connect(kind_group, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) ARefreshMenuItems();
  });
  connect(target_, &QComboBox::currentIndexChanged, this, [this] { ARefreshMenuItems(); });
  connect(window_, &QLineEdit::textChanged, this, [this] { ARefreshMenuItems(); });
  // activated is sent for a choice by the user and not for setCurrentIndex, so ChoosePlace calls
  // FolderChosen itself.
  connect(folders_, &QComboBox::activated, this, [this] { FolderChosen(); });
  connect(choice_, &QTreeWidget::itemClicked, this, [this] { ChoiceClicked(); });
  connect(choice_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // Branches are read with the type the tree was last filled with, so choice_type_ has to be set
    // before each fill.
    dm_.Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", choice_type_);
  });
  dm_.Context.Trees[kChoiceTree] = adapter_.get();
  // Comes after all controls and the adapter exist, since it resets nearly all of them.
  Init();
  PlaceInEditingPane(*this, pane);
}

// Context.Trees holds a bare pointer to adapter_, which is destroyed right after this body.
TFrMenuItem::~TFrMenuItem() {
  dm_.Context.Trees.erase(kChoiceTree);
  dm_.ClearStatusControl(xnsiTVChoice);
}

// Puts the form into its state without an entry: index -1, default size 65 by 18, kind "As Text",
// no pictures or link, and the parameters disabled until an entry is set. showing_ stays on
// throughout, so none of these resets is taken for an edit.
void TFrMenuItem::Init() {
  showing_ = true;
  item_index_ = -1;
  link_kind_ = 0;
  page_link_id_ = 0;
  img_id_[0] = img_id_[1] = 0;
  cur_item_ = 0;
  height_->setValue(18);
  width_->setValue(65);
  name_->clear();
  shown_caption_.clear();
  hide_text_->setChecked(false);
  window_->clear();
  window_->setEnabled(false);
  named_window_->setChecked(false);
  choice_->clear();
  dm_.ClearStatusControl(xnsiTVChoice);
  kinds_[0]->setChecked(true);
  link_->clear();
  for (TXnPictureView* image : images_) image->Clear();
  target_->setCurrentIndex(0);
  MarkPlace(0);
  params_->setEnabled(false);
  showing_ = false;
}

// A negative index means no entry and greys out the parameters; the save button lies outside
// params_ and is not affected.
void TFrMenuItem::SetCurrentItem(int index) {
  item_index_ = index;
  params_->setEnabled(index >= 0);
}

// Fills the form from an entry without writing back. It does not set item_index_ and leaves the
// text of the link panel alone; those come through SetCurrentItem and SetLinkPanel.
void TFrMenuItem::ShowMenuItem(const TXnWebJSMenuItem& item) {
  showing_ = true;
  params_->setEnabled(true);
  name_->setText(ToQString(item.Caption));
  shown_caption_ = name_->text();
  // The check box says the opposite of the stored flag: checked means the caption is hidden.
  hide_text_->setChecked(!item.ShowCaption);
  height_->setValue(item.Height);
  width_->setValue(item.Width);
  // The kind comes from stored text: an unknown number checks no box.
  const int kind = static_cast<int>(item.ItemType);
  if (kind >= 0 && kind < 4) kinds_[kind]->setChecked(true);
  // Just the low seven bits choose the target: 0x81 gives 1, "_blank". A result of 5 or more
  // leaves the list as it was.
  const int out = static_cast<int>(item.ItemOut) & 0x7F;
  if (out >= 0 && out < 5) target_->setCurrentIndex(out);
  ShowPicture(1, StringToInt(item.Image1, 0));
  ShowPicture(2, StringToInt(item.Image2, 0));
  window_->setText(ToQString(item.OutWindowsName));
  named_window_->setChecked(item.OutInNamedWindows);
  link_kind_ = item.LinkType;
  // The id is read back from the parameter that ARefreshMenuItems writes for this kind, "#pid" for
  // a page or "#iid" for an image.
  if (const LinkForm* form = FormOf(link_kind_)) {
    page_link_id_ = TXnTagParamReplace().GetAddr(item.URL, form->placeholder, 1);
  } else {
    // Kind 11 stores the id as the whole URL; any other kind without a form has no id.
    page_link_id_ = link_kind_ == 11 ? StringToInt(item.URL, 0) : 0;
  }
  showing_ = false;
}

// Renaming the tree node in CaptionEdited can lead back here with the text just typed, hence the
// early return. showing_ covers the setText that follows.
void TFrMenuItem::SetObjectName(const std::string& caption) {
  shown_caption_ = ToQString(caption);
  if (name_->text() == shown_caption_) return;  // keeps the caret of a caption being typed
  showing_ = true;
  name_->setText(shown_caption_);
  showing_ = false;
}

void TFrMenuItem::SetLinkPanel(const std::string& text) { link_->setText(ToQString(text)); }

// A second barrier beside the disabled actions: after a failed read, a direct call saves nothing
// either.
void TFrMenuItem::ASaveToBase() {
  if (!load_failed_) dm_.AM.Execute("ASaveCurrentMenu");
}

void TFrMenuItem::SetReadFailed(bool failed) {
  // The entry's edits go into the loaded structure at once: a frame that
  // could not read what it shows takes none.
  load_failed_ = failed;
  setEnabled(!failed);
  // Actions keep their own enabled state when their widget is disabled, so Save and the Clear
  // actions are switched here.
  for (QAction* action : findChildren<QAction*>()) action->setEnabled(!failed);
  if (failed) TellLoadFailed(dm_);
}

bool TFrMenuItem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    if (watched == images_[0]) ChoosePlace(1);
    else if (watched == images_[1]) ChoosePlace(2);
    else if (watched == link_) ChoosePlace(3);
  }
  // The press is noticed but not consumed, so the widget still handles it and its context menu
  // still opens.
  return QWidget::eventFilter(watched, event);
}

// At most one place is marked; 0 matches none and so clears all three.
void TFrMenuItem::MarkPlace(int place) {
  SetMarked(*images_[0], place == 1);
  SetMarked(*images_[1], place == 2);
  SetMarked(*link_, place == 3);
}

void TFrMenuItem::ChoosePlace(int place) {
  // A second click on the same place would reload the tree and close its open branches. An empty
  // tree is filled again.
  if (place == cur_item_ && choice_->topLevelItemCount() > 0) return;
  MarkPlace(place);
  dm_.ClearStatusControl(xnsiTVChoice);
  cur_item_ = place;
  choice_->clear();
  // Both pictures come from one kind of object, so the folder list is emptied and disabled, and
  // the tree is filled at once.
  if (place == 1 || place == 2) {
    folders_->clear();
    folders_->setEnabled(false);
    choice_type_ = "htmobjimg";
    dm_.Trees.FillTreeView(*adapter_, xnsiTVChoice, "", "", choice_type_);
    return;
  }
  folders_->setEnabled(true);
  folders_->clear();
  const TXnRows rows = SelectRows(
      dm_.XnRun,
      "select id, name from rtree where (type like 'weblink%' and level = 0 and label = 'folder' and sst = '0001') "
      "or (type = 'htmlpage' and level = 0 and label = 'folder' and sst = '0001')");
  // The row id travels as item data, because FolderChosen needs it to find the folder's contents.
  for (const auto& row : rows) folders_->addItem(ToQString(row[1]), StringToInt(row[0], 0));
  if (folders_->count() > 0) {
    folders_->setCurrentIndex(0);
    FolderChosen();
  }
}

void TFrMenuItem::FolderChosen() {
  if (folders_->currentIndex() < 0) return;
  dm_.ClearStatusControl(xnsiTVChoice);
  // The kind of a folder is taken from the first row found inside it, not from the folder's own
  // row.
  const TXnRows rows = SelectRows(dm_.XnRun, "select type from rtree where id_fk_rtree = " +
                                                 std::to_string(folders_->currentData().toInt()));
  // A folder without rows keeps the kind chosen before.
  if (!rows.empty()) choice_type_ = rows[0][0];
  choice_->clear();
  dm_.Trees.FillTreeView(*adapter_, xnsiTVChoice, "", "", choice_type_);
}

void TFrMenuItem::ChoiceClicked() {
  TXnTreeNode* node = adapter_->Selected();
  // Top-level nodes cannot be chosen; they just group the objects below them.
  if (node == nullptr || adapter_->Parent(node) == nullptr) return;
  const int id = std::abs(adapter_->Data(node));
  const TXnRows label = SelectRows(dm_.XnRun, "select label from rtree where id = " + std::to_string(id));
  // Folders and ids without a row change nothing in the entry. They still reach the lines below
  // that drop the selection.
  if (label.size() == 1 && label[0][0] == "item") {
    if (cur_item_ == 1 || cur_item_ == 2) {
      ShowPicture(cur_item_, id);
    } else if (cur_item_ == 3) {
      std::string caption;
      // Returns the kind of link and fills in its caption. Kind 0 means the object cannot serve as
      // a link, so id and panel are emptied with it.
      link_kind_ = dm_.Helpers.GetLinkCaption(id, caption);
      page_link_id_ = link_kind_ == 0 ? 0 : id;
      link_->setText(link_kind_ == 0 ? QString() : ToQString(caption));
    }
    // For kinds with a LinkForm this also replaces the panel text set above by one built from the
    // title, name and id.
    ARefreshMenuItems();
  }
  // The tree serves for picking and not for showing the present choice, so no node stays selected
  // after the click.
  choice_->setCurrentItem(nullptr);
  choice_->clearSelection();
}

// Resets the id and the display of one place, takes off the marking and writes the entry.
void TFrMenuItem::AClearParams(int place) {
  if (place == 3) {
    page_link_id_ = 0;
    link_->clear();
  } else if (place == 1 || place == 2) {
    images_[place - 1]->Clear();
    img_id_[place - 1] = 0;
  }
  MarkPlace(0);
  ARefreshMenuItems();
}

// The id is kept even if no picture can be read, so showing an entry does not lose its reference.
// An id of 0 or less leaves the view empty, as does a read that returns no bytes.
void TFrMenuItem::ShowPicture(int place, int id) {
  TXnPictureView& image = *images_[place - 1];
  img_id_[place - 1] = id;
  image.Clear();
  if (id <= 0) return;
  dm_.XnBlobDataExchange.SetParamsFromIndex(1);
  std::string bytes;
  if (dm_.XnBlobDataExchange.GetBlobData(id, "htmobjimg", &bytes) > 0) image.SetPicture(bytes);
}

void TFrMenuItem::CaptionEdited() {
  // The stored lines split fields at ";": such a caption would shift them.
  if (!AcceptEntryCaption(dm_, *name_, shown_caption_, EntryLanguages(dm_, TXnHierarchy::kJSMenu))) return;
  if (dm_.Menus.JSMenuTree != nullptr && item_index_ >= 0) {
    TXnTreeView& tree = dm_.Menus.JSMenuTree->Tree();
    // The entry's index doubles as the node's position counted through the whole tree, so entries
    // and nodes have to stay in the same order.
    if (TXnTreeNode* node = tree.NodeAtAbsoluteIndex(item_index_)) tree.SetText(node, FromQString(name_->text()));
  }
  ARefreshMenuItems();
}

// Copies the complete form into the current entry, whichever control changed. It does nothing
// while the form is being filled or when the index points to no entry.
void TFrMenuItem::ARefreshMenuItems() {
  TXnWebJSMenuCollection& items = dm_.XnWebJSMenuItems.MenuItems();
  if (showing_ || item_index_ < 0 || item_index_ >= items.Count()) return;
  TXnWebJSMenuItem& item = items.GetItem(item_index_);
  // Checked before the first assignment, so a refused window name leaves the entry as it was.
  if (RefuseUnstorableText(dm_, window_->text(), window_)) {
    window_->setText(ToQString(item.OutWindowsName));  // refreshes again, with the text as it was
    return;
  }
  // A full copy, not a reference, so that the comparison at the end can see what changed.
  const TXnWebJSMenuItem before = item;
  item.ShowCaption = !hide_text_->isChecked();
  item.Caption = FromQString(name_->text());
  const LinkForm* form = FormOf(link_kind_);
  // Leaves the panel alone: for this kind the caption set by ChoiceClicked or SetLinkPanel stays.
  if (link_kind_ == 11) {
    item.URL = std::to_string(page_link_id_);
  } else if (form != nullptr) {
    const std::string id = std::to_string(page_link_id_);
    // A page with id 7 gives "<#serverpath><#pid=7>", a file with id 7 gives "<#fid=7>".
    item.URL = link_kind_ == 1 ? "<#serverpath><#pid=" + id + ">" : std::string("<") + form->placeholder + "=" + id + ">";
    const TXnRows name = SelectRows(dm_.XnRun, "select name from rtree where id = " + id);
    // A page named Home with id 7 shows as PAGE: "Home" {7}. If the id has no row, the panel goes
    // blank.
    link_->setText(name.size() == 1 ? ToQString(std::string(form->title) + ": \"" + name[0][0] + "\" {" + id + "}")
                                    : QString());
  } else {
    link_->clear();
  }
  item.Height = height_->value();
  item.Width = width_->value();
  item.OutWindowsName = FromQString(window_->text());
  const int target = target_->currentIndex();
  // An index of -1, when nothing is selected, becomes 0, the default target.
  item.ItemOut = static_cast<TXnWebJSMenuItemOut>(target >= 1 && target <= 4 ? target : 0);
  item.OutInNamedWindows = named_window_->isChecked();
  // The first picture serves two fields, as background and as normal image; the item type below
  // tells which use is meant.
  item.BackImg = std::to_string(img_id_[0]);
  item.Image1 = std::to_string(img_id_[0]);
  item.Image2 = std::to_string(img_id_[1]);
  // The buttons exclude each other, so the order of the tests does not matter; text is what
  // remains if none of the other three is checked.
  item.ItemType = kinds_[3]->isChecked()   ? xnwjspBackground
                  : kinds_[2]->isChecked() ? xnwjspRollover
                  : kinds_[1]->isChecked() ? xnwjspPict
                                           : xnwjspText;
  item.LinkType = link_kind_;
  // Every change of the entry, not only its size: otherwise leaving the
  // menu would drop a new caption, picture or link without asking.
  if (!(item == before)) dm_.XnModifWarn.SetModif(xnmiMenuItem, true);
}

}  // namespace lumen
