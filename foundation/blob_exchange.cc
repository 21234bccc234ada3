/*
 * Stores large values as numbered rows of one table and puts them together again on reading. A
 * write goes through hex coding if switched on, then escaping, then SetParts, which leaves the
 * finished pieces in the shared blob_collection_ and replaces those of the previous write.
 * SaveBlobToBase takes the pieces from there and overwrites the owner's rows in place, while
 * ReplaceBlobInBase inserts them under a staging label and switches them in with one statement.
 * Reads go the other way: raw pieces are joined in queue order and hex-decoded. The table and
 * column settings, and a runner for writing, must be set first.
 */
#include "foundation/blob_exchange.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using Style = TXnBlobDataOutputStyle;
using Hex = TXnBlobHexCode;

// Length of the escape token that starts at `at` of an escaped text: a
// backslash always begins a pair.
size_t TokenLength(std::string_view escaped, size_t at) { return escaped[at] == '\\' ? 2 : 1; }

}  // namespace

// The position of a row is the index SetParamsFromIndex takes once the caller has handed the list
// to SetParamsCollection, so reordering rows changes what each index selects. Rows list only what
// differs; the table, value field and key, queue and label columns are the same for all of them.
// "TextToWeb" and "flash" turn ConvertToSQL off, and with that setting both saving methods throw.
std::vector<TXnBlobParam> StandardBlobPresets() {
  struct Row {
    const char* name;
    Style style;
    bool convert;
    TXnBlobHexCodes hex;
  };
  const Row rows[] = {
      {"menuitem", Style::xnbdosStream, true, {}},
      {"menutemplateimage", Style::xnbdosStream, true, {Hex::xnbhcWriteCode, Hex::xnbhcReadDecode}},
      {"meta", Style::xnbdosString, true, {}},
      {"TextToWeb", Style::xnbdosString, false, {Hex::xnbhcReadDecode}},
      {"flash", Style::xnbdosStream, false, {}},
  };
  std::vector<TXnBlobParam> presets;
  for (const Row& row : rows) {
    presets.push_back({row.name, "blb", "blb", row.convert, row.style, "id_fk_rtree", "queue", "label", row.hex});
  }
  return presets;
}

// The preset list, table_ and field_name_ start empty, so the caller sets them before any SQL is
// built; the key, queue and label columns already have usable names.
TXnBlobDataExchange::TXnBlobDataExchange() = default;

// Settings are copied out of the preset, so later setter calls leave the preset as it was. Parts
// already in blob_collection_ stay cut under the earlier settings.
void TXnBlobDataExchange::SetParamsFromIndex(int index) {
  if (index < 0 || index >= static_cast<int>(params_.size())) return;
  const TXnBlobParam& p = params_[static_cast<size_t>(index)];
  table_ = p.Table;
  field_name_ = p.FieldName;
  convert_to_sql_ = p.ConvertToQSL;
  output_style_ = p.OutputStyle;
  field_foreign_key_ = p.FieldForeignKey;
  field_queue_ = p.FieldQueue;
  field_label_ = p.FieldLabel;
  blob_hex_ = p.BlobHex;
}

// The default 65535 becomes 65534 when made even, and 65532 with ConvertToSQL. A length of 4 or 5
// gives 2 there, and so do 2 and 3. An even length also keeps the two digits of a hex-coded byte
// in one part, which lets a single row be decoded on its own.
size_t TXnBlobDataExchange::PartLength() const {
  size_t length = blob_len_ & ~1u;
  if (convert_to_sql_) length = length >= 4 ? length - 2 : 2;
  return length;
}

// --- Writing -----------------------------------------------------------------

TXnRun& TXnBlobDataExchange::Runner() const {
  // Throwing here stops a save before its first statement. The reads of the current row test the
  // pointer themselves and treat a missing runner as no data.
  if (xn_run_ == nullptr) throw std::logic_error("TXnBlobDataExchange: no runner");
  return *xn_run_;
}

std::string TXnBlobDataExchange::Escape(std::string_view value) const {
  return Runner().GetEscapeString(value);
}

// Hex coding comes before escaping and cutting, so the part length counts digits: a part of 65532
// characters then holds 32766 bytes of the value.
std::string TXnBlobDataExchange::WrittenText(std::string_view bytes) const {
  if (blob_hex_.Contains(Hex::xnbhcWriteCode)) return TXnHexRuntime::StringToHex(bytes);
  return std::string(bytes);
}

// Starts from an empty collection, and an empty text adds no part at all, so an empty value is
// stored as no rows and not as one empty row.
void TXnBlobDataExchange::SetParts(std::string_view value) {
  blob_collection_.Clear();
  std::string text;
  if (!convert_to_sql_) {
    text = value;
  } else {
    // The escaped text arrives in quotes. They are taken off here because every part gets its own
    // pair below, which is what PartLength leaves two characters for.
    text = Escape(value);
    text.pop_back();
    text.erase(0, 1);
    // An insert replaces every new-id placeholder in its whole text, data
    // included; "\." reads back as "." and keeps such data intact.
    const std::string placeholder = "id." + Runner().StrNext();
    // If StrNext() answers "nextval", "id.nextval" in the data becomes "id\.nextval". The search
    // resumes one character beyond the placeholder's length to step over the added backslash. This
    // has to precede the cutting, since it lengthens the text and adds escape pairs.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + placeholder.size() + 1)) {
      text.insert(at + 2, 1, '\\');
    }
  }
  const size_t part = PartLength();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(start + part, text.size());
    // Take a part length of 4 and the text abc\'d. The walk accepts a, b and c, then stops, as the
    // pair would end at 5; the parts are 'abc' and '\'d'. A part holds at least 2 characters, so
    // one token always fits and the loop moves on. The last part needs no walk because it runs to
    // the end of the text.
    if (convert_to_sql_ && end < text.size()) {
      // Walk whole escape tokens so that a pair is never split; a pair that
      // would straddle the cut moves to the next part.
      size_t at = start;
      while (at < end && at + TokenLength(text, at) <= end) at += TokenLength(text, at);
      end = at;
    }
    std::string piece;
    piece.reserve(end - start + 2);
    if (convert_to_sql_) piece += '\'';
    piece.append(text, start, end - start);
    if (convert_to_sql_) piece += '\'';
    blob_collection_.Add(std::move(piece));
    start = end;
  }
}

// The hex coding is applied before either branch, so it also reaches the quoted result, unlike in
// the text form below.
std::string TXnBlobDataExchange::SetBlobData(const std::string* stream, bool use_part) {
  const std::string text = WrittenText(stream != nullptr ? std::string_view(*stream) : std::string_view());
  if (use_part) {
    SetParts(text);
    return std::string();
  }
  return convert_to_sql_ ? Escape(text) : text;
}

std::string TXnBlobDataExchange::SetBlobData(std::string_view str, bool use_part) {
  if (use_part) {
    SetParts(WrittenText(str));
    return std::string();
  }
  if (convert_to_sql_) return Escape(str);
  return WrittenText(str);
}

int TXnBlobDataExchange::SaveBlobToBase(std::string_view obj_type, int id_obj, bool use_part,
                                        const std::string* stream) {
  // A null stream is saved as an empty value: it yields no parts, so the labelled rows with queue
  // numbers from 1 up to the stored count are deleted.
  return SaveBlobToBase(obj_type, id_obj, use_part,
                        stream != nullptr ? std::string_view(*stream) : std::string_view());
}

int TXnBlobDataExchange::SaveBlobToBase(std::string_view obj_type, int id_obj, bool /*use_part*/,
                                        std::string_view str) {
  if (!convert_to_sql_) {
    throw std::logic_error("SaveBlobToBase: parts must be SQL literals (ConvertToSQL is off)");
  }
  TXnRun& run = Runner();
  // Both escapes come first: without connection parameters they raise before
  // anything is counted, updated or deleted.
  SetParts(WrittenText(str));
  const std::string label = run.GetEscapeString(obj_type);
  const std::string owner = std::to_string(id_obj);
  const int parts = blob_collection_.Count();

  // The owner's rows are read once with their queue numbers and whether
  // they carry the label; each part is then written by its primary key, as
  // nothing indexes the owner and queue columns and a condition on them
  // would scan the whole table for every part.
  std::vector<TStoredPart> rows;
  const int stored = StoredParts(owner, label, &rows);
  for (int k = 1; k <= std::min(stored, parts); ++k) {
    const std::string ids = LabelledIds(rows, k, k);
    if (ids.empty()) continue;
    run.SetUpdateMode("update " + table_ + " set " + field_name_ + " = " +
                      blob_collection_.GetItem(k - 1).BlobString + " where id" + ids);
  }
  // With 2 stored rows and 4 parts this inserts queue numbers 3 and 4. Queue numbers count from 1
  // while the collection counts from 0, hence k - 1.
  for (int k = stored + 1; k <= parts; ++k) {
    run.SetInsertMode(table_, "id",
                      "insert into " + table_ + " (id," + field_label_ + "," + field_foreign_key_ + "," +
                          field_name_ + "," + field_queue_ + ") values (id.nextval," + label + "," + owner +
                          "," + blob_collection_.GetItem(k - 1).BlobString + "," + std::to_string(k) + ")");
  }
  // With 5 stored rows and 3 parts, the labelled rows with queue numbers 4 and 5 are deleted in
  // one statement.
  if (stored > parts) {
    const std::string ids = LabelledIds(rows, parts + 1, stored);
    if (!ids.empty()) run.SetUpdateMode("delete from " + table_ + " where id" + ids);
  }
  return parts;
}

int TXnBlobDataExchange::ReplaceBlobInBase(std::string_view obj_type, int id_obj, const std::string* stream,
                                           const std::string& row_table, const std::vector<TRowAssignment>& row,
                                           const TLinkSwitch& links) {
  return ReplaceBlobInBase(obj_type, id_obj, stream != nullptr ? std::string_view(*stream) : std::string_view(),
                           row_table, row, links);
}

// The pattern '~%' matches staged and retired labels alike. It must therefore run before the new
// links are staged, or it would delete them too.
void TXnBlobDataExchange::ClearAsideLinks(const TLinkSwitch& links, int id_obj) {
  if (links.Table.empty()) return;
  Runner().SetUpdateMode("delete from " + links.Table + " where " + links.OwnerColumn + " = " +
                         std::to_string(id_obj) + " and label like '~%'");
}

int TXnBlobDataExchange::ReplaceBlobInBase(std::string_view obj_type, int id_obj, std::string_view str,
                                           const std::string& row_table, const std::vector<TRowAssignment>& row,
                                           const TLinkSwitch& links) {
  if (!convert_to_sql_) {
    throw std::logic_error("ReplaceBlobInBase: parts must be SQL literals (ConvertToSQL is off)");
  }
  TXnRun& run = Runner();
  SetParts(WrittenText(str));
  const std::string label = run.GetEscapeString(obj_type);
  const std::string staged = run.GetEscapeString(StagedLabel(obj_type));
  const std::string retired = run.GetEscapeString(RetiredLabel(obj_type));
  const std::string owner = std::to_string(id_obj);
  const std::string of_owner = field_foreign_key_ + " = " + owner;
  const int parts = blob_collection_.Count();
  // An error left by earlier work on the same runner would otherwise make the first check below
  // report a failure of this save.
  run.ClearLastError();
  auto failed = [&run] { return !run.LastError().empty(); };

  // Leftovers of a save cut off earlier: parts never switched in, or
  // switched out and not yet deleted. Neither is part of the object.
  run.SetUpdateMode("delete from " + table_ + " where " + of_owner + " and " + field_label_ + " in (" + staged +
                    "," + retired + ")");
  if (failed()) return -1;
  // Staged rows get their final queue numbers at once, so the switch has only the label left to
  // change. Until then a read by the plain label does not match them.
  for (int k = 1; k <= parts; ++k) {
    run.SetInsertMode(table_, "id",
                      "insert into " + table_ + " (id," + field_label_ + "," + field_foreign_key_ + "," +
                          field_name_ + "," + field_queue_ + ") values (id.nextval," + staged + "," + owner + "," +
                          blob_collection_.GetItem(k - 1).BlobString + "," + std::to_string(k) + ")");
    if (failed()) return -1;
  }

  // The switch: one statement, so the object is read whole before and after
  // it. Its row leads and the parts and links join it from the left, so
  // that it runs whether or not there are parts or links on either side
  // (rows a join only completes with nulls are not written).
  const std::string b = "b_";
  // For the label "meta", rows labelled "meta" become "~old~meta" and rows labelled "~new~meta"
  // become "meta". The conditions on the label admit just these two, so the else branch can only
  // meet a staged row.
  const std::string flip_parts = b + "." + field_label_ + " = if(" + b + "." + field_label_ + " = " + label + "," +
                                 retired + "," + label + ")";
  // Without a row table only the parts are switched; `row` and the relabelling of links have no
  // place in this form of the statement.
  if (row_table.empty()) {
    run.SetUpdateMode("update " + table_ + " set " + field_label_ + " = if(" + field_label_ + " = " + label + "," +
                      retired + "," + label + ") where " + of_owner + " and " + field_label_ + " in (" + label +
                      "," + staged + ")");
  } else {
    // Joining parts and links to one row multiplies them: 3 parts and 2 links give 6 joined rows.
    // MySQL still updates each matching row once in such a statement, so no label is flipped back
    // by a second match.
    std::string sql = "update " + row_table + " r_ left join " + table_ + " " + b + " on " + b + "." +
                      field_foreign_key_ + " = r_.id and " + b + "." + field_label_ + " in (" + label + "," +
                      staged + ")";
    std::string set;
    for (const TRowAssignment& a : row) set += (set.empty() ? "" : ", ") + std::string("r_.") + a.Column + " = " + a.Value;
    set += (set.empty() ? "" : ", ") + flip_parts;
    if (!links.Table.empty()) {
      std::string which;
      // With no labels named, live and staged links both take part; retired ones are kept out, as
      // they would get a second "~old~" prefix.
      if (links.Labels.empty()) {
        which = "u_.label not like '~old~%'";
      } else {
        // Each label contributes two entries, its live and its staged form, so that the same
        // statement finds the links to retire and those to bring in.
        for (const std::string& l : links.Labels)
          which += (which.empty() ? "" : ",") + run.GetEscapeString(l) + "," + run.GetEscapeString(StagedLabel(l));
        which = "u_.label in (" + which + ")";
      }
      // In the expression below, substring starts at 6 because SQL counts from 1 and the prefix
      // "~new~" is 5 characters long.
      sql += " left join " + links.Table + " u_ on u_." + links.OwnerColumn + " = r_.id and " + which;
      // A staged link takes its label back; a live one is retired.
      set += ", u_.label = if(u_.label like '~new~%', substring(u_.label, 6), concat('~old~', u_.label))";
    }
    run.SetUpdateMode(sql + " set " + set + " where r_.id = " + owner);
  }
  if (failed()) return -1;

  // The object is stored now; retired rows a failure leaves here are
  // cleared by its next save and read by nothing.
  run.SetUpdateMode("delete from " + table_ + " where " + of_owner + " and " + field_label_ + " = " + retired);
  if (!failed() && !links.Table.empty())
    run.SetUpdateMode("delete from " + links.Table + " where " + links.OwnerColumn + " = " + owner +
                      " and label like '~old~%'");
  // Errors of the two clean-up deletes are dropped, so that a caller checking LastError does not
  // take a value already switched in for a failed save.
  run.ClearLastError();
  return parts;
}

int TXnBlobDataExchange::StoredParts(const std::string& owner, const std::string& label,
                                     std::vector<TStoredPart>* rows) {
  TXnRun& run = Runner();
  rows->clear();
  if (run.DBType() != TXnDBType::xndbtMYSQL) return -1;  // as the runner's row count answers
  run.SetSelectMode();
  // The server compares the labels and returns the outcome as a column, so equality follows the
  // same rules as a label condition in SQL, which a comparison in C++ might not.
  std::unique_ptr<MysqlResult> result =
      run.ReadRows("select id," + field_queue_ + "," + field_label_ + " = " + label + " from " + table_ +
                   " where " + field_foreign_key_ + " = " + owner + " order by " + field_queue_);
  run.SetSelectMode();
  if (!result) return 0;
  for (size_t row = 0; row < result->RowCount(); ++row) {
    // A NULL queue or label matches no part, as in a condition on them.
    const bool labelled = !result->IsNull(row, 2) && result->Value(row, 2) == "1";
    const std::string& text = result->Value(row, 1);
    // The -1 also remains when the text is not a number, as from_chars leaves its target alone on
    // failure. The ranges passed to LabelledIds start at 1 or higher, so such a row is never
    // picked.
    int64_t queue = -1;
    if (!result->IsNull(row, 1)) std::from_chars(text.data(), text.data() + text.size(), queue);
    rows->push_back({result->Value(row, 0), queue, labelled});
  }
  return static_cast<int>(result->RowCount());
}

// The result is appended directly after "where id": one key 7 gives " = 7", keys 7 and 9 give " in
// (7,9)". Callers must test for "" first, since a bare "where id" would be a different condition.
// Labelled rows sharing a queue number are all listed.
std::string TXnBlobDataExchange::LabelledIds(const std::vector<TStoredPart>& rows, int first, int last) {
  std::vector<const std::string*> ids;
  for (const TStoredPart& row : rows) {
    if (row.Labelled && row.Queue >= first && row.Queue <= last) ids.push_back(&row.Id);
  }
  if (ids.empty()) return std::string();
  if (ids.size() == 1) return " = " + *ids.front();
  std::string list = " in (";
  for (size_t i = 0; i < ids.size(); ++i) list += (i > 0 ? "," : "") + *ids[i];
  return list + ")";
}

// --- Reading -----------------------------------------------------------------

int TXnBlobDataExchange::ValueField(const MysqlResult& result) const {
  const int field = result.FieldIndex(field_name_);
  return result.IsBlob(field) ? field : -1;
}

std::string TXnBlobDataExchange::Decoded(std::string value) const {
  if (!blob_hex_.Contains(Hex::xnbhcReadDecode)) return value;
  return TXnHexRuntime::HexToString(value);
}

void TXnBlobDataExchange::GetBlobData() {
  const MysqlResult* result = xn_run_ != nullptr ? xn_run_->Result() : nullptr;
  const int field = result != nullptr ? ValueField(*result) : -1;
  if (field < 0) {
    out_string_.clear();
    out_strings_.clear();
    out_stream_.reset();
    return;
  }
  std::string value = Decoded(result->Current(field));
  // Only the output chosen by the style is replaced; the other two keep what an earlier read left
  // in them.
  switch (output_style_) {
    case Style::xnbdosString:
      out_string_ = std::move(value);
      break;
    case Style::xnbdosStrings:
      out_strings_ = SplitTextLines(value);
      break;
    case Style::xnbdosStream:
      out_stream_ = std::make_unique<std::string>(std::move(value));
      break;
  }
}

void TXnBlobDataExchange::GetBlobData(std::string* stream, int curr_record) {
  if (stream == nullptr) return;
  const MysqlResult* result = xn_run_ != nullptr ? xn_run_->Result() : nullptr;
  const int field = result != nullptr ? ValueField(*result) : -1;
  if (field >= 0) stream->append(result->Current(field));
  // Decoding waits for the last row and then covers everything collected, so the caller should
  // pass the final count just once; a second such call would decode the decoded bytes again. If
  // the count is never reached, the stream keeps the hex text.
  if (xn_run_ != nullptr && curr_record == xn_run_->GetReCount()) *stream = Decoded(std::move(*stream));
}

std::string TXnBlobDataExchange::JoinParts(int object_id, std::string_view label, int* parts) {
  TXnRun& run = Runner();
  *parts = 0;
  // Equality with the plain label leaves out staged and retired rows, so a read during
  // ReplaceBlobInBase gets no part twice. The order by is essential, as the rows are joined just
  // as they arrive.
  std::unique_ptr<MysqlResult> rows =
      run.ReadRows("select " + field_name_ + " from " + table_ + " where " + field_label_ + " = " +
                   run.GetEscapeString(label) + " and " + field_foreign_key_ + " = " +
                   std::to_string(object_id) + " order by " + field_queue_);
  std::string joined;
  const int field = rows ? ValueField(*rows) : -1;
  // The part count is still 0 here, so a failed select and a value column that is missing or not a
  // BLOB both look like a value without parts.
  if (field < 0) return joined;
  for (size_t row = 0; row < rows->RowCount(); ++row) joined += rows->Value(row, field);
  *parts = static_cast<int>(rows->RowCount());
  return Decoded(std::move(joined));
}

std::string TXnBlobDataExchange::GetBlobData(int object_id, std::string_view label) {
  int parts = 0;
  out_string_ = JoinParts(object_id, label, &parts);
  return out_string_;
}

int TXnBlobDataExchange::GetBlobData(int object_id, std::string_view label, std::string* stream) {
  if (stream == nullptr) return 0;
  int parts = 0;
  *stream = JoinParts(object_id, label, &parts);
  return parts;
}

// --- Hex helpers ---------------------------------------------------------------

std::string TXnBlobDataExchange::StreamToHexString(const std::string& stream) {
  return TXnHexRuntime::StreamToHexString(stream);
}

std::string TXnBlobDataExchange::StringToHexString(std::string_view str) {
  return TXnHexRuntime::StringToHex(str);
}

std::string TXnBlobDataExchange::HexStringToString(std::string_view hex) {
  return TXnHexRuntime::HexToString(hex);
}

// The stream is emptied only for an odd length. When decoding fails on a text of even length, it
// keeps whatever the runtime helper left in it.
void TXnBlobDataExchange::HexStringToStream(std::string_view hex, std::string& stream) {
  if (!TXnHexRuntime::HexStringToStream(hex, stream) && hex.size() % 2 != 0) stream.clear();
}

}  // namespace lumen
