/*
 * Turns placeholders such as "<#name=param>" inside stored page texts into HTML. ExpandTags walks
 * one text through a fixed order of names; for each name a matcher finds the tags and calls back
 * into a handler, which writes the replacement. Text includes recurse: a handler reads a stored
 * text, expands what that text includes on its own path and hands the finished piece back. The
 * handlers share the request frame and the context's string lists, where they also leave page ids,
 * style ids and navigation parts. Order matters, because later steps resolve placeholders that
 * earlier steps have put in.
 */
#include "pageserver/pages/tag_expander.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/request/module_tools.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/request/unique_counter.h"
#include "pageserver/visitors/visitor_block.h"

namespace lumen {
namespace {

// Part `index` of a ";"-separated parameter; "" when there is none.
std::string Part(const std::string& param, size_t index) {
  std::vector<std::string> parts = SplitList(param);
  return index < parts.size() ? parts[index] : std::string();
}

// The canonical decimal text of an id written in a placeholder or a
// request; "" when it is not a number. Only such texts reach SQL.
std::string IdText(const std::string& text) {
  // The result is printed from the parsed number, so none of the characters written in the tag or
  // request get into a query.
  std::optional<int64_t> id = ParseRequestId(text);
  return id ? std::to_string(*id) : std::string();
}

// Callers choose a default that suits them: 0 for ids and offsets, -1 where a missing "pm" must
// differ from 0.
int64_t NumberOr(const std::string& text, int64_t def) {
  std::optional<int64_t> n = ParseRequestId(text);
  return n ? *n : def;
}

// Splits at CR, LF or CR LF. "4\r\n0\r\n" gives {"4", "0"}: a break at the end adds no empty line,
// while a blank line in the middle is kept as "". An empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t at = text.find_first_of("\r\n", from);
    if (at == std::string::npos) at = text.size();
    lines.push_back(text.substr(from, at - from));
    from = at;
    // Taking a CR and then an LF in one step makes "\r\n" a single break.
    if (from < text.size() && text[from] == '\r') ++from;
    if (from < text.size() && text[from] == '\n') ++from;
  }
  return lines;
}

// The text-including placeholders of the expansion loop, and the markers
// that keep it going. "<#container" is one of them: a gallery item
// placeholder alone on a text must be expanded too.
const std::vector<const char*> kIncludeNames = {"#areaname", "#gallery", "#container", "#page", "#pgeg"};
// Must name the same tags as kIncludeNames: the markers decide whether another pass runs, the
// names what a pass replaces.
const std::vector<const char*> kIncludeMarkers = {"<#areaname", "<#gallery", "<#container", "<#page", "<#pgeg"};

// Where a text holds "<#", the start of every placeholder. A page is checked
// for some thirty placeholders in turn, most of them absent, and a search
// result puts hundreds of other tags in it: each check looks among these few
// places instead of reading the whole page again. Changed() after anything
// that may have changed the text.
class TMarks {
 public:
  // Holds a reference, not a copy, so the text must outlive the object. Nothing is scanned until
  // the first question.
  explicit TMarks(const std::string& text) : text_(text) {}
  // Whether the text holds `prefix` (which starts "<#") anywhere.
  bool Holds(std::string_view prefix) {
    if (!fresh_) Scan();
    for (size_t at : at_) {
      if (text_.compare(at, prefix.size(), prefix) == 0) return true;
    }
    return false;
  }
  // The placeholder "<" + name + "=" of a name such as "#pid".
  bool HoldsTag(std::string_view name) {
    if (!fresh_) Scan();
    for (size_t at : at_) {
      // The length test comes first so that the index of "=" is inside the text. For "#pid" in
      // "<#pid=5>" at 0, 8 > 5 holds and position 5 is "=". Requiring "=" right after the name
      // keeps "#votes" from matching "<#votesresult=".
      if (text_.size() - at > name.size() + 1 && text_.compare(at + 1, name.size(), name) == 0 &&
          text_[at + 1 + name.size()] == '=') {
        return true;
      }
    }
    return false;
  }
  // Whether ReplaceText ignoring case can find `what` in the text: false
  // only for a `what` that starts "<#" and is at none of the marks.
  bool MayHoldAnyCase(std::string_view what) {
    // The marks say nothing about a text that does not start "<#", so the answer is "maybe" and
    // the caller has to search.
    if (what.size() < 2 || what[0] != '<' || what[1] != '#') return true;
    if (!fresh_) Scan();
    for (size_t at : at_) {
      if (StartsWithIgnoreCase(std::string_view(text_).substr(at), what)) return true;
    }
    return false;
  }
  void Changed() { fresh_ = false; }

 private:
  // Collects the offsets in ascending order. "a<b<#pid=1>" gives {3}: the "<" at 1 is not followed
  // by "#".
  void Scan() {
    at_.clear();
    // memchr from '<' to '<': memmem with a two-byte needle goes byte by byte.
    const char* const data = text_.data();
    const size_t size = text_.size();
    size_t from = 0;
    while (from < size) {
      const void* hit = memchr(data + from, '<', size - from);
      if (!hit) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - data);
      // The bound keeps a "<" at the very end of the text from reading past it.
      if (at + 1 < size && data[at + 1] == '#') at_.push_back(at);
      from = at + 1;
    }
    fresh_ = true;
  }

  const std::string& text_;
  // Offsets into text_, valid only while fresh_ is true; an edit of the text shifts them.
  std::vector<size_t> at_;
  bool fresh_ = false;
};


}  // namespace

// Tag names are matched exactly; what is not listed becomes empty text.
const TTagExpander::Entry TTagExpander::kVocabulary[] = {
    {"#page", &TTagExpander::Page},
    {"#pgeg", &TTagExpander::PageForGroups},
    {"#areaname", &TTagExpander::AreaName},
    {"#gallery", &TTagExpander::Gallery},
    {"#container", &TTagExpander::Container},
    {"#curuser", &TTagExpander::CurUser},
    {"#uprofile", &TTagExpander::UserProfile},
    {"#misc", &TTagExpander::Misc},
    {"#cst", &TTagExpander::CssLink},
    {"#css", &TTagExpander::CssClass},
    {"#outputsearch", &TTagExpander::OutputSearch},
    {"#swap", &TTagExpander::Swap},
    {"#pid", &TTagExpander::PageLink},
    {"#fid", &TTagExpander::LinkObject},
    {"#lid", &TTagExpander::LanguageLink},
    {"#iid", &TTagExpander::ImageLink},
    {"#img", &TTagExpander::ImageRelative},
    {"#wid", &TTagExpander::WebObjectLink},
    {"#wif", &TTagExpander::WebObjectFile},
    {"#votes", &TTagExpander::VotesForm},
    {"#votesresult", &TTagExpander::VotesResult},
    {"#virt", &TTagExpander::Structure},
    {"#annonce", &TTagExpander::Nothing},
    {"#counter", &TTagExpander::Nothing},
    {"#searchfield", &TTagExpander::SearchField},
    {"#unique", &TTagExpander::Unique},
    {"#date", &TTagExpander::Date},
    {"#time", &TTagExpander::Time},
    {"#now", &TTagExpander::Date},
    {"#queryvalue", &TTagExpander::QueryValue},
};

// The installed handlers capture `this`, which is why the object cannot be copied and why the
// destructor has to take them out again.
TTagExpander::TTagExpander(TWebContext& context)
    : m_(context), widgets_(std::make_unique<TPageWidgets>()) {
  // Wraps a handler so that it starts from an empty S; a handler that returns without writing
  // therefore removes the tag.
  auto with = [](auto fn) {
    return [fn](TXnTagParamReplace& sender, std::string& S, const std::string& param,
                const std::string& tag, int) {
      S.clear();
      fn(sender, S, param, tag);
    };
  };
  m_.XnTagParamReplace().SetOnTagReplace(
      with([this](TXnTagParamReplace&, std::string& S, const std::string& p, const std::string& t) {
        Vocabulary(S, p, t);
      }));
  // The body is empty on purpose: the clearing done by the wrapper is the whole replacement.
  m_.XnTagPRClear().SetOnTagReplace(
      with([](TXnTagParamReplace&, std::string&, const std::string&, const std::string&) {}));
  m_.XnTagPRAreaName().SetOnTagReplace(
      with([this](TXnTagParamReplace&, std::string& S, const std::string& p, const std::string&) {
        AreaName(S, p);
      }));
  m_.XnTagParamReplaceHtmlMenu().SetOnTagReplace(
      with([this](TXnTagParamReplace&, std::string& S, const std::string& p, const std::string&) {
        HtmlMenu(S, p);
      }));
  m_.XnTagParamReplaceLocal().SetOnTagReplace(
      with([this](TXnTagParamReplace&, std::string& S, const std::string& p, const std::string& t) {
        LocalOnly(S, p, t);
      }));
  // Here "#page" is not included: SearchPage leaves a blank and notes the id.
  m_.XnTagParamReplaceSearch().SetOnTagReplace(
      with([this](TXnTagParamReplace&, std::string& S, const std::string& p, const std::string&) {
        SearchPage(S, p);
      }));
}

CivilDateTime TTagExpander::Now() const { return m_.Now(); }

void TTagExpander::SetClock(Clock clock) { m_.SetClock(std::move(clock)); }

// Needs the context still alive. Without this the replacers would keep callbacks into a destroyed
// expander.
TTagExpander::~TTagExpander() {
  for (TXnTagParamReplace* r :
       {&m_.XnTagParamReplace(), &m_.XnTagPRClear(), &m_.XnTagPRAreaName(),
        &m_.XnTagParamReplaceHtmlMenu(), &m_.XnTagParamReplaceLocal(), &m_.XnTagParamReplaceSearch()}) {
    r->SetOnTagReplace(nullptr);
  }
}

// A null argument puts the empty base widgets back, so widgets_ is never null and the handlers use
// it unchecked. References obtained earlier from Widgets() end here.
void TTagExpander::SetWidgets(std::unique_ptr<TPageWidgets> widgets) {
  widgets_ = widgets ? std::move(widgets) : std::make_unique<TPageWidgets>();
}

// Call this before the first "#uprofile" is expanded: UserProfile loads the profile once per
// visitor, with whatever cookies are stored at that moment.
void TTagExpander::SetLoginCookies(std::string login, std::string password_code) {
  login_cookie_ = std::move(login);
  password_cookie_ = std::move(password_code);
}

// --- driving the expansion ------------------------------------------------

void TTagExpander::Replace(std::string& text, const std::string& tag, Handler handler,
                           TXnReplaceFlags flags) {
  TXnTagParamReplace matcher;
  matcher.SetReplaceFlags(flags);
  matcher.SetOnTagReplace([this, handler](TXnTagParamReplace&, std::string& S, const std::string& param,
                                          const std::string&, int) {
    // Handlers write only when they have a result, so S must be empty beforehand.
    S.clear();
    (this->*handler)(S, param);
  });
  matcher.ReplaceTag(text, tag, text);
}

void TTagExpander::Vocabulary(std::string& out, const std::string& param, const std::string& tag) {
  // ReplaceTag's callback does not clear its S and relies on this line. It also gives unknown
  // names and early returns their empty text.
  out.clear();
  for (const Entry& e : kVocabulary) {
    if (tag == e.name) {
      (this->*e.handler)(out, param);
      return;
    }
  }
}

void TTagExpander::ReplaceTag(std::string& text, const std::string& tag) {
  if (tag == "#swap") {
    ReplaceSwaps(text);
    return;
  }
  TXnTagParamReplace matcher;
  matcher.SetOnTagReplace([this](TXnTagParamReplace&, std::string& S, const std::string& param,
                                 const std::string& name, int) { Vocabulary(S, param, name); });
  matcher.ReplaceTag(text, tag, text);
}

// The size is tested between passes, not within one, so a text may end above kMaxPageBytes after
// its last pass.
void TTagExpander::ExpandUntilStable(std::string& text, const std::vector<const char*>& names,
                                     const std::vector<const char*>& markers) {
  TMarks marks(text);
  // Markers carry no "=", so this can be true for a text in which HoldsTag finds nothing to
  // replace.
  auto marked = [&] {
    return std::any_of(markers.begin(), markers.end(),
                       [&](const char* m) { return marks.Holds(m); });
  };
  // A marker that no pass removes ("<#pagex" without "=") must not keep the
  // loop going.
  while (marked() && text.size() <= kMaxPageBytes) {
    // The copy is what detects a pass without effect. With just "<#pagex" left, marked() is true,
    // no name matches, the text equals the copy and the loop ends.
    std::string before = text;
    // Later names see what earlier ones produced: a "#container" that becomes "<#page=7>" is
    // resolved by "#page" in the same pass.
    for (const char* name : names) {
      // A name the text does not hold leaves it as it is.
      if (!marks.HoldsTag(name)) continue;
      ReplaceTag(text, name);
      marks.Changed();
    }
    if (text == before) break;
  }
}

void TTagExpander::ExpandTags(std::string& text) {
  // Shared by all steps below, so each step that edits the text must call Changed(), or the next
  // check reads stale offsets.
  TMarks marks(text);
  // Only a name the text holds can change it.
  auto tag = [&](const char* name) {
    if (!marks.HoldsTag(name)) return;
    ReplaceTag(text, name);
    marks.Changed();
  };
  auto clear = [&](const char* name) {
    if (!marks.HoldsTag(name)) return;
    m_.XnTagPRClear().ReplaceTag(text, name, text);
    marks.Changed();
  };
  tag("#page");
  tag("#pgeg");
  // Includes come before everything else, since the texts they bring in hold placeholders for the
  // later steps.
  ExpandUntilStable(text, kIncludeNames, kIncludeMarkers);
  // The loop edited the text with marks of its own, so the ones here are out of date.
  marks.Changed();
  // Removes a "#gallery" that is still there when the loop stopped early, for example at the page
  // size limit.
  clear("#gallery");
  // The order decides what inserted text may contain. A "#css" inside a "#misc" snippet is still
  // replaced, as its turn comes later; a "#curuser" in that snippet is not replaced in this run.
  for (const char* name : {"#curuser", "#uprofile", "#misc", "#cst", "#css", "#outputsearch"}) {
    tag(name);
  }
  tag("#swap");
  // "#virt" and "#img" are in the vocabulary but in none of these lists: "#virt" waits for
  // ExpandMenusAndStructures and "#img" is left as it stands.
  for (const char* name : {"#pid", "#fid", "#lid", "#iid", "#wid", "#wif", "#votes", "#votesresult",
                           "#counter", "#annonce", "#searchfield", "#unique", "#date", "#time", "#now",
                           "#queryvalue"}) {
    tag(name);
  }
  TXnStringsList& lists = m_.XnStringsList();
  TXnReplaceFlags every{true, true};
  // Entry i of kNaviAlias belongs to entry i of kNaviLink. Galleries register these while they are
  // rendered, so the loop has to follow the includes.
  for (int i = 0; i < lists.Count(kNaviAlias); ++i) {
    const std::string alias = lists.GetString(kNaviAlias, i);
    if (!marks.MayHoldAnyCase(alias)) continue;
    if (ReplaceText(text, alias, lists.GetString(kNaviLink, i), every) > 0) marks.Changed();
  }
  // Runs late because earlier steps insert plain placeholders: WrapFormArea, for one, writes
  // "<#actionpath>" and "<#currentlang>".
  ReplacePlain(text);
  // ReplacePlain keeps its own marks. Navigation names still in the text after the alias loop had
  // no registered part and are emptied next.
  marks.Changed();
  // "#queryfield" marks form fields for the editor; no page fills it.
  for (const char* name : {"#navprev", "#navmiddle", "#navnext", "#queryfield"}) clear(name);
}

void TTagExpander::ExpandMenusAndStructures(std::string& text) {
  // "#htmlmenu" is not in kVocabulary, so ReplaceTag would turn it into empty text; the handler is
  // passed directly instead.
  Replace(text, "#htmlmenu", &TTagExpander::HtmlMenu);
  ReplaceTag(text, "#virt");
}

// Each rollover image needs a number of its own, so the copies of one tag
// text are replaced one at a time, left to right.
void TTagExpander::ReplaceSwaps(std::string& text) {
  // With rollover_count at 0, "<#swap=5><#swap=5>" yields Image1 and Image2, both for picture 5.
  static const std::string kPrefix = "<#swap=";
  size_t from = 0;
  while (true) {
    size_t at = text.find(kPrefix, from);
    if (at == std::string::npos) return;
    size_t close = text.find('>', at + kPrefix.size());
    // An unclosed tag ends the work and stays in the text.
    if (close == std::string::npos) return;
    std::string param;
    for (size_t i = at + kPrefix.size(); i < close; ++i) {
      // Quotes are dropped, so a quoted and an unquoted parameter give the same picture id.
      if (text[i] != '"') param.push_back(text[i]);
    }
    std::string out;
    Swap(out, param);
    text.replace(at, close + 1 - at, out);
    // Going on behind the inserted text keeps the output from being scanned again.
    from = at + out.size();
  }
}

void TTagExpander::ReplacePlain(std::string& text) {
  // Every plain placeholder starts so: one look spares six case-blind passes.
  if (text.find("<#") == std::string::npos) return;
  const TRequestFrame& f = m_.Frame();
  const std::string& sp = f.server_path;
  // These have no parameter and are matched whole, up to and including ">". An anonymous visitor's
  // negative id is printed as it is.
  const std::pair<const char*, std::string> plain[] = {
      {"<#uid>", std::to_string(f.visitor_id)},
      {"<#serverpath>", sp},
      {"<#actionpath>", sp + "/action"},
      {"<#searchpath>", sp + "/search"},
      {"<#actionvotes>", sp + "/vote"},
      {"<#currentlang>", f.language},
  };
  TMarks marks(text);
  for (const auto& [from, to] : plain) {
    if (marks.MayHoldAnyCase(from) && ReplaceText(text, from, to, {true, true}) > 0) {
      marks.Changed();
    }
  }
}

// "#gallery" and "#container" are left alone in the item itself. A text the item includes through
// "#page" still gets them expanded, because IncludedText uses the full list.
void TTagExpander::GalleryLocalReplace(std::string& text) {
  ExpandUntilStable(text, {"#areaname", "#page", "#pgeg"}, {"<#areaname", "<#page", "<#pgeg"});
}

void TTagExpander::SearchTagReplace(std::string& text) {
  Replace(text, "#page", &TTagExpander::SearchPage);
}

// Both lists must grow together, since ExpandTags pairs them by index. Part kNext with id "7"
// registers "<#navnext=7>".
void TTagExpander::RegisterNavigation(NavPart part, const std::string& object_id, const std::string& html) {
  const char* name = part == NavPart::kPrevious ? "<#navprev=" : part == NavPart::kMiddle ? "<#navmiddle=" : "<#navnext=";
  m_.XnStringsList().Add(kNaviAlias, name + object_id + ">");
  m_.XnStringsList().Add(kNaviLink, html);
}

// --- reading stored texts ------------------------------------------------------

std::string TTagExpander::Suffix() const { return m_.Frame().suffix; }

// Stored texts are cut into parts over several rows, joined here without a separator; the order
// comes from the query's "order by". A failed query and an empty result both give "".
std::string TTagExpander::JoinColumn(const std::string& sql) {
  std::string joined;
  if (auto rows = m_.XnRun().ReadRows(sql)) {
    for (size_t r = 0; r < rows->RowCount(); ++r) joined += rows->Value(r, 0);
  }
  return joined;
}

std::string TTagExpander::FirstValue(const std::string& sql) {
  auto rows = m_.XnRun().ReadRows(sql);
  return rows && rows->RowCount() > 0 ? rows->Value(0, 0) : std::string();
}

std::string TTagExpander::GetPageText(const std::string& id_text) {
  TRequestFrame& f = m_.Frame();
  // Cleared before the id is checked, so that even a bad id leaves no area text or form data of
  // the previous text behind.
  f.area_text.clear();
  m_.XnStringsList().Clear(kFormArea);
  std::string id = IdText(id_text);
  std::optional<int64_t> did = ParseRequestId(id);
  // GetUid takes an int; ids outside its range are refused rather than cut down to some other id.
  if (!did || *did < INT32_MIN || *did > INT32_MAX) return {};

  TXnUsed& used = m_.XnUsed();
  used.SetTable("used" + Suffix());
  int tmpl = used.GetUid("tmpltext", static_cast<int>(*did), xnflDefault);
  const std::string own = "select page from text" + Suffix() + " where id = " + id + " order by queue";
  std::string result;
  // -1 means that the text uses no template and is its own page.
  if (tmpl == -1) {
    result = JoinColumn(own);
  } else {
    result = JoinColumn("select page from texttmpl" + Suffix() + " where id = " + std::to_string(tmpl) +
                        " order by queue");
    // Must be set before the replacement below: AreaName cuts the template's areas out of this
    // text.
    f.area_text = JoinColumn(own);
    m_.XnTagPRAreaName().ReplaceTag(result, "#areaname", result);
  }
  if (result.find("<formarea") != std::string::npos) {
    TXnTagUtils& tu = m_.XnTagUtils();
    // The order fixes the list positions that WrapFormArea reads: 0 actionid, 1 enctype, 2 method,
    // 3 target.
    for (const char* attr : {"actionid", "enctype", "method", "target"}) {
      m_.XnStringsList().Add(kFormArea, tu.GetTagAttr(result, "formarea", 1, attr));
    }
  }
  return result;
}

std::string TTagExpander::GetWebObjectText(const std::string& id_text) {
  std::string id = IdText(id_text);
  if (id.empty()) return {};
  return JoinColumn("select object from webobject" + Suffix() + " where id = " + id + " order by queue");
}

// Belongs right after GetPageText for the same text, because the next GetPageText clears or
// refills kFormArea.
void TTagExpander::WrapFormArea(std::string& text) {
  TXnStringsList& lists = m_.XnStringsList();
  if (lists.Count(kFormArea) <= 0) return;
  std::vector<std::string> restrictions;
  TXnTagParamReplace validation;
  validation.AddFormValidation(text, restrictions, text);

  TXnTagUtils& tu = m_.XnTagUtils();
  // The tag utilities collect attributes in one shared buffer, so each input starts by clearing
  // it.
  auto hidden = [&tu](const std::string& name, const std::string& value) {
    tu.ClearPrepTagAttr();
    tu.AddPrepAttr("type", "hidden");
    tu.AddPrepAttr("name", name);
    tu.AddPrepAttr("value", value);
    return tu.SetTagData("input", "", false);
  };
  // Both inputs are built before the form's own attributes are prepared, as they use the same
  // buffer. "<#currentlang>" is filled in later by ReplacePlain.
  std::string lang_input = hidden("lg", "<#currentlang>");
  std::string action_input = hidden("a", lists.GetString(kFormArea, 0));
  tu.ClearPrepTagAttr();
  tu.AddPrepAttr("action", "<#actionpath>");
  tu.PrepString(lists.GetString(kFormArea, 1), "enctype");
  tu.PrepString(lists.GetString(kFormArea, 2), "method");
  tu.PrepString(lists.GetString(kFormArea, 3), "target");
  text = tu.SetTagData("form", "\r\n" + lang_input + "\r\n" + action_input + "\r\n" + text, true);
  // Leaves the shared buffer empty, so the form's attributes do not end up on a tag built later.
  tu.ClearPrepTagAttr();
}

std::string TTagExpander::IncludedText(const std::string& id) {
  // The id is noted even when the text is then refused by the checks below.
  m_.XnStringsList().AddUnique(kPageIds, id);
  // If A includes B and B includes A, path_ is {A, B} when A comes up again, and that inner A is
  // empty.
  if (std::find(path_.begin(), path_.end(), id) != path_.end()) return {};
  // The first ceiling limits depth, the second the total. The total is not reset in this class, so
  // one expander is meant to serve one request.
  if (static_cast<int>(path_.size()) >= kMaxNesting || text_expansions_ >= kMaxTextExpansions) return {};
  ++text_expansions_;
  std::string text = GetPageText(id);
  // Has to precede the expansion, in which nested texts overwrite the form data of this one.
  WrapFormArea(text);
  // What the text includes is expanded on its own path, so a text that
  // includes itself (directly or through others) is empty in there.
  path_.push_back(id);
  ExpandUntilStable(text, kIncludeNames, kIncludeMarkers);
  // With the id off the path, the same text can be included again further along the page.
  path_.pop_back();
  return text;
}

// --- the vocabulary ------------------------------------------------------------

void TTagExpander::Page(std::string& out, const std::string& param) {
  std::string id = IdText(Part(param, 0));
  if (!id.empty()) out = IncludedText(id);
}

void TTagExpander::PageForGroups(std::string& out, const std::string& param) {
  // Set before the decision, since a refusal depends on the visitor just as much as a shown text
  // does.
  m_.Frame().personal = true;
  std::string id = IdText(Part(param, 0));
  TXnStringsList& lists = m_.XnStringsList();
  // Groups of an earlier "#pgeg" must not count for this one.
  lists.Clear(kPageUserGroups);
  for (const std::string& line : Lines(TXnHexRuntime::HexToString(Part(param, 1)))) {
    lists.Add(kPageUserGroups, line);
  }
  // Group "0" admits visitors without a login. Decoded groups "4\r\n0" let in anonymous visitors
  // and those who share a listed group; "4" alone turns anonymous ones away.
  bool anonymous_allowed = false;
  if (m_.Frame().visitor_id < 0) {
    for (int i = 0; i < lists.Count(kPageUserGroups); ++i) {
      if (lists.GetString(kPageUserGroups, i) == "0") anonymous_allowed = true;
    }
  }
  bool allowed = anonymous_allowed || (m_.Frame().visitor_id >= 0 && lists.HasCommon(kUserGroups, kPageUserGroups));
  // The decision is already made here, because a "#pgeg" inside the included text refills
  // kPageUserGroups.
  if (allowed && !id.empty()) out = IncludedText(id);
}

// Parameter "2" picks "editarea2" from the area text of the last GetPageText.
void TTagExpander::AreaName(std::string& out, const std::string& param) {
  out = GetEditArea("editarea" + param, m_.Frame().area_text);
}

void TTagExpander::Gallery(std::string& out, const std::string& param) {
  const TRequestFrame& f = m_.Frame();
  TGalleryCall call;
  call.gallery_id = Part(param, 0);
  call.template_id = Part(param, 1);
  call.language = f.language;
  // The request's offset applies just to the gallery and template it names, so paging one gallery
  // leaves the others on the page at their start. The ids are compared as text.
  if (call.gallery_id == f.gid && call.template_id == f.gtmpl) call.first_item = NumberOr(f.gskip, 0);
  call.vs = NumberOr(f.vs, 0);
  call.pm = NumberOr(f.pm, 0);
  call.server_path = f.server_path;
  out = widgets_->Gallery(m_, call);
}

// Finds the text of the gallery item the request names and answers with another placeholder, such
// as "<#page=42>", which the include loop then expands.
void TTagExpander::Container(std::string& out, const std::string&) {
  const TRequestFrame& f = m_.Frame();
  std::string gallery = IdText(f.cgal), item = IdText(f.idfn);
  if (gallery.empty() || item.empty()) return;
  std::string di = FirstValue("select di from gallerydetail" + Suffix() + " where idf = " + gallery +
                              " and sn = " + item);
  if (!di.empty()) out = "<#page=" + di + ">";
}

void TTagExpander::CurUser(std::string& out, const std::string& param) {
  m_.Frame().personal = true;
  std::string decoded = TXnHexRuntime::HexToString(param);
  int64_t visitor = m_.Frame().visitor_id;
  if (visitor < 0) {
    // A null info stands for the anonymous visitor; a known id whose record is not found is passed
    // as an info with found == false.
    out = VisitorBlock(decoded, m_.Frame().language, nullptr, false);
    return;
  }
  TVisitorInfo info;
  bool found = widgets_->GetUserInfo(m_, visitor, info);
  out = VisitorBlock(decoded, m_.Frame().language, &info, found);
}

void TTagExpander::UserProfile(std::string& out, const std::string& param) {
  TRequestFrame& f = m_.Frame();
  f.personal = true;
  // Id 0 gets no profile, although CurUser looks it up.
  if (f.visitor_id <= 0) return;
  // Loads once per visitor: further "#uprofile" tags find the ids equal and read straight from
  // kProfileList.
  if (f.profile_visitor != f.visitor_id) {
    widgets_->FindUser(m_, login_cookie_, password_cookie_, 5);
    f.profile_visitor = f.visitor_id;
  }
  // Visitors fill their own profiles.
  out = EscapeHtml(m_.XnStringsList().GetValue(kProfileList, param));
}

// The snippet goes in unescaped, as it is stored code and may hold markup and placeholders.
void TTagExpander::Misc(std::string& out, const std::string& param) { out = GetWebObjectText(Part(param, 0)); }

// Leaves nothing in the text; the style id is just collected, once however often it occurs.
void TTagExpander::CssLink(std::string&, const std::string& param) {
  m_.XnStringsList().AddUnique(kCssLink, param);
}

void TTagExpander::CssClass(std::string& out, const std::string& param) {
  out = "class=\"xn" + param + "\"";
  m_.XnStringsList().AddUnique(kCssIds, param);
}

void TTagExpander::OutputSearch(std::string& out, const std::string&) { out = m_.Frame().search_output; }

void TTagExpander::Swap(std::string& out, const std::string& param) {
  // The counter lives in the request frame, so numbers stay distinct across the separate texts of
  // one request.
  int n = ++m_.Frame().rollover_count;
  std::string image = "Image" + std::to_string(n);
  out = "name=\"" + image + "\" id=\"" + image + "\" onMouseOver=\"XN_swapImage('" + image + "','','img?n=" +
        param + "',1)\" onMouseOut=\"XN_swapImgRestore()\"";
  m_.XnStringsList().AddUnique(kPreloadIds, param);
}

void TTagExpander::PageLink(std::string& out, const std::string& param) {
  out = "/page?id=" + param + "&lg=" + m_.Frame().language;
}

void TTagExpander::LinkObject(std::string& out, const std::string& param) {
  // Stays the result for a bad id or a missing row, so the link attribute is not left empty.
  out = "#";
  std::string id = IdText(Part(param, 0));
  if (id.empty()) return;
  auto rows = m_.XnRun().ReadRows("select links from links" + Suffix() + " where id = " + id);
  if (!rows || rows->RowCount() == 0) return;
  const std::string& links = rows->Value(0, 0);
  TXnTagUtils& tu = m_.XnTagUtils();
  // The target is the "proto" attribute followed by the content of the first "link" tag.
  out = tu.GetTagAttr(links, "link", 1, "proto") + tu.GetTagData(links, "link", 1);
}

void TTagExpander::LanguageLink(std::string& out, const std::string& param) {
  out = "/page?id=" + m_.Frame().page_id + "&lg=" + param;
}

void TTagExpander::ImageLink(std::string& out, const std::string& param) { out = "/img?n=" + param; }

// Unlike ImageLink there is no leading slash, so the browser resolves it against the current
// page's path.
void TTagExpander::ImageRelative(std::string& out, const std::string& param) { out = "img?n=" + param; }

void TTagExpander::WebObjectLink(std::string& out, const std::string& param) {
  out = m_.Frame().server_path + "/wobj?id=" + param;
}

void TTagExpander::WebObjectFile(std::string& out, const std::string& param) {
  std::string id = IdText(Part(param, 0));
  if (id.empty()) return;
  // A snippet can span several rows; the row with queue 1 is the one asked for the file name.
  auto rows = m_.XnRun().ReadRows("select name from webobject" + Suffix() + " where id = " + id + " and queue = 1");
  if (!rows || rows->RowCount() == 0) return;
  out = m_.GetFileFolder(m_.Frame().host) + "/" + rows->Value(0, 0);
}

void TTagExpander::VotesForm(std::string& out, const std::string& param) {
  TVotesCall call{NumberOr(Part(param, 0), 0), NumberOr(Part(param, 1), 0), m_.Frame().language, false};
  out = widgets_->Votes(m_, call);
}

void TTagExpander::VotesResult(std::string& out, const std::string& param) {
  // The last field, true here and false in VotesForm, is what asks the widget for results.
  TVotesCall call{NumberOr(Part(param, 0), 0), NumberOr(Part(param, 1), 0), m_.Frame().language, true};
  out = widgets_->Votes(m_, call);
}

void TTagExpander::Structure(std::string& out, const std::string& param) {
  const TRequestFrame& f = m_.Frame();
  // A missing or unreadable "pm" becomes -1, which keeps it apart from entry 0.
  TStructureCall call{Part(param, 0), Part(param, 1), "http://" + EscapeHtml(f.host), f.page_id,
                      NumberOr(f.pm, -1)};
  out = widgets_->SiteStructure(m_, call);
}

void TTagExpander::HtmlMenu(std::string& out, const std::string& param) {
  const TRequestFrame& f = m_.Frame();
  TStructureCall call{Part(param, 0), Part(param, 1), "http://" + EscapeHtml(f.host), f.page_id,
                      NumberOr(f.pm, -1)};
  out = widgets_->HtmlMenu(m_, call);
}

void TTagExpander::Nothing(std::string&, const std::string&) {}

void TTagExpander::SearchField(std::string& out, const std::string& param) {
  std::string id = IdText(Part(param, 0));
  if (!id.empty()) out = FirstValue("select searchfield from searchfield" + Suffix() + " where id = " + id);
}

void TTagExpander::Unique(std::string& out, const std::string&) {
  // A HEAD reply shows no number: it takes none.
  if (m_.Frame().head_only) return;
  // When no number can be had, the tag becomes empty text.
  if (std::optional<uint64_t> n = NextUniqueNumber(m_.XnRun(), Suffix())) out = std::to_string(*n);
}

// Serves "#now" as well, which therefore shows the date without the time.
void TTagExpander::Date(std::string& out, const std::string&) {
  CivilDateTime now = Now();
  out = IsoDate(now.year, now.month, now.day);
}

void TTagExpander::Time(std::string& out, const std::string&) {
  CivilDateTime now = Now();
  out = IsoTime(now.hour, now.minute, now.second);
}

void TTagExpander::QueryValue(std::string& out, const std::string& param) {
  TXnStringsList& lists = m_.XnStringsList();
  for (int i = 0; i < lists.Count(kQueryFields); ++i) {
    // The first field with exactly this name wins; an unknown name leaves the text empty.
    if (lists.GetName(kQueryFields, i) == param) {
      // Posted by the visitor: never markup.
      out = EscapeHtml(lists.GetValueFromIndex(kQueryFields, i));
      return;
    }
  }
}

void TTagExpander::SearchPage(std::string& out, const std::string& param) {
  // The blank keeps neighbouring words apart in the index: "a<#page=3>b" becomes "a b". It is left
  // for a bad id too.
  out = " ";
  std::string id = IdText(Part(param, 0));
  if (!id.empty()) m_.XnStringsList().AddUnique(kPageIds, id);
}

void TTagExpander::LocalOnly(std::string& out, const std::string& param, const std::string& tag) {
  // Other names fall through and become empty, since the installed wrapper has already cleared
  // `out`.
  if (tag == "#areaname" || tag == "#page" || tag == "#pgeg") Vocabulary(out, param, tag);
}

}  // namespace lumen
