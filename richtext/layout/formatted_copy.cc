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
    p.Entries.push_back({xncfVellumFormat, XN_PackVellumFormat(xnf)});
  }
  // Unicode text, when asked for, takes the place of code-page text.
  if (opts.Contains(xnoAutoCopyText) && !opts.Contains(xnoAutoCopyUnicodeText))
    p.Entries.push_back({xncfText, GetSelText(false)});
  if (opts.Contains(xnoAutoCopyUnicodeText))
    p.Entries.push_back({xncfUnicodeText, GetSelText(true) + std::string(2, '\0')});
  return p;
}

bool TCustomXNFormattedData::CopyDef(TColor Color, const TXnBackgroundValues* Background) {
  const TXNOptions opts = GetOptions();
  const bool result = opts.Contains(xnoAutoCopyText) || opts.Contains(xnoAutoCopyXNF) ||
                      opts.Contains(xnoAutoCopyUnicodeText) || opts.Contains(xnoAutoCopyRTF) ||
                      opts.Contains(xnoAutoCopyImage) || IsAssignedCopy();
  if (result && SelectionExists(true)) {
    DoCopy();
    SetClipboard(MakeCopyPayload(Color, Background));
  }
  return result;
}

}  // namespace lumen
