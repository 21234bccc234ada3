#include "pageserver/visitors/visitor_block.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "foundation/tag_param_replace.h"
#include "foundation/text_helpers.h"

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

// True when the ';' at `semi` closes a character reference ("&amp;", "&#59;",
// "&#x3B;"): such a ';' belongs to escaped text, not to the field list.
bool EndsReference(const std::string& text, size_t semi) {
  size_t i = semi;
  while (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]))) --i;
  if (i == semi) return false;
  if (i > 0 && text[i - 1] == '#') --i;
  else if (i > 1 && (text[i - 1] == 'x' || text[i - 1] == 'X') && text[i - 2] == '#') i -= 2;
  return i > 0 && text[i - 1] == '&';
}

// TEMPLATE;ANONTEXT;USERPAGE;ANONPAGE;MODE[;]. The link template may hold ';'
// (entities in its attributes, script in its events), so the four fields are
// taken from the right; ANONTEXT may hold ';' only inside character
// references. Shorter lists split from the left as before.
std::vector<std::string> SplitVisitorParameter(const std::string& parameter) {
  std::string text = parameter;
  if (!text.empty() && text.back() == ';') text.pop_back();
  std::vector<std::string> tail;  // MODE, ANONPAGE, USERPAGE
  size_t end = text.size();
  for (int n = 0; n < 3; ++n) {
    size_t semi = end == 0 ? std::string::npos : text.rfind(';', end - 1);
    if (semi == std::string::npos) return SplitList(parameter);
    tail.push_back(text.substr(semi + 1, end - semi - 1));
    end = semi;
  }
  size_t semi = end;
  do {
    semi = semi == 0 ? std::string::npos : text.rfind(';', semi - 1);
  } while (semi != std::string::npos && EndsReference(text, semi));
  if (semi == std::string::npos) return SplitList(parameter);
  return {text.substr(0, semi), text.substr(semi + 1, end - semi - 1), tail[2], tail[1], tail[0]};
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
  std::vector<std::string> parts = SplitVisitorParameter(parameter);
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
