// The table's stored form, HTML and plain text: goldens, reading back,
// the reader's tolerance of foreign and hostile elements.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "richtext/model/web_objects.h"
#include "richtext/tools/testing/table_fixture.h"

namespace lumen {
namespace {

using table_testing::CellText;
using table_testing::Grid;
using table_testing::SetCellText;
using table_testing::TableDoc;
using table_testing::Violations;

// A text loaded into a fresh editable document; answers the load's result.
bool Load(TableDoc& d, const std::string& text) {
  TColor color = clNone;
  return d.data().LoadXNFFromString(text, color, nullptr, nullptr, 0, 0, 0);
}

TXNTableItemInfo* TableAt(TableDoc& d, int item_no) { return dynamic_cast<TXNTableItemInfo*>(d.data().GetItem(item_no)); }

// Three rows: a header cell over two columns whose title holds the four
// characters that stored text treats specially, a cell of two rows with a
// pixel width holding a table of its own, a cell with an id holding "<"
// and ">", a red cell. The table is 50 % wide with an id holding them too.
TXNTableItemInfo* BuildGolden(TableDoc& d) {
  TXNTableItemInfo* t = d.Add(3, 3);
  t->FHtmlId = "t\"1+2%<x";
  t->SetBestWidth(-50);
  t->SetCellPadding(4);
  t->SetBorderWidth(1);
  t->SetBorderStyle(xntbColor);
  t->MergeCells(0, 0, 2, 1, true);
  TXNTableCellData* head = t->GetCells(0, 0);
  head->FCellHeader = true;
  head->EditFieldStyle().FTitle = "a\"b+c%d<e";
  SetCellText(*head, {"H"});
  t->MergeCells(0, 2, 1, 2, true);
  TXNTableCellData* holder = t->GetCells(0, 2);
  holder->SetBestWidth(120);
  auto inner = TXNTableItemInfo::CreateEx(1, 2, holder);
  inner->FHtmlId = "in+ner";
  inner->SetBorderStyle(xntbColor);
  inner->FItemParaState = xnipsStart;  // a full-line item starts its paragraph
  TXNTableItemInfo* nested = inner.get();
  holder->AddItem("", std::move(inner));
  SetCellText(*nested->GetCells(0, 0), {"n1"});
  SetCellText(*nested->GetCells(0, 1), {"n2", "n3"});
  SetCellText(*t->GetCells(1, 0), {"x"});
  t->GetCells(2, 1)->EditFieldStyle().FId = "c<1>";
  t->GetCells(2, 2)->SetColor(clRed);
  return t;
}

const char kGoldenXnf[] =
    "<h 52=\"0\">6265666F7265</h>\r\n"
    "<h 0=\"-60\" 1=\"3\" 2=\"3\" 3=\"t&quot;1+2%&lt;x\" 4=\"-50\" 5=\"-2147483640\" 8=\"2\" 10=\"1\" 16=\"4\">"
    "<tr 52=\"0\" 3=\"3\"><td 52=\"0\" 56=\"a&quot;b+c%d&lt;e\" 2=\"2\" 7=\"3\" 9=\"1\"><h>48</h>\r\n</td>\r\n"
    "<td 52=\"0\" 1=\"2\" 4=\"120\" 7=\"3\"><h 52=\"0\"></h>\r\n"
    "<h 0=\"-60\" 1=\"1\" 2=\"2\" 3=\"in+ner\" 5=\"-2147483640\" 8=\"2\"><tr 52=\"0\" 3=\"3\">"
    "<td 52=\"0\" 7=\"3\"><h>6E31</h>\r\n</td>\r\n"
    "<td 52=\"0\" 7=\"3\"><h>6E32</h>\r\n<h>6E33</h>\r\n</td>\r\n"
    "</tr>\r\n</h>\r\n</td>\r\n</tr>\r\n"
    "<tr 52=\"0\" 3=\"3\"><td 52=\"0\" 7=\"3\"><h>78</h>\r\n</td>\r\n"
    "<td 52=\"0\" 7=\"3\"><h 52=\"0\"></h>\r\n</td>\r\n</tr>\r\n"
    "<tr 52=\"0\" 3=\"3\"><td 52=\"0\" 7=\"3\"><h 52=\"0\"></h>\r\n</td>\r\n"
    "<td 52=\"0\" 54=\"c&lt;1&gt;\" 7=\"3\"><h 52=\"0\"></h>\r\n</td>\r\n"
    "<td 52=\"0\" 5=\"255\" 7=\"3\"><h 52=\"0\"></h>\r\n</td>\r\n</tr>\r\n"
    "</h>\r\n";

const char kGoldenHtml[] =
    "<table width=\"50%\" bgcolor=\"#FFFFFF\" border=\"1\" cellpadding=\"4\" id=\"t&quot;1+2%&lt;x\">"
    "<tr><th colspan=\"2\" title=\"a&quot;b+c%d&lt;e\"><p>H</p></th>"
    "<td rowspan=\"2\" width=\"120\"><p><table bgcolor=\"#FFFFFF\" id=\"in+ner\"><tr><td><p>n1</p></td>"
    "<td><p>n2</p><p>n3</p></td></tr></table></p></td></tr>"
    "<tr><td><p>x</p></td><td>&nbsp;</td></tr>"
    "<tr><td>&nbsp;</td><td id=\"c&lt;1&gt;\">&nbsp;</td><td bgcolor=\"#FF0000\">&nbsp;</td></tr></table>";

TEST(TableStorageTest, GoldenWritesReadsAndWritesTheSameBytes) {
  TableDoc d;
  TXNTableItemInfo* t = BuildGolden(d);
  EXPECT_EQ(Violations(*t), "");
  EXPECT_EQ(Grid(*t), "Hr1c2 - +r2c1 / x . - / . . .");
  EXPECT_EQ(d.Xnf(), kGoldenXnf);

  TableDoc e;
  ASSERT_TRUE(Load(e, kGoldenXnf));
  ASSERT_EQ(e.data().GetItemCount(), 2);
  TXNTableItemInfo* read = TableAt(e, 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Violations(*read), "");
  EXPECT_EQ(Grid(*read), "Hr1c2 - +r2c1 / x . - / . . .");
  EXPECT_EQ(read->FHtmlId, "t\"1+2%<x");
  EXPECT_EQ(read->GetCells(0, 0)->FieldStyle().FTitle, "a\"b+c%d<e");
  EXPECT_EQ(read->GetCells(2, 1)->FieldStyle().FId, "c<1>");
  EXPECT_EQ(read->FBestWidth, -50);
  EXPECT_EQ(read->FCellPadding, 4);
  EXPECT_EQ(read->FCellBorderWidth, 1) << "a border width gives cells a border";
  EXPECT_EQ(e.Xnf(), kGoldenXnf);
}

TEST(TableStorageTest, GoldenHtmlAndPlainText) {
  TableDoc d;
  TXNTableItemInfo* t = BuildGolden(d);
  // Saving maps the items to the style sheet, as the editor's save does
  // before any export.
  d.Xnf();
  int css = -1;
  std::string html;
  t->SaveToHTMLString(css, html);
  EXPECT_EQ(html, kGoldenHtml);
  EXPECT_EQ(css, 0);
  // A table read back exports the same.
  TableDoc e;
  ASSERT_TRUE(Load(e, d.Xnf()));
  html.clear();
  TableAt(e, 1)->SaveToHTMLString(css, html);
  EXPECT_EQ(html, kGoldenHtml);

  std::string text;
  ASSERT_TRUE(d.data().SaveTextToStream("", text, 80, false, false, false));
  // "before", then per row two column separators and a row separator.
  std::string expected = "before\r\n";
  for (int i = 0; i < 9; ++i) expected += "\r\n";
  EXPECT_EQ(text, expected);
}

TEST(TableStorageTest, FreshTableWritesItsCountsBorderColourAndTheRowAndCellAlignments) {
  TableDoc d;
  d.Add(2, 2);
  // A cleared field style has no paragraph format, which "52" writes as 0.
  const std::string row = "<tr 52=\"0\" 3=\"3\"><td 52=\"0\" 7=\"3\"><h 52=\"0\"></h>\r\n</td>\r\n"
                          "<td 52=\"0\" 7=\"3\"><h 52=\"0\"></h>\r\n</td>\r\n</tr>\r\n";
  EXPECT_EQ(d.Xnf(), "<h 52=\"0\">6265666F7265</h>\r\n<h 0=\"-60\" 1=\"2\" 2=\"2\" 5=\"-2147483640\">" + row + row +
                         "</h>\r\n");
}

TEST(TableStorageTest, PlainTextOfTwoRowsOfThreeColumns) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(2, 3);
  EXPECT_EQ(t->AsText(80, &d.data(), "", false, false), "\r\n\r\n\r\n\r\n\r\n\r\n");
  t->FTextColSeparator = "\t";
  EXPECT_EQ(t->AsText(80, &d.data(), "", false, false), "\t\t\r\n\t\t\r\n");
  // UTF-16 little-endian when Unicode is asked for.
  EXPECT_EQ(t->AsText(80, &d.data(), "", false, true), std::string("\t\0\t\0\r\0\n\0\t\0\t\0\r\0\n\0", 16));
}

TEST(TableStorageTest, HtmlOfCellsAndLengths) {
  const struct {
    const char* name;
    TColor table_color;
    TColor cell_color;
    TXNHTMLLength width;
    const char* cell;
  } cases[] = {
      {"cell as coloured as its table", clRed, clRed, 0, "<td>&nbsp;</td>"},
      {"no colour under a coloured table", clRed, clNone, 0, "<td>&nbsp;</td>"},
      {"own colour", clWhite, clBlue, 0, "<td bgcolor=\"#0000FF\">&nbsp;</td>"},
      {"percent width", clRed, clRed, -50, "<td width=\"50%\">&nbsp;</td>"},
      {"pixel width", clRed, clRed, 80, "<td width=\"80\">&nbsp;</td>"},
  };
  for (const auto& c : cases) {
    TableDoc d;
    TXNTableItemInfo* t = d.Add(1, 1);
    t->SetColor(c.table_color);
    t->GetCells(0, 0)->SetColor(c.cell_color);
    t->GetCells(0, 0)->SetBestWidth(c.width);
    EXPECT_EQ(t->GetCells(0, 0)->SaveToHTMLString(), c.cell) << c.name;
  }
}

TEST(TableStorageTest, HtmlOfATableAndItsRowsEscapesAuthorsTexts) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(1, 1);
  t->FHtmlId = "a\"><#page=1>";
  t->SetHAlign(xnhaCenter);
  t->SetBestHeight(30);
  t->SetColor(clNone);
  t->SetCellSpacing(0);
  t->SetBgImageId(7);
  TXNTableRow* row = t->Rows().Get(0);
  row->FVAlign = xncTop;
  row->FFieldStyle.FTitle = "r<1>";
  TXNTableCellData* cell = t->GetCells(0, 0);
  cell->FHAlign = xncRight;
  cell->FVAlign = xncVBaseline;
  cell->FCellNoWrap = true;
  cell->SetBgImageId(3);
  int css = 0;
  std::string html;
  t->SaveToHTMLString(css, html);
  EXPECT_EQ(html,
            "<table align=\"center\" height=\"30\" background=\"img?n=7\" cellspacing=\"0\" "
            "id=\"a&quot;&gt;&lt;#page=1&gt;\"><tr valign=\"top\" title=\"r&lt;1&gt;\">"
            "<td nowrap=\"nowrap\" valign=\"baseline\" align=\"right\" background=\"img?n=3\">"
            "&nbsp;</td></tr></table>");
}

TEST(TableStorageTest, EmptyCellIsNonBreakingSpaceButAPictureIsContent) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(1, 2);
  TXNTableCellData* pictured = t->GetCells(0, 1);
  pictured->Clear();
  auto picture = std::make_unique<TXnDBImageInfo>(pictured);
  picture->FStyleNo = kXnStyleImage;
  picture->FItemParaState = xnipsStart;
  pictured->AddItem("", std::move(picture));
  EXPECT_EQ(t->GetCells(0, 0)->SaveToHTMLString(), "<td>&nbsp;</td>");
  EXPECT_NE(pictured->SaveToHTMLString().find("img"), std::string::npos) << pictured->SaveToHTMLString();
  EXPECT_EQ(pictured->SaveToHTMLString().find("&nbsp;"), std::string::npos);
}

// --- Reading foreign and damaged elements ---

std::string Table(const std::string& attrs, const std::string& body) {
  return "<h>41</h><h 0=\"-60\" " + attrs + ">" + body + "</h><h>42</h>";
}

TEST(TableStorageTest, ReaderCases) {
  const struct {
    const char* name;
    std::string text;
    bool loaded;       // the load's answer
    std::string grid;  // of the table, "" when none was made
    std::vector<std::string> texts;  // the document's texts outside the table
  } cases[] = {
      {"a span in the first row leaves one td for the row below",
       Table("1=\"2\" 2=\"2\"", "<tr><td 1=\"2\"><h>61</h></td><td><h>62</h></td></tr><tr><td><h>63</h></td></tr>"),
       true, "ar2c1 b / - c", {"A", "B"}},
      {"a cell without its td gets one empty text item",
       Table("1=\"2\" 2=\"2\"", "<tr><td><h>61</h></td></tr>"), true, "a . / . .", {"A", "B"}},
      {"an empty td gets one empty text item", Table("1=\"1\" 2=\"1\"", "<tr><td></td></tr>"), true, ".", {"A", "B"}},
      {"extra rows and cells are ignored",
       Table("1=\"1\" 2=\"1\"", "<tr><td><h>61</h></td><td><h>62</h></td></tr><tr><td><h>63</h></td></tr>"), true,
       "a", {"A", "B"}},
      {"a span past the grid is cut at its edge",
       Table("1=\"2\" 2=\"2\"", "<tr><td 1=\"9\" 2=\"9\"><h>61</h></td></tr>"), true, "ar2c2 - / - -", {"A", "B"}},
      {"a span over a merged region leaves the cell unmerged",
       Table("1=\"2\" 2=\"2\"", "<tr><td><h>61</h></td><td 1=\"2\"><h>62</h></td></tr><tr><td 2=\"2\"><h>63</h></td></tr>"),
       true, "a br2c1 / c -", {"A", "B"}},
      {"no rows ends the load", Table("1=\"0\" 2=\"3\"", ""), false, "", {"A"}},
      {"no columns ends the load", Table("2=\"3\"", ""), false, "", {"A"}},
      {"negative counts skip the element", Table("1=\"-2\" 2=\"3\"", ""), true, "", {"A", "B"}},
      {"a claim of billions is refused before anything is made", Table("1=\"2000000000\" 2=\"2000000000\"", ""),
       true, "", {"A", "B"}},
      {"more slots than the cap", Table("1=\"2048\" 2=\"1024\"", ""), true, "", {"A", "B"}},
      {"many slots without a td of their own", Table("1=\"300\" 2=\"300\"", ""), true, "", {"A", "B"}},
      {"a cut-off element reads nothing more", "<h>41</h><h 0=\"-60\" 1=\"1\" 2=\"1\"><tr><td><h>61</h>", true, "",
       {"A"}},
  };
  for (const auto& c : cases) {
    TableDoc d;
    EXPECT_EQ(Load(d, c.text), c.loaded) << c.name;
    std::vector<std::string> texts;
    std::string grid;
    for (int i = 0; i < d.data().GetItemCount(); ++i) {
      if (auto* t = TableAt(d, i)) {
        grid = Grid(*t);
        EXPECT_EQ(Violations(*t), "") << c.name;
      } else {
        texts.push_back(d.data().GetItemText(i));
      }
    }
    EXPECT_EQ(grid, c.grid) << c.name;
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

// A cell tag is read the same whatever its form: the writer's own
// (numbered attributes in double quotes), or any other the reader takes
// (blanks, other quotes, unknown names, values holding ">", no ">").
TEST(TableStorageTest, CellTagsOfEveryFormReadAlike) {
  const struct {
    const char* name;
    std::string td;  // the cell's element, its document one text "a"
    int width;
    TColor color;
    bool header;
    std::string id;
    int items;  // in the cell's document
  } cases[] = {
      {"writer's form", "<td 4=\"120\" 5=\"255\" 9=\"1\" 54=\"a&lt;b\"><h>61</h></td>", 120, 255, true, "a<b", 1},
      {"no attributes", "<td><h>61</h></td>", 0, clNone, false, "", 1},
      {"the first of two equal names counts", "<td 4=\"120\" 4=\"7\"><h>61</h></td>", 120, clNone, false, "", 1},
      {"an empty value is the default", "<td 4=\"\" 5=\"255\"><h>61</h></td>", 0, 255, false, "", 1},
      {"a negative value", "<td 4=\"-30\"><h>61</h></td>", -30, clNone, false, "", 1},
      {"an encoded value", "<td 4=\"1%32\"><h>61</h></td>", 12, clNone, false, "", 1},
      {"a tab between attributes", "<td 4=\"120\"\t5=\"255\"><h>61</h></td>", 120, 255, false, "", 1},
      {"two blanks before a name", "<td  4=\"120\"><h>61</h></td>", 120, clNone, false, "", 1},
      {"values without quotes", "<td 4=120 5=255><h>61</h></td>", 120, 255, false, "", 1},
      {"values in single quotes", "<td 4='120'><h>61</h></td>", 120, clNone, false, "", 1},
      {"a name that is no number", "<td class=\"x\" 4=\"120\" 9=\"1\"><h>61</h></td>", 120, clNone, true, "", 1},
      {"a value holding >", "<td 54=\"a>b\" 4=\"120\"><h>61</h></td>", 0, clNone, false, "a", 1},
      {"a tag without its >", "<td 4=\"120\"</td>", 120, clNone, false, "", 1},
      {"no blank after a value", "<td 4=\"120\"5=\"255\"><h>61</h></td>", 120, 255, false, "", 1},
      {"a value that is no number", "<td 4=\"12x\"><h>61</h></td>", 0, clNone, false, "", 1},
      {"text before the first item", "<td 4=\"120\">zz<h>61</h><h>62</h></td>", 120, clNone, false, "", 2},
      {"an item tag in a value", "<td 54=\"<h>62</h>\" 4=\"120\"><h>61</h></td>", 0, clNone, false, "<h", 1},
  };
  for (const auto& c : cases) {
    TableDoc d;
    ASSERT_TRUE(Load(d, Table("1=\"1\" 2=\"1\"", "<tr>" + c.td + "</tr>"))) << c.name;
    TXNTableItemInfo* t = TableAt(d, 1);
    ASSERT_NE(t, nullptr) << c.name;
    const TXNTableCellData* cell = t->GetCells(0, 0);
    EXPECT_EQ(cell->FBestWidth, c.width) << c.name;
    EXPECT_EQ(cell->FColor, c.color) << c.name;
    EXPECT_EQ(cell->FCellHeader, c.header) << c.name;
    EXPECT_EQ(cell->FieldStyle().FId, c.id) << c.name;
    EXPECT_EQ(cell->GetItemCount(), c.items) << c.name;
  }
}

TEST(TableStorageTest, RefusedMergeWhileReadingBeeps) {
  TableDoc d;
  int beeps = 0;
  d.data().OnBeep = [&] { ++beeps; };
  Load(d, Table("1=\"2\" 2=\"2\"", "<tr><td><h>61</h></td><td 1=\"2\"><h>62</h></td></tr><tr><td 2=\"2\"></td></tr>"));
  EXPECT_EQ(beeps, 1);
}

TEST(TableStorageTest, TablesNestedTooDeeplyAreSkipped) {
  // Each level is a one-cell table in the cell of the one around it.
  std::string text = "<h>78</h>";
  for (int i = 0; i < 200; ++i) text = "<h 0=\"-60\" 1=\"1\" 2=\"1\"><tr><td>" + text + "</td></tr></h>";
  TableDoc d;
  ASSERT_TRUE(Load(d, text + "<h>42</h>"));
  int depth = 0;
  TCustomXNData* doc = &d.data();
  while (doc->GetItemCount() > 0) {
    auto* t = dynamic_cast<TXNTableItemInfo*>(doc->GetItem(0));
    if (!t) break;
    ++depth;
    doc = t->GetCells(0, 0);
  }
  EXPECT_EQ(depth, kXnTableMaxDepth);
  EXPECT_EQ(d.data().GetItemText(d.data().GetItemCount() - 1), "B") << "the text after the table is read";
}

TEST(TableStorageTest, TableWithoutRowsOrColumnsIsNotWritten) {
  for (const bool rows : {true, false}) {
    TableDoc d;
    TXNTableItemInfo* t = d.Add(2, 2);
    d.doc.Text("after");
    if (rows) {
      t->DeleteRows(0, 2, false);
    } else {
      t->DeleteCols(0, 2, false);
    }
    ASSERT_TRUE(t->Rows().Empty());
    const std::string xnf = d.Xnf();
    EXPECT_EQ(xnf.find("-60"), std::string::npos) << xnf;
    TableDoc e;
    EXPECT_TRUE(Load(e, xnf));
    EXPECT_EQ(e.data().GetItemText(e.data().GetItemCount() - 1), "after") << "what follows the table survives";
  }
}

TEST(TableStorageTest, RaisedBordersReadBackAsColourBorders) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(1, 1);
  t->SetBorderStyle(xntbRaised);
  t->SetCellBorderStyle(xntbLowered);
  TableDoc e;
  ASSERT_TRUE(Load(e, d.Xnf()));
  TXNTableItemInfo* read = TableAt(e, 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->FBorderStyle, xntbColor);
  EXPECT_EQ(read->FCellBorderStyle, xntbColor);
}

TEST(TableStorageTest, SpacingAndBorderWidthSetTheirCompanions) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(1, 1);
  t->SetCellSpacing(5);
  EXPECT_EQ(t->FCellSpacing, 5);
  EXPECT_EQ(t->FCellVSpacing, 5);
  EXPECT_EQ(t->FCellHSpacing, 5);
  EXPECT_EQ(t->FBorderVSpacing, 5);
  EXPECT_EQ(t->FBorderHSpacing, 5);
  t->SetBorderWidth(3);
  EXPECT_EQ(t->FCellBorderWidth, 1);
  t->SetBorderWidth(0);
  EXPECT_EQ(t->FCellBorderWidth, 0);
  t->SetBorderColor(clRed);
  EXPECT_EQ(t->FCellBorderColor, clRed);
}

TEST(TableStorageTest, PastedTableLandsAtTheCaretAndForgetsWhereItCameFrom) {
  TableDoc source;
  BuildGolden(source);
  TableDoc d;
  d.doc.Format();
  d.data().SetCaretToItem(0, 7);
  ASSERT_TRUE(d.data().InsertXNFFromStreamEd_(source.Xnf()));
  TXNTableItemInfo* pasted = nullptr;
  for (int i = 0; i < d.data().GetItemCount() && !pasted; ++i) pasted = TableAt(d, i);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(Grid(*pasted), "Hr1c2 - +r2c1 / x . - / . . .");
  EXPECT_EQ(pasted->FTemplateIndex, 0);
  for (TXNTableCellData* cell : pasted->Rows().ReadingOrder())
    for (int i = 0; i < cell->GetItemCount(); ++i) EXPECT_EQ(cell->GetItem(i)->FTemplateIndex, 0);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(TableStorageTest, TableOfTwoHundredCellsRoundTrips) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(20, 10);
  t->SetBorderStyle(xntbColor);  // what a read table has
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 10; ++c) SetCellText(*t->GetCells(r, c), {"Cell " + std::to_string(r) + "/" + std::to_string(c)});
  const std::string text = d.Xnf();
  TableDoc e;
  ASSERT_TRUE(Load(e, text));
  EXPECT_EQ(e.Xnf(), text);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// A cell holding one bulleted line: its marker, then the line's text.
void HoldOneListItem(TXNTableCellData* cell) {
  cell->Clear();
  cell->AddItem("", TXNMarkerItemInfo::CreateEx(cell, 0, 0, 0, false));
  cell->AddMarkerInList(0);
  TXnFieldStyle style;
  style.FStyleParaFormat = xnprfP;
  cell->AddNL("item", style, xnipsMiddle)->SetSameAsPrev(true);
}

// `d` formatted lists one marker; its text form, read into `e`, lists one
// too and writes the same bytes.
void ReloadWithOneMarker(TableDoc& d, TableDoc& e, std::string& text_form) {
  d.doc.Format();
  ASSERT_NE(d.data().GetMarkers(false), nullptr);
  ASSERT_EQ(d.data().GetMarkers(false)->Count(), 1);
  text_form = d.Xnf();
  ASSERT_TRUE(Load(e, text_form));
  ASSERT_NE(e.data().GetMarkers(false), nullptr);
  EXPECT_EQ(e.data().GetMarkers(false)->Count(), 1);
  EXPECT_EQ(e.Xnf(), text_form);
}

// A list in a cell: its marker is listed in the document's list while the
// table lies in the document, also after reading and after undoing the
// table's deletion.
TEST(TableStorageTest, ListMarkersInCellsJoinTheDocumentsList) {
  TableDoc d;
  TXNTableItemInfo* t = d.Add(1, 2);
  t->SetBorderStyle(xntbColor);  // what a read table has
  TXNTableCellData* cell = t->GetCells(0, 1);
  HoldOneListItem(cell);
  std::string text_form;
  TableDoc e;
  ASSERT_NO_FATAL_FAILURE(ReloadWithOneMarker(d, e, text_form));

  e.doc.Format();
  e.data().UndoList.Clear();
  e.data().SetSelectionBounds(1, 0, 1, 1);
  ASSERT_TRUE(e.data().DeleteSelection_());
  TXNMarkerList* list = e.data().GetMarkers(false);
  EXPECT_TRUE(list == nullptr || list->Count() == 0) << "the deleted table's marker left the list";
  e.data().UndoList.Undo(e.data());
  ASSERT_NE(e.data().GetMarkers(false), nullptr);
  EXPECT_EQ(e.data().GetMarkers(false)->Count(), 1);
  EXPECT_EQ(e.Xnf(), text_form);
}

// Read tables tell their cells' items of their cells as they read them;
// a marker in a table inside a cell still joins the list once the outer
// table lies in the document, and only once, beside a plain text table.
TEST(TableStorageTest, ListMarkersInNestedCellsJoinTheListAfterReading) {
  TableDoc d;
  TXNTableItemInfo* plain = d.Add(2, 2);
  plain->SetBorderStyle(xntbColor);
  TXNTableItemInfo* outer = d.Add(1, 2);
  outer->SetBorderStyle(xntbColor);
  TXNTableCellData* holder = outer->GetCells(0, 1);
  auto inner = TXNTableItemInfo::CreateEx(1, 1, holder);
  inner->SetBorderStyle(xntbColor);
  inner->FItemParaState = xnipsStart;
  TXNTableItemInfo* nested = inner.get();
  holder->AddItem("", std::move(inner));
  TXNTableCellData* cell = nested->GetCells(0, 0);
  HoldOneListItem(cell);
  std::string text_form;
  TableDoc e;
  ASSERT_NO_FATAL_FAILURE(ReloadWithOneMarker(d, e, text_form));
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// Loading remembers what each field style resolved to; a rule that changes
// while reading, or between two loads, must reach the items read after it.
class TableStyleMemoTest : public ::testing::Test {
 protected:
  static constexpr int kTab = 4;
  // "none_center" is an author's rule (red text) here, without the
  // alignment the built-in rule of that name gives.
  void SetUp() override {
    TXNDefTags def = TXNDefTags::FromBits(kAllDefTags);
    def.Exclude(xndtCenter);
    sheet().CurrentCssTabId = kTab;
    sheet().ExpandStyle(kTab,
                        "<css c0=\"none_center\" count=\"1\" />"
                        "<none_center><fontstyle fontcolor=\"#FF0000\" /></none_center>",
                        def);
  }
  TXNRStyle& sheet() { return d.doc.sheet; }
  bool Load(const std::string& text) {
    TColor color = clNone;
    return d.data().LoadXNFFromString(text, color, nullptr, nullptr, kTab, 0, 0);
  }
  // The declarations item `i` of `doc` was given.
  const TXnHtmlFontStyle& Declared(TCustomXNData& doc, int i) {
    return sheet().CssStyles.GetItem(doc.GetItemStyle(i)).CssStyle;
  }

  TableDoc d;
};

TEST_F(TableStyleMemoTest, ARuleTheLoadChangesReachesTheItemsAfterIt) {
  // The centred cell makes the reader lay the centre alignment over the
  // existing "none_center" rule in place: the CSS list keeps its length.
  const std::string note = "<h 50=\"none_center\">6E</h>";
  ASSERT_TRUE(Load(note + note + "<h 0=\"-60\" 1=\"1\" 2=\"1\"><tr><td 7=\"1\">" + note + "</td></tr></h>" + note));
  ASSERT_EQ(d.data().GetItemCount(), 4);
  for (int i : {0, 1}) {
    EXPECT_EQ(Declared(d.data(), i).FontColor, "#FF0000") << i;
    EXPECT_EQ(Declared(d.data(), i).BlTextAlign, "") << i;
  }
  auto* table = dynamic_cast<TXNTableItemInfo*>(d.data().GetItem(2));
  ASSERT_NE(table, nullptr);
  const std::pair<TCustomXNData*, int> after[] = {{table->GetCells(0, 0), 0}, {&d.data(), 3}};
  for (const auto& [doc, i] : after) {
    EXPECT_EQ(Declared(*doc, i).FontColor, "#FF0000") << i;
    EXPECT_EQ(Declared(*doc, i).BlTextAlign, "center") << i;
  }
}

TEST_F(TableStyleMemoTest, ARuleAddedBetweenTwoLoadsReachesTheSecond) {
  const std::string text = "<h 50=\"big\">6E</h><h 0=\"-60\" 1=\"1\" 2=\"1\"><tr><td><h 50=\"big\">6E</h></td></tr></h>";
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(Declared(d.data(), 0).FontSize, "12");
  sheet().ExpandStyle(kTab, "<css c0=\".big\" count=\"1\" /><big><fontstyle fontsize=\"30\" /></big>", {});
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(Declared(d.data(), 0).FontSize, "30");
  auto* table = dynamic_cast<TXNTableItemInfo*>(d.data().GetItem(1));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Declared(*table->GetCells(0, 0), 0).FontSize, "30");
}

}  // namespace
}  // namespace lumen
