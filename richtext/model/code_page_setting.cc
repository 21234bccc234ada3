#include "richtext/model/code_page_setting.h"

#include "platform/canvas/code_page.h"

namespace lumen {

int LoadCodePageSetting(const IniFile& ini) {
  std::string value = ini.ReadString(kCodePageSection, kCodePageKey, "windows-1251");
  SetAnsiCodePage(ParseCodePageName(value, kDefaultAnsiCodePage));
  return AnsiCodePage();
}

}  // namespace lumen
