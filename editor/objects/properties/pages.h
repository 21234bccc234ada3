#pragma once

#include <string_view>
#include <vector>

#include "editor/objects/builder/frame_builder.h"

namespace lumen {

// Common sections a page shows and its OK flow commits before the page's
// own commit.
enum TXnPageSection : unsigned {
  xnpsEvents = 1,
  xnpsLang = 2,
  xnpsStyle = 4,
  xnpsList = 8,
  xnpsRestrict = 16,
  xnpsQuery = 32,
};

// When a page lets OK go, and what its status panel then says.
enum class TXnPageOkRule {
  kAlways,        // nothing to choose
  kFirstNotEmpty, // the page's first row holds text
  kAreaName,      // an edit-area name: no blank, ",", ".", ":", ";" or national letter
  kObjectAndTemplate,  // an object chosen in the tree and a template in the list
  kNameAndPicture,     // the first row holds text and a picture is chosen
  kFrontPicture,       // a front picture is chosen
  kFlashObject,        // a Flash object is chosen
  kLogout,             // a logout text or a front picture
  kGuestName,          // a guest name and a name format
};

// One page of the page-object property dialog. The index is the contract
// with the data module's insert commands (5, 8 and 13 are unused).
struct TXnObjectPage {
  int Index = 0;
  std::string_view Sheet;          // the sheet's object name
  std::string_view Caption;        // the sheet's caption, shown in the header
  int StyleNo = 0;                 // the item kind edited (0: hyperlink, cells)
  std::string_view WindowCaption;  // the window's caption while shown
  std::string_view Icon;           // the header icon's resource name
  unsigned Sections = 0;           // TXnPageSection bits committed on OK
  // The page's own controls; each row's tag names the item value it edits.
  std::vector<TXnFrameField> Fields;
  TXnPageOkRule OkRule = TXnPageOkRule::kAlways;
  // Whether the page inserts and edits its kind yet; the commands of the
  // others stay disabled.
  bool Live = false;
};

// Every page, by index.
const std::vector<TXnObjectPage>& XnObjectPages();
// The page of `index` or of item style `style_no`; null when none.
const TXnObjectPage* FindObjectPage(int index);
const TXnObjectPage* FindObjectPageByStyle(int style_no);

// Whether `name` may name an edit area: not empty, and none of blank, ",",
// ".", ":", ";" or a byte from 0xC0 up (the site charset's national
// letters), which the page server's area placeholders cannot carry.
bool XnValidEditAreaName(std::string_view name);
// Whether the served page finds an area named `name`: a template places it
// by "<#areaname=NAME>" and a text holds its part between "<editareaNAME>"
// and "</editareaNAME>", which end at the first ">" and break on "<" or a
// double quote.
bool XnEditAreaNameServes(std::string_view name);

}  // namespace lumen
