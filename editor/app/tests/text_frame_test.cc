// The text object and text template frames as lumdesk opens them from its
// trees: typing, styles, lists, tables and form fields through the program's
// commands and the property dialog, what a save stores, and what a load
// makes of it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/media.h"
#include "editor/objects/properties/link.h"
#include "editor/objects/pickers/html_form_param_dialog.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/pickers/special_character_dialog.h"
#include "editor/objects/pickers/text_pickers.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/xn_color_controls.h"
#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/ui/xn_small_dialogs.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/testing/rtf_style_set.h"
#include "richtext/tools/table/item.h"
#include "testing/offscreen_app.h"

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

namespace lumen {
namespace {

using testing::CountPixels;
using testing::Drawn;
using testing::OfColour;
using testing::PixelCount;
using testing::WithModal;

class TextFrameTest : public testing::TextFrameFixture {
 protected:
  using TextFrameFixture::Data;

  // Leaves the object shown for the site's root and comes back, so the
  // frame loads it afresh.
  void Reopen(int id, const char* tree_name = "TVTextObjects") {
    Dm().Frames.DeleteCurrentFrame();
    Open(id, tree_name);
  }

  std::string Data(int id, const char* type = "htmobjtext") {
    return d_.db.Scalar(std::string("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb "
                                    "WHERE label='") + type + "' AND id_fk_rtree=" + std::to_string(id));
  }
  std::string Sst(int id) { return d_.db.Scalar("SELECT sst FROM rtree WHERE id=" + std::to_string(id)); }
  int Vers(int id) { return std::stoi(d_.db.Scalar("SELECT vers FROM rtree WHERE id=" + std::to_string(id))); }
  std::string Link(const char* label, int did) {
    return d_.db.Scalar(std::string("SELECT COALESCE(MAX(uid),'none') FROM used WHERE label='") + label +
                        "' AND did=" + std::to_string(did));
  }
  // The document's items as stored, without layout: what two loads of one
  // text must agree on.
  std::string Items() {
    std::string s;
    Data().SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
    return s;
  }
  void Type(const QString& text) {
    Ed().setFocus();
#ifdef LUMEN_HAVE_QTEST
    QTest::keyClicks(&Ed(), text);
#else
    Ed().InsertTextW_(text.toStdU16String());
#endif
  }
  void Enter() {
#ifdef LUMEN_HAVE_QTEST
    QTest::keyClick(&Ed(), Qt::Key_Return);
#else
    Ed().OnEnterPress(false);
#endif
  }
  void Choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // Questions take the next of `answers` (1: Yes, else No; none left: No);
  // messages are confirmed. Every box is noted in boxes_.
  void AnswerInTurn(std::vector<int>& answers) {
    app_->Prompt().OnShow = [this, &answers](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
        return;
      }
      const bool yes = !answers.empty() && answers.front() == 1;
      if (!answers.empty()) answers.erase(answers.begin());
      box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    };
  }
  // Runs the property dialog `command` of the frame's item drop-down opens
  // and types `text` into its row `tag`, then OK.
  void InsertThroughDialog(const char* command, int page, const char* tag, const QString& text) {
    QAction* action = InMenu(*Frame()->ItemMenu(), command);
    ASSERT_NE(action, nullptr) << command;
    ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { action->trigger(); },
                                              [&](TFAddObjectsToRich& d) {
                                                TXnFieldControls& c = *d.Controls(page);
                                                auto* edit = dynamic_cast<QLineEdit*>(c.Control(c.RowOf(tag)));
                                                ASSERT_NE(edit, nullptr);
                                                edit->setText(text);
                                                emit edit->textEdited(text);
                                                d.AOk();
                                              }));
  }
  // A text template made in its frame: "Header", area "top", "Middle",
  // area "main"; its id.
  int MakeTemplate() {
    const int tmpl = d_.AddRow("item", tmpls_, "Frame", "tmplobjtext", 1, 1);
    Open(tmpl, "TVTextTmplObjects");
    EXPECT_TRUE(Frame()->IsTemplateFrame());
    Type("Header");
    Enter();
    InsertThroughDialog("AAddEditArea", xnpoEditArea, "areaname", "top");
    Enter();
    Type("Middle");
    Enter();
    InsertThroughDialog("AAddEditArea", xnpoEditArea, "areaname", "main");
    Save();
    return tmpl;
  }
  int ItemWithText(const std::string& text) {
    for (int i = 0; i < Data().GetItemCount(); ++i)
      if (Data().GetItemText(i) == text) return i;
    return -1;
  }
  // A picture of one colour as the picture tree stores it: its file,
  // hex-coded, in one part.
  static std::string PictureParts(QRgb colour, int width, int height) {
    return testing::BmpHex(QColor::fromRgba(colour), QImage::Format_RGB32, width, height);
  }
  // The editor as drawn: the pixels of `colour` must make one solid
  // rectangle of `width` x `height`.
  void ExpectSolidRectangle(QRgb colour, int width, int height, const char* what) {
    const QImage shot = Drawn(Ed());
    const PixelCount found = CountPixels(shot, shot.rect(), OfColour(colour));
    ASSERT_GT(found.count, 0) << what << ": not drawn";
    EXPECT_EQ(found.box.width(), width) << what;
    EXPECT_EQ(found.box.height(), height) << what;
    EXPECT_EQ(found.count, width * height) << what;
  }
  // The pixels of the editor drawn in the blue of the class "big", and
  // their bounding box.
  struct Pixels {
    int count = 0;
    int height = 0;
  };
  Pixels ClassPixels() {
    const QImage shot = Drawn(Ed());
    const PixelCount found = CountPixels(shot, shot.rect(), [](QRgb c) {
      return qBlue(c) >= 200 && qRed(c) <= 60 && qGreen(c) <= 60;
    });
    return {found.count, found.box.height()};
  }
  // "Hello" shows in the class's colour and size: the text style its item
  // maps to, and the pixels drawn.
  void ExpectDrawnInClassBig(const char* what) {
    const int hello = ItemWithText("Hello");
    ASSERT_GE(hello, 0) << what;
    const int style = Data().GetItemStyle(hello);
    const TXNRStyle& sheet = Dm().XNRStyle.Sheet();
    ASSERT_GE(style, 0) << what;
    ASSERT_LT(style, sheet.TextStyles.Count()) << what;
    EXPECT_EQ(sheet.TextStyles.GetItem(style).Color, RgbColor(0, 0, 255)) << what;
    const Pixels p = ClassPixels();
    EXPECT_GT(p.count, 40) << what;
    // A capital of 24 pixels stands taller than any of the default size.
    EXPECT_GE(p.height, 15) << what;
  }
  void ExpectPictureShown(const char* what) { ExpectSolidRectangle(kPictureColour, 24, 16, what); }
  static constexpr QRgb kPictureColour = 0xFF21A05C;

  static std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }

};

// A click in the text puts the caret where it was clicked: the next typing
// lands there, not where the caret stood before.
TEST_F(TextFrameTest, AClickPlacesTheCaretWhereTheTypingGoes) {
  const int text = d_.AddRow("item", texts_, "Clicked", "htmobjtext", 1, 1);
  Open(text);
  Type("Hello");
  Enter();
  Type("world");
  QApplication::processEvents();
  // Clicks as the mouse makes them, at a draw item's left or right edge.
  auto click = [this](int draw_item, bool at_end) {
    TXNEditXNData& d = Data();
    ASSERT_LT(draw_item, d.DrawItems.Count());
    const TXNDrawLineInfo& di = d.DrawItems[draw_item];
    const QPoint at(di.Left + (at_end ? di.Width - 1 : 1) - d.GetHOffs(), di.Top + di.Height / 2 - d.GetVOffs());
    QWidget* port = Ed().viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(port, &e);
    }
  };
  click(0, false);
  Type("A");
  EXPECT_EQ(Data().GetItemText(0), "AHello");
  EXPECT_EQ(Data().GetItemText(1), "world");
  click(0, true);
  Type("!");
  EXPECT_EQ(Data().GetItemText(0), "AHello!");
  click(1, false);
  Type("B");
  EXPECT_EQ(Data().GetItemText(1), "Bworld");
  testing::Screenshot(W(), "text_frame_after_clicks.png");
}

// While a text is edited, the main menu's Edit entries act on the text's
// editor; Find, Find Next and Replace are there and on the frame's tool bar.
// (Their keys: TextFindKeysTest, on the X server.)
TEST_F(TextFrameTest, TheEditMenuActsOnTheTextBeingEdited) {
  const int text = d_.AddRow("item", texts_, "Edited", "htmobjtext", 1, 1);
  Open(text);
  Type("Hello world");
  Enter();
  Type("Second");
  ASSERT_EQ(W().menuBar(), W().MainMenuText());
  // An entry of the shown main menu's Edit, as a user opens it.
  auto entry = [this](const std::string& name) -> QAction* {
    for (QAction* top : W().menuBar()->actions()) {
      if (top->text() != "Edit" || top->menu() == nullptr) continue;
      emit top->menu()->aboutToShow();
      for (QAction* a : top->menu()->actions())
        if (a->objectName().toStdString() == name) return a;
    }
    return nullptr;
  };
  for (const char* name : {"XnActionUndo1", "XnActionRedo1", "XnActionCut1", "XnActionCopy1", "XnActionPaste1",
                           "XnActionSelectAll1", "XnActionFind1", "XNActionFindNext1", "XNActionReplace1"}) {
    ASSERT_NE(entry(name), nullptr) << name;
    EXPECT_TRUE(Dm().AM.Get(name).Missing().empty()) << name;
  }
  EXPECT_EQ(entry("XnActionRedo1")->isEnabled(), false);
  // Nothing selected: Copy and Cut wait; Select All takes the whole text.
  EXPECT_FALSE(entry("XnActionCopy1")->isEnabled());
  ASSERT_TRUE(entry("XnActionSelectAll1")->isEnabled());
  entry("XnActionSelectAll1")->trigger();
  EXPECT_EQ(Ed().GetSelText(), "Hello world\r\nSecond");
  ASSERT_TRUE(entry("XnActionCopy1")->isEnabled());
  entry("XnActionCopy1")->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Hello world"));
  // The data module's commands follow the editor's.
  EXPECT_TRUE(Dm().AM.Get("XnActionCopy1").Usable());

  // Undo from the menu takes back the last typing.
  ASSERT_TRUE(entry("XnActionUndo1")->isEnabled());
  Data().Deselect(true);
  entry("XnActionUndo1")->trigger();
  EXPECT_EQ(Data().GetItemText(0), "Hello world");
  EXPECT_NE(Data().GetItemText(1), "Second");
  EXPECT_TRUE(entry("XnActionRedo1")->isEnabled());

  // Find, Find Next and Replace on the frame's upper tool bar.
  for (const char* name : {"XnActionFind1", "XNActionFindNext1", "XNActionReplace1"})
    EXPECT_NE(Frame()->Action(name), nullptr) << name;
  testing::Screenshot(W(), "text_frame_edit_menu.png");
}

// A background colour chosen alone is a change of the text: the frame
// marks it unsaved, saves it, and the reopened text shows it.
TEST_F(TextFrameTest, AColourChosenAloneIsSavedWithTheText) {
  const int text = d_.AddRow("item", texts_, "Coloured", "htmobjtext", 1, 1);
  Open(text);
  Type("Tinted");
  Save();
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  Ed().setFocus();
  ASSERT_TRUE(A().Execute("XNActionColor1"));
  QList<TXnColorPanel*> panels;
  for (TXnColorPanel* panel : Ed().window()->findChildren<TXnColorPanel*>())
    if (panel->isWindow() && panel->isVisible()) panels.push_back(panel);
  ASSERT_EQ(panels.size(), 1);
  panels.front()->Buttons()[static_cast<size_t>(panels.front()->SpecialCount()) + 3]->click();
  QApplication::processEvents();
  const TColor chosen = Data().Color;
  EXPECT_NE(chosen, clNone);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  Save();
  Reopen(text);
  EXPECT_EQ(Data().Color, chosen);
}

// A name typed longer than its column is refused at Save with the focus
// put back in the name field, the text being edited kept and nothing
// stored; shortened, the name and the text are stored together.
TEST_F(TextFrameTest, ANameLongerThanItsColumnIsRefusedWithTheFocusOnIt) {
  const int text = d_.AddRow("item", texts_, "Named", "htmobjtext", 1, 1);
  Open(text);
  Type("Kept words");
  auto* name = testing::TextFrameOf(*app_)->findChild<QLineEdit*>("LEName");
  ASSERT_NE(name, nullptr);
  const QString too_long(61, QChar('n'));
  name->setFocus();
  name->setText(too_long);
  emit name->textEdited(too_long);
  Ed().setFocus();
  QApplication::processEvents();
  ASSERT_NE(name->window()->focusWidget(), name);
  const std::string dump = d_.ChecksumOfEveryTable();
  boxes_.clear();
  Save();
  QApplication::processEvents();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("The name is longer than 60 characters."), std::string::npos) << boxes_[0];
  EXPECT_EQ(name->window()->focusWidget(), name);
  EXPECT_EQ(name->text(), too_long);
  EXPECT_EQ(d_.ChecksumOfEveryTable(), dump);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  name->setText(too_long.left(60));
  emit name->textEdited(name->text());
  boxes_.clear();
  Save();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(text)), std::string(60, 'n'));
  Reopen(text);
  EXPECT_EQ(Data().GetItemText(0), "Kept words");
}

// A form button shows its caption on the button's face: the editor paints
// dark ink for the letters on a light face, not a dark box.
TEST_F(TextFrameTest, AFormButtonShowsItsCaption) {
  const int text = d_.AddRow("item", texts_, "Form", "htmobjtext", 1, 1);
  Open(text);
  Type("Press ");
  QAction* action = InMenu(*Frame()->ItemMenu(), "AAddFieldButton");
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { action->trigger(); },
                                            [&](TFAddObjectsToRich& d) {
                                              TXnFieldControls& c = *d.Controls(xnpoFieldButton);
                                              for (auto [tag, value] : {std::pair{"name", "go"}, {"value", "Send now"}}) {
                                                auto* edit = dynamic_cast<QLineEdit*>(c.Control(c.RowOf(tag)));
                                                ASSERT_NE(edit, nullptr) << tag;
                                                edit->setText(value);
                                                emit edit->textEdited(value);
                                              }
                                              d.AOk();
                                            }));
  int button = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemStyle(i) == kXnStyleFieldButton) button = i;
  ASSERT_GE(button, 0) << Items();
  QApplication::processEvents();
  testing::Screenshot(W(), "text_frame_form_button.png");
  // The button as the editor drew it.
  int drawn = -1;
  for (int i = 0; i < Data().DrawItems.Count(); ++i)
    if (Data().DrawItems[i].ItemNo == button) drawn = i;
  ASSERT_GE(drawn, 0);
  const TXNDrawLineInfo& di = Data().DrawItems[drawn];
  const QImage shot = Drawn(*Ed().viewport());
  const QRect face(di.Left - Data().GetHOffs() + 9, di.Top - Data().GetVOffs() + 3, di.Width - 18, di.Height - 6);
  ASSERT_TRUE(shot.rect().contains(face)) << face.x() << "," << face.y();
  // Letters leave most of the box around their ink light; solid boxes
  // in their place fill it.
  const PixelCount dark =
      CountPixels(shot, face, [](QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3 < 100; });
  ASSERT_GT(dark.count, 10) << "the caption's letters";
  const int ink_box = dark.box.width() * dark.box.height();
  EXPECT_LT(dark.count * 2, ink_box) << dark.count << " dark pixels in a box of " << ink_box;
}

TEST_F(TextFrameTest, TypedTextWithStylesListTableAndFieldIsStoredAndReloadsTheSame) {
  const int text = d_.AddRow("item", texts_, "Welcome", "htmobjtext", 1, 1);
  Open(text);
  TFrObjectText& f = *Frame();
  EXPECT_EQ(f.Header()->text(), "Welcome");
  // The style set the data module linked shows with its classes.
  EXPECT_EQ(Link("csstext", text), std::to_string(css_));
  EXPECT_EQ(f.CssName()->text(), "Plain");
  ASSERT_EQ(f.CssStyle()->count(), 3);
  EXPECT_EQ(f.CssStyle()->itemText(1), "big");
  EXPECT_EQ(f.ParaStyle()->itemText(2), "note");
  EXPECT_EQ(Dm().Frames.rve, f.Editor());

  Type("Hello world");
  Enter();
  Type("Second line");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);

  // "Hello" takes the class "big" (large and blue); the second paragraph
  // <H2> with "note".
  EXPECT_EQ(ClassPixels().count, 0);
  Data().SetSelectionBounds(0, 1, 0, 6);
  Choose(f.CssStyle(), "big");
  Data().Deselect(true);
  const int hello = ItemWithText("Hello");
  ASSERT_GE(hello, 0) << Items();
  EXPECT_EQ(Data().GetItem(hello)->FFieldStyle.FStyleClassName, "big");
  ExpectDrawnInClassBig("applied");
  const int second = Data().GetItemCount() - 1;
  Data().SetCaretToItem(second, 1);
  Choose(f.Format(), "<H2>");
  Choose(f.ParaStyle(), "note");
  EXPECT_EQ(Data().GetItem(second)->FFieldStyle.FStyleParaFormat, xnprfH2);
  EXPECT_EQ(Data().GetItem(second)->FFieldStyle.FStyleParaClass, "note");

  // A bulleted list from the frame's tool bar.
  QAction* bullets = app_->EditorQActions().Action("XNActionParaBullets1");
  ASSERT_NE(bullets, nullptr);
  A().UpdateAll();
  ASSERT_TRUE(bullets->isEnabled());
  bullets->trigger();
  bool marker = false;
  for (int i = 0; i < Data().GetItemCount(); ++i) marker |= Data().GetItemStyle(i) == kXnStyleMarker;
  EXPECT_TRUE(marker);

  // A text field from the item drop-down, a table from the table one.
  Data().SetCaretToItem(Data().GetItemCount() - 1, Data().GetOffsAfterItem(Data().GetItemCount() - 1));
  Enter();
  emit f.ItemMenu()->aboutToShow();
  ASSERT_TRUE(InMenu(*f.ItemMenu(), "AAddFieldText")->isEnabled());
  InsertThroughDialog("AAddFieldText", xnpoFieldText, "name", "email");
  int input = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemStyle(i) == kXnStyleFieldText) input = i;
  ASSERT_GE(input, 0);

  // The field's properties open from the text through the editor command.
  Data().SetCaretToItem(input, 0);
  QAction* props = app_->EditorQActions().Action("XnActionItemProperties1");
  A().UpdateAll();
  ASSERT_TRUE(props->isEnabled());
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { props->trigger(); },
                                            [](TFAddObjectsToRich& d) {
                                              EXPECT_FALSE(d.bIns);
                                              TXnFieldControls& c = *d.Controls(xnpoFieldText);
                                              auto* name = dynamic_cast<QLineEdit*>(c.Control(c.RowOf("name")));
                                              EXPECT_EQ(name->text(), "email");
                                              name->setText("mail");
                                              emit name->textEdited("mail");
                                              d.AOk();
                                            }));
  Data().SetCaretToItem(Data().GetItemCount() - 1, Data().GetOffsAfterItem(Data().GetItemCount() - 1));
  Enter();
  QAction* insert_table = InMenu(*f.TableMenu(), "XnActionInsertTable1");
  ASSERT_NE(insert_table, nullptr);
  A().UpdateAll();
  ASSERT_TRUE(WithModal<TFInsertTable>([&] { insert_table->trigger(); },
                                       [](TFInsertTable& d) {
                                         d.SetRows(2);
                                         d.SetColumns(3);
                                         d.accept();
                                       }));
  int table = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemStyle(i) == kXnStyleTable) table = i;
  ASSERT_GE(table, 0);
  // The link commands reach the property dialog's link page.
  EXPECT_TRUE(A().AM().Get("XnActionInsertHyperLink1").Usable());
  EXPECT_TRUE(Dm().AM.Get("AAddHtmlLink").Usable());

  const std::string shown = Items();
  EXPECT_NE(shown.find("2=\"mail\""), std::string::npos);
  const int vers = Vers(text);
  Save();
  const std::string stored = Data(text);
  ASSERT_EQ(stored.rfind("<data>", 0), 0u) << stored;
  EXPECT_NE(stored.find("<layout"), std::string::npos);
  EXPECT_EQ(Sst(text), "0002");
  EXPECT_EQ(Vers(text), vers + 1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  testing::Screenshot(W(), "text_frame_typed.png");

  // Reloaded, the text with its class, the styled paragraph, the list, the
  // renamed field (with its unchosen language and direction) and the table
  // are back, item for item.
  Reopen(text);
  const std::string reloaded = Items();
  for (const std::string& part : {"50=\"big\" 52=\"0\">" + Hex("Hello") + "<", Hex(" world"), std::string("51=\"note\""), Hex("Second line"),
                                  std::string("0=\"-11\""), std::string("2=\"mail\""), std::string("0=\"-60\"")}) {
    EXPECT_NE(reloaded.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(reloaded, shown);
  EXPECT_NE(stored.find("50=\"big\""), std::string::npos) << stored;
  ExpectDrawnInClassBig("reloaded");
  // Saved again untouched: nothing is written.
  Save();
  EXPECT_EQ(Vers(text), vers + 1);
  EXPECT_EQ(Data(text), stored);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// File > Database > Authorization again, as the same user, and the text
// opened afresh shows in its style set as it did after the first login:
// logging out empties the style sheet, and the next text must load its set
// again though the set's id and version are unchanged.
TEST_F(TextFrameTest, ATextShowsItsStyleSetAfterASecondLogin) {
  const int text = AddTextObject("Styled");
  Open(text);
  Type("Hello world");
  Data().SetSelectionBounds(0, 1, 0, 6);
  Choose(Frame()->CssStyle(), "big");
  Data().Deselect(true);
  Save();
  Reopen(text);
  ExpectDrawnInClassBig("first login");
  const std::string stored = Data(text);

  testing::ScriptLogin(*app_, "webmaster", "webmaster");
  W().Actions()->Action("AAuthorization")->trigger();
  ASSERT_EQ(Frame(), nullptr) << "the logout closes the frame";
  ASSERT_GT(Dm().XnAdml.UserId(), 0) << "logged in again";
  Open(text);
  EXPECT_EQ(Frame()->CssName()->text(), "Plain");
  ExpectDrawnInClassBig("second login");
  testing::Screenshot(W(), "text_frame_second_login.png");
  EXPECT_EQ(Data(text), stored);
  EXPECT_TRUE(boxes_.empty()) << Said();
}

// A word processor's copy pasted through the frame's Paste button: the RTF
// wins over the plain-text copy beside it, its look lands on the classes of
// the text's style set, and the saved text reloads item for item.
TEST_F(TextFrameTest, PastedRtfTakesTheStyleSetsClassesAndReloadsTheSame) {
  const int look = d_.AddRow("item", d_.AddRoot(site_, "LOOKS", "htmobjcss"), "Pasted", "htmobjcss", 1, 1, "0002");
  d_.AddPart(look, "htmobjcss", edit_testing::kStyleSet);
  const int text = d_.AddRow("item", texts_, "Letter", "htmobjtext", 1, 10);
  d_.AddLink("csstext", look, text);
  Open(text);
  TFrObjectText& f = *Frame();
  ASSERT_EQ(f.IndexStyle, look);
  Type("Dear reader, ");

  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Liberation Sans;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard\\plain\\f0\\fs24 plain {\\b bold} and {\\cf1 red} words\\par"
      "\\pard\\plain\\f1\\fs40 Big sans\\par"
      "\\pard\\plain\\f0\\fs24\\qc Centred line}";
  auto* mime = new QMimeData;
  mime->setData(kXnRtfMime, QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
  mime->setText("plain copy");
  QApplication::clipboard()->setMimeData(mime);

  // The program's Paste, as the frame's tool bar holds it.
  QAction* paste = app_->EditorQActions().Action("XnActionPaste1");
  ASSERT_NE(paste, nullptr);
  bool on_bar = false;
  for (QToolBar* bar : f.findChildren<QToolBar*>()) on_bar |= bar->actions().contains(paste);
  EXPECT_TRUE(on_bar);
  A().UpdateAll();
  ASSERT_TRUE(paste->isEnabled());
  paste->trigger();
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);

  // Runs take the class whose look is closest; paragraphs the paragraph
  // class; the typed paragraph goes on with the first pasted one.
  struct Run {
    const char* text;
    const char* text_class;
    const char* para_class;
    bool new_paragraph;
  };
  const Run runs[] = {
      {"Dear reader, plain ", "", "", true}, {"bold", "strong", "", false}, {" and ", "", "", false},
      {"red", "red", "", false},             {" words", "", "", false},     {"Big sans", "big", "", true},
      {"Centred line", "", "center", true},
  };
  ASSERT_EQ(Data().GetItemCount(), static_cast<int>(std::size(runs)));
  for (int i = 0; i < Data().GetItemCount(); ++i) {
    const Run& r = runs[i];
    SCOPED_TRACE(r.text);
    const TXnFieldStyle& fs = Data().GetItem(i)->FFieldStyle;
    EXPECT_EQ(Data().GetItemText(i), r.text);
    EXPECT_EQ(fs.FStyleClassName, r.text_class);
    EXPECT_EQ(fs.FStyleParaClass, r.para_class);
    EXPECT_EQ(Data().IsFromNewLine(i), r.new_paragraph);
  }

  // Saved: the classes are what is stored, and what reloads.
  const std::string shown = Items();
  Save();
  const std::string stored = Data(text);
  for (const std::string& part : {std::string("50=\"strong\""), std::string("50=\"red\""), std::string("50=\"big\""),
                                  std::string("51=\"center\""), Hex("Centred line")}) {
    EXPECT_NE(stored.find(part), std::string::npos) << part << " in " << stored;
  }
  EXPECT_EQ(stored.find(Hex("plain copy")), std::string::npos);
  EXPECT_EQ(Sst(text), "0002");
  const int vers = Vers(text);
  Reopen(text);
  EXPECT_EQ(Items(), shown);
  EXPECT_EQ(Frame()->IndexStyle, look);
  // Nothing changed since the load: nothing is written.
  Save();
  EXPECT_EQ(Vers(text), vers);
  EXPECT_EQ(Data(text), stored);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  testing::Screenshot(W(), "text_frame_rtf_paste.png");
}

TEST_F(TextFrameTest, StatusOfWhatATextHolds) {
  struct Case {
    const char* name;
    std::string stored;
    const char* sst;
  };
  const Case cases[] = {
      {"nothing", "", ""},
      {"a layout only", "<data><back 1=\"0\"></back><layout 1=\"5\"></layout></data>", ""},
      {"one empty text item", "<data><layout 1=\"5\"></layout><h 0=\"0\" 2=\"1\"></h></data>", ""},
      {"one empty item without a style", "<data><h 2=\"1\"></h></data>", ""},
      // Text of the default style is written without attributes.
      {"plain text only", "<data><h>41</h></data>", ""},
      {"a lone picture", "<data><h 0=\"-1103\" 1=\"4\"></h></data>", "0002"},
      {"one item with text", "<data><h 0=\"0\">48656C6C6F</h></data>", "0002"},
      {"two empty text items", "<data><h 0=\"0\"></h><h 0=\"0\"></h></data>", "0002"},
  };
  for (const Case& c : cases) EXPECT_EQ(XnTextStatus(c.stored), c.sst) << c.name;

  // Through the frame: a new text saved untouched is written, with "".
  const int text = d_.AddRow("item", texts_, "Empty", "htmobjtext", 1, 2);
  Open(text);
  Save();
  EXPECT_FALSE(Data(text).empty());
  EXPECT_EQ(Sst(text), "");
  // A picture alone counts.
  Ed().InsertItem("", std::make_unique<TXnDBImageInfo>(&Data()));
  Save();
  EXPECT_EQ(Sst(text), "0002");
}

TEST_F(TextFrameTest, ASaveOfALongTextWritesOnlyItsOwnParts) {
  // Two texts long enough for several parts each, so that their parts share
  // queue numbers; `fill` tells them apart.
  const auto make = [this](const char* name, char16_t fill) {
    const int id = d_.AddRow("item", texts_, name, "htmobjtext", 1, 2);
    Open(id);
    for (int i = 0; i < 3; ++i) {
      Ed().InsertTextW_(std::u16string(30000, fill));
      Ed().OnEnterPress(false);
    }
    Save();
    return id;
  };
  const int first = make("First", u'a');
  const int second = make("Second", u'b');
  const std::string parts_of = "SELECT id,queue,blb FROM blb WHERE label='htmobjtext' AND id_fk_rtree=";
  const auto second_rows = d_.db.Query(parts_of + std::to_string(second) + " ORDER BY id");
  ASSERT_GE(second_rows.size(), 3u);
  const auto first_rows = d_.db.Query(parts_of + std::to_string(first) + " ORDER BY queue");
  ASSERT_EQ(first_rows.size(), second_rows.size());

  // One character more replaces the first text's parts (written anew and
  // switched in, so that a save cut off never leaves a mix), numbered from 1.
  Reopen(first);
  const std::string before = Items();
  const std::string stored = Data(first);
  Ed().InsertTextW_(u"z");
  Save();
  const auto saved = d_.db.Query(parts_of + std::to_string(first) + " ORDER BY queue");
  ASSERT_EQ(saved.size(), first_rows.size());
  for (size_t k = 0; k < saved.size(); ++k) EXPECT_EQ(saved[k][1], std::to_string(k + 1));
  EXPECT_EQ(d_.db.Scalar("SELECT COUNT(*) FROM blb WHERE id_fk_rtree=" + std::to_string(first)),
            std::to_string(saved.size()))
      << "parts of the old text remain";
  EXPECT_NE(Data(first), stored);
  EXPECT_EQ(d_.db.Query(parts_of + std::to_string(second) + " ORDER BY id"), second_rows);
  Reopen(first);
  EXPECT_NE(Items(), before);
}

TEST_F(TextFrameTest, NoFormatInALaterParagraphIsAParagraph) {
  const int text = d_.AddRow("item", texts_, "Formats", "htmobjtext", 1, 3);
  Open(text);
  TFrObjectText& f = *Frame();
  Type("One");
  Enter();
  Type("Two");
  const int last = Data().GetItemCount() - 1;
  Data().SetCaretToItem(last, 1);
  Choose(f.Format(), "<H1>");
  EXPECT_EQ(Data().GetItem(last)->FFieldStyle.FStyleParaFormat, xnprfH1);
  Choose(f.Format(), "<none>");
  EXPECT_EQ(f.Format()->currentText(), "<P>");
  EXPECT_EQ(Data().GetItem(last)->FFieldStyle.FStyleParaFormat, xnprfP);
  // The first paragraph keeps no format.
  Data().SetCaretToItem(0, 1);
  Choose(f.Format(), "<none>");
  EXPECT_EQ(f.Format()->currentText(), "<none>");
  EXPECT_EQ(Data().GetItem(0)->FFieldStyle.FStyleParaFormat, xnprfNone);
}

TEST_F(TextFrameTest, ATextShowsTheSameMarginsBeforeAndAfterAReload) {
  // Texts without a layout record of their own, each opened after a text
  // whose record asks for other margins.
  const int wide = d_.AddRow("item", texts_, "Wide", "htmobjtext", 1, 1);
  d_.AddPart(wide, "htmobjtext", "<data><layout 1=\"30\" 2=\"31\" 3=\"32\" 4=\"33\"></layout><h>41</h></data>");
  struct Case {
    const char* name;
    const char* stored;  // nothing: a new text
  };
  const Case cases[] = {{"New", nullptr}, {"Plain", "<data><h>41</h></data>"}};
  auto margins = [this] {
    const TXNEditXNData& d = Data();
    return std::vector<int>{d.LeftMargin, d.RightMargin, d.TopMargin, d.BottomMargin};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int text = d_.AddRow("item", texts_, c.name, "htmobjtext", 1, 2);
    if (c.stored != nullptr) d_.AddPart(text, "htmobjtext", c.stored);
    Open(wide);
    EXPECT_EQ(margins(), (std::vector<int>{30, 31, 32, 33})) << "the record's own margins";
    Open(text);
    const std::vector<int> shown = margins();
    EXPECT_EQ(shown, (std::vector<int>{5, 5, 5, 5})) << "the view's own margins";
    Type("x");
    Save();
    Open(wide);
    Open(text);
    EXPECT_EQ(margins(), shown) << "after a save and a reload";
  }
  testing::Screenshot(W(), "text_frame_margins.png");
}

TEST_F(TextFrameTest, ATextOnATemplateStoresItsAreasOnlyAndTheLinksFollowTheStoredText) {
  // The template: words of its own and two edit areas, made in its frame.
  const int tmpl = MakeTemplate();
  const std::string tmpl_stored = Data(tmpl, "tmplobjtext");
  ASSERT_NE(tmpl_stored.find(Hex("Header")), std::string::npos) << tmpl_stored;
  EXPECT_EQ(Sst(tmpl), "0002");

  // A text on it, with a form action, as stored by an earlier save.
  const int text = d_.AddRow("item", texts_, "Framed", "htmobjtext", 1, 4);
  d_.AddPart(text, "htmobjtext",
             "<data><back 1=\"0\" 2=\"0\" 3=\"16777215\"></back>\r\n<layout 1=\"5\" 2=\"5\" 3=\"5\" 4=\"5\" 5=\"0\" "
             "6=\"0\" 7=\"0\" 8=\"" + std::to_string(tmpl) + "\" 9=\"77\"></layout>\r\n</data>");
  Open(text);
  // Loading writes the links the stored text names.
  EXPECT_EQ(Link("tmpltext", text), std::to_string(tmpl));
  EXPECT_EQ(Link("actiontext", text), "77");
  EXPECT_EQ(Frame()->CurrTemplateId, tmpl);
  EXPECT_EQ(Frame()->HtmlAction, 77);
  // The template's own words show, protected.
  int left = -1, right = -1, header = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i) {
    if (Data().GetItemText(i) == "Header") header = i;
    auto* a = dynamic_cast<TXnEditAreaInfo*>(Data().GetItem(i));
    if (a == nullptr || a->FAreaName != "main") continue;
    if (a->FEditAreaMode == xneamLeftBord) left = i;
    if (a->FEditAreaMode == xneamRightBord) right = i;
  }
  ASSERT_GE(header, 0);
  ASSERT_GE(left, 0);
  ASSERT_GT(right, left);
  EXPECT_TRUE(Data().GetItem(header)->FItemProtected);
  // Outside the areas the insert drop-down is off, the cell view stays.
  Data().SetCaretToItem(header, 1);
  Ed().AfterCaretMove();
  Frame()->ABreakManage();
  EXPECT_TRUE(Frame()->NotEditArea);
  emit Frame()->ItemMenu()->aboutToShow();
  for (QAction* a : Frame()->ItemMenu()->actions()) {
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
  }
  emit Frame()->TableMenu()->aboutToShow();
  QAction* cell_view = InMenu(*Frame()->TableMenu(), "ATableCellView");
  ASSERT_NE(cell_view, nullptr);
  EXPECT_TRUE(cell_view->isEnabled());

  // Typed into "main", saved: back, layout and the two areas only.
  Data().SetCaretToItem(left, 1);
  Frame()->ABreakManage();
  EXPECT_FALSE(Frame()->NotEditArea);
  Ed().InsertText("Area words", false);
  Save();
  const std::string stored = Data(text);
  EXPECT_NE(stored.find(Hex("Area words")), std::string::npos) << stored;
  EXPECT_EQ(stored.find(Hex("Header")), std::string::npos) << stored;
  EXPECT_EQ(stored.find(Hex("Middle")), std::string::npos) << stored;
  EXPECT_NE(stored.find("<editareatop>"), std::string::npos);
  EXPECT_NE(stored.find("<editareamain>"), std::string::npos);
  EXPECT_EQ(stored.find("<ed "), std::string::npos);
  EXPECT_NE(stored.find("2=\"1\""), std::string::npos);
  EXPECT_EQ(Sst(text), "0002");
  EXPECT_EQ(Link("actiontext", text), "77");

  // Loaded again it is the same document.
  const std::string shown = Items();
  Reopen(text);
  EXPECT_EQ(Items(), shown);
  const int vers = Vers(text);
  Save();
  EXPECT_EQ(Vers(text), vers);
  testing::Screenshot(W(), "text_frame_on_template.png");
}

TEST_F(TextFrameTest, AFrameHoldingAPictureAFieldAListAndATable) {
  const int pictures = d_.AddRoot(site_, "IMAGES", "htmobjimg");
  const int picture = d_.AddRow("item", pictures, "Green", "htmobjimg", 1, 1, "0002");
  d_.AddPart(picture, "htmobjimg", PictureParts(kPictureColour, 24, 16));
  const int text = d_.AddRow("item", texts_, "Showcase", "htmobjtext", 1, 5);
  Open(text);
  TFrObjectText& f = *Frame();
  W().resize(1100, 800);

  // The picture through the item drop-down and the picture picker.
  Type("Products ");
  emit f.ItemMenu()->aboutToShow();
  QAction* image = InMenu(*f.ItemMenu(), "AAddObjImage");
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->isEnabled());
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { image->trigger(); },
                                            [&](TFAddObjectsToRich& d) {
                                              QPushButton* select = d.Media().Front(xnpoObjImage)->SelectButton();
                                              ASSERT_NE(select, nullptr);
                                              ASSERT_TRUE(WithModal<TFLoadTriPict>(
                                                  [&] { select->click(); },
                                                  [](TFLoadTriPict& picker) {
                                                    ASSERT_TRUE(testing::OpenAndClick(*picker.Tree(), "Green"));
                                                    picker.DoneButton()->click();
                                                  }));
                                              d.AOk();
                                            }));
  int pic = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemStyle(i) == kXnStyleImage) pic = i;
  ASSERT_GE(pic, 0);
  EXPECT_EQ(dynamic_cast<TXnDBImageInfo&>(*Data().GetItem(pic)).FDBid, picture);
  ExpectPictureShown("inserted");

  // A form field on a line of its own.
  Data().SetCaretToItem(Data().GetItemCount() - 1, Data().GetOffsAfterItem(Data().GetItemCount() - 1));
  Enter();
  Type("Name: ");
  InsertThroughDialog("AAddFieldText", xnpoFieldText, "name", "who");

  // A numbered list; on its empty last line, a table.
  Data().SetCaretToItem(Data().GetItemCount() - 1, Data().GetOffsAfterItem(Data().GetItemCount() - 1));
  Enter();
  Type("Lamps");
  Enter();
  Type("Chairs");
  const int lamps = ItemWithText("Lamps");
  Data().SetSelectionBounds(lamps, 0, Data().GetItemCount() - 1, 3);
  A().UpdateAll();
  app_->EditorQActions().Action("XNActionParaNumbering1")->trigger();
  Data().Deselect(true);
  Data().SetCaretToItem(Data().GetItemCount() - 1, Data().GetOffsAfterItem(Data().GetItemCount() - 1));
  Enter();
  A().UpdateAll();
  ASSERT_TRUE(WithModal<TFInsertTable>([&] { InMenu(*f.TableMenu(), "XnActionInsertTable1")->trigger(); },
                                       [](TFInsertTable& d) {
                                         d.SetRows(3);
                                         d.SetColumns(3);
                                         d.accept();
                                       }));
  int table = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemStyle(i) == kXnStyleTable) table = i;
  ASSERT_GE(table, 2);
  // The list's last marker keeps its (empty) text; the table follows it.
  EXPECT_EQ(Data().GetItemStyle(table - 2), kXnStyleMarker);
  EXPECT_GE(Data().GetItemStyle(table - 1), 0);
  EXPECT_EQ(Data().GetItemText(table - 1), "");

  QApplication::processEvents();
  testing::Screenshot(W(), "text_frame_table_list_picture.png");
  ExpectPictureShown("beside the list and the table");
  const std::string shown = Items();
  Save();
  EXPECT_EQ(Sst(text), "0002");

  // Reloaded: the same document, its picture read from the database.
  Reopen(text);
  EXPECT_EQ(Items(), shown);
  W().resize(1100, 800);
  QApplication::processEvents();
  ExpectPictureShown("reloaded");
  // The table keeps inside the right margin: nothing to scroll sideways.
  EXPECT_EQ(Data().DocumentWidth, Data().GetWidth() - Data().GetLeftMargin() - Data().GetRightMargin());
  EXPECT_LE(Data().XSize, Data().GetWidth());
  testing::Screenshot(W(), "text_frame_table_list_picture_reloaded.png");
}

TEST_F(TextFrameTest, TheThreeTemplateQuestionsAndWhatDiscardingLeaves) {
  const int tmpl = MakeTemplate();
  const int text = d_.AddRow("item", texts_, "Letter", "htmobjtext", 1, 6);
  d_.AddPart(text, "htmobjtext",
             "<data><back 1=\"0\" 2=\"0\" 3=\"16777215\"></back>\r\n<layout 1=\"5\" 2=\"5\" 3=\"5\" 4=\"5\" 5=\"0\" "
             "6=\"0\" 7=\"0\" 8=\"0\" 9=\"77\" 12=\"post\" 13=\"1\"></layout>\r\n<h 0=\"0\">" + Hex("Dear reader") +
             "</h>\r\n</data>");
  Open(text);
  TFrObjectText* f = Frame();
  EXPECT_EQ(f->HtmlAction, 77);
  EXPECT_TRUE(f->IsHtmlForm);
  EXPECT_EQ(Link("actiontext", text), "77");
  QAction* choose = f->findChild<QAction*>("ASetTemplate");
  ASSERT_NE(choose, nullptr);
  // The frame comes with the picker dialog; here it answers in its place.
  EXPECT_TRUE(choose->isEnabled());
  int pick = tmpl;
  f->SetTemplatePicker([&pick](int, int) { return pick; });
  ASSERT_TRUE(choose->isEnabled());
  const std::string use = "Warning!: You really want to use the Template?\nAll current given in this object will are "
                          "lost! CONTINUE?";
  std::vector<int> answers = {0};
  AnswerInTurn(answers);

  // No: nothing changes.
  choose->trigger();
  ASSERT_EQ(boxes_, std::vector<std::string>{use});
  EXPECT_EQ(f->CurrTemplateId, 0);
  EXPECT_GE(ItemWithText("Dear reader"), 0);

  // Yes: the stored text takes the template; its form settings go.
  answers = {1};
  choose->trigger();
  EXPECT_EQ(f->CurrTemplateId, tmpl);
  EXPECT_EQ(f->HtmlAction, 0);
  EXPECT_FALSE(f->IsHtmlForm);
  EXPECT_GE(ItemWithText("Header"), 0);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  // Not saved: the links still say what is stored.
  EXPECT_EQ(Link("tmpltext", text), "none");
  EXPECT_EQ(Link("actiontext", text), "77");

  // Leaving without saving keeps the stored text and its links.
  const std::string stored = Data(text);
  answers = {0};
  Reopen(text);
  EXPECT_EQ(Data(text), stored);
  EXPECT_EQ(Link("tmpltext", text), "none");
  EXPECT_EQ(Link("actiontext", text), "77");

  // Yes and saved: the links follow.
  f = Frame();
  f->SetTemplatePicker([&pick](int, int) { return pick; });
  answers = {1};
  f->findChild<QAction*>("ASetTemplate")->trigger();
  Save();
  EXPECT_EQ(Link("tmpltext", text), std::to_string(tmpl));
  EXPECT_EQ(Link("actiontext", text), "none");
  EXPECT_NE(Data(text).find("<editareamain>"), std::string::npos);

  // Another template: only a question; No keeps the first.
  const int other = d_.AddRow("item", tmpls_, "Other", "tmplobjtext", 1, 2);
  pick = other;
  answers = {0};
  const size_t asked = boxes_.size();
  f->findChild<QAction*>("ASetTemplate")->trigger();
  ASSERT_EQ(boxes_.size(), asked + 1);
  EXPECT_NE(boxes_.back().find("change the current template on another?"), std::string::npos);
  EXPECT_EQ(f->CurrTemplateId, tmpl);

  // The template removed: what showed stays, as a plain text stored whole.
  pick = 0;
  answers = {1};
  f->findChild<QAction*>("ASetTemplate")->trigger();
  EXPECT_NE(boxes_.back().find("You really want to delete the Template?"), std::string::npos);
  EXPECT_EQ(f->CurrTemplateId, 0);
  const int header = ItemWithText("Header");
  ASSERT_GE(header, 0);
  EXPECT_FALSE(Data().GetItem(header)->FItemProtected);
  Save();
  const std::string whole = Data(text);
  EXPECT_NE(whole.find(Hex("Header")), std::string::npos);
  EXPECT_EQ(whole.find("<ed "), std::string::npos);
  EXPECT_EQ(Link("tmpltext", text), "none");
  const std::string shown = Items();
  Reopen(text);
  EXPECT_EQ(Items(), shown);
  EXPECT_EQ(Frame()->CurrTemplateId, 0);
}

TEST_F(TextFrameTest, TheFrameChoosesItsBackgroundFormSettingsAndTemplateInTheirDialogs) {
  const int backs = d_.AddRoot(site_, "BACKGROUNDS", "htmlback");
  const int sky = d_.AddRow("item", backs, "Sky", "htmlback", 1, 1, "0002");
  d_.AddPart(sky, "htmlback", "<color>15778944</color><repeat></repeat><img>0</img>");
  const int order = d_.AddRow("item", 0, "Order", "formaction", 0, 1);
  const int text = d_.AddRow("item", texts_, "Form", "htmobjtext", 1, 7);
  Open(text);
  TFrObjectText* f = Frame();
  Type("Your name:");
  Save();
  ASSERT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  auto modified = [this] { return Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif; };

  // The background: chosen in its picker, shown behind the text at once.
  QAction* background = f->Action("ASetBackground");
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(background->isEnabled());
  ASSERT_TRUE(WithModal<TFBackground>([&] { background->trigger(); },
                                      [](TFBackground& picker) {
                                        ASSERT_TRUE(testing::OpenAndClick(*picker.Tree(), "Sky"));
                                        picker.DoneButton()->click();
                                      }));
  EXPECT_EQ(f->currBackgroundId, sky);
  EXPECT_EQ(Ed().XNData().Color, 15778944);
  EXPECT_TRUE(modified());

  // The form settings: Cancel keeps them, OK takes them; the link to the
  // form action follows the save, not the dialog.
  QAction* form = f->Action("AGetHtmlForm");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isEnabled());
  ASSERT_TRUE(WithModal<TFHtmlFormParam>([&] { form->trigger(); },
                                         [](TFHtmlFormParam& d) {
                                           d.Action()->setCurrentIndex(1);
                                           d.CancelButton()->click();
                                         }));
  EXPECT_EQ(f->HtmlAction, 0);
  ASSERT_TRUE(WithModal<TFHtmlFormParam>([&] { form->trigger(); },
                                         [](TFHtmlFormParam& d) {
                                           EXPECT_EQ(d.Action()->currentText(), "--No Action--");
                                           d.Action()->setCurrentIndex(d.Action()->findText("Order"));
                                           d.Method()->setCurrentIndex(d.Method()->findText("POST"));
                                           d.IsForm()->setChecked(true);
                                           d.OkButton()->click();
                                         }));
  EXPECT_EQ(f->HtmlAction, order);
  EXPECT_EQ(f->HtmlMethod, "POST");
  EXPECT_TRUE(f->IsHtmlForm);
  EXPECT_EQ(Link("actiontext", text), "none");
  testing::Screenshot(W(), "text_frame_background.png");
  Save();
  EXPECT_FALSE(modified());
  EXPECT_EQ(Link("actiontext", text), std::to_string(order));
  const std::string stored = Data(text);
  for (const std::string& part : {"9=\"" + std::to_string(order) + "\"", std::string("12=\"POST\""),
                                  std::string("13=\"1\"")}) {
    EXPECT_NE(stored.find(part), std::string::npos) << part << " in " << stored;
  }

  // Loaded again: the background and the settings are the text's, and the
  // dialog shows them.
  Reopen(text);
  f = Frame();
  EXPECT_EQ(f->currBackgroundId, sky);
  EXPECT_EQ(Ed().XNData().Color, 15778944);
  EXPECT_EQ(f->HtmlAction, order);
  ASSERT_TRUE(WithModal<TFHtmlFormParam>([&] { f->Action("AGetHtmlForm")->trigger(); },
                                         [](TFHtmlFormParam& d) {
                                           EXPECT_EQ(d.Action()->currentText(), "Order");
                                           EXPECT_EQ(d.Method()->currentText(), "POST");
                                           EXPECT_TRUE(d.IsForm()->isChecked());
                                           d.Action()->setCurrentIndex(0);
                                           d.OkButton()->click();
                                         }));
  // "Not Use Background" takes the picture and colour away.
  ASSERT_TRUE(WithModal<TFBackground>([&] { f->Action("ASetBackground")->trigger(); },
                                      [](TFBackground& picker) {
                                        picker.ClearButton()->click();
                                        picker.DoneButton()->click();
                                      }));
  EXPECT_EQ(f->currBackgroundId, -1);
  EXPECT_EQ(Ed().XNData().Color, clNone);
  Save();
  EXPECT_EQ(Link("actiontext", text), "none");
  Reopen(text);
  EXPECT_LE(Frame()->currBackgroundId, 0);
  EXPECT_EQ(Frame()->HtmlAction, 0);

  // The template: chosen in the template picker, then the question.
  const int tmpl = d_.AddRow("item", tmpls_, "Plain frame", "tmplobjtext", 1, 2, "0002");
  d_.AddPart(tmpl, "tmplobjtext", "<data><layout 1=\"0\" 2=\"0\" 3=\"0\" 4=\"0\" 5=\"0\" 6=\"0\" 7=\"0\" 8=\"0\">"
                                  "</layout>\r\n<h 0=\"0\">" + Hex("Framed words") + "</h>\r\n</data>");
  std::vector<int> answers = {1};
  AnswerInTurn(answers);
  ASSERT_TRUE(WithModal<TFTextTemplate>([&] { Frame()->Action("ASetTemplate")->trigger(); },
                                        [](TFTextTemplate& picker) {
                                          ASSERT_TRUE(testing::OpenAndClick(*picker.Tree(), "Plain frame"));
                                          EXPECT_EQ(picker.Preview()->XNData().GetItemText(0), "Framed words");
                                          picker.DoneButton()->click();
                                        }));
  EXPECT_EQ(Frame()->CurrTemplateId, tmpl);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_.back().find("You really want to use the Template?"), std::string::npos);
  EXPECT_GE(ItemWithText("Framed words"), 0);
}

TEST_F(TextFrameTest, ACharactersPropertiesOpenTheCharacterDialog) {
  const int text = d_.AddRow("item", texts_, "Quote", "htmobjtext", 1, 8);
  Open(text);
  Type("Said ");
  // Inserted through the frame's drop-down.
  emit Frame()->ItemMenu()->aboutToShow();
  QAction* symbol = InMenu(*Frame()->ItemMenu(), "AInsertSymbol");
  ASSERT_NE(symbol, nullptr);
  ASSERT_TRUE(symbol->isEnabled());
  ASSERT_TRUE(WithModal<TFSpecialCharacter>([&] { symbol->trigger(); },
                                            [](TFSpecialCharacter& d) {
                                              d.InsertEdit()->setText("&laquo;");
                                              d.OkButton()->click();
                                            }));
  auto* item = dynamic_cast<TXnHtmlCharacterInfo*>(Ed().GetCurrentItem());
  ASSERT_NE(item, nullptr);
  const int at = Ed().GetItemNo(item);
  Save();
  ASSERT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);

  // Its properties: the character dialog on the item, which it replaces.
  A().UpdateAll();
  QAction* props = app_->EditorQActions().Action("XnActionItemProperties1");
  ASSERT_NE(props, nullptr);
  ASSERT_TRUE(props->isEnabled());
  ASSERT_TRUE(WithModal<TFSpecialCharacter>([&] { props->trigger(); },
                                            [](TFSpecialCharacter& d) {
                                              EXPECT_EQ(d.InsertEdit()->text(), "&laquo;");
                                              d.InsertEdit()->setText("&raquo;");
                                              d.OkButton()->click();
                                            }));
  auto* changed = dynamic_cast<TXnHtmlCharacterInfo*>(Data().GetItem(at));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->FHtmlCharacter, "&raquo;");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
  Save();
  EXPECT_NE(Data(text).find("1=\"%26raquo%3B\""), std::string::npos) << Data(text);
  // Cancel leaves it.
  ASSERT_TRUE(WithModal<TFSpecialCharacter>([&] { props->trigger(); },
                                            [](TFSpecialCharacter& d) { d.CancelButton()->click(); }));
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);
}

TEST_F(TextFrameTest, LinksTablesAndCellsGoToThePropertyDialogWithTheTextsStyleSet) {
  const int pages = d_.AddRoot(site_, "PAGES", "htmlpage");
  const int home = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1);
  const int text = d_.AddRow("item", texts_, "Menu", "htmobjtext", 1, 9);
  d_.AddLink("csstext", css_, text);
  Open(text);
  TFrObjectText* f = Frame();
  ASSERT_EQ(f->IndexStyle, css_);
  Type("Go ");

  // A link inserted at the caret by the editor's link command.
  A().UpdateAll();
  QAction* link = app_->EditorQActions().Action("XnActionInsertHyperLink1");
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->isEnabled());
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { link->trigger(); },
                                            [&](TFAddObjectsToRich& d) {
                                              EXPECT_EQ(d.PageIndex, xnpoHyperlink);
                                              EXPECT_EQ(d.StyleId, css_);
                                              EXPECT_TRUE(d.bIns);
                                              TXnLinkSection& sec = *d.LinkSection(xnpoHyperlink);
                                              const int at = sec.LinkControl->findText("PAGES");
                                              ASSERT_GE(at, 0);
                                              sec.LinkControl->setCurrentIndex(at);
                                              emit sec.LinkControl->activated(at);
                                              ASSERT_TRUE(testing::OpenAndClick(*sec.Links, "Home"));
                                              sec.LinkText->setText("Home page");
                                              ASSERT_TRUE(d.OkButton()->isEnabled());
                                              d.OkButton()->click();
                                            }));
  const int linked = ItemWithText("Home page");
  ASSERT_GE(linked, 0);
  const TXnHtmlLink* made = Data().GetItem(linked)->GetHtmlLink();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->FLinkId, home);
  EXPECT_EQ(made->FLinkType, xnhltInternalPage);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);

  // The table and cell commands of the frame's drop-down: the program's
  // own, with the text's style set.
  Enter();
  A().UpdateAll();
  ASSERT_TRUE(WithModal<TFInsertTable>([&] { app_->EditorQActions().Action("XnActionInsertTable1")->trigger(); },
                                       [](TFInsertTable& d) {
                                         d.SetRows(2);
                                         d.SetColumns(2);
                                         d.accept();
                                       }));
  int table_no = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemStyle(i) == kXnStyleTable) table_no = i;
  ASSERT_GE(table_no, 0);
  auto* table = dynamic_cast<TXNTableItemInfo*>(Data().GetItem(table_no));
  ASSERT_NE(table, nullptr);
  Data().SetCaretToItem(table_no, 0);
  Ed().AfterCaretMove();
  Save();
  emit f->TableMenu()->aboutToShow();
  A().UpdateAll();
  QAction* table_props = InMenu(*f->TableMenu(), "XNActionTableProperties1");
  ASSERT_NE(table_props, nullptr);
  ASSERT_TRUE(table_props->isEnabled());
  ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { table_props->trigger(); },
                                            [&](TFAddObjectsToRich& d) {
                                              EXPECT_EQ(d.PageIndex, xnpoTable);
                                              EXPECT_EQ(d.StyleId, css_);
                                              EXPECT_EQ(d.TableProp, table);
                                              TXnFieldControls& c = *d.Controls(xnpoTable);
                                              auto* border = c.Control(c.RowOf("border"));
                                              ASSERT_NE(border, nullptr);
                                              c.SetText(c.RowOf("border"), "4");
                                              d.OkButton()->click();
                                            }));
  EXPECT_EQ(table->FBorderWidth, 4);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectText).Modif);

  // Leaving the text gives the program its table commands back.
  Dm().Frames.DeleteCurrentFrame();
  EXPECT_TRUE(static_cast<bool>(A().OnTableProperties));
  EXPECT_TRUE(static_cast<bool>(A().OnCellProperties));
  EXPECT_FALSE(static_cast<bool>(A().OnHyperlinkForm));
  EXPECT_FALSE(static_cast<bool>(A().OnItemPropertyForm));
}

}  // namespace
}  // namespace lumen
