#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace lumen {

// Paragraph format of a CSS rule or an item; the ordinals are stored data.
enum TXNParaFormat : uint8_t {
  xnprfNone = 0,  // body
  xnprfP, xnprfH1, xnprfH2, xnprfH3, xnprfH4, xnprfH5, xnprfH6, xnprfPre,
};

enum TXnRestrictType : uint8_t { xnrtAnything, xnrtNumber, xnrtEmail, xnrtNumberFrom };

enum TXnFieldQueryType : uint8_t {
  xnfqNONE = 0, xnfqFIELDQUERY = 1, xnfqDATE = 2, xnfqTIME = 3, xnfqNOW = 4, xnfqPROFILE = 5,
};

enum TXnCloneStyleMode : uint8_t { xncsAccessKey, xncsId, xncsTabIndex, xncsTitle };
enum TXnCloneCssStyleMode : uint8_t { xncsClassName, xncsParaClass, xncsParaFormat, xncssTabId };

// A set of enumeration members, one bit each in `Store`.
template <typename E, typename Store = uint8_t>
class TXnSmallSet {
 public:
  TXnSmallSet() = default;
  TXnSmallSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  void Include(E m) { bits_ = static_cast<Store>(bits_ | Bit(m)); }
  void Exclude(E m) { bits_ = static_cast<Store>(bits_ & ~Bit(m)); }
  void Set(E m, bool on) { on ? Include(m) : Exclude(m); }
  bool Empty() const { return bits_ == 0; }
  Store Bits() const { return bits_; }
  static TXnSmallSet FromBits(Store bits) {
    TXnSmallSet s;
    s.bits_ = bits;
    return s;
  }
  friend bool operator==(const TXnSmallSet&, const TXnSmallSet&) = default;

 private:
  static Store Bit(E m) { return static_cast<Store>(Store{1} << static_cast<unsigned>(m)); }
  Store bits_ = 0;
};

using TXnCloneStyleModes = TXnSmallSet<TXnCloneStyleMode>;
using TXnCloneCssStyleModes = TXnSmallSet<TXnCloneCssStyleMode>;

// The common HTML field attributes of an item, a table row or a cell: its CSS
// classes (which the style sheet maps to a text and paragraph style), element
// id, access key, tab order, title, input restriction and pre-filled value.
//
// The engine reads and writes the stored values directly (the F... members);
// StyleTabId() is the read view that answers 0 unless both classes are set.
// Copyable.
class TXnFieldStyle {
 public:
  TXnFieldStyle() = default;
  virtual ~TXnFieldStyle() = default;
  TXnFieldStyle(const TXnFieldStyle&) = default;
  TXnFieldStyle& operator=(const TXnFieldStyle&) = default;

  // Every value but the pre-filled value settings (query type and query) and
  // the clone modes back to its value at creation.
  void Clear();
  // Copies every stored value of `Source` except the two clone modes, the
  // range through the setters. Nothing for a null source.
  virtual void AssignFromSource(const TXnFieldStyle* Source);
  // Copies from `Source` only the values that this style's clone modes
  // select. Nothing for a null source.
  virtual void CloneStyle(const TXnFieldStyle* Source);

  // The CSS table id when both the class name and the paragraph class are
  // set, else 0.
  int GetStyleTabId() const;
  int StyleTabId() const { return GetStyleTabId(); }
  // True when CSS table id, class name, paragraph class and paragraph format
  // are all equal (stored values).
  bool IsSuchStyle(const TXnFieldStyle& Source) const {
    return IsSuchStyle(Source, true, true, true, true);
  }
  // The same, comparing only the selected values.
  bool IsSuchStyle(const TXnFieldStyle& Source, bool bStyleTab, bool bClassName, bool bParaClass,
                   bool bParaFormat) const;

  // Sets the lower bound and raises the upper bound to it when that is
  // smaller.
  void SetRestrictNumFrom(int Value);
  // Sets the upper bound, never below the lower bound.
  void SetRestrictNumTo(int Value);

  std::string FStyleClassName;   // text CSS class
  int FStyleTabId = 0;           // CSS table id as stored
  TXNParaFormat FStyleParaFormat = xnprfNone;
  std::string FStyleParaClass;   // paragraph CSS class
  std::string FId;
  char FAccessKey = 0;           // 0 = none
  int FTabIndex = -1;            // -1 = none
  std::string FTitle;
  TXnCloneStyleModes FCloneStyleMode;
  TXnCloneCssStyleModes FCloneCssStyleMode;
  TXnRestrictType FRestrictType = xnrtAnything;
  bool FRequired = false;
  std::string FRestrictFieldName;  // exported as the id of text fields and textareas
  int FRestrictNumFrom = 0;
  int FRestrictNumTo = 0;
  TXnFieldQueryType FFieldQueryType = xnfqNONE;
  std::string FFieldQuery;
};

// Field styles of the rows or cells of one owner, in order. Owns its items.
class TXnFieldStyleList {
 public:
  // A new item with the values at creation, appended at the end.
  TXnFieldStyle& Add();
  // The item at Index; throws std::out_of_range outside 0..Count()-1.
  TXnFieldStyle& GetItem(int Index);
  const TXnFieldStyle& GetItem(int Index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TXnFieldStyle>> items_;  // stable addresses
};

}  // namespace lumen
