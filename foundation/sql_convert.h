#pragma once

#include <string>
#include <string_view>

namespace lumen {

// Self-contained string escaper. Its set differs from the runner's: it also
// escapes Ctrl-Z (as \Z) and leaves tab alone.
class TXnSQLConvert {
 public:
  const std::string& InString() const { return in_string_; }
  // With Auto on, also runs Activate and drops its result.
  void SetInString(std::string value);
  // Never filled.
  const std::string& EscapeString() const { return escape_string_; }
  bool Auto() const { return auto_; }
  void SetAuto(bool value) { auto_ = value; }

  // InString with a backslash before NUL, line feed, carriage return, Ctrl-Z,
  // double quote, single quote and backslash; NUL, line feed, carriage return
  // and Ctrl-Z are written behind it as 0, n, r and Z.
  std::string Activate() const;

 private:
  std::string in_string_;
  std::string escape_string_;
  bool auto_ = false;
};

}  // namespace lumen
