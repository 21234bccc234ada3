#pragma once

#include <string>
#include <string_view>

namespace lumen {

// Bytes as hexadecimal text and back. Writers use two upper-case digits per
// byte; readers accept either case. No operation throws.
//
// A "memory stream" is a std::string holding the stream's bytes. The stream
// operations always work from the first byte and never move a position, so
// a plain byte buffer carries everything they need.
class TXnHexRuntime {
 public:
  // Two upper-case hex digits per byte of `str`, in order.
  static std::string StringToHex(std::string_view str);
  // The bytes spelled by `str`: empty for an odd length. Otherwise the result
  // has half the input's length; decoding stops at the first pair that is not
  // two hex digits and the bytes from there on are 0.
  static std::string HexToString(std::string_view str);
  // Decodes `str` into `stream`. An odd length returns false and leaves the
  // stream alone. Otherwise the stream is resized to half the text's length
  // and filled from its first byte; a pair that is not two hex digits
  // returns false at once (the bytes before it are written, the rest is 0).
  static bool HexStringToStream(std::string_view str, std::string& stream);
  // Two upper-case hex digits for every byte of `stream`.
  static std::string StreamToHexString(const std::string& stream);
  // All bytes of `stream` as a text.
  static std::string StreamToString(const std::string& stream);
};

}  // namespace lumen
