/*
 * Decides which entries of a menu tree are open around the clicked one, and reads or rewrites page
 * links in an entry's HTML. The tree is a flat list in which each entry names its parent, so every
 * lookup scans the list. CarryMenuEntry changes the very text FirstPageLink searches for, so a
 * page id has to be read before the links are rewritten.
 */
#include "pageserver/widgets/html_menus.h"

#include "foundation/tag_param_replace.h"
#include "foundation/text_helpers.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

constexpr std::string_view kPageLink = "/page?id=";

// The first entry numbered `id`, or null.
const TXnMapSiteItem* FindEntry(const TXnMapSiteCollection& map, int64_t id) {
  for (const TXnMapSiteItem& item : map) {
    if (item.ItemId == id) return &item;
  }
  return nullptr;
}

// The parent of entry `id`; nullopt for a top-level entry or an id that
// belongs to no entry.
std::optional<int64_t> Parent(const TXnMapSiteCollection& map, int64_t id) {
  const TXnMapSiteItem* item = FindEntry(map, id);
  if (!item || item->Itemc == -1) return std::nullopt;
  return item->Itemc;
}

void AddChildren(const TXnMapSiteCollection& map, int64_t parent, std::set<int64_t>& open) {
  for (const TXnMapSiteItem& item : map) {
    if (item.Itemc == parent) open.insert(item.ItemId);
  }
}

}  // namespace

std::set<int64_t> HtmlMenuOpenEntries(const TXnMapSiteCollection& map, int64_t trigger,
                                      TXnMenuBehavior behavior) {
  // A path without a circle cannot be longer than the list.
  const size_t budget = map.size();
  std::set<int64_t> open;
  AddChildren(map, trigger, open);

  // Opens the siblings at each level on the way up. The top level itself is not added, because the
  // walk ends at an entry without a parent.
  if (behavior == xnmbhvOPENUNUESD) {
    int64_t at = trigger;
    for (size_t step = 0; step < budget; ++step) {
      const std::optional<int64_t> parent = Parent(map, at);
      if (!parent) break;
      AddChildren(map, *parent, open);
      at = *parent;
    }
  } else if (open.empty()) {
    // A leaf shows its siblings; a top-level leaf's parent is the top level.
    if (const TXnMapSiteItem* item = FindEntry(map, trigger)) {
      // The leaf is already in the set among its siblings, so the walk below can start from its
      // parent. With 1 above 2 above leaf 3, this adds 3 and the walk adds 2.
      trigger = item->Itemc;
      AddChildren(map, trigger, open);
    }
  }

  int64_t at = trigger;
  for (size_t step = 0; step < budget; ++step) {
    const std::optional<int64_t> parent = Parent(map, at);
    if (!parent) break;
    // Inserted only after a parent was found, which keeps the top-level ancestor out of the set.
    open.insert(at);
    at = *parent;
  }
  return open;
}

std::optional<int64_t> FirstPageLink(std::string_view html) {
  // Lowering ASCII letters leaves digits and the minus sign alone, so the number can be read from
  // the copy.
  const std::string lower = LowerAscii(html);
  const size_t at = lower.find(kPageLink);
  if (at == std::string::npos) return std::nullopt;
  size_t end = at + kPageLink.size();
  const size_t start = end;
  if (end < lower.size() && lower[end] == '-') ++end;
  while (end < lower.size() && lower[end] >= '0' && lower[end] <= '9') ++end;
  const std::string_view digits = std::string_view(lower).substr(start, end - start);
  return ParseRequestId(digits);
}

// The id parameter moves to the end so that the number following the old text still belongs to it:
// with 4 and 9, "/page?id=12" becomes "/page?vs=4&pm=9&id=12".
void CarryMenuEntry(std::string& html, int64_t struc_id, int64_t entry_id) {
  ReplaceText(html, std::string(kPageLink),
              "/page?vs=" + std::to_string(struc_id) + "&pm=" + std::to_string(entry_id) + "&id=",
              TXnReplaceFlags{});
}

}  // namespace lumen
