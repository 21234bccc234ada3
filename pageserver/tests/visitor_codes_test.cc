/*
 * Checks the digest and random text routines that visitor codes rest on, then a finished code.
 * Digests are compared with fixed hex strings, and random texts by length, alphabet and repeats
 * over many draws. A code is cut at character 32: its second half is recomputed from the date and
 * time, its first half must change between two calls.
 */
#include <gtest/gtest.h>

#include <set>

#include "pageserver/request/md5_digest.h"
#include "pageserver/visitors/visitor_codes.h"

namespace lumen {
namespace {

TEST(Md5DigestTest, Rfc1321Vectors) {
  struct Case {
    std::string text;
    const char* hex;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      // 55, 56 and 64 bytes: the padding's edge cases.
      {std::string(55, 'x'), "04364420E25C512FD958A70738AA8F72"},
      {std::string(56, 'x'), "668A72D5BA17F08E62DABCAFAD6DB14B"},
      {std::string(64, 'x'), "C1BB4F81D892B2D57947682AEB252456"},
      // Single-byte text goes in as its bytes.
      {"\xCF\xE0\xF0\xEE\xEB\xFC", "08F8E03BD59A7C67DC44028B3E073D5E"},
  };
  for (const Case& c : cases) EXPECT_EQ(MD5DigestHex(MD5String(c.text)), c.hex) << c.text.size() << " bytes";
}

TEST(VisitorCodesTest, RandomTextIsTenCharactersOfTheAlphabet) {
  std::set<std::string> seen;
  std::set<char> chars;
  // 2000 texts of ten characters make 20000 draws, about 322 for each of the 62 characters, so
  // chance leaves none out.
  for (int i = 0; i < 2000; ++i) {
    std::string t = RandomText();
    ASSERT_EQ(t.size(), 10u);
    for (char c : t) {
      ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << t;
      chars.insert(c);
    }
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 2000u) << "texts repeat";
  EXPECT_EQ(chars.size(), 62u) << "every character occurs in 20000 draws";
}

TEST(VisitorCodesTest, UniqCodeIsTwoDigestsAndDiffersWithinOneSecond) {
  // One fixed moment serves both codes, so a difference between them cannot come from the clock.
  CivilDateTime now{2024, 3, 5, 7, 8, 9, 0};
  std::string a = MakeUniqCode(now), b = MakeUniqCode(now);
  ASSERT_EQ(a.size(), 64u);
  for (char c : a) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << a;
  EXPECT_EQ(a.substr(32), b.substr(32)) << "same moment, same second half";
  // The hashed text joins date and time without a space and pads to two digits: 3, 5 and 7 become
  // 03, 05 and 07.
  EXPECT_EQ(a.substr(32), MD5DigestHex(MD5String("2024-03-0507:08:09")));
  EXPECT_NE(a.substr(0, 32), b.substr(0, 32)) << "the random half must differ";
}

}  // namespace
}  // namespace lumen
