#pragma once

// The RTF reader's keyword table: every control word it knows, with its
// kind, its value and the properties it touches. Sorted once by plain byte
// order of the keywords and searched by binary search; read-only after
// that.

#include <cstdint>
#include <string_view>

namespace lumen {

enum TXNRTFKeywordType : uint8_t { rtf_kwd_Char = 0, rtf_kwd_WideChar, rtf_kwd_Dest, rtf_kwd_Prop, rtf_kwd_Spec };
enum TXNRTFKeywordAffect : uint8_t { rtf_af_None = 0, rtf_af_CharProp, rtf_af_ParaProp, rtf_af_BothProp };

// Destinations.
enum TRTFIDEST : uint8_t {
  idestSkip = 0, idestColorTable, idestFontTable, idestStyleSheet, idestPict, idestHeader, idestFooter,
  idestField, idestFldInst, idestFldRslt, idestNestedTableProps, idestPN, idestPNTextAfter,
  idestPNTextBefore, idestPNSecLvl, idestListTable, idestList, idestListName, idestListLevel,
  idestLevelText, idestLevelNumbers, idestLOTable, idestLO, idestLOLevel, idestStyleSheetParaStyle,
  idestStyleSheetCharStyle, idestStyleSheetSectStyle,
};

// Special keywords.
enum TRTFIPFN : uint8_t { ipfnBin = 0, ipfnHex, ipfnSkipDest };

// Properties.
enum TRTFIPROP : uint8_t {
  // Characters.
  ipropBold, ipropItalic, ipropUnderline, ipropStrike, ipropCaps, ipropFontSize, ipropFgColor,
  ipropBgColor, ipropHighlight, ipropPlain, ipropCharScaleX, ipropExpndTw, ipropSScript, ipropFont,
  ipropFontCharset, ipropHidden,
  // Paragraphs and their borders.
  ipropParaColor, ipropLeftInd, ipropRightInd, ipropFirstInd, ipropPard, ipropSpBefore, ipropSpAfter,
  ipropLineSpacing, ipropLineSpacingMulti, ipropJust, ipropBorderType, ipropBorderSide, ipropBorderWidth,
  ipropBorderColor, ipropBorderSpace, ipropRowBorderSide, ipropCellBorderSide, ipropNoTableEv,
  ipropListOverride, ipropListLevel,
  // Text flow, sections and the document.
  ipropUnicode, ipropUnicodeSkip, ipropCols, ipropSbk, ipropPgnX, ipropPgnY, ipropPgnFormat,
  ipropPaperW, ipropPaperH, ipropMarginL, ipropMarginR, ipropMarginT, ipropMarginB, ipropHeaderY,
  ipropFooterY, ipropPgnStart, ipropFacingp, ipropLandscape, ipropSectd, ipropAnsiCodePage, ipropPage,
  // Tables.
  ipropCell, ipropRow, ipropInTbl, ipropItap, ipropTrowd, ipropRowAlign, ipropRowHeader, ipropGapH,
  ipropRowLeft, ipropRowHeight, ipropRowPaddL, ipropRowPaddT, ipropRowPaddR, ipropRowPaddB,
  ipropRowPaddFL, ipropRowPaddFT, ipropRowPaddFR, ipropRowPaddFB, ipropRowSpdL, ipropRowSpdT,
  ipropRowSpdR, ipropRowSpdB, ipropRowSpdFL, ipropRowSpdFT, ipropRowSpdFR, ipropRowSpdFB,
  ipropRowWidth, ipropRowWidthType, ipropCellVMerge, ipropCellHMerge, ipropCellWidth,
  ipropCellWidthType, ipropCellColor, ipropCellForeColor, ipropCellShading, ipropCellVAlign, ipropCellX,
  ipropVellumCBW, ipropVellumCBH, ipropVellumTBW,
  // Colour, font and style tables.
  ipropRed, ipropGreen, ipropBlue, ipropFontFamily, ipropStyleNo, ipropCharStyleNo, ipropSectStyleNo,
  ipropBasedOn, ipropNext, ipropAdditive, ipropStyleHidden, ipropDefFont,
  // Pictures.
  ipropPicW, ipropPicH, ipropPicScaleX, ipropPicScaleY, ipropWBMWidthBytes, ipropPicType,
  ipropWMetafile, ipropPicBmp,
  // Old-style numbering.
  ipropPNSecLvl, ipropPNLevel, ipropPNHang, ipropPNType, ipropPNBold, ipropPNItalic, ipropPNUnderline,
  ipropPNStrike, ipropPNColor, ipropPNFont, ipropPNFontSize, ipropPNIndent, ipropPNSp, ipropPNAlign,
  ipropPNStart,
  // List tables.
  ipropListId, ipropListSimple, ipropLevelStartAt, ipropLevelNfc, ipropLevelJc, ipropLevelOld,
  ipropLevelIndent, ipropLevelSpace, ipropLevelFollow, ipropLevelLegal, ipropLevelNoRestart,
  ipropLOCount, ipropLOStartAt, ipropTx,
};

struct TXNRTFsymbol {
  const char* Keyword;  // case-sensitive, without the backslash
  int DefValue;
  bool UseDef;  // the value is always DefValue
  TXNRTFKeywordType Kwd;
  int Idx;  // the character, its fallback, or the destination, property or special id
  TXNRTFKeywordAffect AffectTo;
};

// The record of Keyword; null when the reader does not know it.
const TXNRTFsymbol* XNRTFFindKeyword(std::string_view Keyword);
// Every record, sorted.
int XNRTFKeywordCount();
const TXNRTFsymbol& XNRTFKeyword(int Index);

}  // namespace lumen
