#pragma once

#include <functional>

namespace lumen {

// A periodic timer of the editor's event loop, injected into the components
// that count time so that their logic runs (and is tested) without one.
// Fire runs on the loop's thread.
class TXnTicker {
 public:
  virtual ~TXnTicker() = default;
  // (Re)starts firing `fire` every `interval_ms` milliseconds.
  virtual void Start(int interval_ms, std::function<void()> fire) = 0;
  virtual void Stop() = 0;
};

}  // namespace lumen
