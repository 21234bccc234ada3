/*
 * Runs the special-character, form-parameter, background and text-template dialogs inside the real
 * application on an offscreen display, and checks both what they show and what they leave behind.
 * The fixture fills a database first, then starts the application, logs in and opens a text
 * object, because the dialogs act on the frame that is current. Each test opens a dialog through
 * WithModal, whose callback clicks and types while the dialog is up; results are checked after it
 * closes. Insert Symbol also needs an editor, which Editor() builds on first use and registers
 * with the data module. Stored results are checked by saving the document and loading it into a
 * second one, or by querying the database.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/html_form_param_dialog.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/objects/pickers/special_character_dialog.h"
#include "editor/objects/pickers/text_pickers.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/rich_editor.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/view/testing/view_page.h"
#include "richtext/view/vellum_view.h"
#include "testing/offscreen_app.h"

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

namespace lumen {
namespace {

using layout_testing::AddText;
using testing::WithModal;

// A click as the user gives it.
void Click(QAbstractButton* button) {
  // The assertion returns from this helper alone: a null button fails the test, but the caller
  // carries on with its next step.
  ASSERT_NE(button, nullptr);
#ifdef LUMEN_HAVE_QTEST
  QTest::mouseClick(button, Qt::LeftButton);
#else
  // Without QTest the signal comes straight from the button, with no mouse events; click() does
  // nothing on a disabled button, so such a button still can not be pressed.
  button->click();
#endif
}

// Replaces what `edit` holds by `text`, typed.
void Type(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // The selection makes the first key replace the old content instead of adding to it.
  edit->selectAll();
#ifdef LUMEN_HAVE_QTEST
  // Backspace removes the selected text by itself, so the field is emptied even when `text` is
  // empty and keyClicks sends nothing.
  if (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
#else
  edit->setText(text);
  // setText() raises textChanged but not textEdited, so the signal that marks an edit by the user
  // is sent by hand.
  emit edit->textEdited(text);
#endif
}

// Position of `entity` in the list, which is also the number of its button in the dialog. The
// match is exact, with ampersand and semicolon; an entity that is not listed gives -1.
int EntityIndex(std::string_view entity) {
  const auto all = XnSpecialCharacterEntities();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == entity) return static_cast<int>(i);
  return -1;
}

// lumdesk as main builds it, logged in on a site with a style set, a text
// object (opened, as the text frames' dialogs are called from it), two form
// actions, backgrounds and text templates in folders.
class TextDialogsTest : public ::testing::Test {
 protected:
  // The rows are written before the application starts and logs in, and the text is opened last,
  // as it needs the logged-in main window. A fatal failure in OpenText() also counts for SetUp, so
  // gtest then skips the test body.
  void SetUp() override {
    // Qt needs its application object before the first widget is made.
    testing::OffscreenApp();
    site_ = d_.AddSite("Demo");
    d_.AddPart(site_, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang><fsizelim>1</fsizelim>");
    const int css_root = d_.AddRoot(site_, "CSS STYLES", "htmobjcss");
    css_ = d_.AddRow("item", css_root, "Plain", "htmobjcss", 1, 1, "0002");
    d_.AddPart(css_, "htmobjcss", "<css c0=\".big\" count=\"1\" />");
    const int texts = d_.AddRoot(site_, "TEXTS", "htmobjtext");
    text_ = d_.AddRow("item", texts, "Welcome", "htmobjtext", 1, 1);
    // The form dialog lists these two after its "--No Action--" entry, so Contact is index 1 and
    // Order index 2 in its Action box.
    contact_ = d_.AddRow("item", 0, "Contact", "formaction", 0, 1);
    order_ = d_.AddRow("item", 0, "Order", "formaction", 0, 2);

    app_ = std::make_unique<TLumdesk>();
    // Hooked up before the log in, so that boxes shown during the start are covered too.
    testing::RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    testing::StartAndLogIn(*app_, "webmaster");
    OpenText();
  }
  // Takes things down against the order in which they depend on each other: first the callback
  // that hands out rich_, then rich_, which refers to *ed_, then ed_, then the application. app_
  // is null if SetUp stopped before making it.
  void TearDown() override {
    if (app_) app_->DM().Dialogs.TopLevelEditor = nullptr;
    rich_.reset();
    ed_.reset();
    app_.reset();
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }

  // Opens the text object from its tree, as the user does before the text
  // frame calls any of these dialogs.
  void OpenText() {
    // Also called in the middle of a test, to bring the text frame back after a case has deleted
    // it.
    QTreeWidget* tree = W().TreeWidget("TVTextObjects");
    ASSERT_NE(tree, nullptr);
    testing::ShowControl(W(), tree);
    // The text sits below the tree's root, so the branches are opened before its item is looked up
    // and clicked.
    tree->expandAll();
    QTreeWidgetItem* item = testing::FindItem(*tree, "Welcome");
    ASSERT_NE(item, nullptr);
    testing::ClickItem(*tree, item);
    // The form dialog writes its values only while a text frame is current, so a wrong frame here
    // would make later checks fail for the wrong reason.
    ASSERT_EQ(Dm().Frames.CurrentLUMGATEFrame(), xnlumgateOBJECTTEXT);
  }

  // A text editor as a text frame shows it, handed to the data module as
  // the frame's: one paragraph, the caret at its end.
  TCustomXnVellumEdit& Editor() {
    // Built once per test: later calls return the same editor with its content and caret, so
    // insertions add up.
    if (!ed_) {
      view_testing::SetUpSheet(sheet_);
      ed_ = std::make_unique<TXnVellumEdit>(&sheet_);
      ed_->resize(480, 200);
      TXNEditXNData& d = ed_->EditData();
      // The sheet is given this editor's canvas before the text is added and formatted.
      sheet_.XnCanvas = d.GetCanvas();
      AddText(d, "Say it", 0, 0);
      ed_->Format();
      ed_->show();
      QApplication::processEvents();
      // Offsets in a text item count from 1, so the end of the six characters of "Say it" is
      // offset 7.
      d.SetCaretToItem(0, 7);
      rich_ = std::make_unique<TXnRichEditor>(*ed_);
      // The callback reads rich_ at the time of the call and captures the fixture, so it has to be
      // cleared before rich_ goes, as TearDown does.
      Dm().Dialogs.TopLevelEditor = [this] { return rich_.get(); };
    }
    return *ed_;
  }
  // The whole document as one string; two equal strings before and after a step show that the step
  // changed nothing that is stored.
  std::string Xnf() {
    std::string s;
    Editor().SaveXNFToStream(s, false);
    return s;
  }
  // The document's character items.
  std::vector<TXnHtmlCharacterInfo*> Characters() {
    // Other kinds of item fail the cast and are passed over, so the result keeps document order.
    // The pointers still belong to the editor: collect them afresh after a change instead of
    // keeping them.
    std::vector<TXnHtmlCharacterInfo*> out;
    for (int i = 0; i < Editor().GetLineCount(); ++i)
      if (auto* c = dynamic_cast<TXnHtmlCharacterInfo*>(Editor().GetItem(i))) out.push_back(c);
    return out;
  }
  // "Insert Symbol" as the text frame's drop-down runs it, with `act` in the
  // dialog it opens.
  bool InsertSymbol(const std::function<void(TFSpecialCharacter&)>& act) {
    // Called for its side effect: it registers the editor with the data module, which has to
    // happen before the action runs.
    Editor();
    return WithModal<TFSpecialCharacter>([&] { EXPECT_TRUE(Dm().AM.Execute("AInsertSymbol")); }, act);
  }

  // A background object of `color`, `repeat` and picture `img` in `folder`.
  int AddBackground(int folder, const std::string& name, int color, const std::string& repeat, int img) {
    const int id = d_.AddRow("item", folder, name, "htmlback", 1, 1, "0002");
    // The colour is stored as a decimal number: 0xF0C080 becomes 15777920. An empty `repeat` and
    // an `img` of 0 are written as they are, which is how the "Grey" background gets no picture.
    d_.AddPart(id, "htmlback",
               "<color>" + std::to_string(color) + "</color><repeat>" + repeat + "</repeat><img>" +
                   std::to_string(img) + "</img>");
    return id;
  }
  // A 16 x 12 picture object.
  int AddPicture() {
    const int root = d_.AddRoot(site_, "Images", "htmobjimg");
    const int id = d_.AddRow("item", root, "Dots", "htmobjimg", 1, 1, "0002");
    d_.AddPart(id, "htmobjimg", testing::BmpHex(QColor(250, 220, 120)));
    return id;
  }
  // A text template whose stored text holds `lines` as paragraphs.
  int AddTemplate(int folder, const std::string& name, const std::vector<std::string>& lines) {
    const int id = d_.AddRow("item", folder, name, "tmplobjtext", 1, 1, "0002");
    // A scratch document writes the stored form, so the templates follow the format the picker
    // reads without the test spelling it out. Each line becomes one item: three lines give a
    // preview of three items.
    TXnVellum doc(&Dm().XNRStyle.Sheet());
    for (const std::string& line : lines) AddText(doc.XNData(), line, 0, 0);
    std::string xnf;
    doc.SaveXNFToStream(xnf, false);
    // A template keeps its document inside a data element, unlike the bare XNF string that the
    // other tests load.
    d_.AddPart(id, "tmplobjtext", "<data>" + xnf + "</data>");
    return id;
  }
  static void PickIn(QTreeWidget& tree, const QString& name) {
    // Fails the test when the item can not be found or clicked, but returns only from this helper,
    // so the caller's next checks still run.
    ASSERT_TRUE(testing::OpenAndClick(tree, name)) << name.toStdString();
  }
  // How the data module sees one of its lists: the picker tests expect xnisTrue while a picker
  // shows its tree and xnisNone once it has closed, which makes the next opening read the tree
  // again.
  TXnItemStatus Status(int item) { return Dm().XnStatusControl.StatusCollection().GetItem(item).Status(); }

  // The order of the members matters, as they are destroyed from last to first: the application
  // goes before the ini and the database it runs on, and the editors go before the sheet they
  // point to.
  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  int site_ = 0, css_ = 0, text_ = 0, contact_ = 0, order_ = 0;
  TXNRStyle sheet_;
  std::unique_ptr<TXnVellumEdit> ed_;
  std::unique_ptr<TXnRichEditor> rich_;
};

// ---- Special characters ----------------------------------------------------------------

TEST(SpecialCharacterEntities, EachStandsForItsCharacter) {
  // A code of 0 means that the string names no character. The cases that must give 0 lack the
  // ampersand or the semicolon, have an unknown name, no digits or a stray letter, or use the
  // hexadecimal form; 55296 is 0xD800, a surrogate, which is no character by itself.
  const struct {
    const char* entity;
    char32_t code;
  } kCases[] = {
      {"&#8220;", 0x201C}, {"&copy;", 0xA9},  {"&nbsp;", 0xA0},  {"&yuml;", 0xFF}, {"&AElig;", 0xC6},
      {"&aelig;", 0xE6},   {"&#402;", 0x192}, {"&times;", 0xD7}, {"&copy", 0},     {"copy;", 0},
      {"&nosuch;", 0},     {"&#;", 0},        {"&#12a;", 0},     {"&#0;", 0},      {"&#55296;", 0},
      {"&#x41;", 0},       {"", 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(XnEntityCharacter(c.entity), c.code) << c.entity;

  // 77 named Latin-1 entities in code order, then 22 numeric references
  // beyond Latin-1; every one names a character.
  const auto all = XnSpecialCharacterEntities();
  ASSERT_EQ(all.size(), 99u);
  for (size_t i = 0; i < all.size(); ++i) {
    const char32_t code = XnEntityCharacter(all[i]);
    EXPECT_NE(code, 0u) << all[i];
    // 77 names take indexes 0 to 76 and 22 numbers take 77 to 98, 99 in all. Since each named code
    // must be greater than the one before, no named character can appear twice.
    if (i < 77) {
      EXPECT_NE(all[i][1], '#') << all[i];
      if (i > 0) {
        EXPECT_GT(code, XnEntityCharacter(all[i - 1])) << all[i];
      }
    } else {
      EXPECT_EQ(all[i].substr(0, 2), "&#") << all[i];
      EXPECT_GT(code, 0xFFu) << all[i];
    }
  }
  // The two ends of the numeric part are pinned by value, because that part is not in code order:
  // it starts at 8218 and ends at 376.
  EXPECT_EQ(all[77], "&#8218;");
  EXPECT_EQ(all[98], "&#376;");
}

TEST_F(TextDialogsTest, CharacterButtonsShowTheirGlyphsAndFillTheField) {
  // The callback checks run while the dialog is open; it is cancelled at the end, so this test
  // inserts nothing.
  ASSERT_TRUE(InsertSymbol([](TFSpecialCharacter& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Insert Special Character");
    // Each button draws the character its entity names.
    EXPECT_EQ(dialog.Button(EntityIndex("&#8220;"))->text(), QString(QChar(0x201C)));
    EXPECT_EQ(dialog.Button(EntityIndex("&Ccedil;"))->text(), QString(QChar(0xC7)));
    EXPECT_EQ(dialog.Button(EntityIndex("&#8482;"))->text(), QString(QChar(0x2122)));
    EXPECT_EQ(dialog.Button(EntityIndex("&#8220;"))->toolTip(), "&#8220;");
    // A space leaves no ink: its button says what it is.
    EXPECT_EQ(dialog.Button(0)->text(), "nbsp");
    // 99 entities have buttons 0 to 98, so 99 is the first number past the end and must give null
    // instead of reading beyond the list.
    EXPECT_EQ(dialog.Button(99), nullptr);
    for (int i = 0; i < 99; ++i) ASSERT_NE(dialog.Button(i), nullptr) << i;
    Click(dialog.Button(EntityIndex("&copy;")));
    EXPECT_EQ(dialog.InsertEdit()->text(), "&copy;");
    // A second button replaces the field's content: "&copy;" must be gone, not followed by the new
    // entity.
    Click(dialog.Button(EntityIndex("&#8220;")));
    EXPECT_EQ(dialog.InsertEdit()->text(), "&#8220;");
    testing::Screenshot(dialog, "special_character_dialog.png");
    Click(dialog.CancelButton());
  }));
}

TEST_F(TextDialogsTest, InsertSymbolPutsTheEntityAtTheCaret) {
  const struct {
    const char* name;
    std::vector<std::string_view> buttons;
    QString typed;
    std::string stored;
  } kCases[] = {
      {"the left double quote", {"&#8220;"}, "", "&#8220;"},
      {"the second of two buttons", {"&copy;", "&reg;"}, "", "&reg;"},
      {"a text typed by hand", {"&copy;"}, "&hearts;", "&hearts;"},
  };
  // The cases share one editor, so the document grows from pass to pass and each pass compares
  // with its own count from before: 0 to 1, 1 to 2, 2 to 3.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t before = Characters().size();
    bool pressed = false;
    ASSERT_TRUE(InsertSymbol([&](TFSpecialCharacter& dialog) {
      for (std::string_view entity : c.buttons) Click(dialog.Button(EntityIndex(entity)));
      // Typing comes after the buttons and replaces what they put in the field, so "&hearts;" wins
      // over "&copy;".
      if (!c.typed.isEmpty()) Type(dialog.InsertEdit(), c.typed);
      Click(dialog.OkButton());
      // Asked inside the callback, while the dialog still exists, and after the click that sets
      // it.
      dialog.GetPressed(pressed);
    }));
    EXPECT_TRUE(pressed);
    const std::vector<TXnHtmlCharacterInfo*> chars = Characters();
    ASSERT_EQ(chars.size(), before + 1);
    // The new item stands at the caret, with no style or link of its own.
    TXnHtmlCharacterInfo* item = dynamic_cast<TXnHtmlCharacterInfo*>(Editor().GetCurrentItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FHtmlCharacter, c.stored);
    EXPECT_TRUE(item->FFieldStyle.FStyleClassName.empty());
    // An item with no link object and an item whose link leads nowhere both count as having no
    // link.
    EXPECT_FALSE(item->FHtmlLink && item->FHtmlLink->IsLinked());
    int css = 0;
    std::string html;
    // The HTML must equal the entity alone: with no style and no link, nothing may be wrapped
    // around it.
    item->SaveToHTMLString(css, html);
    EXPECT_EQ(html, c.stored);
  }
  // The insertions at the end must leave the first text item whole, neither split nor extended.
  EXPECT_EQ(Editor().EditData().GetItemText(0), "Say it");
  // The stored text reads back with the three entities after the text.
  TXnVellum again(&sheet_);
  ASSERT_TRUE(again.LoadXNFFromString(Xnf(), 0, 0, false));
  std::vector<std::string> stored;
  for (int i = 0; i < again.GetLineCount(); ++i)
    if (auto* c = dynamic_cast<TXnHtmlCharacterInfo*>(again.GetItem(i))) stored.push_back(c->FHtmlCharacter);
  // The order shows that the caret moves behind each new item: had it stayed in place, the
  // entities would read back in reverse.
  EXPECT_EQ(stored, (std::vector<std::string>{"&#8220;", "&reg;", "&hearts;"}));
}

TEST_F(TextDialogsTest, ModifyingACharacterKeepsItsLinkAndStyle) {
  TCustomXnVellumEdit& ed = Editor();
  TXnFieldStyle style;
  style.FStyleClassName = "big";
  style.FId = "q1";
  style.FTitle = "quoted";
  TXnHtmlLink link;
  // The link leads to the fixture's own text object, with an anchor and a target set as well, so
  // that the later comparison covers more than the id.
  link.SetLinkId(text_);
  link.SetLinkAnchor("top");
  link.SetLinkTarget(xnhltrBlanc);
  ASSERT_TRUE(ed.InsertHtmlCharacterInfo("", &style, nullptr, nullptr, &link, "&laquo;"));
  auto* item = dynamic_cast<TXnHtmlCharacterInfo*>(ed.GetCurrentItem());
  ASSERT_NE(item, nullptr);
  // Count and position are taken before the dialog runs, as the change may put a new object in
  // place of `item`; from then on the item is fetched by position, not through the old pointer.
  const int count = ed.GetLineCount();
  const int at = ed.GetItemNo(item);

  bool pressed = false;
  ASSERT_TRUE(WithModal<TFSpecialCharacter>([&] { pressed = TFSpecialCharacter::Modify(Dm(), ed, *item, &W()); },
                                            [](TFSpecialCharacter& dialog) {
                                              EXPECT_EQ(dialog.InsertEdit()->text(), "&laquo;");
                                              Click(dialog.Button(EntityIndex("&raquo;")));
                                              Click(dialog.OkButton());
                                            }));
  EXPECT_TRUE(pressed);
  // An equal count shows that the character was changed in place and not inserted beside the old
  // one.
  ASSERT_EQ(ed.GetLineCount(), count);
  auto* changed = dynamic_cast<TXnHtmlCharacterInfo*>(ed.GetItem(at));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->FHtmlCharacter, "&raquo;");
  EXPECT_EQ(changed->FFieldStyle.FStyleClassName, "big");
  EXPECT_EQ(changed->FFieldStyle.FId, "q1");
  EXPECT_EQ(changed->FFieldStyle.FTitle, "quoted");
  ASSERT_NE(changed->FHtmlLink, nullptr);
  EXPECT_TRUE(changed->FHtmlLink->IsSuchLink(link));
  // One undo step brings the old entity back.
  ed.Undo();
  // Fetched by position again, because undo may exchange the object as well.
  auto* undone = dynamic_cast<TXnHtmlCharacterInfo*>(ed.GetItem(at));
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(undone->FHtmlCharacter, "&laquo;");
}

TEST_F(TextDialogsTest, CancelChangesNothingInEitherMode) {
  TCustomXnVellumEdit& ed = Editor();
  // Gives the second half of the test an item to modify; the insertion leaves it current, which
  // GetCurrentItem() relies on below.
  ASSERT_TRUE(ed.InsertHtmlCharacterInfo("", nullptr, nullptr, nullptr, nullptr, "&deg;"));
  const std::string before = Xnf();

  // Starts as true, so that the false expected below can only come from the dialog.
  bool pressed = true;
  ASSERT_TRUE(InsertSymbol([&](TFSpecialCharacter& dialog) {
    Click(dialog.Button(EntityIndex("&#8220;")));
    Click(dialog.CancelButton());
    dialog.GetPressed(pressed);
  }));
  EXPECT_FALSE(pressed);
  EXPECT_EQ(Xnf(), before);

  // The cancelled insertion must also have left the caret where it was, or the item found here
  // would not be the character.
  auto* item = dynamic_cast<TXnHtmlCharacterInfo*>(ed.GetCurrentItem());
  ASSERT_NE(item, nullptr);
  pressed = true;
  ASSERT_TRUE(WithModal<TFSpecialCharacter>([&] { pressed = TFSpecialCharacter::Modify(Dm(), ed, *item, &W()); },
                                            [](TFSpecialCharacter& dialog) {
                                              Click(dialog.Button(EntityIndex("&#8220;")));
                                              Click(dialog.CancelButton());
                                            }));
  EXPECT_FALSE(pressed);
  EXPECT_EQ(Xnf(), before);
}

// ---- Form parameters -------------------------------------------------------------------

QStringList Entries(QComboBox& combo) {
  // Entries come out in list order, empty ones included, so a comparison also fixes the indexes
  // that the test selects by.
  QStringList out;
  for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
  return out;
}

TEST_F(TextDialogsTest, FormSettingsAreChosenAndStoredInTheLayout) {
  // The values stand in the order action, target, encoder, method and whether it is a form. Each
  // differs from what the dialog is made to choose, so a field that was not written back shows up.
  TXnHtmlFormParams params{order_, "_self", "", "GET", false};
  bool written = false;
  ASSERT_TRUE(WithModal<TFHtmlFormParam>([&] { written = TFHtmlFormParam::Edit(Dm(), params, &W()); },
                                         [&](TFHtmlFormParam& dialog) {
                                           EXPECT_EQ(dialog.windowTitle(), "Html Form Parameters");
                                           EXPECT_EQ(Entries(*dialog.Action()),
                                                     QStringList({"--No Action--", "Contact", "Order"}));
                                           EXPECT_FALSE(dialog.Action()->isEditable());
                                           EXPECT_EQ(dialog.Action()->currentText(), "Order");
                                           EXPECT_EQ(dialog.Target()->currentText(), "_self");
                                           EXPECT_EQ(dialog.Method()->currentText(), "GET");
                                           EXPECT_EQ(Entries(*dialog.Encoder()),
                                                     QStringList({"", "application/x-www-form-urlencoded",
                                                                  "multipart/form-data"}));
                                           // Index 0 is "--No Action--", so 1 is Contact.
                                           dialog.Action()->setCurrentIndex(1);
                                           // A frame name typed by hand.
                                           Type(dialog.Target()->lineEdit(), "mainframe");
                                           dialog.Encoder()->setCurrentIndex(2);
                                           dialog.Method()->setCurrentIndex(2);
                                           // The box starts unchecked, as the form flag is false
                                           // going in, so one click sets it.
                                           Click(dialog.IsForm());
                                           testing::Screenshot(dialog, "html_form_param_dialog.png");
                                           Click(dialog.OkButton());
                                         }));
  EXPECT_TRUE(written);
  const TXnHtmlFormParams expected{contact_, "mainframe", "multipart/form-data", "POST", true};
  // Nothing was copied by hand: Edit() filled the caller's own structure when OK was pressed.
  EXPECT_EQ(params, expected);
  // The dialog leaves the text's links to its save.
  EXPECT_EQ(d_.Count("used", "label = 'actiontext'"), 0);

  // The text keeps them in its layout record: attributes 9 to 13.
  TXnVellum doc(&Dm().XNRStyle.Sheet());
  // The layout is filled just before it is written, and only in the save-to-base mode, so calls in
  // other modes leave the layout alone. `params` is captured by reference and holds the dialog's
  // values by then.
  doc.XNData().OnLayout = [&](TXNLayoutInfo& layout, TXnDataSaveMode mode) {
    if (mode == xndsmSaveToBase) params.ToLayout(layout);
  };
  doc.LoadXNFFromString("", 0, text_, false);
  AddText(doc.XNData(), "Your name:", 0, 0);
  std::string xnf;
  ASSERT_TRUE(doc.SaveXNFToStream(xnf, false));
  const size_t start = xnf.find("<layout ");
  ASSERT_NE(start, std::string::npos) << xnf;
  // Cut off at the first closing bracket, so that attributes of later elements can not satisfy the
  // search.
  const std::string layout = xnf.substr(start, xnf.find('>', start) - start);
  // The leading space and the quotes make each match exact: without the space, 9="..." would also
  // be found inside 19="...".
  for (const std::string& attr : {" 9=\"" + std::to_string(contact_) + "\"", std::string(" 10=\"mainframe\""),
                                  std::string(" 11=\"multipart/form-data\""), std::string(" 12=\"POST\""),
                                  std::string(" 13=\"1\"")}) {
    EXPECT_NE(layout.find(attr), std::string::npos) << attr << " in " << layout;
  }
  // This document has no OnLayout handler, so the values it yields can come only from the stored
  // record.
  TXnVellum again(&Dm().XNRStyle.Sheet());
  ASSERT_TRUE(again.LoadXNFFromString(xnf, 0, text_, false));
  EXPECT_EQ(TXnHtmlFormParams::FromLayout(again.XNData().DocumentLayout), expected);
}

TEST_F(TextDialogsTest, FormDialogWritesOnlyOnOkInATextFrameAndNeverAGoneAction) {
  const TXnHtmlFormParams start{order_, "_top", "multipart/form-data", "POST", true};
  const struct {
    const char* name;
    int action;           // the text's action id going in
    bool drop_actions;    // no form action left in the database
    bool other_frame;     // the frame shown is not a text frame
    bool ok;              // OK, else Cancel
    QString shown;        // the action shown at first
    int written_action;   // -1: nothing written
  } kCases[] = {
      {"cancel", order_, false, false, false, "Order", -1},
      {"an action that was deleted", 98765, false, false, true, "--No Action--", 0},
      {"another frame shown", order_, false, true, true, "Order", -1},
      {"no form action at all", order_, true, false, true, "--No Action--", 0},
  };
  // The order of the cases matters: deleting the form actions is not undone, so that case stands
  // last, while the case that removes the frame opens the text again for the next one.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.drop_actions) d_.db.Exec("DELETE FROM rtree WHERE type = 'formaction'");
    if (c.other_frame) Dm().Frames.DeleteCurrentFrame();
    TXnHtmlFormParams params = start;
    // Only the action differs from `start`; the other fields show whether OK or Cancel touched
    // anything else.
    params.HtmlAction = c.action;
    bool written = true;
    ASSERT_TRUE(WithModal<TFHtmlFormParam>([&] { written = TFHtmlFormParam::Edit(Dm(), params, &W()); },
                                           [&](TFHtmlFormParam& dialog) {
                                             EXPECT_EQ(dialog.Action()->currentText(), c.shown);
                                             if (c.drop_actions) {
                                               EXPECT_EQ(dialog.Action()->count(), 1);
                                             }
                                             Click(c.ok ? dialog.OkButton() : dialog.CancelButton());
                                           }));
    // 0 counts as written and -1 does not. The deleted action 98765 is shown as "--No Action--"
    // and OK stores 0, while the case without a text frame presses OK too, yet keeps order_ and
    // reports false.
    EXPECT_EQ(written, c.written_action >= 0);
    TXnHtmlFormParams expected = start;
    expected.HtmlAction = c.written_action >= 0 ? c.written_action : c.action;
    EXPECT_EQ(params, expected);
    // Needed for the case after this one, which expects its OK to be written and so needs a text
    // frame.
    if (c.other_frame) OpenText();
  }
}

// ---- Background picker ------------------------------------------------------------------

TEST_F(TextDialogsTest, BackgroundPickerPreviewsChoosesAndClears) {
  // The picture comes first, because the background stores its id; its width of 16 is what the
  // preview is checked for later.
  const int picture = AddPicture();
  const int root = d_.AddRoot(site_, "BACKGROUNDS", "htmlback");
  const int sky = AddBackground(root, "Sky", 0xF0C080, "repeat-x", picture);
  const int old = d_.AddRow("folder", root, "Old", "htmlback", 1, 2);
  AddBackground(old, "Grey", 0x808080, "", 0);

  // None at first: an empty preview; a background is previewed and chosen,
  // a folder changes nothing.
  int chosen = 0;
  ASSERT_TRUE(WithModal<TFBackground>([&] { chosen = TFBackground::Pick(Dm(), -1, &W()); },
                                      [&](TFBackground& picker) {
                                        EXPECT_EQ(picker.windowTitle(), "Background");
                                        EXPECT_EQ(picker.Tree()->objectName(), "TVBackgroundList");
                                        // -1 going in means no background, shown as no colour and
                                        // no picture.
                                        EXPECT_EQ(picker.Preview()->XNData().Color, clNone);
                                        EXPECT_TRUE(picker.Preview()->GetBackBitmap().IsNull());
                                        PickIn(*picker.Tree(), "Sky");
                                        EXPECT_EQ(picker.GetValue(), sky);
                                        EXPECT_EQ(picker.Preview()->XNData().Color, 0xF0C080);
                                        EXPECT_EQ(picker.Preview()->GetBackBitmap().Width(), 16);
                                        EXPECT_EQ(picker.Preview()->GetBackgroundStyle(), bsRepeatX);
                                        PickIn(*picker.Tree(), "Old");
                                        // A click on a folder keeps the background chosen before;
                                        // the template picker, by contrast, drops its choice
                                        // there.
                                        EXPECT_EQ(picker.GetValue(), sky);
                                        EXPECT_EQ(Status(xnsiTVBackgroundList), xnisTrue);
                                        testing::Screenshot(picker, "background_picker.png");
                                        Click(picker.DoneButton());
                                      }));
  EXPECT_EQ(chosen, sky);
  // Done lets the tree be read afresh next time.
  EXPECT_EQ(Status(xnsiTVBackgroundList), xnisNone);

  // The caller's background is previewed at once and kept without a click;
  // "Not Use Background" gives -1 and an empty preview.
  ASSERT_TRUE(WithModal<TFBackground>([&] { chosen = TFBackground::Pick(Dm(), sky, &W()); },
                                      [&](TFBackground& picker) {
                                        EXPECT_EQ(picker.Preview()->XNData().Color, 0xF0C080);
                                        // Clearing empties value and preview at once but leaves
                                        // the dialog open, so Done is still needed.
                                        Click(picker.ClearButton());
                                        EXPECT_EQ(picker.GetValue(), -1);
                                        EXPECT_EQ(picker.Preview()->XNData().Color, clNone);
                                        EXPECT_TRUE(picker.Preview()->GetBackBitmap().IsNull());
                                        Click(picker.DoneButton());
                                      }));
  EXPECT_EQ(chosen, -1);
  ASSERT_TRUE(WithModal<TFBackground>([&] { chosen = TFBackground::Pick(Dm(), sky, &W()); },
                                      [](TFBackground& picker) { Click(picker.DoneButton()); }));
  EXPECT_EQ(chosen, sky);
  // The close box keeps the last choice.
  ASSERT_TRUE(WithModal<TFBackground>([&] { chosen = TFBackground::Pick(Dm(), -1, &W()); },
                                      [](TFBackground& picker) {
                                        PickIn(*picker.Tree(), "Grey");
                                        // reject() is what a dialog's close box ends in, and here
                                        // it gives the same result as Done: the choice is kept,
                                        // not dropped.
                                        picker.reject();
                                      }));
  // Checked first, as -1 would find no row. The id of "Grey" was not kept when it was made, so the
  // name is read from the database to identify it.
  EXPECT_NE(chosen, -1);
  EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id = " + std::to_string(chosen)), "Grey");
}

// ---- Text template picker ---------------------------------------------------------------

TEST_F(TextDialogsTest, TemplatePickerPreviewsTemplatesAndGivesNoneForAFolder) {
  const int root = d_.AddRoot(site_, "TEMPLATES", "tmplobjtext");
  const int columns = AddTemplate(root, "Columns", {"Top band of the page", "Left column", "Right column"});
  const int old = d_.AddRow("folder", root, "Old", "tmplobjtext", 1, 2);
  const int plain = AddTemplate(old, "Plain", {"Only one line"});
  const int gone = AddTemplate(old, "Gone", {"Deleted later"});

  // -5 is no value the picker is expected to give, so the 0 checked at the end must have been
  // returned by it.
  int chosen = -5;
  ASSERT_TRUE(WithModal<TFTextTemplate>([&] { chosen = TFTextTemplate::Pick(Dm(), 0, css_, &W()); },
                                        [&](TFTextTemplate& picker) {
                                          EXPECT_EQ(picker.windowTitle(), "Text Template");
                                          EXPECT_EQ(picker.Tree()->objectName(), "TVTextTemplateList");
                                          EXPECT_EQ(picker.Preview()->GetLineCount(), 0);
                                          PickIn(*picker.Tree(), "Columns");
                                          EXPECT_EQ(picker.GetValue(), columns);
                                          // Fatal on purpose: item 0 is read next, and an empty
                                          // preview has no such item.
                                          ASSERT_EQ(picker.Preview()->GetLineCount(), 3);
                                          EXPECT_EQ(picker.Preview()->XNData().GetItemText(0),
                                                    "Top band of the page");
                                          testing::Screenshot(picker, "text_template_picker.png");
                                          // A folder chooses none and keeps the preview.
                                          PickIn(*picker.Tree(), "Old");
                                          // None is 0 here, where the background picker uses -1.
                                          EXPECT_EQ(picker.GetValue(), 0);
                                          EXPECT_EQ(picker.Preview()->GetLineCount(), 3);
                                          PickIn(*picker.Tree(), "Plain");
                                          EXPECT_EQ(picker.GetValue(), plain);
                                          EXPECT_EQ(picker.Preview()->XNData().GetItemText(0), "Only one line");
                                          // A template deleted meanwhile stays chosen, unseen.
                                          d_.db.Exec("DELETE FROM rtree WHERE id = " + std::to_string(gone));
                                          // The tree was read before the row was deleted, so the
                                          // item can still be clicked. There is no text left to
                                          // load, so the preview stays with "Plain" although the
                                          // value moves on.
                                          PickIn(*picker.Tree(), "Gone");
                                          EXPECT_EQ(picker.GetValue(), gone);
                                          EXPECT_EQ(picker.Preview()->XNData().GetItemText(0), "Only one line");
                                          // Ends on a folder, so Done has to return 0 even though
                                          // templates were chosen earlier.
                                          PickIn(*picker.Tree(), "Old");
                                          Click(picker.DoneButton());
                                        }));
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(Status(xnsiTvTextTemplateList), xnisNone);

  // The caller's template is previewed at once and kept without a click;
  // "Not Use Template" empties the preview and gives 0.
  ASSERT_TRUE(WithModal<TFTextTemplate>([&] { chosen = TFTextTemplate::Pick(Dm(), columns, css_, &W()); },
                                        [](TFTextTemplate& picker) {
                                          EXPECT_EQ(picker.Preview()->GetLineCount(), 3);
                                          Click(picker.DoneButton());
                                        }));
  EXPECT_EQ(chosen, columns);
  ASSERT_TRUE(WithModal<TFTextTemplate>([&] { chosen = TFTextTemplate::Pick(Dm(), columns, css_, &W()); },
                                        [](TFTextTemplate& picker) {
                                          // From columns to 0: the caller's template must not come
                                          // back when Done follows.
                                          Click(picker.ClearButton());
                                          EXPECT_EQ(picker.GetValue(), 0);
                                          EXPECT_EQ(picker.Preview()->GetLineCount(), 0);
                                          Click(picker.DoneButton());
                                        }));
  EXPECT_EQ(chosen, 0);
}

}  // namespace
}  // namespace lumen
