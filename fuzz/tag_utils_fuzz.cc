// The tagged-data reader over hostile texts. The indexed reader and the
// first-level count keep incremental indexes of closing tags and walk
// elements with a stack of open names; here they are compared with a plain
// rescanning reader written from their contracts with other means
// (recursive descent, last occurrences, trying every position), so that a
// fault in the shared walk cannot hide behind the same fault in the check. The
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

// The reference reader is written apart from the indexed one, from the
// format's rules rather than from its loops: elements are matched by
// recursive descent (an element's content is read until its own closing
// tag; an inner element whose closing tag occurs is read the same way, one
// level deeper), a closing tag's presence is looked up by its last
// occurrence, and openings are found by trying every position.

// Whether "</x>" starts at `from` or later: its last start is there.
bool CloseOccurs(std::string_view t, std::string_view x, size_t from) {
  const size_t last = t.rfind("</" + std::string(x) + ">");
  return last != npos && last >= from;
}

// A tag met while reading content: t[lt] is its "<", t[stop] the first ">"
// or blank after it, and the text between is its name ("/" first when it
// closes).
struct Tag {
  size_t lt = 0;
  size_t stop = 0;
};

// Reads the content of an element `name` from `at` on and answers the
// closing tag that ends it. Nothing when the format breaks first: a tag
// without ">" or blank, an element of the same name opened directly inside
// one of that name, or the text ending before the closing tag. Tags whose
// closing tag does not occur at `from` or later are text, and so is a
// closing tag of any name but `name`.
std::optional<Tag> ReadContent(std::string_view t, size_t at, std::string_view name, size_t from) {
  for (size_t lt = t.find('<', at); lt != npos; lt = t.find('<', lt + 1)) {
    const Tag tag{lt, t.find_first_of("> ", lt + 1)};
    if (tag.stop == npos) return std::nullopt;
    const std::string_view text = t.substr(lt + 1, tag.stop - lt - 1);
    if (!text.empty() && text.front() == '/') {
      if (text.substr(1) == name) return tag;
      continue;
    }
    if (!CloseOccurs(t, text, from)) continue;
    if (text == name) return std::nullopt;
    const std::optional<Tag> inner_close = ReadContent(t, lt + 1, text, from);
    if (!inner_close) return std::nullopt;
    lt = inner_close->lt;
  }
  return std::nullopt;
}

// The element whose opening "<" + name stands at `start`.
std::optional<TXnTagSpan> RefLocate(std::string_view t, size_t start, std::string_view name,
                                    size_t from) {
  const size_t gt = t.find('>', start + 1 + name.size());
  if (gt == npos) return std::nullopt;
  TXnTagSpan span;
  span.start = start;
  span.open_end = gt + 1;
  if (!CloseOccurs(t, name, from)) {
    // No closing tag: the element ends where the next tag begins.
    const size_t next = t.find('<', span.open_end);
    span.data_end = span.end = next == npos ? t.size() : next;
    return span;
  }
  const std::optional<Tag> close = ReadContent(t, span.open_end, name, from);
  if (!close) return std::nullopt;
  span.data_end = close->lt;
  const size_t close_gt = t.find('>', close->stop);
  span.end = close_gt == npos ? t.size() : close_gt + 1;
  return span;
}

// The first "<" + name followed by a blank or ">" at `from` or later, tried
// at every position.
size_t RefOpening(std::string_view t, std::string_view name, size_t from) {
  for (size_t p = from; p + name.size() + 1 < t.size(); ++p) {
    if (t[p] != '<' || t.compare(p + 1, name.size(), name) != 0) continue;
    const char after = t[p + 1 + name.size()];
    if (after == ' ' || after == '>') return p;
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
