/*
 * Drives the dialog that inserts and edits objects in a rich text page, running the application's
 * own commands against a scratch database. A test opens the dialog through WithModal, whose second
 * function plays the user while the dialog is up. Afterwards it examines the item at the caret:
 * its class and fields, its HTML and the stored text of the document. The base fixture builds the
 * application and a text editor, and the derived ones add the site rows, tables or links their
 * pages need. Editing an item takes SetItem before ShowModal. The dialog and the shared components
 * of DM() live through a whole test, so state left by one opening can reach the next, and several
 * tests check for that.
 */
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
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
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/media.h"
#include "editor/objects/properties/pickers.h"
#include "editor/objects/properties/value_list.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/objects/properties/refs.h"
#include "editor/objects/properties/css_table_choice.h"
#include "editor/objects/pickers/object_previews.h"
#include "editor/objects/properties/sections.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/ui/rich_editor.h"
#include "richtext/edit/vellum_edit.h"
#include "foundation/field_language.h"
#include "foundation/hex_runtime.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/field_style.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"
#include "foundation/check_ini_file.h"
#include "richtext/tools/table/grid.h"
#include "editor/ui/xn_panel.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/ui/xn_small_dialogs.h"
#include "editor/ui/xn_spin_edit.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/objects/properties/tables.h"
#include "editor/objects/properties/link.h"
#include "editor/objects/pickers/win_out_dialog.h"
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
  // The order matters. The Qt application must exist before a widget is made, and the seed rows go
  // in before the application starts and logs in, so whatever it reads then already includes them.
  // The sheet is set up before the editor receives its address, and the rich editor comes last
  // because it wraps the finished editor. Derived fixtures call this first and add their rows to a
  // program that is already running.
  void SetUp() override {
    testing::OffscreenApp();
    // The user name given here is the one logged in below.
    testing::LoadLocalSchema(db_, "webmaster");
    // A style set whose classes the CSS sheet offers.
    const int site = Insert("", 0, "Demo", "site", "", 0);
    // Throughout these fixtures a family of site objects is a folder row of level 0 under the
    // site, with its items at level 1 below it. Templates and other objects outside the site have
    // parent 0 and level 0.
    const int folder = Insert("folder", site, "CSS STYLES", "htmobjcss", "0001", 0);
    plain_ = Insert("item", folder, "Plain", "htmobjcss", "0002", 1);
    // Galleries: a root folder holding one gallery, and a template.
    galleries_ = Insert("folder", site, "GALLERIES", "htmgallery", "0001", 0);
    // The gallery tests rely on this being the one gallery of the one gallery folder, and on
    // "Grid" being the one gallery template: they check for a single top node and a single list
    // entry.
    summer_ = Insert("item", galleries_, "Summer", "htmgallery", "", 1);
    grid_ = Insert("item", 0, "Grid", "tmplgallery", "", 0);
    // Tests depend on these three selectors and their order. "h1" has no leading dot, so the class
    // chooser offers two entries, ".big" at index 0 and ".a.b" at index 1. The second dot in
    // ".a.b" is there to show that storing a class strips the leading dot and nothing more.
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('htmobjcss'," + std::to_string(plain_) +
             ",'<css c0=\".big\" c1=\".a.b\" c2=\"h1\" count=\"3\" />',1)");
    ini_ = std::make_unique<testing::LumdeskIni>(db_);
    app_ = std::make_unique<TLumdesk>();
    testing::StartAndLogIn(*app_, "webmaster");
    view_testing::SetUpSheet(sheet_);
    ed_ = std::make_unique<TXnVellumEdit>(&sheet_);
    ed_->resize(480, 240);
    TXNEditXNData& d = ed_->EditData();
    // The sheet takes the canvas of the editor's own data, so this can happen only after the
    // editor exists. It is done before text is added and formatted.
    sheet_.XnCanvas = d.GetCanvas();
    AddText(d, "Page text", 0, 0);
    ed_->Format();
    ed_->show();
    QApplication::processEvents();
    // Text offsets count from 1, so in the nine characters of "Page text" offset 10 stands behind
    // the last one. Inserts therefore land after the paragraph.
    d.SetCaretToItem(0, 10);
    rich_ = std::make_unique<TXnRichEditor>(*ed_);
    // The insert commands ask this callback for the editor to work on. It captures the fixture and
    // hands out a raw pointer, which is why TearDown clears it before the rich editor goes.
    app_->DM().Dialogs.TopLevelEditor = [this] { return rich_.get(); };
  }
  // Takes things down in the reverse of SetUp. The callback goes first because it would hand out a
  // dead rich editor, then the wrapper before the editor it refers to, the editor before the
  // application, and the application before its ini. The database and the style sheet are plain
  // members and outlive all of these.
  void TearDown() override {
    app_->DM().Dialogs.TopLevelEditor = nullptr;
    rich_.reset();
    ed_.reset();
    app_.reset();
    ini_.reset();
  }

  // Adds one row to the site tree and returns its id, which tests use for expected HTML and link
  // targets. `label` tells a folder from an item, `type` names the family, and `parent` is 0 for a
  // row outside the site.
  int Insert(const std::string& label, int parent, const std::string& name, const std::string& type,
             const std::string& sst, int level) {
    db_.Exec("INSERT INTO rtree (label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES ('" + label + "'," +
             std::to_string(parent) + ",'" + name + "','" + type + "','" + sst + "'," + std::to_string(level) +
             ",1,1)");
    // The new row is found as the one with the highest id. That holds because ids grow and nothing
    // else adds rows between the two statements.
    return std::stoi(db_.Query("SELECT MAX(id) FROM rtree")[0][0]);
  }
  // Returns the one dialog the application made at start, not a new one. What a test reads here
  // after RunInsert is the state the last opening left behind.
  TFAddObjectsToRich& Dialog() { return *app_->AddObjectsToRich(); }
  TXNEditXNData& Data() { return ed_->EditData(); }
  // Writes the whole document to one string. Tests take it before and after an action and compare
  // the two, which also catches a change in an attribute that no check names.
  std::string Xnf() {
    std::string s;
    Data().SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
    return s;
  }
  // Types `text` into the row `tag` of page `page` as a user does.
  void Type(int page, const std::string& tag, const QString& text) {
    // An ASSERT in a helper like this ends the helper, not the test that called it. After a
    // missing row the test goes on and reports further failures, so the first message is the one
    // to read.
    TXnFieldControls& c = *Dialog().Controls(page);
    auto* edit = dynamic_cast<QLineEdit*>(c.Control(c.RowOf(tag)));
    ASSERT_NE(edit, nullptr) << tag;
    edit->setText(text);
    // Qt sends textEdited only for a user's own editing, not for setText. Without this line the
    // dialog would not be told of an edit, and a test could see OK and the status in their old
    // state.
    Q_EMIT edit->textEdited(text);
  }
  // Runs the insert command `command` and, in the dialog it opens, `with`.
  bool RunInsert(const std::string& command, const std::function<void(TFAddObjectsToRich&)>& with) {
    // The command blocks in the dialog's modal loop, so `with` has to close the dialog by OK or
    // Cancel for this call to return. Execute's own result is checked here and the result of
    // WithModal goes to the caller to assert on.
    return WithModal<TFAddObjectsToRich>([&] { EXPECT_TRUE(app_->DM().AM.Execute(command)) << command; }, with);
  }
  // The number passed along starts at 0 on each call, so asking for one item's HTML does not
  // influence the next request.
  static std::string Html(TCustomXNItemInfo& item) {
    int css = 0;
    std::string html;
    item.SaveToHTMLString(css, html);
    return html;
  }
  // The status panel signals by its background. Tests compare it with QColor(0, 0, 0x80) for a
  // complete page and QColor(0xC0, 0, 0) for one that still lacks something.
  static QColor StatusColour(TFAddObjectsToRich& d) { return d.StatusPanel()->palette().color(QPalette::Window); }

  // Members are destroyed in the reverse of their declaration. With the database first in the
  // list, the ini and the application built on it are gone before it is, even if TearDown did not
  // run to its end.
  testing::ScratchDatabase db_;
  int plain_ = 0;
  // Row ids from SetUp: the gallery folder, the gallery in it and the gallery template. The
  // folder's id is the parent for the gallery row.
  int galleries_ = 0, summer_ = 0, grid_ = 0;
  std::unique_ptr<testing::LumdeskIni> ini_;
  std::unique_ptr<TLumdesk> app_;
  // The editor holds the address of this sheet, so it is declared before `ed_` and outlives it.
  // Further editors that tests create for copies and stored texts share it.
  TXNRStyle sheet_;
  std::unique_ptr<TXnVellumEdit> ed_;
  std::unique_ptr<TXnRichEditor> rich_;
};

// Looks at the program as it stands after login, with no dialog opened. The dialog must exist
// already and be hidden, both for Qt and by its own IsHidden flag.
TEST_F(AddObjectsTest, CreatedOnceAtStartAndOnlyWorkingPagesAreOffered) {
  TFAddObjectsToRich* dialog = app_->AddObjectsToRich();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(app_->DM().Dialogs.PropertyDialog, dialog);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->IsHidden);
  // Its controls stand on the program's panel.
  const TXnPanel* panel = dialog->findChild<TXnPanel*>("Panel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isAncestorOf(dialog->PageWidget(0)));
  // Every page of the contract exists, 5, 8 and 13 do not.
  for (int index = 0; index < kXnPageObjectKindCount; ++index) {
    const bool unused = index == 5 || index == 8 || index == 13;
    EXPECT_EQ(dialog->PageWidget(index) == nullptr, unused) << index;
  }
  TXnActionList& am = app_->DM().AM;
  // Names each insert command that must be usable right after login. A command missing from this
  // list is not checked here, so a new page's command has to be added by hand.
  for (const char* live : {"AAddAnchor", "AAddEditArea", "AAddFieldHidden", "AAddObjectSearchResult", "AAddContainer",
                           "AAddFieldText", "AAddFieldCheckbox", "AAddFieldRadio", "AAddFieldFile",
                           "AAddFieldButton", "AOpenForm", "AAddObjectSearch", "AAddObjText", "AAddHtmlCode",
                           "AAddAnnonce", "AAddVirtualPath", "AAddVotes", "AAddVotesResult", "AAddHtmlMenu",
                           "AAddUserProfile", "AAddNavigation", "AAddFieldTextarea", "AAddFieldList",
                           "AAddFieldMenu", "AAddFieldImage", "AAddObjImage", "AAddShockwaveFlash",
                           "AAddCurrentVisitor", "AAddLogout", "AAddHtmlLink", "AAddHorizontalRule", "AAddCounter",
                           "AAddQueryField"}) {
    EXPECT_TRUE(am.Get(live).Usable()) << live;
  }
  // The dialog lives in the main window from the start: its link trees must
  // not share the name of the window's link tree, which the popups, the
  // tree commands and the drag checks find by name.
  TFMain& w = app_->FMain();
  // findChild returns the first match in the widget tree. A second "TVLinks" could therefore be
  // returned in place of the window's own tree, depending on the order of children, so both the
  // number of matches and the identity are checked.
  EXPECT_EQ(w.findChildren<QTreeWidget*>("TVLinks").size(), 1);
  EXPECT_EQ(w.findChild<QTreeWidget*>("TVLinks"), w.TreeWidget("TVLinks"));
}

// One insert through one page. `typed` pairs a row tag with the text to enter, and an empty list
// also states that the page is complete as soon as it opens. A null `html` skips the HTML
// comparison.
struct InsertCase {
  const char* name;
  const char* command;
  int page;
  std::vector<std::pair<std::string, QString>> typed;
  int style_no;
  const char* html;
};

// All cases run against one document and one dialog, so items pile up and each round counts from
// the number it found. A page that leaves something behind in the dialog would disturb the rounds
// after it.
TEST_F(AddObjectsTest, EachWorkingPageInsertsThroughItsCommand) {
  // The expected HTML carries several rules. "a<b" comes out as "a&lt;b", the width "abc" is no
  // number and leaves the size attribute out, and a file field gets size 24 without anyone typing
  // it. The anchor "h1" of the hidden field is kept with the item but does not appear in its HTML.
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
       "<input type=\"text\" name=\"q\" maxlength=\"40\" />"},
      {"check box", "AAddFieldCheckbox", xnpoFieldCheckbox, {{"name", "agree"}, {"value", "yes"}}, kXnStyleFieldCheckBox,
       "<input type=\"checkbox\" name=\"agree\" value=\"yes\" />"},
      {"radio button", "AAddFieldRadio", xnpoFieldRadio, {{"name", "pick"}, {"value", "1"}}, kXnStyleFieldRadio, "<input type=\"radio\" name=\"pick\" value=\"1\" />"},
      {"file field", "AAddFieldFile", xnpoFieldFile, {{"name", "upload"}}, kXnStyleFieldFile, "<input type=\"file\" name=\"upload\" size=\"24\" />"},
      {"button left as it starts", "AAddFieldButton", xnpoFieldButton, {{"name", "go"}, {"value", "Send"}},
       kXnStyleFieldButton, "<input type=\"submit\" name=\"go\" value=\"Send\" />"},
      {"search result", "AAddObjectSearchResult", xnpoObjectSearchResult, {}, kXnStyleSearchResult, nullptr},
      {"container", "AAddContainer", xnpoContainer, {}, kXnStyleContainer, nullptr},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Data().GetItemCount();
    // Plants a title in the shared style before the dialog opens. The inserted item's HTML must
    // not show it, and after the commit the shared style must be empty again. Without the planted
    // value the second check could pass with nothing ever cleared.
    app_->DM().XnFieldStyle.FTitle = "left over";
    bool was_complete_before_typing = false;
    ASSERT_TRUE(RunInsert(c.command, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, c.page);
      EXPECT_TRUE(d.bIns);
      // Read before anything is typed, because the pages differ here: the container and the search
      // result can go in at once, while the others wait for their required field. The comparison
      // follows after the dialog has closed.
      was_complete_before_typing = d.OkButton()->isEnabled();
      for (const auto& [tag, text] : c.typed) Type(c.page, tag, text);
      EXPECT_TRUE(d.OkButton()->isEnabled());
      EXPECT_TRUE(d.StatusComplete()) << d.StatusPanel()->text().toStdString();
      EXPECT_EQ(StatusColour(d), QColor(0, 0, 0x80));
      testing::Screenshot(d, QString("add_objects_page_%1.png").arg(c.page));
      d.OkButton()->click();
    }));
    EXPECT_EQ(was_complete_before_typing, c.typed.empty());
    // GetPressed answers through its argument. Starting from false means a call that leaves the
    // variable alone fails the check. Tests that expect false start from true for the same reason.
    bool ok = false;
    Dialog().GetPressed(ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(Data().GetItemCount(), before + 1);
    TCustomXNItemInfo* item = ed_->GetCurrentItem();
    ASSERT_NE(item, nullptr);
    // The style number tells which kind of item went in, which matters most for the cases that
    // have no HTML to compare.
    EXPECT_EQ(item->FStyleNo, c.style_no);
    if (c.html != nullptr) {
      EXPECT_EQ(Html(*item), c.html);
    }
    // No handler was typed: the event the Events sheet opened on is not
    // the item's, which has none.
    EXPECT_EQ(item->FFieldEvents.FEventCollection.Count(), 0);
    // The shared components were cleared after the commit; the dialog is
    // hidden with the edit-area page selected and OK disabled.
    EXPECT_EQ(app_->DM().XnFieldStyle.FTitle, "");
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().PageIndex, xnpoEditArea);
    EXPECT_FALSE(Dialog().OkButton()->isEnabled());
  }
  // The stored line of each inserted kind reads back.
  const std::string xnf = Xnf();
  // The document by now holds the items of all cases, so one search at the end is enough for the
  // five typed names looked for here. It shows that they reached the stored text, not where they
  // stand in it.
  for (const char* stored : {"top", "main2", "who", "agree", "upload"}) EXPECT_NE(xnf.find(stored), std::string::npos) << stored;
}

// A value the site's code page (windows-1251) can not hold would go into
// the page as "?": OK waits and the status says why. Cyrillic, which the
// page holds, goes in as typed.
TEST_F(AddObjectsTest, AValueTheCodePageLacksIsRefused) {
  const int before = Data().GetItemCount();
  // The name is typed first, so from then on the value alone can hold OK back. Both refused values
  // and the accepted one go through the same opening, which shows that the page recovers once the
  // value is replaced.
  ASSERT_TRUE(RunInsert("AAddFieldHidden", [&](TFAddObjectsToRich& d) {
    Type(xnpoFieldHidden, "name", "who");
    for (const QString& lacking : {QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"), QString::fromUtf8("caf\xC3\xA9")}) {
      SCOPED_TRACE(lacking.toStdString());
      Type(xnpoFieldHidden, "value", lacking);
      EXPECT_FALSE(d.OkButton()->isEnabled());
      EXPECT_FALSE(d.StatusComplete());
      EXPECT_TRUE(d.StatusPanel()->text().contains("code page (CP1251)")) << d.StatusPanel()->text().toStdString();
      // Qt ignores click() on a disabled button, so this must neither close the dialog nor insert
      // anything. The item count is compared while the dialog is still open.
      d.OkButton()->click();
      EXPECT_EQ(Data().GetItemCount(), before);
    }
    testing::Screenshot(d, "add_objects_value_outside_code_page.png");
    Type(xnpoFieldHidden, "value", QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.OkButton()->click();
  }));
  // One more item in total, although OK was clicked three times. In the expected line each
  // character of the accepted value is one escaped byte: six escapes for an input given as twelve
  // UTF-8 bytes, so a value stored without conversion would not match.
  ASSERT_EQ(Data().GetItemCount(), before + 1);
  // The stored line keeps the value's windows-1251 bytes, escaped.
  EXPECT_NE(Xnf().find("=\"%CF%F0%E8%E2%E5%F2\""), std::string::npos) << Xnf();
}

// An area name is held to a stricter rule than a field value. A Cyrillic letter is in the site's
// code page and accepted as a value, yet it is refused here, as are spaces, punctuation, brackets
// and quotes.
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
      {"angle brackets", "<b>x</b>", false},
      {"a double quote", "a\"b", false},
      {"a Cyrillic letter", QString::fromUtf8("main\xD0\xB4"), false},
      {"empty", "", false},
  };
  ASSERT_TRUE(RunInsert("AAddEditArea", [&](TFAddObjectsToRich& d) {
    // State of a fresh insert: nothing typed, OK off and a prompt in the status panel. The loop
    // below ends on an empty name and must come back to the refused state.
    EXPECT_FALSE(d.OkButton()->isEnabled());
    EXPECT_EQ(d.StatusPanel()->text(), "Enter the Edit Area Name.");
    EXPECT_EQ(StatusColour(d), QColor(0xC0, 0, 0));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Each text replaces the whole name, so no case builds on the one before. OK, StatusComplete
      // and the panel colour are checked together because they must not disagree.
      Type(xnpoEditArea, "areaname", c.typed);
      EXPECT_EQ(d.OkButton()->isEnabled(), c.ok);
      EXPECT_EQ(d.StatusComplete(), c.ok) << d.StatusPanel()->text().toStdString();
      EXPECT_EQ(StatusColour(d), c.ok ? QColor(0, 0, 0x80) : QColor(0xC0, 0, 0));
    }
    testing::Screenshot(d, "add_objects_edit_area_refused.png");
    d.CancelButton()->click();
  }));
}

// Covers both ways out of edit mode on the same item: first Cancel, which must leave the stored
// text identical, then OK, which must write the new name.
TEST_F(AddObjectsTest, EditModeShowsStoredValuesAndCancelChangesNothing) {
  ASSERT_TRUE(RunInsert("AAddAnchor", [&](TFAddObjectsToRich& d) {
    Type(xnpoAnchor, "anchor", "top");
    d.OkButton()->click();
  }));
  TCustomXNItemInfo* anchor = ed_->GetCurrentItem();
  ASSERT_NE(anchor, nullptr);
  // Taken after the insert and before the dialog is bound to the item, so it is the state Cancel
  // has to preserve.
  const std::string stored = Xnf();

  // Cancel after an edit entry: the document stays, GetPressed is false.
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), anchor));
  EXPECT_FALSE(Dialog().bIns);
  EXPECT_EQ(Dialog().FStyle, nullptr);  // an anchor has no style to load
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoAnchor);
    // Row 0 of this page is the anchor name. The page is filled from the item when the dialog is
    // shown.
    EXPECT_EQ(c.Text(0), "top");
    EXPECT_EQ(d.windowTitle(), "Anchor Properties");
    EXPECT_EQ(d.HeaderLabel()->text(), "Anchor");
    EXPECT_EQ(d.FStyle, &app_->DM().XnFieldStyle);  // showing binds again
    // The typed text stays in the page's controls until OK. The comparison after Cancel proves
    // that it did not go straight into the item.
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
  // The item is asked for again instead of being read through `anchor`, since OK in edit mode
  // replaces it in the document.
  EXPECT_EQ(ed_->GetCurrentItem()->FAnchor, "bottom");
  EXPECT_EQ(Html(*ed_->GetCurrentItem()), "<a name=\"bottom\"></a>");
}

// An edit area's name is fixed once it has been inserted. In edit mode the name is shown but
// cannot be changed, and OK stays off because the page has nothing else to commit.
TEST_F(AddObjectsTest, AnExistingEditAreaKeepsItsName) {
  ASSERT_TRUE(RunInsert("AAddEditArea", [&](TFAddObjectsToRich& d) {
    Type(xnpoEditArea, "areaname", "body");
    d.OkButton()->click();
  }));
  // The cast also checks the class of the inserted item; a null result would mean that the page
  // made something else.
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
    // Insert and edit use the same controls, so the lock put on the name in edit mode has to be
    // lifted and the old text removed before the next insert.
    TXnFieldControls& c = *d.Controls(xnpoEditArea);
    EXPECT_EQ(c.Text(0), "");
    EXPECT_TRUE(c.Control(0)->isEnabled());
    d.CancelButton()->click();
  }));
}

// Follows the settings shared by many pages, such as class, title, language, direction, events,
// restriction and query, from the dialog into the item, and then back from the item into the
// dialog.
TEST_F(AddObjectsTest, TheCommonSectionsReachTheInsertedField) {
  Dialog().StyleId = plain_;  // as the text frame sets it
  ASSERT_TRUE(RunInsert("AAddFieldText", [&](TFAddObjectsToRich& d) {
    TXnItemSections& sec = *d.Sections(xnpoFieldText);
    // The style set's class selectors, dot included; "h1" is no class.
    ASSERT_EQ(sec.ClassBox->count(), 2);
    EXPECT_EQ(sec.ClassBox->itemText(0), ".big");
    EXPECT_EQ(sec.ClassBox->itemText(1), ".a.b");
    EXPECT_EQ(sec.StyleName->text(), "Plain");
    // No class is preselected, so an item whose user ignores the chooser gets none.
    EXPECT_EQ(sec.ClassBox->currentIndex(), -1);
    sec.ClassBox->setCurrentIndex(1);
    sec.Title->setText("Your name");
    sec.Id->setText("nm");
    sec.LangBox->setCurrentIndex(xnflRussian);
    EXPECT_EQ(sec.LangBox->currentText().toStdString(), XnFieldLanguageToLongString(xnflRussian));
    sec.DirectionBox->setCurrentIndex(xnldRightToLeft);
    // A handler typed for onClick stays with it when the chooser moves on.
    sec.EventBox->setCurrentText("onClick");
    // EventChange puts the text of the memo away under the event chosen before and loads the text
    // of the one chosen now. Here it moves the sheet to onClick, and the call after the next
    // choice stores the handler typed in between.
    sec.EventChange();
    // A handler is stored as a list of lines. This text splits at the line break into "check();"
    // and "return false;", and edit mode joins them again with the same break.
    sec.Memo->setText("check();\r\nreturn false;");
    sec.EventBox->setCurrentText("onKeyUp");
    sec.EventChange();
    EXPECT_EQ(sec.Memo->text(), "");
    sec.RestrAccept->setCurrentIndex(xnrtNumberFrom);
    // The lower bound can be entered once a restriction that uses it is chosen, so the type has to
    // be set before the bounds.
    EXPECT_TRUE(sec.RestrFrom->isEnabled());
    sec.RestrFrom->setText("5");
    // The upper bound 2 lies below the lower bound 5. The item is expected to hold 5 for both, so
    // the commit raises the upper bound and neither refuses the input nor swaps the two.
    sec.RestrTo->setText("2");
    sec.QueryType->setCurrentIndex(xnfqDATE);
    // A date query has no value to enter, so the value field is locked. The query field test uses
    // a type that does take one.
    EXPECT_FALSE(sec.QueryValue->isEnabled());
    Type(xnpoFieldText, "name", "who");
    // Walks through the sheets to save a picture of each. Changing sheets must not lose what was
    // entered, as OK is clicked only after the last one.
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
  // Only the handler typed: the events merely shown on the sheet (the first
  // one and onKeyUp) stayed empty and are not the item's.
  const TXnFieldHtmlEventCollection& ev = field->FFieldEvents.FEventCollection;
  // Several events were shown on the sheet, but one handler was typed. This is an ASSERT since
  // item 0 is read next.
  ASSERT_EQ(ev.Count(), 1);
  EXPECT_EQ(ev.GetItem(0).FEventType, xnfetClick);
  EXPECT_EQ(ev.GetItem(0).FEventStrings, (std::vector<std::string>{"check();", "return false;"}));
  // The shared components were cleared after the commit.
  EXPECT_EQ(app_->DM().XnFieldHtmlEvents.FEventCollection.Count(), 0);
  EXPECT_EQ(app_->DM().XnFieldLang.Language(), xnflDefault);
  EXPECT_EQ(app_->DM().XnFieldStyle.FStyleClassName, "");

  // Edit mode shows what was stored.
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), field));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    TXnItemSections& sec = *d.Sections(xnpoFieldText);
    TXnFieldControls& c = *d.Controls(xnpoFieldText);
    // Rows are looked up by tag here because the page has several and their order is not part of
    // the test.
    EXPECT_EQ(c.Text(c.RowOf("name")), "who");
    EXPECT_EQ(c.Text(c.RowOf("size")), "24");  // the item's own default for "no width"
    EXPECT_EQ(sec.ClassBox->currentText(), "a.b");  // an edit round trip keeps the inner dot
    EXPECT_EQ(sec.Title->text(), "Your name");
    EXPECT_EQ(sec.LangBox->currentIndex(), xnflRussian);
    EXPECT_EQ(sec.RestrFrom->text(), "5");
    // The event chooser opens on its first entry and not on the event that has a handler, so the
    // test has to move to onClick before it can read the stored text.
    EXPECT_EQ(sec.EventBox->currentText(), "onBlur");
    sec.EventBox->setCurrentText("onClick");
    sec.EventChange();
    EXPECT_EQ(sec.Memo->text(), "check();\r\nreturn false;");
    // Clearing the name disables OK; typing a value enables it again.
    Type(xnpoFieldText, "name", "");
    EXPECT_FALSE(d.OkButton()->isEnabled());
    EXPECT_EQ(StatusColour(d), QColor(0xC0, 0, 0));
    // For a text field either entry is enough: the insert above went through with a name alone,
    // and here a value alone turns OK back on. It is off only while both are empty.
    Type(xnpoFieldText, "value", "x");
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.CancelButton()->click();
  }));
}

// Two independent choices must both be made before OK may go. The status names each half
// separately, so it always tells which one is still missing.
TEST_F(AddObjectsTest, AGalleryNeedsAGalleryAndATemplate) {
  const QString none = "No Gallery, No Template";
  const QString both = "Gallery: \"Summer\", Template: \"Grid\"";
  ASSERT_TRUE(RunInsert("AAddGallery", [&](TFAddObjectsToRich& d) {
    QTreeWidget& tree = *d.GalleryTree();
    QListWidget& list = *d.GalleryTemplates();
    EXPECT_EQ(d.StatusPanel()->text(), none);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    // One top node and one template are what SetUp seeded. The steps below address both by index
    // 0.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    ASSERT_EQ(list.count(), 1);
    QTreeWidgetItem* folder = tree.topLevelItem(0);
    // The folder is opened before FindItem looks for the gallery below it.
    folder->setExpanded(true);
    QTreeWidgetItem* summer = testing::FindItem(tree, "Summer");
    ASSERT_NE(summer, nullptr);
    // One action and the state expected right after it. The steps share one opening and run in
    // order, each starting from what the previous one left.
    struct Step {
      const char* name;
      std::function<void()> click;
      QString status;
      bool ok;
    };
    // Setting the current row from code does not send itemClicked, which Qt emits for a mouse
    // click, so the signal is sent by hand for the dialog to take note of the choice.
    auto click_list = [&list] {
      list.setCurrentRow(0);
      Q_EMIT list.itemClicked(list.item(0));
    };
    // The order is part of the test. The folder click must leave both halves empty, the template
    // then counts while the gallery is still missing, and the gallery completes the pair without
    // the template being chosen again.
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
    // The dialog keeps the choices as row ids, and the item's HTML is built from these two:
    // gallery first, then template.
    EXPECT_EQ(d.currentId, summer_);
    EXPECT_EQ(d.currentTmpl, grid_);
    testing::Screenshot(d, "add_objects_page_25.png");
    d.OkButton()->click();
  }));
  auto* gallery = dynamic_cast<TXnGalleryInfo*>(ed_->GetCurrentItem());
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(Html(*gallery), "<#gallery=" + std::to_string(summer_) + ";" + std::to_string(grid_) + ";>");
  // After the commit the dialog has dropped both choices, so the next insert starts from nothing.
  EXPECT_EQ(Dialog().StatusPanel()->text(), none);

  // Edit mode shows the stored choice as complete.
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), gallery));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    EXPECT_EQ(d.StatusPanel()->text(), both);
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.CancelButton()->click();
  }));
}


// The pages that carry pictures, a movie, an option list or page choices,
// on a site that has a picture, an image map, Flash movies (and a folder of
// them), two pages and a default Flash version.
class AddMediaObjectsTest : public AddObjectsTest {
 protected:
  // Adds the media rows on top of the base site. They go in after the application has started and
  // logged in, so the tests depend on the pickers reading the tree when they are used.
  void SetUp() override {
    AddObjectsTest::SetUp();
    // The base fixture does not keep the site's id, so it is looked up again; the fixture holds a
    // single site.
    site_ = std::stoi(db_.Scalar("SELECT id FROM rtree WHERE type='site'"));
    // The default Flash version of the site. The version button on the Flash page copies this text
    // into its row.
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('site'," + std::to_string(site_) +
             ",'<flashvers>9,0,0,0</flashvers>',1)");
    const int images = Insert("folder", site_, "IMAGES", "htmobjimg", "0001", 0);
    picture_ = Insert("item", images, "Red", "htmobjimg", "0002", 1);
    // The picture's data is stored as hex text. The tests expect it to decode to 16 by 12 pixels,
    // the size that the image pages fill in by themselves.
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('htmobjimg'," + std::to_string(picture_) + ",'" +
             testing::BmpHex() + "',1)");
    const int maps = Insert("folder", site_, "MAPS", "htmmiscmap", "0001", 0);
    map_ = Insert("item", maps, "Map1", "htmmiscmap", "", 1);
    const int movies = Insert("folder", site_, "FLASH", "webobjflash", "0001", 0);
    // An empty folder below the movie folder. It gives a test something in the picker that can be
    // clicked but is not a movie.
    Insert("folder", movies, "Old", "webobjflash", "0001", 1);
    movie_ = Insert("item", movies, "Intro", "webobjflash", "", 1);
    const int pages = Insert("folder", site_, "PAGES", "htmlpage", "0001", 0);
    // Two separate pages, so that a test can tell the visitor's profile page from the register
    // page; swapping the two would show in the ids.
    profile_ = Insert("item", pages, "Profile", "htmlpage", "", 1);
    register_ = Insert("item", pages, "Register", "htmlpage", "", 1);
  }

  // Chooses `name` in the picture picker that `select` opens.
  void PickPicture(QPushButton* select, const QString& name) {
    ASSERT_NE(select, nullptr);
    // The picker is a second modal dialog on top of the first. Its tree is expanded so that an
    // item at any depth can be found, and Done closes it, which lets the outer dialog continue.
    ASSERT_TRUE(WithModal<TFLoadTriPict>([&] { select->click(); }, [&](TFLoadTriPict& picker) {
      picker.Tree()->expandAll();
      QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), name);
      ASSERT_NE(item, nullptr);
      testing::ClickItem(*picker.Tree(), item);
      picker.DoneButton()->click();
    }));
  }
  // Clicks `name` in the Flash picker and leaves it by OK when it may.
  void PickMovie(TFAddObjectsToRich& d, const QString& name, bool expect_ok = true) {
    // The picker must open with OK off, even when a movie was chosen earlier in the same test.
    ASSERT_TRUE(WithModal<TFShockwaveFlash>([&] { d.Media().SelectFlashButton()->click(); },
                                            [&](TFShockwaveFlash& picker) {
      EXPECT_EQ(picker.windowTitle(), "Shockwave Flash");
      EXPECT_FALSE(picker.OkButton()->isEnabled());
      picker.Tree()->expandAll();
      QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), name);
      ASSERT_NE(item, nullptr);
      testing::ClickItem(*picker.Tree(), item);
      // For a folder OK has to stay off. The helper then leaves by Cancel, because a click on a
      // disabled button would do nothing and the picker would stay open.
      EXPECT_EQ(picker.OkButton()->isEnabled(), expect_ok);
      (expect_ok ? picker.OkButton() : picker.CancelButton())->click();
    }));
  }
  // Clicks `name` in the image map picker of page `page` and closes it.
  void PickMap(TFAddObjectsToRich& d, int page, const QString& name, const std::function<void()>& before_done = {}) {
    // `before_done` runs between the choice and the Done button. One test uses this gap to delete
    // the chosen map from the database.
    TXnFieldControls& c = *d.Controls(page);
    ASSERT_TRUE(WithModal<TFImageMapChoice>([&] { c.Button(c.RowOf("map"))->click(); },
                                            [&](TFImageMapChoice& picker) {
      EXPECT_EQ(picker.windowTitle(), "Image Maps Choice");
      // The panel shows an underscore until something is clicked, whether or not the page already
      // has a map.
      EXPECT_EQ(picker.SelectedPanel()->text(), "_");
      picker.Tree()->expandAll();
      QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), name);
      ASSERT_NE(item, nullptr);
      testing::ClickItem(*picker.Tree(), item);
      EXPECT_EQ(picker.SelectedPanel()->text(), name);
      if (before_done) before_done();
      picker.DoneButton()->click();
    }));
  }
  void SetIndex(int page, const std::string& tag, int index) {
    TXnFieldControls& c = *Dialog().Controls(page);
    auto* box = qobject_cast<QComboBox*>(c.Control(c.RowOf(tag)));
    ASSERT_NE(box, nullptr) << tag;
    box->setCurrentIndex(index);
    // activated is sent by Qt for a user's choice and not for setCurrentIndex, so the dialog would
    // otherwise not learn of it.
    Q_EMIT box->activated(index);
  }
  // Reads a row the way the page reports it, as text, whatever control stands behind it: a check
  // box gives "true" or "false", and a combo box gives the caption of its entry.
  std::string Row(int page, const std::string& tag) {
    TXnFieldControls& c = *Dialog().Controls(page);
    return c.Text(c.RowOf(tag));
  }
  // Fills the two entry fields, presses Add and then sets the tick on the new row, which is taken
  // to be the last one. The tick comes after the row is in the list, so the list can apply its
  // rule on how many ticks are allowed.
  void AddOption(TXnValueListSection& list, const QString& label, const QString& value, bool ticked) {
    list.LELabList->setText(label);
    list.LEValList->setText(value);
    list.Add->click();
    QTreeWidgetItem* row = list.ListView->topLevelItem(list.ListView->topLevelItemCount() - 1);
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
  }
  // The page's sheet captioned `caption` brought to the front.
  static void ShowSheet(TFAddObjectsToRich& d, int page, const QString& caption) {
    // The loop does nothing when no sheet has the caption, so the check after it is what reports a
    // renamed or missing sheet.
    auto* tabs = qobject_cast<QTabWidget*>(d.PageWidget(page));
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), caption);
  }
  static std::string Q(const std::string& s) { return "\"" + s + "\""; }

  // Ids of the seeded rows, set in SetUp. 0 means not seeded yet and is no row's id.
  int site_ = 0, picture_ = 0, map_ = 0, movie_ = 0, profile_ = 0, register_ = 0;
};

// One page taken through insert and edit. `fill` has to leave the page complete, and `html` builds
// the expected text from row ids that are known only once the fixture has run.
struct MediaCase {
  const char* name;
  const char* command;
  int page;
  std::function<void(TFAddObjectsToRich&)> fill;
  int style_no;
  std::function<std::string()> html;
  // Edit mode: what the page shows of the stored item.
  std::function<void(TFAddObjectsToRich&)> shows;
  // What the item holds, after the insert and again after an edit.
  std::function<void(TCustomXNItemInfo&)> stored;
};

// Opens the dialog three times for each case: to insert, to look and cancel after a change, and to
// commit an edit. The `stored` check runs after the insert and again after the edit, so a setting
// the page fails to load or write back is caught there even if the HTML does not show it.
TEST_F(AddMediaObjectsTest, EachPageInsertsThroughItsCommandAndEditsBack) {
  const MediaCase cases[] = {
      {"text area with a default text of two lines", "AAddFieldTextarea", xnpoFieldTextarea,
       [&](TFAddObjectsToRich& d) {
         Type(xnpoFieldTextarea, "name", "note");
         TXnFieldControls& c = *d.Controls(xnpoFieldTextarea);
         qobject_cast<QPlainTextEdit*>(c.Control(c.RowOf("value")))->setPlainText("Hello\nworld");
         Type(xnpoFieldTextarea, "cols", "30");
         Type(xnpoFieldTextarea, "rows", "4");
         SetIndex(xnpoFieldTextarea, "wrap", xntawVirtual);
       },
       kXnStyleFieldTextarea,
       [] {
         return std::string("<textarea name=\"note\" cols=\"30\" rows=\"4\" wrap=\"virtual\">Hello\r\n"
                            "world</textarea>");
       },
       [&](TFAddObjectsToRich&) {
         // The row reports each line with a line break after it, the last one included, while the
         // item stores the text without the final break. "Hello" and "world" therefore read back
         // with two breaks here and are stored with one. The alternative text of a picture behaves
         // in the same way.
         EXPECT_EQ(Row(xnpoFieldTextarea, "value"), "Hello\r\nworld\r\n");
         EXPECT_EQ(Row(xnpoFieldTextarea, "cols"), "30");
         EXPECT_EQ(Row(xnpoFieldTextarea, "wrap"), "Virtual");
       },
       [](TCustomXNItemInfo& item) {
         auto& area = dynamic_cast<TXNDBFieldTextarea&>(item);
         EXPECT_EQ(area.FFieldValue, "Hello\r\nworld");
         EXPECT_EQ(area.FFieldColumn, 30);
         EXPECT_EQ(area.FFieldWrap, xntawVirtual);
       }},
      {"list of several choices", "AAddFieldList", xnpoFieldList,
       [&](TFAddObjectsToRich& d) {
         Type(xnpoFieldList, "name", "colour");
         Type(xnpoFieldList, "linecount", "3");
         TXnFieldControls& c = *d.Controls(xnpoFieldList);
         // Allowing several choices has to come before the options are added. Otherwise the list
         // would keep a single tick, and the second ticked option would take it from the first.
         qobject_cast<QCheckBox*>(c.Control(c.RowOf("multiple")))->click();
         TXnValueListSection& list = *d.Sections(xnpoFieldList)->ValueList;
         AddOption(list, "Red", "r", true);
         AddOption(list, "Green", "g", true);
       },
       kXnStyleFieldList,
       [] {
         return std::string("<select name=\"colour\" size=\"3\" multiple=\"multiple\">"
                            "<option value=\"r\" selected>Red</option>\r\n"
                            "<option value=\"g\" selected>Green</option>\r\n</select>");
       },
       [&](TFAddObjectsToRich& d) {
         QTreeWidget& rows = *d.Sections(xnpoFieldList)->ValueList->ListView;
         ASSERT_EQ(rows.topLevelItemCount(), 2);
         EXPECT_EQ(rows.topLevelItem(1)->text(0), "Green");
         EXPECT_EQ(rows.topLevelItem(1)->checkState(0), Qt::Checked);
         EXPECT_EQ(Row(xnpoFieldList, "multiple"), "true");
         EXPECT_EQ(Row(xnpoFieldList, "linecount"), "3");
       },
       [](TCustomXNItemInfo& item) {
         auto& list = dynamic_cast<TXNDBFieldList&>(item);
         ASSERT_EQ(list.FFieldList.FFieldListItems.Count(), 2);
         EXPECT_EQ(list.FFieldList.FFieldListItems.GetItem(1).ItemValue, "g");
         EXPECT_TRUE(list.FAllowMultiple);
         EXPECT_EQ(list.FLineCount, 3);
       }},
      {"menu with one choice ticked", "AAddFieldMenu", xnpoFieldMenu,
       [&](TFAddObjectsToRich& d) {
         Type(xnpoFieldMenu, "name", "size");
         TXnValueListSection& list = *d.Sections(xnpoFieldMenu)->ValueList;
         AddOption(list, "S", "s", true);
         AddOption(list, "M", "m", true);  // a menu keeps one tick
       },
       kXnStyleFieldMenu,
       [] {
         return std::string("<select name=\"size\"><option value=\"s\">S</option>\r\n"
                            "<option value=\"m\" selected>M</option>\r\n</select>");
       },
       [&](TFAddObjectsToRich& d) {
         QTreeWidget& rows = *d.Sections(xnpoFieldMenu)->ValueList->ListView;
         ASSERT_EQ(rows.topLevelItemCount(), 2);
         // The tick set last wins: ticking "M" took the tick from "S", and the stored menu comes
         // back in the same state.
         EXPECT_EQ(rows.topLevelItem(0)->checkState(0), Qt::Unchecked);
         EXPECT_EQ(rows.topLevelItem(1)->checkState(0), Qt::Checked);
       },
       [](TCustomXNItemInfo& item) {
         auto& menu = dynamic_cast<TXNDBFieldMenu&>(item);
         ASSERT_EQ(menu.FFieldList.FFieldListItems.Count(), 2);
         EXPECT_FALSE(menu.FFieldList.FFieldListItems.GetItem(0).IsSelection);
         EXPECT_TRUE(menu.FFieldList.FFieldListItems.GetItem(1).IsSelection);
       }},
      {"image input", "AAddFieldImage", xnpoFieldImage,
       [&](TFAddObjectsToRich& d) {
         Type(xnpoFieldImage, "name", "go");
         EXPECT_FALSE(d.OkButton()->isEnabled());  // a name alone is not enough
         PickPicture(d.Media().Front(xnpoFieldImage)->SelectButton(), "Red");
         EXPECT_EQ(Row(xnpoFieldImage, "width"), "16");  // the picture's own size
         EXPECT_EQ(Row(xnpoFieldImage, "height"), "12");
         TXnFieldControls& c = *d.Controls(xnpoFieldImage);
         qobject_cast<QPlainTextEdit*>(c.Control(c.RowOf("alt")))->setPlainText("Send");
         PickMap(d, xnpoFieldImage, "Map1");
       },
       kXnStyleFieldImage,
       [&] {
         return "<input type=\"image\" name=\"go\" alt=\"Send\" border=\"0\" height=\"12\" src=\"img?n=" +
                std::to_string(picture_) + "\" usemap=\"#map" + std::to_string(map_) +
                "\" width=\"16\" />";
       },
       [&](TFAddObjectsToRich& d) {
         EXPECT_EQ(d.Media().Front(xnpoFieldImage)->Value(), picture_);
         EXPECT_TRUE(d.Media().Front(xnpoFieldImage)->View()->HasPicture());
         EXPECT_EQ(d.Media().ImageMapId(xnpoFieldImage), map_);
       },
       [&](TCustomXNItemInfo& item) {
         auto& field = dynamic_cast<TXNDBFieldImage&>(item);
         EXPECT_EQ(field.FFieldImageId, picture_);
         // The map was chosen on insert only. Checking it again after the edit shows that the page
         // loads the map's id and does not write back an empty one.
         EXPECT_EQ(field.FFieldMapId, map_);  // kept through an edit that does not touch it
         EXPECT_EQ(field.FFieldAlt, "Send");
       }},
      {"picture with a swap picture and an image map", "AAddObjImage", xnpoObjImage,
       [&](TFAddObjectsToRich& d) {
         PickPicture(d.Media().Front(xnpoObjImage)->SelectButton(), "Red");
         // The second sheet holds the swap picture, with its own select button beside that of the
         // front picture.
         d.Media().PictureSheets(xnpoObjImage)->setCurrentIndex(1);
         PickPicture(d.Media().Swap(xnpoObjImage)->SelectButton(), "Red");
         PickMap(d, xnpoObjImage, "Map1");
         EXPECT_EQ(Row(xnpoObjImage, "map"), "Map1");
         TXnFieldControls& c = *d.Controls(xnpoObjImage);
         qobject_cast<QPlainTextEdit*>(c.Control(c.RowOf("alt")))->setPlainText("Red box");
         SetIndex(xnpoObjImage, "valign", xnvaMiddle);
       },
       kXnStyleImage,
       [&] {
         const std::string pic = std::to_string(picture_);
         return "<img src=\"img?n=" + pic + "\" border=\"0\" width=\"16\" height=\"12\" alt=\"Red box\" "
                "align=\"middle\" usemap=#map" + std::to_string(map_) + " <#swap=" + pic + "> />";
       },
       [&](TFAddObjectsToRich& d) {
         EXPECT_EQ(d.Media().Front(xnpoObjImage)->Value(), picture_);
         EXPECT_EQ(d.Media().Swap(xnpoObjImage)->Value(), picture_);
         EXPECT_EQ(d.Media().ImageMapId(xnpoObjImage), map_);
         EXPECT_EQ(Row(xnpoObjImage, "map"), "Map1");
         EXPECT_EQ(Row(xnpoObjImage, "alt"), "Red box\r\n");
         EXPECT_EQ(Row(xnpoObjImage, "valign"), "Middle");
       },
       [&](TCustomXNItemInfo& item) {
         auto& image = dynamic_cast<TXnDBImageInfo&>(item);
         EXPECT_EQ(image.FDBid, picture_);
         // Front and swap picture are the same row here, so what this shows is that each field got
         // a picture, not that the two are kept apart.
         EXPECT_EQ(image.FSwapImageId, picture_);
         EXPECT_EQ(image.FMapId, map_);
         EXPECT_EQ(image.FFieldWidth, 16);
         EXPECT_EQ(image.FAlt, "Red box");
       }},
      {"Flash movie with the site's version", "AAddShockwaveFlash", xnpoShockwaveFlash,
       [&](TFAddObjectsToRich& d) {
         PickMovie(d, "Intro");
         EXPECT_EQ(d.Media().FlashPanel()->text(), "Name: \"Intro\"");
         TXnFieldControls& c = *d.Controls(xnpoShockwaveFlash);
         c.Button(c.RowOf("version"))->click();
         // The row is filled from the site's own setting by the button next to it. A new movie
         // starts with an empty version.
         EXPECT_EQ(Row(xnpoShockwaveFlash, "version"), "9,0,0,0");
         // Looping is on for a new movie, so one click turns it off, which the HTML then states
         // both as a parameter and on the embed element.
         qobject_cast<QCheckBox*>(c.Control(c.RowOf("loop")))->click();
         TXnValueListSection& list = *d.Sections(xnpoShockwaveFlash)->ValueList;
         // Free name and value pairs use the same list control as the options of a select field.
         // Here the label is the parameter's name, and the tick has no part in the expected HTML.
         AddOption(list, "wmode", "transparent", false);
       },
       kXnStyleFlash,
       [&] {
         const std::string movie = "wobj?id=" + std::to_string(movie_);
         return "<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" width=\"200\" height=\"200\">"
                "<param name=\"movie\" value=\"" + movie + "\" />\r\n"
                "<param name=\"wmode\" value=\"transparent\" />\r\n<param name=\"loop\" value=\"false\" />\r\n"
                "<embed src=\"" + movie + "\" width=\"200\" height=\"200\" type=\"application/x-shockwave-flash\" "
                "loop=\"false\"></embed>\r\n</object>";
       },
       [&](TFAddObjectsToRich& d) {
         EXPECT_EQ(d.Media().FlashPanel()->text(), "Name: \"Intro\"");
         EXPECT_EQ(d.Media().FlashId(), movie_);
         EXPECT_EQ(Row(xnpoShockwaveFlash, "width"), "200");
         EXPECT_EQ(Row(xnpoShockwaveFlash, "loop"), "false");
         EXPECT_EQ(Row(xnpoShockwaveFlash, "version"), "9,0,0,0");
         EXPECT_EQ(d.Sections(xnpoShockwaveFlash)->ValueList->ListView->topLevelItemCount(), 1);
       },
       [&](TCustomXNItemInfo& item) {
         auto& flash = dynamic_cast<TXNShockwaveFlashInfo&>(item);
         EXPECT_EQ(flash.FObjectId, movie_);
         EXPECT_FALSE(flash.FLoop);
         EXPECT_TRUE(flash.FAutoPlay);
         // Quality and auto play were not touched, so these are the page's starting values as they
         // arrive in the item.
         EXPECT_EQ(flash.FQuality, xnflqAutoHight);
         EXPECT_EQ(flash.FVersion, "9,0,0,0");
         EXPECT_EQ(flash.FWidth, 200);
       }},
      {"current visitor with profile and register pages", "AAddCurrentVisitor", xnpoCurrentVisitor,
       [&](TFAddObjectsToRich& d) {
         EXPECT_EQ(Row(xnpoCurrentVisitor, "guestname"), "Guest");
         SetIndex(xnpoCurrentVisitor, "nametype", xncufFirst);
         ShowSheet(d, xnpoCurrentVisitor, "Site Visitor Profile Page");
         // Each of the two page sheets has a tree of its own, which must be expanded before its
         // page can be found and clicked.
         d.Media().ProfilePages()->expandAll();
         testing::ClickItem(*d.Media().ProfilePages(), testing::FindItem(*d.Media().ProfilePages(), "Profile"));
         ShowSheet(d, xnpoCurrentVisitor, "Site Visitor Register Page");
         d.Media().RegisterPages()->expandAll();
         testing::ClickItem(*d.Media().RegisterPages(), testing::FindItem(*d.Media().RegisterPages(), "Register"));
         EXPECT_EQ(d.Media().RegisterPageName()->text(), "Register");
       },
       kXnStyleCurrentUser,
       [&] {
         // The visitor's block goes to the page server as hex: the link, the
         // guest name, both pages and the name format.
         return "<#curuser=" +
                TXnHexRuntime::StringToHex("<a href=\"<#serverpath>/page?id=<#culinkid>\"><#culink></a>;"
                                           "Guest;" + std::to_string(profile_) + ";" + std::to_string(register_) +
                                           ";2;") + ">";
       },
       [&](TFAddObjectsToRich& d) {
         EXPECT_EQ(d.Media().ProfilePageName()->text(), "Profile");
         EXPECT_EQ(d.Media().RegisterPageId(), register_);
         EXPECT_EQ(Row(xnpoCurrentVisitor, "nametype"), "Firstname");
       },
       [&](TCustomXNItemInfo& item) {
         auto& visitor = dynamic_cast<TXnCurrentUser&>(item);
         EXPECT_EQ(visitor.FLinkToUserProfilePage, profile_);
         EXPECT_EQ(visitor.FLinkToRegisterPage, register_);
         EXPECT_EQ(visitor.FGuestName, "Guest");
         EXPECT_EQ(visitor.FNameType, xncufFirst);
       }},
      {"logout as text only", "AAddLogout", xnpoLogout, [&](TFAddObjectsToRich&) {}, kXnStyleLogOut,
       [] { return std::string("<a href=\"<#serverpath>/logout?uid=<#uid>\">Logout</a>"); },
       [&](TFAddObjectsToRich&) { EXPECT_EQ(Row(xnpoLogout, "logouttext"), "Logout"); },
       [](TCustomXNItemInfo& item) {
         auto& logout = dynamic_cast<TXnLogOut&>(item);
         EXPECT_EQ(logout.FLogoutText, "Logout");
         // 0 is the id of an item without a logout picture. The text alone made the page complete.
         EXPECT_EQ(logout.FLogoutImg, 0);
       }},
  };
  for (const MediaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The document keeps growing from case to case, so the count is taken afresh in each round.
    const int before = Data().GetItemCount();
    ASSERT_TRUE(RunInsert(c.command, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, c.page);
      c.fill(d);
      EXPECT_TRUE(d.OkButton()->isEnabled());
      EXPECT_TRUE(d.StatusComplete()) << d.StatusPanel()->text().toStdString();
      EXPECT_EQ(StatusColour(d), QColor(0, 0, 0x80));
      testing::Screenshot(d, QString("add_objects_page_%1.png").arg(c.page));
      d.OkButton()->click();
    }));
    ASSERT_EQ(Data().GetItemCount(), before + 1);
    TCustomXNItemInfo* item = ed_->GetCurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FStyleNo, c.style_no);
    EXPECT_EQ(Html(*item), c.html());
    c.stored(*item);
    // The state after the insert. Cancel below must leave the document exactly like this.
    const std::string xnf = Xnf();
    // Edit mode shows what was stored; Cancel after a change leaves the
    // document as it was.
    ASSERT_TRUE(Dialog().SetItem(ed_.get(), item));
    ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
      EXPECT_FALSE(d.bIns);
      c.shows(d);
      TXnFieldControls& rows = *d.Controls(c.page);
      // The anchor is the change made here because each of these pages has that row and no `shows`
      // or `stored` check reads it. The same checks can thus run before and after the edit.
      Type(c.page, "anchor", "changed");
      EXPECT_EQ(rows.Text(rows.RowOf("anchor")), "changed");
      d.CancelButton()->click();
    }));
    // Compares the whole stored document, so a change made while the dialog was merely loading the
    // item would also fail.
    EXPECT_EQ(Xnf(), xnf);
    // OK in edit mode replaces the item by what the page shows.
    ASSERT_TRUE(Dialog().SetItem(ed_.get(), ed_->GetCurrentItem()));
    ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
      Type(c.page, "anchor", "again");
      EXPECT_TRUE(d.OkButton()->isEnabled()) << d.StatusPanel()->text().toStdString();
      d.OkButton()->click();
    }));
    // Still one more than before the insert: an edit puts the new item in the place of the old one
    // and does not add a second.
    EXPECT_EQ(Data().GetItemCount(), before + 1);
    EXPECT_EQ(ed_->GetCurrentItem()->FAnchor, "again");
    EXPECT_EQ(ed_->GetCurrentItem()->FStyleNo, c.style_no);
    c.stored(*ed_->GetCurrentItem());
  }
}

// One page's OK rule as the user goes: each step, then whether OK may go
// and what the status panel says.
struct OkStep {
  // The steps of a page run in one opening, so each begins with what the previous one left on the
  // page.
  const char* name;
  std::function<void(TFAddObjectsToRich&)> act;
  bool ok;
  QString status;
};

// Holds the rule for each page in one table: when OK may go and the exact text that tells the user
// what is missing. Changing a status text in the dialog means changing it here as well.
TEST_F(AddMediaObjectsTest, OkRulesAndStatusTexts) {
  const QString red = "\"Red\"";
  struct PageSteps {
    const char* command;
    int page;
    std::vector<OkStep> steps;
  };
  // A list has to end on an incomplete page, because the code after the steps forces an OK and
  // expects it to be turned down.
  const PageSteps pages[] = {
      {"AAddObjImage",
       xnpoObjImage,
       {
           {"nothing chosen", [](TFAddObjectsToRich&) {}, false, "Select the Image."},
           {"a swap picture alone",
            [&](TFAddObjectsToRich& d) {
              d.Media().PictureSheets(xnpoObjImage)->setCurrentIndex(1);
              // A swap picture cannot stand alone. The status says so in words of its own, which
              // differ from those for an empty page.
              PickPicture(d.Media().Swap(xnpoObjImage)->SelectButton(), "Red");
            },
            false, "A Swap Image needs an Image: select the Image."},
           {"and a front picture", [&](TFAddObjectsToRich& d) {
              PickPicture(d.Media().Front(xnpoObjImage)->SelectButton(), "Red");
            }, true, "Image: " + red},
           {"the front picture cleared",
            [&](TFAddObjectsToRich& d) {
              // The size rows follow the front picture: 16 when it was chosen, 0 once it is
              // cleared. Clearing it leaves the swap picture in place, so the page returns to the
              // swap-without-image message.
              EXPECT_EQ(Row(xnpoObjImage, "width"), "16");
              d.Media().Front(xnpoObjImage)->ClearButton()->click();
              EXPECT_EQ(Row(xnpoObjImage, "width"), "0");
              EXPECT_FALSE(d.Media().Front(xnpoObjImage)->View()->HasPicture());
              EXPECT_EQ(d.Media().Swap(xnpoObjImage)->Value(), picture_);  // the swap one stays
            },
            false, "A Swap Image needs an Image: select the Image."},
           {"the picker left with its no-picture choice",
            [&](TFAddObjectsToRich& d) {
              ASSERT_TRUE(WithModal<TFLoadTriPict>([&] { d.Media().Front(xnpoObjImage)->SelectButton()->click(); },
                                                   [](TFLoadTriPict& picker) {
                                                     // Leaving the picker with its no-picture choice
                                                     // gives the value -1, and the page treats this like
                                                     // having no picture.
                                                     picker.NotUseButton()->click();
                                                     picker.DoneButton()->click();
                                                   }));
              EXPECT_EQ(d.Media().Front(xnpoObjImage)->Value(), -1);
              EXPECT_FALSE(d.Media().Front(xnpoObjImage)->View()->HasPicture());
            },
            false, "A Swap Image needs an Image: select the Image."},
       }},
      {"AAddLogout",
       xnpoLogout,
       {
           {"the text it starts with", [](TFAddObjectsToRich&) {}, true, "Logout Text: \"Logout\""},
           {"no text and no picture", [&](TFAddObjectsToRich&) { Type(xnpoLogout, "logouttext", ""); }, false,
            "Enter the Logout Text or select a Logout Image."},
           {"a picture without text", [&](TFAddObjectsToRich& d) {
              PickPicture(d.Media().Front(xnpoLogout)->SelectButton(), "Red");
            }, true, "Logout Image: " + red},
           {"the picture cleared again",
            [&](TFAddObjectsToRich& d) { d.Media().Front(xnpoLogout)->ClearButton()->click(); }, false,
            "Enter the Logout Text or select a Logout Image."},
       }},
      {"AAddShockwaveFlash",
       xnpoShockwaveFlash,
       {
           {"a new movie: 200 x 200, loop and auto play, quality Auto Hight",
            [&](TFAddObjectsToRich& d) {
              // The starting values of a new movie. The status asks for the movie although all
              // these rows are filled, since the movie itself is the one thing required.
              EXPECT_EQ(Row(xnpoShockwaveFlash, "width"), "200");
              EXPECT_EQ(Row(xnpoShockwaveFlash, "height"), "200");
              EXPECT_EQ(Row(xnpoShockwaveFlash, "loop"), "true");
              EXPECT_EQ(Row(xnpoShockwaveFlash, "autoplay"), "true");
              EXPECT_EQ(Row(xnpoShockwaveFlash, "quality"), "Auto Hight");
              EXPECT_EQ(Row(xnpoShockwaveFlash, "version"), "");
              EXPECT_EQ(d.Media().FlashPanel()->text(), "Right-Click to Operations");
            },
            false, "Select the Flash movie."},
           {"a folder is no movie", [&](TFAddObjectsToRich& d) { PickMovie(d, "Old", false); }, false,
            "Select the Flash movie."},
           {"a movie", [&](TFAddObjectsToRich& d) { PickMovie(d, "Intro"); }, true, "Flash: \"Intro\""},
           {"cleared",
            [&](TFAddObjectsToRich& d) {
              d.Media().ClearFlashButton()->click();
              // Clearing the movie also takes its width back to 0, and not to the 200 that a new
              // page starts with.
              EXPECT_EQ(Row(xnpoShockwaveFlash, "width"), "0");
              EXPECT_EQ(d.Media().FlashPanel()->text(), "Right-Click to Operations");
            },
            false, "Select the Flash movie."},
       }},
      {"AAddCurrentVisitor",
       xnpoCurrentVisitor,
       {
           {"the guest name it starts with", [](TFAddObjectsToRich&) {}, true, "Guest Name: \"Guest\""},
           {"no guest name", [&](TFAddObjectsToRich&) { Type(xnpoCurrentVisitor, "guestname", ""); }, false,
            "Enter the Guest Name."},
       }},
      {"AAddFieldImage",
       xnpoFieldImage,
       {
           {"nothing", [](TFAddObjectsToRich&) {}, false, "Enter the Name."},
           {"a name", [&](TFAddObjectsToRich&) { Type(xnpoFieldImage, "name", "go"); }, false,
            "Select the Image of the field."},
           {"and a picture", [&](TFAddObjectsToRich& d) {
              PickPicture(d.Media().Front(xnpoFieldImage)->SelectButton(), "Red");
            }, true, "Name: \"go\", Image: " + red},
           {"the picture cleared", [&](TFAddObjectsToRich& d) {
              d.Media().Front(xnpoFieldImage)->ClearButton()->click();
            }, false, "Select the Image of the field."},
       }},
      {"AAddFieldTextarea",
       xnpoFieldTextarea,
       {
           {"no name", [](TFAddObjectsToRich&) {}, false, "Enter the Name."},
           {"a name", [&](TFAddObjectsToRich&) { Type(xnpoFieldTextarea, "name", "t"); }, true, "Name: \"t\""},
           {"the name cleared again", [&](TFAddObjectsToRich&) { Type(xnpoFieldTextarea, "name", ""); }, false,
            "Enter the Name."},
       }},
  };
  for (const PageSteps& p : pages) {
    SCOPED_TRACE(p.command);
    const std::string xnf = Xnf();
    ASSERT_TRUE(RunInsert(p.command, [&](TFAddObjectsToRich& d) {
      for (const OkStep& st : p.steps) {
        SCOPED_TRACE(st.name);
        st.act(d);
        // The same four signs are checked after each step, so a page that updates one of them late
        // or not at all fails at the step where it happens.
        EXPECT_EQ(d.OkButton()->isEnabled(), st.ok);
        EXPECT_EQ(d.StatusComplete(), st.ok);
        EXPECT_EQ(d.StatusPanel()->text(), st.status);
        EXPECT_EQ(StatusColour(d), st.ok ? QColor(0, 0, 0x80) : QColor(0xC0, 0, 0));
      }
      testing::Screenshot(d, QString("add_objects_page_%1_refused.png").arg(p.page));
      // An OK forced through an incomplete page inserts nothing.
      d.AOk();
      // AOk is called directly because the button is disabled and would ignore a click. The dialog
      // has to stay open, as a commit would have hidden it.
      EXPECT_TRUE(d.isVisible());
      d.CancelButton()->click();
    }));
    EXPECT_EQ(Xnf(), xnf);
    // Starts from true, so that the check proves GetPressed wrote the answer.
    bool ok = true;
    Dialog().GetPressed(ok);
    EXPECT_FALSE(ok);
  }
}

// Exercises the option list as a user would: delete, tick, move and rename. The inserted field
// then shows that the order and the tick arrive as they were on screen.
TEST_F(AddMediaObjectsTest, TheValueListKeepsOneTickUnlessSeveralAreAllowed) {
  ASSERT_TRUE(RunInsert("AAddFieldList", [&](TFAddObjectsToRich& d) {
    TXnValueListSection& list = *d.Sections(xnpoFieldList)->ValueList;
    QTreeWidget& rows = *list.ListView;
    TXnFieldControls& c = *d.Controls(xnpoFieldList);
    auto* multiple = qobject_cast<QCheckBox*>(c.Control(c.RowOf("multiple")));
    ShowSheet(d, xnpoFieldList, "Values List");
    // One row: deleting it leaves no selection, and up and down stay off.
    AddOption(list, "Only", "1", true);
    // Making a row current and clicking it are two things in Qt. The click signal is what loads
    // the row into the entry fields and updates the buttons, so it is sent by hand.
    rows.setCurrentItem(rows.topLevelItem(0));
    Q_EMIT rows.itemClicked(rows.topLevelItem(0), 0);
    EXPECT_EQ(list.LELabList->text(), "Only");
    // The only row is the first and the last at once, so it can move in neither direction.
    EXPECT_FALSE(list.Up->isEnabled());
    EXPECT_FALSE(list.Down->isEnabled());
    list.Del->click();
    EXPECT_EQ(rows.topLevelItemCount(), 0);
    EXPECT_EQ(rows.currentItem(), nullptr);
    EXPECT_FALSE(list.Del->isEnabled());
    // Several ticks while allowed; turning it off keeps the first.
    multiple->click();
    // Three rows ticked while several ticks are allowed, so that turning the permission off has
    // something to remove.
    for (const char* label : {"a", "b", "c"}) AddOption(list, label, label, true);
    // Draws the ticks as one character for each row, x for ticked and - for not, so a single
    // comparison covers the whole list.
    auto ticks = [&rows] {
      std::string t;
      for (int i = 0; i < rows.topLevelItemCount(); ++i) t += rows.topLevelItem(i)->checkState(0) == Qt::Checked ? "x" : "-";
      return t;
    };
    EXPECT_EQ(ticks(), "xxx");
    multiple->click();
    EXPECT_EQ(ticks(), "x--");
    // With one tick allowed, a new tick takes over from the old one: "x--" becomes "--x". That
    // differs from turning the permission off, which keeps the first.
    rows.topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(ticks(), "--x");
    // Down moves the row with its tick; up brings it back.
    rows.setCurrentItem(rows.topLevelItem(1));
    // The middle one of three rows, so both directions must be open.
    Q_EMIT rows.itemClicked(rows.topLevelItem(1), 0);
    EXPECT_TRUE(list.Up->isEnabled());
    EXPECT_TRUE(list.Down->isEnabled());
    // The rows were a, b and c with c ticked. Moving b down gives a, c, b: c stands in the middle
    // with its tick, the ticks read "-x-", and the selection has gone along with b to the last
    // place.
    list.Down->click();
    EXPECT_EQ(rows.topLevelItem(1)->text(0), "c");
    EXPECT_EQ(ticks(), "-x-");
    EXPECT_EQ(rows.currentItem(), rows.topLevelItem(2));
    list.LELabList->setText("B");
    // The edit button writes the entry fields into the selected row. Since the selection followed
    // the moved row, it is b that becomes "B".
    list.EditButton->click();
    EXPECT_EQ(rows.topLevelItem(2)->text(0), "B");
    testing::Screenshot(d, "add_objects_page_6_values.png");
    Type(xnpoFieldList, "name", "pick");
    d.OkButton()->click();
  }));
  auto* field = dynamic_cast<TXNDBFieldList*>(ed_->GetCurrentItem());
  ASSERT_NE(field, nullptr);
  // The stored order is a, c, B, the order shown on screen rather than the one in which the
  // options were added.
  const auto& options = field->FFieldList.FFieldListItems.Items();
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[1].ItemLabel, "c");
  EXPECT_TRUE(options[1].IsSelection);
  EXPECT_EQ(options[2].ItemLabel, "B");
  EXPECT_FALSE(field->FAllowMultiple);
  // The shared option list was cleared after the commit.
  EXPECT_EQ(app_->DM().XnFieldList.FFieldListItems.Count(), 0);
}

// Uses one opening of the dialog for three visits to the map picker and one more choice: picking a
// map, leaving without a click, reopening, and picking a map that vanishes before Done.
TEST_F(AddMediaObjectsTest, AMapDeletedMeanwhileIsNoMapAndThePickersKeepTheirPlace) {
  ASSERT_TRUE(RunInsert("AAddFieldImage", [&](TFAddObjectsToRich& d) {
    PickMap(d, xnpoFieldImage, "Map1");
    EXPECT_EQ(d.Media().ImageMapId(xnpoFieldImage), map_);
    EXPECT_EQ(Row(xnpoFieldImage, "map"), "Map1");
    // Closing the picker without a click leaves the map as it was.
    TXnFieldControls& c = *d.Controls(xnpoFieldImage);
    QPoint placed;
    ASSERT_TRUE(WithModal<TFImageMapChoice>([&] { c.Button(c.RowOf("map"))->click(); },
                                            [&](TFImageMapChoice& picker) {
                                              // The picker is moved relative to where it opened,
                                              // and the position it really took is what the next
                                              // opening is compared with.
                                              picker.move(picker.pos() + QPoint(37, 23));
                                              placed = picker.pos();
                                              picker.DoneButton()->click();
                                            }));
    EXPECT_EQ(d.Media().ImageMapId(xnpoFieldImage), map_);
    // Reopened, it stands where it was left.
    ASSERT_TRUE(WithModal<TFImageMapChoice>([&] { c.Button(c.RowOf("map"))->click(); },
                                            [&](TFImageMapChoice& picker) {
                                              EXPECT_EQ(picker.pos(), placed);
                                              picker.DoneButton()->click();
                                            }));
    // The row is deleted after the map was clicked and before Done, so the picker still shows its
    // name. The page must check again: it ends with -1 and an empty name, not with the id of a
    // missing map.
    PickMap(d, xnpoFieldImage, "Map1", [&] { db_.Exec("DELETE FROM rtree WHERE id=" + std::to_string(map_)); });
    EXPECT_EQ(d.Media().ImageMapId(xnpoFieldImage), -1);
    EXPECT_EQ(Row(xnpoFieldImage, "map"), "");
    d.CancelButton()->click();
  }));
}

TEST_F(AddMediaObjectsTest, APicturesMapIsGivenUpInTheMapPicker) {
  // The picture goes in with a map first, because the aim is to take a map away from an item that
  // already has one.
  ASSERT_TRUE(RunInsert("AAddObjImage", [&](TFAddObjectsToRich& d) {
    PickPicture(d.Media().Front(xnpoObjImage)->SelectButton(), "Red");
    PickMap(d, xnpoObjImage, "Map1");
    d.OkButton()->click();
  }));
  auto* image = dynamic_cast<TXnDBImageInfo*>(ed_->GetCurrentItem());
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->FMapId, map_);
  ASSERT_TRUE(Dialog().SetItem(ed_.get(), image));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    EXPECT_EQ(Row(xnpoObjImage, "map"), "Map1");
    TXnFieldControls& c = *d.Controls(xnpoObjImage);
    ASSERT_TRUE(WithModal<TFImageMapChoice>([&] { c.Button(c.RowOf("map"))->click(); },
                                            [&](TFImageMapChoice& picker) {
                                              EXPECT_EQ(picker.NoMapButton()->text(), "Not Use Image Map");
                                              testing::Screenshot(picker, "add_objects_image_map_choice.png");
                                              picker.NoMapButton()->click();
                                            }));
    // Giving the map up yields 0, while a chosen map that no longer exists yields -1. Both show an
    // empty name.
    EXPECT_EQ(d.Media().ImageMapId(xnpoObjImage), 0);
    EXPECT_EQ(Row(xnpoObjImage, "map"), "");
    d.OkButton()->click();
  }));
  // Fetched again because OK replaced the item. The picture's id is then checked as well, so that
  // dropping the map does not pass when the rest of the item is lost with it.
  image = dynamic_cast<TXnDBImageInfo*>(ed_->GetCurrentItem());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->FMapId, 0);
  EXPECT_EQ(image->FDBid, picture_) << "only the map went";
  EXPECT_EQ(Html(*image).find("usemap"), std::string::npos) << Html(*image);
}

TEST_F(AddObjectsTest, AKindWithoutAWorkingPageIsNotEdited) {
  // Text and a special character are added behind the page text without going through the dialog,
  // which offers no page for that kind.
  AddText(Data(), "more", 0, 0);
  // A special character is edited by its own dialog.
  Data().AddItem("", TXnHtmlCharacterInfo::CreateEx(&Data(), nullptr, nullptr, nullptr, nullptr, "&copy;"));
  ed_->Format();
  // The character was appended, so it is the last item.
  TCustomXNItemInfo* character = Data().GetItem(Data().GetItemCount() - 1);
  // SetItem answers false for a kind it has no page for and leaves the dialog in insert mode, so a
  // later insert is not taken for an edit.
  EXPECT_FALSE(Dialog().SetItem(ed_.get(), character));
  EXPECT_TRUE(Dialog().bIns);
}


// The pages whose items name other site objects, on a site that holds one
// object of each kind, a folder beside it and a template.
class ObjectPagesTest : public AddObjectsTest {
 protected:
  // Seeds each family with what its page has to accept and, for most of them, a folder it has to
  // refuse. Objects that stand inside the site are shown in trees, while those outside it appear
  // in plain lists.
  void SetUp() override {
    AddObjectsTest::SetUp();
    site_ = std::stoi(db_.Query("SELECT id FROM rtree WHERE type='site'")[0][0]);
    const int searches = Insert("folder", site_, "SEARCHES", "search", "0001", 0);
    search_ = Insert("item", searches, "Main search", "search", "", 1);
    texts_ = Insert("folder", site_, "TEXTS", "htmobjtext", "0001", 0);
    intro_ = Insert("item", texts_, "Intro", "htmobjtext", "", 1);
    // A second text beside "Intro". Tests use it as the text being edited, which may not be placed
    // in itself.
    self_ = Insert("item", texts_, "Self", "htmobjtext", "", 1);
    const int codes = Insert("folder", site_, "CODES", "htmmisccode", "0001", 0);
    code_ = Insert("item", codes, "Counter code", "htmmisccode", "", 1);
    // "<b>Hi</b>" as the code frame stores it, in JavaScript (1).
    Part(code_, "htmmisccode", "<htmlcode>3C623E48693C2F623E</htmlcode><pl>1</pl>");
    // A folder outside the site, so the chooser list of structures holds an entry that is not a
    // structure. The "Forms" folder does the same for the profile forms.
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
    // The ids have gaps, so an id cannot be mistaken for a position in the list: the entries 0 and
    // 2 are the groups 3 and 7.
    db_.Exec("INSERT INTO `groups` (id,name) VALUES (3,'Editors'),(5,'Authors'),(7,'Members')");
  }
  // Attaches a data record to a tree row. `label` has to be the type that the reader of that row
  // looks for.
  void Part(int id, const std::string& label, const std::string& data) {
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('" + label + "'," + std::to_string(id) + ",'" +
             data + "',1)");
  }
  TXnReferencePages& Refs() { return Dialog().References(); }
  // A click on the node `name` of the page's tree, its folders opened.
  void ClickNode(int page, const QString& name) {
    QTreeWidget* tree = Refs().Tree(page);
    ASSERT_NE(tree, nullptr) << page;
    // Opens the top nodes only. That is enough for these rows, which stand one level below their
    // family's folder.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(*tree, item);
  }
  // A click on the entry `name` of a chooser list.
  static void ClickEntry(QListWidget* list, const QString& name) {
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(name, Qt::MatchExactly);
    // The name has to match exactly one entry, since picking the first of several could click the
    // wrong object without a word.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->setCurrentItem(found[0]);
    // Choosing an entry from code sends no click, so the signal that the page listens to is sent
    // here.
    Q_EMIT list->itemClicked(found[0]);
  }
  static std::string N(int id) { return std::to_string(id); }

  // Ids of the seeded objects, one for each kind of page, and of the templates that go with them.
  int site_ = 0, search_ = 0, texts_ = 0, intro_ = 0, self_ = 0, code_ = 0, structure_ = 0, path_tmpl_ = 0;
  int poll_ = 0, poll_tmpl_ = 0, menu_ = 0, menu_tmpl_ = 0, profile_ = 0;
};

// One object page. `status` is expected both after choosing and when the stored item is opened
// again. `loaded` may be null when the status says enough.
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

// Checks each object page against three forms of the item: its HTML, its stored line and what the
// dialog shows of it. At the end the whole document is read into a second editor and compared once
// more.
TEST_F(ObjectPagesTest, EachObjectPageInsertsThroughItsCommandAndEditsBack) {
  // The return type is spelled out so that the lambda gives back a reference; a plain auto would
  // try to copy the controls.
  auto rows = [this](int page) -> TXnFieldControls& { return *Dialog().Controls(page); };
  // Makes a check that runs later, when the item is opened for editing. It captures the page and
  // the name by value because this call has long returned by then.
  auto name_shown = [this](int page, const char* name) {
    return [this, page, name](TFAddObjectsToRich&) { EXPECT_EQ(Refs().NameEdit(page)->text(), name); };
  };
  // The row ids differ from run to run only by how the fixture seeds them, so the expected texts
  // are put together from the ids and not written out.
  const std::vector<ObjectCase> cases = {
      {"search box", "AAddObjectSearch", xnpoObjectSearch, [&](TFAddObjectsToRich&) { ClickNode(xnpoObjectSearch, "Main search"); },
       kXnStyleSearch, "<#searchfield=" + N(search_) + ">", "Search: \"Main search\"",
       name_shown(xnpoObjectSearch, "Main search")},
      {"text snippet for guests and groups 3 and 7", "AAddObjText", xnpoObjText,
       [&](TFAddObjectsToRich&) {
         ClickNode(xnpoObjText, "Intro");
         // Guests are kept in the same list as the groups, as group 0. The stored list therefore
         // has three entries, for guests, 3 and 7, although two groups are ticked.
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
         // An announcement is shown in the main text unless told otherwise. Turning that off is
         // what gives the 0 after the object's id in the HTML.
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
         // The row is set by its number but read by its caption: it starts as "Previous", and 2
         // comes back as "Next". The same 2 is stored in the line, and the HTML turns from a
         // previous link into a next one.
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
  // Each round inserts, looks and cancels, then commits an edit without changing anything. The
  // last step must reproduce the same HTML.
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Data().GetItemCount();
    ASSERT_TRUE(RunInsert(c.command, [&](TFAddObjectsToRich& d) {
      EXPECT_EQ(d.PageIndex, c.page);
      // None of these pages may be complete on opening. This also shows that nothing chosen in the
      // previous round is still there.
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
    // The chosen id is dropped after the commit.
    EXPECT_EQ(Dialog().currentId, 0);
    std::string line;
    // SaveXNF writes one item as one line and ends it with a line break, which is why the break is
    // added to the expected text. The expected lines are kept by page number, so a new case needs
    // an entry in that map too.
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
    // An edit without changes still goes through the commit, and it must neither add an item nor
    // alter the present one.
    EXPECT_EQ(Data().GetItemCount(), before + 1);
    EXPECT_EQ(Html(*ed_->GetCurrentItem()), c.html);
  }
  // The stored lines read back as the same items.
  const std::string xnf = Xnf();
  // A second editor on the same sheet reads the document back. An item counts when both its kind
  // and its HTML match a case. Poll and poll result name the same two objects but differ in both,
  // so neither is counted for the other.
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

// Each step makes a choice that does not name a usable object, mixed with a few good ones to show
// that the page recovers. The steps of a page share one opening.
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
  // Tells the dialog which text is open in the editor. From then on the snippet and announcement
  // pages have to refuse that text.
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
           // Qt keeps the current entry and the selection apart, so both are reset. The click on a
           // structure afterwards makes the page judge the choice anew, now without a template.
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
      // CircularLabel gives null for a page that has no such label, and those pages are passed
      // over. The text is compared on the announcement page.
      if (QLabel* circular = Refs().CircularLabel(p.page)) {
        testing::Screenshot(d, QString("add_objects_page_%1_refused.png").arg(p.page));
        if (p.page == xnpoAnnonce) {
          EXPECT_EQ(circular->text(), "Circular");
        }
      }
      // Search navigation needs no gallery: the tree is locked and OK may go. This is the one page
      // in the table that is committed.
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
  // Called before any table is built or read in this test.
  RegisterXNTableItem();
  const int pages = Insert("folder", site_, "PAGES", "htmlpage", "0001", 0);
  const int page = Insert("item", pages, "Home", "htmlpage", "", 1);
  const int third = Insert("item", texts_, "Third", "htmobjtext", "", 1);
  // Builds a document in a throwaway editor and returns its stored text. The texts in the database
  // thus have the form the editor itself writes.
  auto stored = [this](const std::function<void(TXNEditXNData&)>& build) {
    TXnVellumEdit doc(&sheet_);
    build(doc.EditData());
    std::string xnf;
    doc.EditData().SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
    return xnf;
  };
  // The order of these items is the order expected in the list: the plain anchor, the one inside a
  // table cell, the one on the gallery, and then whatever the snippet brings in.
  const std::string first = stored([&](TXNEditXNData& d) {
    AddText(d, "Home text", 0, 0);
    d.AddItem("", TXNDBAnchorInfo::CreateEx(&d, "top"));
    auto table = TXNTableItemInfo::CreateEx(2, 2, &d);
    TXNTableCellData* cell = table->GetCells(0, 0);
    // The anchor belongs to the cell and not to the document, so a search that looks at top items
    // alone would miss it.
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
  // This text repeats "top", which must be listed once, and includes the first text again. The two
  // texts refer to each other, so the search has to remember where it has been or it would not
  // end.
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
  // Ties the first text to the page. The chooser is given the page's id and finds the texts to
  // search through this row.
  db_.Exec("INSERT INTO used (id,label,uid,did,lang) VALUES (901,'textpage'," + N(self_) + "," + N(page) + ",'en')");

  TCheckIniFile& ini = app_->DM().CheckIniFile;
  QPoint placed;
  {
    // The first chooser lives in a block of its own, so it is gone before the next one is created
    // from the same ini.
    TFChoiceAnchor chooser(app_->DM(), &ini);
    chooser.PageId = page;
    ASSERT_TRUE(WithModal<TFChoiceAnchor>([&] { chooser.exec(); }, [&](TFChoiceAnchor& c) {
      QStringList shown;
      for (int i = 0; i < c.List()->count(); ++i) shown << c.List()->item(i)->text();
      // The order follows the reading of the page: top, incell and gal from its own text, then
      // nested from the snippet and deep from the snippet inside that. The second "top" is left
      // out.
      EXPECT_EQ(shown, QStringList({"top", "incell", "gal", "nested", "deep"}));
      EXPECT_EQ(c.GetResult(), "");
      // Row 3 is "nested", an anchor from the included text, so the result also shows that such
      // anchors can be chosen.
      c.List()->setCurrentRow(3);
      // Kept as the client area's place, as every window keeps it.
      c.setGeometry(c.geometry().translated(37, 23));
      placed = c.geometry().topLeft();
      testing::Screenshot(c, "anchor_choice.png");
      c.accept();
    }));
    // The result is read after the window has closed; before a row was chosen it was empty.
    EXPECT_EQ(chooser.GetResult(), "nested");
  }
  // The position is kept for the next chooser.
  TFChoiceAnchor again(app_->DM(), &ini);
  // The new chooser is not shown. It takes the kept place when it is constructed.
  EXPECT_EQ(again.geometry().topLeft(), placed);
}

TEST_F(ObjectPagesTest, ThePreviewsShowTheChosenObjectAndKeepTheirPlace) {
  // The snippet row has no text of its own in this fixture, so it is given the current page's.
  // Otherwise its preview would have no items to show.
  Part(intro_, "htmobjtext", "<data>" + Xnf() + "</data>");
  ASSERT_TRUE(RunInsert("AAddHtmlCode", [&](TFAddObjectsToRich& d) {
    QPushButton* preview = Refs().Preview(xnpoHtmlCode);
    // There is nothing to preview until an object is chosen.
    EXPECT_FALSE(preview->isEnabled());
    ClickNode(xnpoHtmlCode, "Counter code");
    ASSERT_TRUE(preview->isEnabled());
    EXPECT_TRUE(WithModal<TFHtmlCodePreview>([&] { preview->click(); }, [&](TFHtmlCodePreview& p) {
      EXPECT_EQ(p.windowTitle(), "Html Code Preview");
      // Stored as hex, shown as the text it spells.
      EXPECT_EQ(p.Memo()->toPlainText(), "<b>Hi</b>");
      EXPECT_TRUE(p.Memo()->isReadOnly());
      EXPECT_EQ(p.NameLabel()->text(), "Name: \"Counter code\"");
      // The record of the code holds the language as the number 1, which the preview has to turn
      // into a name.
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
                                                  // Checks that something was loaded, not what it
                                                  // looks like; the picture saved below is for that.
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
      // Moves the window by 41 and 17 and then makes it 60 wider and 30 higher, so place and size
      // both differ from the default and each can be checked.
      shown.setGeometry(shown.geometry().translated(41, 17).adjusted(0, 0, 60, 30));
      kept = shown.geometry();
      shown.accept();
    }));
  }
  TFHtmlCodePreview again(app_->DM(), &ini);
  // The first window is destroyed by now, so the size and place can only come from what was kept
  // in the ini.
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
  // The two previews are kept separately: this one has its own size and not that of the code
  // preview opened before.
  EXPECT_EQ(snip.size(), QSize(600, 450));
}

// Runs the same steps with and without rights. Applying the style set works for both; opening it
// for editing takes the rights.
TEST_F(ObjectPagesTest, OnlyAUserWithTheRightsMayEditTheStyleSet) {
  Dialog().StyleId = plain_;
  int opened = 0;
  // Stands in for the program's own style editor and counts the calls. The total at the end must
  // be 1, so the run without rights may not reach it.
  Dialog().EditCssStyle = [&](int id, const std::string& name) {
    ++opened;
    EXPECT_EQ(id, plain_);
    EXPECT_EQ(name, "Plain");
  };
  struct Case {
    const char* name;
    bool rights;
  };
  // The run with rights has to come first, since the other one clears them and nothing restores
  // them.
  for (const Case& c : {Case{"administrator", true}, Case{"no rights", false}}) {
    SCOPED_TRACE(c.name);
    if (!c.rights) app_->DM().XnAdml.Clear();
    ASSERT_TRUE(RunInsert("AAddFieldText", [&](TFAddObjectsToRich& d) {
      TXnItemSections& sec = *d.Sections(xnpoFieldText);
      // Empties the name and the class list first, so that the check after the question shows they
      // were really filled again.
      sec.ClearTabCss->click();
      EXPECT_EQ(sec.StyleName->text(), "");
      EXPECT_EQ(sec.ClassBox->count(), 0);
      ASSERT_TRUE(WithModal<TFApplyEditStyles>([&] { sec.GetTabCss->click(); }, [&](TFApplyEditStyles& ask) {
        EXPECT_EQ(ask.windowTitle(), "Apply or Edit CSS Styles");
        // Without rights the edit button is off, so that run leaves by the apply button instead.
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

// --- Rule and counter ------------------------------------------------------------------------

TEST_F(AddObjectsTest, ARuleKeepsItsWidthAndClassThroughAnEdit) {
  // The class chooser is filled from this style set, so it has to be set before the dialog opens.
  Dialog().StyleId = plain_;
  ASSERT_TRUE(RunInsert("AAddHorizontalRule", [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoHorizontalRule);
    EXPECT_EQ(c.Text(c.RowOf("linewidth")), "100");
    EXPECT_EQ(c.Text(c.RowOf("lineheight")), "2");
    EXPECT_EQ(c.Text(c.RowOf("measure")), "pixels");
    EXPECT_EQ(c.Text(c.RowOf("align")), "Default");
    // A rule has usable starting values for all its rows, so it can go in untouched.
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
  // The rule is searched for by its class, and the caret is placed on it before SetItem binds the
  // dialog to it.
  auto* rule = find_rule();
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->FLineWidth, 100);
  EXPECT_EQ(rule->FLineHeight, 2);
  EXPECT_EQ(rule->FLWMeasure, xnhtmlmAbsolute);
  // ".big" in the chooser is stored as "big", and edit mode shows it without the dot. Storing it a
  // second time must not change it further.
  EXPECT_EQ(rule->FFieldStyle.FStyleClassName, "big");

  ASSERT_TRUE(Dialog().SetItem(ed_.get(), rule));
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { Dialog().ShowModal(); }, [&](TFAddObjectsToRich& d) {
    TXnFieldControls& c = *d.Controls(xnpoHorizontalRule);
    EXPECT_EQ(c.Text(c.RowOf("linewidth")), "100");
    EXPECT_EQ(c.Text(c.RowOf("measure")), "pixels");
    EXPECT_EQ(d.Sections(xnpoHorizontalRule)->ClassBox->currentText(), "big");
    d.OkButton()->click();
  }));
  // Looked up again because the OK replaced the rule. Nothing was changed on the page, so width,
  // measure and class must all be the same.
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
    // The count is an ASSERT because the last entry is then addressed by its index: 17 types, so
    // index 16.
    ASSERT_EQ(box->count(), 17);
    box->setCurrentIndex(16);
    // The signal of a user's choice, without which the page would not count the type as chosen.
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
    // In edit mode the row shows the caption of the stored type, and the page is complete at once.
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
  // The page text is item 0, so the table becomes item 1, the number that Table() relies on. The
  // table kind is registered before the table is made, and the layout is refreshed before the
  // caret goes onto it.
  void AddTable(int rows, int cols) {
    RegisterXNTableItem();
    Data().AddItem("", TXNTableItemInfo::CreateEx(rows, cols, &Data()));
    ed_->Format();
    // The table commands find the editor through this setting. Two tests take it away while the
    // dialog is open to show that the dialog can stand in for it.
    app_->EditorActions().XNA.DefaultControl = ed_.get();
    Data().SetCaretToItem(1, 0);
  }
  // Looks the table up by its number on each call. It needs AddTable to have run, since the result
  // of the cast is used without a check.
  TXNTableItemInfo& Table() { return *dynamic_cast<TXNTableItemInfo*>(Data().GetItem(1)); }
  // Runs a table command and, in the property dialog it opens, `with`.
  bool Properties(const char* command, const std::function<void(TFAddObjectsToRich&, TXnFieldControls&)>& with) {
    // Passes `with` the controls of whichever page the command opened, so the same helper serves
    // the table page and the cell page.
    return WithModal<TFAddObjectsToRich>([&] { EXPECT_TRUE(app_->EditorActions().Execute(command)) << command; },
                                         [&](TFAddObjectsToRich& d) { with(d, *d.Controls(d.PageIndex)); });
  }
  static void Choose(TXnFieldControls& c, const char* tag, int index) {
    auto* box = qobject_cast<QComboBox*>(c.Control(c.RowOf(tag)));
    ASSERT_NE(box, nullptr) << tag;
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
  }
  // A plain text row is treated as typed by the user. Other rows, such as the colours, take their
  // value through SetText, where a colour is given as its number.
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
    // Sums up the table's own settings for a comparison before a commit and after its undo. The
    // sign of the width is included, so percent and pixels do not look alike.
    TXNTableItemInfo& t = Table();
    return std::to_string(t.FBestWidth) + "/" + std::to_string(t.FBestHeight) + " pad " +
           std::to_string(t.FCellPadding) + " sp " + std::to_string(t.FCellSpacing) + " b " +
           std::to_string(t.FBorderWidth) + " c " + std::to_string(t.FColor) + " bc " +
           std::to_string(t.FBorderColor) + " " + std::to_string(t.Rows().Count()) + "x" +
           std::to_string(t.Rows().GetColCount()) + " a " + std::to_string(t.FHAlign);
  }
};

// Each case commits, checks the table, undoes and compares with the state before, then commits
// again. The undo has to restore everything in one step, however many settings were changed.
TEST_F(TablePagesTest, TheTablePageWritesThroughTheSettersAndOneUndoRevertsIt) {
  AddTable(5, 2);
  // A negative width means percent: -50 is shown as 50 with the type "Percent".
  Table().SetBestWidth(-50);
  Table().FCellPadding = 5;
  Table().FCellSpacing = 7;
  struct Case {
    const char* name;
    std::function<void(TFAddObjectsToRich&, TXnFieldControls&)> edit;
    std::function<void(TXNTableItemInfo&)> check;
  };
  // The cases build on one another. The third empties the width that the first turned into 50
  // pixels, and the second relies on the padding and spacing set above.
  const Case cases[] = {
      {"a width of -50 shows 50 percent; as pixels it is +50",
       [&](TFAddObjectsToRich&, TXnFieldControls& c) {
         EXPECT_EQ(c.Text(c.RowOf("width")), "50");
         EXPECT_EQ(c.Text(c.RowOf("widthtype")), "Percent");
         // On the table page entry 1 of this chooser stands for pixels. The cell page has the two
         // the other way round, with pixels at 0 and percent at 1.
         Choose(c, "widthtype", 1);
       },
       [](TXNTableItemInfo& t) { EXPECT_EQ(t.FBestWidth, 50); }},
      {"empty padding and spacing give 1 and 2",
       [&](TFAddObjectsToRich&, TXnFieldControls& c) {
         EXPECT_EQ(c.Text(c.RowOf("padding")), "5");
         // An emptied padding becomes 1 and an emptied spacing 2, so neither keeps the old 5 and 7
         // nor falls to 0.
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
         // Emptying the width takes its type away at once, while the dialog is still open. The
         // commit then stores 0, which stands for no width.
         EXPECT_EQ(c.Text(c.RowOf("widthtype")), "");
       },
       [](TXNTableItemInfo& t) { EXPECT_EQ(t.FBestWidth, 0); }},
      {"empty web colours: text colour border, no background",
       [&](TFAddObjectsToRich&, TXnFieldControls& c) {
         // "No colour" means different things to the two rows: the border falls back to the text
         // colour, while the background really has none.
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
    // The number of undo steps before the commit. One more afterwards shows that all changes went
    // into a single step.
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

// Follows the rows that are cut off and the ones that are added. Cutting removes them at the end,
// and new rows take over the settings of the last one left.
TEST_F(TablePagesTest, RowsGoFromFiveToThreeAndBackLikeTheLastRow) {
  AddTable(5, 2);
  // Row 2 is the last one left when five rows become three. Its height of 33 marks it, so the rows
  // 3 and 4 added later can be recognised as made after it.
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
  // Each commit is one undo step: the first undo goes from five rows back to three, the second
  // from three to the original five.
  ed_->Undo();
  EXPECT_EQ(Table().Rows().Count(), 3);
  ed_->Undo();
  EXPECT_EQ(Table().Rows().Count(), 5);
}

// The number rows of the property dialog are the editor's spin edits: their
// arrows step within the row's range and OK takes what they show.
TEST_F(TablePagesTest, NumberRowsAreSpinEditsWhoseArrowsStepInTheirRange) {
  AddTable(2, 2);
  ASSERT_TRUE(Properties("XNActionTableProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
    auto* rows = dynamic_cast<TXnSpinEdit*>(c.Control(c.RowOf("rows")));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(c.Text(c.RowOf("rows")), "2");
    // Two steps up from 2 give 4, and that is the number of rows the table has after OK.
    rows->Spin(1);
    rows->Spin(1);
    EXPECT_EQ(c.Text(c.RowOf("rows")), "4");
    // Not below the row's least value.
    auto* cols = dynamic_cast<TXnSpinEdit*>(c.Control(c.RowOf("cols")));
    ASSERT_NE(cols, nullptr);
    // The table has two columns. The first step down reaches 1 and the next two change nothing, so
    // a single step up gives 2 again.
    for (int i = 0; i < 3; ++i) cols->Spin(-1);
    EXPECT_EQ(c.Text(c.RowOf("cols")), "1");
    cols->Spin(1);
    d.OkButton()->click();
  }));
  EXPECT_EQ(Table().Rows().Count(), 4);
  EXPECT_EQ(Table().Rows().GetColCount(), 2);
}

// With several cells selected, a row whose cells differ is shown blank, and a blank row must not
// be written. A typed value goes to all selected cells.
TEST_F(TablePagesTest, MixedCellsKeepTheirValuesUnlessOneIsTyped) {
  AddTable(2, 2);
  TXNTableItemInfo& t = Table();
  t.GetCells(0, 0)->FBestWidth = 100;
  t.GetCells(0, 1)->FBestWidth = 200;
  // Set on one cell out of four, so the box can be neither on nor off and has to show the third
  // state.
  t.GetCells(0, 0)->FCellNoWrap = true;
  // Lists the widths row by row, so "100 200 0 0 " is the first row followed by the second.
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
  // The second case types 100, which the first cell already has. It must still reach the others,
  // so the page has to tell "typed" from "unchanged" by more than comparing with one cell. In the
  // third, 150 percent is limited to 100 and stored with a minus sign.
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
    // Selects all four cells, from 0,0 to 1,1. The selection is set anew in each round because the
    // command works on it.
    t.Select(0, 0, 1, 1);
    const std::string before = widths();
    const int undo_groups = Data().UndoList.Count();
    ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      EXPECT_EQ(d.PageIndex, xnpoTableCell);
      // Only in the first round do the cells still differ. After that they share one width, and
      // the blank row and the third state would have to be checked differently.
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
    // The first case changes no width, so there is nothing here to undo. The other two are undone
    // and then committed again, which leaves their result for the next round.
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

// The chooser's position and the stored value are mapped in both directions. The functions are
// checked by themselves first and then through the page, by committing a choice and opening the
// cell again.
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
    // The cell is selected again before the second opening, which reads the stored alignment back
    // into the chooser.
    Table().Select(0, 0, 0, 0);
    ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      EXPECT_EQ(qobject_cast<QComboBox*>(c.Control(c.RowOf("halign")))->currentIndex(), k.index);
      d.CancelButton()->click();
    }));
  }
}

// A colour given on the cell page goes to every selected cell; the colour
// left alone keeps each cell's own.
TEST_F(TablePagesTest, ACellColourGivenGoesToEverySelectedCellAndTheOtherStaysEachCellsOwn) {
  // Both cells get their own background and border first, so an untouched row has two different
  // values that could be overwritten.
  AddTable(2, 2);
  TXNTableItemInfo& t = Table();
  t.GetCells(0, 0)->FColor = clRed;
  t.GetCells(0, 1)->FColor = clBlue;
  t.GetCells(0, 0)->FBorderColor = clYellow;
  t.GetCells(0, 1)->FBorderColor = clAqua;
  // Gives the background first and then the border, the order in which the expected pairs are
  // written.
  const auto colours = [&t](int col) {
    return std::pair{t.GetCells(0, col)->FColor, t.GetCells(0, col)->FBorderColor};
  };
  struct Case {
    const char* tag;
    TColor given;
    std::pair<TColor, TColor> first, second;  // (background, border) of each cell after
  };
  // The second case continues from the first: by then both borders are lime, and they must stay so
  // while the backgrounds turn fuchsia.
  const Case cases[] = {{"bordercolor", clLime, {clRed, clLime}, {clBlue, clLime}},
                        {"color", clFuchsia, {clFuchsia, clLime}, {clFuchsia, clLime}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tag);
    t.Select(0, 0, 0, 1);
    ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      Set(c, k.tag, QString::number(static_cast<int>(k.given)));
      d.OkButton()->click();
    }));
    EXPECT_EQ(colours(0), k.first);
    EXPECT_EQ(colours(1), k.second);
  }
}

// The merge and split buttons work on the document while the dialog is open, unlike the other
// rows, which wait for OK. The page has to load the cells again after a merge, since the selection
// is no longer what it showed.
TEST_F(TablePagesTest, MergeAndSplitActAtOnceAndThePageShowsTheCellsAfresh) {
  AddTable(2, 2);
  TXNTableItemInfo& t = Table();
  // Two different widths make the row blank at first. When it shows a number after the merge, the
  // page has been loaded again.
  t.GetCells(0, 0)->FBestWidth = 40;
  t.GetCells(0, 1)->FBestWidth = 60;
  const std::string xnf = Xnf();
  t.Select(0, 0, 0, 1);
  const int undo_groups = Data().UndoList.Count();
  ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
    // The dialog has the focus: the commands find the table through the
    // dialog, not through a default editor.
    app_->EditorActions().XNA.DefaultControl = nullptr;
    EXPECT_EQ(c.Text(c.RowOf("width")), "") << "two widths";
    ASSERT_NE(d.MergeButton(), nullptr);
    bool captioned = false;
    // The captions are compared letter by letter, spelling and spaces included, so a corrected
    // label in the dialog would need the same change here.
    for (QLabel* label : d.PageWidget(xnpoTableCell)->findChildren<QLabel*>())
      captioned = captioned || label->text() == "Merge  / Split";
    EXPECT_TRUE(captioned);
    for (const char* caption : {"Horzontal", "Vertical", "No Wrap", "Header", "Bkg Image"}) {
      bool found = false;
      for (QLabel* label : d.PageWidget(xnpoTableCell)->findChildren<QLabel*>())
        found = found || label->text() == caption;
      for (QCheckBox* box : d.PageWidget(xnpoTableCell)->findChildren<QCheckBox*>())
        found = found || box->text() == caption;
      EXPECT_TRUE(found) << caption;
    }
    EXPECT_EQ(d.MergeButton()->text(), "Merge Cells");
    EXPECT_EQ(d.SplitButton()->text(), "Split Cells");
    EXPECT_TRUE(d.MergeButton()->isEnabled());
    testing::Screenshot(d, "add_objects_cell_merge.png");
    d.MergeButton()->click();
    // Merged at once; the page now shows the one merged cell.
    ASSERT_NE(t.GetCells(0, 0), nullptr);
    // After the merge the first cell spans two columns, and the place of the second holds no cell:
    // GetCells gives null there. Code that walks over the cells has to expect that.
    EXPECT_EQ(t.GetCells(0, 0)->FColSpan, 2);
    EXPECT_EQ(t.GetCells(0, 1), nullptr);
    EXPECT_EQ(c.Text(c.RowOf("width")), std::to_string(t.GetCells(0, 0)->FBestWidth));
    EXPECT_FALSE(d.MergeButton()->isEnabled()) << "one cell is left";
    EXPECT_TRUE(d.SplitButton()->isEnabled());
    // Split back into its original columns through the split dialog.
    EXPECT_TRUE(WithModal<TFSplitForm>([&] { d.SplitButton()->click(); }, [](TFSplitForm& f) {
      // The split dialog opens with the box for columns already ticked, so choosing to unmerge is
      // enough to get both cells back.
      EXPECT_TRUE(f.CBUnmergeCols()->isChecked());
      f.RBUnmerge()->setChecked(true);
      f.accept();
    }));
    EXPECT_NE(t.GetCells(0, 1), nullptr);
    EXPECT_EQ(t.GetCells(0, 0)->FColSpan, 1);
    d.CancelButton()->click();
  }));
  // The default editor is set again before the checks and the undo that follow the dialog.
  app_->EditorActions().XNA.DefaultControl = ed_.get();
  // Cancel does not take back what the buttons did; Undo does, one step
  // each.
  EXPECT_EQ(Data().UndoList.Count(), undo_groups + 2);
  // The first undo takes back the split, so the second place is empty again. The next one takes
  // back the merge, and the whole document must then equal the text saved at the start.
  ed_->Undo();
  EXPECT_EQ(t.GetCells(0, 1), nullptr);
  ed_->Undo();
  EXPECT_EQ(Xnf(), xnf);
}

TEST_F(TablePagesTest, VerticalAlignmentActsAtOnceExceptBaseline) {
  AddTable(2, 2);
  TXNTableItemInfo& t = Table();
  // Writes one digit for each cell, row by row. With column 0 selected, the first and third digits
  // change and the others have to stay 0.
  const auto valigns = [&] {
    std::string s;
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 2; ++col) s += std::to_string(static_cast<int>(t.GetCells(r, col)->FVAlign));
    return s;
  };
  struct Case {
    int index;
    const char* at_once;  // the cells right after the choice
  };
  // Rows 0 and 1 of column 0 take part.
  const Case cases[] = {{1, "1010"}, {2, "2020"}, {3, "3030"}, {0, "0000"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    t.Select(0, 0, 1, 0);
    ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      // Without a default editor the alignment command can find the table only through the dialog,
      // as it has to when the dialog has the focus.
      app_->EditorActions().XNA.DefaultControl = nullptr;
      Choose(c, "valign", k.index);
      EXPECT_EQ(valigns(), k.at_once);
      d.CancelButton()->click();
    }));
    app_->EditorActions().XNA.DefaultControl = ed_.get();
    EXPECT_EQ(valigns(), k.at_once) << "acted at once: Cancel keeps it";
  }
  // "Baseline" waits for OK.
  t.GetCells(0, 0)->FVAlign = xncMiddle;
  t.GetCells(1, 0)->FVAlign = xncMiddle;
  t.Select(0, 0, 1, 0);
  ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
    Choose(c, "valign", 4);
    EXPECT_EQ(valigns(), "2020");
    d.OkButton()->click();
  }));
  EXPECT_EQ(valigns(), "4040");
}

// Sets attributes of many sorts in one commit: check boxes, a picture id, a width and the sections
// for id and title. All of them must go into one undo step, including those not kept in the cell's
// own fields.
TEST_F(TablePagesTest, OneUndoRevertsEveryCellAttributeTheCommitWrote) {
  AddTable(2, 2);
  TXNTableItemInfo& t = Table();
  // One selected cell is a header and the other is not, so the box opens in its third state.
  // Ticking it must reach both.
  t.GetCells(0, 1)->FCellHeader = true;  // the header box starts grayed
  const std::string xnf = Xnf();
  t.Select(0, 0, 0, 1);
  const int undo_groups = Data().UndoList.Count();
  ASSERT_TRUE(Properties("XnActionCellProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
    qobject_cast<QCheckBox*>(c.Control(c.RowOf("nowrap")))->setCheckState(Qt::Checked);
    auto* header = qobject_cast<QCheckBox*>(c.Control(c.RowOf("header")));
    EXPECT_EQ(header->checkState(), Qt::PartiallyChecked);
    header->setCheckState(Qt::Checked);
    // The picture is given by its id through SetText, so no picker is opened; the commit stores
    // the number.
    c.SetText(c.RowOf("bgimage"), "7");
    Set(c, "width", "55");
    Choose(c, "widthtype", 0);
    TXnItemSections* sec = d.Sections(xnpoTableCell);
    ASSERT_NE(sec, nullptr);
    sec->Id->setText("cellid");
    sec->Title->setText("A cell");
    d.OkButton()->click();
  }));
  for (int col = 0; col < 2; ++col) {
    SCOPED_TRACE(col);
    const TXNTableCellData& cell = *t.GetCells(0, col);
    EXPECT_TRUE(cell.FCellNoWrap);
    EXPECT_TRUE(cell.FCellHeader);
    EXPECT_EQ(cell.FBgImageId, 7);
    EXPECT_EQ(cell.FBestWidth, 55);
    EXPECT_EQ(cell.FieldStyle().FId, "cellid");
    EXPECT_EQ(cell.FieldStyle().FTitle, "A cell");
  }
  EXPECT_FALSE(t.GetCells(1, 0)->FCellNoWrap) << "not selected";
  EXPECT_EQ(Data().UndoList.Count(), undo_groups + 1);
  ed_->Undo();
  // The whole document is compared, which covers both cells and whatever else the commit might
  // have touched.
  EXPECT_EQ(Xnf(), xnf);
  // And Redo brings the whole commit back.
  ed_->Redo();
  // Looks at one attribute of each sort after the redo: an id from the sections, a picture and a
  // header flag.
  EXPECT_EQ(t.GetCells(0, 0)->FieldStyle().FId, "cellid");
  EXPECT_EQ(t.GetCells(0, 1)->FBgImageId, 7);
  EXPECT_TRUE(t.GetCells(0, 0)->FCellHeader);
}

// The id belongs to the table's style and the border width to the table itself. They are written
// in one commit and must come back together with one undo.
TEST_F(TablePagesTest, TheTablesStyleLanguageAndEventsUndoWithTheRest) {
  AddTable(2, 2);
  const std::string xnf = Xnf();
  ASSERT_TRUE(Properties("XNActionTableProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
    TXnItemSections* sec = d.Sections(xnpoTable);
    ASSERT_NE(sec, nullptr);
    sec->Id->setText("prices");
    Set(c, "border", "3");
    d.OkButton()->click();
  }));
  EXPECT_EQ(Table().FFieldStyle.FId, "prices");
  EXPECT_EQ(Table().FBorderWidth, 3);
  ed_->Undo();
  EXPECT_EQ(Xnf(), xnf);
}

// Opening the page and pressing OK must not turn a system colour into a fixed one. The page shows
// such a colour by its present value, so what is shown differs from what is stored, and an
// untouched row must not be written back.
TEST_F(TablePagesTest, TheDefaultBorderColourShowsAsDefaultAndStaysUntouched) {
  AddTable(2, 2);
  ASSERT_EQ(Table().FBorderColor, clWindowText);
  Table().FColor = clWindow;  // a system colour as background
  const std::string xnf = Xnf();
  // Returns null when the row is not a colour pair; the border's is checked before it is used.
  const auto pair = [](TXnFieldControls& c, const char* tag) {
    return dynamic_cast<TXnColorPair*>(c.Control(c.RowOf(tag)));
  };
  ASSERT_TRUE(Properties("XNActionTableProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
    TXnColorPair* border = pair(c, "bordercolor");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->Edit()->text(), "");
    // The field is empty and the word stands in it as a placeholder, so it is not taken for a
    // typed value.
    EXPECT_EQ(border->Edit()->placeholderText(), "Default");
    // The background shows the colour the system colour stands for.
    EXPECT_EQ(pair(c, "color")->Edit()->text(), "#FFFFFF");
    testing::Screenshot(d, "add_objects_table_colours.png");
    d.OkButton()->click();
  }));
  // Both are still the system colours and not the "#FFFFFF" that the page displayed. The
  // comparison of the whole document confirms that nothing else was written.
  EXPECT_EQ(Table().FBorderColor, clWindowText);
  EXPECT_EQ(Table().FColor, clWindow);
  EXPECT_EQ(Xnf(), xnf);
  // A typed colour is taken; emptied, the border is the default again.
  struct Case {
    QString typed;
    TColor border;
  };
  // The second case needs the first: the border has to be red before emptying the field can show
  // that it returns to the default. The background is not touched in either and must stay the
  // system colour.
  for (const Case& k : {Case{"#FF0000", clRed}, Case{"", clWindowText}}) {
    SCOPED_TRACE(k.typed.toStdString());
    ASSERT_TRUE(Properties("XNActionTableProperties1", [&](TFAddObjectsToRich& d, TXnFieldControls& c) {
      QLineEdit* edit = pair(c, "bordercolor")->Edit();
      edit->setText(k.typed);
      Q_EMIT edit->textEdited(k.typed);
      d.OkButton()->click();
    }));
    EXPECT_EQ(Table().FBorderColor, k.border);
    EXPECT_EQ(Table().FColor, clWindow);
  }
}

// --- Hyperlinks and query fields --------------------------------------------------------------

// A site with linkable families: pages, mail links and web objects, each
// under its root folder, and one site language.
class LinkPagesTest : public AddObjectsTest {
 protected:
  // Seeds one family for each sort of link target. The rows go in after login, and the folder
  // names are also the names of the sections the link page offers.
  void SetUp() override {
    AddObjectsTest::SetUp();
    const int site = std::stoi(db_.Query("SELECT id FROM rtree WHERE type = 'site'")[0][0]);
    const int pages = Insert("folder", site, "PAGES", "htmlpage", "0001", 0);
    home_ = Insert("item", pages, "Home", "htmlpage", "", 1);
    const int mail = Insert("folder", site, "MAIL", "weblinkmailto", "0001", 0);
    write_ = Insert("item", mail, "Write us", "weblinkmailto", "", 1);
    files_ = Insert("folder", site, "FILES", "webobjfile", "0001", 0);
    // Manual and Sheet have the same type and parent and differ in the sst value, "0003" against
    // "0002". The tests expect two different link kinds for them.
    manual_ = Insert("item", files_, "Manual", "webobjfile", "0003", 1);
    sheet_file_ = Insert("item", files_, "Sheet", "webobjfile", "0002", 1);
    TXnFieldListCollection& langs = app_->DM().XnFieldListLang.FFieldListItems;
    // A Russian entry is added only when no language label starts with "ru", so the list has one
    // in any case and does not get a second.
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
    // The section chooser has to be told of the choice by hand. The tree then shows that section's
    // targets, so it is searched only after this.
    Q_EMIT sec.LinkControl->activated(index);
    for (int i = 0; i < sec.Links->topLevelItemCount(); ++i) sec.Links->topLevelItem(i)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*sec.Links, node);
    ASSERT_NE(item, nullptr) << node.toStdString();
    testing::ClickItem(*sec.Links, item);
  }
  // Runs the link command and passes `with` the dialog together with the link section of the
  // hyperlink page.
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
  // One number stands for several kinds of target. Positive ids of the site tree are looked up by
  // their row, a language is the negative of its number, and two constants mean the special
  // targets. 0 and an id without a row mean no link.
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
  // 4 is a valid target. The values next to the range, 5 and -1, give no target instead of an
  // arbitrary one.
  EXPECT_EQ(TXnLinkSection::IntToHyperLinkTarget(4), xnhltrTop);
  EXPECT_EQ(TXnLinkSection::IntToHyperLinkTarget(5), xnhltrNone);
  EXPECT_EQ(TXnLinkSection::IntToHyperLinkTarget(-1), xnhltrNone);
}

// Without a selection the command inserts new text that carries the link. The text is filled in
// from the target's name, so a click on a target is enough to complete the page.
TEST_F(LinkPagesTest, ASpecialTargetGoesInAsANewLinkedText) {
  ASSERT_TRUE(RunLink([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
    EXPECT_TRUE(d.bIns);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    const int special = sec.LinkControl->findText("Special");
    ASSERT_GE(special, 0);
    sec.LinkControl->setCurrentIndex(special);
    Q_EMIT sec.LinkControl->activated(special);
    // The two special targets are not rows of the site. They are offered under a section of their
    // own, in this order.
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
  // The linked text became an item of its own at the caret, with the suggested text unchanged.
  EXPECT_EQ(Data().GetItemText(Data().GetCurItemNo()), "In Gallery");
}

// With a selection the command puts the link on the existing text, so the dialog is not in insert
// mode and the text cannot be edited.
TEST_F(LinkPagesTest, ALongSelectionIsShownCutAndTakesTheLink) {
  const std::string long_text(150, 'x');
  AddText(Data(), long_text, 0, 0);
  ed_->Format();
  // Offsets count from 1, so 1 to 151 covers all 150 characters of item 1.
  ed_->SetSelectionBounds(1, 1, 1, 151);
  ASSERT_TRUE(RunLink([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
    EXPECT_FALSE(d.bIns);
    // The field shows the first 100 characters and three dots, while HtmlLinkSelText keeps all
    // 150. Cutting is for display alone.
    EXPECT_EQ(sec.LinkText->text().toStdString(), std::string(100, 'x') + "...");
    EXPECT_FALSE(sec.LinkText->isEnabled());
    EXPECT_EQ(d.HtmlLinkSelText, long_text);
    Pick(sec, "Lang", ToQString(XnFieldLanguageToLongString(xnflRussian)));
    EXPECT_EQ(sec.Info->text().toStdString(),
              "Link to: \"" + XnFieldLanguageToLongString(xnflRussian) + "\" lang page");
    // A language has no row in the site tree, so its link id is the negative of the language
    // number.
    EXPECT_EQ(sec.currentLinkId, -static_cast<int>(xnflRussian));
    EXPECT_TRUE(d.OkButton()->isEnabled());
    testing::Screenshot(d, "add_objects_page_21_selection.png");
    d.OkButton()->click();
  }));
  bool found = false;
  // The item that took the link is searched for among all of them. The flag is needed because a
  // loop that finds no link would otherwise pass without checking anything.
  for (int i = 0; i < Data().GetItemCount(); ++i) {
    const TXnHtmlLink* link = Data().GetItem(i)->GetHtmlLink();
    if (link == nullptr || !link->IsLinked()) continue;
    found = true;
    EXPECT_EQ(link->FLinkId, -static_cast<int>(xnflRussian));
    EXPECT_EQ(link->FLinkType, xnhltLang);
  }
  EXPECT_TRUE(found);
}

// The kind of the target decides which settings apply. A web object may have a target window,
// while a mail link locks the target, the anchor and the window settings.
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
    // Clicking the folder drops the web object chosen before, and OK goes off again. An old choice
    // must not survive a click on something that cannot be linked to.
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

// The chooser window has a test of its own. This one covers the link page's side: when the button
// may be used and what each way of leaving the chooser does to the anchor field.
TEST_F(LinkPagesTest, TheAnchorsListFillsTheAnchorOfTheChosenPage) {
  // The page shows a text holding two anchors.
  const int texts = Insert("folder", 0, "TEXTS", "htmobjtext", "0001", 0);
  const int text = Insert("item", texts, "Home text", "htmobjtext", "0002", 1);
  TXnVellumEdit doc(&sheet_);
  AddText(doc.EditData(), "Welcome", 0, 0);
  doc.EditData().AddItem("", TXNDBAnchorInfo::CreateEx(&doc.EditData(), "top"));
  doc.EditData().AddItem("", TXNDBAnchorInfo::CreateEx(&doc.EditData(), "prices"));
  std::string xnf;
  doc.EditData().SaveXNFToStream(xnf, clWhite, nullptr, nullptr, false);
  db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('htmobjtext'," + std::to_string(text) +
           ",'<data>" + xnf + "</data>',1)");
  // Ties the text to the page "Home". The chooser looks for anchors by page, so the list would
  // have nothing to show without this row.
  db_.Exec("INSERT INTO used (id,label,uid,did,lang) VALUES (902,'textpage'," + std::to_string(text) + "," +
           std::to_string(home_) + ",'en')");

  // Picks `row` in the chooser the button opens (-1: none), then OK or Cancel.
  auto choose = [](TXnLinkSection& sec, int row, bool ok) {
    return WithModal<TFChoiceAnchor>([&] { sec.AnchorList->click(); }, [&](TFChoiceAnchor& c) {
      // The chooser must search the page that is linked to at this moment.
      EXPECT_EQ(c.PageId, sec.currentLinkId);
      ASSERT_EQ(c.List()->count(), 2);
      EXPECT_EQ(c.List()->item(0)->text(), "top");
      EXPECT_EQ(c.List()->item(1)->text(), "prices");
      if (row >= 0) c.List()->setCurrentRow(row);
      if (ok) {
        c.accept();
      } else {
        c.reject();
      }
    });
  };
  ASSERT_TRUE(RunLink([&](TFAddObjectsToRich& d, TXnLinkSection& sec) {
    EXPECT_EQ(sec.AnchorList->toolTip(), "Anchors List");
    // Nothing linked yet, or a mail link: there is no page to look in.
    EXPECT_FALSE(sec.AnchorList->isEnabled());
    Pick(sec, "MAIL", "Write us");
    // A mail link enables the link but offers no page, so the anchor button stays off until a page
    // is chosen.
    EXPECT_FALSE(sec.AnchorList->isEnabled());
    Pick(sec, "PAGES", "Home");
    ASSERT_TRUE(sec.AnchorList->isEnabled());
    ASSERT_TRUE(choose(sec, 1, true));
    EXPECT_EQ(sec.AnchorLink->text(), "prices");
    // Left without OK, the field is emptied.
    ASSERT_TRUE(choose(sec, 0, false));
    EXPECT_EQ(sec.AnchorLink->text(), "");
    // OK with nothing chosen gives no anchor.
    sec.AnchorLink->setText("typed");
    // Text typed by hand does not survive either: the field takes the chooser's result, and
    // without a chosen row that is empty.
    ASSERT_TRUE(choose(sec, -1, true));
    EXPECT_EQ(sec.AnchorLink->text(), "");
    ASSERT_TRUE(choose(sec, 0, true));
    EXPECT_EQ(sec.AnchorLink->text(), "top");
    sec.LinkText->setText("Start");
    testing::Screenshot(d, "add_objects_page_21_anchor.png");
    ASSERT_TRUE(d.OkButton()->isEnabled());
    d.OkButton()->click();
  }));
  const TXnHtmlLink* link = ed_->GetCurrentItem()->GetHtmlLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->FLinkId, home_);
  // The last choice counts. The field had held "prices", nothing, a typed text and nothing again
  // before "top" was taken.
  EXPECT_EQ(link->FLinkAnchor, "top");
}

// A query field needs a type first, and a link is optional. The link section is the same as on the
// hyperlink page, but there is no link text to enter here.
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
    // The link sheet is the last one of this page; it is brought to the front for the picture.
    tabs->setCurrentIndex(tabs->count() - 1);
    testing::Screenshot(d, "add_objects_page_37.png");
    d.OkButton()->click();
  }));
  auto* field = dynamic_cast<TXnQueryField*>(ed_->GetCurrentItem());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->FFieldStyle.FFieldQueryType, xnfqFIELDQUERY);
  EXPECT_EQ(field->FFieldStyle.FFieldQuery, "q");
  // The link is stored with the field itself, so the item carries both the query and its target,
  // and edit mode has to show both.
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

// Runs the dialog without showing it: Init copies the settings in, the controls are changed, and
// GetResult writes them to another record.
TEST_F(AddObjectsTest, TheWindowFeaturesDialogWorksOnACopy) {
  TXnPageOutParams params;
  params.SetPageWidth(640);
  params.FPageStatus = false;
  TFWinOut dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Out Windows Parameters");
  dialog.Init(params);
  EXPECT_EQ(dialog.WidthEdit()->value(), 640);
  // The height was not set above, so 400 is the record's own starting value. Feature 0 shows the
  // status bar setting, and feature 6 shows whether the window can be resized.
  EXPECT_EQ(dialog.HeightEdit()->value(), 400);
  EXPECT_FALSE(dialog.Feature(0)->isChecked());
  EXPECT_TRUE(dialog.Feature(6)->isChecked());
  dialog.Feature(0)->click();
  dialog.Feature(6)->click();
  dialog.HeightEdit()->setValue(5);  // the spin box stops at 10
  EXPECT_TRUE(params.FPageResizable);  // the caller's record is untouched
  TXnPageOutParams out;
  dialog.GetResult(out);
  // The width passes through unchanged, the height is the limited 10 and not the 5 asked for, and
  // both features have the opposite of their first value.
  EXPECT_EQ(out.PageWidth(), 640);
  EXPECT_EQ(out.PageHeight(), 10);
  EXPECT_TRUE(out.FPageStatus);
  EXPECT_FALSE(out.FPageResizable);
  testing::Screenshot(dialog, "add_objects_win_out.png");
}

}  // namespace
}  // namespace lumen
