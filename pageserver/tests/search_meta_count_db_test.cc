// The meta count tests the links of the meta rows within the range of the
// meta table's ids: the rows at both ends of that range count, a meta row
// no page shows does not, and links of other rows around it change nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "publishing_fixture.h"

namespace lumen {
namespace {

constexpr const char* kTemplate =
    "<data 1=\"1\" 2=\"1\" 3=\"1\" 4=\"1\" 8=\"1\" 10=\"3\" 11=\"4\" 13=\"1\" 24=\"info\" 28=\"txt\" 29=\"xhit\" "
    "31=\"thit\" 32=\"url\" 40=\"1\" 41=\"1\" 42=\"1\" 43=\"1\" 45=\"1\" 47=\"1\" 48=\"90\"></data>";

class SearchMetaCountDbTest : public PublishingDbTest {
 protected:
  void Upload(const std::string& fields, const std::string& data) {
    EXPECT_EQ(PostA("/in", "count=1&queue=1&v=1&" + fields + "&data=" + Enc(data)), "") << fields;
  }
  std::string Search(const std::string& words) { return Request("GET", "/search?tml=9&lg=en&search=" + words, ""); }
};

TEST_F(SearchMetaCountDbTest, MetaRowsAtBothEndsOfTheIdsCountAndUnshownOnesDoNot) {
  Upload("t=searchtmpl&id=9&name=S", kTemplate);
  Upload("t=text&name=R&tmpl=0&id=91", "<div id=out><#outputsearch=1></div>");
  Upload("t=page&lg=en&st=n&id=90&name=Results", "<data 6=\"91\"></data>");
  Upload("t=text&name=T&tmpl=0&id=20", "<p>an orchid in the garden</p>");
  // The lowest and the highest meta id shown by pages, one between them
  // that no page shows.
  Upload("t=meta&id=64&m=keywords&at=name&name=K", "orchid, garden");
  Upload("t=meta&id=65&m=keywords&at=name&name=K", "orchid, shade");
  Upload("t=meta&id=66&m=description&at=name&name=D", "an orchid shop");
  Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\" 2=\"64;66;\"></data>");
  // Links of that kind to rows outside the range of meta ids.
  db_.Exec("insert into used_a (id,label,uid,did,lang) values (900,'metapage',63,30,'en'),(901,'metapage',67,30,'en')");
  std::ostringstream out, log;
  ASSERT_EQ(TWebM().RebuildSearchIndex("a.example", out, log), 0) << log.str();

  db_.Exec("delete from searchcount_a");
  const std::string first = Search("orchid");
  EXPECT_EQ(Rows("select hits, metahits from searchcount_a"), (std::vector<std::vector<std::string>>{{"1", "2"}}));
  EXPECT_NE(first.find(" shop"), std::string::npos) << first;

  // A page shows the middle row too: the meta hits are counted again.
  Upload("t=page&lg=en&st=n&id=31&name=Shade", "<data 2=\"65;\"></data>");
  Search("orchid");
  EXPECT_EQ(Rows("select hits, metahits from searchcount_a"), (std::vector<std::vector<std::string>>{{"1", "3"}}));
}

}  // namespace
}  // namespace lumen
