// URL, hex and entity coders, the SQL and HTML escapes of the page server,
// number parsing of request ids and the code-page converter, over arbitrary
// bytes. Each encoder must decode back exactly, and each escape must leave
// nothing that could end the string or element it is placed in.
//
// Input parts: mode byte, a number, the text (the rest of the input).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/publishing/form_body.h"
#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"
#include "foundation/run_escape.h"
#include "fuzz/fuzz_input.h"
#include "pageserver/request/charset_convert.h"
#include "pageserver/request/module_tools.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/visitor_block.h"
#include "platform/web/web_fields.h"

namespace lumen {
namespace {

// An empty text passes. Lower-case digits fail, so CheckHex also pins the encoder to upper case.
bool IsHexText(std::string_view s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Placed between single or double quotes, the escaped text must be one SQL
// string: every quote and backslash of it escaped.
bool SafeInSqlQuotes(std::string_view escaped) {
  // The scan must go in pairs from the left, since a quote is escaped only if the backslash before
  // it is not itself escaped: in \\' the first two bytes form a pair and the quote stands bare, so
  // the text is refused.
  for (size_t i = 0; i < escaped.size(); ++i) {
    char c = escaped[i];
    if (c == '\\') {
      // Steps over the escaped byte, whatever it is. A backslash in last place has no partner and
      // would escape the closing quote instead.
      if (++i == escaped.size()) return false;
    } else if (c == '\'' || c == '"' || c == '\0' || c == '\r' || c == '\n') {
      return false;
    }
  }
  return true;
}

void CheckUrlCoders(const std::string& text) {
  TXnHttpCoder coder;
  for (bool all : {false, true}) {
    // The one coder serves both passes, so the mode has to be set before each encoding.
    coder.SetAllEncode(all);
    std::string encoded = coder.HttpEncoder(text);
    for (char c : encoded) {
      bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                   c == '%' || c == '+';
      LUMEN_FUZZ_CHECK(plain);
    }
    LUMEN_FUZZ_CHECK(coder.HttpDecoder(encoded) == text);
    LUMEN_FUZZ_CHECK(UrlDecode(encoded) == text);
  }
  // What the editor posts, the page server reads back.
  LUMEN_FUZZ_CHECK(UrlDecode(FormEncode(text)) == text);
  LUMEN_FUZZ_CHECK(UrlDecode(UrlEncodeCookie(text)) == text);
  // Here the text is decoded as it stands, stray or cut-off escapes included; decoding may shrink
  // it but never lengthen it.
  LUMEN_FUZZ_CHECK(UrlDecode(text).size() <= text.size());
  // The result is dropped because arbitrary text has no known decoding; the call only has to
  // return cleanly.
  coder.HttpDecoder(text);
}

void CheckEntities(const std::string& text) {
  TXnHttpCoder coder;
  for (bool symbol : {false, true}) {
    std::string m = coder.HttpMnemo(text, symbol);
    LUMEN_FUZZ_CHECK(m.find_first_of("<>\"") == std::string::npos);
    // Must hold after both passes, so a true argument may not leave the coder's Symbol() set.
    LUMEN_FUZZ_CHECK(!coder.Symbol());
  }
  std::string escaped = EscapeHtml(text);
  LUMEN_FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
  std::string decoded = escaped;
  DecodeHtmlEntities(decoded);
  // Decoding works in place, so a copy keeps the original length for the comparison.
  std::string plain = text;
  DecodeHtmlEntities(plain);
  LUMEN_FUZZ_CHECK(plain.size() <= text.size());
  // Samples seven codes from 0 to 222; the next step, 259, would not fit a byte.
  for (int code = 0; code < 256; code += 37) {
    TXnHttpCoder::CodToLatinString(static_cast<unsigned char>(code));
  }
}

void CheckHex(const std::string& text) {
  std::string hex = TXnHexRuntime::StringToHex(text);
  LUMEN_FUZZ_CHECK(hex.size() == 2 * text.size() && IsHexText(hex));
  LUMEN_FUZZ_CHECK(TXnHexRuntime::HexToString(hex) == text);
  // The old content shows that a successful decode replaces the target rather than appending to
  // it.
  std::string stream = "old";
  LUMEN_FUZZ_CHECK(TXnHexRuntime::HexStringToStream(hex, stream) && stream == text);
  std::string decoded = TXnHexRuntime::HexToString(text);
  // The length alone decides the size, even for non-hex characters: 6 give 3 bytes, 5 give none.
  LUMEN_FUZZ_CHECK(decoded.size() == (text.size() % 2 ? 0 : text.size() / 2));
  std::string kept = "kept";
  bool ok = TXnHexRuntime::HexStringToStream(text, kept);
  // An odd length must fail and leave the target untouched. An even length may succeed or fail.
  if (text.size() % 2) LUMEN_FUZZ_CHECK(!ok && kept == "kept");
  if (ok) LUMEN_FUZZ_CHECK(TXnHexRuntime::StreamToHexString(kept).size() == text.size());
}

void CheckSqlAndNumbers(const std::string& text, int number) {
  std::string escaped = MysqlEscape(text);
  LUMEN_FUZZ_CHECK(SafeInSqlQuotes(escaped));
  // FuzzInput::Number stays within -1000 and 1000, so the negation cannot overflow.
  std::string part = StreamToSQLText(text, static_cast<size_t>(number < 0 ? -number : number), number);
  LUMEN_FUZZ_CHECK(SafeInSqlQuotes(part));

  // Tests for presence, not value, so an id of 0 is checked too.
  if (std::optional<int64_t> id = ParseRequestId(text)) {
    LUMEN_FUZZ_CHECK(ParseRequestId(std::to_string(*id)) == id);
    LUMEN_FUZZ_CHECK(text.find_first_not_of("-0123456789") == std::string::npos);
  }
  StrToIntDef(text, number);
  FormatTime(text);
  // The remainder keeps its sign, so the second argument runs from -39 to 39: -45 gives -5.
  ZeroPad(number, number % 40);
  DropFirstThree(text);
  std::string stream;
  WriteToStream(text, number, stream);
  LUMEN_FUZZ_CHECK(stream.size() <= text.size());
  // The first argument is a prefix of the second: 2 bytes of a 10-byte text, and empty below 4
  // bytes.
  GetEditArea(text.substr(0, text.size() / 4), text);
}

void CheckCharsets(const std::string& text) {
  constexpr TXnCharsetEncodingType kAll[] = {
      TXnCharsetEncodingType::xncetNone,   TXnCharsetEncodingType::xncet866,
      TXnCharsetEncodingType::xncetKoi8r,  TXnCharsetEncodingType::xncetKoi8u,
      TXnCharsetEncodingType::xncetCp1251, TXnCharsetEncodingType::xncetIso88592,
      TXnCharsetEncodingType::xncetCp1250};
  // Covers all 49 ordered pairs, each set to itself included.
  for (TXnCharsetEncodingType from : kAll) {
    for (TXnCharsetEncodingType to : kAll) {
      // A new converter for each pair keeps state from one pair out of the next.
      TXnCharsetConvert convert;
      convert.SetChSource(from);
      convert.SetChDestin(to);
      std::string out = "x";
      convert.Convert(text, out);
      // Conversion must be byte for byte, and the preset "x" must be gone even when the text is
      // empty.
      LUMEN_FUZZ_CHECK(out.size() == text.size());
    }
  }
  std::string lower = text;
  TXnCharsetConvert::LowerCaseText(lower);
  LUMEN_FUZZ_CHECK(lower.size() == text.size());
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  // The parts must be read in this order, with Rest last because it takes everything left.
  fuzz::FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const int number = in.Number();
  const std::string text(in.Rest());
  // Only the lowest bit counts: a mode part of "1" (0x31) runs the converters, "0" (0x30) skips
  // them.
  if (mode & 1) CheckCharsets(text);
  CheckUrlCoders(text);
  CheckEntities(text);
  CheckHex(text);
  CheckSqlAndNumbers(text, number);
  return 0;
}
