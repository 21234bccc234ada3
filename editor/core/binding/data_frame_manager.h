#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/base/item_collection.h"
#include "foundation/blob_exchange.h"
#include "foundation/date_time_sql.h"

namespace lumen {

class TXnRun;
class TXnTagUtils;
class TPartitionString;
class TXnModifWarn;

// Kinds of bound values; the ordinal is part of the frames' tables.
enum TXnDMFType {
  xndmfString = 0,
  xndmfInteger = 1,
  xndmfBoolean = 2,
  xndmfStrings = 3,   // several lines in one value
  xndmfDateTime = 4,
  xndmfDate = 5,
  xndmfTime = 6,
  xndmStream = 7,     // a long value such as a rich-text document
};

// A bound value. monostate is "nothing": a FromForm handler that leaves the
// holder empty leaves the item as it was.
using TXnDFMValue = std::variant<std::monostate, std::string, int, bool, CivilDateTime>;

// The text a value is written as for `type` (the stored form; also what
// values are compared by).
std::string ValueToText(const TXnDFMValue& value, TXnDMFType type);
// `value` converted to the kind of `type` through its text form.
TXnDFMValue ValueToKind(const TXnDFMValue& value, TXnDMFType type);
// The date-time text forms: "YYYY-MM-DD hh:mm:ss:ms", "YYYY-MM-DD" and
// "h:mm:ss:ms" (milliseconds at least two digits).
std::string DateTimeToString(const CivilDateTime& value, TXnDMFType type);
// True only for "true" in any letter case.
bool StringToBoolean(std::string_view text);

// The source of the site's language list for per-language values: entries in
// list order, each label beginning with the language's two-letter code.
class TXnLangListSource {
 public:
  virtual ~TXnLangListSource() = default;
  virtual int LangCount() const = 0;
  virtual std::string LangLabel(int index) const = 0;
};

// One per-language sub-value of an item.
class TXnDFMSubItem {
 public:
  const TXnDFMValue& Data() const { return data_; }
  void SetData(TXnDFMValue value) { data_ = std::move(value); }
  const TXnDFMValue& Mirror() const { return mirror_; }
  bool Modified() const { return modified_; }
  // The ordinal of the sub-value's language (TXnFieldLanguage); -1 when new.
  int Ident = -1;
  // Value and mirror := Dt; the flag cleared.
  void SetupData(const TXnDFMValue& Dt);

 private:
  friend class TXnDataFrameManager;
  TXnDFMValue data_;
  TXnDFMValue mirror_;
  bool modified_ = false;
};

using TXnDFMSubCollection = TXnItemCollection<TXnDFMSubItem>;

// One bound value: an element of the data string.
class TXnDFMItem {
 public:
  TXnDFMItem() = default;
  TXnDFMItem(std::string tag_name, TXnDMFType type) : TagName(std::move(tag_name)), DataType(type) {}

  std::string TagName;
  TXnDMFType DataType = xndmfString;
  std::string Field;  // column name, used only when MergeData is off
  TXnDFMSubCollection SubDataFrame;

  const TXnDFMValue& Data() const { return data_; }
  const TXnDFMValue& Mirror() const { return mirror_; }
  bool Modified() const { return modified_; }
  // Stores `value` converted to the item's kind (a monostate stores nothing).
  void SetData(const TXnDFMValue& value);

 private:
  friend class TXnDataFrameManager;
  TXnDFMValue data_;
  TXnDFMValue mirror_;
  bool modified_ = false;
};

using TXnDFMCollection = TXnItemCollection<TXnDFMItem>;

// Binds an editing frame's controls to one site object: its `rtree` row
// (name, type, status, version) and its data string, stored as parts in
// `blb` under the label equal to the object's type. The manager loads and
// splits the data string into typed values, hands them to the frame through
// events, takes changed values back, keeps each loaded value (its mirror) to
// tell whether anything changed, reports that to one item of the
// unsaved-change register and saves name, status and data string with the
// row's version raised by one. It shows nothing itself.
//
// Collaborators are not owned; each must outlive the manager or be cleared
// by setting it to null. Without XnRun, TagUtils and XnBlob the manager does
// nothing (IsValid is false). Single-threaded; not copyable.
class TXnDataFrameManager {
 public:
  using TXnToFormEvent =
      std::function<void(int Index, const TXnDFMValue& Data, TXnDMFType DataType, TXnDataFrameManager& Sender)>;
  using TXnFromFormEvent = std::function<void(int Index, TXnDFMValue& Data)>;
  using TXnSubToFormEvent = std::function<void(int Index, int SubIndex, const TXnDFMValue& Data,
                                               TXnDMFType DataType, TXnDataFrameManager& Sender)>;
  using TXnSubFromFormEvent = std::function<void(int Index, int SubIndex, TXnDFMValue& Data)>;
  using TXnSetDataToBaseEvent =
      std::function<void(TXnDataFrameManager& Sender, std::string& DoData, std::string& DoStatus)>;
  using TClock = std::function<CivilDateTime()>;

  // Widths of the rtree columns the save writes; longer values are refused.
  static constexpr size_t kNameWidth = 60;
  static constexpr size_t kStatusWidth = 4;

  TXnDataFrameManager();
  TXnDataFrameManager(const TXnDataFrameManager&) = delete;
  TXnDataFrameManager& operator=(const TXnDataFrameManager&) = delete;

  // --- Properties ---
  int ObjectId = 0;        // 0: nothing loaded
  std::string ObjectType;  // also the blb label of the data string
  const std::string& ObjectName() const { return object_name_; }
  TXnDFMCollection& DataFrame() { return data_frame_; }
  const TXnDFMCollection& DataFrame() const { return data_frame_; }

  TXnRun* XnRun = nullptr;
  TXnLangListSource* LangList = nullptr;
  TPartitionString* PartitionString = nullptr;  // needed to parse time values
  TXnTagUtils* TagUtils = nullptr;
  TXnBlobDataExchange* XnBlob = nullptr;
  // The object's links that a save switches together with its data string;
  // the frame stages the new ones before SetDataToBase. None by default.
  TXnBlobDataExchange::TLinkSwitch Links;
  TXnModifWarn* ModifWarn = nullptr;
  std::string TabThree = "rtree";
  std::string TabBlob = "blob";  // kept for the forms; the part table comes from XnBlob
  // True: the values live in one data string in blb (every frame). False:
  // each item is the column Field of the object's row; a save writes the
  // changed columns and the name with the version raised.
  bool MergeData = true;
  int ModifWarnIndex = -1;
  // True: an object without stored data counts as changed, so that its
  // first save stores every value (the frame's defaults included).
  bool SaveWhenNew = false;
  bool UseSubItem = false;  // kept for the forms
  int SubItemIndex = -1;    // kept for the forms
  int SubItemIndexLength = 2;

  TXnToFormEvent OnToForm;
  TXnFromFormEvent OnFromForm;
  TXnSubToFormEvent OnSubToForm;
  TXnSubFromFormEvent OnSubFromForm;  // assignable; never fired
  TXnSetDataToBaseEvent OnSetDataToBase;

  // The current date and time for values that a load finds missing and for
  // Clear; the local clock by default.
  void SetClock(TClock clock) { clock_ = std::move(clock); }

  bool IsValid() const { return XnRun && TagUtils && XnBlob; }
  // The last load found data rows.
  bool BlobExist() const { return blob_exist_; }
  const std::string& DataString() const { return data_string_; }
  // Why the last save or refused value failed; empty after a success.
  const std::string& LastError() const { return last_error_; }

  // --- Operations ---
  // Loads object `id`. Nothing for id 0 or an invalid manager. Throws
  // std::invalid_argument for an impossible date in a date-time element.
  void GetDataFromBase(int id);
  // Fires OnToForm for every item when the last load found data rows.
  void ToForm();
  // Fires OnSubToForm for sub-item Index of every item; throws
  // std::out_of_range when an item holds fewer sub-items.
  void ToFormSubItem(int Index);
  // Asks the frame for every item's value; an index the handler leaves
  // untouched keeps its value.
  void FromForm();
  bool IsModif();
  bool IsModif(int Indx, const TXnDFMValue& Dt);
  bool IsModif(int Indx, const TXnDFMValue& Dt, int SubIndx);
  // False, with LastError, when Value does not fit the name column; the
  // name is then unchanged.
  bool SetObjectName(std::string_view Value);
  // Saves when valid, loaded and modified. True when saved or nothing needed
  // saving; false when nothing (or not everything) was written: LastError
  // says why, the values stay modified and the register item is set again.
  bool SetDataToBase();
  // Why the values now held can not be stored as they are, or empty when
  // they can. The data string has no escape: a text value holding the tag of
  // one of the object's elements, or tags that pair up across values, would
  // be read back as other values; such values are refused, never stored
  // shifted. SetDataToBase refuses them too; a frame asks first, to warn.
  // `item`, when given, gets the index of the value refused (-1: none), so
  // that the frame can show the user the field to change.
  std::string UnstorableText(int* item = nullptr);
  void DataToString();
  void StringToData();
  void SincToLangList();
  void Clear();

  // Date-time parsing of the stored forms; other kinds give the clock's now.
  // Throws std::invalid_argument for an impossible date or time.
  CivilDateTime StringToDateTime(std::string_view text, TXnDMFType type) const;

 private:
  CivilDateTime Now() const;
  TXnDFMValue MissingValue(TXnDMFType type) const;
  TXnDFMValue ClearValue(TXnDMFType type) const;
  TXnDFMValue ReadValue(const class TXnTagText& text, const std::string& name, TXnDMFType type);
  std::string SubTagName(const std::string& tag, int j) const;
  void TakeAsLoaded();
  void Report(bool modified);
  bool Fail(std::string message);
  void LoadMerged(int id);
  void LoadColumns(int id);
  bool SaveMerged();
  bool SaveColumns();
  std::string ColumnValue(const TXnDFMItem& item) const;

  std::string object_name_;
  TXnDFMCollection data_frame_;
  TClock clock_;
  std::string mirror_object_name_;  // the name as loaded
  std::string data_string_;
  bool blob_exist_ = false;
  bool modif_name_ = false;  // the name differs from the loaded one
  std::string last_error_;
};

}  // namespace lumen
