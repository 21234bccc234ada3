/*
 * Edits a menu or site hierarchy held as a flat list, where the items' position paths are what
 * records the tree. An edit first derives a parent index per item from the paths, then changes the
 * list and the parent indices in step, and last has Renumber write the paths and one dependent
 * field afresh. The templates do this for both item kinds; the two adapter classes supply the list
 * and a visitor that sets either a child count or an owner index. The code relies on tree order: a
 * parent stands before its children, and an item's descendants follow it without a gap.
 */
#include "editor/core/content/menu_places.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_site_struc.h"

namespace lumen {
namespace {

// True when `ancestor` stands above `index` (or is it).
bool Below(const std::vector<int>& parents, int index, int ancestor) {
  // The walk ends because a parent's index is lower than its child's. An index counts as below
  // itself, which DeleteItem needs to drop the item and MoveItem to refuse an item as its own
  // target.
  for (int i = index; i >= 0; i = parents[static_cast<size_t>(i)]) {
    if (i == ancestor) return true;
  }
  return false;
}

// Where a new last child of `parent` goes: after the parent's last
// descendant, or at the end for the top level.
int InsertPosition(const std::vector<int>& parents, int parent) {
  if (parent < 0) return static_cast<int>(parents.size());
  int last = parent;
  // With parents {-1, 0, 1, -1} and parent 0, items 1 and 2 lie below it, so the answer is 3. A
  // parent without children gives the place right after it.
  for (int i = parent + 1; i < static_cast<int>(parents.size()); ++i) {
    if (Below(parents, i, parent)) last = i;
  }
  return last + 1;
}

// New paths from the list order and the parents; `visit` gets each item
// with its parent and its number of children.
template <class Item, class Visit>
void Renumber(std::vector<Item>& items, const std::vector<int>& parents, Visit visit) {
  std::vector<int> children(items.size(), 0);
  int top = 0;
  // A parent's path must be final before a child appends to it, which holds because parents come
  // first. Parents {-1, 0, 0, -1} give the paths 1, 1_1, 1_2 and 2.
  for (size_t i = 0; i < items.size(); ++i) {
    const int p = parents[i];
    if (p < 0) {
      items[i].ItemPlace = std::to_string(++top);
    } else {
      items[i].ItemPlace = items[static_cast<size_t>(p)].ItemPlace + "_" + std::to_string(++children[static_cast<size_t>(p)]);
    }
  }
  // This needs a second pass, since a child count is complete only after the whole list has been
  // numbered.
  for (size_t i = 0; i < items.size(); ++i) visit(items[i], parents[i], children[i]);
}

// Works on its own copy of the parents, which has to match the grown list before Renumber runs. A
// parent index past the end falls back to the top level.
template <class Item, class Visit>
int InsertItem(std::vector<Item>& items, std::vector<int> parents, int parent, Item item, Visit visit) {
  if (parent >= static_cast<int>(items.size())) parent = -1;
  const int at = InsertPosition(parents, parent);
  // Items from `at` on move down by one, so parent indices pointing there follow. Inserting under
  // 0 into {-1, 0, -1, 2} gives `at` 2 and the parents {-1, 0, 0, -1, 3}. `parent` itself lies
  // before `at` and needs no shift.
  for (int& p : parents) {
    if (p >= at) ++p;
  }
  items.insert(items.begin() + at, std::move(item));
  parents.insert(parents.begin() + at, parent);
  Renumber(items, parents, visit);
  return at;
}

template <class Item, class Visit>
void DeleteItem(std::vector<Item>& items, const std::vector<int>& parents, int index, Visit visit) {
  // An index outside the list changes nothing, not even the paths.
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  std::vector<Item> kept;
  std::vector<int> old_index;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (Below(parents, i, index)) continue;
    old_index.push_back(i);
    kept.push_back(std::move(items[static_cast<size_t>(i)]));
  }
  std::map<int, int> moved;
  for (size_t k = 0; k < old_index.size(); ++k) moved[old_index[k]] = static_cast<int>(k);
  std::vector<int> kept_parents;
  for (int i : old_index) {
    const int p = parents[static_cast<size_t>(i)];
    // The lookup finds its key, since the parent of a kept item is kept too. Deleting 0 from {-1,
    // 0, -1, 2} keeps items 2 and 3, whose parents become -1 and 0.
    kept_parents.push_back(p < 0 ? -1 : moved.at(p));
  }
  items = std::move(kept);
  Renumber(items, kept_parents, visit);
}

template <class Item, class Visit>
int MoveItem(std::vector<Item>& items, std::vector<int> parents, int index, int target, bool as_child,
             Visit visit) {
  const int count = static_cast<int>(items.size());
  if (index < 0 || index >= count || target < 0 || target >= count || Below(parents, target, index)) return -1;
  // In list order an item's sub-items follow it without a gap.
  int end = index + 1;
  while (end < count && Below(parents, end, index)) ++end;
  const int length = end - index;
  std::vector<Item> moved(std::make_move_iterator(items.begin() + index), std::make_move_iterator(items.begin() + end));
  std::vector<int> relative;  // parents inside the moved part, from its start
  for (int i = index + 1; i < end; ++i) relative.push_back(parents[static_cast<size_t>(i)] - index);
  items.erase(items.begin() + index, items.begin() + end);
  parents.erase(parents.begin() + index, parents.begin() + end);
  // No remaining item has its parent inside the removed range, so only indices from `end` on need
  // the shift.
  for (int& p : parents) {
    if (p >= end) p -= length;
  }
  if (target >= end) target -= length;
  // Read after the cut, when `target` and `parents` both count in the shortened list. A sibling
  // takes the target's own position and so pushes the target down.
  const int parent = as_child ? target : parents[static_cast<size_t>(target)];
  const int at = as_child ? InsertPosition(parents, target) : target;
  for (int& p : parents) {
    if (p >= at) p += length;
  }
  // The moved root gets the new parent, the items below it their old offset from the new start.
  // Moving 0 under 2 in {-1, 0, -1} leaves {-1} with target 0 and `at` 1; the moved part gets {0,
  // 1}, and the result is {-1, 0, 1}.
  std::vector<int> moved_parents{parent};
  for (int r : relative) moved_parents.push_back(at + r);
  items.insert(items.begin() + at, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
  parents.insert(parents.begin() + at, moved_parents.begin(), moved_parents.end());
  Renumber(items, parents, visit);
  return at;
}

void SetSubElements(TXnWebJSMenuItem& item, int, int children) { item.SubElement = children; }
void SetOwner(TXnWebSiteStrucItem& item, int parent, int) { item.OwnerNode = parent; }

}  // namespace

std::vector<int> XnPlaceParents(const std::vector<std::string>& places) {
  // Read by depth (the number of "_"), as the list was written in tree
  // order: deeper than the entry before goes one level below it (never
  // more), shallower climbs back up. The first entry is at the top.
  std::vector<int> out;
  int depth = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    // Only the number of "_" counts, so wrong or repeated numbers in a path do no harm to the
    // tree.
    const int d = static_cast<int>(std::count(places[i].begin(), places[i].end(), '_'));
    const int previous = static_cast<int>(i) - 1;
    int parent = -1;
    if (i == 0 || d == 0) {
      depth = 0;
    } else if (d > depth) {
      parent = previous;
      depth = d;
    } else {
      parent = previous;
      // One step from the entry before reaches its parent, which makes the two siblings; each
      // level less adds a step. After 1, 1_1, 1_1_1 the place 1_2 takes two steps, from index 2
      // over 1 to 0. The test of `parent` ends the climb at the top when a place had skipped a
      // level.
      for (int up = depth - d + 1; up > 0 && parent >= 0; --up) parent = out[static_cast<size_t>(parent)];
      depth = d;
    }
    out.push_back(parent);
  }
  return out;
}

// Computed from the paths at each call, so a result held across an edit of the hierarchy no longer
// fits the list.
std::vector<int> TXnPlaceItems::Parents() const {
  std::vector<std::string> places;
  for (int i = 0; i < Count(); ++i) places.push_back(Place(i));
  return XnPlaceParents(places);
}

// ---- JavaScript menu ----------------------------------------------------------

int TXnJSMenuPlaceItems::Count() const { return model_.MenuItems().Count(); }
std::string TXnJSMenuPlaceItems::Caption(int index) const { return model_.MenuItems().GetItem(index).Caption; }
std::string TXnJSMenuPlaceItems::Place(int index) const { return model_.MenuItems().GetItem(index).ItemPlace; }
void TXnJSMenuPlaceItems::SetCaption(int index, const std::string& caption) {
  model_.MenuItems().GetItem(index).Caption = caption;
}
int TXnJSMenuPlaceItems::Insert(int parent, const std::string& caption) {
  TXnWebJSMenuItem item;
  item.Caption = caption;
  return InsertItem(model_.MenuItems().Items(), Parents(), parent, std::move(item), &SetSubElements);
}
void TXnJSMenuPlaceItems::Delete(int index) {
  DeleteItem(model_.MenuItems().Items(), Parents(), index, &SetSubElements);
}
void TXnJSMenuPlaceItems::Renumber() {
  // The qualifier is needed because the member function hides the template of the same name inside
  // the class.
  lumen::Renumber(model_.MenuItems().Items(), Parents(), &SetSubElements);
}
int TXnJSMenuPlaceItems::Move(int index, int target, bool as_child) {
  return MoveItem(model_.MenuItems().Items(), Parents(), index, target, as_child, &SetSubElements);
}

// ---- Site structure and HTML menu -------------------------------------------

int TXnSiteStrucPlaceItems::Count() const { return model_.SiteStrucItems().Count(); }
std::string TXnSiteStrucPlaceItems::Caption(int index) const { return model_.SiteStrucItems().GetItem(index).Caption; }
std::string TXnSiteStrucPlaceItems::Place(int index) const { return model_.SiteStrucItems().GetItem(index).ItemPlace; }
void TXnSiteStrucPlaceItems::SetCaption(int index, const std::string& caption) {
  model_.SiteStrucItems().GetItem(index).Caption = caption;
}
int TXnSiteStrucPlaceItems::Insert(int parent, const std::string& caption) {
  TXnWebSiteStrucItem item;
  item.Caption = caption;
  // Inserting shifts the index of the entries behind the new one, so SetOwner has to run for the
  // whole list, not just for the new entry.
  return InsertItem(model_.SiteStrucItems().Items(), Parents(), parent, std::move(item), &SetOwner);
}
void TXnSiteStrucPlaceItems::Delete(int index) {
  DeleteItem(model_.SiteStrucItems().Items(), Parents(), index, &SetOwner);
}
void TXnSiteStrucPlaceItems::Renumber() {
  lumen::Renumber(model_.SiteStrucItems().Items(), Parents(), &SetOwner);
}
int TXnSiteStrucPlaceItems::Move(int index, int target, bool as_child) {
  return MoveItem(model_.SiteStrucItems().Items(), Parents(), index, target, as_child, &SetOwner);
}

}  // namespace lumen
