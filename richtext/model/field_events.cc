/*
 * Keeps the script handlers of a field and turns them, with an option list and group names, into
 * tagged text and back. TXnFieldHtmlEvents packs one element per handler, and TXnStringsPack
 * collects such finished texts in one string from which its getters read. Both work through tag
 * utilities they do not own, whose coding mode is shared state: the pack saves it, switches coding
 * off around its wrappers and restores it. The utilities must therefore be set before packing or
 * reading.
 */
#include "richtext/model/field_events.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "foundation/text_helpers.h"
#include "richtext/model/text_lines.h"

namespace lumen {

namespace {

// The row number is the TXNFieldEventType ordinal, so the rows must stay in enum order and reach
// kXnFieldEventTypeLast, the bound of the loops and range checks below.
struct EventName {
  const char* stored;  // element name in packed texts
  const char* html;    // HTML attribute name
};

// Kind 4 is stored as "onDbClick": stored documents hold that name.
constexpr EventName kEventNames[] = {
    {"None", ""},
    {"onBlur", "onBlur"},
    {"onChange", "onChange"},
    {"onClick", "onClick"},
    {"onDbClick", "onDblClick"},
    {"onFocus", "onFocus"},
    {"onMouseDown", "onMouseDown"},
    {"onMouseUp", "onMouseUp"},
    {"onMouseOver", "onMouseOver"},
    {"onMouseMove", "onMouseMove"},
    {"onMouseOut", "onMouseOut"},
    {"onKeyPress", "onKeyPress"},
    {"onKeyDown", "onKeyDown"},
    {"onKeyUp", "onKeyUp"},
    {"onSelect", "onSelect"},
};

}  // namespace

void TXnFieldHtmlEventItem::GetNameEventType(std::string& Name) const {
  Name = TXnFieldHtmlEvents::EventTypeToHtmlName(FEventType);
}

std::string TXnFieldHtmlEventItem::NameEventType() const {
  return TXnFieldHtmlEvents::EventTypeToHtmlName(FEventType);
}

bool TXnFieldHtmlEventItem::SetEventTypeFromName(std::string_view Name) {
  // Starting at 1 keeps an empty Name from matching the empty HTML name of kind 0. The match is
  // exact, so "onclick" fails here although GetEventId would find it.
  for (int kind = 1; kind <= kXnFieldEventTypeLast; ++kind) {
    if (Name == kEventNames[kind].html) {
      FEventType = static_cast<TXNFieldEventType>(kind);
      return true;
    }
  }
  return false;
}

// The items sit in a vector, so the returned reference holds only until the next Add or Clear.
TXnFieldHtmlEventItem& TXnFieldHtmlEventCollection::Add() {
  items_.emplace_back();
  return items_.back();
}

TXnFieldHtmlEventItem& TXnFieldHtmlEventCollection::GetItem(int Index) {
  // The check is made on the signed index, before the cast would turn -1 into a huge position.
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return items_[static_cast<size_t>(Index)];
}

const TXnFieldHtmlEventItem& TXnFieldHtmlEventCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("List index out of bounds");
  return items_[static_cast<size_t>(Index)];
}

// Only the items are copied into a collection built with this object as owner; copying the whole
// collection would leave FieldEvent() pointing at the other object. The tag utilities pointer is
// shared, not cloned.
TXnFieldHtmlEvents::TXnFieldHtmlEvents(const TXnFieldHtmlEvents& other)
    : FEventCollection(this), FXnTagUtils(other.FXnTagUtils), FHttpCode(other.FHttpCode) {
  FEventCollection.items_ = other.FEventCollection.items_;
}

TXnFieldHtmlEvents& TXnFieldHtmlEvents::operator=(const TXnFieldHtmlEvents& other) {
  if (this != &other) {
    FEventCollection.items_ = other.FEventCollection.items_;
    FXnTagUtils = other.FXnTagUtils;
    FHttpCode = other.FHttpCode;
  }
  return *this;
}

void TXnFieldHtmlEvents::AssignFromSource(const TXnFieldHtmlEvents* Source) {
  // Must come before Clear, which would otherwise empty the source as well. Tag utilities and
  // FHttpCode stay this object's own.
  if (Source == this) return;
  Clear();
  if (Source) FEventCollection.items_ = Source->FEventCollection.items_;
}

void TXnFieldHtmlEvents::SetEventCollection(const TXnFieldHtmlEventCollection& Value) {
  if (&Value != &FEventCollection) FEventCollection.items_ = Value.items_;
}

void TXnFieldHtmlEvents::EventTypeToString(int Kind, std::string& Name) {
  Name = EventTypeToString(Kind);
}

std::string TXnFieldHtmlEvents::EventTypeToString(int Kind) {
  if (Kind < 0 || Kind > kXnFieldEventTypeLast) return {};
  return kEventNames[Kind].stored;
}

std::string TXnFieldHtmlEvents::EventTypeToHtmlName(int Kind) {
  if (Kind < 0 || Kind > kXnFieldEventTypeLast) return {};
  return kEventNames[Kind].html;
}

int TXnFieldHtmlEvents::GetEventId(std::string_view Name) const {
  for (int i = 0; i < FEventCollection.Count(); ++i) {
    const std::string html = EventTypeToHtmlName(FEventCollection.GetItem(i).FEventType);
    // Items of kind none have an empty HTML name and are skipped, so an empty Name finds nothing.
    if (!html.empty() && EqualsIgnoreCase(html, Name)) return i;
  }
  return -1;
}

void TXnFieldHtmlEvents::PackEvent(std::string& Text) {
  Text.clear();
  if (!FXnTagUtils) return;
  // Elements follow item order, but UnPackEvent reads by kind and takes one element for each.
  // Handlers added as onClick, onBlur thus come back as onBlur, onClick, and of two onClick items
  // with lines the first returns.
  for (const TXnFieldHtmlEventItem& item : FEventCollection.items_) {
    const std::string handler = JoinLines(item.FEventStrings);
    if (handler.empty()) continue;
    Text += FXnTagUtils->SetTagData(EventTypeToString(item.FEventType), handler, true, nullptr);
  }
}

void TXnFieldHtmlEvents::UnPackEvent(std::string_view Text) {
  Clear();
  if (!FXnTagUtils || Text.empty()) return;
  // The text is wrapped once and serves the lookups of all kinds.
  const TXnTagText text{std::string(Text)};
  for (int kind = 1; kind <= kXnFieldEventTypeLast; ++kind) {
    const std::string data = FXnTagUtils->GetTagData(text, kEventNames[kind].stored, 1, true);
    if (data.empty()) continue;
    TXnFieldHtmlEventItem& item = FEventCollection.Add();
    item.FEventType = static_cast<TXNFieldEventType>(kind);
    item.FEventStrings = SplitLines(data);
  }
}

// Only remembers the mode and leaves it in force, unlike the method of the same name in
// TXnStringsPack, which also switches coding off.
void TXnFieldHtmlEvents::SaveHttpCode() {
  if (FXnTagUtils) FTempHttpCode = FXnTagUtils->HttpCode();
}

void TXnFieldHtmlEvents::RestoreHttpCode() {
  if (FXnTagUtils) FXnTagUtils->SetHttpCode(FTempHttpCode);
}

// There is one slot for the saved mode, so calls must not nest: a second save would store the 0
// set by the first, and restoring would leave coding off.
void TXnStringsPack::SaveHttpCode() {
  if (!FXnTagUtils) return;
  FTempHttpCode = FXnTagUtils->HttpCode();
  FXnTagUtils->SetHttpCode(0);
}

void TXnStringsPack::RestoreHttpCode() {
  if (FXnTagUtils) FXnTagUtils->SetHttpCode(FTempHttpCode);
}

std::string TXnStringsPack::SetTagedData(std::string_view Name, std::string_view Data,
                                         const std::vector<std::string>* Attributes) {
  if (!FXnTagUtils || Data.empty()) return {};
  SaveHttpCode();
  std::string out = FXnTagUtils->SetTagData(Name, Data, true, Attributes);
  RestoreHttpCode();
  return out;
}

void TXnStringsPack::AddEvent(std::string_view Text) {
  if (!Text.empty()) FStrings += SetTagedData("events", Text);
}

void TXnStringsPack::AddList(std::string_view Text, const std::vector<std::string>* Attributes) {
  if (Attributes && !Text.empty()) FStrings += SetTagedData("list", Text, Attributes);
}

void TXnStringsPack::AddGroupAccess(const std::vector<std::string>& Names) {
  if (Names.empty() || !FXnTagUtils) return;
  std::vector<std::string> attrs;
  attrs.reserve(Names.size());
  // The data is the last index, not the count: names A and B give c0=A, c1=B and data "1", and a
  // single name gives "0". GetGroupAccess relies on this by reading up to and including that
  // number.
  for (size_t i = 0; i < Names.size(); ++i) attrs.push_back("c" + std::to_string(i) + "=" + Names[i]);
  FStrings += FXnTagUtils->SetTagData("groups", std::to_string(Names.size() - 1), true, &attrs);
}

void TXnStringsPack::GetTagedData(std::string_view Name, std::string& Data) {
  Data.clear();
  if (!FXnTagUtils) return;
  SaveHttpCode();
  Data = FXnTagUtils->GetTagData(FStrings, Name, 1, true);
  RestoreHttpCode();
}

std::string TXnStringsPack::GetTagedData(std::string_view Name) {
  std::string data;
  GetTagedData(Name, data);
  return data;
}

void TXnStringsPack::GetList(std::vector<std::string>& Attributes, std::string& Text) {
  Attributes.clear();
  Text.clear();
  if (!FXnTagUtils) return;
  SaveHttpCode();
  Text = FXnTagUtils->GetTagData(FStrings, "list", 1, true);
  const std::string size = FXnTagUtils->GetTagAttr(FStrings, "list", 1, "size");
  // The whole element is fetched as well, because the search for a bare "multiple" needs the
  // opening tag itself.
  const std::string whole = FXnTagUtils->GetTagData(FStrings, "list", 1, false);
  RestoreHttpCode();
  if (!size.empty()) Attributes.push_back("size=" + size);
  // "multiple" may stand bare in the opening tag, with no value to read.
  const std::string opening = LowerAscii(whole.substr(0, whole.find('>')));
  for (size_t at = opening.find(" multiple"); at != std::string::npos;
       at = opening.find(" multiple", at + 1)) {
    // 9 is the length of " multiple" with its leading space. The next character must end the word,
    // so " multiplex" is passed over and the search goes on; a bare word at the end of the tag
    // counts because the text was cut before ">".
    const size_t after = at + 9;
    if (after >= opening.size() || opening[after] == '=' || opening[after] == ' ' ||
        opening[after] == '/') {
      Attributes.push_back("multiple=multiple");
      break;
    }
  }
}

void TXnStringsPack::GetGroupAccess(std::vector<std::string>* Names) {
  if (!Names) return;
  Names->clear();
  if (!FXnTagUtils || FStrings.empty()) return;
  const TXnTagText text{FStrings};
  const std::optional<TXnTagSpan> span = text.Find("groups", 1);
  // The span is dereferenced below, so a text without a groups element ends here with Names empty.
  if (!span) return;
  // A damaged count cannot ask for more names than the tag has room for.
  const int room = static_cast<int>(span->open_end - span->start);
  const int last = std::min(StringToInt(FXnTagUtils->GetTagData(text, "groups", 1, true)), room);
  for (int i = 0; i <= last; ++i) {
    Names->push_back(FXnTagUtils->GetTagAttr(text, "groups", 1, "c" + std::to_string(i)));
  }
}

}  // namespace lumen
