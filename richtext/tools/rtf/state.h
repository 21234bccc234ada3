#pragma once

// What the RTF reader knows at any moment: the character, paragraph,
// section, document, row and cell properties in force, the list-marker and
// border properties, the picture being read, and the document's tables
// (style sheet, fonts, colours, lists, list overrides).
//
// The reader keeps one current TXNRTFReaderState, saves a copy at every
// "{" and restores it at every "}". Its owner reads these objects inside the
// reader's events, so their fields, units and defaults are an interface:
// lengths named ...Tw are twips (1/1440 inch), colours are 0x00BBGGRR
// values, clNone, or clWindowText for RTF's automatic colour. No Qt.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/canvas_types.h"
#include "richtext/model/text_style.h"

namespace lumen {

enum TXNRTFAlignment : uint8_t { rtf_al_Left = 0, rtf_al_Right, rtf_al_Center, rtf_al_Justify };
enum TXNRTFVAlign : uint8_t { rtf_val_Top = 0, rtf_val_Bottom, rtf_val_Center };
enum TXNRTFSScriptType : uint8_t { rtf_ss_Normal = 0, rtf_ss_Subscript, rtf_ss_Superscript };
enum TXNRTFFontStyleEx : uint8_t { rtf_fs_AllCaps = 0 };
using TXNRTFFontStylesEx = TXnSmallSet<TXNRTFFontStyleEx>;
enum TXNRTFSide : uint8_t { rtf_side_Left = 0, rtf_side_Top, rtf_side_Right, rtf_side_Bottom };
enum TXNRTFBorderType : uint8_t {
  rtf_brdr_None = 0, rtf_brdr_SingleThickness, rtf_brdr_DoubleThickness, rtf_brdr_Shadow,
  rtf_brdr_Double, rtf_brdr_Dot, rtf_brdr_Dash, rtf_brdr_Hairline, rtf_brdr_DashSmall,
  rtf_brdr_DotDash, rtf_brdr_DotDotDash, rtf_brdr_Triple, rtf_brdr_ThickThinSmall,
  rtf_brdr_ThinThickSmall, rtf_brdr_ThinThickThinSmall, rtf_brdr_ThickThinMed,
  rtf_brdr_ThinThickMed, rtf_brdr_ThinThickThinMed, rtf_brdr_ThickThinLarge,
  rtf_brdr_ThinThickLarge, rtf_brdr_ThinThickThinLarge, rtf_brdr_Wavy, rtf_brdr_DoubleWavy,
  rtf_brdr_Striped, rtf_brdr_Emboss, rtf_brdr_Engrave, rtf_brdr_Inset, rtf_brdr_Outset,
};
enum TXNRTFCurrentBorderType : uint8_t { rtf_bt_Para = 0, rtf_bt_Row, rtf_bt_Cell };
enum TXNRTFCellMerge : uint8_t { rtf_cm_None = 0, rtf_cm_First, rtf_cm_Merged };
enum TXNRTFSectionBreakType : uint8_t { rtf_sbk_None = 0, rtf_sbk_Column, rtf_sbk_Even, rtf_sbk_Odd, rtf_sbk_Page };
enum TXNRTFPageNumberFormat : uint8_t {
  rtf_pg_Decimal = 0, rtf_pg_UpperRoman, rtf_pg_LowerRoman, rtf_pg_UpperLetter, rtf_pg_LowerLetter,
};
enum TXNRTFStyleSheetType : uint8_t { rtf_sst_Char = 0, rtf_sst_Par, rtf_sst_Sect };
enum TXNRTFFontFamily : uint8_t {
  rtf_ff_Default = 0, rtf_ff_Roman, rtf_ff_Swiss, rtf_ff_Modern, rtf_ff_Script, rtf_ff_Decorative,
  rtf_ff_Symbol, rtf_ff_BiDi,
};
enum TXNRTFPictureType : uint8_t {
  rtf_pict_EMF = 0, rtf_pict_PNG, rtf_pict_JPEG, rtf_pict_MacPict, rtf_pict_PmMetafile, rtf_pict_WMF,
  rtf_pict_DIB, rtf_pict_DDB,
};
enum TXNRTFParaListType : uint8_t {
  rtf_pn_Decimal = 0, rtf_pn_LowerLetter, rtf_pn_UpperLetter, rtf_pn_LowerRoman, rtf_pn_UpperRoman,
  rtf_pn_Bullet,
};
enum TXNRTFLevelFollow97 : uint8_t { rtf_lf_Tab = 0, rtf_lf_Space, rtf_lf_None };
enum TXNRTFMarkerProp : uint8_t {
  rtfmp_FontIndex = 0, rtfmp_Size, rtfmp_Color, rtfmp_Bold, rtfmp_Italic, rtfmp_Underline, rtfmp_StrikeOut,
};
using TXNRTFMarkerProps = TXnSmallSet<TXNRTFMarkerProp>;
enum TXNRTFHeaderFooterType : uint8_t { rtf_hf_MainText = 0, rtf_hf_Header, rtf_hf_Footer };

// --- Characters and paragraphs -------------------------------------------

class TXNRTFCharProperties {
 public:
  // Every field but FFontName, which only a SYMBOL field sets while its
  // character is output.
  void Assign(const TXNRTFCharProperties& Source);
  void Reset();

  bool FHidden = false;
  int FSize = 12;  // points
  TColor FColor = clWindowText;
  TColor FBackColor = clNone;
  int FFontIndex = 0;  // into the font table
  TFontStyles FStyle;
  TXNRTFFontStylesEx FStyleEx;
  int FCharScaleX = 100;  // percent
  TXNRTFSScriptType FSScriptType = rtf_ss_Normal;
  int FCharSpacingTw = 0;
  std::string FFontName;
};

class TXNRTFBorderSide {
 public:
  void Reset();

  TXNRTFBorderType FBorderType = rtf_brdr_None;
  int FWidthTw = 0;
  TColor FColor = 0;  // clNone after Reset
  int FSpaceTw = 0;
};

// Four sides, each made on first use.
class TXNRTFParaBorder {
 public:
  TXNRTFParaBorder() = default;
  TXNRTFParaBorder(const TXNRTFParaBorder& Source) { Assign(Source); }
  TXNRTFParaBorder& operator=(const TXNRTFParaBorder& Source) {
    Assign(Source);
    return *this;
  }
  // Side by side; a side the source lacks is freed.
  void Assign(const TXNRTFParaBorder& Source);
  // Resets the sides that exist.
  void Reset();
  TXNRTFBorderSide& GetSides(TXNRTFSide Side);
  // Null when that side was never made.
  const TXNRTFBorderSide* Side(TXNRTFSide Side) const { return sides_[Side].get(); }
  // A side that exists and has a type.
  bool HasSide(TXNRTFSide Side) const { return sides_[Side] && sides_[Side]->FBorderType != rtf_brdr_None; }
  bool HasAny() const;

 private:
  std::array<std::unique_ptr<TXNRTFBorderSide>, 4> sides_;
};

// The list-marker values shared by old-style numbering and list levels.
class TXNRTFCustomMarkerProperties {
 public:
  virtual ~TXNRTFCustomMarkerProperties() = default;
  virtual void Reset();
  // FromDefaults copies only what the source does not fix, for values the
  // paragraph's text may otherwise override.
  void Assign(const TXNRTFCustomMarkerProperties& Source, bool FromDefaults);
  // Colour, font, size and bold/italic/strike-out from the text, each unless
  // fixed; underline is never taken from the text.
  void UpdateFrom(const TXNRTFCharProperties& CharProps);
  void ChangeFontStyle(TFontStyle fs, int Val);

  TXNRTFParaListType FListType = rtf_pn_Decimal;
  int FFontIndex = 0;
  int FFontSize = 12;
  int FIndentTw = 0;
  int FSpaceTw = 0;
  int FStart = 0;
  TFontStyles FFontStyle;
  TColor FColor = clWindowText;
  TXNRTFAlignment FAlignment = rtf_al_Left;
  TXNRTFMarkerProps FFixedProperties;
};

// Old-style (\pn) numbering of a paragraph or a section default.
class TXNRTFMarkerProperties : public TXNRTFCustomMarkerProperties {
 public:
  void Reset() override;
  void Assign(const TXNRTFMarkerProperties& Source, bool FromDefaults);

  int FLevel = 0;
  bool FHanging = false;
  std::string FTextAfter;
  std::string FTextBefore;
};

class TXNRTFParaProperties {
 public:
  TXNRTFParaProperties() = default;
  TXNRTFParaProperties(const TXNRTFParaProperties& Source) { Assign(Source); }
  TXNRTFParaProperties& operator=(const TXNRTFParaProperties& Source) {
    Assign(Source);
    return *this;
  }
  void Assign(const TXNRTFParaProperties& Source);
  // The defaults; border and marker properties are freed.
  void Reset();
  TXNRTFParaBorder& GetBorder();
  TXNRTFMarkerProperties& GetMarkerProps();
  const TXNRTFParaBorder* Border() const { return FBorder.get(); }
  const TXNRTFMarkerProperties* MarkerProps() const { return FMarkerProps.get(); }
  // A border exists and one of its sides has a type.
  bool HasBorder() const { return FBorder && FBorder->HasAny(); }
  bool HasMarker() const { return static_cast<bool>(FMarkerProps); }
  void FreeMarkerProps() { FMarkerProps.reset(); }

  int FLeftIndentTw = 0;
  int FRightIndentTw = 0;
  int FFirstIndentTw = 0;
  int FSpaceBeforeTw = 0;
  int FSpaceAfterTw = 0;
  TXNRTFAlignment FAlignment = rtf_al_Left;
  std::unique_ptr<TXNRTFParaBorder> FBorder;
  std::unique_ptr<TXNRTFMarkerProperties> FMarkerProps;
  TXNRTFSide FCurBorderSide = rtf_side_Left;
  int FLineSpacing = 240;
  bool FLineSpacingMulti = true;
  TColor FColor = clNone;
  int FNestingLevel = 1;
  bool FInTable = false;
  int FListOverrideIndex = -1;
  int FListLevel = 0;
  bool NoTableEv = false;  // no table events for this paragraph
};

// --- Sections and the document ----------------------------------------------

class TXNRTFSectionProperties {
 public:
  TXNRTFSectionProperties() = default;
  TXNRTFSectionProperties(const TXNRTFSectionProperties& Source) { Assign(Source); }
  TXNRTFSectionProperties& operator=(const TXNRTFSectionProperties& Source) {
    Assign(Source);
    return *this;
  }
  // Everything but the header and footer distances, which a group never
  // restores.
  void Assign(const TXNRTFSectionProperties& Source);
  void Reset();
  // The 11 old-style list defaults (levels 1..9, body 10, bullet 11), made
  // once.
  void InitListDefaults();
  bool HasListDefaults() const { return !FDefMarkerPropsList.empty(); }

  int FColumnCount = 1;
  TXNRTFSectionBreakType FSectionBreakType = rtf_sbk_Page;
  int FPageNumberXTw = 720;
  int FPageNumberYTw = 720;
  TXNRTFPageNumberFormat FPageNumberFormat = rtf_pg_Decimal;
  int FHeaderYTw = 720;
  int FFooterYTw = 720;
  std::vector<TXNRTFMarkerProperties> FDefMarkerPropsList;
};

class TXNRTFDocProperties {
 public:
  void Assign(const TXNRTFDocProperties& Source) { *this = Source; }
  void Reset() { *this = TXNRTFDocProperties(); }

  int FPaperWidthTw = 12240;
  int FPaperHeightTw = 15480;
  int FLeftMarginTw = 1800;
  int FTopMarginTw = 1440;
  int FRightMarginTw = 1800;
  int FBottomMarginTw = 1440;
  int FPageNumberStart = 1;
  bool FFacingPages = false;
  bool FLandscape = false;
};

// --- Tables ------------------------------------------------------------------

class TXNRTFCellProperties {
 public:
  // Every field but InvertWidth.
  void Assign(const TXNRTFCellProperties& Source);
  void Reset();
  // Blends the shading over the cell colour (white when none), then clears
  // the shading.
  void Finalize();

  TXNRTFCellMerge FHMerge = rtf_cm_None;
  TXNRTFCellMerge FVMerge = rtf_cm_None;
  bool InvertWidth = false;
  int FBestWidth = 0;  // negative: fiftieths of a percent
  TColor FColor = clNone;
  TXNRTFVAlign FVAlign = rtf_val_Top;
  TXNRTFParaBorder FBorder;
  TXNRTFSide FCurBorderSide = rtf_side_Left;
  int FRightBoundaryTw = 0;
  TColor ForeColor = 0;
  int Shading = 0;  // hundredths of a percent
  int BestHeight = 0;
};

// A row's cells in order.
class TXNRTFCellPropsList {
 public:
  TXNRTFCellPropsList() = default;
  TXNRTFCellPropsList(const TXNRTFCellPropsList& Source) { AssignItems(Source); }
  TXNRTFCellPropsList& operator=(const TXNRTFCellPropsList& Source) {
    AssignItems(Source);
    return *this;
  }
  TXNRTFCellProperties& AddNew();
  // New cells, each assigned from the source's (so InvertWidth is false).
  void AssignItems(const TXNRTFCellPropsList& Source);
  TXNRTFCellProperties& Get(int Index) { return items_[static_cast<size_t>(Index)]; }
  const TXNRTFCellProperties& Get(int Index) const { return items_[static_cast<size_t>(Index)]; }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  void DeleteLast() { items_.pop_back(); }

 private:
  std::vector<TXNRTFCellProperties> items_;
};

class TXNRTFRowProperties {
 public:
  TXNRTFRowProperties() { Reset(); }
  TXNRTFRowProperties(const TXNRTFRowProperties& Source) { Assign(Source); }
  TXNRTFRowProperties& operator=(const TXNRTFRowProperties& Source) {
    Assign(Source);
    return *this;
  }
  // Every field but InvertWidth and FHeading; the cells as new copies.
  void Assign(const TXNRTFRowProperties& Source);
  // A new row definition (\trowd): one cell made ahead, every value back to
  // its default. InvertWidth starts false too: a width type belongs to the
  // row that gives it.
  void Reset();
  // At \row: drops the cell made ahead after the last \cellx and finishes
  // the cells once.
  void Finalize();
  int GetPaddingTw(TXNRTFSide Side) const { return FPaddingTw[Side]; }
  int GetSpacingTw(TXNRTFSide Side) const { return FSpacingTw[Side]; }
  bool GetUsePadding(TXNRTFSide Side) const { return FUsePadding[Side]; }
  bool GetUseSpacing(TXNRTFSide Side) const { return FUseSpacing[Side]; }
  // The last cell; a row left without cells gets one made ahead.
  TXNRTFCellProperties& GetLastCellProp();

  bool InvertWidth = false;  // the row width is a percentage
  bool FHeading = false;
  int FGapHTw = 0;
  int FLeftTw = 0;
  int FHeightTw = 0;
  std::array<int, 4> FPaddingTw{};
  std::array<int, 4> FSpacingTw{};
  std::array<bool, 4> FUsePadding{};
  std::array<bool, 4> FUseSpacing{};
  int FBestWidth = 0;  // negative: fiftieths of a percent
  TXNRTFAlignment FAlignment = rtf_al_Left;
  TXNRTFParaBorder FBorder;
  TXNRTFSide FCurBorderSide = rtf_side_Left;
  TXNRTFCellPropsList FCellProps;
  bool NewCellProps = true;     // the cells are not finished yet
  bool AssumedLastCell = true;  // the last cell was made ahead for the next \cellx
  bool VellumSpecial = false;   // the row carries this engine's own best sizes
};

// --- The document's tables ------------------------------------------------------

class TXNRTFStyleSheetEntry {
 public:
  TXNRTFParaProperties FParaProps;
  TXNRTFCharProperties FCharProps;
  bool FAdditive = false;
  bool FHidden = false;
  int FNumber = 0;
  TXNRTFStyleSheetType FStyleType = rtf_sst_Char;
  int FBasedOn = -1;  // entry index, -1 none
  int FNext = -1;     // entry index, -1: the entry itself
  std::string FName;
};

class TXNRTFStyleSheet {
 public:
  TXNRTFStyleSheetEntry& AddPara(int Number);
  TXNRTFStyleSheetEntry& Get(int Index) { return items_[static_cast<size_t>(Index)]; }
  // The first entry with that number; null when none.
  const TXNRTFStyleSheetEntry* GetEntry(int Number) const;
  int IndexOf(int Number) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TXNRTFStyleSheetEntry> items_;
};

struct TXNRTFFont {
  int Number = 0;
  std::string Name;
  TXNRTFFontFamily Family = rtf_ff_Default;
  uint8_t Charset = 0;
};

class TXNRTFFontList {
 public:
  TXNRTFFont& Add(int Number);
  TXNRTFFont& Get(int Index) { return items_[static_cast<size_t>(Index)]; }
  const TXNRTFFont& Get(int Index) const { return items_[static_cast<size_t>(Index)]; }
  // The first font numbered Number; else 0 when Number is Default, the
  // default font's index, or 0 when that is missing too.
  int GetFontIndex(int Number, int Default) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TXNRTFFont> items_;
};

// Entry i is RTF colour i; a new entry is the automatic colour
// (clWindowText).
class TXNRTFColorList {
 public:
  void Add() { items_.push_back(clWindowText); }
  TColor Get(int Index) const { return items_[static_cast<size_t>(Index)]; }
  void Put(int Index, TColor Value) { items_[static_cast<size_t>(Index)] = Value; }
  void ResetLast() {
    if (!items_.empty()) items_.back() = clWindowText;
  }
  // An automatic last entry becomes black first, then the byte is ORed in.
  void SetLastRed(int Value) { SetLast(Value, 0); }
  void SetLastGreen(int Value) { SetLast(Value, 8); }
  void SetLastBlue(int Value) { SetLast(Value, 16); }
  // Drops the entry begun after the final ";".
  void Finalize() {
    if (!items_.empty()) items_.pop_back();
  }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  void SetLast(int Value, int Shift);
  std::vector<TColor> items_;
};

class TXNRTFPicture {
 public:
  TXNRTFPictureType FType = rtf_pict_EMF;
  int FMetafileMapMode = 1;
  int FPicW = 0;
  int FPicH = 0;  // for metafiles in 0.01 mm
  int FPicScaleX = 100;
  int FPicScaleY = 100;
  int FWBMWidthBytes = 0;
  bool FMetafileWithBitmap = false;
  std::string FData;       // the picture's bytes
  size_t WritePos = 0;     // where the next data byte goes
  int SuggestedWidth = 0;  // pixels
  int SuggestedHeight = 0;
};

class TXNRTFListLevel97 : public TXNRTFCustomMarkerProperties {
 public:
  // Keeps the indents, tab position and UTF-16 text.
  void Reset() override;

  bool FOldStyle = false;
  bool FLegal = false;
  bool FNoRestart = false;
  std::string FText;     // first byte: length
  std::string FNumbers;  // first byte: count
  std::u16string FTextW;
  TXNRTFLevelFollow97 FFollow = rtf_lf_Tab;
  int FLeftIndentTw = 0;
  int FFirstIndentTw = 0;
  int FTabPosTw = 0;
};

class TXNRTFList97 {
 public:
  TXNRTFListLevel97& AddNew();
  TXNRTFListLevel97& Get(int Index) { return levels_[static_cast<size_t>(Index)]; }
  TXNRTFListLevel97* GetLastLevel() { return levels_.empty() ? nullptr : &levels_.back(); }
  int Count() const { return static_cast<int>(levels_.size()); }

  int FId = 0;
  bool FSimple = false;
  std::string FName;

 private:
  std::vector<TXNRTFListLevel97> levels_;
};

class TXNRTFListTable97 {
 public:
  TXNRTFList97& AddNew();
  TXNRTFList97& Get(int Index) { return lists_[static_cast<size_t>(Index)]; }
  TXNRTFList97* GetLastList() { return lists_.empty() ? nullptr : &lists_.back(); }
  int FindList(int ID) const;
  int Count() const { return static_cast<int>(lists_.size()); }
  void Clear() { lists_.clear(); }

 private:
  std::vector<TXNRTFList97> lists_;
};

struct TXNRTFListOverrideLevel97 {
  bool FUseStart = false;
  int FStart = 1;
};

class TXNRTFListOverride97 {
 public:
  TXNRTFListOverrideLevel97& AddNew();
  TXNRTFListOverrideLevel97& Get(int Index) { return levels_[static_cast<size_t>(Index)]; }
  TXNRTFListOverrideLevel97* GetLastLevel() { return levels_.empty() ? nullptr : &levels_.back(); }
  int Count() const { return static_cast<int>(levels_.size()); }

  int FListIndex = 0;  // -1 when the list id was not found
  int FNumber = 0;
  int FOverrideCount = 0;

 private:
  std::vector<TXNRTFListOverrideLevel97> levels_;
};

class TXNRTFListOverrideTable97 {
 public:
  TXNRTFListOverride97& AddNew();
  TXNRTFListOverride97& Get(int Index) { return items_[static_cast<size_t>(Index)]; }
  TXNRTFListOverride97* GetLastListOverride() { return items_.empty() ? nullptr : &items_.back(); }
  int FindListOverride(int Number) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TXNRTFListOverride97> items_;
};

// --- The reader's state -------------------------------------------------------------

// Destinations and input states of the reader.
enum TRTFrds : uint8_t {
  rdsNorm = 0, rdsSkip, rdsFontTable, rdsStyleSheet, rdsColorTable, rdsStyleSheetEntry, rdsPict,
  rdsField, rdsFldInst, rdsPN, rdsPNTextAfter, rdsPNTextBefore, rdsPNSecLvl, rdsListTable, rdsList,
  rdsListLevel, rdsListName, rdsListLevelText, rdsListLevelNumbers, rdsLOTable, rdsLO, rdsLOLevel,
};
enum TRTFris : uint8_t { risNorm = 0, risBin, risHex };

class TXNRTFReaderState {
 public:
  TXNRTFReaderState() = default;
  TXNRTFReaderState(const TXNRTFReaderState& Source) { Assign(Source); }
  TXNRTFReaderState& operator=(const TXNRTFReaderState& Source) {
    Assign(Source);
    return *this;
  }

  // The scope of a group: properties, destination, input state, border
  // target and header/footer type. The field code, its picture flag and
  // \deff are not copied, so a group never restores them; nor are the
  // values the property classes leave out of their own Assign.
  void Assign(const TXNRTFReaderState& Source);
  void Reset();
  void ChangeFontStyle(TFontStyle fs, int Val) { FCharProps.FStyle.Set(fs, Val != 0); }
  void ChangeFontStyleEx(TXNRTFFontStyleEx fs, int Val) { FCharProps.FStyleEx.Set(fs, Val != 0); }
  // The current row definition, made on first use. A saved group shares
  // the row with the state it came from until one of them changes it, so
  // opening a group costs nothing for a row of many cells.
  TXNRTFRowProperties& GetRowProps();
  bool HasRowProps() const { return static_cast<bool>(row_); }
  // The side the border keywords address now.
  TXNRTFBorderSide& GetCurrentBorderSide();

  const TXNRTFCharProperties& CharProps() const { return FCharProps; }
  const TXNRTFParaProperties& ParaProps() const { return FParaProps; }
  const TXNRTFSectionProperties& SectProps() const { return FSectProps; }
  const TXNRTFDocProperties& DocProps() const { return FDocProps; }
  const std::string& FieldCode() const { return FFieldCode; }

  TXNRTFCharProperties FCharProps;
  TXNRTFParaProperties FParaProps;
  TXNRTFSectionProperties FSectProps;
  TXNRTFDocProperties FDocProps;
  TXNRTFCurrentBorderType FCurrentBorderType = rtf_bt_Para;
  TRTFrds rds = rdsNorm;
  TRTFris ris = risNorm;
  std::string FFieldCode;
  bool FFieldPictureIncluded = false;
  int DefFontNumber = 0;
  TXNRTFHeaderFooterType FHFType = rtf_hf_MainText;

 private:
  std::shared_ptr<TXNRTFRowProperties> row_;
};

}  // namespace lumen
