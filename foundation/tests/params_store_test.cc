/*
 * Drives TXnParamsStore through ini files in a scratch folder. TCheckIniFile works out which file
 * to use, and the store moves an ordered list of items between that file and the item values or a
 * window's geometry: SetStoreParameters writes, GetStoreParameters reads. Keys come from an item's
 * position unless names are in use, so the order of the Add calls is part of what a test sets up.
 * Two derived fixtures arrange the same store as a main window's geometry store and as a page
 * server's store that only reads.
 */
#include "foundation/params_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "foundation/scrambler.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;

// A window whose geometry the test sets and reads back.
class FakeWindow : public WindowGeometry {
 public:
  int Width() const override { return width; }
  int Height() const override { return height; }
  int Top() const override { return top; }
  int Left() const override { return left; }
  void SetWidth(int v) override { width = v; }
  void SetHeight(int v) override { height = v; }
  void SetTop(int v) override { top = v; }
  void SetLeft(int v) override { left = v; }
  bool Maximized() const override { return maximized; }
  void SetMaximized(bool v) override { maximized = v; }

  // The four starting numbers all differ, so a number found in the file or in an item tells which
  // property it came from: 20 is left, 10 is top.
  int width = 800, height = 600, top = 10, left = 20;
  bool maximized = false;
};

// Keeps an environment variable unset (or set) for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old text is copied before the variable changes, because the pointer from getenv need not
    // stay valid after setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value means the variable is to be unset, which is not the same as setting it to an
    // empty string.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // An empty old_ means the variable did not exist before, so it is removed again and not left
  // behind as an empty one.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name has to stay alive until the destructor has used it.
  const char* name_;
  std::optional<std::string> old_;
};

class ParamsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    check_.SetProgramPath(dir_ + "/lumdesk");
    store_.SetCheckIniFile(&check_);
  }

  std::string IniPath() const { return dir_ + "/lumdesk.ini"; }
  void Put(const std::string& text) { std::ofstream(IniPath(), std::ios::binary) << text; }
  std::string Get() const {
    std::ifstream in(IniPath(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads through a separate IniFile and not through the store, so a check of what was written
  // does not depend on the store's own reading. The default "<missing>" tells an absent key from
  // an empty one.
  std::string Read(const std::string& section, const std::string& key) const {
    return IniFile(IniPath()).ReadString(section, key, "<missing>");
  }

  // Clears the override for the whole test, since a value in the caller's environment would
  // redirect the default path. Being the first member, it is restored after the others are
  // destroyed.
  ScopedEnv no_override_{TCheckIniFile::kOverrideVariable, nullptr};
  testing::ScratchDir scratch_{"lumen-params-"};
  const std::string dir_ = scratch_.path();
  // SetUp hands the address of check_ to store_; declared in this order, store_ is destroyed
  // first.
  TCheckIniFile check_;
  TXnParamsStore store_;
};

TEST_F(ParamsStoreTest, IniPathRules) {
  // The folder is the catalog if one is set, else the program's folder. The file is the given
  // name, else the program's name with its extension replaced by .ini: lumdesk.bin gives
  // lumdesk.ini, while the dot in the folder /opt/lum.d is left alone.
  struct Case {
    const char* program;
    const char* catalog;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/opt/lum/lumdesk", "", "", "/opt/lum/lumdesk.ini"},
      {"/opt/lum/lumdesk.bin", "", "", "/opt/lum/lumdesk.ini"},
      {"/opt/lum.d/lumdesk", "", "", "/opt/lum.d/lumdesk.ini"},
      {"/opt/lum/lumdesk", "", "other.ini", "/opt/lum/other.ini"},
      {"/opt/lum/lumdesk.bin", "/etc/lum", "", "/etc/lum/lumdesk.ini"},
      {"/opt/lum/lumdesk", "/etc/lum", "site.ini", "/etc/lum/site.ini"},
  };
  for (const Case& c : cases) {
    TCheckIniFile check;
    check.SetProgramPath(c.program);
    check.SetIniFileCatalog(c.catalog);
    check.SetIniFileName(c.name);
    EXPECT_EQ(check.IniFile(), "") << "setters compute nothing";
    check.SetIniFile();
    EXPECT_EQ(check.IniFile(), c.expected) << c.program << " " << c.catalog << " " << c.name;
  }

  // By default the program is this test binary.
  TCheckIniFile self;
  // Keeps Activate from leaving an ini file next to the test binary.
  self.SetIfNotExist(ieNotCreate);
  self.Activate();
  // Appending ".ini" matches the rule above as long as the binary's own name has no extension to
  // replace.
  EXPECT_EQ(self.IniFile(), fs::read_symlink("/proc/self/exe").string() + ".ini");
}

TEST_F(ParamsStoreTest, EnvironmentOverridesOnlyTheDefaultPath) {
  std::string over = dir_ + "/elsewhere.ini";
  // Works on top of no_override_: at the end of the test this unsets the variable again, and the
  // fixture then restores what was there before.
  ScopedEnv env(TCheckIniFile::kOverrideVariable, over.c_str());
  check_.SetIniFile();
  EXPECT_EQ(check_.IniFile(), over);
  check_.SetIniFileName("named.ini");
  check_.SetIniFile();
  // The variable is still set, but an explicit name wins and the path returns to the program's
  // folder.
  EXPECT_EQ(check_.IniFile(), dir_ + "/named.ini");
}

TEST_F(ParamsStoreTest, ActivateCreatesAnEmptyPrivateFileOnlyWhenAsked) {
  check_.SetIfNotExist(ieNotCreate);
  check_.Activate();
  EXPECT_FALSE(check_.Exist());
  EXPECT_FALSE(fs::exists(IniPath()));

  check_.SetIfNotExist(ieCreate);
  check_.Activate();
  EXPECT_TRUE(check_.Exist());
  EXPECT_EQ(fs::file_size(IniPath()), 0u);
  struct stat st;
  ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The file made above is still there, so Exist tells whether the file is present, not whether
  // this call created it.
  check_.SetIfNotExist(ieNotCreate);
  check_.Activate();
  EXPECT_TRUE(check_.Exist());

  // A folder that does not exist: no file, no error.
  check_.SetIfNotExist(ieCreate);
  check_.SetIniFileCatalog(dir_ + "/missing");
  check_.Activate();
  // Activate works out the path afresh, so the earlier true does not carry over to the new folder.
  EXPECT_FALSE(check_.Exist());
}

TEST_F(ParamsStoreTest, KeyNaming) {
  store_.SetNameSection("dlg");
  store_.ParamItems().Add(xnpkLeft);
  store_.ParamItems().Add(xnpkTop);
  FakeWindow form;
  store_.SetForm(&form);
  store_.SetStoreParameters();
  // With ParentControl at its default the section gets the suffix _Form, and the numbers are the
  // form's own left and top, in the order the items were added.
  EXPECT_EQ(Get(), "[dlg_Form]\nParam_0=20\nParam_1=10\n");

  TXnParamsStore named;
  named.SetCheckIniFile(&check_);
  // Without a parent or a control the section name is used with no suffix.
  named.SetParentControl(false);
  named.SetNameSection("addlink");
  named.ParamItems().Add(xnpkBoolean, true, "clearafteradd");
  // An item with an empty name falls back to its position even while UseName is on. Positions
  // count named items too, so this one is Param_1 and not Param_0.
  named.ParamItems().Add(xnpkInteger, int64_t{7}, "");
  named.SetUseName(true);
  named.SetStoreParameters();
  EXPECT_EQ(Read("addlink", "clearafteradd"), "1");
  EXPECT_EQ(Read("addlink", "Param_1"), "7");

  // Names are ignored while UseName is off: the position decides.
  named.SetUseName(false);
  // A fresh section is used, as the keys written above would otherwise still be found.
  named.SetNameSection("data");
  named.SetStoreParameters();
  EXPECT_EQ(Read("data", "Param_0"), "1");
  EXPECT_EQ(Read("data", "clearafteradd"), "<missing>");
}

TEST_F(ParamsStoreTest, EveryValueKindIsWrittenInItsFixedFormAndReadBack) {
  // Unused parts are zero because reading a date gives a zero time and reading a time gives a zero
  // date, and the comparison below covers the whole value.
  const CivilDateTime date{2024, 2, 29, 0, 0, 0, 0};
  const CivilDateTime stamp{1999, 12, 31, 23, 59, 58, 0};
  const CivilDateTime time{0, 0, 0, 7, 5, 3, 0};
  struct Case {
    TXnParamKind kind;
    TXnParamValue value;
    const char* text;
    TXnParamValue other;  // a different value the reader must replace
  } cases[] = {
      {xnpkString, std::string("C:\\x; \"y\" =z"), "C:\\x; \"y\" =z", std::string("old")},
      {xnpkBoolean, true, "1", false},
      {xnpkBoolean, false, "0", true},
      {xnpkInteger, int64_t{-42}, "-42", int64_t{0}},
      {xnpkDate, date, "2024-02-29", stamp},
      {xnpkDateTime, stamp, "1999-12-31 23:59:58", date},
      {xnpkFloat, 0.1, "0.1", 2.5},
      {xnpkFloat, -1234.5, "-1234.5", 2.5},
      {xnpkTime, time, "07:05:03", CivilDateTime{0, 0, 0, 1, 1, 1, 0}},
  };
  store_.SetParentControl(false);
  store_.SetNameSection("kinds");
  for (const Case& c : cases) store_.ParamItems().Add(c.kind, c.value);
  store_.SetStoreParameters();

  TXnParamsStore reader;
  reader.SetCheckIniFile(&check_);
  reader.SetParentControl(false);
  reader.SetNameSection("kinds");
  for (const Case& c : cases) reader.ParamItems().Add(c.kind, c.other);
  reader.GetStoreParameters();

  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string key = "Param_" + std::to_string(i);
    // The text is checked as well as the value, since a writer and a reader with the same mistake
    // would still agree with each other.
    EXPECT_EQ(Read("kinds", key), cases[i].text) << key;
    EXPECT_EQ(reader.ParamItems().GetItem(static_cast<int>(i)).Value(), cases[i].value) << key;
  }
}

TEST_F(ParamsStoreTest, ReadingKeepsTheConvertedValueWhenTheTextDoesNotFit) {
  // Param_0 and Param_5 have no line. Of the others only Param_4 holds text that fits its item's
  // kind.
  Put("[v]\nParam_1=abc\nParam_2=12x\nParam_3=2024-13-01\nParam_4=5\nParam_6=1e999\n");
  store_.SetParentControl(false);
  store_.SetNameSection("v");
  auto& items = store_.ParamItems();
  items.Add(xnpkString, false);               // missing key: converted default
  items.Add(xnpkBoolean, true);               // not an integer
  items.Add(xnpkInteger, std::string("17"));  // not an integer
  items.Add(xnpkDate, CivilDateTime{2001, 1, 2, 3, 4, 5, 0});  // no such date
  items.Add(xnpkBoolean, false);              // any integer other than 0 is true
  items.Add(xnpkTime, std::string("2020-01-01 10:11:12"));     // missing
  items.Add(xnpkFloat, int64_t{3});           // out of range
  // Each item's own value is first converted to the item's kind, and the stored text replaces it
  // only if it fits. So false in a string item becomes "False", "17" in an integer item becomes
  // 17, and the date item loses its 03:04:05.
  store_.GetStoreParameters();
  EXPECT_EQ(items.GetItem(0).Value(), TXnParamValue(std::string("False")));
  EXPECT_EQ(items.GetItem(1).Value(), TXnParamValue(true));
  EXPECT_EQ(items.GetItem(2).Value(), TXnParamValue(int64_t{17}));
  EXPECT_EQ(items.GetItem(3).Value(), TXnParamValue(CivilDateTime{2001, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(items.GetItem(4).Value(), TXnParamValue(true));
  EXPECT_EQ(items.GetItem(5).Value(), TXnParamValue(CivilDateTime{0, 0, 0, 10, 11, 12, 0}));
  // 1e999 is beyond what a double can hold, so the integer 3 stays, as 3.0.
  EXPECT_EQ(items.GetItem(6).Value(), TXnParamValue(3.0));
}

TEST_F(ParamsStoreTest, UnconvertibleValueRaisesAfterTheItemsBeforeIt) {
  store_.SetParentControl(false);
  store_.SetNameSection("v");
  store_.ParamItems().Add(xnpkInteger, int64_t{1});
  store_.ParamItems().Add(xnpkInteger, std::string("letters"));
  store_.ParamItems().Add(xnpkInteger, int64_t{3});
  // Writing stops at the second item. Param_0 is already in the file and is not taken back;
  // Param_2 is never reached.
  EXPECT_THROW(store_.SetStoreParameters(), std::invalid_argument);
  EXPECT_EQ(Read("v", "Param_0"), "1");
  EXPECT_EQ(Read("v", "Param_2"), "<missing>");

  Put("[v]\nParam_0=5\nParam_1=6\n");
  // Reading raises although Param_1=6 is a good integer, because "letters" is converted before the
  // stored text is used. Item 0 has taken its 5 by then.
  EXPECT_THROW(store_.GetStoreParameters(), std::invalid_argument);
  EXPECT_EQ(store_.ParamItems().GetItem(0).Value(), TXnParamValue(int64_t{5}));
}

TEST_F(ParamsStoreTest, BinaryStreamAndWindowStateItemsOfAValueStoreAreSkipped) {
  // The stored texts differ from the item values, so a transfer in either direction would show up
  // below.
  Put("[v]\nParam_0=stored\nParam_1=1\n");
  store_.SetParentControl(false);
  store_.SetNameSection("v");
  store_.ParamItems().Add(xnpkBinaryStream, std::string("bytes"));
  store_.ParamItems().Add(xnpkWindowState, std::string("x"));
  store_.GetStoreParameters();
  EXPECT_EQ(store_.ParamItems().GetItem(0).Value(), TXnParamValue(std::string("bytes")));
  EXPECT_EQ(store_.ParamItems().GetItem(1).Value(), TXnParamValue(std::string("x")));
  store_.SetStoreParameters();
  EXPECT_EQ(Get(), "[v]\nParam_0=stored\nParam_1=1\n");
}

// The main window's store: window state first, then height, left, width, top.
class MainWindowStoreTest : public ParamsStoreTest {
 protected:
  // An override replaces the base SetUp, so that one is called by name; without it store_ would
  // have no TCheckIniFile to find its file with.
  void SetUp() override {
    ParamsStoreTest::SetUp();
    store_.SetNameSection("mainform");
    store_.SetForm(&form_);
    // This order fixes the keys, from Param_0 for the state to Param_4 for top. The state goes
    // first because a maximized state read from the file holds back only the geometry items after
    // it.
    for (TXnParamKind k : {xnpkWindowState, xnpkHeight, xnpkLeft, xnpkWidth, xnpkTop})
      store_.ParamItems().Add(k);
  }
  FakeWindow form_;
};

TEST_F(MainWindowStoreTest, NormalWindowStoresItsGeometry) {
  form_ = FakeWindow{};
  form_.width = 1024;
  form_.height = 700;
  form_.left = 5;
  form_.top = 6;
  store_.SetStoreParameters();
  EXPECT_EQ(Get(),
            "[mainform_Form]\nParam_0=0\nParam_1=700\nParam_2=5\nParam_3=1024\nParam_4=6\n");

  // A new window starts with 800, 600, 10 and 20, none of which is in the file, so matching
  // numbers must have been read.
  FakeWindow opened;
  store_.SetForm(&opened);
  store_.GetStoreParameters();
  EXPECT_FALSE(opened.maximized);
  EXPECT_EQ(opened.width, 1024);
  EXPECT_EQ(opened.height, 700);
  EXPECT_EQ(opened.left, 5);
  EXPECT_EQ(opened.top, 6);
}

TEST_F(MainWindowStoreTest, ClosingMaximizedKeepsTheEarlierGeometry) {
  Put("[mainform_Form]\nParam_0=0\nParam_1=700\nParam_2=5\nParam_3=1024\nParam_4=6\n");
  form_.maximized = true;
  form_.width = 1920;
  form_.height = 1080;
  // Only Param_0 changes, from 0 to 1. The 1920 and 1080 of the maximized window are not written,
  // so the normal size survives for a later start.
  store_.SetStoreParameters();
  EXPECT_EQ(Get(),
            "[mainform_Form]\nParam_0=1\nParam_1=700\nParam_2=5\nParam_3=1024\nParam_4=6\n");

  // Next start: maximized, the stored geometry is not applied.
  FakeWindow opened;
  store_.SetForm(&opened);
  store_.GetStoreParameters();
  EXPECT_TRUE(opened.maximized);
  EXPECT_EQ(opened.width, 800);
  EXPECT_EQ(opened.height, 600);
}

TEST_F(MainWindowStoreTest, GeometryBeforeAMaximizedStateIsStillApplied) {
  auto& items = store_.ParamItems();
  items.Clear();
  for (TXnParamKind k : {xnpkWidth, xnpkWindowState, xnpkHeight}) items.Add(k);
  // Reading goes by position: width takes 640, then the state turns to maximized, and the 480
  // after it is passed over, leaving the height at 600.
  Put("[mainform_Form]\nParam_0=640\nParam_1=1\nParam_2=480\n");
  store_.GetStoreParameters();
  EXPECT_TRUE(form_.maximized);
  EXPECT_EQ(form_.width, 640);
  EXPECT_EQ(form_.height, 600);
}

TEST_F(MainWindowStoreTest, MissingOrBadKeysKeepTheCurrentGeometry) {
  // A bad state leaves the window normal and a bad height leaves 600, but neither stops the
  // reading: Param_3=900 still sets the width. Param_2 and Param_4 are missing, so left and top
  // stay.
  Put("[mainform_Form]\nParam_0=x\nParam_1=tall\nParam_3=900\n");
  store_.GetStoreParameters();
  EXPECT_FALSE(form_.maximized);
  EXPECT_EQ(form_.height, 600);
  EXPECT_EQ(form_.width, 900);
  EXPECT_EQ(form_.left, 20);
  EXPECT_EQ(form_.top, 10);
}

TEST_F(ParamsStoreTest, ControlStoreUsesItsOwnSectionAndLeavesTheControlAlone) {
  FakeWindow control;
  store_.SetControl(&control);
  EXPECT_EQ(store_.Control(), nullptr) << "ignored while ParentControl is true";
  store_.SetParentControl(false);
  store_.SetControl(&control);
  store_.SetNameSection("panel");
  store_.ParamItems().Add(xnpkWidth);
  store_.ParamItems().Add(xnpkLeft);
  store_.ParamItems().Add(xnpkString, std::string("v"));
  store_.SetStoreParameters();
  // The suffix is now _Control. Width and left are taken from the control at the time of writing,
  // while the string item in the same section writes its own value.
  EXPECT_EQ(Get(), "[panel_Control]\nParam_0=800\nParam_1=20\nParam_2=v\n");

  Put("[panel_Control]\nParam_0=333\n");
  store_.GetStoreParameters();
  // Unlike with a form, what is read goes into the items: 333 from the file for the width, and 20,
  // the control's left, for the key that is missing.
  EXPECT_EQ(store_.ParamItems().GetItem(0).Value(), TXnParamValue(int64_t{333}));
  EXPECT_EQ(store_.ParamItems().GetItem(1).Value(), TXnParamValue(int64_t{20}));
  EXPECT_EQ(control.width, 800) << "the caller applies the value";

  store_.SetParentControl(true);
  EXPECT_EQ(store_.Control(), nullptr);
}

TEST_F(ParamsStoreTest, EmptyNameSectionAndBadIndexesDoNothing) {
  FakeWindow form;
  store_.SetForm(&form);
  store_.ParamItems().Add(xnpkLeft);
  // The section name is still empty, so none of these four calls does anything, even with a valid
  // index and a form.
  store_.SetStoreParameters();
  store_.SetStoreParameter(0);
  store_.GetStoreParameters();
  store_.GetStoreParameter(0);
  EXPECT_FALSE(fs::exists(IniPath()));

  store_.SetNameSection("dlg");
  // The list has one item, so 0 is the only valid index; 1 is just past the end and -1 lies before
  // the start.
  store_.SetStoreParameter(1);
  store_.SetStoreParameter(-1);
  EXPECT_FALSE(fs::exists(IniPath()));
  Put("[dlg_Form]\nParam_0=99\n");
  store_.GetStoreParameter(1);
  store_.GetStoreParameter(-1);
  EXPECT_EQ(form.left, 20);
  // The valid index does read the 99, which shows that the two calls before it were turned away
  // for their index.
  store_.GetStoreParameter(0);
  EXPECT_EQ(form.left, 99);
}

TEST_F(ParamsStoreTest, SectionOperationsAndClearEmptyItem) {
  Put("[keep]\na=1\n[data]\nz=1\ny=2\nx=3\n");
  store_.SetNameSection("data");
  std::vector<std::string> keys = {"stale"};
  // The section is named by the argument as it stands, with no _Form added although ParentControl
  // is on. The list is replaced, so "stale" has to be gone, and the result is the number of keys.
  EXPECT_EQ(store_.ReadSection("DATA", &keys), 3);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "y", "x"}));
  // With no list to fill the result is 0, though the section has three keys.
  EXPECT_EQ(store_.ReadSection("data", nullptr), 0);
  store_.ClearSection("Data");
  EXPECT_EQ(Get(), "[keep]\na=1\n");

  auto& items = store_.ParamItems();
  items.Add(xnpkString, std::string(""));
  items.Add(xnpkString, std::string("x"), "keep1");
  items.Add(xnpkInteger, int64_t{0});
  items.Add(xnpkString, std::string(""));
  items.Add(xnpkString, std::string(""));
  // An integer 0 does not count as empty. The last two empty strings are neighbours, which a loop
  // that steps forward after each removal would clear only in part.
  store_.ClearEmptyItem();
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.GetItem(0).ParamName(), "keep1");
  EXPECT_EQ(items.GetItem(1).Value(), TXnParamValue(int64_t{0}));
}

TEST_F(ParamsStoreTest, ItemChangesAreReportedAndCryptNeedsAScrambler) {
  auto& items = store_.ParamItems();
  int changes = 0;
  items.OnItemChange = [&](TXnParamItem&) { ++changes; };
  TXnParamItem& item = items.Add();
  item.SetValue(int64_t{1});
  item.SetParamName("n");
  // One change is reported for the value and one for the name; adding the item is not reported.
  EXPECT_EQ(changes, 2);

  item.SetCrypt(true);
  // Without a scrambler the request has no effect and raises no error.
  EXPECT_FALSE(item.Crypt());
  TXnSCoder coder;
  store_.SetSCoder(&coder);
  item.SetCrypt(true);
  EXPECT_TRUE(item.Crypt());
  // Taking the scrambler away also ends Crypt on an item that already had it. The store is given
  // the address of a local here, and coder is destroyed before store_.
  store_.SetSCoder(nullptr);
  EXPECT_FALSE(item.Crypt());
}

// The page server's build reads lumgate.ini in the working directory and
// never creates or writes it.
class PageServerStoreTest : public ParamsStoreTest {
 protected:
  // The working directory belongs to the whole process, so the old one is saved here and TearDown
  // puts it back for later tests. The store is then switched from the check_ set by the base to
  // server_.
  void SetUp() override {
    ParamsStoreTest::SetUp();
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    store_.SetCheckIniFile(&server_);
    store_.SetParentControl(false);
    store_.SetUseName(true);
    store_.SetNameSection("params");
    for (const char* name : {"database", "hostname", "user_name", "gmt"})
      store_.ParamItems().Add(xnpkString, std::string(), name);
  }
  void TearDown() override { fs::current_path(old_cwd_); }
  std::string GatePath() const { return dir_ + "/lumgate.ini"; }

  TCheckIniFile server_{TCheckIniFile::Program::kPageServer};
  fs::path old_cwd_;
};

TEST_F(PageServerStoreTest, ReadsParamsFromTheWorkingDirectory) {
  std::ofstream(GatePath(), std::ios::binary)
      << "[PARAMS]\r\nDatabase=site\r\nHOSTNAME=127.0.0.1\r\ngmt=\r\n";
  // Nothing has called Activate or SetIniFile, so the store has the path worked out by itself.
  store_.GetStoreParameters();
  // The result is the folder joined with the file name, not the bare lumgate.ini.
  EXPECT_EQ(server_.IniFile(), GatePath());
  auto value = [&](int i) { return std::get<std::string>(store_.ParamItems().GetItem(i).Value()); };
  EXPECT_EQ(value(0), "site");
  EXPECT_EQ(value(1), "127.0.0.1");
  // user_name has no line and gmt has an empty one. Both give an empty string here only because
  // the items were added with empty values.
  EXPECT_EQ(value(2), "");
  EXPECT_EQ(value(3), "");
}

TEST_F(PageServerStoreTest, NeverCreatesOrWritesTheFile) {
  // The request to create is accepted but has no effect for this kind of program.
  server_.SetIfNotExist(ieCreate);
  server_.Activate();
  EXPECT_FALSE(server_.Exist());
  store_.GetStoreParameters();
  // The store's own writes and clears are dropped without an error, whereas writing through the
  // file returned by Open raises one.
  store_.SetStoreParameters();
  store_.ClearSection("params");
  EXPECT_FALSE(fs::exists(GatePath()));
  EXPECT_THROW(server_.Open().WriteString("params", "x", "y"), std::logic_error);
  EXPECT_FALSE(fs::exists(GatePath()));

  // The same again with a file present: the item now differs from the stored text, so a write that
  // got through would be visible.
  std::ofstream(GatePath(), std::ios::binary) << "[params]\ndatabase=a\n";
  store_.ParamItems().GetItem(0).SetValue(std::string("changed"));
  store_.SetStoreParameters();
  store_.ClearSection("params");
  std::ifstream in(GatePath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[params]\ndatabase=a\n");
}

TEST_F(PageServerStoreTest, GeometryStoreAndControlSuffixDoNotApply) {
  // Three sections hold the same key with different values, so the value that arrives tells which
  // section was read.
  std::ofstream(GatePath(), std::ios::binary)
      << "[params]\ndatabase=plain\n[params_Control]\ndatabase=suffixed\n"
         "[params_Form]\ndatabase=form\n";
  FakeWindow control;
  store_.SetControl(&control);
  store_.GetStoreParameters();
  // In the other stores a control leads to the _Control section; here the plain name is used even
  // with a control set.
  EXPECT_EQ(store_.ParamItems().GetItem(0).Value(), TXnParamValue(std::string("plain")));

  store_.ParamItems().GetItem(0).SetValue(std::string("untouched"));
  // With ParentControl on the store would deal with a form's section, but in this program it reads
  // nothing: the item keeps its value and takes neither "form" nor "plain".
  store_.SetParentControl(true);
  store_.GetStoreParameters();
  EXPECT_EQ(store_.ParamItems().GetItem(0).Value(), TXnParamValue(std::string("untouched")));
}

}  // namespace
}  // namespace lumen
