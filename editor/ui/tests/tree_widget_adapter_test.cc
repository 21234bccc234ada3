/*
 * Exercises the adapters that let the editor's tree and list code work on Qt widgets. The first
 * two tests build nodes and entries by hand and compare what the adapter reports with what the
 * widget holds. The last one connects the tree services to a scratch database, fills a widget from
 * its rows, and creates an object at a simulated mouse position.
 */
#include "editor/ui/tree_widget_adapter.h"

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTreeWidget>

#include "editor/core/trees/db_object_service.h"
#include "editor/core/trees/drag_object.h"
#include "editor/core/trees/tree_view_expand.h"
#include "foundation/connect_params.h"
#include "foundation/run.h"
#include "foundation/used_links.h"
#include "testing/mariadb_fixture.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

TEST(TreeWidgetAdapterTest, NodesIndexesAndPoints) {
  testing::OffscreenApp();
  QTreeWidget widget;
  widget.setObjectName("TVLinks");
  widget.setHeaderHidden(true);
  widget.resize(240, 200);
  TXnTreeWidgetAdapter tree(widget);
  EXPECT_EQ(tree.Name(), "TVLinks");
  TXnTreeNode* root = tree.AddChild(nullptr, "HTTP", -7);
  TXnTreeNode* a = tree.AddChild(root, "a", 8);
  // An empty child with data 0 is what makes HasPlaceholder(a) true below.
  tree.AddChild(a, "", 0);
  TXnTreeNode* b = tree.AddChild(root, "b\xE9", 9);  // a non-ASCII byte survives
  tree.SetImages(b, 2, 2, 2);
  EXPECT_EQ(tree.Count(), 4);
  // Absolute indexes run depth first, children before the next sibling: root 0, a 1, its empty
  // child 2, b 3. Index 4 is one past the end and gives nullptr.
  EXPECT_EQ(tree.AbsoluteIndex(b), 3);
  EXPECT_EQ(tree.NodeAtAbsoluteIndex(1), a);
  EXPECT_EQ(tree.NodeAtAbsoluteIndex(4), nullptr);
  EXPECT_EQ(tree.Text(b), "b\xE9");
  // Shown as the site's code page (windows-1251) has it.
  EXPECT_EQ(widget.topLevelItem(0)->child(1)->text(0), QString::fromUtf8("b\xD0\xB9"));
  EXPECT_EQ(tree.Data(root), -7);
  EXPECT_EQ(tree.ImageIndex(b), 2);
  // No image was ever set on this node, and that reads as -1 rather than 0, which is a real image
  // index.
  EXPECT_EQ(tree.ImageIndex(a), -1);
  EXPECT_TRUE(tree.HasPlaceholder(a));
  EXPECT_EQ(tree.Level(b), 1);

  widget.show();
  // An item under a collapsed parent has no visible rectangle, so the root is opened before b's is
  // asked for.
  tree.SetExpanded(root, true);
  // The cast holds because the adapter's node pointers are the widget's item pointers under
  // another type.
  const QRect rect = widget.visualItemRect(reinterpret_cast<QTreeWidgetItem*>(b));
  EXPECT_EQ(tree.GetNodeAt(rect.center().x(), rect.center().y()), b);
  EXPECT_EQ(tree.GetNodeAt(5, 190), nullptr);

  // Updates nest: after two begins and one end the widget is still frozen, and the second end
  // thaws it.
  tree.BeginUpdate();
  tree.BeginUpdate();
  tree.EndUpdate();
  EXPECT_FALSE(widget.updatesEnabled());
  tree.EndUpdate();
  EXPECT_TRUE(widget.updatesEnabled());

  // Four nodes less the empty child and b leave the root and a.
  tree.DeleteChildren(a);
  tree.Delete(b);
  EXPECT_EQ(tree.Count(), 2);
}

TEST(TreeWidgetAdapterTest, ListsAndCombos) {
  testing::OffscreenApp();
  QListWidget list;
  QComboBox combo;
  // One set of expectations serves both widgets. Deleting an adapter leaves its widget alone, as
  // the widgets live on the stack.
  for (TXnListControl* c : {static_cast<TXnListControl*>(new TXnListWidgetAdapter(list)),
                            static_cast<TXnListControl*>(new TXnListWidgetAdapter(combo))}) {
    c->Add("One", 10);
    c->Add("Two", 20);
    c->SetItemIndex(1);
    EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(c->Object(1), 20);
    EXPECT_EQ(c->SelectedText(), "Two");
    // With two entries, 7 is out of range and clears the selection.
    c->SetItemIndex(7);
    EXPECT_EQ(c->ItemIndex(), -1);
    c->Clear();
    EXPECT_EQ(c->Count(), 0);
    delete c;
  }
}

// The tree services drive a real widget: a band filled from the database,
// an object created where the mouse points; the picture goes to test-output.
TEST(TreeWidgetAdapterTest, ServicesFillAndCreateOnAWidget) {
  testing::OffscreenApp();
  testing::ScratchDatabase db;
  testing::LoadLocalSchema(db);
  db.Exec("INSERT INTO rtree (id,name,type) VALUES (1,'Demo','site')");
  // Under the site sits folder 2, which holds folder News (3) and item Home (5); Page 1 (4) is one
  // level deeper, inside News. Folder 2 therefore has two direct children.
  db.Exec("INSERT INTO rtree (id,label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES "
          "(2,'folder',1,'HTMLPAGES','htmlpage','0001',0,1,1),(3,'folder',2,'News','htmlpage','',1,1,1),"
          "(4,'item',3,'Page 1','htmlpage','',1,1,1),(5,'item',2,'Home','htmlpage','',2,2,1)");
  TConnectParams params;
  testing::FillConnectParams(params, db);
  TXnRun run, alt;
  for (TXnRun* r : {&run, &alt}) {
    r->SetConnectParams(&params);
    r->SetUsePackRequest(false);
    r->SetUpperCaseTableName(false);
  }
  TXnUsed used;
  used.SetXnRun(&run);

  QTreeWidget widget;
  widget.setObjectName("TVPages");
  widget.setHeaderHidden(true);
  widget.resize(260, 180);
  widget.show();
  TXnTreeWidgetAdapter tree(widget);
  TXnDBTreeViewExpand expand;
  expand.TreeView = &tree;
  expand.XnRun = &run;
  expand.SetXnRunAlter(&alt);
  expand.SetSmartPseudo(true);
  expand.Expand(nullptr, 1, "htmlpage", "", "");
  TXnTreeNode* root = tree.TopLevel(0);
  // The first Expand makes the top node. Whatever it put below is cleared before the second Expand
  // loads the real children, so that only News and Home are counted.
  tree.DeleteChildren(root);
  expand.Expand(root, 1, "htmlpage", "", "");
  tree.SetExpanded(root, true);
  ASSERT_EQ(tree.ChildCount(root), 2);

  TXnDragObject drag;
  TXnDbObjectService service;
  service.XnRun = &run;
  service.XnUsed = &used;
  service.XnDragObject = &drag;
  service.SetRootIndex(1);
  // Child 1 is Home. The service takes the place for the new object from this cursor position, and
  // the object arrives as a third child of the same folder.
  const QRect home = widget.visualItemRect(reinterpret_cast<QTreeWidgetItem*>(tree.Child(root, 1)));
  drag.SetCursor(home.center().x(), home.center().y());
  const int id = service.NewObject(TXnObjectKind::xnokItem, "htmlpage", "HTMLPAGES", "Page ", tree);
  EXPECT_GT(id, 0);
  ASSERT_EQ(tree.ChildCount(root), 3);
  EXPECT_EQ(tree.Text(tree.Child(root, 2)), "Page 3");

  // save() does not create missing directories.
  QDir().mkpath(LUMEN_TEST_OUTPUT_DIR);
  widget.grab().save(QString(LUMEN_TEST_OUTPUT_DIR) + "/editor_tree_pages.png");
}

}  // namespace
}  // namespace lumen
