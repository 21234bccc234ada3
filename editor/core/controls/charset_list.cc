/*
 * Builds the sorted list of charsets for a font and finds which entry to select in it. Selection
 * works by charset code, so a choice can survive a rebuild in which positions change.
 */
#include "editor/core/controls/charset_list.h"

#include <strings.h>

namespace lumen {

std::vector<TXnCharsetEntry> XnBuildCharsetList(std::span<const TXnCharsetEntry> offered,
                                                bool add_default,
                                                const std::string& default_caption) {
  std::vector<TXnCharsetEntry> list;
  for (const TXnCharsetEntry& e : offered) {
    if (e.Charset == xnfcMac) continue;
    bool listed = false;
    // When a charset is offered twice, the name that came first is kept.
    for (const TXnCharsetEntry& l : list) listed = listed || l.Charset == e.Charset;
    if (listed) continue;
    // Insertion keeps the list sorted at every step; passing over equal names leaves them in the
    // order offered.
    auto at = list.begin();
    while (at != list.end() && ::strcasecmp(at->Name.c_str(), e.Name.c_str()) <= 0) ++at;
    list.insert(at, e);
  }
  // Added after the sorting, so it stays last whatever its caption.
  if (add_default) list.push_back({default_caption, xnfcDefault});
  return list;
}

int XnCharsetSelection(std::span<const TXnCharsetEntry> list, int remembered) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Charset == remembered) return static_cast<int>(i);
  return list.empty() ? -1 : 0;
}

}  // namespace lumen
