/*
 * Reads the page server's text replies in three forms: record lists, single values between "Z"
 * marks, and fixed status words. The ReplyRecords constructor scans a list once into a flat field
 * table plus the start index of each record, and the accessors only look up ranges in it. The
 * index page and favicon parsers go through SingleValue and then StringToInteger. Field,
 * SingleValue and SplitRecordFields return views into the caller's text, so it must outlive them.
 */
#include "editor/publishing/reply_records.h"

#include <limits>
#include <stdexcept>

#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// None of the three marks is a hexadecimal digit, so hex-encoded field text cannot be mistaken for
// a separator.
constexpr char kFieldEnd = 'X';
constexpr char kRecordEnd = 'Y';
constexpr char kValueMark = 'Z';

struct StatusEntry {
  ReplyStatus status;
  std::string_view word;
};

// Searched in both directions, by StatusOfReply and StatusWord. kOther has no row, hence its empty
// word.
constexpr StatusEntry kStatusWords[] = {
    {ReplyStatus::kPsw, "PSW"},
    {ReplyStatus::kFailed, "FAILED"},
    {ReplyStatus::kDeleteOk, "Delete OK"},
    {ReplyStatus::kDeleteError, "Delete Error"},
    {ReplyStatus::kSetIndexOk, "Set Index OK"},
    {ReplyStatus::kIndexNotSet, "Index Not Set"},
    {ReplyStatus::kNotAvailable, "Not Available!"},
    {ReplyStatus::kErrorDeleteStatistics, "Error Delete Statistics"},
    {ReplyStatus::kOk, "OK"},
    {ReplyStatus::kNotOk, "Not OK"},
};

// Appends the fields of `record` to `out`.
void AppendFields(std::string_view record, std::vector<std::string_view>& out) {
  if (record.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t end = record.find(kFieldEnd, start);
    if (end == std::string_view::npos) {
      // The last field runs to the end; after a final "X" there is none.
      if (start < record.size()) out.push_back(record.substr(start));
      return;
    }
    // Empty fields in the middle are kept: "1XX2" gives "1", "" and "2", while "1X" gives just
    // "1".
    out.push_back(record.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string_view> SplitRecordFields(std::string_view record) {
  std::vector<std::string_view> fields;
  AppendFields(record, fields);
  return fields;
}

ReplyRecords::ReplyRecords(std::string_view reply) {
  // Each field consumes at least one reply byte, so this bound keeps the field indexes below
  // within uint32_t.
  if (reply.size() > std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("reply too large");
  }
  // The leading 0 gives first_field_ one more entry than there are records, so Count() is 0 for an
  // empty reply.
  first_field_.push_back(0);
  const char* const begin = reply.data();
  const char* const end = begin + reply.size();
  const char* field = begin;
  for (const char* p = begin; p != end; ++p) {
    if (*p == kFieldEnd) {
      fields_.emplace_back(field, static_cast<size_t>(p - field));
      field = p + 1;
    } else if (*p == kRecordEnd) {
      // The last field runs up to "Y"; an empty one after a final "X" (and
      // the lone field of an empty record) is absent.
      if (p != field) fields_.emplace_back(field, static_cast<size_t>(p - field));
      // "1XabXY2Y" gives the fields 1, ab, 2 and the starts 0, 2, 3. A lone "Y" still makes a
      // record, with no fields.
      first_field_.push_back(static_cast<uint32_t>(fields_.size()));
      field = p + 1;
    }
  }
  // Fields of a trailing piece without "Y" belong to no record.
  fields_.resize(first_field_.back());
}

size_t ReplyRecords::FieldCount(size_t record) const {
  if (record >= Count()) return 0;
  return first_field_[record + 1] - first_field_[record];
}

std::string_view ReplyRecords::Field(size_t record, size_t field) const {
  // FieldCount is 0 for a missing record, so this one test guards both indexes.
  if (field >= FieldCount(record)) return {};
  return fields_[first_field_[record] + field];
}

std::string ReplyRecords::HexField(size_t record, size_t field) const {
  return TXnHexRuntime::HexToString(Field(record, field));
}

int32_t ReplyRecords::IntegerField(size_t record, size_t field, int32_t def) const {
  return StringToInteger(Field(record, field), def);
}

std::string_view SingleValue(std::string_view reply) {
  size_t first = reply.find(kValueMark);
  if (first == std::string_view::npos) return {};
  std::string_view rest = reply.substr(first + 1);
  // Without a second mark find gives npos, and substr then keeps the rest.
  return rest.substr(0, rest.find(kValueMark));
}

IndexPageValue ParseIndexPageReply(std::string_view reply) {
  std::string_view value = SingleValue(reply);
  size_t x = value.find(kFieldEnd);
  IndexPageValue result;
  // "Z12X3Z" gives page 12 and language 3; without an "X" the whole value is the page id.
  result.page_id = StringToInteger(value.substr(0, x), -1);
  if (x != std::string_view::npos) {
    std::string_view lang = value.substr(x + 1);
    result.lang_number = StringToInteger(lang.substr(0, lang.find(kFieldEnd)), 0);
  }
  return result;
}

int32_t ParseFaviconReply(std::string_view reply) {
  return StringToInteger(SingleValue(reply), -1);
}

ReplyStatus StatusOfReply(std::string_view reply) {
  for (const StatusEntry& entry : kStatusWords) {
    if (reply == entry.word) return entry.status;
  }
  return ReplyStatus::kOther;
}

std::string_view StatusWord(ReplyStatus status) {
  for (const StatusEntry& entry : kStatusWords) {
    if (entry.status == status) return entry.word;
  }
  return {};
}

}  // namespace lumen

