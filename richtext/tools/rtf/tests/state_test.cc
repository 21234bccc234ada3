/*
 * Checks what an RTF read leaves in the reader's tables and state, and how the font, row, cell and
 * marker objects behind them behave. Some cases feed a short RTF string to a TXNRTFReader and
 * inspect it afterwards; others fill the objects by hand and call their methods directly. A value
 * that holds just inside a group is gone once the group closes, so a case that needs one leaves
 * the group open or captures the value in the text callback.
 */
#include <gtest/gtest.h>

#include <string>

#include "richtext/tools/rtf/reader.h"
#include "richtext/tools/rtf/state.h"

namespace lumen {
namespace {

// Reads Text and answers the reader as the text left it.
struct Read {
  explicit Read(const std::string& Text) { code = reader.ReadFromStream(Text); }
  TXNRTFReader reader;
  TXNRTFErrorCode code;
};

TEST(RtfState, ColourTable) {
  Read r("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}}");
  ASSERT_EQ(r.code, rtf_ec_OK);
  // The empty entry before the first semicolon counts: it becomes entry 0, the automatic colour,
  // and the red that is spelled out becomes entry 1.
  ASSERT_EQ(r.reader.ColorTable().Count(), 2);
  EXPECT_EQ(r.reader.ColorTable().Get(0), clWindowText);
  EXPECT_EQ(r.reader.ColorTable().Get(1), 0x0000FF);
}

TEST(RtfState, FontLookup) {
  TXNRTFFontList fonts;
  fonts.Add(3).Name = "A";
  fonts.Add(5).Name = "B";
  // A font number that is found wins, otherwise deff is looked up, and 0 answers when both are
  // missing. With fonts 3 and 5 at 0 and 1, 7/5 gives 1 and 7/9 gives 0.
  const struct {
    int number, deff, index;
  } kCases[] = {{5, 3, 1}, {7, 3, 0}, {7, 5, 1}, {7, 7, 0}, {7, 9, 0}};
  for (const auto& c : kCases) EXPECT_EQ(fonts.GetFontIndex(c.number, c.deff), c.index) << c.number << "/" << c.deff;
  // An empty list answers 0 as well, so the result does not prove that a font exists at that
  // index.
  EXPECT_EQ(TXNRTFFontList().GetFontIndex(7, 0), 0);
}

TEST(RtfState, StyleSheetEntries) {
  Read r("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s2\\sbasedon0\\snext2\\b\\fs40 Heading;}{\\*\\cs10\\additive Link;}}}");
  ASSERT_EQ(r.code, rtf_ec_OK);
  const TXNRTFStyleSheetEntry* h = r.reader.StyleSheet().GetEntry(2);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->FName, "Heading");
  EXPECT_EQ(h->FStyleType, rtf_sst_Par);
  EXPECT_EQ(h->FBasedOn, 0);
  // FNext holds a position in the table, not the number written: \snext2 names style 2, which is
  // the second entry, so 1.
  EXPECT_EQ(h->FNext, 1);
  // Formatting inside an entry does not reach the entry.
  EXPECT_EQ(h->FCharProps.FSize, 12);
  const TXNRTFStyleSheetEntry* link = r.reader.StyleSheet().GetEntry(10);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->FStyleType, rtf_sst_Char);
  EXPECT_TRUE(link->FAdditive);
  // GetEntry searches by style number, and a number without an entry gives nullptr.
  EXPECT_EQ(r.reader.StyleSheet().GetEntry(4), nullptr);
}

TEST(RtfState, WhatAGroupRestoresAndWhatItKeeps) {
  // The groups stay open, so the state read is the one in force there.
  Read r("{\\rtf1\\li100{\\li500\\deff4}{\\field{\\*\\fldinst CODE}");
  EXPECT_EQ(r.code, rtf_ec_UnmatchedBrace);
  const TXNRTFReaderState& s = r.reader.RTFState();
  EXPECT_EQ(s.FParaProps.FLeftIndentTw, 100);
  // \deff4 stood in the same closed group as \li500 but outlives it, while the indent went back to
  // 100.
  EXPECT_EQ(s.DefFontNumber, 4);
  EXPECT_EQ(s.FieldCode(), "CODE");
}

TEST(RtfState, RowValuesAcrossGroups) {
  // A group changing the row leaves the enclosing definition alone; the
  // heading flag and width type set inside one stay; cells come back with
  // their width type cleared.
  Read r("{\\rtf1\\trowd\\cellx100\\clftsWidth2\\cellx200{\\trgaph50\\cellx300\\trhdr\\trftsWidth2}");
  TXNRTFRowProperties& row = r.reader.RTFState().GetRowProps();
  EXPECT_EQ(row.FGapHTw, 0);
  EXPECT_EQ(row.FCellProps.Count(), 3);  // two \cellx and the cell made ahead
  EXPECT_TRUE(row.FHeading);
  EXPECT_TRUE(row.InvertWidth);
  for (int i = 0; i < row.FCellProps.Count(); ++i) EXPECT_FALSE(row.FCellProps.Get(i).InvertWidth) << i;
}

TEST(RtfState, RowFinishing) {
  TXNRTFRowProperties row;
  row.GetLastCellProp().FRightBoundaryTw = 100;
  row.FCellProps.AddNew();
  row.GetLastCellProp().FRightBoundaryTw = 200;
  row.FCellProps.AddNew();
  // This last cell is the one waiting for a next boundary. Its shading does not save it: Finalize
  // drops it, leaving the two cells that were given boundaries.
  row.GetLastCellProp().FColor = clNone;
  row.GetLastCellProp().Shading = 5000;
  row.Finalize();
  ASSERT_EQ(row.FCellProps.Count(), 2);
  EXPECT_EQ(row.FCellProps.Get(1).FRightBoundaryTw, 200);
  row.Finalize();  // once only
  EXPECT_EQ(row.FCellProps.Count(), 2);

  TXNRTFCellProperties cell;
  cell.Shading = 2500;
  cell.FColor = clNone;  // blended over white
  cell.ForeColor = RgbColor(0, 0, 0);
  cell.Finalize();
  // Shading counts hundredths of a percent, so 2500 is 25% black over white: 255 * 0.75 = 191.25,
  // kept as 191.
  EXPECT_EQ(cell.FColor, RgbColor(191, 191, 191));
  // The shading is used up by the blend; if it stayed, a second Finalize would darken the colour
  // again.
  EXPECT_EQ(cell.Shading, 0);
  cell.Finalize();
  EXPECT_EQ(cell.FColor, RgbColor(191, 191, 191));
}

TEST(RtfState, MarkerCopies) {
  TXNRTFMarkerProperties source;
  source.FColor = RgbColor(1, 2, 3);
  source.FFontSize = 20;
  source.FFontStyle.Include(fsBold);
  source.FFixedProperties.Include(rtfmp_Color);
  source.FLevel = 3;
  source.FTextBefore = "(";
  TXNRTFMarkerProperties plain, defaults;
  plain.Assign(source, false);
  defaults.Assign(source, true);
  EXPECT_EQ(plain.FColor, RgbColor(1, 2, 3));
  EXPECT_EQ(plain.FLevel, 3);
  // From defaults: a fixed value is the paragraph's own, the level too.
  EXPECT_EQ(defaults.FColor, clWindowText);
  EXPECT_EQ(defaults.FFontSize, 20);
  EXPECT_TRUE(defaults.FFontStyle.Contains(fsBold));
  EXPECT_EQ(defaults.FLevel, 0);
  EXPECT_EQ(defaults.FTextBefore, "(");

  TXNRTFCharProperties chars;
  chars.FStyle.Include(fsUnderline);
  chars.FStyle.Include(fsItalic);
  chars.FSize = 9;
  // Replaces the whole font style instead of adding to it, so the earlier bold goes, and underline
  // is not carried over.
  plain.UpdateFrom(chars);
  EXPECT_EQ(plain.FColor, RgbColor(1, 2, 3));  // fixed
  EXPECT_EQ(plain.FFontSize, 9);
  EXPECT_TRUE(plain.FFontStyle.Contains(fsItalic));
  EXPECT_FALSE(plain.FFontStyle.Contains(fsUnderline));
  EXPECT_FALSE(plain.FFontStyle.Contains(fsBold));
}

TEST(RtfState, ListTables) {
  int overrideIndex = -2;
  TXNRTFReader reader;
  reader.OnNewText = [&](TXNRTFReader& rd, const std::string&, TXNRTFPosition) {
    overrideIndex = rd.RTFState().FParaProps.FListOverrideIndex;
  };
  const TXNRTFErrorCode code = reader.ReadFromStream("{\\rtf1{\\*\\listtable{\\list\\listid7{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}"
         "{\\levelnumbers;}}{\\listname Bullets;}}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}\\ls1 x}");
  ASSERT_EQ(code, rtf_ec_OK);
  ASSERT_EQ(reader.ListTable().Count(), 1);
  TXNRTFList97& list = reader.ListTable().Get(0);
  EXPECT_EQ(list.FId, 7);
  EXPECT_EQ(list.FName, "Bullets;");  // a list name keeps every byte
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0).FListType, rtf_pn_Bullet);
  EXPECT_EQ(list.Get(0).FTextW, std::u16string(u"\x01\x2022"));
  ASSERT_EQ(reader.ListOverrideTable().Count(), 1);
  // \listid7 has been resolved to the list's position in the list table, which is 0.
  EXPECT_EQ(reader.ListOverrideTable().Get(0).FListIndex, 0);
  EXPECT_EQ(overrideIndex, 0);
}

}  // namespace
}  // namespace lumen
