/*
 * Draws random text from the operating system and builds confirmation digests from it. RandomText
 * gets bytes through FillRandom and maps them to characters; MakeUniqCode hashes one such text and
 * a time stamp separately and joins both digests.
 */
#include "pageserver/visitors/visitor_codes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "pageserver/request/md5_digest.h"

namespace lumen {
namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr unsigned kAlphabetSize = sizeof kAlphabet - 1;  // 62
// Bytes from this value on are dropped so that every character is equally
// likely (248 = 4 * 62).
constexpr unsigned kUnbiasedLimit = 256 / kAlphabetSize * kAlphabetSize;

void FillRandom(unsigned char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from `done` until the buffer is full.
    ssize_t n = ::getrandom(buffer + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the system's random source cannot be read");
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string RandomText() {
  std::string text;
  unsigned char pool[32];
  while (text.size() < 10) {
    FillRandom(pool, sizeof pool);
    for (unsigned char b : pool) {
      // Byte 247 gives 247 % 62 = 61, the last character; 248 would start a fifth, incomplete
      // round.
      if (b >= kUnbiasedLimit) continue;
      text += kAlphabet[b % kAlphabetSize];
      if (text.size() == 10) break;
    }
  }
  return text;
}

std::string MakeUniqCode(const CivilDateTime& now) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d%02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return MD5DigestHex(MD5String(RandomText())) + MD5DigestHex(MD5String(stamp));
}

}  // namespace lumen
