#include "richtext/model/xnf_format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/http_coder.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr size_t npos = std::string_view::npos;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether Text holds What at At. The names compared here are a few bytes
// long: a plain loop beats a library call per comparison.
bool HasAt(std::string_view Text, size_t At, std::string_view What) {
  if (At > Text.size() || Text.size() - At < What.size()) return false;
  for (size_t i = 0; i < What.size(); ++i) {
    if (Text[At + i] != What[i]) return false;
  }
  return true;
}

// The first "<" at or after From, npos for none. The tags of stored text
// lie a few bytes apart (a table cell holds four within some 40 bytes): a
// library call per tag costs more than the search itself, so sixteen bytes
// (where the processor compares them at once) or eight are looked at a
// time, in place.
[[gnu::always_inline]] inline size_t FindTagStart(std::string_view Text, size_t From) {
  const char* p = Text.data();
  const size_t n = Text.size();
  size_t i = From;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, lt));
    if (hits != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hits)));
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    const uint64_t x = word ^ (kOnes * static_cast<unsigned char>('<'));
    // The high bit of exactly the bytes that were "<" (no carry crosses a
    // byte: each sum stays below 256).
    const uint64_t hits = ~(((x & kLow7) + kLow7) | x | kLow7);
    if (hits != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(hits) : std::countl_zero(hits);
      return i + static_cast<size_t>(bit / 8);
    }
  }
  for (; i < n; ++i) {
    if (p[i] == '<') return i;
  }
  return npos;
}

bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && HasAt(a, 0, b); }

// Before + Name + After, appended in place.
std::string Tag(std::string_view before, std::string_view name, std::string_view after) {
  std::string out;
  out.reserve(before.size() + name.size() + after.size());
  out.append(before).append(name).append(after);
  return out;
}

}  // namespace

std::string XNEncodeString(std::string_view Str) {
  std::string out;
  out.resize(Str.size() * 2);
  for (size_t i = 0; i < Str.size(); ++i) {
    const auto b = static_cast<unsigned char>(Str[i]);
    out[2 * i] = kHexDigits[b >> 4];
    out[2 * i + 1] = kHexDigits[b & 15];
  }
  return out;
}

std::string XNDecodeString(std::string_view Str) {
  std::string out;
  if (Str.size() % 2 != 0) return out;
  out.reserve(Str.size() / 2);
  for (size_t i = 0; i + 1 < Str.size(); i += 2) {
    const int hi = HexValue(Str[i]);
    const int lo = HexValue(Str[i + 1]);
    if (hi < 0 || lo < 0) break;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

std::string XNEncodeWideString(std::u16string_view WideStr) {
  std::string out;
  out.reserve(WideStr.size() * 4);
  for (char16_t u : WideStr) {
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHexDigits[(u >> shift) & 15]);
  }
  return out;
}

std::u16string XNDecodeWideString(std::string_view Str) {
  std::u16string out;
  if (Str.size() % 4 != 0) return out;
  out.reserve(Str.size() / 4);
  for (size_t i = 0; i + 3 < Str.size(); i += 4) {
    unsigned v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int d = HexValue(Str[i + k]);
      if (d < 0) return out;
      v = v * 16 + static_cast<unsigned>(d);
    }
    out.push_back(static_cast<char16_t>(v));
  }
  return out;
}

void XNFWrite(std::string& Stream, std::string_view Str) { Stream.append(Str); }

void XNFWriteLine(std::string& Stream, std::string_view Str) {
  Stream.append(Str);
  Stream.append("\r\n");
}

std::string XNFRemoveLineEnds(std::string_view Source) {
  std::string out;
  out.reserve(Source.size());
  size_t from = 0;
  for (size_t at = Source.find("\r\n"); at != npos; at = Source.find("\r\n", from)) {
    out.append(Source.substr(from, at - from));
    from = at + 2;
  }
  out.append(Source.substr(from));
  return out;
}

// --- XnfElement -----------------------------------------------------------------

XnfElement::XnfElement(std::string_view Element) : whole_(Element) {
  Scan(Element, name_, data_, [](void* self, std::string_view Name, std::string_view Value) {
    static_cast<XnfElement*>(self)->AddAttr(Name, Value);
  }, this);
}

namespace {

// The tag as the writer makes it: "<" and a name, then ` name="value"` for
// each attribute (no quote or ">" in the value, no blank but the one
// space), then ">". Such a tag is read in one tight pass; for any other
// nothing is reported and false answered, and the general reading below
// takes it. Both give the same name, attributes and end of tag.
bool ScanWriterTag(std::string_view Element, std::string_view& Name, size_t& Gt, XnfElement::AttrSink OnAttr,
                   void* Sink) {
  const std::string_view e = Element;
  const size_t n = e.size();
  size_t i = 1;
  while (i < n && e[i] != ' ' && e[i] != '>') {
    if (IsBlank(e[i])) return false;
    ++i;
  }
  if (i >= n) return false;
  const size_t name_end = i;
  // Every attribute is checked before any is reported.
  while (e[i] == ' ') {
    const size_t attr_start = ++i;
    while (i < n && e[i] != '=' && e[i] != '>' && e[i] != '"' && e[i] != '\'' && !IsBlank(e[i])) ++i;
    if (i == attr_start || i + 1 >= n || e[i] != '=' || e[i + 1] != '"') return false;
    i += 2;
    while (i < n && e[i] != '"' && e[i] != '>') ++i;
    if (i >= n || e[i] != '"') return false;
    if (++i >= n) return false;
  }
  if (e[i] != '>') return false;
  Gt = i;
  Name = e.substr(1, name_end - 1);
  for (i = name_end; i < Gt;) {
    const size_t attr_start = ++i;  // after the space
    while (e[i] != '=') ++i;
    const std::string_view attr = e.substr(attr_start, i - attr_start);
    const size_t value_start = i + 2;  // after `="`
    i = value_start;
    while (e[i] != '"') ++i;
    OnAttr(Sink, attr, e.substr(value_start, i - value_start));
    ++i;
  }
  return true;
}

}  // namespace

void XnfElement::Scan(std::string_view Element, std::string_view& Name, std::string_view& Data, AttrSink OnAttr,
                      void* Sink) {
  if (Element.empty() || Element[0] != '<') return;
  size_t gt = npos;
  if (!ScanWriterTag(Element, Name, gt, OnAttr, Sink)) {
    gt = ScanAnyTag(Element, Name, OnAttr, Sink);
    if (gt == npos) return;
  }
  // The data ends before a closing "</" + name + ">" at the very end.
  const size_t close_size = Name.size() + 3;
  size_t data_end = Element.size();
  if (Element.size() >= gt + 1 + close_size) {
    const size_t close = Element.size() - close_size;
    if (HasAt(Element, close, "</") && HasAt(Element, close + 2, Name) && Element.back() == '>') data_end = close;
  }
  Data = Element.substr(gt + 1, data_end - (gt + 1));
}

size_t XnfElement::ScanAnyTag(std::string_view Element, std::string_view& Name, AttrSink OnAttr, void* Sink) {
  size_t i = 1;
  while (i < Element.size() && !IsBlank(Element[i]) && Element[i] != '>') ++i;
  Name = Element.substr(1, i - 1);
  const size_t gt = Element.find('>', i);
  const size_t tag_end = gt == npos ? Element.size() : gt;
  while (i < tag_end) {
    while (i < tag_end && IsBlank(Element[i])) ++i;
    const size_t name_start = i;
    while (i < tag_end && !IsBlank(Element[i]) && Element[i] != '=') ++i;
    const std::string_view attr = Element.substr(name_start, i - name_start);
    while (i < tag_end && IsBlank(Element[i])) ++i;
    if (i >= tag_end || Element[i] != '=') {
      if (!attr.empty()) OnAttr(Sink, attr, std::string_view());
      continue;
    }
    ++i;  // "="
    while (i < tag_end && IsBlank(Element[i])) ++i;
    std::string_view value;
    if (i < tag_end && (Element[i] == '"' || Element[i] == '\'')) {
      const char quote = Element[i++];
      size_t close = Element.find(quote, i);
      if (close == npos || close > tag_end) close = tag_end;
      value = Element.substr(i, close - i);
      i = close < tag_end ? close + 1 : tag_end;
    } else {
      const size_t start = i;
      while (i < tag_end && !IsBlank(Element[i])) ++i;
      value = Element.substr(start, i - start);
    }
    if (!attr.empty()) OnAttr(Sink, attr, value);
  }
  return gt;
}

void XnfElement::AddAttr(std::string_view Name, std::string_view Value) {
  if (attr_count_ < kInlineAttrs) {
    attrs_[attr_count_++] = {Name, Value};
  } else {
    more_attrs_.emplace_back(Name, Value);
  }
}

std::optional<std::string_view> XnfElement::Find(std::string_view AttrName) const {
  for (size_t i = 0; i < attr_count_; ++i) {
    if (SameName(attrs_[i].first, AttrName)) return attrs_[i].second;
  }
  for (const auto& [name, value] : more_attrs_) {
    if (SameName(name, AttrName)) return value;
  }
  return std::nullopt;
}

std::string XnfElement::String(std::string_view AttrName) const {
  const std::optional<std::string_view> raw = Raw(AttrName);
  if (!raw || raw->empty()) return {};
  // Most values need no decoding at all; skip the coder for them.
  if (raw->find_first_of("+%") == npos) return std::string(*raw);
  static const TXnHttpCoder coder;
  return coder.HttpDecoder(*raw);
}

std::string XnfElement::Text(std::string_view AttrName) const {
  return std::string(Raw(AttrName).value_or(std::string_view()));
}

int XnfElement::FindInteger(std::string_view AttrName, int Default) const { return IntegerValue(Raw(AttrName), Default); }

int XnfElement::IntegerValue(std::optional<std::string_view> Raw, int Default) {
  if (!Raw || Raw->empty()) return Default;
  if (Raw->find_first_of("+%") == npos) return StringToInt(*Raw);
  static const TXnHttpCoder coder;
  return StringToInt(coder.HttpDecoder(*Raw));
}

bool XnfElement::Boolean(std::string_view AttrName) const {
  const std::optional<std::string_view> raw = Raw(AttrName);
  return raw && *raw == "1";
}

// --- XnfElementCursor --------------------------------------------------------------

XnfTagPair::XnfTagPair(std::string_view Name) : name_size_(Name.size()) {
  char* out = inline_.data();
  if (Name.size() > kInlineName) {
    heap_.resize(2 * Name.size() + 4);
    out = heap_.data();
  }
  // The names are a byte or two: a loop, not a library call per copy (a
  // pair is made for every document read, each table cell included).
  auto copy_name = [&Name](char* to) {
    for (const char c : Name) *to++ = c;
    return to;
  };
  *out++ = '<';
  out = copy_name(out);
  *out++ = '<';
  *out++ = '/';
  out = copy_name(out);
  *out = '>';
  open_word_ = WordOf(Open());
  close_word_ = WordOf(Close());
}

XnfTagPair::Word XnfTagPair::WordOf(std::string_view Tag) {
  Word w;
  if (Tag.size() > sizeof(uint64_t)) return w;
  unsigned char bytes[sizeof(uint64_t)] = {};
  unsigned char mask[sizeof(uint64_t)] = {};
  for (size_t i = 0; i < Tag.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(Tag[i]);
    mask[i] = 0xFF;
  }
  std::memcpy(&w.bytes, bytes, sizeof bytes);
  std::memcpy(&w.mask, mask, sizeof mask);
  return w;
}

[[gnu::always_inline]] inline bool XnfTagPair::Matches(std::string_view Text, size_t At, const Word& W,
                                                      std::string_view Tag) {
  if (W.mask != 0 && At <= Text.size() && Text.size() - At >= sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, Text.data() + At, sizeof word);
    return ((word ^ W.bytes) & W.mask) == 0;
  }
  return HasAt(Text, At, Tag);
}

[[gnu::always_inline]] inline bool XnfTagPair::OpenAt(std::string_view Text, size_t At) const {
  return Matches(Text, At, open_word_, Open());
}

[[gnu::always_inline]] inline bool XnfTagPair::CloseAt(std::string_view Text, size_t At) const {
  return Matches(Text, At, close_word_, Close());
}

XnfElementCursor::XnfElementCursor(std::string_view Text, std::string_view Name) : text_(Text), tags_(Name) {}

[[gnu::always_inline]] inline bool XnfElementCursor::OpensAt(size_t at) const {
  const size_t after = at + tags_.Open().size();
  return after < text_.size() && tags_.OpenAt(text_, at) && (text_[after] == ' ' || text_[after] == '>');
}

size_t XnfElementCursor::FindOpen(size_t from) const {
  for (size_t p = FindTagStart(text_, from); p != npos; p = FindTagStart(text_, p + 1)) {
    if (!tags_.OpenAt(text_, p)) continue;
    const size_t after = p + tags_.Open().size();
    if (after < text_.size() && (text_[after] == ' ' || text_[after] == '>')) return p;
    if (after >= text_.size()) return npos;
  }
  return npos;
}

std::optional<std::string_view> XnfElementCursor::Next() {
  if (pos_ >= text_.size() || tags_.Open().size() < 2) return std::nullopt;
  const size_t start = FindOpen(pos_);
  if (start == npos) {
    pos_ = text_.size();
    return std::nullopt;
  }
  // One pass over the element: every opening and closing tag of the name
  // starts with "<", and the two never start at the same place.
  size_t depth = 1;
  // Inside an element most "<"s belong to other names (a table's rows and
  // cells): one look at the byte after "<" (or "</") passes them by.
  const char first = tags_.Open()[1];
  for (size_t at = FindTagStart(text_, start + tags_.Open().size()); at != npos; at = FindTagStart(text_, at)) {
    if (at + 2 < text_.size() && (text_[at + 1] == '/' ? text_[at + 2] : text_[at + 1]) != first) {
      ++at;
    } else if (OpensAt(at)) {
      ++depth;
      at += tags_.Open().size();
    } else if (tags_.CloseAt(text_, at)) {
      at += tags_.Close().size();
      if (--depth == 0) {
        pos_ = at;
        return text_.substr(start, at - start);
      }
    } else {
      ++at;
    }
  }
  // Cut off: nothing after this point can be read as a whole element.
  pos_ = text_.size();
  return std::nullopt;
}

// --- XnfRowCursor ------------------------------------------------------------------

namespace {

// An opening "<" + name of Tags at a name boundary at `at`.
[[gnu::always_inline]] inline bool OpensAt(std::string_view Text, size_t At, const XnfTagPair& Tags) {
  const size_t after = At + Tags.Open().size();
  return after < Text.size() && Tags.OpenAt(Text, At) && (Text[after] == ' ' || Text[after] == '>');
}

}  // namespace

XnfRowCursor::XnfRowCursor(std::string_view Text, std::string_view RowName, std::string_view CellName,
                           std::string_view ItemName)
    : text_(Text),
      row_tags_(RowName),
      cell_tags_(CellName),
      item_tags_(ItemName) {}

std::optional<std::string_view> XnfRowCursor::Next() {
  cells_.clear();
  items_.clear();
  cell_items_.clear();
  const std::string_view row_open = row_tags_.Open(), row_close = row_tags_.Close();
  const std::string_view cell_open = cell_tags_.Open(), cell_close = cell_tags_.Close();
  const std::string_view item_open = item_tags_.Open(), item_close = item_tags_.Close();
  if (pos_ >= text_.size() || row_open.size() < 2) return std::nullopt;
  size_t start = npos;
  for (size_t p = FindTagStart(text_, pos_); p != npos; p = FindTagStart(text_, p + 1)) {
    if (!row_tags_.OpenAt(text_, p)) continue;
    const size_t after = p + row_open.size();
    if (after >= text_.size()) break;
    if (text_[after] == ' ' || text_[after] == '>') {
      start = p;
      break;
    }
  }
  if (start == npos) {
    pos_ = text_.size();
    return std::nullopt;
  }
  // The row's data starts after the first ">" of its tag; cells are looked
  // for only there. Every tag of either name starts with "<" and the
  // closing "</row>" can neither hold nor end inside a cell tag, so both
  // walks can look at the same "<"s.
  const size_t data_start = text_.find('>', start + row_open.size());
  size_t row_depth = 1;
  size_t cell_depth = 0;
  size_t cell_start = 0;
  bool cells_done = cell_open.size() < 2;
  // A cell's items lie after the first ">" of its tag (cell_gt) and before
  // its closing tag. No item tag can run into that closing tag (it starts
  // with "<", which no item tag holds after its first byte), so what a walk
  // over the cell's data alone finds, this one finds too.
  const bool items = !cells_done && item_open.size() >= 2;
  size_t cell_gt = npos;
  size_t item_depth = 0;
  size_t item_start = 0;
  size_t cell_first_item = 0;
  // Most "<"s open or close the cells' own items: one look at the byte
  // after "<" (and after "</") passes them by.
  const char row_first = row_open[1], cell_first = cell_open.size() >= 2 ? cell_open[1] : row_first;
  const char item_first = items ? item_open[1] : row_first;
  const bool names_slash = row_first == '/' || cell_first == '/';
  for (size_t at = FindTagStart(text_, start + row_open.size()); at != npos; at = FindTagStart(text_, at + 1)) {
    if (at + 2 >= text_.size()) continue;
    const bool slash = text_[at + 1] == '/';
    const char first = slash ? text_[at + 2] : text_[at + 1];
    if (items && first == item_first) {
      if (cell_depth > 0 && at > cell_gt) {
        if (!slash) {
          if (OpensAt(text_, at, item_tags_) && item_depth++ == 0) item_start = at;
        } else if (item_depth > 0 && item_tags_.CloseAt(text_, at) && --item_depth == 0) {
          items_.push_back(text_.substr(item_start, at + item_close.size() - item_start));
        }
      }
      // Items are most of the tags: unless a row or cell name starts alike,
      // nothing more to look at.
      if (item_first != row_first && item_first != cell_first) continue;
    }
    if (first != row_first && first != cell_first) continue;
    // A closing tag opens nothing and an opening one closes nothing (unless
    // a name itself starts with "/"): only the half that can match is tried.
    const bool may_open = !slash || names_slash;
    const bool may_close = slash;
    if (!cells_done && data_start != npos && at > data_start) {
      if (may_open && OpensAt(text_, at, cell_tags_)) {
        if (cell_depth++ == 0) {
          cell_start = at;
          if (items) {
            const size_t gt = text_.find('>', at + cell_open.size());
            cell_gt = gt == npos ? text_.size() : gt;
            item_depth = 0;
            cell_first_item = items_.size();
          }
        }
      } else if (may_close && cell_depth > 0 && cell_tags_.CloseAt(text_, at)) {
        if (--cell_depth == 0) {
          cells_.push_back(text_.substr(cell_start, at + cell_close.size() - cell_start));
          cell_items_.push_back(items ? CellFound{cell_first_item, items_.size(), cell_gt - cell_start}
                                      : CellFound{0, 0, npos});
        }
      }
    }
    if (may_open && OpensAt(text_, at, row_tags_)) {
      ++row_depth;
    } else if (may_close && row_tags_.CloseAt(text_, at)) {
      if (--row_depth == 0) {
        pos_ = at + row_close.size();
        return text_.substr(start, pos_ - start);
      }
    }
  }
  pos_ = text_.size();
  cells_.clear();
  items_.clear();
  cell_items_.clear();
  return std::nullopt;
}

std::string_view XnfSectionData(std::string_view Text, std::string_view Name) {
  if (Name.empty()) return {};
  const std::string plain_open = Tag("<", Name, ">");
  const std::string attr_open = Tag("<", Name, " ");
  const std::string close = Tag("</", Name, ">");
  auto find_open = [&](size_t from) {
    const size_t a = Text.find(plain_open, from);
    const size_t b = Text.find(attr_open, from);
    return a < b ? a : b;
  };
  const size_t start = find_open(0);
  if (start == npos) return {};
  const size_t gt = Text.find('>', start);
  if (gt == npos) return {};
  const size_t data_start = gt + 1;
  size_t depth = 1;
  size_t next_open = find_open(data_start);
  size_t next_close = Text.find(close, data_start);
  while (true) {
    if (next_close == npos) return {};
    if (next_open != npos && next_open < next_close) {
      ++depth;
      next_open = find_open(next_open + 1);
      continue;
    }
    if (--depth == 0) return Text.substr(data_start, next_close - data_start);
    next_close = Text.find(close, next_close + close.size());
  }
}

}  // namespace lumen
