// The object trees' Delete while the database connection is cut off at each
// statement of the delete in turn. The tables keep no transactions, so the
// delete must leave either the whole object (its row, its parts, its links
// both ways) or none of it; a delete that did not happen is told and the
// tree keeps showing the object, and the same Delete once the server is back
// removes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>

#include <algorithm>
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

// One folder of texts as a site holds it: a text a page shows, a text that
// shows a picture, each with parts of its own.
struct SeededFolder {
  std::string name;
  std::vector<int> ids;  // the folder first, then its texts
};

class TreeDeleteCutTest : public testing::CutLumdeskTest<> {
 public:
  void SetUp() override {
    site_ = d_.AddSite("Demo");
    texts_ = d_.AddRoot(site_, "TEXT", "htmobjtext");
    const int keep = d_.AddRow("item", texts_, "Keep", "htmobjtext", 1, 1, "0002");
    d_.AddPart(keep, "htmobjtext", "<p>kept</p>");
    const int pages = d_.AddRoot(site_, "PAGES", "htmlpage");
    page_ = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1, "0002");
    d_.AddLink("textpage", keep, page_);
    const int pictures = d_.AddRoot(site_, "IMAGE", "htmobjimg");
    picture_ = d_.AddRow("item", pictures, "Logo", "htmobjimg", 1, 1, "0002");
    // Every question of the delete ("not empty", "used by others") is
    // answered Yes: the delete is meant.
    StartApp(QMessageBox::Yes);
  }

  SeededFolder Seed(int n) {
    SeededFolder f;
    f.name = "Old " + std::to_string(n);
    const int folder = d_.AddRow("folder", texts_, f.name, "htmobjtext", n + 1, n + 1);
    const int shown = d_.AddRow("item", folder, "Shown " + std::to_string(n), "htmobjtext", 1, 1, "0002");
    const int showing = d_.AddRow("item", folder, "Showing " + std::to_string(n), "htmobjtext", 2, 2, "0002");
    d_.AddPart(shown, "htmobjtext", "<p>first</p>", 1);
    d_.AddPart(shown, "htmobjtext", "<p>second</p>", 2);
    d_.AddPart(showing, "htmobjtext", "<p>logo</p>");
    d_.AddLink("textpage", shown, page_);        // the page shows the text
    d_.AddLink("imgtext", picture_, showing);    // the text shows the picture
    f.ids = {folder, shown, showing};
    return f;
  }

  // The rows of `f` a reader finds: rows, parts, links either way.
  int RowsOf(const SeededFolder& f) {
    std::string in;
    for (int id : f.ids) in += (in.empty() ? "" : ",") + std::to_string(id);
    return d_.Count("rtree", "id in (" + in + ")") + d_.Count("blb", "id_fk_rtree in (" + in + ")") +
           d_.Count("used", "uid in (" + in + ") or did in (" + in + ")");
  }

  // Deletes `f` from the popup of its tree, with the connection cut at
  // statement `at` of the delete (0: no cut); whether the cut came.
  bool DeleteCutAt(const SeededFolder& f, int at) {
    QTreeWidget& tree = *app_->FMain().TreeWidget("TVTextObjects");
    tree.expandAll();
    QTreeWidgetItem* node = testing::FindItem(tree, QString::fromStdString(f.name));
    EXPECT_NE(node, nullptr) << f.name;
    if (node == nullptr) return false;
    tree.scrollToItem(node);
    QApplication::processEvents();
    bool ran = false;
    // The cut starts once the popup is up, so that it falls on the delete.
    const bool cut = RunCutAt(0, [&] {
      ran = testing::ClickInPopup(app_->FMain(), "TVTextObjects", tree.visualItemRect(node).center(),
                                  "ADeleteObjText", [&](QMenu&) {
                                    if (at > 0) proxy_.CutAt(at);
                                  });
    });
    EXPECT_TRUE(ran) << "no Delete in the popup";
    return cut;
  }
  bool Shows(const SeededFolder& f) {
    QTreeWidget& tree = *app_->FMain().TreeWidget("TVTextObjects");
    return testing::FindItem(tree, QString::fromStdString(f.name)) != nullptr;
  }
  // Rows that belong to nothing deleted here.
  std::string Others(const std::vector<SeededFolder>& folders) {
    std::string in;
    for (const SeededFolder& f : folders)
      for (int id : f.ids) in += (in.empty() ? "" : ",") + std::to_string(id);
    std::string out;
    for (const auto& row : d_.db.Query("SELECT id,name,vers FROM rtree WHERE id NOT IN (" + in + ") ORDER BY id"))
      out += row[0] + "|" + row[1] + "|" + row[2] + "\n";
    for (const auto& row : d_.db.Query("SELECT label,uid,did FROM used WHERE uid NOT IN (" + in + ") AND did NOT IN (" +
                                       in + ") ORDER BY label,uid,did"))
      out += row[0] + "|" + row[1] + "|" + row[2] + "\n";
    out += d_.db.Scalar("SELECT COUNT(*) FROM blb WHERE id_fk_rtree NOT IN (" + in + ")");
    return out;
  }

  int site_ = 0, texts_ = 0, page_ = 0, picture_ = 0;
};

// A folder of two texts deleted with the connection cut at each statement
// in turn: its rows, parts and links are all there or all gone, never a
// part of them; while they are there the user was told with an "Error" and
// the tree still shows the folder; Delete once the server is back removes
// all of it. Nothing outside the folder changes.
TEST_F(TreeDeleteCutTest, ADeleteCutAtAnyStatementLeavesTheWholeObjectOrNone) {
  std::vector<SeededFolder> folders;
  for (int n = 1; n <= 40; ++n) folders.push_back(Seed(n));
  const int whole = RowsOf(folders[0]);
  ASSERT_EQ(whole, 3 + 3 + 2);
  testing::ShowControl(app_->FMain(), app_->FMain().TreeWidget("TVTextObjects"));
  const std::string others = Others(folders);

  int cuts = 0;
  bool completed = false;
  for (int at = 1; at <= static_cast<int>(folders.size()) && !completed; ++at) {
    const SeededFolder& f = folders[at - 1];
    SCOPED_TRACE("cut at statement " + std::to_string(at) + " of the delete of " + f.name);
    ASSERT_EQ(RowsOf(f), whole);
    const bool cut = DeleteCutAt(f, at);
    const std::string said = Said();
    const int left = RowsOf(f);
    EXPECT_TRUE(left == whole || left == 0) << "half deleted: " << left << " of " << whole << " rows left " << said;
    if (!cut) {
      EXPECT_EQ(left, 0) << said;
      EXPECT_FALSE(SaidError()) << said;
      EXPECT_FALSE(Shows(f));
      completed = true;
      break;
    }
    ++cuts;
    if (left == whole) {
      EXPECT_TRUE(SaidError()) << "a delete that did not happen was not told: " << said;
      EXPECT_TRUE(Shows(f)) << "the tree dropped a folder that is still stored";
      // The server back, the same Delete removes it all.
      EXPECT_FALSE(DeleteCutAt(f, 0));
      EXPECT_EQ(RowsOf(f), 0) << Said();
      EXPECT_FALSE(SaidError()) << Said();
    }
    EXPECT_FALSE(Shows(f)) << Said();
    EXPECT_EQ(Others(folders), others);
  }
  EXPECT_TRUE(completed) << "every delete was cut";
  EXPECT_GT(cuts, 3);
}

}  // namespace
}  // namespace lumen
