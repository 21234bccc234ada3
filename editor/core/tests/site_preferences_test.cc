/*
 * Tests loading and saving a site's preferences against a local database, and the list of site
 * languages. TXnSitePreferences works through a data frame manager, which has to be wired to the
 * runner, the tag tools, the blob exchange, the splitter and the modification warnings first. The
 * settings are kept as tags in the site's blob data, next to the name in its tree row. Load fills
 * a plain structure, the caller edits it, and Apply checks and stores it.
 */
#include "editor/core/admin/site_preferences.h"

#include <gtest/gtest.h>

#include "editor/core/binding/modif_warn.h"
#include "editor/testing/dm_fixture.h"
#include "foundation/blob_exchange.h"
#include "foundation/partition_string.h"
#include "foundation/tag_utils.h"

namespace lumen {
namespace {

class SitePreferencesTest : public ::testing::Test {
 protected:
  // The blob exchange gets its runner and presets, and the warnings their items, before the
  // manager is wired to them.
  SitePreferencesTest() {
    blob.SetXnRun(&d.run);
    blob.SetParamsCollection(StandardBlobPresets());
    SetupDataModuleModifItems(warn);
    Wire(manager);
  }
  // Takes the manager as a parameter so that a test can wire a second one to the same database.
  void Wire(TXnDataFrameManager& m) { WirePreferenceManager(m, d.run, tags, blob, splitter, warn); }
  // The data may be spread over several rows, so they are joined in queue order before a tag is
  // looked for.
  std::string Data(int id) {
    std::string joined;
    for (const auto& row :
         d.db.Query("select blb from blb where label = 'site' and id_fk_rtree = " + std::to_string(id) + " order by queue"))
      joined += row[0];
    return joined;
  }

  testing::DmDatabase d;
  TXnTagUtils tags;
  TXnBlobDataExchange blob;
  TPartitionString splitter;
  TXnModifWarn warn;
  // Declared last and so destroyed first, while the objects it was wired to still exist.
  TXnDataFrameManager manager;
};

TEST_F(SitePreferencesTest, FirstApplyCreatesTheRecordWithEveryTag) {
  TXnSitePreferences prefs(manager, tags);
  TXnSitePrefs p;
  // Load returns false as there is no site row yet; Apply on the same object then creates it.
  EXPECT_FALSE(prefs.Load(p));
  p.SiteName = "Shop";
  ASSERT_TRUE(prefs.Apply(p)) << prefs.LastError();
  const int id = std::stoi(d.db.Scalar("select id from rtree where type = 'site'"));
  EXPECT_EQ(d.db.Scalar("select name from rtree where id = " + std::to_string(id)), "Shop");
  const std::string data = Data(id);
  // Walks the table of tags, so a tag added there is covered here too. The test sets nothing but
  // the name, which means that unset preferences are written as well.
  for (const TXnSitePrefTag& t : kXnSitePrefTags)
    EXPECT_NE(data.find("<" + std::string(t.Tag) + ">"), std::string::npos) << t.Tag;
  EXPECT_NE(data.find("<delimtitle>::</delimtitle>"), std::string::npos);
}

TEST_F(SitePreferencesTest, EditKeepsUnshownTagsAndRaisesStructuresOnSeparatorChange) {
  // The charset is percent-encoded in v, and s="1" marks the default language. The keepme tag
  // matches no preference and has to survive each save.
  const int site = d.AddSite("Shop");
  d.AddPart(site, "site", "<ppseudo>true</ppseudo><delimtitle>::</delimtitle><fsizelim>20</fsizelim>"
                          "<lang><i v=\"Western%20European\" s=\"1\">en English</i></lang><keepme>42</keepme>");
  const int struc = d.AddRow("item", 0, "Main", "sitestruc", 0, 0);
  TXnSitePreferences prefs(manager, tags);
  TXnSitePrefs p;
  ASSERT_TRUE(prefs.Load(p));
  EXPECT_EQ(p.SiteName, "Shop");
  EXPECT_TRUE(p.PagesPseudo);
  EXPECT_EQ(p.FileSizeLimit, 20);
  ASSERT_EQ(p.Langs.size(), 1u);
  EXPECT_EQ(p.Langs[0], (TXnSiteLang{"en English", "Western European", true}));

  p.FlashVers = "9";
  p.ServerPath = "/srv/site";
  ASSERT_TRUE(prefs.Apply(p)) << prefs.LastError();
  EXPECT_EQ(d.Row(struc)[6], "1");  // only the Flash version changed
  std::string data = Data(site);
  EXPECT_NE(data.find("<serverpath>/srv/site</serverpath>"), std::string::npos);
  EXPECT_NE(data.find("<keepme>42</keepme>"), std::string::npos);

  // Column 6 of the structure row goes from 1 to 2 with the new separator and stays at 2 when the
  // same values are applied again.
  p.DelimTitle = " / ";
  ASSERT_TRUE(prefs.Apply(p));
  EXPECT_EQ(d.Row(struc)[6], "2");
  ASSERT_TRUE(prefs.Apply(p));
  EXPECT_EQ(d.Row(struc)[6], "2");

  // A fresh window reads back what was stored.
  TXnDataFrameManager again;
  Wire(again);
  TXnSitePreferences reread(again, tags);
  TXnSitePrefs q;
  ASSERT_TRUE(reread.Load(q));
  EXPECT_EQ(q.DelimTitle, " / ");
  EXPECT_EQ(q.ServerPath, "/srv/site");
  EXPECT_EQ(q.Langs, p.Langs);
  EXPECT_NE(Data(site).find("<keepme>42</keepme>"), std::string::npos);

  // The limit goes back to 500 before the name is tried, so the second refusal is about the 61
  // characters. A refused Apply leaves the stored name as it was.
  p.FileSizeLimit = 501;
  EXPECT_FALSE(prefs.Apply(p));
  p.FileSizeLimit = 500;
  p.SiteName = std::string(61, 'n');
  EXPECT_FALSE(prefs.Apply(p));
  EXPECT_EQ(d.db.Scalar("select name from rtree where id = " + std::to_string(site)), "Shop");
}

// A row is identified by language and charset together, so English may appear twice with different
// charsets. The first row added becomes the default by itself, and ticking another row takes the
// mark away from it.
TEST(SiteLangListTest, AddEditDeleteAndTheDefault) {
  TXnSiteLangList l;
  EXPECT_TRUE(l.CanAdd("en English", "Western European"));
  l.Add("en English", "Western European");
  EXPECT_TRUE(l.Rows[0].Default);
  EXPECT_FALSE(l.CanAdd("en English", "Western European"));
  EXPECT_TRUE(l.CanAdd("en English", "Unicode (UTF-8)"));
  l.Add("en English", "Unicode (UTF-8)");
  l.Add("ru Russian", "Cyrilic (Windows)");
  l.Tick(2, true);
  EXPECT_FALSE(l.Rows[0].Default);
  EXPECT_EQ(l.RefreshDefault(), 2);
  l.Tick(2, false);  // no default until the next refresh
  EXPECT_EQ(l.RefreshDefault(), 0);
  // Delete returns a row that still exists afterwards, or -1 once the list is empty. Deleting row
  // 0 of three gives 0, deleting the last of two gives 0, and deleting the only one gives -1.
  EXPECT_EQ(l.Delete(0), 0);
  EXPECT_EQ(l.Delete(1), 0);
  EXPECT_EQ(l.Delete(0), -1);
  EXPECT_EQ(PackSiteLangs(l.Rows), "");
  EXPECT_EQ(SiteLanguageChoices().size(), 58u);
  EXPECT_EQ(SiteCharsetChoices().size(), 30u);
}

}  // namespace
}  // namespace lumen
