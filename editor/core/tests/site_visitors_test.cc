/*
 * Checks the handling of registered visitors on seeded tables: active status, group membership and
 * profile text. The caller loads rows or group ids, changes them and hands them back, and a save
 * writes just the differences.
 */
#include "editor/core/admin/site_visitors.h"

#include <gtest/gtest.h>

#include "editor/testing/dm_fixture.h"
#include "foundation/tag_utils.h"

namespace lumen {
namespace {

class SiteVisitorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The column v is a version that goes up with each saved status. The three data values cover a
    // repeated tag, empty text and NULL.
    d.db.Exec("insert into users (id,status,login,firstname,email,data,v) values "
              "(5,'y','ann','Ann','a@x.org','<city>Oslo</city><zip>1</zip><city>Bergen</city>',2),"
              "(6,'y','bob','Bob','b@x.org','',7),(7,'n','cid','Cid','c@x.org',NULL,1)");
    d.db.Exec("insert into groups (id,name) values (1,'Friends'),(2,'Press'),(3,'Staff')");
  }
  testing::DmDatabase d;
  TXnSiteVisitors visitors{d.run, d.used};
};

TEST_F(SiteVisitorsTest, SaveChangeUpdatesOnlyChangedRowsOnce) {
  auto rows = visitors.LoadVisitors();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].Active);
  EXPECT_FALSE(rows[2].Active);
  EXPECT_FALSE(visitors.StatusChanged(rows));
  rows[1].Active = false;
  EXPECT_TRUE(visitors.StatusChanged(rows));
  EXPECT_EQ(visitors.SaveStatus(rows), 1);
  // Status and version are read together: visitor 6 goes from "y7" to "n8", while visitor 5 stays
  // at "y2".
  EXPECT_EQ(d.db.Scalar("select concat(status,v) from users where id = 6"), "n8");
  EXPECT_EQ(d.db.Scalar("select concat(status,v) from users where id = 5"), "y2");
  EXPECT_EQ(visitors.SaveStatus(rows), 0);
  EXPECT_EQ(d.db.Scalar("select v from users where id = 6"), "8");
  // The status is changed as well, so that the row counts as changed and its unreadable version is
  // actually used.
  rows[2].LoadedVersion = "x";
  rows[2].Active = true;
  EXPECT_THROW(visitors.SaveStatus(rows), std::invalid_argument);
}

TEST_F(SiteVisitorsTest, GroupsAreSavedWithTheirLinksAndProfileShown) {
  EXPECT_TRUE(visitors.SaveGroups(5, visitors.VisitorGroups(5), {1, 2}));
  // Going from groups 1 and 2 to 1 and 3 removes group 2 and adds 3. The link rows follow, with
  // the visitor in did and the group in uid.
  EXPECT_TRUE(visitors.SaveGroups(5, visitors.VisitorGroups(5), {1, 3}));
  EXPECT_EQ(visitors.VisitorGroups(5), (std::vector<int>{1, 3}));
  EXPECT_EQ(d.Count("usergroups", "idf = 5"), 2);
  EXPECT_EQ(d.Count("used", "label = 'usergroup' and did = 5"), 2);
  EXPECT_EQ(d.Count("used", "label = 'usergroup' and did = 5 and uid = 2"), 0);
  EXPECT_EQ(visitors.LoadGroups().size(), 3u);

  TXnTagUtils tags;
  // A tag that occurs twice is shown once with its first value, so Bergen does not appear.
  EXPECT_EQ(visitors.Profile(5, tags), "[city]\nOslo\n\n[zip]\n1\n\n");
  EXPECT_EQ(visitors.Profile(6, tags), "");
}

}  // namespace
}  // namespace lumen
