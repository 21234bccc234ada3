// The property dialog's pages opened on a stored item of a text, or on a
// text template's edit area (the editor's Properties command), with the
// database cut off at each statement the opening reads: a picture, a movie,
// a page's name, the style set's classes, a snippet's tree. A page that
// could not read everything must say so and keep OK disabled; the item in
// the text and as stored never changes.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/tests/cut_lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/pages.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/xn_re_actions.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/table/item.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// One kind of item and how a text gets one.
struct PageCase {
  const char* name;
  int style_no;
  std::function<void(TXnVellumEdit&)> insert;
  const char* command = "XnActionItemProperties1";  // the editor command that opens the page
  // The item lives in a text template (an edit area), not in a text.
  bool in_template = false;
  // The status of a page read whole whose own rule keeps OK off (null: OK
  // is on once the page is read).
  const char* ok_off_status = nullptr;
};

// lumdesk as main builds it, reaching its database through the relay, on a
// site with a style set, a picture, an image map, a Flash movie, two pages,
// two texts: "Form", which the tests fill, and "Snippet", and a text
// template "Frame", which gets the edit area.
class PropertyPagesReadFailureTest : public testing::CutLumdeskTest<> {
 protected:
  static constexpr const char* kItemProperties = "XnActionItemProperties1";
  static constexpr const char* kTableProperties = "XNActionTableProperties1";
  static constexpr const char* kCellProperties = "XnActionCellProperties1";

  void SetUp() override {
    const int site = d_.AddSite("Demo");
    d_.AddPart(site, "site", "<flashvers>9,0,0,0</flashvers>");
    const int styles = d_.AddRoot(site, "CSS STYLES", "htmobjcss");
    const int css = d_.AddRow("item", styles, "Plain", "htmobjcss", 1, 1, "0002");
    d_.AddPart(css, "htmobjcss",
               "<css c0=\".big\" count=\"1\" /><big><fontstyle fontsize=\"24\" /></big>");
    const int images = d_.AddRoot(site, "IMAGES", "htmobjimg");
    picture_ = d_.AddRow("item", images, "Red", "htmobjimg", 1, 1, "0002");
    d_.AddPart(picture_, "htmobjimg", testing::BmpHex());
    map_ = d_.AddRow("item", d_.AddRoot(site, "MAPS", "htmmiscmap"), "Map1", "htmmiscmap", 1, 1);
    movie_ =
        d_.AddRow("item", d_.AddRoot(site, "FLASH", "webobjflash"), "Intro", "webobjflash", 1, 1);
    const int pages = d_.AddRoot(site, "PAGES", "htmlpage");
    profile_ = d_.AddRow("item", pages, "Profile", "htmlpage", 1, 1);
    register_ = d_.AddRow("item", pages, "Register", "htmlpage", 1, 2);
    const int texts = d_.AddRoot(site, "TEXTS", "htmobjtext");
    text_ = d_.AddRow("item", texts, "Form", "htmobjtext", 1, 1);
    snippet_ = d_.AddRow("item", texts, "Snippet", "htmobjtext", 1, 2);
    d_.AddLink("csstext", css, text_);
    template_ = d_.AddRow("item", d_.AddRoot(site, "TEMPLATES", "tmplobjtext"), "Frame",
                          "tmplobjtext", 1, 1);
    StartApp();
  }

  TDM& Dm() { return app_->DM(); }
  TFrObjectText* Frame() { return testing::TextFrameOf(*app_); }
  TXnVellumEdit& Ed() { return *Frame()->Vellum(); }
  TXNEditXNData& Data() { return Ed().EditData(); }
  // The text, or the text template when the case's item lives in one,
  // opened afresh from its tree.
  void Open() {
    app_->DM().Frames.DeleteCurrentFrame();
    testing::OpenFromTree(*app_, d_, in_template_ ? template_ : text_,
                          in_template_ ? "TVTextTmplObjects" : "TVTextObjects");
    ASSERT_NE(Frame(), nullptr);
    ASSERT_EQ(Frame()->IsTemplateFrame(), in_template_);
  }
  void Save() { testing::SaveText(*app_); }
  // The first item of kind `style_no` in the open text, or -1.
  int ItemOf(int style_no) {
    for (int i = 0; i < Data().GetItemCount(); ++i)
      if (Data().GetItem(i)->FStyleNo == style_no) return i;
    return -1;
  }
  // The item of kind `style_no` as the page server gets it, with the
  // number of items around it.
  std::string Shown(int style_no) {
    const int at = ItemOf(style_no);
    if (at < 0) return "no item";
    int css = 0;
    std::string html;
    Data().GetItem(at)->SaveToHTMLString(css, html);
    return std::to_string(Data().GetItemCount()) + " items: " + html;
  }
  // Runs Insert > Properties on the item of kind `style_no`, as a user
  // does with the caret on it; `with` gets the dialog.
  // A table's cells are chosen first for the cell command: the first one
  // and `more_cols` to its right.
  bool WithProperties(int style_no, const std::function<void(TFAddObjectsToRich&)>& with,
                      const char* command = kItemProperties, int more_cols = 0) {
    const int at = ItemOf(style_no);
    if (at < 0) return false;
    Ed().setFocus();
    Data().SetCaretToItem(at, 0);
    if (std::string(command) == kCellProperties) {
      auto* table = dynamic_cast<TXNTableItemInfo*>(Data().GetItem(at));
      if (table == nullptr) return false;
      table->Select(0, 0, 0, more_cols);
    }
    app_->EditorActions().UpdateAll();
    QAction* properties = app_->EditorQActions().Action(command);
    if (properties == nullptr || !properties->isEnabled()) return false;
    return testing::WithModal<TFAddObjectsToRich>([&] { properties->trigger(); }, with);
  }
  // The item of kind `style_no` in the open text as it is kept: its page
  // as the page server gets it and its stored form, which holds what the
  // page leaves out.
  std::string Attributes(int style_no) {
    const int at = ItemOf(style_no);
    if (at < 0) return "no item";
    std::string xnf;
    Data().GetItem(at)->SaveXNF(xnf, &Data(), Data().GetItemText(at));
    return Shown(style_no) + "\n" + xnf;
  }
  // Puts the item `c` makes alone into the text, saved, and opens it.
  void StoreAlone(const PageCase& c) {
    in_template_ = c.in_template;
    d_.db.Exec(in_template_ ? "DELETE FROM blb WHERE label='tmplobjtext' AND id_fk_rtree=" +
                                  std::to_string(template_)
                            : "DELETE FROM blb WHERE label='htmobjtext' AND id_fk_rtree=" +
                                  std::to_string(text_));
    Open();
    Ed().setFocus();
    c.insert(Ed());
    Save();
    Open();
  }
  // A 2 x 2 table, as the frame's Insert Table makes one.
  void InsertTable(TXnVellumEdit& ed) {
    ed.InsertItem("", TXNTableItemInfo::CreateEx(2, 2, &Data()));
  }
  // Every kind the Properties command opens a page on.
  std::vector<PageCase> Cases() {
    return {
      {"picture with an image map", kXnStyleImage,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBImageInfo("", nullptr, nullptr, nullptr, nullptr, false, picture_, 12, 16,
                              "Red box", "", 0, 0, map_, picture_, 0, xnhltNone, "", "", xnhltrNone,
                              xnvaMiddle);
       }},
      {"image field", kXnStyleFieldImage,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldImage("", "", "go", "", nullptr, nullptr, nullptr, false, picture_, "Send",
                               16, 12, 0, 0, map_, 0, xnvaDefault);
       }},
      {"Flash movie", kXnStyleFlash,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBShockwaveFlashInfo("", "", "", "", nullptr, nullptr, nullptr, 200, 200, movie_,
                                       true, true, 0, 0, xnflqAutoHight, xnfsScaleDefault,
                                       xnvaDefault, clNone, "9,0,0,0", nullptr);
       }},
      {"current visitor with its pages", kXnStyleCurrentUser,
       [&](TXnVellumEdit& ed) {
         ed.InsertCurUserInfo("", "", nullptr, nullptr, nullptr, xncufFirst, "Guest", profile_,
                              register_);
       }},
      {"logout picture", kXnStyleLogOut,
       [&](TXnVellumEdit& ed) {
         ed.InsertLogoutInfo("", "", nullptr, nullptr, nullptr, "Logout", picture_, 0, 16, 12, 0, 0,
                             xnvaDefault);
       }},
      {"text field", kXnStyleFieldText,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldText("", "", "email", "you@", nullptr, nullptr, nullptr, 24, 0, false,
                              false, false);
       }},
      {"text snippet", kXnStyleObjectVellum,
       [&](TXnVellumEdit& ed) { ed.InsertDBObjectVellumInfo("", snippet_, {}); }},
      {"hidden field", kXnStyleFieldHidden,
       [&](TXnVellumEdit& ed) { ed.InsertDBFieldHidden("", "", "step", "2"); }},
      {"text area", kXnStyleFieldTextarea,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldTextarea("", "", "note", "Hi", nullptr, nullptr, nullptr, 30, 4, false,
                                  false, xntawDefault);
       }},
      {"checkbox", kXnStyleFieldCheckBox,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldCheckBox("", "", "agree", "yes", nullptr, nullptr, nullptr, false, true);
       }},
      {"radio button", kXnStyleFieldRadio,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldRadio("", "", "size", "L", nullptr, nullptr, nullptr, false, true);
       }},
      {"scroll list", kXnStyleFieldList,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldList("", "", "pick", "", nullptr, nullptr, nullptr, false, nullptr, true,
                              3);
       }},
      {"menu field", kXnStyleFieldMenu,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldMenu("", "", "pick", "", nullptr, nullptr, nullptr, false, nullptr);
       }},
      {"file field", kXnStyleFieldFile,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldFile("", "", "upload", "", nullptr, nullptr, nullptr, false, 24, 0);
       }},
      {"button", kXnStyleFieldButton,
       [&](TXnVellumEdit& ed) {
         ed.InsertDBFieldButton("", "", "go", "Send", nullptr, nullptr, nullptr, false,
                                xnfbpSubmit);
       }},
      {"search", kXnStyleSearch,
       [&](TXnVellumEdit& ed) { ed.InsertDBObjectSearchInfo("", profile_); }},
      {"search result", kXnStyleSearchResult,
       [&](TXnVellumEdit& ed) { ed.InsertDBObjectSearchResultInfo(""); }},
      {"HTML code", kXnStyleHtmlCode,
       [&](TXnVellumEdit& ed) { ed.InsertHtmlCodeInfo("", "", snippet_); }},
      {"anchor", kXnStyleAnchor, [&](TXnVellumEdit& ed) { ed.InsertDBAnchorInfo("", "top"); }},
      {"horizontal rule", kXnStyleBreak,
       [&](TXnVellumEdit& ed) {
         ed.InsertBreak("", "", 50, 2, xnhaCenter, xnhtmlmPercent, true, clNone, nullptr);
       }},
      {"gallery", kXnStyleGallery,
       [&](TXnVellumEdit& ed) { ed.InsertGalleryInfo("", "", snippet_, profile_); }},
      {"container", kXnStyleContainer, [&](TXnVellumEdit& ed) { ed.InsertContainerInfo(""); }},
      {"announcement", kXnStyleAnnonce,
       [&](TXnVellumEdit& ed) { ed.InsertAnnonceInfo("", snippet_, true); }},
      {"counter", kXnStyleCounter,
       [&](TXnVellumEdit& ed) { ed.InsertCounterInfo("", nullptr, nullptr, nullptr, xnctDay); }},
      {"virtual path", kXnStyleVirtualPath,
       [&](TXnVellumEdit& ed) { ed.InsertVirtualPathInfo("", "", snippet_, profile_); }},
      {"votes", kXnStyleVotes,
       [&](TXnVellumEdit& ed) { ed.InsertVotesInfo("", "", snippet_, profile_); }},
      {"votes result", kXnStyleVotesResult,
       [&](TXnVellumEdit& ed) { ed.InsertVotesResultInfo("", "", snippet_, profile_); }},
      {"HTML menu", kXnStyleHtmlMenu,
       [&](TXnVellumEdit& ed) { ed.InsertMenuInfo("", "", snippet_, profile_); }},
      {"visitor profile form", kXnStyleUserProfile,
       [&](TXnVellumEdit& ed) { ed.InsertUserProfileInfo("", "", profile_); }},
      {"navigation", kXnStyleNavigation,
       [&](TXnVellumEdit& ed) {
         ed.InsertNavigationInfo("", "", snippet_, TXnNavPosition::xnnpNext);
       }},
      {"table", kXnStyleTable, [&](TXnVellumEdit& ed) { InsertTable(ed); }, kTableProperties},
      {"cells", kXnStyleTable, [&](TXnVellumEdit& ed) { InsertTable(ed); }, kCellProperties},
      // A template's own edit area is no protected border: Properties
        // opens its page, which shows the name and never lets OK change it.
        {"edit area of a text template", kXnStyleEditArea,
         [&](TXnVellumEdit& ed) { ed.InsertEditAreaInfo("", "main"); }, kItemProperties, true,
         "The name of an existing edit area cannot be changed."},
    };
  }
  int picture_ = 0, map_ = 0, movie_ = 0, profile_ = 0, register_ = 0, text_ = 0, snippet_ = 0,
      template_ = 0;
  bool in_template_ = false;  // Open() opens the template
};

// Every page the dialog opens on an item has its row in the cases, so a
// page added later cannot skip the check. The link pages have their own
// tests.
TEST_F(PropertyPagesReadFailureTest, EveryPageHasACase) {
  const std::vector<PageCase> cases = Cases();
  for (const TXnObjectPage& page : XnObjectPages()) {
    if (!page.Live || page.Index == xnpoHyperlink || page.Index == xnpoQueryField) continue;
    const char* command = page.Index == xnpoTable       ? kTableProperties
                          : page.Index == xnpoTableCell ? kCellProperties
                                                        : kItemProperties;
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                            [&](const PageCase& c) {
                              return std::string(c.command) == command &&
                                     (c.style_no == page.StyleNo || page.Index == xnpoTableCell);
                            }))
        << "no row for the \"" << page.Caption << "\" page";
  }
}

// The cases run in shards, each a test of its own: every case is a few
// hundred cut openings, and the shards share the machine's cores.
constexpr size_t kReadCutShards = 6;

class PropertyPagesReadCutTest : public PropertyPagesReadFailureTest,
                                 public ::testing::WithParamInterface<size_t> {};

// Each page cut off at every statement of its opening in turn: either it
// opened whole and OK keeps the item as it was, or an "Error" names the
// failure, the status line is red, OK neither is enabled nor stores
// anything when forced, and the item in the text is untouched; OK on a
// page that opened whole, with nothing typed, leaves the item in the open
// text exactly as it was. The text, saved once the server is back, holds
// the item as before, and the page then opens whole again.
TEST_P(PropertyPagesReadCutTest, AReadCutAtAnyStatementOfTheOpeningLeavesTheItemAsItWas) {
  const std::vector<PageCase> cases = Cases();
  // One picture of a refused page per entry: item, table and cells.
  std::set<std::string> shot;
  for (size_t n = 0; n < cases.size(); ++n) {
    if (n % kReadCutShards != GetParam()) continue;
    const PageCase& c = cases[n];
    SCOPED_TRACE(c.name);
    StoreAlone(c);
    const std::string item = Shown(c.style_no);
    ASSERT_NE(item, "no item");
    const std::string attributes = Attributes(c.style_no);
    boxes_.clear();

    int cuts = 0, refused = 0;
    for (int at = 1; at < 200; ++at) {
      SCOPED_TRACE("cut at statement " + std::to_string(at));
      Open();
      bool refused_now = false;
      proxy_.CutAt(at);
      ASSERT_TRUE(WithProperties(
          c.style_no,
          [&](TFAddObjectsToRich& d) {
            EXPECT_FALSE(d.bIns);
            const bool own_rule =
                c.ok_off_status != nullptr && d.StatusPanel()->text() == c.ok_off_status;
            if (own_rule) {
              // Read whole, and OK off by the page's own rule: nothing to
              // refuse, and OK forced past its button changes nothing.
              EXPECT_FALSE(d.OkButton()->isEnabled());
              EXPECT_FALSE(SaidError()) << Said();
              d.AOk();
              d.CancelButton()->click();
              return;
            }
            if (!d.OkButton()->isEnabled()) {
              EXPECT_TRUE(SaidError()) << "OK disabled without a message: " << Said();
              EXPECT_FALSE(d.StatusComplete());
              EXPECT_NE(d.StatusPanel()->text().toStdString().find("could not be read"),
                        std::string::npos)
                  << d.StatusPanel()->text().toStdString();
              if (shot.insert(c.command).second)
                testing::Screenshot(d, QString("property_page_read_failed_%1.png").arg(c.command));
              refused_now = true;
              // Not even OK forced past its button may store what was read.
              d.AOk();
              return;
            }
            EXPECT_FALSE(SaidError()) << Said();
            d.OkButton()->click();
          },
          c.command));
      const bool cut = proxy_.Down();
      proxy_.Up();
      if (refused_now) {
        ++refused;
        EXPECT_EQ(Attributes(c.style_no), attributes) << "a refused page changed the item";
      } else {
        // Nothing was typed: OK, pressed as the server goes, keeps the item
        // in the open text exactly, with no handler or class of its own.
        EXPECT_EQ(Attributes(c.style_no), attributes) << "OK changed the item in the open text";
      }
      boxes_.clear();
      Save();
      Open();
      EXPECT_EQ(Shown(c.style_no), item) << "as stored";
      EXPECT_FALSE(SaidError()) << Said();
      if (!cut) break;
      ++cuts;
      ASSERT_TRUE(WithProperties(
          c.style_no,
          [&](TFAddObjectsToRich& d) {
            if (c.ok_off_status != nullptr) {
              EXPECT_EQ(d.StatusPanel()->text().toStdString(), c.ok_off_status);
            } else {
              EXPECT_TRUE(d.OkButton()->isEnabled()) << d.StatusPanel()->text().toStdString();
            }
          },
          c.command));
      EXPECT_FALSE(SaidError()) << Said();
      boxes_.clear();
    }
    // A page that reads as it opens was cut while it read, and refused.
    if (cuts > 0) EXPECT_GT(refused, 0) << cuts << " cuts";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PropertyPagesReadCutTest, ::testing::Range<size_t>(0, kReadCutShards),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "Shard" + std::to_string(info.param);
                         });


// The cell page refused after a failed read: its Merge and Split and its
// vertical alignment, which change the table at once rather than on OK, are
// disabled with OK, and even run past their controls change nothing. Read
// whole, the same page offers Merge for the same two cells.
TEST_F(PropertyPagesReadFailureTest, ARefusedCellPageChangesNoCell) {
  StoreAlone({"table", kXnStyleTable, [&](TXnVellumEdit& ed) { InsertTable(ed); }, kCellProperties});
  const std::string table = Attributes(kXnStyleTable);
  const int items = Data().GetItemCount();
  bool refused = false;
  for (int at = 1; at < 40 && !refused; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    Open();
    proxy_.CutAt(at);
    ASSERT_TRUE(WithProperties(
        kXnStyleTable,
        [&](TFAddObjectsToRich& d) {
          if (d.OkButton()->isEnabled()) {
            d.CancelButton()->click();
            return;
          }
          refused = true;
          testing::Screenshot(d, "property_cell_page_refused.png");
          EXPECT_FALSE(d.MergeButton()->isEnabled());
          EXPECT_FALSE(d.SplitButton()->isEnabled());
          ASSERT_NE(d.CellVAlignControl(), nullptr);
          EXPECT_FALSE(d.CellVAlignControl()->isEnabled());
          // Past the disabled controls (Split would ask for its counts first).
          emit d.MergeButton()->clicked();
          if (auto* valign = qobject_cast<QComboBox*>(d.CellVAlignControl())) valign->setCurrentIndex(2);
          d.CancelButton()->click();
        },
        kCellProperties, 1));
    const bool cut = proxy_.Down();
    proxy_.Up();
    ASSERT_TRUE(cut || refused) << "the page read whole before any cut refused it";
    EXPECT_EQ(Data().GetItemCount(), items);
    EXPECT_EQ(Attributes(kXnStyleTable), table) << "a cell command changed the table";
  }
  ASSERT_TRUE(refused);
  boxes_.clear();
  Open();
  ASSERT_TRUE(WithProperties(
      kXnStyleTable,
      [&](TFAddObjectsToRich& d) {
        EXPECT_TRUE(d.OkButton()->isEnabled());
        EXPECT_TRUE(d.MergeButton()->isEnabled());
        ASSERT_NE(d.CellVAlignControl(), nullptr);
        EXPECT_TRUE(d.CellVAlignControl()->isEnabled());
        d.CancelButton()->click();
      },
      kCellProperties, 1));
}

}  // namespace
}  // namespace lumen
