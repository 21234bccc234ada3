#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/publishing/publishing_requests.h"
#include "editor/publishing/site_password.h"
#include "editor/publishing/upload_fields.h"

namespace lumen {

// Objects travel in parts of at most this many bytes, counted before form
// encoding (which can triple binary data).
constexpr size_t kPublishingPartLength = 65534;

// `data` cut into consecutive parts of kPublishingPartLength bytes, the last
// one shorter. An empty value still makes one (empty) part. The views point
// into `data`, which must outlive them. Bytes are never dropped or altered.
std::vector<std::string_view> CutIntoParts(std::string_view data);

// Where one family uploads.
struct UploadTarget {
  std::string web_table;         // "t"
  std::string in_path = "in";    // "in" or "inw"; empty means "in"
  std::string object_mode;       // "mode" of the delete-before request; empty sends none
  bool use_del_before = false;   // drop surplus parts before each pass
};

using RequestSink = std::function<void(const PublishingRequest&)>;
// Gives the object's data for pass `pass` (0-based), converted into the
// server's form; called once per pass, in order, right before that pass's
// requests are handed out.
using PassConverter = std::function<std::string(size_t pass)>;

// Hands every request of one object's upload to `send`, in sending order.
// `fields` must already hold the object's id, version and name. Passes: one
// per entry of `lang_labels` (each label begins with its two-letter language
// code, sent as "lg"), or a single pass without "lg" when the list is empty.
// Per pass: the data is cut into N parts; with use_del_before first
// "/del" t [&lg] &ps &id [&mode] &queue=N, then for r = 1..N the upload
// count=N &t [&lg] &ps and the fields for part r. Each pass counts its own
// parts. Exceptions from `convert` or `send` end the upload and propagate.
void ForEachUploadRequest(const UploadTarget& target, const SitePassword& password,
                          const TXnHtmlInCollection& fields,
                          const std::vector<std::string>& lang_labels,
                          const PassConverter& convert, const RequestSink& send);

// The single upload of an object that is stored as a name only (a
// downloadable file kept as a path): count=1 &t &ps and the fields with an
// empty data part; no language, no delete-before.
PublishingRequest NameOnlyUploadRequest(const UploadTarget& target,
                                        const SitePassword& password,
                                        const TXnHtmlInCollection& fields);

}  // namespace lumen
