#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "richtext/layout/vellum_data.h"

namespace lumen {
namespace {

using layout_testing::FakeWindow;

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
    v.data.FSmallStep = c.start_step;
    v.data.DocumentHeight = c.height;
    v.data.AdjustVScrollUnits();
    EXPECT_EQ(v.data.FSmallStep, c.step) << c.height;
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
  v.data.AdjustVScrollUnits();
  v.data.SetDocumentAreaSize(v.data.XSize, v.data.DocumentHeight, false);
  EXPECT_LE(v.data.VScrollMax() + 1, 32000);
  v.data.ScrollTo(999000, true);
  EXPECT_GT(v.data.GetVOffs(), 990000);
  EXPECT_LE(v.data.GetVOffs(), 1000000 - v.data.GetHeight() + v.data.FSmallStep);
  v.data.SetVPos(-5, true);
  EXPECT_EQ(v.data.GetVOffs(), 0);
}

TEST(VellumData, LoadsSavesAndRefreshesItsStoredText) {
  View v;
  AddPara(v.data, "first paragraph");
  AddPara(v.data, "second", 1);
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
  w.data.RefreshFromCache(0, 0, true, false);
  EXPECT_EQ(w.data.GetItemCount(), 2);
  EXPECT_GT(w.data.DrawItems.Count(), 0);
  EXPECT_EQ(w.data.FDataSaveMode, xndsmRefresh);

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

}  // namespace
}  // namespace lumen
