/*
 * Answers one search request: reads its fields, loads the search template, runs the search machine
 * wired to the request's context and renders the page that shows the outcome. The search has to
 * finish before the rendering, because its output and page id reach the page through the request
 * frame and its navigation through the tag expander. Titles come from the database either in bulk,
 * kept in a map for the result at hand, or one page at a time when the map lacks the page.
 */
#include "pageserver/search/search_action.h"

#include <algorithm>
#include <optional>

#include "foundation/strings_list.h"
#include "pageserver/pages/page_assembly.h"
#include "pageserver/pages/tag_expander.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/request/charset_convert.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "platform/web/web_request.h"
#include "platform/web/web_response.h"

namespace lumen {
namespace {

// The navigation is registered before the result page is rendered, and
// rendering empties the working lists: the two navigation lists keep their
// lines until the page is expanded.
class KeepNavigation {
 public:
  explicit KeepNavigation(TXnStringsList& lists) : lists_(lists) {
    for (int i : {kNaviAlias, kNaviLink}) lists_.StrsItems().GetItem(i).SetConstant(true);
  }
  // Runs when Run returns and also when an exception unwinds it, so the two lists neither stay
  // constant nor carry their lines into the next request.
  ~KeepNavigation() {
    for (int i : {kNaviAlias, kNaviLink}) {
      lists_.StrsItems().GetItem(i).SetConstant(false);
      lists_.Clear(i);
    }
  }
  KeepNavigation(const KeepNavigation&) = delete;
  KeepNavigation& operator=(const KeepNavigation&) = delete;

 private:
  TXnStringsList& lists_;
};

// Offsets beyond any result keep the arithmetic of the links in range.
constexpr int64_t kMaxOffset = 1'000'000'000;

// A request number: 0 when missing, not a number or negative; at most
// kMaxOffset.
int64_t Count(const WebFields& fields, const char* name) {
  // A parsed -5 becomes 0 and a parsed 5000000000 is cut to 1000000000.
  const std::optional<int64_t> n = ParseRequestId(fields.Value(name));
  return n && *n > 0 ? std::min(*n, kMaxOffset) : 0;
}

}  // namespace

// The machine is given pointers to its sibling members gallery and navigation, and the title
// callbacks capture this, so the object has to stay where it was built for as long as the machine
// is used.
TWebSearchMachine::TWebSearchMachine(TWebContext& context) : gallery(context) {
  const std::string& suffix = context.Frame().suffix;
  TTagExpander& expander = context.Expander();

  navigation.SetXnTagUtils(&context.XnTagUtils());
  navigation.SetXnHttpCoder(&context.XnHttpCoder());
  navigation.SetSearchWord("search");
  navigation.SetMaxNavPageView(0);
  // Makes one callback for each navigation part. The captures refer to the context's expander
  // itself, not to the local reference, so the callbacks stay valid after the constructor returns.
  auto registrar = [&expander](TTagExpander::NavPart part) {
    return [&expander, part](TXnNavigation&, int64_t id, const std::string& html) {
      expander.RegisterNavigation(part, std::to_string(id), html);
    };
  };
  navigation.OnNavigatePrevious = registrar(TTagExpander::NavPart::kPrevious);
  navigation.OnNavigateNext = registrar(TTagExpander::NavPart::kNext);
  navigation.OnNavigateMiddle = registrar(TTagExpander::NavPart::kMiddle);

  TXnSearchMachine& m = machine;
  m.XnRun = &context.XnRun();
  m.XnRun1 = &context.XnRun1();
  m.XnUsed = &context.XnUsed();
  m.XnTagUtils = &context.XnTagUtils();
  m.XnGallery = &gallery.gallery;
  m.XnNavigation = &navigation;
  m.HttpCoder = &context.XnHttpCoder();
  m.XnCharsetConvsvert = &context.XnCharsetConvert();
  m.SkipWord = "skip";
  m.SearchTmpl = "tml";
  m.StrResultPage = "Search Result";
  m.StrNoRecords = "No Records Found";
  // The table names are put together once, here: a suffix of "_a" gives "search_a", and a later
  // change of the frame's suffix would not reach this machine.
  m.TableSearch = "search" + suffix;
  m.TableMeta = "meta" + suffix;
  m.TableSearchRequest = "searchrequest" + suffix;
  m.TableUsed = "used" + suffix;
  m.TableGalleryDetail = "gallerydetail" + suffix;
  m.TableGalleryName = "galleryname" + suffix;
  m.SetClock([&context] { return context.Now(); });
  m.TablePage = "page" + suffix;
  m.OnSearchTitleRows = [this, &context](TXnSearchMachine&, const std::vector<int64_t>& pages,
                                         const std::vector<TXnSearchTitleRow>& rows) {
    XnSearchMachineTitlesOfRows(context, pages, rows, titles);
  };
  m.OnSearchTitle = [this, &context](TXnSearchMachine&, int64_t page, std::string& title, bool& exists) {
    // A page read ahead is answered from the map without a query, even when the map holds none for
    // it: then exists is false and the title empty. Only a page that is not in the map costs a
    // query.
    if (const auto known = titles.find(page); known != titles.end()) {
      exists = known->second.has_value();
      title = known->second.value_or(std::string());
      return;
    }
    XnSearchMachineSearchTitle(context, page, title, exists);
  };
  m.OnSearchMnemo = [](TXnSearchMachine&, std::string& text) { XnSearchMachineSearchMnemo(text); };
}

namespace {

// The name of the first row (in part order) in the request's language, else
// of the first row; `rows` are (name, lang) in part order.
std::string ChosenTitle(TWebContext& context, const std::vector<std::pair<std::string, std::string>>& rows) {
  // Stays 0 when no row has the request's language, which makes the first row the fallback. With
  // the languages ru, en, en and a request in en, row 1 is taken. The rows must not be empty; both
  // callers make sure of that before they call.
  size_t chosen = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].second == context.Frame().language) {
      chosen = r;
      break;
    }
  }
  std::string title;
  context.XnCharsetConvert().Convert(rows[chosen].first, title);
  return title;
}

}  // namespace

void XnSearchMachineSearchTitle(TWebContext& context, int64_t page, std::string& title, bool& exists) {
  // Both results are set before the query, so a failed read and a page without rows give the
  // caller the same answer: an empty title and exists false.
  title.clear();
  exists = false;
  auto rows = context.XnRun().ReadRows("select name,lang from page" + context.Frame().suffix +
                                      " where id = " + std::to_string(page) + " order by queue");
  if (!rows || rows->RowCount() == 0) return;
  exists = true;
  std::vector<std::pair<std::string, std::string>> parts;
  for (size_t r = 0; r < rows->RowCount(); ++r) parts.emplace_back(rows->Value(r, 0), rows->Value(r, 1));
  title = ChosenTitle(context, parts);
}

void XnSearchMachineTitlesOfRows(TWebContext& context, const std::vector<int64_t>& pages,
                                 const std::vector<TXnSearchTitleRow>& rows,
                                 std::map<int64_t, std::optional<std::string>>& titles) {
  // The groups hold pointers into rows, so rows must stay unchanged until the last title is
  // chosen.
  std::map<int64_t, std::vector<const TXnSearchTitleRow*>> parts;
  for (const TXnSearchTitleRow& row : rows) parts[row.id].push_back(&row);
  for (int64_t page : pages) {
    auto it = parts.find(page);
    if (it == parts.end()) {
      // Recorded as none instead of being left out, so that the title event does not ask the
      // database again for a page known to have no rows.
      titles[page] = std::nullopt;
      continue;
    }
    // Only the part number is compared, so the sort must be stable to keep the incoming language
    // order among equal parts. Rows en 0, en 1, ru 0 become en 0, ru 0, en 1, and the first row of
    // a language is then its lowest part.
    std::stable_sort(it->second.begin(), it->second.end(),
                     [](const TXnSearchTitleRow* a, const TXnSearchTitleRow* b) { return a->queue < b->queue; });
    std::vector<std::pair<std::string, std::string>> named;
    for (const TXnSearchTitleRow* p : it->second) named.emplace_back(p->name, p->lang);
    titles[page] = ChosenTitle(context, named);
  }
}

void XnSearchMachineSearchMnemo(std::string& text) { text = SearchMnemo(text); }

bool TSearchAction::ReadTemplate(const std::string& id, const std::string& words, std::string& data,
                                 std::unique_ptr<MysqlResult>& kept) {
  // Tries the query joined with the kept total first and falls back to the plain one when that
  // fails. The id goes into the SQL unquoted, so it must be digits; Run passes the printed form of
  // a parsed number.
  data.clear();
  kept.reset();
  const std::string& suffix = m_.Frame().suffix;
  // The kept total of the search comes with the template, a round trip
  // less; a site without the tables that keep totals reads the template
  // alone.
  TSearchCountCache cache(m_.XnRun(), suffix);
  std::unique_ptr<MysqlResult> rows = m_.XnRun().ReadRows(
      "select t.searchtml, " + std::string(TSearchCountCache::kLookupColumns) + " from searchtmpl" + suffix + " t" +
      cache.LookupJoins(TXnSearchMachine::KeptTotalSlot(id, words)) + " where t.id = " + id + " order by t.queue");
  if (rows) {
    kept = std::move(rows);
  } else {
    // The error of the failed join is dropped here, so that the error Run checks afterwards can
    // only come from the plain read.
    m_.XnRun().ClearLastError();
    rows = m_.XnRun().ReadRows("select searchtml from searchtmpl" + suffix + " where id = " + id +
                               " order by queue");
  }
  // After a successful join the result has moved into kept and rows is null, so the parts are read
  // from whichever of the two holds them.
  const MysqlResult* parts = kept ? kept.get() : rows.get();
  if (!parts || parts->RowCount() == 0) return false;
  for (size_t r = 0; r < parts->RowCount(); ++r) data += parts->Value(r, 0);
  return true;
}

void TSearchAction::Run(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  TRequestFrame& f = m_.Frame();
  f.host = request.host;
  m_.CountTrafficIn(request);
  f.server_path = m_.GetServerPath();
  m_.SetCharsetPair();
  f.rollover_count = 0;

  // One source serves all the fields: a query that holds only lg leaves a tml in the body unread.
  const WebFields& fields = request.query_fields.Empty() ? request.content_fields : request.query_fields;
  const std::string lang = fields.Value("lg");
  // Written into every link of the result: only a plain code is taken.
  f.language = IsLanguageCode(lang) ? lang : std::string();
  const std::optional<int64_t> tml = ParseRequestId(fields.Value("tml"));
  std::string words = fields.Value("search");

  m_.XnStringsList().Clear();
  f.page_id.clear();
  f.search_output.clear();
  // Built after the lists were cleared, so it holds only lines registered by this request, and it
  // lives past RenderPage.
  KeepNavigation keep(m_.XnStringsList());
  std::string data;
  std::unique_ptr<MysqlResult> kept;
  // An error left by earlier work would make a missing template look like a database failure
  // below, and the 404 would not be sent.
  m_.XnRun().ClearLastError();
  // Done before both uses of the words, the slot of the kept total and the search text, so that
  // the two agree on the spelling.
  TXnCharsetConvert::LowerCaseText(words);
  // Without a numeric tml no query runs and the error stays empty, so the reply is a 404, just as
  // for an id without rows. A failed read leaves its error set and does not count as missing.
  const bool found_template = tml && ReadTemplate(std::to_string(*tml), words, data, kept);
  // Unknown only when the database says so.
  const bool template_missing = !found_template && m_.XnRun().LastError().empty();
  if (found_template) {
    TWebSearchMachine search(m_);
    TXnSearchMachine& s = search.machine;
    // A borrowed pointer, null when the plain query was used. The result is owned by kept, which
    // is declared outside this block and so outlives the machine.
    s.KeptTotalRow = kept.get();
    s.DomainName = f.host;
    s.SearchTmplIndex = std::to_string(*tml);
    s.LoadTemplate(data);
    if (f.head_only) s.SaveSearchRequest = false;  // a HEAD reply records nothing
    s.SearchText = words;
    s.LimStart = Count(fields, "skip");
    s.PLimStart = Count(fields, "pskip");
    s.PIndex = Count(fields, "pi");
    s.Lang = f.language;
    s.CgiPath = f.server_path;
    s.Execute(f.search_output);
    // Without a template this stays empty, and RenderPage is then asked for no particular page.
    f.page_id = std::to_string(s.OutPutPageId);
  }

  TTagExpander& expander = m_.Expander();
  expander.SetLoginCookies(request.cookie_fields.Value(kLoginCookieName),
                           request.cookie_fields.Value(kPasswordCookieName));
  f.visitor_id = expander.Widgets().FindUser(m_, request.cookie_fields.Value(kLoginCookieName),
                                             request.cookie_fields.Value(kPasswordCookieName), 4);
  std::string page = TPageAssembly(m_, expander).RenderPage(request, f.suffix, f.host, f.language, f.page_id);
  // Emptied only after the rendering, which shows it in the page's search placeholder.
  f.search_output.clear();
  // An unknown template answers the empty page as what it is.
  if (template_missing) response.SetStatus(404);
  m_.MarkPageReply(request, response);
  response.SetContent(std::move(page));
}

}  // namespace lumen
