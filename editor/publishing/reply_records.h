#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// The fields of one record text: the pieces between "X" separators, the
// last one running to the end. A record whose last field is also ended by
// "X" has no empty field after it.
std::vector<std::string_view> SplitRecordFields(std::string_view record);

// A record-list reply of the page server, parsed in one pass: each record
// ends with "Y", its fields are separated by "X" (see SplitRecordFields).
// Text after the last "Y" belongs to no record; an empty reply has none.
// Records and fields are numbered from 0. The object keeps views into
// `reply`, which must outlive it.
class ReplyRecords {
 public:
  explicit ReplyRecords(std::string_view reply);

  size_t Count() const { return first_field_.size() - 1; }
  size_t FieldCount(size_t record) const;
  // The raw field; empty when the record or field does not exist.
  std::string_view Field(size_t record, size_t field) const;
  // The field decoded from hexadecimal text (digits of either case); empty
  // for an odd length.
  std::string HexField(size_t record, size_t field) const;
  // The field as a decimal 32-bit number; `def` when it is not one.
  int32_t IntegerField(size_t record, size_t field, int32_t def) const;

 private:
  std::vector<std::string_view> fields_;
  std::vector<uint32_t> first_field_;  // record r's fields: [first_field_[r], first_field_[r+1])
};

// The single-value form "Z" + value + "Z": the text between the first and
// the second "Z" (to the end when there is no second one); empty when the
// reply holds no "Z".
std::string_view SingleValue(std::string_view reply);

// The "/sel" reply of "indexpage": "Z" + page id + "X" + language number +
// "Z". A page id that is not a number reads as -1, a language that is not a
// number (also a missing one) as 0.
struct IndexPageValue {
  int32_t page_id = -1;
  int32_t lang_number = 0;
};
IndexPageValue ParseIndexPageReply(std::string_view reply);
// The "/sel" reply of "favicon": the favicon id, -1 when it is not a number.
int32_t ParseFaviconReply(std::string_view reply);

// The fixed reply words. A reply is one of them only when it equals the word
// as a whole, case-sensitively; anything else is kOther.
enum class ReplyStatus {
  kOther,
  kPsw,                    // "PSW"
  kFailed,                 // "FAILED"
  kDeleteOk,               // "Delete OK"
  kDeleteError,            // "Delete Error"
  kSetIndexOk,             // "Set Index OK"
  kIndexNotSet,            // "Index Not Set"
  kNotAvailable,           // "Not Available!"
  kErrorDeleteStatistics,  // "Error Delete Statistics"
  kOk,                     // "OK"
  kNotOk,                  // "Not OK"
};
ReplyStatus StatusOfReply(std::string_view reply);
// The word of a status; empty for kOther.
std::string_view StatusWord(ReplyStatus status);

}  // namespace lumen
