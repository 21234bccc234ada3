/*
 * Drives the complete editor program against a scratch database: objects are made or opened
 * through the commands, trees and lists a user clicks, edited in their frames, saved, and then
 * checked by the data string, status and version that reach the database. ObjectFramesTest holds
 * the program, the database and the list of message boxes shown, and the other fixtures derive
 * from it to reach further kinds of frame. The current frame is looked up through the data module,
 * so a pointer to it must be fetched again after the frame is deleted or reopened. The rows of
 * Cases() feed the general round trip and are also picked by index, which makes their order
 * matter. The last tests publish edited blocks to a server and read the resulting pages in a
 * browser.
 */
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QMouseEvent>
#include <QDir>
#include <QPainter>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QAction>
#include <QThread>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content_frames.h"
#include "editor/publishing/publishing_families.h"
#include "editor/publishing/testing/local_site.h"
#include "editor/publishing/testing/publisher.h"
#include "editor/objects/frames/content/favicon_frame.h"
#include "editor/objects/frames/content/file_frame.h"
#include "editor/objects/frames/content/folder_frame.h"
#include "editor/objects/frames/dynamic/form_action_frame.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/objects/frames/content/gallery_frame.h"
#include "editor/objects/frames/content/gallery_tmpl_frame.h"
#include "editor/objects/frames/menus/html_menu_item_frame.h"
#include "editor/objects/frames/menus/js_menu_item_frame.h"
#include "editor/objects/frames/menus/js_menu_template_frame.h"
#include "editor/objects/frames/menus/menu_frames.h"
#include "editor/objects/frames/content/keywords_frame.h"
#include "editor/objects/frames/content/picture_frame.h"
#include "editor/objects/frames/content/refresh_frame.h"
#include "editor/objects/frames/dynamic/register_user_frame.h"
#include "editor/objects/frames/content/virt_path_frame.h"
#include "editor/objects/frames/dynamic/votes_tmpl_frame.h"
#include "editor/objects/frames/dynamic/votes_frame.h"
#include "editor/objects/widgets/lang_combo.h"
#include "foundation/field_language.h"
#include "foundation/hex_runtime.h"
#include "editor/objects/frames/dynamic/search_form_frame.h"
#include "editor/objects/frames/dynamic/search_template_frame.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/objects/builder/css_class_lists.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/objects/frames/menus/site_struc_item_frame.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/action_binding.h"
#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "testing/offscreen_app.h"
#include "testing/image_pictures.h"
#include "testing/scratch_dir.h"
#include "testing/site_rows.h"
#include "testing/smtp_sink.h"
#include "testing/web_fixture.h"

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

namespace lumen {
namespace {

// What a user sets in one control: its object name and the text typed, the
// entry chosen (lists) or "true"/"false" (check boxes).
using Edits = std::vector<std::pair<std::string, std::string>>;

// One frame kind as a user reaches it: the command that makes a new object,
// the tree it shows in, what is typed before the first save, the data
// string and status that save stores, and values a user then sets.
struct FrameCase {
  // Goes into failure messages through SCOPED_TRACE; nothing is looked up by it.
  const char* name;
  // The action name handed to AM.Execute to make a new object. Rows that just reopen an object
  // already in the database through Open do not use it.
  const char* command;
  // Object name of the tree widget, as W().TreeWidget takes it; NewAndOpen and Open bring this
  // tree up before they click in it.
  const char* tree;
  // Used in two places: as rtree.type when NewAndOpen looks up the new object's id, and as
  // blb.label when Data reads the stored parts. Both tables must therefore carry the same word.
  const char* type;
  // The object name the opened frame must report. The round trip also builds the screenshot's file
  // name from it, so two rows with the same frame would overwrite each other's picture.
  const char* frame;
  // Set before the first save. It stays empty unless the frame refuses a save of bare defaults, as
  // the link does: an empty link text gives a warning and stores nothing.
  Edits first;
  // The exact stored text after that save, tag order included. Tests that build their own
  // FrameCase leave it empty, because NewAndOpen and Open do not read it.
  std::string golden;
  // The rtree.sst value after the first save. It is empty for objects whose defaults count as no
  // content, such as a blank description, and "0002" for the link and the search box.
  std::string golden_sst;
  // Applied in the order written, which matters where one control rules another: "LELeft" with a
  // plain number comes before "CBLeftM", because the number is what enables the unit list. After
  // reopening, Shown must give back these same strings.
  Edits later;
  // The status once the later values are saved; "0002" here even for the rows whose defaults
  // stored an empty one.
  std::string later_sst;
};

// The shared table of frame kinds. Other tests pick rows by index (0 link, 1 description, 2 custom
// tag, 3 code, 4 background, 5 search box), so a new row belongs at the end; some users of row 5
// assert its type to catch a shift.
const std::vector<FrameCase>& Cases() {
  // A function-local static is built at first use, after the program's globals, and the reference
  // returned stays valid for the whole run, so tests may keep references to its rows.
  static const std::vector<FrameCase> kCases = {
      {"link",
       "ANewLinkMailto",
       "TVLinks",
       "weblinkmailto",
       "FrHtmlLink",
       {{"LELinkText", "Home"}},
       "<linktext>Home</linktext><link>#</link><smtphost></smtphost><smtpport>smtp</smtpport><from></from>"
       "<charset>29</charset><cc></cc><encoding>0</encoding><subject></subject><sign></sign>"
       "<username></username><pass></pass><priority>2</priority><confirm>false</confirm><authent>1</authent>",
       "0002",
       {{"LELink", "someone@example.org"},
        {"LEHost", "mail.example.org"},
        {"LESmtpPort", "2525"},
        {"LEFrom", "Site"},
        {"CBoxCharset", "windows-1251"},
        {"LECc", "other@example.org"},
        {"CBoxDefaultEncoding", "smtpEncBase64"},
        {"LESubject", "Hello <b>there</b>"},
        {"LESign", "lumen.test"},
        {"LEUserName", "mailer"},
        {"LEPass", "s3cr<et>&x"},
        {"CBoxPriority", "Highest"},
        {"ChBoxConfirm", "true"},
        {"CBoxAuthent", "SASL"}},
       "0002"},
      {"description",
       "ANewMetaDescription",
       "TVMeta",
       "htmetadesc",
       "FrMetaDescription",
       {},
       "<desc></desc>",
       "",
       {{"MetaDescription", "A site about <b>light</b>\nand its uses"}},
       "0002"},
      {"custom",
       "ANewMetaCustom",
       "TVMeta",
       "htmetacustom",
       "FrMetaCustom",
       {},
       "<attr>0</attr><value></value><content></content>",
       "",
       {{"CBMetaAttribute", "HTTP-equivalent"}, {"EditMetaValue", "refresh"}, {"MetaContent", "5; url=/"}},
       "0002"},
      {"code",
       "ANewMiscHtmlCode",
       "TVMisc",
       "htmmisccode",
       "FrHtmlCode",
       {},
       "<htmlcode></htmlcode><pl>0</pl>",
       "",
       {{"fsSyntaxMemo", "ab"}, {"CBoxProglang", "JavaScript"}},
       "0002"},
      {"background",
       "ANewBackground",
       "TVBack",
       "htmlback",
       "FrBackground",
       {},
       "<color>536870911</color><repeat></repeat><img>-1</img><left></left><leftm>0</leftm><right></right>"
       "<rightm>0</rightm><top></top><topm>0</topm><bottom></bottom><bottomm>0</bottomm>",
       "",
       {{"EColor", "#FF8000"},
        {"CBRepeat", "repeat-x"},
        {"LELeft", "12"},
        {"CBLeftM", "cm"},
        {"LETop", "5em"},
        {"LEBottom", "3"},
        {"CBBottomM", "%"}},
       "0002"},
      {"search box",
       "ANewSearch",
       "TVSearchMachine",
       "search",
       "FrSearchForm",
       {},
       "<cssid>0</cssid><fieldclass></fieldclass><buttonclass></buttonclass><searchtmplid>0</searchtmplid>"
       "<buttontext>Search</buttontext><fieldwidth>24</fieldwidth><imgid>0</imgid><imgwidth>1</imgwidth>"
       "<imgheight>1</imgheight><butlay>-1</butlay><butindent>5</butindent><butalt></butalt><buttitle></buttitle>",
       "0002",
       {{"LEButtonText", "Find <it>"},
        {"SEFieldWidth", "1000"},
        {"CBButtonPlace", "Top - Align Center"},
        {"SEIndent", "0"},
        {"LEButtonAlt", "Go"},
        {"LEButtonTitle", "Start the search"}},
       "0002"},
  };
  return kCases;
}

// The shipped program on an editor database with a site that has one
// language, logged in as the administrator.
class ObjectFramesTest : public ::testing::Test {
 protected:
  // Ends the program here and not in the destructor: a derived fixture's members are destroyed
  // before this class's, so the program must be gone before they go. An override has to call this
  // one, as PublishedBlocksTest does through VotesTest.
  void TearDown() override { app_.reset(); }
  // The order counts: the application object first, then the site rows, then the box recorder, and
  // the login last, so that the program finds its site and boxes shown while logging in are
  // recorded too.
  void SetUp() override {
    // Comes before the program is built because Qt widgets can exist only once there is an
    // application object.
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    const int site = d_.AddSite("Demo");
    // The site's data string holds its languages and "fsizelim", the limit in KB for files stored
    // whole. With 1, a file of 1024 bytes is stored whole and one of 1025 bytes by its name.
    d_.AddPart(site, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang><fsizelim>1</fsizelim>");
    // Fills boxes_ with "title: text" lines; tests that expect no message check that the list is
    // still empty at their end.
    testing::RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    testing::StartAndLogIn(*app_, "webmaster");
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }

  // Questions take the next of `answers` (1: Yes, else No; none left: No);
  // messages are confirmed. Every box is noted in boxes_.
  void AnswerInTurn(std::vector<int>& answers) {
    // Replaces the recorder installed by SetUp. The vector is held by reference, so it must live
    // as long as boxes can appear, and a test can refill it between steps to script the next
    // answers.
    app_->Prompt().OnShow = [this, &answers](QMessageBox& box) {
      // Stored as "title: text", which is why expected messages are written like "Warning!: ...",
      // with the window title in front.
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      // A box with an OK button is a plain message and uses up no answer. With answers {1}, a
      // message followed by a question still gives the question its Yes.
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
        return;
      }
      // The front entry decides and is then removed. With {1, 0} the first question gets Yes and
      // the second No; a third finds the list empty and gets No as well.
      const bool yes = !answers.empty() && answers.front() == 1;
      if (!answers.empty()) answers.erase(answers.begin());
      box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    };
  }

  // A JavaScript menu, a site structure and an HTML menu, each holding the
  // entries "First" (linked to a page "Home") and "Second".
  struct ThreeMenus {
    // The rtree ids of the three rows, in the order JavaScript menu, site structure, HTML menu.
    int js, map, top;
  };
  // Writes the rows straight into the database, so the program learns of them when a list or tree
  // is next filled. The three menus hold the same two captions in three different stored forms,
  // which lets one test body run over all of them.
  ThreeMenus AddThreeMenus() {
    // The fixture adds one site, so the lowest id of type "site" is that one. The same query is
    // used throughout to find it.
    const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
    const int pages = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
    const std::string home = std::to_string(d_.AddRow("item", pages, "Home", "htmlpage", 1, 1, "0002"));
    TXnWebJSMenuItem first;
    first.ItemPlace = "1";
    first.Caption = "First";
    first.LinkType = 1;
    // A page link is kept as macros with the page's id inside: for page 5 the text is
    // "<#serverpath><#pid=5>". LinkType 1 goes together with this form.
    first.URL = "<#serverpath><#pid=" + home + ">";
    TXnWebJSMenuItem second;
    second.ItemPlace = "2";
    second.Caption = "Second";
    ThreeMenus m{};
    m.js = d_.AddRow("item", site, "Main", "menujsitems", 1, 1, "0002");
    // One packed line per entry, each closed by a line break. The frames refuse line breaks in
    // captions because one would split such a line in two.
    d_.AddPart(m.js, "menujsitems",
               TXnWebJSMenuItems::PackMenuItem(first) + "\r\n" + TXnWebJSMenuItems::PackMenuItem(second) + "\r\n");
    m.map = d_.AddRow("item", site, "Map", "sitestruc", 1, 1, "0002");
    // Fields are closed by ";": caption, place, page id and one more number. "Second" links no
    // page and so carries -1 in the third field.
    d_.AddPart(m.map, "sitestruc", "First;1;" + home + ";-1;\r\nSecond;2;-1;-1;\r\n");
    m.top = d_.AddRow("item", site, "Top", "htmlmenu", 1, 1, "0002");
    // The third field of an HTML menu holds two ids, each closed by "_". With id 5 the text is
    // "5_-1_", which TFrHtmlMenuItem::ParseLink reads as the pair 5 and -1.
    d_.AddPart(m.top, "htmlmenu", "First;1;" + home + "_-1_;-1;\r\nSecond;2;-1_-1_;-1;\r\n");
    return m;
  }

  // Makes a new object through its command and opens it from its tree as a
  // user does; the id of the object.
  int NewAndOpen(const FrameCase& c) {
    // Runs the row's command with its tree in view, finds the object it made in the database and
    // opens it by a click. The caller gets the id even if the opening failed, because a failed
    // ASSERT inside Open leaves just Open; tests therefore check Frame() themselves.
    QTreeWidget* tree = W().TreeWidget(c.tree);
    testing::ShowControl(W(), tree);
    Dm().AM.Execute(c.command);
    // The command hands back no id, so the newest one is taken: the highest id of this type. The
    // test on label='item' keeps folders of the same type out.
    const int id = std::stoi(d_.db.Scalar(std::string("SELECT MAX(id) FROM rtree WHERE label='item' AND type='") +
                                          c.type + "'"));
    Open(c, id);
    return id;
  }

  // Opens object `id` from its tree: its folders unfolded, a click on it.
  void Open(const FrameCase& c, int id) {
    // The node is found by the name read from the database, since new objects are named by the
    // program. Two objects of one name in the same tree could not be told apart here.
    QTreeWidget* tree = W().TreeWidget(c.tree);
    testing::ShowControl(W(), tree);
    const QString name = QString::fromStdString(d_.db.Scalar("SELECT name FROM rtree WHERE id = " + std::to_string(id)));
    // Unfolds the folders first so that the object's row is visible, which a click by position
    // needs.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(*tree, item);
  }

  // Null when nothing is shown or when the current frame is not a TXnDataFrame. Frames of other
  // classes are reached through Frames.CurrentFrame() or by searching the editing pane.
  TXnDataFrame* Frame() { return dynamic_cast<TXnDataFrame*>(Dm().Frames.CurrentFrame()); }

  // A click on the node `name` of a frame's picker tree, its folders unfolded.
  static void PickIn(QTreeWidget& tree, const QString& name) {
    // Works on a tree inside a frame, such as a page picker, where Open works on the trees of the
    // main window. The caller passes the tree because one frame can have several.
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(tree, item);
  }

  // Finds a child of the current frame by object name and class. findChild gives null if either
  // does not match, and the call needs a current frame; tests that are not sure of the control
  // assert the result before using it.
  template <class T>
  T* Control(const std::string& name) {
    return Frame()->findChild<T*>(QString::fromStdString(name));
  }

  // Sets a control as a user does, so that its change reaches the frame.
  void UserSets(const std::string& name, const std::string& value) {
    // Looks the control up as a plain widget, then tries one class after another. The aim is to
    // send the signals that a user's hand would, since the program's own setters do not send all
    // of them. A failed ASSERT returns from this helper, and the test goes on.
    QWidget* w = Frame()->findChild<QWidget*>(QString::fromStdString(name));
    ASSERT_NE(w, nullptr) << name;
    const QString text = QString::fromStdString(value);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // Focus plus a full selection makes the typed text replace the old one instead of being
      // added to it.
      edit->setFocus();
      edit->selectAll();
#ifdef LUMEN_HAVE_QTEST
      // Typing an empty string sends no key at all, so without this Backspace a field could not be
      // emptied: with value "" the old text would stay selected and unchanged.
      if (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClicks(edit, text);
#else
      // Without QTest the text is put in directly. setText does not emit textEdited, which Qt
      // keeps for user edits, so it is emitted by hand.
      edit->setText(text);
      emit edit->textEdited(text);
#endif
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      // findText gives -1 for an entry that is not in the list; the assertion then names the
      // control and the missing entry instead of silently choosing nothing.
      const int index = list->findText(text);
      ASSERT_GE(index, 0) << name << " has no " << value;
      list->setCurrentIndex(index);
      // setCurrentIndex emits currentIndexChanged but not activated, which Qt sends when a user
      // picks an entry. Frames listening to activated would otherwise miss the choice.
      emit list->activated(index);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      // A click toggles, so it is sent just when the state differs. Setting "true" on a box
      // already ticked would otherwise clear it.
      if (check->isChecked() != (value == "true")) check->click();
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      ASSERT_EQ(value, "true") << name << ": a radio button is chosen, not cleared";
      radio->click();
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      // setValue holds the number within the box's range and emits valueChanged if it differs from
      // the old one.
      spin->setValue(text.toInt());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      memo->setPlainText(text);
    } else if (auto* code = qobject_cast<QsciScintilla*>(w)) {
      code->setText(text);
    }
  }

  // What a control shows, in the form UserSets takes.
  std::string Shown(const std::string& name) {
    // Mirrors UserSets class by class so that a value set there can be compared with the value
    // read here. An unknown control, or a name that finds none, gives "?", because qobject_cast of
    // null is null.
    QWidget* w = Frame()->findChild<QWidget*>(QString::fromStdString(name));
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    // The text of the chosen entry; empty when no entry is chosen, which tests use to see that a
    // stored value matched nothing in the list.
    if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText().toStdString();
    if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked() ? "true" : "false";
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return radio->isChecked() ? "true" : "false";
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return std::to_string(spin->value());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText().toStdString();
    if (auto* code = qobject_cast<QsciScintilla*>(w)) return code->text().toStdString();
    return "?";
  }

  // Ctrl+S in the frame, as a user presses it.
  void PressSave() {
#ifdef LUMEN_HAVE_QTEST
    // A shortcut goes to the focus widget of the active window. Offscreen nothing is active by
    // itself, so both are set and the events processed before the key is sent.
    QApplication::setActiveWindow(&W());
    Frame()->Header()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Frame()->Header(), Qt::Key_S, Qt::ControlModifier);
#else
    // A disabled action ignores trigger(), just as a shortcut on it would do nothing. Tests of
    // refused saves after a failed read call ASaveToBase directly for that reason.
    Frame()->SaveAction()->trigger();
#endif
    // Lets queued events of the save run before the caller looks at the database or at the boxes.
    QApplication::processEvents();
  }

  // The frame of an HTML menu entry, chosen in the menu tree. The band
  // column is not laid out offscreen, so the row is chosen as a click
  // chooses it: made current, then the tree's click signal.
  TFrHtmlMenuItem* OpenHtmlMenuEntry(const QString& caption) {
    // Gives null when the tree, the entry or the resulting frame is missing, so callers assert the
    // result. They also have to take the new pointer after each call, since it is looked up afresh
    // in the editing pane.
    QTreeWidget* tree = W().TreeWidget("XnWebMenuTreeView");
    if (tree == nullptr) return nullptr;
    testing::ShowControl(W(), tree);
    QTreeWidgetItem* node = testing::FindItem(*tree, caption);
    if (node == nullptr) return nullptr;
    // Both steps are needed: making the row current does not emit itemClicked, and the signal
    // alone would leave the old row current.
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    QApplication::processEvents();
    return W().EditingPane()->findChild<TFrHtmlMenuItem*>();
  }

  // Ctrl+S in a frame that is no table frame.
  void PressSaveIn(QWidget& frame) {
#ifdef LUMEN_HAVE_QTEST
    // The same key as in PressSave, but sent to the frame itself, for frames without the header
    // field that PressSave focuses.
    QApplication::setActiveWindow(&W());
    frame.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
#else
    // Found by object name because the widget passed in is a plain QWidget and its own class is
    // not known here.
    frame.findChild<QAction*>("ASaveToBase")->trigger();
#endif
    QApplication::processEvents();
  }

  // The frame's choose button opens the style chooser; the set `name` is
  // clicked and applied to the object shown.
  bool ApplyStyle(QPushButton& choose, const QString& name) {
    // Set from inside the second callback, which runs while the chooser is open. The result is
    // true only if the chooser came up, the set was found, and its "Apply" button was enabled and
    // clicked.
    bool applied = false;
    // WithModal takes the action that opens the dialog and the steps to do in it. The click does
    // not return until the dialog closes, so the steps cannot simply follow it.
    const bool opened = testing::WithModal<TFCSSChoice>([&] { choose.click(); }, [&](TFCSSChoice& chooser) {
      QTreeWidget& tree = *chooser.TreeWidget();
      for (QTreeWidgetItemIterator it(&tree); *it; ++it) (*it)->setExpanded(true);
      QTreeWidgetItem* set = testing::FindItem(tree, name);
      if (set != nullptr) testing::ClickItem(tree, set);
      // The null test comes first so that a missing set ends in false and a failed assertion at
      // the caller, not in a click on nothing.
      applied = set != nullptr && chooser.ButtonApply()->isEnabled();
      if (applied) chooser.ButtonApply()->click();
      // Closes the chooser if it is still up, because an open modal dialog would keep the click in
      // the first callback from returning.
      if (chooser.isVisible()) chooser.reject();
    });
    return opened && applied;
  }

  // The style set "Forms" (classes "box" and "go") in a folder "CSS STYLES"
  // of `site` at place `queue`; its id.
  int AddFormsStyle(int site, int queue) {
    // Style sets sit in a folder of type "htmobjcss" below the site. `queue` is the folder's place
    // among its neighbours, so tests with other rows there can avoid a shared place.
    const int folder = d_.AddRow("folder", site, "CSS STYLES", "htmobjcss", 0, queue, "0001");
    const int forms = d_.AddRow("item", folder, "Forms", "htmobjcss", 1, 1, "0002");
    // The "css" tag lists the class names as c0, c1 and so on with their count, and each class
    // then has an element of its own. A name with a leading dot, like ".box", is offered in the
    // frames' lists as "box".
    d_.AddPart(forms, "htmobjcss",
               "<css c0=\".box\" c1=\".go\" count=\"2\" /><box><fontstyle fontcolor=\"#0000FF\" /></box>"
               "<go><fontstyle fontcolor=\"#FF0000\" /></go>");
    return forms;
  }

  // Joins the parts of an object in queue order, so a value kept in several rows reads as one
  // string. An object without parts gives "", not a database null, which is how tests see that
  // nothing was stored.
  std::string Data(int id, const std::string& type) {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb WHERE label='" +
                        type + "' AND id_fk_rtree=" + std::to_string(id));
  }
  // The status column: empty for an object counted as having no content, "0002" for one with
  // content in most tests here, "0003" for a file kept by name.
  std::string Sst(int id) { return d_.db.Scalar("SELECT sst FROM rtree WHERE id=" + std::to_string(id)); }
  // The version counter. A save that writes an object raises it by one, so comparing it before and
  // after tells a real write from a skipped one, which the data alone would not show.
  int Vers(int id) { return std::stoi(d_.db.Scalar("SELECT vers FROM rtree WHERE id=" + std::to_string(id))); }

  // Declared before ini_ and app_ because members are built in this order and destroyed in
  // reverse: ini_ is made from d_.db, and the program uses both.
  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  // A pointer and not a plain member, because SetUp must build the program after the application
  // object, and one test ends it and starts it again for another login.
  std::unique_ptr<TLumdesk> app_;
  // The message boxes shown so far, as "title: text". Tests clear it before a step whose messages
  // they count.
  std::vector<std::string> boxes_;
};

// Takes every row of Cases() through one life: open, save defaults, set values, save, reopen,
// compare, save again. One program serves the whole loop, so a frame that left something behind
// would disturb the next row. The version goes from v0 to v0 + 2 and must stay there at the third
// save.
TEST_F(ObjectFramesTest, EachFrameOpensFromItsTreeSavesItsDefaultsAndRoundTripsValues) {
  for (const FrameCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const int id = NewAndOpen(c);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->objectName().toStdString(), c.frame);
    const int v0 = Vers(id);

    // A new object saved at once stores its defaults, every tag.
    if (c.command == std::string("ANewLinkMailto")) Control<QPushButton>("AMore")->click();
    // For the link this types its text. The mail fields were unfolded just before, since a control
    // must be on view to take the focus and the typed keys.
    for (const auto& [name, value] : c.first) UserSets(name, value);
    PressSave();
    // Compares the complete string, so a missing tag, a new one or a changed order fails here.
    EXPECT_EQ(Data(id, c.type), c.golden);
    EXPECT_EQ(Sst(id), c.golden_sst);
    EXPECT_EQ(Vers(id), v0 + 1);

    // Values a user sets come back equal in a fresh frame.
    for (const auto& [name, value] : c.later) UserSets(name, value);
    // kXnFrameModifIndex turns the number of the current frame into its place in the table of
    // unsaved changes. The flag must be up before the save, or leaving the frame would drop the
    // edits without a question.
    EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(kXnFrameModifIndex[Dm().Frames.CurrentLUMGATEFrame()]).Modif);
    testing::Screenshot(W(), QString("frame_%1.png").arg(c.frame));
    PressSave();
    EXPECT_EQ(Sst(id), c.later_sst);
    EXPECT_EQ(Vers(id), v0 + 2);
    // Deleting the frame makes the reopened one read the database. If it stayed, the comparison
    // below could pass on values still sitting in the controls.
    Dm().Frames.DeleteCurrentFrame();
    Open(c, id);
    ASSERT_NE(Frame(), nullptr);
    for (const auto& [name, value] : c.later) EXPECT_EQ(Shown(name), value) << name;

    // An unchanged save writes nothing.
    PressSave();
    // Still v0 + 2: loading set the same controls a user sets, and that must not count as a
    // change.
    EXPECT_EQ(Vers(id), v0 + 2);
    Dm().Frames.DeleteCurrentFrame();
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Checks two ways in which a value is kept in the data string: plain text between tags for the
// link, and hex digits for the code snippet.
TEST_F(ObjectFramesTest, StoredFormsOfTheLinkAndTheCodeSnippet) {
  const FrameCase& link = Cases()[0];
  const int id = NewAndOpen(link);
  UserSets("LELinkText", "Home");
  UserSets("LEPass", "s3cr<et>&x");
  PressSave();
  const std::string data = Data(id, link.type);
  // The password stands as typed, markup characters included. It reads back correctly because the
  // value ends at its own closing tag and not at the first "<".
  EXPECT_NE(data.find("<pass>s3cr<et>&x</pass>"), std::string::npos) << data;
  EXPECT_EQ(Control<QLineEdit>("LEPass")->echoMode(), QLineEdit::Password);

  const FrameCase& code = Cases()[3];
  const int code_id = NewAndOpen(code);
  UserSets("fsSyntaxMemo", "ab");
  UserSets("CBoxProglang", "VBScript");
  PressSave();
  // "ab" is 61 62 in hex, and a line break, 0D 0A, is added behind it. The number in "pl" is the
  // chosen language's, 7 for VBScript.
  EXPECT_EQ(Data(code_id, code.type), "<htmlcode>61620D0A</htmlcode><pl>7</pl>");
  EXPECT_EQ(Sst(code_id), "0002");
  // Emptied, the snippet stores no code and no status.
  UserSets("fsSyntaxMemo", "");
  PressSave();
  // Empty code gets no line break added, so the element is empty. The language stays stored
  // although the object counts as empty and loses its status.
  EXPECT_EQ(Data(code_id, code.type), "<htmlcode></htmlcode><pl>7</pl>");
  EXPECT_EQ(Sst(code_id), "");
}

// Covers stored values that the controls cannot show as they are. They are planted by SQL because
// the frame itself could not produce them.
TEST_F(ObjectFramesTest, StoredValuesOutsideTheirListsAndEmptyPortShowAsTheLinkFrameSays) {
  const FrameCase& link = Cases()[0];
  const int id = NewAndOpen(link);
  UserSets("LELinkText", "Home");
  PressSave();
  // Replaces the two values inside the stored string while the frame is still open. The frame does
  // not notice, so it is deleted and opened again below.
  d_.db.Exec("UPDATE blb SET blb = REPLACE(REPLACE(blb,'<authent>1</authent>','<authent>7</authent>'),"
             "'<smtpport>smtp</smtpport>','<smtpport></smtpport>') WHERE id_fk_rtree=" + std::to_string(id));
  Dm().Frames.DeleteCurrentFrame();
  Open(link, id);
  // 7 is outside the list of login kinds, and the frame falls back to "SASL". The next line checks
  // that an empty port shows as the word "smtp" and not as an empty field.
  EXPECT_EQ(Shown("CBoxAuthent"), "SASL");
  EXPECT_EQ(Shown("LESmtpPort"), "smtp");
  // A snippet language outside the list chooses none.
  const FrameCase& code = Cases()[3];
  const int code_id = NewAndOpen(code);
  // The new object had no parts yet, so this one becomes its whole data. The hex 6162 has no line
  // break at its end and must still show as "ab".
  d_.AddPart(code_id, "htmmisccode", "<htmlcode>6162</htmlcode><pl>12</pl>");
  Dm().Frames.DeleteCurrentFrame();
  Open(code, code_id);
  // -1 is Qt's index for no entry chosen. Here an unknown number clears the choice, while the
  // link's login list falls back to an entry.
  EXPECT_EQ(Control<QComboBox>("CBoxProglang")->currentIndex(), -1);
  EXPECT_EQ(Shown("fsSyntaxMemo"), "ab");
}

// A refused save must do four things: show one warning, put the focus on the field at fault, store
// nothing and leave the version alone. The tag cases are refused because a value holding its own
// tag would be read back cut or shifted.
TEST_F(ObjectFramesTest, RefusedSavesWarnAndStoreNothing) {
  struct Refusal {
    const char* name;
    // Index into Cases(): 0 is the link, 1 the description, 2 the custom tag.
    int case_index;
    Edits edits;
    std::string warning;
    const char* focused;  // the field the warning leaves the user in
  };
  const std::vector<Refusal> refusals = {
      {"empty link text", 0, {{"LELink", "someone@example.org"}}, "Warning!: Text of the Link can not be empty!",
       "LELinkText"},
      {"own closing tag", 1, {{"MetaDescription", "cut </desc> here"}}, "Warning!: The text can not hold \"</desc>\".",
       "MetaDescription"},
      {"own opening tag", 2, {{"EditMetaValue", "x<value>y"}}, "Warning!: The text can not hold \"<value>\".",
       "EditMetaValue"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const FrameCase& c = Cases()[static_cast<size_t>(r.case_index)];
    const int id = NewAndOpen(c);
    const int v0 = Vers(id);
    for (const auto& [name, value] : r.edits) UserSets(name, value);
    // Cleared right before the save, so the count below covers the save's own messages and not
    // those of opening or editing.
    boxes_.clear();
    PressSave();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], r.warning);
    QWidget* field = Control<QWidget>(r.focused);
    ASSERT_NE(field, nullptr);
    // Focus goes to the control itself or to the editor inside it.
    QWidget* focus = field->window()->focusWidget();
    // A compound control hands its focus to an inner editor, so an ancestor of the focus widget
    // counts as well. focusWidget() of the window is used since it is remembered even when the
    // window is not active.
    EXPECT_TRUE(focus != nullptr && (focus == field || field->isAncestorOf(focus)))
        << "focus is on " << (focus == nullptr ? std::string("nothing") : focus->objectName().toStdString());
    // The object was new, so no parts at all may exist afterwards.
    EXPECT_EQ(Data(id, c.type), "");
    EXPECT_EQ(Vers(id), v0);
    // The refused edits are thrown away with the frame. Boxes are cleared after it so that a
    // question asked on leaving does not count in the next case.
    Dm().Frames.DeleteCurrentFrame();
    boxes_.clear();
  }
}

// The tree node must follow the typing before any save, and the save must then write the name to
// the database. Both are checked in that order.
TEST_F(ObjectFramesTest, RenamingInTheFrameRenamesTheTreeNodeAndIsSaved) {
  const FrameCase& c = Cases()[1];
  const int id = NewAndOpen(c);
  UserSets("LEheader", "Site description");
  QTreeWidget* tree = W().TreeWidget(c.tree);
  EXPECT_NE(testing::FindItem(*tree, "Site description"), nullptr);
  PressSave();
  EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), "Site description");
}

// The "More" button is a switch: one click unfolds the mail fields and the next folds them away.
// It is enabled for mail links and disabled for http links, which use the same frame.
TEST_F(ObjectFramesTest, MoreIsOnlyForMailLinksAndShowsTheMailParameters) {
  const int id = NewAndOpen(Cases()[0]);
  (void)id;
  auto* more = Control<QPushButton>("AMore");
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(more->isEnabled());
  // isVisible tells whether the control is really on view, its parents included, so hiding a panel
  // around the field is enough to make it false.
  EXPECT_FALSE(Control<QLineEdit>("LEHost")->isVisible());
  more->click();
  EXPECT_TRUE(Control<QLineEdit>("LEHost")->isVisible());
  more->click();
  EXPECT_FALSE(Control<QLineEdit>("LEHost")->isVisible());
  Dm().Frames.DeleteCurrentFrame();
  // An http link has no mail parameters to show.
  QTreeWidget* tree = W().TreeWidget("TVLinks");
  testing::ShowControl(W(), tree);
  Dm().AM.Execute("ANewLinkHttp");
  // A copy of the link row with just the type changed. Open reads the tree and the id, and the
  // type is kept right for the reader; the object is looked up by the query below.
  FrameCase http = Cases()[0];
  http.type = "weblinkhttp";
  const int http_id =
      std::stoi(d_.db.Scalar("SELECT MAX(id) FROM rtree WHERE label='item' AND type='weblinkhttp'"));
  Open(http, http_id);
  EXPECT_FALSE(Control<QPushButton>("AMore")->isEnabled());
  auto* label = qobject_cast<QLabel*>(Frame()->Fields().Label(1));
  ASSERT_NE(label, nullptr);
  // The label in front of the address changes with the kind of link, so the same frame says which
  // protocol applies.
  EXPECT_EQ(label->text(), "http://[http]");
}

// The unit list beside a margin works for plain numbers. A text with its own unit, like "12px",
// disables the list and sets it back to "pixels", and an empty field disables it as well.
TEST_F(ObjectFramesTest, BackgroundColourTextAndMarginUnits) {
  const FrameCase& c = Cases()[4];
  const int id = NewAndOpen(c);
  UserSets("EColor", "#FF8000");
  UserSets("LELeft", "12");
  // "12" is a plain number, so a unit may be chosen for it.
  EXPECT_TRUE(Control<QComboBox>("CBLeftM")->isEnabled());
  UserSets("CBLeftM", "cm");
  UserSets("LELeft", "12px");
  EXPECT_FALSE(Control<QComboBox>("CBLeftM")->isEnabled());
  // "cm" had been chosen. It must not survive next to "12px", or the stored pair would give two
  // units for one margin.
  EXPECT_EQ(Shown("CBLeftM"), "pixels");
  UserSets("LERight", "7");
  // Filled and then emptied again, so the list had been enabled and must go back to disabled.
  UserSets("LERight", "");
  EXPECT_FALSE(Control<QComboBox>("CBRightM")->isEnabled());
  PressSave();
  // The colour is stored as a decimal number with red in the low byte: 0x80 * 256 + 0xFF = 33023
  // for #FF8000.
  const std::string data = Data(id, c.type);
  // Red in the low byte: #FF8000 is 0x0080FF.
  EXPECT_NE(data.find("<color>33023</color>"), std::string::npos) << data;
  EXPECT_NE(data.find("<left>12px</left><leftm>0</leftm>"), std::string::npos) << data;
  // An emptied colour text is no colour.
  UserSets("EColor", "");
  UserSets("LELeft", "");
  PressSave();
  // With the colour and margins emptied the string equals that of a new object, and the status
  // goes back to empty. An object edited back to its defaults is thus the same as one never
  // filled.
  EXPECT_EQ(Data(id, c.type), c.golden);
  EXPECT_EQ(Sst(id), "");
}

// A picture object holding a small BMP; its id.
int AddPicture(testing::DmDatabase& d, QImage::Format format = QImage::Format_RGB32) {
  // Puts a 16 by 12 picture named "Red" in the picture tree and gives its id. It may be called
  // with or without a picture root there, and tests find the picture by its name.
  const int site = std::stoi(d.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  // The MAX over no rows is null, which COALESCE turns into 0 so that stoi has a number to read. 0
  // then means that no root folder exists and one has to be made.
  int root = std::stoi(d.db.Scalar("SELECT COALESCE(MAX(id),0) FROM rtree WHERE label='folder' AND "
                                   "type='htmobjimg' AND level=0"));
  if (root == 0) root = d.AddRoot(site, "Images", "htmobjimg");
  const int id = d.AddRow("item", root, "Red", "htmobjimg", 1, 1, "0002");
  // Pictures are stored as hex text of the file's bytes, the same form in which the frames save
  // them.
  d.AddPart(id, "htmobjimg", testing::BmpHex(Qt::red, format));
  return id;
}

// Opens the picker three times on one background: to choose, to close without a choice, and to
// drop the picture. The value must go into the picker and come back unchanged unless the user
// changes it.
TEST_F(ObjectFramesTest, PicturePickerKeepsTheCallersValueChoosesAndClears) {
  const int picture = AddPicture(d_);
  const FrameCase& c = Cases()[4];
  const int id = NewAndOpen(c);
  auto* slot = Frame()->findChild<QPushButton*>("ASelectImage");
  ASSERT_NE(slot, nullptr);

  // A click on the picture chooses it and shows it.
  bool picked = testing::WithModal<TFLoadTriPict>([&] { slot->click(); }, [&](TFLoadTriPict& picker) {
    EXPECT_EQ(picker.windowTitle(), "Select Image");
    // A new background has no picture, and the picker receives that as -1.
    EXPECT_EQ(picker.Value(), -1);
    picker.Tree()->expandAll();
    QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), "Red");
    ASSERT_NE(item, nullptr);
    testing::ClickItem(*picker.Tree(), item);
    EXPECT_EQ(picker.Value(), picture);
    // 16 is the width of the picture made by AddPicture; it shows that the preview has loaded the
    // picture and not just noted its id.
    EXPECT_EQ(picker.Preview()->PictureWidth(), 16);
    testing::Screenshot(picker, "picture_picker.png");
    picker.DoneButton()->click();
  });
  ASSERT_TRUE(picked);
  PressSave();
  EXPECT_NE(Data(id, c.type).find("<img>" + std::to_string(picture) + "</img>"), std::string::npos);
  EXPECT_EQ(Sst(id), "0002");

  // Closed without a choice, the caller's value stays.
  ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { slot->click(); }, [&](TFLoadTriPict& picker) {
    // The picker is opened with the id chosen before. "Done" without a click must hand the same id
    // back.
    EXPECT_EQ(picker.Value(), picture);
    picker.DoneButton()->click();
  }));
  testing::Screenshot(W(), "frame_FrBackground_picture.png");
  PressSave();
  EXPECT_NE(Data(id, c.type).find("<img>" + std::to_string(picture) + "</img>"), std::string::npos);

  // "Not Use Image" gives -1.
  ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { slot->click(); }, [&](TFLoadTriPict& picker) {
    picker.NotUseButton()->click();
    // The value changes at the click on "Not Use Image"; "Done" then passes it on to the frame.
    EXPECT_EQ(picker.Value(), -1);
    picker.DoneButton()->click();
  }));
  PressSave();
  EXPECT_NE(Data(id, c.type).find("<img>-1</img>"), std::string::npos);
}

// Checks both sides of the size limit. Up to it the file's bytes are stored as hex with status
// "0002"; one byte more gives a warning, and just the name is kept, with status "0003". Each case
// then goes through reopen, clear and save.
TEST_F(ObjectFramesTest, DownloadableFilesAreStoredWholeUpToTheLimitAndByNameAbove) {
  testing::ScratchDir dir;
  // Rows built inside a test fill the first five fields and leave the rest empty, because just
  // NewAndOpen and Open use them.
  FrameCase text{"text", "ANewSimpleText", "TVWebObjects", "webobjtxt", "FrWebObjFlash", {}, "", "", {}, ""};
  struct Case {
    const char* name;
    size_t size;
    std::string sst;
    bool warned;
  };
  // The site's limit is 1 KB.
  const Case cases[] = {{"exactly the limit", 1024, "0002", false}, {"one byte more", 1025, "0003", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = NewAndOpen(text);
    auto* frame = dynamic_cast<TFrWebObjFlash*>(Frame());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->SaveToFileButton()->isEnabled());
    // A filling of "a" with 00 as the first byte and FF as the last one: text handling that stops
    // at a zero byte or changes high bytes would show in the stored hex.
    std::string bytes(c.size, 'a');
    bytes[0] = '\x00';
    bytes.back() = '\xFF';
    const std::string file = dir.Write(std::string("f") + std::to_string(c.size) + ".txt", bytes);
    std::string title, filter;
    // Stands in for the system's file dialog. It notes what the program asked for, names the file
    // and returns true as if the user had confirmed. The references it holds are to this pass of
    // the loop, so it is set anew in each.
    app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
      title = d.Title;
      filter = d.Filter;
      d.FileName = file;
      return true;
    };
    boxes_.clear();
    frame->OpenButton()->click();
    EXPECT_EQ(title, "Text");
    EXPECT_EQ(filter, "Text (*.txt)|*.txt");
    EXPECT_EQ(boxes_.size(), c.warned ? 1u : 0u);
    EXPECT_EQ(frame->SizeLabel()->text().toStdString(), std::to_string(c.size));
    testing::Screenshot(W(), QString("frame_FrWebObjFlash_%1.png").arg(c.size));
    PressSave();
    EXPECT_EQ(Sst(id), c.sst);
    const std::string name = "f" + std::to_string(c.size) + ".txt";
    // Loading a file also renames the object after it, and the save writes that name.
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), name);
    if (c.sst == "0002") {
      const std::string hex = Data(id, text.type);
      // Bytes 00 and "a" give "0061". The length is two digits per byte, so 2048 for 1024 bytes.
      EXPECT_EQ(hex.substr(0, 4), "0061");
      EXPECT_EQ(hex.size(), 2 * c.size);
      EXPECT_EQ(hex.substr(hex.size() - 2), "FF");
    } else {
      // The "file" element stays empty and "storage" changes to 1. The path is the bare file name,
      // without the directory it was read from.
      EXPECT_EQ(Data(id, text.type), "<file></file><type>7</type><storage>1</storage><path>" + name + "</path>");
    }
    // Reopened, it shows what was stored; cleared and saved, it is empty.
    Dm().Frames.DeleteCurrentFrame();
    Open(text, id);
    frame = dynamic_cast<TFrWebObjFlash*>(Frame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->PathLabel()->text().toStdString(), name);
    EXPECT_EQ(Shown("CBoxStorageType"), c.sst == "0002" ? "In Database" : "Store File Path");
    // Clearing asks a question, so the Yes button is pressed for it. The recorder from SetUp would
    // answer No.
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.button(QMessageBox::Yes)->click();
    };
    frame->ClearButton()->click();
    PressSave();
    EXPECT_EQ(Sst(id), "");
    // Not just empty text: the parts themselves are gone from the table.
    EXPECT_EQ(d_.Count("blb", "id_fk_rtree=" + std::to_string(id)), 0);
    // Back to confirming messages, since the next case expects a warning box that has an OK
    // button.
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.button(QMessageBox::Ok)->click();
    };
    Dm().Frames.DeleteCurrentFrame();
  }
}

// The captions of a list from top to bottom, for comparing contents and order in one step.
QStringList Items(QListWidget& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

// The dialog stays open while several words are added, and its check box decides whether a word
// already listed is taken again. Order is part of the value, so moves must reach the store too.
TEST_F(ObjectFramesTest, KeywordsAreTypedInTheirDialogOrderedAndStoredAsLines) {
  FrameCase keyw{"keywords", "ANewMetaKeywords", "TVMeta", "htmetakeyw", "FrMetaKeywords", {}, "", "", {}, ""};
  const int id = NewAndOpen(keyw);
  auto* frame = dynamic_cast<TFrMetaKeywords*>(Frame());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(testing::WithModal<TFAddKeyword>([&] { frame->AddButton()->click(); }, [&](TFAddKeyword& dialog) {
    // Ticked at first, so the second "alpha" is dropped and the list ends with two words. The
    // entry field is emptied all the same, ready for the next word.
    EXPECT_TRUE(dialog.NotAddExist()->isChecked());
    for (const char* word : {"alpha", "beta", "alpha"}) {
      dialog.Keyword()->setText(word);
      dialog.AddButton()->click();
      EXPECT_TRUE(dialog.Keyword()->text().isEmpty());
    }
    testing::Screenshot(dialog, "dialog_TFAddKeyword.png");
    dialog.DoneButton()->click();
  }));
  EXPECT_EQ(Items(*frame->List()), QStringList({"alpha", "beta"}));
  testing::Screenshot(W(), "frame_FrMetaKeywords.png");
  PressSave();
  // Each keyword ends with a line break, the last one too.
  EXPECT_EQ(Data(id, keyw.type), "<keyw>alpha\r\nbeta\r\n</keyw>");
  EXPECT_EQ(Sst(id), "0002");

  // The last keyword can only go up; moved, the order is stored.
  frame->List()->setCurrentRow(1);
  // Making a row current from code is not enough: the buttons follow the list's click signal,
  // which is sent by hand below. For the last row it allows "Up" and not "Down".
  EXPECT_FALSE(frame->UpButton()->isEnabled());
  emit frame->List()->itemClicked(frame->List()->item(1));
  EXPECT_TRUE(frame->UpButton()->isEnabled());
  EXPECT_FALSE(frame->DownButton()->isEnabled());
  frame->UpButton()->click();
  PressSave();
  Dm().Frames.DeleteCurrentFrame();
  Open(keyw, id);
  frame = dynamic_cast<TFrMetaKeywords*>(Frame());
  ASSERT_NE(frame, nullptr);
  // Read from the database by a new frame, so the swapped order was stored and not just shown.
  EXPECT_EQ(Items(*frame->List()), QStringList({"beta", "alpha"}));

  // Unchecked, a keyword may be listed twice; an emptied list has no status.
  ASSERT_TRUE(testing::WithModal<TFAddKeyword>([&] { frame->AddButton()->click(); }, [&](TFAddKeyword& dialog) {
    // Unticks the box, after which "beta" goes in a second time and the list counts three.
    dialog.NotAddExist()->click();
    dialog.Keyword()->setText("beta");
    dialog.AddButton()->click();
    dialog.DoneButton()->click();
  }));
  EXPECT_EQ(frame->List()->count(), 3);
  // The row has to be chosen again after each deletion, because the delete button works on the
  // current one.
  while (frame->List()->count() > 0) {
    frame->List()->setCurrentRow(0);
    frame->DeleteButton()->click();
  }
  PressSave();
  EXPECT_EQ(Data(id, keyw.type), "<keyw></keyw>");
  EXPECT_EQ(Sst(id), "");
}

// A file loaded from disk names its object by as much of its file name as
// the name column holds, and that is the name stored; a name typed longer
// than the column leaves the frame unsaved and its save says why, storing
// nothing, until the name fits.
TEST_F(ObjectFramesTest, ANameLongerThanItsColumnIsNeverStoredCutOrDropped) {
  testing::ScratchDir dir;
  // 70 letters and ".gif" make 74 characters, well past the 60 that the warning below names.
  const std::string long_name = std::string(70, 'n') + ".gif";
  test_pictures::GifSpec gif;
  gif.screen_width = gif.width = 4;
  gif.screen_height = gif.height = 4;
  gif.palette = {{255, 0, 0}, {0, 0, 255}};
  gif.index = [](int x, int) { return x % 2; };
  const std::string file = dir.Write(long_name, test_pictures::MakeGif(gif));
  app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
    d.FileName = file;
    return true;
  };
  // The two frames read a file by different means and differ in when they save, so those
  // differences are columns here and the rest of the test is shared.
  struct Case {
    FrameCase frame;
    const char* load;   // the command that reads the file
    // The picture frame writes as soon as a file is loaded, while the file frame waits for the
    // save key.
    bool saved_at_once;
    // Null means that the name sits in the table frame's header field. The picture frame has a
    // field of its own.
    const char* name_field;
  };
  const Case cases[] = {
      {{"file", "ANewSimpleText", "TVWebObjects", "webobjtxt", "FrWebObjFlash", {}, "", "", {}, ""}, "SBOpen", false,
       nullptr},
      {{"picture", "ANewImage", "TVImageObjects", "htmobjimg", "FrObjectImg", {}, "", "", {}, ""}, "AInsertPicture", true,
       "LEName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame.name);
    const int id = NewAndOpen(c.frame);
    QWidget& pane = *W().EditingPane();
    QLineEdit* name = c.name_field != nullptr ? pane.findChild<QLineEdit*>(c.name_field) : Frame()->Header();
    ASSERT_NE(name, nullptr);
    boxes_.clear();
    // The load command is an action in one frame and a button in the other; both are found by
    // object name, the action being tried first.
    if (QAction* load = pane.findChild<QAction*>(c.load)) {
      load->trigger();
    } else {
      auto* button = pane.findChild<QAbstractButton*>(c.load);
      ASSERT_NE(button, nullptr);
      button->click();
    }
    QApplication::processEvents();
    // kNameWidth is the width of the name column. The 74 characters are cut to that many for the
    // field, and the same cut text must be in the database.
    const std::string cut = long_name.substr(0, TXnDataFrameManager::kNameWidth);
    EXPECT_EQ(name->text().toStdString(), cut);
    if (!c.saved_at_once) PressSave();
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), cut);

    // Typed one character past the column: unsaved, refused, nothing stored.
    const std::string dump = d_.ChecksumOfEveryTable();
    name->setFocus();
    // The field takes one character more than the column holds; only the save objects to it.
    name->setText(name->text() + "x");
    emit name->textEdited(name->text());
    QApplication::processEvents();
    bool unsaved = false;
    // The two frames mark different places in the table of unsaved changes, so it is searched for
    // any raised flag.
    for (int i = 0; i < Dm().XnModifWarn.ModifItems().Count(); ++i)
      unsaved = unsaved || Dm().XnModifWarn.ModifItems().GetItem(i).Modif;
    EXPECT_TRUE(unsaved) << "a name that is not kept left the frame saved";
    boxes_.clear();
    // Called directly and not by the key, so the same line works for both frames.
    Dm().Frames.CurrentFrame()->ASaveToBase();
    QApplication::processEvents();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Warning!: The name is longer than 60 characters.");
    EXPECT_EQ(d_.ChecksumOfEveryTable(), dump);
    // Made to fit, it is stored.
    name->setText("Fits");
    emit name->textEdited(name->text());
    boxes_.clear();
    Dm().Frames.CurrentFrame()->ASaveToBase();
    QApplication::processEvents();
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), "Fits");
    Dm().Frames.DeleteCurrentFrame();
  }
  // The hook holds references to variables of this test, so it is taken away before they go out of
  // scope.
  app_->Prompt().OnFileDialog = nullptr;
}

// A loaded picture is written at once, without a save key. Bitmaps are converted, with a message,
// and GIF files kept as they are. The second half checks reopening, clearing, and a file that does
// not read.
TEST_F(ObjectFramesTest, PicturesAreStoredAtOnceABitmapAsJpegAGifAsItIs) {
  testing::ScratchDir dir;
  test_pictures::BmpSpec bmp;
  bmp.width = 20;
  bmp.height = 10;
  // Two halves of plain colour, the border at x = 10 of 20.
  bmp.raw = [](int x, int) { return x < 10 ? 0xFF0000u : 0x0000FFu; };
  const std::string bmp_bytes = test_pictures::MakeBmp(bmp);
  const std::string bmp_file = dir.Write("photo.bmp", bmp_bytes);
  test_pictures::GifSpec gif;
  gif.screen_width = gif.width = 8;
  gif.screen_height = gif.height = 6;
  gif.palette = {{255, 0, 0}, {0, 0, 255}};
  gif.index = [](int x, int) { return x % 2; };
  const std::string gif_bytes = test_pictures::MakeGif(gif);
  const std::string gif_file = dir.Write("dots.gif", gif_bytes);

  FrameCase pict{"picture", "ANewImage", "TVImageObjects", "htmobjimg", "FrObjectImg", {}, "", "", {}, ""};
  const int id = NewAndOpen(pict);
  auto* frame = dynamic_cast<TFrObjectImg*>(Dm().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  // A new picture, loaded: no size.
  EXPECT_EQ(frame->LabV()->text(), "W: 0 px");
  // The version before the first load, from which the saves are counted.
  const int v0 = Vers(id);
  struct Case {
    const char* name;
    std::string file;
    // JPEG data starts with the bytes FF D8, and a GIF file with the letters "GIF8", which are 47
    // 49 46 38 in hex.
    std::string head;  // the stored hex begins so
    int width;
    // The bitmap case shows one message and the GIF none.
    size_t boxes;
  };
  const Case cases[] = {{"bitmap", bmp_file, "FFD8", 20, 1}, {"gif", gif_file, "47494638", 8, 0}};
  int saves = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
      d.FileName = c.file;
      return true;
    };
    boxes_.clear();
    frame->Action("AInsertPicture")->trigger();
    EXPECT_EQ(boxes_.size(), c.boxes);
    const std::string hex = Data(id, pict.type);
    EXPECT_EQ(hex.substr(0, c.head.size()), c.head);
    EXPECT_EQ(Sst(id), "0002");
    // The counter goes up inside the comparison: v0 + 1 after the bitmap and v0 + 2 after the GIF,
    // which shows that each load is exactly one save.
    EXPECT_EQ(Vers(id), v0 + ++saves);
    EXPECT_EQ(frame->LabV()->text(), QString("W: %1 px").arg(c.width));
    // The object takes the name of the file without its directory.
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)),
              std::filesystem::path(c.file).filename().string());
  }
  // The GIF is stored byte for byte; the bitmap file was left alone.
  EXPECT_EQ(Data(id, pict.type), QByteArray::fromStdString(gif_bytes).toHex().toUpper().toStdString());
  // The file on disk is read again in full to see that converting the picture did not touch it.
  std::ifstream in(bmp_file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bmp_bytes);
  testing::Screenshot(W(), "frame_FrObjectImg.png");

  // Reopened, the picture shows; cleared and saved, its parts go.
  Dm().Frames.DeleteCurrentFrame();
  Open(pict, id);
  frame = dynamic_cast<TFrObjectImg*>(Dm().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->View()->PictureWidth(), 8);
  // Clearing empties the view, but unlike loading it is not written until the save.
  frame->Action("AClearImage")->trigger();
  PressSaveIn(*frame);
  EXPECT_EQ(Sst(id), "");
  EXPECT_EQ(d_.Count("blb", "id_fk_rtree=" + std::to_string(id)), 0);
  // An unreadable picture says "Stop" and changes nothing.
  const std::string bad = dir.Write("bad.gif", "GIF89a-not-really");
  app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
    d.FileName = bad;
    return true;
  };
  boxes_.clear();
  const int v1 = Vers(id);
  frame->Action("AInsertPicture")->trigger();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Error: Stop");
  // The object's version is the same as before the load, so the failed one did not save an empty
  // picture.
  EXPECT_EQ(Vers(id), v1);
}

// Every load shows the sizes of the picture it loads and starts unmodified,
// a picture without stored parts too.
TEST_F(ObjectFramesTest, APictureWithoutPartsShowsNoSizeAfterAnotherPicture) {
  // Opens a picture of known size and then one without parts in the same frame. Sizes or view
  // contents left from the first would show in the second.
  const int red = AddPicture(d_);
  const int root = std::stoi(d_.db.Scalar("SELECT id_fk_rtree FROM rtree WHERE id=" + std::to_string(red)));
  // Placed in the same folder as "Red" and with an empty status, as an object that was never
  // filled.
  const int empty = d_.AddRow("item", root, "Empty", "htmobjimg", 1, 2, "");
  FrameCase pict{"picture", "ANewImage", "TVImageObjects", "htmobjimg", "FrObjectImg", {}, "", "", {}, ""};
  Open(pict, red);
  auto* frame = dynamic_cast<TFrObjectImg*>(Dm().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->LabV()->text(), "W: 16 px");
  EXPECT_EQ(frame->LabH()->text(), "H: 12 px");

  Open(pict, empty);
  // The frame is reused and not rebuilt, which is what makes leftovers possible in the first
  // place.
  ASSERT_EQ(Dm().Frames.CurrentFrame(), frame);
  EXPECT_EQ(frame->Name()->text(), "Empty");
  EXPECT_EQ(frame->View()->PictureWidth(), 0);
  EXPECT_EQ(frame->LabV()->text(), "W: 0 px");
  EXPECT_EQ(frame->LabH()->text(), "H: 0 px");
  // Loading must leave the flag down although it changes the view and the labels.
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectImage).Modif);
  // Saving without a change writes nothing; the picture shown before keeps its parts.
  const int v0 = Vers(empty);
  PressSaveIn(*frame);
  EXPECT_EQ(Vers(empty), v0);
  // Had the frame saved under the wrong id, the first picture would have lost its parts.
  EXPECT_GT(d_.Count("blb", "id_fk_rtree=" + std::to_string(red)), 0);

  // "Save To File" offers every picture kind and writes the picture as
  // stored to the file the user chose.
  Open(pict, red);
  testing::ScratchDir dir;
  // A name other than the proposed one, so the test can tell that the file goes where the dialog
  // says.
  const std::string chosen = dir.path() + "/chosen.bmp";
  std::string filter, proposed;
  app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
    filter = d.Filter;
    // Read before it is overwritten below: the program puts its proposal, the object's name, into
    // the dialog's file name.
    proposed = d.FileName;
    d.FileName = chosen;
    return true;
  };
  frame->Action("ASaveToFile")->trigger();
  app_->Prompt().OnFileDialog = nullptr;
  EXPECT_EQ(proposed, "Red");
  // rfind with position 0 can match only at the start, so this checks that the filter begins with
  // the entry for every picture kind together.
  EXPECT_EQ(filter.rfind("All|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|", 0), 0u) << filter;
  // Each kind must also have an entry of its own. Putting "|" behind the filter lets the last
  // pattern be found between two bars like the others.
  for (const char* kind : {"*.gif", "*.cur", "*.pcx", "*.ani", "*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"})
    EXPECT_NE((filter + "|").find(std::string("|") + kind + "|"), std::string::npos) << kind;
  std::ifstream in(chosen, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The written bytes, turned to hex, equal the stored text, so the picture is not encoded again
  // on the way out.
  EXPECT_EQ(QByteArray::fromStdString(written).toHex().toUpper().toStdString(), Data(red, "htmobjimg"));
}

// A favicon object holds two files side by side, an icon and a picture, each kept byte for byte in
// its own element.
TEST_F(ObjectFramesTest, AFaviconKeepsItsIconFileAndPictureByteForByte) {
  testing::ScratchDir dir;
  QImage icon(16, 16, QImage::Format_ARGB32);
  // The icon is drawn here and encoded in memory, so the test needs no file of its own. The
  // assertion below stops the test if Qt cannot write the ICO format.
  icon.fill(Qt::blue);
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(icon.save(&buffer, "ICO"));
  const std::string ico_file = dir.Write("site.ico", ico.toStdString());
  test_pictures::GifSpec gif;
  gif.screen_width = gif.width = 4;
  gif.screen_height = gif.height = 4;
  gif.palette = {{0, 255, 0}, {0, 0, 0}};
  gif.index = [](int x, int y) { return (x + y) % 2; };
  const std::string gif_bytes = test_pictures::MakeGif(gif);
  const std::string gif_file = dir.Write("site.gif", gif_bytes);

  FrameCase fav{"favicon", "ANewFavicon", "TVFavoritIcons", "htmfavicon", "FrFavicon", {}, "", "", {}, ""};
  const int id = NewAndOpen(fav);
  auto* frame = dynamic_cast<TFrFavicon*>(Frame());
  ASSERT_NE(frame, nullptr);
  // This label starts with "V:"; once a picture has been loaded or cleared it reads "W:".
  EXPECT_EQ(frame->Image(0).lab_w->text(), "V: 0 px");
  // Index 0 is the icon and 1 the picture, both in the frame's Image() and in the order of the
  // stored elements.
  for (auto [which, file] : {std::pair{0, ico_file}, std::pair{1, gif_file}}) {
    // The path is copied into the hook under the same name, because a lambda in C++17 cannot
    // capture a structured binding directly.
    app_->Prompt().OnFileDialog = [file = file](TXnFileDialog& d) {
      d.FileName = file;
      return true;
    };
    frame->Image(which).insert->trigger();
  }
  EXPECT_EQ(frame->Image(0).lab_w->text(), "W: 16 px");
  EXPECT_EQ(frame->Image(1).lab_h->text(), "H: 4 px");
  // Unlike the picture object, a favicon is not written when a file is loaded; the flag stays up
  // until the save key.
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiFavicon).Modif);
  testing::Screenshot(W(), "frame_FrFavicon.png");
  PressSave();
  const std::string hex = [](const std::string& b) { return QByteArray::fromStdString(b).toHex().toUpper().toStdString(); }(ico.toStdString());
  EXPECT_EQ(Data(id, fav.type), "<icon>" + hex + "</icon><pict>" +
                                    QByteArray::fromStdString(gif_bytes).toHex().toUpper().toStdString() + "</pict>");
  EXPECT_EQ(Sst(id), "0002");

  Dm().Frames.DeleteCurrentFrame();
  Open(fav, id);
  frame = dynamic_cast<TFrFavicon*>(Frame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Image(0).view->PictureWidth(), 16);
  EXPECT_EQ(frame->Image(1).view->PictureWidth(), 4);
  frame->Image(0).clear->trigger();
  frame->Image(1).clear->trigger();
  EXPECT_EQ(frame->Image(0).lab_w->text(), "W: 0 px");
  PressSave();
  // Both elements remain, empty, and the status is cleared. This differs from a cleared picture
  // object, whose parts are removed.
  EXPECT_EQ(Data(id, fav.type), "<icon></icon><pict></pict>");
  EXPECT_EQ(Sst(id), "");
}

TEST_F(ObjectFramesTest, ARefreshGoesToALinkChosenInItsSectionTree) {
  // The link must exist before the refresh object is opened, because the frame offers links from
  // its own tree. The object is made by the command and then given data by hand.
  QTreeWidget* links = W().TreeWidget("TVLinks");
  testing::ShowControl(W(), links);
  Dm().AM.Execute("ANewLinkHttp");
  const int link = std::stoi(d_.db.Scalar("SELECT MAX(id) FROM rtree WHERE label='item' AND type='weblinkhttp'"));
  const std::string link_name = d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(link));
  d_.AddPart(link, "weblinkhttp", "<linktext>Home</linktext><link>example.org</link>");

  FrameCase refresh{"refresh", "ANewMetaRefresh", "TVMeta", "htmetarefresh", "FrMetaRefresh", {}, "", "", {}, ""};
  const int id = NewAndOpen(refresh);
  auto* frame = dynamic_cast<TFrMetaRefresh*>(Frame());
  ASSERT_NE(frame, nullptr);
  ASSERT_GE(frame->Sections()->count(), 1);
  frame->Tree()->expandAll();
  QTreeWidgetItem* item = testing::FindItem(*frame->Tree(), QString::fromStdString(link_name));
  ASSERT_NE(item, nullptr);
  // A folder gives no link; the link shows its caption.
  testing::ClickItem(*frame->Tree(), frame->Tree()->topLevelItem(0));
  // Clicking the top folder leaves 0, the value for no link.
  EXPECT_EQ(frame->currentLink(), 0);
  testing::ClickItem(*frame->Tree(), item);
  EXPECT_EQ(frame->currentLink(), link);
  // The panel shows the address from the link's data, not just the object's name.
  EXPECT_TRUE(frame->CurrentLink()->text().contains("example.org")) << frame->CurrentLink()->text().toStdString();
  auto* delay = Control<QSpinBox>("EdDelay");
  ASSERT_NE(delay, nullptr);
  delay->setValue(5);
  testing::Screenshot(W(), "frame_FrMetaRefresh.png");
  PressSave();
  // "action" is false while the refresh goes to the chosen link and true once the current page is
  // chosen.
  EXPECT_EQ(Data(id, refresh.type),
            "<linkid>" + std::to_string(link) + "</linkid><delay>5</delay><action>false</action>");
  EXPECT_EQ(Sst(id), "0002");

  Dm().Frames.DeleteCurrentFrame();
  Open(refresh, id);
  frame = dynamic_cast<TFrMetaRefresh*>(Frame());
  ASSERT_NE(frame, nullptr);
  // The link id and the delay come back from the store, and the matching radio button is the one
  // chosen.
  EXPECT_EQ(frame->currentLink(), link);
  EXPECT_EQ(Control<QSpinBox>("EdDelay")->value(), 5);
  EXPECT_TRUE(frame->SelectedLink()->isChecked());
  frame->CurrentPage()->click();
  PressSave();
  EXPECT_NE(Data(id, refresh.type).find("<action>true</action>"), std::string::npos);
}

TEST_F(ObjectFramesTest, AMailLinksPasswordReachesTheLinkConverterAsTyped) {
  const int id = NewAndOpen(Cases()[0]);
  Control<QPushButton>("AMore")->click();
  // The converter writes attributes unescaped: a password holding '"', '<',
  // '>' or '&' does not reach the server intact (a known fault of the
  // publishing converter, left to its owner).
  const std::string password = "S3cr3t!pw#1$(x)";
  // These edits are all that the converter needs: a text so that the save is accepted, an address,
  // a host, and the password under test.
  for (const auto& [name, value] : Edits{{"LELinkText", "Mail us"},
                                         {"LELink", "to@example.org"},
                                         {"LEHost", "mail.example.org"},
                                         {"LEPass", password}})
    UserSets(name, value);
  PressSave();
  const std::string stored = Data(id, "weblinkmailto");
  ASSERT_NE(stored.find("<pass>" + password + "</pass>"), std::string::npos) << stored;

  // The publishing side is set up without a server: the services bind the converters for the link
  // family to a sender object, and the converter is then called directly.
  EditorServices services(d_.db);
  TXnWebTalking sender;
  services.Bind(sender, TXnWebFamily::kLinks, "localhost", "");
  // The converter receives text and this id; the id says which object the text belongs to.
  sender.RepId = id;
  // A copy, because the converter rewrites the string in place and the stored form is still
  // wanted.
  std::string sent = stored;
  sender.OnConvertUpload(sender, sent);
  // Reads the attribute back from the converted "link" tag, so the password has passed from the
  // field through the database into the text meant for the server.
  EXPECT_EQ(services.tags.GetTagAttr(sent, "link", "pass", 1), password) << sent;
  EXPECT_EQ(services.tags.GetTagAttr(sent, "link", "smtphost", 1), "mail.example.org") << sent;
}

TEST(LinkTestMailPort, ANumberOrElse25) {
  // Needs no program or database, since PortOf works on the text alone. The word "smtp", an empty
  // text, 70000 (above the highest port, 65535) and -1 all give 25; "2525" is taken as written.
  const std::pair<std::string, int> cases[] = {{"smtp", 25}, {"2525", 2525}, {"", 25}, {"70000", 25}, {"-1", 25}};
  for (const auto& [text, port] : cases) EXPECT_EQ(TFrHtmlLink::PortOf(text), port) << text;
}

// Processes events until `done` or `ms` pass.
bool WaitFor(const std::function<bool()>& done, int ms) {
  // Keeps the event loop turning while a worker finishes. The condition is asked once more at the
  // end, so one met in the last round still counts. With a condition that is never true this is a
  // plain wait that keeps events flowing.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  return done();
}

TEST_F(ObjectFramesTest, TestMailGoesToTheServerWithCcGreetingAndHtmlAndNoPasswordInTheLog) {
  // Listens on a port of its own, which is typed into the frame below, so the mail stays on this
  // machine.
  testing::SmtpSink sink;
  const int id = NewAndOpen(Cases()[0]);
  (void)id;
  auto* frame = dynamic_cast<TFrHtmlLink*>(Frame());
  ASSERT_NE(frame, nullptr);
  Control<QPushButton>("AMore")->click();
  const Edits edits = {{"LELinkText", "Write to us"},
                       {"LELink", "to@example.org"},
                       {"LECc", "cc@example.org"},
                       {"LEHost", "127.0.0.1"},
                       {"LESmtpPort", std::to_string(sink.port())},
                       {"LEFrom", "Site <site@example.org>"},
                       {"LESubject", "Test"},
                       {"LESign", "lumen.test"},
                       {"LEUserName", "mailer"},
                       {"LEPass", "s3cr<et>pw"},
                       {"CBoxAuthent", "None"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  // The body goes into a separate field that belongs to the test and not to the stored link, so it
  // is not among the edits.
  frame->Message()->setPlainText("Hello <b>there</b>");
  frame->TestButton()->click();
  // The button is disabled while the mail is under way and enabled again at the end. The wait
  // below uses that as its sign of completion.
  EXPECT_FALSE(frame->TestButton()->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return frame->TestButton()->isEnabled(); }, 10000)) << frame->Log()->toPlainText().toStdString();
  const auto mails = sink.WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  // The copy address becomes a second recipient of the same mail, after the main one.
  EXPECT_EQ(mails[0].recipients, (std::vector<std::string>{"to@example.org", "cc@example.org"}));
  // Each shown by the part of its address before the "@".
  EXPECT_EQ(mails[0].Header("To"), "to <to@example.org>, cc <cc@example.org>");
  // The text of "LESign" is what the client introduces itself with to the server.
  EXPECT_EQ(mails[0].helo, "lumen.test");
  EXPECT_NE(mails[0].Header("Content-Type").find("text/html"), std::string::npos);
  // The markup arrives unescaped, in line with the content type text/html checked above.
  EXPECT_NE(mails[0].DecodedBody().find("Hello <b>there</b>"), std::string::npos);
  const std::string log = frame->Log()->toPlainText().toStdString();
  EXPECT_NE(log.find("Message sent."), std::string::npos) << log;
  EXPECT_NE(log.find("250"), std::string::npos) << log;
  // The log shows the talk with the server, such as the reply 250, but must not contain the
  // password from the frame.
  EXPECT_EQ(log.find("s3cr<et>pw"), std::string::npos);
  testing::Screenshot(W(), "frame_FrHtmlLink_test_mail.png");
}

TEST_F(ObjectFramesTest, AbortDuringAConnectToASilentServerReturnsAtOnce) {
  // A server that accepts connections and never says a word.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  // Zeroed, so the port is 0 and bind lets the system pick a free one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  // After bind the address is read back, since that is the only way to learn which port was
  // picked. It is typed into the frame further down.
  socklen_t len = sizeof addr;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);

  NewAndOpen(Cases()[0]);
  auto* frame = dynamic_cast<TFrHtmlLink*>(Frame());
  ASSERT_NE(frame, nullptr);
  Control<QPushButton>("AMore")->click();
  for (const auto& [name, value] : Edits{{"LELinkText", "x"},
                                         {"LELink", "to@example.org"},
                                         {"LEHost", "127.0.0.1"},
                                         {"LESmtpPort", std::to_string(ntohs(addr.sin_port))}})
    UserSets(name, value);
  frame->TestButton()->click();
  // A fixed wait of 300 ms, giving the worker time to connect and to start waiting for the
  // greeting that does not come.
  WaitFor([] { return false; }, 300);
  EXPECT_TRUE(frame->TestRunning());
  // A second Test while the first runs only says so.
  frame->TestButton()->setEnabled(true);
  // The button is disabled during a test, so it was enabled by hand to get the click through. The
  // frame must then notice the running test by itself.
  frame->TestButton()->click();
  EXPECT_NE(frame->Log()->toPlainText().indexOf("Please quit or abort the connection first."), -1);
  QElapsedTimer timer;
  timer.start();
  frame->AbortButton()->click();
  // Waiting for the silent server would take the mail time limit, many
  // seconds; a second leaves room for a test machine running many jobs.
  EXPECT_LT(timer.elapsed(), 1000);
  // The buttons return to their idle state at once, although the worker may still be closing down.
  // The wait below is for the worker itself.
  EXPECT_TRUE(frame->TestButton()->isEnabled());
  EXPECT_FALSE(frame->AbortButton()->isEnabled());
  EXPECT_TRUE(WaitFor([&] { return !frame->TestRunning(); }, 5000));
  ::close(silent);
}

// Fills the log with far more lines than it keeps and checks that just the last ones remain.
TEST_F(ObjectFramesTest, TheTestMailLogKeepsItsLastLines) {
  NewAndOpen(Cases()[0]);
  auto* frame = dynamic_cast<TFrHtmlLink*>(Frame());
  ASSERT_NE(frame, nullptr);
  Control<QPushButton>("AMore")->click();
  // Each Test while none can start adds lines; the log never passes 201.
  UserSets("LELink", "to@example.org");
  UserSets("LEHost", "bad host name");
  // 150 starts, each adding at least one line and, with the limit passed, pushing older ones out.
  // Each click disables the button, so it is enabled again every time.
  for (int i = 0; i < 150; ++i) {
    frame->TestButton()->setEnabled(true);
    frame->TestButton()->click();
  }
  WaitFor([&] { return !frame->TestRunning(); }, 5000);
  // The test may have ended while some of its log lines are still queued as events; a short wait
  // lets them arrive before the count.
  WaitFor([] { return false; }, 200);
  // One block more than the limit, the 201 named above.
  EXPECT_EQ(frame->Log()->blockCount(), TFrHtmlLink::kLogLines + 1);
  EXPECT_NE(frame->Log()->toPlainText().indexOf("Connection Error!"), -1);
  frame->findChild<QPushButton*>("AClearLog")->click();
  EXPECT_TRUE(frame->Log()->toPlainText().isEmpty());
}

// ---- Search boxes -------------------------------------------------------------

TEST_F(ObjectFramesTest, ASearchBoxChoosesItsTemplateAndStyleClassesAndKeepsAGoneTemplatesId) {
  // Follows a search box from its first styling to a state where its style class and its template
  // no longer exist. What is gone must not be offered as chosen, yet the template's id must
  // survive a save.
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int results = d_.AddRow("item", site, "Results", "searcht", 1, 1, "0002");
  d_.AddRow("item", site, "Other", "searcht", 1, 2, "0002");
  d_.AddRow("folder", site, "Not a template", "searcht", 0, 3, "0001");
  const int forms = AddFormsStyle(site, 4);
  const FrameCase& c = Cases()[5];
  // Row 5 is taken by index, so its type is checked in case the table was reordered.
  ASSERT_EQ(c.type, std::string("search"));
  const int id = NewAndOpen(c);
  auto* frame = dynamic_cast<TFrSearchForm*>(Frame());
  ASSERT_NE(frame, nullptr);
  // Templates are the "searcht" items only, none chosen on a new box.
  QStringList names;
  for (int i = 0; i < frame->Templates()->count(); ++i) names << frame->Templates()->itemText(i);
  EXPECT_EQ(names, QStringList({"Results", "Other"}));
  // No template is chosen by itself, although two are offered; a box saved like this stores the id
  // 0.
  EXPECT_EQ(frame->Templates()->currentIndex(), -1);
  // The class lists are filled from the style set, so they are empty before one is applied and
  // start with "--NoStyle--" after it.
  EXPECT_EQ(Control<QComboBox>("CBFieldStyle")->count(), 0);

  ASSERT_TRUE(ApplyStyle(*frame->Css().Button(), "Forms"));
  EXPECT_EQ(frame->Css().Name()->text(), "Forms");
  EXPECT_EQ(Shown("CBFieldStyle"), "--NoStyle--");
  UserSets("CBFieldStyle", "box");
  UserSets("CBButtonStyle", "go");
  UserSets("CBSearchTmpl", "Results");
  testing::Screenshot(W(), "frame_FrSearchForm_styled.png");
  PressSave();
  const std::string saved = Data(id, "search");
  // Compares the start of the string up to the button's text, which covers the set, both classes
  // and the template's id.
  EXPECT_EQ(saved.substr(0, saved.find("<buttontext>")),
            "<cssid>" + std::to_string(forms) + "</cssid><fieldclass>box</fieldclass><buttonclass>go</buttonclass>"
            "<searchtmplid>" + std::to_string(results) + "</searchtmplid>");
  Dm().Frames.DeleteCurrentFrame();
  Open(c, id);
  EXPECT_EQ(Shown("CBFieldStyle"), "box");
  EXPECT_EQ(Shown("CBButtonStyle"), "go");
  EXPECT_EQ(Shown("CBSearchTmpl"), "Results");

  // A class the set lacks shows and stores "--NoStyle--"; a stored width of
  // 0 shows 24; a template gone leaves nothing chosen but its id stored.
  d_.db.Exec("UPDATE blb SET blb=REPLACE(REPLACE(blb,'>box<','>gone<'),'<fieldwidth>24<','<fieldwidth>0<') "
             "WHERE id_fk_rtree=" + std::to_string(id));
  // Removes the template's row while the search box still holds its id.
  d_.db.Exec("DELETE FROM rtree WHERE id=" + std::to_string(results));
  Dm().Frames.DeleteCurrentFrame();
  Open(c, id);
  EXPECT_EQ(Shown("CBFieldStyle"), "--NoStyle--");
  EXPECT_EQ(Shown("SEFieldWidth"), "24");
  // Fetches the frame again while comparing: the old pointer belonged to the frame deleted above.
  EXPECT_EQ(frame = dynamic_cast<TFrSearchForm*>(Frame()), Frame());
  EXPECT_EQ(frame->Templates()->currentIndex(), -1);
  // Some edit is needed, since a save without changes writes nothing and the fallback values could
  // not be seen in the store.
  UserSets("LEButtonAlt", "Go");
  PressSave();
  const std::string again = Data(id, "search");
  EXPECT_NE(again.find("<fieldclass>--NoStyle--</fieldclass>"), std::string::npos) << again;
  // The list had nothing chosen, so the id cannot come from it; the frame has to carry the stored
  // id along.
  EXPECT_NE(again.find("<searchtmplid>" + std::to_string(results) + "</searchtmplid>"), std::string::npos) << again;
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The style button pressed and the chooser left with "Done", nothing
// applied: the box shows what it showed, and leaving it for another box
// asks nothing, whether it had no style set or a set with classes chosen.
TEST_F(ObjectFramesTest, ASearchBoxsChooserClosedWithoutAChoiceChangesNothing) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  AddFormsStyle(site, 1);
  const FrameCase& c = Cases()[5];
  ASSERT_EQ(c.type, std::string("search"));
  // The two cases differ in whether there is anything to lose: without a set the fields are empty
  // before and after, with one both classes must stay.
  struct Case {
    const char* name;
    bool styled;
    const char* field_class;  // shown before and after
    const char* set_name;
  };
  for (const Case& k : {Case{"no style set", false, "", ""}, Case{"a set with classes", true, "box", "Forms"}}) {
    SCOPED_TRACE(k.name);
    const int id = NewAndOpen(c);
    auto* frame = dynamic_cast<TFrSearchForm*>(Frame());
    ASSERT_NE(frame, nullptr);
    if (k.styled) {
      ASSERT_TRUE(ApplyStyle(*frame->Css().Button(), "Forms"));
      UserSets("CBFieldStyle", "box");
      UserSets("CBButtonStyle", "go");
    }
    // Saved first, so that the flag checked below can be raised by the chooser alone.
    PressSave();
    const std::string stored = Data(id, "search");
    const int version = Vers(id);

    ASSERT_TRUE(testing::WithModal<TFCSSChoice>([&] { frame->Css().Button()->click(); }, [](TFCSSChoice& chooser) {
      // "Done" is found by its caption among the chooser's buttons. The reject behind it is a net
      // in case the dialog stayed open.
      for (QPushButton* b : chooser.findChildren<QPushButton*>()) {
        if (b->text() == "Done") b->click();
      }
      if (chooser.isVisible()) chooser.reject();
    }));
    // Filling the class lists again after the chooser closes would set them to "--NoStyle--", so
    // the chosen classes are compared here.
    EXPECT_EQ(Shown("CBFieldStyle"), k.field_class);
    EXPECT_EQ(Shown("CBButtonStyle"), k.styled ? "go" : "");
    EXPECT_EQ(frame->Css().Name()->text().toStdString(), k.set_name);
    EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(kXnFrameModifIndex[xnlumgateSEARCHFORM]).Modif);

    // Leaving for another box.
    boxes_.clear();
    // Making and opening another box leaves the first one. If its flag were up, the question about
    // saving would appear among the boxes.
    const int other = NewAndOpen(c);
    ASSERT_NE(other, id);
    for (const std::string& box : boxes_) EXPECT_EQ(box.find("Save Search to Database?"), std::string::npos) << box;
    // Neither leaving the box nor the chooser wrote anything to the first object.
    EXPECT_EQ(Data(id, "search"), stored);
    EXPECT_EQ(Vers(id), version);
  }
}

// ---- Virtual-path templates -------------------------------------------------

// A template as a user reaches it: the "Template" list of the structures
// band, a click on its entry.
class VirtPathFrameTest : public ObjectFramesTest {
 protected:
  // The id of the one site, under which these tests put their templates.
  int site() { return std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'")); }

  // Templates have no tree; they are reached from a list in the structures band. The test writes
  // the row first and then calls this, which fills the list anew.
  void OpenTemplate(const std::string& name) {
    QListWidget* list = W().ListWidget("LBSiteStrucTmpl");
    ASSERT_NE(list, nullptr);
    testing::ShowControl(W(), list);
    // Rows added straight to the database are unknown to the list until this command reads it
    // again.
    Dm().AM.Execute("AFillVirtTmplList");
    const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    testing::ClickListItem(*list, found[0]);
    ASSERT_NE(dynamic_cast<TFrVirtPathTmpl*>(Frame()), nullptr);
  }

  TFrVirtPathTmpl* Tmpl() { return dynamic_cast<TFrVirtPathTmpl*>(Frame()); }
  // Deletes the frame first, so that values are read from the database and not left over in the
  // controls.
  void Reopen(const std::string& name) {
    Dm().Frames.DeleteCurrentFrame();
    OpenTemplate(name);
  }
  // Spin boxes are compared as numbers here; Shown would give them as text.
  int Spin(const std::string& name) { return Control<QSpinBox>(name)->value(); }
  void SetSpin(const std::string& name, int value) { Control<QSpinBox>(name)->setValue(value); }
  // The offered entries of a combo box in order, for checking a list that is filled from a style
  // set.
  QStringList Entries(const std::string& name) {
    QStringList items;
    auto* combo = Control<QComboBox>(name);
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
};

// Same course as the general round trip, for a frame that is opened from a list. The two texts of
// this template are stored as hex, so they can hold markup that the frames with plain values
// refuse.
TEST_F(VirtPathFrameTest, ANewTemplateStoresItsDefaultsAndValuesComeBack) {
  const int id = d_.AddRow("item", site(), "Path look", "sitestructmpl", 1, 1);
  OpenTemplate("Path look");
  EXPECT_EQ(Frame()->objectName(), "FrVirtPathTmpl");
  EXPECT_EQ(Frame()->Header()->text(), "Path look");
  EXPECT_EQ(Shown("LERootName"), "HOME");
  EXPECT_EQ(Shown("LETextDelim"), " > ");
  const int v0 = Vers(id);
  PressSave();
  // "HOME" is 48 4F 4D 45 and " > " is 20 3E 20, so blanks at the ends survive as well.
  EXPECT_EQ(Data(id, "sitestructmpl"),
            "<cssid>0</cssid><linkstyle></linkstyle><imgid>0</imgid><triwidth>1</triwidth><triheight>1</triheight>"
            "<sphoriz>0</sphoriz><spvert>0</spvert><rootname>484F4D45</rootname><textdelim>203E20</textdelim>"
            "<asmap>false</asmap><utextdelim>false</utextdelim><downoffset>2</downoffset>"
            "<rightindent>10</rightindent><firstitem>false</firstitem><nolinkstyle></nolinkstyle>"
            "<lastitem>false</lastitem><lastnolink>false</lastnolink><linemenu>false</linemenu>"
            "<spaceitem>1</spaceitem>");
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);

  // Texts holding markup are hex-coded, so they read back as typed.
  const Edits edits = {{"LERootName", "<b>Start</b> & </rootname>"}, {"LETextDelim", " | "},
                       {"ChBAsMap", "true"},  {"ChBTextDelim", "true"},
                       {"ChBFirstItem", "true"}, {"ChBLastItem", "true"},
                       {"ChBLastNoLink", "true"}, {"ChBLineMenu", "true"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  // Kept apart from the text edits because these go through SetSpin. The values lie inside the
  // ranges, 100 for "SESpaceItem" being a large one.
  const std::vector<std::pair<std::string, int>> spins = {{"SEHoriz", 4},       {"SEVert", 3},
                                                          {"SEDownOffset", 7},  {"SERightIndent", 25},
                                                          {"SESpaceItem", 100}};
  for (const auto& [name, value] : spins) SetSpin(name, value);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVirtPath).Modif);
  testing::Screenshot(W(), "frame_FrVirtPathTmpl.png");
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);
  // " | " is 20 7C 20.
  EXPECT_NE(Data(id, "sitestructmpl").find("<textdelim>207C20</textdelim>"), std::string::npos);
  Reopen("Path look");
  for (const auto& [name, value] : edits) EXPECT_EQ(Shown(name), value) << name;
  for (const auto& [name, value] : spins) EXPECT_EQ(Spin(name), value) << name;
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVirtPath).Modif);
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);  // unchanged: nothing written

  // An empty root name is stored empty.
  UserSets("LERootName", "");
  PressSave();
  // An empty root name is a value of its own and is not replaced by "HOME", which belongs to
  // templates without any data.
  EXPECT_NE(Data(id, "sitestructmpl").find("<rootname></rootname>"), std::string::npos);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// A spin box cannot show a number outside its range, so 500 becomes 100, 0 becomes 1, -4 becomes 0
// and 101 becomes 100.
TEST_F(VirtPathFrameTest, StoredNumbersOutsideTheirRangesShowTheNearestEnd) {
  const int id = d_.AddRow("item", site(), "Odd", "sitestructmpl", 1, 1, "0002");
  // No spaceitem and downoffset at all; sizes beyond 100; a negative space.
  d_.AddPart(id, "sitestructmpl",
             "<triwidth>500</triwidth><triheight>0</triheight><sphoriz>-4</sphoriz><rightindent>101</rightindent>");
  OpenTemplate("Odd");
  // The two values that are missing in the data show 1, the low end of their ranges. For
  // "SEDownOffset" that differs from the 2 which a new template starts with.
  const std::vector<std::pair<std::string, int>> cases = {{"SEWidth", 100},      {"SEHeight", 1},
                                                          {"SEHoriz", 0},        {"SERightIndent", 100},
                                                          {"SESpaceItem", 1},    {"SEDownOffset", 1}};
  for (const auto& [name, value] : cases) EXPECT_EQ(Spin(name), value) << name;
  // A template with data lacking the texts shows them empty, not the defaults.
  EXPECT_EQ(Shown("LERootName"), "");
}

// Shows when a style reaches the database and how two lists in one frame treat an unknown class
// differently.
TEST_F(VirtPathFrameTest, TheChosenStyleFillsTheClassListsAndUnknownClassesLoadAsEachListSays) {
  const int folder = d_.AddRow("folder", site(), "CSS STYLES", "htmobjcss", 0, 1, "0001");
  const int nav = d_.AddRow("item", folder, "Nav", "htmobjcss", 1, 1, "0002");
  // Three names are listed, but "h1" has no leading dot and is not offered as a class; the lists
  // show "crumb" and "here" behind "--NoStyle--".
  d_.AddPart(nav, "htmobjcss",
             "<css c0=\".crumb\" c1=\"h1\" c2=\".here\" count=\"3\" /><crumb><fontstyle fontcolor=\"#0000FF\" />"
             "</crumb><h1><fontstyle fontcolor=\"#FF0000\" /></h1><here><fontstyle fontcolor=\"#00FF00\" /></here>");
  const int id = d_.AddRow("item", site(), "Styled", "sitestructmpl", 1, 1);
  OpenTemplate("Styled");
  EXPECT_EQ(Entries("CBLinkStyle"), QStringList());
  ASSERT_TRUE(ApplyStyle(*Tmpl()->CssButton(), "Nav"));
  // The link from the template to its style set is written when the set is applied, before any
  // save: "uid" is the set and "did" the template.
  EXPECT_EQ(d_.db.Scalar("SELECT uid FROM used WHERE label='cssvirtpath' AND did=" + std::to_string(id)),
            std::to_string(nav));
  EXPECT_EQ(Tmpl()->CssName()->text(), "Nav");
  const QStringList classes = {"--NoStyle--", "crumb", "here"};
  EXPECT_EQ(Entries("CBLinkStyle"), classes);
  EXPECT_EQ(Entries("CBNoLinkStyle"), classes);
  EXPECT_EQ(Shown("CBNoLinkStyle"), "--NoStyle--");
  UserSets("CBLinkStyle", "crumb");
  UserSets("CBNoLinkStyle", "here");
  testing::Screenshot(W(), "frame_FrVirtPathTmpl_styled.png");
  PressSave();
  const std::string saved = Data(id, "sitestructmpl");
  // Cuts the string before "imgid", leaving the id of the set and the link class.
  EXPECT_EQ(saved.substr(0, saved.find("<imgid>")),
            "<cssid>" + std::to_string(nav) + "</cssid><linkstyle>crumb</linkstyle>");
  EXPECT_NE(saved.find("<nolinkstyle>here</nolinkstyle>"), std::string::npos);
  Reopen("Styled");
  EXPECT_EQ(Tmpl()->CssName()->text(), "Nav");
  EXPECT_EQ(Shown("CBLinkStyle"), "crumb");
  EXPECT_EQ(Shown("CBNoLinkStyle"), "here");

  // Classes the set does not define: the link class shows as stored, the
  // other falls back to "--NoStyle--" and is stored so at the next save.
  d_.db.Exec("UPDATE blb SET blb=REPLACE(REPLACE(blb,'>crumb<','>gone<'),'>here<','>lost<') WHERE id_fk_rtree=" +
             std::to_string(id));
  Reopen("Styled");
  // The link class is kept although the set does not know it, and the next save stores it
  // unchanged. The other list forgets such a class, and the save then replaces it.
  EXPECT_EQ(Shown("CBLinkStyle"), "gone");
  EXPECT_EQ(Shown("CBNoLinkStyle"), "--NoStyle--");
  PressSave();
  EXPECT_NE(Data(id, "sitestructmpl").find("<linkstyle>gone</linkstyle>"), std::string::npos);
  EXPECT_NE(Data(id, "sitestructmpl").find("<nolinkstyle>--NoStyle--</nolinkstyle>"), std::string::npos);
}

// A damaged style set whose count is far beyond its entries lists the
// classes it holds, in the chooser's preview and in the frame's lists,
// instead of running the count out.
TEST_F(VirtPathFrameTest, AStyleSetWithAHugeCountListsTheClassesItHolds) {
  const int folder = d_.AddRow("folder", site(), "CSS STYLES", "htmobjcss", 0, 1, "0001");
  const int nav = d_.AddRow("item", folder, "Nav", "htmobjcss", 1, 1, "0002");
  // Two classes under a count of 2147483647, the largest 32-bit signed number. A loop up to the
  // count would practically not end.
  d_.AddPart(nav, "htmobjcss",
             "<css c0=\".crumb\" c1=\".here\" count=\"2147483647\" /><crumb><fontstyle fontcolor=\"#0000FF\" />"
             "</crumb><here><fontstyle fontcolor=\"#00FF00\" /></here>");
  d_.AddRow("item", site(), "Styled", "sitestructmpl", 1, 1);
  OpenTemplate("Styled");
  // Measures the whole way from opening the chooser to filled lists. The 20 seconds below are
  // generous; the check is for an endless walk and not for speed.
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(ApplyStyle(*Tmpl()->CssButton(), "Nav"));
  EXPECT_EQ(Entries("CBLinkStyle"), (QStringList{"--NoStyle--", "crumb", "here"}));
  EXPECT_LT(clock.elapsed(), 20000);
}

// The risk here is that a frame which could not read its object shows defaults and then saves them
// over the real data. So the frame notes the failure, disables its save action and refuses a save
// called directly.
TEST_F(VirtPathFrameTest, AFailedReadShowsAnErrorAndNeverSavesOverTheStoredTemplate) {
  const int id = d_.AddRow("item", site(), "Kept", "sitestructmpl", 1, 1, "0002");
  // 4B 45 50 54 is "KEPT", the name checked after the table is back.
  const std::string stored = "<rootname>4B455054</rootname><spaceitem>9</spaceitem>";
  d_.AddPart(id, "sitestructmpl", stored);
  const int v0 = Vers(id);
  // The parts table unreadable: the read of the data fails, not just finds none.
  d_.db.Exec("RENAME TABLE blb TO blb_away");
  OpenTemplate("Kept");
  EXPECT_TRUE(Frame()->LoadFailed());
  EXPECT_FALSE(Frame()->SaveAction()->isEnabled());
  ASSERT_EQ(boxes_.size(), 1u);
  // Checks just the start of the message, since the database's own words follow it.
  EXPECT_EQ(boxes_[0].rfind("Error: The object could not be read from the database:", 0), 0u) << boxes_[0];
  // An edit makes the frame modified, so the refusal below cannot be put down to there being
  // nothing to save.
  UserSets("LERootName", "Lost");
  Frame()->ASaveToBase();  // as the data module's save command would
  // The table is put back before anything is compared, because Data reads from it.
  d_.db.Exec("RENAME TABLE blb_away TO blb");
  EXPECT_EQ(Data(id, "sitestructmpl"), stored);
  EXPECT_EQ(Vers(id), v0);

  // Opened again with the database whole, it loads and saves as usual.
  Reopen("Kept");
  // The mark of the failed read belongs to that one load; a new load that succeeds clears the way
  // for saving.
  EXPECT_FALSE(Frame()->LoadFailed());
  EXPECT_TRUE(Frame()->SaveAction()->isEnabled());
  EXPECT_EQ(Shown("LERootName"), "KEPT");
  EXPECT_EQ(Spin("SESpaceItem"), 9);
  UserSets("LERootName", "Start");
  PressSave();
  EXPECT_NE(Data(id, "sitestructmpl").find("<rootname>5374617274</rootname>"), std::string::npos);
}

// Opens a template from its list in the band column as a user does.
void OpenFromList(TFMain& window, const std::string& list_name, const QString& name) {
  // The caller fills the list beforehand. Exactly one entry may carry the name, otherwise the
  // click could land on another object.
  QListWidget* list = window.ListWidget(list_name);
  ASSERT_NE(list, nullptr) << list_name;
  testing::ShowControl(window, list);
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  testing::ClickListItem(*list, found[0]);
}

TEST_F(ObjectFramesTest, JsMenuTemplateEditsItsThemeAndANewOneStartsFromTheDefaults) {
  using V = TXnWebJSMenuThemeValues;
  // Goes through one JavaScript menu template in depth, then opens a template without text and one
  // that does not read. The three are opened one after the other in the same pane, so values
  // carried over would be seen.
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int picture = AddPicture(d_);
  TXnWebJSMenuThemeVar stored;
  // Colours have red in the low byte: 16711680 is 0xFF0000, which is blue, and the edit shows it
  // as #0000FF.
  stored.Set(&V::LowBgColor, 16711680);
  stored.Set(&V::FontSize, 11);
  stored.Set(&V::MenuFramesVertical, true);
  stored.Set(&V::RightToLeft, true);
  stored.Set(&V::MenuCentered, xnmhaCenter);
  stored.Set(&V::FirstLineFrame, std::string("nav"));
  stored.Set(&V::FontFamily, std::vector<std::string>{"Verdana"});
  // The picture's id with a width of 5 and a height of 7, which differ from the picture's own 16
  // by 12, so stored sizes can be told from measured ones.
  stored.Set(&V::ImgTriDown, TXnWebJSMenuImage{picture, "", 5, 7});
  const int blue = d_.AddRow("item", site, "Blue", "menutmpl", 0, 1, "0002");
  d_.AddPart(blue, "menutmpl", stored.PackVars());
  // An empty status and no parts: a template that was made but not yet saved.
  const int fresh = d_.AddRow("item", site, "Fresh", "menutmpl", 0, 2, "");
  // Two lines where the format needs 55, for the report checked at the end.
  d_.AddPart(d_.AddRow("item", site, "Broken", "menutmpl", 0, 3, "0002"), "menutmpl", "x\r\ny\r\n");
  auto modified = [&] { return Dm().XnModifWarn.ModifItems().GetItem(xnmiMenuTemplate).Modif; };

  OpenFromList(W(), "LBMenuTemplate", "Blue");
  auto* frame = W().EditingPane()->findChild<TFrMenuTemplate*>();
  ASSERT_NE(frame, nullptr);
  // These lambdas hold `frame` by reference, so after it is fetched again further down they search
  // the new frame.
  auto find = [&](const char* name) { return frame->findChild<QWidget*>(name); };
  auto spin = [&](const char* name) { return frame->findChild<QSpinBox*>(name); };
  auto button = [&](const char* name) { return frame->findChild<QAbstractButton*>(name); };
  EXPECT_EQ(frame->findChild<QLineEdit*>("LEditmtName")->text(), "Blue");
  // Compares the complete set of values in one step; the single checks below are about the
  // controls that show them.
  EXPECT_EQ(frame->Theme().Vars(), stored.Vars());
  EXPECT_EQ(spin("p14_1")->value(), 11);
  EXPECT_TRUE(button("P29_1")->isChecked()) << "\"Rows\" is MenuFramesVertical";
  EXPECT_TRUE(button("P38_2")->isChecked()) << "\"Right-to-left\" is RightToLeft";
  EXPECT_TRUE(button("P18_Center")->isChecked());
  EXPECT_TRUE(button("P28_1")->isChecked()) << "\"Vertical\" is FirstLineHorizontal";
  EXPECT_EQ(frame->findChild<QLineEdit*>("P32")->text(), "nav");
  // The colour as the number in the theme; the field next to it shows the same colour as web text.
  EXPECT_EQ(frame->ColorPair("JvCB2")->Value(), 16711680u);
  EXPECT_EQ(frame->findChild<QLineEdit*>("Cl2")->text(), "#0000FF");
  EXPECT_EQ(frame->findChild<QListWidget*>("P14")->item(0)->text(), "Verdana");
  EXPECT_EQ(frame->Arrow(1)->Value(), picture);
  EXPECT_TRUE(frame->Arrow(1)->View()->HasPicture());
  EXPECT_EQ(spin("TriDownWidth")->value(), 5);
  EXPECT_FALSE(modified());

  // The user's edits, each reaching its theme value.
  spin("P20")->setValue(20);
  // A second value of 20, for the vertical overlap, whose script form differs from that of the
  // first.
  spin("P21")->setValue(20);
  button("P28_2")->click();
  button("P42")->click();
  button("P17_Right")->click();
  auto* green = frame->findChild<QLineEdit*>("Cl2");
  green->setText("#00FF00");
  emit green->textEdited("#00FF00");
  auto* frame_name = frame->findChild<QLineEdit*>("P33");
  frame_name->setText("side'bar");
  emit frame_name->textEdited("side'bar");
  // A reference into the frame's theme, so it shows each later edit without being fetched again.
  // It must not be used once the frame is replaced.
  const V& v = frame->Theme().Vars();
  EXPECT_EQ(v.ChildOverlap, 20);
  EXPECT_FALSE(v.FirstLineHorizontal);
  // The box was ticked by default, so one click turns the value off.
  EXPECT_FALSE(v.KeepHilite);
  EXPECT_EQ(v.MenuTextCentered, xnmhaRight);
  // Green typed as #00FF00 is 0x00FF00, or 65280; its number is the same in either byte order.
  EXPECT_EQ(v.LowBgColor, 65280);
  EXPECT_EQ(v.SecLineFrame, "side'bar");
  EXPECT_TRUE(frame->PreviewMenu()->styleSheet().contains("#00ff00")) << "the preview follows the colour";
  std::vector<std::string> lines;
  frame->Theme().GetJavaScriptVars(lines, 0, "<#img=", ">");
  // The same 20 is written as 0.2 for ChildOverlap and as 2 for ChildVerticalOverlap, and the
  // quote in the frame name gets a backslash so that it does not end the script's string.
  for (const char* line : {"var ChildOverlap=0.2;", "var ChildVerticalOverlap=2;", "var SecLineFrame='side\\'bar';"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  EXPECT_TRUE(modified());
  // "Clear" on the down arrow: no picture, 1 by 1.
  frame->Arrow(1)->ClearButton()->click();
  // The value -1 means no picture; the size falls back to 1 by 1 with it.
  EXPECT_EQ(v.ImgTriDown, (TXnWebJSMenuImage{-1, "", 1, 1}));
  testing::Screenshot(W(), "frame_FrMenuTemplate.png");
  frame->findChild<QTabWidget*>()->setCurrentIndex(1);
  testing::Screenshot(W(), "frame_FrMenuTemplate_colors.png");

  // The save stores the theme's text, raises the version once; a save
  // without a change writes nothing.
  const int v0 = Vers(blue);
  PressSaveIn(*frame);
  // Reads the stored text with a fresh theme object, so packing and reading are checked against
  // each other as well as against the frame.
  TXnWebJSMenuThemeVar back;
  back.LoadFromString(Data(blue, "menutmpl"));
  EXPECT_EQ(back.Vars(), frame->Theme().Vars());
  EXPECT_EQ(Vers(blue), v0 + 1);
  EXPECT_EQ(Sst(blue), "0002");
  EXPECT_FALSE(modified());
  PressSaveIn(*frame);
  EXPECT_EQ(Vers(blue), v0 + 1);

  // A template without stored text shows the defaults, not Blue's values,
  // and writes nothing until changed.
  OpenFromList(W(), "LBMenuTemplate", "Fresh");
  // Fetched again, as the pane may hold another frame now.
  frame = W().EditingPane()->findChild<TFrMenuTemplate*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->CurrentTemplate(), fresh);
  // A value-initialised set is the definition of the defaults, so it also catches a field left
  // over from "Blue" that has no check of its own below.
  EXPECT_EQ(frame->Theme().Vars(), V{});
  EXPECT_EQ(spin("p14_1")->value(), 8);
  EXPECT_EQ(frame->findChild<QLineEdit*>("Cl2")->text(), "#FFFFFF");
  EXPECT_TRUE(button("P29_2")->isChecked());
  EXPECT_TRUE(button("P28_1")->isChecked());
  EXPECT_EQ(frame->findChild<QListWidget*>("P14")->count(), 0);
  EXPECT_EQ(frame->findChild<QLineEdit*>("P33")->text(), "");
  EXPECT_EQ(frame->Arrow(1)->Value(), -1);
  PressSaveIn(*frame);
  // No part was written: defaults that nobody changed are not stored here, unlike in the templates
  // whose first save stores them.
  EXPECT_EQ(d_.Count("blb", "id_fk_rtree = " + std::to_string(fresh)), 0);
  ASSERT_NE(find("P12"), nullptr);

  // A text that does not read is reported and nothing can be saved over it.
  boxes_.clear();
  OpenFromList(W(), "LBMenuTemplate", "Broken");
  frame = W().EditingPane()->findChild<TFrMenuTemplate*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error: a menu template needs 55 lines, not 2"});
  // The current template is 0, so a save has no object to write to and the two broken lines stay
  // as they are.
  EXPECT_EQ(frame->CurrentTemplate(), 0);
}

// An arrow picture has its pop-up menu ("Select Image", "Delete Image",
// "Default Size"), a double click chooses a picture, and the colour
// preview shows the item under the pointer in its colours under focus.
TEST_F(ObjectFramesTest, JsMenuTemplateArrowsHaveTheirCommandsAndThePreviewFollowsThePointer) {
  using V = TXnWebJSMenuThemeValues;
  // Looks at commands that act on one arrow picture, and at the preview, which reacts to the
  // pointer. The right arrow is Arrow(0) and the down arrow is Arrow(1).
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int picture = AddPicture(d_);
  TXnWebJSMenuThemeVar stored;
  stored.Set(&V::ImgTriDown, TXnWebJSMenuImage{picture, "", 5, 7});
  stored.Set(&V::LowBgColor, 0xFFFFFF);
  stored.Set(&V::HighBgColor, 0x0000FF);      // red
  stored.Set(&V::FontHighColor, 0xFFFF00);    // cyan
  stored.Set(&V::HighSubBgColor, 0x00FF00);   // green
  stored.Set(&V::FontSubHighColor, 0xFF0000); // blue
  const int id = d_.AddRow("item", site, "Arrows", "menutmpl", 0, 1, "0002");
  d_.AddPart(id, "menutmpl", stored.PackVars());
  OpenFromList(W(), "LBMenuTemplate", "Arrows");
  auto* frame = W().EditingPane()->findChild<TFrMenuTemplate*>();
  ASSERT_NE(frame, nullptr);
  auto* tabs = frame->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // Tab 2 holds the arrows and tab 1 the colours with their preview.
  tabs->setCurrentIndex(2);
  auto spin = [&](const char* name) { return frame->findChild<QSpinBox*>(name)->value(); };
  ASSERT_EQ(spin("TriDownWidth"), 5);

  // The down arrow's pop-up: its entries, then "Default Size".
  TXnPictureView* down = frame->Arrow(1)->View();
  std::vector<std::string> entries;
  // The menu is asked for by its signal, and the second callback works in it while it is open. The
  // entries are noted first, then one is triggered and the menu closed so that the call returns.
  EXPECT_TRUE(testing::WithPopup([&] { emit down->customContextMenuRequested(QPoint(4, 4)); }, [&](QMenu& menu) {
    for (QAction* a : menu.actions()) entries.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    // A picture of the frame does not contain the menu, which is a window of its own, so it is
    // painted on at its place.
    QPixmap shot = frame->grab();
    QPainter painter(&shot);
    painter.drawPixmap(frame->mapFromGlobal(menu.pos()), menu.grab());
    painter.end();
    QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
    shot.save(QString(LUMEN_TEST_OUTPUT_DIR) + "/frame_FrMenuTemplate_arrow_menu.png");
    for (QAction* a : menu.actions())
      if (a->objectName() == "ADefaultSize") a->trigger();
    menu.close();
  }));
  EXPECT_EQ(entries, (std::vector<std::string>{"Select Image", "Delete Image", "-", "Default Size"}));
  // "Default Size" replaces the stored 5 by 7 with the picture's own 16 by 12, in the fields and
  // in the theme alike.
  EXPECT_EQ(spin("TriDownWidth"), 16);
  EXPECT_EQ(spin("TriDownHeight"), 12);
  EXPECT_EQ(frame->Theme().Vars().ImgTriDown.Width, 16);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiMenuTemplate).Modif);

  // A double click on the right arrow opens the picker; the picture chosen
  // brings its size.
  TXnPictureView* right = frame->Arrow(0)->View();
  EXPECT_TRUE(testing::WithModal<TFLoadTriPict>(
      [&] {
        // Built by hand because a double click has no helper here; it must be sent to the picture
        // view itself, where the frame listens.
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(4, 4), right->mapToGlobal(QPointF(4, 4)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(right, &twice);
      },
      [&](TFLoadTriPict& p) {
        EXPECT_EQ(p.windowTitle(), "Select Image");
        p.Tree()->expandAll();
        testing::ClickItem(*p.Tree(), testing::FindItem(*p.Tree(), "Red"));
        p.DoneButton()->click();
      }));
  EXPECT_EQ(frame->Arrow(0)->Value(), picture);
  EXPECT_EQ(frame->Theme().Vars().ImgTri.ImageID, picture);
  // The right arrow had no picture and now takes both the picture and its size.
  EXPECT_EQ(spin("TriRightWidth"), 16);
  testing::Screenshot(*frame, "frame_FrMenuTemplate_arrows.png");
  // "Delete Image" from the menu empties the arrow.
  for (QAction* a : frame->ArrowMenu()->actions())
    if (a->objectName() == "ADeletePict") a->trigger();
  EXPECT_EQ(frame->Theme().Vars().ImgTri.ImageID, -1);
  // Deleting sets the size back to 1 by 1, the same result as the "Clear" button gives.
  EXPECT_EQ(spin("TriRightWidth"), 1);

  // The preview under the pointer.
  tabs->setCurrentIndex(1);
  QLabel* menu_item = frame->PreviewMenu();
  QLabel* sub_item = frame->PreviewSubmenu();
  // The two events are reused for both labels. An enter event is enough to switch the colours, and
  // a leave event switches them back.
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(menu_item, &enter);
  // The number 0x0000FF has 255 in its low byte, which is red, and the style sheet names it
  // #ff0000.
  EXPECT_TRUE(menu_item->styleSheet().contains("background: #ff0000")) << menu_item->styleSheet().toStdString();
  EXPECT_TRUE(menu_item->styleSheet().contains("color: #00ffff")) << menu_item->styleSheet().toStdString();
  EXPECT_EQ(menu_item->cursor().shape(), Qt::PointingHandCursor);
  testing::Screenshot(*frame, "frame_FrMenuTemplate_preview_hover.png");
  QApplication::sendEvent(menu_item, &leave);
  EXPECT_TRUE(menu_item->styleSheet().contains("background: #ffffff")) << menu_item->styleSheet().toStdString();
  QApplication::sendEvent(sub_item, &enter);
  EXPECT_TRUE(sub_item->styleSheet().contains("background: #00ff00")) << sub_item->styleSheet().toStdString();
  EXPECT_TRUE(sub_item->styleSheet().contains("color: #0000ff")) << sub_item->styleSheet().toStdString();
  // Drops the unsaved mark, so that the test does not end with a change still waiting.
  Dm().XnModifWarn.SetModif(xnmiMenuTemplate, false);
}

// The arrow commands act on the current arrow: the one whose group or
// picture the pointer last moved over. The preview's border panels show
// their item without focus and the border colours.
TEST_F(ObjectFramesTest, JsMenuTemplateArrowCommandsActOnTheArrowUnderThePointer) {
  using V = TXnWebJSMenuThemeValues;
  // Two arrows hold the same picture with the same stored size, so a command that hit the wrong
  // one would show at once in the other's fields.
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int picture = AddPicture(d_);  // 16 x 12
  TXnWebJSMenuThemeVar stored;
  stored.Set(&V::ImgTriDown, TXnWebJSMenuImage{picture, "", 5, 7});
  stored.Set(&V::ImgTriLeft, TXnWebJSMenuImage{picture, "", 5, 7});
  stored.Set(&V::LowBgColor, 0xFFFFFF);
  stored.Set(&V::FontLowColor, 0x000000);
  stored.Set(&V::HighBgColor, 0x0000FF);     // red
  stored.Set(&V::BorderColor, 0x00FF00);     // green
  stored.Set(&V::BorderSubColor, 0xFF0000);  // blue
  const int id = d_.AddRow("item", site, "Pointer", "menutmpl", 0, 1, "0002");
  d_.AddPart(id, "menutmpl", stored.PackVars());
  OpenFromList(W(), "LBMenuTemplate", "Pointer");
  auto* frame = W().EditingPane()->findChild<TFrMenuTemplate*>();
  ASSERT_NE(frame, nullptr);
  frame->findChild<QTabWidget*>()->setCurrentIndex(2);
  auto spin = [&](const char* name) { return frame->findChild<QSpinBox*>(name)->value(); };
  // Triggers a command straight from the shared arrow menu, without the pointer; which arrow it
  // acts on is then decided by the last move alone.
  auto run = [&](const char* command) {
    for (QAction* a : frame->ArrowMenu()->actions())
      if (a->objectName() == command) a->trigger();
  };
  // Sends what a real pointer would: an enter event and then a move with no button pressed. `at`
  // is in the widget's own coordinates.
  auto move_over = [&](QWidget* w, QPointF at = QPointF(2, 2)) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  };
  // The arrow's parent is the group around it, so the pointer can be over the group without
  // touching the picture.
  QWidget* left_group = frame->Arrow(2)->parentWidget();
  ASSERT_NE(left_group, nullptr);
  EXPECT_EQ(left_group->property("title").toString(), "To Left");

  // Over the left arrow's group: "Default Size" sizes the left arrow only.
  move_over(left_group);
  // TriPict counts from 1 while Arrow counts from 0: 3 is Arrow(2), the left one, and 2 is
  // Arrow(1), the down one.
  EXPECT_EQ(frame->TriPict(), 3);
  run("ADefaultSize");
  EXPECT_EQ(spin("TriLeftWidth"), 16);
  EXPECT_EQ(spin("TriLeftHeight"), 12);
  EXPECT_EQ(frame->Theme().Vars().ImgTriLeft.Width, 16);
  // The down arrow still has its stored width of 5, so the command reached just the left one.
  EXPECT_EQ(spin("TriDownWidth"), 5);
  EXPECT_EQ(frame->Theme().Vars().ImgTriDown.Width, 5);

  // Over the down arrow's picture: "Delete Image" empties the down arrow.
  move_over(frame->Arrow(1)->View());
  EXPECT_EQ(frame->TriPict(), 2);
  run("ADeletePict");
  EXPECT_EQ(frame->Theme().Vars().ImgTriDown.ImageID, -1);
  EXPECT_EQ(spin("TriDownWidth"), 1);
  EXPECT_EQ(frame->Theme().Vars().ImgTriLeft.ImageID, picture);
  EXPECT_EQ(frame->Arrow(2)->Value(), picture);

  // The preview: an item under the pointer shows its focus colours; its
  // border panel in the border colour shows it without them again.
  frame->findChild<QTabWidget*>()->setCurrentIndex(1);
  QLabel* item = frame->PreviewMenu();
  // BorderColor 0x00FF00 is green in either order; the submenu's 0xFF0000 is blue, #0000ff, since
  // red is the low byte.
  EXPECT_TRUE(frame->PreviewMenuBorder()->styleSheet().contains("#00ff00"))
      << frame->PreviewMenuBorder()->styleSheet().toStdString();
  EXPECT_TRUE(frame->PreviewSubmenuBorder()->styleSheet().contains("#0000ff"))
      << frame->PreviewSubmenuBorder()->styleSheet().toStdString();
  move_over(item);
  EXPECT_TRUE(item->styleSheet().contains("background: #ff0000")) << item->styleSheet().toStdString();
  // Moving onto the border must take the focus colours away again, although the pointer has not
  // left the outer panel.
  move_over(frame->PreviewMenuBorder(), QPointF(0, 0));  // its one-pixel edge
  EXPECT_TRUE(item->styleSheet().contains("background: #ffffff")) << item->styleSheet().toStdString();
  move_over(item, QPointF(30, 10));
  EXPECT_TRUE(item->styleSheet().contains("background: #ff0000")) << item->styleSheet().toStdString();
  testing::Screenshot(*frame, "frame_FrMenuTemplate_preview_hover_item.png");
  move_over(frame->PreviewMenuBorder()->parentWidget(), QPointF(2, 2));  // the background
  EXPECT_TRUE(item->styleSheet().contains("background: #ffffff")) << item->styleSheet().toStdString();
  testing::Screenshot(*frame, "frame_FrMenuTemplate_preview_borders.png");
  Dm().XnModifWarn.SetModif(xnmiMenuTemplate, false);
}

// This frame shows one option that cannot be edited, so saving is about writing a default once. A
// template with data is left alone, and one without gets the default and a status.
TEST_F(ObjectFramesTest, HtmlMenuTemplateShowsItsStoredOptionAndSavesItBack) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int fresh = d_.AddRow("item", site, "Plain look", "htmlmenutmpl", 0, 1, "");
  const int loaded = d_.AddRow("item", site, "Preloading look", "htmlmenutmpl", 0, 2, "0002");
  d_.AddPart(loaded, "htmlmenutmpl", "<preload>true</preload>");

  // A stored "true" shows ticked; the option and the name are shown, not edited.
  OpenFromList(W(), "LBHtmlMenuTemplate", "Preloading look");
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Frame()->objectName().toStdString(), "FrHtmlMenuItemTmpl");
  EXPECT_EQ(Shown("LEheader"), "Preloading look");
  EXPECT_TRUE(Control<QLineEdit>("LEheader")->isReadOnly());
  auto* preload = Control<QCheckBox>("ChBoxPreLoadHidden");
  ASSERT_NE(preload, nullptr);
  EXPECT_TRUE(preload->isChecked());
  // Ticked and disabled at once: the stored value is shown, but a click cannot change it.
  EXPECT_FALSE(preload->isEnabled());
  EXPECT_EQ(preload->text().toStdString(), "Preload Hidden parts of Menu");
  testing::Screenshot(W(), "frame_FrHtmlMenuItemTmpl.png");
  const int loaded_vers = Vers(loaded);
  PressSave();
  // Nothing differs from the stored data, so no version is added.
  EXPECT_EQ(Vers(loaded), loaded_vers);
  EXPECT_EQ(Data(loaded, "htmlmenutmpl"), "<preload>true</preload>");

  // The next template without data shows the default, not the last value,
  // and its first save stores it with the status a template always has.
  OpenFromList(W(), "LBHtmlMenuTemplate", "Plain look");
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Shown("LEheader"), "Plain look");
  // Opened right after a template with the box ticked, so "false" must come from the defaults.
  EXPECT_EQ(Shown("ChBoxPreLoadHidden"), "false");
  const int fresh_vers = Vers(fresh);
  PressSave();
  // Written although nobody edited anything, because this template had no data yet. A second save
  // then finds data and adds no version.
  EXPECT_EQ(Data(fresh, "htmlmenutmpl"), "<preload>false</preload>");
  EXPECT_EQ(Sst(fresh), "0002");
  EXPECT_EQ(Vers(fresh), fresh_vers + 1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlMenuItemTmpl).Modif);
  PressSave();
  EXPECT_EQ(Vers(fresh), fresh_vers + 1);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Replaces a line edit's text by typing, as a user does.
void UserSetsIn(QLineEdit& edit, const QString& text) {
  // For fields of frames that UserSets cannot reach. The selected text is replaced by the typed
  // one, so at least one character is needed to change the field when keys are sent.
  edit.setFocus();
  edit.selectAll();
#ifdef LUMEN_HAVE_QTEST
  QTest::keyClicks(&edit, text);
#else
  edit.setText(text);
  emit edit.textEdited(text);
#endif
  QApplication::processEvents();
}

// The entries of a combo box in order, where the box itself is at hand and not just its name.
QStringList Entries(QComboBox& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.itemText(i);
  return out;
}

// Page folders: "News" at the top (with context "Shop"), "Deep" inside it.
struct FolderSite {
  int news = 0, deep = 0;
  // Writes the folders and two contexts and links the second context to "News". It must run before
  // the page tree is first shown, since the rows go straight into the database.
  explicit FolderSite(testing::DmDatabase& d) {
    const int site = std::stoi(d.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
    const int root = d.AddRoot(site, "HTMLPAGES", "htmlpage");
    news = d.AddRow("folder", root, "News", "htmlpage", 1, 1);
    deep = d.AddRow("folder", news, "Deep", "htmlpage", 2, 1);
    d.db.Exec("insert into contexts (id,name) values (3,'Staff'),(4,'Shop')");
    // The link says that context 4, "Shop", belongs to the folder; it lives in the table of links
    // and not in the folder's own row.
    d.AddLink("itemcontx", 4, news);
  }
};

// Gives null if the folder is not in the tree. The frame is looked up in the pane after each
// click, so callers take the new pointer each time.
TFrObjectFolder* OpenFolder(TFMain& window, const QString& name) {
  QTreeWidget* pages = window.TreeWidget("TVPages");
  testing::ShowControl(window, pages);
  for (QTreeWidgetItemIterator it(pages); *it != nullptr; ++it) (*it)->setExpanded(true);
  QTreeWidgetItem* item = testing::FindItem(*pages, name);
  if (item == nullptr) return nullptr;
  testing::ClickItem(*pages, item);
  return window.EditingPane()->findChild<TFrObjectFolder*>();
}

// A folder has two kinds of change. Its context is a link written the moment it is chosen, without
// marking the frame; its name waits for the save and then does not raise the version.
TEST_F(ObjectFramesTest, FolderRenameKeepsTheVersionAndItsContextIsWrittenAtOnce) {
  FolderSite f(d_);
  TFrObjectFolder* frame = OpenFolder(W(), "News");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Name()->text(), "News");
  EXPECT_TRUE(frame->ContextPanel()->isVisible());
  // The administrator is offered every context; the folder's own is chosen.
  EXPECT_EQ(Entries(*frame->ContextList()), (QStringList{"Staff", "Shop"}));
  EXPECT_EQ(frame->ContextList()->currentText(), "Shop");
  testing::Screenshot(W(), "frame_FrObjectFolder.png");

  // Choosing and clearing the context write the link before any save.
  frame->ContextList()->setCurrentIndex(0);
  // Sent by hand because setCurrentIndex alone does not emit it, and the frame writes the link on
  // this signal.
  emit frame->ContextList()->activated(0);
  const std::string news = std::to_string(f.news);
  // Exactly one link with the new context 3: the old link to 4 was replaced and not joined.
  EXPECT_EQ(d_.db.Scalar("SELECT GROUP_CONCAT(uid) FROM used WHERE label='itemcontx' AND did=" + news), "3");
  frame->findChild<QPushButton*>("AClearItemContext")->click();
  EXPECT_EQ(d_.Count("used", "label='itemcontx' AND did=" + news), 0);
  EXPECT_EQ(frame->ContextList()->currentIndex(), -1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectFolder).Modif);

  // A rename shows in the tree at once and is saved without a new version.
  const int v0 = Vers(f.news);
  frame->Name()->setFocus();
  frame->Name()->selectAll();
#ifdef LUMEN_HAVE_QTEST
  QTest::keyClicks(frame->Name(), "Latest");
#else
  frame->Name()->setText("Latest");
  emit frame->Name()->textEdited("Latest");
#endif
  // The node follows the typing before anything is saved.
  EXPECT_NE(testing::FindItem(*W().TreeWidget("TVPages"), "Latest"), nullptr);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectFolder).Modif);
  PressSaveIn(*frame);
  EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + news), "Latest");
  // The name went into the row, but the version is the one from before.
  EXPECT_EQ(Vers(f.news), v0);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectFolder).Modif);

  // A folder below the top has no context.
  frame = OpenFolder(W(), "Deep");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Name()->text(), "Deep");
  // The context panel belongs to folders at the top; "Deep" lies inside "News".
  EXPECT_FALSE(frame->ContextPanel()->isVisible());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Logs in as two other users in turn. What decides is a right, which shows or hides the panel, and
// the links between user and contexts, which fill the list.
TEST_F(ObjectFramesTest, FolderContextsFollowTheUsersRights) {
  FolderSite f(d_);
  testing::AddLoginOnlyUser(d_.db, 2, "editor", "pw2", "Editor");
  // The right to apply contexts, given to user 2 alone. User 3 is linked to the same context but
  // lacks the right, so the panel stays hidden from him.
  d_.db.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES ('Contexts',0,2,'applycontx','y')");
  d_.AddLink("usercontx", 4, 2);
  testing::AddLoginOnlyUser(d_.db, 3, "reader", "pw3", "Reader");
  d_.AddLink("usercontx", 4, 3);
  struct Case {
    const char* login;
    const char* password;
    bool panel;
    QStringList offered;
  };
  const Case cases[] = {
      {"editor", "pw2", true, {"Shop"}},  // only the contexts linked to him
      {"reader", "pw3", false, {}},       // no right to apply contexts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    // The old program is ended before a new one starts, so that the next login begins from
    // nothing. The administrator's session from SetUp ends here in the first round.
    app_.reset();
    app_ = std::make_unique<TLumdesk>();
    // The start window runs on a timer; a short interval keeps the test from waiting for it.
    app_->RunStart([](TFStart& s) { s.Timer.setInterval(10); });
    app_->FMain().resize(1100, 800);
    // Prepares the answers for the login dialog, which the next line opens. The order cannot be
    // turned round, because the dialog blocks.
    testing::ScriptLogin(*app_, c.login, c.password);
    app_->FMain().Actions()->Action("AAuthorization")->trigger();
    TFrObjectFolder* frame = OpenFolder(W(), "News");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ContextPanel()->isVisible(), c.panel);
    if (c.panel) {
      EXPECT_EQ(Entries(*frame->ContextList()), c.offered);
      EXPECT_EQ(frame->ContextList()->currentText(), "Shop");
    }
  }
}

// A page can stand in one place of a site structure. Choosing it for a second entry asks first: No
// leaves both entries alone, Yes takes it away from the other entry.
TEST_F(ObjectFramesTest, SiteStructureEntryLinksEachPageOnceAndRefusesFieldBreaks) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int root = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
  const int home = d_.AddRow("item", root, "Home", "htmlpage", 1, 1, "0002");
  const int about = d_.AddRow("item", root, "About", "htmlpage", 1, 2, "0002");
  const std::string h = std::to_string(home), a = std::to_string(about);
  const int map = d_.AddRow("item", site, "Map", "sitestruc", 1, 1, "0002");
  // Two entries hold pages and "Contact" holds none, marked -1 in its third field.
  d_.AddPart(map, "sitestruc", "Start;1;" + h + ";-1;\r\nInfo;2;" + a + ";-1;\r\nContact;3;-1;-1;\r\n");
  std::vector<int> answers;
  AnswerInTurn(answers);

  QTreeWidget* struc = W().TreeWidget("XnSiteStrucTreeView");
  ASSERT_NE(struc, nullptr);
  testing::ShowControl(W(), struc);
  QTreeWidgetItem* contact = testing::FindItem(*struc, "Contact");
  ASSERT_NE(contact, nullptr);
  testing::ClickItem(*struc, contact);
  auto* frame = W().EditingPane()->findChild<TFrSiteStrucItem*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption()->text(), "Contact");
  EXPECT_EQ(frame->LinkPanel()->text(), "");
  for (int pass = 0; pass < 2; ++pass)
    for (QTreeWidgetItemIterator it(frame->Pages()); *it != nullptr; ++it) (*it)->setExpanded(true);
  QTreeWidgetItem* home_node = testing::FindItem(*frame->Pages(), "Home");
  ASSERT_NE(home_node, nullptr);
  const int v0 = Vers(map);
  const std::string question =
      "Warning!: Selected page already exists\nin this structure!\ncontinuation to this operations is removed "
      "existing path\nthis page! Continue?";

  // "Home" stands in "Start": No leaves both entries as they were.
  answers = {0};
  testing::ClickItem(*frame->Pages(), home_node);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], question);
  // The click was refused, so the entry shows no page, and the flag checked below stays down as
  // well.
  EXPECT_EQ(frame->PageId(), -1);
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(0).URL, h);
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(2).URL, "-1");
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);

  // Yes moves the link: "Start" keeps its caption without a page.
  answers = {1};
  boxes_.clear();
  testing::ClickItem(*frame->Pages(), home_node);
  EXPECT_EQ(boxes_, std::vector<std::string>{question});
  // After Yes the page belongs to "Contact"; that the other entry lost it is seen in the saved
  // text below.
  EXPECT_EQ(frame->PageId(), home);
  EXPECT_EQ(frame->LinkPanel()->text(), "Home");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);

  // A caption holding a field or line break is refused and the last one kept.
  boxes_.clear();
  // Pasting counts as a user's edit in Qt and arrives as one change with the whole text, so the
  // refusal is tested on a single step and not letter by letter.
  QApplication::clipboard()->setText("Reach;us");
  frame->Caption()->selectAll();
  frame->Caption()->paste();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Warning!: The text of a link can not hold \";\" or a line break.");
  EXPECT_EQ(frame->Caption()->text(), "Contact");
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(2).Caption, "Contact");
  // Tests the rule itself apart from the frame: a semicolon or either kind of line break is
  // refused, while a comma and quotes pass.
  for (const char* text : {"a;b", "a\nb", "a\rb"}) EXPECT_FALSE(XnEntryTextStorable(text)) << text;
  EXPECT_TRUE(XnEntryTextStorable("Reach us, \"now\""));
  UserSetsIn(*frame->Caption(), "Reach us");
  EXPECT_NE(testing::FindItem(*struc, "Reach us"), nullptr);
  testing::Screenshot(W(), "frame_FrSiteStrucItem.png");

  PressSaveIn(*frame);
  // "Start" keeps its place with an empty third field, not -1, because its page was taken away.
  // "Reach us" now carries the id of "Home".
  EXPECT_EQ(Data(map, "sitestruc"), "Start;1;;-1;\r\nInfo;2;" + a + ";-1;\r\nReach us;3;" + h + ";-1;\r\n");
  EXPECT_EQ(Vers(map), v0 + 1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);

  // Clear unlinks the page; the structure differs from the saved copy again.
  frame->findChild<QAction*>("AClear")->trigger();
  EXPECT_EQ(frame->LinkPanel()->text(), "");
  // Clearing by the button writes -1, which is a different mark from the empty field left by a
  // move.
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(2).URL, "-1");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);
}

TEST_F(ObjectFramesTest, HtmlMenuLinksAreReadAsTwoIds) {
  struct Case {
    const char* url;
    int first, second;
  };
  // The text must hold exactly two fields, each closed by "_". "12_" has one and "1_2_3_" three,
  // so both give -1 twice; in "x_3_" the field that is no number reads as 0.
  const Case cases[] = {{"12_-1_", 12, -1}, {"-1_-1_", -1, -1}, {"x_3_", 0, 3}, {"12_", -1, -1},
                        {"1_2_3_", -1, -1}, {"", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(TFrHtmlMenuItem::ParseLink(c.url), std::make_pair(c.first, c.second)) << c.url;
  }
}

// Edits in this frame go into the menu's entries in memory as they are made, and the save writes
// the complete menu. So besides the edited field the test watches that the other fields of the
// entry, and the other entry, stay as they were.
TEST_F(ObjectFramesTest, JsMenuEntryWritesEachEditAndMarksTheMenuChanged) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int picture = AddPicture(d_);
  const int pages = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
  const int home = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1, "0002");
  const std::string h = std::to_string(home), pic = std::to_string(picture);
  TXnWebJSMenuItem first;
  first.ItemPlace = "1";
  first.Caption = "First";
  first.LinkType = 1;
  first.URL = "<#serverpath><#pid=" + h + ">";
  first.ItemOut = xnwjsmioTop;
  TXnWebJSMenuItem second;
  second.ItemPlace = "2";
  second.Caption = "Second";
  // A value that the frame is not asked to change, to see that it survives edits around it.
  second.Width = 80;
  const int menu = d_.AddRow("item", site, "Main", "menujsitems", 1, 1, "0002");
  d_.AddPart(menu, "menujsitems",
             TXnWebJSMenuItems::PackMenuItem(first) + "\r\n" + TXnWebJSMenuItems::PackMenuItem(second) + "\r\n");

  QTreeWidget* tree = W().TreeWidget("XnWebJSMenuTreeView");
  ASSERT_NE(tree, nullptr);
  testing::ShowControl(W(), tree);
  auto* lists = W().findChild<QComboBox*>("CBListMenu");
  ASSERT_GT(lists->count(), 0);
  // Choosing the menu in the list loads its entries into the tree; the signal is sent by hand as
  // for other combo boxes.
  emit lists->activated(lists->findText("Main"));
  QApplication::processEvents();
  // Chooses the row and sends the tree's click signal. It gives null when the caption is not
  // there, and captions change during the test, so it must be asked for the current one.
  auto open_entry = [&](const QString& caption) -> TFrMenuItem* {
    QTreeWidgetItem* node = testing::FindItem(*tree, caption);
    if (node == nullptr) return nullptr;
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    QApplication::processEvents();
    return W().EditingPane()->findChild<TFrMenuItem*>();
  };
  // A reference to the live entries, so each later look shows what the last edit did.
  const TXnWebJSMenuCollection& items = Dm().XnWebJSMenuItems.MenuItems();
  auto modified = [&] { return Dm().XnModifWarn.ModifItems().GetItem(xnmiMenuItem).Modif; };

  // Showing an entry writes nothing and leaves the menu unchanged.
  TFrMenuItem* frame = open_entry("First");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption()->text(), "First");
  // The panel names the kind of link, the page and its id, which it worked out from the macros in
  // the URL.
  EXPECT_EQ(frame->LinkPanel()->text().toStdString(), "PAGE: \"Home\" {" + h + "}");
  EXPECT_EQ(frame->findChild<QComboBox*>("CBTarget")->currentText(), "_top");
  EXPECT_EQ(frame->PageLinkId(), home);
  EXPECT_FALSE(modified());
  ASSERT_EQ(items.Count(), 2);
  // Reading an entry into the controls could write it back in another form; the URL must be the
  // very text that was stored.
  EXPECT_EQ(items.GetItem(0).URL, first.URL);

  // A new caption reaches the entry and its node, keeps the link and marks
  // the menu changed.
  frame->Caption()->setText("Start");
  emit frame->Caption()->textEdited("Start");
  EXPECT_EQ(items.GetItem(0).Caption, "Start");
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Start");
  // The caption is written together with the rest of the entry, so the link and the target window
  // are checked to be still there.
  EXPECT_EQ(items.GetItem(0).URL, first.URL);
  EXPECT_EQ(items.GetItem(0).ItemOut, xnwjsmioTop);
  EXPECT_TRUE(modified());

  // ";" and line breaks would split the stored line: refused with a warning.
  Dm().XnModifWarn.SetModif(xnmiMenuItem, false);
  // The mark was taken down before the loop so that a refused text raising it would be noticed.
  // After each warning the field shows the last accepted caption.
  for (const char* bad : {"Sta;rt", "Two\nlines"}) {
    boxes_.clear();
    frame->Caption()->setText(bad);
    emit frame->Caption()->textEdited(bad);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Warning!: The text of a link can not hold \";\" or a line break."});
    EXPECT_EQ(frame->Caption()->text(), "Start");
    EXPECT_EQ(items.GetItem(0).Caption, "Start");
  }
  EXPECT_FALSE(modified());

  // A picture for the first place: both the background and the first image.
  frame->ChoosePlace(1);
  for (int pass = 0; pass < 2; ++pass)
    for (QTreeWidgetItemIterator it(frame->Choice()); *it != nullptr; ++it) (*it)->setExpanded(true);
  QTreeWidgetItem* red = testing::FindItem(*frame->Choice(), "Red");
  ASSERT_NE(red, nullptr);
  testing::ClickItem(*frame->Choice(), red);
  EXPECT_EQ(items.GetItem(0).Image1, pic);
  // One choice for place 1 fills two fields, the background and the first image, and sets the
  // second image to "0".
  EXPECT_EQ(items.GetItem(0).BackImg, pic);
  EXPECT_EQ(items.GetItem(0).Image2, "0");
  EXPECT_TRUE(modified());
  testing::Screenshot(W(), "frame_FrMenuItem.png");

  // The second entry keeps its own data; a page link chosen there marks too.
  frame = open_entry("Second");
  ASSERT_NE(frame, nullptr);
  Dm().XnModifWarn.SetModif(xnmiMenuItem, false);
  EXPECT_EQ(frame->LinkPanel()->text(), "");
  // Place 3 is the link. Its choice tree then shows pages from the folder named in the link list.
  frame->ChoosePlace(3);
  ASSERT_GT(frame->LinkFolders()->count(), 0);
  EXPECT_EQ(frame->LinkFolders()->currentText(), "HTMLPAGES");
  for (QTreeWidgetItemIterator it(frame->Choice()); *it != nullptr; ++it) (*it)->setExpanded(true);
  QTreeWidgetItem* page = testing::FindItem(*frame->Choice(), "Home");
  ASSERT_NE(page, nullptr);
  testing::ClickItem(*frame->Choice(), page);
  EXPECT_EQ(items.GetItem(1).LinkType, 1);
  // The frame builds the same macro form that the first entry had from the start, and sets the
  // kind of link to 1 with it.
  EXPECT_EQ(items.GetItem(1).URL, "<#serverpath><#pid=" + h + ">");
  EXPECT_EQ(items.GetItem(1).Width, 80);
  EXPECT_EQ(items.GetItem(1).Image1, "0");
  EXPECT_TRUE(modified());

  // "Clear" on the link keeps the kind and writes the page form with 0.
  frame->findChild<QAction*>("AClearLink")->trigger();
  // A cleared link is still a page link, with the id 0 inside the macros, and the panel shows
  // nothing for it.
  EXPECT_EQ(items.GetItem(1).URL, "<#serverpath><#pid=0>");
  EXPECT_EQ(items.GetItem(1).LinkType, 1);
  EXPECT_EQ(frame->LinkPanel()->text(), "");

  // "Save Menu" stores both entries and clears the mark.
  const int v0 = Vers(menu);
  PressSaveIn(*frame);
  EXPECT_EQ(Vers(menu), v0 + 1);
  // The expected line is made from the original entry plus the edits done above, then packed by
  // the same routine the program uses. A field changed by accident would make the two lines
  // differ.
  TXnWebJSMenuItem saved_first = first;
  saved_first.Caption = "Start";
  saved_first.Image1 = saved_first.BackImg = pic;
  saved_first.Image2 = "0";
  const std::string stored = Data(menu, "menujsitems");
  EXPECT_EQ(stored.substr(0, stored.find("\r\n")), TXnWebJSMenuItems::PackMenuItem(saved_first));
  EXPECT_NE(stored.find("<#serverpath><#pid=0>"), std::string::npos);
  EXPECT_FALSE(modified());
}

// An entry of an HTML menu holds two texts, one for the normal view and one for the entry's own
// page. The URL keeps both ids as "a_b_".
TEST_F(ObjectFramesTest, HtmlMenuEntryChoosesItsTextsAndMovesATextUsedElsewhereOnlyOnYes) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int root = d_.AddRoot(site, "TEXT", "htmobjtext");
  const int logo = d_.AddRow("item", root, "Logo text", "htmobjtext", 1, 1, "0002");
  const int plain = d_.AddRow("item", root, "Plain text", "htmobjtext", 1, 2, "0002");
  const std::string l = std::to_string(logo), p = std::to_string(plain);
  const int menu = d_.AddRow("item", site, "Top", "htmlmenu", 1, 1, "0002");
  d_.AddPart(menu, "htmlmenu", "First;1;" + l + "_-1_;-1;\r\nSecond;2;-1_-1_;-1;\r\n");
  std::vector<int> answers;
  AnswerInTurn(answers);
  auto open_entry = [&](const QString& caption) { return OpenHtmlMenuEntry(caption); };
  const TXnWebSiteStrucCollection& items = Dm().XnHtmlMenuStruc.SiteStrucItems();
  TFrHtmlMenuItem* frame = open_entry("First");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption()->text(), "First");
  EXPECT_EQ(frame->LinkPanel()->text(), "Logo text");
  EXPECT_EQ(frame->LinkPanelCurr()->text(), "");
  for (int pass = 0; pass < 2; ++pass)
    for (QTreeWidgetItemIterator it(frame->Texts()); *it != nullptr; ++it) (*it)->setExpanded(true);
  // Tab 0 sets the first text and tab 1 the second, from the same tree. A failed check inside
  // leaves just this lambda.
  auto choose = [&](int tab, const QString& text) {
    frame->Tabs()->setCurrentIndex(tab);
    QTreeWidgetItem* node = testing::FindItem(*frame->Texts(), text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    testing::ClickItem(*frame->Texts(), node);
  };

  // The second tab sets the text shown on the entry's own page.
  choose(1, "Logo text");
  // Only the second id changes, from "-1_" to the text's id; the first keeps its value.
  EXPECT_EQ(items.GetItem(0).URL, l + "_" + l + "_");
  EXPECT_EQ(frame->LinkPanelCurr()->text(), "Logo text");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlMenuItem).Modif);
  testing::Screenshot(W(), "frame_FrHtmlMenuItem.png");

  // An entry without a text takes one used elsewhere without a question.
  frame = open_entry("Second");
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->Caption()->text(), "Second");
  choose(0, "Logo text");
  EXPECT_TRUE(boxes_.empty());
  // "First" uses this text too, yet no question comes, because "Second" had no text of its own so
  // far.
  EXPECT_EQ(items.GetItem(1).URL, l + "_-1_");
  choose(0, "Plain text");
  EXPECT_EQ(items.GetItem(1).URL, p + "_-1_");

  // With a text of its own, taking one that "First" shows asks: No keeps both.
  const std::string question =
      "Warning!: Selected Text Snipped already exists\r\nin this structure!\r\ncontinuation to this operations is "
      "removed existing path\r\nthis page! Continue?";
  answers = {0};
  choose(0, "Logo text");
  EXPECT_EQ(boxes_, std::vector<std::string>{question});
  EXPECT_EQ(items.GetItem(0).URL, l + "_" + l + "_");
  EXPECT_EQ(items.GetItem(1).URL, p + "_-1_");
  // After No the frame holds no text in either place, while the stored entry still has its old
  // one. That is why the entry is opened again before the next attempt.
  EXPECT_EQ(frame->TextIndex(), -1);
  EXPECT_EQ(frame->TextIndexCurr(), -1);

  // Yes empties the other entry's link and moves the text.
  frame = open_entry("Second");
  ASSERT_NE(frame, nullptr);
  answers = {1};
  boxes_.clear();
  choose(0, "Logo text");
  EXPECT_EQ(boxes_, std::vector<std::string>{question});
  // The other entry loses both of its ids, since its whole link is emptied and not just the text
  // that was moved.
  EXPECT_EQ(items.GetItem(0).URL, "");
  EXPECT_EQ(items.GetItem(1).URL, l + "_-1_");

  const int v0 = Vers(menu);
  PressSaveIn(*frame);
  // The emptied entry keeps its caption and place.
  EXPECT_EQ(Data(menu, "htmlmenu"), "First;1;;-1;\r\nSecond;2;" + l + "_-1_;-1;\r\n");
  EXPECT_EQ(Vers(menu), v0 + 1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlMenuItem).Modif);

  // "Clear" on the first panel drops the entry's text.
  frame->findChild<QAction*>("AClear")->trigger();
  // Clearing sets the first id to -1 and leaves the field with its two parts.
  EXPECT_EQ(items.GetItem(1).URL, "-1_-1_");
  EXPECT_EQ(frame->LinkPanel()->text(), "");
}


// A caption typed in a menu tree meets the entry frames' check: a ";" or a
// line break would shift the stored fields, so it is refused with the
// frames' warning and the node shows the entry's caption again; a sound one
// goes into the entry and is saved.
TEST_F(ObjectFramesTest, MenuTreesRefuseCaptionsThatWouldShiftTheStoredFields) {
  // Runs one course over three menu kinds: two refused captions, a save that must change nothing,
  // then a good caption and its save.
  const ThreeMenus menus = AddThreeMenus();
  const int js = menus.js, map = menus.map, top = menus.top;
  std::vector<int> answers;
  AnswerInTurn(answers);

  // The kinds keep their entries in different classes, so the table brings functions that read a
  // caption and a count. They are called after each step and so see the current entries.
  struct Case {
    const char* tree;
    const char* list;
    const char* list_command;
    const char* save;
    int id;
    const char* label;
    std::function<std::string(int)> caption;
    std::function<int()> count;
  };
  const std::vector<Case> cases = {
      {"XnWebJSMenuTreeView", "CBListMenu", "AListMenuChange", "ASaveCurrentMenu", js, "menujsitems",
       [&](int i) { return Dm().XnWebJSMenuItems.MenuItems().GetItem(i).Caption; },
       [&] { return Dm().XnWebJSMenuItems.MenuItems().Count(); }},
      {"XnSiteStrucTreeView", "CBListSiteStruc", "AListStrucChange", "ASaveCurrentSiteStruc", map, "sitestruc",
       [&](int i) { return Dm().XnWebSiteStruc.SiteStrucItems().GetItem(i).Caption; },
       [&] { return Dm().XnWebSiteStruc.SiteStrucItems().Count(); }},
      {"XnWebMenuTreeView", "CBHtmlListMenu", "AListMenuChangeh", "ASaveCurrentHtmlMenu", top, "htmlmenu",
       [&](int i) { return Dm().XnHtmlMenuStruc.SiteStrucItems().GetItem(i).Caption; },
       [&] { return Dm().XnHtmlMenuStruc.SiteStrucItems().Count(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    QTreeWidget* tree = W().TreeWidget(c.tree);
    ASSERT_NE(tree, nullptr);
    testing::ShowControl(W(), tree);
    auto* lists = W().findChild<QComboBox*>(c.list);
    ASSERT_NE(lists, nullptr);
    // Each list holds a single menu, so entry 0 is the one made above.
    emit lists->activated(0);
    QApplication::processEvents();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const std::string stored = Data(c.id, c.label);

    // Renames the first node the way the keyboard does it: F2 opens an editor in the row, the text
    // is put in, and Return ends the editing. The node is taken by place because its caption
    // changes.
    auto rename = [&](const QString& text) {
      QTreeWidgetItem* node = tree->topLevelItem(0);
      tree->setFocus();
      tree->setCurrentItem(node);
      QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
      QApplication::sendEvent(tree, &f2);
      QApplication::processEvents();
      // While a row is edited, its editor is a child of the tree's viewport.
      auto* editor = tree->viewport()->findChild<QLineEdit*>();
      ASSERT_NE(editor, nullptr);
      editor->setText(text);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(editor, &enter);
      QApplication::processEvents();
    };
    for (const QString& bad : {QString("A;B;C"), QString("A\nB")}) {
      boxes_.clear();
      rename(bad);
      EXPECT_EQ(boxes_, std::vector<std::string>{"Warning!: The text of a link can not hold \";\" or a line break."});
      EXPECT_EQ(tree->topLevelItem(0)->text(0), "First");
      // Still two entries with the old caption first: "A;B;C" was not split into fields and "A\nB"
      // not into lines.
      EXPECT_EQ(c.count(), 2);
      EXPECT_EQ(c.caption(0), "First");
    }
    Dm().AM.Execute(c.save);
    // Saved after the refusals, so a wrong caption left in memory would reach the database here.
    EXPECT_EQ(Data(c.id, c.label), stored);

    boxes_.clear();
    rename("Start");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(c.caption(0), "Start");
    Dm().AM.Execute(c.save);
    std::string expected = stored;
    // The stored text may differ in the caption and nowhere else, so the expectation is the old
    // text with those five letters replaced.
    expected.replace(expected.find("First"), 5, "Start");
    EXPECT_EQ(Data(c.id, c.label), expected);
  }
}

// An entry frame stays open while its node is renamed or moved in the menu
// tree. Its next edit writes the whole entry from its controls: it must
// write the tree's new caption, and to the entry it shows wherever the move
// put it, never the old caption or over the entry that took its place.
TEST_F(ObjectFramesTest, AnOpenEntryFrameFollowsRenamesAndMovesInItsTree) {
  // The danger is a frame that remembers its entry by an index or by an old caption. After a
  // rename and after a move, a harmless edit in the frame shows which entry it writes and under
  // what name.
  const ThreeMenus menus = AddThreeMenus();
  const int js = menus.js, map = menus.map, top = menus.top;
  std::vector<int> answers;
  AnswerInTurn(answers);

  struct Case {
    const char* tree;
    const char* list;
    int id;
    const char* label;
    // A clear command serves as the edit, because it changes the link and leaves the caption to
    // whatever the frame holds.
    const char* clear;  // an edit in the frame that writes its entry
    std::function<std::vector<std::string>()> captions;
  };
  // For the two kinds that share TXnWebSiteStruc. The JavaScript menu has a collection class of
  // its own and reads its captions in its row of the table.
  auto captions_of = [](const TXnWebSiteStruc& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.SiteStrucItems().Count(); ++i) out.push_back(s.SiteStrucItems().GetItem(i).Caption);
    return out;
  };
  const std::vector<Case> cases = {
      {"XnWebJSMenuTreeView", "CBListMenu", js, "menujsitems", "AClearLink",
       [&] {
         std::vector<std::string> out;
         const TXnWebJSMenuCollection& items = Dm().XnWebJSMenuItems.MenuItems();
         for (int i = 0; i < items.Count(); ++i) out.push_back(items.GetItem(i).Caption);
         return out;
       }},
      {"XnSiteStrucTreeView", "CBListSiteStruc", map, "sitestruc", "AClear",
       [&] { return captions_of(Dm().XnWebSiteStruc); }},
      {"XnWebMenuTreeView", "CBHtmlListMenu", top, "htmlmenu", "AClear",
       [&] { return captions_of(Dm().XnHtmlMenuStruc); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    QTreeWidget* tree = W().TreeWidget(c.tree);
    ASSERT_NE(tree, nullptr);
    testing::ShowControl(W(), tree);
    auto* lists = W().findChild<QComboBox*>(c.list);
    ASSERT_NE(lists, nullptr);
    emit lists->activated(0);
    QApplication::processEvents();
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    // Clicks the entry at `row` and gives the name field of the frame that opens, or null if there
    // is none.
    auto open = [&](int row) {
      QTreeWidgetItem* node = tree->topLevelItem(row);
      tree->setCurrentItem(node);
      emit tree->itemClicked(node, 0);
      QApplication::processEvents();
      return W().EditingPane()->findChild<QLineEdit*>("LEName");
    };
    // Edits and saves in one go. The save is called on the current frame directly, which works the
    // same for the three kinds.
    auto edit_and_save = [&] {
      auto* clear = W().EditingPane()->findChild<QAction*>(c.clear);
      ASSERT_NE(clear, nullptr);
      clear->trigger();
      ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr);
      Dm().Frames.CurrentFrame()->ASaveToBase();
    };

    // Renamed in the tree while its frame is open: the frame shows the new
    // caption and its next edit keeps it.
    QLineEdit* caption = open(0);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->text(), "First");
    tree->setFocus();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(tree, &f2);
    QApplication::processEvents();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Start");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    // The frame is the one opened before the rename, so its field was updated by the tree.
    EXPECT_EQ(caption->text(), "Start");
    edit_and_save();
    EXPECT_EQ(c.captions(), (std::vector<std::string>{"Start", "Second"}));
    std::string stored = Data(c.id, c.label);
    // Looks in the database for the new caption and makes sure that the old one is gone, since the
    // frame's edit wrote the whole entry.
    EXPECT_NE(stored.find("Start;"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("First"), std::string::npos) << stored;

    // "Second" open, then dragged above "Start": its frame's next edit goes
    // to "Second" where it now stands, not to "Start" at its old index.
    caption = open(1);
    ASSERT_EQ(caption->text(), "Second");
    QTreeWidgetItem* from = tree->topLevelItem(1);
    QTreeWidgetItem* onto = tree->topLevelItem(0);
    const QPoint start = tree->visualItemRect(from).center();
    // A press with Alt on the row names the entry to be moved. It is released at the same spot,
    // and the drag itself is then played with events of its own, because a real one would wait for
    // the mouse.
    QMouseEvent press(QEvent::MouseButtonPress, start, tree->viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, start, tree->viewport()->mapToGlobal(start), Qt::LeftButton,
                        Qt::NoButton, Qt::AltModifier);
    QApplication::sendEvent(tree->viewport(), &release);
    QMimeData mime;
    // The menu trees use this type for their drags, with the tree's own name as content.
    mime.setData("application/x-lumdesk-menu-entry", QByteArray(c.tree));
    const QPoint end = tree->visualItemRect(onto).topLeft() + QPoint(4, 1);  // the upper band: before it
    QDragEnterEvent drag_enter(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(tree->viewport(), &drag_enter);
    QDragMoveEvent drag_move(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(tree->viewport(), &drag_move);
    // The tree must accept the move at this point, or the drop below would mean nothing.
    ASSERT_TRUE(drag_move.isAccepted());
    QDropEvent drop(QPointF(end), Qt::MoveAction, &mime, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    QApplication::processEvents();
    // The move itself worked; the checks after it are about the frame that was open meanwhile.
    ASSERT_EQ(c.captions(), (std::vector<std::string>{"Second", "Start"}));
    caption = W().EditingPane()->findChild<QLineEdit*>("LEName");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Second");
    edit_and_save();
    // The edit went to "Second" at its new place 0. Written to the old index 1, it would have
    // replaced "Start".
    EXPECT_EQ(c.captions(), (std::vector<std::string>{"Second", "Start"}));
    stored = Data(c.id, c.label);
    EXPECT_LT(stored.find("Second;"), stored.find("Start;")) << stored;
  }
}


// ---- Form actions -----------------------------------------------------------

// A site with one target of every kind a form action names, under the root
// folders the pickers show; form actions are opened from their list.
class FormActionTest : public ObjectFramesTest {
 protected:
  // Runs the base SetUp first, which builds the program and the site that the rows below hang on.
  void SetUp() override {
    ObjectFramesTest::SetUp();
    site_ = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
    // Makes one object in a root folder of its own, because the pickers show folders of the type
    // they offer.
    auto target = [&](const std::string& root, const std::string& name, const std::string& type) {
      return d_.AddRow("item", d_.AddRoot(site_, root, type), name, type, 1, 1, "0002");
    };
    mail_ = target("Mail links", "Write us", "weblinkmailto");
    page_ = target("Pages", "Thanks", "htmlpage");
    http_ = target("Http links", "Shop", "weblinkhttp");
    https_ = target("Https links", "Bank", "weblinkhttps");
    code_ = target("Codes", "Tracker", "htmmisccode");
    // Registration forms stand directly under the site, since they are offered in a list and not
    // in a tree.
    reg_ = d_.AddRow("item", site_, "Sign up", "reguserform", 1, 1, "0002");
  }

  TFrHtmlFormAction* Action() { return dynamic_cast<TFrHtmlFormAction*>(Frame()); }

  // Without data the row gets an empty status and no part, like an action just made. With data the
  // text is wrapped in the "data" element it is stored in.
  int NewAction(const std::string& name, const std::string& data = "") {
    const int id = d_.AddRow("item", site_, name, "formaction", 1, 1, data.empty() ? "" : "0002");
    if (!data.empty()) d_.AddPart(id, "formaction", "<data>" + data + "</data>");
    return id;
  }
  // Deletes the frame first, so a second opening of the same action reads the database again.
  void OpenAction(const std::string& name) {
    Dm().Frames.DeleteCurrentFrame();
    Dm().AM.Execute("AFillFormActionList");
    OpenFromList(W(), "LBFormAction", QString::fromStdString(name));
    ASSERT_NE(Action(), nullptr);
  }
  // "{mail}" and the like replaced by the ids of this site.
  std::string Ids(std::string text) {
    // Lets stored sequences be written with names for the targets, as their ids are known only at
    // run time: with mail_ = 7, "a{mail};" becomes "a7;".
    const std::pair<const char*, int> ids[] = {{"{mail}", mail_}, {"{page}", page_}, {"{http}", http_},
                                               {"{https}", https_}, {"{code}", code_}, {"{reg}", reg_}};
    for (const auto& [key, id] : ids) {
      // Replaces until the key is no longer found. This ends because the digits put in contain no
      // braces.
      for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
        text.replace(at, std::string(key).size(), std::to_string(id));
      }
    }
    return text;
  }
  // The captions of the sequence as shown, where Items() gives the stored form of the same
  // entries.
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (int i = 0; i < Action()->Sequence()->count(); ++i) {
      entries.push_back(Action()->Sequence()->item(i)->text().toStdString());
    }
    return entries;
  }
  // The ids of the objects this action links to, in ascending order and joined by commas; ""
  // without links.
  std::string Links(int id) {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(uid ORDER BY uid),'') FROM used WHERE label='faction' AND did=" +
                        std::to_string(id));
  }
  // The action kind chosen in "Action", then (for a kind with a target) the
  // target clicked in its picker, then "Add".
  void AddAction(const std::string& kind, const std::string& picker = "", const QString& target = "") {
    // The kind is chosen first, because it decides which picker applies. "Add" must then be
    // enabled, at once for a kind without a target and after the click for the others.
    UserSets("CBAction", kind);
    if (!picker.empty()) {
      auto* tree = Control<QTreeWidget>(picker);
      ASSERT_NE(tree, nullptr) << picker;
      PickIn(*tree, target);
    }
    ASSERT_TRUE(Action()->Button("Add")->isEnabled()) << kind;
    Action()->Button("Add")->click();
  }
  void ClickEntry(int row) {
    QListWidget* list = Action()->Sequence();
    // setCurrentRow does not send the click signal by which the frame shows the entry and sets its
    // buttons.
    list->setCurrentRow(row);
    emit list->itemClicked(list->item(row));
  }

  // Ids of the site and of one target of each kind, filled in SetUp and used by Ids.
  int site_ = 0, mail_ = 0, page_ = 0, http_ = 0, https_ = 0, code_ = 0, reg_ = 0;
};

// An item is a letter for the kind and an id, closed by ";". Loading keeps the items it
// understands and whose target exists with the right type, and drops the others without a message.
TEST_F(FormActionTest, StoredSequencesLoadWithUnknownAndMistypedItemsDropped) {
  struct Case {
    const char* stored;
    std::vector<std::string> items;
    std::vector<std::string> entries;
  };
  const std::vector<Case> cases = {
      {"a{mail};b-1;c{page};",
       {"a{mail}", "b-1", "c{page}"},
       {"Mailto: \"Write us\"", "Save To Database", "Success Page: \"Thanks\""}},
      // No action letter, then an item after the last ";".
      {"x5;a{mail}", {}, {}},
      {"b7;", {"b-1"}, {"Save To Database"}},
      // A mail item whose target is a page, a page that does not exist.
      {"a{page};c999999;l{page};", {"l{page}"}, {"Failed Page: \"Thanks\""}},
      {"d{http};e{https};f{code};r{reg};c{page};c{page};",
       {"d{http}", "e{https}", "f{code}", "r{reg}", "c{page}", "c{page}"},
       {"Http URL: \"Shop\"", "Https URL: \"Bank\"", "Codes: \"Tracker\"", "Reg. User Params: \"Sign up\"",
        "Success Page: \"Thanks\"", "Success Page: \"Thanks\""}},
  };
  // Gives each form its own name, as the list is searched by name.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string name = "Form " + std::to_string(++n);
    NewAction(name, Ids(c.stored));
    OpenAction(name);
    std::vector<std::string> items;
    for (const std::string& item : c.items) items.push_back(Ids(item));
    // "b" has no target, so "b7" becomes "b-1"; a repeated item like "c" twice stays twice.
    EXPECT_EQ(Action()->Items(), items);
    EXPECT_EQ(Entries(), c.entries);
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Builds a sequence, moves its entries about and empties it again, watching both the data string
// and the links. The links say which objects are used, so they hold each target once, however
// often it stands in the sequence.
TEST_F(FormActionTest, ActionsAreAddedMovedAndDeletedWithOneFactionLinkPerTarget) {
  const int id = NewAction("Contact");
  OpenAction("Contact");
  EXPECT_EQ(Frame()->objectName(), "FrHtmlFormAction");
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(Shown("CBAction"), "Mailto");
  EXPECT_FALSE(Action()->Button("Add")->isEnabled());
  const int v0 = Vers(id);
  PressSave();  // nothing to store yet
  EXPECT_EQ(Vers(id), v0);
  EXPECT_EQ(Data(id, "formaction"), "");

  // A folder in a picker is no target.
  UserSets("CBAction", "Success Result Page");
  auto* pages = Control<QTreeWidget>("TVResultPage");
  // The top item of the picker is its folder; clicking it must not count as a target.
  testing::ClickItem(*pages, pages->topLevelItem(0));
  EXPECT_FALSE(Action()->Button("Add")->isEnabled());

  AddAction("Save To Base");
  AddAction("Success Result Page", "TVResultPage", "Thanks");
  AddAction("Mailto", "TVMailTo", "Write us");
  AddAction("Success Result Page", "TVResultPage", "Thanks");
  // Entries appear in the order they were added, and the page may be added twice.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Save To DataBase", "Success Page: \"Thanks\"",
                                                  "Mailto: \"Write us\"", "Success Page: \"Thanks\""}));
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlFormAction).Modif);
  testing::Screenshot(W(), "frame_FrHtmlFormAction.png");
  PressSave();
  EXPECT_EQ(Data(id, "formaction"), Ids("<data>b-1;c{page};a{mail};c{page};</data>"));
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);
  // The page added twice has one link.
  EXPECT_EQ(Links(id), Ids(mail_ < page_ ? "{mail},{page}" : "{page},{mail}"));

  // Buttons by place: the first entry moves only down, the last only up.
  ClickEntry(0);
  // Buttons named by their hints, with the state expected for the first of four entries.
  const std::vector<std::pair<std::string, bool>> first = {
      {"Delete", true}, {"First", false}, {"Up", false}, {"Down", true}, {"Last", true}};
  for (const auto& [hint, enabled] : first) EXPECT_EQ(Action()->Button(hint)->isEnabled(), enabled) << hint;
  ClickEntry(3);
  EXPECT_FALSE(Action()->Button("Down")->isEnabled());
  EXPECT_TRUE(Action()->Button("First")->isEnabled());

  // Down on the second swaps it with the third; First on the last swaps the
  // first and the last.
  ClickEntry(1);
  Action()->Button("Down")->click();
  ClickEntry(3);
  Action()->Button("First")->click();
  // From b, c, a, c the move down of the second gives b, a, c, c. "First" on the last then swaps
  // both ends and gives c, a, c, b.
  EXPECT_EQ(Action()->Items(), (std::vector<std::string>{Ids("c{page}"), Ids("a{mail}"), Ids("c{page}"), "b-1"}));
  EXPECT_EQ(Action()->Sequence()->currentRow(), 0);

  // A click on an entry shows its kind and target, ready for "Add".
  ClickEntry(1);
  EXPECT_EQ(Shown("CBAction"), "Mailto");
  EXPECT_EQ(Shown("LECurrenta"), "Write us");
  // The frame takes the entry's kind and target into its fields, so "Add" could repeat it without
  // a new pick. The save action has no target and gives -1.
  EXPECT_EQ(Action()->CurrentElementId(), mail_);
  ClickEntry(3);
  EXPECT_EQ(Shown("CBAction"), "Save To Base");
  EXPECT_EQ(Action()->CurrentElementId(), -1);
  PressSave();
  EXPECT_EQ(Data(id, "formaction"), Ids("<data>c{page};a{mail};c{page};b-1;</data>"));

  // Read back, then every entry deleted: an empty sequence, no status, no links.
  OpenAction("Contact");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Success Page: \"Thanks\"", "Mailto: \"Write us\"",
                                                  "Success Page: \"Thanks\"", "Save To Database"}));
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlFormAction).Modif);
  while (Action()->Sequence()->count() > 0) {
    // The row is clicked anew each time, as the delete button acts on the entry clicked.
    ClickEntry(0);
    Action()->Button("Delete")->click();
  }
  PressSave();
  EXPECT_EQ(Data(id, "formaction"), "<data></data>");
  EXPECT_EQ(Sst(id), "");
  // The links go together with the entries, so the objects no longer count as used by this action.
  EXPECT_EQ(Links(id), "");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// A sequence is read in two steps, its text and then the targets it names, and either can fail. In
// both cases the stored text and the links must survive a save called by hand.
TEST_F(FormActionTest, AFailedReadLeavesTheStoredSequenceAndItsLinksAlone) {
  const std::string stored = Ids("<data>a{mail};b-1;c{page};</data>");
  const int id = NewAction("Kept", Ids("a{mail};b-1;c{page};"));
  d_.AddLink("faction", mail_, id);
  d_.AddLink("faction", page_, id);
  const std::string links = Links(id);
  const int v0 = Vers(id);
  d_.db.Exec("RENAME TABLE blb TO blb_away");
  OpenAction("Kept");
  EXPECT_TRUE(Frame()->LoadFailed());
  EXPECT_FALSE(Frame()->SaveAction()->isEnabled());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind("Error: The object could not be read from the database:", 0), 0u) << boxes_[0];
  // Puts an entry in the empty frame, so that a save, if it went through, would replace three
  // entries with one.
  AddAction("Save To Base");
  Frame()->ASaveToBase();  // as the data module's save command would
  d_.db.Exec("RENAME TABLE blb_away TO blb");
  EXPECT_EQ(Data(id, "formaction"), stored);
  EXPECT_EQ(Links(id), links);
  EXPECT_EQ(Vers(id), v0);

  // The object tree unreadable too: its targets are not dropped and saved.
  d_.db.Exec("RENAME TABLE rtree TO rtree_away");
  // Reads again in the same frame, now with the text readable but the table of objects away.
  // Without a check, each target would seem to be missing and be dropped.
  Action()->SetObjectId(id);
  Action()->AGetDataFromBase();
  d_.db.Exec("RENAME TABLE rtree_away TO rtree");
  EXPECT_TRUE(Frame()->LoadFailed());
  Frame()->ASaveToBase();
  EXPECT_EQ(Data(id, "formaction"), stored);
  EXPECT_EQ(Links(id), links);

  OpenAction("Kept");
  EXPECT_FALSE(Frame()->LoadFailed());
  // Three items again after a sound read, so nothing was lost in between.
  EXPECT_EQ(Action()->Items(), (std::vector<std::string>{Ids("a{mail}"), "b-1", Ids("c{page}")}));
}

// ---- Registration forms -----------------------------------------------------

class RegisterUserTest : public ObjectFramesTest {
 protected:
  void SetUp() override {
    ObjectFramesTest::SetUp();
    site_ = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  }
  // Same rule as for the form actions: no data means an empty status and no parts, so the frame
  // shows its defaults.
  int NewForm(const std::string& name, const std::string& data = "") {
    const int id = d_.AddRow("item", site_, name, "reguserform", 1, 1, data.empty() ? "" : "0002");
    if (!data.empty()) d_.AddPart(id, "reguserform", data);
    return id;
  }
  // A click on its entry; a frame already shown is reused, as for a user.
  void OpenForm(const std::string& name) {
    // The list is filled again each time, because tests add forms between openings.
    Dm().AM.Execute("AFillRegisterUser");
    OpenFromList(W(), "LBRegisterUserParams", QString::fromStdString(name));
    ASSERT_NE(Reg(), nullptr);
  }
  TFrRegisterUser* Reg() { return dynamic_cast<TFrRegisterUser*>(Frame()); }
  // The names of the ticked groups in list order.
  std::vector<std::string> Checked() {
    std::vector<std::string> names;
    for (int i = 0; i < Reg()->Groups()->count(); ++i) {
      if (Reg()->Groups()->item(i)->checkState() == Qt::Checked) {
        names.push_back(Reg()->Groups()->item(i)->text().toStdString());
      }
    }
    return names;
  }
  // Ticks the item itself, as a click on its box does; a name that is not listed changes nothing.
  void Check(const QString& group) {
    for (int i = 0; i < Reg()->Groups()->count(); ++i) {
      if (Reg()->Groups()->item(i)->text() == group) Reg()->Groups()->item(i)->setCheckState(Qt::Checked);
    }
  }
  // Takes the text between the tags. The start is moved by the tag's length plus 2 for "<" and
  // ">": for "usefor" that is 8 characters. A missing tag gives "?", which an empty element does
  // not.
  std::string Tag(int id, const std::string& tag) {
    const std::string data = Data(id, "reguserform");
    const size_t from = data.find("<" + tag + ">");
    const size_t to = data.find("</" + tag + ">");
    if (from == std::string::npos || to == std::string::npos) return "?";
    return data.substr(from + tag.size() + 2, to - from - tag.size() - 2);
  }
  int site_ = 0;
};

TEST_F(RegisterUserTest, ANewFormStoresEveryDefaultAndValuesComeBack) {
  // Another form shown first leaves nothing behind.
  NewForm("Before", "<login>user</login><confirmtext></confirmtext><failedpage>-1</failedpage>");
  // Opened first to leave its own values in the reused frame. The new form behind it must show the
  // defaults.
  OpenForm("Before");
  EXPECT_EQ(Shown("LELogin"), "user");
  // A stored -1 shows as "No Failed Page", while the 0 of a new form shows an empty name.
  EXPECT_EQ(Reg()->PageName(0)->text(), "No Failed Page");
  const int id = NewForm("Sign up");
  OpenForm("Sign up");
  EXPECT_EQ(Frame()->objectName(), "FrRegisterUser");
  EXPECT_EQ(Shown("LELogin"), "login");
  EXPECT_EQ(Shown("MConfirmText"), "<#confirm>");
  EXPECT_EQ(Reg()->PageName(0)->text(), "");
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiRegisterUser).Modif);
  const int v0 = Vers(id);
  PressSave();
  // The multi-line text gets a line break at its end when stored, and that is not shown when it is
  // read back.
  EXPECT_EQ(Data(id, "reguserform"),
            "<login>login</login><pass>password</pass><email>email</email><firstname>firstname</firstname>"
            "<middlename>middlename</middlename><lastname>lastname</lastname><lastpass>lastpass</lastpass>"
            "<optional></optional><sendconfirm>false</sendconfirm><usefor>0</usefor>"
            "<confirmtext><#confirm>\r\n</confirmtext><failedpage>0</failedpage><successpage>0</successpage>"
            "<mailconfirm>0</mailconfirm><passconfirm>passconfirm</passconfirm><submit>submit</submit>"
            "<setstat>false</setstat><groups></groups><uselogin>false</uselogin>");
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);

  // Two of these hold several lines. In the controls lines are parted by "\n", in the store by
  // "\r\n".
  const Edits edits = {{"LELogin", "nick"},           {"LEPass", "secret"},
                       {"LEEmail", "mail"},           {"LEFirstname", "given"},
                       {"LEMiddlename", "middle"},    {"LELastname", "family"},
                       {"LELastPass", "old"},         {"MOptional", "city\nphone"},
                       {"CBUseFor", "Site Visitor Profile"}, {"MConfirmText", "Hello,\nfollow <#confirm>"},
                       {"LESubmit", "go"},            {"ChBSetStat", "true"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  // Editing only the confirmation field's name is a change of its own.
  PressSave();
  UserSets("LEPassConfirm", "again");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiRegisterUser).Modif);
  PressSave();
  EXPECT_EQ(Tag(id, "passconfirm"), "again");
  EXPECT_EQ(Tag(id, "optional"), "city\r\nphone\r\n");
  // Three saves wrote something: the defaults, the edits, and the name of the confirmation field
  // alone.
  EXPECT_EQ(Vers(id), v0 + 3);
  OpenForm("Sign up");
  for (const auto& [name, value] : edits) EXPECT_EQ(Shown(name), value) << name;
  EXPECT_EQ(Shown("LEPassConfirm"), "again");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(RegisterUserTest, UseForEnablesItsCheckBoxesWhichKeepTheirTicks) {
  // The purpose chosen in "CBUseFor" decides which of two check boxes can be used. A box that is
  // disabled keeps its tick and is stored with it.
  const int id = NewForm("Sign up");
  OpenForm("Sign up");
  struct Case {
    const char* use;
    bool confirm, login;
  };
  // "Registration" opens the confirmation box and "Recover Password" the login box; the other
  // three purposes open neither.
  const Case cases[] = {{"Authorization", false, false},       {"Registration", true, false},
                        {"Recover Password", false, true},     {"Site Visitor Profile", false, false},
                        {"Change Password", false, false}};
  for (const Case& c : cases) {
    UserSets("CBUseFor", c.use);
    EXPECT_EQ(Control<QCheckBox>("ChBSendConfirm")->isEnabled(), c.confirm) << c.use;
    EXPECT_EQ(Control<QCheckBox>("ChBUseLogin")->isEnabled(), c.login) << c.use;
  }
  UserSets("CBUseFor", "Registration");
  UserSets("ChBSendConfirm", "true");
  UserSets("CBUseFor", "Change Password");
  EXPECT_FALSE(Control<QCheckBox>("ChBSendConfirm")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("ChBSendConfirm")->isChecked());
  PressSave();
  EXPECT_EQ(Tag(id, "sendconfirm"), "true");
  // The purpose is stored as its place in the list counted from 0, so the fifth entry, "Change
  // Password", is 4.
  EXPECT_EQ(Tag(id, "usefor"), "4");
  // Loaded, the rule follows the stored purpose.
  OpenForm("Sign up");
  EXPECT_FALSE(Control<QCheckBox>("ChBSendConfirm")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("ChBSendConfirm")->isChecked());
}

TEST_F(RegisterUserTest, GroupsAreCheckedFromTheStoredIdsAndRewrittenInListOrder) {
  // The table name stands in backquotes because newer MySQL versions treat GROUPS as a reserved
  // word.
  for (const auto& [gid, name] : std::vector<std::pair<int, std::string>>{{1, "Members"}, {2, "Editors"}, {3, "Gold"}}) {
    d_.db.Exec("INSERT INTO `groups` (id, name) VALUES (" + std::to_string(gid) + ",'" + name + "')");
  }
  // Group 7 is gone: no entry to check; the next save drops its line.
  const int id = NewForm("Club", "<login>login</login><groups>3\r\n7\r\n1\r\n</groups>");
  OpenForm("Club");
  // Groups 1 and 3 are ticked in the order of the list, although the stored text names 3 first.
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Members", "Gold"}));
  Reg()->Tabs()->setCurrentIndex(3);
  testing::Screenshot(W(), "frame_FrRegisterUser_groups.png");
  Check("Editors");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiRegisterUser).Modif);
  PressSave();
  // Rewritten from the list: in its order, with "Editors" added and the line of the missing group
  // 7 gone.
  EXPECT_EQ(Tag(id, "groups"), "1\r\n2\r\n3\r\n");
  OpenForm("Club");
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Members", "Editors", "Gold"}));
  // A new form after this one starts with nothing checked.
  NewForm("Fresh");
  OpenForm("Fresh");
  EXPECT_TRUE(Checked().empty());
  // The three groups are still offered, just not ticked.
  EXPECT_EQ(Reg()->Groups()->count(), 3);
}

TEST_F(RegisterUserTest, PagesAndTheMailLinkArePickedInTheirTrees) {
  // Three pickers share one way of working: page 0 the failed page, 1 the success page, 2 the mail
  // link. Ids go into the store and names into the labels.
  const int pages = d_.AddRoot(site_, "Pages", "htmlpage");
  const int welcome = d_.AddRow("item", pages, "Welcome", "htmlpage", 1, 1, "0002");
  const int mails = d_.AddRoot(site_, "Mail links", "weblinkmailto");
  const int confirm = d_.AddRow("item", mails, "Confirm", "weblinkmailto", 1, 1, "0002");
  const int id = NewForm("Sign up", "<failedpage>999999</failedpage>");
  OpenForm("Sign up");
  // A stored page that is gone shows "No ID", its id kept.
  EXPECT_EQ(Reg()->PageId(0)->text(), "No ID");
  EXPECT_EQ(Reg()->PageName(0)->text(), "");

  // The tab is shown first because each picker stands on a tab of its own.
  auto pick = [&](int page, const QString& node) {
    Reg()->Tabs()->setCurrentIndex(page);
    PickIn(*Reg()->Picker(page), node);
  };
  // A folder below the top level is no page: -1.
  d_.AddRow("folder", pages, "Sub", "htmlpage", 1, 2, "0001");
  pick(1, "Sub");
  EXPECT_EQ(Reg()->PageName(1)->text(), "No Success Page");
  EXPECT_EQ(Reg()->PageId(1)->text(), "No ID");
  PressSave();
  // Choosing a folder is stored as -1, meaning expressly no page, and not as the 0 of a form where
  // nothing was chosen.
  EXPECT_EQ(Tag(id, "successpage"), "-1");
  pick(1, "Welcome");
  EXPECT_EQ(Reg()->PageName(1)->text(), "Welcome");
  EXPECT_EQ(Reg()->PageId(1)->text(), QString("ID: %1").arg(welcome));
  pick(2, "Confirm");
  testing::Screenshot(W(), "frame_FrRegisterUser.png");
  pick(0, "Welcome");  // the page shown first has its tree too
  PressSave();
  EXPECT_EQ(Tag(id, "successpage"), std::to_string(welcome));
  EXPECT_EQ(Tag(id, "mailconfirm"), std::to_string(confirm));
  // Replaces the id 999999, which had been kept as long as nothing else was picked.
  EXPECT_EQ(Tag(id, "failedpage"), std::to_string(welcome));
  OpenForm("Sign up");
  EXPECT_EQ(Reg()->PageName(2)->text(), "Confirm");
  EXPECT_EQ(Reg()->PageId(1)->text(), QString("ID: %1").arg(welcome));
}

// ---- Poll templates ---------------------------------------------------------

// Registration forms and virtual-path templates are named in their list
// dialogs and open from those lists: their name fields are read-only, so
// typing there renames neither them nor the node another tree last had.
TEST_F(RegisterUserTest, ListOpenedFramesKeepTheirNamesAndOtherTreesNodes) {
  // A picture is opened first, so a tree has a current node. Typing in the name field of a frame
  // opened from a list must not rename that node by mistake.
  const int red = AddPicture(d_);
  const int form = NewForm("Sign up");
  const int path = d_.AddRow("item", site_, "Path look", "sitestructmpl", 1, 1);
  FrameCase pict{"picture", "ANewImage", "TVImageObjects", "htmobjimg", "FrObjectImg", {}, "", "", {}, ""};
  Open(pict, red);
  QTreeWidget* pictures = W().TreeWidget("TVImageObjects");
  ASSERT_NE(pictures, nullptr);

  struct Case {
    const char* name;
    std::function<void()> open;
    int id;
    const char* stored;
  };
  // The two kinds are opened by different helpers, so the table holds the opening as a function.
  const Case cases[] = {
      {"registration form", [&] { OpenForm("Sign up"); }, form, "Sign up"},
      {"virtual-path template",
       [&] {
         Dm().AM.Execute("AFillVirtTmplList");
         OpenFromList(W(), "LBSiteStrucTmpl", "Path look");
       },
       path, "Path look"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ASSERT_NE(Frame(), nullptr);
    QLineEdit* name = Frame()->Header();
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(name->text().toStdString(), c.stored);
#ifdef LUMEN_HAVE_QTEST
    name->setFocus();
    // Real key presses, because a read-only field ignores those, while setText from code would
    // still change it.
    QTest::keyClicks(name, "Typed");
#endif
    EXPECT_EQ(name->text().toStdString(), c.stored);
    PressSave();
    // Both names are read from the database after the save: that of the open object and that of
    // the picture from before.
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(c.id)), c.stored);
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(red)), "Red");
    EXPECT_NE(testing::FindItem(*pictures, "Red"), nullptr);
  }
}

class VotesTmplTest : public ObjectFramesTest {
 protected:
  int site() { return std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'")); }
  // Poll templates are opened from their list, which is filled anew to include rows just added.
  void OpenTmpl(const std::string& name) {
    Dm().AM.Execute("AFillVotesTmplList");
    OpenFromList(W(), "LBVotesTmpl", QString::fromStdString(name));
    ASSERT_NE(Tmpl(), nullptr);
  }
  TFrVotesTmpl* Tmpl() { return dynamic_cast<TFrVotesTmpl*>(Frame()); }
  // Picker 0 is the result page and picker 1 the mail link; each is on the tab of the same number.
  void Pick(int which, const QString& node) {
    Tmpl()->Tabs()->setCurrentIndex(which);
    PickIn(*Tmpl()->Picker(which), node);
  }
};

// The usual round trip: defaults with every tag, values set and read back, and a save without
// change that writes nothing.
TEST_F(VotesTmplTest, ANewTemplateStoresItsDefaultsAndValuesComeBack) {
  const int id = d_.AddRow("item", site(), "Bars", "tmplvotes", 1, 1);
  OpenTmpl("Bars");
  EXPECT_EQ(Frame()->objectName(), "FrVotesTmpl");
  EXPECT_TRUE(Frame()->Header()->isReadOnly());
  // No page is chosen on a new template, and the panel shows the stored 0 as it is.
  EXPECT_EQ(Tmpl()->Panel(0)->text(), "ID: 0");
  const int v0 = Vers(id);
  PressSave();
  EXPECT_EQ(Data(id, "tmplvotes"),
            "<cssid>0</cssid><stltxtvt></stltxtvt><stlelm></stlelm><stltxtres></stltxtres><histview>0</histview>"
            "<shownum>false</shownum><showpers>false</showpers><showline>false</showline>"
            "<questabove>false</questabove><questbelow>false</questbelow><qlistabove>false</qlistabove>"
            "<qlistbelov>false</qlistbelov><showresisvote>false</showresisvote><sendmail>false</sendmail>"
            "<pgresultid>0</pgresultid><emailid>0</emailid><restrict>0</restrict><voteselm>0</voteselm>"
            "<butstyle></butstyle><butalign>0</butalign><linewidth>10</linewidth>");
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);

  // Spin boxes can stand among these edits because UserSets turns the text into a number and Shown
  // turns it back.
  const Edits edits = {{"ChBShowNum", "true"},      {"ChBShowPers", "true"},      {"ChBShowLine", "true"},
                       {"ChBQuestAbove", "true"},   {"ChBQuestBelow", "true"},    {"ChBQListAbove", "true"},
                       {"ChBQListBelow", "true"},   {"ChBShowResIsVote", "true"}, {"ChBSendMail", "true"},
                       {"CBVotesElm", "Checkboxes (User allow select multiple values)"},
                       {"CBButAlign", "Right"},     {"SERestrict", "9999"},       {"SELineWidth", "1000"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVotesTmpl).Modif);
  testing::Screenshot(W(), "frame_FrVotesTmpl.png");
  PressSave();
  const std::string saved = Data(id, "tmplvotes");
  // Lists are stored by place: the chosen kind of vote buttons is 1 and "Right" is 3. The tag
  // "qlistbelov" is spelled that way in the stored format.
  for (const char* tag : {"<qlistbelov>true</qlistbelov>", "<restrict>9999</restrict>",
                          "<linewidth>1000</linewidth>", "<voteselm>1</voteselm>", "<butalign>3</butalign>"}) {
    EXPECT_NE(saved.find(tag), std::string::npos) << tag << " in " << saved;
  }
  Dm().Frames.DeleteCurrentFrame();
  OpenTmpl("Bars");
  for (const auto& [name, value] : edits) EXPECT_EQ(Shown(name), value) << name;
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);  // unchanged: nothing written
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(VotesTmplTest, StyleClassesResultPageAndMailLinkAreChosen) {
  const int folder = d_.AddRow("folder", site(), "CSS STYLES", "htmobjcss", 0, 1, "0001");
  const int polls = d_.AddRow("item", folder, "Polls", "htmobjcss", 1, 1, "0002");
  // Three names are listed, of which "p" has no dot and is not offered.
  d_.AddPart(polls, "htmobjcss",
             "<css c0=\".ask\" c1=\".bar\" c2=\"p\" count=\"3\" /><ask><fontstyle fontcolor=\"#0000FF\" /></ask>"
             "<bar><fontstyle fontcolor=\"#FF0000\" /></bar><p><fontstyle fontcolor=\"#00FF00\" /></p>");
  const int pages = d_.AddRoot(site(), "Pages", "htmlpage");
  const int result = d_.AddRow("item", pages, "Results", "htmlpage", 1, 1, "0002");
  const int mails = d_.AddRoot(site(), "Mail links", "weblinkmailto");
  // There is just a folder among the mail links, so the pick below can find no link.
  d_.AddRow("folder", mails, "Staff", "weblinkmailto", 1, 1, "0001");
  const int id = d_.AddRow("item", site(), "Styled", "tmplvotes", 1, 1);
  OpenTmpl("Styled");
  ASSERT_TRUE(ApplyStyle(*Tmpl()->Css().Button(), "Polls"));
  EXPECT_EQ(Tmpl()->Css().Name()->text(), "Polls");
  auto* texts = Control<QComboBox>("CBStlTxtVt");
  QStringList entries;
  for (int i = 0; i < texts->count(); ++i) entries << texts->itemText(i);
  EXPECT_EQ(entries, QStringList({"--NoStyle--", "ask", "bar"}));
  UserSets("CBStlTxtVt", "ask");
  UserSets("CBButStyle", "bar");
  Pick(0, "Results");
  EXPECT_EQ(Tmpl()->Panel(0)->text(), QString("ID: %1").arg(result));
  Pick(1, "Staff");  // a folder
  // The panel shows "No ID" and the store gets -1.
  EXPECT_EQ(Tmpl()->Panel(1)->text(), "No ID");
  testing::Screenshot(W(), "frame_FrVotesTmpl_mail.png");
  PressSave();
  const std::string saved = Data(id, "tmplvotes");
  // The two class lists that were not touched store the text "--NoStyle--" once a set is applied,
  // where they were empty before.
  EXPECT_EQ(saved.substr(0, saved.find("<histview>")),
            "<cssid>" + std::to_string(polls) + "</cssid><stltxtvt>ask</stltxtvt><stlelm>--NoStyle--</stlelm>"
            "<stltxtres>--NoStyle--</stltxtres>");
  EXPECT_NE(saved.find("<pgresultid>" + std::to_string(result) + "</pgresultid><emailid>-1</emailid>"),
            std::string::npos) << saved;
  EXPECT_NE(saved.find("<butstyle>bar</butstyle>"), std::string::npos) << saved;

  // A class the set lacks shows and is stored as "--NoStyle--".
  d_.db.Exec("UPDATE blb SET blb=REPLACE(blb,'>ask<','>gone<') WHERE id_fk_rtree=" + std::to_string(id));
  Dm().Frames.DeleteCurrentFrame();
  OpenTmpl("Styled");
  EXPECT_EQ(Shown("CBStlTxtVt"), "--NoStyle--");
  EXPECT_EQ(Shown("CBButStyle"), "bar");
  EXPECT_EQ(Tmpl()->Panel(1)->text(), "No ID");
  // An edit is needed to make the save write, so that the class shown in place of the unknown one
  // reaches the store.
  UserSets("SELineWidth", "3");
  PressSave();
  EXPECT_NE(Data(id, "tmplvotes").find("<stltxtvt>--NoStyle--</stltxtvt>"), std::string::npos);
}

// ---- Polls ------------------------------------------------------------------

// A site in English (the default) and German; polls are made and opened in
// their tree.
class VotesTest : public ObjectFramesTest {
 protected:
  // Gives the site two languages, since a poll keeps its options and button for each one apart.
  void SetUp() override {
    ObjectFramesTest::SetUp();
    SetLanguages({{"en English", "Western European", true}, {"de German", "Western European", false}});
  }
  // Overwrites the site's data and lets the program read its languages again. A poll already open
  // keeps its old list, so tests reopen it afterwards.
  void SetLanguages(const TXnSiteLangs& langs) {
    d_.db.Exec("UPDATE blb SET blb='<lang>" + PackSiteLangs(langs) + "</lang><fsizelim>1</fsizelim>' WHERE label='site'");
    Dm().AM.Execute("AGetLangList");
  }
  // The row for a poll, used for making one and for opening it again from its tree.
  const FrameCase& Poll() {
    static const FrameCase poll{"poll", "ANewVotes", "TVVotes", "htmvotes", "FrVotes", {}, "", "", {}, ""};
    return poll;
  }
  TFrVotes* Votes() { return dynamic_cast<TFrVotes*>(Frame()); }
  // Deletes and opens, so that the frame reads both the poll and the current languages.
  void Reopen(int id) {
    Dm().Frames.DeleteCurrentFrame();
    Open(Poll(), id);
    ASSERT_NE(Votes(), nullptr);
  }
  void ChooseLang(const std::string& label) { UserSets("CBLang", label); }
  // The add button is enabled by the text in the field; adding takes it into the list of the
  // language shown.
  void AddOption(const std::string& text) {
    UserSets("LEQuestion", text);
    ASSERT_TRUE(Control<QPushButton>("BAdd")->isEnabled());
    Control<QPushButton>("BAdd")->click();
  }
  // Each option's text together with its colour, which the list keeps as a number in the item's
  // user data.
  std::vector<std::pair<std::string, int>> Options() {
    std::vector<std::pair<std::string, int>> options;
    for (int i = 0; i < Votes()->Questions()->count(); ++i) {
      QListWidgetItem* item = Votes()->Questions()->item(i);
      options.emplace_back(item->text().toStdString(), item->data(Qt::UserRole).toInt());
    }
    return options;
  }
  // The opening tags carry attributes, so the search is for "<" and the name, and the value starts
  // behind the next ">". For "quest" the first match is the main element, because it is written
  // before "quest00" and "quest01".
  std::string Tag(int id, const std::string& tag) {
    const std::string data = Data(id, "htmvotes");
    const size_t open = data.find("<" + tag);
    const size_t from = data.find('>', open);
    const size_t to = data.find("</" + tag + ">");
    if (open == std::string::npos || to == std::string::npos) return "?";
    return data.substr(from + 1, to - from - 1);
  }
  static std::string Hex(const std::string& text) { return TXnHexRuntime::StringToHex(text); }
};

// Follows a poll through two languages: its values must not mix, the language shown at the save is
// the one it opens with, and a language taken off the site gives way to the default one.
TEST_F(VotesTest, OptionsAndButtonsArePerLanguageHexCodedWithCycleColours) {
  const int id = NewAndOpen(Poll());
  ASSERT_NE(Votes(), nullptr);
  EXPECT_EQ(Shown("CBLang"), "en English");
  EXPECT_EQ(Votes()->Lang()->Charset()->text(), "Western European");
  const int v0 = Vers(id);
  PressSave();  // a new poll is written at once, every language's values empty
  // Languages are marked in the data by number, not by name; the "i" attribute holds it.
  const std::string en = std::to_string(XnFieldStringToLanguage("en"));
  const std::string de = std::to_string(XnFieldStringToLanguage("de"));
  std::string golden;
  for (const char* tag : {"lang", "quest", "color", "buttontext", "butimg", "butwidth", "butheight"}) {
    const std::string t = tag;
    // Each value has a main element with the count of languages, then one numbered element per
    // language. Just "lang" has text in its main element, the language shown.
    golden += "<" + t + " c=\"2\">" + (t == "lang" ? "en English" : "") + "</" + t + "><" + t + "00 i=\"" + en +
              "\"></" + t + "00><" + t + "01 i=\"" + de + "\"></" + t + "01>";
  }
  EXPECT_EQ(Data(id, "htmvotes"), golden);
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);

  AddOption("Yes <b>");
  AddOption("No");
  UserSets("LEButtonText", "Vote");
  ChooseLang("de German");
  // Switching to German shows an empty list, since the two options were typed in English.
  EXPECT_TRUE(Options().empty());
  EXPECT_EQ(Shown("LEButtonText"), "");
  AddOption("Ja");
  UserSets("LEButtonText", "Abstimmen");
  ChooseLang("en English");
  // The options were put aside at the switch and come back with their colours: 0 for the first and
  // 128 for the second.
  EXPECT_EQ(Options(), (std::vector<std::pair<std::string, int>>{{"Yes <b>", 0}, {"No", 128}}));
  EXPECT_EQ(Shown("LEButtonText"), "Vote");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVotes).Modif);
  testing::Screenshot(W(), "frame_FrVotes.png");
  PressSave();
  EXPECT_EQ(Tag(id, "quest00"), Hex("Yes <b>") + ";" + Hex("No") + ";");
  // Option texts are hex and colours decimal, both closed by ";" and matched by place.
  EXPECT_EQ(Tag(id, "color00"), "0;128;");
  EXPECT_EQ(Tag(id, "quest01"), Hex("Ja") + ";");
  EXPECT_EQ(Tag(id, "buttontext00"), "Vote");
  EXPECT_EQ(Tag(id, "buttontext01"), "Abstimmen");
  EXPECT_EQ(Tag(id, "buttontext"), "");  // main values stay empty

  // Saved while German was shown, it opens in German.
  ChooseLang("de German");
  UserSets("LEButtonText", "Los");
  PressSave();
  // The store notes the language that was on view, so the poll opens in it again.
  EXPECT_EQ(Tag(id, "lang"), "de German");
  Reopen(id);
  EXPECT_EQ(Shown("CBLang"), "de German");
  EXPECT_EQ(Options(), (std::vector<std::pair<std::string, int>>{{"Ja", 0}}));
  EXPECT_EQ(Shown("LEButtonText"), "Los");
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVotes).Modif);

  // German gone, French added: the default language is shown; French
  // starts empty.
  SetLanguages({{"fr French", "Western European", false}, {"en English", "Western European", true}});
  Reopen(id);
  EXPECT_EQ(Shown("CBLang"), "en English");
  // The English options are found by the language's number, although English has moved to the
  // second place of the site's list.
  EXPECT_EQ(Options().size(), 2u);
  ChooseLang("fr French");
  EXPECT_TRUE(Options().empty());
  EXPECT_EQ(Shown("LEButtonText"), "");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// New options take colours from a cycle of 20 by their place, and a colour chosen by hand belongs
// to its option and moves with it.
TEST_F(VotesTest, TheTwentyFirstOptionRepeatsTheFirstColourAndAChosenColourIsKept) {
  const int id = NewAndOpen(Poll());
  for (int n = 1; n <= 21; ++n) AddOption("Option " + std::to_string(n));
  const auto options = Options();
  ASSERT_EQ(options.size(), 21u);
  // CycleColor counts from 1 and the vector from 0.
  for (int n = 1; n <= 21; ++n) EXPECT_EQ(options[static_cast<size_t>(n - 1)].second, TFrVotes::CycleColor(n)) << n;
  EXPECT_EQ(options[9].second, 255);       // the tenth: red
  EXPECT_EQ(options[19].second, 10789024);  // the twentieth
  EXPECT_EQ(options[20].second, 0);         // the 21st: black again

  // A colour typed for the chosen option; deleting another keeps the rest.
  Votes()->Questions()->setCurrentRow(1);
  // The colour field works on the current option, which was chosen just before. 255 is #FF0000,
  // red being the low byte.
  QLineEdit* web = Votes()->Color()->Edit();
  web->setText("#FF0000");
  emit web->textEdited(web->text());
  EXPECT_EQ(Options()[1].second, 255);
  Votes()->Questions()->setCurrentRow(0);
  Control<QPushButton>("BDelete")->click();
  EXPECT_EQ(Options().size(), 20u);
  // The second option moved up to the first place and took its chosen colour along.
  EXPECT_EQ(Options()[0].second, 255);
  AddOption("Late");
  // Twenty options were left, so the new one is the 21st and gets the first colour again. The
  // place counts, not the number of options ever added.
  EXPECT_EQ(Options().back().second, TFrVotes::CycleColor(21));
  PressSave();
  const std::string colors = Tag(id, "color00");
  // Cuts behind the second ";": 255 is the chosen red, and 32768 the colour which the third option
  // got when it was added.
  EXPECT_EQ(colors.substr(0, colors.find(';', colors.find(';') + 1) + 1), "255;32768;");
}

// The stored texts are decoded as far as they go: "4F4B" is "OK", "4F4BZZ41" stops at the "ZZ" and
// gives "OK" too, and the odd "414" gives an empty option. None of them is left out, so colours
// still match by place.
TEST_F(VotesTest, StoredOptionsDecodeUpToTheFirstFaultAndMissingColoursShowNone) {
  SetLanguages({{"en English", "Western European", true}});
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int root = d_.AddRoot(site, "Polls", "htmvotes");
  const int id = d_.AddRow("item", root, "Stored", "htmvotes", 1, 1, "0002");
  const std::string en = std::to_string(XnFieldStringToLanguage("en"));
  d_.AddPart(id, "htmvotes",
             "<lang c=\"1\">en English</lang><lang00 i=\"" + en + "\"></lang00><quest c=\"1\"></quest><quest00 i=\"" +
                 en + "\">4F4B;4F4BZZ41;414;</quest00><color c=\"1\"></color><color00 i=\"" + en +
                 "\">255;x;</color00><buttontext c=\"1\"></buttontext><buttontext00 i=\"" + en +
                 "\">Go</buttontext00>");
  Open(Poll(), id);
  ASSERT_NE(Votes(), nullptr);
  const int none = static_cast<int>(kXnColorNone);
  // "x" is no number and the third option has no colour at all; both show the value for no colour.
  EXPECT_EQ(Options(), (std::vector<std::pair<std::string, int>>{{"OK", 255}, {"OK", none}, {"", none}}));
  EXPECT_EQ(Shown("LEButtonText"), "Go");
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVotes).Modif);
}

// With no language there is nothing to attach options to, so the controls are disabled. The poll's
// name does not depend on a language and must still be saved.
TEST_F(VotesTest, ASiteWithoutLanguagesShowsNothingToEditAndStillSaves) {
  const int id = NewAndOpen(Poll());
  SetLanguages({});
  Reopen(id);
  // -1 stands for no language chosen.
  EXPECT_EQ(Votes()->Lang()->Index(), -1);
  EXPECT_FALSE(Votes()->Questions()->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("BAdd")->isEnabled());
  Frame()->Header()->setText("Renamed");
  emit Frame()->Header()->textEdited("Renamed");
  PressSave();
  EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), "Renamed");
  EXPECT_EQ(Tag(id, "lang"), "");
}

// ---- Search-result templates ---------------------------------------------------

// The 62 tags a template never saved stores at its first save.
const std::string kSearchTemplateDefaults =
    "<title>true</title><keywords>false</keywords><descr>false</descr><text>true</text>"
    "<allwords>true</allwords><anywords>false</anywords><exactphrase>false</exactphrase>"
    "<numbersearchresult>true</numbersearchresult><uselimit>true</uselimit><limit>10</limit>"
    "<maxnavpage>10</maxnavpage><usestritemvariant>true</usestritemvariant><oprhorizline>true</oprhorizline>"
    "<variant>&=pages\r\n&1=page\r\n</variant><tabformat>width=100%\r\ncellpadding=6\r\ncellspacing=0\r\n</tabformat>"
    "<previos>Previous</previos><next>Next</next><found>Found</found><items>Items</items>"
    "<norecords>No record, corresponding to request!</norecords><resultpages>Search Results on pages:</resultpages>"
    "<yoursearch>You searched for:</yoursearch><cssindex>-1</cssindex><cssinfo></cssinfo>"
    "<cssnavigate></cssnavigate><cssnorecords></cssnorecords><csssearchstring></csssearchstring>"
    "<csstext></csstext><csstexthit></csstexthit><csstitle></csstitle><csstitlehit></csstitlehit>"
    "<cssurl></cssurl><hralign>-1</hralign><hrshadow>false</hrshadow><hrheight>0</hrheight>"
    "<hrheightm></hrheightm><hrwidth>0</hrwidth><hrwidthm></hrwidthm><hrcolor></hrcolor>"
    "<oprtitle>true</oprtitle><oprtext>true</oprtext><oprurl>true</oprurl><oprinfo>true</oprinfo>"
    "<opryoursearch>true</opryoursearch><oprpoweredby>true</oprpoweredby><oprfound>true</oprfound>"
    "<oprmaxnavpage>true</oprmaxnavpage><pageoutindex>-1</pageoutindex><cssmeta></cssmeta>"
    "<savesearch>false</savesearch><imgprevn>0</imgprevn><imgprevs>0</imgprevs><imgprevd>0</imgprevd>"
    "<imgnextn>0</imgnextn><imgnexts>0</imgnexts><imgnextd>0</imgnextd><imgvetalign>2</imgvetalign>"
    "<imgindent>10</imgindent><imgwidth>1</imgwidth><imgheight>1</imgheight><cssdesc></cssdesc>"
    "<cssnourl></cssnourl>";

// A template as a user reaches it: a click on its entry in its band's
// list; `type` is the row's type, `list` the list and `fill` its command.
class TemplateFrameTest : public ObjectFramesTest {
 protected:
  // The derived fixtures pass their row type, list and fill command once, and the helpers here
  // work for each of them.
  TemplateFrameTest(const char* type, const char* list, const char* fill) : type_(type), list_(list), fill_(fill) {}
  int site() { return std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'")); }
  // Deletes the frame, shows the list, fills it and clicks the entry. After this call pointers
  // into the former frame are no longer valid.
  void OpenTemplate(const std::string& name) {
    Dm().Frames.DeleteCurrentFrame();
    testing::ShowControl(W(), W().ListWidget(list_));
    Dm().AM.Execute(fill_);
    OpenFromList(W(), list_, QString::fromStdString(name));
    ASSERT_NE(Frame(), nullptr);
  }
  // Chooses a tab by its caption. The check behind the loop catches a caption that does not exist,
  // where the tab would simply not change.
  void ShowTab(const QString& caption) {
    QTabWidget* tabs = Frame()->Tabs();
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), caption);
  }
  // One stored tag's value.
  std::string Tag(int id, const std::string& tag) {
    // The closing tag is looked for behind the opening one. A tag that is not there gives
    // "(missing)", so it cannot be taken for an empty value.
    const std::string data = Data(id, type_);
    const size_t from = data.find("<" + tag + ">");
    if (from == std::string::npos) return "(missing)";
    const size_t start = from + tag.size() + 2;
    return data.substr(start, data.find("</" + tag + ">", start) - start);
  }

 private:
  std::string type_, list_, fill_;
};

// Binds the shared helpers to the search-result templates.
class SearchTemplateFrameTest : public TemplateFrameTest {
 protected:
  SearchTemplateFrameTest() : TemplateFrameTest("searcht", "LBSearchTemplate", "AFillListSearchTemplate") {}
  TFrSearchMachineTemplate* Tmpl() { return dynamic_cast<TFrSearchMachineTemplate*>(Frame()); }
};

// The widest of the round trips: 62 stored fields on five tabs. One control of each kind on the
// tabs stands for the rest.
TEST_F(SearchTemplateFrameTest, ANewTemplateStoresTheDefaultsAndEveryTabsValuesComeBack) {
  const int id = d_.AddRow("item", site(), "Results look", "searcht", 1, 1);
  OpenTemplate("Results look");
  EXPECT_EQ(Frame()->objectName(), "FrSearchMachineTemplate");
  EXPECT_TRUE(Frame()->Header()->isReadOnly());
  QStringList tabs;
  for (int i = 0; i < Frame()->Tabs()->count(); ++i) tabs << Frame()->Tabs()->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Search Parameters", "Decoration and Out", "Out Page", "Miscellaneous",
                               "Navigation Images"}));
  // As many fields as there are tags in the defaults text, so a new field has to be added there
  // too.
  EXPECT_EQ(Frame()->Fields().Count(), 62);
  testing::Screenshot(W(), "frame_FrSearchMachineTemplate.png");
  const int v0 = Vers(id);
  PressSave();
  EXPECT_EQ(Data(id, "searcht"), kSearchTemplateDefaults);
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);

  // One value of each kind on every tab; markup in a text reads back as typed.
  const Edits edits = {{"ChBKeywords", "true"},        {"ChBHeaders", "false"},
                       {"RBExactPhrase", "true"},      {"ChBNumber", "false"},
                       {"LEPrevious", "<< Back"},      {"LENext", "On >>"},
                       {"LENoRecords", "Nothing & <i>none</i>"},
                       {"LEItems", "hits"},            {"CBHrAlign", "По центру"},
                       {"ChBHrShadow", "true"},        {"CBHrWidthM", "pixels"},
                       {"LEHrColor", "#FF8000"},       {"ChBOprVendor", "false"},
                       {"ChBSaveSearch", "true"},      {"CBImgVertAlign", "Buttom"},
                       {"MemoVariant", "&=pages\n&1=page\n&2=pages"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  // Set directly on the spin boxes; the values differ from the defaults so that a lost one is
  // noticed.
  const std::vector<std::pair<std::string, int>> spins = {
      {"SELimit", 100}, {"SEMaxNavPage", 2}, {"SEHrHeight", 5}, {"SEHrWidth", 80}, {"SEImgIndent", 1}};
  for (const auto& [name, value] : spins) Control<QSpinBox>(name)->setValue(value);
  // The three search kinds are radio buttons, so choosing "exact phrase" must release "all words".
  // They are stored as three separate tags.
  EXPECT_FALSE(Control<QRadioButton>("RBAllWords")->isChecked());
  // #FF8000 is 0x0080FF with red in the low byte. This frame stores the colour as the typed web
  // text, not as that number.
  EXPECT_EQ(Tmpl()->RuleColor()->Value(), 0x0080FF);  // the button follows the typed colour
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSearchTemplate).Modif);
  ShowTab("Decoration and Out");
  testing::Screenshot(W(), "frame_FrSearchMachineTemplate_decoration.png");
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);
  EXPECT_EQ(Tag(id, "allwords") + Tag(id, "anywords") + Tag(id, "exactphrase"), "falsefalsetrue");
  EXPECT_EQ(Tag(id, "hralign"), "2");
  EXPECT_EQ(Tag(id, "hrcolor"), "#FF8000");
  EXPECT_EQ(Tag(id, "variant"), "&=pages\r\n&1=page\r\n&2=pages\r\n");
  OpenTemplate("Results look");
  for (const auto& [name, value] : edits) EXPECT_EQ(Shown(name), value) << name;
  for (const auto& [name, value] : spins) EXPECT_EQ(Control<QSpinBox>(name)->value(), value) << name;
  EXPECT_EQ(Tmpl()->RuleColor()->Value(), 0x0080FF);
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);  // unchanged: nothing written

  // "Limit" unticked disables its count, and the state is stored.
  UserSets("ChBLimit", "false");
  // The count is kept but cannot be edited while the limit is off, and the same must hold after
  // loading.
  EXPECT_FALSE(Control<QSpinBox>("SELimit")->isEnabled());
  PressSave();
  EXPECT_EQ(Tag(id, "uselimit"), "false");
  OpenTemplate("Results look");
  EXPECT_FALSE(Control<QSpinBox>("SELimit")->isEnabled());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(SearchTemplateFrameTest, MissingAndOutOfRangeValuesShowAsTheirControlsAllowAndAreStoredSo) {
  const int id = d_.AddRow("item", site(), "Sparse", "searcht", 1, 1, "0002");
  d_.AddPart(id, "searcht", "<title>true</title><maxnavpage>250</maxnavpage><hralign>7</hralign>"
                            "<hrwidthm>inch</hrwidthm><cssindex>-1</cssindex>");
  OpenTemplate("Sparse");
  // The data holds a few tags and some values that no control can take. The list says what each
  // control then shows.
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"SELimit", "1"},          // missing: the least count
      {"SEMaxNavPage", "30"},    // 250 clamped
      {"CBImgVertAlign", "Top"}, // missing index 0
      {"CBHrAlign", ""},         // 7 is no entry
      {"CBHrWidthM", ""},        // no such unit
      {"ChBKeywords", "false"}, {"ChBHeaders", "true"}, {"LEPrevious", ""}, {"SEImgWidth", "1"}};
  for (const auto& [name, value] : shown) EXPECT_EQ(Shown(name), value) << name;
  // An unrelated edit, so that the save writes; the corrected values go into the store along with
  // it.
  UserSets("LEItems", "pages");
  PressSave();
  EXPECT_EQ(Tag(id, "limit"), "1");
  EXPECT_EQ(Tag(id, "maxnavpage"), "30");
  // An entry number that does not exist becomes -1, no choice, while the missing alignment of the
  // images became 0, the first entry.
  EXPECT_EQ(Tag(id, "hralign"), "-1");
  EXPECT_EQ(Tag(id, "imgvetalign"), "0");
  EXPECT_EQ(Tag(id, "hrwidthm"), "");
}

// Alternates between a page and things that are not pages, so an id left over from the click
// before would show in the panel or in the store.
TEST_F(SearchTemplateFrameTest, TheResultPagePanelAlwaysShowsWhatIsStored) {
  const int pages = d_.AddRoot(site(), "PAGES", "htmlpage");
  const int sub = d_.AddRow("folder", pages, "Sub", "htmlpage", 1, 1, "0001");
  // A page inside the folder, so the folder clicked later is not an empty one.
  d_.AddRow("item", sub, "Deep page", "htmlpage", 2, 1, "0002");
  const int found = d_.AddRow("item", pages, "Found page", "htmlpage", 1, 2, "0002");
  const int id = d_.AddRow("item", site(), "Paged", "searcht", 1, 1);
  OpenTemplate("Paged");
  ShowTab("Out Page");
  QTreeWidget& tree = *Tmpl()->PageTree();
  tree.expandAll();
  QTreeWidgetItem* page = testing::FindItem(tree, "Found page");
  ASSERT_NE(page, nullptr);
  struct Click {
    QTreeWidgetItem* item;
    std::string panel;
    int stored;
  };
  const std::vector<Click> clicks = {{page, "Found page", found},
                                     {tree.topLevelItem(0), "", -1},  // the section: nothing
                                     {page, "Found page", found},
                                     {testing::FindItem(tree, "Sub"), "", -1}};  // a folder: nothing
  for (const Click& c : clicks) {
    ASSERT_NE(c.item, nullptr);
    testing::ClickItem(tree, c.item);
    EXPECT_EQ(Tmpl()->PagePanel()->text().toStdString(), c.panel);
    EXPECT_EQ(Tmpl()->PageOutIndex(), c.stored);
    // Saved after each click, since the panel and the stored id are set separately and must agree
    // every time.
    PressSave();
    EXPECT_EQ(Tag(id, "pageoutindex"), std::to_string(c.stored));
  }
  testing::ClickItem(tree, page);
  testing::Screenshot(W(), "frame_FrSearchMachineTemplate_outpage.png");
  PressSave();
  OpenTemplate("Paged");
  EXPECT_EQ(Tmpl()->PagePanel()->text(), "Found page");
  // Clearing by the command must have the same result as clicking a folder: an empty panel and -1.
  Tmpl()->PageClearAction()->trigger();
  EXPECT_EQ(Tmpl()->PagePanel()->text(), "");
  PressSave();
  EXPECT_EQ(Tag(id, "pageoutindex"), "-1");
}

// In this template a list left at "--NoStyle--" is stored as an empty text, where the gallery
// template stores the words themselves.
TEST_F(SearchTemplateFrameTest, ClassesComeFromTheLinkedStyleAndNoStyleIsStoredEmpty) {
  const int folder = d_.AddRoot(site(), "CSS STYLES", "htmobjcss");
  const int look = d_.AddRow("item", folder, "Look", "htmobjcss", 1, 1, "0002");
  d_.AddPart(look, "htmobjcss",
             "<css c0=\".hit\" c1=\".nav\" count=\"2\" /><hit><fontstyle fontcolor=\"#0000FF\" /></hit>"
             "<nav><fontstyle fontcolor=\"#FF0000\" /></nav>");
  const int id = d_.AddRow("item", site(), "Styled", "searcht", 1, 1);
  // A template never saved offers the style its link already names.
  d_.AddLink("csssearcht", look, id);
  OpenTemplate("Styled");
  // The set comes from the link alone, as the template has no data yet; its id is stored at the
  // first save.
  EXPECT_EQ(Tmpl()->Css().Name()->text(), "Look");
  EXPECT_EQ(Shown("CBCssTextHit"), "--NoStyle--");
  UserSets("CBCssTextHit", "hit");
  UserSets("CBCssNoUrl", "nav");
  PressSave();
  EXPECT_EQ(Tag(id, "cssindex"), std::to_string(look));
  EXPECT_EQ(Tag(id, "csstexthit"), "hit");
  EXPECT_EQ(Tag(id, "cssnourl"), "nav");
  EXPECT_EQ(Tag(id, "cssinfo"), "");  // "--NoStyle--"

  // A class the style lacks shows "--NoStyle--" and is stored empty.
  d_.db.Exec("UPDATE blb SET blb=REPLACE(blb,'>hit<','>gone<') WHERE id_fk_rtree=" + std::to_string(id));
  OpenTemplate("Styled");
  EXPECT_EQ(Shown("CBCssTextHit"), "--NoStyle--");
  EXPECT_EQ(Shown("CBCssNoUrl"), "nav");
  // Needed to get a save at all: replacing the unknown class while loading does not count as a
  // change.
  UserSets("LEItems", "finds");
  PressSave();
  EXPECT_EQ(Tag(id, "csstexthit"), "");
  ShowTab("Decoration and Out");
  testing::Screenshot(W(), "frame_FrSearchMachineTemplate_styled.png");
}

// A value is found by its tags, so a text holding a tag, or the start of one, of this format could
// be taken for another value. Such texts are refused, while ordinary markup passes.
TEST_F(SearchTemplateFrameTest, ATextHoldingAnotherTagsMarkupReadsBackAsTypedOrIsRefused) {
  const int id = d_.AddRow("item", site(), "Marked", "searcht", 1, 1);
  OpenTemplate("Marked");
  PressSave();
  // Tags of the data string's own elements would read back as something
  // else; other markup is kept as typed.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Try <next page", true}, {"<text>", true},  {"x <norecords y", true},
      {"</next>", true},        {"a <b>bold</b> < 3 & <nextpage>", false}};
  // The frame is opened again in each round, so a refused text does not stay in the field for the
  // next one.
  for (const auto& [text, refused] : cases) {
    SCOPED_TRACE(text);
    boxes_.clear();
    UserSets("LENoRecords", text);
    PressSave();
    ASSERT_EQ(!boxes_.empty(), refused);
    if (refused) {
      EXPECT_EQ(boxes_[0].rfind("Warning!: The text can not hold", 0), 0u) << boxes_[0];
    }
    OpenTemplate("Marked");
    // After a refusal the default is still stored. The two checks behind it look at other texts,
    // which a misread tag would have damaged.
    EXPECT_EQ(Shown("LENoRecords"), refused ? "No record, corresponding to request!" : text);
    EXPECT_EQ(Shown("LENext"), "Next");
    EXPECT_EQ(Shown("LEResultPages"), "Search Results on pages:");
  }
  EXPECT_EQ(Data(id, "searcht").find("<next page"), std::string::npos);
}


// ---- Gallery templates --------------------------------------------------------

const std::string kGalleryTmplDefaults =
    "<mrows>10</mrows><mcols>1</mcols><dirlr>false</dirlr><bthick>0</bthick><bcolor>536870911</bcolor>"
    "<sps>2</sps><spp>2</spp><colorodd>536870911</colorodd><coloreven>536870911</coloreven><cssid>0</cssid>"
    "<linkstyle></linkstyle><maxnav>10</maxnav><colorlink>536870911</colorlink>"
    "<strprev>50726576696F7573</strprev><strnext>4E657874</strnext><ar>false</ar><align>-1</align>"
    "<lstop>true</lstop><lsbottom>true</lsbottom><annonly>false</annonly><respage>-1</respage>"
    "<anngalid>0</anngalid><anngaltmpl>0</anngaltmpl><imgprevn>0</imgprevn><imgprevs>0</imgprevs>"
    "<imgprevd>0</imgprevd><imgnextn>0</imgnextn><imgnexts>0</imgnexts><imgnextd>0</imgnextd>"
    "<imgvetalign>2</imgvetalign><imgindent>10</imgindent><imgwidth>1</imgwidth><imgheight>1</imgheight>"
    "<nolinkstyle></nolinkstyle>";

// Binds the shared helpers to the gallery templates and adds a press of the mouse, because this
// frame reacts to the press and not to the click signal.
class GalleryTmplFrameTest : public TemplateFrameTest {
 protected:
  GalleryTmplFrameTest() : TemplateFrameTest("tmplgallery", "LBGalleryTmpl", "AFillGalleryTmplList") {}
  TFrGalleryTmpl* Tmpl() { return dynamic_cast<TFrGalleryTmpl*>(Frame()); }
  // A press of the mouse where a user presses in a list or tree.
  static void PressAt(QWidget& viewport, const QPoint& at) {
    // Press and release are both sent, as a widget that got the press alone would wait for the
    // release. The position is in the viewport's coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&viewport, &release);
    QApplication::processEvents();
  }
};

// Round trip of the 34 fields, with special care for the two direction buttons that share one tag
// and for colours typed as text.
TEST_F(GalleryTmplFrameTest, ANewTemplateStoresTheDefaultsAndValuesComeBack) {
  const int id = d_.AddRow("item", site(), "Grid", "tmplgallery", 1, 1);
  OpenTemplate("Grid");
  EXPECT_EQ(Frame()->objectName(), "FrGalleryTmpl");
  EXPECT_EQ(Frame()->Fields().Count(), 34);
  QStringList tabs;
  for (int i = 0; i < Frame()->Tabs()->count(); ++i) tabs << Frame()->Tabs()->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Common", "Result Search In...", "Page Result", "Navigation Images"}));
  EXPECT_EQ(Shown("LEPrevious"), "Previous");
  // "Left To Right" is the default direction and belongs to the value false of the tag "dirlr".
  EXPECT_TRUE(Tmpl()->LeftToRight()->isChecked());
  EXPECT_EQ(Shown("RBUpToDown"), "false");
  const int v0 = Vers(id);
  PressSave();
  EXPECT_EQ(Data(id, "tmplgallery"), kGalleryTmplDefaults);
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);

  // The text for "previous" holds a tag of this very format. It is accepted because the two texts
  // are stored as hex.
  const Edits edits = {{"RBUpToDown", "true"},        {"LEPrevious", "<< <strprev> back"},
                       {"LENext", ""},                {"CBAlign", "Center"},
                       {"ChBAutorotate", "true"},     {"ChBTopLinkSection", "false"},
                       {"ChBAnnonceOnly", "true"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  const std::vector<std::pair<std::string, int>> spins = {{"SERows", 3},    {"SEColumns", 2}, {"SEThick", 1},
                                                          {"SESpacing", 0}, {"SEPadding", 9}, {"SEMaxNav", 30}};
  for (const auto& [name, value] : spins) Control<QSpinBox>(name)->setValue(value);
  EXPECT_FALSE(Tmpl()->LeftToRight()->isChecked());
  // Colours: typed web colours, an empty edit (no colour), text that is no colour (black).
  const std::vector<std::tuple<std::string, std::string, std::string>> colours = {
      {"JvCBBorderColor", "#FF0000", "bcolor"}, {"JvCBOdd", "#0000FF", "colorodd"},
      {"JvCBEven", "", "coloreven"},            {"JvCBSectionColor", "nonsense", "colorlink"}};
  for (const auto& [name, text, tag] : colours) {
    auto* pair = Frame()->findChild<TXnColorPair*>(QString::fromStdString(name));
    ASSERT_NE(pair, nullptr) << name;
    // A colour is typed first so that the text under test is a change in every case, even when it
    // is empty like the field was at the start.
    pair->Edit()->setText("#123456");
    emit pair->Edit()->textEdited(pair->Edit()->text());
    pair->Edit()->setText(QString::fromStdString(text));
    emit pair->Edit()->textEdited(pair->Edit()->text());
  }
  testing::Screenshot(W(), "frame_FrGalleryTmpl.png");
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);
  EXPECT_EQ(Tag(id, "dirlr"), "true");
  EXPECT_EQ(Tag(id, "strnext"), "");
  EXPECT_EQ(Tag(id, "align"), "2");
  // Red is 255 and blue 0xFF0000 as numbers. The emptied field stores 536870911, as the defaults
  // do, and text that is no colour stores 0, black.
  EXPECT_EQ(Tag(id, "bcolor"), "255");
  EXPECT_EQ(Tag(id, "colorodd"), std::to_string(0xFF0000));
  EXPECT_EQ(Tag(id, "coloreven"), "536870911");
  EXPECT_EQ(Tag(id, "colorlink"), "0");
  OpenTemplate("Grid");
  // The word for "next" was stored empty. The frame shows its default instead, so this one value
  // does not come back as it was set.
  for (const auto& [name, value] : edits) {
    // An empty stored text shows its default word.
    EXPECT_EQ(Shown(name), name == "LENext" ? "Next" : value) << name;
  }
  for (const auto& [name, value] : spins) EXPECT_EQ(Control<QSpinBox>(name)->value(), value) << name;
  EXPECT_EQ(Frame()->findChild<TXnColorPair*>("JvCBBorderColor")->Edit()->text(), "#FF0000");
  EXPECT_EQ(Frame()->findChild<TXnColorPair*>("JvCBEven")->Edit()->text(), "");
  // "Left To Right" is the other way of the same tag.
  Tmpl()->LeftToRight()->click();
  EXPECT_EQ(Shown("RBUpToDown"), "false");
  PressSave();
  EXPECT_EQ(Tag(id, "dirlr"), "false");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The announcement names a gallery and a template, each of which can be missing. The panel puts
// both into one sentence, in navy when both are there and in red otherwise.
TEST_F(GalleryTmplFrameTest, TheAnnouncedGalleryTemplateAndResultPageShowWhatIsStored) {
  const int galleries = d_.AddRoot(site(), "GALLERIES", "htmgallery");
  const int photos = d_.AddRow("item", galleries, "Photos", "htmgallery", 1, 1, "0002");
  const int pages = d_.AddRoot(site(), "PAGES", "htmlpage");
  const int result = d_.AddRow("item", pages, "Result page", "htmlpage", 1, 1, "0002");
  const int other = d_.AddRow("item", site(), "Big", "tmplgallery", 1, 2);
  const int id = d_.AddRow("item", site(), "Announce", "tmplgallery", 1, 1);
  OpenTemplate("Announce");
  // The offered templates are sorted before comparing, as their order in the list does not matter
  // here.
  QStringList offered;
  for (int i = 0; i < Tmpl()->TemplateList()->count(); ++i) offered << Tmpl()->TemplateList()->item(i)->text();
  offered.sort();
  EXPECT_EQ(offered, QStringList({"Announce", "Big"}));  // itself included
  EXPECT_EQ(Tmpl()->AnnouncePanel()->text(), "No Gallery, No Template");

  QTreeWidget& tree = *Tmpl()->GalleryTree();
  tree.expandAll();
  QTreeWidgetItem* gallery = testing::FindItem(tree, "Photos");
  ASSERT_NE(gallery, nullptr);
  PressAt(*tree.viewport(), tree.visualItemRect(gallery).center());
  // Choosing a gallery alone is not complete, so the panel still says that there is no template.
  EXPECT_EQ(Tmpl()->AnnouncePanel()->text(), "Gallery: \"Photos\", No Template");
  QListWidget& list = *Tmpl()->TemplateList();
  QListWidgetItem* big = list.findItems("Big", Qt::MatchExactly).value(0);
  ASSERT_NE(big, nullptr);
  PressAt(*list.viewport(), list.visualItemRect(big).center());
  EXPECT_EQ(Tmpl()->AnnouncePanel()->text(), "Gallery: \"Photos\", Template: \"Big\"");
  EXPECT_EQ(Tmpl()->AnnouncePanel()->styleSheet(), "color: navy");

  Tmpl()->Tabs()->setCurrentIndex(2);
  ASSERT_EQ(Tmpl()->Tabs()->tabText(2), "Page Result");
  Tmpl()->PageTree()->expandAll();
  QTreeWidgetItem* page = testing::FindItem(*Tmpl()->PageTree(), "Result page");
  ASSERT_NE(page, nullptr);
  testing::ClickItem(*Tmpl()->PageTree(), page);
  // This panel shows the page's id; the search-result template shows the page's name in the same
  // place.
  EXPECT_EQ(Tmpl()->PagePanel()->text(), QString("ID: %1").arg(result));
  testing::Screenshot(W(), "frame_FrGalleryTmpl_result.png");
  PressSave();
  EXPECT_EQ(Tag(id, "anngalid"), std::to_string(photos));
  EXPECT_EQ(Tag(id, "anngaltmpl"), std::to_string(other));
  EXPECT_EQ(Tag(id, "respage"), std::to_string(result));

  // A folder gives no page; a press on empty space no gallery; a template
  // gone shows as missing while its id stays stored.
  testing::ClickItem(*Tmpl()->PageTree(), Tmpl()->PageTree()->topLevelItem(0));
  EXPECT_EQ(Tmpl()->PagePanel()->text(), "No ID");
  Tmpl()->Tabs()->setCurrentIndex(1);
  // A point near the lower edge of the tree, below its few rows, so the press hits no item.
  PressAt(*tree.viewport(), QPoint(5, tree.viewport()->height() - 5));
  EXPECT_EQ(Tmpl()->AnnouncePanel()->text(), "No Gallery, Template: \"Big\"");
  EXPECT_EQ(Tmpl()->AnnouncePanel()->styleSheet(), "color: red");
  PressSave();
  // No gallery is stored as 0, but a folder chosen as the result page is stored as -1.
  EXPECT_EQ(Tag(id, "anngalid"), "0");
  EXPECT_EQ(Tag(id, "respage"), "-1");
  d_.db.Exec("DELETE FROM rtree WHERE id=" + std::to_string(other));
  OpenTemplate("Announce");
  EXPECT_EQ(Tmpl()->AnnouncePanel()->text(), "No Gallery, No Template");
  UserSets("SERows", "4");
  PressSave();
  // The missing template is not shown, yet its id goes back into the store with an unrelated edit.
  EXPECT_EQ(Tag(id, "anngaltmpl"), std::to_string(other));
}

// Applying a set fills both class lists anew, even when it is the set already in use, and so drops
// the classes chosen before.
TEST_F(GalleryTmplFrameTest, ChoosingAStyleResetsBothClassListsToNoStyleStoredAsText) {
  const int folder = d_.AddRoot(site(), "CSS STYLES", "htmobjcss");
  const int look = d_.AddRow("item", folder, "Look", "htmobjcss", 1, 1, "0002");
  d_.AddPart(look, "htmobjcss",
             "<css c0=\".nav\" c1=\".here\" count=\"2\" /><nav><fontstyle fontcolor=\"#0000FF\" /></nav>"
             "<here><fontstyle fontcolor=\"#FF0000\" /></here>");
  const int id = d_.AddRow("item", site(), "Styled", "tmplgallery", 1, 1);
  OpenTemplate("Styled");
  ASSERT_TRUE(ApplyStyle(*Tmpl()->Css().Button(), "Look"));
  // The link to the set is written when it is applied, under a label of its own for gallery
  // templates.
  EXPECT_EQ(d_.db.Scalar("SELECT uid FROM used WHERE label='cssgalleryt' AND did=" + std::to_string(id)),
            std::to_string(look));
  EXPECT_EQ(Shown("CBLinkStyle"), "--NoStyle--");
  UserSets("CBNoLinkStyle", "here");
  PressSave();
  EXPECT_EQ(Tag(id, "cssid"), std::to_string(look));
  EXPECT_EQ(Tag(id, "linkstyle"), "--NoStyle--");
  EXPECT_EQ(Tag(id, "nolinkstyle"), "here");
  OpenTemplate("Styled");
  EXPECT_EQ(Tmpl()->Css().Name()->text(), "Look");
  EXPECT_EQ(Shown("CBNoLinkStyle"), "here");
  ASSERT_TRUE(ApplyStyle(*Tmpl()->Css().Button(), "Look"));
  // "here" exists in the set, so it was not dropped for being unknown; the reset comes from
  // applying the set again.
  EXPECT_EQ(Shown("CBNoLinkStyle"), "--NoStyle--");
  PressSave();
  EXPECT_EQ(Tag(id, "nolinkstyle"), "--NoStyle--");
}

// The navigation pictures both templates share: chosen, not used, cleared,
// and the size taken from a chosen picture.
TEST_F(ObjectFramesTest, NavigationPicturesOfBothTemplatesAreChosenNotUsedAndCleared) {
  // Both templates have the same six picture slots, so one course runs over both. It starts from a
  // stored picture in the first slot and a width of 50.
  const int picture = AddPicture(d_);
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  struct Kind {
    const char* type;
    const char* list;
    const char* fill;
  };
  for (const Kind& k : {Kind{"searcht", "LBSearchTemplate", "AFillListSearchTemplate"},
                        Kind{"tmplgallery", "LBGalleryTmpl", "AFillGalleryTmplList"}}) {
    SCOPED_TRACE(k.type);
    const int id = d_.AddRow("item", site, std::string("Nav ") + k.type, k.type, 1, 1, "0002");
    d_.AddPart(id, k.type, "<imgprevn>" + std::to_string(picture) + "</imgprevn><imgwidth>50</imgwidth>");
    Dm().Frames.DeleteCurrentFrame();
    testing::ShowControl(W(), W().ListWidget(k.list));
    Dm().AM.Execute(k.fill);
    OpenFromList(W(), k.list, QString("Nav ") + k.type);
    ASSERT_NE(Frame(), nullptr);
    auto* prev = Frame()->findChild<TXnPictureSlot*>("PictPrevNorm");
    auto* next = Frame()->findChild<TXnPictureSlot*>("PictNextSwap");
    ASSERT_TRUE(prev != nullptr && next != nullptr);
    EXPECT_TRUE(prev->View()->HasPicture());
    ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { next->SelectButton()->click(); }, [&](TFLoadTriPict& p) {
      p.Tree()->expandAll();
      testing::ClickItem(*p.Tree(), testing::FindItem(*p.Tree(), "Red"));
      p.DoneButton()->click();
    }));
    // Choosing a picture takes over its size, 16 by 12, in place of the stored 50.
    EXPECT_EQ(Shown("SEImgWidth") + "x" + Shown("SEImgHeight"), "16x12");
    ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { prev->SelectButton()->click(); }, [&](TFLoadTriPict& p) {
      p.NotUseButton()->click();
      p.DoneButton()->click();
    }));
    // "Not Use Image" empties the slot on view and stores -1. "Clear" on another slot stores 0.
    EXPECT_FALSE(prev->View()->HasPicture());
    Frame()->findChild<TXnPictureSlot*>("PictNextDisable")->ClearButton()->click();
    // The last tab holds the pictures; it is brought up for the screenshot.
    Frame()->Tabs()->setCurrentIndex(Frame()->Tabs()->count() - 1);
    testing::Screenshot(W(), QString("frame_nav_pictures_%1.png").arg(k.type));
    PressSave();
    const std::string data = Data(id, k.type);
    for (const std::string part : {"<imgprevn>-1</imgprevn>", "<imgnextd>0</imgnextd>", "<imgwidth>1</imgwidth>"}) {
      // "Not Use Image" leaves no picture, so its size is 1 x 1.
      EXPECT_NE(data.find(part), std::string::npos) << part << " in " << data;
    }
    // The picture chosen for the "next" slot must not be touched by what was done to the other
    // two.
    EXPECT_NE(data.find("<imgnexts>" + std::to_string(picture) + "</imgnexts>"), std::string::npos) << data;
  }
}


// Each picture's picker is titled by its use, and "Actual Size" gives the
// frame's width and height fields the picture's own size.
TEST_F(ObjectFramesTest, PicturePickersAreTitledPerUseAndActualSizeSetsTheSizeFields) {
  // Five frames use the same picture slot with titles and size fields of their own. The table
  // checks that each slot is wired to the right ones.
  AddPicture(d_);
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  d_.AddRow("item", site, "Results look", "searcht", 1, 1);
  d_.AddRow("item", site, "Gallery look", "tmplgallery", 1, 1);
  d_.AddRow("item", site, "Path look", "sitestructmpl", 1, 1);
  // Builds the function that opens a template from its list. The arguments are copied into it, as
  // it runs long after this call has returned.
  auto from_list = [&](const char* list, const char* fill, const char* name) {
    return [this, list, fill, name] {
      Dm().Frames.DeleteCurrentFrame();
      testing::ShowControl(W(), W().ListWidget(list));
      Dm().AM.Execute(fill);
      OpenFromList(W(), list, name);
    };
  };
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* slot;
    const char* title;
    const char* width;
    const char* height;
  };
  const Case cases[] = {
      {"search-result template", from_list("LBSearchTemplate", "AFillListSearchTemplate", "Results look"),
       "PictNextSwap", "Image \"Next\" (Swap)", "SEImgWidth", "SEImgHeight"},
      {"gallery template", from_list("LBGalleryTmpl", "AFillGalleryTmplList", "Gallery look"), "PictPrevDisable",
       "Image \"Previous\" (Disable)", "SEImgWidth", "SEImgHeight"},
      {"virtual-path template", from_list("LBSiteStrucTmpl", "AFillVirtTmplList", "Path look"), "PictDelim",
       "Delimiter Image", "SEWidth", "SEHeight"},
      {"search box", [this] { NewAndOpen(Cases()[5]); }, "PictButton", "Button Image", "SEImgWidth", "SEImgHeight"},
      {"poll",
       [this] {
         static const FrameCase poll{"poll", "ANewVotes", "TVVotes", "htmvotes", "FrVotes", {}, "", "", {}, ""};
         NewAndOpen(poll);
       },
       "PictButton", "Votes Button Image", "SEButWidth", "SEButHeight"},
  };
  // The framed picture is taken once, from the first case; the others differ just in the title.
  bool shot = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ASSERT_NE(Frame(), nullptr);
    auto* slot = Frame()->findChild<TXnPictureSlot*>(c.slot);
    ASSERT_NE(slot, nullptr);
    QString title;
    ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { slot->SelectButton()->click(); }, [&](TFLoadTriPict& p) {
      title = p.windowTitle();
      if (!shot) {
        // Offscreen windows have no title bar: the title is drawn above.
        const QPixmap body = p.grab();
        QPixmap framed(body.width(), body.height() + 26);
        framed.fill(QColor(0x30, 0x50, 0x80));
        QPainter painter(&framed);
        painter.setPen(Qt::white);
        painter.drawText(QRect(8, 0, body.width() - 16, 26), Qt::AlignVCenter, p.windowTitle());
        painter.drawPixmap(0, 26, body);
        painter.end();
        QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
        framed.save(QString(LUMEN_TEST_OUTPUT_DIR) + "/picture_picker_titled.png");
        shot = true;
      }
      p.Tree()->expandAll();
      testing::ClickItem(*p.Tree(), testing::FindItem(*p.Tree(), "Red"));
      p.DoneButton()->click();
    }));
    EXPECT_EQ(title.toStdString(), c.title);
    ASSERT_TRUE(slot->View()->HasPicture());
    // Choosing the picture set its size already, so other numbers are put in first. Otherwise
    // "Actual Size" could do nothing and still pass.
    Control<QSpinBox>(c.width)->setValue(50);
    Control<QSpinBox>(c.height)->setValue(40);
    slot->ActualSizeButton()->click();
    EXPECT_EQ(Shown(c.width) + "x" + Shown(c.height), "16x12");
    // Saves, so that opening the next frame does not leave unsaved changes behind.
    PressSave();
  }
}

// ---- Galleries ------------------------------------------------------------------

class GalleryFrameTest : public ObjectFramesTest {
 protected:
  // Three texts and a folder beside them. The names are the keys by which the tests speak of them,
  // and the ids are looked up in ids_.
  void SetUp() override {
    ObjectFramesTest::SetUp();
    const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
    const int texts = d_.AddRoot(site, "TEXTS", "htmobjtext");
    const int sub = d_.AddRow("folder", texts, "Sub", "htmobjtext", 1, 1, "0001");
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      // C++17 evaluates the right side of an assignment first, so the map has not grown yet when
      // its size is read: the three texts get the places 2, 3 and 4 behind the folder at 1.
      ids_[name] = d_.AddRow("item", texts, name, "htmobjtext", 1, static_cast<int>(ids_.size()) + 2, "0002");
    }
    ids_["Sub"] = sub;
  }
  // Both tests make the gallery by its command, and they open it again from its tree with the same
  // row.
  const FrameCase& Case() {
    static const FrameCase c{"gallery", "ANewGallery", "TVGalleryStruc", "htmgallery", "FrGallery", {}, "", "", {}, ""};
    return c;
  }
  TFrGallery* Gallery() { return dynamic_cast<TFrGallery*>(Frame()); }
  // Clicks an object in the tree of available texts; whether it can be added is up to the caller
  // to check.
  void Pick(const std::string& name) {
    QTreeWidget& tree = *Gallery()->Available();
    tree.expandAll();
    QTreeWidgetItem* item = testing::FindItem(tree, QString::fromStdString(name));
    ASSERT_NE(item, nullptr) << name;
    testing::ClickItem(tree, item);
  }
  // Presses the mouse on a row, scrolled into view first, and makes sure that the row became the
  // current one. The list commands depend on the place of that row.
  void Choose(int row) {
    QListWidget& list = *Gallery()->Items();
    list.scrollToItem(list.item(row));
    const QPoint at = list.visualItemRect(list.item(row)).center();
    QWidget& viewport = *list.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&viewport, &release);
    QApplication::processEvents();
    ASSERT_EQ(list.currentRow(), row);
  }
  // The names of the enabled list commands.
  std::string Enabled() {
    // Joins the names of the enabled commands in a fixed order, so one comparison covers what is
    // allowed and what is not.
    std::string out;
    for (const char* a : {"ADeleteGalleryItem", "AUpItem", "ADownItem", "AFirst", "ALast"})
      if (Gallery()->Action(a)->isEnabled()) out += std::string(out.empty() ? "" : " ") + a;
    return out;
  }
  std::string Names() {
    std::string out;
    for (int i = 0; i < Gallery()->Items()->count(); ++i)
      out += (i ? "," : "") + Gallery()->Items()->item(i)->text().toStdString();
    return out;
  }
  // The stored form of a list of names: each id followed by ";". An empty list gives "".
  std::string Packed(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += std::to_string(ids_[n]) + ";";
    return out;
  }
  // Reads the links in the order they were written. The order of the gallery is kept there too,
  // which is why they are not sorted by the target's id.
  std::string Links(int gallery) {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(uid ORDER BY id SEPARATOR ';'),'') FROM used WHERE "
                        "label='textgall' AND did=" + std::to_string(gallery));
  }
  std::map<std::string, int> ids_;
};

// A gallery keeps its entries twice, in its data string and as links, and both must have the same
// order after every save. The test adds, moves, reopens and deletes, comparing the two each time.
TEST_F(GalleryFrameTest, EntriesAreAddedOnceOrderedWithUpFirstLastAndStoredTwiceInOrder) {
  const int id = NewAndOpen(Case());
  ASSERT_NE(Gallery(), nullptr);
  EXPECT_EQ(Frame()->objectName(), "FrGallery");
  EXPECT_FALSE(Gallery()->Action("AAddGalleryItem")->isEnabled());
  EXPECT_EQ(Enabled(), "");

  // Folders and entries already listed can not be added.
  Pick("Sub");
  EXPECT_FALSE(Gallery()->Action("AAddGalleryItem")->isEnabled());
  // The flag goes up although nothing was added, as the click alone counts as a change here.
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiGallery).Modif);  // a click in the tree
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    Pick(name);
    ASSERT_TRUE(Gallery()->Action("AAddGalleryItem")->isEnabled()) << name;
    Gallery()->Action("AAddGalleryItem")->trigger();
    // Disabled right after adding, because the text is in the list now and may stand there once.
    EXPECT_FALSE(Gallery()->Action("AAddGalleryItem")->isEnabled());
  }
  Pick("Beta");
  EXPECT_FALSE(Gallery()->Action("AAddGalleryItem")->isEnabled());
  EXPECT_EQ(Names(), "Alpha,Beta,Gamma");

  // Which commands a chosen entry allows, by its place.
  const std::vector<std::pair<int, std::string>> places = {
      {0, "ADeleteGalleryItem ADownItem ALast"},
      {2, "ADeleteGalleryItem AUpItem AFirst"},
      {1, "ADeleteGalleryItem AUpItem ADownItem AFirst ALast"}};
  for (const auto& [row, enabled] : places) {
    Choose(row);
    EXPECT_EQ(Enabled(), enabled) << row;
  }
  testing::Screenshot(W(), "frame_FrGallery.png");
  PressSave();
  EXPECT_EQ(Data(id, "htmgallery"), "<data>" + Packed({"Alpha", "Beta", "Gamma"}) + "</data>");
  // Packed closes each id with ";" while Links puts it between the ids, so the last character is
  // cut off for the comparison.
  EXPECT_EQ(Links(id), Packed({"Alpha", "Beta", "Gamma"}).substr(0, Packed({"Alpha", "Beta", "Gamma"}).size() - 1));
  EXPECT_EQ(Sst(id), "0002");

  // Up, First and Last, each leaving the moved entry chosen.
  struct Move {
    int row;
    const char* action;
    const char* order;
    int chosen;
  };
  // Each move starts from the order the one before left. "First" and "Last" shift the entries
  // between: from Alpha, Gamma, Beta, moving Beta to the front gives Beta, Alpha, Gamma. In form
  // actions "First" swaps the two ends instead.
  const std::vector<Move> moves = {{2, "AUpItem", "Alpha,Gamma,Beta", 1},
                                   {2, "AFirst", "Beta,Alpha,Gamma", 0},
                                   {1, "ALast", "Beta,Gamma,Alpha", 2},
                                   {0, "ADownItem", "Gamma,Beta,Alpha", 1}};
  for (const Move& m : moves) {
    Choose(m.row);
    Gallery()->Action(m.action)->trigger();
    EXPECT_EQ(Names(), m.order) << m.action;
    EXPECT_EQ(Gallery()->Items()->currentRow(), m.chosen) << m.action;
  }
  const int v1 = Vers(id);
  PressSave();
  // Four moves and one save make a single new version.
  EXPECT_EQ(Vers(id), v1 + 1);
  EXPECT_EQ(Data(id, "htmgallery"), "<data>" + Packed({"Gamma", "Beta", "Alpha"}) + "</data>");
  EXPECT_EQ(Links(id), std::to_string(ids_["Gamma"]) + ";" + std::to_string(ids_["Beta"]) + ";" +
                           std::to_string(ids_["Alpha"]));
  Dm().Frames.DeleteCurrentFrame();
  Open(Case(), id);
  EXPECT_EQ(Names(), "Gamma,Beta,Alpha");

  // Unchanged: the links are written again, the object is not.
  PressSave();
  // The version stays, and the links still have their order after being written anew.
  EXPECT_EQ(Vers(id), v1 + 1);
  EXPECT_EQ(Links(id), std::to_string(ids_["Gamma"]) + ";" + std::to_string(ids_["Beta"]) + ";" +
                           std::to_string(ids_["Alpha"]));

  // A text object gone drops out when read, and from both forms at the next save.
  d_.db.Exec("DELETE FROM rtree WHERE id=" + std::to_string(ids_["Beta"]));
  Dm().Frames.DeleteCurrentFrame();
  Open(Case(), id);
  // The missing text is left out of the list while loading. The stored string still names it until
  // the next save.
  EXPECT_EQ(Names(), "Gamma,Alpha");
  Choose(0);
  Gallery()->Action("ADeleteGalleryItem")->trigger();
  PressSave();
  EXPECT_EQ(Data(id, "htmgallery"), "<data>" + Packed({"Alpha"}) + "</data>");
  EXPECT_EQ(Links(id), std::to_string(ids_["Alpha"]));
  Choose(0);
  // A single entry is first and last at once, so it can just be deleted.
  EXPECT_EQ(Enabled(), "ADeleteGalleryItem");
  Gallery()->Action("ADeleteGalleryItem")->trigger();
  PressSave();
  EXPECT_EQ(Data(id, "htmgallery"), "<data></data>");
  EXPECT_EQ(Sst(id), "");
  EXPECT_EQ(Links(id), "");
}

// The data string is what counts when a gallery is read. Links without it are not shown, and when
// it cannot be read the links must not be replaced by those of an empty list.
TEST_F(GalleryFrameTest, AGalleryWithoutDataOpensEmptyAndAFailedReadNeverTouchesItsLinks) {
  const int id = NewAndOpen(Case());
  // Links without a data string are not shown.
  d_.AddLink("textgall", ids_["Alpha"], id);
  Dm().Frames.DeleteCurrentFrame();
  Open(Case(), id);
  EXPECT_EQ(Names(), "");
  Pick("Beta");
  Gallery()->Action("AAddGalleryItem")->trigger();
  PressSave();
  const std::string stored = Data(id, "htmgallery");
  EXPECT_EQ(stored, "<data>" + Packed({"Beta"}) + "</data>");
  // The planted link is gone: a save replaces the links by those of the list and does not add to
  // them.
  EXPECT_EQ(Links(id), std::to_string(ids_["Beta"]));

  d_.db.Exec("RENAME TABLE blb TO blb_away");
  Dm().Frames.DeleteCurrentFrame();
  Open(Case(), id);
  EXPECT_TRUE(Frame()->LoadFailed());
  // Links are written even by a save without changes, so the refusal after a failed read has to
  // cover them as well.
  Frame()->ASaveToBase();
  d_.db.Exec("RENAME TABLE blb_away TO blb");
  EXPECT_EQ(Links(id), std::to_string(ids_["Beta"]));
  EXPECT_EQ(Data(id, "htmgallery"), stored);
}

// ---- Blocks published to lumgate ---------------------------------------------

// What the browser reads of the page: the poll's options, button and bar
// colours, the virtual path, and the fields the registration form posts;
// with "#send" it posts them as the form does.
const char kBlocksDriver[] = R"js(<script>
window.addEventListener('load', function () {
  var all = function (selector) { return Array.prototype.slice.call(document.querySelectorAll(selector)); };
  record('radios', all('#poll input[type=radio]').length);
  record('options', all('#poll td[width="99%"]').map(function (td) { return td.textContent; }).join('|'));
  var button = document.querySelector('#poll input[type=submit]');
  record('button', button ? button.value : '');
  record('colours', all('#bars td[bgcolor]').map(function (td) {
    return getComputedStyle(td).backgroundColor;
  }).join(' '));
  record('path', document.getElementById('path').textContent.replace(/\u00a0/g, '_'));
  record('pathlinks', all('#path a').map(function (a) { return a.textContent; }).join('|'));
  var form = new FormData(document.getElementById('reg'));
  var names = [];
  form.forEach(function (value, name) { names.push(name); });
  record('posts', names.join(' '));
  if (location.hash != '#send') return;
  fetch('/action', {method: 'POST', body: new URLSearchParams(form)}).then(function (reply) {
    record('sent', reply.status);
  }, function (e) { record('sent', e); });
});
</script>)js";

// A site in English whose blocks are edited in their frames, then published
// by the synchronizing window's families to the built lumgate behind
// lighttpd, and shown by a browser.
class PublishedBlocksTest : public VotesTest {
 protected:
  // One server for the whole suite, as starting it for each test would cost time. What differs
  // between tests, the database and host, goes into its settings in SetUp.
  static void SetUpTestSuite() { server_ = new testing::LighttpdServer(LUMEN_LUMGATE_BINARY, nullptr); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Prepares both ends: the editor's database through the base fixtures, then an empty server
  // database and the settings by which the server finds it.
  void SetUp() override {
    VotesTest::SetUp();
    // One language, so that the published poll and pages have no second version.
    SetLanguages({{"en English", "Western European", true}});
    site_ = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
    // Loads the server's tables with the suffix "_s" in their names. The same suffix stands in the
    // settings below and in the queries of the tests.
    testing::LoadServerSchema(web_db_, "_s");
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    // The settings tie the host, with its port, to the table suffix and to the password that the
    // publisher has to give.
    server_->SetIni((GateIniParams(web_db_) + "[segment]\r\n" + host_ + "=_s\r\n[sitepass]\r\n" + host_ +
                     "=Site pass\r\n")
                        .c_str());
  }
  void TearDown() override {
    // Reads what the server's checks for memory errors reported during the test, before the base
    // class ends the program.
    EXPECT_EQ(server_->SanitizerReports(), "") << "lumgate reported a fault";
    VotesTest::TearDown();
  }

  // A new object of `type` opened from its list as a user does.
  int NewInList(const std::string& type, const std::string& name, const std::string& fill, const std::string& list) {
    // Adds the row, fills the list and opens the entry. Unlike NewAndOpen it names the object
    // itself, since these kinds are not made by a command here.
    const int id = d_.AddRow("item", site_, name, type, 1, 1);
    Dm().AM.Execute(fill);
    OpenFromList(W(), list, QString::fromStdString(name));
    return id;
  }

  // What the driver of the published page recorded.
  std::map<std::string, std::string> Browse(const std::string& url) {
    int status = -1;
    // Loads the page in the browser and returns the document after its scripts have run; the exit
    // status is checked on its own. The page writes its findings into the document, and Results
    // takes them out as names and values.
    const std::string dom =
        testing::RunCommand("'" + testing::BrowserScript() + "' dump '" + url + "' 3000", &status);
    EXPECT_EQ(status, 0) << dom;
    return testing::Results(dom);
  }

  // Static because it is made before the first test object exists; inline lets it be defined
  // inside the class.
  inline static testing::LighttpdServer* server_ = nullptr;
  // The server's database, apart from the editor's. It belongs to the test object, so each test
  // starts with an empty one.
  testing::ScratchDatabase web_db_;
  std::string host_;
  int site_ = 0;
};

// Follows three blocks from their frames to the screen: a poll, a virtual path, and a registration
// form whose posted fields make a new visitor. Texts hold "&" and "<" throughout, so escaping at
// the wrong step would show in the browser.
TEST_F(PublishedBlocksTest, PollPathAndRegistrationFormShowInABrowserAsSet) {
  // A machine without the browser skips the test and does not fail it.
  if (!testing::BrowserInstalled()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";

  // The poll: two options in their cycle colours, a third in a chosen one.
  const int poll = NewAndOpen(Poll());
  AddOption("Yes & more");
  AddOption("No <never>");
  AddOption("Maybe");
  // The third option is made current, so the colour typed below belongs to it.
  Votes()->Questions()->setCurrentRow(2);
  QLineEdit* web = Votes()->Color()->Edit();
  web->setText("#00CC66");
  emit web->textEdited(web->text());
  UserSets("LEButtonText", "Vote now");
  PressSave();
  const int look = NewInList("tmplvotes", "Bars", "AFillVotesTmplList", "LBVotesTmpl");
  ASSERT_NE(dynamic_cast<TFrVotesTmpl*>(Frame()), nullptr);
  UserSets("ChBShowLine", "true");
  UserSets("ChBQuestBelow", "true");
  PressSave();

  // The virtual path: its root name and delimiter, over a site structure.
  const int path_look = NewInList("sitestructmpl", "Path look", "AFillVirtTmplList", "LBSiteStrucTmpl");
  ASSERT_NE(dynamic_cast<TFrVirtPathTmpl*>(Frame()), nullptr);
  UserSets("LERootName", "Shop & <more>");
  UserSets("LETextDelim", " :: ");
  UserSets("ChBTextDelim", "true");
  PressSave();
  const int map = d_.AddRow("item", site_, "Map", "sitestruc", 1, 1, "0002");
  // "Lamps" at place 1_1 lies under "Products" at place 1, so the path to page 301 has two steps
  // behind the root.
  d_.AddPart(map, "sitestruc", "Products;1;300;-1;\r\nLamps;1_1;301;0;\r\n");

  // The registration form: the names of the fields it reads.
  const int reg = NewInList("reguserform", "Sign up", "AFillRegisterUser", "LBRegisterUserParams");
  ASSERT_NE(dynamic_cast<TFrRegisterUser*>(Frame()), nullptr);
  // These are the names under which the form will post its fields, not the values of a visitor.
  // The hand-written form below uses the same names.
  const Edits names = {{"LELogin", "member"},    {"LEPass", "secret"},      {"LEPassConfirm", "secret2"},
                       {"LEEmail", "mailbox"},   {"LEFirstname", "given"},  {"LEMiddlename", "middle"},
                       {"LELastname", "family"}, {"MOptional", "city"},     {"CBUseFor", "Registration"},
                       {"ChBSetStat", "true"}};
  for (const auto& [name, value] : names) UserSets(name, value);
  PressSave();
  // The form's action: those settings, chosen in the form action frame.
  const int action = NewInList("formaction", "Sign up action", "AFillFormActionList", "LBFormAction");
  auto* sequence = dynamic_cast<TFrHtmlFormAction*>(Frame());
  ASSERT_NE(sequence, nullptr);
  UserSets("CBAction", "User Register Params");
  auto* settings = Control<QListWidget>("LBRegUserParams");
  ASSERT_NE(settings, nullptr);
  const QList<QListWidgetItem*> found = settings->findItems("Sign up", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  settings->setCurrentItem(found[0]);
  // The list sends no click signal when its item is set from code.
  emit settings->itemClicked(found[0]);
  sequence->Button("Add")->click();
  PressSave();
  // "r" is the letter for registration settings, followed by the id of the form made above.
  EXPECT_EQ(Data(action, "formaction"), "<data>r" + std::to_string(reg) + ";</data>");
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  // Logs in at the host with the password from the settings and takes the families of the
  // synchronizing window, so publishing goes the same way as in the program.
  Publisher publisher(d_.db, host_, "Site pass", {{"en English", "iso-8859-1", true}}, WindowFamilies());
  // Compares the editor's objects with the server's. Each kind edited above must be found waiting
  // before everything is sent.
  const std::map<TXnWebFamily, int> todo = publisher.ListAndCompare();
  for (TXnWebFamily f : {TXnWebFamily::kVotes, TXnWebFamily::kVotesTmpl, TXnWebFamily::kVirtPathTmpl,
                         TXnWebFamily::kSiteStruc, TXnWebFamily::kRegisterUser, TXnWebFamily::kFormAction}) {
    EXPECT_EQ(todo.count(f), 1u) << WebFamilySetup(f).name;
  }
  publisher.SyncAll();

  // The page around the blocks, and votes already cast: 3, 1 and 2.
  testing::SiteRows rows(web_db_, "_s");
  rows.Page(301, "en");
  rows.Link("textpage", 10, 301, "en");
  // Both poll tags on the page take the poll and its template as "poll;template".
  const std::string p = std::to_string(poll) + ";" + std::to_string(look);
  // One text holds the results script, the three blocks, the form and the script that reads them.
  // The hidden fields name the action and the language, and the names of the other inputs are
  // those set in the registration form.
  rows.Text(10, std::string(testing::ResultsScript()) + "<div id=\"poll\"><#votes=" + p + "></div><div id=\"bars\">" +
                    "<#votesresult=" + p + "></div><div id=\"path\"><#virt=" + std::to_string(map) + ";" +
                    std::to_string(path_look) + "></div>" +
                    "<form id=\"reg\" method=\"post\" action=\"/action\">"
                    "<input type=\"hidden\" name=\"a\" value=\"" + std::to_string(action) + "\" />"
                    "<input type=\"hidden\" name=\"lg\" value=\"en\" />"
                    "<input name=\"member\" value=\"ann\" /><input name=\"secret\" value=\"pw1\" />"
                    "<input name=\"secret2\" value=\"pw1\" /><input name=\"mailbox\" value=\"ann@example.org\" />"
                    "<input name=\"given\" value=\"Ann\" /><input name=\"middle\" value=\"B\" />"
                    "<input name=\"family\" value=\"Lee\" /><input name=\"city\" value=\"Oslo\" />"
                    "<input type=\"submit\" name=\"submit\" value=\"Sign up\" /></form>" + kBlocksDriver);
  // The votes are put in behind the options by place, closed by ";", so the result bars have
  // something to show.
  rows.Exec("insert into votes_s (id,votes) values (" + std::to_string(poll) + ",'3;1;2;')");

  const std::string url = server_->BaseUrl() + "/page?id=301&lg=en";
  auto shown = Browse(url);
  EXPECT_EQ(shown["error"], "");
  // Three radio buttons for three options, none lost for its "<" or "&".
  EXPECT_EQ(shown["radios"], "3");
  EXPECT_EQ(shown["options"], "Yes & more|No <never>|Maybe");
  EXPECT_EQ(shown["button"], "Vote now");
  // Black and maroon from the cycle, then the chosen green.
  EXPECT_EQ(shown["colours"], "rgb(0, 0, 0) rgb(128, 0, 0) rgb(0, 204, 102)");
  // The root name as typed, then each structure level, the delimiter
  // between them with one padding space around it.
  EXPECT_EQ(shown["path"], "Shop & <more>_ :: _Products_ :: _Lamps");
  EXPECT_EQ(shown["pathlinks"], "Shop & <more>|Products|Lamps");
  // The fields in the order of the form. The submit button is not among them, because FormData
  // made from a form leaves buttons out.
  EXPECT_EQ(shown["posts"], "a lg member secret secret2 mailbox given middle family city");
  int shot = -1;
  testing::RunCommand("'" + testing::BrowserScript() + "' screenshot '" + url + "' '" LUMEN_TEST_OUTPUT_DIR
                      "/published_blocks.png' 1024x768 3000 >/dev/null",
                      &shot);
  EXPECT_EQ(shot, 0);

  // Posted, the form registers the visitor under the names it was set to read.
  EXPECT_EQ(Browse(url + "#send")["sent"], "200");
  // The values posted as "member", "given" and so on arrived in the right columns, so the names
  // set in the frame reached the server. The status "y" comes from the box that sets it at
  // registration.
  EXPECT_EQ(web_db_.Query("select login, firstname, middlename, lastname, email, status from users_s"),
            (std::vector<std::vector<std::string>>{{"ann", "Ann", "B", "Lee", "ann@example.org", "y"}}));
}

// What the browser reads of the search box's button and of the gallery: the
// cells of its first row and its navigation links.
const char kSearchGalleryDriver[] = R"js(<script>
window.addEventListener('load', function () {
  var all = function (selector) { return Array.prototype.slice.call(document.querySelectorAll(selector)); };
  var button = document.querySelector('#search input[type=image]');
  record('button', button ? button.name + ' ' + button.width + 'x' + button.height + ' ' + button.alt : 'none');
  record('field', all('#search input[type=text][name=search]').length);
  record('cells', all('#gallery tr').filter(function (tr) {
    return tr.querySelector('td[valign=top]');
  }).map(function (tr) {
    return Array.prototype.slice.call(tr.cells).map(function (td) { return td.textContent; }).join('|');
  }).join('/'));
  var links = all('#gallery a');
  record('nav', links.map(function (a) { return a.textContent; }).join('|'));
  record('last', links.length ? links[links.length - 1].getAttribute('href') : '');
  if (!button) return;
  // The picture itself, as lumgate serves it.
  var img = new Image();
  img.onload = function () { record('picture', img.naturalWidth + 'x' + img.naturalHeight); };
  img.onerror = function () { record('picture', 'broken'); };
  img.src = button.src;
});
</script>)js";

// The same way for a search box with a picture as its button and for a gallery that needs two
// pages for three texts.
TEST_F(PublishedBlocksTest, SearchBoxWithPictureButtonAndTwoColumnGalleryShowInABrowserAsSet) {
  if (!testing::BrowserInstalled()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  const int picture = AddPicture(d_);
  const int texts = d_.AddRoot(site_, "TEXTS", "htmobjtext");
  std::vector<int> items;
  for (const char* name : {"One", "Two", "Three"}) {
    // The size is read before the new id is added, which gives the places 1, 2 and 3.
    items.push_back(d_.AddRow("item", texts, name, "htmobjtext", 1, static_cast<int>(items.size()) + 1, "0002"));
  }

  // The search box: a picture button chosen in its slot.
  const FrameCase& box_case = Cases()[5];
  ASSERT_EQ(box_case.type, std::string("search"));
  const int box = NewAndOpen(box_case);
  auto* slot = Frame()->findChild<TXnPictureSlot*>("PictButton");
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { slot->SelectButton()->click(); }, [&](TFLoadTriPict& p) {
    p.Tree()->expandAll();
    testing::ClickItem(*p.Tree(), testing::FindItem(*p.Tree(), "Red"));
    p.DoneButton()->click();
  }));
  // With a picture the text is not shown on the button; the browser finds it as the button's name.
  UserSets("LEButtonText", "go");
  UserSets("LEButtonAlt", "Find it");
  // A new box has no place for its button; the converter then writes neither
  // field nor button, so one is chosen here.
  UserSets("CBButtonPlace", "Right - Align Middle");
  PressSave();

  // The gallery: three texts in order, two columns of one row a page.
  const FrameCase gallery_case{"gallery", "ANewGallery", "TVGalleryStruc", "htmgallery", "FrGallery", {}, "", "", {},
                               ""};
  const int gallery = NewAndOpen(gallery_case);
  auto* frame = dynamic_cast<TFrGallery*>(Frame());
  ASSERT_NE(frame, nullptr);
  frame->Available()->expandAll();
  for (const char* name : {"One", "Two", "Three"}) {
    QTreeWidgetItem* item = testing::FindItem(*frame->Available(), name);
    ASSERT_NE(item, nullptr) << name;
    testing::ClickItem(*frame->Available(), item);
    frame->Action("AAddGalleryItem")->trigger();
  }
  PressSave();
  const int look = NewInList("tmplgallery", "Two columns", "AFillGalleryTmplList", "LBGalleryTmpl");
  ASSERT_NE(dynamic_cast<TFrGalleryTmpl*>(Frame()), nullptr);
  // One row of two columns makes two texts a page, so the third one needs a second page and the
  // links have something to lead to.
  UserSets("SERows", "1");
  UserSets("SEColumns", "2");
  UserSets("LEPrevious", "Earlier");
  UserSets("LENext", "Later");
  PressSave();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  Publisher publisher(d_.db, host_, "Site pass", {{"en English", "iso-8859-1", true}}, WindowFamilies());
  const std::map<TXnWebFamily, int> todo = publisher.ListAndCompare();
  // The picture and both blocks are compared as families of their own and have to be published
  // together, or the button would have no picture to show.
  for (TXnWebFamily f : {TXnWebFamily::kSearchMachineField, TXnWebFamily::kPicts, TXnWebFamily::kGalleryField,
                         TXnWebFamily::kGalleryTmpl}) {
    EXPECT_EQ(todo.count(f), 1u) << WebFamilySetup(f).name;
  }
  publisher.SyncAll();

  // The page around the blocks, and what the gallery's texts say.
  testing::SiteRows rows(web_db_, "_s");
  rows.Page(301, "en");
  rows.Link("textpage", 10, 301, "en");
  rows.Text(10, std::string(testing::ResultsScript()) + "<div id=\"search\"><#searchfield=" + std::to_string(box) +
                    "></div><div id=\"gallery\"><#gallery=" + std::to_string(gallery) + ";" + std::to_string(look) +
                    "></div>" + kSearchGalleryDriver);
  const std::vector<std::string> said = {"Item one", "Item two", "Item three"};
  for (size_t i = 0; i < items.size(); ++i) {
    // Publishing may have left a row for the text, so it is removed before one with known words is
    // put in.
    rows.Exec("delete from text_s where id=" + std::to_string(items[i]));
    rows.Text(items[i], said[i]);
  }

  const std::string url = server_->BaseUrl() + "/page?id=301&lg=en";
  auto shown = Browse(url);
  EXPECT_EQ(shown["error"], "");
  EXPECT_EQ(shown["field"], "1");
  // The picture's own size, taken when it was chosen.
  EXPECT_EQ(shown["button"], "go 16x12 Find it");
  // The picture is loaded once more by the script, so this is the size of the data the server
  // sends, not of the tag.
  EXPECT_EQ(shown["picture"], "16x12") << "picture " << picture;
  EXPECT_EQ(shown["cells"], "Item one|Item two");
  // The link section above and below the items.
  EXPECT_EQ(shown["nav"], "2|Later|2|Later");
  int shot = -1;
  testing::RunCommand("'" + testing::BrowserScript() + "' screenshot '" + url + "' '" LUMEN_TEST_OUTPUT_DIR
                      "/published_search_gallery.png' 1024x768 3000 >/dev/null",
                      &shot);
  EXPECT_EQ(shot, 0);

  // The next page: the third text alone, and the way back.
  ASSERT_FALSE(shown["last"].empty());
  const std::string last = shown["last"];
  // Keeps the part of the address from "/page?" on and puts the server's base in front, whatever
  // form the link has.
  const std::string next = server_->BaseUrl() + last.substr(last.find("/page?"));
  auto second = Browse(next);
  EXPECT_EQ(second["cells"], "Item three");
  // On the second page the way back takes the place of the way forward.
  EXPECT_EQ(second["nav"], "Earlier|1|Earlier|1");
}

// What the browser reads of a page with an HTML menu: the entries shown and
// where the first one leads; with "#open" it clicks that entry as a visitor
// does, and the page it leads to records the same.
const char kMenuDriver[] = R"js(<script>
window.addEventListener('load', function () {
  var links = Array.prototype.slice.call(document.querySelectorAll('#menu a'));
  record('entries', links.map(function (a) { return a.textContent; }).join('|'));
  record('href', links.length ? links[0].getAttribute('href') : '');
  record('pm', new URLSearchParams(location.search).get('pm') || '');
  if (location.hash == '#open' && links.length) links[0].click();
});
</script>)js";

// Publishes a menu with one entry over another and opens it by a real click. Captions and texts
// hold both kinds of quotes, which are easily damaged on the way through scripts and SQL.
TEST_F(PublishedBlocksTest, HtmlMenuOpensTheClickedEntrysSubmenuInABrowser) {
  if (!testing::BrowserInstalled()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";

  // The texts the entries show, and a menu of an entry over a sub-entry.
  const int texts = d_.AddRoot(site_, "TEXT", "htmobjtext");
  const int shop = d_.AddRow("item", texts, "Shop text", "htmobjtext", 1, 1);
  const int lamps = d_.AddRow("item", texts, "Lamps text", "htmobjtext", 1, 2);
  const int menu = d_.AddRow("item", site_, "Top", "htmlmenu", 1, 1, "0002");
  // "Lamps" at place 1_1 lies under "Shop". The third field is empty because the entries get their
  // texts in the frame below.
  d_.AddPart(menu, "htmlmenu", "Shop;1;;-1;\r\nLamps;1_1;;0;\r\n");

  // Each entry gets its text in the entry frame; the caption takes quotes.
  auto open_entry = [&](const QString& caption) { return OpenHtmlMenuEntry(caption); };
  // Opens each entry and gives it its text on the first tab. The frame is fetched anew for each
  // one.
  for (const auto& [caption, text] : {std::pair<QString, QString>{"Shop", "Shop text"}, {"Lamps", "Lamps text"}}) {
    TFrHtmlMenuItem* frame = open_entry(caption);
    ASSERT_NE(frame, nullptr) << caption.toStdString();
    for (int pass = 0; pass < 2; ++pass)
      for (QTreeWidgetItemIterator it(frame->Texts()); *it != nullptr; ++it) (*it)->setExpanded(true);
    frame->Tabs()->setCurrentIndex(0);
    QTreeWidgetItem* node = testing::FindItem(*frame->Texts(), text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    testing::ClickItem(*frame->Texts(), node);
  }
  // The entry is opened again because the frame was last showing "Lamps".
  TFrHtmlMenuItem* frame = open_entry("Shop");
  ASSERT_NE(frame, nullptr);
  frame->Caption()->setText("Tom's \"shop\"");
  emit frame->Caption()->textEdited(frame->Caption()->text());
  PressSaveIn(*frame);
  // Quotes stand in the stored caption as typed, since ";" and line breaks are the characters that
  // matter to this format.
  EXPECT_EQ(Data(menu, "htmlmenu"), "Tom's \"shop\";1;" + std::to_string(shop) + "_-1_;-1;\r\nLamps;1_1;" +
                                        std::to_string(lamps) + "_-1_;0;\r\n");
  const int look = NewInList("htmlmenutmpl", "Menu look", "AFillListTemplateMenuH", "LBHtmlMenuTemplate");
  ASSERT_NE(dynamic_cast<TFrHtmlMenuItemTmpl*>(Frame()), nullptr);
  // The template has no data yet, so this save writes its default and makes it something to
  // publish.
  PressSave();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  Publisher publisher(d_.db, host_, "Site pass", {{"en English", "iso-8859-1", true}}, WindowFamilies());
  const std::map<TXnWebFamily, int> todo = publisher.ListAndCompare();
  for (TXnWebFamily f : {TXnWebFamily::kHtmlMenu, TXnWebFamily::kHtmlMenuTmpl}) {
    EXPECT_EQ(todo.count(f), 1u) << WebFamilySetup(f).name;
  }
  publisher.SyncAll();

  // The entries' texts as the server holds them, one with both quotes,
  // and the page the menu sits on.
  testing::SiteRows rows(web_db_, "_s");
  // Rows that publishing may have left for the texts make way for the ones written here, which
  // carry the links that the browser follows.
  for (int id : {shop, lamps}) rows.Exec("delete from text_s where id=" + std::to_string(id));
  rows.Text(shop, "<a href=\"/page?id=301&lg=en\">Tom's \"shop\"</a>");
  rows.Text(lamps, "<a href=\"/page?id=301&lg=en\">Lamps</a>");
  rows.Page(301, "en");
  rows.Link("textpage", 10, 301, "en");
  rows.Text(10, std::string(testing::ResultsScript()) + "<div id=\"menu\"><#htmlmenu=" + std::to_string(menu) + ";" +
                    std::to_string(look) + "></div>" + kMenuDriver);

  // Closed, the menu shows its top entry; clicked, the page it leads to
  // shows the entry opened with its sub-entry.
  const std::string url = server_->BaseUrl() + "/page?id=301&lg=en";
  auto shown = Browse(url);
  EXPECT_EQ(shown["error"], "");
  EXPECT_EQ(shown["entries"], "Tom's \"shop\"");
  EXPECT_EQ(shown["pm"], "");
  // The driver clicks the first entry because of "#open". The click loads another page without
  // that mark, so what is recorded in the end comes from the page opened.
  auto opened = Browse(url + "#open");
  EXPECT_EQ(opened["error"], "");
  // The sub-entry appears just after the click, in order behind its parent.
  EXPECT_EQ(opened["entries"], "Tom's \"shop\"|Lamps");
  EXPECT_NE(opened["pm"], "") << "the click carried the entry";
  int shot = -1;
  // The screenshot takes the address that the closed menu gave its entry, so it shows the opened
  // menu without needing a click.
  testing::RunCommand("'" + testing::BrowserScript() + "' screenshot '" + server_->BaseUrl() + shown["href"] +
                          "' '" LUMEN_TEST_OUTPUT_DIR "/published_html_menu_open.png' 480x320 3000 >/dev/null",
                      &shot);
  EXPECT_EQ(shot, 0);
}

}  // namespace
}  // namespace lumen
