// The CSS style chooser and the style editor, as lumdesk shows them: opened
// from Tools > "CSS Styles" of the logged-in program over a real database.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <algorithm>
#include <fstream>
#include <map>

#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_style_pages.h"
#include "editor/app/admin_dialogs.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/core/content/css_style_list.h"
#include "editor/core/content/css_style_set.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/picture_picker.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "foundation/tag_utils.h"
#include "editor/core/admin/connection_profiles.h"
#include "richtext/model/style_sheet.h"
#include "testing/headless_browser.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// A site with two style sets in the folder "CSS STYLES": "Plain" (id
// plain_, a rule for h1) and "Bright" (id bright_, no parts yet), the
// administrator "webmaster" and "clerk", who may log in and nothing more.
class CssStylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    testing::LoadLocalSchema(db_, "webmaster");
    testing::AddLoginOnlyUser(db_, 2, "clerk", "clerkpw", "Clerk");
    site_ = Insert("", 0, "Demo", "site", "", 0);
    folder_ = Insert("folder", site_, "CSS STYLES", "htmobjcss", "0001", 0);
    plain_ = Insert("item", folder_, "Plain", "htmobjcss", "0002", 1);
    bright_ = Insert("item", folder_, "Bright", "htmobjcss", "", 1);
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('htmobjcss'," + std::to_string(plain_) +
             ",'<css c0=\"h1\" count=\"1\" /><h1><fontstyle fontcolor=\"#0000FF\" /></h1>',1)");
    ini_ = std::make_unique<testing::LumdeskIni>(db_);
  }
  void TearDown() override { ini_.reset(); }

  int Insert(const std::string& label, int parent, const std::string& name, const std::string& type,
             const std::string& sst, int level) {
    db_.Exec("INSERT INTO rtree (label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES ('" + label + "'," +
             std::to_string(parent) + ",'" + name + "','" + type + "','" + sst + "'," + std::to_string(level) +
             ",1,1)");
    return std::stoi(db_.Scalar("SELECT MAX(id) FROM rtree"));
  }

  void LogIn(TLumdesk& app, const QString& user, const QString& password) {
    app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
    testing::ScriptLogin(app, user, password);
    app.DM().AM.Execute("AAuthorization");
    app.Prompt().OnShow = [this](QMessageBox& box) {
      messages_.push_back(box.text().toStdString());
      box.button(QMessageBox::Yes) != nullptr ? box.button(QMessageBox::Yes)->click() : box.accept();
    };
  }

  // Runs `with` on the chooser opened from the Tools menu.
  bool WithChooser(TLumdesk& app, const std::function<void(TFCSSChoice&)>& with) {
    return testing::WithModal<TFCSSChoice>(
        [&] { app.FMain().Actions()->Action("ACssStyleChoice")->trigger(); },
        [&](TFCSSChoice& chooser) {
          with(chooser);
          chooser.reject();
        });
  }

  // Clicks the style set `name` in the chooser's tree.
  static void ClickSet(TFCSSChoice& chooser, const QString& name) {
    QTreeWidget& tree = *chooser.TreeWidget();
    QTreeWidgetItem* folder = testing::FindItem(tree, "CSS STYLES");
    ASSERT_NE(folder, nullptr);
    folder->setExpanded(true);
    QTreeWidgetItem* set = testing::FindItem(tree, name);
    ASSERT_NE(set, nullptr) << name.toStdString();
    testing::ClickItem(tree, set);
  }

  // Runs `with` on the style editor opened by the chooser's "Edit" for set
  // `name`.
  bool WithEditor(TLumdesk& app, const QString& name, const std::function<void(TFCssStyles&)>& with) {
    bool opened = false;
    WithChooser(app, [&](TFCSSChoice& chooser) {
      ClickSet(chooser, name);
      EXPECT_TRUE(chooser.ButtonEdit()->isEnabled());
      opened = testing::WithModal<TFCssStyles>([&] { chooser.ButtonEdit()->click(); },
                                               [&](TFCssStyles& editor) {
                                                 with(editor);
                                                 if (editor.isVisible()) editor.reject();
                                               });
    });
    return opened;
  }

  // A picture "Red" in the folder "Images": a small red bitmap; its id.
  int AddRedPicture() {
    const int images = Insert("folder", site_, "Images", "htmobjimg", "0001", 0);
    const int red = Insert("item", images, "Red", "htmobjimg", "0002", 1);
    db_.Exec("INSERT INTO blb (id_fk_rtree,label,queue,blb) VALUES (" + std::to_string(red) + ",'htmobjimg',1,'" +
             testing::BmpHex() + "')");
    return red;
  }

  std::string Parts(int id) const {
    std::string text;
    for (const auto& row : db_.Query("SELECT blb FROM blb WHERE label='htmobjcss' AND id_fk_rtree=" +
                                     std::to_string(id) + " ORDER BY queue")) {
      text += row[0];
    }
    return text;
  }

  testing::ScratchDatabase db_;
  std::unique_ptr<testing::LumdeskIni> ini_;
  std::vector<std::string> messages_;
  int site_ = 0, folder_ = 0, plain_ = 0, bright_ = 0;
};

// The page shown: a key may stand on two pages (width and height).
QWidget& Page(QWidget& editor) { return *editor.findChild<QStackedWidget*>()->currentWidget(); }

template <class T>
T* Control(QWidget& editor, const std::string& key) {
  T* c = Page(editor).findChild<T*>(QString::fromStdString(key));
  EXPECT_NE(c, nullptr) << key;
  return c;
}

void Click(TFCssStyles& editor, const QString& node) {
  QTreeWidget* tree = editor.findChild<QTreeWidget*>("TVTagClassList");
  QTreeWidgetItem* item = testing::FindItem(*tree, node);
  ASSERT_NE(item, nullptr) << node.toStdString();
  tree->scrollToItem(item);
  testing::ClickItem(*tree, item);
}

// Sets a page control as typing or picking does.
void Put(QWidget& editor, const std::string& key, const QString& value) {
  QWidget* w = Page(editor).findChild<QWidget*>(QString::fromStdString(key));
  ASSERT_NE(w, nullptr) << key;
  testing::PutAsTyped(*w, value);
}

QString Shown(QWidget& editor, const std::string& key) {
  QWidget* w = Page(editor).findChild<QWidget*>(QString::fromStdString(key));
  if (w == nullptr) return "<missing>";
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* box = qobject_cast<QCheckBox*>(w)) return box->isChecked() ? "true" : "false";
  return "<?>";
}

// Whether `dialog` stands where Qt opens a dialog over the window it
// belongs to: centred over it, then moved as little as keeps it on the
// screen.
::testing::AssertionResult Over(const QWidget& dialog, const QWidget& parent) {
  QRect over(QPoint(0, 0), dialog.frameGeometry().size());
  over.moveCenter(parent.frameGeometry().center());
  const QRect screen = parent.screen()->availableGeometry();
  over.moveLeft(std::max(screen.left(), std::min(over.left(), screen.right() + 1 - over.width())));
  over.moveTop(std::max(screen.top(), std::min(over.top(), screen.bottom() + 1 - over.height())));
  const QPoint off = dialog.frameGeometry().topLeft() - over.topLeft();
  if (off.manhattanLength() <= 2) return ::testing::AssertionSuccess();
  const auto text = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  return ::testing::AssertionFailure() << dialog.windowTitle().toStdString() << " opened at "
                                       << text(dialog.frameGeometry()) << ", its parent stands at "
                                       << text(parent.frameGeometry());
}

// The chooser, the style editor and its class list open over the window
// they belong to (not at the screen's corner, over the main window's menu
// bar) until a place of theirs is stored; the chooser and the editor keep
// the place they were left at when they close, and open there again
// wherever the main window stands.
TEST_F(CssStylesTest, TheStyleWindowsOpenOverTheirParentUntilTheirPlaceIsStored) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  app.FMain().setGeometry(100, 80, 600, 450);
  const QPoint chooser_place(30, 40), editor_place(10, 20);
  ASSERT_TRUE(testing::WithModal<TFCSSChoice>(
      [&] { app.FMain().Actions()->Action("ACssStyleChoice")->trigger(); },
      [&](TFCSSChoice& chooser) {
        EXPECT_TRUE(Over(chooser, app.FMain()));
        ClickSet(chooser, "Plain");
        EXPECT_TRUE(testing::WithModal<TFCssStyles>([&] { chooser.ButtonEdit()->click(); },
                                                    [&](TFCssStyles& editor) {
                                                      EXPECT_TRUE(Over(editor, chooser));
                                                      EXPECT_TRUE(testing::WithModal<TFEditList>(
                                                          [&] { editor.AListCSSClassForm(); },
                                                          [&](TFEditList& list) { EXPECT_TRUE(Over(list, editor)); }));
                                                      editor.setGeometry(QRect(editor_place, editor.size()));
                                                      editor.ACancel();
                                                    }));
        chooser.setGeometry(QRect(chooser_place, chooser.size()));
        chooser.findChild<QPushButton*>("Done")->click();
      }));

  app.FMain().setGeometry(150, 120, 600, 450);
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    EXPECT_EQ(editor.geometry().topLeft(), editor_place);
    EXPECT_EQ(editor.parentWidget()->geometry().topLeft(), chooser_place);
  }));
}

TEST_F(CssStylesTest, ApplyWritesTheLinkOfEachCallingKind) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  TDM& dm = app.DM();
  struct Case {
    TXnLUMGATEFrame frame;
    const char* label;
  };
  const Case cases[] = {
      {xnlumgateOBJECTTEXT, "csstext"},          {xnlumgateOBJECTTEXTTMPL, "csstext"},
      {xnlumgateSEARCHMACHINETMPL, "csssearcht"}, {xnlumgateSEARCHFORM, "csssearch"},
      {xnlumgateGALLERYTMPL, "cssgalleryt"},      {xnlumgateVIRTUALPATHTMPL, "cssvirtpath"},
      {xnlumgateVOTESTMPL, "cssvotetmpl"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int object = Insert("item", 0, "Object " + std::to_string(++n), "x", "", 1);
    db_.Exec("INSERT INTO used (id,label,uid,did,lang) VALUES (" + std::to_string(100 + n) + ",'" +
             std::string(c.label) + "'," + std::to_string(plain_) + "," + std::to_string(object) + ",'')");
    dm.Frames.ShowFrame(c.frame);
    dm.Context.CurrentSelectId = object;
    ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
      // The linked set shows at once.
      EXPECT_TRUE(chooser.Preview().startsWith("h1 { color: #0000FF;")) << chooser.Preview().toStdString();
      ClickSet(chooser, "Bright");
      EXPECT_EQ(chooser.Preview(), "Style not define!");
      ASSERT_TRUE(chooser.ButtonApply()->isEnabled());
      chooser.ButtonApply()->click();
    }));
    EXPECT_EQ(db_.Scalar("SELECT GROUP_CONCAT(uid) FROM used WHERE label='" + std::string(c.label) +
                         "' AND did=" + std::to_string(object)),
              std::to_string(bright_));
  }
  // A frame whose object uses no style set: nothing to apply to.
  dm.Frames.ShowFrame(xnlumgateHTMLPAGE);
  ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
    ClickSet(chooser, "Plain");
    EXPECT_FALSE(chooser.ButtonApply()->isEnabled());
    EXPECT_TRUE(chooser.ButtonEdit()->isEnabled());
    testing::Screenshot(chooser, "css_style_chooser.png");
  }));
  app.FMain().close();
}

TEST_F(CssStylesTest, AnotherSetForATextMakesThePagesShowingItNewVersions) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  TDM& dm = app.DM();
  const int text = Insert("item", 0, "Text", "htmobjtext", "", 1);
  const int shows = Insert("item", 0, "Shows it", "htmlpage", "", 1);
  const int other = Insert("item", 0, "Shows another", "htmlpage", "", 1);
  db_.Exec("INSERT INTO used (id,label,uid,did,lang) VALUES (1,'textpage'," + std::to_string(text) + "," +
           std::to_string(shows) + ",'en'),(2,'textpage'," + std::to_string(text + 100) + "," +
           std::to_string(other) + ",'en'),(3,'csstext'," + std::to_string(plain_) + "," + std::to_string(text) +
           ",'')");
  const auto versions = [&] {
    return db_.Scalar("SELECT GROUP_CONCAT(vers ORDER BY id) FROM rtree WHERE id IN (" + std::to_string(text) + "," +
                      std::to_string(shows) + "," + std::to_string(other) + ")");
  };
  dm.Frames.ShowFrame(xnlumgateOBJECTTEXT);
  dm.Context.CurrentSelectId = text;
  struct Case {
    const char* set;
    const char* versions;  // text, the page showing it, another page
  };
  // The same set again changes nothing the server shows.
  for (const Case& c : {Case{"Bright", "1,2,1"}, Case{"Bright", "1,2,1"}, Case{"Plain", "1,3,1"}}) {
    SCOPED_TRACE(c.set);
    ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
      ClickSet(chooser, c.set);
      chooser.ButtonApply()->click();
    }));
    EXPECT_EQ(versions(), c.versions);
  }
  app.FMain().close();
}

TEST_F(CssStylesTest, WithoutTheRightsAUserPreviewsAndAppliesButStoresNothing) {
  TLumdesk app;
  LogIn(app, "clerk", "clerkpw");
  TDM& dm = app.DM();
  ASSERT_EQ(dm.XnAdml.UserId(), 2);
  const int text = Insert("item", 0, "Text", "htmobjtext", "", 1);
  dm.Frames.ShowFrame(xnlumgateOBJECTTEXT);
  dm.Context.CurrentSelectId = text;
  ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
    ClickSet(chooser, "Plain");
    EXPECT_TRUE(chooser.Preview().startsWith("h1 { color: #0000FF;")) << chooser.Preview().toStdString();
    EXPECT_FALSE(chooser.ButtonEdit()->isEnabled());
    EXPECT_FALSE(dm.AM.Execute("AEditStyle"));
    // Nor is a new set offered.
    QTreeWidget& tree = *chooser.TreeWidget();
    const QPoint at = tree.visualItemRect(testing::FindItem(tree, "Plain")).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    std::string offered = "absent";
    EXPECT_TRUE(testing::WithPopup([&] { QApplication::sendEvent(tree.viewport(), &event); }, [&](QMenu& menu) {
      for (QAction* a : menu.actions())
        if (a->text() == "New CSS Styles") offered = a->isEnabled() ? "enabled" : "disabled";
      menu.close();
    }));
    EXPECT_EQ(offered, "disabled");
    chooser.ButtonApply()->click();
  }));
  EXPECT_EQ(db_.Scalar("SELECT uid FROM used WHERE label='csstext' AND did=" + std::to_string(text)),
            std::to_string(plain_));

  // An editor opened directly (as the property dialog opens it) refuses OK.
  const std::string before = Parts(plain_);
  TFCssStyles editor(dm.XnRun, dm.XnBlobDataExchange, &dm.XnAdml, app.Prompt(), &dm.CheckIniFile);
  editor.SetStyle(plain_, "Changed");
  editor.AInitialize();
  Click(editor, "h1");
  editor.LBCategoryClick(1);
  Put(editor, "fontsize", "30");
  EXPECT_FALSE(editor.AOk());
  EXPECT_EQ(Parts(plain_), before);
  EXPECT_EQ(db_.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(plain_)), "Plain");
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "Storing CSS styles needs the right \"adm\" or \"sitecss\".");
  app.FMain().close();
}

// (page, control key, value typed) -> what the stored block holds -> what the
// control shows after the editor is opened again.
struct PageCase {
  int page;
  const char* key;
  const char* value;
  const char* measure;  // "" for none
  const char* stored;   // expected in the stored h1 block
  const char* shown;    // the control's text after reopening
};

const PageCase kPageCases[] = {
    {1, "fontsize", "12", "points", "fontsize=\"12\" fontsizem=\"points\"", "12"},
    {1, "weight", "bold", "", "weight=\"bold\"", "bold"},
    {1, "lineheight", "3", "ems", "lineheight=\"3\" lineheightm=\"ems\"", "3"},
    {1, "fontcolor", "ff0000", "", "fontcolor=\"#ff0000\"", "#FF0000"},
    {2, "bghorpos", "20", "mm", "bghorpos=\"20\" bghorposm=\"mm\"", "20"},
    {2, "bgrepeat", "repeat-x", "", "bgrepeat=\"repeat-x\"", "repeat-x"},
    {3, "blwordspacing", "2", "ems", "blwordspacing=\"2\"", "2"},
    {3, "blletterspacing", "3", "pixels", "blletterspacing=\"3\" blletterspacingm=\"pixels\"", "3"},
    {3, "bltextindent", "4", "pixels", "bltextindent=\"4\" bltextindentm=\"pixels\"", "4"},
    {3, "bldisplay", "block", "", "bldisplay=\"block\"", "block"},
    {4, "boxwidth", "10", "%", "boxwidth=\"10\" boxwidthm=\"%\"", "10"},
    {4, "boxpadtop", "5", "", "boxpadtop=\"5\" boxpadright=\"5\" boxpadbottom=\"5\" boxpadleft=\"5\"", "5"},
    {5, "borderstyletop", "dashed", "", "borderstyletop=\"dashed\"", "dashed"},
    {5, "borderwidthtop", "thick", "", "borderwidthtop=\"thick\"", "thick"},
    {6, "listtype", "square", "", "listtype=\"square\"", "square"},
    {7, "placeleft", "7", "cm", "placeleft=\"7\" placeleftm=\"cm\"", "7"},
    {7, "poszindex", "3", "", "poszindex=\"3\"", "3"},
    {8, "visualeffectcursor", "hand", "", "visualeffectcursor=\"hand\"", "hand"},
    {9, "facecolor", "00ff00", "", "facecolor=\"#00ff00\"", "#00FF00"},
};

TEST_F(CssStylesTest, EveryPageStoresItsKeysAndShowsThemAgainAfterReopening) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    EXPECT_EQ(editor.findChild<QLabel*>("CurrentLower")->text(), "<H1>");
    // Underline after None leaves only the underline flag.
    editor.LBCategoryClick(1);
    Control<QCheckBox>(editor, "none")->click();
    Control<QCheckBox>(editor, "underline")->click();
    EXPECT_FALSE(Control<QCheckBox>(editor, "none")->isChecked());
    int page = 1;
    for (const PageCase& c : kPageCases) {
      if (c.page != page) {
        editor.LBCategoryClick(c.page);
        page = c.page;
        ASSERT_EQ(editor.LastPage(), page) << c.key;
      }
      Put(editor, c.key, c.value);
      if (*c.measure != '\0') {
        ASSERT_TRUE(Control<QComboBox>(editor, std::string(c.key) + "m")->isEnabled()) << c.key;
        Put(editor, std::string(c.key) + "m", c.measure);
      }
      if (std::string_view(c.key) == "boxpadtop") {
        // Same for all (on by default) fills the other sides at once.
        EXPECT_EQ(Shown(editor, "boxpadleft"), "5");
        EXPECT_FALSE(Control<QLineEdit>(editor, "boxpadleft")->isEnabled());
      }
    }
    editor.findChild<QLineEdit*>("Name")->setText("Plain look");
    EXPECT_TRUE(editor.AOk());
  }));
  EXPECT_EQ(db_.Scalar("SELECT CONCAT(name,'|',sst,'|',vers) FROM rtree WHERE id=" + std::to_string(plain_)),
            "Plain look|0002|2");
  const std::string stored = Parts(plain_);
  const std::string h1 = CssBlockOf(stored, "h1");
  for (const PageCase& c : kPageCases) EXPECT_NE(h1.find(c.stored), std::string::npos) << c.key << " in " << h1;
  EXPECT_NE(h1.find("<decoration underline=\"true\" />"), std::string::npos) << h1;
  EXPECT_EQ(stored.rfind("<css c0=\"h1\" count=\"1\" />", 0), 0u) << stored;

  ASSERT_TRUE(WithEditor(app, "Plain look", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    for (const PageCase& c : kPageCases) {
      editor.LBCategoryClick(c.page);
      EXPECT_EQ(Shown(editor, c.key), c.shown) << c.key;
      if (*c.measure != 0) {
        EXPECT_EQ(Shown(editor, std::string(c.key) + "m"), c.measure) << c.key;
      }
    }
    editor.LBCategoryClick(1);
    EXPECT_EQ(Shown(editor, "underline"), "true");
    EXPECT_EQ(Shown(editor, "none"), "false");
    for (int p = 0; p <= 9; ++p) {
      editor.LBCategoryClick(p);
      testing::Screenshot(editor, QString("css_style_editor_page%1.png").arg(p));
    }
  }));
  app.FMain().close();
}

TEST_F(CssStylesTest, AddImagePicksABackgroundPictureThroughThePicturePicker) {
  const int images = Insert("folder", site_, "Images", "htmobjimg", "0001", 0);
  const int red = Insert("item", images, "Red", "htmobjimg", "0002", 1);
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  // Opens the picture's menu and runs "Add Image" with `pick` on the picker.
  auto add_image = [](QLabel& label, const std::function<void(TFLoadTriPict&)>& pick) {
    bool picked = false;
    testing::WithPopup([&] { emit label.customContextMenuRequested(QPoint(4, 4)); },
                       [&](QMenu& menu) {
                         QAction* add = nullptr;
                         for (QAction* a : menu.actions())
                           if (a->text() == "Add Image") add = a;
                         EXPECT_TRUE(add != nullptr && add->isEnabled());
                         if (add == nullptr || !add->isEnabled()) {
                           menu.close();
                           return;
                         }
                         picked = testing::WithModal<TFLoadTriPict>([&] { add->trigger(); }, pick);
                         menu.close();
                       });
    return picked;
  };
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    editor.LBCategoryClick(2);
    QLabel* label = Control<QLabel>(editor, "bgimage");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(add_image(*label, [&](TFLoadTriPict& picker) {
      EXPECT_EQ(picker.Value(), -1);
      picker.Tree()->expandAll();
      QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), "Red");
      ASSERT_NE(item, nullptr);
      testing::ClickItem(*picker.Tree(), item);
      picker.DoneButton()->click();
    }));
    EXPECT_EQ(label->text(), "Picture " + QString::number(red));
    // Closed without a choice, the picker hands back the picture shown.
    ASSERT_TRUE(add_image(*label, [&](TFLoadTriPict& picker) {
      EXPECT_EQ(picker.Value(), red);
      picker.DoneButton()->click();
    }));
    EXPECT_EQ(label->text(), "Picture " + QString::number(red));
    EXPECT_TRUE(editor.AOk());
  }));
  EXPECT_NE(CssBlockOf(Parts(plain_), "h1").find("bgimage=\"" + std::to_string(red) + "\""), std::string::npos) << Parts(plain_);

  // "Not Use Image" takes the picture away again.
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    editor.LBCategoryClick(2);
    QLabel* label = Control<QLabel>(editor, "bgimage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Picture " + QString::number(red));
    ASSERT_TRUE(add_image(*label, [&](TFLoadTriPict& picker) {
      picker.NotUseButton()->click();
      picker.DoneButton()->click();
    }));
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(editor.AOk());
  }));
  EXPECT_EQ(CssBlockOf(Parts(plain_), "h1").find("bgimage=\"" + std::to_string(red) + "\""), std::string::npos) << Parts(plain_);
  app.FMain().close();
}

// A picture set on a page shows as the picture itself: the background on
// its page, the bullet on the list page.
TEST_F(CssStylesTest, BackgroundAndBulletPagesShowTheirPictures) {
  AddRedPicture();
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  struct Case {
    int page;
    const char* key;
  };
  for (const Case c : {Case{2, "bgimage"}, Case{6, "listimage"}}) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
      Click(editor, "h1");
      editor.LBCategoryClick(c.page);
      QLabel* label = Control<QLabel>(editor, c.key);
      ASSERT_NE(label, nullptr);
      testing::WithPopup([&] { emit label->customContextMenuRequested(QPoint(4, 4)); }, [&](QMenu& menu) {
        for (QAction* a : menu.actions()) {
          if (a->text() != "Add Image") continue;
          testing::WithModal<TFLoadTriPict>([&] { a->trigger(); }, [&](TFLoadTriPict& picker) {
            picker.Tree()->expandAll();
            testing::ClickItem(*picker.Tree(), testing::FindItem(*picker.Tree(), "Red"));
            picker.DoneButton()->click();
          });
        }
        menu.close();
      });
      EXPECT_EQ(label->text(), "");
      ASSERT_FALSE(label->pixmap().isNull());
      EXPECT_EQ(label->pixmap().size(), QSize(16, 12));
      EXPECT_EQ(label->pixmap().toImage().pixelColor(3, 3), QColor(Qt::red));
      testing::Screenshot(editor, QString("css_style_page_%1.png").arg(c.key));
      EXPECT_TRUE(editor.AOk());
    }));
    // Opened again, the stored picture shows.
    ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
      Click(editor, "h1");
      editor.LBCategoryClick(c.page);
      QLabel* label = Control<QLabel>(editor, c.key);
      ASSERT_NE(label, nullptr);
      EXPECT_FALSE(label->pixmap().isNull());
      editor.reject();
    }));
  }
  app.FMain().close();
}

// "Insert NONE attribute" sets the background to none: the preview then
// shows no picture and no word, before the save and after it.
TEST_F(CssStylesTest, NoneForTheBackgroundEmptiesItsPreview) {
  AddRedPicture();
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  // Runs `entry` of the picture's menu, and `pick` on the picker it opens.
  auto run_entry = [](QLabel& label, const QString& entry, const std::function<void(TFLoadTriPict&)>& pick) {
    bool found = false;
    testing::WithPopup([&] { emit label.customContextMenuRequested(QPoint(4, 4)); }, [&](QMenu& menu) {
      for (QAction* a : menu.actions()) {
        if (a->text() != entry) continue;
        found = true;
        if (pick) {
          testing::WithModal<TFLoadTriPict>([&] { a->trigger(); }, pick);
        } else {
          a->trigger();
        }
      }
      menu.close();
    });
    return found;
  };
  auto empty = [](const QLabel& label) { return label.text().isEmpty() && label.pixmap().isNull(); };
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    editor.LBCategoryClick(2);
    QLabel* label = Control<QLabel>(editor, "bgimage");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(run_entry(*label, "Add Image", [](TFLoadTriPict& picker) {
      picker.Tree()->expandAll();
      testing::ClickItem(*picker.Tree(), testing::FindItem(*picker.Tree(), "Red"));
      picker.DoneButton()->click();
    }));
    ASSERT_FALSE(label->pixmap().isNull());
    ASSERT_TRUE(run_entry(*label, "Insert \"NONE\" attribute", nullptr));
    EXPECT_TRUE(empty(*label)) << label->text().toStdString();
    EXPECT_TRUE(editor.AOk());
  }));
  EXPECT_NE(CssBlockOf(Parts(plain_), "h1").find("bgimage=\"none\""), std::string::npos) << Parts(plain_);
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    editor.LBCategoryClick(2);
    QLabel* label = Control<QLabel>(editor, "bgimage");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(empty(*label)) << label->text().toStdString();
    editor.reject();
  }));
  app.FMain().close();
}

TEST_F(CssStylesTest, MeasureRuleAndPlaceholderRefusal) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    // No item: a page click shows the item page again.
    editor.LBCategoryClick(1);
    EXPECT_EQ(editor.LastPage(), -1);
    EXPECT_EQ(editor.findChild<QLabel*>("CurrentLower")->text(), "No Data");
    Click(editor, "a:hover");
    editor.LBCategoryClick(1);
    Put(editor, "fontsize", "12");
    Put(editor, "fontsizem", "points");
    EXPECT_TRUE(Control<QComboBox>(editor, "fontsizem")->isEnabled());
    Put(editor, "fontsize", "larger");
    EXPECT_FALSE(Control<QComboBox>(editor, "fontsizem")->isEnabled());
    EXPECT_EQ(Shown(editor, "fontsizem"), "pixels");

    editor.LBCategoryClick(3);
    Put(editor, "blwordspacing", "[value]");
    EXPECT_TRUE(Control<QComboBox>(editor, "blwordspacingm")->isEnabled());
    messages_.clear();
    editor.LBCategoryClick(4);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Change \"[value]\" on numeric!");
    EXPECT_EQ(editor.LastPage(), 3);
    EXPECT_FALSE(editor.AOk());  // OK refuses the same way
    Put(editor, "blwordspacing", "4");
    editor.LBCategoryClick(0);
    EXPECT_NE(editor.WorkingText().find("<a:hover>"), std::string::npos);
    EXPECT_TRUE(editor.AOk());
  }));
  EXPECT_EQ(Parts(plain_).rfind("<css c0=\"a\" c1=\"h1\" count=\"2\" />", 0), 0u) << Parts(plain_);
  app.FMain().close();
}

// A size typed for h1 on the "Type" page, then another rule clicked and
// given its own size: OK stores both, whether the click came after the
// "Current Item" page was shown again (the way the tree is reached) or
// while the "Type" page still showed h1's unsaved value.
TEST_F(CssStylesTest, ClickingAnotherRuleKeepsTheShownRulesUnsavedEdit) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  struct Case {
    const char* name;
    bool back_to_the_tree_page;
  };
  for (const Case& c : {Case{"through Current Item", true}, Case{"from the page shown", false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WithEditor(app, "Bright", [&](TFCssStyles& editor) {
      Click(editor, "h1");
      editor.LBCategoryClick(1);
      Put(editor, "fontsize", "14");
      if (c.back_to_the_tree_page) editor.LBCategoryClick(0);
      Click(editor, "h2");
      // The page shown now shows the rule clicked, not what h1 was given.
      if (!c.back_to_the_tree_page) EXPECT_EQ(Shown(editor, "fontsize").toStdString(), "");
      editor.LBCategoryClick(1);
      Put(editor, "fontsize", "20");
      EXPECT_TRUE(editor.AOk());
    }));
    ASSERT_TRUE(WithEditor(app, "Bright", [&](TFCssStyles& editor) {
      for (const auto& [rule, size] : {std::pair{"h1", "14"}, std::pair{"h2", "20"}}) {
        Click(editor, rule);
        editor.LBCategoryClick(1);
        EXPECT_EQ(Shown(editor, "fontsize").toStdString(), size) << rule;
        editor.LBCategoryClick(0);
      }
    }));
    db_.Exec("DELETE FROM blb WHERE id_fk_rtree=" + std::to_string(bright_));
  }
  // A value the page refuses keeps the click from leaving the rule, as it
  // keeps a page click from leaving the page.
  ASSERT_TRUE(WithEditor(app, "Bright", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    editor.LBCategoryClick(1);
    Put(editor, "fontsize", "1<2");
    messages_.clear();
    Click(editor, "h2");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(editor.LastPage(), 1);
    EXPECT_EQ(editor.findChild<QLabel*>("CurrentLower")->text().toStdString(), "<H1>");
    EXPECT_EQ(Shown(editor, "fontsize").toStdString(), "1<2");
  }));
  app.FMain().close();
}

TEST_F(CssStylesTest, AnUnreadableSetOpensWithAMessageAndRefusesOk) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  TDM& dm = app.DM();
  db_.Exec("RENAME TABLE blb TO blb_away");
  TFCssStyles editor(dm.XnRun, dm.XnBlobDataExchange, &dm.XnAdml, app.Prompt(), &dm.CheckIniFile);
  editor.SetStyle(plain_, "Plain");
  messages_.clear();
  editor.AInitialize();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("The CSS styles could not be read from the database:", 0), 0u) << messages_[0];
  EXPECT_FALSE(editor.findChild<QPushButton*>("OK")->isEnabled());
  EXPECT_FALSE(editor.AOk());
  db_.Exec("RENAME TABLE blb_away TO blb");
  EXPECT_EQ(Parts(plain_), "<css c0=\"h1\" count=\"1\" /><h1><fontstyle fontcolor=\"#0000FF\" /></h1>");
  EXPECT_EQ(db_.Scalar("SELECT sst FROM rtree WHERE id=" + std::to_string(plain_)), "0002");
  app.FMain().close();
}

TEST_F(CssStylesTest, CopyPasteClearAndTheFontList) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    QTreeWidget* tree = editor.findChild<QTreeWidget*>("TVTagClassList");
    tree->setCurrentItem(testing::FindItem(*tree, "h1"));
    editor.ACopyStyle();
    Click(editor, "h2");
    editor.APasteStyle();
    editor.LBCategoryClick(1);
    EXPECT_EQ(Shown(editor, "fontcolor"), "#0000FF");  // pasted from h1
    // The font list dialog hands its list back in order.
    testing::WithModal<TFEditList>([&] { Page(editor).findChild<QPushButton*>("fontlist")->click(); },
                                   [](TFEditList& list) {
                                     auto* name = list.findChild<QComboBox*>("Name");
                                     for (const char* f : {"Verdana", "Bad;Name", "serif"}) {
                                       name->setCurrentText(f);
                                       list.Add();
                                     }
                                     list.Done();
                                   });
    EXPECT_EQ(messages_.size(), 1u);  // "Bad;Name" refused
    editor.LBCategoryClick(0);
    // Clearing h1 removes its block.
    Click(editor, "h1");
    editor.AClearTagClass();
    EXPECT_EQ(CssBlockOf(editor.WorkingText(), "h1"), "");
    EXPECT_TRUE(editor.AOk());
  }));
  const std::string stored = Parts(plain_);
  EXPECT_EQ(stored,
            "<css c0=\"h2\" count=\"1\" /><h2><fonts f0=\"Verdana\" f1=\"serif\" count=\"2\" />"
            "<fontstyle fontcolor=\"#0000FF\" /></h2>");
  app.FMain().close();
}

// The font lists (a style's, a menu template's) are kept one font a line
// where the template stores them: a font name with a line break, added or
// edited in, is refused with a "Warning!" and the list is left as it was.
TEST_F(CssStylesTest, AFontNameThatWouldBreakTheListOrTheServedCssIsRefused) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
    Click(editor, "h1");
    editor.LBCategoryClick(1);
    testing::WithModal<TFEditList>([&] { Page(editor).findChild<QPushButton*>("fontlist")->click(); },
                                   [&](TFEditList& list) {
      auto* name = list.findChild<QComboBox*>("Name");
      auto* listed = list.findChild<QListWidget*>("List");
      ASSERT_NE(name, nullptr);
      ASSERT_NE(listed, nullptr);
      name->setCurrentText("Verdana");
      list.Add();
      ASSERT_EQ(listed->count(), 1);
      const std::string line_break = "A font name cannot hold a line break.";
      const std::string breaks_css = "A font name cannot hold quotes, \"\\\", \"{\" or \"}\".";
      // A line break would make two fonts of one in the stored list; the
      // rest would end the quoted name, the declaration or the rule early
      // in the served CSS.
      const std::pair<const char*, const std::string&> refused[] = {
          {"Arial\r\nserif", line_break}, {"Arial\nserif", line_break},  {"Arial\rserif", line_break},
          {"Times \"New", breaks_css},     {"Times' New", breaks_css},    {"Arial}", breaks_css},
          {"{Arial", breaks_css},          {"Arial\\", breaks_css},
      };
      for (const auto& [typed, why] : refused) {
        SCOPED_TRACE(typed);
        messages_.clear();
        name->setCurrentText(typed);
        list.Add();
        listed->setCurrentRow(0);
        name->setCurrentText(typed);
        list.Edit();
        EXPECT_EQ(list.GetList(), std::vector<std::string>{"Verdana"});
        EXPECT_EQ(messages_, std::vector<std::string>(2, why));
      }
      list.Done();
    });
    EXPECT_TRUE(editor.AOk());
  }));
  EXPECT_EQ(Parts(plain_),
            "<css c0=\"h1\" count=\"1\" /><h1><fonts f0=\"Verdana\" count=\"1\" />"
            "<fontstyle fontcolor=\"#0000FF\" /></h1>");
  app.FMain().close();
}

TEST_F(CssStylesTest, ClassListEditsKeepTheCurrentRecordAndRefuseConfusingNames) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  ASSERT_TRUE(WithEditor(app, "Bright", [&](TFCssStyles& editor) {
    auto add_classes = [&](const std::vector<QString>& names) {
      testing::WithModal<TFEditList>([&] { editor.AListCSSClassForm(); },
                                     [&](TFEditList& list) {
                                       auto* name = list.findChild<QComboBox*>("Name");
                                       for (const QString& n : names) {
                                         name->setCurrentText(n);
                                         list.Add();
                                       }
                                       list.Done();
                                     });
    };
    add_classes({"note"});
    Click(editor, "note");
    editor.LBCategoryClick(1);
    Put(editor, "fontcolor", "#00AA00");
    Put(editor, "fontsize", "18");
    messages_.clear();
    add_classes({"box", "css", "two words", "wide"});  // "box" and "css" would read as declarations
    EXPECT_EQ(messages_.size(), 3u);
    EXPECT_NE(testing::FindItem(*editor.findChild<QTreeWidget*>("TVTagClassList"), "wide"), nullptr);
    EXPECT_EQ(testing::FindItem(*editor.findChild<QTreeWidget*>("TVTagClassList"), "box"), nullptr);
    // The next item starts from its own record, not from the page left.
    Click(editor, "wide");
    editor.LBCategoryClick(1);
    EXPECT_EQ(Shown(editor, "fontsize"), "");
    EXPECT_TRUE(editor.AOk());
  }));
  const std::string stored = Parts(bright_);
  EXPECT_EQ(stored,
            "<css c0=\".note\" c1=\".wide\" count=\"2\" /><note><fontstyle fontsize=\"18\" "
            "fontcolor=\"#00AA00\" /></note><wide></wide>");

  // Contract: the set loads into the derived styles, and its style sheet
  // gives the class its colour and size in a browser.
  TXNRStyle& sheet = app.DM().XNRStyle.Sheet();
  sheet.LoadCSSFromBase(bright_, false);
  int found = -1;
  for (int i = 0; i < sheet.CssStyles.Count(); ++i) {
    if (sheet.CssStyles.GetItem(i).CssTagName == "note") found = i;
  }
  ASSERT_GE(found, 0);
  bool styled = false;
  for (int i = 0; i < sheet.TextStyles.Count(); ++i) {
    const auto& style = sheet.TextStyles[i];
    if (style.CssId == bright_ && style.Color == 0x00AA00) styled = true;
  }
  EXPECT_TRUE(styled) << "a text style of colour #00AA00";

  if (!testing::BrowserInstalled()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  std::vector<std::string> lines;
  TXnTagFontStyleRules rules;
  TXnCssStyleList list;
  list.XnTagFontStyle = &rules;
  list.XnTagUtils = &app.DM().XnTagUtils;
  list.GetStyleSheet(stored, &lines);
  std::string css;
  for (const std::string& l : lines) css += l + "\n";
  testing::ScratchDir dir;
  const std::string page = dir.path() + "/page.html";
  std::ofstream(page) << "<html><head><style>" << css << "</style>" << testing::ResultsScript()
                      << "</head><body><p class=\"note\" id=\"n\">Note</p><script>"
                         "window.addEventListener('load',function(){var s=getComputedStyle(document."
                         "getElementById('n'));record('color',s.color);record('size',s.fontSize);});"
                         "</script></body></html>";
  const auto results = testing::Results(testing::DumpDom(page));
  EXPECT_EQ(results.at("color"), "rgb(0, 170, 0)") << css;
  EXPECT_EQ(results.at("size"), "18px") << css;
}

// A class name or a set's name the site's code page (windows-1251) lacks
// would be stored with "?" in it: the class is refused as it is added, the
// name when the set is stored, and nothing is written.
TEST_F(CssStylesTest, TextTheCodePageLacksIsRefused) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  const std::string before = Parts(bright_);
  const std::string name = db_.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(bright_));
  const QString cjk = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");
  auto told = [this] {
    return messages_.size() == 1 && messages_[0].find("code page (CP1251)") != std::string::npos;
  };
  ASSERT_TRUE(WithEditor(app, "Bright", [&](TFCssStyles& editor) {
    messages_.clear();
    testing::WithModal<TFEditList>([&] { editor.AListCSSClassForm(); },
                                   [&](TFEditList& list) {
                                     list.findChild<QComboBox*>("Name")->setCurrentText(cjk);
                                     list.Add();
                                     list.Done();
                                   });
    EXPECT_TRUE(told());
    EXPECT_EQ(testing::FindItem(*editor.findChild<QTreeWidget*>("TVTagClassList"), cjk), nullptr);
    messages_.clear();
    auto* set_name = editor.findChild<QLineEdit*>("Name");
    ASSERT_NE(set_name, nullptr);
    set_name->setText(cjk);
    EXPECT_FALSE(editor.AOk());
    EXPECT_TRUE(told());
  }));
  EXPECT_EQ(Parts(bright_), before);
  EXPECT_EQ(db_.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(bright_)), name);
}

// Value boxes of one declaration page typed into together (so that one
// value read as the end of another would show), beside a box given an
// ordinary value that must come back unchanged.
struct HostileFieldGroup {
  const char* name;
  int page;
  std::vector<const char*> keys;
  bool colour;  // shown back with "#" in front, its Latin letters in capitals
  const char* other;
  const char* other_value;
};

const HostileFieldGroup kHostileFieldGroups[] = {
    // An editable choice, a box with its measure and a choice with its measure.
    {"values", 3, {"bltextalign", "bltextindent", "blwordspacing"}, false, "blwhitespace", "nowrap"},
    {"colours typed by hand", 9, {"facecolor", "shadowcolor"}, true, "arrowcolor", "#00AA00"},
};

// The editor's look of a typed colour once stored.
QString ShownColour(const QString& typed) {
  if (typed.isEmpty() || typed == "#") return "#";
  QString shown;
  for (QChar c : typed) shown += c.unicode() < 128 ? c.toUpper() : c;
  return shown.startsWith('#') ? shown : "#" + shown;
}

// A value goes into an attribute of the stored tag form and from there into
// the CSS lumgate serves: each hostile text typed into each group of boxes
// is stored and shown again exactly, or OK refuses it with a warning and the
// stored set is unchanged. The element rows hold the tag names the stored set
// is made of. A refused text also keeps the editor on its page when another
// page is asked for.
TEST_F(CssStylesTest, AHostileValueIsStoredExactlyOrRefusedWithNothingStored) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  for (const HostileFieldGroup& group : kHostileFieldGroups) {
    SCOPED_TRACE(group.name);
    for (const testing::HostileText& hostile : testing::HostileTexts({"h1", "css", "block", "scrollbar"})) {
      SCOPED_TRACE(hostile.name);
      const std::string before = Parts(plain_);
      messages_.clear();
      std::vector<QString> typed;
      bool stored = false;
      ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
        Click(editor, "h1");
        editor.LBCategoryClick(group.page);
        for (const char* key : group.keys) {
          Put(editor, key, hostile.text);
          // A line edit keeps what fits its length: that is what was typed.
          typed.push_back(Shown(editor, key));
        }
        Put(editor, group.other, group.other_value);
        stored = editor.AOk();
        if (!stored && hostile.in_page) {
          editor.LBCategoryClick(1);
          EXPECT_EQ(editor.LastPage(), group.page) << "the refused text went into the record";
        }
      }));
      if (!hostile.in_page) EXPECT_FALSE(stored) << "text the code page lacks was stored";
      if (!stored) {
        EXPECT_FALSE(messages_.empty()) << "refused without a warning";
        EXPECT_EQ(Parts(plain_), before) << "a refused edit was stored";
        continue;
      }
      EXPECT_TRUE(messages_.empty()) << messages_.front();
      EXPECT_EQ(Parts(plain_).rfind("<css c0=\"h1\" count=\"1\" />", 0), 0u) << Parts(plain_).substr(0, 200);
      ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
        Click(editor, "h1");
        editor.LBCategoryClick(group.page);
        for (size_t i = 0; i < group.keys.size(); ++i) {
          const QString expected = group.colour ? ShownColour(typed[i]) : typed[i];
          EXPECT_EQ(Shown(editor, group.keys[i]).toStdString(), expected.toStdString()) << group.keys[i];
        }
        EXPECT_EQ(Shown(editor, group.other), group.other_value);
      }));
    }
  }
  app.FMain().close();
}

// Every table's checksum: a refusal leaves each as it was.
std::string ChecksumOfEveryTable(const testing::ScratchDatabase& db) {
  std::string tables;
  for (const auto& row : db.Query("SHOW TABLES")) tables += (tables.empty() ? "" : ",") + row[0];
  std::string out;
  for (const auto& row : db.Query("CHECKSUM TABLE " + tables)) out += row[0] + " " + row[1] + "\n";
  return out;
}

// The boxes of the declaration page shown that take free text, by key: the
// editable choices and the plain boxes (a colour box takes a colour and is
// left out). Walked, so that a box added later is swept too.
std::vector<std::pair<std::string, QWidget*>> PageTextBoxes(QWidget& editor) {
  std::vector<std::pair<std::string, QWidget*>> out;
  for (QWidget* w : Page(editor).findChildren<QWidget*>()) {
    if (!w->isEnabled() || w->objectName().isEmpty()) continue;
    auto* combo = qobject_cast<QComboBox*>(w);
    auto* edit = qobject_cast<QLineEdit*>(w);
    if ((combo != nullptr && combo->isEditable()) ||
        (edit != nullptr && edit->validator() == nullptr && edit->placeholderText() != "Web Color"))
      out.emplace_back(w->objectName().toStdString(), w);
  }
  return out;
}

QString BoxText(QWidget* w) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
  return qobject_cast<QLineEdit*>(w)->text();
}

// The texts of a list, in order.
std::vector<QString> ListTexts(QListWidget& list) {
  std::vector<QString> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text());
  return out;
}

// Texts told short: each one's length and start.
std::string Told(const std::vector<QString>& texts) {
  std::string out;
  for (const QString& t : texts) out += "[" + std::to_string(t.size()) + ": " + t.left(40).toStdString() + "] ";
  return out;
}

// What one sweep of the style editor types into: the class and font lists'
// name boxes and the set's name, or the free-text boxes of a run of its
// declaration pages. Each is a test of its own, so that they share the
// machine's cores.
struct CssSweepPart {
  const char* name;
  bool lists_and_name;
  int first_page, last_page;  // none: 0, -1
};
const CssSweepPart kCssSweepParts[] = {
    {"TheListsAndTheSetsName", true, 0, -1},
    {"DeclarationPages1To4", false, 1, 4},
    {"DeclarationPages5To9", false, 5, 9},
};
void PrintTo(const CssSweepPart& p, std::ostream* os) { *os << p.name; }

// Every hostile text, the tags of the stored set's elements among them, in
// one editor at a time: into the font list and the class list through their
// dialog's name box and as the set's name, or into every free-text box of
// the part's declaration pages of a rule (all of a page's at once; refused,
// each alone, so that what one refuses does not hide what another stores).
// What the editor opened again shows is exactly what was taken, the texts
// taken before it among them; what was refused was refused with a warning,
// and a name refused by OK left every table as it was. A blank name, one
// longer than its column and one with characters the code page lacks are
// refused.
class CssStylesSweepTest : public CssStylesTest, public ::testing::WithParamInterface<CssSweepPart> {};

TEST_P(CssStylesSweepTest, EveryFreeTextOfTheEditorIsStoredExactlyOrRefused) {
  const CssSweepPart& part = GetParam();
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  QString name = "Plain";
  std::map<std::string, QString> values;  // each box's text as taken, by key
  std::vector<QString> fonts;             // the rule's font list as taken
  std::vector<QString> classes;           // the classes taken
  size_t boxes_swept = 0;
  for (const testing::HostileText& hostile :
       testing::HostileTexts({"css", "h1", "fontstyle", "fonts", "block", "scrollbar"})) {
    SCOPED_TRACE(hostile.name);
    const QString& text = hostile.text;
    bool name_taken = false;
    ASSERT_TRUE(WithEditor(app, name, [&](TFCssStyles& editor) {
      if (part.lists_and_name) {
        // The class list's name box: a class name is a plain identifier.
        messages_.clear();
        ASSERT_TRUE(testing::WithModal<TFEditList>([&] { editor.AListCSSClassForm(); }, [&](TFEditList& list) {
          list.findChild<QComboBox*>("Name")->setCurrentText(text);
          list.findChild<QPushButton*>("Add")->click();
          list.findChild<QPushButton*>("Done")->click();
        }));
        if (messages_.empty()) classes.push_back(text);
        Click(editor, "h1");
        // The font list's name box.
        editor.LBCategoryClick(1);
        ASSERT_EQ(editor.LastPage(), 1);
        messages_.clear();
        ASSERT_TRUE(testing::WithModal<TFEditList>(
            [&] { Page(editor).findChild<QPushButton*>("fontlist")->click(); },
            [&](TFEditList& list) {
              list.findChild<QComboBox*>("Name")->setCurrentText(text);
              list.findChild<QPushButton*>("Add")->click();
              list.findChild<QPushButton*>("Done")->click();
            }));
        if (messages_.empty()) fonts.push_back(text);
        EXPECT_TRUE(ListTexts(*Control<QListWidget>(editor, "fonts")) == fonts)
            << "the font list took something else: " << Told(ListTexts(*Control<QListWidget>(editor, "fonts")));
      } else {
        Click(editor, "h1");
      }
      // The declaration pages.
      for (int page = part.first_page; page <= part.last_page; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        editor.LBCategoryClick(page);
        ASSERT_EQ(editor.LastPage(), page) << (messages_.empty() ? "" : messages_.front());
        const auto boxes = PageTextBoxes(editor);
        boxes_swept += boxes.size();
        std::vector<QString> before;
        for (const auto& [key, box] : boxes) before.push_back(BoxText(box));
        for (const auto& [key, box] : boxes) testing::PutAsTyped(*box, text);
        // Asking for the page again checks its values as another page does.
        messages_.clear();
        editor.LBCategoryClick(page);
        if (messages_.empty()) {
          for (const auto& [key, box] : boxes) values[key] = text;
          continue;
        }
        for (size_t i = 0; i < boxes.size(); ++i) testing::PutAsTyped(*boxes[i].second, before[i]);
        for (size_t i = 0; i < boxes.size(); ++i) {
          testing::PutAsTyped(*boxes[i].second, text);
          messages_.clear();
          editor.LBCategoryClick(page);
          if (messages_.empty()) {
            values[boxes[i].first] = text;
          } else {
            testing::PutAsTyped(*boxes[i].second, before[i]);
          }
        }
      }
      // The set's name, where it is swept; refused, the values go with the
      // name as it was.
      auto* set_name = editor.findChild<QLineEdit*>("Name");
      ASSERT_NE(set_name, nullptr);
      if (!part.lists_and_name) {
        messages_.clear();
        ASSERT_TRUE(editor.AOk()) << (messages_.empty() ? "" : messages_.front());
        return;
      }
      set_name->setText(text);
      const std::string tables = ChecksumOfEveryTable(db_);
      messages_.clear();
      name_taken = editor.AOk();
      if (!name_taken) {
        EXPECT_FALSE(messages_.empty()) << "OK refused without a word";
        EXPECT_TRUE(ChecksumOfEveryTable(db_) == tables) << "a refused name was stored";
        set_name->setText(name);
        messages_.clear();
        ASSERT_TRUE(editor.AOk()) << (messages_.empty() ? "" : messages_.front());
      }
    }));
    if (name_taken) name = text;
    EXPECT_FALSE(name_taken && hostile.blank) << "a blank name was stored";
    EXPECT_FALSE(name_taken && text.size() > 60) << "a name longer than its column was stored";
    EXPECT_FALSE(name_taken && !hostile.in_page) << "a name the code page lacks was stored";
    // Opened again: the name, the lists and every box swept as taken.
    ASSERT_TRUE(WithEditor(app, name, [&](TFCssStyles& editor) {
      EXPECT_TRUE(editor.findChild<QLineEdit*>("Name")->text() == name);
      for (const QString& c : classes)
        EXPECT_NE(testing::FindItem(*editor.findChild<QTreeWidget*>("TVTagClassList"), c), nullptr)
            << "class " << c.left(80).toStdString() << " is gone";
      Click(editor, "h1");
      if (part.lists_and_name) {
        editor.LBCategoryClick(1);
        ASSERT_EQ(editor.LastPage(), 1);
        EXPECT_TRUE(ListTexts(*Control<QListWidget>(editor, "fonts")) == fonts)
            << "the font list read back as " << Told(ListTexts(*Control<QListWidget>(editor, "fonts")));
      }
      for (int page = part.first_page; page <= part.last_page; ++page) {
        editor.LBCategoryClick(page);
        ASSERT_EQ(editor.LastPage(), page);
        for (const auto& [key, box] : PageTextBoxes(editor)) {
          const QString shown = BoxText(box);
          const auto it = values.find(key);
          if (it == values.end()) continue;
          EXPECT_EQ(shown.size(), it->second.size()) << key << ": stored cut or grown";
          EXPECT_TRUE(shown == it->second) << key << ": shown as \"" << shown.left(80).toStdString() << "\"";
        }
      }
    }));
  }
  if (!part.lists_and_name) EXPECT_GT(boxes_swept, 0u) << "the pages have no free-text box";
  app.FMain().close();
}

INSTANTIATE_TEST_SUITE_P(EveryPart, CssStylesSweepTest, ::testing::ValuesIn(kCssSweepParts),
                         [](const ::testing::TestParamInfo<CssSweepPart>& info) {
                           return std::string(info.param.name);
                         });

// The CSS lines the editor sends for upload (the page server serves them
// unchanged) of a stored set, with the converter the upload uses.
std::string UploadedCss(TXnTagUtils& tags, const std::string& stored) {
  TXnTagFontStyleRules rules;
  TXnCssStyleList list;
  list.XnTagFontStyle = &rules;
  list.XnTagUtils = &tags;
  std::vector<std::string> lines;
  list.GetStyleSheet(stored, &lines);
  std::string css;
  for (const std::string& l : lines) css += l + "\n";
  return css;
}

// A value goes into its declaration of the served CSS as typed: one that
// would end the declaration or the rule early (and so change the rules
// after it) is refused with the page's warning and nothing is stored; a
// ";" inside a quoted string is text and is stored and served whole.
TEST_F(CssStylesTest, AValueThatWouldEndItsRuleIsRefusedAndNeverServed) {
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  const std::string outside = "A value cannot hold \";\", \"{\" or \"}\" outside a quoted string.";
  const struct {
    const char* typed;
    std::string why;  // "" when stored
  } cases[] = {
      {"left;color:red", outside},
      {"left}", outside},
      {"{left", outside},
      {"left' ;", "A value cannot leave a quoted string open."},
      {"left\\", "A value cannot end with \"\\\"."},
      {"'a;b{c}'", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string before = Parts(plain_);
    messages_.clear();
    bool stored = false;
    ASSERT_TRUE(WithEditor(app, "Plain", [&](TFCssStyles& editor) {
      Click(editor, "h1");
      editor.LBCategoryClick(3);
      Put(editor, "bltextalign", c.typed);
      stored = editor.AOk();
    }));
    EXPECT_EQ(stored, c.why.empty());
    if (!stored) {
      EXPECT_EQ(messages_, std::vector<std::string>{c.why});
      EXPECT_EQ(Parts(plain_), before);
      continue;
    }
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(UploadedCss(app.DM().XnTagUtils, Parts(plain_)), "h1 { color: #0000FF; text-align: " + std::string(c.typed) + ";  }\n");
  }
  app.FMain().close();
}

// A set stored before such values were refused (or written by other means)
// loses the declaration that would break out of its rule when it is sent
// for upload: the rule's other declarations and the rules after it stay.
TEST(CssUploadTest, AStoredValueThatWouldEndItsRuleIsLeftOut) {
  TXnTagUtils tags;  // as the data module keeps it
  const std::string stored =
      "<css c0=\"h1\" c1=\"h2\" count=\"2\" />"
      "<h1><fontstyle fontcolor=\"#0000FF\" /><block bltextalign=\"x} p { color: red\" blwhitespace=\"nowrap\" "
      "bldisplay=\"'open\" /></h1>"
      "<h2><fontstyle fontcolor=\"#00AA00\" /><block bltextalign=\"'a;b'\" /></h2>";
  EXPECT_EQ(UploadedCss(tags, stored),
            "h1 { color: #0000FF; white-space: nowrap;  }\n"
            "h2 { color: #00AA00; text-align: 'a;b';  }\n");
}

// (stored set) -> the chooser's preview after clicking it.
struct PreviewCase {
  const char* name;
  const char* stored;
  const char* preview;
};

const PreviewCase kPreviewCases[] = {
    {"Hover only", "<css c0=\"a\" count=\"1\" /><a:hover><fontstyle fontcolor=\"#FF0000\" /></a:hover>",
     "a:hover { color: #FF0000;  }\n"},
    // A block that declares nothing still shows: the set defines the rule.
    {"Empty rule", "<css c0=\".note\" c1=\"p\" count=\"2\" /><note><fontstyle /></note><p></p>", ".note { }\n"},
    {"Pseudo order",
     "<css c0=\".menu\" c1=\"\" c2=\"h2\" count=\"3\" /><menu:focus><fontstyle weight=\"bold\" /></menu:focus>"
     "<menu><fontstyle /></menu><h2:visited><fontstyle /></h2:visited>",
     ".menu { }\n.menu:focus { font-weight: bold;  }\nh2:visited { }\n"},
    {"No blocks", "<css c0=\"p\" count=\"1\" />", "Style not define!"},
    {"No count", "<css c0=\"p\" /><p><fontstyle weight=\"bold\" /></p>", "Style not define!"},
    {"Bad count", "<css c0=\"p\" count=\"x\" /><p><fontstyle weight=\"bold\" /></p>", "Style not define!"},
};

TEST_F(CssStylesTest, ThePreviewShowsEveryRuleASetDefines) {
  for (const PreviewCase& c : kPreviewCases) {
    const int id = Insert("item", folder_, c.name, "htmobjcss", "0002", 1);
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('htmobjcss'," + std::to_string(id) + ",'" +
             c.stored + "',1)");
  }
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
    for (const PreviewCase& c : kPreviewCases) {
      SCOPED_TRACE(c.name);
      ClickSet(chooser, c.name);
      EXPECT_EQ(chooser.Preview().toStdString(), c.preview);
    }
  }));
  app.FMain().close();
}

// Sends an Alt-drag of `from` onto `to` through the tree's viewport, as the
// main window's trees receive it; true when the drop was taken.
bool DragOnto(QTreeWidget& tree, QTreeWidgetItem* from, QTreeWidgetItem* to) {
  const QPoint start = tree.visualItemRect(from).center();
  QMouseEvent press(QEvent::MouseButtonPress, start, tree.viewport()->mapToGlobal(start), Qt::LeftButton,
                    Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(tree.viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, start, tree.viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::NoButton, Qt::AltModifier);
  QApplication::sendEvent(tree.viewport(), &release);
  QMimeData mime;
  mime.setData("application/x-lumdesk-node", tree.objectName().toUtf8() + "\n0");
  const QPoint end = tree.visualItemRect(to).center();
  QDragEnterEvent enter(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(tree.viewport(), &enter);
  QDragMoveEvent move(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(tree.viewport(), &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(end), Qt::MoveAction, &mime, Qt::LeftButton, Qt::AltModifier);
  QApplication::sendEvent(tree.viewport(), &drop);
  return drop.isAccepted();
}

TEST_F(CssStylesTest, SetsMoveBetweenFoldersByDraggingInTheChooser) {
  const int dark = Insert("folder", folder_, "Dark", "htmobjcss", "", 1);
  const int deep = Insert("folder", dark, "Deep", "htmobjcss", "", 2);
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
    QTreeWidget& tree = *chooser.TreeWidget();
    testing::FindItem(tree, "CSS STYLES")->setExpanded(true);
    testing::FindItem(tree, "Dark")->setExpanded(true);
    auto item = [&tree](const char* name) {
      QTreeWidgetItem* found = testing::FindItem(tree, name);
      EXPECT_NE(found, nullptr) << name;
      return found;
    };
    struct Refused {
      const char* from;
      const char* to;
    };
    // Onto itself, into its own sub-folder, onto a set (no folder).
    for (const Refused& r : {Refused{"Dark", "Dark"}, Refused{"Dark", "Deep"}, Refused{"Plain", "Bright"}}) {
      SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
      EXPECT_FALSE(DragOnto(tree, item(r.from), item(r.to)));
    }
    EXPECT_EQ(db_.Scalar("SELECT id_fk_rtree FROM rtree WHERE id=" + std::to_string(dark)), std::to_string(folder_));
    EXPECT_EQ(db_.Scalar("SELECT id_fk_rtree FROM rtree WHERE id=" + std::to_string(plain_)),
              std::to_string(folder_));

    ASSERT_TRUE(DragOnto(tree, item("Bright"), item("Deep")));
    EXPECT_EQ(db_.Scalar("SELECT id_fk_rtree FROM rtree WHERE id=" + std::to_string(bright_)), std::to_string(deep));
    QTreeWidgetItem* moved = item("Bright");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent()->text(0), "Deep");
    item("Deep")->setExpanded(true);
    testing::ClickItem(tree, item("Plain"));
    testing::Screenshot(chooser, "css_style_chooser_folder.png");
  }));
  // Opened again, the set is read from its new folder.
  ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
    QTreeWidget& tree = *chooser.TreeWidget();
    for (const char* open : {"CSS STYLES", "Dark", "Deep"}) testing::FindItem(tree, open)->setExpanded(true);
    QTreeWidgetItem* set = testing::FindItem(tree, "Bright");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->parent()->text(0), "Deep");
  }));
  app.FMain().close();
}

TEST_F(CssStylesTest, TheTreeMenuEditsASetOrRenamesAFolderAndThePositionIsKept) {
  const int dark = Insert("folder", folder_, "Dark", "htmobjcss", "", 1);
  TLumdesk app;
  LogIn(app, "webmaster", "webmaster");
  auto menu_on = [](QTreeWidget& tree, QTreeWidgetItem* item, const std::function<void(QMenu&)>& with) {
    const QPoint at = tree.visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    return testing::WithPopup([&] { QApplication::sendEvent(tree.viewport(), &event); }, with);
  };
  // "Edit" chosen from the menu of node `name`.
  auto edit_from_menu = [&menu_on](QTreeWidget& tree, const char* name) {
    menu_on(tree, testing::FindItem(tree, name), [](QMenu& menu) {
      for (QAction* a : menu.actions())
        if (a->text() == "Edit") a->trigger();
      menu.close();
    });
  };
  auto entries = [](QMenu& menu) {
    std::string out;
    for (QAction* a : menu.actions()) out += a->text().toStdString() + (a->isEnabled() ? "+ " : "- ");
    return out;
  };
  const int text = Insert("item", 0, "Text", "htmobjtext", "", 1);
  app.DM().Frames.ShowFrame(xnlumgateOBJECTTEXT);
  app.DM().Context.CurrentSelectId = text;
  ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) {
    QTreeWidget& tree = *chooser.TreeWidget();
    testing::FindItem(tree, "CSS STYLES")->setExpanded(true);
    // A set: both enabled; "Edit" opens the style editor on it.
    ASSERT_TRUE(menu_on(tree, testing::FindItem(tree, "Plain"), [&](QMenu& menu) {
      EXPECT_EQ(entries(menu), "New CSS Styles+ New Folder- Edit+ + Delete- Apply+ Done+ ");
      menu.close();
    }));
    EXPECT_TRUE(chooser.Preview().startsWith("h1 { color: #0000FF;")) << chooser.Preview().toStdString();
    std::string edited;
    ASSERT_TRUE(testing::WithModal<TFCssStyles>(
        [&] { edit_from_menu(tree, "Plain"); },
        [&](TFCssStyles& editor) {
          edited = editor.findChild<QLineEdit*>("Name")->text().toStdString();
          editor.reject();
        }));
    EXPECT_EQ(edited, "Plain");

    // A folder: nothing to apply; "Edit" asks for its new name.
    ASSERT_TRUE(menu_on(tree, testing::FindItem(tree, "Dark"), [&](QMenu& menu) {
      EXPECT_EQ(entries(menu), "New CSS Styles+ New Folder+ Edit+ + Delete- Apply- Done+ ");
      menu.close();
    }));
    EXPECT_EQ(chooser.Preview(), "Folder");
    ASSERT_TRUE(testing::WithModal<TFFolderName>(
        [&] { edit_from_menu(tree, "Dark"); },
        [](TFFolderName& dialog) {
          EXPECT_EQ(dialog.windowTitle(), "Folder");
          dialog.FolderName()->setText("Night");
          dialog.Ok()->click();
        }));
    EXPECT_NE(testing::FindItem(tree, "Night"), nullptr);
    EXPECT_EQ(db_.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(dark)), "Night");

    // "New Folder" on a folder: a folder for style sets inside it.
    ASSERT_TRUE(menu_on(tree, testing::FindItem(tree, "Night"), [&](QMenu& menu) {
      for (QAction* a : menu.actions())
        if (a->text() == "New Folder") a->trigger();
      menu.close();
    }));
    EXPECT_EQ(db_.Scalar("SELECT COUNT(*) FROM rtree WHERE label='folder' AND type='htmobjcss' AND id_fk_rtree=" +
                         std::to_string(dark)),
              "1");

    // "New CSS Styles" on a set: an empty set beside it, selected and ready
    // for "Edit"; a user without the rights is not offered it (below).
    ASSERT_TRUE(menu_on(tree, testing::FindItem(tree, "Plain"), [&](QMenu& menu) {
      for (QAction* a : menu.actions())
        if (a->text() == "New CSS Styles") a->trigger();
      menu.close();
    }));
    const std::string made = db_.Scalar("SELECT MAX(id) FROM rtree WHERE type='htmobjcss' AND label='item'");
    EXPECT_EQ(db_.Scalar("SELECT CONCAT(name,'|',id_fk_rtree,'|',IFNULL(sst,'')) FROM rtree WHERE id=" + made),
              "Css Style 2|" + std::to_string(folder_) + "|");
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0), "Css Style 2");
    EXPECT_EQ(chooser.Preview(), "Style not define!");
    EXPECT_TRUE(chooser.ButtonEdit()->isEnabled());
    EXPECT_EQ(chooser.StyleId(), std::stoi(made));

    chooser.move(131, 77);
    chooser.findChild<QPushButton*>("Done")->click();
  }));
  // Left and top, under the section every form's place is kept in.
  EXPECT_EQ(IniFile(ini_->Path().string()).Load().ReadSection("fcsschoice_Form").size(), 2u);
  QPoint reopened;
  ASSERT_TRUE(WithChooser(app, [&](TFCSSChoice& chooser) { reopened = chooser.pos(); }));
  EXPECT_EQ(reopened, QPoint(131, 77));
  app.FMain().close();
}

}  // namespace
}  // namespace lumen
