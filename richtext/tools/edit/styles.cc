// Paragraph formats and classes: composing CSS rules into styles, and
// giving the selected paragraphs a format, a class or a field style.

#include <algorithm>

#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// Lays CSS item Index over R; an index the sheet does not have (a rule the
// table lacks) adds nothing.
void Overlay(const TXNRStyle& sheet, TXnHtmlFontStyle& R, int Index) {
  if (Index >= 0 && Index < sheet.CssStyles.Count())
    R.SetStyleFromHtmlFontStyle(sheet.CssStyles.GetItem(Index).CssStyle, false);
}

bool IsFullWidth(int StyleNo) { return StyleNo == kXnStyleTable || StyleNo == kXnStyleBreak; }

const char* AlignValue(TXnHAlign a) {
  switch (a) {
    case xnhaCenter: return "center";
    case xnhaRight: return "right";
    default: return "left";
  }
}

}  // namespace

int TXNEditXNData::GetFormatStyle(const TXnFieldStyle& HtmlStyle) const {
  // The sheet's lookup compares the table id; it never moves a rule into
  // another table while it searches.
  const TXNRStyle* sheet = GetXNStyle();
  return sheet ? sheet->GetFormatStyle(HtmlStyle) : -1;
}

int TXNEditXNData::Search_p(int pn, TXNParaFormat Pf) const {
  const TXNRStyle* sheet = GetXNStyle();
  if (!sheet) return -1;
  auto find = [&](int tab) {
    for (int i = 0; i < sheet->ParaStyles.Count(); ++i) {
      const TXnParaInfo& p = sheet->ParaStyles[i];
      if (p.CssId == tab && p.ParaFormat == Pf) return i;
    }
    return -1;
  };
  const int found = find(pn);
  return found >= 0 ? found : find(0);
}

int TXNEditXNData::GetNewCssStyle(int ItemNo, const std::string& CssClassName, int CssTabNo,
                                  const TXnHtmlLink* HtmlLink) {
  TXNRStyle* sheet = GetXNStyle();
  // Without a CSS table there are no rules to compose.
  if (!sheet || sheet->CssStyles.Count() == 0) return GetItemStyle(ItemNo);
  // Read only: the item and its link stay as they are.
  const TCustomXNItemInfo& item = *GetItem(ItemNo);
  const TXnFieldStyle& fs = item.FFieldStyle;
  TXnHtmlFontStyle R;
  const int format = sheet->GetFormatStyle(fs.FStyleParaFormat, CssTabNo);
  Overlay(*sheet, R, format < 0 ? 0 : format);
  if (!fs.FStyleParaClass.empty()) Overlay(*sheet, R, sheet->GetCssStyleIndex(fs.FStyleParaClass, fs.FStyleTabId));
  const TXnHtmlLink* own = item.GetHtmlLink();
  const bool linked = HtmlLink ? HtmlLink->FLinkId != 0 : own && own->FLinkId != 0;
  if (linked) {
    const int a = sheet->GetCssStyleIndex("a", fs.FStyleTabId);
    Overlay(*sheet, R, a >= 0 ? a : 12);
  }
  Overlay(*sheet, R, sheet->GetCssStyleIndex(CssClassName, CssTabNo));
  return sheet->FindOrAddAutoStyle(R, CssTabNo, fs.FStyleParaFormat, "", CssClassName);
}

void TXNEditXNData::SetStyle(int StartItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle, bool& FullReformat,
                             const TXnHtmlLink*) {
  FullReformat = false;
  TXNRStyle* sheet = GetXNStyle();
  // Formats and classes are rules of a CSS table; without one there is
  // nothing to give.
  if (!sheet || sheet->CssStyles.Count() == 0 || EndItemNo < StartItemNo) return;
  const int OldWidth = CalculateParaSectionsMinWidthDef(StartItemNo, EndItemNo);
  const bool First = GetParaNum(StartItemNo) <= 0;
  const bool hasParaClass = !HtmlStyle.FStyleParaClass.empty();
  const int tab = HtmlStyle.FStyleTabId;
  TXnHtmlFontStyle& R = sheet->HtmlFs;
  for (int i = StartItemNo; i <= EndItemNo; ++i) {
    TCustomXNItemInfo* item = GetItem(i);
    TXnFieldStyle& fs = item->FFieldStyle;
    const bool FullWidth = IsFullWidth(item->FStyleNo);
    R.Clear();
    int ParaNo = -1, FormatNo = -1;
    TXNParaFormat Format = HtmlStyle.FStyleParaFormat;
    // Later paragraphs without a format are written as P, except list
    // paragraphs and those after a table viewer.
    if (!First && Format == xnprfNone && !IsParaMarker(i) && !IsPrevTableViewer(i)) {
      FormatNo = Search_p(fs.FStyleTabId, xnprfP);
      Format = xnprfP;
    } else {
      FormatNo = GetFormatStyle(HtmlStyle);
    }
    if (hasParaClass) ParaNo = sheet->GetCssStyleIndex(HtmlStyle.FStyleParaClass, tab);
    fs.FStyleParaFormat = FullWidth ? xnprfNone : Format;
    fs.FStyleTabId = tab;
    if (!FullWidth) Overlay(*sheet, R, FormatNo);
    for (const int entry : sheet->StyleStack)
      if (entry != -1) Overlay(*sheet, R, entry);
    if (!FullWidth && hasParaClass) Overlay(*sheet, R, ParaNo);
    const TXnHtmlLink* link = item->GetHtmlLink();
    if ((item->FStyleNo >= 0 || item->FStyleNo == kXnStyleImage) && link && link->FLinkId != 0)
      Overlay(*sheet, R, sheet->GetCssStyleIndex("a", fs.FStyleTabId));
    int StlNo = -1;
    if (!FullWidth && !fs.FStyleClassName.empty()) StlNo = sheet->GetCssStyleIndex(fs.FStyleClassName, fs.FStyleTabId);
    if (FullWidth) {
      TXnHAlign Align = item->FHAlign;
      if (Align == xnhaDefault) Align = item->FStyleNo == kXnStyleTable ? xnhaLeft : xnhaCenter;
      R.Clear();
      FormatNo = Search_p(fs.FStyleTabId, xnprfNone);
      Overlay(*sheet, R, FormatNo);
      R.BlTextAlign = AlignValue(Align);
      StlNo = -1;
    }
    Overlay(*sheet, R, StlNo);
    StlNo = sheet->FindOrAddAutoStyle(R, tab, HtmlStyle.FStyleParaFormat, HtmlStyle.FStyleParaClass, "");
    if (item->FStyleNo >= 0) item->FStyleNo = StlNo;
    int para = FullWidth ? StlNo : hasParaClass ? ParaNo : FormatNo;
    // A rule the table lacks leaves no paragraph style to name: the composed
    // one stands in, so the item never points outside the sheet.
    if (para < 0) para = StlNo;
    item->FParaNo = para;
    fs.FStyleParaClass = HtmlStyle.FStyleParaClass;
    item->AutoSetItemParaState();
  }
  const int NewWidth = CalculateParaSectionsMinWidthDef(StartItemNo, EndItemNo);
  FullReformat = NewWidth > DocumentWidth || OldWidth >= DocumentWidth;
}

void TXNEditXNData::Do_StylePara(int FirstItemNo, int EndItemNo, const TXnFieldStyle& HtmlStyle,
                                 bool& FullReformat, const TXnHtmlLink* HtmlLink) {
  FullReformat = false;
  if (EndItemNo < FirstItemNo) return;
  EndItemNo = std::min(EndItemNo, GetItemCount() - 1);
  if (TXNUndoList* list = GetUndoList()) {
    auto r = ParaRecord(FirstItemNo, EndItemNo);
    r->Action = xnuStylePara;
    list->AddInfo(std::move(r));
  }
  SetStyle(FirstItemNo, EndItemNo, HtmlStyle, FullReformat, HtmlLink);
}

void TXNEditXNData::GetSelectionBoundsEx(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                                         bool Normalize) {
  if (SelectionExists(false)) {
    GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
    return;
  }
  StartItemNo = EndItemNo = GetCurItemNo();
  StartItemOffs = EndItemOffs = GetOffsetInCurItem();
}

namespace {

// ApplyTextPara and ApplyParaStyle differ only in the change they record.
void ApplyToParas(TXNEditXNData& d, bool Format, const TXnFieldStyle& HtmlStyle) {
  d.PrepareForEdit();
  if (d.DrawItems.Count() == 0 || d.CaretDrawItemNo < 0) return;
  int sdi = d.CaretDrawItemNo, edi = d.CaretDrawItemNo, sdo = 0, edo = 0;
  // Item positions survive the renumbering of draw items; the selection
  // comes back in document order.
  int sn = 0, en = 0, so = 0, eo = 0;
  const bool selection = d.SelectionExists(false);
  if (selection) {
    d.GetSelBounds(sdi, edi, sdo, edo, true);
    d.StoreSelBounds(sn, en, so, eo, true);
  }
  const int caretItem = d.GetCurItemNo(), caretOffs = d.GetOffsetInCurItem();
  const int StartNo = d.GetFirstParaItem(d.DrawItems[sdi].ItemNo);
  const int EndNo = d.GetParaEndItemNo(d.DrawItems[edi].ItemNo);
  bool FR = false;
  if (Format)
    d.Do_StylePara(StartNo, EndNo, HtmlStyle, FR, nullptr);
  else
    d.Do_Para(StartNo, EndNo, HtmlStyle, FR);
  if (FR) {
    d.Format_(false, true, false, 0, d.GetCanvas(), false, false);
    d.Invalidate();
  } else {
    int first = 0, last = 0, offs = 0;
    d.Item2DrawItem(StartNo, d.GetOffsBeforeItem(StartNo), first, offs);
    d.Item2DrawItem(EndNo, d.GetOffsAfterItem(EndNo), last, offs);
    d.FormatParas(first, last, 0);
  }
  if (selection) d.RestoreSelBounds(sn, en, so, eo);
  int di = 0, dio = 0;
  d.Item2DrawItem(caretItem, caretOffs, di, dio);
  d.CaretDrawItemNo = di;
  d.OnChangeCaretLine(dio - 2);
  d.ChangeCaret(false, true, false, true);
  d.Change();
}

}  // namespace

void TXNEditXNData::ApplyTextPara(const TXnFieldStyle& HtmlStyle, const TXnHtmlLink*) {
  ApplyToParas(*this, true, HtmlStyle);
}

void TXNEditXNData::ApplyParaStyle(const TXnFieldStyle& HtmlStyle, bool) { ApplyToParas(*this, false, HtmlStyle); }

}  // namespace lumen
