#include "pageserver/module/web_module.h"

#include <iostream>

#include "pageserver/pages/page_assembly.h"
#include "pageserver/request/search_index.h"
#include "platform/web/cgi_application.h"

namespace lumen {

TWebM::TWebM() { RegisterActions(*this); }

int TWebM::Run(const CgiEnvironment& env, std::istream& in, std::ostream& out, std::ostream& log) {
  context_.SetLog(log);
  // One read of lumgate.ini serves the whole request; the next request reads
  // the file again.
  struct HeldConfig {
    TGateConfig& config;
    explicit HeldConfig(TGateConfig& c) : config(c) { config.HoldFile(); }
    ~HeldConfig() { config.ReleaseFile(); }
  } held(context_.Config());
  const int code = CgiApplication(dispatcher_).Run(env, in, out, log);
  context_.SetLog(std::cerr);
  out.flush();
  // The reply is out: the request's database work is done.
  context_.SharedConnection().Close();
  return code;
}

int TWebM::RebuildSearchIndex(const std::string& host, std::ostream& out, std::ostream& log) {
  context_.SetLog(log);
  WebRequest request;
  request.host = host;
  context_.BeginRequest(request);
  const std::string& suffix = context_.Frame().suffix;
  const bool done = TSearchIndex(context_.XnRun(), suffix).Rebuild();
  context_.SharedConnection().Close();
  context_.SetLog(std::cerr);
  if (!done) {
    log << "lumgate: the search index of the tables search" << suffix
        << " was not rebuilt (see the messages above); searches read every text until it is\n";
    return 1;
  }
  out << "lumgate: search index of the tables search" << suffix << " rebuilt\n";
  return 0;
}

void TWebM::WebMindexAction(const WebRequest& request, WebResponse& response, bool&) {
  TPageAssembly(context_, context_.Expander()).IndexAction(request, response);
}

}  // namespace lumen
