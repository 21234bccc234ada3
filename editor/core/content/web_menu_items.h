#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/base/item_collection.h"

namespace lumen {

class TPartitionString;
class TPatternCount;
class TXnHttpCoder;

enum TXnWebJSMenuItemType { xnwjspText, xnwjspPict, xnwjspRollover, xnwjspBackground };
enum TXnWebJSMenuItemOut { xnwjsmioDefault, xnwjsmioBlank, xnwjsmioParent, xnwjsmioSelf, xnwjsmioTop };

// A stored menu line that does not read.
class EXnWebJSMenu : public std::runtime_error {
 public:
  EXnWebJSMenu() : std::runtime_error("WebJavaScript Menu Error") {}
};

// One item of a JavaScript menu.
struct TXnWebJSMenuItem {
  std::string ItemPlace;  // position path: numbers joined by "_" (1, 1_2, 1_2_1)
  std::string Caption;
  std::string URL;
  std::string BackImg;
  int SubElement = 0;
  int Height = 18;
  int Width = 65;
  std::string Image1;
  std::string Image2;
  TXnWebJSMenuItemType ItemType = xnwjspText;
  TXnWebJSMenuItemOut ItemOut = xnwjsmioDefault;
  bool OutInNamedWindows = false;
  std::string OutWindowsName;
  bool ShowCaption = true;
  int TextObjIndex = 0;  // in memory only
  int LinkType = 0;      // TXnLinkKind of the target

  bool operator==(const TXnWebJSMenuItem&) const = default;
};

using TXnWebJSMenuCollection = TXnItemCollection<TXnWebJSMenuItem>;

// A JavaScript menu (object kind "menujsitems") while it is edited: its
// items, their stored form (one line of sixteen ";"-terminated fields per
// item, the menu object's data) and the page-side form the publishing
// client uploads (one JavaScript array definition per item).
//
// PartitionString and PatternCount are not owned and must both be linked
// for reading lines and for the page-side form; without them those do
// nothing. Streams are byte buffers.
class TXnWebJSMenuItems {
 public:
  TXnWebJSMenuCollection& MenuItems() { return items_; }
  const TXnWebJSMenuCollection& MenuItems() const { return items_; }
  std::vector<std::string>& MenuStrings() { return strings_; }
  const std::vector<std::string>& MenuStrings() const { return strings_; }
  int FirstLineItemCount() const { return first_line_count_; }

  TPartitionString* PartitionString = nullptr;
  TPatternCount* PatternCount = nullptr;
  TXnHttpCoder* XnHttpCoder = nullptr;  // linked by the data module; unused here

  void Clear();
  // The lines of Str become MenuStrings and the items are rebuilt from them.
  // Throws EXnWebJSMenu at a line whose numbers do not read; the items read
  // before it stay.
  void LoadFromString(std::string_view Str);
  void LoadFromStream(const std::string& Stream) { LoadFromString(Stream); }
  // Packs the items into MenuStrings and writes them, each ended by CR LF.
  void SaveToStream(std::string& Stream);
  // Replaces MenuStrings by the page-side lines and counts the first-line
  // items; returns -1. Pattern (ignoring case) becomes Substitute in picture
  // references; ImgPart1 and ImgPart2 wrap picture ids.
  int GetJSMenuItems(std::string_view Pattern, std::string_view Substitute, std::string_view ImgPart1,
                     std::string_view ImgPart2);

  // The stored line of one item.
  static std::string PackMenuItem(const TXnWebJSMenuItem& item);

 private:
  void PackMenu();
  void UnPackMenu();
  std::string Substituted(std::string text, std::string_view pattern, std::string_view substitute) const;

  TXnWebJSMenuCollection items_;
  std::vector<std::string> strings_;
  int first_line_count_ = 0;
};

}  // namespace lumen
