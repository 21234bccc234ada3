/*
 * Pins down the three codes of TXnSCoder: the cosine code used for stored passwords, the
 * substitution code a fresh coder starts with, and the simple code that adds key characters. For
 * each there are round trips, which show that Decrypt undoes Encrypt, and fixed vectors, which
 * show that the bytes themselves have not changed. Both kinds are needed, since a change made
 * alike in both directions would pass a round trip and still spoil stored data. CosCoder sets up
 * the cosine code, and AllBytes supplies each byte value once.
 */
#include "foundation/scrambler.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"

namespace lumen {
namespace {

// The code and its table are set separately; until SetDefaultCryptTable is called the tables are
// the identity.
TXnSCoder CosCoder() {
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  coder.SetDefaultCryptTable();
  return coder;
}

std::string AllBytes() {
  std::string s;
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(ScramblerSetupTest, FreshCoderHasDefaultsAndIdentityTables) {
  TXnSCoder coder;
  EXPECT_EQ(coder.Coder(), xnctSCoder);
  EXPECT_EQ(coder.OffsetAdd(), TXnSCoder::kDefaultOffsetAdd);
  EXPECT_EQ(coder.OffsetMult(), TXnSCoder::kDefaultOffsetMult);
  // With an addend of at least 0 and a multiplier of at least 1, the cosine argument is above 0
  // from position 1 on, away from the ties tested further down.
  EXPECT_GE(coder.OffsetAdd(), 0);
  EXPECT_GE(coder.OffsetMult(), 1);
  EXPECT_TRUE(coder.XnKeyPasss().empty());
  // The tables are indexed from 1 to 256. An index outside that range gives 0, which is no valid
  // entry, and does not throw.
  for (int i = 1; i <= 256; ++i) {
    ASSERT_EQ(coder.GetEnCryptTable(i), i) << i;
    ASSERT_EQ(coder.GetDecryptTable(i), i) << i;
  }
  EXPECT_EQ(coder.GetEnCryptTable(0), 0);
  EXPECT_EQ(coder.GetEnCryptTable(257), 0);
  EXPECT_EQ(coder.GetDecryptTable(-1), 0);
}

TEST(ScramblerSetupTest, OffsetsStayWithinTheirRanges) {
  TXnSCoder coder;
  // Both ends of each range are accepted: -255 to 255 for the addend, 1 to 256 for the multiplier.
  coder.SetOffsetAdd(-255);
  coder.SetOffsetAdd(255);
  EXPECT_EQ(coder.OffsetAdd(), 255);
  coder.SetOffsetMult(256);
  EXPECT_EQ(coder.OffsetMult(), 256);
  EXPECT_THROW(coder.SetOffsetAdd(256), std::out_of_range);
  EXPECT_THROW(coder.SetOffsetAdd(-256), std::out_of_range);
  EXPECT_THROW(coder.SetOffsetMult(0), std::out_of_range);
  EXPECT_THROW(coder.SetOffsetMult(257), std::out_of_range);
  // A refused value must leave the earlier one in place.
  EXPECT_EQ(coder.OffsetAdd(), 255);
  EXPECT_EQ(coder.OffsetMult(), 256);
}

TEST(ScramblerSetupTest, KeyPassesAndTextAreCopied) {
  TXnSCoder coder;
  TXnKeyPassCollection keys = {TXnKeyPass("one"), TXnKeyPass("two")};
  coder.SetXnKeyPasss(keys);
  // Changing the caller's keys, and clearing the lines below, must not reach the coder.
  keys[0].SetKeyPass("changed");
  ASSERT_EQ(coder.XnKeyPasss().size(), 2u);
  EXPECT_EQ(coder.XnKeyPasss()[0].KeyPass(), "one");
  std::vector<std::string> lines = {"a", "b"};
  coder.SetText(lines);
  lines.clear();
  EXPECT_EQ(coder.Text(), (std::vector<std::string>{"a", "b"}));
}

// Every byte at every position 1..10000 comes back; 0 included, since the
// scrambled byte 0 stands for table entry 256 in both directions.
TEST(CosineScramblerTest, EveryByteRoundTripsAtPositionsUpTo10000) {
  TXnSCoder coder = CosCoder();
  for (int b = 0; b < 256; ++b) {
    // The shift depends on the position, so one long run of the same byte tests that byte against
    // 10000 shifts at once.
    std::string text(10000, static_cast<char>(b));
    std::string scrambled = coder.Encrypt(text);
    ASSERT_EQ(scrambled.size(), text.size()) << b;
    std::string back = coder.Decrypt(scrambled);
    ASSERT_EQ(back.size(), text.size()) << b;
    // Finds the first byte that did not come back; the message adds 1 because positions in the
    // cosine code count from 1.
    size_t bad = back.find_first_not_of(static_cast<char>(b));
    ASSERT_EQ(bad, std::string::npos) << "byte " << b << " lost at position " << bad + 1;
  }
}

TEST(CosineScramblerTest, ShiftDependsOnPositionAndIsDeterministic) {
  TXnSCoder coder = CosCoder();
  std::string text(40, 'a');
  std::string once = coder.Encrypt(text);
  // The same call gives the same bytes again, so a coder carries nothing over from one text to the
  // next.
  EXPECT_EQ(coder.Encrypt(text), once);
  EXPECT_GT(std::set<char>(once.begin(), once.end()).size(), 20u);
  EXPECT_EQ(coder.Encrypt(""), "");
  EXPECT_EQ(coder.Decrypt(""), "");
  // Scrambled printable text is no longer printable: callers must store it
  // as hex or form-encode it.
  std::string scrambled = coder.Encrypt(std::string(1000, 'q'));
  // Unsigned elements make the set sort by byte value. With plain char, bytes above 127 could
  // count as negative and come first.
  std::set<unsigned char> seen(scrambled.begin(), scrambled.end());
  EXPECT_LT(*seen.begin(), 32);
  EXPECT_GT(*seen.rbegin(), 127);
}

// Frozen: ini files and `empl` rows hold these scrambled forms. A change here
// means every stored password and connection value becomes unreadable.
TEST(CosineScramblerTest, GoldenVectors) {
  struct Case {
    const char* name;
    std::string plain_hex;
    std::string scrambled_hex;
  };
  // The position alone sets the shift. At position 1 it is 2B in each row: 70 becomes 9B in
  // "password" and 72 becomes 9D in "root". At position 2 it is 7B, so 61 becomes DC and 6F
  // becomes EA.
  const Case cases[] = {
      {"password", "70617373776F7264", "9B4E5D0186E6F15E"},
      {"root", "726F6F74", "9DEA52C5"},
      {"localhost", "6C6F63616C686F7374", "97EA46B21B556E550F"},
      {"sixteen bytes", "5365637265742D31362D627974657321", "7EE046C314612C13D1642ADD91658571"},
      {"cyrillic cp1251", "CFE0F0EEEBFC", "FA5BD33F9AE9"},
      {"repeated letter", "6161616161616161616161616161616161616161",
       "8CDC44B2104E6043FC9829C57E6173B10F7DE535"},
      {"control and high bytes", "017F80FF", "2CFA6350"},
  };
  TXnSCoder coder = CosCoder();
  for (const Case& c : cases) {
    std::string plain = TXnHexRuntime::HexToString(c.plain_hex);
    EXPECT_EQ(TXnHexRuntime::StringToHex(coder.Encrypt(plain)), c.scrambled_hex) << c.name;
    EXPECT_EQ(coder.Decrypt(TXnHexRuntime::HexToString(c.scrambled_hex)), plain) << c.name;
  }
}

// At argument 0 the shift is exactly 256, so v lands on halves: they round to
// the even neighbour. The same ties are why the defaults keep the argument
// away from 0: half of the bytes would not come back there.
TEST(CosineScramblerTest, TiesRoundToEven) {
  TXnSCoder coder = CosCoder();
  coder.SetOffsetAdd(-coder.OffsetMult());  // argument 0 at position 1
  const struct {
    unsigned char plain;
    unsigned char scrambled;
  } cases[] = {{1, 0}, {2, 2}, {3, 2}, {4, 4}, {255, 254}, {0, 0}};
  // 2 and 3 both come out as 2, so Decrypt could not tell them apart. Byte 0 stands for entry 256,
  // which is even, and stays 0.
  for (const auto& c : cases) {
    std::string out = coder.Encrypt(std::string(1, static_cast<char>(c.plain)));
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.scrambled) << int(c.plain);
  }
}

TEST(CosineScramblerTest, OffsetsAreTheKey) {
  TXnSCoder other = CosCoder();
  // With these offsets "password" starts with FA, not 9B as under the defaults, so text written
  // with one pair cannot be read with another.
  other.SetOffsetAdd(0);
  other.SetOffsetMult(1);
  EXPECT_EQ(TXnHexRuntime::StringToHex(other.Encrypt("password")), "FAD0220391175C11");
  EXPECT_NE(CosCoder().Decrypt(other.Encrypt("password")), "password");
}

// The site password travels scrambled and form-encoded. These passwords
// scramble to the bytes a careless transport would break: 0, '+' and '%'.
TEST(CosineScramblerTest, SitePasswordSurvivesFormEncoding) {
  struct Case {
    const char* password;
    size_t position;  // 1-based
    char scrambled;
  };
  // Sums run modulo 256. Position 5 shifts by AF, so 'Q' (51) gives 100, which is 0. Position 3
  // shifts by E3, so 'H' (48) gives 12B, which is '+', and 'B' (42) gives 125, which is '%'.
  const Case cases[] = {
      {"xxxxQ", 5, '\0'},
      {"xxH", 3, '+'},
      {"xxB", 3, '%'},
      {"abHdQfgC", 3, '+'},
      {"abHdQfgC", 5, '\0'},
      {"abHdQfgC", 8, '%'},
  };
  // Two separate coders play the two ends; they share nothing but the default settings.
  TXnSCoder editor = CosCoder();
  TXnSCoder server = CosCoder();
  TXnHttpCoder http;
  for (const Case& c : cases) {
    std::string scrambled = editor.Encrypt(c.password);
    ASSERT_EQ(scrambled.size(), std::string(c.password).size());
    ASSERT_EQ(scrambled[c.position - 1], c.scrambled) << c.password << " at " << c.position;
    std::string field = http.HttpEncoder(scrambled);
    // '%' is not in the forbidden set because the encoded form uses it for its own escapes. The
    // length 3 puts the zero byte into the set.
    EXPECT_EQ(field.find_first_of(std::string("+ \0", 3)), std::string::npos) << field;
    // Setting the table again before each text must not disturb a coder that is already set up.
    server.SetDefaultCryptTable();
    EXPECT_EQ(server.Decrypt(http.HttpDecoder(field)), c.password);
  }
}

TEST(SubstitutionScramblerTest, KeepsBytesOutside32To127AndStaysInside) {
  TXnSCoder coder;
  std::string all = AllBytes();
  std::string scrambled = coder.Encrypt(all);
  ASSERT_EQ(scrambled.size(), all.size());
  for (int b = 0; b < 256; ++b) {
    unsigned char out = static_cast<unsigned char>(scrambled[b]);
    // Without keys only the bytes 32 to 127 are exchanged, among themselves, so printable text
    // gains no control or high bytes.
    if (b < 32 || b > 127) {
      EXPECT_EQ(out, b);
    } else {
      EXPECT_GE(out, 32) << b;
      EXPECT_LE(out, 127) << b;
    }
  }
  EXPECT_EQ(coder.Decrypt(scrambled), all);
}

TEST(SubstitutionScramblerTest, RoundTripsWithAndWithoutKeyPasses) {
  // An empty key is accepted here, next to others, while the simple code refuses it. The last text
  // is 512 bytes long and holds each byte at two positions.
  const TXnKeyPassCollection key_sets[] = {
      {},
      {TXnKeyPass("k")},
      {TXnKeyPass("alpha"), TXnKeyPass("beta"), TXnKeyPass("")},
  };
  std::string texts[] = {"", "a", "Hello, World!", AllBytes() + AllBytes()};
  for (const auto& keys : key_sets) {
    TXnSCoder coder;
    coder.SetXnKeyPasss(keys);
    for (const std::string& t : texts) {
      std::string scrambled = coder.Encrypt(t);
      EXPECT_EQ(scrambled.size(), t.size());
      EXPECT_EQ(coder.Decrypt(scrambled), t) << keys.size() << " keys";
    }
  }
}

TEST(SubstitutionScramblerTest, GoldenVectors) {
  const std::string plain = "Hello, World! \x01\xE0~";
  TXnSCoder coder;
  // The bytes 01 and E0 near the end pass through unchanged without keys. With the two keys they
  // become 32 and 78, so keys reach bytes outside the printable range too.
  EXPECT_EQ(TXnHexRuntime::StringToHex(coder.Encrypt(plain)), "296D2F277D4B595F7D2827755F4F01E042");
  coder.SetXnKeyPasss({TXnKeyPass("alpha"), TXnKeyPass("beta")});
  EXPECT_EQ(TXnHexRuntime::StringToHex(coder.Encrypt(plain)), "AAB0DA5945C29AAA83C45FC19138327806");
}

TEST(SubstitutionScramblerTest, CryptIsItsOwnInverse) {
  const std::string text = "some text \x01\xFF with bytes";
  std::string t = text;
  // Works in place, and the same key applied twice restores the text. An empty key or an empty
  // text changes nothing.
  TXnSCoder::Crypt(t, "key");
  EXPECT_NE(t, text);
  TXnSCoder::Crypt(t, "key");
  EXPECT_EQ(t, text);
  TXnSCoder::Crypt(t, "");
  EXPECT_EQ(t, text);
  std::string empty;
  TXnSCoder::Crypt(empty, "key");
  EXPECT_EQ(empty, "");
}

TEST(SimpleScramblerTest, WithoutKeyPassesGivesEmptyText) {
  TXnSCoder coder;
  coder.SetCoder(xnctSimpleCode);
  // No keys at all gives an empty result in both directions, not an error and not the plain text.
  EXPECT_EQ(coder.Encrypt("abc"), "");
  EXPECT_EQ(coder.Decrypt("abc"), "");
}

TEST(SimpleScramblerTest, AddsKeysFromTheirSecondCharacterAndRoundTrips) {
  TXnSCoder coder;
  coder.SetCoder(xnctSimpleCode);
  coder.SetXnKeyPasss({TXnKeyPass("ab")});
  // Position 1 adds key[2] = 'b', position 2 wraps to key[1] = 'a'.
  EXPECT_EQ(coder.Encrypt(std::string("\x01\x01", 2)), std::string("\x63\x62", 2));
  coder.SetXnKeyPasss({TXnKeyPass("key"), TXnKeyPass("XY")});
  EXPECT_EQ(TXnHexRuntime::StringToHex(coder.Encrypt("Hello, World!")), "0636302941EFDE28332F3E27DF");
  // High bytes plus a key character pass 255, so this also covers sums that wrap around.
  std::string all = AllBytes();
  EXPECT_EQ(coder.Decrypt(coder.Encrypt(all)), all);
}

TEST(SimpleScramblerTest, EmptyKeyPassIsAnError) {
  TXnSCoder coder;
  coder.SetCoder(xnctSimpleCode);
  // A key of length 0 has no character to add, so it is refused in both directions, unlike an
  // empty list of keys.
  coder.SetXnKeyPasss({TXnKeyPass("")});
  EXPECT_THROW(coder.Encrypt("abc"), std::domain_error);
  EXPECT_THROW(coder.Decrypt("abc"), std::domain_error);
}

}  // namespace
}  // namespace lumen
