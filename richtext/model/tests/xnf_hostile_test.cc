#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "richtext/model/edit_area_item.h"
#include "richtext/model/testing/document_fixture.h"

namespace lumen {
namespace {

using document_testing::Doc;

// A text whose every kind of element the reader knows: layout naming a
// template, background, sections, items, a marker and a table.
const char kMixed[] =
    "<back 1=\"1\" 2=\"3\" 3=\"255\"></back><layout 1=\"1\" 8=\"0\" 10=\"x\"></layout>"
    "<h 50=\"a%20b\" 52=\"3\" 55=\"4\" 57=\"k\" 59=\"14\">41</h><h s=\"1\" 3=\"5\" 8=\"1\" 60=\"20\">4243</h>"
    "<h 0=\"-1\" 2=\"255\" 5=\"150\" 6=\"2\"></h><h 0=\"-11\" 6=\"2\" 7=\"0\" 4=\"x\"></h><h s=\"1\">44</h>"
    "<h 0=\"-1111\" 1=\"main\"></h><editareamain><h>45</h></editareamain>"
    "<h 0=\"-60\" 1=\"1\" 2=\"1\"><h>46</h></h><h u=\"1\">414243</h><h 9=\"3C6576656E74733E\">47</h>";

// Loads Text as a page and as a sub-document, pastes it, and saves each
// result: none of it may crash, hang or read out of bounds.
void Exercise(const std::string& text) {
  for (bool top : {true, false}) {
    Doc d;
    TColor color = 0;
    TXnBackgroundValues back;
    TXNLayoutInfo layout;
    d.data.FFirstIteration = top;
    d.data.LoadXNFFromString(text, color, &back, &layout, 1, 2, 0);
    std::string out;
    d.data.SaveXNFToStream(out, color, &back, &layout, false);
    // What was saved reads back to the same number of items (edit-area
    // borders outside a template page are written as sections, which only
    // a template page reads back).
    bool borders = false;
    for (int i = 0; i < d.data.GetItemCount(); ++i) borders |= d.data.GetItemStyle(i) == kXnStyleEditArea;
    Doc again;
    again.data.LoadXNFFromString(out, color, nullptr, nullptr, 1, 2, 0);
    if (!borders) {
      EXPECT_EQ(again.data.GetItemCount(), d.data.GetItemCount()) << text;
    }
  }
  Doc paste;
  paste.Text("x");
  int index = 1;
  int added = 0;
  paste.data.InsertXNFFromStream_(text, index, added);
  std::string framed(4, '\xff');
  paste.data.DataReader(framed + text);
}

TEST(XnfHostileTest, EveryCutOfAMixedTextReadsSafely) {
  const std::string mixed = kMixed;
  for (size_t cut = 0; cut <= mixed.size(); ++cut) Exercise(mixed.substr(0, cut));
}

// Zero bytes inside a tag and inside the data.
constexpr char kNulBytes[] = "<h\0 0=\"-1\"></h><h>\0\0</h>";

TEST(XnfHostileTest, CraftedTexts) {
  const std::string deep = std::string(20000, '<') + "h>";
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += "<h>";
  nested += "41";
  for (int i = 0; i < 5000; ++i) nested += "</h>";
  std::string many_markers;
  for (int i = 0; i < 2000; ++i) many_markers += "<h 0=\"-11\" 6=\"" + std::to_string(2000 - i) + "\"></h>";
  const std::string cases[] = {
      deep,
      nested,
      many_markers,
      "<h 0=\"-11\" 6=\"2147483647\" 7=\"2147483647\"></h><h 0=\"-11\" 6=\"-5\" 7=\"0\"></h>",
      "<h 0=\"-11\" 6=\"300\" 7=\"2\"></h><h 0=\"-11\" 6=\"299\" 7=\"2\"></h>",
      "<h 52=\"99\" 58=\"-1\" 59=\"255\" 60=\"77\" 65=\"9\" 6=\"200\" 7=\"200\" 3=\"1\">41</h>",
      "<h 0=\"-1\" 3=\"77\" 6=\"9\" 4=\"-2147483648\"></h>",
      "<h 0=\"99999999999999999999\">41</h><h 0=\"\">42</h><h 0=\"-\">43</h>",
      "<h 9=\"ZZ\" 11=\"3C\">41</h><h 9=\"3C6C6973743E3C69\"></h>",
      "<h 1=\"%\" 4=\"%4\" 50=\"%%%\">41</h>",
      "<h 0=\"-1111\" 1=\"a\"></h><editareaa><h 0=\"-1111\" 1=\"a\"></h><editareaa></editareaa></editareaa>",
      "<layout 8=\"-5\"></layout><h>41</h>",
      "<h>41</h></h></h><h",
      "<h 0=\"-60\" 1=\"5\" 2=\"0\"></h><h>41</h>",
      std::string(kNulBytes, sizeof kNulBytes - 1),
  };
  for (const std::string& text : cases) Exercise(text);
}

TEST(XnfHostileTest, RandomMutationsOfValidTexts) {
  Doc golden;
  golden.Text("one");
  golden.Marker(0, 0);
  golden.Text("two", xnipsMiddle);
  const std::string seeds[] = {kMixed, golden.Save()};
  std::mt19937 rng(20261214);
  const char kAlphabet[] = "<>/\"= h0123456789-sbAF%+";
  for (int round = 0; round < 400; ++round) {
    std::string text = seeds[round % 2];
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text[at] = kAlphabet[rng() % (sizeof kAlphabet - 1)];
          break;
        case 1:
          text.erase(at, 1 + rng() % 6);
          break;
        default: {
          // One draw per statement, so that every compiler runs the same edits.
          const size_t length = 1 + rng() % 12;
          const size_t from = rng() % text.size();
          text.insert(at, text.substr(from, length));
        }
      }
    }
    Exercise(text);
  }
}

TEST(XnfPasteTest, PastedItemsGoInAtTheIndexUnprotected) {
  Doc d;
  d.Text("A");
  d.Text("B");
  const std::string pasted =
      "<h>58</h>\r\n<h 0=\"-1111\" 1=\"main\"></h>\r\n<h 0=\"-6\"></h>\r\n<h s=\"1\">59</h>\r\n";
  d.data.FbProtect = true;
  int index = 1;
  int added = -1;
  ASSERT_TRUE(d.data.InsertXNFFromStream_(pasted, index, added));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(added, 1);
  ASSERT_EQ(d.data.GetItemCount(), 4);
  EXPECT_EQ(d.data.GetItemText(1), "X");
  EXPECT_EQ(d.data.GetItemText(2), "Y");
  EXPECT_EQ(d.data.GetItemText(3), "B");
  for (int i : {1, 2}) {
    EXPECT_FALSE(d.data.GetItem(i)->FItemProtected);
    EXPECT_EQ(d.data.GetItem(i)->FTemplateIndex, 0);
  }
  // A table without rows ends a paste with true, one without columns with
  // false.
  int at = 0;
  EXPECT_TRUE(d.data.InsertXNFFromStream_("<h 0=\"-60\" 1=\"0\" 2=\"2\"></h><h>5A</h>", at, added));
  EXPECT_FALSE(d.data.InsertXNFFromStream_("<h 0=\"-60\" 1=\"2\" 2=\"0\"></h><h>5A</h>", at, added));
  EXPECT_EQ(d.data.GetItemCount(), 4);
}

}  // namespace
}  // namespace lumen
