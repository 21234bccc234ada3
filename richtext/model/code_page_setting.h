#pragma once

#include "foundation/ini_file.h"

namespace lumen {

// Where the editor's ini names the single-byte code page of site text.
inline constexpr const char* kCodePageSection = "Application";
inline constexpr const char* kCodePageKey = "CodePage";

// Sets the editor's code page (platform/canvas AnsiCodePage) from the ini:
// "1251", "cp1251" or "windows-1251"; windows-1251 when the key is missing
// or names no code page. Returns the page set.
int LoadCodePageSetting(const IniFile& ini);

}  // namespace lumen
