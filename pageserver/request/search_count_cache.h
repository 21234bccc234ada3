#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumen {

class TXnRun;

// Totals of searches already answered, kept while nothing they were counted
// from has changed. A search's total counts every matching row that a page
// shows, so for a common word it reads almost every text and link; the
// result pages themselves stop after a few rows. The total is what grows
// with the site, and it changes only when the site does.
//
// searchgen holds one number that triggers on the tables a count reads
// (search, meta, used, gallerydetail) raise on every row written; a total
// is stored with the number its counts were read with (in the same
// statement, so under the same table locks) and trusted only while the
// number is unchanged. Without the triggers' row in searchgen (a site whose
// installation was not run, or failed) nothing is stored or trusted.
class TSearchCountCache {
 public:
  // Totals stored beyond this many are all dropped before the next one.
  static constexpr int64_t kMaxEntries = 10000;

  struct Lookup {
    bool installed = false;    // the triggers and searchgen's row exist
    int64_t generation = 0;    // searchgen's number now
    std::optional<int64_t> search_hits, meta_hits;  // the stored total, when current
    int64_t entries = 0;       // totals stored
    int64_t rows = 0;          // rows of the search table
  };

  // `suffix` is the site's table suffix.
  TSearchCountCache(TXnRun& run, std::string suffix);

  // `key` names the counts completely: the statements that count them.
  Lookup Find(const std::string& key);
  // Stores the counts read at `generation`; the lookup that missed tells
  // how many are stored already.
  void Store(const Lookup& missed, const std::string& key, int64_t generation, int64_t search_hits,
             int64_t meta_hits);
  // A column that reads the current number, for a count statement to return
  // beside its count.
  std::string GenerationColumn() const;

  // Creates the triggers (those present stay), forgets every stored total
  // and writes searchgen's row. False when a statement failed: nothing is
  // trusted then.
  bool Install();

 private:
  TXnRun& run_;
  std::string suffix_;
};

}  // namespace lumen
