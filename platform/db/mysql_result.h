#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// Column description of a stored result.
struct MysqlField {
  std::string name;
  unsigned type = 0;     // the server's column type code
  unsigned flags = 0;    // the server's column flags
  bool is_blob = false;  // a BLOB or TEXT column (the server's BLOB flag)
};

// The rows of one select, copied out of the client library so that they stay
// readable after the connection is closed. Values are the exact bytes the
// server sent (NUL bytes included); NULL reads as empty text.
//
// The result has a current row for readers that step through it: it stands on
// the first row when made; Next on the last row stays there.
class MysqlResult {
 public:
  // One row: a value per field plus which of them were NULL.
  struct Row {
    std::vector<std::string> values;
    std::vector<bool> nulls;
  };

  MysqlResult(std::vector<MysqlField> fields, std::vector<Row> rows);

  size_t RowCount() const { return rows_.size(); }
  size_t FieldCount() const { return fields_.size(); }
  const MysqlField& Field(size_t index) const { return fields_.at(index); }
  // Index of the field named `name` ignoring ASCII case; -1 when there is none.
  int FieldIndex(std::string_view name) const;
  // True when `index` is a field and its column carries the BLOB flag.
  bool IsBlob(int index) const;

  // Value of field `field` in row `row`: the bytes, "" for NULL or for an
  // index out of range.
  const std::string& Value(size_t row, int field) const;
  bool IsNull(size_t row, int field) const;
  // Byte length of the value (0 for NULL and out of range).
  size_t Length(size_t row, int field) const { return Value(row, field).size(); }

  // Cursor over the rows; nothing happens on an empty result.
  void First() { current_ = 0; }
  void Next();
  void Last();
  size_t CurrentRow() const { return current_; }
  // Value of `field` in the current row; "" when there are no rows.
  const std::string& Current(int field) const { return Value(current_, field); }

 private:
  std::vector<MysqlField> fields_;
  std::vector<Row> rows_;
  size_t current_ = 0;  // 0 also while there are no rows
};

}  // namespace lumen
