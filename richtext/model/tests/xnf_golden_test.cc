/*
 * Pins the saved text of the document model byte for byte and checks what that text reads back as.
 * One builder fills a document and one table holds a line for each item it makes; the save, load
 * and framing tests compare against that pair, so a change to the builder needs the matching
 * change in the table. The other tests use small documents of their own for the leading records,
 * odd elements, missing link keys, paragraph formats, empty documents and selections.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/model/testing/document_fixture.h"
#include "richtext/model/xnf_format.h"

namespace lumen {
namespace {

using document_testing::Doc;

// Text items with and without links, rules, line breaks, a UTF-16 item, and
// markers of every numbered kind at nested levels, built as the editor
// builds them.
void BuildGoldenDocument(Doc& d) {
  d.Text("Title", xnipsStart, xnprfH1);
  d.Text("a b")->FFieldStyle.FStyleClassName = "x";
  auto* link = d.Text("link", xnipsMiddle);
  link->FHtmlLink = std::make_unique<TXnHtmlLink>();
  link->FHtmlLink->SetLinkId(42);
  link->FHtmlLink->FLinkAnchor = "sec 1";
  link->FHtmlLink->FLinkTarget = xnhltrBlanc;
  link->FHtmlLink->FLinkType = xnhltInternalPage;
  auto* pop = d.Text("pop", xnipsBR);
  pop->SetBR(true);
  pop->FHtmlLink = std::make_unique<TXnHtmlLink>();
  pop->FHtmlLink->SetLinkId(7);
  // Brings out key 8 and the window keys 60 to 68, here with the values a new link starts with.
  // The first link leaves the flag alone and saves none of them.
  pop->FHtmlLink->FLinkPageOut = true;
  // The two lines are saved as one value with CR LF between them, one%0D%0Atwo in key 5.
  pop->FHtmlLink->FTitle = {"one", "two"};
  TXnFieldStyle p;
  p.FStyleParaFormat = xnprfP;
  // The -1 and clNone leave no key behind, so this rule saves only keys 5 and 6 after its kind.
  // The next one, with 3 and clRed (255), also gets keys 4 and 2.
  d.data.AddItem("", TXNBreakItemInfo::CreateEx(&d.data, 50, -1, xnhaDefault, xnhtmlmPercent, false, clNone, &p));
  d.data.AddItem("", TXNBreakItemInfo::CreateEx(&d.data, 300, 3, xnhaCenter, xnhtmlmAbsolute, true, clRed, &p));
  // The length is given because the last byte is zero and would otherwise end the string early.
  // The four bytes are two little-endian UTF-16 units, 0x0416 and 0x0041.
  auto* wide = d.Text(std::string("\x16\x04\x41\x00", 4));
  wide->FItemOptions.Include(xnioUnicode);
  // Level 1 has a counter of its own, so the second marker at level 0 shows "2." and not "3.".
  for (int level : {0, 1, 0}) {
    d.Marker(0, level);
    d.Text("n", xnipsMiddle);
  }
  d.Marker(1, 0);
  d.Text("bullet", xnipsMiddle);
  // Markers follow each other with no text here, yet the saved lines show an empty continuing item
  // after each one but the last. Coming back to level 1 goes on from "I.a" to "I.b", and level 0
  // from "I)" to "II)".
  for (int level : {0, 1, 2, 3, 1, 0}) d.Marker(2, level);
}

// One entry per item, without its line end. The element's content is the item's bytes as hex pairs
// (54 69 74 6C 65 is "Title"), while attribute texts are URL-encoded: "sec 1" becomes sec+1.
// Defaults are left out, so the first marker has no key 1 and the later ones count 1 to 9 there
// across all three lists.
const char* const kGoldenLines[] = {
    "<h 52=\"2\">5469746C65</h>",
    "<h 50=\"x\">612062</h>",
    "<h s=\"1\" 3=\"42\" 4=\"sec+1\" 6=\"1\" 7=\"1\">6C696E6B</h>",
    ("<h 60=\"400\" 61=\"400\" 62=\"1\" 63=\"1\" 64=\"1\" 65=\"1\" 66=\"1\" 67=\"1\" 68=\"1\" 3=\"7\" "
     "5=\"one%0D%0Atwo\" 8=\"1\" b=\"1\">706F70</h>"),
    "<h 0=\"-1\" 5=\"50\" 6=\"2\"></h>",
    "<h 0=\"-1\" 2=\"255\" 3=\"2\" 4=\"3\" 5=\"300\" 6=\"1\" 7=\"1\"></h>",
    "<h u=\"1\">16044100</h>",
    // Numbered list, levels 0, 1, 0: counters 1, 1, 2.
    "<h 52=\"0\" 0=\"-11\" 2=\"1\" 4=\"1%2E\"></h>",
    "<h s=\"1\">6E</h>",
    "<h 52=\"0\" 0=\"-11\" 1=\"1\" 2=\"1\" 4=\"1%2E\" 6=\"1\"></h>",
    "<h s=\"1\">6E</h>",
    "<h 52=\"0\" 0=\"-11\" 1=\"2\" 2=\"2\" 4=\"2%2E\"></h>",
    "<h s=\"1\">6E</h>",
    // A bullet (the Symbol face's dot).
    "<h 52=\"0\" 0=\"-11\" 1=\"3\" 2=\"1\" 4=\"%B7\" 7=\"1\"></h>",
    "<h s=\"1\">62756C6C6574</h>",
    // Roman and letters, each level naming its parent's counter.
    "<h 52=\"0\" 0=\"-11\" 1=\"4\" 2=\"1\" 4=\"I%29\" 7=\"2\"></h>",
    "<h 52=\"0\" s=\"1\"></h>",
    "<h 52=\"0\" 0=\"-11\" 1=\"5\" 2=\"1\" 4=\"I%2Ea\" 6=\"1\" 7=\"2\"></h>",
    "<h 52=\"0\" s=\"1\"></h>",
    "<h 52=\"0\" 0=\"-11\" 1=\"6\" 2=\"1\" 4=\"a%2Ei\" 6=\"2\" 7=\"2\"></h>",
    "<h 52=\"0\" s=\"1\"></h>",
    "<h 52=\"0\" 0=\"-11\" 1=\"7\" 2=\"1\" 4=\"i%2EA\" 6=\"3\" 7=\"2\"></h>",
    "<h 52=\"0\" s=\"1\"></h>",
    "<h 52=\"0\" 0=\"-11\" 1=\"8\" 2=\"2\" 4=\"I%2Eb\" 6=\"1\" 7=\"2\"></h>",
    "<h 52=\"0\" s=\"1\"></h>",
    "<h 52=\"0\" 0=\"-11\" 1=\"9\" 2=\"2\" 4=\"II%29\" 7=\"2\"></h>",
};

std::string GoldenText() {
  std::string text;
  // The last line gets its CR LF too, as every saved record ends with one.
  for (const char* line : kGoldenLines) text += std::string(line) + "\r\n";
  return text;
}

TEST(XnfGoldenTest, BuiltDocumentSavesToTheExactLines) {
  Doc d;
  BuildGoldenDocument(d);
  EXPECT_EQ(d.Save(), GoldenText());
}

TEST(XnfGoldenTest, LoadedAndSavedAgainIsByteEqual) {
  Doc d;
  // Starts away from clNone, so the check below proves that the load sets the colour even when the
  // text has no background record.
  TColor color = 0;
  // Makes this the load of a page rather than of a sub-document; it has to be set before the call.
  d.data.FFirstIteration = true;
  ASSERT_TRUE(d.data.LoadXNFFromString(GoldenText(), color, nullptr, nullptr, 0, 9, 0));
  EXPECT_EQ(color, clNone);  // no background record
  EXPECT_EQ(d.data.GetItemCount(), static_cast<int>(std::size(kGoldenLines)));
  EXPECT_EQ(d.Save(), GoldenText());

  // What the lines read back as.
  TCustomXNData& data = d.data;
  EXPECT_EQ(data.GetItemText(0), "Title");
  EXPECT_EQ(data.GetItemFieldStyle(0).FStyleParaFormat, xnprfH1);
  // The index comes from the 9 passed to the load, not from the text, and it does not show up when
  // the document is saved again.
  EXPECT_EQ(data.GetItem(0)->FTemplateIndex, 9);
  EXPECT_TRUE(data.IsParaStart(1));
  // This line carries s="1", which makes the item continue the paragraph; the item before it has
  // no such key and starts one.
  EXPECT_FALSE(data.IsFromNewLine(2));
  const auto& link = data.CheckItemClass<TXNTextItemInfo>(2);
  ASSERT_TRUE(link.FHtmlLink);
  EXPECT_EQ(link.FHtmlLink->FLinkId, 42);
  EXPECT_EQ(link.FHtmlLink->FLinkAnchor, "sec 1");
  EXPECT_EQ(link.FHtmlLink->FLinkTarget, xnhltrBlanc);
  const auto& pop = data.CheckItemClass<TXNTextItemInfo>(3);
  EXPECT_TRUE(pop.GetBR());
  EXPECT_EQ(pop.FHtmlLink->FTitle, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(pop.FHtmlLink->FLinkPageOutParams.FPageHeight, 400);
  const auto& rule = data.CheckItemClass<TXNBreakItemInfo>(5);
  EXPECT_EQ(rule.FColor, clRed);
  EXPECT_TRUE(rule.FNoShade);
  EXPECT_TRUE(data.GetItemOptions(6).Contains(xnioUnicode));
  // Length counts UTF-16 units for a Unicode item: four bytes, two characters.
  EXPECT_EQ(data.ItemLength(6), 2);
  const auto& last = data.CheckItemClass<TXNMarkerItemInfo>(data.GetItemCount() - 1);
  EXPECT_EQ(last.FDisplayString, "II)");
  // Three numbered markers, one bullet and six from the last list.
  EXPECT_EQ(data.GetMarkers(false)->Count(), 10);
  // Asking for the wrong class throws, so the casts above also check the class of each item.
  EXPECT_THROW(data.CheckItemClass<TXNMarkerItemInfo>(0), EXnVellumError);
}

// Both records come before the items and are not items themselves. The layout's number keys 1 to 9
// are written even when zero, unlike the defaults of an item.
TEST(XnfGoldenTest, BackgroundAndLayoutRecordsLeadAndReadBack) {
  Doc d;
  d.Text("x");
  TXnBackgroundValues back{2, 31};
  TXNLayoutInfo layout;
  layout.LeftMargin = 5;
  layout.MaxTextWidth = 800;
  layout.TemplateIndex = 0;
  layout.HtmlFormAction = 12;
  layout.HtmlFormMethod = "post";
  layout.IsHtmlForm = true;
  std::string text;
  // The last argument picks the whole document; true would save the selection. The colour goes
  // into key 3 of the back record as a decimal, 0x00FF00 being 65280.
  ASSERT_TRUE(d.data.SaveXNFToStream(text, 0x00FF00, &back, &layout, false));
  EXPECT_EQ(text,
            "<back 1=\"2\" 2=\"31\" 3=\"65280\"></back>\r\n"
            "<layout 1=\"5\" 2=\"0\" 3=\"0\" 4=\"0\" 5=\"0\" 6=\"800\" 7=\"0\" 8=\"0\" 9=\"12\" "
            "12=\"post\" 13=\"1\"></layout>\r\n"
            "<h>78</h>\r\n");

  Doc e;
  TColor color = clNone;
  TXnBackgroundValues read_back;
  TXNLayoutInfo read_layout;
  e.data.FFirstIteration = true;
  ASSERT_TRUE(e.data.LoadXNFFromString(text, color, &read_back, &read_layout, 0, 1, 0));
  EXPECT_EQ(color, 0x00FF00);
  EXPECT_EQ(read_back.Style, 2);
  EXPECT_EQ(read_back.ImageId, 31);
  EXPECT_EQ(read_layout.MaxTextWidth, 800);
  EXPECT_EQ(read_layout.HtmlFormMethod, "post");
  EXPECT_TRUE(read_layout.IsHtmlForm);
  // Reading a layout record does not set Loaded.
  EXPECT_FALSE(read_layout.Loaded);
  ASSERT_EQ(e.data.GetItemCount(), 1);

  // A back element without its colour gives colour 0.
  Doc f;
  f.data.FFirstIteration = true;
  // Starting from clNone shows that the 0 comes from the record. A text with no back element gives
  // clNone instead, so the two cases stay distinct. The colour is read even though no background
  // struct is passed.
  color = clNone;
  f.data.LoadXNFFromString("<back 1=\"0\"></back><h>41</h>", color, nullptr, nullptr, 0, 1, 0);
  EXPECT_EQ(color, 0);
}

// The layout record's texts are written as they are, so they are read as
// they are: "+" and "%" mean themselves there.
TEST(XnfGoldenTest, LayoutRecordTextsReadBackAsWritten) {
  // Each row would change if the reader decoded it: "a+b" would turn into "a b", "100%25" into
  // "100%" and "a%2Bb+c" into "a+b c". Item attributes do go through that decoding.
  const struct {
    const char* target;
    const char* encode;
    const char* method;
  } rows[] = {
      {"a+b", "100%25", "post"},
      {"_blank", "multipart/form-data", "a%2Bb+c"},
      {"%", "+", "%%"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target);
    Doc d;
    d.Text("x");
    TXNLayoutInfo layout;
    layout.HtmlFormTarget = row.target;
    layout.HtmlFormEncode = row.encode;
    layout.HtmlFormMethod = row.method;
    std::string text;
    ASSERT_TRUE(d.data.SaveXNFToStream(text, clNone, nullptr, &layout, false));
    Doc e;
    TColor color = clNone;
    TXNLayoutInfo read;
    e.data.FFirstIteration = true;
    ASSERT_TRUE(e.data.LoadXNFFromString(text, color, nullptr, &read, 0, 1, 0));
    EXPECT_EQ(read.HtmlFormTarget, row.target);
    EXPECT_EQ(read.HtmlFormEncode, row.encode);
    EXPECT_EQ(read.HtmlFormMethod, row.method);
    // And saved again, the same text.
    std::string again;
    ASSERT_TRUE(e.data.SaveXNFToStream(again, clNone, nullptr, &read, false));
    EXPECT_EQ(again, text);
  }
}

TEST(XnfReadTest, SpecialElements) {
  // The answer is what the load returns and the texts are the items left in the document. A load
  // that ends with false keeps what it had read before, as the table case shows. Odd hex loses the
  // whole text, while a bad pair loses only what follows it.
  const struct {
    const char* name;
    const char* text;
    bool answer;
    std::vector<std::string> texts;
  } cases[] = {
      {"bare element", "<h>414243</h>", true, {"ABC"}},
      {"line ends inside the data", "<h>41\r\n4243</h>\r\n", true, {"ABC"}},
      {"odd hex gives an empty text", "<h>414</h>", true, {""}},
      {"bad pair keeps the bytes before it", "<h>41ZZ</h>", true, {"A"}},
      {"unknown kinds and bullets are skipped", "<h 0=\"-7\"></h><h 0=\"-6\"></h><h 0=\"3\">41</h><h>42</h>",
       true, {"B"}},
      {"table without rows ends the load", "<h>41</h><h 0=\"-60\" 1=\"0\" 2=\"3\"></h><h>42</h>", false, {"A"}},
      {"vers element is dropped unread", "<vers v=\"1\"><h>41</h></vers><h>42</h>", true, {"B"}},
  };
  for (const auto& c : cases) {
    Doc d;
    TColor color = 0;
    d.data.FFirstIteration = true;
    EXPECT_EQ(d.data.LoadXNFFromString(c.text, color, nullptr, nullptr, 0, 1, 0), c.answer) << c.name;
    std::vector<std::string> texts;
    for (int i = 0; i < d.data.GetItemCount(); ++i) texts.push_back(d.data.GetItemText(i));
    EXPECT_EQ(texts, c.texts) << c.name;
    // The comparison above does not stop the test, so an empty result must not reach item 0. The
    // first item kept has to start a paragraph even when elements before it were skipped.
    if (!texts.empty()) {
      EXPECT_EQ(d.data.GetItemStyle(0), 0) << c.name;
      EXPECT_TRUE(d.data.IsParaStart(0)) << c.name;
    }
  }
}

// Without FLinkPageOut no window key is saved, and the reader then fills in 10 by 10 with every
// flag off. That differs from the 400 by 400 window of a link created in memory.
TEST(XnfReadTest, LinkWithoutWindowKeysReadsATinyPlainWindow) {
  Doc d;
  auto* link = d.Text("go");
  link->FHtmlLink = std::make_unique<TXnHtmlLink>();
  link->FHtmlLink->SetLinkId(3);
  link->FHtmlLink->FLinkType = xnhltHttp;
  const std::string saved = d.Save();
  EXPECT_EQ(saved.find("60="), std::string::npos);
  Doc e;
  TColor color = 0;
  ASSERT_TRUE(e.data.LoadXNFFromString(saved, color, nullptr, nullptr, 0, 1, 0));
  const TXnPageOutParams& w = e.data.CheckItemClass<TXNTextItemInfo>(0).FHtmlLink->FLinkPageOutParams;
  EXPECT_EQ(w.FPageWidth, 10);
  EXPECT_EQ(w.FPageHeight, 10);
  EXPECT_FALSE(w.FPageStatus || w.FPageToolbar || w.FPageScrollbars || w.FPageDirectories ||
               w.FPageMenuBar || w.FPageLocation || w.FPageResizable);
}

TEST(XnfWriteTest, RuleAndFormatsAfterTheFirstParagraph) {
  Doc d;
  d.Text("first", xnipsStart, xnprfNone);
  d.Text("second", xnipsStart, xnprfNone);
  TXnFieldStyle none;
  d.data.AddItem("", TXNBreakItemInfo::CreateEx(&d.data, 50, -1, xnhaDefault, xnhtmlmPercent, false, clNone, &none));
  // The first paragraph keeps "none"; later ones are written as P paragraphs.
  EXPECT_EQ(d.Save(),
            "<h 52=\"0\">6669727374</h>\r\n"
            "<h>7365636F6E64</h>\r\n"
            "<h 0=\"-1\" 5=\"50\" 6=\"2\"></h>\r\n");
  // Sets the format to none again and calls the item's own SaveXNF instead of saving the document.
  // This time 52="0" is written, ahead of the kind in key 0.
  d.data.GetItemFieldStyle(2).FStyleParaFormat = xnprfNone;
  d.data.SetXNStyle(nullptr);
  std::string rule_none;
  d.data.GetItem(2)->SaveXNF(rule_none, &d.data, "");
  EXPECT_EQ(rule_none, "<h 52=\"0\" 0=\"-1\" 5=\"50\" 6=\"2\"></h>\r\n");
}

// With no items even the background and layout passed in are not written, and the save mode is
// back at none after the refusal.
TEST(XnfWriteTest, EmptyDocumentWritesNothing) {
  Doc d;
  std::string out;
  TXnBackgroundValues back;
  TXNLayoutInfo layout;
  EXPECT_FALSE(d.data.SaveXNFToStream(out, clNone, &back, &layout, false));
  EXPECT_EQ(out, "");
  EXPECT_EQ(d.data.FDataSaveMode, xndsmNone);
}

// A selection inside one word: the selected characters, marked as
// continuing the line.
class WordSelection : public TCustomXNData {
 public:
  using TCustomXNData::TCustomXNData;
  // The base class fills in all four limits first, so a save of the whole document is unchanged;
  // only a selection overrides them.
  void XNFGetLimits(bool Selection, int& StartItem, int& EndItem, int& StartOffs, int& EndOffs) override {
    TCustomXNData::XNFGetLimits(Selection, StartItem, EndItem, StartOffs, EndOffs);
    if (!Selection) return;
    StartItem = EndItem = 0;
    // Offsets count from 1 and the end is exclusive: 2 to 4 in "hello" takes "e" and "l", saved as
    // 656C.
    StartOffs = 2;
    EndOffs = 4;
  }
};

TEST(XnfWriteTest, SelectionInsideOneWord) {
  WordSelection data;
  auto item = CreateVellumItem(0, &data);
  item->FFieldStyle.FStyleParaFormat = xnprfP;
  item->FTemplateIndex = 5;
  data.AddItem("hello", std::move(item));
  std::string out;
  // A selection save answers false here although it has written its record, so false alone does
  // not mean that the output is empty.
  EXPECT_FALSE(data.SaveXNFToStream(out, clNone, nullptr, nullptr, true));
  EXPECT_EQ(out, "<h s=\"1\">656C</h>\r\n");
  EXPECT_FALSE(data.GetItem(0)->GetSameAsPrev());  // restored
  EXPECT_EQ(data.GetItem(0)->FTemplateIndex, 0);
}

TEST(XnfFramingTest, CellDataAndClipboardBlocks) {
  Doc d;
  BuildGoldenDocument(d);
  std::string stream = "prefix";
  d.data.DataWriter(stream);
  // The writer appends to the stream, so the block starts after the six characters of "prefix".
  const std::string block = stream.substr(6);
  std::string_view text;
  // The result is a view and owns no bytes, which is why the block is kept in a named string while
  // it is compared.
  ASSERT_TRUE(TCustomXNData::ReadLengthPrefixed(block, text));
  EXPECT_EQ(text, GoldenText());

  Doc cell;
  ASSERT_TRUE(cell.data.DataReader(block));
  EXPECT_EQ(cell.Save(), GoldenText());
  // The state used while loading must be gone once the read is over.
  EXPECT_FALSE(cell.data.State.Contains(xnstLoadingAsPartOfItem));

  // Cut anywhere in the frame: refused, never read past the end.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{4}, block.size() / 2, block.size() - 1}) {
    Doc partial;
    // Cuts at 0 and 3 end inside the four-byte length, 4 leaves a length with no text after it,
    // and the last two shorten the text. No items may be left behind by any of them.
    EXPECT_FALSE(partial.data.DataReader(block.substr(0, cut))) << cut;
    EXPECT_EQ(partial.data.GetItemCount(), 0) << cut;
  }
  // The clipboard form uses the same length prefix, so the same function unpacks it.
  const std::string clipboard = d.data.SaveVellumFormat();
  EXPECT_TRUE(TCustomXNData::ReadLengthPrefixed(clipboard, text));
  EXPECT_EQ(text, GoldenText());
}

}  // namespace
}  // namespace lumen
