// A site owner's whole road: the demo site edited in lumdesk as shipped
// (offscreen, through its windows and frames), published with the
// synchronizing window to the built lumgate behind lighttpd on its own
// database, and looked at in headless Chromium. One program, one server and
// one browser driver serve every step; the steps run in order and each
// builds on what the one before left.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

#include "demo/demo_site.h"
#include "demo/tests/noise_jpeg.h"
#include "demo/tests/demo_editor_db.h"
#include "editor/app/admin_dialogs.h"
#include "editor/app/admin_windows.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/web_talking_window.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/link.h"
#include "editor/objects/properties/media.h"
#include "editor/objects/properties/refs.h"
#include "editor/objects/frames/content/html_page_frame.h"
#include "editor/objects/frames/menus/js_menu_item_frame.h"
#include "editor/objects/frames/menus/js_menu_template_frame.h"
#include "editor/objects/frames/content/picture_frame.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/frames/dynamic/search_form_frame.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/xn_small_dialogs.h"
#include "editor/ui/xn_re_actions.h"
#include "foundation/check_ini_file.h"
#include "platform/http/testing/recording_http_server.h"
#include "richtext/edit/vellum_edit.h"
#include "testing/gate_db.h"
#include "testing/headless_browser.h"
#include "testing/offscreen_app.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

constexpr const char* kPassword = "e2e editor pass";
constexpr const char* kSitePassword = "e2e site pass";
constexpr int kHomeText = 11;  // the demo's home page text

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// FNV-1a over bytes; the driver page computes the same over what it fetched.
uint32_t Fnv(const std::string& bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The driver page: the site in a frame, and once it loaded, what a visitor
// sees of it as "name=value" lines.
std::string DriverPage(const std::string& site) {
  return std::string("<!DOCTYPE html>\n<html><head>\n") + testing::ResultsScript() +
         R"js(<script>
function fnv(bytes) {
  var h = 0x811c9dc5;
  for (var i = 0; i < bytes.length; ++i) { h ^= bytes[i]; h = Math.imul(h, 16777619) >>> 0; }
  return h >>> 0;
}
function shown(w, e) {
  if (!e) return 'absent';
  var s = w.getComputedStyle(e);
  return s.visibility === 'visible' && s.display !== 'none' ? 'visible' : 'hidden';
}
function textOf(d, words) {
  var all = d.body.getElementsByTagName('*');
  for (var i = all.length - 1; i >= 0; --i)
    if (all[i].textContent.indexOf(words) >= 0 && all[i].children.length < 8) return all[i];
  return null;
}
function look(frame, then) {
  var d = frame.contentDocument, w = frame.contentWindow;
  var html = d.documentElement.outerHTML;
  record('placeholder', html.indexOf('<#') >= 0 || html.indexOf('&lt;#') >= 0 ? 'left' : 'none');
  var hello = textOf(d, 'Hello <world>');
  record('hello', hello ? hello.textContent : 'absent');
  record('hellohtml', hello ? hello.innerHTML.replace(/\s+/g, ' ') : 'absent');
  var bold = hello ? hello.querySelector('.emph') : null;
  record('bold', bold ? bold.textContent + ' ' + w.getComputedStyle(bold).fontWeight : 'absent');
  var small = textOf(d, 'Small print');
  var cls = small ? (small.classList.contains('notice') ? small : small.querySelector('.notice')) : null;
  record('class', cls ? w.getComputedStyle(cls).color + ' ' + w.getComputedStyle(cls).fontSize : 'absent');
  record('bodysize', w.getComputedStyle(d.body).fontSize);
  record('bulk', d.body.textContent.indexOf('Bulk line 0599') >= 0 ? 'shown' : 'absent');
  var heading = d.querySelector('h1');
  record('heading', heading ? heading.textContent : 'absent');
  var link = null, links = d.getElementsByTagName('a');
  for (var i = 0; i < links.length; ++i) if (links[i].textContent === 'about this demo') link = links[i];
  record('link', link ? link.getAttribute('href') : 'absent');
  var img = d.querySelector('img');
  record('imgsrc', img ? img.getAttribute('src') : 'absent');
  var items = null, lists = d.querySelectorAll('ul, ol');
  for (var i = 0; i < lists.length; ++i) if (lists[i].textContent.indexOf('Lamps') >= 0) items = lists[i];
  record('list', items ? items.tagName + ' ' + Array.prototype.map.call(items.querySelectorAll('li'),
      function (li) { return li.textContent.trim(); }).join('|') : 'absent');
  var table = null, tables = d.getElementsByTagName('table');
  for (var i = 0; i < tables.length && items; ++i)
    if (!table && (items.compareDocumentPosition(tables[i]) & Node.DOCUMENT_POSITION_FOLLOWING)) table = tables[i];
  record('table', table ? Array.prototype.map.call(table.rows, function (r) {
    return Array.prototype.map.call(r.cells, function (c) { return c.textContent.trim(); }).join('|');
  }).join(';') : 'absent');
  var item = d.getElementById('XN_mmItem2');
  record('menubefore', shown(w, d.getElementById('XN_mmPanel2')));
  if (item) item.dispatchEvent(new w.MouseEvent('mouseover', { bubbles: true, view: w }));
  record('menuafter', shown(w, d.getElementById('XN_mmPanel2')));
  var top = d.getElementById('XN_mmItem1'), sub = d.getElementById('XN_mmPanel2');
  record('menutext', (top ? top.textContent.trim() : 'absent') + '|' + (sub ? sub.textContent.trim() : 'absent'));
  var fetches = [];
  Array.prototype.forEach.call(d.images, function (pic) {
    var src = pic.getAttribute('src');
    if (src === (img && img.getAttribute('src'))) return;
    var key = src.replace(/[^0-9]/g, '');
    record('shown' + key, shown(w, pic) + ' ' + pic.naturalWidth + 'x' + pic.naturalHeight);
    fetches.push(fetch(pic.src).then(function (r) { return r.arrayBuffer(); })
        .then(function (b) { var u = new Uint8Array(b); record('bytes' + key, u.length + ' ' + fnv(u)); }));
  });
  if (img) fetches.push(fetch(img.src).then(function (r) { return r.arrayBuffer(); })
      .then(function (b) { var u = new Uint8Array(b); record('img', u.length + ' ' + fnv(u)); }));
  if (link) fetches.push(new Promise(function (done) {
    var next = document.createElement('iframe');
    next.onload = function () {
      var h = next.contentDocument.querySelector('h1');
      record('linked', h ? h.textContent : 'absent');
      done();
    };
    next.src = link.href;
    document.body.appendChild(next);
  }));
  Promise.all(fetches).then(then, function (e) { record('error', e); then(); });
}
// The owner's search box: its field and button as shown; a word typed in
// the field and the button pressed, what the reply lists.
function search(frame, word, then) {
  var d = frame.contentDocument, w = frame.contentWindow, button = null;
  Array.prototype.forEach.call(d.querySelectorAll('form[name=searchform] input[type=submit]'), function (b) {
    if (b.value === 'Find') button = b;
  });
  if (!button) { record('searchbox', 'absent'); then(); return; }
  var field = button.form.querySelector('input[name=search]');
  record('searchbox', shown(w, field) + ' ' + shown(w, button));
  frame.addEventListener('load', function () {
    var r = frame.contentDocument;
    record('searched', frame.contentWindow.location.pathname + frame.contentWindow.location.search);
    var found = Array.prototype.filter.call(r.querySelectorAll('a'), function (a) {
      return /^\d+\. /.test(a.textContent.trim());
    });
    record('found', found.map(function (a) { return a.textContent.trim() + ' ' + a.getAttribute('href'); }).join('|'));
    then();
  }, { once: true });
  field.value = word;
  button.click();
}
function drive() {
  var frames = document.getElementsByTagName('iframe');
  look(frames[0], function () {
    var de = frames[1].contentDocument;
    // The German text stands in the body itself, beside the page's parts.
    var words = de.body.textContent.replace(/\s+/g, ' ');
    record('de', words.indexOf('Hallo Welt, auf Deutsch') >= 0 ? 'shown' : 'absent: ' + words.slice(0, 400));
    record('deenglish', words.indexOf('Short and new') >= 0 ? 'shown' : 'absent');
    var demenu = de.getElementById('XN_mmItem1');
    record('demenu', demenu ? demenu.textContent.trim() : 'absent');
    record('deback', frames[1].contentWindow.getComputedStyle(de.body).backgroundColor);
    search(frames[0], 'Lamps', function () { record('done', 1); });
  });
}
var loaded = 0;
function frameLoaded() { if (++loaded === 2) drive(); }
</script></head><body>
<iframe width="1000" height="700" onload="frameLoaded()" src=")js" +
         site + R"js(/"></iframe>
<iframe width="600" height="300" onload="frameLoaded()" src=")js" +
         site + R"js(/page?id=1&amp;lg=de"></iframe>
</body></html>
)js";
}

class EndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::OffscreenApp();
    s_ = new Shared;
    Shared& s = *s_;
    s.server = std::make_unique<testing::LighttpdServer>(LUMEN_LUMGATE_BINARY, nullptr);
    s.host = "127.0.0.1:" + std::to_string(s.server->port());
    // The server holds the demo as ./dev demo loads it.
    testing::LoadServerSchema(s.server_db);
    testing::RunSchemaScript(s.server_db, FileBytes(testing::RepoRoot() + "/demo/site.sql"));
    s.server->SetIni(
        (GateIniParams(s.server_db) + "[sitepass]\r\n" + s.host + "=" + kSitePassword + "\r\n").c_str());
    // The demo as ./dev demo loads it, before its owner set its address.
    testing::LoadDemoEditor(s.editor_db, kPassword, "www.example.org");
    const testing::DbEndpoint& e = s.editor_db.endpoint();
    s.ini = s.dir.path() + "/lumdesk.ini";
    WriteDemoProfile(s.ini, "Demo", {e.host, std::to_string(e.port), s.editor_db.name(), e.user, e.password});
    setenv(TCheckIniFile::kOverrideVariable, s.ini.c_str(), 1);
    s.driver = std::make_unique<testing::RecordingHttpServer>();
    const std::string page = DriverPage("http://" + s.host);
    s.driver->SetHandler([page](const testing::RecordedRequest&) {
      return testing::ScriptedReply{200, "OK", {"Content-Type: text/html"}, page};
    });
    s.app = std::make_unique<TLumdesk>();
    s.app->Prompt().OnShow = [](QMessageBox& box) {
      s_->asked.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      QAbstractButton* yes = box.button(QMessageBox::Yes);
      QAbstractButton* ok = box.button(QMessageBox::Ok);
      if (yes != nullptr) yes->click();
      else if (ok != nullptr) ok->click();
      else box.accept();
    };
    testing::StartAndLogIn(*s.app, kPassword, "Demo");
  }
  static void TearDownTestSuite() {
    delete s_;
    s_ = nullptr;
    unsetenv(TCheckIniFile::kOverrideVariable);
  }
  void SetUp() override {
    if (s_->app->DM().XnAdml.UserId() != 1) GTEST_SKIP() << "not logged in";
    s_->asked.clear();
  }
  void TearDown() override { EXPECT_EQ(s_->server->SanitizerReports(), "") << "lumgate reported a fault"; }

  static TLumdesk& App() { return *s_->app; }
  static TFMain& W() { return App().FMain(); }
  static TDM& Dm() { return App().DM(); }

  // Opens `name` from the tree `tree` as a user does; the frame shown.
  static void Open(const char* tree, const QString& name) {
    QTreeWidget* t = W().TreeWidget(tree);
    ASSERT_NE(t, nullptr) << tree;
    testing::ShowControl(W(), t);
    ASSERT_TRUE(testing::OpenAndClick(*t, name)) << name.toStdString();
  }
  static TFrObjectText* TextFrame() { return dynamic_cast<TFrObjectText*>(Dm().Frames.CurrentFrame()); }
  static void Type(TXnVellumEdit& ed, const QString& text) {
    ed.setFocus();
#ifdef LUMEN_HAVE_QTEST
    QTest::keyClicks(&ed, text);
#else
    ed.InsertTextW_(text.toStdU16String());
#endif
  }
  static void Enter(TXnVellumEdit& ed) {
#ifdef LUMEN_HAVE_QTEST
    QTest::keyClick(&ed, Qt::Key_Return);
#else
    ed.OnEnterPress(false);
#endif
  }
  // A key pressed and released in `w`, and what it posted done.
  static void Press(QWidget& w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &release);
    QApplication::processEvents();
  }
  static void Choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static void SaveFrame() {
    QAction* save = Dm().Frames.CurrentFrame() == nullptr
                        ? nullptr
                        : dynamic_cast<QWidget*>(Dm().Frames.CurrentFrame())->findChild<QAction*>("ASaveToBase");
    ASSERT_NE(save, nullptr);
    save->trigger();
  }
  // The first item of the shown text whose text is `text`, or -1.
  static int ItemWithText(TXNEditXNData& data, const std::string& text) {
    for (int i = 0; i < data.GetItemCount(); ++i)
      if (data.GetItemText(i) == text) return i;
    return -1;
  }

  // The entry `entry` of the popup menu of `item` in `tree`, as a right
  // click opens it.
  static void FromMenu(QTreeWidget& tree, QTreeWidgetItem* item, const QString& entry) {
    ASSERT_NE(item, nullptr) << entry.toStdString();
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    std::string seen = "absent";
    ASSERT_TRUE(testing::WithPopup([&] { QApplication::sendEvent(tree.viewport(), &event); }, [&](QMenu& menu) {
      for (QAction* a : menu.actions()) {
        if (a->text() != entry) continue;
        seen = a->isEnabled() ? "enabled" : "disabled";
        if (a->isEnabled()) a->trigger();
      }
      menu.close();
    }));
    ASSERT_EQ(seen, "enabled") << entry.toStdString();
  }
  // A control of the style editor's page on display, set as typing or
  // picking does.
  static void PutStyle(TFCssStyles& editor, const char* key, const QString& value) {
    QWidget* w = editor.findChild<QStackedWidget*>()->currentWidget()->findChild<QWidget*>(key);
    ASSERT_NE(w, nullptr) << key;
    testing::PutAsTyped(*w, value);
  }
  // From the text frame's style button: a new style set of the site's own
  // ("site look": "emph" bold, "notice" in a colour and size of its own),
  // made in the chooser and the style editor and applied to the text.
  static void MakeStyleSetFor(TFrObjectText& f) {
    QAction* choose = f.Action("ACssChoice");
    ASSERT_NE(choose, nullptr);
    ASSERT_TRUE(choose->isEnabled());
    ASSERT_TRUE(testing::WithModal<TFCSSChoice>([&] { choose->trigger(); }, [&](TFCSSChoice& chooser) {
      QTreeWidget& tree = *chooser.TreeWidget();
      for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) (*it)->setExpanded(true);
      FromMenu(tree, testing::FindItem(tree, "demo.css"), "New CSS Styles");
      ASSERT_NE(tree.currentItem(), nullptr);
      ASSERT_TRUE(testing::WithModal<TFCssStyles>([&] { chooser.ButtonEdit()->click(); }, [&](TFCssStyles& editor) {
        QTreeWidget& items = *editor.findChild<QTreeWidget*>("TVTagClassList");
        ASSERT_TRUE(testing::WithModal<TFEditList>(
            [&] { FromMenu(items, items.topLevelItem(0), "Add/Delete Class"); },
            [](TFEditList& list) {
              auto* name = list.findChild<QComboBox*>("Name");
              for (const char* c : {"emph", "notice"}) {
                name->setCurrentText(c);
                list.findChild<QPushButton*>("Add")->click();
              }
              list.findChild<QPushButton*>("Done")->click();
            }));
        // Each class from the tree on "Current Item", then its "Type".
        const auto style = [&](const char* css_class, const std::function<void()>& put) {
          editor.LBCategoryClick(0);
          QTreeWidgetItem* item = testing::FindItem(items, css_class);
          ASSERT_NE(item, nullptr) << css_class;
          testing::ClickItem(items, item);
          editor.LBCategoryClick(1);
          put();
        };
        style("emph", [&] { PutStyle(editor, "weight", "bold"); });
        style("notice", [&] {
          PutStyle(editor, "fontcolor", "#AA3300");
          PutStyle(editor, "fontsize", "20");
          PutStyle(editor, "fontsizem", "pixels");
        });
        editor.findChild<QLineEdit*>("Name")->setText("site look");
        testing::Screenshot(editor, "end_to_end_style_editor.png");
        editor.findChild<QPushButton*>("OK")->click();
        ASSERT_FALSE(editor.isVisible()) << "the style editor refused OK";
      }));
      EXPECT_TRUE(chooser.Preview().contains(".notice")) << chooser.Preview().toStdString();
      ASSERT_TRUE(chooser.ButtonApply()->isEnabled());
      chooser.ButtonApply()->click();
      testing::Screenshot(chooser, "end_to_end_style_chooser.png");
      chooser.findChild<QPushButton*>("Done")->click();
    }));
  }

  // What a page shows in one language, as its frame offers it; an empty
  // name leaves that choice alone.
  struct PageChoice {
    QString lang, text, menu, look, background;
  };
  // The choices of `choice.lang` made in the page frame on display.
  static void ChooseForPage(TFrHtmlPage& page, const PageChoice& choice) {
    Choose(page.findChild<QComboBox*>("CBLang"), choice.lang);
    if (!choice.text.isEmpty()) {
      page.Tabs()->setCurrentIndex(1);
      QApplication::processEvents();
      ASSERT_TRUE(testing::OpenAndClick(*page.findChild<QTreeWidget*>("TVPageChoice"), choice.text));
    }
    page.Tabs()->setCurrentIndex(3);
    QApplication::processEvents();
    for (auto [list, entry] : {std::pair{"CLBMenuJs", choice.menu}, {"CLBTemplateMenu", choice.look}}) {
      if (entry.isEmpty()) continue;
      QListWidget* choices = page.findChild<QListWidget*>(list);
      ASSERT_NE(choices, nullptr) << list;
      const QList<QListWidgetItem*> found = choices->findItems(entry, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << entry.toStdString();
      if (found[0]->checkState() != Qt::Checked) testing::ClickListItem(*choices, found[0]);
    }
    if (!choice.background.isEmpty()) {
      page.Tabs()->setCurrentIndex(4);
      QApplication::processEvents();
      ASSERT_TRUE(testing::OpenAndClick(*page.findChild<QTreeWidget*>("TVBackground"), choice.background));
    }
  }
  // A new page from the pages' tree, named `name` and given `choices` in
  // its frame, saved; its id.
  static int NewPage(const QString& name, const std::vector<PageChoice>& choices) {
    testing::ShowControl(W(), W().TreeWidget("TVPages"));
    W().Actions()->Action("ANewHtmlPage")->trigger();
    const int page =
        std::stoi(s_->editor_db.Scalar("select max(id) from rtree where label = 'item' and type = 'htmlpage'"));
    Open("TVPages", QString::fromStdString(s_->editor_db.Scalar("select name from rtree where id = " +
                                                                 std::to_string(page))));
    auto* frame = dynamic_cast<TFrHtmlPage*>(Dm().Frames.CurrentFrame());
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return -1;
    auto* header = frame->findChild<QLineEdit*>("LEheader");
    header->setText(name);
    emit header->textEdited(name);
    for (const PageChoice& c : choices) {
      ChooseForPage(*frame, c);
      if (::testing::Test::HasFatalFailure()) return -1;
    }
    frame->SaveAction()->trigger();
    EXPECT_EQ(s_->editor_db.Scalar("select name from rtree where id = " + std::to_string(page)), name.toStdString());
    return page;
  }
  // A new text from the texts' tree: a heading `heading`, then `line`;
  // saved in its frame. Its name.
  static QString NewText(const QString& heading, const QString& line) {
    testing::ShowControl(W(), W().TreeWidget("TVTextObjects"));
    W().Actions()->Action("ANewText")->trigger();
    const QString name = QString::fromStdString(s_->editor_db.Scalar(
        "select name from rtree where id = (select max(id) from rtree where label = 'item' and type = 'htmobjtext')"));
    Open("TVTextObjects", name);
    TFrObjectText* f = TextFrame();
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return {};
    TXnVellumEdit& ed = *f->Vellum();
    if (!heading.isEmpty()) {
      Type(ed, heading);
      Choose(f->Format(), "<H1>");
      Enter(ed);
      Choose(f->Format(), "<P>");
    }
    Type(ed, line);
    SaveFrame();
    EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
    return name;
  }

  // A name added to the list dialog that `command` opens.
  static void AddToList(const char* command, const QString& name) {
    ASSERT_TRUE(testing::WithModal<TFNamedList>([command] { W().Actions()->Action(command)->trigger(); },
                                                [&](TFNamedList& list) {
                                                  list.NameEdit()->setText(name);
                                                  ASSERT_TRUE(list.ButtonAdd()->isEnabled());
                                                  list.ButtonAdd()->click();
                                                  list.ButtonDone()->click();
                                                }))
        << command;
  }
  // A JavaScript menu of the owner's own: its template named in the
  // template list and set in its frame; the menu named in its list, its
  // entries grown from the menu tree's popup ("Start", "More" and under it
  // "Details"), each named and linked to a page in the entry frame, and
  // "Save Menu".
  static void MakeMenu(const QString& menu, const QString& look, const std::vector<QString>& targets) {
    AddToList("AGetMenuTeplateList", look);
    QListWidget* looks = W().ListWidget("LBMenuTemplate");
    ASSERT_NE(looks, nullptr);
    testing::ShowControl(W(), looks);
    const QList<QListWidgetItem*> found = looks->findItems(look, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    testing::ClickListItem(*looks, found[0]);
    auto* theme = dynamic_cast<TFrMenuTemplate*>(Dm().Frames.CurrentFrame());
    ASSERT_NE(theme, nullptr);
    for (auto [name, value] : {std::pair{"P22", 12}, {"P23", 260}, {"p14_1", 10}})
      theme->findChild<QSpinBox*>(name)->setValue(value);
    for (auto [name, value] : {std::pair{"Cl2", "#1E5A46"}, {"Cl3", "#FFFFFF"}, {"Cl4", "#F2B632"},
                               {"Cl5", "#F2B632"}, {"Cl6", "#FFFFFF"}}) {
      auto* colour = theme->findChild<QLineEdit*>(name);
      colour->setText(value);
      emit colour->textEdited(value);
    }
    testing::Screenshot(W(), "end_to_end_menu_template.png");
    theme->findChild<QAction*>("ASaveToBase")->trigger();
    EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiMenuTemplate).Modif);

    AddToList("ASBListMenuEdit", menu);
    QTreeWidget* tree = W().TreeWidget("XnWebJSMenuTreeView");
    ASSERT_NE(tree, nullptr);
    testing::ShowControl(W(), tree);
    Choose(W().findChild<QComboBox*>("CBListMenu"), menu);
    QApplication::processEvents();
    ASSERT_EQ(tree->topLevelItemCount(), 0);
    const QPoint empty(tree->viewport()->width() - 3, tree->viewport()->height() - 3);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(testing::ClickInPopup(W(), "XnWebJSMenuTreeView", empty, "AAddMenuItem"));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_TRUE(testing::ClickInPopup(W(), "XnWebJSMenuTreeView", tree->visualItemRect(tree->topLevelItem(1)).center(),
                                      "AAddMenuItem"));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    QTreeWidgetItem* const nodes[] = {tree->topLevelItem(0), tree->topLevelItem(1), tree->topLevelItem(1)->child(0)};
    const QString captions[] = {"Start", "More", "Details"};
    for (int i = 0; i < 3; ++i) {
      QTreeWidgetItem* node = nodes[i];
      tree->setCurrentItem(node);
      emit tree->itemClicked(node, 0);
      QApplication::processEvents();
      auto* entry = dynamic_cast<TFrMenuItem*>(Dm().Frames.CurrentFrame());
      ASSERT_NE(entry, nullptr);
      entry->Caption()->setText(captions[i]);
      emit entry->Caption()->textEdited(captions[i]);
      entry->ChoosePlace(3);
      ASSERT_EQ(entry->LinkFolders()->currentText(), "HTMLPAGES");
      ASSERT_TRUE(testing::OpenAndClick(*entry->Choice(), targets[static_cast<size_t>(i)]));
      EXPECT_GT(entry->PageLinkId(), 0) << captions[i].toStdString();
    }
    testing::Screenshot(W(), "end_to_end_menu.png");
    W().Actions()->Action("ASaveCurrentMenu")->trigger();
    EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiMenuItem).Modif);
  }

  // A new search box from the search tree, named `name` in its frame, its
  // button "Find", answered by the search-result template `results`;
  // saved. Its button place is left as a new box has it.
  static void MakeSearchBox(const QString& name, const QString& results) {
    testing::ShowControl(W(), W().TreeWidget("TVSearchMachine"));
    W().Actions()->Action("ANewSearch")->trigger();
    const std::string id =
        s_->editor_db.Scalar("select max(id) from rtree where label = 'item' and type = 'search'");
    Open("TVSearchMachine", QString::fromStdString(s_->editor_db.Scalar("select name from rtree where id = " + id)));
    auto* box = dynamic_cast<TFrSearchForm*>(Dm().Frames.CurrentFrame());
    ASSERT_NE(box, nullptr);
    for (auto [field, text] : {std::pair{"LEheader", name}, {"LEButtonText", QString("Find")}}) {
      auto* edit = box->findChild<QLineEdit*>(field);
      ASSERT_NE(edit, nullptr) << field;
      edit->setText(text);
      emit edit->textEdited(text);
    }
    Choose(box->Templates(), results);
    testing::Screenshot(W(), "end_to_end_search_box.png");
    SaveFrame();
    EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSearchForm).Modif);
    EXPECT_EQ(s_->editor_db.Scalar("select name from rtree where id = " + id), name.toStdString());
  }
  // The search box `name` put at the caret of the text frame `f` from its
  // Insert menu's "Search Objects".
  static void InsertSearchBox(TFrObjectText& f, const QString& name) {
    QAction* add_search = nullptr;
    for (QAction* a : f.ItemMenu()->actions()) {
      if (a->menu() == nullptr) continue;
      for (QAction* b : a->menu()->actions())
        if (b->objectName() == "AAddObjectSearch") add_search = b;
    }
    ASSERT_NE(add_search, nullptr);
    emit f.ItemMenu()->aboutToShow();
    ASSERT_TRUE(add_search->isEnabled());
    ASSERT_TRUE(testing::WithModal<TFAddObjectsToRich>([&] { add_search->trigger(); }, [&](TFAddObjectsToRich& d) {
      QTreeWidget* tree = d.References().Tree(xnpoObjectSearch);
      ASSERT_NE(tree, nullptr);
      tree->expandAll();
      QTreeWidgetItem* item = testing::FindItem(*tree, name);
      ASSERT_NE(item, nullptr) << name.toStdString();
      testing::ClickItem(*tree, item);
      ASSERT_TRUE(d.OkButton()->isEnabled());
      d.OkButton()->click();
    }));
  }

  // Tools > Synchronizing, the site password, Connect and `with`; Done.
  static void Synchronizing(const std::string& password, const std::function<void(TFWebTalking&)>& with) {
    QAction* sync = W().Actions()->Action("ASynchronizing");
    ASSERT_TRUE(sync->isEnabled());
    const bool opened = testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
      w.PasswordEdit()->setText(QString::fromStdString(password));
      w.ConnectButton()->click();
      with(w);
      if (w.isVisible() && w.DoneMode() == TFWebTalking::bdmClose) w.DoneButton()->click();
    });
    EXPECT_TRUE(opened);
  }
  // "Synchronize All" with the right password; the log of that run.
  static Lines SynchronizeAll() {
    Lines log;
    Synchronizing(kSitePassword, [&](TFWebTalking& w) {
      ASSERT_TRUE(w.Connected());
      const size_t before = w.LogTexts().size();
      w.SyncAllButton()->click();
      const Lines all = w.LogTexts();
      log.assign(all.begin() + static_cast<long>(before), all.end());
      testing::Screenshot(w, "end_to_end_synchronized.png");
    });
    return log;
  }
  // Selects `name` in the tree `tree` and runs the program's command
  // `command` on it, as the tree's popup does.
  static void RunOn(const char* tree, const QString& name, const char* command) {
    Open(tree, name);
    QAction* action = W().Actions()->Action(command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
  }
  // A new picture in the pictures' tree, its bytes from the JPEG file
  // `file_name` through its frame's Insert; its id.
  static int NewPicture(const std::string& file_name, const std::string& jpeg) {
    const std::string file = s_->dir.Write(file_name, jpeg);
    testing::ShowControl(W(), W().TreeWidget("TVImageObjects"));
    W().Actions()->Action("ANewImage")->trigger();
    const int picture =
        std::stoi(s_->editor_db.Scalar("select max(id) from rtree where label = 'item' and type = 'htmobjimg'"));
    Open("TVImageObjects", QString::fromStdString(s_->editor_db.Scalar("select name from rtree where id = " +
                                                                     std::to_string(picture))));
    auto* frame = dynamic_cast<TFrObjectImg*>(Dm().Frames.CurrentFrame());
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return -1;
    App().Prompt().OnFileDialog = [file](TXnFileDialog& d) {
      d.FileName = file;
      return true;
    };
    frame->Action("AInsertPicture")->trigger();
    App().Prompt().OnFileDialog = nullptr;
    return picture;
  }
  static int ServerParts(const std::string& table, int id) {
    return std::stoi(s_->server_db.Scalar("select count(*) from " + table + " where id = " + std::to_string(id)));
  }

  static testing::HttpReply Get(const std::string& path) { return s_->server->Get(path, {"Host: " + s_->host}); }
  // Checksums of the server's published tables: equal means nothing moved.
  static Rows ServerChecksums() {
    std::string tables;
    for (const auto& row : s_->server_db.Query(
             "select table_name from information_schema.tables where table_schema = database() and table_name not "
             "like 'traffic%' and table_name not like 'stat%' order by table_name")) {
      tables += (tables.empty() ? "`" : ", `") + row[0] + "`";
    }
    return s_->server_db.Query("checksum table " + tables);
  }
  // What the browser sees of the published site.
  static std::map<std::string, std::string> Look() {
    return testing::Results(testing::DriveDom(s_->driver->BaseUrl() + "/", 8000));
  }

  // The steps, in the order they build on each other.
  void ATypedTextIsPublishedAndSeenInTheBrowser();
  void ASecondSynchronizeAllUploadsNothing();
  void AShrunkTextKeepsOnePartOnTheServer();
  void TheSecondLanguageShowsItsOwnText();
  void ObjectsDeletedInTheEditorLeaveTheServer();
  void AWrongPasswordChangesNothingAndAnEmptyHostIsRefused();

  struct Shared {
    testing::ScratchDatabase editor_db, server_db;
    testing::ScratchDir dir;
    std::unique_ptr<testing::LighttpdServer> server;
    std::unique_ptr<testing::RecordingHttpServer> driver;
    std::string host, ini;
    std::unique_ptr<TLumdesk> app;
    std::vector<std::string> asked;
    ~Shared() { app.reset(); }
  };
  inline static Shared* s_ = nullptr;
};

// Step 1: the owner points the site at the server, adds a second language,
// makes a second page, a style set and a menu of the site's own, rewrites
// the home text in its frame and publishes; the browser shows it.
void EndToEndTest::ATypedTextIsPublishedAndSeenInTheBrowser() {
  Shared& s = *s_;
  // Edit > Preferences: the address of the page server and German.
  ASSERT_TRUE(testing::WithModal<TFPreference>([] { W().Actions()->Action("AMPref")->trigger(); },
                                               [&](TFPreference& prefs) {
                                                 prefs.Domain()->setText(QString::fromStdString(s.host));
                                                 prefs.ServerPath()->setText("");
                                                 prefs.Language()->setCurrentText("de German (Standard)");
                                                 prefs.CharsetBox()->setCurrentText("Western European");
                                                 ASSERT_TRUE(prefs.AddLang()->isEnabled());
                                                 prefs.AddLang()->click();
                                                 EXPECT_EQ(prefs.Langs()->count(), 2);
                                                 testing::Screenshot(prefs, "end_to_end_preferences.png");
                                                 prefs.ApplyButton()->click();
                                                 prefs.ADone();
                                               }));
  EXPECT_EQ(Dm().Languages.Count(), 2);
  EXPECT_EQ(testing::ReadSitePrefs(s.editor_db).Domain, s.host);

  // A photo, large enough to travel in three parts, for the text.
  const std::string photo = testing::NoiseJpeg(600, 400, 52);
  ASSERT_GT(photo.size(), 2 * 65534u);
  const int photo_id = NewPicture("photo.jpg", photo);
  ASSERT_GT(photo_id, 0);

  // The page the home text links to, with a text of its own, made in the
  // page frame like the demo's pages: menu, its look and background.
  const QString second_text = NewText("The second page", "Reached through the link on the home page.");
  ASSERT_FALSE(second_text.isEmpty());
  const int second = NewPage("Second page", {{"en English", second_text, "main menu", "blue bar", "paper"}});
  ASSERT_GT(second, 0);
  EXPECT_EQ(s.editor_db.Scalar("select count(*) from used where did = " + std::to_string(second) +
                               " and label in ('textpage', 'menujpage', 'menutpage', 'backpage') and lang = 'en'"),
            "4");

  // A search box of the owner's own, answered by the demo's result template.
  MakeSearchBox("e2e search", "search results");
  if (HasFatalFailure()) return;

  // The home text: a new heading, a line with a bold run, a line of the
  // style set's class, the search box and a bulk pasted from the clipboard.
  Open("TVTextObjects", "Home text");
  TFrObjectText* f = TextFrame();
  ASSERT_NE(f, nullptr);
  MakeStyleSetFor(*f);
  if (HasFatalFailure()) return;
  const std::string style_set = s.editor_db.Scalar("select id from rtree where name = 'site look'");
  EXPECT_EQ(s.editor_db.Scalar("select uid from used where label = 'csstext' and did = " + std::to_string(kHomeText)),
            style_set);
  TXnVellumEdit& ed = *f->Vellum();
  TXNEditXNData& data = ed.EditData();
  const int h1 = ItemWithText(data, "Welcome to the Lumenforge demo");
  ASSERT_GE(h1, 0);
  // Offsets in a text item count from 1, before its first character.
  data.SetSelectionBounds(h1, 1, h1, data.GetOffsAfterItem(h1));
  Type(ed, "Lumenforge end to end");
  Enter(ed);
  Choose(f->Format(), "<P>");
  Type(ed, "Hello <world> & \"friends\"");
  const int hello = ItemWithText(data, "Hello <world> & \"friends\"");
  ASSERT_GE(hello, 0);
  data.SetSelectionBounds(hello, 7, hello, 14);
  Choose(f->CssStyle(), "emph");
  data.Deselect(true);
  int last = -1;
  for (int i = 0; i < data.GetItemCount(); ++i)
    if (data.GetItemText(i).ends_with("\"friends\"")) last = i;
  ASSERT_GE(last, 0);
  data.SetCaretToItem(last, data.GetOffsAfterItem(last));
  Enter(ed);
  Type(ed, "Small print");
  const int small = ItemWithText(data, "Small print");
  ASSERT_GE(small, 0);
  data.SetSelectionBounds(small, 1, small, data.GetOffsAfterItem(small));
  Choose(f->CssStyle(), "notice");
  data.Deselect(true);
  data.SetCaretToItem(small, data.GetOffsAfterItem(small));
  Enter(ed);
  // A link to the second page, through the editor's link command.
  Type(ed, "Read ");
  App().EditorActions().UpdateAll();
  QAction* link = App().EditorQActions().Action("XnActionInsertHyperLink1");
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->isEnabled());
  ASSERT_TRUE(testing::WithModal<TFAddObjectsToRich>([&] { link->trigger(); }, [&](TFAddObjectsToRich& d) {
    TXnLinkSection& sec = *d.LinkSection(xnpoHyperlink);
    const int at = sec.LinkControl->findText("HTMLPAGES");
    ASSERT_GE(at, 0);
    sec.LinkControl->setCurrentIndex(at);
    emit sec.LinkControl->activated(at);
    ASSERT_TRUE(testing::OpenAndClick(*sec.Links, "Second page"));
    sec.LinkText->setText("about this demo");
    ASSERT_TRUE(d.OkButton()->isEnabled());
    d.OkButton()->click();
  }));
  ASSERT_GE(ItemWithText(data, "about this demo"), 0);
  Enter(ed);
  // A bulleted list of two items from the frame's Bullets, ended by
  // Bullets again on the empty line after it.
  Type(ed, "Lamps");
  App().EditorActions().UpdateAll();
  QAction* bullets = App().EditorQActions().Action("XNActionParaBullets1");
  ASSERT_NE(bullets, nullptr);
  ASSERT_TRUE(bullets->isEnabled());
  bullets->trigger();
  const int lamps = ItemWithText(data, "Lamps");
  ASSERT_GE(lamps, 0);
  data.SetCaretToItem(lamps, data.GetOffsAfterItem(lamps));
  Enter(ed);
  Type(ed, "Chairs");
  Enter(ed);
  App().EditorActions().UpdateAll();
  bullets->trigger();
  // A 2 x 2 table from the frame's Table menu.
  App().EditorActions().UpdateAll();
  QAction* insert_table = App().EditorQActions().Action("XnActionInsertTable1");
  ASSERT_NE(insert_table, nullptr);
  ASSERT_TRUE(insert_table->isEnabled());
  ASSERT_TRUE(testing::WithModal<TFInsertTable>([&] { insert_table->trigger(); }, [](TFInsertTable& d) {
    d.SetRows(2);
    d.SetColumns(2);
    d.accept();
  }));
  // The caret is in the first cell now: a word in each cell, Tab to the
  // next; Down from the last row takes the caret below the table, where
  // the photo goes on a line of its own.
  const QStringList cells = {"Size", "Price", "Small", "10"};
  for (int i = 0; i < cells.size(); ++i) {
    ASSERT_NE(ed.GetInplaceEditor(), nullptr) << "no cell is edited";
    if (i > 0) Press(*ed.GetInplaceEditor(), Qt::Key_Tab);
    ASSERT_NE(ed.GetInplaceEditor(), nullptr) << "no cell is edited";
    for (const QChar c : cells[i]) Press(*ed.GetInplaceEditor(), 0, QString(c));
  }
  for (int i = 0; i < 2 && ed.GetInplaceEditor() != nullptr; ++i) Press(*ed.GetInplaceEditor(), Qt::Key_Down);
  ASSERT_EQ(ed.GetInplaceEditor(), nullptr) << "the caret stayed in the table";
  Enter(ed);
  // The photo, from the frame's Insert menu through the picture picker.
  QAction* add_picture = nullptr;
  for (QAction* a : f->ItemMenu()->actions())
    if (a->objectName() == "AAddObjImage") add_picture = a;
  ASSERT_NE(add_picture, nullptr);
  emit f->ItemMenu()->aboutToShow();
  ASSERT_TRUE(add_picture->isEnabled());
  ASSERT_TRUE(testing::WithModal<TFAddObjectsToRich>([&] { add_picture->trigger(); }, [&](TFAddObjectsToRich& d) {
    ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { d.Media().Front(xnpoObjImage)->SelectButton()->click(); },
                                                  [](TFLoadTriPict& picker) {
                                                    picker.Tree()->expandAll();
                                                    QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), "photo.jpg");
                                                    ASSERT_NE(item, nullptr);
                                                    testing::ClickItem(*picker.Tree(), item);
                                                    picker.DoneButton()->click();
                                                  }));
    ASSERT_TRUE(d.OkButton()->isEnabled());
    d.OkButton()->click();
  }));
  Enter(ed);
  InsertSearchBox(*f, "e2e search");
  if (HasFatalFailure()) return;
  Enter(ed);
  QString bulk;
  for (int i = 0; i < 600; ++i) {
    bulk += QString("Bulk line %1 ").arg(i, 4, 10, QChar('0'));
    bulk += QString("words that fill the page so that the text goes to the server in three parts ").repeated(3);
    bulk += "\n";
  }
  QApplication::clipboard()->setText(bulk);
  QAction* paste = App().EditorQActions().Action("XnActionPaste1");
  ASSERT_NE(paste, nullptr);
  App().EditorActions().UpdateAll();
  ASSERT_TRUE(paste->isEnabled());
  paste->trigger();
  EXPECT_GE(ItemWithText(data, "Bulk line 0599 words that fill the page so that the text goes to the server in three "
                               "parts words that fill the page so that the text goes to the server in three parts "
                               "words that fill the page so that the text goes to the server in three parts "),
            0);
  SaveFrame();
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  testing::Screenshot(W(), "end_to_end_home_text.png");

  // A menu of the owner's own in place of the demo's on the home page.
  MakeMenu("e2e menu", "e2e look", {"Home", "Second page", "News"});
  if (HasFatalFailure()) return;
  testing::OpenPage(W(), {"HTMLPAGES"}, "Home");
  auto* home_page = dynamic_cast<TFrHtmlPage*>(Dm().Frames.CurrentFrame());
  ASSERT_NE(home_page, nullptr);
  ChooseForPage(*home_page, {"en English", "", "e2e menu", "e2e look", ""});
  if (HasFatalFailure()) return;
  EXPECT_EQ(home_page->findChild<QLabel*>("Panmetter")->text(),
            "Page used JavaScript menu \"e2e menu\", with template \"e2e look\"");
  home_page->SaveAction()->trigger();
  EXPECT_EQ(s.editor_db.Scalar("select r.name from used u join rtree r on r.id = u.uid where u.label = 'menujpage' "
                               "and u.did = 1 and u.lang = 'en'"),
            "e2e menu");

  const Lines log = SynchronizeAll();
  EXPECT_EQ(log.back(), "End Synchronize");
  EXPECT_TRUE(s.asked.empty()) << s.asked.front();
  EXPECT_EQ(s.server_db.Scalar("select count(*) from text where id = " + std::to_string(kHomeText)), "3");

  const testing::HttpReply home = Get("/");
  ASSERT_EQ(home.status, 200) << home.error;
  EXPECT_NE(home.body.find("Hello <span class=\"emph\">&lt;world&gt;</span> &amp; &quot;friends&quot;"),
            std::string::npos)
      << home.body.substr(0, 4000);

  const std::map<std::string, std::string> r = Look();
  ASSERT_EQ(r.count("done"), 1u) << "the browser did not finish";
  EXPECT_EQ(r.count("error"), 0u) << r.at("error");
  EXPECT_EQ(r.at("placeholder"), "none");
  EXPECT_EQ(r.at("heading"), "Lumenforge end to end");
  EXPECT_EQ(r.at("hello"), "Hello <world> & \"friends\"");
  EXPECT_EQ(r.at("bold"), "<world> 700");
  EXPECT_EQ(r.at("class"), "rgb(170, 51, 0) 20px");
  EXPECT_EQ(r.at("bulk"), "shown");
  const std::string logo = FileBytes(testing::RepoRoot() + "/demo/pictures/logo.jpg");
  EXPECT_EQ(r.at("img"), std::to_string(logo.size()) + " " + std::to_string(Fnv(logo)));
  EXPECT_EQ(r.at("menubefore"), "hidden");
  EXPECT_EQ(r.at("menuafter"), "visible");
  EXPECT_EQ(r.at("menutext"), "Start|Details");
  EXPECT_EQ(r.at("linked"), "The second page");
  EXPECT_EQ(r.at("list"), "UL Lamps|Chairs");
  EXPECT_EQ(r.at("table"), "Size|Price;Small|10");  // 2 rows of 2 cells
  // The owner's search box finds the home page by a word typed in its text.
  const std::string search_box =
      s.editor_db.Scalar("select id from rtree where label = 'item' and type = 'search' and name = 'e2e search'");
  ASSERT_FALSE(search_box.empty());
  EXPECT_EQ(ServerParts("searchfield", std::stoi(search_box)), 1);
  EXPECT_EQ(r.at("searchbox"), "visible visible");
  EXPECT_EQ(r.at("searched"), "/search?tml=72&lg=en&search=Lamps");
  EXPECT_EQ(r.at("found"), "1. Home /page?lg=en&id=1");
  EXPECT_TRUE(testing::ScreenshotUrl("http://" + s.host + r.at("searched"),
                                     std::string(LUMEN_TEST_OUTPUT_DIR) + "/end_to_end_search.png", 800, 400));
  const std::string photo_src = std::to_string(photo_id);
  std::string seen;
  for (const auto& [key, value] : r) seen += key + "=" + value.substr(0, 200) + "\n";
  ASSERT_EQ(r.count("bytes" + photo_src), 1u) << "the photo is not in the page:\n" << seen;
  EXPECT_EQ(r.at("bytes" + photo_src), std::to_string(photo.size()) + " " + std::to_string(Fnv(photo)));
  EXPECT_EQ(r.at("shown" + photo_src), "visible 600x400");
  EXPECT_TRUE(testing::ScreenshotUrl("http://" + s.host + "/", std::string(LUMEN_TEST_OUTPUT_DIR) + "/end_to_end_home.png",
                                     1024, 900));
  EXPECT_TRUE(testing::ScreenshotUrl("http://" + s.host + "/page?id=" + std::to_string(second) + "&lg=en",
                                     std::string(LUMEN_TEST_OUTPUT_DIR) + "/end_to_end_second_page.png", 800, 300));
}

// Step 2: everything is up to date, so a second run sends nothing.
void EndToEndTest::ASecondSynchronizeAllUploadsNothing() {
  const Rows before = ServerChecksums();
  const Lines log = SynchronizeAll();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "End Synchronize");
  EXPECT_EQ(ServerChecksums(), before);
  EXPECT_TRUE(s_->asked.empty()) << s_->asked.front();
}

// Step 3: the home text cut down to one line travels as one part, and
// the page shows only the new words.
void EndToEndTest::AShrunkTextKeepsOnePartOnTheServer() {
  ASSERT_EQ(ServerParts("text", kHomeText), 3);
  Open("TVTextObjects", "Home text");
  TFrObjectText* f = TextFrame();
  ASSERT_NE(f, nullptr);
  TXnVellumEdit& ed = *f->Vellum();
  App().EditorActions().UpdateAll();
  QAction* all = App().EditorQActions().Action("XnActionSelectAll1");
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(all->isEnabled());
  all->trigger();
  Type(ed, "Short and new");
  SaveFrame();
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  SynchronizeAll();
  EXPECT_EQ(ServerParts("text", kHomeText), 1);
  const testing::HttpReply home = Get("/");
  ASSERT_EQ(home.status, 200) << home.error;
  EXPECT_NE(home.body.find("Short and new"), std::string::npos) << home.body.substr(0, 3000);
  for (const char* gone : {"Bulk line", "Hello", "Small print"})
    EXPECT_EQ(home.body.find(gone), std::string::npos) << gone;
  EXPECT_EQ(home.body.find("<#"), std::string::npos);
}

// Step 3b: a German text, written in a new text object and chosen for the
// home page's second language in the page's frame.
void EndToEndTest::TheSecondLanguageShowsItsOwnText() {
  Shared& s = *s_;
  testing::ShowControl(W(), W().TreeWidget("TVTextObjects"));
  W().Actions()->Action("ANewText")->trigger();
  const int text = std::stoi(s.editor_db.Scalar("select max(id) from rtree where label = 'item' and type = 'htmobjtext'"));
  const QString text_name =
      QString::fromStdString(s.editor_db.Scalar("select name from rtree where id = " + std::to_string(text)));
  Open("TVTextObjects", text_name);
  TFrObjectText* f = TextFrame();
  ASSERT_NE(f, nullptr);
  Type(*f->Vellum(), "Hallo Welt, auf Deutsch");
  SaveFrame();

  testing::OpenPage(W(), {"HTMLPAGES"}, "Home");
  auto* page = dynamic_cast<TFrHtmlPage*>(Dm().Frames.CurrentFrame());
  ASSERT_NE(page, nullptr);
  // German gets what English has: its text, the menu, its look and the
  // background, each chosen for the language.
  ChooseForPage(*page, {"de German (Standard)", text_name, "e2e menu", "e2e look", "paper"});
  if (HasFatalFailure()) return;
  page->SaveAction()->trigger();
  EXPECT_EQ(s.editor_db.Scalar("select group_concat(label order by label) from used where did = 1 and lang = 'de'"),
            "backpage,menujpage,menutpage,textpage");
  testing::Screenshot(W(), "end_to_end_german_page.png");

  SynchronizeAll();
  const testing::HttpReply de = Get("/page?id=1&lg=de");
  ASSERT_EQ(de.status, 200) << de.error;
  EXPECT_NE(de.body.find("Hallo Welt, auf Deutsch"), std::string::npos) << de.body.substr(0, 3000);
  EXPECT_EQ(de.body.find("Short and new"), std::string::npos);
  EXPECT_EQ(de.body.find("<#"), std::string::npos);
  const testing::HttpReply en = Get("/page?id=1&lg=en");
  EXPECT_NE(en.body.find("Short and new"), std::string::npos);
  EXPECT_EQ(en.body.find("Hallo Welt"), std::string::npos);
  const std::map<std::string, std::string> r = Look();
  ASSERT_EQ(r.count("done"), 1u) << "the browser did not finish";
  EXPECT_EQ(r.at("de"), "shown");
  EXPECT_EQ(r.at("deenglish"), "absent");
  EXPECT_EQ(r.at("demenu"), "Start");
  EXPECT_EQ(r.at("deback"), "rgb(247, 244, 236)");
  EXPECT_TRUE(testing::ScreenshotUrl("http://" + s.host + "/page?id=1&lg=de",
                                     std::string(LUMEN_TEST_OUTPUT_DIR) + "/end_to_end_german.png", 1024, 600));
  EXPECT_EQ(r.at("placeholder"), "none");
}

// Step 4: a page and a large picture that nothing links to are published,
// then deleted in the editor: their rows go, the rest stays as it was.
void EndToEndTest::ObjectsDeletedInTheEditorLeaveTheServer() {
  Shared& s = *s_;
  // A new page in the pages' tree; in its frame it shows the news text in
  // English with the demo's menu, look and background; no menu or link
  // leads to it.
  const QString page_name = "Third page";
  const int page = NewPage(page_name, {{"en English", "News text", "main menu", "blue bar", "paper"}});
  ASSERT_GT(page, 0);
  // A picture from a JPEG file, through its frame's Insert.
  const std::string jpeg = testing::NoiseJpeg(640, 420, 52);
  ASSERT_GT(jpeg.size(), 2 * 65534u);
  const int picture = NewPicture("noise.jpg", jpeg);
  ASSERT_GT(picture, 0);
  testing::Screenshot(W(), "end_to_end_picture.png");

  SynchronizeAll();
  EXPECT_GE(ServerParts("pict", picture), 3) << "the picture travels in several parts";
  EXPECT_EQ(ServerParts("page", page), 2);  // a row per language
  const testing::HttpReply served = Get("/img?n=" + std::to_string(picture));
  EXPECT_EQ(served.status, 200);
  EXPECT_TRUE(served.body == jpeg) << served.body.size() << " bytes served of " << jpeg.size();
  const testing::HttpReply news = Get("/page?id=" + std::to_string(page) + "&lg=en");
  EXPECT_EQ(news.status, 200);
  EXPECT_NE(news.body.find("The demo is up"), std::string::npos);
  const std::string home_before = Get("/").body;

  // Both deleted from their trees, as the popups do.
  const Rows before = ServerChecksums();
  RunOn("TVPages", page_name, "ADeleteHtmlPage");
  RunOn("TVImageObjects", "noise.jpg", "ADeleteObjImage");
  EXPECT_EQ(s.editor_db.Scalar("select count(*) from rtree where id in (" + std::to_string(page) + "," +
                               std::to_string(picture) + ")"),
            "0");
  SynchronizeAll();
  EXPECT_EQ(ServerParts("pict", picture), 0);
  EXPECT_EQ(ServerParts("page", page), 0);
  EXPECT_EQ(Get("/page?id=" + std::to_string(page) + "&lg=en").status, 404);
  const testing::HttpReply after = Get("/img?n=" + std::to_string(picture));
  EXPECT_TRUE(after.status != 200 || after.body.empty()) << after.status << " " << after.body.size();
  EXPECT_EQ(Get("/").body, home_before);
  // Only the rows of the page (its links and search words) and of the
  // picture changed.
  const Rows now = ServerChecksums();
  ASSERT_EQ(now.size(), before.size());
  for (size_t i = 0; i < now.size(); ++i) {
    const std::string& table = now[i][0];
    if (table.ends_with(".page") || table.ends_with(".pict") || table.ends_with(".used") ||
        table.find(".search") != std::string::npos) {
      continue;
    }
    EXPECT_EQ(now[i], before[i]) << table;
  }
}

// Step 5: a wrong site password stores nothing; a request without a Host
// is refused.
void EndToEndTest::AWrongPasswordChangesNothingAndAnEmptyHostIsRefused() {
  const Rows before = ServerChecksums();
  Synchronizing("not the site password", [](TFWebTalking& w) {
    EXPECT_FALSE(w.Connected());
    EXPECT_FALSE(w.SyncAllButton()->isEnabled());
  });
  EXPECT_EQ(s_->asked, std::vector<std::string>{"Authentification Error!: Wrong Password!"});
  EXPECT_EQ(ServerChecksums(), before);

  testing::HttpRequest empty;
  empty.headers = {"Host:"};
  const testing::HttpReply refused = s_->server->Send(empty);
  EXPECT_EQ(refused.status, 400) << refused.body.substr(0, 300);
}

// One test: the steps share the program, the server and what each left,
// whichever way the test runner starts test programs.
TEST_F(EndToEndTest, ASiteOwnersRoad) {
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"ATypedTextIsPublishedAndSeenInTheBrowser", [this] { ATypedTextIsPublishedAndSeenInTheBrowser(); }},
      {"ASecondSynchronizeAllUploadsNothing", [this] { ASecondSynchronizeAllUploadsNothing(); }},
      {"AShrunkTextKeepsOnePartOnTheServer", [this] { AShrunkTextKeepsOnePartOnTheServer(); }},
      {"TheSecondLanguageShowsItsOwnText", [this] { TheSecondLanguageShowsItsOwnText(); }},
      {"ObjectsDeletedInTheEditorLeaveTheServer", [this] { ObjectsDeletedInTheEditorLeaveTheServer(); }},
      {"AWrongPasswordChangesNothingAndAnEmptyHostIsRefused",
       [this] { AWrongPasswordChangesNothingAndAnEmptyHostIsRefused(); }},
  };
  // Each step builds on what the ones before left: the first that fails
  // ends the road.
  for (const Step& step : steps) {
    s_->asked.clear();
    SCOPED_TRACE(step.name);
    step.run();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace lumen
