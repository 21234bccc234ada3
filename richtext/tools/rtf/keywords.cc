/*
 * Tells whether a control word is known and which record describes it. The records are written out
 * in a constant table through one small builder per kind of keyword, so records of a kind fill
 * their fields alike. The first query makes a sorted copy, and both the lookup by name and the
 * access by index read that copy. A new record can therefore go anywhere in the written table, but
 * it shifts the index of the records that sort after it.
 */
#include "richtext/tools/rtf/keywords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace lumen {

namespace {

// Short marks for the property group a keyword touches. The mark does not follow from a keyword's
// prefix: the row and cell border sides, such as trbrdrl and clbrdrl, carry the paragraph mark,
// while trowd and cellx carry none.
constexpr TXNRTFKeywordAffect N = rtf_af_None, C = rtf_af_CharProp, A = rtf_af_ParaProp;

// The character code goes into Idx and DefValue stays 0. Different keywords may share a code: par
// and a backslash before a raw line break both give 10, while line gives 13.
constexpr TXNRTFsymbol Ch(const char* k, int code) { return {k, 0, false, rtf_kwd_Char, code, N}; }
constexpr TXNRTFsymbol Wide(const char* k, int unicode, int fallback) {
  // Here DefValue is not a default but the Unicode code point, and Idx holds the plain character
  // to fall back on. For emdash these are 0x2014 and 45, the ASCII hyphen.
  return {k, unicode, false, rtf_kwd_WideChar, fallback, N};
}
// Many keywords share idestSkip, among them author, footnote and listtext. The reverse does not
// hold either: idestPNSecLvl and the three single-style destinations of the style sheet have no
// keyword in this table.
constexpr TXNRTFsymbol Dest(const char* k, TRTFIDEST d) { return {k, 0, false, rtf_kwd_Dest, d, N}; }
// Idx has a meaning only together with Kwd, because each id enum starts again at 0: ipfnBin,
// idestSkip and ipropBold are all 0. Code that reads a record has to look at the kind first.
constexpr TXNRTFsymbol Spec(const char* k, TRTFIPFN s) { return {k, 0, false, rtf_kwd_Spec, s, N}; }
// A property taking its parameter, DefValue without one.
constexpr TXNRTFsymbol Prop(const char* k, TRTFIPROP p, TXNRTFKeywordAffect a = N, int def = 0) {
  // The default is what the bare word means. Switches such as b use 1, so the bare word turns bold
  // on and b0 supplies the 0 that turns it off. Indents such as li use 0, scales such as
  // charscalex use 100, and fs uses 24 half-points, which is 12 points.
  return {k, def, false, rtf_kwd_Prop, p, a};
}
// A property whose value is always v.
constexpr TXNRTFsymbol Fixed(const char* k, TRTFIPROP p, int v, TXNRTFKeywordAffect a = N) {
  // Families of keywords share one property and differ only in v: ql, qr, qc and qj all set
  // ipropJust, to 0, 1, 2 and 3. A Fixed record can also complement a Prop one, as ulnone sets the
  // same property as ul to 0. The values may have gaps; the picture types go from 4 to 6.
  return {k, v, true, rtf_kwd_Prop, p, a};
}

// Unsorted; XNRTFKeyword sorts a copy once.
constexpr TXNRTFsymbol kSymbols[] = {
    Ch("\n", 10), Ch("\r", 10), Ch("par", 10), Ch("line", 13), Ch("tab", 9), Ch("{", 123), Ch("}", 125),
    Ch("\\", 92),
    Wide("ldblquote", 0x201C, 34), Wide("rdblquote", 0x201D, 34), Wide("lquote", 0x2018, 39),
    Wide("rquote", 0x2019, 39), Wide("endash", 0x2013, 45), Wide("emdash", 0x2014, 45),
    Spec("bin", ipfnBin), Spec("*", ipfnSkipDest), Spec("'", ipfnHex),
    Dest("colortbl", idestColorTable), Dest("fonttbl", idestFontTable), Dest("stylesheet", idestStyleSheet),
    Dest("pict", idestPict), Dest("header", idestHeader), Dest("footer", idestFooter),
    Dest("field", idestField), Dest("fldinst", idestFldInst), Dest("fldrslt", idestFldRslt),
    Dest("nesttableprops", idestNestedTableProps), Dest("pn", idestPN), Dest("pntxta", idestPNTextAfter),
    Dest("pntxtb", idestPNTextBefore), Dest("listtable", idestListTable), Dest("list", idestList),
    Dest("listname", idestListName), Dest("listlevel", idestListLevel), Dest("leveltext", idestLevelText),
    Dest("levelnumbers", idestLevelNumbers), Dest("listoverridetable", idestLOTable),
    Dest("listoverride", idestLO), Dest("lfolevel", idestLOLevel),
    Dest("nonesttables", idestSkip), Dest("author", idestSkip), Dest("buptim", idestSkip),
    Dest("comment", idestSkip), Dest("creatim", idestSkip), Dest("doccomm", idestSkip),
    Dest("footerf", idestSkip), Dest("footerl", idestSkip), Dest("footerr", idestSkip),
    Dest("footnote", idestSkip), Dest("ftncn", idestSkip), Dest("ftnsep", idestSkip),
    Dest("ftnsepc", idestSkip), Dest("headerf", idestSkip), Dest("headerl", idestSkip),
    Dest("headerr", idestSkip), Dest("info", idestSkip), Dest("keywords", idestSkip),
    Dest("operator", idestSkip), Dest("printim", idestSkip), Dest("private1", idestSkip),
    Dest("revtim", idestSkip), Dest("rxe", idestSkip), Dest("subject", idestSkip), Dest("tc", idestSkip),
    Dest("title", idestSkip), Dest("txe", idestSkip), Dest("xe", idestSkip), Dest("pntext", idestSkip),
    Dest("listtext", idestSkip),
    // Characters.
    Prop("b", ipropBold, C, 1), Prop("i", ipropItalic, C, 1), Prop("strike", ipropStrike, C, 1),
    Prop("caps", ipropCaps, C, 1), Prop("ul", ipropUnderline, C, 1), Fixed("ulnone", ipropUnderline, 0, C),
    Prop("fs", ipropFontSize, C, 24), Prop("cf", ipropFgColor, C), Prop("chcbpat", ipropBgColor, C),
    Prop("highlight", ipropHighlight, C), Prop("plain", ipropPlain, C), Prop("charscalex", ipropCharScaleX, C, 100),
    Prop("expndtw", ipropExpndTw, C), Fixed("sub", ipropSScript, 1, C), Fixed("super", ipropSScript, 2, C),
    Fixed("nosupersub", ipropSScript, 0, C), Prop("f", ipropFont, C), Prop("fcharset", ipropFontCharset, C),
    Prop("v", ipropHidden, C, 1),
    // Paragraphs.
    Prop("cbpat", ipropParaColor, A), Prop("li", ipropLeftInd, A), Prop("ri", ipropRightInd, A),
    Prop("fi", ipropFirstInd, A), Prop("pard", ipropPard, A), Prop("sb", ipropSpBefore, A),
    Prop("sa", ipropSpAfter, A), Prop("sl", ipropLineSpacing, A, 240), Prop("slmult", ipropLineSpacingMulti, A, 1),
    Fixed("ql", ipropJust, 0, A), Fixed("qr", ipropJust, 1, A), Fixed("qc", ipropJust, 2, A),
    Fixed("qj", ipropJust, 3, A),
    Fixed("brdrs", ipropBorderType, 1, A), Fixed("brdrth", ipropBorderType, 2, A),
    Fixed("brdrsh", ipropBorderType, 3, A), Fixed("brdrdb", ipropBorderType, 4, A),
    Fixed("brdrdot", ipropBorderType, 5, A), Fixed("brdrdash", ipropBorderType, 6, A),
    Fixed("brdrhair", ipropBorderType, 7, A), Fixed("brdrdashsm", ipropBorderType, 8, A),
    Fixed("brdrdashd", ipropBorderType, 9, A), Fixed("brdrdashdd", ipropBorderType, 10, A),
    Fixed("brdrtriple", ipropBorderType, 11, A), Fixed("brdrtnthsg", ipropBorderType, 12, A),
    Fixed("brdrthtnsg", ipropBorderType, 13, A), Fixed("brdrtnthtnsg", ipropBorderType, 14, A),
    Fixed("brdrtnthmg", ipropBorderType, 15, A), Fixed("brdrthtnmg", ipropBorderType, 16, A),
    Fixed("brdrtnthtnmg", ipropBorderType, 17, A), Fixed("brdrtnthlg", ipropBorderType, 18, A),
    Fixed("brdrthtnlg", ipropBorderType, 19, A), Fixed("brdrtnthtnlg", ipropBorderType, 20, A),
    Fixed("brdrwavy", ipropBorderType, 21, A), Fixed("brdrwavydb", ipropBorderType, 22, A),
    Fixed("brdrdashdotstr", ipropBorderType, 23, A), Fixed("brdremboss", ipropBorderType, 24, A),
    Fixed("brdrengrave", ipropBorderType, 25, A), Fixed("brdrinset", ipropBorderType, 26, A),
    Fixed("brdroutset", ipropBorderType, 27, A),
    Fixed("brdrl", ipropBorderSide, 0, A), Fixed("brdrt", ipropBorderSide, 1, A),
    Fixed("brdrr", ipropBorderSide, 2, A), Fixed("brdrb", ipropBorderSide, 3, A),
    Prop("brdrw", ipropBorderWidth, A, 1), Prop("brdrcf", ipropBorderColor, A), Prop("brsp", ipropBorderSpace, A),
    Fixed("trbrdrl", ipropRowBorderSide, 0, A), Fixed("trbrdrt", ipropRowBorderSide, 1, A),
    Fixed("trbrdrr", ipropRowBorderSide, 2, A), Fixed("trbrdrb", ipropRowBorderSide, 3, A),
    Fixed("clbrdrl", ipropCellBorderSide, 0, A), Fixed("clbrdrt", ipropCellBorderSide, 1, A),
    Fixed("clbrdrr", ipropCellBorderSide, 2, A), Fixed("clbrdrb", ipropCellBorderSide, 3, A),
    Prop("absnoovrlp", ipropNoTableEv, A), Prop("pvmrg", ipropNoTableEv, A), Prop("pvpg", ipropNoTableEv, A),
    Prop("ls", ipropListOverride, A, 1), Prop("ilvl", ipropListLevel, A, 1),
    // No automatic flush.
    Prop("u", ipropUnicode), Prop("uc", ipropUnicodeSkip, N, 1), Prop("cols", ipropCols, N, 1),
    Fixed("sbknone", ipropSbk, 0), Fixed("sbkcol", ipropSbk, 1), Fixed("sbkeven", ipropSbk, 2),
    Fixed("sbkodd", ipropSbk, 3), Fixed("sbkpage", ipropSbk, 4), Prop("pgnx", ipropPgnX), Prop("pgny", ipropPgnY),
    Fixed("pgndec", ipropPgnFormat, 0), Fixed("pgnucrm", ipropPgnFormat, 1), Fixed("pgnlcrm", ipropPgnFormat, 2),
    Fixed("pgnucltr", ipropPgnFormat, 3), Fixed("pgnlcltr", ipropPgnFormat, 4),
    Prop("paperw", ipropPaperW, N, 12240), Prop("paperh", ipropPaperH, N, 15480),
    Prop("margl", ipropMarginL, N, 1800), Prop("margr", ipropMarginR, N, 1800),
    Prop("margt", ipropMarginT, N, 1440), Prop("margb", ipropMarginB, N, 1440),
    Prop("headery", ipropHeaderY, N, 720), Prop("footery", ipropFooterY, N, 720),
    Prop("pgnstart", ipropPgnStart, N, 1), Fixed("facingp", ipropFacingp, 1), Fixed("landscape", ipropLandscape, 1),
    Fixed("cell", ipropCell, 0), Fixed("nestcell", ipropCell, 1), Fixed("row", ipropRow, 0),
    Fixed("nestrow", ipropRow, 1), Prop("intbl", ipropInTbl), Prop("itap", ipropItap, N, 1),
    Prop("sectd", ipropSectd), Prop("red", ipropRed), Prop("green", ipropGreen), Prop("blue", ipropBlue),
    Fixed("fnil", ipropFontFamily, 0), Fixed("froman", ipropFontFamily, 1), Fixed("fswiss", ipropFontFamily, 2),
    Fixed("fmodern", ipropFontFamily, 3), Fixed("fscript", ipropFontFamily, 4),
    Fixed("fdecor", ipropFontFamily, 5), Fixed("ftech", ipropFontFamily, 6), Fixed("fbidi", ipropFontFamily, 7),
    Prop("s", ipropStyleNo), Prop("cs", ipropCharStyleNo), Prop("ds", ipropSectStyleNo),
    Prop("sbasedon", ipropBasedOn), Prop("snext", ipropNext), Prop("additive", ipropAdditive),
    Prop("shidden", ipropStyleHidden), Prop("deff", ipropDefFont),
    Prop("picw", ipropPicW), Prop("pich", ipropPicH), Prop("picscalex", ipropPicScaleX, N, 100),
    Prop("picscaley", ipropPicScaleY, N, 100), Prop("wbmwidthbytes", ipropWBMWidthBytes),
    Fixed("emfblip", ipropPicType, 0), Fixed("pngblip", ipropPicType, 1), Fixed("jpegblip", ipropPicType, 2),
    Fixed("macpict", ipropPicType, 3), Fixed("pmmetafile", ipropPicType, 4), Fixed("dibitmap", ipropPicType, 6),
    Fixed("wbitmap", ipropPicType, 7), Prop("wmetafile", ipropWMetafile, N, 1), Prop("picbmp", ipropPicBmp, N, 1),
    Prop("ansicpg", ipropAnsiCodePage), Prop("page", ipropPage), Prop("trowd", ipropTrowd),
    Fixed("trql", ipropRowAlign, 0), Fixed("trqr", ipropRowAlign, 1), Fixed("trqc", ipropRowAlign, 2),
    Prop("trhdr", ipropRowHeader, N, 1), Prop("trgaph", ipropGapH), Prop("trleft", ipropRowLeft),
    Prop("trrh", ipropRowHeight), Prop("trpaddl", ipropRowPaddL), Prop("trpaddr", ipropRowPaddR),
    Prop("trpaddt", ipropRowPaddT), Prop("trpaddb", ipropRowPaddB), Prop("trpaddfl", ipropRowPaddFL),
    Prop("trpaddfr", ipropRowPaddFR), Prop("trpaddft", ipropRowPaddFT), Prop("trpaddfb", ipropRowPaddFB),
    Prop("trspdl", ipropRowSpdL), Prop("trspdr", ipropRowSpdR), Prop("trspdt", ipropRowSpdT),
    Prop("trspdb", ipropRowSpdB), Prop("trspdfl", ipropRowSpdFL), Prop("trspdfr", ipropRowSpdFR),
    Prop("trspdft", ipropRowSpdFT), Prop("trspdfb", ipropRowSpdFB), Prop("trwWidth", ipropRowWidth),
    Prop("trftsWidth", ipropRowWidthType), Fixed("clvmgf", ipropCellVMerge, 1), Fixed("clvmrg", ipropCellVMerge, 2),
    Fixed("clmgf", ipropCellHMerge, 1), Fixed("clmrg", ipropCellHMerge, 2), Prop("clwWidth", ipropCellWidth),
    Prop("clftsWidth", ipropCellWidthType), Prop("clcbpat", ipropCellColor), Prop("clcfpat", ipropCellForeColor),
    Prop("clshdng", ipropCellShading), Fixed("clvertalt", ipropCellVAlign, 0),
    Fixed("clvertalb", ipropCellVAlign, 1), Fixed("clvertalc", ipropCellVAlign, 2), Prop("cellx", ipropCellX),
    Prop("pnseclvl", ipropPNSecLvl, N, 1), Prop("pnlvl", ipropPNLevel, N, 1), Fixed("pnlvlbody", ipropPNLevel, 10),
    Fixed("pnlvlblt", ipropPNLevel, 11), Prop("pnhang", ipropPNHang, N, 1), Fixed("pnlcltr", ipropPNType, 1),
    Fixed("pnucltr", ipropPNType, 2), Fixed("pnlcrm", ipropPNType, 3), Fixed("pnucrm", ipropPNType, 4),
    Prop("pnul", ipropPNUnderline, N, 1), Prop("pnuld", ipropPNUnderline, N, 1),
    Prop("pnuldb", ipropPNUnderline, N, 1), Prop("pnulw", ipropPNUnderline, N, 1),
    Prop("pnulwave", ipropPNUnderline, N, 1), Prop("pnulth", ipropPNUnderline, N, 1),
    Prop("pnulhair", ipropPNUnderline, N, 1), Prop("pnuldash", ipropPNUnderline, N, 1),
    Prop("pnuldashd", ipropPNUnderline, N, 1), Prop("pnuldashdd", ipropPNUnderline, N, 1),
    Fixed("pnulnone", ipropPNUnderline, 0), Prop("pnb", ipropPNBold, N, 1), Prop("pni", ipropPNItalic, N, 1),
    Prop("pnstrike", ipropPNStrike, N, 1), Prop("pncf", ipropPNColor), Prop("pnf", ipropPNFont),
    Prop("pnfs", ipropPNFontSize), Prop("pnindent", ipropPNIndent), Prop("pnsp", ipropPNSp),
    Fixed("pnql", ipropPNAlign, 0), Fixed("pnqr", ipropPNAlign, 1), Fixed("pnqc", ipropPNAlign, 2),
    Prop("pnstart", ipropPNStart, N, 1), Prop("listid", ipropListId), Prop("listsimple", ipropListSimple, N, 1),
    Prop("levelstartat", ipropLevelStartAt, N, 1), Prop("levelnfc", ipropLevelNfc), Prop("leveljc", ipropLevelJc),
    Prop("levelold", ipropLevelOld, N, 1), Prop("levelindent", ipropLevelIndent),
    Prop("levelspace", ipropLevelSpace), Prop("levelfollow", ipropLevelFollow),
    Prop("levellegal", ipropLevelLegal, N, 1), Prop("levelnorestart", ipropLevelNoRestart, N, 1),
    Prop("listoverridecount", ipropLOCount), Prop("listoverridestartat", ipropLOStartAt, N, 1),
    Prop("tx", ipropTx), Prop("vellumcbw", ipropVellumCBW), Prop("vellumcbh", ipropVellumCBH),
    Prop("vellumtbw", ipropVellumTBW),
};

// Compares bytes as unsigned values, so case matters and capitals sort before small letters. The
// lookup must use the same order, since a binary search over a differently ordered table would
// miss records that are there.
bool Before(const TXNRTFsymbol& a, const TXNRTFsymbol& b) { return std::strcmp(a.Keyword, b.Keyword) < 0; }

const std::vector<TXNRTFsymbol>& Sorted() {
  // The function-local static is filled on the first call, and the language guarantees that this
  // happens once even if several threads arrive together. The vector is not changed afterwards, so
  // pointers and references into it stay valid as long as the static lives.
  static const std::vector<TXNRTFsymbol> table = [] {
    std::vector<TXNRTFsymbol> t(std::begin(kSymbols), std::end(kSymbols));
    // Punctuation comes to the front and the braces to the end: the order starts with the line
    // break characters, the quote, the star and the backslash, then absnoovrlp. The sort is not
    // stable, so of two records with one keyword either could be found; keep keywords unique.
    std::sort(t.begin(), t.end(), Before);
    return t;
  }();
  return table;
}

}  // namespace

// Keyword is expected without its backslash and without its numeric parameter, because the whole
// text must match: fs is found, fs24 is not. The view need not end in a null character.
const TXNRTFsymbol* XNRTFFindKeyword(std::string_view Keyword) {
  const std::vector<TXNRTFsymbol>& t = Sorted();
  // The match, if there is one, lies in the half-open range from lo up to but not including hi.
  // Each pass either returns or shrinks that range, so the loop ends.
  size_t lo = 0, hi = t.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    // Orders bytes the same way as strcmp does in Before. When one text is the start of the other,
    // the shorter is smaller, so b sorts before bin.
    const int c = Keyword.compare(t[mid].Keyword);
    if (c == 0) return &t[mid];
    // A negative result means Keyword sorts before the middle record, so that record and those
    // after it drop out. Otherwise the search goes on just past it.
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  // Reached for unknown words, such as be, which would fall between b and bin, and for an empty
  // Keyword, which sorts before the whole table.
  return nullptr;
}

// Counts the sorted copy, so calling this first also triggers the sort. It gives the upper bound
// for XNRTFKeyword.
int XNRTFKeywordCount() { return static_cast<int>(Sorted().size()); }

// Index must run from 0 to XNRTFKeywordCount() - 1. There is no range check, and a negative value
// becomes a huge one in the cast. Index 0 is the record of the newline character, not the first
// letter keyword.
const TXNRTFsymbol& XNRTFKeyword(int Index) { return Sorted()[static_cast<size_t>(Index)]; }

}  // namespace lumen
