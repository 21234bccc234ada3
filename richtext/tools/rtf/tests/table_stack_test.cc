/*
 * Runs RTF through TXNRTFReader and TXnRtfTableStack into a host that holds paragraphs as strings,
 * and compares those strings with the expected ones. Import wires the three together: text goes to
 * the stack and then into the host, table events go to the stack, and the stack calls the host
 * back to switch the receiving cell or place a finished table. The host's grid and index are the
 * shared state that decides where the next text lands. The cases come as inline RTF, as fixture
 * files and as direct calls to the stack without a reader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <memory>
#include <string>
#include <vector>

#include "richtext/tools/rtf/reader.h"
#include "richtext/tools/rtf/table_stack.h"
#include "richtext/tools/testing/rtf_table_grid.h"
#include "testing/repo_root.h"

namespace lumen {
namespace {

using rtf_testing::MemoryGrid;

// An import that keeps the document as paragraphs of text and draws a
// placed table as "[picture]" where it lands.
struct RecordingHost : TXnRtfTableHost {
  std::unique_ptr<TXnRtfTableGrid> NewTable() override { return std::make_unique<MemoryGrid>(); }
  void ReceiveIn(TXnRtfTableGrid* Grid, int Index) override {
    grid = static_cast<MemoryGrid*>(Grid);
    index = Index;
  }
  // A new paragraph counts in the document; inside a cell newPara is dropped and the text joins
  // what is there. The first text opens a paragraph whatever newPara says, because back() needs
  // one.
  void Add(const std::string& text, bool newPara) {
    if (!grid) {
      if (newPara || doc.empty()) doc.emplace_back();
      doc.back() += text;
    } else {
      grid->scratch[static_cast<size_t>(index)] += text;
    }
  }
  // Add sends the picture wherever ReceiveIn pointed last, so an inner table ends up inside the
  // outer cell's text, as in "[x[y\n] | z\n]".
  void PlaceTable(TXnRtfTableGrid& Grid) override { Add("[" + static_cast<MemoryGrid&>(Grid).Picture() + "]", true); }
  void PlaceScratch(TXnRtfTableGrid& Grid, int Index) override {
    const std::string& items = static_cast<MemoryGrid&>(Grid).scratch[static_cast<size_t>(Index)];
    if (!items.empty()) Add(items, true);
  }

  std::vector<std::string> doc;
  MemoryGrid* grid = nullptr;
  int index = 0;
};

std::string Import(const std::string& Rtf, int* MaxDepth = nullptr) {
  RecordingHost host;
  TXnRtfTableStack stack(host, 96.0 / 1440);
  TXNRTFReader reader;
  int depth = 0;
  reader.OnNewText = [&](TXNRTFReader&, const std::string& t, TXNRTFPosition p) {
    // The stack hears first, so that a change of target it makes through ReceiveIn takes effect
    // before Add reads grid.
    stack.TextArrived();
    host.Add(t, p == rtf_ts_NewPara);
  };
  reader.OnTable = [&](TXNRTFReader& r, TXNRTFTableEventKind k) {
    stack.ReaderTable(r, k);
    // Sampled after a table event, so the result is the deepest nesting seen there: 2 for a cell
    // with an inner table.
    depth = std::max(depth, stack.Depth());
  };
  EXPECT_EQ(reader.ReadFromStream(Rtf), rtf_ec_OK) << Rtf;
  // No table may stay open after the read, not even when the input stops inside a row.
  EXPECT_EQ(stack.Depth(), 0);
  if (MaxDepth) *MaxDepth = depth;
  std::string out;
  for (const std::string& p : host.doc) out += p + "\n";
  return out;
}

TEST(RtfTableStack, TablesLandWhereTheyStarted) {
  const struct {
    const char* name;
    const char* rtf;
    const char* doc;
    int depth;
  } kCases[] = {
      {"a table between paragraphs",
       "{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard after}",
       "before\n[a | b\n]\nafter\n", 1},
      {"an empty cell gets an empty paragraph",
       "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cell b\\cell\\row\\pard after}", "[\xC2\xB6 | b\n]\nafter\n",
       1},
      {"a nested table lands in its cell",
       "{\\rtf1\\trowd\\cellx2000\\cellx3000\\pard\\intbl x\\par\\pard\\intbl\\itap2 y\\nestcell"
       "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}\\pard\\intbl\\itap1\\cell z\\cell\\row\\pard after}",
       "[x[y\n] | z\n]\nafter\n", 2},
      {"a last row that never ends keeps its text after the table",
       "{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard\\intbl b}", "[a\n]\nb\n", 1},
  };
  for (const auto& c : kCases) {
    int depth = 0;
    EXPECT_EQ(Import(c.rtf, &depth), c.doc) << c.name;
    EXPECT_EQ(depth, c.depth) << c.name;
  }
}

// The word processor's tables, rebuilt as grids where they stand.
TEST(RtfTableStack, WordProcessorTables) {
  const struct {
    const char* file;
    const char* doc;
  } kCases[] = {
      {"table_merges.rtf", "Above\n[A1-B1{1x2} | < | C1\nA2-A3{2x1} | B2 | C2\n^ | B3 | C3\n]\nBelow\n"},
      {"table_boundaries.rtf", "[wide{1x2} | < | narrow\na | b | c\nleft | right wide{1x2} | <\n]\n\n"},
      // The writer ends the outer row with one \cell too many and none
      // after the inner table, so "outer 2" shares the first cell: the
      // grid keeps what the text says.
      {"table_nested.rtf", "[outer 1[in 1 | in 2\n]outer 2 | outer 3 | \xC2\xB6\n]\nAfter\n"},
  };
  for (const auto& c : kCases) {
    std::ifstream in(std::filesystem::path(testing::RepoRoot()) / "richtext/tools/rtf/tests/fixtures" / c.file,
                     std::ios::binary);
    std::ostringstream rtf;
    rtf << in.rdbuf();
    // A fixture that cannot be opened reads as an empty string; this stops the test there instead
    // of comparing an import of nothing.
    ASSERT_FALSE(rtf.str().empty()) << c.file;
    EXPECT_EQ(Import(rtf.str()), c.doc) << c.file;
  }
}

TEST(RtfTableStack, ATableWithoutRowsIsLeftOut) {
  RecordingHost host;
  TXnRtfTableStack stack(host, 96.0 / 1440);
  stack.TableStart();
  stack.TableEnd();
  EXPECT_TRUE(host.doc.empty());
  EXPECT_EQ(host.grid, nullptr) << "items go to the document again";
  EXPECT_EQ(stack.Depth(), 0);
}

}  // namespace
}  // namespace lumen
