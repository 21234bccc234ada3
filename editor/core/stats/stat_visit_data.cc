/*
 * Copies buffered visits, search requests and form submissions into their local tables, leaving
 * out ids already stored. The three sync calls differ only in collection, table and the function
 * that formats a record; one template does the work. It reads the stored ids in the buffered
 * range, formats the absent records, inserts them in batches and falls back to single inserts when
 * a batch doesn't go in whole. The ids found and the statement count are shared, so each holds the
 * result of the latest run that set it.
 */
#include "editor/core/stats/stat_visit_data.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "editor/core/base/run_rows.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Keeps one statement well below the server's default packet limit.
constexpr size_t kMaxBatchBytes = 512 * 1024;

// The insert names no columns, so the values must follow the table's column order. No quotes are
// added here; the escaping call has to supply them.
std::string VisitValues(const TXnRun& run, const TXnStatVisitDataItem& v) {
  // The page id comes off the wire as text: only a number may reach the
  // statement, anything else is refused rather than spliced in.
  const std::optional<int32_t> page = ParseInteger(v.IdPage);
  // The empty result tells the sync loop to leave this record out; a negative page id is refused
  // the same way.
  if (!page || *page < 0) return {};
  std::string out = "(" + std::to_string(v.IdKey) + "," + std::to_string(*page);
  for (const std::string* s : {&v.Dt, &v.Tm, &v.From, &v.Referer, &v.Useragent, &v.Remotehost, &v.Remoteaddress,
                               &v.Derivedfrom})
    out += "," + run.GetEscapeString(*s);
  return out + ")";
}

std::string RequestValues(const TXnRun& run, const TXnStatRequestDataItem& r) {
  return "(" + std::to_string(r.IdKey) + "," + run.GetEscapeString(r.Dt) + "," + run.GetEscapeString(r.Tm) + "," +
         run.GetEscapeString(r.Req) + "," + std::to_string(r.Cnt) + "," + std::to_string(r.Stm) + ")";
}

std::string FormValues(const TXnRun& run, const TXnFormRequestDataItem& f) {
  return "(" + std::to_string(f.IdKey) + "," + std::to_string(f.Idf) + "," + run.GetEscapeString(f.Dt) + "," +
         run.GetEscapeString(f.Tm) + "," + run.GetEscapeString(f.FormData) + ")";
}

std::vector<int> ReadIds(TXnRun& run, const std::string& sql) {
  std::vector<int> ids;
  for (const auto& row : SelectRows(run, sql))
    if (!row.empty()) ids.push_back(StringToInt(row.front()));
  return ids;
}

}  // namespace

int TXnStatVisitData::LastId(const std::string& table) {
  if (!run_) return -1;
  return SelectInt(*run_, "select Max(id) from " + table, -1);
}

int TXnStatVisitData::GetLastStatId() { return LastId("stat"); }
int TXnStatVisitData::GetLastRequestId() { return LastId("searchrequest"); }
int TXnStatVisitData::GetLastFormId() { return LastId("savedforms"); }

// The prefix must end with the lower comparison, as the range's numbers are appended straight to
// it.
void TXnStatVisitData::Sync() { SyncItems(stat_data_.Items(), "select id from stat where id  >= ", "stat", VisitValues); }

void TXnStatVisitData::Syncr() {
  SyncItems(request_data_.Items(), "select id from searchrequest where id  >= ", "searchrequest", RequestValues);
}

void TXnStatVisitData::Syncf() {
  SyncItems(form_data_.Items(), "select id from savedforms where id >= ", "savedforms", FormValues);
}

void TXnStatVisitData::Clear() {
  stat_data_.Clear();
  found_ids_.clear();
}

// Records may come in any order, since the id range is worked out from all of them.
template <class T>
void TXnStatVisitData::SyncItems(const std::vector<T>& items, const std::string& select_prefix,
                                 const std::string& table, std::string (*values)(const TXnRun&, const T&)) {
  statements_ = 0;
  if (!run_ || items.empty()) return;
  TXnRun& run = *run_;
  TXnRunBurst burst(run);
  int low = items.front().IdKey, high = items.front().IdKey;
  for (const T& item : items) {
    low = std::min(low, item.IdKey);
    high = std::max(high, item.IdKey);
  }
  // One select covers the whole span: ids 7, 12 and 9 ask for 7 to 12. It may also return ids that
  // are not buffered, which does no harm to the lookup below.
  const std::string range = std::to_string(low) + " and id <= " + std::to_string(high);
  found_ids_ = ReadIds(run, select_prefix + range);
  ++statements_;
  const std::unordered_set<int> present(found_ids_.begin(), found_ids_.end());

  // The id stays beside the formatted text because a batch that falls short is checked again by
  // id.
  struct TRow {
    int id;
    std::string values;
  };
  std::vector<TRow> rows;
  for (const T& item : items) {
    if (present.count(item.IdKey)) continue;
    std::string v = values(run, item);
    if (!v.empty()) rows.push_back({item.IdKey, std::move(v)});
  }

  const std::string head = "insert into " + table + " values ";
  size_t begin = 0;
  while (begin < rows.size()) {
    size_t end = begin;
    size_t bytes = head.size();
    // A batch closes at the row count or the byte limit, with one byte per row counted for the
    // comma. The first row is taken whatever its size, or an oversized record would keep the loop
    // from advancing. With 500 rows per batch, 1200 small records go out as 500, 500 and 200.
    while (end < rows.size() && end - begin < static_cast<size_t>(batch_rows_) &&
           (end == begin || bytes + rows[end].values.size() + 1 <= kMaxBatchBytes))
      bytes += rows[end++].values.size() + 1;
    std::string sql = head;
    for (size_t i = begin; i < end; ++i) {
      if (i > begin) sql += ',';
      sql += rows[i].values;
    }
    const TXnExecCount done = run.ExecSQLWithCounts(sql);
    ++statements_;
    // A batch of one is not repeated, as the single insert would be the same statement again.
    if (end - begin > 1 && (!done.executed || done.affected_rows != end - begin)) {
      // A rejected record must not cost the others their place: the tables
      // keep what a failed multi-row insert wrote before the fault, so look
      // again and send the rest one by one.
      int blow = rows[begin].id, bhigh = rows[begin].id;
      for (size_t i = begin; i < end; ++i) {
        blow = std::min(blow, rows[i].id);
        bhigh = std::max(bhigh, rows[i].id);
      }
      const std::vector<int> now =
          ReadIds(run, select_prefix + std::to_string(blow) + " and id <= " + std::to_string(bhigh));
      ++statements_;
      const std::unordered_set<int> stored(now.begin(), now.end());
      for (size_t i = begin; i < end; ++i) {
        // Rows the failed batch did write are skipped, so they aren't inserted twice. If the
        // second of three is rejected after the first was stored, the second and third are sent
        // alone.
        if (stored.count(rows[i].id)) continue;
        // The result is not looked at: a record refused again is passed over and the loop goes on
        // to the next.
        run.ExecSQLWithCounts(head + rows[i].values);
        ++statements_;
      }
    }
    begin = end;
  }
}

}  // namespace lumen
