#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lumen {

class TXnHttpCoder;
class TXnNavigation;
class TXnTagUtils;

// Which list the navigation pages through; it decides the parameter names of
// the links.
enum TXnNavigationType { xnntSEARCH, xnntGALLERY };

// Receives one of the three parts of a build: the list's object id and the
// part's HTML.
using TXnNavigateEvent =
    std::function<void(TXnNavigation& Sender, int64_t ObjId, const std::string& NavStr)>;
using TXnNavigatePrevEvent = TXnNavigateEvent;
using TXnNavigateNextEvent = TXnNavigateEvent;
using TXnNavigateMiddleEvent = TXnNavigateEvent;

// Writes the navigation of a list shown page by page: a "previous" part, the
// page numbers with ellipses where numbers are left out, and a "next" part.
// It does not place them: Build stores them in PreviousObject, MiddleObject
// and NextObject and hands each to its event.
//
// Counts, sizes and positions are 64-bit. A page size (Limit) below 1 gives
// three empty parts. The tag utilities and the URL coder are linked, not
// owned, and must outlive every Build; without either Build does nothing.
class TXnNavigation {
 public:
  TXnNavigation();
  TXnNavigation(const TXnNavigation&) = delete;
  TXnNavigation& operator=(const TXnNavigation&) = delete;

  // --- links -----------------------------------------------------------
  TXnTagUtils* XnTagUtils() const { return tag_utils_; }
  void SetXnTagUtils(TXnTagUtils* value) { tag_utils_ = value; }
  TXnHttpCoder* XnHttpCoder() const { return http_coder_; }
  void SetXnHttpCoder(TXnHttpCoder* value) { http_coder_ = value; }

  // --- kind of list and its parameter names -----------------------------
  TXnNavigationType NavigationType() const { return type_; }
  // Search: "skip", "tml", "sid" and SearchWord "search"; gallery: "gskip",
  // "gtmpl", "gid" (SearchWord unchanged).
  void SetNavigationType(TXnNavigationType Value);
  const std::string& SkipWord() const { return skip_word_; }
  const std::string& TemplateWord() const { return template_word_; }
  const std::string& NavObjectIdWord() const { return object_id_word_; }
  const std::string& LimitWord() const { return limit_word_; }  // never set
  const std::string& SearchWord() const { return search_word_; }
  void SetSearchWord(std::string value) { search_word_ = std::move(value); }

  // --- the list ----------------------------------------------------------
  int64_t Count() const { return count_; }
  void SetCount(int64_t value) { count_ = value; }
  int64_t Limit() const { return limit_; }  // items per page
  void SetLimit(int64_t value) { limit_ = value; }
  int64_t LimStart() const { return lim_start_; }  // 0-based first item shown
  void SetLimStart(int64_t value) { lim_start_ = value; }
  int64_t MaxNavPageView() const { return max_nav_page_view_; }  // default 10
  void SetMaxNavPageView(int64_t value) { max_nav_page_view_ = value; }

  // --- what the links carry -------------------------------------------------
  int64_t CurrentPage() const { return current_page_; }
  void SetCurrentPage(int64_t value) { current_page_ = value; }
  int64_t ObjectId() const { return object_id_; }
  void SetObjectId(int64_t value) { object_id_ = value; }
  int64_t TmplId() const { return tmpl_id_; }
  void SetTmplId(int64_t value) { tmpl_id_ = value; }
  const std::string& CgiPath() const { return cgi_path_; }
  void SetCgiPath(std::string value) { cgi_path_ = std::move(value); }
  const std::string& SearchStr() const { return search_str_; }
  void SetSearchStr(std::string value) { search_str_ = std::move(value); }
  const std::string& Lang() const { return lang_; }
  void SetLang(std::string value) { lang_ = std::move(value); }
  int64_t Vs() const { return vs_; }
  void SetVs(int64_t value) { vs_ = value; }
  int64_t Pm() const { return pm_; }
  void SetPm(int64_t value) { pm_ = value; }

  // --- look ------------------------------------------------------------
  // Link texts; empty ones become "Previous" and "Next" at Build.
  const std::string& StrPrevious() const { return str_previous_; }
  void SetStrPrevious(std::string value) { str_previous_ = std::move(value); }
  const std::string& StrNext() const { return str_next_; }
  void SetStrNext(std::string value) { str_next_ = std::move(value); }
  const std::string& LinkStyle() const { return link_style_; }
  void SetLinkStyle(std::string value) { link_style_ = std::move(value); }
  const std::string& NonLinkStyle() const { return non_link_style_; }
  void SetNonLinkStyle(std::string value) { non_link_style_ = std::move(value); }
  int ImgIndent() const { return img_indent_; }
  void SetImgIndent(int value) { img_indent_ = value; }
  int ImgWidth() const { return img_width_; }
  void SetImgWidth(int value) { img_width_ = value; }
  int ImgHeight() const { return img_height_; }
  void SetImgHeight(int value) { img_height_ = value; }
  // Pictures of the previous and next links: normal, over, disabled.
  // Setting the normal one to 0 clears the other two.
  int64_t ImgPrevn() const { return img_prev_n_; }
  void SetImgPrevn(int64_t Value);
  int64_t ImgPrevs() const { return img_prev_s_; }
  void SetImgPrevs(int64_t value) { img_prev_s_ = value; }
  int64_t ImgPrevd() const { return img_prev_d_; }
  void SetImgPrevd(int64_t value) { img_prev_d_ = value; }
  int64_t ImgNextn() const { return img_next_n_; }
  void SetImgNextn(int64_t Value);
  int64_t ImgNexts() const { return img_next_s_; }
  void SetImgNexts(int64_t value) { img_next_s_ = value; }
  int64_t ImgNextd() const { return img_next_d_; }
  void SetImgNextd(int64_t value) { img_next_d_ = value; }

  // --- output of the last Build ----------------------------------------
  const std::string& Indent() const { return indent_; }
  const std::string& PreviousObject() const { return previous_object_; }
  const std::string& MiddleObject() const { return middle_object_; }
  const std::string& NextObject() const { return next_object_; }

  TXnNavigatePrevEvent OnNavigatePrevious;
  TXnNavigateNextEvent OnNavigateNext;
  TXnNavigateMiddleEvent OnNavigateMiddle;

  // Computes the three parts, stores them and fires OnNavigatePrevious,
  // OnNavigateNext and OnNavigateMiddle in this order with ObjectId. Nothing
  // happens (no output, no events) unless both links are set.
  void Build();
  // The address of the list page that starts at item `Skip`.
  void PageUrl(int64_t Skip, std::string& Result) const;

 private:
  // "<a class=.. href=..>text</a>" to the page starting at `skip`.
  std::string TextLink(const std::string& text, int64_t skip) const;
  // The previous or next picture, linked to `skip` and rolling over to
  // `over` when that is set.
  std::string PictureLink(int64_t normal, int64_t over, const std::string& text, int64_t skip) const;
  std::string Picture(int64_t id, const std::string& text, const std::string& extra) const;
  std::string Ellipsis() const { return indent_ + "&#8230;" + indent_; }

  TXnTagUtils* tag_utils_ = nullptr;
  TXnHttpCoder* http_coder_ = nullptr;
  TXnNavigationType type_ = xnntSEARCH;
  std::string skip_word_, template_word_, object_id_word_, limit_word_, search_word_;
  int64_t count_ = 0;
  int64_t limit_ = 0;
  int64_t lim_start_ = 0;
  int64_t max_nav_page_view_ = 10;
  int64_t current_page_ = 0;
  int64_t object_id_ = 0;
  int64_t tmpl_id_ = 0;
  std::string cgi_path_, search_str_, lang_;
  int64_t vs_ = 0;
  int64_t pm_ = 0;
  std::string str_previous_, str_next_, link_style_, non_link_style_;
  int img_indent_ = 0;
  int img_width_ = 0;
  int img_height_ = 0;
  int64_t img_prev_n_ = 0, img_prev_s_ = 0, img_prev_d_ = 0;
  int64_t img_next_n_ = 0, img_next_s_ = 0, img_next_d_ = 0;
  std::string indent_, previous_object_, middle_object_, next_object_;
};

}  // namespace lumen
