#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tag_utils.h"

namespace lumen {

// HTML event handler kinds of a field. The ordinals and stored names are
// stored data.
enum TXNFieldEventType : uint8_t {
  xnfetNone = 0, xnfetBlur, xnfetChange, xnfetClick, xnfetDblClick, xnfetFocus,
  xnfetMouseDown, xnfetMouseUp, xnfetMouseOver, xnfetMouseMove, xnfetMouseOut,
  xnfetKeyPress, xnfetKeyDown, xnfetKeyUp, xnfetSelect,
};
inline constexpr int kXnFieldEventTypeLast = xnfetSelect;

// One event handler: its kind and its lines.
class TXnFieldHtmlEventItem {
 public:
  // The HTML attribute name of the kind; empty for none.
  void GetNameEventType(std::string& Name) const;
  std::string NameEventType() const;
  // Sets the kind whose HTML name equals `Name` exactly ("onDblClick" for
  // kind 4) and answers true; false and no change for any other name.
  bool SetEventTypeFromName(std::string_view Name);
  void SetEventStrings(const std::vector<std::string>& Lines) { FEventStrings = Lines; }

  TXNFieldEventType FEventType = xnfetNone;
  std::vector<std::string> FEventStrings;
};

class TXnFieldHtmlEvents;

// The event items of one TXnFieldHtmlEvents, in order.
class TXnFieldHtmlEventCollection {
 public:
  explicit TXnFieldHtmlEventCollection(TXnFieldHtmlEvents* owner = nullptr) : FFieldEvent(owner) {}

  TXnFieldHtmlEventItem& Add();
  // Throws std::out_of_range outside 0..Count()-1.
  TXnFieldHtmlEventItem& GetItem(int Index);
  const TXnFieldHtmlEventItem& GetItem(int Index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  TXnFieldHtmlEvents* FieldEvent() const { return FFieldEvent; }

 private:
  friend class TXnFieldHtmlEvents;
  TXnFieldHtmlEvents* FFieldEvent;
  std::vector<TXnFieldHtmlEventItem> items_;
};

// The event handlers of one item, and their packed text: per handler an
// element named by its kind's stored name whose data is the handler's lines
// joined with CR LF, coded as the tag utilities' mode says.
//
// XnTagUtils is not owned; the owner item sets it while it reads or writes
// and must clear it before the utilities go away.
class TXnFieldHtmlEvents {
 public:
  TXnFieldHtmlEvents() : FEventCollection(this) {}
  TXnFieldHtmlEvents(const TXnFieldHtmlEvents& other);
  TXnFieldHtmlEvents& operator=(const TXnFieldHtmlEvents& other);

  TXnTagUtils* XnTagUtils() const { return FXnTagUtils; }
  void SetXnTagUtils(TXnTagUtils* Value) { FXnTagUtils = Value; }
  bool HttpCode() const { return FHttpCode; }
  void SetHttpCode(bool Value) { FHttpCode = Value; }

  void Clear() { FEventCollection.Clear(); }
  // The items of `Source`, copied in order; empty for a null source.
  void AssignFromSource(const TXnFieldHtmlEvents* Source);
  void SetEventCollection(const TXnFieldHtmlEventCollection& Value);

  // The stored name of a kind; empty outside 0..14.
  static void EventTypeToString(int Kind, std::string& Name);
  static std::string EventTypeToString(int Kind);
  // The HTML name of a kind; empty for none and outside 0..14.
  static std::string EventTypeToHtmlName(int Kind);
  // The index of the first item whose HTML name equals `Name` ignoring
  // case; -1 when none.
  int GetEventId(std::string_view Name) const;

  // The events text; empty without tag utilities.
  void PackEvent(std::string& Text);
  // Rebuilds the items from a packed text: for each kind 1..14 in order, the
  // first element of its stored name anywhere in Text, when its data is not
  // empty. Clears the items also without tag utilities.
  void UnPackEvent(std::string_view Text);

  // Remember the tag utilities' coding mode around packing.
  void SaveHttpCode();
  void RestoreHttpCode();

  TXnFieldHtmlEventCollection FEventCollection;

 private:
  TXnTagUtils* FXnTagUtils = nullptr;
  bool FHttpCode = false;            // stored; packing does not read it
  TXnHttpEDs FTempHttpCode = 0;      // the utilities' mode saved during packing
};

// The packed text of an item: an "events" element, a "list" element and a
// "groups" element, each only when it has content. The two wrappers are
// written and read with the coding switched off, since what they wrap is
// coded already.
//
// XnTagUtils is not owned (see TXnFieldHtmlEvents).
class TXnStringsPack {
 public:
  TXnTagUtils* XnTagUtils() const { return FXnTagUtils; }
  void SetXnTagUtils(TXnTagUtils* Value) { FXnTagUtils = Value; }
  bool HttpCode() const { return FHttpCode; }
  void SetHttpCode(bool Value) { FHttpCode = Value; }
  bool IsValid() const { return FXnTagUtils != nullptr; }

  const std::string& Strings() const { return FStrings; }
  void Clear() { FStrings.clear(); }
  void SetPackStrings(std::string Text) { FStrings = std::move(Text); }

  // Appends an events element holding `Text` when it is not empty.
  void AddEvent(std::string_view Text);
  // Appends the list element with `Attributes` (name=value entries become
  // attributes, others are written as they stand) when Attributes is given
  // and Text is not empty.
  void AddList(std::string_view Text, const std::vector<std::string>* Attributes);
  // Appends the groups element when Names has entries: "c" + index per
  // name, the number of names minus 1 as data, coded as the mode says.
  void AddGroupAccess(const std::vector<std::string>& Names);

  // The data of the first element Name of the text, read without decoding;
  // empty without tag utilities.
  void GetTagedData(std::string_view Name, std::string& Data);
  std::string GetTagedData(std::string_view Name);
  // The element Name around Data (attributes from the name=value list when
  // given), written without coding; empty when Data is empty or there are
  // no tag utilities.
  std::string SetTagedData(std::string_view Name, std::string_view Data,
                           const std::vector<std::string>* Attributes);
  std::string SetTagedData(std::string_view Name, std::string_view Data) {
    return SetTagedData(Name, Data, nullptr);
  }
  // Text = the data of the list element; Attributes is cleared and gets
  // "size=" + its size attribute and "multiple=multiple" when it has them.
  void GetList(std::vector<std::string>& Attributes, std::string& Text);
  // Names is cleared; for a groups element holding N, the attributes c0..cN
  // in order (empty for a missing one).
  void GetGroupAccess(std::vector<std::string>* Names);

  void SaveHttpCode();
  void RestoreHttpCode();

 private:
  std::string FStrings;
  TXnTagUtils* FXnTagUtils = nullptr;
  bool FHttpCode = false;
  TXnHttpEDs FTempHttpCode = 0;
};

}  // namespace lumen
