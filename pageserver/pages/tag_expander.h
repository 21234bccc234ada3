#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/date_time_sql.h"
#include "foundation/local_clock.h"
#include "foundation/tag_param_replace.h"
#include "pageserver/pages/page_widgets.h"

namespace lumen {

class TWebContext;

// The page server's placeholder vocabulary and the fixed order in which a
// page's placeholders are expanded. It reads and writes the context's request
// frame and string lists, reads the database through the context's runners,
// and asks the context's widgets (galleries, structures, polls, visitors) for
// their parts.
//
// Construction installs the replacement handlers on the context's six
// replacer components, so code that uses those components directly gets the
// same vocabulary; destruction removes them. The expansion itself runs on
// private matchers, so a handler may expand nested texts while an outer
// replacement is under way.
//
// Every loop is bounded: a text that includes itself, directly or through
// others, is expanded once on its own nesting path and empty inside it;
// nesting, the number of text expansions of a request and the page size have
// ceilings, and a pass that changes nothing ends the loop.
class TTagExpander {
 public:
  using Clock = TLocalClock;
  enum class NavPart { kPrevious, kMiddle, kNext };

  static constexpr int kMaxNesting = 32;
  static constexpr int kMaxTextExpansions = 5000;
  static constexpr size_t kMaxPageBytes = 16u * 1024 * 1024;

  // `context` must outlive the expander.
  explicit TTagExpander(TWebContext& context);
  ~TTagExpander();
  TTagExpander(const TTagExpander&) = delete;
  TTagExpander& operator=(const TTagExpander&) = delete;

  // The widgets the vocabulary asks; the base (empty) ones until replaced.
  TPageWidgets& Widgets() { return *widgets_; }
  void SetWidgets(std::unique_ptr<TPageWidgets> widgets);
  // Local wall-clock time for "#date", "#time", "#now" and the visit record:
  // the context's clock (setting it sets the context's).
  CivilDateTime Now() const;
  void SetClock(Clock clock);
  // The request's two login cookies, which "#uprofile" needs to load the
  // visitor's profile.
  void SetLoginCookies(std::string login, std::string password_code);
  const std::string& LoginCookie() const { return login_cookie_; }
  const std::string& PasswordCookie() const { return password_cookie_; }

  // Expands the whole vocabulary in its fixed order.
  void ExpandTags(std::string& text);
  // "#htmlmenu" through the site structure, then "#virt": the step between
  // the two expansions of a page.
  void ExpandMenusAndStructures(std::string& text);
  // Replaces every placeholder named `tag` ("#pid", "#img", ...) with the
  // vocabulary's meaning, nothing else.
  void ReplaceTag(std::string& text, const std::string& tag);
  // Gallery items: "#areaname", "#page" and "#pgeg" until none is left.
  void GalleryLocalReplace(std::string& text);
  // Texts prepared for the search index: each "#page" becomes a blank and
  // its id is added to PageIds.
  void SearchTagReplace(std::string& text);
  // Registers one part of a navigation ("<#navprev=ID>", "<#navmiddle=ID>"
  // or "<#navnext=ID>") and the HTML that replaces it.
  void RegisterNavigation(NavPart part, const std::string& object_id, const std::string& html);

  // The HTML of text object `id`, merged into its text template when it has
  // one; fills the context's area text and "formarea". "" for an id that is
  // not a number.
  std::string GetPageText(const std::string& id);
  // The stored code of snippet `id`, parts joined in queue order.
  std::string GetWebObjectText(const std::string& id);
  // Turns a text whose last read had a form area into a form posting to
  // "<#actionpath>"; nothing without a form area.
  void WrapFormArea(std::string& text);

 private:
  using Handler = void (TTagExpander::*)(std::string& out, const std::string& param);
  struct Entry {
    const char* name;
    Handler handler;
  };
  static const Entry kVocabulary[];

  // Runs `handler` for every placeholder `tag` of `text` on a private matcher.
  void Replace(std::string& text, const std::string& tag, Handler handler,
               TXnReplaceFlags flags = {});
  void Vocabulary(std::string& out, const std::string& param, const std::string& tag);
  // Replaces the `names` in order until none of `markers` is left, a pass
  // changes nothing or the text grows too big.
  void ExpandUntilStable(std::string& text, const std::vector<const char*>& names,
                         const std::vector<const char*>& markers);
  void ReplaceSwaps(std::string& text);
  void ReplacePlain(std::string& text);
  // The replacement of text `id` for "#page" and "#pgeg".
  std::string IncludedText(const std::string& id);
  std::string Suffix() const;
  std::string JoinColumn(const std::string& sql);
  std::string FirstValue(const std::string& sql);

  // Handlers of the vocabulary, one per placeholder.
  void Page(std::string& out, const std::string& param);
  void PageForGroups(std::string& out, const std::string& param);
  void AreaName(std::string& out, const std::string& param);
  void Gallery(std::string& out, const std::string& param);
  void Container(std::string& out, const std::string& param);
  void CurUser(std::string& out, const std::string& param);
  void UserProfile(std::string& out, const std::string& param);
  void Misc(std::string& out, const std::string& param);
  void CssLink(std::string& out, const std::string& param);
  void CssClass(std::string& out, const std::string& param);
  void OutputSearch(std::string& out, const std::string& param);
  void Swap(std::string& out, const std::string& param);
  void PageLink(std::string& out, const std::string& param);
  void LinkObject(std::string& out, const std::string& param);
  void LanguageLink(std::string& out, const std::string& param);
  void ImageLink(std::string& out, const std::string& param);
  void ImageRelative(std::string& out, const std::string& param);
  void WebObjectLink(std::string& out, const std::string& param);
  void WebObjectFile(std::string& out, const std::string& param);
  void VotesForm(std::string& out, const std::string& param);
  void VotesResult(std::string& out, const std::string& param);
  void Structure(std::string& out, const std::string& param);
  void Nothing(std::string& out, const std::string& param);
  void SearchField(std::string& out, const std::string& param);
  void Unique(std::string& out, const std::string& param);
  void Date(std::string& out, const std::string& param);
  void Time(std::string& out, const std::string& param);
  void QueryValue(std::string& out, const std::string& param);
  void HtmlMenu(std::string& out, const std::string& param);
  void SearchPage(std::string& out, const std::string& param);
  void LocalOnly(std::string& out, const std::string& param, const std::string& tag);

  TWebContext& m_;
  std::unique_ptr<TPageWidgets> widgets_;
  std::string login_cookie_, password_cookie_;
  std::vector<std::string> path_;  // text ids being expanded, outermost first
  int text_expansions_ = 0;        // texts included so far in this request
};

}  // namespace lumen
