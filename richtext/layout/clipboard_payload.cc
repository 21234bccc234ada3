/*
 * Wraps XNF text in a block with its length in front and takes the text out of such a block again.
 */
#include "richtext/layout/clipboard_payload.h"

#include <algorithm>
#include <cstdint>

namespace lumen {

std::string XN_PackVellumFormat(std::string_view XNF) {
  const auto n = static_cast<uint32_t>(XNF.size());
  std::string block;
  block.reserve(XNF.size() + 4);
  // Low byte first: a length of 300 gives the bytes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  block.append(XNF);
  return block;
}

std::string XN_UnpackVellumFormat(std::string_view Block) {
  if (Block.size() < 4) return {};
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(Block[i])) << (8 * i);
  const size_t present = Block.size() - 4;
  return std::string(Block.substr(4, std::min<size_t>(n, present)));
}

}  // namespace lumen
