#include "richtext/model/item_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lumen {
namespace {

// The element kind of a document: a string and an owned object, so that a
// lost move or a double move shows as a wrong or null value.
struct Elem {
  std::string text;
  std::unique_ptr<int> id;
};

Elem Make(int id) { return Elem{"e" + std::to_string(id), std::make_unique<int>(id)}; }

using Store = TXnItemStore<Elem>;
constexpr int kMax = Store::kChunkMax;
constexpr int kMin = Store::kChunkMin;

// Every element read by index, forward and then from the far end (a
// look-up far from the last one), and through ForEach.
void ExpectSame(Store& s, const std::vector<int>& model) {
  ASSERT_EQ(s.size(), static_cast<int>(model.size()));
  for (int i = 0; i < s.size(); ++i) {
    ASSERT_TRUE(s[i].id) << "element " << i << " lost its object";
    ASSERT_EQ(*s[i].id, model[i]) << "at " << i;
    ASSERT_EQ(s[i].text, "e" + std::to_string(model[i])) << "at " << i;
  }
  for (int i = s.size() - 1; i >= 0; i -= 97) ASSERT_EQ(*s[i].id, model[i]) << "backwards at " << i;
  size_t at = 0;
  s.ForEach([&](Elem& e) { ASSERT_EQ(*e.id, model[at++]); });
  EXPECT_EQ(at, model.size());
}

TEST(ItemStoreTest, EditsAtTheEdgesOfChunksAndOfTheSwitchOver) {
  struct Case {
    const char* name;
    int fill;   // elements appended first
    int where;  // position of the edits; -1 the end
    int inserts;
    int erases;
    bool chunked_after;
  } cases[] = {
      {"a short list stays one vector", kMax, -1, 0, 0, false},
      {"one past the limit becomes chunked", kMax, -1, 1, 0, true},
      {"inserts at the front split the first chunk again and again", kMax + 1, 0, 3 * kMax, 0, true},
      {"inserts in the middle", 4 * kMax, 2 * kMax, 2 * kMax, 0, true},
      {"erasing from the front empties whole chunks", 4 * kMax, 0, 0, 3 * kMax, true},
      {"erasing below the minimum goes back to one vector", kMax + 1, 3, 0, kMax + 1 - kMin + 1, false},
      {"erasing everything", 2 * kMax, 0, 0, 2 * kMax, false},
      {"erasing at the end joins small chunks", 3 * kMax, -1, 0, 2 * kMax + kMax / 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store s;
    std::vector<int> model;
    int next = 0;
    for (int i = 0; i < c.fill; ++i) {
      s.push_back(Make(next));
      model.push_back(next++);
    }
    for (int i = 0; i < c.inserts; ++i) {
      const int at = c.where < 0 ? s.size() : c.where;
      s.insert(at, Make(next));
      model.insert(model.begin() + at, next++);
    }
    for (int i = 0; i < c.erases; ++i) {
      const int at = c.where < 0 ? s.size() - 1 : std::min(c.where, s.size() - 1);
      s.erase(at);
      model.erase(model.begin() + at);
    }
    ExpectSame(s, model);
    EXPECT_EQ(s.chunked(), c.chunked_after);
  }
}

TEST(ItemStoreTest, RangeErasesAcrossChunks) {
  struct Case {
    const char* name;
    int first;
    int count;
  } cases[] = {
      {"inside one chunk", 10, 5},
      {"across a chunk border", kMax / 2 - 3, 7},
      {"several whole chunks", 100, 3 * kMax},
      {"the tail", 3 * kMax + 20, 2 * kMax - 20},
      {"the head", 0, 2 * kMax + 1},
      {"all but a few", 2, 5 * kMax - 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store s;
    std::vector<int> model;
    for (int i = 0; i < 5 * kMax; ++i) {
      s.push_back(Make(i));
      model.push_back(i);
    }
    s.erase(c.first, c.count);
    model.erase(model.begin() + c.first, model.begin() + c.first + c.count);
    ExpectSame(s, model);
    // The list goes on working after the range erase.
    s.insert(s.size() / 2, Make(-1));
    model.insert(model.begin() + static_cast<long>(model.size() / 2), -1);
    s.erase(0);
    model.erase(model.begin());
    ExpectSame(s, model);
  }
}

// An erased element is destroyed at once, wherever it sat in its chunk and
// whichever side closed the hole: the document frees an item's resources
// by erasing it.
TEST(ItemStoreTest, ErasedElementsDieAtOnce) {
  struct Held {
    std::shared_ptr<int> life;
  };
  TXnItemStore<Held> s;
  const auto life = std::make_shared<int>(0);
  for (int i = 0; i < 4 * kMax; ++i) s.push_back(Held{life});
  long alive = 4 * kMax;
  // Front, back and middle of chunks, singly and in ranges, across borders.
  const int singles[] = {0, 1, kMax / 2, kMax - 1, 2 * kMax, -1, -3};  // -1: the last, -3: a third in
  for (int where : singles) {
    const int at = where == -1 ? s.size() - 1 : where == -3 ? s.size() / 3 : where;
    s.erase(at);
    --alive;
    ASSERT_EQ(life.use_count() - 1, alive) << "single erase at " << at;
  }
  const int ranges[][2] = {{0, 3}, {5, 20}, {kMax - 10, 30}, {-1, 7}};  // -1: the tail
  for (const auto& r : ranges) {
    s.erase(r[0] < 0 ? s.size() - r[1] : r[0], r[1]);
    alive -= r[1];
    ASSERT_EQ(life.use_count() - 1, alive) << "range at " << r[0];
  }
  ASSERT_EQ(s.size(), alive);
  s.clear();
  EXPECT_EQ(life.use_count(), 1);
}

// Random edits, clustered and scattered, read back in random order.
TEST(ItemStoreTest, RandomEditsMatchAPlainVector) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Store s;
    std::vector<int> model;
    int next = 0;
    int cursor = 0;
    bool saw_chunked = false, saw_short_again = false;
    for (int step = 0; step < 20000; ++step) {
      const int size = s.size();
      // Mostly near a wandering cursor, as edits are; sometimes anywhere.
      if (rng() % 8 == 0) cursor = size ? static_cast<int>(rng() % static_cast<unsigned>(size + 1)) : 0;
      cursor = std::clamp(cursor + static_cast<int>(rng() % 7) - 3, 0, size);
      const unsigned op = rng() % 100;
      // Growing phases and shrinking phases cross the switch-over often.
      const bool grow = (step / 2500) % 2 == 0;
      if (op < (grow ? 75u : 30u) || size == 0) {
        s.insert(cursor, Make(next));
        model.insert(model.begin() + cursor, next++);
      } else if (grow || op < 97) {
        const int at = std::min(cursor, size - 1);
        s.erase(at);
        model.erase(model.begin() + at);
      } else {
        const int at = std::min(cursor, size - 1);
        const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::min(size - at, 600)));
        s.erase(at, n);
        model.erase(model.begin() + at, model.begin() + at + n);
      }
      saw_chunked = saw_chunked || s.chunked();
      saw_short_again = saw_short_again || (saw_chunked && !s.chunked() && !model.empty());
      if (!model.empty() && step % 7 == 0) {
        const int probe = static_cast<int>(rng() % model.size());
        ASSERT_EQ(*s[probe].id, model[static_cast<size_t>(probe)]) << "step " << step;
      }
    }
    EXPECT_TRUE(saw_chunked && saw_short_again) << "the edits must cross the switch-over both ways";
    ExpectSame(s, model);
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.chunked());
  }
}

}  // namespace
}  // namespace lumen
