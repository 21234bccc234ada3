/*
 * Tests the view's document data on a fake window: scroll units for tall documents, loading,
 * saving and refreshing through stored text, copying, painting, and the walk of the focus through
 * focusable items. Each test builds a View, adds items and, where it needs draw lines, calls
 * FormatView before it scrolls, paints or clicks. The focus tests go from the plain search for the
 * next item, through tab steps that depend on where the focus comes from, to clicks and the
 * painted focus rectangle.
 */
#include <gtest/gtest.h>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/layout/vellum_data.h"

namespace lumen {
namespace {

using layout_testing::FakeWindow;
using layout_testing::FocusItem;

void AddPara(TCustomXNData& d, std::string text, int style = 0) {
  layout_testing::AddText(d, std::move(text), style);
}

struct View {
  View() : data(&window, &sheet) {
    layout_testing::SetUpSheet(sheet);
    data.SetCanvas(&canvas);
  }
  TXNRStyle sheet;
  FixedMetricsCanvas canvas;
  FakeWindow window;
  // Declared last, so it is built after the sheet and window it is given pointers to and destroyed
  // before them and the canvas.
  TVellumXNData data;
};

TEST(VellumData, ScrollUnitsStayWithin32000) {
  struct Case {
    int height;
    int start_step;
    int step;
  } cases[] = {
      {1000, 10, 10},          // plenty of room: the default unit
      {320000, 10, 10},        // exactly 32000 units
      {320010, 10, 11},        // one unit too many
      {1000000, 10, 32},       // 1,000,000 / 31 would still be over 32000
      {1000000, 64, 64},       // a coarser unit that suffices is kept
      {5000, 64, 10},          // back to the default once it suffices
  };
  for (const Case& c : cases) {
    View v;
    // Each case starts from a set step because the result depends on it: a height of 1,000,000
    // ends at 32 from a step of 10 but stays at 64 from 64.
    v.data.FSmallStep = c.start_step;
    v.data.DocumentHeight = c.height;
    v.data.AdjustVScrollUnits();
    EXPECT_EQ(v.data.FSmallStep, c.step) << c.height;
    // Checks the limit itself in whole units: 320010 / 11 is 29091, while a step of 10 would give
    // 32001.
    EXPECT_LE(c.height / v.data.FSmallStep, TVellumXNData::kMaxVUnits) << c.height;
  }
}

TEST(VellumData, AMillionPixelDocumentScrollsInUnits) {
  View v;
  for (int i = 0; i < 2000; ++i) AddPara(v.data, std::string(40, static_cast<char>('a' + i % 26)));
  v.data.TopMargin = 0;
  v.data.FormatView();
  // Stretch to a million pixels as a long document would be.
  v.data.DocumentHeight = 1000000;
  // The step is adjusted before the area size is set, so that the scroll range is counted in the
  // new unit. A step of 32 px gives 1,000,000 / 32 = 31250 units.
  v.data.AdjustVScrollUnits();
  v.data.SetDocumentAreaSize(v.data.XSize, v.data.DocumentHeight, false);
  EXPECT_LE(v.data.VScrollMax() + 1, 32000);
  v.data.ScrollTo(999000, true);
  EXPECT_GT(v.data.GetVOffs(), 990000);
  // The position moves in whole units, so it may pass the exact bottom by up to one step.
  EXPECT_LE(v.data.GetVOffs(), 1000000 - v.data.GetHeight() + v.data.FSmallStep);
  // A negative position is clamped to the top.
  v.data.SetVPos(-5, true);
  EXPECT_EQ(v.data.GetVOffs(), 0);
}

TEST(VellumData, LoadsSavesAndRefreshesItsStoredText) {
  View v;
  AddPara(v.data, "first paragraph");
  AddPara(v.data, "second", 1);
  // Neither value is a default, so finding them in the second view shows that they travelled in
  // the saved text.
  v.data.Color = 0x123456;
  v.data.LeftMargin = 12;
  std::string xnf;
  v.data.SaveXNFToStream(xnf);

  View w;
  ASSERT_TRUE(w.data.LoadXNFFromString(xnf, 0, 0, false));
  ASSERT_EQ(w.data.GetItemCount(), 2);
  EXPECT_EQ(w.data.GetItemText(1), "second");
  EXPECT_EQ(w.data.Color, static_cast<TColor>(0x123456));
  EXPECT_EQ(w.data.LeftMargin, 12);

  w.data.FormatView();
  std::string before;
  // Kept as the reference: after the refreshes, the deletion and the re-adding below, the document
  // must save to exactly these bytes.
  w.data.SaveXNFToStream(before);
  w.data.RefreshFromCache(0, 0, true, false);
  EXPECT_EQ(w.data.GetItemCount(), 2);
  EXPECT_GT(w.data.DrawItems.Count(), 0);
  EXPECT_EQ(w.data.FDataSaveMode, xndsmRefresh);
  // Refreshes keep their text buffer: each must read back only the
  // document as it is, never what an earlier refresh left in the buffer.
  w.data.DeleteItems(1, 1);
  // The document is now shorter than the text of the previous refresh. If the tail of that text
  // were read as well, "second" would come back as an extra item.
  w.data.RefreshFromCache(0, 0, true, false);
  w.data.RefreshFromCache(0, 0, true, false);
  ASSERT_EQ(w.data.GetItemCount(), 1);
  EXPECT_EQ(w.data.GetItemText(0), "first paragraph");
  AddPara(w.data, "second", 1);
  w.data.RefreshFromCache(0, 0, true, false);
  std::string after;
  w.data.SaveXNFToStream(after);
  EXPECT_EQ(after, before);

  View empty;
  EXPECT_TRUE(empty.data.LoadXNFFromString("", 0, 0, false));
  EXPECT_EQ(empty.data.GetItemCount(), 0);
  EXPECT_EQ(empty.data.LeftMargin, 5);
}

TEST(VellumData, CopyGoesToTheWindowsClipboardAndPaintFailuresShowInRed) {
  View v;
  AddPara(v.data, "Hello world");
  v.data.FormatView();
  v.data.SelectAll();
  EXPECT_TRUE(v.data.CopyDef(v.data.GetColor(), &v.data.Background));
  ASSERT_NE(v.window.clipboard.Find(xncfText), nullptr);
  EXPECT_EQ(*v.window.clipboard.Find(xncfText), "Hello world");

  // The handler runs while the text is being drawn, so its exception is raised in the middle of
  // PaintBuffered. It must not reach the caller; its message is drawn as the last call instead.
  v.sheet.OnDrawStyleText = [](TXNRStyle&, std::string_view, std::u16string_view, bool, Canvas&,
                               int, int, int, int, int, int, TXNTextDrawState, bool&) {
    throw std::runtime_error("broken item");
  };
  FixedMetricsCanvas target(200, 50);
  v.data.PaintBuffered(target, Rect{0, 0, 200, 50}, v.data.Background, clWhite);
  const CanvasCall& last = target.Calls().back();
  EXPECT_EQ(last.op, "TextOut");
  EXPECT_EQ(last.text, u"Error:broken item");
  EXPECT_EQ(last.font.color, clRed);
}

// An item that hands the focus on inside itself (a table among its cells):
// it keeps it for `parts` steps.
class FocusContainer : public TXNTextItemInfo {
 public:
  FocusContainer(TCustomXNData* d, int parts) : TXNTextItemInfo(d), parts_(parts) {}
  bool MoveFocus(bool, TCustomXNData*& top, int& item) override {
    if (moved_ == parts_) {
      // Resetting the count lets a later walk enter the container afresh. With two parts the calls
      // give 101, 102, then false.
      moved_ = 0;
      return false;
    }
    ++moved_;
    top = XNData;
    item = 100 + moved_;
    return true;
  }
  // Reported as the document that holds the focus. It is null until the test sets it, and the item
  // does not own it.
  TCustomXNData* XNData = nullptr;

 private:
  int parts_;
  int moved_ = 0;
};

// Items: 0 text, 1 focus, 2 text, 3 focus, 4 text.
struct FocusView : View {
  FocusView() {
    layout_testing::AddFocusItems(data, focus);
    data.FormatView();
  }
  // Plain pointers to items 1 and 3, which the document owns; they are valid only while those
  // items stay in it.
  FocusItem* focus[2] = {};
};

TEST(ControlDataFocus, NextFocusedItemWalksBothWays) {
  FocusView v;
  struct Case {
    int from;
    bool forward;
    int want;
  } cases[] = {
      {-1, true, 1}, {0, true, 1}, {1, true, 3}, {2, true, 3}, {3, true, -1}, {4, true, -1},
      {-1, false, 3}, {4, false, 3}, {3, false, 1}, {2, false, 1}, {1, false, -1}, {5, false, 3},
  };
  for (const Case& c : cases) {
    TCustomXNData* top = nullptr;
    // No item has this number, so a search that finds something without setting the output fails.
    // From -1 the search covers the whole document in either direction, and backwards 5, one past
    // the last item, does the same.
    int top_item = -7;
    const int got = v.data.GetNextFocusedItem(c.from, c.forward, top, top_item);
    EXPECT_EQ(got, c.want) << c.from << (c.forward ? " forward" : " back");
    if (got != -1) {
      EXPECT_EQ(top, &v.data);
      EXPECT_EQ(top_item, got);
    }
  }
}

TEST(ControlDataFocus, AnItemThatMovesTheFocusInsideItselfKeepsIt) {
  View v;
  AddPara(v.data, "before");
  auto c = std::make_unique<FocusContainer>(&v.data, 2);
  // The raw pointer is taken before ownership moves to the document in AddItem.
  FocusContainer* container = c.get();
  container->XNData = &v.data;
  c->FItemParaState = xnipsStart;
  v.data.AddItem("cells", std::move(c));
  v.data.FormatView();
  std::vector<int> walk;
  int at = -1;
  // The walk needs three steps. The bound of four makes a container that never gives up the focus
  // fail the test instead of looping for ever.
  for (int step = 0; step < 4; ++step) {
    TCustomXNData* top = nullptr;
    int top_item = -1;
    // The result stays 1, the container's own number, while it moves the focus inside; only
    // top_item changes. That is why the walk records top_item.
    at = v.data.GetNextFocusedItem(at, true, top, top_item);
    walk.push_back(at == -1 ? -1 : top_item);
    if (at == -1) break;
  }
  EXPECT_EQ(walk, (std::vector<int>{101, 102, -1}));
}

TEST(ControlDataFocus, TabWalksTheItemsThenLeavesAndWraps) {
  FocusView v;
  // Entering from another control with no focusable item focused takes the
  // first one.
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::OtherControl), TXNTabResult::Stay);
  EXPECT_EQ(v.data.FocusedItemNo, 1);
  EXPECT_EQ(v.data.TopLevelFocusedItemNo, 1);
  EXPECT_EQ(v.focus[0]->focusing, 1);
  // A focus change from nowhere keeps the focused item.
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::Nowhere), TXNTabResult::Stay);
  EXPECT_EQ(v.data.FocusedItemNo, 1);
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::View), TXNTabResult::Stay);
  EXPECT_EQ(v.data.FocusedItemNo, 3);
  v.data.ExecuteFocused();
  EXPECT_EQ(v.focus[1]->executed, 1);
  EXPECT_EQ(v.focus[0]->executed, 0);
  // Past the last item the focus leaves the view; with no other control the
  // view wraps round to its first item.
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::View), TXNTabResult::LeaveViewOrWrap);
  EXPECT_EQ(v.data.FocusedItemNo, -1);
  EXPECT_EQ(v.data.TopLevelFocusedXNData, nullptr);
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::View), TXNTabResult::Stay);
  EXPECT_EQ(v.data.FocusedItemNo, 1);
  // Backwards from the first item leaves too.
  EXPECT_EQ(v.data.DoTabNavigation(true, TXNTabFrom::View), TXNTabResult::LeaveViewOrWrap);
  // A click that focuses the view moves no item focus.
  v.data.State.Include(xnstDoNotTab);
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::OtherControl), TXNTabResult::Stay);
  EXPECT_EQ(v.data.FocusedItemNo, -1);
  EXPECT_FALSE(v.data.State.Contains(xnstDoNotTab));
}

TEST(ControlDataFocus, ADocumentWithoutFocusableItemsTakesTheFocusAsAWhole) {
  View v;
  AddPara(v.data, "plain");
  v.data.FormatView();
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::OtherControl), TXNTabResult::FocusView);
  // With no item to wrap to, the result is LeaveView and not LeaveViewOrWrap.
  EXPECT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::View), TXNTabResult::LeaveView);
  EXPECT_EQ(v.data.FocusedItemNo, -1);
}

TEST(ControlDataFocus, DeselectClearsTheFocusedItem) {
  FocusView v;
  v.data.DoTabNavigation(false, TXNTabFrom::OtherControl);
  ASSERT_EQ(v.data.FocusedItemNo, 1);
  v.data.Deselect(false);
  EXPECT_EQ(v.focus[0]->cleared, 1);
  EXPECT_EQ(v.data.FocusedItemNo, -1);
  EXPECT_EQ(v.data.TopLevelFocusedItemNo, -1);
  // Nothing is focused any more, so this must do nothing, and the item's count stays 0.
  v.data.ExecuteFocused();
  EXPECT_EQ(v.focus[0]->executed, 0);
}

TEST(ControlDataFocus, AClickOnAFocusableItemFocusesIt) {
  FocusView v;
  // The line's document position serves as the mouse position, which works because the view is not
  // scrolled.
  const TXNDrawLineInfo& line = v.data.DrawItems[3];
  ASSERT_EQ(line.ItemNo, 3);
  auto click = [&] {
    v.data.MouseDown(mbLeft, TXNShiftState{ssLeft}, line.Left + 2, line.Top + 2);
    v.data.MouseUp(mbLeft, TXNShiftState{}, line.Left + 2, line.Top + 2);
  };
  // With tab navigation switched off a click leaves the focus alone; the same click focuses the
  // item once it is on.
  v.data.TabNavigation = xntnNone;
  click();
  EXPECT_EQ(v.data.FocusedItemNo, -1);
  v.data.TabNavigation = xntnTab;
  click();
  EXPECT_EQ(v.data.FocusedItemNo, 3);
  EXPECT_EQ(v.data.TopLevelFocusedItemNo, 3);
  EXPECT_EQ(v.data.TopLevelFocusedXNData, &v.data);
  // Tab walks on from the clicked item.
  EXPECT_EQ(v.data.DoTabNavigation(true, TXNTabFrom::View), TXNTabResult::Stay);
  EXPECT_EQ(v.data.FocusedItemNo, 1);
}

// An item that shows the focus rectangle.
class XorFocusItem : public FocusItem {
 public:
  using FocusItem::FocusItem;
  // Only this one property is forced on; others keep the answer of FocusItem.
  bool GetBoolValueEx(TXNItemBoolPropertyEx p, const TXNRStyle* s) const override {
    return p == xnbpXORFocus || FocusItem::GetBoolValueEx(p, s);
  }
};

TEST(ControlDataFocus, TheFocusRectangleFramesTheFocusedItemsLines) {
  View v;
  AddPara(v.data, "first");
  auto item = std::make_unique<XorFocusItem>(&v.data);
  item->FItemParaState = xnipsStart;
  v.data.AddItem("focus me", std::move(item));
  v.data.FormatView();
  const TXNDrawLineInfo line = v.data.DrawItems[1];
  ASSERT_EQ(line.ItemNo, 1);

  FixedMetricsCanvas before(300, 200);
  v.data.PaintBuffered(before, Rect{0, 0, 300, 200}, v.data.Background, clWhite);
  for (const CanvasCall& call : before.Calls()) EXPECT_NE(call.op, "DrawFocusRect");

  v.window.invalidates = 0;
  ASSERT_EQ(v.data.DoTabNavigation(false, TXNTabFrom::OtherControl), TXNTabResult::Stay);
  EXPECT_GT(v.window.invalidates, 0);  // the rectangle is repainted in place
  // Painted with a clip that starts lower: the rectangle moves up with it.
  const Rect clip{0, 10, 300, 200};
  // The canvas is as tall as the clip, 200 - 10 = 190, and its top row shows y 10 of the view.
  FixedMetricsCanvas after(300, 190);
  v.data.PaintBuffered(after, clip, v.data.Background, clWhite);
  const CanvasCall* focus = nullptr;
  for (const CanvasCall& call : after.Calls())
    if (call.op == "DrawFocusRect") focus = &call;
  ASSERT_NE(focus, nullptr);
  // The frame lies one pixel outside the line on each side, hence the -1 on the position and the
  // +2 on the size.
  const Rect want = Rect::FromSize(line.Left - 1, line.Top - 1 - clip.top, line.Width + 2,
                                   line.Height + 2);
  EXPECT_EQ(focus->rect, want);
}

}  // namespace
}  // namespace lumen
