#include "pageserver/visitors/visitor_block.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/text_helpers.h"
#include "pageserver/pages/tag_param_replace.h"

namespace lumen {
namespace {

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  bool first = true;
  for (std::string_view p : parts) {
    if (!first) out += ' ';
    out.append(p);
    first = false;
  }
  return out;
}

std::string ShownName(const TVisitorInfo& v, int mode) {
  const std::string& f = v.first_name;
  const std::string& m = v.middle_name;
  const std::string& l = v.last_name;
  switch (mode) {
    case 0: return Join({f, m, l});
    case 1: return Join({f, l});
    case 3: return Join({f, m});
    case 4: return l;
    case 5: return l + ", " + f + " " + m;
    case 6: return Join({l, f});
    default: return f;
  }
}

bool OnlyBlanksAndCommas(const std::string& s) {
  for (char c : s) {
    if (c != ' ' && c != ',') return false;
  }
  return true;
}

// TEMPLATE with both sub-placeholders replaced, or `shown` alone when the
// page to link is "0" or empty.
std::string Fill(const std::string& tmpl, const std::string& shown, const std::string& page,
                 const std::string& language) {
  if (page.empty() || page == "0") return shown;
  std::string out = tmpl;
  TXnReplaceFlags every{true, true};
  ReplaceText(out, "<#culink>", shown, every);
  ReplaceText(out, "<#culinkid>", page + "&lg=" + language, every);
  return out;
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string VisitorBlock(const std::string& parameter, const std::string& language,
                         const TVisitorInfo* visitor, bool found) {
  std::vector<std::string> parts = SplitList(parameter);
  parts.resize(std::max<size_t>(parts.size(), 5));
  const std::string& tmpl = parts[0];
  const std::string& anon_text = parts[1];
  const std::string& user_page = parts[2];
  const std::string& anon_page = parts[3];
  int mode = StringToInteger(parts[4], 2);
  if (mode < 0 || mode > 6) mode = 2;

  if (!visitor) return Fill(tmpl, anon_text, anon_page, language);
  if (!found) return tmpl;
  std::string name = ShownName(*visitor, mode);
  if (OnlyBlanksAndCommas(name)) name = visitor->login;
  return Fill(tmpl, EscapeHtml(name), user_page, language);
}

}  // namespace lumen
