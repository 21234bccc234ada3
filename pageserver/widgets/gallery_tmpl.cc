/*
 * Turns a stored template into gallery layout settings and writes one page of gallery items as an
 * HTML table. LoadTemplate joins the template's rows into one tag text and copies its numbered
 * attributes into the fields, or falls back to SetDefaults when no row is found. BuildTable reads
 * those fields, works out the grid and calls ItemCell for each position, which gets its HTML
 * through the two event handlers. The private helpers use the linked tag utilities and colour
 * converter without testing them, so BuildTable checks both first. Paging links are not made here:
 * NavigationRow only leaves a placeholder for them.
 */
#include "pageserver/widgets/gallery_tmpl.h"

#include <algorithm>

#include "foundation/run.h"
#include "foundation/tag_param_replace.h"
#include "foundation/tag_utils.h"
#include "foundation/web_color.h"

namespace lumen {
namespace {

constexpr const char* kDataTag = "data";
constexpr const char* kCrLf = "\r\n";

// Navigation cell alignment by TdAlign and ImgVetAling (index 1..n).
constexpr const char* kAlign[] = {"left", "center", "right"};
constexpr const char* kVAlign[] = {"top", "middle", "baseline", "bottom"};

// N comes from the array itself, so the range check follows the table's length. Zero or an
// out-of-range value gives null, which makes the caller leave the attribute out: 4 gives null for
// kAlign but "bottom" for kVAlign.
template <size_t N>
const char* Pick(const char* const (&names)[N], int value) {
  return value >= 1 && static_cast<size_t>(value) <= N ? names[value - 1] : nullptr;
}

// Rounds up for a non-negative a and a positive b: 7 items in rows of 3 give (7 + 3 - 1) / 3 = 3
// rows. BuildTable turns away layouts with a zero side before it divides here.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

// The order of calls matters: over and down pictures set before a normal picture of 0 are lost,
// while those set afterwards stay.
void TXnGalleryTmpl::SetImgPrevn(int Value) {
  img_prev_n_ = Value;
  if (Value == 0) img_prev_s_ = img_prev_d_ = 0;
}

void TXnGalleryTmpl::SetImgNextn(int Value) {
  img_next_n_ = Value;
  if (Value == 0) img_next_s_ = img_next_d_ = 0;
}

// Changes only the fields assigned here; link texts, styles, pictures and target page ids keep
// what they held.
void TXnGalleryTmpl::SetDefaults() {
  rows_num_ = 1;
  columns_num_ = 1;
  direction_ = xngtdLeftToRight;
  border_thick_ = 0;
  border_color_ = kNoColor;
  spacing_ = 2;
  padding_ = 2;
  color_odd_ = kNoColor;
  color_even_ = kNoColor;
  auto_rotation_ = false;
  td_align_ = 0;
  link_nav_top_ = true;
  link_nav_down_ = true;
}

void TXnGalleryTmpl::LoadTemplate(int64_t TmplId) {
  if (!run_ || !tag_utils_) return;
  auto rows = run_->ReadRows("select tmpl from " + template_table_ + " where id = " +
                             std::to_string(TmplId) + " order by queue");
  if (!rows || rows->RowCount() == 0) {
    SetDefaults();
    return;
  }
  std::string text;
  // Parts are joined with nothing between them, so an attribute may begin in one row and end in
  // the next.
  for (size_t r = 0; r < rows->RowCount(); ++r) text += rows->Value(r, 0);
  const TXnTagText data(text);

  // Attribute number, read default and field, in reading order; the over
  // and down pictures come before the normal one, whose setter may clear
  // them.
  struct IntAttr {
    int attr;
    int def;
    int TXnGalleryTmpl::*field;
  };
  // Attributes 3, 24 and 27 are read separately below: 3 must be mapped to the enum, and the other
  // two go through setters that a plain field write would bypass.
  static constexpr IntAttr kInts[] = {
      {1, 0, &TXnGalleryTmpl::rows_num_},          {2, 0, &TXnGalleryTmpl::columns_num_},
      {4, 0, &TXnGalleryTmpl::border_thick_},      {5, kNoColor, &TXnGalleryTmpl::border_color_},
      {6, 2, &TXnGalleryTmpl::spacing_},           {7, 2, &TXnGalleryTmpl::padding_},
      {8, kNoColor, &TXnGalleryTmpl::color_odd_},  {9, kNoColor, &TXnGalleryTmpl::color_even_},
      {12, 0, &TXnGalleryTmpl::max_nav_page_view_}, {13, kNoColor, &TXnGalleryTmpl::color_link_section_},
      {17, 0, &TXnGalleryTmpl::td_align_},         {21, 0, &TXnGalleryTmpl::res_page_},
      {22, 0, &TXnGalleryTmpl::ann_gal_id_},       {23, 0, &TXnGalleryTmpl::ann_gal_tmpl_},
      {25, 0, &TXnGalleryTmpl::img_prev_s_},       {26, 0, &TXnGalleryTmpl::img_prev_d_},
      {28, 0, &TXnGalleryTmpl::img_next_s_},       {29, 0, &TXnGalleryTmpl::img_next_d_},
      {30, 0, &TXnGalleryTmpl::img_vet_aling_},    {31, 0, &TXnGalleryTmpl::img_indent_},
      {32, 0, &TXnGalleryTmpl::img_width_},        {33, 0, &TXnGalleryTmpl::img_height_},
  };
  struct BoolAttr {
    int attr;
    bool TXnGalleryTmpl::*field;
  };
  static constexpr BoolAttr kBools[] = {
      {16, &TXnGalleryTmpl::auto_rotation_}, {18, &TXnGalleryTmpl::link_nav_top_},
      {19, &TXnGalleryTmpl::link_nav_down_}, {20, &TXnGalleryTmpl::ann_only_},
  };
  struct StrAttr {
    int attr;
    std::string TXnGalleryTmpl::*field;
  };
  static constexpr StrAttr kStrings[] = {
      {11, &TXnGalleryTmpl::link_style_}, {14, &TXnGalleryTmpl::str_previos_},
      {15, &TXnGalleryTmpl::str_next_},   {34, &TXnGalleryTmpl::non_link_style_},
  };

  for (const IntAttr& a : kInts) {
    this->*a.field = tag_utils_->SetFieldInteger(data, kDataTag, a.def, 1, std::to_string(a.attr));
  }
  // Any number other than 1 means left to right.
  direction_ = tag_utils_->SetFieldInteger(data, kDataTag, 0, 1, "3") == 1 ? xngtdUpToDown : xngtdLeftToRight;
  for (const BoolAttr& a : kBools) {
    this->*a.field = tag_utils_->SetFieldBoolean(data, kDataTag, 1, std::to_string(a.attr));
  }
  for (const StrAttr& a : kStrings) {
    this->*a.field = tag_utils_->SetFieldString(data, kDataTag, 1, std::to_string(a.attr));
  }
  SetImgPrevn(tag_utils_->SetFieldInteger(data, kDataTag, 0, 1, "24"));
  SetImgNextn(tag_utils_->SetFieldInteger(data, kDataTag, 0, 1, "27"));
}

void TXnGalleryTmpl::DoGetPage(std::string& s, int64_t id) {
  if (OnGetPage) OnGetPage(*this, s, id);
}

void TXnGalleryTmpl::DoLocalReplace(std::string& s) {
  if (OnLocalReplace) OnLocalReplace(*this, s);
}

std::string TXnGalleryTmpl::Color(int color) const { return web_color_->WinToWeb(color); }

std::string TXnGalleryTmpl::ItemCell(const std::vector<TXnGalleryItem>& items, int64_t index,
                                     int64_t number, bool odd) {
  std::vector<std::string> attrs = {"valign=top"};
  const std::string color = Color(odd ? color_odd_ : color_even_);
  if (!color.empty()) attrs.push_back("bgcolor=" + color);
  std::string html = "&nbsp;";
  // The grid can have more cells than there are items; the surplus ones keep the non-breaking
  // space.
  if (index < static_cast<int64_t>(items.size())) {
    const TXnGalleryItem& item = items[static_cast<size_t>(index)];
    html.clear();
    DoGetPage(html, item.id);
    DoLocalReplace(html);
    // An unknown position falls back to the cell's number: with LimStart 20, the third cell links
    // with idfn=23.
    const int64_t position = item.position > 0 ? item.position : number;
    // Runs after both handlers so that a marker either of them puts into the HTML is replaced too.
    // The currentlang placeholder in the new link comes too late for DoLocalReplace and stays in
    // the returned cell.
    ReplaceText(html, "<#spe=-1000>",
                "/page?id=" + std::to_string(res_page_) + "&cgal=" + std::to_string(ann_gal_id_) +
                    "&cgalt=" + std::to_string(ann_gal_tmpl_) + "&idfn=" + std::to_string(position) +
                    "&lg=<#currentlang>",
                TXnReplaceFlags{});
  }
  return tag_utils_->SetTagData("td", html, true, &attrs);
}

std::string TXnGalleryTmpl::NavigationRow(int64_t columns) const {
  std::vector<std::string> attrs;
  if (columns > 1) attrs.push_back("colspan=" + std::to_string(columns));
  if (!link_style_.empty()) attrs.push_back("class=" + link_style_);
  if (const char* align = Pick(kAlign, td_align_)) attrs.push_back(std::string("align=") + align);
  if (const char* valign = Pick(kVAlign, img_vet_aling_)) attrs.push_back(std::string("valign=") + valign);
  const std::string color = Color(color_link_section_);
  if (!color.empty()) attrs.push_back("bgcolor=" + color);
  const std::string cell = tag_utils_->SetTagData("td", "<#gallerynavigation>", true, &attrs);
  return tag_utils_->SetTagData("tr", cell + kCrLf, true, nullptr) + kCrLf;
}

void TXnGalleryTmpl::BuildTable(int64_t LimStart, const std::vector<TXnGalleryItem>& Items,
                                std::string& Html, int64_t Count) {
  // With a link missing, Html keeps its old content; past this point it is cleared, even for a
  // layout that writes nothing.
  if (!tag_utils_ || !web_color_) return;
  Html.clear();
  // A layout without rows or columns has no cells to divide the items into.
  if (rows_num_ <= 0 || columns_num_ <= 0) return;

  const int64_t n = static_cast<int64_t>(Items.size());
  const bool by_rows = direction_ != xngtdUpToDown;
  // The fill direction's side is capped by the item count and the other side grows to fit: with 3
  // rows, 4 columns and 7 items, filling by rows gives 4 columns and 2 rows, filling by columns
  // gives 3 and 3. Items beyond one page are not cut off but add rows or columns, so the caller
  // passes one page's worth.
  const int64_t columns = by_rows ? std::min<int64_t>(columns_num_, n) : CeilDiv(n, rows_num_);
  const int64_t rows = by_rows ? CeilDiv(n, columns_num_) : std::min<int64_t>(rows_num_, n);

  std::string body;
  int64_t running = 0;
  for (int64_t row = 1; row <= rows; ++row) {
    // Starting from the row's parity and flipping before each cell gives a checkerboard: row 1
    // begins with the odd colour, row 2 with the even one.
    bool odd = IsEven(row);
    std::string cells;
    for (int64_t column = 1; column <= columns; ++column) {
      odd = !odd;
      ++running;
      // HTML is written row by row, so filling by columns has to jump through the items. With 7
      // items in 3 rows, row 1 column 3 takes index 3 * 2 + 0 = 6, the last item, and row 2 column
      // 3 takes 7, an empty cell.
      const int64_t index = by_rows ? columns * (row - 1) + column - 1 : rows * (column - 1) + row - 1;
      cells += ItemCell(Items, index, LimStart + running, odd) + kCrLf;
    }
    body += tag_utils_->SetTagData("tr", cells, true, nullptr) + kCrLf;
  }

  // Widened before multiplying so that large settings do not overflow int. A 3 by 4 layout gets
  // navigation from the 13th item on.
  if (static_cast<int64_t>(rows_num_) * columns_num_ < Count && !auto_rotation_) {
    const std::string navigation = NavigationRow(columns);
    if (link_nav_top_) body = navigation + body;
    if (link_nav_down_) body += navigation;
  }

  std::vector<std::string> attrs = {"width=100%"};
  // Only a value of 2 leaves the attribute out; 0 is written explicitly.
  if (border_thick_ != 2) attrs.push_back("border=" + std::to_string(border_thick_));
  if (padding_ != 2) attrs.push_back("cellpadding=" + std::to_string(padding_));
  if (spacing_ != 2) attrs.push_back("cellspacing=" + std::to_string(spacing_));
  const std::string border_color = Color(border_color_);
  if (!border_color.empty()) attrs.push_back("bordercolor=" + border_color);
  Html = tag_utils_->SetTagData("table", body, true, &attrs);
}

}  // namespace lumen
