// Every frame kind the program makes, swept through the failures that used
// to lose stored data: a database read cut off at each of its statements
// while the object opens. One row per kind; the kinds are listed from the
// frame factory, so a new kind without a row fails here.

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/content/web_menu_items.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content_frames.h"
#include "editor/objects/frames/content/text_frame.h"
#include "richtext/edit/vellum_edit.h"
#include "editor/testing/dm_fixture.h"
#include "foundation/field_language.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

namespace lumen {
namespace {

class NoDataLossTest;

// One frame kind: how an object of it comes to be stored with values that
// differ from the kind's defaults (the id whose rows are watched), how a
// user reaches it (its tree or list shown and filled) and opens it there.
struct KindRow {
  TXnLUMGATEFrame kind;
  const char* name;
  std::function<int(NoDataLossTest&)> make;
  std::function<void(NoDataLossTest&, int id)> reach;
  std::function<void(NoDataLossTest&, int id)> choose;
  void Open(NoDataLossTest& t, int id) const {
    reach(t, id);
    choose(t, id);
  }
};

// The shipped program reaching its database through a relay that can cut
// it off, on a site with one language, logged in as the administrator.
class NoDataLossTest : public ::testing::Test {
 public:
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    site_ = d_.AddSite("Demo");
    d_.AddPart(site_,
               "site", "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) +
                           "</lang><fsizelim>64</fsizelim>");
    const int styles = d_.AddRoot(site_, "CSS STYLES", "htmobjcss");
    const int css = d_.AddRow("item", styles, "Plain", "htmobjcss", 1, 1, "0002");
    d_.AddPart(css, "htmobjcss", "<css c0=\".big\" count=\"1\" /><big><fontstyle fontsize=\"24\" /></big>");
    AnswerSavingQuestionsYes();
    testing::StartAndLogIn(*app_, "webmaster");
  }
  void TearDown() override { app_.reset(); }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }
  int Site() const { return site_; }
  testing::DmDatabase& D() { return d_; }

  // Messages are confirmed; a question whether to save or apply changes is
  // answered Yes (the answer that could write), any other No.
  void AnswerSavingQuestionsYes() {
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      const std::string text = box.text().toStdString();
      boxes_.push_back(box.windowTitle().toStdString() + ": " + text);
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
        return;
      }
      const bool saving = text.rfind("Save", 0) == 0 || text.rfind("Apply", 0) == 0;
      box.button(saving && box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::No)->click();
    };
  }

  // Makes an object with the tree's "New" command; its id.
  int NewInTree(const std::string& tree, const std::string& command, const std::string& type) {
    testing::ShowControl(W(), W().TreeWidget(tree));
    Dm().AM.Execute(command);
    return std::stoi(d_.db.Scalar("SELECT MAX(id) FROM rtree WHERE label='item' AND type LIKE '" + type + "'"));
  }

  // Shows `tree` with its folders unfolded (they fill as they open).
  void ReachTree(const std::string& tree_name) {
    QTreeWidget* tree = W().TreeWidget(tree_name);
    ASSERT_NE(tree, nullptr) << tree_name;
    testing::ShowControl(W(), tree);
    for (int pass = 0; pass < 3; ++pass)
      for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
  }
  // A click on `id` in `tree` (found by its id: a name typed in a frame
  // shows in the tree before it is saved).
  void ChooseInTree(const std::string& tree_name, int id) {
    QTreeWidget* tree = W().TreeWidget(tree_name);
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr && item == nullptr; ++it)
      if (std::abs((*it)->data(0, Qt::UserRole).toInt()) == id) item = *it;
    ASSERT_NE(item, nullptr) << Name(id).toStdString();
    testing::ClickItem(*tree, item);
  }
  void OpenInTree(const std::string& tree_name, int id) {
    ReachTree(tree_name);
    ChooseInTree(tree_name, id);
  }

  // Shows the list `list_name` filled by its command.
  void ReachList(const std::string& list_name, const std::string& fill) {
    QListWidget* list = W().ListWidget(list_name);
    ASSERT_NE(list, nullptr) << list_name;
    testing::ShowControl(W(), list);
    Dm().AM.Execute(fill);
  }
  void ChooseInList(const std::string& list_name, int id) {
    QListWidget* list = W().ListWidget(list_name);
    const QList<QListWidgetItem*> found = list->findItems(Name(id), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << Name(id).toStdString();
    testing::ClickListItem(*list, found[0]);
  }
  void OpenInList(const std::string& list_name, const std::string& fill, int id) {
    ReachList(list_name, fill);
    ChooseInList(list_name, id);
  }

  // Chooses the menu or structure `menu` in the list `chooser` above the
  // tree `tree_name` (which reads it) and clicks its entry `caption`.
  void ChooseEntry(const std::string& tree_name, const char* chooser, const std::string& menu, const QString& caption) {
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
    QTreeWidgetItem* node = testing::FindItem(*tree, caption);
    if (node == nullptr) return;  // the menu could not be read
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    QApplication::processEvents();
  }

  QString Name(int id) {
    return QString::fromStdString(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)));
  }
  int Vers(int id) { return std::stoi(d_.db.Scalar("SELECT vers FROM rtree WHERE id=" + std::to_string(id))); }

  QWidget& Pane() { return *W().EditingPane(); }

  // Types into the frame as a user would: every line, memo and number field
  // that takes input gets a change.
  void EditEverything(const std::string& mark) {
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
    for (QPlainTextEdit* memo : Pane().findChildren<QPlainTextEdit*>()) {
      if (memo->isEnabled() && !memo->isReadOnly()) memo->setPlainText(memo->toPlainText() + m);
    }
    for (QSpinBox* spin : Pane().findChildren<QSpinBox*>()) {
      if (spin->isEnabled() && !spin->isReadOnly()) spin->setValue(spin->value() == spin->minimum() ? spin->maximum() : spin->minimum());
    }
    for (QsciScintilla* code : Pane().findChildren<QsciScintilla*>()) {
      if (code->isEnabled() && !code->isReadOnly()) code->setText(code->text() + m);
    }
    QApplication::processEvents();
  }

  // The save commands of the frame shown (actions and buttons whose name
  // starts with "ASave").
  std::vector<QAction*> SaveActions() {
    std::vector<QAction*> out;
    for (QAction* a : Pane().findChildren<QAction*>())
      if (a->objectName().startsWith("ASave") && !a->objectName().contains("File")) out.push_back(a);
    return out;
  }
  std::vector<QAbstractButton*> SaveButtons() {
    std::vector<QAbstractButton*> out;
    for (QAbstractButton* b : Pane().findChildren<QAbstractButton*>())
      if (b->objectName().startsWith("ASave") && !b->objectName().contains("File") && b->isVisible()) out.push_back(b);
    return out;
  }

  // Every way a user's edit reaches the database: the frame's save
  // commands, the data module's save of the frame, the question asked when
  // the frame closes (answered Yes).
  void TryEverySave() {
    for (QAction* a : SaveActions()) a->trigger();
    for (QAbstractButton* b : SaveButtons()) b->click();
    QApplication::processEvents();
    if (TXnEditFrame* frame = Dm().Frames.CurrentFrame()) frame->ASaveToBase();
    Dm().Frames.DeleteCurrentFrame();
    QApplication::processEvents();
  }

  // The edits of the menus and structures that write: an entry added to the
  // one loaded, then its save.
  void TryMenuWrites() {
    for (const char* command : {"AAddMenuItem", "ASaveCurrentMenu", "AAddSiteStructItem", "ASaveCurrentSiteStruc",
                                "AAddMenuItemH", "ASaveCurrentHtmlMenu"}) {
      Dm().AM.Execute(command);
      QApplication::processEvents();
    }
    Dm().Frames.DeleteCurrentFrame();
  }

  bool HasError() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](const std::string& b) { return b.rfind("Error: ", 0) == 0; });
  }

  // What the editing pane shows: each control's state by name, in order.
  std::string Shown() {
    std::string out;
    for (QWidget* w : Pane().findChildren<QWidget*>()) {
      const std::string name = w->objectName().toStdString();
      if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        out += name + "=" + edit->text().toStdString() + "\n";
      } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        out += name + "=" + combo->currentText().toStdString() + "\n";
      } else if (auto* box = qobject_cast<QAbstractButton*>(w); box != nullptr && box->isCheckable()) {
        out += name + "=" + (box->isChecked() ? "on" : "off") + "\n";
      } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        out += name + "=" + std::to_string(spin->value()) + "\n";
      } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        out += name + "=" + memo->toPlainText().toStdString() + "\n";
      } else if (auto* code = qobject_cast<QsciScintilla*>(w)) {
        out += name + "=" + code->text().toStdString() + "\n";
      } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        out += name + "=";
        for (int i = 0; i < list->count(); ++i) out += list->item(i)->text().toStdString() + "|";
        out += "\n";
      } else if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !name.empty()) {
        out += name + "=" + label->text().toStdString() + "\n";
      }
    }
    if (auto* text = dynamic_cast<TFrObjectText*>(Dm().Frames.CurrentFrame())) {
      std::string xnf;
      text->Vellum()->EditData().SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
      out += "text=" + xnf + "\n";
    }
    return out;
  }

  // A checksum of every table of the editor database.
  std::string Dump() {
    std::string tables;
    for (const auto& row : d_.db.Query("SHOW TABLES")) tables += (tables.empty() ? "" : ",") + row[0];
    std::string out;
    for (const auto& row : d_.db.Query("CHECKSUM TABLE " + tables)) out += row[0] + " " + row[1] + "\n";
    return out;
  }

  // Stores what EditEverything typed into the frame shown, through its save
  // command; false when nothing was written.
  bool StoreTyped(int id, const std::string& mark = "Kept") {
    const int v0 = Vers(id);
    EditEverything(mark);
    TryEverySave();
    return Vers(id) != v0 || !boxes_.empty();
  }

  testing::DmDatabase d_;
  testing::DbCutProxy proxy_{d_.db.endpoint().port};
  testing::LumdeskIni ini_{d_.db, proxy_.Port()};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  int site_ = 0;
};

// ---- The rows -----------------------------------------------------------------

// A kind made with a tree's "New" command and stored with typed values.
KindRow InTree(TXnLUMGATEFrame kind, const char* name, std::string tree, std::string command, std::string type) {
  return {kind, name,
          [tree, command, type](NoDataLossTest& t) {
            const int id = t.NewInTree(tree, command, type);
            t.OpenInTree(tree, id);
            EXPECT_TRUE(t.StoreTyped(id)) << "nothing stored";
            return id;
          },
          [tree](NoDataLossTest& t, int) { t.ReachTree(tree); },
          [tree](NoDataLossTest& t, int id) { t.ChooseInTree(tree, id); }};
}

// A kind kept in a list: a row, opened from the list and stored with typed
// values.
KindRow InList(TXnLUMGATEFrame kind, const char* name, std::string list, std::string fill, std::string type) {
  return {kind, name,
          [list, fill, type](NoDataLossTest& t) {
            const int id = t.D().AddRow("item", t.Site(), std::string("Kept ") + type, type, 1, 1);
            t.OpenInList(list, fill, id);
            EXPECT_TRUE(t.StoreTyped(id)) << "nothing stored";
            return id;
          },
          [list, fill](NoDataLossTest& t, int) { t.ReachList(list, fill); },
          [list](NoDataLossTest& t, int id) { t.ChooseInList(list, id); }};
}

// A kind of a tree whose object is stored by `make`.
KindRow Stored(TXnLUMGATEFrame kind, const char* name, std::string tree, std::function<int(NoDataLossTest&)> make) {
  return {kind, name, std::move(make), [tree](NoDataLossTest& t, int) { t.ReachTree(tree); },
          [tree](NoDataLossTest& t, int id) { t.ChooseInTree(tree, id); }};
}

// An entry of a menu or structure chosen in `chooser` over `tree`.
KindRow Entry(TXnLUMGATEFrame kind, const char* name, std::string tree, const char* chooser, std::string menu,
              QString caption, std::function<int(NoDataLossTest&)> make) {
  return {kind, name, std::move(make), [tree](NoDataLossTest& t, int) { t.ReachTree(tree); },
          [tree, chooser, menu, caption](NoDataLossTest& t, int) { t.ChooseEntry(tree, chooser, menu, caption); }};
}

std::string Bmp() {
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toHex().toUpper().toStdString();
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
       [](NoDataLossTest& t) {
         const int id = t.D().AddRow("item", t.Site(), "Kept action", "formaction", 1, 1, "0002");
         t.D().AddPart(id, "formaction", "<data>b-1;</data>");
         return id;
       },
       [](NoDataLossTest& t, int) { t.ReachList("LBFormAction", "AFillFormActionList"); },
       [](NoDataLossTest& t, int id) { t.ChooseInList("LBFormAction", id); }},
      InList(xnlumgateREGISTERUSER, "registration form", "LBRegisterUserParams", "AFillRegisterUser", "reguserform"),
      InList(xnlumgateVOTESTMPL, "votes template", "LBVotesTmpl", "AFillVotesTmplList", "tmplvotes"),
      InList(xnlumgateHTMLMENUITEMTMPL, "HTML menu template", "LBHtmlMenuTemplate", "AFillListTemplateMenuH",
             "htmlmenutmpl"),
      InList(xnlumgateMENUTMPL, "menu template", "LBMenuTemplate", "AFillListTemplateMenu", "menutmpl"),
      Stored(xnlumgateMETAKEYWORDS, "keywords", "TVMeta",
       [](NoDataLossTest& t) {
         const int id = t.NewInTree("TVMeta", "ANewMetaKeywords", "htmetakeyw");
         t.D().db.Exec("UPDATE rtree SET sst='0002' WHERE id=" + std::to_string(id));
         t.D().AddPart(id, "htmetakeyw", "<keywords>light\r\nlamp\r\n</keywords>");
         return id;
       }),
      Stored(xnlumgateOBJECTIMG, "picture", "TVImageObjects",
       [](NoDataLossTest& t) {
         const int id = t.NewInTree("TVImageObjects", "ANewImage", "htmobjimg");
         t.D().db.Exec("UPDATE rtree SET sst='0002' WHERE id=" + std::to_string(id));
         t.D().AddPart(id, "htmobjimg", Bmp());
         return id;
       }),
      Stored(xnlumgateFAVICON, "favicon", "TVFavoritIcons",
       [](NoDataLossTest& t) {
         const int id = t.NewInTree("TVFavoritIcons", "ANewFavicon", "htmfavicon");
         t.OpenInTree("TVFavoritIcons", id);
         EXPECT_TRUE(t.StoreTyped(id)) << "nothing stored";
         return id;
       }),
      Stored(xnlumgateWEBOBJFLASH, "downloadable file", "TVWebObjects",
       [](NoDataLossTest& t) {
         const int id = t.NewInTree("TVWebObjects", "ANewSimpleText", "webobjtxt");
         t.D().db.Exec("UPDATE rtree SET sst='0002', name='notes.txt' WHERE id=" + std::to_string(id));
         t.D().AddPart(id, "webobjtxt", "48656C6C6F");
         return id;
       }),
      Stored(xnlumgateOBJECTTEXT, "text", "TVTextObjects",
       [](NoDataLossTest& t) {
         const int id = t.NewInTree("TVTextObjects", "ANewText", "htmobjtext");
         t.OpenInTree("TVTextObjects", id);
         auto* text = dynamic_cast<TFrObjectText*>(t.Dm().Frames.CurrentFrame());
         EXPECT_NE(text, nullptr);
         if (text != nullptr) {
           text->Vellum()->setFocus();
           text->Vellum()->InsertTextW_(u"Kept words");
         }
         t.TryEverySave();
         return id;
       }),
      Stored(xnlumgateOBJECTTEXTTMPL, "text template", "TVTextTmplObjects",
       [](NoDataLossTest& t) {
         const int id = t.NewInTree("TVTextTmplObjects", "AAddTextTemplate", "tmplobjtext");
         t.OpenInTree("TVTextTmplObjects", id);
         auto* text = dynamic_cast<TFrObjectText*>(t.Dm().Frames.CurrentFrame());
         EXPECT_NE(text, nullptr);
         if (text != nullptr) {
           text->Vellum()->setFocus();
           text->Vellum()->InsertTextW_(u"Kept frame");
         }
         t.TryEverySave();
         return id;
       }),
      Stored(xnlumgateOBJECTFOLDER, "folder", "TVPages",
             [](NoDataLossTest& t) {
               const int root = t.D().AddRoot(t.Site(), "HTMLPAGES", "htmlpage");
               return t.D().AddRow("folder", root, "News", "htmlpage", 1, 1);
             }),
      Entry(xnlumgateSITESTRUCITEM, "site structure entry", "XnSiteStrucTreeView", "CBListSiteStruc", "Map", "Contact",
       [](NoDataLossTest& t) {
         const int map = t.D().AddRow("item", t.Site(), "Map", "sitestruc", 1, 1, "0002");
         t.D().AddPart(map, "sitestruc", "Start;1;-1;-1;\r\nInfo;2;-1;-1;\r\nContact;3;-1;-1;\r\n");
         return map;
       }),
      Entry(xnlumgateHTMLMENUITEM, "HTML menu entry", "XnWebMenuTreeView", "CBHtmlListMenu", "Top", "Second",
       [](NoDataLossTest& t) {
         const int menu = t.D().AddRow("item", t.Site(), "Top", "htmlmenu", 1, 1, "0002");
         t.D().AddPart(menu, "htmlmenu", "First;1;-1_-1_;-1;\r\nSecond;2;-1_-1_;-1;\r\n");
         return menu;
       }),
      Entry(xnlumgateMENUITEM, "menu entry", "XnWebJSMenuTreeView", "CBListMenu", "Main", "Second",
       [](NoDataLossTest& t) {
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

TEST_F(NoDataLossTest, EveryKindTheFactoryMakesHasARow) {
  TLumdesk& app = *app_;
  std::set<int> covered;
  for (const KindRow& row : Rows()) EXPECT_TRUE(covered.insert(row.kind).second) << row.name << " twice";
  for (int kind = 1; kind < kXnFrameKindCount; ++kind) {
    if (MakeObjectFrame(app.DM(), app.FMain().EditingPane(), static_cast<TXnLUMGATEFrame>(kind)) == nullptr) continue;
    EXPECT_TRUE(covered.count(kind)) << "frame kind " << kind << " has no row";
  }
}

// A row's name as a test name: its letters and digits.
std::string RowName(const ::testing::TestParamInfo<size_t>& row) {
  std::string name;
  for (char c : std::string(Rows()[row.param].name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

class ReadCutTest : public NoDataLossTest, public ::testing::WithParamInterface<size_t> {};

// The read cut off at each statement of the open in turn: a message, no
// save reaches the database (every table's checksum unchanged), and the
// object opened again once the server is back shows what it showed before.
TEST_P(ReadCutTest, AReadCutAtAnyStatementNeverSavesOverTheObject) {
  const KindRow& row = Rows()[GetParam()];
  SCOPED_TRACE(row.name);
  const int id = row.make(*this);
  Dm().Frames.DeleteCurrentFrame();
  row.Open(*this, id);
  ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << "the object does not open";
  EXPECT_EQ(Dm().Frames.CurrentLUMGATEFrame(), row.kind);
  const std::string shown = Shown();
  Dm().Frames.DeleteCurrentFrame();
  const std::string dump = Dump();
  boxes_.clear();

  int cuts = 0;
  for (int at = 1; at < 400; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    row.reach(*this, id);
    proxy_.CutAt(at);
    row.choose(*this, id);
    const bool cut = proxy_.Down();
    proxy_.Up();
    if (!cut) break;
    ++cuts;
    EXPECT_TRUE(HasError()) << "no message";
    // A frame left showing what it could read offers no save.
    if (Dm().Frames.CurrentFrame() != nullptr) {
      for (QAction* a : SaveActions()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
      for (QAbstractButton* b : SaveButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    EditEverything("Lost");
    // A menu or structure that was read whole takes new entries; one that
    // was not must not be written.
    const bool menu_read = Dm().Frames.CurrentFrame() != nullptr;
    TryEverySave();
    if (!menu_read) TryMenuWrites();
    ASSERT_EQ(Dump(), dump) << "after the cut: " << (boxes_.empty() ? "" : boxes_.front());
    boxes_.clear();

    row.Open(*this, id);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr);
    EXPECT_EQ(Shown(), shown);
    Dm().Frames.DeleteCurrentFrame();
    EXPECT_FALSE(HasError()) << boxes_.front();
    boxes_.clear();
  }
  EXPECT_GT(cuts, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReadCutTest, ::testing::Range<size_t>(0, Rows().size()),
RowName);

}  // namespace
}  // namespace lumen
