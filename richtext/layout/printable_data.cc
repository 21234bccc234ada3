#include "richtext/layout/printable_data.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

// --- One page of draw lines ---------------------------------------------------------------

void TCustomPrintableXNData::GetDrawItemsRange(int, int& StartNo, int& EndNo) {
  StartNo = 0;
  EndNo = DrawItems.Count() - 1;
}

void TCustomPrintableXNData::DrawPage(int PageNo, Canvas& c, bool Preview, bool Correction) {
  TXNRStyle* sheet = GetXNStyle();
  if (!sheet) throw EXnVellumError("Style of printable TVellum component is not assigned");
  CheckPageNo(PageNo);
  TXNScreenAndDevice sad;
  GetSADForFormatting(c, sad);
  int first = 0, last = -1;
  GetDrawItemsRange(PageNo, first, last);
  const int zerocoord = GetTopCoord(PageNo);
  const int LeftOffs = GetPrintableAreaLeft(PageNo);
  c.Save();
  c.IntersectClip(Rect{LeftOffs, GetPrintableAreaTop(), LeftOffs + GetWidth(), GetPrintableAreaTop() + GetHeight()});
  c.SetBrush(Brush{c.GetBrush().color, BrushStyle::kClear});

  // The background: a picture drawn at screen size and taken to the
  // device, or the colour.
  const TXNBackground* back = GetBack();
  if (back && !back->Bitmap.IsNull() && back->GetStyle() != bsNoBitmap) {
    // A picture that stays while the text scrolls has nothing to stay for
    // on paper: it is tiled with the page.
    TXNBackground paper = *back;
    if (paper.GetStyle() == bsTiledAndScrolled) paper.SetStyle(bsTiled);
    const int w = MulDiv(GetWidth(), sad.ppixScreen, sad.ppixDevice);
    const int h = MulDiv(GetHeight(), sad.ppiyScreen, sad.ppiyDevice);
    std::unique_ptr<Canvas> img = c.NewImageCanvas(w, h);
    paper.Draw(*img, Rect{0, 0, w, h}, 0, 0, w, h, GetColor());
    c.StretchDraw(Rect::FromSize(LeftOffs, GetPrintableAreaTop(), GetWidth(), GetHeight()), img->Image());
  } else if (!ParentDrawsBack && GetColor() != clNone) {
    c.SetBrush(Brush{GetColor(), BrushStyle::kSolid});
    c.FillRect(Rect::FromSize(LeftOffs, GetPrintableAreaTop(), GetWidth(), GetHeight()));
    c.SetBrush(Brush{GetColor(), BrushStyle::kClear});
  }
  DoPagePrepaint(c, PageNo, Preview, Correction);

  for (int i = first; i <= last && i < DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& d = DrawItems[i];
    const int style = GetItemStyle(d.ItemNo);
    const bool paraStart = i == first || (DrawItems[i - 1].ItemNo != d.ItemNo && GetItem(d.ItemNo)->CanBeBorderStart());
    if (paraStart && style != kXnStyleBreak) {
      int end = i;
      while (end + 1 <= last && !(DrawItems[end + 1].ItemNo != DrawItems[end].ItemNo &&
                                  GetItem(DrawItems[end + 1].ItemNo)->CanBeBorderStart()))
        ++end;
      DrawParaBackSaD(c, i, end, zerocoord, LeftOffs, sad);
    }
    if (style < 0)
      DrawNonText(c, i, d.Left, d.Top - zerocoord, LeftOffs, Preview, Correction, sad);
    else
      DrawTextRun(c, i, d.Left + LeftOffs, d.Top - zerocoord);
  }
  DoPagePostpaint(c, PageNo, Preview);
  c.Restore();
}

void TCustomPrintableXNData::DrawParaBackSaD(Canvas& c, int First, int Last, int ZeroCoord, int LeftOffs,
                                             const TXNScreenAndDevice& Sad) {
  TXNRStyle& sheet = *GetXNStyle();
  const int para = GetItemPara(DrawItems[First].ItemNo);
  const TXnParaInfo& pi = sheet.ParaStyles[para];
  if (!(pi.Border.Style != xnbNone || pi.Background.Color != clNone || sheet.OnDrawParaBack)) return;
  Rect r;
  r.left = LeftOffs + DevX(GetLeftMargin() + pi.LeftIndent);
  if (pi.FirstIndent < 0) r.left += DevX(pi.FirstIndent);
  r.right = LeftOffs + GetWidth() - DevX(GetRightMargin() + pi.RightIndent);
  r.top = INT_MAX;
  r.bottom = INT_MIN;
  for (int k = First; k <= Last; ++k) {
    const TXNDrawLineInfo& d = DrawItems[k];
    r.top = std::min(r.top, d.Top);
    r.bottom = std::max(r.bottom, d.Top + d.Height + d.ExtraSpaceBelow);
  }
  r = r.Offset(0, -ZeroCoord);
  Rect backRect = r;
  pi.Background.PrepareDrawSaD(backRect, Sad);
  sheet.DrawParaBack(c, para, backRect);
  pi.Border.DrawSaD(r, c, Sad);
}

void TCustomPrintableXNData::DrawNonText(Canvas& c, int DrawItemNo, int X, int Top, int LeftOffs, bool Preview,
                                         bool Correction, const TXNScreenAndDevice& Sad) {
  TXNRStyle& sheet = *GetXNStyle();
  const TXNDrawLineInfo& d = DrawItems[DrawItemNo];
  const TCustomXNItemInfo* item = GetItem(d.ItemNo);
  const bool fullWidth = item->GetBoolValue(xnbpFullWidth);
  c.Save();
  if (!fullWidth && item->GetBoolValueEx(xnbpPrintToBMP, &sheet)) {
    // A picture at the item's screen size over what lies under it, taken
    // to the device.
    const int w = item->GetImageWidth(&sheet), h = item->GetImageHeight(&sheet);
    if (w > 0 && h > 0) {
      TColor under = sheet.ParaStyles[GetItemPara(d.ItemNo)].Background.Color;
      if (under == clNone) under = GetColor();
      if (under == clNone) under = clWhite;
      CanvasImage bitmap(w, h, ColorToRgb(under));
      if (item->PrintToBitmap(bitmap, c, Preview, sheet, &d, -1)) {
        const int x = X + LeftOffs + DevX(item->GetBorderWidth());
        const int y = Top + DevY(item->GetBorderHeight());
        c.StretchDraw(Rect::FromSize(x, y, DevX(bitmap.Width()), DevY(bitmap.Height())), bitmap);
      }
    }
  } else {
    const int right = fullWidth ? LeftOffs + GetWidth() - DevX(GetRightMargin()) : 0;
    item->Print(c, X + LeftOffs, Top, right, Preview, Correction, Sad, sheet, &d, -1);
  }
  c.Restore();
}

void TCustomPrintableXNData::DrawTextRun(Canvas& c, int DrawItemNo, int X, int Top) {
  TXNRStyle& sheet = *GetXNStyle();
  const TXNDrawLineInfo& d = DrawItems[DrawItemNo];
  const int style = GetItemStyle(d.ItemNo);
  sheet.ApplyStyle(c, style, xnhaDefault, GetParaBiDiMode(GetItemPara(d.ItemNo)));
  sheet.ApplyStyleColor(c, style, TXNTextDrawState{});
  const int spacing = style < sheet.TextStyles.Count() ? sheet.TextStyles[style].CharSpacing : 0;
  if (spacing != 0) c.SetCharacterExtra(DevX(spacing));
  if (sheet.OnDrawTextBack)
    sheet.DrawTextBack(c, d.ItemNo, style, TXNTextDrawState{}, X, Top, d.Width, d.Height, this);
  std::string s;
  DrawItems.GetString(DrawItemNo, *this, s);
  if (GetItemOptions(d.ItemNo).Contains(xnioUnicode))
    sheet.DrawStyleText(XNU_Units(s), c, true, TXNTextDrawState{}, d.Height, d.Width, Top, X, d.SpaceBefore, this,
                        style, d.Offs, d.ItemNo);
  else
    sheet.DrawStyleText(std::string_view(s), c, true, TXNTextDrawState{}, d.Height, d.Width, Top, X,
                        d.SpaceBefore, this, style, d.Offs, d.ItemNo);
  c.SetCharacterExtra(0);
}

// --- A whole document on pages ----------------------------------------------------------------

TCustomMainPtblXNData::TCustomMainPtblXNData(TXNRStyle* Style) : TCustomPrintableXNData(Style) {
  // Printing: no links to hover, the document is its own root.
  Flags = TXNFlags{xnflTrim, xnflUseExternalLeading, xnflRoot, xnflPrinting};
}

void TCustomMainPtblXNData::AssignSource(const TVellumXNData& Source) {
  Clear();
  for (int i = 0; i < Source.GetItemCount(); ++i) {
    const TCustomXNItemInfo& from = *Source.GetItem(i);
    std::unique_ptr<TCustomXNItemInfo> copy = XN_DuplicateItem(from, this);
    copy->FItemProtected = from.FItemProtected;
    copy->FTemplateIndex = from.FTemplateIndex;
    if (const auto* marker = dynamic_cast<const TXNMarkerItemInfo*>(&from)) {
      // The numbering as the document has it now; the list is rebuilt below.
      auto& m = static_cast<TXNMarkerItemInfo&>(*copy);
      m.FCounter = marker->FCounter;
      m.FDisplayString = marker->FDisplayString;
      m.FWidth = marker->FWidth;
      m.FHeight = marker->FHeight;
      m.FDescent = marker->FDescent;
      m.FOverhang = marker->FOverhang;
    }
    InsertEntry(i, Source.GetItemText(i), std::move(copy));
  }
  TXNMarkerList* markers = nullptr;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (GetItemStyle(i) != kXnStyleMarker) continue;
    if (!markers) markers = GetMarkers(true);
    markers->InsertAfter(static_cast<TXNMarkerItemInfo*>(GetItem(i)),
                         markers->Count() ? markers->Get(markers->Count() - 1) : nullptr);
  }
  FCurrentCssTabId = Source.FCurrentCssTabId;
  FHAlignment = Source.FHAlignment;
  LeftMargin = Source.LeftMargin;
  RightMargin = Source.RightMargin;
  TopMargin = Source.TopMargin;
  BottomMargin = Source.BottomMargin;
  MinTextWidth = Source.MinTextWidth;
  MaxTextWidth = Source.MaxTextWidth;
  BiDiMode = Source.BiDiMode;
  Color = Source.Color;
  Background = Source.Background;
  Options = Source.GetOptions();
}

void TCustomMainPtblXNData::GetSADForFormatting(Canvas& c, TXNScreenAndDevice& sad) {
  TCustomPrintableXNData::GetSADForFormatting(c, sad);
  PrnSad = sad;
}

void TCustomMainPtblXNData::Prepare(Canvas& PrinterCanvas, int PageWidth, int PageHeight) {
  SetCanvas(&PrinterCanvas);
  XN_InfoAboutSaD(PrnSad, PrinterCanvas);
  page_width_ = std::max(PageWidth, 1);
  page_height_ = std::max(PageHeight, 1);
  top_margin_dev_ = MulDiv(FTopMarginPix, PrnSad.ppiyDevice, PrnSad.ppiyScreen);
  bottom_margin_dev_ = MulDiv(FBottomMarginPix, PrnSad.ppiyDevice, PrnSad.ppiyScreen);
}

void TCustomMainPtblXNData::FormatPages() {
  Pages.clear();
  if (!GetCanvas()) throw EXnVellumError("No canvas to format on");
  XSize = page_width_;
  // The printed copy keeps no sizes in its items: they are the screen's.
  Format_(false, true, true, 0, GetCanvas(), false, true);
  const int room = std::max(page_height_ - top_margin_dev_ - bottom_margin_dev_, 1);
  const int count = DrawItems.Count();
  TXNPageInfo page;
  Pages.push_back(page);
  bool pageHasLine = false;
  for (int i = 0; i < count;) {
    // One screen line: its draw lines, its top and bottom.
    int end = i + 1;
    while (end < count && !DrawItems[end].FromNewLine) ++end;
    int top = INT_MAX, bottom = INT_MIN;
    for (int k = i; k < end; ++k) {
      top = std::min(top, DrawItems[k].Top);
      bottom = std::max(bottom, DrawItems[k].Top + DrawItems[k].Height + DrawItems[k].ExtraSpaceBelow);
    }
    const int item = DrawItems[i].ItemNo;
    const bool itemStarts = i == 0 || DrawItems[i - 1].ItemNo != item;
    bool forced = itemStarts && GetItem(item)->GetPageBreakBefore();
    // A list paragraph keeps its page break on its marker or its text.
    if (itemStarts && GetItemStyle(item) == kXnStyleMarker && item + 1 < GetItemCount())
      forced = forced || GetPageBreaksBeforeItems(item + 1) || GetItem(item + 1)->GetPageBreakBefore();
    if (pageHasLine && (forced || bottom - Pages.back().StartY > room)) {
      TXNPageInfo next;
      next.StartY = top;
      next.StartY2 = top;
      next.StartDrawItemNo = i;
      Pages.push_back(next);
    }
    pageHasLine = true;
    i = end;
  }
}

int TCustomMainPtblXNData::GetTopCoord(int PageNo) {
  return Pages[static_cast<size_t>(PageNo - 1)].StartY - top_margin_dev_;
}

void TCustomMainPtblXNData::GetDrawItemsRange(int PageNo, int& StartNo, int& EndNo) {
  StartNo = Pages[static_cast<size_t>(PageNo - 1)].StartDrawItemNo;
  EndNo = PageNo == PageCount() ? DrawItems.Count() - 1
                                : Pages[static_cast<size_t>(PageNo)].StartDrawItemNo - 1;
}

void TCustomMainPtblXNData::CheckPageNo(int PageNo) {
  if (PageNo < 1 || PageNo > PageCount())
    throw EXnVellumError("Invalid page number is specified for printing");
}

}  // namespace lumen
