#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "pageserver/widgets/virtual_structure.h"

namespace lumen {

// The pieces of an HTML menu that need no database: which entries open
// around the entry clicked last, and the links of an entry's HTML.

// The ids of the entries an HTML menu shows besides the top-level ones, for
// the entry `trigger` clicked last (-1: none) and the menu's behaviour.
// Entries are found by ItemId (the first one of an id counts); an id without
// an entry has no parent. Every walk up the tree stops after as many steps as
// `map` has entries, so rows that point at each other in a circle end.
std::set<int64_t> HtmlMenuOpenEntries(const TXnMapSiteCollection& map, int64_t trigger,
                                      TXnMenuBehavior behavior);

// The page id of the first "/page?id=" (any case) in `html`: the digits (and
// a leading "-") after it, which in a well-formed link run to the next "&";
// nullopt when there is no such link or no digit follows.
std::optional<int64_t> FirstPageLink(std::string_view html);

// Every "/page?id=" (any case) in `html` becomes "/page?vs=" + `struc_id` +
// "&pm=" + `entry_id` + "&id=", so the page opened carries the entry
// clicked.
void CarryMenuEntry(std::string& html, int64_t struc_id, int64_t entry_id);

}  // namespace lumen
