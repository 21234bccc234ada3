/*
 * Implements the canvas on top of QPainter, in three forms: measuring only, drawing on a borrowed
 * painter, or drawing into an image of its own. Font, pen, brush and clip live in a state stack
 * that is saved and restored in step with the painter. Text goes through a realised font from a
 * cache shared between canvases: characters with plain glyphs are summed and drawn directly, and
 * the rest is shaped by QTextLayout. Both ways produce the same kind of result, the running end
 * position of each UTF-16 unit, which measuring rounds and drawing uses to place glyphs.
 */
#include "platform/canvas_qt/qt_canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QScreen>
#include <QPaintDevice>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "platform/canvas/code_page.h"
#include "platform/canvas/draw_text_layout.h"
#include "platform/canvas/font_substitution.h"
#include "platform/canvas/text_units.h"

namespace lumen {

namespace {

QColor ToQColor(TColor c) {
  TColor rgb = ColorToRgb(c);
  return QColor(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb));
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// This QString constructor copies the units, so the result may outlive the view.
QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

Resolution ResolutionOf(const QPaintDevice* device) {
  if (!device) return {};
  return {device->logicalDpiX(), device->logicalDpiY()};
}

}  // namespace

QImage ToQImage(const CanvasImage& image) {
  if (image.IsNull()) return QImage();
  const RgbaImage& rgba = image.Rgba();
  // Opaque use: the alpha byte is ignored.
  QImage view(rgba.pixels.data(), rgba.width, rgba.height, rgba.width * 4,
              QImage::Format_RGBX8888);
  // The QImage above merely wraps the buffer of `image`; the copy owns its pixels and stays valid
  // after `image` is gone.
  return view.copy();
}

CanvasImage FromQImage(const QImage& image) {
  if (image.isNull()) return CanvasImage();
  QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  RgbaImage out;
  out.width = rgba.width();
  out.height = rgba.height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    // Copied by scan line, which packs the result at width * 4 bytes per row whatever stride
    // QImage uses.
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width * 4, rgba.constScanLine(y),
                static_cast<size_t>(out.width) * 4);
  }
  return CanvasImage(std::move(out));
}

namespace {

std::shared_ptr<QtFontCache>& SharedFontsSlot() {
  static auto* slot = new std::shared_ptr<QtFontCache>();  // reachable for the whole run
  return *slot;
}

// The realised fonts every surface shares. A window makes a new surface for
// every paint, and realising a font (its raw face, metrics and glyph table)
// costs more than painting a screenful with it, so they live as long as the
// application that realised them; a later application starts afresh.
std::shared_ptr<QtFontCache> SharedFonts() {
  std::shared_ptr<QtFontCache>& slot = SharedFontsSlot();
  if (!slot) {
    slot = std::make_shared<QtFontCache>();
    // The slot lets go of the cache when the application object is destroyed. Canvases still alive
    // hold it through their own pointer. Without an application there is nothing to connect to and
    // the cache simply stays.
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QObject::destroyed, [] { SharedFontsSlot().reset(); });
  }
  return slot;
}

}  // namespace

// Without a painter the canvas still measures and keeps its state, but the drawing methods paint
// nothing.
QtCanvas::QtCanvas() : fonts_(SharedFonts()) {}

// The painter is borrowed: it must be active now and outlive the canvas, whose destructor still
// restores it.
QtCanvas::QtCanvas(QPainter* painter) : fonts_(SharedFonts()), painter_(painter) {
  device_ = screen_ = ResolutionOf(painter->device());
  // A printer's painter: lengths are scaled from the screen's resolution.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    screen_ = {qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY())};
  }
  // Matched by the last restore in the destructor, which gives the caller its painter back as it
  // was.
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, false);
}

QtCanvas::QtCanvas(int width, int height)
    : fonts_(SharedFonts()),
      image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  // A new QImage has undefined pixels. With a width or height of zero or less the image is null;
  // then no painter is made and the canvas just measures.
  image_.fill(Qt::white);
  image_.setDotsPerMeterX(3780);  // 96 pixels per inch
  image_.setDotsPerMeterY(3780);
  if (!image_.isNull()) {
    own_painter_ = std::make_unique<QPainter>(&image_);
    painter_ = own_painter_.get();
    painter_->setRenderHint(QPainter::Antialiasing, false);
  }
}

QtCanvas::~QtCanvas() {
  // Saves left open are unwound first, then the one made by the constructor, so the borrowed
  // painter's stack ends at its original depth.
  if (painter_ && !own_painter_) {
    while (state_.Restore()) painter_->restore();
    painter_->restore();
  }
  // Painting has to end before the image under the painter is destroyed.
  if (own_painter_) own_painter_->end();
}

// Looks the font up on first use and keeps the pointer until SetFont changes the shape or Restore
// clears it. The vertical resolution is part of the lookup, so sizes suit the device.
QtRealisedFont& QtCanvas::Realised() {
  if (!realised_) realised_ = &fonts_->Realise(Font(), device_.y);
  return *realised_;
}

void QtCanvas::SetFont(const FontDesc& font) {
  // Compared before the new font is stored, since Font() reads the current state. A change of
  // colour alone keeps the realised font.
  bool same = realised_ && font.SameShape(Font());
  state_.Current().font = font;
  if (!same) realised_ = nullptr;
}

void QtCanvas::IntersectClip(const Rect& r) {
  CanvasState& s = state_.Current();
  s.clip = s.clip.Intersect(r);
  // The state already holds the intersection, so the painter's clip is replaced and both stay
  // equal.
  if (painter_) painter_->setClipRect(ToQRect(s.clip), Qt::ReplaceClip);
}

void QtCanvas::Save() {
  state_.Save();
  if (painter_) painter_->save();
}

void QtCanvas::Restore() {
  // An unmatched Restore must stop here: a painter restore would pop the save made by the
  // constructor.
  if (!state_.Restore()) return;
  if (painter_) painter_->restore();
  // The restored state may name a different font.
  realised_ = nullptr;
}

namespace {

// Tests single UTF-16 units: the blocks from Hebrew to Arabic Extended-A, their presentation
// forms, and the right-to-left mark, embedding and override.
bool IsRightToLeft(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200F || c == 0x202B || c == 0x202E;
}

}  // namespace

// Lets Qt shape the text and returns, for each unit, where its character ends. Units without a
// caret position between them, such as a letter and its mark, share one value.
std::vector<double> QtCanvas::ShapedAdvances(std::u16string_view text) {
  std::vector<double> ends(text.size());
  QString s = ToQString(text);
  QTextLayout layout(s, Realised().Font());
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // Wide enough that the text stays on one line.
  line.setLineWidth(1e9);
  layout.endLayout();
  // Extents run in logical order, as byte-text measuring always did. Caret
  // x on a line is visual, so with right-to-left characters each character
  // (from one caret position to the next) is measured on its own and summed.
  bool rtl = std::any_of(text.begin(), text.end(), IsRightToLeft);
  QFontMetricsF metrics(Realised().Font());
  int end = static_cast<int>(text.size());
  double x = rtl ? 0.0 : line.cursorToX(end);
  std::vector<int> starts;  // caret positions, back to front
  for (int i = end - 1; i >= 0; --i) {
    if (i == 0 || layout.isValidCursorPosition(i)) starts.push_back(i);
  }
  if (rtl) {
    double sum = 0;
    int from = 0;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      // Position 0 opens the first character and ends none, so there is no piece to measure yet.
      if (*it == 0) continue;
      sum += metrics.horizontalAdvance(s.mid(from, *it - from));
      for (int k = from; k < *it; ++k) ends[k] = sum;
      from = *it;
    }
    // The last character has no caret position after it in the list, so it is added here.
    sum += metrics.horizontalAdvance(s.mid(from, end - from));
    for (int k = from; k < end; ++k) ends[k] = sum;
    return ends;
  }
  int next = end;
  // Goes from the last character to the first: its units take the x of its end, then x moves to
  // its start, which is the end of the character before. For e, a combining mark and x the starts
  // are 2 and 0, and units 0 and 1 both get the x of caret 2.
  for (int start : starts) {
    for (int k = start; k < next; ++k) ends[k] = x;
    if (start > 0) x = line.cursorToX(start);
    next = start;
  }
  return ends;
}

// The result refers to a buffer of this canvas and holds until the next call, which overwrites it,
// as it does the glyph list.
const std::vector<double>& QtCanvas::Advances(std::u16string_view text) {
  std::vector<double>& ends = ends_;
  ends.resize(text.size());
  if (Realised().PlainGlyphs(text, glyphs_)) {
    double x = 0;
    for (size_t i = 0; i < text.size(); ++i) ends[i] = x += glyphs_[i]->advance;
  } else {
    ends = ShapedAdvances(text);
  }
  int extra = CharacterExtra();
  if (extra != 0) {
    int chars = 0;
    // Spacing adds up by character, not by unit: with 2 extra, widths of 6 end at 8 and 16, and
    // both halves of a surrogate pair get the same amount.
    for (size_t i = 0; i < text.size(); ++i) {
      if (!ContinuesCharacter(text, i)) ++chars;
      ends[i] += static_cast<double>(extra) * chars;
    }
  }
  return ends;
}

void QtCanvas::Measure(std::u16string_view text, int max_extent, TextPositions& out) {
  out.extent.cx = 0;
  out.extent.cy = Realised().Metrics().height;
  out.fit = 0;
  // Empty text still reports the line height. It must leave here, because back() below needs at
  // least one position.
  if (text.empty()) {
    out.positions.clear();
    return;
  }
  const size_t n = text.size();
  out.positions.resize(n);  // every position is written below
  int* to = out.positions.data();
  if (CharacterExtra() == 0) {
    // Plain text without extra spacing, the bulk of every layout: glyph,
    // advance and rounded position in one pass, summed as Advances sums them.
    QtRealisedFont& font = Realised();
    double x = 0;
    size_t i = 0;
    for (; i < n; ++i) {
      const QtRealisedFont::Glyph& glyph = font.GlyphOf(text[i]);
      // Glyph index 0 ends the quick pass; the positions written so far are overwritten by the
      // general path below.
      if (glyph.index == 0) break;
      // The running sum is rounded, not each advance, so errors do not pile up: three advances of
      // 5.4 give 5, 11, 16 and not 5, 10, 15.
      to[i] = RoundToPixel(x += glyph.advance);
    }
    if (i == n) {
      out.fit = FitCount(text, out.positions, max_extent);
      out.extent.cx = out.positions.back();
      return;
    }
  }
  const std::vector<double>& ends = Advances(text);
  for (size_t i = 0; i < n; ++i) to[i] = RoundToPixel(ends[i]);
  out.fit = FitCount(text, out.positions, max_extent);
  out.extent.cx = out.positions.back();
}

Size QtCanvas::TextExtent(std::u16string_view text) {
  Measure(text, -1, measured_);
  return measured_.extent;
}

TextPositions QtCanvas::MeasurePositions(std::u16string_view text, int max_extent) {
  TextPositions out;
  Measure(text, max_extent, out);
  return out;
}

void QtCanvas::MeasurePositionsInto(std::u16string_view text, int max_extent, TextPositions& out) {
  Measure(text, max_extent, out);
}

void QtCanvas::DrawRun(double x, int y, std::u16string_view text, const std::vector<double>& ends) {
  if (!painter_ || text.empty()) return;
  QtRealisedFont& font = Realised();
  double baseline = y + font.Metrics().ascent;
  QColor color = ToQColor(Font().color);
  // Another name for the list that PlainGlyphs fills below; its entries belong to this text only
  // once that call has returned true.
  const std::vector<const QtRealisedFont::Glyph*>& plain = glyphs_;
  painter_->setPen(color);
  if (font.PlainGlyphs(text, glyphs_)) {
    QVector<quint32> glyphs(static_cast<qsizetype>(text.size()));
    QVector<QPointF> positions(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
      glyphs[static_cast<qsizetype>(i)] = plain[i]->index;
      // A glyph starts where the one before it ends: with ends 6, 12, 18 the glyphs stand at 0, 6
      // and 12.
      positions[static_cast<qsizetype>(i)] = QPointF(i ? ends[i - 1] : 0.0, 0.0);
    }
    QGlyphRun run;
    run.setRawFont(font.Raw());
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(Font().underline);
    run.setStrikeOut(Font().strikeout);
    // Glyphs relative to the run's origin: Qt starts underline and
    // strike-out at the position given here.
    painter_->drawGlyphRun(QPointF(x, baseline), run);
    return;
  }
  // Shaped text: Qt places the glyphs; extra spacing goes between characters.
  QTextLayout layout(ToQString(text), font.Font());
  QTextOption option;
  option.setTextDirection(RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  if (CharacterExtra() != 0) {
    // Changed on a copy, since the realised font is shared with other canvases.
    QFont spaced = font.Font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, CharacterExtra());
    layout.setFont(spaced);
  }
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  layout.endLayout();
  // Qt draws from the top of the line, so its own ascent is taken off to put the text on the same
  // baseline as plain glyphs.
  layout.draw(painter_, QPointF(x, baseline - line.ascent()));
}

void QtCanvas::TextOut(int x, int y, std::u16string_view text) {
  if (!painter_) return;
  const std::vector<double>& ends = Advances(text);
  // The background goes down first, over the measured width and full line height; a clear brush
  // leaves what is there.
  if (GetBrush().style != BrushStyle::kClear && !ends.empty()) {
    int width = static_cast<int>(std::lround(ends.back()));
    painter_->fillRect(QRect(x, y, width, Realised().Metrics().height), ToQColor(GetBrush().color));
  }
  DrawRun(x, y, text, ends);
}

void QtCanvas::ExtTextOut(int x, int y, unsigned flags, const Rect* rect, std::u16string_view text,
                          std::span<const int> advances) {
  if (!painter_) return;
  std::vector<double> ends;
  // The caller's advances count only if there is one for each unit; otherwise the text is
  // measured. Empty text draws no glyphs but can still fill the opaque rectangle.
  if (advances.size() >= text.size()) {
    ends.resize(text.size());
    double sum = 0;
    for (size_t i = 0; i < text.size(); ++i) ends[i] = sum += advances[i];
  } else {
    ends = Advances(text);
  }
  painter_->save();
  if (rect && (flags & kEtoOpaque)) painter_->fillRect(ToQRect(*rect), ToQColor(GetBrush().color));
  if (rect && (flags & kEtoClipped)) {
    // Replacing the clip would lose the canvas clip, so it is intersected in. Only the painter is
    // narrowed, and the restore below undoes it.
    painter_->setClipRect(ToQRect(ClipRect().Intersect(*rect)), Qt::ReplaceClip);
  }
  DrawRun(x, y, text, ends);
  painter_->restore();
}

int QtCanvas::DrawText(const Rect& rect, std::u16string_view text, unsigned flags) {
  DrawTextLayout layout = LayoutDrawText(*this, rect, text, flags);
  // The layout needs just measuring, so a canvas without a painter still returns the height.
  if (!painter_) return layout.height;
  painter_->save();
  if (!(flags & kDtNoClip)) painter_->setClipRect(ToQRect(ClipRect().Intersect(rect)), Qt::ReplaceClip);
  int height = Realised().Metrics().height;
  for (const DrawTextLine& line : layout.lines) {
    std::u16string_view part = text.substr(line.start, line.length);
    if (GetBrush().style != BrushStyle::kClear) {
      painter_->fillRect(QRect(line.x, line.y, line.width, height), ToQColor(GetBrush().color));
    }
    DrawRun(line.x, line.y, part, Advances(part));
  }
  painter_->restore();
  return layout.height;
}

void QtCanvas::ApplyPen() {
  const Pen& pen = GetPen();
  if (pen.style == PenStyle::kClear) {
    painter_->setPen(Qt::NoPen);
    return;
  }
  QPen qpen(ToQColor(pen.color));
  // QPen takes width 0 as a cosmetic pen, hence at least 1.
  qpen.setWidth(std::max(1, pen.width));
  switch (pen.style) {
    case PenStyle::kDash: qpen.setStyle(Qt::DashLine); break;
    case PenStyle::kDot: qpen.setStyle(Qt::DotLine); break;
    case PenStyle::kDashDot: qpen.setStyle(Qt::DashDotLine); break;
    default: qpen.setStyle(Qt::SolidLine); break;
  }
  // Qt's default square cap would run past the end points.
  qpen.setCapStyle(Qt::FlatCap);
  painter_->setPen(qpen);
}

void QtCanvas::ApplyBrush() {
  const Brush& brush = GetBrush();
  if (brush.style == BrushStyle::kClear) {
    painter_->setBrush(Qt::NoBrush);
  } else {
    painter_->setBrush(ToQColor(brush.color));
  }
}

void QtCanvas::LineTo(int x, int y) {
  Point from = PenPos();
  // The pen moves even when nothing is painted, so the next LineTo starts from here. Leaving early
  // for a line of no length also keeps `steps` from being 0 in the division below.
  state_.Current().pen_pos = {x, y};
  if (!painter_ || GetPen().style == PenStyle::kClear || (from.x == x && from.y == y)) return;
  // The end point is not painted: stop one step short along the longer axis.
  int dx = x - from.x, dy = y - from.y;
  int steps = std::max(std::abs(dx), std::abs(dy));
  QPointF end(from.x + dx * double(steps - 1) / steps, from.y + dy * double(steps - 1) / steps);
  if (GetPen().style == PenStyle::kSolid && GetPen().width <= 1 && (dx == 0 || dy == 0)) {
    // From (0, 10) to (5, 10) the end is 4 and the band covers 0 to 4. Drawn backwards from 5 to 0
    // the end is 1 and the band covers 1 to 5. The start is painted and the end is not, either
    // way.
    QRect band = dx == 0 ? QRect(x, std::min(from.y, qRound(end.y())), 1, steps)
                         : QRect(std::min(from.x, qRound(end.x())), y, steps, 1);
    painter_->fillRect(band, ToQColor(GetPen().color));
    return;
  }
  ApplyPen();
  painter_->drawLine(QPointF(from.x, from.y), end);
}

void QtCanvas::Rectangle(const Rect& r) {
  if (!painter_ || r.IsEmpty()) return;
  if (GetBrush().style != BrushStyle::kClear) painter_->fillRect(ToQRect(r), ToQColor(GetBrush().color));
  const Pen& pen = GetPen();
  if (pen.style == PenStyle::kClear) return;
  int w = std::max(1, pen.width);
  if (pen.style == PenStyle::kSolid) {
    QColor c = ToQColor(pen.color);
    painter_->fillRect(QRect(r.left, r.top, r.Width(), w), c);
    // The frame grows inwards from the exclusive edges, so a thick pen stays inside the rectangle.
    painter_->fillRect(QRect(r.left, r.bottom - w, r.Width(), w), c);
    painter_->fillRect(QRect(r.left, r.top, w, r.Height()), c);
    painter_->fillRect(QRect(r.right - w, r.top, w, r.Height()), c);
    return;
  }
  ApplyPen();
  painter_->setBrush(Qt::NoBrush);
  // With a one-pixel pen Qt outlines one pixel more than the given size, so 1 is taken off to keep
  // inside the exclusive right and bottom edges.
  painter_->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void QtCanvas::Ellipse(const Rect& bounds) {
  if (!painter_ || bounds.IsEmpty()) return;
  ApplyPen();
  ApplyBrush();
  painter_->drawEllipse(QRect(bounds.left, bounds.top, bounds.Width() - 1, bounds.Height() - 1));
}

void QtCanvas::Polygon(std::span<const Point> points) {
  if (!painter_ || points.empty()) return;
  ApplyPen();
  ApplyBrush();
  QPolygon polygon;
  for (const Point& p : points) polygon << QPoint(p.x, p.y);
  // Qt joins the last point to the first and fills odd-even by default.
  painter_->drawPolygon(polygon);
}

void QtCanvas::FillRect(const Rect& r) {
  // The colour clNone means no fill; unlike in Rectangle, the brush style is not consulted.
  if (!painter_ || r.IsEmpty() || GetBrush().color == clNone) return;
  painter_->fillRect(ToQRect(r), ToQColor(GetBrush().color));
}

void QtCanvas::DrawFocusRect(const Rect& r) {
  if (!painter_ || r.IsEmpty()) return;
  painter_->save();
  // XOR with white inverts a pixel, so drawing the same rectangle again removes it. This holds as
  // long as no pixel is painted twice in one call.
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QColor white(Qt::white);
  for (int x = r.left; x < r.right; x += 2) {
    painter_->fillRect(QRect(x, r.top, 1, 1), white);
    // In a rectangle one row high the bottom is the top, and a second XOR would erase the dots
    // just drawn.
    if (r.bottom - 1 != r.top) painter_->fillRect(QRect(x, r.bottom - 1, 1, 1), white);
  }
  // Starts below the top row and stops above the bottom one, which already have their corner dots.
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    painter_->fillRect(QRect(r.left, y, 1, 1), white);
    if (r.right - 1 != r.left) painter_->fillRect(QRect(r.right - 1, y, 1, 1), white);
  }
  painter_->restore();
}

void QtCanvas::DrawImage(int x, int y, const CanvasImage& image) {
  if (!painter_ || image.IsNull()) return;
  painter_->drawImage(QPoint(x, y), ToQImage(image));
}

void QtCanvas::StretchDraw(const Rect& dest, const CanvasImage& image) {
  if (!painter_ || image.IsNull() || dest.IsEmpty()) return;
  painter_->save();
  // Set between save and restore so that smooth scaling does not carry over to later pictures.
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_->drawImage(ToQRect(dest), ToQImage(image));
  painter_->restore();
}

void QtCanvas::DrawImageBlended(int x, int y, const CanvasImage& image, TColor color) {
  if (!painter_ || image.IsNull()) return;
  painter_->drawImage(QPoint(x, y), ToQImage(image));
  painter_->save();
  // The picture is drawn opaque first, so the colour laid over it at half strength mixes evenly
  // with it: white over black gives a middle grey.
  painter_->setOpacity(0.5);
  painter_->fillRect(QRect(x, y, image.Width(), image.Height()), ToQColor(color));
  painter_->restore();
}

std::unique_ptr<Canvas> QtCanvas::NewImageCanvas(int width, int height) {
  auto canvas = std::make_unique<QtCanvas>(width, height);
  // The new canvas shares the realised fonts and the screen resolution of this one; its font, pen,
  // brush and clip start from their defaults.
  canvas->fonts_ = fonts_;
  canvas->screen_ = screen_;
  return canvas;
}

// Converts the pixels into a separate copy on each call. A canvas without an image of its own
// returns a null one.
CanvasImage QtCanvas::Image() const { return FromQImage(image_); }

}  // namespace lumen
