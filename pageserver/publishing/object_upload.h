#pragma once

#include <string>
#include <vector>

#include "pageserver/publishing/upload_request.h"

namespace lumen {

class TWebContext;
class WebRequest;
class WebResponse;

// "/in": stores one part of an object of an upload kind (IsUploadKind) into
// the table of its kind, updating the row of the same key or inserting it,
// and keeps the derived rows current (search rows, page links, the text's
// template link, gallery details, site-structure items, a visitor's status).
// The first part of an object drops the parts above the new part count
// (for pages and poll fields only in the upload's language). Nothing is
// stored on a refused password, a table outside the upload kinds, or a
// number that the kind needs and that is not one. The reply stays empty.
void UploadInputAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// "/inw": the same for one part of a web object (table "webobject" only);
// no derived rows.
void UploadWebObjectAction(TWebContext& context, const WebRequest& request, WebResponse& response);

// Stores the part as the table statements of its kind (surplus parts, then
// update or insert). Derived rows are not touched. False when the kind is
// not stored this way or a needed field is missing; nothing runs then.
bool StorePart(TWebContext& context, const TUploadRequest& part);

// The statements that drop an object's parts above its new part count, and
// the search rows of the dropped parts of texts and pages; none when `part`
// does not start an object or its kind keeps no parts.
std::vector<std::string> SurplusPartsStatements(const std::string& suffix, const TUploadRequest& part);

}  // namespace lumen
