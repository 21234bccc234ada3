#include "pageserver/request/search_index.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "foundation/run.h"
#include "foundation/schema_scripts.h"
#include "foundation/tag_param_replace.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

constexpr int kTitleColumn = 1;
constexpr int kTextColumn = 2;
// Bytes of a gram of the word list.
constexpr size_t kGramBytes = 3;
// Candidates that a search reads by key whatever the table's size.
constexpr size_t kFewRows = 64;
// Rows a read in table order examines for what one candidate costs through
// the index (its grams, word, posting and the read of its row by key):
// measured about 70 on texts of 80 words, halved for longer texts, whose
// rows take longer to match.
constexpr int64_t kRowsPerCandidate = 32;
// What a read in table order may always examine: about what asking the
// index costs before its first candidate.
constexpr int64_t kFewRowsInOrder = 4000;
// The unsigned number in row `r`, column `c` of `result`; nothing for
// NULL or anything else.
std::optional<uint64_t> UnsignedAt(const MysqlResult& result, size_t r, int c) {
  uint64_t n = 0;
  const std::string& v = result.Value(r, c);
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
  return error == std::errc() && end == v.data() + v.size() ? std::optional<uint64_t>(n) : std::nullopt;
}

// The hint that reads the shown bits from the key that holds them. A site
// installed before that key existed has no such key until the rebuild
// command runs: its statements go without the hint.
constexpr const char* kShownKeyHint = " force index (shownbits)";

std::unique_ptr<MysqlResult> ReadWithShownKey(TXnRun& run, const std::string& sql) {
  if (std::unique_ptr<MysqlResult> rows = run.ReadRows(sql)) return rows;
  std::string plain = sql;
  for (size_t at; (at = plain.find(kShownKeyHint)) != std::string::npos;) {
    plain.erase(at, std::string_view(kShownKeyHint).size());
  }
  if (plain == sql) return nullptr;
  run.ClearLastError();
  return run.ReadRows(plain);
}

// Entries of the words whose shown bits a count looks up by key; past
// them it reads every shown entry.
constexpr size_t kFewEntries = 512;
// Entries of the words whose shown bits a count reads in the statement
// that reads the words' bits, by key (a row of searchshown read from its
// file, about 5 us each): a word of few texts is counted in one round
// trip, and a word of many pays for this many look-ups before it reads
// the shown bits on their own.
constexpr size_t kJoinedEntries = 96;
// Rows per statement when the whole index is rebuilt.
constexpr size_t kRebuildBatch = 1000;
// The link key by text, as the schema script creates it.
constexpr const char* kLinkKeyColumns = "uid,label,did,id";

// Rows to an entry of searchbits and searchshown: a row's entry is its id
// shifted right by kBlockShift, its bit the id's low bits.
constexpr int kBlockShift = 6;
constexpr int64_t kBlockMask = (int64_t{1} << kBlockShift) - 1;

std::string Num(int64_t n) { return std::to_string(n); }

std::string BlockOf(const std::string& id) { return "(" + id + " >> " + Num(kBlockShift) + ")"; }
std::string BitOf(const std::string& id) { return "(1 << (" + id + " & " + Num(kBlockMask) + "))"; }

std::string RowCondition(int64_t id, int64_t queue) { return " where id = " + Num(id) + " and queue = " + Num(queue); }

// `text` cut at every blank, empty pieces kept: a value's pieces line up with
// the words of a text that holds it.
std::vector<std::string> Pieces(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t blank = text.find(' ', from);
    out.emplace_back(text.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from));
    if (blank == std::string_view::npos) return out;
    from = blank + 1;
  }
}

// What a value asks of the words of a row that holds it: each non-empty
// piece held by one word, within it (a value of one piece), ending the
// first word, starting the last, or whole (the words between).
struct WordTest {
  enum Kind { kWithin, kEnd, kWhole, kStart } kind;
  std::string piece;
  bool operator==(const WordTest&) const = default;
};

// The tests of `value`, in the order of its pieces; none when it has no
// non-empty piece.
std::vector<WordTest> WordTests(std::string_view value) {
  const std::vector<std::string> pieces = Pieces(value);
  const size_t last = pieces.size() - 1;
  std::vector<WordTest> tests;
  for (size_t j = 0; j <= last; ++j) {
    if (pieces[j].empty()) continue;
    const WordTest::Kind kind = last == 0    ? WordTest::kWithin
                                : j == 0     ? WordTest::kEnd
                                : j == last  ? WordTest::kStart
                                             : WordTest::kWhole;
    tests.push_back({kind, pieces[j]});
  }
  return tests;
}

// The condition on searchword.word of the words that pass `t`.
std::string WordCondition(const TXnRun& run, const WordTest& t) {
  if (t.kind == WordTest::kWhole) return "= " + run.GetEscapeString(t.piece);
  return "like " + run.GetEscapeString(t.piece, t.kind == WordTest::kWithin || t.kind == WordTest::kEnd,
                                       t.kind == WordTest::kWithin || t.kind == WordTest::kStart);
}

// The ids of the words that hold `piece` somewhere, found through its
// grams: "select wid from searchgram... having" every gram of the piece.
// Nothing for a piece shorter than a gram.
std::optional<std::string> WordsWithGramsSql(const TXnRun& run, const std::string& suffix, std::string_view piece) {
  if (piece.size() < kGramBytes) return std::nullopt;
  std::set<std::string_view> own;
  for (size_t i = 0; i + kGramBytes <= piece.size(); ++i) own.insert(piece.substr(i, kGramBytes));
  std::string sql = "select wid from searchgram" + suffix + " where gram in (";
  for (std::string_view g : own) {
    if (sql.back() != '(') sql += ',';
    sql += run.GetEscapeString(g);
  }
  sql += ") group by wid having count(*) = " + Num(static_cast<int64_t>(own.size()));
  return sql;
}

}  // namespace

std::vector<std::string> SearchIndexWords(std::string_view text) {
  std::vector<std::string> words;
  std::unordered_set<std::string_view> seen;
  bool long_word = false;
  for (size_t from = 0; from < text.size();) {
    size_t blank = text.find(' ', from);
    if (blank == std::string_view::npos) blank = text.size();
    const std::string_view word = text.substr(from, blank - from);
    if (word.size() > TSearchIndex::kMaxWordBytes) {
      long_word = true;
    } else if (!word.empty() && seen.insert(word).second) {
      words.emplace_back(word);
    }
    from = blank + 1;
  }
  if (long_word) words.emplace_back();
  return words;
}

std::string TSearchIndex::EntrySql(const std::string& id) { return BlockOf(id); }
std::string TSearchIndex::BitSql(const std::string& id) { return BitOf(id); }

TSearchIndex::TSearchIndex(TXnRun& run, std::string suffix) : run_(run), suffix_(std::move(suffix)) {}

void TSearchIndex::Unlist(int64_t id, int64_t queue) {
  run_.ExecSQL("delete from searchindexed" + suffix_ + RowCondition(id, queue));
}

void TSearchIndex::Refresh(int64_t id, int64_t queue) {
  std::unique_ptr<MysqlResult> rows = run_.ReadRows("select title, text from search" + suffix_ + RowCondition(id, queue));
  if (!rows) return;
  // The row's bits go with its postings, read from them.
  if (!run_.ExecSQL("update searchbits" + suffix_ + " b join searchpost" + suffix_ +
                    " p on b.wid = p.wid and b.col = p.col and b.queue = p.queue and b.blk = " +
                    BlockOf(Num(id)) + " set b.bits = b.bits & ~" + BitOf(Num(id)) + " where p.id = " + Num(id) +
                    " and p.queue = " + Num(queue))) {
    return;
  }
  if (!run_.ExecSQL("delete from searchpost" + suffix_ + RowCondition(id, queue))) return;
  if (rows->RowCount() == 0) return;
  const std::vector<RowWords> words{{{id, queue}, SearchIndexWords(rows->Value(0, 0)), SearchIndexWords(rows->Value(0, 1))}};
  if (!WritePostings(words)) return;
  run_.ExecSQL("insert ignore into searchindexed" + suffix_ + " (id,queue) values (" + Num(id) + "," + Num(queue) + ")");
}

bool TSearchIndex::WritePostings(const std::vector<RowWords>& rows) {
  std::set<std::string_view> distinct;
  for (const RowWords& r : rows) {
    distinct.insert(r.title.begin(), r.title.end());
    distinct.insert(r.text.begin(), r.text.end());
  }
  if (distinct.empty()) return true;
  std::string values, list;
  for (std::string_view word : distinct) {
    const std::string quoted = run_.GetEscapeString(word);
    values += (values.empty() ? "(" : ",(") + quoted + ")";
    list += (list.empty() ? "" : ",") + quoted;
  }
  if (!run_.ExecSQL("insert ignore into searchword" + suffix_ + " (word) values " + values)) return false;
  std::unique_ptr<MysqlResult> ids =
      run_.ReadRows("select wid, word from searchword" + suffix_ + " where word in (" + list + ")");
  if (!ids) return false;
  std::unordered_map<std::string, std::string> wid;
  std::string grams;
  for (size_t r = 0; r < ids->RowCount(); ++r) {
    const std::string& word = ids->Value(r, 1);
    wid[word] = ids->Value(r, 0);
    std::set<std::string_view> own;
    for (size_t i = 0; i + kGramBytes <= word.size(); ++i) own.insert(std::string_view(word).substr(i, kGramBytes));
    for (std::string_view g : own) {
      grams += (grams.empty() ? "(" : ",(") + run_.GetEscapeString(g) + "," + ids->Value(r, 0) + ")";
    }
  }
  // A word's postings follow its grams: a listed row's words can always be
  // found by their grams.
  if (!grams.empty() && !run_.ExecSQL("insert ignore into searchgram" + suffix_ + " (gram,wid) values " + grams)) {
    return false;
  }

  std::string postings;
  // The same postings as bits, by word, column, entry and queue.
  std::map<std::tuple<std::string, int, int64_t, int64_t>, uint64_t> bits;
  auto add = [&](const std::vector<std::string>& words, int column, const SearchRowKey& key) {
    for (const std::string& word : words) {
      auto it = wid.find(word);
      if (it == wid.end()) return false;
      postings += (postings.empty() ? "(" : ",(") + it->second + "," + Num(column) + "," + Num(key.id) + "," +
                  Num(key.queue) + ")";
      bits[{it->second, column, key.id >> kBlockShift, key.queue}] |= uint64_t{1} << (key.id & kBlockMask);
    }
    return true;
  };
  for (const RowWords& r : rows) {
    if (!add(r.title, kTitleColumn, r.key) || !add(r.text, kTextColumn, r.key)) return false;
  }
  if (!run_.ExecSQL("insert ignore into searchpost" + suffix_ + " (wid,col,id,queue) values " + postings)) {
    return false;
  }
  std::string entries;
  for (const auto& [entry, mask] : bits) {
    const auto& [word, column, block, queue] = entry;
    entries += (entries.empty() ? "(" : ",(") + word + "," + Num(column) + "," + Num(block) + "," + Num(queue) +
               "," + std::to_string(mask) + ")";
  }
  return run_.ExecSQL("insert into searchbits" + suffix_ + " (wid,col,blk,queue,bits) values " + entries +
                      " on duplicate key update bits = bits | values(bits)");
}

std::vector<std::string> TSearchIndex::OrphanStatements(const std::string& suffix, std::optional<int64_t> id) {
  const std::string one = id ? " and t.id = " + Num(*id) : std::string();
  const std::string gone = " left join search" + suffix + " s on s.id = t.id and s.queue = t.queue where s.id is null";
  // The bits first, gathered by entry (an update joined to several
  // postings of one entry would clear only one of their bits), while the
  // postings still name them.
  const std::string bits = "update searchbits" + suffix + " b join (select t.wid, t.col, " + BlockOf("t.id") +
                           " blk, t.queue, bit_or(" + BitOf("t.id") + ") m from searchpost" + suffix + " t" + gone +
                           one + " group by t.wid, t.col, blk, t.queue) o on b.wid = o.wid and b.col = o.col and "
                           "b.blk = o.blk and b.queue = o.queue set b.bits = b.bits & ~o.m";
  return {bits, "delete t from searchpost" + suffix + " t" + gone + one,
          "delete t from searchindexed" + suffix + " t" + gone + one};
}

bool TSearchIndex::Rebuild() {
  // Sites made before the links had the keys a search looks them up by.
  // The key on uid holds the link's page and number as well, and the key
  // on the pages their names: a result page's links and the names of
  // their pages come from keys alone.
  std::unique_ptr<MysqlResult> uid_key =
      run_.ReadRows("show index from used" + suffix_ + " where Key_name = 'uid'");
  if (!uid_key) return false;
  const int column = uid_key->FieldIndex("Column_name");
  std::string uid_columns;
  for (size_t r = 0; column >= 0 && r < uid_key->RowCount(); ++r) uid_columns += uid_key->Value(r, column) + ",";
  const std::string uid_change = uid_columns == kLinkKeyColumns + std::string(",") ? std::string()
                                 : uid_columns.empty() ? " add key uid (" + std::string(kLinkKeyColumns) + "),"
                                 : " drop key uid, add key uid (" + std::string(kLinkKeyColumns) + "),";
  if (!run_.ExecSQL("alter table used" + suffix_ + uid_change +
                    " add key if not exists did (did,label)") ||
      !run_.ExecSQL("alter table page" + suffix_ +
                    " add key if not exists pagename (id,lang,queue,name)")) {
    return false;
  }
  // A site whose index came before the word bits gets their table here.
  std::string bits_table;
  for (const std::string& line : SchemaTableScript(SchemaSide::kServer, "searchbits")) bits_table += line + "\n";
  ReplaceText(bits_table, "<#suffix>", suffix_, TXnReplaceFlags{});
  ReplaceText(bits_table, "<#charset>", "latin1", TXnReplaceFlags{});
  while (!bits_table.empty() && (bits_table.back() == '\n' || bits_table.back() == ';')) bits_table.pop_back();
  if (!run_.ExecSQL(bits_table)) return false;
  if (!run_.ExecSQL("delete from searchindexed" + suffix_) || !run_.ExecSQL("delete from searchbits" + suffix_) ||
      !run_.ExecSQL("delete from searchpost" + suffix_) ||
      !run_.ExecSQL("delete from searchword" + suffix_) || !run_.ExecSQL("delete from searchgram" + suffix_)) {
    return false;
  }
  // Rows in key order, a batch at a time, each batch starting after the
  // last key of the one before.
  SearchRowKey after{-1, -1};
  for (;;) {
    std::unique_ptr<MysqlResult> rows = run_.ReadRows(
        "select id, queue, title, text from search" + suffix_ + " where id > " + Num(after.id) + " or (id = " +
        Num(after.id) + " and queue > " + Num(after.queue) + ") order by id, queue limit " + Num(kRebuildBatch));
    if (!rows) return false;
    if (rows->RowCount() == 0) return true;
    std::vector<RowWords> batch;
    std::string listed;
    for (size_t r = 0; r < rows->RowCount(); ++r) {
      const SearchRowKey key{ParseRequestId(rows->Value(r, 0)).value_or(0),
                             ParseRequestId(rows->Value(r, 1)).value_or(0)};
      batch.push_back({key, SearchIndexWords(rows->Value(r, 2)), SearchIndexWords(rows->Value(r, 3))});
      listed += (listed.empty() ? "(" : ",(") + Num(key.id) + "," + Num(key.queue) + ")";
      after = key;
    }
    if (!WritePostings(batch) ||
        !run_.ExecSQL("insert ignore into searchindexed" + suffix_ + " (id,queue) values " + listed)) {
      return false;
    }
    if (rows->RowCount() < kRebuildBatch) return true;
  }
}

std::optional<int64_t> TSearchIndex::TableOrderBound(int64_t hits, int64_t table_rows, int64_t through) {
  if (hits <= 0 || through <= 0) return std::nullopt;
  const int64_t bound = std::max(kFewRowsInOrder, kRowsPerCandidate * hits);
  // Rows examined also count the link look-ups of the matching ones: half
  // the bound is left for them and for hits that lie less evenly.
  const double expected = static_cast<double>(through) * static_cast<double>(table_rows) / static_cast<double>(hits);
  if (expected * 2 > static_cast<double>(bound)) return std::nullopt;
  return bound;
}

std::optional<std::vector<SearchRowKey>> TSearchIndex::Candidates(const std::vector<std::string>& values, bool title,
                                                                  bool text, size_t max_rows) {
  if (!title && !text) return std::vector<SearchRowKey>();
  std::vector<std::vector<WordTest>> singles, several;
  for (const std::string& value : values) {
    std::vector<WordTest> tests = WordTests(value);
    if (tests.empty()) return std::nullopt;
    (tests.size() == 1 ? singles : several).push_back(std::move(tests));
  }
  // A row that passes a test of several also passes a single test on the
  // same piece, or one that looks for a part of the piece within a word:
  // such values add no candidate.
  auto covered = [&](const std::vector<WordTest>& tests) {
    for (const WordTest& t : tests) {
      for (const std::vector<WordTest>& single : singles) {
        const WordTest& s = single.front();
        if ((s.kind == t.kind && s.piece == t.piece) ||
            (s.kind == WordTest::kWithin && t.piece.find(s.piece) != std::string::npos)) {
          return true;
        }
      }
    }
    return false;
  };
  std::erase_if(several, covered);

  std::vector<int> columns;
  if (title) columns.push_back(kTitleColumn);
  if (text) columns.push_back(kTextColumn);
  const std::string cap = " limit " + Num(static_cast<int64_t>(max_rows) + 1);
  // The rows with a word that passes `t` in `column`, read from the words:
  // a word of any length may stand for a long one.
  auto rows_passing = [&](const WordTest& t, const std::string& column, const std::string& head) {
    const std::string cond = WordCondition(run_, t);
    // Words that hold the piece within them hold its grams: those words
    // (and the empty one) are read instead of every word.
    std::string words = "searchword" + suffix_ + " w";
    if (const std::optional<std::string> grams = WordsWithGramsSql(run_, suffix_, t.piece);
        grams && t.kind != WordTest::kWhole) {
      words = "(" + *grams + " union select wid from searchword" + suffix_ + " where word = '') g straight_join searchword" +
              suffix_ + " w on w.wid = g.wid";
    }
    return "select distinct " + head + "p.id, p.queue from " + words + " straight_join searchpost" + suffix_ +
           " p on p.wid = w.wid where (w.word " + cond + " or w.word = '') and p.col " + column;
  };

  std::set<SearchRowKey> out;
  size_t most = max_rows;
  // Reads (mark, id, queue) rows into `out`; false when there are too many
  // or when the row marked 0, the counts of search rows and listed rows,
  // says that some rows are not indexed.
  auto gather = [&](const std::string& sql) {
    std::unique_ptr<MysqlResult> rows = run_.ReadRows(sql);
    if (!rows) return false;
    for (size_t r = 0; r < rows->RowCount(); ++r) {
      if (rows->Value(r, 0) == "0") {
        if (rows->Value(r, 1) != rows->Value(r, 2)) return false;
        // A row read by key costs several read in table order: past an
        // eighth of the table (measured: a tenth reads sooner by key, a
        // quarter sooner in full), reading it all is sooner. A small table
        // reads quickly either way.
        const size_t table = static_cast<size_t>(ParseRequestId(rows->Value(r, 1)).value_or(0));
        most = std::min(most, std::max<size_t>(table / 8, kFewRows));
        continue;
      }
      const SearchRowKey key{ParseRequestId(rows->Value(r, 1)).value_or(0),
                             ParseRequestId(rows->Value(r, 2)).value_or(0)};
      out.insert(key);
      if (out.size() > most) return false;
    }
    return true;
  };
  // First the counts and the values within one word, each select stopping
  // once it has more rows than wanted.
  std::string sql = "(select 0, (select count(*) from search" + suffix_ + "), (select count(*) from searchindexed" +
                    suffix_ + "))";
  // A value within one word holds in either column: one read of the words.
  const std::string either = columns.size() == 1 ? "= " + Num(columns.front()) : "in (" + Num(kTitleColumn) + "," +
                                                                                       Num(kTextColumn) + ")";
  for (const std::vector<WordTest>& single : singles) {
    sql += " union all (" + rows_passing(single.front(), either, "1, ") + cap + ")";
  }
  if (!gather(sql)) return std::nullopt;
  if (several.empty()) return std::vector<SearchRowKey>(out.begin(), out.end());
  // Then the values across words: rows that pass every test.
  sql.clear();
  for (const std::vector<WordTest>& tests : several) {
    for (int column : columns) {
      std::string held;
      for (size_t j = 0; j < tests.size(); ++j) {
        held += (j ? " union all " : "") + rows_passing(tests[j], "= " + Num(column), Num(static_cast<int64_t>(j)) + " j, ");
      }
      sql += std::string(sql.empty() ? "" : " union all ") + "(select 1, id, queue from (" + held +
             ") h group by id, queue having count(*) = " + Num(static_cast<int64_t>(tests.size())) + cap + ")";
    }
  }
  if (!gather(sql)) return std::nullopt;
  return std::vector<SearchRowKey>(out.begin(), out.end());
}

// searchgen's number beside the shown bits of the entries of `held`
// (number, entry, queue, bits; the last three null when none is shown): a
// few by key, many in table order, since a join would look up each entry's
// bits by key, which costs several times what reading them all in table
// order does once the entries are many. The number comes in every row of
// a join rather than in a union of its own: the server gathers a union's
// rows in a temporary table first, a cost as large as the read itself
// when every entry of the site is read.
std::unique_ptr<MysqlResult> TSearchIndex::ReadShownBits(const HeldEntries& held) {
  std::string which = " on true";
  if (held.size() <= kFewEntries) {
    // From the key alone: a row read from the table's file costs a read
    // of its own.
    which = std::string(kShownKeyHint) + " on ";
    for (const auto& [entry, mask] : held) {
      which += (which.back() == ' ' ? "(s.blk,s.queue) in ((" : "),(") + std::to_string(entry.first) + "," +
               std::to_string(entry.second);
    }
    which += "))";
  }
  return ReadWithShownKey(run_, "select g.n, s.blk, s.queue, s.bits from searchgen" + suffix_ + " g left join searchshown" +
                       suffix_ + " s" + which + " where g.id = 1");
}

template <typename Each>
bool TSearchIndex::ForEachShownEntry(const MysqlResult& rows, int64_t generation, Each&& each) {
  if (rows.RowCount() == 0) return false;
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    const std::optional<uint64_t> n = UnsignedAt(rows, r, 0);
    if (!n || static_cast<int64_t>(*n) != generation) return false;
    if (rows.IsNull(r, 1)) continue;
    const std::optional<uint64_t> a = UnsignedAt(rows, r, 1), b = UnsignedAt(rows, r, 2), c = UnsignedAt(rows, r, 3);
    if (!a || !b || !c) return false;
    each(*a, *b, *c);
  }
  return true;
}

std::optional<TSearchIndex::ShownCount> TSearchIndex::CountShown(const std::vector<std::string>& values, bool title,
                                                                 bool text, const std::string& condition,
                                                                 size_t max_keys, const std::string& also) {
  if ((!title && !text) || condition.empty()) return std::nullopt;
  // Values within one word, and the non-empty pieces of those across words.
  std::vector<std::string> within;
  std::vector<std::vector<std::string>> across;
  for (const std::string& value : values) {
    std::vector<std::string> pieces = Pieces(value);
    if (pieces.size() == 1) {
      if (value.empty()) return std::nullopt;
      within.push_back(value);
      continue;
    }
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
    across.push_back(std::move(pieces));
  }
  if (within.empty()) return std::nullopt;
  // A row that holds a value across words holds each of its pieces; one of
  // them holding a value within a word makes it a row counted anyway.
  for (const std::vector<std::string>& pieces : across) {
    const bool covered = std::any_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
      return std::any_of(within.begin(), within.end(),
                         [&](const std::string& value) { return piece.find(value) != std::string::npos; });
    });
    if (!covered) return std::nullopt;
  }

  // The words that hold a value, found through their grams.
  std::string words;
  for (const std::string& value : within) {
    const std::string like = WordCondition(run_, {WordTest::kWithin, value});
    const std::optional<std::string> grams = WordsWithGramsSql(run_, suffix_, value);
    words += (words.empty() ? "" : " union ") +
             (grams ? "select w.wid from (" + *grams + ") g straight_join searchword" + suffix_ +
                          " w on w.wid = g.wid where w.word " + like
                    : "select wid from searchword" + suffix_ + " where word " + like);
  }
  const std::string columns = title && text ? " in (" + Num(kTitleColumn) + "," + Num(kTextColumn) + ")"
                              : title       ? " = " + Num(kTitleColumn)
                                            : " = " + Num(kTextColumn);
  // First, under one set of table locks: the number, whether the shown
  // rows and the index can be trusted, the totals kept, the oldest logged
  // change (a search that counts trims the log only when it holds rows no
  // total can use), the `also` count, and the entries of the words that
  // hold a value. Rows with a word too long for the index are matched by
  // the condition itself.
  const std::string gen = "(select 2, n, w + 2 * b + 4 * q, (select count(*) from search" + suffix_ +
                          "), (select count(*) from searchindexed" + suffix_ + ") from searchgen" + suffix_ +
                          " where id = 1)";
  // The shown bits of the first entries come along (kind 0): when they
  // are all the entries, the count needs no other statement.
  const std::string bits_of_words = "(" + words + ") v straight_join searchbits" + suffix_ +
                                    " x force index (wordbits) on x.wid = v.wid and x.col" + columns;
  std::unique_ptr<MysqlResult> rows = ReadWithShownKey(run_,
      gen + " union all (select 3, count(*), (select count(*) from searchlog" + suffix_ +
      "), coalesce((select min(n) from searchlog" + suffix_ + "), 0), (select k from searchgen" + suffix_ +
      " where id = 1) from searchcount" + suffix_ + ")" +
      (also.empty() ? std::string() : " union all (select 5, (" + also + "), 0, 0, 0)") +
      " union all (select 0, s.blk, s.queue, s.bits, 0 from " + bits_of_words + " straight_join searchshown" +
      suffix_ + " s" + kShownKeyHint + " on s.blk = x.blk and s.queue = x.queue limit " + Num(static_cast<int64_t>(kJoinedEntries)) +
      ") union all (select 1, x.blk, x.queue, x.bits, 0 from " + bits_of_words + " limit " +
      Num(static_cast<int64_t>(kJoinedEntries) + 1) + ") union all (select 4, " +
      BlockOf("r.id") + ", r.queue, " + BitOf("r.id") + ", 0 from searchword" + suffix_ +
      " w straight_join searchpost" + suffix_ + " p on p.wid = w.wid straight_join search" + suffix_ +
      " r on r.id = p.id and r.queue = p.queue where w.word = '' and p.col" + columns + " and (" + condition + "))");
  if (!rows) return std::nullopt;
  ShownCount out;
  bool trusted = false;
  HeldEntries held;
  // The shown bits read with the words' bits.
  std::map<std::pair<uint64_t, uint64_t>, uint64_t> joined;
  size_t bits_rows = 0;
  bool long_words = false;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    const std::optional<uint64_t> kind = UnsignedAt(*rows, r, 0), a = UnsignedAt(*rows, r, 1), b = UnsignedAt(*rows, r, 2),
                                  c = UnsignedAt(*rows, r, 3), d = UnsignedAt(*rows, r, 4);
    if (!kind || !a || !b || !c || !d) return std::nullopt;
    if (*kind == 1 || *kind == 4) {
      held[{*a, *b}] |= *c;
      long_words = long_words || *kind == 4;
      bits_rows += *kind == 1;
    } else if (*kind == 0) {
      joined[{*a, *b}] = *c;
    } else if (*kind == 2) {
      // Filled, no failed step, no change half written; every row indexed.
      trusted = *b == 1 && *c == *d;
      out.generation = static_cast<int64_t>(*a);
      out.rows = static_cast<int64_t>(*c);
    } else if (*kind == 3) {
      out.entries = static_cast<int64_t>(*a);
      out.log_read = true;
      if (*b > 0) out.oldest_logged = static_cast<int64_t>(*c);
      out.meta_changed_at = static_cast<int64_t>(*d);
    } else if (*kind == 5) {
      out.also = static_cast<int64_t>(*a);
    }
  }
  if (!trusted) return std::nullopt;
  if (!also.empty() && !out.also) return std::nullopt;
  // At most kJoinedEntries entries of the words came, and with them the
  // shown bits of each (an entry without a shown row shows none of its
  // rows): the first statement was the whole count.
  const bool few = bits_rows <= kJoinedEntries;
  if (!few) {
    // A word of many entries: all of them, at the same number, in a
    // statement of its own. Without a union: the server gathers a union's
    // rows in a temporary table before it sends any, which cost about as
    // much as reading the thousands of entries of a word most texts hold.
    rows = run_.ReadRows("select x.blk, x.queue, x.bits, (select n from searchgen" + suffix_ + " where id = 1) from " +
                         bits_of_words);
    if (!rows || rows->RowCount() == 0) return std::nullopt;  // none: changed in between
    for (size_t r = 0; r < rows->RowCount(); ++r) {
      const std::optional<uint64_t> a = UnsignedAt(*rows, r, 0), b = UnsignedAt(*rows, r, 1),
                                    c = UnsignedAt(*rows, r, 2), n = UnsignedAt(*rows, r, 3);
      if (!a || !b || !c || !n || static_cast<int64_t>(*n) != out.generation) return std::nullopt;
      held[{*a, *b}] |= *c;
    }
  }
  if (held.empty()) return out;
  // The shown bits of each entry: the rows counted.
  struct Entry {
    int64_t block, queue;
    uint64_t bits;
  };
  std::vector<Entry> counted;
  auto count = [&](uint64_t block, uint64_t queue, uint64_t shown) {
    if (const auto it = held.find({block, queue}); it != held.end() && (it->second & shown) != 0) {
      counted.push_back({static_cast<int64_t>(block), static_cast<int64_t>(queue), it->second & shown});
      out.hits += std::popcount(it->second & shown);
    }
  };
  if (few && !long_words) {
    for (const auto& [entry, shown] : joined) count(entry.first, entry.second, shown);
  } else {
    // Then the shown bits of those entries, at the same number: a change
    // in between gives up.
    rows = ReadShownBits(held);
    if (!rows || !ForEachShownEntry(*rows, out.generation, count)) return std::nullopt;
  }
  if (out.hits <= static_cast<int64_t>(max_keys)) {
    std::vector<SearchRowKey>& keys = out.keys.emplace();
    for (const Entry& e : counted) {
      for (uint64_t m = e.bits; m != 0; m &= m - 1) {
        keys.push_back({(e.block << kBlockShift) | std::countr_zero(m), e.queue});
      }
    }
    std::sort(keys.begin(), keys.end());
  }
  return out;
}

std::optional<TSearchIndex::ShownCount> TSearchIndex::ShownCandidates(const std::vector<std::string>& values,
                                                                      bool title, bool text, size_t max_rows) {
  if ((!title && !text) || values.empty()) return std::nullopt;
  // What each value asks of the words of a row, the same test asked once.
  std::vector<WordTest> tests;
  std::vector<std::vector<size_t>> asked;
  for (const std::string& value : values) {
    std::vector<size_t> own;
    for (WordTest& test : WordTests(value)) {
      const auto it = std::find(tests.begin(), tests.end(), test);
      own.push_back(static_cast<size_t>(it - tests.begin()));
      if (it == tests.end()) tests.push_back(std::move(test));
    }
    if (own.empty()) return std::nullopt;
    asked.push_back(std::move(own));
  }
  // The words that pass a test, and the empty word, which stands for a
  // word too long for the index and so passes every test.
  const std::string words = "searchword" + suffix_;
  auto passing = [&](const WordTest& test) {
    // Words that hold the piece within them hold its grams.
    const std::optional<std::string> grams =
        test.kind == WordTest::kWhole ? std::nullopt : WordsWithGramsSql(run_, suffix_, test.piece);
    std::string sql = grams ? "select w.wid from (" + *grams + ") g straight_join " + words +
                                  " w on w.wid = g.wid where w.word " + WordCondition(run_, test)
                            : "select wid from " + words + " where word " + WordCondition(run_, test);
    sql += " union select wid from " + words + " where word = ''";
    return sql;
  };
  std::vector<int> columns;
  if (title) columns.push_back(kTitleColumn);
  if (text) columns.push_back(kTextColumn);
  const std::string in_columns = columns.size() == 1 ? " = " + Num(columns.front())
                                                     : " in (" + Num(kTitleColumn) + "," + Num(kTextColumn) + ")";
  // First, under one set of table locks: the number, whether the shown
  // rows and the index can be trusted, the totals kept, and the entries of
  // the words of every test by column.
  std::string sql = "(select 2, n, w + 2 * b + 4 * q, (select count(*) from search" + suffix_ +
                    "), (select count(*) from searchindexed" + suffix_ + "), 0 from searchgen" + suffix_ +
                    " where id = 1) union all (select 3, count(*), 0, 0, 0, 0 from searchcount" + suffix_ + ")";
  for (size_t k = 0; k < tests.size(); ++k) {
    sql += " union all (select 1, " + Num(static_cast<int64_t>(k)) + ", x.col, x.blk, x.queue, x.bits from (" +
           passing(tests[k]) + ") v straight_join searchbits" + suffix_ +
           " x force index (wordbits) on x.wid = v.wid and x.col" + in_columns + ")";
  }
  std::unique_ptr<MysqlResult> rows = run_.ReadRows(sql);
  if (!rows) return std::nullopt;
  ShownCount out;
  bool trusted = false;
  // The bits of each test's words by test, column and entry.
  std::map<std::tuple<uint64_t, uint64_t, uint64_t, uint64_t>, uint64_t> passed;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    std::optional<uint64_t> v[6];
    for (int c = 0; c < 6; ++c) {
      if (!(v[c] = UnsignedAt(*rows, r, c))) return std::nullopt;
    }
    if (*v[0] == 1) {
      passed[{*v[1], *v[2], *v[3], *v[4]}] |= *v[5];
    } else if (*v[0] == 2) {
      // Filled, no failed step, no change half written; every row indexed.
      trusted = *v[2] == 1 && *v[3] == *v[4];
      out.generation = static_cast<int64_t>(*v[1]);
      out.rows = static_cast<int64_t>(*v[3]);
    } else if (*v[0] == 3) {
      out.entries = static_cast<int64_t>(*v[1]);
    }
  }
  if (!trusted) return std::nullopt;
  // A row is a candidate for a value when one of its columns passes every
  // test of the value.
  HeldEntries held;
  for (const std::vector<size_t>& own : asked) {
    for (int column : columns) {
      const uint64_t first = own.front(), col = static_cast<uint64_t>(column);
      for (auto it = passed.lower_bound({first, col, 0, 0});
           it != passed.end() && std::get<0>(it->first) == first && std::get<1>(it->first) == col; ++it) {
        const uint64_t block = std::get<2>(it->first), queue = std::get<3>(it->first);
        uint64_t bits = it->second;
        for (size_t t = 1; t < own.size() && bits != 0; ++t) {
          const auto other = passed.find({own[t], col, block, queue});
          bits &= other == passed.end() ? 0 : other->second;
        }
        if (bits != 0) held[{block, queue}] |= bits;
      }
    }
  }
  out.keys.emplace();
  if (held.empty()) return out;
  // Then the shown bits of those entries, at the same number: a change in
  // between gives up.
  rows = ReadShownBits(held);
  if (!rows) return std::nullopt;
  const size_t most = std::min(max_rows, std::max<size_t>(static_cast<size_t>(out.rows) / 8, kFewRows));
  std::vector<SearchRowKey>& keys = *out.keys;
  const bool read = ForEachShownEntry(*rows, out.generation, [&](uint64_t block, uint64_t queue, uint64_t shown) {
    const auto it = held.find({block, queue});
    if (it == held.end() || keys.size() > most) return;
    for (uint64_t m = it->second & shown; m != 0; m &= m - 1) {
      keys.push_back({static_cast<int64_t>((block << kBlockShift) | static_cast<uint64_t>(std::countr_zero(m))),
                      static_cast<int64_t>(queue)});
    }
  });
  if (!read || keys.size() > most) return std::nullopt;
  std::sort(keys.begin(), keys.end());
  out.hits = static_cast<int64_t>(keys.size());
  return out;
}

}  // namespace lumen
