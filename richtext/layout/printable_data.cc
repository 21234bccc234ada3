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

void TCustomPrintableXNData::GetDrawItemsRange(int, int& StartNo, int& EndNo, int& Part) {
  StartNo = 0;
  EndNo = DrawItems.Count() - 1;
  Part = -1;
}

namespace {

const TXNMultiDrawItemInfo* CutLine(const TXNDrawLineInfo& d) {
  const auto* multi = dynamic_cast<const TXNMultiDrawItemInfo*>(&d);
  return multi && !multi->PartsList.empty() ? multi : nullptr;
}

}  // namespace

void TCustomPrintableXNData::DrawPage(int PageNo, Canvas& c, bool Preview, bool Correction) {
  TXNRStyle* sheet = GetXNStyle();
  if (!sheet) throw EXnVellumError("Style of printable TVellum component is not assigned");
  CheckPageNo(PageNo);
  TXNScreenAndDevice sad;
  GetSADForFormatting(c, sad);
  int first = 0, last = -1, part = -1;
  GetDrawItemsRange(PageNo, first, last, part);
  last = std::min(last, DrawItems.Count() - 1);
  const int zerocoord = GetTopCoord(PageNo);
  // After a part that opens the page the lines below follow that part.
  const int zerocoord2 = part >= 0 ? GetTopCoord2(PageNo) : zerocoord;
  const int LeftOffs = GetPrintableAreaLeft(PageNo);
  c.Save();
  c.IntersectClip(GetPageClip(PageNo));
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

  // The part of a cut line drawn on this page (-1: the whole line) and
  // where the line stands on the page.
  auto partOf = [&](int k) {
    if (k == first) return part;
    if (k == last) {
      if (const TXNMultiDrawItemInfo* cut = CutLine(DrawItems[k])) return cut->PartsList.size() > 1 ? 0 : -1;
    }
    return -1;
  };
  auto topOf = [&](int k) {
    if (k == first && part >= 0) return -zerocoord;
    return DrawItems[k].Top - (k > first ? zerocoord2 : zerocoord);
  };
  auto bottomOf = [&](int k) {
    const TXNDrawLineInfo& d = DrawItems[k];
    const int p = partOf(k);
    if (p >= 0) {
      const TXNMultiDrawItemInfo* cut = CutLine(d);
      if (cut && p < static_cast<int>(cut->PartsList.size())) return topOf(k) + cut->PartsList[p]->Height;
    }
    return topOf(k) + d.Height + d.ExtraSpaceBelow;
  };
  auto startsBorder = [&](int k) {
    return k == first || (DrawItems[k - 1].ItemNo != DrawItems[k].ItemNo && GetItem(DrawItems[k].ItemNo)->CanBeBorderStart());
  };

  for (int i = first; i <= last; ++i) {
    const TXNDrawLineInfo& d = DrawItems[i];
    const int style = GetItemStyle(d.ItemNo);
    if (startsBorder(i) && style != kXnStyleBreak) {
      int top = topOf(i), bottom = bottomOf(i);
      for (int k = i + 1; k <= last && !startsBorder(k); ++k) {
        top = std::min(top, topOf(k));
        bottom = std::max(bottom, bottomOf(k));
      }
      DrawParaBackSaD(c, i, top, bottom, LeftOffs, sad);
    }
    // Lines the page does not show are not drawn at all (a line that runs
    // over several pages shows only a slice on each).
    const Rect shown = c.ClipRect();
    if (bottomOf(i) <= shown.top || topOf(i) >= shown.bottom) continue;
    if (style < 0)
      DrawNonText(c, i, d.Left, topOf(i), LeftOffs, Preview, Correction, sad, partOf(i));
    else
      DrawTextRun(c, i, d.Left + LeftOffs, topOf(i));
  }
  DoPagePostpaint(c, PageNo, Preview);
  c.Restore();
}

void TCustomPrintableXNData::DrawParaBackSaD(Canvas& c, int First, int PageTop, int PageBottom, int LeftOffs,
                                             const TXNScreenAndDevice& Sad) {
  TXNRStyle& sheet = *GetXNStyle();
  const int para = GetItemPara(DrawItems[First].ItemNo);
  const TXnParaInfo& pi = sheet.ParaStyles[para];
  if (!(pi.Border.Style != xnbNone || pi.Background.Color != clNone || sheet.OnDrawParaBack)) return;
  Rect r;
  r.left = LeftOffs + DevX(GetLeftMargin() + pi.LeftIndent);
  if (pi.FirstIndent < 0) r.left += DevX(pi.FirstIndent);
  r.right = LeftOffs + GetWidth() - DevX(GetRightMargin() + pi.RightIndent);
  r.top = PageTop;
  r.bottom = PageBottom;
  Rect backRect = r;
  pi.Background.PrepareDrawSaD(backRect, Sad);
  sheet.DrawParaBack(c, para, backRect);
  pi.Border.DrawSaD(r, c, Sad);
}

void TCustomPrintableXNData::DrawNonText(Canvas& c, int DrawItemNo, int X, int Top, int LeftOffs, bool Preview,
                                         bool Correction, const TXNScreenAndDevice& Sad, int Part) {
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
      if (item->PrintToBitmap(bitmap, c, Preview, sheet, &d, Part)) {
        const int x = X + LeftOffs + DevX(item->GetBorderWidth());
        const int y = Top + DevY(item->GetBorderHeight());
        c.StretchDraw(Rect::FromSize(x, y, DevX(bitmap.Width()), DevY(bitmap.Height())), bitmap);
      }
    }
  } else {
    const int right = fullWidth ? LeftOffs + GetWidth() - DevX(GetRightMargin()) : 0;
    item->Print(c, X + LeftOffs, Top, right, Preview, Correction, Sad, sheet, &d, Part);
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
  CopyItemsFrom(Source);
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

int TCustomMainPtblXNData::Room() const {
  return std::max(page_height_ - top_margin_dev_ - bottom_margin_dev_, 1);
}

void TCustomMainPtblXNData::FormatPages() {
  Pages.clear();
  if (!GetCanvas()) throw EXnVellumError("No canvas to format on");
  XSize = page_width_;
  // The printed copy keeps no sizes in its items: they are the screen's.
  Format_(false, true, true, 0, GetCanvas(), false, true);
  const int room = Room();
  const int count = DrawItems.Count();
  Pages.push_back(TXNPageInfo{});
  // The document y standing at the top of the current page's room.
  int origin = 0;
  bool pageHasLine = false;
  auto newPage = [&](int DrawItemNo, int Top) {
    TXNPageInfo next;
    next.StartY = Top;
    next.StartY2 = Top;
    next.StartDrawItemNo = DrawItemNo;
    Pages.push_back(next);
    origin = Top;
  };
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
    if (pageHasLine && forced) newPage(i, top);
    auto* cut = end == i + 1 ? dynamic_cast<TXNMultiDrawItemInfo*>(DrawItems.Get(i)) : nullptr;
    if (bottom - origin > room) {
      const int avail = room - (top - origin);
      // A line that can be cut starts on this page when its first part
      // fits here, else on the next one.
      int below = INT_MIN;
      if (cut && cut->InitSplit() > 0 && (!pageHasLine || cut->CanSplitFirst(avail)))
        below = SplitDrawItem(*cut, i, avail, !pageHasLine);
      if (below != INT_MIN) {
        origin = below;
      } else {
        if (pageHasLine) newPage(i, top);
        if (cut && cut->InitSplit() > 0)
          origin = SplitDrawItem(*cut, i, room, true);
        else if (bottom - origin > room)
          // Taller than a page and not to be cut: it goes on over the
          // next pages, nothing of it left out.
          origin = AddContinuationPages(*DrawItems.Get(i), i, 0, origin, top - origin, bottom - origin);
      }
    }
    pageHasLine = true;
    i = end;
  }
}

int TCustomMainPtblXNData::SplitDrawItem(TXNMultiDrawItemInfo& Line, int DrawItemNo, int Avail, bool OpensPage) {
  const int room = Room();
  auto& parts = Line.PartsList;
  // A page opened by the line starts with its first part.
  // Parts are placed from the page's top (StartY says how far down the
  // part a page starts).
  if (OpensPage) {
    Pages.back().StartPart = 1;
    Pages.back().StartY = Pages.back().StartY2 = 0;
  }
  int y = Avail;
  // Where nothing can be cut off to fit here, the line goes to the next
  // page whole.
  if (!OpensPage && !Line.SplitAt(y)) return INT_MIN;
  for (bool done_here = !OpensPage; done_here || Line.SplitAt(y); done_here = false) {
    // The part before the new one is final; it opened its page when it
    // is not the first, or when the line opened the page.
    const int done = static_cast<int>(parts.size()) - 2;
    if (done > 0 || OpensPage) AddContinuationPages(Line, DrawItemNo, done + 1, 0, 0, parts[done]->Height);
    TXNPageInfo next;
    next.StartDrawItemNo = DrawItemNo;
    next.StartPart = static_cast<int>(parts.size());
    Pages.push_back(next);
    y = room;
  }
  const int lastPart = static_cast<int>(parts.size()) - 1;
  const int below = AddContinuationPages(Line, DrawItemNo, lastPart + 1, 0, 0, parts[lastPart]->Height);
  // The lines after the line follow its last part: its bottom stands at
  // the part's bottom on the page.
  const int partBottomOnPage = parts[lastPart]->Height - below;
  Pages.back().StartY2 = Line.Top + Line.Height - partBottomOnPage;
  return Pages.back().StartY2;
}

int TCustomMainPtblXNData::AddContinuationPages(const TXNDrawLineInfo& Line, int DrawItemNo, int Part, int Origin,
                                                int Shift, int Height) {
  const int room = Room();
  int offset = 0;
  while (offset + room < Height) {
    // The next page starts above a line of text the room's end would cut.
    int at = Line.GetPageBreakBefore(Part - 1, offset + room - Shift) + Shift;
    if (at <= offset || at > offset + room) at = offset + room;
    TXNPageInfo next;
    next.StartDrawItemNo = DrawItemNo;
    next.StartPart = Part;
    next.StartY = Origin + at;
    next.StartY2 = next.StartY;
    next.Continues = true;
    Pages.push_back(next);
    offset = at;
  }
  return Origin + offset;
}

int TCustomMainPtblXNData::GetTopCoord(int PageNo) {
  return Pages[static_cast<size_t>(PageNo - 1)].StartY - top_margin_dev_;
}

int TCustomMainPtblXNData::GetTopCoord2(int PageNo) {
  return Pages[static_cast<size_t>(PageNo - 1)].StartY2 - top_margin_dev_;
}

Rect TCustomMainPtblXNData::GetPageClip(int PageNo) {
  // The room only: what runs on over the next page is not drawn twice,
  // nor the part of a line the next page shows whole.
  int height = Room();
  if (PageNo < PageCount()) {
    const TXNPageInfo& page = Pages[static_cast<size_t>(PageNo - 1)];
    const TXNPageInfo& next = Pages[static_cast<size_t>(PageNo)];
    if (next.Continues) height = std::min(height, next.StartY - page.StartY);
  }
  return Rect{0, top_margin_dev_, page_width_, top_margin_dev_ + height};
}

void TCustomMainPtblXNData::GetDrawItemsRange(int PageNo, int& StartNo, int& EndNo, int& Part) {
  const TXNPageInfo& page = Pages[static_cast<size_t>(PageNo - 1)];
  StartNo = page.StartDrawItemNo;
  Part = page.StartPart - 1;
  if (PageNo == PageCount()) {
    EndNo = DrawItems.Count() - 1;
    return;
  }
  const TXNPageInfo& next = Pages[static_cast<size_t>(PageNo)];
  EndNo = next.StartDrawItemNo - 1;
  // The next page goes on inside the line this page ends with.
  if (next.StartPart > 1 || next.Continues) ++EndNo;
}

void TCustomMainPtblXNData::CheckPageNo(int PageNo) {
  if (PageNo < 1 || PageNo > PageCount())
    throw EXnVellumError("Invalid page number is specified for printing");
}

// --- A sub-document inside a rectangle -----------------------------------------------------

TRectPtblXNData::TRectPtblXNData(TXNRStyle* Style, const TCustomXNData& PrintingData)
    : TCustomPrintableXNData(Style) {
  Flags = TXNFlags{xnflTrim, xnflUseExternalLeading, xnflRoot, xnflPrinting};
  LeftMargin = RightMargin = TopMargin = BottomMargin = 0;
  FCurrentCssTabId = PrintingData.FCurrentCssTabId;
  // The owner paints the rectangle's colour.
  ParentDrawsBack = true;
  CopyItemsFrom(PrintingData);
}

int TRectPtblXNData::FormatAt(Canvas& c, int AWidth) {
  Width = std::max(AWidth, 0);
  XSize = Width;
  Format_(false, true, true, 0, &c, false, true);
  return DocumentHeight;
}

}  // namespace lumen
