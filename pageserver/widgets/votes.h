#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumen {

class TXnTagUtils;
class TXnWebColor;
class TXnRun;
class TPatternCount;
class TPartitionString;
class TXnHexRuntime;
class TXnHttpCoder;
class TXnVotes;

// One answer of a poll.
class TXnQuestion {
 public:
  TXnQuestion() = default;
  std::string QuestText;   // the answer
  std::string QuestColor;  // bar colour "#RRGGBB"
  int64_t QuestValue = 0;  // votes counted
};

// The answers of a poll, in order; owned by their TXnVotes.
class TXnQuestions {
 public:
  explicit TXnQuestions(TXnVotes* owner) : owner_(owner) {}
  TXnVotes* GetOwner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TXnQuestion& Items(int index) { return items_.at(static_cast<size_t>(index)); }
  const TXnQuestion& Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  TXnQuestion& Add() { return items_.emplace_back(); }
  void Clear() { items_.clear(); }

 private:
  TXnVotes* owner_;
  std::vector<TXnQuestion> items_;
};

// A poll: its answers in one language (table VotesFieldTable), how its form
// and results look (a "vot" template in TemplateTable) and the vote counts
// shared by all its languages (VotesTable). The table names carry the
// host's suffix; users set them before use.
//
// The companion components are not owned and must outlive the poll; while
// any of them is missing, loading and counting do nothing.
class TXnVotes {
 public:
  TXnVotes() : questions_(this) { SetDefaults(); }
  TXnVotes(const TXnVotes&) = delete;
  TXnVotes& operator=(const TXnVotes&) = delete;

  // --- companions ------------------------------------------------------
  void SetXnTagUtils(TXnTagUtils* v) { tag_utils_ = v; }
  void SetXnWebColor(TXnWebColor* v) { web_color_ = v; }
  void SetXnRun(TXnRun* v) { run_ = v; }
  void SetPatternCount(TPatternCount* v) { pattern_count_ = v; }
  void SetPartitionString(TPartitionString* v) { partition_string_ = v; }
  void SetXnHexRuntime(TXnHexRuntime* v) { hex_runtime_ = v; }
  void SetXnHttpCoder(TXnHttpCoder* v) { http_coder_ = v; }

  // --- what and where --------------------------------------------------
  std::string TemplateTable, VotesFieldTable, VotesTable;
  std::string VotesFieldId, VotesTmplId;
  TXnQuestions& Questions() { return questions_; }

  // --- template settings -------------------------------------------------
  std::string Stltxtvt;   // class of the answer texts in the form
  std::string Stlelm;     // class of the inputs and the select list
  std::string Stltxtres;  // class of the answer list in the results
  int Histview = 0;       // 0 bar table; anything else shows no results
  bool Shownum = true, Showpers = true, Showline = true;
  bool Questabove = false, Questbelow = true, Qlistabove = false, Qlistbelov = false;
  bool Sendmail = false;
  int Pgresultid = 0;  // page after voting
  int Emailid = 0;     // mail link of the notice
  int Restrict = 1;    // days the poll cookie lasts; 0 none
  int Voteselm = 0;    // 0 radio buttons, 1 check boxes, 2 a select list
  std::string ButStyle;
  int ButAlign = 0;    // 0 plain, 1 left, 2 center, 3 right
  int LineWidth = 10;  // bar height in pixels
  // --- the button ----------------------------------------------------------
  std::string ButtonText;
  int ButImg = 0;  // picture id; 0 a text button
  int ImgWidth = 1, ImgHeight = 1;

  // Answers, colours and button of poll `field_id` in `lang`; without rows
  // nothing changes.
  void LoadVotesField(int64_t field_id, const std::string& lang);
  // The settings of template `template_id`, or the defaults without rows.
  void LoadTemplate(int64_t template_id);
  void SetDefaults();
  // The stored counts into the answers, by position.
  void LoadVotes(int64_t field_id);

  // The poll's form, posting to "<#actionvotes>".
  std::string GetVotesForm();
  // The results (bar table); empty unless Histview is 0.
  std::string GetVotesResult();

  // Counts one vote of poll `field_id`: every answer whose number (from 1)
  // is one of `answers` rises by one. The answers are loaded in `lang` first;
  // a poll without answers in that language counts nothing. The stored row
  // changes by one statement that applies only to the counts it was computed
  // from (retried when another vote came in between), so concurrent votes
  // are never lost; counts stored beyond this language's answers are kept.
  // False when the vote could not be stored.
  bool AddVote(int64_t field_id, const std::vector<std::string>& answers, const std::string& lang);

  // Hundredths as a percentage: "0,05%" for 5, "33,33%" for 3333.
  static std::string FormatPercent(int64_t hundredths);
  // Bar width in percent of the largest count; 0 when every count is 0.
  int64_t GetBarWidth(int64_t count) const;

 private:
  bool Ready() const;
  // The ";"-ended items of `text`.
  std::vector<std::string> Items(const std::string& text);
  std::string Escaped(const std::string& text);
  std::string Button();
  std::string AnswerList();

  TXnTagUtils* tag_utils_ = nullptr;
  TXnWebColor* web_color_ = nullptr;
  TXnRun* run_ = nullptr;
  TPatternCount* pattern_count_ = nullptr;
  TPartitionString* partition_string_ = nullptr;
  TXnHexRuntime* hex_runtime_ = nullptr;
  TXnHttpCoder* http_coder_ = nullptr;
  TXnQuestions questions_;
};

}  // namespace lumen
