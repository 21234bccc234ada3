#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// Kind of edit control the connection-profile editor shows for a parameter.
enum class TIniParClass { cpEdit, cpEditPass, cpComboBox, cpBoolean };

// Connection method; carried and copied, never decides anything.
enum class TMethodConnect { mcDbExpress, mcNative, mcZeos, mcOdbc };

class TConParams;

// One named connection parameter. Items live inside their TConParams, which
// is told of every change through its OnItemChange event.
class TConParam {
 public:
  const std::string& ParamName() const { return param_name_; }
  const std::string& Parameter() const { return parameter_; }
  const std::string& Caption() const { return caption_; }
  const std::string& DefValue() const { return def_value_; }
  TIniParClass ParamState() const { return param_state_; }
  // Choices of a combo box separated by ";"; "True;False" for a boolean.
  const std::string& ValueActive() const { return value_active_; }

  void SetParamName(std::string value);
  void SetParameter(std::string value);
  void SetCaption(std::string value);
  void SetDefValue(std::string value);
  // cpBoolean also sets ValueActive to "True;False".
  void SetParamState(TIniParClass value);
  // While the state is cpBoolean the choices stay "True;False".
  void SetValueActive(std::string value);

 private:
  friend class TConParams;
  explicit TConParam(TConParams* owner) : owner_(owner) {}
  void Changed();

  TConParams* owner_;  // never null; the collection outlives its items
  std::string param_name_;
  std::string parameter_;
  std::string caption_;
  std::string def_value_;
  TIniParClass param_state_ = TIniParClass::cpEdit;
  std::string value_active_;
};

// Ordered collection of connection parameters; owns its items. Item
// references stay valid until the item is removed (Clear) or the collection
// ends.
class TConParams {
 public:
  using TItemChangeEvent = std::function<void(TConParam& item)>;

  TConParams() = default;
  TConParams(const TConParams&) = delete;
  TConParams& operator=(const TConParams&) = delete;

  // Appends an empty item and returns it.
  TConParam& Add();
  // The index-th item (0-based); throws std::out_of_range past the end.
  TConParam& GetItem(int index);
  const TConParam& GetItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

  // Fired after any item changed.
  TItemChangeEvent OnItemChange;

 private:
  friend class TConParam;
  std::vector<std::unique_ptr<TConParam>> items_;
};

// One named set of connection parameters. Only the parameter list decides
// anything; the driver texts, PackRequest and Method are carried and copied.
// Not copyable: a parameter set is copied only through CopyFrom.
class TConnectParams {
 public:
  TConnectParams() = default;
  TConnectParams(const TConnectParams&) = delete;
  TConnectParams& operator=(const TConnectParams&) = delete;

  TConParams& ConParameters() { return params_; }
  const TConParams& ConParameters() const { return params_; }

  bool PackRequest = true;
  std::string DriverName;
  std::string GetDriverFunc;
  std::string LibraryName;
  std::string VendorLib;
  TMethodConnect Method = TMethodConnect::mcDbExpress;

  // Value of the first parameter whose name equals `name` ignoring case;
  // `def` when there is none. A present parameter with an empty value gives "".
  std::string GetParameterForName(std::string_view name, std::string_view def) const;

  // Copies the driver settings and replaces the parameter list by copies of
  // all of source's parameters.
  void CopyFrom(const TConnectParams& source);
  // ClearDriver empties the driver texts and sets PackRequest on; ClearParams
  // removes every parameter.
  void Clear(bool clear_driver, bool clear_params);
  // Appends a parameter with that name and value; returns its index.
  int AddParameter(std::string param_name, std::string value);

 private:
  TConParams params_;
};

}  // namespace lumen
