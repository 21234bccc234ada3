/*
 * Checks how document items are created, copied, configured and drawn. The factory turns a style
 * number into an item, and the first tests follow that path through built-in kinds and then a
 * registered class, whose entry stays in the registry until it is removed. Later tests build items
 * directly with a null document to check options, validation codes and width limits. The last one
 * paints rules onto a recording canvas and reads their geometry from the recorded calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

// ItemClass returns the address of the XnItemClassOf instance for this class, the same value the
// tests pass to the registry, so a subclass needs its own override to be told from its base.
class ProbeItem : public TXNRectItemInfo {
 public:
  using TXNRectItemInfo::TXNRectItemInfo;
  TXNItemClass ItemClass() const override { return &XnItemClassOf<ProbeItem>; }
};
class OtherProbeItem : public ProbeItem {
 public:
  using ProbeItem::ProbeItem;
  TXNItemClass ItemClass() const override { return &XnItemClassOf<OtherProbeItem>; }
};

TEST(ItemFactoryTest, MakesEachKnownKindWithItsStyleNumber) {
  TCustomXNData doc;
  auto text = CreateVellumItem(5, &doc);
  ASSERT_NE(dynamic_cast<TXNTextItemInfo*>(text.get()), nullptr);
  EXPECT_EQ(text->FStyleNo, 5);
  EXPECT_EQ(text->FItemParaState, xnipsUnknown);
  EXPECT_EQ(text->FDrawItemNo, -1);
  EXPECT_NE(dynamic_cast<TXNBreakItemInfo*>(CreateVellumItem(-1, &doc).get()), nullptr);
  EXPECT_NE(dynamic_cast<TXNBulletItemInfo*>(CreateVellumItem(-6, &doc).get()), nullptr);
  EXPECT_NE(dynamic_cast<TXNMarkerItemInfo*>(CreateVellumItem(-11, &doc).get()), nullptr);
  EXPECT_NE(dynamic_cast<TXnEditAreaInfo*>(CreateVellumItem(-1111, &doc).get()), nullptr);
  EXPECT_EQ(CreateVellumItem(-7, &doc), nullptr);
  EXPECT_EQ(CreateVellumItem(-1004, &doc), nullptr);
}

TEST(ItemFactoryTest, RegistrationLimits) {
  EXPECT_EQ(CreateVellumItem(-77, nullptr), nullptr);
  RegisterVellumItemClass(-77, &XnItemClassOf<ProbeItem>);
  RegisterVellumItemClass(-77, &XnItemClassOf<ProbeItem>);  // the same class again is fine
  auto made = CreateVellumItem(-77, nullptr);
  ASSERT_NE(dynamic_cast<ProbeItem*>(made.get()), nullptr);
  EXPECT_EQ(made->FStyleNo, -77);

  const char kTaken[] = "Can't register Vellum item type - this StyleNo is already registered";
  // This test registered none of these numbers, yet each must be refused as taken; 0 and 3 are,
  // like the 5 in the test above, style numbers of text.
  for (int style : {-5, -9, 0, 3}) {
    try {
      RegisterVellumItemClass(style, &XnItemClassOf<ProbeItem>);
      ADD_FAILURE() << style << " was registered";
    } catch (const EXnVellumError& e) {
      EXPECT_STREQ(e.what(), kTaken);
    }
  }
  // Repeating a number is accepted only with the same class value; another class throws even
  // though it derives from the registered one.
  EXPECT_THROW(RegisterVellumItemClass(-77, &XnItemClassOf<OtherProbeItem>), EXnVellumError);
  // The refused registration changed nothing.
  EXPECT_EQ(dynamic_cast<OtherProbeItem*>(CreateVellumItem(-77, nullptr).get()), nullptr);
  // The registry outlives this test, so the number is taken out again, after which the factory no
  // longer knows -77.
  UnregisterVellumItemClass(-77);
  EXPECT_EQ(CreateVellumItem(-77, nullptr), nullptr);
}

TEST(ItemFactoryTest, DuplicateKeepsClassValuesAndLink) {
  TXNTextItemInfo source(nullptr);
  source.FStyleNo = 3;
  source.FParaNo = 2;
  source.FFieldStyle.FStyleClassName = "note";
  source.FFieldLang.SetLanguage(xnflEnglish);
  source.SetBR(true);
  source.FHtmlLink = std::make_unique<TXnHtmlLink>();
  source.FHtmlLink->SetLinkId(12);
  source.FHtmlLink->FLinkAnchor = "top";
  auto copy = XN_DuplicateItem(source, nullptr);
  auto* text = dynamic_cast<TXNTextItemInfo*>(copy.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->FStyleNo, 3);
  EXPECT_EQ(text->FParaNo, 2);
  EXPECT_EQ(text->FFieldStyle.FStyleClassName, "note");
  EXPECT_EQ(text->FFieldLang.Language(), xnflEnglish);
  EXPECT_TRUE(text->GetBR());
  ASSERT_TRUE(text->FHtmlLink);
  // The link is held by a unique_ptr, so the copy must own a separate object with equal contents;
  // sharing one would delete it twice.
  EXPECT_NE(text->FHtmlLink.get(), source.FHtmlLink.get());
  EXPECT_EQ(text->FHtmlLink->FLinkId, 12);
  EXPECT_EQ(text->FHtmlLink->FLinkAnchor, "top");

  auto marker = TXNMarkerItemInfo::CreateEx(nullptr, 1, 2, 5, true);
  const auto marker_copy = XN_DuplicateItem(*marker, nullptr);
  ASSERT_NE(dynamic_cast<TXNMarkerItemInfo*>(marker_copy.get()), nullptr);
}

TEST(ItemOptionsTest, LineOptionsExcludeEachOther) {
  TXNTextItemInfo text(nullptr);
  text.SetPageBreakBefore(true);
  text.SetSameAsPrev(true);
  EXPECT_FALSE(text.GetPageBreakBefore());
  EXPECT_TRUE(text.GetSameAsPrev());
  text.SetBR(true);
  EXPECT_FALSE(text.GetSameAsPrev());
  EXPECT_TRUE(text.GetBR());
  text.SetPageBreakBefore(true);
  EXPECT_FALSE(text.GetBR());

  TXNBreakItemInfo rule(nullptr);
  rule.SetBR(true);
  EXPECT_FALSE(rule.GetBR());

  TXNTextItemInfo plain(nullptr);
  // The returned state and the stored field can differ: with no option set the call returns
  // xnipsStart while FItemParaState remains xnipsUnknown. Once same-as-previous is set, both are
  // xnipsMiddle.
  EXPECT_EQ(plain.AutoSetItemParaState(), xnipsStart);
  EXPECT_EQ(plain.FItemParaState, xnipsUnknown);
  plain.SetBR(true);
  EXPECT_EQ(plain.AutoSetItemParaState(), xnipsBR);
  plain.SetSameAsPrev(true);
  EXPECT_EQ(plain.AutoSetItemParaState(), xnipsMiddle);
  EXPECT_EQ(plain.FItemParaState, xnipsMiddle);
}

// The code starts with R for required or N for optional, followed by the restriction, so a
// required range from 5 to 10 becomes RinRange5:10. With no restriction a required item gives just
// R and an optional one an empty string.
TEST(ItemRestrictTest, ValidationCodes) {
  const struct {
    const char* name;
    TXnRestrictType type;
    bool required;
    const char* code;
  } cases[] = {
      {"optional, unrestricted", xnrtAnything, false, ""},
      {"required only", xnrtAnything, true, "R"},
      {"number", xnrtNumber, false, "NisNum"},
      {"required number", xnrtNumber, true, "RisNum"},
      {"e-mail", xnrtEmail, false, "NisEmail"},
      {"required range", xnrtNumberFrom, true, "RinRange5:10"},
      {"optional range", xnrtNumberFrom, false, "NinRange5:10"},
  };
  for (const auto& c : cases) {
    TXNTextItemInfo item(nullptr);
    item.FFieldStyle.FRestrictType = c.type;
    item.FFieldStyle.FRequired = c.required;
    item.FFieldStyle.SetRestrictNumFrom(5);
    item.FFieldStyle.SetRestrictNumTo(10);
    // The old content must be replaced, even by an empty string, or the first case would still
    // read junk.
    std::string code = "junk";
    item.GetRestrict(code);
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST(BreakItemTest, PercentWidthsAreClampedAndTextShowsTheRule) {
  auto rule = TXNBreakItemInfo::CreateEx(nullptr, 150, 3, xnhaCenter, xnhtmlmPercent, false, clRed, nullptr);
  EXPECT_EQ(rule->FLineWidth, 100);
  rule->SetLWMeasure(xnhtmlmAbsolute);
  rule->SetLineWidth(640);
  EXPECT_EQ(rule->FLineWidth, 640);
  // Going back to percent applies the limit again, so the stored 640 itself becomes 100, just as
  // the 150 given at creation did.
  rule->SetLWMeasure(xnhtmlmPercent);
  EXPECT_EQ(rule->FLineWidth, 100);

  TXNBreakItemInfo unset(nullptr);
  EXPECT_EQ(unset.AsText(0, nullptr, "", true, false), "-");
  EXPECT_EQ(rule->AsText(4, nullptr, "", true, false), "====");
  EXPECT_TRUE(rule->GetBoolValue(xnbpFullWidth));
  EXPECT_FALSE(rule->GetBoolValue(xnbpRequiresXNFLines));
  EXPECT_TRUE(rule->GetBoolValue(xnbpValid));
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// The line the rule draws: the first "Line" or "Rectangle" call.
Rect DrawnRule(const TXNBreakItemInfo& rule) {
  FixedMetricsCanvas canvas;
  TXNRStyle sheet;
  // The strip is 1010 wide and the rule keeps 5 free at each side, leaving 1000 to draw in. So 50
  // percent at the left runs from 5 to 505, and an absolute 200 at the right runs from 805 to
  // 1005.
  rule.PaintFullWidth(0, 1010, 0, canvas, {}, sheet, Rect{0, 0, 1010, 20}, nullptr);
  for (const CanvasCall& call : canvas.Calls()) {
    if (call.op == "Line") return Rect{call.at.x, call.at.y, call.to.x, call.to.y};
    if (call.op == "Rectangle") return call.rect;
  }
  return {};
}

TEST(BreakItemPaintTest, DrawingClampsWithoutChangingTheStoredWidth) {
  TXNBreakItemInfo wide(nullptr);
  // Writing the field directly bypasses the limit applied by CreateEx and SetLWMeasure, so the
  // paint code meets 150 and has to limit it itself.
  wide.FLineWidth = 150;  // as old texts may hold it, measure default
  wide.FNoShade = true;
  const Rect line = DrawnRule(wide);
  EXPECT_EQ(line.right - line.left, 1000);  // drawn at 100 percent of 1000
  EXPECT_EQ(wide.FLineWidth, 150);          // kept as stored

  TXNBreakItemInfo half(nullptr);
  half.SetLWMeasure(xnhtmlmPercent);
  half.SetLineWidth(50);
  half.FNoShade = true;
  half.FRuleHAlign = xnhaLeft;
  const Rect left = DrawnRule(half);
  EXPECT_EQ(left.left, 5);
  EXPECT_EQ(left.right, 505);

  TXNBreakItemInfo fixed(nullptr);
  fixed.SetLWMeasure(xnhtmlmAbsolute);
  fixed.SetLineWidth(200);
  fixed.FRuleHAlign = xnhaRight;
  fixed.FLineHeight = 4;
  const Rect right = DrawnRule(fixed);
  EXPECT_EQ(right.right, 1005);
  EXPECT_EQ(right.right - right.left, 200);
  EXPECT_EQ(right.bottom - right.top, 4);
}

}  // namespace
}  // namespace lumen
