/*
 * Loads a poll's answers, look and counts from three tables, builds its form and result markup,
 * and adds votes to the stored counts. Answers are identified by position throughout: the form
 * posts numbers from 1, and the counts are stored as a ";"-ended list in the same order, so
 * reordering a poll's answers reassigns its votes. LoadVotesField has to fill the answers before a
 * form or result is built; GetVotesResult then fetches the counts itself, and AddVote loads both.
 * Markup goes through one shared tag builder that gathers attributes, so each method clears it
 * around its own tags.
 */
#include "pageserver/widgets/votes.h"

#include <algorithm>

#include "foundation/hex_runtime.h"
#include "foundation/http_coder.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "foundation/web_color.h"

namespace lumen {
namespace {

const char kTableOpen[] = "<table width=\"100%\" border=\"0\">";
// Concurrent votes on one poll each need a round at most.
constexpr int kMaxVoteAttempts = 64;

std::string Row(const std::string& content) { return "<tr><td>" + content + "</td></tr>"; }

// Null stands for no alignment, and GetVotesForm then leaves the align attribute out altogether.
const char* AlignValue(int align) {
  switch (align) {
    case 1: return "left";
    case 2: return "center";
    case 3: return "right";
    default: return nullptr;
  }
}

// Long texts are spread over several rows, so the first column of every row is joined in the order
// the query returns them; callers reading such texts need an "order by". `found` tells a row with
// empty text from no row at all, and a failed query (null rows) counts as not found.
std::string JoinColumn(TXnRun& run, const std::string& sql, bool* found = nullptr) {
  std::string text;
  auto rows = run.ReadRows(sql);
  if (found) *found = rows && rows->RowCount() > 0;
  if (rows) {
    for (size_t r = 0; r < rows->RowCount(); ++r) text += rows->Value(r, 0);
  }
  return text;
}

// A negative stored count is read as 0, so it can neither lower the total nor give a negative bar
// width.
int64_t CountOf(const std::string& text) {
  int64_t n = StringToInt(text);
  return n < 0 ? 0 : n;
}

}  // namespace

bool TXnVotes::Ready() const {
  return tag_utils_ && web_color_ && run_ && pattern_count_ && partition_string_ && hex_runtime_ && http_coder_;
}

// The number of ";" is the number of items, so "3;5;" gives "3" and "5"; text after the last ";"
// is not an item. Parts are numbered from 1.
std::vector<std::string> TXnVotes::Items(const std::string& text) {
  std::vector<std::string> items;
  int n = text.empty() ? 0 : pattern_count_->GetPatternCount(text, ";");
  for (int i = 1; i <= n; ++i) items.push_back(partition_string_->GetPartString(text, i, ";"));
  return items;
}

std::string TXnVotes::Escaped(const std::string& text) { return http_coder_->HttpMnemo(text); }

// Restores the look, the actions after voting and the button; the loaded answers, the ids and the
// table names stay as they are.
void TXnVotes::SetDefaults() {
  Stltxtvt.clear();
  Stlelm.clear();
  Stltxtres.clear();
  Histview = 0;
  Shownum = Showpers = Showline = true;
  Questabove = false;
  Questbelow = true;
  Qlistabove = Qlistbelov = false;
  Sendmail = false;
  Pgresultid = 0;
  Emailid = 0;
  Restrict = 1;
  Voteselm = 0;
  ButStyle.clear();
  ButAlign = 0;
  LineWidth = 10;
  ButtonText.clear();
  ButImg = 0;
  ImgWidth = ImgHeight = 1;
}

void TXnVotes::LoadVotesField(int64_t field_id, const std::string& lang) {
  if (!Ready()) return;
  bool found = false;
  std::string text = JoinColumn(*run_,
                                "select votesfield from " + VotesFieldTable + " where id = " +
                                    std::to_string(field_id) + " and lang = " + run_->GetEscapeString(lang) +
                                    " order by queue",
                                &found);
  if (!found) return;
  // The old answers go only once rows are known to exist, so a poll missing in this language
  // leaves the object unchanged.
  questions_.Clear();
  std::vector<std::string> answers = Items(tag_utils_->GetTagAttr(text, "data", 1, "1"));
  std::vector<std::string> colours = Items(tag_utils_->GetTagAttr(text, "data", 1, "2"));
  for (size_t i = 0; i < answers.size(); ++i) {
    TXnQuestion& q = questions_.Add();
    // Answer texts are stored hex-encoded, which keeps a ";" inside an answer from splitting the
    // list.
    q.QuestText = TXnHexRuntime::HexToString(answers[i]);
    // Colours pair with answers by position; when the colour list is shorter, the remaining
    // answers keep an empty colour.
    if (i < colours.size()) q.QuestColor = web_color_->WinToWeb(StringToInt(colours[i]));
  }
  ButtonText = tag_utils_->GetTagAttr(text, "data", 1, "3");
  ButImg = tag_utils_->SetFieldInteger(text, "data", 0, 1, "4");
  ImgWidth = tag_utils_->SetFieldInteger(text, "data", 0, 1, "5");
  ImgHeight = tag_utils_->SetFieldInteger(text, "data", 0, 1, "6");
}

void TXnVotes::LoadTemplate(int64_t template_id) {
  if (!Ready()) return;
  bool found = false;
  std::string t = JoinColumn(
      *run_, "select tmpl from " + TemplateTable + " where id = " + std::to_string(template_id) + " order by queue",
      &found);
  if (!found) {
    SetDefaults();
    return;
  }
  // Settings are attributes of one "data" tag, named by number. The numbers are the storage
  // format, so renumbering them here would misread every saved template.
  auto str = [&](const char* n) { return tag_utils_->GetTagAttr(t, "data", 1, n); };
  auto flag = [&](const char* n) { return tag_utils_->SetFieldBoolean(t, "data", 1, n); };
  auto num = [&](const char* n) { return tag_utils_->SetFieldInteger(t, "data", 0, 1, n); };
  Stltxtvt = str("2");
  Stlelm = str("3");
  Stltxtres = str("4");
  Histview = num("5");
  Shownum = flag("6");
  Showpers = flag("7");
  Showline = flag("8");
  Questabove = flag("9");
  Questbelow = flag("10");
  Qlistabove = flag("11");
  Qlistbelov = flag("12");
  Sendmail = flag("14");
  Pgresultid = num("15");
  Emailid = num("16");
  Restrict = num("17");
  Voteselm = num("18");
  ButStyle = str("19");
  ButAlign = num("20");
  LineWidth = num("21");
}

void TXnVotes::LoadVotes(int64_t field_id) {
  if (!Ready()) return;
  bool found = false;
  std::string text =
      JoinColumn(*run_, "select votes from " + VotesTable + " where id = " + std::to_string(field_id), &found);
  if (!found) return;
  std::vector<std::string> counts = Items(text);
  for (int i = 0; i < questions_.Count(); ++i) {
    // With three answers and "4;7;" stored, the values become 4, 7 and 0. Answers added since the
    // last vote thus start at 0, and surplus stored counts are ignored here.
    questions_.Items(i).QuestValue = static_cast<size_t>(i) < counts.size() ? CountOf(counts[i]) : 0;
  }
}

// Clears the shared tag builder on entry and exit, so a caller must not have attributes of its own
// pending when it calls this.
std::string TXnVotes::Button() {
  TXnTagUtils& tags = *tag_utils_;
  tags.ClearPrepTagAttr();
  if (ButImg == 0) {
    tags.AddPrepAttr("type", "submit");
    tags.AddPrepAttr("name", "submit");
    tags.AddPrepAttr("value", Escaped(ButtonText));
  } else {
    tags.AddPrepAttr("type", "image");
    // Browsers post an image button as imagefield.x and imagefield.y, the names TVoteAction::Run
    // leaves out of the answers; rename them together.
    tags.AddPrepAttr("name", "imagefield");
    tags.AddPrepAttr("src", "img?n=" + std::to_string(ButImg));
    if (!ButtonText.empty()) {
      tags.AddPrepAttr("title", Escaped(ButtonText));
      tags.AddPrepAttr("alt", Escaped(ButtonText));
    }
    tags.AddPrepAttr("width", std::to_string(ImgWidth));
    tags.AddPrepAttr("height", std::to_string(ImgHeight));
  }
  tags.PrepString(ButStyle, "class");
  std::string button = tags.SetTagData("input", "", false);
  tags.ClearPrepTagAttr();
  return button;
}

std::string TXnVotes::GetVotesForm() {
  if (!Ready()) return {};
  TXnTagUtils& tags = *tag_utils_;
  // Each hidden input is finished into a string at once, because the next tag reuses the same
  // builder.
  auto hidden = [&](const char* name, const std::string& value) {
    tags.ClearPrepTagAttr();
    tags.AddPrepAttr("type", "hidden");
    tags.AddPrepAttr("name", name);
    tags.AddPrepAttr("value", value);
    return tags.SetTagData("input", "", false);
  };
  // The placeholder is written out literally; it is not replaced in this class.
  const std::string lg = hidden("lg", "<#currentlang>");
  const std::string a = hidden("a", VotesFieldId);
  const std::string t = hidden("t", VotesTmplId);
  const char* align = AlignValue(ButAlign);
  const std::string align_attr = align ? std::string(" align=\"") + align + "\"" : std::string();

  std::string body;
  if (Voteselm == 0 || Voteselm == 1) {
    body = kTableOpen;
    for (int i = 0; i < questions_.Count(); ++i) {
      const std::string number = std::to_string(i + 1);
      tags.ClearPrepTagAttr();
      // Radio buttons share one name so that the browser allows a single choice, while each check
      // box has its own and several can be sent. The value is the answer's number from 1, which
      // AddVote looks for.
      tags.AddPrepAttr("name", Voteselm == 0 ? "1" : number);
      tags.AddPrepAttr("type", Voteselm == 0 ? "radio" : "checkbox");
      tags.AddPrepAttr("value", number);
      tags.PrepString(Stlelm, "class");
      std::string input = tags.SetTagData("input", "", false);
      std::string text = Escaped(questions_.Items(i).QuestText);
      if (!Stltxtvt.empty()) {
        tags.ClearPrepTagAttr();
        tags.AddPrepAttr("class", Stltxtvt);
        text = tags.SetTagData("span", text, true);
      }
      body += "<tr><td width=\"1%\">" + input + "</td><td width=\"99%\">" + text + "</td></tr>";
    }
    body += "<tr><td colspan=\"2\"" + align_attr + ">" + Button() + "</td></tr></table>";
  } else if (Voteselm == 2) {
    std::string options;
    for (int i = 0; i < questions_.Count(); ++i) {
      tags.ClearPrepTagAttr();
      tags.AddPrepAttr("value", std::to_string(i + 1));
      // Preselecting the first option means a submitted list carries an answer even when the
      // visitor touches nothing.
      if (i == 0) tags.AddPrepAttr("selected", "selected");
      options += tags.SetTagData("option", Escaped(questions_.Items(i).QuestText), true);
    }
    tags.ClearPrepTagAttr();
    tags.AddPrepAttr("name", "select");
    tags.PrepString(Stlelm, "class");
    std::string select = tags.SetTagData("select", options, true);
    body = std::string(kTableOpen) + "<tr><td align=\"center\">" + select + "</td></tr><tr><td" + align_attr +
           ">" + Button() + "</td></tr></table>";
  }
  // The form's own attributes are gathered only now, since building the body, Button() included,
  // clears the builder. For a Voteselm other than 0, 1 or 2 the body is empty and the form holds
  // just the hidden fields.
  tags.ClearPrepTagAttr();
  tags.AddPrepAttr("method", "post");
  tags.AddPrepAttr("enctype", "application/x-www-form-urlencoded");
  tags.AddPrepAttr("action", "<#actionvotes>");
  std::string form = tags.SetTagData("form", "\r\n" + lg + "\r\n" + a + "\r\n" + t + "\r\n" + body, true);
  tags.ClearPrepTagAttr();
  return form;
}

std::string TXnVotes::AnswerList() {
  TXnTagUtils& tags = *tag_utils_;
  std::string items;
  tags.ClearPrepTagAttr();
  for (int i = 0; i < questions_.Count(); ++i) {
    items += tags.SetTagData("li", Escaped(questions_.Items(i).QuestText), true);
  }
  // Added after the loop so that the class lands on the list and not on its items.
  tags.PrepString(Stltxtres, "class");
  std::string list = tags.SetTagData("ol", items, true);
  tags.ClearPrepTagAttr();
  return list;
}

std::string TXnVotes::GetVotesResult() {
  if (!Ready()) return {};
  // Fills QuestValue of the answers already loaded, so LoadVotesField must have run; without a
  // stored row the values stay as they were, 0 for freshly loaded answers.
  LoadVotes(StringToInt(VotesFieldId));
  if (Histview != 0) return {};
  int64_t total = 0;
  for (int i = 0; i < questions_.Count(); ++i) total += questions_.Items(i).QuestValue;
  TXnTagUtils& tags = *tag_utils_;
  std::string out = kTableOpen;
  if (Qlistabove) out += Row(AnswerList()) + Row("&nbsp;");
  for (int i = 0; i < questions_.Count(); ++i) {
    const TXnQuestion& q = questions_.Items(i);
    const std::string answer = Escaped(q.QuestText);
    // With numbers or percentages shown but the text not above, this adds an empty row that
    // separates one answer's block from the next.
    if (Questabove || Shownum || Showpers) out += Row(Questabove ? answer : std::string());
    // The bar is a nested one-cell table: its width is the share of the largest count, its cell
    // carries the answer's colour, and a picture one pixel wide and LineWidth high sets the
    // height.
    if (Showline) {
      tags.ClearPrepTagAttr();
      tags.AddPrepAttr("src", "img?n=0");
      tags.AddPrepAttr("width", "1");
      tags.AddPrepAttr("height", std::to_string(LineWidth));
      tags.AddPrepAttr("border", "0");
      std::string img = tags.SetTagData("img", "", false);
      tags.ClearPrepTagAttr();
      tags.AddPrepAttr("bgcolor", q.QuestColor);
      std::string cell = tags.SetTagData("td", img, true);
      tags.ClearPrepTagAttr();
      std::string bar_row = tags.SetTagData("tr", cell, true);
      tags.AddPrepAttr("width", std::to_string(GetBarWidth(q.QuestValue)) + "%");
      tags.AddPrepAttr("border", "0");
      tags.AddPrepAttr("cellpadding", "0");
      tags.AddPrepAttr("cellspacing", "0");
      out += Row(tags.SetTagData("table", bar_row, true));
      tags.ClearPrepTagAttr();
    }
    if (Questbelow || Shownum || Showpers) {
      std::string content;
      // The break is added only when figures follow. With 3 of 4 votes the row reads: answer,
      // break, 3, [75,00%].
      if (Questbelow) content += answer + ((Shownum || Showpers) ? "<br />" : "");
      if (Shownum) content += std::to_string(q.QuestValue) + "&nbsp;";
      // One vote's share in hundredths of a percent is multiplied by the count: for 3 of 4 votes,
      // 10000 / 4 = 2500, times 3 is 7500, printed as 75,00%. The test for 0 avoids dividing by
      // zero in a poll without votes.
      if (Showpers) content += "[" + (total == 0 ? std::string("0,00%") : FormatPercent(q.QuestValue * (10000 / total))) + "]";
      out += Row(content);
    }
  }
  if (Qlistbelov) out += Row("&nbsp;") + Row(AnswerList());
  return out + "</table>";
}

bool TXnVotes::AddVote(int64_t field_id, const std::vector<std::string>& answers, const std::string& lang) {
  if (!Ready()) return false;
  LoadVotesField(field_id, lang);
  if (questions_.Count() == 0) return false;
  const std::string id = std::to_string(field_id);
  // Each round reads the row afresh and recomputes from it, as counts from an earlier round may be
  // out of date. After the last round the vote is given up and false is returned.
  for (int attempt = 0; attempt < kMaxVoteAttempts; ++attempt) {
    auto rows = run_->ReadRows("select id,votes from " + VotesTable + " where id = " + id);
    // A failed query or several rows for one id end the attempt, since there is no single row to
    // base the new counts on.
    if (!rows || rows->RowCount() > 1) return false;
    const bool stored = rows->RowCount() == 1;
    const std::string old_text = stored ? rows->Value(0, 1) : std::string();
    std::vector<std::string> old_counts = stored ? Items(old_text) : std::vector<std::string>();
    std::string counts;
    // The longer of both lists is walked, so counts beyond this language's answers are written
    // back unchanged. Voting "2" on "3;5;9;" with two answers loaded stores "3;6;9;".
    const size_t n = std::max(old_counts.size(), static_cast<size_t>(questions_.Count()));
    for (size_t i = 0; i < n; ++i) {
      int64_t value = i < old_counts.size() ? CountOf(old_counts[i]) : 0;
      if (i < static_cast<size_t>(questions_.Count())) {
        const std::string number = std::to_string(i + 1);
        // Looking the number up in the list raises an answer by one at most, even if the same
        // number was posted twice; numbers matching no answer are ignored.
        if (std::find(answers.begin(), answers.end(), number) != answers.end()) ++value;
        questions_.Items(static_cast<int>(i)).QuestValue = value;
      }
      counts += std::to_string(value) + ";";
    }
    if (stored && counts == old_text) return true;  // nothing chosen: nothing to write
    // The update repeats the old counts in its condition. If another vote changed "3;5;" to "4;5;"
    // in the meantime, no row matches, 0 rows are affected and the loop reads again instead of
    // overwriting that vote.
    TXnExecCount result =
        stored ? run_->ExecSQLWithCounts("update " + VotesTable + " set votes = " + run_->GetEscapeString(counts) +
                                         " where id = " + id + " and votes = " + run_->GetEscapeString(old_text))
               : run_->ExecSQLWithCounts("insert into " + VotesTable + " (id,votes) values (" + id + "," +
                                         run_->GetEscapeString(counts) + ")");
    // No change and no refusal means another vote came first: count again
    // on what it stored. A refused insert likewise.
    if (result.executed && result.affected_rows == 1) return true;
  }
  return false;
}

std::string TXnVotes::FormatPercent(int64_t hundredths) {
  std::string digits = std::to_string(hundredths < 0 ? 0 : hundredths);
  // Padding to three digits leaves at least one before the comma: 42 becomes "042" and prints as
  // 0,42%. Negative input is treated as 0.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits.substr(0, digits.size() - 2) + "," + digits.substr(digits.size() - 2) + "%";
}

int64_t TXnVotes::GetBarWidth(int64_t count) const {
  int64_t max = 0;
  for (int i = 0; i < questions_.Count(); ++i) max = std::max(max, questions_.Items(i).QuestValue);
  if (max == 0) return 0;
  // Scaling before the division keeps precision in whole numbers: with a maximum of 4, a count of
  // 1 gives 250000000 / 10000000 = 25, and a count of 4 gives 100. The check above keeps a zero
  // maximum out of the division.
  return count * (1000000000 / max) / 10000000;
}

}  // namespace lumen
