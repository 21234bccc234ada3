/*
 * Small conversions for the editing frames, plus two lookups that query the database through the
 * shared context. The lookups use different runners: `FixDate` takes `XnRunAlt`, while
 * `GetLinkCaption` takes `XnRun`, so the latter should not be called while rows on `XnRun` are
 * still being read.
 */
#include "editor/core/module/dm_helpers.h"

#include "editor/core/base/run_rows.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"

namespace lumen {

std::string TDmHelpers::eInc(bool inclusive, bool lower_bound) {
  if (lower_bound) return inclusive ? " >= " : " > ";
  return inclusive ? " <= " : " < ";
}

std::string TDmHelpers::FixDate(const std::string& days) {
  // Only a number goes into the statement.
  constexpr int32_t kNotANumber = INT32_MIN;
  // The sentinel marks text that is not an integer, so the text "-2147483648" is rejected as well.
  // As an example, "31" yields 1990-02-01.
  const int32_t n = StringToInteger(days, kNotANumber);
  if (n == kNotANumber || ctx_.XnRunAlt == nullptr) return std::string();
  TXnRows rows = SelectRows(*ctx_.XnRunAlt, "select '1990-01-01' + interval " + std::to_string(n) + " day");
  return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

std::string TDmHelpers::Zerofill(int number, int width) {
  std::string text = std::to_string(number);
  // The size test also keeps the unsigned subtraction from wrapping. 7 with width 3 gives "007",
  // -5 with width 4 gives "00-5", and 1234 with width 3 stays whole.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

void TDmHelpers::IntToProgLanguage(int number, std::string& language) {
  // The position in this array is the language number, so new names belong at the end.
  static const char* const kNames[] = {"html",          "JavaScript",    "JavaScript1.1", "JavaScript1.2",
                                       "JavaScript1.3", "JavaScript1.4", "JavaScript1.5", "VBScript"};
  if (number >= 0 && number < static_cast<int>(std::size(kNames))) language = kNames[number];
}

std::string TDmHelpers::GetObjectItemNo(const std::string& token, int& number) {
  number = 0;
  // Without this return, `substr(1)` would throw on an empty token. "p12" gives "p" and 12.
  if (token.empty()) return std::string();
  number = StringToInt(std::string_view(token).substr(1));
  return token.substr(0, 1);
}

int TDmHelpers::ShowStrsContext(const TXnListControl& list, int context_id) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Object(i) == context_id) return i;
  }
  return -1;
}

int TDmHelpers::GetIndexStrs(const std::vector<std::string>& list, const std::string& text, int fallback) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return static_cast<int>(i);
  }
  if (fallback < -1) return -1;
  // For three entries, fallback 2 is returned and 3 becomes -1; an empty list gives -1 for any
  // fallback.
  return fallback < static_cast<int>(list.size()) ? fallback : -1;
}

int TDmHelpers::GetLinkCaption(int id, std::string& caption) {
  caption.clear();
  if (id < 0) return xnlkNoObject;
  if (ctx_.XnRun == nullptr || ctx_.XnTagUtils == nullptr) return xnlkNone;
  TXnRun& run = *ctx_.XnRun;
  const std::string key = std::to_string(id);
  TXnRows row = SelectRows(run, "select label, type from rtree where id = " + key);
  if (row.empty() || row[0][0] != "item") return xnlkNone;
  const TXnLinkKind kind = StringToHyperLinkType(row[0][1]);

  TXnRows parts = SelectRows(run, "select blb from blb where id_fk_rtree = " + key + " and " +
                                      TXnBlobDataExchange::kStoredPartsOnly + " order by queue");
  // An item without stored parts still reports its kind, with an empty caption.
  if (parts.empty()) return kind;
  std::string data;
  // Parts are joined in queue order before the tag is read, so a link split across two parts is
  // still found whole.
  for (const auto& part : parts) data += part[0];
  const std::string address = ctx_.XnTagUtils->GetTagData(data, "link", 1);

  if (kind == xnlkPage) {
    TXnRows name = SelectRows(run, "select name from rtree where id = " + key);
    if (name.size() == 1) caption = "Page: \"" + name[0][0] + "\" {" + key + "}";
  } else if (kind >= xnlkFile && kind <= xnlkWais) {
    // The range test above limits which kinds index the scheme table; kinds outside it keep an
    // empty caption.
    caption = std::string(kXnLinkKindSchemes[kind]) + address;
  }
  return kind;
}

}  // namespace lumen
