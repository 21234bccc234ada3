#pragma once

#include <QTimer>

#include "editor/core/base/ticker.h"

namespace lumen {

// The editor's ticker on a QTimer of the GUI thread.
class TXnQtTicker : public TXnTicker {
 public:
  TXnQtTicker() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (fire_) fire_();
    });
  }
  void Start(int interval_ms, std::function<void()> fire) override {
    fire_ = std::move(fire);
    timer_.start(interval_ms);
  }
  void Stop() override { timer_.stop(); }
  bool Active() const { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

}  // namespace lumen
