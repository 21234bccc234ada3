/*
 * Scrambles the typed password, then form-encodes the result, once at construction; an empty field
 * name becomes "ps".
 */
#include "editor/publishing/site_password.h"

namespace lumen {

SitePassword::SitePassword(std::string_view typed, const TXnSCoder& coder,
                           std::string_view field_name)
    : field_name_(field_name.empty() ? std::string_view("ps") : field_name),
      value_(typed.empty() ? std::string() : FormEncode(coder.Encrypt(typed))) {}

}  // namespace lumen
