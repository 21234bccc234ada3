/*
 * Turns the ini's code page name into a number and makes it current, taking the default when it is
 * not positive.
 */
#include "richtext/model/code_page_setting.h"

#include "platform/canvas/code_page.h"

namespace lumen {

int NamedCodePage(const IniFile& ini) {
  return ParseCodePageName(ini.ReadString(kCodePageSection, kCodePageKey, ""), 0);
}

int LoadCodePageSetting(const IniFile& ini) {
  const int named = NamedCodePage(ini);
  SetAnsiCodePage(named > 0 ? named : kDefaultAnsiCodePage);
  return AnsiCodePage();
}

}  // namespace lumen
