/*
 * Checks the editor's own controls by sending them key and mouse events and reading their state
 * back. Most tests build a control on the offscreen application, act on it and compare texts,
 * colours, sizes or callback counts. Sound is observed by swapping the shared player for a
 * recorder, and the colour dialog by replacing its callback. Some tests also save a picture, which
 * is not compared with anything. Those that depend on an installed font or a movable cursor skip
 * themselves when it is absent.
 */
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QDir>
#include <QFontDatabase>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "editor/ui/xn_app_sound.h"
#include "editor/ui/xn_color_controls.h"
#include "editor/ui/xn_font_combos.h"
#include "editor/ui/xn_panel.h"
#include "editor/ui/xn_spin_edit.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {


// Sends one key press per character with key code 0, so the control has only the event's text to
// go by. sendEvent delivers at once, and the result can be checked right after the call.
void Type(QWidget& w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&w, &press);
  }
}

// The counterpart of Type for keys that carry no text, such as arrows, Enter and Escape.
void Key(QWidget& w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

TEST(XnSpinEditTest, ValuesKeysAndTyping) {
  testing::OffscreenApp();
  TXnSpinEdit edit;
  EXPECT_EQ(edit.text(), "0");
  // The default range ends at 1000, so 1500 is clamped. In integer mode 2.6 is then rounded to 3,
  // not cut to 2.
  edit.SetValue(1500);
  EXPECT_EQ(edit.text(), "1000");
  edit.SetValue(2.6);
  EXPECT_EQ(edit.text(), "3");
  // An empty field counts as indeterminate while its value still reads as 0; leaving that state
  // writes the 0 into the text.
  edit.clear();
  EXPECT_TRUE(edit.Indeterminate());
  EXPECT_EQ(edit.Value(), 0);
  edit.SetIndeterminate(false);
  EXPECT_EQ(edit.text(), "0");

  Type(edit, "abc");
  EXPECT_EQ(edit.text(), "0");
  // Typed characters join the text already there, so the field is emptied first.
  edit.clear();
  Type(edit, "-12");
  EXPECT_EQ(edit.text(), "-12");
  EXPECT_EQ(edit.Value(), -12);  // typed out of range, read unclamped

  edit.SetValue(5);
  // The arrows step by 1 and the page keys by 10: 5, 6, 16, then back through 6 to 5.
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "6");
  Key(edit, Qt::Key_PageUp);
  EXPECT_EQ(edit.text(), "16");
  Key(edit, Qt::Key_PageDown);
  Key(edit, Qt::Key_Down);
  EXPECT_EQ(edit.text(), "5");
  // Read-only blocks the stepping keys as well as typing.
  edit.setReadOnly(true);
  Key(edit, Qt::Key_Up);
  EXPECT_EQ(edit.text(), "5");

  TXnSpinEdit fraction;
  fraction.Model().IntegerValue = false;
  fraction.Model().DecimalSeparator = ',';
  fraction.SetValue(2.6);
  EXPECT_EQ(fraction.text(), "2,6");
  fraction.clear();
  Type(fraction, "1,5");
  EXPECT_EQ(fraction.Value(), 1.5);
  // 1.5 becomes 2, so AsInteger rounds even though the field keeps fractions.
  EXPECT_EQ(fraction.AsInteger(), 2);
}

TEST(XnColorGridTest, SelectionAndPostedChange) {
  testing::OffscreenApp();
  TXnColorGrid grid;
  grid.Model().FirstCaption = "Automatic";
  // Eight columns of 17 pixels make the width of 136. The height is 24 for the caption row, five
  // colour rows of 17 (85) and one closing pixel.
  EXPECT_EQ(grid.size(), QSize(136, 24 + 85 + 1));
  int changes = 0;
  grid.OnColorChange = [&] { ++changes; };
  // Red is in the low byte, so 0x0066FF is orange. The caption takes row 0, which makes row 2 the
  // second row of colours.
  grid.SetChosenColor(0x0066FF);
  EXPECT_EQ(grid.Model().Row(), 2);
  EXPECT_EQ(grid.Model().Col(), 1);
  EXPECT_EQ(changes, 0);  // setting a colour is no user change

  // A click on "White" (row 5, column 7).
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(7 * 17 + 8, 24 + 4 * 17 + 8));
  // The click changes the colour immediately, but OnColorChange is posted to the event loop and
  // arrives only with processEvents().
  EXPECT_EQ(grid.GetChosenColor(), 0xFFFFFFu);
  EXPECT_EQ(changes, 0);  // posted, not yet arrived
  QApplication::processEvents();
  EXPECT_EQ(changes, 1);
  // A colour outside the palette selects no cell, so the grid reports none instead of the nearest
  // match.
  grid.SetChosenColor(0x123456);
  EXPECT_TRUE(grid.Model().Indeterminate());
  EXPECT_EQ(grid.GetChosenColor(), kXnColorNone);
  // Selects a cell again so that the saved picture shows one.
  grid.SetChosenColor(0x0066FF);
  QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
  grid.grab().save(QString(LUMEN_TEST_OUTPUT_DIR) + "/xn_color_grid.png");
}

// The pop-up sounds "MenuPopup" each time it is shown, whichever way it
// opens, and stays silent with NoSound.
TEST(XnColorPanelTest, ShowingThePopupPlaysMenuPopupUnlessSilenced) {
  testing::OffscreenApp();
  std::vector<std::string> played;
  const TXnSoundPlayer before = XnAppSoundPlayer();
  XnAppSoundPlayer() = [&](const std::string& name) { played.push_back(name); };
  // The player is shared by the whole process and the recorder refers to a local vector. The
  // destructor puts the old player back even when an ASSERT leaves the test early, and it runs
  // before the vector is destroyed because it was declared later.
  struct Restore {
    TXnSoundPlayer player;
    ~Restore() { XnAppSoundPlayer() = player; }
  } restore{before};

  TXnColorPanel panel;
  panel.Init(kXnColorNone, kXnColorNone, false, 0x0066FF);
  EXPECT_TRUE(played.empty()) << "building it plays nothing";
  panel.PopupAt(QRect(10, 10, 40, 20));
  EXPECT_EQ(played, std::vector<std::string>{"MenuPopup"});
  // The panel has to be hidden before it can be shown a second time, or the next call would not
  // count as a new opening.
  Key(panel, Qt::Key_Escape);
  ASSERT_FALSE(panel.isVisible());
  panel.PopupAtMouse();
  EXPECT_EQ(played, (std::vector<std::string>{"MenuPopup", "MenuPopup"}));
  Key(panel, Qt::Key_Escape);

  panel.NoSound = true;
  panel.PopupAt(QRect(10, 10, 40, 20));
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(played.size(), 2u) << "silenced";
  Key(panel, Qt::Key_Escape);
}

TEST(XnAppSoundTest, SoundThemeNames) {
  struct Case {
    const char* app, *theme;
  } cases[] = {{"MenuPopup", "menu-popup"}, {"SystemAsterisk", "system-asterisk"}, {"Close", "close"}};
  // Each capital starts a new word, words are joined by hyphens and all is lower case; a single
  // word gets no hyphen.
  for (const Case& c : cases) EXPECT_EQ(XnSoundThemeName(c.app), c.theme);
}

TEST(XnColorPanelTest, ButtonsKeysAndChoice) {
  testing::OffscreenApp();
  TXnColorPanel panel;
  panel.Init(kXnColorNone, kXnColorNone, false, 0x0066FF);
  // One special button, 40 colours and the "More Colors" button make 42.
  ASSERT_EQ(panel.Buttons().size(), 42u);
  EXPECT_EQ(panel.Buttons().front()->text(), "Tr&ansparent");
  EXPECT_EQ(panel.Buttons().back()->text(), "&More Colors...");
  EXPECT_EQ(panel.Buttons()[10]->toolTip(), "Orange");
  // Orange is colour 9 counted from 0 (second row of eight, second column), and the special button
  // in front moves it to index 10.
  EXPECT_EQ(panel.PressedIndex(), 10);
  // QRect::bottom() is the last row inside the rectangle, hence the 1 before the margin of 8.
  EXPECT_EQ(panel.size(), QSize(8 * 18 + 12, panel.Buttons().back()->geometry().bottom() + 1 + 8));

  panel.PopupAt(QRect(10, 10, 40, 20));
  // Below the rectangle, at its left (the offscreen frame may add a margin).
  EXPECT_NEAR(panel.geometry().left(), 10, 3);
  EXPECT_NEAR(panel.geometry().top(), 30, 3);
  Key(panel, Qt::Key_Return);  // Enter without a move: the current colour
  EXPECT_TRUE(panel.Chosen());
  EXPECT_EQ(panel.Color(), 0x0066FFu);
  EXPECT_FALSE(panel.isVisible());

  // Two special colours are given now, so the palette starts at index 2. 0x777777 is not in it,
  // and no button is pressed.
  panel.Init(0x000000, 0xFFFFFF, true, 0x777777);
  EXPECT_EQ(panel.SpecialCount(), 2);
  EXPECT_EQ(panel.Buttons()[0]->text(), "&Default");
  EXPECT_EQ(panel.Buttons()[1]->text(), "&Auto");
  EXPECT_EQ(panel.PressedIndex(), -1);
  Key(panel, Qt::Key_Down);  // from none to the first button
  Key(panel, Qt::Key_Down);
  EXPECT_EQ(panel.PressedIndex(), 1);
  // Down goes from index 1 to the first colour at index 2, and Right to index 3, which is
  // XnColors()[1]. Moving changes Color() but chooses nothing yet.
  Key(panel, Qt::Key_Down);
  Key(panel, Qt::Key_Right);
  EXPECT_EQ(panel.Color(), XnColors()[1].Color);
  EXPECT_FALSE(panel.Chosen());
  // Stands in for the colour dialog; returning true accepts the colour written to c.
  panel.ChooseMoreColor = [](TXnColor& c) {
    c = 0x010203;
    return true;
  };
  panel.show();
  panel.Buttons().back()->click();
  EXPECT_TRUE(panel.Chosen());
  EXPECT_EQ(panel.Color(), 0x010203u);
}

TEST(XnFontCombosTest, CharsetsOfAnInstalledFont) {
  testing::OffscreenApp();
  const QString family = "Liberation Sans";
  // The charsets offered come from the font itself, so without it there is nothing to compare.
  if (!QFontDatabase::families().contains(family)) GTEST_SKIP() << "fonts-liberation2 is not installed";
  TXnFontComboBox fonts;
  EXPECT_GE(fonts.findText(family), 0);
  TXnFontCharsetComboBox box;
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  box.SetAddDefaultCharset(true);
  EXPECT_EQ(box.count(), 0);  // no font, no entries
  box.SetFontName(family);
  EXPECT_EQ(clicks, 1);  // once per rebuild that filled the list
  ASSERT_GE(box.IndexOfCharset(xnfcRussian), 0);
  ASSERT_GE(box.IndexOfCharset(xnfcAnsi), 0);
  // The default entry is added after the sorted charsets and carries charset number 1.
  EXPECT_EQ(box.itemText(box.count() - 1), "(Default)");
  EXPECT_EQ(box.GetCharsets(box.count() - 1), 1);
  EXPECT_LT(box.IndexOfCharset(xnfcRussian), box.IndexOfCharset(xnfcAnsi));  // "Cyrillic" before "Western"
  box.setCurrentIndex(box.IndexOfCharset(xnfcRussian));
  box.SetFontName(family);  // a rebuild keeps the chosen charset
  EXPECT_EQ(box.GetCharsets(box.currentIndex()), xnfcRussian);
  // A charset that is not in the list gives -1.
  EXPECT_EQ(box.IndexOfCharset(xnfcMac), -1);
}

TEST(XnPanelTest, CaptionAreaAndPicture) {
  testing::OffscreenApp();
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* top = new TXnPanel("Top caption, left");
  top->HAlignment = Qt::AlignLeft;
  top->VAlignment = Qt::AlignTop;
  top->BorderSides = xnsdLeft | xnsdTop | xnsdRight | xnsdBottom;
  // The fields above are plain members and assigning them triggers nothing, so the new caption
  // place is applied by this call.
  top->Realign();
  auto* center = new TXnPanel("Centered, raised");
  center->CaptionStyle = csRaised;
  // The layout hands both panels to host, which deletes them.
  layout->addWidget(top);
  layout->addWidget(center);
  host.resize(260, 160);
  host.show();
  // A top caption takes a band of the client area; a centered one none.
  EXPECT_GT(top->contentsRect().top(), center->contentsRect().top() + top->fontMetrics().height() - 1);
  QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
  host.grab().save(QString(LUMEN_TEST_OUTPUT_DIR) + "/xn_panels.png");
}

TEST(XnPanelTest, BoundChildShrinksAroundItsChildren) {
  testing::OffscreenApp();
  QWidget host;
  host.resize(400, 300);
  auto* panel = new TXnPanel("", &host);
  panel->BorderWidth = 2;
  panel->setGeometry(10, 10, 300, 200);
  auto* a = new QWidget(panel);
  a->setGeometry(30, 40, 50, 20);
  auto* b = new QWidget(panel);
  b->setGeometry(40, 70, 60, 20);
  // The children reach from x 30 to 100 and from y 40 to 90. With a border of 2 that gives 70 + 4
  // by 50 + 6. The first child moves to (2, 4), and the second stays 10 right of it and 30 below.
  panel->SetBoundChild(true);
  ASSERT_TRUE(panel->BoundChild());
  // The children span 70 x 50: the panel keeps two borders across and
  // three down, and the children keep their places to one another.
  EXPECT_EQ(panel->size(), QSize(74, 56));
  EXPECT_EQ(a->pos(), QPoint(2, 4));
  EXPECT_EQ(b->pos(), QPoint(12, 34));

  // A panel without children has nothing to bind to.
  auto* empty = new TXnPanel("", &host);
  empty->SetBoundChild(true);
  EXPECT_FALSE(empty->BoundChild());
}

TEST(XnColorPanelTest, APopupAtTheMouseStaysOnTheScreen) {
  testing::OffscreenApp();
  TXnColorPanel panel;
  panel.Init(kXnColorNone, kXnColorNone, false, 0x0066FF);
  panel.adjustSize();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QCursor::setPos(screen.right() - 5, screen.bottom() - 5);
  // Some platforms ignore setPos(), and then the placement cannot be tested.
  if (QCursor::pos() != QPoint(screen.right() - 5, screen.bottom() - 5)) GTEST_SKIP() << "no cursor to move here";
  // Five pixels from the corner there is no room for the panel, so it must be moved back. Further
  // down, where there is room, its corner is exactly at the cursor.
  panel.PopupAtMouse();
  // The whole window, frame included, ends at the screen's edge.
  EXPECT_EQ(panel.frameGeometry().right(), screen.right());
  EXPECT_EQ(panel.frameGeometry().bottom(), screen.bottom());
  QCursor::setPos(screen.left() + 20, screen.top() + 30);
  panel.PopupAtMouse();
  EXPECT_EQ(panel.frameGeometry().topLeft(), QPoint(screen.left() + 20, screen.top() + 30));
}

}  // namespace
}  // namespace lumen
