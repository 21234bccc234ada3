/*
 * Builds the previous, numbered and next links for a list shown in pages, either search results or
 * a gallery. The navigation type selects the parameter words, PageUrl combines them with the
 * current settings into an address, and the link helpers wrap that address in text or picture
 * tags. Build works from the start offset, page size and total count, stores the three pieces in
 * fields and then hands each to its handler.
 */
#include "pageserver/widgets/navigation.h"

#include <algorithm>
#include <vector>

#include "foundation/http_coder.h"
#include "foundation/tag_utils.h"

namespace lumen {
namespace {

// Words of the links by kind of list: skip, template, object id.
struct NavigationWords {
  TXnNavigationType type;
  const char* skip;
  const char* tmpl;
  const char* object_id;
};

constexpr NavigationWords kWords[] = {
    {xnntSEARCH, "skip", "tml", "sid"},
    {xnntGALLERY, "gskip", "gtmpl", "gid"},
};

std::string Num(int64_t n) { return std::to_string(n); }

}  // namespace

TXnNavigation::TXnNavigation() { SetNavigationType(xnntSEARCH); }

// A type without a row in kWords keeps the previous words. Choosing the search type also puts the
// search word back to "search", so a custom word must be set afterwards.
void TXnNavigation::SetNavigationType(TXnNavigationType Value) {
  type_ = Value;
  for (const NavigationWords& w : kWords) {
    if (w.type != Value) continue;
    skip_word_ = w.skip;
    template_word_ = w.tmpl;
    object_id_word_ = w.object_id;
  }
  if (Value == xnntSEARCH) search_word_ = "search";
}

// Without a normal picture the link falls back to text, so the other two states are dropped with
// it.
void TXnNavigation::SetImgPrevn(int64_t Value) {
  img_prev_n_ = Value;
  if (Value == 0) img_prev_s_ = img_prev_d_ = 0;
}

void TXnNavigation::SetImgNextn(int64_t Value) {
  img_next_n_ = Value;
  if (Value == 0) img_next_s_ = img_next_d_ = 0;
}

// A gallery address looks like /page?id=5&gid=3&gtmpl=2&gskip=20, where the last number is an item
// offset, not a page number.
void TXnNavigation::PageUrl(int64_t Skip, std::string& Result) const {
  if (type_ == xnntSEARCH) {
    const std::string query = http_coder_ ? http_coder_->HttpEncoder(search_str_) : search_str_;
    Result = cgi_path_ + "/search?" + search_word_ + "=" + query + "&" + template_word_ + "=" +
             Num(tmpl_id_) + "&" + skip_word_ + "=" + Num(Skip);
  } else {
    Result = cgi_path_ + "/page?id=" + Num(current_page_) + "&" + object_id_word_ + "=" +
             Num(object_id_) + "&" + template_word_ + "=" + Num(tmpl_id_) + "&" + skip_word_ + "=" +
             Num(Skip);
  }
  if (!lang_.empty()) Result += "&lg=" + lang_;
  // Menu structure and entry are passed on only as a pair.
  if (vs_ > 0 && pm_ > 0) Result += "&vs=" + Num(vs_) + "&pm=" + Num(pm_);
}

std::string TXnNavigation::TextLink(const std::string& text, int64_t skip) const {
  std::string url;
  PageUrl(skip, url);
  std::vector<std::string> attrs;
  if (!link_style_.empty()) attrs.push_back("class=" + link_style_);
  attrs.push_back("href=" + url);
  return tag_utils_->SetTagData("a", text, true, &attrs);
}

std::string TXnNavigation::Picture(int64_t id, const std::string& text,
                                   const std::string& extra) const {
  std::vector<std::string> attrs = {"src=img?n=" + Num(id), "border=0",
                                    "height=" + Num(img_height_), "width=" + Num(img_width_),
                                    "title=" + text, "alt=" + text};
  if (!extra.empty()) attrs.push_back(extra);
  return tag_utils_->SetTagData("img", "", false, &attrs);
}

// A picture number of 0 means a text link. The over picture travels as a swap placeholder among
// the image's attributes.
std::string TXnNavigation::PictureLink(int64_t normal, int64_t over, const std::string& text,
                                       int64_t skip) const {
  if (normal == 0) return TextLink(text, skip);
  std::string url;
  PageUrl(skip, url);
  const std::string swap = over != 0 ? "<#swap=" + Num(over) + ">" : std::string();
  return "<a href=\"" + url + "\" title=\"" + text + "\">" + Picture(normal, text, swap) + "</a>";
}

void TXnNavigation::Build() {
  // Returns before anything is cleared, so earlier results stay and no handler runs.
  if (!tag_utils_ || !http_coder_) return;
  if (img_indent_ < 1) {
    indent_ = "&nbsp;";
  } else {
    const std::vector<std::string> attrs = {"border=0", "height=1", "width=" + Num(img_indent_),
                                            "src=img?n=0"};
    indent_ = tag_utils_->SetTagData("img", "", false, &attrs);
  }
  // The fallback texts are stored in the fields and so remain for later calls.
  if (str_previous_.empty()) str_previous_ = "Previous";
  if (str_next_.empty()) str_next_ = "Next";
  previous_object_.clear();
  middle_object_.clear();
  next_object_.clear();

  // A page size below 1 has no pages to number.
  if (limit_ >= 1 && !(lim_start_ == 0 && limit_ >= count_)) {
    // Pages count from 1 but current counts from 0: 45 items at 10 a page give 5 pages, and start
    // 20 gives current 2, which is page 3.
    const int64_t pages = (count_ + limit_ - 1) / limit_;
    const int64_t current = lim_start_ / limit_;
    const int64_t half = max_nav_page_view_ / 2;
    int64_t written = -1;  // number of the current page once written

    std::string leading, numbers, trailing;
    // A list that fits on one page gets here only with a start above 0; it then has no numbers,
    // just a way back.
    if (count_ > limit_) {
      // The window is centred on the current page: with a view of 10 and start 100 at 10 a page,
      // it runs from 6 to 16 around page 11.
      int64_t from = std::max<int64_t>(1, current - half + 1);
      int64_t to = current + half + 1;
      // Near the beginning the window is cut on the left, so it is widened to the full view: on
      // page 1 of 20, 1 to 6 becomes 1 to 10.
      if (max_nav_page_view_ > to - from && from == 1 && to < pages) to = max_nav_page_view_;
      to = std::min(to, pages);
      if (to == pages) {
        // The same at the end: on page 20 of 20, 15 to 20 becomes 11 to 20.
        if (max_nav_page_view_ > to - from) from = std::max<int64_t>(1, pages - max_nav_page_view_ + 1);
      } else {
        trailing = Ellipsis();
      }
      if (from != 1) leading = Ellipsis();

      for (int64_t n = from; n <= to; ++n) {
        if (n > from) numbers += indent_;
        // The current page is plain text instead of a link. Only a start that falls exactly on a
        // page boundary matches a number.
        if ((n - 1) * limit_ == lim_start_) {
          std::vector<std::string> attrs;
          if (!non_link_style_.empty()) attrs.push_back("class=" + non_link_style_);
          numbers += non_link_style_.empty() ? Num(n) : tag_utils_->SetTagData("span", Num(n), true, &attrs);
          written = n;
        } else {
          numbers += TextLink(Num(n), (n - 1) * limit_);
        }
      }
    }

    // On the first page the down picture stands without a link; with no such picture the piece
    // stays empty.
    if (lim_start_ == 0 && img_prev_d_ != 0) previous_object_ = Picture(img_prev_d_, str_previous_, "");
    // A start inside the first page still goes back to the first page.
    if (lim_start_ > 0) {
      previous_object_ = PictureLink(img_prev_n_, img_prev_s_, str_previous_,
                                     std::max<int64_t>(0, lim_start_ - limit_));
    }
    if (written == pages && img_next_d_ != 0) next_object_ = Picture(img_next_d_, str_next_, "");
    // Needs the current page's number, so nothing is written while it is still -1 or on the last
    // page.
    if (written != -1 && written < pages) {
      next_object_ = PictureLink(img_next_n_, img_next_s_, str_next_, lim_start_ + limit_);
    }
    middle_object_ = leading + numbers + trailing;
  }

  // Handlers run last, when all three pieces are complete, and also when there was nothing to page
  // and the pieces are empty.
  if (OnNavigatePrevious) OnNavigatePrevious(*this, object_id_, previous_object_);
  if (OnNavigateNext) OnNavigateNext(*this, object_id_, next_object_);
  if (OnNavigateMiddle) OnNavigateMiddle(*this, object_id_, middle_object_);
}

}  // namespace lumen
