/*
 * Checks IniFile against real files: tests put exact bytes on disk, call the reader or writer, and
 * compare the returned text or the whole file. The fixture gives every test a scratch folder and a
 * path in it where no file exists until Put or a write makes one, so a test can also check that
 * nothing was created. File contents are compared byte for byte, which makes spelling, order,
 * blank lines and line ends part of the checks.
 */
#include "foundation/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testing/scratch_dir.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  // The stream is a temporary, so the file is flushed and closed before Put returns and the next
  // read sees the text. Opening for output truncates, so a second Put replaces the whole file.
  void Put(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  // A file that cannot be opened gives an empty string here, the same as an empty file. Tests that
  // care about the difference ask fs::exists.
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Only the permission bits are kept; -1, which no mode can equal, means stat failed.
  int Mode() const {
    struct stat st;
    return ::stat(path_.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }

  // Members are initialised in the order declared, and path_ needs dir_, which needs scratch_.
  testing::ScratchDir scratch_{"lumen-ini-"};
  const std::string dir_ = scratch_.path();
  const std::string path_ = dir_ + "/lumdesk.ini";
};

TEST_F(IniFileTest, NamesAreFoundIgnoringCase) {
  Put("[Application]\nDefaultConnection=local\n[connection_Local]\nHostname=4142\n");
  IniFile ini(path_);
  // "connection_loca" and "Default" are the beginnings of names in the file, so they show that a
  // match takes the whole name.
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Application", "DefaultConnection", "local"},
      {"APPLICATION", "defaultconnection", "local"},
      {"application", "DEFAULTCONNECTION", "local"},
      {"CONNECTION_local", "hostname", "4142"},
      {"connection_local", "HOSTNAME", "4142"},
      {"connection_loca", "hostname", "<def>"},
      {"Application", "Default", "<def>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected)
        << c.section << "/" << c.key;
  }
  EXPECT_TRUE(ini.SectionExists("APPLICATION"));
  EXPECT_TRUE(ini.ValueExists("Connection_LOCAL", "HostName"));
  EXPECT_FALSE(ini.ValueExists("Application", "Hostname"));

  // Writing under another spelling replaces the key instead of adding one.
  ini.WriteString("APPLICATION", "defaultCONNECTION", "server");
  // Only the value changes: the key and the header keep the spelling they had in the file.
  EXPECT_EQ(Get(), "[Application]\nDefaultConnection=server\n[connection_Local]\nHostname=4142\n");
}

TEST_F(IniFileTest, MissingKeyGivesDefaultAndPresentEmptyKeyGivesEmpty) {
  Put("[s]\nempty=\nblank= \n");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("s", "empty", "def"), "");
  // The single blank after "=" is the value; nothing is trimmed from it.
  EXPECT_EQ(ini.ReadString("s", "blank", "def"), " ");
  EXPECT_EQ(ini.ReadString("s", "missing", "def"), "def");
  EXPECT_EQ(ini.ReadString("nosection", "empty", "def"), "def");
  // A missing file reads as empty.
  IniFile none(dir_ + "/none.ini");
  EXPECT_EQ(none.ReadString("s", "empty", "def"), "def");
  EXPECT_TRUE(none.ReadSections().empty());
}

TEST_F(IniFileTest, SectionsAndKeysAreListedInFileOrder) {
  Put("; comment line\n"
      "[connection_local]\nHostname=1\ndatabase=2\n"
      "[Application]\nDefaultConnection=server\n"
      "\n[connection_server]\nuser_name=3\nHostname=4\nHOSTNAME=5\n"
      "[APPLICATION]\nlater=6\n");
  IniFile ini(path_);
  // [APPLICATION] differs only in case from an earlier header, so it is not listed again, and
  // HOSTNAME is left out after Hostname for the same reason.
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"connection_local", "Application", "connection_server"}));
  EXPECT_EQ(ini.ReadSection("CONNECTION_SERVER"),
            (std::vector<std::string>{"user_name", "Hostname"}));
  // The first occurrence of a key or section counts.
  EXPECT_EQ(ini.ReadString("connection_server", "hostname", ""), "4");
  // The key stands under the second [APPLICATION] header, and the lookup does not go on to it
  // after the first.
  EXPECT_EQ(ini.ReadString("application", "later", "def"), "def");
  EXPECT_TRUE(ini.ReadSection("missing").empty());
}

TEST_F(IniFileTest, EraseSectionRemovesEveryOccurrenceAndKeepsTheRest) {
  Put("[a]\nx=1\n[B]\ny=2\n\n[c]\nz=3\n[b]\nw=4\n");
  IniFile ini(path_);
  ini.EraseSection("b");
  // Both [B] and [b] are gone. The blank line after y=2 went with them, since a section runs up to
  // the next header.
  EXPECT_EQ(Get(), "[a]\nx=1\n[c]\nz=3\n");
  ini.EraseSection("nothing");
  EXPECT_EQ(Get(), "[a]\nx=1\n[c]\nz=3\n");
  ini.DeleteKey("A", "X");
  // Deleting the last key of a section leaves its header in place.
  EXPECT_EQ(Get(), "[a]\n[c]\nz=3\n");
}

TEST_F(IniFileTest, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
  Put("[a]\nx=1\n\n[b]\ny=2\n");
  IniFile ini(path_);
  ini.WriteString("a", "n", "new");
  ini.WriteString("c", "k", "v");
  // The new key goes after x=1 but before the blank line, so the gap between [a] and [b] stays
  // where it was.
  EXPECT_EQ(Get(), "[a]\nx=1\nn=new\n\n[b]\ny=2\n[c]\nk=v\n");
}

TEST_F(IniFileTest, EveryByteThatCanStandInAValueReadsBackExactly) {
  std::string value;
  // This gives 254 bytes, NUL included, so the value depends on the length held by std::string and
  // not on a terminator.
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n') value.push_back(static_cast<char>(b));
  // Texts an ini reader commonly mangles: quotes, inline comments, blanks
  // around the value, "=" and brackets.
  const std::vector<std::string> values = {
      value, "\"quoted\"", "'single'", "a ; not a comment", "x # y", "  padded  ",
      "a=b=c", "[notasection]", "", "41ff00C3"};
  IniFile ini(path_);
  // All values are written before the first is read, so each write also has to leave the earlier
  // keys intact.
  for (size_t i = 0; i < values.size(); ++i)
    ini.WriteString("values", "k" + std::to_string(i), values[i]);
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(ini.ReadString("values", "k" + std::to_string(i), "<def>"), values[i]) << i;
}

TEST_F(IniFileTest, TextsThatCouldNotBeReadBackAreRefused) {
  IniFile ini(path_);
  // Each row breaks one rule. With "=" in the key, for example, the line would be a=b=v and would
  // read back as key "a" with value "b=v".
  struct Case {
    const char* what;
    std::string section, key, value;
  } cases[] = {
      {"CR in value", "s", "k", "a\rb"},
      {"LF in value", "s", "k", "a\nb"},
      {"= in key", "s", "a=b", "v"},
      {"blank around key", "s", " k", "v"},
      {"key like a section", "s", "[k]", "v"},
      {"key like a comment", "s", ";k", "v"},
      {"] in section", "s]", "k", "v"},
      {"empty section", "", "k", "v"},
  };
  for (const Case& c : cases)
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), std::invalid_argument) << c.what;
  // The texts are refused before anything reaches the disk, so not even an empty file appears.
  EXPECT_FALSE(fs::exists(path_));

  // A key without a name is a line of its own and reads back.
  ini.WriteString("connection_db2", "", "4142");
  EXPECT_EQ(ini.ReadString("connection_db2", "", "<def>"), "4142");
  EXPECT_EQ(Get(), "[connection_db2]\n=4142\n");
}

TEST_F(IniFileTest, CrlfAndLfFilesAreReadAndKeepTheirLineEnds) {
  Put("[s]\r\na=1\r\nb=\r\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("s", "a", ""), "1");
  // An empty result, not a CR, shows that the CR counts as part of the line end.
  EXPECT_EQ(ini.ReadString("s", "b", "def"), "");
  ini.WriteString("s", "c", "3");
  // The added line takes the CRLF ending that the file already uses.
  EXPECT_EQ(Get(), "[s]\r\na=1\r\nb=\r\nc=3\r\n");

  Put("[s]\na=1");  // no line end after the last line
  EXPECT_EQ(ini.ReadString("s", "a", ""), "1");
  ini.WriteString("s", "a", "2");
  // Rewriting the last line also gives it the line end it lacked.
  EXPECT_EQ(Get(), "[s]\na=2\n");
}

TEST_F(IniFileTest, WritesLeaveMode0600AndNoTemporaryFile) {
  IniFile ini(path_);
  ini.WriteString("s", "k", "secret");
  EXPECT_EQ(Mode(), 0600);

  ::chmod(path_.c_str(), 0644);
  ini.WriteString("s", "k", "other");
  EXPECT_EQ(Mode(), 0600);

  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(IniFileTest, EveryCallSeesTheFileAsItIsNow) {
  // Both objects exist before the file does, yet b reads what a wrote.
  IniFile a(path_), b(path_);
  a.WriteString("s", "k", "1");
  EXPECT_EQ(b.ReadString("s", "k", ""), "1");
  Put("[s]\nk=changed by hand\n");
  EXPECT_EQ(a.ReadString("s", "k", ""), "changed by hand");
}

TEST_F(IniFileTest, ReadOnlyFileIsNeverCreatedOrWritten) {
  IniFile ro(path_, IniFile::Access::kReadOnly);
  EXPECT_EQ(ro.ReadString("params", "database", "def"), "def");
  EXPECT_THROW(ro.WriteString("params", "database", "x"), std::logic_error);
  EXPECT_THROW(ro.EraseSection("params"), std::logic_error);
  // The ban covers saving a whole document too. All arguments here are valid ones, because
  // std::invalid_argument is also a logic_error and would satisfy these checks for another reason.
  EXPECT_THROW(ro.Save(IniDocument::Parse("[a]\n")), std::logic_error);
  EXPECT_FALSE(fs::exists(path_));

  Put("[params]\ndatabase=site\n");
  EXPECT_THROW(ro.DeleteKey("params", "database"), std::logic_error);
  EXPECT_EQ(ro.ReadString("PARAMS", "Database", ""), "site");
  EXPECT_EQ(Get(), "[params]\ndatabase=site\n");
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFailsWithTheFileName) {
  IniFile ini(dir_ + "/no/such/folder/x.ini");
  try {
    ini.WriteString("s", "k", "v");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    // The message is tested as well as the type, so that whoever sees the error can tell which
    // file failed.
    EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace lumen
