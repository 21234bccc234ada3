/*
 * Runs the whole editor program against a seeded database and drives it through its own widgets,
 * the way a first-time user would. A test stores the site's languages, builds the application
 * object, and then lets Start log in. Message boxes go through a hook that records their text and
 * passes them to the handler the test has set, so tests check what was asked as well as what the
 * widgets and the stored rows show. Languages have to be stored before Start, because the program
 * reads them at login. The answering handler may be changed later, since it is looked up when a
 * box appears.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_windows.h"
#include "editor/app/connection_window.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/start_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/html_page_frame.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/action_binding.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// A new user's first session: an editor database holding a site with one
// language and a page "Home" in the folder "Sub" of the pages, and a menu
// "Main"; the program as shipped, logged in through the dialog.
class NewcomerTest : public ::testing::Test {
 protected:
  // Builds the rows top down, as a child needs its parent's id: site, pages root, folder "Sub",
  // page "Home". The Qt application comes first, since no widget may be created before it exists.
  // Only the ids that tests use later are kept.
  void SetUp() override {
    testing::OffscreenApp();
    site_ = d_.AddSite("Demo");
    const int root = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
    const int sub = d_.AddRow("folder", root, "Sub", "htmlpage", 1, 1);
    home_ = d_.AddRow("item", sub, "Home", "htmlpage", 2, 1);
    d_.AddRow("item", site_, "Main", "menujsitems", 1, 1);
  }
  // Call it before Start. An empty list still stores the settings, but with no language in them,
  // which is the state that makes opening a page raise the language question.
  void SetLanguages(const TXnSiteLangs& langs) {
    d_.AddPart(site_, "site", "<lang>" + PackSiteLangs(langs) + "</lang><fsizelim>0</fsizelim>");
  }

  // Starts the program, logs in through File > Database > Login and
  // switches on the bands a newcomer uses.
  void Start(TLumdesk& app) {
    TFMain& w = app.FMain();
    // The hook is set before the login, so a box shown during login is recorded too. It captures
    // the fixture, which outlives the application object local to the test body.
    app.Prompt().OnShow = [this](QMessageBox& box) {
      asked_.push_back(box.text().toStdString());
      // With no handler set the box is rejected, because a modal box left open would block the
      // test.
      if (on_question_) on_question_(box);
      else box.reject();
    };
    testing::StartAndLogIn(app, "webmaster");
    ASSERT_EQ(app.DM().XnAdml.UserId(), 1);
    // A trigger flips a toggle, so this counts on both bands being hidden after login.
    for (const char* toggle : {"AToggleHtmlPages", "AToggleJSMenu"}) w.Actions()->Action(toggle)->trigger();
  }

  // Opens "Home" as a user does: the pages band, the folders unfolded, a
  // click on the page.
  void OpenHome(TFMain& w) { testing::OpenPage(w, {"HTMLPAGES", "Sub"}, "Home"); }

  testing::DmDatabase d_;
  // Must stay declared after d_: members are initialised in declaration order, and this one is
  // built from the database's connection data.
  testing::LumdeskIni ini_{d_.db};
  int site_ = 0;
  int home_ = 0;
  // Texts of the boxes in the order shown, added to until a test clears it. Comparing the whole
  // vector therefore also catches an unexpected extra box.
  std::vector<std::string> asked_;
  std::function<void(QMessageBox&)> on_question_;
};

// Two languages are stored so that a save of the preferences which dropped or merged one would
// show as a count other than 2.
TEST_F(NewcomerTest, OpensAPageWithoutALanguageQuestionAndApplyKeepsTheLanguages) {
  SetLanguages({{"en English", "Western European", true}, {"de German (Standard)", "Western European", false}});
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  EXPECT_EQ(app.DM().Languages.Count(), 2);  // read at login
  OpenHome(w);
  EXPECT_EQ(asked_, std::vector<std::string>{});
  auto* frame = w.EditingPane()->findChild<TFrHtmlPage*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->PageId(), home_);
  testing::Screenshot(w, "newcomer_page_opened.png");

  // Edit > Preferences, Apply, Done: the languages stay, nothing is left
  // marked unsaved.
  const bool opened = testing::WithModal<TFPreference>([&] { w.Actions()->Action("AMPref")->trigger(); },
                                              [&](TFPreference& prefs) {
                                                EXPECT_EQ(prefs.Langs()->count(), 2);
                                                prefs.Domain()->setText("www.example.org");
                                                // setText alone, without Apply, must already raise
                                                // the unsaved mark. Apply then has to clear it, and
                                                // that is why Done asks nothing here, while the
                                                // later test that skips Apply gets a question.
                                                EXPECT_TRUE(app.DM().XnModifWarn.ModifItems().GetItem(xnmiPreference).Modif);
                                                testing::Screenshot(prefs, "newcomer_preferences.png");
                                                prefs.ApplyButton()->click();
                                                EXPECT_FALSE(app.DM().XnModifWarn.ModifItems().GetItem(xnmiPreference).Modif);
                                                prefs.ADone();
                                              });
  // The checks above run inside the dialog's callback. Without this assertion they would be
  // skipped silently if the dialog did not open.
  ASSERT_TRUE(opened);
  EXPECT_EQ(app.DM().Languages.Count(), 2);
  EXPECT_EQ(asked_, std::vector<std::string>{});
  // Reads the stored site data, so the new domain has to be in the database and not just in the
  // dialog.
  EXPECT_EQ(d_.Count("blb", "label = 'site' AND blb LIKE '%www.example.org%'"), 1);

  // Opening the page again asks nothing either.
  OpenHome(w);
  EXPECT_EQ(asked_, std::vector<std::string>{});
  w.close();
}

TEST_F(NewcomerTest, WithoutALanguageYesToTheQuestionOpensThePreferences) {
  SetLanguages({});
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  // Set after Start, so that only boxes raised from here on are answered Yes.
  on_question_ = [](QMessageBox& box) {
    testing::Screenshot(box, "newcomer_language_question.png");
    box.button(QMessageBox::Yes)->click();
  };
  std::string opened;
  // Clicking "Home" raises the question, Yes opens a dialog, and the callback notes that dialog's
  // name before closing it. If no dialog came, the name stays empty and the comparison below
  // fails.
  testing::WithModal<QDialog>([&] { OpenHome(w); }, [&](QDialog& d) {
    opened = d.objectName().toStdString();
    d.reject();
  });
  EXPECT_EQ(asked_, std::vector<std::string>{"Necessary to Define the language of the site first!\nOpen Preferences?"});
  EXPECT_EQ(opened, "TFPreference");
  EXPECT_EQ(w.EditingPane()->findChild<TFrHtmlPage*>(), nullptr);  // the page stays closed
  w.close();
}

TEST_F(NewcomerTest, AMenuTreeGrowsFromItsPopupRenamesWithF2AndAsksBeforeDeletingSubItems) {
  SetLanguages({{"en English", "Western European", true}});
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  QTreeWidget* tree = w.TreeWidget("XnWebJSMenuTreeView");
  testing::ShowControl(w, tree);
  auto* lists = w.findChild<QComboBox*>("CBListMenu");
  ASSERT_GT(lists->count(), 0);
  // QComboBox emits activated only for a user's choice, so the test emits it to have the first
  // menu loaded.
  emit lists->activated(0);

  // Right click on empty space, then on the new item: "Add" twice.
  auto popup_add = [&](const QPoint& at, bool screenshot) {
    EXPECT_TRUE(testing::ClickInPopup(w, "XnWebJSMenuTreeView", at, "AAddMenuItem", [&](QMenu& menu) {
      if (!screenshot) return;
      // The window with the popup where it opened, as the user sees both.
      QPixmap shot = w.grab();
      // The popup is a window of its own and is missing from the main window's grab. It is painted
      // in at its screen position, converted to the window's coordinates.
      QPainter painter(&shot);
      painter.drawPixmap(w.mapFromGlobal(menu.pos()), menu.grab());
      painter.end();
      QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
      shot.save(QString(LUMEN_TEST_OUTPUT_DIR) + "/lumdesk_menu_tree_popup.png");
    }));
  };
  // Three pixels in from the lower right corner, for example (197, 297) in a 200 by 300 viewport.
  // "Add" there makes a top-level item, while "Add" on an item makes a child of it.
  popup_add({tree->viewport()->width() - 3, tree->viewport()->height() - 3}, false);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* top = tree->topLevelItem(0);
  popup_add(tree->visualItemRect(top).center(), true);
  // Fetched again after a command, so the test does not rely on the tree keeping the same item
  // objects.
  top = tree->topLevelItem(0);
  ASSERT_EQ(top->childCount(), 1);
  EXPECT_TRUE(app.DM().XnModifWarn.ModifItems().GetItem(xnmiMenuItem).Modif);

  // F2 on the item, a new caption, Return.
  tree->setFocus();
  tree->setCurrentItem(top);
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(tree, &f2);
  QApplication::processEvents();
  auto* editor = tree->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("Products");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  // The typed caption is committed while events are processed, so the checks have to wait for
  // this.
  QApplication::processEvents();
  top = tree->topLevelItem(0);
  EXPECT_EQ(top->text(0), "Products");
  const TXnWebJSMenuCollection& items = app.DM().XnWebJSMenuItems.MenuItems();
  // The collection is flat: the parent and its sub-item count as two, with the parent first.
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.GetItem(0).Caption, "Products");  // the menu's own item, not only the tree's text
  testing::Screenshot(w, "lumdesk_renamed_menu_item.png");

  // Deleting an item with sub-items asks; No keeps both.
  on_question_ = [](QMessageBox& box) {
    testing::Screenshot(box, "lumdesk_delete_question.png");
    box.button(QMessageBox::No)->click();
  };
  tree->setCurrentItem(top);
  EXPECT_TRUE(testing::ClickInPopup(w, "XnWebJSMenuTreeView", tree->visualItemRect(top).center(), "ADeleteMenuItem"));
  EXPECT_EQ(asked_, std::vector<std::string>{"With This Menu Item\nYou Delete All Subitems\nContinue?"});
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
  on_question_ = nullptr;
  asked_.clear();
  // The menu was never saved. Its unsaved mark is cleared by hand so that closing the window finds
  // no pending change.
  app.DM().XnModifWarn.SetModif(xnmiMenuItem, false);
  w.close();
}

TEST_F(NewcomerTest, YesToTheConnectionAndPreferenceQuestionsSavesWhatTheyName) {
  SetLanguages({{"en English", "Western European", true}});
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  on_question_ = [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); };

  // Preferences: a change, Done, Yes: the change is applied.
  ASSERT_TRUE(testing::WithModal<TFPreference>([&] { w.Actions()->Action("AMPref")->trigger(); },
                                      [](TFPreference& prefs) {
                                        prefs.ServerPath()->setText("/srv/demo");
                                        // Done without Apply: the change is still pending, so the
                                        // question must come, and Yes must store the path.
                                        prefs.ADone();
                                      }));
  EXPECT_EQ(asked_, std::vector<std::string>{"Apply current preferences?"});
  EXPECT_EQ(d_.Count("blb", "label = 'site' AND blb LIKE '%/srv/demo%'"), 1);
  EXPECT_EQ(app.DM().Languages.Count(), 1);

  // Connections: a changed port, Done, Yes: the profile is saved.
  asked_.clear();
  ASSERT_TRUE(testing::WithModal<TFSetConnection>([&] { w.Actions()->Action("AConnections")->trigger(); },
                                         [](TFSetConnection& window) {
                                           // Element 4 is the port field, and the same index 4
                                           // picks the port from the saved profile's values below.
                                           auto* port = qobject_cast<QLineEdit*>(window.Panel()->Element(4));
                                           ASSERT_NE(port, nullptr);
                                           port->setText("3399");
                                           window.AButDone();
                                         }));
  EXPECT_EQ(asked_, std::vector<std::string>{"Save current information on connection?"});
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  // The profile is loaded afresh from the ini file, so the check covers what was written and not
  // what the window holds.
  const IniDocument doc = IniFile(ini_.Path().string()).Load();
  EXPECT_EQ(LoadProfile(doc, "Local", coder).Values.at(4), "3399");
  w.close();
}

TEST_F(NewcomerTest, TheEditCommandsActOnTheFocusedEditField) {
  SetLanguages({{"en English", "Western European", true}});
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  // Keyboard focus takes effect only in the active window, and offscreen nobody clicks the window
  // to activate it.
  QApplication::setActiveWindow(&w);
  // No frame has edit fields yet: one placed in the editing pane stands
  // for them.
  auto* field = new QLineEdit("Welcome", w.EditingPane());
  field->show();
  QAction* select_all = w.Actions()->Action("EditSelectAll1");
  QAction* cut = w.Actions()->Action("EditCut1");
  w.TreeWidget("TVPages")->setFocus();  // a tree: nothing to edit
  QApplication::processEvents();
  EXPECT_FALSE(select_all->isEnabled());
  field->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), field);
  EXPECT_TRUE(select_all->isEnabled());
  EXPECT_FALSE(cut->isEnabled());  // nothing selected
  select_all->trigger();
  EXPECT_EQ(field->selectedText(), "Welcome");
  // The Edit menu re-reads the state as it opens.
  QMenu* edit = nullptr;
  for (QAction* top : w.MainMenu()->actions())
    if (top->text() == "Edit") edit = top->menu();
  ASSERT_NE(edit, nullptr);
  // Stands for opening the menu without showing it. The selection made above enables "Cut" only
  // once this has run.
  emit edit->aboutToShow();
  EXPECT_TRUE(cut->isEnabled());
  cut->trigger();
  EXPECT_EQ(field->text(), "");
  // Needed again after the cut: triggering a disabled action does nothing, so Undo has to be
  // re-evaluated first.
  emit edit->aboutToShow();
  w.Actions()->Action("EditUndo1")->trigger();
  EXPECT_EQ(field->text(), "Welcome");
  w.close();
}

// The drag the trees start carries the tree's name and the node's id.
QMimeData* NodeDrag(const char* tree, int id) {
  // The payload is the tree name, a line feed and the decimal id, such as "TVPages", then "42".
  // The caller owns the returned object; drag events only borrow it.
  auto* mime = new QMimeData;
  mime->setData("application/x-lumdesk-node", QByteArray(tree) + "\n" + QByteArray::number(id));
  return mime;
}

TEST_F(NewcomerTest, APageDraggedWithAltMovesOntoAFolderAndTheEditingPaneRefusesIt) {
  SetLanguages({{"en English", "Western European", true}});
  const int root = std::stoi(d_.db.Scalar("SELECT id FROM rtree WHERE name = 'HTMLPAGES'"));
  // Added before the program starts, so that the pages tree already holds the target folder when
  // it is read.
  const int other = d_.AddRow("folder", root, "Other", "htmlpage", 1, 2);
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  OpenHome(w);
  QTreeWidget* pages = w.TreeWidget("TVPages");
  QTreeWidgetItem* home = testing::FindItem(*pages, "Home");
  const QPoint from = pages->visualItemRect(home).center();
  QMouseEvent press(QEvent::MouseButtonPress, from, pages->viewport()->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(pages->viewport(), &press);

  // Over the editing pane: the stand-in frame takes nothing.
  std::unique_ptr<QMimeData> mime(NodeDrag("TVPages", home_));
  QDragEnterEvent over_pane({10, 10}, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(w.EditingPane(), &over_pane);
  EXPECT_FALSE(over_pane.isAccepted());

  // Onto the folder "Other" of the same tree.
  const QPoint to = pages->visualItemRect(testing::FindItem(*pages, "Other")).center();
  // Enter, move and drop are sent by hand in the order a real drag produces them, all with Alt
  // held as in the press.
  QDragEnterEvent enter(to, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(pages->viewport(), &enter);
  QDragMoveEvent move(to, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(pages->viewport(), &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(to), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(pages->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Column 1 holds the parent's id, which was that of "Sub" before the drop.
  EXPECT_EQ(d_.Row(home_)[1], std::to_string(other));
  QTreeWidgetItem* moved = testing::FindItem(*pages, "Home");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->parent()->text(0), "Other");
  w.close();
}

TEST_F(NewcomerTest, TheMainWindowShrinksBackAfterABandOpened) {
  SetLanguages({{"en English", "Western European", true}});
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  OpenHome(w);  // the pages band is open
  // Growing first lets the open band stretch. If the window then kept that height as its minimum,
  // the resize to 420 would be held above it.
  w.resize(1100, 900);
  QApplication::processEvents();
  w.resize(900, 420);
  QApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(900, 420));
  EXPECT_LE(w.minimumSizeHint().height(), 420);
  w.close();
}

#ifdef LUMEN_HAVE_QTEST
TEST_F(NewcomerTest, TheKeyboardReachesTheMenuBarAndOpensANode) {
  SetLanguages({{"en English", "Western European", true}});
  TLumdesk app;
  TFMain& w = app.FMain();
  Start(app);
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  QTest::keyClick(&w, Qt::Key_F10);
  ASSERT_NE(w.menuBar()->activeAction(), nullptr);
  EXPECT_EQ(w.menuBar()->activeAction()->text(), "File");
  // Leaves the menu bar, so that later keys are not taken by it.
  QTest::keyClick(w.menuBar(), Qt::Key_Escape);

  // Return on a page chosen with the keyboard opens it as a click does.
  QTreeWidget* pages = w.TreeWidget("TVPages");
  testing::ShowControl(w, pages);
  // Outer folder first: "Sub" has to be reachable in the tree before it can be unfolded.
  for (const char* folder : {"HTMLPAGES", "Sub"}) testing::FindItem(*pages, folder)->setExpanded(true);
  pages->setFocus();
  pages->setCurrentItem(testing::FindItem(*pages, "Home"));
  // Selecting the page must not open it, which shows that Return is what does.
  EXPECT_EQ(w.EditingPane()->findChild<TFrHtmlPage*>(), nullptr);
  QTest::keyClick(pages, Qt::Key_Return);
  auto* frame = w.EditingPane()->findChild<TFrHtmlPage*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->PageId(), home_);
  EXPECT_EQ(asked_, std::vector<std::string>{});
  w.close();
}
#endif

}  // namespace
}  // namespace lumen
