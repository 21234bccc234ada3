/*
 * Builds a form post body in one string: each field is started with its separator and name, then
 * its value is appended, raw or encoded.
 */
#include "editor/publishing/form_body.h"

#include "foundation/http_coder.h"

namespace lumen {

std::string FormEncode(std::string_view value) {
  return TXnHttpCoder().HttpEncoder(value);
}

void FormBody::StartField(std::string_view name) {
  if (!text_.empty()) text_ += '&';
  // The name is not encoded, whichever way the value is added.
  text_ += name;
  text_ += '=';
}

FormBody& FormBody::Add(std::string_view name, std::string_view value) {
  StartField(name);
  text_ += value;
  return *this;
}

FormBody& FormBody::Add(std::string_view name, int64_t value) {
  // The temporary string lives until the inner Add returns.
  return Add(name, std::string_view(std::to_string(value)));
}

FormBody& FormBody::AddEncoded(std::string_view name, std::string_view value) {
  StartField(name);
  text_ += FormEncode(value);
  return *this;
}

}  // namespace lumen
