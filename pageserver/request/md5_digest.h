#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

// The 16 bytes of an MD5 digest, first byte first.
using TMD5Digest = std::array<uint8_t, 16>;

// The MD5 digest (RFC 1321) of the bytes of `text`.
TMD5Digest MD5String(std::string_view text);

// The digest as 32 upper-case hex digits, first byte first: the form in
// which visitor passwords and the password cookie are stored.
std::string MD5DigestHex(const TMD5Digest& digest);

}  // namespace lumen
