#pragma once

#include <string>
#include <string_view>

namespace lumen {

// Bytes held in memory that are replaced only when new content differs, with
// a flag telling whether the last load or clear changed anything (a file
// opened again unchanged is then no change to save).
class TXnMemoryStream {
 public:
  const std::string& Bytes() const { return bytes_; }
  bool Modif() const { return modif_; }

  // True when `other` holds exactly the same bytes.
  bool CompareMemStream(std::string_view other) const { return other == bytes_; }
  // Reads the whole file; throws std::runtime_error when it cannot be read
  // (the held bytes and the flag are then left alone).
  void LoadFromFile(const std::string& file_name);
  // An empty `stream` loads nothing (the flag becomes false).
  void LoadFromStream(std::string_view stream);
  void Clear();
  // Replaces the file with every held byte; throws std::runtime_error on
  // failure, the file then left as it was.
  void SaveToFile(const std::string& file_name) const;

 private:
  void Take(std::string_view bytes);

  std::string bytes_;
  bool modif_ = false;
};

}  // namespace lumen
