/*
 * Implements list styles: levels with a marker font and picture, collections of levels, and the
 * list of styles that owns them. Equality is the thread through it: fonts and pictures are
 * compared by helpers, a level combines them with its plain fields, a collection compares level by
 * level, and the search for a matching style rests on that. A level without a font counts as
 * having the default one throughout.
 */
#include "richtext/model/list_style.h"

#include <stdexcept>

#include "foundation/text_helpers.h"

namespace lumen {

namespace {

FontDesc DefaultMarkerFont() {
  FontDesc f;
  f.face = "Arial";
  f.size = 8;
  f.charset = kDefaultCharset;
  f.color = clWindowText;
  return f;
}

// Has to agree with DefaultMarkerFont: if one changes alone, a level whose font was created on
// first use stops being equal to a level without one.
bool IsDefaultFont(const FontDesc& f) {
  return f.size == 8 && f.pixel_height == 0 && f.color == clWindowText &&
         f.charset == kDefaultCharset && !f.bold && !f.italic && !f.underline && !f.strikeout &&
         EqualsIgnoreCase(f.face, "Arial");
}

bool SameFonts(const FontDesc* a, const FontDesc* b) {
  const bool a_plain = !a || IsDefaultFont(*a);
  const bool b_plain = !b || IsDefaultFont(*b);
  if (a_plain && b_plain) return true;
  // Both plain was settled above, so a null here faces a font that is not the default, for example
  // null against bold Arial 8, and they differ.
  if (!a || !b) return false;
  return a->size == b->size && a->pixel_height == b->pixel_height && a->bold == b->bold &&
         a->italic == b->italic && a->underline == b->underline && a->strikeout == b->strikeout &&
         a->color == b->color && a->charset == b->charset && EqualsIgnoreCase(a->face, b->face);
}

bool SamePictures(const CanvasImage& a, const CanvasImage& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  // Shared pixels settle the answer at once; the full pixel comparison runs just for separate
  // images of the same size.
  return a.SharesPixelsWith(b) || a.Rgba().pixels == b.Rgba().pixels;
}

}  // namespace

// Returns a copy and leaves font_ empty, so drawing or measuring does not change the level.
FontDesc TXNListLevel::MarkerFont() const { return font_ ? *font_ : DefaultMarkerFont(); }

FontDesc& TXNListLevel::Font() {
  if (!font_) font_ = DefaultMarkerFont();
  return *font_;
}

// Image lists are compared by address, so two lists with the same images still make the levels
// differ.
bool TXNListLevel::IsSimpleEqual(const TXNListLevel& O) const {
  return ListType == O.ListType && StartFrom == O.StartFrom && ImageList == O.ImageList &&
         ImageIndex == O.ImageIndex && FormatString == O.FormatString &&
         FormatStringW == O.FormatStringW && LeftIndent == O.LeftIndent &&
         FirstIndent == O.FirstIndent && MarkerIndent == O.MarkerIndent &&
         MarkerAlignment == O.MarkerAlignment && Options == O.Options &&
         SameFonts(FontIfAny(), O.FontIfAny()) && SamePictures(picture_, O.picture_);
}

// The reference lasts until the next Add or Clear, since the levels lie directly in a vector that
// may move them as it grows.
TXNListLevel& TXNListLevelCollection::Add() {
  items_.emplace_back();
  return items_.back();
}

TXNListLevel& TXNListLevelCollection::GetItem(int Index) {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return items_[static_cast<size_t>(Index)];
}

const TXNListLevel& TXNListLevelCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return items_[static_cast<size_t>(Index)];
}

bool TXNListLevelCollection::IsSimpleEqual(const TXNListLevelCollection& O) const {
  if (Count() != O.Count()) return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].IsSimpleEqual(O.items_[i])) return false;
  }
  return true;
}

bool TXNListInfo::HasNumbering() const {
  for (int i = 0; i < Levels.Count(); ++i) {
    if (Levels.GetItem(i).HasNumbering()) return true;
  }
  return false;
}

bool TXNListInfo::HasVariableWidth() const {
  for (int i = 0; i < Levels.Count(); ++i) {
    if (Levels.GetItem(i).HasVariableWidth()) return true;
  }
  return false;
}

// Each style has its own heap block, so references to earlier styles survive further calls.
TXNListInfo& TXNListInfos::Add() {
  items_.push_back(std::make_unique<TXNListInfo>());
  return *items_.back();
}

TXNListInfo& TXNListInfos::GetItem(int Index) {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return *items_[static_cast<size_t>(Index)];
}

const TXNListInfo& TXNListInfos::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return *items_[static_cast<size_t>(Index)];
}

int TXNListInfos::FindStyleWithLevels(const TXNListLevelCollection& Levels,
                                      const std::string& StyleNameForAdding, bool AddIfNotFound) {
  for (int i = 0; i < Count(); ++i) {
    // Only levels are compared: a match is returned whatever its name or preview setting, and the
    // name passed in is then unused.
    if (items_[static_cast<size_t>(i)]->Levels.IsSimpleEqual(Levels)) return i;
  }
  if (!AddIfNotFound) return -1;
  TXNListInfo& added = Add();
  added.Standard = false;
  added.StyleName = StyleNameForAdding;
  added.OneLevelPreview = true;
  added.SetLevels(Levels);
  // The new style is last, so with three styles and no match the result is 3.
  return Count() - 1;
}

}  // namespace lumen
