// Hostile text typed into the free-text fields of the property dialog's
// pages and of the form settings dialog, as the text frame opens them: OK,
// the text's Save, the text opened again from the database and the dialog
// opened again on what was stored. Each field shows exactly what was typed
// (and no other field changed), or the dialog or the frame refused it with
// its warning and nothing was stored.

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "editor/app/tests/hostile_text.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/objects/pickers/html_form_param_dialog.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/link.h"
#include "editor/objects/properties/media.h"
#include "editor/objects/properties/pickers.h"
#include "editor/objects/properties/refs.h"
#include "editor/objects/properties/sections.h"
#include "editor/objects/properties/value_list.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/ui/xn_small_dialogs.h"
#include "richtext/model/field_style.h"
#include "richtext/model/item_info.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"

namespace lumen {
namespace {

using testing::HostileText;
using testing::WithModal;

// One free-text field of a dialog, found by walking its widgets.
struct TextField {
  QWidget* widget = nullptr;
  std::string caption;

  QString Text() const {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
    if (auto* code = qobject_cast<QsciScintilla*>(widget)) return code->text();
    return {};
  }
  // As a user types or pastes it.
  void Type(const QString& text) const {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      edit->setText(text);
      Q_EMIT edit->textEdited(edit->text());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      memo->setPlainText(text);
    } else if (auto* code = qobject_cast<QsciScintilla*>(widget)) {
      code->setText(text);
    }
  }
};

// The enabled free-text fields of `form` in the order of its widgets: the
// line edits that take any character, the memos and the code editors.
std::vector<TextField> FreeTextFields(QWidget& form) {
  std::vector<TextField> out;
  const std::vector<QLineEdit*> edits = testing::FreeTextEdits(form);
  for (QWidget* w : form.findChildren<QWidget*>()) {
    if (!w->isEnabled()) continue;
    const bool line = std::find(edits.begin(), edits.end(), w) != edits.end();
    auto* memo = qobject_cast<QPlainTextEdit*>(w);
    auto* code = qobject_cast<QsciScintilla*>(w);
    if (!line && !(memo != nullptr && !memo->isReadOnly()) && !(code != nullptr && !code->isReadOnly())) continue;
    // A combo box's edit goes by the combo box's name.
    QWidget* named = w->objectName().isEmpty() && w->parentWidget() != nullptr ? w->parentWidget() : w;
    out.push_back({w, named->objectName().isEmpty() ? "(unnamed)" : named->objectName().toStdString()});
  }
  return out;
}

// What field `i` is given for `row`: the row, marked with
// the field's number where that keeps it what it is, so that a value read
// back into another field shows.
QString RowFor(const HostileText& row, size_t i) {
  if (row.blank) return row.text;
  return row.text + QString::number(i);
}

// Picks the Flash movie "Intro" on the Flash page of the dialog.
void PickMovie(TFAddObjectsToRich& d) {
  ASSERT_TRUE(WithModal<TFShockwaveFlash>([&] { d.Media().SelectFlashButton()->click(); },
                                          [&](TFShockwaveFlash& picker) {
                                            picker.Tree()->expandAll();
                                            QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), "Intro");
                                            ASSERT_NE(item, nullptr);
                                            testing::ClickItem(*picker.Tree(), item);
                                            picker.OkButton()->click();
                                          }));
}

// A click on the node `name` of `tree`, its folders opened.
void ClickNode(QTreeWidget* tree, const QString& name) {
  ASSERT_NE(tree, nullptr);
  tree->expandAll();
  QTreeWidgetItem* item = testing::FindItem(*tree, name);
  ASSERT_NE(item, nullptr) << name.toStdString();
  testing::ClickItem(*tree, item);
}
// A click on the entry `name` of a chooser list.
void ClickEntry(QListWidget* list, const QString& name) {
  ASSERT_NE(list, nullptr);
  const auto found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->setCurrentItem(found[0]);
  Q_EMIT list->itemClicked(found[0]);
}

// What one try gave: the field texts typed, whether refused, and the texts
// the dialog opened again on the stored item shows.
struct PropertyTry {
  bool refused = false;
  std::string why;
  std::vector<std::string> captions;
  std::vector<QString> typed;
  std::vector<QString> shown;
};

class HostilePropertiesTest : public testing::TextFrameFixture {
 protected:
  void SetUp() override {
    TextFrameFixture::SetUp();
    AddPictureObject("Red");
    text_ = AddTextObject("Fields");
    // An object of each kind the reference pages choose, and a template.
    d_.AddRow("folder", 0, "Structures", "sitestruc", 0, 1);
    d_.AddRow("item", 0, "Main structure", "sitestruc", 0, 1);
    d_.AddRow("item", 0, "Path template", "sitestructmpl", 0, 1);
    const int polls = d_.AddRoot(site_, "POLLS", "htmvotes");
    d_.AddRow("item", polls, "Colour poll", "htmvotes", 1, 1);
    d_.AddRow("item", 0, "Poll look", "tmplvotes", 0, 1);
    d_.AddRow("item", 0, "Top menu", "htmlmenu", 0, 1);
    d_.AddRow("item", 0, "Menu look", "htmlmenutmpl", 0, 1);
    d_.AddRow("folder", 0, "Forms", "reguserform", 0, 1);
    d_.AddRow("item", 0, "Profile form", "reguserform", 0, 1);
    const int galleries = d_.AddRoot(site_, "GALLERIES", "htmgallery");
    d_.AddRow("item", galleries, "Summer", "htmgallery", 1, 1);
    d_.AddRow("item", 0, "Grid", "tmplgallery", 0, 1);
    const int movies = d_.AddRoot(site_, "FLASH", "webobjflash");
    d_.AddRow("item", movies, "Intro", "webobjflash", 1, 1);
  }

  // OK on `d` where it is enabled; else the refusal its status line gives,
  // and Cancel.
  static void OkOrNoteRefusal(TFAddObjectsToRich& d, PropertyTry& t) {
    if (!d.OkButton()->isEnabled()) {
      t.refused = true;
      t.why = d.StatusPanel()->text().toStdString();
      d.CancelButton()->click();
      return;
    }
    d.OkButton()->click();
    if (d.isVisible()) d.CancelButton()->click();
  }
  // After the dialog: a warning it gave is a refusal; else `made` checks
  // what OK made and the text's Save runs, a warning of which is one too.
  void SaveUnlessRefused(PropertyTry& t, const std::function<void()>& made) {
    if (!t.refused && Warned()) {
      t.refused = true;
      t.why = Said();
    }
    if (t.refused) return;
    made();
    boxes_.clear();
    Save();
    if (Warned()) {
      t.refused = true;
      t.why = Said();
    }
  }
  // The text (or template) opened again by `reopen`: whether the try was
  // refused, and then that `stored` is as `before`.
  bool RefusedAndReopened(const PropertyTry& t, const std::function<void()>& reopen,
                          const std::function<std::string()>& stored, const std::string& before) {
    EXPECT_FALSE(HasError()) << Said();
    reopen();
    if (t.refused) EXPECT_EQ(stored(), before) << "refused, yet stored: " << t.why;
    return t.refused;
  }
  // The item menu's Properties with the caret on item `at`, enabled; null
  // when it is not.
  QAction* ItemPropertiesOn(int at) {
    Data().SetCaretToItem(at, 0);
    A().UpdateAll();
    QAction* properties = app_->EditorQActions().Action("XnActionItemProperties1");
    EXPECT_TRUE(properties != nullptr && properties->isEnabled());
    return properties != nullptr && properties->isEnabled() ? properties : nullptr;
  }
  // The text's stored parts, joined.
  std::string Stored() { return StoredText(text_); }
  // The text opened afresh from the database, the caret in it.
  void Reopen() {
    Dm().Frames.DeleteCurrentFrame();
    boxes_.clear();
    Open(text_);
    Ed().setFocus();
  }
  // The text emptied in the database and opened afresh.
  void OpenEmpty() {
    d_.db.Exec("DELETE FROM blb WHERE label='htmobjtext' AND id_fk_rtree=" + std::to_string(text_));
    Reopen();
  }
  // The items of kind `style` in the open text.
  std::vector<int> ItemsOf(int style) {
    std::vector<int> at;
    for (int i = 0; i < Data().GetItemCount(); ++i)
      if (Data().GetItem(i)->FStyleNo == style) at.push_back(i);
    return at;
  }
  int text_ = 0;
};

// ---- The property dialog -----------------------------------------------------------------

// A page a user reaches in a text frame: a kind inserted through the item
// menu's command, or the table, inserted through the table menu, whose
// page and cell page open through the table's Properties commands.
struct PropertyPage {
  const char* name;
  const char* command;  // in the item menu; null: the table or its cells
  int page;
  // Run on the dialog before the rows are typed: the choices that enable
  // fields or that the page needs besides text (none: null).
  std::function<void(TFAddObjectsToRich&)> prepare;
};

// Chooses the sections' options that enable their text fields: a number
// range for the restriction, a value for the query.
void EnableSectionFields(TFAddObjectsToRich& d, int page) {
  TXnItemSections* sec = d.Sections(page);
  if (sec == nullptr) return;
  if (sec->RestrAccept != nullptr) sec->RestrAccept->setCurrentIndex(xnrtNumberFrom);
  if (sec->QueryType != nullptr) {
    sec->QueryType->setCurrentIndex(xnfqFIELDQUERY);
    Q_EMIT sec->QueryType->activated(xnfqFIELDQUERY);
  }
}


class PropertyPagesTest : public HostilePropertiesTest {
 protected:
  bool InsertTable();
  QAction* TablePropertiesOn(const std::vector<int>& items, int page);
  // Inserts the page's item through its command (the table: edits it
  // through its Properties) with `text_of(i)` typed into field i, OK,
  // Save; then opens the text again and the dialog on the item, and reads
  // its fields.
  PropertyTry Try(const PropertyPage& p, const std::function<QString(size_t)>& text_of) {
    PropertyTry t;
    OpenEmpty();
    std::string before = Stored();
    // The cells' page edits the table's cells: the table is the item.
    const int style = p.command == nullptr ? kXnStyleTable : FindObjectPage(p.page)->StyleNo;
    QAction* action = nullptr;
    if (p.command != nullptr) {
      action = InMenu(*Frame()->ItemMenu(), p.command);
      EXPECT_NE(action, nullptr) << p.command;
    } else {
      if (!InsertTable()) return t;
      before = Stored();
      action = TablePropertiesOn(ItemsOf(style), p.page);
    }
    if (action == nullptr) return t;
    WithModal<TFAddObjectsToRich>([&] { action->trigger(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, p.page);
      EnableSectionFields(d, p.page);
      if (p.prepare) p.prepare(d);
      const std::vector<TextField> fields = FreeTextFields(*d.PageWidget(p.page));
      const TXnValueListSection* list =
          d.Sections(p.page) != nullptr ? d.Sections(p.page)->ValueList.get() : nullptr;
      auto in_list = [list](const TextField& f) {
        return list != nullptr && (f.widget == list->LELabList || f.widget == list->LEValList);
      };
      t.captions.resize(fields.size());
      t.typed.resize(fields.size());
      // The value list's edits last, as a user adds an entry before OK.
      for (const bool entry : {false, true}) {
        for (size_t i = 0; i < fields.size(); ++i) {
          if (in_list(fields[i]) != entry) continue;
          fields[i].Type(text_of(i));
          t.captions[i] = fields[i].caption;
          t.typed[i] = fields[i].Text();
        }
      }
      if (list != nullptr) list->Add->click();
      OkOrNoteRefusal(d, t);
    });
    SaveUnlessRefused(t, [&] { EXPECT_EQ(ItemsOf(style).size(), 1u) << "OK left no item"; });
    if (RefusedAndReopened(t, [&] { Reopen(); }, [&] { return Stored(); }, before)) return t;
    // One item of the kind, where it went in: a value that broke its
    // attribute or its line would have left another item or none.
    const std::vector<int> items = ItemsOf(style);
    EXPECT_EQ(items.size(), 1u) << "the stored text holds " << items.size() << " such items";
    if (items.size() != 1) return t;
    QAction* properties = nullptr;
    if (p.command != nullptr) {
      properties = ItemPropertiesOn(items[0]);
      if (properties == nullptr) return t;
    } else {
      properties = TablePropertiesOn(items, p.page);
      if (properties == nullptr) return t;
    }
    WithModal<TFAddObjectsToRich>([&] { properties->trigger(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, p.page);
      EnableSectionFields(d, p.page);
      for (const TextField& f : FreeTextFields(*d.PageWidget(p.page))) t.shown.push_back(f.Text());
      // The value list's edits show their entry's label and value.
      if (d.Sections(p.page) != nullptr && d.Sections(p.page)->ValueList) {
        const TXnValueListSection& list = *d.Sections(p.page)->ValueList;
        const QTreeWidgetItem* entry = list.ListView->topLevelItem(0);
        const std::vector<TextField> fields = FreeTextFields(*d.PageWidget(p.page));
        for (size_t i = 0; i < fields.size(); ++i) {
          const int column = fields[i].widget == list.LELabList ? 0 : fields[i].widget == list.LEValList ? 1 : -1;
          if (column >= 0) t.shown[i] = entry == nullptr ? QString("no entry") : entry->text(column);
        }
      }
      d.CancelButton()->click();
    });
    EXPECT_FALSE(HasError()) << Said();
    return t;
  }
};

// A table of two rows and columns put in by the table menu's Insert
// Table, and the text saved with it.
bool PropertyPagesTest::InsertTable() {
  A().UpdateAll();
  QAction* insert = InMenu(*Frame()->TableMenu(), "XnActionInsertTable1");
  EXPECT_TRUE(insert != nullptr && insert->isEnabled());
  if (insert == nullptr || !insert->isEnabled()) return false;
  EXPECT_TRUE(WithModal<TFInsertTable>([&] { insert->trigger(); }, [&](TFInsertTable& d) {
    d.SetRows(2);
    d.SetColumns(2);
    d.accept();
  }));
  EXPECT_EQ(ItemsOf(kXnStyleTable).size(), 1u) << "Insert Table made no table";
  Save();
  return ItemsOf(kXnStyleTable).size() == 1;
}

// The Properties command of the table (`page` the table's) or of its first
// cell, chosen, with the caret on the table `items` holds, enabled; null
// when there is none.
QAction* PropertyPagesTest::TablePropertiesOn(const std::vector<int>& items, int page) {
  EXPECT_EQ(items.size(), 1u);
  if (items.size() != 1) return nullptr;
  Ed().setFocus();
  Data().SetCaretToItem(items[0], 0);
  if (page == xnpoTableCell) dynamic_cast<TXNTableItemInfo*>(Data().GetItem(items[0]))->Select(0, 0, 0, 0);
  A().UpdateAll();
  QAction* properties = app_->EditorQActions().Action(page == xnpoTableCell ? "XnActionCellProperties1"
                                                                            : "XNActionTableProperties1");
  EXPECT_TRUE(properties != nullptr && properties->isEnabled());
  return properties != nullptr && properties->isEnabled() ? properties : nullptr;
}

const std::vector<PropertyPage>& PropertyPages() {
  static const std::vector<PropertyPage> pages = {
      {"text field", "AAddFieldText", xnpoFieldText, nullptr},
      {"hidden field", "AAddFieldHidden", xnpoFieldHidden, nullptr},
      {"text area", "AAddFieldTextarea", xnpoFieldTextarea, nullptr},
      {"check box", "AAddFieldCheckbox", xnpoFieldCheckbox, nullptr},
      {"radio button", "AAddFieldRadio", xnpoFieldRadio, nullptr},
      {"scroll list", "AAddFieldList", xnpoFieldList, nullptr},
      {"menu field", "AAddFieldMenu", xnpoFieldMenu, nullptr},
      {"image field", "AAddFieldImage", xnpoFieldImage,
       [](TFAddObjectsToRich& d) { testing::PickPicture(d, xnpoFieldImage, "Red"); }},
      {"file field", "AAddFieldFile", xnpoFieldFile, nullptr},
      {"button", "AAddFieldButton", xnpoFieldButton, nullptr},
      {"picture", "AAddObjImage", xnpoObjImage,
       [](TFAddObjectsToRich& d) { testing::PickPicture(d, xnpoObjImage, "Red"); }},
      {"Flash movie", "AAddShockwaveFlash", xnpoShockwaveFlash, [](TFAddObjectsToRich& d) { PickMovie(d); }},
      {"anchor", "AAddAnchor", xnpoAnchor, nullptr},
      {"horizontal rule", "AAddHorizontalRule", xnpoHorizontalRule, nullptr},
      {"counter", "AAddCounter", xnpoCounter,
       [](TFAddObjectsToRich& d) {
         auto* type = qobject_cast<QComboBox*>(d.Controls(xnpoCounter)->Control(0));
         ASSERT_NE(type, nullptr);
         type->setCurrentIndex(type->count() - 1);
         Q_EMIT type->activated(type->count() - 1);
       }},
      {"table", nullptr, xnpoTable, nullptr},
      {"table cell", nullptr, xnpoTableCell, nullptr},
      {"current visitor", "AAddCurrentVisitor", xnpoCurrentVisitor, nullptr},
      {"logout", "AAddLogout", xnpoLogout, nullptr},
      {"visitor profile", "AAddUserProfile", xnpoUserProfile,
       [](TFAddObjectsToRich& d) { ClickEntry(d.References().Objects(xnpoUserProfile), "Profile form"); }},
      {"navigation", "AAddNavigation", xnpoNavigation,
       [](TFAddObjectsToRich& d) { ClickNode(d.References().Tree(xnpoNavigation), "Summer"); }},
      {"gallery", "AAddGallery", xnpoGallery,
       [](TFAddObjectsToRich& d) {
         ClickNode(d.GalleryTree(), "Summer");
         ClickEntry(d.GalleryTemplates(), "Grid");
       }},
      {"virtual path", "AAddVirtualPath", xnpoVirtualPath,
       [](TFAddObjectsToRich& d) {
         ClickEntry(d.References().Objects(xnpoVirtualPath), "Main structure");
         ClickEntry(d.References().Templates(xnpoVirtualPath), "Path template");
       }},
      {"poll", "AAddVotes", xnpoVotes,
       [](TFAddObjectsToRich& d) {
         ClickNode(d.References().Tree(xnpoVotes), "Colour poll");
         ClickEntry(d.References().Templates(xnpoVotes), "Poll look");
       }},
      {"poll result", "AAddVotesResult", xnpoVotesResult,
       [](TFAddObjectsToRich& d) {
         ClickNode(d.References().Tree(xnpoVotesResult), "Colour poll");
         ClickEntry(d.References().Templates(xnpoVotesResult), "Poll look");
       }},
      {"HTML menu", "AAddHtmlMenu", xnpoHtmlMenu,
       [](TFAddObjectsToRich& d) {
         ClickEntry(d.References().Objects(xnpoHtmlMenu), "Top menu");
         ClickEntry(d.References().Templates(xnpoHtmlMenu), "Menu look");
       }},
      {"query field", "AAddQueryField", xnpoQueryField, nullptr},
  };
  return pages;
}

// Field -> the rows it did not show again as typed (none expected), and
// field -> the rows it refused, written to the log for whoever reads it:
// each is a field that can not keep the row and says so.
using RowsOfField = std::map<std::string, std::vector<std::string>>;
void ExpectShownAsTyped(const RowsOfField& changed, const RowsOfField& refusals, const std::string& page) {
  std::string report;
  for (const auto& [field, names] : changed) {
    report += page + field + ":";
    for (const std::string& r : names) report += " [" + r + "]";
    report += "\n";
  }
  EXPECT_EQ(report, "") << "fields that did not show again what was typed";
  for (const auto& [field, names] : refusals) {
    std::string line = page + field + " refuses:";
    for (const std::string& r : names) line += " [" + r + "]";
    std::cout << line << "\n";
  }
}

// Each page, every row: the row goes into every free-text field of the
// page at once (each marked with its field's number); a refused row is
// tried again field by field, the others holding a plain word, to name the
// field that refused it. Text the site's code page can not hold is
// refused; a stored row shows in its own field as typed. The pages run in
// shards, each a test of its own, so that they share the machine's cores.
constexpr size_t kPageShards = 6;

class PropertyPageSweepTest : public PropertyPagesTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SweepPage(const PropertyPage& p, const std::vector<std::string>& elements);
};

TEST_P(PropertyPageSweepTest, EveryFieldStoresAHostileTextExactlyOrRefusesIt) {
  // The text's own elements, as a save writes them.
  const std::vector<std::string> elements = SavedElementNames(text_, u"See ");
  ASSERT_FALSE(elements.empty());
  for (size_t n = GetParam(); n < PropertyPages().size(); n += kPageShards) SweepPage(PropertyPages()[n], elements);
}

void PropertyPageSweepTest::SweepPage(const PropertyPage& p, const std::vector<std::string>& elements) {
  // "page: field" -> the rows it refused, and the rows it did not read
  // back as typed.
  std::map<std::string, std::vector<std::string>> refusals, changed;
  auto compare = [&](const HostileText& row, const PropertyTry& t) {
    if (t.shown.size() != t.typed.size()) {
      changed[std::string(p.name) + ": (the fields)"].push_back(row.name);
      return;
    }
    for (size_t i = 0; i < t.typed.size(); ++i)
      if (t.shown[i] != t.typed[i])
        changed[std::string(p.name) + ": " + t.captions[i]].push_back(
            std::string(row.name) + " as \"" + t.shown[i].left(40).toStdString() + "\"");
  };
  const std::vector<HostileText> rows = testing::HostileTexts(elements);
  const HostileText* first_lacking = nullptr;
  for (const HostileText& row : rows)
    if (!row.in_page && first_lacking == nullptr) first_lacking = &row;
  size_t field_count = 0;
  int stored = 0;
  for (const HostileText& row : rows) {
    SCOPED_TRACE(std::string(p.name) + ", " + row.name);
    const PropertyTry all = Try(p, [&](size_t i) { return RowFor(row, i); });
    field_count = std::max(field_count, all.typed.size());
    if (!all.refused) {
      ++stored;
      compare(row, all);
      if (!row.in_page) ADD_FAILURE() << "text the code page can not hold was not refused";
      continue;
    }
    // Which field refused it. Of the rows the code page can not hold the
    // first is tried field by field: the others are refused by the same
    // check, and the page as a whole refused them above.
    if (!row.in_page && &row != first_lacking) continue;
    for (size_t f = 0; f < all.typed.size(); ++f) {
      SCOPED_TRACE(all.captions[f]);
      const PropertyTry one = Try(p, [&](size_t i) { return i == f ? row.text : QString("plain%1").arg(i); });
      if (one.refused) {
        refusals[std::string(p.name) + ": " + all.captions[f]].push_back(row.name);
        continue;
      }
      compare(row, one);
      if (!row.in_page) ADD_FAILURE() << "text the code page can not hold was not refused";
    }
  }
  EXPECT_GT(field_count, 0u) << p.name << ": no free-text field found";
  EXPECT_GT(stored, 0) << p.name << ": no row was ever stored";
  ExpectShownAsTyped(changed, refusals, "");
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PropertyPageSweepTest, ::testing::Range<size_t>(0, kPageShards),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "Shard" + std::to_string(info.param);
                         });

// ---- The hyperlink page and a template's edit area ---------------------------------------

// The pages the item menu's walk does not reach: the hyperlink page, opened
// by the text's link command, and the edit area's page, which only a text
// template's item menu offers.
class LinkAndAreaPagesTest : public HostilePropertiesTest {
 protected:
  void SetUp() override {
    HostilePropertiesTest::SetUp();
    home_ = d_.AddRow("item", d_.AddRoot(site_, "PAGES", "htmlpage"), "Home", "htmlpage", 1, 1);
    template_ = d_.AddRow("item", tmpls_, "Frame", "tmplobjtext", 1, 1);
  }
  // The link command, enabled.
  QAction* LinkCommand() {
    A().UpdateAll();
    QAction* link = app_->EditorQActions().Action("XnActionInsertHyperLink1");
    EXPECT_TRUE(link != nullptr && link->isEnabled());
    return link != nullptr && link->isEnabled() ? link : nullptr;
  }
  // The items of the open text that link somewhere.
  std::vector<int> Linked() {
    std::vector<int> at;
    for (int i = 0; i < Data().GetItemCount(); ++i) {
      const TXnHtmlLink* link = Data().GetItem(i)->GetHtmlLink();
      if (link != nullptr && link->IsLinked()) at.push_back(i);
    }
    return at;
  }
  // The stored parts of the template.
  std::string StoredTemplate() {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb "
                        "WHERE label='tmplobjtext' AND id_fk_rtree=" + std::to_string(template_));
  }
  void OpenTemplate() {
    Dm().Frames.DeleteCurrentFrame();
    boxes_.clear();
    Open(template_, "TVTextTmplObjects");
    ASSERT_TRUE(Frame()->IsTemplateFrame());
    Ed().setFocus();
  }

  // A new link to the page "Home" through the link command on the emptied
  // text, `text_of(i)` typed into free-text field i of the page, OK, Save;
  // then the text opened again, the linked words selected and the page
  // opened on them. The link words show in the text (the page shows a
  // selection's words cut short), the other fields in the page.
  PropertyTry TryLink(const std::function<QString(size_t)>& text_of) {
    PropertyTry t;
    OpenEmpty();
    const std::string before = Stored();
    QAction* link = LinkCommand();
    if (link == nullptr) return t;
    std::vector<QWidget*> widgets;
    QWidget* words = nullptr;
    WithModal<TFAddObjectsToRich>([&] { link->trigger(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, xnpoHyperlink);
      TXnLinkSection& sec = *d.LinkSection(xnpoHyperlink);
      words = sec.LinkText;
      const int pages = sec.LinkControl->findText("PAGES");
      ASSERT_GE(pages, 0);
      sec.LinkControl->setCurrentIndex(pages);
      Q_EMIT sec.LinkControl->activated(pages);
      ASSERT_TRUE(testing::OpenAndClick(*sec.Links, "Home"));
      // What OK never gives linked words is not offered.
      const TXnItemSections& sections = *d.Sections(xnpoHyperlink);
      EXPECT_FALSE(sections.Id->isEnabled());
      EXPECT_FALSE(sections.Memo->isEnabled());
      EXPECT_FALSE(sections.LangBox->isEnabled());
      for (const TextField& f : FreeTextFields(*d.PageWidget(xnpoHyperlink))) {
        f.Type(text_of(widgets.size()));
        widgets.push_back(f.widget);
        t.captions.push_back(f.caption);
        t.typed.push_back(f.Text());
      }
      OkOrNoteRefusal(d, t);
    });
    SaveUnlessRefused(t, [&] { EXPECT_FALSE(Linked().empty()) << "OK left no link"; });
    if (RefusedAndReopened(t, [&] { Reopen(); }, [&] { return Stored(); }, before)) return t;
    const std::vector<int> linked = Linked();
    EXPECT_FALSE(linked.empty()) << "the stored text holds no link";
    if (linked.empty()) return t;
    QString shown_words;
    for (int at : linked) shown_words += ToQString(Data().GetItemText(at));
    Data().SetSelectionBounds(linked.front(), Data().GetOffsBeforeItem(linked.front()), linked.back(),
                              Data().GetOffsAfterItem(linked.back()));
    link = LinkCommand();
    if (link == nullptr) return t;
    WithModal<TFAddObjectsToRich>([&] { link->trigger(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, xnpoHyperlink);
      EXPECT_FALSE(d.bIns);
      EXPECT_EQ(d.LinkSection(xnpoHyperlink)->currentLinkId, home_);
      for (QWidget* w : widgets) t.shown.push_back(w == words ? shown_words : TextField{w, ""}.Text());
      d.CancelButton()->click();
    });
    EXPECT_FALSE(HasError()) << Said();
    return t;
  }

  // A new edit area through the template's item menu, `name` typed into
  // its name, OK, the template's Save; then the template opened again and
  // the area's page opened on the stored area. Gives the name shown there
  // (refused: whether it was), and checks that the stored area's name can
  // not be changed.
  PropertyTry TryArea(const QString& name) {
    PropertyTry t;
    d_.db.Exec("DELETE FROM blb WHERE label='tmplobjtext' AND id_fk_rtree=" + std::to_string(template_));
    OpenTemplate();
    const std::string before = StoredTemplate();
    QAction* add = InMenu(*Frame()->ItemMenu(), "AAddEditArea");
    EXPECT_NE(add, nullptr);
    if (add == nullptr) return t;
    QWidget* field = nullptr;
    WithModal<TFAddObjectsToRich>([&] { add->trigger(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, xnpoEditArea);
      const std::vector<TextField> fields = FreeTextFields(*d.PageWidget(xnpoEditArea));
      ASSERT_EQ(fields.size(), 1u) << "the edit area's page has one free-text field, its name";
      field = fields[0].widget;
      fields[0].Type(name);
      t.captions.push_back(fields[0].caption);
      t.typed.push_back(fields[0].Text());
      OkOrNoteRefusal(d, t);
    });
    SaveUnlessRefused(t, [&] { EXPECT_EQ(ItemsOf(kXnStyleEditArea).size(), 1u) << "OK left no edit area"; });
    if (RefusedAndReopened(t, [&] { OpenTemplate(); }, [&] { return StoredTemplate(); }, before)) return t;
    const std::vector<int> areas = ItemsOf(kXnStyleEditArea);
    EXPECT_EQ(areas.size(), 1u) << "the stored template holds " << areas.size() << " edit areas";
    if (areas.size() != 1 || field == nullptr) return t;
    QAction* properties = ItemPropertiesOn(areas[0]);
    if (properties == nullptr) return t;
    WithModal<TFAddObjectsToRich>([&] { properties->trigger(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, xnpoEditArea);
      t.shown.push_back(TextField{field, ""}.Text());
      EXPECT_FALSE(field->isEnabled());
      EXPECT_FALSE(d.OkButton()->isEnabled());
      EXPECT_EQ(d.StatusPanel()->text().toStdString(), "The name of an existing edit area cannot be changed.");
      d.CancelButton()->click();
    });
    EXPECT_FALSE(HasError()) << Said();
    return t;
  }
  int home_ = 0, template_ = 0;
};

// Each row into every free-text field of the hyperlink page at once (the
// link words, their class, the link's title and anchor), each marked with
// its field's number; a refused row again field by field, the others
// holding a plain word. A stored row shows as typed in its own field, the
// link words in the text; text the code page can not hold is refused.
TEST_F(LinkAndAreaPagesTest, EveryFieldOfTheHyperlinkPageStoresAHostileTextExactlyOrRefusesIt) {
  const std::vector<std::string> elements = SavedElementNames(text_, u"See ");
  ASSERT_FALSE(elements.empty());
  std::map<std::string, std::vector<std::string>> changed, refusals;
  auto compare = [&](const HostileText& row, const PropertyTry& t) {
    ASSERT_EQ(t.shown.size(), t.typed.size()) << "the page opened again showed other fields";
    for (size_t i = 0; i < t.typed.size(); ++i)
      if (t.shown[i] != t.typed[i])
        changed[t.captions[i]].push_back(std::string(row.name) + " as \"" + t.shown[i].left(40).toStdString() + "\"");
  };
  size_t field_count = 0;
  int stored = 0;
  for (const HostileText& row : testing::HostileTexts(elements)) {
    SCOPED_TRACE(row.name);
    const PropertyTry all = TryLink([&](size_t i) { return RowFor(row, i); });
    field_count = std::max(field_count, all.typed.size());
    if (!all.refused) {
      ++stored;
      compare(row, all);
      if (!row.in_page) ADD_FAILURE() << "text the code page can not hold was not refused";
      continue;
    }
    for (size_t f = 0; f < all.typed.size(); ++f) {
      SCOPED_TRACE(all.captions[f]);
      const PropertyTry one = TryLink([&](size_t i) { return i == f ? row.text : QString("plain%1").arg(i); });
      if (one.refused) {
        refusals[all.captions[f]].push_back(row.name);
        continue;
      }
      compare(row, one);
      if (!row.in_page) ADD_FAILURE() << "text the code page can not hold was not refused";
    }
  }
  // The link words, their class, the link's title and its anchor.
  EXPECT_GE(field_count, 4u) << "free-text fields found on the hyperlink page";
  EXPECT_GT(stored, 0);
  ExpectShownAsTyped(changed, refusals, "hyperlink: ");
}

// A template's edit area named by each row, and by names it must take: a
// stored name shows as typed on the area's page, which never lets it
// change, and is one the served page can find; any other is refused with
// nothing stored.
TEST_F(LinkAndAreaPagesTest, AnEditAreaNameIsStoredExactlyOrRefused) {
  OpenTemplate();
  Ed().InsertTextW_(u"Head ");
  Save();
  std::vector<std::string> elements;
  TXnTagUtils().GetTagsList(StoredTemplate(), elements);
  std::erase_if(elements, [](const std::string& n) { return n.empty() || n[0] == '/'; });
  ASSERT_FALSE(elements.empty()) << StoredTemplate();
  std::vector<HostileText> rows = testing::HostileTexts(elements);
  rows.push_back({"letters and digits", "main2", false, true});
  rows.push_back({"capitals", "Body9", false, true});
  rows.push_back({"a double quote alone", "say\"so\"", false, true});
  rows.push_back({"a closing angle bracket", "a>b", false, true});
  std::string report;
  for (const HostileText& row : rows) {
    SCOPED_TRACE(row.name);
    const PropertyTry t = TryArea(row.text);
    if (t.refused) {
      std::cout << "edit area name refuses: [" << row.name << "] " << t.why << "\n";
      continue;
    }
    if (!row.in_page) ADD_FAILURE() << "text the code page can not hold was not refused";
    // The served template places the area by "<#areaname=NAME>", the text
    // holds its part in "<editareaNAME>": a name with an angle bracket or a
    // double quote is never found there.
    if (row.text.contains('<') || row.text.contains('>') || row.text.contains('"'))
      ADD_FAILURE() << "a name the served page can not find was stored";
    if (t.shown.size() != 1 || t.shown[0] != t.typed[0])
      report += std::string(row.name) + " as \"" + (t.shown.empty() ? QString() : t.shown[0]).left(40).toStdString() +
                "\"\n";
  }
  EXPECT_EQ(report, "") << "names that did not show again as typed";
  // A plain name is always taken.
  const PropertyTry plain = TryArea("main2");
  EXPECT_FALSE(plain.refused) << plain.why;
}

// ---- The form settings dialog ------------------------------------------------------------

class FormSettingsTest : public HostilePropertiesTest {
 protected:
  // The frame's "Snipped As Form" with `with` run on the dialog.
  bool WithFormSettings(const std::function<void(TFHtmlFormParam&)>& with) {
    QAction* form = Frame()->findChild<QAction*>("AGetHtmlForm");
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return false;
    return WithModal<TFHtmlFormParam>([&] { form->trigger(); }, with);
  }
  static std::vector<QComboBox*> Boxes(TFHtmlFormParam& d) { return {d.Target(), d.Encoder(), d.Method()}; }
};

// The target, the encoding and the method given each row at once (each
// marked with its number), OK, Save: the text opened again shows them as
// typed in the dialog, the form's action and its use as a form kept; or
// the dialog or the save refused them with a warning and nothing was
// stored.
TEST_F(FormSettingsTest, TargetEncodingAndMethodAreStoredExactlyOrRefused) {
  const std::vector<std::string> elements = SavedElementNames(text_, u"Your name: ");
  ASSERT_FALSE(elements.empty());
  const int order = d_.AddRow("item", 0, "Order", "formaction", 1, 0);

  // The settings are stored as they are typed: a "+" or "%" is itself.
  std::vector<HostileText> rows = testing::HostileTexts(elements);
  rows.push_back({"plus and percent", "a+b %41", false, true});
  int stored = 0;
  for (const HostileText& row : rows) {
    SCOPED_TRACE(row.name);
    Reopen();
    const std::string before = Stored();
    std::vector<QString> typed;
    bool refused = false;
    ASSERT_TRUE(WithFormSettings([&](TFHtmlFormParam& d) {
      d.Action()->setCurrentIndex(d.Action()->findData(order));
      if (!d.IsForm()->isChecked()) d.IsForm()->click();
      const std::vector<QComboBox*> boxes = Boxes(d);
      for (size_t i = 0; i < boxes.size(); ++i) {
        QLineEdit* edit = boxes[i]->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setText(RowFor(row, i));
        Q_EMIT edit->textEdited(edit->text());
        typed.push_back(boxes[i]->currentText());
      }
      d.OkButton()->click();
      refused = Warned();
      if (d.isVisible()) {
        EXPECT_TRUE(refused) << "OK neither closed nor warned";
        d.CancelButton()->click();
      }
    }));
    if (!refused) {
      Save();
      refused = Warned();
    }
    EXPECT_FALSE(HasError()) << Said();
    Reopen();
    if (refused) {
      EXPECT_EQ(Stored(), before) << "refused, yet stored: " << Said();
      continue;
    }
    if (!row.in_page) ADD_FAILURE() << "text the code page can not hold was not refused";
    ++stored;
    ASSERT_TRUE(WithFormSettings([&](TFHtmlFormParam& d) {
      EXPECT_EQ(d.Action()->currentData().toInt(), order);
      EXPECT_TRUE(d.IsForm()->isChecked());
      const std::vector<QComboBox*> boxes = Boxes(d);
      for (size_t i = 0; i < boxes.size(); ++i) {
        const QString shown = boxes[i]->currentText();
        EXPECT_TRUE(shown == typed[i]) << boxes[i]->objectName().toStdString() << ": read back as \""
                                       << shown.left(80).toStdString() << "\" (" << shown.size()
                                       << " characters), typed " << typed[i].size();
      }
      d.CancelButton()->click();
    }));
  }
  EXPECT_GT(stored, 0);
}

}  // namespace
}  // namespace lumen
