#pragma once

#include <string>
#include <string_view>

#include "foundation/html_font_style.h"
#include "foundation/tag_utils.h"

namespace lumen {

class TXnWebColor;

// Converts a CSS declaration record to and from its stored tag form: an
// element named after the rule whose content is up to eleven self-closed
// group elements (fonts, decoration, fontstyle, background, block, box,
// border, list, positioning, extensions, scrollbar) carrying the record's
// values as attributes.
//
// Writing leaves out empty values, measures equal to their attribute's
// default measure and four-sides flags that are true; reading gives those
// defaults back, so a written record reads back equal except for the values
// the form does not hold (PlaceAll, ClipAll and the identity fields). A value
// that holds a double quote is written between single quotes.
//
// The links are not owned and must outlive their use here. Without TagUtils
// the converter quotes with double quotes and codes nothing; without a
// record, StyleToTag writes an empty element and TagToStyle does nothing.
class TXnTagFontStyle {
 public:
  TXnTagFontStyle() = default;

  TXnTagUtils* TagUtils() const { return tag_utils_; }
  void SetTagUtils(TXnTagUtils* value) { tag_utils_ = value; }
  TXnWebColor* WebColor() const { return web_color_; }
  void SetWebColor(TXnWebColor* value) { web_color_ = value; }
  TXnHtmlFontStyle* HtmlFontStyle() const { return html_font_style_; }
  void SetHtmlFontStyle(TXnHtmlFontStyle* value) { html_font_style_ = value; }
  const std::string& TagString() const { return tag_string_; }
  void SetTagString(std::string value) { tag_string_ = std::move(value); }

  // The tag form of the linked record under `TagName`.
  std::string StyleToTag(std::string_view TagName) const;
  // Parses TagString into the linked record; nothing when it is empty.
  void TagToStyle();
  // Stores `Str` as TagString, then parses it.
  void TagToStyle(std::string_view Str);
  // Empties TagString and resets every value of the tag form in the linked
  // record (measures to their attribute defaults, flags true); PlaceAll,
  // ClipAll and the identity fields stay.
  void Clear();

  // The measure word; empty when `Measure` equals `Default`. Pixels on an
  // attribute whose default is another unit is written "pixels", a word
  // older readers also take as pixels.
  static std::string SizemToString(TXnSizeMeasure Measure, TXnSizeMeasure Default);
  // The measure of a word; an absent word gives `Default`, an unknown one
  // pixels.
  static TXnSizeMeasure StrToSizeMeasure(std::string_view Str, TXnSizeMeasure Default);
  static TXnSizeMeasure StrToSizeMeasure(std::string_view Str) {
    return StrToSizeMeasure(Str, xnsmPIXELS);
  }
  static std::string FontStyleToString(TXnFontStyle Value);
  static TXnFontStyle StrToFontStyle(std::string_view Str);
  static std::string TextTransformToString(TXnTextTransform Value);
  static TXnTextTransform StrToTransform(std::string_view Str);
  // Sets to xnsmDefault every measure of the tag form whose value is empty,
  // so that laying `Record` over another record keeps the other's unit.
  static void DropUnitsWithoutValues(TXnHtmlFontStyle& Record);

  // One value of `Record` by its tag-form key, as an editing page shows it:
  // texts as stored, a measure as its word ("pixels" included, never empty),
  // a flag or decoration as "true"/"false", style and case as their words.
  // Empty for a key the form does not have (the fonts are a list, not keys).
  static std::string KeyValue(const TXnHtmlFontStyle& Record, std::string_view Key);
  // Sets one value from such a text; an empty measure word gives the key's
  // default measure. False for an unknown key.
  static bool SetKeyValue(TXnHtmlFontStyle& Record, std::string_view Key, std::string_view Value);
  // The measure an absent word stands for under `Key` (pixels for keys that
  // are not measures).
  static TXnSizeMeasure KeyDefaultMeasure(std::string_view Key);
  // The word of a measure, "pixels" included.
  static std::string MeasureToWord(TXnSizeMeasure Measure);

  // "true" when `Member` is in the linked record's decoration, else empty.
  std::string TextDecorToString(TXnTextDecoration Member) const;

 private:
  TXnTagUtils* tag_utils_ = nullptr;
  TXnWebColor* web_color_ = nullptr;
  TXnHtmlFontStyle* html_font_style_ = nullptr;
  std::string tag_string_;
};

}  // namespace lumen
