// The publishing action items of the web module; each hands the request to
// the endpoint that owns it.
#include "pageserver/module/web_module.h"
#include "pageserver/publishing/object_upload.h"
#include "pageserver/publishing/publishing_endpoints.h"
#include "pageserver/publishing/stat_download.h"
#include "pageserver/publishing/traffic_download.h"

namespace lumen {

// The endpoints here are free functions that get the context but no expander argument, unlike the
// page and object actions. State they share has to travel in the context.
void TWebM::WebMpassAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishPassAction(context_, request, response);
}

void TWebM::WebMselectAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishSelectAction(context_, request, response);
}

void TWebM::WebMdeleteAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishDeleteAction(context_, request, response);
}

void TWebM::WebMsetindexpageAction(const WebRequest& request, WebResponse& response, bool&) {
  PublishSetIndexAction(context_, request, response);
}

// Bound to "/in"; the similar "/inw" goes to UploadWebObjectAction instead, so a change to one
// upload path does not reach the other.
void TWebM::WebMinputhttpAction(const WebRequest& request, WebResponse& response, bool&) {
  UploadInputAction(context_, request, response);
}

void TWebM::WebMinputhttpwAction(const WebRequest& request, WebResponse& response, bool&) {
  UploadWebObjectAction(context_, request, response);
}

void TWebM::WebMStatisticAction(const WebRequest& request, WebResponse& response, bool&) {
  StatisticAction(context_, request, response);
}

// The only action in this group registered for any method; the others are reached by POST alone,
// so UsersAction cannot take the method for granted.
void TWebM::WebMUsersAction(const WebRequest& request, WebResponse& response, bool&) {
  UsersAction(context_, request, response);
}

void TWebM::WebMTrafficAction(const WebRequest& request, WebResponse& response, bool&) {
  TrafficAction(context_, request, response);
}

}  // namespace lumen
