// Every frame kind the program makes, swept through the failures that used
// to lose stored data: a database read cut off at each of its statements
// while the object opens. One row per kind; the kinds are listed from the
// frame factory, so a new kind without a row fails here.

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/app/admin_dialogs.h"
#include "editor/app/admin_windows.h"
#include "editor/app/connection_window.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/form_data_report.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/pending_frame.h"
#include "editor/app/stat_frames.h"
#include "editor/app/web_talking_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/core/admin/named_lists.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/content/web_menu_items.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content_frames.h"
#include "editor/objects/frames/content/keywords_frame.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/objects/pickers/object_previews.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_spin_edit.h"
#include "richtext/edit/vellum_edit.h"
#include "editor/testing/dm_fixture.h"
#include "foundation/field_language.h"
#include "foundation/tag_utils.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"
#include "testing/scratch_dir.h"
#include "testing/unwritable_places.h"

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
// it off, on a site with one language, logged in as the administrator. Its
// language's charset is windows-1251, the page the hostile texts are
// written for.
class NoDataLossTest : public ::testing::Test {
 public:
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    site_ = d_.AddSite("Demo");
    d_.AddPart(site_,
               "site", "<lang>" + PackSiteLangs({{"en English", "Cyrilic (Windows)", true}}) +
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
    // A refusal as text is typed is told without a box: it counts alike.
    app_->Prompt().OnNotice = [this](const std::string& caption, const std::string& text) {
      boxes_.push_back(caption + ": " + text);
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
  // tree `tree_name` (which reads it) and clicks its top-level entry `place`
  // (by place: a caption typed in the entry's frame changes what it shows).
  void ChooseEntry(const std::string& tree_name, const char* chooser, const std::string& menu, int place) {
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
  // The action `name` of the frame shown, or null.
  QAction* PaneAction(const QString& name) {
    for (QAction* a : Pane().findChildren<QAction*>())
      if (a->objectName() == name) return a;
    return nullptr;
  }

  // Stores an object of `row`'s kind and opens it as a user does; its id.
  int MakeAndOpen(const KindRow& row) {
    const int id = row.make(*this);
    Dm().Frames.DeleteCurrentFrame();
    row.Open(*this, id);
    return id;
  }
  // Opens object `id` with the database connection cut at statement `at` of
  // the open (the server back at once after); false when the open ran fewer
  // statements and nothing was cut.
  bool OpenCutAt(const KindRow& row, int id, int at) {
    row.reach(*this, id);
    proxy_.CutAt(at);
    row.choose(*this, id);
    const bool cut = proxy_.Down();
    proxy_.Up();
    return cut;
  }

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

  // The controls of the frame shown that take free text as typed: line
  // edits (not those of numbers or fixed lists), editable lists, memos and
  // code editors, in the frame's order; with `only`, those of these names
  // alone (a control kept out of the rest among them).
  std::vector<QWidget*> FreeTextControls(const std::set<std::string>& only = {}) {
    std::vector<QWidget*> out;
    for (QWidget* w : Pane().findChildren<QWidget*>()) {
      const std::string name = w->objectName().toStdString();
      if (!w->isEnabled() || !Reachable(w) || (only.empty() ? kNotStored.count(name) > 0 : only.count(name) == 0))
        continue;
      if (TakesText(w)) out.push_back(w);
    }
    return out;
  }
  // Whether `w` takes free text as typed, shown or not: a line edit (not one
  // of a number or a fixed list), an editable list, a memo or a code editor.
  static bool TakesText(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      QWidget* owner = edit->parentWidget();
      return !edit->isReadOnly() && owner != nullptr && qobject_cast<QAbstractSpinBox*>(owner) == nullptr &&
             qobject_cast<QComboBox*>(owner) == nullptr && dynamic_cast<TXnSpinEdit*>(edit) == nullptr;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w))
      return combo->isEditable() && combo->lineEdit() != nullptr && !combo->lineEdit()->isReadOnly();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return !memo->isReadOnly();
    if (auto* code = qobject_cast<QsciScintilla*>(w)) return !code->isReadOnly();
    return false;
  }
  // Controls that take text but do not store what is typed as it is.
  inline static const std::set<std::string> kNotStored = {
      "MsgMemo",     // the link frame's test message, sent by "Test" and never saved
      "LEQuestion",  // the votes frame's answer: stored when "Add" takes it (a row of its own)
  };
  // Whether a user can reach `w`: no widget between it and the pane is
  // hidden, a tab not shown counting as reachable.
  bool Reachable(QWidget* w) {
    for (QWidget* p = w; p != nullptr && p != &Pane(); p = p->parentWidget()) {
      if (p->parentWidget() != nullptr && qobject_cast<QStackedWidget*>(p->parentWidget()) != nullptr) continue;
      if (p->isHidden()) return false;
    }
    return true;
  }
  static QString TextOf(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    if (auto* code = qobject_cast<QsciScintilla*>(w)) return code->text();
    return {};
  }
  // Puts `text` into a free-text control as a user's typing or pasting does;
  // false when the control does not take it (its validator refuses it).
  static bool Type(QWidget* w, const QString& text) {
    w->setFocus();
    QLineEdit* line = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w)) line = combo->lineEdit();
    if (line != nullptr && line->validator() != nullptr) {
      QString probe = text;
      int at = 0;
      if (line->validator()->validate(probe, at) == QValidator::Invalid) return false;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(text);
      emit edit->textEdited(edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      combo->lineEdit()->setText(text);
      emit combo->lineEdit()->textEdited(combo->lineEdit()->text());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      memo->setPlainText(text);
    } else if (auto* code = qobject_cast<QsciScintilla*>(w)) {
      code->setText(text);
    }
    QApplication::processEvents();
    return true;
  }

  bool Warned() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](const std::string& b) { return b.rfind("Warning!: ", 0) == 0; });
  }
  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b + "] ";
    return out;
  }

  bool HasError() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](const std::string& b) { return b.rfind("Error: ", 0) == 0; });
  }

  // What the editing pane shows: each control's state by name, in order;
  // with `inputs_only` only what a user can set (no labels, nothing hidden).
  std::string Shown(bool inputs_only = false) {
    std::string out;
    for (QWidget* w : Pane().findChildren<QWidget*>()) {
      const std::string name = w->objectName().toStdString();
      if (inputs_only && (qobject_cast<QLabel*>(w) != nullptr || !Reachable(w))) continue;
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

  // The stored data of object `id`, part by part.
  std::string StoredParts(int id) {
    std::string out;
    for (const auto& row : d_.db.Query("SELECT label,queue,blb FROM blb WHERE id_fk_rtree=" + std::to_string(id) + " ORDER BY queue"))
      for (const std::string& field : row) out += field + "|";
    return out;
  }

  // A checksum of every table of the editor database.
  std::string Dump() {
    return d_.ChecksumOfEveryTable();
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

// The bytes of the file at `path` ("" when it can not be read).
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
              int place, std::function<int(NoDataLossTest&)> make) {
  return {kind, name, std::move(make), [tree](NoDataLossTest& t, int) { t.ReachTree(tree); },
          [tree, chooser, menu, place](NoDataLossTest& t, int) { t.ChooseEntry(tree, chooser, menu, place); }};
}

// A statistics query stored with typed values and one object chosen in its
// list `list` (of ids; the frame shows their names, read as it opens).
KindRow StatQuery(TXnLUMGATEFrame kind, const char* name, std::string command, std::string type,
                  std::string root, std::string chosen_type, std::string list) {
  KindRow row = InTree(kind, name, "TVStat", command, type);
  row.make = [make = row.make, root, chosen_type, list](NoDataLossTest& t) {
    const int chosen = t.D().AddRow("item", t.D().AddRoot(t.Site(), root, chosen_type), "Chosen", chosen_type, 1, 1);
    const int id = make(t);
    const std::string key = std::to_string(id);
    t.D().db.Exec("UPDATE blb SET blb = REPLACE(blb, '<" + list + "></" + list + ">', '<" + list + ">" +
                  std::to_string(chosen) + "\r\n</" + list + ">') WHERE id_fk_rtree = " + key);
    EXPECT_EQ(t.D().Count("blb", "id_fk_rtree = " + key + " AND blb LIKE '%<" + list + ">" + std::to_string(chosen) +
                                     "%'"),
              1)
        << "no object chosen";
    return id;
  };
  return row;
}

std::string Bmp() { return testing::BmpHex(); }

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
      // The statistics queries, which the program's factory makes beside
      // the content frames.
      StatQuery(xnlumgateSTATVISIT, "visits query", "ANewStatVisit", "statvisit", "HTMLPAGES", "htmlpage",
                "pagelist"),
      InTree(xnlumgateSTATREQUEST, "search request query", "TVStat", "ANewStatRequest", "statrequest"),
      StatQuery(xnlumgateFORMDATA, "form data query", "ANewStatHtmlForm", "statformdata", "FORMACTION",
                "formaction", "formlist"),
      Entry(xnlumgateSITESTRUCITEM, "site structure entry", "XnSiteStrucTreeView", "CBListSiteStruc", "Map", 2,
       [](NoDataLossTest& t) {
         const int map = t.D().AddRow("item", t.Site(), "Map", "sitestruc", 1, 1, "0002");
         t.D().AddPart(map, "sitestruc", "Start;1;-1;-1;\r\nInfo;2;-1;-1;\r\nContact;3;-1;-1;\r\n");
         return map;
       }),
      Entry(xnlumgateHTMLMENUITEM, "HTML menu entry", "XnWebMenuTreeView", "CBHtmlListMenu", "Top", 1,
       [](NoDataLossTest& t) {
         const int menu = t.D().AddRow("item", t.Site(), "Top", "htmlmenu", 1, 1, "0002");
         t.D().AddPart(menu, "htmlmenu", "First;1;-1_-1_;-1;\r\nSecond;2;-1_-1_;-1;\r\n");
         return menu;
       }),
      Entry(xnlumgateMENUITEM, "menu entry", "XnWebJSMenuTreeView", "CBListMenu", "Main", 1,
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

// The row of `kind`.
const KindRow& RowOfKind(TXnLUMGATEFrame kind) {
  for (const KindRow& row : Rows())
    if (row.kind == kind) return row;
  throw std::logic_error("no row for the kind");
}

// The kinds are asked of the program's own factory, which also makes the
// statistics queries; a kind it has no frame for gets a stand-in.
TEST_F(NoDataLossTest, EveryKindTheFactoryMakesHasARow) {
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

// A frame of every kind opens in the main window as the user left it:
// maximized, the window stays maximized and on the screen, its status bar
// and lower bands in sight, however tall or wide the frame's controls
// stand. The window's minimum size is asked too: a window that took a
// frame's size keeps it as its minimum, and would not grow again for the
// next frame of that size.
TEST_F(NoDataLossTest, EveryFrameOpensInTheMaximizedWindowWithoutGrowingIt) {
  const auto fits = [this](const char* when) {
    QApplication::processEvents();
    const QRect screen = W().screen()->availableGeometry();
    const QSize least = W().minimumSizeHint();
    EXPECT_TRUE(W().isMaximized()) << when;
    EXPECT_TRUE(screen.contains(W().frameGeometry()))
        << when << ": the window " << W().width() << " x " << W().height() << " on a screen of " << screen.width()
        << " x " << screen.height();
    EXPECT_TRUE(least.width() <= screen.width() && least.height() <= screen.height())
        << when << ": the window needs " << least.width() << " x " << least.height();
    return screen.contains(W().frameGeometry());
  };
  for (const KindRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    W().showNormal();
    W().showMaximized();
    ASSERT_TRUE(fits("before"));
    MakeAndOpen(row);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr);
    EXPECT_EQ(Dm().Frames.CurrentLUMGATEFrame(), row.kind);
    if (!fits("open") || row.kind == xnlumgateGALLERYTMPL)
      testing::Screenshot(W(), QString("frame_in_maximized_window_%1.png").arg(row.kind));
    Dm().Frames.DeleteCurrentFrame();
  }
  EXPECT_FALSE(HasError()) << Said();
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
  const int id = MakeAndOpen(row);
  ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << "the object does not open";
  EXPECT_EQ(Dm().Frames.CurrentLUMGATEFrame(), row.kind);
  const std::string shown = Shown();
  Dm().Frames.DeleteCurrentFrame();
  const std::string dump = Dump();
  boxes_.clear();

  int cuts = 0;
  for (int at = 1; at < 400; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    if (!OpenCutAt(row, id, at)) break;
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

// A text whose read was cut off takes no style set: the frame's "Choose or
// Edit CSS Style Table" is disabled, and the chooser opened from the Tools
// menu lets the sets be browsed but applies none to the text; nothing in
// the database changes.
TEST_F(NoDataLossTest, ATextNotReadTakesNoStyleSet) {
  for (const TXnLUMGATEFrame kind : {xnlumgateOBJECTTEXT, xnlumgateOBJECTTEXTTMPL}) {
    const KindRow& row = RowOfKind(kind);
    SCOPED_TRACE(row.name);
    // Read whole, the text offers the chooser.
    const int id = MakeAndOpen(row);
    QAction* choice = PaneAction("ACssChoice");
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->isEnabled());
    Dm().Frames.DeleteCurrentFrame();
    const std::string dump = Dump();
    boxes_.clear();

    int failed_reads = 0;
    for (int at = 1; at < 400; ++at) {
      SCOPED_TRACE("cut at statement " + std::to_string(at));
      if (!OpenCutAt(row, id, at)) break;
      auto* text = dynamic_cast<TFrObjectText*>(Dm().Frames.CurrentFrame());
      if (text == nullptr || !text->ReadFailed()) {
        Dm().Frames.DeleteCurrentFrame();
        boxes_.clear();
        continue;
      }
      ++failed_reads;
      choice = PaneAction("ACssChoice");
      ASSERT_NE(choice, nullptr);
      EXPECT_FALSE(choice->isEnabled());
      QAction* tools = W().Actions()->Action("ACssStyleChoice");
      ASSERT_TRUE(tools->isEnabled());
      ASSERT_TRUE(testing::WithModal<TFCSSChoice>([tools] { tools->trigger(); }, [&](TFCSSChoice& chooser) {
        QTreeWidget& tree = *chooser.TreeWidget();
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) (*it)->setExpanded(true);
        QTreeWidgetItem* set = testing::FindItem(tree, "Plain");
        ASSERT_NE(set, nullptr);
        testing::ClickItem(tree, set);
        EXPECT_EQ(chooser.StyleId(), std::stoi(D().db.Scalar("SELECT id FROM rtree WHERE name='Plain'")));
        EXPECT_FALSE(chooser.ButtonApply()->isEnabled());
        chooser.ButtonApply()->click();
        chooser.reject();
      }));
      EXPECT_EQ(Dump(), dump);
      Dm().Frames.DeleteCurrentFrame();
      boxes_.clear();
    }
    EXPECT_GT(failed_reads, 0);
  }
}

// ---- Hostile text -----------------------------------------------------------

using testing::HostileText;
using testing::HostileTexts;

// The names of the elements of the data string stored for object `id`: a
// value holding their tags is the text most likely to shift that string.
std::vector<std::string> StoredElementNames(testing::DmDatabase& d, int id) {
  std::string data;
  for (const auto& part : d.db.Query("SELECT blb FROM blb WHERE id_fk_rtree = " + std::to_string(id) + " ORDER BY queue"))
    data += part[0];
  std::vector<std::string> names;
  TXnTagUtils().GetTagsList(data, names);
  std::erase_if(names, [](const std::string& name) { return name.empty() || name[0] == '/' || name[0] == '#'; });
  return names;
}

// Which fields a sweep of hostile text covers, and how a text typed into
// one reaches what the frame stores.
struct TextSweep {
  std::set<std::string> only;  // these controls alone (none: every free-text control)
  // Run after each text is typed; false when the frame takes nothing.
  std::function<bool(NoDataLossTest&)> commit;
};

class HostileTextTest : public NoDataLossTest, public ::testing::WithParamInterface<size_t> {
 public:
  bool IsEntry(TXnLUMGATEFrame kind) const {
    return kind == xnlumgateSITESTRUCITEM || kind == xnlumgateHTMLMENUITEM || kind == xnlumgateMENUITEM;
  }
  // A user's Save of everything the frame edits: the frame's own, then, for
  // an entry, its menu's or structure's.
  void SaveAll(const KindRow& row) {
    SaveShown(row);
    Dm().Frames.DeleteCurrentFrame();
    QApplication::processEvents();
  }
  // One Save as a user gives it, the frame left open: the frame's save
  // command (its button runs the same), else the data module's save of the
  // frame; an entry's menu or structure saved after it.
  void SaveShown(const KindRow& row) {
    const std::vector<QAction*> actions = SaveActions();
    if (!actions.empty()) {
      actions.front()->trigger();
    } else if (TXnEditFrame* frame = Dm().Frames.CurrentFrame()) {
      frame->ASaveToBase();
    }
    QApplication::processEvents();
    if (IsEntry(row.kind))
      for (const char* command : {"ASaveCurrentMenu", "ASaveCurrentSiteStruc", "ASaveCurrentHtmlMenu"})
        Dm().AM.Execute(command);
    QApplication::processEvents();
  }

  // `shown` with the values of the controls named `names` left out.
  static std::string Without(const std::string& shown, const std::set<std::string>& names) {
    std::string out;
    for (size_t at = 0; at < shown.size();) {
      const size_t end = shown.find('\n', at);
      const std::string line = shown.substr(at, end == std::string::npos ? std::string::npos : end - at);
      const size_t eq = line.find('=');
      out += (eq != std::string::npos && names.count(line.substr(0, eq)) ? line.substr(0, eq + 1) : line) + "\n";
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }

  // Each free-text field of the kind's frame given each hostile text in turn,
  // the tags of every element of the kind's stored string among them (the
  // others as stored): after Save, close and open again the frame shows
  // exactly what was typed, in that field and every other one, or the save
  // was refused with a "Warning!" and no table changed. A blank name is
  // refused. One frame at a time: the open that checks a save is where the
  // next text is typed.
  void SweepFreeText(const KindRow& row, const TextSweep& sweep = {}) {
    const int id = row.make(*this);
    Dm().Frames.DeleteCurrentFrame();
    row.Open(*this, id);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << "the object does not open";
    const size_t fields = FreeTextControls(sweep.only).size();
    // The object's name, where the frame names it, is the field showing it.
    int name_field = -1;
    if (!IsEntry(row.kind)) {
      const std::vector<QWidget*> controls = FreeTextControls(sweep.only);
      for (size_t f = 0; f < controls.size() && name_field < 0; ++f)
        if (TextOf(controls[f]) == Name(id)) name_field = static_cast<int>(f);
    }
    const std::vector<HostileText> texts = HostileTexts(StoredElementNames(D(), id));
    opened_ = Shown(true);
    dump_ = Dump();
    boxes_.clear();

    for (const HostileText& hostile : texts) {
      SCOPED_TRACE(hostile.name);
      // Every field at once first: stored, one open checks them all. Refused,
      // each field is tried alone, so that what one refuses does not hide
      // what another stores.
      if (fields > 1 && !sweep.commit) {
        bool stored = false;
        TypeAndSave(row, id, sweep, AllOf(fields), hostile, name_field, &stored);
        if (stored) continue;
      }
      for (size_t f = 0; f < fields; ++f) TypeAndSave(row, id, sweep, {f}, hostile, name_field, nullptr);
    }
    Dm().Frames.DeleteCurrentFrame();
    boxes_.clear();
  }

  static std::vector<size_t> AllOf(size_t fields) {
    std::vector<size_t> all(fields);
    for (size_t f = 0; f < fields; ++f) all[f] = f;
    return all;
  }

  // Types `hostile` into the free-text fields `which` of the frame shown and
  // saves: stored, the frame opened again shows what was typed; refused with
  // a "Warning!", no table changed. `stored` (when given) tells which, and a
  // refusal is then only taken back, not judged: its fields are tried alone.
  void TypeAndSave(const KindRow& row, int id, const TextSweep& sweep, const std::vector<size_t>& which,
                   const HostileText& hostile, int name_field, bool* stored) {
    const std::vector<QWidget*> controls = FreeTextControls(sweep.only);
    std::string fields;
    for (size_t f : which) fields += controls.at(f)->objectName().toStdString() + " ";
    SCOPED_TRACE("fields " + fields);
    std::vector<std::pair<size_t, QString>> was;
    for (size_t f : which) {
      const QString before = TextOf(controls[f]);
      if (Type(controls[f], hostile.text)) was.emplace_back(f, before);
    }
    if (was.empty()) {
      // The controls refuse the text as it is typed: nothing changed.
      EXPECT_EQ(Shown(true), opened_);
      return;
    }
    // A control that cut what was pasted into it would store a part of it
    // without a word (a memo keeps its lines with LF alone); a name field
    // too takes the whole paste, and its save judges it.
    if (!Warned())
      for (const auto& [f, before] : was)
        EXPECT_EQ(TextOf(controls[f]).remove('\r'), QString(hostile.text).remove('\r'))
            << controls[f]->objectName().toStdString() << " cut the text as it was typed";
    if (sweep.commit && !sweep.commit(*this)) {
      // The frame takes none.
      Dm().Frames.DeleteCurrentFrame();
      EXPECT_EQ(Dump(), dump_);
      boxes_.clear();
      row.Open(*this, id);
      ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr);
      opened_ = Shown(true);
      return;
    }
    // An entry's caption is checked as it is typed: a refused one is put
    // back at once.
    const bool refused_as_typed = Warned();
    const std::string typed = Shown(true);
    boxes_.clear();
    SaveShown(row);
    const bool refused = Warned();
    const std::string said = Said();
    EXPECT_FALSE(HasError()) << said;
    boxes_.clear();
    if (stored != nullptr) *stored = !refused;
    if (refused) {
      EXPECT_EQ(Dump(), dump_) << "refused, but written: " << said;
      if (sweep.commit) {
        // What the commit took is not taken back by typing: a new open
        // shows what is stored.
        Dm().Frames.DeleteCurrentFrame();
        EXPECT_EQ(Dump(), dump_) << "refused, but written as the frame closed";
        boxes_.clear();
        row.Open(*this, id);
        ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << said;
      } else {
        // The user takes the text back.
        for (const auto& [f, before] : was) ASSERT_TRUE(Type(FreeTextControls(sweep.only).at(f), before));
      }
      ASSERT_EQ(Shown(true), opened_) << said;
      boxes_.clear();
      return;
    }
    // Stored: a new open shows what was typed. Site text is single-byte:
    // what its code page lacks would come back as "?".
    EXPECT_TRUE(hostile.in_page || refused_as_typed) << "text the code page can not hold was not refused";
    for (const auto& typed_in : was) {
      EXPECT_FALSE(static_cast<int>(typed_in.first) == name_field && hostile.blank) << "a blank name was stored";
      EXPECT_FALSE(static_cast<int>(typed_in.first) == name_field &&
                   FromQString(hostile.text).size() > TXnDataFrameManager::kNameWidth)
          << "a name longer than its column was stored";
    }
    Dm().Frames.DeleteCurrentFrame();
    QApplication::processEvents();
    dump_ = Dump();
    row.choose(*this, id);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << said;
    opened_ = Shown(true);
    // A field left empty may show its default again (the kind's rule for
    // nothing stored): the other fields are as typed.
    std::set<std::string> emptied;
    if (hostile.text.isEmpty())
      for (const auto& typed_in : was) emptied.insert(FreeTextControls(sweep.only).at(typed_in.first)->objectName().toStdString());
    EXPECT_EQ(Without(opened_, emptied), Without(typed, emptied)) << "not read back as typed";
    boxes_.clear();
  }

  std::string opened_;  // what the frame shown showed as it opened
  std::string dump_;    // the tables as they were then
};

TEST_P(HostileTextTest, FreeTextIsStoredExactlyOrRefused) {
  const KindRow& row = Rows()[GetParam()];
  SCOPED_TRACE(row.name);
  SweepFreeText(row);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HostileTextTest, ::testing::Range<size_t>(0, Rows().size()), RowName);

// Free text that a kind's own row does not reach: the link frame's mail
// fields, shown after "More..." on a mailto link, and the votes frame's
// answers, each stored when "Add" takes it from the question field.
struct MoreTextRow {
  const char* name;
  std::function<KindRow()> row;
  TextSweep sweep;
};

// Clicks `button` of the frame shown when it can be clicked; false when not.
bool ClickInPane(NoDataLossTest& t, const char* button) {
  auto* b = t.Pane().findChild<QAbstractButton*>(button);
  if (b == nullptr || !b->isEnabled()) return false;
  b->click();
  QApplication::processEvents();
  return true;
}

const std::vector<MoreTextRow>& MoreTextRows() {
  static const std::vector<MoreTextRow> rows = {
      {"mail link",
       [] {
         KindRow row = InTree(xnlumgateHTMLLINK, "mail link", "TVLinks", "ANewLinkMailto", "weblinkmailto");
         row.choose = [choose = row.choose](NoDataLossTest& t, int id) {
           choose(t, id);
           auto* more = t.Pane().findChild<QAbstractButton*>("AMore");
           ASSERT_NE(more, nullptr);
           ASSERT_TRUE(more->isEnabled()) << "a mailto link offers no \"More...\"";
           if (!more->isChecked()) more->click();
         };
         return row;
       },
       {}},
      {"votes answer", [] { return RowOfKind(xnlumgateVOTES); },
       {{"LEQuestion"}, [](NoDataLossTest& t) {
          if (!ClickInPane(t, "BAdd")) return false;
          // The answer added is chosen, and its colour shown; an opened frame
          // chooses none.
          auto* answers = t.Pane().findChild<QListWidget*>("LBQuestion");
          if (answers != nullptr) answers->setCurrentRow(-1);
          QApplication::processEvents();
          return true;
        }}},
  };
  return rows;
}

class MoreHostileTextTest : public HostileTextTest {};

TEST_P(MoreHostileTextTest, FreeTextIsStoredExactlyOrRefused) {
  const MoreTextRow& more = MoreTextRows()[GetParam()];
  SCOPED_TRACE(more.name);
  const KindRow row = more.row();
  SweepFreeText(row, more.sweep);
}

// A row's name as a test's: its letters and digits.
std::string TestName(const char* name) {
  std::string out;
  for (char c : std::string(name))
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  return out;
}

INSTANTIATE_TEST_SUITE_P(MoreFields, MoreHostileTextTest,
                         ::testing::Range<size_t>(0, MoreTextRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& row) {
                           return TestName(MoreTextRows()[row.param].name);
                         });

// Controls of the frames that take text but are never typed into: each is
// hidden or disabled, and holds what the frame sets itself.
const std::map<std::string, const char*>& NotTypedControls() {
  static const std::map<std::string, const char*> controls = {
      {"LECssId", "the style set's id, chosen in the style chooser"},
      {"LESearchTmplId", "the search template's id, chosen in its list"},
      {"LEGalleryData", "the gallery's pictures, kept by its list"},
      {"LEMainLang", "a main value of the votes, hidden: its values per language are set in the controls shown"},
      {"LEMainQuest", "a main value of the votes, hidden: its values per language are set in the controls shown"},
      {"LEMainColor", "a main value of the votes, hidden: its values per language are set in the controls shown"},
      {"LEMainButtonText", "a main value of the votes, hidden: its values per language are set in the controls shown"},
      {"LEMainButImg", "a main value of the votes, hidden: its values per language are set in the controls shown"},
      {"LEMainButWidth", "a main value of the votes, hidden: its values per language are set in the controls shown"},
      {"LEMainButHeight", "a main value of the votes, hidden: its values per language are set in the controls shown"},
      {"LEPageOutIndex", "a page id, chosen in its tree"},
      {"LECssIndex", "a style id, chosen in the style chooser"},
      {"EColor", "the rule colour's edit, hidden: the colour is typed in LEHrColor"},
      {"LEResPage", "a page id, chosen in its tree"},
      {"LEAnnGalleryId", "a gallery id, chosen in its tree"},
      {"LEAnnGalleryTmpl", "a template id, chosen in its list"},
      {"LEData", "the form's actions, kept by its list"},
      {"LEFailedPage", "a page id, chosen in its tree"},
      {"LESuccessPage", "a page id, chosen in its tree"},
      {"LEMailConfirm", "a mail link's id, chosen in its tree"},
      {"MGroups", "the visitor groups, ticked in their list"},
      {"LEPgResultId", "a page id, chosen in its tree"},
      {"LEEmailId", "a mail link's id, chosen in its tree"},
      {"KeywLines", "the keywords, typed in their own dialog (a test of its own)"},
      {"IconHex", "the icon's bytes, loaded from a file"},
      {"PictHex", "the picture's bytes, loaded from a file"},
      {"LEFile", "the file's bytes, loaded from a file"},
      {"XnPanFilePathText", "the path the file was loaded from"},
      {"LEWinName", "the menu entry's window name, which the frame never enables"},
      {"MsgMemo", "the link's test message, sent by \"Test\" and never saved"},
  };
  return controls;
}

// The fields the sweeps type into are found by walking each frame's
// widgets, so a new field is swept as it comes. One that the walk passes by
// (hidden or disabled as the frame opens) is either reached by a row of
// its own (the mail fields, the votes answer) or is a control no user types
// into, named above with why.
TEST_F(HostileTextTest, EveryTextControlOfEveryFrameIsSweptOrNeverTyped) {
  std::map<TXnLUMGATEFrame, std::set<std::string>> more;
  for (const MoreTextRow& extra : MoreTextRows()) {
    const KindRow row = extra.row();
    const int id = row.make(*this);
    Dm().Frames.DeleteCurrentFrame();
    row.Open(*this, id);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr) << extra.name;
    for (QWidget* w : FreeTextControls(extra.sweep.only)) more[row.kind].insert(w->objectName().toStdString());
    Dm().Frames.DeleteCurrentFrame();
  }
  for (const KindRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    const int id = row.make(*this);
    Dm().Frames.DeleteCurrentFrame();
    row.Open(*this, id);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr);
    const std::vector<QWidget*> swept = FreeTextControls();
    for (QWidget* w : Pane().findChildren<QWidget*>()) {
      const std::string name = w->objectName().toStdString();
      if (!TakesText(w) || std::find(swept.begin(), swept.end(), w) != swept.end() || more[row.kind].count(name) > 0)
        continue;
      EXPECT_TRUE(NotTypedControls().count(name) > 0) << name << " takes text but no sweep types into it";
      EXPECT_TRUE(!w->isEnabled() || !Reachable(w)) << name << " can be typed into but is not swept";
    }
    Dm().Frames.DeleteCurrentFrame();
  }
}

// ---- A second site language ---------------------------------------------------

// Shows the values of language `index` of the frame shown, as a user's
// choice in its "Language" list does.
void ChooseLang(NoDataLossTest& t, int index) {
  auto* langs = t.Pane().findChild<QComboBox*>("CBLang");
  ASSERT_NE(langs, nullptr) << "the frame has no language list";
  ASSERT_LT(index, langs->count());
  langs->setCurrentIndex(index);
  emit langs->activated(index);
  QApplication::processEvents();
}

// Free text a frame keeps per site language: on a site in English and
// German, a kind's fields that show their own value for each language. What
// is typed with German shown is stored and read back in German, the English
// values as they were; or refused with a "Warning!" and nothing stored.
struct LangTextRow {
  TXnLUMGATEFrame kind;
  const char* name;
  TextSweep sweep;  // `only` names the fields
};

const std::vector<LangTextRow>& LangTextRows() {
  static const std::vector<LangTextRow> rows = {
      {xnlumgateVOTES, "votes", {{"LEButtonText", "EColor"}, {}}},
      {xnlumgateVOTES, "votes answer", MoreTextRows()[1].sweep},
  };
  return rows;
}

class SecondLanguageTextTest : public HostileTextTest {
 public:
  void SetUp() override {
    HostileTextTest::SetUp();
    D().db.Exec("UPDATE blb SET blb='<lang>" +
                PackSiteLangs({{"en English", "Cyrilic (Windows)", true},
                               {"de German", "Cyrilic (Windows)", false}}) +
                "</lang><fsizelim>64</fsizelim>' WHERE label='site'");
    Dm().AM.Execute("AGetLangList");
  }

  // `row` opened with the language `typed` shown, the other one (`kept`)
  // given answers, a button text, a colour and a size first, and saved.
  // Each open first shows `kept`: its values, the colour of each answer
  // among them, are those shown at the first open.
  static KindRow InLanguage(KindRow row, int typed, int kept) {
    row.make = [make = row.make, choose = row.choose, kept](NoDataLossTest& t) {
      const int id = make(t);
      choose(t, id);
      if (t.Dm().Frames.CurrentFrame() == nullptr) return id;
      ChooseLang(t, kept);
      GiveValues(t);
      t.TryEverySave();
      return id;
    };
    auto first = std::make_shared<std::string>();
    row.choose = [choose = row.choose, first, typed, kept](NoDataLossTest& t, int id) {
      choose(t, id);
      ASSERT_NE(t.Dm().Frames.CurrentFrame(), nullptr);
      ChooseLang(t, kept);
      const std::string shown = LanguageShown(t);
      if (first->empty()) {
        *first = shown;
        EXPECT_NE(shown.find("LBQuestion=Kept one|Kept two|"), std::string::npos)
            << "the other language holds no answers: " << shown;
      }
      EXPECT_EQ(shown, *first) << "the other language's values changed";
      ChooseLang(t, typed);
    };
    return row;
  }
  static KindRow InSecondLanguage(KindRow row) { return InLanguage(std::move(row), 1, 0); }

  // Answers and values of the language shown, as a user gives them.
  static void GiveValues(NoDataLossTest& t) {
    auto* question = t.Pane().findChild<QLineEdit*>("LEQuestion");
    ASSERT_NE(question, nullptr);
    for (const char* answer : {"Kept one", "Kept two"}) {
      ASSERT_TRUE(Type(question, answer));
      ASSERT_TRUE(ClickInPane(t, "BAdd"));
    }
    // The second answer, chosen as "Add" leaves it, takes a colour of its own.
    auto* colour = t.Pane().findChild<QLineEdit*>("EColor");
    ASSERT_NE(colour, nullptr);
    ASSERT_TRUE(Type(colour, "123456"));
    ASSERT_TRUE(Type(t.Pane().findChild<QLineEdit*>("LEButtonText"), "Kept button"));
    for (const char* size : {"SEButWidth", "SEButHeight"}) {
      auto* spin = t.Pane().findChild<QSpinBox*>(size);
      ASSERT_NE(spin, nullptr) << size;
      spin->setValue(7);
    }
    QApplication::processEvents();
  }
  // What the frame shows of the language chosen, with each answer's colour.
  static std::string LanguageShown(NoDataLossTest& t) {
    std::string out = t.Shown(true);
    for (QListWidget* list : t.Pane().findChildren<QListWidget*>()) {
      out += list->objectName().toStdString() + " colours=";
      for (int i = 0; i < list->count(); ++i) out += list->item(i)->data(Qt::UserRole).toString().toStdString() + "|";
      out += "\n";
    }
    return out;
  }

  // The controls of the frame shown that take text and show a value of the
  // language chosen: a text typed with the second language shown is not
  // shown with the first.
  std::set<std::string> PerLanguageControls() {
    std::set<std::string> out;
    auto* langs = Pane().findChild<QComboBox*>("CBLang");
    if (langs == nullptr) return out;
    EXPECT_EQ(langs->count(), 2) << "the language list does not hold the site's languages";
    if (langs->count() < 2) return out;
    ChooseLang(*this, 1);
    const QString probe = "123456";  // a colour, a name and a text alike
    std::vector<QWidget*> typed;
    for (QWidget* w : Pane().findChildren<QWidget*>())
      if (w->isEnabled() && Reachable(w) && TakesText(w) && Type(w, probe)) typed.push_back(w);
    ChooseLang(*this, 0);
    for (QWidget* w : typed)
      if (TextOf(w) != probe) out.insert(w->objectName().toStdString());
    return out;
  }
};

// The fields per language are found by walking every frame on the two
// language site: each is swept by a row above.
TEST_F(SecondLanguageTextTest, EveryFieldPerLanguageIsSwept) {
  std::map<TXnLUMGATEFrame, std::set<std::string>> swept;
  for (const LangTextRow& lang : LangTextRows())
    swept[lang.kind].insert(lang.sweep.only.begin(), lang.sweep.only.end());
  std::map<TXnLUMGATEFrame, std::set<std::string>> found;
  for (const KindRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    MakeAndOpen(row);
    ASSERT_NE(Dm().Frames.CurrentFrame(), nullptr);
    const std::set<std::string> controls = PerLanguageControls();
    if (!controls.empty()) found[row.kind] = controls;
    Dm().Frames.DeleteCurrentFrame();
    boxes_.clear();
  }
  for (const auto& [kind, controls] : found)
    for (const std::string& name : controls)
      EXPECT_TRUE(swept[kind].count(name) > 0) << name << " is not swept";
  EXPECT_EQ(found, swept);
}

class SecondLanguageHostileTextTest : public SecondLanguageTextTest {};

TEST_P(SecondLanguageHostileTextTest, FreeTextIsStoredExactlyInItsLanguageOrRefused) {
  const LangTextRow& lang = LangTextRows()[GetParam()];
  SCOPED_TRACE(lang.name);
  SweepFreeText(InSecondLanguage(RowOfKind(lang.kind)), lang.sweep);
}

// The reverse: typed with the first language shown, the second one's
// answers and values stay as they were.
TEST_P(SecondLanguageHostileTextTest, FreeTextTypedInTheFirstLanguageLeavesTheSecond) {
  const LangTextRow& lang = LangTextRows()[GetParam()];
  SCOPED_TRACE(lang.name);
  SweepFreeText(InLanguage(RowOfKind(lang.kind), 0, 1), lang.sweep);
}

INSTANTIATE_TEST_SUITE_P(PerLanguage, SecondLanguageHostileTextTest,
                         ::testing::Range<size_t>(0, LangTextRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& row) {
                           return TestName(LangTextRows()[row.param].name);
                         });

// Site text is kept in the site's code page (windows-1251 here): a Cyrillic
// name and entry caption are stored as the page's bytes and come back
// exactly in the program started again; CJK text, which the page lacks, is
// refused with a "Warning!" and nothing is written.
class SiteCodePageTest : public HostileTextTest {
 public:
  // Quits and starts the program again on the same database.
  void Restart() {
    Dm().Frames.DeleteCurrentFrame();
    app_.reset();
    app_ = std::make_unique<TLumdesk>();
    AnswerSavingQuestionsYes();
    testing::StartAndLogIn(*app_, "webmaster");
  }
  bool WarnedOfTheCodePage() const { return Warned() && Said().find("code page (CP1251)") != std::string::npos; }
};

// Names stored in the site's code page show as their letters in the lists
// and choosers of the main window.
TEST_F(SiteCodePageTest, StoredNamesShowInTheListsAndChoosers) {
  const QString cyrillic = QString::fromUtf8("\xD0\x9F\xD0\xBE\xD0\xB8\xD1\x81\xD0\xBA");
  const std::string in_1251 = "\xCF\xEE\xE8\xF1\xEA";  // the same, stored
  D().AddRow("item", Site(), in_1251, "searcht", 1, 1);
  D().AddRow("item", Site(), in_1251, "sitestruc", 1, 1, "0002");
  Restart();
  ReachList("LBSearchTemplate", "AFillListSearchTemplate");
  EXPECT_EQ(W().ListWidget("LBSearchTemplate")->findItems(cyrillic, Qt::MatchExactly).size(), 1);
  testing::ShowControl(W(), W().TreeWidget("XnSiteStrucTreeView"));
  auto* structures = W().findChild<QComboBox*>("CBListSiteStruc");
  ASSERT_NE(structures, nullptr);
  EXPECT_GE(structures->findText(cyrillic), 0);
}

TEST_F(SiteCodePageTest, ANameAndACaptionAreKeptInTheSitesCodePage) {
  const QString cyrillic = QString::fromUtf8("\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 \xD1\x81\xD0\xB0\xD0\xB9\xD1\x82\xD0\xB0");
  const std::string in_1251 = "\xCD\xEE\xE2\xEE\xF1\xF2\xE8 \xF1\xE0\xE9\xF2\xE0";  // the same, stored
  const QString cjk = QString::fromUtf8("\xE6\x96\xB0\xE9\x97\xBB");

  const KindRow& page = RowOfKind(xnlumgateHTMLPAGE);
  const int id = page.make(*this);
  Dm().Frames.DeleteCurrentFrame();
  auto page_name = [this] { return Pane().findChild<QLineEdit*>("LEheader"); };
  page.Open(*this, id);
  ASSERT_NE(page_name(), nullptr);
  const std::string before = Dump();
  boxes_.clear();
  ASSERT_TRUE(Type(page_name(), cjk));
  SaveAll(page);
  EXPECT_TRUE(WarnedOfTheCodePage()) << Said();
  EXPECT_EQ(Dump(), before) << "refused, but written";
  // The refused name kept the frame from closing: it is still there to
  // be typed over.
  ASSERT_NE(page_name(), nullptr);
  EXPECT_EQ(page_name()->text(), cjk);
  boxes_.clear();
  ASSERT_TRUE(Type(page_name(), cyrillic));
  SaveAll(page);
  EXPECT_FALSE(Warned()) << Said();
  EXPECT_EQ(D().db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), in_1251);

  const KindRow& entry = RowOfKind(xnlumgateSITESTRUCITEM);
  const int map = entry.make(*this);
  auto caption = [this] { return Pane().findChild<QLineEdit*>("LEName"); };
  entry.Open(*this, map);
  ASSERT_NE(caption(), nullptr);
  const QString shown = caption()->text();
  const std::string parts = StoredParts(map);
  boxes_.clear();
  ASSERT_TRUE(Type(caption(), cjk));
  EXPECT_TRUE(WarnedOfTheCodePage()) << Said();
  EXPECT_EQ(caption()->text(), shown) << "the refused caption stays typed";
  SaveAll(entry);
  EXPECT_EQ(StoredParts(map), parts);
  boxes_.clear();
  entry.Open(*this, map);
  ASSERT_TRUE(Type(caption(), cyrillic));
  SaveAll(entry);
  EXPECT_FALSE(Warned()) << Said();
  EXPECT_NE(StoredParts(map).find(in_1251 + ";"), std::string::npos) << StoredParts(map);

  Restart();
  page.Open(*this, id);
  ASSERT_NE(page_name(), nullptr);
  EXPECT_EQ(page_name()->text(), cyrillic);
  EXPECT_NE(testing::FindItem(*W().TreeWidget("TVPages"), cyrillic), nullptr);
  Dm().Frames.DeleteCurrentFrame();
  entry.Open(*this, map);
  ASSERT_NE(caption(), nullptr);
  EXPECT_EQ(caption()->text(), cyrillic);
  EXPECT_NE(testing::FindItem(*W().TreeWidget("XnSiteStrucTreeView"), cyrillic), nullptr);
}

// The keywords are typed in their own dialog, one at a time: each hostile
// keyword comes back as one keyword after Save and a new open, or is
// refused with a "Warning!" and nothing stored.
class KeywordDialogTest : public HostileTextTest {};

TEST_F(KeywordDialogTest, AKeywordTypedInItsDialogIsStoredExactlyOrRefused) {
  const KindRow& row = RowOfKind(xnlumgateMETAKEYWORDS);
  const int id = row.make(*this);
  Dm().Frames.DeleteCurrentFrame();
  auto keywords = [this] {
    std::vector<std::string> out;
    if (auto* frame = dynamic_cast<TFrMetaKeywords*>(Dm().Frames.CurrentFrame()))
      for (int i = 0; i < frame->List()->count(); ++i) out.push_back(frame->List()->item(i)->text().toStdString());
    return out;
  };
  for (const HostileText& hostile : HostileTexts()) {
    if (hostile.text.trimmed().isEmpty()) continue;  // the dialog adds nothing for them
    SCOPED_TRACE(hostile.name);
    row.Open(*this, id);
    auto* frame = dynamic_cast<TFrMetaKeywords*>(Dm().Frames.CurrentFrame());
    ASSERT_NE(frame, nullptr);
    std::vector<std::string> expected = keywords();
    const std::string dump = Dump();
    boxes_.clear();
    ASSERT_TRUE(testing::WithModal<TFAddKeyword>([&] { frame->AddButton()->click(); },
                                                 [&](TFAddKeyword& dialog) {
                                                   dialog.Keyword()->setText(hostile.text);
                                                   expected.push_back(dialog.Keyword()->text().toStdString());
                                                   dialog.AddButton()->click();
                                                   dialog.DoneButton()->click();
                                                 }));
    const bool refused = Warned();
    SaveAll(row);
    const std::string said = Said();
    boxes_.clear();
    row.Open(*this, id);
    if (refused) {
      expected.pop_back();
      EXPECT_EQ(Dump(), dump) << said;
    }
    EXPECT_TRUE(refused || hostile.in_page) << "text the code page can not hold was not refused";
    EXPECT_EQ(keywords(), expected) << said;
    Dm().Frames.DeleteCurrentFrame();
  }
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// ---- Names and settings typed outside the frames --------------------------------

// A new connection profile's name is part of a section line of the ini
// file: a name that would not read back as typed ("]", a line break, a
// blank at either end, nothing but blanks) is refused with a "Warning!" and
// the dialog stays open; nothing reaches the file and no exception leaves
// "Add New". A plain name still closes the dialog.
TEST_F(NoDataLossTest, AConnectionNameThatCouldNotBeReadBackIsRefused) {
  const std::string ini = Dm().CheckIniFile.IniFile();
  const std::string before = FileBytes(ini);
  const std::vector<std::pair<const char*, QString>> names = {
      {"closing bracket", "Work]"},  {"trailing blank", "Work "}, {"leading blank", " Work"},
      {"line break", "Wo\r\nrk"}, {"blank", "   "},
  };
  ASSERT_TRUE(testing::WithModal<TFSetConnection>([&] { Dm().Dialogs.OpenDialog("TFSetConnection"); },
                                                  [&](TFSetConnection& window) {
    for (const auto& entry : names) {
      const QString& name = entry.second;
      SCOPED_TRACE(entry.first);
      boxes_.clear();
      bool stayed = false;
      ASSERT_TRUE(testing::WithModal<TFNewConn>([&] { window.Button("New")->click(); }, [&](TFNewConn& dialog) {
        dialog.Name()->setText(name);
        EXPECT_NO_THROW(dialog.AddNew()->click());
        stayed = dialog.isVisible();
        dialog.reject();
      }));
      EXPECT_TRUE(stayed);
      EXPECT_TRUE(Warned()) << Said();
      EXPECT_EQ(window.ConName()->findText(name), -1);
      EXPECT_EQ(FileBytes(ini), before);
    }
    boxes_.clear();
    bool closed = false;
    ASSERT_TRUE(testing::WithModal<TFNewConn>([&] { window.Button("New")->click(); }, [&](TFNewConn& dialog) {
      dialog.Name()->setText("Work 2");
      dialog.AddNew()->click();
      closed = !dialog.isVisible();
      if (!closed) dialog.reject();
    }));
    EXPECT_TRUE(closed) << Said();
    EXPECT_EQ(window.ConName()->currentText(), "Work 2");
    window.reject();
  }));
}

// The synchronizing window's proxy server and user name are kept in the ini
// file one a line: a line break in either is refused with a "Warning!",
// nothing is written and no exception leaves "Save Proxy Set".
TEST_F(NoDataLossTest, AProxySetWithALineBreakIsRefused) {
  const std::string ini = Dm().CheckIniFile.IniFile();
  const std::string before = FileBytes(ini);
  QAction* sync = W().Actions()->Action("ASynchronizing");
  ASSERT_TRUE(testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
    for (QLineEdit* edit : {w.ProxyServer(), w.ProxyUser()}) {
      SCOPED_TRACE(edit == w.ProxyServer() ? "server" : "user");
      const QString kept = edit->text();
      for (const QString& typed : {QString("proxy\r\nexample"), QString("proxy\nexample")}) {
        edit->setText(typed);
        emit edit->textEdited(typed);
        boxes_.clear();
        EXPECT_NO_THROW(w.SaveProxyButton()->click());
        ASSERT_EQ(boxes_.size(), 1u) << Said();
        EXPECT_TRUE(Warned()) << Said();
        EXPECT_TRUE(w.SaveProxyButton()->isEnabled());
        EXPECT_EQ(FileBytes(ini), before);
      }
      edit->setText(kept);
    }
    w.DoneButton()->click();
  }));
}

// A folder of style sets renamed in the style chooser meets the rule of
// every tree: a blank name or one longer than the column is refused with a
// "Warning!" and nothing written; any other is stored exactly as typed.
TEST_F(NoDataLossTest, AStyleFolderRenameIsStoredExactlyOrRefused) {
  const int styles = std::stoi(D().db.Scalar("SELECT id FROM rtree WHERE name='CSS STYLES'"));
  const int folder = D().AddRow("folder", styles, "Dark", "htmobjcss", 1, 1);
  auto stored = [&] { return D().db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(folder)); };
  QAction* tools = W().Actions()->Action("ACssStyleChoice");
  for (const HostileText& hostile : HostileTexts()) {
    SCOPED_TRACE(hostile.name);
    const std::string before = stored();
    const std::string dump = Dump();
    boxes_.clear();
    bool offered = false;
    QString typed;
    ASSERT_TRUE(testing::WithModal<TFCSSChoice>([tools] { tools->trigger(); }, [&](TFCSSChoice& chooser) {
      QTreeWidget& tree = *chooser.TreeWidget();
      for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) (*it)->setExpanded(true);
      QTreeWidgetItem* node = testing::FindItem(tree, ToQString(before));
      ASSERT_NE(node, nullptr);
      testing::ClickItem(tree, node);
      ASSERT_TRUE(chooser.ButtonEdit()->isEnabled());
      ASSERT_TRUE(testing::WithModal<TFFolderName>([&] { chooser.ButtonEdit()->click(); }, [&](TFFolderName& d) {
        d.FolderName()->setText(hostile.text);
        typed = d.FolderName()->text();
        offered = d.Ok()->isEnabled();
        if (offered) {
          EXPECT_NO_THROW(d.Ok()->click());
        } else {
          d.reject();
        }
      }));
      chooser.reject();
    }));
    const bool refused = !offered || Warned();
    EXPECT_FALSE(HasError()) << Said();
    if (refused) {
      EXPECT_EQ(stored(), before) << Said();
      EXPECT_EQ(Dump(), dump) << Said();
    } else {
      EXPECT_EQ(stored(), FromQString(typed));
      D().db.Exec("UPDATE rtree SET name='Dark' WHERE id=" + std::to_string(folder));
    }
    if (hostile.blank) {
      EXPECT_TRUE(refused) << "a blank name was stored";
    }
    if (hostile.text.size() > 60) {
      EXPECT_TRUE(refused) << "a name longer than the column was stored";
    }
  }
}

// A style set's name left empty or blank in the style editor: "OK" is
// disabled, and OK by its key is a "Warning!"; the set keeps its name.
TEST_F(NoDataLossTest, AStyleSetWithABlankNameIsRefused) {
  QAction* tools = W().Actions()->Action("ACssStyleChoice");
  for (const QString& blank : {QString(""), QString("   ")}) {
    SCOPED_TRACE("\"" + blank.toStdString() + "\"");
    const std::string dump = Dump();
    boxes_.clear();
    ASSERT_TRUE(testing::WithModal<TFCSSChoice>([tools] { tools->trigger(); }, [&](TFCSSChoice& chooser) {
      QTreeWidget& tree = *chooser.TreeWidget();
      for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) (*it)->setExpanded(true);
      QTreeWidgetItem* set = testing::FindItem(tree, "Plain");
      ASSERT_NE(set, nullptr);
      testing::ClickItem(tree, set);
      ASSERT_TRUE(testing::WithModal<TFCssStyles>([&] { chooser.ButtonEdit()->click(); }, [&](TFCssStyles& editor) {
        auto* name = editor.findChild<QLineEdit*>("Name");
        ASSERT_NE(name, nullptr);
        name->setText(blank);
        QPushButton* ok = nullptr;
        for (QPushButton* b : editor.findChildren<QPushButton*>())
          if (b->text() == "OK") ok = b;
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(editor.AOk());
        EXPECT_TRUE(editor.isVisible());
        editor.reject();
      }));
      chooser.reject();
    }));
    EXPECT_TRUE(Warned()) << Said();
    EXPECT_EQ(D().db.Scalar("SELECT name FROM rtree WHERE name='Plain'"), "Plain");
    EXPECT_EQ(Dump(), dump);
  }
}

// ---- Renames in the trees and lists --------------------------------------------

// A caption typed in place in a menu's or structure's tree meets the entry
// frames' rule: stored exactly through the menu's save, or refused with a
// "Warning!" and nothing written.
class RenameInMenuTreeTest : public NoDataLossTest, public ::testing::WithParamInterface<size_t> {};

const std::vector<size_t>& MenuTreeRows() {
  static const std::vector<size_t> rows = [] {
    std::vector<size_t> out;
    for (size_t i = 0; i < Rows().size(); ++i)
      if (Rows()[i].kind == xnlumgateSITESTRUCITEM || Rows()[i].kind == xnlumgateHTMLMENUITEM ||
          Rows()[i].kind == xnlumgateMENUITEM)
        out.push_back(i);
    return out;
  }();
  return rows;
}

TEST_P(RenameInMenuTreeTest, ACaptionTypedInTheTreeIsStoredExactlyOrRefused) {
  const KindRow& row = Rows()[GetParam()];
  SCOPED_TRACE(row.name);
  const int menu = row.make(*this);
  static const std::map<TXnLUMGATEFrame, const char*> kTree = {{xnlumgateSITESTRUCITEM, "XnSiteStrucTreeView"},
                                                               {xnlumgateHTMLMENUITEM, "XnWebMenuTreeView"},
                                                               {xnlumgateMENUITEM, "XnWebJSMenuTreeView"}};
  QTreeWidget* tree = W().TreeWidget(kTree.at(row.kind));
  ASSERT_NE(tree, nullptr);
  auto captions = [tree] {
    std::string out;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) out += (*it)->text(0).toStdString() + "|";
    return out;
  };
  for (const HostileText& hostile : HostileTexts()) {
    SCOPED_TRACE(hostile.name);
    row.Open(*this, menu);
    Dm().Frames.DeleteCurrentFrame();
    QTreeWidgetItem* entry = tree->topLevelItem(0);
    ASSERT_NE(entry, nullptr);
    const std::string before = captions();
    // A save of the menu rewrites it even unchanged: what counts is that
    // its stored entries stay as they were.
    const std::string dump = StoredParts(menu);
    boxes_.clear();
    entry->setText(0, hostile.text);
    QApplication::processEvents();
    const std::string typed = captions();
    for (const char* command : {"ASaveCurrentMenu", "ASaveCurrentSiteStruc", "ASaveCurrentHtmlMenu"})
      Dm().AM.Execute(command);
    const bool refused = Warned();
    const std::string said = Said();
    EXPECT_FALSE(HasError()) << said;
    boxes_.clear();
    row.Open(*this, menu);
    Dm().Frames.DeleteCurrentFrame();
    if (refused) {
      EXPECT_EQ(StoredParts(menu), dump) << said;
      EXPECT_EQ(captions(), before);
    } else {
      EXPECT_EQ(captions(), typed) << "not read back as typed";
    }
    EXPECT_TRUE(refused || hostile.in_page) << "text the code page can not hold was not refused";
    boxes_.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMenuTree, RenameInMenuTreeTest, ::testing::ValuesIn(MenuTreeRows()), RowName);

// Every named list (menus, structures, templates, groups, contexts...) as
// its dialog opens from the program: an entry renamed to each hostile text
// is stored exactly, or the rename is refused (its button disabled or a
// "Warning!") and nothing written. A blank name is always refused.
class RenameInListTest : public NoDataLossTest, public ::testing::WithParamInterface<size_t> {};

std::string UseName(const ::testing::TestParamInfo<size_t>& use) {
  return std::string(XnNamedListUses()[use.param].FormName);
}

TEST_P(RenameInListTest, ARenameIsStoredExactlyOrRefused) {
  const TXnNamedListUse& use = XnNamedListUses()[GetParam()];
  const std::string table(use.Table);
  const int id = use.Type.empty()
                     ? [&] {
                         D().db.Exec("INSERT INTO " + table + " (id,name) VALUES (900,'Kept')");
                         return 900;
                       }()
                     : D().AddRow("item", 0, "Kept", std::string(use.Type), 0, 0);
  auto stored = [&] {
    return D().db.Scalar("SELECT name FROM " + table + " WHERE id=" + std::to_string(id));
  };
  for (const HostileText& hostile : HostileTexts()) {
    SCOPED_TRACE(hostile.name);
    const std::string before = stored();
    const std::string dump = Dump();
    boxes_.clear();
    bool tried = false, enabled = false;
    QString typed;
    const bool opened = testing::WithModal<TFNamedList>([&] { Dm().Dialogs.OpenDialog(std::string(use.FormName)); },
                                                        [&](TFNamedList& dialog) {
                                                          QListWidget* list = dialog.List();
                                                          for (int i = 0; i < list->count(); ++i)
                                                            if (list->item(i)->text() == ToQString(before))
                                                              list->setCurrentRow(i);
                                                          tried = list->currentRow() >= 0;
                                                          dialog.NameEdit()->setText(hostile.text);
                                                          emit dialog.NameEdit()->textEdited(hostile.text);
                                                          typed = dialog.NameEdit()->text();
                                                          enabled = dialog.ButtonEdit()->isEnabled();
                                                          if (enabled) dialog.ButtonEdit()->click();
                                                          dialog.ButtonDone()->click();
                                                        });
    ASSERT_TRUE(opened);
    ASSERT_TRUE(tried) << "the entry is not listed";
    const bool refused = !enabled || Warned();
    if (refused) {
      EXPECT_EQ(Dump(), dump) << Said();
      EXPECT_EQ(stored(), before);
    } else {
      EXPECT_EQ(ToQString(stored()), typed) << Said();
    }
    EXPECT_TRUE(refused || hostile.in_page) << "text the code page can not hold was not refused";
    if (hostile.blank) {
      EXPECT_TRUE(refused) << "a blank name was stored";
    }
    EXPECT_FALSE(HasError()) << Said();
    if (!refused) {  // back to a plain name for the next text
      D().db.Exec("UPDATE " + table + " SET name='Kept' WHERE id=" + std::to_string(id));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryNamedList, RenameInListTest, ::testing::Range<size_t>(0, XnNamedListUses().size()),
                         UseName);

// The users window opened while its reads are cut off at each statement in
// turn: a user shown without the privileges stored for them can not be
// saved (Save stays disabled after a tick, and the save itself writes
// nothing).
TEST_F(NoDataLossTest, AUserWhosePrivilegesWereNotReadIsNotSaved) {
  testing::AddLoginOnlyUser(D().db, 7, "clerk", "clerkpw", "Clerk");
  auto stored_rights = [this](int user) {
    std::set<std::string> out;
    for (const auto& row : D().db.Query("SELECT priv FROM adml WHERE stat='y' AND fke=" + std::to_string(user)))
      out.insert(row[0]);
    return out;
  };
  const std::string dump = Dump();
  int misread = 0;
  for (int at = 1; at < 40; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    boxes_.clear();
    bool cut = false;
    ASSERT_TRUE(testing::WithModal<TFUsers>(
        [&] {
          proxy_.CutAt(at);
          Dm().Dialogs.OpenDialog("TFUsers");
        },
        [&](TFUsers& w) {
          cut = proxy_.Down();
          proxy_.Up();
          for (int i = 0; i < w.UserList()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = w.UserList()->topLevelItem(i);
            const int user = item->data(0, Qt::UserRole).toInt();
            item->setSelected(true);
            w.UserList()->setCurrentItem(item);
            std::set<std::string> shown;
            for (int k = 0; k < w.Privileges()->count(); ++k)
              if (w.Privileges()->item(k)->checkState() == Qt::Checked)
                shown.insert(std::string(kXnPrivileges[static_cast<size_t>(k)].Code));
            if (shown == stored_rights(user)) continue;
            ++misread;
            // A tick the user makes offers no save, and the save stores nothing.
            QListWidgetItem* tick = w.Privileges()->item(w.Privileges()->count() - 1);
            tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            EXPECT_FALSE(w.SaveDetail()->isEnabled());
            w.ASaveUserDetail();
            EXPECT_EQ(Dump(), dump);
          }
          w.reject();
        }));
    if (!cut) break;
  }
  EXPECT_GT(misread, 0);
  EXPECT_EQ(Dump(), dump);
}

// Every named list's Delete while the read of whether the entry is in use
// fails: an error message, the entry still listed and stored; once the
// server is back the same Delete removes it.
TEST_F(NoDataLossTest, ANamedListEntryIsNotDeletedWhenItsUseCanNotBeRead) {
  for (const TXnNamedListUse& use : XnNamedListUses()) {
    SCOPED_TRACE(use.FormName);
    const std::string table(use.Table);
    const int id = use.Type.empty()
                       ? [&] {
                           D().db.Exec("INSERT INTO " + table + " (id,name) VALUES (901,'Doomed')");
                           return 901;
                         }()
                       : D().AddRow("item", 0, "Doomed", std::string(use.Type), 0, 0);
    auto stored = [&] {
      return D().db.Scalar("SELECT COUNT(*) FROM " + table + " WHERE id=" + std::to_string(id));
    };
    for (const bool cut : {true, false}) {
      SCOPED_TRACE(cut ? "read cut" : "server back");
      boxes_.clear();
      bool listed = false;
      ASSERT_TRUE(testing::WithModal<TFNamedList>([&] { Dm().Dialogs.OpenDialog(std::string(use.FormName)); },
                                                  [&](TFNamedList& dialog) {
        QListWidget* list = dialog.List();
        for (int i = 0; i < list->count(); ++i)
          if (list->item(i)->text() == "Doomed") list->setCurrentRow(i);
        ASSERT_GE(list->currentRow(), 0);
        ASSERT_TRUE(dialog.ButtonDelete()->isEnabled());
        if (cut) proxy_.CutAt(1);
        dialog.ButtonDelete()->click();
        proxy_.Up();
        listed = !list->findItems("Doomed", Qt::MatchExactly).isEmpty();
        dialog.ButtonDone()->click();
      }));
      if (cut) {
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_[0].rfind("Error: Whether the entry is in use could not be read:", 0), 0u) << Said();
        EXPECT_TRUE(listed);
        EXPECT_EQ(stored(), "1");
      } else {
        EXPECT_FALSE(HasError()) << Said();
        EXPECT_FALSE(listed);
        EXPECT_EQ(stored(), "0");
      }
    }
  }
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// ---- Files that can not be written ----------------------------------------------

using testing::BadPlace;
using testing::BadPlaces;
using testing::FullDisk;

class UnwritableFileTest : public NoDataLossTest {
 public:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// The editor's ini file (window places, the last list entry, connection
// profiles) on a full disk: a dialog's Done still closes it with its work
// stored, and a connection's Save is a message that leaves it unsaved; no
// exception reaches the event loop.
TEST_F(UnwritableFileTest, AnIniFileThatCanNotBeWrittenEndsNoDialog) {
  const int menu = D().AddRow("item", 0, "Main", "menujsitems", 0, 0);
  bool closed = false;
  ASSERT_TRUE(testing::WithModal<TFNamedList>([&] { Dm().Dialogs.OpenDialog("TFListMenus"); },
                                              [&](TFNamedList& dialog) {
                                                dialog.List()->setCurrentRow(0);
                                                dialog.NameEdit()->setText("Top");
                                                emit dialog.NameEdit()->textEdited("Top");
                                                ASSERT_TRUE(dialog.ButtonEdit()->isEnabled());
                                                dialog.ButtonEdit()->click();
                                                FullDisk full;
                                                EXPECT_NO_THROW(dialog.ButtonDone()->click());
                                                closed = !dialog.isVisible();
                                              }));
  EXPECT_TRUE(closed);
  EXPECT_EQ(D().db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(menu)), "Top");

  boxes_.clear();
  ASSERT_TRUE(testing::WithModal<TFSetConnection>([&] { Dm().Dialogs.OpenDialog("TFSetConnection"); },
                                                  [&](TFSetConnection& window) {
                                                    {
                                                      FullDisk full;
                                                      EXPECT_NO_THROW(window.AButSave());
                                                    }
                                                    window.reject();
                                                  }));
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_[0].rfind("Error: The connection could not be saved:", 0), 0u) << Said();
}

// A choice the main window keeps in the ini file as it is made: how it is
// made (the other choice each time) and whether the window followed it.
struct KeptChoice {
  const char* name;
  std::function<void(NoDataLossTest&)> prepare;
  std::function<void(NoDataLossTest&, bool second)> choose;
  std::function<bool(NoDataLossTest&, bool second)> followed;
};

bool& MetaShownAtStart() {
  static bool shown = false;
  return shown;
}

const std::vector<KeptChoice>& KeptChoices() {
  static const std::vector<KeptChoice> choices = {
      {"structure chosen in its list",
       [](NoDataLossTest& t) {
         const int map = t.D().AddRow("item", t.Site(), "Map", "sitestruc", 1, 1, "0002");
         t.D().AddPart(map, "sitestruc", "Start;1;-1;-1;\r\n");
         const int other = t.D().AddRow("item", t.Site(), "Other", "sitestruc", 1, 1, "0002");
         t.D().AddPart(other, "sitestruc", "Elsewhere;1;-1;-1;\r\n");
         testing::ShowControl(t.W(), t.W().TreeWidget("XnSiteStrucTreeView"));
       },
       [](NoDataLossTest& t, bool second) {
         auto* lists = t.W().findChild<QComboBox*>("CBListSiteStruc");
         const int at = lists->findText(second ? "Other" : "Map");
         ASSERT_GE(at, 0);
         lists->setCurrentIndex(at);
         emit lists->activated(at);
         QApplication::processEvents();
       },
       [](NoDataLossTest& t, bool second) {
         QTreeWidget* tree = t.W().TreeWidget("XnSiteStrucTreeView");
         return tree->topLevelItemCount() == 1 &&
                tree->topLevelItem(0)->text(0) == (second ? "Elsewhere" : "Start");
       }},
      {"tool band shown or hidden",
       [](NoDataLossTest& t) { MetaShownAtStart() = t.W().Actions()->Action("AToggleMeta")->isChecked(); },
       [](NoDataLossTest& t, bool) { t.W().Actions()->Action("AToggleMeta")->trigger(); },
       [](NoDataLossTest& t, bool second) {
         // The second choice is the toggled state, the first the state the
         // band had at the start.
         return t.W().Actions()->Action("AToggleMeta")->isChecked() == (MetaShownAtStart() != second);
       }},
  };
  return choices;
}

// Each choice the main window keeps in the ini file, made on a full disk:
// one message, no exception out of the handler, the window follows the
// choice and the file is as it was; with room again each choice is stored
// without a word.
TEST_F(UnwritableFileTest, AChoiceKeptInTheIniFileOnAFullDiskIsAMessage) {
  for (const KeptChoice& choice : KeptChoices()) {
    SCOPED_TRACE(choice.name);
    choice.prepare(*this);
    const std::string ini = Dm().CheckIniFile.IniFile();
    ASSERT_FALSE(ini.empty());
    const std::string before = Read(ini);
    boxes_.clear();
    {
      FullDisk full;
      EXPECT_NO_THROW(choice.choose(*this, true));
    }
    ASSERT_EQ(boxes_.size(), 1u) << Said();
    EXPECT_EQ(boxes_[0].rfind("Error: The settings could not be saved: ", 0), 0u) << Said();
    EXPECT_TRUE(choice.followed(*this, true));
    EXPECT_EQ(Read(ini), before);
    boxes_.clear();
    choice.choose(*this, false);
    EXPECT_TRUE(choice.followed(*this, false));
    const std::string first = Read(ini);
    choice.choose(*this, true);
    EXPECT_TRUE(choice.followed(*this, true));
    EXPECT_TRUE(boxes_.empty()) << Said();
    EXPECT_NE(Read(ini), first);
  }
}

// The synchronizing window's "Save Proxy Set" on a full disk: a message, no
// exception, nothing of the set written and Save still enabled; with room
// again the set is stored whole.
TEST_F(UnwritableFileTest, AProxySetSavedOnAFullDiskIsAMessage) {
  const std::string ini = Dm().CheckIniFile.IniFile();
  const std::string before = Read(ini);
  QAction* sync = W().Actions()->Action("ASynchronizing");
  ASSERT_TRUE(sync->isEnabled());
  ASSERT_TRUE(testing::WithModal<TFWebTalking>([sync] { sync->trigger(); }, [&](TFWebTalking& w) {
    w.ProxyServer()->setText("proxy.example");
    emit w.ProxyServer()->textEdited("proxy.example");
    w.ProxyUser()->setText("agent");
    emit w.ProxyUser()->textEdited("agent");
    ASSERT_TRUE(w.SaveProxyButton()->isEnabled());
    boxes_.clear();
    {
      FullDisk full;
      EXPECT_NO_THROW(w.SaveProxyButton()->click());
    }
    ASSERT_EQ(boxes_.size(), 1u) << Said();
    EXPECT_EQ(boxes_[0].rfind("Error: The settings could not be saved: ", 0), 0u) << Said();
    EXPECT_TRUE(w.SaveProxyButton()->isEnabled());
    EXPECT_EQ(Read(ini), before);
    boxes_.clear();
    w.SaveProxyButton()->click();
    EXPECT_TRUE(boxes_.empty()) << Said();
    EXPECT_FALSE(w.SaveProxyButton()->isEnabled());
    w.DoneButton()->click();
  }));
  const IniFile file(ini);
  EXPECT_EQ(file.ReadString("formsync", "hostproxy", "?"), "proxy.example");
  EXPECT_EQ(file.ReadString("formsync", "userproxy", "?"), "agent");
}

// A frame's file write whose error the tests provoke: how the object is
// stored, the command that writes it, and what a good place then holds.
struct FrameFileSave {
  const char* name;
  TXnLUMGATEFrame kind;
  std::function<int(NoDataLossTest&)> make;
  std::function<void(NoDataLossTest&)> save;
  std::string written;  // the bytes a good place gets
};

std::string HexBytes(const std::string& hex) { return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString(); }

const std::vector<FrameFileSave>& FrameFileSaves() {
  static const std::vector<FrameFileSave> saves = {
      {"picture", xnlumgateOBJECTIMG,
       [](NoDataLossTest& t) { return RowOfKind(xnlumgateOBJECTIMG).make(t); },
       [](NoDataLossTest& t) {
         QAction* save = t.PaneAction("ASaveToFile");
         ASSERT_NE(save, nullptr);
         save->trigger();
       },
       HexBytes(Bmp())},
      {"favicon picture", xnlumgateFAVICON,
       [](NoDataLossTest& t) {
         const int id = t.NewInTree("TVFavoritIcons", "ANewFavicon", "htmfavicon");
         t.D().db.Exec("UPDATE rtree SET sst='0002' WHERE id=" + std::to_string(id));
         t.D().AddPart(id, "htmfavicon", "<icon></icon><pict>" + Bmp() + "</pict>");
         return id;
       },
       [](NoDataLossTest& t) {
         // Each slot has its own; the picture's is the second.
         std::vector<QAction*> saves;
         for (QAction* a : t.Pane().findChildren<QAction*>())
           if (a->text() == "Save To File") saves.push_back(a);
         ASSERT_EQ(saves.size(), 2u);
         saves[1]->trigger();
       },
       HexBytes(Bmp())},
      {"downloadable file", xnlumgateWEBOBJFLASH,
       [](NoDataLossTest& t) {
         // Only a Flash file offers "Save to File".
         const int id = t.NewInTree("TVWebObjects", "ANewSimpleText", "webobjtxt");
         t.D().db.Exec("UPDATE rtree SET sst='0002', type='webobjflash', name='movie.swf' WHERE id=" +
                       std::to_string(id));
         t.D().AddPart(id, "webobjflash", "48656C6C6F");
         return id;
       },
       [](NoDataLossTest& t) {
         auto* save = t.Pane().findChild<QAbstractButton*>("SBSaveToFile");
         ASSERT_NE(save, nullptr);
         save->click();
       },
       "Hello"},
  };
  return saves;
}

// Each frame's "Save to File" to each place that can not be written: an
// error message, no exception, the frame open and unchanged, the database
// untouched; a good place then gets the stored bytes.
TEST_F(UnwritableFileTest, EveryFramesSaveToFileToAPlaceThatCanNotBeWrittenIsAMessage) {
  for (const FrameFileSave& save : FrameFileSaves()) {
    SCOPED_TRACE(save.name);
    const int id = save.make(*this);
    Dm().Frames.DeleteCurrentFrame();
    RowOfKind(save.kind).Open(*this, id);
    TXnEditFrame* frame = Dm().Frames.CurrentFrame();
    ASSERT_NE(frame, nullptr);
    const std::string shown = Shown();
    const std::string dump = Dump();
    testing::ScratchDir dir;
    for (const BadPlace& place : BadPlaces()) {
      SCOPED_TRACE(place.name);
      const std::string path = place.path(dir);
      app_->Prompt().OnFileDialog = [&path](TXnFileDialog& d) {
        d.FileName = path;
        return true;
      };
      boxes_.clear();
      EXPECT_NO_THROW(save.save(*this));
      ASSERT_EQ(boxes_.size(), 1u) << Said();
      EXPECT_EQ(boxes_[0], "Error: File Save Error");
      EXPECT_EQ(Dm().Frames.CurrentFrame(), frame);
      EXPECT_EQ(Shown(), shown);
      EXPECT_EQ(Dump(), dump);
    }
    const std::string good = dir.path() + "/good.bin";
    app_->Prompt().OnFileDialog = [&good](TXnFileDialog& d) {
      d.FileName = good;
      return true;
    };
    boxes_.clear();
    save.save(*this);
    app_->Prompt().OnFileDialog = nullptr;
    EXPECT_TRUE(boxes_.empty()) << Said();
    EXPECT_TRUE(Read(good) == save.written) << Read(good).size() << " bytes written";
  }
}

// ---- A failed write over an old file ---------------------------------------------

// A command that writes a file the user names, reached through the program
// as a user does: `reach` opens what it lives in and calls `body` while the
// command can run; `write` runs it once, to the path the save dialog is
// answered with, and answers what the user was told.
using WriteOnce = std::function<std::string()>;
struct FileWriter {
  const char* name;
  const char* file;  // named with the suffix the command adds to a name without one
  std::function<void(UnwritableFileTest&, const std::function<void(const WriteOnce& write)>& body)> reach;
  const char* told;     // how what the user is told of a failed write starts
  std::string written;  // a part of what a good write puts in the file
  const char* told_ok = "";  // what the user is told of a good write
};

// The writer of a frame's file save, on the object its row stores.
FileWriter FrameWriter(const FrameFileSave& save, const char* file) {
  return {save.name, file,
          [save](UnwritableFileTest& t, const std::function<void(const WriteOnce&)>& body) {
            const int id = save.make(t);
            t.Dm().Frames.DeleteCurrentFrame();
            RowOfKind(save.kind).Open(t, id);
            ASSERT_NE(t.Dm().Frames.CurrentFrame(), nullptr);
            body([&t, &save] {
              t.boxes_.clear();
              save.save(t);
              return t.Said();
            });
            t.Dm().Frames.DeleteCurrentFrame();
          },
          "[Error: File Save Error]", save.written};
}

QPushButton* ButtonCaptioned(QWidget& window, const QString& caption) {
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// A statistics query made with `command` over this month, whose report
// window `R` saves with its button `save`.
template <class R>
void ReachStatReport(UnwritableFileTest& t, const char* command, const char* type, const QString& save,
                     const std::function<void(const WriteOnce&)>& body) {
  const int id = t.NewInTree("TVStat", command, type);
  t.OpenInTree("TVStat", id);
  auto* frame = dynamic_cast<TXnStatPeriodFrame*>(t.Dm().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(testing::WithModal<R>([frame] { frame->ReportButton()->click(); }, [&](R& report) {
    QPushButton* button = ButtonCaptioned(report, save);
    ASSERT_NE(button, nullptr);
    body([&t, button] {
      t.boxes_.clear();
      EXPECT_NO_THROW(button->click());
      return t.Said();
    });
    report.reject();
  }));
  t.Dm().Frames.DeleteCurrentFrame();
}

const std::vector<FileWriter>& FileWriters() {
  static const std::vector<FileWriter> writers = [] {
    std::vector<FileWriter> out;
    for (const FrameFileSave& save : FrameFileSaves()) out.push_back(FrameWriter(save, "saved.bin"));
    out.push_back({"database script export", "script.sql",
                   [](UnwritableFileTest& t, const std::function<void(const WriteOnce&)>& body) {
                     ASSERT_TRUE(testing::WithModal<TFSQLTableCreator>(
                         [&] { t.Dm().Dialogs.OpenDialog("TFSQLTableCreator"); },
                         [&](TFSQLTableCreator& creator) {
                           QPushButton* exp = ButtonCaptioned(creator, "Export ...");
                           ASSERT_NE(exp, nullptr);
                           for (int i = 0; i < creator.LocalList()->count(); ++i)
                             creator.LocalList()->item(i)->setCheckState(Qt::Checked);
                           EXPECT_TRUE(testing::WithModal<TFSQLExport>([exp] { exp->click(); }, [&](TFSQLExport& ex) {
                             ex.DefaultPassword()->setText("scriptpw");
                             body([&t, &ex] {
                               t.boxes_.clear();
                               EXPECT_NO_THROW(ex.GenerateButton()->click());
                               return t.Said() + ex.Info()->text().toStdString();
                             });
                             ex.reject();
                           }));
                           creator.reject();
                         }));
                   },
                   "Error!", "CREATE TABLE", "Operation Complete!"});
    out.push_back({"statistics export", "visits.csv",
                   [](UnwritableFileTest& t, const std::function<void(const WriteOnce&)>& body) {
                     const int pages = t.D().AddRoot(t.Site(), "HTMLPAGES", "htmlpage");
                     const int home = t.D().AddRow("item", pages, "Home", "htmlpage", 1, 1);
                     const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
                     for (int visit = 1; visit <= 3; ++visit)
                       t.D().db.Exec("INSERT INTO stat (id,idpage,datef,timef,fromf,refererf) VALUES (" +
                                     std::to_string(visit) + "," + std::to_string(home) + ",'" + today +
                                     "','09:00:00','search','r')");
                     // (Its window's header clashes with the text engine's: it is met as a dialog.)
                     ReachStatReport<QDialog>(t, "ANewStatVisit", "statvisit", "Export", body);
                   },
                   "[Error: Cannot ", "Home"});
    out.push_back({"search request statistics export", "requests.csv",
                   [](UnwritableFileTest& t, const std::function<void(const WriteOnce&)>& body) {
                     const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
                     t.D().db.Exec("INSERT INTO searchrequest (id,dt,tm,req,fcount,stm) VALUES (1,'" + today +
                                   "','09:30:00','brass lamps',4,5)");
                     // (Its window shares the visit report's header: it is met as a dialog too.)
                     ReachStatReport<QDialog>(t, "ANewStatRequest", "statrequest", "Export", body);
                   },
                   "[Error: Cannot ", "brass lamps"});
    out.push_back({"form data report", "forms.txt",
                   [](UnwritableFileTest& t, const std::function<void(const WriteOnce&)>& body) {
                     const int form = t.D().AddRow("item", t.D().AddRoot(t.Site(), "FORMACTION", "formaction"),
                                                   "Contact", "formaction", 1, 1);
                     const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
                     t.D().db.Exec("INSERT INTO savedforms (id,idf,dat,time,forms) VALUES (1," + std::to_string(form) +
                                   ",'" + today +
                                   "','09:00:00','<table><tr><th>Field</th><th>Value</th></tr><tr><td>name</td>"
                                   "<td>Ann</td></tr></table>')");
                     ReachStatReport<TFHtmlFormDataReport>(t, "ANewStatHtmlForm", "statformdata", "Save To File", body);
                   },
                   "[Error: Cannot ", "Html Form: Contact"});
    return out;
  }();
  return writers;
}

// A place where a write over the file `file` of a folder fails: it is made
// around `write`, which is given the path to write to.
struct FailingPlace {
  const char* name;
  std::function<void(const std::string& folder, const std::string& file,
                     const std::function<void(const std::string& path)>& write)>
      with;
};

const std::vector<FailingPlace>& FailingPlaces() {
  static const std::vector<FailingPlace> places = {
      {"full disk",
       [](const std::string& folder, const std::string& file, const std::function<void(const std::string&)>& write) {
         FullDisk full;
         write(folder + "/" + file);
       }},
      {"read-only folder",
       [](const std::string& folder, const std::string& file, const std::function<void(const std::string&)>& write) {
         testing::ReadOnlyFolder locked(folder);
         ASSERT_TRUE(locked.Works()) << "the folder can not be made read-only here";
         write(folder + "/" + file);
       }},
      {"a folder at the path",
       [](const std::string& folder, const std::string& file, const std::function<void(const std::string&)>& write) {
         std::filesystem::remove(folder + "/" + file);
         std::filesystem::create_directory(folder + "/" + file);
         std::ofstream(folder + "/" + file + "/inside", std::ios::binary) << "kept";
         write(folder + "/" + file);
       }},
  };
  return places;
}

// Every file under `folder` with its bytes (a folder as "<folder>").
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    out[name] = entry.is_directory() ? "<folder>" : FileBytes(entry.path().string());
  }
  return out;
}

// Each command that writes a file the user names, over an old file, where
// the write fails (a full disk, a folder that takes no new file, a folder at
// the path): the user is told, no exception leaves the command, the old
// file is unchanged byte for byte and nothing is left beside it. The same
// command to a writable folder then replaces the old file whole.
TEST_F(UnwritableFileTest, AFailedWriteOverAnOldFileKeepsIt) {
  const std::string old = "the file that was there before, longer than nothing\r\n";
  for (const FileWriter& writer : FileWriters()) {
    SCOPED_TRACE(writer.name);
    testing::ScratchDir dir;
    std::string path;
    app_->Prompt().OnFileDialog = [&path](TXnFileDialog& d) {
      d.FileName = path;
      return true;
    };
    writer.reach(*this, [&](const WriteOnce& write) {
      for (const FailingPlace& place : FailingPlaces()) {
        SCOPED_TRACE(place.name);
        dir.Write(writer.file, old);
        std::map<std::string, std::string> before;
        std::string told;
        place.with(dir.path(), writer.file, [&](const std::string& to) {
          path = to;
          before = FolderFiles(dir.path());
          told = write();
        });
        EXPECT_EQ(told.rfind(writer.told, 0), 0u) << told;
        EXPECT_EQ(FolderFiles(dir.path()), before);
        std::filesystem::remove_all(dir.path() + "/" + writer.file);
      }
      path = dir.Write(writer.file, old);
      EXPECT_EQ(write(), writer.told_ok);
      const std::map<std::string, std::string> after = FolderFiles(dir.path());
      ASSERT_EQ(after.size(), 1u) << "something left beside the file";
      const std::string bytes = after.begin()->second;
      EXPECT_NE(bytes.find(writer.written), std::string::npos) << bytes.substr(0, 200);
      EXPECT_EQ(bytes.find("before"), std::string::npos) << "not replaced whole";
    });
    app_->Prompt().OnFileDialog = nullptr;
  }
}

// The view options of the picture frame and the favicon frame are kept in
// the ini file as they are toggled: on a full disk the toggle is a message,
// no exception leaves the handler, and the view still follows it.
TEST_F(UnwritableFileTest, ViewOptionsOnAFullDiskAreAMessage) {
  for (const TXnLUMGATEFrame kind : {xnlumgateOBJECTIMG, xnlumgateFAVICON}) {
    const KindRow& row = RowOfKind(kind);
    SCOPED_TRACE(row.name);
    MakeAndOpen(row);
    QAction* center = nullptr;
    for (QAction* a : Pane().findChildren<QAction*>())
      if (center == nullptr && a->text() == "Centered" && a->isEnabled()) center = a;
    ASSERT_NE(center, nullptr);
    ASSERT_TRUE(center->isCheckable());
    const bool was = center->isChecked();
    const std::string dump = Dump();
    boxes_.clear();
    {
      FullDisk full;
      EXPECT_NO_THROW(center->trigger());
    }
    ASSERT_EQ(boxes_.size(), 1u) << Said();
    EXPECT_EQ(boxes_[0].rfind("Error: The settings could not be saved: ", 0), 0u) << Said();
    EXPECT_NE(center->isChecked(), was);
    EXPECT_EQ(Dump(), dump);
    // With room again the same toggle is stored without a word.
    boxes_.clear();
    center->trigger();
    EXPECT_TRUE(boxes_.empty()) << Said();
  }
}

// The database script export to each place that can not be written: the
// export dialog says "Error!" and stays open; a good place gets the script.
TEST_F(UnwritableFileTest, AScriptExportToAPlaceThatCanNotBeWrittenSaysError) {
  testing::ScratchDir dir;
  std::string path;
  app_->Prompt().OnFileDialog = [&path](TXnFileDialog& d) {
    EXPECT_TRUE(d.Save);
    EXPECT_EQ(d.DefaultExt, "sql");
    d.FileName = path;
    return true;
  };
  auto export_to = [&](const std::string& to) {
    path = to;
    std::string info;
    const bool opened = testing::WithModal<TFSQLTableCreator>(
        [&] { Dm().Dialogs.OpenDialog("TFSQLTableCreator"); },
        [&](TFSQLTableCreator& creator) {
          QPushButton* exp = nullptr;
          for (QPushButton* b : creator.findChildren<QPushButton*>())
            if (exp == nullptr && b->text() == "Export ...") exp = b;
          ASSERT_NE(exp, nullptr);
          for (int i = 0; i < creator.LocalList()->count(); ++i)
            creator.LocalList()->item(i)->setCheckState(Qt::Checked);
          const bool shown = testing::WithModal<TFSQLExport>([&] { exp->click(); }, [&](TFSQLExport& ex) {
            ex.DefaultPassword()->setText("scriptpw");
            EXPECT_NO_THROW(ex.GenerateButton()->click());
            info = ex.Info()->text().toStdString();
            EXPECT_TRUE(ex.isVisible());
            ex.reject();
          });
          EXPECT_TRUE(shown);
          creator.reject();
        });
    EXPECT_TRUE(opened);
    return info;
  };
  for (const BadPlace& place : BadPlaces()) {
    SCOPED_TRACE(place.name);
    boxes_.clear();
    EXPECT_EQ(export_to(place.path(dir)), "Error!");
    EXPECT_TRUE(boxes_.empty()) << Said();
  }
  const std::string good = dir.path() + "/local.sql";
  EXPECT_EQ(export_to(good), "Operation Complete!");
  app_->Prompt().OnFileDialog = nullptr;
  EXPECT_NE(Read(good).find("CREATE TABLE"), std::string::npos) << Read(good).substr(0, 200);
}

// The previews keep their size and place as they close: on a full disk the
// close says so in a message and still closes; no exception leaves Done.
TEST_F(UnwritableFileTest, APreviewClosedOnAFullDiskIsAMessage) {
  const auto close_on_full_disk = [this](QDialog& preview) {
    boxes_.clear();
    bool closed = false;
    EXPECT_TRUE(testing::WithModal<QDialog>([&] { preview.exec(); }, [&](QDialog& shown) {
      FullDisk full;
      EXPECT_NO_THROW(shown.accept());
      closed = !shown.isVisible();
    }));
    EXPECT_TRUE(closed);
    ASSERT_EQ(boxes_.size(), 1u) << Said();
    EXPECT_EQ(boxes_[0].rfind("Error: The settings could not be saved: ", 0), 0u) << Said();
  };
  {
    SCOPED_TRACE("code preview");
    TFHtmlCodePreview preview(Dm(), &Dm().CheckIniFile);
    close_on_full_disk(preview);
  }
  {
    SCOPED_TRACE("text preview");
    TFTextSnippedPreview preview(Dm(), &Dm().CheckIniFile);
    close_on_full_disk(preview);
  }
}

}  // namespace
}  // namespace lumen

