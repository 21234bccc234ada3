// List-marker renumbering: when a numbered list gains or loses a marker,
// the counters of its later markers change and with them the width of
// "9." against "10.", so their paragraphs must be laid out again.

#include <algorithm>

#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

bool HasVariableWidthList(const TXNRStyle* sheet, int ListNo) {
  return sheet && ListNo >= 0 && ListNo < sheet->ListStyles.Count() &&
         sheet->ListStyles.GetItem(ListNo).HasVariableWidth();
}

}  // namespace

void TXNEditXNData::PrepareForUpdateRangeAfterMarkers(int StartNo, int EndNo,
                                                      std::unique_ptr<TXnIntegerList>& ListNos,
                                                      int& LastMarkerIndex, int& FirstItemNo, bool ForDeletion) {
  ListNos.reset();
  TXNMarkerList* markers = GetMarkers(false);
  if (!markers || StartNo < 0 || GetItemCount() == 0) return;
  StartNo = std::min(StartNo, GetItemCount() - 1);
  EndNo = std::clamp(EndNo, StartNo, GetItemCount() - 1);
  ExpandToPara(StartNo, EndNo, StartNo, EndNo);
  ListNos = std::make_unique<TXnIntegerList>();
  LastMarkerIndex = -1;
  const TXNRStyle* sheet = GetXNStyle();
  for (int i = StartNo; i <= EndNo; ++i) {
    if (GetItemStyle(i) != kXnStyleMarker) continue;
    auto* marker = static_cast<TXNMarkerItemInfo*>(GetItem(i));
    if (!HasVariableWidthList(sheet, marker->FListNo)) continue;
    ListNos->AddUnique(marker->FListNo);
    // A deletion counts from the first marker it takes away, anything else
    // from the last marker it touched.
    if (!ForDeletion || LastMarkerIndex == -1) LastMarkerIndex = marker->GetIndexInList(markers);
  }
  if (ForDeletion && LastMarkerIndex >= 0) --LastMarkerIndex;
  FirstItemNo = EndNo;
}

void TXNEditXNData::UpdateAfterMarkers(int FirstItemNo, int LastMarkerIndex, int ListNo,
                                       const TXnIntegerList* ListNos) {
  if (!ListNos && ListNo < 0) return;
  TXNMarkerList* markers = GetMarkers(false);
  if (!markers) return;
  TXnIntegerList single;
  if (!ListNos) {
    single.Add(ListNo);
    ListNos = &single;
  }
  if (ListNos->Count() == 0) return;
  const int index = FindLastMarkerIndex(LastMarkerIndex, ListNos->Items());
  if (index < 0) return;
  const int last = FindMarkerLocalLocationFrom(FirstItemNo + 1, markers->Get(index));
  if (last < 0) {
    // The list goes on in another document of the page (a table cell):
    // only a layout of the whole page reaches it.
    if (auto* root = dynamic_cast<TCustomXNFormattedData*>(GetAbsoluteRootData()))
      root->Format_(true, true, true, 0, nullptr, false, true);
    Do_ReformateRange(-1, -1, true);
    return;
  }
  if (DrawItems.Count() == 0) return;
  int first = 0, end = 0;
  ExpandToPara(FirstItemNo + 1, last, first, end);
  int startDI = 0, endDI = 0, offs = 0;
  Item2FirstDrawItem(first, startDI);
  Item2DrawItem(end, GetOffsAfterItem(end), endDI, offs);
  Do_ReformateRange(startDI, endDI, false);
  FormatParasExact(startDI, endDI, 0, false);
}

void TXNEditXNData::UpdateRangeAfterMarkers(int StartNo, int EndNo) {
  std::unique_ptr<TXnIntegerList> ListNos;
  int LastMarkerIndex = -1, FirstItemNo = -1;
  PrepareForUpdateRangeAfterMarkers(StartNo, EndNo, ListNos, LastMarkerIndex, FirstItemNo, false);
  if (ListNos && ListNos->Count() > 0) UpdateAfterMarkers(FirstItemNo, LastMarkerIndex, -1, ListNos.get());
}

}  // namespace lumen
