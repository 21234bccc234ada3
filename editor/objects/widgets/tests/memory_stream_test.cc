/*
 * Checks that held bytes are replaced, and the change flag raised, only by content that differs,
 * and that clearing counts as a change only when something was held. The last test writes bytes to
 * a scratch directory, reads them back and provokes errors on missing paths.
 */
#include "editor/objects/widgets/memory_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "testing/scratch_dir.h"

namespace lumen {
namespace {

TEST(MemoryStreamTest, AFileReplacesTheBytesOnlyWhenItDiffers) {
  testing::ScratchDir dir;
  // The explicit length keeps the leading zero byte, at which the plain constructor would stop.
  const std::string held = std::string("\x00\x01 held \xFF", 10);
  struct Case {
    const char* name;
    std::string file;
    bool modif;
  };
  // An empty file counts as a change, unlike an empty stream: LoadFromFile compares even zero
  // bytes with what is held.
  const Case cases[] = {
      {"same bytes", held, false},
      {"first byte differs", "X" + held.substr(1), true},
      {"last byte differs", held.substr(0, held.size() - 1) + "X", true},
      {"one byte longer", held + "X", true},
      {"empty file", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXnMemoryStream stream;
    stream.LoadFromStream(held);
    ASSERT_TRUE(stream.Modif());
    stream.LoadFromFile(dir.Write("f.bin", c.file));
    EXPECT_EQ(stream.Modif(), c.modif);
    EXPECT_EQ(stream.Bytes(), c.file);
  }
}

TEST(MemoryStreamTest, EmptyStreamsAndClear) {
  TXnMemoryStream stream;
  EXPECT_TRUE(stream.CompareMemStream(""));
  stream.LoadFromStream("");
  EXPECT_FALSE(stream.Modif());
  stream.Clear();
  EXPECT_FALSE(stream.Modif());
  stream.LoadFromStream("ab");
  EXPECT_TRUE(stream.Modif());
  stream.LoadFromStream("ab");
  EXPECT_FALSE(stream.Modif());
  stream.Clear();
  EXPECT_TRUE(stream.Modif());
  EXPECT_EQ(stream.Bytes(), "");
}

TEST(MemoryStreamTest, SavesEveryByteAndReportsFileErrors) {
  testing::ScratchDir dir;
  TXnMemoryStream stream;
  // Five bytes with a zero and a CR LF pair, so a save that stopped at the zero or altered the
  // line break would fail.
  const std::string bytes("a\0b\r\n", 5);
  stream.LoadFromStream(bytes);
  const std::string file = dir.path() + "/out.bin";
  stream.SaveToFile(file);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
  EXPECT_THROW(stream.LoadFromFile(dir.path() + "/missing.bin"), std::runtime_error);
  // The failed load threw before it reached Take.
  EXPECT_EQ(stream.Bytes(), bytes);
  EXPECT_THROW(stream.SaveToFile(dir.path() + "/no/such/dir/x.bin"), std::runtime_error);
}

}  // namespace
}  // namespace lumen
