#include "platform/db/mysql_result.h"

#include <utility>

namespace lumen {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

MysqlResult::MysqlResult(std::vector<MysqlField> fields, std::vector<Row> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

int MysqlResult::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (SameIgnoringCase(fields_[i].name, name)) return static_cast<int>(i);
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
  if (current_ + 1 < rows_.size()) ++current_;
}

void MysqlResult::Last() {
  if (!rows_.empty()) current_ = rows_.size() - 1;
}

}  // namespace lumen
