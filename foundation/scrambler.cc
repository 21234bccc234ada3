/*
 * Scrambles and unscrambles byte strings in one of three modes, chosen by coder_. The first
 * substitutes the bytes 32..127 with a running state and then XORs a key stream for each key pass;
 * the second adds key bytes; the third shifts each byte through a table by a cosine of its
 * position. Encrypt and Decrypt work on a copy and leave the coder unchanged, so both ends must be
 * set up with the same mode, offsets, keys and matching tables.
 */
#include "foundation/scrambler.h"

#include <cmath>
#include <stdexcept>

namespace lumen {

namespace {

// The substitution permutation P of 0..95. Part of the shared key: editor and
// page server must hold the same values.
constexpr std::array<uint8_t, 96> kPermutation = {
    49, 37, 22, 4,  61, 11, 66, 88, 68, 20, 8,  12, 57, 48, 70, 7,
    87, 58, 71, 60, 35, 78, 91, 72, 55, 40, 32, 5,  92, 18, 31, 44,
    39, 28, 62, 82, 81, 73, 93, 21, 1,  50, 89, 56, 94, 27, 9,  34,
    13, 14, 24, 17, 84, 16, 36, 63, 74, 80, 54, 75, 67, 64, 65, 90,
    59, 26, 51, 53, 69, 79, 30, 0,  41, 25, 3,  83, 23, 10, 95, 85,
    45, 52, 6,  15, 76, 38, 86, 29, 2,  42, 47, 46, 19, 33, 43, 77};

constexpr std::array<uint8_t, 96> InversePermutation() {
  std::array<uint8_t, 96> q{};
  for (size_t x = 0; x < kPermutation.size(); ++x) q[kPermutation[x]] = static_cast<uint8_t>(x);
  return q;
}

constexpr std::array<uint8_t, 96> kInverse = InversePermutation();

uint32_t RotateLeft3(uint32_t v) { return (v << 3) | (v >> 29); }

// Round to the nearest integer, halves to the even neighbour; explicit so the
// result never depends on the floating-point environment.
long double RoundHalfEven(long double v) {
  // Examples: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0.
  long double fl = std::floor(v);
  long double diff = v - fl;
  if (diff < 0.5L) return fl;
  if (diff > 0.5L) return fl + 1;
  return std::fmod(fl, 2.0L) == 0 ? fl : fl + 1;
}

// The single wrap of both directions: into 0..256 for the shifts that occur.
long double WrapOnce(long double v) {
  if (v > 256) return v - 256;
  if (v < 0) return v + 256;
  return v;
}

uint8_t LowByte(long double r) {
  // The wrapped range includes 256, which becomes byte 0; TableIndex maps that byte back to entry
  // 256.
  long long n = static_cast<long long>(r) % 256;
  if (n < 0) n += 256;
  return static_cast<uint8_t>(n);
}

// Table index of a byte: 1..255 as is, 0 stands for entry 256.
size_t TableIndex(uint8_t byte) { return byte == 0 ? 255 : byte - 1u; }

}  // namespace

namespace {

// The default tables: E is the identity, so D is too. Built at compile time,
// not at every start of a program that holds a coder.
constexpr std::array<int32_t, 256> kIdentityTable = [] {
  std::array<int32_t, 256> t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<int32_t>(i + 1);
  return t;
}();

}  // namespace

TXnSCoder::TXnSCoder() : encrypt_(kIdentityTable), decrypt_(kIdentityTable) {}

void TXnSCoder::SetOffsetAdd(int value) {
  if (value < -255 || value > 255) throw std::out_of_range("OffsetAdd outside -255..255");
  offset_add_ = static_cast<TXnOffsetAdd>(value);
}

void TXnSCoder::SetOffsetMult(int value) {
  if (value < 1 || value > 256) throw std::out_of_range("OffsetMult outside 1..256");
  offset_mult_ = static_cast<TXnOffsetMult>(value);
}

void TXnSCoder::SetDefaultCryptTable() {
  encrypt_ = kIdentityTable;
  decrypt_ = kIdentityTable;
}

void TXnSCoder::SetMirrorDecryptTable() {
  // Values that the encrypt table does not hold keep 0 here. The mirror is a snapshot: later
  // changes to the encrypt table do not reach it.
  decrypt_.fill(0);
  // Backwards, so that the smallest position holding a value is kept.
  for (size_t a = encrypt_.size(); a-- > 0;) {
    const int32_t value = encrypt_[a];
    if (value >= 1 && value <= static_cast<int32_t>(decrypt_.size())) {
      decrypt_[static_cast<size_t>(value - 1)] = static_cast<int32_t>(a + 1);
    }
  }
}

int32_t TXnSCoder::GetEnCryptTable(int index) const {
  // Table positions count from 1; 0 is the answer for an index outside the table.
  return index >= 1 && index <= 256 ? encrypt_[static_cast<size_t>(index - 1)] : 0;
}

int32_t TXnSCoder::GetDecryptTable(int index) const {
  return index >= 1 && index <= 256 ? decrypt_[static_cast<size_t>(index - 1)] : 0;
}

std::string TXnSCoder::Encrypt(std::string_view text) const {
  std::string out(text);
  switch (coder_) {
    case xnctSCoder:
      EnCipher(out);
      for (const TXnKeyPass& k : key_passes_) Crypt(out, k.KeyPass());
      break;
    case xnctSimpleCode:
      // Without a key pass the simple mode answers an empty string, not the unchanged text.
      if (key_passes_.empty()) return {};
      SimpleCoder(out, true);
      break;
    case xnctCosCode:
      for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char>(GetSymbolEncrypt(static_cast<uint8_t>(out[i]), i + 1));
      }
      break;
  }
  return out;
}

std::string TXnSCoder::Decrypt(std::string_view text) const {
  std::string out(text);
  switch (coder_) {
    case xnctSCoder:
      // Undoes the steps of Encrypt in reverse. Crypt is its own inverse, since its stream depends
      // on the key and the position but not on the text; DeCipher must come last because EnCipher
      // ran first.
      for (auto k = key_passes_.rbegin(); k != key_passes_.rend(); ++k) Crypt(out, k->KeyPass());
      DeCipher(out);
      break;
    case xnctSimpleCode:
      if (key_passes_.empty()) return {};
      SimpleCoder(out, false);
      break;
    case xnctCosCode:
      for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char>(GetSymbolDecrypt(static_cast<uint8_t>(out[i]), i + 1));
      }
      break;
  }
  return out;
}

long double TXnSCoder::Shift(size_t position) const {
  // The argument is a 32-bit integer; unsigned arithmetic gives its wrap-around
  // without overflow for absurdly long texts.
  uint32_t raw = static_cast<uint32_t>(static_cast<int32_t>(offset_add_)) +
                 static_cast<uint32_t>(offset_mult_) * static_cast<uint32_t>(position);
  int32_t a = static_cast<int32_t>(raw);
  return 256.0L * std::cos(static_cast<long double>(a));
}

uint8_t TXnSCoder::GetSymbolEncrypt(uint8_t byte, size_t position) const {
  // The half taken off here pairs with the +1 and truncation in GetSymbolDecrypt. With the
  // identity table and a shift of 138.3, byte 65 gives 202.8, rounded to 203; back, 203 - 138.3 +
  // 1 is 65.7, cut to 65.
  long double v = static_cast<long double>(encrypt_[TableIndex(byte)]) - 0.5L + Shift(position);
  return LowByte(RoundHalfEven(WrapOnce(v)));
}

uint8_t TXnSCoder::GetSymbolDecrypt(uint8_t byte, size_t position) const {
  long double v = static_cast<long double>(decrypt_[TableIndex(byte)]) - Shift(position);
  return LowByte(std::trunc(WrapOnce(v) + 1));
}

// The XOR touches only the low five bits of a value up to 95, so the result stays in 32..127 and
// DeCipher picks out the same bytes. Other bytes pass unchanged but still count down m. For "A"
// alone, t is 28 and the state turns from 1 to 8, so x is 20 and "4" is written.
void TXnSCoder::EnCipher(std::string& text) {
  uint32_t state = static_cast<uint32_t>(text.size());
  uint32_t m = static_cast<uint32_t>(text.size());
  for (char& ch : text) {
    uint8_t b = static_cast<uint8_t>(ch);
    if (b >= 32 && b <= 127) {
      uint8_t t = kPermutation[b - 32u];
      if (m % 4 != 0) state = RotateLeft3(state);
      state &= 0xFFFFFF1Fu;
      uint32_t x = t ^ (state & 31u);
      ch = static_cast<char>(x + 32);
      state += m + x;
    }
    --m;
  }
}

void TXnSCoder::DeCipher(std::string& text) {
  uint32_t state = static_cast<uint32_t>(text.size());
  uint32_t m = static_cast<uint32_t>(text.size());
  for (char& ch : text) {
    uint8_t b = static_cast<uint8_t>(ch);
    if (b >= 32 && b <= 127) {
      uint32_t c = b - 32u;
      if (m % 4 != 0) state = RotateLeft3(state);
      state &= 0xFFFFFF1Fu;
      uint32_t x = c ^ (state & 31u);
      // Adds the scrambled value c, as EnCipher adds its x; adding the plain value would make the
      // two states drift apart after the first character.
      state += m + c;
      ch = static_cast<char>(kInverse[x] + 32);
    }
    --m;
  }
}

// Key bytes are used from the last to the first and then over again. For a key of three bytes h
// goes from 2 to 3, is inverted to 252 and rotated to 126, so the first text byte is XORed with
// 126 and the last key byte. An empty key changes nothing.
void TXnSCoder::Crypt(std::string& text, std::string_view key) {
  if (text.empty() || key.empty()) return;
  size_t k = key.size() - 1;
  uint8_t h = static_cast<uint8_t>(k);
  for (char& ch : text) {
    if ((h & 8) == 0) h ^= 1;
    uint8_t inverted = static_cast<uint8_t>(~h);
    h = static_cast<uint8_t>((inverted >> 1) | (inverted << 7));
    ch = static_cast<char>(static_cast<uint8_t>(ch) ^ h ^ static_cast<uint8_t>(key[k]));
    k = k == 0 ? key.size() - 1 : k - 1;
  }
}

void TXnSCoder::SimpleCoder(std::string& text, bool encrypt) const {
  for (const TXnKeyPass& pass : key_passes_) {
    const std::string& key = pass.KeyPass();
    if (key.empty()) throw std::domain_error("empty key pass in the simple coder");
    for (size_t i = 1; i <= text.size(); ++i) {
      // As i starts at 1, the first text byte takes the second key byte: with key "abc" the order
      // is b, c, a.
      uint8_t k = static_cast<uint8_t>(key[i % key.size()]);
      uint8_t b = static_cast<uint8_t>(text[i - 1]);
      // The cast keeps the sum or difference modulo 256. Additions can be undone in any order, so
      // decrypting may run through the passes forwards as well.
      text[i - 1] = static_cast<char>(encrypt ? b + k : b - k);
    }
  }
}

}  // namespace lumen
