// The tagged-data reader over hostile texts. The indexed reader and the
// first-level count keep incremental indexes of closing tags; here they are
// compared with a plain rescanning reader written from their contracts. The
// writer and reader must also agree: with URL coding on, any attribute value
// and any data read back exactly.
//
// Input parts: flags (first byte: bit 0 TagExclude, bit 1 IgnoreCase, bit 2
// URL-decode on read), tag name, attribute name, position, a second tag name
// for ClearTags, a value, a data text; the rest is the source text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tag_reader.h"
#include "foundation/tag_utils.h"
#include "fuzz/fuzz_input.h"

namespace lumen {
namespace {

constexpr size_t npos = std::string_view::npos;

bool CloseOccurs(std::string_view t, std::string_view x, size_t from) {
  return t.find("</" + std::string(x) + ">", from) != npos;
}

// The element whose opening "<" + name stands at `start`, matching inner
// tags only when their closing tag occurs at `from` or later.
std::optional<TXnTagSpan> RefLocate(std::string_view t, size_t start, std::string_view name,
                                    size_t from) {
  const size_t gt = t.find('>', start + 1 + name.size());
  if (gt == npos) return std::nullopt;
  TXnTagSpan span;
  span.start = start;
  span.open_end = gt + 1;
  if (!CloseOccurs(t, name, from)) {
    const size_t next = t.find('<', span.open_end);
    span.data_end = span.end = next == npos ? t.size() : next;
    return span;
  }
  std::vector<std::string> open{std::string(name)};
  for (size_t lt = t.find('<', span.open_end); lt != npos; lt = t.find('<', lt + 1)) {
    const size_t stop = t.find_first_of("> ", lt + 1);
    if (stop == npos) return std::nullopt;
    const std::string_view tag = t.substr(lt + 1, stop - lt - 1);
    const bool closing = !tag.empty() && tag.front() == '/';
    const std::string_view bare = closing ? tag.substr(1) : tag;
    if (!CloseOccurs(t, bare, from)) continue;
    if (!closing) {
      if (tag == open.back()) return std::nullopt;
      open.emplace_back(tag);
      continue;
    }
    if (bare != open.back()) continue;
    open.pop_back();
    if (open.empty()) {
      span.data_end = lt;
      const size_t close_gt = t.find('>', stop);
      span.end = close_gt == npos ? t.size() : close_gt + 1;
      return span;
    }
  }
  return std::nullopt;
}

// The first "<" + name + " " or "<" + name + ">" at `from` or later.
size_t RefOpening(std::string_view t, std::string_view name, size_t from) {
  const std::string open = "<" + std::string(name);
  for (size_t p = t.find(open, from); p != npos; p = t.find(open, p + 1)) {
    const size_t after = p + open.size();
    if (after >= t.size()) return npos;
    if (t[after] == ' ' || t[after] == '>') return p;
  }
  return npos;
}

// The rescanning reader: step over position - 1 elements, each search going
// on behind the end of the one before.
std::optional<TXnTagSpan> RefFind(std::string_view t, std::string_view name, int position) {
  if (name.empty() || name.front() == '/') return std::nullopt;
  const int wanted = position < 1 ? 1 : position;
  size_t from = 0;
  for (int k = 1;; ++k) {
    const size_t start = RefOpening(t, name, from);
    if (start == npos) return std::nullopt;
    std::optional<TXnTagSpan> span = RefLocate(t, start, name, from);
    if (!span || k == wanted) return span;
    from = span->end;
  }
}

// Remove the first element from a copy of the text as long as one can be.
int RefFirstLevelCount(std::string_view src, std::string_view name) {
  if (src.empty() || name.empty() || name.front() == '/') return 0;
  std::string text(src);
  int count = 0;
  for (;;) {
    const size_t start = RefOpening(text, name, 0);
    if (start == npos) break;
    std::optional<TXnTagSpan> span = RefLocate(text, start, name, 0);
    if (!span) break;
    text.erase(start, span->end - start);
    ++count;
  }
  return count;
}

bool SameSpan(const std::optional<TXnTagSpan>& a, const std::optional<TXnTagSpan>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->start == b->start && a->open_end == b->open_end && a->data_end == b->data_end &&
                a->end == b->end);
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const std::string name = in.Text();
  const std::string attr = in.Text();
  const int position = in.Number();
  const std::string other = in.Text();
  const std::string value = in.Text();
  const std::string item_data = in.Text();
  const std::string src(in.Rest());

  // Indexed reader against the rescanning one, for the first few positions
  // and the one asked for (the index is filled lazily, in any order).
  const TXnTagText indexed(src);
  LUMEN_FUZZ_CHECK(SameSpan(indexed.Find(name, position), RefFind(src, name, position)));
  for (int p = 1; p <= 4; ++p) LUMEN_FUZZ_CHECK(SameSpan(indexed.Find(name, p), RefFind(src, name, p)));
  if (!other.empty()) LUMEN_FUZZ_CHECK(SameSpan(indexed.Find(other, 1), RefFind(src, other, 1)));
  LUMEN_FUZZ_CHECK(CountFirstLevelTags(src, name) == RefFirstLevelCount(src, name));

  TXnTagUtils tu;
  tu.SetTagExclude(flags & 1);
  tu.SetIgnoreCase(flags & 2);
  tu.SetHttpCode((flags & 4) ? xnhedDecode : 0);
  std::string got = tu.GetTagData(src, name, position);
  std::string got_indexed = tu.GetTagData(indexed, name, position);
  LUMEN_FUZZ_CHECK(got == got_indexed);
  tu.GetTagAttr(src, name, position, attr);
  tu.GetTagAttr(indexed, name, attr, position + 1);
  tu.SetFieldInteger(src, name, 7, position, attr);
  tu.GetTagCount(src, name);
  tu.GetFirstLevelTagCount(src, other);
  std::vector<std::string> names;
  tu.GetTagsList(src, names);
  for (const std::string& n : names) LUMEN_FUZZ_CHECK(!n.empty() && src.find("<" + n) != npos);

  std::string deleted = src;
  tu.DeleteTag(deleted, name, position);
  if (std::optional<TXnTagSpan> span = RefFind(src, name, position)) {
    LUMEN_FUZZ_CHECK(deleted == src.substr(0, span->start) + src.substr(span->end));
  } else {
    LUMEN_FUZZ_CHECK(deleted == src);
  }

  std::string cleared = src;
  tu.ClearTags(cleared, {name, other});

  // Written with URL coding, read with URL decoding: exact, whatever the bytes.
  TXnTagUtils coded;
  coded.SetHttpCode(xnhedEncode | xnhedDecode);
  coded.AddPrepAttr("id", value);
  coded.AddPrepAttr("x", attr);
  std::string element = coded.SetTagData("item", item_data, true);
  LUMEN_FUZZ_CHECK(coded.GetTagAttr(element, "item", 1, "id") == value);
  LUMEN_FUZZ_CHECK(coded.GetTagAttr(element, "item", 1, "x") == attr);
  LUMEN_FUZZ_CHECK(coded.GetTagData(element, "item", 1) == item_data);
  return 0;
}
