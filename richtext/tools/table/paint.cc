// Table painting: background, rules, the table's and the cells' borders,
// cell colours and cell contents. Only the rows and columns crossing the
// clip rectangle are visited.

#include <algorithm>

#include "richtext/model/style_sheet.h"
#include "richtext/tools/table/item.h"

namespace lumen {

PenStyle VellumTableGridStyle = PenStyle::kDot;

namespace {

void Line(Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// A vertical line clipped to the rows being painted (and one pixel round).
void VLine(Canvas& c, int x, int y1, int y2, const Rect& clip) {
  y1 = std::max(y1, clip.top - 1);
  y2 = std::min(y2, clip.bottom + 1);
  if (y1 < y2) Line(c, x, y1, x, y2);
}

bool Intersects(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Forward-diagonal hatch lines ("\\", 8 pixels apart) in Color over Box,
// anchored at Box's top-left corner; only where Box meets Clip.
void Hatch(Canvas& c, const Rect& Box, const Rect& Clip, TColor Color) {
  const Rect r{std::max(Box.left, Clip.left), std::max(Box.top, Clip.top), std::min(Box.right, Clip.right),
               std::min(Box.bottom, Clip.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  constexpr int kStep = 8;
  c.Save();
  c.IntersectClip(r);
  c.SetPen(Pen{Color, 1, PenStyle::kSolid});
  // Each line keeps x - y constant; the anchor's line is one of them.
  const int anchor = Box.left - Box.top;
  int d = r.left - r.bottom;
  d -= ((d - anchor) % kStep + kStep) % kStep;
  for (; d <= r.right - r.top; d += kStep) Line(c, r.left - 1, r.left - 1 - d, r.right + 1, r.right + 1 - d);
  c.Restore();
}

}  // namespace

TColor TXNTableItemInfo::GetCellColor(const TXNTableCellData& Cell) const {
  if (Cell.FColor != clNone) return Cell.FColor;
  if (FColor != clNone) return FColor;
  if (auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument())) return doc->GetColor();
  return clNone;
}

void TXNTableItemInfo::PaintFullWidth(int Left, int Right, int Y, Canvas& Canvas, TXNItemDrawStates State,
                                      const TXNRStyle& Style, const Rect& ClipRect, const TXNDrawLineInfo*) const {
  // The document paints with the surface's origin at its clip rectangle's
  // top-left corner.
  const Rect clip{0, 0, ClipRect.Width(), ClipRect.Height()};
  PaintTo(Left, Right, Y, 0, FRows->Count(), Canvas, State, Style, Fmt, false, clip);
}

void TXNTableItemInfo::PaintTo(int Left, int, int Top, int FromRow, int RowCount, Canvas& Canvas,
                               TXNItemDrawStates State, const TXNRStyle& Style, const TXNTableItemFormattingInfo& F,
                               bool UseHeadingRowCount, const Rect& ClipRect) const {
  const int m = FRows->Count(), n = FRows->GetColCount();
  const bool printing = F.Printing();
  const TColor SelColor = State.Contains(xnidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
  MyClientLeft = Left, MyClientTop = Top;
  const bool VRules = FVRuleWidth != 0 && FVRuleColor != clNone;
  const bool HRules = FHRuleWidth != 0 && FHRuleColor != clNone;
  const int B = GetBordWidth(), CB = GetCellBordWidth(), P = GetCellPadding();
  const int CBOffs = GetDevY(CB);
  const bool laidOut = static_cast<int>(F.RowStarts.size()) == m && static_cast<int>(F.ColStarts.size()) == n &&
                       static_cast<int>(F.RowHeights.size()) == m;
  const bool editing = FState.Contains(xntsEditMode) && !FOptions.Contains(xntoHideGridLines);
  const bool white = printing && FPrintOptions.Contains(xntoWhiteBackground);
  TColor docColor = clNone;
  if (auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument())) docColor = doc->GetColor();

  // The rows to paint and the frame round them. A printed part shows its
  // rows below the heading rows, between the table's top and bottom edges.
  int hrc = 0, StartRow = 0, LastRow = m - 1;
  Rect BorderRect{Left, Top, Left + F.FWidth, Top + F.FHeight};
  if (printing && laidOut && m > 0) {
    FromRow = std::clamp(FromRow, 0, m - 1);
    RowCount = std::clamp(RowCount, 1, m - FromRow);
    hrc = UseHeadingRowCount ? std::min(FHeadingRowCount, FromRow) : 0;
    StartRow = FromRow;
    LastRow = FromRow + RowCount - 1;
    auto bottom = [&](int r) { return F.RowStarts[r] + F.RowHeights[r]; };
    int height = F.RowStarts[0] + F.FHeight - bottom(m - 1);
    height += bottom(LastRow) - F.RowStarts[StartRow];
    if (hrc > 0) height += F.RowStarts[hrc] - F.RowStarts[0];
    BorderRect.bottom = Top + height;
  }

  if (!Intersects(BorderRect, ClipRect)) return;
  if (FColor != clNone) {
    Canvas.SetBrush(Brush{white ? clWhite : FColor, BrushStyle::kSolid});
    const Rect r{std::max(BorderRect.left, ClipRect.left), std::max(BorderRect.top, ClipRect.top),
                 std::min(BorderRect.right, ClipRect.right), std::min(BorderRect.bottom, ClipRect.bottom)};
    Canvas.FillRect(r);
  }
  if (!laidOut || FRows->Empty()) {
    DrawBorder(Canvas, BorderRect.left, BorderRect.top, BorderRect.right, BorderRect.bottom, -1, -1, nullptr,
               ClipRect, printing, editing, FBorderStyle, docColor, FBorderColor, FBorderLightColor, B);
    return;
  }
  if (!printing) StartRow = GetCrossed(ClipRect.top - Top - GetDevY(B), F.RowStarts);
  // Body rows of a printed part move up to follow the heading rows.
  const int BodyTop = printing ? Top + F.RowStarts[hrc] - F.RowStarts[StartRow] : Top;

  if (VRules) {
    const int RuleWidth = GetDevX(FVRuleWidth);
    const int u = GetDevX(2 * CB + FCellHSpacing);
    const int StartCol = GetCrossed(ClipRect.left - Left - GetDevX(B + FCellHSpacing + FBorderHSpacing), F.ColStarts);
    const int ROffs = HRules && FHOutermostRule ? GetDevX(B + FBorderVSpacing / 2) : 0;
    Canvas.SetPen(Pen{FVRuleColor, 1, PenStyle::kSolid});
    auto rule = [&](int x) {
      for (int i = 0; i < RuleWidth; ++i)
        VLine(Canvas, x - RuleWidth / 2 + i, BorderRect.top + ROffs, BorderRect.bottom - ROffs, ClipRect);
    };
    if (FVOutermostRule && StartCol == 0) rule(Left + GetDevX(B + FBorderHSpacing / 2));
    for (int c = StartCol + 1; c < n; ++c) {
      const int x = Left + F.ColStarts[c] - (u + 1) / 2;
      if (ClipRect.right < x - RuleWidth) break;
      rule(x);
    }
    if (FVOutermostRule) rule(Left + F.FWidth - GetDevX(B + FBorderHSpacing / 2) - (RuleWidth % 2));
  }
  if (HRules) {
    const int RuleWidth = GetDevY(FHRuleWidth);
    const int u = GetDevY(2 * CB + FCellVSpacing);
    const int ROffs = VRules && FVOutermostRule ? GetDevY(B + FBorderHSpacing / 2) : 0;
    Canvas.SetPen(Pen{FHRuleColor, 1, PenStyle::kSolid});
    auto rule = [&](int y) {
      for (int i = 0; i < RuleWidth; ++i)
        Line(Canvas, Left + ROffs, y - RuleWidth / 2 + i, Left + F.FWidth - ROffs, y - RuleWidth / 2 + i);
    };
    if (FHOutermostRule && (StartRow < 2 || printing)) rule(BorderRect.top + GetDevY(B + FBorderVSpacing / 2));
    for (int r = 1; r < hrc; ++r) {
      const int y = Top + F.RowStarts[r] - (u + 1) / 2;
      if (ClipRect.bottom < y - RuleWidth) break;
      rule(y);
    }
    for (int r = std::max(StartRow - 1, 0) + 1; r <= LastRow; ++r) {
      const int y = BodyTop + F.RowStarts[r] - (u + 1) / 2;
      if (ClipRect.bottom < y - RuleWidth) break;
      rule(y);
    }
    if (FHOutermostRule)
      rule(BorderRect.bottom - GetDevY(B + FBorderVSpacing / 2) - 1 + (RuleWidth % 2 == 0 ? 1 : 0));
  }

  DrawBorder(Canvas, BorderRect.left, BorderRect.top, BorderRect.right, BorderRect.bottom, -1, -1, nullptr,
             ClipRect, printing, editing, FBorderStyle, docColor, FBorderColor, FBorderLightColor, B);

  const int DH = GetDevX(2 * CB + FCellHSpacing + 2 * P), DV = GetDevY(2 * CB + FCellVSpacing + 2 * P);
  // TableTop: where the table's top stands for this cell's row (the body
  // rows of a printed part are moved up).
  auto drawCell = [&](TXNTableCellData& cell, int r, int c, int t, int l, int TableTop) {
    TRectPtblXNData* copy = printing ? F.Rows[static_cast<size_t>(r) * n + c].get() : nullptr;
    int ch = cell.FHeight, cw = cell.FWidth;
    if (printing && copy) {
      ch = copy->Height + GetDevY(2 * P);
      cw = copy->Width + GetDevX(2 * P);
    } else if (printing) {
      ch = GetDevY(2 * P) + F.RowHeights[r];
      for (int i = r + 1; i < r + cell.FRowSpan && i < m; ++i) ch += DV + F.RowHeights[i];
      cw = F.ColWidths[c] + GetDevX(2 * P);
      for (int i = c + 1; i < c + cell.FColSpan && i < n; ++i) cw += DH + F.ColWidths[i];
    }
    // On paper the rows above the page's top are passed over.
    if (printing && t + ch + CBOffs < ClipRect.top) return;
    ++CellsPainted;
    // On paper a cell shows its own colour, never the selection's.
    TColor color = clNone;
    const bool whole = !printing && State.Contains(xnidsSelected);
    if (!printing && (whole || IsCellSelected(r, c))) color = SelColor;
    if (color == clNone) color = cell.FColor;
    // An edited cell taller than its editor shows hatched below it, so that
    // the part the editor does not cover is not taken for the cell's text.
    const bool tall_edited = !printing && FInplaceEditor && FInplaceEditor->NormalScrolling() &&
                             FInplaceEditor->Row() == r && FInplaceEditor->Col() == c;
    if (color == clNone && tall_edited) color = clWindow;
    if (color != clNone) {
      Canvas.SetBrush(Brush{white ? clWhite : color, BrushStyle::kSolid});
      Rect box{l, t, l + cw, t + ch};
      if (FOptions.Contains(xntoCellBelowBorders))
        box = Rect{box.left - GetDevX(CB), box.top - GetDevY(CB), box.right + GetDevX(CB), box.bottom + GetDevY(CB)};
      Canvas.FillRect(box);
      if (tall_edited) Hatch(Canvas, box, ClipRect, FCellBorderColor);
    }
    if (printing) {
      if (copy) {
        // The printed copy at its place in the table, moved down by the
        // cell's vertical alignment.
        const int dh = copy->Height - copy->DocumentHeight;
        const int voffs = cell.FVAlign == xncMiddle ? dh / 2 : cell.FVAlign == xncBottom ? dh : 0;
        copy->Left = Left;
        copy->Top = TableTop + std::max(voffs, 0);
        copy->DrawPage(1, Canvas, State.Contains(xnidsPreview), State.Contains(xnidsPreviewCorrection));
      }
    } else {
      // The content, clipped to the cell, with its origin inside the
      // padding and moved down by the vertical alignment.
      const int dh = ch - 2 * P - cell.GetCellHeight();
      const int voffs = cell.FVAlign == xncMiddle ? dh / 2 : cell.FVAlign == xncBottom ? dh : 0;
      const int ox = l + P, oy = t + P + std::max(voffs, 0);
      Canvas.Save();
      Canvas.IntersectClip(Rect{l, t, l + cw, t + ch});
      Rect docClip{ClipRect.left - ox, ClipRect.top - oy, ClipRect.right - ox, ClipRect.bottom - oy};
      // The cell document paints with the surface origin at its clip's
      // top-left: shift the surface so that the cell's (0, 0) lands at (ox, oy).
      docClip = Rect{-ox, -oy, docClip.right, docClip.bottom};
      // A table selected whole shows every cell's text selected too.
      const bool marked = cell.State.Contains(xnstCompletelySelected);
      if (whole) cell.State.Include(xnstCompletelySelected);
      cell.PaintTo(Canvas, docClip);
      if (whole && !marked) cell.State.Exclude(xnstCompletelySelected);
      Canvas.Restore();
    }
    const TColor bc = cell.FBorderColor != clNone ? cell.FBorderColor : FCellBorderColor;
    const TColor lc = cell.FBorderLightColor != clNone ? cell.FBorderLightColor : FCellBorderLightColor;
    DrawBorder(Canvas, l - CBOffs, t - CBOffs, l + cw + CBOffs, t + ch + CBOffs, c, r, &cell.FVisibleBorders,
               ClipRect, printing, editing, FCellBorderStyle, FColor, bc, lc, CB);
  };

  // Cells reaching into the first painted row from above.
  if (StartRow > 0 && !printing)
    for (int c = n - 1; c >= 0; --c) {
      int mr, mc;
      TXNTableCellData* main = FRows->GetMainCell(StartRow, c, mr, mc);
      if (!main) continue;
      if (mr < StartRow) drawCell(*main, mr, mc, Top + main->FTop, Left + main->FLeft, Top);
      c = mc;
    }
  auto paintRows = [&](int From, int To, int TableTop) {
    for (int r = From; r <= To; ++r) {
      const int t = TableTop + F.RowStarts[r];
      if (ClipRect.bottom < t - CBOffs) break;
      const int StartCol = GetCrossed(ClipRect.left - Left, F.ColStarts);
      // A cell spanning into the first painted column from the left.
      for (int c = StartCol; c < n; ++c) {
        const int l = Left + F.ColStarts[c];
        if (ClipRect.right < l - CBOffs) break;
        if (TXNTableCellData* cell = FRows->Cell(r, c)) {
          drawCell(*cell, r, c, t, l, TableTop);
        } else if (c == StartCol) {
          int mr, mc;
          TXNTableCellData* main = FRows->GetMainCell(r, c, mr, mc);
          if (main && mr == r && mc < c) drawCell(*main, mr, mc, t, Left + F.ColStarts[mc], TableTop);
        }
      }
    }
  };
  // The heading rows a printed part repeats, then its own rows.
  if (hrc > 0) paintRows(0, hrc - 1, Top);
  paintRows(StartRow, LastRow, BodyTop);
  Canvas.SetPen(Pen{Canvas.GetPen().color, 1, PenStyle::kSolid});
}

void TXNTableItemInfo::DrawBorder(Canvas& c, int Left, int Top, int Right, int Bottom, int Col, int Row,
                                  const TXNBooleanRect* VisibleBorders, const Rect& ClipRect, bool Printing,
                                  bool DrawEvenEmptyBorder, TXNTableBorderStyle Style, TColor BackgroundColor,
                                  TColor Color, TColor LightColor, int Width) const {
  if (!Intersects(Rect{Left, Top, Right + 1, Bottom + 1}, ClipRect)) return;
  const bool DrawGridLines = DrawEvenEmptyBorder && !Printing && VellumTableGridStyle != PenStyle::kClear;
  auto gridPen = [&] {
    c.SetPen(Pen{clBtnFace, 1, VellumTableGridStyle});
    c.SetBrush(Brush{c.GetBrush().color, BrushStyle::kClear});
  };
  if (Width == 0) {
    if (DrawGridLines) {
      gridPen();
      c.Rectangle(Rect{Left, Top, Right, Bottom});
    }
    return;
  }
  auto visible = [&](int side) {
    if (!VisibleBorders) return true;
    switch (side) {
      case 0: return VisibleBorders->Left;
      case 1: return VisibleBorders->Top;
      case 2: return VisibleBorders->Right;
      default: return VisibleBorders->Bottom;
    }
  };
  if (DrawGridLines && VisibleBorders && !(visible(0) && visible(1) && visible(2) && visible(3))) {
    // A neighbour's border lies on the hidden side only when spacings are
    // negative and the neighbour shows its side there.
    auto neighbourShows = [&](int side) {
      if (Row < 0 || Col < 0) return false;
      const TXNTableCellData* self = FRows->Cell(Row, Col);
      if (!self) return false;
      const int m = FRows->Count(), n = FRows->GetColCount();
      int r = Row, k = Col, spacing = 0;
      bool edge = false;
      switch (side) {
        case 0: k = Col - 1, spacing = FCellHSpacing, edge = Col == 0; break;
        case 1: r = Row - 1, spacing = FCellVSpacing, edge = Row == 0; break;
        case 2: k = Col + self->FColSpan, spacing = FCellHSpacing, edge = k >= n; break;
        default: r = Row + self->FRowSpan, spacing = FCellVSpacing, edge = r >= m; break;
      }
      if (edge) return (side % 2 == 0 ? FBorderHSpacing : FBorderVSpacing) < 0 && GetBordWidth() > 0;
      if (spacing >= 0) return false;
      int mr, mc;
      const TXNTableCellData* other = FRows->GetMainCell(r, k, mr, mc);
      if (!other) return false;
      const int opposite = (side + 2) % 4;
      return opposite == 0 ? other->FVisibleBorders.Left
             : opposite == 1 ? other->FVisibleBorders.Top
             : opposite == 2 ? other->FVisibleBorders.Right
                             : other->FVisibleBorders.Bottom;
    };
    gridPen();
    if (!visible(0) && !neighbourShows(0)) VLine(c, Left, Top, Bottom, ClipRect);
    if (!visible(1) && !neighbourShows(1)) Line(c, Left, Top, Right, Top);
    if (!visible(2) && !neighbourShows(2)) VLine(c, Right - 1, Top, Bottom, ClipRect);
    if (!visible(3) && !neighbourShows(3)) Line(c, Left, Bottom - 1, Right, Bottom - 1);
  }
  int l = Left, t = Top, r = Right, b = Bottom;
  // On paper with halftone borders each side is one line as wide as the
  // border, inside the frame: a printer dithers a run of one-pixel lines
  // into stripes. A printer finer than the screen gets a pixel more, the
  // frame moved out by it at the top and left.
  const bool halftone = Printing && FPrintOptions.Contains(xntoHalftoneBorders);
  auto halftoneSides = [&](TColor TopLeft, TColor BottomRight) {
    int pw = GetDevY(Width);
    if (cursad && cursad->ppiyDevice > cursad->ppiyScreen) ++pw, --l, --t;
    l += pw / 2, t += pw / 2, r -= pw / 2, b -= pw / 2;
    if (l > r || t > b) return;
    c.SetPen(Pen{TopLeft, pw, PenStyle::kSolid});
    if (visible(1)) Line(c, l, t, r + 1, t);
    if (visible(0)) VLine(c, l, t, b + 1, ClipRect);
    c.SetPen(Pen{BottomRight, pw, PenStyle::kSolid});
    if (visible(3)) Line(c, l, b, r + 1, b);
    if (visible(2)) VLine(c, r, t, b + 1, ClipRect);
  };
  if (Style == xntbColor) {
    if (Color == clNone) return;
    const int w = GetDevY(Width);
    c.SetPen(Pen{Color, 1, PenStyle::kSolid});
    c.SetBrush(Brush{c.GetBrush().color, BrushStyle::kClear});
    if (halftone) {
      --r, --b;
      return halftoneSides(Color, Color);
    }
    if (visible(0) && visible(1) && visible(2) && visible(3)) {
      // One frame drawn inside the rectangle.
      for (int i = 0; i < w && l + i < r - i && t + i < b - i; ++i) c.Rectangle(Rect{l + i, t + i, r - i, b - i});
      return;
    }
    --r, --b;
    const bool overlapping = FOptions.Contains(xntoOverlappingCorners);
    for (int i = 0; i < w; ++i) {
      if (overlapping) {
        // Each side at distance i over its full length.
        if (visible(0)) VLine(c, Left + i, Top, Bottom, ClipRect);
        if (visible(1)) Line(c, Left, Top + i, Right, Top + i);
        if (visible(2)) VLine(c, Right - 1 - i, Top, Bottom, ClipRect);
        if (visible(3)) Line(c, Left, Bottom - 1 - i, Right, Bottom - 1 - i);
        continue;
      }
      if (visible(0)) VLine(c, l, t, b + 1, ClipRect);
      if (visible(1)) Line(c, l, t, r + 1, t);
      if (visible(2)) VLine(c, r, t, b + 1, ClipRect);
      if (visible(3)) Line(c, l, b, r + 1, b);
      ++l, ++t, --r, --b;
    }
    return;
  }
  // 3-D: light and dark sides.
  --r, --b;
  const int w = GetDevY(Width);
  TColor topLeft, bottomRight;
  const TColor highlight = BackgroundColor == clBtnHighlight ? clBtnFace : clBtnHighlight;
  switch (Style) {
    case xntbRaised: topLeft = highlight, bottomRight = clBtnShadow; break;
    case xntbLowered: topLeft = clBtnShadow, bottomRight = highlight; break;
    case xntbRaisedColor: topLeft = LightColor, bottomRight = Color; break;
    default: topLeft = Color, bottomRight = LightColor; break;
  }
  if (halftone) return halftoneSides(topLeft, bottomRight);
  for (int i = 0; i < w && l <= r && t <= b; ++i) {
    c.SetPen(Pen{topLeft, 1, PenStyle::kSolid});
    if (visible(1)) Line(c, l, t, r + 1, t);
    if (visible(0)) VLine(c, l, t, b + 1, ClipRect);
    c.SetPen(Pen{bottomRight, 1, PenStyle::kSolid});
    if (visible(3)) Line(c, l, b, r + 1, b);
    if (visible(2)) VLine(c, r, t, b + 1, ClipRect);
    ++l, ++t, --r, --b;
  }
}

}  // namespace lumen
