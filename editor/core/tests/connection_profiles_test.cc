/*
 * Checks the helpers that keep database connection profiles in an INI document. A profile goes
 * from a kind index and a list of values, through the coder and hex text, into a section named
 * after the profile, and back again. The golden files pin the written text, and the login's own
 * reader decodes a stored key, so a format change on one side only fails here. Saving and loading
 * use a coder set up by the same helper.
 */
#include "editor/core/admin/connection_profiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/authorization.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"

namespace lumen {
namespace {

// Binary mode keeps the line ends as stored, so the comparison covers them too. A file that does
// not open yields an empty string.
std::string Golden(const std::string& name) {
  std::ifstream in(std::string(LUMEN_EDITOR_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TXnSCoder CosCoder() {
  TXnSCoder c;
  c.SetCoder(xnctCosCode);
  return c;
}

TEST(ConnectionProfilesTest, KindTableDeclaresEveryParameterSet) {
  struct Case {
    int kind;
    const char* entry;
    const char* name;
    int params;
  } cases[] = {{0, "DB2", "DB2", 1},        {1, "MYSQL", "MYSQL", 5},
               {2, "MSSQL", "MSSQL", 6},    {3, "Interbase", "INTERBASE", 6},
               {4, "Oracle", "ORACLE", 0},  {5, "Informix", "INFORMIX", 4}};
  // The loop below indexes the table by kind, so a shorter table has to stop the test here.
  ASSERT_EQ(XnDbKinds().size(), 6u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(XnDbKinds()[c.kind].DriverEntry, c.entry);
    EXPECT_EQ(XnDbKinds()[c.kind].KindName, c.name);
    // The login shows the same names.
    EXPECT_EQ(TXnAuthorization::DBTypeNameOf(c.kind), c.name);
    TConnectParams params;
    ASSERT_TRUE(FillKindParams(c.kind, params));
    EXPECT_EQ(params.ConParameters().Count(), c.params);
  }
  TConnectParams params;
  FillKindParams(2, params);
  const TConParam& boolean = params.ConParameters().GetItem(5);
  EXPECT_EQ(boolean.ParamName(), "OS Authentication");
  EXPECT_EQ(boolean.ValueActive(), "True;False");
  EXPECT_EQ(boolean.DefValue(), "True");
  EXPECT_EQ(params.ConParameters().GetItem(4).ValueActive(), "DirtyRead;ReadCommited;RepeteableRead");
  // Kinds run from 0 to 5, so 6 is the first index past the table. The call must refuse before it
  // clears anything: the six MSSQL parameters are still there.
  EXPECT_FALSE(FillKindParams(6, params));
  EXPECT_EQ(params.ConParameters().Count(), 6);  // unchanged
}

TEST(ConnectionProfilesTest, HexCoding) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"pairs", "4142", "AB"},
      {"lower case", "6a6B", "jk"},
      {"odd length", "4", ""},
      {"stops at a bad pair", "41G242", "A"},
      {"empty", "", ""},
  };
  // In "41G242" the pair 41 gives A, G2 is no hex pair, and the good pair 42 after it is not
  // decoded.
  for (const Case& c : cases) EXPECT_EQ(DecHexString(c.in), c.out) << c.name;
  // The length 3 is needed because the text starts with a zero byte; without it the string would
  // be empty.
  EXPECT_EQ(EncHexString(std::string("\x00\xFFz", 3)), "00FF7A");
}

// Saving a new MYSQL profile A writes the exact layout the login reads.
TEST(ConnectionProfilesTest, SavedProfileMatchesGoldenFile) {
  const TXnSCoder coder = CosCoder();
  IniDocument doc;
  SaveProfile(doc, "A", {1, {"127.0.0.1", "lumen_site", "editor", "s3cret", "3306"}}, coder);
  SetDefaultConnection(doc, "A");
  EXPECT_EQ(doc.Serialize(), Golden("profile_mysql_a.ini"));

  for (const std::string& key : doc.ReadSection("connection_A")) {
    // The kind is stored as a plain number; the other keys hold hex text, two upper-case digits
    // for a byte.
    if (key == "dbtype") continue;
    const std::string value = doc.ReadString("connection_A", key, "");
    EXPECT_EQ(value.size() % 2, 0u) << key;
    EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
  }
}

TEST(ConnectionProfilesTest, ReadsBackWhatItWroteAndWhatTheLoginReads) {
  const TXnSCoder coder = CosCoder();
  const IniDocument doc = IniDocument::Parse(Golden("profile_mysql_a.ini"));
  const TXnProfileValues v = LoadProfile(doc, "A", coder);
  EXPECT_EQ(v.DbType, 1);
  EXPECT_EQ(v.Values, (std::vector<std::string>{"127.0.0.1", "lumen_site", "editor", "s3cret", "3306"}));
  EXPECT_EQ(DefaultConnection(doc), "A");

  // The login decodes the same keys with its own reader.
  TXnAuthorization auth;
  // Reading reverses saving: the hex text is decoded first, then decrypted.
  EXPECT_EQ(coder.Decrypt(auth.DecHexStr(doc.ReadString("connection_A", "password", ""))), "s3cret");

  // The MSSQL kind stores its choices as the chosen entry's text.
  IniDocument ms;
  SaveProfile(ms, "M", {2, {"h", "d", "u", "p", "DirtyRead", "False"}}, coder);
  EXPECT_EQ(ms.Serialize(), Golden("profile_mssql_m.ini"));
  EXPECT_EQ(LoadProfile(ms, "M", coder).Values[4], "DirtyRead");
}

TEST(ConnectionProfilesTest, MissingAndBadKinds) {
  const TXnSCoder coder = CosCoder();
  IniDocument doc = IniDocument::Parse("[connection_x]\nHostname=\n[connection_y]\ndbtype=abc\n"
                                       "[connection_z]\ndbtype=9\n");
  // Three different outcomes: no dbtype gives -1, a dbtype that is no number throws, and a number
  // outside the table is kept but brings no values.
  EXPECT_EQ(LoadProfile(doc, "x", coder).DbType, -1);
  EXPECT_THROW(LoadProfile(doc, "y", coder), std::invalid_argument);
  const TXnProfileValues z = LoadProfile(doc, "z", coder);
  EXPECT_EQ(z.DbType, 9);
  EXPECT_TRUE(z.Values.empty());
  // A missing key loads an empty value.
  doc.WriteString("connection_x", "dbtype", "1");
  EXPECT_EQ(LoadProfile(doc, "x", coder).Values, (std::vector<std::string>{"", "", "", "", ""}));
}

}  // namespace
}  // namespace lumen
