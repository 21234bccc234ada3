#pragma once

#include <string>
#include <string_view>

#include "platform/web/web_fields.h"

namespace lumen {

// The boundary named by a "multipart/form-data; boundary=..." content type
// (quotes removed); empty when the type is another one or names none.
std::string MultipartBoundary(std::string_view content_type);

// Appends the fields of a multipart/form-data body (RFC 7578) to `fields`,
// in the order of its parts. A field part gives its bytes as the value; a
// file part gives the file name it was sent under, and its bytes are
// dropped: forms store and mail text, never files. A part without a name is
// skipped. False (with `fields` left as it was) when the body is not a
// multipart body of that boundary: no delimiter, a part without its header
// end, or no closing delimiter.
bool ParseMultipartForm(std::string_view body, std::string_view boundary, WebFields& fields);

}  // namespace lumen
