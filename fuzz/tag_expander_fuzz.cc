// The page server's placeholder vocabulary over a hostile page text, without
// a database: the module's database is unreachable (every read finds no
// rows), and the page widgets (galleries, polls, structures, menus, the
// visitor's record) answer with texts from the input, which may hold
// placeholders again. Stored texts ("#page") therefore read as empty; what
// is fuzzed is the expansion order, its loops and bounds, and every
// handler that works on the text and the request alone.
//
// Input parts: host, language (two bytes mapped to letters), server path,
// page id (a number), area text, search
// output, gid, gtmpl, gskip, pm, vs, cgal, idfn, visitor id, query fields
// ("a=1&b=2"), user groups ("1&2"), form-area values ("a&b&c&d"), then the
// widget answers: gallery, site structure, HTML menu, votes, visitor names
// ("login&first&middle&last"), navigation html; the rest is the page text.

#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/gate_sandbox.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/pages/page_widgets.h"
#include "pageserver/pages/tag_expander.h"
#include "pageserver/pages/web_context.h"

namespace lumen {
namespace {

std::vector<std::string> SplitAmp(std::string_view text) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= text.size()) {
    size_t at = text.find('&', from);
    if (at == std::string_view::npos) at = text.size();
    parts.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
  return parts;
}

std::string LanguageCode(std::string_view text) {
  std::string code = "en";
  for (size_t i = 0; i < 2 && i < text.size(); ++i) {
    code[i] = static_cast<char>('a' + static_cast<unsigned char>(text[i]) % 26);
  }
  return code;
}

std::string WithoutMarkup(std::string text) {
  std::erase(text, '<');
  return text;
}

// Whether `answer` holds some placeholder prefix "<#name=" twice: a widget
// part (or a stored text) that includes its own placeholder twice doubles
// the copies every round, so the page grows to the matcher's size limit.
// That is bounded and covered by the matcher's tests, but takes seconds
// under the sanitizers.
bool Multiplies(const std::string& answer) {
  std::string lower = answer;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (size_t at = lower.find("<#"); at != std::string::npos; at = lower.find("<#", at + 1)) {
    size_t eq = lower.find('=', at);
    if (eq == std::string::npos) break;
    if (lower.find(lower.substr(at, eq + 1 - at), eq) != std::string::npos) return true;
  }
  return false;
}

// Thrown by a widget past the time budget.
struct OverBudget {};

// Widget parts from the input. Parts that bring placeholders back in ways
// Multiplies misses (distinct tags, joins with the text around them) can
// still grow a page to megabytes, which is bounded but slow: past a time
// budget every widget call fails, like a widget whose database went away,
// and the input proves nothing.
class FuzzWidgets : public TPageWidgets {
 public:
  std::string gallery, structure, menu, votes;
  std::vector<std::string> names;

  std::string Gallery(TWebContext&, const TGalleryCall&) override { return Answer(gallery); }
  std::string PageTitle(TWebContext&, int64_t) override { return Answer(structure); }
  std::string SiteStructure(TWebContext&, const TStructureCall&) override { return Answer(structure); }
  std::string HtmlMenu(TWebContext&, const TStructureCall&) override { return Answer(menu); }
  std::string Votes(TWebContext&, const TVotesCall&) override { return Answer(votes); }
  int64_t FindUser(TWebContext&, const std::string&, const std::string&, int) override { return -1; }
  bool LoadUserGroups(TWebContext&, int64_t) override { return false; }
  bool GetUserInfo(TWebContext&, int64_t, TVisitorInfo& info) override {
    if (names.empty()) return false;
    info.login = names[0];
    info.active = names.size() % 2 == 0;
    if (names.size() > 1) info.first_name = names[1];
    if (names.size() > 2) info.middle_name = names[2];
    if (names.size() > 3) info.last_name = names[3];
    return true;
  }

 private:
  const std::string& Answer(const std::string& part) const {
    if (std::chrono::steady_clock::now() - start_ > std::chrono::seconds(2)) throw OverBudget{};
    return part;
  }

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::InGateFolder in_gate;
  fuzz::Silence quiet(std::cerr);  // one line per failed database read
  fuzz::FuzzInput in(data, size);

  TWebContext module;
  module.LoadConfig();
  TRequestFrame& f = module.Frame();
  // As the page actions set them: host and gallery values from the request
  // (hostile), the language a code of two small letters, the server path
  // from the configuration (no markup), the page id a parsed number.
  f.host = f.request_host = in.Text();
  f.language = LanguageCode(in.Part());
  f.server_path = WithoutMarkup(in.Text());
  f.page_id = std::to_string(in.Number());
  f.area_text = in.Text();
  f.search_output = in.Text();
  for (std::string* s : {&f.gid, &f.gtmpl, &f.gskip, &f.pm, &f.vs, &f.cgal, &f.idfn}) *s = in.Text();
  f.visitor_id = in.Number();
  f.suffix = module.Config().GetSuffix(f.host);

  TXnStringsList& lists = module.XnStringsList();
  for (const std::string& q : SplitAmp(in.Part())) lists.Add(kQueryFields, q);
  for (const std::string& g : SplitAmp(in.Part())) lists.Add(kUserGroups, g);
  std::string_view form_area = in.Part();
  if (!form_area.empty()) {
    for (const std::string& a : SplitAmp(form_area)) lists.Add(kFormArea, a);
  }

  auto widgets = std::make_unique<FuzzWidgets>();
  widgets->gallery = in.Text();
  widgets->structure = in.Text();
  widgets->menu = in.Text();
  widgets->votes = in.Text();
  std::string_view names = in.Part();
  if (!names.empty()) widgets->names = SplitAmp(names);
  std::string navigation = in.Text();
  for (const std::string* answer : {&widgets->gallery, &widgets->structure, &widgets->menu,
                                    &widgets->votes, &navigation, &f.area_text, &f.search_output}) {
    if (Multiplies(*answer)) return 0;
  }
  TTagExpander& x = module.Expander();
  x.SetWidgets(std::move(widgets));
  x.SetClock([] { return CivilDateTime{2024, 2, 29, 23, 59, 58, 0}; });
  x.SetLoginCookies("login", "code");
  x.RegisterNavigation(TTagExpander::NavPart::kPrevious, f.page_id, navigation);
  x.RegisterNavigation(TTagExpander::NavPart::kNext, "1", navigation);

  const std::string text(in.Rest());

  // The two expansions of a page, with the menus between them.
  std::string page = text;
  try {
    x.WrapFormArea(page);
    x.ExpandTags(page);
    x.ExpandMenusAndStructures(page);
    x.ExpandTags(page);
    std::string gallery_item = text;
    x.GalleryLocalReplace(gallery_item);
  } catch (const OverBudget&) {
    return 0;
  }

  std::string search = text;
  x.SearchTagReplace(search);
  LUMEN_FUZZ_CHECK(search.find("<#page=") == std::string::npos ||
                   search.find('>', search.find("<#page=")) == std::string::npos);

  // The module's own replacers carry the same vocabulary.
  std::string direct = text;
  module.XnTagParamReplace().ReplaceTag(direct, "#pid", direct);
  module.XnTagParamReplaceLocal().ReplaceTag(direct, "#areaname", direct);
  module.XnTagPRClear().ReplaceTag(direct, "#css", direct);
  return 0;
}
