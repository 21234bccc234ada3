#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/connect_params.h"

namespace lumen {

class IniDocument;
class TXnSCoder;

// One parameter of a database kind as the profile editor shows it.
struct TXnDbKindParam {
  std::string_view ParamName;  // the ini key
  std::string_view Caption;    // the label
  TIniParClass ParamState;
  std::string_view ValueActive;  // choices, ";"-separated
  std::string_view DefValue;     // default choice
};

// A database kind: its entry in the driver list, the name the login shows
// and its parameter set.
struct TXnDbKind {
  std::string_view DriverEntry;
  std::string_view KindName;
  std::span<const TXnDbKindParam> Params;
};

// The six kinds, by kind index 0..5 (the ini's "dbtype").
std::span<const TXnDbKind> XnDbKinds();

// Replaces the parameters of `params` by the declared parameters of `kind`
// (values empty); an index outside the table leaves `params` unchanged and
// returns false.
bool FillKindParams(int kind, TConnectParams& params);

// The section of a profile: "connection_" + name.
std::string XnProfileSection(std::string_view profile);

// Why `name` can not name a profile, "" when it can. The name is part of a
// section line of the ini file: it reads back as written only when it holds
// no "]" or line break and has no blank at either end; a blank name is none.
std::string XnProfileNameRefusal(std::string_view name);

// Hex coding of stored parameter values: two upper-case digits per byte.
// Decoding upper-cases first; an odd length gives ""; decoding stops at the
// first pair that is not two hex digits.
std::string EncHexString(std::string_view text);
std::string DecHexString(std::string_view text);

// The values of one profile, in the order of its kind's parameters.
struct TXnProfileValues {
  int DbType = -1;
  std::vector<std::string> Values;
};

// Writes the profile's section: "dbtype", then one key per parameter of the
// kind holding the hex text of the scrambled value (the scrambled text itself
// when `use_hex` is false). A kind outside the table writes only "dbtype".
// Missing values are written as empty texts.
void SaveProfile(IniDocument& doc, std::string_view profile, const TXnProfileValues& values,
                 const TXnSCoder& scoder, bool use_hex = true);
// Reads a profile: "dbtype" (-1 when missing; std::invalid_argument when it
// is not an integer), then each parameter of that kind (empty when missing).
TXnProfileValues LoadProfile(const IniDocument& doc, std::string_view profile,
                             const TXnSCoder& scoder, bool use_hex = true);
// [Application] DefaultConnection.
void SetDefaultConnection(IniDocument& doc, std::string_view profile);
std::string DefaultConnection(const IniDocument& doc);

}  // namespace lumen
