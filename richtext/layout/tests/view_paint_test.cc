/*
 * Checks what painting sends to a canvas, using one that records each call with its position,
 * font, pen and brush. The tests format a document, paint it through a clip rectangle and then
 * compare the recorded calls. Positions are relative to the clip's top left corner and shifted by
 * the scroll offset. Covered are selected text, page break lines, paragraph backgrounds, list
 * markers, and text backgrounds handed to the sheet.
 */
#include <gtest/gtest.h>

#include "richtext/layout/testing/layout_fixture.h"

namespace lumen {
namespace {

using layout_testing::Doc;

constexpr TColor kSelText = 0x0000FF;

// The texts a paint drew, "x,y text" with a "*" for selected colours.
std::string Drawn(const FixedMetricsCanvas& c) {
  std::string out;
  for (const CanvasCall& call : c.Calls()) {
    // Keeps calls whose name contains "Text" and drops fills, lines and other drawing.
    if (call.op.find("Text") == std::string::npos) continue;
    if (!out.empty()) out += " | ";
    out += std::to_string(call.at.x) + "," + std::to_string(call.at.y) + " ";
    for (char16_t u : call.text) out += static_cast<char>(u);
    if (call.font.color == kSelText) out += "*";
  }
  return out;
}

struct PaintDoc : Doc {
  PaintDoc() {
    // Both colours are set to the same value so that selected text gets its "*" whether or not the
    // view counts as active.
    sheet.SelTextColor = kSelText;
    sheet.InactiveSelTextColor = kSelText;
    Text("Hello world");
    Text("Second", 1);
    Format();
  }
  std::string Paint(Rect clip) {
    FixedMetricsCanvas target(300, 100);
    data.PaintTo(target, clip);
    return Drawn(target);
  }
};

TEST(Paint, RunsWithTheirSelectionState) {
  struct Case {
    const char* name;
    // Offsets count from 1, so 3 to 6 in "Hello world" selects "llo", which starts after two
    // characters of 6 px, at x 12. A partly selected run is drawn whole first, with the selected
    // part drawn over it.
    int sn, so, en, eo;  // item positions; sn -1 for none
    const char* drawn;
  } cases[] = {
      {"no selection", -1, 0, -1, 0, "0,0 Hello world | 0,15 Second"},
      {"inside one run", 0, 3, 0, 6, "0,0 Hello world | 12,0 llo* | 0,15 Second"},
      {"backwards gives the same", 0, 6, 0, 3, "0,0 Hello world | 12,0 llo* | 0,15 Second"},
      {"to the end of a run", 0, 7, 0, 12, "0,0 Hello world | 36,0 world* | 0,15 Second"},
      {"across runs", 0, 7, 1, 3, "0,0 Hello world | 36,0 world* | 0,15 Second | 0,15 Se*"},
      {"everything", 0, 1, 1, 7, "0,0 Hello world* | 0,15 Second*"},
      {"empty selection draws none", 0, 4, 0, 4, "0,0 Hello world | 0,15 Second"},
  };
  for (const Case& c : cases) {
    PaintDoc d;
    if (c.sn >= 0) d.data.SetSelectionBounds(c.sn, c.so, c.en, c.eo);
    EXPECT_EQ(d.Paint(Rect{0, 0, 300, 100}), c.drawn) << c.name;
  }
}

TEST(Paint, ClipAndScrollShiftTheOrigin) {
  PaintDoc d;
  // Scrolled by one line of 15 px, the second run lands at the top of the window.
  d.data.voffs = 15;
  EXPECT_EQ(d.Paint(Rect{0, 0, 300, 15}), "0,0 Second");
  d.data.voffs = 0;
  // The clip starts at 10,15, the canvas origin, so the run at 0,15 is drawn at -10,0.
  EXPECT_EQ(d.Paint(Rect{10, 15, 300, 30}), "-10,0 Second");
  d.data.voffs = 500;
  EXPECT_EQ(d.Paint(Rect{0, 0, 300, 100}), "") << "below the document nothing is drawn";
}

TEST(Paint, HardPageBreaksDrawALineAboveTheirItem) {
  PaintDoc d;
  d.data.width = 200;
  d.data.GetItem(1)->SetPageBreakBefore(true);
  // Collects the line and triangle calls in the page break colour. The line comes first in the
  // result and the triangle last, which the checks on front and back rely on.
  auto breaks = [&](Rect clip) {
    FixedMetricsCanvas target(200, 100);
    d.data.PaintTo(target, clip);
    std::vector<std::string> out;
    for (const CanvasCall& call : target.Calls())
      if ((call.op == "LineTo" || call.op == "Line" || call.op == "Polygon") &&
          call.pen.color == d.sheet.PageBreakColor)
        out.push_back(call.ToString());
    return out;
  };
  const int top = d.data.DrawItems[1].Top;
  std::vector<std::string> shown = breaks(Rect{0, 0, 200, 100});
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front().find("," + std::to_string(top - 1)), std::string::npos) << shown.front();
  // The triangle stands 8 pixels inside the window's right edge.
  EXPECT_NE(shown.back().find("192"), std::string::npos) << shown.back();
  // The clip shifts it with the text.
  shown = breaks(Rect{0, 5, 200, 100});
  ASSERT_FALSE(shown.empty());
  // The line sits one pixel above the item, and the clip moves it up by 5 more, hence 6.
  EXPECT_NE(shown.front().find("," + std::to_string(top - 6)), std::string::npos) << shown.front();
  d.data.Options.Exclude(xnoShowPageBreaks);
  EXPECT_TRUE(breaks(Rect{0, 0, 200, 100}).empty());
}

TEST(Paint, UnselectedRepaintMeasuresNothing) {
  PaintDoc d;
  FixedMetricsCanvas target(300, 100);
  // The target also becomes the canvas the data measures with, so measurements through either
  // route reach the same counter.
  d.data.SetCanvas(&target);
  d.data.PaintTo(target, Rect{0, 0, 300, 100});
  const int after_first = target.MeasureCount();
  d.data.PaintTo(target, Rect{0, 0, 300, 100});
  EXPECT_EQ(target.MeasureCount(), after_first);
}

TEST(Paint, ParagraphBackgroundFillsTheParagraph) {
  Doc d;
  d.sheet.ParaStyles[6].Background.Color = 0x00FF00;
  d.Text("plain");
  d.Text("with a background that wraps over lines", 0, 6);
  // Set before Format, so that the 37 characters wrap and the fill has to span several lines.
  d.data.width = 120;
  d.Format();
  FixedMetricsCanvas target(300, 200);
  d.data.PaintTo(target, Rect{0, 0, 300, 200});
  std::vector<Rect> fills;
  for (const CanvasCall& call : target.Calls())
    if (call.op == "FillRect" && call.brush.color == 0x00FF00) fills.push_back(call.rect);
  // One rectangle covers the whole paragraph, not one for each line.
  ASSERT_EQ(fills.size(), 1u);
  // Starts above any line's top so that the first matching line replaces it. The loop then finds
  // the vertical extent of item 1 from its draw lines.
  int top = 1 << 30, bottom = 0;
  for (int i = 0; i < d.data.DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& l = d.data.DrawItems[i];
    if (l.ItemNo != 1) continue;
    top = std::min(top, l.Top);
    bottom = std::max(bottom, l.Top + l.Height + l.ExtraSpaceBelow);
  }
  // The first line's further indent of 12 does not move the fill.
  EXPECT_EQ(fills[0].left, 10) << "the left indent";
  EXPECT_EQ(fills[0].right, 120 - 5 + 1) << "the right indent, one pixel more";
  EXPECT_EQ(fills[0].top, top);
  EXPECT_EQ(fills[0].bottom, bottom + 1);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(Paint, ListMarkersDrawTheirText) {
  Doc d;
  // The marker comes before the text, which joins its paragraph. Its display string is set by hand
  // and is in place before Format runs.
  TXNMarkerItemInfo* m = d.Marker();
  m->FDisplayString = "1.";
  d.Text("item", 0, 0, true);
  d.Format();
  FixedMetricsCanvas target(300, 100);
  d.data.PaintTo(target, Rect{0, 0, 300, 100});
  const std::string drawn = Drawn(target);
  EXPECT_NE(drawn.find("1."), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("item"), std::string::npos) << drawn;
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(Paint, TextBackgroundsGoToTheSheetsHandlerWithHover) {
  Doc d;
  d.data.SetFlags(TXNFlags{xnflTrim, xnflUseJumps});
  d.Text("see ");
  d.Text("link", 2, 0, true);
  d.Format();
  std::vector<std::string> seen;
  // Records the style, position and width of each background the sheet is asked to draw, plus the
  // hover state.
  d.sheet.OnDrawTextBack = [&](TXNRStyle&, Canvas&, int style, int left, int top, int width, int,
                               TXNTextDrawState state, bool&) {
    seen.push_back(std::to_string(style) + "@" + std::to_string(left) + "," + std::to_string(top) +
                   " w" + std::to_string(width) + (state.Contains(xntsHover) ? " hover" : ""));
  };
  // "see " takes 4 * 6 = 24 px, so the link covers x 24 to 48 and 27 falls inside it. The move
  // must come before the paint, which then reports the hover state for that run only.
  d.data.MouseMove({}, 27, 5);  // over the link
  FixedMetricsCanvas target(300, 100);
  d.data.PaintTo(target, Rect{0, 0, 300, 100});
  EXPECT_EQ(seen, (std::vector<std::string>{"0@0,0 w24", "2@24,0 w24 hover"}));
}

}  // namespace
}  // namespace lumen
