/*
 * Draws placeholder pictures of form controls on a Qt canvas and checks them by size, by single
 * pixels and by counting dark pixels in chosen rectangles. The fixture's canvas both draws the
 * controls and measures their text, so expected widths follow the font in use. The first three
 * tests check particular controls. The two sheet tests lay many pictures out on one canvas for
 * viewing and check little more than that something was drawn. Finished pictures are saved to the
 * test output directory.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/canvas/code_page.h"
#include "platform/canvas_qt/qt_canvas.h"
#include "testing/qt_test_app.h"
#include "richtext/model/ctrl_image.h"
#include "richtext/model/ctrl_image_resources.h"
#include "testing/test_output.h"

namespace lumen {
namespace {

using namespace CtrlImage;

class CtrlImageQtTest : public ::testing::Test {
 protected:
  // Qt needs a QGuiApplication before it can measure or paint text.
  void SetUp() override { EnsureGuiApp(); }

  static CtrlSettings Settings(std::string text, int width = 0, bool enabled = true) {
    CtrlSettings s;
    s.text = std::move(text);
    s.width = width;
    s.enabled = enabled;
    return s;
  }

  // Pixels in `r` darker than `level` on every channel.
  static int Dark(const CanvasImage& image, const Rect& r, int level) {
    int n = 0;
    // Right and bottom are exclusive, so neighbouring rectangles never count a pixel twice.
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        TColor c = image.PixelColor(x, y);
        // All three channels must be below the level, so a strong colour such as pure red is not
        // taken for ink.
        n += ColorRed(c) < level && ColorGreen(c) < level && ColorBlue(c) < level;
      }
    }
    return n;
  }

  // Writes a PNG for people to look at; no expectation reads it back.
  static void Save(const CanvasImage& image, const std::string& name) {
    ToQImage(image).save(QString::fromStdString(TestOutputDir() + "/" + name + ".png"));
  }

  QtCanvas surface_;
};

TEST_F(CtrlImageQtTest, ButtonCaptionIsCentredAndGreyWhenDisabled) {
  CanvasImage on = DrawButton(surface_, Settings("Submit"));
  int t = surface_.TextWidth(std::string_view("Submit"));
  // The caption has 9 pixels of padding on each side, so its ink lies in columns 9 to t + 9, the
  // range counted below.
  ASSERT_EQ(on.Width(), t + 18);
  EXPECT_GT(Dark(on, {9, 4, t + 9, 20}, 90), 15) << "black caption";
  EXPECT_EQ(Dark(on, {0, 4, 7, 20}, 90), 0) << "nothing on the left end";
  // Ink is balanced around the centre.
  int left = Dark(on, {0, 0, on.Width() / 2, 24}, 90);
  int right = Dark(on, {on.Width() / 2, 0, on.Width(), 24}, 90);
  // Letters differ in weight, so the halves may differ by less than a third of all ink: 40 against
  // 25 passes, since 15 is below 65 / 3 = 21.
  EXPECT_LT(std::abs(left - right), (left + right) / 3);
  Save(on, "ctrl_button");
  CanvasImage off = DrawButton(surface_, Settings("Submit", 0, false));
  // Level 90 tells black from grey: the disabled caption has nothing below it but must show ink
  // below 140.
  EXPECT_EQ(Dark(off, {0, 0, off.Width(), 24}, 90), 0) << "grey caption";
  EXPECT_GT(Dark(off, {9, 4, t + 9, 20}, 140), 10);
  Save(off, "ctrl_button_disabled");
}

TEST_F(CtrlImageQtTest, EditShowsTextInsideItsBorders) {
  CanvasImage edit = DrawEdit(surface_, Settings(Utf16ToCodePage(u"Привет, мир", 0), 100));
  EXPECT_GT(Dark(edit, {4, 3, 60, 19}, 90), 15);
  // Column 99 is the last of a picture 100 wide and stays white; the border picture's column 0
  // appears just inside it, at 98.
  EXPECT_EQ(edit.PixelColor(99, 10), clWhite);
  EXPECT_EQ(edit.PixelColor(98, 10), CtrlImageResource("IMG_EDIT_BORDER").PixelColor(0, 10));
  Save(edit, "ctrl_edit");
  CtrlSettings password = Settings("1234", 100);
  password.password_char = '*';
  CanvasImage masked = DrawEdit(surface_, password);
  int stars = surface_.TextWidth(std::string_view("****"));
  // The counted area starts 2 pixels past the measured asterisks and stops before the border at
  // column 98, so a fifth character would show up here.
  EXPECT_EQ(Dark(masked, {4 + stars + 2, 1, 98, 21}, 120), 0) << "four asterisks, no more";
  Save(masked, "ctrl_edit_password");
}

TEST_F(CtrlImageQtTest, MemoListComboFileSearchAndFlash) {
  CtrlSettings memo = Settings("first line\r\nsecond line");
  memo.width = 20;
  memo.height = 3;
  CanvasImage m = DrawMemo(surface_, memo);
  int line = surface_.Metrics().height;
  EXPECT_GT(Dark(m, {2, 2, 100, 2 + line}, 90), 10);
  EXPECT_GT(Dark(m, {2, 2 + line, 100, 2 + 2 * line}, 90), 10);
  // The text has two lines, so below two line heights there must be no ink.
  EXPECT_EQ(Dark(m, {2, 2 + 2 * line, 100, 40}, 90), 0);
  Save(m, "ctrl_memo");

  CanvasImage list = DrawListBox(surface_, Settings(""), 4, "Longest option here");
  // The width follows the longest option but never falls below 39.
  EXPECT_EQ(list.Width(), std::max(39, surface_.TextWidth(std::string_view("Longest option here"))));
  EXPECT_EQ(list.Height(), 70);
  Save(list, "ctrl_list");

  CanvasImage combo = DrawComboBox(surface_, Settings("Chosen value"), "Chosen value");
  EXPECT_GT(Dark(combo, {4, 3, combo.Width() - 19, 21}, 90), 10);
  Save(combo, "ctrl_combo");

  CtrlSettings file = Settings("photo.jpg", 20);
  CanvasImage f = DrawFile(surface_, file);
  EXPECT_EQ(f.Width(), 194);
  // The area lies in the right part of the 194 pixels, so ink at the left end cannot satisfy the
  // check.
  EXPECT_GT(Dark(f, {125, 4, 190, 20}, 90), 10) << "the browse caption";
  Save(f, "ctrl_file");

  CanvasImage search = DrawObjectSearch(surface_, Settings("", 100), Settings("Find"));
  // The parts are a field of 100, a gap of 5 and a button as wide as its caption plus the usual
  // 18.
  EXPECT_EQ(search.Width(), 100 + 5 + surface_.TextWidth(std::string_view("Find")) + 18);
  Save(search, "ctrl_search");

  CanvasImage flash = DrawShockwaveFlash(surface_, 80, 40, 4, 4);
  // The three pixels sample the frame at its corner, the filling at the centre of 80 by 40, and
  // the margin outside the frame.
  EXPECT_EQ(flash.PixelColor(4, 4), clBlack);
  EXPECT_EQ(flash.PixelColor(40, 20), clSilver);
  EXPECT_EQ(flash.PixelColor(1, 1), clWhite);
  Save(flash, "ctrl_flash");
}

// One picture of every form control, twice as large, for people to look at.
TEST_F(CtrlImageQtTest, SheetOfControls) {
  CtrlSettings memo = Settings("Multi-line\r\ntext");
  memo.width = 16;
  memo.height = 2;
  CtrlSettings file = Settings("c:\\photo.jpg", 16, false);
  CtrlSettings checked = Settings("");
  checked.checked = true;
  std::vector<CanvasImage> pictures = {
      DrawButton(surface_, Settings("Send")),
      DrawButton(surface_, Settings("Send", 0, false)),
      DrawEdit(surface_, Settings("Text field", 120)),
      DrawEdit(surface_, Settings("Disabled", 120, false)),
      DrawComboBox(surface_, Settings("Option one", kDefaultComboWidth), ""),
      DrawListBox(surface_, Settings("", 120), 3, ""),
      DrawMemo(surface_, memo),
      DrawFile(surface_, file),
      DrawObjectSearch(surface_, Settings("", 100), Settings("Search")),
      DrawCheckBox(checked),
      DrawRadioButton(checked),
      DrawShockwaveFlash(surface_, 60, 30, 3, 3),
  };
  int height = 0;
  // This must add up the same steps as the drawing loop. A picture 24 high takes 48 + 6 = 54, and
  // starting at y = 3 leaves 3 pixels above the first and below the last.
  for (const CanvasImage& p : pictures) height += p.Height() * 2 + 6;
  std::unique_ptr<Canvas> sheet = surface_.NewImageCanvas(440, height);
  sheet->SetBrush({clSilver});
  sheet->FillRect({0, 0, 440, height});
  int y = 3;
  for (const CanvasImage& p : pictures) {
    sheet->StretchDraw(Rect::FromSize(3, y, p.Width() * 2, p.Height() * 2), p);
    y += p.Height() * 2 + 6;
  }
  Save(sheet->Image(), "ctrl_controls");
  // This is the corner of the first button, which would still be silver had nothing been drawn.
  EXPECT_NE(sheet->Image().PixelColor(3, 3), clSilver);
}

TEST_F(CtrlImageQtTest, SheetOfEveryResource) {
  std::vector<std::string_view> names = CtrlImageResourceNames();
  const int cell = 80, scale = 3, columns = 10;
  // Rounds up so that a partly filled last row gets its space: 23 names need (23 + 9) / 10 = 3
  // rows.
  int rows = static_cast<int>((names.size() + columns - 1) / columns);
  std::unique_ptr<Canvas> sheet = surface_.NewImageCanvas(columns * cell, rows * cell);
  sheet->SetBrush({clSilver});
  sheet->FillRect({0, 0, columns * cell, rows * cell});
  for (size_t i = 0; i < names.size(); ++i) {
    const CanvasImage& image = CtrlImageResource(names[i]);
    // Index 12 falls in column 2 of row 1, at x = 164 and y = 84.
    int x = static_cast<int>(i % columns) * cell + 4, y = static_cast<int>(i / columns) * cell + 4;
    // Each side is capped at 72 on its own to stay inside the cell, which can change the
    // proportions: 30 by 10 becomes 72 by 30.
    int w = std::min(image.Width() * scale, cell - 8), h = std::min(image.Height() * scale, cell - 8);
    sheet->StretchDraw(Rect::FromSize(x, y, w, h), image);
  }
  CanvasImage out = sheet->Image();
  EXPECT_EQ(out.Width(), columns * cell);
  EXPECT_NE(out.PixelColor(4, 4), clSilver) << "the first resource is drawn";
  Save(out, "ctrl_resources");
}

}  // namespace
}  // namespace lumen
