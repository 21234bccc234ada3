#pragma once

#include <string>
#include <vector>

namespace lumen {

class TXnWebJSMenuItems;
class TXnWebSiteStruc;

// Parent of each place in a list of position paths ("1", "1_2", "1_2_1")
// in tree order, -1 for the top level. Read by depth (the number of "_"):
// a deeper place goes under the entry before it, one level at most; a
// shallower one climbs back up. The first entry is always at the top.
std::vector<int> XnPlaceParents(const std::vector<std::string>& places);

// A hierarchy kept as a flat list whose items carry their position path, as
// the menu trees of the main window edit it: the trees show the items in
// list order, so an item's index is its node's absolute index. Every edit
// keeps that order (a new item follows its parent's last descendant) and
// writes the paths afresh: top-level items 1, 2, ...; the k-th child of the
// item at p gets p_k.
class TXnPlaceItems {
 public:
  virtual ~TXnPlaceItems() = default;
  virtual int Count() const = 0;
  virtual std::string Caption(int index) const = 0;
  virtual std::string Place(int index) const = 0;
  virtual void SetCaption(int index, const std::string& caption) = 0;
  // Parent of each item (-1 at the top).
  std::vector<int> Parents() const;
  // Adds an item as the last child of `parent` (-1: at the top); its index.
  virtual int Insert(int parent, const std::string& caption) = 0;
  // Removes the item and every item below it.
  virtual void Delete(int index) = 0;
  // Moves the item with every item below it, each keeping its other
  // fields: as the last child of `target`, or just before it as its
  // sibling. Answers the item's new index, or -1 (nothing moved) when
  // `target` is the item, lies below it or is no item.
  virtual int Move(int index, int target, bool as_child) = 0;
  // Writes every item's place and count or owner afresh from the order.
  virtual void Renumber() = 0;
};

// The items of a JavaScript menu; a changed hierarchy also rewrites each
// item's sub-menu count (SubElement: its number of children), the number
// the menu script reads. The model must outlive this object.
class TXnJSMenuPlaceItems final : public TXnPlaceItems {
 public:
  explicit TXnJSMenuPlaceItems(TXnWebJSMenuItems& model) : model_(model) {}
  int Count() const override;
  std::string Caption(int index) const override;
  std::string Place(int index) const override;
  void SetCaption(int index, const std::string& caption) override;
  int Insert(int parent, const std::string& caption) override;
  void Delete(int index) override;
  int Move(int index, int target, bool as_child) override;
  void Renumber() override;

 private:
  TXnWebJSMenuItems& model_;
};

// The entries of a site structure or an HTML menu; a changed hierarchy also
// rewrites each entry's owner (OwnerNode: its parent's index, -1 at the
// top). The model must outlive this object.
class TXnSiteStrucPlaceItems final : public TXnPlaceItems {
 public:
  explicit TXnSiteStrucPlaceItems(TXnWebSiteStruc& model) : model_(model) {}
  int Count() const override;
  std::string Caption(int index) const override;
  std::string Place(int index) const override;
  void SetCaption(int index, const std::string& caption) override;
  int Insert(int parent, const std::string& caption) override;
  void Delete(int index) override;
  int Move(int index, int target, bool as_child) override;
  void Renumber() override;

 private:
  TXnWebSiteStruc& model_;
};

}  // namespace lumen
