/*
 * Checks how server replies are read: text cut into records and fields, a single value between Z
 * marks, and whole replies matched to status words. Tables pair a reply with the result it must
 * give, and SCOPED_TRACE names the failing row. Raw turns a ReplyRecords into nested strings so
 * that complete shapes compare at once, while other checks read by position and fix the fallbacks
 * for malformed or missing fields.
 */
#include "editor/publishing/reply_records.h"

#include <gtest/gtest.h>

namespace lumen {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records Raw(const ReplyRecords& r) {
  Records out;
  for (size_t i = 0; i < r.Count(); ++i) {
    out.emplace_back();
    for (size_t k = 0; k < r.FieldCount(i); ++k) out.back().emplace_back(r.Field(i, k));
  }
  return out;
}

// Y ends a record and X ends a field, so an X right before Y adds no further field: "4X32X33XY"
// gives 4, 32 and 33. A bare "XY" still gives one empty field, and text with no Y after it gives
// no record.
TEST(ReplyRecordsTest, Shapes) {
  struct Row {
    const char* name;
    std::string reply;
    Records want;
  } const rows[] = {
      {"empty reply", "", {}},
      {"no record end", "5X414243X2", {}},
      {"object records", "5X414243X2Y17X44X1Y", {{"5", "414243", "2"}, {"17", "44", "1"}}},
      {"XY endings", "3X32303038X3132XY4X32X33XY", {{"3", "32303038", "3132"}, {"4", "32", "33"}}},
      {"text after last record is ignored", "1X41X1Y2X42", {{"1", "41", "1"}}},
      {"empty record", "Y1X41X1Y", {{}, {"1", "41", "1"}}},
      {"empty middle field", "9XX4Y", {{"9", "", "4"}}},
      {"lone X", "XY", {{""}}},
      {"language records", "1X656EY3X7574662D38Y", {{"1", "656E"}, {"3", "7574662D38"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReplyRecords records(row.reply);
    EXPECT_EQ(Raw(records), row.want);
  }
}

TEST(ReplyRecordsTest, FieldsByPosition) {
  // 414 has an odd number of hex digits and cannot pair into bytes, while 1a and v are not whole
  // numbers, so reading them yields the fallback -1 passed by the caller.
  const std::string reply = "5X6d6978X2Y6X4E414DX-3Y7X414X1aY8XZZXvY";
  ReplyRecords r(reply);
  ASSERT_EQ(r.Count(), 4u);
  EXPECT_EQ(r.HexField(0, 1), "mix");        // lower-case hex
  EXPECT_EQ(r.HexField(1, 1), "NAM");
  EXPECT_EQ(r.HexField(2, 1), "");           // odd length
  EXPECT_EQ(r.IntegerField(0, 2, -1), 2);
  EXPECT_EQ(r.IntegerField(1, 2, -1), -3);
  EXPECT_EQ(r.IntegerField(2, 2, -1), -1);   // version "1a" is no number
  EXPECT_EQ(r.IntegerField(3, 2, -1), -1);   // "v"
  EXPECT_EQ(r.Field(0, 3), "");              // past the last field
  EXPECT_EQ(r.Field(9, 0), "");              // past the last record
  EXPECT_EQ(r.FieldCount(9), 0u);
}

TEST(ReplyRecordsTest, HexDecodingKeepsXAndYInNames) {
  // Names holding the separators travel hex-encoded.
  ReplyRecords r("12X5859205A78Y");
  ASSERT_EQ(r.Count(), 1u);
  // The pairs 58 59 20 5A 78 decode to X, Y, blank, Z, x. Splitting works on the hex text, so
  // decoded separators cannot break a record.
  EXPECT_EQ(r.HexField(0, 1), "XY Zx");
}

TEST(ReplyRecordsTest, SingleVisitorFormHasNoRecordEnd) {
  // A doubled X leaves an empty field in between, but the closing X adds none after "3".
  auto fields = SplitRecordFields("5X31X6A6F65XX4D4DX4C4CX65X64X3X");
  const std::vector<std::string_view> want = {"5", "31", "6A6F65", "", "4D4D", "4C4C", "65",
                                              "64", "3"};
  EXPECT_EQ(fields, want);
  EXPECT_TRUE(SplitRecordFields("").empty());
  EXPECT_EQ(SplitRecordFields("7"), std::vector<std::string_view>{"7"});
}

// The index reply splits its value at X, and each half falls back alone: page to -1, language to
// 0. The favicon reply needs the whole value to be a number, so "12X14" gives -1.
TEST(ReplyRecordsTest, SingleValues) {
  struct Row {
    const char* reply;
    const char* value;
    int32_t page;
    int32_t lang;
    int32_t favicon;
  } const rows[] = {
      {"Z12X14Z", "12X14", 12, 14, -1},
      {"Z12XZ", "12X", 12, 0, -1},      // language NULL on the server
      {"Z12Z", "12", 12, 0, 12},
      {"", "", -1, 0, -1},              // no index row
      {"ZabcX2Z", "abcX2", -1, 2, -1},
      {"Z7", "7", 7, 0, 7},             // no closing mark: to the end
      {"noise Z9Z tail", "9", 9, 0, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    EXPECT_EQ(SingleValue(row.reply), row.value);
    IndexPageValue index = ParseIndexPageReply(row.reply);
    EXPECT_EQ(index.page_id, row.page);
    EXPECT_EQ(index.lang_number, row.lang);
    EXPECT_EQ(ParseFaviconReply(row.reply), row.favicon);
  }
}

TEST(ReplyRecordsTest, StatusWordsAreComparedWhole) {
  struct Row {
    const char* reply;
    ReplyStatus status;
  } const rows[] = {
      {"PSW", ReplyStatus::kPsw},
      {"FAILED", ReplyStatus::kFailed},
      {"Delete OK", ReplyStatus::kDeleteOk},
      {"Delete Error", ReplyStatus::kDeleteError},
      {"Set Index OK", ReplyStatus::kSetIndexOk},
      {"Index Not Set", ReplyStatus::kIndexNotSet},
      {"Not Available!", ReplyStatus::kNotAvailable},
      {"Error Delete Statistics", ReplyStatus::kErrorDeleteStatistics},
      {"OK", ReplyStatus::kOk},
      {"Not OK", ReplyStatus::kNotOk},
      {"", ReplyStatus::kOther},
      {"psw", ReplyStatus::kOther},
      {"PSW\n", ReplyStatus::kOther},
      {"Delete OK ", ReplyStatus::kOther},
      {"OK.", ReplyStatus::kOther},
      {"Not OKAY", ReplyStatus::kOther},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    EXPECT_EQ(StatusOfReply(row.reply), row.status);
    // Many texts map to kOther, so only the other statuses can be turned back into their reply.
    if (row.status != ReplyStatus::kOther) {
      EXPECT_EQ(StatusWord(row.status), row.reply);
    }
  }
  EXPECT_EQ(StatusWord(ReplyStatus::kOther), "");
}

}  // namespace
}  // namespace lumen
