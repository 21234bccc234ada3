/*
 * Builds small documents item by item through a Doc fixture and checks which items share a line or
 * paragraph, how list markers are counted, and what draining, deleting, restyling and stream
 * loading leave behind. Items are appended in reading order and then queried by index, so the
 * sequence of Text and Marker calls fixes the expected numbers. The style tests first fill the
 * linked sheet, then follow the style numbers read from it. The last tests cover an integer list
 * and a document subclass that counts insert notifications.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/model/testing/document_fixture.h"

namespace lumen {
namespace {

using document_testing::Doc;

TEST(DocumentAppendTest, LineJoiningFollowsTheParagraphState) {
  Doc d;
  // Middle on an empty document starts a line.
  d.Text("a", xnipsMiddle);
  EXPECT_FALSE(d.data.GetItem(0)->GetSameAsPrev());
  auto* b = d.Text("b", xnipsMiddle);
  EXPECT_TRUE(b->GetSameAsPrev());
  TXnFieldStyle p;
  d.data.AddItem("", TXNBreakItemInfo::CreateEx(&d.data, -1, -1, xnhaDefault, xnhtmlmDefault, false, clNone, &p));
  // Nothing joins a full-width item.
  auto* after_rule = d.Text("c", xnipsMiddle);
  EXPECT_FALSE(after_rule->GetSameAsPrev());
  // A full-width item loses its line break.
  auto rule = TXNBreakItemInfo::CreateEx(&d.data, -1, -1, xnhaDefault, xnhtmlmDefault, false, clNone, &p);
  // The flag goes straight into the options before the document takes the item, so AddItem is what
  // has to drop it.
  rule->FItemOptions.Include(xnioBR);
  EXPECT_FALSE(d.data.AddItem("", std::move(rule))->GetBR());
  auto* br = d.Text("d", xnipsBR);
  br->SetBR(true);
  // Paragraph 0 holds "a" and "b", 1 the first rule, 2 is "c" and 3 the second rule. "d" follows a
  // line break, which opens a line but no paragraph, so it stays in 3.
  EXPECT_EQ(d.data.GetParaNum(d.data.GetItemCount() - 1), 3);
}

TEST(DocumentAppendTest, AMarkerIsAlwaysFollowedByATextItemOnItsLine) {
  Doc d;
  auto* marker = d.Marker(0, 0);
  // The empty filler text expected at index 1 has to carry this class, so it is set before the
  // next paragraph forces the filler in.
  marker->FFieldStyle.FStyleClassName = "li";
  d.Text("next paragraph");
  ASSERT_EQ(d.data.GetItemCount(), 3);
  EXPECT_EQ(d.data.GetItemText(1), "");
  EXPECT_TRUE(d.data.GetItem(1)->GetSameAsPrev());
  EXPECT_EQ(d.data.GetItemFieldStyle(1).FStyleClassName, "li");
  EXPECT_TRUE(d.data.IsParaStart(2));
  EXPECT_TRUE(d.data.IsParaMarker(1));
  EXPECT_FALSE(d.data.IsParaMarker(2));
  int list = -1, level = -1, start = -1;
  bool reset = true;
  EXPECT_EQ(d.data.GetListMarkerInfo(1, list, level, start, reset), 0);
  EXPECT_EQ(d.data.GetListMarkerInfo(2, list, level, start, reset), -1);
}

TEST(DocumentParagraphTest, NumbersAndBounds) {
  Doc d;
  EXPECT_EQ(d.data.LastParaNum(), -1);
  d.Text("a");
  d.Text("b", xnipsMiddle);
  d.Text("c")->SetPageBreakBefore(true);
  EXPECT_EQ(d.data.GetParaNum(0), 0);
  EXPECT_EQ(d.data.GetParaNum(1), 0);
  EXPECT_EQ(d.data.GetParaNum(2), 1);
  EXPECT_TRUE(d.data.IsLastParaNum(2));
  int first = -1, last = -1;
  d.data.ExpandToPara(1, 1, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  EXPECT_TRUE(d.data.GetPageBreaksBeforeItems(2));
  // With three items the valid indexes are 0 to 2, so both values lie just outside. Reaching
  // ADD_FAILURE means the call did not throw.
  for (int bad : {-1, 3}) {
    try {
      d.data.GetPageBreaksBeforeItems(bad);
      ADD_FAILURE() << bad;
    } catch (const EXnVellumError& e) {
      EXPECT_STREQ(e.what(), "Item index is out of bounds");
    }
  }
  Doc m;
  m.Marker(0, 0)->SetPageBreakBefore(true);
  m.Text("x", xnipsMiddle);
  // The text after a marker answers with the marker's flag.
  EXPECT_TRUE(m.data.GetPageBreaksBeforeItems(1));
}

TEST(DocumentMergeTest, WhichNeighboursCanBecomeOneTextItem) {
  Doc d;
  d.Text("");
  // Only "x" has its own class, so pair 0-1 and pair 1-2 both differ in style. The first pair may
  // still merge because its left item has no text to keep in the old style.
  auto* styled = d.Text("x", xnipsMiddle);
  styled->FFieldStyle.FStyleClassName = "other";
  d.Text("y", xnipsMiddle);
  auto* sym1 = d.Text("s", xnipsMiddle);
  auto* sym2 = d.Text("t", xnipsMiddle);
  sym1->FSymbol = sym2->FSymbol = true;
  d.Text("z");
  EXPECT_TRUE(d.data.XN_CanConcateItems(0, false));   // empty first item, styles differ
  EXPECT_FALSE(d.data.XN_CanConcateItems(1, false));  // styles differ
  EXPECT_FALSE(d.data.XN_CanConcateItems(3, false));  // two symbol items
  EXPECT_FALSE(d.data.XN_CanConcateItems(4, false));  // next starts a paragraph
  EXPECT_FALSE(d.data.XN_CanConcateItems(5, true));   // no next item
}

TEST(DocumentDrainTest, ItemsMoveWithTheirLineStructure) {
  Doc a;
  Doc b;
  a.Text("a1");
  b.Text("b1");
  b.Text("b2", xnipsMiddle);
  b.Text("b3", xnipsBR)->SetBR(true);
  b.Marker(0, 0);
  b.Text("b5", xnipsMiddle);
  // Source item i lands at i + 1, behind "a1": the break of "b3" is looked for at 3 and "b5" at 5.
  // The marker must also change over to the target's marker list.
  a.data.DrainFrom(&b.data);
  EXPECT_EQ(b.data.GetItemCount(), 0);
  EXPECT_EQ(b.data.GetMarkers(false), nullptr);
  ASSERT_EQ(a.data.GetItemCount(), 6);
  EXPECT_TRUE(a.data.IsParaStart(1));
  EXPECT_TRUE(a.data.GetItem(2)->GetSameAsPrev());
  EXPECT_TRUE(a.data.GetItem(3)->GetBR());
  EXPECT_TRUE(a.data.GetItem(5)->GetSameAsPrev());
  ASSERT_NE(a.data.GetMarkers(false), nullptr);
  EXPECT_EQ(a.data.GetMarkers(false)->Count(), 1);
}

TEST(DocumentFreeTest, DeletingMarkersRecountsAndEmptyListGoes) {
  Doc d;
  d.Marker(0, 0);
  d.Text("a", xnipsMiddle);
  d.Marker(0, 0);
  d.Text("b", xnipsMiddle);
  d.Marker(0, 0);
  auto* third = static_cast<TXNMarkerItemInfo*>(d.data.GetItem(4));
  EXPECT_EQ(third->FCounter, 3);
  // Takes two items from index 0, the first marker and "a", so the last marker drops from 3 to 2
  // and its display text has to be rebuilt.
  d.data.DeleteItems(0, 2);
  EXPECT_EQ(third->FCounter, 2);
  EXPECT_EQ(third->FDisplayString, "2.");
  d.data.DeleteItems(0, 100);
  EXPECT_EQ(d.data.GetItemCount(), 0);
  EXPECT_EQ(d.data.GetMarkers(false), nullptr);
  EXPECT_EQ(d.data.FindLastMarkerIndex(-1, {0}), -1);
}

TEST(DocumentRestyleTest, ItemsTakeTheNewTableAndItsStyles) {
  Doc d;
  TXNRStyle& sheet = d.linked.Sheet();
  sheet.ExpandStyle(4, "<css c0=\".note\" count=\"1\" /><note><fontstyle fontcolor=\"#FF0000\" /></note>",
                    TXNDefTags::FromBits(kAllDefTags));
  auto* note = d.Text("n");
  note->FFieldStyle.FStyleClassName = "note";
  d.Text("plain");
  d.data.Restyle(4);
  // The note is red in the table's P paragraph.
  EXPECT_EQ(sheet.TextStyles.GetItem(d.data.GetItemStyle(0)).Color, clRed);
  EXPECT_EQ(d.data.GetItemFieldStyle(1).FStyleTabId, 4);
  // A plain P paragraph maps to a rule declaring what the P rule declares.
  const int p = sheet.GetFormatStyle(xnprfP, 4);
  // The lookup below needs a valid index, so a sheet without a P rule has to stop the test here.
  ASSERT_GE(p, 0);
  EXPECT_TRUE(sheet.CssStyles.GetItem(d.data.GetItemStyle(1)).CssStyle.IsEqual(sheet.CssStyles.GetItem(p).CssStyle));
  EXPECT_NE(sheet.TextStyles.GetItem(d.data.GetItemStyle(1)).Color, clRed);
}

TEST(HtmlStyleToItemTest, UnmatchedCombinationsGetAnAutomaticStyle) {
  Doc d;
  TXNRStyle& sheet = d.linked.Sheet();
  sheet.ExpandStyle(4,
                    "<css c0=\".note\" c1=\".big\" count=\"2\" />"
                    "<note><fontstyle fontcolor=\"#FF0000\" /></note>"
                    "<big><fontstyle fontsize=\"30\" /></big>",
                    TXNDefTags::FromBits(kAllDefTags));
  const int before = sheet.CssStyles.Count();
  TXNTextItemInfo item(&d.data);
  TXnFieldStyle fs;
  fs.FStyleTabId = 4;
  fs.FStyleParaFormat = xnprfP;
  // The class name supplies the red font and the paragraph class the size 30, so no single rule of
  // the table matches the pair.
  fs.FStyleClassName = "note";
  fs.FStyleParaClass = "big";
  item.HtmlStyleToItem(fs, sheet, kXnHtmlToStyleAll);
  // Red text in a 30-pixel paragraph is no rule of the table: "#n" is added.
  ASSERT_EQ(sheet.CssStyles.Count(), before + 1);
  const TXNCSSStyleItem& added = sheet.CssStyles.GetItem(before);
  EXPECT_EQ(added.CssTagName, "#" + std::to_string(before));
  EXPECT_EQ(added.StyleMode, xncsmAuto);
  EXPECT_EQ(added.CssStyle.FontColor, "#FF0000");
  EXPECT_EQ(added.CssStyle.FontSize, "30");
  EXPECT_EQ(item.FStyleNo, before);
  EXPECT_EQ(item.FParaNo, before);
  // The three lists run in parallel, so one number finds a rule's CSS, text and paragraph form.
  // That is why FStyleNo and FParaNo agree above.
  EXPECT_EQ(sheet.TextStyles.Count(), sheet.CssStyles.Count());
  EXPECT_EQ(sheet.ParaStyles.Count(), sheet.CssStyles.Count());
  // The same combination again finds it.
  TXNTextItemInfo again(&d.data);
  again.HtmlStyleToItem(fs, sheet, kXnHtmlToStyleAll);
  EXPECT_EQ(sheet.CssStyles.Count(), before + 1);
  EXPECT_EQ(again.FStyleNo, before);
  // Without xnhtsmStyleNo only the chosen values are copied.
  TXNTextItemInfo only_title(&d.data);
  fs.FTitle = "t";
  // fs still carries both classes, so an empty class name and style 0 show that the flag kept them
  // out.
  only_title.HtmlStyleToItem(fs, sheet, xnhtsmTitle);
  EXPECT_EQ(only_title.FFieldStyle.FTitle, "t");
  EXPECT_EQ(only_title.FFieldStyle.FStyleClassName, "");
  EXPECT_EQ(only_title.FStyleNo, 0);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(DocumentStyleQueryTest, CodePagesAndDirections) {
  document_testing::Doc d;
  TXNRStyle& sheet = d.linked.Sheet();
  EXPECT_EQ(TCustomXNData().GetStyleCodePage(0), 0u);  // no sheet
  sheet.DefCodePage = 1252;
  TXnFontInfo& greek = sheet.TextStyles.Add();
  greek.Charset = 161;  // Greek
  sheet.TextStyles.Add().BiDiMode = xnbdRightToLeft;
  sheet.ParaStyles.Add();
  sheet.ParaStyles.Add().BiDiMode = xnbdLeftToRight;
  EXPECT_EQ(d.data.GetStyleCodePage(-1), 1252u);
  // Charset 161 maps to Windows code page 1253 and overrides the sheet default, while -1 and an
  // unmapped field style fall back to 1252.
  EXPECT_EQ(d.data.GetStyleCodePage(0), 1253u);
  TXnFieldStyle unmapped;
  EXPECT_EQ(d.data.GetStyleCodePage(unmapped), 1252u);

  auto* plain = d.Text("a");
  plain->FStyleNo = 0;
  auto* rtl = d.Text("b");
  rtl->FStyleNo = 1;
  // Text style 1 runs right to left and paragraph style 1 left to right, so mixing up the two
  // tables would show here.
  EXPECT_EQ(d.data.GetItemBiDiMode(1), xnbdRightToLeft);
  EXPECT_EQ(d.data.GetParaBiDiMode(1), xnbdLeftToRight);
  EXPECT_EQ(d.data.GetParaBiDiMode(0), xnbdUnspecified);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

TEST(IntegerListTest, TheEngineListOperations) {
  TXnIntegerList list = TXnIntegerList::CreateEx(3, 7);
  EXPECT_EQ(list.Items(), (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(list.AddUnique(7), 0);
  EXPECT_EQ(list.AddUnique(-2), 3);
  list.Insert(1, 5);
  list.Put(0, 9);
  // Before sorting the list is 9, 5, 7, 7, -2: the 5 was inserted at index 1 and the 9 then
  // replaced the first 7.
  list.Sort();
  EXPECT_EQ(list.Items(), (std::vector<int>{-2, 5, 7, 7, 9}));
  TXnIntegerList copy = TXnIntegerList::CreateCopy(list);
  // The value comes first here and the count second, the reverse of CreateEx, so this gives two
  // ones. The negative count -3 further down leaves the list empty.
  list.InitWith(1, 2);
  EXPECT_EQ(list.Items(), (std::vector<int>{1, 1}));
  EXPECT_EQ(copy.Count(), 5);
  copy.Assign(list);
  EXPECT_EQ(copy.Items(), list.Items());
  list.InitWith(4, -3);
  EXPECT_EQ(list.Count(), 0);
}

// Counts the items a document is told about and marks their text.
class WatchingData : public TCustomXNData {
 public:
  using TCustomXNData::TCustomXNData;
  // Text is a reference to the item's text, so the added "!" ends up in the document. One mark per
  // notification lets the tests read from the text how often an item was announced.
  void ItemAction(TXNItemAction Action, TCustomXNItemInfo*, std::string& Text, TCustomXNData*) override {
    if (Action == xniaInserting) {
      ++inserting;
      Text += "!";
    }
  }
  int inserting = 0;
};

TEST(DocumentStreamTest, LoadingFromAStreamReplacesAndInsertingNotifies) {
  WatchingData data;
  data.AddNL("old", TXnFieldStyle(), xnipsStart);
  EXPECT_EQ(data.inserting, 1);
  // The h elements carry text as hexadecimal bytes: 41 is "A". Loading discards "old", hence two
  // items and not three.
  ASSERT_TRUE(data.LoadXNFFromStream("<h>41</h><h>42</h>"));
  ASSERT_EQ(data.GetItemCount(), 2);
  EXPECT_EQ(data.GetItemText(0), "A!");
  ASSERT_TRUE(data.InsertXNFFromStream("<h>43</h>", 1));
  EXPECT_EQ(data.GetItemText(1), "C!");
  // Announces the items already present once more, so "B", pushed to index 2 by the insert, gets
  // its second mark.
  data.Inserting(&data, false);
  EXPECT_EQ(data.GetItemText(2), "B!!");
  EXPECT_EQ(TCustomXNData::GetXNFSaveScope(true), TCustomXNData::xnfss_Selection);
}

}  // namespace
}  // namespace lumen
