/*
 * Picks the new state of "OK" from the stage and status in a fixed order of cases; nullopt leaves
 * the button as it is.
 */
#include "editor/core/admin/login_rules.h"

namespace lumen {

std::optional<bool> LoginOkEnabled(const TXnAuthorization& auth, const TXnLoginInput& in) {
  const TXnAuthorizationStage stage = auth.Stage();
  if (stage == xnastgLogin && auth.HasStatus(xnasNotLogin)) {
    if (!in.LoginFilled) return false;
    if (in.ProfileChosen) return true;
    return std::nullopt;
  }
  if (stage == xnastgPassword && auth.HasStatus(xnasNotPassword)) return in.PasswordFilled;
  if (stage == xnastgPassword && auth.HasStatus(xnasBadPassword) && in.PasswordFilled)
    return auth.PassRetype();
  // A bad password with an empty field ends here too.
  return std::nullopt;
}

}  // namespace lumen
