// The table's stored form (the "h" element with its "tr" and "td" lines and
// the cells' own documents), its HTML and its plain text.
//
// The table's common attributes and strings pack are URL-encoded like every
// item's; the rest of the element is plain tag text. Texts there (the
// table's id, the rows' and cells' classes, ids, titles and anchors) keep
// "+" and "%" as they are, and write '"', '&', '<' and '>' as entities: a
// raw quote would end the attribute and a raw "<td " or ">" would cut the
// element, so the text would come back changed or not at all.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "foundation/http_coder.h"
#include "foundation/tag_utils.h"
#include "platform/canvas/code_page.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/html_attrs.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/xnf_format.h"
#include "richtext/tools/table/item.h"

namespace lumen {
namespace {

// The markup characters as entities, and a line break's CR and LF as
// character references: the stored line of a row or cell must stay one.
std::string EscapeRaw(std::string_view text) {
  const std::string marked = TXnHttpCoder().HttpMnemo(text);
  if (marked.find_first_of("\r\n") == std::string::npos) return marked;
  std::string out;
  out.reserve(marked.size() + 8);
  for (const char c : marked) {
    if (c == '\r') {
      out += "&#13;";
    } else if (c == '\n') {
      out += "&#10;";
    } else {
      out += c;
    }
  }
  return out;
}

// The text of a raw attribute with the entities EscapeRaw writes read back.
std::string RawText(std::optional<std::string_view> raw) {
  if (!raw) return {};
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&#13;", '\r'}, {"&#10;", '\n'}};
  std::string out;
  out.reserve(raw->size());
  for (size_t i = 0; i < raw->size();) {
    bool replaced = false;
    if ((*raw)[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (raw->substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += (*raw)[i++];
  }
  return out;
}

std::string RawText(const XnfElement& e, std::string_view name) { return RawText(e.Raw(name)); }

// The numbered attributes of a row or a cell ("1" to "10", "50" to "57"),
// found in one pass: cells are read by the thousand, and a lookup by name
// per attribute walked the element's attributes some twenty times a cell.
// As with a lookup by name, the first of two equal names counts.
class NumberedAttrs {
 public:
  explicit NumberedAttrs(const XnfElement& e) {
    e.ForEachAttr([this](std::string_view name, std::string_view value) { Add(name, value); });
  }
  // Straight from an element's text; Data receives its data. TagEnd: the
  // place of the first ">" in Element when the caller found it, else npos.
  NumberedAttrs(std::string_view Element, std::string_view& Data, size_t TagEnd) {
    if (ReadNumberedTag(Element, Data, TagEnd)) return;
    present_ = 0;
    std::string_view name;
    XnfElement::Scan(Element, name, Data, [](void* self, std::string_view Name, std::string_view Value) {
      static_cast<NumberedAttrs*>(self)->Add(Name, Value);
    }, this);
  }
  std::optional<std::string_view> Raw(int key) const {
    const int slot = SlotOf(key);
    if ((present_ & (1u << slot)) == 0) return std::nullopt;
    return std::string_view(slots_[slot].data, slots_[slot].size);
  }
  int Integer(int key, int Default) const {
    if (!Has(key)) return Default;
    // The writer's own values are short decimals, read as they were found:
    // the same value the general reader gives them.
    const Span& s = slots_[SlotOf(key)];
    if (s.decimal) return s.value;
    return XnfElement::IntegerValue(Raw(key), Default);
  }
  bool Boolean(int key) const {
    const std::optional<std::string_view> raw = Raw(key);
    return raw && *raw == "1";
  }
  std::string Text(int key) const { return Has(key) ? RawText(Raw(key)) : std::string(); }
  // Sets `to` to the key's text when the element has the key.
  void ReadText(int key, std::string& to) const {
    if (Has(key)) to = RawText(Raw(key));
  }
  bool Has(int key) const { return (present_ & (1u << SlotOf(key))) != 0; }
  bool Empty() const { return present_ == 0; }

 private:
  // The tag as the writer makes it for rows and cells: "<" and a name,
  // ` digits="value"` for each attribute, ">". Read in one pass straight
  // into the slots; for any other form false, and the general reader takes
  // the element (this form is one it reads the same way). Cells come by the
  // thousand: the general reader's two passes and a call per attribute
  // cost more than the rest of a cell's attributes.
  bool ReadNumberedTag(std::string_view e, std::string_view& Data, size_t TagEnd) {
    const size_t n = e.size();
    if (n == 0 || e[0] != '<') return false;
    // No name or value of this form holds a ">": the first one ends the tag.
    const char* const begin = e.data();
    const char* const gt = TagEnd < n ? begin + TagEnd : static_cast<const char*>(std::memchr(begin, '>', n));
    if (!gt) return false;
    const char* q = begin + 1;
    while (q < gt && *q != ' ') {
      if (*q == '\t' || *q == '\r' || *q == '\n') return false;
      ++q;
    }
    const size_t name_size = static_cast<size_t>(q - (begin + 1));
    while (q < gt) {  // at a space
      const char* const name = ++q;
      int key = 0;
      for (; q < gt && *q >= '0' && *q <= '9'; ++q) {
        if (key < 100) key = key * 10 + (*q - '0');  // three digits are no key already
      }
      const size_t digits = static_cast<size_t>(q - name);
      if (digits == 0 || q + 1 >= gt || q[0] != '=' || q[1] != '"') return false;
      const char* const value = q += 2;
      while (q < gt && *q != '"') ++q;
      if (q == gt) return false;
      // Keys are written without leading zeros ("1" to "10", "50" to "57").
      const int slot = digits > 2 || *name == '0' ? -1
                       : key >= 1 && key <= 10    ? key - 1
                       : key >= 50 && key <= 57   ? key - 40
                                                  : -1;
      AddToSlot(slot, std::string_view(value, static_cast<size_t>(q - value)));
      if (++q < gt && *q != ' ') return false;
    }
    // The data ends before a closing "</" + name + ">" at the very end.
    const size_t at = static_cast<size_t>(gt - begin);
    const size_t close_size = name_size + 3;
    size_t data_end = n;
    if (n >= at + 1 + close_size) {
      const size_t close = n - close_size;
      // Names are a byte or two: compared in place, not by a library call.
      bool same = e[close] == '<' && e[close + 1] == '/' && e.back() == '>';
      for (size_t k = 0; same && k < name_size; ++k) same = e[close + 2 + k] == e[1 + k];
      if (same) data_end = close;
    }
    Data = e.substr(at + 1, data_end - (at + 1));
    return true;
  }

  void Add(std::string_view name, std::string_view value) { AddToSlot(Slot(name), value); }
  void AddToSlot(int slot, std::string_view value) {
    if (slot < 0 || (present_ & (1u << slot)) != 0) return;
    present_ |= 1u << slot;
    Span& s = slots_[slot];
    s.data = value.data();
    s.size = value.size();
    // Up to nine digits, with a minus sign or not.
    const bool minus = !value.empty() && value[0] == '-';
    if (minus) value.remove_prefix(1);
    s.decimal = !value.empty() && value.size() <= 9;
    int v = 0;
    for (size_t i = 0; s.decimal && i < value.size(); ++i) {
      const char c = value[i];
      s.decimal = c >= '0' && c <= '9';
      v = v * 10 + (c - '0');
    }
    s.value = minus ? -v : v;
  }
  static constexpr int SlotOf(int key) { return key >= 50 ? key - 40 : key - 1; }
  // The slot of a name written as one of the keys, -1 for any other name.
  static int Slot(std::string_view name) {
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
    if (name.size() == 1) {
      const int d = digit(name[0]);
      return d >= 1 ? SlotOf(d) : -1;
    }
    if (name.size() != 2) return -1;
    const int hi = digit(name[0]), lo = digit(name[1]);
    if (hi == 1 && lo == 0) return SlotOf(10);
    if (hi == 5 && lo >= 0 && lo <= 7) return SlotOf(50 + lo);
    return -1;
  }

  // Only the slots marked present are ever read: nothing to clear.
  struct Span {
    const char* data;
    size_t size;
    int value;     // of a decimal
    bool decimal;  // whether the value is a short decimal
  };
  Span slots_[18];
  uint32_t present_ = 0;
};

template <class E>
E EnumIn(int value, int last, E fallback) {
  return value >= 0 && value <= last ? static_cast<E>(value) : fallback;
}

void Attr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

void IntAttr(std::string& out, std::string_view name, int value, int omitted) {
  if (value != omitted) Attr(out, name, std::to_string(value));
}

void TextAttr(std::string& out, std::string_view name, std::string_view value) {
  if (!value.empty()) Attr(out, name, EscapeRaw(value));
}

// Keys "50" to "57" of a row's or cell's field style.
void FieldStyleAttrs(std::string& out, const TXnFieldStyle& f) {
  TextAttr(out, "50", f.FStyleClassName);
  TextAttr(out, "51", f.FStyleParaClass);
  IntAttr(out, "52", f.FStyleParaFormat, 1);
  IntAttr(out, "53", f.GetStyleTabId(), 0);
  TextAttr(out, "54", f.FId);
  IntAttr(out, "55", f.FTabIndex, -1);
  TextAttr(out, "56", f.FTitle);
  if (f.FAccessKey != 0) TextAttr(out, "57", std::string(1, f.FAccessKey));
}

// The paragraph format the attributes give: P when there are none.
TXNParaFormat ReadParaFormat(const NumberedAttrs& a) {
  return a.Empty() ? xnprfP : EnumIn<TXNParaFormat>(a.Integer(52, 1), xnprfPre, xnprfP);
}

// Whether the attributes set more of a field style than its paragraph
// format.
bool HasFieldStyleText(const NumberedAttrs& a) {
  return a.Has(50) || a.Has(51) || a.Has(54) || a.Has(55) || a.Has(56) || a.Has(57);
}

// Into the cleared field style of a new row or cell.
void ReadFieldStyle(const NumberedAttrs& a, TXnFieldStyle& f, int CssTabId) {
  f.FStyleParaFormat = ReadParaFormat(a);
  f.FStyleTabId = CssTabId;
  if (a.Empty()) return;
  a.ReadText(50, f.FStyleClassName);
  a.ReadText(51, f.FStyleParaClass);
  a.ReadText(54, f.FId);
  if (a.Has(55)) f.FTabIndex = a.Integer(55, -1);
  a.ReadText(56, f.FTitle);
  if (a.Has(57)) {
    const std::string key = a.Text(57);
    f.FAccessKey = key.empty() ? 0 : key[0];
  }
}

// An entry on the sheet's style stack for as long as the object lives.
class StyleStackEntry {
 public:
  StyleStackEntry(TXNRStyle* sheet, int index) : sheet_(sheet) {
    if (sheet_) sheet_->StyleStack.push_back(index);
  }
  ~StyleStackEntry() {
    if (sheet_ && !sheet_->StyleStack.empty()) sheet_->StyleStack.pop_back();
  }
  StyleStackEntry(const StyleStackEntry&) = delete;
  StyleStackEntry& operator=(const StyleStackEntry&) = delete;

 private:
  TXNRStyle* sheet_;
};

int ClassIndex(TXNRStyle* sheet, const std::string& name, int css_tab) {
  return sheet && !name.empty() ? sheet->GetCssStyleIndex(name, css_tab) : -1;
}

// Whether Cell holds only plain text items: such items list no markers and
// do nothing when inserted, so a table of such cells has no markers to
// register once it lies in a document.
static_assert(std::is_same_v<decltype(&TXNTextItemInfo::Inserted), void (TCustomXNItemInfo::*)(TCustomXNData*, int)>,
              "a text item that acts when inserted needs the marker walk of every table holding it");
bool HoldsPlainText(const TXNTableCellData& Cell) {
  for (int i = 0; i < Cell.GetItemCount(); ++i) {
    const TCustomXNItemInfo* item = Cell.GetItem(i);
    if (item->FStyleNo == kXnStyleMarker || typeid(*item) != typeid(TXNTextItemInfo)) return false;
  }
  return true;
}

// How deep the table being read lies in other tables' cells.
thread_local int read_depth = 0;

class ReadDepth {
 public:
  ReadDepth() { ++read_depth; }
  ~ReadDepth() { --read_depth; }
  ReadDepth(const ReadDepth&) = delete;
  ReadDepth& operator=(const ReadDepth&) = delete;
};

}  // namespace

// --- Writing -----------------------------------------------------------------------

void TXNTableCellData::SaveXNF(std::string& Stream) {
  Stream += "<td";
  // Without a whole field style only the paragraph format can differ from
  // what the reader assumes (the tab id is written with a class only).
  if (field_style_)
    FieldStyleAttrs(Stream, *field_style_);
  else
    IntAttr(Stream, "52", field_para_format_, 1);
  IntAttr(Stream, "1", FRowSpan, 1);
  IntAttr(Stream, "2", FColSpan, 1);
  IntAttr(Stream, "3", FBestHeight, 0);
  IntAttr(Stream, "4", FBestWidth, 0);
  IntAttr(Stream, "5", FColor, clNone);
  IntAttr(Stream, "6", FVAlign, 0);
  IntAttr(Stream, "7", FHAlign, 0);
  if (FCellNoWrap) Attr(Stream, "8", "1");
  if (FCellHeader) Attr(Stream, "9", "1");
  IntAttr(Stream, "10", FBgImageId, 0);
  Stream += '>';
  GetXNData()->SaveXNFToStream(Stream, FColor, nullptr, nullptr, false);
  Stream += "</td>\r\n";
}

void TXNTableRow::SaveXNF(std::string& Stream) {
  Stream += "<tr";
  FieldStyleAttrs(Stream, FFieldStyle);
  TextAttr(Stream, "1", FAnchor);
  IntAttr(Stream, "2", FVAlign, 0);
  IntAttr(Stream, "3", FHAlign, 0);
  Stream += '>';
  for (int c = 0; c < Count(); ++c) {
    if (TXNTableCellData* cell = Get(c)) cell->SaveXNF(Stream);
  }
  Stream += "</tr>\r\n";
}

void TXNTableItemInfo::PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) {
  (void)XNData, (void)Text;
  Tag.clear();
  TXnTagUtils tu;
  BeginItemLine(tu);
  tu.SetHttpCode(0);
  tu.AddPrepAttr("0", std::to_string(kXnStyleTable));
  tu.PrepInteger(FRows->Count(), "1", 0);
  tu.PrepInteger(FRows->GetColCount(), "2", 0);
  tu.PrepString(EscapeRaw(FHtmlId), "3");
  tu.PrepInteger(FBestWidth, "4", 0);
  tu.PrepInteger(FBorderColor, "5", 0);
  tu.PrepInteger(FHAlign, "6", 0);
  tu.PrepInteger(FBgImageId, "7", 0);
  tu.PrepInteger(FBorderStyle, "8", 0);
  tu.PrepInteger(FBestHeight, "9", 0);
  tu.PrepInteger(FBorderWidth, "10", 0);
  tu.PrepInteger(FCellSpacing, "15", 2);
  tu.PrepInteger(FCellPadding, "16", 1);
  tu.PrepInteger(FColor, "18", clWindow);
  tu.PrepInteger(FHeadingRowCount, "36", 0);
  tu.PrepString(FPackedString, "37");
  // The open tag only: the rows are written into the stream after it.
  Tag = tu.SetTagData("h", "", true);
  Tag.resize(Tag.size() - 4);  // "</h>"
  SetTguToFields(nullptr);
  for (int r = 0; r < FRows->Count(); ++r) FRows->Get(r)->SaveXNF(Tag);
  Tag += "</h>";
}

void TXNTableItemInfo::SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) {
  // An element without rows or columns ends the reading of the whole
  // document it stands in: such a table is left out.
  if (FRows->Empty()) return;
  std::string element;
  PackItem(XNData, Text, element);
  XNFWriteLine(Stream, element);
}

// --- Reading -----------------------------------------------------------------------

void TXNTableRow::ReadAttributes(const XnfElement& Source, TCustomXNData* XNData) {
  const NumberedAttrs a(Source);
  FAnchor = a.Text(1);
  FVAlign = EnumIn<TXNCellVAlign>(a.Integer(2, 0), xncVBaseline, xncVDefault);
  FHAlign = EnumIn<TXNCellHAlign>(a.Integer(3, 0), xncHDefault, xncLeft);
  ReadFieldStyle(a, FFieldStyle, XNData->FCurrentCssTabId);
  FTemplateIndex = XNData->GetTemplateIndex();
}

std::string_view TXNTableCellData::ReadAttributes(std::string_view Element, size_t TagEnd, int CssTabId, int& RowSpan,
                                                  int& ColSpan) {
  std::string_view data;
  const NumberedAttrs a(Element, data, TagEnd);
  RowSpan = a.Integer(1, 1);
  ColSpan = a.Integer(2, 1);
  SetBestHeight(a.Integer(3, 0));
  SetBestWidth(a.Integer(4, 0));
  // A cell being read has no cell editor to pass its colour to.
  FColor = a.Integer(5, clNone);
  FVAlign = EnumIn<TXNCellVAlign>(a.Integer(6, 0), xncVBaseline, xncVDefault);
  FHAlign = EnumIn<TXNCellHAlign>(a.Integer(7, 0), xncHDefault, xncLeft);
  FCellNoWrap = a.Boolean(8);
  FCellHeader = a.Boolean(9);
  SetBgImageId(a.Integer(10, 0));
  // A whole field style only for a cell whose element sets more of one
  // than the paragraph format.
  field_style_.reset();
  field_tab_id_ = CssTabId;
  field_para_format_ = ReadParaFormat(a);
  if (HasFieldStyleText(a)) ReadFieldStyle(a, EditFieldStyle(), CssTabId);
  return data;
}

void TXNTableCellData::LoadContent(std::string_view Data, std::optional<std::span<const std::string_view>> Items,
                                   TCustomXNData* XNData, TXNRStyle* Sheet, int ParaStyle, bool NoLineEnds) {
  const int css = XNData->FCurrentCssTabId;
  StyleStackEntry para(Sheet, ParaStyle);
  StyleStackEntry cls(Sheet, ClassIndex(Sheet, StyleClassName(), css));
  FFirstIteration = false;
  // While it loads, the new cell answers the sheet its table's document has
  // without walking up to it for every item it reads.
  SetXNStyle(Sheet);
  if (Items)
    LoadNestedItems(*Items, Sheet, css, XNData->FCurrentDBId, XNData->GetTableBorderTech());
  else
    LoadNestedXNF(Data, Sheet, css, XNData->FCurrentDBId, XNData->GetTableBorderTech(), NoLineEnds);
  SetXNStyle(nullptr);
  // A cell is never without items, however little its element held.
  if (GetItemCount() == 0) AddNL("", FieldStyle(), xnipsStart);
}

TXnHAlign TXNTableCellData::ParaAlign() const {
  return FHAlign == xncCenter ? xnhaCenter : FHAlign == xncRight ? xnhaRight : xnhaLeft;
}

bool TXNTableItemInfo::ReadGrid(const XnfElement& Source, int nRows, int nCols, TCustomXNData* XNData) {
  FRows->ResetEmpty(nRows, nCols);
  read_into_ = nullptr;
  read_plain_ = false;
  TXNRStyle* sheet = XNData->GetXNStyle();
  const int css = XNData->FCurrentCssTabId;
  std::vector<char> covered(static_cast<size_t>(nRows) * static_cast<size_t>(nCols), 0);
  // Slots without a "td" of their own get empty cells, one byte of the
  // element each at the most.
  int64_t free_cells = static_cast<int64_t>(Source.Whole().size());
  // Rows, their cells and the cells' items come out of one scan per row.
  XnfRowCursor rows(Source.Data(), "tr", "td", "h");
  // The sheet's paragraph style of each cell alignment, looked up once:
  // the sheet only grows while the cells are read.
  std::array<std::optional<int>, 3> para_styles;
  auto para_style = [&](TXnHAlign align) {
    std::optional<int>& known = para_styles[static_cast<size_t>(align == xnhaCenter ? 1 : align == xnhaRight ? 2 : 0)];
    if (!known) known = sheet ? sheet->GetParaStyleFromAlign(css, align) : -1;
    return *known;
  };
  // Inserting the table into XNData tells every cell's items of their
  // cell and forgets their templates when XNData has none: done here, cell
  // by cell. Reading into a template's document leaves it to Inserting,
  // which knows then whether the table keeps the template.
  const bool tell = XNData->GetTemplateIndex() == 0;
  bool plain = true;
  // The element read from a document's text has lost its line ends already:
  // looked for once here, not again in every cell.
  const bool no_line_ends = Source.Whole().find("\r\n") == std::string_view::npos;
  for (int r = 0; r < nRows; ++r) {
    const std::optional<std::string_view> row_text = rows.Next();
    const XnfElement row_element = row_text ? XnfElement(*row_text) : XnfElement();
    TXNTableRow* row = FRows->Get(r);
    row->ReadAttributes(row_element, XNData);
    StyleStackEntry row_class(sheet, ClassIndex(sheet, row->FFieldStyle.FStyleClassName, css));
    const std::vector<std::string_view>& cells = rows.Cells();
    size_t next_cell = 0;
    for (int c = 0; c < nCols; ++c) {
      if (covered[static_cast<size_t>(r) * nCols + c]) continue;
      const size_t cell_index = next_cell;
      const std::optional<std::string_view> cell_text =
          next_cell < cells.size() ? std::optional<std::string_view>(cells[next_cell++]) : std::nullopt;
      if (!cell_text && --free_cells < 0) return false;
      auto made = std::make_unique<TXNTableCellData>(row, css, false);
      TXNTableCellData* cell = made.get();
      row->Put(c, std::move(made));
      cell->FbProtect = FItemProtected;
      cell->FGetTemplateIndexVar = XNData->GetTemplateIndex();
      cell->FIsTextTemplate = XNData->FIsTextTemplate;
      int row_span = 1, col_span = 1;
      const std::string_view cell_data =
          cell->ReadAttributes(cell_text.value_or(std::string_view()),
                               cell_text ? rows.CellTagEnd(cell_index) : std::string_view::npos, css, row_span, col_span);
      // A span is cut at the grid's edge; one that would overlap a merge
      // made earlier in this element leaves the cell unmerged.
      row_span = std::min(row_span, nRows - r);
      col_span = std::min(col_span, nCols - c);
      if (row_span >= 1 && col_span >= 1 && (row_span > 1 || col_span > 1)) {
        bool free = true;
        for (int rr = r; rr < r + row_span && free; ++rr)
          for (int cc = c; cc < c + col_span; ++cc)
            if (covered[static_cast<size_t>(rr) * nCols + cc]) {
              free = false;
              break;
            }
        if (free) {
          for (int rr = r; rr < r + row_span; ++rr)
            for (int cc = c; cc < c + col_span; ++cc) covered[static_cast<size_t>(rr) * nCols + cc] = 1;
          cell->FRowSpan = row_span;
          cell->FColSpan = col_span;
        } else {
          XNData->Beep();
        }
      }
      // With line ends about, the cell's load takes them out of its text
      // and walks what is left: the items found here still hold them.
      std::optional<std::span<const std::string_view>> items;
      if (no_line_ends) items = cell_text ? rows.CellItems(cell_index) : std::span<const std::string_view>();
      cell->LoadContent(cell_data, items, XNData, sheet, para_style(cell->ParaAlign()), no_line_ends);
      if (tell) {
        TellCell(*row, *cell, false, true);
        if (plain) plain = HoldsPlainText(*cell);
      }
    }
  }
  read_into_ = tell ? XNData : nullptr;
  read_plain_ = tell && plain;
  return true;
}

bool TXNTableItemInfo::ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) {
  Text.clear();
  if (!XNData || read_depth >= kXnTableMaxDepth) return false;
  const int rows = Source.Integer("1", 0);
  const int cols = Source.Integer("2", 0);
  if (rows <= 0 || cols <= 0 || static_cast<int64_t>(rows) * cols > kXnTableMaxSlots) return false;
  FState.Exclude(xntsInserted);
  FRows->FMainXNData = XNData;
  TXNRStyle* sheet = XNData->GetXNStyle();

  FHtmlId = RawText(Source, "3");
  SetBestWidth(Source.Integer("4", 0));
  SetBorderColor(Source.Integer("5", 0));
  SetHAlign(EnumIn<TXnHAlign>(Source.Integer("6", 0), xnhaRight, xnhaDefault));
  SetFullLineParaNo(sheet);
  SetBgImageId(Source.Integer("7", 0));
  // A loaded table always has colour borders.
  SetBorderStyle(xntbColor);
  SetCellBorderStyle(xntbColor);
  SetBestHeight(Source.Integer("9", 0));
  SetBorderWidth(Source.Integer("10", 0));
  SetCellSpacing(Source.Integer("15", 2));
  SetCellPadding(Source.Integer("16", 1));
  SetColor(Source.Integer("18", clWindow));
  SetHeadingRowCount(Source.Integer("36", 0));
  SetPackedString(std::string(Source.Raw("37").value_or("")));

  TXnTagUtils tu;
  BeginReadItem(tu);
  FFieldStyle.Clear();
  GetPackedFromItem();
  UnPack(Source, tu);
  SetTguToFields(nullptr);
  FFieldStyle.FStyleTabId = XNData->FCurrentCssTabId;
  FBorderTech = XNData->GetTableBorderTech() != 0;
  if (sheet) HtmlStyleToItem(FFieldStyle, *sheet, kXnHtmlToStyleAll);

  StyleStackEntry table_class(sheet, ClassIndex(sheet, FFieldStyle.FStyleClassName, XNData->FCurrentCssTabId));
  ReadDepth depth;
  if (!ReadGrid(Source, rows, cols, XNData)) {
    FRows->Reset(0, 0);
    return false;
  }
  return true;
}

void TXNTableItemInfo::AfterReadXNF(TCustomXNData* XNData) {
  // The CSS table and the style were taken while reading, before the rows.
  (void)XNData;
  AutoSetItemParaState();
}

// --- HTML --------------------------------------------------------------------------

namespace {

std::string HTMLLength(TXNHTMLLength v) {
  if (v == 0) return {};
  if (v > 0) return std::to_string(v);
  return std::to_string(-static_cast<int64_t>(v)) + "%";
}

const char* VAlignName(TXNCellVAlign v) {
  static const char* const kNames[] = {nullptr, "top", "middle", "bottom", "baseline"};
  return v <= xncVBaseline ? kNames[v] : nullptr;
}

const char* HAlignName(TXNCellHAlign h) {
  static const char* const kNames[] = {"left", "center", "right", nullptr};
  return h <= xncHDefault ? kNames[h] : nullptr;
}

}  // namespace

std::string TXNTableCellData::SaveToHTMLString() {
  const TXNTableItemInfo* table = GetTable();
  TXnTagUtils tu;
  tu.PrepInteger(FColSpan, "colspan", 1);
  tu.PrepInteger(FRowSpan, "rowspan", 1);
  tu.PrepString(HTMLLength(FBestWidth), "width");
  tu.PrepString(HTMLLength(FBestHeight), "height");
  if (FCellNoWrap) tu.AddPrepAttr("nowrap", "nowrap");
  if (!table || FColor != table->FColor) tu.PrepString(XN_GetHTMLRGBStr(FColor), "bgcolor");
  if (const char* v = VAlignName(FVAlign)) tu.AddPrepAttr("valign", v);
  if (const char* h = HAlignName(FHAlign)) tu.AddPrepAttr("align", h);
  if (FBgImageId > 0) tu.AddPrepAttr("background", "img?n=" + std::to_string(FBgImageId));
  StyleToTagAttribute(FieldStyle(), tu);
  std::string content = "&nbsp;";
  if (HasData(false)) {
    // The cells' CSS tables are not the page's concern: the list is
    // discarded.
    TXnIntegerList scratch;
    GetXNData()->SaveToHtmlStringMiddle(scratch, content);
  }
  return tu.SetTagData(FCellHeader ? "th" : "td", content, true);
}

void TXNTableItemInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  std::string rows;
  for (int r = 0; r < FRows->Count(); ++r) {
    const TXNTableRow* row = FRows->Get(r);
    std::string cells;
    for (int c = 0; c < row->Count(); ++c) {
      if (TXNTableCellData* cell = row->Get(c)) cells += cell->SaveToHTMLString();
    }
    TXnTagUtils tu;
    if (const char* v = VAlignName(row->FVAlign)) tu.AddPrepAttr("valign", v);
    StyleToTagAttribute(row->FFieldStyle, tu);
    rows += tu.SetTagData("tr", cells, true);
  }
  TXnTagUtils tu;
  static const char* const kAligns[] = {nullptr, "left", "center", "right"};
  if (FHAlign >= xnhaLeft && FHAlign <= xnhaRight) tu.AddPrepAttr("align", kAligns[FHAlign]);
  tu.PrepString(HTMLLength(FBestWidth), "width");
  tu.PrepString(HTMLLength(FBestHeight), "height");
  tu.PrepString(XN_GetHTMLRGBStr(FColor), "bgcolor");
  if (FBgImageId != 0) tu.AddPrepAttr("background", "img?n=" + std::to_string(FBgImageId));
  tu.PrepInteger(FBorderWidth, "border", 0);
  tu.PrepInteger(FCellPadding, "cellpadding", 1);
  tu.PrepInteger(FCellSpacing, "cellspacing", 2);
  tu.PrepString(XnHtmlEscape(FHtmlId), "id");
  CssId = StyleToTagAttribute(FFieldStyle, tu);
  ItemLangEventsToTagAttribute(*this, tu);
  Html = tu.SetTagData("table", rows, true);
}

// --- Plain text --------------------------------------------------------------------

std::string TXNTableItemInfo::AsText(int LineWidth, TCustomXNData* XNData, std::string_view ItemText,
                                     bool TextOnly, bool Unicode) const {
  (void)LineWidth, (void)ItemText, (void)TextOnly;
  std::string row_sep = FTextRowSeparator;
  std::string col_sep = FTextColSeparator;
  if (Unicode) {
    const int code_page = XNData ? static_cast<int>(XNData->GetDefaultCodePage()) : 0;
    row_sep = XNU_GetRawUnicode(CodePageToUtf16(row_sep, code_page));
    col_sep = XNU_GetRawUnicode(CodePageToUtf16(col_sep, code_page));
  }
  std::string out;
  for (int r = 0; r < FRows->Count(); ++r) {
    for (int c = 1; c < FRows->Get(r)->Count(); ++c) out += col_sep;
    out += row_sep;
  }
  return out;
}

}  // namespace lumen
