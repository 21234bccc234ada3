#pragma once

// Integer-like properties read and set by name, so that undo can record a
// property's old value and set it back without knowing the object's class.

#include <stdexcept>
#include <string>
#include <string_view>

namespace lumen {

// Raised for a property name the object does not have.
class EXnPropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object with named integer properties (an item, or a part of one such
// as a table cell). Each class answers from one table of its properties.
class TXNIntPropertyObject {
 public:
  virtual ~TXNIntPropertyObject() = default;
  // Both raise EXnPropertyError for an unknown name.
  virtual int GetIntProperty(std::string_view Name) const = 0;
  virtual void SetIntProperty(std::string_view Name, int Value) = 0;
};

// One row of a class's property table: the name and how to read and write
// it (the setter does whatever else setting the property does).
template <class T>
struct TXNIntProperty {
  std::string_view Name;
  int (*Get)(const T&);
  void (*Set)(T&, int);
};

// The row named Name of Table.
template <class T, class Table>
const TXNIntProperty<T>& FindIntProperty(const Table& Properties, std::string_view Name) {
  for (const TXNIntProperty<T>& p : Properties)
    if (p.Name == Name) return p;
  throw EXnPropertyError("Property " + std::string(Name) + " does not exist");
}

}  // namespace lumen
