/*
 * Lets a user edit one stored CSS style set, rule by rule. The set's text is loaded into working_,
 * and choosing a tag or class parses that rule's block through tag_form_ into record_, from which
 * the declaration pages fill their controls. Values travel back the same way: controls to record_,
 * record_ to a new block in working_, and on OK working_ to the database. SetStyle has to come
 * before AInitialize, which loads by the id it left. A small list dialog, also used for the font
 * families, edits the class names.
 */
#include "editor/app/css_styles_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/app/admin_dialogs.h"
#include "editor/app/css_style_pages.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/content/css_style_set.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "foundation/privileges.h"
#include "foundation/run.h"
#include "foundation/tag_reader.h"
#include "foundation/text_helpers.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

// ---- TFEditList ---------------------------------------------------------------

TFEditList::TFEditList(const QString& caption, const std::string& section,
                       std::function<std::string(const std::string&)> refusal, TXnPromptService& prompt,
                       TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent),
      refusal_(std::move(refusal)),
      prompt_(prompt),
      position_(std::make_unique<TXnDialogPosition>(*this, section, ini)) {
  setWindowTitle(caption);
  auto* grid = new QGridLayout(XnDialogPanel(this));
  grid->addWidget(new QLabel("Name", this), 0, 0);
  name_ = new QComboBox(this);
  name_->setObjectName("Name");
  name_->setEditable(true);
  // The combo box takes ownership of the line edit given to it.
  name_->setLineEdit(NewFreeTextEdit());
  grid->addWidget(name_, 1, 0);
  grid->addWidget(new QLabel("List", this), 2, 0);
  list_ = new QListWidget(this);
  list_->setObjectName("List");
  grid->addWidget(list_, 3, 0);
  auto* buttons = new QVBoxLayout;
  // The button text doubles as its object name. connect copies the function object, so this local
  // array may end with the constructor.
  const std::pair<const char*, std::function<void()>> rows[] = {
      {"Add", [this] { Add(); }},          {"Edit", [this] { Edit(); }},      {"Delete", [this] { Delete(); }},
      {"Up", [this] { Move(-1); }},        {"Down", [this] { Move(1); }},     {"Done", [this] { Done(); }}};
  for (const auto& [caption_text, run] : rows) {
    auto* button = new QPushButton(caption_text, this);
    button->setObjectName(caption_text);
    connect(button, &QPushButton::clicked, this, run);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  grid->addLayout(buttons, 1, 1, 3, 1);
  // Choosing a row puts its text into the name box, which is where Edit takes the new name from.
  // When no row is left current, the text is empty and the box is cleared.
  connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& text) { name_->setCurrentText(text); });
  position_->Restore();
}

TFEditList::~TFEditList() = default;

void TFEditList::SetChoices(const QStringList& choices) {
  name_->clear();
  name_->addItems(choices);
  // Filling an empty combo box makes its first entry current. Index -1 undoes that, so the box
  // opens blank.
  name_->setCurrentIndex(-1);
}

// The names are taken over unchecked: Refused judges what is added or edited later, not what the
// caller hands in.
void TFEditList::SetList(const std::vector<std::string>& list) {
  list_->clear();
  for (const std::string& s : list) list_->addItem(ToQString(s));
}

std::vector<std::string> TFEditList::GetList() const {
  std::vector<std::string> out;
  for (int i = 0; i < list_->count(); ++i) out.push_back(FromQString(list_->item(i)->text()));
  return out;
}

std::string TFEditList::NameText() const { return FromQString(name_->currentText()); }

// Tests the name box and shows the first reason found, so a name with two faults brings up one
// message. True means the caller must leave the list as it is.
bool TFEditList::Refused(const std::string& name) {
  const QString typed = name_->currentText();
  const bool blank = typed.trimmed().isEmpty();
  std::string why = FitsCodePage(typed) ? std::string() : UnstorableTextWarning();
  // Taken as typed: a blank at either end would be a part of the name no
  // one sees.
  if (why.empty() && !blank && typed.trimmed() != typed) why = "A name can not begin or end with a blank.";
  // A name of blanks alone is handed on as an empty one, so that the rule for empty names answers
  // it. That is why the blank test above lets it through.
  if (why.empty() && refusal_) why = refusal_(blank ? std::string() : name);
  if (why.empty()) {
    for (const std::string& s : GetList()) {
      // Case does not count: with "Arial" in the list, "arial" is refused.
      if (EqualsIgnoreCase(s, name)) why = "\"" + name + "\" is in the list already.";
    }
  }
  if (why.empty()) return false;
  prompt_.MessageBox(why, "Warning!", kMbOk | kMbIconWarning);
  return true;
}

void TFEditList::Add() {
  const std::string name = NameText();
  if (Refused(name)) return;
  list_->addItem(ToQString(name));
  list_->setCurrentRow(list_->count() - 1);
}

void TFEditList::Edit() {
  QListWidgetItem* item = list_->currentItem();
  const std::string name = NameText();
  // An unchanged name returns quietly here, since Refused would find the row itself and call it a
  // duplicate. Text that does not fit the code page goes on to Refused, which explains why it is
  // not taken.
  if (item == nullptr || (FitsCodePage(name_->currentText()) && FromQString(item->text()) == name) || Refused(name))
    return;
  item->setText(ToQString(name));
}

// takeItem hands the item over to the caller, so it is deleted here. Without a current row it
// returns null and nothing happens.
void TFEditList::Delete() { delete list_->takeItem(list_->currentRow()); }

void TFEditList::Move(int by) {
  const int row = list_->currentRow();
  const int to = row + by;
  // The test on row is needed beside those on the target: with no row chosen, row is -1 and "Down"
  // gives 0, which looks like a valid place. In a list of three, "Down" on row 2 gives 3 and
  // stops.
  if (row < 0 || to < 0 || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(row);
  list_->insertItem(to, item);
  // Taking the item out moved the selection to another row. Choosing it again lets repeated
  // presses carry the same name along.
  list_->setCurrentRow(to);
}

void TFEditList::Done() {
  position_->Store();
  accept();
}

// ---- TFCssStyles --------------------------------------------------------------

namespace {

// Returns the reason a font name is refused, or an empty string when it may be used. "Times New
// Roman" passes, while "Arial, Helvetica" stops at the comma, so each family has to be added by
// itself.
std::string FontRefusal(const std::string& name) {
  if (name.empty()) return "A font needs a name.";
  if (name.find_first_of(";,.:") != std::string::npos) return "A font name cannot hold \";\", \",\", \".\" or \":\".";
  // The served CSS quotes a name with blanks: a quote, a backslash or a
  // brace in it would end the name, the declaration or the rule early.
  if (name.find_first_of("\"'\\{}") != std::string::npos)
    return "A font name cannot hold quotes, \"\\\", \"{\" or \"}\".";
  // The list is kept in the tag form of the set: an angle bracket would be
  // read as the start or the end of one of its elements.
  if (name.find_first_of("<>") != std::string::npos) return "A font name cannot hold \"<\" or \">\".";
  // Fonts are kept one a line: a line break would make two of one.
  if (name.find_first_of("\r\n") != std::string::npos) return "A font name cannot hold a line break.";
  return std::string();
}

}  // namespace

bool XnEditFontList(std::vector<std::string>& fonts, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent) {
  TFEditList dialog("Fonts List", "fontlistform", FontRefusal, prompt, ini, parent);
  dialog.setObjectName("TFFontList");
  QStringList choices = QFontDatabase::families();
  // The generic CSS families are not installed fonts, so the font database does not supply them as
  // such.
  choices << "cursive" << "fantasy" << "monospace" << "sans-serif" << "serif";
  dialog.SetChoices(choices);
  dialog.SetList(fonts);
  // The result of exec is not looked at: the list as it stands when the dialog closes replaces the
  // caller's, and the function returns true.
  dialog.exec();
  fonts = dialog.GetList();
  return true;
}

namespace {

}  // namespace

TFCssStyles::TFCssStyles(TXnRun& run, TXnBlobDataExchange& blob, const TXnAdml* adml, TXnPromptService& prompt,
                         TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent),
      run_(run),
      blob_(blob),
      adml_(adml),
      prompt_(prompt),
      position_(std::make_unique<TXnDialogPosition>(*this, "fcssstyle", ini)),
      ini_(ini) {
  setObjectName("TFCssStyles");
  setWindowTitle("Css Styles");
  tag_form_.SetTagUtils(&tag_utils_);
  // From here on tag_form_ works on record_: TagToStyle fills it from a block, StyleToTag writes
  // it out as one, and the pages read and change the same record.
  tag_form_.SetHtmlFontStyle(&record_);
  tag_form_.Clear();

  auto* top = new QVBoxLayout(XnDialogPanel(this));
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(new QLabel("Name", this));
  name_ = new QLineEdit(this);
  name_->setObjectName("Name");
  name_row->addWidget(name_);
  top->addLayout(name_row);
  // Shown while the set could not be read: the window itself says why
  // nothing in it can be changed.
  read_note_ = new QLabel(
      "The CSS styles could not be read from the database: open the window again when it answers.",
      this);
  read_note_->setObjectName("ReadFailedNote");
  read_note_->setWordWrap(true);
  read_note_->setMargin(4);
  read_note_->setStyleSheet("background:#C00000; color:white");
  read_note_->hide();
  top->addWidget(read_note_);

  auto* body = new QHBoxLayout;
  categories_ = new QListWidget(this);
  categories_->setObjectName("Categories");
  for (const std::string& c : XnCssPageCaptions()) categories_->addItem(ToQString(c));
  categories_->setFixedWidth(150);
  body->addWidget(categories_);
  auto* right = new QVBoxLayout;
  caption_ = new QLabel(this);
  caption_->setObjectName("PageCaption");
  caption_->setStyleSheet("font-weight:bold; background:#dde4ee; padding:3px");
  right->addWidget(caption_);
  stack_ = new QStackedWidget(this);

  // Page 0: the current item panels and the tree.
  auto* page0 = new QWidget;
  page0->setObjectName("Current Item");
  auto* p0 = new QVBoxLayout(page0);
  upper_ = new QLabel(page0);
  upper_->setObjectName("CurrentUpper");
  lower_ = new QLabel(page0);
  lower_->setObjectName("CurrentLower");
  for (QLabel* panel : {upper_, lower_}) {
    panel->setFrameShape(QFrame::Panel);
    panel->setTextFormat(Qt::PlainText);  // "<H1>" is a name, not markup
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &QLabel::customContextMenuRequested, this, [this, panel](const QPoint& at) {
      // The menu lives for this one call, but the action belongs to the dialog, and adding it to a
      // menu does not pass on ownership.
      QMenu menu;
      UpdateCommands(current_);
      menu.addAction(clear_);
      menu.exec(panel->mapToGlobal(at));
    });
    p0->addWidget(panel);
  }
  p0->addWidget(new QLabel("Tags and Class List", page0));
  tree_ = new QTreeWidget(page0);
  tree_->setObjectName("TVTagClassList");
  tree_->setHeaderHidden(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  p0->addWidget(tree_);
  // This page has to be on the stack before the declaration pages are built. Stack index, row in
  // the category list and index of the caption are one and the same number throughout.
  stack_->addWidget(page0);
  pages_ = new TXnCssPages(*stack_);
  pages_->EditFonts = [this](std::vector<std::string>& fonts) { return XnEditFontList(fonts, prompt_, ini_, this); };
  right->addWidget(stack_);
  body->addLayout(right, 1);
  top->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Cancel");
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  resize(760, 560);

  add_delete_ = new QAction("Add/Delete Class", this);
  add_delete_->setObjectName("AddDeleteClass");
  copy_ = new QAction("Copy Current Style", this);
  copy_->setObjectName("CopyStyle");
  paste_ = new QAction("Paste Style", this);
  paste_->setObjectName("PasteStyle");
  clear_ = new QAction("Clear current Tag/Class", this);
  clear_->setObjectName("ClearTagClass");
  // itemClicked comes from the user's click and not from setCurrentItem, so SelectItem can move
  // the selection itself without being called again. The category list and ShowPage rely on the
  // same thing.
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { SelectItem(item); });
  connect(categories_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { LBCategoryClick(categories_->row(item)); });
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    menu_node_ = tree_->itemAt(at);
    UpdateCommands(menu_node_);
    QMenu menu;
    menu.addAction(add_delete_);
    menu.addAction(copy_);
    menu.addAction(paste_);
    menu.exec(tree_->viewport()->mapToGlobal(at));
    // A chosen action runs inside exec, while menu_node_ still names the node under the mouse. It
    // is dropped afterwards, because the class nodes may be deleted and rebuilt.
    menu_node_ = nullptr;
    UpdateCommands(current_);
  });
  connect(add_delete_, &QAction::triggered, this, [this] { AListCSSClassForm(); });
  connect(copy_, &QAction::triggered, this, [this] {
    // ACopyStyle works on the tree's current item, so the node under the menu is made current
    // first.
    if (menu_node_ != nullptr) tree_->setCurrentItem(menu_node_);
    ACopyStyle();
  });
  connect(paste_, &QAction::triggered, this, [this] { APasteStyle(); });
  connect(clear_, &QAction::triggered, this, [this] { AClearTagClass(); });
  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(!text.trimmed().isEmpty() && readable_); });
  connect(ok_, &QPushButton::clicked, this, [this] { AOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { ACancel(); });
}

TFCssStyles::~TFCssStyles() = default;

// Setting the name also runs the textChanged handler, which decides whether OK is enabled.
void TFCssStyles::SetStyle(int id, const std::string& name) {
  id_ = id;
  name_->setText(ToQString(name));
}

// Gives out the pages' own callback by reference, so the caller assigns it in place.
std::function<int(int current)>& TFCssStyles::PickPicture() { return pages_->PickPicture; }
std::function<void(int id, TXnImageControl& control)>& TFCssStyles::LoadPicture() { return pages_->LoadPicture; }

// Either right is enough. Without a privilege object nothing may be stored.
bool TFCssStyles::MayStore() const {
  return adml_ != nullptr && (adml_->Allowed("adm", 0) || adml_->Allowed("sitecss", 0));
}

// Copy and paste depend on the node passed in, which may be the one under the mouse. Clearing
// depends on current_, since that is the rule it removes.
void TFCssStyles::UpdateCommands(QTreeWidgetItem* node) {
  // A set that was not read is shown, not edited: what these change, OK
  // would refuse to store.
  const bool item = node != nullptr && node->data(0, Qt::UserRole).toInt() != kTop;
  add_delete_->setEnabled(readable_);
  copy_->setEnabled(readable_ && item);
  paste_->setEnabled(readable_ && item && has_copy_);
  clear_->setEnabled(readable_ && current_ != nullptr);
}

void TFCssStyles::ResetPanels() {
  upper_->setText("TAGS - CLASSESS");
  lower_->setText("No Data");
}

// The text of a node is also the key of its rule in the working text, so a child carries the class
// name with the pseudo-class appended. Children are marked kClass as well and are edited like the
// class itself.
void TFCssStyles::AddClassNode(const std::string& name) {
  auto* node = new QTreeWidgetItem(classes_, QStringList(ToQString(name)));
  node->setData(0, Qt::UserRole, kClass);
  for (std::string_view pseudo : XnCssPseudoClasses()) {
    auto* child = new QTreeWidgetItem(node, QStringList(ToQString(name + std::string(pseudo))));
    child->setData(0, Qt::UserRole, kClass);
  }
}

void TFCssStyles::AInitialize() {
  position_->Restore();
  ShowPage(0);
  // -1 stands for no page shown yet. The tests for last_page_ > 0 then keep the controls from
  // being read into the record.
  last_page_ = -1;
  working_.clear();
  // Reset before the tree is cleared, which deletes the node this may point to.
  current_ = nullptr;
  has_copy_ = false;
  ResetPanels();
  tree_->clear();
  classes_ = new QTreeWidgetItem(tree_, QStringList("CLASSESS"));
  classes_->setData(0, Qt::UserRole, kTop);

  TXnCssStyleSetStore store(run_, blob_);
  readable_ = store.Load(id_, working_);
  if (!readable_) {
    // Opening empty would let "OK" overwrite the stored set.
    prompt_.MessageBox("The CSS styles could not be read from the database:\n" + run_.LastError() +
                           "\nNothing can be stored from this window.",
                       "Error", kMbOk | kMbIconStop);
  }
  for (const std::string& entry : ReadCssHeader(working_)) {
    const std::string name(DelFirstPoint(entry));
    // Known tags are skipped because the "TAGS" branch below lists them whether or not the set has
    // a rule for them. What remains is taken as a class.
    if (!name.empty() && !IsXnCssKnownTag(name)) AddClassNode(name);
  }
  auto* tags = new QTreeWidgetItem(tree_, QStringList("TAGS"));
  tags->setData(0, Qt::UserRole, kTop);
  for (std::string_view tag : XnCssKnownTags()) {
    auto* node = new QTreeWidgetItem(tags, QStringList(ToQString(std::string(tag))));
    node->setData(0, Qt::UserRole, kTag);
    if (tag == "a") {
      for (std::string_view pseudo : XnCssPseudoClasses()) {
        auto* child = new QTreeWidgetItem(node, QStringList(ToQString("a" + std::string(pseudo))));
        child->setData(0, Qt::UserRole, kTag);
      }
    }
  }
  classes_->setExpanded(true);
  // What was not read is shown, not edited: the name and the declaration
  // pages take nothing typed; the tree and the page list still show it.
  name_->setEnabled(readable_);
  for (int page = 1; page < stack_->count(); ++page) stack_->widget(page)->setEnabled(readable_);
  read_note_->setVisible(!readable_);
  // The textChanged handler does not run when readable_ changes, so the state of the button is
  // worked out again here.
  ok_->setEnabled(readable_ && !name_->text().trimmed().isEmpty());
  UpdateCommands(nullptr);
  if (!readable_) {
    ok_->setToolTip("The CSS styles were not read, so they are not stored.");
  } else if (!MayStore()) {
    // OK stays enabled without the right; AOk then refuses with this same message.
    ok_->setToolTip("Storing CSS styles needs the right \"adm\" or \"sitecss\".");
  }
}

std::string TFCssStyles::ItemName(const QTreeWidgetItem* item) const {
  return item == nullptr ? std::string() : FromQString(item->text(0));
}

// Finds a rule's node by its exact text, case included, passing over the two headings. The class
// branch is searched first, as it stands first in the tree. Returns null when there is none.
QTreeWidgetItem* TFCssStyles::FindNode(const std::string& name) const {
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
    if ((*it)->data(0, Qt::UserRole).toInt() != kTop && ItemName(*it) == name) return *it;
  }
  return nullptr;
}

void TFCssStyles::SelectItem(QTreeWidgetItem* item) {
  // The page shown may hold values typed for the rule shown that are not
  // in its record yet: they reach the working text before the next rule's
  // record replaces it, or the click is refused as a page click would be.
  if (current_ != nullptr && !item_dropped_ && last_page_ > 0) {
    bool kept = !RefusedValue();
    if (kept && SetLastPagePosition()) {
      prompt_.MessageBox("Change \"[value]\" on numeric!", "Attention!", kMbOk | kMbIconWarning);
      ShowPage(last_page_);
      kept = false;
    }
    if (!kept) {
      // The click has already moved the tree's selection. It goes back to the rule whose values
      // are still on the page.
      tree_->setCurrentItem(current_);
      return;
    }
    WriteBackItem();
  }
  item_dropped_ = false;
  if (item == nullptr || item->data(0, Qt::UserRole).toInt() == kTop) {
    current_ = nullptr;
    ResetPanels();
    // Nothing is shown to edit: the pages wait for the next rule.
    if (last_page_ > 0) {
      last_page_ = 0;
      ShowPage(0);
    }
    UpdateCommands(current_);
    return;
  }
  tree_->setCurrentItem(item);
  current_ = item;
  const bool is_class = item->data(0, Qt::UserRole).toInt() == kClass;
  const std::string name = ItemName(item);
  upper_->setText(is_class ? "CLASSESS" : "TAGS");
  lower_->setText(ToQString(is_class ? "." + UpperAscii(name) : "<" + UpperAscii(name) + ">"));
  const TXnTagText text{working_};
  // A rule without a block in the set starts from an empty record. The record is cleared in both
  // cases, so that nothing of the rule shown before stays in it.
  if (text.Find(name, 1)) {
    tag_form_.Clear();
    tag_form_.TagToStyle(CssBlockOf(working_, name));
  } else {
    tag_form_.Clear();
  }
  // The page shown shows the rule now clicked.
  if (last_page_ > 0) pages_->Get(last_page_, record_);
  UpdateCommands(current_);
}

// Keeps the stack, the category list and the caption in step. It leaves last_page_ alone, which
// names the page whose controls belong to the record; callers change that themselves. The page
// number also indexes the captions, so -1 must not be passed.
void TFCssStyles::ShowPage(int page) {
  stack_->setCurrentIndex(page);
  categories_->setCurrentRow(page);
  caption_->setText(ToQString(XnCssPageCaptions()[static_cast<size_t>(page)]));
}

// Asks the page last filled, not the one just clicked, and brings it back to the front so the user
// sees the value at fault. True means the caller must stop.
bool TFCssStyles::RefusedValue() {
  const std::string why = last_page_ > 0 ? pages_->Refusal(last_page_) : std::string();
  if (why.empty()) return false;
  prompt_.MessageBox(why, "Warning!", kMbOk | kMbIconWarning);
  ShowPage(last_page_);
  return true;
}

// The values reach the record even when this returns true. True says that a "[value]" placeholder
// is still there, and the callers then stop before the working text is changed. RefusedValue is to
// be called first.
bool TFCssStyles::SetLastPagePosition() {
  if (last_page_ > 0) pages_->Set(last_page_, record_);
  return last_page_ > 0 && pages_->PendingPlaceholder();
}

void TFCssStyles::WriteBackItem() {
  if (current_ == nullptr) return;
  const std::string name = ItemName(current_);
  // The old block is taken out and the new one added at the end, so a name does not gather several
  // blocks. With blocks for h1 and p, writing h1 leaves p first and h1 last.
  working_ = RemoveCssBlock(working_, name) + tag_form_.StyleToTag(name);
}

// Leaves one page for another. Right after a first rule is chosen last_page_ is -1, so a click on
// page 2 reads no controls, writes the record back and fills page 2 from it. A click on page 5
// then first takes page 2 into the record. Without a rule to edit the click ends on page 0.
void TFCssStyles::LBCategoryClick(int page) {
  if (current_ == nullptr || item_dropped_) {
    ShowPage(0);
    ResetPanels();
    return;
  }
  // Checked before the page's values go into the record.
  if (RefusedValue()) return;
  if (SetLastPagePosition()) {
    prompt_.MessageBox("Change \"[value]\" on numeric!", "Attention!", kMbOk | kMbIconWarning);
    ShowPage(last_page_);
    return;
  }
  ShowPage(page);
  // A click on the page already open updates the record but leaves the working text and the
  // controls as they are.
  if (page != last_page_) {
    WriteBackItem();
    if (page > 0) pages_->Get(page, record_);
    last_page_ = page;
  }
}

// Returns true once the set is stored. After a refusal or a failed store the dialog stays open
// with its contents, and OK can be pressed again.
bool TFCssStyles::AOk() {
  position_->Store();
  if (RefusedValue()) return false;
  if (SetLastPagePosition()) {
    prompt_.MessageBox("Change \"[value]\" on numeric!", "Attention!", kMbOk | kMbIconWarning);
    return false;
  }
  if (!readable_ || !MayStore()) {
    prompt_.MessageBox(readable_ ? "Storing CSS styles needs the right \"adm\" or \"sitecss\"."
                                 : "The CSS styles were not read, so they are not stored.",
                       "Warning!", kMbOk | kMbIconWarning);
    return false;
  }
  // A set with a blank name could not be told from another in the chooser.
  if (name_->text().trimmed().isEmpty()) {
    prompt_.MessageBox("The name can not be empty!", "Warning!", kMbOk | kMbIconWarning);
    name_->setFocus();
    return false;
  }
  // The name column holds 60 characters: a longer name is refused whole,
  // never stored cut.
  if (FromQString(name_->text()).size() > TXnDataFrameManager::kNameWidth) {
    prompt_.MessageBox("The name is longer than 60 characters.", "Warning!", kMbOk | kMbIconWarning);
    name_->setFocus();
    return false;
  }
  // A value the site's code page can not hold would be stored with "?" in it.
  if (QWidget* field = FirstUnstorableField(*this)) {
    prompt_.MessageBox(UnstorableTextWarning(), "Warning!", kMbOk | kMbIconWarning);
    field->setFocus();
    return false;
  }
  // When the class list was edited last, AListCSSClassForm has already written the record back.
  if (!item_dropped_) WriteBackItem();
  // The class names come from the tree as it stands now, so changes made in the class list take
  // effect here.
  working_ = BuildCssStyleSet(CssItemNames(ClassNames()), working_);
  const std::string name = FromQString(name_->text());
  if (!TXnCssStyleSetStore(run_, blob_).Store(id_, name, working_)) {
    // The stored set is the old one, whole: the edit stays here to be
    // stored once the database answers.
    prompt_.MessageBox(SaveFailedText(run_.LastError()), "Error", kMbOk | kMbIconStop);
    return false;
  }
  // Told before the dialog closes, with the name and the text just stored. The callback may be
  // left unset.
  if (OnStored) OnStored(name, working_);
  accept();
  return true;
}

// The window position is kept; the working text is not stored.
void TFCssStyles::ACancel() {
  position_->Store();
  reject();
}

std::vector<std::string> TFCssStyles::ClassNames() const {
  std::vector<std::string> out;
  // Reads direct children only, so the pseudo-class nodes below each class are left out. Before
  // AInitialize has built the tree the result is empty.
  for (int i = 0; classes_ != nullptr && i < classes_->childCount(); ++i) out.push_back(ItemName(classes_->child(i)));
  return out;
}

void TFCssStyles::AListCSSClassForm() {
  if (!readable_) return;
  // The current item's record reaches the working text first, so that the
  // class list's change loses nothing typed so far.
  if (current_ != nullptr && !item_dropped_) {
    if (RefusedValue()) return;
    if (last_page_ > 0) pages_->Set(last_page_, record_);
    WriteBackItem();
  }
  TFEditList dialog("List of CSS Class", "listcssclass", CssClassNameRefusal, prompt_, ini_, this);
  dialog.setObjectName("TFListCSSClass");
  dialog.SetList(ClassNames());
  dialog.exec();
  const std::vector<std::string> classes = dialog.GetList();
  // Has to be read before the class nodes are deleted, as current_ may be one of them.
  const bool current_was_class = current_ != nullptr && current_->data(0, Qt::UserRole).toInt() == kClass;
  // takeChildren detaches the nodes without freeing them. Deleting each also deletes its
  // pseudo-class children.
  qDeleteAll(classes_->takeChildren());
  for (const std::string& c : classes) AddClassNode(c);
  classes_->setExpanded(true);
  // The node is gone even if a class of the same name was added again, so the pointer is dropped.
  // A tag node is not touched by the rebuild and stays current.
  if (current_was_class) {
    current_ = nullptr;
    ResetPanels();
  }
  // Until a node is selected again, page clicks lead back to page 0 and OK does not write the
  // record a second time.
  item_dropped_ = true;
  // Written back above: the page must not be written into the next item.
  last_page_ = 0;
  ShowPage(0);
  UpdateCommands(current_);
}

void TFCssStyles::ACopyStyle() {
  if (!readable_) return;
  QTreeWidgetItem* node = tree_->currentItem();
  if (node == nullptr || node->data(0, Qt::UserRole).toInt() == kTop) return;
  // Selecting the node first brings values typed on the open page into the working text, from
  // which the copy is taken.
  SelectItem(node);
  copied_ = CssBlockOf(working_, ItemName(node));
  copied_name_ = FromQString(lower_->text());
  // Kept apart from the copied text, since a rule without a block gives an empty copy that can
  // still be pasted.
  has_copy_ = true;
  paste_->setText(ToQString("Paste Style of \"" + copied_name_ + "\""));
  UpdateCommands(current_);
}

// Replaces the whole record of the current rule, so its earlier values do not mix with the pasted
// ones. An empty copy leaves it cleared. The working text changes later, when WriteBackItem runs.
void TFCssStyles::APasteStyle() {
  if (!readable_ || !has_copy_ || current_ == nullptr) return;
  tag_form_.Clear();
  if (!copied_.empty()) tag_form_.TagToStyle(copied_);
  if (last_page_ > 0) pages_->Get(last_page_, record_);
}

void TFCssStyles::AClearTagClass() {
  if (!readable_ || current_ == nullptr) return;
  if (prompt_.MessageBox("You really want to delete\r\nTag/Class current style?", "Confirmation",
                         kMbYesNo | kMbIconQuestion) != kIdYes) {
    return;
  }
  working_ = RemoveCssBlock(working_, ItemName(current_));
  ShowPage(0);
  tag_form_.Clear();
  // The pages still hold values of the removed rule, so they are refilled from the cleared record.
  for (int page = 1; page <= 9; ++page) pages_->Get(page, record_);
  // With no page and no current rule, a following OK reads no controls and WriteBackItem returns
  // at once, so the removed block is not put back.
  last_page_ = -1;
  current_ = nullptr;
  ResetPanels();
  UpdateCommands(current_);
}

}  // namespace lumen
