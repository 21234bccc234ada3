// A tree's "New" command while the database connection is cut off at each
// of its statements in turn: the tree shows only objects that are stored,
// a new object that was not made is told, and a lost read never makes a
// second root folder for the kind.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/tests/cut_lumdesk_fixture.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

class TreeNewCutTest : public testing::CutLumdeskTest<> {
 public:
  void SetUp() override {
    d_.AddSite("Demo");
    StartApp();
  }

  int Texts() { return d_.Count("rtree", "type='htmobjtext' AND label='item'"); }
};

// "New Text" on a site without texts (its root folder is made first), cut
// at each statement in turn: every node the tree shows is a stored row,
// the kind has at most one root folder, a text that was not made is an
// "Error", and a text made is shown.
TEST_F(TreeNewCutTest, ANewObjectCutAtAnyStatementShowsOnlyWhatIsStored) {
  QTreeWidget& tree = *app_->FMain().TreeWidget("TVTextObjects");
  testing::ShowControl(app_->FMain(), &tree);
  int cuts = 0;
  for (int at = 1; at < 40; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at) + " of New Text");
    const int before = Texts();
    const bool cut = RunCutAt(at, [&] { app_->DM().AM.Execute("ANewText"); });
    const bool made = Texts() == before + 1;
    EXPECT_LE(Texts(), before + 1);
    EXPECT_LE(d_.Count("rtree", "type='htmobjtext' AND label='folder' AND level=0"), 1) << "a second root folder";
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
      const int id = std::abs((*it)->data(0, Qt::UserRole).toInt());
      if (id == 0 && (*it)->text(0).isEmpty()) continue;  // a folder's placeholder
      EXPECT_EQ(d_.Count("rtree", "id=" + std::to_string(id)), 1)
          << "the tree shows \"" << (*it)->text(0).toStdString() << "\" (" << id << "), which is not stored";
    }
    if (made) {
      const std::string id = d_.db.Scalar("SELECT MAX(id) FROM rtree WHERE type='htmobjtext' AND label='item'");
      bool shown = false;
      for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
        shown = shown || std::abs((*it)->data(0, Qt::UserRole).toInt()) == std::stoi(id);
      EXPECT_TRUE(shown) << "a text made is not shown";
    } else {
      EXPECT_TRUE(SaidError()) << "no text made and nothing said: " << Said();
    }
    if (!cut) break;
    ++cuts;
  }
  EXPECT_GT(cuts, 2);
}

// The same command on a site whose rows begin at `GetParam()`: at 1 the
// site holds the id a made-up new id would take, further on that id is free.
class TreeNewIdLookupTest : public testing::CutLumdeskTest<::testing::TestWithParam<int>> {
 public:
  void SetUp() override {
    d_.db.Exec("ALTER TABLE rtree AUTO_INCREMENT = " + std::to_string(GetParam()));
    d_.AddSite("Demo");
    StartApp();
  }

  std::vector<int> Ids() {
    std::vector<int> ids;
    for (const auto& row : d_.db.Query("SELECT id FROM rtree ORDER BY id")) ids.push_back(std::stoi(row[0]));
    return ids;
  }
};

// "New Text" with each of its statements lost alone in turn, the lookup of
// a new id among them: a row made takes an id after every stored one, and
// an object not made is told by what failed (a lost lookup by its own
// message), never by the clash of an id the lookup did not give.
TEST_P(TreeNewIdLookupTest, ALostIdLookupMakesNothingUnderAnotherId) {
  int lookups_lost = 0;
  for (int at = 1; at < 60; ++at) {
    SCOPED_TRACE("statement " + std::to_string(at) + " of New Text lost");
    const std::vector<int> before = Ids();
    const bool dropped = RunDroppingOnly(at, [&] { app_->DM().AM.Execute("ANewText"); });
    const std::vector<int> after = Ids();
    for (int id : after) {
      if (std::find(before.begin(), before.end(), id) == before.end()) {
        EXPECT_GT(id, before.back()) << "a row made under id " << id << ": " << Said();
      }
    }
    EXPECT_EQ(Said().find("Duplicate entry"), std::string::npos) << Said();
    if (Said().find("new id lookup failed") != std::string::npos) {
      ++lookups_lost;
      EXPECT_EQ(after, before) << "told the lookup failed, yet a row was made: " << Said();
    }
    if (!dropped) break;
  }
  EXPECT_GT(lookups_lost, 0) << "no lost statement was the lookup of a new id";
}

INSTANTIATE_TEST_SUITE_P(RowsFrom, TreeNewIdLookupTest, ::testing::Values(1, 50),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("IdOneTaken") : std::string("IdOneFree");
                         });

}  // namespace
}  // namespace lumen
