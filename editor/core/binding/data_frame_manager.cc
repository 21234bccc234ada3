/*
 * Moves the typed values of an editing frame between the form, a tagged data string and the
 * database. With MergeData the whole string is stored in blob rows; without it each item is a
 * column, but loading still builds the tagged string, so both ways share one reader. Each value is
 * held twice, as data_ and as mirror_, and counts as changed when their texts differ.
 * GetDataFromBase sets both, form edits touch data_ alone, and a successful SetDataToBase brings
 * the mirrors level again. A failed save leaves the mirrors alone, so the edits stay pending.
 */
#include "editor/core/binding/data_frame_manager.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "editor/core/binding/element_tags.h"
#include "editor/core/binding/modif_warn.h"
#include "foundation/blob_exchange.h"
#include "foundation/field_language.h"
#include "foundation/partition_string.h"
#include "foundation/run.h"
#include "foundation/tag_reader.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"

namespace lumen {

namespace {

bool IsTextKind(TXnDMFType type) {
  return type == xndmfString || type == xndmfStrings || type == xndmStream;
}

bool IsDateKind(TXnDMFType type) {
  return type == xndmfDateTime || type == xndmfDate || type == xndmfTime;
}

std::string Zero(int value, int width) { return TXnDateTimeToSQL::Zerofill(value, width); }

// Seconds and milliseconds come from the same clock reading, so they can not disagree at a
// second's turn. The tm fields count years from 1900 and months from 0, hence the two corrections.
CivilDateTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

bool IsValidTime(const CivilDateTime& t) {
  return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60 &&
         t.millisecond >= 0 && t.millisecond < 1000;
}

// SetDataToBase turns this exception into last_error_; the load methods do not catch it, so there
// it reaches their caller.
[[noreturn]] void BadDate(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' is not a valid date and time");
}

// Time of day through a splitter: fields 1..4 of text + ":".
CivilDateTime ParseTime(std::string_view text, TPartitionString& splitter) {
  // The added ":" closes the last field, so that it is split off like the ones before it:
  // "9:30:15:07" becomes 9, 30, 15 and 7. The hour may have one digit, as nothing depends on its
  // position.
  const std::string fields = std::string(text) + ":";
  CivilDateTime t;
  t.hour = StringToInt(splitter.GetPartString(fields, 1, ":"));
  t.minute = StringToInt(splitter.GetPartString(fields, 2, ":"));
  t.second = StringToInt(splitter.GetPartString(fields, 3, ":"));
  t.millisecond = StringToInt(splitter.GetPartString(fields, 4, ":"));
  if (!IsValidTime(t)) BadDate(text);
  return t;
}

// Reads by fixed, 1-based positions and does not look at the separators. In "2024-03-05
// 14:07:09:25" the month starts at 6, the day at 9, the hour at 12 and the milliseconds at 21. The
// fields must therefore be padded with zeros, as DateTimeToString writes them.
CivilDateTime ParseDate(std::string_view text, bool with_time) {
  CivilDateTime dt;
  dt.year = StringToInt(MiddleString(text, 1, 4));
  dt.month = StringToInt(MiddleString(text, 6, 2));
  dt.day = StringToInt(MiddleString(text, 9, 2));
  if (with_time) {
    dt.hour = StringToInt(MiddleString(text, 12, 2));
    dt.minute = StringToInt(MiddleString(text, 15, 2));
    dt.second = StringToInt(MiddleString(text, 18, 2));
    // The length is that of the whole text, more than can be left after position 21, so all
    // remaining digits are taken however many there are.
    dt.millisecond = StringToInt(MiddleString(text, 21, static_cast<int>(text.size())));
  }
  if (!IsValidDateTime(dt)) BadDate(text);
  return dt;
}

}  // namespace

// ---- Values -------------------------------------------------------------------------

std::string DateTimeToString(const CivilDateTime& v, TXnDMFType type) {
  // The written form must match what ParseDate and ParseTime read. A date-time pads its hour
  // because ParseDate goes by position; a time alone writes 9:05:03:07 with a bare hour because
  // ParseTime splits at the colons.
  switch (type) {
    case xndmfDateTime:
      return Zero(v.year, 4) + "-" + Zero(v.month, 2) + "-" + Zero(v.day, 2) + " " + Zero(v.hour, 2) + ":" +
             Zero(v.minute, 2) + ":" + Zero(v.second, 2) + ":" + Zero(v.millisecond, 2);
    case xndmfDate:
      return Zero(v.year, 4) + "-" + Zero(v.month, 2) + "-" + Zero(v.day, 2);
    case xndmfTime:
      return std::to_string(v.hour) + ":" + Zero(v.minute, 2) + ":" + Zero(v.second, 2) + ":" +
             Zero(v.millisecond, 2);
    default:
      return std::string();
  }
}

// Any text but "true" is false, including the empty text of a tag that is absent.
bool StringToBoolean(std::string_view text) { return EqualsIgnoreCase(text, "true"); }

// Converts between the kinds a form handler may deliver and the kind an item keeps. The empty
// value passes through untouched, since it means that no value was given and not a zero.
TXnDFMValue ValueToKind(const TXnDFMValue& value, TXnDMFType type) {
  if (std::holds_alternative<std::monostate>(value)) return value;
  const std::string* s = std::get_if<std::string>(&value);
  const int* i = std::get_if<int>(&value);
  const bool* b = std::get_if<bool>(&value);
  const CivilDateTime* d = std::get_if<CivilDateTime>(&value);
  if (IsTextKind(type)) {
    if (s) return *s;
    if (i) return std::to_string(*i);
    if (b) return std::string(*b ? "true" : "false");
    // With empty, text, integer and boolean ruled out, only a date-time is left, so d is not null
    // here. A further alternative in TXnDFMValue would need its own branch before this line.
    return DateTimeToString(*d, xndmfDateTime);
  }
  if (type == xndmfInteger) {
    if (i) return *i;
    if (s) return StringToInt(*s);
    if (b) return *b ? 1 : 0;
    return 0;
  }
  if (type == xndmfBoolean) {
    if (b) return *b;
    if (s) return StringToBoolean(*s);
    if (i) return *i != 0;
    return false;
  }
  // Date kinds take date-times as they are and texts in their stored form.
  if (d) return *d;
  if (s) {
    if (type == xndmfTime) {
      // A free function has no access to the manager's PartitionString, so it brings its own
      // splitter.
      TPartitionString splitter;
      return ParseTime(*s, splitter);
    }
    return ParseDate(*s, type == xndmfDateTime);
  }
  // An integer or a boolean has no meaning as a date and gives the empty value.
  return std::monostate();
}

// Converts to the item's kind before writing, so that equal values give equal text whatever type
// they arrived in: integer 1 for a boolean item gives "true". Change detection, the data string
// and the column values all depend on this one text form.
std::string ValueToText(const TXnDFMValue& value, TXnDMFType type) {
  const TXnDFMValue v = ValueToKind(value, type);
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const CivilDateTime* d = std::get_if<CivilDateTime>(&v)) return DateTimeToString(*d, type);
  return std::string();
}

// Value and mirror are set together, so the sub-item counts as unchanged afterwards.
void TXnDFMSubItem::SetupData(const TXnDFMValue& Dt) {
  data_ = Dt;
  mirror_ = Dt;
  modified_ = false;
}

void TXnDFMItem::SetData(const TXnDFMValue& value) {
  // An empty holder means that the form had nothing to say about this item, and the old value
  // stays.
  if (std::holds_alternative<std::monostate>(value)) return;
  data_ = ValueToKind(value, DataType);
}

// ---- Manager ------------------------------------------------------------------------

TXnDataFrameManager::TXnDataFrameManager() : clock_(LocalNow) {}

CivilDateTime TXnDataFrameManager::Now() const { return clock_ ? clock_() : LocalNow(); }

// The value an item takes when its tag is absent or its date is empty: zero, false, empty text or
// the present moment. Date items drop the time of day and time items drop the date, so the unused
// half does not carry chance values.
TXnDFMValue TXnDataFrameManager::MissingValue(TXnDMFType type) const {
  switch (type) {
    case xndmfInteger:
      return 0;
    case xndmfBoolean:
      return false;
    case xndmfDateTime:
      return Now();
    case xndmfDate: {
      CivilDateTime today = Now();
      today.hour = today.minute = today.second = today.millisecond = 0;
      return today;
    }
    case xndmfTime: {
      CivilDateTime time = Now();
      time.year = time.month = time.day = 0;
      return time;
    }
    default:
      return std::string();
  }
}

// Date kinds take the full moment here, without the trimming of MissingValue; DateTimeToString
// still writes only the half that belongs to the kind.
TXnDFMValue TXnDataFrameManager::ClearValue(TXnDMFType type) const {
  return IsDateKind(type) ? TXnDFMValue(Now()) : MissingValue(type);
}

CivilDateTime TXnDataFrameManager::StringToDateTime(std::string_view text, TXnDMFType type) const {
  switch (type) {
    case xndmfDateTime:
      return ParseDate(text, true);
    case xndmfDate:
      return ParseDate(text, false);
    case xndmfTime:
      // Times need the splitter the owner has set; without one the text is not read and a default
      // value is returned.
      if (!PartitionString) return CivilDateTime{};
      return ParseTime(text, *PartitionString);
    default:
      return Now();
  }
}

// Built from the sub-item's position, not from its Ident. With an index length of 2, item TITLE
// and position 3 give TITLE03. Writer, reader and the storage check all name sub-items through
// this method, so they stay in step.
std::string TXnDataFrameManager::SubTagName(const std::string& tag, int j) const {
  return tag + TXnDateTimeToSQL::Zerofill(j, SubItemIndexLength);
}

// Makes the current values the reference for change detection. It runs after a load, a clear and a
// successful save.
void TXnDataFrameManager::TakeAsLoaded() {
  for (int i = 0; i < data_frame_.Count(); ++i) {
    TXnDFMItem& item = data_frame_.GetItem(i);
    item.mirror_ = item.data_;
    item.modified_ = false;
    for (int j = 0; j < item.SubDataFrame.Count(); ++j) {
      TXnDFMSubItem& sub = item.SubDataFrame.GetItem(j);
      sub.mirror_ = sub.data_;
      sub.modified_ = false;
    }
  }
}

// Resets the main values only. Sub-items keep their data, which becomes their reference too;
// during a load StringToData then rebuilds them.
void TXnDataFrameManager::Clear() {
  for (int i = 0; i < data_frame_.Count(); ++i) {
    TXnDFMItem& item = data_frame_.GetItem(i);
    item.data_ = ClearValue(item.DataType);
  }
  TakeAsLoaded();
}

// ---- Writer and reader ----------------------------------------------------------------

void TXnDataFrameManager::DataToString() {
  data_string_.clear();
  if (!TagUtils) return;
  TXnTagUtils& tags = *TagUtils;
  for (int i = 0; i < data_frame_.Count(); ++i) {
    const TXnDFMItem& item = data_frame_.GetItem(i);
    // Prepared attributes live in the shared TagUtils and outlast a call, so they are emptied
    // before each tag; otherwise the count or ident of one tag would turn up on the next.
    tags.ClearPrepTagAttr();
    const int count = item.SubDataFrame.Count();
    // The count is written only when there are sub-items; the reader takes a missing "c" as 0. An
    // item TITLE with two sub-items becomes a tag TITLE with c = 2, followed by one tag for each
    // sub-item carrying its Ident as "i".
    if (count > 0) tags.AddPrepAttr("c", std::to_string(count));
    data_string_ += tags.SetTagData(item.TagName, ValueToText(item.data_, item.DataType), true);
    for (int j = 0; j < count; ++j) {
      const TXnDFMSubItem& sub = item.SubDataFrame.GetItem(j);
      tags.ClearPrepTagAttr();
      tags.AddPrepAttr("i", std::to_string(sub.Ident));
      data_string_ += tags.SetTagData(SubTagName(item.TagName, j), ValueToText(sub.data_, item.DataType), true);
    }
  }
  tags.ClearPrepTagAttr();
}

std::string TXnDataFrameManager::UnstorableText(int* refused) {
  // Stays -1 unless an item is refused, in which case it is that item's index. Data kept in
  // columns is not checked, because no tags are stored there. The check also rewrites data_string_
  // as a side effect.
  if (refused != nullptr) *refused = -1;
  if (!TagUtils || !MergeData) return std::string();
  // The names of all items and sub-items are collected first, since a tag typed into one value can
  // be taken for any other item's tag.
  std::vector<std::string> names;
  for (int i = 0; i < data_frame_.Count(); ++i) {
    const TXnDFMItem& item = data_frame_.GetItem(i);
    names.push_back(item.TagName);
    for (int j = 0; j < item.SubDataFrame.Count(); ++j) names.push_back(SubTagName(item.TagName, j));
  }
  // Typed text is refused by the tag it holds, which the warning can name.
  for (int i = 0; i < data_frame_.Count(); ++i) {
    const TXnDFMItem& item = data_frame_.GetItem(i);
    if (item.DataType != xndmfString && item.DataType != xndmfStrings) continue;
    std::string tag = HeldElementTag(ValueToText(item.data_, item.DataType), names);
    for (int j = 0; j < item.SubDataFrame.Count() && tag.empty(); ++j)
      tag = HeldElementTag(ValueToText(item.SubDataFrame.GetItem(j).data_, item.DataType), names);
    if (!tag.empty()) {
      if (refused != nullptr) *refused = i;
      return "The text can not hold \"" + tag + "\".";
    }
  }
  // Tags of other names can still pair up across values, or hide in a
  // document: whatever would not read back as written is refused as well.
  DataToString();
  const TXnTagText text(data_string_);
  // Reads through the same Find and GetTagData calls as ReadValue, so it sees what a later load
  // would see. An absent tag counts as empty text and therefore matches an empty value.
  auto reads_back = [&](const std::string& name, const TXnDFMValue& value, TXnDMFType type) {
    const std::string written = ValueToText(value, type);
    const bool present = text.Find(name, 1).has_value();
    return (present ? TagUtils->GetTagData(text, name, 1, true) : std::string()) == written;
  };
  for (int i = 0; i < data_frame_.Count(); ++i) {
    const TXnDFMItem& item = data_frame_.GetItem(i);
    bool same = reads_back(item.TagName, item.data_, item.DataType);
    for (int j = 0; j < item.SubDataFrame.Count() && same; ++j)
      same = reads_back(SubTagName(item.TagName, j), item.SubDataFrame.GetItem(j).data_, item.DataType);
    if (!same && refused != nullptr) *refused = i;
    if (!same) return "The texts hold tags that would be read back as other values: they can not be stored as they are.";
  }
  return std::string();
}

// An absent tag is treated as empty data, so integers become 0, booleans false and texts empty.
TXnDFMValue TXnDataFrameManager::ReadValue(const TXnTagText& text, const std::string& name, TXnDMFType type) {
  const bool present = text.Find(name, 1).has_value();
  const std::string data = present ? TagUtils->GetTagData(text, name, 1, true) : std::string();
  switch (type) {
    case xndmfInteger:
      return StringToInt(data);
    case xndmfBoolean:
      return StringToBoolean(data);
    case xndmfDateTime:
    case xndmfDate:
    case xndmfTime:
      // Empty data means that no date was stored; it takes the present moment instead of going to
      // the parser.
      if (data.empty()) return MissingValue(type);
      return StringToDateTime(data, type);
    default:
      return data;
  }
}

void TXnDataFrameManager::StringToData() {
  if (!TagUtils) return;
  const TXnTagText text(data_string_);
  for (int i = 0; i < data_frame_.Count(); ++i) {
    TXnDFMItem& item = data_frame_.GetItem(i);
    int count = StringToInt(TagUtils->GetTagAttr(text, item.TagName, 1, "c"));
    // The count comes from stored text, so a negative number is possible and is read as no
    // sub-items.
    if (count < 0) count = 0;
    // The stored count decides how many sub-items there are; those of the object shown before are
    // discarded.
    item.SubDataFrame.Clear();
    for (int j = 0; j < count; ++j) item.SubDataFrame.Add();
    // Set beforehand because ReadValue can throw on a malformed date: the item then still holds a
    // value of its own kind and not one of the previous object.
    item.data_ = MissingValue(item.DataType);
    item.data_ = ReadValue(text, item.TagName, item.DataType);
    for (int j = 0; j < count; ++j) {
      TXnDFMSubItem& sub = item.SubDataFrame.GetItem(j);
      const std::string name = SubTagName(item.TagName, j);
      sub.data_ = ReadValue(text, name, item.DataType);
      sub.Ident = StringToInt(TagUtils->GetTagAttr(text, name, 1, "i"));
    }
  }
  TakeAsLoaded();
}

// ---- Load ----------------------------------------------------------------------------

void TXnDataFrameManager::GetDataFromBase(int id) {
  // Id 0 stands for no object. In that case the values of the last load stay as they are.
  if (id == 0 || !IsValid()) return;
  Clear();
  ObjectId = id;
  // Both loaders append to this string, so it has to start empty.
  data_string_.clear();
  if (MergeData)
    LoadMerged(id);
  else
    LoadColumns(id);
}

void TXnDataFrameManager::LoadMerged(int id) {
  TXnRun& run = *XnRun;
  TXnBlobDataExchange& blob = *XnBlob;
  const std::string key = std::to_string(id);
  // This select has to come first: the type it reads is the label by which the second select finds
  // the blob rows.
  if (run.SetSelectMode("select name, type from " + TabThree + " where id = " + key, true) == 1) {
    run.First();
    object_name_ = run.AsString("name");
    ObjectType = run.AsString("type");
  }
  run.Close();
  // The value may be spread over several rows, and ordering by the queue puts the parts back in
  // sequence.
  const int rows = run.SetSelectMode("select " + blob.FieldName() + " from " + blob.Table() + " where " +
                                         blob.FieldLabel() + " = " + run.GetEscapeString(ObjectType) + " and " +
                                         blob.FieldForeignKey() + " = " + key + " order by " + blob.FieldQueue(),
                                     true);
  // Covers both a failed select and an object without stored data. The empty data string then
  // gives every item its missing value, and with blob_exist_ false ToForm shows nothing.
  if (rows <= 0) {
    blob_exist_ = false;
    run.Close();
    StringToData();
    return;
  }
  mirror_object_name_ = object_name_;
  blob_exist_ = true;
  run.First();
  switch (blob.OutputStyle()) {
    case TXnBlobDataOutputStyle::xnbdosString:
      for (int r = 0; r < rows; ++r, run.Next()) {
        blob.GetBlobData();
        data_string_ += blob.OutString();
      }
      break;
    case TXnBlobDataOutputStyle::xnbdosStream: {
      std::string stream;
      // The stream style collects all parts in one buffer and is told the row number, counted from
      // 1, unlike the string style, which hands over each part separately.
      for (int r = 1; r <= rows; ++r, run.Next()) blob.GetBlobData(&stream, r);
      data_string_ = stream;
      break;
    }
    case TXnBlobDataOutputStyle::xnbdosStrings:
      break;
  }
  run.Close();
  StringToData();
}

// Without MergeData every item is a column of the object's row.
void TXnDataFrameManager::LoadColumns(int id) {
  TXnRun& run = *XnRun;
  std::string fields;
  // Every item needs a Field here, because the values are read back by position: column i must be
  // item i. An empty name would leave two commas side by side and spoil the statement.
  for (int i = 0; i < data_frame_.Count(); ++i) fields += (i ? "," : "") + data_frame_.GetItem(i).Field;
  if (fields.empty()) return;
  if (run.SetSelectMode("select " + fields + " from " + TabThree + " where id = " + std::to_string(id), true) == 1) {
    run.First();
    blob_exist_ = true;
    // Column values carry no attributes; a leftover "c" would make the reader expect sub-items.
    TagUtils->ClearPrepTagAttr();
    for (int i = 0; i < data_frame_.Count(); ++i)
      data_string_ += TagUtils->SetTagData(data_frame_.GetItem(i).TagName, run.AsString(i), true);
  } else {
    blob_exist_ = false;
  }
  run.Close();
  StringToData();
}

// ---- Frame exchange --------------------------------------------------------------------

void TXnDataFrameManager::ToForm() {
  if (!blob_exist_ || !OnToForm) return;
  for (int i = 0; i < data_frame_.Count(); ++i) {
    const TXnDFMItem& item = data_frame_.GetItem(i);
    OnToForm(i, item.data_, item.DataType, *this);
  }
}

// Index must exist among the sub-items of every item, because the sub-item is fetched before the
// handler is tested.
void TXnDataFrameManager::ToFormSubItem(int Index) {
  for (int i = 0; i < data_frame_.Count(); ++i) {
    const TXnDFMItem& item = data_frame_.GetItem(i);
    const TXnDFMSubItem& sub = item.SubDataFrame.GetItem(Index);
    if (OnSubToForm) OnSubToForm(i, Index, sub.data_, item.DataType, *this);
  }
}

void TXnDataFrameManager::FromForm() {
  if (!OnFromForm) return;
  for (int i = 0; i < data_frame_.Count(); ++i) {
    TXnDFMValue holder;  // a fresh holder per item
    OnFromForm(i, holder);
    data_frame_.GetItem(i).SetData(holder);
  }
}

bool TXnDataFrameManager::IsModif() {
  // An object without stored data counts as changed when SaveWhenNew is set, so that its first
  // save is carried out even if nothing was typed.
  bool any = modif_name_ || (SaveWhenNew && ObjectId != 0 && !blob_exist_);
  for (int i = 0; i < data_frame_.Count(); ++i) {
    TXnDFMItem& item = data_frame_.GetItem(i);
    // Compares against the loaded value and not the previous edit, so typing a change and undoing
    // it clears the flag.
    item.modified_ = ValueToText(item.data_, item.DataType) != ValueToText(item.mirror_, item.DataType);
    for (int j = 0; j < item.SubDataFrame.Count(); ++j) {
      TXnDFMSubItem& sub = item.SubDataFrame.GetItem(j);
      sub.modified_ = ValueToText(sub.data_, item.DataType) != ValueToText(sub.mirror_, item.DataType);
      if (sub.modified_) item.modified_ = true;
    }
    // The loop does not stop at the first change: SaveColumns relies on the modified_ flag of each
    // item, so all of them must be fresh.
    any = any || item.modified_;
  }
  return any;
}

void TXnDataFrameManager::Report(bool modified) {
  if (!ModifWarn) {
    // Without a register the index is dropped as well, so it has to be set again if a register is
    // attached later.
    ModifWarnIndex = -1;
    return;
  }
  if (ModifWarnIndex >= 0 && ModifWarnIndex < ModifWarn->ModifItems().Count())
    ModifWarn->SetModif(ModifWarnIndex, modified);
}

bool TXnDataFrameManager::IsModif(int Indx, const TXnDFMValue& Dt) {
  // An index outside the items stores nothing and reports nothing; the caller only learns the
  // present state.
  if (Indx < 0 || Indx >= data_frame_.Count()) return IsModif();
  data_frame_.GetItem(Indx).SetData(Dt);
  const bool result = IsModif();
  Report(result);
  return result;
}

bool TXnDataFrameManager::IsModif(int Indx, const TXnDFMValue& Dt, int SubIndx) {
  if (Indx < 0 || Indx >= data_frame_.Count()) return IsModif();
  TXnDFMItem& item = data_frame_.GetItem(Indx);
  if (SubIndx < 0 || SubIndx >= item.SubDataFrame.Count()) return IsModif();
  // As in SetData, an empty value leaves the sub-item alone and merely checks again.
  if (!std::holds_alternative<std::monostate>(Dt))
    item.SubDataFrame.GetItem(SubIndx).data_ = ValueToKind(Dt, item.DataType);
  const bool result = IsModif();
  Report(result);
  return result;
}

bool TXnDataFrameManager::SetObjectName(std::string_view Value) {
  if (Value.size() > kNameWidth) {
    last_error_ = "The name is too long: at most " + std::to_string(kNameWidth) + " characters.";
    // The frame shows a name that is not kept: it stays unsaved until the
    // name fits, and its save refuses the name rather than dropping it.
    Report(true);
    return false;
  }
  last_error_.clear();
  if (Value == object_name_) {
    // Reports again even though the name is the same: an earlier too long name may have set the
    // warning, and going back to the kept name has to bring it in line with the real state.
    Report(IsModif());
    return true;
  }
  object_name_ = Value;
  // Compares with the stored name, not the last typed one. With "Page 1" stored, "Page 2" sets the
  // flag and typing "Page 1" again clears it.
  if (object_name_ != mirror_object_name_) {
    modif_name_ = true;
    Report(IsModif());
  } else {
    modif_name_ = false;
  }
  return true;
}

void TXnDataFrameManager::SincToLangList() {
  if (!LangList) return;
  for (int i = 0; i < data_frame_.Count(); ++i) {
    TXnDFMItem& item = data_frame_.GetItem(i);
    // A copy is needed because the list is cleared and rebuilt in language order. With sub-items
    // for en and de and a list of de and fr, de keeps its value, fr starts without one and en is
    // dropped.
    const TXnDFMSubCollection scratch = item.SubDataFrame;
    item.SubDataFrame.Clear();
    for (int e = 0; e < LangList->LangCount(); ++e) {
      TXnDFMSubItem& sub = item.SubDataFrame.Add();
      // The first two characters of the label identify the language; the resulting Ident, not the
      // position, ties a text to its language.
      sub.Ident = XnFieldStringToLanguage(LeftString(LangList->LangLabel(e), 2));
      for (int k = 0; k < scratch.Count(); ++k) {
        if (scratch.GetItem(k).Ident != sub.Ident) continue;
        sub.SetupData(scratch.GetItem(k).data_);
        break;
      }
    }
  }
}

// ---- Save ------------------------------------------------------------------------------

bool TXnDataFrameManager::Fail(std::string message) {
  // Records the reason, keeps the object marked as unsaved and returns false, so that a save step
  // can end with a single return.
  last_error_ = std::move(message);
  Report(true);
  return false;
}

bool TXnDataFrameManager::SetDataToBase() {
  // Having nothing to save counts as success. The IsModif call also refreshes the flags that
  // SaveColumns reads.
  if (!IsValid() || ObjectId == 0 || !IsModif()) return true;
  last_error_.clear();
  bool saved = false;
  try {
    saved = MergeData ? SaveMerged() : SaveColumns();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Leaves before the mirrors are moved, so the edits still count as changes and the save can be
  // tried again.
  if (!saved) return false;
  TakeAsLoaded();
  if (MergeData) blob_exist_ = true;
  // The name now stored is the reference for later changes.
  mirror_object_name_ = object_name_;
  modif_name_ = false;
  return true;
}

bool TXnDataFrameManager::SaveMerged() {
  TXnRun& run = *XnRun;
  // Checked before any database call, so a refused text costs no version number and changes no
  // row.
  if (std::string why = UnstorableText(); !why.empty()) return Fail(std::move(why));
  DataToString();
  const std::string key = std::to_string(ObjectId);
  // The error checks below look only at LastError, so a message left by an earlier statement would
  // pass for a failure of this save.
  run.ClearLastError();
  const int rows = run.SetSelectMode("select sst from " + TabThree + " where id = " + key, true);
  if (!run.LastError().empty()) return Fail(run.LastError());
  if (rows != 1) {
    run.Close();
    return Fail("The object " + key + " no longer exists in the database.");
  }
  run.First();
  std::string status = run.AsString(0);
  run.Close();
  std::string data = data_string_;
  // The handler may change the data and the status before they are stored, which is why the status
  // length is tested only afterwards.
  if (OnSetDataToBase) OnSetDataToBase(*this, data, status);
  data_string_ = data;
  if (status.size() > kStatusWidth)
    return Fail("The status \"" + status + "\" is longer than " + std::to_string(kStatusWidth) + " characters.");
  // The new number is only fetched here; it reaches the row as "vers" together with the name and
  // status below.
  const int version = run.IncVersion(TabThree, "vers", false, ObjectId, "id");
  if (!run.LastError().empty()) return Fail(run.LastError());
  // The row and the data string change in one statement after the new
  // parts are in place: a save cut off anywhere leaves the object as it was
  // or as edited, never a new name over the old data.
  if (XnBlob->ReplaceBlobInBase(ObjectType, ObjectId, std::string_view(data_string_), TabThree,
                                {{"name", run.GetEscapeString(object_name_)},
                                 {"sst", run.GetEscapeString(status)},
                                 {"vers", std::to_string(version)}},
                                Links) < 0)
    return Fail(run.LastError());
  return true;
}

std::string TXnDataFrameManager::ColumnValue(const TXnDFMItem& item) const {
  const std::string text = ValueToText(item.data_, item.DataType);
  // Numbers and the words true and false are valid SQL without quotes. Other kinds rely on
  // GetEscapeString for the quotes too, as none are added here.
  if (item.DataType == xndmfInteger || item.DataType == xndmfBoolean) return text;
  return XnRun->GetEscapeString(text);
}

bool TXnDataFrameManager::SaveColumns() {
  TXnRun& run = *XnRun;
  std::string assignments;
  if (modif_name_) assignments = "name = " + run.GetEscapeString(object_name_);
  for (int i = 0; i < data_frame_.Count(); ++i) {
    const TXnDFMItem& item = data_frame_.GetItem(i);
    // Unchanged items are left out, so the update does not write back old values over columns that
    // were not edited here. Items without a Field have no column to go to.
    if (!item.modified_ || item.Field.empty()) continue;
    assignments += (assignments.empty() ? "" : ", ") + item.Field + " = " + ColumnValue(item);
  }
  // Possible when the object only counted as changed for being new, or when the changed items have
  // no column.
  if (assignments.empty()) return true;
  const std::string key = std::to_string(ObjectId);
  run.ClearLastError();
  // An update that matches no row is not an error in SQL, so a deleted object has to be noticed by
  // this select.
  const int rows = run.SetSelectMode("select id from " + TabThree + " where id = " + key, true);
  run.Close();
  if (!run.LastError().empty()) return Fail(run.LastError());
  if (rows != 1) return Fail("The object " + key + " no longer exists in the database.");
  // The text has no where clause of its own; the row is given by ObjectId and the "id" column in
  // the arguments.
  run.SetUpdateMode("update " + TabThree + " set " + assignments, TabThree, ObjectId, "id", "vers");
  if (!run.LastError().empty()) return Fail(run.LastError());
  return true;
}

}  // namespace lumen
