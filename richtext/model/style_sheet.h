#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/html_font_style.h"
#include "platform/canvas/canvas.h"
#include "richtext/model/css_convert.h"
#include "richtext/model/field_style.h"
#include "richtext/model/list_style.h"
#include "richtext/model/para_style.h"
#include "richtext/model/style_memo.h"
#include "richtext/model/text_style.h"

namespace lumen {

class TXnBlobDataExchange;
class TXnBlobImageSet;
class TXnFieldHtmlEvents;
class TXnFieldLang;
class TXnFieldList;
class TXnPageOutParams;
class TXnRun;
class TXnStringsPack;
class TXnTagFontStyle;
class TXnTagUtils;
class TXnUsed;
class TXnWebColor;

enum TXNCssStyleMode : uint8_t { xncsmNormal = 0, xncsmClass, xncsmAuto };

// One rule of the loaded CSS table with its own declaration record.
struct TXNCSSStyleItem {
  std::string CssTagName;  // tag name, class name without ".", or "#" + number
  int CssId = 0;           // CSS table id
  TXNParaFormat ParaFormat = xnprfNone;
  TXnHtmlFontStyle CssStyle;
  TXNCssStyleMode StyleMode = xncsmNormal;
};

class TXNCSSStyleCollection {
 public:
  TXNCSSStyleItem& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // Throws std::out_of_range outside 0..Count()-1.
  TXNCSSStyleItem& GetItem(int Index);
  const TXNCSSStyleItem& GetItem(int Index) const;
  void Assign(const TXNCSSStyleCollection& Source);

 private:
  std::vector<std::unique_ptr<TXNCSSStyleItem>> items_;
};

enum TXnHAlign : uint8_t { xnhaDefault = 0, xnhaLeft, xnhaCenter, xnhaRight };
enum TXNPageBreakType : uint8_t { xnpbSoftPageBreak = 0, xnpbPageBreak = 1 };

// The built-in rules merged into every loaded CSS table; a bit each.
enum TXNDefTag : uint8_t {
  xndtBody, xndtP, xndtH1, xndtH2, xndtH3, xndtH4, xndtH5, xndtH6, xndtPRE, xndtA,
  xndtLeft, xndtCenter, xndtRight,
};
using TXNDefTags = TXnSmallSet<TXNDefTag, uint16_t>;
inline constexpr uint16_t kAllDefTags = 0x1FFF;

// The style sheet of the rich-text engine: text styles, paragraph styles
// and CSS style items in three parallel lists (index i of each describes the
// same CSS rule), list styles, the colours views draw with, and the links to
// the shared service components that items use while reading and writing.
//
// Items never store style numbers: a field style (CSS table id, text class,
// paragraph class, paragraph format) is mapped to a style index here. A
// style number outside a list gives that list's fallback style, never a
// failure.
//
// Documents are given a sheet; they do not own it. The linked components
// are not owned and must outlive their use or be cleared. Drawing goes
// through the canvas only; every drawing operation first offers itself to
// its event, whose handler may clear DoDefault to take it over.
class TXNRStyle {
 public:
  TXNRStyle();
  ~TXNRStyle();
  TXNRStyle(const TXNRStyle&) = delete;
  TXNRStyle& operator=(const TXNRStyle&) = delete;

  // --- Styles ---
  TXnFontInfos TextStyles;
  TXnParaInfos ParaStyles;
  TXNListInfos ListStyles;
  TXNCSSStyleCollection CssStyles;
  TXnFontInfo DefaultTextStyle;  // "Times New Roman" 12
  TXnParaInfo DefaultParaStyle;

  // --- Settings ---
  int CurrentCssTabId = 0;
  int SpacesInTab = 8;
  int JumpCursor = kCrHandPoint;
  bool FullRedraw = false;
  bool UseSound = true;
  TColor Color = clWindow;
  TColor HoverColor = clNone;
  TColor SelColor = clHighlight;
  TColor SelTextColor = clHighlightText;
  TColor InactiveSelColor = clHighlight;
  TColor InactiveSelTextColor = clHighlightText;
  TColor CheckpointColor = clGreen;
  TColor CheckpointEvColor = clLime;
  TColor PageBreakColor = clBtnShadow;
  TColor SoftPageBreakColor = clBtnFace;
  int DefUnicodeStyle = -1;
  uint32_t DefCodePage = 0;  // 0 = the editor's code page
  bool UseTemplate = false;
  bool IsTemplate = false;
  std::string TextSource;               // the document text the loader last read
  std::vector<std::string> EditAreaStrings;
  std::vector<int> StyleStack;          // CSS indices pushed by enclosing tables
  TXnHtmlFontStyle HtmlFs;              // scratch record of the editing core

  bool TableView() const { return table_view_; }
  // Stores a changed value and fires OnTableViewChange.
  void SetTableView(bool Value);
  int MiddleHtmlIteration() const { return middle_html_iteration_; }
  // Negative values are stored as 0.
  void SetMiddleHtmlIteration(int Value) { middle_html_iteration_ = Value < 0 ? 0 : Value; }
  // The picture shown for an image that cannot be loaded; a built-in one
  // until another is set.
  const CanvasImage& InvalidPicture();
  void SetInvalidPicture(const CanvasImage& Value) { invalid_picture_ = Value; }

  // --- Links (not owned) ---
  TXnHtmlFontStyle* XnHtmlFontStyle = nullptr;  // the record XnTagFontStyle parses into
  TXnTagFontStyle* XnTagFontStyle = nullptr;
  TXnRun* XnRun = nullptr;
  TXnTagUtils* XnTagUtils = nullptr;
  TXnBlobDataExchange* XnBlobDE = nullptr;
  TXnBlobImageSet* XnBlobImg = nullptr;
  TXnWebColor* XnWebColor = nullptr;
  TXnUsed* XnUsed = nullptr;
  TXnFieldStyle* FieldStyle = nullptr;
  TXnFieldLang* FieldLang = nullptr;
  TXnStringsPack* StringsPack = nullptr;
  TXnFieldHtmlEvents* FieldEvents = nullptr;
  TXnFieldList* FieldList = nullptr;
  TXnPageOutParams* FieldPageOutParams = nullptr;
  Canvas* XnCanvas = nullptr;  // the surface placeholder pictures measure text on
  // True when every link that loading and items need is set (all but the
  // blob exchange, blob image set and strings pack).
  bool IsValid() const;

  // --- Events ---
  using ApplyStyleEvent = std::function<void(TXNRStyle& Sender, Canvas& Canvas, int StyleNo, bool& DoDefault)>;
  using ApplyStyleColorEvent = std::function<void(TXNRStyle& Sender, Canvas& Canvas, int StyleNo,
                                                  TXNTextDrawState DrawState, bool& DoDefault)>;
  // `Unicode` tells which of the two texts holds the run.
  using DrawStyleTextEvent = std::function<void(
      TXNRStyle& Sender, std::string_view s, std::u16string_view su, bool Unicode, Canvas& Canvas,
      int StyleNo, int SpaceBefore, int Left, int Top, int Width, int Height,
      TXNTextDrawState DrawState, bool& DoDefault)>;
  using DrawTextBackEvent = std::function<void(TXNRStyle& Sender, Canvas& Canvas, int StyleNo, int Left,
                                               int Top, int Width, int Height,
                                               TXNTextDrawState DrawState, bool& DoDefault)>;
  using DrawCheckpointEvent = std::function<void(TXNRStyle& Sender, Canvas& Canvas, int X, int Y,
                                                 int ItemNo, int XShift, bool RaiseEvent,
                                                 int ControlWidth, bool& DoDefault)>;
  using DrawPageBreakEvent = std::function<void(TXNRStyle& Sender, Canvas& Canvas, int Y, int XShift,
                                                TXNPageBreakType PageBreakType, int ControlWidth,
                                                bool& DoDefault)>;
  using DrawParaBackEvent = std::function<void(TXNRStyle& Sender, Canvas& Canvas, int ParaNo,
                                               const Rect& ARect, bool& DoDefault)>;
  using StyleHoverSensitiveEvent = std::function<void(TXNRStyle& Sender, int StyleNo, bool& Sensitive)>;
  using TableViewChangeEvent = std::function<void(TXNRStyle& Sender, bool TableView)>;
  ApplyStyleEvent OnApplyStyle;
  ApplyStyleColorEvent OnApplyStyleColor;
  DrawStyleTextEvent OnDrawStyleText;
  DrawTextBackEvent OnDrawTextBack;
  DrawCheckpointEvent OnDrawCheckpoint;
  DrawPageBreakEvent OnDrawPageBreak;
  DrawParaBackEvent OnDrawParaBack;
  StyleHoverSensitiveEvent OnStyleHoverSensitive;
  TableViewChangeEvent OnTableViewChange;

  // What the last DrawStyleText or DrawTextBack was drawing, for handlers.
  const void* DrawingData() const { return drawing_data_; }
  int DrawingItemNo() const { return drawing_item_no_; }
  int DrawingOffsetInItem() const { return drawing_offset_in_item_; }

  // --- Lookups ---
  // DefaultTextStyle when there is no text style; else the style of the
  // field style's combination, or style 0 when there is none.
  TXnFontInfo& GetTextStyle(const TXnFieldStyle& FieldStyle);
  // DefaultParaStyle when there is no paragraph style; else the style by
  // paragraph class and format, or style 0.
  TXnParaInfo& GetParaStyle(const TXnFieldStyle& FieldStyle);
  // The first index whose text and paragraph styles carry the table id and
  // the two classes and whose CSS item has the paragraph format; -1.
  int GetParaTextCssStyle(const TXnFieldStyle& FieldStyle) const;
  // The CSS item named CssTg in table CssTab; -1 when CssTab <= 0, CssTg is
  // empty or there is none.
  int GetCssStyleIndex(std::string_view CssTg, int CssTab) const;
  // By text class; -1 for a table id <= 0, an empty class or no match.
  int GetCssTextStyleIndex(const TXnFieldStyle& FieldStyle) const;
  // By paragraph class and format; -1 likewise.
  int GetCssParaStyleIndex(const TXnFieldStyle& FieldStyle) const;
  // The first CSS item of table CssTab with paragraph format PF; -1.
  int GetFormatStyle(TXNParaFormat PF, int CssTab) const;
  // The first style of the field style's table and format whose paragraph
  // style has no class; -1.
  int GetFormatStyle(const TXnFieldStyle& FieldStyle) const;
  // The style of a plain paragraph with the given alignment, added from the
  // built-in alignment rule when there is none.
  int GetParaStyleFromAlign(int CssTab, TXnHAlign Algn);
  // Points the field style at CSS item Index. Answers 0.
  int GetHtmlStyleFromIndex(int Index, TXnFieldStyle& FieldStyle) const;
  // Color, or HoverColor when Color is clNone.
  TColor GetHoverColorByColor(TColor AColor) const { return AColor == clNone ? HoverColor : AColor; }

  // --- Drawing ---
  void ApplyStyle(Canvas& Canvas, int StyleNo, TXnHAlign AHAlign, TXNBiDiMode DefBiDiMode);
  void ApplyStyle(Canvas& Canvas, const TXnFieldStyle& FieldStyle, TXnHAlign AHAlign,
                  TXNBiDiMode DefBiDiMode);
  void ApplyStyleColor(Canvas& Canvas, int StyleNo, TXNTextDrawState DrawState);
  void ApplyStyleColor(Canvas& Canvas, const TXnFieldStyle& FieldStyle, TXNTextDrawState DrawState);
  // Draws a run in text style StyleNo (capitalised first for all-caps
  // styles). Data, ItemNo and OffsetInItem are recorded for the handler.
  void DrawStyleText(std::string_view s, Canvas& Canvas, bool Printing, TXNTextDrawState DrawState,
                     int Height, int Width, int Top, int Left, int SpaceBefore, const void* Data,
                     int StyleNo, int OffsetInItem, int ItemNo);
  void DrawStyleText(std::u16string_view s, Canvas& Canvas, bool Printing,
                     TXNTextDrawState DrawState, int Height, int Width, int Top, int Left,
                     int SpaceBefore, const void* Data, int StyleNo, int OffsetInItem, int ItemNo);
  // The field-style forms take the style by text class (-1 gives 0).
  void DrawStyleText(std::string_view s, Canvas& Canvas, bool Printing, TXNTextDrawState DrawState,
                     int Height, int Width, int Top, int Left, int SpaceBefore, const void* Data,
                     const TXnFieldStyle& FieldStyle, int OffsetInItem, int ItemNo);
  void DrawStyleText(std::u16string_view s, Canvas& Canvas, bool Printing,
                     TXNTextDrawState DrawState, int Height, int Width, int Top, int Left,
                     int SpaceBefore, const void* Data, const TXnFieldStyle& FieldStyle,
                     int OffsetInItem, int ItemNo);
  // Only fires OnDrawTextBack; paints nothing itself.
  void DrawTextBack(Canvas& Canvas, int ItemNo, int StyleNo, TXNTextDrawState DrawState, int Left,
                    int Top, int Width, int Height, const void* Data);
  void DrawParaBack(Canvas& Canvas, int ParaNo, const Rect& ARect);
  // ParaNo by paragraph class and format; -1 draws with the fallback style.
  void DrawParaBack(Canvas& Canvas, const TXnFieldStyle& FieldStyle, const Rect& ARect);
  void DrawCheckpoint(Canvas& Canvas, int X, int Y, int ItemNo, int XShift, bool RaiseEvent,
                      int ControlWidth);
  void DrawPageBreak(Canvas& Canvas, int Y, int XShift, TXNPageBreakType PageBreakType,
                     int ControlWidth);

  // --- Lists ---
  // Clears the CSS items, the text styles and the paragraph styles.
  void Reset();
  void ResetCSS() {
    CssStyles.Clear();
    StylesChanged();
  }
  void ResetTextStyles() {
    TextStyles.Clear();
    StylesChanged();
  }
  void ResetParaStyles() {
    ParaStyles.Clear();
    StylesChanged();
  }
  // Replaces the list styles by the numbered and the bulleted default.
  void ResetListStyles();
  // Adds Name unless the list holds it already (ignoring case).
  bool AddEditArea(std::string_view Name);
  void ClearEditArea() { EditAreaStrings.clear(); }

  // --- CSS-derived styles ---
  // Loads CSS table CssId from blb through XnRun and rebuilds the styles
  // (after clearing them unless Add). Nothing when the sheet is not valid.
  void LoadCSSFromBase(int CssId, bool Add);
  // Merges the built-in rules in Def with the selectors of StyleSet into CSS
  // items of table CssId, then rebuilds every text and paragraph style.
  void ExpandStyle(int CssId, std::string_view StyleSet, TXNDefTags Def);
  // Finds or adds the CSS item of Selector in table CssId and lays Parent's
  // values and then StyleText's declarations over it.
  void ExpStyle(int CssId, std::string_view Selector, std::string_view StyleText,
                std::string_view Parent);
  // One text and one paragraph style per CSS item, derived afresh.
  void CssTextParaStyleSync();
  // Derives text and paragraph style Index from CSS item Index; -1 (nothing
  // done) when Index has no text style or CSS item.
  int CssItemTextParaStyleSync(int Index);
  // The first CSS item of table CssTab whose declarations equal
  // Declarations; when there is none, an automatic item "#" + its index is
  // appended with a paragraph style (Format, ParaClass) and a text style
  // (TextClass) of the table, derived from it. Answers the index.
  int FindOrAddAutoStyle(const TXnHtmlFontStyle& Declarations, int CssTab, TXNParaFormat Format,
                         std::string_view ParaClass, std::string_view TextClass);

  // --- Resolution memo ---
  // Loading and pasting give thousands of items the same few field styles
  // under the same style stack. While a scope is open, HtmlStyleToItem keeps
  // what each combination resolved to and answers it again from the memo.
  // Scopes nest; the outermost one drops the memo as it closes, so nothing
  // done to the lists between two loads can reach a stale answer.
  class ResolveScope {
   public:
    explicit ResolveScope(TXNRStyle* Sheet);  // nothing for a null sheet
    ~ResolveScope();
    ResolveScope(const ResolveScope&) = delete;
    ResolveScope& operator=(const ResolveScope&) = delete;

   private:
    TXNRStyle* sheet_;
  };
  // The memo while a scope is open, emptied first when the style lists
  // changed since it was last asked for; nullptr outside a scope.
  TXnStyleMemo* ResolveMemo();
  // Every method here that changes a style list in place says so; lists
  // that only grow or shrink are noticed by their lengths.
  void StylesChanged() { ++styles_version_; }

  static TXNParaFormat TagToParaFormat(std::string_view TagName) { return lumen::TagToParaFormat(TagName); }
  static void ConvertSize(std::string_view Str, TXnSizeMeasure Measure, int& Size) {
    lumen::ConvertSize(Str, Measure, Size);
  }
  static bool ConvertWeight(std::string_view Str) { return lumen::ConvertWeight(Str); }
  static void ConvertBorderStyle(std::string_view Str, TXNBorderStyle& Style);

 private:
  int TextStyleNoFor(const TXnFieldStyle& FieldStyle) const;
  template <typename Text>
  void DrawStyleRun(Text s, Canvas& canvas, bool printing, TXNTextDrawState state, int height,
                    int width, int top, int left, int space_before, const void* data,
                    int style_no, int offset_in_item, int item_no);

  bool table_view_ = false;
  int middle_html_iteration_ = 0;
  CanvasImage invalid_picture_;
  const void* drawing_data_ = nullptr;
  int drawing_item_no_ = -1;
  int drawing_offset_in_item_ = 0;
  // The resolution memo and the state of the lists it was made for.
  TXnStyleMemo memo_;
  int memo_depth_ = 0;
  uint64_t styles_version_ = 0;
  uint64_t memo_version_ = 0;
  int memo_counts_[3] = {0, 0, 0};  // CSS items, text styles, paragraph styles
};

// Selector without its leading "." (any other text unchanged).
std::string_view DelFirstPoint(std::string_view s);

}  // namespace lumen
