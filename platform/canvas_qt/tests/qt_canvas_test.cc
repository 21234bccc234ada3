/*
 * Exercises the Qt drawing surface from outside, through measuring, drawing and font calls, and
 * judges the outcome by numbers and pixels. Measured positions are set against an independent
 * QTextLayout of the same text, or against a second measurement that must agree. Drawn output is
 * read back from the surface's picture, or from the caller's own image, and checked by colour at
 * chosen spots or by counting pixels in a rectangle. Rectangles are half-open throughout, so the
 * right and bottom edges are the first pixels outside.
 */
#include "platform/canvas_qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "platform/canvas/code_page.h"
#include "testing/qt_test_app.h"
#include "testing/test_output.h"

namespace lumen {
namespace {

class QtCanvasTest : public ::testing::Test {
 protected:
  // Runs before each test body, because the fonts and surfaces created there need a
  // QGuiApplication to exist first.
  void SetUp() override { EnsureGuiApp(); }

  // Arial 8 pt at 96 pixels per inch, as the surface should realise it.
  static QFont ReferenceFont() {
    QFont f("Liberation Sans");
    // 8 pt at 96 pixels per inch gives (8 * 96 * 2 + 72) / 144 = 11 in whole numbers, the same
    // rounding the font cache uses.
    f.setPixelSize(11);
    // The realised font has pair kerning off too; with it on here, pairs such as "AV" could sit
    // closer and the positions would no longer match.
    f.setKerning(false);
    return f;
  }

  // Cumulative x after every unit as QTextLayout places the caret.
  static std::vector<int> LayoutPositions(const QFont& font, std::u16string_view text) {
    // QChar holds one UTF-16 unit, so the text can be passed as it stands; the explicit length is
    // needed because a view need not end in a null.
    QString s(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
    QTextLayout layout(s, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width far beyond any test text keeps everything on the single line that is read below.
    line.setLineWidth(1e6);
    layout.endLayout();
    std::vector<int> out;
    for (size_t i = 1; i <= text.size(); ++i) {
      // cursorToX may move the position it is given to a valid caret place, so it gets a copy and
      // the loop counter stays intact.
      int pos = static_cast<int>(i);
      double x = line.cursorToX(&pos);
      // Rounds the cumulative position rather than each advance, so rounding errors do not add up
      // along the text.
      out.push_back(static_cast<int>(std::lround(x)));
    }
    return out;
  }

  static int CountColor(const CanvasImage& image, const Rect& r, TColor color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += image.PixelColor(x, y) == color;
    }
    return n;
  }

  // Any shade other than the background counts, so the blended edge pixels of antialiased glyphs
  // are ink as well.
  static int InkCount(const CanvasImage& image, const Rect& r, TColor background) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += image.PixelColor(x, y) != background;
    }
    return n;
  }
};

TEST_F(QtCanvasTest, PositionsAgreeWithQtLayoutForLatinAndCyrillic) {
  QtCanvas canvas;
  FontDesc arial;
  arial.face = "Arial";
  canvas.SetFont(arial);
  std::u16string text = u"Typewriter AVA Привет, мир! Ёлка 12345 office";
  TextPositions m = canvas.MeasurePositions(text, -1);
  EXPECT_EQ(m.positions, LayoutPositions(ReferenceFont(), text));
  EXPECT_EQ(m.extent.cx, m.positions.back());
  EXPECT_EQ(canvas.TextWidth(text), m.extent.cx);
  // The same text as bytes of the editor's code page measures the same.
  std::string bytes = Utf16ToCodePage(text, 0);
  EXPECT_EQ(canvas.MeasurePositions(std::string_view(bytes), -1).positions, m.positions);
}

TEST_F(QtCanvasTest, ShapedTextRunsInLogicalOrder) {
  QtCanvas canvas;
  FontDesc arial;
  arial.face = "Arial";
  canvas.SetFont(arial);
  // Marks: positions follow Qt's caret positions.
  std::u16string marks = u"e\u0301te\u0301 x";
  TextPositions m = canvas.MeasurePositions(marks, -1);
  // Only units that end a character are compared with this: the surface gives a letter and its
  // accent the same end, which the test checks separately.
  std::vector<int> reference = LayoutPositions(ReferenceFont(), marks);
  EXPECT_EQ(m.positions[0], m.positions[1]) << "the accent belongs to its letter";
  EXPECT_EQ(m.positions[1], reference[1]);
  EXPECT_EQ(m.extent.cx, reference.back());
  // Hebrew between Latin words: extents grow character by character in
  // logical order, and the whole is as wide as Qt lays it out.
  std::u16string mixed = u"ab \u05E9\u05DC\u05D5\u05DD cd";
  m = canvas.MeasurePositions(mixed, -1);
  // Qt's caret runs leftwards inside the Hebrew word, so its positions cannot serve as a per-unit
  // reference; growth is checked instead, and the total width is compared on its own.
  for (size_t i = 1; i < mixed.size(); ++i) EXPECT_GT(m.positions[i], m.positions[i - 1]) << i;
  EXPECT_NEAR(m.extent.cx, LayoutPositions(ReferenceFont(), mixed).back(), 1);
  // The limit equals the end of the fifth unit, so exactly five fit: an end that touches the limit
  // still counts.
  EXPECT_EQ(canvas.MeasurePositions(mixed, m.positions[4]).fit, 5);
}

TEST_F(QtCanvasTest, SurrogatePairMeasuresAsOneCharacter) {
  QtCanvas canvas;
  std::u16string text = u"a\U0001F600b";
  TextPositions m = canvas.MeasurePositions(text, -1);
  // The text is three characters but four UTF-16 units, and each unit has its own entry; indexes 1
  // and 2 are the two halves of the pair.
  ASSERT_EQ(m.positions.size(), 4u);
  EXPECT_EQ(m.positions[1], m.positions[2]);
  EXPECT_GT(m.positions[1], m.positions[0]);
  // A width that ends inside the pair fits only the letter before it.
  TextPositions cut = canvas.MeasurePositions(text, m.positions[2] - 1);
  EXPECT_EQ(cut.fit, 1);
  TextPositions whole = canvas.MeasurePositions(text, m.positions[2]);
  // The fit counts units, so it goes from 1 straight to 3; a result of 2 would split the pair.
  EXPECT_EQ(whole.fit, 3);
}

TEST_F(QtCanvasTest, ExtraSpacingAndFit) {
  QtCanvas canvas;
  std::u16string text = u"abcdef";
  TextPositions plain = canvas.MeasurePositions(text, -1);
  canvas.SetCharacterExtra(3);
  // The limit is where "c" ends without spacing. With 3 extra pixels per character "c" ends 9
  // pixels later, so it no longer fits, yet positions are still expected for all six letters.
  TextPositions spaced = canvas.MeasurePositions(text, plain.positions[2]);
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(spaced.positions[i], plain.positions[i] + 3 * static_cast<int>(i + 1)) << i;
  }
  EXPECT_LT(spaced.fit, 3);
  EXPECT_EQ(canvas.MeasurePositions(u"", 10).fit, 0);
}

// A layout measures every run into one result whose buffers are reused:
// nothing of an earlier, longer, shaped or spaced run may be left behind.
TEST_F(QtCanvasTest, MeasuringIntoAUsedResultMatchesAFreshMeasure) {
  // The order of the cases matters: each one follows a run that differs in length, shaping or
  // spacing, so leftovers from the previous run would show.
  struct Case {
    const char* name;
    std::u16string text;
    bool as_bytes;  // through the byte form, in the editor's code page
    int extra;
    int max_extent;
  } cases[] = {
      {"long latin", u"Typewriter office gallery of the publishing template", false, 0, -1},
      {"short with a limit", u"page site", false, 0, 25},
      {"empty", u"", false, 0, 10},
      {"marks (shaped)", u"e\u0301te\u0301 x", false, 0, -1},
      {"surrogate pair", u"a\U0001F600b", false, 0, 12},
      {"cyrillic bytes", u"Привет, мир", true, 0, -1},
      {"spaced bytes", u"menu link", true, 2, 30},
      {"spaced after spaced", u"ab", false, 3, -1},
  };
  FontDesc arial;
  arial.face = "Arial";
  QtCanvas reused_canvas, fresh_canvas;
  reused_canvas.SetFont(arial);
  fresh_canvas.SetFont(arial);
  // Declared outside the loop so that its buffers carry over from case to case, while the result
  // it is compared with is new each time.
  TextPositions reused;
  for (const Case& c : cases) {
    reused_canvas.SetCharacterExtra(c.extra);
    fresh_canvas.SetCharacterExtra(c.extra);
    TextPositions fresh;
    if (c.as_bytes) {
      const std::string bytes = Utf16ToCodePage(c.text, 0);
      reused_canvas.MeasurePositionsInto(std::string_view(bytes), c.max_extent, reused);
      fresh = fresh_canvas.MeasurePositions(std::string_view(bytes), c.max_extent);
    } else {
      reused_canvas.MeasurePositionsInto(std::u16string_view(c.text), c.max_extent, reused);
      fresh = fresh_canvas.MeasurePositions(std::u16string_view(c.text), c.max_extent);
    }
    EXPECT_EQ(reused.positions.size(), c.text.size()) << c.name;
    EXPECT_EQ(reused.positions, fresh.positions) << c.name;
    EXPECT_EQ(reused.fit, fresh.fit) << c.name;
    EXPECT_EQ(reused.extent.cx, fresh.extent.cx) << c.name;
    EXPECT_EQ(reused.extent.cy, fresh.extent.cy) << c.name;
  }
}

TEST_F(QtCanvasTest, MetricsAreCachedPerShape) {
  QtCanvas canvas;
  FontMetrics m = canvas.Metrics();
  EXPECT_GT(m.ascent, 0);
  EXPECT_GT(m.descent, 0);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_GE(m.underline_thickness, 1);
  EXPECT_GT(m.ave_char_width, 0);
  FontId id = canvas.CurrentFontId();
  canvas.SetFontColor(clRed);
  // Colour is not part of a font's shape, so changing it must lead to the same cached font and id.
  EXPECT_EQ(canvas.CurrentFontId(), id);
  FontDesc mono;
  mono.face = "Courier New";
  canvas.SetFont(mono);
  EXPECT_NE(canvas.CurrentFontId(), id);
  EXPECT_TRUE(canvas.Metrics().monospace_ascii);
  canvas.SetFont(FontDesc());
  // Going back to the default description must find the first font again instead of realising it
  // under a new number.
  EXPECT_EQ(canvas.CurrentFontId(), id);
  EXPECT_FALSE(canvas.Metrics().monospace_ascii);
}

// A window paints through a new surface every time: the fonts an earlier
// surface realised are found again, with the same ids, by the measuring
// surface, a painting one and an image one alike.
TEST_F(QtCanvasTest, SurfacesShareTheFontsRealisedBefore) {
  FontDesc rare;
  rare.face = "Times New Roman";
  rare.size = 31;
  rare.italic = true;
  FontDesc other = rare;
  other.size = 37;
  FontId rare_id = 0, other_id = 0;
  {
    // This surface is gone before the others are made, so the fonts have to outlive the surface
    // that realised them.
    QtCanvas first;
    first.SetFont(rare);
    rare_id = first.CurrentFontId();
    first.SetFont(other);
    other_id = first.CurrentFontId();
  }
  ASSERT_NE(rare_id, other_id);
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  // Declared after the painter and therefore destroyed before it, as the surface needs its painter
  // active for as long as it lives.
  QtCanvas painting(&painter);
  painting.SetFont(other);  // first on this surface: a cache of its own would number it anew
  EXPECT_EQ(painting.CurrentFontId(), other_id);
  QtCanvas picture(10, 10);
  picture.SetFont(rare);
  EXPECT_EQ(picture.CurrentFontId(), rare_id);
}

TEST_F(QtCanvasTest, TextClippedOpaqueAndSpaced) {
  QtCanvas canvas(120, 60);
  canvas.SetFontColor(clBlack);
  canvas.SetBrush({clYellow});
  // Opaque and clipped: the rectangle is yellow, ink stays inside it.
  Rect r{10, 5, 40, 20};
  // The ten letters are meant to run well past the 30 pixel wide rectangle, so without the clip
  // there would be ink from x = 40 on.
  canvas.ExtTextOut(10, 5, kEtoOpaque | kEtoClipped, &r, u"WWWWWWWWWW");
  CanvasImage image = canvas.Image();
  EXPECT_EQ(image.PixelColor(10, 5), clYellow);
  EXPECT_GT(InkCount(image, r, clYellow), 20);
  EXPECT_EQ(InkCount(image, {40, 0, 120, 25}, clWhite), 0);
  // Transparent text leaves the background alone.
  canvas.SetBrush({clYellow, BrushStyle::kClear});
  canvas.TextOut(5, 30, u"Hello");
  image = canvas.Image();
  EXPECT_EQ(CountColor(image, {0, 30, 120, 45}, clYellow), 0);
  EXPECT_GT(InkCount(image, {0, 30, 120, 45}, clWhite), 10);
  // Extra spacing pushes the last letter further right.
  QtCanvas plain(200, 20), spaced(200, 20);
  plain.TextOut(0, 0, u"iiiii");
  spaced.SetCharacterExtra(10);
  spaced.TextOut(0, 0, u"iiiii");
  auto rightmost_ink = [](const CanvasImage& im) {
    for (int x = im.Width() - 1; x >= 0; --x) {
      for (int y = 0; y < im.Height(); ++y) {
        if (im.PixelColor(x, y) != clWhite) return x;
      }
    }
    return -1;
  };
  // Five letters have four gaps before the last one, so its ink moves by 4 * 10 = 40 pixels; the
  // extra after the fifth letter moves nothing visible.
  EXPECT_EQ(rightmost_ink(spaced.Image()), rightmost_ink(plain.Image()) + 40);
}

TEST_F(QtCanvasTest, ShapesLinesPicturesAndClip) {
  QtCanvas canvas(40, 40);
  canvas.SetPen({clBlack});
  canvas.SetBrush({clSilver});
  canvas.Rectangle({2, 2, 10, 8});
  canvas.SetPen({clRed});
  canvas.Line(0, 20, 6, 20);
  canvas.Line(30, 0, 30, 5);
  canvas.Save();
  canvas.IntersectClip({0, 25, 5, 40});
  canvas.SetBrush({clBlue});
  canvas.FillRect({0, 25, 20, 30});
  // Must come before the pictures are drawn: they start at x = 20, outside the clip that ends at x
  // = 5.
  canvas.Restore();
  canvas.DrawImage(20, 20, CanvasImage(3, 3, clLime));
  canvas.DrawImageBlended(20, 30, CanvasImage(2, 2, clBlack), clWhite);
  CanvasImage image = canvas.Image();
  struct Spot {
    int x, y;
    TColor color;
  } spots[] = {
      {2, 2, clBlack},  {9, 7, clBlack},  {10, 7, clWhite}, {5, 5, clSilver},
      {5, 20, clRed},   {6, 20, clWhite}, {30, 4, clRed},   {30, 5, clWhite},
      {4, 25, clBlue},  {5, 25, clWhite}, {22, 22, clLime}, {23, 23, clWhite},
  };
  for (const Spot& s : spots) EXPECT_EQ(image.PixelColor(s.x, s.y), s.color) << s.x << "," << s.y;
  TColor blended = image.PixelColor(20, 30);
  // Black blended half and half with white gives about 255 / 2 = 127; the tolerance leaves room
  // for rounding.
  EXPECT_NEAR(ColorRed(blended), 127, 2);
  EXPECT_EQ(canvas.ClipRect().IsEmpty(), false);
}

TEST_F(QtCanvasTest, DrawTextCentresAndBreaksWords) {
  QtCanvas canvas(100, 60);
  canvas.SetBrush({clWhite, BrushStyle::kClear});
  int h = canvas.Metrics().height;
  EXPECT_EQ(canvas.DrawText({0, 0, 100, 24}, u"OK", kDtSingleLine | kDtCenter | kDtVCenter), h);
  // The 30 pixel width is meant to hold one word per line, so three words return three line
  // heights.
  EXPECT_EQ(canvas.DrawText({0, 30, 30, 60}, u"one two three", kDtWordBreak), 3 * h);
  CanvasImage image = canvas.Image();
  int w = canvas.TextWidth(u"OK");
  // If "OK" were 17 pixels wide, columns 0 to 40 would have to be blank and the ink would be
  // sought in columns 41 to 58.
  EXPECT_EQ(InkCount(image, {0, 0, (100 - w) / 2, 24}, clWhite), 0);
  EXPECT_GT(InkCount(image, {(100 - w) / 2, 0, (100 + w) / 2 + 1, 24}, clWhite), 10);
}

TEST_F(QtCanvasTest, DrawsThroughACallersPainterAndLeavesItsStateAlone) {
  QImage target(30, 20, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  // Green differs from a painter's default pen, so the check below tells a restored state from one
  // that was merely reset.
  painter.setPen(Qt::green);
  {
    QtCanvas canvas(&painter);
    canvas.Save();
    canvas.IntersectClip({0, 0, 10, 10});
    canvas.SetBrush({clRed});
    canvas.FillRect({0, 0, 30, 20});
    // Left saved on purpose: the surface unwinds it when it goes.
  }
  EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
  EXPECT_FALSE(painter.hasClipping());
  // Painting is ended before the pixels of the target are read.
  painter.end();
  EXPECT_EQ(target.pixelColor(9, 9), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(10, 9), QColor(Qt::white));
}

TEST_F(QtCanvasTest, SymbolBulletIsDrawn) {
  QtCanvas canvas(20, 20);
  FontDesc symbol;
  symbol.face = "Symbol";
  symbol.charset = kSymbolCharset;
  symbol.size = 12;
  canvas.SetFont(symbol);
  canvas.TextOut(2, 2, std::string_view("\xB7"));
  EXPECT_GT(InkCount(canvas.Image(), {0, 0, 20, 20}, clWhite), 4);
  EXPECT_GT(canvas.TextWidth(std::string_view("\xB7")), 0);
  // Keeps the picture for viewing by eye; the result of the save is not checked, so a failed write
  // does not fail the test.
  canvas.QtImage().save(QString::fromStdString(TestOutputDir() + "/canvas_symbol_bullet.png"));
}

}  // namespace
}  // namespace lumen
