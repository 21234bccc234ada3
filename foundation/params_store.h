#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/date_time_sql.h"
#include "foundation/check_ini_file.h"
#include "foundation/ini_file.h"

namespace lumen {

class TXnSCoder;

// What a stored setting is and how it is written. The ordinals are part of
// the forms' stored configuration.
enum TXnParamKind : uint8_t {
  xnpkString = 0,
  xnpkBoolean = 1,
  xnpkInteger = 2,
  xnpkDate = 3,
  xnpkDateTime = 4,
  xnpkFloat = 5,
  xnpkTime = 6,
  xnpkBinaryStream = 7,  // never read or written
  xnpkWidth = 8,
  xnpkHeight = 9,
  xnpkTop = 10,
  xnpkLeft = 11,
  xnpkWindowState = 12,
};

// A setting's value. Dates, date-times and times are CivilDateTime: a date
// has zero time fields, a time has zero date fields (year, month, day 0).
using TXnParamValue = std::variant<std::string, bool, int64_t, double, CivilDateTime>;

// The value converted to a kind from xnpkString to xnpkTime (other kinds
// return it unchanged). Throws std::invalid_argument when it cannot be
// converted (letters to an integer, a text that is no date, ...).
// Fixed, locale-free texts: booleans "True"/"False", dates "YYYY-MM-DD",
// date-times "YYYY-MM-DD HH:MM:SS", times "HH:MM:SS", floats in the shortest
// form that reads back exactly, with "." as decimal separator.
TXnParamValue ConvertParamValue(const TXnParamValue& value, TXnParamKind kind);

// Window geometry as the settings store sees a form or control. The Qt
// adapter lives with the editor; tests use a fake.
class WindowGeometry {
 public:
  virtual ~WindowGeometry() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int Top() const = 0;
  virtual int Left() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;
  virtual void SetTop(int value) = 0;
  virtual void SetLeft(int value) = 0;
  virtual bool Maximized() const = 0;
  // True shows the window maximized, false in its normal state.
  virtual void SetMaximized(bool value) = 0;
};

class TXnParamItemCollection;

// One typed setting of a store. Belongs to its collection, which outlives it;
// every change fires the collection's item-change event.
class TXnParamItem {
 public:
  const TXnParamValue& Value() const { return value_; }
  void SetValue(TXnParamValue value);
  const std::string& ParamName() const { return param_name_; }
  void SetParamName(std::string value);
  TXnParamKind ParamKind() const { return param_kind_; }
  void SetParamKind(TXnParamKind value);
  // Only settable to true while the owning store has a scrambler; no store
  // operation reads it (every value is stored as plain text).
  bool Crypt() const { return crypt_; }
  void SetCrypt(bool value);

 private:
  friend class TXnParamItemCollection;
  explicit TXnParamItem(TXnParamItemCollection* owner) : owner_(owner) {}

  TXnParamItemCollection* owner_;
  TXnParamValue value_ = std::string();
  std::string param_name_;
  TXnParamKind param_kind_ = xnpkString;
  bool crypt_ = false;
};

class TXnParamsStore;

// The ordered items of one store. The store owns it; items live until they
// are deleted or the collection is cleared.
class TXnParamItemCollection {
 public:
  explicit TXnParamItemCollection(const TXnParamsStore* owner) : owner_(owner) {}
  TXnParamItemCollection(const TXnParamItemCollection&) = delete;
  TXnParamItemCollection& operator=(const TXnParamItemCollection&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Appends an item holding the empty text.
  TXnParamItem& Add();
  // Appends an item with the given kind, value and name.
  TXnParamItem& Add(TXnParamKind kind, TXnParamValue value = std::string(),
                    std::string name = std::string());
  // The item at `index`; throws std::out_of_range outside 0..Count()-1.
  TXnParamItem& GetItem(int index);
  const TXnParamItem& GetItem(int index) const;
  void Delete(int index);
  void Clear();
  // Replaces the items by copies of `other`'s (crypt flags only where this
  // collection's store has a scrambler).
  void Assign(const TXnParamItemCollection& other);

  const TXnParamsStore* Owner() const { return owner_; }
  std::function<void(TXnParamItem&)> OnItemChange;

 private:
  friend class TXnParamItem;
  void Changed(TXnParamItem& item) {
    if (OnItemChange) OnItemChange(item);
  }

  const TXnParamsStore* owner_;
  std::vector<std::unique_ptr<TXnParamItem>> items_;
};

// Keeps the typed settings of one form or component in sections of the ini
// file named by CheckIniFile.
//
// Geometry store (ParentControl true): section NameSection + "_Form", the
// form's size, position and maximized state. Value store (ParentControl
// false): section NameSection, or NameSection + "_Control" with a Control;
// the item values. The key of item i is its ParamName when UseName is on and
// the name is not empty, otherwise "Param_" + i: the item order is part of
// the file format.
//
// Every operation activates CheckIniFile and reads the file once (writes:
// also saves it once) before it returns; nothing is kept between calls. An
// empty NameSection disables every operation. The store does not own the
// referenced CheckIniFile, Form, Control and SCoder; the caller keeps them
// alive while they are set. A geometry item with no Form or Control set is
// skipped.
// With a page-server CheckIniFile the store only reads, and only as a value
// store: from section NameSection (never a suffix), kinds xnpkString to
// xnpkTime; the write operations do nothing.
// Conversion errors of ConvertParamValue reach the caller; the items handled
// before stay read (or written).
class TXnParamsStore {
 public:
  TXnParamsStore();
  TXnParamsStore(const TXnParamsStore&) = delete;
  TXnParamsStore& operator=(const TXnParamsStore&) = delete;

  TXnSCoder* SCoder() const { return scoder_; }
  // Clearing the scrambler also clears every item's crypt flag.
  void SetSCoder(TXnSCoder* value);
  TCheckIniFile* CheckIniFile() const { return check_ini_file_; }
  void SetCheckIniFile(TCheckIniFile* value) { check_ini_file_ = value; }
  WindowGeometry* Form() const { return form_; }
  void SetForm(WindowGeometry* value) { form_ = value; }
  WindowGeometry* Control() const { return control_; }
  // Ignored while ParentControl is true.
  void SetControl(WindowGeometry* value);
  bool ParentControl() const { return parent_control_; }
  // Switching to true clears Control.
  void SetParentControl(bool value);
  bool UseName() const { return use_name_; }
  void SetUseName(bool value) { use_name_ = value; }
  const std::string& NameSection() const { return name_section_; }
  void SetNameSection(std::string value) { name_section_ = std::move(value); }

  TXnParamItemCollection& ParamItems() { return items_; }
  const TXnParamItemCollection& ParamItems() const { return items_; }
  void SetParamItems(const TXnParamItemCollection& value) { items_.Assign(value); }

  // Reads every item (forms call it when shown).
  void GetStoreParameters();
  // Writes every item (forms call it when they close).
  void SetStoreParameters();
  // The same for one item; an index outside 0..count-1 does nothing.
  void GetStoreParameter(int index);
  void SetStoreParameter(int index);
  // The reads above from a copy of the file already in memory, for a holder
  // that reads the file once and looks up many values in it.
  void GetStoreParameters(const IniDocument& doc) { ReadFrom(doc, 0, items_.Count()); }
  void GetStoreParameter(int index, const IniDocument& doc) {
    if (index >= 0 && index < items_.Count()) ReadFrom(doc, index, index + 1);
  }
  // Removes the whole section from the ini file.
  void ClearSection(std::string_view section_name);
  // Replaces `strs` with the key names of the section in file order and
  // returns their number; 0 and nothing done when `strs` is null.
  int ReadSection(std::string_view section_name, std::vector<std::string>* strs);
  // Deletes, last to first, every item whose value is the empty text.
  void ClearEmptyItem();

  // The key of item `index` under the current UseName.
  std::string KeyName(int index) const;
  // The section the current settings read and write.
  std::string SectionName() const;

 private:
  bool Usable() const;
  bool PageServer() const;
  // Reads items [first, last) from one load of the file.
  void Read(int first, int last);
  void ReadFrom(const IniDocument& doc, int first, int last);
  // Writes items [first, last) with one load and one save of the file.
  void Write(int first, int last);
  void WriteItems(IniDocument& doc, const std::string& section, bool maximized, int first,
                  int last) const;

  TXnSCoder* scoder_ = nullptr;
  TCheckIniFile* check_ini_file_ = nullptr;
  WindowGeometry* form_ = nullptr;
  WindowGeometry* control_ = nullptr;
  bool parent_control_ = true;
  bool use_name_ = false;
  std::string name_section_;
  TXnParamItemCollection items_;
};

}  // namespace lumen
