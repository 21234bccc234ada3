/*
 * Runs ReplaceFileContents on real files and reads the outcome back from disk: bytes, mode bits
 * and the names in the folder, where a leftover temporary file would show. One test covers writes
 * that succeed, the other a table of places where the write must throw. Each table entry sets up
 * its place and then calls back into one shared check, so the check runs while the place still
 * holds.
 */
#include "platform/common/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/scratch_dir.h"
#include "testing/unwritable_places.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened also reads as an empty string, so an expected empty result needs a
// separate check that the file exists.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A set, because directory iteration has no fixed order; only the direct entries are listed, so
// subfolders need a call of their own.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type and keeps the permission, set-id and sticky bits.
  return st.st_mode & 07777;
}

// A file that exists is replaced whole, keeps its mode, and nothing else
// appears in its folder; a new file takes the umask; a secret is the
// owner's alone whatever was there; a link stays a link.
TEST(ReplaceFileContents, ReplacesWholeAndKeepsWhatTheFileWas) {
  testing::ScratchDir dir;
  // The old text is the longer one, so an overwrite in place without truncation would leave a
  // visible tail.
  const std::string file = dir.Write("report.txt", "old text that is longer than the new");
  // 0640 is neither the 0600 of kOwnerOnly nor the 0644 a new file gets under the common umask
  // 022, so finding it afterwards shows that the mode was carried over.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The explicit length of 11 is needed because the literal alone would end at its NUL.
  ReplaceFileContents(file, std::string("new\0bytes\r\n", 11));
  EXPECT_EQ(Bytes(file), std::string("new\0bytes\r\n", 11));
  EXPECT_EQ(Mode(file), 0640u);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"report.txt"}));

  // 0666 less 027 gives 0640. The mask belongs to the whole process, so the old one is put back
  // before the next step.
  const mode_t old_mask = ::umask(027);
  const std::string fresh = dir.path() + "/fresh.csv";
  ReplaceFileContents(fresh, "a;b\r\n");
  ::umask(old_mask);
  EXPECT_EQ(Bytes(fresh), "a;b\r\n");
  EXPECT_EQ(Mode(fresh), 0640u);

  const std::string secret = dir.Write("script.sql", "old");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ReplaceFileContents(secret, "password", FileAccess::kOwnerOnly);
  EXPECT_EQ(Bytes(secret), "password");
  EXPECT_EQ(Mode(secret), 0600u);

  // With no bytes to write, the empty temporary file must still be renamed over the old one.
  ReplaceFileContents(file, "");
  EXPECT_EQ(Bytes(file), "");
  EXPECT_TRUE(fs::exists(file));

  const std::string link = dir.path() + "/link.txt";
  fs::create_symlink(file, link);
  ReplaceFileContents(link, "through the link");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Bytes(file), "through the link");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"fresh.csv", "link.txt", "report.txt", "script.sql"}));
}

// Each place a write can not go: an exception naming the path, the file
// that was there unchanged byte for byte, no temporary file left.
TEST(ReplaceFileContents, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  struct Place {
    const char* name;
    // Makes the place in `folder` (the old file "old.txt" is there) and
    // tries the write to the path it answers while the place holds.
    std::function<void(const std::string& folder, const std::function<void(const std::string&)>& write)> with;
  };
  const std::vector<Place> places = {
      {"full disk",
       [](const std::string& folder, const std::function<void(const std::string&)>& write) {
         testing::FullDisk full;
         write(folder + "/old.txt");
       }},
      {"read-only folder",
       [](const std::string& folder, const std::function<void(const std::string&)>& write) {
         testing::ReadOnlyFolder locked(folder);
         // The skip returns from this lambda only; the loop still runs its remaining checks and
         // the places after this one.
         if (!locked.Works()) GTEST_SKIP() << "the file system keeps no folder from root";
         write(folder + "/old.txt");
       }},
      {"a folder at the path",
       [](const std::string& folder, const std::function<void(const std::string&)>& write) {
         write(folder + "/sub");
       }},
      {"missing folder",
       [](const std::string& folder, const std::function<void(const std::string&)>& write) {
         // A missing target counts as a new file at first, as stat reports ENOENT; the refusal
         // comes when the temporary file cannot be created.
         write(folder + "/no/such/old.txt");
       }},
      {"a device", [](const std::string&, const std::function<void(const std::string&)>& write) { write("/dev/null"); }},
      {"a link to a folder",
       [](const std::string& folder, const std::function<void(const std::string&)>& write) {
         // The link is created before the callback lists the folder, so it belongs to the expected
         // names.
         fs::create_symlink(folder + "/sub", folder + "/to-sub");
         write(folder + "/to-sub");
       }},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    testing::ScratchDir dir;
    const std::string old = dir.Write("old.txt", "the old report\r\n");
    fs::create_directory(dir.path() + "/sub");
    dir.Write("sub/inside", "kept");
    place.with(dir.path(), [&](const std::string& path) {
      // Listed here and not before the place is set up, since a place may add entries of its own,
      // as the link does.
      const std::set<std::string> before = Names(dir.path());
      try {
        ReplaceFileContents(path, "the new report, which is longer\r\n");
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        // The message must quote the path as the caller gave it, not the target a link resolves
        // to.
        EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
      }
      EXPECT_EQ(Names(dir.path()), before);
    });
    EXPECT_EQ(Bytes(old), "the old report\r\n");
    EXPECT_EQ(Bytes(dir.path() + "/sub/inside"), "kept");
    EXPECT_EQ(Names(dir.path() + "/sub"), (std::set<std::string>{"inside"}));
  }
}

}  // namespace
}  // namespace lumen
