/*
 * Shows polls inside a page and handles the votes posted from them. Both paths create a fresh
 * TXnVotes, wire it up with SetUpVotes and only then load from the database. The placeholder path
 * returns markup. The POST path loads the template before anything else, because its settings
 * decide the cookie's lifetime, the notice and the result page.
 */
#include "pageserver/widgets/vote_action.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "foundation/local_clock.h"
#include "foundation/text_helpers.h"
#include "pageserver/request/request_context.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/form_mail.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "pageserver/visitors/visitor_block.h"
#include "pageserver/widgets/votes.h"

namespace lumen {
namespace {

// A cookie that outlives any poll; keeps the expiry a representable date.
constexpr int kMaxRestrictDays = 36500;

}  // namespace

// Must run before any load, since a TXnVotes lacking a component loads nothing. The poll keeps
// pointers into the context and must not outlive it, while the table names are fixed from the
// suffix the frame has at this moment.
void SetUpVotes(TXnVotes& votes, TRequestContext& context) {
  votes.SetXnTagUtils(&context.XnTagUtils());
  votes.SetXnWebColor(&context.XnWebColor());
  votes.SetXnRun(&context.XnRun());
  votes.SetPatternCount(&context.PatternCount());
  votes.SetPartitionString(&context.PartitionString());
  votes.SetXnHexRuntime(&context.XnHexRuntime());
  votes.SetXnHttpCoder(&context.XnHttpCoder());
  const std::string& suffix = context.Frame().suffix;
  votes.TemplateTable = "tmpl" + suffix;
  votes.VotesFieldTable = "votesfield" + suffix;
  votes.VotesTable = "votes" + suffix;
}

std::string VotesBlock(TRequestContext& context, const TVotesCall& call) {
  // A poll of its own per placeholder: answers never carry over from
  // another poll on the page.
  TXnVotes votes;
  SetUpVotes(votes, context);
  // GetVotesResult finds the counts by this text, and GetVotesForm posts both ids back as the
  // hidden fields a and t.
  votes.VotesFieldId = std::to_string(call.votes_id);
  votes.VotesTmplId = std::to_string(call.template_id);
  votes.LoadVotesField(call.votes_id, call.language);
  votes.LoadTemplate(call.template_id);
  return call.results ? votes.GetVotesResult() : votes.GetVotesForm();
}

void TVoteAction::Run(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  TRequestFrame& f = m_.Frame();
  f.host = request.host;
  f.server_path = m_.GetServerPath();
  f.visitor_id = -1;
  const WebFields& body = request.content_fields;
  const std::string lang = body.Value("lg");
  f.language = IsLanguageCode(lang) ? lang : m_.GetDefaultLang(f.host);
  const std::string poll = body.Value("a");
  std::vector<std::string> answers;
  // Answers are collected by value, not by field name: radio buttons, check boxes and the select
  // list use different names but post the answer's number, so 1=2 and select=2 both yield "2".
  for (int i = 0; i < body.Count(); ++i) {
    const std::string& name = body.Name(i);
    // The click position of an image button is no answer.
    if (EqualsIgnoreCase(name, "lg") || EqualsIgnoreCase(name, "a") || EqualsIgnoreCase(name, "t") ||
        EqualsIgnoreCase(name, "imagefield.x") || EqualsIgnoreCase(name, "imagefield.y")) {
      continue;
    }
    answers.push_back(body.ValueAt(i));
  }

  TXnVotes votes;
  SetUpVotes(votes, m_);
  // An id that does not parse becomes 0. If no template has that id, the defaults apply: a one-day
  // cookie, no notice and no result page.
  std::optional<int64_t> template_id = ParseRequestId(body.Value("t"));
  votes.LoadTemplate(template_id ? *template_id : 0);

  std::optional<int64_t> poll_id = ParseRequestId(poll);
  const std::string poll_text = poll_id ? std::to_string(*poll_id) : std::string();
  if (poll_id && request.cookie_fields.Value(kPollCookieName) != poll_text) {
    votes.AddVote(*poll_id, answers, f.language);
    if (votes.Restrict > 0) {
      auto expires = LocalTimeToSys(m_.Now()) + std::chrono::days{std::min(votes.Restrict, kMaxRestrictDays)};
      response.AddCookie(WebCookie{kPollCookieName, poll_text, expires, true});
    }
  }

  if (votes.Sendmail && votes.Emailid > 0) {
    const std::string notice = "Voted ID = \"" + EscapeHtml(poll) + "\"";
    TFormMail mail(m_.XnRun(), f.suffix);
    // A failed mail must not cost the voter the result page, so the error is recorded, the notice
    // is kept through SaveForm and the request goes on.
    try {
      mail.SendMail(std::to_string(votes.Emailid), notice, "");
    } catch (const std::exception& e) {
      m_.RecordFailure("poll notice of link " + std::to_string(votes.Emailid) + " not sent: " + e.what());
      mail.SaveForm(std::to_string(votes.Emailid), "[Sendmail Error:] \r\n" + notice);
    }
  }

  if (votes.Pgresultid > 0) {
    TVisitorAccounts accounts(m_.XnRun(), m_.XnStringsList(), f.suffix);
    // The visitor and groups are settled before render_ runs, because the page is rendered after
    // the shared frame has been filled; -1 stays when nobody is found.
    f.visitor_id = accounts.FindUser(request.cookie_fields.Value(kLoginCookieName),
                                     request.cookie_fields.Value(kPasswordCookieName), 4);
    if (f.visitor_id >= 0) accounts.LoadUserGroups(f.visitor_id);
    response.SetContent(render_(std::to_string(votes.Pgresultid), f.language));
  }
}

}  // namespace lumen
