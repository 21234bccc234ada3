#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumen {

class MysqlResult;
class TXnRun;

// Totals of searches already answered, kept while nothing they were counted
// from has changed, or brought forward over what did. A search's total
// counts every matching row that a page shows, so for a common word it reads
// almost every text and link; the result pages themselves stop after a few
// rows. The total is what grows with the site, and it changes only when the
// site does.
//
// searchgen holds a number that triggers on the tables a count reads
// (search, meta, used, gallerydetail) raise on every row written that a
// count can see; a total is stored with the number its counts were read with
// (in the same statement, so under the same table locks) and is current
// while the number is unchanged.
//
// The triggers also log every change of the search rows that a count can
// see (searchlog, in the search table's own column types): a row that comes
// to be shown, as it is, with sign +1, and one that stops, as it was, with
// -1; whether a row is written, rewritten or deleted, or a link or gallery
// item showing it comes or goes. So a total counted at an older number is
// the old total plus the signed count of the logged rows after that number
// that the same condition matches: counting is a sum over rows. searchgen
// keeps `m`, the number of the last change the log cannot follow (a full
// log, or a step whose log failed), `t`, the number after which the log
// holds every change, and `k`, the number of the last change of the meta
// rows or their links, after which the meta hits are counted again (the
// meta table is small beside the texts). A search total is brought forward
// only from a number at or past `m` and `t`. `v` is 1 once the triggers log
// this way; an older installation's log is not used.
//
// Without the triggers' row in searchgen (a site whose installation was not
// run, or failed) nothing is stored or trusted; a site installed before the
// log existed keeps only current totals until the installation runs again.
class TSearchCountCache {
 public:
  // Totals stored beyond this many are all dropped before the next one.
  static constexpr int64_t kMaxEntries = 10000;
  // Changes the log holds at most after `t`: the change that finds it
  // full empties it and moves `t` to itself, so that every total older
  // than that counts again and the log follows the changes from there.
  static constexpr int64_t kMaxLogged = 20000;

  // Changes since a total that are always brought forward rather than
  // counted; past them, only while they are at most an eighth of the search
  // table (a changed row is read twice, as it was and as it is), and only
  // where the count cannot come from the index's bits, which costs less.
  static constexpr int64_t kFewChanges = 256;

  struct Lookup {
    bool installed = false;    // the triggers and searchgen's row exist
    int64_t generation = 0;    // searchgen's number now
    std::optional<int64_t> search_hits, meta_hits;  // the stored total, when current
    // A total stored at the older number `behind_at` that the log can bring
    // forward to the current one.
    std::optional<int64_t> behind_at;
    int64_t behind_search_hits = 0, behind_meta_hits = 0;
    // The meta hits behind are still current: no meta row or its link
    // changed since.
    bool behind_meta_current = false;
    // The meta hits of the total kept for the same counts at the older
    // number `stale_meta_at`, when no meta row or its link had changed
    // since as the look-up saw it (whether or not its search hits can be
    // brought forward): a count that reads searchgen's `k` at its own
    // number may take them instead of counting them.
    std::optional<int64_t> stale_meta_hits;
    int64_t stale_meta_at = 0;
    int64_t entries = 0;       // totals stored, when read with a count
    int64_t rows = 0;          // rows of the search table, as stored with the total or read with a count
    // searchgen's `m` and `t`, when the installation keeps a log.
    std::optional<int64_t> unlogged_at, logged_after;
    // The installation keeps the shown rows (searchshown) and no change
    // left them unsure or is being written.
    bool shown_kept = false;
    // The oldest number in the log, when a statement of the search read it
    // (`log_read`); nothing when the log was empty.
    bool log_read = false;
    std::optional<int64_t> oldest_logged;
  };

  // `suffix` is the site's table suffix.
  TSearchCountCache(TXnRun& run, std::string suffix);

  // The columns a look-up reads, and the joins that read them beside the
  // rows of another statement (each of its rows then carries them): the
  // total kept in `slot`, and searchgen's row.
  static constexpr const char* kLookupColumns = "g.*, c.*";
  std::string LookupJoins(const std::string& slot) const;
  // The total kept in `slot` (the template and the words: known before the
  // template's settings are), current only when stored for `key`, which
  // names the counts completely: the statements that count them.
  Lookup Find(const std::string& slot, const std::string& key);
  // What a look-up's row (the first of `rows`) says for `key`.
  Lookup Parse(const MysqlResult& rows, const std::string& key) const;
  // The search-table hits of the total behind, brought forward: the stored
  // hits plus the logged changes since that `where` (the count's condition
  // on the title and text, " where ...", without what is shown) matches. `generation` is set to the number the
  // result holds at. Nothing when a change the log cannot follow came in
  // since, or a statement failed: the caller counts then.
  // `behind`'s entries and rows are read again with it.
  std::optional<int64_t> BringForward(Lookup& behind, const std::string& where, int64_t& generation);
  // Stores the counts read at `generation` in `slot` for `key`; the
  // lookup that missed tells how many totals are stored already and the
  // search table's rows, both read with the counts.
  void Store(const Lookup& missed, const std::string& slot, const std::string& key, int64_t generation,
             int64_t search_hits, int64_t meta_hits);
  // Columns that read the current number, the totals stored and the search
  // table's rows, for a count statement to return beside its count.
  std::string GenerationColumn() const;
  std::string EntriesColumn() const;
  std::string SearchRowsColumn() const;
  // Logged rows a trim drops at most.
  static constexpr int64_t kTrimRows = 250;
  // Marks the logged changes that no total can use any more (those up to
  // the last change the log cannot follow) and drops the oldest kTrimRows
  // of them, or
  // the whole log when the last change is one it cannot follow. A search
  // that `counted` its total also drops up to kTrimRows that earlier trims
  // left; nothing happens otherwise, nor when `found` read the log and it
  // held none of them.
  void Trim(const Lookup& found, bool counted);

  // Empties the log when no kept total can use any of it, and marks it
  // complete from the current number on. False when a statement failed
  // (the user may lack the LOCK TABLES privilege): the bounded
  // deletes then drop it.
  bool DropWholeLog();

  // Creates the log and the triggers (replacing those of an older
  // installation), forgets every stored total and writes searchgen's row.
  // False when a statement failed: nothing is trusted then.
  bool Install();

 private:
  TXnRun& run_;
  std::string suffix_;
};

}  // namespace lumen
