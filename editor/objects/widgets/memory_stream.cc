/*
 * Both loads end in one comparing step, so the held bytes and the change flag move together. Take
 * replaces the bytes only when the new ones differ.
 */
#include "editor/objects/widgets/memory_stream.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/common/file_replace.h"

namespace lumen {

void TXnMemoryStream::Take(std::string_view bytes) {
  // Compare before assigning: after the assignment the two would match and the flag could not be
  // set.
  modif_ = !CompareMemStream(bytes);
  if (modif_) bytes_.assign(bytes);
}

void TXnMemoryStream::LoadFromFile(const std::string& file_name) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + file_name + "\".");
  // Read into a local string, so that a failed read throws before Take touches any member.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read file \"" + file_name + "\".");
  Take(bytes);
}

void TXnMemoryStream::LoadFromStream(std::string_view stream) {
  if (stream.empty()) {
    modif_ = false;
    return;
  }
  Take(stream);
}

void TXnMemoryStream::Clear() {
  modif_ = !bytes_.empty();
  bytes_.clear();
}

void TXnMemoryStream::SaveToFile(const std::string& file_name) const {
  ReplaceFileContents(file_name, bytes_);
}

}  // namespace lumen
