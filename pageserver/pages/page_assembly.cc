/*
 * Builds public pages as one HTML string: it looks up the page's links and row, collects the
 * skeleton line by line in the context's string lists, and has the tag expander replace the
 * placeholders. Unless a redirect answers first, both actions prepare the request frame and end in
 * AnswerPage, which builds, expands and dates the page in that order because later steps read
 * lists and frame values left by earlier ones. RenderPage does the same build and expansion for a
 * caller that sends its own reply. The frame and lists are shared with the expander and widgets.
 */
#include "pageserver/pages/page_assembly.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/field_language.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"
#include "pageserver/pages/tag_expander.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/validation_script.h"
#include "pageserver/visitors/visitor_accounts.h"
#include "platform/web/http_date.h"

namespace lumen {
namespace {

// Stops inside the open src attribute, so each use must append the address and then close the
// quote, the tag and the element.
const char kScriptOpen[] = "<script language=\"JavaScript\" type=\"text/JavaScript\" src=\"";

// The decimal text of a stored or requested id; "" when it is not a number.
std::string CanonicalId(const std::string& text) {
  // Writing the parsed number back out leaves only digits and perhaps a minus sign, which callers
  // rely on when they join the result into SQL unquoted.
  std::optional<int64_t> id = ParseRequestId(text);
  return id ? std::to_string(*id) : std::string();
}

// Links are looked up by an int, so an id beyond 32 bits is refused rather than cut down to some
// other page's number: 3000000000 exceeds 2147483647 and gives no owner, which BuildPage treats as
// a missing page.
std::optional<int> LinkOwner(const std::string& page_id) {
  std::optional<int64_t> id = ParseRequestId(page_id);
  if (!id || *id < INT32_MIN || *id > INT32_MAX) return std::nullopt;
  return static_cast<int>(*id);
}

// The working lists and gallery values of one page are gone when the action
// ends, whichever way it ends.
class PageScope {
 public:
  explicit PageScope(TWebContext& m) : m_(m) {}
  // Runs after the last statement of the action, so the page text and its modification time must
  // be taken from the lists before the scope closes.
  ~PageScope() {
    m_.XnStringsList().Clear();
    TRequestFrame& f = m_.Frame();
    f.gid.clear();
    f.gtmpl.clear();
    f.gskip.clear();
  }
  PageScope(const PageScope&) = delete;
  PageScope& operator=(const PageScope&) = delete;

 private:
  TWebContext& m_;
};

// The index is the unit number stored with a margin, 0 for px up to 8 for %, so reordering the
// entries would change existing backgrounds.
const char* const kUnits[] = {"px", "pt", "in", "cm", "mm", "pc", "em", "ex", "%"};

}  // namespace

// --- actions -------------------------------------------------------------------

void TPageAssembly::IndexAction(const WebRequest& request, WebResponse& response) {
  // The redirect is decided before the scope and the request prologue, so this path leaves the
  // frame and lists untouched and sends its small reply itself.
  std::string redirect = m_.GetHostParam("redir", request.host);
  if (!redirect.empty()) {
    response.SetContent("<meta http-equiv=\"refresh\" content=\"0;URL=" + redirect + "\">");
    response.SendResponse();
    return;
  }
  PageScope scope(m_);
  BeginPageRequest(request);
  TRequestFrame& f = m_.Frame();
  m_.XnStringsList().Clear();
  f.gskip.clear();
  f.rollover_count = 0;

  // An index table that cannot be read or has no row leaves the id empty; BuildPage then finds no
  // owner and returns the empty page.
  f.page_id.clear();
  f.language.clear();
  if (auto rows = m_.XnRun().ReadRows("select id,lang from indexpage" + f.suffix)) {
    if (rows->RowCount() > 0) {
      f.page_id = CanonicalId(rows->Value(0, 0));
      std::optional<int64_t> lang = ParseRequestId(rows->Value(0, 1));
      // Only numbers from 0 to 255 are cast to the language type. Anything else, such as 300,
      // leaves the language empty, and the host's default is used below.
      if (lang && *lang >= 0 && *lang <= 255) {
        f.language = XnFieldLanguageToString(static_cast<TXnFieldLanguage>(*lang));
      }
    }
  }
  if (f.language.empty()) f.language = m_.GetDefaultLang(f.host);
  AnswerPage(request, response);
}

void TPageAssembly::PageAction(const WebRequest& request, WebResponse& response) {
  PageScope scope(m_);
  BeginPageRequest(request);
  TRequestFrame& f = m_.Frame();

  const WebFields& q = request.query_fields;
  f.page_id = RequestIdText(q, "id");
  f.language = q.Value("lg");
  // Written into the page and its links: only a plain code gets through.
  if (!IsLanguageCode(f.language)) f.language = m_.GetDefaultLang(f.host);
  f.gid = RequestIdText(q, "gid");
  f.gtmpl = RequestIdText(q, "gtmpl");
  f.gskip = RequestIdText(q, "gskip");
  f.pm = RequestIdText(q, "pm");
  f.vs = RequestIdText(q, "vs");
  f.cgal = RequestIdText(q, "cgal");
  f.idfn = RequestIdText(q, "idfn");
  AnswerPage(request, response);
}

void TPageAssembly::AnswerPage(const WebRequest& request, WebResponse& response) {
  TRequestFrame& f = m_.Frame();
  f.rollover_count = 0;
  // The lists must be cleared before the visitor is identified, because loading the visitor's
  // groups fills one of them and a later clear would lose it.
  m_.XnStringsList().Clear();
  IdentifyVisitor(request);

  std::string page = BuildPage(request, f.suffix, f.host, f.language, f.page_id);
  // The empty page still goes out, but as what it is: no such page.
  if (page_missing_) response.SetStatus(404);
  Expand(page);
  // The size is taken after expansion, so the count covers the text as sent, and before the page
  // is moved into the response, which leaves this string without its content.
  m_.CountTrafficOut(static_cast<int64_t>(page.size()));
  m_.MarkPageReply(request, response);
  CivilDateTime modified;
  // Has to follow the build, which puts the main text's id on the list that is read here. A
  // missing page adds none itself, so it normally goes out without a modification time.
  if (GetLastModified(modified)) {
    response.SetLastModified(CivilToSysSeconds(modified.year, modified.month, modified.day, modified.hour,
                                               modified.minute, modified.second));
  }
  response.SetContent(std::move(page));
}

std::string TPageAssembly::RenderPage(const WebRequest& request, const std::string& suffix,
                                      const std::string& host, const std::string& lang,
                                      const std::string& page_id) {
  PageScope scope(m_);
  // There is no request prologue here: host, suffix and visitor must already be in the frame from
  // the calling action. Clearing the runners' errors still matters, since BuildPage judges a
  // missing page by them.
  ClearDatabaseErrors();
  TRequestFrame& f = m_.Frame();
  f.language = IsLanguageCode(lang) ? lang : m_.GetDefaultLang(host);
  f.page_id = CanonicalId(page_id);
  m_.XnStringsList().Clear();
  // The clear above also emptied the group list, so it is filled again for a visitor who is
  // already known.
  if (f.visitor_id >= 0) x_.Widgets().LoadUserGroups(m_, f.visitor_id);
  std::string page = BuildPage(request, suffix, host, f.language, f.page_id);
  Expand(page);
  m_.CountTrafficOut(static_cast<int64_t>(page.size()));
  return page;
}

void TPageAssembly::BeginPageRequest(const WebRequest& request) {
  ClearDatabaseErrors();
  m_.BeginRequest(request);
  TRequestFrame& f = m_.Frame();
  f.host = request.host;
  m_.CountTrafficIn(request);
  f.server_path = m_.GetServerPath();
}

void TPageAssembly::ClearDatabaseErrors() {
  m_.XnRun().ClearLastError();
  m_.XnRun1().ClearLastError();
}

void TPageAssembly::Expand(std::string& page) {
  x_.ExpandTags(page);
  x_.ExpandMenusAndStructures(page);
  // The second pass replaces placeholders that the menu and structure step brought into the page.
  x_.ExpandTags(page);
  std::string body;
  if (GetPreloadBody(body)) {
    // Matches the bare body tag exactly as BuildPage writes it, six characters long. With
    // attributes on that line the preload call would never be inserted. This comes last because
    // the expansions decide which pictures are listed.
    size_t at = page.find("<body>");
    if (at != std::string::npos) page.replace(at, 6, body);
  }
}

void TPageAssembly::IdentifyVisitor(const WebRequest& request) {
  TRequestFrame& f = m_.Frame();
  std::string login = request.cookie_fields.Value(kLoginCookieName);
  std::string code = request.cookie_fields.Value(kPasswordCookieName);
  x_.SetLoginCookies(login, code);
  // Marks the request as having no visitor while the lookup runs, so a value from an earlier
  // request cannot show through.
  f.visitor_id = -1;
  f.visitor_id = x_.Widgets().FindUser(m_, login, code, 4);
  if (f.visitor_id >= 0) x_.Widgets().LoadUserGroups(m_, f.visitor_id);
}

// --- the skeleton ------------------------------------------------------------------

std::string TPageAssembly::BuildPage(const WebRequest& request, const std::string& suffix,
                                     const std::string& host, const std::string& lang,
                                     const std::string& page_id) {
  TXnStringsList& lists = m_.XnStringsList();
  // Only the lists the skeleton writes to are emptied; the visitor's groups, loaded before this
  // call, have to survive for the expansion.
  for (int list : {kHtmlContent, kMeta, kBackground, kScript}) lists.Clear(list);
  const std::string empty_page = lists.GetText(kEmptyPage);
  // A page is missing only when the database says so (no failure since the
  // action began); one that cannot be asked answers the empty page as before.
  auto missing = [&] {
    page_missing_ = m_.XnRun().LastError().empty() && m_.XnRun1().LastError().empty();
    return empty_page;
  };
  std::optional<int> owner = LinkOwner(page_id);
  if (!owner) return missing();
  const int did = *owner;
  const TXnFieldLanguage lang_no = XnFieldStringToLanguage(lang);

  TXnUsed& used = m_.XnUsed();
  used.SetTable("used" + suffix);
  // Every link of the page in one read; nothing below changes them.
  enum PageLink { kText, kCss, kSiteStructure, kMetas, kScripts, kBackPage, kMenu, kMenuTemplate };
  // The result is indexed by PageLink, so the labels must stand in the same order as the enum
  // values; a new link needs both, at the same position.
  const std::vector<std::vector<std::string>> links = used.GetUidsOfLabels(
      {"textpage", "csspage", "sitestrucpage", "metapage", "scriptpage", "backpage", "menujpage", "menutpage"}, did,
      lang_no);
  // The first link's uid (0 when not a number), -1 without a link.
  auto uid = [&links](PageLink link) { return links[link].empty() ? -1 : StringToInt(links[link].front()); };
  // Each distinct uid in order.
  auto uids = [&links](PageLink link) {
    // Keeps first appearances in order, so links 7, 3, 7 give 7, 3 and no meta or script is
    // written twice.
    std::vector<std::string> distinct;
    for (const std::string& u : links[link]) {
      if (std::find(distinct.begin(), distinct.end(), u) == distinct.end()) distinct.push_back(u);
    }
    return distinct;
  };
  const int text_id = uid(kText);
  if (text_id == -1) return missing();

  auto stat = m_.XnRun().ReadRows("select stat from page" + suffix + " where id = " + std::to_string(did) +
                                  " and lang = " + m_.XnRun().GetEscapeString(lang) + " order by queue");
  if (!stat || stat->RowCount() == 0) return missing();
  // The first row by queue decides. A visit is recorded only once the page is known to have both a
  // text link and a row in this language, so missing pages are not counted.
  if (stat->Value(0, 0) == "y") AddVisit(request, std::to_string(did), lang);
  const int css_id = uid(kCss);

  auto line = [&lists](const std::string& text) { lists.Add(kHtmlContent, text); };
  line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  line(lang.empty() ? "<html>" : "<html lang=\"" + lang + "\">");
  line("<head>");
  line("<title>" + x_.Widgets().PageTitle(m_, uid(kSiteStructure)) + "</title>");
  line(std::string(kScriptOpen) + "mm?s=service\"></script>");
  line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
       CharsetLabel(suffix, host, static_cast<int>(lang_no)) + "\" />");
  AddMetaLines(suffix, uids(kMetas));
  AddScriptLines(suffix, uids(kScripts));
  line("<link rel=\"icon\" href=\"favicon.ico\" type=\"image/x-icon\">");
  line("<link rel=\"shortus icon\" href=\"favicon.ico\" type=\"image/x-icon\">");
  if (css_id != -1) line("<link href=\"css?s=" + std::to_string(css_id) + "\" rel=stylesheet type=\"text/css\" />");
  AddBackgroundLines(suffix, uid(kBackPage));
  ValidationMessages messages;
  // The messages follow the frame's language, not the lang argument, so a caller must set the
  // frame first, as AnswerPage and RenderPage do.
  for (int i = 0; i < 6; ++i) messages[static_cast<size_t>(i)] = GetValidationMessage(i);
  for (const std::string& l : FormValidationScriptLines(messages)) line(l);
  line("</head>");
  line("<body>");
  const int menu_id = uid(kMenu);
  const int tmpl_id = uid(kMenuTemplate);
  // Both ids must be positive, which rules out -1 for no link and 0 for a link that is not a
  // number. Menu 12 with template 5 in "en" loads jsmt?m=12&t=5&l=en.
  if (menu_id > 0 && tmpl_id > 0) {
    line(std::string(kScriptOpen) + "jsmt?m=" + std::to_string(menu_id) + "&t=" + std::to_string(tmpl_id) +
         "&l=" + lang + "\"></script>");
    line(std::string(kScriptOpen) + "mm?s=menucommand\"></script>");
  }
  line("<#page=" + std::to_string(text_id) + ">");
  line("</body>");
  line("</html>");

  // The page_id argument may refer to this very field; that is harmless because it was turned into
  // did at the start and is not read again. The expansion then sees the plain number.
  m_.Frame().page_id = std::to_string(did);
  lists.AddUnique(kPageIds, std::to_string(text_id));
  return lists.GetText(kHtmlContent);
}

std::string TPageAssembly::CharsetLabel(const std::string& suffix, const std::string& host, int lang_no) {
  auto chars = [&](int number) -> std::optional<std::string> {
    auto rows = m_.XnRun().ReadRows("select chars from charlang" + suffix + " where id = " + std::to_string(number));
    if (!rows || rows->RowCount() == 0) return std::nullopt;
    return rows->Value(0, 0);
  };
  std::optional<std::string> name = chars(lang_no);
  // A page in the host's own language has just asked for that row.
  const int fallback = static_cast<int>(XnFieldStringToLanguage(m_.GetDefaultLang(host)));
  // The host's language is tried only when the page's language has no row. A row whose name is not
  // in the list goes straight to iso-8859-1 without a second query.
  if (!name && fallback != lang_no) name = chars(fallback);
  const std::vector<std::string>& names = CharsetLongNames();
  const std::vector<std::string>& labels = CharsetShortNames();
  if (name) {
    // Names and labels are parallel lists: the label at a position belongs to the name at the same
    // position.
    for (size_t i = 0; i < names.size(); ++i) {
      if (EqualsIgnoreCase(names[i], *name)) return labels[i];
    }
  }
  return "iso-8859-1";
}

void TPageAssembly::AddMetaLines(const std::string& suffix, const std::vector<std::string>& ids) {
  TXnTagUtils& tu = m_.XnTagUtils();
  for (const std::string& uid : ids) {
    std::string id = CanonicalId(uid);
    if (id.empty()) continue;
    auto rows = m_.XnRun().ReadRows("select kind,attr,meta from meta" + suffix + " where id = " + id);
    if (!rows || rows->RowCount() == 0) continue;
    // The prepared attributes are held in the shared tag helper, so they are cleared before use
    // and again afterwards to keep them out of the next tag. A row with attr "name" and kind
    // "keywords" prepares name with the value keywords, then content.
    tu.ClearPrepTagAttr();
    tu.AddPrepAttr(rows->Value(0, 1), rows->Value(0, 0));
    tu.AddPrepAttr("content", rows->Value(0, 2));
    m_.XnStringsList().Add(kHtmlContent, tu.SetTagData("meta", "", false));
    tu.ClearPrepTagAttr();
  }
}

void TPageAssembly::AddScriptLines(const std::string& suffix, const std::vector<std::string>& ids) {
  TXnTagUtils& tu = m_.XnTagUtils();
  for (const std::string& uid : ids) {
    std::string id = CanonicalId(uid);
    if (id.empty()) continue;
    auto rows = m_.XnRun().ReadRows("select language from webobject" + suffix + " where id = " + id);
    if (!rows || rows->RowCount() == 0) continue;
    const std::string& language = rows->Value(0, 0);
    // An html object is put into the page through a placeholder that the expansion fills; the
    // other languages become a script element that loads the object by address.
    if (language == "html") {
      m_.XnStringsList().Add(kHtmlContent, "<#misc=" + id + ">");
      continue;
    }
    // Compares the first ten characters, so "JavaScript1.2" also counts as JavaScript. The match
    // is case-sensitive, and a shorter text simply does not match.
    std::string type = language.compare(0, 10, "JavaScript") == 0 ? "text/javascript"
                       : language == "VBScript"                   ? "text/vbscript"
                                                                  : "";
    tu.ClearPrepTagAttr();
    tu.AddPrepAttr("language", language);
    tu.AddPrepAttr("type", type);
    tu.AddPrepAttr("src", "scr?id=" + id);
    m_.XnStringsList().Add(kHtmlContent, tu.SetTagData("script", "", true));
    tu.ClearPrepTagAttr();
  }
}

void TPageAssembly::AddBackgroundLines(const std::string& suffix, int back_id) {
  auto rows = m_.XnRun().ReadRows("select back from back" + suffix + " where id = " + std::to_string(back_id));
  if (!rows || rows->RowCount() == 0) return;
  const std::string& data = rows->Value(0, 0);
  TXnTagUtils& tu = m_.XnTagUtils();
  TXnStringsList& lists = m_.XnStringsList();
  std::string color = tu.SetFieldString(data, "data", 1, "1");
  if (!color.empty()) lists.Add(kBackground, "background-color: " + color + ";");
  const char* const margins[] = {"margin-left: ", "margin-right: ", "margin-top: ", "margin-bottom: "};
  for (int i = 0; i < 4; ++i) {
    // Each margin takes two fields, number then unit, from field 4 on. For the top margin i is 2,
    // so fields 8 and 9 are read; 10 and 1 there give "margin-top: 10pt;". An absent number
    // becomes -1 and is skipped, while 0 is written.
    int number = tu.SetFieldInteger(data, "data", -1, 1, std::to_string(4 + 2 * i));
    if (number < 0) continue;
    int unit = tu.SetFieldInteger(data, "data", -1, 1, std::to_string(5 + 2 * i));
    std::string unit_text = unit >= 0 && unit < 9 ? kUnits[unit] : "";
    lists.Add(kBackground, margins[i] + std::to_string(number) + unit_text + ";");
  }
  std::string repeat = tu.SetFieldString(data, "data", 1, "2");
  if (!repeat.empty()) lists.Add(kBackground, "background-repeat: " + repeat + ";");
  std::optional<int64_t> picture = ParseRequestId(tu.SetFieldString(data, "data", 1, "3"));
  if (picture && *picture > 0) lists.Add(kBackground, "background-image: url(img?n=" + std::to_string(*picture) + ");");

  // The declarations are gathered in their own list first, so that a page without any gets no
  // empty style block.
  if (lists.Count(kBackground) <= 0) return;
  for (const char* l : {"<style type=\"text/css\">", "<!--", "body {"}) lists.Add(kHtmlContent, l);
  for (int i = 0; i < lists.Count(kBackground); ++i) lists.Add(kHtmlContent, lists.GetString(kBackground, i));
  for (const char* l : {"}", "-->", "</style>"}) lists.Add(kHtmlContent, l);
}

std::string TPageAssembly::GetValidationMessage(int index) {
  // The key joins language and number, for example "en:3"; an empty setting counts as not
  // configured.
  std::string configured = m_.GetHostParam("formvalid", m_.Frame().language + ":" + std::to_string(index));
  return configured.empty() ? BuiltInValidationMessage(index) : configured;
}

// --- visit, date, preload ------------------------------------------------------------

void TPageAssembly::AddVisit(const WebRequest& request, const std::string& page_id, const std::string& lang) {
  if (m_.Frame().head_only) return;
  CivilDateTime now = x_.Now();
  TXnRun& run = m_.XnRun();
  // The page id goes in unquoted, so it must be the text of a number, as BuildPage passes it. The
  // values below must keep the order of the columns named here.
  std::string sql = "insert into stat" + m_.Frame().suffix +
                    " (idpage,datef,timef,fromf,refererf,useragentf,remotehostf,remoteaddressf,derivedfromf,lang)"
                    " values (" + page_id;
  for (const std::string& value :
       {IsoDate(now.year, now.month, now.day), IsoTime(now.hour, now.minute, now.second),
        request.from, request.referer, request.user_agent, request.remote_host, request.remote_addr,
        request.derived_from, lang}) {
    sql += "," + run.GetEscapeString(value);
  }
  run.SetUpdateMode(sql + ")");
}

bool TPageAssembly::GetLastModified(CivilDateTime& when) {
  TXnStringsList& lists = m_.XnStringsList();
  const int count = lists.Count(kPageIds);
  if (count <= 0) return false;
  const std::string& suffix = m_.Frame().suffix;
  auto stamp = [](const std::string& value) -> std::optional<CivilDateTime> {
    try {
      if (value.size() != 14) return std::nullopt;
      // Fourteen digits stay below 2 to the power of 53, so a double holds the stamp exactly, down
      // to the second.
      return TXnDateTimeToSQL::DoubleToDateTime(StringToFloat(value));
    } catch (const std::exception&) {
      return std::nullopt;  // a text without a stored time
    }
  };
  auto first = m_.XnRun().ReadRows("select lastmodif from text" + suffix + " where id = " +
                                   lists.GetString(kPageIds, 0) + " and queue = 1");
  // Without a row for the first listed text the method gives up, even if other texts are listed.
  if (!first || first->RowCount() == 0) return false;
  std::optional<CivilDateTime> newest = stamp(first->Value(0, 0));
  if (count > 1) {
    std::string condition;
    for (int i = 1; i < count; ++i) {
      // Ids 5, 8 and 9 give " id = 8 or id = 9", since the first was read above. The query puts
      // this in parentheses because "and" binds tighter than "or", and the queue test must apply
      // to every id.
      condition += (i > 1 ? " or id = " : " id = ") + lists.GetString(kPageIds, i);
    }
    auto rest = m_.XnRun().ReadRows("select Max(lastmodif) from text" + suffix + " where (" + condition +
                                    ") and queue = 1");
    // Max yields a row even when no text matches, so the row count alone proves nothing; the
    // length check in stamp rejects the empty value.
    if (rest && rest->RowCount() > 0) {
      std::optional<CivilDateTime> other = stamp(rest->Value(0, 0));
      if (other && (!newest || *newest < *other)) newest = other;
    }
  }
  if (!newest) return false;
  when = *newest;
  return true;
}

bool TPageAssembly::GetPreloadBody(std::string& body_tag) {
  TXnStringsList& lists = m_.XnStringsList();
  if (lists.Count(kPreloadIds) <= 0) return false;
  std::string list;
  for (int i = 0; i < lists.Count(kPreloadIds); ++i) {
    if (i > 0) list += ",";
    list += "'img?n=" + lists.GetString(kPreloadIds, i) + "'";
  }
  // Pictures 4 and 7 give XN_preloadImages('img?n=4','img?n=7'); the single quotes keep the
  // attribute's double quotes intact.
  body_tag = "<body onload=\"XN_preloadImages(" + list + ")\">";
  return true;
}

}  // namespace lumen
