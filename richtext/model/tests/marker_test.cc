#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "richtext/model/testing/document_fixture.h"

namespace lumen {
namespace {

using document_testing::Doc;

TEST(MarkerNumberTest, CounterTexts) {
  const struct {
    int value;
    TXNListType type;
    const char* text;
  } cases[] = {
      {1, xnlstLowerAlpha, "a"},    {26, xnlstLowerAlpha, "z"},   {27, xnlstLowerAlpha, "aa"},
      {28, xnlstLowerAlpha, "ab"},  {703, xnlstLowerAlpha, "aaa"}, {28, xnlstUpperAlpha, "AB"},
      {0, xnlstLowerAlpha, ""},     {-3, xnlstUpperAlpha, ""},    {0, xnlstUpperRoman, "?"},
      {-1, xnlstLowerRoman, "?"},   {4000, xnlstUpperRoman, "MMMM"}, {1994, xnlstUpperRoman, "MCMXCIV"},
      {49, xnlstLowerRoman, "xlix"}, {0, xnlstDecimal, "0"},      {-5, xnlstDecimal, "-5"},
      {12, xnlstImageListCounter, "12"}, {3, xnlstBullet, ""},   {3, xnlstPicture, ""},
      {3, xnlsNone, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Number(c.value, c.type), c.text) << c.value << " in type " << int(c.type);
  }
}

std::vector<int> Counters(Doc& d) {
  std::vector<int> out;
  const TXNMarkerList* list = d.data.GetMarkers(false);
  for (int i = 0; list && i < list->Count(); ++i) out.push_back(list->Get(i)->FCounter);
  return out;
}

TEST(MarkerCountTest, LevelsOfOneList) {
  const struct {
    const char* name;
    std::vector<int> levels;
    std::vector<int> counters;
  } cases[] = {
      {"levels 0, 1, 0", {0, 1, 0}, {1, 1, 2}},
      {"a deeper level first counts its start", {1}, {1}},
      {"after only deeper markers: start + 1", {2, 1}, {1, 2}},
      {"level reset restarts below a new parent", {0, 1, 1, 0, 1}, {1, 1, 2, 2, 1}},
  };
  for (const auto& c : cases) {
    Doc d;
    for (int level : c.levels) d.Marker(0, level);
    EXPECT_EQ(Counters(d), c.counters) << c.name;
  }
}

TEST(MarkerCountTest, ResetAndOtherListsAndTexts) {
  Doc d;
  d.Marker(0, 0);
  d.Marker(1, 0);                        // another list does not count
  auto* restarted = d.Marker(0, 0, 7, true);
  auto* after = d.Marker(0, 0);
  EXPECT_EQ(restarted->FCounter, 7);
  EXPECT_EQ(after->FCounter, 8);
  EXPECT_EQ(after->FDisplayString, "8.");
  EXPECT_EQ(static_cast<TXNMarkerItemInfo*>(d.data.GetItem(2))->FDisplayString, "\xB7");
}

TEST(MarkerTextTest, LegalNumberingAndMissingLevels) {
  Doc d;
  TXNListInfo& legal = d.linked.Sheet().ListStyles.Add();
  const int list = d.linked.Sheet().ListStyles.Count() - 1;
  for (int i = 0; i < 3; ++i) {
    TXNListLevel& level = legal.Levels.Add();
    level.ListType = xnlstUpperRoman;
    level.StartFrom = 4;
    level.FormatString = "%0:s.%1:s.%2:s";
  }
  legal.Levels.GetItem(1).Options.Include(xnloLegalStyleNumbering);
  legal.Levels.GetItem(2).Options.Include(xnloLegalStyleNumbering);
  d.Marker(list, 0, 2, true);  // II
  auto* child = d.Marker(list, 1);
  // Legal numbering shows the ancestors' counters in decimal.
  EXPECT_EQ(child->FDisplayString, "2.IV.");
  Doc e;
  TXNListInfo& plain = e.linked.Sheet().ListStyles.Add();
  const int plain_list = e.linked.Sheet().ListStyles.Count() - 1;
  for (int i = 0; i < 3; ++i) {
    TXNListLevel& level = plain.Levels.Add();
    level.ListType = i == 1 ? xnlstLowerAlpha : xnlstDecimal;
    level.StartFrom = i == 1 ? 5 : 1;
    level.FormatString = "%0:s-%1:s-%2:s";
  }
  e.Marker(plain_list, 0);
  auto* deep = e.Marker(plain_list, 2);
  // Level 1 has no marker: it shows its own start value in its own type.
  EXPECT_EQ(deep->FDisplayString, "1-e-1");
}

// A document whose markers go in anywhere, as pasting and undo put them.
class MarkerData : public TCustomXNData {
 public:
  using TCustomXNData::TCustomXNData;
  void InsertMarker(int Index, int List, int Level) {
    auto marker = TXNMarkerItemInfo::CreateEx(this, List, Level, 0, false);
    marker->FItemParaState = xnipsStart;
    InsertEntry(Index, "", std::move(marker));
    AddMarkerInList(Index);
  }
};

// The list of the chain tests: four levels of mixed kinds, level 1 legal;
// every level's text names levels 0 to 2 and the last counter slot.
int AddChainList(TXNRStyle& sheet) {
  TXNListInfo& list = sheet.ListStyles.Add();
  const TXNListType kinds[] = {xnlstDecimal, xnlstLowerAlpha, xnlstUpperRoman, xnlstLowerRoman};
  for (int i = 0; i < 4; ++i) {
    TXNListLevel& level = list.Levels.Add();
    level.ListType = kinds[i];
    level.StartFrom = 1 + i;
    level.FormatString = "%0:s.%1:s.%2:s/%255:s";
  }
  list.Levels.GetItem(1).Options.Include(xnloLegalStyleNumbering);
  return sheet.ListStyles.Count() - 1;
}

// The text of marker Index worked out one parent at a time: each ancestor
// found by a walk back over the markers before it, every level from the
// marker's own down to 0 filled in.
std::string TextByWalkingBack(const TXNMarkerList& list, int index, const TXNRStyle& sheet) {
  constexpr int kSlots = 256;
  const TXNMarkerItemInfo* m = list.Get(index);
  const TXNListLevel* level = m->GetLevelInfo(&sheet);
  const bool legal = level->Options.Contains(xnloLegalStyleNumbering);
  std::vector<std::string> c(kSlots);
  const TXNMarkerItemInfo* cur = m;
  const TXNListLevel* info = level;
  int at = index, slot = std::min(m->FLevel, kSlots - 1);
  for (;;) {
    TXNListType type = info ? info->ListType : xnlsNone;
    if (slot < m->FLevel && legal && type >= xnlstLowerAlpha && type <= xnlstUpperRoman) type = xnlstDecimal;
    c[slot] = Number(cur->FCounter, type);
    if (slot == 0) break;
    int parent = at - 1;
    while (parent >= 0 && !(list.Get(parent)->FListNo == m->FListNo && list.Get(parent)->FLevel < cur->FLevel))
      --parent;
    const int parentSlot = parent >= 0 ? std::min(list.Get(parent)->FLevel, kSlots - 1) : -1;
    for (int d = slot - 1; d > parentSlot; --d) {
      const TXNListLevel* own = m->GetLevelInfoEx(&sheet, d);
      c[d] = Number(own->StartFrom, own->ListType);
    }
    if (parentSlot < 0) break;
    cur = list.Get(parent);
    info = cur->GetLevelInfo(&sheet);
    slot = parentSlot;
    at = parent;
  }
  return c[0] + "." + c[1] + "." + c[2] + "/" + c[255];
}

// Lists of every shape, hundreds of levels deep, built and cut at random
// places: every marker's text names the counters its chain of parents
// holds, the topmost of the levels past the last counter slot among them.
TEST(MarkerTextTest, DeepListsNameTheirParentsCounters) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Doc d;
    const int list = AddChainList(d.linked.Sheet());
    MarkerData data(&d.linked.Sheet());
    int level = 0;
    for (int step = 0; step < 400; ++step) {
      const int count = data.GetItemCount();
      switch (pick(10)) {
        case 0:  // up to a random level
          level = pick(level + 1);
          break;
        case 1:  // past the last counter slot
          level = 250 + pick(20);
          break;
        case 2:  // a marker of another list between
          data.InsertMarker(count, 1, pick(3));
          continue;
        case 3:
          if (count > 0) {
            data.DeleteItems(pick(count), 1);
            continue;
          }
          break;
        case 4: {
          const int at = pick(count + 1);
          data.InsertMarker(at, list, pick(300));
          continue;
        }
        default:
          ++level;
      }
      data.InsertMarker(count, list, level);
    }
    const TXNMarkerList* markers = data.GetMarkers(false);
    ASSERT_NE(markers, nullptr);
    int checked = 0;
    for (int i = 0; i < markers->Count(); ++i) {
      if (markers->Get(i)->FListNo != list) continue;
      ++checked;
      ASSERT_EQ(markers->Get(i)->FDisplayString, TextByWalkingBack(*markers, i, d.linked.Sheet()))
          << "marker " << i << " at level " << markers->Get(i)->FLevel;
    }
    EXPECT_GT(checked, 200);
  }
}

// A list one level deeper at every item, each marker added at its end as a
// paste adds it: finding the counters of a marker's parents takes a few
// steps up its chain, not one step a level.
TEST(MarkerCountTest, ADeepListFindsItsParentsInAFewStepsAMarker) {
  Doc d;
  const int list = AddChainList(d.linked.Sheet());
  MarkerData data(&d.linked.Sheet());
  constexpr int kDepth = 3000;
  data.InsertMarker(0, list, 0);
  TXNMarkerList* markers = data.GetMarkers(false);
  ASSERT_NE(markers, nullptr);
  markers->ChainSteps = 0;
  for (int level = 1; level < kDepth; ++level) data.InsertMarker(level, list, level);
  EXPECT_LE(markers->ChainSteps, 100 * kDepth) << "steps up the chains of " << kDepth << " markers";
  const TXNMarkerItemInfo* last = markers->Get(kDepth - 1);
  EXPECT_EQ(last->FDisplayString, TextByWalkingBack(*markers, kDepth - 1, d.linked.Sheet()));
  EXPECT_EQ(last->FDisplayString, "1.b.III/iv");
}

TEST(MarkerTextTest, PlainTextForms) {
  Doc d;
  auto* bullet = d.Marker(1, 0);  // the Symbol face's dot
  EXPECT_EQ(bullet->AsText(0, &d.data, "", true, false), "* ");
  auto* number = d.Marker(0, 0);
  EXPECT_EQ(number->AsText(0, &d.data, "", true, false), "1. ");
  auto* none = d.Marker(-1, 0);
  EXPECT_EQ(none->AsText(0, &d.data, "", true, false), "");
  EXPECT_EQ(none->GetLevelInfo(&d.linked.Sheet()), nullptr);
  auto* beyond = d.Marker(0, 40);  // beyond the last level: the last one
  EXPECT_EQ(beyond->GetLevelInfo(&d.linked.Sheet()), &d.linked.Sheet().ListStyles.GetItem(0).Levels.GetItem(8));
}

// A document nested in an item, as a table cell is.
class CellData : public TCustomXNData {
 public:
  CellData(TCustomXNData* parent, int holder, int location)
      : TCustomXNData(nullptr), parent_(parent), holder_(holder), location_(location) {}
  TCustomXNData* GetParentData() const override { return parent_; }
  TCustomXNData* GetAbsoluteParentData() const override { return parent_; }
  TCustomXNData* GetAbsoluteRootData() override { return parent_->GetAbsoluteRootData(); }
  void GetParentInfo(int& ParentItemNo, int& Location) const override {
    ParentItemNo = holder_;
    Location = location_;
  }

 private:
  TCustomXNData* parent_;
  int holder_;
  int location_;
};

class TwoCellItem : public TXNFullLineItemInfo {
 public:
  using TXNFullLineItemInfo::TXNFullLineItemInfo;
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TwoCellItem>; }
  int SubXNDataCount() const override { return static_cast<int>(cells.size()); }
  TCustomXNData* SubXNData(int Index) const override { return cells[Index].get(); }
  std::vector<std::unique_ptr<CellData>> cells;
};

TEST(MarkerCountTest, CountingRunsThroughNestedDocuments) {
  Doc d;
  d.Marker(0, 0);  // 1
  d.Text("x", xnipsMiddle);
  auto* holder = static_cast<TwoCellItem*>(d.data.AddItem("", std::make_unique<TwoCellItem>(&d.data)));
  holder->FStyleNo = -99;
  const int holder_no = d.data.GetItemCount() - 1;
  for (int c = 0; c < 2; ++c) holder->cells.push_back(std::make_unique<CellData>(&d.data, holder_no, c));
  // Each cell gets a marker: they count on from the one before the table.
  for (auto& cell : holder->cells) {
    cell->AddItem("", TXNMarkerItemInfo::CreateEx(cell.get(), 0, 0, 0, false));
    cell->AddMarkerInList(0);
  }
  d.Marker(0, 0);
  EXPECT_EQ(Counters(d), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(d.data.FindMarkerLocalLocationFrom(0, static_cast<TXNMarkerItemInfo*>(holder->cells[1]->GetItem(0))),
            holder_no);
  // A marker put into the first cell afterwards goes between 1 and 2.
  auto& first = holder->cells[0];
  first->AddItem("", TXNMarkerItemInfo::CreateEx(first.get(), 0, 0, 0, false));
  first->AddMarkerInList(first->GetItemCount() - 1);
  EXPECT_EQ(Counters(d), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(d.data.GetMarkers(false)->Get(2), first->GetItem(first->GetItemCount() - 1));
  EXPECT_EQ(d.data.FindLastMarkerIndex(-1, {0}), 4);
  EXPECT_EQ(d.data.FindLastMarkerIndex(-1, {1}), -1);
  // Cells must let go of their markers before the root's list goes.
  for (auto& cell : holder->cells) cell->Clear();
}

TEST(MarkerStoreTest, WrittenAndReadBackKeepsResetAndStart) {
  Doc d;
  d.Marker(0, 1, 6, true);
  Doc e;
  TColor color = 0;
  ASSERT_TRUE(e.data.LoadXNFFromString(d.Save(), color, nullptr, nullptr, 0, 1, 0));
  const auto& m = e.data.CheckItemClass<TXNMarkerItemInfo>(0);
  EXPECT_TRUE(m.FReset);
  EXPECT_EQ(m.FStartFrom, 6);
  EXPECT_EQ(m.FLevel, 1);
  EXPECT_EQ(m.FCounter, 6);
  EXPECT_EQ(m.FDisplayString, "6.");
}

}  // namespace
}  // namespace lumen
