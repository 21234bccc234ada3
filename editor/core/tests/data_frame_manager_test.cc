/*
 * Follows an edited object between the form, the data frame and the database. A manager packs its
 * typed items into one string of tagged elements, the blob exchange splits that string into rows
 * of blb, and rtree holds the name, status and version. Every item keeps a mirror of its loaded
 * value, and differences from it set a flag in a shared register. Tests load first, then change
 * values through IsModif, then save, because the mirrors and the object row come from the load.
 * One test uses the other mode, where items map to columns, and the last one checks the editor's
 * numbering tables.
 */
#include "editor/core/binding/data_frame_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/binding/field_list_lang.h"
#include "editor/core/binding/modif_warn.h"
#include "foundation/blob_exchange.h"
#include "foundation/connect_params.h"
#include "foundation/field_language.h"
#include "foundation/partition_string.h"
#include "foundation/run.h"
#include "foundation/schema_scripts.h"
#include "foundation/tag_utils.h"
#include "foundation/testing/blob_exchange_fixture.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

constexpr int kMetaPreset = 2;  // the blb preset the frames select before loading
// A fixed clock makes the values filled in for missing dates exact enough to compare.
const CivilDateTime kFixedNow{2026, 3, 14, 15, 9, 26, 535};

// A label starts with the language code, as in "ru Russian"; that code is what the manager
// matches.
class FakeLangList : public TXnLangListSource {
 public:
  std::vector<std::string> labels;
  int LangCount() const override { return static_cast<int>(labels.size()); }
  std::string LangLabel(int index) const override { return labels.at(static_cast<size_t>(index)); }
};

// A manager wired as a frame wires it, on a local database made by the
// schema scripts.
class DataFrameManagerTest : public ::testing::Test {
 public:
  // The order counts: the schema has to exist before the runner is used, the presets have to be
  // set before one is picked by index, and the register needs its items before a manager flags one
  // of them.
  DataFrameManagerTest() {
    testing::LoadLocalSchema(db_);
    blob_testing::ConnectRunner(run_, params_, db_);
    blob_.SetXnRun(&run_);
    blob_.SetParamsCollection(StandardBlobPresets());
    blob_.SetParamsFromIndex(kMetaPreset);
    SetupDataModuleModifItems(warn_);
    Wire(dfm_);
  }

  // The manager gets pointers, not copies. Managers wired here share one connection, one blob
  // exchange and one register, so a flag raised by one of them is visible to the whole test.
  void Wire(TXnDataFrameManager& m) {
    m.XnRun = &run_;
    m.TagUtils = &tags_;
    m.XnBlob = &blob_;
    m.PartitionString = &splitter_;
    m.ModifWarn = &warn_;
    m.ModifWarnIndex = xnmiMetaDescription;
    m.SetClock([] { return kFixedNow; });
  }

  // A new object row of `type`, version 1, with no data yet.
  int NewObject(const std::string& name, const std::string& type, int id = 11) {
    // The name goes into the statement as it is, so it must not hold a quote. Tests that add blb
    // rows by hand write the default id 11 into them.
    db_.Exec("insert into rtree (id, label, id_fk_rtree, name, type, sst, level, queue, vers) values (" +
             std::to_string(id) + ", 'item', 1, '" + name + "', '" + type + "', '', 1, 1, 1)");
    return id;
  }

  std::string Row(int id, const std::string& column) const {
    return db_.Scalar("select " + column + " from rtree where id = " + std::to_string(id));
  }
  // A long value lies in several rows, and only the queue order puts the pieces back together.
  std::string StoredData(int id, const std::string& label) const {
    std::string joined;
    for (const auto& row : db_.Query("select blb from blb where id_fk_rtree = " + std::to_string(id) +
                                     " and label = '" + label + "' order by queue"))
      joined += row[0];
    return joined;
  }

  // Members are destroyed in reverse order, so the manager at the end goes before the objects it
  // points to. Keep it last.
  testing::ScratchDatabase db_;
  TConnectParams params_;
  TConnectParams refused_;  // a port where nothing listens
  TXnRun run_;
  TXnTagUtils tags_;
  TXnBlobDataExchange blob_;
  TPartitionString splitter_;
  TXnModifWarn warn_;
  TXnDataFrameManager dfm_;
};

bool Flagged(const TXnModifWarn& warn, int index) { return warn.ModifItems().GetItem(index).Modif; }

TEST_F(DataFrameManagerTest, WritesElementsInItemOrderWithLanguageSubElements) {
  dfm_.DataFrame().Add("linkid", xndmfInteger).SetData(12);
  dfm_.DataFrame().Add("delay", xndmfInteger).SetData(5);
  dfm_.DataFrame().Add("action", xndmfBoolean).SetData(true);
  dfm_.DataToString();
  // Elements follow the order in which the items were added, not their names or types.
  EXPECT_EQ(dfm_.DataString(), "<linkid>12</linkid><delay>5</delay><action>true</action>");

  // Sub-elements take the item's tag plus a two-digit index. The attribute c holds their number
  // and i the language.
  TXnDFMItem& lang = dfm_.DataFrame().Add("lang", xndmfString);
  lang.SetData(std::string("base"));
  lang.SubDataFrame.Add().SetupData(std::string("Hello"));
  lang.SubDataFrame.GetItem(0).Ident = 14;  // English
  // An empty translation is still written. Leaving it out would make the count of 2 wrong for the
  // reader.
  lang.SubDataFrame.Add().SetupData(std::string(""));
  lang.SubDataFrame.GetItem(1).Ident = 41;  // Russian
  // An item whose value was never set writes an empty element.
  dfm_.DataFrame().Add("empty", xndmfString);
  dfm_.DataToString();
  EXPECT_EQ(dfm_.DataString(),
            "<linkid>12</linkid><delay>5</delay><action>true</action>"
            "<lang c=\"2\">base</lang><lang00 i=\"14\">Hello</lang00><lang01 i=\"41\"></lang01>"
            "<empty></empty>");
}

TEST_F(DataFrameManagerTest, DateTimeTextFormsRoundTrip) {
  struct Case {
    const char* name;
    TXnDMFType type;
    CivilDateTime value;
    const char* text;
  };
  // Milliseconds take at least two digits and grow to three: 6 gives 06, 250 gives 250. A time
  // alone writes its hour without a leading zero, while a date-time pads it, so 9:05 and 03:04 are
  // both right.
  const Case cases[] = {
      {"date-time with milliseconds", xndmfDateTime, {2024, 2, 29, 23, 59, 58, 123}, "2024-02-29 23:59:58:123"},
      {"date-time, two-digit ms", xndmfDateTime, {1999, 1, 2, 3, 4, 5, 6}, "1999-01-02 03:04:05:06"},
      {"date", xndmfDate, {2026, 12, 1, 0, 0, 0, 0}, "2026-12-01"},
      {"time without leading zero", xndmfTime, {0, 0, 0, 9, 5, 7, 0}, "9:05:07:00"},
      {"afternoon time", xndmfTime, {0, 0, 0, 17, 45, 0, 250}, "17:45:00:250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DateTimeToString(c.value, c.type), c.text);
    EXPECT_EQ(dfm_.StringToDateTime(c.text, c.type), c.value);
  }
  // Both texts have the right shape; it is the calendar and the clock range that refuse them.
  EXPECT_THROW(dfm_.StringToDateTime("2023-02-30 00:00:00:00", xndmfDateTime), std::invalid_argument);
  EXPECT_THROW(dfm_.StringToDateTime("25:00:00:00", xndmfTime), std::invalid_argument);
  // Splitting the text needs the helper. Without it a time becomes the default value instead of an
  // error, and a type that is no date at all gives the current time.
  dfm_.PartitionString = nullptr;
  EXPECT_EQ(dfm_.StringToDateTime("9:05:07:00", xndmfTime), CivilDateTime{});
  EXPECT_EQ(dfm_.StringToDateTime("anything", xndmfString), kFixedNow);
}

TEST_F(DataFrameManagerTest, ReaderMatchesWholeNamesAndFillsMissingValues) {
  TXnDataFrameManager& m = dfm_;
  m.DataFrame().Add("lang", xndmfString);
  m.DataFrame().Add("count", xndmfInteger);
  m.DataFrame().Add("flag", xndmfBoolean);
  m.DataFrame().Add("stamp", xndmfDateTime);
  m.DataFrame().Add("day", xndmfDate);
  // lang00 and lang01 stand before lang: only the element named lang whole
  // gives the item its value. c="3" with two sub-elements leaves the third
  // with its missing value and language 0.
  const int id = NewObject("x", "htmetadesc");
  // The label has to equal the object's type, because the load looks for the rows under it.
  db_.Exec("insert into blb (id, label, id_fk_rtree, blb, queue) values (1, 'htmetadesc', 11, "
           "'<lang00 i=\"14\">en</lang00><lang01 i=\"41\">ru</lang01><lang c=\"3\">main</lang>"
           "<count>x12</count><flag>TRUE</flag><other>ignored</other>', 1)");
  m.GetDataFromBase(id);
  ASSERT_TRUE(m.BlobExist());
  const TXnDFMItem& lang = m.DataFrame().GetItem(0);
  EXPECT_EQ(std::get<std::string>(lang.Data()), "main");
  ASSERT_EQ(lang.SubDataFrame.Count(), 3);
  EXPECT_EQ(std::get<std::string>(lang.SubDataFrame.GetItem(0).Data()), "en");
  EXPECT_EQ(lang.SubDataFrame.GetItem(0).Ident, 14);
  EXPECT_EQ(lang.SubDataFrame.GetItem(1).Ident, 41);
  EXPECT_EQ(std::get<std::string>(lang.SubDataFrame.GetItem(2).Data()), "");
  EXPECT_EQ(lang.SubDataFrame.GetItem(2).Ident, 0);
  EXPECT_EQ(std::get<int>(m.DataFrame().GetItem(1).Data()), 0) << "a count that is not a number";
  EXPECT_TRUE(std::get<bool>(m.DataFrame().GetItem(2).Data())) << "TRUE in any letter case";
  EXPECT_EQ(std::get<CivilDateTime>(m.DataFrame().GetItem(3).Data()), kFixedNow);
  // A missing date takes the current day with the time of day set to zero, unlike the date-time
  // above.
  EXPECT_EQ(std::get<CivilDateTime>(m.DataFrame().GetItem(4).Data()), (CivilDateTime{2026, 3, 14, 0, 0, 0, 0}));
  EXPECT_FALSE(m.IsModif()) << "a load leaves every mirror equal to its value";
}

TEST_F(DataFrameManagerTest, SubElementSuffixGrowsPastItsLength) {
  TXnDFMItem& item = dfm_.DataFrame().Add("t", xndmfInteger);
  // Indexes run to 100, one past what two digits hold. No language is set, so i shows the default
  // of -1.
  for (int j = 0; j < 101; ++j) item.SubDataFrame.Add().SetupData(j);
  dfm_.DataToString();
  const std::string& s = dfm_.DataString();
  EXPECT_NE(s.find("<t99 i=\"-1\">99</t99><t100 i=\"-1\">100</t100>"), std::string::npos);
  // Parses the string that was just packed. The suffix t100 must not be mistaken for t10 followed
  // by something else.
  dfm_.StringToData();
  ASSERT_EQ(dfm_.DataFrame().GetItem(0).SubDataFrame.Count(), 101);
  EXPECT_EQ(std::get<int>(dfm_.DataFrame().GetItem(0).SubDataFrame.GetItem(100).Data()), 100);
}

// The whole road of an edit: load an object without data, change values and
// the name in the single-byte code page, save, load again in a new manager.
TEST_F(DataFrameManagerTest, LoadEditSaveWithVersioning) {
  // The bytes lie outside ASCII, so a conversion to another encoding on the way would show in the
  // hex check below.
  const std::string name = "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5";  // a Cyrillic word in windows-1251
  const int id = NewObject("Description 1", "htmetadesc");
  // Handlers receive only an item's index, and the reader matches tags, so both managers need the
  // same items in the same order.
  auto bind = [](TXnDataFrameManager& m) {
    m.DataFrame().Add("desc", xndmfStrings);
    m.DataFrame().Add("count", xndmfInteger);
    m.DataFrame().Add("on", xndmfBoolean);
    m.DataFrame().Add("when", xndmfDate);
  };
  bind(dfm_);
  int shown = 0;
  // Counts the handler calls, which must stay at 0 while the object has no stored data.
  dfm_.OnToForm = [&](int, const TXnDFMValue&, TXnDMFType, TXnDataFrameManager&) { ++shown; };
  dfm_.GetDataFromBase(id);
  EXPECT_FALSE(dfm_.BlobExist());
  dfm_.ToForm();
  EXPECT_EQ(shown, 0) << "an object without data rows shows the frame's own defaults";
  EXPECT_EQ(dfm_.ObjectName(), "Description 1");
  EXPECT_EQ(dfm_.ObjectType, "htmetadesc");

  // Called with an index and a value, IsModif is also the setter: it stores the value, compares it
  // with the loaded mirror, raises or clears the flag in the register and returns whether the item
  // differs.
  EXPECT_TRUE(dfm_.IsModif(0, std::string("Line one\r\n\xC0\xE1\xE2 & <b>bold</b> > x")));
  EXPECT_TRUE(Flagged(warn_, xnmiMetaDescription));
  dfm_.IsModif(1, 42);
  dfm_.IsModif(2, true);
  dfm_.IsModif(3, CivilDateTime{2025, 7, 4, 0, 0, 0, 0});
  ASSERT_TRUE(dfm_.SetObjectName(name));
  // Runs during the save with the packed string. The status it sets ends up in the column sst.
  dfm_.OnSetDataToBase = [](TXnDataFrameManager&, std::string& data, std::string& status) {
    status = data.empty() ? "" : "0002";
  };
  ASSERT_TRUE(dfm_.SetDataToBase()) << dfm_.LastError();

  EXPECT_EQ(Row(id, "vers"), "2");
  EXPECT_EQ(Row(id, "sst"), "0002");
  EXPECT_EQ(Row(id, "name"), name) << "single-byte names are stored byte for byte";
  EXPECT_EQ(Row(id, "hex(name)"), "CEEFE8F1E0EDE8E5");
  // The markup inside the description is stored without any escape, between the tags of its own
  // element.
  EXPECT_EQ(StoredData(id, "htmetadesc"),
            "<desc>Line one\r\n\xC0\xE1\xE2 & <b>bold</b> > x</desc><count>42</count><on>true</on>"
            "<when>2025-07-04</when>");
  EXPECT_FALSE(dfm_.IsModif()) << "a saved object counts as loaded";

  // A new manager has no values of its own, so whatever it shows must come from the database.
  TXnDataFrameManager again;
  Wire(again);
  bind(again);
  std::vector<std::string> texts;
  again.OnToForm = [&](int, const TXnDFMValue& v, TXnDMFType t, TXnDataFrameManager&) {
    texts.push_back(ValueToText(v, t));
  };
  again.GetDataFromBase(id);
  again.ToForm();
  EXPECT_EQ(again.ObjectName(), name);
  EXPECT_EQ(texts, (std::vector<std::string>{"Line one\r\n\xC0\xE1\xE2 & <b>bold</b> > x", "42", "true",
                                             "2025-07-04"}));

  // A second save raises the version again; a save without change writes nothing.
  again.IsModif(1, 43);
  ASSERT_TRUE(again.SetDataToBase());
  EXPECT_EQ(Row(id, "vers"), "3");
  // An unchanged object still reports success, but the version stays at 3.
  ASSERT_TRUE(again.SetDataToBase());
  EXPECT_EQ(Row(id, "vers"), "3");
}

// The data string has no escape: markup is stored exactly when it reads back
// as written, and refused, with nothing written, when it would be read as
// the start or end of an element (the object would shift or lose values).
TEST_F(DataFrameManagerTest, ValuesHoldingMarkupAreStoredExactlyOrRefused) {
  struct Case {
    const char* name;
    std::string code;
    std::string note;
    const char* refused_for;  // in the refusal; null: stored exactly
  };
  // Two kinds of refusal appear. A tag of the frame's own elements in a value is named in the
  // message. The others show only when the whole string is read back: "a <q>" and "b </q>" are
  // harmless alone, but together they enclose the elements between them. For another element's tag
  // the search text is "<code" without the closing bracket, since attributes may follow.
  const Case cases[] = {
      {"angle brackets and other tags", "if (a < b && c > d) <p class=\"x\">t</p>", "<b>bold</b> <#x>", nullptr},
      {"a tag its closing form never follows", "<br> and </i>", "<hr", nullptr},
      {"its own opening tag", "c", "a <note> b", "\"<note>\""},
      {"its own closing tag", "c", "before</note>after", "\"</note>\""},
      {"the opening tag of another element", "c", "a <code x=\"1\">", "\"<code\""},
      {"the tag of a language sub-element", "c", "<note00>x</note00>", "\"<note00>\""},
      {"a document holding its own closing tag", "before</code>after", "n", "read back as other values"},
      {"a tag paired across two values", "a <q>", "b </q>", "read back as other values"},
  };
  // Rows of earlier cases stay in the table, so each case takes an id of its own.
  int next_id = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = NewObject("Code", "htmmisccode", next_id++);
    TXnDataFrameManager m;
    Wire(m);
    m.DataFrame().Add("code", xndmStream);
    m.DataFrame().Add("tail", xndmfInteger);
    m.DataFrame().Add("note", xndmfString);
    m.GetDataFromBase(id);
    // A language sub-value, as the frames add them after a load.
    m.DataFrame().GetItem(2).SubDataFrame.Add().Ident = 14;
    // Taken before the edits, so a refused save can be shown to have left the data and the version
    // untouched.
    const std::string before = StoredData(id, "htmmisccode");
    const std::string vers = Row(id, "vers");
    m.IsModif(0, c.code);
    m.IsModif(1, 7);
    m.IsModif(2, c.note);
    // The third argument picks the sub-value; without it the item's main value is set.
    m.IsModif(2, std::string("sub"), 0);
    if (c.refused_for != nullptr) {
      // The reason can be asked for before saving, and the refused save reports the same one.
      EXPECT_NE(m.UnstorableText().find(c.refused_for), std::string::npos) << m.UnstorableText();
      EXPECT_FALSE(m.SetDataToBase());
      EXPECT_NE(m.LastError().find(c.refused_for), std::string::npos) << m.LastError();
      EXPECT_TRUE(Flagged(warn_, xnmiMetaDescription)) << "a refused save must stay unsaved";
      EXPECT_EQ(StoredData(id, "htmmisccode"), before);
      EXPECT_EQ(Row(id, "vers"), vers);
      continue;
    }
    EXPECT_EQ(m.UnstorableText(), "");
    ASSERT_TRUE(m.SetDataToBase()) << m.LastError();
    // Reading with another manager proves that the stored text, and not the values left in memory,
    // is exact.
    TXnDataFrameManager r;
    Wire(r);
    r.DataFrame().Add("code", xndmStream);
    r.DataFrame().Add("tail", xndmfInteger);
    r.DataFrame().Add("note", xndmfString);
    r.GetDataFromBase(id);
    EXPECT_EQ(std::get<std::string>(r.DataFrame().GetItem(0).Data()), c.code);
    EXPECT_EQ(std::get<int>(r.DataFrame().GetItem(1).Data()), 7);
    EXPECT_EQ(std::get<std::string>(r.DataFrame().GetItem(2).Data()), c.note);
    ASSERT_EQ(r.DataFrame().GetItem(2).SubDataFrame.Count(), 1);
    EXPECT_EQ(std::get<std::string>(r.DataFrame().GetItem(2).SubDataFrame.GetItem(0).Data()), "sub");
  }
}

TEST_F(DataFrameManagerTest, LongDataStringIsStoredInPartsAndJoinedInOrder) {
  blob_.SetBlobLen(64);
  const int id = NewObject("Text", "htmobjtext");
  std::string text;
  // Quotes and backslashes need care in SQL, and with pieces of 64 characters a cut can fall right
  // next to one.
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " 'quoted' \\ ";
  dfm_.DataFrame().Add("body", xndmStream);
  dfm_.GetDataFromBase(id);
  dfm_.IsModif(0, text);
  ASSERT_TRUE(dfm_.SetDataToBase()) << dfm_.LastError();
  // The text has more than 3,500 characters, so 10 is a loose lower bound that leaves room for how
  // the pieces are cut.
  EXPECT_GT(std::stoi(db_.Scalar("select count(*) from blb where id_fk_rtree = " + std::to_string(id))), 10);
  TXnDataFrameManager r;
  Wire(r);
  r.DataFrame().Add("body", xndmStream);
  r.GetDataFromBase(id);
  EXPECT_EQ(std::get<std::string>(r.DataFrame().GetItem(0).Data()), text);
}

TEST_F(DataFrameManagerTest, ModifiedStateFollowsValuesAndName) {
  const int id = NewObject("Meta", "htmetadesc");
  db_.Exec("insert into blb (id, label, id_fk_rtree, blb, queue) values (1, 'htmetadesc', 11, "
           "'<a>one</a><n>3</n>', 1)");
  dfm_.DataFrame().Add("a", xndmfString);
  dfm_.DataFrame().Add("n", xndmfInteger);
  dfm_.GetDataFromBase(id);

  EXPECT_TRUE(dfm_.IsModif(1, 4));
  EXPECT_TRUE(Flagged(warn_, xnmiMetaDescription));
  // The text is turned into the item's own type before the comparison, so "3" equals the loaded
  // number 3 and the flag goes down.
  EXPECT_FALSE(dfm_.IsModif(1, std::string("3"))) << "back to the loaded value, given as text";
  EXPECT_FALSE(Flagged(warn_, xnmiMetaDescription));
  // The value 1 differs from anything loaded, yet index 99 has no item to compare it with.
  EXPECT_TRUE(dfm_.IsModif(99, 1) == false && !Flagged(warn_, xnmiMetaDescription))
      << "an invalid index changes and reports nothing";

  // Name: a new name flags, the loaded name clears the flag but reports
  // nothing; the same name again does nothing at all.
  ASSERT_TRUE(dfm_.SetObjectName("Other"));
  EXPECT_TRUE(Flagged(warn_, xnmiMetaDescription));
  EXPECT_TRUE(dfm_.IsModif());
  ASSERT_TRUE(dfm_.SetObjectName("Meta"));
  EXPECT_FALSE(dfm_.IsModif());
  EXPECT_TRUE(Flagged(warn_, xnmiMetaDescription)) << "clearing the name flag reports nothing";
  // Going back to the loaded name left the register flag up, so it is lowered by hand. Only then
  // can the next call show that setting the same name raises nothing.
  warn_.SetModif(xnmiMetaDescription, false);
  ASSERT_TRUE(dfm_.SetObjectName("Meta"));
  EXPECT_FALSE(Flagged(warn_, xnmiMetaDescription));

  // Without a register the manager forgets its item index.
  dfm_.ModifWarn = nullptr;
  // With no register to report to, the index is reset to -1. Code that attaches a register again
  // has to set the index again too.
  dfm_.IsModif(0, std::string("two"));
  EXPECT_EQ(dfm_.ModifWarnIndex, -1);
}

TEST_F(DataFrameManagerTest, NamesLongerThanTheColumnAreRefused) {
  const int id = NewObject("Short", "htmetadesc");
  dfm_.DataFrame().Add("a", xndmfString);
  dfm_.GetDataFromBase(id);
  // The limit counts bytes of the single-byte code page: 61 are refused and the old name stays,
  // while 60 pass and are stored in full.
  EXPECT_FALSE(dfm_.SetObjectName(std::string(61, '\xE9')));
  EXPECT_NE(dfm_.LastError().find("60"), std::string::npos);
  EXPECT_EQ(dfm_.ObjectName(), "Short");
  const std::string longest(60, '\xE9');
  ASSERT_TRUE(dfm_.SetObjectName(longest));
  ASSERT_TRUE(dfm_.SetDataToBase()) << dfm_.LastError();
  EXPECT_EQ(Row(id, "name"), longest);
}

TEST_F(DataFrameManagerTest, FromFormKeepsValuesTheHandlerLeavesAlone) {
  const int id = NewObject("M", "htmetadesc");
  db_.Exec("insert into blb (id, label, id_fk_rtree, blb, queue) values (1, 'htmetadesc', 11, "
           "'<a>first</a><b>second</b><c>third</c>', 1)");
  for (const char* tag : {"a", "b", "c"}) dfm_.DataFrame().Add(tag, xndmfString);
  dfm_.GetDataFromBase(id);
  // The handler receives the current value by reference. Leaving it alone keeps it, so items
  // without a control do not lose their data.
  dfm_.OnFromForm = [](int index, TXnDFMValue& data) {
    if (index == 0) data = std::string("changed");  // b and c have no control
  };
  dfm_.FromForm();
  EXPECT_EQ(std::get<std::string>(dfm_.DataFrame().GetItem(0).Data()), "changed");
  EXPECT_EQ(std::get<std::string>(dfm_.DataFrame().GetItem(1).Data()), "second");
  EXPECT_EQ(std::get<std::string>(dfm_.DataFrame().GetItem(2).Data()), "third");
}

TEST_F(DataFrameManagerTest, LanguageSubValuesFollowTheSiteLanguageList) {
  TXnDFMItem& item = dfm_.DataFrame().Add("title", xndmfString);
  // The numbers are language idents: 14 for English, 41 for Russian, 22 for German.
  for (auto [ident, text] : {std::pair{14, "English"}, std::pair{41, "Russian"}, std::pair{22, "German"}}) {
    TXnDFMSubItem& sub = item.SubDataFrame.Add();
    sub.SetupData(std::string(text));
    sub.Ident = ident;
  }
  FakeLangList langs;
  langs.labels = {"ru Russian", "fr French", "en English"};
  dfm_.LangList = &langs;
  // The sub-values are rebuilt in list order by language: Russian moves from index 1 to 0 and
  // English from 0 to 2. German is not in the list and is dropped, and French is new and starts
  // without a value.
  dfm_.SincToLangList();
  ASSERT_EQ(item.SubDataFrame.Count(), 3);
  EXPECT_EQ(item.SubDataFrame.GetItem(0).Ident, 41);
  EXPECT_EQ(std::get<std::string>(item.SubDataFrame.GetItem(0).Data()), "Russian");
  EXPECT_EQ(item.SubDataFrame.GetItem(1).Ident, 19);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(item.SubDataFrame.GetItem(1).Data()));
  EXPECT_EQ(std::get<std::string>(item.SubDataFrame.GetItem(2).Data()), "English");

  std::vector<std::string> shown;
  dfm_.OnSubToForm = [&](int, int, const TXnDFMValue& v, TXnDMFType t, TXnDataFrameManager&) {
    shown.push_back(ValueToText(v, t));
  };
  // The index is a position in the language list, so 2 is English after the sync. With three
  // languages, 3 is out of range and throws.
  dfm_.ToFormSubItem(2);
  EXPECT_EQ(shown, std::vector<std::string>{"English"});
  EXPECT_THROW(dfm_.ToFormSubItem(3), std::out_of_range);
  // A sub-value has a mirror of its own: the new text counts as a change, and the loaded text ends
  // it.
  EXPECT_TRUE(dfm_.IsModif(0, std::string("Anglais"), 2));
  EXPECT_FALSE(dfm_.IsModif(0, std::string("English"), 2));
}

// The site languages as the editor stores them: a packed option list.
TEST_F(DataFrameManagerTest, TheSiteLanguageListDrivesTheSubValues) {
  TXnDFMItem& item = dfm_.DataFrame().Add("title", xndmfString);
  TXnDFMSubItem& sub = item.SubDataFrame.Add();
  sub.SetupData(std::string("Hallo"));
  sub.Ident = XnFieldStringToLanguage("de");
  TXnTagUtils tags;
  TXnFieldList site_languages;
  // Packing and unpacking the list go through the tag helper, so both lists need it.
  site_languages.SetXnTagUtils(&tags);
  for (const char* label : {"en English", "de Deutsch"}) {
    TXnFieldListItem& entry = site_languages.FFieldListItems.Add();
    entry.ItemLabel = label;
    entry.ItemValue = "windows-1252";
  }
  TXnFieldList stored;
  stored.SetXnTagUtils(&tags);
  // The list goes through its packed text, so the source works on what would come out of storage
  // and not on the list built above.
  stored.UnPackList(site_languages.PackList());
  // The source looks at this list and takes no copy, as the later addition shows, so the list has
  // to outlive it.
  TXnFieldListLangSource source(stored);
  dfm_.LangList = &source;
  dfm_.SincToLangList();
  ASSERT_EQ(item.SubDataFrame.Count(), 2);
  EXPECT_EQ(item.SubDataFrame.GetItem(0).Ident, XnFieldStringToLanguage("en"));
  EXPECT_EQ(std::get<std::string>(item.SubDataFrame.GetItem(1).Data()), "Hallo");

  // A language added to the list later is seen without a new source.
  stored.FFieldListItems.Add().ItemLabel = "ru Russian";
  dfm_.SincToLangList();
  EXPECT_EQ(item.SubDataFrame.Count(), 3);
}

// A save that writes nothing says so and keeps everything marked modified.
TEST_F(DataFrameManagerTest, FailedSavesAreReportedAndKeepTheMark) {
  struct Case {
    const char* name;
    // The test itself is passed in so that a case can reach the database and the connection of the
    // fixture.
    std::function<void(DataFrameManagerTest&, TXnDataFrameManager&)> break_it;
  };
  const Case cases[] = {
      {"connection refused",
       [](DataFrameManagerTest& t, TXnDataFrameManager&) {
         t.refused_.Clear(true, true);
         t.refused_.AddParameter("hostname", "127.0.0.1");
         t.refused_.AddParameter("port", "1");
         t.run_.SetConnectParams(&t.refused_);
       }},
      {"row gone", [](DataFrameManagerTest& t, TXnDataFrameManager&) { t.db_.Exec("delete from rtree"); }},
      {"statement rejected",
       [](DataFrameManagerTest& t, TXnDataFrameManager&) { t.db_.Exec("alter table rtree drop column sst"); }},
      {"parts rejected", [](DataFrameManagerTest& t, TXnDataFrameManager&) { t.db_.Exec("drop table blb"); }},
      {"status too long",
       [](DataFrameManagerTest&, TXnDataFrameManager& m) {
         // Five characters, where the other tests use four, so the status does not fit its column.
         m.OnSetDataToBase = [](TXnDataFrameManager&, std::string&, std::string& status) { status = "00002"; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFrameManagerTest& t = *this;
    // The cases break the tables or the connection, so each one starts from new tables and the
    // working parameters. This also lets id 11 be used again.
    t.db_.Exec("drop table if exists rtree");
    t.db_.Exec("drop table if exists blb");
    SchemaScriptOptions fresh;
    fresh.ticked = {"Rtree", "Blb"};
    testing::RunSchemaScript(t.db_, GenerateSchemaScript(SchemaSide::kLocal, fresh));
    t.run_.SetConnectParams(&t.params_);
    const int id = NewObject("Before", "htmetadesc");
    TXnDataFrameManager m;
    Wire(m);
    m.DataFrame().Add("a", xndmfString);
    m.GetDataFromBase(id);
    m.IsModif(0, std::string("new value"));
    m.SetObjectName("After");
    // With the flag down at this point, finding it up after the save proves that the failed save
    // raised it.
    warn_.SetModif(xnmiMetaDescription, false);  // frames clear their item before saving
    // The break comes after the load and the edits, so it is the save that meets it.
    c.break_it(t, m);

    EXPECT_FALSE(m.SetDataToBase());
    EXPECT_FALSE(m.LastError().empty());
    EXPECT_TRUE(m.IsModif()) << "nothing may count as saved";
    EXPECT_TRUE(m.DataFrame().GetItem(0).Modified());
    EXPECT_TRUE(Flagged(warn_, xnmiMetaDescription)) << "the register item is set again";
  }
}

TEST_F(DataFrameManagerTest, ColumnModeReadsAndWritesTheRowItself) {
  const int id = NewObject("Row object", "htmlpage");
  auto bind = [](TXnDataFrameManager& m) {
    // With merging off, an item reads and writes the rtree column named in Field, and no tagged
    // string is involved. The tags lbl and pos differ from the column names on purpose of the
    // test, so mixing the two up would show.
    m.MergeData = false;
    m.DataFrame().Add("lbl", xndmfString).Field = "label";
    m.DataFrame().Add("pos", xndmfInteger).Field = "queue";
  };
  bind(dfm_);
  dfm_.GetDataFromBase(id);
  // The object has no rows in blb; in this mode the row itself counts as its data.
  ASSERT_TRUE(dfm_.BlobExist());
  EXPECT_EQ(std::get<std::string>(dfm_.DataFrame().GetItem(0).Data()), "item");
  EXPECT_EQ(std::get<int>(dfm_.DataFrame().GetItem(1).Data()), 1);

  dfm_.IsModif(1, 7);
  ASSERT_TRUE(dfm_.SetObjectName("Renamed \xE9"));
  ASSERT_TRUE(dfm_.SetDataToBase()) << dfm_.LastError();
  EXPECT_EQ(Row(id, "queue"), "7");
  EXPECT_EQ(Row(id, "label"), "item") << "unchanged columns are not written";
  EXPECT_EQ(Row(id, "name"), "Renamed \xE9");
  EXPECT_EQ(Row(id, "vers"), "2");
  EXPECT_FALSE(dfm_.IsModif());

  dfm_.IsModif(0, std::string("folder"));
  // An update that matches no row is no SQL error, so the save has to notice by itself that
  // nothing was written.
  db_.Exec("delete from rtree");
  EXPECT_FALSE(dfm_.SetDataToBase()) << "a row that is gone is not saved";
  EXPECT_TRUE(dfm_.IsModif());
}

TEST(EditorNumberingTest, TablesAgreeWithTheirLookups) {
  // This lookup ignores letter case, while ALinkDecode compares exactly. The two also number
  // differently: weblinkhttp is 4 in one and 5 in the other, so their results must not be
  // exchanged.
  EXPECT_EQ(StringToHyperLinkType("WebLinkMailto"), xnlkMailto);
  EXPECT_EQ(StringToHyperLinkType("htmlpage"), xnlkPage);
  EXPECT_EQ(StringToHyperLinkType("htmobjtext"), xnlkNone);
  EXPECT_EQ(ALinkDecode("weblinkhttp"), 4);
  EXPECT_EQ(StringToHyperLinkType("weblinkhttp"), 5);
  EXPECT_EQ(ALinkDecode("WEBLINKHTTP"), 0) << "exact comparison";
  EXPECT_EQ(kXnLinkKindSchemes[xnlkMailto], "mailto:");
  ASSERT_NE(FindTreeObjectKind("weblinkhttp"), nullptr);
  EXPECT_EQ(FindTreeObjectKind("weblinkhttp")->ItemPrefix, "http ");
  EXPECT_EQ(FindTreeObjectKind("menujsitems"), nullptr) << "list-managed kinds have no root folder";
  // An unknown right gives -1. Letter case counts here as well.
  EXPECT_EQ(PrivilegeIndex("authent"), 0);
  EXPECT_EQ(PrivilegeIndex("toolgall"), 19);
  EXPECT_EQ(PrivilegeIndex("ADM"), -1);
  // These lines tie an enum value to the text at the same position. An entry inserted in only one
  // of the two would shift the rest and fail here.
  EXPECT_EQ(kXnStatusItemNames[xnsiTVLinksAddObject], "TVLinks (AddObject Form)");
  EXPECT_EQ(kXnStatusItemNames[xnsiTVActionFailedPage], "TVActionFailedPage");
  EXPECT_EQ(kXnFrameModifIndex[xnlumgateREGISTERUSER], xnmiRegisterUser);
  EXPECT_EQ(kXnFrameModifIndex[xnlumgateSITESTRUCITEM], xnmiSiteStrucItem);
  EXPECT_EQ(kXnModifItemTexts[xnmiRegisterUser].ObjectName, "FrRegisterUser");
  EXPECT_EQ(kXnViewStateItems[xnvsToolsViewGallery].Name, "toolsview10_gallery");
  for (const TXnToolBand& band : kXnToolBands) {
    EXPECT_EQ(kXnViewStateItems[band.ViewState].Type, TXnViewStateType::kBoolean) << band.Caption;
    // Rights of tool bands start at index 10. A misspelt right gives -1 and fails the same check.
    EXPECT_GE(PrivilegeIndex(band.Right), 10) << band.Caption;
  }
}

}  // namespace
}  // namespace lumen
