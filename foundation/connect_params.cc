/*
 * Keeps an ordered list of named connection parameters, with lookup by name, copying and clearing
 * built on it. Each setter of a parameter stores its value first and then calls the change handler
 * of the owning collection, if one is set, so the handler sees the new value. Adding an empty item
 * or clearing the list does not call the handler.
 */
#include "foundation/connect_params.h"

#include <stdexcept>
#include <utility>

#include "foundation/text_helpers.h"

namespace lumen {
namespace {
constexpr const char kBooleanChoices[] = "True;False";
}  // namespace

void TConParam::Changed() {
  if (owner_->OnItemChange) owner_->OnItemChange(*this);
}

void TConParam::SetParamName(std::string value) {
  param_name_ = std::move(value);
  Changed();
}

void TConParam::SetParameter(std::string value) {
  parameter_ = std::move(value);
  Changed();
}

void TConParam::SetCaption(std::string value) {
  caption_ = std::move(value);
  Changed();
}

void TConParam::SetDefValue(std::string value) {
  def_value_ = std::move(value);
  Changed();
}

void TConParam::SetParamState(TIniParClass value) {
  param_state_ = value;
  // Done before Changed so that the handler sees a state and choices that agree. Leaving cpBoolean
  // later keeps "True;False" until SetValueActive replaces it.
  if (value == TIniParClass::cpBoolean) value_active_ = kBooleanChoices;
  Changed();
}

void TConParam::SetValueActive(std::string value) {
  value_active_ = param_state_ == TIniParClass::cpBoolean ? std::string(kBooleanChoices) : std::move(value);
  Changed();
}

TConParam& TConParams::Add() {
  // The item constructor is private and open to this class as a friend, but not to
  // std::make_unique, hence the plain new.
  items_.push_back(std::unique_ptr<TConParam>(new TConParam(this)));
  return *items_.back();
}

TConParam& TConParams::GetItem(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TConParams::GetItem: no item " + std::to_string(index));
  return *items_[index];
}

const TConParam& TConParams::GetItem(int index) const {
  return const_cast<TConParams*>(this)->GetItem(index);
}

std::string TConnectParams::GetParameterForName(std::string_view name, std::string_view def) const {
  for (int i = 0; i < params_.Count(); ++i) {
    const TConParam& p = params_.GetItem(i);
    if (EqualsIgnoreCase(p.ParamName(), name)) return p.Parameter();
  }
  return std::string(def);
}

void TConnectParams::CopyFrom(const TConnectParams& source) {
  // Without this check, copying a set onto itself would empty the list before it is read.
  if (&source == this) return;
  DriverName = source.DriverName;
  GetDriverFunc = source.GetDriverFunc;
  LibraryName = source.LibraryName;
  VendorLib = source.VendorLib;
  Method = source.Method;
  PackRequest = source.PackRequest;
  // The target keeps its own OnItemChange, which fires six times for each parameter copied below,
  // at first while the name is still empty.
  params_.Clear();
  for (int i = 0; i < source.params_.Count(); ++i) {
    const TConParam& from = source.params_.GetItem(i);
    TConParam& to = params_.Add();
    // State before choices: a boolean state pins the choices anyway.
    to.SetParamState(from.ParamState());
    to.SetParamName(from.ParamName());
    to.SetValueActive(from.ValueActive());
    to.SetParameter(from.Parameter());
    to.SetCaption(from.Caption());
    to.SetDefValue(from.DefValue());
  }
}

void TConnectParams::Clear(bool clear_driver, bool clear_params) {
  if (clear_driver) {
    DriverName.clear();
    GetDriverFunc.clear();
    LibraryName.clear();
    VendorLib.clear();
    PackRequest = true;
  }
  if (clear_params) params_.Clear();
}

// Names are not checked for duplicates: a second parameter of the same name is appended, but
// GetParameterForName keeps returning the first.
int TConnectParams::AddParameter(std::string param_name, std::string value) {
  TConParam& p = params_.Add();
  p.SetParamName(std::move(param_name));
  p.SetParameter(std::move(value));
  return params_.Count() - 1;
}

}  // namespace lumen
