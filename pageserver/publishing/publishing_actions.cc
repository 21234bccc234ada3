// The publishing action items of the web module; each hands the request to
// the endpoint that owns it.
#include "pageserver/publishing/object_upload.h"
#include "pageserver/publishing/publishing_endpoints.h"
#include "pageserver/publishing/stat_download.h"
#include "pageserver/publishing/traffic_download.h"
#include "pageserver/request/web_module.h"

namespace lumen {

// As in the other handlers here, the bool parameter is unnamed and keeps the value the caller gave
// it.
void TWebM::WebMpassAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishPassAction(*this, request, response);
}

// No password test is needed here: PublishSelectAction starts with BeginPublishing and returns
// without a reply when that refuses.
void TWebM::WebMselectAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishSelectAction(*this, request, response);
}

void TWebM::WebMdeleteAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishDeleteAction(*this, request, response);
}

void TWebM::WebMsetindexpageAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishSetIndexAction(*this, request, response);
}

// The table is chosen by the posted kind, which the endpoint checks with IsUploadKind.
void TWebM::WebMinputhttpAction(const WebRequest& request, WebResponse& response, bool&) {
  UploadInputAction(*this, request, response);
}

// Takes the same form fields as the action above, but the endpoint ignores every kind except web
// objects.
void TWebM::WebMinputhttpwAction(const WebRequest& request, WebResponse& response, bool&) {
  UploadWebObjectAction(*this, request, response);
}

void TWebM::WebMStatisticAction(const WebRequest& request, WebResponse& response, bool&) {
  StatisticAction(*this, request, response);
}

void TWebM::WebMUsersAction(const WebRequest& request, WebResponse& response, bool&) {
  UsersAction(*this, request, response);
}

void TWebM::WebMTrafficAction(const WebRequest& request, WebResponse& response, bool&) {
  TrafficAction(*this, request, response);
}

}  // namespace lumen
