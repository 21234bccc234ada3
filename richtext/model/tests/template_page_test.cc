#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/testing/blob_exchange_fixture.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/testing/document_fixture.h"

namespace lumen {
namespace {

using document_testing::Doc;

constexpr int kTemplateId = 50;
constexpr int kPageId = 70;

// The page's own text: its layout names the template; the section of "main2"
// stands first so that "main" must not be matched by its prefix.
const char kPageText[] =
    "<layout 1=\"0\" 2=\"0\" 3=\"0\" 4=\"0\" 5=\"0\" 6=\"0\" 7=\"0\" 8=\"50\"></layout>\r\n"
    "<editareamain2><h>53</h></editareamain2>\r\n"
    "<editareamain><h>41</h>\r\n<h s=\"1\">42</h>\r\n<h 0=\"-1111\" 1=\"main\"></h></editareamain>\r\n";

// A scratch database holding table blb; the documents' sheets read it
// through the runner the editor configures.
class TemplatePageTest : public blob_testing::BlobTableTest {
 protected:
  // The template document: text, area "main", text, area "main2", text.
  std::string TemplateText() {
    Doc t;
    t.data.SetIsTextTemplate(true);
    t.Text("Header");
    t.data.AddItem("", TXnEditAreaInfo::CreateEx(&t.data, "main"));
    t.Text("Middle");
    auto main2 = TXnEditAreaInfo::CreateEx(&t.data, "main2");
    main2->FItemParaState = xnipsMiddle;
    t.data.AddItem("", std::move(main2));
    t.Text("Footer");
    return t.Save();
  }

  // Stores `text` for object `owner` in three parts, inserted out of order
  // so that only the queue column can put them together.
  void Store(int owner, const std::string& text) {
    const size_t third = text.size() / 3;
    const std::string parts[] = {text.substr(0, third), text.substr(third, third), text.substr(2 * third)};
    for (int q : {2, 0, 1}) {
      db_.Exec("insert into blb values (" + std::to_string(100 * owner + q) + ", 'htmltext', " +
               std::to_string(owner) + ", '" + parts[q] + "', " + std::to_string(q) + ")");
    }
  }

  void Link(Doc& d) { d.linked.Sheet().XnRun = &run_; }

  bool Load(Doc& d, const std::string& text, TXNLayoutInfo* layout = nullptr) {
    TColor color = clNone;
    d.data.FFirstIteration = true;
    return d.data.LoadXNFFromString(text, color, nullptr, layout, 0, kPageId, 0);
  }

};

struct Seen {
  int style;
  std::string text;
  bool is_protected;
  int template_index;
  int mode;  // edit-area mode, -1 for other items
  bool same_as_prev;
};

std::vector<Seen> Items(const TCustomXNData& data) {
  std::vector<Seen> out;
  for (int i = 0; i < data.GetItemCount(); ++i) {
    const TCustomXNItemInfo* item = data.GetItem(i);
    const auto* area = dynamic_cast<const TXnEditAreaInfo*>(item);
    out.push_back({item->FStyleNo >= 0 ? 0 : item->FStyleNo, data.GetItemText(i), item->FItemProtected,
                   item->FTemplateIndex, area ? int(area->FEditAreaMode) : -1, item->GetSameAsPrev()});
  }
  return out;
}

void ExpectItems(const TCustomXNData& data, const std::vector<Seen>& want) {
  const std::vector<Seen> got = Items(data);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].style, want[i].style) << i;
    EXPECT_EQ(got[i].text, want[i].text) << i;
    EXPECT_EQ(got[i].is_protected, want[i].is_protected) << i;
    EXPECT_EQ(got[i].template_index, want[i].template_index) << i;
    EXPECT_EQ(got[i].mode, want[i].mode) << i;
    EXPECT_EQ(got[i].same_as_prev, want[i].same_as_prev) << i;
  }
}

TEST_F(TemplatePageTest, PageShowsTheTemplateAroundItsOwnSections) {
  Store(kTemplateId, TemplateText());
  Doc d;
  Link(d);
  TXNLayoutInfo layout;
  ASSERT_TRUE(Load(d, kPageText, &layout));
  EXPECT_EQ(layout.TemplateIndex, kTemplateId);
  EXPECT_FALSE(d.data.TemplateLoadFailed());
  const int T = kTemplateId, P = kPageId;
  ExpectItems(d.data, {
                          {0, "Header", true, T, -1, false},
                          {-1111, "", true, T, xneamLeftBord, false},
                          {0, "A", false, P, -1, false},  // the page's own, unprotected
                          {0, "B", false, P, -1, true},
                          {-1111, "", true, T, xneamRightBord, true},
                          {0, "Middle", true, T, -1, false},
                          {-1111, "", true, T, xneamLeftBord, true},
                          {0, "S", false, P, -1, false},
                          {-1111, "", true, T, xneamRightBord, true},
                          {0, "Footer", true, T, -1, false},
                      });
  EXPECT_TRUE(d.linked.Sheet().StyleStack.empty());
  // The borders show the bracket pictures.
  EXPECT_EQ(d.data.CheckItemClass<TXnEditAreaInfo>(1).GetImageWidth(nullptr), 4);
  EXPECT_EQ(d.data.CheckItemClass<TXnEditAreaInfo>(4).GetImageHeight(nullptr), 16);

  // Saved with its layout, the page text brackets each area's content.
  std::string saved;
  ASSERT_TRUE(d.data.SaveXNFToStream(saved, clNone, nullptr, &layout, false));
  EXPECT_NE(saved.find("<ed 0=\"-1111\" 1=\"main\" 2=\"1\"></ed>\r\n<editareamain>\r\n<h>41</h>\r\n"
                       "<h s=\"1\">42</h>\r\n</editareamain>\r\n<ed 0=\"-1111\" 1=\"main\" 2=\"2\" s=\"1\"></ed>"),
            std::string::npos)
      << saved;
  EXPECT_EQ(d.linked.Sheet().EditAreaStrings, (std::vector<std::string>{"main", "main2"}));

  // Loaded again from what was saved: the same items, and the same text.
  Doc again;
  Link(again);
  TXNLayoutInfo layout2;
  ASSERT_TRUE(Load(again, saved, &layout2));
  EXPECT_EQ(Items(again.data).size(), Items(d.data).size());
  std::string saved2;
  ASSERT_TRUE(again.data.SaveXNFToStream(saved2, clNone, nullptr, &layout2, false));
  EXPECT_EQ(saved2, saved);
}

TEST_F(TemplatePageTest, MissingOrEmptySectionGivesOneSpace) {
  Store(kTemplateId, TemplateText());
  const std::string layout_only =
      "<layout 1=\"0\" 2=\"0\" 3=\"0\" 4=\"0\" 5=\"0\" 6=\"0\" 7=\"0\" 8=\"50\"></layout>";
  for (const std::string& page : {layout_only, layout_only + "<editareamain></editareamain>"}) {
    Doc d;
    Link(d);
    ASSERT_TRUE(Load(d, page));
    ASSERT_EQ(d.data.GetItemCount(), 9);
    EXPECT_EQ(d.data.GetItemText(2), " ");
    EXPECT_FALSE(d.data.GetItem(2)->FItemProtected);
    EXPECT_TRUE(d.data.GetItem(2)->GetSameAsPrev());  // on the left border's line
    EXPECT_EQ(d.data.GetItemStyle(1), -1111);
    EXPECT_EQ(d.data.GetItemStyle(3), -1111);
  }
}

TEST_F(TemplatePageTest, UnreadableTemplateFailsTheLoadAndRefusesTheSave) {
  // No blb rows for template 50.
  Doc d;
  Link(d);
  d.Text("stale");
  EXPECT_FALSE(Load(d, kPageText));
  EXPECT_TRUE(d.data.TemplateLoadFailed());
  EXPECT_EQ(d.data.GetItemCount(), 0);
  std::string out;
  TXNLayoutInfo layout;
  EXPECT_FALSE(d.data.SaveXNFToStream(out, clNone, nullptr, &layout, false));
  EXPECT_EQ(out, "");
  // Once the template is there, the next load succeeds and saving works.
  Store(kTemplateId, TemplateText());
  ASSERT_TRUE(Load(d, kPageText));
  EXPECT_FALSE(d.data.TemplateLoadFailed());
  EXPECT_TRUE(d.data.SaveXNFToStream(out, clNone, nullptr, &layout, false));
}

TEST_F(TemplatePageTest, TextTemplateKeepsItsAreasAsSingleItems) {
  Doc d;
  TXNLayoutInfo layout;
  layout.IsTextTemplate = true;
  ASSERT_TRUE(Load(d, TemplateText(), &layout));
  ASSERT_EQ(d.data.GetItemCount(), 5);
  const auto& area = d.data.CheckItemClass<TXnEditAreaInfo>(1);
  EXPECT_EQ(area.FAreaName, "main");
  EXPECT_EQ(area.FEditAreaMode, xneamTemplate);
  EXPECT_FALSE(area.FItemProtected);
  EXPECT_EQ(d.Save(), TemplateText());
}

}  // namespace
}  // namespace lumen
