#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/core/base/item_collection.h"

namespace lumen {

class TPartitionString;
class TPatternCount;

// One entry of a site structure or HTML menu.
struct TXnWebSiteStrucItem {
  std::string Caption;
  std::string ItemPlace;  // position path: numbers joined by "_"
  std::string URL;
  int OwnerNode = -1;

  void SetItemPlace(std::string_view value) { ItemPlace = value; }
};

using TXnWebSiteStrucCollection = TXnItemCollection<TXnWebSiteStrucItem>;

// A site structure (kind "sitestruc") or an HTML menu (kind "htmlmenu")
// while it is edited: entries stored one line each ("Caption;ItemPlace;
// URL;OwnerNode;"), and a comparison that tells whether anything changed.
//
// PartitionString and PatternCount are not owned and must both be linked
// for reading lines; without them a load reads no entries. Streams are byte
// buffers.
class TXnWebSiteStruc {
 public:
  TXnWebSiteStrucCollection& SiteStrucItems() { return items_; }
  const TXnWebSiteStrucCollection& SiteStrucItems() const { return items_; }
  // The stored lines after the last load or save.
  const std::vector<std::string>& SiteStrucStrings() const { return strings_; }

  TPartitionString* PartitionString = nullptr;
  TPatternCount* PatternCount = nullptr;

  void Clear();
  // Lines from the whole stream; the entries are rebuilt from them.
  void LoadFromStream(const std::string& Stream);
  // Packs the entries and writes the lines, each ended by CR LF.
  void SaveToStream(std::string& Stream);
  // Same number of entries and, index by index, the same caption, place and
  // URL (the owner node is not compared).
  bool IsSuch(const TXnWebSiteStruc& Source) const;

  static std::string PackSiteStrucItem(const TXnWebSiteStrucItem& item);

 private:
  void UnPackSiteStruc();

  TXnWebSiteStrucCollection items_;
  std::vector<std::string> strings_;
};

}  // namespace lumen
