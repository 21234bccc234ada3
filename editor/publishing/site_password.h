#pragma once

#include <string>
#include <string_view>

#include "editor/publishing/form_body.h"
#include "foundation/scrambler.h"

namespace lumen {

// The password field of every publishing request: the site password as
// typed, scrambled with the editor's scrambler and form-encoded. Only the
// ready field value is kept; it is never logged. An empty password gives an
// empty value.
class SitePassword {
 public:
  // No password: the field goes out empty.
  SitePassword() = default;
  // `coder` must be set up as the page server's (cosine mode, default
  // tables); it is only read during the call.
  SitePassword(std::string_view typed, const TXnSCoder& coder,
               std::string_view field_name = "ps");

  const std::string& FieldName() const { return field_name_; }
  const std::string& Value() const { return value_; }
  // Appends the field to `body`.
  void AppendTo(FormBody& body) const { body.Add(field_name_, value_); }

 private:
  std::string field_name_ = "ps";
  std::string value_;  // scrambled and form-encoded
};

}  // namespace lumen
