#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumen {

class TXnGalleryTmpl;
class TXnRun;
class TXnTagUtils;
class TXnWebColor;

// How the cells of a gallery page are filled.
enum TXnGalleryDirection {
  xngtdLeftToRight = 0,  // rows first
  xngtdUpToDown = 1,     // columns first
};

// One item shown on a gallery page: the id of the page that shows it and its
// 1-based position in the gallery (0 when unknown).
struct TXnGalleryItem {
  int64_t id = 0;
  int64_t position = 0;
};

// Supplies the HTML of item page `id` in `s`.
using TXnGetPageEvent = std::function<void(TXnGalleryTmpl& Sender, std::string& s, int64_t id)>;
// Expands the placeholders of one item's HTML in place.
using TXnLocalReplaceEvent = std::function<void(TXnGalleryTmpl& Sender, std::string& s)>;

// The layout of a gallery, read from a published gallery template (one
// element "data" whose numbered attributes hold the settings), and the
// writer of one gallery page as an HTML table.
//
// The runner, tag utilities and colour converter are linked, not owned; they
// must outlive the calls that use them (LoadTemplate needs the runner and tag
// utilities, BuildTable the tag utilities and colour converter).
class TXnGalleryTmpl {
 public:
  static constexpr int kNoColor = 536870911;

  TXnGalleryTmpl() = default;
  TXnGalleryTmpl(const TXnGalleryTmpl&) = delete;
  TXnGalleryTmpl& operator=(const TXnGalleryTmpl&) = delete;

  // --- links and tables ---------------------------------------------------
  TXnRun* XnRun() const { return run_; }
  void SetXnRun(TXnRun* value) { run_ = value; }
  TXnTagUtils* XnTagUtils() const { return tag_utils_; }
  void SetXnTagUtils(TXnTagUtils* value) { tag_utils_ = value; }
  TXnWebColor* XnWebColor() const { return web_color_; }
  void SetXnWebColor(TXnWebColor* value) { web_color_ = value; }
  const std::string& TemplateTable() const { return template_table_; }
  void SetTemplateTable(std::string value) { template_table_ = std::move(value); }
  bool UseEmbeded() const { return use_embeded_; }
  void SetUseEmbeded(bool value) { use_embeded_ = value; }

  // --- layout -------------------------------------------------------------
  int RowsNum() const { return rows_num_; }
  void SetRowsNum(int value) { rows_num_ = value; }
  int ColumnsNum() const { return columns_num_; }
  void SetColumnsNum(int value) { columns_num_ = value; }
  TXnGalleryDirection Direction() const { return direction_; }
  void SetDirection(TXnGalleryDirection value) { direction_ = value; }
  int BorderThick() const { return border_thick_; }
  void SetBorderThick(int value) { border_thick_ = value; }
  int BorderColor() const { return border_color_; }
  void SetBorderColor(int value) { border_color_ = value; }
  int Spacing() const { return spacing_; }
  void SetSpacing(int value) { spacing_ = value; }
  int Padding() const { return padding_; }
  void SetPadding(int value) { padding_ = value; }
  int ColorOdd() const { return color_odd_; }
  void SetColorOdd(int value) { color_odd_ = value; }
  int ColorEven() const { return color_even_; }
  void SetColorEven(int value) { color_even_ = value; }
  bool AutoRotation() const { return auto_rotation_; }
  void SetAutoRotation(bool value) { auto_rotation_ = value; }

  // --- navigation -------------------------------------------------------
  const std::string& LinkStyle() const { return link_style_; }
  void SetLinkStyle(std::string value) { link_style_ = std::move(value); }
  const std::string& NonLinkStyle() const { return non_link_style_; }
  void SetNonLinkStyle(std::string value) { non_link_style_ = std::move(value); }
  int MaxNavPageView() const { return max_nav_page_view_; }
  void SetMaxNavPageView(int value) { max_nav_page_view_ = value; }
  int ColorLinkSection() const { return color_link_section_; }
  void SetColorLinkSection(int value) { color_link_section_ = value; }
  const std::string& StrPrevios() const { return str_previos_; }
  void SetStrPrevios(std::string value) { str_previos_ = std::move(value); }
  const std::string& StrNext() const { return str_next_; }
  void SetStrNext(std::string value) { str_next_ = std::move(value); }
  // Navigation cell alignment: 1 left, 2 center, 3 right, else none.
  int TdAlign() const { return td_align_; }
  void SetTdAlign(int value) { td_align_ = value; }
  // Navigation cell vertical alignment: 1 top, 2 middle, 3 baseline,
  // 4 bottom, else none.
  int ImgVetAling() const { return img_vet_aling_; }
  void SetImgVetAling(int value) { img_vet_aling_ = value; }
  bool LinkNavTop() const { return link_nav_top_; }
  void SetLinkNavTop(bool value) { link_nav_top_ = value; }
  bool LinkNavDown() const { return link_nav_down_; }
  void SetLinkNavDown(bool value) { link_nav_down_ = value; }
  // Pictures of the previous and next links (normal, over, down); setting
  // the normal one to 0 clears the other two.
  int ImgPrevn() const { return img_prev_n_; }
  void SetImgPrevn(int Value);
  int ImgPrevs() const { return img_prev_s_; }
  void SetImgPrevs(int value) { img_prev_s_ = value; }
  int ImgPrevd() const { return img_prev_d_; }
  void SetImgPrevd(int value) { img_prev_d_ = value; }
  int ImgNextn() const { return img_next_n_; }
  void SetImgNextn(int Value);
  int ImgNexts() const { return img_next_s_; }
  void SetImgNexts(int value) { img_next_s_ = value; }
  int ImgNextd() const { return img_next_d_; }
  void SetImgNextd(int value) { img_next_d_ = value; }
  int ImgIndent() const { return img_indent_; }
  void SetImgIndent(int value) { img_indent_ = value; }
  int ImgWidth() const { return img_width_; }
  void SetImgWidth(int value) { img_width_ = value; }
  int ImgHeight() const { return img_height_; }
  void SetImgHeight(int value) { img_height_ = value; }

  // --- the announcement page of one item --------------------------------
  bool AnnOnly() const { return ann_only_; }
  void SetAnnOnly(bool value) { ann_only_ = value; }
  int ResPage() const { return res_page_; }
  void SetResPage(int value) { res_page_ = value; }
  int AnnGalId() const { return ann_gal_id_; }
  void SetAnnGalId(int value) { ann_gal_id_ = value; }
  int AnnGalTmpl() const { return ann_gal_tmpl_; }
  void SetAnnGalTmpl(int value) { ann_gal_tmpl_ = value; }

  TXnGetPageEvent OnGetPage;
  TXnLocalReplaceEvent OnLocalReplace;

  // 1 row, 1 column, left to right, no border, spacing and padding 2, no
  // colours, no rotation, no alignment, navigation above and below on.
  void SetDefaults();
  // Reads the parts of template `TmplId` from TemplateTable in queue order
  // and sets every setting from its "data" element (a missing attribute
  // takes its reader's default). No rows: SetDefaults. Nothing without the
  // runner or tag utilities.
  void LoadTemplate(int64_t TmplId);
  // Writes one gallery page: `Items` laid out in RowsNum × ColumnsNum cells
  // (fewer when fewer items), each cell holding the item's HTML from
  // OnGetPage and OnLocalReplace, and, when `Count` (all items of the
  // gallery) exceeds one page and rotation is off, a navigation row holding
  // "<#gallerynavigation>" above and/or below. Items without a position are
  // numbered LimStart + their cell's running number. A layout with no rows
  // or no columns writes nothing. Nothing without the tag utilities and
  // colour converter.
  void BuildTable(int64_t LimStart, const std::vector<TXnGalleryItem>& Items, std::string& Html,
                  int64_t Count);

  void DoGetPage(std::string& s, int64_t id);
  void DoLocalReplace(std::string& s);
  static bool IsEven(int64_t n) { return n % 2 == 0; }

 private:
  // The cell of item `index` (or an empty cell past the end).
  std::string ItemCell(const std::vector<TXnGalleryItem>& items, int64_t index, int64_t number,
                       bool odd);
  std::string NavigationRow(int64_t columns) const;
  std::string Color(int color) const;

  TXnRun* run_ = nullptr;
  TXnTagUtils* tag_utils_ = nullptr;
  TXnWebColor* web_color_ = nullptr;
  std::string template_table_;
  bool use_embeded_ = false;

  int rows_num_ = 1;
  int columns_num_ = 1;
  TXnGalleryDirection direction_ = xngtdLeftToRight;
  int border_thick_ = 0;
  int border_color_ = kNoColor;
  int spacing_ = 2;
  int padding_ = 2;
  int color_odd_ = kNoColor;
  int color_even_ = kNoColor;
  bool auto_rotation_ = false;
  std::string link_style_, non_link_style_;
  int max_nav_page_view_ = 10;
  int color_link_section_ = kNoColor;
  std::string str_previos_, str_next_;
  int td_align_ = 0;
  int img_vet_aling_ = 0;
  bool link_nav_top_ = true;
  bool link_nav_down_ = true;
  int img_prev_n_ = 0, img_prev_s_ = 0, img_prev_d_ = 0;
  int img_next_n_ = 0, img_next_s_ = 0, img_next_d_ = 0;
  int img_indent_ = 0;
  int img_width_ = 0;
  int img_height_ = 0;
  bool ann_only_ = false;
  int res_page_ = 0;
  int ann_gal_id_ = 0;
  int ann_gal_tmpl_ = 0;
};

}  // namespace lumen
