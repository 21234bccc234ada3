#pragma once

#include <string>
#include <vector>

namespace lumen {

class TXnStringsList;

// Indexes of the web module's named string lists. The first five are
// constant texts; the others are working lists of one page assembly.
enum PageList : int {
  kMMCommand = 0,    // the cascading-menu script of "/mm?s=menucommand"
  kMMService = 1,    // the image rollover script of "/mm?s=service"
  kEmptyPage = 2,    // the page of a page without text
  kCharsetShort = 3, // charset labels, parallel to kCharsetLong
  kCharsetLong = 4,  // charset display names as the editor stores them
  kHtmlContent = 5,
  kMeta = 6,
  kBackground = 7,
  kScript = 8,
  kPageIds = 9,
  kCssIds = 10,
  kCssLink = 11,
  kPreloadIds = 12,
  kSiteStruc = 13,
  kSiteTitle = 14,
  kQueryFields = 15,
  kFormArea = 16,
  kPageUserGroups = 17,
  kUserGroups = 18,
  kNaviAlias = 19,
  kNaviLink = 20,
  kProfileList = 21,
  kPageListCount = 22
};

// Fills `lists` (expected empty) with the 22 items in index order: the
// constant ones with their texts, the others empty.
void SetUpPageLists(TXnStringsList& lists);

// The lines of the empty page: an HTML 4.01 Transitional document titled
// "Lumenforge" with one link to the product's site.
const std::vector<std::string>& EmptyPageLines();

// The 30 charset display names and their labels, in list order ("Western
// European" / "iso-8859-1" is entry 29).
const std::vector<std::string>& CharsetLongNames();
const std::vector<std::string>& CharsetShortNames();

}  // namespace lumen
