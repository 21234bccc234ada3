#pragma once

namespace lumen::testing {

// A TCP port on 127.0.0.1 that was free a moment ago (the kernel's pick for
// a socket bound to port 0). Another process may take it before the caller
// binds it: callers that start a server on it retry with a new port when the
// start fails. Throws std::runtime_error when no socket can be bound.
unsigned FreeLoopbackPort();

}  // namespace lumen::testing
