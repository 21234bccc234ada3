/*
 * Builds and runs the form for one HTML page: name, language, headline source, text, meta tags,
 * menu, background and header scripts. The choices are kept per language in the data frame of
 * manager_: a click passes through Record to the language at lang_index_, and AChangeLang sends
 * that language's values back to the controls through SubToForm. Loading reads the page's data
 * string and then lets LoadLinks replace the object choices with the stored links. Saving writes
 * the links aside first and then switches them in, alone or together with the data string.
 * SetObjectId has to come before AGetDataFromBase, and a failed load blocks saving through
 * load_failed_.
 */
#include "editor/objects/frames/content/html_page_frame.h"

#include "foundation/run.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/content/web_site_struc.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Describes one item of the page: tag and type go to the data frame, and kind is both the label
// LoadLinks asks for and, in its staged form, the one ASaveToBase writes.
struct ItemSpec {
  const char* tag;
  TXnDMFType type;
  const char* kind;  // the `used` label of the item's links; none for the flags
};
// A row's position is the item's index. The constructor adds the tags in this order, and GetItem,
// the switch in SubToForm and the fields array in ASaveToBase count the same way, so a row can not
// be moved or inserted alone.
constexpr ItemSpec kItems[TFrHtmlPage::kItemCount] = {
    {"lang", xndmfString, nullptr},          {"statmonitor", xndmfBoolean, nullptr},
    {"usepagename", xndmfBoolean, nullptr},  {"sitestrucpage", xndmfInteger, "sitestrucpage"},
    {"textpage", xndmfInteger, "textpage"},  {"meta", xndmfString, "metapage"},
    {"menujpage", xndmfInteger, "menujpage"}, {"menutpage", xndmfInteger, "menutpage"},
    {"backpage", xndmfInteger, "backpage"},  {"hscript", xndmfString, "scriptpage"},
};

// These two items hold several ids in one packed string per language; the other items with a kind
// hold a single id.
bool IsList(int item) { return item == TFrHtmlPage::kMeta || item == TFrHtmlPage::kHScript; }

// The value a sub-item never given one stands for, by its kind.
TXnDFMValue Blank(TXnDMFType type) {
  // The 0 given here is no id: IdOf turns it into -1, so a blank integer item reads as nothing
  // chosen.
  if (type == xndmfInteger) return 0;
  if (type == xndmfBoolean) return false;
  return std::string();
}

int IntOf(const TXnDFMValue& value) { return StringToInt(ValueToText(value, xndmfInteger)); }
// An integer below 1 means none.
int IdOf(const TXnDFMValue& value) {
  // Both the 0 of Blank and the -1 recorded for a cleared choice come out as -1, which is what the
  // id members hold for none.
  const int id = IntOf(value);
  return id >= 1 ? id : -1;
}

// The ";"-ended fields of a packed id list.
std::vector<std::string> ListFields(const std::string& packed) {
  // "12;7;" gives "12" and "7". The ";" closes a field, so text after the last one is dropped:
  // "12;7" gives "12" alone. An empty string gives no fields.
  std::vector<std::string> fields;
  std::string field;
  for (char c : packed) {
    if (c == ';') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

// A tab's page scrolls rather than holding the main window at its height.
QWidget* Scrolled(QWidget* page) {
  // With a resizable widget the page grows with the area, and scroll bars appear when it can not
  // shrink further. The area takes ownership of the page.
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(page);
  return area;
}

// Gives `field` the focus, first bringing forward every tab it lies on: a
// control on a tab not shown can not take it.
void ShowAndFocus(QWidget* field) {
  // A QTabWidget keeps its pages in an inner stack, so the tab widget is the grandparent of a
  // page, not its parent. The walk goes on to the topmost widget, so tabs nested in other tabs are
  // all brought forward.
  for (QWidget* page = field; page != nullptr; page = page->parentWidget()) {
    QWidget* stack = page->parentWidget();
    auto* tabs = stack == nullptr ? nullptr : qobject_cast<QTabWidget*>(stack->parentWidget());
    if (tabs != nullptr && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
  }
  field->setFocus();
}

const char* const kPanetNavy = "color: navy";
const char* const kPanetRed = "color: red";

}  // namespace

TFrHtmlPage::TFrHtmlPage(TDM& dm, QWidget* pane) : QWidget(pane), dm_(dm), langs_(dm.XnFieldListLang) {
  setObjectName("FrHtmlPage");
  text_.status = xnsiTVPageChoice;
  background_.status = xnsiTVBackground;
  meta_.status = xnsiTVAvailableMeta;
  script_.status = xnsiTVHeaderScriptAvailable;

  WireFrameManager(manager_, dm_, xnmiHtmlPage);
  manager_.LangList = &langs_;
  manager_.ObjectType = "htmlpage";
  manager_.TabThree = "rtree";
  manager_.TabBlob = "blb";
  // Run before any control exists; the callbacks set below reach the controls when they are
  // called, not when they are assigned.
  for (const ItemSpec& item : kItems) manager_.DataFrame().Add(item.tag, item.type);
  // The index passed on is the item's row in kItems; which language the value belongs to is
  // settled by the caller, AChangeLang.
  manager_.OnSubToForm = [this](int index, int, const TXnDFMValue& value, TXnDMFType, TXnDataFrameManager&) {
    SubToForm(index, value);
  };
  // Main tags hold the language shown at the save and otherwise fixed blanks.
  manager_.OnFromForm = [this](int index, TXnDFMValue& value) {
    value = index == kLang ? TXnDFMValue(FromQString(lang_->currentText())) : Blank(kItems[index].type);
  };
  manager_.OnSetDataToBase = [](TXnDataFrameManager&, std::string&, std::string& status) { status = "0002"; };

  auto* outer = new QVBoxLayout(this);
  save_ = AddSaveBar(*this, *outer, "Save to Database", [this] { ASaveToBase(); });

  auto* head = new QFormLayout;
  lang_ = new QComboBox;
  lang_->setObjectName("CBLang");
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so code
  // that selects a language has to call AChangeLang itself, as AGetDataFromBase does.
  connect(lang_, &QComboBox::activated, this, [this] { AChangeLang(); });
  charset_ = new QLineEdit;
  charset_->setObjectName("ECharset");
  charset_->setReadOnly(true);
  auto* lang_row = new QHBoxLayout;
  lang_row->addWidget(lang_, 1);
  lang_row->addWidget(new QLabel("Charset"));
  lang_row->addWidget(charset_, 1);
  head->addRow("Language", lang_row);
  header_ = NewNameEdit("LEheader");
  // textEdited stays silent on setText and clear, so Init and the load can fill the name without
  // it counting as an edit.
  connect(header_, &QLineEdit::textEdited, this, [this] { HeaderEdited(); });
  head->addRow("Page Name", header_);
  outer->addLayout(head);

  tabs_ = new QTabWidget;
  tabs_->setObjectName("PageControl");
  tabs_->addTab(Scrolled(BuildHeaderTab()), "Page Header");
  tabs_->addTab(Scrolled(BuildBodyTab()), "Page Body");
  tabs_->addTab(Scrolled(BuildUsedTab(meta_, "Meta")), "<Meta> Tag");
  tabs_->addTab(Scrolled(BuildMenuTab()), "Page Menu");
  tabs_->addTab(Scrolled(BuildBackgroundTab()), "Background");
  tabs_->addTab(Scrolled(BuildUsedTab(script_, "HeaderScript")), "Header Scripts");
  // The numbers are positions in the addTab order above: 2 is the meta tab, 3 the menu and 5 the
  // scripts, so they have to follow when a tab is moved or inserted. The two trees of available
  // objects are filled each time their tab comes up, while the load fills those for text and
  // background.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 2) dm_.Trees.FillTreeView(*meta_.adapter, meta_.status, "", "", meta_.type);
    if (tab == 3) GetMenuTempNames();
    if (tab == 5) dm_.Trees.FillTreeView(*script_.adapter, script_.status, "", "", script_.type);
  });
  outer->addWidget(tabs_, 1);
  PlaceInEditingPane(*this, pane);
}

TFrHtmlPage::~TFrHtmlPage() {
  // MakeTree put plain pointers to this frame's adapters into the shared map. They have to leave
  // it here, as the adapters are destroyed with the frame. A tree given a new name in MakeTree
  // needs that name in this list too.
  for (const char* name : {"TVPageChoice", "TVBackground", "TVAvailableMeta", "TVHeaderScriptAvailable"}) {
    dm_.Context.Trees.erase(name);
  }
  // The data module clears the other trees' items when the frame closes.
  dm_.ClearStatusControl(xnsiTVHeaderScriptAvailable);
}

// Creates a tree, hands its adapter to the caller's member and registers it by name. The adapter
// refers to the tree and the expand handler to the adapter, so both have to last as long as the
// frame.
QTreeWidget* TFrHtmlPage::MakeTree(const char* name, std::unique_ptr<TXnTreeWidgetAdapter>& adapter,
                                   const char* type) {
  auto* tree = new QTreeWidget;
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  adapter = std::make_unique<TXnTreeWidgetAdapter>(*tree, &ToQString, &FromQString);
  adapter->SetImages(XnTreeNodeIcons());
  TXnTreeWidgetAdapter* a = adapter.get();
  // The handler runs long after this call, so it captures its own copy of the type text instead of
  // the pointer passed in.
  const std::string pattern = type;
  // Nodes below an item are asked for when it is expanded. The cast is the adapter's view of a Qt
  // item: a node handle is the item's own address.
  connect(tree, &QTreeWidget::itemExpanded, this, [this, a, pattern](QTreeWidgetItem* item) {
    dm_.Trees.ExpandTreeView(*a, reinterpret_cast<TXnTreeNode*>(item), false, "", "", pattern);
  });
  dm_.Context.Trees[name] = a;
  return tree;
}

QWidget* TFrHtmlPage::BuildHeaderTab() {
  auto* tab = new QWidget;
  auto* box = new QVBoxLayout(tab);
  title_ = new QPlainTextEdit;
  title_->setObjectName("MemoTitlePage");
  title_->setReadOnly(true);
  title_->setMaximumHeight(60);
  box->addWidget(new QLabel("Title"));
  box->addWidget(title_);

  auto* headline = new QGroupBox("Use as headline");
  auto* radios = new QHBoxLayout(headline);
  use_page_name_ = new QRadioButton("Page Name");
  use_page_name_->setObjectName("RBUsePageName");
  use_struc_item_ = new QRadioButton("Item of Structure (is exist)");
  use_struc_item_->setObjectName("RBUseSiteStrucItem");
  radios->addWidget(use_page_name_);
  radios->addWidget(use_struc_item_);
  // Both buttons share the group box as parent, so Qt unchecks one when the other is checked.
  // clicked is not sent by setChecked, which lets SubToForm set them without recording anything.
  for (QRadioButton* b : {use_page_name_, use_struc_item_}) {
    connect(b, &QRadioButton::clicked, this, [this] { AUseStructureClick(); });
  }
  box->addWidget(headline);

  auto* structure = new QGroupBox("Use Structure");
  auto* row = new QHBoxLayout(structure);
  site_struc_ = new QComboBox;
  site_struc_->setObjectName("CBSiteStruc");
  site_struc_adapter_ = std::make_unique<TXnListWidgetAdapter>(*site_struc_);
  connect(site_struc_, &QComboBox::activated, this, [this] { AUseStructureClick(); });
  auto* clear = new QPushButton("Clear");
  clear->setObjectName("BClearSiteStruc");
  connect(clear, &QPushButton::clicked, this, [this] { AClearSiteStruc(); });
  row->addWidget(site_struc_, 1);
  row->addWidget(clear);
  box->addWidget(structure);

  stat_monitor_ = new QCheckBox("Monitoring the statistics of the page");
  stat_monitor_->setObjectName("CBStatMonitor");
  // Connected to clicked and not to toggled, so that showing another language's value does not
  // write it back through Record.
  connect(stat_monitor_, &QCheckBox::clicked, this, [this](bool on) { Record(kStatMonitor, on); });
  box->addWidget(stat_monitor_);
  box->addStretch(1);
  return tab;
}

QWidget* TFrHtmlPage::BuildBodyTab() {
  auto* tab = new QWidget;
  auto* box = new QVBoxLayout(tab);
  text_.tree = MakeTree("TVPageChoice", text_.adapter, text_.type);
  connect(text_.tree, &QTreeWidget::itemClicked, this, [this] { ChoiceClicked(text_); });
  box->addWidget(text_.tree, 1);
  auto* current = new QGroupBox("Current Object ID");
  auto* row = new QHBoxLayout(current);
  text_name_ = new QLineEdit;
  text_name_->setObjectName("LETextName");
  text_name_->setReadOnly(true);
  text_id_panel_ = new QLabel;
  text_id_panel_->setObjectName("XnPanCurrTextId");
  text_id_panel_->setFrameShape(QFrame::StyledPanel);
  row->addWidget(text_name_, 1);
  row->addWidget(text_id_panel_);
  box->addWidget(current);
  return tab;
}

// Builds the meta and the script tab alike. The handlers capture the list by reference, so it has
// to be a member of the frame such as meta_ or script_, not a local.
QWidget* TFrHtmlPage::BuildUsedTab(UsedList& list, const char* name) {
  auto* tab = new QWidget;
  auto* row = new QHBoxLayout(tab);
  const QString n = QString::fromLatin1(name);
  list.used = new QListWidget;
  list.used->setObjectName("LB" + n + "Exist");
  // The names chosen here are two of those the destructor removes from the shared map.
  list.tree = MakeTree(list.item == kMeta ? "TVAvailableMeta" : "TVHeaderScriptAvailable", list.adapter, list.type);
  list.add = new QAction("Add", this);
  list.add->setObjectName("AAdd" + n);
  list.del = new QAction("Delete", this);
  list.del->setObjectName("ADelete" + n);
  connect(list.add, &QAction::triggered, this, [this, &list] { AddUsed(list); });
  connect(list.del, &QAction::triggered, this, [this, &list] { DeleteUsed(list); });
  connect(list.tree, &QTreeWidget::itemClicked, this, [this, &list] { AvailableClicked(list); });
  // A click on a used entry is what allows Delete; DeleteUsed turns it off again, so each removal
  // needs a fresh click.
  connect(list.used, &QListWidget::itemClicked, this, [&list] { list.del->setEnabled(list.used->count() > 0); });

  auto* used_box = new QGroupBox("Used");
  (new QVBoxLayout(used_box))->addWidget(list.used);
  auto* buttons = new QVBoxLayout;
  for (QAction* a : {list.add, list.del}) {
    auto* b = new QToolButton;
    // The button follows its action, so the handlers enable and disable list.add and list.del and
    // leave the buttons alone.
    b->setDefaultAction(a);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  auto* available = new QGroupBox("Available");
  (new QVBoxLayout(available))->addWidget(list.tree);
  row->addWidget(used_box, 1);
  row->addLayout(buttons);
  row->addWidget(available, 1);
  return tab;
}

QWidget* TFrHtmlPage::BuildMenuTab() {
  auto* tab = new QWidget;
  auto* box = new QVBoxLayout(tab);
  auto* lists = new QHBoxLayout;
  menus_ = new QListWidget;
  menus_->setObjectName("CLBMenuJs");
  templates_ = new QListWidget;
  templates_->setObjectName("CLBTemplateMenu");
  menus_adapter_ = std::make_unique<TXnListWidgetAdapter>(*menus_);
  templates_adapter_ = std::make_unique<TXnListWidgetAdapter>(*templates_);
  // The id member is handed over by reference, so SelectInList serves both lists and updates the
  // id that belongs to the one clicked.
  connect(menus_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { SelectInList(*menus_, menu_js_id_, kMenuJs, item); });
  connect(templates_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { SelectInList(*templates_, menu_tmpl_id_, kMenuTmpl, item); });
  auto* menu_box = new QGroupBox("Menus List");
  (new QVBoxLayout(menu_box))->addWidget(menus_);
  auto* tmpl_box = new QGroupBox("Templates Menu List");
  (new QVBoxLayout(tmpl_box))->addWidget(templates_);
  lists->addWidget(menu_box);
  lists->addWidget(tmpl_box);
  box->addLayout(lists, 1);
  menu_status_ = new QLabel;
  menu_status_->setObjectName("Panmetter");
  menu_status_->setFrameShape(QFrame::StyledPanel);
  box->addWidget(menu_status_);
  auto* none = new QPushButton("Not Use JavaScript Menu in this Page");
  none->setObjectName("ADeleteMenuFromPage");
  connect(none, &QPushButton::clicked, this, [this] { ADeleteMenuFromPage(); });
  box->addWidget(none);
  return tab;
}

QWidget* TFrHtmlPage::BuildBackgroundTab() {
  auto* tab = new QWidget;
  auto* box = new QVBoxLayout(tab);
  background_.tree = MakeTree("TVBackground", background_.adapter, background_.type);
  connect(background_.tree, &QTreeWidget::itemClicked, this, [this] { ChoiceClicked(background_); });
  box->addWidget(background_.tree, 1);
  auto* form = new QFormLayout;
  back_name_ = new QLabel;
  back_name_->setObjectName("PanBackName");
  back_id_panel_ = new QLabel;
  back_id_panel_->setObjectName("PanBackID");
  form->addRow("Background Name", back_name_);
  form->addRow("Background ID", back_id_panel_);
  box->addLayout(form);
  return tab;
}

// ---- Reset, load, show ----------------------------------------------------------------

void TFrHtmlPage::Init() {
  // The ids are reset first because AGetText, AGetBackground and GetMenuTempNames below read them;
  // at -1 they show their "none" texts without a query. page_id_ and the values in manager_ are
  // left as they are.
  text_id_ = background_id_ = menu_js_id_ = menu_tmpl_id_ = -1;
  // With no language index Record drops what it is given, and with tracking off AUseStructureClick
  // returns at once, so the emptied form can not change stored values.
  lang_index_ = -1;
  track_changes_ = false;
  header_->clear();
  site_struc_->setCurrentIndex(-1);
  AGetText();
  AGetBackground();
  meta_.used->clear();
  script_.used->clear();
  for (UsedList* l : {&meta_, &script_}) {
    l->add->setEnabled(false);
    l->del->setEnabled(false);
  }
  CheckOnly(*menus_, -1);
  CheckOnly(*templates_, -1);
  GetMenuTempNames();
  use_struc_item_->setChecked(true);
  stat_monitor_->setChecked(false);
  title_->clear();
  tabs_->setCurrentIndex(0);
}

void TFrHtmlPage::SetObjectId(int id) {
  // The page id is kept twice: the frame's own queries and links use page_id_, and the manager
  // uses its copy. Setting them together here keeps the two from drifting apart.
  page_id_ = id;
  manager_.ObjectId = id;
}

void TFrHtmlPage::SetReadFailed(bool failed) {
  // ASaveToBase tests the flag itself, so a save started by other means than the button is held
  // back as well. Passing false allows saving again.
  load_failed_ = failed;
  save_->setEnabled(!failed);
  if (failed) TellLoadFailed(dm_);
}

// Fills the lists first, then the values, and shows them last: AChangeLang at the end looks ids up
// in the combo box and the check lists, which would find nothing if they were still empty.
void TFrHtmlPage::AGetDataFromBase() {
  track_changes_ = true;
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  // Taken before the first read, so that a failure in any of the reads up to the comparison below,
  // including those for trees, lists and links, makes the counts differ.
  const uint64_t failures = TXnRun::FailureCount();
  manager_.GetDataFromBase(page_id_);
  header_->setText(ToQString(manager_.ObjectName()));

  lang_->clear();
  for (const TXnFieldListItem& l : dm_.XnFieldListLang.FFieldListItems.Items()) {
    // The text is the language's label and the item data its value, which AChangeLang shows as the
    // charset.
    lang_->addItem(ToQString(l.ItemLabel), ToQString(l.ItemValue));
  }
  // A combo box selects the first item added to it. Clearing that keeps a language from being
  // picked by accident when none is marked as the default.
  lang_->setCurrentIndex(-1);
  dm_.Trees.FillListBox(*site_struc_adapter_, "sitestruc");
  dm_.Trees.FillTreeView(*text_.adapter, text_.status, "", "", text_.type);
  dm_.Trees.FillTreeView(*background_.adapter, background_.status, "", "", background_.type);
  dm_.Trees.FillListBox(*menus_adapter_, "menujsitems");
  dm_.Trees.FillListBox(*templates_adapter_, "menutmpl");
  for (QListWidget* l : {menus_, templates_}) {
    // Setting a state is also what gives an entry its check box; an item without one is drawn as
    // plain text.
    for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
  }
  site_struc_->setCurrentIndex(-1);

  manager_.SincToLangList();
  DefaultNewSubItems();
  if (manager_.BlobExist()) {
    // The main lang item holds the label that was showing at the last save, so the page opens in
    // that language again. A label no longer in the list falls back to the default.
    const int stored = lang_->findText(ToQString(ValueToText(manager_.DataFrame().GetItem(kLang).Data(), xndmfString)));
    if (stored >= 0) {
      lang_->setCurrentIndex(stored);
    } else {
      AGetDefaultLang();
    }
    LoadLinks();
  } else {
    AGetDefaultLang();
  }
  // A read that failed looks like a page without links; saving would delete
  // the stored ones, so the frame stays read-only until a load works.
  load_failed_ = TXnRun::FailureCount() != failures;
  save_->setEnabled(!load_failed_);
  // Runs after LoadLinks so that the controls show the linked choices. The modified mark is
  // cleared after it, so nothing set while loading counts as an edit.
  AChangeLang();
  dm_.XnModifWarn.SetModif(xnmiHtmlPage, false);
  if (load_failed_) TellLoadFailed(dm_);
}

// Languages the data string does not hold yet get the blank of their kind.
void TFrHtmlPage::DefaultNewSubItems() {
  for (int i = 0; i < manager_.DataFrame().Count(); ++i) {
    TXnDFMItem& item = manager_.DataFrame().GetItem(i);
    for (int k = 0; k < item.SubDataFrame.Count(); ++k) {
      TXnDFMSubItem& sub = item.SubDataFrame.GetItem(k);
      // monostate means that no value was ever set, so a stored 0, false or empty text is left
      // alone. A language new to the page gets, for example, 0 as its textpage.
      if (std::holds_alternative<std::monostate>(sub.Data())) sub.SetupData(Blank(item.DataType));
    }
  }
}

// The links are what the rest of the system reads, so they, not the data
// string, are the loaded choices.
void TFrHtmlPage::LoadLinks() {
  // The two vectors run in step: kinds[n] is the label asked for and items[n] the item it fills.
  // The first three items but not sitestrucpage have no kind, so kinds[0] belongs to item 3.
  std::vector<std::string> kinds;
  std::vector<int> items;
  for (int i = 0; i < kItemCount; ++i) {
    if (kItems[i].kind == nullptr) continue;
    kinds.emplace_back(kItems[i].kind);
    items.push_back(i);
  }
  TXnDFMCollection& values = manager_.DataFrame();
  for (int k = 0; k < values.GetItem(kLang).SubDataFrame.Count(); ++k) {
    const auto lang = static_cast<TXnFieldLanguage>(values.GetItem(kLang).SubDataFrame.GetItem(k).Ident);
    const std::vector<std::vector<std::string>> uids = dm_.XnUsed.GetUidsOfLabels(kinds, page_id_, lang);
    for (size_t n = 0; n < items.size() && n < uids.size(); ++n) {
      // Position k means the same language in every item's sub-frame, which is why the index found
      // on kLang can be used on the others.
      TXnDFMSubItem& sub = values.GetItem(items[n]).SubDataFrame.GetItem(k);
      if (IsList(items[n])) {
        std::string packed;
        // Uids 12 and 7 become "12;7;", the form that ListFields takes apart.
        for (const std::string& uid : uids[n]) packed += uid + ";";
        sub.SetupData(packed);
      } else {
        // A missing link sets -1 over whatever id the data string held; of several links the first
        // counts.
        sub.SetupData(uids[n].empty() ? -1 : StringToInt(uids[n].front()));
      }
    }
  }
}

void TFrHtmlPage::AGetDefaultLang() {
  const auto& items = dm_.XnFieldListLang.FFieldListItems.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].IsSelection) continue;
    // The combo box was filled from this same list in the same order, so the position carries
    // over. If no language is marked, the box stays without a choice.
    lang_->setCurrentIndex(static_cast<int>(i));
    return;
  }
}

void TFrHtmlPage::AChangeLang() {
  // Tracking is off while the controls are filled, and it stays off when no language is selected,
  // since there is no value an edit could go to.
  track_changes_ = false;
  const int k = lang_->currentIndex();
  if (k < 0) {
    lang_index_ = -1;
    return;
  }
  charset_->setText(lang_->itemData(k).toString());
  // The language code is the first two characters of the label, so labels in the language list
  // have to begin with it.
  current_lang_ = XnFieldStringToLanguage(LeftString(FromQString(lang_->currentText()), 2));
  lang_index_ = k;
  // The combo box lists every configured language; the check keeps an entry without a matching
  // sub-item from being read past the end.
  if (k < manager_.DataFrame().GetItem(kLang).SubDataFrame.Count()) manager_.ToFormSubItem(k);
  track_changes_ = true;
}

void TFrHtmlPage::SubToForm(int index, const TXnDFMValue& value) {
  switch (index) {
    case kStatMonitor:
      stat_monitor_->setChecked(StringToBoolean(ValueToText(value, xndmfBoolean)));
      break;
    case kUsePageName: {
      const bool page_name = StringToBoolean(ValueToText(value, xndmfBoolean));
      use_page_name_->setChecked(page_name);
      use_struc_item_->setChecked(!page_name);
      break;
    }
    case kSiteStruc:
      // findData also gives -1 for an id that is not in the list, so a structure that has gone
      // shows as no choice.
      site_struc_->setCurrentIndex(IdOf(value) < 1 ? -1 : site_struc_->findData(IdOf(value)));
      AGetTitle();
      break;
    case kText:
      text_id_ = IdOf(value);
      AGetText();
      break;
    case kMeta:
      FillExist(meta_, ValueToText(value, xndmfString));
      break;
    case kMenuJs:
      menu_js_id_ = IdOf(value);
      CheckOnly(*menus_, menu_js_id_);
      // GetMenuTempNames looks at both ids, so whichever of menu and template is shown last
      // settles the status line.
      GetMenuTempNames();
      break;
    case kMenuTmpl:
      menu_tmpl_id_ = IdOf(value);
      CheckOnly(*templates_, menu_tmpl_id_);
      GetMenuTempNames();
      break;
    case kBack:
      background_id_ = IdOf(value);
      AGetBackground();
      break;
    case kHScript:
      FillExist(script_, ValueToText(value, xndmfString));
      break;
    // kLang ends up here: the language box itself decides which sub-item is shown, so there is
    // nothing to set.
    default:
      break;
  }
}

// ---- Changes of the language shown ------------------------------------------------------

void TFrHtmlPage::Record(Item item, const TXnDFMValue& value) {
  // Without a language on show there is no sub-item the value could belong to.
  if (lang_index_ < 0) return;
  manager_.IsModif(item, value, lang_index_);
}

void TFrHtmlPage::HeaderEdited() {
  // The name is one for all languages, so it goes straight to the manager and not through Record.
  // The title is rebuilt because it can contain the name.
  manager_.SetObjectName(FromQString(header_->text()));
  dm_.Trees.ChangeTVItemName(FromQString(header_->text()));
  AGetTitle();
}

// Serves the radio buttons and the structure box alike, so it records both values whichever of
// them was touched.
void TFrHtmlPage::AUseStructureClick() {
  if (!track_changes_) return;
  AGetTitle();
  Record(kUsePageName, use_page_name_->isChecked());
  const int index = site_struc_->currentIndex();
  Record(kSiteStruc, index < 0 ? -1 : site_struc_->itemData(index).toInt());
}

void TFrHtmlPage::AClearSiteStruc() {
  // Clearing the box from code sends no activated signal, so the title and the record are brought
  // up to date by hand.
  site_struc_->setCurrentIndex(-1);
  AGetTitle();
  Record(kSiteStruc, -1);
}

bool TFrHtmlPage::IsObjectNode(const TXnTreeWidgetAdapter& adapter, const TXnTreeNode* node) const {
  // A node that stands for an object is told from a grouping node by its icon, so the icon set of
  // the trees carries meaning here.
  return node != nullptr && adapter.ImageIndex(node) == dm_.XnDBTreeViewExpand.ItemSelect;
}

void TFrHtmlPage::ChoiceClicked(ChoiceTree& choice) {
  TXnTreeNode* node = choice.adapter->Selected();
  if (node == nullptr) return;
  // A click on a node that is no object clears the choice: -1 is shown as none and recorded like
  // any other id.
  const int id = IsObjectNode(*choice.adapter, node) ? choice.adapter->Data(node) : -1;
  if (choice.item == kText) {
    text_id_ = id;
    AGetText();
  } else {
    background_id_ = id;
    AGetBackground();
  }
  Record(choice.item, id);
}

void TFrHtmlPage::AvailableClicked(UsedList& list) {
  TXnTreeNode* node = list.adapter->Selected();
  bool can_add = IsObjectNode(*list.adapter, node);
  if (can_add) {
    const int id = list.adapter->Data(node);
    // An object already used can not be added again, so Add is offered for object nodes whose id
    // is not among the entries.
    for (int i = 0; i < list.used->count() && can_add; ++i) {
      if (list.used->item(i)->data(Qt::UserRole).toInt() == id) can_add = false;
    }
  }
  list.add->setEnabled(can_add);
  dm_.XnModifWarn.SetModif(xnmiHtmlPage, true);
}

void TFrHtmlPage::AddUsed(UsedList& list) {
  TXnTreeNode* node = list.adapter->Selected();
  // Tested again because AAddMeta and AAddHeaderScript reach this point without passing through
  // the action's enabled state.
  if (!IsObjectNode(*list.adapter, node)) return;
  auto* entry = new QListWidgetItem(ToQString(list.adapter->Text(node)), list.used);
  entry->setData(Qt::UserRole, list.adapter->Data(node));
  // The selected object is in the list now; the next click on the tree decides anew whether Add is
  // possible.
  list.add->setEnabled(false);
  Record(list.item, ListExistPack(*list.used));
}

void TFrHtmlPage::DeleteUsed(UsedList& list) {
  const int row = list.used->currentRow();
  if (row < 0) return;
  // takeItem removes the entry and gives up ownership of it, so it has to be deleted here.
  delete list.used->takeItem(row);
  list.del->setEnabled(false);
  Record(list.item, ListExistPack(*list.used));
}

void TFrHtmlPage::AAddMeta() { AddUsed(meta_); }
void TFrHtmlPage::ADeleteMeta() { DeleteUsed(meta_); }
void TFrHtmlPage::AAddHeaderScript() { AddUsed(script_); }
void TFrHtmlPage::ADeleteHeaderScript() { DeleteUsed(script_); }

std::string TFrHtmlPage::ListExistPack(const QListWidget& list) {
  std::string packed;
  // Every id gets its ";", the last one too, because ListFields drops a field that is not closed.
  // An empty list packs to an empty string, which clears the item.
  for (int i = 0; i < list.count(); ++i) packed += std::to_string(list.item(i)->data(Qt::UserRole).toInt()) + ";";
  return packed;
}

void TFrHtmlPage::FillExist(UsedList& list, const std::string& ids) {
  list.used->clear();
  std::string sql;
  for (const std::string& field : ListFields(ids)) {
    // "12;7;" gives "where id = 12 or id = 7". Each field passes through StringToInt, so what
    // enters the statement is a number. No order is asked for, so entries come as the database
    // returns them, and an id without a row gets no entry.
    sql += (sql.empty() ? "select id, name from rtree where  id = " : " or id = ") + std::to_string(StringToInt(field));
  }
  if (sql.empty()) return;
  for (const auto& row : SelectRows(dm_.XnRun, sql)) {
    auto* entry = new QListWidgetItem(ToQString(row[1]), list.used);
    entry->setData(Qt::UserRole, StringToInt(row[0]));
  }
}

void TFrHtmlPage::CheckOnly(QListWidget& list, int id) {
  for (int i = 0; i < list.count(); ++i) {
    QListWidgetItem* entry = list.item(i);
    // Any id below 1 unchecks every entry, which is how the callers clear a list.
    entry->setCheckState(id >= 1 && entry->data(Qt::UserRole).toInt() == id ? Qt::Checked : Qt::Unchecked);
  }
}

// The lists are single choices: the clicked entry is the one, even when it
// already was.
void TFrHtmlPage::SelectInList(QListWidget& list, int& id, Item item, QListWidgetItem* clicked) {
  if (clicked == nullptr) return;
  id = clicked->data(Qt::UserRole).toInt();
  // The click may just have toggled the entry's own box; setting all states again leaves it
  // checked and the others unchecked.
  CheckOnly(list, id);
  GetMenuTempNames();
  Record(item, id);
}

void TFrHtmlPage::ADeleteMenuFromPage() {
  // Menu and template go together, since GetMenuTempNames reports one without the other as an
  // error.
  menu_js_id_ = menu_tmpl_id_ = -1;
  CheckOnly(*menus_, -1);
  CheckOnly(*templates_, -1);
  GetMenuTempNames();
  Record(kMenuJs, -1);
  Record(kMenuTmpl, -1);
}

// ---- Displays ---------------------------------------------------------------------------

void TFrHtmlPage::AGetText() {
  if (text_id_ == -1) {
    text_id_panel_->setText("No ID");
    text_name_->setText("No \"Text Object\" assigned to this Page");
    return;
  }
  const TXnRows rows = SelectRows(dm_.XnRun, "select name from rtree where id = " + std::to_string(text_id_));
  if (rows.size() == 1) {
    text_name_->setText(ToQString(rows[0][0]));
    text_id_panel_->setText("ID: " + QString::number(text_id_));
  } else {
    text_id_panel_->setText("No ID");
  }
}

void TFrHtmlPage::AGetBackground() {
  const TXnRows rows = background_id_ >= 1 ? SelectRows(dm_.XnRun, "select name from rtree where id = " +
                                                                       std::to_string(background_id_))
                                           : TXnRows{};
  if (!rows.empty()) {
    back_id_panel_->setText("ID: " + QString::number(background_id_));
    back_name_->setText(ToQString(rows[0][0]));
  } else {
    back_id_panel_->setText("No ID");
    back_name_->setText("No Background Assined to Page");
  }
}

void TFrHtmlPage::GetMenuTempNames() {
  // The type is part of the query, so an id that now belongs to another kind of object gives an
  // empty name, just as a missing one does, and counts as not set.
  auto name_of = [this](const char* type, int id) -> std::string {
    if (id < 1) return std::string();
    const TXnRows rows = SelectRows(dm_.XnRun, std::string("select name from rtree where type = '") + type +
                                                   "' and id = " + std::to_string(id));
    return rows.size() == 1 ? rows[0][0] : std::string();
  };
  const std::string menu = name_of("menujsitems", menu_js_id_);
  const std::string tmpl = name_of("menutmpl", menu_tmpl_id_);
  const bool has_menu = !menu.empty(), has_tmpl = !tmpl.empty();
  if (has_menu && !has_tmpl) {
    menu_status_->setText("Error of Template Menu");
    menu_status_->setStyleSheet(kPanetRed);
  } else if (!has_menu && has_tmpl) {
    menu_status_->setText("Error JavaScript menu");
    menu_status_->setStyleSheet(kPanetRed);
  } else if (!has_menu) {
    menu_status_->setText("Page does not use JavaScript menu");
    menu_status_->setStyleSheet(kPanetNavy);
  } else {
    menu_status_->setText(ToQString("Page used JavaScript menu \"" + menu + "\", with template \"" + tmpl + "\""));
    menu_status_->setStyleSheet(kPanetNavy);
  }
}

std::string TFrHtmlPage::TitleOfPageName(const std::string& site, const std::string& sep, bool add_site) const {
  const std::string page = FromQString(header_->text());
  // With site "Shop", separator " / " and page "News" this gives "Shop / News", or plain "News"
  // when the site name is not wanted.
  return add_site ? site + sep + page : page;
}

// Shows the title made from the page name first and replaces it at the end if the page is found in
// the chosen structure. Every early return therefore leaves a usable title standing.
void TFrHtmlPage::AGetTitle() {
  const TXnRows sites = SelectRows(dm_.XnRun, "select name from rtree where type = 'site'");
  const std::string site = sites.size() == 1 ? sites[0][0] : std::string();
  std::string sep = "/";
  bool add_site = false;
  const TXnRows parts = SelectRows(dm_.XnRun, "select blb from blb where label = 'site' order by queue");
  if (!parts.empty()) {
    std::string record;
    // The site record may be spread over several rows; joined in queue order they form one text
    // again, and the tags are looked up in the whole of it.
    for (const auto& part : parts) record += part[0];
    sep = dm_.XnTagUtils.GetTagData(record, "delimtitle", 1);
    // Turns "/" into " / ".
    if (dm_.XnTagUtils.GetTagData(record, "addspaces", 1) == "true") sep = " " + sep + " ";
    add_site = dm_.XnTagUtils.GetTagData(record, "addsitename", 1) == "true";
  }
  const std::string page_title = TitleOfPageName(site, sep, add_site);
  title_->setPlainText(ToQString(page_title));

  const int index = site_struc_->currentIndex();
  const int struc = index < 0 ? -1 : site_struc_->itemData(index).toInt();
  if (index < 0 || use_page_name_->isChecked() || struc < 1) return;
  std::string stream;
  if (dm_.XnBlobDataExchange.GetBlobData(struc, "sitestruc", &stream) <= 0) return;
  TXnWebSiteStruc structure;
  // The structure borrows these two helpers from the data module; they are set before
  // LoadFromStream.
  structure.PartitionString = &dm_.PartitionString;
  structure.PatternCount = &dm_.PatternCount;
  structure.LoadFromStream(stream);
  const TXnWebSiteStrucCollection& items = structure.SiteStrucItems();
  const std::string page = std::to_string(page_id_);
  int at = -1;
  for (int i = 0; i < items.Count() && at < 0; ++i) {
    // Entries name their page by its id written as text, and the first match is taken.
    if (items.GetItem(i).URL == page) at = i;
  }
  if (at < 0) return;
  // From the page's entry up to the top; an owner that names no line ends
  // the path there, and a loop ends after one step more than there are lines.
  std::vector<std::string> path;
  for (int steps = 0; at >= 0 && at < items.Count() && steps <= items.Count(); ++steps) {
    path.push_back(items.GetItem(at).Caption);
    at = items.GetItem(at).OwnerNode;
  }
  std::string title = add_site ? site : std::string();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // The path was gathered from the page upwards, so it is read backwards. Captions Offer,
    // Products, Home give "Home/Products/Offer"; with the site name in front, Home gets a
    // separator as well: "Shop/Home/Products/Offer".
    title += (add_site || it != path.rbegin()) ? sep + *it : *it;
  }
  title_->setPlainText(ToQString(title));
}

// ---- Save -------------------------------------------------------------------------------

std::vector<TXnFieldLanguage> TFrHtmlPage::ServedLanguages() {
  // The page server serves a page in a language only with a text there.
  std::vector<TXnFieldLanguage> served;
  const TXnDFMSubCollection& texts = manager_.DataFrame().GetItem(kText).SubDataFrame;
  // Counts the text chosen for each language in the data frame, whichever language is on show.
  for (int k = 0; k < texts.Count(); ++k)
    if (IdOf(texts.GetItem(k).Data()) >= 1) served.push_back(static_cast<TXnFieldLanguage>(texts.GetItem(k).Ident));
  return served;
}

void TFrHtmlPage::ASaveToBase() {
  // The name reaches the page in every language it is served in; the
  // trees and lists show what other objects are named.
  if (load_failed_ || page_id_ < 1 || RefuseUnfitName(dm_, *header_) || RefuseUnstorableText(dm_, *this) ||
      RefuseUnstorableText(dm_, header_->text(), header_, ServedLanguages()))
    return;
  AChangeLang();
  manager_.FromForm();
  // A refused value leaves the user at the control that shows it, to change
  // what the warning names.
  int refused = -1;
  if (const std::string why = manager_.UnstorableText(&refused); !why.empty()) {
    if (dm_.Context.Prompt != nullptr) dm_.Context.Prompt->MessageBox(why, "Warning!", kMbOk | kMbIconWarning);
    // The order is that of kItems, since refused is an item index; a new item needs its control at
    // the same place here.
    QWidget* const fields[kItemCount] = {lang_,      stat_monitor_, use_page_name_, site_struc_,  text_.tree,
                                         meta_.used, menus_,        templates_,     background_.tree, script_.used};
    if (refused >= 0 && refused < kItemCount && fields[refused] != nullptr) ShowAndFocus(fields[refused]);
    return;
  }
  dm_.XnModifWarn.SetModif(xnmiHtmlPage, false);
  // The page's links follow its values; every link of the page is written
  // anew aside and switched in with the data string (or alone, when the
  // values are unchanged: a lost link comes back), so that a save cut off
  // leaves the stored page whole.
  TXnRun& run = dm_.XnRun;
  TXnUsed& used = dm_.XnUsed;
  TXnRunBurst burst(run);
  manager_.Links = {"used", "did", {}};
  // From here on LastError tells of the link statements alone, and a leftover error would stop the
  // loops before they began.
  run.ClearLastError();
  // Staged rows still lying there would be switched in along with the new ones, so they have to go
  // first.
  dm_.XnBlobDataExchange.ClearAsideLinks(manager_.Links, page_id_);
  TXnDFMCollection& values = manager_.DataFrame();
  // The first error ends both loops. What was written by then carries staged labels, so the page's
  // current links are untouched.
  for (int k = 0; k < values.GetItem(kLang).SubDataFrame.Count() && run.LastError().empty(); ++k) {
    const auto lang = static_cast<TXnFieldLanguage>(values.GetItem(kLang).SubDataFrame.GetItem(k).Ident);
    for (int i = 0; i < kItemCount && run.LastError().empty(); ++i) {
      if (kItems[i].kind == nullptr) continue;
      const std::string kind = TXnBlobDataExchange::StagedLabel(kItems[i].kind);
      const TXnDFMValue& value = values.GetItem(i).SubDataFrame.GetItem(k).Data();
      if (IsList(i)) {
        // A list item gets one link per id. A single choice gets one link, or none when it is
        // below 1, so a cleared choice loses its old link at the switch.
        for (const std::string& field : ListFields(ValueToText(value, xndmfString))) {
          used.AddUsed(kind, StringToInt(field), lang, page_id_);
        }
      } else if (IntOf(value) >= 1) {
        used.SetUsed(kind, IntOf(value), lang, page_id_);
      }
    }
  }
  if (run.LastError().empty() && !manager_.IsModif()) {
    // One statement switches them all; the retired ones go after it.
    const std::string page = std::to_string(page_id_);
    // "~new~" has five characters, so substring from 6 turns "~new~textpage" into "textpage",
    // while the old "textpage" becomes "~old~textpage" in the same statement. Rows already marked
    // old are left out so that they do not get a second prefix.
    run.SetUpdateMode("update used set label = if(label like '~new~%', substring(label, 6), concat('~old~', label))"
                      " where did = " + page + " and label not like '~old~%'");
    if (run.LastError().empty()) {
      run.SetUpdateMode("delete from used where did = " + page + " and label like '~old~%'");
      // The switch has been made, so a failed delete does not count as a failed save. Rows left
      // with "~old~" match the same delete the next time it runs.
      run.ClearLastError();
      return;
    }
  }
  if (!run.LastError().empty()) {
    // The mark was cleared before the links were written; setting it again keeps the unsaved
    // changes from being passed over.
    dm_.XnModifWarn.SetModif(xnmiHtmlPage, true);
    TellSaveFailed(dm_);
    return;
  }
  // The values have changed, so the links wait for SetDataToBase, which knows their table and page
  // column from manager_.Links.
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  if (!manager_.SetDataToBase()) TellSaveFailed(dm_, manager_.LastError());
}

}  // namespace lumen
