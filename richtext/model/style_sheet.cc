/*
 * Turns the field styles of items into indices of the style lists and draws text, backgrounds and
 * marks with the styles found there. The lookups walk the CSS items and read the text and
 * paragraph lists at the same index, so whoever appends a CSS item must bring the other two lists
 * up to its length before the next lookup. A failed lookup gives -1, which the callers here mostly
 * turn into style 0 before they draw. Drawing methods ask their event handler first, and the memo
 * at the top lets bulk loads skip repeated resolutions as long as the lists stay the same.
 */
#include "richtext/model/style_sheet.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/text_helpers.h"
#include "richtext/model/capitalize.h"

namespace lumen {

// Takes off one point at most, so "..x" becomes ".x". The result is a view into s and must not
// outlive the caller's text.
std::string_view DelFirstPoint(std::string_view s) {
  return !s.empty() && s.front() == '.' ? s.substr(1) : s;
}

TXNCSSStyleItem& TXNCSSStyleCollection::Add() {
  // Each item has its own allocation, so the reference handed out stays good when the vector
  // grows; Clear and Assign end it.
  items_.push_back(std::make_unique<TXNCSSStyleItem>());
  return *items_.back();
}

TXNCSSStyleItem& TXNCSSStyleCollection::GetItem(int Index) {
  // Unlike the text and paragraph lists there is no fallback item here, so callers check the index
  // against Count() first.
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return *items_[static_cast<size_t>(Index)];
}

const TXNCSSStyleItem& TXNCSSStyleCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return *items_[static_cast<size_t>(Index)];
}

void TXNCSSStyleCollection::Assign(const TXNCSSStyleCollection& Source) {
  // Without this test, assigning a collection to itself would clear the very items about to be
  // copied.
  if (&Source == this) return;
  items_.clear();
  for (const auto& item : Source.items_) items_.push_back(std::make_unique<TXNCSSStyleItem>(*item));
}

TXNRStyle::TXNRStyle() {
  DefaultTextStyle.FontName = "Times New Roman";
  DefaultTextStyle.Size = 12;
}

TXNRStyle::~TXNRStyle() = default;

// Only counts the nesting depth; the memo itself is made ready in ResolveMemo. The sheet must
// outlive the scope, because the destructor writes to it.
TXNRStyle::ResolveScope::ResolveScope(TXNRStyle* Sheet) : sheet_(Sheet) {
  if (sheet_) ++sheet_->memo_depth_;
}

TXNRStyle::ResolveScope::~ResolveScope() {
  // With two nested scopes the depth goes 2, 1, 0, and only the step to 0 empties the memo. An
  // inner load thus leaves its answers for the outer one.
  if (sheet_ && --sheet_->memo_depth_ == 0) sheet_->memo_.Clear();
}

TXnStyleMemo* TXNRStyle::ResolveMemo() {
  if (memo_depth_ == 0) return nullptr;
  const int counts[3] = {CssStyles.Count(), TextStyles.Count(), ParaStyles.Count()};
  // Two signs of change are checked. A CSS item appended directly takes the count from, say, 5 to
  // 6 and is noticed without help, while an edit in place leaves all three counts alone and shows
  // only if StylesChanged was called. Emptying the memo also ends pointers that Find gave out
  // earlier.
  if (memo_version_ != styles_version_ || !std::equal(counts, counts + 3, memo_counts_)) {
    memo_.Clear();
    memo_version_ = styles_version_;
    std::copy(counts, counts + 3, memo_counts_);
  }
  return &memo_;
}

void TXNRStyle::SetTableView(bool Value) {
  // The early return keeps a handler that sets the same value again from calling itself without
  // end. The new value is stored before the event, so the handler already reads it through
  // TableView().
  if (Value == table_view_) return;
  table_view_ = Value;
  if (OnTableViewChange) OnTableViewChange(*this, table_view_);
}

const CanvasImage& TXNRStyle::InvalidPicture() {
  // Built on first use and then kept. Setting a null picture through SetInvalidPicture therefore
  // brings the built-in one back at the next call.
  if (invalid_picture_.IsNull()) {
    // A small framed picture with a red cross: plainly not the image meant.
    constexpr int kSize = 16;
    CanvasImage image(kSize, kSize, clWhite);
    for (int i = 0; i < kSize; ++i) {
      image.SetPixel(i, 0, clGray);
      image.SetPixel(i, kSize - 1, clGray);
      image.SetPixel(0, i, clGray);
      image.SetPixel(kSize - 1, i, clGray);
      // The cross keeps clear of the frame: i runs from 3 to 12, and row 3 gets red pixels at x =
      // 3 and x = 12.
      if (i >= 3 && i < kSize - 3) {
        image.SetPixel(i, i, clRed);
        image.SetPixel(kSize - 1 - i, i, clRed);
      }
    }
    invalid_picture_ = image;
  }
  return invalid_picture_;
}

// A true answer says nothing about XnBlobDE, XnBlobImg, StringsPack or XnCanvas; code that uses
// those has to test them itself.
bool TXNRStyle::IsValid() const {
  return XnHtmlFontStyle && XnTagFontStyle && XnRun && XnTagUtils && XnWebColor && XnUsed &&
         FieldStyle && FieldLang && FieldEvents && FieldList && FieldPageOutParams;
}

// --- Lookups ----------------------------------------------------------------

TXnFontInfo& TXNRStyle::GetTextStyle(const TXnFieldStyle& F) {
  if (TextStyles.Count() == 0) return DefaultTextStyle;
  const int index = GetParaTextCssStyle(F);
  // -1 must become 0 here, since GetItem(-1) would give the list's marked fallback style instead
  // of the first real one.
  return TextStyles.GetItem(index < 0 ? 0 : index);
}

// A field style without a paragraph class gets style 0 whatever its format, because
// GetCssParaStyleIndex does not search for an empty class.
TXnParaInfo& TXNRStyle::GetParaStyle(const TXnFieldStyle& F) {
  if (ParaStyles.Count() == 0) return DefaultParaStyle;
  const int index = GetCssParaStyleIndex(F);
  return ParaStyles.GetItem(index < 0 ? 0 : index);
}

// The strictest of the lookups: the table id is compared with both the text and the paragraph
// style, and the format with the CSS item. Empty classes match empty classes, and there is no
// early exit for a table id of 0 or less as in the other searches.
int TXNRStyle::GetParaTextCssStyle(const TXnFieldStyle& F) const {
  const int tab = F.FStyleTabId;
  const std::string_view text_class = DelFirstPoint(F.FStyleClassName);
  const std::string_view para_class = DelFirstPoint(F.FStyleParaClass);
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXnFontInfo& t = TextStyles.GetItem(i);
    const TXnParaInfo& p = ParaStyles.GetItem(i);
    if (t.CssId == tab && p.CssId == tab && text_class == DelFirstPoint(t.CssClass) &&
        para_class == DelFirstPoint(p.CssClass()) &&
        CssStyles.GetItem(i).ParaFormat == F.FStyleParaFormat) {
      return i;
    }
  }
  return -1;
}

// Points are ignored on both sides, so ".note" finds an item named "note". Case does matter.
int TXNRStyle::GetCssStyleIndex(std::string_view CssTg, int CssTab) const {
  if (CssTab <= 0 || CssTg.empty()) return -1;
  const std::string_view name = DelFirstPoint(CssTg);
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXNCSSStyleItem& item = CssStyles.GetItem(i);
    if (item.CssId == CssTab && DelFirstPoint(item.CssTagName) == name) return i;
  }
  return -1;
}

// Neither the paragraph class nor the format takes part, so when several rules share a text class
// the lowest index wins.
int TXNRStyle::GetCssTextStyleIndex(const TXnFieldStyle& F) const {
  if (F.FStyleTabId <= 0 || F.FStyleClassName.empty()) return -1;
  const std::string_view name = DelFirstPoint(F.FStyleClassName);
  for (int i = 0; i < CssStyles.Count(); ++i) {
    if (CssStyles.GetItem(i).CssId == F.FStyleTabId &&
        DelFirstPoint(TextStyles.GetItem(i).CssClass) == name) {
      return i;
    }
  }
  return -1;
}

// The paragraph class is compared with the name of the CSS item, not with the class held by the
// paragraph style; only the format comes from the paragraph style.
int TXNRStyle::GetCssParaStyleIndex(const TXnFieldStyle& F) const {
  if (F.FStyleTabId <= 0 || F.FStyleParaClass.empty()) return -1;
  const std::string_view name = DelFirstPoint(F.FStyleParaClass);
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXNCSSStyleItem& item = CssStyles.GetItem(i);
    if (item.CssId == F.FStyleTabId && DelFirstPoint(item.CssTagName) == name &&
        ParaStyles.GetItem(i).ParaFormat == F.FStyleParaFormat) {
      return i;
    }
  }
  return -1;
}

// Takes the first item of that format whatever its class; the overload below accepts only styles
// without a paragraph class.
int TXNRStyle::GetFormatStyle(TXNParaFormat PF, int CssTab) const {
  if (CssTab <= 0) return -1;
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXNCSSStyleItem& item = CssStyles.GetItem(i);
    if (item.CssId == CssTab && item.ParaFormat == PF) return i;
  }
  return -1;
}

int TXNRStyle::GetFormatStyle(const TXnFieldStyle& F) const {
  if (F.FStyleTabId <= 0) return -1;
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXNCSSStyleItem& item = CssStyles.GetItem(i);
    if (item.CssId == F.FStyleTabId && item.ParaFormat == F.FStyleParaFormat &&
        DelFirstPoint(ParaStyles.GetItem(i).CssClass()).empty()) {
      return i;
    }
  }
  return -1;
}

// An index outside the list leaves F as it was, and the result does not tell the two cases apart.
// FStyleParaClass is not touched in either case, so a caller that needs it cleared does so itself.
int TXNRStyle::GetHtmlStyleFromIndex(int Index, TXnFieldStyle& F) const {
  if (Index >= 0 && Index < CssStyles.Count()) {
    const TXNCSSStyleItem& item = CssStyles.GetItem(Index);
    F.FStyleClassName = std::string(DelFirstPoint(item.CssTagName));
    F.FStyleTabId = item.CssId;
    F.FStyleParaFormat = ParaStyles.GetItem(Index).ParaFormat;
  }
  return 0;
}

namespace {

// The selector is also the element name inside text and the value of c0 there, so the three have
// to be changed together.
struct AlignRule {
  TXNAlignment alignment;
  const char* selector;
  const char* text;
};

const AlignRule& AlignRuleFor(TXnHAlign algn) {
  static const AlignRule kRules[] = {
      {xnaLeft, "none_left",
       "<css c0=\"none_left\" count=\"1\"><none_left><block bltextalign=\"left\"></none_left>"},
      {xnaCenter, "none_center",
       "<css c0=\"none_center\" count=\"1\"><none_center><block bltextalign=\"center\">"
       "</none_center>"},
      {xnaRight, "none_right",
       "<css c0=\"none_right\" count=\"1\"><none_right><block bltextalign=\"right\"></none_right>"},
  };
  // Default alignment shares the rule for left.
  return algn == xnhaCenter ? kRules[1] : algn == xnhaRight ? kRules[2] : kRules[0];
}

}  // namespace

// Looks for a style with no classes, no format and the wanted alignment, and only then adds the
// rule. The search accepts a match from any table; CssTab matters once the rule has to be added.
int TXNRStyle::GetParaStyleFromAlign(int CssTab, TXnHAlign Algn) {
  const AlignRule& rule = AlignRuleFor(Algn);
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXnParaInfo& p = ParaStyles.GetItem(i);
    if (DelFirstPoint(TextStyles.GetItem(i).CssClass).empty() && DelFirstPoint(p.CssClass()).empty() &&
        CssStyles.GetItem(i).ParaFormat == xnprfNone && p.Alignment == rule.alignment) {
      return i;
    }
  }
  // ExpStyle either appends an item or changes an existing one and returns nothing, so the count
  // before and after tells which it was. From 7 items to 8, the new item is index 7, and the other
  // lists are filled up to 8 before that index is derived.
  const int before = CssStyles.Count();
  ExpStyle(CssTab, rule.selector, rule.text, "body");
  if (CssStyles.Count() > before) {
    // A new CSS item: give it its text and paragraph style at the same index.
    while (TextStyles.Count() < CssStyles.Count()) TextStyles.Add();
    while (ParaStyles.Count() < CssStyles.Count()) ParaStyles.Add();
    return CssItemTextParaStyleSync(CssStyles.Count() - 1);
  }
  // The table held the rule already (with a class or format that the search
  // above passes over) and ExpStyle laid the alignment over it: derive its
  // styles again and use it, keeping the three lists parallel.
  const int index = GetCssStyleIndex(rule.selector, CssTab);
  // Also reached for a CssTab of 0 or less when nothing was appended, since GetCssStyleIndex does
  // not search such tables.
  if (index < 0) return -1;
  return CssItemTextParaStyleSync(index);
}

// --- Drawing ------------------------------------------------------------------

void TXNRStyle::ApplyStyle(Canvas& canvas, int StyleNo, TXnHAlign, TXNBiDiMode DefBiDiMode) {
  bool do_default = true;
  if (OnApplyStyle) OnApplyStyle(*this, canvas, StyleNo, do_default);
  if (!do_default) return;
  // The test for an empty list comes first because GetItem would otherwise answer with the marked
  // fallback. In a filled list, a StyleNo outside it still gets that fallback.
  const TXnFontInfo& style = TextStyles.Count() == 0 ? DefaultTextStyle : TextStyles.GetItem(StyleNo);
  style.Apply(canvas, DefBiDiMode, TextStyles.PixelsPerInch, DefaultTextStyle.Size);
}

void TXNRStyle::ApplyStyle(Canvas& canvas, const TXnFieldStyle& F, TXnHAlign AHAlign,
                           TXNBiDiMode DefBiDiMode) {
  const int index = GetParaTextCssStyle(F);
  ApplyStyle(canvas, index < 0 ? 0 : index, AHAlign, DefBiDiMode);
}

void TXNRStyle::ApplyStyleColor(Canvas& canvas, int StyleNo, TXNTextDrawState DrawState) {
  bool do_default = true;
  if (OnApplyStyleColor) OnApplyStyleColor(*this, canvas, StyleNo, DrawState, do_default);
  if (!do_default) return;
  const TXnFontInfo& style = TextStyles.Count() == 0 ? DefaultTextStyle : TextStyles.GetItem(StyleNo);
  style.ApplyColor(canvas, *this, DrawState);
}

void TXNRStyle::ApplyStyleColor(Canvas& canvas, const TXnFieldStyle& F, TXNTextDrawState DrawState) {
  const int index = GetParaTextCssStyle(F);
  ApplyStyleColor(canvas, index < 0 ? 0 : index, DrawState);
}

// Common body of the four DrawStyleText forms, for narrow and for UTF-16 text. The template is
// defined here only, so the plain overloads below are what callers elsewhere link against.
template <typename Text>
void TXNRStyle::DrawStyleRun(Text s, Canvas& canvas, bool printing, TXNTextDrawState state,
                             int height, int width, int top, int left, int space_before,
                             const void* data, int style_no, int offset_in_item, int item_no) {
  const TXnFontInfo& style = TextStyles.Count() == 0 ? DefaultTextStyle : TextStyles.GetItem(style_no);
  // An owning copy made before the event, so the handler and the style's own drawing see the same,
  // already capitalised text. Views of it end with this call, and a handler that wants to keep the
  // text must copy it.
  const auto shown = style.StyleEx.Contains(xnfsAllCaps) ? ReturnCapitalized(s, style.Charset)
                                                         : std::basic_string<typename Text::value_type>(s);
  // Recorded before the event so that its handler can read them. They are not reset afterwards, so
  // DrawingData() may point at something that has since gone.
  drawing_data_ = data;
  drawing_item_no_ = item_no;
  drawing_offset_in_item_ = offset_in_item;
  bool do_default = true;
  if (OnDrawStyleText) {
    // The choice has to be made at compile time, because shown converts to only one of the two
    // view types. The other argument is passed empty.
    if constexpr (std::is_same_v<Text, std::u16string_view>) {
      OnDrawStyleText(*this, {}, shown, true, canvas, style_no, space_before, left, top, width,
                      height, state, do_default);
    } else {
      OnDrawStyleText(*this, shown, {}, false, canvas, style_no, space_before, left, top, width,
                      height, state, do_default);
    }
  }
  if (!do_default) return;
  style.Draw(Text(shown), canvas, printing, state, *this, height, width, top, left, space_before);
}

void TXNRStyle::DrawStyleText(std::string_view s, Canvas& canvas, bool Printing,
                              TXNTextDrawState DrawState, int Height, int Width, int Top, int Left,
                              int SpaceBefore, const void* Data, int StyleNo, int OffsetInItem,
                              int ItemNo) {
  DrawStyleRun(s, canvas, Printing, DrawState, Height, Width, Top, Left, SpaceBefore, Data, StyleNo,
               OffsetInItem, ItemNo);
}

void TXNRStyle::DrawStyleText(std::u16string_view s, Canvas& canvas, bool Printing,
                              TXNTextDrawState DrawState, int Height, int Width, int Top, int Left,
                              int SpaceBefore, const void* Data, int StyleNo, int OffsetInItem,
                              int ItemNo) {
  DrawStyleRun(s, canvas, Printing, DrawState, Height, Width, Top, Left, SpaceBefore, Data, StyleNo,
               OffsetInItem, ItemNo);
}

void TXNRStyle::DrawStyleText(std::string_view s, Canvas& canvas, bool Printing,
                              TXNTextDrawState DrawState, int Height, int Width, int Top, int Left,
                              int SpaceBefore, const void* Data, const TXnFieldStyle& F,
                              int OffsetInItem, int ItemNo) {
  // Goes by text class alone, whereas ApplyStyle with a field style wants both classes and the
  // format to match as well. The two can settle on different indices for the same field style.
  const int index = GetCssTextStyleIndex(F);
  DrawStyleRun(s, canvas, Printing, DrawState, Height, Width, Top, Left, SpaceBefore, Data,
               index < 0 ? 0 : index, OffsetInItem, ItemNo);
}

void TXNRStyle::DrawStyleText(std::u16string_view s, Canvas& canvas, bool Printing,
                              TXNTextDrawState DrawState, int Height, int Width, int Top, int Left,
                              int SpaceBefore, const void* Data, const TXnFieldStyle& F,
                              int OffsetInItem, int ItemNo) {
  const int index = GetCssTextStyleIndex(F);
  DrawStyleRun(s, canvas, Printing, DrawState, Height, Width, Top, Left, SpaceBefore, Data,
               index < 0 ? 0 : index, OffsetInItem, ItemNo);
}

void TXNRStyle::DrawTextBack(Canvas& canvas, int ItemNo, int StyleNo, TXNTextDrawState DrawState,
                             int Left, int Top, int Width, int Height, const void* Data) {
  // The offset is not set here, so during this event DrawingOffsetInItem() still gives the value
  // of the last DrawStyleText.
  drawing_data_ = Data;
  drawing_item_no_ = ItemNo;
  bool do_default = true;
  if (OnDrawTextBack) OnDrawTextBack(*this, canvas, StyleNo, Left, Top, Width, Height, DrawState, do_default);
}

void TXNRStyle::DrawParaBack(Canvas& canvas, int ParaNo, const Rect& ARect) {
  bool do_default = true;
  if (OnDrawParaBack) OnDrawParaBack(*this, canvas, ParaNo, ARect, do_default);
  if (!do_default) return;
  // DefaultParaStyle stands in only for paragraph 0 of an empty list. Any other number goes to the
  // list, which gives its fallback style when the number is outside it.
  const TXnParaInfo& para = ParaStyles.Count() == 0 && ParaNo == 0 ? DefaultParaStyle
                                                                   : ParaStyles.GetItem(ParaNo);
  para.Background.Draw(ARect, canvas);
}

void TXNRStyle::DrawParaBack(Canvas& canvas, const TXnFieldStyle& F, const Rect& ARect) {
  // The index is passed on as it is, without turning -1 into 0, so a handler must be ready for a
  // ParaNo of -1.
  DrawParaBack(canvas, GetCssParaStyleIndex(F), ARect);
}

namespace {

// The state the marks leave behind, also when a handler drew them.
void LeaveSolidPenClearBrush(Canvas& canvas) {
  canvas.SetPen(Pen{canvas.GetPen().color, 1, PenStyle::kSolid});
  canvas.SetBrush(Brush{canvas.GetBrush().color, BrushStyle::kClear});
}

}  // namespace

void TXNRStyle::DrawCheckpoint(Canvas& canvas, int X, int Y, int ItemNo, int XShift,
                               bool RaiseEvent, int ControlWidth) {
  const TColor color = RaiseEvent ? CheckpointEvColor : CheckpointColor;
  bool do_default = true;
  if (OnDrawCheckpoint) {
    OnDrawCheckpoint(*this, canvas, X, Y, ItemNo, XShift, RaiseEvent, ControlWidth, do_default);
  }
  if (do_default) {
    canvas.SetBrush(Brush{color, BrushStyle::kClear});
    // An ItemNo of -1 draws the line without the circle. The circle needs a solid pen, so the
    // dotted one is set after it.
    if (ItemNo != -1) {
      canvas.SetPen(Pen{color, 1, PenStyle::kSolid});
      canvas.Ellipse(Rect{X - 2, Y - 2, X + 2, Y + 2});
    }
    canvas.SetPen(Pen{color, 1, PenStyle::kDot});
    // Starts at -XShift, left of the origin by the scroll shift: with XShift 30 and ControlWidth
    // 500 the line runs from -30 to 500.
    canvas.Line(-XShift, Y, ControlWidth, Y);
  }
  LeaveSolidPenClearBrush(canvas);
}

void TXNRStyle::DrawPageBreak(Canvas& canvas, int Y, int XShift, TXNPageBreakType PageBreakType,
                              int ControlWidth) {
  bool do_default = true;
  if (OnDrawPageBreak) OnDrawPageBreak(*this, canvas, Y, XShift, PageBreakType, ControlWidth, do_default);
  if (do_default) {
    const TColor color = PageBreakType == xnpbPageBreak ? PageBreakColor : SoftPageBreakColor;
    canvas.SetPen(Pen{color, 1, PenStyle::kSolid});
    canvas.SetBrush(Brush{clWindow, BrushStyle::kSolid});
    // Leaves 8 pixels for the triangle that ends the line. With ControlWidth 500 and XShift 30, r
    // is 462 and the triangle reaches x = 470, which is ControlWidth - XShift.
    const int r = ControlWidth - XShift - 8;
    canvas.Line(-XShift, Y, r, Y);
    const Point triangle[] = {{r, Y}, {r + 8, Y + 8}, {r, Y + 8}};
    canvas.Polygon(triangle);
  }
  LeaveSolidPenClearBrush(canvas);
}

// --- Lists -------------------------------------------------------------------

void TXNRStyle::Reset() {
  // Each of the three calls raises the styles version, so a memo in use is emptied at its next
  // request. List styles and the two default styles stay as they are.
  ResetCSS();
  ResetTextStyles();
  ResetParaStyles();
}

void TXNRStyle::ResetListStyles() {
  ListStyles.Clear();
  // Numbered becomes list style 0 and bullets style 1. The first reference is used after the
  // second Add, which relies on the list keeping its items at fixed addresses.
  TXNListInfo& numbered = ListStyles.Add();
  TXNListInfo& bullets = ListStyles.Add();
  for (int i = 0; i < 9; ++i) {
    for (TXNListInfo* style : {&numbered, &bullets}) {
      TXNListLevel& level = style->Levels.Add();
      level.FirstIndent = 0;
      // Text stands 24 to the right of its marker and each level moves in by 48: level 2 has its
      // marker at 96 and its text at 120.
      level.LeftIndent = 24 + 48 * i;
      level.MarkerIndent = 48 * i;
    }
    TXNListLevel& number = numbered.Levels.GetItem(i);
    number.ListType = xnlstDecimal;
    number.Font().size = 10;
    // Each level's number names its own level's counter.
    number.FormatString = "%" + std::to_string(i) + ":s.";

    static const struct {
      const char* face;
      uint8_t charset;
      const char* bullet;
    } kBullets[] = {{"Symbol", kSymbolCharset, "\xB7"},
                    {"Courier New", kAnsiCharset, "o"},
                    {"Wingdings", kSymbolCharset, "\xA7"}};
    TXNListLevel& bullet = bullets.Levels.GetItem(i);
    bullet.Font().size = 12;
    // The three faces repeat, so levels 0, 3 and 6 look alike. Face, charset and bullet belong
    // together, because the same character code shows a different glyph in another symbol font.
    bullet.Font().face = kBullets[i % 3].face;
    bullet.Font().charset = kBullets[i % 3].charset;
    bullet.FormatString = kBullets[i % 3].bullet;
  }
}

bool TXNRStyle::AddEditArea(std::string_view Name) {
  for (const std::string& area : EditAreaStrings) {
    // The first spelling stays: with "Body" in the list, adding "BODY" changes nothing and gives
    // false.
    if (EqualsIgnoreCase(area, Name)) return false;
  }
  EditAreaStrings.emplace_back(Name);
  return true;
}

}  // namespace lumen
