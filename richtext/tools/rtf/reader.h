#pragma once

// The RTF reader: it tokenizes Rich Text Format, keeps a stack of reader
// states for the "{" "}" groups, collects the document's tables and hands
// its owner, through events, the text runs with where each begins, the
// pictures, the table structure, list-marker updates, page breaks and
// header/footer boundaries. It builds no document items itself: the owner
// reads the current state (RTFState) inside each event.
//
// One reader per insertion: the owner sets its events and settings, calls
// ReadFromStream once and drops it. Pasted input is hostile: group depth,
// table nesting, cells per row and binary lengths are bounded, and past a
// bound the read ends with its error code. It never opens a file. No Qt;
// one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas_types.h"
#include "richtext/tools/rtf/state.h"

namespace lumen {

enum TXNRTFErrorCode : int {
  rtf_ec_OK = 0,
  rtf_ec_StackUnderflow,  // a "}" without its "{"
  rtf_ec_StackOverflow,   // a group deeper than kXnRtfMaxGroupDepth
  rtf_ec_UnmatchedBrace,  // the text ends with groups open
  rtf_ec_InvalidHex,      // a byte after \' that is no hexadecimal digit
  rtf_ec_BadTable,        // tables nested or cells in a row past their bounds
  rtf_ec_Assertion,
  rtf_ec_EndOfFile,       // the text ends after a backslash or inside \bin data
  rtf_ec_FileOpenError,   // never from the reader
  rtf_ec_Exception,       // a number outside 32 bits, an index outside a table
  rtf_ec_InvalidPicture,  // \pict inside \pict, or picture data that is no hex
  rtf_ec_Aborted          // an event handler refused
};

// Where a delivered run begins.
enum TXNRTFPosition : uint8_t { rtf_ts_ContinuePara = 0, rtf_ts_NewLine, rtf_ts_NewPara };
enum TXNRTFTableEventKind : uint8_t { xnf_tbl_TableStart = 0, xnf_tbl_TableEnd, xnf_tbl_RowEnd, xnf_tbl_CellEnd };
enum TXNRTFHighlightConvert : uint8_t { rtf_hl_Ignore = 0, rtf_hl_FixedColors, rtf_hl_ColorTable };

inline constexpr int kXnRtfMaxGroupDepth = 1000;
inline constexpr int kXnRtfMaxNesting = 64;
inline constexpr int kXnRtfMaxCellsPerRow = 1000;

// The colour of RTF highlight index Index; clNone outside 1..16.
TColor XnRtfHighlightColor(int Index);

class TXNRTFReader {
 public:
  TXNRTFReader();
  ~TXNRTFReader();
  TXNRTFReader(const TXNRTFReader&) = delete;
  TXNRTFReader& operator=(const TXNRTFReader&) = delete;

  // Reads the whole of Stream. Events fire while it reads; whatever they
  // received before an error stays with the owner.
  TXNRTFErrorCode ReadFromStream(std::string_view Stream);
  // Empties the tables and the group stack and resets the state.
  void Clear();

  // UTF-16 of 8-bit text in CodePage (0: the editor's); "?" for what
  // cannot be read.
  static std::u16string AnsiToUnicode(std::string_view s, int CodePage);
  // 8-bit text in the current code page; "?" for what it cannot hold.
  std::string UnicodeToAnsi(std::u16string_view s) const;

  // --- What the owner reads ---
  TXNRTFReaderState& RTFState() { return state_; }
  TXNRTFStyleSheet& StyleSheet() { return style_sheet_; }
  TXNRTFFontList& FontTable() { return fonts_; }
  TXNRTFColorList& ColorTable() { return colors_; }
  TXNRTFListTable97& ListTable() { return lists_; }
  TXNRTFListOverrideTable97& ListOverrideTable() { return overrides_; }
  int CodePage() const { return code_page_; }

  // --- Settings ---
  int DefCodePage = 0;  // until \ansicpg
  TXNRTFHighlightConvert ConvertHighlight = rtf_hl_FixedColors;
  // Kept for the owner's use; INCLUDEPICTURE never opens a file.
  std::string BasePath;

  // --- Events (each fires only when set; a handler that throws ends the
  // read with rtf_ec_Aborted) ---
  std::function<void(TXNRTFReader& Sender, const std::string& Text, TXNRTFPosition Position)> OnNewText;
  // While set, \u characters and the typographic quotes and dashes arrive
  // as UTF-16, and so do bytes of fonts whose character set differs from
  // the document's code page.
  std::function<void(TXNRTFReader& Sender, const std::u16string& Text, TXNRTFPosition Position)>
      OnNewUnicodeText;
  // A picture group ended. Graphic is null for kinds this reader does not
  // decode (metafiles, PNG, Mac PICT, DDB); the raw bytes are in Picture.
  std::function<void(TXNRTFReader& Sender, TXNRTFPicture& Picture, const CanvasImage& Graphic,
                     TXNRTFPosition Position)>
      OnNewPicture;
  std::function<void(TXNRTFReader& Sender, TXNRTFTableEventKind WhatHappens)> OnTable;
  std::function<void(TXNRTFReader& Sender)> OnUpdateMarker;
  std::function<void(TXNRTFReader& Sender)> OnRequiredPageBreak;
  // Without it header and footer groups are skipped.
  std::function<void(TXNRTFReader& Sender, TXNRTFHeaderFooterType HFType, bool Starting)> OnHeaderFooter;

 private:
  // --- Input ---
  bool IsEOF() const;
  int GetC();
  void UngetC();
  size_t Remaining() const;

  // --- Tokens ---
  TXNRTFErrorCode Parse();
  TXNRTFErrorCode ParseRtfKeyword();
  TXNRTFErrorCode TranslateKeyword(std::string_view Keyword, int Param, bool HasParam);
  TXNRTFErrorCode ParseChar(int ch);
  TXNRTFErrorCode ParseTextByte(int ch);
  TXNRTFErrorCode PushRtfState();
  TXNRTFErrorCode PopRtfState();
  TXNRTFErrorCode ChangeDest(int idest, int Val);
  TXNRTFErrorCode EndGroupAction(TRTFrds Left);
  TXNRTFErrorCode ApplyPropChange(int iprop, int val);
  TXNRTFErrorCode ApplyPictureProp(int iprop, int val);
  TXNRTFErrorCode ApplyMarkerProp(int iprop, int val);
  TXNRTFErrorCode ApplyListProp(int iprop, int val);
  TXNRTFErrorCode ApplyTableProp(int iprop, int val, bool& Handled);
  TXNRTFErrorCode ApplyUnicode(int val);

  // --- Output ---
  TXNRTFErrorCode OutputChar(int ch, bool ACheckTableEnd, bool ACheckTable);
  TXNRTFErrorCode OutputWideChar(char16_t ch);
  TXNRTFErrorCode FlushWide();
  TXNRTFErrorCode DoNewText(TXNRTFPosition Pos, TXNRTFPosition& NextPosition);
  TXNRTFErrorCode CheckTable(bool AllowEnd);
  TXNRTFErrorCode FireTable(TXNRTFTableEventKind Kind);
  TXNRTFErrorCode UpdateMarker();
  TXNRTFErrorCode EndPicture();
  TXNRTFErrorCode FieldInstruction();
  // Runs a handler; a throw becomes rtf_ec_Aborted.
  template <typename Fn>
  TXNRTFErrorCode Fire(Fn&& fn) {
    try {
      fn();
    } catch (...) {
      return rtf_ec_Aborted;
    }
    return rtf_ec_OK;
  }

  // The code page of the current font's character set when it names one
  // other than the document's; 0 when its bytes are in CodePage().
  int FontCodePage() const;
  TColor ColorEntry(int Index, TColor Automatic, bool& Ok) const;

  std::string_view stream_;
  size_t pos_ = 0;
  std::string input_;     // the block being read
  size_t input_index_ = 0;
  int last_char_ = 0;
  bool use_last_char_ = false;

  std::string text_;      // pending 8-bit text
  std::u16string text_w_;  // pending UTF-16 text
  int lead_byte_ = -1;     // first byte of a double-byte character
  TXNRTFStyleSheet style_sheet_;
  TXNRTFFontList fonts_;
  TXNRTFColorList colors_;
  TXNRTFListTable97 lists_;
  TXNRTFListOverrideTable97 overrides_;
  TXNRTFReaderState state_;
  std::vector<TXNRTFReaderState> saved_;  // the open groups' states
  std::unique_ptr<TXNRTFPicture> picture_;
  std::unique_ptr<TXNRTFMarkerProperties> pn_marker_;  // an open \pn group's numbering
  int code_page_ = 0;
  int skip_ansi_count_ = 1;  // \uc
  int skip_next_ = 0;        // 8-bit characters still to skip after \u
  int current_nesting_ = 0;  // table nesting reported so far
  int cur_pn_sec_lvl_ = 1;
  bool force_even_empty_ = false;
  TXNRTFPosition position_ = rtf_ts_NewPara;
  int c_group_ = 0;
  int64_t cb_bin_ = 0;
  int l_param_ = 0;
  int pic_hex_val_ = 0;
  bool pic_hex_strt_ = true;  // the next hex digit is a first nibble
  int hex_val_ = 0;
  int hex_digits_ = 0;
  bool skip_dest_if_unk_ = false;
};

}  // namespace lumen
