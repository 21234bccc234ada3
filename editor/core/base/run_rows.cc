/*
 * Copies select results into plain string rows, either through the runner's kept result or through
 * a separate one, and builds on that to read single integers and to write id lists.
 */
#include "editor/core/base/run_rows.h"

#include <memory>

#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

TXnRows CopyRows(const MysqlResult& result) {
  TXnRows rows;
  rows.reserve(result.RowCount());
  for (size_t r = 0; r < result.RowCount(); ++r) {
    std::vector<std::string> row;
    row.reserve(result.FieldCount());
    for (size_t f = 0; f < result.FieldCount(); ++f) row.push_back(result.Value(r, static_cast<int>(f)));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

TXnRows SelectRows(TXnRun& run, const std::string& sql) {
  TXnRows rows;
  run.SetSelectMode(sql);
  if (const MysqlResult* result = run.Result()) rows = CopyRows(*result);
  run.Close();
  return rows;
}

TXnRows SelectRowsAside(TXnRun& run, const std::string& sql) {
  const std::unique_ptr<MysqlResult> result = run.ReadRows(sql);
  return result ? CopyRows(*result) : TXnRows();
}

// The fallback covers a failed statement as well, since that gives no rows either.
int SelectInt(TXnRun& run, const std::string& sql, int fallback) {
  TXnRows rows = SelectRows(run, sql);
  if (rows.empty() || rows.front().empty()) return fallback;
  return StringToInt(rows.front().front());
}

std::string JoinIds(const std::vector<int>& ids, size_t begin, size_t end) {
  std::string out;
  // A too large end is cut to the list: {4, 7, 9} from 1 to 9 gives "7,9". An empty range gives
  // "", which is not valid inside "in (...)".
  for (size_t i = begin; i < end && i < ids.size(); ++i) {
    if (!out.empty()) out += ',';
    out += std::to_string(ids[i]);
  }
  return out;
}

}  // namespace lumen
