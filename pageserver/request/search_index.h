#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

class MysqlResult;
class TXnRun;

// The word index of a site's search table: every blank-separated word of
// each row's title and text (searchword: the words; searchpost: which row
// and column holds which word). A search asks it which rows can hold the
// searched values and then runs its own matching on those rows only, so the
// index narrows the rows read and never decides a hit by itself.
//
// The tables are MyISAM: nothing is atomic. searchindexed lists the search
// rows whose words are written; a row leaves it before its words change and
// comes back once they are written. A search trusts the index only while
// the list holds as many rows as the search table (MyISAM keeps both counts
// at hand), and reads every row otherwise: while a row is being indexed,
// after a step that failed, on a site published before the index existed,
// and after rows were written by other means (an imported dump) until
// "lumgate --rebuild-search-index" runs.

struct SearchRowKey {
  int64_t id = 0;
  int64_t queue = 0;
  auto operator<=>(const SearchRowKey&) const = default;
};

// The words the index keeps of a column's value: split at every blank, each
// once, empty ones dropped. A word longer than a key holds is kept as the
// empty word, which every search takes as a candidate.
std::vector<std::string> SearchIndexWords(std::string_view text);

class TSearchIndex {
 public:
  // Words longer than this are kept as the empty word.
  static constexpr size_t kMaxWordBytes = 200;

  // `suffix` is the site's table suffix.
  TSearchIndex(TXnRun& run, std::string suffix);

  // Before the search row (id, queue) changes: off the list.
  void Unlist(int64_t id, int64_t queue);
  // The row's words as the search table holds them now; the row is listed
  // again only when every statement succeeded.
  void Refresh(int64_t id, int64_t queue);

  // Statements that drop the words and the listing of rows the search table
  // no longer has, after search rows were deleted; `id` limits them to one
  // object's rows.
  static std::vector<std::string> OrphanStatements(const std::string& suffix, std::optional<int64_t> id);

  // The whole index again from the search table, and the keys of the
  // links table that a search looks up shown rows by. False when a
  // statement failed; the rows not yet listed then keep searches reading
  // every row.
  bool Rebuild();

  // How many rows a read of a result page in table order may examine
  // before it gives up for the index, when its `hits` (of a table of
  // `table_rows`) are known and the page ends at hit `through`: sparse hits
  // lying early in the table fill the page sooner than every candidate is
  // looked up. The bound keeps a read that runs out cheaper than the look-up
  // it then leaves to the index. Nothing when evenly spread hits would not
  // fill the page within the bound.
  static std::optional<int64_t> TableOrderBound(int64_t hits, int64_t table_rows, int64_t through);

  // Rows whose title (when `title`) or text (when `text`) can contain any of
  // `values` as a substring, in no particular order. Nothing when the index
  // cannot say: rows not listed or tables missing, a failed statement, a
  // value without a word to look for, or more than `max_rows` candidates
  // or than an eighth of the search table (past a few rows), where reading
  // every row is sooner.
  std::optional<std::vector<SearchRowKey>> Candidates(const std::vector<std::string>& values, bool title, bool text,
                                                      size_t max_rows);

  // A count of the shown rows (searchshown) whose title (when `title`) or
  // text (when `text`) contains any of `values`, read from the word bits
  // and the shown rows (in one statement for words of few entries, else
  // in two at the same number), with searchgen's number it holds at. A value without a blank lies within one word, so the words decide
  // it; a value across words counts only when such a value is sure to hit
  // too (it holds one of them). Rows with a word too long for the index are
  // matched by `condition` (the search's own, on the search table's
  // columns). Nothing when the index cannot say, the shown rows are not
  // kept (or a failed step left them unsure) or a statement failed.
  struct ShownCount {
    int64_t hits = 0;
    int64_t generation = 0;  // searchgen's number the count holds at
    int64_t entries = 0;     // totals kept in searchcount
    int64_t rows = 0;        // rows of the search table
    // The rows counted, in key order, when they are at most the `max_keys`
    // asked for.
    std::optional<std::vector<SearchRowKey>> keys;
    // The answer of the `also` count read in the same statement, when asked.
    std::optional<int64_t> also;
    // The oldest number in the change log (searchlog), read in the same
    // statement when `log_read`; nothing when the log is empty.
    bool log_read = false;
    std::optional<int64_t> oldest_logged;
    // searchgen's `k` (the last change of the meta rows or their links),
    // read with the count by CountShown.
    std::optional<int64_t> meta_changed_at;
  };
  // SQL for the entry (of searchbits and searchshown) and the bit within it
  // of the row whose id is the SQL expression `id`.
  static std::string EntrySql(const std::string& id);
  static std::string BitSql(const std::string& id);
  // `also`, when not empty, is a statement "select count(...) ..." of
  // other tables (the meta hits), answered in the first statement under the
  // same locks: a round trip less, and at the same number.
  std::optional<ShownCount> CountShown(const std::vector<std::string>& values, bool title, bool text,
                                       const std::string& condition, size_t max_keys,
                                       const std::string& also = std::string());

  // The shown rows that can hold any of `values` in their title (when
  // `title`) or text (when `text`), from the word bits and the shown rows:
  // a value across words asks each of its words in the same column (the
  // first one ending, the last one starting, those between whole), so the
  // rows returned hold every word of a phrase, not yet the phrase itself;
  // the caller matches them. Rows with a word too long for the index are
  // among them. `keys` holds them in key order, with the number they were
  // read at. Nothing when the index cannot say (as CountShown), or when
  // they are more than `max_rows` or an eighth of the search table (past a
  // few rows), where reading them by key costs more than reading every
  // row.
  std::optional<ShownCount> ShownCandidates(const std::vector<std::string>& values, bool title, bool text,
                                            size_t max_rows);

 private:
  // Bits of shown rows by (block, queue) entry of searchbits/searchshown.
  using HeldEntries = std::map<std::pair<uint64_t, uint64_t>, uint64_t>;
  std::unique_ptr<MysqlResult> ReadShownBits(const HeldEntries& held);
  // Calls `each(entry, queue, bits)` for every shown entry that
  // ReadShownBits gave; false when they were not read at `generation`.
  template <typename Each>
  static bool ForEachShownEntry(const MysqlResult& rows, int64_t generation, Each&& each);

  // Writes the words of `rows` ((id, queue, title, text) each) as new
  // postings: the caller removed any old ones.
  struct RowWords {
    SearchRowKey key;
    std::vector<std::string> title, text;
  };
  bool WritePostings(const std::vector<RowWords>& rows);

  TXnRun& run_;
  std::string suffix_;
};

}  // namespace lumen
