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
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/add_objects_dialog.h"
#include "editor/objects/add_objects_sections.h"
#include "editor/objects/frame_builder.h"
#include "editor/ui/rich_editor.h"
#include "richtext/edit/vellum_edit.h"
#include "foundation/field_language.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/field_style.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table_grid.h"
#include "richtext/tools/table_item.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/ui/qt_text.h"
#include "editor/objects/add_objects_tables.h"
#include "editor/objects/add_objects_link.h"
#include "editor/objects/win_out_dialog.h"
#include "richtext/model/html_link.h"
#include <QSpinBox>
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
                           "AAddFieldButton", "AOpenForm", "AAddHtmlLink", "AAddHorizontalRule", "AAddCounter",
                           "AAddQueryField"}) {
    EXPECT_TRUE(am.Get(live).Usable()) << live;
  }
  for (const char* later : {"AAddFieldList", "AAddVotes"}) {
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
  Data().AddItem("", TXnVotesInfo::CreateEx(&Data(), 7, 8));
  ed_->Format();
  TCustomXNItemInfo* poll = Data().GetItem(Data().GetItemCount() - 1);
  EXPECT_FALSE(Dialog().SetItem(ed_.get(), poll));
  EXPECT_TRUE(Dialog().bIns);
}

// --- Rule and counter ------------------------------------------------------------------------

TEST_F(AddObjectsTest, ARuleKeepsItsWidthAndClassThroughAnEdit) {
  Dialog().StyleId = plain_;
  ASSERT_TRUE(RunInsert("AAddHorizontalRule", [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoHorizontalRule);
    EXPECT_EQ(c.Text(c.RowOf("linewidth")), "100");
    EXPECT_EQ(c.Text(c.RowOf("lineheight")), "2");
    EXPECT_EQ(c.Text(c.RowOf("measure")), "pixels");
    EXPECT_EQ(c.Text(c.RowOf("align")), "Default");
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.Sections(xnpoHorizontalRule)->ClassBox->setCurrentIndex(0);  // ".big"
    testing::Screenshot(d, "add_objects_page_23.png");
    d.OkButton()->click();
  }));
  // The rule and the caret on it, as a click on it leaves them.
  const auto find_rule = [&]() -> TXNBreakItemInfo* {
    for (int i = 0; i < Data().GetItemCount(); ++i) {
      if (auto* r = dynamic_cast<TXNBreakItemInfo*>(Data().GetItem(i))) {
        Data().SetCaretToItem(i, 1);
        return r;
      }
    }
    return nullptr;
  };
  auto* rule = find_rule();
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->FLineWidth, 100);
  EXPECT_EQ(rule->FLineHeight, 2);
  EXPECT_EQ(rule->FLWMeasure, xnhtmlmAbsolute);
  EXPECT_EQ(rule->FFieldStyle.FStyleClassName, "big");

  ASSERT_TRUE(Dialog().SetItem(ed_.get(), rule));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoHorizontalRule);
    EXPECT_EQ(c.Text(c.RowOf("linewidth")), "100");
    EXPECT_EQ(c.Text(c.RowOf("measure")), "pixels");
    EXPECT_EQ(d.Sections(xnpoHorizontalRule)->ClassBox->currentText(), "big");
    d.OkButton()->click();
  }));
  rule = find_rule();
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->FLineWidth, 100);
  EXPECT_EQ(rule->FLWMeasure, xnhtmlmAbsolute);
  EXPECT_EQ(rule->FFieldStyle.FStyleClassName, "big");
}

TEST_F(AddObjectsTest, ACounterNeedsAType) {
  ASSERT_TRUE(RunInsert("AAddCounter", [&](TFAddObjectsToRich& d) {
    EXPECT_FALSE(d.OkButton()->isEnabled());
    EXPECT_EQ(d.StatusPanel()->text(), "Choose the Counter Field Type.");
    EXPECT_EQ(StatusColour(d), QColor(0xC0, 0, 0));
    TXnFieldControls& c = *d.Controls(xnpoCounter);
    auto* box = qobject_cast<QComboBox*>(c.Control(0));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 17);
    box->setCurrentIndex(16);
    Q_EMIT box->activated(16);
    EXPECT_TRUE(d.OkButton()->isEnabled());
    EXPECT_EQ(d.StatusPanel()->text(), "Counter Field Type: \"Visits (Total)\"");
    testing::Screenshot(d, "add_objects_page_28.png");
    d.OkButton()->click();
  }));
  auto* counter = dynamic_cast<TXnCounterItemInfo*>(ed_->GetCurrentItem());
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->FCounterType, xnctTotal);
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), counter));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    EXPECT_EQ(d.Controls(xnpoCounter)->Text(0), "Visits (Total)");
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.CancelButton()->click();
  }));
}

// --- Tables and cells ------------------------------------------------------------------------

// The page's editor with a table of `rows` x `cols` after its paragraph and
// the caret on it; the table's item number is 1.
class TablePagesTest : public AddObjectsTest {
 protected:
  void AddTable(int rows, int cols) {
    RegisterXNTableItem();
    Data().AddItem("", TXNTableItemInfo::CreateEx(rows, cols, &Data()));
    ed_->Format();
    app_->EditorActions().XNA.DefaultControl = ed_.get();
    Data().SetCaretToItem(1, 0);
  }
  TXNTableItemInfo& Table() { return *dynamic_cast<TXNTableItemInfo*>(Data().GetItem(1)); }
  // Runs a table command and, in the property dialog it opens, `with`.
  bool Properties(const char* command, const std::function<void(TFAddObjectsToRich&, TXnFieldControls&)>& with) {
    return WithModal<TFAddObjectsToRich>([&] { EXPECT_TRUE(app_->EditorActions().Execute(command)) << command; },
                                         [&](TFAddObjectsToRich& d) { with(d, *d.Controls(d.PageIndex)); });
  }
  static void Choose(TXnFieldControls& c, const char* tag, int index) {
    auto* box = qobject_cast<QComboBox*>(c.Control(c.RowOf(tag)));
    ASSERT_NE(box, nullptr) << tag;
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
  }
  void Set(TXnFieldControls& c, const char* tag, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(c.Control(c.RowOf(tag)));
    if (edit != nullptr) {
      edit->setText(text);
      Q_EMIT edit->textEdited(text);
    } else {
      c.SetText(c.RowOf(tag), text.toStdString());
    }
  }
  // What the table page writes, in one line.
  std::string Shape() {
    TXNTableItemInfo& t = Table();
    return std::to_string(t.FBestWidth) + "/" + std::to_string(t.FBestHeight) + " pad " +
           std::to_string(t.FCellPadding) + " sp " + std::to_string(t.FCellSpacing) + " b " +
           std::to_string(t.FBorderWidth) + " c " + std::to_string(t.FColor) + " bc " +
           std::to_string(t.FBorderColor) + " " + std::to_string(t.Rows().Count()) + "x" +
           std::to_string(t.Rows().GetColCount()) + " a " + std::to_string(t.FHAlign);
  }
};

TEST_F(TablePagesTest, TheTablePageWritesThroughTheSettersAndOneUndoRevertsIt) {
  AddTable(5, 2);
  Table().SetBestWidth(-50);
  Table().FCellPadding = 5;
  Table().FCellSpacing = 7;
  struct Case {
    const char* name;
    std::function<void(TFAddObjectsToRich&, TXnFieldControls&)> edit;
    std::function<void(TXNTableItemInfo&)> check;
  };
  const Case cases[] = {
      {"a width of -50 shows 50 percent; as pixels it is +50",
       [&](TFAddObjectsToRich&, TXnFieldControls& c) {
         EXPECT_EQ(c.Text(c.RowOf("width")), "50");
         EXPECT_EQ(c.Text(c.RowOf("widthtype")), "Percent");
         Choose(c, "widthtype", 1);
       },
       [](TXNTableItemInfo& t) { EXPECT_EQ(t.FBestWidth, 50); }},
      {"empty padding and spacing give 1 and 2",
       [&](TFAddObjectsToRich&, TXnFieldControls& c) {
         EXPECT_EQ(c.Text(c.RowOf("padding")), "5");
         Set(c, "padding", "");
         Set(c, "spacing", "");
       },
       [](TXNTableItemInfo& t) {
         EXPECT_EQ(t.FCellPadding, 1);
         EXPECT_EQ(t.FCellSpacing, 2);
       }},
      {"an emptied width has no type and is not set",
       [&](TFAddObjectsToRich&, TXnFieldControls& c) {
         Set(c, "width", "");
         EXPECT_EQ(c.Text(c.RowOf("widthtype")), "");
       },
       [](TXNTableItemInfo& t) { EXPECT_EQ(t.FBestWidth, 0); }},
      {"empty web colours: text colour border, no background",
       [&](TFAddObjectsToRich&, TXnFieldControls& c) {
         Set(c, "bordercolor", QString::number(static_cast<int>(clNone)));
         Set(c, "color", QString::number(static_cast<int>(clNone)));
         Choose(c, "align", 2);
       },
       [](TXNTableItemInfo& t) {
         EXPECT_EQ(t.FBorderColor, clWindowText);
         EXPECT_EQ(t.FColor, clNone);
         EXPECT_EQ(t.FHAlign, xnhaCenter);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string before = Shape();
    const int undo_groups = Data().UndoList.Count();
    ASSERT_TRUE(Properties("XNActionTableProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      EXPECT_EQ(d.PageIndex, xnpoTable);
      EXPECT_EQ(d.windowTitle(), "Table Properties");
      EXPECT_TRUE(d.OkButton()->isEnabled());
      k.edit(d, c);
      d.OkButton()->click();
    }));
    k.check(Table());
    EXPECT_EQ(Data().UndoList.Count(), undo_groups + 1);
    ed_->Undo();
    EXPECT_EQ(Shape(), before);
    // Again, to leave the change for the next case.
    ASSERT_TRUE(Properties("XNActionTableProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      k.edit(d, c);
      d.OkButton()->click();
    }));
  }
}

TEST_F(TablePagesTest, RowsGoFromFiveToThreeAndBackLikeTheLastRow) {
  AddTable(5, 2);
  Table().GetCells(2, 0)->FBestHeight = 33;  // the last row left after the cut
  const auto rows = [&](int n) {
    ASSERT_TRUE(Properties("XNActionTableProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      c.SetText(c.RowOf("rows"), std::to_string(n));
      testing::Screenshot(d, "add_objects_page_22.png");
      d.OkButton()->click();
    }));
  };
  rows(3);
  EXPECT_EQ(Table().Rows().Count(), 3);
  rows(5);
  ASSERT_EQ(Table().Rows().Count(), 5);
  EXPECT_EQ(Table().GetCells(3, 0)->FBestHeight, 33);
  EXPECT_EQ(Table().GetCells(4, 0)->FBestHeight, 33);
  ed_->Undo();
  EXPECT_EQ(Table().Rows().Count(), 3);
  ed_->Undo();
  EXPECT_EQ(Table().Rows().Count(), 5);
}

TEST_F(TablePagesTest, MixedCellsKeepTheirValuesUnlessOneIsTyped) {
  AddTable(2, 2);
  TXNTableItemInfo& t = Table();
  t.GetCells(0, 0)->FBestWidth = 100;
  t.GetCells(0, 1)->FBestWidth = 200;
  t.GetCells(0, 0)->FCellNoWrap = true;
  const auto widths = [&] {
    std::string s;
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 2; ++col) s += std::to_string(t.GetCells(r, col)->FBestWidth) + " ";
    return s;
  };
  struct Case {
    const char* name;
    std::function<void(TXnFieldControls&)> edit;
    const char* widths;
  };
  const Case cases[] = {
      {"nothing typed: every cell keeps its width", [](TXnFieldControls&) {}, "100 200 0 0 "},
      {"the first cell's width typed goes to every cell",
       [&](TXnFieldControls& c) {
         Set(c, "width", "100");
         Choose(c, "widthtype", 0);
       },
       "100 100 100 100 "},
      {"150 percent is stored as -100",
       [&](TXnFieldControls& c) {
         Set(c, "width", "150");
         Choose(c, "widthtype", 1);
       },
       "-100 -100 -100 -100 "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    t.Select(0, 0, 1, 1);
    const std::string before = widths();
    const int undo_groups = Data().UndoList.Count();
    ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      EXPECT_EQ(d.PageIndex, xnpoTableCell);
      if (std::string(k.widths) == "100 200 0 0 ") {
        EXPECT_EQ(c.Text(c.RowOf("width")), "");
        EXPECT_EQ(c.Text(c.RowOf("widthtype")), "");
        auto* nowrap = qobject_cast<QCheckBox*>(c.Control(c.RowOf("nowrap")));
        ASSERT_NE(nowrap, nullptr);
        EXPECT_EQ(nowrap->checkState(), Qt::PartiallyChecked);
        testing::Screenshot(d, "add_objects_page_24.png");
      }
      k.edit(c);
      d.OkButton()->click();
    }));
    EXPECT_EQ(widths(), k.widths);
    EXPECT_TRUE(t.GetCells(0, 0)->FCellNoWrap);  // grayed: left alone
    EXPECT_FALSE(t.GetCells(0, 1)->FCellNoWrap);
    if (widths() != before) {
      EXPECT_EQ(Data().UndoList.Count(), undo_groups + 1);
      ed_->Undo();
      EXPECT_EQ(widths(), before);
      t.Select(0, 0, 1, 1);
      ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
        k.edit(c);
        d.OkButton()->click();
      }));
      EXPECT_EQ(widths(), k.widths);
    }
  }
}

TEST_F(TablePagesTest, CellAlignmentChoicesMapToTheStoredValues) {
  AddTable(1, 1);
  struct Case {
    int index;
    TXNCellHAlign stored;
  };
  const Case cases[] = {{0, xncHDefault}, {1, xncLeft}, {2, xncCenter}, {3, xncRight}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    EXPECT_EQ(XnCellHAlignOfIndex(k.index), k.stored);
    EXPECT_EQ(XnIndexOfCellHAlign(k.stored), k.index);
    Table().Select(0, 0, 0, 0);
    ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      Choose(c, "halign", k.index);
      Choose(c, "valign", 4);  // "Baseline"
      d.OkButton()->click();
    }));
    EXPECT_EQ(Table().GetCells(0, 0)->FHAlign, k.stored);
    EXPECT_EQ(Table().GetCells(0, 0)->FVAlign, xncVBaseline);
    Table().Select(0, 0, 0, 0);
    ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      EXPECT_EQ(qobject_cast<QComboBox*>(c.Control(c.RowOf("halign")))->currentIndex(), k.index);
      d.CancelButton()->click();
    }));
  }
}

// --- Hyperlinks and query fields --------------------------------------------------------------

// A site with linkable families: pages, mail links and web objects, each
// under its root folder, and one site language.
class LinkPagesTest : public AddObjectsTest {
 protected:
  void SetUp() override {
    AddObjectsTest::SetUp();
    const int site = std::stoi(db_.Query("SELECT id FROM rtree WHERE type = 'site'")[0][0]);
    const int pages = Insert("folder", site, "PAGES", "htmlpage", "0001", 0);
    home_ = Insert("item", pages, "Home", "htmlpage", "", 1);
    const int mail = Insert("folder", site, "MAIL", "weblinkmailto", "0001", 0);
    write_ = Insert("item", mail, "Write us", "weblinkmailto", "", 1);
    files_ = Insert("folder", site, "FILES", "webobjfile", "0001", 0);
    manual_ = Insert("item", files_, "Manual", "webobjfile", "0003", 1);
    sheet_file_ = Insert("item", files_, "Sheet", "webobjfile", "0002", 1);
    TXnFieldListCollection& langs = app_->DM().XnFieldListLang.FFieldListItems;
    bool has_russian = false;
    for (const TXnFieldListItem& l : langs.Items()) has_russian = has_russian || l.ItemLabel.rfind("ru", 0) == 0;
    if (!has_russian) langs.Add().ItemLabel = XnFieldLanguageToLongString(xnflRussian);
  }
  // Chooses section `name` of the link section and clicks the node `node`
  // in its tree (folders opened first).
  static void Pick(TXnLinkSection& sec, const QString& name, const QString& node) {
    const int index = sec.LinkControl->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    sec.LinkControl->setCurrentIndex(index);
    Q_EMIT sec.LinkControl->activated(index);
    for (int i = 0; i < sec.Links->topLevelItemCount(); ++i) sec.Links->topLevelItem(i)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*sec.Links, node);
    ASSERT_NE(item, nullptr) << node.toStdString();
    testing::ClickItem(*sec.Links, item);
  }
  bool RunLink(const std::function<void(TFAddObjectsToRich&, TXnLinkSection&)>& with) {
    return WithModal<TFAddObjectsToRich>([&] { EXPECT_TRUE(app_->DM().AM.Execute("AAddHtmlLink")); },
                                         [&](TFAddObjectsToRich& d) { with(d, *d.LinkSection(xnpoHyperlink)); });
  }
  int home_ = 0, write_ = 0, files_ = 0, manual_ = 0, sheet_file_ = 0;
};

TEST_F(LinkPagesTest, LinkKindsOfIds) {
  struct Case {
    const char* name;
    int id;
    TXNHyperLinkType kind;
  };
  const Case cases[] = {
      {"in gallery", kXnLinkInGallery, xnhltSpecial},   {"in container", kXnLinkInContainer, xnhltSpecial},
      {"a language", -xnflRussian, xnhltLang},          {"a page", home_, xnhltInternalPage},
      {"a mail link", write_, xnhltMailto},             {"a web object kept by name", manual_, xnhltWebfile},
      {"another web object", sheet_file_, xnhltWebobj}, {"no link", 0, xnhltNone},
      {"a vanished object", 999999, xnhltNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TXnLinkSection::LinIdToHyperLinkType(app_->DM().XnRun, c.id), c.kind);
  }
  EXPECT_EQ(TXnLinkSection::StringToHyperLinkType("WebLinkHttps"), xnhltHttps);
  EXPECT_EQ(TXnLinkSection::IntToHyperLinkTarget(4), xnhltrTop);
  EXPECT_EQ(TXnLinkSection::IntToHyperLinkTarget(5), xnhltrNone);
  EXPECT_EQ(TXnLinkSection::IntToHyperLinkTarget(-1), xnhltrNone);
}

TEST_F(LinkPagesTest, ASpecialTargetGoesInAsANewLinkedText) {
  ASSERT_TRUE(RunLink([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
    EXPECT_TRUE(d.bIns);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    const int special = sec.LinkControl->findText("Special");
    ASSERT_GE(special, 0);
    sec.LinkControl->setCurrentIndex(special);
    Q_EMIT sec.LinkControl->activated(special);
    ASSERT_EQ(sec.Links->topLevelItemCount(), 2);
    EXPECT_EQ(sec.Links->topLevelItem(0)->text(0), "In Container");
    EXPECT_EQ(sec.Links->topLevelItem(1)->text(0), "In Gallery");
    testing::ClickItem(*sec.Links, sec.Links->topLevelItem(1));
    EXPECT_EQ(sec.Info->text(), "Link to: \"In Gallery\"");
    EXPECT_EQ(sec.LinkText->text(), "In Gallery");
    EXPECT_TRUE(d.OkButton()->isEnabled());
    testing::Screenshot(d, "add_objects_page_21.png");
    d.OkButton()->click();
  }));
  TCustomXNItemInfo* item = ed_->GetCurrentItem();
  ASSERT_NE(item, nullptr);
  const TXnHtmlLink* link = item->GetHtmlLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->FLinkId, kXnLinkInGallery);
  EXPECT_EQ(link->FLinkType, xnhltSpecial);
  EXPECT_EQ(link->FLinkTarget, xnhltrNone);  // no target chosen: "Default"
  EXPECT_EQ(Data().GetItemText(Data().GetCurItemNo()), "In Gallery");
}

TEST_F(LinkPagesTest, ALongSelectionIsShownCutAndTakesTheLink) {
  const std::string long_text(150, 'x');
  AddText(Data(), long_text, 0, 0);
  ed_->Format();
  ed_->SetSelectionBounds(1, 1, 1, 151);
  ASSERT_TRUE(RunLink([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
    EXPECT_FALSE(d.bIns);
    EXPECT_EQ(sec.LinkText->text().toStdString(), std::string(100, 'x') + "...");
    EXPECT_FALSE(sec.LinkText->isEnabled());
    EXPECT_EQ(d.HtmlLinkSelText, long_text);
    Pick(sec, "Lang", ToQString(XnFieldLanguageToLongString(xnflRussian)));
    EXPECT_EQ(sec.Info->text().toStdString(),
              "Link to: \"" + XnFieldLanguageToLongString(xnflRussian) + "\" lang page");
    EXPECT_EQ(sec.currentLinkId, -static_cast<int>(xnflRussian));
    EXPECT_TRUE(d.OkButton()->isEnabled());
    testing::Screenshot(d, "add_objects_page_21_selection.png");
    d.OkButton()->click();
  }));
  bool found = false;
  for (int i = 0; i < Data().GetItemCount(); ++i) {
    const TXnHtmlLink* link = Data().GetItem(i)->GetHtmlLink();
    if (link == nullptr || !link->IsLinked()) continue;
    found = true;
    EXPECT_EQ(link->FLinkId, -static_cast<int>(xnflRussian));
    EXPECT_EQ(link->FLinkType, xnhltLang);
  }
  EXPECT_TRUE(found);
}

TEST_F(LinkPagesTest, WebObjectsAndMailLinks) {
  ASSERT_TRUE(RunLink([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
    Pick(sec, "FILES", "Manual");
    EXPECT_EQ(sec.LType, xnhltWebfile);
    EXPECT_EQ(sec.Info->text(), "Manual");
    EXPECT_TRUE(sec.Target->isEnabled());
    EXPECT_TRUE(sec.WinOut->isEnabled());
    // A folder is no target.
    QTreeWidgetItem* folder = testing::FindItem(*sec.Links, "FILES");
    ASSERT_NE(folder, nullptr);
    testing::ClickItem(*sec.Links, folder);
    EXPECT_EQ(sec.currentLinkId, 0);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    Pick(sec, "MAIL", "Write us");
    EXPECT_EQ(sec.LType, xnhltMailto);
    EXPECT_TRUE(sec.Info->text().startsWith("mailto:"));
    EXPECT_FALSE(sec.Target->isEnabled());
    EXPECT_FALSE(sec.AnchorLink->isEnabled());
    EXPECT_FALSE(sec.WinOut->isEnabled());
    EXPECT_FALSE(sec.WinOutParams->isEnabled());
    testing::Screenshot(d, "add_objects_page_21_mail.png");
    d.CancelButton()->click();
  }));
}

TEST_F(LinkPagesTest, AQueryFieldNeedsATypeAndKeepsItsLink) {
  ASSERT_TRUE(RunInsert("AAddQueryField", [&](TFAddObjectsToRich& d) {
    TXnItemSections& sec = *d.Sections(xnpoQueryField);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    EXPECT_EQ(d.StatusPanel()->text(), "Choose the Query Type.");
    sec.QueryType->setCurrentIndex(xnfqFIELDQUERY);
    sec.QueryValue->setText("q");
    EXPECT_TRUE(d.OkButton()->isEnabled());
    TXnLinkSection& link = *d.LinkSection(xnpoQueryField);
    EXPECT_FALSE(link.LinkText->isEnabled());
    Pick(link, "PAGES", "Home");
    EXPECT_EQ(link.Info->text(), "Page: \"Home\"");
    auto* tabs = qobject_cast<QTabWidget*>(d.PageWidget(xnpoQueryField));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->count() - 1);
    testing::Screenshot(d, "add_objects_page_37.png");
    d.OkButton()->click();
  }));
  auto* field = dynamic_cast<TXnQueryField*>(ed_->GetCurrentItem());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->FFieldStyle.FFieldQueryType, xnfqFIELDQUERY);
  EXPECT_EQ(field->FFieldStyle.FFieldQuery, "q");
  ASSERT_NE(field->GetHtmlLink(), nullptr);
  EXPECT_EQ(field->GetHtmlLink()->FLinkId, home_);
  EXPECT_EQ(field->GetHtmlLink()->FLinkType, xnhltInternalPage);

  ASSERT_TRUE(Dialog().SetItem(ed_.get(), field));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    EXPECT_EQ(d.Sections(xnpoQueryField)->QueryType->currentIndex(), xnfqFIELDQUERY);
    EXPECT_EQ(d.LinkSection(xnpoQueryField)->Info->text(), "Page: \"Home\"");
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.CancelButton()->click();
  }));
}

TEST_F(AddObjectsTest, TheWindowFeaturesDialogWorksOnACopy) {
  TXnPageOutParams params;
  params.SetPageWidth(640);
  params.FPageStatus = false;
  TFWinOut dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Out Windows Parameters");
  dialog.Init(params);
  EXPECT_EQ(dialog.WidthEdit()->value(), 640);
  EXPECT_EQ(dialog.HeightEdit()->value(), 400);
  EXPECT_FALSE(dialog.Feature(0)->isChecked());
  EXPECT_TRUE(dialog.Feature(6)->isChecked());
  dialog.Feature(0)->click();
  dialog.Feature(6)->click();
  dialog.HeightEdit()->setValue(5);  // the spin box stops at 10
  EXPECT_TRUE(params.FPageResizable);  // the caller's record is untouched
  TXnPageOutParams out;
  dialog.GetResult(out);
  EXPECT_EQ(out.PageWidth(), 640);
  EXPECT_EQ(out.PageHeight(), 10);
  EXPECT_TRUE(out.FPageStatus);
  EXPECT_FALSE(out.FPageResizable);
  testing::Screenshot(dialog, "add_objects_win_out.png");
}

}  // namespace
}  // namespace lumen
