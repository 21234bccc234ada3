// Protection tests: which items and paragraphs an edit may touch, and the
// inner edges of a template's edit areas that stay open for typing.

#include "richtext/model/edit_area_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

bool TXNEditXNData::IsProtected(int ItemNo, TXNProtectOption Option) {
  // Style protection is not answered from the item: this option gets false whatever the item is.
  if (Option == xnprStyleProtect) return false;
  const TCustomXNItemInfo* item = GetItem(ItemNo);
  const auto* area = item->FStyleNo == kXnStyleEditArea ? dynamic_cast<const TXnEditAreaInfo*>(item) : nullptr;
  if (!area) return item->FItemProtected;
  switch (area->FEditAreaMode) {
    case xneamTemplate: return item->FItemProtected;
    case xneamLeftBord:
      // The answer depends on the caret as well as on ItemNo. At offset 1 of a left border only
      // deletion is refused, whatever FItemProtected says; the right border does the same at
      // offset 0.
      if (GetOffsetInCurItem() == 1) return Option == xnprDeleteProtect;
      return item->FItemProtected;
    case xneamRightBord:
      if (GetOffsetInCurItem() == 0) return Option == xnprDeleteProtect;
      return item->FItemProtected;
  }
  return false;
}

bool TXNEditXNData::IsParaProtected(const TXnFieldStyle& StylePara, TXNParaOption Option) const {
  TXNRStyle* sheet = GetXNStyle();
  return sheet && sheet->GetParaStyle(StylePara).Options.Contains(Option);
}

bool TXNEditXNData::IsParaProtected(int ParaNo, TXNParaOption Option) const {
  TXNRStyle* sheet = GetXNStyle();
  // A number outside the sheet, such as -1, counts as not protected.
  return sheet && ParaNo >= 0 && ParaNo < sheet->ParaStyles.Count() &&
         sheet->ParaStyles[ParaNo].Options.Contains(Option);
}

bool TXNEditXNData::IsItemParaProtected(int ItemNo) const {
  return IsParaProtected(GetItemPara(ItemNo), xnpaoReadOnly);
}

bool TXNEditXNData::IsNotEditArea(int ItemNo) const {
  const auto* area = dynamic_cast<const TXnEditAreaInfo*>(GetItem(ItemNo));
  // True for everything except the right border of an edit area, so left borders and templates
  // also give true.
  return !(area && area->FStyleNo == kXnStyleEditArea && area->FEditAreaMode == xneamRightBord);
}

// Tests the gap after FirstItemNo, where a negative number means the gap before the first item.
// With five items, 2 needs both items 2 and 3 to be sticking, 4 asks only item 4, and -1 only item
// 0. A true answer also beeps, so this is no silent query.
bool TXNEditXNData::IsSticking(int FirstItemNo) {
  bool sticking;
  if (FirstItemNo < 0)
    sticking = GetItemCount() > 0 && IsProtected(0, xnprSticking);
  else if (FirstItemNo >= GetItemCount() - 1)
    sticking = IsProtected(FirstItemNo, xnprSticking);
  else
    sticking = IsProtected(FirstItemNo, xnprSticking) && IsProtected(FirstItemNo + 1, xnprSticking);
  if (sticking) Beep();
  return sticking;
}

bool TXNEditXNData::CanDelete() {
  // Without a selection of the document's own, an item with a selection
  // inside (a table's cells) decides.
  if (!SelectionExists(true)) return FPartialSelectedItem ? FPartialSelectedItem->CanDeletePartiallySelected() : true;
  int StartNo, EndNo, StartOffs, EndOffs;
  // The last argument asks for the bounds in document order, which the loop and the start and end
  // tests below rely on.
  StoreSelBounds(StartNo, EndNo, StartOffs, EndOffs, true);
  if (StartNo < 0 || EndNo < 0) return true;
  // Items strictly between the bounds are covered whole, so a single protected one refuses the
  // deletion.
  for (int i = StartNo + 1; i < EndNo; ++i)
    if (IsProtected(i, xnprDeleteProtect)) return false;
  // The covered part a..b of an item: an empty or outside part never
  // refuses; any overlap with a protected item does.
  auto cd = [&](int a, int b, int ItemNo) {
    const int lo = GetOffsBeforeItem(ItemNo), hi = GetOffsAfterItem(ItemNo);
    // For a text of four characters lo is 1 and hi is 5. A selection that starts at 5 and runs on
    // into later items covers 5..5, which is empty and passes; one that starts at 3 covers 3..5
    // and asks for the protection.
    if (a == b || !(lo < b && a < hi)) return true;
    return !IsProtected(ItemNo, xnprDeleteProtect);
  };
  if (StartNo == EndNo) {
    if (!cd(StartOffs, EndOffs, StartNo)) return false;
  } else {
    if (!cd(StartOffs, GetOffsAfterItem(StartNo), StartNo)) return false;
    if (!cd(GetOffsBeforeItem(EndNo), EndOffs, EndNo)) return false;
  }
  // A read-only paragraph may be deleted whole but not in part: here the selection has to begin at
  // the paragraph's start, and the next test wants it to reach the paragraph's end.
  if (IsItemParaProtected(StartNo) &&
      !(IsParaStart(StartNo) && StartOffs <= GetOffsBeforeItem(StartNo)))
    return false;
  if (IsItemParaProtected(EndNo) &&
      !(EndOffs >= GetOffsAfterItem(EndNo) && (EndNo == GetItemCount() - 1 || IsParaStart(EndNo + 1))))
    return false;
  // A selection that passed all the tests above is still refused while the current paragraph style
  // is read-only.
  return !IsParaProtected(FCurParaStyleNo, xnpaoReadOnly);
}

}  // namespace lumen
