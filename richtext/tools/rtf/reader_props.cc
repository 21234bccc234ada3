// What the RTF reader's property keywords do: the destination decides where
// a value goes, and every other destination takes the general rules.

#include <cmath>

#include "richtext/tools/rtf/keywords.h"
#include "richtext/tools/rtf/reader.h"

namespace lumen {

namespace {

// Half points to points, halves to the even neighbour (25 -> 12, 27 -> 14).
int HalfPoints(int value) { return static_cast<int>(std::nearbyint(value / 2.0)); }

// Only the low two bits count, so whatever number the keyword carries ends up as one of four
// sides: 1 stays 1, 5 becomes 1 and -1 becomes 3.
TXNRTFSide SideOf(int v) { return static_cast<TXNRTFSide>(v & 3); }

}  // namespace

// Ok, not the returned colour, tells whether the index exists, because clNone is also a valid
// answer. Callers store the result only when Ok is set, so a bad index leaves the earlier colour
// in place. An entry holding clWindowText means "automatic" and turns into whatever the caller
// passes for it: clWindowText for text, clNone for backgrounds.
TColor TXNRTFReader::ColorEntry(int Index, TColor Automatic, bool& Ok) const {
  Ok = Index >= 0 && Index < colors_.Count();
  if (!Ok) return clNone;
  const TColor c = colors_.Get(Index);
  return c == clWindowText ? Automatic : c;
}

// Works in two stages. Destinations with their own meaning for a keyword are dealt with in the
// first switch and return there; the others fall through to the general rules, whose default hands
// the property on to ApplyTableProp. A property shared by both stages, such as bold, therefore
// changes a list level inside the list table and the running text elsewhere.
TXNRTFErrorCode TXNRTFReader::ApplyPropChange(int iprop, int val) {
  TXNRTFReaderState& s = state_;
  switch (s.rds) {
    case rdsSkip:
      return rtf_ec_OK;
    // Red, green and blue arrive as separate keywords, each filling its part of the last table
    // entry. Other properties have no meaning here and are dropped.
    case rdsColorTable:
      if (iprop == ipropRed) colors_.SetLastRed(val);
      if (iprop == ipropGreen) colors_.SetLastGreen(val);
      if (iprop == ipropBlue) colors_.SetLastBlue(val);
      return rtf_ec_OK;
    // A style number moves the group on to the destination for that kind of style, and ChangeDest
    // receives the number. The remaining keywords describe the style entered last.
    case rdsStyleSheetEntry: {
      if (iprop == ipropStyleNo) return ChangeDest(idestStyleSheetParaStyle, val);
      if (iprop == ipropCharStyleNo) return ChangeDest(idestStyleSheetCharStyle, val);
      if (iprop == ipropSectStyleNo) return ChangeDest(idestStyleSheetSectStyle, val);
      // With no entry yet, the index below would be -1.
      if (style_sheet_.Count() == 0) return rtf_ec_OK;
      TXNRTFStyleSheetEntry& last = style_sheet_.Get(style_sheet_.Count() - 1);
      // References between styles are kept as positions in the sheet, not as the numbers the file
      // uses.
      if (iprop == ipropBasedOn) last.FBasedOn = style_sheet_.IndexOf(val);
      if (iprop == ipropNext) last.FNext = style_sheet_.IndexOf(val);
      if (iprop == ipropAdditive) last.FAdditive = true;
      if (iprop == ipropStyleHidden) last.FHidden = true;
      return rtf_ec_OK;
    }
    case rdsPict:
      return ApplyPictureProp(iprop, val);
    case rdsPN:
    case rdsPNSecLvl:
      return ApplyMarkerProp(iprop, val);
    case rdsList:
    case rdsListLevel:
    case rdsLO:
    case rdsLOLevel:
      return ApplyListProp(iprop, val);
    default:
      break;
  }

  TXNRTFCharProperties& ch = s.FCharProps;
  TXNRTFParaProperties& para = s.FParaProps;
  TXNRTFSectionProperties& sect = s.FSectProps;
  TXNRTFDocProperties& doc = s.FDocProps;
  bool ok = false;
  switch (iprop) {
    case ipropBold: s.ChangeFontStyle(fsBold, val); break;
    case ipropItalic: s.ChangeFontStyle(fsItalic, val); break;
    case ipropUnderline: s.ChangeFontStyle(fsUnderline, val); break;
    case ipropStrike: s.ChangeFontStyle(fsStrikeOut, val); break;
    case ipropCaps: s.ChangeFontStyleEx(rtf_fs_AllCaps, val); break;
    case ipropCharScaleX: ch.FCharScaleX = val; break;
    case ipropExpndTw: ch.FCharSpacingTw = val; break;
    case ipropSScript: ch.FSScriptType = static_cast<TXNRTFSScriptType>(val); break;
    case ipropFontSize: ch.FSize = HalfPoints(val); break;
    case ipropFgColor: {
      const TColor c = ColorEntry(val, clWindowText, ok);
      if (ok) ch.FColor = c;
      break;
    }
    // Automatic means no background here, hence clNone where the text colour uses clWindowText.
    case ipropBgColor: {
      const TColor c = ColorEntry(val, clNone, ok);
      if (ok) ch.FBackColor = c;
      break;
    }
    // Writes the same field as ipropBgColor, so the later of the two wins. With fixed colours an
    // index outside 1..16 gives clNone and so removes the highlight; with the colour table an
    // index outside it changes nothing. Under rtf_hl_Ignore the keyword has no effect.
    case ipropHighlight:
      if (ConvertHighlight == rtf_hl_FixedColors) {
        ch.FBackColor = XnRtfHighlightColor(val);
      } else if (ConvertHighlight == rtf_hl_ColorTable) {
        const TColor c = ColorEntry(val, clNone, ok);
        if (ok) ch.FBackColor = c;
      }
      break;
    case ipropPlain: ch.Reset(); break;
    case ipropHidden: {
      const bool hidden = val != 0;
      // Only a real change of visibility in body text forces output; repeating the current value
      // does not split the run.
      if (hidden != ch.FHidden && s.rds == rdsNorm) {
        // A pending break goes out while the text is still visible.
        force_even_empty_ = hidden;
        // FHidden still has its old value during this call, so the handler sees the state that
        // belongs to the text before the switch. The flag is cleared before the error check, so a
        // failed call does not leave it set.
        const TXNRTFErrorCode ec = OutputChar(0, false, true);
        force_even_empty_ = false;
        if (ec != rtf_ec_OK) return ec;
      }
      ch.FHidden = hidden;
      break;
    }
    // The same keyword has three roles: in body text it selects a font by its file number, in the
    // font table it opens a new entry, and in the style sheet it sets the font of the last style.
    // Character and style properties hold the index from GetFontIndex, not the file's number.
    case ipropFont:
      if (s.rds == rdsNorm) {
        ch.FFontIndex = fonts_.GetFontIndex(val, s.DefFontNumber);
      } else if (s.rds == rdsFontTable) {
        fonts_.Add(val);
      } else if (s.rds == rdsStyleSheet && style_sheet_.Count() > 0) {
        style_sheet_.Get(style_sheet_.Count() - 1).FCharProps.FFontIndex = fonts_.GetFontIndex(val, s.DefFontNumber);
      }
      break;
    case ipropDefFont:
      if (s.rds == rdsNorm) s.DefFontNumber = val;
      break;
    // Family and character set describe the font that ipropFont added last, so they are ignored
    // while the table is empty.
    case ipropFontFamily:
      if (s.rds == rdsFontTable && fonts_.Count() > 0) fonts_.Get(fonts_.Count() - 1).Family = static_cast<TXNRTFFontFamily>(val);
      break;
    case ipropFontCharset:
      // The field is one byte, so a value outside 0..255 is replaced by 77 instead of being cut
      // down: 204 stays 204, while 256, which would wrap to 0, becomes 77.
      if (s.rds == rdsFontTable && fonts_.Count() > 0)
        fonts_.Get(fonts_.Count() - 1).Charset = static_cast<uint8_t>(val >= 256 || val < 0 ? 77 : val);
      break;
    case ipropLineSpacing: para.FLineSpacing = val; break;
    case ipropLineSpacingMulti: para.FLineSpacingMulti = val != 0; break;
    case ipropLeftInd: para.FLeftIndentTw = val; break;
    case ipropRightInd: para.FRightIndentTw = val; break;
    case ipropFirstInd: para.FFirstIndentTw = val; break;
    case ipropSpBefore: para.FSpaceBeforeTw = val; break;
    case ipropSpAfter: para.FSpaceAfterTw = val; break;
    case ipropJust: para.FAlignment = static_cast<TXNRTFAlignment>(val); break;
    case ipropParaColor: {
      const TColor c = ColorEntry(val, clNone, ok);
      if (ok) para.FColor = c;
      break;
    }
    case ipropPard: para.Reset(); break;
    // A side keyword selects both the kind of border and the side. The type, width and colour
    // keywords that follow carry neither, and reach their target through GetCurrentBorderSide, so
    // the side has to come first.
    case ipropBorderSide:
      s.FCurrentBorderType = rtf_bt_Para;
      para.FCurBorderSide = SideOf(val);
      break;
    case ipropRowBorderSide:
      s.FCurrentBorderType = rtf_bt_Row;
      s.GetRowProps().FCurBorderSide = SideOf(val);
      break;
    // Goes to the last cell entry, the one whose definition is still open until its right boundary
    // arrives.
    case ipropCellBorderSide:
      s.FCurrentBorderType = rtf_bt_Cell;
      s.GetRowProps().GetLastCellProp().FCurBorderSide = SideOf(val);
      break;
    // The first type given for a side wins: once it differs from rtf_brdr_None, later type
    // keywords leave it alone.
    case ipropBorderType: {
      TXNRTFBorderSide& side = s.GetCurrentBorderSide();
      if (side.FBorderType == rtf_brdr_None) side.FBorderType = static_cast<TXNRTFBorderType>(val);
      break;
    }
    case ipropBorderWidth: s.GetCurrentBorderSide().FWidthTw = val; break;
    case ipropBorderColor: {
      const TColor c = ColorEntry(val, clWindowText, ok);
      if (ok) s.GetCurrentBorderSide().FColor = c;
      break;
    }
    // Spacing goes to the paragraph's border on its own current side, whichever kind of border was
    // selected last.
    case ipropBorderSpace: para.GetBorder().GetSides(para.FCurBorderSide).FSpaceTw = val; break;
    case ipropNoTableEv: para.NoTableEv = true; break;
    // Translates the override's number in the file into its place in the override table, so that
    // table must be filled before the paragraphs that use it.
    case ipropListOverride: para.FListOverrideIndex = overrides_.FindListOverride(val); break;
    case ipropListLevel: para.FListLevel = val; break;
    case ipropCols: sect.FColumnCount = val; break;
    case ipropSbk: sect.FSectionBreakType = static_cast<TXNRTFSectionBreakType>(val); break;
    case ipropPgnX: sect.FPageNumberXTw = val; break;
    case ipropPgnY: sect.FPageNumberYTw = val; break;
    case ipropPgnFormat: sect.FPageNumberFormat = static_cast<TXNRTFPageNumberFormat>(val); break;
    case ipropHeaderY: sect.FHeaderYTw = val; break;
    case ipropFooterY: sect.FFooterYTw = val; break;
    case ipropSectd: sect.Reset(); break;
    case ipropPaperW: doc.FPaperWidthTw = val; break;
    case ipropPaperH: doc.FPaperHeightTw = val; break;
    case ipropMarginL: doc.FLeftMarginTw = val; break;
    case ipropMarginR: doc.FRightMarginTw = val; break;
    case ipropMarginT: doc.FTopMarginTw = val; break;
    case ipropMarginB: doc.FBottomMarginTw = val; break;
    case ipropPgnStart: doc.FPageNumberStart = val; break;
    case ipropFacingp: doc.FFacingPages = true; break;
    case ipropLandscape: doc.FLandscape = true; break;
    case ipropAnsiCodePage: code_page_ = val; break;
    case ipropUnicodeSkip: skip_ansi_count_ = val; break;
    case ipropUnicode: return ApplyUnicode(val);
    // Pending text is delivered first, so the owner places the break after it and not before. With
    // no handler the keyword does nothing, not even split the run.
    case ipropPage:
      if (OnRequiredPageBreak) {
        const TXNRTFErrorCode ec = OutputChar(0, true, true);
        if (ec != rtf_ec_OK) return ec;
        return Fire([&] { OnRequiredPageBreak(*this); });
      }
      break;
    case ipropPNSecLvl: return ChangeDest(idestPNSecLvl, val);
    // The handled flag is dropped on purpose of this call: a property that no rule takes is
    // ignored and yields rtf_ec_OK, so unfamiliar formatting does not end the read.
    default: {
      bool handled = false;
      return ApplyTableProp(iprop, val, handled);
    }
  }
  return rtf_ec_OK;
}

TXNRTFErrorCode TXNRTFReader::ApplyUnicode(int val) {
  // RTF writes the unit as a signed 16-bit number, so values from 32768 up come as negatives.
  // Masking restores them: -3913 becomes 61623, which is 0xF0B7.
  const char16_t unit = static_cast<char16_t>(static_cast<uint32_t>(val) & 0xFFFF);
  if (state_.rds == rdsNorm) {
    if (!OnNewUnicodeText) return rtf_ec_OK;  // the stand-in bytes are read as text
    skip_next_ = skip_ansi_count_;
    return OutputWideChar(unit);
  }
  // Level text is collected by the reader itself, so it needs no OnNewUnicodeText.
  if (state_.rds == rdsListLevelText) {
    skip_next_ = skip_ansi_count_;
    return OutputWideChar(unit);
  }
  if (skip_ansi_count_ > 0) {
    skip_next_ = skip_ansi_count_;
    // One unit can give several bytes in a double-byte code page, so each goes through ParseChar
    // on its own.
    for (char c : UnicodeToAnsi(std::u16string(1, unit))) {
      const TXNRTFErrorCode ec = ParseChar(static_cast<uint8_t>(c));
      if (ec != rtf_ec_OK) return ec;
    }
  }
  return rtf_ec_OK;
}

// Runs through three switches: table structure first, then row properties, then properties of the
// last cell. Definitions only gather in the row properties; cell and row ends are what fire
// events.
TXNRTFErrorCode TXNRTFReader::ApplyTableProp(int iprop, int val, bool& Handled) {
  TXNRTFReaderState& s = state_;
  TXNRTFParaProperties& para = s.FParaProps;
  // Relies on the table property ids forming one unbroken range in the enumeration. An id placed
  // outside it would never reach the switches below.
  Handled = iprop >= ipropCell && iprop <= ipropVellumTBW;
  if (!Handled) return rtf_ec_OK;
  bool ok = false;
  switch (iprop) {
    case ipropInTbl:
      para.FInTable = true;
      return rtf_ec_OK;
    case ipropItap:
      // Each level is a table start; a depth no word processor writes ends
      // the read before it is fired.
      if (val < 0 || val > kXnRtfMaxNesting) return rtf_ec_BadTable;
      para.FNestingLevel = val;
      // Level 0 leaves the flag as it was, so it does not cancel an earlier ipropInTbl.
      if (val > 0) para.FInTable = true;
      return rtf_ec_OK;
    // The order matters: the table check and the pending text come before CellEnd, so the owner
    // has the cell's content when the cell closes. Text after it starts a new paragraph, since it
    // belongs to another cell. An error in either step keeps CellEnd from firing.
    case ipropCell: {
      TXNRTFErrorCode ec = CheckTable(true);
      if (ec == rtf_ec_OK) ec = OutputChar(0, true, true);
      if (ec != rtf_ec_OK) return ec;
      position_ = rtf_ts_NewPara;
      return FireTable(xnf_tbl_CellEnd);
    }
    case ipropRow: {
      // Finalized before any event fires, so a RowEnd handler reads the completed row definition.
      s.GetRowProps().Finalize();
      const TXNRTFErrorCode ec = CheckTable(true);
      if (ec != rtf_ec_OK) return ec;
      return FireTable(xnf_tbl_RowEnd);
    }
    case ipropTrowd:
      // Clears what the preceding row definition left, so its cells and widths do not carry over.
      s.GetRowProps().Reset();
      return rtf_ec_OK;
    default:
      break;
  }
  TXNRTFRowProperties& row = s.GetRowProps();
  switch (iprop) {
    case ipropRowAlign: row.FAlignment = static_cast<TXNRTFAlignment>(val); return rtf_ec_OK;
    case ipropRowHeader: row.FHeading = val != 0; return rtf_ec_OK;
    case ipropGapH: row.FGapHTw = val; return rtf_ec_OK;
    case ipropRowLeft: row.FLeftTw = val; return rtf_ec_OK;
    case ipropRowHeight: row.FHeightTw = val; return rtf_ec_OK;
    // The offset from the first id picks the array element, which needs the four ids to be
    // consecutive. The padding units and the two spacing groups below depend on the same layout.
    case ipropRowPaddL: case ipropRowPaddT: case ipropRowPaddR: case ipropRowPaddB:
      row.FPaddingTw[static_cast<size_t>(iprop - ipropRowPaddL)] = val;
      return rtf_ec_OK;
    // Unit 3 is twips in RTF. With another unit the stored number is no twip value, so the side is
    // marked as not to be used.
    case ipropRowPaddFL: case ipropRowPaddFT: case ipropRowPaddFR: case ipropRowPaddFB:
      row.FUsePadding[static_cast<size_t>(iprop - ipropRowPaddFL)] = val == 3;
      return rtf_ec_OK;
    case ipropRowSpdL: case ipropRowSpdT: case ipropRowSpdR: case ipropRowSpdB:
      row.FSpacingTw[static_cast<size_t>(iprop - ipropRowSpdL)] = val;
      return rtf_ec_OK;
    case ipropRowSpdFL: case ipropRowSpdFT: case ipropRowSpdFR: case ipropRowSpdFB:
      row.FUseSpacing[static_cast<size_t>(iprop - ipropRowSpdFL)] = val == 3;
      return rtf_ec_OK;
    // The sign carries the unit: positive is twips, negative is fiftieths of a percent. Width and
    // unit may come in either order, and InvertWidth makes both give the same result: 2500
    // followed by unit 2 is negated there, while unit 2 followed by 2500 is negated here. Either
    // way -2500 is stored, meaning 50 percent.
    case ipropRowWidth: row.FBestWidth = row.InvertWidth ? -val : val; return rtf_ec_OK;
    case ipropRowWidthType:
      if (val == 2) {
        // The test keeps a repeated unit 2 from turning the value positive again.
        if (!row.InvertWidth) row.FBestWidth = -row.FBestWidth;
        row.InvertWidth = true;
      } else if (val != 3) {
        row.FBestWidth = 0;
      }
      return rtf_ec_OK;
    // Stored exactly as given, sign included, without going through InvertWidth.
    case ipropVellumTBW:
      row.FBestWidth = val;
      row.VellumSpecial = true;
      return rtf_ec_OK;
    // The right boundary closes a cell's definition, so it is written to the open entry and a
    // blank one is added for the next cell. Starting from one open entry, boundaries 2000 and 4000
    // leave three entries, the last blank; AssumedLastCell records that it was opened ahead of any
    // definition.
    case ipropCellX:
      // Tested before adding, with the open entry counted: at 999 entries one more is added, at
      // 1000 the read ends.
      if (row.FCellProps.Count() >= kXnRtfMaxCellsPerRow) return rtf_ec_BadTable;
      row.GetLastCellProp().FRightBoundaryTw = val;
      row.FCellProps.AddNew();
      row.AssumedLastCell = true;
      return rtf_ec_OK;
    default:
      break;
  }
  // These keywords come before the cell's right boundary, so they belong to the entry that is
  // still open.
  TXNRTFCellProperties& cell = row.GetLastCellProp();
  switch (iprop) {
    case ipropCellVMerge: cell.FVMerge = static_cast<TXNRTFCellMerge>(val); break;
    case ipropCellHMerge: cell.FHMerge = static_cast<TXNRTFCellMerge>(val); break;
    case ipropCellWidth: cell.FBestWidth = cell.InvertWidth ? -val : val; break;
    case ipropCellWidthType:
      if (val == 2) {
        if (!cell.InvertWidth) cell.FBestWidth = -cell.FBestWidth;
        cell.InvertWidth = true;
      } else if (val != 3) {
        cell.FBestWidth = 0;
      }
      break;
    case ipropCellColor: {
      const TColor c = ColorEntry(val, clNone, ok);
      if (ok) cell.FColor = c;
      break;
    }
    // An automatic entry is stored as 0 here, not as clWindowText.
    case ipropCellForeColor: {
      const TColor c = ColorEntry(val, 0, ok);
      if (ok) cell.ForeColor = c;
      break;
    }
    case ipropCellShading: cell.Shading = val; break;
    case ipropCellVAlign: cell.FVAlign = static_cast<TXNRTFVAlign>(val); break;
    // The value belongs to the cell, but the mark is set on the whole row.
    case ipropVellumCBW:
      cell.FBestWidth = val;
      row.VellumSpecial = true;
      break;
    case ipropVellumCBH:
      cell.BestHeight = val;
      row.VellumSpecial = true;
      break;
    default:
      Handled = false;
      break;
  }
  return rtf_ec_OK;
}

// Without an open picture the keyword is ignored, not treated as an error.
TXNRTFErrorCode TXNRTFReader::ApplyPictureProp(int iprop, int val) {
  if (!picture_) return rtf_ec_OK;
  TXNRTFPicture& p = *picture_;
  switch (iprop) {
    case ipropPicW: p.FPicW = val; break;
    case ipropPicH: p.FPicH = val; break;
    case ipropPicScaleX: p.FPicScaleX = val; break;
    case ipropPicScaleY: p.FPicScaleY = val; break;
    case ipropWBMWidthBytes: p.FWBMWidthBytes = val; break;
    case ipropPicType:
      // The write position only moves forward: 0 becomes 14, while a position already past 14
      // stays, so a repeated type keyword does not send new data over bytes already stored.
      p.FType = static_cast<TXNRTFPictureType>(val);
      // Room for the file header written in front of the bitmap.
      if (val == rtf_pict_DIB && p.WritePos < 14) p.WritePos = 14;
      break;
    // Windows mapping modes run from 1 to 8. Anything else, including 0, falls back to 1, which is
    // MM_TEXT.
    case ipropWMetafile:
      p.FType = rtf_pict_WMF;
      p.FMetafileMapMode = val >= 2 && val <= 8 ? val : 1;
      break;
    case ipropPicBmp: p.FMetafileWithBitmap = val != 0; break;
    default: break;
  }
  return rtf_ec_OK;
}

// The same keywords fill one of two targets: the marker of an open \pn group, or the section's
// default for the level in cur_pn_sec_lvl_. Levels count from 1 and the list from 0, so level 3 is
// element 2.
TXNRTFErrorCode TXNRTFReader::ApplyMarkerProp(int iprop, int val) {
  TXNRTFSectionProperties& sect = state_.FSectProps;
  TXNRTFMarkerProperties* target = nullptr;
  if (state_.rds == rdsPN) {
    target = pn_marker_.get();
  } else {
    // The defaults list must exist before it is indexed on the next line.
    sect.InitListDefaults();
    target = &sect.FDefMarkerPropsList[static_cast<size_t>(cur_pn_sec_lvl_ - 1)];
  }
  if (!target) return rtf_ec_OK;
  TXNRTFMarkerProperties& m = *target;
  bool ok = false;
  switch (iprop) {
    // A level first takes over the section's defaults for it, so keywords after this one refine
    // them. FLevel is assigned last so that the copy cannot replace it.
    case ipropPNLevel:
      if (sect.HasListDefaults()) {
        if (val < 1 || val > 11) return rtf_ec_Exception;
        // Copied to a local because the target may itself be an element of this same list.
        const TXNRTFMarkerProperties def = sect.FDefMarkerPropsList[static_cast<size_t>(val - 1)];
        m.Assign(def, true);
      }
      m.FLevel = val;
      break;
    case ipropPNHang: m.FHanging = val != 0; break;
    case ipropPNType: m.FListType = static_cast<TXNRTFParaListType>(val); break;
    case ipropPNBold: m.ChangeFontStyle(fsBold, val); break;
    case ipropPNItalic: m.ChangeFontStyle(fsItalic, val); break;
    case ipropPNUnderline: m.ChangeFontStyle(fsUnderline, val); break;
    case ipropPNStrike: m.ChangeFontStyle(fsStrikeOut, val); break;
    case ipropPNColor: {
      const TColor c = ColorEntry(val, clWindowText, ok);
      if (ok) {
        m.FColor = c;
        // Marks the colour as given explicitly, which its value alone could not show. A colour
        // index outside the table sets neither the value nor the mark.
        m.FFixedProperties.Include(rtfmp_Color);
      }
      break;
    }
    case ipropPNFont:
      m.FFontIndex = fonts_.GetFontIndex(val, state_.DefFontNumber);
      m.FFixedProperties.Include(rtfmp_FontIndex);
      break;
    case ipropPNFontSize:
      m.FFontSize = HalfPoints(val);
      m.FFixedProperties.Include(rtfmp_Size);
      break;
    case ipropPNIndent: m.FIndentTw = val; break;
    case ipropPNSp: m.FSpaceTw = val; break;
    case ipropPNAlign: m.FAlignment = static_cast<TXNRTFAlignment>(val); break;
    case ipropPNStart: m.FStart = val; break;
    default: break;
  }
  return rtf_ec_OK;
}

// Lists and overrides are built in document order, so each keyword applies to the last list, level
// or override. One that comes before any such entry exists is ignored.
TXNRTFErrorCode TXNRTFReader::ApplyListProp(int iprop, int val) {
  if (state_.rds == rdsList || state_.rds == rdsListLevel) {
    TXNRTFList97* list = lists_.GetLastList();
    if (!list) return rtf_ec_OK;
    // On the list itself only its id and the simple flag count; formatting belongs to its levels.
    if (state_.rds == rdsList) {
      if (iprop == ipropListId) list->FId = val;
      if (iprop == ipropListSimple) list->FSimple = val != 0;
      return rtf_ec_OK;
    }
    TXNRTFListLevel97* level = list->GetLastLevel();
    if (!level) return rtf_ec_OK;
    bool ok = false;
    switch (iprop) {
      case ipropBold: level->ChangeFontStyle(fsBold, val); break;
      case ipropItalic: level->ChangeFontStyle(fsItalic, val); break;
      case ipropUnderline: level->ChangeFontStyle(fsUnderline, val); break;
      case ipropStrike: level->ChangeFontStyle(fsStrikeOut, val); break;
      case ipropFontSize: level->FFontSize = HalfPoints(val); break;
      case ipropFgColor: {
        const TColor c = ColorEntry(val, clWindowText, ok);
        if (ok) level->FColor = c;
        break;
      }
      case ipropLeftInd: level->FLeftIndentTw = val; break;
      case ipropFirstInd: level->FFirstIndentTw = val; break;
      case ipropFont: level->FFontIndex = fonts_.GetFontIndex(val, state_.DefFontNumber); break;
      case ipropLevelStartAt: level->FStart = val; break;
      case ipropLevelNfc:
        // Formats without a case of their own, 0 among them, are numbered in decimal.
        level->FListType = val == 1    ? rtf_pn_UpperRoman
                           : val == 2  ? rtf_pn_LowerRoman
                           : val == 3  ? rtf_pn_UpperLetter
                           : val == 4  ? rtf_pn_LowerLetter
                           : val == 23 ? rtf_pn_Bullet
                                       : rtf_pn_Decimal;
        break;
      case ipropLevelJc:
        level->FAlignment = val == 1 ? rtf_al_Center : val == 2 ? rtf_al_Right : rtf_al_Left;
        break;
      case ipropLevelOld: level->FOldStyle = val != 0; break;
      case ipropLevelLegal: level->FLegal = val != 0; break;
      case ipropLevelNoRestart: level->FNoRestart = val != 0; break;
      case ipropLevelIndent: level->FIndentTw = val; break;
      case ipropLevelSpace: level->FSpaceTw = val; break;
      // Values outside 0..2 become 0, so the cast cannot produce a value beyond the first three.
      case ipropLevelFollow: level->FFollow = static_cast<TXNRTFLevelFollow97>(val >= 0 && val <= 2 ? val : 0); break;
      case ipropTx: level->FTabPosTw = val; break;
      default: break;
    }
    return rtf_ec_OK;
  }
  TXNRTFListOverride97* lo = overrides_.GetLastListOverride();
  if (!lo) return rtf_ec_OK;
  if (state_.rds == rdsLO) {
    // The id is resolved to a list right here, so the list table has to be read before the
    // overrides that refer to it.
    if (iprop == ipropListId) lo->FListIndex = lists_.FindList(val);
    if (iprop == ipropLOCount) lo->FOverrideCount = val;
    if (iprop == ipropListOverride) lo->FNumber = val;
    return rtf_ec_OK;
  }
  // The start number and the flag that puts it to use are separate keywords, so they are stored
  // independently and may come in either order.
  if (TXNRTFListOverrideLevel97* level = lo->GetLastLevel()) {
    if (iprop == ipropLevelStartAt) level->FStart = val;
    if (iprop == ipropLOStartAt) level->FUseStart = val != 0;
  }
  return rtf_ec_OK;
}

}  // namespace lumen
