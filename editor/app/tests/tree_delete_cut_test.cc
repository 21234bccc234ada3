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

// A folder of more objects than one statement deletes (made by SQL: the
// GUI would take minutes), its Delete cut between two of its statements:
// the objects the first statement took are gone whole, the rest stay whole
// (row, part, link), the user was told with an "Error", the tree still shows
// the folder with what is left in it, and Delete once the server is back
// finishes the folder.
TEST_F(TreeDeleteCutTest, ADeleteOfAFolderTooBigForOneStatementCutBetweenItsStatementsCanBeFinished) {
  constexpr int kObjects = 501;
  SeededFolder big;
  big.name = "Big";
  const int folder = d_.AddRow("folder", texts_, big.name, "htmobjtext", 1, 2);
  std::string rows;
  for (int n = 1; n <= kObjects; ++n)
    rows += std::string(n == 1 ? "" : ",") + "('item'," + std::to_string(folder) + ",'Object " + std::to_string(n) +
            "','htmobjtext','0002',2," + std::to_string(n) + ",1)";
  d_.db.Exec("INSERT INTO rtree (label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES " + rows);
  big.ids.push_back(folder);
  for (const auto& row : d_.db.Query("SELECT id FROM rtree WHERE id_fk_rtree=" + std::to_string(folder) +
                                     " ORDER BY queue"))
    big.ids.push_back(std::stoi(row[0]));
  ASSERT_EQ(big.ids.size(), static_cast<size_t>(kObjects + 1));
  std::string parts, links;
  const int first_link = std::stoi(d_.db.Scalar("SELECT COALESCE(MAX(id),0)+1 FROM used"));
  for (int n = 1; n <= kObjects; ++n) {
    const std::string id = std::to_string(big.ids[n]);
    parts += std::string(n == 1 ? "" : ",") + "('htmobjtext'," + id + ",'<p>" + std::to_string(n) + "</p>',1)";
    links += std::string(n == 1 ? "" : ",") + "(" + std::to_string(first_link + n) + ",'textpage'," + id + "," +
             std::to_string(page_) + ",'')";
  }
  d_.db.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES " + parts);
  d_.db.Exec("INSERT INTO used (id,label,uid,did,lang) VALUES " + links);
  testing::ShowControl(app_->FMain(), app_->FMain().TreeWidget("TVTextObjects"));
  const std::string others = Others({big});
  // Per object: its row, its part, its link; counted in one statement.
  std::string objects;
  for (int n = 1; n <= kObjects; ++n) objects += std::string(n == 1 ? "" : ",") + std::to_string(big.ids[n]);
  auto objects_left = [&](bool& whole) {
    int left = 0;
    whole = true;
    for (const auto& row : d_.db.Query(
             "SELECT COUNT(*) FROM (SELECT id FROM rtree WHERE id IN (" + objects +
             ") UNION ALL SELECT id_fk_rtree FROM blb WHERE id_fk_rtree IN (" + objects +
             ") UNION ALL SELECT uid FROM used WHERE uid IN (" + objects + ") OR did IN (" + objects +
             ")) x GROUP BY x.id")) {
      if (row[0] == "3") ++left;
      else whole = false;
    }
    return left;
  };

  // Cut at each statement in turn until one falls between two deletes: the
  // statements before them only read, and a cut there deletes nothing.
  bool split = false;
  for (int at = 1; at <= 20 && !split; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    const bool cut = DeleteCutAt(big, at);
    ASSERT_TRUE(cut) << "the delete ran whole before a cut fell between its statements: " << Said();
    bool whole = false;
    const int left = objects_left(whole);
    ASSERT_TRUE(whole) << "an object was left half deleted";
    EXPECT_TRUE(SaidError()) << "a delete that did not happen was not told: " << Said();
    ASSERT_EQ(d_.Count("rtree", "id=" + std::to_string(folder)), 1) << "the folder went before what it holds";
    EXPECT_TRUE(Shows(big)) << "the tree dropped a folder that is still stored";
    if (left == kObjects) continue;
    split = true;
    EXPECT_GT(left, 0) << "one statement took every object";
    // Opened, the folder shows exactly the objects still stored.
    QTreeWidget& tree = *app_->FMain().TreeWidget("TVTextObjects");
    QTreeWidgetItem* node = testing::FindItem(tree, QString::fromStdString(big.name));
    ASSERT_NE(node, nullptr);
    tree.expandItem(node);
    QApplication::processEvents();
    std::vector<std::string> shown, stored;
    for (int i = 0; i < node->childCount(); ++i) shown.push_back(node->child(i)->text(0).toStdString());
    for (const auto& row : d_.db.Query("SELECT name FROM rtree WHERE id_fk_rtree=" + std::to_string(folder) +
                                       " ORDER BY queue"))
      stored.push_back(row[0]);
    EXPECT_EQ(shown, stored);
  }
  ASSERT_TRUE(split) << "no cut fell between two deletes";
  EXPECT_EQ(Others({big}), others);

  // The server back, the same Delete finishes the folder.
  EXPECT_FALSE(DeleteCutAt(big, 0));
  EXPECT_FALSE(SaidError()) << Said();
  EXPECT_EQ(RowsOf(big), 0);
  EXPECT_FALSE(Shows(big));
  EXPECT_EQ(Others({big}), others);
}

}  // namespace
}  // namespace lumen
