#include "richtext/tools/rtf/properties.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/canvas/code_page.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/item_info.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/xn_data.h"
#include "richtext/tools/rtf/closest_styles.h"
#include "richtext/tools/rtf/table_item_grid.h"
#include "richtext/tools/rtf/table_stack.h"

namespace lumen {

namespace {

// Thrown from a handler to stop the reading: the document refused the
// first item.
struct ProtectAbort : std::runtime_error {
  ProtectAbort() : std::runtime_error("Insertion refused") {}
};

int Resolved(int CodePage) { return CodePage == 0 ? AnsiCodePage() : CodePage; }

bool Valid(const TXNRStyle& sheet, int Index) { return Index >= 0 && Index < sheet.CssStyles.Count(); }

// The text class that stands for text style Index in stored text.
std::string TextClassOf(const TXNRStyle& sheet, int Index) {
  if (!Valid(sheet, Index) || Index >= sheet.TextStyles.Count()) return {};
  const TXNCSSStyleItem& css = sheet.CssStyles.GetItem(Index);
  if (css.StyleMode == xncsmClass) return css.CssTagName;
  if (css.StyleMode == xncsmAuto) return sheet.TextStyles[Index].CssClass;
  return {};
}

// The paragraph class and format that stand for paragraph style Index.
void SetParaOf(const TXNRStyle& sheet, int Index, TXnFieldStyle& fs) {
  fs.FStyleParaClass.clear();
  fs.FStyleParaFormat = xnprfP;
  if (!Valid(sheet, Index) || Index >= sheet.ParaStyles.Count()) return;
  const TXNCSSStyleItem& css = sheet.CssStyles.GetItem(Index);
  if (css.StyleMode == xncsmClass) {
    fs.FStyleParaClass = css.CssTagName;
  } else if (css.StyleMode == xncsmAuto) {
    fs.FStyleParaClass = sheet.ParaStyles[Index].CssClass();
    fs.FStyleParaFormat = sheet.ParaStyles[Index].ParaFormat;
  } else {
    fs.FStyleParaFormat = css.ParaFormat;
  }
}

}  // namespace

// Items go into the target document at the insertion point, or, while a
// table row is read, to the end of a scratch cell of the table on top of
// the stack; finished tables go where their start was.
struct TXNRTFReaderProperties::Import : TXnRtfTableHost {
  Import(TXNRTFReaderProperties& Props, TCustomXNData& Into, int InsertAt)
      : props(Props), Target(&Into), XNData(&Into), XNStyle(Into.GetXNStyle()), InsertPoint(InsertAt) {}

  std::unique_ptr<TXnRtfTableGrid> NewTable() override { return std::make_unique<TXnRtfItemGrid>(XNData); }
  void ReceiveIn(TXnRtfTableGrid* Grid, int Cell) override;
  void PlaceTable(TXnRtfTableGrid& Grid) override;
  void PlaceScratch(TXnRtfTableGrid& Grid, int Cell) override;
  bool InTarget() const { return XNData == Target; }

  void InitReader();
  void NewText(std::u16string Wide, std::string Bytes, bool IsWide, TXNRTFPosition Position);
  void PlaceItem(std::string& Text, std::unique_ptr<TCustomXNItemInfo> Item, TXNRTFPosition Position);
  int PrevParaItem() const;

  TXNRTFReaderProperties& props;
  TCustomXNData* Target;
  TCustomXNData* XNData;  // the document receiving items now
  TXNRStyle* XNStyle;
  TXNRTFReader reader;
  double PixelsPerTwip = 96.0 / 1440;
  int InsertPoint;
  int TargetInsertPoint = 0;  // the target's insertion point while items go to a cell
  bool FirstTime = true;
  int Index = -1;
  bool PageBreakPending = false;
  std::unique_ptr<TXnRtfTableStack> Tables;
};

void TXNRTFReaderProperties::Import::InitReader() {
  PixelsPerTwip = props.PixelsPerInch / 1440.0;
  reader.ConvertHighlight = props.ConvertHighlight;
  reader.BasePath = props.FBasePath;
  reader.DefCodePage = static_cast<int>(XNData->GetDefaultCodePage());
  reader.OnNewText = [this](TXNRTFReader&, const std::string& Text, TXNRTFPosition Position) {
    NewText({}, Text, false, Position);
  };
  // Characters beyond the document's code page arrive as UTF-16 and go into
  // the style's code page here, so that text the site's code page can hold
  // is kept even when the RTF spells it as \u or in another font's set.
  reader.OnNewUnicodeText = [this](TXNRTFReader&, const std::u16string& Text, TXNRTFPosition Position) {
    NewText(Text, {}, true, Position);
  };
  if (!props.IgnorePictures) {
    // Read and left out: this editor inserts no pasted pictures.
    reader.OnNewPicture = [](TXNRTFReader&, TXNRTFPicture&, const CanvasImage&, TXNRTFPosition) {};
  }
  reader.OnRequiredPageBreak = [this](TXNRTFReader&) { PageBreakPending = true; };
  Tables = std::make_unique<TXnRtfTableStack>(*this, PixelsPerTwip);
  reader.OnTable = [this](TXNRTFReader& Sender, TXNRTFTableEventKind Kind) { Tables->ReaderTable(Sender, Kind); };
  props.NonFirstItemsAdded = 0;
  props.FailedBecauseOfProtect = false;
  props.FullReformat = false;
}

int TXNRTFReaderProperties::Import::PrevParaItem() const {
  return InsertPoint > 0 && InsertPoint <= XNData->GetItemCount() ? InsertPoint - 1 : -1;
}

void TXNRTFReaderProperties::Import::NewText(std::u16string Wide, std::string Bytes, bool IsWide,
                                             TXNRTFPosition Position) {
  TXNRTFReaderState& state = reader.RTFState();
  const TXNRTFCharProperties& chars = state.FCharProps;
  if (props.SkipHiddenText && chars.FHidden) return;
  Tables->TextArrived();
  const bool empty = IsWide ? Wide.empty() : Bytes.empty();
  const bool hyperlink = state.FFieldCode.find("HYPERLINK") != std::string::npos;
  const TXNRTFFont* font = chars.FFontIndex >= 0 && chars.FFontIndex < reader.FontTable().Count()
                               ? &reader.FontTable().Get(chars.FFontIndex)
                               : nullptr;
  auto item = std::make_unique<TXNTextItemInfo>(XNData);
  if (XNStyle) {
    // Items keep classes and a paragraph format, which the sheet maps to
    // styles; the choice is made among the styles an item can carry and
    // the item then maps like any loaded one.
    const int tab = XNStyle->CurrentCssTabId;
    TXnFieldStyle fs;
    fs.FStyleTabId = tab;
    int paraStyle = 0;
    const int prev = PrevParaItem();
    if (Position == rtf_ts_NewPara || prev < 0) {
      const std::vector<int> paras = XnRtfParaCandidates(*XNStyle, tab);
      if (!empty && Position == rtf_ts_NewPara)
        paraStyle = XnRtfClosestParaStyle(*XNStyle, state.FParaProps, PixelsPerTwip, &paras);
      else if (!paras.empty())
        paraStyle = paras.front();
      SetParaOf(*XNStyle, paraStyle, fs);
    } else {
      const TCustomXNItemInfo& before = *XNData->GetItem(prev);
      paraStyle = before.FParaNo;
      fs.FStyleParaClass = before.FFieldStyle.FStyleParaClass;
      fs.FStyleParaFormat = before.FFieldStyle.FStyleParaFormat;
    }
    if (!empty) {
      // Text without a class looks as its paragraph format does.
      const int base = std::max(XNStyle->GetFormatStyle(fs), 0);
      const std::vector<int> texts = XnRtfTextCandidates(*XNStyle, tab, base);
      const int textStyle = XnRtfClosestTextStyle(*XNStyle, XnRtfRunLook(chars, font, PixelsPerTwip),
                                                  props.UnicodeMode == xnruOnlyUnicode, hyperlink, &texts);
      if (textStyle != base) fs.FStyleClassName = TextClassOf(*XNStyle, textStyle);
    }
    item->HtmlStyleToItem(fs, *XNStyle, kXnHtmlToStyleAll);
  }
  item->FTag = 0;
  const int textStyle = item->FStyleNo;
  const bool unicodeStyle = XNStyle && textStyle < XNStyle->TextStyles.Count() && XNStyle->TextStyles[textStyle].Unicode;
  const int tabs = XNStyle ? XNStyle->SpacesInTab : 8;
  const int readerCp = Resolved(reader.CodePage());
  std::string text;
  if (unicodeStyle) {
    item->FItemOptions.Include(xnioUnicode);
    text = XN_ReplaceTabsW(XNU_GetRawUnicode(IsWide ? Wide : CodePageToUtf16(Bytes, readerCp)), tabs);
  } else {
    const int styleCp = Resolved(static_cast<int>(XNData->GetStyleCodePage(textStyle)));
    if (!IsWide && styleCp == readerCp)
      text = std::move(Bytes);
    else
      text = Utf16ToCodePage(IsWide ? Wide : CodePageToUtf16(Bytes, readerCp), styleCp);
    text = XN_ReplaceTabsA(text, tabs);
  }
  PlaceItem(text, std::move(item), Position);
}

void TXNRTFReaderProperties::Import::PlaceItem(std::string& Text, std::unique_ptr<TCustomXNItemInfo> Item,
                                               TXNRTFPosition Position) {
  TCustomXNItemInfo& item = *Item;
  item.FItemOptions.Exclude(xnioSameAsPrev);
  item.FItemOptions.Exclude(xnioBR);
  if (Position == rtf_ts_ContinuePara && !PageBreakPending)
    item.FItemOptions.Include(xnioSameAsPrev);
  else if (Position == rtf_ts_NewLine && !PageBreakPending)
    item.FItemOptions.Include(xnioBR);
  if (PageBreakPending) {
    // What follows a page break begins on the new page, so it starts a line.
    item.FItemOptions.Include(xnioPageBreakBefore);
    PageBreakPending = false;
  }
  item.AutoSetItemParaState();
  bool fullReformat = false;
  int newListNo = -1;
  if (!InTarget()) {
    // A cell being read: its items follow one another at its end.
    int at = XNData->GetItemCount();
    XNData->TCustomXNData::InsertFirstXNFItem(at, Text, Item, false, fullReformat, newListNo);
    InsertPoint = XNData->GetItemCount();
    return;
  }
  if (FirstTime) {
    int where = InsertPoint;
    if (!XNData->InsertFirstXNFItem(where, Text, Item, true, fullReformat, newListNo)) {
      props.FailedBecauseOfProtect = true;
      throw ProtectAbort();
    }
    props.FullReformat = props.FullReformat || fullReformat;
    if (where >= 0) {
      Index = where;
      InsertPoint = where + 1;
      FirstTime = false;
    }
    return;
  }
  if (InsertPoint == 0 || XNData->GetItem(InsertPoint - 1)->GetBoolValue(xnbpFullWidth)) {
    item.FItemOptions.Exclude(xnioSameAsPrev);
    item.FItemOptions.Exclude(xnioBR);
    item.AutoSetItemParaState();
  }
  int at = InsertPoint;
  XNData->TCustomXNData::InsertFirstXNFItem(at, Text, Item, false, fullReformat, newListNo);
  ++InsertPoint;
  ++props.NonFirstItemsAdded;
}

void TXNRTFReaderProperties::Import::ReceiveIn(TXnRtfTableGrid* Grid, int Cell) {
  if (InTarget()) TargetInsertPoint = InsertPoint;
  if (Grid) {
    XNData = &static_cast<TXnRtfItemGrid*>(Grid)->ScratchCell(Cell);
    InsertPoint = XNData->GetItemCount();
  } else {
    XNData = Target;
    InsertPoint = TargetInsertPoint;
  }
}

void TXNRTFReaderProperties::Import::PlaceTable(TXnRtfTableGrid& Grid) {
  std::unique_ptr<TXNTableItemInfo> table = static_cast<TXnRtfItemGrid&>(Grid).TakeItem();
  // A table's paragraph is the one of its alignment on the line.
  table->SetFullLineParaNo(XNStyle);
  std::string text;
  PlaceItem(text, std::move(table), rtf_ts_NewPara);
}

void TXNRTFReaderProperties::Import::PlaceScratch(TXnRtfTableGrid& Grid, int Cell) {
  auto& grid = static_cast<TXnRtfItemGrid&>(Grid);
  // Taken from the end, so a long row costs no more than its items.
  std::vector<std::pair<std::string, std::unique_ptr<TCustomXNItemInfo>>> items;
  for (int i = grid.ScratchCell(Cell).GetItemCount() - 1; i >= 0; --i) {
    std::string text;
    std::unique_ptr<TCustomXNItemInfo> item = grid.TakeScratchItem(Cell, i, text);
    items.emplace_back(std::move(text), std::move(item));
  }
  bool first = true;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const TCustomXNItemInfo& item = *it->second;
    const TXNRTFPosition at = first || item.CanBeBorderStart() ? rtf_ts_NewPara
                              : item.GetSameAsPrev()          ? rtf_ts_ContinuePara
                                                              : rtf_ts_NewLine;
    first = false;
    PlaceItem(it->first, std::move(it->second), at);
  }
}

TXNRTFReaderProperties::TXNRTFReaderProperties() = default;
TXNRTFReaderProperties::~TXNRTFReaderProperties() = default;

void TXNRTFReaderProperties::Assign(const TXNRTFReaderProperties& Source) {
  UnicodeMode = Source.UnicodeMode;
  IgnorePictures = Source.IgnorePictures;
  UseHypertextStyles = Source.UseHypertextStyles;
  SkipHiddenText = Source.SkipHiddenText;
  ConvertHighlight = Source.ConvertHighlight;
  PixelsPerInch = Source.PixelsPerInch;
  FBasePath = Source.FBasePath;
}

TXNRTFErrorCode TXNRTFReaderProperties::InsertFromStreamEd(std::string_view Stream, TCustomXNData& XNData, int& Index) {
  import_ = std::make_unique<Import>(*this, XNData, Index);
  import_->InitReader();
  TXNRTFErrorCode code = rtf_ec_OK;
  try {
    code = import_->reader.ReadFromStream(Stream);
  } catch (...) {
    Index = import_->Index;
    import_.reset();
    throw;
  }
  Index = import_->Index;
  import_.reset();
  return code;
}

}  // namespace lumen
