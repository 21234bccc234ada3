#pragma once

#include <cstdint>
#include <string>

#include "pageserver/visitors/account_operations.h"

namespace lumen {

class TRequestContext;
class TXnVotes;
class WebRequest;
class WebResponse;

// What a "<#votes=VID;TID>" or "<#votesresult=VID;TID>" placeholder asks of
// the poll component.
struct TVotesCall {
  int64_t votes_id = 0;     // VID, 0 when not a number
  int64_t template_id = 0;  // TID, 0 when not a number
  std::string language;
  bool results = false;     // "#votesresult": the results, not the form
};

// Name of the poll cookie: the id of the last poll voted on.
inline constexpr char kPollCookieName[] = "EAD9EB0D286570EB65B50C88963D8337";

// Gives `votes` the context's companion components and the three tables of
// the request's site (base names plus the frame's suffix).
void SetUpVotes(TXnVotes& votes, TRequestContext& context);

// "<#votes=...>" and "<#votesresult=...>": the poll form or its results.
std::string VotesBlock(TRequestContext& context, const TVotesCall& call);

// "/vote" (POST): counts the vote of the body's answers for poll "a" unless
// the poll cookie names that poll already, sets the cookie for the
// template's number of days, mails the template's notice and answers with
// the template's result page (the empty reply without one).
//
// Holds references only; `context` must outlive it.
class TVoteAction {
 public:
  TVoteAction(TRequestContext& context, TPageRenderer render) : m_(context), render_(std::move(render)) {}

  void Run(const WebRequest& request, WebResponse& response);

 private:
  TRequestContext& m_;
  TPageRenderer render_;
};

}  // namespace lumen
