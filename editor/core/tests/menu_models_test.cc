/*
 * Checks the stored text of the script menu and the site structure, where an item is one line of
 * fields ended by semicolons. Models are filled in code, written with SaveToStream, and read back
 * into a fresh model for comparison. Further tests feed hand-written lines to fix the rules for
 * unknown words, bad numbers and absent helpers. The script menu also has a page-side form,
 * JavaScript array lines, checked by item type. The last test sends both texts through the
 * database in small parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_site_struc.h"
#include "foundation/blob_exchange.h"
#include "foundation/partition_string.h"
#include "foundation/pattern_count.h"
#include "foundation/testing/blob_exchange_fixture.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

// Sets the helpers on menu_ and struc_ only; a model created inside a test needs its own before it
// can load.
class MenuModelsTest : public ::testing::Test {
 protected:
  MenuModelsTest() {
    menu_.PartitionString = &splitter_;
    menu_.PatternCount = &pattern_;
    struc_.PartitionString = &splitter_;
    struc_.PatternCount = &pattern_;
  }

  // Fields not passed keep their defaults, which show up in the expected lines as height 18, width
  // 65 and zero sub-elements. The returned reference lets a test set more fields on the stored
  // item.
  TXnWebJSMenuItem& AddItem(const std::string& place, const std::string& caption, const std::string& url) {
    TXnWebJSMenuItem& m = menu_.MenuItems().Add();
    m.ItemPlace = place;
    m.Caption = caption;
    m.URL = url;
    return m;
  }

  TPartitionString splitter_;
  TPatternCount pattern_;
  TXnWebJSMenuItems menu_;
  TXnWebSiteStruc struc_;
};

TEST_F(MenuModelsTest, MenuItemsPackAndLoadWithEveryStoredField) {
  AddItem("1", "Home", "/index");
  // The caption bytes are not valid UTF-8, so the check also proves that text is written byte for
  // byte.
  TXnWebJSMenuItem& full = AddItem("1_2", "\xC3\xEB\xE0\xE2\xED\xE0\xFF", "<#serverpath><#pid=12>");
  full.BackImg = "<#img=3>";
  full.SubElement = 2;
  full.Height = 20;
  full.Width = 120;
  full.Image1 = "7";
  full.Image2 = "8";
  full.ItemType = xnwjspRollover;
  full.ItemOut = xnwjsmioParent;
  full.OutInNamedWindows = true;
  full.OutWindowsName = "side";
  full.ShowCaption = false;
  full.LinkType = 7;
  std::string stream;
  menu_.SaveToStream(stream);
  // The line starts with the caption flag, place, caption, URL and background image, then
  // sub-element count, height and width. The background image is written a second time after the
  // width, before the two images.
  EXPECT_EQ(stream,
            "True;1;Home;/index;;0;18;65;;;;Default;Text;False;;0;\r\n"
            "False;1_2;\xC3\xEB\xE0\xE2\xED\xE0\xFF;<#serverpath><#pid=12>;<#img=3>;2;20;120;<#img=3>;7;8;"
            "Parent;Rollover;True;side;7;\r\n");

  // A fresh model, so equality cannot come from values already present.
  TXnWebJSMenuItems loaded;
  loaded.PartitionString = &splitter_;
  loaded.PatternCount = &pattern_;
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.MenuItems().Count(), 2);
  EXPECT_EQ(loaded.MenuItems().GetItem(0), menu_.MenuItems().GetItem(0));
  EXPECT_EQ(loaded.MenuItems().GetItem(1), menu_.MenuItems().GetItem(1));
}

TEST_F(MenuModelsTest, StoredWordsReadExactlyOrFallBack) {
  // True and false are accepted in any of the cases used here, while the position and type words
  // must match exactly: "blank" falls back to Default and "pict" to Text. The two lines end
  // differently, and both endings are accepted.
  menu_.LoadFromString(
      "TRUE;1;A;;;0;18;65;;;;blank;pict;true;;;\n"
      "false;2;B;;;0;18;65;;;;Top;Background;no;;x;\r\n");
  ASSERT_EQ(menu_.MenuItems().Count(), 2);
  const TXnWebJSMenuItem& a = menu_.MenuItems().GetItem(0);
  EXPECT_TRUE(a.ShowCaption);
  EXPECT_EQ(a.ItemOut, xnwjsmioDefault) << "lower-case blank is no stored word";
  EXPECT_EQ(a.ItemType, xnwjspText);
  EXPECT_TRUE(a.OutInNamedWindows);
  EXPECT_EQ(a.LinkType, 0);
  const TXnWebJSMenuItem& b = menu_.MenuItems().GetItem(1);
  EXPECT_FALSE(b.ShowCaption);
  EXPECT_EQ(b.ItemOut, xnwjsmioTop);
  EXPECT_EQ(b.ItemType, xnwjspBackground);
  EXPECT_EQ(b.LinkType, 0) << "a link kind that is not a number";
}

TEST_F(MenuModelsTest, ABadNumberEndsTheReadingAndKeepsWhatWasRead) {
  // The word "tall" stands in the height field of the second line. That item is already in the
  // list when reading fails, so two items remain and the third line is never reached.
  EXPECT_THROW(menu_.LoadFromString("True;1;A;;;0;18;65;;;;;;;;;\nTrue;2;B;/b;bg;1;tall;65;;;;;;;;;\n"
                                    "True;3;C;;;0;18;65;;;;;;;;;\n"),
               EXnWebJSMenu);
  ASSERT_EQ(menu_.MenuItems().Count(), 2);
  const TXnWebJSMenuItem& failed = menu_.MenuItems().GetItem(1);
  EXPECT_EQ(failed.URL, "/b");
  EXPECT_EQ(failed.SubElement, 1) << "fields before the failure are read";
  EXPECT_EQ(failed.Height, 18) << "the failing field keeps its default";
  try {
    // The bad value is now in the sub-element field. The message is a fixed text and names neither
    // the field nor the value.
    menu_.LoadFromString("True;1;A;;;zero;18;65;\n");
  } catch (const EXnWebJSMenu& e) {
    EXPECT_STREQ(e.what(), "WebJavaScript Menu Error");
  }
}

TEST_F(MenuModelsTest, WithoutTheirHelpersMenusReadNothing) {
  TXnWebJSMenuItems bare;
  bare.LoadFromString("True;1;A;;;0;18;65;;;;;;;;;\n");
  EXPECT_EQ(bare.MenuItems().Count(), 0);
  // The raw line is kept even though no item could be made from it.
  EXPECT_EQ(bare.MenuStrings().size(), 1u);
  // The result is -1 here and also in the next test, where lines are built, so callers cannot use
  // it to detect failure. The unchanged MenuStrings is the evidence that nothing was done.
  EXPECT_EQ(bare.GetJSMenuItems("<#serverpath>", "/x/", "<#img=", ">"), -1);
  EXPECT_EQ(bare.MenuStrings().size(), 1u) << "the page-side form needs both helpers";
}

TEST_F(MenuModelsTest, PageSideLinesByItemType) {
  AddItem("1", "Home", "/a");
  // Quotes would end the JavaScript string. In a caption a double quote becomes two single quotes
  // and angle brackets get a backslash; in a URL the quote is dropped, giving /qx.
  TXnWebJSMenuItem& quoted = AddItem("1_2", "Say \"hi\" <b>now</b>", "/q\"x");
  quoted.SubElement = 3;
  // Hiding the caption blanks the first array field but keeps the entry and its link.
  TXnWebJSMenuItem& hidden = AddItem("2", "Hidden", "/h");
  hidden.ShowCaption = false;
  // For this type Image1 fills the third array field, wrapped in the prefix and suffix passed to
  // the call: 44 sits between them.
  TXnWebJSMenuItem& back = AddItem("3", "On picture", "/b");
  back.ItemType = xnwjspBackground;
  back.Image1 = "44";
  // The caption is replaced by an img tag. The server path mark is matched in upper case too and
  // becomes /cgi/, and the quote is dropped, which leaves /cgi/img5.
  TXnWebJSMenuItem& pict = AddItem("3_1", "unused", "/p");
  pict.ItemType = xnwjspPict;
  pict.Image1 = "<#SERVERPATH>img\"5";
  // The caption gives way to the word rollover and both wrapped images, separated by colons.
  TXnWebJSMenuItem& roll = AddItem("3_2", "unused", "/r");
  roll.ItemType = xnwjspRollover;
  roll.Image1 = "6";
  roll.Image2 = "7";

  EXPECT_EQ(menu_.GetJSMenuItems("<#serverpath>", "/cgi/", "<#img=", ">"), -1);
  // Counts the places without an underscore: 1, 2 and 3.
  EXPECT_EQ(menu_.FirstLineItemCount(), 3);
  EXPECT_EQ(menu_.MenuStrings(),
            (std::vector<std::string>{
                "Menu1=new Array(\"Home\",\"/a\",\"\",0,18,65);",
                "Menu1_2=new Array(\"Say ''hi'' \\<b\\>now\\</b\\>\",\"/qx\",\"\",3,18,65);",
                "Menu2=new Array(\"\",\"/h\",\"\",0,18,65);",
                "Menu3=new Array(\"On picture\",\"/b\",\"<#img=44>\",0,18,65);",
                "Menu3_1=new Array(\"<img src=img?n=/cgi/img5 border=0 />\",\"/p\",\"\",0,18,65);",
                "Menu3_2=new Array(\"rollover:<#img=6>:<#img=7>\",\"/r\",\"\",0,18,65);",
            }));
}

TEST_F(MenuModelsTest, SiteStructureLinesAndComparison) {
  auto add = [](TXnWebSiteStruc& s, const char* caption, const char* place, const char* url, int owner) {
    TXnWebSiteStrucItem& e = s.SiteStrucItems().Add();
    e.Caption = caption;
    e.SetItemPlace(place);
    e.URL = url;
    e.OwnerNode = owner;
  };
  add(struc_, "Home", "1", "<#pid=1>", 0);
  add(struc_, "\xCE \xED\xE0\xF1", "1_1", "<#pid=2>", 4);
  std::string stream;
  struc_.SaveToStream(stream);
  EXPECT_EQ(stream, "Home;1;<#pid=1>;0;\r\n\xCE \xED\xE0\xF1;1_1;<#pid=2>;4;\r\n");

  TXnWebSiteStruc loaded;
  loaded.PartitionString = &splitter_;
  loaded.PatternCount = &pattern_;
  // A bad owner does not stop the reading as a bad menu number does; it becomes -1 and the next
  // line is still read.
  loaded.LoadFromStream(stream + "Broken;2;/x;;\nWord;3;/y;abc;\n");
  ASSERT_EQ(loaded.SiteStrucItems().Count(), 4);
  EXPECT_EQ(loaded.SiteStrucItems().GetItem(1).Caption, "\xCE \xED\xE0\xF1");
  EXPECT_EQ(loaded.SiteStrucItems().GetItem(1).OwnerNode, 4);
  EXPECT_EQ(loaded.SiteStrucItems().GetItem(2).OwnerNode, -1) << "empty owner";
  EXPECT_EQ(loaded.SiteStrucItems().GetItem(3).OwnerNode, -1) << "owner not a number";

  // Comparing needs no helpers, unlike loading.
  TXnWebSiteStruc same;
  add(same, "Home", "1", "<#pid=1>", 9);
  add(same, "\xCE \xED\xE0\xF1", "1_1", "<#pid=2>", 9);
  EXPECT_TRUE(struc_.IsSuch(same)) << "owner nodes are not compared";
  // The same two entries in another order: entries are compared position by position.
  TXnWebSiteStruc reordered;
  add(reordered, "\xCE \xED\xE0\xF1", "1_1", "<#pid=2>", 4);
  add(reordered, "Home", "1", "<#pid=1>", 0);
  EXPECT_FALSE(struc_.IsSuch(reordered));
  TXnWebSiteStruc shorter;
  add(shorter, "Home", "1", "<#pid=1>", 0);
  EXPECT_FALSE(struc_.IsSuch(shorter));

  TXnWebSiteStruc bare;
  bare.LoadFromStream(stream);
  EXPECT_EQ(bare.SiteStrucItems().Count(), 0) << "reading needs both helpers";
  EXPECT_EQ(bare.SiteStrucStrings().size(), 2u);
}

// The menu commands keep both models as raw blb parts of their objects.
TEST_F(MenuModelsTest, MenusAndStructuresRoundTripThroughTheDatabase) {
  testing::ScratchDatabase db;
  testing::LoadLocalSchema(db);
  TConnectParams params;
  TXnRun run;
  blob_testing::ConnectRunner(run, params, db);
  TXnBlobDataExchange blob;
  blob.SetXnRun(&run);
  blob.SetParamsCollection(StandardBlobPresets());
  blob.SetParamsFromIndex(0);  // "menuitem": raw bytes
  // A length this small splits the menu text into several parts, so joining them is tested too.
  blob.SetBlobLen(40);         // several parts

  // The quote, the backslash and the non-ASCII byte are characters that SQL quoting or conversion
  // could damage on the way.
  for (int i = 1; i <= 5; ++i) AddItem(std::to_string(i), "Caption '" + std::to_string(i) + "' \xE9", "/p\\" + std::to_string(i));
  std::string stream;
  menu_.SaveToStream(stream);
  blob.SaveBlobToBase("menujsitems", 21, true, &stream);
  // A separate object reads the data, so nothing can be carried over from the writer. It is given
  // no part length, so reading does not depend on one.
  TXnBlobDataExchange reader;
  reader.SetXnRun(&run);
  reader.SetParamsCollection(StandardBlobPresets());
  reader.SetParamsFromIndex(0);
  std::string read;
  EXPECT_GT(reader.GetBlobData(21, "menujsitems", &read), 1);
  TXnWebJSMenuItems loaded;
  loaded.PartitionString = &splitter_;
  loaded.PatternCount = &pattern_;
  loaded.LoadFromStream(read);
  ASSERT_EQ(loaded.MenuItems().Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(loaded.MenuItems().GetItem(i), menu_.MenuItems().GetItem(i));

  TXnWebSiteStrucItem& e = struc_.SiteStrucItems().Add();
  e.Caption = "\xC3\xEB\xE0\xE2\xED\xE0\xFF";
  e.ItemPlace = "1";
  e.URL = "<#pid=3>";
  std::string struc_stream;
  struc_.SaveToStream(struc_stream);
  blob.SaveBlobToBase("sitestruc", 22, true, &struc_stream);
  // The string still holds the menu's text at this point. The comparison below succeeds because
  // the call replaces that text instead of adding to it.
  reader.GetBlobData(22, "sitestruc", &read);
  TXnWebSiteStruc again;
  again.PartitionString = &splitter_;
  again.PatternCount = &pattern_;
  again.LoadFromStream(read);
  EXPECT_TRUE(again.IsSuch(struc_));
}

}  // namespace
}  // namespace lumen
