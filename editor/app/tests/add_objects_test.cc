#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/add_objects_dialog.h"
#include "editor/objects/add_objects_refs.h"
#include "editor/objects/css_table_choice.h"
#include "editor/objects/object_previews.h"
#include "editor/objects/add_objects_sections.h"
#include "editor/objects/frame_builder.h"
#include "editor/ui/rich_editor.h"
#include "richtext/edit/vellum_edit.h"
#include "foundation/field_language.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/field_style.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table_item.h"
#include "foundation/check_ini_file.h"
#include "richtext/view/testing/view_page.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using layout_testing::AddText;
using testing::WithModal;

// lumdesk as main builds it, on a seeded site, logged in as "webmaster",
// with a text editor shown as a text frame shows it: a paragraph and the
// caret at its end.
class AddObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    testing::LoadLocalSchema(db_, "webmaster");
    // A style set whose classes the CSS sheet offers.
    const int site = Insert("", 0, "Demo", "site", "", 0);
    const int folder = Insert("folder", site, "CSS STYLES", "htmobjcss", "0001", 0);
    plain_ = Insert("item", folder, "Plain", "htmobjcss", "0002", 1);
    // Galleries: a root folder holding one gallery, and a template.
    galleries_ = Insert("folder", site, "GALLERIES", "htmgallery", "0001", 0);
    summer_ = Insert("item", galleries_, "Summer", "htmgallery", "", 1);
    grid_ = Insert("item", 0, "Grid", "tmplgallery", "", 0);
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('htmobjcss'," + std::to_string(plain_) +
             ",'<css c0=\".big\" c1=\".a.b\" c2=\"h1\" count=\"3\" />',1)");
    ini_ = std::make_unique<testing::LumdeskIni>(db_);
    app_ = std::make_unique<TLumdesk>();
    testing::StartAndLogIn(*app_, "webmaster");
    view_testing::SetUpSheet(sheet_);
    ed_ = std::make_unique<TXnVellumEdit>(&sheet_);
    ed_->resize(480, 240);
    TXNEditXNData& d = ed_->EditData();
    sheet_.XnCanvas = d.GetCanvas();
    AddText(d, "Page text", 0, 0);
    ed_->Format();
    ed_->show();
    QApplication::processEvents();
    d.SetCaretToItem(0, 10);
    rich_ = std::make_unique<TXnRichEditor>(*ed_);
    app_->DM().Dialogs.TopLevelEditor = [this] { return rich_.get(); };
  }
  void TearDown() override {
    app_->DM().Dialogs.TopLevelEditor = nullptr;
    rich_.reset();
    ed_.reset();
    app_.reset();
    ini_.reset();
  }

  int Insert(const std::string& label, int parent, const std::string& name, const std::string& type,
             const std::string& sst, int level) {
    db_.Exec("INSERT INTO rtree (label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES ('" + label + "'," +
             std::to_string(parent) + ",'" + name + "','" + type + "','" + sst + "'," + std::to_string(level) +
             ",1,1)");
    return std::stoi(db_.Query("SELECT MAX(id) FROM rtree")[0][0]);
  }
  TFAddObjectsToRich& Dialog() { return *app_->AddObjectsToRich(); }
  TXNEditXNData& Data() { return ed_->EditData(); }
  std::string Xnf() {
    std::string s;
    Data().SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
    return s;
  }
  // Types `text` into the row `tag` of page `page` as a user does.
  void Type(int page, const std::string& tag, const QString& text) {
    TXnFieldControls& c = *Dialog().Controls(page);
    auto* edit = dynamic_cast<QLineEdit*>(c.Control(c.RowOf(tag)));
    ASSERT_NE(edit, nullptr) << tag;
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
  }
  // Runs the insert command `command` and, in the dialog it opens, `with`.
  bool RunInsert(const std::string& command, const std::function<void(TFAddObjectsToRich&)>& with) {
    return WithModal<TFAddObjectsToRich>([&] { EXPECT_TRUE(app_->DM().AM.Execute(command)) << command; }, with);
  }
  static std::string Html(TCustomXNItemInfo& item) {
    int css = 0;
    std::string html;
    item.SaveToHTMLString(css, html);
    return html;
  }
  static QColor StatusColour(TFAddObjectsToRich& d) { return d.StatusPanel()->palette().color(QPalette::Window); }

  testing::ScratchDatabase db_;
  int plain_ = 0;
  int galleries_ = 0, summer_ = 0, grid_ = 0;
  std::unique_ptr<testing::LumdeskIni> ini_;
  std::unique_ptr<TLumdesk> app_;
  TXNRStyle sheet_;
  std::unique_ptr<TXnVellumEdit> ed_;
  std::unique_ptr<TXnRichEditor> rich_;
};

TEST_F(AddObjectsTest, CreatedOnceAtStartAndOnlyWorkingPagesAreOffered) {
  TFAddObjectsToRich* dialog = app_->AddObjectsToRich();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(app_->DM().Dialogs.PropertyDialog, dialog);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->IsHidden);
  // Every page of the contract exists, 5, 8 and 13 do not.
  for (int index = 0; index < kXnPageObjectKindCount; ++index) {
    const bool unused = index == 5 || index == 8 || index == 13;
    EXPECT_EQ(dialog->PageWidget(index) == nullptr, unused) << index;
  }
  TXnActionList& am = app_->DM().AM;
  for (const char* live : {"AAddAnchor", "AAddEditArea", "AAddFieldHidden", "AAddObjectSearchResult", "AAddContainer",
                           "AAddFieldText", "AAddFieldCheckbox", "AAddFieldRadio", "AAddFieldFile",
                           "AAddFieldButton", "AOpenForm", "AAddObjectSearch", "AAddObjText", "AAddHtmlCode",
                           "AAddAnnonce", "AAddVirtualPath", "AAddVotes", "AAddVotesResult", "AAddHtmlMenu",
                           "AAddUserProfile", "AAddNavigation"}) {
    EXPECT_TRUE(am.Get(live).Usable()) << live;
  }
  for (const char* later : {"AAddFieldList", "AAddHtmlLink"}) {
    EXPECT_FALSE(am.Get(later).Usable()) << later;
    EXPECT_FALSE(am.Get(later).Execute()) << later;
  }
}

struct InsertCase {
  const char* name;
  const char* command;
  int page;
  std::vector<std::pair<std::string, QString>> typed;
  int style_no;
  const char* html;
};

TEST_F(AddObjectsTest, EachWorkingPageInsertsThroughItsCommand) {
  const InsertCase cases[] = {
      {"anchor", "AAddAnchor", xnpoAnchor, {{"anchor", "top"}}, kXnStyleAnchor, "<a name=\"top\"></a>"},
      {"edit area", "AAddEditArea", xnpoEditArea, {{"areaname", "main2"}}, kXnStyleEditArea, "<#areaname=main2>"},
      {"hidden field",
       "AAddFieldHidden",
       xnpoFieldHidden,
       {{"name", "who"}, {"value", "a<b"}, {"anchor", "h1"}},
       kXnStyleFieldHidden,
       "<input type=\"hidden\" name=\"who\" value=\"a&lt;b\" />"},
      {"text field with a width that is no number",
       "AAddFieldText",
       xnpoFieldText,
       {{"name", "q"}, {"size", "abc"}, {"maxsize", "40"}},
       kXnStyleFieldText,
       "<input type=\"text\" name=\"q\" maxlength=\"40\" onBlur=\"\" />"},
      {"check box", "AAddFieldCheckbox", xnpoFieldCheckbox, {{"name", "agree"}, {"value", "yes"}}, kXnStyleFieldCheckBox,
       "<input type=\"checkbox\" name=\"agree\" value=\"yes\" onBlur=\"\" />"},
      {"radio button", "AAddFieldRadio", xnpoFieldRadio, {{"name", "pick"}, {"value", "1"}}, kXnStyleFieldRadio, "<input type=\"radio\" name=\"pick\" value=\"1\" onBlur=\"\" />"},
      {"file field", "AAddFieldFile", xnpoFieldFile, {{"name", "upload"}}, kXnStyleFieldFile, "<input type=\"file\" name=\"upload\" size=\"24\" onBlur=\"\" />"},
      {"button left as it starts", "AAddFieldButton", xnpoFieldButton, {{"name", "go"}, {"value", "Send"}},
       kXnStyleFieldButton, "<input type=\"submit\" name=\"go\" value=\"Send\" onBlur=\"\" />"},
      {"search result", "AAddObjectSearchResult", xnpoObjectSearchResult, {}, kXnStyleSearchResult, nullptr},
      {"container", "AAddContainer", xnpoContainer, {}, kXnStyleContainer, nullptr},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Data().GetItemCount();
    app_->DM().XnFieldStyle.FTitle = "left over";
    bool was_complete_before_typing = false;
    ASSERT_TRUE(RunInsert(c.command, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, c.page);
      EXPECT_TRUE(d.bIns);
      was_complete_before_typing = d.OkButton()->isEnabled();
      for (const auto& [tag, text] : c.typed) Type(c.page, tag, text);
      EXPECT_TRUE(d.OkButton()->isEnabled());
      EXPECT_TRUE(d.StatusComplete()) << d.StatusPanel()->text().toStdString();
      EXPECT_EQ(StatusColour(d), QColor(0, 0, 0x80));
      testing::Screenshot(d, QString("add_objects_page_%1.png").arg(c.page));
      d.OkButton()->click();
    }));
    EXPECT_EQ(was_complete_before_typing, c.typed.empty());
    bool ok = false;
    Dialog().GetPressed(ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(Data().GetItemCount(), before + 1);
    TCustomXNItemInfo* item = ed_->GetCurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FStyleNo, c.style_no);
    if (c.html != nullptr) {
      EXPECT_EQ(Html(*item), c.html);
    }
    if (Dialog().Sections(c.page) != nullptr) {
      // No handler was typed: the event opened first still goes with the
      // item, empty (hence onBlur="" above).
      ASSERT_EQ(item->FFieldEvents.FEventCollection.Count(), 1);
      EXPECT_TRUE(item->FFieldEvents.FEventCollection.GetItem(0).FEventStrings.empty());
    }
    // The shared components were cleared after the commit; the dialog is
    // hidden with the edit-area page selected and OK disabled.
    EXPECT_EQ(app_->DM().XnFieldStyle.FTitle, "");
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().PageIndex, xnpoEditArea);
    EXPECT_FALSE(Dialog().OkButton()->isEnabled());
  }
  // The stored line of each inserted kind reads back.
  const std::string xnf = Xnf();
  for (const char* stored : {"top", "main2", "who", "agree", "upload"}) EXPECT_NE(xnf.find(stored), std::string::npos) << stored;
}

TEST_F(AddObjectsTest, EditAreaNamesAndTheStatusPanel) {
  struct Case {
    const char* name;
    QString typed;
    bool ok;
  };
  const Case cases[] = {
      {"latin letters and digits", "Main2", true},
      {"a space", "two words", false},
      {"a comma", "a,b", false},
      {"a dot", "a.b", false},
      {"a colon", "a:b", false},
      {"a semicolon", "a;b", false},
      {"a Cyrillic letter", QString::fromUtf8("main\xD0\xB4"), false},
      {"empty", "", false},
  };
  ASSERT_TRUE(RunInsert("AAddEditArea", [&](TFAddObjectsToRich& d) {
    EXPECT_FALSE(d.OkButton()->isEnabled());
    EXPECT_EQ(d.StatusPanel()->text(), "Enter the Edit Area Name.");
    EXPECT_EQ(StatusColour(d), QColor(0xC0, 0, 0));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Type(xnpoEditArea, "areaname", c.typed);
      EXPECT_EQ(d.OkButton()->isEnabled(), c.ok);
      EXPECT_EQ(d.StatusComplete(), c.ok) << d.StatusPanel()->text().toStdString();
      EXPECT_EQ(StatusColour(d), c.ok ? QColor(0, 0, 0x80) : QColor(0xC0, 0, 0));
    }
    testing::Screenshot(d, "add_objects_edit_area_refused.png");
    d.CancelButton()->click();
  }));
}

TEST_F(AddObjectsTest, EditModeShowsStoredValuesAndCancelChangesNothing) {
  ASSERT_TRUE(RunInsert("AAddAnchor", [&](TFAddObjectsToRich& d) {
    Type(xnpoAnchor, "anchor", "top");
    d.OkButton()->click();
  }));
  TCustomXNItemInfo* anchor = ed_->GetCurrentItem();
  ASSERT_NE(anchor, nullptr);
  const std::string stored = Xnf();

  // Cancel after an edit entry: the document stays, GetPressed is false.
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), anchor));
  EXPECT_FALSE(Dialog().bIns);
  EXPECT_EQ(Dialog().FStyle, nullptr);  // an anchor has no style to load
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoAnchor);
    EXPECT_EQ(c.Text(0), "top");
    EXPECT_EQ(d.windowTitle(), "Anchor Properties");
    EXPECT_EQ(d.HeaderLabel()->text(), "Anchor");
    EXPECT_EQ(d.FStyle, &app_->DM().XnFieldStyle);  // showing binds again
    Type(xnpoAnchor, "anchor", "elsewhere");
    d.CancelButton()->click();
  }));
  bool ok = true;
  Dialog().GetPressed(ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Xnf(), stored);

  // OK replaces the item's anchor.
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), ed_->GetCurrentItem()));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    Type(xnpoAnchor, "anchor", "bottom");
    d.OkButton()->click();
  }));
  EXPECT_EQ(ed_->GetCurrentItem()->FAnchor, "bottom");
  EXPECT_EQ(Html(*ed_->GetCurrentItem()), "<a name=\"bottom\"></a>");
}

TEST_F(AddObjectsTest, AnExistingEditAreaKeepsItsName) {
  ASSERT_TRUE(RunInsert("AAddEditArea", [&](TFAddObjectsToRich& d) {
    Type(xnpoEditArea, "areaname", "body");
    d.OkButton()->click();
  }));
  auto* area = dynamic_cast<TXnEditAreaInfo*>(ed_->GetCurrentItem());
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), area));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoEditArea);
    EXPECT_EQ(c.Text(0), "body");
    EXPECT_FALSE(c.Control(0)->isEnabled());
    EXPECT_FALSE(d.OkButton()->isEnabled());
    EXPECT_FALSE(d.StatusComplete());
    testing::Screenshot(d, "add_objects_edit_area_existing.png");
    d.CancelButton()->click();
  }));
  // The next insert offers an empty, editable name again.
  ASSERT_TRUE(RunInsert("AAddEditArea", [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoEditArea);
    EXPECT_EQ(c.Text(0), "");
    EXPECT_TRUE(c.Control(0)->isEnabled());
    d.CancelButton()->click();
  }));
}

TEST_F(AddObjectsTest, TheCommonSectionsReachTheInsertedField) {
  Dialog().StyleId = plain_;  // as the text frame sets it
  ASSERT_TRUE(RunInsert("AAddFieldText", [&](TFAddObjectsToRich& d) {
    TXnItemSections& sec = *d.Sections(xnpoFieldText);
    // The style set's class selectors, dot included; "h1" is no class.
    ASSERT_EQ(sec.ClassBox->count(), 2);
    EXPECT_EQ(sec.ClassBox->itemText(0), ".big");
    EXPECT_EQ(sec.ClassBox->itemText(1), ".a.b");
    EXPECT_EQ(sec.StyleName->text(), "Plain");
    EXPECT_EQ(sec.ClassBox->currentIndex(), -1);
    sec.ClassBox->setCurrentIndex(1);
    sec.Title->setText("Your name");
    sec.Id->setText("nm");
    sec.LangBox->setCurrentIndex(xnflRussian);
    EXPECT_EQ(sec.LangBox->currentText().toStdString(), XnFieldLanguageToLongString(xnflRussian));
    sec.DirectionBox->setCurrentIndex(xnldRightToLeft);
    // A handler typed for onClick stays with it when the chooser moves on.
    sec.EventBox->setCurrentText("onClick");
    sec.EventChange();
    sec.Memo->setText("check();\r\nreturn false;");
    sec.EventBox->setCurrentText("onKeyUp");
    sec.EventChange();
    EXPECT_EQ(sec.Memo->text(), "");
    sec.RestrAccept->setCurrentIndex(xnrtNumberFrom);
    EXPECT_TRUE(sec.RestrFrom->isEnabled());
    sec.RestrFrom->setText("5");
    sec.RestrTo->setText("2");
    sec.QueryType->setCurrentIndex(xnfqDATE);
    EXPECT_FALSE(sec.QueryValue->isEnabled());
    Type(xnpoFieldText, "name", "who");
    for (int tab = 0; tab < 6; ++tab) {
      auto* tabs = qobject_cast<QTabWidget*>(d.PageWidget(xnpoFieldText));
      ASSERT_NE(tabs, nullptr);
      tabs->setCurrentIndex(tab);
      testing::Screenshot(d, QString("add_objects_page_0_tab%1.png").arg(tab));
    }
    d.OkButton()->click();
  }));
  auto* field = dynamic_cast<TXNDBFieldText*>(ed_->GetCurrentItem());
  ASSERT_NE(field, nullptr);
  const TXnFieldStyle& st = field->FFieldStyle;
  EXPECT_EQ(st.FStyleClassName, "a.b");  // only the first dot goes
  EXPECT_EQ(st.FTitle, "Your name");
  EXPECT_EQ(st.FId, "nm");
  EXPECT_EQ(st.FRestrictType, xnrtNumberFrom);
  EXPECT_EQ(st.FRestrictNumFrom, 5);
  EXPECT_EQ(st.FRestrictNumTo, 5);  // never below the lower bound
  EXPECT_EQ(st.FFieldQueryType, xnfqDATE);
  EXPECT_EQ(field->FFieldLang.Language(), xnflRussian);
  EXPECT_EQ(field->FFieldLang.LangDirect(), xnldRightToLeft);
  const TXnFieldHtmlEventCollection& ev = field->FFieldEvents.FEventCollection;
  ASSERT_EQ(ev.Count(), 3);  // the first event, opened empty, and the two chosen
  EXPECT_EQ(ev.GetItem(0).FEventType, xnfetBlur);
  EXPECT_TRUE(ev.GetItem(0).FEventStrings.empty());
  EXPECT_EQ(ev.GetItem(1).FEventType, xnfetClick);
  EXPECT_EQ(ev.GetItem(1).FEventStrings, (std::vector<std::string>{"check();", "return false;"}));
  EXPECT_EQ(ev.GetItem(2).FEventType, xnfetKeyUp);
  // The shared components were cleared after the commit.
  EXPECT_EQ(app_->DM().XnFieldHtmlEvents.FEventCollection.Count(), 0);
  EXPECT_EQ(app_->DM().XnFieldLang.Language(), xnflDefault);
  EXPECT_EQ(app_->DM().XnFieldStyle.FStyleClassName, "");

  // Edit mode shows what was stored.
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), field));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    TXnItemSections& sec = *d.Sections(xnpoFieldText);
    TXnFieldControls& c = *d.Controls(xnpoFieldText);
    EXPECT_EQ(c.Text(c.RowOf("name")), "who");
    EXPECT_EQ(c.Text(c.RowOf("size")), "24");  // the item's own default for "no width"
    EXPECT_EQ(sec.ClassBox->currentText(), "a.b");  // an edit round trip keeps the inner dot
    EXPECT_EQ(sec.Title->text(), "Your name");
    EXPECT_EQ(sec.LangBox->currentIndex(), xnflRussian);
    EXPECT_EQ(sec.RestrFrom->text(), "5");
    EXPECT_EQ(sec.EventBox->currentText(), "onBlur");
    sec.EventBox->setCurrentText("onClick");
    sec.EventChange();
    EXPECT_EQ(sec.Memo->text(), "check();\r\nreturn false;");
    // Clearing the name disables OK; typing a value enables it again.
    Type(xnpoFieldText, "name", "");
    EXPECT_FALSE(d.OkButton()->isEnabled());
    EXPECT_EQ(StatusColour(d), QColor(0xC0, 0, 0));
    Type(xnpoFieldText, "value", "x");
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.CancelButton()->click();
  }));
}

TEST_F(AddObjectsTest, AGalleryNeedsAGalleryAndATemplate) {
  const QString none = "No Gallery, No Template";
  const QString both = "Gallery: \"Summer\", Template: \"Grid\"";
  ASSERT_TRUE(RunInsert("AAddGallery", [&](TFAddObjectsToRich& d) {
    QTreeWidget& tree = *d.GalleryTree();
    QListWidget& list = *d.GalleryTemplates();
    EXPECT_EQ(d.StatusPanel()->text(), none);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    ASSERT_EQ(list.count(), 1);
    QTreeWidgetItem* folder = tree.topLevelItem(0);
    folder->setExpanded(true);
    QTreeWidgetItem* summer = testing::FindItem(tree, "Summer");
    ASSERT_NE(summer, nullptr);
    struct Step {
      const char* name;
      std::function<void()> click;
      QString status;
      bool ok;
    };
    auto click_list = [&list] {
      list.setCurrentRow(0);
      Q_EMIT list.itemClicked(list.item(0));
    };
    const Step steps[] = {
        {"a folder is no gallery", [&] { testing::ClickItem(tree, folder); }, none, false},
        {"a template alone", click_list, "No Gallery, Template: \"Grid\"", false},
        {"and a gallery", [&] { testing::ClickItem(tree, summer); }, both, true},
    };
    for (const Step& st : steps) {
      SCOPED_TRACE(st.name);
      st.click();
      EXPECT_EQ(d.StatusPanel()->text(), st.status);
      EXPECT_EQ(d.OkButton()->isEnabled(), st.ok);
      EXPECT_EQ(StatusColour(d), st.ok ? QColor(0, 0, 0x80) : QColor(0xC0, 0, 0));
    }
    EXPECT_EQ(d.currentId, summer_);
    EXPECT_EQ(d.currentTmpl, grid_);
    testing::Screenshot(d, "add_objects_page_25.png");
    d.OkButton()->click();
  }));
  auto* gallery = dynamic_cast<TXnGalleryInfo*>(ed_->GetCurrentItem());
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(Html(*gallery), "<#gallery=" + std::to_string(summer_) + ";" + std::to_string(grid_) + ";>");
  EXPECT_EQ(Dialog().StatusPanel()->text(), none);

  // Edit mode shows the stored choice as complete.
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), gallery));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    EXPECT_EQ(d.StatusPanel()->text(), both);
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.CancelButton()->click();
  }));
}

TEST_F(AddObjectsTest, AKindWithoutAWorkingPageIsNotEdited) {
  AddText(Data(), "more", 0, 0);
  // A special character is edited by its own dialog.
  Data().AddItem("", TXnHtmlCharacterInfo::CreateEx(&Data(), nullptr, nullptr, nullptr, nullptr, "&copy;"));
  ed_->Format();
  TCustomXNItemInfo* character = Data().GetItem(Data().GetItemCount() - 1);
  EXPECT_FALSE(Dialog().SetItem(ed_.get(), character));
  EXPECT_TRUE(Dialog().bIns);
}


// The pages whose items name other site objects, on a site that holds one
// object of each kind, a folder beside it and a template.
class ObjectPagesTest : public AddObjectsTest {
 protected:
  void SetUp() override {
    AddObjectsTest::SetUp();
    site_ = std::stoi(db_.Query("SELECT id FROM rtree WHERE type='site'")[0][0]);
    const int searches = Insert("folder", site_, "SEARCHES", "search", "0001", 0);
    search_ = Insert("item", searches, "Main search", "search", "", 1);
    texts_ = Insert("folder", site_, "TEXTS", "htmobjtext", "0001", 0);
    intro_ = Insert("item", texts_, "Intro", "htmobjtext", "", 1);
    self_ = Insert("item", texts_, "Self", "htmobjtext", "", 1);
    const int codes = Insert("folder", site_, "CODES", "htmmisccode", "0001", 0);
    code_ = Insert("item", codes, "Counter code", "htmmisccode", "", 1);
    // "<b>Hi</b>" as the code frame stores it, in JavaScript (1).
    Part(code_, "htmmisccode", "<htmlcode>3C623E48693C2F623E</htmlcode><pl>1</pl>");
    Insert("folder", 0, "Structures", "sitestruc", "", 0);
    structure_ = Insert("item", 0, "Main structure", "sitestruc", "", 0);
    path_tmpl_ = Insert("item", 0, "Path template", "sitestructmpl", "", 0);
    const int polls = Insert("folder", site_, "POLLS", "htmvotes", "0001", 0);
    poll_ = Insert("item", polls, "Colour poll", "htmvotes", "", 1);
    poll_tmpl_ = Insert("item", 0, "Poll look", "tmplvotes", "", 0);
    menu_ = Insert("item", 0, "Top menu", "htmlmenu", "", 0);
    menu_tmpl_ = Insert("item", 0, "Menu look", "htmlmenutmpl", "", 0);
    Insert("folder", 0, "Forms", "reguserform", "", 0);
    profile_ = Insert("item", 0, "Profile form", "reguserform", "", 0);
    db_.Exec("INSERT INTO `groups` (id,name) VALUES (3,'Editors'),(5,'Authors'),(7,'Members')");
  }
  void Part(int id, const std::string& label, const std::string& data) {
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('" + label + "'," + std::to_string(id) + ",'" +
             data + "',1)");
  }
  TXnReferencePages& Refs() { return Dialog().References(); }
  // A click on the node `name` of the page's tree, its folders opened.
  void ClickNode(int page, const QString& name) {
    QTreeWidget* tree = Refs().Tree(page);
    ASSERT_NE(tree, nullptr) << page;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(*tree, item);
  }
  // A click on the entry `name` of a chooser list.
  static void ClickEntry(QListWidget* list, const QString& name) {
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->setCurrentItem(found[0]);
    Q_EMIT list->itemClicked(found[0]);
  }
  static std::string N(int id) { return std::to_string(id); }

  int site_ = 0, search_ = 0, texts_ = 0, intro_ = 0, self_ = 0, code_ = 0, structure_ = 0, path_tmpl_ = 0;
  int poll_ = 0, poll_tmpl_ = 0, menu_ = 0, menu_tmpl_ = 0, profile_ = 0;
};

struct ObjectCase {
  const char* name;
  const char* command;
  int page;
  std::function<void(TFAddObjectsToRich&)> choose;
  int style_no;
  std::string html;
  std::string status;
  // What edit mode shows besides the status.
  std::function<void(TFAddObjectsToRich&)> loaded;
};

TEST_F(ObjectPagesTest, EachObjectPageInsertsThroughItsCommandAndEditsBack) {
  auto rows = [this](int page) -> TXnFieldControls& { return *Dialog().Controls(page); };
  auto name_shown = [this](int page, const char* name) {
    return [this, page, name](TFAddObjectsToRich&) { EXPECT_EQ(Refs().NameEdit(page)->text(), name); };
  };
  const std::vector<ObjectCase> cases = {
      {"search box", "AAddObjectSearch", xnpoObjectSearch, [&](TFAddObjectsToRich&) { ClickNode(xnpoObjectSearch, "Main search"); },
       kXnStyleSearch, "<#searchfield=" + N(search_) + ">", "Search: \"Main search\"",
       name_shown(xnpoObjectSearch, "Main search")},
      {"text snippet for guests and groups 3 and 7", "AAddObjText", xnpoObjText,
       [&](TFAddObjectsToRich&) {
         ClickNode(xnpoObjText, "Intro");
         Refs().ShowToGuests()->setChecked(true);
         QListWidget& groups = *Refs().Groups();
         ASSERT_EQ(groups.count(), 3);
         groups.item(0)->setCheckState(Qt::Checked);  // 3
         groups.item(2)->setCheckState(Qt::Checked);  // 7
       },
       kXnStyleObjectVellum, "<#pgeg=" + N(intro_) + ";300D0A330D0A370D0A;>", "Snipped Name: \"Intro\"",
       [&](TFAddObjectsToRich&) {
         EXPECT_EQ(Refs().NameEdit(xnpoObjText)->text(), "Intro");
         EXPECT_TRUE(Refs().ShowToGuests()->isChecked());
         QListWidget& groups = *Refs().Groups();
         ASSERT_EQ(groups.count(), 3);
         EXPECT_EQ(groups.item(0)->checkState(), Qt::Checked);
         EXPECT_EQ(groups.item(1)->checkState(), Qt::Unchecked);
         EXPECT_EQ(groups.item(2)->checkState(), Qt::Checked);
       }},
      {"HTML code", "AAddHtmlCode", xnpoHtmlCode, [&](TFAddObjectsToRich&) { ClickNode(xnpoHtmlCode, "Counter code"); },
       kXnStyleHtmlCode, "<#misc=" + N(code_) + ">", "Html Code Name: \"Counter code\"",
       name_shown(xnpoHtmlCode, "Counter code")},
      {"announcement kept out of the main text", "AAddAnnonce", xnpoAnnonce,
       [&](TFAddObjectsToRich&) {
         TXnFieldControls& c = rows(xnpoAnnonce);
         EXPECT_EQ(c.Text(c.RowOf("showintext")), "true");
         ClickNode(xnpoAnnonce, "Intro");
         c.SetText(c.RowOf("showintext"), "false");
       },
       kXnStyleAnnonce, "<#annonce=" + N(intro_) + ";0;>", "Annonce Name: \"Intro\"",
       [&](TFAddObjectsToRich&) {
         TXnFieldControls& c = rows(xnpoAnnonce);
         EXPECT_EQ(c.Text(c.RowOf("showintext")), "false");
         EXPECT_EQ(Refs().NameEdit(xnpoAnnonce)->text(), "Intro");
       }},
      {"virtual path", "AAddVirtualPath", xnpoVirtualPath,
       [&](TFAddObjectsToRich&) {
         ClickEntry(Refs().Objects(xnpoVirtualPath), "Main structure");
         ClickEntry(Refs().Templates(xnpoVirtualPath), "Path template");
         Type(xnpoVirtualPath, "anchor", "vp");
       },
       kXnStyleVirtualPath, "<#virt=" + N(structure_) + ";" + N(path_tmpl_) + ";>",
       "Virtual Path: \"Main structure\", Template: \"Path template\"",
       [&](TFAddObjectsToRich&) {
         EXPECT_EQ(rows(xnpoVirtualPath).Text(0), "vp");
         EXPECT_EQ(Refs().Objects(xnpoVirtualPath)->currentItem()->text(), "Main structure");
       }},
      {"poll", "AAddVotes", xnpoVotes,
       [&](TFAddObjectsToRich&) {
         ClickNode(xnpoVotes, "Colour poll");
         ClickEntry(Refs().Templates(xnpoVotes), "Poll look");
       },
       kXnStyleVotes, "<#votes=" + N(poll_) + ";" + N(poll_tmpl_) + ";>",
       "Vote: \"Colour poll\", Template: \"Poll look\"", nullptr},
      {"poll result", "AAddVotesResult", xnpoVotesResult,
       [&](TFAddObjectsToRich&) {
         ClickNode(xnpoVotesResult, "Colour poll");
         ClickEntry(Refs().Templates(xnpoVotesResult), "Poll look");
       },
       kXnStyleVotesResult, "<#votesresult=" + N(poll_) + ";" + N(poll_tmpl_) + ";>",
       "Vote: \"Colour poll\", Template: \"Poll look\"", nullptr},
      {"HTML menu", "AAddHtmlMenu", xnpoHtmlMenu,
       [&](TFAddObjectsToRich&) {
         ClickEntry(Refs().Objects(xnpoHtmlMenu), "Top menu");
         ClickEntry(Refs().Templates(xnpoHtmlMenu), "Menu look");
       },
       kXnStyleHtmlMenu, "<#htmlmenu=" + N(menu_) + ";" + N(menu_tmpl_) + ";>",
       "Html Menu Structure: \"Top menu\", Template: \"Menu look\"", nullptr},
      {"visitor profile form", "AAddUserProfile", xnpoUserProfile,
       [&](TFAddObjectsToRich&) { ClickEntry(Refs().Objects(xnpoUserProfile), "Profile form"); }, kXnStyleUserProfile,
       "<#uprofile=" + N(profile_) + ">", "User Profile Template Name: \"Profile form\"",
       name_shown(xnpoUserProfile, "Profile form")},
      {"navigation to the next picture", "AAddNavigation", xnpoNavigation,
       [&](TFAddObjectsToRich&) {
         ClickNode(xnpoNavigation, "Summer");
         TXnFieldControls& c = rows(xnpoNavigation);
         EXPECT_EQ(c.Text(c.RowOf("navposition")), "Previous");
         c.SetText(c.RowOf("navposition"), "2");
       },
       kXnStyleNavigation, "<#navnext=" + N(summer_) + ">", "Gallery Name Navigation: \"Summer\"",
       [&](TFAddObjectsToRich&) {
         TXnFieldControls& c = rows(xnpoNavigation);
         EXPECT_EQ(c.Text(c.RowOf("navposition")), "Next");
         EXPECT_FALSE(Refs().SearchNavigation()->isChecked());
       }},
  };
  // The item lines as the document stores them (the group list of the
  // snippet packed as hex: <groups c0="0" c1="3" c2="7">2</groups>).
  const std::map<int, std::string> stored_lines = {
      {xnpoObjectSearch, "<h 52=\"0\" 0=\"-1108\" 4=\"" + N(search_) + "\" s=\"1\"></h>"},
      {xnpoObjText, "<h 52=\"0\" 0=\"-1000\" 4=\"" + N(intro_) +
                        "\" s=\"1\" p=\"3C67726F7570732063303D2230222063313D2233222063323D2237223E323C2F67726F7570733E\"></h>"},
      {xnpoHtmlCode, "<h 0=\"-1107\" 1=\"" + N(code_) + "\" s=\"1\"></h>"},
      {xnpoAnnonce, "<h 52=\"0\" 0=\"-1116\" 4=\"" + N(intro_) + "\" s=\"1\"></h>"},
      {xnpoVirtualPath, "<h 52=\"0\" 0=\"-1118\" 1=\"" + N(structure_) + "\" 2=\"" + N(path_tmpl_) + "\" 3=\"vp\" s=\"1\"></h>"},
      {xnpoVotes, "<h 52=\"0\" 0=\"-1119\" 1=\"" + N(poll_) + "\" 2=\"" + N(poll_tmpl_) + "\" s=\"1\"></h>"},
      {xnpoVotesResult, "<h 52=\"0\" 0=\"-1120\" 1=\"" + N(poll_) + "\" 2=\"" + N(poll_tmpl_) + "\" s=\"1\"></h>"},
      {xnpoHtmlMenu, "<h 0=\"-1121\" 1=\"" + N(menu_) + "\" 2=\"" + N(menu_tmpl_) + "\" s=\"1\"></h>"},
      {xnpoUserProfile, "<h 0=\"-1124\" 1=\"" + N(profile_) + "\" s=\"1\"></h>"},
      {xnpoNavigation, "<h 0=\"-1125\" 1=\"" + N(summer_) + "\" 2=\"2\" s=\"1\"></h>"},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Data().GetItemCount();
    ASSERT_TRUE(RunInsert(c.command, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, c.page);
      EXPECT_FALSE(d.OkButton()->isEnabled());
      EXPECT_EQ(StatusColour(d), QColor(0xC0, 0, 0));
      c.choose(d);
      EXPECT_EQ(d.StatusPanel()->text().toStdString(), c.status);
      EXPECT_TRUE(d.OkButton()->isEnabled());
      EXPECT_EQ(StatusColour(d), QColor(0, 0, 0x80));
      testing::Screenshot(d, QString("add_objects_page_%1.png").arg(c.page));
      d.OkButton()->click();
    }));
    ASSERT_EQ(Data().GetItemCount(), before + 1);
    TCustomXNItemInfo* item = ed_->GetCurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FStyleNo, c.style_no);
    EXPECT_EQ(Html(*item), c.html);
    EXPECT_EQ(Dialog().currentId, 0);
    std::string line;
    item->SaveXNF(line, &Data(), "");
    EXPECT_EQ(line, stored_lines.at(c.page) + "\r\n");

    // Edit mode shows the stored choice; Cancel leaves the document alone.
    const std::string stored = Xnf();
    ASSERT_TRUE(Dialog().SetItem(ed_.get(), item));
    ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.StatusPanel()->text().toStdString(), c.status);
      EXPECT_TRUE(d.OkButton()->isEnabled());
      if (c.loaded) c.loaded(d);
      d.CancelButton()->click();
    }));
    EXPECT_EQ(Xnf(), stored);
    // OK in edit mode writes the same item back.
    ASSERT_TRUE(Dialog().SetItem(ed_.get(), ed_->GetCurrentItem()));
    ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); },
                                              [&](TFAddObjectsToRich& d) { d.OkButton()->click(); }));
    EXPECT_EQ(Data().GetItemCount(), before + 1);
    EXPECT_EQ(Html(*ed_->GetCurrentItem()), c.html);
  }
  // The stored lines read back as the same items.
  const std::string xnf = Xnf();
  TXnVellumEdit copy(&sheet_);
  copy.EditData().LoadXNFFromStream(xnf);
  int found = 0;
  for (int i = 0; i < copy.EditData().GetItemCount(); ++i) {
    for (const ObjectCase& c : cases) {
      if (copy.EditData().GetItem(i)->FStyleNo == c.style_no && Html(*copy.EditData().GetItem(i)) == c.html) ++found;
    }
  }
  EXPECT_EQ(found, static_cast<int>(cases.size()));
}

TEST_F(ObjectPagesTest, FoldersAndTheTextBeingEditedAreRefused) {
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string status;
    bool ok;
  };
  struct PageCase {
    const char* command;
    int page;
    std::vector<Step> steps;
  };
  app_->DM().Dialogs.ExcludeObjectId = self_;  // as the text frame of "Self" sets it
  const std::string red_circular = "Circular: the text being edited cannot be placed in itself.";
  const std::vector<PageCase> pages = {
      {"AAddObjText", xnpoObjText,
       {{"the text itself", [&] { ClickNode(xnpoObjText, "Self"); }, red_circular, false},
        {"another text", [&] { ClickNode(xnpoObjText, "Intro"); }, "Snipped Name: \"Intro\"", true},
        {"a folder", [&] { ClickNode(xnpoObjText, "TEXTS"); }, "Choose the text object.", false}}},
      {"AAddAnnonce", xnpoAnnonce,
       {{"the text itself", [&] { ClickNode(xnpoAnnonce, "Self"); }, red_circular, false}}},
      {"AAddObjectSearch", xnpoObjectSearch,
       {{"a folder", [&] { ClickNode(xnpoObjectSearch, "SEARCHES"); }, "Choose the search object.", false}}},
      {"AAddVirtualPath", xnpoVirtualPath,
       {{"a folder and a template",
         [&] {
           ClickEntry(Refs().Objects(xnpoVirtualPath), "Structures");
           ClickEntry(Refs().Templates(xnpoVirtualPath), "Path template");
         },
         "No Virtual Path, Template: \"Path template\"", false},
        {"an object without a template", [&] {
           Refs().Templates(xnpoVirtualPath)->clearSelection();
           Refs().Templates(xnpoVirtualPath)->setCurrentRow(-1);
           ClickEntry(Refs().Objects(xnpoVirtualPath), "Main structure");
         },
         "Virtual Path: \"Main structure\", No Template", false}}},
      {"AAddVotes", xnpoVotes,
       {{"a folder", [&] { ClickNode(xnpoVotes, "POLLS"); }, "No Vote, No Template", false}}},
      {"AAddHtmlMenu", xnpoHtmlMenu,
       {{"a template alone", [&] { ClickEntry(Refs().Templates(xnpoHtmlMenu), "Menu look"); },
         "Html Menu Structure, Template: \"Menu look\"", false}}},
      {"AAddUserProfile", xnpoUserProfile,
       {{"a folder", [&] { ClickEntry(Refs().Objects(xnpoUserProfile), "Forms"); }, "Choose the profile form template.",
         false}}},
      {"AAddNavigation", xnpoNavigation,
       {{"a folder", [&] { ClickNode(xnpoNavigation, "GALLERIES"); }, "Choose the gallery.", false},
        {"search navigation", [&] { Refs().SearchNavigation()->setChecked(true); }, "Search Navigation", true}}},
  };
  for (const PageCase& p : pages) {
    SCOPED_TRACE(p.command);
    ASSERT_TRUE(RunInsert(p.command, [&](TFAddObjectsToRich& d) {
      for (const Step& st : p.steps) {
        SCOPED_TRACE(st.name);
        st.act();
        EXPECT_EQ(d.StatusPanel()->text().toStdString(), st.status);
        EXPECT_EQ(d.OkButton()->isEnabled(), st.ok);
        EXPECT_EQ(StatusColour(d), st.ok ? QColor(0, 0, 0x80) : QColor(0xC0, 0, 0));
      }
      if (QLabel* circular = Refs().CircularLabel(p.page)) {
        testing::Screenshot(d, QString("add_objects_page_%1_refused.png").arg(p.page));
        if (p.page == xnpoAnnonce) {
          EXPECT_EQ(circular->text(), "Circular");
        }
      }
      if (p.page == xnpoNavigation) {
        EXPECT_FALSE(Refs().Tree(xnpoNavigation)->isEnabled());
        EXPECT_EQ(Refs().NameEdit(xnpoNavigation)->text(), "Search Navigation");
        testing::Screenshot(d, "add_objects_page_36_search.png");
        d.OkButton()->click();
      } else {
        d.CancelButton()->click();
      }
    }));
  }
  // A search navigation names no gallery.
  auto* nav = dynamic_cast<TXnNavigation*>(ed_->GetCurrentItem());
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->FNavObjectId, 0);
  EXPECT_EQ(Html(*nav), "<#navprev=0>");
}

// Texts of a page: the page's own text holds an anchor, a table with an
// anchor in a cell, a gallery with an anchor and a snippet of a second text; that one holds anchors
// (one repeated) and snippets of a third text and of the first.
TEST_F(ObjectPagesTest, TheAnchorChooserListsEachAnchorOfThePageAndItsSnippetsOnce) {
  RegisterXNTableItem();
  const int pages = Insert("folder", site_, "PAGES", "htmlpage", "0001", 0);
  const int page = Insert("item", pages, "Home", "htmlpage", "", 1);
  const int third = Insert("item", texts_, "Third", "htmobjtext", "", 1);
  auto stored = [this](const std::function<void(TXNEditXNData&)>& build) {
    TXnVellumEdit doc(&sheet_);
    build(doc.EditData());
    std::string xnf;
    doc.EditData().SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
    return xnf;
  };
  const std::string first = stored([&](TXNEditXNData& d) {
    AddText(d, "Home text", 0, 0);
    d.AddItem("", TXNDBAnchorInfo::CreateEx(&d, "top"));
    auto table = TXNTableItemInfo::CreateEx(2, 2, &d);
    TXNTableCellData* cell = table->GetCells(0, 0);
    cell->AddItem("", TXNDBAnchorInfo::CreateEx(cell, "incell"));
    d.AddItem("", std::move(table));
    // A gallery keeps its id where an anchor line keeps its name.
    auto gallery = TXnGalleryInfo::CreateEx(&d, summer_, grid_);
    gallery->FAnchor = "gal";
    d.AddItem("", std::move(gallery));
    d.AddItem("", TXNDBObjectVellumInfo::CreateEx(&d, intro_, {}));
  });
  // The table's row count is its attribute "1": no anchor.
  ASSERT_NE(first.find("0=\"-60\" 1=\"2\""), std::string::npos) << first;
  Part(self_, "htmobjtext", "<data>" + first + "</data>");
  Part(intro_, "htmobjtext", "<data>" + stored([&](TXNEditXNData& d) {
         d.AddItem("", TXNDBAnchorInfo::CreateEx(&d, "nested"));
         d.AddItem("", TXNDBAnchorInfo::CreateEx(&d, "top"));
         d.AddItem("", TXNDBObjectVellumInfo::CreateEx(&d, third, {}));
         d.AddItem("", TXNDBObjectVellumInfo::CreateEx(&d, self_, {}));
       }) + "</data>");
  Part(third, "htmobjtext", "<data>" + stored([&](TXNEditXNData& d) {
         d.AddItem("", TXNDBAnchorInfo::CreateEx(&d, "deep"));
       }) + "</data>");
  // The page's settings are no text: what they hold is never listed.
  Part(page, "htmlpage", "<h 0=\"-1110\" 1=\"settings\"></h>");
  db_.Exec("INSERT INTO used (id,label,uid,did,lang) VALUES (901,'textpage'," + N(self_) + "," + N(page) + ",'en')");

  TCheckIniFile& ini = app_->DM().CheckIniFile;
  QPoint placed;
  {
    TFChoiceAnchor chooser(app_->DM(), &ini);
    chooser.PageId = page;
    ASSERT_TRUE(WithModal<TFChoiceAnchor>([&] { chooser.exec(); }, [&](TFChoiceAnchor& c) {
      QStringList shown;
      for (int i = 0; i < c.List()->count(); ++i) shown << c.List()->item(i)->text();
      EXPECT_EQ(shown, QStringList({"top", "incell", "gal", "nested", "deep"}));
      EXPECT_EQ(c.GetResult(), "");
      c.List()->setCurrentRow(3);
      // Kept as the client area's place, as every window keeps it.
      c.setGeometry(c.geometry().translated(37, 23));
      placed = c.geometry().topLeft();
      testing::Screenshot(c, "anchor_choice.png");
      c.accept();
    }));
    EXPECT_EQ(chooser.GetResult(), "nested");
  }
  // The position is kept for the next chooser.
  TFChoiceAnchor again(app_->DM(), &ini);
  EXPECT_EQ(again.geometry().topLeft(), placed);
}

TEST_F(ObjectPagesTest, ThePreviewsShowTheChosenObjectAndKeepTheirPlace) {
  Part(intro_, "htmobjtext", "<data>" + Xnf() + "</data>");
  ASSERT_TRUE(RunInsert("AAddHtmlCode", [&](TFAddObjectsToRich& d) {
    QPushButton* preview = Refs().Preview(xnpoHtmlCode);
    EXPECT_FALSE(preview->isEnabled());
    ClickNode(xnpoHtmlCode, "Counter code");
    ASSERT_TRUE(preview->isEnabled());
    EXPECT_TRUE(WithModal<TFHtmlCodePreview>([&] { preview->click(); }, [&](TFHtmlCodePreview& p) {
      EXPECT_EQ(p.windowTitle(), "Html Code Preview");
      // Stored as hex, shown as the text it spells.
      EXPECT_EQ(p.Memo()->toPlainText(), "<b>Hi</b>");
      EXPECT_TRUE(p.Memo()->isReadOnly());
      EXPECT_EQ(p.NameLabel()->text(), "Name: \"Counter code\"");
      EXPECT_EQ(p.LanguageLabel()->text(), "Programm Language: \"JavaScript\"");
      testing::Screenshot(p, "html_code_preview.png");
      p.accept();
    }));
    d.CancelButton()->click();
  }));
  ASSERT_TRUE(RunInsert("AAddObjText", [&](TFAddObjectsToRich& d) {
    ClickNode(xnpoObjText, "Intro");
    EXPECT_TRUE(WithModal<TFTextSnippedPreview>([&] { Refs().Preview(xnpoObjText)->click(); },
                                                [&](TFTextSnippedPreview& p) {
                                                  EXPECT_EQ(p.windowTitle(), "Text Snipped Preview");
                                                  EXPECT_EQ(p.NameLabel()->text(), "Name: \"Intro\"");
                                                  EXPECT_GT(p.View()->XNData().GetItemCount(), 0);
                                                  testing::Screenshot(p, "text_snipped_preview.png");
                                                  p.accept();
                                                }));
    d.CancelButton()->click();
  }));

  // Size and place survive reopening.
  TCheckIniFile& ini = app_->DM().CheckIniFile;
  QRect kept;
  {
    TFHtmlCodePreview p(app_->DM(), &ini);
    p.SetHtmlCodeParams(code_);
    ASSERT_TRUE(WithModal<TFHtmlCodePreview>([&] { p.exec(); }, [&](TFHtmlCodePreview& shown) {
      shown.setGeometry(shown.geometry().translated(41, 17).adjusted(0, 0, 60, 30));
      kept = shown.geometry();
      shown.accept();
    }));
  }
  TFHtmlCodePreview again(app_->DM(), &ini);
  EXPECT_EQ(again.size(), kept.size());
  EXPECT_EQ(again.geometry().topLeft(), kept.topLeft());
  {
    TFTextSnippedPreview p(app_->DM(), &ini);
    p.SetSnippedParams(intro_, plain_);
    ASSERT_TRUE(WithModal<TFTextSnippedPreview>([&] { p.exec(); }, [&](TFTextSnippedPreview& shown) {
      shown.resize(600, 450);
      shown.accept();
    }));
  }
  TFTextSnippedPreview snip(app_->DM(), &ini);
  EXPECT_EQ(snip.size(), QSize(600, 450));
}

TEST_F(ObjectPagesTest, OnlyAUserWithTheRightsMayEditTheStyleSet) {
  Dialog().StyleId = plain_;
  int opened = 0;
  Dialog().EditCssStyle = [&](int id, const std::string& name) {
    ++opened;
    EXPECT_EQ(id, plain_);
    EXPECT_EQ(name, "Plain");
  };
  struct Case {
    const char* name;
    bool rights;
  };
  for (const Case& c : {Case{"administrator", true}, Case{"no rights", false}}) {
    SCOPED_TRACE(c.name);
    if (!c.rights) app_->DM().XnAdml.Clear();
    ASSERT_TRUE(RunInsert("AAddFieldText", [&](TFAddObjectsToRich& d) {
      TXnItemSections& sec = *d.Sections(xnpoFieldText);
      sec.ClearTabCss->click();
      EXPECT_EQ(sec.StyleName->text(), "");
      EXPECT_EQ(sec.ClassBox->count(), 0);
      ASSERT_TRUE(WithModal<TFApplyEditStyles>([&] { sec.GetTabCss->click(); }, [&](TFApplyEditStyles& ask) {
        EXPECT_EQ(ask.windowTitle(), "Apply or Edit CSS Styles");
        EXPECT_EQ(ask.EditButton()->isEnabled(), c.rights);
        testing::Screenshot(ask, QString("apply_edit_styles_%1.png").arg(c.rights ? "adm" : "none"));
        (c.rights ? ask.EditButton() : ask.ApplyButton())->click();
      }));
      // Either way the style set's classes are offered again.
      EXPECT_EQ(sec.StyleName->text(), "Plain");
      EXPECT_EQ(sec.ClassBox->count(), 2);
      d.CancelButton()->click();
    }));
  }
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace lumen
