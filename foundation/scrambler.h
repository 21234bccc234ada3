#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// Coding modes of the scrambler. Both programs use xnctCosCode only.
enum TXnCodeType : uint8_t {
  xnctSCoder = 0,      // substitution over 32..127, then the key passes
  xnctSimpleCode = 1,  // bytewise addition of the key passes
  xnctCosCode = 2,     // position-dependent cosine shift through the tables
};

using TXnOffsetAdd = int16_t;    // -255..255
using TXnOffsetMult = uint16_t;  // 1..256

// One key text of the substitution and simple modes.
class TXnKeyPass {
 public:
  TXnKeyPass() = default;
  explicit TXnKeyPass(std::string key_pass) : key_pass_(std::move(key_pass)) {}

  const std::string& KeyPass() const { return key_pass_; }
  void SetKeyPass(std::string value) { key_pass_ = std::move(value); }

 private:
  std::string key_pass_;
};

using TXnKeyPassCollection = std::vector<TXnKeyPass>;

// The reversible scrambler for short secrets: connection parameters in the
// editor's ini file, editor passwords in `empl`, the site password sent to
// the page server. Editor and page server must scramble identically, so the
// defaults of OffsetAdd, OffsetMult and the substitution permutation are the
// shared key: changing any of them makes every stored value unreadable.
//
// A fresh coder is in mode xnctSCoder with the default tables and no key
// passes; callers switch it to xnctCosCode. Encrypt and Decrypt never change
// the coder and return a text of the input's length (except the simple mode
// without key passes, which returns the empty text). Single-threaded use.
class TXnSCoder {
 public:
  // OffsetAdd >= 0 and OffsetMult >= 1 keep the cosine argument
  // OffsetAdd + OffsetMult * i away from 0 for every position i >= 1; at
  // argument 0 the shift is exactly 256 and some bytes would not come back.
  static constexpr TXnOffsetAdd kDefaultOffsetAdd = 41;
  static constexpr TXnOffsetMult kDefaultOffsetMult = 13;

  TXnSCoder();

  // The scrambled form of `text` in the current mode.
  std::string Encrypt(std::string_view text) const;
  // Undoes Encrypt in the current mode. In the cosine mode the round trip
  // holds for every byte (0 included) while the tables are the default ones.
  // A wrong input yields some other text; nothing detects it.
  // Both throw std::domain_error in the simple mode when a key pass is empty.
  std::string Decrypt(std::string_view text) const;

  // Sets E[i] = i for i = 1..256 and rebuilds D from it.
  void SetDefaultCryptTable();
  // D[i] := the smallest a with E[a] == i, or 0 when there is none.
  void SetMirrorDecryptTable();
  // E[index] / D[index] for index 1..256; 0 for any other index.
  int32_t GetEnCryptTable(int index) const;
  int32_t GetDecryptTable(int index) const;

  TXnCodeType Coder() const { return coder_; }
  void SetCoder(TXnCodeType value) { coder_ = value; }

  // The key passes (copied in, not shared with the caller).
  const TXnKeyPassCollection& XnKeyPasss() const { return key_passes_; }
  void SetXnKeyPasss(const TXnKeyPassCollection& value) { key_passes_ = value; }

  // A free list of lines carried by the coder; no coding operation reads it.
  const std::vector<std::string>& Text() const { return text_; }
  void SetText(const std::vector<std::string>& value) { text_ = value; }

  TXnOffsetAdd OffsetAdd() const { return offset_add_; }
  // Throws std::out_of_range outside -255..255.
  void SetOffsetAdd(int value);
  TXnOffsetMult OffsetMult() const { return offset_mult_; }
  // Throws std::out_of_range outside 1..256.
  void SetOffsetMult(int value);

  // One key pass of the substitution mode, in place. Applying it twice with
  // the same key restores the text; an empty text or key changes nothing.
  static void Crypt(std::string& text, std::string_view key);

 private:
  static void EnCipher(std::string& text);
  static void DeCipher(std::string& text);
  // Adds (encrypt) or subtracts every key pass in turn, in place.
  void SimpleCoder(std::string& text, bool encrypt) const;
  // The cosine shift 256 * cos(OffsetAdd + OffsetMult * position).
  long double Shift(size_t position) const;
  uint8_t GetSymbolEncrypt(uint8_t byte, size_t position) const;
  uint8_t GetSymbolDecrypt(uint8_t byte, size_t position) const;

  TXnKeyPassCollection key_passes_;
  std::vector<std::string> text_;
  TXnCodeType coder_ = xnctSCoder;
  TXnOffsetAdd offset_add_ = kDefaultOffsetAdd;
  TXnOffsetMult offset_mult_ = kDefaultOffsetMult;
  std::array<int32_t, 256> encrypt_{};  // E, entry i at index i - 1
  std::array<int32_t, 256> decrypt_{};  // D, entry i at index i - 1
};

}  // namespace lumen
