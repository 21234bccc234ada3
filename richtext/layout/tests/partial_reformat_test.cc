/*
 * Checks that reformatting only the paragraphs around an edit leaves the same layout as formatting
 * the whole document. The main test builds a random document from a seed, formats it, makes one
 * edit, calls FormatParas on the old draw lines around it and records the result before a full
 * Format overwrites it. The remaining tests pin down single cases: an edit that keeps the height,
 * an appended paragraph, a document not laid out yet, and the reuse of marked slots in the draw
 * line list.
 */
#include <gtest/gtest.h>

#include <random>

#include "richtext/layout/testing/layout_fixture.h"

namespace lumen {
namespace {

using layout_testing::Doc;
using layout_testing::Lines;

// A random document of paragraphs of one to three runs in two styles, some
// with list markers, some with line breaks, in every alignment.
class RandomDoc {
 public:
  explicit RandomDoc(unsigned seed) : rng_(seed) {}

  std::string Words(int min, int max) {
    std::string s;
    const int n = Pick(min, max);
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      // One draw per statement: the order of arguments is unspecified, and
      // the same seed must build the same document with every compiler.
      const char letter = static_cast<char>('a' + Pick(0, 25));
      s.append(static_cast<size_t>(Pick(1, 9)), letter);
    }
    return s;
  }
  // Both bounds are inclusive, so Pick(0, 1) is a coin toss and Pick(0, 6) == 0 holds about once
  // in seven.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  int Para() {
    // Paragraph style 4, which does not wrap, is left out of the choice.
    const int paras[] = {0, 1, 2, 3, 5, 6};
    return paras[Pick(0, 5)];
  }
  std::unique_ptr<TCustomXNItemInfo> Item(TCustomXNData* data, int para, bool joins) {
    auto item = std::make_unique<TXNTextItemInfo>(data);
    item->FStyleNo = Pick(0, 1);
    item->FParaNo = para;
    item->SetSameAsPrev(joins);
    return item;
  }
  void Build(Doc& d, int paragraphs) {
    for (int p = 0; p < paragraphs; ++p) {
      const int para = Para();
      if (Pick(0, 6) == 0) {
        d.Marker(para);
        const int style = Pick(0, 1);
        d.Text(Words(1, 12), style, para, true);
      } else {
        const int style = Pick(0, 1);
        d.Text(Words(0, 14), style, para);
        // The first paragraph never becomes a line break, since p > 0 is false for it and it has
        // nothing before it to continue.
        if (Pick(0, 4) == 0) d.data.GetItem(d.data.GetItemCount() - 1)->SetBR(p > 0);
      }
      for (int k = Pick(0, 2); k > 0; --k) {
        const int style = Pick(0, 1);
        d.Text(Words(1, 8), style, para, true);
      }
    }
  }

 private:
  std::mt19937 rng_;
};

// After any edit of an item range, reformatting the paragraphs around it
// gives exactly what a full format of the edited document gives.
TEST(PartialReformatTest, EqualsFullFormatAfterRandomEdits) {
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    RandomDoc r(seed);
    Doc d;
    d.data.width = r.Pick(80, 200);
    r.Build(d, r.Pick(3, 12));
    d.Format();
    const int count = d.data.GetItemCount();
    // The edit replaces old items a..b (b = a - 1: a pure insertion).
    int a = 0, b = 0, inserted = 0;
    const int kind = r.Pick(0, 4);
    // The kind and the item are drawn independently. When the item does not suit the kind, the
    // seed ends in the final continue without an edit.
    const int k = r.Pick(0, count - 1);
    std::string what;
    if (kind == 0 && d.data.GetItemStyle(k) >= 0) {
      what = "retype";
      a = b = k;
      d.data.SetItemText(k, r.Words(0, 16));
    } else if (kind == 1 && d.data.IsParaStart(k)) {
      what = "new paragraph";
      a = k;
      // Inserting before item 5 gives a = 5 and b = 4: no old item is replaced.
      b = k - 1;
      const int para = r.Para();
      d.data.InsertItem(k, r.Words(1, 10), r.Item(&d.data, para, false));
      inserted = 1;
      if (r.Pick(0, 1)) {
        d.data.InsertItem(k + 1, r.Words(1, 5), r.Item(&d.data, para, true));
        inserted = 2;
      }
    } else if (kind == 2 && d.data.IsParaStart(k) && d.data.GetItemStyle(k) >= 0) {
      int end = k;
      while (end + 1 < count && !d.data.IsParaStart(end + 1)) ++end;
      // Deleting this paragraph would leave an empty document, so the seed is skipped.
      if (k == 0 && end == count - 1) continue;
      bool marker = false;
      for (int i = k; i <= end; ++i) marker |= d.data.GetItemStyle(i) < 0;
      if (marker) continue;
      what = "delete paragraph";
      a = k;
      b = end;
      // The item after the deleted paragraph becomes the first of the document, so it must neither
      // join a previous item nor be a line break.
      if (k == 0) d.data.GetItem(end + 1)->SetSameAsPrev(false), d.data.GetItem(end + 1)->SetBR(false);
      d.data.DeleteItems(k, end - k + 1);
      inserted = -(end - k + 1);
    } else if (kind == 3 && d.data.GetItemStyle(k) >= 0) {
      what = "join a run";
      // The new run goes after k, so the empty old range starts at k + 1.
      a = k + 1;
      b = k;
      d.data.InsertItem(k + 1, r.Words(1, 6), r.Item(&d.data, d.data.GetItemPara(k), true));
      inserted = 1;
    } else if (kind == 4 && d.data.GetItem(k)->GetSameAsPrev() && d.data.GetItemStyle(k - 1) >= 0) {
      what = "delete a run";
      a = b = k;
      d.data.DeleteItems(k, 1);
      inserted = -1;
    } else {
      continue;
    }
    // Draw lines still carry the old item numbers.
    const int s = std::max(a - 1, 0);
    const int e = std::min(b + 1, count - 1);
    ASSERT_GT(d.data.DrawItems.Count(), 0);
    int first = -1;
    for (int i = 0; i < d.data.DrawItems.Count(); ++i)
      if (d.data.DrawItems[i].ItemNo == s) {
        first = i;
        break;
      }
    // Takes the last draw line of item e, as an item that wraps has several.
    int last = first;
    for (int i = first; i < d.data.DrawItems.Count(); ++i)
      if (d.data.DrawItems[i].ItemNo <= e) last = i;
    d.data.FormatParas(first, last, inserted);
    const std::string partial = Lines(d.data);
    const int partial_height = d.data.DocumentHeight;
    // FDrawItemNo is copied out now because the full Format below rewrites it. Comparing it
    // catches items left pointing at stale draw lines even when the lines themselves agree.
    std::vector<int> partial_first;
    for (int i = 0; i < d.data.GetItemCount(); ++i) partial_first.push_back(d.data.GetItem(i)->FDrawItemNo);
    d.Format();
    ASSERT_EQ(partial, Lines(d.data)) << "seed " << seed << ": " << what << " at " << k;
    ASSERT_EQ(partial_height, d.data.DocumentHeight) << "seed " << seed << ": " << what;
    for (int i = 0; i < d.data.GetItemCount(); ++i)
      ASSERT_EQ(partial_first[i], d.data.GetItem(i)->FDrawItemNo) << "seed " << seed << " item " << i;
  }
}

TEST(PartialReformatTest, SameHeightMovesNothingAndRepaintsTheBand) {
  Doc d;
  d.data.width = 60;
  d.Text("aaaa bbbb");
  d.Text("cccc dddd eeee");
  d.Text("ffff");
  d.Format();
  const int calls = d.data.area_calls;
  d.data.SetItemText(1, "xxxx yyyy zzzz");
  d.data.FormatParas(1, 2, 0);
  EXPECT_EQ(Lines(d.data), "0:1+9 @0,0 54x15 / 1:1+9 @0,15 54x15 / 1:11+4 @0,30 24x15 / 2:1+4 @0,45 24x15");
  EXPECT_EQ(d.data.area_calls, calls);  // the size did not change
  ASSERT_EQ(d.data.invalidated.size(), 1u);
  // Item 1 covers y 15 to 45, and the repainted band reaches 10 px beyond it on both sides.
  EXPECT_EQ(d.data.invalidated[0].top, 15 - 10);
  EXPECT_EQ(d.data.invalidated[0].bottom, 45 + 10);
  EXPECT_FALSE(d.data.State.Contains(xnstFormatParas));
}

TEST(PartialReformatTest, AppendingAtTheEndGrowsTheDocument) {
  Doc d;
  d.data.width = 60;
  d.data.bottom_margin = 4;
  d.Text("aaaa");
  d.Format();
  EXPECT_EQ(d.data.DocumentHeight, 19);
  d.Text("bbbb cccc dddd");
  d.data.FormatParas(0, 0, 1);
  EXPECT_EQ(d.data.DrawItems.Count(), 3);
  EXPECT_EQ(d.data.DocumentHeight, 15 * 3 + 4);
  EXPECT_EQ(d.data.area_height, 49);
  EXPECT_EQ(d.data.LastItemFormatted, 1);
}

TEST(PartialReformatTest, NothingLaidOutYetFormatsWhole) {
  Doc d;
  d.Text("aaaa");
  d.data.FormatParas(0, 0, 1);
  EXPECT_EQ(Lines(d.data), "0:1+4 @0,0 24x15");
}

TEST(PartialReformatTest, DrawLinesMarkedFreeAreReusedInPlace) {
  TXNDrawLines lines;
  for (int i = 0; i < 5; ++i) lines.Add(std::make_unique<TXNDrawLineInfo>(0, i, 1, 1, i, true));
  // Marked lines stay in the list as slots until DeleteMarked. Item 10 takes slot 1, slots 2 and 3
  // are then dropped, and items 0, 10 and 4 remain.
  lines.MarkForDelete(1, 3);
  lines.Insert(1, std::make_unique<TXNDrawLineInfo>(0, 10, 1, 1, 10, true));
  lines.DeleteMarked();
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[1].ItemNo, 10);
  EXPECT_EQ(lines[2].ItemNo, 4);
  lines.MarkForDelete(0, 0);
  lines.Insert(0, std::make_unique<TXNDrawLineInfo>(0, 0, 1, 1, 20, true));
  // Only slot 0 was marked and item 20 has taken it, so this insert shifts the later lines and the
  // list grows to four.
  lines.Insert(1, std::make_unique<TXNDrawLineInfo>(0, 0, 1, 1, 21, true));  // beyond the slots
  lines.DeleteMarked();
  ASSERT_EQ(lines.Count(), 4);
  EXPECT_EQ(lines[0].ItemNo, 20);
  EXPECT_EQ(lines[1].ItemNo, 21);
  EXPECT_EQ(lines[2].ItemNo, 10);
}

}  // namespace
}  // namespace lumen
