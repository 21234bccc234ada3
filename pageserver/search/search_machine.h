#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/date_time_sql.h"
#include "foundation/local_clock.h"
#include "pageserver/request/search_count_cache.h"
#include "pageserver/request/search_index.h"
#include "pageserver/search/hor_rule.h"
#include "pageserver/search/search_highlight.h"

namespace lumen {

class TXnCharsetConvert;
class TXnGallery;
class TXnHttpCoder;
class TXnNavigation;
class TXnRun;
class TXnSearchMachine;
class TXnTagUtils;
class TXnUsed;

enum TXnMatchingStrategy { xnmsAllWords, xnmsAnyWords, xnmsExactPhrase };

// Which columns are searched; a set is a mask of XnBit(item).
enum TXnSearchStrategyItem { xnssTitle, xnssKeywords, xnssDescr, xnssText };
// Which parts the result shows; a set is a mask of XnBit(item).
enum TXnOutPutResultItem {
  xnoprTitle,
  xnoprText,
  xnoprUrl,
  xnoprInfo,
  xnoprYourSearch,
  xnoprPoweredBy,
  xnoprFound,
  xnoprHorizLine,
  xnoprMaxNavPage
};
constexpr unsigned XnBit(int item) { return 1u << item; }
constexpr unsigned kXnAllSearchStrategy = 0xFu;
constexpr unsigned kXnAllOutPutResult = 0x1FFu;

// One record of a search: kind 0 page title, 1 text, 2 description, 3
// keywords; texts already converted to the destination code page.
struct TXnFoundDataItem {
  int kind = 0;
  std::string text, textv, title, titlev;
  int64_t id = 0;
  // False once the read of the row found the text in no gallery.
  bool gallery = true;
};

// Title of page `Addr` for a listed hit; `DoExist` false when there is no
// such page.
using TXnSearchTitleEvent =
    std::function<void(TXnSearchMachine& Sender, int64_t Addr, std::string& DoTitle, bool& DoExist)>;
// One stored name part of a page: the rows a page's title is chosen from.
struct TXnSearchTitleRow {
  int64_t id = 0;
  std::string name, lang;
  int64_t queue = 0;
};
// The name parts of the pages a result may list (`Addrs`, each once), read
// with the hits' links, ordered by page, language and part; ahead of
// OnSearchTitle for them: a handler may choose their titles at once. Set
// with TablePage.
using TXnSearchTitleRowsEvent = std::function<void(TXnSearchMachine& Sender, const std::vector<int64_t>& Addrs,
                                                   const std::vector<TXnSearchTitleRow>& Rows)>;
// HTML-escapes `DoString` in place.
using TXnSearchMnemoEvent = std::function<void(TXnSearchMachine& Sender, std::string& DoString)>;

// The site search: turns the visitor's words into filters, finds the
// published titles and texts (search table) and keywords and descriptions
// (meta table) that match, and writes the result table with numbered,
// highlighted hits, the pages each hit appears on and the navigation of the
// result pages. Optionally logs the request.
//
// The settings are plain fields named as the search template names them;
// the defaults are the component's (the web module changes a few). Words
// reach SQL only as escaped, quoted literals, "%" and "_" in them match only
// themselves, and every stored or typed text is HTML-escaped before markup
// is added around it.
//
// Links are set by the owner and must outlive the calls; none is owned.
// Execute needs XnRun and XnTagUtils; without XnUsed hits list no pages,
// without XnGallery no gallery pages, without XnNavigation the result has
// no page navigation, without a converter texts stay as stored.
class TXnSearchMachine {
 public:
  using Clock = TLocalClock;

  // At most this many word filters are made from one search text (after
  // removing repeats); a longer text still searches its first words and the
  // whole phrase.
  static constexpr size_t kMaxWordFilters = 32;
  // A search reads through the word index only while it names at most this
  // many candidate rows; above, reading every row costs about the same.
  static constexpr size_t kMaxIndexCandidates = 2000;

  TXnSearchMachine();
  TXnSearchMachine(const TXnSearchMachine&) = delete;
  TXnSearchMachine& operator=(const TXnSearchMachine&) = delete;

  // --- settings -----------------------------------------------------------
  std::string SearchText;
  TXnMatchingStrategy MatchingStrategy = xnmsAllWords;
  unsigned SearchStrategy = kXnAllSearchStrategy;
  unsigned OutPutResult = kXnAllOutPutResult;
  int MinLengthSearch = 3;  // values below 3 count as 3
  int64_t Limit = 10;       // hits per result page; below 1 counts as 1
  int64_t LimStart = 0;     // offset of the result page; below 0 counts as 0
  int64_t PLimit = 4;       // pages listed per hit; below 1 counts as 1
  int64_t PLimStart = 0;    // offset into the pages of hit number PIndex
  int64_t PIndex = 0;
  bool NumberSearchResult = true;
  bool CaseSensitive = false;
  bool Distinct = false;
  bool UseCss = true;      // class attributes on cells, links and spans
  bool UseMnemo = true;    // shown texts are escaped whatever it says
  bool UseEmbeded = true;  // the result table carries the navigation row
  int WordFountContextCount = 50;
  int64_t MaxNavPageView = 10;
  bool SaveSearchRequest = false;
  int64_t OutPutPageId = 0;
  // Names of the request parameters in the links.
  std::string SearchWords = "search", LimitWord = "limit", SkipWord = "sskip", PSkipWord = "pskip",
              PIndexWord = "pi", SearchTmpl = "stml";
  std::string SearchTmplIndex;
  // The kept total's look-up, when read already (with the template, by
  // KeptTotalSlot()); left null, the search reads it.
  const MysqlResult* KeptTotalRow = nullptr;
  // Where the total of a search is kept: the template and the words.
  static std::string KeptTotalSlot(const std::string& tmpl, const std::string& words) { return tmpl + "\n" + words; }
  std::string StrResultPage = "Search Result:", StrYourSearch = "You searched for:", StrFound = "Found:",
              StrItems = "pages.", StrPrevios = "Previos", StrNext = "Next", StrNoRecords = "No Records Found!";
  bool UseStrItemsVariant = false;
  std::vector<std::string> StrItemsVariant;  // name=value lines
  std::string KeywordString, DescriptionString;
  std::vector<std::string> TabFormat;  // name=value attributes of the table
  int CssIndex = 0;
  std::string CssInfo, CssNavigate, CssNoRecords, CssSearchString, CssText, CssTextHit, CssTitle, CssTitleHit,
      CssUrl, CssDescrKeyw, CssDesc, CssNonLinkStyle;
  int64_t ImgPrevn = 0, ImgPrevs = 0, ImgPrevd = 0, ImgNextn = 0, ImgNexts = 0, ImgNextd = 0;
  int ImgVetAlign = 0;  // 1 top, 2 middle, 3 baseline, 4 bottom
  int ImgIndent = 0, ImgWidth = 0, ImgHeight = 0;
  int64_t Vs = 0, Pm = 0;
  std::string Lang, CgiPath, DomainName;
  // Table names with the host's suffix.
  std::string TableSearch = "search", TableMeta = "meta", TableSearchRequest = "searchrequest",
              TableGalleryDetail = "gallerydetail", TableGalleryName = "galleryname", TableUsed = "used";
  // The pages' names, read with the links for OnSearchTitleRows; none read
  // when empty.
  std::string TablePage;
  std::vector<std::string> ExcludeSearch;  // words never searched alone
  TXnHorRule HorRule;

  // Setting the normal picture to 0 clears its rollover and disabled ones.
  void SetImgPrevn(int64_t value);
  void SetImgNextn(int64_t value);

  // --- links ----------------------------------------------------------------
  TXnRun* XnRun = nullptr;
  TXnRun* XnRun1 = nullptr;
  TXnUsed* XnUsed = nullptr;
  TXnTagUtils* XnTagUtils = nullptr;
  TXnGallery* XnGallery = nullptr;
  TXnNavigation* XnNavigation = nullptr;
  TXnHttpCoder* HttpCoder = nullptr;
  TXnCharsetConvert* XnCharsetConvsvert = nullptr;

  TXnSearchTitleEvent OnSearchTitle;
  TXnSearchTitleRowsEvent OnSearchTitleRows;
  // Without a handler the built-in escaping of '"', '&', '<' and '>' is used.
  TXnSearchMnemoEvent OnSearchMnemo;
  // Date and time of the request log; local time unless set.
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // --- operations -----------------------------------------------------------
  // Settings from a published template's data string (one "data" element
  // with numbered attributes); also resets CaseSensitive, the parameter
  // names "search" and "skip" and the meta headings.
  void LoadTemplate(const std::string& Data);
  // When SearchText has at least MinLengthSearch bytes: Search, then
  // GetResultHtml into `Html`, and the request log when SaveSearchRequest is
  // on and LimStart and PLimStart are 0. Returns the number of hits (0 and
  // an empty Html otherwise).
  int64_t Execute(std::string& Html);
  // Rebuilds the filters and the found records of the current result page
  // and returns the total number of hits (search rows first, then meta rows).
  int64_t Search();
  // The result table of the last Search, or the no-records paragraph.
  void GetResultHtml(std::string& Html);
  // SearchText to Filters.
  void BuildFilters();
  // The SQL condition of the filters for the search table, or for the meta
  // table with `ForMeta`; empty when no filter or no searched column.
  void GetWhere(bool ForMeta, std::string& Where) const;
  // The matched forms and merged windows of `Text` (HitForms, HitWindows).
  void FindHits(const std::string& Text);
  // `Text` escaped, with the matched forms of the last FindHits wrapped in
  // spans of `Class`: the whole text (title mode) or the windows around the
  // hits (Snippet). See search_highlight.h.
  void HighlightText(const std::string& Text, std::string& Result, bool Snippet, const std::string& Class);
  // Count with the word after it (StrItems or the plural forms).
  std::string GetItemsText(int64_t Count) const;
  // Inserts the log row of the last Search.
  void SaveSearchRequestRow();

  // --- results --------------------------------------------------------------
  // The filters of the current search; BuildFilters refills them.
  std::vector<TXnSearchFilterItem>& Filters() { return filters_; }
  const std::vector<TXnSearchFilterItem>& Filters() const { return filters_; }
  const std::vector<TXnFoundDataItem>& Found() const { return found_; }
  int64_t Total() const { return total_; }
  const std::vector<std::string>& HitForms() const { return hits_.forms; }
  const std::vector<TXnFoundItem>& HitWindows() const { return hits_.windows; }

 private:
  // search_result.cc
  std::string Mnemo(const std::string& text);
  std::string Indent() const;
  std::string ClassAttr(const std::string& css) const;
  std::string Element(const char* name, const std::vector<std::string>& attrs, const std::string& content) const;
  std::string Row(const std::string& css, const std::string& content) const;
  std::string PageAddress(int64_t page) const;
  std::string InfoRow();
  std::string RuleRow() const;
  void AppendHitRows(std::string& rows, size_t index);
  std::string TitleRow(const std::string& number, const std::string& title, const std::string& address);
  std::string HitNavigationRow(int64_t number, int64_t pages, int64_t current);
  // "search?..." to the pages of hit `number` from `offset`.
  std::string HitAddress(int64_t number, int64_t offset) const;
  std::string HitLink(int64_t number, int64_t offset, const std::string& content) const;
  std::string NavigationPicture(int64_t id, int64_t over, const std::string& text) const;
  std::string EmbeddedNavigationRow() const;
  void BuildNavigation();
  // Reads, in one statement, the links of every text and meta record found,
  // the gallery places of the text records and, with TablePage, the names
  // of the pages linked.
  void PrefetchHitPages();
  // Pages that show record `id`, each once, in link order.
  std::vector<int64_t> PagesOf(int64_t id) const;

  // search_machine.cc
  int64_t CountRows(const std::string& sql);
  // `examined`, when above 0, stops the read after that many rows examined.
  void ReadSearchRows(const std::string& where, bool narrowed, int64_t examined = 0);
  // The rows of the search table that the word index says can match the
  // filters; nothing when the index cannot narrow the search.
  std::optional<std::vector<SearchRowKey>> IndexCandidates();
  // The total of the search's rows from the index's bits and the kept shown
  // rows; nothing when they cannot say (see TSearchIndex::CountShown).
  // `also` is counted in the same statement (see TSearchIndex::CountShown).
  std::optional<TSearchIndex::ShownCount> IndexShownCount(const std::string& condition, const std::string& also);
  // The hits of a search whose values cross words (an exact phrase, whole
  // words): the shown rows that hold every word of a value, from the
  // index, and among them those that `condition` matches, as keys with the
  // number they hold at. Nothing when the index cannot narrow the rows.
  std::optional<TSearchIndex::ShownCount> IndexShownMatches(const std::string& condition);
  // The site's kept totals, when the tables searched are the site's own.
  std::optional<TSearchCountCache> CountCache() const;
  // The search condition limited to the rows `keys`.
  std::string KeyedWhere(const std::vector<SearchRowKey>& keys, const std::string& condition,
                         const std::string& shown) const;
  void ReadMetaRows(const std::string& where, int64_t offset, int64_t count);
  std::string Converted(const std::string& text) const;
  std::string Condition(const TXnSearchFilterItem& filter) const;

  std::vector<TXnSearchFilterItem> filters_;
  std::vector<TXnFoundDataItem> found_;
  int64_t total_ = 0;
  TXnHits hits_;
  Clock clock_;
  CivilDateTime started_at_;                // wall clock at the start of Search
  int64_t started_ms_ = 0;                  // steady clock at the start of Search
  std::vector<std::string> search_columns_; // columns of the last search-table select
  std::map<int64_t, std::vector<int64_t>> pages_of_;  // record id -> pages, from PrefetchHitPages
  // Text records that are gallery items -> their first place (gallery,
  // position) in position order.
  std::map<int64_t, std::pair<int64_t, int64_t>> gallery_places_;
};

}  // namespace lumen
