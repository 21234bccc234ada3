#pragma once

#include <string>
#include <vector>

#include "foundation/date_time_sql.h"

namespace lumen {

class TWebContext;
class TTagExpander;
class WebRequest;
class WebResponse;

// Public pages: the index page "/" and "/page", and rendering a page for the
// actions that answer with one. A page is a fixed skeleton built from the
// page's links (title, charset, metas, header scripts, style sheet,
// background, form validation, menu scripts) whose body is the placeholder
// of its text; the placeholders are expanded twice, then the image-preload
// call, Last-Modified and the traffic count are added.
//
// Holds references only: `context` and `expander` must outlive it.
class TPageAssembly {
 public:
  TPageAssembly(TWebContext& context, TTagExpander& expander) : m_(context), x_(expander) {}

  // "/": the host's redirection when one is configured, else the index page.
  void IndexAction(const WebRequest& request, WebResponse& response);
  // "/page": the page of the query's id in the query's language (lg, two
  // lower-case letters of a known language; the host's default language
  // otherwise). An id that names no page shows the empty page with 404.
  void PageAction(const WebRequest& request, WebResponse& response);

  // The skeleton of page `page_id` in `lang`, or the empty page when the
  // page has no text or no page row in that language. Records a visit of
  // `request` when the page asks for statistics.
  std::string BuildPage(const WebRequest& request, const std::string& suffix, const std::string& host,
                        const std::string& lang, const std::string& page_id);
  // Skeleton, both expansions, preload call and outgoing traffic of a page
  // for an action that writes its own reply (no Last-Modified).
  std::string RenderPage(const WebRequest& request, const std::string& suffix, const std::string& host,
                         const std::string& lang, const std::string& page_id);
  // Inserts the visit record of `request` for the page.
  void AddVisit(const WebRequest& request, const std::string& page_id, const std::string& lang);
  // The newest modification time of the texts shown (PageIds); false when
  // there is none.
  bool GetLastModified(CivilDateTime& when);
  // The body tag that preloads the rollover pictures; false when the page
  // has none.
  bool GetPreloadBody(std::string& body_tag);
  // Message `index` (0 to 5) of the form-validation script in the page's
  // language: [formvalid] LANG:N, else the built-in text.
  std::string GetValidationMessage(int index);

 private:
  // Steps shared by "/" and "/page" once page id and language are known.
  void AnswerPage(const WebRequest& request, WebResponse& response);
  // The request prologue of "/" and "/page": the context's, then the host,
  // the incoming traffic and the server path.
  void BeginPageRequest(const WebRequest& request);
  // Forgets the runners' failures, so that a page missing afterwards is
  // known to be missing.
  void ClearDatabaseErrors();
  // Both expansions and the preload call.
  void Expand(std::string& page);
  void IdentifyVisitor(const WebRequest& request);
  std::string CharsetLabel(const std::string& suffix, const std::string& host, int lang_no);
  void AddMetaLines(const std::string& suffix, const std::vector<std::string>& ids);
  void AddScriptLines(const std::string& suffix, const std::vector<std::string>& ids);
  void AddBackgroundLines(const std::string& suffix, int back_id);

  TWebContext& m_;
  TTagExpander& x_;
  bool page_missing_ = false;
};

}  // namespace lumen
