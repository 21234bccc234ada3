/*
 * Turns stored form submissions and form actions into lines of report text. The report reads the
 * submissions first, looks up their form names in one further statement, then has the memo builder
 * cut each submitted HTML table into name and value lines. Tags are searched in a lower-cased copy
 * while text is cut from the original at the same positions, so lower-casing must keep the length.
 * The action detail joins a stored blob and decodes its semicolon-terminated list.
 */
#include "editor/core/stats/form_data_report.h"

#include <algorithm>
#include <map>
#include <optional>

#include "editor/core/base/run_rows.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// The text between the end of the opening tag found at `open` and the next
// closing `close` in `lower` (the lower-cased copy of `text`).
std::string Inner(const std::string& text, const std::string& lower, size_t open, const std::string& close,
                  size_t limit) {
  // Searching for '>' skips the tag's attributes. A cell without its closing tag ends at `limit`,
  // so it can't swallow text of the next row.
  const size_t gt = lower.find('>', open);
  if (gt == std::string::npos || gt >= limit) return {};
  size_t end = lower.find(close, gt + 1);
  if (end == std::string::npos || end > limit) end = limit;
  return text.substr(gt + 1, end - gt - 1);
}

// The position of the n-th (1-based) `tag` in `lower` before `limit`.
size_t NthTag(const std::string& lower, const std::string& tag, int n, size_t from, size_t limit) {
  // The first search includes `from` itself; later ones start one past the last hit, or they would
  // find the same tag again.
  size_t at = from;
  for (int i = 0; i < n; ++i) {
    at = lower.find(tag, i == 0 ? at : at + 1);
    if (at == std::string::npos || at >= limit) return std::string::npos;
  }
  return at;
}

}  // namespace

std::vector<std::string> FormDataMemo(const std::string& form_name, const std::string& date,
                                      const std::string& forms, const std::string& time) {
  std::vector<std::string> out{std::string(18, '='), "Html Form: " + form_name};
  if (forms.find("[Sendmail Error:") != std::string::npos) out.push_back("This Message is not Posted: Sendmail Error!");
  out.push_back("Date: " + date + " time: " + time);
  const std::string lower = LowerAscii(forms);
  int rows = 0;
  for (size_t at = lower.find("<tr"); at != std::string::npos; at = lower.find("<tr", at + 1)) ++rows;
  // The table's first row is passed over, so three rows give two field lines and a table of one
  // row gives none.
  for (int i = 2; i <= rows; ++i) {
    const size_t tr = NthTag(lower, "<tr", i, 0, lower.size());
    const size_t next = lower.find("<tr", tr + 1);
    // A row ends at its closing tag or at the next row's opening, whichever comes first. An absent
    // closing tag gives npos, the largest size_t, so min then picks the other bound.
    const size_t tr_end = std::min(lower.find("</tr", tr), next == std::string::npos ? lower.size() : next);
    const size_t limit = tr_end == std::string::npos ? lower.size() : tr_end;
    const size_t td1 = NthTag(lower, "<td", 1, tr, limit);
    const size_t td2 = td1 == std::string::npos ? td1 : NthTag(lower, "<td", 2, tr, limit);
    // A missing cell becomes empty text and the row still gets its line. A second row
    // `<tr><td>City</td><td>Rome</td></tr>` gives `City: "Rome"`.
    const std::string name = td1 == std::string::npos ? "" : Inner(forms, lower, td1, "</td", limit);
    const std::string value = td2 == std::string::npos ? "" : Inner(forms, lower, td2, "</td", limit);
    out.push_back(name + ": \"" + value + "\"");
  }
  out.emplace_back();
  return out;
}

bool FormDataHasData(TXnRun& run, const std::string& where) {
  // `where` is spliced in right after the table name, so it must bring its own "where" keyword or
  // be empty.
  return !SelectRows(run, "select id from savedforms " + where + " limit 1").empty();
}

std::vector<std::string> FormDataReportLines(TXnRun& run, TXnRun& names, const std::string& where) {
  // The stored date is the day 1990-01-01 plus its distance from it: read
  // it as it is instead of asking the server for each row.
  const TXnRows rows = SelectRows(run, "select id,idf,dat,time,forms from savedforms " + where + " order by id, dat, time");
  std::vector<int> forms;
  for (const auto& row : rows)
    if (row.size() == 5) forms.push_back(StringToInt(row[1]));
  std::map<int, std::string> name_of;
  // Without ids the list would be "in ()", which is not valid SQL, so the lookup is skipped.
  if (!forms.empty())
    for (const auto& row :
         SelectRows(names, "select id, name from rtree where id in (" + JoinIds(forms, 0, forms.size()) + ")"))
      if (row.size() == 2) name_of[StringToInt(row[0])] = row[1];
  std::vector<std::string> out;
  for (const auto& row : rows) {
    if (row.size() != 5) continue;
    const auto it = name_of.find(StringToInt(row[1]));
    // MySQL's zero date is shown as no date at all.
    const std::string date = row[2] == "0000-00-00" ? "" : row[2];
    // The memo takes the form text before the time, the reverse of the column order in the select.
    for (std::string& line : FormDataMemo(it == name_of.end() ? "" : it->second, date, row[4], row[3]))
      out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> FormActionDetail(TXnRun& run, int id) {
  std::string data;
  // The parts are joined in `queue` order before any search, since a tag or an item may run across
  // two parts.
  for (const auto& part : SelectRows(run, "select blb from blb where id_fk_rtree = " + std::to_string(id) + " and " +
                                              TXnBlobDataExchange::kStoredPartsOnly + " order by queue"))
    data += part[0];
  const std::string lower = LowerAscii(data);
  const size_t open = lower.find("<data");
  if (open == std::string::npos) return {};
  const std::string sequence = Inner(data, lower, open, "</data>", lower.size());
  // The object named by an action, when it is still there and of `type`.
  auto name_of = [&run](int object, const char* type) -> std::optional<std::string> {
    const TXnRows rows = SelectRows(run, "select name from rtree where id = " + std::to_string(object) +
                                             " and type = '" + type + "'");
    if (rows.size() != 1) return std::nullopt;
    return rows[0][0];
  };
  std::vector<std::string> out;
  size_t start = 0;
  // Only items closed by ';' are read. In "a12;b;c7;" the letter picks the kind and the digits
  // name the object: mail link 12, save to database, result page 7.
  for (size_t end; (end = sequence.find(';', start)) != std::string::npos; start = end + 1) {
    const std::string item = sequence.substr(start, end - start);
    // An empty item, as between two semicolons, must be dropped here because substr(1) throws on
    // an empty string.
    if (item.empty()) continue;
    const int object = ParseInteger(item.substr(1)).value_or(0);
    if (item[0] == 'a') {
      if (auto name = name_of(object, "weblinkmailto")) out.push_back("Mailto: \"" + *name + "\"");
    } else if (item[0] == 'b') {
      out.push_back("Save To Database");
    } else if (item[0] == 'c') {
      if (auto name = name_of(object, "htmlpage")) out.push_back("Result Page: \"" + *name + "\"");
    }
  }
  return out;
}

}  // namespace lumen
