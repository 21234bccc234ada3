#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace lumen::fuzz {

// A fuzz input read as a list of parts separated by the byte 0x1F (ASCII unit
// separator), so that the seed files stay readable text. Reading past the
// last part gives empty parts; numbers are taken from the first bytes of a
// part. Holds a view only: the data must outlive it.
class FuzzInput {
 public:
  static constexpr char kSeparator = '\x1f';

  FuzzInput(const uint8_t* data, size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool Done() const { return done_; }

  // The next part, without its separator.
  std::string_view Part() {
    if (done_) return {};
    size_t at = rest_.find(kSeparator);
    std::string_view part = rest_.substr(0, at);
    if (at == std::string_view::npos) {
      done_ = true;
      rest_ = {};
    } else {
      rest_.remove_prefix(at + 1);
    }
    return part;
  }
  std::string Text() { return std::string(Part()); }

  // The first byte of the next part (0 for an empty one).
  uint8_t Byte() {
    std::string_view p = Part();
    return p.empty() ? 0 : static_cast<uint8_t>(p.front());
  }

  // A small signed number from the next part: a leading "-" and decimal
  // digits when it spells one (kept in [-1000, 1000]), else its first byte.
  int Number() {
    std::string_view p = Part();
    if (p.empty()) return 0;
    bool negative = p.front() == '-';
    if (negative) p.remove_prefix(1);
    if (p.empty() || p.front() < '0' || p.front() > '9') {
      return p.empty() ? 0 : static_cast<uint8_t>(p.front());
    }
    int v = 0;
    for (char c : p) {
      if (c < '0' || c > '9') break;
      v = v * 10 + (c - '0');
      if (v > 1000) v = 1000;
    }
    return negative ? -v : v;
  }

  // Everything not yet read, separators included.
  std::string_view Rest() {
    done_ = true;
    std::string_view r = rest_;
    rest_ = {};
    return r;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// Swallows whatever is written to it; for the diagnostics of code under test
// (sanitizer reports do not go through iostreams and still show).
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Points `stream` at a NullBuffer for its lifetime.
class Silence {
 public:
  explicit Silence(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf(&buffer_)) {}
  ~Silence() { stream_.rdbuf(saved_); }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  NullBuffer buffer_;
  std::ostream& stream_;
  std::streambuf* saved_;
};

// Aborts with `what` when `ok` is false, so that libFuzzer keeps the input.
inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  std::abort();
}

}  // namespace lumen::fuzz

#define LUMEN_FUZZ_CHECK(cond) ::lumen::fuzz::Check((cond), #cond " (" __FILE__ ")")
