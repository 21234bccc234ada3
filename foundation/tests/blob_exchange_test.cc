/*
 * Checks how a value is cut into parts, stored as rows and read back. The preset and cutting tests
 * need no server: they set a value and inspect the parts left in the exchange's collection,
 * unescaping and joining them to compare with the input. The store tests save through the
 * fixture's runner, look at the rows through the scratch database, and read the value back row by
 * row and joined. An observer on the database layer records statement texts, so the tests can also
 * tell which rows a save touched and that a refused save sent nothing.
 */
#include "foundation/blob_exchange.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/testing/blob_exchange_fixture.h"
#include "platform/db/db_counters.h"

namespace lumen {
namespace {

using blob_testing::BlobTableTest;
using blob_testing::RandomBytes;
using Style = TXnBlobDataOutputStyle;
using Hex = TXnBlobHexCode;

// Positions in StandardBlobPresets, passed to SetParamsFromIndex. The first preset test pins that
// order; a preset inserted before these would give the other tests the wrong settings.
constexpr int kMenuItem = 0;
constexpr int kPicture = 1;
constexpr int kMeta = 2;
constexpr int kTextToWeb = 3;
constexpr int kFlash = 4;

// Reverses the runner's escaping (and MySQL's reading of any other "\x" as x).
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Pairs are consumed whole: the character after a backslash is not looked at as the start of
    // another pair, so an escaped backslash followed by n gives a backslash and n, not a line
    // feed. A single backslash at the end has no partner and is copied.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == '0' ? '\0' : c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The prepared parts without their quotes.
std::vector<std::string> Inner(const TXnBlobDataExchange& exchange) {
  std::vector<std::string> parts;
  for (int i = 0; i < exchange.BlobCollection().Count(); ++i) {
    const std::string& text = exchange.BlobCollection().GetItem(i).BlobString;
    EXPECT_GE(text.size(), 2u);
    EXPECT_EQ(text.front(), '\'') << "part " << i + 1;
    EXPECT_EQ(text.back(), '\'') << "part " << i + 1;
    parts.push_back(text.substr(1, text.size() - 2));
  }
  return parts;
}

// Every part is a complete literal no longer than the part length, ends on
// a whole escape pair, is as long as allowed except for a pair that did not
// fit, and the parts together read back as `value`.
void ExpectSoundParts(const TXnBlobDataExchange& exchange, std::string_view value) {
  const std::vector<std::string> parts = Inner(exchange);
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    ASSERT_FALSE(part.empty()) << "part " << i + 1;
    ASSERT_LE(part.size(), exchange.PartLength()) << "part " << i + 1;
    // Steps over the part pair by pair. A part that ends on half a pair overshoots: for two
    // letters and a backslash, the position goes 1, 2, 4 while the size is 3.
    size_t at = 0;
    while (at < part.size()) at += part[at] == '\\' ? 2 : 1;
    ASSERT_EQ(at, part.size()) << "part " << i + 1 << " ends inside an escape pair";
    if (i + 1 < parts.size()) {
      // A two-character pair that does not fit leaves at most one place free, so a part before the
      // last has the full length or one less. Anything shorter would mean that the cut came too
      // early.
      ASSERT_GE(part.size() + 1, exchange.PartLength()) << "part " << i + 1;
    }
    joined += part;
  }
  EXPECT_TRUE(Unescape(joined) == value) << "parts do not join to the value";
}

TEST(BlobPresetsTest, StandardPresetsCarryTheirSettings) {
  struct Want {
    const char* name;
    Style style;
    bool convert;
    TXnBlobHexCodes hex;
  };
  const Want want[] = {
      {"menuitem", Style::xnbdosStream, true, {}},
      {"menutemplateimage", Style::xnbdosStream, true, {Hex::xnbhcWriteCode, Hex::xnbhcReadDecode}},
      {"meta", Style::xnbdosString, true, {}},
      {"TextToWeb", Style::xnbdosString, false, {Hex::xnbhcReadDecode}},
      {"flash", Style::xnbdosStream, false, {}},
  };
  TXnBlobDataExchange exchange;
  exchange.SetParamsCollection(StandardBlobPresets());
  ASSERT_EQ(exchange.ParamsCollection().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(exchange.ParamsCollection()[i].ParamName, want[i].name);
    // Scramble the settings so that the preset must set every one of them.
    exchange.SetTable("x");
    exchange.SetFieldName("x");
    exchange.SetFieldForeignKey("x");
    exchange.SetFieldQueue("x");
    exchange.SetFieldLabel("x");
    exchange.SetConvertToSQL(!want[i].convert);
    // Neither xnbdosStrings nor xnbhcReadCode occurs in the expected presets, so a style or hex
    // setting that a preset leaves alone is sure to show.
    exchange.SetOutputStyle(Style::xnbdosStrings);
    exchange.SetBlobHex({Hex::xnbhcReadCode});
    exchange.SetBlobLen(100);
    exchange.SetParamsFromIndex(i);
    EXPECT_EQ(exchange.Table(), "blb") << want[i].name;
    EXPECT_EQ(exchange.FieldName(), "blb") << want[i].name;
    EXPECT_EQ(exchange.FieldForeignKey(), "id_fk_rtree") << want[i].name;
    EXPECT_EQ(exchange.FieldQueue(), "queue") << want[i].name;
    EXPECT_EQ(exchange.FieldLabel(), "label") << want[i].name;
    EXPECT_EQ(exchange.ConvertToSQL(), want[i].convert) << want[i].name;
    EXPECT_EQ(exchange.OutputStyle(), want[i].style) << want[i].name;
    EXPECT_TRUE(exchange.BlobHex() == want[i].hex) << want[i].name;
    EXPECT_EQ(exchange.BlobLen(), 100u) << "BlobLen is not part of a preset";
  }
  for (int outside : {-1, 5, 1000}) {
    exchange.SetParamsFromIndex(kMeta);
    exchange.SetParamsFromIndex(outside);
    EXPECT_EQ(exchange.OutputStyle(), Style::xnbdosString) << outside;
    EXPECT_TRUE(exchange.ConvertToSQL()) << outside;
  }
}

TEST(BlobPresetsTest, DefaultsAndPartLength) {
  TXnBlobDataExchange exchange;
  EXPECT_EQ(exchange.FieldForeignKey(), "id_fk_rtree");
  EXPECT_EQ(exchange.FieldQueue(), "queue");
  EXPECT_EQ(exchange.FieldLabel(), "label");
  EXPECT_TRUE(exchange.ConvertToSQL());
  EXPECT_EQ(exchange.OutputStyle(), Style::xnbdosString);
  EXPECT_TRUE(exchange.BlobHex() == TXnBlobHexCodes{});
  EXPECT_EQ(exchange.BlobLen(), 65535u);
  struct Case {
    unsigned blob_len;
    bool convert;
    size_t part;
  };
  // With conversion, two characters are kept for the quotes, then the length is rounded down to an
  // even number but not below 2, so that a hex byte or an escape pair fits: 65535 gives 65533,
  // then 65532; 7 gives 5, then 4; 3 gives 1 and is raised to 2. Without conversion 65535 is only
  // rounded down to 65534.
  const Case cases[] = {
      {65535, true, 65532}, {65535, false, 65534}, {65534, true, 65532}, {65536, true, 65534},
      {7, true, 4},         {6, true, 4},          {5, true, 2},         {4, true, 2},
      {3, true, 2},         {2, true, 2},          {1, true, 2},         {0, false, 2},
      {3, false, 2},
  };
  for (const Case& c : cases) {
    exchange.SetBlobLen(c.blob_len);
    exchange.SetConvertToSQL(c.convert);
    EXPECT_EQ(exchange.PartLength(), c.part) << c.blob_len << (c.convert ? " sql" : " raw");
  }
  exchange.SetBlobLen(1);
  EXPECT_EQ(exchange.BlobLen(), 2u);
}

// Cutting needs the runner's escaping but no server.
class BlobCutTest : public ::testing::Test {
 protected:
  BlobCutTest() {
    params_.AddParameter("hostname", "127.0.0.1");
    run_.SetConnectParams(&params_);
    exchange_.SetXnRun(&run_);
    exchange_.SetParamsCollection(StandardBlobPresets());
    exchange_.SetParamsFromIndex(kMeta);
  }
  std::vector<std::string> Cut(std::string_view value) {
    exchange_.SetBlobData(value, true);
    return Inner(exchange_);
  }

  TConnectParams params_;
  TXnRun run_;
  TXnBlobDataExchange exchange_;
};

TEST_F(BlobCutTest, PartCountsAtTheLengthLimit) {
  struct Case {
    const char* name;
    std::string value;
    size_t parts;
  };
  // The part length is 65532 with the default BlobLen. A quote takes two characters once escaped,
  // so 32766 of them fill one part exactly and 32767 need a second.
  const Case cases[] = {
      {"empty", "", 0},
      {"one byte", "a", 1},
      {"one part exactly", std::string(65532, 'a'), 1},
      {"one more", std::string(65533, 'a'), 2},
      {"two parts exactly", std::string(131064, 'a'), 2},
      {"escapes count double", std::string(32766, '\''), 1},
      {"one escape too many", std::string(32767, '\''), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cut(c.value).size(), c.parts) << c.name;
    ExpectSoundParts(exchange_, c.value);
  }
  EXPECT_EQ(exchange_.SetBlobData("", true), "");
  EXPECT_EQ(exchange_.BlobCollection().Count(), 0);
  Cut("it's");
  EXPECT_EQ(exchange_.BlobCollection().GetItem(0).BlobString, "'it\\'s'");
  EXPECT_THROW(exchange_.BlobCollection().GetItem(1), std::out_of_range);
}

TEST_F(BlobCutTest, AnEscapePairIsNeverSplit) {
  // Escaped text: k letters, then the pair for one backslash. The pair ends
  // a part when it fits, and moves to the next part when it would straddle.
  struct Case {
    size_t pair_at;  // 1-based position of the pair's first character
    size_t first_part;
  };
  // A part ends at 65532. A pair starting at 65531 just fits; one starting at 65532 would have its
  // second half outside, so the part stops at 65531; one starting at 65533 belongs to the next
  // part anyway.
  const Case cases[] = {{65531, 65532}, {65532, 65531}, {65533, 65532}};
  for (const Case& c : cases) {
    const std::string value = std::string(c.pair_at - 1, 'a') + "\\" + std::string(10, 'b');
    const std::vector<std::string> parts = Cut(value);
    ASSERT_EQ(parts.size(), 2u) << c.pair_at;
    EXPECT_EQ(parts[0].size(), c.first_part) << "pair at " << c.pair_at;
    ExpectSoundParts(exchange_, value);
  }
  // A run of backslashes: each is a pair; only pair boundaries may be cut.
  for (size_t start = 65520; start <= 65533; ++start) {
    // Even and odd starts matter: after 65520 letters six pairs end exactly at 65532, while after
    // 65521 letters five pairs reach 65531 and the sixth has to move.
    const std::string value = std::string(start, 'a') + std::string(11, '\\') + "z";
    Cut(value);
    ExpectSoundParts(exchange_, value);
  }
}

TEST_F(BlobCutTest, EverySpecialByteAtEveryCutBoundary) {
  const char specials[] = {'\'', '"', '\\', '\0', '\t', '\n', '\r'};
  for (char special : specials) {
    for (size_t before = 65527; before <= 65534; ++before) {
      const std::string value = std::string(before, 'x') + special + std::string(5, 'y') + special;
      Cut(value);
      SCOPED_TRACE("byte " + std::to_string(static_cast<int>(special)) + " after " + std::to_string(before));
      ExpectSoundParts(exchange_, value);
    }
  }
  // Dense mixtures cut many times at small part lengths.
  const std::string mixed = RandomBytes(5000, 17);
  // With conversion these give part lengths of 2, 2, 2, 2, 6 and 62. At length 2 a part holds one
  // pair or at most two plain characters, the tightest case for keeping pairs whole.
  for (unsigned blob_len : {2u, 3u, 4u, 5u, 9u, 64u}) {
    exchange_.SetBlobLen(blob_len);
    Cut(mixed);
    SCOPED_TRACE("BlobLen " + std::to_string(blob_len));
    ExpectSoundParts(exchange_, mixed);
  }
}

TEST_F(BlobCutTest, HexPartsHoldWholeBytes) {
  exchange_.SetParamsFromIndex(kPicture);
  for (size_t bytes : {1u, 32766u, 32767u, 100000u}) {
    const std::string value = RandomBytes(bytes, 5);
    exchange_.SetBlobData(&value, true);
    const std::vector<std::string> parts = Inner(exchange_);
    // The parts needed for two digits a byte, rounded up: 32766 bytes give 65532 digits and one
    // part, 32767 give 65534 and two, 100000 give 200000 and four.
    EXPECT_EQ(parts.size(), (2 * bytes + 65531) / 65532) << bytes;
    std::string joined;
    for (const std::string& part : parts) {
      EXPECT_EQ(part.size() % 2, 0u);
      joined += part;
    }
    EXPECT_TRUE(joined == TXnBlobDataExchange::StreamToHexString(value)) << bytes;
  }
}

TEST_F(BlobCutTest, RawPartsAreCutExactlyAndKeepTheirQuotes) {
  exchange_.SetParamsFromIndex(kFlash);  // no SQL conversion
  // 65535 characters, one more than the raw part length of 65534: an opening quote, 65532 letters,
  // a backslash and a closing quote. The cut falls just behind the backslash.
  const std::string value = "'" + std::string(65532, 'a') + "\\" + "'";
  exchange_.SetBlobData(value, true);
  ASSERT_EQ(exchange_.BlobCollection().Count(), 2);
  // Unescaped text has no pairs: the cut may follow a backslash, and the
  // value's own quotes stay.
  EXPECT_EQ(exchange_.BlobCollection().GetItem(0).BlobString, value.substr(0, 65534));
  EXPECT_EQ(exchange_.BlobCollection().GetItem(0).BlobString.back(), '\\');
  EXPECT_EQ(exchange_.BlobCollection().GetItem(1).BlobString, "'");
}

TEST_F(BlobCutTest, SetBlobDataWithoutParts) {
  struct Case {
    const char* name;
    bool convert;
    TXnBlobHexCodes hex;
    bool stream;
    std::string want;
  };
  // The four bytes are 61 27 62 5C in hex. Asked for whole, a text is hex-coded only when
  // conversion is off, while a stream is hex-coded first and then quoted; its digits need no
  // escapes.
  const Case cases[] = {
      {"text escaped", true, {}, false, "'a\\'b\\\\'"},
      {"text escaped, not hex-coded", true, {Hex::xnbhcWriteCode}, false, "'a\\'b\\\\'"},
      {"text hex-coded", false, {Hex::xnbhcWriteCode}, false, "6127625C"},
      {"text as is", false, {}, false, "a'b\\"},
      {"stream hex-coded and quoted", true, {Hex::xnbhcWriteCode}, true, "'6127625C'"},
      {"stream escaped", true, {}, true, "'a\\'b\\\\'"},
      {"stream as is", false, {}, true, "a'b\\"},
  };
  const std::string value = "a'b\\";
  for (const Case& c : cases) {
    exchange_.SetConvertToSQL(c.convert);
    exchange_.SetBlobHex(c.hex);
    EXPECT_EQ(c.stream ? exchange_.SetBlobData(&value, false) : exchange_.SetBlobData(value, false), c.want)
        << c.name;
  }
  exchange_.SetConvertToSQL(false);
  exchange_.SetBlobHex({});
  // The cast selects the stream overload; a null stream counts as an empty value.
  EXPECT_EQ(exchange_.SetBlobData(static_cast<const std::string*>(nullptr), false), "");
}

TEST_F(BlobCutTest, NoEscapingWithoutConnectionParameters) {
  TXnRun bare;
  exchange_.SetXnRun(&bare);
  // The escaping depends on the runner's connection parameters. Without them the call has to
  // raise, because a value passed on unescaped would end its own SQL literal at the first quote.
  EXPECT_THROW(exchange_.SetBlobData("a", true), std::logic_error);
  EXPECT_THROW(exchange_.SetBlobData("a", false), std::logic_error);
  exchange_.SetXnRun(nullptr);
  EXPECT_THROW(exchange_.SetBlobData("a", true), std::logic_error);
  EXPECT_THROW(exchange_.SaveBlobToBase("meta", 1, true, "a"), std::logic_error);
}

TEST(BlobHexTest, HelpersFollowTheHexRules) {
  // The explicit length keeps the leading zero byte, at which a plain literal would stop. The
  // bytes 00, 0F, AB, 20 and 7A each give two upper-case digits.
  EXPECT_EQ(TXnBlobDataExchange::StringToHexString(std::string("\x00\x0F\xAB z", 5)), "000FAB207A");
  EXPECT_EQ(TXnBlobDataExchange::StreamToHexString(std::string("\xFF", 1)), "FF");
  EXPECT_EQ(TXnBlobDataExchange::StringToHexString(""), "");
  EXPECT_EQ(TXnBlobDataExchange::HexStringToString("4a4B"), "JK");
  EXPECT_EQ(TXnBlobDataExchange::HexStringToString("4a4"), "");
  std::string stream = "old";
  TXnBlobDataExchange::HexStringToStream("00ff", stream);
  EXPECT_EQ(stream, std::string("\x00\xFF", 2));
  TXnBlobDataExchange::HexStringToStream("abc", stream);
  EXPECT_EQ(stream, "");
}

// --- Against the server -------------------------------------------------------

class BlobStoreTest : public BlobTableTest {
 protected:
  // The observer holds this, so it has to go before statements_ does. The base class members,
  // among them the scratch database, are destroyed after that vector, and a statement recorded
  // then would be written to a dead object.
  ~BlobStoreTest() override { SetDbStatementObserver({}); }

  void Record() {
    statements_.clear();
    SetDbStatementObserver([this](std::string_view sql) { statements_.emplace_back(sql); });
  }
  // Each part read on its own (the way pictures are collected).
  std::string ReadSingly(int owner) {
    std::string out;
    // SetSelectMode runs the query and leaves the runner on the first row. GetBlobData takes its
    // part from the current row of that result, and Next moves on. Each call replaces the previous
    // output, so the parts are added up here.
    run_.SetSelectMode(Selected(owner));
    for (int i = 0; i < run_.GetReCount(); ++i) {
      exchange_.GetBlobData();
      if (exchange_.OutputStyle() == Style::xnbdosStream) {
        EXPECT_NE(exchange_.OutStream(), nullptr);
        if (exchange_.OutStream()) out += *exchange_.OutStream();
      } else {
        out += exchange_.OutString();
      }
      run_.Next();
    }
    return out;
  }
  std::string ReadSerially(int owner) {
    std::string out;
    run_.SetSelectMode(Selected(owner));
    const int rows = run_.GetReCount();
    for (int i = 1; i <= rows; ++i) {
      // The part number starts at 1, and the exchange adds to the caller's string itself, unlike
      // the single reads above.
      exchange_.GetBlobData(&out, i);
      run_.Next();
    }
    return out;
  }
  // Every read form gives back `value`.
  void ExpectReadsBack(int owner, const std::string& label, const std::string& value) {
    EXPECT_TRUE(ReadSingly(owner) == value) << "single reads";
    if (exchange_.OutputStyle() == Style::xnbdosStream) {
      EXPECT_TRUE(ReadSerially(owner) == value) << "serial read";
    }
    // Filled beforehand to show that the joined read replaces the contents instead of appending to
    // them.
    std::string joined = "stale";
    exchange_.GetBlobData(owner, label, &joined);
    EXPECT_TRUE(joined == value) << "stream join read";
    EXPECT_TRUE(exchange_.GetBlobData(owner, label) == value) << "text join read";
  }

  std::vector<std::string> statements_;
};

TEST_F(BlobStoreTest, BytesRoundTripThroughTheHexPreset) {
  exchange_.SetParamsFromIndex(kPicture);
  // Two digits a byte make 32766 bytes one full part. The lengths sit around such limits: 32766
  // and 32767 bytes need 1 and 2 parts, 131064 and 131065 need 4 and 5. Zero bytes need no part,
  // so that owner ends up without rows.
  const size_t lengths[] = {0, 1, 32766, 32767, 65531, 65532, 65533, 131063, 131064, 131065, 500000};
  int owner = 100;
  for (size_t length : lengths) {
    SCOPED_TRACE("length " + std::to_string(length));
    ++owner;
    const std::string value = RandomBytes(length, static_cast<uint32_t>(length));
    const int parts = exchange_.SaveBlobToBase("htmobjimg", owner, true, &value);
    EXPECT_EQ(parts, static_cast<int>((2 * length + 65531) / 65532));
    const auto rows = Parts(owner);
    ASSERT_EQ(rows.size(), static_cast<size_t>(parts));
    size_t stored = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0], std::to_string(i + 1));
      EXPECT_EQ(rows[i][1], "htmobjimg");
      const size_t size = std::stoul(rows[i][2]);
      EXPECT_LE(size, 65532u);
      EXPECT_EQ(size % 2, 0u);
      stored += size;
    }
    EXPECT_EQ(stored, 2 * length);
    ExpectReadsBack(owner, "htmobjimg", value);
  }
  EXPECT_EQ(run_.LastError(), "");
}

TEST_F(BlobStoreTest, EscapedBytesAndTextsRoundTrip) {
  // Raw bytes: escaping makes the parts longer than the bytes they hold.
  exchange_.SetParamsFromIndex(kMenuItem);
  const std::string bytes = RandomBytes(200000, 99);
  const int parts = exchange_.SaveBlobToBase("menutmpl", 7, true, &bytes);
  EXPECT_EQ(parts, exchange_.BlobCollection().Count());
  EXPECT_GE(parts, 4);
  ExpectReadsBack(7, "menutmpl", bytes);

  // Texts whose quotes and backslashes fall on every cut, including the
  // backslash pairs that straddle the first cut.
  exchange_.SetParamsFromIndex(kMeta);
  std::vector<std::string> texts;
  for (size_t pair_at : {65531u, 65532u, 65533u}) {
    // The first pair ends the first part, straddles the limit or opens the second part. The last
    // backslash ends the value, where an unescaped one would swallow the closing quote.
    texts.push_back(std::string(pair_at - 1, 'a') + "\\" + std::string(70000, 'b') + "\\");
  }
  std::string dense;
  while (dense.size() < 200000) dense += "ab'c\\\\d\"e\nf\r\t";
  texts.push_back(dense);
  texts.push_back(std::string("x\0y", 3) + std::string(65531, '\''));
  int owner = 20;
  for (const std::string& text : texts) {
    ++owner;
    SCOPED_TRACE("text " + std::to_string(owner));
    exchange_.SaveBlobToBase("htmobjcss", owner, true, text);
    ExpectSoundParts(exchange_, text);
    ExpectReadsBack(owner, "htmobjcss", text);
  }
  EXPECT_EQ(run_.LastError(), "");
}

TEST_F(BlobStoreTest, NewIdPlaceholderInsideTheDataSurvivesAnInsert) {
  exchange_.SetParamsFromIndex(kMeta);
  const std::string text = "insert into t values (id.nextval, 'id.nextval')";
  // Owner 3 has no rows yet, so this save is an insert, the case in which a new id has to be put
  // in. The text contains id.nextval both bare and quoted, and neither may be replaced.
  exchange_.SaveBlobToBase("site", 3, true, text);
  EXPECT_EQ(exchange_.GetBlobData(3, "site"), text);
}

TEST_F(BlobStoreTest, GrowAndShrinkKeepsQueueNumbering) {
  exchange_.SetParamsFromIndex(kMeta);
  exchange_.SetBlobLen(12);  // parts of 10 characters keep the values small
  // Another owner's rows must never be touched.
  exchange_.SaveBlobToBase("site", 99, true, std::string(25, 'z'));
  const auto other = db_.Query("select * from blb where id_fk_rtree = 99 order by queue");

  // Updates and deletes name their rows by key ("#k" stands for the id
  // part k had before the save).
  struct Step {
    int parts;
    std::vector<std::string> statements;  // beginnings, after the read of the owner's rows
  };
  // Existing rows are updated in place, missing parts are inserted, each after a query for the
  // highest id, and surplus rows are deleted in one statement. Going from 3 parts to 5, for
  // example, takes three updates and two inserts.
  const Step steps[] = {
      {3, {"SELECT Max(id)", "insert", "SELECT Max(id)", "insert", "SELECT Max(id)", "insert"}},
      {5, {"update #1", "update #2", "update #3", "SELECT Max(id)", "insert", "SELECT Max(id)", "insert"}},
      {4, {"update #1", "update #2", "update #3", "update #4", "delete #5"}},
      {5, {"update #1", "update #2", "update #3", "update #4", "SELECT Max(id)", "insert"}},
      {3, {"update #1", "update #2", "update #3", "delete #4 #5"}},
      {0, {"delete #1 #2 #3"}},
  };
  // The statement `expected` stands for, given the ids before the save.
  const auto spelled = [](const std::string& expected, const std::vector<std::string>& ids) {
    std::vector<std::string> keys;
    for (size_t at = expected.find('#'); at != std::string::npos; at = expected.find('#', at + 1)) {
      // Here #4 means the id at index 3. stoul stops at the blank that follows, so several keys
      // can stand in one text, and at() throws if a step names a part that did not exist before.
      keys.push_back(ids.at(std::stoul(expected.substr(at + 1)) - 1));
    }
    // The single quote is intended: the comparison below cuts the value out of the actual
    // statement together with its closing quote.
    if (expected.rfind("update", 0) == 0) return "update blb set blb = ' where id = " + keys[0];
    if (expected.rfind("delete", 0) == 0 && keys.size() == 1) return "delete from blb where id = " + keys[0];
    if (expected.rfind("delete", 0) == 0) {
      std::string list;
      for (const std::string& key : keys) list += (list.empty() ? "" : ",") + key;
      return "delete from blb where id in (" + list + ")";
    }
    return expected;
  };
  std::vector<std::string> ids_before;
  for (const Step& step : steps) {
    SCOPED_TRACE("saving " + std::to_string(step.parts) + " parts");
    std::string value;
    // The letter depends on both the part and the number of parts, so a row that a save failed to
    // rewrite would show: part 1 is all d with 3 parts and all f with 5.
    for (int k = 0; k < step.parts; ++k) value += std::string(10, static_cast<char>('a' + k + step.parts));
    Record();
    const DbCounters before = ReadDbCounters();
    EXPECT_EQ(exchange_.SaveBlobToBase("sitestruc", 5, true, value), step.parts);
    const DbCounters cost = ReadDbCounters() - before;
    SetDbStatementObserver({});

    ASSERT_EQ(statements_.size(), step.statements.size() + 1);
    // All rows of the owner are read, with a third column telling whether the label matches. Rows
    // under other labels are therefore seen by the save but must not be written.
    EXPECT_EQ(statements_[0], "select id,queue,label = 'sitestruc' from blb where id_fk_rtree = 5 order by queue");
    for (size_t i = 0; i < step.statements.size(); ++i) {
      const std::string expected = spelled(step.statements[i], ids_before);
      std::string actual = statements_[i + 1];
      // The value of an update is left out of the comparison.
      if (actual.rfind("update", 0) == 0) actual.erase(22, actual.rfind('\'') - 21);
      EXPECT_EQ(actual.rfind(expected, 0), 0u) << actual.substr(0, 120) << " should begin " << expected;
      if (expected.rfind("delete", 0) == 0 || expected.rfind("update", 0) == 0) {
        EXPECT_EQ(actual, expected);
      }
    }
    EXPECT_EQ(cost.statements, statements_.size());
    EXPECT_EQ(cost.connections, statements_.size()) << "one connection per statement";

    const auto rows = Parts(5);
    ASSERT_EQ(rows.size(), static_cast<size_t>(step.parts));
    for (int k = 0; k < step.parts; ++k) EXPECT_EQ(rows[k][0], std::to_string(k + 1));
    EXPECT_EQ(exchange_.GetBlobData(5, "sitestruc"), value);
    // Surviving parts keep their rows (updated, not inserted again).
    const std::vector<std::string> ids = Ids(5);
    for (size_t k = 0; k < std::min(ids.size(), ids_before.size()); ++k) EXPECT_EQ(ids[k], ids_before[k]);
    ids_before = ids;
  }
  EXPECT_EQ(db_.Query("select * from blb where id_fk_rtree = 99 order by queue"), other);
  EXPECT_EQ(run_.LastError(), "");
}

TEST_F(BlobStoreTest, ASaveWritesOnlyItsOwnRows) {
  exchange_.SetParamsFromIndex(kMeta);
  exchange_.SetBlobLen(12);
  // Other texts whose parts share queue numbers with the saved text's.
  struct Neighbour {
    int owner;
    const char* label;
  };
  // One shares the label but not the owner, the other shares neither. With 3 parts each they hold
  // queue numbers 1 to 3, the same ones the saved text uses.
  const Neighbour neighbours[] = {{31, "htmlpage"}, {29, "tmpltext"}};
  for (const Neighbour& n : neighbours) {
    exchange_.SaveBlobToBase(n.label, n.owner, true, std::string(30, 'n'));
  }
  const std::string others_sql = "select * from blb where not (id_fk_rtree = 30 and label = 'htmlpage') order by id";
  auto others = db_.Query(others_sql);
  ASSERT_EQ(others.size(), 6u);

  // Growing, rewriting, shrinking and emptying the text, each time over
  // parts that stand at the neighbours' queue numbers.
  for (int parts : {4, 4, 2, 5, 0}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    std::string value;
    for (int k = 0; k < parts; ++k) value += std::string(10, static_cast<char>('a' + k + parts));
    EXPECT_EQ(exchange_.SaveBlobToBase("htmlpage", 30, true, value), parts);
    EXPECT_EQ(exchange_.GetBlobData(30, "htmlpage"), value);
    const auto own = db_.Query("select queue from blb where id_fk_rtree = 30 and label = 'htmlpage' order by queue");
    ASSERT_EQ(own.size(), static_cast<size_t>(parts));
    for (int k = 0; k < parts; ++k) EXPECT_EQ(own[k][0], std::to_string(k + 1));
    EXPECT_EQ(db_.Query(others_sql), others);
  }

  // A part stored twice under one queue number (left by an interrupted
  // save) is rewritten in both rows, then both go with the part; a row of
  // the same owner under another label keeps its part 1.
  exchange_.SaveBlobToBase("htmlpage", 30, true, std::string(20, 'x'));
  db_.Exec("insert into blb (id,id_fk_rtree,label,blb,queue) values (900,30,'htmlpage','dup',2)");
  db_.Exec("insert into blb (id,id_fk_rtree,label,blb,queue) values (901,30,'meta','own',1)");
  others = db_.Query(others_sql);
  exchange_.SaveBlobToBase("htmlpage", 30, true, std::string(20, 'y'));
  EXPECT_EQ(db_.Query("select queue,blb from blb where id_fk_rtree = 30 and label = 'htmlpage' order by id"),
            (std::vector<std::vector<std::string>>{{"1", "yyyyyyyyyy"}, {"2", "yyyyyyyyyy"}, {"2", "yyyyyyyyyy"}}));
  // Shrinking to one part has to remove both rows at queue 2. Deleting a single row for part 2
  // would leave old text that a later read joins to the new value.
  exchange_.SaveBlobToBase("htmlpage", 30, true, std::string(10, 'z'));
  EXPECT_EQ(db_.Query("select queue,blb from blb where id_fk_rtree = 30 and label = 'htmlpage' order by id"),
            (std::vector<std::vector<std::string>>{{"1", "zzzzzzzzzz"}}));
  EXPECT_EQ(db_.Query(others_sql), others);
  EXPECT_EQ(run_.LastError(), "");
}

TEST_F(BlobStoreTest, RefusedSavesWriteNothing) {
  exchange_.SetParamsFromIndex(kMeta);
  exchange_.SaveBlobToBase("meta", 8, true, std::string("kept"));
  const auto before = db_.Query("select * from blb");
  Record();

  // Without connection parameters the old design escaped to "" and deleted
  // the stored parts; now the save raises before any statement.
  TXnRun bare;
  exchange_.SetXnRun(&bare);
  EXPECT_THROW(exchange_.SaveBlobToBase("meta", 8, true, std::string("new")), std::logic_error);
  // An empty text is the delicate case: it normally means deleting the stored parts, and it has
  // nothing to escape that could raise by itself. The runner must be checked even when there is
  // nothing to cut.
  EXPECT_THROW(exchange_.SaveBlobToBase("meta", 8, true, std::string()), std::logic_error);

  // Unconverted parts would be pasted into the statement as SQL.
  exchange_.SetXnRun(&run_);
  exchange_.SetParamsFromIndex(kTextToWeb);
  EXPECT_THROW(exchange_.SaveBlobToBase("meta", 8, true, std::string("1), (2")), std::logic_error);

  EXPECT_TRUE(statements_.empty());
  EXPECT_EQ(db_.Query("select * from blb"), before);
}

TEST_F(BlobStoreTest, ReadsNeedABlobFieldInTheKeptResult) {
  exchange_.SetParamsFromIndex(kMenuItem);
  const std::string value = "bytes";
  exchange_.SaveBlobToBase("menuitem", 4, true, &value);

  exchange_.GetBlobData();  // no result yet
  EXPECT_EQ(exchange_.OutStream(), nullptr);

  run_.SetSelectMode(Selected(4));
  exchange_.GetBlobData();
  ASSERT_NE(exchange_.OutStream(), nullptr);
  EXPECT_EQ(*exchange_.OutStream(), value);

  // The same column name on a text column is not read, and the previous part
  // is not left behind to be collected again.
  run_.SetSelectMode("select label as blb from blb where id_fk_rtree = 4");
  exchange_.GetBlobData();
  EXPECT_EQ(exchange_.OutStream(), nullptr);
  // The text style answers with an empty string where the stream style gives a null pointer, so a
  // caller using it cannot tell a missing field from an empty part.
  exchange_.SetParamsFromIndex(kMeta);
  exchange_.GetBlobData();
  EXPECT_EQ(exchange_.OutString(), "");
  run_.SetSelectMode("select id from blb where id_fk_rtree = 4");
  exchange_.GetBlobData();
  EXPECT_EQ(exchange_.OutString(), "");
  run_.Close();
  exchange_.GetBlobData();
  EXPECT_EQ(exchange_.OutString(), "");

  // Missing owners join to nothing.
  std::string stream = "old";
  // When no row matches, 0 is returned and the caller's string is emptied rather than left with
  // its old contents.
  EXPECT_EQ(exchange_.GetBlobData(404, "menuitem", &stream), 0);
  EXPECT_EQ(stream, "");
  EXPECT_EQ(exchange_.GetBlobData(4, "otherlabel"), "");
}

TEST_F(BlobStoreTest, StringsStyleAndHexTextsReadAsPlainText) {
  exchange_.SetParamsFromIndex(kMeta);
  exchange_.SaveBlobToBase("meta", 6, true, std::string("one\r\ntwo\nthree"));
  // The style is changed after the save and concerns the reading: the stored text is split at both
  // CR LF and LF, and the line ends are dropped.
  exchange_.SetOutputStyle(Style::xnbdosStrings);
  run_.SetSelectMode(Selected(6));
  exchange_.GetBlobData();
  EXPECT_EQ(exchange_.OutStrings(), (std::vector<std::string>{"one", "two", "three"}));

  // Texts stored as hex are published as plain text with preset 3.
  exchange_.SetBlobHex({Hex::xnbhcWriteCode});
  // Here the text is hex-coded although conversion is on: nine characters become eighteen digits,
  // starting with 3C 70 3E for the opening tag. Asking SetBlobData for a whole text under the same
  // settings gives it escaped instead.
  exchange_.SaveBlobToBase("htmlpage", 9, true, std::string("<p>Hi</p>"));
  EXPECT_EQ(db_.Scalar("select blb from blb where id_fk_rtree = 9"), "3C703E48693C2F703E");
  exchange_.SetParamsFromIndex(kTextToWeb);
  run_.SetSelectMode(Selected(9));
  exchange_.GetBlobData();
  EXPECT_EQ(exchange_.OutString(), "<p>Hi</p>");
  EXPECT_EQ(exchange_.GetBlobData(9, "htmlpage"), "<p>Hi</p>");
}

}  // namespace
}  // namespace lumen
