// Placeholder pictures that depend on stored data or on the surface: the
// search box from its search object's settings, the list and drop-down
// widths from their pictures, and the painted frames.

#include <gtest/gtest.h>

#include "foundation/testing/blob_exchange_fixture.h"
#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/model/ctrl_image.h"
#include "richtext/model/testing/style_sheet_fixture.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

// Checks the placeholder pictures by comparing sizes and logged drawing calls, not pixels. The
// search box tests write settings into a database table and compare the box with one drawn
// directly from the same caption and width. The other tests check that list and menu take their
// widths from their pictures, and which frames Paint adds around an object. The fixture links run,
// canvas and sheet before a test body makes any object.
class SearchBoxPictureTest : public blob_testing::BlobTableTest {
 protected:
  SearchBoxPictureTest() : data_(&s_.sheet) {
    s_.sheet.XnRun = &run_;
    s_.sheet.XnCanvas = &surface_;
  }

  // The picture DrawObjectSearch makes for this caption and field width.
  CanvasImage Expected(const std::string& caption, int chars) {
    CtrlSettings edit;
    // Six units for each character: a field of 40 characters is 240 wide, the default of 24 is
    // 144.
    edit.width = chars * 6;
    CtrlSettings button;
    button.text = caption;
    return CtrlImage::DrawObjectSearch(surface_, edit, button);
  }

  style_testing::LinkedSheet s_;
  FixedMetricsCanvas surface_;
  // Built with the address of the sheet in s_, so s_ must stay declared before it.
  TCustomXNData data_;
};

TEST_F(SearchBoxPictureTest, SettingsOfTheSearchObjectSizeTheBox) {
  // Parts stored out of order: only the queue joins them.
  db_.Exec("insert into blb values (2, 'search', 31, '<fieldwidth>40</fieldwidth>', 1)");
  db_.Exec("insert into blb values (1, 'search', 31, '<buttontext>Find it now</buttontext>', 0)");
  auto box = TXNDBObjectSearchInfo::CreateEx(&data_, 31);
  const CanvasImage expected = Expected("Find it now", 40);
  EXPECT_EQ(box->Image.Width(), expected.Width());
  EXPECT_EQ(box->Image.Height(), expected.Height());
  // Shows that the settings were really used: a box that fell back to the default caption and
  // width would not be wider than this.
  EXPECT_GT(box->Image.Width(), Expected("Search", 24).Width());

  // An object without settings, or with a width that is no number.
  auto plain = TXNDBObjectSearchInfo::CreateEx(&data_, 99);
  EXPECT_EQ(plain->Image.Width(), Expected("Search", 24).Width());
  db_.Exec("insert into blb values (3, 'search', 32, '<fieldwidth>wide</fieldwidth>', 0)");
  auto bad = TXNDBObjectSearchInfo::CreateEx(&data_, 32);
  EXPECT_EQ(bad->Image.Width(), Expected("Search", 24).Width());

  // Reading the stored line draws it again from the settings.
  std::string line;
  // box is owned by the test and not by data_, so it can still be compared after data_ has loaded
  // the line.
  box->PackItem(&data_, "", line);
  TColor color = clNone;
  ASSERT_TRUE(data_.LoadXNFFromString(line, color, nullptr, nullptr, 0, 1, 0));
  EXPECT_EQ(data_.GetItem(0)->ItemClass(), box->ItemClass());
  EXPECT_EQ(static_cast<TXnDBCustomField*>(data_.GetItem(0))->Image.Width(), expected.Width());
}

TEST(WebObjectPictureTest, ListAndMenuTakeTheirPictureWidths) {
  style_testing::LinkedSheet s;
  FixedMetricsCanvas surface;
  s.sheet.XnCanvas = &surface;
  TCustomXNData data(&s.sheet);
  TXnFieldList options;
  options.FFieldListItems.Add().ItemLabel = "short";
  options.FFieldListItems.Add().ItemLabel = "a much longer label";
  auto list = TXNDBFieldList::CreateEx(&data, "l", "", nullptr, nullptr, nullptr, false, &options, false, 4);
  auto menu = TXNDBFieldMenu::CreateEx(&data, "m", "", nullptr, nullptr, nullptr, false, &options);
  EXPECT_EQ(list->FListWidth, list->Image.Width());
  EXPECT_EQ(menu->FComboWidth, menu->Image.Width());
  // The longest label sets a lower bound for the width; the picture may add borders around it.
  EXPECT_GE(list->FListWidth, surface.TextWidth(std::string_view("a much longer label")));
  // The stored widths are replaced by the new picture's on reading.
  TColor color = clNone;
  // The line has no options, so the menu is drawn empty and the 999 under key 4 gives way to that
  // picture's width.
  ASSERT_TRUE(data.LoadXNFFromString("<h 0=\"-1009\" 4=\"999\"></h>", color, nullptr, nullptr, 0, 1, 0));
  auto& read = data.CheckItemClass<TXNDBFieldMenu>(0);
  EXPECT_EQ(read.FComboWidth, read.Image.Width());
  EXPECT_NE(read.FComboWidth, 999);
}

TEST(WebObjectPictureTest, PaintingFramesTheCurrentAndSelectedObject) {
  style_testing::LinkedSheet s;
  s.sheet.HoverColor = 0x00FF00;
  s.sheet.SelColor = 0x0000FF;
  s.sheet.InactiveSelColor = clNone;
  auto anchor = TXNDBAnchorInfo::CreateEx(nullptr, "a");
  const int w = anchor->GetImageWidth(nullptr);
  const int h = anchor->GetImageHeight(nullptr);
  // The object is one pixel larger than its picture on each side, hence the 2. A device of 192
  // dots per inch doubles the sum, border included.
  EXPECT_EQ(anchor->GetWidth(), w + 2);
  EXPECT_EQ(anchor->GetMinWidth(nullptr, nullptr, nullptr), w + 2);
  TXNScreenAndDevice printer;
  printer.ppixDevice = 192;
  EXPECT_EQ(anchor->GetMinWidth(&printer, nullptr, nullptr), 2 * (w + 2));

  struct Case {
    TXNItemDrawStates state;
    const char* log;
  };
  // Paint is called at (10,20). The picture starts one pixel in, at (11,21); the selection frame
  // runs along the object's own edge, from 10 to 12 + w; the hover frame lies one pixel outside
  // it, from 9 to 13 + w.
  const std::string picture = "StretchDraw (11,21)-(" + std::to_string(11 + w) + "," + std::to_string(21 + h) + ")";
  const std::string hover = "Rectangle (9,19)-(" + std::to_string(13 + w) + "," + std::to_string(23 + h) + ")";
  const std::string selected = "Rectangle (10,20)-(" + std::to_string(12 + w) + "," + std::to_string(22 + h) + ")";
  const Case cases[] = {
      {{}, ""},
      {{xnidsCurrent}, "hover"},
      {{xnidsSelected, xnidsControlFocused}, "selected"},
      {{xnidsSelected}, ""},  // the inactive colour is none
      {{xnidsCurrent, xnidsSelected, xnidsControlFocused}, "hover selected"},
  };
  for (const Case& c : cases) {
    // A new canvas for each state, so that the log holds the calls of one Paint only.
    FixedMetricsCanvas canvas(200, 100);
    anchor->Paint(10, 20, canvas, c.state, s.sheet, nullptr);
    const std::string log = canvas.CallLog();
    EXPECT_NE(log.find(picture), std::string::npos) << log;
    const std::string want = c.log;
    // Compares found with wanted, so a frame drawn where none is due fails just as a missing one
    // does.
    EXPECT_EQ(log.find(hover) != std::string::npos, want.find("hover") != std::string::npos) << log;
    EXPECT_EQ(log.find(selected) != std::string::npos, want.find("selected") != std::string::npos) << log;
  }
}

}  // namespace
}  // namespace lumen
