#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <sstream>

#include "editor/app/band_stack.h"
#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/start_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/core/module/tree_commands.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_re_actions.h"
#include "richtext/edit/vellum_edit.h"
#include "editor/ui/action_binding.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// What running one command did, as a user would see it: the windows it
// opened (class names), the questions and messages it showed, the rows it
// wrote or removed, the bands and tree entries it changed, the page it
// opened in the browser. "disabled: <why>" for a command that cannot run.
using Effects = std::map<std::string, std::string>;

// Walks every command reachable from the shipped program's menus, band
// buttons and popup menus, runs each one as a user does (clicking its entry)
// and writes down what it did.
class CommandWalker {
 public:
  CommandWalker(TLumdesk& app, testing::DmDatabase& d) : app_(app), w_(app.FMain()), d_(d) {
    app_.Prompt().OnShow = [this](QMessageBox& box) {
      log_.push_back("asks \"" + box.text().toStdString() + "\"");
      // Yes to the delete questions, No to the others (saving, leaving).
      box.button(box.windowTitle().startsWith("Warning") ? QMessageBox::Yes : QMessageBox::No) != nullptr
          ? box.button(box.windowTitle().startsWith("Warning") ? QMessageBox::Yes : QMessageBox::No)->click()
          : box.reject();
    };
    app_.OpenUrl = [this](const QUrl& url) {
      log_.push_back("opens in the browser " + url.fileName().toStdString());
      return true;
    };
  }

  // Every command reachable from the menus, the band buttons and the popups.
  std::set<std::string> Reachable() {
    std::set<std::string> out;
    for (QAction* a : MainMenuEntries()) out.insert(a->objectName().toStdString());
    for (QToolButton* b : w_.findChildren<QToolButton*>())
      if (b->defaultAction() != nullptr) out.insert(b->defaultAction()->objectName().toStdString());
    for (const std::string& control : PopupControls()) {
      std::function<void(const std::vector<TXnMenuEntry>&)> entries = [&](const std::vector<TXnMenuEntry>& items) {
        for (const TXnMenuEntry& e : items) {
          if (!e.Items.empty()) entries(e.Items);
          else if (!e.Action.empty()) out.insert(e.Action);
        }
      };
      entries(app_.DM().Trees.MenuOfTree(control)->Items);
    }
    return out;
  }

  // The command entries of both main menus, in their order.
  std::vector<QAction*> MainMenuEntries() {
    std::vector<QAction*> out;
    for (QMenuBar* bar : {w_.MainMenu(), w_.MainMenuText()}) {
      for (QAction* top : bar->actions()) {
        if (top->menu() != nullptr) testing::ForEachEntry(*top->menu(), [&](QAction& a) { out.push_back(&a); });
      }
    }
    return out;
  }

  // The trees and lists of the window that have a popup menu.
  std::vector<std::string> PopupControls() {
    std::vector<std::string> out;
    for (QWidget* c : w_.findChildren<QWidget*>()) {
      if (qobject_cast<QTreeWidget*>(c) == nullptr && qobject_cast<QListWidget*>(c) == nullptr) continue;
      if (app_.DM().Trees.MenuOfTree(c->objectName().toStdString()) != nullptr) {
        out.push_back(c->objectName().toStdString());
      }
    }
    return out;
  }

  Effects Walk() {
    Effects out;
    // Logging in through File > Database first: the other commands need it.
    QAction* login = w_.Actions()->Action("AAuthorization");
    Run(out, "AAuthorization", [login] {
      login->trigger();
      return true;
    });
    // The main menus' entries (Quit runs last); the band toggles first,
    // since every band is hidden after a first login.
    const std::vector<QAction*> entries = MainMenuEntries();
    for (QAction* a : entries) {
      const std::string name = a->objectName().toStdString();
      if (!name.starts_with("AToggle") || out.contains(name)) continue;
      Run(out, name, [a] {
        if (!a->isEnabled()) return false;
        a->trigger();
        return true;
      });
    }
    // A menu, a site structure and an HTML menu chosen in their lists, so
    // that their trees have something to work on.
    for (const char* list : {"CBListMenu", "CBListSiteStruc", "CBHtmlListMenu"}) {
      auto* combo = w_.findChild<QComboBox*>(list);
      Show(combo);
      combo->setCurrentIndex(0);
      emit combo->activated(0);
    }
    // The popups, each tree shown as a user opens its band and tab:
    // on empty space (new objects), on the first folder (new folders), on
    // the first object (deletes).
    for (const std::string& control : PopupControls()) {
      QWidget* widget = Show(control);
      QWidget* viewport = qobject_cast<QAbstractScrollArea*>(widget)->viewport();
      const QPoint empty(viewport->width() - 3, viewport->height() - 3);
      // A menu tree first gets an item with a sub-item, as a user adds them
      // from its popup (on empty space, then on the item), shown folded.
      const std::vector<std::string> commands = PopupEntries(control, empty);
      const bool menu_tree = control == "XnWebJSMenuTreeView" || control == "XnSiteStrucTreeView" ||
                             control == "XnWebMenuTreeView";
      if (auto* tree = qobject_cast<QTreeWidget*>(widget); menu_tree && !commands.empty()) {
        Popup(control, empty, commands[0]);
        if (tree->topLevelItemCount() > 0) Popup(control, tree->visualItemRect(tree->topLevelItem(0)).center(), commands[0]);
        tree->collapseAll();
      }
      for (const std::string& command : commands) Run(out, command, [&] {
        return Popup(control, empty, command);
      });
      if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        for (bool folder : {true, false}) {
          QTreeWidgetItem* node = FirstNode(*tree, folder);
          if (node == nullptr) continue;
          for (QTreeWidgetItem* p = node->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
          tree->scrollToItem(node);
          QApplication::processEvents();
          const QPoint at = tree->visualItemRect(node).center();
          for (const std::string& command : PopupEntries(control, at)) {
            if (out.contains(command) && out[command].starts_with("disabled")) out.erase(command);
            if (out.contains(command)) continue;
            Run(out, command, [&] { return Popup(control, at, command); });
            if (!folder) break;  // the object is gone after the first command that ran
          }
        }
      }
      for (const std::string& command : PopupEntries(control, empty, true)) {
        if (!out.contains(command)) out[command] = Disabled(command);
      }
    }
    // The buttons beside the drop-down lists.
    for (QToolButton* b : w_.findChildren<QToolButton*>()) {
      QAction* a = b->defaultAction();
      if (a == nullptr) continue;
      Show(b);
      Run(out, a->objectName().toStdString(), [b] {
        if (!b->isEnabled()) return false;
        b->click();
        return true;
      });
    }
    QAction* quit = nullptr;
    for (QAction* a : entries) {
      const std::string name = a->objectName().toStdString();
      if (name == "AQuit") {
        quit = a;
        continue;
      }
      if (out.contains(name)) continue;
      Run(out, name, [a] {
        if (!a->isEnabled()) return false;
        a->trigger();
        return true;
      });
    }
    if (quit != nullptr) {
      Run(out, "AQuit", [quit] {
        if (!quit->isEnabled()) return false;
        quit->trigger();
        return true;
      });
      if (!w_.isVisible()) {
        std::string& quit_effect = out["AQuit"];
        quit_effect = (quit_effect == "nothing" ? "" : quit_effect + "; ") + "closes the main window";
      }
    }
    return out;
  }

 private:
  // Expands the band and chooses the tabs that show `control` (which fills
  // it, as a user's click does).
  QWidget* Show(const std::string& control) {
    QWidget* widget = w_.findChild<QWidget*>(QString::fromStdString(control));
    Show(widget);
    return widget;
  }
  void Show(QWidget* widget) { testing::ShowControl(w_, widget); }

  // The first folder, or the first object, the tree shows.
  QTreeWidgetItem* FirstNode(QTreeWidget& tree, bool folder) {
    std::set<std::string> names;
    for (const auto& row : d_.db.Query(std::string("SELECT name FROM rtree WHERE label = '") +
                                       (folder ? "folder" : "item") + "'")) {
      names.insert(row[0]);
    }
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
      if (names.contains((*it)->text(0).toStdString())) return *it;
    }
    return nullptr;
  }

  // The commands of the popup opened at `at`: the enabled ones, or (with
  // `all`) every one.
  std::vector<std::string> PopupEntries(const std::string& control, const QPoint& at, bool all = false) {
    std::vector<std::string> out;
    testing::WithPopup(w_, control, at, [&](QMenu& menu) {
      testing::ForEachEntry(menu, [&](QAction& a) {
        if (all || a.isEnabled()) out.push_back(a.objectName().toStdString());
      });
    });
    return out;
  }

  bool Popup(const std::string& control, const QPoint& at, const std::string& command) {
    return testing::ClickInPopup(w_, control, at, command);
  }

  std::string Disabled(const std::string& command) {
    const TXnAction& a = app_.DM().AM.Get(command);
    if (!a.Missing().empty()) return "disabled: " + a.Missing();
    if (!a.OnExecute) return "disabled: no handler";
    return "disabled";
  }

  std::map<std::string, int> Rows() {
    std::map<std::string, int> out;
    for (const auto& row : d_.db.Query("SELECT label, COUNT(*) FROM rtree GROUP BY label")) {
      out[row[0]] = std::stoi(row[1]);
    }
    return out;
  }
  std::set<std::string> VisibleBands() {
    std::set<std::string> out;
    for (TXnBand* b : w_.Bands()->Bands())
      if (!b->isHidden()) out.insert(b->Caption().toStdString());
    return out;
  }
  std::map<std::string, std::pair<int, int>> TreeItems() {
    std::map<std::string, std::pair<int, int>> out;
    for (const char* name : {"XnWebJSMenuTreeView", "XnSiteStrucTreeView", "XnWebMenuTreeView"}) {
      QTreeWidget* tree = w_.TreeWidget(name);
      int items = 0, expanded = 0;
      for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        ++items;
        if ((*it)->isExpanded()) ++expanded;
      }
      out[name] = {items, expanded};
    }
    return out;
  }

  // Runs one command through `click` and writes down what happened.
  void Run(Effects& out, const std::string& command, const std::function<bool()>& click) {
    log_.clear();
    const auto rows = Rows();
    const auto bands = VisibleBands();
    const auto trees = TreeItems();
    const int user = app_.DM().XnAdml.UserId();
    // Every window the command opens modally is noted and closed, as a user
    // who looked at it would.
    auto watching = std::make_shared<bool>(true);
    auto watch = std::make_shared<std::function<void()>>();
    *watch = [this, watching, weak = std::weak_ptr<std::function<void()>>(watch)] {
      if (!*watching) return;
      auto again = [weak] {
        if (auto w = weak.lock()) (*w)();
      };
      if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && !qobject_cast<QMessageBox*>(modal)) {
        if (dynamic_cast<TFAuthorization*>(modal) != nullptr) {
          // The login script answers this one.
          if (log_.empty() || log_.back() != "opens the login dialog") log_.push_back("opens the login dialog");
        } else {
          log_.push_back("opens " + modal->objectName().toStdString());
          // What the user sees, opened from the program's own menu entry.
          QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
          QApplication::sendPostedEvents();
          if (modal->layout() != nullptr) modal->layout()->activate();
          modal->grab().save(QString(LUMEN_TEST_OUTPUT_DIR) + "/walk_" + modal->objectName() + ".png");
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
          else modal->close();
        }
      }
      QTimer::singleShot(5, again);
    };
    QTimer::singleShot(0, [weak = std::weak_ptr<std::function<void()>>(watch)] {
      if (auto w = weak.lock()) (*w)();
    });
    const bool ran = click();
    *watching = false;
    QApplication::processEvents();
    if (!ran) {
      if (!out.contains(command)) out[command] = Disabled(command);
      return;
    }
    for (const auto& [label, n] : Rows()) {
      const int before = rows.contains(label) ? rows.at(label) : 0;
      if (n > before) log_.push_back("adds " + std::to_string(n - before) + " " + label);
      if (n < before) log_.push_back("removes " + std::to_string(before - n) + " " + label);
    }
    for (const auto& [label, n] : rows) {
      if (!Rows().contains(label)) log_.push_back("removes " + std::to_string(n) + " " + label);
    }
    const auto now = VisibleBands();
    for (const std::string& b : bands)
      if (!now.contains(b)) log_.push_back("hides band " + b);
    for (const std::string& b : now)
      if (!bands.contains(b)) log_.push_back("shows band " + b);
    for (const auto& [name, counts] : TreeItems()) {
      const auto [items, expanded] = trees.at(name);
      if (counts.first != items) log_.push_back(name + " items " + std::to_string(items) + "->" + std::to_string(counts.first));
      if (counts.second > expanded) log_.push_back("expands " + name);
      if (counts.second < expanded) log_.push_back("collapses " + name);
    }
    if (app_.DM().XnAdml.UserId() != user) log_.push_back("logs in as " + std::to_string(app_.DM().XnAdml.UserId()));
    std::string text;
    for (const std::string& l : log_) text += (text.empty() ? "" : "; ") + l;
    out[command] = text.empty() ? "nothing" : text;
  }

  TLumdesk& app_;
  TFMain& w_;
  testing::DmDatabase& d_;
  std::vector<std::string> log_;
};

// The shipped program on an editor database with a site that has a
// language, one menu and one site structure, logged in as the administrator
// through the File menu's login command and the dialog.
class CommandWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    const int site = d_.AddSite("Demo");
    d_.AddRow("item", site, "Main", "menujsitems", 1, 1);
    d_.AddRow("item", site, "Map", "sitestruc", 1, 1);
    d_.AddRow("item", site, "Top", "htmlmenu", 1, 1);
    d_.AddPart(site, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang><fsizelim>0</fsizelim>");
  }

  Effects WalkTheProgram(const std::function<void(TLumdesk&)>& before = nullptr) {
    TLumdesk app;
    if (before) before(app);
    TFMain& w = app.FMain();
    app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
    w.resize(1000, 900);
    testing::ScriptLogin(app, "webmaster", "webmaster");
    CommandWalker walker(app, d_);
    reachable_ = walker.Reachable();
    return walker.Walk();
  }

  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  std::set<std::string> reachable_;
};

// What each command reachable in the shipped program does when a user
// clicks it, or why it is disabled. A command whose window comes with a
// later piece of work says so in its reason.
const Effects& Expected() {
  static const Effects kExpected = {
      {"AAddMenuItem", "XnWebJSMenuTreeView items 2->3"},
      {"AAddMenuItemH", "XnWebMenuTreeView items 2->3"},
      {"AAddSiteStructItem", "XnSiteStrucTreeView items 2->3"},
      {"AAddTextTemplate", "adds 1 folder; adds 1 item"},
      // A first login shows no band: the Tools toggles bring them back.
      {"AAuthorization", "opens the login dialog; hides band Design Objects; hides band Galleries; hides band Html Links; hides band Html Pages; hides band Menu; hides band Meta; hides band Miscellaneous; hides band Search Machine; hides band Statistics; hides band Structures; logs in as 1"},
      {"ACollaps", "collapses XnWebJSMenuTreeView"},
      {"ACollapsH", "collapses XnWebMenuTreeView"},
      {"AConnections", "opens TFSetConnection"},
      {"AContextsList", "opens TFListContexts"},
      // The first call creates the folder "CSS STYLES" with one style set.
      {"ACssStyleChoice", "opens TFCSSChoice; adds 1 folder; adds 1 item"},
      {"ACurrentUserPass", "opens TFNewPsw"},
      {"ADataLanguage", "opens TFSQLTableCreator"},
      {"ADeleteBack", "removes 1 item"},
      {"ADeleteFavoritIcon", "removes 1 item"},
      {"ADeleteGallery", "removes 1 item"},
      {"ADeleteHtmlPage", "removes 1 item"},
      {"ADeleteLinks", "removes 1 item"},
      {"ADeleteMenuItem", "XnWebJSMenuTreeView items 3->2"},
      {"ADeleteMenuItemH", "XnWebMenuTreeView items 3->2"},
      {"ADeleteMeta", "removes 1 item"},
      {"ADeleteMisc", "removes 1 item"},
      {"ADeleteObjImage", "removes 1 item"},
      {"ADeleteObjText", "removes 1 item"},
      {"ADeleteSearch", "removes 1 item"},
      {"ADeleteStat", "removes 1 item"},
      {"ADeleteStructItem", "XnSiteStrucTreeView items 3->2"},
      {"ADeleteTextTemplate", "removes 1 item"},
      {"ADeleteVotes", "removes 1 item"},
      {"ADeleteWebObject", "removes 1 item"},
      {"AExpand", "expands XnWebJSMenuTreeView"},
      {"AExpandH", "expands XnWebMenuTreeView"},
      {"AFormActionListManage", "opens TFListHtmlFormAction"},
      {"AGalleryTmplListManage", "opens TFListGalleryTmpl"},
      {"AGetMenuTeplateList", "opens TFListTemplMenu"},
      {"AHelp", "opens in the browser lumdesk.html"},
      {"AHtmlMenuTmplList", "opens TFListHtmlMenuItemTmpl"},
      {"AListVirtPathTmplManage", "opens TFListVirtPathTmpl"},
      {"AMPref", "opens TFPreference"},
      {"AMUsers", "opens TFUsers"},
      {"ANewAdobeAcrobatReader", "adds 1 folder; adds 1 item"},
      {"ANewArchive", "adds 1 folder; adds 1 item"},
      {"ANewBackground", "adds 1 folder; adds 1 item"},
      {"ANewFavicon", "adds 1 folder; adds 1 item"},
      {"ANewFavoritIconFolder", "adds 1 folder"},
      {"ANewFolderBack", "adds 1 folder"},
      {"ANewFolderMisc", "adds 1 folder"},
      {"ANewGallery", "adds 1 folder; adds 1 item"},
      {"ANewGalleryFolder", "adds 1 folder"},
      {"ANewHtmlPage", "adds 1 folder; adds 1 item"},
      {"ANewHtmlPageFolder", "adds 1 folder"},
      {"ANewImage", "adds 1 folder; adds 1 item"},
      {"ANewImageFolder", "adds 1 folder"},
      {"ANewLinkFile", "adds 1 folder; adds 1 item"},
      {"ANewLinkFolder", "adds 1 folder"},
      {"ANewLinkFtp", "adds 1 folder; adds 1 item"},
      {"ANewLinkGopher", "adds 1 folder; adds 1 item"},
      {"ANewLinkHttp", "adds 1 folder; adds 1 item"},
      {"ANewLinkHttps", "adds 1 folder; adds 1 item"},
      {"ANewLinkMailto", "adds 1 folder; adds 1 item"},
      {"ANewLinkNews", "adds 1 folder; adds 1 item"},
      {"ANewLinkTelnet", "adds 1 folder; adds 1 item"},
      {"ANewLinkWais", "adds 1 folder; adds 1 item"},
      {"ANewMSExcel", "adds 1 folder; adds 1 item"},
      {"ANewMSPowerPoint", "adds 1 folder; adds 1 item"},
      {"ANewMSWord", "adds 1 folder; adds 1 item"},
      {"ANewMetaCustom", "adds 1 folder; adds 1 item"},
      {"ANewMetaDescription", "adds 1 folder; adds 1 item"},
      {"ANewMetaFolder", "adds 1 folder"},
      {"ANewMetaKeywords", "adds 1 folder; adds 1 item"},
      {"ANewMetaRefresh", "adds 1 folder; adds 1 item"},
      {"ANewMiscHtmlCode", "adds 1 folder; adds 1 item"},
      {"ANewRTF", "adds 1 folder; adds 1 item"},
      {"ANewSearch", "adds 1 folder; adds 1 item"},
      {"ANewSearchFolder", "adds 1 folder"},
      {"ANewSearchTemlate", "opens TFListSearchTemplate"},
      {"ANewShockwaveFlash", "adds 1 folder; adds 1 item"},
      {"ANewSimpleText", "adds 1 folder; adds 1 item"},
      {"ANewStatFolder", "adds 1 folder"},
      {"ANewStatHtmlForm", "adds 1 folder; adds 1 item"},
      {"ANewStatRequest", "adds 1 folder; adds 1 item"},
      {"ANewStatVisit", "adds 1 folder; adds 1 item"},
      {"ANewText", "adds 1 folder; adds 1 item"},
      {"ANewTextFolder", "adds 1 folder"},
      {"ANewTextTmplFolder", "adds 1 folder"},
      {"ANewVotes", "adds 1 folder; adds 1 item"},
      {"ANewVotesFolder", "adds 1 folder"},
      {"ANewWebObjectFolder", "adds 1 folder"},
      {"AQuit", "closes the main window"},
      {"ARegisterUserListManage", "opens TFListRegisterUser"},
      {"ASBListMenuEdit", "opens TFListMenus"},
      {"ASBListMenuEditH", "opens TFListMenuStruc"},
      {"ASBListSiteStrucEdit", "opens TFListSiteStruc"},
      {"ASiteRegisteredUserGroups", "opens TFListOfGroups"},
      {"ASiteRegisteredUsers", "opens TFSiteRegisteredUsers"},
      {"ASiteStructCollaps", "collapses XnSiteStrucTreeView"},
      {"ASiteStructExpand", "expands XnSiteStrucTreeView"},
      {"ASynchronizing", "opens TFWebTalking"},
      {"AToggleDesignObject", "shows band Design Objects"},
      {"AToggleGallery", "shows band Galleries"},
      {"AToggleHtmlLinks", "shows band Html Links"},
      {"AToggleHtmlPages", "shows band Html Pages"},
      {"AToggleJSMenu", "shows band Menu"},
      {"AToggleMeta", "shows band Meta"},
      {"AToggleMisc", "shows band Miscellaneous"},
      {"AToggleSearchMachine", "shows band Search Machine"},
      {"AToggleStat", "shows band Statistics"},
      {"AToggleStructure", "shows band Structures"},
      {"AVotesTmplListManage", "opens TFListVotesTmpl"},
      // The Edit commands follow the focused control: nothing editable has
      // the focus during the walk.
      {"EditCopy1", "disabled"},
      {"EditCut1", "disabled"},
      {"EditPaste1", "disabled"},
      {"EditSelectAll1", "disabled"},
      {"EditUndo1", "disabled"},
      // The rich-text commands act on the text editor that has the focus:
      // no text is open during the walk (the walk of the Edit menu with a
      // text open is below).
      {"XNActionFindNext1", "disabled"},
      {"XNActionReplace1", "disabled"},
      {"XnActionCopy1", "disabled"},
      {"XnActionCut1", "disabled"},
      {"XnActionFind1", "disabled"},
      {"XnActionPaste1", "disabled"},
      {"XnActionRedo1", "disabled"},
      {"XnActionSelectAll1", "disabled"},
      {"XnActionUndo1", "disabled"},
  };
  return kExpected;
}

// The commands whose effect differs from the table, with what they did.
std::vector<std::string> Differences(const Effects& effects, const std::set<std::string>& reachable) {
  std::vector<std::string> out;
  for (const std::string& command : reachable) {
    if (!Expected().contains(command)) out.push_back(command + ": reachable but not in the table");
  }
  for (const auto& [command, expected] : Expected()) {
    if (!reachable.contains(command)) {
      out.push_back(command + ": not reachable");
      continue;
    }
    auto it = effects.find(command);
    const std::string got = it == effects.end() ? "not walked" : it->second;
    if (got != expected) out.push_back(command + ": " + got);
  }
  return out;
}

TEST_F(CommandWalkTest, EveryReachableCommandDoesItsJobOrSaysWhyNot) {
  const Effects effects = WalkTheProgram();
  EXPECT_EQ(reachable_.size(), Expected().size());
  EXPECT_EQ(Differences(effects, reachable_), std::vector<std::string>{});
  // No command is enabled and does nothing.
  for (const auto& [command, effect] : effects) EXPECT_NE(effect, "nothing") << command;
}

TEST_F(CommandWalkTest, ACommandWhoseHandlerIsUnsetIsCaught) {
  const Effects effects = WalkTheProgram([](TLumdesk& app) {
    app.DM().AM.SetHandler("AHelp", nullptr);
    app.DM().AM.SetHandler("ANewLinkWais", nullptr);
  });
  EXPECT_EQ(Differences(effects, reachable_),
            (std::vector<std::string>{"AHelp: disabled: no handler", "ANewLinkWais: disabled: no handler"}));
}

// With a text open in its frame, the Edit menu a user sees (the text
// frame's main menu) acts on that text: each entry in the order a user
// might try them, with what it did to the text, the selection, the
// clipboard and the find windows.
TEST_F(CommandWalkTest, WithATextOpenTheEditMenuActsOnIt) {
  const int texts = d_.AddRoot(std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'")), "TEXTS", "htmobjtext");
  const int text = d_.AddRow("item", texts, "Letter", "htmobjtext", 1, 1);
  TLumdesk app;
  app.FMain().resize(1000, 900);
  testing::StartAndLogIn(app, "webmaster");
  testing::OpenFromTree(app, d_, text);
  auto* frame = dynamic_cast<TFrObjectText*>(app.DM().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  TXnVellumEdit& ed = *frame->Vellum();
  ed.setFocus();
  ed.InsertTextW_(u"Dear reader");
  ed.OnEnterPress(false);
  ed.InsertTextW_(u"Hello");
  QApplication::clipboard()->setText("before");
  ASSERT_EQ(app.FMain().menuBar(), app.FMain().MainMenuText());

  auto entry = [&](const std::string& name) -> QAction* {
    for (QAction* top : app.FMain().menuBar()->actions()) {
      if (top->text() != "Edit" || top->menu() == nullptr) continue;
      emit top->menu()->aboutToShow();
      for (QAction* a : top->menu()->actions())
        if (a->objectName().toStdString() == name) return a;
    }
    return nullptr;
  };
  auto whole_text = [&] {
    std::string out;
    TXNEditXNData& data = ed.EditData();
    for (int i = 0; i < data.GetItemCount(); ++i) out += (i > 0 && data.IsParaStart(i) ? "|" : "") + data.GetItemText(i);
    return out;
  };
  auto shown = [&] {
    std::string out;
    if (app.EditorActions().FindDialog() != nullptr && app.EditorActions().FindDialog()->isVisible()) out += "Find";
    if (app.EditorActions().ReplaceDialog() != nullptr && app.EditorActions().ReplaceDialog()->isVisible()) out += "Replace";
    return out;
  };
  auto run = [&](const std::string& name) -> std::string {
    QAction* a = entry(name);
    if (a == nullptr) return "not in the menu";
    if (!a->isEnabled()) return "disabled";
    const std::string text_before = whole_text(), sel_before = ed.GetSelText();
    const std::string clip_before = QApplication::clipboard()->text().toStdString();
    a->trigger();
    QApplication::processEvents();
    std::vector<std::string> log;
    if (whole_text() != text_before) log.push_back("text \"" + whole_text() + "\"");
    if (ed.GetSelText() != sel_before) log.push_back("selects \"" + ed.GetSelText() + "\"");
    const std::string clip = QApplication::clipboard()->text().toStdString();
    if (clip != clip_before) log.push_back("clipboard \"" + clip + "\"");
    if (!shown().empty()) {
      log.push_back("shows " + shown());
      if (app.EditorActions().FindDialog() != nullptr) app.EditorActions().FindDialog()->hide();
      if (app.EditorActions().ReplaceDialog() != nullptr) app.EditorActions().ReplaceDialog()->hide();
    }
    std::string out;
    for (const std::string& l : log) out += (out.empty() ? "" : "; ") + l;
    return out.empty() ? "nothing" : out;
  };
  const std::vector<std::pair<std::string, std::string>> kSteps = {
      {"XnActionRedo1", "disabled"},
      {"XnActionCopy1", "disabled"},
      {"XnActionCut1", "disabled"},
      {"XnActionSelectAll1", "selects \"Dear reader\r\nHello\""},
      {"XnActionCopy1", "clipboard \"Dear reader\r\nHello\""},
      {"XnActionCut1", "text \"\"; selects \"\""},
      {"XnActionUndo1", "text \"Dear reader|Hello\""},
      {"XnActionRedo1", "text \"\""},
      {"XnActionPaste1", "text \"Dear reader|Hello\""},
      {"XnActionFind1", "shows Find"},
      {"XNActionFindNext1", "shows Find"},
      {"XNActionReplace1", "shows Replace"},
  };
  for (const auto& [name, expected] : kSteps) EXPECT_EQ(run(name), expected) << name;
}

}  // namespace
}  // namespace lumen
