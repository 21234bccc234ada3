#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

// A form post body built field by field: "name=value" pairs joined by "&", in
// the order they are added, with no trailing line break. Values added with
// Add go out as given (identifiers, numbers, table names, mode words); values
// added with AddEncoded are form-encoded byte by byte (letters and digits
// kept, a blank as "+", every other byte as "%" and two upper-case hex
// digits).
class FormBody {
 public:
  FormBody& Add(std::string_view name, std::string_view value);
  FormBody& Add(std::string_view name, int64_t value);
  FormBody& AddEncoded(std::string_view name, std::string_view value);

  const std::string& Text() const { return text_; }
  std::string Release() { return std::move(text_); }

 private:
  void StartField(std::string_view name);

  std::string text_;
};

// The form encoding of one value, as AddEncoded applies it.
std::string FormEncode(std::string_view value);

}  // namespace lumen
