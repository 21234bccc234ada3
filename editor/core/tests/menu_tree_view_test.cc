/*
 * Drives the menu tree view with adds, deletes and mouse drags on a fake tree and checks that
 * stored entries and tree nodes still match one to one. A table of cases feeds one parameterized
 * test, which fills a menu or a site structure, wraps it in its place adapter and hands adapter,
 * tree and drag object to the view. Two further tests cover the data a moved entry carries and the
 * parsing of the modifier setting.
 */
#include "editor/core/module/menu_tree_view.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/core/content/menu_places.h"
#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_site_struc.h"
#include "editor/core/trees/drag_object.h"
#include "editor/testing/tree_view_fake.h"

namespace lumen {
namespace {

constexpr int kRow = TXnFakeTreeView::kRowHeight;

// The four drop operations share one path and differ in a single input: the release point is low
// on the target, in its top band, or at y = 1000 for empty space, and kDropFromOther gives
// drag-over another control's name. kAdd takes its point from the drag object's cursor, while
// kAddOnEmpty passes one.
enum class Op { kFill, kAdd, kAddOnEmpty, kDelete, kDrop, kDropAsSibling, kDropOnEmpty, kDropFromOther };

struct Case {
  const char* name;
  bool site_struc;
  std::vector<std::string> places;  // the stored entries, captioned "E" + place
  Op op;
  int from = -1;  // dragged or deleted entry; for kAdd the node under the point
  int to = -1;    // node dropped on
  std::string default_name = "MenuItem";
  TXnDragButton button = TXnDragButton::kLeft;
  // Modifiers held while the button goes down. They must contain what setting asks for and may
  // hold more: Ctrl+Shift satisfies Ctrl, Alt alone does not.
  unsigned keys = xnssdroAlt;
  unsigned setting = xnssdroAlt;  // the view's ShiftButtons
  bool done = true;               // the add, delete or move took place
  // Each entry after the operation: "place caption n", n being the number
  // of sub-entries (menus) or the owner's index (structures). The stored
  // entries carry 0 and -1 there: a refused drop leaves them so.
  std::vector<std::string> entries;
};

// Expected places are counted after the dragged entry has left its old spot. When E1 moves down
// with its child, E2 becomes 1 and E3 becomes 2, so E1 lands under E3 at 2_1 and E1_1 at 2_1_1. In
// the second case 2_1 is raised to 1, and 1_1_1, one level deeper, becomes its child 1_1. For
// structures the last number is an index: the 3 after E2_1 points at E2, the fourth entry.
const Case kCases[] = {
    {"two top nodes with two and one child", false, {"1", "1_1", "1_2", "2", "2_1"}, Op::kFill, -1, -1, "MenuItem",
     TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true,
     {"1 E1 2", "1_1 E1_1 0", "1_2 E1_2 0", "2 E2 1", "2_1 E2_1 0"}},
    {"the first entry is at the top whatever its place", false, {"2_1", "1_1_1"}, Op::kFill, -1, -1, "MenuItem",
     TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true, {"1 E2_1 1", "1_1 E1_1_1 0"}},
    {"a first entry in an empty menu", false, {}, Op::kAddOnEmpty, -1, -1, "MenuItem", TXnDragButton::kLeft,
     xnssdroAlt, xnssdroAlt, true, {"1 MenuItem 1 0"}},
    {"an entry without a default name", false, {}, Op::kAddOnEmpty, -1, -1, "", TXnDragButton::kLeft, xnssdroAlt,
     xnssdroAlt, true, {"1 Item Name 1 0"}},
    {"adding over a node goes after its last child", false, {"1", "2", "2_1", "3"}, Op::kAdd, 1, -1, "MenuItem",
     TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true,
     {"1 E1 0", "2 E2 2", "2_1 E2_1 0", "2_2 MenuItem 2_2 0", "3 E3 0"}},
    {"deleting a node with three descendants", false, {"1", "1_1", "1_1_1", "1_2", "2", "2_1"}, Op::kDelete, 0, -1,
     "MenuItem", TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true, {"1 E2 1", "1_1 E2_1 0"}},
    {"dropping low on a node with children makes the last child", false, {"1", "1_1", "2", "3"}, Op::kDrop, 3, 0,
     "MenuItem", TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true, {"1 E1 2", "1_1 E1_1 0", "1_2 E3 0", "2 E2 0"}},
    {"dropping in a node's top band goes before it", false, {"1", "2", "2_1", "3"}, Op::kDropAsSibling, 1, 0,
     "MenuItem", TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true, {"1 E2 1", "1_1 E2_1 0", "2 E1 0", "3 E3 0"}},
    {"moving down with sub-entries", false, {"1", "1_1", "2", "3"}, Op::kDrop, 0, 3, "MenuItem", TXnDragButton::kLeft,
     xnssdroAlt, xnssdroAlt, true, {"1 E2 0", "2 E3 1", "2_1 E1 1", "2_1_1 E1_1 0"}},
    {"onto its own descendant is refused", false, {"1", "1_1", "2"}, Op::kDrop, 0, 1, "MenuItem",
     TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, false, {"1 E1 0", "1_1 E1_1 0", "2 E2 0"}},
    {"onto itself is refused", false, {"1", "2"}, Op::kDrop, 1, 1, "MenuItem", TXnDragButton::kLeft, xnssdroAlt,
     xnssdroAlt, false, {"1 E1 0", "2 E2 0"}},
    {"onto empty space is refused", false, {"1", "2"}, Op::kDropOnEmpty, 0, -1, "MenuItem", TXnDragButton::kLeft,
     xnssdroAlt, xnssdroAlt, false, {"1 E1 0", "2 E2 0"}},
    {"from another control is refused", false, {"1", "2"}, Op::kDropFromOther, 1, 0, "MenuItem",
     TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, false, {"1 E1 0", "2 E2 0"}},
    {"without Alt no drag starts", false, {"1", "2"}, Op::kDrop, 1, 0, "MenuItem", TXnDragButton::kLeft, 0u,
     xnssdroAlt, false, {"1 E1 0", "2 E2 0"}},
    {"the right button starts no drag", false, {"1", "2"}, Op::kDrop, 1, 0, "MenuItem", TXnDragButton::kRight,
     xnssdroAlt, xnssdroAlt, false, {"1 E1 0", "2 E2 0"}},
    {"with Ctrl set, Alt-drag is refused", false, {"1", "2"}, Op::kDrop, 1, 0, "MenuItem", TXnDragButton::kLeft,
     xnssdroAlt, xnssdroCtrl, false, {"1 E1 0", "2 E2 0"}},
    {"with Ctrl set, Ctrl+Shift-drag moves", false, {"1", "2"}, Op::kDrop, 1, 0, "MenuItem", TXnDragButton::kLeft,
     xnssdroCtrl | xnssdroShift, xnssdroCtrl, true, {"1 E1 1", "1_1 E2 0"}},
    {"structure owners", true, {"1", "1_1", "1_2", "2", "2_1"}, Op::kFill, -1, -1, "StructureItem",
     TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true,
     {"1 E1 -1", "1_1 E1_1 0", "1_2 E1_2 0", "2 E2 -1", "2_1 E2_1 3"}},
    {"structure owners after a move", true, {"1", "1_1", "2", "2_1"}, Op::kDrop, 1, 2, "StructureItem",
     TXnDragButton::kLeft, xnssdroAlt, xnssdroAlt, true, {"1 E1 -1", "2 E2 -1", "2_1 E2_1 1", "2_2 E1_1 1"}},
};

// Cases are named by their text in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The y of a point inside the visible row of a node: low in it, or in its
// top band.
int LowIn(int row) { return row * kRow + kRow - 2; }
int TopBandOf(int row) { return row * kRow + 1; }

class MenuTreeViewTest : public ::testing::TestWithParam<Case> {};

TEST_P(MenuTreeViewTest, KeepsEntriesAndTreeInStep) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.name);
  TXnWebJSMenuItems menu;
  TXnWebSiteStruc struc;
  for (const std::string& place : c.places) {
    if (c.site_struc) {
      TXnWebSiteStrucItem& e = struc.SiteStrucItems().Add();
      e.ItemPlace = place;
      e.Caption = "E" + place;
    } else {
      TXnWebJSMenuItem& e = menu.MenuItems().Add();
      e.ItemPlace = place;
      e.Caption = "E" + place;
    }
  }
  TXnJSMenuPlaceItems menu_items(menu);
  TXnSiteStrucPlaceItems struc_items(struc);
  // The cast gives both branches a common base type; the two adapter types alone would not combine
  // in one conditional.
  TXnPlaceItems& items = c.site_struc ? static_cast<TXnPlaceItems&>(struc_items) : menu_items;
  TXnFakeTreeView tree("XnWebJSMenuTreeView");
  TXnDragObject drag;
  TXnWebJSMenuTreeView view(tree, items, drag);
  view.DefautItemName = c.default_name;
  view.ShiftButtons = c.setting;
  view.Fill();
  // With every node expanded, visible row and entry index are the same, so LowIn(c.from) and
  // LowIn(c.to) hit the intended nodes. A collapsed parent would shift the rows below it.
  view.FullExpand();

  bool done = true;
  switch (c.op) {
    case Op::kFill:
      // Fill leaves the stored counts and owners alone, as the refused drops show with a 0 for E1
      // despite its child; this call writes them.
      view.UpdateJSService();
      break;
    case Op::kAddOnEmpty: {
      const int index = view.AddMenuItem(0, 500);
      EXPECT_EQ(index, 0);
      // Cuts the caption out of the expected text by dropping two characters in front and two
      // behind: "1 MenuItem 1 0" leaves "MenuItem 1". This works only while place and count have
      // one digit each.
      EXPECT_EQ(tree.Text(tree.Selected()), c.entries[0].substr(2, c.entries[0].size() - 4));
      break;
    }
    case Op::kAdd: {
      drag.SetCursor(0, LowIn(c.from));  // where the popup was opened
      const int index = view.AddMenuItem();
      EXPECT_EQ(tree.AbsoluteIndex(tree.Selected()), index);
      // The literal place ties this operation to its one case: the new node follows 2_1 under node
      // 2, and its caption is the default name plus that place.
      EXPECT_EQ(view.ItemPlaced(index), "2_2");
      break;
    }
    case Op::kDelete:
      view.DeleteMenuItem(c.from);
      break;
    case Op::kDrop:
    case Op::kDropAsSibling:
    case Op::kDropOnEmpty:
    case Op::kDropFromOther: {
      // The press may be refused for its button or modifiers. Drag-over and drop are sent all the
      // same, so such a case also shows that neither acts without a started drag.
      const bool started = view.MouseDown(c.button, c.keys, 0, LowIn(c.from));
      const int y = c.op == Op::kDropAsSibling ? TopBandOf(c.to) : c.op == Op::kDropOnEmpty ? 1000 : LowIn(c.to);
      const std::string sender = c.op == Op::kDropFromOther ? "XnWebMenuTreeView" : tree.Name();
      const bool accepted = view.DragOver(sender, 0, y);
      EXPECT_EQ(accepted, c.done) << "drag-over";
      if (!started) {
        EXPECT_FALSE(c.done) << "no drag began";
      }
      done = view.DragDrop(0, y);
      break;
    }
  }
  EXPECT_EQ(done, c.done);

  std::vector<std::string> entries;
  // Stops here on a mismatch, since the loop fetches tree nodes by entry index.
  ASSERT_EQ(tree.Count(), items.Count()) << "one node per entry";
  for (int i = 0; i < items.Count(); ++i) {
    EXPECT_EQ(tree.Text(tree.NodeAtAbsoluteIndex(i)), items.Caption(i)) << "node " << i << " shows entry " << i;
    EXPECT_EQ(view.ItemPlaced(i), items.Place(i)) << "node " << i;
    const int n = c.site_struc ? struc.SiteStrucItems().GetItem(i).OwnerNode : menu.MenuItems().GetItem(i).SubElement;
    entries.push_back(items.Place(i) + " " + items.Caption(i) + " " + std::to_string(n));
  }
  EXPECT_EQ(entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuTreeViewTest, ::testing::ValuesIn(kCases));

// Moves the third entry under the first, where it becomes 1_2 behind 1_1. Its index is 2 before
// and after, so the place and the parent's count are what show the move.
TEST(MenuTreeViewTest, MovedEntryKeepsItsOwnData) {
  TXnWebJSMenuItems menu;
  for (const char* place : {"1", "1_1", "2"}) {
    TXnWebJSMenuItem& e = menu.MenuItems().Add();
    e.ItemPlace = place;
    e.Caption = std::string("E") + place;
  }
  TXnWebJSMenuItem& pictured = menu.MenuItems().GetItem(2);
  pictured.ItemType = xnwjspRollover;
  pictured.Image1 = "11";
  pictured.Image2 = "12";
  pictured.OutInNamedWindows = true;
  pictured.OutWindowsName = "main";
  pictured.URL = "page?id=3";
  pictured.Width = 90;
  // A copy, because pictured refers into the collection that the move changes.
  const TXnWebJSMenuItem before = pictured;

  TXnJSMenuPlaceItems items(menu);
  TXnFakeTreeView tree;
  TXnDragObject drag;
  TXnWebJSMenuTreeView view(tree, items, drag);
  view.Fill();
  view.FullExpand();
  ASSERT_TRUE(view.MouseDown(TXnDragButton::kLeft, xnssdroAlt, 0, LowIn(2)));
  ASSERT_TRUE(view.DragOver(tree.Name(), 0, LowIn(0)));
  ASSERT_TRUE(view.DragDrop(0, LowIn(0)));

  // Now the second child of the first entry, and the selected node.
  const TXnWebJSMenuItem& after = menu.MenuItems().GetItem(2);
  EXPECT_EQ(tree.AbsoluteIndex(tree.Selected()), 2);
  EXPECT_EQ(after.ItemPlace, "1_2");
  // With the old place put back in a copy, one comparison covers the remaining fields.
  TXnWebJSMenuItem same = after;
  same.ItemPlace = before.ItemPlace;
  EXPECT_EQ(same, before) << "only the place changes";
  EXPECT_EQ(menu.MenuItems().GetItem(0).SubElement, 2);
  EXPECT_EQ(view.GetItemsInLevel(0), 1);
  EXPECT_EQ(view.GetItemsInLevel(1), 2);
  // An index that belongs to no node still yields a place.
  EXPECT_EQ(view.ItemPlaced(-1), "1");
}

// Lower case and blanks around the plus sign are accepted. The word none asks for no modifier and
// must stay distinct from an unknown word such as Meta, which falls back to Alt.
TEST(MenuTreeViewTest, DragModifierSetting) {
  struct {
    const char* setting;
    unsigned keys;
  } cases[] = {
      {"Alt", xnssdroAlt},
      {"ctrl + shift", xnssdroCtrl | xnssdroShift},
      {"none", 0u},
      {"", xnssdroAlt},
      {"Meta", xnssdroAlt},
  };
  for (const auto& c : cases) EXPECT_EQ(XnDragModifiers(c.setting), c.keys) << c.setting;
}

}  // namespace
}  // namespace lumen
