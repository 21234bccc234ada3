#pragma once

#include <string>
#include <vector>

#include "editor/core/base/editor_numbering.h"

namespace lumen {

struct TDmContext;
class TXnListControl;

// Small helpers that the editing frames call through the data module.
// Stateless apart from the context, which must outlive this object.
class TDmHelpers {
 public:
  explicit TDmHelpers(TDmContext& context) : ctx_(context) {}

  // The kind of database in use: always 1 (MySQL).
  static int GetDataBaseType() { return 1; }
  // SQL operator of a range bound, blanks included: " >= ", " > ", " <= ", " < ".
  static std::string eInc(bool inclusive, bool lower_bound);
  // The date the database computes for 1990-01-01 plus `days` days, on the
  // second runner so that rows open on the first stay. `days` must spell an
  // integer; other text gives "" and runs nothing.
  std::string FixDate(const std::string& days);
  // `number` in decimal, zeros in front up to `width` (in front of a minus).
  static std::string Zerofill(int number, int width);
  // Script language of a code snippet: 0 "html", 1..6 "JavaScript"...
  // "JavaScript1.5", 7 "VBScript"; any other number leaves `language` as is.
  static void IntToProgLanguage(int number, std::string& language);
  // The token's first character; `number` = the rest read as an integer (0
  // when empty or not a number). An empty token gives "" and 0.
  static std::string GetObjectItemNo(const std::string& token, int& number);
  // Index of the first entry whose attached id equals `context_id`, or -1.
  static int ShowStrsContext(const TXnListControl& list, int context_id);
  // Index of `text` in `list`; when missing: -1 for a fallback below -1, the
  // fallback when it names an entry, else -1.
  static int GetIndexStrs(const std::vector<std::string>& list, const std::string& text, int fallback);

  // The link kind of object `id` and the caption that shows where it leads:
  // 11 and "" below 0; 0 and "" for no item; a page as
  // Page: "name" {id}; a web link as its scheme and address.
  int GetLinkCaption(int id, std::string& caption);

 private:
  TDmContext& ctx_;
};

}  // namespace lumen
