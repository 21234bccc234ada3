#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

// Helpers of the stored document text (XNF).
//
// The reader works on text pasted from other programs as much as on text the
// writer made, so every function here is bounded by its input and answers a
// defined value for anything malformed.

// Two upper-case hex digits per byte.
std::string XNEncodeString(std::string_view Str);
// The bytes spelled by Str: empty for an odd length; digits of either case;
// decoding stops at the first pair that is not two hex digits and answers
// the bytes decoded before it.
std::string XNDecodeString(std::string_view Str);
// Four upper-case hex digits per UTF-16 code unit, most significant first.
std::string XNEncodeWideString(std::u16string_view WideStr);
// Empty unless the length is a multiple of 4; stops at the first group that
// is not four hex digits.
std::u16string XNDecodeWideString(std::string_view Str);

// A stream of the writer is a byte string that grows at its end.
void XNFWrite(std::string& Stream, std::string_view Str);
// Str followed by CR LF.
void XNFWriteLine(std::string& Stream, std::string_view Str);
// Source without any CR LF pair (a lone CR or LF stays).
std::string XNFRemoveLineEnds(std::string_view Source);

// One element of XNF text, split once: its name, its attributes in order
// (values without quotes, still URL-encoded) and its data. Lookups take the
// first attribute of a name, as every reader of the format does.
class XnfElement {
 public:
  XnfElement() = default;
  // `Element` runs from its "<" to the end of its closing tag (or of the
  // text). Views into it are kept: it must outlive this object.
  explicit XnfElement(std::string_view Element);

  std::string_view Whole() const { return whole_; }
  std::string_view Name() const { return name_; }
  std::string_view Data() const { return data_; }
  // The raw value; nullopt when absent. Most elements of a table's cells
  // and rows carry no attributes: those answer without a search.
  std::optional<std::string_view> Raw(std::string_view AttrName) const {
    if (attr_count_ == 0) return std::nullopt;
    return Find(AttrName);
  }
  // The URL-decoded value ("+" a blank, "%" and two hex digits a byte);
  // empty when absent.
  std::string String(std::string_view AttrName) const;
  // The value as written, for the texts the writer does not encode; empty
  // when absent.
  std::string Text(std::string_view AttrName) const;
  // Default when absent or empty; else the value as a decimal integer, 0
  // when it is not one.
  int Integer(std::string_view AttrName, int Default) const {
    return attr_count_ == 0 ? Default : FindInteger(AttrName, Default);
  }
  // True only for the value "1".
  bool Boolean(std::string_view AttrName) const;

  // Calls `f(name, value)` for every attribute in the order written.
  template <class F>
  void ForEachAttr(F&& f) const {
    for (size_t i = 0; i < attr_count_; ++i) f(attrs_[i].first, attrs_[i].second);
    for (const auto& [name, value] : more_attrs_) f(name, value);
  }
  // A raw value read as Integer reads it.
  static int IntegerValue(std::optional<std::string_view> Raw, int Default);

  // Reads `Element` as the constructor does without keeping anything:
  // Name and Data receive the element's name and data (left alone when it
  // is no element), `OnAttr(Sink, name, value)` each attribute in order.
  // For readers of many small elements that want a few attributes only.
  using AttrSink = void (*)(void* Sink, std::string_view Name, std::string_view Value);
  static void Scan(std::string_view Element, std::string_view& Name, std::string_view& Data, AttrSink OnAttr,
                   void* Sink);

 private:
  // Scan's reading of a tag of any form: Name, each attribute, and the
  // place of the ">" that ends the tag (npos for none).
  static size_t ScanAnyTag(std::string_view Element, std::string_view& Name, AttrSink OnAttr, void* Sink);

  using Attr = std::pair<std::string_view, std::string_view>;
  void AddAttr(std::string_view Name, std::string_view Value);
  std::optional<std::string_view> Find(std::string_view AttrName) const;
  int FindInteger(std::string_view AttrName, int Default) const;

  std::string_view whole_;
  std::string_view name_;
  std::string_view data_;
  // Elements are read by the thousand and most carry a few attributes:
  // those stay in place, only a long tail goes to the heap.
  static constexpr size_t kInlineAttrs = 12;
  std::array<Attr, kInlineAttrs> attrs_{};
  size_t attr_count_ = 0;
  std::vector<Attr> more_attrs_;
};

// "<" + name and "</" + name + ">", built in place for the short names the
// format uses: a cursor is made for every document read, each table cell
// included. Longer names go to the heap.
class XnfTagPair {
 public:
  explicit XnfTagPair(std::string_view Name);
  std::string_view Open() const { return {Base(), name_size_ + 1}; }
  std::string_view Close() const { return {Base() + name_size_ + 1, name_size_ + 3}; }
  // Whether Text holds Open() or Close() at At. Walks ask this at every
  // "<" of a table: a short tag is compared as one word where the text
  // leaves room for it.
  bool OpenAt(std::string_view Text, size_t At) const;
  bool CloseAt(std::string_view Text, size_t At) const;

 private:
  const char* Base() const { return heap_.empty() ? inline_.data() : heap_.data(); }
  // A tag's bytes in memory order and the mask of them; a mask of 0 for a
  // tag longer than a word.
  struct Word {
    uint64_t bytes = 0;
    uint64_t mask = 0;
  };
  static Word WordOf(std::string_view Tag);
  static bool Matches(std::string_view Text, size_t At, const Word& W, std::string_view Tag);

  static constexpr size_t kInlineName = 16;
  // Only the bytes written by the constructor are read.
  std::array<char, 2 * kInlineName + 4> inline_;
  std::string heap_;
  size_t name_size_ = 0;
  Word open_word_, close_word_;
};

// Walks the top-level elements of one name through a text, front to back,
// in one pass: each call to Next continues where the last element ended, so
// reading n elements costs the length of the text, not n times it. Elements
// of the same name nest; a name matches only as a whole ("<h " or "<h>",
// never "<hr"). An element whose closing tag is missing ends the walk. Holds
// a view of the text.
class XnfElementCursor {
 public:
  XnfElementCursor(std::string_view Text, std::string_view Name);
  // The next top-level element from its "<" to the end of its closing tag.
  std::optional<std::string_view> Next();
  // Where the walk stands (an offset into the text).
  size_t Position() const { return pos_; }

 private:
  // The next "<" + name at a name boundary from `from`; npos for none.
  size_t FindOpen(size_t from) const;
  // Whether an opening "<" + name at a name boundary stands at `at`.
  bool OpensAt(size_t at) const;

  std::string_view text_;
  XnfTagPair tags_;
  size_t pos_ = 0;
};

// Walks the top-level elements of one name (rows) like XnfElementCursor
// and, in the same pass, the top-level elements of a second name (cells) in
// each row's data, as XnfElementCursor would over XnfElement(row).Data().
// Given a third name (items), the same pass also finds the top-level
// elements of that name in each cell's data, as XnfElementCursor would over
// XnfElement(cell).Data(). A table's rows, cells and the cells' items are
// found with one scan per row, not three. No name may start with "/".
class XnfRowCursor {
 public:
  XnfRowCursor(std::string_view Text, std::string_view RowName, std::string_view CellName,
               std::string_view ItemName = {});
  // The next row, as XnfElementCursor::Next gives it; Cells then holds its
  // cells in order (those up to the first one that is not closed).
  std::optional<std::string_view> Next();
  const std::vector<std::string_view>& Cells() const { return cells_; }
  // The items of Cells()[Cell] in order (those up to the first one that is
  // not closed); none without an item name.
  std::span<const std::string_view> CellItems(size_t Cell) const {
    const CellFound& c = cell_items_[Cell];
    return std::span<const std::string_view>(items_).subspan(c.first_item, c.end_item - c.first_item);
  }
  // With an item name: where the tag of Cells()[Cell] ends, its first ">"
  // (an offset into the cell's text); npos without an item name.
  size_t CellTagEnd(size_t Cell) const { return cell_items_[Cell].tag_end; }

 private:
  std::string_view text_;
  XnfTagPair row_tags_, cell_tags_, item_tags_;
  size_t pos_ = 0;
  std::vector<std::string_view> cells_;
  // The items of the row's cells, and each cell's range of them.
  struct CellFound {
    size_t first_item;
    size_t end_item;
    size_t tag_end;
  };
  std::vector<std::string_view> items_;
  std::vector<CellFound> cell_items_;
};

// The data of the first section "<" + Name + ">" ... "</" + Name + ">" in
// Text, sections of that exact name nesting; empty when there is none or it
// is not closed. "<" + Name + " " with attributes opens a section too.
std::string_view XnfSectionData(std::string_view Text, std::string_view Name);

}  // namespace lumen
