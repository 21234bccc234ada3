/*
 * Reads form fields out of a multipart body held in memory. MultipartBoundary takes the boundary
 * from the content type, and ParseMultipartForm uses it to walk from delimiter to delimiter,
 * collecting one field for each named part. HeaderParams serves both, since the content type and a
 * part's Content-Disposition share the same parameter syntax.
 */
#include "platform/web/multipart_form.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/ascii_text.h"

namespace lumen {
namespace {

// The parameters of a header value "type; a=1; b="x;y"" after its first
// item, names lower-cased, quoted values unquoted ("\" escapes the next
// byte).
std::vector<std::pair<std::string, std::string>> HeaderParams(std::string_view value) {
  std::vector<std::pair<std::string, std::string>> params;
  // Starting at the first ';' skips the leading item, such as "form-data".
  size_t i = value.find(';');
  while (i != std::string_view::npos && i < value.size()) {
    ++i;  // past ';'
    size_t eq = value.find('=', i);
    size_t semi = value.find(';', i);
    // An item without '=' is skipped. In ";flag;b=2" the ';' after "flag" comes before the next
    // '=', so parsing resumes there and reads b.
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      i = semi;
      continue;
    }
    std::string name = LowerAscii(TrimBlanks(value.substr(i, eq - i)));
    size_t v = eq + 1;
    while (v < value.size() && IsAsciiBlank(value[v])) ++v;
    std::string text;
    if (v < value.size() && value[v] == '"') {
      ++v;
      while (v < value.size() && value[v] != '"') {
        // Stepping over the backslash makes the next byte literal, so \" adds a quote instead of
        // ending the value.
        if (value[v] == '\\' && v + 1 < value.size()) ++v;
        text += value[v++];
      }
      // The search resumes after the quoted text, so a ';' inside the quotes does not split the
      // value.
      i = value.find(';', v);
    } else {
      size_t end = value.find(';', v);
      text = std::string(TrimBlanks(value.substr(v, end == std::string_view::npos ? end : end - v)));
      i = end;
    }
    params.emplace_back(std::move(name), std::move(text));
  }
  return params;
}

std::optional<std::string> Param(const std::vector<std::pair<std::string, std::string>>& params,
                                 std::string_view name) {
  for (const auto& [n, v] : params) {
    // The first parameter of a name wins. The comparison is exact, so callers pass lower-case
    // names to match what HeaderParams produces.
    if (n == name) return v;
  }
  return std::nullopt;
}

}  // namespace

std::string MultipartBoundary(std::string_view content_type) {
  content_type = TrimBlanks(content_type);
  if (!StartsWithIgnoreCase(content_type, "multipart/form-data")) return {};
  return Param(HeaderParams(content_type), "boundary").value_or(std::string());
}

bool ParseMultipartForm(std::string_view body, std::string_view boundary, WebFields& fields) {
  if (boundary.empty()) return false;
  const std::string delimiter = "--" + std::string(boundary);
  // The first delimiter starts the body or a line of it (a preamble before
  // it is ignored).
  size_t at = body.rfind(delimiter, 0) == 0 ? 0 : body.find("\r\n" + delimiter);
  if (at == std::string_view::npos) return false;
  if (at != 0) at += 2;
  // Later delimiters count only at the start of a line, so the boundary text in the middle of a
  // line stays data. The CRLF before a delimiter belongs to it and not to the value.
  const std::string next = "\r\n" + delimiter;
  // Fields are gathered here and copied out only at the closing delimiter, which leaves the
  // caller's fields untouched on each failing return.
  WebFields parsed;
  for (;;) {
    at += delimiter.size();
    if (body.substr(at, 2) == "--") {
      for (int i = 0; i < parsed.Count(); ++i) fields.Add(parsed.Name(i), parsed.ValueAt(i));
      return true;
    }
    // Transport padding, then the line end of the delimiter line.
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
    if (body.substr(at, 2) != "\r\n") return false;
    at += 2;
    std::string_view head;
    size_t data_from;
    if (body.substr(at, 2) == "\r\n") {  // a part without headers
      data_from = at + 2;
    } else {
      size_t head_end = body.find("\r\n\r\n", at);
      // A delimiter found before the blank line means that the blank line belongs to a later part,
      // so this part's headers never ended.
      if (head_end == std::string_view::npos || body.find(next, at) < head_end) return false;
      head = body.substr(at, head_end - at);
      data_from = head_end + 4;
    }
    // For an empty value the next delimiter's CRLF sits right at data_from, which gives a length
    // of zero.
    size_t part_end = body.find(next, data_from);
    if (part_end == std::string_view::npos) return false;
    std::optional<std::string> name, filename;
    while (!head.empty()) {
      size_t eol = head.find("\r\n");
      std::string_view line = head.substr(0, eol);
      head = eol == std::string_view::npos ? std::string_view() : head.substr(eol + 2);
      if (StartsWithIgnoreCase(line, "content-disposition:")) {
        // 20 is the length of "content-disposition:".
        const auto params = HeaderParams(line.substr(20));
        name = Param(params, "name");
        filename = Param(params, "filename");
      }
    }
    if (name) {
      // The presence of a filename parameter, even an empty one, marks the part as a file.
      parsed.Add(*name, filename ? *filename : std::string(body.substr(data_from, part_end - data_from)));
    }
    // Skips the CRLF so that `at` is on the delimiter itself, as the top of the loop expects.
    at = part_end + 2;
  }
}

}  // namespace lumen
