// The road of a user through a large band on a real database: fill, open,
// create, rename, move by drag and drop, delete a collapsed folder.

#include <gtest/gtest.h>

#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"
#include "editor/testing/tree_view_fake.h"

namespace lumen {
namespace {

constexpr int kFolders = 200;
constexpr int kPerFolder = 10;

// Runs as one chain: every step works on the tree and the rows the steps before it left, so a
// changed step shifts the numbers expected further down.
TEST(BandScenarioTest, TwoHundredFoldersAndTwoThousandObjects) {
  testing::DmDatabase d;
  const int site = d.AddSite("Big");
  const int root = d.AddRoot(site, "HTMLPAGES", "htmlpage");
  std::string folders, items, parts;
  // Ids are set by hand so that later checks can compute them: folder f gets root + f.
  for (int f = 1; f <= kFolders; ++f) {
    folders += std::string(f > 1 ? "," : "") + "(" + std::to_string(root + f) + ",'folder'," + std::to_string(root) +
               ",'Folder " + std::to_string(f) + "','htmlpage',NULL," + std::to_string(f) + "," + std::to_string(f) +
               ",1)";
  }
  d.db.Exec("INSERT INTO rtree VALUES " + folders);
  // Pages take the ids after the last folder, ten in a row per folder, so those of folder 7 are
  // root + 261 to root + 270.
  int next = root + kFolders + 1;
  for (int f = 1; f <= kFolders; ++f) {
    for (int i = 1; i <= kPerFolder; ++i, ++next) {
      items += std::string(items.empty() ? "" : ",") + "(" + std::to_string(next) + ",'item'," +
               std::to_string(root + f) + ",'Page " + std::to_string(i) + "','htmlpage','0002'," + std::to_string(i) +
               "," + std::to_string(i) + ",1)";
      // Each page gets one blb row pointing to its id; the delete at the end must take these
      // along.
      parts += std::string(parts.empty() ? "" : ",") + "('htmlpage'," + std::to_string(next) + ",'<title>t</title>',1)";
    }
  }
  d.db.Exec("INSERT INTO rtree VALUES " + items);
  d.db.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES " + parts);
  // 2 rows from before the inserts, 200 folders and 2000 pages make 2202.
  ASSERT_EQ(d.Count("rtree"), 2 + kFolders + kFolders * kPerFolder);

  testing::FakeWindow window;
  testing::ScriptedPrompt prompt;
  TDM dm(&prompt, &window);
  TXnFakeTreeView pages("TVPages");
  dm.Context.Trees["TVPages"] = &pages;
  // Takes the place of the login dialog, so it must be set before AAuthorization runs.
  dm.RunLoginDialog = [&] {
    TConnectParams& p = dm.ConnectParamsMYSQL;
    testing::FillConnectParams(p, d.db);
    dm.XnAdml.GetAdmls(1);
    dm.XnTimeConnection.Start();
  };
  dm.AAuthorization();
  ASSERT_EQ(dm.Context.currentSiteNum, site);

  // Fill and open the root: 200 folders, each with its expand mark.
  ASSERT_TRUE(dm.AM.Execute("AFillTVPages"));
  TXnTreeNode* top = pages.TopLevel(0);
  dm.Trees.ExpandTreeView(pages, top, false, "", "", "htmlpage");
  pages.SetExpanded(top, true);
  ASSERT_EQ(pages.ChildCount(top), kFolders);
  // The placeholder shows that a folder's content is not loaded yet; folder 8 has to keep its own
  // until the delete.
  for (int i = 0; i < kFolders; ++i) ASSERT_TRUE(pages.HasPlaceholder(pages.Child(top, i)));

  // Open folder 5 and create a page in it.
  TXnTreeNode* f5 = pages.Find({"HTMLPAGES", "Folder 5"});
  dm.Trees.ExpandTreeView(pages, f5, false, "", "", "htmlpage");
  pages.SetExpanded(f5, true);
  dm.Objects.MouseDown(pages, false, false, 5, pages.RowY(f5));
  ASSERT_TRUE(dm.AM.Execute("ANewHtmlPage"));
  // The new row has the highest id, as ids grow. Folder 5 already holds ten pages, hence "Page 11"
  // and the two 11s in the row.
  const int created = std::stoi(d.db.Scalar("SELECT MAX(id) FROM rtree"));
  EXPECT_EQ(d.Row(created),
            (std::vector<std::string>{"item", std::to_string(root + 5), "Page 11", "htmlpage", "11", "11", "1"}));

  // Rename it as its frame does after saving under a new name.
  TXnTreeNode* page = pages.Find({"HTMLPAGES", "Folder 5", "Page 11"});
  ASSERT_NE(page, nullptr);
  // ChangeTVItemName receives only the new name, so the tree and the node's index must be in the
  // context first.
  dm.Context.TreeView = &pages;
  dm.Context.CurrentTreeAbsoluteIndex = pages.AbsoluteIndex(page);
  dm.Trees.ChangeTVItemName("Contact");
  EXPECT_NE(pages.Find({"HTMLPAGES", "Folder 5", "Contact"}), nullptr);

  // Drag folder 7 onto folder 8 with Alt held.
  TXnTreeNode* f7 = pages.Find({"HTMLPAGES", "Folder 7"});
  ASSERT_TRUE(dm.Objects.MouseDown(pages, true, true, 5, pages.RowY(f7)));
  ASSERT_TRUE(dm.Objects.DragOver(pages, pages, 5, pages.RowY(pages.Find({"HTMLPAGES", "Folder 8"}))));
  ASSERT_TRUE(dm.Objects.DragDrop(pages, pages, 5, 0));
  // Folder 7 now has folder 8 as its parent and comes eleventh there, after the ten pages. The
  // root's children drop from 200 to 199.
  EXPECT_EQ(d.Row(root + 7)[1], std::to_string(root + 8));
  EXPECT_EQ(d.Row(root + 7)[5], "11");
  EXPECT_EQ(pages.ChildCount(pages.TopLevel(0)), kFolders - 1);

  // Delete folder 8, never opened: it holds folder 7 and 20 pages.
  const int before = d.Count("rtree");
  TXnTreeNode* f8 = pages.Find({"HTMLPAGES", "Folder 8"});
  // With the placeholder still there, the tree does not show what the folder holds, so the rows to
  // delete must come from the database.
  ASSERT_TRUE(pages.HasPlaceholder(f8));
  dm.Objects.MouseDown(pages, false, false, 5, pages.RowY(f8));
  dm.AM.Execute("APopUpObjects");
  // Queued before the command, because the question comes up while Execute runs. Unused() being 0
  // at the end proves that it was asked.
  prompt.Answer(kIdYes);  // "This folder not empty!"
  ASSERT_TRUE(dm.AM.Execute("ADeleteHtmlPage"));
  // 22 rows go: folder 8, folder 7 inside it and the ten pages of each.
  EXPECT_EQ(d.Count("rtree"), before - 22);
  EXPECT_EQ(d.Count("rtree", "label <> '' and id_fk_rtree not in (select id from rtree)"), 0);
  EXPECT_EQ(d.Count("blb", "id_fk_rtree not in (select id from rtree)"), 0);
  // Only the 20 deleted pages lose a blb row, leaving 1980. The page created in folder 5 has none,
  // or the count would be 1981.
  EXPECT_EQ(d.Count("blb"), kFolders * kPerFolder - 20);
  EXPECT_EQ(pages.Find({"HTMLPAGES", "Folder 8"}), nullptr);
  EXPECT_EQ(prompt.Unused(), 0u);
}

}  // namespace
}  // namespace lumen
