// The styles a sheet derives from the site's CSS tables.
#include <algorithm>

#include "foundation/run.h"
#include "foundation/tag_reader.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "foundation/web_color.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/tag_font_style.h"

namespace lumen {

namespace {

// One built-in style. Its text goes to the converter whole, with the css header and the wrapping
// element, while a block taken from a site's sheet arrives without them.
struct DefaultRule {
  TXNDefTag tag;
  const char* selector;
  const char* parent;  // empty: none
  const char* text;
};

// In the order they are expanded.
const DefaultRule kDefaultRules[] = {
    {xndtBody, "body", "",
     "<css c0=\"body\" count=\"1\"><body><fonts f0=\"Times New Roman\" f1=\"serif\" count=\"2\">"
     "<fontstyle fontsize=\"12\"></body>"},
    {xndtP, "p", "body", "<css c0=\"p\" count=\"0\">"},
    {xndtLeft, "none_left", "body",
     "<css c0=\"none_left\" count=\"1\"><none_left><block bltextalign=\"left\"></none_left>"},
    {xndtCenter, "none_center", "body",
     "<css c0=\"none_center\" count=\"1\"><none_center><block bltextalign=\"center\"></none_center>"},
    {xndtRight, "none_right", "body",
     "<css c0=\"none_right\" count=\"1\"><none_right><block bltextalign=\"right\"></none_right>"},
    {xndtH1, "h1", "body", "<css c0=\"h1\" count=\"1\"><h1><fontstyle fontsize=\"24\" weight=\"bold\"></h1>"},
    {xndtH2, "h2", "body", "<css c0=\"h2\" count=\"1\"><h2><fontstyle fontsize=\"18\" weight=\"bold\"></h2>"},
    {xndtH3, "h3", "body", "<css c0=\"h3\" count=\"1\"><h3><fontstyle fontsize=\"14\" weight=\"bold\"></h3>"},
    {xndtH4, "h4", "body", "<css c0=\"h4\" count=\"1\"><h4><fontstyle fontsize=\"12\" weight=\"bold\"></h4>"},
    {xndtH5, "h5", "body", "<css c0=\"h5\" count=\"1\"><h5><fontstyle fontsize=\"10\" weight=\"bold\"></h5>"},
    {xndtH6, "h6", "body", "<css c0=\"h6\" count=\"1\"><h6><fontstyle fontsize=\"8\" weight=\"bold\"></h6>"},
    {xndtPRE, "pre", "body",
     "<css c0=\"pre\" count=\"1\"><pre><fonts f0=\"Courier New\" f1=\"Courier\" f2=\"monospace\" "
     "count=\"3\"><fontstyle fontsize=\"12\"></pre>"},
    {xndtA, "a", "",
     "<css c0=\"a\" count=\"1\"><a><fontstyle fontcolor=\"#0000FF\"><decoration underline=\"true\"></a>"},
};

// The data of the first element `name` of `text`; empty when there is none.
std::string BlockOf(const TXnTagText& text, std::string_view name) {
  // Asked for "h1" in the h1 rule's text, this yields just the fontstyle tag, without the h1 tags
  // around it.
  const std::optional<TXnTagSpan> span = text.Find(name, 1);
  if (!span) return {};
  return text.Text().substr(span->open_end, span->data_end - span->open_end);
}

}  // namespace

// Folds the CSS keywords, in any case, into the few styles a border can have: five of them become
// a single line. An empty or unlisted word gives none, so Style is set on every path.
void TXNRStyle::ConvertBorderStyle(std::string_view Str, TXNBorderStyle& Style) {
  const std::string s = LowerAscii(Str);
  if (s == "dotted" || s == "dashed" || s == "solid" || s == "inset" || s == "outset") {
    Style = xnbSingle;
  } else if (s == "double") {
    Style = xnbDouble;
  } else if (s == "groove") {
    Style = xnbThickOutside;
  } else if (s == "ridge") {
    Style = xnbThickInside;
  } else {
    Style = xnbNone;
  }
}

// Reads a site's sheet from the database and expands it. When IsValid() fails, neither the query
// nor Reset runs, and the present styles stay. With Add the new styles join those already in the
// lists.
void TXNRStyle::LoadCSSFromBase(int CssId, bool Add) {
  if (!IsValid()) return;
  std::string text;
  TXnRun& run = *XnRun;
  if (run.SetSelectMode("select * from blb where label = 'htmobjcss' and id_fk_rtree = " +
                            std::to_string(CssId) + " order by queue",
                        true) > 0) {
    run.First();
    // A sheet may be spread over several rows. The pieces are joined in `queue` order before
    // anything is parsed, since a tag may be cut between two rows.
    for (int row = 0; row < run.GetReCount(); ++row) {
      text += run.AsString("blb");
      run.Next();
    }
  }
  run.Close();
  if (!Add) Reset();
  // With no rows the text is empty, and the built-in rules are still expanded.
  ExpandStyle(CssId, text, TXNDefTags::FromBits(kAllDefTags));
}

// Expands the rules chosen by Def first, each followed by the sheet's own block for the same
// selector, then the selectors that are left. The order matters: body with the site's changes is
// complete before p, h1 and the others inherit from it.
void TXNRStyle::ExpandStyle(int CssId, std::string_view StyleSet, TXNDefTags Def) {
  const TXnTagText text{std::string(StyleSet)};
  std::vector<std::string> selectors;
  if (const std::optional<TXnTagSpan> header = text.Find("css", 1)) {
    const std::string_view opening =
        std::string_view(text.Text()).substr(header->start, header->open_end - header->start);
    // A damaged count cannot name more selectors than the header has room for.
    const int count = std::min(StringToInt(FindTagAttr(opening, "count")),
                               static_cast<int>(opening.size()));
    // The header names the selectors as numbered attributes: count="2" makes this read c0 and c1.
    // A zero or negative count reads none.
    for (int i = 0; i < count; ++i) selectors.push_back(FindTagAttr(opening, "c" + std::to_string(i)));
  }

  for (const DefaultRule& rule : kDefaultRules) {
    if (!Def.Contains(rule.tag)) continue;
    ExpStyle(CssId, rule.selector, rule.text, rule.parent);
    // Case is ignored here, and the rule's spelling is passed on. A sheet that lists "P" therefore
    // changes the built-in "p" and does not start a second style.
    const auto listed = std::find_if(selectors.begin(), selectors.end(), [&](const std::string& s) {
      return EqualsIgnoreCase(s, rule.selector);
    });
    if (listed != selectors.end()) {
      // Laid over the default just expanded. The parent is empty this time, because inheriting
      // again would put body's values back over the rule's own.
      ExpStyle(CssId, rule.selector, BlockOf(text, rule.selector), "");
      // Taken off the list so that the loop below does not expand it a second time.
      selectors.erase(listed);
    }
  }
  for (const std::string& selector : selectors) {
    // A class ".note" is stored under the element "note", so the point is dropped to find its
    // block. The selector itself is passed whole, since ExpStyle reads the style's mode from its
    // first character.
    ExpStyle(CssId, selector, BlockOf(text, DelFirstPoint(selector)), "");
  }
  // The text and paragraph styles are derived once, after the last CSS item has its final values.
  CssTextParaStyleSync();
}

// Finds or adds the style known by CssId and the selector without its point, copies the parent's
// values into it when a parent is named, then lays the declarations of StyleText on top. Calling
// it again for the same selector adds to the style and does not start it afresh.
void TXNRStyle::ExpStyle(int CssId, std::string_view Selector, std::string_view StyleText,
                         std::string_view Parent) {
  StylesChanged();
  // The shared converter and record when linked; else working ones of this
  // call, so that a sheet without links still expands its defaults.
  TXnTagFontStyle own_converter;
  TXnHtmlFontStyle own_record;
  TXnTagFontStyle& converter = XnTagFontStyle ? *XnTagFontStyle : own_converter;
  if (!converter.HtmlFontStyle()) converter.SetHtmlFontStyle(XnHtmlFontStyle ? XnHtmlFontStyle : &own_record);
  TXnHtmlFontStyle& shared = *converter.HtmlFontStyle();

  const std::string_view name = DelFirstPoint(Selector);
  int index = -1;
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXNCSSStyleItem& item = CssStyles.GetItem(i);
    if (item.CssId == CssId && item.CssTagName == name) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    TXNCSSStyleItem& added = CssStyles.Add();
    added.CssId = CssId;
    added.CssTagName = std::string(name);
    // The mode is chosen from the first character only when the item is new. An item found above
    // keeps its mode unless a parent is given, which makes it normal.
    added.StyleMode = !Selector.empty() && Selector.front() == '.'   ? xncsmClass
                      : !Selector.empty() && Selector.front() == '#' ? xncsmAuto
                                                                     : xncsmNormal;
    index = CssStyles.Count() - 1;
  }
  TXNCSSStyleItem& item = CssStyles.GetItem(index);

  if (!Parent.empty()) {
    shared.Clear();
    // Inheritance needs a positive CssId and a parent already expanded under that same id.
    // Otherwise the style simply starts from what it holds.
    if (CssId > 0) {
      for (int i = 0; i < CssStyles.Count(); ++i) {
        const TXNCSSStyleItem& parent = CssStyles.GetItem(i);
        if (parent.CssId == CssId && parent.CssTagName == Parent) {
          // A style named as its own parent is not copied onto itself.
          if (i != index) item.CssStyle.SetStyleFromHtmlFontStyle(parent.CssStyle, false);
          break;
        }
      }
    }
    item.CssTagName = std::string(Selector);
    item.StyleMode = xncsmNormal;
    item.CssId = CssId;
  }

  converter.TagToStyle(StyleText);
  // A unit read without its value means nothing; left in, it would replace
  // the unit of a value inherited from the parent (body's 10 points would
  // become 10 pixels in every paragraph).
  TXnTagFontStyle::DropUnitsWithoutValues(shared);
  item.CssStyle.SetStyleFromHtmlFontStyle(shared, false);

  item.CssTagName = std::string(name);
  item.CssId = CssId;
  // The selector still has its point here, so a class ".h1" gets no paragraph format and is not
  // taken for the heading h1.
  item.ParaFormat = TagToParaFormat(Selector);
  // Calls without a parent skip the Clear above, so the shared converter is emptied on the way
  // out.
  converter.Clear();
}

// Rebuilds both derived lists from nothing, one entry for each CSS item, so that one index means
// the same style in all three. The entries are added before the item is converted, because the
// conversion refuses an index past the end of TextStyles.
void TXNRStyle::CssTextParaStyleSync() {
  StylesChanged();
  TextStyles.Clear();
  ParaStyles.Clear();
  for (int i = 0; i < CssStyles.Count(); ++i) {
    TextStyles.Add();
    ParaStyles.Add();
    CssItemTextParaStyleSync(i);
  }
}

// Gives equal declarations of one CSS table a single shared style. On a match the existing index
// is returned and Format and the two classes are not used; otherwise an item is appended to all
// three lists.
int TXNRStyle::FindOrAddAutoStyle(const TXnHtmlFontStyle& Declarations, int CssTab, TXNParaFormat Format,
                                  std::string_view ParaClass, std::string_view TextClass) {
  for (int i = 0; i < CssStyles.Count(); ++i) {
    const TXNCSSStyleItem& item = CssStyles.GetItem(i);
    if (item.CssId == CssTab && item.CssStyle.IsEqual(Declarations)) return i;
  }
  StylesChanged();
  const int index = CssStyles.Count();
  TXNCSSStyleItem& item = CssStyles.Add();
  item.CssId = CssTab;
  item.CssStyle.SetStyleFromHtmlFontStyle(Declarations, true);
  item.StyleMode = xncsmAuto;
  // The name is built from the position: with 14 styles present the new one has index 14 and is
  // called "#14".
  item.CssTagName = "#" + std::to_string(index);
  item.ParaFormat = Format;
  // Keep the three lists parallel before adding the pair of this item.
  while (ParaStyles.Count() < index) ParaStyles.Add();
  while (TextStyles.Count() < index) TextStyles.Add();
  TXnParaInfo& para = ParaStyles.Add();
  para.ParaFormat = Format;
  para.SetCssClass(ParaClass);
  para.CssId = CssTab;
  TXnFontInfo& text = TextStyles.Add();
  text.CssId = CssTab;
  text.CssClass = std::string(TextClass);
  // The conversion fills in fonts, colours and spacing but leaves ParaFormat and the class names
  // alone, so what was set above survives.
  return CssItemTextParaStyleSync(index);
}

// Translates the CSS item at Index into the text and paragraph style at the same index, and
// returns that index or -1 when it is out of range. The three lists must be parallel by then.
// Several values are written only when declared, so the others keep what the entry held.
int TXNRStyle::CssItemTextParaStyleSync(int Index) {
  if (Index < 0 || Index >= TextStyles.Count() || Index >= CssStyles.Count()) return -1;
  StylesChanged();
  const TXNCSSStyleItem& item = CssStyles.GetItem(Index);
  const TXnHtmlFontStyle& r = item.CssStyle;
  TXnFontInfo& t = TextStyles.GetItem(Index);
  TXnParaInfo& p = ParaStyles.GetItem(Index);

  t.CssId = item.CssId;
  // Only the first family counts: of "Courier New", "Courier" and "monospace" the style takes
  // "Courier New".
  if (!r.FontFamily.empty()) t.FontName = r.FontFamily.front();
  // A size of 12 points gives 12 * 120 / 100 = 14.4, which is rounded to 14 pixels.
  ConvertSize(r.FontSize, r.SizeMeasure, t.Size);
  t.Color = TXnWebColor::WebToWin(r.FontColor);
  // Set both ways when a weight is declared: "600" turns bold on and "400" turns it off.
  if (!r.FontWeight.empty()) t.Style.Set(fsBold, ConvertWeight(r.FontWeight));
  if (r.FontStyle == xnfsNormal) t.Style.Exclude(fsItalic);
  if (r.FontStyle == xnfsItalic || r.FontStyle == xnfsOblique) t.Style.Include(fsItalic);
  t.Style.Set(fsUnderline, r.TextDecoration.Contains(xntdUnderline));
  t.Style.Set(fsStrikeOut, r.TextDecoration.Contains(xntdLineTrough));
  t.StyleEx.Set(xnfsOverline, r.TextDecoration.Contains(xntdOverline));
  if (r.TextTransform == xnftUppercase) t.StyleEx.Include(xnfsAllCaps);
  if (r.TextTransform == xnftNone) {
    t.Style.Exclude(fsUnderline);
    t.Style.Exclude(fsStrikeOut);
    t.StyleEx.Exclude(xnfsOverline);
  }
  if (!r.FontColor.empty()) t.Color = TXnWebColor::WebToWin(r.FontColor);
  if (!r.BackgroundColor.empty()) t.BackColor = TXnWebColor::WebToWin(r.BackgroundColor);
  if (!r.BlLetterSpacing.empty()) {
    // ConvertSize leaves its target alone for some measures, so the old spacing is cleared first.
    // The same reason applies to the line height below.
    t.CharSpacing = 0;
    ConvertSize(r.BlLetterSpacing, r.BlLetterSpacingMeasure, t.CharSpacing);
  }

  p.CssId = item.CssId;
  const std::string align = LowerAscii(r.BlTextAlign);
  // An empty or unlisted alignment means left.
  p.Alignment = align == "right"    ? xnaRight
                : align == "center" ? xnaCenter
                : align == "justify" ? xnaJustify
                                     : xnaLeft;
  if (r.FontLineHeight.empty() || r.FontLineHeight == "normal") {
    p.ParaSpace = 20;
  } else {
    p.ParaSpace = 0;
    ConvertSize(r.FontLineHeight, r.FontLineHeightMeasure, p.ParaSpace);
  }
  // A length in pixels, or 0 when none is declared. Ten millimetres give 10 * 293 / 100 = 29.3, so
  // 29.
  auto length = [](const std::string& value, TXnSizeMeasure measure) {
    int size = 0;
    if (!value.empty()) ConvertSize(value, measure, size);
    return size;
  };
  p.FirstIndent = length(r.BlTextIndent, r.BlTextIndentMeasure);
  p.LeftIndent = length(r.BoxMarLeft, r.BoxMarLeftMeasure);
  p.RightIndent = length(r.BoxMarRight, r.BoxMarRightMeasure);
  p.SpaceBefore = length(r.BoxMarTop, r.BoxMarTopMeasure);
  p.SpaceAfter = length(r.BoxMarBottom, r.BoxMarBottomMeasure);

  // The paragraph has one border style for all its sides, so the first declared one is used, in
  // the order top, right, bottom, left.
  const std::string* border_style = nullptr;
  for (const std::string* side : {&r.BorderStyleTop, &r.BorderStyleRight, &r.BorderStyleBottom,
                                  &r.BorderStyleLeft}) {
    if (!side->empty()) {
      border_style = side;
      break;
    }
  }
  if (border_style) {
    ConvertBorderStyle(*border_style, p.Border.Style);
    p.Border.Color = TXnWebColor::WebToWin(r.BorderColorTop);
    p.Border.Width = 0;
    ConvertSize(r.BorderWidthTop, r.BorderWidthTopMeasure, p.Border.Width);
    // A side is drawn when it has a style declared, whichever side supplied the common style.
    p.Border.VisibleBorders.SetValues(!r.BorderStyleLeft.empty(), !r.BorderStyleTop.empty(),
                                      !r.BorderStyleRight.empty(), !r.BorderStyleBottom.empty());
  }
  if (!r.BackgroundColor.empty()) p.Background.Color = TXnWebColor::WebToWin(r.BackgroundColor);
  return Index;
}

}  // namespace lumen
