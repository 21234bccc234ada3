/*
 * Converts a JavaScript menu between its items, its stored lines and the script lines for the
 * page. Loading splits the text into lines and rebuilds the items from them; saving packs the
 * items into lines again and joins those. Stored lines and page lines share one buffer, strings_,
 * so its content depends on which call came last, while the items remain the source for both.
 */
#include "editor/core/content/web_menu_items.h"

#include <array>
#include <optional>

#include "foundation/partition_string.h"
#include "foundation/text_helpers.h"

namespace lumen {

namespace {

// A word's position is the numeric value of its enumerator, used as an index when packing and cast
// back when unpacking. Both tables must therefore keep the order of their enums.
constexpr std::array<std::string_view, 5> kOutWords = {"Default", "Blank", "Parent", "Self", "Top"};
constexpr std::array<std::string_view, 4> kTypeWords = {"Text", "Pict", "Rollover", "Background"};

std::string TrueFalse(bool b) { return b ? "True" : "False"; }

void RemoveChar(std::string& s, char c) { std::erase(s, c); }

}  // namespace

void TXnWebJSMenuItems::Clear() {
  items_.Clear();
  strings_.clear();
}

// The order of the fields is the stored format: UnPackMenu reads them back by position, counted
// from 1. BackImg fills both field 5 and field 9. A default item gives
// True;;;;;0;18;65;;;;Default;Text;False;;0; and TextObjIndex is not written.
std::string TXnWebJSMenuItems::PackMenuItem(const TXnWebJSMenuItem& m) {
  const std::string fields[] = {
      TrueFalse(m.ShowCaption), m.ItemPlace, m.Caption, m.URL, m.BackImg,
      std::to_string(m.SubElement), std::to_string(m.Height), std::to_string(m.Width), m.BackImg,
      m.Image1, m.Image2, std::string(kOutWords[m.ItemOut]), std::string(kTypeWords[m.ItemType]),
      TrueFalse(m.OutInNamedWindows), m.OutWindowsName, std::to_string(m.LinkType),
  };
  std::string line;
  for (const std::string& f : fields) line += f + ";";
  return line;
}

void TXnWebJSMenuItems::PackMenu() {
  strings_.clear();
  for (int i = 0; i < items_.Count(); ++i) strings_.push_back(PackMenuItem(items_.GetItem(i)));
}

void TXnWebJSMenuItems::UnPackMenu() {
  items_.Clear();
  // Without both helpers the items end up empty, while the lines stay in strings_.
  if (!PartitionString || !PatternCount) return;
  TPartitionString& p = *PartitionString;
  for (const std::string& line : strings_) {
    // The item joins the list before its fields are read, so a line that throws at a number leaves
    // its partly filled item as the last one.
    TXnWebJSMenuItem& m = items_.Add();
    auto field = [&](int n) { return p.GetPartString(line, n, ";"); };
    auto number = [&](int n) {
      const std::optional<int32_t> v = ParseInteger(field(n));
      if (!v) throw EXnWebJSMenu();
      return *v;
    };
    m.ShowCaption = EqualsIgnoreCase(field(1), "true");
    m.ItemPlace = field(2);
    m.Caption = field(3);
    m.URL = field(4);
    m.BackImg = field(5);
    m.SubElement = number(6);
    m.Height = number(7);
    m.Width = number(8);
    // This replaces the value from field 5, so field 9 decides when the two differ.
    m.BackImg = field(9);
    m.Image1 = field(10);
    m.Image2 = field(11);
    const std::string out = field(12);
    // An unknown word, or one in other letter case, keeps the default, which is why the loop can
    // start at 1.
    m.ItemOut = xnwjsmioDefault;
    for (size_t k = 1; k < kOutWords.size(); ++k)
      if (out == kOutWords[k]) m.ItemOut = static_cast<TXnWebJSMenuItemOut>(k);
    const std::string type = field(13);
    m.ItemType = xnwjspText;
    for (size_t k = 1; k < kTypeWords.size(); ++k)
      if (type == kTypeWords[k]) m.ItemType = static_cast<TXnWebJSMenuItemType>(k);
    m.OutInNamedWindows = EqualsIgnoreCase(field(14), "true");
    m.OutWindowsName = field(15);
    // Unlike the sizes, a link type that does not read becomes 0 and does not reject the line.
    m.LinkType = ParseInteger(field(16)).value_or(0);
  }
}

void TXnWebJSMenuItems::LoadFromString(std::string_view Str) {
  strings_ = SplitTextLines(Str);
  UnPackMenu();
}

void TXnWebJSMenuItems::SaveToStream(std::string& Stream) {
  // Packing first matters, as strings_ may still hold page lines from GetJSMenuItems.
  PackMenu();
  Stream.clear();
  for (const std::string& line : strings_) Stream += line + "\r\n";
}

std::string TXnWebJSMenuItems::Substituted(std::string text, std::string_view pattern,
                                           std::string_view substitute) const {
  // Quotes go last so that those brought in by the substitute are removed too; the result is
  // placed inside a double-quoted script string.
  std::string out = ReplaceIgnoringCase(text, pattern, substitute);
  RemoveChar(out, '"');
  return out;
}

int TXnWebJSMenuItems::GetJSMenuItems(std::string_view Pattern, std::string_view Substitute,
                                      std::string_view ImgPart1, std::string_view ImgPart2) {
  if (!PartitionString || !PatternCount) return -1;
  strings_.clear();
  first_line_count_ = 0;
  const std::string img1(ImgPart1), img2(ImgPart2);
  for (int i = 0; i < items_.Count(); ++i) {
    const TXnWebJSMenuItem& m = items_.GetItem(i);
    // A place without "_" is at the top level.
    if (m.ItemPlace.find('_') == std::string::npos) ++first_line_count_;
    auto text_caption = [&m] {
      std::string out;
      if (!m.ShowCaption) return out;
      // A double quote would end the script string, so it becomes two single quotes. The caption
      // a"b<c comes out as a''b\<c.
      for (char c : m.Caption) {
        if (c == '"')
          out += "''";
        else if (c == '<' || c == '>')
          out += std::string("\\") + c;
        else
          out += c;
      }
      return out;
    };
    std::string caption, background;
    switch (m.ItemType) {
      case xnwjspText:
        caption = text_caption();
        break;
      case xnwjspPict:
        caption = Substituted("<img src=img?n=" + m.Image1 + " border=0 />", Pattern, Substitute);
        break;
      case xnwjspRollover:
        caption = "rollover:" + Substituted(img1 + m.Image1 + img2, Pattern, Substitute) + ":" +
                  Substituted(img1 + m.Image2 + img2, Pattern, Substitute);
        break;
      case xnwjspBackground:
        caption = text_caption();
        // Pattern is not replaced here, unlike in the picture and rollover references.
        background = img1 + m.Image1 + img2;
        break;
    }
    std::string url = m.URL;
    RemoveChar(url, '"');
    RemoveChar(background, '"');
    // An item at 1_2 with caption Home, URL a.htm and default sizes gives Menu1_2=new
    // Array("Home","a.htm","",0,18,65);
    strings_.push_back("Menu" + m.ItemPlace + "=new Array(\"" + caption + "\",\"" + url + "\",\"" + background +
                       "\"," + std::to_string(m.SubElement) + "," + std::to_string(m.Height) + "," +
                       std::to_string(m.Width) + ");");
  }
  return -1;
}

}  // namespace lumen
