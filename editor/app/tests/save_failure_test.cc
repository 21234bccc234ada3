// Every frame kind the program makes, saved while the database connection
// is cut off at each statement of the save in turn. The tables keep no
// transactions, so a save must order its writes so that the object read
// back is always the stored one or the edited one, never a mix; the frame
// says so and keeps the edit for a save once the server answers again.
// Then the same kinds left (another object, tree or band, logout, Quit, the
// close box) while the save confirmed on leaving fails or is refused, and
// the two windows with an edit of their own (Preferences, the connection
// window) left while their save fails.
// One row per kind; the kinds are listed from the frame factory, so a new
// kind without a row fails here.

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/app/admin_windows.h"
#include "editor/app/band_stack.h"
#include "editor/app/connection_window.h"
#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/pending_frame.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/core/admin/connection_profiles.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/content/web_menu_items.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/objects/frames/content_frames.h"
#include "editor/testing/dm_fixture.h"
#include "foundation/field_language.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "richtext/edit/vellum_edit.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"
#include "testing/unwritable_places.h"

namespace lumen {
namespace {

class SaveCutTest;

// One frame kind: how an object of it comes to be stored (its id), how a
// user opens it (the tree or list shown, the object chosen there) and
// changes what it shows; the tree or list it is chosen in, and for an entry
// of a menu or structure the list of menus above that tree.
struct KindRow {
  TXnLUMGATEFrame kind;
  const char* name;
  std::function<int(SaveCutTest&)> make;
  std::function<void(SaveCutTest&, int id)> open;
  std::function<void(SaveCutTest&, const std::string& mark)> edit;
  std::string control;
  const char* chooser;
};

// The shipped program reaching its database through a relay that can cut
// it off, on a site with one language, logged in as the administrator.
class SaveCutTest : public ::testing::TestWithParam<size_t> {
 public:
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    site_ = d_.AddSite("Demo");
    d_.AddPart(site_, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang><fsizelim>64</fsizelim>");
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      const std::string text = box.text().toStdString();
      boxes_.push_back(box.windowTitle().toStdString() + ": " + text);
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
        return;
      }
      // Questions whether to save are answered No: the test saves itself.
      box.button(QMessageBox::No) != nullptr ? box.button(QMessageBox::No)->click()
                                             : box.button(QMessageBox::Cancel)->click();
    };
    testing::StartAndLogIn(*app_, "webmaster");
  }
  void TearDown() override { app_.reset(); }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }
  int Site() const { return site_; }
  testing::DmDatabase& D() { return d_; }
  QWidget& Pane() { return *W().EditingPane(); }

  int NewInTree(const std::string& tree, const std::string& command, const std::string& type) {
    testing::ShowControl(W(), W().TreeWidget(tree));
    Dm().AM.Execute(command);
    return std::stoi(d_.db.Scalar("SELECT MAX(id) FROM rtree WHERE label='item' AND type LIKE '" + type + "'"));
  }
  // Shows `tree_name` with its folders unfolded and clicks the node of `id`.
  void OpenInTree(const std::string& tree_name, int id) {
    QTreeWidget* tree = W().TreeWidget(tree_name);
    ASSERT_NE(tree, nullptr) << tree_name;
    testing::ShowControl(W(), tree);
    for (int pass = 0; pass < 3; ++pass)
      for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr && item == nullptr; ++it)
      if (std::abs((*it)->data(0, Qt::UserRole).toInt()) == id) item = *it;
    ASSERT_NE(item, nullptr) << id;
    testing::ClickItem(*tree, item);
  }
  // Shows the list filled by `fill` and clicks the object `id` there.
  void OpenInList(const std::string& list_name, const std::string& fill, int id) {
    QListWidget* list = W().ListWidget(list_name);
    ASSERT_NE(list, nullptr) << list_name;
    testing::ShowControl(W(), list);
    Dm().AM.Execute(fill);
    const QString name =
        QString::fromStdString(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)));
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    testing::ClickListItem(*list, found[0]);
  }
  // Chooses the menu or structure `menu` in `chooser` above `tree_name` and
  // clicks its top-level entry `place`.
  void OpenEntry(const std::string& tree_name, const char* chooser, const std::string& menu, int place) {
    QTreeWidget* tree = W().TreeWidget(tree_name);
    ASSERT_NE(tree, nullptr) << tree_name;
    testing::ShowControl(W(), tree);
    auto* lists = W().findChild<QComboBox*>(chooser);
    ASSERT_NE(lists, nullptr) << chooser;
    const int at = lists->findText(QString::fromStdString(menu));
    ASSERT_GE(at, 0) << menu;
    lists->setCurrentIndex(at);
    emit lists->activated(at);
    QApplication::processEvents();
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* node = tree->topLevelItem(place);
    ASSERT_NE(node, nullptr) << menu << " has no entry " << place;
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    QApplication::processEvents();
  }

  // Types `mark` after the text of every line, memo and code field that
  // takes input, and moves every number to its other end.
  void EditFields(const std::string& mark) {
    const QString m = QString::fromStdString(mark);
    for (QLineEdit* edit : Pane().findChildren<QLineEdit*>()) {
      if (!edit->isEnabled() || edit->isReadOnly() || edit->parentWidget() == nullptr ||
          qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr || qobject_cast<QSpinBox*>(edit->parentWidget()))
        continue;
      edit->setFocus();
      const QString text = edit->text() + m;
      edit->setText(text);
      emit edit->textEdited(text);
    }
    for (QPlainTextEdit* memo : Pane().findChildren<QPlainTextEdit*>())
      if (memo->isEnabled() && !memo->isReadOnly()) memo->setPlainText(memo->toPlainText() + m);
    for (QSpinBox* spin : Pane().findChildren<QSpinBox*>())
      if (spin->isEnabled() && !spin->isReadOnly())
        spin->setValue(spin->value() == spin->minimum() ? spin->maximum() : spin->minimum());
    for (QsciScintilla* code : Pane().findChildren<QsciScintilla*>())
      if (code->isEnabled() && !code->isReadOnly()) code->setText(code->text() + m);
    for (QCheckBox* box : Pane().findChildren<QCheckBox*>())
      if (box->isEnabled() && box->isVisible()) box->click();
    QApplication::processEvents();
  }
  // Types `mark` into the rich text of a text frame, and into its fields.
  void EditText(const std::string& mark) {
    auto* text = dynamic_cast<TFrObjectText*>(Dm().Frames.CurrentFrame());
    ASSERT_NE(text, nullptr);
    text->Vellum()->setFocus();
    text->Vellum()->InsertTextW_(QString::fromStdString(mark).toStdU16String());
    EditFields(mark);
  }

  // A user's "Save to Database" of the frame shown: its own command where
  // it has one, else the data module's save of the frame.
  void Save() {
    QAction* command = nullptr;
    for (QAction* a : Pane().findChildren<QAction*>())
      if (command == nullptr && a->objectName().startsWith("ASave") && !a->objectName().contains("File") &&
          a->isEnabled())
        command = a;
    if (command != nullptr) {
      command->trigger();
    } else if (TXnEditFrame* frame = Dm().Frames.CurrentFrame()) {
      frame->ASaveToBase();
    }
    QApplication::processEvents();
  }

  // Whether the register of unsaved changes holds a change.
  bool Unsaved() {
    const TXnModifCollection& items = Dm().XnModifWarn.ModifItems();
    for (int i = 0; i < items.Count(); ++i)
      if (items.GetItem(i).Modif) return true;
    return false;
  }
  bool HasError() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](const std::string& b) { return b.rfind("Error: ", 0) == 0; });
  }
  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b + "] ";
    return out;
  }

  // The stored object `id` as a reader finds it: its row, its parts by
  // label and place, and the links it holds; the ids of parts left out (a
  // save may store the same value under new ids), and its version, which
  // frames that write on every Save raise for an unchanged object.
  std::string Stored(int id) {
    const std::string key = std::to_string(id);
    std::string out;
    for (const auto& row : d_.db.Query("SELECT name,type,sst FROM rtree WHERE id=" + key))
      for (const std::string& field : row) out += field + "|";
    out += "\n";
    for (const auto& row : d_.db.Query("SELECT label,queue,blb FROM blb WHERE id_fk_rtree=" + key +
                                       " AND label NOT LIKE '~%' ORDER BY label,queue"))
      for (const std::string& field : row) out += field + "|";
    out += "\n";
    for (const auto& row : d_.db.Query("SELECT label,uid,lang FROM used WHERE did=" + key + " ORDER BY label,uid,lang"))
      for (const std::string& field : row) out += field + "|";
    return out;
  }
  int Vers(int id) { return std::stoi(d_.db.Scalar("SELECT vers FROM rtree WHERE id=" + std::to_string(id))); }
  // Parts a save put aside and did not clear.
  int AsideParts(int id) {
    return std::stoi(
        d_.db.Scalar("SELECT COUNT(*) FROM blb WHERE id_fk_rtree=" + std::to_string(id) + " AND label LIKE '~%'"));
  }

  testing::DmDatabase d_;
  testing::DbCutProxy proxy_{d_.db.endpoint().port};
  testing::LumdeskIni ini_{d_.db, proxy_.Port()};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  int site_ = 0;
};

// ---- The rows -----------------------------------------------------------------

void Fields(SaveCutTest& t, const std::string& mark) { t.EditFields(mark); }
void Text(SaveCutTest& t, const std::string& mark) { t.EditText(mark); }

// Made with a tree's "New" command and first stored by its frame.
KindRow InTree(TXnLUMGATEFrame kind, const char* name, std::string tree, std::string command, std::string type) {
  return {kind, name,
          [tree, command, type](SaveCutTest& t) {
            const int id = t.NewInTree(tree, command, type);
            t.OpenInTree(tree, id);
            t.EditFields("First");
            t.Save();
            return id;
          },
          [tree](SaveCutTest& t, int id) { t.OpenInTree(tree, id); }, Fields, tree, nullptr};
}

// Kept in a list, first stored by its frame.
KindRow InList(TXnLUMGATEFrame kind, const char* name, std::string list, std::string fill, std::string type) {
  return {kind, name,
          [list, fill, type](SaveCutTest& t) {
            const int id = t.D().AddRow("item", t.Site(), std::string("Kept ") + type, type, 1, 1);
            t.OpenInList(list, fill, id);
            t.EditFields("First");
            t.Save();
            return id;
          },
          [list, fill](SaveCutTest& t, int id) { t.OpenInList(list, fill, id); }, Fields, list, nullptr};
}

// Stored as `make` says, opened in `tree`.
KindRow Seeded(TXnLUMGATEFrame kind, const char* name, std::string tree, std::function<int(SaveCutTest&)> make,
               std::function<void(SaveCutTest&, const std::string&)> edit = Fields) {
  return {kind, name, std::move(make), [tree](SaveCutTest& t, int id) { t.OpenInTree(tree, id); }, std::move(edit),
          tree, nullptr};
}

// An entry of a menu or structure (the object watched is the menu).
KindRow Entry(TXnLUMGATEFrame kind, const char* name, std::string tree, const char* chooser, std::string menu,
              int place, std::function<int(SaveCutTest&)> make) {
  return {kind, name, std::move(make),
          [tree, chooser, menu, place](SaveCutTest& t, int) { t.OpenEntry(tree, chooser, menu, place); }, Fields, tree,
          chooser};
}

// A picture of several stored parts, so that a cut can fall between them.
std::string BigBmpHex() {
  QImage image(160, 120, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toHex().toUpper().toStdString();
}

// A stored value of `n` parts of the exchange's length (the first the
// given text), so that a save replaces several parts.
void AddParts(testing::DmDatabase& d, int id, const std::string& label, const std::string& value) {
  constexpr size_t kPart = 65533;
  for (size_t at = 0, queue = 1; at < value.size(); at += kPart, ++queue)
    d.db.Exec("INSERT INTO blb (id,label,id_fk_rtree,blb,queue) VALUES ((SELECT m FROM (SELECT COALESCE(MAX(id),0)+1 "
              "AS m FROM blb) AS n),'" +
              label + "'," + std::to_string(id) + ",'" + value.substr(at, kPart) + "'," + std::to_string(queue) + ")");
}

const std::vector<KindRow>& Rows() {
  static const std::vector<KindRow> rows = {
      InTree(xnlumgateHTMLLINK, "link", "TVLinks", "ANewLinkHttp", "weblinkhttp"),
      InTree(xnlumgateMETADESCRIPTION, "description", "TVMeta", "ANewMetaDescription", "htmetadesc"),
      InTree(xnlumgateMETACUSTOM, "custom meta", "TVMeta", "ANewMetaCustom", "htmetacustom"),
      InTree(xnlumgateMETAREFRESH, "refresh", "TVMeta", "ANewMetaRefresh", "htmetarefresh"),
      InTree(xnlumgateHTMLCODE, "code", "TVMisc", "ANewMiscHtmlCode", "htmmisccode"),
      InTree(xnlumgateBACKGROUND, "background", "TVBack", "ANewBackground", "htmlback"),
      InTree(xnlumgateSEARCHFORM, "search box", "TVSearchMachine", "ANewSearch", "search"),
      InTree(xnlumgateGALLERY, "gallery", "TVGalleryStruc", "ANewGallery", "htmgallery"),
      InTree(xnlumgateVOTES, "votes", "TVVotes", "ANewVotes", "htmvotes"),
      InTree(xnlumgateHTMLPAGE, "page", "TVPages", "ANewHtmlPage", "htmlpage"),
      InList(xnlumgateSEARCHMACHINETMPL, "search template", "LBSearchTemplate", "AFillListSearchTemplate", "searcht"),
      InList(xnlumgateGALLERYTMPL, "gallery template", "LBGalleryTmpl", "AFillGalleryTmplList", "tmplgallery"),
      InList(xnlumgateVIRTUALPATHTMPL, "virtual path template", "LBSiteStrucTmpl", "AFillVirtTmplList",
             "sitestructmpl"),
      {xnlumgateHTMLFORMACTION, "form action",
       [](SaveCutTest& t) {
         const int id = t.D().AddRow("item", t.Site(), "Kept action", "formaction", 1, 1, "0002");
         t.D().AddPart(id, "formaction", "<data>b-1;</data>");
         return id;
       },
       [](SaveCutTest& t, int id) { t.OpenInList("LBFormAction", "AFillFormActionList", id); },
       // Its one edit is the sequence: "Save To Base" added once more.
       [](SaveCutTest& t, const std::string&) {
         auto* action = t.Pane().findChild<QComboBox*>("CBAction");
         auto* add = t.Pane().findChild<QAbstractButton*>("SBAdd");
         ASSERT_NE(action, nullptr);
         ASSERT_NE(add, nullptr);
         const int save = action->findText("Save To Base");
         ASSERT_GE(save, 0);
         action->setCurrentIndex(save);
         emit action->activated(save);
         add->click();
         QApplication::processEvents();
       },
       "LBFormAction", nullptr},
      InList(xnlumgateREGISTERUSER, "registration form", "LBRegisterUserParams", "AFillRegisterUser", "reguserform"),
      InList(xnlumgateVOTESTMPL, "votes template", "LBVotesTmpl", "AFillVotesTmplList", "tmplvotes"),
      // Its frame shows the stored template and offers no edit.
      {xnlumgateHTMLMENUITEMTMPL, "HTML menu template",
       [](SaveCutTest& t) {
         const int id = t.D().AddRow("item", t.Site(), "Kept htmlmenutmpl", "htmlmenutmpl", 1, 1, "0002");
         t.D().AddPart(id, "htmlmenutmpl", "<preload>true</preload>");
         return id;
       },
       [](SaveCutTest& t, int id) { t.OpenInList("LBHtmlMenuTemplate", "AFillListTemplateMenuH", id); }, nullptr,
       "LBHtmlMenuTemplate", nullptr},
      InList(xnlumgateMENUTMPL, "menu template", "LBMenuTemplate", "AFillListTemplateMenu", "menutmpl"),
      Seeded(xnlumgateMETAKEYWORDS, "keywords", "TVMeta",
             [](SaveCutTest& t) {
               const int id = t.NewInTree("TVMeta", "ANewMetaKeywords", "htmetakeyw");
               t.D().db.Exec("UPDATE rtree SET sst='0002' WHERE id=" + std::to_string(id));
               t.D().AddPart(id, "htmetakeyw", "<keywords>light\r\nlamp\r\n</keywords>");
               return id;
             }),
      Seeded(xnlumgateOBJECTIMG, "picture", "TVImageObjects",
             [](SaveCutTest& t) {
               const int id = t.NewInTree("TVImageObjects", "ANewImage", "htmobjimg");
               t.D().db.Exec("UPDATE rtree SET sst='0002' WHERE id=" + std::to_string(id));
               AddParts(t.D(), id, "htmobjimg", BigBmpHex());
               return id;
             }),
      InTree(xnlumgateFAVICON, "favicon", "TVFavoritIcons", "ANewFavicon", "htmfavicon"),
      Seeded(xnlumgateWEBOBJFLASH, "downloadable file", "TVWebObjects",
             [](SaveCutTest& t) {
               const int id = t.NewInTree("TVWebObjects", "ANewSimpleText", "webobjtxt");
               t.D().db.Exec("UPDATE rtree SET sst='0002', name='notes.txt' WHERE id=" + std::to_string(id));
               std::string hex;
               for (int i = 0; i < 40000; ++i) hex += "48656C6C6F";
               AddParts(t.D(), id, "webobjtxt", hex);
               return id;
             }),
      Seeded(
          xnlumgateOBJECTTEXT, "text", "TVTextObjects",
          [](SaveCutTest& t) {
            const int id = t.NewInTree("TVTextObjects", "ANewText", "htmobjtext");
            t.OpenInTree("TVTextObjects", id);
            // Enough words for a stored text of several parts.
            std::string words;
            while (words.size() < 150000) words += "Kept words and more words. ";
            t.EditText(words);
            t.Save();
            return id;
          },
          Text),
      Seeded(
          xnlumgateOBJECTTEXTTMPL, "text template", "TVTextTmplObjects",
          [](SaveCutTest& t) {
            const int id = t.NewInTree("TVTextTmplObjects", "AAddTextTemplate", "tmplobjtext");
            t.OpenInTree("TVTextTmplObjects", id);
            t.EditText("Kept frame");
            t.Save();
            return id;
          },
          Text),
      Seeded(xnlumgateOBJECTFOLDER, "folder", "TVPages",
             [](SaveCutTest& t) {
               const int root = t.D().AddRoot(t.Site(), "HTMLPAGES", "htmlpage");
               return t.D().AddRow("folder", root, "News", "htmlpage", 1, 1);
             }),
      // The statistics queries, which the program's factory makes beside
      // the content frames.
      InTree(xnlumgateSTATVISIT, "visits query", "TVStat", "ANewStatVisit", "statvisit"),
      InTree(xnlumgateSTATREQUEST, "search request query", "TVStat", "ANewStatRequest", "statrequest"),
      InTree(xnlumgateFORMDATA, "form data query", "TVStat", "ANewStatHtmlForm", "statformdata"),
      Entry(xnlumgateSITESTRUCITEM, "site structure entry", "XnSiteStrucTreeView", "CBListSiteStruc", "Map", 2,
            [](SaveCutTest& t) {
              const int map = t.D().AddRow("item", t.Site(), "Map", "sitestruc", 1, 1, "0002");
              t.D().AddPart(map, "sitestruc", "Start;1;-1;-1;\r\nInfo;2;-1;-1;\r\nContact;3;-1;-1;\r\n");
              return map;
            }),
      Entry(xnlumgateHTMLMENUITEM, "HTML menu entry", "XnWebMenuTreeView", "CBHtmlListMenu", "Top", 1,
            [](SaveCutTest& t) {
              const int menu = t.D().AddRow("item", t.Site(), "Top", "htmlmenu", 1, 1, "0002");
              t.D().AddPart(menu, "htmlmenu", "First;1;-1_-1_;-1;\r\nSecond;2;-1_-1_;-1;\r\n");
              return menu;
            }),
      Entry(xnlumgateMENUITEM, "menu entry", "XnWebJSMenuTreeView", "CBListMenu", "Main", 1,
            [](SaveCutTest& t) {
              TXnWebJSMenuItem first;
              first.ItemPlace = "1";
              first.Caption = "First";
              TXnWebJSMenuItem second;
              second.ItemPlace = "2";
              second.Caption = "Second";
              second.Width = 80;
              const int menu = t.D().AddRow("item", t.Site(), "Main", "menujsitems", 1, 1, "0002");
              t.D().AddPart(menu, "menujsitems",
                            TXnWebJSMenuItems::PackMenuItem(first) + "\r\n" + TXnWebJSMenuItems::PackMenuItem(second) +
                                "\r\n");
              return menu;
            }),
  };
  return rows;
}

// The kinds are asked of the program's own factory, which also makes the
// statistics queries; a kind it has no frame for gets a stand-in.
TEST_F(SaveCutTest, EveryKindTheFactoryMakesHasARow) {
  std::set<int> covered;
  for (const KindRow& row : Rows()) EXPECT_TRUE(covered.insert(row.kind).second) << row.name << " twice";
  int made = 0;
  for (int kind = 1; kind < kXnFrameKindCount; ++kind) {
    const std::unique_ptr<TXnEditFrame> frame = Dm().Frames.Factory(static_cast<TXnLUMGATEFrame>(kind));
    if (frame == nullptr || dynamic_cast<TFrPending*>(frame.get()) != nullptr) continue;
    ++made;
    EXPECT_TRUE(covered.count(kind)) << "frame kind " << kind << " has no row";
  }
  EXPECT_EQ(made, static_cast<int>(Rows().size()));
}

std::string RowName(const ::testing::TestParamInfo<size_t>& row) {
  std::string name;
  for (char c : std::string(Rows()[row.param].name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

// The connection cut at each statement of a Save in turn: the object read
// back is the stored one or the edited one, never a mix; while it is the
// stored one the user was told and the edit is still marked unsaved; a Save
// once the server is back stores the edit, and no part put aside remains.
TEST_P(SaveCutTest, ASaveCutAtAnyStatementLeavesTheOldOrTheNewObject) {
  const KindRow& row = Rows()[GetParam()];
  SCOPED_TRACE(row.name);
  const int id = row.make(*this);
  Dm().Frames.DeleteCurrentFrame();
  EXPECT_FALSE(HasError()) << Said();
  boxes_.clear();
  if (!row.edit) {
    // Nothing to edit: Save writes nothing.
    row.open(*this, id);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << "the object does not open";
    const std::string old = Stored(id);
    const int old_vers = Vers(id);
    Save();
    EXPECT_EQ(Stored(id), old);
    EXPECT_EQ(Vers(id), old_vers);
    EXPECT_FALSE(HasError()) << Said();
    return;
  }

  int cuts = 0;
  for (int at = 1; at < 400; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at) + " of the save");
    row.open(*this, id);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << "the object does not open";
    ASSERT_EQ(Dm().Frames.CurrentLUMGATEFrame(), row.kind);
    const std::string old = Stored(id);
    const int old_vers = Vers(id);
    // One letter more each time: names stay within their column.
    row.edit(*this, std::string(1, static_cast<char>('a' + at % 26)));
    boxes_.clear();

    proxy_.CutAt(at);
    Save();
    const bool cut = proxy_.Down();
    proxy_.Up();
    const std::string said = Said();
    const std::string mid = Stored(id);
    const bool kept = Unsaved();
    const int mid_vers = Vers(id);
    if (!cut) {
      // Every statement of the save passed: the edit is stored, and what
      // earlier cut saves left aside is gone.
      EXPECT_FALSE(HasError()) << said;
      EXPECT_NE(mid, old) << "the edit was not stored";
      EXPECT_EQ(AsideParts(id), 0);
      Dm().Frames.DeleteCurrentFrame();
      break;
    }
    ++cuts;
    boxes_.clear();
    Save();  // the server answers again
    EXPECT_FALSE(HasError()) << Said();
    const std::string saved = Stored(id);
    EXPECT_NE(saved, old) << "the edit was not stored once the server was back";
    EXPECT_TRUE(mid == old || mid == saved) << "half written: " << said << "\nbefore:\n"
                                            << old << "\nafter the cut:\n"
                                            << mid << "\nsaved:\n"
                                            << saved;
    if (mid == old) {
      EXPECT_EQ(mid_vers, old_vers) << "a new version of the old object";
      EXPECT_NE(said.find("[Error: "), std::string::npos) << "no message: " << said;
      EXPECT_TRUE(kept) << "the unsaved mark went";
      EXPECT_EQ(AsideParts(id), 0) << "the save once the server was back left parts aside";
    }
    Dm().Frames.DeleteCurrentFrame();
    boxes_.clear();
  }
  EXPECT_GT(cuts, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SaveCutTest, ::testing::Range<size_t>(0, Rows().size()), RowName);

// ---- Leaving after a failed save ----------------------------------------------

// How a user leaves the frame shown.
enum class Leave { kObject, kTree, kBand, kLogout, kQuit, kCloseBox };
// Why the save the user confirms on leaving does not complete: the database
// drops its statements (the connection lost from the first on, back once
// the leaving is over), or a field holds text the site's code page can not
// store.
enum class Failure { kDropped, kRefused };

struct LeaveCase {
  const char* name;
  Leave leave;
  Failure failure;
};
constexpr LeaveCase kLeaveCases[] = {
    {"another object, statements dropped", Leave::kObject, Failure::kDropped},
    {"another object, text refused", Leave::kObject, Failure::kRefused},
    {"another tree, statements dropped", Leave::kTree, Failure::kDropped},
    {"another tree, text refused", Leave::kTree, Failure::kRefused},
    {"another band, statements dropped", Leave::kBand, Failure::kDropped},
    {"another band, text refused", Leave::kBand, Failure::kRefused},
    {"logout, statements dropped", Leave::kLogout, Failure::kDropped},
    {"logout, text refused", Leave::kLogout, Failure::kRefused},
    {"File > Quit, statements dropped", Leave::kQuit, Failure::kDropped},
    {"File > Quit, text refused", Leave::kQuit, Failure::kRefused},
    {"close box, statements dropped", Leave::kCloseBox, Failure::kDropped},
    {"close box, text refused", Leave::kCloseBox, Failure::kRefused},
};

// The same program and rows; once the objects are made, the question
// whether to save is answered Yes, and the logins are counted (a logout
// logs in again through the scripted login dialog).
class LeaveAfterFailedSaveTest : public SaveCutTest {
 public:
  void AnswerSavingYes() {
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      const std::string text = box.text().toStdString();
      boxes_.push_back(box.windowTitle().toStdString() + ": " + text);
      const bool saving = text.rfind("Save", 0) == 0 || text.rfind("Apply", 0) == 0;
      for (QMessageBox::StandardButton b : {QMessageBox::Ok, saving ? QMessageBox::Yes : QMessageBox::No})
        if (box.button(b) != nullptr) {
          box.button(b)->click();
          return;
        }
    };
    // A character refused as it is typed is told in a notice.
    app_->Prompt().OnNotice = [this](const std::string& caption, const std::string& text) {
      boxes_.push_back(caption + ": " + text);
    };
    auto login = app_->OnLoginDialog;
    app_->OnLoginDialog = [this, login](TFAuthorization& dialog) {
      ++logins_;
      if (login) login(dialog);
    };
  }

  using SaveCutTest::Said;
  bool Said(const std::string& title) const {
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const std::string& b) { return b.rfind(title + ": ", 0) == 0; });
  }
  // The questions whether to save that were asked.
  long AskedToSave() const {
    return std::count_if(boxes_.begin(), boxes_.end(), [](const std::string& b) {
      const size_t text = b.find(": ") + 2;
      return b.compare(text, 4, "Save") == 0 || b.compare(text, 5, "Apply") == 0;
    });
  }

  // What the frame shows that a user can type or set: its controls not
  // hidden (a page of tabs not shown counts as shown).
  std::string Typed() {
    std::string out;
    for (QWidget* w : Pane().findChildren<QWidget*>()) {
      bool hidden = false;
      for (QWidget* p = w; p != nullptr && p != &Pane() && !hidden; p = p->parentWidget())
        hidden = p->isHidden() && qobject_cast<QStackedWidget*>(p->parentWidget()) == nullptr;
      if (hidden) continue;
      const std::string name = w->objectName().toStdString() + "=";
      if (auto* edit = qobject_cast<QLineEdit*>(w)) out += name + edit->text().toStdString() + "\n";
      if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) out += name + memo->toPlainText().toStdString() + "\n";
      if (auto* code = qobject_cast<QsciScintilla*>(w)) out += name + code->text().toStdString() + "\n";
      if (auto* spin = qobject_cast<QSpinBox*>(w)) out += name + std::to_string(spin->value()) + "\n";
      if (auto* box = qobject_cast<QCheckBox*>(w)) out += name + (box->isChecked() ? "on\n" : "off\n");
      if (auto* list = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < list->count(); ++i) out += name + list->item(i)->text().toStdString() + "\n";
    }
    if (auto* text = dynamic_cast<TFrObjectText*>(Dm().Frames.CurrentFrame())) {
      std::string xnf;
      text->Vellum()->EditData().SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
      out += "text=" + xnf + "\n";
    }
    return out;
  }

  // The id the row's control (or, for an entry, its list of menus) shows
  // as chosen; 0 for none.
  int Chosen(const KindRow& row) {
    if (row.chooser != nullptr) {
      auto* menus = W().findChild<QComboBox*>(row.chooser);
      return menus == nullptr ? 0 : menus->currentData(Qt::UserRole).toInt();
    }
    if (QTreeWidget* tree = W().TreeWidget(row.control))
      return tree->currentItem() == nullptr ? 0 : std::abs(tree->currentItem()->data(0, Qt::UserRole).toInt());
    QListWidget* list = W().ListWidget(row.control);
    return list->currentItem() == nullptr ? 0 : list->currentItem()->data(Qt::UserRole).toInt();
  }

  // Whether the row's tree or list is on the page shown of its band, and
  // the band is open (the bands' own visibility is the user's choice).
  bool Open(const KindRow& row) {
    QWidget* control = W().TreeWidget(row.control);
    if (control == nullptr) control = W().ListWidget(row.control);
    for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
      if (auto* band = dynamic_cast<TXnBand*>(w); band != nullptr && !band->Expanded()) return false;
      if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()); stack != nullptr && stack->currentWidget() != w)
        return false;
    }
    return true;
  }

  // Leaves the frame shown as a user does; `other` is another object of the
  // row's kind (for an entry, another menu).
  void LeaveBy(const KindRow& row, Leave how, int other) {
    QWidget* control = W().TreeWidget(row.control) != nullptr ? static_cast<QWidget*>(W().TreeWidget(row.control))
                                                               : W().ListWidget(row.control);
    switch (how) {
      case Leave::kObject:
        if (row.chooser != nullptr) {
          auto* menus = W().findChild<QComboBox*>(row.chooser);
          const int at = menus->findText("Other");
          ASSERT_GE(at, 0);
          menus->setCurrentIndex(at);
          emit menus->activated(at);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
          QTreeWidgetItem* item = nullptr;
          for (QTreeWidgetItemIterator it(tree); *it != nullptr && item == nullptr; ++it)
            if (std::abs((*it)->data(0, Qt::UserRole).toInt()) == other) item = *it;
          ASSERT_NE(item, nullptr);
          testing::ClickItem(*tree, item);
        } else {
          auto* list = qobject_cast<QListWidget*>(control);
          QListWidgetItem* item = nullptr;
          for (int i = 0; i < list->count() && item == nullptr; ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == other) item = list->item(i);
          ASSERT_NE(item, nullptr);
          testing::ClickListItem(*list, item);
        }
        break;
      case Leave::kTree: {
        // The page beside it in its band; in a band of one page, a tree of
        // another band.
        for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
          auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
          auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
          if (tabs == nullptr) continue;
          tabs->setCurrentIndex(tabs->currentIndex() == 0 ? 1 : 0);
          return;
        }
        testing::ShowControl(W(), W().TreeWidget(row.control == "TVLinks" ? "TVMeta" : "TVLinks"));
        break;
      }
      case Leave::kBand: {
        TXnBand* own = nullptr;
        for (QWidget* w = control; w != nullptr && own == nullptr; w = w->parentWidget())
          own = dynamic_cast<TXnBand*>(w);
        ASSERT_NE(own, nullptr);
        const QString caption = own->Caption() == "Html Links" ? "Meta" : "Html Links";
        TXnBand* another = nullptr;
        for (QWidget* w : W().findChildren<QWidget*>())
          if (auto* band = dynamic_cast<TXnBand*>(w); band != nullptr && band->Caption() == caption) another = band;
        ASSERT_NE(another, nullptr);
        another->Header()->click();
        break;
      }
      case Leave::kLogout:
        W().Actions()->Action("AAuthorization")->trigger();
        break;
      case Leave::kQuit:
        W().Actions()->Action("AQuit")->trigger();
        break;
      case Leave::kCloseBox:
        W().close();
        break;
    }
    QApplication::processEvents();
  }

  int logins_ = 0;
};

// The kinds whose frame takes an edit.
std::vector<size_t> EditableRows() {
  std::vector<size_t> out;
  for (size_t i = 0; i < Rows().size(); ++i)
    if (Rows()[i].edit) out.push_back(i);
  return out;
}

// Each way of leaving a frame whose save, confirmed with Yes, does not
// complete: the leaving does not happen. The frame stays with the edit on
// screen and marked unsaved, its object still chosen where it was chosen,
// the window open and the user logged in; the user was told why, and a
// Save once the cause is gone stores the edit. A refused text keeps the
// valid edits typed beside it. One session per kind, the cases in turn.
TEST_P(LeaveAfterFailedSaveTest, ASaveThatDidNotCompleteCancelsTheLeaving) {
  const KindRow& row = Rows()[GetParam()];
  SCOPED_TRACE(row.name);
  // The other object first: made again, the object would take its name.
  const int other = row.make(*this);
  D().db.Exec("UPDATE rtree SET name='Other' WHERE id=" + std::to_string(other));
  const int id = row.make(*this);
  Dm().Frames.DeleteCurrentFrame();
  ASSERT_TRUE(W().isVisible());
  AnswerSavingYes();
  const QString unstorable = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");

  int refused_cases = 0;
  bool takes_free_text = false;
  char letter = 'a';
  for (const LeaveCase& c : kLeaveCases) {
    SCOPED_TRACE(c.name);
    row.open(*this, id);
    ASSERT_EQ(Dm().Frames.CurrentLUMGATEFrame(), row.kind) << "the object does not open";
    const std::string before = Stored(id);
    row.edit(*this, std::string(1, letter++));
    QLineEdit* refused = nullptr;
    QString valid;
    if (c.failure == Failure::kRefused) {
      for (QLineEdit* edit : testing::FreeTextEdits(Pane()))
        if (refused == nullptr && edit->isEnabled() && edit->isVisibleTo(&Pane())) refused = edit;
      if (refused == nullptr) continue;  // nothing here takes free text
      takes_free_text = true;
      valid = refused->text();
      boxes_.clear();
      refused->setText(valid + unstorable);
      emit refused->textEdited(refused->text());
      QApplication::processEvents();
      if (Said("Warning!")) {
        // Refused as it is typed (an entry's caption): it never reaches a
        // save.
        refused->setText(valid);
        emit refused->textEdited(valid);
        Save();
        continue;
      }
      ++refused_cases;
    }
    ASSERT_TRUE(Unsaved());
    const std::string typed = Typed();
    const int logins = logins_;
    boxes_.clear();
    if (c.failure == Failure::kDropped) proxy_.CutAt(1);
    LeaveBy(row, c.leave, other);
    proxy_.Up();

    const std::string said = Said();
    EXPECT_EQ(AskedToSave(), 1) << "asked once, and not again after the failure: " << said;
    EXPECT_TRUE(Said(c.failure == Failure::kDropped ? "Error" : "Warning!")) << said;
    EXPECT_EQ(Stored(id), before) << said;
    if (Dm().Frames.CurrentLUMGATEFrame() != row.kind) {
      ADD_FAILURE() << "the frame went: " << said;
      if (!W().isVisible()) break;  // nothing more to leave
      continue;
    }
    EXPECT_EQ(Typed(), typed) << "the edit is not on screen: " << said;
    EXPECT_TRUE(Unsaved()) << "the unsaved mark went";
    EXPECT_EQ(Chosen(row), id) << "the selection moved";
    EXPECT_TRUE(Open(row)) << "its tree or list is no longer shown";
    EXPECT_TRUE(W().isVisible()) << "the window closed";
    EXPECT_EQ(logins_, logins) << "logged out";

    // The cause gone, Save stores the edit, refused text mended.
    if (refused != nullptr) {
      refused->setText(valid);
      emit refused->textEdited(valid);
    }
    boxes_.clear();
    Save();
    EXPECT_FALSE(HasError()) << Said();
    EXPECT_FALSE(Said("Warning!")) << Said();
    EXPECT_FALSE(Unsaved());
    EXPECT_NE(Stored(id), before) << "the edit was not stored";
  }
  // Where free text reaches the save, every way of leaving met its refusal.
  if (takes_free_text && row.chooser == nullptr) EXPECT_EQ(refused_cases, 6);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LeaveAfterFailedSaveTest, ::testing::ValuesIn(EditableRows()), RowName);

// ---- Leaving a window after a failed save ---------------------------------------

// The two windows that keep an edit of their own until their Apply or Save,
// and ask about it when they are left.
enum class EditWindow { kPreferences, kConnection };
// How a user leaves the window (Done, the close box), or the program while
// the window is open.
enum class WindowLeave { kDone, kCloseBox, kQuit, kLogout };
// What keeps the save from completing: the database drops its statements
// (from the first on, back once the leaving is over), or the ini file can
// not be written (a full disk).
enum class Fault { kDropped, kUnwritableIni };

struct WindowLeaveCase {
  std::string name;
  EditWindow window;
  WindowLeave leave;
  Fault fault;
  // Whether the fault reaches the window's save: Preferences store the site
  // record in the database (and only their place in the ini file), the
  // connection window its profiles in the ini file.
  bool Bites() const { return (window == EditWindow::kPreferences) == (fault == Fault::kDropped); }
};

const std::vector<WindowLeaveCase>& WindowLeaveCases() {
  static const std::vector<WindowLeaveCase> cases = [] {
    struct Way {
      const char* name;
      EditWindow window;
      WindowLeave leave;
    };
    const Way ways[] = {
        {"Preferences by Done", EditWindow::kPreferences, WindowLeave::kDone},
        {"Preferences by the close box", EditWindow::kPreferences, WindowLeave::kCloseBox},
        {"Preferences by Quit", EditWindow::kPreferences, WindowLeave::kQuit},
        {"Preferences by a logout", EditWindow::kPreferences, WindowLeave::kLogout},
        {"connection window by the close box", EditWindow::kConnection, WindowLeave::kCloseBox},
        {"connection window by Quit", EditWindow::kConnection, WindowLeave::kQuit},
        {"connection window by a logout", EditWindow::kConnection, WindowLeave::kLogout},
    };
    std::vector<WindowLeaveCase> out;
    for (const Way& way : ways) {
      out.push_back({std::string(way.name) + ", a dropped statement", way.window, way.leave, Fault::kDropped});
      out.push_back({std::string(way.name) + ", an unwritable ini", way.window, way.leave, Fault::kUnwritableIni});
    }
    return out;
  }();
  return cases;
}

// The program of the frames' leaving table, its questions whether to save
// answered Yes; the window of the case opened from the menu as a user opens
// it.
class WindowLeaveTest : public LeaveAfterFailedSaveTest {
 public:
  const WindowLeaveCase& Case() const { return WindowLeaveCases()[GetParam()]; }
  bool Preferences() const { return Case().window == EditWindow::kPreferences; }
  int Item() const { return Preferences() ? xnmiPreference : xnmiConnection; }

  // Runs `with` on the window, opened through its menu command.
  bool WithWindow(const std::function<void(QDialog&)>& with) {
    return testing::WithModal<QDialog>(
        [this] { W().Actions()->Action(Preferences() ? "AMPref" : "AConnections")->trigger(); }, with);
  }

  // The edit: a mark after the site's name, or after the database name of
  // the profile "Other" (the profile the program runs on stays as it is).
  void Edit(QDialog& window) {
    if (auto* prefs = dynamic_cast<TFPreference*>(&window)) {
      prefs->SiteName()->setText(prefs->SiteName()->text() + "Kept");
      emit prefs->SiteName()->textEdited(prefs->SiteName()->text());
      return;
    }
    auto& connection = dynamic_cast<TFSetConnection&>(window);
    const int other = connection.ConName()->findText("Other");
    ASSERT_GE(other, 0);
    connection.ConName()->setCurrentIndex(other);
    emit connection.ConName()->activated(other);
    QLineEdit* database = nullptr;
    for (QLineEdit* edit : connection.Panel()->findChildren<QLineEdit*>())
      if (edit->text() == "nosuchdb") database = edit;
    ASSERT_NE(database, nullptr);
    database->setText("nosuchdbKept");
  }
  // What the window shows of the edit.
  static std::string Shown(QDialog& window) {
    if (auto* prefs = dynamic_cast<TFPreference*>(&window)) return prefs->SiteName()->text().toStdString();
    auto& connection = dynamic_cast<TFSetConnection&>(window);
    std::string out = connection.ConName()->currentText().toStdString();
    for (const std::string& value : connection.Panel()->Values()) out += "|" + value;
    return out;
  }
  // What is stored where the window saves: the site's record, or the
  // profile "Other" as the ini file holds it.
  std::string StoredEdit() {
    if (Preferences()) return SaveCutTest::Stored(Site());
    TXnSCoder coder;
    coder.SetCoder(xnctCosCode);
    std::string out;
    for (const std::string& value : LoadProfile(IniFile(ini_.Path().string()).Load(), "Other", coder).Values)
      out += value + "|";
    return out;
  }
  // The window's own Apply or Save.
  void WindowSave(QDialog& window) {
    QPushButton* save = testing::ButtonCaptioned(window, Preferences() ? "Apply" : "Save");
    ASSERT_NE(save, nullptr);
    save->click();
    QApplication::processEvents();
  }

  void LeaveWindow(QDialog& window, WindowLeave how) {
    switch (how) {
      case WindowLeave::kDone:
        ASSERT_NE(testing::ButtonCaptioned(window, "Done"), nullptr);
        testing::ButtonCaptioned(window, "Done")->click();
        break;
      case WindowLeave::kCloseBox:
        window.close();
        break;
      case WindowLeave::kQuit:
        W().Actions()->Action("AQuit")->trigger();
        break;
      case WindowLeave::kLogout:
        W().Actions()->Action("AAuthorization")->trigger();
        break;
    }
    QApplication::processEvents();
  }
};

// Preferences and the connection window left, or the program quit or
// logged out of while they are open, their question answered Yes, while
// the database drops statements or the ini file can not be written. Where
// the fault reaches the window's save, nothing is left: the window stays
// open with the edit on screen and marked unsaved, the program open and
// the user logged in, the user was told why, and the window's Apply or
// Save once the cause is gone stores the edit. Where it does not, the save
// completes and the leaving goes on.
TEST_P(WindowLeaveTest, ASaveThatDidNotCompleteKeepsTheWindowOpen) {
  const WindowLeaveCase& c = Case();
  AnswerSavingYes();
  const std::string before = StoredEdit();
  bool ran = false;
  ASSERT_TRUE(WithWindow([&](QDialog& window) {
    ASSERT_NO_FATAL_FAILURE(Edit(window));
    QApplication::processEvents();
    ASSERT_TRUE(Dm().XnModifWarn.IsModif(Item()));
    const std::string typed = Shown(window);
    const int logins = logins_;
    boxes_.clear();
    {
      std::optional<testing::FullDisk> full;
      if (c.fault == Fault::kDropped) proxy_.CutAt(1);
      else full.emplace();
      ASSERT_NO_FATAL_FAILURE(LeaveWindow(window, c.leave));
    }
    proxy_.Up();
    ran = true;
    const std::string said = Said();
    EXPECT_EQ(AskedToSave(), 1) << said;
    if (!c.Bites()) {
      // The save stored the edit, and the leaving went on.
      EXPECT_EQ(said.find("could not be saved"), std::string::npos) << said;
      EXPECT_FALSE(Dm().XnModifWarn.IsModif(Item()));
      EXPECT_NE(StoredEdit(), before) << "the edit was not stored: " << said;
      if (c.leave == WindowLeave::kDone || c.leave == WindowLeave::kCloseBox) EXPECT_FALSE(window.isVisible());
      if (c.leave == WindowLeave::kQuit) EXPECT_FALSE(W().isVisible()) << "the program did not quit";
      if (c.leave == WindowLeave::kLogout) EXPECT_EQ(logins_, logins + 1) << "no logout";
      return;
    }
    EXPECT_TRUE(Said("Error")) << "not told why: " << said;
    EXPECT_EQ(StoredEdit(), before) << said;
    ASSERT_TRUE(window.isVisible()) << "the window closed over its edit: " << said;
    EXPECT_EQ(Shown(window), typed) << "the edit is not on screen";
    EXPECT_TRUE(Dm().XnModifWarn.IsModif(Item())) << "the unsaved mark went";
    EXPECT_TRUE(W().isVisible()) << "the program quit";
    EXPECT_EQ(logins_, logins) << "logged out";

    // The cause gone, the window's own save stores the edit, and the window
    // then closes without a question.
    boxes_.clear();
    ASSERT_NO_FATAL_FAILURE(WindowSave(window));
    EXPECT_FALSE(Said("Error")) << Said();
    EXPECT_NE(StoredEdit(), before) << "the edit was not stored";
    EXPECT_FALSE(Dm().XnModifWarn.IsModif(Item()));
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(AskedToSave(), 0) << Said();
  }));
  EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, WindowLeaveTest, ::testing::Range<size_t>(0, WindowLeaveCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name;
                           for (char ch : WindowLeaveCases()[info.param].name)
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
}  // namespace lumen
