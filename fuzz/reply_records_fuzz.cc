// The publishing reply grammar as the editor reads the page server's
// replies: records ended by "Y" with fields between "X", the single value
// between "Z", the status words, and the version comparison fed from a
// record list. Also the other direction: any values written the way the
// server writes record lists (hex fields) read back exactly.
//
// Input parts: flags (first byte: bit 0 raw lines into the version lists,
// bit 1 string compare, bit 2 compare B to A, bit 3 no deletes), then either
// values for the writer round trip, or nothing; the whole input is also
// parsed as a reply.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/publishing/reply_records.h"
#include "editor/publishing/version_list.h"
#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"
#include "fuzz/fuzz_input.h"

namespace lumen {
namespace {

// Record r of the reply, split the plain way.
std::vector<std::string_view> RecordPieces(std::string_view reply) {
  std::vector<std::string_view> records;
  size_t from = 0;
  for (size_t y = reply.find('Y'); y != std::string_view::npos; y = reply.find('Y', from)) {
    records.push_back(reply.substr(from, y - from));
    from = y + 1;
  }
  return records;
}

void CheckReply(std::string_view reply) {
  ReplyRecords records(reply);
  std::vector<std::string_view> pieces = RecordPieces(reply);
  LUMEN_FUZZ_CHECK(records.Count() == pieces.size());
  for (size_t r = 0; r < records.Count(); ++r) {
    std::vector<std::string_view> fields = SplitRecordFields(pieces[r]);
    LUMEN_FUZZ_CHECK(records.FieldCount(r) == fields.size());
    for (size_t f = 0; f < fields.size(); ++f) {
      LUMEN_FUZZ_CHECK(records.Field(r, f) == fields[f]);
      LUMEN_FUZZ_CHECK(records.HexField(r, f) == TXnHexRuntime::HexToString(fields[f]));
      records.IntegerField(r, f, -7);
    }
    LUMEN_FUZZ_CHECK(records.Field(r, fields.size()).empty());
  }
  LUMEN_FUZZ_CHECK(records.Field(records.Count(), 0).empty());
  LUMEN_FUZZ_CHECK(records.FieldCount(records.Count() + 5) == 0);

  std::string_view single = SingleValue(reply);
  LUMEN_FUZZ_CHECK(single.find('Z') == std::string_view::npos);
  IndexPageValue index = ParseIndexPageReply(reply);
  if (single.find('X') == std::string_view::npos) LUMEN_FUZZ_CHECK(index.lang_number == 0);
  ParseFaviconReply(reply);
  ReplyStatus status = StatusOfReply(reply);
  LUMEN_FUZZ_CHECK(status == ReplyStatus::kOther || StatusWord(status) == reply);
}

// The server's writer: each value as hex, "X" between fields, "Y" after
// each record.
void CheckWriterRoundTrip(const std::vector<std::string>& values) {
  std::string reply;
  const size_t per_record = 3;
  for (size_t i = 0; i < values.size(); ++i) {
    reply += TXnHexRuntime::StringToHex(values[i]);
    reply += (i % per_record == per_record - 1 || i + 1 == values.size()) ? "Y" : "X";
  }
  ReplyRecords records(reply);
  LUMEN_FUZZ_CHECK(records.Count() == (values.size() + per_record - 1) / per_record);
  for (size_t i = 0; i < values.size(); ++i) {
    LUMEN_FUZZ_CHECK(records.HexField(i / per_record, i % per_record) == values[i]);
  }
}

void CheckVersionList(std::string_view reply, uint8_t flags) {
  ReplyRecords records(reply);
  TXnVersionList list;
  list.SetStringCompare(flags & 2);
  list.SetCompareType((flags & 4) ? TXnVersCompareType::xnvctBA : TXnVersCompareType::xnvctAB);
  list.SetAllowDelete(!(flags & 8));
  size_t added = 0;
  for (size_t r = 0; r < records.Count() && r < 200; ++r) {
    int side = static_cast<int>(r % 2);
    std::string name = records.HexField(r, 2);
    if (flags & 1) {
      // Key lines as the owner may fill them directly: anything at all.
      (side == 0 ? list.AList() : list.BList()).emplace_back(records.Field(r, 0));
      (side == 0 ? list.AName() : list.BName()).push_back(name);
    } else if (flags & 2) {
      list.AddItemString(name, records.IntegerField(r, 0, -1), side);
    } else {
      list.AddItem(name, records.IntegerField(r, 0, -1), side, records.IntegerField(r, 1, -1));
    }
    ++added;
  }
  try {
    list.Activate();
  } catch (const std::invalid_argument&) {
    return;
  }
  LUMEN_FUZZ_CHECK(list.ResultList().size() <= added);
  LUMEN_FUZZ_CHECK(list.GetExistToAction() ==
                   (list.ToDelete() + list.ToUpdate() + list.ToInsert() + list.Outside() > 0));
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  CheckReply(whole);

  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  std::vector<std::string> values;
  while (!in.Done()) values.push_back(in.Text());
  CheckWriterRoundTrip(values);
  CheckVersionList(whole, flags);
  return 0;
}
