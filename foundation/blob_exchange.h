#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/run.h"

namespace lumen {

// How a read hands out the value it read.
enum class TXnBlobDataOutputStyle { xnbdosString, xnbdosStrings, xnbdosStream };

// Hex switches; only xnbhcWriteCode (hex-code what is written) and
// xnbhcReadDecode (hex-decode what is read) do anything.
enum class TXnBlobHexCode { xnbhcReadCode, xnbhcWriteCode, xnbhcReadDecode, xnbhcWriteDecode };

// A set of TXnBlobHexCode values.
class TXnBlobHexCodes {
 public:
  TXnBlobHexCodes() = default;
  TXnBlobHexCodes(std::initializer_list<TXnBlobHexCode> codes) {
    for (TXnBlobHexCode code : codes) bits_ |= Bit(code);
  }
  bool Contains(TXnBlobHexCode code) const { return (bits_ & Bit(code)) != 0; }
  bool operator==(const TXnBlobHexCodes&) const = default;

 private:
  static unsigned Bit(TXnBlobHexCode code) { return 1u << static_cast<unsigned>(code); }
  unsigned bits_ = 0;
};

// One named preset of the exchange's settings.
struct TXnBlobParam {
  std::string ParamName;
  std::string Table;
  std::string FieldName;
  bool ConvertToQSL = true;
  TXnBlobDataOutputStyle OutputStyle = TXnBlobDataOutputStyle::xnbdosString;
  std::string FieldForeignKey;
  std::string FieldQueue;
  std::string FieldLabel;
  TXnBlobHexCodes BlobHex;
};

// The editor's five presets over table "blb", in index order: 0 "menuitem"
// (raw bytes), 1 "menutemplateimage" (pictures as hex), 2 "meta" (texts),
// 3 "TextToWeb" (hex texts read as plain text), 4 "flash".
std::vector<TXnBlobParam> StandardBlobPresets();

// One prepared part: the text that goes into one row (an SQL string literal
// when ConvertToSQL is on).
struct TXnBlobItem {
  std::string BlobString;
};

// The prepared parts of the last SetBlobData with parts, in order.
class TXnBlobCollection {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // The index-th part (0-based); throws std::out_of_range past the end.
  const TXnBlobItem& GetItem(int index) const { return items_.at(static_cast<size_t>(index)); }
  void Clear() { items_.clear(); }
  void Add(std::string text) { items_.push_back({std::move(text)}); }

 private:
  std::vector<TXnBlobItem> items_;
};

// Large values of an object kept in a table (by default "blb") as numbered
// parts that each fit one statement: cutting and storing them, and reading
// them back from a runner's select.
//
// Streams are byte buffers (std::string, see foundation/hex_runtime.h) and are
// passed by pointer, as the components they stand for may be absent; text
// values are passed by value view. The runner is not owned and must outlive
// the exchange or be cleared with SetXnRun(nullptr). Single-threaded.
class TXnBlobDataExchange {
 public:
  TXnBlobDataExchange();
  TXnBlobDataExchange(const TXnBlobDataExchange&) = delete;
  TXnBlobDataExchange& operator=(const TXnBlobDataExchange&) = delete;

  // --- Settings -------------------------------------------------------------
  TXnRun* XnRun() const { return xn_run_; }
  void SetXnRun(TXnRun* run) { xn_run_ = run; }
  const std::string& Table() const { return table_; }
  void SetTable(std::string value) { table_ = std::move(value); }
  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(std::string value) { field_name_ = std::move(value); }
  bool ConvertToSQL() const { return convert_to_sql_; }
  void SetConvertToSQL(bool value) { convert_to_sql_ = value; }
  TXnBlobDataOutputStyle OutputStyle() const { return output_style_; }
  void SetOutputStyle(TXnBlobDataOutputStyle value) { output_style_ = value; }
  TXnBlobHexCodes BlobHex() const { return blob_hex_; }
  void SetBlobHex(TXnBlobHexCodes value) { blob_hex_ = value; }
  unsigned BlobLen() const { return blob_len_; }
  // Values below 2 are stored as 2.
  void SetBlobLen(unsigned value) { blob_len_ = value < 2 ? 2 : value; }
  const std::string& FieldForeignKey() const { return field_foreign_key_; }
  void SetFieldForeignKey(std::string value) { field_foreign_key_ = std::move(value); }
  const std::string& FieldQueue() const { return field_queue_; }
  void SetFieldQueue(std::string value) { field_queue_ = std::move(value); }
  const std::string& FieldLabel() const { return field_label_; }
  void SetFieldLabel(std::string value) { field_label_ = std::move(value); }

  const std::vector<TXnBlobParam>& ParamsCollection() const { return params_; }
  // Copies the given presets.
  void SetParamsCollection(std::vector<TXnBlobParam> presets) { params_ = std::move(presets); }
  // Takes the settings of preset `index` (BlobLen is not part of a preset);
  // nothing for an index outside the presets.
  void SetParamsFromIndex(int index);

  // Characters of one part: BlobLen made even, 2 less with ConvertToSQL for
  // the quotes, and never below 2 so that an escape pair always fits.
  size_t PartLength() const;

  // --- Writing --------------------------------------------------------------
  // Prepares the value `str` or the bytes of `stream` (null: no bytes) and
  // stores its parts as the rows of label `obj_type` and owner `id_obj`:
  // existing parts are updated, missing ones inserted with new ids, surplus
  // ones deleted. Returns the number of parts. The value is always cut here
  // (the parts stored are the ones this call prepared, whatever `use_part`).
  // Throws std::logic_error without a runner, without its connection
  // parameters or with ConvertToSQL off (raw parts are not SQL literals);
  // nothing is written then. Database failures follow the runner's rules.
  int SaveBlobToBase(std::string_view obj_type, int id_obj, bool use_part, const std::string* stream);
  int SaveBlobToBase(std::string_view obj_type, int id_obj, bool use_part, std::string_view str);

  // One column of the owner's row that a replacing save writes together
  // with the new value: the column name and its SQL value (a literal or an
  // expression).
  struct TRowAssignment {
    std::string Column;
    std::string Value;
  };
  // The links of the owner (rows of `Table` whose `OwnerColumn` is the
  // owner, typed by their `label` column) that a replacing save switches
  // together with the value: the caller has written the new ones under
  // StagedLabel of their label (after ClearAsideLinks), and the live ones of
  // `Labels` (every label when empty) are retired and deleted. No `Table`:
  // no links.
  struct TLinkSwitch {
    std::string Table;
    std::string OwnerColumn;
    std::vector<std::string> Labels;
  };
  // Stores `str` (as SaveBlobToBase prepares it) as the parts of label
  // `obj_type` and owner `id_obj` without a moment in which a reader finds
  // a mix of old and new parts, on tables without transactions: the new
  // parts are inserted under a staging label, one statement turns them into
  // the owner's parts while it retires the old ones under a retired label,
  // writes `row` into the owner's row of `row_table` (its key column "id")
  // and switches the links of `links`; the retired rows are deleted last.
  // Staged or retired parts left by an earlier save that was cut off are
  // removed first.
  //
  // A failure stops at the failing statement: before the switch the stored
  // object is the old one, after it the new one (a failure after the switch
  // only leaves retired rows for the next save to clear, and counts as
  // stored). Returns the number of parts, or -1 when a statement before the
  // switch or the switch failed (the runner's LastError says which). Throws
  // std::logic_error as SaveBlobToBase does.
  int ReplaceBlobInBase(std::string_view obj_type, int id_obj, std::string_view str,
                        const std::string& row_table = std::string(), const std::vector<TRowAssignment>& row = {},
                        const TLinkSwitch& links = {});
  int ReplaceBlobInBase(std::string_view obj_type, int id_obj, const std::string* stream,
                        const std::string& row_table = std::string(), const std::vector<TRowAssignment>& row = {},
                        const TLinkSwitch& links = {});
  // Removes the staged and retired links of the owner that a save cut off
  // left; a save that stages links calls it first. Failures as the runner's.
  void ClearAsideLinks(const TLinkSwitch& links, int id_obj);
  // The labels a replacing save gives the parts of `label` it has written
  // but not switched in, and those it has switched out.
  static std::string StagedLabel(std::string_view label) { return "~new~" + std::string(label); }
  static std::string RetiredLabel(std::string_view label) { return "~old~" + std::string(label); }
  // The condition on the label column that a read of an owner's parts of
  // every label adds, so that it takes no staged or retired parts.
  static constexpr const char* kStoredPartsOnly = "label not like '~%'";

  // Stream form: the bytes, hex-coded first with xnbhcWriteCode. With
  // `use_part` they are cut into the prepared parts and "" is returned;
  // otherwise the (hex) text is returned, escaped and quoted with
  // ConvertToSQL.
  std::string SetBlobData(const std::string* stream, bool use_part);
  // Text form: with `use_part` the text (hex-coded first with
  // xnbhcWriteCode) is cut into the prepared parts and "" is returned.
  // Otherwise: escaped and quoted with ConvertToSQL (not hex-coded), else
  // hex-coded with xnbhcWriteCode, else unchanged.
  // Escaping needs the runner's connection parameters (std::logic_error).
  std::string SetBlobData(std::string_view str, bool use_part);

  const TXnBlobCollection& BlobCollection() const { return blob_collection_; }

  // --- Reading --------------------------------------------------------------
  // Reads FieldName of the current row of the runner's kept select result
  // into OutString, OutStrings or OutStream (a new stream) by OutputStyle,
  // hex-decoded with xnbhcReadDecode. Nothing is read unless the runner holds
  // a result in which FieldName is a BLOB field; then OutString and
  // OutStrings are emptied and OutStream dropped, so that no earlier part is
  // taken for this one.
  void GetBlobData();
  // Serial read: appends the current row's bytes, undecoded, to `*stream`.
  // When `curr_record` (the caller's 1-based count of rows read) equals the
  // runner's row count, the whole stream is hex-decoded with
  // xnbhcReadDecode. Nothing for a null stream.
  void GetBlobData(std::string* stream, int curr_record);
  // Join reads: all parts of owner `object_id` with label `label`, in queue
  // order, joined and hex-decoded with xnbhcReadDecode. They run their own
  // select and leave the runner's kept result alone. The text form answers
  // the value and also puts it in OutString; the stream form replaces the
  // content of `*stream` (nothing for null) and answers the number of parts.
  std::string GetBlobData(int object_id, std::string_view label);
  int GetBlobData(int object_id, std::string_view label, std::string* stream);

  const std::string& OutString() const { return out_string_; }
  const std::vector<std::string>& OutStrings() const { return out_strings_; }
  // The stream of the last stream read, or null when there is none.
  const std::string* OutStream() const { return out_stream_.get(); }

  // --- Hex helpers ----------------------------------------------------------
  // Two upper-case hex digits per byte, in order.
  static std::string StreamToHexString(const std::string& stream);
  static std::string StringToHexString(std::string_view str);
  // Bytes of a hex text of either case; empty for an odd length.
  static std::string HexStringToString(std::string_view hex);
  // As HexStringToString into `stream` (emptied for an odd length).
  static void HexStringToStream(std::string_view hex, std::string& stream);

 private:
  // Cuts `value` into the prepared parts (escaping first with ConvertToSQL).
  void SetParts(std::string_view value);
  std::string Escape(std::string_view value) const;
  TXnRun& Runner() const;
  // The (hex-coded) text that the stream or text form writes.
  std::string WrittenText(std::string_view bytes) const;
  // The value column of the given rows, or -1 when it is missing or not BLOB.
  int ValueField(const MysqlResult& result) const;
  std::string JoinParts(int object_id, std::string_view label, int* parts);
  std::string Decoded(std::string value) const;
  // One stored row of an owner: its key, queue number (-1 for NULL) and
  // whether its label is the one being saved (compared by the server).
  struct TStoredPart {
    std::string Id;
    int64_t Queue;
    bool Labelled;
  };
  // The owner's rows, all labels counted (the count is what a save compares
  // its parts with); -1 and no rows when the runner is not MySQL.
  int StoredParts(const std::string& owner, const std::string& label, std::vector<TStoredPart>* rows);
  // " = id" or " in (ids)" for the labelled rows whose queue is in
  // first..last; "" when there are none.
  static std::string LabelledIds(const std::vector<TStoredPart>& rows, int first, int last);

  TXnRun* xn_run_ = nullptr;  // not owned
  std::string table_;
  std::string field_name_;
  bool convert_to_sql_ = true;
  TXnBlobDataOutputStyle output_style_ = TXnBlobDataOutputStyle::xnbdosString;
  TXnBlobHexCodes blob_hex_;
  unsigned blob_len_ = 65535;
  std::string field_foreign_key_ = "id_fk_rtree";
  std::string field_queue_ = "queue";
  std::string field_label_ = "label";
  std::vector<TXnBlobParam> params_;

  TXnBlobCollection blob_collection_;
  std::string out_string_;
  std::vector<std::string> out_strings_;
  std::unique_ptr<std::string> out_stream_;
};

}  // namespace lumen
