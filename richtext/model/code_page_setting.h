#pragma once

#include "foundation/ini_file.h"

namespace lumen {

// Where the editor's ini names the single-byte code page of site text.
inline constexpr const char* kCodePageSection = "Application";
inline constexpr const char* kCodePageKey = "CodePage";

// The code page the ini names ("1251", "cp1251", "windows-1251",
// "iso-8859-1", ...), or 0 when the key is missing or names none: then the
// site's own languages decide.
int NamedCodePage(const IniFile& ini);

// Sets the editor's code page (platform/canvas AnsiCodePage) from the ini;
// windows-1251 when the ini names none, until a site is opened. Returns the
// page set.
int LoadCodePageSetting(const IniFile& ini);

}  // namespace lumen
