#include "editor/ui/qt_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/canvas/code_page.h"

namespace lumen {
namespace {

// Sets the editor's code page while it lives; the default page after.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(int page) { SetAnsiCodePage(page); }
  ~ScopedCodePage() { SetAnsiCodePage(kDefaultAnsiCodePage); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;
};

// Site text crosses the boundary through the editor's code page: what the
// page holds comes back exactly, what it lacks is caught by FitsCodePage
// before a caller stores the "?" that stands for it.
TEST(QtTextTest, SiteTextGoesThroughTheEditorsCodePage) {
  struct Case {
    const char* name;
    int page;
    QString typed;
    std::string bytes;  // what is stored
    bool fits;          // read back exactly
  };
  const Case cases[] = {
      {"ASCII with the data string's separators", 1251, "a;b|c \"d\" <#x>\r\n\t", "a;b|c \"d\" <#x>\r\n\t", true},
      {"a question mark of its own", 1251, "why?", "why?", true},
      {"Cyrillic in windows-1251", 1251, QString::fromUtf8("Привет, мир"), "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", true},
      {"Cyrillic yo and the section sign", 1251, QString::fromUtf8("Ёё §"), "\xA8\xB8 \xA7", true},
      {"CJK in windows-1251", 1251, QString::fromUtf8("中文 ok"), "?? ok", false},
      {"Latin-1 letters in windows-1251", 1251, QString::fromUtf8("café"), "caf?", false},
      {"a character beyond the BMP is one \"?\"", 1251, QString::fromUtf8("a\xF0\x9F\x98\x80z"), "a?z", false},
      {"Latin-1 letters in windows-1252", 1252, QString::fromUtf8("café naïve"), "caf\xE9 na\xEFve", true},
      {"the euro sign in windows-1252", 1252, QString::fromUtf8("5 €"), "5 \x80", true},
      {"Cyrillic in windows-1252", 1252, QString::fromUtf8("Привет"), "??????", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedCodePage page(c.page);
    EXPECT_EQ(FromQString(c.typed), c.bytes);
    EXPECT_EQ(FitsCodePage(c.typed), c.fits);
    if (c.fits) {
      EXPECT_EQ(ToQString(c.bytes), c.typed);
    } else {
      EXPECT_NE(ToQString(FromQString(c.typed)), c.typed);
    }
  }
}

TEST(QtTextTest, StoredBytesShowAsTheirCodePageCharacters) {
  ScopedCodePage page(1251);
  EXPECT_EQ(ToQString("\xC0\xE1\xE2"), QString::fromUtf8("Абв"));
  EXPECT_EQ(ToQString(std::string("a\0b", 3)), QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
  // 0x98 is the one byte windows-1251 leaves undefined.
  EXPECT_EQ(ToQString("x\x98y"), QStringLiteral("x?y"));
  // The page is read when the text crosses, not once.
  SetAnsiCodePage(1252);
  EXPECT_EQ(ToQString("\xC0"), QString::fromUtf8("À"));
}

// Passwords keep one byte per character whatever the site's page is, so a
// password stored before compares equal; FitsLatin1 tells the characters
// that would be kept as "?".
TEST(QtTextTest, SecretsAreLatin1WhateverThePage) {
  ScopedCodePage page(1251);
  const QString typed = QString::fromUtf8("pässwörd§");
  const std::string stored = "p\xE4ssw\xF6rd\xA7";
  EXPECT_EQ(Latin1FromQString(typed), stored);
  EXPECT_EQ(Latin1ToQString(stored), typed);
  EXPECT_TRUE(FitsLatin1(typed));
  // The site's page would store other bytes: "ä" and "ö" are not in it.
  EXPECT_NE(FromQString(typed), stored);
  EXPECT_FALSE(FitsLatin1(QString::fromUtf8("пароль")));
  EXPECT_EQ(Latin1FromQString(QString::fromUtf8("пароль")), "??????");
}

// Paths are UTF-8 as the file system takes them, whatever the site's page.
TEST(QtTextTest, PathsAreUtf8) {
  ScopedCodePage page(1251);
  const QString path = QString::fromUtf8("/tmp/Отчёт 中文/é.csv");
  EXPECT_EQ(PathFromQString(path), "/tmp/\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE4\xB8\xAD\xE6\x96\x87/\xC3\xA9.csv");
  EXPECT_EQ(PathToQString(PathFromQString(path)), path);
}

}  // namespace
}  // namespace lumen
