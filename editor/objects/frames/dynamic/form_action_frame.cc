/*
 * Edits the action sequence of a form as two parallel lists that share one index: the item codes
 * in items_ and the visible entries in list_. Showing an object unpacks its stored text into both.
 * A choice on a detail page leaves its id in current_element_, and Add joins that id to the kind's
 * letter as a new item. Adding, deleting and moving change both lists, then pack the codes back
 * into the hidden field and record the change. On collection the text is packed once more, and
 * StageLinks writes the links for the targets.
 */
#include "editor/objects/frames/dynamic/form_action_frame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_widget_adapter.h"

namespace lumen {
namespace {

// One action kind, in the order of the "Action" list and its detail pages.
struct ActionKind {
  // First character of a stored item. Changing a letter makes sequences already stored with it
  // unreadable, since KindOf no longer finds the kind and SequenceUnpack skips the item.
  char letter;
  const char* entry;    // text of the "Action" list
  const char* type;     // the target's `rtree` type; null: no target
  const char* prefix;   // of a sequence entry
  const char* caption;  // of the page's picked-target box
  const char* picker;   // object name of the page's tree, null for the list
  // Handed to the page's TXnObjectPicker; the two rows without a tree hold -1, which is not read.
  int status;
};

// Index of the 'b' row in kKinds, the one kind without a target. It has to follow that row if the
// table is reordered.
constexpr int kSaveToBase = 1;
// The row index is the kind, and it also indexes the combo box, the detail pages, current_ and
// trees_. The types do not identify a kind: 'c' and 'l' are both "htmlpage", so only the letter
// tells them apart. Besides 'b', only one row may lack a picker, because the constructor has a
// single reg_list_ for it.
const ActionKind kKinds[] = {
    {'a', "Mailto", "weblinkmailto", "Mailto: ", "Current Mail", "TVMailTo", xnsiTVMailTo},
    {'b', "Save To Base", nullptr, "", "", nullptr, -1},
    {'c', "Success Result Page", "htmlpage", "Success Page: ", "Success Result Page", "TVResultPage",
     xnsiTVResultPage},
    {'l', "Failed Result Page", "htmlpage", "Failed Page: ", "Failed Result Page", "TVActionFailedPage",
     xnsiTVActionFailedPage},
    {'d', "URL Http", "weblinkhttp", "Http URL: ", "HTTP URL:", "TVHttp", xnsiTVHttp},
    {'e', "URL Https", "weblinkhttps", "Https URL: ", "HTTPS URL:", "TVHttps", xnsiTVHttps},
    {'f', "Codes", "htmmisccode", "Codes: ", "Current Code", "TVCodes", xnsiTVCodes},
    {'r', "User Register Params", "reguserform", "Reg. User Params: ", "Current User Register Params", nullptr, -1},
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

// "a" gives 0 and "r" gives 7. An empty, longer or unknown text gives -1, which a caller must rule
// out before indexing kKinds.
int KindOf(const std::string& letter) {
  for (int k = 0; k < kKindCount; ++k) {
    if (letter.size() == 1 && letter[0] == kKinds[k].letter) return k;
  }
  return -1;
}

std::string Entry(int kind, const std::string& name) {
  return std::string(kKinds[kind].prefix) + "\"" + name + "\"";
}

}  // namespace

// The single row holds the packed sequence, so row 0 in the calls to Fields(), Record and
// LoadedText means this text.
const TXnFrameSpec& FormActionSpec() {
  static const TXnFrameSpec spec{"FrHtmlFormAction",
                                 "LEheader",
                                 "Name",
                                 xnmiHtmlFormAction,
                                 {TextRow("data", TXnFieldControl::kEdit, "LEData", "")}};
  return spec;
}

TFrHtmlFormAction::TFrHtmlFormAction(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, FormActionSpec()) {
  // An object without a sequence stays unwritten until something is added.
  Manager().SaveWhenNew = false;
  // StageLinks clears the links described here and stages new ones under the same "faction" label,
  // so the two places must agree.
  Manager().Links = {"used", "did", {"faction"}};
  Header()->setReadOnly(true);
  Form().setRowVisible(Fields().Control(0), false);

  list_ = new QListWidget;
  list_->setObjectName("LBActionSequence");
  // itemClicked comes from the user's clicks, not from setCurrentRow, so code that moves the
  // selection has to refresh the buttons itself.
  connect(list_, &QListWidget::itemClicked, this, [this] { AGetSequenceItemClick(); });
  auto* buttons = new QHBoxLayout;
  // The hint is also the tooltip by which Button() finds a button, so the six hints must differ.
  auto button = [&](const char* name, const char* hint, auto slot) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(hint);
    b->setToolTip(hint);
    connect(b, &QToolButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  add_ = button("SBAdd", "Add", [this] { AAddSequence(); });
  delete_ = button("SBDelete", "Delete", [this] { ADeleteSequence(); });
  first_ = button("SBFirst", "First", [this] { AMove(0); });
  // With no selection, or on the first row, the target is negative and AMove ignores the call.
  up_ = button("SBUp", "Up", [this] { AMove(list_->currentRow() - 1); });
  down_ = button("SBDown", "Down", [this] { AMove(list_->currentRow() + 1); });
  last_ = button("SBLast", "Last", [this] { AMove(list_->count() - 1); });
  buttons->addStretch(1);
  Body().addWidget(new QLabel("Action Sequence"));
  Body().addWidget(list_);
  Body().addLayout(buttons);

  auto* available = new QGroupBox("Available Action");
  auto* panel = new QFormLayout(available);
  action_ = new QComboBox;
  action_->setObjectName("CBAction");
  for (const ActionKind& k : kKinds) action_->addItem(k.entry);
  // activated is not emitted by setCurrentIndex. That lets AGetSequenceItemClick switch the kind
  // without ACBoxActionChange wiping the target it is about to show.
  connect(action_, &QComboBox::activated, this, [this] { ACBoxActionChange(); });
  panel->addRow("Action", action_);
  detail_ = new QStackedWidget;
  detail_->setObjectName("ActionDetail");
  for (int k = 0; k < kKindCount; ++k) {
    auto* page = new QWidget;
    auto* rows = new QFormLayout(page);
    if (k == kSaveToBase) {
      rows->addRow(new QLabel("Save To Database"));
      // The null places keep current_ and trees_ indexed by kind.
      current_.push_back(nullptr);
      trees_.push_back(nullptr);
    } else {
      auto* current = new QLineEdit;
      current->setReadOnly(true);
      current->setObjectName(QString("LECurrent") + kKinds[k].letter);
      rows->addRow(kKinds[k].caption, current);
      current_.push_back(current);
      if (kKinds[k].picker != nullptr) {
        auto* tree = new TXnObjectPicker(dm, kKinds[k].picker, kKinds[k].status, kKinds[k].type);
        // The flag is ignored because Picked reads the node's label from the database itself.
        tree->OnPick = [this, k](int id, bool) { Picked(k, id); };
        rows->addRow(tree);
        trees_.push_back(tree);
      } else {
        reg_list_ = new QListWidget;
        reg_list_->setObjectName("LBRegUserParams");
        reg_adapter_ = std::make_unique<TXnListWidgetAdapter>(*reg_list_);
        connect(reg_list_, &QListWidget::itemClicked, this, [this, k] {
          if (reg_list_->currentRow() >= 0) Picked(k, reg_adapter_->Object(reg_list_->currentRow()));
        });
        rows->addRow(reg_list_);
        trees_.push_back(nullptr);
      }
    }
    detail_->addWidget(page);
  }
  panel->addRow("Action Detail", detail_);
  Body().addWidget(available);
}

// Defined here because the unique_ptr member needs the complete TXnListWidgetAdapter to delete it,
// and the header only declares that class.
TFrHtmlFormAction::~TFrHtmlFormAction() = default;

QToolButton* TFrHtmlFormAction::Button(const std::string& hint) const {
  for (QToolButton* b : {add_, delete_, first_, up_, down_, last_}) {
    if (b->toolTip().toStdString() == hint) return b;
  }
  return nullptr;
}

void TFrHtmlFormAction::Init() {
  TXnDataFrame::Init();
  for (TXnObjectPicker* tree : trees_) {
    if (tree != nullptr) tree->Fill();
  }
  DM().Trees.FillListBox(*reg_adapter_, "reguserform");
  for (QLineEdit* current : current_) {
    if (current != nullptr) current->clear();
  }
  action_->setCurrentIndex(0);
  // Called by hand, as setting the index above does not emit activated.
  ACBoxActionChange();
}

void TFrHtmlFormAction::AfterShow() { SequenceUnpack(LoadedText(0)); }

// In "a17;c42" only a17 is taken, because c42 has no closing ";". Dropped items disappear from the
// two lists only; the field keeps its text until Changed or BeforeCollect packs it again.
void TFrHtmlFormAction::SequenceUnpack(const std::string& text) {
  items_.clear();
  list_->clear();
  // Each item ends with ";"; text after the last one is no item.
  size_t start = 0;
  for (size_t end = text.find(';'); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
    int number = 0;
    // The letter is returned and the id arrives in number: "a17" gives kind 0 and 17.
    const int kind = KindOf(TDmHelpers::GetObjectItemNo(text.substr(start, end - start), number));
    if (kind < 0) continue;
    if (kind == kSaveToBase) {
      Append("b-1", "Save To Database");
      continue;
    }
    const TXnRows row = SelectRows(DM().XnRun, "select type, name from rtree where id = " + std::to_string(number));
    // The name is read afresh here, so a renamed target shows its present name.
    if (row.empty() || row[0][0] != kKinds[kind].type) continue;
    Append(kKinds[kind].letter + std::to_string(number), Entry(kind, row[0][1]));
  }
  current_element_ = 0;
  AActionSequenceClick();
}

// The ";" after the last item is required too, since SequenceUnpack would drop an item without it.
// An empty list gives an empty text.
std::string TFrHtmlFormAction::SequencePack() const {
  std::string text;
  for (const std::string& item : items_) text += item + ";";
  return text;
}

bool TFrHtmlFormAction::StageLinks() {
  // The links replace the stored ones together with the data string.
  TXnUsed& used = DM().XnUsed;
  TXnRun& run = DM().XnRun;
  // The result is judged by LastError, so an error left by an earlier statement must not count
  // against this one.
  run.ClearLastError();
  DM().XnBlobDataExchange.ClearAsideLinks(Manager().Links, ObjectId());
  const std::string staged = TXnBlobDataExchange::StagedLabel("faction");
  for (const std::string& item : items_) {
    if (!run.LastError().empty()) break;
    int number = 0;
    // "b-1" yields -1, so the test for a positive number leaves it without a link.
    TDmHelpers::GetObjectItemNo(item, number);
    // AddUsed keeps one link per target, however often it stands in the list.
    if (number > 0) used.AddUsed(staged, number, ObjectId());
  }
  return run.LastError().empty();
}

// Needed even when the user changed nothing, as unpacking may have dropped targets that the field
// still names.
void TFrHtmlFormAction::BeforeCollect() {
  Fields().SetText(0, SequencePack());
}

std::string TFrHtmlFormAction::Status(const std::string&) const { return items_.empty() ? "" : "0002"; }

// Both lists grow here and nowhere else, which keeps their indexes equal. It records nothing
// because SequenceUnpack also uses it while loading; AAddSequence calls Changed itself.
void TFrHtmlFormAction::Append(const std::string& item, const std::string& entry) {
  items_.push_back(item);
  list_->addItem(ToQString(entry));
}

void TFrHtmlFormAction::Changed() {
  Fields().SetText(0, SequencePack());
  Record(0);
}

// Switching the kind discards the current pick. Saving to the database needs no target, so Add is
// ready at once; for the other kinds it waits until Picked accepts an object.
void TFrHtmlFormAction::ACBoxActionChange() {
  const int kind = action_->currentIndex();
  detail_->setCurrentIndex(kind);
  current_element_ = 0;
  for (QToolButton* b : {delete_, first_, up_, down_, last_}) b->setEnabled(false);
  add_->setEnabled(kind == kSaveToBase);
  if (kind != kSaveToBase && current_[static_cast<size_t>(kind)] != nullptr) current_[static_cast<size_t>(kind)]->clear();
}

void TFrHtmlFormAction::Picked(int kind, int id) {
  const TXnRows row = SelectRows(DM().XnRun, "select label, name from rtree where id = " + std::to_string(id));
  if (row.empty()) {
    current_element_ = 0;
    return;
  }
  QLineEdit* current = current_[static_cast<size_t>(kind)];
  // Only a node labelled "item" can be a target; any other node clears the pick and disables Add.
  if (row[0][0] == "item") {
    current_element_ = id;
    current->setText(ToQString(row[0][1]));
    add_->setEnabled(true);
  } else {
    current_element_ = 0;
    current->clear();
    add_->setEnabled(false);
  }
}

void TFrHtmlFormAction::AAddSequence() {
  const int kind = detail_->currentIndex();
  if (kind == kSaveToBase) {
    Append("b-1", "Save To DataBase");
  } else {
    // 0 means that nothing is picked. With kind 2, id 42 and the name "Thanks", the item is "c42"
    // and the entry is Success Page: "Thanks". The same target may be added repeatedly.
    if (current_element_ <= 0) return;
    Append(kKinds[kind].letter + std::to_string(current_element_),
           Entry(kind, FromQString(current_[static_cast<size_t>(kind)]->text())));
  }
  Changed();
}

void TFrHtmlFormAction::ADeleteSequence() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  // takeItem hands the entry over to the caller, who must delete it.
  delete list_->takeItem(row);
  items_.erase(items_.begin() + row);
  // Qt may make a neighbour current after the removal; without this a second click on Delete could
  // remove that one too.
  list_->setCurrentRow(-1);
  for (QToolButton* b : {delete_, first_, up_, down_, last_}) b->setEnabled(false);
  Changed();
}

// Moving the last of "a17;b-1;c42;" to place 0 gives "c42;b-1;a17;", so the middle item stays
// where it is. Equal or out-of-range places, including a missing selection, change nothing.
void TFrHtmlFormAction::AMove(int to) {
  const int from = list_->currentRow();
  const int n = list_->count();
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  // An exchange of the two places, not a rotation.
  std::swap(items_[static_cast<size_t>(from)], items_[static_cast<size_t>(to)]);
  const QString text = list_->item(from)->text();
  list_->item(from)->setText(list_->item(to)->text());
  list_->item(to)->setText(text);
  list_->setCurrentRow(to);
  Changed();
  AActionSequenceClick();
}

// Enables only moves that lead somewhere: of three entries, row 0 gets Down and Last, row 2 gets
// Up and First, and row 1 gets all four. A lone entry can only be deleted.
void TFrHtmlFormAction::AActionSequenceClick() {
  for (QToolButton* b : {delete_, first_, up_, down_, last_}) b->setEnabled(false);
  const int n = list_->count();
  const int row = list_->currentRow();
  if (n == 1) delete_->setEnabled(true);
  if (n < 2 || row < 0) return;
  if (row == 0) {
    for (QToolButton* b : {down_, last_, delete_}) b->setEnabled(true);
  } else if (row == n - 1) {
    for (QToolButton* b : {up_, first_, delete_}) b->setEnabled(true);
  } else {
    for (QToolButton* b : {delete_, first_, up_, down_, last_}) b->setEnabled(true);
  }
}

// Shows the clicked entry's target on its detail page, as if it had just been picked. The id is
// reset first, so it stays 0 when the target is gone or has another type.
void TFrHtmlFormAction::AGetSequenceItemClick() {
  current_element_ = 0;
  AActionSequenceClick();
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  int number = 0;
  const int kind = KindOf(TDmHelpers::GetObjectItemNo(items_[static_cast<size_t>(row)], number));
  if (kind < 0) return;
  action_->setCurrentIndex(kind);
  detail_->setCurrentIndex(kind);
  if (kind == kSaveToBase) {
    // Marks the entry without a target; AAddSequence does not look at the id for this kind.
    current_element_ = -1;
    return;
  }
  const TXnRows found = SelectRows(DM().XnRun, "select type, name from rtree where id = " + std::to_string(number));
  if (found.size() == 1 && found[0][0] == kKinds[kind].type) {
    current_[static_cast<size_t>(kind)]->setText(ToQString(found[0][1]));
    current_element_ = number;
  }
}

}  // namespace lumen
