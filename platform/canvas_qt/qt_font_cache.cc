#include "platform/canvas_qt/qt_font_cache.h"

#include <QFontMetricsF>
#include <QString>
#include <QtMath>

#include "platform/canvas/font_substitution.h"
#include "platform/canvas/text_units.h"

namespace lumen {

namespace {

// Characters whose look depends on their neighbours (joining, reordering,
// marks) or that are not drawn as one glyph: these go through shaping.
bool NeedsShaping(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || IsCombiningMark(c) ||
         (c >= 0x0590 && c <= 0x08FF) || (c >= 0x0900 && c <= 0x109F) ||
         (c >= 0x1780 && c <= 0x18AF) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

QtRealisedFont::QtRealisedFont(const FontDesc& desc, int ppi_y, FontId id) : id_(id) {
  font_.setFamily(QString::fromStdString(SubstituteFace(desc.face)));
  int em = desc.pixel_height > 0
               ? desc.pixel_height
               : static_cast<int>((int64_t{desc.size} * ppi_y * 2 + 72) / 144);
  font_.setPixelSize(std::max(1, em));
  font_.setBold(desc.bold);
  font_.setItalic(desc.italic);
  font_.setUnderline(desc.underline);
  font_.setStrikeOut(desc.strikeout);
  // The documents were measured without pair kerning; keep each character's
  // advance its own so that measuring needs no shaping.
  font_.setKerning(false);
  if (desc.width_scale != 100 && desc.width_scale > 0) font_.setStretch(desc.width_scale);
  raw_ = QRawFont::fromFont(font_);

  QFontMetricsF fm(font_);
  metrics_.ascent = qCeil(fm.ascent());
  metrics_.descent = qCeil(fm.descent());
  metrics_.height = metrics_.ascent + metrics_.descent;
  metrics_.internal_leading = std::max(0, metrics_.height - font_.pixelSize());
  metrics_.external_leading = qRound(fm.leading());
  metrics_.ave_char_width = qRound(fm.averageCharWidth());
  metrics_.max_char_width = qRound(fm.maxWidth());
  metrics_.underline_position = qRound(fm.underlinePos());
  metrics_.underline_thickness = std::max(1, qRound(fm.lineWidth()));

  // A stretched face is measured and drawn by Qt's shaping, which applies the
  // stretch; the glyph table would not.
  plain_ = desc.width_scale == 100;
  direct_.resize(kDirect);
  for (char16_t c = 0; c < kDirect; ++c) direct_[c] = Lookup(c);
  metrics_.space_width = qRound(direct_[u' '].advance);
  float first = direct_[u'!'].advance;
  metrics_.monospace_ascii = plain_;
  for (char16_t c = u'!'; c < 0x7F; ++c) {
    if (direct_[c].advance != first) metrics_.monospace_ascii = false;
  }
  if (!plain_) metrics_.space_width = qRound(fm.horizontalAdvance(QChar(u' ')));
}

QtRealisedFont::Glyph QtRealisedFont::Lookup(char16_t c) const {
  if (!plain_ || NeedsShaping(c)) return {};
  QChar ch(c);
  QList<quint32> glyphs = raw_.glyphIndexesForString(QString(&ch, 1));
  if (glyphs.size() != 1 || glyphs[0] == 0) return {};
  QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
  return {glyphs[0], static_cast<float>(advances.value(0).x())};
}

QtRealisedFont& QtFontCache::Realise(const FontDesc& desc, int ppi_y) {
  Key key{desc, ppi_y};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return *it->second;
  auto font = std::make_unique<QtRealisedFont>(desc, ppi_y, static_cast<FontId>(fonts_.size()));
  return *fonts_.emplace(key, std::move(font)).first->second;
}

}  // namespace lumen
