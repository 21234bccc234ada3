/*
 * Copies, resets and finishes the property objects that hold what an RTF reader has in force, so a
 * whole state can be saved when a group opens and put back when it closes. TXNRTFReaderState
 * passes Assign and Reset down to its character, paragraph, section and document parts, some of
 * which leave chosen fields untouched. The row is handled differently: states share it by pointer,
 * and GetRowProps makes a separate copy before a change. Row and cell values collect there until
 * Finalize drops the spare cell and blends the shading. The style, font and list tables are
 * vectors scanned in order, where the first match wins.
 */
#include "richtext/tools/rtf/state.h"

#include <algorithm>

namespace lumen {

// --- Characters ------------------------------------------------------------

void TXNRTFCharProperties::Assign(const TXNRTFCharProperties& Source) {
  // The memberwise copy below would overwrite the name, so it waits in a local and is put back.
  // Self-assignment ends the same way.
  std::string name = std::move(FFontName);
  *this = Source;
  FFontName = std::move(name);
}

// FFontName outlives the reset too, so code that sets it has to clear it itself.
void TXNRTFCharProperties::Reset() {
  std::string name = std::move(FFontName);
  *this = TXNRTFCharProperties();
  FFontName = std::move(name);
}

// --- Borders -----------------------------------------------------------------

void TXNRTFBorderSide::Reset() {
  FBorderType = rtf_brdr_None;
  FWidthTw = 0;
  FColor = clNone;
  FSpaceTw = 0;
}

// Side objects already present are written in place, so a reference from GetSides stays valid as
// long as the source has that side too.
void TXNRTFParaBorder::Assign(const TXNRTFParaBorder& Source) {
  if (this == &Source) return;
  for (size_t i = 0; i < sides_.size(); ++i) {
    if (!Source.sides_[i])
      sides_[i].reset();
    else if (sides_[i])
      *sides_[i] = *Source.sides_[i];
    else
      sides_[i] = std::make_unique<TXNRTFBorderSide>(*Source.sides_[i]);
  }
}

// The sides stay allocated with type none: Side() still returns them while HasSide() answers
// false.
void TXNRTFParaBorder::Reset() {
  for (auto& side : sides_)
    if (side) side->Reset();
}

// Asking for a side creates it, so use Side() or HasSide() to look without allocating. A new side
// has type none and does not count in HasAny until a type is set.
TXNRTFBorderSide& TXNRTFParaBorder::GetSides(TXNRTFSide Side) {
  auto& side = sides_[Side];
  if (!side) side = std::make_unique<TXNRTFBorderSide>();
  return *side;
}

bool TXNRTFParaBorder::HasAny() const {
  for (int i = 0; i < 4; ++i)
    if (HasSide(static_cast<TXNRTFSide>(i))) return true;
  return false;
}

// --- Markers -------------------------------------------------------------------

void TXNRTFCustomMarkerProperties::Reset() {
  FListType = rtf_pn_Decimal;
  FFontIndex = 0;
  FFontSize = 12;
  FIndentTw = 0;
  FSpaceTw = 0;
  FStart = 0;
  FFontStyle = TFontStyles();
  FColor = clWindowText;
  FAlignment = rtf_al_Left;
  FFixedProperties = TXNRTFMarkerProps();
}

void TXNRTFCustomMarkerProperties::Assign(const TXNRTFCustomMarkerProperties& Source, bool FromDefaults) {
  FListType = Source.FListType;
  FAlignment = Source.FAlignment;
  FIndentTw = Source.FIndentTw;
  FSpaceTw = Source.FSpaceTw;
  FStart = Source.FStart;
  // This has to come before the calls to take, which read this object's set: from here on it
  // equals the source's, so the source decides what counts as fixed.
  FFixedProperties = Source.FFixedProperties;
  auto take = [&](TXNRTFMarkerProp p) { return !FromDefaults || !FFixedProperties.Contains(p); };
  if (take(rtfmp_FontIndex)) FFontIndex = Source.FFontIndex;
  if (take(rtfmp_Color)) FColor = Source.FColor;
  if (take(rtfmp_Size)) FFontSize = Source.FFontSize;
  const std::pair<TXNRTFMarkerProp, TFontStyle> bits[] = {
      {rtfmp_Bold, fsBold}, {rtfmp_Italic, fsItalic}, {rtfmp_Underline, fsUnderline}, {rtfmp_StrikeOut, fsStrikeOut}};
  for (const auto& [prop, fs] : bits)
    if (take(prop)) FFontStyle.Set(fs, Source.FFontStyle.Contains(fs));
}

// Each value is guarded on its own: with just rtfmp_Bold fixed, colour, font, size, italic and
// strike-out follow the text while bold stays as it was.
void TXNRTFCustomMarkerProperties::UpdateFrom(const TXNRTFCharProperties& CharProps) {
  if (!FFixedProperties.Contains(rtfmp_Color)) FColor = CharProps.FColor;
  if (!FFixedProperties.Contains(rtfmp_FontIndex)) FFontIndex = CharProps.FFontIndex;
  if (!FFixedProperties.Contains(rtfmp_Size)) FFontSize = CharProps.FSize;
  const std::pair<TXNRTFMarkerProp, TFontStyle> bits[] = {
      {rtfmp_Bold, fsBold}, {rtfmp_Italic, fsItalic}, {rtfmp_StrikeOut, fsStrikeOut}};
  for (const auto& [prop, fs] : bits)
    if (!FFixedProperties.Contains(prop)) FFontStyle.Set(fs, CharProps.FStyle.Contains(fs));
}

void TXNRTFCustomMarkerProperties::ChangeFontStyle(TFontStyle fs, int Val) { FFontStyle.Set(fs, Val != 0); }

void TXNRTFMarkerProperties::Reset() {
  TXNRTFCustomMarkerProperties::Reset();
  FLevel = 0;
  FHanging = false;
  FTextAfter.clear();
  FTextBefore.clear();
}

void TXNRTFMarkerProperties::Assign(const TXNRTFMarkerProperties& Source, bool FromDefaults) {
  TXNRTFCustomMarkerProperties::Assign(Source, FromDefaults);
  FTextAfter = Source.FTextAfter;
  FTextBefore = Source.FTextBefore;
  FHanging = Source.FHanging;
  // Applying defaults leaves the object at the level it already had, although its texts and
  // hanging flag are replaced.
  if (!FromDefaults) FLevel = Source.FLevel;
}

// The inherited FIndentTw does go back to 0 through the base reset, unlike the indents declared in
// this class.
void TXNRTFListLevel97::Reset() {
  const int left = FLeftIndentTw, first = FFirstIndentTw, tab = FTabPosTw;
  std::u16string textW = std::move(FTextW);
  TXNRTFCustomMarkerProperties::Reset();
  FOldStyle = FLegal = FNoRestart = false;
  FText.clear();
  FNumbers.clear();
  FFollow = rtf_lf_Tab;
  FLeftIndentTw = left;
  FFirstIndentTw = first;
  FTabPosTw = tab;
  FTextW = std::move(textW);
}

// --- Paragraphs ------------------------------------------------------------------

void TXNRTFParaProperties::Assign(const TXNRTFParaProperties& Source) {
  if (this == &Source) return;
  FLeftIndentTw = Source.FLeftIndentTw;
  FRightIndentTw = Source.FRightIndentTw;
  FFirstIndentTw = Source.FFirstIndentTw;
  FSpaceBeforeTw = Source.FSpaceBeforeTw;
  FSpaceAfterTw = Source.FSpaceAfterTw;
  FAlignment = Source.FAlignment;
  // Border and marker properties are owned by one object, so their contents are copied and not the
  // pointers. A part the source lacks is freed, which keeps null meaning "not set".
  if (!Source.FBorder)
    FBorder.reset();
  else
    GetBorder().Assign(*Source.FBorder);
  if (!Source.FMarkerProps)
    FMarkerProps.reset();
  else
    GetMarkerProps().Assign(*Source.FMarkerProps, false);
  FCurBorderSide = Source.FCurBorderSide;
  FLineSpacing = Source.FLineSpacing;
  FLineSpacingMulti = Source.FLineSpacingMulti;
  FColor = Source.FColor;
  FNestingLevel = Source.FNestingLevel;
  FInTable = Source.FInTable;
  FListOverrideIndex = Source.FListOverrideIndex;
  FListLevel = Source.FListLevel;
  NoTableEv = Source.NoTableEv;
}

// The copy constructor and operator= go through Assign as well, so a new field has to be added
// there or all three will miss it.
void TXNRTFParaProperties::Reset() {
  TXNRTFParaProperties fresh;
  Assign(fresh);
}

TXNRTFParaBorder& TXNRTFParaProperties::GetBorder() {
  if (!FBorder) FBorder = std::make_unique<TXNRTFParaBorder>();
  return *FBorder;
}

TXNRTFMarkerProperties& TXNRTFParaProperties::GetMarkerProps() {
  if (!FMarkerProps) FMarkerProps = std::make_unique<TXNRTFMarkerProperties>();
  return *FMarkerProps;
}

// --- Sections ----------------------------------------------------------------------

void TXNRTFSectionProperties::Assign(const TXNRTFSectionProperties& Source) {
  if (this == &Source) return;
  // The two distances left out mean that a copy-constructed section holds the default 720 for
  // both, whatever the source has.
  FColumnCount = Source.FColumnCount;
  FPageNumberXTw = Source.FPageNumberXTw;
  FPageNumberYTw = Source.FPageNumberYTw;
  FPageNumberFormat = Source.FPageNumberFormat;
  FSectionBreakType = Source.FSectionBreakType;
  FDefMarkerPropsList = Source.FDefMarkerPropsList;
}

void TXNRTFSectionProperties::Reset() {
  FColumnCount = 1;
  FSectionBreakType = rtf_sbk_Page;
  FPageNumberXTw = FPageNumberYTw = 720;
  FPageNumberFormat = rtf_pg_Decimal;
  FHeaderYTw = FFooterYTw = 720;
  // HasListDefaults answers false again after this, and InitListDefaults can build fresh entries.
  FDefMarkerPropsList.clear();
}

void TXNRTFSectionProperties::InitListDefaults() {
  if (FDefMarkerPropsList.empty()) FDefMarkerPropsList.resize(11);
}

// --- Cells and rows -------------------------------------------------------------------

void TXNRTFCellProperties::Assign(const TXNRTFCellProperties& Source) {
  if (this == &Source) return;
  // Assign alone leaves this flag out. The implicit copy constructor and operator= carry it, so
  // cells keep their flag when the vector that holds them grows.
  const bool invert = InvertWidth;
  *this = Source;
  InvertWidth = invert;
}

void TXNRTFCellProperties::Reset() {
  // Sides that existed come back blank instead of being dropped. TXNRTFParaBorder declares copy
  // operations and no move, so the sides are rebuilt and references to them from before the call
  // are dead.
  TXNRTFParaBorder border = std::move(FBorder);
  *this = TXNRTFCellProperties();
  FBorder = std::move(border);
  FBorder.Reset();
}

void TXNRTFCellProperties::Finalize() {
  // Zero or negative shading leaves both colours as they are. A blend ends with Shading at 0, so a
  // second call changes nothing.
  if (Shading < 1) return;
  const TColor back = FColor == clNone ? RgbColor(255, 255, 255) : FColor;
  const TColor fore = ForeColor == clWindowText ? 0 : ForeColor;
  const int shading = std::min(Shading, 10000);
  // Weighted mean of one channel, in ten-thousandths and rounded down. Black at Shading 2500 over
  // white gives (255 * 7500 + 0 * 2500) / 10000 = 191 per channel. The cap at 10000 keeps the
  // background's weight from going negative.
  auto mix = [&](int b, int f) { return (b * (10000 - shading) + f * shading) / 10000; };
  FColor = RgbColor(mix(ColorRed(back), ColorRed(fore)), mix(ColorGreen(back), ColorGreen(fore)),
                    mix(ColorBlue(back), ColorBlue(fore)));
  Shading = 0;
  ForeColor = 0;
}

TXNRTFCellProperties& TXNRTFCellPropsList::AddNew() {
  items_.emplace_back();
  return items_.back();
}

void TXNRTFCellPropsList::AssignItems(const TXNRTFCellPropsList& Source) {
  if (this == &Source) return;
  items_.clear();
  items_.reserve(Source.items_.size());
  // Assigning into a new cell is what drops InvertWidth; copying the vector itself would carry it
  // over.
  for (const TXNRTFCellProperties& cell : Source.items_) items_.emplace_back().Assign(cell);
}

void TXNRTFRowProperties::Assign(const TXNRTFRowProperties& Source) {
  if (this == &Source) return;
  // In a copy-constructed row both flags are false, so code that needs them must copy them by
  // hand, as GetRowProps does.
  const bool invert = InvertWidth, heading = FHeading;
  FGapHTw = Source.FGapHTw;
  FLeftTw = Source.FLeftTw;
  FHeightTw = Source.FHeightTw;
  FPaddingTw = Source.FPaddingTw;
  FSpacingTw = Source.FSpacingTw;
  FUsePadding = Source.FUsePadding;
  FUseSpacing = Source.FUseSpacing;
  FBestWidth = Source.FBestWidth;
  FAlignment = Source.FAlignment;
  FBorder.Assign(Source.FBorder);
  FCurBorderSide = Source.FCurBorderSide;
  // All cells are replaced here, so references to this row's earlier cells end with this call.
  FCellProps.AssignItems(Source.FCellProps);
  NewCellProps = Source.NewCellProps;
  AssumedLastCell = Source.AssumedLastCell;
  VellumSpecial = Source.VellumSpecial;
  InvertWidth = invert;
  FHeading = heading;
}

void TXNRTFRowProperties::Reset() {
  FGapHTw = FLeftTw = FHeightTw = FBestWidth = 0;
  FAlignment = rtf_al_Left;
  FPaddingTw.fill(0);
  FSpacingTw.fill(0);
  FUsePadding.fill(false);
  FUseSpacing.fill(false);
  FCurBorderSide = rtf_side_Left;
  FBorder.Reset();
  FCellProps.Clear();
  // The spare cell gives GetLastCellProp something to return before the first \cellx;
  // AssumedLastCell marks it as not yet real.
  FCellProps.AddNew();
  NewCellProps = AssumedLastCell = true;
  FHeading = VellumSpecial = false;
  InvertWidth = false;
}

void TXNRTFRowProperties::Finalize() {
  // With two defined cells and one made ahead, the count goes from 3 to 2. Clearing the flag
  // matters as much as the deletion, because a repeated call would otherwise remove a real cell.
  if (AssumedLastCell) {
    if (FCellProps.Count() > 0) FCellProps.DeleteLast();
    AssumedLastCell = false;
  }
  if (NewCellProps) {
    for (int i = 0; i < FCellProps.Count(); ++i) FCellProps.Get(i).Finalize();
    NewCellProps = false;
  }
}

TXNRTFCellProperties& TXNRTFRowProperties::GetLastCellProp() {
  // Marking the new cell as assumed lets a later Finalize remove it again.
  if (FCellProps.Count() == 0) {
    FCellProps.AddNew();
    AssumedLastCell = true;
  }
  return FCellProps.Get(FCellProps.Count() - 1);
}

// --- Tables of the document ---------------------------------------------------------------

TXNRTFStyleSheetEntry& TXNRTFStyleSheet::AddPara(int Number) {
  // Duplicate numbers are not rejected; lookups then find the earlier entry. The reference lasts
  // until the vector next grows.
  TXNRTFStyleSheetEntry& e = items_.emplace_back();
  e.FNumber = Number;
  e.FStyleType = rtf_sst_Par;
  return e;
}

int TXNRTFStyleSheet::IndexOf(int Number) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].FNumber == Number) return static_cast<int>(i);
  return -1;
}

const TXNRTFStyleSheetEntry* TXNRTFStyleSheet::GetEntry(int Number) const {
  const int i = IndexOf(Number);
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

TXNRTFFont& TXNRTFFontList::Add(int Number) {
  TXNRTFFont& f = items_.emplace_back();
  f.Number = Number;
  return f;
}

// With fonts numbered 0, 2, 5 and Default 2, Number 5 gives index 2 and Number 9 falls back to
// index 1. An empty list also gives 0, so check Count before passing the result to Get.
int TXNRTFFontList::GetFontIndex(int Number, int Default) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Number == Number) return static_cast<int>(i);
  if (Number == Default) return 0;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Number == Default) return static_cast<int>(i);
  return 0;
}

void TXNRTFColorList::SetLast(int Value, int Shift) {
  if (items_.empty()) return;
  TColor& c = items_.back();
  // The automatic colour must go first or its bits would mix into the result. Red 255, green 128
  // and blue 64 build 0x0000FF, 0x0080FF, then 0x4080FF. Because bytes are ORed in, setting a
  // channel twice merges both values unless ResetLast comes between.
  if (c == clWindowText) c = 0;
  c |= static_cast<TColor>((Value & 0xFF) << Shift);
}

// A later AddNew can move the entries of these tables, so fetch references and last-entry pointers
// again after adding.
TXNRTFListLevel97& TXNRTFList97::AddNew() { return levels_.emplace_back(); }
TXNRTFList97& TXNRTFListTable97::AddNew() { return lists_.emplace_back(); }

// The result is a position in the table for Get, not an id, and -1 must be tested before use.
int TXNRTFListTable97::FindList(int ID) const {
  for (size_t i = 0; i < lists_.size(); ++i)
    if (lists_[i].FId == ID) return static_cast<int>(i);
  return -1;
}

TXNRTFListOverrideLevel97& TXNRTFListOverride97::AddNew() { return levels_.emplace_back(); }
TXNRTFListOverride97& TXNRTFListOverrideTable97::AddNew() { return items_.emplace_back(); }

int TXNRTFListOverrideTable97::FindListOverride(int Number) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].FNumber == Number) return static_cast<int>(i);
  return -1;
}

// --- The reader's state ------------------------------------------------------------------------

void TXNRTFReaderState::Assign(const TXNRTFReaderState& Source) {
  if (this == &Source) return;
  FCharProps.Assign(Source.FCharProps);
  FParaProps.Assign(Source.FParaProps);
  FSectProps.Assign(Source.FSectProps);
  FDocProps.Assign(Source.FDocProps);
  if (!Source.row_) {
    row_.reset();
  } else {
    // The row's width type and heading flag stay as they are here, and the
    // cells come back as fresh copies, whose width type is not copied.
    const bool invert = row_ && row_->InvertWidth, heading = row_ && row_->FHeading;
    // From here both states hold the same row. It stays shared if the flags already agree. A state
    // without a row counts both flags as false, so a heading row copied into a new state gets
    // separated below.
    row_ = Source.row_;
    bool cellInvert = false;
    for (int i = 0; i < row_->FCellProps.Count(); ++i) cellInvert |= row_->FCellProps.Get(i).InvertWidth;
    if (row_->InvertWidth != invert || row_->FHeading != heading || cellInvert) {
      // The source holds the row as well, so this call makes a private copy and the writes below
      // do not reach the source. For example, a heading flag set inside a group survives the
      // restore while the saved row keeps its own.
      TXNRTFRowProperties& row = GetRowProps();
      row.InvertWidth = invert;
      row.FHeading = heading;
      for (int i = 0; i < row.FCellProps.Count(); ++i) row.FCellProps.Get(i).InvertWidth = false;
    }
  }
  rds = Source.rds;
  ris = Source.ris;
  FCurrentBorderType = Source.FCurrentBorderType;
  FHFType = Source.FHFType;
}

void TXNRTFReaderState::Reset() {
  FCharProps.Reset();
  FParaProps.Reset();
  FSectProps.Reset();
  FDocProps.Reset();
  // This drops just this state's hold; a saved state sharing the row keeps it.
  row_.reset();
  FFieldCode.clear();
  FFieldPictureIncluded = false;
  FCurrentBorderType = rtf_bt_Para;
  DefFontNumber = 0;
  FHFType = rtf_hf_MainText;
  rds = rdsNorm;
  ris = risNorm;
}

// Call this again after the state has been copied: a reference held from before would write into
// the row both states now share.
TXNRTFRowProperties& TXNRTFReaderState::GetRowProps() {
  if (!row_) {
    row_ = std::make_shared<TXNRTFRowProperties>();
  } else if (row_.use_count() > 1) {
    // Shared with a saved group: this state gets its own copy, carrying
    // the values a copy leaves out.
    auto own = std::make_shared<TXNRTFRowProperties>(*row_);
    own->InvertWidth = row_->InvertWidth;
    own->FHeading = row_->FHeading;
    for (int i = 0; i < own->FCellProps.Count(); ++i)
      own->FCellProps.Get(i).InvertWidth = row_->FCellProps.Get(i).InvertWidth;
    row_ = std::move(own);
  }
  return *row_;
}

// Even a mere look can allocate here: the row and cell cases may create or separate the row, and
// the addressed side is made if absent.
TXNRTFBorderSide& TXNRTFReaderState::GetCurrentBorderSide() {
  switch (FCurrentBorderType) {
    case rtf_bt_Row: {
      TXNRTFRowProperties& row = GetRowProps();
      return row.FBorder.GetSides(row.FCurBorderSide);
    }
    case rtf_bt_Cell: {
      // Cell borders go to the last cell, which during a definition is the one made ahead for the
      // next \cellx.
      TXNRTFCellProperties& cell = GetRowProps().GetLastCellProp();
      return cell.FBorder.GetSides(cell.FCurBorderSide);
    }
    default:
      return FParaProps.GetBorder().GetSides(FParaProps.FCurBorderSide);
  }
}

}  // namespace lumen
