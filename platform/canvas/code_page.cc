/*
 * Converts text between code-page bytes, UTF-16 and UTF-8. A page number is turned into an iconv
 * name, the name picks a converter that is built once and kept, and the converter works from
 * tables for a single-byte page or calls iconv for a multi-byte one. Pages 0 and 1 stand for the
 * editor's page and the DOS page that goes with it, so what they mean follows SetAnsiCodePage. Bad
 * input does not stop a conversion: a replacement character, or whatever the caller's Lost writes,
 * takes its place.
 */
#include "platform/canvas/code_page.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/common/ascii_text.h"

namespace lumen {

namespace {

std::atomic<int> g_ansi_code_page{kDefaultAnsiCodePage};

// One code page's converter. Single-byte pages are decoded by a table built
// once through iconv; multi-byte pages go through iconv on every call.
class PageConverter {
 public:
  // Finds out what kind of page this is by converting each of the 256 byte values alone. A name
  // iconv does not know leaves known_ false, and the converter then handles ASCII only.
  explicit PageConverter(const std::string& name) : name_(name) {
    iconv_t probe = iconv_open("UTF-16LE", name.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1)) return;
    known_ = true;
    single_byte_ = true;
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      char out[8];
      char* inp = &in;
      char* outp = out;
      size_t inleft = 1, outleft = sizeof out;
      // Puts the descriptor back in its initial state, so that a failed or incomplete byte does
      // not affect the next one.
      iconv(probe, nullptr, nullptr, nullptr, nullptr);
      size_t rc = iconv(probe, &inp, &inleft, &outp, &outleft);
      // An invalid byte merely becomes '?' in the table, and the page still counts as single-byte.
      // A single incomplete sequence (EINVAL) is enough to make the whole page multi-byte.
      if (rc == static_cast<size_t>(-1)) {
        if (errno == EINVAL) single_byte_ = false;  // lead byte of a longer sequence
        decode_[b] = u'?';
        continue;
      }
      // The table holds one UTF-16 unit per byte, so a result of any other length cannot be
      // stored.
      if (sizeof out - outleft != 2) {
        decode_[b] = u'?';
        continue;
      }
      decode_[b] = static_cast<char16_t>(static_cast<uint8_t>(out[0]) |
                                         static_cast<uint8_t>(out[1]) << 8);
      // Emplace keeps the first entry, so when two bytes decode to the same character the lower
      // byte is used for encoding. Only the byte '?' itself may stand for '?'.
      if (!(decode_[b] == u'?' && b != '?')) encode_.emplace(decode_[b], static_cast<uint8_t>(b));
    }
    iconv_close(probe);
  }

  // Replaces `out` with the text of `bytes`; `out` keeps its capacity.
  void Decode(std::string_view bytes, std::u16string& out) const {
    out.clear();
    // Without a known page each byte still gives one unit, so the text keeps its length; bytes
    // from 128 up become '?'.
    if (!known_) {
      out.resize(bytes.size());
      for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        out[i] = static_cast<uint8_t>(c) < 128 ? static_cast<char16_t>(c) : u'?';
      }
      return;
    }
    if (single_byte_) {
      // Sized once and written in place: appending unit by unit checks the
      // capacity every time, and this runs for every measured run of text.
      out.resize(bytes.size());
      char16_t* to = out.data();
      for (size_t i = 0; i < bytes.size(); ++i) to[i] = decode_[static_cast<uint8_t>(bytes[i])];
      return;
    }
    out.reserve(bytes.size());
    // A descriptor carries conversion state, so each call opens its own. The converter is shared
    // between threads and must stay unchanged here.
    iconv_t cd = iconv_open("UTF-16LE", name_.c_str());
    char* inp = const_cast<char*>(bytes.data());
    size_t inleft = bytes.size();
    // The loop below takes any failure for a bad byte, so the buffer must be roomy enough not to
    // fill up: 3 input bytes get 20 output bytes.
    std::string buf(bytes.size() * 4 + 8, '\0');
    while (inleft > 0) {
      char* outp = buf.data();
      size_t outleft = buf.size();
      size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
      AppendUtf16(out, buf.data(), buf.size() - outleft);
      // What came before the bad byte is already in `out`. One byte is replaced and skipped, then
      // decoding starts afresh: in UTF-8 the bytes 'A', 0xFF, 'B' give "A?B". A sequence cut off
      // by the end of the text is replaced in the same way, byte by byte.
      if (rc == static_cast<size_t>(-1) && inleft > 0) {
        out.push_back(u'?');
        ++inp;
        --inleft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    iconv_close(cd);
  }

  // Lost(out, c) writes what stands for a character c the page lacks.
  std::string Encode(std::u16string_view text, const LostCharacter& Lost) const {
    std::string out;
    out.reserve(text.size());
    if (!known_ || single_byte_) {
      for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // Pairs are caught before the table lookup, which knows single units only; otherwise one
        // character would be reported lost twice.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
          Lost(out, Combine(c, text[i + 1]));  // one character outside the page
          ++i;
          continue;
        }
        if (!known_) {
          if (c < 128) {
            out.push_back(static_cast<char>(c));
          } else {
            Lost(out, c);
          }
          continue;
        }
        auto it = encode_.find(c);
        if (it != encode_.end()) {
          out.push_back(static_cast<char>(it->second));
        } else {
          Lost(out, c);
        }
      }
      return out;
    }
    // Multi-byte pages are encoded one character at a time, so that a failure can be tied to the
    // character that Lost is given.
    iconv_t cd = iconv_open(name_.c_str(), "UTF-16LE");
    for (size_t i = 0; i < text.size(); ++i) {
      // A surrogate without its partner goes in as a single unit.
      size_t units = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
      char in[4];
      for (size_t k = 0; k < units; ++k) {
        in[2 * k] = static_cast<char>(text[i + k] & 0xFF);
        in[2 * k + 1] = static_cast<char>(text[i + k] >> 8);
      }
      char outbuf[16];
      char* inp = in;
      char* outp = outbuf;
      size_t inleft = units * 2, outleft = sizeof outbuf;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
      if (rc == static_cast<size_t>(-1) || rc > 0) {  // rc > 0: iconv substituted on its own
        Lost(out, units == 2 ? Combine(text[i], text[i + 1]) : text[i]);
      } else {
        out.append(outbuf, sizeof outbuf - outleft);
      }
      // The loop's own step covers one unit; this adds the second unit of a pair.
      i += units - 1;
    }
    iconv_close(cd);
    return out;
  }

 private:
  static bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
  static bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
  // For example, 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  static char32_t Combine(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
  }
  static void AppendUtf16(std::u16string& out, const char* p, size_t n) {
    for (size_t i = 0; i + 1 < n; i += 2) {
      out.push_back(static_cast<char16_t>(static_cast<uint8_t>(p[i]) |
                                          static_cast<uint8_t>(p[i + 1]) << 8));
    }
  }

  std::string name_;
  // The two flags choose the path in Decode and Encode; the tables are used only when both are
  // true.
  bool known_ = false;
  bool single_byte_ = false;
  std::array<char16_t, 256> decode_{};
  std::unordered_map<char16_t, uint8_t> encode_;
};

// The cache goes by iconv name, so pages 708 and 28596, both "ISO-8859-6", share a converter. It
// is built under the lock, so two threads cannot build the same one twice. Entries are never
// removed, which keeps the returned reference good after the lock is released.
const PageConverter& SharedConverterFor(int code_page) {
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<PageConverter>> cache;
  std::string name = CodePageIconvName(code_page);
  std::lock_guard<std::mutex> lock(mu);
  auto& slot = cache[name];
  if (!slot) slot = std::make_unique<PageConverter>(name);
  return *slot;
}

// Text is converted a paragraph at a time, nearly always in one page, so
// each thread remembers the last converter it used: the name, the lock and
// the map cost more than converting a short paragraph. Converters live until
// the program ends, so the pointer stays good; the editor's page is part of
// the key because pages 0 and 1 follow it.
const PageConverter& ConverterFor(int code_page) {
  struct Last {
    int code_page = -1;
    int ansi = -1;
    const PageConverter* converter = nullptr;
  };
  thread_local Last last;
  const int ansi = AnsiCodePage();
  if (last.converter == nullptr || last.code_page != code_page || last.ansi != ansi) {
    last.converter = &SharedConverterFor(code_page);
    last.code_page = code_page;
    last.ansi = ansi;
  }
  return *last.converter;
}

}  // namespace

// Relaxed order is enough because the number stands alone: no other data is published with it.
int AnsiCodePage() { return g_ansi_code_page.load(std::memory_order_relaxed); }

void SetAnsiCodePage(int code_page) {
  // The editor's page must be a real page. A 0 or 1 here would refer back to itself in
  // CodePageIconvName, so such values give the default instead.
  g_ansi_code_page.store(code_page > 1 ? code_page : kDefaultAnsiCodePage,
                         std::memory_order_relaxed);
}

// Case and white space do not matter, even inside the name: " Windows-1251 " and "CP 1251" both
// give 1251. Anything not understood gives `fallback`.
int ParseCodePageName(std::string_view text, int fallback) {
  std::string lower;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) {
      lower.push_back(LowerAsciiChar(c));
    }
  }
  // Takes a single digit only: "iso-8859-5" gives 28595, while "iso-8859-15" runs on to the length
  // test below and gives the fallback.
  if (lower.rfind("iso-8859-", 0) == 0 && lower.size() == 10 && lower[9] >= '1' && lower[9] <= '9')
    return 28590 + (lower[9] - '0');
  if (lower == "koi8-r") return 20866;
  if (lower == "koi8-u") return 21866;
  // "windows-" has to come before "win", which would otherwise match first and leave "dows-1251".
  for (std::string_view prefix : {"windows-", "cp", "win"}) {
    if (lower.rfind(prefix, 0) == 0) {
      lower.erase(0, prefix.size());
      break;
    }
  }
  // At most five characters keeps the value below 100000, so the sum cannot overflow, and still
  // admits 65001.
  if (lower.empty() || lower.size() > 5) return fallback;
  int value = 0;
  for (char c : lower) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + (c - '0');
  }
  // 0 and 1 are refused because they stand for the editor's and the DOS page, not for pages of
  // their own.
  return value > 1 ? value : fallback;
}

// The result may be one of the special pages: 255 gives 1, the DOS page, and a charset not listed,
// such as kDefaultCharset, gives 0, the editor's page.
int CharsetToCodePage(uint8_t charset) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 2;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 1;
    default: return 0;
  }
}

std::string CodePageIconvName(int code_page) {
  // Resolved first, so that page 0 goes through the same naming as the page it stands for. The
  // editor's page is above 1 and cannot run into the DOS case below.
  if (code_page == 0) code_page = AnsiCodePage();
  if (code_page == 1) {
    // The DOS page that goes with the editor's page.
    switch (AnsiCodePage()) {
      case 1251: return "CP866";
      case 1250: return "CP852";
      default: return "CP437";
    }
  }
  // The ISO and KOI8 pages go by the numbers Windows gives them.
  if (code_page >= 28591 && code_page <= 28599) return "ISO-8859-" + std::to_string(code_page - 28590);
  // Lists the pages whose iconv name is not simply "CP" and the number; 1251 falls to the default
  // as "CP1251".
  switch (code_page) {
    case 2: return "MACINTOSH";
    case 708: return "ISO-8859-6";
    case 950: return "BIG5";
    case 1361: return "JOHAB";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 38598: return "ISO-8859-8";
    case 65001: return "UTF-8";
    default: return "CP" + std::to_string(code_page);
  }
}

std::u16string CodePageToUtf16(std::string_view bytes, int code_page) {
  std::u16string out;
  CodePageToUtf16(bytes, code_page, out);
  return out;
}

void CodePageToUtf16(std::string_view bytes, int code_page, std::u16string& out) {
  if (bytes.empty()) {
    out.clear();
    return;
  }
  ConverterFor(code_page).Decode(bytes, out);
}

std::string Utf16ToCodePage(std::u16string_view text, int code_page) {
  if (text.empty()) return {};
  // A surrogate pair is lost as one character and so leaves one '?'.
  return ConverterFor(code_page).Encode(text, [](std::string& out, char32_t) { out.push_back('?'); });
}

std::string Utf16ToCodePage(std::u16string_view text, int code_page, const LostCharacter& Lost) {
  if (text.empty()) return {};
  return ConverterFor(code_page).Encode(text, Lost);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The pair's second unit is used up here. A surrogate left alone becomes U+FFFD below, since
      // UTF-8 has no form for it.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // The lead byte carries the top bits and each following byte six more: U+0416 gives 0xC0 |
      // 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    uint32_t c;
    size_t n;
    if (b < 0x80) { c = b; n = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence that would run past the end gives one U+FFFD and ends the conversion, which also
    // keeps the loop below inside the text.
    if (i + n > text.size()) { out.push_back(0xFFFD); break; }
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      uint8_t cb = static_cast<uint8_t>(text[i + k]);
      if ((cb & 0xC0) != 0x80) { ok = false; break; }
      c = c << 6 | (cb & 0x3F);
    }
    // Only the lead byte is skipped, so the byte that broke the sequence is read again on its own:
    // 0xC3 0x41 gives U+FFFD and then 'A'.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    i += n;
    if (c >= 0x10000) {
      // What is left fits in 20 bits, ten for each surrogate: 0x1F600 leaves 0xF600, which splits
      // into 0xD83D and 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace lumen
