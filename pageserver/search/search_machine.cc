#include "pageserver/search/search_machine.h"

#include <algorithm>
#include <chrono>

#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "pageserver/request/charset_convert.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Num(int64_t n) { return std::to_string(n); }

// Ahead of a statement over a list of row keys. Rows come in the order they
// lie in the table, as a full read gives them: a read by key sorts the rows'
// positions before fetching them. A long key list stays a list: made a
// table, it would give the rows in its own order, and the server would
// reckon with a whole table's rows and read every link for the shown test
// instead of looking up the listed rows' links. The shown test asks after
// each row's own id, so a cache of its answers never hits: the server
// would build a table per test for nothing. The plan is a read by key
// whatever the list: the key's statistics size it, not a look into the key
// per listed row (for the fifty hits of a rare word those looks cost a
// third of the read).
constexpr const char* kByKeyInTableOrder =
    "SET STATEMENT optimizer_switch = "
    "'mrr=on,mrr_sort_keys=on,mrr_cost_based=off,subquery_cache=off', "
    "mrr_buffer_size = 1048576, in_predicate_conversion_threshold = 0, eq_range_index_dive_limit = 1 FOR ";

// Ahead of a read of one result page in table order: the shown test looks
// up each row's links by key, so the read stops once the page is full. Left
// to itself the server first reads every link of the site into a list (and
// caches answers that no other row asks for, as above).
constexpr const char* kLinksByKey =
    "SET STATEMENT optimizer_switch = 'materialization=off,subquery_cache=off' FOR ";

// Ahead of a count over every row of the search table: the server reads
// the links into lists once and looks each matching row up in them; a
// cache of answers per row id never hits. It mattered where the links'
// keys had left the server's key cache (2.7 s against 1.8 s on a loaded
// machine at 100,000 texts); with the keys cached the two are alike.
constexpr const char* kCountEveryRow = "SET STATEMENT optimizer_switch = 'subquery_cache=off' FOR ";

// The lines of a multi-line template value, empty ones dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) end = text.size();
    if (end > from) lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// `value` as a LIKE pattern that matches only itself: the pattern's escape
// character and both wildcards get a backslash.
std::string LikeLiteral(const std::string& value) {
  std::string out;
  out.reserve(value.size() + 4);
  for (char c : value) {
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

// Search template attributes that keep one item of a set only when "1".
struct SetAttr {
  const char* attr;
  int item;
};
constexpr SetAttr kStrategyAttrs[] = {{"1", xnssTitle}, {"2", xnssKeywords}, {"3", xnssDescr}, {"4", xnssText}};
constexpr SetAttr kOutputAttrs[] = {{"40", xnoprTitle},     {"41", xnoprText},       {"42", xnoprUrl},
                                    {"43", xnoprInfo},      {"45", xnoprPoweredBy},  {"13", xnoprHorizLine},
                                    {"47", xnoprMaxNavPage}};

}  // namespace

TXnSearchMachine::TXnSearchMachine() : clock_(SystemLocalTime) {}

void TXnSearchMachine::SetImgPrevn(int64_t value) {
  ImgPrevn = value;
  if (value == 0) ImgPrevs = ImgPrevd = 0;
}

void TXnSearchMachine::SetImgNextn(int64_t value) {
  ImgNextn = value;
  if (value == 0) ImgNexts = ImgNextd = 0;
}

// --- template ------------------------------------------------------------------

void TXnSearchMachine::LoadTemplate(const std::string& Data) {
  if (!XnTagUtils) return;
  TXnTagUtils& tu = *XnTagUtils;
  const TXnTagText data(Data);
  auto str = [&](const char* attr) { return tu.GetTagAttr(data, "data", 1, attr); };
  auto flag = [&](const char* attr) { return str(attr) == "1"; };
  auto integer = [&](const char* attr, int def) { return tu.SetFieldInteger(data, "data", def, 1, attr); };

  for (const SetAttr& a : kStrategyAttrs) {
    if (!flag(a.attr)) SearchStrategy &= ~XnBit(a.item);
  }
  MatchingStrategy = flag("5") ? xnmsAllWords : flag("6") ? xnmsAnyWords : flag("7") ? xnmsExactPhrase : xnmsAllWords;
  NumberSearchResult = flag("8");
  Limit = std::max(1, integer("10", 10));
  MaxNavPageView = integer("11", 10);
  UseStrItemsVariant = flag("12");
  StrItemsVariant = Lines(str("14"));
  TabFormat = Lines(str("15"));
  std::string* const texts[] = {&StrPrevios, &StrNext, &StrFound, &StrItems, &StrNoRecords, &StrResultPage,
                                &StrYourSearch};
  for (int i = 0; i < 7; ++i) *texts[i] = str(std::to_string(16 + i).c_str());
  CssIndex = integer("23", 0);
  std::string* const classes[] = {&CssInfo,  &CssNavigate, &CssNoRecords, &CssSearchString, &CssText,
                                  &CssTextHit, &CssTitle,  &CssTitleHit,  &CssUrl};
  for (int i = 0; i < 9; ++i) *classes[i] = str(std::to_string(24 + i).c_str());
  CssDescrKeyw = str("49");
  CssDesc = str("61");
  CssNonLinkStyle = str("62");

  const int align = integer("33", 1);
  HorRule.RuleAlign = align >= 0 && align <= 3 ? static_cast<TXnHorRuleAlign>(align) : TXnHorRuleAlign::xnhraLeft;
  HorRule.NoShade = flag("34");
  HorRule.RuleHeight = integer("35", 0);
  HorRule.RuleWidth = integer("37", 0);
  // The editor stores the unit's name ("%" or "pixels").
  HorRule.WidthInPercent = str("38") == "%" || str("38") == "1";
  HorRule.WebColor = str("39");

  for (const SetAttr& a : kOutputAttrs) {
    if (!flag(a.attr)) OutPutResult &= ~XnBit(a.item);
  }
  OutPutPageId = integer("48", 0);
  SaveSearchRequest = flag("50");
  // The rollover and disabled pictures first: a normal picture of 0 clears them.
  ImgPrevs = integer("52", 0);
  ImgPrevd = integer("53", 0);
  SetImgPrevn(integer("51", 0));
  ImgNexts = integer("55", 0);
  ImgNextd = integer("56", 0);
  SetImgNextn(integer("54", 0));
  ImgVetAlign = integer("57", 0);
  ImgIndent = integer("58", 0);
  ImgWidth = integer("59", 0);
  ImgHeight = integer("60", 0);

  CaseSensitive = false;
  SearchWords = "search";
  SkipWord = "skip";
  KeywordString = "[KEYWORDS]";
  DescriptionString = "[DESCRIPTION]";
}

// --- filters and conditions ----------------------------------------------------------

void TXnSearchMachine::BuildFilters() {
  filters_.clear();
  std::vector<std::string> words;
  size_t from = 0;
  while (from <= SearchText.size()) {
    size_t end = SearchText.find(' ', from);
    if (end == std::string::npos) end = SearchText.size();
    if (end > from) words.push_back(SearchText.substr(from, end - from));
    from = end + 1;
  }
  if (words.empty()) return;
  const bool whole_words = MatchingStrategy != xnmsAllWords;
  auto value = [whole_words](const std::string& text) { return whole_words ? " " + text + " " : text; };

  if (MatchingStrategy != xnmsExactPhrase) {
    const size_t min_length = static_cast<size_t>(std::max(3, MinLengthSearch));
    for (const std::string& word : words) {
      if (filters_.size() >= kMaxWordFilters) break;
      if (word.size() < min_length) continue;
      if (std::find(ExcludeSearch.begin(), ExcludeSearch.end(), word) != ExcludeSearch.end()) continue;
      const std::string v = value(word);
      if (std::any_of(filters_.begin(), filters_.end(), [&](const TXnSearchFilterItem& f) { return f.FilterValue == v; })) {
        continue;  // a repeated word adds nothing
      }
      filters_.push_back({v, false, xnsfLikeMiddle});
    }
  }
  if (MatchingStrategy == xnmsExactPhrase || words.size() >= 2) {
    std::string phrase;
    for (const std::string& word : words) phrase += (phrase.empty() ? "" : " ") + word;
    filters_.push_back({value(phrase), true, xnsfLikeMiddle});
  }
}

std::string TXnSearchMachine::Condition(const TXnSearchFilterItem& filter) const {
  const std::string& v = filter.FilterValue;
  switch (filter.FilterType) {
    case xnsmfExact: return "= " + XnRun->GetEscapeString(v);
    case xnsmfNot: return "<> " + XnRun->GetEscapeString(v);
    case xnsmfLikeStart: return "LIKE " + XnRun->GetEscapeString("%" + LikeLiteral(v));
    case xnsmfLikeEnd: return "LIKE " + XnRun->GetEscapeString(LikeLiteral(v) + "%");
    case xnsfLikeMiddle: break;
  }
  return "LIKE " + XnRun->GetEscapeString("%" + LikeLiteral(v) + "%");
}

void TXnSearchMachine::GetWhere(bool ForMeta, std::string& Where) const {
  Where.clear();
  if (!XnRun) return;
  for (const TXnSearchFilterItem& filter : filters_) {
    const std::string cond = Condition(filter);
    std::vector<std::string> parts;
    if (ForMeta) {
      if (SearchStrategy & XnBit(xnssKeywords)) parts.push_back("(META " + cond + " AND kind = 'keywords')");
      if (SearchStrategy & XnBit(xnssDescr)) parts.push_back("(META " + cond + " AND kind = 'description')");
    } else {
      if (SearchStrategy & XnBit(xnssTitle)) parts.push_back("TITLE " + cond);
      if (SearchStrategy & XnBit(xnssText)) parts.push_back("TEXT " + cond);
    }
    if (parts.empty()) return;
    std::string group;
    for (const std::string& p : parts) group += (group.empty() ? "(" : " OR ") + p;
    Where += (Where.empty() ? "" : " OR ") + group + ")";
  }
}

// --- search ------------------------------------------------------------------

int64_t TXnSearchMachine::CountRows(const std::string& sql) {
  auto rows = XnRun->ReadRows(sql);
  if (!rows || rows->RowCount() == 0) return 0;
  return ParseRequestId(rows->Value(0, 0)).value_or(0);
}

std::string TXnSearchMachine::Converted(const std::string& text) const {
  if (!XnCharsetConvsvert) return text;
  std::string out;
  XnCharsetConvsvert->Convert(text, out);
  return out;
}

void TXnSearchMachine::ReadSearchRows(const std::string& where, bool narrowed, int64_t examined) {
  std::string columns;
  for (const std::string& c : search_columns_) columns += (columns.empty() ? "" : ",") + c;
  // Whether a text is a gallery item comes with its row: a result without
  // one reads no gallery places.
  const bool gallery_column = XnGallery != nullptr;
  if (gallery_column) columns += ",mode <> 'p' and id in (select di from " + TableGalleryDetail + ")";
  auto rows = XnRun->ReadRows(std::string(narrowed ? kByKeyInTableOrder : kLinksByKey) + "SELECT" + (Distinct ? " DISTINCT " : " ") + columns + " FROM " +
                              TableSearch + where + " LIMIT " + Num(std::max<int64_t>(0, LimStart)) + ", " +
                              Num(std::max<int64_t>(1, Limit)) +
                              (examined > 0 ? " ROWS EXAMINED " + Num(examined) : std::string()));
  if (!rows) return;
  for (size_t r = 0; r < rows->RowCount() && static_cast<int64_t>(found_.size()) < std::max<int64_t>(1, Limit); ++r) {
    TXnFoundDataItem item;
    item.id = ParseRequestId(rows->Value(r, 0)).value_or(0);
    item.kind = rows->Value(r, 1) == "p" ? 0 : 1;
    for (size_t c = 2; c < search_columns_.size(); ++c) {
      const std::string value = Converted(rows->Value(r, c));
      const std::string& name = search_columns_[c];
      if (name == "title") item.title = value;
      if (name == "titlev") item.titlev = value;
      if (name == "text") item.text = value;
      if (name == "textv") item.textv = value;
    }
    if (gallery_column) item.gallery = rows->Value(r, search_columns_.size()) != "0";
    found_.push_back(std::move(item));
  }
}

void TXnSearchMachine::ReadMetaRows(const std::string& where, int64_t offset, int64_t count) {
  auto rows = XnRun->ReadRows(std::string(kLinksByKey) + "SELECT" + (Distinct ? " DISTINCT " : " ") + "id,kind,meta FROM " +
                              TableMeta + where + " limit " + Num(offset) + ", " + Num(count));
  if (!rows) return;
  for (size_t r = 0; r < rows->RowCount() && static_cast<int64_t>(r) < count; ++r) {
    TXnFoundDataItem item;
    item.id = ParseRequestId(rows->Value(r, 0)).value_or(0);
    item.kind = rows->Value(r, 1) == "keywords" ? 3 : 2;
    item.text = item.textv = Converted(rows->Value(r, 2));
    found_.push_back(std::move(item));
  }
}

std::optional<std::vector<SearchRowKey>> TXnSearchMachine::IndexCandidates() {
  // The index knows substrings only.
  if (Distinct || TableSearch.rfind("search", 0) != 0) return std::nullopt;
  std::vector<std::string> values;
  for (const TXnSearchFilterItem& f : filters_) {
    if (f.FilterType != xnsfLikeMiddle) return std::nullopt;
    values.push_back(f.FilterValue);
  }
  TSearchIndex index(*XnRun, TableSearch.substr(6));
  return index.Candidates(values, (SearchStrategy & XnBit(xnssTitle)) != 0, (SearchStrategy & XnBit(xnssText)) != 0,
                          kMaxIndexCandidates);
}

int64_t TXnSearchMachine::Search() {
  started_ms_ = SteadyMs();
  started_at_ = clock_();
  filters_.clear();
  found_.clear();
  total_ = 0;
  if (!XnRun) return 0;
  BuildFilters();

  search_columns_ = {"id", "mode"};
  if ((SearchStrategy & XnBit(xnssTitle)) && (OutPutResult & XnBit(xnoprTitle))) {
    search_columns_.insert(search_columns_.end(), {"title", "titlev"});
  }
  if (SearchStrategy & XnBit(xnssText)) search_columns_.insert(search_columns_.end(), {"text", "textv"});

  const int64_t limit = std::max<int64_t>(1, Limit);
  const int64_t start = std::max<int64_t>(0, LimStart);
  std::string condition, meta_condition;
  GetWhere(false, condition);
  GetWhere(true, meta_condition);
  // A title row belongs to a page, a text row to the texts that pages and
  // galleries show.
  const std::string shown = " and ((mode = 'p' and id in (select did from " + TableUsed +
                            " where label = 'textpage')) or (mode <> 'p' and (id in (select uid from " + TableUsed +
                            " where label = 'textpage') or id in (select di from " + TableGalleryDetail + "))))";
  const std::string where = condition.empty() ? std::string() : " where (" + condition + ")" + shown;
  // The same test for a read of one result page in table order, one look
  // per row chosen by its kind: the server sets that up for less than the
  // three looks above. A count keeps the form above, which reads each list
  // of links once where every row is tested.
  const std::string row_id = TableSearch + ".id";
  const std::string page_where =
      where.empty() ? std::string()
                    : " where (" + condition + ") and if(mode = 'p', exists (select 1 from " + TableUsed +
                          " where did = " + row_id + " and label = 'textpage'), exists (select 1 from " + TableUsed +
                          " where uid = " + row_id + " and label = 'textpage') or exists (select 1 from " +
                          TableGalleryDetail + " where di = " + row_id + "))";
  const std::string meta_where = meta_condition.empty() ? std::string()
                                                        : " where (" + meta_condition + ") and (id in (select uid from " +
                                                              TableUsed + " where label = 'metapage'))";
  const std::string count_search = "select Count(id) from " + TableSearch + where;
  const std::string count_meta = "select Count(id) from " + TableMeta + meta_where;
  // The meta count bounds the links it tests by the meta table's first and
  // last id, which every meta row lies between, so it counts the same
  // rows. The bound gives the server a range of the links' key: where that
  // range holds few links, the server reads them once into a list and
  // tests each matching meta row against it, instead of one descent of the
  // packed key per row; where meta ids lie among many other links, the
  // range is wide and it keeps the look-ups. The list is filled only when
  // a meta row matches. A total is still kept under `count_meta`.
  const std::string counted_meta =
      meta_condition.empty()
          ? count_meta
          : "select Count(id) from " + TableMeta + " where (" + meta_condition + ") and (id in (select uid from " +
                TableUsed + " where label = 'metapage' and uid between (select min(id) from " + TableMeta +
                ") and (select max(id) from " + TableMeta + ")))";

  // The total of the same search counted before, while the site is unchanged.
  std::optional<TSearchCountCache> cache = CountCache();
  const std::string key = count_search + "\n" + count_meta;
  TSearchCountCache::Lookup known;
  const std::string slot = KeptTotalSlot(SearchTmplIndex, SearchText);
  if (cache && !(condition.empty() && meta_condition.empty())) {
    known = KeptTotalRow ? cache->Parse(*KeptTotalRow, key) : cache->Find(slot, key);
  }
  // A total counted before a publication: the rows it showed or hid are
  // matched, not the site; the meta hits are counted again when meta rows
  // or their links changed.
  int64_t forward_at = 0;
  bool brought_forward = false;
  // Past a few changes the log is read row by row, as it was and as it is;
  // a count from the index's bits reads entries of the words instead.
  std::optional<TSearchIndex::ShownCount> from_index;
  // The meta hits, when they are to be counted, come with a count from the
  // bits in its first statement.
  // Meta hits kept with an older total of the same counts are taken
  // instead when the count finds no meta row or link changed since: a
  // publication of texts leaves them as they were, and counting them looks
  // up the link of every meta row.
  const std::string meta_also =
      meta_where.empty() || known.meta_hits || known.stale_meta_hits ? std::string() : counted_meta;
  if (!known.search_hits && !where.empty() && known.behind_at && known.shown_kept &&
      known.generation - *known.behind_at > TSearchCountCache::kFewChanges) {
    from_index = IndexShownCount(condition, meta_also);
  }
  if (!known.search_hits && known.behind_at && !from_index) {
    std::optional<int64_t> hits =
        where.empty() ? std::optional<int64_t>(known.behind_search_hits)
                      : cache->BringForward(known, " where (" + condition + ")", forward_at);
    if (where.empty()) forward_at = known.generation;
    if (hits) {
      known.search_hits = hits;
      if (known.behind_meta_current) known.meta_hits = known.behind_meta_hits;
      brought_forward = true;
    }
  }
  const bool cached = known.search_hits.has_value();
  // The numbers of the site that the counts below were read at; a total is
  // stored only when every count came with the same one.
  std::vector<std::optional<int64_t>> counted_at;
  auto count = [&](const std::string& prefix, const std::string& sql) {
    if (!known.installed) return CountRows(prefix + sql);
    // The site's number beside the count, read under the same table locks,
    // and what a total stored at it keeps with it.
    const std::string head = "select Count(id)";
    auto rows = XnRun->ReadRows(prefix + head + "," + cache->GenerationColumn() + "," + cache->EntriesColumn() + "," +
                                cache->SearchRowsColumn() + sql.substr(head.size()));
    counted_at.push_back(std::nullopt);
    if (!rows || rows->RowCount() == 0) return int64_t{0};
    counted_at.back() = ParseRequestId(rows->Value(0, 1));
    known.entries = ParseRequestId(rows->Value(0, 2)).value_or(0);
    known.rows = ParseRequestId(rows->Value(0, 3)).value_or(0);
    return ParseRequestId(rows->Value(0, 0)).value_or(0);
  };

  int64_t search_hits = 0;
  // The result page of a search whose total is known; `hit_rows`, when
  // known, are the rows it counted.
  const std::vector<SearchRowKey>* hit_rows = nullptr;
  auto read_page = [&] {
    if (search_hits <= start) return;
    // Where hits lie close enough together in table order, the page
    // fills after a bounded read in that order; a read that reaches its
    // bound first gives fewer rows than the total says the page holds,
    // and the page is read by key through the index.
    bool read = false;
    if (search_hits > static_cast<int64_t>(kMaxIndexCandidates)) {
      ReadSearchRows(page_where, false);
      read = true;
    } else if (const std::optional<int64_t> bound =
                   TSearchIndex::TableOrderBound(search_hits, known.rows, start + limit)) {
      ReadSearchRows(page_where, false, *bound);
      read = static_cast<int64_t>(found_.size()) == std::min(limit, search_hits - start);
      if (!read) found_.clear();
    }
    if (!read && hit_rows) {
      ReadSearchRows(KeyedWhere(*hit_rows, condition, shown), true);
    } else if (!read) {
      const std::optional<std::vector<SearchRowKey>> candidates = IndexCandidates();
      if (candidates) {
        if (!candidates->empty()) ReadSearchRows(KeyedWhere(*candidates, condition, shown), true);
      } else {
        ReadSearchRows(page_where, false);
      }
    }
  };
  if (!where.empty()) {
    if (cached) {
      search_hits = *known.search_hits;
      read_page();
    } else if (from_index || (known.shown_kept && ((from_index = IndexShownCount(condition, meta_also)) ||
                                                   (from_index = IndexShownMatches(condition))))) {
      // Counted from the words' bits and the shown rows, or matched among
      // the shown rows that hold every word of a phrase: what the total
      // costs grows with the entries of the words, not with the site.
      search_hits = from_index->hits;
      counted_at.push_back(from_index->generation);
      known.entries = from_index->entries;
      known.rows = from_index->rows;
      known.log_read = from_index->log_read;
      known.oldest_logged = from_index->oldest_logged;
      if (from_index->keys) hit_rows = &*from_index->keys;
      read_page();
    } else {
      const std::optional<std::vector<SearchRowKey>> candidates = IndexCandidates();
      if (!candidates || !candidates->empty()) {
        const std::string read_where = candidates ? KeyedWhere(*candidates, condition, shown) : where;
        search_hits = count(candidates ? kByKeyInTableOrder : kCountEveryRow,
                            "select Count(id) from " + TableSearch + read_where);
        if (search_hits > start) ReadSearchRows(candidates ? read_where : page_where, candidates.has_value());
      } else {
        // No statement counted it: the total is not kept.
        counted_at.push_back(std::nullopt);
      }
    }
  }

  int64_t meta_hits = 0;
  if (!meta_where.empty()) {
    const bool stale_meta_current = known.stale_meta_hits && from_index && from_index->meta_changed_at &&
                                    *from_index->meta_changed_at <= known.stale_meta_at;
    meta_hits = known.meta_hits                  ? *known.meta_hits
                : from_index && from_index->also ? *from_index->also
                : stale_meta_current             ? *known.stale_meta_hits
                                                 : count("", counted_meta);
    // Meta hits follow the search hits in one list that the page cuts.
    const int64_t offset = std::max<int64_t>(0, start - search_hits);
    const int64_t rows = limit - static_cast<int64_t>(found_.size());
    if (rows > 0 && meta_hits > offset) ReadMetaRows(meta_where, offset, rows);
  }
  total_ = search_hits + meta_hits;

  if (brought_forward) {
    // Meta hits counted again count at the number brought forward to, or
    // the total is not kept.
    if (std::all_of(counted_at.begin(), counted_at.end(),
                    [&](const std::optional<int64_t>& g) { return g == forward_at; })) {
      cache->Store(known, slot, key, forward_at, search_hits, meta_hits);
    }
  } else if (known.installed && !cached && !counted_at.empty() && counted_at.front() &&
             std::all_of(counted_at.begin(), counted_at.end(),
                         [&](const std::optional<int64_t>& g) { return g == counted_at.front(); })) {
    cache->Store(known, slot, key, *counted_at.front(), search_hits, meta_hits);
  }
  if (known.installed) cache->Trim(known, !counted_at.empty());
  return total_;
}

std::optional<TSearchIndex::ShownCount> TXnSearchMachine::IndexShownCount(const std::string& condition,
                                                                         const std::string& also) {
  // The bits follow the site's own tables only, and know substrings only.
  if (Distinct || !CountCache()) return std::nullopt;
  std::vector<std::string> values;
  for (const TXnSearchFilterItem& f : filters_) {
    if (f.FilterType != xnsfLikeMiddle) return std::nullopt;
    values.push_back(f.FilterValue);
  }
  TSearchIndex index(*XnRun, TableSearch.substr(6));
  return index.CountShown(values, (SearchStrategy & XnBit(xnssTitle)) != 0, (SearchStrategy & XnBit(xnssText)) != 0,
                          condition, kMaxIndexCandidates, also);
}

std::optional<TSearchIndex::ShownCount> TXnSearchMachine::IndexShownMatches(const std::string& condition) {
  if (Distinct || !CountCache()) return std::nullopt;
  std::vector<std::string> values;
  for (const TXnSearchFilterItem& f : filters_) {
    if (f.FilterType != xnsfLikeMiddle) return std::nullopt;
    values.push_back(f.FilterValue);
  }
  const std::string suffix = TableSearch.substr(6);
  TSearchIndex index(*XnRun, suffix);
  std::optional<TSearchIndex::ShownCount> found =
      index.ShownCandidates(values, (SearchStrategy & XnBit(xnssTitle)) != 0, (SearchStrategy & XnBit(xnssText)) != 0,
                            kMaxIndexCandidates);
  if (!found || !found->keys || found->keys->empty()) return found;
  // The search's own condition decides among them, at the number the
  // candidates were read at: a change in between gives up.
  std::string list;
  for (const SearchRowKey& k : *found->keys) list += (list.empty() ? "(" : ",(") + Num(k.id) + "," + Num(k.queue) + ")";
  auto rows = XnRun->ReadRows(std::string(kByKeyInTableOrder) + "(select 2, n, 0 from searchgen" + suffix +
                              " where id = 1) union all (select 1, id, queue from " + TableSearch +
                              " where (id,queue) in (" + list + ") and (" + condition + "))");
  if (!rows) return std::nullopt;
  bool same = false;
  std::vector<SearchRowKey> hits;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    const int64_t a = ParseRequestId(rows->Value(r, 1)).value_or(-1), b = ParseRequestId(rows->Value(r, 2)).value_or(-1);
    if (rows->Value(r, 0) == "2") {
      same = a == found->generation;
    } else {
      hits.push_back({a, b});
    }
  }
  if (!same) return std::nullopt;
  std::sort(hits.begin(), hits.end());
  found->hits = static_cast<int64_t>(hits.size());
  found->keys = std::move(hits);
  return found;
}

std::optional<TSearchCountCache> TXnSearchMachine::CountCache() const {
  // The counted tables must be the ones the site's triggers watch.
  if (TableSearch.rfind("search", 0) != 0) return std::nullopt;
  const std::string suffix = TableSearch.substr(6);
  if (TableMeta != "meta" + suffix || TableUsed != "used" + suffix || TableGalleryDetail != "gallerydetail" + suffix) {
    return std::nullopt;
  }
  return std::optional<TSearchCountCache>(std::in_place, *XnRun, suffix);
}

std::string TXnSearchMachine::KeyedWhere(const std::vector<SearchRowKey>& keys, const std::string& condition,
                                         const std::string& shown) const {
  std::string list;
  for (const SearchRowKey& k : keys) list += (list.empty() ? "(" : ",(") + Num(k.id) + "," + Num(k.queue) + ")";
  return " where (id,queue) in (" + list + ") and (" + condition + ")" + shown;
}

int64_t TXnSearchMachine::Execute(std::string& Html) {
  Html.clear();
  filters_.clear();
  found_.clear();
  total_ = 0;
  if (!XnRun || !XnTagUtils) return 0;
  if (SearchText.size() < static_cast<size_t>(std::max(3, MinLengthSearch))) return 0;
  const int64_t total = Search();
  GetResultHtml(Html);
  if (SaveSearchRequest && LimStart == 0 && PLimStart == 0) SaveSearchRequestRow();
  return total;
}

void TXnSearchMachine::SaveSearchRequestRow() {
  if (!XnRun) return;
  const CivilDateTime& t = started_at_;
  const std::string date = IsoDate(t.year, t.month, t.day);
  const std::string time = IsoTime(t.hour, t.minute, t.second);
  XnRun->ExecSQL("insert into " + TableSearchRequest + " (dt,tm,req,fcount,stm) values (" +
                 XnRun->GetEscapeString(date) + "," + XnRun->GetEscapeString(time) + "," +
                 XnRun->GetEscapeString(SearchText) + "," + Num(total_) + "," +
                 Num(std::max<int64_t>(0, SteadyMs() - started_ms_)) + ")");
}

// --- hits and counts -------------------------------------------------------------

void TXnSearchMachine::FindHits(const std::string& Text) {
  hits_ = FindSearchHits(filters_, Text, CaseSensitive, WordFountContextCount);
}

void TXnSearchMachine::HighlightText(const std::string& Text, std::string& Result, bool Snippet,
                                     const std::string& Class) {
  THighlightSettings settings;
  settings.min_length = static_cast<size_t>(std::max(3, MinLengthSearch));
  settings.max_length = SearchText.size();
  settings.css_class = ClassAttr(Class);
  settings.escape = [this](const std::string& text) { return Mnemo(text); };
  Result = HighlightSearchText(Text, hits_, Snippet, settings);
}

std::string TXnSearchMachine::GetItemsText(int64_t Count) const {
  const std::string n = Num(Count);
  if (!UseStrItemsVariant || StrItemsVariant.empty()) return n + " " + StrItems;
  std::string general, best;
  size_t best_length = 0;
  bool have_best = false;
  for (const std::string& line : StrItemsVariant) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == n) return n + " " + value;
    if (name == "&") {
      general = value;
      continue;
    }
    const std::string digits = name.size() > 1 && name[0] == '&' ? name.substr(1) : std::string();
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const bool ends_n = digits.size() <= n.size() && n.compare(n.size() - digits.size(), digits.size(), digits) == 0;
    if (ends_n && (!have_best || digits.size() > best_length)) {
      best = value;
      best_length = digits.size();
      have_best = true;
    }
  }
  return n + " " + (have_best ? best : general);
}

}  // namespace lumen
