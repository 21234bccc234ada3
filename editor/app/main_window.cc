/*
 * Builds the editor's main window and turns what the user does in it into named commands of the
 * data module. The constructor makes the widgets from static tables without a module;
 * AttachDataModule then registers the adapters by name, builds the two menu bars and connects the
 * signals, and DetachDataModule takes all this back before the module goes. A click sets the
 * chosen tree or list in dm_->Context and then executes a command. A band or page change first
 * asks to leave the current editing frame, then runs the commands listed for its path.
 */
#include "editor/app/main_window.h"

#include <QLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/app/band_stack.h"
#include "editor/app/tree_dragging.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/content/menu_places.h"
#include "editor/core/controls/band_layout.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/menu_tree_widget.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/qt_window_geometry.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"

namespace lumen {
namespace {

// The property of a band's page control that holds the page shown last.
constexpr const char* kShownPage = "lumenShownPage";

// The pages of the band column. A page holds a tree, a list, a drop-down
// list over a menu tree, or inner pages.
struct PageDef {
  enum Kind { kTree, kList, kComboTree, kTabs } kind;
  const char* caption;
  const char* name = "";    // tree or list; the combo of kComboTree
  const char* extra = "";   // tree filter; the menu tree of kComboTree
  const char* edit = "";    // kComboTree: the edit button's command
  std::vector<PageDef> pages = {};
};

struct BandContent {
  const char* caption;
  std::vector<PageDef> pages;  // one page without caption: the control alone
};

// BuildBands pairs these entries with XnMainBands by position and without a check, so both must
// keep the same order and this table must not be shorter. The control names are also the keys of
// trees_, lists_ and menu_trees_ and the names the data module sees, so each must be unique.
const std::vector<BandContent>& BandContents() {
  using P = PageDef;
  static const std::vector<BandContent> kContents = {
      {"Structures",
       {{P::kComboTree, "Site Structures", "CBListSiteStruc", "XnSiteStrucTreeView", "ASBListSiteStrucEdit"},
        {P::kList, "Template", "LBSiteStrucTmpl"}}},
      {"Design Objects",
       {{P::kTree, "Text", "TVTextObjects", "htmobjtext"},
        {P::kTree, "Templates", "TVTextTmplObjects", "tmplobjtext"},
        {P::kTabs, "Images", "", "", "",
         {{P::kTree, "Pictures", "TVImageObjects", "htmobjimg"},
          {P::kTree, "Favorit Icons", "TVFavoritIcons", "htmfavicon"}}},
        {P::kTree, "WebObject", "TVWebObjects", "webobj%"}}},
      {"Menu",
       {{P::kTabs, "Java Script Menu", "", "", "",
         {{P::kComboTree, "Structure", "CBListMenu", "XnWebJSMenuTreeView", "ASBListMenuEdit"},
          {P::kList, "Template", "LBMenuTemplate"}}},
        {P::kTabs, "Html Menu", "", "", "",
         {{P::kComboTree, "Structure", "CBHtmlListMenu", "XnWebMenuTreeView", "ASBListMenuEditH"},
          {P::kList, "Template", "LBHtmlMenuTemplate"}}}}},
      {"Meta", {{P::kTree, "", "TVMeta", "htmeta%"}}},
      {"Html Pages", {{P::kTree, "Page", "TVPages", "htmlpage"}, {P::kTree, "Background", "TVBack", "htmlback"}}},
      {"Html Links", {{P::kTree, "", "TVLinks", "weblink%"}}},
      {"Search Machine",
       {{P::kTree, "Search Fields", "TVSearchMachine", "search"}, {P::kList, "Template", "LBSearchTemplate"}}},
      {"Miscellaneous",
       {{P::kTree, "Common", "TVMisc", "htmmisc%"},
        {P::kList, "Form Action", "LBFormAction"},
        {P::kList, "Reg. User", "LBRegisterUserParams"},
        {P::kTree, "Votes", "TVVotes", "htmvotes"},
        {P::kList, "Votes Templates", "LBVotesTmpl"}}},
      {"Statistics", {{P::kTree, "", "TVStat", "stat%"}}},
      {"Galleries",
       {{P::kTree, "Structures", "TVGalleryStruc", "htmgallery"}, {P::kList, "Templates", "LBGalleryTmpl"}}},
  };
  return kContents;
}

// Commands run when a band expands or a page is shown, by "band" or
// "band/page[/inner page]".
const std::map<QString, std::vector<std::string>>& ShowCommands() {
  // The keys are built from the captions in BandContents: after a change to a caption there, its
  // key here no longer matches and the page silently stops filling. Commands of one entry run in
  // the order given. A path without an entry runs nothing; "Html Pages/Page" has none, because
  // expanding the band already fills both of its trees.
  static const std::map<QString, std::vector<std::string>> kCommands = {
      {"Structures", {"AGetSiteStructs", "AListStrucChange"}},
      {"Structures/Site Structures", {"AGetSiteStructs", "AListStrucChange"}},
      {"Structures/Template", {"AFillVirtTmplList"}},
      {"Design Objects", {"AFillTVTextObject"}},
      {"Design Objects/Text", {"AFillTVTextObject"}},
      {"Design Objects/Templates", {"AFillTVTextTmplObject"}},
      {"Design Objects/Images", {"AFillTVImageObject"}},
      {"Design Objects/Images/Pictures", {"AFillTVImageObject"}},
      {"Design Objects/Images/Favorit Icons", {"AFillTVFavoritIcon"}},
      {"Design Objects/WebObject", {"AFillWebObjects"}},
      {"Menu", {"AGetMenuList", "AListMenuChange"}},
      {"Menu/Java Script Menu", {"AGetMenuList", "AListMenuChange"}},
      {"Menu/Java Script Menu/Structure", {"AGetHtmlMenuList", "AListMenuChangeh"}},
      {"Menu/Java Script Menu/Template", {"AFillListTemplateMenu"}},
      {"Menu/Html Menu", {"AGetHtmlMenuList", "AListMenuChangeh"}},
      {"Menu/Html Menu/Structure", {"AGetHtmlMenuList", "AListMenuChangeh"}},
      {"Menu/Html Menu/Template", {"AFillListTemplateMenuH"}},
      {"Meta", {"AFillTVMeta"}},
      {"Html Pages", {"AFillTVPages", "AFillTVBack"}},
      {"Html Links", {"AFillTVLinks"}},
      {"Search Machine", {"AFillSearchStruc"}},
      {"Search Machine/Search Fields", {"AFillSearchStruc"}},
      {"Search Machine/Template", {"AFillListSearchTemplate"}},
      {"Miscellaneous", {"AFillTVMisc"}},
      {"Miscellaneous/Common", {"AFillTVMisc"}},
      {"Miscellaneous/Form Action", {"AFillFormActionList"}},
      {"Miscellaneous/Reg. User", {"AFillRegisterUser"}},
      {"Miscellaneous/Votes", {"AFillTVVotes"}},
      {"Miscellaneous/Votes Templates", {"AFillVotesTmplList"}},
      {"Statistics", {"AFillTVStat"}},
      {"Galleries", {"AFillTVGallaryObject"}},
      {"Galleries/Structures", {"AFillTVGallaryObject"}},
      {"Galleries/Templates", {"AFillGalleryTmplList"}},
  };
  return kCommands;
}

// The menu trees: the command a click runs, the hierarchy they edit and the
// name of a new item.
struct MenuTreeDef {
  const char* tree;
  const char* fill;
  TXnHierarchy hierarchy;
  const char* new_item;
};
// Each tree named here must be the menu tree of a kComboTree page, since WireMenuTrees looks it up
// with at(), which throws for a missing name.
constexpr MenuTreeDef kMenuTrees[] = {
    {"XnWebJSMenuTreeView", "AFillMenuItem", TXnHierarchy::kJSMenu, "MenuItem"},
    {"XnSiteStrucTreeView", "AFillSiteStruc", TXnHierarchy::kSiteStruc, "StructureItem"},
    {"XnWebMenuTreeView", "AFillMenuItemH", TXnHierarchy::kHtmlMenu, "MenuItem"},
};

}  // namespace

TFMain::TFMain(TCheckIniFile& ini, QWidget* parent) : QMainWindow(parent), ini_(ini) {
  setWindowTitle("Lumenforge Build - 4.0.0.1");
  setObjectName("FMain");
  resize(1000, 700);

  const int widths[4] = {150, 150, 120, 50};
  const char* texts[4] = {"", "No Connection", "Timer: Stop", "User: Unknown"};
  for (int i = 0; i < 4; ++i) {
    status_[i] = new QLabel(texts[i]);
    status_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    status_[i]->setFrameShape(QFrame::Panel);
    status_[i]->setFrameShadow(QFrame::Sunken);
    if (i < 3) {
      status_[i]->setFixedWidth(widths[i]);
      statusBar()->addWidget(status_[i]);
    } else {
      // The last panel takes the rest of the bar, as the platform's does.
      status_[i]->setMinimumWidth(widths[i]);
      statusBar()->addWidget(status_[i], 1);
    }
  }

  back_panel_ = new QWidget;
  back_panel_->setObjectName("BackPanel");
  auto* back = new QHBoxLayout(back_panel_);
  back->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->setObjectName("JvSplitter");
  back->addWidget(splitter_);

  auto* left = new QWidget;
  left->setObjectName("LeftPan");
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  left_layout->setSpacing(0);
  header_ = new QLabel("No Site");
  header_->setObjectName("JvNavPanelHeader");
  header_->setFixedHeight(28);
  header_->setContentsMargins(8, 0, 8, 0);
  // A label paints no background of its own by default; without this the Window colour set below
  // would not show.
  header_->setAutoFillBackground(true);
  QPalette pal = header_->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Mid));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::BrightText));
  header_->setPalette(pal);
  QFont bold = header_->font();
  bold.setBold(true);
  header_->setFont(bold);
  left_layout->addWidget(header_);
  pan_pag_ev_ = new QWidget;
  pan_pag_ev_->setObjectName("PanPagEV");
  // Drags over the pane reach PaneEvent through the event filter installed on the next line.
  pan_pag_ev_->setAcceptDrops(true);
  pan_pag_ev_->installEventFilter(this);
  // A frame taller or wider than the pane scrolls in it. Laid out in the
  // pane itself, a frame's minimum size became the window's, which then grew
  // past the screen and out of its maximized state.
  auto* pane_scroll = new QScrollArea;
  pane_scroll->setObjectName("PanPagEVScroll");
  pane_scroll->setFrameShape(QFrame::NoFrame);
  pane_scroll->setWidgetResizable(true);
  // Not a stop of its own in the Tab order: Tab goes from the trees to the
  // frame's controls as before, and the area shows the control it reaches.
  pane_scroll->setFocusPolicy(Qt::NoFocus);
  pane_scroll->setWidget(pan_pag_ev_);
  left_layout->addWidget(pane_scroll, 1);
  splitter_->addWidget(left);

  bands_ = new TXnBandStack;
  bands_->setObjectName("JvScrollMax");
  auto* right = new QWidget;
  right->setObjectName("RightPan");
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);
  right_layout->addWidget(bands_);
  right->setMinimumWidth(220);
  splitter_->addWidget(right);
  // Extra width goes to the editing pane on the left, while the band column keeps its width.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setSizes({700, 280});
  // Fills trees_, lists_, menu_trees_ and page_controls_, which AttachDataModule and
  // ShowFirstPages walk later.
  BuildBands();

  setCentralWidget(back_panel_);
  back_panel_->hide();

  // F10 reaches the menu bar from the keyboard.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  // menuWidget() is asked at each key press because SetTextMenu swaps the bars. menuBar() would
  // create an empty bar where there is none yet.
  QObject::connect(f10, &QShortcut::activated, this, [this] {
    if (QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget()); bar != nullptr && !bar->actions().isEmpty()) {
      bar->setActiveAction(bar->actions().first());
    }
  });
  // The signal belongs to the application, so focus changes in dialogs arrive here as well. The
  // hook may be empty and is tested each time.
  QObject::connect(qApp, &QApplication::focusChanged, this, [this] {
    if (OnFocusOrEditMenu) OnFocusOrEditMenu();
  });

  geometry_ = std::make_unique<TXnWidgetGeometry>(*this);
  // Only connects the store with the window's geometry, which must exist by now; the saved values
  // are applied later, by LoadGeometry.
  SetupFormGeometryStore(store_, "mainform", ini_, *geometry_);
}

TFMain::~TFMain() = default;

// Makes a tree and files it in trees_ with its adapter. The slot owns the adapter, while the
// widget belongs to its Qt parent once it is put on a page. The filter is kept for the expansion
// of nodes in WireTree.
QTreeWidget* TFMain::NewTree(const char* name, const char* filter) {
  auto* tree = new QTreeWidget;
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  // Makes a right click emit customContextMenuRequested, which leads to ShowPopup.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // Drag and drop events of an item view arrive at its viewport, so that is where drops have to be
  // allowed.
  tree->viewport()->setAcceptDrops(true);
  auto adapter = std::make_unique<TXnTreeWidgetAdapter>(*tree, &ToQString, &FromQString);
  adapter->SetImages(XnTreeNodeIcons());
  trees_.emplace(name, TreeSlot{tree, filter, std::move(adapter)});
  return tree;
}

QListWidget* TFMain::NewList(const char* name) {
  auto* list = new QListWidget;
  list->setObjectName(name);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  lists_.emplace(name, ListSlot{list, std::make_unique<TXnListWidgetAdapter>(*list)});
  return list;
}

// Combo boxes share lists_ with the list widgets, so the module fills both through the same kind
// of adapter. Code that needs a real list tells them apart with qobject_cast, as WireList and
// ListWidget do.
QComboBox* TFMain::NewCombo(const char* name) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  lists_.emplace(name, ListSlot{combo, std::make_unique<TXnListWidgetAdapter>(*combo)});
  return combo;
}

// Creates the control of one page and calls itself for the inner pages of kTabs. The pointer must
// point to a PageDef, a type local to this source file; the cast can not check it.
QWidget* TFMain::BuildPage(const void* def_ptr) {
  const PageDef& def = *static_cast<const PageDef*>(def_ptr);
  switch (def.kind) {
    case PageDef::kTree:
      return NewTree(def.name, def.extra);
    case PageDef::kList:
      return NewList(def.name);
    case PageDef::kComboTree: {
      auto* page = new QWidget;
      auto* layout = new QVBoxLayout(page);
      layout->setContentsMargins(2, 2, 2, 2);
      auto* row = new QHBoxLayout;
      row->addWidget(NewCombo(def.name), 1);
      auto* edit = new QToolButton;
      edit->setObjectName(QString(def.edit) + "Button");
      edit->setText("...");
      // No QAction exists yet at this point. The command name waits in this property until
      // AttachDataModule binds the button to it.
      edit->setProperty("command", def.edit);
      row->addWidget(edit);
      layout->addLayout(row);
      auto* tree = new QTreeWidget;
      tree->setObjectName(def.extra);
      tree->setHeaderHidden(true);
      tree->setContextMenuPolicy(Qt::CustomContextMenu);
      for (const MenuTreeDef& m : kMenuTrees) {
        // The string_view makes this a comparison of text, not of pointers. The two empty members
        // are filled by WireMenuTrees, when there is a module to edit.
        if (std::string_view(m.tree) == def.extra) menu_trees_.emplace(m.tree, MenuTreeSlot{tree, m.fill, {}, {}});
      }
      layout->addWidget(tree, 1);
      return page;
    }
    case PageDef::kTabs: {
      auto* tabs = new QTabWidget;
      tabs->setDocumentMode(true);
      page_controls_.push_back(tabs);
      for (const PageDef& inner : def.pages) tabs->addTab(BuildPage(&inner), inner.caption);
      return tabs;
    }
  }
  return nullptr;
}

void TFMain::BuildBands() {
  const auto defs = XnMainBands();
  const auto& contents = BandContents();
  for (size_t i = 0; i < defs.size(); ++i) {
    const BandContent& content = contents[i];
    QWidget* body;
    // A single page without a caption needs no tabs: "Meta" holds the tree TVMeta directly, while
    // "Html Pages" gets a tab widget with two pages.
    if (content.pages.size() == 1 && content.pages[0].caption[0] == '\0') {
      body = BuildPage(&content.pages[0]);
    } else {
      auto* tabs = new QTabWidget;
      tabs->setDocumentMode(true);
      page_controls_.push_back(tabs);
      for (const PageDef& page : content.pages) tabs->addTab(BuildPage(&page), page.caption);
      body = tabs;
    }
    // The name is passed with its length, so it need not end in a null character.
    bands_->AddBand(new TXnBand(QString::fromUtf8(defs[i].Name.data(), static_cast<qsizetype>(defs[i].Name.size())),
                                content.caption, body));
  }
  // Page changes run the page's commands; the path names band and pages.
  for (TXnBand* band : bands_->Bands()) {
    const QString band_caption = band->Caption();
    // The search goes through all levels, so inner tab widgets are connected too. It is done after
    // the pages are in place, because adding the first tab changes the current index and would
    // already run commands.
    for (QTabWidget* tabs : band->findChildren<QTabWidget*>()) {
      tabs->setProperty(kShownPage, tabs->currentIndex());
      QObject::connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, band_caption](int index) {
        // The index is -1 when the tab widget has no page left.
        if (index < 0) return;
        if (!MayLeaveFrame()) {
          // The page shown before stays, with the frame that could not be left.
          const QSignalBlocker block(tabs);
          // Signals are blocked here, or going back would emit currentChanged again and ask about
          // the same frame a second time.
          tabs->setCurrentIndex(tabs->property(kShownPage).toInt());
          return;
        }
        // Stored only once the frame could be left, so the property names the last page that was
        // really accepted.
        tabs->setProperty(kShownPage, index);
        QStringList path{tabs->tabText(index)};
        // Walks outwards and puts each enclosing tab's caption in front. For the inner page
        // Pictures the path starts as "Pictures", meets the outer tab widget and becomes
        // "Images/Pictures"; with the band it is "Design Objects/Images/Pictures", a key of
        // ShowCommands.
        for (QWidget* w = tabs->parentWidget(); w; w = w->parentWidget()) {
          auto* outer = qobject_cast<QTabWidget*>(w);
          if (outer == nullptr) continue;
          path.prepend(outer->tabText(outer->indexOf(outer->currentWidget())));
        }
        PageShown(band_caption + "/" + path.join('/'));
      });
    }
  }
  // Asked before a band opens or closes, as the page handler above asks for tabs.
  bands_->MayToggle = [this] { return MayLeaveFrame(); };
  bands_->OnBandToggled = [this](TXnBand& band, bool expanded) { BandToggled(band, expanded); };
}

// More than a question: it calls DeleteCurrentFrame and passes on its answer. Without a module
// there is nothing to leave, and an exception counts as a refusal, so the page or band stays as it
// was.
bool TFMain::MayLeaveFrame() {
  if (dm_ == nullptr) return true;
  try {
    return dm_->Frames.DeleteCurrentFrame();
  } catch (const std::exception&) {
    return false;
  }
}

// Connects the finished widgets with the module. The module receives plain pointers to adapters
// that this window owns, so DetachDataModule has to run before either side is destroyed. The
// action binding must come before the menus and the edit buttons, since both take their QActions
// from it.
void TFMain::AttachDataModule(TDM& dm) {
  dm_ = &dm;
  // Looks up the object trees only; for a menu tree or an unknown name the dragging code gets
  // null.
  dragging_ = std::make_unique<TXnTreeDragging>(dm, [this](const std::string& name) -> TXnTreeWidgetAdapter* {
    auto it = trees_.find(name);
    return it == trees_.end() ? nullptr : it->second.adapter.get();
  });
  for (auto& [name, slot] : trees_) {
    dm.Context.Trees[name] = slot.adapter.get();
    WireTree(slot);
  }
  for (auto& [name, slot] : lists_) {
    dm.Context.Lists[name] = slot.adapter.get();
    WireList(slot);
  }
  actions_ = std::make_unique<TXnQActionBinding>(dm.AM, this, [this](const std::string& what) {
    if (dm_ != nullptr && dm_->Context.Prompt != nullptr)
      dm_->Context.Prompt->MessageBox(what, std::string(CAPTWARNING), kMbOk | kMbIconWarning);
  });
  // Both bars are built now and live as long as the window. Only the first is put in place;
  // SetTextMenu exchanges them.
  main_menu_ = BuildMainMenu(false);
  main_menu_text_ = BuildMainMenu(true);
  setMenuBar(main_menu_);
  // The search also finds tool buttons that Qt makes itself, such as the scroll buttons of a tab
  // bar. They have no "command" property, so their empty name is passed over.
  for (QToolButton* edit : findChildren<QToolButton*>()) {
    const QString command = edit->property("command").toString();
    if (QAction* a = command.isEmpty() ? nullptr : actions_->Action(command.toStdString())) {
      // The button shows its command's state and runs it.
      edit->setDefaultAction(a);
      // setDefaultAction took over the action's text, so the dots are put back.
      edit->setText("...");
    }
  }
  const std::pair<const char*, const char*> combos[] = {
      {"CBListSiteStruc", "AListStrucChange"}, {"CBListMenu", "AListMenuChange"}, {"CBHtmlListMenu", "AListMenuChangeh"}};
  for (auto [combo, command] : combos) {
    // Found by object name, so the names in this small table must agree with BandContents.
    auto* box = findChild<QComboBox*>(combo);
    std::string cmd = command;
    // activated reports a choice by the user, even of the entry already shown. The module can fill
    // the box and set its index without starting the command.
    QObject::connect(box, &QComboBox::activated, this, [this, cmd] { dm_->AM.Execute(cmd); });
  }
  WireMenuTrees(dm);
}

// Gives each menu tree its data, its editing behaviour and its signals. The tree widgets have
// existed since BuildPage; what is added here depends on the module and is dropped again in
// DetachDataModule.
void TFMain::WireMenuTrees(TDM& dm) {
  // Many desktops take Alt-drag for moving windows: the keys that move a
  // menu entry by dragging are a setting ("Alt", "Ctrl+Shift", "none").
  unsigned drag_keys = xnssdroAlt;
  try {
    // An ini that can not be read leaves the Alt key set above.
    drag_keys = XnDragModifiers(ini_.Open().Load().ReadString("MenuTrees", "DragModifiers", "Alt"));
  } catch (const std::exception&) {
  }
  for (const MenuTreeDef& def : kMenuTrees) {
    MenuTreeSlot& slot = menu_trees_.at(def.tree);
    if (def.hierarchy == TXnHierarchy::kJSMenu) {
      slot.items = std::make_unique<TXnJSMenuPlaceItems>(dm.XnWebJSMenuItems);
    } else {
      // The site structure and the Html menu share one item class and differ only in the module
      // object behind it.
      slot.items = std::make_unique<TXnSiteStrucPlaceItems>(
          def.hierarchy == TXnHierarchy::kSiteStruc ? dm.XnWebSiteStruc : dm.XnHtmlMenuStruc);
    }
    // Takes the items by reference, so they must be created before it and destroyed after it.
    slot.tree = std::make_unique<TXnMenuTreeWidget>(*slot.widget, *slot.items, dm.XnDragObject, def.new_item,
                                                    XnTreeNodeIcons());
    slot.tree->View().ShiftButtons = drag_keys;
    const TXnHierarchy h = def.hierarchy;
    // The hierarchy is captured by value, so each tree reports its changes to the module under its
    // own kind.
    slot.tree->OnEdited = [this, h] { dm_->Menus.ItemsMoved(h); };
    slot.tree->OnRenamed = [this, h](int index, const std::string& caption) {
      dm_->Menus.ItemRenamed(h, index, caption);
    };
    // A caption typed in the tree meets the check of the entry frames.
    slot.tree->AcceptCaption = [this, h](const QString& caption) {
      // This check comes first and, when it refuses, ends without the message below. Only a
      // caption that passes it is tested for the characters an entry can not hold.
      if (dm_ != nullptr && RefuseUnstorableText(*dm_, caption, nullptr, EntryLanguages(*dm_, h))) return false;
      if (XnEntryTextStorable(FromQString(caption))) return true;
      if (dm_ != nullptr && dm_->Context.Prompt != nullptr) {
        dm_->Context.Prompt->MessageBox("The text of a link can not hold \";\" or a line break.", "Warning!",
                                        kMbOk | kMbIconWarning);
      }
      return false;
    };
    // The module keeps these as plain pointers; DetachDataModule sets them to null before the
    // trees are deleted.
    switch (h) {
      case TXnHierarchy::kJSMenu: dm.Menus.JSMenuTree = slot.tree.get(); break;
      case TXnHierarchy::kSiteStruc: dm.Menus.SiteStrucTree = slot.tree.get(); break;
      case TXnHierarchy::kHtmlMenu: dm.Menus.HtmlMenuTree = slot.tree.get(); break;
    }
    const std::string fill = def.fill;
    QObject::connect(slot.widget, &QTreeWidget::itemClicked, this, [this, fill] { dm_->AM.Execute(fill); });
    const std::string name = def.tree;
    QObject::connect(slot.widget, &QTreeWidget::customContextMenuRequested, this,
                     [this, name](const QPoint& at) { ShowPopup(name, at); });
    // Lets eventFilter see the keys, so that Return runs the same fill command as a click.
    slot.widget->installEventFilter(this);
  }
}

// First takes back the pointers the module holds, then deletes the objects that refer to the
// module, and clears dm_ last because the lines before still use it. A second call returns at
// once.
void TFMain::DetachDataModule() {
  if (dm_ == nullptr) return;
  for (auto& [name, slot] : trees_) dm_->Context.Trees.erase(name);
  for (auto& [name, slot] : lists_) dm_->Context.Lists.erase(name);
  dm_->Menus.JSMenuTree = nullptr;
  dm_->Menus.SiteStrucTree = nullptr;
  dm_->Menus.HtmlMenuTree = nullptr;
  for (auto& [name, slot] : menu_trees_) {
    // The tree goes before the items it refers to.
    slot.tree.reset();
    slot.items.reset();
  }
  actions_.reset();
  dragging_.reset();
  // From here on eventFilter, ShowPopup, PageShown and BandToggled do nothing of their own, as
  // they test this pointer first.
  dm_ = nullptr;
}

// close() leads to closeEvent, where quitting_ skips the question about unsaved changes but the
// geometry is still saved.
void TFMain::CloseAfterQuit() {
  quitting_ = true;
  close();
}

QTreeWidget* TFMain::TreeWidget(const std::string& name) const {
  if (auto it = trees_.find(name); it != trees_.end()) return it->second.widget;
  if (auto it = menu_trees_.find(name); it != menu_trees_.end()) return it->second.widget;
  return nullptr;
}

// Returns null for an unknown name and also for a combo box: "CBListMenu" is in lists_, but the
// cast to QListWidget fails.
QListWidget* TFMain::ListWidget(const std::string& name) const {
  auto it = lists_.find(name);
  return it == lists_.end() ? nullptr : qobject_cast<QListWidget*>(it->second.widget);
}

QMenuBar* TFMain::BuildMainMenu(bool text_menu) {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(text_menu ? "MainMenuText" : "MainMenu");
  // Needs actions_, so a bar can be built only after AttachDataModule has created the binding.
  BuildMenuBar(*bar, text_menu ? XnDmMainMenuText() : XnDmMainMenu(), *actions_);
  for (QAction* top : bar->actions()) {
    // The menu is recognised by its caption, so the text here must match the one in the menu
    // definitions.
    if (top->menu() != nullptr && top->text() == "Edit") {
      QObject::connect(top->menu(), &QMenu::aboutToShow, this, [this] {
        if (OnFocusOrEditMenu) OnFocusOrEditMenu();
      });
    }
  }
  // The bar is a child of the window from the start and would otherwise appear in it together with
  // the one in use.
  if (text_menu) bar->hide();
  return bar;
}

// Exchanges entries of the text menu for the editor's own QActions, matched by object name, going
// down through the submenus. An entry the editor binding does not know keeps the module's action.
// Nothing happens before the menus are built.
void TFMain::UseEditorActions(const TXnQActionBinding& editor) {
  if (main_menu_text_ == nullptr) return;
  std::function<void(QMenu&)> swap = [&](QMenu& menu) {
    // actions() returns a copy of the list, so inserting and removing below does not disturb the
    // loop.
    for (QAction* entry : menu.actions()) {
      if (entry->menu() != nullptr) {
        swap(*entry->menu());
        continue;
      }
      QAction* own = editor.Action(entry->objectName().toStdString());
      // The second test matters when this is called again: an entry already exchanged finds
      // itself, and without the test the removal below would take it out of the menu.
      if (own == nullptr || own == entry) continue;
      // Inserted before the old entry is removed, so the new one takes exactly its place.
      menu.insertAction(entry, own);
      menu.removeAction(entry);
    }
  };
  for (QAction* top : main_menu_text_->actions()) {
    if (top->menu() != nullptr) swap(*top->menu());
  }
}

void TFMain::WireTree(TreeSlot& slot) {
  QTreeWidget* tree = slot.widget;
  TXnTreeWidgetAdapter* adapter = slot.adapter.get();
  // The tree itself is watched for keys, its viewport for the events handed to the dragging code.
  tree->installEventFilter(this);
  tree->viewport()->installEventFilter(this);
  QObject::connect(tree, &QTreeWidget::itemClicked, this, [this, adapter] {
    // With Alt down a click does not open the object. The flag follows the key events seen in
    // eventFilter.
    if (alt_down_) return;
    // Set before the command runs, since the command's name is all that Execute is given.
    dm_->Context.TreeView = adapter;
    dm_->AM.Execute("ASelectObject");
  });
  const std::string filter = slot.filter;
  QObject::connect(tree, &QTreeWidget::itemExpanded, this, [this, adapter, filter](QTreeWidgetItem* item) {
    // The children are asked for only now, when the node opens, with the filter of this tree. The
    // node handle is the address of the item itself under another type.
    dm_->Trees.ExpandTreeView(*adapter, reinterpret_cast<TXnTreeNode*>(item), false, "", "", filter);
    // An open folder looks open.
    if (adapter->ImageIndex(reinterpret_cast<TXnTreeNode*>(item)) == 0) item->setIcon(0, XnTreeNodeIcons()[1]);
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, this, [adapter](QTreeWidgetItem* item) {
    // Expanding changes only the icon drawn. This test relies on the image index still being 0 to
    // know that the closed folder has to be put back.
    if (adapter->ImageIndex(reinterpret_cast<TXnTreeNode*>(item)) == 0) item->setIcon(0, XnTreeNodeIcons()[0]);
  });
  const std::string name = adapter->Name();
  QObject::connect(tree, &QTreeWidget::customContextMenuRequested, this,
                   [this, name](const QPoint& at) { ShowPopup(name, at); });
}

void TFMain::WireList(ListSlot& slot) {
  auto* list = qobject_cast<QListWidget*>(slot.widget);
  // A combo box from lists_; its signal is connected in AttachDataModule.
  if (list == nullptr) return;
  TXnListWidgetAdapter* adapter = slot.adapter.get();
  list->installEventFilter(this);
  QObject::connect(list, &QListWidget::itemClicked, this, [this, adapter] {
    dm_->Context.SelectedList = adapter;
    dm_->AM.Execute("ASelectObjectList");
  });
  const std::string name = adapter->Name();
  QObject::connect(list, &QListWidget::customContextMenuRequested, this,
                   [this, name](const QPoint& at) { ShowPopup(name, at); });
}

// Finds the menu that the module assigns to the control and shows it at a point in viewport
// coordinates. A control without a menu shows nothing. The name decides the preparation: object
// trees run a command first, menu trees only record the point, and lists need neither.
void TFMain::ShowPopup(const std::string& control, const QPoint& at) {
  if (dm_ == nullptr) return;
  TXnPopupMenu* menu = dm_->Trees.MenuOfTree(control);
  if (menu == nullptr) return;
  QWidget* viewport = nullptr;
  if (auto it = trees_.find(control); it != trees_.end()) {
    // The popup's point and tree (the mouse press already asked about
    // unsaved changes; a keyboard popup has no press).
    dm_->XnDragObject.SetCursor(at.x(), at.y());
    dm_->XnDragObject.SetSourceName(control);
    // Runs before RunPopup reads the entries, so changes the command makes to their state are seen
    // in the menu.
    dm_->AM.Execute("APopUpObjects");
    viewport = it->second.widget->viewport();
  } else if (QTreeWidget* tree = TreeWidget(control)) {
    // A menu tree adds its new items at this point.
    dm_->XnDragObject.SetCursor(at.x(), at.y());
    viewport = tree->viewport();
  } else if (QListWidget* list = ListWidget(control)) {
    viewport = list->viewport();
  }
  if (viewport != nullptr) RunPopup(*menu, viewport, at);
}

// Builds a QMenu for this one showing. An entry with items becomes a submenu, one with neither
// items nor an action becomes a separator, and one whose command has no QAction is left out.
void TFMain::RunPopup(const TXnPopupMenu& menu, QWidget* viewport, const QPoint& at) {
  QMenu popup(this);
  popup.setObjectName(QString::fromStdString(menu.Name));
  std::function<void(QMenu&, const std::vector<TXnMenuEntry>&)> add = [&](QMenu& into,
                                                                          const std::vector<TXnMenuEntry>& items) {
    for (const TXnMenuEntry& e : items) {
      if (!e.Items.empty()) {
        QMenu* sub = into.addMenu(QString::fromStdString(e.Name));
        sub->setObjectName(QString::fromStdString(e.Name));
        sub->setEnabled(e.Enabled);
        add(*sub, e.Items);
      } else if (e.Action.empty()) {
        into.addSeparator();
      } else if (QAction* a = actions_->Action(e.Action)) {
        // The entry's own state and its command's both decide.
        if (e.Enabled) {
          // The shared QAction is only shown here and not owned by the popup, so it outlives it
          // and keeps its current state.
          into.addAction(a);
        } else {
          // The shared QAction may also be in a menu bar or on a button, so it is not disabled
          // itself. A separate disabled entry with the same text is shown, and it goes away with
          // the popup.
          QAction* off = into.addAction(a->text());
          off->setObjectName(a->objectName());
          off->setEnabled(false);
        }
      }
    }
  };
  add(popup, menu.Items);
  // Blocks until the menu is closed, so popup and the references captured above stay valid while
  // it is open.
  popup.exec(viewport->mapToGlobal(at));
}

// Watches the editing pane, the trees and their viewports, the lists and the menu trees. It
// follows the Alt key, makes Return act as a click, and offers viewport events to the dragging
// code. Returning true keeps an event from the widget.
bool TFMain::eventFilter(QObject* watched, QEvent* event) {
  // Events come before a module is attached and after it is detached, when there is nothing to run
  // commands on.
  if (dm_ == nullptr) return QMainWindow::eventFilter(watched, event);
  if (watched == pan_pag_ev_) return PaneEvent(event) || QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier) alt_down_ = true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Return opens what the keyboard has chosen, as a click does.
      if (auto* tree = qobject_cast<QTreeWidget*>(watched); tree != nullptr && tree->currentItem() != nullptr) {
        if (auto it = trees_.find(tree->objectName().toStdString()); it != trees_.end()) {
          dm_->Context.TreeView = it->second.adapter.get();
          dm_->AM.Execute("ASelectObject");
          // The key ends here; otherwise the tree would handle the same Return as well.
          return true;
        }
        if (auto it = menu_trees_.find(tree->objectName().toStdString()); it != menu_trees_.end()) {
          dm_->AM.Execute(it->second.fill);
          return true;
        }
      }
      // A row of -1 means that nothing is chosen, and Return then goes on to the list.
      if (auto* list = qobject_cast<QListWidget*>(watched); list != nullptr && list->currentRow() >= 0) {
        if (auto it = lists_.find(list->objectName().toStdString()); it != lists_.end()) {
          dm_->Context.SelectedList = it->second.adapter.get();
          dm_->AM.Execute("ASelectObjectList");
          return true;
        }
      }
    }
  } else if (type == QEvent::KeyRelease) {
    // Looks at what is still held: letting go of Shift while Alt stays down leaves the flag set.
    if (!(static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) alt_down_ = false;
  }
  // Viewports are watched but the slots are stored under the tree's name, so the parent is looked
  // up. Menu trees are not in trees_ and end the search here.
  auto* tree = watched->parent() != nullptr ? qobject_cast<QTreeWidget*>(watched->parent()) : nullptr;
  auto it = tree != nullptr ? trees_.find(tree->objectName().toStdString()) : trees_.end();
  if (it != trees_.end() && tree->viewport() == watched && dragging_ &&
      dragging_->ViewportEvent(*it->second.widget, *it->second.adapter, event)) {
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Handles a tree node dragged over the editing pane. The result says whether the event was dealt
// with, not whether the node was taken: a refused node also gives true.
bool TFMain::PaneEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  // Drag enter and drag move events derive from QDropEvent, so the cast holds for the three types
  // let through.
  auto* drop = static_cast<QDropEvent*>(event);
  std::string tree;
  int id = 0;
  // Anything else being dragged, such as plain text, is left to the default handling.
  if (!XnNodeDrag(drop->mimeData(), tree, id)) return false;
  try {
    // The editing frame shown decides, through the data module.
    const bool taken = type == QEvent::Drop ? dm_->Frames.FrameDragDrop(tree, id) : dm_->Frames.FrameDragOver(tree, id);
    if (taken) {
      // Reported as a copy, so the source of the drag is not told that its node has moved away.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
    } else {
      drop->ignore();
    }
  } catch (const std::exception& e) {
    // The exception ends here and is not let out into Qt's event handling; the drop is refused and
    // the message shown.
    drop->ignore();
    if (dm_->Context.Prompt != nullptr) dm_->Context.Prompt->MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
  }
  return true;
}

void TFMain::RunCommands(const std::vector<std::string>& commands) {
  // Runs in list order, so a command that fills a list comes before the one that reacts to its
  // selection. If one throws, the rest are skipped and the caller drops the exception.
  for (const std::string& c : commands) dm_->AM.Execute(c);
}

void TFMain::BandToggled(TXnBand& band, bool expanded) {
  if (dm_ == nullptr) return;
  try {
    dm_->Frames.DeleteCurrentFrame();
    // Closing a band only removes the frame; the commands are for a band that opens.
    if (!expanded) return;
    auto it = ShowCommands().find(band.Caption());
    if (it != ShowCommands().end()) RunCommands(it->second);
    if (band.Caption() == "Structures") bands_->update();
  } catch (const std::exception&) {
  }
}

void TFMain::PageShown(const QString& path) {
  if (dm_ == nullptr) return;
  try {
    dm_->Frames.DeleteCurrentFrame();
    // An exact match of the whole path: "Galleries/Templates" runs AFillGalleryTmplList, while a
    // path that is not listed leaves the page as it is.
    auto it = ShowCommands().find(path);
    if (it != ShowCommands().end()) RunCommands(it->second);
  } catch (const std::exception&) {
  }
}

bool TFMain::BandVisible(const std::string& caption) const {
  TXnBand* band = bands_->Band(ToQString(caption));
  // isHidden() tells whether the band itself was hidden. isVisible() would also be false as long
  // as the main window is not shown.
  return band != nullptr && !band->isHidden();
}

void TFMain::SetBandVisible(const std::string& caption, bool visible) {
  if (TXnBand* band = bands_->Band(ToQString(caption))) band->setVisible(visible);
}

void TFMain::CollapseBand(const std::string& caption) {
  if (TXnBand* band = bands_->Band(ToQString(caption))) band->SetExpanded(false);
}

// Computes the order of the bands from which of them are hidden and lays the column out again.
// Results are matched to the bands by position.
void TFMain::SetBandsTop() {
  const std::vector<TXnBand*>& bands = bands_->Bands();
  // A plain array, because vector<bool> packs its values into bits and can not be viewed as a span
  // of bool.
  const std::unique_ptr<bool[]> visible(new bool[bands.size()]);
  for (size_t i = 0; i < bands.size(); ++i) visible[i] = !bands[i]->isHidden();
  const std::vector<int> order = XnBandOrder(std::span<const bool>(visible.get(), bands.size()));
  for (size_t i = 0; i < order.size(); ++i) bands[i]->Order = order[i];
  bands_->Reorder();
  ToolsInit();
}

int TFMain::GetScrollBandCount() const { return bands_->VisibleCount(); }

void TFMain::SetHeader(const std::string& text) { header_->setText(ToQString(text)); }
QString TFMain::HeaderText() const { return header_->text(); }

void TFMain::SetBackPanelVisible(bool visible) { back_panel_->setVisible(visible); }

void TFMain::ToolsInit() { bands_->ToolsInit(); }

void TFMain::SetStatusText(int panel, const std::string& text) {
  // Panels are numbered 0 to 3; other numbers are ignored here and give an empty string in
  // StatusText.
  if (panel >= 0 && panel < 4) status_[panel]->setText(ToQString(text));
}
QString TFMain::StatusText(int panel) const { return panel >= 0 && panel < 4 ? status_[panel]->text() : QString(); }

// Shows one of the two menu bars. Nothing is done before they exist or when the wanted one is
// already in place.
void TFMain::SetTextMenu(bool text_menu) {
  if (main_menu_ == nullptr) return;
  QMenuBar* show = text_menu ? main_menu_text_ : main_menu_;
  if (menuBar() == show) return;
  // setMenuBar deletes (later) the bar it replaces: take it out of the
  // layout first, so the two bars live as long as the window.
  QWidget* old = menuWidget();
  layout()->setMenuBar(nullptr);
  // Out of the layout it is still a child of the window and would go on being painted there.
  if (old != nullptr) old->hide();
  setMenuBar(show);
  // The bar was hidden when it was built or last replaced, and placing it does not undo that.
  show->show();
}

// Puts every tab widget back on its first page without asking about the frame and without running
// page commands. The handler that records the page does not run while signals are blocked, so the
// property is set by hand.
void TFMain::ShowFirstPages() {
  for (QTabWidget* tabs : page_controls_) {
    const QSignalBlocker block(tabs);
    tabs->setCurrentIndex(0);
    tabs->setProperty(kShownPage, 0);
  }
}

void TFMain::LoadGeometry() {
  try {
    // If the stored values can not be read, the exception is dropped and the window opens all the
    // same.
    store_.GetStoreParameters();
  } catch (const std::exception&) {
  }
}

void TFMain::SaveGeometry() {
  try {
    // A failure is dropped, so it can not keep the window from closing.
    store_.SetStoreParameters();
  } catch (const std::exception&) {
  }
}

void TFMain::closeEvent(QCloseEvent* event) {
  // The close box asks about unsaved changes as File > Quit does, and a
  // save confirmed there that did not complete keeps the window open.
  if (!quitting_ && dm_ != nullptr) {
    bool may_close = true;
    try {
      // The property dialog lets go of its bindings before the question is asked. The hook may be
      // empty.
      if (dm_->Dialogs.ReleasePropertyDialog) dm_->Dialogs.ReleasePropertyDialog();
      // If this throws, may_close keeps its value true and the window closes.
      may_close = dm_->XnModifWarn.Activate();
    } catch (const std::exception&) {
    }
    if (!may_close) {
      // Keeps the window open; the geometry is saved only on a close that goes through.
      event->ignore();
      return;
    }
  }
  SaveGeometry();
  event->accept();
}

void TFMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ToolsInit();
}

}  // namespace lumen
