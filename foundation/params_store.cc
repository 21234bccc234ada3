/*
 * Moves a list of typed settings between memory and one section of an ini file. Reading goes from
 * Read, which loads the file once, to ReadFrom; writing goes from Write to WriteItems, which
 * changes a loaded document that is then saved once. With parent_control_ on, only the position
 * and state of form_ travel, past the item values; otherwise item values travel, plus the geometry
 * of control_ if one is set. Each value is brought to its item's kind before it is stored, and the
 * page server may read but not write.
 */
#include "foundation/params_store.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// ---- fixed texts of values -------------------------------------------------

std::optional<int64_t> ParseInt64(std::string_view s) {
  // std::from_chars takes no leading plus sign, so one is removed first. It skips no blanks
  // either, and the check of end refuses a tail, so "12 " and "12a" both give nothing, as does a
  // number beyond 64 bits.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseDouble(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // std::from_chars also accepts "inf" and "nan"; the finite check keeps them out of the settings.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string FloatText(double v) {
  char buf[64];
  // Gives the shortest text that reads back as the same double, independent of the locale: 0.1
  // becomes "0.1". ParseDouble relies on the same format.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t n, int* out) {
  // Signs and blanks are refused, and the output stays untouched on failure.
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

// "YYYY-MM-DD"
std::optional<CivilDateTime> ParseDate(std::string_view s) {
  CivilDateTime dt;
  // The length is tested first, so the fixed positions after it are within the text.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !Digits(s, 0, 4, &dt.year) ||
      !Digits(s, 5, 2, &dt.month) || !Digits(s, 8, 2, &dt.day) || !IsValidDateTime(dt))
    return std::nullopt;
  return dt;
}

// "HH:MM:SS"
std::optional<CivilDateTime> ParseTime(std::string_view s) {
  CivilDateTime dt;
  // The ranges are checked here without IsValidDateTime, as this result has no date filled in.
  if (s.size() != 8 || s[2] != ':' || s[5] != ':' || !Digits(s, 0, 2, &dt.hour) ||
      !Digits(s, 3, 2, &dt.minute) || !Digits(s, 6, 2, &dt.second) || dt.hour > 23 ||
      dt.minute > 59 || dt.second > 59)
    return std::nullopt;
  return dt;
}

// "YYYY-MM-DD HH:MM:SS", or a date alone (midnight).
std::optional<CivilDateTime> ParseDateTime(std::string_view s) {
  if (s.size() == 10) return ParseDate(s);
  // 19 is 10 for the date, 1 for the blank and 8 for the time.
  if (s.size() != 19 || s[10] != ' ') return std::nullopt;
  auto d = ParseDate(s.substr(0, 10));
  auto t = ParseTime(s.substr(11));
  if (!d || !t) return std::nullopt;
  d->hour = t->hour;
  d->minute = t->minute;
  d->second = t->second;
  return d;
}

std::string DateText(const CivilDateTime& dt) { return IsoDate(dt.year, dt.month, dt.day); }

std::string TimeText(const CivilDateTime& dt) { return IsoTime(dt.hour, dt.minute, dt.second); }

bool HasDate(const CivilDateTime& dt) { return dt.year != 0 || dt.month != 0 || dt.day != 0; }
bool HasTime(const CivilDateTime& dt) {
  return dt.hour != 0 || dt.minute != 0 || dt.second != 0 || dt.millisecond != 0;
}

CivilDateTime Project(CivilDateTime dt, TXnParamKind kind) {
  // Fields the kind does not have are zeroed, so a stored date carries no hidden time and a time
  // no hidden date. xnpkDateTime keeps them all.
  if (kind == xnpkDate) dt.hour = dt.minute = dt.second = dt.millisecond = 0;
  if (kind == xnpkTime) dt.year = dt.month = dt.day = 0;
  return dt;
}

// Marked as not returning, so the converters can end in this call without a return value.
[[noreturn]] void ConversionError(const char* to) {
  throw std::invalid_argument(std::string("settings: value cannot be converted to ") + to);
}

// ---- conversions -------------------------------------------------------------

std::string ToText(const TXnParamValue& v) {
  struct {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return FloatText(d); }
    std::string operator()(const CivilDateTime& dt) const {
      // Zero parts are left out: a moment at midnight comes out as the date alone, and a value
      // with neither part as a time. IniText differs here and writes both parts of a date and
      // time.
      if (!HasDate(dt)) return TimeText(dt);
      if (!HasTime(dt)) return DateText(dt);
      return DateText(dt) + " " + TimeText(dt);
    }
  } visit;
  return std::visit(visit, v);
}

bool ToBool(const TXnParamValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int64_t>(&v)) return *i != 0;
  if (auto* d = std::get_if<double>(&v)) return *d != 0;
  if (auto* s = std::get_if<std::string>(&v)) {
    // Text counts as a boolean when it is "true" or "false" in any case, or a whole number: "2" is
    // true, while "2.5" and an empty text throw. A date throws too.
    if (EqualsIgnoreCase(*s, "true")) return true;
    if (EqualsIgnoreCase(*s, "false")) return false;
    if (auto i = ParseInt64(*s)) return *i != 0;
  }
  ConversionError("a boolean");
}

int64_t ToInteger(const TXnParamValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto* d = std::get_if<double>(&v)) {
    double r = std::nearbyint(*d);  // halves to even
    // The bounds lie just inside the 64-bit range, so the cast is defined. 2.5 becomes 2 and 3.5
    // becomes 4; a number out of bounds falls through to the error. The text "2.5" is not rounded
    // but refused.
    if (std::isfinite(r) && r >= -9.2e18 && r <= 9.2e18) return static_cast<int64_t>(r);
  }
  if (auto* s = std::get_if<std::string>(&v))
    if (auto i = ParseInt64(*s)) return *i;
  ConversionError("an integer");
}

double ToFloat(const TXnParamValue& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  // Whole numbers beyond 2 to the power 53 may lose their last digits here.
  if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (auto* s = std::get_if<std::string>(&v))
    if (auto d = ParseDouble(*s)) return *d;
  ConversionError("a floating-point number");
}

CivilDateTime ToDateTime(const TXnParamValue& v, TXnParamKind kind) {
  if (auto* dt = std::get_if<CivilDateTime>(&v)) return Project(*dt, kind);
  if (auto* s = std::get_if<std::string>(&v)) {
    std::optional<CivilDateTime> dt = ParseDateTime(*s);
    // A time alone is tried only after the forms with a date. The projection then cuts the result
    // to the kind, so "2024-05-01 08:30:00" asked for as xnpkTime keeps just 08:30:00.
    if (!dt) dt = ParseTime(*s);
    if (dt) return Project(*dt, kind);
  }
  ConversionError("a date or time");
}

// The ini text of a value already converted to `kind`.
std::string IniText(const TXnParamValue& v, TXnParamKind kind) {
  // std::get throws when the value holds another type, so v must come from ConvertParamValue with
  // the same kind. Booleans are written as "1" and "0", not the "True" and "False" of ToText,
  // because FromIniText reads them as numbers. Milliseconds are not stored.
  switch (kind) {
    case xnpkBoolean: return std::get<bool>(v) ? "1" : "0";
    case xnpkInteger: return std::to_string(std::get<int64_t>(v));
    case xnpkFloat: return FloatText(std::get<double>(v));
    case xnpkDate: return DateText(std::get<CivilDateTime>(v));
    case xnpkTime: return TimeText(std::get<CivilDateTime>(v));
    case xnpkDateTime: {
      const CivilDateTime& dt = std::get<CivilDateTime>(v);
      return DateText(dt) + " " + TimeText(dt);
    }
    default: return std::get<std::string>(v);
  }
}

// The value an ini text stands for, or `def` (already of `kind`) when the
// text does not fit the kind.
TXnParamValue FromIniText(std::string_view text, TXnParamKind kind, const TXnParamValue& def) {
  // Unlike ConvertParamValue this never reports a misfit: a boolean key holding "yes" yields def.
  // Any text fits xnpkString, an empty one included.
  switch (kind) {
    case xnpkString: return std::string(text);
    case xnpkBoolean:
      if (auto i = ParseInt64(text)) return *i != 0;
      return def;
    case xnpkInteger:
      if (auto i = ParseInt64(text)) return *i;
      return def;
    case xnpkFloat:
      if (auto d = ParseDouble(text)) return *d;
      return def;
    case xnpkDate:
      if (auto dt = ParseDate(text)) return *dt;
      return def;
    case xnpkDateTime:
      if (auto dt = ParseDateTime(text)) return *dt;
      return def;
    case xnpkTime:
      if (auto dt = ParseTime(text)) return *dt;
      return def;
    default: return def;
  }
}

// Both tests lean on the order of the enum: value kinds come first, up to xnpkTime, and the
// geometry kinds stand together from xnpkWidth to xnpkLeft. A new kind must be placed with that in
// mind.
bool IsValueKind(TXnParamKind kind) { return kind <= xnpkTime; }
bool IsGeometryKind(TXnParamKind kind) { return kind >= xnpkWidth && kind <= xnpkLeft; }

// Any kind not named here counts as the left edge, so callers test IsGeometryKind first;
// SetGeometryOf works the same way.
int GeometryOf(const WindowGeometry& w, TXnParamKind kind) {
  switch (kind) {
    case xnpkWidth: return w.Width();
    case xnpkHeight: return w.Height();
    case xnpkTop: return w.Top();
    default: return w.Left();
  }
}

void SetGeometryOf(WindowGeometry& w, TXnParamKind kind, int value) {
  switch (kind) {
    case xnpkWidth: w.SetWidth(value); break;
    case xnpkHeight: w.SetHeight(value); break;
    case xnpkTop: w.SetTop(value); break;
    default: w.SetLeft(value); break;
  }
}

// An integer from the ini text, `def` when missing or not an integer
// (clamped to int, the range of window coordinates).
int ReadGeometry(const IniDocument& doc, const std::string& section, const std::string& key,
                 int def) {
  auto v = ParseInt64(doc.ReadString(section, key, std::to_string(def)));
  // 3000000000 does not fit an int and therefore gives def, just like text that is no number.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return def;
  return static_cast<int>(*v);
}

// Values pass the filter unchanged: no store of the system has a scrambler
// with key passes, and stored settings are plain text.
const TXnParamValue& FilterOnRead(const TXnParamValue& v) { return v; }
const TXnParamValue& FilterOnWrite(const TXnParamValue& v) { return v; }

}  // namespace

TXnParamValue ConvertParamValue(const TXnParamValue& value, TXnParamKind kind) {
  // For a value kind the result holds the type that IniText expects for it, or
  // std::invalid_argument is thrown. Other kinds pass the value through unchanged.
  switch (kind) {
    case xnpkString: return ToText(value);
    case xnpkBoolean: return ToBool(value);
    case xnpkInteger: return ToInteger(value);
    case xnpkFloat: return ToFloat(value);
    case xnpkDate:
    case xnpkDateTime:
    case xnpkTime: return ToDateTime(value, kind);
    default: return value;
  }
}

// ---- items ----------------------------------------------------------------------

void TXnParamItem::SetValue(TXnParamValue value) {
  // The value is kept in the type it came in, even if that differs from the item's kind; ReadFrom
  // and WriteItems convert it when they need it.
  value_ = std::move(value);
  owner_->Changed(*this);
}

void TXnParamItem::SetParamName(std::string value) {
  param_name_ = std::move(value);
  owner_->Changed(*this);
}

void TXnParamItem::SetParamKind(TXnParamKind value) {
  param_kind_ = value;
  owner_->Changed(*this);
}

void TXnParamItem::SetCrypt(bool value) {
  // The flag can only go on while the owning store has a coder, so SetSCoder must come before
  // SetCrypt(true); otherwise the request leaves the flag off.
  crypt_ = value && owner_->Owner() && owner_->Owner()->SCoder();
  owner_->Changed(*this);
}

TXnParamItem& TXnParamItemCollection::Add() {
  // Items are held through pointers, so a returned reference stays valid while the list grows,
  // until that item is deleted or the list cleared.
  items_.push_back(std::unique_ptr<TXnParamItem>(new TXnParamItem(this)));
  return *items_.back();
}

TXnParamItem& TXnParamItemCollection::Add(TXnParamKind kind, TXnParamValue value,
                                          std::string name) {
  TXnParamItem& item = Add();
  // The fields are set directly instead of through the setters, so Changed runs once, on the
  // finished item.
  item.param_kind_ = kind;
  item.value_ = std::move(value);
  item.param_name_ = std::move(name);
  Changed(item);
  return item;
}

TXnParamItem& TXnParamItemCollection::GetItem(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("settings: item index");
  return *items_[static_cast<size_t>(index)];
}

const TXnParamItem& TXnParamItemCollection::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("settings: item index");
  return *items_[static_cast<size_t>(index)];
}

void TXnParamItemCollection::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("settings: item index");
  items_.erase(items_.begin() + index);
}

void TXnParamItemCollection::Clear() { items_.clear(); }

void TXnParamItemCollection::Assign(const TXnParamItemCollection& other) {
  // Without this test, assigning a collection to itself would clear the very items about to be
  // copied.
  if (&other == this) return;
  items_.clear();
  for (const auto& src : other.items_) {
    TXnParamItem& item = Add(src->param_kind_, src->value_, src->param_name_);
    // The flag goes through SetCrypt, so it is carried over only if this collection's own store
    // has a coder.
    if (src->crypt_) item.SetCrypt(true);
  }
}

// ---- store -------------------------------------------------------------------------

TXnParamsStore::TXnParamsStore() : items_(this) {}

void TXnParamsStore::SetSCoder(TXnSCoder* value) {
  scoder_ = value;
  // Without a coder no item may stay marked, which keeps the rule set by SetCrypt.
  if (!scoder_)
    for (int i = 0; i < items_.Count(); ++i)
      if (items_.GetItem(i).Crypt()) items_.GetItem(i).SetCrypt(false);
}

void TXnParamsStore::SetControl(WindowGeometry* value) {
  // control_ and parent_control_ exclude each other: a control is ignored while the form mode is
  // on, and turning that mode on drops the control. Turning it off again does not bring the
  // control back.
  if (!parent_control_) control_ = value;
}

void TXnParamsStore::SetParentControl(bool value) {
  parent_control_ = value;
  if (value) control_ = nullptr;
}

bool TXnParamsStore::PageServer() const {
  return check_ini_file_ && check_ini_file_->GetProgram() == TCheckIniFile::Program::kPageServer;
}

// Without a section name or an ini file, reads and writes quietly do nothing.
bool TXnParamsStore::Usable() const { return !name_section_.empty() && check_ini_file_; }

std::string TXnParamsStore::KeyName(int index) const {
  const TXnParamItem& item = items_.GetItem(index);
  if (use_name_ && !item.ParamName().empty()) return item.ParamName();
  // The position is part of the key: the fourth item without a name is "Param_3". Deleting or
  // moving items therefore changes which stored value an unnamed item gets.
  return "Param_" + std::to_string(index);
}

std::string TXnParamsStore::SectionName() const {
  // The same name leads to different sections: "Main" becomes "Main_Form" in form mode and
  // "Main_Control" with a control. The page server uses plain "Main" in any mode.
  if (PageServer()) return name_section_;
  if (parent_control_) return name_section_ + "_Form";
  return control_ ? name_section_ + "_Control" : name_section_;
}

void TXnParamsStore::GetStoreParameters() { Read(0, items_.Count()); }
void TXnParamsStore::SetStoreParameters() { Write(0, items_.Count()); }

void TXnParamsStore::GetStoreParameter(int index) {
  // An index out of range is ignored here, whereas GetItem throws for it.
  if (index >= 0 && index < items_.Count()) Read(index, index + 1);
}

void TXnParamsStore::SetStoreParameter(int index) {
  if (index >= 0 && index < items_.Count()) Write(index, index + 1);
}

void TXnParamsStore::Read(int first, int last) {
  if (!Usable()) return;
  if (PageServer() && parent_control_) return;
  check_ini_file_->Activate();
  // One load serves the whole range, so all items come from the same state of the file.
  ReadFrom(check_ini_file_->Open().Load(), first, last);
}

void TXnParamsStore::ReadFrom(const IniDocument& doc, int first, int last) {
  // The checks of Read are repeated because this method may be given a document directly.
  if (!Usable()) return;
  if (PageServer() && parent_control_) return;
  const std::string section = SectionName();

  if (parent_control_) {
    // The order of items matters: once a window-state item reads as non-zero, the geometry items
    // after it are skipped, while those before it have already been applied. Each run starts from
    // false.
    bool maximized = false;
    for (int i = first; i < last; ++i) {
      TXnParamItem& item = items_.GetItem(i);
      TXnParamKind kind = item.ParamKind();
      if (!form_) continue;
      if (IsGeometryKind(kind) && !maximized) {
        // The form's present coordinate is the default, so a missing key leaves that coordinate as
        // it is.
        SetGeometryOf(*form_, kind,
                      ReadGeometry(doc, section, KeyName(i), GeometryOf(*form_, kind)));
      } else if (kind == xnpkWindowState) {
        auto v = ParseInt64(doc.ReadString(section, KeyName(i), "0"));
        maximized = v && *v != 0;
        form_->SetMaximized(maximized);
      }
    }
    return;
  }

  for (int i = first; i < last; ++i) {
    TXnParamItem& item = items_.GetItem(i);
    TXnParamKind kind = item.ParamKind();
    if (IsValueKind(kind)) {
      // The item's present value is the fallback. It is converted even when the file has a good
      // text, so a value that does not fit the kind throws here, with earlier items already read.
      TXnParamValue def = ConvertParamValue(item.Value(), kind);
      std::string key = KeyName(i);
      // Presence is asked for separately, since the text alone cannot tell a missing key from an
      // empty one: "Name=" sets a string item to empty, while no such line keeps its value.
      TXnParamValue v = doc.ValueExists(section, key)
                            ? FromIniText(doc.ReadString(section, key, ""), kind, def)
                            : def;
      item.SetValue(FilterOnRead(v));
    } else if (IsGeometryKind(kind) && control_ && !PageServer()) {
      // The stored coordinate goes into the item only; the control supplies the default and is not
      // moved here.
      item.SetValue(static_cast<int64_t>(
          ReadGeometry(doc, section, KeyName(i), GeometryOf(*control_, kind))));
    }
  }
}

void TXnParamsStore::Write(int first, int last) {
  if (!Usable() || PageServer()) return;
  // Taken once before the run, so unlike in reading, the place of the window-state item does not
  // matter.
  const bool maximized = form_ && form_->Maximized();
  check_ini_file_->Activate();
  lumen::IniFile ini = check_ini_file_->Open();
  IniDocument doc = ini.Load();
  const std::string section = SectionName();

  // A value that cannot be converted stops the run; what came before it is
  // still written.
  try {
    WriteItems(doc, section, maximized, first, last);
  } catch (...) {
    // If this save fails as well, its exception replaces the one being handled.
    ini.Save(doc);
    throw;
  }
  ini.Save(doc);
}

void TXnParamsStore::WriteItems(IniDocument& doc, const std::string& section, bool maximized,
                                int first, int last) const {
  for (int i = first; i < last; ++i) {
    const TXnParamItem& item = items_.GetItem(i);
    TXnParamKind kind = item.ParamKind();
    if (parent_control_) {
      if (!form_) continue;
      // While the form is maximized its geometry is not written, so the file keeps the coordinates
      // stored before.
      if (IsGeometryKind(kind) && !maximized)
        doc.WriteString(section, KeyName(i), std::to_string(GeometryOf(*form_, kind)));
      else if (kind == xnpkWindowState)
        doc.WriteString(section, KeyName(i), maximized ? "1" : "0");
    } else if (IsValueKind(kind)) {
      // Either this conversion or the document's own check, such as a line break in a string, can
      // throw and end the run.
      TXnParamValue v = ConvertParamValue(FilterOnWrite(item.Value()), kind);
      doc.WriteString(section, KeyName(i), IniText(v, kind));
    } else if (IsGeometryKind(kind) && control_) {
      doc.WriteString(section, KeyName(i), std::to_string(GeometryOf(*control_, kind)));
    }
  }
}

void TXnParamsStore::ClearSection(std::string_view section_name) {
  if (!Usable() || PageServer()) return;
  check_ini_file_->Activate();
  // The name is used as given, without the suffixes of SectionName, so clearing form settings
  // takes the full "Main_Form".
  check_ini_file_->Open().EraseSection(section_name);
}

int TXnParamsStore::ReadSection(std::string_view section_name, std::vector<std::string>* strs) {
  // A zero from here leaves the caller's list untouched; past this point the list is replaced,
  // even by an empty one.
  if (!strs || !Usable()) return 0;
  check_ini_file_->Activate();
  *strs = check_ini_file_->Open().ReadSection(section_name);
  return static_cast<int>(strs->size());
}

void TXnParamsStore::ClearEmptyItem() {
  // Runs from the back, so a deletion does not shift items still to be looked at. Only empty
  // strings go; a zero or false stays. Unnamed items behind a deleted one get a new key through
  // KeyName.
  for (int i = items_.Count() - 1; i >= 0; --i) {
    const TXnParamValue& v = items_.GetItem(i).Value();
    const std::string* s = std::get_if<std::string>(&v);
    if (s && s->empty()) items_.Delete(i);
  }
}

}  // namespace lumen
