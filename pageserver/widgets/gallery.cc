/*
 * Stores a gallery's items, renders one page of it and finds the page that shows a given item. An
 * upload gathers ids in a pending list and writes them with numbered positions; rendering turns a
 * range of those positions into a table and, without rotation, navigation. Searching goes from an
 * item to its gallery and position, then to the text whose placeholder names the gallery, the
 * template in that placeholder and the page using the text. Answers about a gallery are cached,
 * and two flags record when the keyed read cannot serve.
 */
#include "pageserver/widgets/gallery.h"

#include <algorithm>

#include "foundation/run.h"
#include "foundation/tag_param_replace.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"
#include "pageserver/request/gallery_text_index.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/widgets/navigation.h"

namespace lumen {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

// Rounds up for a >= 0 and b > 0: 10 items at 4 per page give 13 / 4 = 3 pages.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// The template that the first placeholder of gallery `gallery` in `text`
// names, 0 when not a number: the text may show other galleries first.
int64_t PlaceholderTemplate(const std::string& text, const std::string& gallery) {
  const std::string prefix = "<#gallery=";
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
    const size_t from = at + prefix.size();
    const size_t close = text.find('>', from);
    if (close == std::string::npos) break;
    std::string param = text.substr(from, close - from);
    std::erase(param, '"');
    const size_t semi = param.find(';');
    // The whole id is compared, so gallery 1 does not match a placeholder of gallery 12. With the
    // quotes removed, a parameter "12;4;x" gives template 4 for gallery 12, and "12;4" does too,
    // as the rest of the text is then taken.
    if (semi == std::string::npos || param.substr(0, semi) != gallery) continue;
    const size_t next = param.find(';', semi + 1);
    return StringToInteger(
        param.substr(semi + 1, next == std::string::npos ? next : next - semi - 1), 0);
  }
  return 0;
}

}  // namespace

bool TXnGallery::Linked() const {
  return run_ && tag_utils_ && tmpl_ && used_ && navigation_;
}

// SaveItems steps through the list by this value, so it must be at least 1 or its loop would not
// advance.
void TXnGallery::SetInsertIteration(int value) { insert_iteration_ = std::clamp(value, 1, 100); }

// --- upload ------------------------------------------------------------------

void TXnGallery::DeleteItems() {
  if (!run_) return;
  run_->ExecSQL("delete from " + table_detail_ + " where idf = " + Num(gallery_id_));
}

void TXnGallery::ClearItems() { pending_.clear(); }

void TXnGallery::AddItems(const std::string& Data) {
  size_t start = 0;
  for (size_t end = Data.find(';'); end != std::string::npos; end = Data.find(';', start)) {
    // Only numbers ever reach the insert statement.
    std::string_view part = std::string_view(Data).substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // A part that is dropped leaves no gap, because positions are given later from the list index:
    // "12;x;9;" stores 12 at position 1 and 9 at position 2.
    if (std::optional<int64_t> id = ParseRequestId(part)) pending_.push_back(*id);
    start = end + 1;
  }
}

// Positions count through the whole list, not within a statement: 7 items at 3 per statement go
// out as 1-3, 4-6 and 7. The pending list is kept afterwards, so ClearItems has to run before
// another upload is added, and DeleteItems before saving if the old rows are to be replaced.
void TXnGallery::SaveItems() {
  if (!run_) return;
  // One statement carries InsertIteration rows.
  for (size_t first = 0; first < pending_.size(); first += static_cast<size_t>(insert_iteration_)) {
    const size_t last = std::min(pending_.size(), first + static_cast<size_t>(insert_iteration_));
    std::string sql = "insert into " + table_detail_ + " (idf,sn,di) values ";
    for (size_t i = first; i < last; ++i) {
      if (i > first) sql += ",";
      sql += "(" + Num(gallery_id_) + "," + Num(static_cast<int64_t>(i) + 1) + "," + Num(pending_[i]) + ")";
    }
    run_->ExecSQL(sql);
  }
}

// --- rendering ---------------------------------------------------------------

int64_t TXnGallery::ItemCount(int64_t gallery_id) {
  auto rows = run_->ReadRows("select count(id) from " + table_detail_ + " where idf = " + Num(gallery_id));
  if (!rows || rows->RowCount() == 0) return 0;
  return StringToInteger(rows->Value(0, 0), 0);
}

int64_t TXnGallery::ReadItems(const std::string& sql) {
  auto rows = run_->ReadRows(sql);
  if (!rows) return 0;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    const int64_t id = ParseRequestId(rows->Value(r, 0)).value_or(0);
    // A page never shows itself among its items.
    if (id == current_page_) continue;
    items_.push_back({id, ParseRequestId(rows->Value(r, 1)).value_or(0)});
  }
  // Counts the rows read, including a row left out as the current page, so the answer can be
  // larger than the number of items added.
  return static_cast<int64_t>(rows->RowCount());
}

// MySQL's LAST_INSERT_ID(expr) returns its argument and remembers it for the connection, which is
// how an update can report the old value. With start 8, limit 4 and 10 items, 8 + 4 > 10, so the
// stored start becomes 8 + 4 - 10 = 2 and the answer is 8. Starts count from 1, like the
// positions.
int64_t TXnGallery::AdvanceRotation(int64_t total) {
  // One statement reads the old start (through LAST_INSERT_ID, offset by one
  // so that a missing row, which leaves it 0, stays apart from a start of 0)
  // and stores the next one, so two concurrent views never share a start.
  const std::string l = Num(limit_);
  const std::string t = Num(total);
  const TXnExecCount done = run_->ExecSQLWithCounts(
      "update " + table_name_ + " set r = if(last_insert_id(r + 1) - 1 + " + l + " > " + t + ", r + " + l +
      " - " + t + ", r + " + l + ") where id = " + Num(gallery_id_));
  if (!done.executed || done.last_insert_id == 0) return -1;
  return static_cast<int64_t>(done.last_insert_id) - 1;
}

int64_t TXnGallery::LoadItems() {
  items_.clear();
  if (!run_ || !tmpl_) return 0;
  const int64_t total = ItemCount(gallery_id_);
  const std::string select = "select di, sn from " + table_detail_ + " where idf = " + Num(gallery_id_);
  // Without rotation the range comes from the caller's 0-based start: start 8 and limit 4 read
  // positions 9 to 12. The answer is the total, not the rows read, because the navigation needs it
  // to work out its pages.
  if (!tmpl_->AutoRotation()) {
    ReadItems(select + " and sn between " + Num(lim_start_ + 1) + " and " + Num(lim_start_ + limit_) +
              " order by sn");
    return total;
  }

  auto stored = run_->ReadRows("select r from " + table_name_ + " where id = " + Num(gallery_id_));
  // Only the presence of the row matters here. The start itself must come from AdvanceRotation,
  // since a concurrent view could already have taken a value read by this query.
  if (!stored || stored->RowCount() != 1) return 0;
  const int64_t r = AdvanceRotation(total);
  if (r < 0) return 0;
  // The stored start is 1-based and the member 0-based, so start 8 is kept as 7.
  lim_start_ = r - 1;
  const int64_t end = r + limit_;
  const int64_t overflow = total < end ? end - total : 0;
  if (overflow == 0) {
    return ReadItems(select + " and sn between " + Num(r) + " and " + Num(r + limit_ - 1) + " order by sn");
  }
  // The page runs past the last item and goes on from the first. With start 8, limit 4 and 10
  // items, `end` is 12 and `overflow` is 2: this reads positions 8 to 10 and the next query
  // position 1. With start 7, `overflow` is 1 and the second range, 1 to 0, is empty.
  int64_t count = ReadItems(select + " and sn between " + Num(r) + " and " + Num(total) + " order by sn");
  count += ReadItems(select + " and sn between 1 and " + Num(overflow - 1) + " order by sn");
  return count;
}

// The template must already be loaded, as its rows, columns and navigation settings are used as
// they stand. Without every link the function returns before clearing, so `Html` keeps its old
// content.
int64_t TXnGallery::Render(std::string& Html) {
  if (!Linked()) return 0;
  Html.clear();
  tag_utils_->ClearPrepTagAttr();
  // Has to be set before LoadItems, which builds its position ranges from it. A template of 3 rows
  // and 4 columns gives 12.
  limit_ = static_cast<int64_t>(tmpl_->RowsNum()) * tmpl_->ColumnsNum();
  // A template without rows or columns has no page to show.
  if (tmpl_->RowsNum() <= 0 || tmpl_->ColumnsNum() <= 0) {
    items_.clear();
    return 0;
  }
  const int64_t count = LoadItems();
  // Runs after LoadItems because a rotating gallery changes the start there.
  tmpl_->BuildTable(lim_start_, items_, Html, count);
  if (tmpl_->AutoRotation()) return count;

  TXnNavigation& nav = *navigation_;
  nav.SetNavigationType(xnntGALLERY);
  nav.SetImgIndent(tmpl_->ImgIndent());
  nav.SetImgHeight(tmpl_->ImgHeight());
  nav.SetImgWidth(tmpl_->ImgWidth());
  nav.SetImgPrevn(tmpl_->ImgPrevn());
  nav.SetImgPrevd(tmpl_->ImgPrevd());
  nav.SetImgPrevs(tmpl_->ImgPrevs());
  nav.SetImgNextn(tmpl_->ImgNextn());
  nav.SetImgNextd(tmpl_->ImgNextd());
  nav.SetImgNexts(tmpl_->ImgNexts());
  nav.SetMaxNavPageView(tmpl_->MaxNavPageView());
  nav.SetLinkStyle(tmpl_->LinkStyle());
  nav.SetNonLinkStyle(tmpl_->NonLinkStyle());
  nav.SetStrPrevious(tmpl_->StrPrevios());
  nav.SetStrNext(tmpl_->StrNext());
  nav.SetLang(lang_);
  nav.SetCurrentPage(current_page_);
  nav.SetObjectId(gallery_id_);
  nav.SetTmplId(template_id_);
  nav.SetCgiPath(cgi_path_);
  nav.SetCount(count);
  nav.SetLimit(limit_);
  nav.SetLimStart(lim_start_);
  nav.SetVs(vs_);
  nav.SetPm(pm_);
  nav.Build();

  const std::string g = Num(gallery_id_);
  ReplaceText(Html, "<#gallerynavigation>",
              "<#navprev=" + g + ">" + nav.Indent() + "<#navmiddle=" + g + ">" + nav.Indent() + "<#navnext=" + g + ">",
              TXnReplaceFlags{});
  return count;
}

// --- search ------------------------------------------------------------------

bool TXnGallery::GetItemPlaces(std::vector<std::string>& Galleries, std::vector<std::string>& Positions,
                               int64_t ItemId) {
  Galleries.clear();
  Positions.clear();
  if (!run_) return false;
  // The order is by position across all galleries, so the first entry is the item's smallest
  // position: at 5 in gallery 2 and at 1 in gallery 9, gallery 9 comes first. Both lists share one
  // index.
  auto rows = run_->ReadRows("select idf,sn from " + table_detail_ + " where di = " + Num(ItemId) + " order by sn");
  if (!rows) return false;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    Galleries.push_back(rows->Value(r, 0));
    Positions.push_back(rows->Value(r, 1));
  }
  return !Galleries.empty();
}

int64_t TXnGallery::FindGalleryText(int64_t GalleryId, int64_t& TmplId) {
  int64_t items = 0;
  return FindGalleryText(GalleryId, TmplId, items);
}

int64_t TXnGallery::FindGalleryText(int64_t GalleryId, int64_t& TmplId, int64_t& Items) {
  TmplId = 0;
  Items = 0;
  if (!run_) return -1;
  const std::string g = Num(GalleryId);
  // The texts that show the gallery in part order, and one row (its second
  // column null, so it sorts first) with the count of its items: through
  // the key of the galleries the texts name where the site has it.
  std::unique_ptr<MysqlResult> hit;
  const std::string suffix = table_text_.rfind("text", 0) == 0 ? table_text_.substr(4) : std::string();
  // The keyed statement takes only the suffix, so the table name must begin with "text"; other
  // names and negative ids go straight to the scan below.
  const bool keyed = !no_text_key_ && table_text_.rfind("text", 0) == 0 && GalleryId >= 0;
  if (keyed) hit = run_->ReadRows(TGalleryTextIndex::FindStatement(suffix, table_detail_, GalleryId));
  // Null means the read failed; a read that finds no rows is not null and does not lead to the
  // scan.
  if (!hit) {
    // A site published before the key existed: asked once per request.
    if (keyed) no_text_key_ = true;
    // The semicolon in the pattern ends the id, so gallery 1 does not find texts of gallery 12.
    // Both halves return the same three columns, which lets the code below treat this result like
    // the keyed one.
    hit = run_->ReadRows("select id, queue, null from " + table_text_ + " where page like '%<#gallery=" + g +
                         ";%' union all select null, null, count(id) from " + table_detail_ + " where idf = " + g +
                         " order by 2");
  }
  if (!hit || hit->RowCount() == 0) return -1;
  size_t first = 0;
  if (hit->IsNull(0, 1)) {
    Items = StringToInteger(hit->Value(0, 2), 0);
    first = 1;
  }
  // `Items` is already filled here, so a gallery that no text shows still reports its item count
  // along with -1.
  if (hit->RowCount() <= first) return -1;
  const int64_t text_id = ParseRequestId(hit->Value(first, 0)).value_or(-1);
  if (text_id < 0) return -1;
  auto parts = run_->ReadRows("select page from " + table_text_ + " where id = " + Num(text_id) + " order by queue");
  std::string text;
  if (parts) {
    // One text may be stored as several rows. They are joined before the search so that a
    // placeholder running from one part into the next is still found.
    for (size_t r = 0; r < parts->RowCount(); ++r) text += parts->Value(r, 0);
  }
  TmplId = PlaceholderTemplate(text, g);
  return text_id;
}

// One statement returns rows of different kinds, told apart by their first column: 0 the item
// count and whether the key is current, 1 the text id, 2 a part of the text, 3 a use of the text
// on a page. The rows are collected first and sorted in memory, so their order does not matter.
// The links are used unchecked; FindItemAt tests them before it gets here.
bool TXnGallery::ReadGalleryPage(int64_t gallery, TGalleryPage& found) {
  if (no_text_key_ || stale_text_key_ || table_text_.rfind("text", 0) != 0 || gallery < 0)
    return false;
  auto rows = run_->ReadRows(
      TGalleryTextIndex::FindPageStatement(table_text_.substr(4), table_detail_, used_->Table(),
                                           used_->GetAndLang(used_->Lang()), gallery));
  if (!rows) {
    no_text_key_ = true;  // a site published before the key: asked once
    return false;
  }
  bool current = false;
  std::vector<std::pair<int64_t, std::string>> parts;
  struct Use {
    int64_t id;
    std::string page;
    std::optional<TXnGalleryPageName> name;
  };
  std::vector<Use> uses;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    switch (StringToInteger(rows->Value(r, 0), -1)) {
      case 0:
        found.items = StringToInteger(rows->Value(r, 1), 0);
        current = rows->Value(r, 2) == "1";
        break;
      case 1:
        found.text_id = rows->IsNull(r, 1) ? -1 : ParseRequestId(rows->Value(r, 1)).value_or(-1);
        break;
      case 2:
        parts.emplace_back(StringToInteger(rows->Value(r, 1), 0), rows->Value(r, 3));
        break;
      case 3: {
        Use& use = uses.emplace_back(
            Use{StringToInteger(rows->Value(r, 1), 0), rows->Value(r, 2), std::nullopt});
        // A page without rows comes as one row of nulls.
        if (!rows->IsNull(r, 6)) {
          use.name = TXnGalleryPageName{rows->Value(r, 4), rows->Value(r, 5),
                                        StringToInteger(rows->Value(r, 6), 0)};
        }
        break;
      }
      default:
        break;
    }
  }
  // `found` may be partly filled by now, so the caller must reset it after a false answer. The
  // flag turns off only this combined read; FindGalleryText looks at `no_text_key_` alone.
  if (!current) {
    stale_text_key_ = true;
    return false;
  }
  std::sort(parts.begin(), parts.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& part : parts) text += part.second;
  found.tmpl_id = found.text_id < 0 ? 0 : PlaceholderTemplate(text, Num(gallery));
  // The page of the text's first link, as the links read in id order give
  // it, and its name parts.
  const auto first = std::min_element(uses.begin(), uses.end(),
                                      [](const Use& a, const Use& b) { return a.id < b.id; });
  // An empty string means that the text is known to be on no page. It differs from an unset value,
  // which makes FindItemAt ask the links table itself.
  found.page_id = first == uses.end() ? std::string() : first->page;
  std::vector<TXnGalleryPageName> names;
  for (const Use& use : uses) {
    // Rows with the lowest id are the name parts of one page: of uses 4, 9 and 4, both rows of 4
    // are kept. `first` is not read when there are no uses, since the loop then has no rounds.
    if (use.id == first->id && use.name) names.push_back(*use.name);
  }
  std::sort(names.begin(), names.end(),
            [](const TXnGalleryPageName& a, const TXnGalleryPageName& b) {
              return a.lang != b.lang ? a.lang < b.lang : a.queue < b.queue;
            });
  found.names = std::move(names);
  return true;
}

// The entry is made before reading and kept whatever the outcome, so a gallery without a text is
// not asked for again. References into a std::map stay valid when others are inserted, which lets
// FindItemAt write the page id into the entry.
TXnGallery::TGalleryPage& TXnGallery::GalleryPage(int64_t gallery) {
  if (const auto known = gallery_pages_.find(gallery); known != gallery_pages_.end())
    return known->second;
  TGalleryPage& found = gallery_pages_[gallery];
  if (!ReadGalleryPage(gallery, found)) {
    // Removes what a read that ended in false left behind. `page_id` and `names` then stay unset,
    // and the page is looked up when first needed.
    found = TGalleryPage{};
    found.text_id = FindGalleryText(gallery, found.tmpl_id, found.items);
  }
  return found;
}

bool TXnGallery::FindItem(std::string& GalleryId, std::string& TmplId, int64_t ItemId, std::string& PageId,
                          std::string& Skip) {
  GalleryId.clear();
  TmplId.clear();
  PageId.clear();
  Skip.clear();
  if (!run_ || !tmpl_ || !used_) return false;
  std::vector<std::string> galleries, positions;
  if (!GetItemPlaces(galleries, positions, ItemId)) return false;
  return FindItemAt(GalleryId, TmplId, ParseRequestId(galleries[0]).value_or(0),
                    ParseRequestId(positions[0]).value_or(0), PageId, Skip);
}

bool TXnGallery::FindItemAt(std::string& GalleryId, std::string& TmplId, int64_t Gallery, int64_t Position,
                            std::string& PageId, std::string& Skip, bool PageRequired) {
  GalleryId.clear();
  TmplId.clear();
  PageId.clear();
  Skip.clear();
  // Cleared before the first return, so a failed search does not leave the names of an earlier
  // page.
  page_names_.reset();
  if (!run_ || !tmpl_ || !used_) return false;
  TGalleryPage& found = GalleryPage(Gallery);
  if (PageRequired && found.text_id < 0) return false;
  // This is the same template object that Render uses, so a search replaces the template a caller
  // had loaded for rendering.
  tmpl_->LoadTemplate(found.tmpl_id);
  const int64_t limit = static_cast<int64_t>(tmpl_->ColumnsNum()) * tmpl_->RowsNum();
  // Must come before the divisions below, as `limit` would be 0 for a template without cells.
  if (tmpl_->ColumnsNum() <= 0 || tmpl_->RowsNum() <= 0 || Position < 1) return false;
  const int64_t pages = CeilDiv(found.items, limit);
  // Positions count from 1 and pages from 0. With 12 cells, position 12 gives 11 / 12 = 0 and
  // position 25 gives 24 / 12 = 2, so `Skip` is "24", the 0-based start of that page.
  const int64_t page = (Position - 1) / limit;
  if (page > pages) return false;

  Skip = Num(page * limit);
  TmplId = Num(found.tmpl_id);
  GalleryId = Num(Gallery);
  if (found.text_id >= 0) {
    // Unset only when the gallery was found through FindGalleryText. The result is stored even
    // when empty, so later items of the same gallery do not repeat the lookup.
    if (!found.page_id) {
      std::vector<std::string> dids;
      found.page_id = used_->GetDids(dids, static_cast<int>(found.text_id)) && !dids.empty()
                          ? dids[0]
                          : std::string();
    }
    PageId = *found.page_id;
    if (!PageId.empty()) page_names_ = found.names;
  }
  return true;
}

}  // namespace lumen
