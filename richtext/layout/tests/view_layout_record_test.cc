// The view's load, save and refresh keep what the layout record says of the
// document: the template a page is built on and whether the text is a
// template itself.

#include <gtest/gtest.h>

#include <string>

#include "foundation/testing/blob_exchange_fixture.h"
#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/layout/vellum_data.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/testing/document_fixture.h"

namespace lumen {
namespace {

constexpr int kTemplateId = 50;
constexpr int kPageId = 70;

const char kPageText[] =
    "<layout 1=\"0\" 2=\"0\" 3=\"0\" 4=\"0\" 5=\"0\" 6=\"0\" 7=\"0\" 8=\"50\"></layout>\r\n"
    "<editareamain><h>41</h>\r\n<h s=\"1\">42</h>\r\n<h 0=\"-1111\" 1=\"main\"></h></editareamain>\r\n";

// A view data on a sheet that reads the scratch database.
struct View {
  explicit View(TXnRun& run) : data(&window, &doc.linked.sheet) {
    doc.linked.sheet.XnRun = &run;
    data.SetCanvas(&canvas);
  }
  std::string Save() {
    std::string out;
    EXPECT_TRUE(data.SaveXNFToStream(out));
    return out;
  }
  document_testing::Doc doc;  // only its linked sheet is used
  FixedMetricsCanvas canvas;
  layout_testing::FakeWindow window;
  TVellumXNData data;
};

class ViewLayoutRecordTest : public blob_testing::BlobTableTest {
 protected:
  // A text template: text, area "main", text.
  static std::string TemplateText() {
    document_testing::Doc t;
    t.data.SetIsTextTemplate(true);
    t.Text("Header");
    t.data.AddItem("", TXnEditAreaInfo::CreateEx(&t.data, "main"));
    t.Text("Footer");
    return t.Save();
  }
  void StoreTemplate() {
    const std::string text = TemplateText();
    db_.Exec("insert into blb values (5000, 'htmltext', " + std::to_string(kTemplateId) + ", '" + text +
             "', 0)");
  }
  // Protected items and edit-area borders of a page on the template.
  static std::string Shape(const TVellumXNData& d) {
    std::string out;
    for (int i = 0; i < d.GetItemCount(); ++i) {
      const TCustomXNItemInfo* item = d.GetItem(i);
      const auto* area = dynamic_cast<const TXnEditAreaInfo*>(item);
      out += area ? "[" + std::to_string(int(area->FEditAreaMode)) + "]" : d.GetItemText(i);
      out += item->FItemProtected ? "p " : " ";
    }
    return out;
  }
};

TEST_F(ViewLayoutRecordTest, PageOnATemplateSurvivesLoadSaveLoadAndRefresh) {
  StoreTemplate();
  View v(run_);
  ASSERT_TRUE(v.data.LoadXNFFromString(kPageText, 0, kPageId, false));
  EXPECT_EQ(v.data.DocumentLayout.TemplateIndex, kTemplateId);
  const std::string shape = Shape(v.data);
  EXPECT_EQ(shape, "Headerp [1]p A B [2]p Footerp ");
  const std::string saved = v.Save();
  EXPECT_NE(saved.find("8=\"50\""), std::string::npos) << saved;

  View again(run_);
  ASSERT_TRUE(again.data.LoadXNFFromString(saved, 0, kPageId, false));
  EXPECT_EQ(Shape(again.data), shape);
  EXPECT_EQ(again.Save(), saved);

  again.data.FormatView();
  again.data.RefreshFromCache(0, kPageId, true, false);
  EXPECT_EQ(Shape(again.data), shape);
  EXPECT_EQ(again.Save(), saved);
}

TEST_F(ViewLayoutRecordTest, TextTemplateLoadedThroughTheViewStaysATemplate) {
  View v(run_);
  // The owner knows the text is a template and says so on loading.
  int loads = 0, saves = 0;
  v.data.OnLayout = [&](TXNLayoutInfo& layout, TXnDataSaveMode mode) {
    if (mode == xndsmLoadFromBase) {
      layout.IsTextTemplate = true;
      ++loads;
    } else if (mode == xndsmSaveToBase) {
      ++saves;
    }
  };
  const std::string text = TemplateText();
  ASSERT_TRUE(v.data.LoadXNFFromString(text, 0, kTemplateId, false));
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(v.data.GetItemCount(), 3);
  const auto& area = v.data.CheckItemClass<TXnEditAreaInfo>(1);
  EXPECT_EQ(area.FEditAreaMode, xneamTemplate);
  EXPECT_FALSE(area.FItemProtected);
  // The view writes its own background and layout records before the
  // template's items, which stay as they were.
  const std::string saved = v.Save();
  EXPECT_EQ(saves, 1);
  ASSERT_GE(saved.size(), text.size());
  EXPECT_EQ(saved.substr(saved.size() - text.size()), text);

  View again(run_);
  again.data.OnLayout = v.data.OnLayout;
  ASSERT_TRUE(again.data.LoadXNFFromString(saved, 0, kTemplateId, false));
  EXPECT_EQ(again.data.CheckItemClass<TXnEditAreaInfo>(1).FEditAreaMode, xneamTemplate);
  EXPECT_EQ(again.Save(), saved);

  again.data.FormatView();
  again.data.RefreshFromCache(0, kTemplateId, true, false);
  ASSERT_EQ(again.data.GetItemCount(), 3);
  EXPECT_EQ(again.data.CheckItemClass<TXnEditAreaInfo>(1).FEditAreaMode, xneamTemplate);
  EXPECT_EQ(again.Save(), saved);
}

}  // namespace
}  // namespace lumen
