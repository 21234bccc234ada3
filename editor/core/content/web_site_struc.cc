/*
 * Keeps a list of site structure entries and converts it to and from lines of four fields, each
 * field ended by a semicolon. Loading splits the text into strings_ and rebuilds items_ from them;
 * saving goes the other way and refreshes strings_. IsSuch compares the entries of two objects,
 * not their stored lines.
 */
#include "editor/core/content/web_site_struc.h"


#include "foundation/partition_string.h"
#include "foundation/text_helpers.h"

namespace lumen {

void TXnWebSiteStruc::Clear() {
  items_.Clear();
  strings_.clear();
}

// An entry with caption Home, place 1_2, address a.html and no owner becomes
// "Home;1_2;a.html;-1;".
std::string TXnWebSiteStruc::PackSiteStrucItem(const TXnWebSiteStrucItem& item) {
  return item.Caption + ";" + item.ItemPlace + ";" + item.URL + ";" + std::to_string(item.OwnerNode) + ";";
}

void TXnWebSiteStruc::UnPackSiteStruc() {
  // Tested before the entries are cleared: with either link null, items_ stays as it was although
  // strings_ already holds the new lines.
  if (!PartitionString || !PatternCount) return;
  items_.Clear();
  TPartitionString& p = *PartitionString;
  for (const std::string& line : strings_) {
    TXnWebSiteStrucItem& item = items_.Add();
    item.Caption = p.GetPartString(line, 1, ";");
    item.ItemPlace = p.GetPartString(line, 2, ";");
    item.URL = p.GetPartString(line, 3, ";");
    const std::string owner = p.GetPartString(line, 4, ";");
    // An owner field that is not an integer gives -1, the same as an entry's default.
    item.OwnerNode = ParseInteger(owner).value_or(-1);
  }
}

void TXnWebSiteStruc::LoadFromStream(const std::string& Stream) {
  strings_ = SplitTextLines(Stream);
  UnPackSiteStruc();
}

void TXnWebSiteStruc::SaveToStream(std::string& Stream) {
  strings_.clear();
  Stream.clear();
  for (int i = 0; i < items_.Count(); ++i) {
    strings_.push_back(PackSiteStrucItem(items_.GetItem(i)));
    Stream += strings_.back() + "\r\n";
  }
}

// Equal counts are needed before the loop, which uses one index for both lists. The same entries
// in another order count as different.
bool TXnWebSiteStruc::IsSuch(const TXnWebSiteStruc& Source) const {
  if (items_.Count() != Source.items_.Count()) return false;
  for (int i = 0; i < items_.Count(); ++i) {
    const TXnWebSiteStrucItem& a = items_.GetItem(i);
    const TXnWebSiteStrucItem& b = Source.items_.GetItem(i);
    if (a.Caption != b.Caption || a.ItemPlace != b.ItemPlace || a.URL != b.URL) return false;
  }
  return true;
}

}  // namespace lumen
