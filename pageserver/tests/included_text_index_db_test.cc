// A text's search row holds the words of the texts it includes, whatever
// order the texts reach the server in: the row of an including text is
// written again once a text it includes (directly or through another) is
// stored whole, or deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publishing_fixture.h"

namespace lumen {
namespace {

using R = std::vector<std::vector<std::string>>;

struct Sent {
  int id;
  int count;
  int queue;
  const char* data;
};

struct OrderCase {
  const char* name;
  std::vector<Sent> parts;
  R rows;  // id, queue, textv of every text row, in id and queue order
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// 40 includes 41 and, through the group form, 42; 42 includes 43.
const char* const kOuter = "<p>Outer</p><#page=41> <#pgeg=42;300D0A;>";
const R kWhole = {{"40", "1", "Outer Middle Inner Deep "},
                  {"41", "1", "Middle "},
                  {"42", "1", "Inner Deep "},
                  {"43", "1", "Deep "}};

const OrderCase kOrders[] = {
    {"IncludedTextsFirst", {{43, 1, 1, "Deep"}, {42, 1, 1, "Inner <#page=43>"}, {41, 1, 1, "Middle"}, {40, 1, 1, kOuter}},
     kWhole},
    {"IncludingTextFirst", {{40, 1, 1, kOuter}, {41, 1, 1, "Middle"}, {42, 1, 1, "Inner <#page=43>"}, {43, 1, 1, "Deep"}},
     kWhole},
    // An included text of two parts: the including row has both.
    {"IncludedTextInTwoParts",
     {{40, 1, 1, "Outer <#page=41>"}, {41, 2, 1, "Mid"}, {41, 2, 2, "dle"}},
     {{"40", "1", "Outer Middle "}, {"41", "1", "Mid "}, {"41", "2", "dle "}}},
    // Sent again after the others, as a second run does: the same row.
    {"IncludingTextSentAgain",
     {{40, 1, 1, kOuter}, {41, 1, 1, "Middle"}, {42, 1, 1, "Inner <#page=43>"}, {43, 1, 1, "Deep"}, {40, 1, 1, kOuter}},
     kWhole},
};

class IncludedTextsTest : public PublishingDbTest {
 protected:
  void Send(const Sent& s) {
    EXPECT_EQ(Request("POST", "/in",
                      "count=" + std::to_string(s.count) + "&t=text&id=" + std::to_string(s.id) +
                          "&queue=" + std::to_string(s.queue) + "&v=1&name=" + Enc("Text") + "&data=" + Enc(s.data) +
                          "&tmpl=0&ps=" + Ps(kPasswordA),
                      "a.example"),
              "");
  }
  R TextRows() const { return Rows("select id, queue, textv from search_a where mode = 't' order by id, queue"); }
};

class IncludedTextIndexTest : public IncludedTextsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(IncludedTextIndexTest, RowsDoNotDependOnTheOrderOfArrival) {
  const OrderCase& c = GetParam();
  for (const Sent& s : c.parts) Send(s);
  EXPECT_EQ(TextRows(), c.rows);
  // The folded column a search reads has them too.
  EXPECT_EQ(Count("select count(*) from search_a where mode = 't' and id = 40 and text like '%middle%'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, IncludedTextIndexTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A text deleted from the server leaves the texts that showed it, directly
// or through another, without its words; a delete of all texts re-indexes
// nothing.
TEST_F(IncludedTextsTest, ADeletedTextLeavesTheRowsOfTheTextsThatIncludedIt) {
  for (const Sent& s : kOrders[0].parts) Send(s);
  ASSERT_EQ(TextRows(), kWhole);
  EXPECT_EQ(PostA("/del", "id=43&queue=0&t=text"), "Delete OK");
  EXPECT_EQ(TextRows(), (R{{"40", "1", "Outer Middle Inner "}, {"41", "1", "Middle "}, {"42", "1", "Inner "}}));
  EXPECT_EQ(PostA("/del", "mode=all&t=text"), "Delete OK");
  EXPECT_EQ(TextRows(), R{});
}

}  // namespace
}  // namespace lumen
