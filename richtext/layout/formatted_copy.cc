// Copying the selection: the editor's own format, code-page text and
// Unicode text, in the order the options give.

#include "richtext/layout/formatted_data.h"
#include "richtext/layout/xn_unicode.h"

namespace lumen {

void TCustomXNFormattedData::XNFGetLimits(bool Selection, int& StartItem, int& EndItem,
                                          int& StartOffs, int& EndOffs) {
  if (!Selection) {
    TCustomXNData::XNFGetLimits(Selection, StartItem, EndItem, StartOffs, EndOffs);
    return;
  }
  StoreSelBounds(StartItem, EndItem, StartOffs, EndOffs, true);
}

TXNClipboardPayload TCustomXNFormattedData::MakeCopyPayload(TColor Color,
                                                           const TXnBackgroundValues* Background) {
  TXNClipboardPayload p;
  if (!SelectionExists(true)) return p;
  const TXNOptions opts = GetOptions();
  if (opts.Contains(xnoAutoCopyXNF)) {
    std::string xnf;
    SaveXNFToStream(xnf, Color, Background, nullptr, true);
    p.Entries.push_back({xncfVellumFormat, XN_PackVellumFormat(xnf), {}});
  }
  // Unicode text, when asked for, takes the place of code-page text.
  if (opts.Contains(xnoAutoCopyText) && !opts.Contains(xnoAutoCopyUnicodeText))
    p.Entries.push_back({xncfText, GetSelText(false), {}});
  if (opts.Contains(xnoAutoCopyImage))
    if (const CanvasImage* image = GetSelectedImage(); image && !image->IsNull())
      p.Entries.push_back({xncfImage, {}, *image});
  if (opts.Contains(xnoAutoCopyUnicodeText))
    p.Entries.push_back({xncfUnicodeText, GetSelText(true) + std::string(2, '\0'), {}});
  return p;
}

const CanvasImage* TCustomXNFormattedData::GetSelectedImage() {
  int sn = -1, en = -1, so = 0, eo = 0;
  StoreSelBounds(sn, en, so, eo, true);
  if (sn < 0 || en < 0 || sn >= GetItemCount() || en >= GetItemCount()) return nullptr;
  // The one item the selection covers whole, however its ends are put.
  int item = -1;
  if (sn == en && so <= 0 && eo > 0)
    item = sn;
  else if (en == sn + 1 && so == GetOffsAfterItem(sn) && eo == GetOffsAfterItem(en))
    item = en;
  else if (en == sn + 1 && so == GetOffsBeforeItem(sn) && eo == GetOffsBeforeItem(en))
    item = sn;
  else if (en == sn + 2 && so == GetOffsAfterItem(sn) && eo == GetOffsBeforeItem(en))
    item = sn + 1;
  return item < 0 ? nullptr : GetItem(item)->AsImage();
}

bool TCustomXNFormattedData::CopyDef(TColor Color, const TXnBackgroundValues* Background) {
  const TXNOptions opts = GetOptions();
  const bool result = opts.Contains(xnoAutoCopyText) || opts.Contains(xnoAutoCopyXNF) ||
                      opts.Contains(xnoAutoCopyUnicodeText) || opts.Contains(xnoAutoCopyRTF) ||
                      opts.Contains(xnoAutoCopyImage) || IsAssignedCopy();
  // Text selected in a chosen cell, or in a cell chosen inside that one,
  // is what is copied.
  TCustomXNFormattedData* chosen = this;
  while (auto* inner = dynamic_cast<TCustomXNFormattedData*>(chosen->GetChosenXNData())) {
    if (inner == chosen) break;
    chosen = inner;
  }
  if (result && chosen != this) {
    if (chosen->SelectionExists(false)) {
      DoCopy();
      SetClipboard(chosen->MakeCopyPayload(clNone, nullptr));
    }
    return result;
  }
  if (result && SelectionExists(true)) {
    DoCopy();
    SetClipboard(MakeCopyPayload(Color, Background));
  }
  return result;
}

}  // namespace lumen
