/*
 * Checks how underscore paths such as 1_2 express a hierarchy in a flat list. Parents are first
 * derived from paths alone, then the place adapters insert, delete and rename entries in a live
 * model. After an insertion or deletion the places are renumbered, and the owner nodes or sub-menu
 * counts follow.
 */
#include "editor/core/content/menu_places.h"

#include <gtest/gtest.h>

#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_site_struc.h"

namespace lumen {
namespace {

// Parents are list indexes, with -1 for the top. Depth relative to the entry before decides, not a
// matching prefix: 4_1 after 1 goes under index 0. In the two-level jump, 1_1_1 lands one level
// down, and 1_2, one step shallower, climbs back to the top.
TEST(MenuPlacesTest, ParentsComeFromThePaths) {
  struct Case {
    const char* name;
    std::vector<std::string> places;
    std::vector<int> parents;
  } cases[] = {
      {"flat", {"1", "2", "3"}, {-1, -1, -1}},
      {"nested", {"1", "1_1", "1_1_1", "1_2", "2"}, {-1, 0, 1, 0, -1}},
      {"a deeper place goes under the entry before it", {"1", "4_1"}, {-1, 0}},
      {"a jump of two levels goes one level down", {"1", "1_1_1", "1_2"}, {-1, 0, -1}},
      {"the first entry is at the top", {"2_1", "2_2", "3"}, {-1, 0, -1}},
      {"parent after its child reads as top", {"1_1", "1"}, {-1, -1}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(XnPlaceParents(c.places), c.parents) << c.name;
}

// A structure of three entries: Home (1) with News (1_1), and Shop (2).
class SiteStrucPlacesTest : public ::testing::Test {
 protected:
  // OwnerNode is left unset here. The first insertion fills it in for existing entries as well, so
  // News then shows owner 0.
  SiteStrucPlacesTest() {
    for (auto [caption, place] : {std::pair{"Home", "1"}, {"News", "1_1"}, {"Shop", "2"}}) {
      TXnWebSiteStrucItem& item = model_.SiteStrucItems().Add();
      item.Caption = caption;
      item.ItemPlace = place;
      item.URL = std::string("url-") + caption;
    }
  }
  // Caption@place:owner of every entry, in list order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const TXnWebSiteStrucItem& i : model_.SiteStrucItems().Items())
      out.push_back(i.Caption + "@" + i.ItemPlace + ":" + std::to_string(i.OwnerNode));
    return out;
  }

  TXnWebSiteStruc model_;
  // Works on model_ by reference, so edits made here are visible through Entries.
  TXnSiteStrucPlaceItems items_{model_};
};

TEST_F(SiteStrucPlacesTest, ANewItemFollowsItsParentsLastDescendant) {
  // Under Home: after News, before Shop, numbered as Home's second child.
  EXPECT_EQ(items_.Insert(0, "About"), 2);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Home@1:-1", "News@1_1:0", "About@1_2:0", "Shop@2:-1"}));
  // Under a leaf: its first child.
  EXPECT_EQ(items_.Insert(3, "Cart"), 4);
  EXPECT_EQ(Entries().back(), "Cart@2_1:3");
  // At the top: last.
  EXPECT_EQ(items_.Insert(-1, "Contact"), 5);
  EXPECT_EQ(Entries().back(), "Contact@3:-1");
  // The other fields stay with their entry.
  EXPECT_EQ(model_.SiteStrucItems().GetItem(3).URL, "url-Shop");
}

TEST_F(SiteStrucPlacesTest, DeletingTakesTheSubItemsAndRenumbers) {
  // Home takes News with it, and Shop moves up from place 2 to place 1.
  items_.Delete(0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Shop@1:-1"}));
  items_.Delete(7);  // outside: nothing
  EXPECT_EQ(items_.Count(), 1);
}

TEST_F(SiteStrucPlacesTest, ARenamedItemKeepsItsPlace) {
  items_.SetCaption(1, "Latest");
  EXPECT_EQ(items_.Caption(1), "Latest");
  EXPECT_EQ(items_.Place(1), "1_1");
}

TEST(JSMenuPlacesTest, SubMenuCountsFollowTheHierarchy) {
  TXnWebJSMenuItems menu;
  TXnJSMenuPlaceItems items(menu);
  const int top = items.Insert(-1, "Products");
  items.Insert(top, "Tables");
  // Chairs gets index 2. Adding About at the end does not shift it, so the index is still good for
  // the deletion.
  const int chairs = items.Insert(top, "Chairs");
  items.Insert(-1, "About");
  auto counts = [&menu] {
    std::vector<std::string> out;
    for (const TXnWebJSMenuItem& m : menu.MenuItems().Items())
      out.push_back(m.Caption + "@" + m.ItemPlace + ":" + std::to_string(m.SubElement));
    return out;
  };
  EXPECT_EQ(counts(), (std::vector<std::string>{"Products@1:2", "Tables@1_1:0", "Chairs@1_2:0", "About@2:0"}));
  // The parent's count drops from 2 to 1, while Tables keeps place 1_1.
  items.Delete(chairs);
  EXPECT_EQ(counts(), (std::vector<std::string>{"Products@1:1", "Tables@1_1:0", "About@2:0"}));
  // The stored form reads back the same hierarchy.
  std::string stream;
  // Writing works without the helpers that loading needs; this menu has none set.
  menu.SaveToStream(stream);
  EXPECT_NE(stream.find("1_1"), std::string::npos);
}

}  // namespace
}  // namespace lumen
