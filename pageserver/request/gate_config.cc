/*
 * Answers configuration questions from the INI file through two parameter stores: one holds the
 * fixed items of section "params", the other a single item that is pointed at a new section and
 * key for each lookup. Both are filled from the document that File() supplies, so that method
 * alone decides between a fresh read and the held copy. LoadConfig must run before the connection
 * and charset values mean anything, while the host lookups work without it.
 */
#include "pageserver/request/gate_config.h"

#include <variant>

#include "foundation/ini_file.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

struct ParamKey {
  // The rows must match TGateConfig::ParamItem position by position, because values are later
  // fetched by that index. A missing row would still compile and leave a null name.
  const char* name;
  TXnParamKind kind;
};

// In item order. "port" is ours: without it the server is reached at 3306.
constexpr ParamKey kParamKeys[TGateConfig::kParamItemCount] = {
    {"database", xnpkString},  {"hostname", xnpkString}, {"user_name", xnpkString},
    {"password", xnpkString},  {"dbType", xnpkInteger},  {"keypass", xnpkString},
    {"gmt", xnpkInteger},      {"charsource", xnpkString}, {"chardest", xnpkString},
    {"port", xnpkString},
};

// A value that holds neither a string nor an integer gives the empty text.
std::string AsText(const TXnParamValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  return {};
}

}  // namespace

// Both stores keep working with the address of check_ini_file_, which is declared before them and
// so outlives them.
TGateConfig::TGateConfig() {
  params_store_.SetCheckIniFile(&check_ini_file_);
  params_store_.SetParentControl(false);
  params_store_.SetUseName(true);
  params_store_.SetNameSection("params");
  for (const ParamKey& k : kParamKeys) {
    // The start value has the item's own type, so an integer item reads as 0 before any load.
    TXnParamValue empty = k.kind == xnpkInteger ? TXnParamValue(int64_t{0}) : TXnParamValue(std::string());
    params_store_.ParamItems().Add(k.kind, empty, k.name);
  }

  host_store_.SetCheckIniFile(&check_ini_file_);
  host_store_.SetParentControl(false);
  host_store_.SetUseName(true);
  host_store_.ParamItems().Add(xnpkString);
}

// Outside a request the returned reference shows new content after the next call, which overwrites
// fresh_; a held one lasts until ReleaseFile.
const IniDocument& TGateConfig::File() {
  if (hold_ && held_) return *held_;
  check_ini_file_.Activate();
  IniDocument doc = check_ini_file_.Open().Load();
  if (hold_) return held_.emplace(std::move(doc));
  fresh_ = std::move(doc);
  return fresh_;
}

void TGateConfig::LoadConfig(TConnectParams& connect_params) {
  params_store_.GetStoreParameters(File());
  connect_params.CopyFrom(connect_params_mysql_);
  connect_params.Clear(false, true);
  connect_params.AddParameter("database", Param(kDatabase));
  connect_params.AddParameter("hostname", Param(kHostname));
  connect_params.AddParameter("user_name", Param(kUserName));
  connect_params.AddParameter("password", Param(kPassword));
  if (!Param(kPort).empty()) connect_params.AddParameter("port", Param(kPort));
  // Set last, so an exception in the steps above leaves the flag as it was and BeginRequest tries
  // the load again.
  configured_ = true;
}

std::string TGateConfig::Param(ParamItem item) const {
  return AsText(params_store_.ParamItems().GetItem(item).Value());
}

int64_t TGateConfig::ReadGmt() {
  params_store_.GetStoreParameter(kGmt, File());
  const TXnParamValue& v = params_store_.ParamItems().GetItem(kGmt).Value();
  const auto* i = std::get_if<int64_t>(&v);
  return i ? *i : 0;
}

std::string TGateConfig::GetHostParam(const std::string& section, const std::string& key) {
  // An empty key would read as "Param_0" or match a line "=value"; it names
  // no host, so it finds nothing.
  if (key.empty() || section.empty()) return {};
  TXnParamItem& item = host_store_.ParamItems().GetItem(0);
  // Emptied first, so that a key the file lacks cannot bring back the value of the previous
  // lookup.
  item.SetValue(std::string());
  item.SetParamName(key);
  host_store_.SetNameSection(section);
  host_store_.GetStoreParameters(File());
  return AsText(item.Value());
}

// An empty host gives "en" at once, as "localhost" does not stand in for it here.
std::string TGateConfig::GetDefaultLang(const std::string& host) {
  std::string lang = GetHostParam("deflang", host);
  return lang.empty() ? "en" : lang;
}

std::string TGateConfig::GetSuffix(const std::string& host) {
  return GetHostParam("segment", host.empty() ? "localhost" : host);
}

std::optional<bool> TGateConfig::IsNamedHost(const std::string& host) {
  static const char* const kHostSections[] = {"segment", "traffin", "traffout", "sitepass",
                                              "redir",   "deflang", "filefolder"};
  // Fetched once, so that all the sections are judged by the same reading of the file. If
  // [segment] with the key "shop" is the only host entry, "SHOP" gives true and "blog" false;
  // without that entry both give nullopt.
  const IniDocument& ini = File();
  bool any = false;
  for (const char* section : kHostSections) {
    for (const std::string& key : ini.ReadSection(section)) {
      if (key.empty()) continue;
      any = true;
      if (EqualsIgnoreCase(key, host)) return true;
    }
  }
  if (!any) return std::nullopt;
  return false;
}

bool TGateConfig::IsTrafficOn(int direction, const std::string& host) {
  return GetHostParam(direction == 0 ? "traffin" : "traffout", host.empty() ? "localhost" : host) == "on";
}

// An unknown or empty name gives the same result as "none", so callers cannot tell a misspelt name
// from a chosen one.
TXnCharsetEncodingType TGateConfig::CharsetFromName(const std::string& name) {
  struct Name {
    const char* text;
    TXnCharsetEncodingType page;
  };
  static constexpr Name kNames[] = {
      {"none", TXnCharsetEncodingType::xncetNone},       {"866", TXnCharsetEncodingType::xncet866},
      {"koi8r", TXnCharsetEncodingType::xncetKoi8r},     {"koi8u", TXnCharsetEncodingType::xncetKoi8u},
      {"cp1251", TXnCharsetEncodingType::xncetCp1251},   {"iso88592", TXnCharsetEncodingType::xncetIso88592},
      {"cp1250", TXnCharsetEncodingType::xncetCp1250},
  };
  for (const Name& n : kNames) {
    if (EqualsIgnoreCase(name, n.text)) return n.page;
  }
  return TXnCharsetEncodingType::xncetNone;
}

}  // namespace lumen
