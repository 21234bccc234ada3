#pragma once

#include <optional>

#include "foundation/authorization.h"

namespace lumen {

// What the login dialog knows when "Login" or "Password" changes.
struct TXnLoginInput {
  bool LoginFilled = false;     // "Login" not empty
  bool ProfileChosen = false;   // a profile is chosen in "Connections"
  bool PasswordFilled = false;  // "Password" not empty
};

// The new enabled state of "OK" after a change of "Login" or "Password", or
// nothing when the button keeps its state. The stage, the status set and
// whether another password try is allowed are the login component's.
std::optional<bool> LoginOkEnabled(const TXnAuthorization& auth, const TXnLoginInput& input);

}  // namespace lumen
