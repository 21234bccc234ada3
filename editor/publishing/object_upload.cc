/*
 * Turns one object's upload into an ordered run of requests and hands each to a sink, so the
 * sending itself stays with the caller. Each pass converts the data afresh, cuts the result into
 * parts and builds one request per part, repeating the part count in each. A delete request can go
 * ahead of the parts of its pass.
 */
#include "editor/publishing/object_upload.h"

#include "foundation/text_helpers.h"

namespace lumen {
namespace {

std::string_view InPath(const UploadTarget& target) {
  return target.in_path.empty() ? std::string_view("in") : std::string_view(target.in_path);
}

PublishingRequest PartRequest(const UploadTarget& target, const SitePassword& password,
                              const TXnHtmlInCollection& fields, std::string_view lang_code,
                              size_t part, const std::vector<std::string_view>& parts) {
  FormBody body;
  body.Add("count", static_cast<int64_t>(parts.size())).Add("t", target.web_table);
  if (!lang_code.empty()) body.Add("lg", lang_code);
  password.AppendTo(body);
  fields.AppendTo(body, part, parts);
  return PublishingRequest{std::string(InPath(target)), body.Release()};
}

}  // namespace

std::vector<std::string_view> CutIntoParts(std::string_view data) {
  std::vector<std::string_view> parts;
  parts.reserve(data.size() / kPublishingPartLength + 1);
  // Testing after the cut gives empty data its one part, yet adds no empty part at an exact
  // multiple: 131068 bytes make two parts, 65535 bytes make parts of 65534 and 1.
  do {
    parts.push_back(data.substr(0, kPublishingPartLength));
    data.remove_prefix(parts.back().size());
  } while (!data.empty());
  return parts;
}

void ForEachUploadRequest(const UploadTarget& target, const SitePassword& password,
                          const TXnHtmlInCollection& fields,
                          const std::vector<std::string>& lang_labels,
                          const PassConverter& convert, const RequestSink& send) {
  const int64_t key = StringToInteger(fields.GetForeignKey(), 0);
  const size_t passes = lang_labels.empty() ? 1 : lang_labels.size();
  for (size_t pass = 0; pass < passes; ++pass) {
    std::string lang_code =
        pass < lang_labels.size() ? LeftString(lang_labels[pass], 2) : std::string();
    std::string data = convert(pass);
    // The parts are views into `data`, which must stay unchanged until the last send of this pass.
    std::vector<std::string_view> parts = CutIntoParts(data);
    if (target.use_del_before) {
      send(DeleteBeforeRequest(target.web_table, lang_code, password, key,
                               target.object_mode, static_cast<int64_t>(parts.size())));
    }
    for (size_t part = 1; part <= parts.size(); ++part) {
      send(PartRequest(target, password, fields, lang_code, part, parts));
    }
  }
}

PublishingRequest NameOnlyUploadRequest(const UploadTarget& target,
                                        const SitePassword& password,
                                        const TXnHtmlInCollection& fields) {
  // One default view is one empty part, so the request carries count=1.
  const std::vector<std::string_view> one_empty_part(1);
  return PartRequest(target, password, fields, "", 1, one_empty_part);
}

}  // namespace lumen
