// Items that are not text size and paint themselves through their own hooks
// at layout and painting; the selection outlives a re-layout.

#include <gtest/gtest.h>

#include <algorithm>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/layout/vellum_data.h"
#include "richtext/model/image_list.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

using layout_testing::Doc;

// At 6 px a character these 80 characters take 480 px: one line in a 600 px window, two at 300 px,
// six at 90 px.
constexpr const char* kLong =
    "the quick brown fox jumps over the lazy dog and keeps running far away from here";

// --- The selection across a re-layout -------------------------------------------------

// Characters are 6 px wide: 300 px holds 50 of them.
TEST(SelectionAcrossRelayout, SameTextBeforeAndAfterAndCopyReturnsIt) {
  struct Case {
    const char* name;
    int before, after;           // window widths
    // Start item and offset, then end item and offset; text offsets count from 1. The backwards
    // case starts in item 2 and ends in item 0.
    int sn, so, en, eo;          // item positions of the selection
  } cases[] = {
      {"narrower", 300, 90, 0, 5, 1, 30},
      {"wider", 90, 600, 0, 11, 2, 20},
      // Near the end of a narrow layout: the old line numbers lie past the
      // end of the fewer lines of the wide one.
      {"fewer lines, selection near the end", 60, 1000, 2, 40, 2, 70},
      {"backwards selection keeps its direction", 300, 120, 2, 30, 0, 4},
  };
  for (const Case& c : cases) {
    Doc d;
    for (int i = 0; i < 3; ++i) d.Text(kLong);
    d.data.width = c.before;
    d.Format();
    d.data.SetSelectionBounds(c.sn, c.so, c.en, c.eo);
    const std::string before = d.data.GetSelText(false);
    ASSERT_FALSE(before.empty()) << c.name;
    const int linesBefore = d.data.DrawItems.Count();

    d.data.width = c.after;
    d.data.Format_(true, false, false, 0, &d.canvas, false, false);
    // A selection kept by draw line numbers could survive if the line count stayed the same, so
    // the new width has to change it. In the wider case the three items go from six lines each to
    // one, 18 to 3 in all.
    ASSERT_NE(d.data.DrawItems.Count(), linesBefore) << c.name << ": the lines were not laid out again";
    EXPECT_EQ(d.data.GetSelText(false), before) << c.name;
    int sn, so, en, eo;
    // The bounds come back as they were set, not swapped into document order: the backwards case
    // must return 2,30 to 0,4.
    d.data.GetSelectionBounds(sn, so, en, eo, false);
    EXPECT_EQ((std::vector<int>{sn, so, en, eo}), (std::vector<int>{c.sn, c.so, c.en, c.eo})) << c.name;
    const TXNClipboardPayload p = d.data.MakeCopyPayload(clNone, nullptr);
    const std::string* text = p.Find(xncfText);
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_EQ(*text, before) << c.name;
  }
}

// Lookups of draw lines that do not exist name nothing instead of reading
// past the list.
TEST(SelectionAcrossRelayout, DrawLineLookupsOutsideTheListGiveNothing) {
  Doc d;
  d.Text("abc");
  d.Format();
  for (int bad : {-5, 1, 1000}) {
    // Seeded with 7 so that the -1 can only have been written by the lookup; a call that leaves
    // its outputs alone fails.
    int no = 7, offs = 7;
    d.data.DrawItem2Item(bad, 1, no, offs);
    EXPECT_EQ(no, -1) << bad;
    d.data.Item2DrawItem(bad, 1, no, offs);
    EXPECT_EQ(no, -1) << bad;
  }
}

// --- List markers measure themselves --------------------------------------------------

TEST(MarkerMeasuring, NumbersAndBulletsTakeTheirTextsWidthAndClearTheText) {
  struct Case {
    const char* name;
    TXNListType type;
    TXNMarkerAlignment align;
    int marker_indent;  // the text indent stays 24
  } cases[] = {
      {"decimal, left", xnlstDecimal, xnmaLeft, 4},
      {"decimal, right of its indent", xnlstDecimal, xnmaRight, 20},
      {"upper roman, centred", xnlstUpperRoman, xnmaCenter, 12},
      {"bullet", xnlstBullet, xnmaLeft, 4},
      {"unicode bullet", xnlstUnicodeBullet, xnmaLeft, 4},
  };
  for (const Case& c : cases) {
    Doc d;
    TXNListLevel& level = d.sheet.ListStyles.GetItem(0).Levels.GetItem(0);
    level.ListType = c.type;
    level.MarkerAlignment = c.align;
    level.MarkerIndent = c.marker_indent;
    level.FormatString = c.type == xnlstBullet ? "o" : "%0:s.";
    level.FormatStringW = u"\u2022";
    level.Font().size = 9;  // 6 px characters on the fixed surface
    // Twelve items let a running decimal count reach two digits, where a text like "10." takes 18
    // px instead of 12.
    for (int i = 0; i < 12; ++i) {
      d.Marker();
      d.Text("Item", 0, 0, true);
    }
    d.Format();
    FixedMetricsCanvas target(300, 300);
    d.data.PaintTo(target, Rect{0, 0, 300, 300});
    // Each marker's text ends before the text of its line starts.
    int markers = 0;
    const auto& calls = target.Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
      // A text call that does not draw "Item" counts as a marker, so the item texts must stay
      // "Item" and nothing else may paint text.
      if (calls[i].op.find("Text") == std::string::npos || calls[i].text == u"Item") continue;
      ++markers;
      // The right edge follows from the 6 px characters that font size 9 gives: "1." drawn at x 4
      // ends at 4 + 2 * 6 = 16.
      const int markerRight = calls[i].at.x + 6 * static_cast<int>(calls[i].text.size());
      // Searching on from the marker's own call relies on painting order: a marker is drawn before
      // the text of its line, so the next "Item" is its neighbour.
      auto next = std::find_if(calls.begin() + static_cast<long>(i) + 1, calls.end(),
                               [](const CanvasCall& k) { return k.text == u"Item"; });
      ASSERT_NE(next, calls.end()) << c.name;
      EXPECT_LE(markerRight, next->at.x) << c.name << " marker " << markers;
      EXPECT_GT(markerRight, 0) << c.name;
    }
    // The loop alone would pass on an empty call list; the count shows that all twelve marker
    // texts were painted.
    EXPECT_EQ(markers, 12) << c.name;
    auto* m = static_cast<TXNMarkerItemInfo*>(d.data.GetItem(0));
    EXPECT_GT(m->FWidth, 0) << c.name;
    EXPECT_GT(m->FHeight, 0) << c.name;
  }
}

// Picture and image list are both set on the level in both cases, so ListType alone decides
// between them. Their sizes and colours differ, which makes a mix-up show at once.
TEST(MarkerMeasuring, PictureAndImageListMarkersTakeTheImagesSize) {
  TXNImageList images(10, 8);
  images.Add(CanvasImage(10, 8, clRed));
  images.Add(CanvasImage(10, 8, clBlue));
  struct Case {
    const char* name;
    TXNListType type;
    int w, h;
    TColor drawn;
  } cases[] = {
      {"picture", xnlstPicture, 14, 12, clGreen},
      {"image list", xnlstImageList, 10, 8, clBlue},
  };
  for (const Case& c : cases) {
    Doc d;
    TXNListLevel& level = d.sheet.ListStyles.GetItem(0).Levels.GetItem(0);
    level.ListType = c.type;
    level.SetPicture(CanvasImage(14, 12, clGreen));
    level.ImageList = &images;
    // Index 1 is the blue image; the red one at 0 would show up if the index were ignored.
    level.ImageIndex = 1;
    auto* m = d.Marker();
    d.Text("Item", 0, 0, true);
    d.Format();
    EXPECT_EQ(m->GetImageWidth(&d.sheet), c.w) << c.name;
    EXPECT_EQ(m->GetImageHeight(&d.sheet), c.h) << c.name;
    EXPECT_EQ(d.data.DrawItems[0].Height, c.h) << c.name;
    EXPECT_TRUE(m->GetBoolValueEx(xnbpPrintToBMP, &d.sheet)) << c.name;
    FixedMetricsCanvas target(300, 100);
    d.data.PaintTo(target, Rect{0, 0, 300, 100});
    const TXNDrawLineInfo& line = d.data.DrawItems[0];
    EXPECT_EQ(target.Image().PixelColor(line.Left + 1, line.Top + 1), c.drawn) << c.name;
  }
}

// In a right-to-left paragraph the marker keeps its room and draws at the
// room's right end: the shift goes into the draw line's SpaceBefore.
TEST(MarkerMeasuring, RightToLeftMovesTheDrawingToTheRoomsEnd) {
  for (TXNBiDiMode mode : {xnbdLeftToRight, xnbdRightToLeft}) {
    TXNRStyle sheet;
    layout_testing::SetUpSheet(sheet);
    TXNListLevel& level = sheet.ListStyles.GetItem(0).Levels.GetItem(0);
    level.ListType = xnlstDecimal;
    level.FormatString = "%0:s.";
    level.Font().size = 9;  // "1." is 12 pixels wide
    FixedMetricsCanvas canvas(200, 50);
    layout_testing::FakeWindow window;
    TVellumXNData data(&window, &sheet);
    data.SetCanvas(&canvas);
    data.BiDiMode = mode;
    auto* m = static_cast<TXNMarkerItemInfo*>(data.AddItem("", TXNMarkerItemInfo::CreateEx(&data, 0, 0, 0, false)));
    data.AddMarkerInList(0);
    ASSERT_EQ(m->FDisplayString, "1.");
    TXNDrawLineInfo line;
    // 99 is a value the call must overwrite: the shift belongs in SpaceBefore, and hshift has to
    // come back as 0.
    int hshift = 99;
    m->OnDocWidthChange(200, line, false, canvas, &data, nullptr, hshift, false);
    // The room from the marker indent (4) to the text indent (24).
    EXPECT_EQ(line.Width, 20) << int(mode);
    EXPECT_EQ(hshift, 0) << int(mode);
    // The room is 20 px and the text 12, which leaves 20 - 12 = 8 px to shift by; left to right
    // there is no shift.
    EXPECT_EQ(line.SpaceBefore, mode == xnbdRightToLeft ? 8 : 0) << int(mode);
    // Cleared so that the last call on the canvas comes from Paint and not from the measuring
    // above.
    canvas.ClearCalls();
    m->Paint(30, 5, canvas, {}, sheet, &line);
    ASSERT_FALSE(canvas.Calls().empty());
    EXPECT_EQ(canvas.Calls().back().at.x, 30 + line.SpaceBefore) << int(mode);
  }
}

// --- Non-text items paint through their own hooks ----------------------------------------

TEST(ItemPainting, RuleIsDrawnAcrossTheLine) {
  Doc d;
  d.Text("above");
  d.data.AddItem("", TXNBreakItemInfo::CreateEx(&d.data, 100, 2, xnhaCenter, xnhtmlmPercent, true, clRed, nullptr));
  d.Text("below");
  d.Format();
  FixedMetricsCanvas target(300, 100);
  d.data.PaintTo(target, Rect{0, 0, 300, 100});
  const TXNDrawLineInfo& rule = d.data.DrawItems[1];
  // Five pixels down lies on the 2 px stroke; three pixels higher is the blank space above it,
  // checked last.
  const int y = rule.Top + 5;
  // A 100 percent rule spans the line less 5 pixels at each end.
  EXPECT_EQ(target.Image().PixelColor(6, y), clRed);
  // On a 300 px line the stroke runs from about 5 to 295, so 6 and 293 fall inside it and 2 falls
  // in the left gap.
  EXPECT_EQ(target.Image().PixelColor(150, y), clRed);
  EXPECT_EQ(target.Image().PixelColor(293, y), clRed);
  EXPECT_NE(target.Image().PixelColor(2, y), clRed);
  EXPECT_NE(target.Image().PixelColor(150, y - 3), clRed);
}

TEST(ItemPainting, PictureIsStretchedToItsSetSize) {
  Doc d;
  auto pic = std::make_unique<TXnDBImageInfo>(&d.data);
  pic->Image = CanvasImage(20, 10, clBlue);
  // The set size differs from the image's 20x10, so an unstretched picture would leave the far
  // corner uncovered. Layout adds one pixel on each side, hence 42x22 below.
  pic->FFieldWidth = 40;
  pic->FFieldHeight = 20;
  d.data.AddItem("", std::move(pic));
  d.Format();
  const TXNDrawLineInfo& line = d.data.DrawItems[0];
  EXPECT_EQ(line.Width, 42);
  EXPECT_EQ(line.Height, 22);
  FixedMetricsCanvas target(300, 100);
  d.data.PaintTo(target, Rect{0, 0, 300, 100});
  // The whole set size is covered, not only the picture's own.
  EXPECT_EQ(target.Image().PixelColor(line.Left + 1, line.Top + 1), clBlue);
  EXPECT_EQ(target.Image().PixelColor(line.Left + 40, line.Top + 20), clBlue);
  EXPECT_NE(target.Image().PixelColor(line.Left + 42, line.Top + 21), clBlue);
}

TEST(ItemPainting, FormFieldShowsHoverSelectionAndActiveStates) {
  struct Case {
    const char* name;
    bool select, active;
    TColor frame;
  } cases[] = {
      {"plain", false, false, clNone},
      {"selected", true, false, clLime},
      {"active", false, true, clRed},
  };
  for (const Case& c : cases) {
    Doc d;
    d.sheet.HoverColor = clRed;
    // Both selection colours are the same, so the expected frame does not depend on which of the
    // two painting picks.
    d.sheet.SelColor = clLime;
    d.sheet.InactiveSelColor = clLime;
    d.Text("above");
    d.Text("Name: ");
    auto field = std::make_unique<TXnDBImageInfo>(&d.data);
    field->Image = CanvasImage(30, 10, clWhite);
    field->SetSameAsPrev(true);
    TCustomXNItemInfo* item = d.data.AddItem("", std::move(field));
    d.Format();
    // Runs from the start of "Name: " to offset 1 of the field, the position just after it, so the
    // whole field is selected.
    if (c.select) d.data.SetSelectionBounds(1, 1, 2, 1);
    if (c.active) d.data.FActiveItem = item;
    FixedMetricsCanvas target(300, 100);
    d.data.PaintTo(target, Rect{0, 0, 300, 100});
    const TXNDrawLineInfo& line = d.data.DrawItems[2];
    // The active frame stands one pixel outside the selection frame.
    const int out = c.active ? 1 : 0;
    const TColor corner = target.Image().PixelColor(line.Left + 10, line.Top - out);
    if (c.frame == clNone)
      EXPECT_NE(corner, clRed) << c.name;
    else
      EXPECT_EQ(corner, c.frame) << c.name;
  }
}

// --- Copying one selected picture -------------------------------------------------------

TEST(CopyPicture, OneSelectedPictureGoesAsAnImageToo) {
  Doc d;
  d.Text("a");
  auto pic = std::make_unique<TXnDBImageInfo>(&d.data);
  pic->Image = CanvasImage(20, 10, clBlue);
  pic->SetSameAsPrev(true);
  d.data.AddItem("", std::move(pic));
  d.Text("b", 0, 0, true);
  d.Format();
  d.data.Options.Include(xnoAutoCopyImage);
  // A non-text item has two positions, 0 before it and 1 after it, so this covers exactly the
  // picture.
  d.data.SetSelectionBounds(1, 0, 1, 1);
  const TXNClipboardPayload p = d.data.MakeCopyPayload(clNone, nullptr);
  const CanvasImage* image = p.FindImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 20);
  EXPECT_EQ(image->PixelColor(5, 5), clBlue);
  // More than the picture: no image.
  d.data.SetSelectionBounds(0, 1, 2, 2);
  EXPECT_EQ(d.data.MakeCopyPayload(clNone, nullptr).FindImage(), nullptr);
}

// --- Layout options -------------------------------------------------------------------

TEST(LayoutOptions, ClientTextWidthWrapsAtTheWindowPastAWidePicture) {
  for (bool client : {false, true}) {
    Doc d;
    auto pic = std::make_unique<TXnDBImageInfo>(&d.data);
    // Wider than the 300 px window, so the layout grows with it and the 480 px text fits on one
    // line unless the option is on.
    pic->Image = CanvasImage(500, 10, clBlue);
    d.data.AddItem("", std::move(pic));
    d.Text(kLong);
    if (client) d.data.Options.Include(xnoClientTextWidth);
    d.Format();
    int widest = 0;
    // Starts at 1 to leave out the picture's own line, which is wider than the window either way.
    for (int i = 1; i < d.data.DrawItems.Count(); ++i)
      widest = std::max(widest, d.data.DrawItems[i].Left + d.data.DrawItems[i].Width);
    if (client)
      EXPECT_LE(widest, 300);
    else
      EXPECT_GT(widest, 300);
  }
}

// Items added at the end are laid out alone; with xnoScrollToEnd the view
// then shows the end, without it stays where it was.
TEST(LayoutOptions, ScrollToEndShowsTheEndAfterATailFormat) {
  for (bool toEnd : {false, true}) {
    Doc d;
    // Twenty lines do not fit in 100 px, so there is a hidden end to scroll to.
    d.data.height = 100;
    for (int i = 0; i < 20; ++i) d.Text("line " + std::to_string(i));
    if (toEnd)
      d.data.Options.Include(xnoScrollToEnd);
    else
      d.data.Options.Exclude(xnoScrollToEnd);  // on by default
    d.Format();
    d.data.voffs = 30;
    const int lines = d.data.DrawItems.Count();
    for (int i = 0; i < 5; ++i) d.Text("more " + std::to_string(i));
    // The sixth argument asks for the tail format, which lays out just the five items added since
    // the first Format.
    d.data.Format_(false, false, false, 0, &d.canvas, true, false);
    EXPECT_EQ(d.data.DrawItems.Count(), lines + 5) << toEnd;
    // The scroll offset becomes the full document height itself, not that height less the
    // window's.
    EXPECT_EQ(d.data.voffs, toEnd ? d.data.DocumentHeight : 30) << toEnd;
  }
}

}  // namespace
}  // namespace lumen
