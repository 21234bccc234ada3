// Polls against a real database: loading, the form, the results and counting.
#include "pageserver/widgets/votes.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/web_color.h"
#include "testing/gate_db.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// A poll with its own companions, on the tables of suffix "_s".
struct Poll {
  // The companions are handed over by address, so they and the connection parameters must live as
  // long as the poll does. The three table names are plain fields here, set by hand to the tables
  // the fixture creates.
  explicit Poll(TConnectParams& params) {
    run.SetConnectParams(&params);
    run.SetUsePackRequest(false);
    run.SetUpperCaseTableName(false);
    v.SetXnTagUtils(&tags);
    v.SetXnWebColor(&color);
    v.SetXnRun(&run);
    v.SetPatternCount(&count);
    v.SetPartitionString(&part);
    v.SetXnHexRuntime(&hex);
    v.SetXnHttpCoder(&http);
    v.TemplateTable = "tmpl_s";
    v.VotesFieldTable = "votesfield_s";
    v.VotesTable = "votes_s";
  }
  TXnTagUtils tags;
  TXnWebColor color;
  TXnRun run{TXnRunBuild::kPageServer};
  TPatternCount count;
  TPartitionString part;
  TXnHexRuntime hex;
  TXnHttpCoder http;
  // Declared last so that it is destroyed first, while the companions it points to still exist.
  TXnVotes v;
};

// Serves two layers: SQL literals of the form X'..', where quotes and non-ASCII bytes need no
// escaping, and the single answers inside a data element, where a raw semicolon or angle bracket
// would break the list or the tag.
std::string Hex(const std::string& s) { return TXnHexRuntime::StringToHex(s); }

class VotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_s");
    testing::ConnectParamsTo(params_, db_);
    // Poll 8: three answers in English (red, green, blue bars), two in German.
    Field(8, "en", "<data 1=\"" + Hex("Red") + ";" + Hex("Green") + ";" + Hex("<Blue>") +
                       ";\" 2=\"255;65280;16711680;\" 3=\"Vote\" 4=\"0\" 5=\"0\" 6=\"0\"></data>");
    // The German row has one answer fewer than the English one and a non-ASCII byte in the second.
    // The tests rely on that difference in length, so keep it when editing the data.
    Field(8, "de", "<data 1=\"" + Hex("Rot") + ";" + Hex("Gr\xFCn") + ";\" 2=\"255;65280;\" 3=\"Los\"></data>");
  }
  void Field(int id, const std::string& lang, const std::string& data) {
    db_.Exec("insert into votesfield_s (id,votesfield,queue,lang) values (" + std::to_string(id) + ",X'" + Hex(data) +
             "',1,'" + lang + "')");
  }
  void Template(int id, const std::string& data) {
    db_.Exec("insert into tmpl_s (id,tmpl,queue,type) values (" + std::to_string(id) + ",X'" + Hex(data) +
             "',1,'vot')");
  }
  // Reads the stored list straight from the table, so the counting checks do not depend on the
  // code under test to read back what it wrote.
  std::string Stored(int id) { return db_.Scalar("select votes from votes_s where id = " + std::to_string(id)); }

  testing::ScratchDatabase db_;
  TConnectParams params_;
};

TEST_F(VotesTest, LoadsAnswersColoursAndButton) {
  Poll p(params_);
  p.v.LoadVotesField(8, "en");
  ASSERT_EQ(p.v.Questions().Count(), 3);
  // The angle brackets come back as they were written, because loading only undoes the hex.
  // Escaping for HTML happens later, when the form or the result is built.
  EXPECT_EQ(p.v.Questions().Items(2).QuestText, "<Blue>");
  // The stored number keeps red in its lowest byte, the reverse of the HTML order: 255 is 0x0000FF
  // and becomes #FF0000, while 16711680 is 0xFF0000 and becomes #0000FF.
  EXPECT_EQ(p.v.Questions().Items(0).QuestColor, "#FF0000");
  EXPECT_EQ(p.v.Questions().Items(1).QuestColor, "#00FF00");
  EXPECT_EQ(p.v.Questions().Items(2).QuestColor, "#0000FF");
  EXPECT_EQ(p.v.ButtonText, "Vote");
  // A language without rows leaves what was loaded.
  p.v.LoadVotesField(8, "fr");
  EXPECT_EQ(p.v.Questions().Count(), 3);
  p.v.LoadVotesField(8, "de");
  // A language with rows replaces the loaded answers instead of adding to them: three English ones
  // become two, not five.
  EXPECT_EQ(p.v.Questions().Count(), 2);
}

TEST_F(VotesTest, TemplateSettingsAndDefaults) {
  // Numbers that are easy to mix up get different values, such as 12, 5, 3 and 7, so a setting
  // read from the wrong attribute shows up in the checks below.
  Template(4, "<data 2=\"t\" 3=\"e\" 4=\"r\" 5=\"0\" 6=\"0\" 7=\"1\" 8=\"1\" 9=\"1\" 10=\"0\" 14=\"1\" 15=\"12\" "
              "16=\"5\" 17=\"3\" 18=\"1\" 19=\"b\" 20=\"2\" 21=\"7\"></data>");
  Poll p(params_);
  p.v.LoadTemplate(4);
  EXPECT_EQ(p.v.Stltxtvt, "t");
  EXPECT_FALSE(p.v.Shownum);
  EXPECT_TRUE(p.v.Questabove);
  EXPECT_FALSE(p.v.Questbelow);
  EXPECT_TRUE(p.v.Sendmail);
  EXPECT_EQ(p.v.Pgresultid, 12);
  EXPECT_EQ(p.v.Emailid, 5);
  EXPECT_EQ(p.v.Restrict, 3);
  EXPECT_EQ(p.v.Voteselm, 1);
  EXPECT_EQ(p.v.ButAlign, 2);
  EXPECT_EQ(p.v.LineWidth, 7);
  // Set by hand so that the empty text after the next load proves a reset, and not just a field
  // that was never touched.
  p.v.ButtonText = "x";
  // No row has this id. Unlike a missing language, a missing template does not keep the old
  // values: Restrict goes from 3 back to 1 and LineWidth from 7 back to 10.
  p.v.LoadTemplate(99);
  EXPECT_TRUE(p.v.Shownum && p.v.Showpers && p.v.Showline && p.v.Questbelow);
  EXPECT_FALSE(p.v.Questabove || p.v.Sendmail);
  EXPECT_EQ(p.v.Restrict, 1);
  EXPECT_EQ(p.v.LineWidth, 10);
  EXPECT_EQ(p.v.ButtonText, "");
  EXPECT_EQ(p.v.ImgWidth, 1);
}

TEST_F(VotesTest, FormInEachInputKind) {
  Poll p(params_);
  p.v.VotesFieldId = "8";
  p.v.VotesTmplId = "4";
  p.v.LoadVotesField(8, "en");
  // The two ids pass into the hidden fields as given, and the placeholders for the action and the
  // language stay in the output for a later step to fill in.
  const std::string head =
      "<form method=\"post\" enctype=\"application/x-www-form-urlencoded\" action=\"<#actionvotes>\">\r\n"
      "<input type=\"hidden\" name=\"lg\" value=\"<#currentlang>\" />\r\n"
      "<input type=\"hidden\" name=\"a\" value=\"8\" />\r\n"
      "<input type=\"hidden\" name=\"t\" value=\"4\" />\r\n";
  // Without a template the inputs are radio buttons. They share the name 1, which makes the
  // browser allow a single choice, and the value is the answer's position counted from 1.
  EXPECT_EQ(p.v.GetVotesForm(),
            head +
                "<table width=\"100%\" border=\"0\">"
                "<tr><td width=\"1%\"><input name=\"1\" type=\"radio\" value=\"1\" /></td><td width=\"99%\">Red</td></tr>"
                "<tr><td width=\"1%\"><input name=\"1\" type=\"radio\" value=\"2\" /></td><td width=\"99%\">Green</td></tr>"
                "<tr><td width=\"1%\"><input name=\"1\" type=\"radio\" value=\"3\" /></td><td width=\"99%\">&lt;Blue&gt;</td></tr>"
                "<tr><td colspan=\"2\"><input type=\"submit\" name=\"submit\" value=\"Vote\" /></td></tr></table></form>");

  // Checkboxes can be sent together, so each one carries its own position as its name as well as
  // its value.
  p.v.Voteselm = 1;
  p.v.Stlelm = "in";
  p.v.Stltxtvt = "tx";
  p.v.ButAlign = 3;
  p.v.ButStyle = "bs";
  std::string form = p.v.GetVotesForm();
  EXPECT_NE(form.find("<tr><td width=\"1%\"><input name=\"3\" type=\"checkbox\" value=\"3\" class=\"in\" /></td>"
                      "<td width=\"99%\"><span class=\"tx\">&lt;Blue&gt;</span></td></tr>"),
            std::string::npos)
      << form;
  EXPECT_NE(form.find("<tr><td colspan=\"2\" align=\"right\"><input type=\"submit\" name=\"submit\" value=\"Vote\" "
                      "class=\"bs\" /></td></tr></table></form>"),
            std::string::npos)
      << form;

  // The list preselects its first answer. The input class still applies to the select, but the
  // text class set above has no place in the options, and alignment 0 leaves the attribute out of
  // the button's cell.
  p.v.Voteselm = 2;
  p.v.ButAlign = 0;
  p.v.ButStyle.clear();
  // A nonzero image id turns the submit button into an image input, with the button text moving to
  // its title and alt attributes.
  p.v.ButImg = 14;
  p.v.ImgWidth = 80;
  p.v.ImgHeight = 20;
  EXPECT_EQ(p.v.GetVotesForm(),
            head +
                "<table width=\"100%\" border=\"0\"><tr><td align=\"center\"><select name=\"select\" class=\"in\">"
                "<option value=\"1\" selected=\"selected\">Red</option><option value=\"2\">Green</option>"
                "<option value=\"3\">&lt;Blue&gt;</option></select></td></tr>"
                "<tr><td><input type=\"image\" name=\"imagefield\" src=\"img?n=14\" title=\"Vote\" alt=\"Vote\" "
                "width=\"80\" height=\"20\" /></td></tr></table></form>");

  // A kind outside 0 to 2 yields the hidden fields and the closing tag, with no table and no
  // button.
  p.v.Voteselm = 3;
  EXPECT_EQ(p.v.GetVotesForm(), head + "</form>");
}

TEST_F(VotesTest, ResultsWithPercentagesAndBars) {
  db_.Exec("insert into votes_s (id,votes) values (8,'3;0;0;')");
  Poll p(params_);
  p.v.VotesFieldId = "8";
  p.v.LoadVotesField(8, "en");
  // Builds the expected row for one bar, whose width and colour are the parts that vary between
  // answers.
  auto bar = [](const char* width, const char* colour) {
    return std::string("<tr><td><table width=\"") + width +
           "\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td bgcolor=\"" + colour +
           "\"><img src=\"img?n=0\" width=\"1\" height=\"10\" border=\"0\" /></td></tr></table></td></tr>";
  };
  // Answer text below the bar, an empty row above it (Questabove off).
  EXPECT_EQ(p.v.GetVotesResult(),
            "<table width=\"100%\" border=\"0\">"
            "<tr><td></td></tr>" + bar("99%", "#FF0000") + "<tr><td>Red<br />3&nbsp;[99,99%]</td></tr>"
            "<tr><td></td></tr>" + bar("0%", "#00FF00") + "<tr><td>Green<br />0&nbsp;[0,00%]</td></tr>"
            "<tr><td></td></tr>" + bar("0%", "#0000FF") + "<tr><td>&lt;Blue&gt;<br />0&nbsp;[0,00%]</td></tr>"
            "</table>");

  // The answers are not loaded again, yet the next result shows the new counts, so GetVotesResult
  // has to read them from the table on each call.
  db_.Exec("update votes_s set votes = '1;1;1;' where id = 8");
  std::string result = p.v.GetVotesResult();
  // Width is not the share of all votes: with 1;1;1 each answer has 33,33% but a full bar.
  EXPECT_EQ(p.v.GetBarWidth(1), 100);
  size_t n = 0;
  // Counts the occurrences by searching on from one past the last hit. The three shares add up to
  // 99,99%, as the lost remainder is not handed to any answer.
  for (size_t at = result.find("[33,33%]"); at != std::string::npos; at = result.find("[33,33%]", at + 1)) ++n;
  EXPECT_EQ(n, 3u) << result;

  // With the bar, number, percentage and both text positions off, the answers add no rows of their
  // own, and the ordered list on top is what remains.
  p.v.Qlistabove = true;
  p.v.Stltxtres = "lst";
  p.v.Showline = false;
  p.v.Shownum = false;
  p.v.Showpers = false;
  p.v.Questbelow = false;
  EXPECT_EQ(p.v.GetVotesResult(),
            "<table width=\"100%\" border=\"0\"><tr><td><ol class=\"lst\"><li>Red</li><li>Green</li>"
            "<li>&lt;Blue&gt;</li></ol></td></tr><tr><td>&nbsp;</td></tr></table>");
  p.v.Histview = 1;
  EXPECT_EQ(p.v.GetVotesResult(), "");
}

TEST(VotesMathTest, PercentagesAndBarWidths) {
  struct Case {
    int64_t hundredths;
    // The input is in hundredths of a percent and the fraction is padded to two digits: 5 gives 0
    // whole and 05 after the comma, not 0,5%.
    const char* text;
  } cases[] = {{0, "0,00%"}, {5, "0,05%"}, {42, "0,42%"}, {3333, "33,33%"}, {9999, "99,99%"}, {10000, "100,00%"}};
  for (const Case& c : cases) EXPECT_EQ(TXnVotes::FormatPercent(c.hundredths), c.text);
  TXnVotes v;
  for (int64_t count : {3, 0, 0}) v.Questions().Add().QuestValue = count;
  // A single answer holding all the votes stops at 99, matching the 99% bar in the result test.
  EXPECT_EQ(v.GetBarWidth(3), 99);
  EXPECT_EQ(v.GetBarWidth(0), 0);
  TXnVotes none;
  none.Questions().Add();
  EXPECT_EQ(none.GetBarWidth(0), 0) << "no votes yet: no division by zero";
}

TEST_F(VotesTest, CountingVotes) {
  Poll p(params_);
  // No row exists for the poll yet, so the first vote has to create it, with one count for each
  // answer of the language.
  EXPECT_TRUE(p.v.AddVote(8, {"1"}, "en"));
  EXPECT_EQ(Stored(8), "1;0;0;");
  EXPECT_TRUE(p.v.AddVote(8, {"1", "3"}, "en"));
  EXPECT_EQ(Stored(8), "2;0;1;");
  // One is past the last answer, one is no number and one has a trailing semicolon. The call still
  // succeeds, since the poll itself was found.
  EXPECT_TRUE(p.v.AddVote(8, {"9", "x", "2;"}, "en"));
  EXPECT_EQ(Stored(8), "2;0;1;") << "answers outside the poll count nothing";
  // The German version has two answers; the third count stays.
  EXPECT_TRUE(p.v.AddVote(8, {"2"}, "de"));
  EXPECT_EQ(Stored(8), "2;1;1;");
  // A language without the poll writes nothing, not an empty list.
  Poll q(params_);
  // A fresh poll is needed here, because p still holds answers from its earlier calls and a
  // missing language would leave them in place.
  EXPECT_FALSE(q.v.AddVote(8, {"1"}, "fr"));
  EXPECT_EQ(Stored(8), "2;1;1;");
}

TEST_F(VotesTest, ConcurrentVotesAreAllCounted) {
  constexpr int kThreads = 8, kVotes = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      // Each thread has its own poll and companions and shares just the connection parameters.
      Poll p(params_);
      // The choice rotates through answers 1 to 3, so the threads keep rewriting different counts
      // in the same row. An unguarded read and write back would lose votes and leave the total
      // under 8 * 15 = 120.
      for (int i = 0; i < kVotes; ++i) p.v.AddVote(8, {std::to_string(1 + (t + i) % 3)}, "en");
    });
  }
  for (std::thread& t : threads) t.join();
  Poll p(params_);
  p.v.LoadVotesField(8, "en");
  p.v.LoadVotes(8);
  int64_t total = 0;
  for (int i = 0; i < 3; ++i) total += p.v.Questions().Items(i).QuestValue;
  EXPECT_EQ(total, kThreads * kVotes) << Stored(8);
}

// The table name is set but no companion is, so the calls must notice the missing pointers and
// return false or an empty text.
TEST(VotesWithoutCompanionsTest, DoNothing) {
  TXnVotes v;
  v.VotesTable = "votes";
  EXPECT_FALSE(v.AddVote(8, {"1"}, "en"));
  EXPECT_EQ(v.GetVotesForm(), "");
  EXPECT_EQ(v.GetVotesResult(), "");
}

}  // namespace
}  // namespace lumen
