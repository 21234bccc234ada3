/*
 * Checks the conversion between raw bytes and hex text, with strings standing in for streams.
 * Encoding writes two upper-case digits per byte, while decoding takes either case. The two
 * decoders report bad input differently: HexToString shows it only in its result,
 * HexStringToStream returns false as well. Round trips over all 256 byte values tie both
 * directions together.
 */
#include "foundation/hex_runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace lumen {
namespace {

// The counter is an int because an 8-bit one would wrap after 255 and never end the loop.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(HexRuntimeTest, StringToHexWritesTwoUpperCaseDigitsPerByte) {
  // The length is passed because a zero byte would otherwise end the literal.
  EXPECT_EQ(TXnHexRuntime::StringToHex(std::string("\x00\x0F\xFF", 3)), "000FFF");
  EXPECT_EQ(TXnHexRuntime::StringToHex("Az"), "417A");
  EXPECT_EQ(TXnHexRuntime::StringToHex(""), "");
  const std::string hex = TXnHexRuntime::StringToHex(AllBytes());
  // 256 bytes give 512 digits. The size is asserted first because substr(504) throws on a string
  // shorter than that.
  ASSERT_EQ(hex.size(), 512u);
  EXPECT_EQ(hex.substr(0, 8), "00010203");
  EXPECT_EQ(hex.substr(504), "FCFDFEFF");
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(TXnHexRuntime::HexToString(hex), AllBytes());
}

TEST(HexRuntimeTest, HexToString) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Odd length gives an empty result, but a bad pair keeps the size: "41G04243" has 8 characters,
  // so 4 bytes come back, "A" and three zeros, even though 42 and 43 are valid pairs.
  const Case cases[] = {
      {"upper case", "4A", "J"},
      {"lower case", "4a", "J"},
      {"mixed case", "fF0a", "\xFF\x0A"},
      {"zero byte", "0041", std::string("\0A", 2)},
      {"odd length", "414", ""},
      {"single digit", "4", ""},
      {"empty", "", ""},
      // Decoding stops at the first bad pair; the length stays half the input.
      {"bad pair in the middle", "41G04243", std::string("A\0\0\0", 4)},
      {"bad second digit", "4142 1", std::string("AB\0", 3)},
      {"bad first pair", "zz41", std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TXnHexRuntime::HexToString(c.in), c.out) << c.name;
  }
}

TEST(HexRuntimeTest, HexStringToStream) {
  struct Case {
    const char* name;
    std::string in;
    bool ok;
    std::string stream_after;
  };
  const std::string before = "previous content";
  // A false result does not mean an untouched stream. Odd length is rejected before anything is
  // written, while a bad pair is met after the old content is gone. The literal before "A" is
  // split because the compiler would take that letter as part of the \xFF escape.
  const Case cases[] = {
      {"good", "00ff41", true, std::string("\0\xFF" "A", 3)},
      {"empty text empties the stream", "", true, ""},
      {"odd length leaves the stream", "414", false, before},
      {"bad pair after good ones", "41420G", false, std::string("AB\0", 3)},
      {"bad first pair", "0G", false, std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    std::string stream = before;
    EXPECT_EQ(TXnHexRuntime::HexStringToStream(c.in, stream), c.ok) << c.name;
    EXPECT_EQ(stream, c.stream_after) << c.name;
  }
}

TEST(HexRuntimeTest, StreamReaders) {
  const std::string stream("\x01\xAB\x00z", 4);
  EXPECT_EQ(TXnHexRuntime::StreamToHexString(stream), "01AB007A");
  EXPECT_EQ(TXnHexRuntime::StreamToString(stream), stream);
  EXPECT_EQ(TXnHexRuntime::StreamToHexString(""), "");
  std::string decoded;
  ASSERT_TRUE(TXnHexRuntime::HexStringToStream(TXnHexRuntime::StreamToHexString(AllBytes()), decoded));
  EXPECT_EQ(decoded, AllBytes());
}

}  // namespace
}  // namespace lumen
