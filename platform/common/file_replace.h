#pragma once

#include <string>
#include <string_view>

namespace lumen {

// Who may read a file that ReplaceFileContents writes.
enum class FileAccess {
  // A file that exists keeps its mode (and, where the system allows, its
  // owner); a new one gets the usual 0666 less the process's umask.
  kAsBefore,
  // 0600 whatever was there: the file holds a password or another secret.
  kOwnerOnly,
};

// Makes the file at `path` hold exactly `bytes`, so that at every moment the
// file there is either the old one whole or the new one whole. The bytes go
// to a new file in the same folder; every write, the flush to disk and the
// close are checked, and only when all went well is the new file renamed
// over the target. A symbolic link at `path` is followed: the link stays and
// the file it names is replaced.
//
// Throws std::runtime_error, whose text names `path` and the reason, when
// the target is a folder or another kind of non-regular file, an existing
// file may not be written, or the folder takes no new file or no more bytes.
// The target is then as it was and no temporary file is left behind.
void ReplaceFileContents(const std::string& path, std::string_view bytes,
                         FileAccess access = FileAccess::kAsBefore);

}  // namespace lumen
