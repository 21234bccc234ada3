/*
 * Writes a small settings file for each case, loads the code page from it, and checks both the
 * returned page and the one AnsiCodePage reports afterwards.
 */
#include "richtext/model/code_page_setting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/canvas/code_page.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

TEST(CodePageSettingTest, TheIniNamesTheEditorsCodePage) {
  struct Case {
    const char* name;
    const char* file;
    int page;
  } cases[] = {
      {"missing key", "[Application]\nDefaultConnection=site\n", 1251},
      {"windows name", "[Application]\nCodePage=windows-1252\n", 1252},
      {"number", "[Application]\nCodePage=1250\n", 1250},
      {"nonsense", "[Application]\nCodePage=utf-8\n", 1251},
  };
  const testing::ScratchDir dir("lumen-cp-");
  const std::string path = dir.path() + "/lumdesk.ini";
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // IniFile opens the path.
    std::ofstream(path) << c.file;
    IniFile ini(path, IniFile::Access::kReadOnly);
    EXPECT_EQ(LoadCodePageSetting(ini), c.page) << c.name;
    EXPECT_EQ(AnsiCodePage(), c.page) << c.name;
  }
  // Relies on the last case ending on 1251.
  EXPECT_EQ(CodePageToUtf16("\xC0", 0), u"А") << "back on the default page";
}

}  // namespace
}  // namespace lumen
