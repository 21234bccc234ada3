#pragma once

#include <string>

namespace lumen {

// Collapses runs of one character: each run becomes up to LeaveCount copies
// of Deputy (exactly LeaveCount with Force).
class TXnTrimString {
 public:
  int LeaveCount() const { return leave_count_; }
  // Values below 0 are stored as 0.
  void SetLeaveCount(int value) { leave_count_ = value < 0 ? 0 : value; }
  bool Force() const { return force_; }
  void SetForce(bool value) { force_ = value; }
  const std::string& Deputy() const { return deputy_; }
  void SetDeputy(std::string value) { deputy_ = std::move(value); }

  // `result` := `data` with every run of n >= 1 copies of `ch` replaced by
  // min(n, LeaveCount) copies of Deputy (LeaveCount copies with Force); all
  // other bytes are copied.
  void Collapse(const std::string& data, char ch, std::string& result) const;

 private:
  int leave_count_ = 1;
  bool force_ = false;
  std::string deputy_;
};

}  // namespace lumen
