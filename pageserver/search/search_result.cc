// The result table of TXnSearchMachine: info, rules, hit rows with the
// pages of each hit, the navigation of the result pages and the signature.
#include <algorithm>

#include "foundation/http_coder.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/search/search_machine.h"
#include "pageserver/widgets/gallery.h"
#include "pageserver/widgets/navigation.h"

namespace lumen {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

const char* const kVAlign[] = {"top", "middle", "baseline", "bottom"};

}  // namespace

std::string TXnSearchMachine::Mnemo(const std::string& text) {
  if (!OnSearchMnemo) return SearchMnemo(text);
  std::string out = text;
  OnSearchMnemo(*this, out);
  return out;
}

std::string TXnSearchMachine::Indent() const {
  if (ImgIndent < 1) return "&nbsp;";
  return Element("img", {"border=0", "height=1", "width=" + Num(ImgIndent), "src=img?n=0"}, "");
}

std::string TXnSearchMachine::ClassAttr(const std::string& css) const {
  if (!UseCss) return {};
  std::string name = css;
  std::erase(name, '.');
  return name;
}

std::string TXnSearchMachine::Element(const char* name, const std::vector<std::string>& attrs,
                                      const std::string& content) const {
  // Pictures are the only empty elements written.
  const bool close = std::string_view(name) != "img";
  return XnTagUtils->SetTagData(name, content, close, &attrs);
}

std::string TXnSearchMachine::Row(const std::string& css, const std::string& content) const {
  std::vector<std::string> attrs;
  if (const std::string c = ClassAttr(css); !c.empty()) attrs.push_back("class=" + c);
  return "<tr>" + Element("td", attrs, content) + "</tr>";
}

std::string TXnSearchMachine::PageAddress(int64_t page) const {
  return CgiPath + "/page?lg=" + Lang + "&id=" + Num(page);
}

// --- the table -------------------------------------------------------------------

void TXnSearchMachine::GetResultHtml(std::string& Html) {
  Html.clear();
  if (!XnTagUtils) return;
  if (found_.empty()) {
    std::vector<std::string> attrs;
    if (const std::string c = ClassAttr(CssNoRecords); !c.empty()) attrs.push_back("class=" + c);
    Html = Element("p", attrs, Mnemo(StrNoRecords));
    return;
  }
  std::string rows;
  if (OutPutResult & XnBit(xnoprInfo)) rows += InfoRow();
  if (OutPutResult & XnBit(xnoprHorizLine)) rows += RuleRow();
  PrefetchHitPages();
  for (size_t i = 0; i < found_.size(); ++i) AppendHitRows(rows, i);
  if (OutPutResult & XnBit(xnoprHorizLine)) rows += RuleRow();
  if (UseEmbeded) rows += EmbeddedNavigationRow();
  if (OutPutResult & XnBit(xnoprPoweredBy)) rows += Row(CssInfo, "LumenforgeSearchMachine v2.0");
  Html = Element("table", TabFormat, rows);
  BuildNavigation();
}

std::string TXnSearchMachine::InfoRow() {
  // The typed words are shown, never run as markup; SearchText itself stays
  // as typed for the links and the log.
  std::vector<std::string> attrs;
  if (const std::string c = ClassAttr(CssSearchString); !c.empty()) attrs.push_back("class=" + c);
  return Row(CssInfo, StrYourSearch + " " + Element("span", attrs, Mnemo(SearchText)) + " " + StrFound + " " +
                          GetItemsText(total_));
}

std::string TXnSearchMachine::RuleRow() const {
  std::string rule;
  HorRule.GetHtml(rule);
  return "<tr><td>" + rule + "</td></tr>";
}

std::string TXnSearchMachine::EmbeddedNavigationRow() const {
  std::vector<std::string> attrs;
  if (const std::string c = ClassAttr(CssInfo); !c.empty()) attrs.push_back("class=" + c);
  attrs.push_back("align=center");
  if (ImgVetAlign >= 1 && ImgVetAlign <= 4) attrs.push_back(std::string("valign=") + kVAlign[ImgVetAlign - 1]);
  return "<tr>" + Element("td", attrs, "<#navprev=0>" + Indent() + "<#navmiddle=0>" + Indent() + "<#navnext=0>") +
         "</tr>";
}

void TXnSearchMachine::BuildNavigation() {
  if (!XnNavigation) return;
  TXnNavigation& nav = *XnNavigation;
  nav.SetNavigationType(xnntSEARCH);
  nav.SetObjectId(0);
  nav.SetImgPrevn(ImgPrevn);
  nav.SetImgPrevs(ImgPrevs);
  nav.SetImgPrevd(ImgPrevd);
  nav.SetImgNextn(ImgNextn);
  nav.SetImgNexts(ImgNexts);
  nav.SetImgNextd(ImgNextd);
  nav.SetImgIndent(ImgIndent);
  nav.SetImgWidth(ImgWidth);
  nav.SetImgHeight(ImgHeight);
  nav.SetMaxNavPageView(MaxNavPageView);
  nav.SetLang(Lang);
  nav.SetSearchStr(SearchText);
  nav.SetLinkStyle(ClassAttr(CssUrl));
  nav.SetNonLinkStyle(ClassAttr(CssNonLinkStyle));
  nav.SetTmplId(ParseRequestId(SearchTmplIndex).value_or(0));
  nav.SetCgiPath(CgiPath);
  nav.SetStrPrevious(StrPrevios);
  nav.SetStrNext(StrNext);
  nav.SetCount(total_);
  nav.SetLimit(std::max<int64_t>(1, Limit));
  nav.SetLimStart(std::max<int64_t>(0, LimStart));
  nav.SetVs(Vs);
  nav.SetPm(Pm);
  nav.Build();
}

// --- hit rows --------------------------------------------------------------------

void TXnSearchMachine::PrefetchHitPages() {
  pages_of_.clear();
  gallery_places_.clear();
  std::string ids, text_ids;
  for (const TXnFoundDataItem& record : found_) {
    if (record.kind == 0) continue;
    const std::string id = Num(record.id);
    ids += (ids.empty() ? "" : ",") + id;
    if (record.kind == 1 && record.gallery) text_ids += (text_ids.empty() ? "" : ",") + id;
  }
  const bool links = XnUsed && !ids.empty();
  const bool titles = OutPutResult & XnBit(xnoprTitle);
  const bool names = links && titles && OnSearchTitleRows && !TablePage.empty();
  // One statement of up to two parts. The links of every record, each with
  // the name parts of the page it links to when titles are listed (a link
  // without such a page comes once with nulls); the gallery places of the
  // text records, their link columns null. Rows come by link, then by
  // language and part of the page; the places, before every link, by
  // position. Columns: link, record, page (or gallery), the page's id,
  // language, part (or position) and name; each stored value keeps a column
  // of its own or shares one with a number, so no value is converted to
  // another column's type.
  std::string sql;
  auto add = [&sql](const std::string& part) { sql += (sql.empty() ? "" : " union all ") + part; };
  if (links) {
    add(names ? "select u.id, u.uid, u.did, p.id, p.lang, p.queue, p.name from " + TableUsed + " u left join " +
                    TablePage + " p on p.id = u.did where u.uid in (" + ids + ")"
              : "select id, uid, did, null, null, null, null from " + TableUsed + " where uid in (" + ids + ")");
  }
  if (XnGallery && !text_ids.empty()) {
    add("select null, di, idf, null, null, sn, null from " + TableGalleryDetail + " where di in (" + text_ids + ")");
  }
  std::vector<TXnSearchTitleRow> name_rows;
  // A page linked more than once gives its name parts once: the copies say
  // the same.
  std::set<int64_t> named;
  std::optional<std::string> named_by;  // the link whose page's parts are taken
  TXnRun* run = XnRun1 ? XnRun1 : XnRun;
  if (!sql.empty()) {
    // The key's statistics, not a look into the key per listed id: the plan
    // is the same for a page of hits, and the looks cost more than the read.
    if (auto rows = run->ReadRows("SET STATEMENT eq_range_index_dive_limit = 1 FOR " + sql + " order by 1, 5, 6")) {
      for (size_t r = 0; r < rows->RowCount(); ++r) {
        if (rows->IsNull(r, 0)) {
          const std::optional<int64_t> di = ParseRequestId(rows->Value(r, 1));
          if (!di) continue;
          // The first place in position order is the one a hit links to.
          gallery_places_.emplace(*di, std::make_pair(ParseRequestId(rows->Value(r, 2)).value_or(0),
                                                      ParseRequestId(rows->Value(r, 5)).value_or(0)));
          continue;
        }
        const std::string link = rows->Value(r, 0);
        const std::optional<int64_t> uid = ParseRequestId(rows->Value(r, 1));
        const std::optional<int64_t> page = ParseRequestId(rows->Value(r, 2));
        if (uid && page) {
          std::vector<int64_t>& pages = pages_of_[*uid];
          // A page that shows the text in several languages is one page.
          if (std::find(pages.begin(), pages.end(), *page) == pages.end()) pages.push_back(*page);
        }
        if (rows->IsNull(r, 3)) continue;
        const std::optional<int64_t> id = ParseRequestId(rows->Value(r, 3));
        if (!id) continue;
        if (named_by != link && named.insert(*id).second) named_by = link;
        if (named_by != link) continue;
        name_rows.push_back({*id, rows->Value(r, 6), rows->Value(r, 4), ParseRequestId(rows->Value(r, 5)).value_or(0)});
      }
    }
  }
  if (names) {
    std::vector<int64_t> pages;
    std::set<int64_t> seen;
    for (const auto& [record, listed] : pages_of_) {
      for (int64_t page : listed) {
        if (seen.insert(page).second) pages.push_back(page);
      }
    }
    if (!pages.empty()) OnSearchTitleRows(*this, pages, name_rows);
  }
}

std::vector<int64_t> TXnSearchMachine::PagesOf(int64_t id) const {
  const auto it = pages_of_.find(id);
  return it == pages_of_.end() ? std::vector<int64_t>() : it->second;
}

std::string TXnSearchMachine::TitleRow(const std::string& number, const std::string& title,
                                       const std::string& address) {
  if (address.empty() || !(OutPutResult & XnBit(xnoprUrl))) return Row(CssTitle, number + title);
  std::vector<std::string> attrs;
  if (const std::string c = ClassAttr(CssUrl); !c.empty()) attrs.push_back("class=" + c);
  std::vector<std::string> link = attrs;
  link.push_back("href=" + address);
  return "<tr>" + Element("td", attrs, Element("a", link, number + title)) + "</tr>";
}

void TXnSearchMachine::AppendHitRows(std::string& rows, size_t index) {
  const TXnFoundDataItem& record = found_[index];
  const int64_t n = std::max<int64_t>(0, LimStart) + static_cast<int64_t>(index) + 1;
  const std::string number = NumberSearchResult ? Num(n) + ". " : std::string();
  const bool title_rows = OutPutResult & XnBit(xnoprTitle);
  const bool text_rows = (OutPutResult & XnBit(xnoprText)) && (SearchStrategy & XnBit(xnssText));
  std::string shown;

  if (record.kind == 0) {
    if (!title_rows) return;
    FindHits(record.titlev);
    HighlightText(record.titlev, shown, false, CssTitleHit);
    rows += TitleRow(number, shown, PageAddress(record.id));
    return;
  }

  const std::vector<int64_t> pages = PagesOf(record.id);
  const int64_t count = static_cast<int64_t>(pages.size());
  const int64_t limit = std::max<int64_t>(1, PLimit);
  // An offset past the last page lists nothing and links back.
  const int64_t first = n == PIndex ? std::clamp<int64_t>(PLimStart, 0, count) : 0;

  // A gallery item is also reached through the gallery page that holds it.
  std::string gallery, gallery_tmpl, gallery_page, gallery_skip;
  const auto at_place = record.kind == 1 && XnGallery ? gallery_places_.find(record.id) : gallery_places_.end();
  const bool in_gallery = at_place != gallery_places_.end() &&
                          XnGallery->FindItemAt(gallery, gallery_tmpl, at_place->second.first, at_place->second.second,
                                                gallery_page, gallery_skip, true) &&
                          ParseRequestId(gallery_page).has_value();
  // The gallery page's name parts, when they came with the gallery's read,
  // name it as the links' names do.
  if (in_gallery && title_rows && OnSearchTitleRows && XnGallery->PageNames()) {
    const int64_t page = *ParseRequestId(gallery_page);
    std::vector<TXnSearchTitleRow> names;
    for (const TXnGalleryPageName& part : *XnGallery->PageNames())
      names.push_back({page, part.name, part.lang, part.queue});
    OnSearchTitleRows(*this, {page}, names);
  }

  auto listed_page = [&](int64_t page, int64_t position, const std::string& extra) {
    std::string title;
    bool exists = true;
    if (OnSearchTitle) OnSearchTitle(*this, page, title, exists);
    if (!exists) return;  // no link to a page that is gone
    if (title.empty()) title = "No title";
    const std::string place = count + (in_gallery ? 1 : 0) >= 2 ? number + Num(position) + ". " : number;
    FindHits(title);
    std::string marked;
    HighlightText(title, marked, false, CssTitleHit);
    rows += TitleRow(place, marked, PageAddress(page) + extra);
  };
  if (title_rows) {
    for (int64_t k = first; k < count && k < first + limit; ++k) listed_page(pages[static_cast<size_t>(k)], k + 1, "");
    if (in_gallery && first == 0) {
      listed_page(*ParseRequestId(gallery_page), count + 1,
                  "&gid=" + gallery + "&gtmpl=" + gallery_tmpl + "&gskip=" + gallery_skip);
    }
  }

  if (!text_rows || (count == 0 && !in_gallery)) return;
  if (record.kind >= 2) rows += Row(CssDescrKeyw, record.kind == 2 ? DescriptionString : KeywordString);
  FindHits(record.textv);
  HighlightText(record.textv, shown, true, CssTextHit);
  rows += Row(CssText, shown);
  if (count > limit) rows += HitNavigationRow(n, count, first);
}

// --- the page navigation of one hit ----------------------------------------------------

std::string TXnSearchMachine::HitAddress(int64_t number, int64_t offset) const {
  TXnHttpCoder coder;
  return "search?" + SearchTmpl + "=" + SearchTmplIndex + "&" + SkipWord + "=" + Num(std::max<int64_t>(0, LimStart)) +
         "&" + PIndexWord + "=" + Num(number) + "&" + PSkipWord + "=" + Num(offset) + "&" + SearchWords + "=" +
         (HttpCoder ? *HttpCoder : coder).HttpEncoder(SearchText) + (Lang.empty() ? "" : "&lg=" + Lang);
}

std::string TXnSearchMachine::HitLink(int64_t number, int64_t offset, const std::string& content) const {
  std::vector<std::string> attrs;
  if (const std::string c = ClassAttr(CssNavigate); !c.empty()) attrs.push_back("class=" + c);
  attrs.push_back("href=" + HitAddress(number, offset));
  return Element("a", attrs, content);
}

std::string TXnSearchMachine::NavigationPicture(int64_t id, int64_t over, const std::string& text) const {
  std::vector<std::string> attrs = {"src=img?n=" + Num(id), "title=" + text,          "alt=" + text,
                                    "border=0",             "height=" + Num(ImgHeight), "width=" + Num(ImgWidth)};
  if (over != 0) attrs.push_back("<#swap=" + Num(over) + ">");
  return Element("img", attrs, "");
}

std::string TXnSearchMachine::HitNavigationRow(int64_t number, int64_t pages, int64_t current) {
  const int64_t limit = std::max<int64_t>(1, PLimit);
  const int64_t groups = (pages + limit - 1) / limit;
  const int64_t group = current / limit;
  const std::string indent = Indent();
  const std::string ellipsis = indent + "&#8230;" + indent;

  int64_t from = 1, to = groups;
  bool leading = false, trailing = false;
  if (OutPutResult & XnBit(xnoprMaxNavPage)) {
    const int64_t half = MaxNavPageView / 2;
    from = std::max<int64_t>(1, group - half + 1);
    to = group + half + 1;
    if (from == 1 && to < groups && MaxNavPageView > to - from) to = MaxNavPageView;
    to = std::min(to, groups);
    if (to == groups) {
      if (MaxNavPageView > to - from) from = std::max<int64_t>(1, groups - MaxNavPageView + 1);
    } else {
      trailing = true;
    }
    leading = from > 1;
  }

  std::string numbers;
  for (int64_t g = from; g <= to; ++g) {
    const int64_t offset = (g - 1) * limit;
    numbers += (offset == current ? Num(g) : HitLink(number, offset, Num(g))) + indent;
  }

  // A link's own address with the picture or the text inside.
  auto step_link = [&](int64_t offset, int64_t picture, int64_t over, const std::string& text) {
    if (picture == 0) return HitLink(number, offset, text);
    return Element("a", {"href=" + HitAddress(number, offset), "title=" + text},
                   NavigationPicture(picture, over, text));
  };
  std::string previous, next;
  if (current == 0 && ImgPrevd != 0) previous = NavigationPicture(ImgPrevd, 0, StrPrevios) + indent;
  if (current > 0) previous = step_link(std::max<int64_t>(0, current - limit), ImgPrevn, ImgPrevs, StrPrevios) + indent;
  if (group >= groups - 1 && ImgNextd != 0) next = indent + NavigationPicture(ImgNextd, 0, StrNext);
  if (group < groups - 1) next = indent + step_link(current + limit, ImgNextn, ImgNexts, StrNext);

  std::vector<std::string> attrs;
  if (const std::string c = ClassAttr(CssNavigate); !c.empty()) attrs.push_back("class=" + c);
  if (ImgVetAlign >= 1 && ImgVetAlign <= 4) attrs.push_back(std::string("valign=") + kVAlign[ImgVetAlign - 1]);
  return "<tr>" +
         Element("td", attrs,
                 previous + (leading ? ellipsis : "") + numbers + (trailing ? ellipsis : "") + next) +
         "</tr>";
}

}  // namespace lumen
