// The RTF reader's tokenizer, group stack, destinations and output. The
// properties keywords set are in rtf_reader_props.cc.

#include "richtext/tools/rtf/reader.h"

#include <cstring>
#include <exception>

#include "platform/canvas/code_page.h"
#include "platform/image/bmp_codec.h"
#include "platform/image/jpeg_codec.h"
#include "richtext/tools/rtf/keywords.h"

namespace lumen {

namespace {

// How much GetC takes from the stream at a time; input_ holds that piece while it is read byte by
// byte.
constexpr size_t kBufferSize = 4096;

// Answers -1 for a character that is no hex digit. Parse and ParseChar turn that into an error
// code, so the value must be tested before it is used in arithmetic.
int HexDigit(int ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool IsLetter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// In these code pages a character may take two bytes, so ParseTextByte has to hold back a lead
// byte until its partner arrives.
bool IsDoubleByteCodePage(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

// Meant for the double-byte pages alone. Page 932 has a gap in its lead range: bytes 0xA0 to 0xDF
// are not leads there, and one of them is converted by itself.
bool IsLeadByte(int cp, int b) {
  if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return b >= 0x81 && b <= 0xFE;
}

// A read past the end gives 0 instead of failing, so a cut-off bitmap header yields zero fields
// that DibPixelOffset can still work with.
uint32_t ReadLe32(const std::string& s, size_t at) {
  if (at + 4 > s.size()) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// Writes in place without checking the length: the caller must make sure that s already has four
// bytes from at onwards.
void WriteLe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where the pixels of a device-independent bitmap begin, counted from the
// start of its info header: the header, the colour masks of a bit-field
// bitmap and the palette.
uint32_t DibPixelOffset(const std::string& dib, size_t at) {
  const uint32_t header = ReadLe32(dib, at);
  if (header == 12) {  // core header: 3-byte palette entries
    // An old header with 8 bits per pixel has 256 entries of 3 bytes, so its pixels begin at 12 +
    // 768 = 780. Above 8 bits there is no palette to step over.
    const int bits = static_cast<uint8_t>(dib.size() > at + 10 ? dib[at + 10] : 0);
    return header + (bits <= 8 ? 3u << bits : 0u);
  }
  if (header < 40) return header;
  const uint32_t bits = dib.size() > at + 14 ? static_cast<uint8_t>(dib[at + 14]) : 0;
  const uint32_t compression = ReadLe32(dib, at + 16);
  uint32_t colors = ReadLe32(dib, at + 32);
  // A colour count of zero means a full palette at 8 bits or fewer: 8 bits gives 256 entries, and
  // with a 40-byte header the pixels begin at 40 + 4 * 256 = 1064. At 24 bits zero stays zero and
  // the offset is 40.
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  // The count comes from the document. The limit keeps the palette within 1024 bytes and the
  // multiplication below from wrapping around.
  if (colors > 256) colors = 256;
  const uint32_t masks = header == 40 && compression == 3 ? 12 : 0;  // BI_BITFIELDS
  return header + masks + 4 * colors;
}

}  // namespace

// Indexes count from 1, so 1 takes the first entry and 16 the last; 0 and anything else outside
// that range mean no highlight.
TColor XnRtfHighlightColor(int Index) {
  static constexpr TColor kColors[] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                       0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                       0x000080, 0x008080, 0x808080, 0xC0C0C0};
  return Index >= 1 && Index <= 16 ? kColors[Index - 1] : clNone;
}

TXNRTFReader::TXNRTFReader() { Clear(); }
TXNRTFReader::~TXNRTFReader() = default;

// Puts the parsing state back to the start of a document but leaves handlers, settings and the
// input position alone. The code page is taken from DefCodePage here, so that setting must be made
// before ReadFromStream, which calls this.
void TXNRTFReader::Clear() {
  style_sheet_.Clear();
  fonts_.Clear();
  colors_.Clear();
  lists_.Clear();
  overrides_.Clear();
  saved_.clear();
  state_.Reset();
  text_.clear();
  text_w_.clear();
  lead_byte_ = -1;
  // The first run of a document starts a paragraph, although no paragraph break came before it.
  position_ = rtf_ts_NewPara;
  use_last_char_ = false;
  picture_.reset();
  pn_marker_.reset();
  code_page_ = DefCodePage;
  skip_ansi_count_ = 1;
  skip_next_ = 0;
  c_group_ = 0;
  current_nesting_ = 0;
  force_even_empty_ = false;
  skip_dest_if_unk_ = false;
  hex_digits_ = 0;
}

std::u16string TXNRTFReader::AnsiToUnicode(std::string_view s, int CodePage) { return CodePageToUtf16(s, CodePage); }

std::string TXNRTFReader::UnicodeToAnsi(std::u16string_view s) const { return Utf16ToCodePage(s, code_page_); }

// --- Input ---------------------------------------------------------------------

size_t TXNRTFReader::Remaining() const { return (input_.size() - input_index_) + (stream_.size() - pos_); }

// A character that was pushed back still counts as input; without that test a keyword's last
// delimiter could be lost at the end of the text.
bool TXNRTFReader::IsEOF() const { return !use_last_char_ && input_index_ >= input_.size() && pos_ >= stream_.size(); }

// Answers the next byte as 0 to 255, refilling the buffer when it runs out. There is no end marker
// among the results, so callers ask IsEOF first.
int TXNRTFReader::GetC() {
  if (use_last_char_) {
    use_last_char_ = false;
    return last_char_;
  }
  if (input_index_ >= input_.size()) {
    const size_t n = std::min(kBufferSize, stream_.size() - pos_);
    input_.assign(stream_.substr(pos_, n));
    pos_ += n;
    input_index_ = 0;
  }
  last_char_ = static_cast<uint8_t>(input_[input_index_++]);
  return last_char_;
}

// Remembers one character, not a queue: a second call before the next GetC changes nothing.
void TXNRTFReader::UngetC() { use_last_char_ = true; }

TXNRTFErrorCode TXNRTFReader::ReadFromStream(std::string_view Stream) {
  stream_ = Stream;
  pos_ = 0;
  input_.clear();
  input_.reserve(kBufferSize);
  input_index_ = 0;
  Clear();
  // An exception that gets out of the parsing, such as a failed allocation, becomes an error code
  // here. Text already handed to the handlers is not taken back.
  try {
    return Parse();
  } catch (const std::exception&) {
    return rtf_ec_Exception;
  }
}

// --- Tokens ----------------------------------------------------------------------

TXNRTFErrorCode TXNRTFReader::Parse() {
  TXNRTFErrorCode ec = rtf_ec_OK;
  // Each character is sorted by the reading mode first: raw binary, then braces, backslashes and
  // line breaks, which have their meaning in any other mode, and last plain text or hex digits.
  // Text goes on to ParseChar, which sends it to the destination of the current group.
  while (!IsEOF()) {
    const int ch = GetC();
    if (c_group_ < 0) return rtf_ec_StackUnderflow;
    // Binary data must be tested first, since its bytes can equal a brace, a backslash or a line
    // break. ParseChar counts them and leaves this mode after the last one.
    if (state_.ris == risBin) {
      if ((ec = ParseChar(ch)) != rtf_ec_OK) return ec;
      continue;
    }
    if (ch == '{') {
      skip_next_ = 0;
      if ((ec = PushRtfState()) != rtf_ec_OK) return ec;
    } else if (ch == '}') {
      skip_next_ = 0;
      if ((ec = PopRtfState()) != rtf_ec_OK) return ec;
      if (c_group_ == 0) break;  // bytes after the outermost group are not read
    } else if (ch == '\\') {
      if ((ec = ParseRtfKeyword()) != rtf_ec_OK) return ec;
    } else if (ch == '\r' || ch == '\n') {
      // Line breaks in the source only lay out the RTF. The codes 10 and 13 that end paragraphs
      // and lines come to ParseChar by other ways, such as a keyword's table entry.
      continue;
    } else if (state_.ris == risNorm) {
      if (skip_next_ > 0)
        --skip_next_;
      else if ((ec = ParseChar(ch)) != rtf_ec_OK)
        return ec;
    } else if (state_.ris == risHex) {
      const int digit = HexDigit(ch);
      if (digit < 0) return rtf_ec_InvalidHex;
      hex_val_ = hex_val_ * 16 + digit;
      if (++hex_digits_ == 2) {
        state_.ris = risNorm;
        hex_digits_ = 0;
        if (skip_next_ > 0)
          --skip_next_;
        else if ((ec = ParseChar(hex_val_)) != rtf_ec_OK)
          return ec;
      }
    } else {
      return rtf_ec_Assertion;
    }
  }
  // Tables still open at the end are closed one level at a time, so a nesting of 2 gives two end
  // events. This comes before the brace check, so the table handler gets its ends even when the
  // result is an unmatched brace.
  if ((ec = UpdateMarker()) != rtf_ec_OK) return ec;
  while (current_nesting_ > 0) {
    --current_nesting_;
    if ((ec = FireTable(xnf_tbl_TableEnd)) != rtf_ec_OK) return ec;
  }
  colors_.Finalize();
  if (c_group_ < 0) return rtf_ec_StackUnderflow;
  if (c_group_ > 0) return rtf_ec_UnmatchedBrace;
  // Sends what is still waiting. A paragraph break with nothing after it normally adds no empty
  // paragraph here, because DoNewText just carries the position forward.
  return OutputChar(0, true, true);
}

TXNRTFErrorCode TXNRTFReader::ParseRtfKeyword() {
  if (IsEOF()) return rtf_ec_EndOfFile;
  int ch = GetC();
  if (!IsLetter(ch)) {
    // A backslash before a non-letter makes a one-character symbol such as \' or \*. It takes no
    // parameter, and a space after it is text, not a delimiter.
    const char symbol[2] = {static_cast<char>(ch), 0};
    return TranslateKeyword(std::string_view(symbol, 1), 0, false);
  }
  // Gathers a control word: letters, an optional minus, digits, and one delimiter. "\li-720 x"
  // gives the keyword li with -720, and the x is the next text.
  std::string keyword;
  bool more = true;
  while (IsLetter(ch)) {
    keyword += static_cast<char>(ch);
    if (IsEOF()) {
      more = false;
      break;
    }
    ch = GetC();
  }
  bool negative = false, has_param = false;
  int64_t param = 0;
  if (more && ch == '-') {
    negative = true;
    if (IsEOF())
      more = false;
    else
      ch = GetC();
  }
  while (more && ch >= '0' && ch <= '9') {
    has_param = true;
    param = param * 10 + (ch - '0');
    // The parameter is a 32-bit number; anything longer ends the read.
    if (param > 2147483648LL) return rtf_ec_Exception;
    if (IsEOF()) {
      more = false;
      break;
    }
    ch = GetC();
  }
  if (negative) param = -param;
  // The digit loop lets 2147483648 through because it is valid with a minus sign; without one it
  // is too large for an int and stops here.
  if (param > 2147483647LL) return rtf_ec_Exception;
  // A space after the word belongs to it and is dropped. Another character, perhaps a brace or the
  // next backslash, is put back for Parse. When the input ended inside the word, ch is already
  // part of it and must not return.
  if (more && ch != ' ') UngetC();
  l_param_ = static_cast<int>(param);
  if (skip_next_ > 0) {
    --skip_next_;
    return rtf_ec_OK;
  }
  return TranslateKeyword(keyword, static_cast<int>(param), has_param);
}

TXNRTFErrorCode TXNRTFReader::TranslateKeyword(std::string_view Keyword, int Param, bool HasParam) {
  const TXNRTFsymbol* sym = XNRTFFindKeyword(Keyword);
  if (!sym) {
    // An unknown word is ignored and its group is read on. If \* came before it, the rest of the
    // group is skipped instead, until PopRtfState brings back the outer destination.
    if (skip_dest_if_unk_) state_.rds = rdsSkip;
    skip_dest_if_unk_ = false;
    return rtf_ec_OK;
  }
  skip_dest_if_unk_ = false;
  switch (sym->Kwd) {
    case rtf_kwd_Char:
    case rtf_kwd_WideChar:
      // A character standing in for a \u character is skipped like a byte.
      if (Keyword.size() == 1 && skip_next_ > 0) {
        --skip_next_;
        return rtf_ec_OK;
      }
      if (sym->Kwd == rtf_kwd_WideChar && state_.rds == rdsNorm && OnNewUnicodeText)
        return OutputWideChar(static_cast<char16_t>(sym->DefValue));
      // Here the character goes as a byte to the current destination. That is also the way for
      // wide symbols outside normal text, or when no handler takes UTF-16.
      return ParseChar(sym->Idx);
    case rtf_kwd_Dest:
      return ChangeDest(sym->Idx, 0);
    case rtf_kwd_Prop: {
      // The table's value is used when the keyword came without a number or when its entry insists
      // on it; otherwise the number in the text decides.
      const int value = sym->UseDef || !HasParam ? sym->DefValue : Param;
      // Handlers look at the current state for a run's formatting, so waiting text must go out
      // before the change. The flush may start a table but not end one, as formatting often
      // changes between two cells.
      if (state_.rds == rdsNorm && (sym->AffectTo == rtf_af_CharProp || sym->AffectTo == rtf_af_BothProp)) {
        // Each run carries one set of character properties.
        const TXNRTFErrorCode ec = OutputChar(0, false, true);
        if (ec != rtf_ec_OK) return ec;
      }
      return ApplyPropChange(sym->Idx, value);
    }
    case rtf_kwd_Spec:
      // Within a skipped group \bin still has to be obeyed: its data may contain braces, which
      // would upset the group count if read as RTF.
      if (state_.rds == rdsSkip && sym->Idx != ipfnBin) return rtf_ec_OK;
      if (sym->Idx == ipfnBin) {
        if (l_param_ > 0) {
          // The binary data must be there: a length beyond the text ends the
          // read rather than swallowing whatever follows.
          if (static_cast<size_t>(l_param_) > Remaining()) return rtf_ec_EndOfFile;
          state_.ris = risBin;
          cb_bin_ = l_param_;
        }
      } else if (sym->Idx == ipfnHex) {
        state_.ris = risHex;
        hex_val_ = 0;
        hex_digits_ = 0;
      } else {
        // Marks the next keyword as one whose group may be skipped if it is unknown. The lookup
        // above clears the mark again, whether the keyword is found or not.
        skip_dest_if_unk_ = true;
      }
      return rtf_ec_OK;
  }
  return rtf_ec_BadTable;
}

TXNRTFErrorCode TXNRTFReader::PushRtfState() {
  // The depth is checked before anything is stored, so deeply nested input ends with an error code
  // instead of growing saved_ without limit.
  if (c_group_ >= kXnRtfMaxGroupDepth) return rtf_ec_StackOverflow;
  saved_.push_back(state_);
  // The new group inherits the formatting and destination of the outer one, but begins with plain
  // reading.
  state_.ris = risNorm;
  ++c_group_;
  // Each group directly inside the style sheet is one style. It starts with number 0 and keeps it
  // unless ChangeDest gives it another.
  if (state_.rds == rdsStyleSheet) {
    style_sheet_.AddPara(0);
    state_.rds = rdsStyleSheetEntry;
  }
  return rtf_ec_OK;
}

TXNRTFErrorCode TXNRTFReader::PopRtfState() {
  // saved_ and c_group_ grow and shrink together, so an empty stack means a closing brace without
  // its opener. The count becomes -1 and the read ends.
  if (saved_.empty()) {
    --c_group_;
    return rtf_ec_StackUnderflow;
  }
  TXNRTFReaderState& saved = saved_.back();
  TXNRTFErrorCode ec = rtf_ec_OK;
  // A style's formatting is complete only at its closing brace. It is copied to the entry now,
  // because restoring the outer state further down would lose it.
  if (state_.rds == rdsStyleSheetEntry && saved.rds == rdsStyleSheet && style_sheet_.Count() > 0) {
    TXNRTFStyleSheetEntry& entry = style_sheet_.Get(style_sheet_.Count() - 1);
    entry.FCharProps.Assign(state_.FCharProps);
    entry.FParaProps.Assign(state_.FParaProps);
  }
  // The group's last text goes out while its own formatting is still in state_. After the restore
  // it would appear in the formatting of the outer group.
  if (state_.rds == rdsNorm && (ec = OutputChar(0, false, false)) != rtf_ec_OK) return ec;
  const TRTFrds left = state_.rds;
  // The closing work runs only where the destination really changes, so a plain group inside a
  // picture or a field does not finish it early.
  if (left != saved.rds && (ec = EndGroupAction(left)) != rtf_ec_OK) return ec;
  const TXNRTFHeaderFooterType hf = state_.FHFType;
  if (hf != saved.FHFType && hf != rtf_hf_MainText && OnHeaderFooter &&
      (ec = Fire([&] { OnHeaderFooter(*this, hf, false); })) != rtf_ec_OK)
    return ec;
  state_.Assign(saved);
  // The numbering read in this group belongs to the paragraph around it. It is applied after the
  // restore, since the restored state would overwrite it otherwise.
  if (left == rdsPN && state_.rds != rdsPN && pn_marker_) {
    state_.FParaProps.GetMarkerProps().Assign(*pn_marker_, false);
    pn_marker_.reset();
  }
  saved_.pop_back();
  --c_group_;
  return rtf_ec_OK;
}

TXNRTFErrorCode TXNRTFReader::ChangeDest(int idest, int Val) {
  // Nothing inside a skipped group can open a destination again; only its closing brace ends the
  // skipping.
  if (state_.rds == rdsSkip) return rtf_ec_OK;
  switch (idest) {
    case idestPict:
      // One picture is gathered at a time, and another inside it is an error. Without a picture
      // handler no object is made, and ParseChar then drops the data.
      if (picture_) return rtf_ec_InvalidPicture;
      if (OnNewPicture) picture_ = std::make_unique<TXNRTFPicture>();
      state_.rds = rdsPict;
      pic_hex_strt_ = true;
      return rtf_ec_OK;
    case idestFontTable:
      fonts_.Clear();
      state_.rds = rdsFontTable;
      return rtf_ec_OK;
    case idestStyleSheet:
      style_sheet_.Clear();
      state_.rds = rdsStyleSheet;
      return rtf_ec_OK;
    case idestListTable:
      lists_.Clear();
      state_.rds = rdsListTable;
      return rtf_ec_OK;
    case idestLOTable:
      overrides_.Clear();
      state_.rds = rdsLOTable;
      return rtf_ec_OK;
    case idestColorTable:
      colors_.Clear();
      // Opens the first colour. Each semicolon then closes one entry and opens the next in
      // ParseChar, so two semicolons leave three entries for Finalize to deal with at the end of
      // the read.
      colors_.Add();
      state_.rds = rdsColorTable;
      return rtf_ec_OK;
    case idestStyleSheetParaStyle:
    case idestStyleSheetCharStyle:
    case idestStyleSheetSectStyle:
      // The entry is the one PushRtfState added at this group's brace, which is why the last one
      // in the sheet is taken.
      if (style_sheet_.Count() > 0) {
        TXNRTFStyleSheetEntry& entry = style_sheet_.Get(style_sheet_.Count() - 1);
        entry.FNumber = Val;
        entry.FStyleType = idest == idestStyleSheetParaStyle   ? rtf_sst_Par
                           : idest == idestStyleSheetCharStyle ? rtf_sst_Char
                                                               : rtf_sst_Sect;
      }
      state_.rds = rdsStyleSheetEntry;
      return rtf_ec_OK;
    case idestField: {
      // Text before the field is sent off first, so that it does not share a run with the field's
      // own text.
      const TXNRTFErrorCode ec = OutputChar(0, true, true);
      state_.rds = rdsField;
      return ec;
    }
    case idestFldInst:
      if (state_.rds == rdsField) {
        state_.FFieldCode.clear();
        state_.FFieldPictureIncluded = false;
        state_.rds = rdsFldInst;
      } else {
        state_.rds = rdsSkip;
      }
      return rtf_ec_OK;
    case idestFldRslt:
    case idestNestedTableProps:
      state_.rds = rdsNorm;
      return rtf_ec_OK;
    case idestHeader:
    case idestFooter: {
      const TXNRTFHeaderFooterType hf = idest == idestHeader ? rtf_hf_Header : rtf_hf_Footer;
      // Without a handler the header or footer is skipped, which keeps its text out of the body.
      // With one, the text flows through the normal handlers between a start call here and an end
      // call in PopRtfState.
      if (!OnHeaderFooter) {
        state_.rds = rdsSkip;
        return rtf_ec_OK;
      }
      state_.FHFType = hf;
      return Fire([&] { OnHeaderFooter(*this, hf, true); });
    }
    case idestPN:
      pn_marker_ = std::make_unique<TXNRTFMarkerProperties>();
      state_.rds = rdsPN;
      return rtf_ec_OK;
    case idestPNTextAfter:
    case idestPNTextBefore:
      if (state_.rds == rdsPN)
        state_.rds = idest == idestPNTextAfter ? rdsPNTextAfter : rdsPNTextBefore;
      else
        state_.rds = rdsSkip;
      return rtf_ec_OK;
    case idestPNSecLvl:
      // A level outside 1 to 11 ends the read, so cur_pn_sec_lvl_ is not set from such a number.
      if (Val < 1 || Val > 11) return rtf_ec_Exception;
      cur_pn_sec_lvl_ = Val;
      state_.rds = rdsPNSecLvl;
      return rtf_ec_OK;
    case idestList:
      // List destinations nest strictly: table, list, level, then the level's text or numbers. A
      // group found in the wrong place is skipped, so its content cannot be added to an unrelated
      // list.
      if (state_.rds == rdsListTable) {
        lists_.AddNew();
        state_.rds = rdsList;
      } else {
        state_.rds = rdsSkip;
      }
      return rtf_ec_OK;
    case idestListName:
      state_.rds = state_.rds == rdsList ? rdsListName : rdsSkip;
      return rtf_ec_OK;
    case idestListLevel:
      if (state_.rds == rdsList && lists_.GetLastList()) {
        lists_.GetLastList()->AddNew();
        state_.rds = rdsListLevel;
      } else {
        state_.rds = rdsSkip;
      }
      return rtf_ec_OK;
    case idestLevelText:
    case idestLevelNumbers:
      if (state_.rds == rdsListLevel)
        state_.rds = idest == idestLevelText ? rdsListLevelText : rdsListLevelNumbers;
      else
        state_.rds = rdsSkip;
      return rtf_ec_OK;
    case idestLO:
      if (state_.rds == rdsLOTable) {
        overrides_.AddNew();
        state_.rds = rdsLO;
      } else {
        state_.rds = rdsSkip;
      }
      return rtf_ec_OK;
    case idestLOLevel:
      if (state_.rds == rdsLO && overrides_.GetLastListOverride()) {
        overrides_.GetLastListOverride()->AddNew();
        state_.rds = rdsLOLevel;
      } else {
        state_.rds = rdsSkip;
      }
      return rtf_ec_OK;
    default:
      state_.rds = rdsSkip;
      return rtf_ec_OK;
  }
}

// Called by PopRtfState before the outer state is restored, so what the group gathered, such as
// the field code, is still in state_.
TXNRTFErrorCode TXNRTFReader::EndGroupAction(TRTFrds Left) {
  switch (Left) {
    case rdsPict:
      return EndPicture();
    case rdsField:
      state_.FFieldCode.clear();
      state_.FFieldPictureIncluded = false;
      return rtf_ec_OK;
    case rdsFldInst:
      return FieldInstruction();
    case rdsListLevelText:
    case rdsListLevelNumbers: {
      TXNRTFList97* list = lists_.GetLastList();
      TXNRTFListLevel97* level = list ? list->GetLastLevel() : nullptr;
      if (!level) return rtf_ec_OK;
      // The first byte counts what follows it.
      std::string& s = Left == rdsListLevelText ? level->FText : level->FNumbers;
      // With the bytes 2, 0, '.' and ';' the size becomes min(4, 1 + 2) = 3, which drops the
      // closing semicolon. A count larger than the text leaves the text as it is.
      if (!s.empty()) s.resize(std::min(s.size(), static_cast<size_t>(1 + static_cast<uint8_t>(s[0]))));
      if (Left == rdsListLevelText && !level->FTextW.empty()) {
        const size_t n = 1 + static_cast<size_t>(level->FTextW[0] & 0xFF);
        if (level->FTextW.size() > n) level->FTextW.resize(n);
      }
      return rtf_ec_OK;
    }
    default:
      return rtf_ec_OK;
  }
}

// --- Characters by destination -----------------------------------------------------

TXNRTFErrorCode TXNRTFReader::ParseChar(int ch) {
  TXNRTFErrorCode ec = rtf_ec_OK;
  // The group's destination decides where a character lands: in the document's text, a table
  // entry's name, a field code or picture data. Destinations without a case, skipped groups among
  // them, drop it.
  switch (state_.rds) {
    case rdsNorm:
      // The marker is brought up to date on both sides of the break: for the paragraph that ends,
      // and for the next one, which keeps the same properties until told otherwise.
      if (ch == 10 || ch == 13) {
        if ((ec = UpdateMarker()) != rtf_ec_OK) return ec;
        if ((ec = OutputChar(ch, true, true)) != rtf_ec_OK) return ec;
        ec = UpdateMarker();
      } else {
        ec = ParseTextByte(ch);
      }
      break;
    case rdsFontTable:
      if (ch != ';' && fonts_.Count() > 0) fonts_.Get(fonts_.Count() - 1).Name += static_cast<char>(ch);
      break;
    case rdsColorTable:
      if (ch == ';') colors_.Add();
      break;
    case rdsStyleSheetEntry:
      if (ch != ';' && style_sheet_.Count() > 0) style_sheet_.Get(style_sheet_.Count() - 1).FName += static_cast<char>(ch);
      break;
    case rdsFldInst:
      state_.FFieldCode += static_cast<char>(ch);
      break;
    case rdsPNTextAfter:
    case rdsPNTextBefore:
      if (pn_marker_) (state_.rds == rdsPNTextAfter ? pn_marker_->FTextAfter : pn_marker_->FTextBefore) += static_cast<char>(ch);
      break;
    case rdsListName:
      if (lists_.GetLastList()) lists_.GetLastList()->FName += static_cast<char>(ch);
      break;
    case rdsListLevelText:
      if (TXNRTFListLevel97* level = lists_.GetLastList() ? lists_.GetLastList()->GetLastLevel() : nullptr) {
        level->FText += static_cast<char>(ch);
        // The wide copy exists only once a UTF-16 character has arrived. From then on both copies
        // are extended together.
        if (!level->FTextW.empty()) level->FTextW += AnsiToUnicode(std::string(1, static_cast<char>(ch)), code_page_);
      }
      break;
    case rdsListLevelNumbers:
      if (TXNRTFListLevel97* level = lists_.GetLastList() ? lists_.GetLastList()->GetLastLevel() : nullptr)
        level->FNumbers += static_cast<char>(ch);
      break;
    case rdsPict:
      if (picture_) {
        int byte = ch;
        bool complete = state_.ris == risBin;
        // Hex data needs two characters for a byte: '4' then '2' stores 4 * 16 + 2 = 66. Binary
        // data is complete with each character. In hex data a character that is no digit, a space
        // included, ends the read.
        if (!complete) {
          const int digit = HexDigit(ch);
          if (digit < 0) return rtf_ec_InvalidPicture;
          if (pic_hex_strt_) {
            pic_hex_val_ = digit;
            pic_hex_strt_ = false;
          } else {
            byte = pic_hex_val_ * 16 + digit;
            pic_hex_strt_ = true;
            complete = true;
          }
        }
        if (complete) {
          std::string& data = picture_->FData;
          // Data is written at WritePos and the buffer grows only as needed, so bytes before the
          // starting position remain free for a header.
          if (data.size() <= picture_->WritePos) data.resize(picture_->WritePos + 1);
          data[picture_->WritePos++] = static_cast<char>(byte);
        }
      }
      break;
    default:
      break;
  }
  // Counts binary bytes in each destination, skipped ones too. With a length of 3 the count falls
  // to 2, 1 and 0, and the next character is read as RTF again.
  if (state_.ris == risBin && --cb_bin_ <= 0) state_.ris = risNorm;
  return ec;
}

// A byte of text: bytes of a font whose character set differs from the
// document's code page are read in the font's code page.
TXNRTFErrorCode TXNRTFReader::ParseTextByte(int ch) {
  // Plain ASCII bytes take the short way. After a lead byte even a value below 0x80 belongs to the
  // pair, so the font's page is needed then as well.
  const int cp = (ch >= 0x80 || lead_byte_ >= 0) ? FontCodePage() : 0;
  if (cp == 0) {
    lead_byte_ = -1;
    return OutputChar(ch, true, true);
  }
  std::string bytes;
  if (lead_byte_ >= 0) {
    bytes = {static_cast<char>(lead_byte_), static_cast<char>(ch)};
    lead_byte_ = -1;
  } else if (IsDoubleByteCodePage(cp) && IsLeadByte(cp, ch)) {
    // Half of a character cannot be converted, so it waits for the next byte. In page 932, 0x82 is
    // held until 0xA0 follows, and the two together make one character.
    lead_byte_ = ch;
    return rtf_ec_OK;
  } else {
    bytes = std::string(1, static_cast<char>(ch));
  }
  const std::u16string wide = CodePageToUtf16(bytes, cp);
  TXNRTFErrorCode ec = rtf_ec_OK;
  if (OnNewUnicodeText) {
    for (char16_t c : wide)
      if ((ec = OutputWideChar(c)) != rtf_ec_OK) return ec;
    return ec;
  }
  // Without a UTF-16 handler the text is converted once more, into the document's code page, and
  // goes out as bytes.
  for (char c : Utf16ToCodePage(wide, code_page_))
    if ((ec = OutputChar(static_cast<uint8_t>(c), true, true)) != rtf_ec_OK) return ec;
  return ec;
}

int TXNRTFReader::FontCodePage() const {
  // Answers 0 when the bytes should pass unchanged: no such font, a character set without a page
  // of its own, or the page the document already uses.
  const int index = state_.FCharProps.FFontIndex;
  if (index < 0 || index >= fonts_.Count()) return 0;
  const uint8_t charset = fonts_.Get(index).Charset;
  // Default and symbol sets: the bytes are the document's, or glyph numbers.
  if (charset == 1 || charset == 2) return 0;
  const int cp = charset == 77 ? 10000 : CharsetToCodePage(charset);
  // A code page of 0 stands for the system's ANSI page. It has to be resolved before the
  // comparison, or a font in that same page would be converted for nothing.
  const int own = code_page_ == 0 ? AnsiCodePage() : code_page_;
  return cp == 0 || cp == own ? 0 : cp;
}

// --- Output ---------------------------------------------------------------------------

TXNRTFErrorCode TXNRTFReader::OutputChar(int ch, bool ACheckTableEnd, bool ACheckTable) {
  TXNRTFErrorCode ec = rtf_ec_OK;
  if (ACheckTable && (ec = CheckTable(ACheckTableEnd)) != rtf_ec_OK) return ec;
  // Waiting UTF-16 text goes out before a byte is stored, which keeps the two buffers from mixing
  // and the text in its order.
  if (ch != 0 && ch != 10 && ch != 13) {
    if ((ec = FlushWide()) != rtf_ec_OK) return ec;
    text_ += static_cast<char>(ch);
    return rtf_ec_OK;
  }
  // Code 0 just completes the run, 13 ends the line and 10 the paragraph. The kind of break is
  // stored as the position of the following run: after "a", 13, "b", the b is reported as a new
  // line.
  TXNRTFPosition next = ch == 0 ? rtf_ts_ContinuePara : ch == 13 ? rtf_ts_NewLine : rtf_ts_NewPara;
  if ((ec = OutputWideChar(0)) != rtf_ec_OK) return ec;
  if ((ec = DoNewText(position_, next)) != rtf_ec_OK) return ec;
  position_ = next;
  return rtf_ec_OK;
}

TXNRTFErrorCode TXNRTFReader::FlushWide() {
  if (text_w_.empty()) return rtf_ec_OK;
  TXNRTFPosition next = rtf_ts_ContinuePara;
  const TXNRTFErrorCode ec = DoNewText(position_, next);
  if (ec == rtf_ec_OK) position_ = next;
  return ec;
}

TXNRTFErrorCode TXNRTFReader::OutputWideChar(char16_t ch) {
  TXNRTFErrorCode ec = rtf_ec_OK;
  if (state_.rds == rdsNorm) {
    // Only a character is text in a table: completing a run is no reason to
    // end one (writers reset the paragraph between cells, \intbl after).
    if (ch != 0 && (ec = CheckTable(true)) != rtf_ec_OK) return ec;
    // Without a UTF-16 handler nothing is added here; callers with another way to deliver the
    // character choose it themselves.
    if (!OnNewUnicodeText) return rtf_ec_OK;
    // Byte text that came earlier is sent first, as DoNewText delivers one buffer per call and the
    // order must hold.
    if (!text_.empty()) {
      TXNRTFPosition next = rtf_ts_ContinuePara;
      if ((ec = DoNewText(position_, next)) != rtf_ec_OK) return ec;
      position_ = next;
    }
    if (ch != 0) text_w_ += ch;
    return rtf_ec_OK;
  }
  if (state_.rds == rdsListLevelText && ch != 0) {
    TXNRTFListLevel97* level = lists_.GetLastList() ? lists_.GetLastList()->GetLastLevel() : nullptr;
    if (level) {
      // The wide copy starts from the bytes read so far, so both copies describe the whole level
      // text. The byte copy then receives the character in the document's code page.
      if (level->FTextW.empty()) level->FTextW = AnsiToUnicode(level->FText, code_page_);
      level->FTextW += ch;
      level->FText += UnicodeToAnsi(std::u16string(1, ch));
    }
  }
  return rtf_ec_OK;
}

// Sends the waiting run to its handler. NextPosition is also an output: when there is no text and
// the run merely ends, a pending break is handed on to the next run. Two paragraph breaks in a row
// do send an empty run, which makes an empty paragraph.
TXNRTFErrorCode TXNRTFReader::DoNewText(TXNRTFPosition Pos, TXNRTFPosition& NextPosition) {
  if (text_.empty() && text_w_.empty() && !(force_even_empty_ && Pos != rtf_ts_ContinuePara)) {
    if (Pos == rtf_ts_ContinuePara) return rtf_ec_OK;
    if (NextPosition == rtf_ts_ContinuePara) {
      NextPosition = Pos;
      return rtf_ec_OK;
    }
  }
  TXNRTFErrorCode ec = rtf_ec_OK;
  if (OnNewUnicodeText && !text_w_.empty()) {
    // The run is taken out of the buffers before the handler is called, so it cannot be sent a
    // second time if the handler fails.
    const std::u16string run = std::move(text_w_);
    text_w_.clear();
    text_.clear();
    ec = Fire([&] { OnNewUnicodeText(*this, run, Pos); });
  } else {
    const std::string run = std::move(text_);
    text_.clear();
    text_w_.clear();
    if (OnNewText) ec = Fire([&] { OnNewText(*this, run, Pos); });
  }
  return ec;
}

TXNRTFErrorCode TXNRTFReader::FireTable(TXNRTFTableEventKind Kind) {
  TXNRTFErrorCode ec = UpdateMarker();
  if (ec != rtf_ec_OK || !OnTable) return ec;
  return Fire([&] { OnTable(*this, Kind); });
}

TXNRTFErrorCode TXNRTFReader::CheckTable(bool AllowEnd) {
  const TXNRTFParaProperties& para = state_.FParaProps;
  // Compares the paragraph's table depth with the depth announced so far and reports the
  // difference. Going from 1 to 3 gives two starts, and from 3 to 0 three ends. When ends are not
  // allowed the difference stays, and a later check reports it.
  if (para.NoTableEv) return rtf_ec_OK;
  const int level = para.FInTable ? para.FNestingLevel : 0;
  TXNRTFErrorCode ec = rtf_ec_OK;
  if (level > current_nesting_) {
    const int starts = level - current_nesting_;
    // The depth is stored before the events go out, so a check made while they run does not
    // announce the same tables again.
    current_nesting_ = level;
    for (int i = 0; i < starts; ++i)
      if ((ec = FireTable(xnf_tbl_TableStart)) != rtf_ec_OK) return ec;
  } else if (AllowEnd && level < current_nesting_) {
    const int ends = current_nesting_ - level;
    current_nesting_ = level;
    for (int i = 0; i < ends; ++i)
      if ((ec = FireTable(xnf_tbl_TableEnd)) != rtf_ec_OK) return ec;
  }
  return rtf_ec_OK;
}

TXNRTFErrorCode TXNRTFReader::UpdateMarker() {
  // Without a handler or a marker there is nothing to do. Otherwise the marker takes over the
  // current character formatting before the handler sees it.
  if (!OnUpdateMarker || !state_.FParaProps.HasMarker()) return rtf_ec_OK;
  state_.FParaProps.GetMarkerProps().UpdateFrom(state_.FCharProps);
  return Fire([&] { OnUpdateMarker(*this); });
}

// --- Pictures and fields -----------------------------------------------------------------

TXNRTFErrorCode TXNRTFReader::EndPicture() {
  // Text before the picture goes out first. If there is none, a pending break stays in position_,
  // and the picture itself then starts the line or paragraph.
  TXNRTFErrorCode ec = OutputChar(0, true, true);
  if (ec != rtf_ec_OK) return ec;
  // The object leaves picture_ at once, so the returns below all leave it empty and the next \pict
  // is not refused as nested.
  std::unique_ptr<TXNRTFPicture> picture = std::move(picture_);
  if (state_.FFieldPictureIncluded || !picture) return rtf_ec_OK;
  // Remains empty for types other than the two decoded below; the handler is still called and gets
  // the picture object with its raw data.
  CanvasImage graphic;
  std::string& data = picture->FData;
  try {
    if (picture->FType == rtf_pict_JPEG) {
      graphic = CanvasImage(DecodeJpeg(data));
    } else if (picture->FType == rtf_pict_DIB) {
      // The first 14 bytes are the place of the file header and the info header begins at 14.
      // Shorter data is extended so that the writes below stay inside it.
      if (data.size() < 14) data.resize(14);
      // A file header in front of the info header, pointing at the pixels:
      // a zero offset would have decoders read the header as pixels.
      data[0] = 'B';
      data[1] = 'M';
      WriteLe32(data, 2, static_cast<uint32_t>(data.size()));
      WriteLe32(data, 6, 0);
      // Counted from the start of the file: a 40-byte header without palette gives 14 + 40 = 54,
      // and a full 8-bit palette 14 + 1064 = 1078.
      WriteLe32(data, 10, 14 + DibPixelOffset(data, 14));
      graphic = CanvasImage(DecodeBmp(data));
    }
  } catch (const std::exception&) {
    // A picture is never worth the rest of the paste: one that cannot be
    // read is left out.
    return rtf_ec_OK;
  }
  if (!OnNewPicture) return rtf_ec_OK;
  ec = Fire([&] { OnNewPicture(*this, *picture, graphic, position_); });
  // The picture used up the pending break, so text after it continues the same paragraph.
  position_ = rtf_ts_ContinuePara;
  return ec;
}

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view Word(std::string_view s) { return s.substr(0, s.find(' ')); }

// Takes unsigned decimal numbers of at most nine digits, which always fit an int. After a false
// answer out may hold part of a number and must not be used.
bool ParseSmallInt(std::string_view s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

TXNRTFErrorCode TXNRTFReader::FieldInstruction() {
  const std::string_view code = Trim(state_.FFieldCode);
  // INCLUDEPICTURE names a file: pasted text must not make the editor open
  // a path of its choosing, and the picture would be left out anyway.
  if (code.rfind("SYMBOL", 0) != 0 || code.size() < 8) return rtf_ec_OK;
  std::string_view rest = code.substr(7);
  int character = 0;
  if (!ParseSmallInt(Word(rest), character) || character == 0) return rtf_ec_OK;
  std::string font;
  int size = -1;
  // Walks from backslash to backslash and reads the letter after each as a switch. A font name
  // must be quoted or the whole field is given up, while an unreadable size just leaves the
  // current one in force.
  for (size_t at = rest.find('\\'); at != std::string_view::npos; at = rest.find('\\', at + 1)) {
    if (at + 1 >= rest.size()) break;
    const std::string_view arg = Trim(rest.substr(at + 2));
    if (rest[at + 1] == 'f') {
      if (arg.empty() || arg.front() != '"') return rtf_ec_OK;
      const size_t close = arg.find('"', 1);
      if (close == std::string_view::npos) return rtf_ec_OK;
      font = std::string(arg.substr(1, close - 1));
    } else if (rest[at + 1] == 's') {
      int v = 0;
      if (ParseSmallInt(Word(arg), v)) size = v;
    }
  }
  TXNRTFCharProperties& chars = state_.FCharProps;
  const int old_size = chars.FSize;
  chars.FFontName = font;
  if (size >= 0) chars.FSize = size;
  // The character goes out in a run of its own, in the field's font.
  TXNRTFErrorCode ec = rtf_ec_OK;
  const TRTFrds rds = state_.rds;
  // OutputWideChar takes text for the document only in the normal destination, so the field's own
  // is set aside while the character goes out.
  state_.rds = rdsNorm;
  if (character < 256)
    ec = OutputChar(character, true, true);
  else if (character < 0x10000 && OnNewUnicodeText)
    ec = OutputWideChar(static_cast<char16_t>(character));
  // Completes the run before size, font name and destination are put back, because the handler
  // reads them from the state during this call.
  if (ec == rtf_ec_OK) ec = OutputChar(0, true, true);
  state_.rds = rds;
  chars.FSize = old_size;
  chars.FFontName.clear();
  return ec;
}

}  // namespace lumen
