#include "foundation/hex_runtime.h"

namespace lumen {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of a hex digit of either case, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Writes the bytes of the even-length `hex` into `out` (already sized to half
// of it); false at the first bad pair.
bool DecodePairs(std::string_view hex, std::string& out) {
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = HexValue(hex[i]);
    int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i / 2] = static_cast<char>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

std::string TXnHexRuntime::StringToHex(std::string_view str) {
  std::string out;
  out.reserve(str.size() * 2);
  for (char ch : str) {
    unsigned char c = static_cast<unsigned char>(ch);
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

std::string TXnHexRuntime::HexToString(std::string_view str) {
  if (str.size() % 2 != 0) return {};
  std::string out(str.size() / 2, '\0');
  DecodePairs(str, out);
  return out;
}

bool TXnHexRuntime::HexStringToStream(std::string_view str, std::string& stream) {
  if (str.size() % 2 != 0) return false;
  stream.assign(str.size() / 2, '\0');
  return DecodePairs(str, stream);
}

std::string TXnHexRuntime::StreamToHexString(const std::string& stream) { return StringToHex(stream); }

std::string TXnHexRuntime::StreamToString(const std::string& stream) { return stream; }

}  // namespace lumen
