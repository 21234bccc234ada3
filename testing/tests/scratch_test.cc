// The scratch folders, free ports and source-tree path every fixture and
// test stands on.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "testing/free_port.h"
#include "testing/repo_root.h"
#include "testing/scratch_dir.h"

namespace lumen::testing {
namespace {

namespace fs = std::filesystem;

// Two folders with the same prefix live side by side here, so the random part of the name is what
// must tell them apart.
TEST(ScratchDir, IsAPrivateFolderRemovedWithItsContent) {
  std::string path;
  {
    ScratchDir a("lumen-scratch-test-");
    ScratchDir b("lumen-scratch-test-");
    // Kept outside the block so that the path can still be checked once its owner is destroyed.
    path = a.path();
    EXPECT_NE(a.path(), b.path());
    EXPECT_EQ(path.rfind("/tmp/lumen-scratch-test-", 0), 0u) << path;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "other users must not read a test's files";
    EXPECT_TRUE(fs::is_empty(path));

    // The NUL would expose a write that stops at a C string's end, and CR LF one that translates
    // line ends; the explicit length 5 carries both.
    const std::string file = a.Write("bytes.bin", std::string("a\0\r\nb", 5));
    EXPECT_EQ(file, path + "/bytes.bin");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("a\0\r\nb", 5));
    // Nested, non-empty folders make a plain rmdir insufficient: the destructor has to remove
    // recursively.
    fs::create_directories(path + "/deeper/still");
    std::ofstream(path + "/deeper/still/x") << "x";
  }
  EXPECT_FALSE(fs::exists(path)) << "the folder and everything in it go with the object";
}

TEST(ScratchDir, MakeScratchDirLeavesTheFolderToTheCaller) {
  const std::string path = MakeScratchDir("lumen-scratch-test-");
  EXPECT_TRUE(fs::is_directory(path));
  fs::remove_all(path);
  // mkdtemp creates just the last part of a path, so a prefix that names a missing parent folder
  // fails.
  EXPECT_THROW(MakeScratchDir("no-such-folder-here/x-"), std::runtime_error);
}

TEST(RepoRoot, IsTheAbsoluteSourceTree) {
  const fs::path root = RepoRoot();
  EXPECT_TRUE(root.is_absolute()) << root << ": tests change their working folder";
  EXPECT_TRUE(fs::exists(root / "testing" / "mariadb.sh")) << root;
  EXPECT_TRUE(fs::exists(root / "demo" / "site.sql")) << root;
}

TEST(FreeLoopbackPort, AnswersAPortThatCanBeBound) {
  // Several rounds, each closing its socket before the next port is asked for.
  for (int i = 0; i < 3; ++i) {
    const unsigned port = FreeLoopbackPort();
    ASSERT_GT(port, 0u);
    ASSERT_LT(port, 65536u);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // SO_REUSEADDR is not set, so the bind gets no help with an address that is still in use.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << "port " << port;
    ::close(fd);
  }
}

}  // namespace
}  // namespace lumen::testing
