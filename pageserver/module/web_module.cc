/*
 * Runs the module in one of two ways: answering a CGI request through the dispatcher, or
 * rebuilding a site's search data from the command line. Both point the context's log at the
 * caller's stream first, and at the end close the shared database connection and set the log back
 * to std::cerr.
 */
#include "pageserver/module/web_module.h"

#include <iostream>

#include "pageserver/pages/page_assembly.h"
#include "pageserver/request/gallery_text_index.h"
#include "pageserver/request/search_count_cache.h"
#include "pageserver/request/search_index.h"
#include "platform/web/cgi_application.h"

namespace lumen {

TWebM::TWebM() { RegisterActions(*this); }

int TWebM::Run(const CgiEnvironment& env, std::istream& in, std::ostream& out, std::ostream& log) {
  context_.SetLog(log);
  // One read of lumgate.ini serves the whole request; the next request reads
  // the file again.
  struct HeldConfig {
    // The destructor releases the file on every way out of Run, including an exception, and on a
    // normal return only after the connection is closed.
    TGateConfig& config;
    explicit HeldConfig(TGateConfig& c) : config(c) { config.HoldFile(); }
    ~HeldConfig() { config.ReleaseFile(); }
  } held(context_.Config());
  const int code = CgiApplication(dispatcher_).Run(env, in, out, log);
  context_.SetLog(std::cerr);
  // Flushing before the close lets the reply leave without waiting for the database.
  out.flush();
  // The reply is out: the request's database work is done.
  context_.SharedConnection().Close();
  return code;
}

int TWebM::RebuildSearchIndex(const std::string& host, std::ostream& out, std::ostream& log) {
  context_.SetLog(log);
  WebRequest request;
  request.host = host;
  // A request holding nothing but the host is enough to set up the frame, from which the table
  // suffix is read next.
  context_.BeginRequest(request);
  const std::string& suffix = context_.Frame().suffix;
  // The three steps run regardless of each other's result, so one that returns false does not keep
  // the rest from being tried.
  const bool done = TSearchIndex(context_.XnRun(), suffix).Rebuild();
  const bool galleries_done = TGalleryTextIndex(context_.XnRun(), suffix).Rebuild();
  const bool counts_kept = TSearchCountCache(context_.XnRun(), suffix).Install();
  context_.SharedConnection().Close();
  context_.SetLog(std::cerr);
  if (!done) {
    log << "lumgate: the search index of the tables search" << suffix
        << " was not rebuilt (see the messages above); searches read every text until it is\n";
  } else {
    out << "lumgate: search index of the tables search" << suffix << " rebuilt\n";
  }
  if (!galleries_done) {
    log << "lumgate: the key of the galleries that the texts of the table text" << suffix
        << " show was not rebuilt (see the messages above); a search reads every text to link a gallery item\n";
  } else {
    out << "lumgate: key of the galleries shown by the texts of the table text" << suffix << " rebuilt\n";
  }
  if (!counts_kept) {
    log << "lumgate: the triggers that keep search totals on the tables search" << suffix << ", meta" << suffix
        << ", used" << suffix << " and gallerydetail" << suffix
        << " were not created (see the messages above); every search counts its hits\n";
  } else {
    out << "lumgate: search totals are kept until the searched tables change\n";
  }
  // Two successes out of three still give 1: the exit code is 0 only when all three flags are
  // true.
  return done && galleries_done && counts_kept ? 0 : 1;
}

void TWebM::WebMindexAction(const WebRequest& request, WebResponse& response, bool&) {
  TPageAssembly(context_, context_.Expander()).IndexAction(request, response);
}

}  // namespace lumen
