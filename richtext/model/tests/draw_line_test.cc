#include "richtext/model/draw_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace lumen {
namespace {

// Lines are handed out from shared slabs and taken back for reuse; a line
// must never share its room with another live line, whether it was made
// fresh, reused, across a slab's end, or freed on another thread.
TEST(DrawLineTest, LiveLinesNeverShareRoomAndKeepTheirValues) {
  constexpr int kLines = 10000;  // more than one slab
  std::vector<std::unique_ptr<TXNDrawLineInfo>> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(std::make_unique<TXNDrawLineInfo>(i, 2 * i, 1, 1, i, true));
  // Drop every other line, make as many again (taking the dropped rooms), and
  // one more slab's worth beyond.
  for (int i = 0; i < kLines; i += 2) lines[i].reset();
  for (int i = 0; i < kLines; i += 2) lines[i] = std::make_unique<TXNDrawLineInfo>(-i, 0, 0, 0, -i, false);
  for (int i = 0; i < kLines / 2; ++i) lines.push_back(std::make_unique<TXNDrawLineInfo>(7, 7, 7, 7, kLines + i, false));

  std::set<const void*> rooms;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(rooms.insert(lines[i].get()).second) << "line " << i << " shares its room";
    const int n = static_cast<int>(i);
    if (n >= kLines) {
      EXPECT_EQ(lines[i]->ItemNo, n) << i;
    } else if (n % 2 == 0) {
      EXPECT_EQ(lines[i]->ItemNo, -n) << i;
      EXPECT_FALSE(lines[i]->FromNewLine) << i;
    } else {
      EXPECT_EQ(lines[i]->ItemNo, n) << i;
      EXPECT_EQ(lines[i]->Top, 2 * n) << i;
    }
  }
}

TEST(DrawLineTest, LargerKindsAndOtherThreads) {
  // A line cut into parts is a larger object and owns its parts.
  auto multi = std::make_unique<TXNMultiDrawItemInfo>();
  multi->PartsList.push_back(std::make_unique<TXNMultiDrawItemPart>());
  multi->ItemNo = 3;
  std::unique_ptr<TXNDrawLineInfo> as_base = std::move(multi);
  EXPECT_EQ(as_base->ItemNo, 3);
  as_base.reset();

  // Lines made on one thread and dropped on another; both threads go on
  // making lines afterwards.
  std::vector<std::unique_ptr<TXNDrawLineInfo>> made;
  std::thread maker([&] {
    for (int i = 0; i < 5000; ++i) made.push_back(std::make_unique<TXNDrawLineInfo>(0, 0, 0, 0, i, true));
  });
  maker.join();
  std::thread dropper([&] {
    made.clear();
    std::vector<std::unique_ptr<TXNDrawLineInfo>> again;
    for (int i = 0; i < 5000; ++i) again.push_back(std::make_unique<TXNDrawLineInfo>(0, 0, 0, 0, i, true));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(again[static_cast<size_t>(i)]->ItemNo, i);
  });
  dropper.join();
  std::vector<std::unique_ptr<TXNDrawLineInfo>> here;
  for (int i = 0; i < 100; ++i) here.push_back(std::make_unique<TXNDrawLineInfo>(0, 0, 0, 0, i, true));
  std::set<const void*> rooms;
  for (const auto& line : here) EXPECT_TRUE(rooms.insert(line.get()).second);
}

}  // namespace
}  // namespace lumen
