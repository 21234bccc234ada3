/*
 * Checks the table scripts and the text generated from them, at three depths. Some tests look only
 * at strings: the entry lists, the layout, the messages for refused options and the suggested file
 * name. Others load a schema into a scratch database and compare what information_schema reports
 * with a golden text file, so a difference in formatting alone does not matter there. One test
 * compares whole generated scripts with golden files byte for byte. Golden files are read through
 * ReadFile and GoldenPath, and AllTicked supplies options with the full table list of one side.
 */
#include "foundation/schema_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/hex_runtime.h"
#include "foundation/scrambler.h"
#include "foundation/text_helpers.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// Binary mode keeps the CR LF pairs as they are on disk, which the byte-for-byte comparison
// depends on. An unreadable file throws, so a missing golden file is reported as such and not
// compared as an empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string GoldenPath(const std::string& name) {
  return std::string(LUMEN_FOUNDATION_TEST_DIR) + "/golden/" + name;
}

// The "C ..." and "K ..." lines of a golden schema file.
std::vector<std::string> ExpectedSchema(const std::string& name) {
  // The order of the lines in the golden file matters: the result is compared element by element
  // with ActualSchema, so the file has to list columns first, then indexes, in the sort order used
  // there.
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(GoldenPath(name)));
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') lines.push_back(l);
  return lines;
}

// The same lines read from information_schema, in byte order of the table
// names (the server's collation would sort them differently with and
// without a suffix); `suffix` is checked on every table name and removed.
std::vector<std::string> ActualSchema(const testing::ScratchDatabase& db,
                                      const std::string& suffix) {
  // Holds the sort keys next to the finished line. They cannot be taken from the line itself: as
  // text, position 10 would sort before position 2.
  struct Row {
    char kind;
    std::string table;
    std::string index;  // "" for columns
    int position;       // ordinal position or place in the index
    std::string line;
  };
  std::vector<Row> rows;
  // Takes the row by value because it edits it. `table` refers to row[0], so cutting the suffix
  // there changes both the printed line and the sort key. With suffix "_s1", a row starting
  // "back_s1", "id" becomes the line "C back|id|...".
  auto add = [&](char kind, std::vector<std::string> row, std::string index, int position) {
    std::string& table = row[0];
    EXPECT_TRUE(table.size() > suffix.size() &&
                table.compare(table.size() - suffix.size(), suffix.size(), suffix) == 0)
        << table;
    table.resize(table.size() - suffix.size());
    std::string line(1, kind);
    line += ' ';
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i];
    rows.push_back(Row{kind, row[0], std::move(index), position, line});
  };
  // ifnull keeps a column without a default, shown as (none), apart from one whose default is an
  // empty string.
  for (auto& row : db.Query(
           "select TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
           "ifnull(COLUMN_DEFAULT, '(none)'), COLUMN_KEY, EXTRA, ORDINAL_POSITION "
           "from information_schema.COLUMNS where TABLE_SCHEMA = database()")) {
    // The ordinal position only orders the rows. It is taken off before the line is built, so it
    // does not appear in the golden text.
    int position = std::stoi(row.back());
    row.pop_back();
    add('C', std::move(row), "", position);
  }
  // Here the row is copied, not moved, since the other arguments of the same call still read
  // row[1] and row[3]. The place in the index stays in the printed line, unlike the ordinal
  // position of a column.
  for (auto& row : db.Query(
           "select TABLE_NAME, INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, COLUMN_NAME "
           "from information_schema.STATISTICS where TABLE_SCHEMA = database()"))
    add('K', row, row[1], std::stoi(row[3]));
  // 'C' is less than 'K', so the columns of the whole schema come before the first index.
  // std::string compares bytes, which makes the order independent of the server.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return std::tie(a.kind, a.table, a.index, a.position) <
           std::tie(b.kind, b.table, b.index, b.position);
  });
  std::vector<std::string> lines;
  for (const Row& r : rows) lines.push_back(r.line);
  return lines;
}

// Options not set here keep their defaults; the tests change only those they are about.
SchemaScriptOptions AllTicked(SchemaSide side) {
  SchemaScriptOptions o;
  o.ticked = SchemaTableEntries(side);
  return o;
}

TEST(SchemaTables, ListsHoldEveryTableInListOrder) {
  // The order is part of the contract, as the generator writes tables in list order whatever the
  // order of the ticks. The lists hold 12 local and 44 server entries, numbers that later tests
  // rely on.
  EXPECT_EQ(SchemaTableEntries(SchemaSide::kLocal),
            (std::vector<std::string>{"Adml", "Blb", "Contexts", "Empl", "Groups", "Rtree",
                                      "SavedForms", "SearchRequest", "Stat", "Used", "UserGroups",
                                      "Users"}));
  EXPECT_EQ(SchemaTableEntries(SchemaSide::kServer),
            (std::vector<std::string>{
                "Back", "CharLang", "FormAction", "GalleryDetail", "GalleryName", "GalleryText", "GalleryTextListed", "Groups",
                "HtmlCode", "IndexPage", "Links", "MenuStruc", "MenuTmpl", "Meta", "Page", "Pict",
                "SavedForms", "Search", "SearchBits", "SearchCount", "SearchField", "SearchGen", "SearchGram", "SearchIndexed",
                "SearchPost", "SearchRequest", "SearchShown", "SearchTmpl", "SearchWord", "SiteStruc",
                "SiteStrucd", "Stat", "Text", "TextTmpl", "Tmpl", "TrafficIn", "TrafficOut",
                "UniqueNum", "Used", "UserGroups", "Users", "Votes", "VotesField", "WebObject"}));
  EXPECT_EQ(SchemaCharsets().size(), 36u);
  EXPECT_EQ(SchemaReservedWords().size(), 225u);

  // Every script creates the table its entry names and ends as the
  // generator expects.
  for (SchemaSide side : {SchemaSide::kLocal, SchemaSide::kServer}) {
    for (const std::string& entry : SchemaTableEntries(side)) {
      std::vector<std::string> lines = SchemaTableScript(side, entry);
      // Has to be an ASSERT, because lines[0] is read below and an unknown entry gives an empty
      // script.
      ASSERT_GE(lines.size(), 3u) << entry;
      // The closing back quote is added in the next statement, after the suffix. For the server
      // entry "Back" the expected first line is "CREATE TABLE IF NOT EXISTS `back<#suffix>` (".
      // The <#...> marks are still in place at this level; GenerateSchemaScript replaces them.
      std::string name = "`" + LowerAscii(entry) + (side == SchemaSide::kServer ? "<#suffix>" : "");
      EXPECT_EQ(lines[0], "CREATE TABLE IF NOT EXISTS " + name + "` (") << entry;
      // The closing line is looked for anywhere in the script, not just at its end, because an
      // entry can carry further statements, such as the insert of the default user for Empl.
      bool closed = false;
      for (const std::string& l : lines)
        closed = closed || l == ") ENGINE=MyISAM DEFAULT CHARSET=<#charset>;";
      EXPECT_TRUE(closed) << entry;
    }
  }
  // "back" is on the server list only, so the local lookup finds nothing and returns an empty
  // script without throwing. The second check shows that letter case does not matter in a lookup.
  EXPECT_TRUE(SchemaTableScript(SchemaSide::kLocal, "back").empty());
  EXPECT_EQ(SchemaTableScript(SchemaSide::kServer, "BACK"),
            SchemaTableScript(SchemaSide::kServer, "Back"));
}

TEST(SchemaTables, LocalScriptBuildsTheExpectedTablesAndDefaultRows) {
  testing::ScratchDatabase db;
  testing::LoadLocalSchema(db);
  EXPECT_EQ(ActualSchema(db, ""), ExpectedSchema("local_schema.txt"));

  EXPECT_EQ(db.Query("select id,label,fkr,fke,priv,stat from adml order by id"),
            (std::vector<std::vector<std::string>>{
                {"1", "Connection", "0", "1", "authent", "y"},
                {"2", "Administrator", "0", "1", "adm", "y"},
                {"3", "Preferences", "0", "1", "sitepref", "y"},
                {"4", "Edit CSS Style Table", "0", "1", "sitecss", "y"}}));
  auto empl = db.Query(
      "select id,label,id_fk_rtree,firstname,middlename,lastname,lg,psw from empl");
  // Stops the test unless there is exactly one user, since empl[0] is read next. The password is
  // the last selected column and is left out of the plain comparison, because it is stored
  // scrambled and is checked on its own.
  ASSERT_EQ(empl.size(), 1u);
  EXPECT_EQ(std::vector<std::string>(empl[0].begin(), empl[0].end() - 1),
            (std::vector<std::string>{"1", "", "0", "", "", "Webmaster", "webmaster"}));
  const std::string psw = empl[0].back();
  // Two hex digits for each byte, and scrambling keeps the length, so 18 digits stand for a
  // password of 9 characters.
  EXPECT_EQ(psw.size(), 18u);
  // Decoding and encoding again gives upper-case digits, so a value stored in lower case would
  // differ here.
  EXPECT_EQ(psw, TXnHexRuntime::StringToHex(TXnHexRuntime::HexToString(psw))) << "upper-case hex";
  // A fresh coder uses another code and identity tables. Both calls are needed before it can read
  // what the script stored.
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  coder.SetDefaultCryptTable();
  EXPECT_EQ(coder.Decrypt(TXnHexRuntime::HexToString(psw)), kDefaultEditorPassword);
}

TEST(SchemaTables, ServerScriptBuildsTheExpectedTablesWithTheSuffix) {
  testing::ScratchDatabase db;
  testing::LoadServerSchema(db, "_s1");
  // The backslash makes the underscore literal; a bare one in LIKE would match any character. 44
  // is the length of the server list, so each entry must have produced one suffixed table.
  EXPECT_EQ(db.Scalar("select count(*) from information_schema.TABLES "
                      "where TABLE_SCHEMA = database() and TABLE_NAME like '%\\_s1'"),
            "44");
  EXPECT_EQ(ActualSchema(db, "_s1"), ExpectedSchema("server_schema.txt"));
}

TEST(SchemaTables, MendedKeysTakeRoutineData) {
  testing::ScratchDatabase db;
  // Both sides share one database here. Names such as stat and users are on both lists, and the
  // scripts create a table only if it does not exist yet, so the order of these two loads decides
  // which definition the inserts below meet.
  testing::LoadServerSchema(db);
  testing::LoadLocalSchema(db);
  // A menu, a menu template and a searched text of several parts, a
  // folder with more than 127 objects, an IPv6 visitor, a long address.
  for (int q = 1; q <= 3; ++q) {
    // The three rows of each table share an id and differ in queue. A unique key on id alone would
    // refuse the second one.
    std::string part = std::to_string(q);
    db.Exec("insert into menustruc (id,name,menu,queue,v) values (7,'m','x'," + part + ",1)");
    db.Exec("insert into menutmpl (id,name,menutmpl,queue,v) values (7,'t','x'," + part + ",1)");
    db.Exec("insert into search (id,mode,text,textv,queue) values (9,'t','a','A'," + part + ")");
  }
  EXPECT_EQ(db.Scalar("select count(*) from menustruc where id = 7"), "3");
  EXPECT_EQ(db.Scalar("select count(*) from menutmpl where id = 7"), "3");
  EXPECT_EQ(db.Scalar("select textv from search where id = 9 and queue = 3"), "A");
  // 300 fits neither a signed nor an unsigned one-byte column. The value is read back because a
  // server that is not in strict mode stores a clamped number instead of failing.
  db.Exec("insert into rtree (label,name,level,queue,vers) values ('item','x',300,300,1)");
  EXPECT_EQ(db.Scalar("select level from rtree where name = 'x'"), "300");
  // 45 characters, the longest text form of an IPv6 address: six groups of "ffff:" make 30 and the
  // dotted part adds 15. Reading it back would show a shortened value.
  const std::string ipv6 = "ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255";
  db.Exec("insert into stat (id,remoteaddressf) values (1,'" + ipv6 + "')");
  EXPECT_EQ(db.Scalar("select remoteaddressf from stat"), ipv6);
  // 60 + 1 + 60 + 12 = 133 characters, used for both the login and the email column.
  const std::string mail = std::string(60, 'a') + "@" + std::string(60, 'b') + ".example.org";
  db.Exec("insert into users (id,login,email) values (1,'" + mail + "','" + mail + "')");
  EXPECT_EQ(db.Scalar("select concat(login,'|',email) from users"), mail + "|" + mail);
}

TEST(SchemaScript, GeneratedTextMatchesTheGoldenFilesByteForByte) {
  // Between them the two cases cover the database lines and the suffix (server) and a script with
  // neither (local). A deliberate change of the generator or of a table script needs new golden
  // files.
  SchemaScriptOptions server = AllTicked(SchemaSide::kServer);
  server.create_database = true;
  server.database_name = "lumsite";
  server.charset = "cp1251";
  server.use_suffix = true;
  server.suffix = "_s1";
  SchemaScriptOptions local = AllTicked(SchemaSide::kLocal);
  local.charset = "cp1251";
  struct Case {
    SchemaSide side;
    const SchemaScriptOptions* options;
    const char* golden;
  } cases[] = {{SchemaSide::kServer, &server, "server_cp1251_s1.sql"},
               {SchemaSide::kLocal, &local, "local_cp1251.sql"}};
  for (const Case& c : cases) {
    std::string actual = GenerateSchemaScript(c.side, *c.options);
    std::string expected = ReadFile(GoldenPath(c.golden));
    // Comparing by hand keeps two whole scripts out of the test log. The temporary stream is
    // closed at the end of its statement, so the .actual file is complete when the failure is
    // reported, and the loop goes on to the other case.
    if (actual != expected) {
      std::ofstream(std::string(c.golden) + ".actual", std::ios::binary) << actual;
      ADD_FAILURE() << c.golden << " differs; the generated text is in " << c.golden
                    << ".actual in the test's working directory";
    }
  }
}

TEST(SchemaScript, LayoutOfTheGeneratedText) {
  SchemaScriptOptions o;
  // The ticks are in reverse order and include an unknown name, which must be skipped without an
  // error.
  o.ticked = {"Users", "Back", "nosuchtable"};  // list order wins
  std::string server = GenerateSchemaScript(SchemaSide::kServer, o);
  // rfind with position 0 can match only at the very start, so this is a "starts with" test.
  EXPECT_EQ(server.rfind("\r\n/* Back */\r\nCREATE TABLE IF NOT EXISTS `back` (\r\n", 0), 0u)
      << "starts with an empty line; no suffix gives bare names";
  EXPECT_LT(server.find("/* Back */"), server.find("/* Users */"));
  EXPECT_EQ(server.find("nosuchtable"), std::string::npos);
  EXPECT_EQ(server.find("<#"), std::string::npos);
  // Reading server[p - 1] is in range because the text starts with CR LF, which puts the first
  // line feed at index 1.
  for (size_t p = server.find('\n'); p != std::string::npos; p = server.find('\n', p + 1))
    EXPECT_EQ(server[p - 1], '\r') << "every line ends in CR LF";
  EXPECT_EQ(server.substr(server.size() - 2), "\r\n");

  o.use_suffix = true;
  o.suffix = "_s1";
  EXPECT_NE(GenerateSchemaScript(SchemaSide::kServer, o)
                .find("CREATE TABLE IF NOT EXISTS `back_s1` (\r\n"),
            std::string::npos);

  // Nothing ticked: only the database lines.
  SchemaScriptOptions none;
  // An empty selection is not an error. With the database box ticked the script still creates the
  // database and switches to it.
  EXPECT_EQ(GenerateSchemaScript(SchemaSide::kLocal, none), "");
  none.create_database = true;
  none.database_name = "site";
  EXPECT_EQ(GenerateSchemaScript(SchemaSide::kLocal, none),
            "CREATE DATABASE IF NOT EXISTS site;\r\nUSE site;\r\n");

  // utf8: every closing line names it.
  SchemaScriptOptions utf = AllTicked(SchemaSide::kLocal);
  utf.charset = "utf8";
  std::string text = GenerateSchemaScript(SchemaSide::kLocal, utf);
  size_t closings = 0;
  // The count must equal the 12 entries of the local list, one closing line for each table.
  for (size_t p = text.find(") ENGINE=MyISAM DEFAULT CHARSET=utf8;\r\n"); p != std::string::npos;
       p = text.find(") ENGINE=MyISAM DEFAULT CHARSET=utf8;\r\n", p + 1))
    ++closings;
  EXPECT_EQ(closings, 12u);
  EXPECT_EQ(text.find("latin1"), std::string::npos);

  // A charset name that is not known is refused with an exception and is not written into the
  // script.
  utf.charset = "klingon";
  EXPECT_THROW(GenerateSchemaScript(SchemaSide::kLocal, utf), std::invalid_argument);
}

// Ties the two entry points together: whatever ValidateSchemaScript reports with a message,
// GenerateSchemaScript must refuse with invalid_argument, and an empty message means it must
// succeed. No table is ticked, so only the name and the suffix decide the result.
TEST(SchemaScript, Validation) {
  struct Case {
    const char* what;
    SchemaSide side;
    bool create_database;
    std::string name;
    bool use_suffix;
    std::string suffix;
    const char* message;
  } cases[] = {
      {"plain name", SchemaSide::kLocal, true, "site", false, "", ""},
      {"empty name", SchemaSide::kLocal, true, "", false, "", "Empty Database Name!"},
      {"reserved in any case", SchemaSide::kLocal, true, "Select", false, "", "Reserved Word!"},
      {"reserved, last of the list", SchemaSide::kLocal, true, "ZEROFILL", false, "",
       "Reserved Word!"},
      {"reserved word inside a name", SchemaSide::kLocal, true, "selection", false, "", ""},
      {"blank", SchemaSide::kLocal, true, "my site", false, "", "Restricted Symbol!"},
      {"full stop", SchemaSide::kServer, true, "a.b", false, "", "Restricted Symbol!"},
      {"semicolon", SchemaSide::kLocal, true, "a;drop", false, "", "Restricted Symbol!"},
      {"colon", SchemaSide::kLocal, true, "a:b", false, "", "Restricted Symbol!"},
      {"comma", SchemaSide::kLocal, true, "a,b", false, "", "Restricted Symbol!"},
      {"byte 192", SchemaSide::kLocal, true, "a\xC0", false, "", "Restricted Symbol!"},
      {"byte 255", SchemaSide::kLocal, true, "a\xFF", false, "", "Restricted Symbol!"},
      {"byte 191 is allowed", SchemaSide::kLocal, true, "a\xBF", false, "", ""},
      {"line feed", SchemaSide::kLocal, true, "a\nb", false, "", "Restricted Symbol!"},
      {"back quote", SchemaSide::kLocal, true, "a`b", false, "", "Restricted Symbol!"},
      {"name ignored without the box", SchemaSide::kLocal, false, "my site", false, "", ""},
      {"suffix with a full stop", SchemaSide::kServer, false, "", true, "_s.1",
       "Restricted Symbol!"},
      {"suffix with a back quote", SchemaSide::kServer, false, "", true, "s`",
       "Restricted Symbol!"},
      {"empty suffix", SchemaSide::kServer, false, "", true, "", ""},
      {"suffix ignored without the box", SchemaSide::kServer, false, "", false, "a b", ""},
      {"suffix ignored on the local side", SchemaSide::kLocal, false, "", true, "a b", ""},
      {"name is checked first", SchemaSide::kServer, true, "", true, "a b",
       "Empty Database Name!"},
  };
  for (const Case& c : cases) {
    SchemaScriptOptions o;
    o.create_database = c.create_database;
    o.database_name = c.name;
    o.use_suffix = c.use_suffix;
    o.suffix = c.suffix;
    EXPECT_EQ(ValidateSchemaScript(c.side, o), c.message) << c.what;
    // Tests the first character, so "" selects the branch that expects no exception.
    if (*c.message)
      EXPECT_THROW(GenerateSchemaScript(c.side, o), std::invalid_argument) << c.what;
    else
      EXPECT_NO_THROW(GenerateSchemaScript(c.side, o)) << c.what;
  }
}

TEST(SchemaScript, DefaultPasswordIsASettingThatIsNeverCut) {
  SchemaScriptOptions o;
  o.ticked = {"Empl"};
  // Exactly 16 characters, the longest password accepted. It becomes 32 hex digits.
  o.default_password = "sixteen-chars-ok";
  std::string text = GenerateSchemaScript(SchemaSide::kLocal, o);
  EXPECT_NE(text.find("'webmaster','" + ScrambledEditorPassword("sixteen-chars-ok") + "');"),
            std::string::npos);
  EXPECT_EQ(ScrambledEditorPassword("sixteen-chars-ok").size(), 32u);

  // 17 characters, an empty password and one with a zero byte are refused. The explicit length 3
  // is needed, since the literal alone would end at the zero byte.
  for (std::string bad : {std::string("seventeen-chars-x"), std::string(), std::string("a\0b", 3)}) {
    o.default_password = bad;
    EXPECT_THROW(GenerateSchemaScript(SchemaSide::kLocal, o), std::invalid_argument) << bad;
  }
  // Tables without the default user do not need the password.
  o.ticked = {"Adml"};
  EXPECT_NO_THROW(GenerateSchemaScript(SchemaSide::kLocal, o));
}

TEST(SchemaScript, SuggestedFileName) {
  SchemaScriptOptions o;
  // The base is the database name if the database box is ticked, otherwise "sqlscript". On the
  // server side an underscore and the suffix follow, so "s1" gives "sqlscript_s1"; the local side
  // ignores the suffix.
  EXPECT_EQ(SuggestedSchemaFileName(SchemaSide::kLocal, o), "sqlscript");
  o.use_suffix = true;
  o.suffix = "s1";
  EXPECT_EQ(SuggestedSchemaFileName(SchemaSide::kLocal, o), "sqlscript");
  EXPECT_EQ(SuggestedSchemaFileName(SchemaSide::kServer, o), "sqlscript_s1");
  o.create_database = true;
  o.database_name = "site";
  EXPECT_EQ(SuggestedSchemaFileName(SchemaSide::kServer, o), "site_s1");
}

}  // namespace
}  // namespace lumen
