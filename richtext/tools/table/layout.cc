// Table layout: column widths from the cells' minimum widths and the best
// widths in pixels and percent, row heights from the laid-out cells, every
// cell's box, and the hit tests over the result. No drawing here.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"

namespace lumen {

namespace {

using Cells = TXNTableRows;

// Stored geometry is whatever int a file, a paste or a dialog carried, and a
// table can have a million columns: products and sums are taken in 64 bits
// and every length kept is held inside kExtent. Below the limit the results
// are the int ones.
constexpr int64_t kExtent = kXnTableMaxLength;

// Negative values pass through too: a wanted width less its padding can fall below zero, and
// callers test for that.
int Fit(int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, -kExtent, kExtent)); }

// MulDiv's rounding (halves away from zero) over 64-bit sums: the product
// is taken in 128 bits, the result held inside int64.
int64_t MulDiv64(int64_t Number, int64_t Numerator, int64_t Denominator) {
  __extension__ using Wide = __int128;
  // A zero denominator gives -1, so callers that may have nothing to divide by check it first.
  if (Denominator == 0) return -1;
  const Wide product = static_cast<Wide>(Number) * Numerator;
  Wide quotient = product / Denominator;
  const Wide remainder = product % Denominator;
  const Wide half = 2 * (remainder < 0 ? -remainder : remainder);
  // Doubling the remainder finds the halves without fractions: 7 * 1 / 2 leaves quotient 3 and
  // remainder 1, 2 >= 2, so the result is 4, and -7 gives -4.
  if (half >= (Denominator < 0 ? -static_cast<Wide>(Denominator) : static_cast<Wide>(Denominator)))
    quotient += (product < 0) != (Denominator < 0) ? -1 : 1;
  if (quotient > INT64_MAX) return INT64_MAX;
  if (quotient < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(quotient);
}

// The sum is clamped before the int conversion, so callers can pass 64-bit sums of several lengths
// and have them scaled, and rounded, once.
int DevX(const TXNTableItemInfo& T, int64_t X) { return T.GetDevX(Fit(X)); }
int DevY(const TXNTableItemInfo& T, int64_t Y) { return T.GetDevY(Fit(Y)); }

// Column assignment levels of one width pass.
enum : int { kLevelNone = 0, kLevelPixel = 1, kLevelPercent = 2 };

// The sign of FBestWidth picks its unit: above zero pixels, below zero percent, zero nothing. One
// percentage in the column cancels its pixel widths: 80, 120 and -50 give 0, while 80 and 120
// alone give 120. Spanning cells are left to the span steps.
int GetPixelColWidth(const Cells& rows, int Col) {
  int w = 0;
  for (int r = 0; r < rows.Count(); ++r) {
    const TXNTableCellData* cell = rows.Cell(r, Col);
    if (!cell || cell->FColSpan > 1) continue;
    if (cell->FBestWidth < 0) return 0;
    w = std::max(w, cell->FBestWidth);
  }
  return w;
}

// The largest percentage wins and pixel cells beside it are ignored. With a TableWidth of 600, a
// stored -25 gives 150; the division drops fractions.
int GetPercentColWidth(const Cells& rows, int Col, int TableWidth) {
  int w = 0;
  for (int r = 0; r < rows.Count(); ++r) {
    const TXNTableCellData* cell = rows.Cell(r, Col);
    if (cell && cell->FColSpan <= 1 && cell->FBestWidth < 0)
      w = std::max(w, Fit(int64_t{TableWidth} * -int64_t{cell->FBestWidth} / 100));
  }
  return w;
}

}  // namespace

// FWidth is the cell's box with its padding, so the content gets what is left after both sides,
// never below zero. A cell outside a table has no padding to take off.
int TXNTableCellData::GetWidth() {
  const TXNTableItemInfo* table = GetTable();
  return table ? std::max(Fit(int64_t{FWidth} - 2 * int64_t{table->GetCellPadding()}), 0) : FWidth;
}

int TXNTableCellData::GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas) {
  // A negative FMinWidth marks a stale measurement. Only the screen's minimum is kept; a call with
  // a device measures again, because its fonts and scale give another number that must not replace
  // the screen's.
  if (!Sad && FMinWidth >= 0) return FMinWidth;
  if (TXNTableItemInfo* table = GetTable()) ++table->CellLayouts;
  const int w = CalculateMinDocWidthPlus(Sad, Canvas);
  if (!Sad) FMinWidth = w;
  return w;
}

// cursad selects the scale for the whole layout pass. Null means screen units unchanged; otherwise
// 10 at 96 to 600 pixels per inch is 62.5 and becomes 63.
int TXNTableItemInfo::GetDevX(int X) const {
  return cursad ? Fit(MulDiv64(Fit(X), cursad->ppixDevice, cursad->ppixScreen)) : Fit(X);
}
int TXNTableItemInfo::GetDevY(int Y) const {
  return cursad ? Fit(MulDiv64(Fit(Y), cursad->ppiyDevice, cursad->ppiyScreen)) : Fit(Y);
}

// The width that belongs to neither content nor padding: the gaps between columns, the outer
// border with its spacing on both sides, and two borders per column. Three columns with spacing 2,
// cell border 1, table border 1 and border spacing 2 give 4 + 6 + 6 = 16. Callers add the padding
// themselves.
int TXNTableItemInfo::GetHorzExtra() const {
  const int64_t n = FRows->GetColCount();
  return DevX(*this, (n - 1) * FCellHSpacing + (int64_t{GetBordWidth()} + FBorderHSpacing) * 2 +
                         n * GetCellBordWidth() * 2);
}

namespace {

// One width pass over a table: the column widths being worked out and what
// the spreading steps share.
struct WidthPass {
  TXNTableItemInfo& t;
  // Spread and the steps around it work directly on F.ColWidths, which holds content widths
  // without padding.
  TXNTableItemFormattingInfo& F;
  Canvas* canvas;
  // One level per column. It may stay empty in a pass that spreads minimums only, since that path
  // does not read it.
  std::vector<int> levels;
  // The sum of the minimum widths. Spreading minimums adds its growth here, so the sum stays in
  // step with the columns.
  int64_t MinColsWidth = 0;
  // The room left above the minimums. Each step that widens a column takes from it, and the later
  // steps run only while some remains.
  int64_t ExtraWidth = 0;
  // AssignedCount is the number of columns that already have a width of their own, FixedWidthCount
  // those that got it in pixels. The leftover room is shared out by these two.
  int AssignedCount = 0, FixedWidthCount = 0;
  // When set, the columns define the table's width, so widening them is not limited by ExtraWidth.
  bool FixedWidth = false;

  // Spanning cells are skipped here and handled by Spread once each column has its own minimum.
  int MinColWidth(int Col) const {
    int w = 0;
    for (int r = 0; r < t.Rows().Count(); ++r) {
      TXNTableCellData* cell = t.Rows().Cell(r, Col);
      if (cell && cell->FColSpan <= 1) w = std::max(w, cell->GetMinWidth(t.cursad, canvas));
    }
    return w;
  }

  // Widens the columns under a spanning cell at Col to hold W. Minimums:
  // every spanned column takes part; otherwise those of the lowest level up
  // to Limit, and the table's extra width pays.
  void Spread(int Col, int Span, int W, bool Minimums, int Limit) {
    const int64_t P = t.GetCellPadding(), CB = t.GetCellBordWidth();
    // a is one column's padding, b is all a spanned column adds besides its width: borders, the
    // gap after it and the padding.
    const int64_t a = DevX(t, 2 * P), b = DevX(t, 2 * CB + t.FCellHSpacing + 2 * P);
    std::vector<bool> eligible(static_cast<size_t>(Span), Minimums);
    if (!Minimums) {
      bool any = false;
      // The limit rises one level at a time and stops at the first that matches, so columns
      // without a width grow before pixel ones, and those before percentage ones. If the spanned
      // columns all lie above Limit, nothing is widened.
      for (int lim = 0; lim <= Limit && !any; ++lim)
        for (int i = 0; i < Span; ++i)
          if (levels[Col + i] <= lim) eligible[i] = any = true;
      if (!any) return;
    }
    // The loop counts a gap and a pair of borders for each column, one more than lie inside the
    // span, so one set is taken off first. Widths 40 and 60 with padding 2, border 1 and spacing 3
    // give -5 + 49 + 69 = 113.
    int64_t have = DevX(t, -int64_t{t.FCellHSpacing} - 2 * CB), denominator = 0;
    for (int i = 0; i < Span; ++i) {
      have += b + F.ColWidths[Col + i];
      if (eligible[i]) denominator += F.ColWidths[Col + i] + a;
    }
    if (have >= W + a) return;
    int64_t shortage = W + a - have;
    if (!Minimums && !FixedWidth) {
      // The span takes no more than the room that is left, so it may end up narrower than W.
      shortage = std::min(shortage, ExtraWidth);
      ExtraWidth -= shortage;
    }
    // The eligible columns, padding included, grow in proportion from denominator to numerator. In
    // the example above a W of 130 needs 134, a shortage of 21: 108 must become 129, so 44 grows
    // to 53 and 64 to 76, which are widths 49 and 72.
    int64_t numerator = shortage + denominator;
    for (int i = 0; i < Span; ++i) {
      if (!eligible[i]) continue;
      int& w = F.ColWidths[Col + i];
      const int64_t number = w + a;
      // Dividing what remains by what remains leaves no rounding error: at the last column number
      // equals denominator and it takes the exact rest. If widths and padding are all zero, the
      // first eligible column takes everything.
      const int64_t g = denominator > 0 ? MulDiv64(number, numerator, denominator) : numerator;
      w = Fit(g - a);
      numerator -= g;
      denominator -= number;
      // The growth is taken from the clamped width, so the sum matches what the column really got.
      if (Minimums) MinColsWidth += w + a - number;
    }
  }

  // Each spanning cell accepted by want (its best width), row by row.
  template <class Want>
  void Spans(Want want, int Limit, int Level) {
    Cells& rows = t.Rows();
    for (int r = 0; r < rows.Count(); ++r)
      for (int c = 0; c < rows.GetColCount(); ++c) {
        TXNTableCellData* cell = rows.Cell(r, c);
        if (!cell || cell->FColSpan <= 1) continue;
        int W;
        // want fills W and says whether the cell takes part; W has no meaning when it refuses.
        if (!want(*cell, W)) continue;
        Spread(c, cell->FColSpan, W, false, Limit);
        // The levels are set after the spreading, so this span still sees its columns as free,
        // while later spans find them taken. A column that already has a level keeps it.
        for (int i = c; i < c + cell->FColSpan; ++i)
          if (levels[i] == kLevelNone) {
            levels[i] = Level;
            ++AssignedCount;
            if (Level == kLevelPixel) ++FixedWidthCount;
          }
      }
  }
};

}  // namespace

int TXNTableItemInfo::GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas, TCustomXNData*) const {
  const TXNScreenAndDevice* old = cursad;
  // The DevX and DevY helpers read cursad, so it is switched before the first measurement; the
  // restore object puts the old one back on each return.
  cursad = Sad;
  TCursadRestore restore{this, old};
  const int64_t B = GetBordWidth(), P = GetCellPadding();
  const int n = FRows->GetColCount();
  if (FRows->Empty()) return DevX(*this, (B + FBorderHSpacing) * 2);
  auto* self = const_cast<TXNTableItemInfo*>(this);
  // The widths go into a scratch layout, so asking for the minimum leaves the stored column widths
  // alone.
  TXNTableItemFormattingInfo scratch;
  WidthPass pass{*self, scratch, Canvas, {}};
  scratch.ColWidths.resize(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    int w = pass.MinColWidth(c);
    // A table without a best width of its own cannot go below its columns' pixel widths, so they
    // count as minimums here. In the layout pass they are wishes, met only as far as there is room
    // or the table is of fixed width.
    if (FBestWidth == 0) w = std::max(w, GetDevX(GetPixelColWidth(*FRows, c)));
    scratch.ColWidths[c] = w;
    pass.MinColsWidth += w;
  }
  // Spans come after all the single columns, because Spread compares the span with the finished
  // widths under it.
  for (int r = 0; r < FRows->Count(); ++r)
    for (int c = 0; c < n; ++c) {
      TXNTableCellData* cell = FRows->Cell(r, c);
      if (!cell || cell->FColSpan <= 1) continue;
      int W = cell->GetMinWidth(cursad, Canvas);
      // A percentage is negative and loses to the measured minimum.
      if (FBestWidth == 0) W = std::max(W, GetDevX(cell->FBestWidth));
      pass.Spread(c, cell->FColSpan, W, true, 0);
    }
  // The best width in pixels is a lower bound for the table. A percentage is negative and does not
  // raise the result.
  return std::max(Fit(DevX(*this, n * P * 2) + int64_t{GetHorzExtra()} + pass.MinColsWidth), GetDevX(FBestWidth));
}

void TXNTableItemInfo::OnDocWidthChange(int DocWidth, TXNDrawLineInfo& DrawLine, bool Printing, Canvas& Canvas,
                                        TCustomXNData*, const TXNScreenAndDevice* Sad, int& HShift,
                                        bool NoCaching) {
  HShift = 0;
  if (!Printing) {
    // An edit makes both the widths and the cells' minimums old. Zeroing FWidth defeats the early
    // return in InternalOnDocWidthChange, and the stale marks force the cells to be measured
    // again.
    if (FState.Contains(xntsModified)) {
      FState.Exclude(xntsModified);
      Fmt.FWidth = 0;
      for (TXNTableCellData* cell : FRows->ReadingOrder()) cell->MinWidthStale();
    }
    // CellChanged repeats the layout later without being told the line's width, so it is kept
    // here.
    LastDocWidth = DocWidth;
    InternalOnDocWidthChange(DocWidth, Fmt, NoCaching, Canvas);
    return;
  }
  // The document lays out for the printer: the same pass at its scale,
  // into the print draw line's layout with the cells' printed copies.
  const TXNScreenAndDevice* old = cursad;
  TCursadRestore restore{this, old};
  // A print draw line brings its own device and layout, which can be reused when the same target
  // width comes again. The screen layout in Fmt is not touched.
  if (auto* info = dynamic_cast<TXNTablePrintInfo*>(&DrawLine)) {
    cursad = &info->sad;
    InternalOnDocWidthChange(DocWidth, info->Fmt, false, Canvas);
    DrawLine.SetSize(info->Fmt.FWidth, info->Fmt.FHeight);
    return;
  }
  cursad = Sad;
  // Without a print draw line only the size is needed: the layout is a local one, thrown away
  // after its width and height are passed on.
  TXNTableItemFormattingInfo printed;
  InternalOnDocWidthChange(DocWidth, printed, true, Canvas);
  DrawLine.SetSize(printed.FWidth, printed.FHeight);
}

// True when the columns' pixel widths alone settle the table's width: each column needs a pixel
// width ending at it, and one percentage anywhere is enough to refuse.
bool TXNTableItemInfo::IsFixedWidthTable() const {
  const int m = FRows->Count(), n = FRows->GetColCount();
  for (int c = 0; c < n; ++c)
    if (FRows->IsEmptyCols(0, c, 1, m, c, 1)) return false;
  for (int c = 0; c < n; ++c) {
    bool fixed = false;
    for (int r = 0; r < m; ++r) {
      int mr, mc;
      const TXNTableCellData* main = FRows->GetMainCell(r, c, mr, mc);
      if (!main) continue;
      if (main->FBestWidth < 0) return false;
      // A spanning cell settles only its last column. A 300 pixel cell over columns 1 to 3 fixes
      // column 3; columns 1 and 2 need widths from other cells.
      if (mc + main->FColSpan - 1 == c && main->FBestWidth > 0) fixed = true;
    }
    if (!fixed) return false;
  }
  return true;
}

void TXNTableItemInfo::InternalOnDocWidthChange(int DocWidth, TXNTableItemFormattingInfo& F, bool NoCaching,
                                                Canvas& Canvas) {
  const int64_t B = GetBordWidth(), P = GetCellPadding();
  const int n = FRows->GetColCount(), m = FRows->Count();
  if (FRows->Empty()) {
    // With no cells there is only the outer border and its spacing, on both sides.
    F.QuickClear();
    F.FWidth = DevX(*this, (B + FBorderHSpacing) * 2);
    F.FHeight = DevY(*this, (B + FBorderVSpacing) * 2);
    return;
  }
  bool FixedWidth = false;
  if (FBestWidth > 0) {
    // The table's own width replaces the line's: pixels are scaled to the device, and a percentage
    // is taken of the line, so -50 on a line of 800 gives 400.
    DocWidth = GetDevX(FBestWidth);
  } else if (FBestWidth < 0) {
    // Wide enough that a stored percentage of a huge line cannot overflow.
    const int64_t share = static_cast<int64_t>(DocWidth) * -static_cast<int64_t>(FBestWidth) / 100;
    DocWidth = Fit(share);
  } else {
    FixedWidth = IsFixedWidthTable();
    // Zero stands for any line width, so a fixed table keeps the same target, and its layout, when
    // the document is resized.
    if (FixedWidth) DocWidth = 0;
  }
  // The target, not the result: a table wider than its line or of fixed
  // width would otherwise be laid out at every format of its document.
  if (F.FWidth != 0 && DocWidth == F.FTargetWidth && !NoCaching && static_cast<int>(F.ColWidths.size()) == n &&
      static_cast<int>(F.RowHeights.size()) == m)
    return;
  F.FTargetWidth = DocWidth;
  F.FWidth = DocWidth;
  int SumColWidth = 0, PureWidth = 0;
  if (!FixedWidth) {
    // SumColWidth is the room for the columns with their padding and is what cell percentages
    // refer to; PureWidth is the room for content alone and is compared with the minimums. A fixed
    // table uses neither.
    SumColWidth = Fit(int64_t{F.FWidth} - GetHorzExtra());
    PureWidth = Fit(int64_t{SumColWidth} - DevX(*this, n * P * 2));
  }
  F.QuickClear();
  F.ColWidths.assign(static_cast<size_t>(n), 0);
  WidthPass pass{*this, F, &Canvas, std::vector<int>(static_cast<size_t>(n), kLevelNone)};
  pass.FixedWidth = FixedWidth;
  // Minimums first, single columns and then spans: what follows only hands out the room above
  // them, so no column drops below its content.
  for (int c = 0; c < n; ++c) {
    F.ColWidths[c] = pass.MinColWidth(c);
    pass.MinColsWidth += F.ColWidths[c];
  }
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) {
      TXNTableCellData* cell = FRows->Cell(r, c);
      if (cell && cell->FColSpan > 1) pass.Spread(c, cell->FColSpan, cell->GetMinWidth(cursad, &Canvas), true, 0);
    }

  if (!FixedWidth && pass.MinColsWidth >= PureWidth) {
    // The columns stay at their minimums and the table grows by the overflow: a target of 400 with
    // 380 for content and minimums of 450 becomes 470. Best widths of the cells are not looked at.
    F.FWidth = Fit(F.FWidth + pass.MinColsWidth - PureWidth);  // the content is wider than the room
  } else {
    // Percentage columns, then the spans with a percentage.
    if (!FixedWidth) {
      pass.ExtraWidth = PureWidth - pass.MinColsWidth;
      std::vector<int> want(static_cast<size_t>(n));
      int64_t total = 0;
      for (int c = 0; c < n; ++c)
        total += want[c] = Fit(int64_t{GetPercentColWidth(*FRows, c, SumColWidth)} - DevX(*this, 2 * P));
      if (total != 0) {
        // The starting room is kept for the scaling, since ExtraWidth shrinks inside the loop and
        // would make later columns narrower than earlier ones of equal percentage.
        const int64_t extra0 = pass.ExtraWidth;
        for (int c = 0; c < n && pass.ExtraWidth > 0; ++c) {
          // Wishes are scaled down only when they exceed the room: 200 and 400 with 300 to spare
          // become 100 and 200, with 900 they stay.
          const int w = Fit(MulDiv64(want[c], extra0, std::max(total, extra0)));
          if (w > 0) {
            pass.levels[c] = kLevelPercent;
            ++pass.AssignedCount;
          }
          if (F.ColWidths[c] < w) {
            // A column can reach its own width plus all the room left, and only the growth is paid
            // for: 40 wide, wanting 120 with 50 left, it stops at 90 and the room is used up.
            const int64_t room = F.ColWidths[c] + pass.ExtraWidth;
            F.ColWidths[c] = static_cast<int>(std::min<int64_t>(w, room));
            pass.ExtraWidth = room - F.ColWidths[c];
          }
        }
      }
      if (pass.ExtraWidth > 0)
        pass.Spans(
            [&](const TXNTableCellData& cell, int& W) {
              // The padding comes off here because Spread adds it back when it compares the span
              // with its columns.
              W = Fit(MulDiv64(-int64_t{cell.FBestWidth}, SumColWidth, 100) - DevX(*this, 2 * P));
              return cell.FBestWidth < 0;
            },
            kLevelPercent, kLevelPercent);
    }
    // Pixel columns, then the spans with pixels.
    if (FixedWidth || pass.ExtraWidth > 0) {
      for (int c = 0; c < n; ++c) {
        // A column that got a percentage, its own or through a span, keeps it; pixels do not
        // override it.
        if (pass.levels[c] != kLevelNone) continue;
        const int w = GetDevX(GetPixelColWidth(*FRows, c));
        if (w > 0) {
          pass.levels[c] = kLevelPixel;
          ++pass.AssignedCount, ++pass.FixedWidthCount;
        }
        if (F.ColWidths[c] < w) {
          if (FixedWidth) {
            // Nothing limits a fixed table, so the column takes its full pixel width and the
            // table's width is summed up afterwards.
            F.ColWidths[c] = w;
          } else {
            const int64_t room = F.ColWidths[c] + pass.ExtraWidth;
            F.ColWidths[c] = static_cast<int>(std::min<int64_t>(w, room));
            pass.ExtraWidth = room - F.ColWidths[c];
            if (pass.ExtraWidth == 0) break;
          }
        }
      }
    }
    if (FixedWidth || pass.ExtraWidth > 0)
      pass.Spans(
          [&](const TXNTableCellData& cell, int& W) {
            // With the limit at the pixel level, these spans never widen percentage columns.
            W = GetDevX(cell.FBestWidth);
            return cell.FBestWidth > 0;
          },
          kLevelPixel, kLevelPixel);
    if (FixedWidth) {
      int64_t sum = 0;
      for (int w : F.ColWidths) sum += w;
      // The borders, gaps and paddings go on top of the content widths, the reverse of how
      // PureWidth was worked out.
      F.FWidth = Fit(GetHorzExtra() + DevX(*this, n * P * 2) + sum);
    } else if (pass.ExtraWidth > 0) {
      if (pass.AssignedCount < n) {
        // Evenly to the columns without a width, the rest to the last.
        for (int c = 0; c < n && pass.ExtraWidth > 0; ++c) {
          if (pass.levels[c] != kLevelNone) continue;
          // Each free column gets an equal part of what is left, so the last one takes the
          // remainder: 100 over three columns gives 33, 33 and 34. The divisor is at least 1 while
          // a column without a level remains.
          const int64_t share = pass.ExtraWidth / (n - pass.AssignedCount);
          F.ColWidths[c] = Fit(F.ColWidths[c] + share);
          pass.ExtraWidth -= share;
          ++pass.AssignedCount;
        }
      } else {
        // By weight: the percentages when no column has pixels, else the
        // pixel columns.
        const bool byPercent = pass.FixedWidthCount == 0;
        std::vector<int> weight(static_cast<size_t>(n), 0);
        int64_t denominator = 0;
        for (int c = 0; c < n; ++c) {
          if (IsPercentWidthColumn(c) != byPercent) continue;
          // The lower bound of 1 lets a chosen column with no usable width still take part, and
          // leaves 0 to mark the ones left out. Pixel weights need no scaling, since only their
          // ratio counts.
          weight[c] = std::max(byPercent ? Fit(int64_t{GetPercentColWidth(*FRows, c, SumColWidth)} - DevX(*this, 2 * P))
                                         : GetPixelColWidth(*FRows, c),
                               1);
          denominator += weight[c];
        }
        for (int c = 0; c < n && pass.ExtraWidth > 0; ++c) {
          if (weight[c] == 0) continue;
          // Room and weights both shrink as they are used: 100 by weights 100 and 200 gives 33,
          // then 67 * 200 / 200 = 67, with nothing lost to rounding.
          int64_t share = Fit(MulDiv64(pass.ExtraWidth, weight[c], denominator));
          if (byPercent) share = std::min(share, pass.ExtraWidth);
          F.ColWidths[c] = Fit(F.ColWidths[c] + share);
          pass.ExtraWidth -= share;
          denominator -= weight[c];
        }
      }
    }
  }
  // This must come before the heights: it lays out the cells at their new widths, and the row
  // heights are read from the result.
  UpdateCellXCoords(F, NoCaching, Canvas);

  UpdateRowHeights(F);
}

void TXNTableItemInfo::UpdateRowHeights(TXNTableItemFormattingInfo& F) {
  const int64_t B = GetBordWidth(), CB = GetCellBordWidth(), P = GetCellPadding();
  const int n = FRows->GetColCount(), m = FRows->Count();
  // Heights: the rows, then the row spans stretching them.
  int64_t height = DevY(*this, (B + P * m + FBorderVSpacing) * 2 + int64_t{FCellVSpacing} * (m - 1) + CB * m * 2);
  F.RowHeights.assign(static_cast<size_t>(m), 0);
  const bool printing = F.Printing();
  // The printed copies lie row by row in one list, so slot (r, c) is at r * n + c.
  auto copyOf = [&](int r, int c) { return printing ? F.Rows[static_cast<size_t>(r) * n + c].get() : nullptr; };
  for (int r = 0; r < m; ++r) {
    int h = 0;
    if (printing) {
      // The best height, raised to what the printed copies need.
      for (int c = 0; c < n; ++c) {
        const TXNTableCellData* cell = FRows->Cell(r, c);
        // A negative best height counts as none. Cells with a row span wait until the single rows
        // are known.
        if (cell && cell->FRowSpan <= 1) h = std::max(h, GetDevY(std::max(cell->FBestHeight, 0)));
      }
      for (int c = 0; c < n; ++c) {
        const TXNTableCellData* cell = FRows->Cell(r, c);
        if (const TRectPtblXNData* copy = copyOf(r, c); cell && copy && cell->FRowSpan == 1)
          h = std::max(h, copy->DocumentHeight);
      }
      // A row with nothing in it still gets a height of 10 screen pixels, scaled to the printer.
      F.RowHeights[r] = std::max(h, GetDevY(10));
    } else {
      for (int c = 0; c < n; ++c) {
        const TXNTableCellData* cell = FRows->Cell(r, c);
        // Cell heights come from the kept screen layout, so recomputing the rows lays out no cell.
        if (cell && cell->FRowSpan <= 1) h = std::max(h, cell->GetCellHeight());
      }
      F.RowHeights[r] = GetDevY(h == 0 ? 10 : h);
    }
    height += F.RowHeights[r];
  }
  // What a spanned row adds besides its content: two borders, the gap after it and its padding.
  const int64_t a = DevY(*this, 2 * CB + FCellVSpacing + 2 * P);
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) {
      const TXNTableCellData* cell = FRows->Cell(r, c);
      if (!cell || cell->FRowSpan <= 1) continue;
      const int last = r + cell->FRowSpan - 1;
      int64_t need = DevY(*this, cell->GetCellHeight() + 2 * P);
      if (printing) {
        // The printed copy's height is already in device units; only the best height and the
        // padding are scaled.
        need = GetDevY(std::max(cell->FBestHeight, 10));
        if (const TRectPtblXNData* copy = copyOf(r, c)) need = std::max<int64_t>(need, copy->DocumentHeight);
        need += DevY(*this, 2 * P);
      }
      // As with columns, the set of borders and the gap outside the span are taken off in advance.
      // Rows of 20 and 20 with padding 2, border 1 and spacing 2 give -4 + 28 + 28 = 52.
      int64_t have = DevY(*this, -int64_t{FCellVSpacing} - 2 * CB);
      for (int i = r; i <= last; ++i) have += a + F.RowHeights[i];
      if (have >= need) continue;
      int64_t shortage = need - have;
      height += shortage;
      // Rows holding a cell that ends inside the span keep their height
      // when other rows can take the shortage.
      std::vector<bool> holds(static_cast<size_t>(cell->FRowSpan), false);
      bool all = true;
      for (int i = r; i <= last; ++i) {
        // Only cells starting in the row are found here. One that ends at or above the span's last
        // row marks the row as sized by its own content.
        for (int k = 0; k < n && !holds[i - r]; ++k) {
          const TXNTableCellData* other = FRows->Cell(i, k);
          if (other && i + other->FRowSpan - 1 <= last) holds[i - r] = true;
        }
        // The row the span starts in counts as held too, so it grows only when all the rows do.
        if (i == r) holds[0] = true;
        all = all && holds[i - r];
      }
      int64_t denominator = 0;
      for (int i = r; i <= last; ++i)
        if (all || !holds[i - r]) denominator += F.RowHeights[i];
      for (int i = r; i <= last; ++i) {
        if (!(all || !holds[i - r])) continue;
        const int old = F.RowHeights[i];
        // Shared by height, with the rest to the last row taking part: rows of 20 and 40 short of
        // 30 get 10 and 20. If the heights add up to zero, the first of them takes all of it.
        const int64_t d = denominator > 0 ? MulDiv64(old, shortage, denominator) : shortage;
        F.RowHeights[i] = Fit(old + d);
        shortage -= d;
        denominator -= old;
      }
    }
  F.FHeight = Fit(height);
  // Positions come last, since the spans may have stretched any of the rows.
  UpdateCellYCoords(F);
}

void TXNTableItemInfo::UpdateCellXCoords(TXNTableItemFormattingInfo& F, bool NoCaching, Canvas& Canvas) {
  const int64_t B = GetBordWidth(), CB = GetCellBordWidth(), P = GetCellPadding();
  const int n = FRows->GetColCount();
  // Borders, paddings and gaps of all the columns are scaled as one length and then dealt out, so
  // rounding does not add up from column to column on a printer.
  const int64_t AllDH0 = DevX(*this, n * ((CB + P) * 2 + FCellHSpacing));
  int64_t AllDH = AllDH0;
  int64_t x = DevX(*this, B + FBorderHSpacing + CB);
  F.ColStarts.assign(static_cast<size_t>(n), 0);
  for (int c = 0; c < n; ++c) {
    F.ColStarts[c] = Fit(x);
    // Integer shares of the rest: 10 over three columns is 3, 3 and 4, so the total comes out
    // exact.
    const int64_t share = AllDH / (n - c);
    AllDH -= share;
    x += share + F.ColWidths[c];
  }
  if (F.Printing()) {
    // The printed copies get their content rectangles and are laid out
    // on the printer's surface at their widths.
    const int64_t dp = DevX(*this, P);
    for (int r = 0; r < FRows->Count(); ++r)
      for (int c = 0; c < n; ++c) {
        TXNTableCellData* cell = FRows->Cell(r, c);
        TRectPtblXNData* copy = F.Rows[static_cast<size_t>(r) * n + c].get();
        if (!cell || !copy) continue;
        // The cell's box: its columns' content, its own padding, and for each further column an
        // average part of the borders, paddings and gaps lying between.
        int64_t width = F.ColWidths[c] + DevX(*this, 2 * P) + MulDiv64(AllDH0, cell->FColSpan - 1, n);
        for (int i = c + 1; i < c + cell->FColSpan; ++i) width += F.ColWidths[i];
        copy->DX = Fit(F.ColStarts[c] + dp);
        // The copy is given the content width only, since DX already steps over the left padding.
        copy->FormatAt(Canvas, Fit(width - 2 * dp));
      }
    return;
  }
  if (cursad || &F != &Fmt) return;  // cell boxes belong to the screen layout
  for (int r = 0; r < FRows->Count(); ++r)
    for (int c = 0; c < n; ++c) {
      TXNTableCellData* cell = FRows->Cell(r, c);
      if (!cell) continue;
      int64_t wide = F.ColWidths[c] + DevX(*this, 2 * P) + MulDiv64(AllDH0, cell->FColSpan - 1, n);
      for (int i = c + 1; i < c + cell->FColSpan; ++i) wide += F.ColWidths[i];
      const int width = Fit(wide);
      cell->FLeft = F.ColStarts[c];
      const bool resized = cell->FWidth != width;
      cell->FWidth = width;
      // A new width breaks the lines differently, so the cell is laid out again; a cell that
      // merely moved keeps its lines. An empty DrawItems means it has not been laid out yet.
      if (resized || NoCaching || cell->DrawItems.Count() == 0) {
        ++CellLayouts;
        cell->Format_(false, true, true, 0, &Canvas, false, NoCaching);
      }
    }
}

void TXNTableItemInfo::UpdateCellYCoords(TXNTableItemFormattingInfo& F) {
  const int64_t B = GetBordWidth(), CB = GetCellBordWidth(), P = GetCellPadding();
  const int m = FRows->Count();
  const int64_t AllDV0 = DevY(*this, ((CB + P) * 2 + FCellVSpacing) * m);
  int64_t AllDV = AllDV0;
  int64_t y = DevY(*this, B + FBorderVSpacing + CB);
  F.RowStarts.assign(static_cast<size_t>(m), 0);
  // Cells have one box each and it belongs to the screen, so a device or a scratch layout only
  // fills the row starts.
  const bool boxes = !cursad && &F == &Fmt && !F.Printing();
  const int n = FRows->GetColCount();
  for (int r = 0; r < m; ++r) {
    F.RowStarts[r] = Fit(y);
    if (F.Printing())
      for (int c = 0; c < n; ++c) {
        TXNTableCellData* cell = FRows->Cell(r, c);
        TRectPtblXNData* copy = F.Rows[static_cast<size_t>(r) * n + c].get();
        if (!cell || !copy) continue;
        int64_t height = F.RowHeights[r] + DevY(*this, 2 * P) + MulDiv64(AllDV0, cell->FRowSpan - 1, m);
        for (int i = r + 1; i < r + cell->FRowSpan; ++i) height += F.RowHeights[i];
        // The copy gets the rectangle inside the padding, while the cell's own box below includes
        // it.
        copy->DY = Fit(y + DevY(*this, P));
        copy->Height = Fit(height - 2 * int64_t{DevY(*this, P)});
      }
    if (boxes)
      for (int c = 0; c < FRows->GetColCount(); ++c) {
        TXNTableCellData* cell = FRows->Cell(r, c);
        if (!cell) continue;
        int64_t height = F.RowHeights[r] + DevY(*this, 2 * P) + MulDiv64(AllDV0, cell->FRowSpan - 1, m);
        for (int i = r + 1; i < r + cell->FRowSpan; ++i) height += F.RowHeights[i];
        cell->FTop = Fit(y);
        cell->FHeight = Fit(height);
      }
    // The same dealing out as for the columns, so the last row absorbs the rounding.
    const int64_t share = AllDV / (m - r);
    y += F.RowHeights[r] + share;
    AllDV -= share;
  }
}

bool TXNTableItemInfo::CellChanged(int Row, int Col, Canvas& Canvas) {
  TXNTableCellData* cell = FRows->Cell(Row, Col);
  const int m = FRows->Count();
  // False means there is no layout that could be updated and nothing was done; the caller then
  // needs a full one.
  if (!cell || static_cast<int>(Fmt.RowHeights.size()) != m || Fmt.FWidth == 0) return false;
  // The columns change only when the column's minimum does: the other
  // cells' kept minimums decide that without measuring them.
  const int oldMin = cell->FMinWidth;
  cell->MinWidthStale();
  const int newMin = cell->GetMinWidth(nullptr, &Canvas);
  // A changed minimum of a spanning cell can move several columns, and without an old minimum
  // there is nothing to compare, so both go straight to the full layout.
  bool columns = newMin != oldMin && (cell->FColSpan > 1 || oldMin < 0);
  if (newMin != oldMin && !columns) {
    int others = 0;
    for (int r = 0; r < m && !columns; ++r) {
      const TXNTableCellData* other = FRows->Cell(r, Col);
      if (!other || other == cell || other->FColSpan > 1) continue;
      if (other->FMinWidth < 0) columns = true;
      others = std::max(others, other->FMinWidth);
    }
    // What counts is the column's largest minimum. With another cell at 50, a change from 40 to 45
    // alters nothing, but one from 40 to 60 widens the column.
    columns = columns || std::max(others, newMin) != std::max(others, oldMin);
  }
  if (columns) {
    // Caching is off, because the line's width is the same as before and the early return would
    // keep the old columns.
    InternalOnDocWidthChange(LastDocWidth, Fmt, true, Canvas);
    return true;
  }
  ++CellLayouts;
  // The column keeps its width, so this is the only cell to lay out.
  cell->Format_(false, true, true, 0, &Canvas, false, false);
  if (cell->FRowSpan > 1) {
    UpdateRowHeights(Fmt);
    return true;
  }
  // The row's height from its cells' kept heights; the rows below move.
  int h = 0;
  bool spanned = false;
  for (int c = 0; c < FRows->GetColCount(); ++c) {
    const TXNTableCellData* other = FRows->Cell(Row, c);
    if (other && other->FRowSpan <= 1) h = std::max(h, other->GetCellHeight());
    int mr, mc;
    // A slot covered from above or from the left has no cell of its own; its main cell tells
    // whether a row span passes through this row.
    const TXNTableCellData* main = other ? other : FRows->GetMainCell(Row, c, mr, mc);
    if (main && main->FRowSpan > 1) spanned = true;
  }
  h = h == 0 ? 10 : h;
  const int delta = h - Fmt.RowHeights[Row];
  if (delta == 0) return true;
  if (spanned) {
    // A row span may stretch differently: the heights again, from the
    // cells' kept heights.
    UpdateRowHeights(Fmt);
    return true;
  }
  // No row span touches this row, so its height, the table's and its cells' boxes all change by
  // the same delta.
  Fmt.RowHeights[Row] = h;
  Fmt.FHeight += delta;
  for (int c = 0; c < FRows->GetColCount(); ++c)
    if (TXNTableCellData* other = FRows->Cell(Row, c)) other->FHeight += delta;
  // The rows below only move: nothing in them is measured or laid out.
  for (int r = Row + 1; r < m; ++r) {
    Fmt.RowStarts[r] += delta;
    for (int c = 0; c < FRows->GetColCount(); ++c)
      if (TXNTableCellData* other = FRows->Cell(r, c)) other->FTop += delta;
  }
  return true;
}

// Moves Row down until no cell reaches across the line beneath it. Each move starts the scan over,
// as the new row may hold longer spans: a cell over rows 1 to 3 takes row 1 to 3, where the test
// is repeated.
int TXNTableItemInfo::GetSplitRowBelow(int Row) const {
  const int m = FRows->Count();
  bool again = true;
  while (again && Row < m - 1) {
    again = false;
    for (int c = FRows->GetColCount() - 1; c >= 0; --c) {
      int mr, mc;
      const TXNTableCellData* main = FRows->GetMainCell(Row, c, mr, mc);
      if (!main) continue;
      if (mr + main->FRowSpan - 1 > Row) {
        Row = mr + main->FRowSpan - 1;
        again = true;
        break;
      }
      // Jumps to the main cell's first column, so a wide cell is tested once and the loop goes on
      // to its left.
      c = mc;
    }
  }
  return Row;
}

int TXNTableItemInfo::GetSplitRowAbove(int Row) const {
  bool again = true;
  while (again && Row > 0) {
    again = false;
    for (int c = FRows->GetColCount() - 1; c >= 0; --c) {
      int mr, mc;
      const TXNTableCellData* main = FRows->GetMainCell(Row, c, mr, mc);
      if (!main) continue;
      // The cell began higher up, so a split above Row would cut it; the search goes on from the
      // row it starts in.
      if (mr < Row) {
        Row = mr;
        again = true;
        break;
      }
      c = mc;
    }
  }
  return Row;
}

bool TXNTableItemInfo::CanUseHeadingRowCount() const {
  const int n = std::min(FHeadingRowCount, FRows->Count());
  if (n == 0) return false;
  for (int c = 0; c < FRows->GetColCount(); ++c) {
    int mr, mc;
    const TXNTableCellData* main = FRows->GetMainCell(n - 1, c, mr, mc);
    // A heading must not be cut through: with two heading rows, a cell starting in row 1 with a
    // row span of 2 ends at 3 > 2 and rules them out.
    if (main && mr + main->FRowSpan > n) return false;
  }
  return true;
}

// List must ascend. The result is the last entry strictly below Coord, or 0 if there is none: in
// 5, 30, 60 a Coord of 30 gives 0 and 31 gives 1, which is why callers pass their point plus one.
int TXNTableItemInfo::GetCrossed(int Coord, const std::vector<int>& List) {
  const int last = static_cast<int>(List.size()) - 1;
  if (last < 1) return 0;
  if (Coord >= List[last]) return last;
  int a = 0, b = last;
  while (b - a > 1) {
    const int mid = (a + b) / 2;
    if (List[mid] < Coord)
      a = mid;
    else
      b = mid;
  }
  return a;
}

// Measures from each column's start over its content width, both ends included. A point past that
// but before the next start falls between columns and gives -1.
int TXNTableItemInfo::GetColNo(int X) const {
  for (size_t c = 0; c < Fmt.ColStarts.size(); ++c) {
    if (X < Fmt.ColStarts[c]) return -1;
    if (X <= Fmt.ColStarts[c] + Fmt.ColWidths[c]) return static_cast<int>(c);
  }
  return -1;
}

int TXNTableItemInfo::GetRowNo(int Y) const {
  for (size_t r = 0; r < Fmt.RowStarts.size(); ++r) {
    if (Y < Fmt.RowStarts[r]) return -1;
    if (Y <= Fmt.RowStarts[r] + Fmt.RowHeights[r]) return static_cast<int>(r);
  }
  return -1;
}

namespace {

Rect CellBox(const TXNTableCellData& cell) {
  return Rect{cell.FLeft, cell.FTop, cell.FLeft + cell.FWidth, cell.FTop + cell.FHeight};
}

}  // namespace

bool TXNTableItemInfo::GetCellAt(int X, int Y, int& Row, int& Col) {
  const int m = FRows->Count(), n = FRows->GetColCount();
  // The last cell hit is tried first, as the mouse mostly stays inside it. The bounds are checked
  // because rows or columns may have gone since it was remembered.
  if (MouseRow >= 0 && MouseRow < m && MouseCol >= 0 && MouseCol < n &&
      static_cast<int>(Fmt.RowStarts.size()) == m) {
    if (const TXNTableCellData* cell = FRows->Cell(MouseRow, MouseCol)) {
      const Rect box = CellBox(*cell);
      // The same inner box as in GetCellAt_, without its one pixel edge, so both ways give the
      // same answer.
      if (X > box.left && X < box.right - 1 && Y > box.top && Y < box.bottom - 1) {
        Row = MouseRow, Col = MouseCol;
        return true;
      }
    }
  }
  if (!GetCellAt_(X, Y, Row, Col)) return false;
  MouseRow = Row, MouseCol = Col;
  return true;
}

bool TXNTableItemInfo::GetCellAt_(int X, int Y, int& Row, int& Col) const {
  const int m = FRows->Count(), n = FRows->GetColCount();
  Row = Col = -1;
  if (m == 0 || n == 0 || static_cast<int>(Fmt.RowStarts.size()) != m ||
      static_cast<int>(Fmt.ColStarts.size()) != n || !FRows->Cell(0, 0))
    return false;
  const int l = FRows->Cell(0, 0)->FLeft, t = FRows->Cell(0, 0)->FTop;
  // The first cell's offset is the outer margin, and the same margin is assumed at the right and
  // bottom.
  if (X < l + 1 || Y < t + 1 || X >= Fmt.FWidth - l - 1 || Y >= Fmt.FHeight - t - 1) return false;
  // The row and column starting at or above the point (binary searches),
  // then the main cell covering that slot.
  const int r0 = Y < Fmt.RowStarts[std::min(1, m - 1)] ? 0 : GetCrossed(Y + 1, Fmt.RowStarts);
  const int c0 = X < Fmt.ColStarts[std::min(1, n - 1)] ? 0 : GetCrossed(X + 1, Fmt.ColStarts);
  int mr, mc;
  const TXNTableCellData* main = FRows->GetMainCell(r0, c0, mr, mc);
  if (!main) return false;
  Row = mr, Col = mc;
  // A point in a gap returns false even though Row and Col are already set to the nearby cell, so
  // callers must go by the result.
  return X > main->FLeft && X < main->FLeft + main->FWidth - 1 && Y > main->FTop && Y < main->FTop + main->FHeight - 1;
}

// Rule 0 is the left edge, the column count is the right edge, and a rule in between carries the
// number of the column to its right.
int TXNTableItemInfo::GetVerticalRuleNo(int X, int& MinX, int& ZeroChangeX) const {
  return RuleNo(X, Fmt.FWidth, Fit(int64_t{GetBordWidth()} + FBorderHSpacing + GetCellBordWidth()),
                Fit(2 * int64_t{GetCellBordWidth()} + FCellHSpacing), Fmt.ColStarts, MinX, ZeroChangeX);
}

int TXNTableItemInfo::GetHorizontalRuleNo(int Y, int& MinY, int& ZeroChangeY) const {
  return RuleNo(Y, Fmt.FHeight, Fit(int64_t{GetBordWidth()} + FBorderVSpacing + GetCellBordWidth()),
                Fit(2 * int64_t{GetCellBordWidth()} + FCellVSpacing), Fmt.RowStarts, MinY, ZeroChangeY);
}

int TXNTableItemInfo::RuleNo(int V, int Size, int Outer, int Gap, const std::vector<int>& Starts, int& Min,
                             int& ZeroChange) {
  const int k = static_cast<int>(Starts.size());
  if (V < 0 || V > Size || k == 0) return -1;
  // Half the rule's width on either side, but at least 2 pixels, so thin rules can still be
  // caught. A gap of 4 before a start at 50 is centred on 48 and hit from 46 to 50.
  auto near = [V](int at, int w) { return std::abs(at - V) <= std::max(w / 2, 2); };
  const int a = Outer / 2;
  if (near(a, Outer)) {
    Min = -1, ZeroChange = a;
    return 0;
  }
  if (near(Size - a, Outer)) {
    Min = Starts[k - 1], ZeroChange = Size - a;
    return k;
  }
  for (int i = 1; i < k; ++i)
    if (near(Starts[i] - Gap / 2, Gap)) {
      // Min is the start of the column or row before the rule; ZeroChange is the position that
      // stands for no movement. A gap of 5 before 50 gives 50 - 3 = 47.
      Min = Starts[i - 1], ZeroChange = Starts[i] - (Gap + 1) / 2;
      return i;
    }
  return -1;
}

TCustomXNData* TXNTableItemInfo::GetSubXNDataAt(int X, int Y) {
  int r, c;
  return GetCellAt(X, Y, r, c) ? FRows->Cell(r, c)->GetXNData() : nullptr;
}

int TXNTableItemInfo::GetExtraVOffs(const TXNTableCellData& Cell) const {
  // The height the content leaves free inside the padding. A box of 60 with padding 2 and content
  // 20 leaves 36: middle moves the content down by 18, bottom by 36. Content taller than the box
  // gives a negative value and stays at the top.
  const int dh = Fit(int64_t{Cell.FHeight} - 2 * int64_t{GetCellPadding()} - Cell.GetCellHeight());
  const int v = Cell.FVAlign == xncMiddle ? dh / 2 : Cell.FVAlign == xncBottom ? dh : 0;
  return std::max(v, 0);
}

// --- Links and the controls over the table -------------------------------------------

void TXNTableItemInfo::BuildJumps(int Left, int Top, int& StartJumpNo, std::vector<TXNJumpInfo>& Jumps) {
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument());
  const int first = doc ? doc->FFirstJumpNo : 0;
  int er = -1, ec = -1;
  TXNTableInplaceEditor* editor = GetEditedCell(er, ec);
  const TXNTableCellData* edited = editor ? GetCells(er, ec) : nullptr;
  const int P = GetCellPadding();
  for (TXNTableCellData* cell : FRows->ReadingOrder()) {
    cell->FFirstJumpNo = first;
    if (cell == edited) {
      // The editor holds the cell's items and hit-tests its own links.
      StartJumpNo += editor->BuildJumps(StartJumpNo + first);
      continue;
    }
    // Only the entries this cell appends are moved; the earlier ones already have their place.
    const size_t k = Jumps.size();
    cell->BuildJumpsCoords(StartJumpNo, &Jumps);
    const int dx = Fit(int64_t{Left} + cell->FLeft + P), dy = Fit(int64_t{Top} + cell->FTop + P + GetExtraVOffs(*cell));
    for (size_t i = k; i < Jumps.size(); ++i) {
      Jumps[i].l += dx;
      Jumps[i].t += dy;
    }
  }
}

void TXNTableItemInfo::AdjustInserted(int Left, int Top, bool AdjustY) {
  (void)AdjustY;
  if (FInplaceEditor) FInplaceEditor->AdjustPosition(Left, Top);
  MyClientLeft = Left;
  MyClientTop = Top;
}

void TXNTableItemInfo::ResetSubCoords() {
  auto* doc = dynamic_cast<TCustomXNFormattedData*>(GetDocument());
  const int no = GetMyItemNo();
  int l = 0, t = 0;
  // If the document cannot tell where the item is, the last known position stays.
  if (doc && no >= 0 && doc->GetItemClientCoords(no, l, t)) MyClientLeft = l, MyClientTop = t;
}

void TXNTableItemInfo::SubXNDataPoint(TCustomXNData& Sub, int& X, int& Y) {
  int r, c;
  // Outside the cells X and Y are left as they came.
  if (!GetCellAt(X, Y, r, c)) return;
  const TXNTableCellData* cell = FRows->Cell(r, c);
  int er, ec;
  // An open editor covers the cell's box; the cell's own text starts
  // inside its padding.
  if (TXNTableInplaceEditor* editor = GetEditedCell(er, ec);
      editor && er == r && ec == c && &Sub == static_cast<TCustomXNData*>(&editor->EditData())) {
    X -= cell->FLeft;
    Y -= cell->FTop + editor->ExtraVOffs();
    return;
  }
  const int P = GetCellPadding();
  X -= cell->FLeft + P;
  Y -= cell->FTop + P + GetExtraVOffs(*cell);
}

void TXNTableCellData::AdjustFocus(int NewFocusedItemNo, TCustomXNData* TopLevelXNData, int TopLevelItemNo) {
  TXNItemFormattedData::AdjustFocus(NewFocusedItemNo, TopLevelXNData, TopLevelItemNo);
  TXNTableItemInfo* table = GetTable();
  if (!table) return;
  int r = -1, c = -1;
  table->GetCellPosition(this, r, c);
  // The focus change is passed on to the table with the cell's position, so it goes up level by
  // level in nested tables. A cell that is not found stops it here.
  if (r >= 0) table->AdjustFocus(r, c, TopLevelXNData, TopLevelItemNo);
}

void TXNTableCellData::GetOrigin(int& ALeft, int& ATop) {
  ALeft = ATop = 0;
  TXNTableItemInfo* table = GetTable();
  auto* doc = table ? dynamic_cast<TCustomXNFormattedData*>(table->GetDocument()) : nullptr;
  if (!doc) return;
  // The document may itself be a table cell, in which case this call climbs through the outer
  // tables and the offsets add up.
  doc->GetOrigin(ALeft, ATop);
  int l = 0, t = 0;
  const int no = table->GetMyItemNo();
  if (no >= 0 && doc->GetItemCoords(no, l, t)) ALeft += l, ATop += t;
  ALeft = Fit(int64_t{ALeft} + FLeft + table->GetCellPadding());
  ATop = Fit(int64_t{ATop} + FTop + table->GetCellPadding());
}

void TXNTableCellData::GetOriginEx(int& ALeft, int& ATop) {
  ALeft = ATop = 0;
  TXNTableItemInfo* table = GetTable();
  auto* doc = table ? dynamic_cast<TCustomXNFormattedData*>(table->GetDocument()) : nullptr;
  if (!doc) return;
  doc->GetOriginEx(ALeft, ATop);
  int l = 0, t = 0;
  const int no = table->GetMyItemNo();
  if (no >= 0 && doc->GetItemCoords(no, l, t)) ALeft += l, ATop += t;
  ALeft = Fit(int64_t{ALeft} + FLeft + table->GetCellPadding());
  // Unlike GetOrigin, this also counts the shift from vertical alignment, so it gives where the
  // cell's text really begins.
  ATop = Fit(int64_t{ATop} + FTop + table->GetCellPadding() + table->GetExtraVOffs(*this));
}

}  // namespace lumen
