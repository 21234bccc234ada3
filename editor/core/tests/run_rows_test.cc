#include "editor/core/base/run_rows.h"

#include <gtest/gtest.h>

#include "editor/testing/dm_fixture.h"
#include "foundation/run.h"

namespace lumen {
namespace {

using testing::DmDatabase;

// The publishing components walk the rows the runner keeps and look other
// rows up while they do: such a look-up must leave the kept result as it is.
TEST(RunRowsTest, AsideLeavesTheKeptResultInPlace) {
  DmDatabase d;
  const int site = d.AddSite("Demo");
  const int root = d.AddRoot(site, "Pages", "htmlpage");
  d.run.SetSelectMode("select id,name from rtree order by id");
  const MysqlResult* kept = d.run.Result();
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->RowCount(), 2u);

  EXPECT_EQ(SelectRowsAside(d.run, "select name, sst, null from rtree where id = " + std::to_string(root)),
            (TXnRows{{"Pages", "0001", ""}}))
      << "NULL reads as empty";
  ASSERT_EQ(d.run.Result(), kept) << "the kept result is not replaced";
  EXPECT_EQ(kept->Value(1, 1), "Pages");

  d.run.ClearLastError();
  EXPECT_TRUE(SelectRowsAside(d.run, "select name from no_such_table").empty());
  EXPECT_NE(d.run.LastError(), "") << "a failed select is recorded";
  EXPECT_EQ(d.run.Result(), kept);
}

// The tree and command code reads through the kept result, which the read
// then frees: a caller that runs further statements owns its copy.
TEST(RunRowsTest, SelectRowsReadsThroughTheKeptResultAndClosesIt) {
  DmDatabase d;
  const int site = d.AddSite("Demo");
  d.AddRoot(site, "Pages", "htmlpage");
  d.run.SetSelectMode("select id from rtree");
  ASSERT_NE(d.run.Result(), nullptr);

  int handed = 0;
  d.run.OnSelectResult = [&handed](TXnRun&, const MysqlResult& rows, int, bool) {
    handed = static_cast<int>(rows.RowCount());
  };
  EXPECT_EQ(SelectRows(d.run, "select name, null from rtree order by id"),
            (TXnRows{{"Demo", ""}, {"Pages", ""}}));
  EXPECT_EQ(handed, 2) << "the runner's select handler sees the rows";
  EXPECT_EQ(d.run.Result(), nullptr) << "the kept result is closed";
  EXPECT_EQ(SelectInt(d.run, "select count(*) from rtree", -1), 2);
  EXPECT_EQ(SelectInt(d.run, "select id from rtree where id < 0", -1), -1) << "no row: the fallback";
}

TEST(RunRowsTest, JoinIdsTakesTheRangeThatExists) {
  const std::vector<int> ids{4, 8, 15, 16};
  EXPECT_EQ(JoinIds(ids, 0, 4), "4,8,15,16");
  EXPECT_EQ(JoinIds(ids, 1, 3), "8,15");
  EXPECT_EQ(JoinIds(ids, 2, 99), "15,16") << "an end past the list stops at its end";
  EXPECT_EQ(JoinIds(ids, 3, 3), "");
}

}  // namespace
}  // namespace lumen
