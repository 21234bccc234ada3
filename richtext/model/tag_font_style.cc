/*
 * Turns a font style record into tag text and back by walking shared tables, where a row pairs an
 * attribute name with a member pointer into the record. StyleToTag collects each group's values in
 * a GroupWriter and flushes them as one element; TagToStyle selects each group in a GroupReader
 * and assigns what it finds, or the default, to the record. Clear, KeyValue, SetKeyValue and
 * DropUnitsWithoutValues work from the kGroups rows too, so an added row of an existing kind
 * reaches them all. Font families are a list and decorations a set, so both are handled beside
 * that table. Values equal to their default are left out on writing, which works only while the
 * reader supplies the same default for an absent attribute.
 */
#include "richtext/model/tag_font_style.h"

#include <optional>
#include <vector>

#include "foundation/http_coder.h"
#include "foundation/tag_reader.h"
#include "foundation/text_helpers.h"

namespace lumen {

namespace {

using R = TXnHtmlFontStyle;

// Tells which member pointer of Attr is set. kFontStyle and kTransform use none: each stands for a
// single record member, which the switches name directly. A new kind needs a case in each switch
// over Kind in StyleToTag, TagToStyle, KeyValue, SetKeyValue and Clear.
enum class Kind { kString, kMeasure, kFlag, kFontStyle, kTransform };

// One attribute of a group and the record value it holds.
struct Attr {
  // The stored attribute name, which is also the key that KeyValue and SetKeyValue accept. It is
  // compared exactly, case included.
  const char* name;
  Kind kind;
  std::string R::*text = nullptr;
  TXnSizeMeasure R::*measure = nullptr;
  // Meaningful for kMeasure rows alone. A measure equal to it is not written, and an absent
  // attribute reads back as it, so changing it changes what already stored texts without the
  // attribute mean.
  TXnSizeMeasure default_measure = xnsmPIXELS;
  bool R::*flag = nullptr;
};

// These helpers fill Attr by position, so its fields cannot be reordered without changing them
// too.
constexpr Attr S(const char* n, std::string R::*m) { return {n, Kind::kString, m}; }
constexpr Attr M(const char* n, TXnSizeMeasure R::*m, TXnSizeMeasure def = xnsmPIXELS) {
  return {n, Kind::kMeasure, nullptr, m, def};
}
// The two null pointers and the pixel measure are placeholders that lead up to the last field,
// flag.
constexpr Attr F(const char* n, bool R::*m) {
  return {n, Kind::kFlag, nullptr, nullptr, xnsmPIXELS, m};
}

// One element of the tag form with its attributes. Order matters in attrs: a measure must directly
// follow the string it is the unit of, as "fontsizem" follows "fontsize", because
// DropUnitsWithoutValues pairs them by position. Names must also be unique across all groups,
// since FindAttr searches by name alone and returns the first match.
struct Group {
  const char* name;
  std::vector<Attr> attrs;
};

// The groups after fonts and decoration, in the stored order. Both reading
// and writing walk this one table.
const Group kGroups[] = {
    {"fontstyle",
     {S("fontsize", &R::FontSize), M("fontsizem", &R::SizeMeasure),
      S("lineheight", &R::FontLineHeight), M("lineheightm", &R::FontLineHeightMeasure),
      {"style", Kind::kFontStyle}, S("weight", &R::FontWeight), S("variant", &R::FontVariant),
      {"case", Kind::kTransform}, S("fontcolor", &R::FontColor)}},
    {"background",
     {S("bgcolor", &R::BackgroundColor), S("bgimage", &R::BgImageIndex),
      S("bgrepeat", &R::BgRepeat), S("bgattachment", &R::BgAttachment),
      S("bghorpos", &R::BgHorPosition), M("bghorposm", &R::BgHorPosMeasure),
      S("bgvertpos", &R::BgVertPosition), M("bgvertposm", &R::BgVertPosMeasure)}},
    {"block",
     {S("blwordspacing", &R::BlWordSpacing), M("blwordspacingm", &R::BlWordSpacingMeasure, xnsmEMS),
      S("blletterspacing", &R::BlLetterSpacing),
      M("blletterspacingm", &R::BlLetterSpacingMeasure, xnsmEMS),
      S("blvertalign", &R::BlVertAlign), S("bltextalign", &R::BlTextAlign),
      S("bltextindent", &R::BlTextIndent), M("bltextindentm", &R::BlTextIndentMeasure, xnsmPOINT),
      S("blwhitespace", &R::BlWhiteSpace), S("bldisplay", &R::BlDisplay)}},
    {"box",
     {S("boxwidth", &R::BoxWidth), M("boxwidthm", &R::BoxWidthMeasure),
      S("boxheight", &R::BoxHeight), M("boxheightm", &R::BoxHeightMeasure),
      S("boxfloat", &R::BoxFloat), S("boxclear", &R::BoxClear), F("boxpadall", &R::BoxPadAll),
      S("boxpadtop", &R::BoxPadTop), M("boxpadtopm", &R::BoxPadTopMeasure),
      S("boxpadright", &R::BoxPadRight), M("boxpadrightm", &R::BoxPadRightMeasure),
      S("boxpadbottom", &R::BoxPadBottom), M("boxpadbottomm", &R::BoxPadBottomMeasure),
      S("boxpadleft", &R::BoxPadLeft), M("boxpadleftm", &R::BoxPadLeftMeasure),
      F("boxmarall", &R::BoxMarAll), S("boxmartop", &R::BoxMarTop),
      M("boxmartopm", &R::BoxMarTopMeasure), S("boxmarright", &R::BoxMarRight),
      M("boxmarrightm", &R::BoxMarRightMeasure), S("boxmarbottom", &R::BoxMarBottom),
      M("boxmarbottomm", &R::BoxMarBottomMeasure), S("boxmarleft", &R::BoxMarLeft),
      M("boxmarleftm", &R::BoxMarLeftMeasure)}},
    {"border",
     {F("borderstyleall", &R::BorderStyleAll), S("borderstyletop", &R::BorderStyleTop),
      S("borderstyleright", &R::BorderStyleRight), S("borderstylebottom", &R::BorderStyleBottom),
      S("borderstyleleft", &R::BorderStyleLeft), F("borderwidthall", &R::BorderWidthAll),
      S("borderwidthtop", &R::BorderWidthTop), M("borderwidthtopm", &R::BorderWidthTopMeasure),
      S("borderwidthright", &R::BorderWidthRight),
      M("borderwidthrightm", &R::BorderWidthRightMeasure),
      S("borderwidthbottom", &R::BorderWidthBottom),
      M("borderwidthbottomm", &R::BorderWidthBottomMeasure),
      S("borderwidthleft", &R::BorderWidthLeft), M("borderwidthleftm", &R::BorderWidthLeftMeasure),
      F("bordercolorall", &R::BorderColorAll), S("bordercolortop", &R::BorderColorTop),
      S("bordercolorright", &R::BorderColorRight), S("bordercolorbottom", &R::BorderColorBottom),
      S("bordercolorleft", &R::BorderColorLeft)}},
    {"list",
     {S("listtype", &R::ListType), S("listimage", &R::ListBulletImageIndex),
      S("listpos", &R::ListPosition)}},
    {"positioning",
     {S("postype", &R::PosType), S("poswidth", &R::PosWidth), M("poswidthm", &R::PosWidthMeasure),
      S("posheight", &R::PosHeight), M("posheightm", &R::PosHeightMeasure),
      S("posvisibility", &R::PosVisibility), S("poszindex", &R::PosZIndex),
      S("posoverflow", &R::PosOverflow), S("placeleft", &R::PlaceLeft),
      M("placeleftm", &R::PlaceLeftMeasure), S("placetop", &R::PlaceTop),
      M("placetopm", &R::PlaceTopMeasure), S("placeright", &R::PlaceRight),
      M("placerightm", &R::PlaceRightMeasure), S("placebottom", &R::PlaceBottom),
      M("placebottomm", &R::PlaceBottomMeasure), S("cliptop", &R::ClipTop),
      M("cliptopm", &R::ClipTopMeasure), S("clipright", &R::ClipRight),
      M("cliprightm", &R::ClipRightMeasure), S("clipbottom", &R::ClipBottom),
      M("clipbottomm", &R::ClipBottomMeasure), S("clipleft", &R::ClipLeft),
      M("clipleftm", &R::ClipLeftMeasure)}},
    {"extensions",
     {S("pagebreakbefore", &R::PageBreakBefore), S("pagebreakafter", &R::PageBreakAfter),
      S("visualeffectcursor", &R::VisualEffectCursor),
      S("visualeffectfilter", &R::VisualEffectFilter)}},
    {"scrollbar",
     {S("facecolor", &R::ScrollBarFaceColor), S("highlightcolor", &R::ScrollBarHighLightColor),
      S("shadowcolor", &R::ScrollBarShadowColor), S("arrowcolor", &R::ScrollBarArrowColor),
      S("basecolor", &R::ScrollBarBaseColor), S("darkshadowcolor", &R::ScrollBarDarkShadowColor),
      S("3dlightcolor", &R::ScrollBar3DLightColor)}},
};

// A decoration attribute and the set member it switches on.
struct Decor {
  const char* name;
  TXnTextDecoration member;
};
// The names are stored keys used for both writing and reading, so they must stay spelled as they
// are for existing texts to keep their decorations.
constexpr Decor kDecorations[] = {{"underline", xntdUnderline},
                                  {"overline", xntdOverline},
                                  {"linethrought", xntdLineTrough},
                                  {"blink", xntdBlink},
                                  {"none", xntdNone}};

// Pairs a measure with its stored word; the table below is searched in both directions, so
// measures and words must each appear once.
struct MeasureWord {
  TXnSizeMeasure measure;
  const char* word;
};
constexpr MeasureWord kMeasureWords[] = {
    {xnsmDefault, "default"}, {xnsmPIXELS, "pixels"}, {xnsmPOINT, "points"},
    {xnsmIN, "in"},           {xnsmCM, "cm"},         {xnsmMM, "mm"},
    {xnsmPICAS, "picas"},     {xnsmEMS, "ems"},       {xnsmEXS, "exs"},
    {xnsmPERCENT, "%"},       {xnsmMULTIPLE, "multiple"}};

// Writes the self-closed elements of the tag form. Values are coded as the
// tag utilities' settings say; quoting survives values with blanks or a
// double quote, which the reader takes between single quotes.
class GroupWriter {
 public:
  // A null tgu is allowed and means no coding and always quoting.
  explicit GroupWriter(const TXnTagUtils* tgu) : tgu_(tgu) {}

  // Collects one attribute for the next Flush. Coding comes first because the choice of quotes
  // must look at the text that is really written. With quoting switched off and no coding, Arial
  // gives f0=Arial, while Times New Roman still gets quotes because of its blanks.
  void Add(std::string_view name, std::string_view value) {
    std::string coded(value);
    const TXnHttpEDs code = tgu_ ? tgu_->HttpCode() : 0;
    if (code & xnhedMnemo) coded = coder_.HttpMnemo(coded);
    if (code & xnhedEncode) coded = coder_.HttpEncoder(coded);
    // Blanks, quotes, a slash or a closing bracket could end an unquoted value early, so they
    // force quotes whatever the settings say.
    const bool quoted = !tgu_ || tgu_->Quoted() ||
                        coded.find_first_of(" \t\r\n\"'/>") != std::string::npos;
    const char quote = coded.find('"') != std::string::npos ? '\'' : '"';
    attrs_ += ' ';
    attrs_.append(name);
    attrs_ += '=';
    if (quoted) attrs_ += quote;
    attrs_ += coded;
    if (quoted) attrs_ += quote;
  }

  // The group element, or nothing when it got no attribute; starts afresh.
  void Flush(std::string_view group, std::string& out) {
    // Each attribute in attrs_ brings its own leading blank, so the group name can be joined to it
    // directly, as in <fonts f0="Arial" count="1" />.
    if (!attrs_.empty()) {
      out += '<';
      out.append(group);
      out += attrs_;
      out += " />";
    }
    attrs_.clear();
  }

 private:
  const TXnTagUtils* tgu_;
  TXnHttpCoder coder_;
  // Attributes gathered since the last Flush, each preceded by a blank.
  std::string attrs_;
};

// Reads attributes of the first element of a group in one text.
class GroupReader {
 public:
  // Decoding depends on its own setting, xnhedDecode, and not on the encode setting the writer
  // tests. With encoding on and decoding off, values are returned just as they are stored.
  GroupReader(const std::string& text, const TXnTagUtils* tgu)
      : text_(text), decode_(tgu && (tgu->HttpCode() & xnhedDecode)) {}

  // Must be called before Get. It narrows later lookups to the opening tag of the group, so equal
  // attribute names in other elements cannot be picked up. A group that is not found leaves an
  // empty view, which also drops the previous selection.
  void Select(std::string_view group) {
    const std::optional<TXnTagSpan> span = text_.Find(group, 1);
    opening_ = span ? std::string_view(text_.Text()).substr(span->start, span->open_end - span->start)
                    : std::string_view();
  }
  // Gives an empty string when the selected group is absent; the conversions in TagToStyle then
  // turn that into the default of each attribute.
  std::string Get(std::string_view name) const {
    if (opening_.empty()) return {};
    std::string value = FindTagAttr(opening_, name);
    return decode_ ? coder_.HttpDecoder(value) : value;
  }

 private:
  TXnTagText text_;
  bool decode_;
  TXnHttpCoder coder_;
  // A view into the text of text_, not a copy, so that text must not change while a group is
  // selected.
  std::string_view opening_;
};

}  // namespace

std::string TXnTagFontStyle::SizemToString(TXnSizeMeasure Measure, TXnSizeMeasure Default) {
  if (Measure == Default) return {};
  // Pixels also count as the default when Default is xnsmDefault. No row of kGroups has that
  // default, so this matters only to callers that pass it themselves.
  if (Measure == xnsmPIXELS && Default == xnsmDefault) return {};
  for (const MeasureWord& w : kMeasureWords) {
    if (w.measure == Measure) return w.word;
  }
  // A measure without a word in the table gives an empty string, so StyleToTag leaves its
  // attribute out.
  return {};
}

// The match is exact, case included. For "blwordspacingm", whose default is ems, an empty word
// gives ems and "pixels" gives pixels, which is why pixels has to be written out there. "Points"
// matches no word and gives pixels.
TXnSizeMeasure TXnTagFontStyle::StrToSizeMeasure(std::string_view Str, TXnSizeMeasure Default) {
  if (Str.empty()) return Default;
  for (const MeasureWord& w : kMeasureWords) {
    if (Str == w.word) return w.measure;
  }
  return xnsmPIXELS;
}

// xnfsDefault gives an empty string, so StyleToTag writes no attribute for it; xnfsNormal is a
// value of its own and is written.
std::string TXnTagFontStyle::FontStyleToString(TXnFontStyle Value) {
  switch (Value) {
    case xnfsNormal: return "normal";
    case xnfsItalic: return "italic";
    case xnfsOblique: return "oblique";
    default: return {};
  }
}

// Inverse of FontStyleToString. Empty, unknown or differently cased words give xnfsDefault.
TXnFontStyle TXnTagFontStyle::StrToFontStyle(std::string_view Str) {
  if (Str == "normal") return xnfsNormal;
  if (Str == "italic") return xnfsItalic;
  if (Str == "oblique") return xnfsOblique;
  return xnfsDefault;
}

// xnftNone is written as "none" and so stays distinct from xnftDefault, which gives an empty
// string and no attribute.
std::string TXnTagFontStyle::TextTransformToString(TXnTextTransform Value) {
  switch (Value) {
    case xnftCapitalize: return "capitalize";
    case xnftUppercase: return "uppercase";
    case xnftLowercase: return "lowercase";
    case xnftNone: return "none";
    default: return {};
  }
}

// Inverse of TextTransformToString, with an exact match; any other word, the empty one included,
// gives xnftDefault.
TXnTextTransform TXnTagFontStyle::StrToTransform(std::string_view Str) {
  if (Str == "capitalize") return xnftCapitalize;
  if (Str == "uppercase") return xnftUppercase;
  if (Str == "lowercase") return xnftLowercase;
  if (Str == "none") return xnftNone;
  return xnftDefault;
}

// Unlike KeyValue, an absent decoration gives an empty string here and not "false", as does a
// missing record.
std::string TXnTagFontStyle::TextDecorToString(TXnTextDecoration Member) const {
  return html_font_style_ && html_font_style_->TextDecoration.Contains(Member) ? "true" : "";
}

std::string TXnTagFontStyle::StyleToTag(std::string_view TagName) const {
  std::string body;
  if (html_font_style_) {
    const R& rec = *html_font_style_;
    GroupWriter writer(tag_utils_);
    if (!rec.FontFamily.empty()) {
      // Empty names are skipped but keep their index, and count holds the full list size. The list
      // Arial, empty, Serif gives f0, f2 and count="3", and the reader puts an empty name back at
      // index 1.
      for (size_t i = 0; i < rec.FontFamily.size(); ++i) {
        if (!rec.FontFamily[i].empty()) writer.Add("f" + std::to_string(i), rec.FontFamily[i]);
      }
      writer.Add("count", std::to_string(rec.FontFamily.size()));
    }
    writer.Flush("fonts", body);
    for (const Decor& d : kDecorations) {
      if (rec.TextDecoration.Contains(d.member)) writer.Add(d.name, "true");
    }
    writer.Flush("decoration", body);
    for (const Group& group : kGroups) {
      for (const Attr& a : group.attrs) {
        std::string value;
        switch (a.kind) {
          case Kind::kString: value = rec.*a.text; break;
          case Kind::kMeasure: value = SizemToString(rec.*a.measure, a.default_measure); break;
          // True is the default and becomes empty, so just false is written. The reader ignores
          // case, so "False" matches its "false".
          case Kind::kFlag: value = rec.*a.flag ? "" : "False"; break;
          case Kind::kFontStyle: value = FontStyleToString(rec.FontStyle); break;
          case Kind::kTransform: value = TextTransformToString(rec.TextTransform); break;
        }
        // An empty value marks a default for every kind, so this one test decides what is left
        // out.
        if (!value.empty()) writer.Add(a.name, value);
      }
      writer.Flush(group.name, body);
    }
  }
  std::string out = "<";
  out.append(TagName);
  out += '>';
  out += body;
  out += "</";
  out.append(TagName);
  out += '>';
  return out;
}

// The text replaces TagString even when no record is linked, so it can still be parsed after one
// is set.
void TXnTagFontStyle::TagToStyle(std::string_view Str) {
  tag_string_ = std::string(Str);
  TagToStyle();
}

// Replaces the tag form's values and does not merge: an attribute missing from the text resets its
// member to the default. An empty TagString returns early and leaves the record untouched.
void TXnTagFontStyle::TagToStyle() {
  if (tag_string_.empty() || !html_font_style_) return;
  R& rec = *html_font_style_;
  GroupReader reader(tag_string_, tag_utils_);

  reader.Select("fonts");
  rec.FontFamily.clear();
  // The count attribute alone bounds the list: with count="2", an f2 attribute is ignored, and
  // zero or less reads no names.
  const int count = StringToInt(reader.Get("count"));
  for (int i = 0; i < count; ++i) rec.FontFamily.push_back(reader.Get("f" + std::to_string(i)));

  reader.Select("decoration");
  // The set starts empty because the loop below only adds members; without this, decorations
  // already in the record would survive.
  rec.TextDecoration = TXnTextDecorations();
  for (const Decor& d : kDecorations) {
    if (EqualsIgnoreCase(reader.Get(d.name), "true")) rec.TextDecoration.Include(d.member);
  }

  for (const Group& group : kGroups) {
    reader.Select(group.name);
    for (const Attr& a : group.attrs) {
      const std::string value = reader.Get(a.name);
      switch (a.kind) {
        case Kind::kString: rec.*a.text = value; break;
        case Kind::kMeasure: rec.*a.measure = StrToSizeMeasure(value, a.default_measure); break;
        // An absent flag arrives as an empty string, which is not "false", and so reads as true.
        // This matches the writer, which leaves true flags out.
        case Kind::kFlag: rec.*a.flag = !EqualsIgnoreCase(value, "false"); break;
        case Kind::kFontStyle: rec.FontStyle = StrToFontStyle(value); break;
        case Kind::kTransform: rec.TextTransform = StrToTransform(value); break;
      }
    }
  }
}

// Walks each group in order and looks at the row just before each measure. An empty FontSize turns
// SizeMeasure into xnsmDefault, while a FontSize of "12" leaves it alone.
void TXnTagFontStyle::DropUnitsWithoutValues(TXnHtmlFontStyle& rec) {
  for (const Group& group : kGroups) {
    const Attr* value = nullptr;  // the attribute a measure belongs to
    for (const Attr& a : group.attrs) {
      if (a.kind == Kind::kMeasure && value && (rec.*value->text).empty()) {
        rec.*a.measure = xnsmDefault;
      }
      // Remembers a string for one step only, so a measure is never paired with a string further
      // back.
      value = a.kind == Kind::kString ? &a : nullptr;
    }
  }
}

namespace {

// Searches all groups for an exact key. The result points into the static table, so it stays valid
// and must not be freed; null means that no group has the key.
const Attr* FindAttr(std::string_view key) {
  for (const Group& group : kGroups) {
    for (const Attr& a : group.attrs) {
      if (key == a.name) return &a;
    }
  }
  return nullptr;
}

// Same contract as FindAttr, for the decoration names, which are not part of kGroups.
const Decor* FindDecor(std::string_view key) {
  for (const Decor& d : kDecorations) {
    if (key == d.name) return &d;
  }
  return nullptr;
}

}  // namespace

// Unlike SizemToString, this never leaves a default out. A measure without a word falls back to
// "pixels", the same fallback StrToSizeMeasure uses for unknown words.
std::string TXnTagFontStyle::MeasureToWord(TXnSizeMeasure Measure) {
  for (const MeasureWord& w : kMeasureWords) {
    if (w.measure == Measure) return w.word;
  }
  return "pixels";
}

TXnSizeMeasure TXnTagFontStyle::KeyDefaultMeasure(std::string_view Key) {
  const Attr* a = FindAttr(Key);
  return a && a->kind == Kind::kMeasure ? a->default_measure : xnsmPIXELS;
}

// Decorations are looked up first, so a kGroups attribute with the same name as a decoration would
// be hidden; SetKeyValue uses the same order.
std::string TXnTagFontStyle::KeyValue(const TXnHtmlFontStyle& rec, std::string_view Key) {
  if (const Decor* d = FindDecor(Key)) return rec.TextDecoration.Contains(d->member) ? "true" : "false";
  const Attr* a = FindAttr(Key);
  if (!a) return {};
  switch (a->kind) {
    case Kind::kString: return rec.*a->text;
    case Kind::kMeasure: return MeasureToWord(rec.*a->measure);
    case Kind::kFlag: return rec.*a->flag ? "true" : "false";
    case Kind::kFontStyle: return FontStyleToString(rec.FontStyle);
    case Kind::kTransform: return TextTransformToString(rec.TextTransform);
  }
  // Every Kind returns from the switch, so this is reached only by a value outside the
  // enumeration.
  return {};
}

// The result tells whether the key is known, not whether the value was understood: "style" with an
// unknown word sets xnfsDefault and still returns true. Decorations and flags treat odd values in
// opposite ways. Anything but "true" removes a decoration, while anything but "false" sets a flag,
// so an empty value clears "underline" but turns "boxpadall" on.
bool TXnTagFontStyle::SetKeyValue(TXnHtmlFontStyle& rec, std::string_view Key, std::string_view Value) {
  if (const Decor* d = FindDecor(Key)) {
    if (EqualsIgnoreCase(Value, "true")) {
      rec.TextDecoration.Include(d->member);
    } else {
      rec.TextDecoration.Exclude(d->member);
    }
    return true;
  }
  const Attr* a = FindAttr(Key);
  if (!a) return false;
  switch (a->kind) {
    case Kind::kString: rec.*a->text = std::string(Value); break;
    case Kind::kMeasure: rec.*a->measure = StrToSizeMeasure(Value, a->default_measure); break;
    case Kind::kFlag: rec.*a->flag = !EqualsIgnoreCase(Value, "false"); break;
    case Kind::kFontStyle: rec.FontStyle = StrToFontStyle(Value); break;
    case Kind::kTransform: rec.TextTransform = StrToTransform(Value); break;
  }
  return true;
}

// TagString is emptied even without a linked record. The values set for the table rows are the
// ones TagToStyle gives for absent attributes, so the two must be changed together.
void TXnTagFontStyle::Clear() {
  tag_string_.clear();
  if (!html_font_style_) return;
  R& rec = *html_font_style_;
  rec.FontFamily.clear();
  rec.TextDecoration = TXnTextDecorations();
  for (const Group& group : kGroups) {
    for (const Attr& a : group.attrs) {
      switch (a.kind) {
        case Kind::kString: (rec.*a.text).clear(); break;
        case Kind::kMeasure: rec.*a.measure = a.default_measure; break;
        case Kind::kFlag: rec.*a.flag = true; break;
        case Kind::kFontStyle: rec.FontStyle = xnfsDefault; break;
        case Kind::kTransform: rec.TextTransform = xnftDefault; break;
      }
    }
  }
}

}  // namespace lumen
