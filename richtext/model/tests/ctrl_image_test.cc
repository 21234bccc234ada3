/*
 * Checks the pictures that stand for form controls and web objects in the editor. A test fills
 * CtrlSettings, passes them with the recording surface_ to a Draw function, then checks the result
 * from two sides: the size and pixels of the returned image, and the surface's log of canvas
 * calls, which shows where slices and text went. The slices are fetched by name through
 * CtrlImageResource, whose own tests stand at the end. The log grows with each drawing, so a test
 * that wants the calls of a new picture alone clears it first.
 */
#include "richtext/model/ctrl_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/model/ctrl_image_resources.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

using namespace CtrlImage;

// The default font measures every character 6 pixels wide on the
// fixed-metrics surface; 'W' is made 10 wide where a test needs it.
class CtrlImageTest : public ::testing::Test {
 protected:
  CtrlImageTest() { surface_.SetCharWidth(U'W', 10); }

  // How many recorded calls print as `text`.
  int CountCalls(const std::string& text) const {
    int n = 0;
    // The whole printed call has to match, so the text must give operation, position and size:
    // "DrawImage 0,0 1x22" does not count the same slice at another x.
    for (const CanvasCall& c : surface_.Calls()) n += c.ToString() == text;
    return n;
  }
  // Gives the first matching call, or null if there is none. The pointer leads into the surface's
  // log, so it is used before the log is cleared.
  const CanvasCall* FindCall(const std::string& op) const {
    for (const CanvasCall& c : surface_.Calls()) {
      if (c.op == op) return &c;
    }
    return nullptr;
  }

  FixedMetricsCanvas surface_;
};

// A width of 0 is passed on as it is; lists, drop-downs and the file field then work out a width
// of their own.
CtrlSettings Text(std::string text, int width = 0) {
  CtrlSettings s;
  s.text = std::move(text);
  s.width = width;
  return s;
}

TEST_F(CtrlImageTest, PictureSizes) {
  struct Case {
    const char* name;
    std::function<CanvasImage(Canvas&)> draw;
    // Follows from 6 pixels a character. A button is 18 plus its caption: OK gives 18 + 12 = 30. A
    // drop-down of width 0 is 25 plus its sample label: ab gives 37. The file picture is its text
    // field plus 74: size 20 gives 120 + 74 = 194. The search box is 100 for the field, 5 between
    // and 58 for the button (18 plus four W of 10), together 163.
    int width;
    // A list has 16 pixels a row plus 3 for each of its two edges: five rows give 80 + 6 = 86, two
    // give 38. With one row or none it is drawn as a drop-down, 24 high.
    int height;
  } cases[] = {
      {"button, empty caption", [](Canvas& s) { return DrawButton(s, Text("")); }, 18, 24},
      {"button, caption", [](Canvas& s) { return DrawButton(s, Text("OK")); }, 30, 24},
      {"edit 100", [](Canvas& s) { return DrawEdit(s, Text("abc", 100)); }, 100, 22},
      {"edit 2", [](Canvas& s) { return DrawEdit(s, Text("", 2)); }, 2, 22},
      {"memo 20 x 3", [](Canvas& s) { CtrlSettings m = Text("a"); m.width = 20; m.height = 3;
                                       return DrawMemo(s, m); }, 159, 67},
      {"list of 5 rows", [](Canvas& s) { return DrawListBox(s, Text("", 80), 5, ""); }, 80, 86},
      {"list, width 0, empty label", [](Canvas& s) { return DrawListBox(s, Text(""), 5, ""); },
       39, 86},
      {"list, width 0, long label",
       [](Canvas& s) { return DrawListBox(s, Text(""), 2, "abcdefghij"); }, 60, 38},
      {"list of one row is a drop-down", [](Canvas& s) { return DrawListBox(s, Text(""), 1, "ab"); },
       12 + 25, 24},
      {"list of no rows is a drop-down", [](Canvas& s) { return DrawListBox(s, Text("", 100), 0, ""); },
       104, 24},
      {"combo, default width", [](Canvas& s) { return DrawComboBox(s, Text("x", kDefaultComboWidth),
                                                                  "a much longer sample"); },
       149, 24},
      {"combo, width 0", [](Canvas& s) { return DrawComboBox(s, Text(""), "abcd"); }, 24 + 25, 24},
      {"file, size 0", [](Canvas& s) { CtrlSettings f = Text(""); return DrawFile(s, f); }, 218, 24},
      {"file, size 20", [](Canvas& s) { CtrlSettings f = Text("", 20); return DrawFile(s, f); },
       194, 24},
      {"search box", [](Canvas& s) { return DrawObjectSearch(s, Text("", 100), Text("WWWW")); },
       163, 24},
      {"flash", [](Canvas& s) { return DrawShockwaveFlash(s, 100, 50, 10, 5); }, 110, 55},
      {"check box", [](Canvas&) { return DrawCheckBox(Text("")); }, 14, 14},
      {"option button", [](Canvas&) { return DrawRadioButton(Text("")); }, 14, 14},
      {"navigation", [](Canvas&) { return DrawNavigation(TXnNavPosition::xnnpNext); }, 23, 12},
      {"navigation, other value",
       [](Canvas&) { return DrawNavigation(static_cast<TXnNavPosition>(7)); }, 23, 12},
      {"query", [](Canvas&) { return DrawQuery(); }, 16, 16},
      {"hidden", [](Canvas&) { return DrawHidden(); }, 18, 16},
      {"character", [](Canvas&) { return DrawCharacter(0); }, 8, 8},
      {"virtual path", [](Canvas&) { return DrawVirtualPath(); }, 23, 12},
      {"edit-area bracket", [](Canvas&) { return DrawEditAreaLeft(); }, 4, 16},
      {"gallery", [](Canvas&) { return DrawGallery(); }, 24, 24},
  };
  // One surface serves all the cases: only the returned image is checked here, so the growing log
  // does no harm.
  for (const Case& c : cases) {
    CanvasImage image = c.draw(surface_);
    EXPECT_EQ(image.Width(), c.width) << c.name;
    EXPECT_EQ(image.Height(), c.height) << c.name;
  }
}

TEST_F(CtrlImageTest, ButtonSlicesAndCaption) {
  // At 18 pixels the left and right slices of 9 already fill the button, yet one middle column is
  // still drawn at x 9; the right slice follows and covers it. The caption comes last so that it
  // lies on top of the slices.
  DrawButton(surface_, Text(""));
  EXPECT_EQ(surface_.CallLog(),
            "NewImageCanvas (0,0)-(1,1)\n"
            "NewImageCanvas (0,0)-(18,24)\n"
            "DrawImage 0,0 9x24\n"
            "DrawImage 9,0 1x24\n"
            "DrawImage 9,0 9x24\n"
            "DrawText (0,0)-(18,24) 0x25 \"\"\n");
  surface_.ClearCalls();
  CtrlSettings off = Text("Go");
  off.enabled = false;
  off.font.bold = true;  // 7 a character
  CanvasImage image = DrawButton(surface_, off);
  // Two bold characters of 7 make 14, and 18 more give 32. The right slice is 9 wide and so starts
  // at 32 - 9 = 23.
  EXPECT_EQ(image.Width(), 32);
  const CanvasCall* text = FindCall("DrawText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->font.color, clGrayText);
  EXPECT_TRUE(text->font.bold);
  EXPECT_EQ(text->brush.style, BrushStyle::kClear);
  EXPECT_EQ(CountCalls("DrawImage 23,0 9x24"), 1);
  EXPECT_EQ(image.PixelColor(16, 12) != CtrlImageResource("IMG_PARTBUTTON_MIDDLE_DISABLE").PixelColor(0, 12),
            true) << "the caption's ink lies in the middle";
}

TEST_F(CtrlImageTest, EditBordersMiddleAndMaskedText) {
  CtrlSettings edit = Text("secret", 100);
  edit.password_char = '#';
  CanvasImage image = DrawEdit(surface_, edit);
  EXPECT_EQ(CountCalls("DrawImage 98,0 1x22"), 2) << "the right border over the last middle column";
  EXPECT_EQ(CountCalls("DrawImage 0,0 1x22"), 1);
  // The right border is drawn at width - 2, which is 98, so the last column keeps the white
  // background.
  EXPECT_EQ(image.PixelColor(99, 10), clWhite);
  EXPECT_EQ(image.PixelColor(98, 10), CtrlImageResource("IMG_EDIT_BORDER").PixelColor(0, 10));
  const CanvasCall* text = FindCall("DrawText");
  ASSERT_NE(text, nullptr);
  // The password character only switches masking on: # is set, but the six letters are drawn as
  // asterisks.
  EXPECT_EQ(text->text, u"******");
  EXPECT_EQ(text->rect, (Rect{4, 0, 99, 22}));
  EXPECT_EQ(text->flags, kDtSingleLine | kDtVCenter);
  EXPECT_EQ(text->font.color, clCaptionText);

  surface_.ClearCalls();
  // At this width the right border falls on 2 - 2 = 0, the same column as the left one, hence two
  // calls at one place.
  CtrlSettings narrow = Text("", 2);
  narrow.enabled = false;
  DrawEdit(surface_, narrow);
  EXPECT_EQ(CountCalls("DrawImage 0,0 1x22"), 2) << "two borders, no middle";
  EXPECT_EQ(FindCall("DrawText")->font.color, clInactiveCaptionText);
}

TEST_F(CtrlImageTest, ReadOnlyEditHasTheGreyInteriorAndEnabledText) {
  struct Case {
    const char* name;
    bool enabled, read_only;
    const char* slice;
    TColor text;
  } cases[] = {
      {"editable", true, false, "IMG_EDIT_MIDDLE_ENABLE", clCaptionText},
      {"read-only", true, true, "IMG_EDIT_MIDDLE_DISABLE", clCaptionText},
      {"disabled", false, false, "IMG_EDIT_MIDDLE_DISABLE", clInactiveCaptionText},
  };
  // Read-only changes the interior alone, while disabled changes both the interior and the text
  // colour.
  for (const Case& c : cases) {
    CtrlSettings edit = Text("", 40);
    edit.enabled = c.enabled;
    edit.read_only = c.read_only;
    CanvasImage image = DrawEdit(surface_, edit);
    EXPECT_EQ(image.PixelColor(20, 11), CtrlImageResource(c.slice).PixelColor(0, 11)) << c.name;
    EXPECT_EQ(FindCall("DrawText")->font.color, c.text) << c.name;
    // FindCall returns the first match, so without this the next case would be checked against the
    // text of this one.
    surface_.ClearCalls();
  }
  // If the two slices had the same colour here, the loop above could not tell them apart and would
  // prove nothing.
  EXPECT_NE(CtrlImageResource("IMG_EDIT_MIDDLE_ENABLE").PixelColor(0, 11),
            CtrlImageResource("IMG_EDIT_MIDDLE_DISABLE").PixelColor(0, 11));
  // A read-only text field gets that picture.
  TCustomXNData data(nullptr);
  auto field = TXNDBFieldText::CreateEx(&data, "f", "", nullptr, nullptr, nullptr, 5, 0, true, false, false);
  EXPECT_EQ(field->Image.PixelColor(10, 11), CtrlImageResource("IMG_EDIT_MIDDLE_DISABLE").PixelColor(0, 11));
}

TEST_F(CtrlImageTest, MemoFrameTracksAndText) {
  CtrlSettings memo = Text("one\r\ntwo");
  // A memo's width and height are not pixels: 20 by 3 gives a picture of 159 by 67.
  memo.width = 20;
  memo.height = 3;
  memo.font.face = "Courier New";  // not used: the picture's own font draws
  CanvasImage image = DrawMemo(surface_, memo);
  int hor = 0, vert = 0;
  for (const CanvasCall& c : surface_.Calls()) {
    if (c.op != "DrawImage") continue;
    // The two tracks are told apart by the shape of their strips and the coordinate that stays
    // fixed: 1x17 at y 48 for the horizontal bar, 17x1 at x 140 for the vertical one. Strips from
    // x 18 to 123, both included, make the 106 expected below.
    if (c.image_size == Size{1, 17} && c.at.y == 48) ++hor;
    if (c.image_size == Size{17, 1} && c.at.x == 140) ++vert;
  }
  EXPECT_EQ(hor, 106);
  EXPECT_EQ(vert, 14);
  EXPECT_EQ(CountCalls("DrawImage 18,48 1x17"), 1);
  EXPECT_EQ(CountCalls("DrawImage 123,48 1x17"), 1);
  EXPECT_EQ(CountCalls("DrawImage 140,1 17x17"), 1);
  const CanvasCall* text = FindCall("DrawText");
  // The text area ends one pixel before the scroll bars, at 139 and 47 against 140 and 48.
  EXPECT_EQ(text->rect, (Rect{2, 2, 139, 47}));
  EXPECT_EQ(text->flags, kDtEditControl);
  EXPECT_EQ(text->font.face, "MS Sans Serif");
  EXPECT_EQ(image.PixelColor(0, 0), ColorToRgb(clActiveBorder));
  EXPECT_EQ(image.PixelColor(60, 30), clWhite);

  surface_.ClearCalls();
  // Disabling a memo changes its fill too, so the pixel at 60,30 that was white above must now
  // have the shadow colour.
  memo.enabled = false;
  image = DrawMemo(surface_, memo);
  const CanvasCall* frame = FindCall("Rectangle");
  EXPECT_EQ(frame->pen.color, clInactiveBorder);
  EXPECT_EQ(frame->brush.color, clBtnShadow);
  EXPECT_EQ(image.PixelColor(60, 30), ColorToRgb(clBtnShadow));
  EXPECT_EQ(FindCall("DrawText")->font.color, clInactiveCaption);
}

TEST_F(CtrlImageTest, ListFrameAndScrollBar) {
  // The positions follow from a picture of 80 by 86. The corners of 3 lie at 77 and 83, the scroll
  // bar of 17 at 80 - 3 - 17 = 60, its upper button at 3, the runner right below at 20 and the
  // lower button at 86 - 3 - 17 = 66. The last two calls are edge strips that reach one pixel into
  // the far corners.
  CanvasImage image = DrawListBox(surface_, Text("", 80), 5, "ignored");
  for (const char* call : {"DrawImage 0,0 3x3", "DrawImage 0,83 3x3", "DrawImage 77,0 3x3",
                           "DrawImage 77,83 3x3", "DrawImage 60,3 17x17", "DrawImage 60,20 17x8",
                           "DrawImage 60,66 17x17", "DrawImage 77,83 1x3", "DrawImage 0,83 3x1"}) {
    EXPECT_EQ(CountCalls(call), 1) << call;
  }
  EXPECT_EQ(FindCall("DrawText"), nullptr) << "labels are not drawn";
  EXPECT_EQ(image.PixelColor(0, 40), CtrlImageResource("IMG_LIST_LEFT_MIDDLE").PixelColor(0, 0));
}

TEST_F(CtrlImageTest, DropDownSlicesAndText) {
  CtrlSettings combo = Text("a long selected value", kDefaultComboWidth);
  // The right slice is 19 wide and starts at 149 - 19 = 130. The middle columns begin at 2 and
  // include 130, so that column is drawn both by the last of them and by the right slice.
  CanvasImage image = DrawComboBox(surface_, combo, "");
  EXPECT_EQ(CountCalls("DrawImage 0,0 2x24"), 1);
  EXPECT_EQ(CountCalls("DrawImage 2,0 1x24"), 1);
  EXPECT_EQ(CountCalls("DrawImage 130,0 1x24"), 1);
  EXPECT_EQ(CountCalls("DrawImage 130,0 19x24"), 1);
  const CanvasCall* text = FindCall("DrawText");
  // The right side is 4 + 149 = 153: the rectangle is moved by the text margin without being made
  // narrower.
  EXPECT_EQ(text->rect, (Rect{4, 0, 153, 24})) << "reaches past the picture";
  EXPECT_EQ(text->flags, kDtSingleLine | kDtVCenter);
  EXPECT_EQ(image.Width(), 149);

  surface_.ClearCalls();
  combo.enabled = false;
  DrawComboBox(surface_, combo, "");
  EXPECT_EQ(FindCall("DrawText")->font.color, clInactiveCaptionText);
}

TEST_F(CtrlImageTest, FileFieldStoresItsWidth) {
  CtrlSettings file = Text("c:\\photo.jpg");
  file.password_char = '*';
  CanvasImage image = DrawFile(surface_, file);
  // DrawFile writes the width it worked out back into the settings, so a caller passes a variable
  // and can read the field's width from it afterwards.
  EXPECT_EQ(file.width, 144);
  EXPECT_EQ(image.Width(), 218);
  // The field is 22 high and the button 24, so the field starts at y 2 and both end on the same
  // row. Its right border is at 144 - 2 = 142, over the last middle column.
  EXPECT_EQ(CountCalls("DrawImage 0,2 1x22"), 1);
  EXPECT_EQ(CountCalls("DrawImage 142,2 1x22"), 2);
  // The button starts 3 pixels after the field and ends at 147 + 69 = 216, two short of the
  // picture's width.
  EXPECT_EQ(CountCalls("DrawImage 147,0 69x24"), 1);
  const CanvasCall* text = FindCall("DrawText");
  EXPECT_EQ(text->text, u"c:\\photo.jpg") << "never masked";
  EXPECT_EQ(text->rect, (Rect{4, 0, 139, 22}));
  EXPECT_EQ(image.PixelColor(100, 0), clWhite) << "above the field";
}

TEST_F(CtrlImageTest, SearchBoxPutsButtonAfterTheField) {
  // Field and button are finished pictures of 100x22 and 58x24 that are then placed in the larger
  // one, the button at 100 + 5 = 105.
  DrawObjectSearch(surface_, Text("", 100), Text("WWWW"));
  EXPECT_EQ(CountCalls("NewImageCanvas (0,0)-(163,24)"), 1);
  EXPECT_EQ(CountCalls("DrawImage 0,0 100x22"), 1);
  EXPECT_EQ(CountCalls("DrawImage 105,0 58x24"), 1);
}

TEST_F(CtrlImageTest, FlashBox) {
  // The margins widen the picture once but narrow the box twice: the picture is 110 by 55, while
  // the black frame runs from 10,5 to 89,44, which is 80 by 40. Without margins the frame touches
  // the picture's edges.
  CanvasImage box = DrawShockwaveFlash(surface_, 100, 50, 10, 5);
  EXPECT_EQ(box.PixelColor(5, 2), clWhite);
  EXPECT_EQ(box.PixelColor(10, 5), clBlack);
  EXPECT_EQ(box.PixelColor(89, 44), clBlack);
  EXPECT_EQ(box.PixelColor(50, 25), clSilver);
  EXPECT_EQ(box.PixelColor(95, 48), clWhite);
  CanvasImage whole = DrawShockwaveFlash(surface_, 30, 20, 0, 0);
  EXPECT_EQ(whole.PixelColor(0, 0), clBlack);
  EXPECT_EQ(whole.PixelColor(29, 19), clBlack);
  EXPECT_EQ(whole.PixelColor(15, 10), clSilver);
}

TEST_F(CtrlImageTest, NavigationOutsideTheThreeIsWhite) {
  // The value 9 stands for a position outside the known ones; it must still give a full-size
  // picture, all white, rather than fail.
  CanvasImage other = DrawNavigation(static_cast<TXnNavPosition>(9));
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 23; ++x) ASSERT_EQ(other.PixelColor(x, y), clWhite);
  }
  // Images can share their pixels, so this makes sure that the two positions do not get the same
  // picture.
  EXPECT_FALSE(DrawNavigation(TXnNavPosition::xnnpPrevious).SharesPixelsWith(
      DrawNavigation(TXnNavPosition::xnnpNext)));
}

TEST(CtrlImageResourcesTest, EveryResourceHasItsSize) {
  struct Case {
    const char* name;
    int width;
    int height;
  } cases[] = {
      {"IMG_PARTBUTTON_LEFT_ENABLE", 9, 24},    {"IMG_PARTBUTTON_MIDDLE_DISABLE", 1, 24},
      {"IMG_PARTBUTTON_RIGHT_ENABLE", 9, 24},   {"IMG_EDIT_BORDER", 1, 22},
      {"IMG_EDIT_MIDDLE_ENABLE", 1, 22},        {"IMG_BUTTON_BROWSE_DISABLE", 69, 24},
      {"IMG_SCROLL_LEFT", 17, 17},              {"IMG_SCROLL_CORNER", 17, 17},
      {"IMG_SCROLL_HOR_LINE", 1, 17},           {"IMG_SCROLL_VERT_LINE", 17, 1},
      {"IMG_CHECKBOX_CHECK_ENABLE", 14, 14},    {"IMG_RADIO_UNCHECK_DISABLE", 14, 14},
      {"IMG_LIST_LEFT_UP_CORNER", 3, 3},        {"IMG_LIST_RIGHT_MIDDLE", 3, 1},
      {"IMG_LIST_DOWN_MIDDLE", 1, 3},           {"IMG_LIST_SCROLL_UP", 17, 17},
      {"IMG_LIST_SCROLL_MIDDLE", 17, 1},        {"IMG_LIST_SCROLL_RUNNER", 17, 8},
      {"IMG_COMBO_LEFT_ENABLE", 2, 24},         {"IMG_COMBO_MIDDLE_DISABLE", 1, 24},
      {"IMG_COMBO_RIGHT_ENABLE", 19, 24},       {"IMG_HIDDEN", 18, 16},
      {"IMG_SEARCH_RESULT", 24, 24},            {"IMG_TEXT", 24, 24},
      {"IMG_ANCHOR", 16, 16},                   {"IMG_EDITAREA", 16, 16},
      {"IMG_EDITAREARIGHT", 4, 16},             {"IMG_CONTAINER", 24, 24},
      {"IMG_HTMLCODE", 24, 24},                 {"IMG_TD", 8, 8},
      {"IMG_ANNONCE", 24, 24},                  {"IMG_COUNTER", 8, 8},
      {"IMG_VOTES", 24, 24},                    {"IMG_VOTESRESULT", 24, 24},
      {"IMG_HTMLMENU", 24, 24},                 {"IMG_LOGOUT", 16, 16},
      {"IMG_CURRENTUSER", 16, 16},              {"IMG_USERPROFILE", 24, 24},
      {"IMG_NAVIMIDDLE", 23, 12},               {"IMG_QUERY", 16, 16},
  };
  for (const Case& c : cases) {
    const CanvasImage& image = CtrlImageResource(c.name);
    EXPECT_EQ(image.Width(), c.width) << c.name;
    EXPECT_EQ(image.Height(), c.height) << c.name;
  }
  // The table above covers only part of the set, so this count is what notices a lost or added
  // name.
  EXPECT_EQ(CtrlImageResourceNames().size(), 70u);
  // An unknown name must throw at once instead of giving an empty picture that would show up later
  // as a gap.
  EXPECT_THROW(CtrlImageResource("IMG_NOPE"), std::invalid_argument);
}

TEST(CtrlImageResourcesTest, IconsStoreAMagentaBackground) {
  for (const char* name : {"IMG_ANNONCE", "IMG_CONTAINER", "IMG_GALLERY", "IMG_HTMLMENU", "IMG_TEXT",
                           "IMG_USERPROFILE", "IMG_VIRTUALPATH", "IMG_VOTES", "IMG_VOTESRESULT",
                           "IMG_QUERY", "IMG_EDITAREALEFT"}) {
    const CanvasImage& image = CtrlImageResource(name);
    int magenta = 0, other = 0;
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) {
        (image.PixelColor(x, y) == kIconBackground ? magenta : other)++;
      }
    }
    EXPECT_GT(magenta, 0) << name;
    // The bound is one row of pixels: an icon 24 wide needs at least 25 that are not background,
    // so a single line does not pass.
    EXPECT_GT(other, image.Width()) << name << " shows something";
  }
}

TEST(CtrlImageResourcesTest, DisabledSlicesDifferFromEnabled) {
  for (const char* base : {"IMG_PARTBUTTON_LEFT", "IMG_PARTBUTTON_MIDDLE", "IMG_EDIT_MIDDLE",
                           "IMG_BUTTON_BROWSE", "IMG_CHECKBOX_CHECK", "IMG_RADIO_CHECK",
                           "IMG_COMBO_RIGHT"}) {
    // Compares the full pixel data, so one different pixel is enough. With identical slices a
    // disabled control would look enabled.
    const RgbaImage& on = CtrlImageResource(std::string(base) + "_ENABLE").Rgba();
    const RgbaImage& off = CtrlImageResource(std::string(base) + "_DISABLE").Rgba();
    EXPECT_NE(on.pixels, off.pixels) << base;
  }
}

}  // namespace
}  // namespace lumen
