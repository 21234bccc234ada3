#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/core/base/prompt_service.h"

namespace lumen::testing {

// A prompt service that records every question and gives the scripted
// answers in order. A question beyond the script fails the test with an
// exception rather than blocking.
class ScriptedPrompt : public TXnPromptService {
 public:
  struct Question {
    std::string text;
    std::string caption;
    unsigned flags;
  };

  explicit ScriptedPrompt(std::deque<int> answers = {}) : answers_(std::move(answers)) {}

  void Answer(int code) { answers_.push_back(code); }
  const std::vector<Question>& Asked() const { return asked_; }
  size_t Unused() const { return answers_.size(); }

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    asked_.push_back({text, caption, flags});
    if (answers_.empty()) throw std::logic_error("unexpected question: " + text);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

 private:
  std::deque<int> answers_;
  std::vector<Question> asked_;
};

}  // namespace lumen::testing
