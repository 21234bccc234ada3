// Stored texts whose numbers are as large or as negative as 32 bits allow,
// read, laid out, painted, copied and exported by the document a view owns.
// Under the test build's sanitizers any overflow stops the test; the
// assertions hold the sizes to what a view shows and a picture holds.

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>
#include <vector>

#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/layout/vellum_data.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/integer_list.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/stored_limits.h"
#include "richtext/model/testing/style_sheet_fixture.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

// Every style number the loader reads an element for.
const int kKinds[] = {0,     -1,    -11,   -1000, -1001, -1002, -1003, -1005, -1006, -1008, -1009, -1011,
                      -1012, -1013, -1100, -1106, -1107, -1108, -1109, -1110, -1111, -1112, -1113, -1114,
                      -1116, -1117, -1118, -1119, -1120, -1121, -1122, -1123, -1124, -1125, -1126};

const char* const kExtremes[] = {"2147483647", "-2147483648", "1000000000", "-1000000000"};

// The numeric keys items read: their own ("1" to "20") and the common ones
// ("50" to "69").
std::vector<int> Keys() {
  std::vector<int> keys;
  for (int k = 1; k <= 20; ++k) keys.push_back(k);
  for (int k = 50; k <= 69; ++k) keys.push_back(k);
  return keys;
}

// An element of `kind` whose key `only` is `value` (every key when `only` is
// -1); the other keys hold small values, with a language link ("7" = 11)
// whose window is on, so that the link paths run too.
std::string Element(int kind, int only, const std::string& value) {
  std::string e = "<h";
  if (kind != 0) e += " 0=\"" + std::to_string(kind) + "\"";
  for (int key : Keys()) {
    const std::string plain = key == 7 ? "11" : key >= 50 ? "2" : "3";
    e += " " + std::to_string(key) + "=\"" + (only < 0 || only == key ? value : plain) + "\"";
  }
  return e + ">41</h>";
}

// Every number of the background and layout records (no template: key 8
// would make the text a template page, whose template cannot be read here).
std::string Records(const std::string& value) {
  std::string back = "<back 1=\"" + value + "\" 2=\"" + value + "\" 3=\"" + value + "\"></back>";
  std::string layout = "<layout";
  for (int key = 1; key <= 13; ++key) layout += " " + std::to_string(key) + "=\"" + (key == 8 ? "0" : value) + "\"";
  return back + layout + "></layout>";
}

// The document a view owns, on a linked sheet with the default lists.
struct View {
  View() : data(&window, &linked.sheet) {
    linked.sheet.ResetListStyles();
    linked.sheet.XnCanvas = &canvas;
    data.SetCanvas(&canvas);
  }
  style_testing::LinkedSheet linked;
  layout_testing::FakeWindow window;
  FixedMetricsCanvas canvas;
  TVellumXNData data;
};

// Reads Text as a view does and runs everything a user can do with it
// without editing; checks that what was read stays within what a view
// shows. Answers the HTML.
std::string ReadAndUse(View& v, const std::string& text, bool text_template = false) {
  TVellumXNData& d = v.data;
  bool read = false;
  if (text_template) {
    TColor color = clNone;
    TXNLayoutInfo layout;
    layout.IsTextTemplate = true;
    d.FFirstIteration = true;
    read = d.LoadXNFFromString(text, color, &d.Background, &layout, 1, 2, 0);
  } else {
    read = d.LoadXNFFromString(text, 1, 2, false);
  }
  EXPECT_TRUE(read) << d.LoadError();
  EXPECT_GE(d.GetItemCount(), 2);
  for (int i = 0; i < d.GetItemCount(); ++i) {
    if (const auto* field = dynamic_cast<const TXnDBCustomField*>(d.GetItem(i))) {
      EXPECT_LE(field->Image.Width(), kXnMaxPictureSide) << "item " << i;
      EXPECT_LE(field->Image.Height(), kXnMaxPictureSide) << "item " << i;
    }
  }
  d.FormatView();
  EXPECT_LE(d.DocumentWidth, 4 * kXnMaxLength);
  for (int i = 0; i < d.DrawItems.Count(); ++i) {
    EXPECT_LE(d.DrawItems[i].Width, 2 * kXnMaxLength);
    EXPECT_LE(d.DrawItems[i].Height, 2 * kXnMaxLength);
  }
  d.PaintTo(v.canvas, Rect{0, 0, 300, 200});
  d.SelectAll();
  std::string copy;
  d.SaveXNFToStream(copy, clNone, nullptr, nullptr, true);
  TXnIntegerList css;
  std::string html;
  d.SaveToHtmlStringMiddle(css, html);
  std::string plain;
  EXPECT_TRUE(d.SaveTextToStream("", plain, 80, false, false, false));
  std::string saved;
  d.SaveXNFToStream(saved);
  // What was saved reads back to as many items (edit-area borders of a
  // page are saved as sections, which only a page on its template reads).
  bool borders = false;
  for (int i = 0; i < d.GetItemCount(); ++i) borders |= d.GetItemStyle(i) == kXnStyleEditArea;
  View again;
  EXPECT_TRUE(again.data.LoadXNFFromString(saved, 1, 2, false)) << again.data.LoadError();
  if (!borders) {
    EXPECT_EQ(again.data.GetItemCount(), d.GetItemCount());
  }
  return html;
}

TEST(HostileNumbersTest, EveryKeyOfEveryKindAtTheExtremes) {
  for (const char* value : kExtremes) {
    for (int kind : kKinds) {
      SCOPED_TRACE(std::to_string(kind) + " every key " + value);
      View v;
      ReadAndUse(v, Records(value) + "<h>4142</h>" + Element(kind, -1, value) + "<h s=\"1\">43</h>");
    }
  }
}

TEST(HostileNumbersTest, EachKeyAloneAtTheExtremes) {
  // One key at a time: a key that voids others (a link id of 0, a measure
  // out of range) must not hide what the others do.
  for (const char* value : {"2147483647", "-2147483648"}) {
    for (int kind : kKinds) {
      for (int key : Keys()) {
        SCOPED_TRACE(std::to_string(kind) + " key " + std::to_string(key) + " " + value);
        View v;
        ReadAndUse(v, "<h>4142</h>" + Element(kind, key, value) + "<h s=\"1\">43</h>");
      }
    }
  }
}

TEST(HostileNumbersTest, ATextTemplateWithExtremeEditAreas) {
  for (const char* value : kExtremes) {
    SCOPED_TRACE(value);
    View v;
    ReadAndUse(v, "<h>41</h>" + Element(kXnStyleEditArea, -1, value) + Element(kXnStyleEditArea, 2, value),
               true);
  }
}

// What each kind of number becomes: the stored value where it only passes
// into HTML, a bounded one where it is drawn or laid out.
TEST(HostileNumbersTest, NumbersAreCutToWhatTheItemShows) {
  struct Row {
    const char* name;
    const char* element;
    int max_picture_width, max_picture_height;  // -1: not a form picture
    const char* html;                           // in the exported HTML
  };
  const Row rows[] = {
      {"textarea columns and rows", "<h 0=\"-1003\" 4=\"2147483647\" 7=\"2147483647\"></h>", kXnMaxPictureSide,
       kXnMaxPictureSide, "cols=\"2147483647\" rows=\"2147483647\""},
      {"text field size", "<h 0=\"-1002\" 8=\"2147483647\"></h>", kXnMaxPictureSide, 22, "size=\"2147483647\""},
      {"list lines", "<h 0=\"-1008\" 6=\"2147483647\"></h>", kXnMaxPictureSide, kXnMaxPictureSide,
       "size=\"2147483647\""},
      {"file field size", "<h 0=\"-1012\" 6=\"2147483647\"></h>", kXnMaxPictureSide, 24, "size=\"2147483647\""},
      {"movie size and spacing", "<h 0=\"-1100\" 4=\"2147483647\" 11=\"2147483647\" 12=\"2147483647\" 13=\"2147483647\"></h>",
       kXnMaxPictureSide, kXnMaxPictureSide, "width=\"2147483647\""},
      {"picture size", "<h 0=\"-1106\" 17=\"2147483647\" 18=\"2147483647\"></h>", -1, -1,
       "width=\"2147483647\" height=\"2147483647\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    View v;
    const std::string html = ReadAndUse(v, std::string("<h>41</h>") + row.element);
    ASSERT_EQ(v.data.GetItemCount(), 2);
    const auto* field = dynamic_cast<const TXnDBCustomField*>(v.data.GetItem(1));
    ASSERT_NE(field, nullptr);
    if (row.max_picture_width >= 0) {
      EXPECT_GT(field->Image.Width(), 0);
      EXPECT_LE(field->Image.Width(), row.max_picture_width);
      EXPECT_LE(field->Image.Height(), row.max_picture_height);
    }
    // The slot the item takes in the view.
    EXPECT_LE(field->GetWidth(), kXnMaxLength + 2);
    EXPECT_LE(field->GetHeight(), kXnMaxLength + 2);
    EXPECT_NE(html.find(row.html), std::string::npos) << html;
  }
}

TEST(HostileNumbersTest, MarginsAndListNumbersAreCut) {
  View v;
  ReadAndUse(v,
             "<layout 1=\"2147483647\" 2=\"-5\" 3=\"1000000000\" 4=\"0\" 5=\"2147483647\" 6=\"-1\"></layout>"
             "<h 0=\"-11\" 7=\"0\" 8=\"1\" 9=\"2147483647\" 10=\"-2147483648\" 5=\"2147483647\"></h><h s=\"1\">41</h>"
             "<h 0=\"-11\" 7=\"0\" 8=\"1\" 9=\"-2147483648\"></h><h s=\"1\">42</h>");
  TVellumXNData& d = v.data;
  EXPECT_EQ(d.LeftMargin, kXnMaxLength);
  EXPECT_EQ(d.RightMargin, 0);
  EXPECT_EQ(d.TopMargin, kXnMaxLength);
  EXPECT_EQ(d.MinTextWidth, kXnMaxLength);
  EXPECT_EQ(d.MaxTextWidth, 0);
  const auto* first = dynamic_cast<const TXNMarkerItemInfo*>(d.GetItem(0));
  const auto* second = dynamic_cast<const TXNMarkerItemInfo*>(d.GetItem(2));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->FStartFrom, kXnMaxListNumber);
  // Markers measure themselves when laid out: the stored extremes are gone.
  EXPECT_GT(first->FWidth, 0);
  EXPECT_LT(first->FWidth, 200);
  EXPECT_GT(first->FHeight, 0);
  EXPECT_LT(first->FHeight, 100);
  EXPECT_EQ(second->FStartFrom, -kXnMaxListNumber);
}

// A surface that cannot make a picture, as when memory runs out.
class NoPictureCanvas : public FixedMetricsCanvas {
 public:
  std::unique_ptr<Canvas> NewImageCanvas(int, int) override { throw std::bad_alloc(); }
};

TEST(HostileNumbersTest, ATextThatCannotBeReadIsRefusedWithAnError) {
  View v;
  NoPictureCanvas broken;
  v.linked.sheet.XnCanvas = &broken;
  TVellumXNData& d = v.data;
  ASSERT_TRUE(d.LoadXNFFromString("<h>41</h>", 1, 2, false));
  ASSERT_EQ(d.GetItemCount(), 1);
  EXPECT_TRUE(d.LoadError().empty());
  // Inside an edit area of a page, so that the sheet's style stack is open
  // when the picture fails.
  const std::string text = "<h>41</h><h 0=\"-1111\" 1=\"a\"></h><editareaa><h 0=\"-1002\"></h></editareaa>";
  bool read = true;
  EXPECT_NO_THROW(read = d.LoadXNFFromString(text, 1, 2, false));
  EXPECT_FALSE(read);
  EXPECT_EQ(d.GetItemCount(), 0);
  EXPECT_NE(d.LoadError().find("cannot be read"), std::string::npos) << d.LoadError();
  EXPECT_TRUE(v.linked.sheet.StyleStack.empty());
  // Nothing is saved over the stored text from an empty document, and the
  // next readable text loads as usual.
  std::string saved;
  EXPECT_FALSE(d.SaveXNFToStream(saved));
  v.linked.sheet.XnCanvas = &v.canvas;
  EXPECT_TRUE(d.LoadXNFFromString(text, 1, 2, false));
  EXPECT_TRUE(d.LoadError().empty());
  View fresh;
  ASSERT_TRUE(fresh.data.LoadXNFFromString(text, 1, 2, false));
  EXPECT_EQ(d.GetItemCount(), fresh.data.GetItemCount());
}

}  // namespace
}  // namespace lumen
