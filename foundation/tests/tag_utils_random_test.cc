// Seeded random texts: well-formed data strings checked against the tree they
// were written from, and malformed ones on which every reader must end and
// stay inside the text (the sanitizers catch a read out of range).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tag_utils.h"

namespace lumen {
namespace {

// --- Well-formed texts against their model ---

struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::string text;  // written before the children
  std::vector<Node> children;
};

class TreeMaker {
 public:
  explicit TreeMaker(uint32_t seed) : rng_(seed) {}

  std::vector<Node> Forest(int depth) {
    std::vector<Node> nodes(Pick(1, 5));
    for (Node& n : nodes) Fill(n, "", depth);
    return nodes;
  }

 private:
  size_t Pick(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng_); }

  std::string Text(size_t max_len) {
    // Data may hold anything but markup of its own; an unclosed <br> is
    // ordinary data to the reader.
    static const std::string kChars = "abcxyz019 .,;:-_%+&?!";
    std::string s;
    for (size_t i = Pick(0, max_len); i > 0; --i) s += kChars[Pick(0, kChars.size() - 1)];
    if (Pick(0, 5) == 0) s += "<br>";
    return s;
  }

  void Fill(Node& n, const std::string& parent, int depth) {
    static const char* kNames[] = {"a", "b", "ab", "t", "t01", "item"};
    do {
      n.name = kNames[Pick(0, 5)];
    } while (n.name == parent);  // never directly inside its own name
    static const char* kAttrs[] = {"x", "y", "id", "c"};
    for (size_t i = Pick(0, 2); i > 0; --i) {
      std::string value = Text(6);
      std::erase_if(value, [](char c) { return c == '<' || c == '>'; });
      n.attrs.emplace_back(kAttrs[Pick(0, 3)], value);
    }
    n.text = Text(8);
    if (depth > 0) {
      n.children.resize(Pick(0, 3));
      for (Node& c : n.children) Fill(c, n.name, depth - 1);
    }
  }

  std::mt19937 rng_;
};

// Writes `n` with the writer under test, leaving out `skip` wherever it
// stands; gives the data part through `data`.
std::string Write(TXnTagUtils& tu, const Node& n, std::string* data = nullptr,
                  const Node* skip = nullptr) {
  if (&n == skip) return {};
  std::string inner = n.text;
  for (const Node& c : n.children) inner += Write(tu, c, nullptr, skip);
  tu.ClearPrepTagAttr();
  for (const auto& [k, v] : n.attrs) tu.AddPrepAttr(k, v);
  if (data) *data = inner;
  return tu.SetTagData(n.name, inner, true);
}

// The elements of `name` that a reader reaches by position: those without an
// ancestor of the same name, in text order.
void Reachable(const Node& n, const std::string& name, std::vector<const Node*>& out) {
  if (n.name == name) {
    out.push_back(&n);
    return;
  }
  for (const Node& c : n.children) Reachable(c, name, out);
}

int CountWithAttributes(const Node& n, const std::string& name) {
  int count = n.name == name && !n.attrs.empty() ? 1 : 0;
  for (const Node& c : n.children) count += CountWithAttributes(c, name);
  return count;
}

TEST(TagUtilsRandomTest, WellFormedTextsReadAsTheyWereWritten) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    TreeMaker maker(seed);
    const std::vector<Node> forest = maker.Forest(3);
    TXnTagUtils tu;
    std::string text;
    for (const Node& n : forest) text += Write(tu, n);
    const TXnTagText indexed(text);

    for (const std::string name : {"a", "b", "ab", "t", "t01", "item"}) {
      std::vector<const Node*> reach;
      int with_attrs = 0;
      for (const Node& n : forest) {
        Reachable(n, name, reach);
        with_attrs += CountWithAttributes(n, name);
      }
      EXPECT_EQ(tu.GetFirstLevelTagCount(text, name), static_cast<int>(reach.size()))
          << "seed " << seed << " " << name;
      EXPECT_EQ(tu.GetTagCount(text, name), with_attrs) << "seed " << seed << " " << name;
      // Read in reverse so that the index is not simply filled in order.
      for (size_t i = reach.size(); i-- > 0;) {
        const int pos = static_cast<int>(i + 1);
        std::string data;
        const std::string whole = Write(tu, *reach[i], &data);
        EXPECT_EQ(tu.GetTagData(indexed, name, pos), data) << "seed " << seed;
        EXPECT_EQ(tu.GetTagData(text, name, pos, false), whole) << "seed " << seed;
        for (const auto& attr : reach[i]->attrs) {
          // Of a repeated attribute name the first one is read.
          auto first = std::find_if(reach[i]->attrs.begin(), reach[i]->attrs.end(),
                                    [&](const auto& a) { return a.first == attr.first; });
          EXPECT_EQ(tu.GetTagAttr(indexed, name, pos, attr.first), first->second)
              << "seed " << seed;
        }
        std::string deleted = text;
        tu.DeleteTag(deleted, name, pos);
        std::string expected;
        for (const Node& n : forest) expected += Write(tu, n, nullptr, reach[i]);
        EXPECT_EQ(deleted, expected) << "seed " << seed;
      }
      EXPECT_EQ(tu.GetTagData(text, name, static_cast<int>(reach.size()) + 1), "")
          << "seed " << seed;
    }
  }
}

// --- Malformed texts ---

std::string RandomMarkup(std::mt19937& rng) {
  static const char* kPieces[] = {"<",   ">",    "/",    " ",     "=",   "\"",   "'",
                                  "a",   "b",    "ab",   "<a",    "<a>", "</a>", "<a ",
                                  "<b>", "</b>", "<ab>", "</ab>", "<#",  "<!",   "x=\"1\"",
                                  "/>",  "</",   "A",    "\r\n",  "%2",  "+"};
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  std::string s;
  for (int i = std::uniform_int_distribution<int>(0, 40)(rng); i > 0; --i) {
    s += kPieces[piece(rng)];
  }
  return s;
}

// The span the index gives lies inside the text and starts with the name.
void ExpectSpanInside(const std::string& text, const std::string& name, int pos) {
  const std::optional<TXnTagSpan> span = TXnTagText(text).Find(name, pos);
  if (!span) return;
  ASSERT_LT(span->start, span->open_end) << text;
  ASSERT_LE(span->open_end, span->data_end) << text;
  ASSERT_LE(span->data_end, span->end) << text;
  ASSERT_LE(span->end, text.size()) << text;
  EXPECT_EQ(text.compare(span->start, name.size() + 1, "<" + name), 0) << text;
  EXPECT_EQ(text[span->open_end - 1], '>') << text;
}

// GetFirstLevelTagCount as defined through DeleteTag: the first element is
// removed and counted as long as one can be removed.
int CountByDeleting(TXnTagUtils& tu, std::string text, const std::string& name) {
  int count = 0;
  while (text.find("<" + name) != std::string::npos) {
    const std::string before = text;
    tu.DeleteTag(text, name, 1);
    if (text == before) break;
    ++count;
  }
  return count;
}

TEST(TagUtilsRandomTest, ReadersEndAndStayInsideMalformedText) {
  const auto started = std::chrono::steady_clock::now();
  std::mt19937 rng(20240613);
  const std::string names[] = {"a", "b", "ab", "", "/a", "a b", "<a", "a>"};
  for (int round = 0; round < 2000; ++round) {
    const std::string text = RandomMarkup(rng);
    TXnTagUtils tu;  // decodes in every other round
    tu.SetHttpCode(round % 2 ? TXnHttpEDs{xnhedDecode} : TXnHttpEDs{0});
    TXnTagUtils plain;
    for (const std::string& name : names) {
      const TXnTagText indexed(text);
      for (int pos = -1; pos <= 5; ++pos) {
        const std::string whole = tu.GetTagData(text, name, pos, false);
        const std::string data = tu.GetTagData(text, name, pos, true);
        (void)tu.GetTagAttr(text, name, pos, "x");
        (void)tu.GetTagAttr(indexed, name, pos, "a");
        if (!data.empty()) {
          EXPECT_FALSE(whole.empty()) << text;
        }
        // The index built once gives what a fresh read gives, in any order.
        EXPECT_EQ(plain.GetTagData(indexed, name, 6 - pos, false),
                  TXnTagUtils().GetTagData(text, name, 6 - pos, false))
            << text;
        if (name.empty() || name[0] == '/') {
          EXPECT_EQ(whole, "");
          continue;
        }
        ExpectSpanInside(text, name, pos);
        // DeleteTag removes exactly the whole element.
        const std::string plain_whole = plain.GetTagData(text, name, pos, false);
        std::string deleted = text;
        plain.DeleteTag(deleted, name, pos);
        if (plain_whole.empty()) {
          EXPECT_EQ(deleted, text);
        } else {
          const std::optional<TXnTagSpan> span = TXnTagText(text).Find(name, pos);
          ASSERT_TRUE(span.has_value());
          EXPECT_EQ(deleted, text.substr(0, span->start) + text.substr(span->end)) << text;
          EXPECT_EQ(plain_whole, text.substr(span->start, span->end - span->start));
        }
      }
      EXPECT_EQ(tu.GetFirstLevelTagCount(text, name),
                name.empty() || name[0] == '/' ? 0 : CountByDeleting(plain, text, name))
          << name << " in " << text;
      (void)tu.GetTagCount(text, name);
    }
    std::vector<std::string> list;
    tu.GetTagsList(text, list);
    for (const std::string& n : list) EXPECT_FALSE(n.empty());
    std::string cleared = text;
    list.push_back("");
    tu.ClearTags(cleared, list);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120));
}

TEST(TagUtilsRandomTest, PathologicalRunsEndInTime) {
  // Texts built to make a careless scan revisit the same run for every "<".
  std::string closes;
  for (int i = 0; i < 10000; ++i) closes += "</";
  std::string opens;
  for (int i = 0; i < 5000; ++i) opens += "<a>";
  const std::string runs[] = {
      std::string(20000, '<') + ">",
      closes + "a>",
      "<a>" + std::string(20000, '<'),
      opens,
      opens + "</a>",
      "</a><a>" + std::string(20000, '<') + ">",
  };
  const auto started = std::chrono::steady_clock::now();
  for (const std::string& text : runs) {
    TXnTagUtils tu;
    (void)tu.GetTagData(text, "a", 1);
    (void)tu.GetTagData(text, "a", 3);
    (void)tu.GetTagAttr(text, "a", 2, "x");
    (void)tu.GetFirstLevelTagCount(text, "a");
    std::vector<std::string> list;
    tu.GetTagsList(text, list);
    std::string cleared = text;
    tu.ClearTags(cleared, {"a", "<"});
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

}  // namespace
}  // namespace lumen
