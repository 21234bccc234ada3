#pragma once

#include <QFont>
#include <QRawFont>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas/canvas.h"

namespace lumen {

// One realised font: the Qt font, its metrics and, per character, the glyph
// and advance that measuring and drawing of plain text read without shaping.
class QtRealisedFont {
 public:
  QtRealisedFont(const FontDesc& desc, int ppi_y, FontId id);

  FontId Id() const { return id_; }
  const QFont& Font() const { return font_; }
  const QRawFont& Raw() const { return raw_; }
  const FontMetrics& Metrics() const { return metrics_; }

  // Glyph and advance of BMP character `c` in the primary face; glyph 0 when
  // the face lacks it or the character needs shaping (then the caller lays
  // the text out with QTextLayout, which also finds fallback faces).
  struct Glyph {
    uint32_t index = 0;
    float advance = 0;
  };
  const Glyph& GlyphOf(char16_t c) {
    if (c < kDirect) return direct_[c];
    auto it = other_.find(c);
    if (it == other_.end()) it = other_.emplace(c, Lookup(c)).first;
    return it->second;
  }
  // The glyph of every unit of `text`, or false (`out` then partly filled)
  // when one of them needs shaping.
  bool PlainGlyphs(std::u16string_view text, std::vector<const Glyph*>& out) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      out[i] = &GlyphOf(text[i]);
      if (out[i]->index == 0) return false;
    }
    return true;
  }

 private:
  static constexpr char16_t kDirect = 0x500;  // Latin, Greek and Cyrillic
  Glyph Lookup(char16_t c) const;

  FontId id_;
  bool plain_ = true;  // the glyph table may be used
  QFont font_;
  QRawFont raw_;
  FontMetrics metrics_;
  std::vector<Glyph> direct_;
  std::unordered_map<char16_t, Glyph> other_;
};

// Realised fonts by shape and resolution, shared by a surface and the image
// surfaces made from it. GUI thread only; needs a QGuiApplication.
class QtFontCache {
 public:
  QtRealisedFont& Realise(const FontDesc& desc, int ppi_y);

 private:
  struct Key {
    FontDesc desc;
    int ppi_y;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return FontShapeHash()(k.desc) * 31 + k.ppi_y; }
  };
  struct KeyEqual {
    bool operator()(const Key& a, const Key& b) const {
      return a.ppi_y == b.ppi_y && a.desc.SameShape(b.desc);
    }
  };
  std::unordered_map<Key, std::unique_ptr<QtRealisedFont>, KeyHash, KeyEqual> fonts_;
};

}  // namespace lumen
