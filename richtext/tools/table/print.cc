// Printing a table: a copy for the printed document, the print draw line
// with printed copies of the cells, cutting it into row bands at page
// breaks, and painting a part.

#include <algorithm>

#include "richtext/tools/table/item.h"

namespace lumen {

// --- The print draw line ----------------------------------------------------------------

TXNTablePrintInfo::TXNTablePrintInfo(TXNTableItemInfo& ATable, const TXNScreenAndDevice& ASad)
    : sad(ASad), FTable(&ATable) {
  // Read once here and reused for every part, so that splitting, page breaks and painting agree on
  // whether the heading rows repeat.
  FUseHeadingRowCount = ATable.CanUseHeadingRowCount();
}

// The count is capped at the laid-out rows. A result equal to that number means no row is left to
// split, and InitSplit and CanSplitFirst turn that case away before using the result as a row
// index.
int TXNTablePrintInfo::HeadingRows() const {
  const int m = static_cast<int>(Fmt.RowHeights.size());
  return FUseHeadingRowCount ? std::min(FTable->FHeadingRowCount, m) : 0;
}

int TXNTablePrintInfo::RowBottom(int Row) const { return Fmt.RowStarts[Row] + Fmt.RowHeights[Row]; }

// The heading rows with the table's top edge, and its bottom edge: what
// every part shows besides its own rows.
int TXNTablePrintInfo::Overhead() const {
  const int m = static_cast<int>(Fmt.RowHeights.size());
  // With row starts 2, 24, 46, 68, heights of 20, a table height of 90 and one heading row, this
  // is 24 + (90 - 88) = 26.
  return Fmt.RowStarts[HeadingRows()] + Fmt.FHeight - RowBottom(m - 1);
}

// Starts the splitting with a single part holding every row below the headings, which SplitAt then
// cuts from the end. Returns the number of parts: 0 means the table is not to be split, because
// the option is off, the row layout is missing or there are only heading rows.
int TXNTablePrintInfo::InitSplit() {
  PartsList.clear();
  const int m = static_cast<int>(Fmt.RowHeights.size());
  if (!FTable->FPrintOptions.Contains(xntoRowsSplit) || m == 0 || static_cast<int>(Fmt.RowStarts.size()) != m)
    return 0;
  const int h = HeadingRows();
  if (h >= m) return 0;
  auto part = std::make_unique<TXNTablePrintPart>();
  part->StartRow = h;
  part->RowCount = m - h;
  // The full height equals what SplitAt's formula gives for a part starting at row h, since the
  // RowStarts[h] inside Overhead cancels out.
  part->Height = Fmt.FHeight;
  PartsList.push_back(std::move(part));
  return 1;
}

bool TXNTablePrintInfo::CanSplitFirst(int Y) {
  const int m = static_cast<int>(Fmt.RowHeights.size());
  const int h = HeadingRows();
  if (m == 0 || h >= m) return false;
  // Row positions count from the table's top, so the heading rows are already in this bottom; only
  // the table's bottom edge has to be taken off Y. The row tested is the last one that spanning
  // cells tie to the first row below the headings.
  return RowBottom(FTable->GetSplitRowBelow(h)) < Y - (Fmt.FHeight - RowBottom(m - 1));
}

// Cuts the last part so that it fits in the height Y and appends the rest as a new part. Returns
// false, with the list unchanged, when there is nothing to cut; earlier parts are never touched
// again.
bool TXNTablePrintInfo::SplitAt(int Y) {
  if (PartsList.empty()) return false;
  auto& part = static_cast<TXNTablePrintPart&>(*PartsList.back());
  const int m = static_cast<int>(Fmt.RowHeights.size());
  const int s = part.StartRow, n = part.RowCount;
  if (n == 1 || Y >= part.Height) return false;
  // With the layout in Overhead's example, Y = 75 and a part starting at row 1, the limit is 75 +
  // 24 - 26 = 73. Row 2 ends at 66 and stays, row 3 ends at 88 and moves on, so without spanning
  // cells the cut falls before row 3.
  const int a = Overhead();
  // The part keeps its first row whatever its height; then every row
  // whose bottom fits.
  int j = s + 1;
  while (j < m && RowBottom(j) < Y + Fmt.RowStarts[s] - a) ++j;
  if (j >= m) return false;
  // Never through a cell spanning rows.
  int b = FTable->GetSplitRowAbove(j);
  // No cut higher up leaves more than the first row, so the part takes that row with all rows tied
  // to it by spans, even if this exceeds Y. Each cut thus takes at least one row.
  if (b <= s + 1) b = FTable->GetSplitRowBelow(s) + 1;
  const int c = b - s;
  // Spans tie all the remaining rows together, so the part stays whole.
  if (c == n) return false;
  if (c < 1 || c > n || b >= m) throw EXnVellumError("Internal printing error");
  part.RowCount = c;
  part.Height = a + RowBottom(b - 1) - Fmt.RowStarts[s];
  auto next = std::make_unique<TXNTablePrintPart>();
  next->StartRow = b;
  next->RowCount = m - b;
  // The overhead is counted again because this part repeats the headings and the edges. In the
  // example the first part is 26 + 66 - 24 = 68 high and this one 26 + 88 - 68 = 46.
  next->Height = a + RowBottom(m - 1) - Fmt.RowStarts[b];
  PartsList.push_back(std::move(next));
  return true;
}

// Moves a break at Y, measured from the part's top, up to the top of any text line it would cut. A
// Part outside the list stands for the whole table.
int TXNTablePrintInfo::GetPageBreakBefore(int Part, int Y) const {
  const int m = static_cast<int>(Fmt.RowHeights.size());
  const int n = m > 0 ? static_cast<int>(Fmt.Rows.size()) / m : 0;
  if (m == 0 || n == 0 || static_cast<int>(Fmt.RowStarts.size()) != m) return Y;
  // The rows the part shows, and how far its own rows move up.
  int h = 0, from = 0, to = m - 1;
  if (Part >= 0 && Part < static_cast<int>(PartsList.size())) {
    const auto& part = static_cast<const TXNTablePrintPart&>(*PartsList[static_cast<size_t>(Part)]);
    from = part.StartRow;
    to = part.StartRow + part.RowCount - 1;
    h = FUseHeadingRowCount ? std::min(FTable->FHeadingRowCount, from) : 0;
  }
  // For a part starting at row 3 under one heading row, the example gives 68 - 24 = 44, which puts
  // row 3 directly below the heading.
  const int shift = Fmt.RowStarts[from] - Fmt.RowStarts[h];
  int best = Y;
  // Moving above one line may cut another in a neighbouring cell: again
  // until no line is cut.
  for (bool moved = true; moved;) {
    moved = false;
    for (int r = 0; r <= to; ++r) {
      // Rows between the headings and the part's first row belong to earlier parts and are not on
      // this page.
      if (r >= h && r < from) continue;
      const int up = r >= from ? shift : 0;
      for (int c = 0; c < n; ++c) {
        const TRectPtblXNData* copy = Fmt.Rows[static_cast<size_t>(r) * n + c].get();
        if (!copy) continue;
        const TXNTableCellData* cell = FTable->Rows().Cell(r, c);
        const int dh = copy->Height - copy->DocumentHeight;
        // For a cell 100 high with a document of 40, the offset is 30 for middle and 60 for
        // bottom. Content taller than its cell gives a negative offset, which is raised to 0
        // below.
        const int voffs = !cell ? 0 : cell->FVAlign == xncMiddle ? dh / 2 : cell->FVAlign == xncBottom ? dh : 0;
        const int base = copy->DY + std::max(voffs, 0) - up;
        if (base >= best || base + copy->DocumentHeight <= 0) continue;
        for (int k = 0; k < copy->DrawItems.Count(); ++k) {
          const TXNDrawLineInfo& line = copy->DrawItems[k];
          const int top = base + line.Top, bottom = top + line.Height;
          // A line starting at or above the part's top cannot move the break, which would
          // otherwise leave nothing before it. Since best only decreases, the outer loop ends.
          if (top < best && best < bottom && top > 0) {
            best = top;
            moved = true;
          }
        }
      }
    }
  }
  return best;
}

// --- The table's printing hooks ---------------------------------------------------------

std::unique_ptr<TXNDrawLineInfo> TXNTableItemInfo::CreatePrintingDrawItem(TCustomXNData* XNData,
                                                                          const TXNScreenAndDevice& Sad) {
  auto info = std::make_unique<TXNTablePrintInfo>(*this, Sad);
  const int m = FRows->Count(), n = FRows->GetColCount();
  TXNRStyle* sheet = XNData ? XNData->GetXNStyle() : nullptr;
  // Slots are stored row by row, the same r * n + c order GetPageBreakBefore reads. Those left
  // null have no printed copy.
  info->Fmt.Rows.assign(static_cast<size_t>(m) * n, nullptr);
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) {
      TXNTableCellData* cell = FRows->Cell(r, c);
      // A plain empty cell needs no copy: the table paints its box.
      if (!cell || (cell->FRowSpan == 1 && cell->FColSpan == 1 && !cell->HasData(true))) continue;
      TCustomXNFormattedData* doc = cell->GetXNData();
      TXNRStyle* style = doc->GetXNStyle() ? doc->GetXNStyle() : sheet;
      auto copy = std::make_shared<TRectPtblXNData>(style, *doc);
      copy->FColor = GetCellColor(*cell);
      info->Fmt.Rows[static_cast<size_t>(r) * n + c] = std::move(copy);
    }
  return info;
}

void TXNTableItemInfo::Print(Canvas& Canvas, int X, int Y, int X2, bool Preview, bool Correction,
                             const TXNScreenAndDevice&, const TXNRStyle& Style, const TXNDrawLineInfo* DrawLine,
                             int Part) const {
  const auto* info = dynamic_cast<const TXNTablePrintInfo*>(DrawLine);
  if (!info || !info->Fmt.Printing()) return;
  // Without a valid part all rows are painted from row 0, headings included, so heading stays
  // false and they are not painted twice.
  int from = 0, count = FRows->Count();
  bool heading = false;
  if (Part >= 0 && Part < static_cast<int>(info->PartsList.size())) {
    const auto& part = static_cast<const TXNTablePrintPart&>(*info->PartsList[static_cast<size_t>(Part)]);
    from = part.StartRow;
    count = part.RowCount;
    heading = info->FUseHeadingRowCount;
  }
  TXNItemDrawStates State{xnidsPrinting};
  if (Preview) State.Include(xnidsPreview);
  if (Correction) State.Include(xnidsPreviewCorrection);
  const TXNScreenAndDevice* old = cursad;
  TCursadRestore restore{this, old};
  cursad = &info->sad;
  // Only what the page shows: a part running over several pages is
  // drawn a slice at a time.
  const Rect clip = Rect{X, Y, X + info->Fmt.FWidth, Y + info->Fmt.FHeight}.Intersect(Canvas.ClipRect());
  PaintTo(X, X2, Y, from, count, Canvas, State, Style, info->Fmt, heading, clip);
}

// --- A copy for a printed document ------------------------------------------------------

void TXNTableItemInfo::Assign(const TCustomXNItemInfo& Source) {
  TXNFullLineItemInfo::Assign(Source);
  const auto* from = dynamic_cast<const TXNTableItemInfo*>(&Source);
  // Another kind of item passes on only its base fields. Assigning a table to itself must stop
  // here, as ResetEmpty below would discard the rows about to be copied.
  if (!from || from == this) return;
  FHtmlId = from->FHtmlId;
  FCellPadding = from->FCellPadding;
  FCellSpacing = from->FCellSpacing;
  FBestWidth = from->FBestWidth;
  FBestHeight = from->FBestHeight;
  FBorderWidth = from->FBorderWidth;
  FBorderColor = from->FBorderColor;
  FColor = from->FColor;
  FBgImageId = from->FBgImageId;
  FBorderTech = from->FBorderTech;
  FCellVSpacing = from->FCellVSpacing;
  FCellHSpacing = from->FCellHSpacing;
  FCellBorderWidth = from->FCellBorderWidth;
  FHRuleWidth = from->FHRuleWidth;
  FVRuleWidth = from->FVRuleWidth;
  FHRuleColor = from->FHRuleColor;
  FCellBorderColor = from->FCellBorderColor;
  FVRuleColor = from->FVRuleColor;
  FBorderStyle = from->FBorderStyle;
  FCellBorderStyle = from->FCellBorderStyle;
  FBorderHSpacing = from->FBorderHSpacing;
  FBorderVSpacing = from->FBorderVSpacing;
  FHOutermostRule = from->FHOutermostRule;
  FVOutermostRule = from->FVOutermostRule;
  FCellBorderLightColor = from->FCellBorderLightColor;
  FBorderLightColor = from->FBorderLightColor;
  FOptions = from->FOptions;
  FPrintOptions = from->FPrintOptions;
  FTextRowSeparator = from->FTextRowSeparator;
  FTextColSeparator = from->FTextColSeparator;
  FHeadingRowCount = from->FHeadingRowCount;

  const int m = from->FRows->Count(), n = from->FRows->GetColCount();
  FRows->ResetEmpty(m, n);
  for (int r = 0; r < m; ++r) {
    const TXNTableRow& src = *from->FRows->Get(r);
    TXNTableRow* row = FRows->Get(r);
    row->FVAlign = src.FVAlign;
    row->FHAlign = src.FHAlign;
    row->FFieldStyle = src.FFieldStyle;
    row->FAnchor = src.FAnchor;
    row->FTemplateIndex = src.FTemplateIndex;
    for (int c = 0; c < n; ++c) {
      TXNTableCellData* cell = from->FRows->Cell(r, c);
      // A slot without a cell in the source keeps what ResetEmpty left there.
      if (!cell) continue;
      auto made = std::make_unique<TXNTableCellData>(row, cell->FieldStyle().FStyleTabId, false);
      // The plain pointer is taken before the row receives ownership, because made is empty after
      // the move.
      TXNTableCellData* copy = made.get();
      row->Put(c, std::move(made));
      copy->FColor = cell->FColor;
      copy->FBgImageId = cell->FBgImageId;
      copy->FVAlign = cell->FVAlign;
      copy->FHAlign = cell->FHAlign;
      copy->FBestWidth = cell->FBestWidth;
      copy->FBestHeight = cell->FBestHeight;
      copy->FRowSpan = cell->FRowSpan;
      copy->FColSpan = cell->FColSpan;
      copy->FVisibleBorders = cell->FVisibleBorders;
      copy->AssignFieldStyleFrom(*cell);
      copy->FBorderColor = cell->FBorderColor;
      copy->FBorderLightColor = cell->FBorderLightColor;
      copy->FCellNoWrap = cell->FCellNoWrap;
      copy->FCellHeader = cell->FCellHeader;
      // What the cell shows now: its editor's document while it is edited.
      const TCustomXNFormattedData& content = *cell->GetXNData();
      copy->FCurrentCssTabId = content.FCurrentCssTabId;
      copy->CopyItemsFrom(content);
      // A cell must hold at least one item, so an empty source gets an empty text line.
      if (copy->GetItemCount() == 0) copy->AddNL("", copy->FieldStyle(), xnipsStart);
    }
  }
  FRows->Changed();
  Changed();
}

}  // namespace lumen
