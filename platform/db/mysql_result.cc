/*
 * Answers lookups over rows already held in memory. A field name is turned into an index, which
 * the value and NULL readers take; a missing name gives -1, and they accept that as simply having
 * no value.
 */
#include "platform/db/mysql_result.h"

#include <utility>

#include "platform/common/ascii_text.h"

namespace lumen {
namespace {

// A static string outlives the call, so Value can return a reference even when no stored value
// exists.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

MysqlResult::MysqlResult(std::vector<MysqlField> fields, std::vector<Row> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

int MysqlResult::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsIgnoreCase(fields_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

bool MysqlResult::IsBlob(int index) const {
  return index >= 0 && static_cast<size_t>(index) < fields_.size() && fields_[index].is_blob;
}

const std::string& MysqlResult::Value(size_t row, int field) const {
  if (row >= rows_.size() || field < 0) return EmptyText();
  const Row& r = rows_[row];
  if (static_cast<size_t>(field) >= r.values.size()) return EmptyText();
  return r.values[field];
}

bool MysqlResult::IsNull(size_t row, int field) const {
  if (row >= rows_.size() || field < 0) return false;
  const Row& r = rows_[row];
  return static_cast<size_t>(field) < r.nulls.size() && r.nulls[field];
}

void MysqlResult::Next() {
  // Adding before comparing keeps an empty result at 0, where rows_.size() - 1 would wrap around.
  if (current_ + 1 < rows_.size()) ++current_;
}

void MysqlResult::Last() {
  if (!rows_.empty()) current_ = rows_.size() - 1;
}

}  // namespace lumen
