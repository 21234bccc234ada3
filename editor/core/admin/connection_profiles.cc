/*
 * Describes the database kinds a connection can have and keeps connection profiles in an ini
 * document, one section per profile. The kind tables drive the rest: FillKindParams copies a
 * kind's declarations into a parameter set, while SaveProfile and LoadProfile walk the same rows
 * to match values to ini keys. On saving, a value is scrambled and then, by default, hex coded;
 * loading undoes this in reverse order. Both sides therefore need the same use_hex and a scrambler
 * set up alike.
 */
#include "editor/core/admin/connection_profiles.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "foundation/hex_runtime.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "platform/common/ascii_text.h"

namespace lumen {
namespace {

using P = TIniParClass;

constexpr TXnDbKindParam kDb2[] = {{"", "", P::cpEdit, "", ""}};
constexpr TXnDbKindParam kMySql[] = {
    {"Hostname", "Host / IP", P::cpEdit, "", ""},
    {"database", "Database:", P::cpEdit, "", ""},
    {"user_name", "Username:", P::cpEdit, "", ""},
    {"password", "Password:", P::cpEditPass, "", ""},
    // Every connection goes through the MySQL client, which takes the port
    // by this name; without it only servers on 3306 could be reached.
    {"port", "Port:", P::cpEdit, "", "3306"},
};
constexpr TXnDbKindParam kMsSql[] = {
    {"HostName", "Host / IP:", P::cpEdit, "", ""},
    {"DataBase", "Database:", P::cpEdit, "", ""},
    {"User_Name", "Username:", P::cpEdit, "", ""},
    {"Password", "Password:", P::cpEditPass, "", ""},
    {"MSSQL TransIsolations", "MSSQL TransIsolation:", P::cpComboBox,
     "DirtyRead;ReadCommited;RepeteableRead", "ReadCommited"},
    {"OS Authentication", "OS Authentication", P::cpBoolean, "True;False", "True"},
};
constexpr TXnDbKindParam kInterbase[] = {
    {"DataBase", "Database:", P::cpEdit, "", ""},
    {"User_Name", "Username:", P::cpEdit, "", ""},
    {"Password", "Password:", P::cpEditPass, "", ""},
    {"RoleName", "Role Name", P::cpEdit, "", ""},
    {"SQLDialect", "SQL Dialect", P::cpComboBox, "1;2;3", "1"},
    {"Interbase TransIsolation", "Interbase Transisolation", P::cpComboBox,
     "ReadCommited;RepeatableRead", "ReadCommited"},
};
constexpr TXnDbKindParam kInformix[] = {
    {"HostName", "Host / IP:", P::cpEdit, "", ""},
    {"DataBase", "Database:", P::cpEdit, "", ""},
    {"User_Name", "Username:", P::cpEdit, "", ""},
    {"Password", "Password:", P::cpEditPass, "", ""},
};

// A profile stores its kind as the position in this table, so "dbtype" 1 means MYSQL. Inserting or
// reordering entries would make existing profiles load as another kind; a new kind has to go at
// the end. Oracle declares no parameters, so its section gets nothing but "dbtype".
const TXnDbKind kKinds[] = {
    {"DB2", "DB2", kDb2},
    {"MYSQL", "MYSQL", kMySql},
    {"MSSQL", "MSSQL", kMsSql},
    {"Interbase", "INTERBASE", kInterbase},
    {"Oracle", "ORACLE", {}},
    {"Informix", "INFORMIX", kInformix},
};

}  // namespace

std::span<const TXnDbKind> XnDbKinds() { return kKinds; }

bool FillKindParams(int kind, TConnectParams& params) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return false;
  params.Clear(false, true);
  for (const TXnDbKindParam& def : kKinds[kind].Params) {
    TConParam& p = params.ConParameters().Add();
    p.SetParamName(std::string(def.ParamName));
    p.SetCaption(std::string(def.Caption));
    p.SetParamState(def.ParamState);
    // A boolean gets no choices here, even though its table row lists "True;False"; its default is
    // still set below.
    if (def.ParamState != P::cpBoolean) p.SetValueActive(std::string(def.ValueActive));
    p.SetDefValue(std::string(def.DefValue));
  }
  return true;
}

std::string XnProfileSection(std::string_view profile) {
  return "connection_" + std::string(profile);
}

std::string XnProfileNameRefusal(std::string_view name) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // all_of is also true for an empty name, so this return has to come before the front() and
  // back() calls below, which need at least one character.
  if (std::all_of(name.begin(), name.end(), blank)) return "The name can not be empty!";
  if (name.find_first_of("]\r\n") != std::string_view::npos || blank(name.front()) || blank(name.back()))
    return "The name of a connection can not hold \"]\" or a line break, nor begin or end with a blank.";
  // The login lists a profile by its section's name with every
  // "connection_" in it taken out: a name holding one would be listed as
  // another.
  if (LowerAscii(name).find("connection_") != std::string::npos)
    return "The name of a connection can not hold \"connection_\".";
  return {};
}

std::string EncHexString(std::string_view text) { return TXnHexRuntime::StringToHex(text); }

std::string DecHexString(std::string_view text) {
  // Every byte takes two digits, so an odd length can not be a whole coded value and is dropped
  // entirely.
  if (text.size() % 2 != 0) return {};
  const std::string upper = UpperAscii(text);
  std::string out = TXnHexRuntime::HexToString(upper);
  // The runtime fills the bytes after a bad pair with 0; a stored value ends
  // at the first bad pair.
  for (size_t i = 0; i + 1 < upper.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(upper[i])) ||
        !std::isxdigit(static_cast<unsigned char>(upper[i + 1]))) {
      // The index counts digits and the output counts bytes, hence the halving: "4A6x" fails at i
      // = 2 and keeps one byte, "J".
      out.resize(i / 2);
      break;
    }
  }
  return out;
}

void SaveProfile(IniDocument& doc, std::string_view profile, const TXnProfileValues& values,
                 const TXnSCoder& scoder, bool use_hex) {
  const std::string section = XnProfileSection(profile);
  doc.WriteString(section, "dbtype", std::to_string(values.DbType));
  // "dbtype" is already written at this point, but without a table row there are no key names to
  // store values under.
  if (values.DbType < 0 || values.DbType >= static_cast<int>(std::size(kKinds))) return;
  const auto params = kKinds[values.DbType].Params;
  for (size_t i = 0; i < params.size(); ++i) {
    // Values are matched to parameters by position, so reordering a kind's rows shifts what
    // callers pass in. In the file they are matched by ParamName, so renaming a row makes values
    // stored under the old key read as empty.
    const std::string value = i < values.Values.size() ? values.Values[i] : std::string();
    const std::string scrambled = scoder.Encrypt(value);
    // Scrambled text may hold any byte, a line break included; as hex, the byte 10 becomes "0A"
    // and the entry stays on one line.
    doc.WriteString(section, params[i].ParamName, use_hex ? EncHexString(scrambled) : scrambled);
  }
}

TXnProfileValues LoadProfile(const IniDocument& doc, std::string_view profile,
                             const TXnSCoder& scoder, bool use_hex) {
  const std::string section = XnProfileSection(profile);
  TXnProfileValues out;
  const std::string type = doc.ReadString(section, "dbtype", "-1");
  size_t used = 0;
  try {
    out.DbType = std::stoi(type, &used);
  } catch (const std::exception&) {
    // stoi throws for text without a number and for one too large for int; both end up in the
    // single error below.
    used = 0;
  }
  // The whole text must be consumed: "12abc" stops at 3 of 6 characters and is refused. The test
  // for 0 is needed for an empty entry, whose size equals used.
  if (used == 0 || used != type.size())
    throw std::invalid_argument("'" + type + "' is not a valid integer value");
  // A missing "dbtype" arrives here as -1 and gives a profile without values instead of an error,
  // so callers must check DbType before indexing the kind table.
  if (out.DbType < 0 || out.DbType >= static_cast<int>(std::size(kKinds))) return out;
  for (const TXnDbKindParam& p : kKinds[out.DbType].Params) {
    const std::string stored = doc.ReadString(section, p.ParamName, "");
    out.Values.push_back(scoder.Decrypt(use_hex ? DecHexString(stored) : stored));
  }
  return out;
}

void SetDefaultConnection(IniDocument& doc, std::string_view profile) {
  doc.WriteString("Application", "DefaultConnection", profile);
}

// An empty result means that no default is stored. The name is not checked against the existing
// profiles, here or when it is set.
std::string DefaultConnection(const IniDocument& doc) {
  return doc.ReadString("Application", "DefaultConnection", "");
}

}  // namespace lumen
