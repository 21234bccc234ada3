// Form fields inserted into a text through the property dialog, as a user
// does from the text frame's item menu, then saved and published to the
// built lumgate behind lighttpd: a handler typed on the Events sheet goes
// with its field everywhere, and an event only shown there goes nowhere,
// neither into the open text nor into what is stored or served.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <string>

#include "editor/app/tests/text_frame_fixture.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/sections.h"
#include "editor/publishing/testing/publisher.h"
#include "foundation/hex_runtime.h"
#include "richtext/model/web_objects.h"
#include "testing/gate_db.h"
#include "testing/site_rows.h"
#include "testing/web_fixture.h"

namespace lumen {
namespace {

constexpr const char* kSitePassword = "Site pass";

class NewFieldServedTest : public testing::TextFrameFixture {
 protected:
  static void SetUpTestSuite() {
    server_ = new testing::LighttpdServer(LUMEN_LUMGATE_BINARY, nullptr);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    TextFrameFixture::SetUp();
    testing::LoadServerSchema(web_db_);
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    server_->SetIni(
        (GateIniParams(web_db_) + "[sitepass]\r\n" + host_ + "=" + kSitePassword + "\r\n").c_str());
  }
  void TearDown() override {
    EXPECT_EQ(server_->SanitizerReports(), "") << "lumgate reported a fault";
    TextFrameFixture::TearDown();
  }

  // Runs the item menu's `command`, names the field `name` and, in the
  // dialog, runs `events` on the page's sections before OK.
  void InsertField(const char* command, int page, const QString& name,
                   const std::function<void(TXnItemSections&)>& events) {
    emit Frame()->ItemMenu()->aboutToShow();
    QAction* action = InMenu(*Frame()->ItemMenu(), command);
    ASSERT_NE(action, nullptr) << command;
    ASSERT_TRUE(action->isEnabled()) << command;
    ASSERT_TRUE(testing::WithModal<TFAddObjectsToRich>([&] { action->trigger(); },
                                                       [&](TFAddObjectsToRich& d) {
                                                         TXnFieldControls& c = *d.Controls(page);
                                                         auto* edit = dynamic_cast<QLineEdit*>(
                                                             c.Control(c.RowOf("name")));
                                                         ASSERT_NE(edit, nullptr);
                                                         edit->setText(name);
                                                         emit edit->textEdited(name);
                                                         events(*d.Sections(page));
                                                         ASSERT_TRUE(d.OkButton()->isEnabled());
                                                         d.AOk();
                                                       }));
  }
  // The HTML of every item of kind `style_no` in the open text.
  std::string OpenHtml(int style_no) {
    std::string html;
    for (int i = 0; i < Data().GetItemCount(); ++i) {
      if (Data().GetItemStyle(i) != style_no) continue;
      int css = 0;
      Data().GetItem(i)->SaveToHTMLString(css, html);
    }
    return html;
  }

  inline static testing::LighttpdServer* server_ = nullptr;
  testing::ScratchDatabase web_db_;
  std::string host_;
};

TEST_F(NewFieldServedTest, OnlyTheHandlersTypedGoWithANewFieldIntoTheStoredAndServedText) {
  const int text = d_.AddRow("item", texts_, "Form", "htmobjtext", 1, 1);
  Open(text);
  // A text field: the Events sheet opens on onBlur, and nothing is typed.
  InsertField("AAddFieldText", xnpoFieldText, "q", [](TXnItemSections&) {});
  // A button: onBlur shown, onClick typed, onKeyUp shown.
  InsertField("AAddFieldButton", xnpoFieldButton, "go", [](TXnItemSections& sec) {
    sec.EventBox->setCurrentText("onClick");
    sec.EventChange();
    sec.Memo->setText("send();");
    sec.EventBox->setCurrentText("onKeyUp");
    sec.EventChange();
  });
  const std::string field = "<input type=\"text\" name=\"q\" />";
  const std::string button = "<input type=\"submit\" name=\"go\" onClick=\"send();\" />";
  EXPECT_EQ(OpenHtml(kXnStyleFieldText), field);
  EXPECT_EQ(OpenHtml(kXnStyleFieldButton), button);

  Save();
  const std::string stored = d_.db.Scalar(
      "SELECT GROUP_CONCAT(blb ORDER BY queue SEPARATOR '') FROM blb WHERE label='htmobjtext' AND "
      "id_fk_rtree=" +
      std::to_string(text));
  // The item lines keep their handlers hex-coded: the button's onClick is
  // there, no event shown only is; read back, both fields are as inserted.
  EXPECT_NE(stored.find(TXnHexRuntime::StringToHex("<onClick>")), std::string::npos) << stored;
  for (const char* shown_only : {"<onBlur>", "<onKeyUp>"})
    EXPECT_EQ(stored.find(TXnHexRuntime::StringToHex(shown_only)), std::string::npos)
        << shown_only << " in " << stored;
  app_->DM().Frames.DeleteCurrentFrame();
  Open(text);
  EXPECT_EQ(OpenHtml(kXnStyleFieldText), field);
  EXPECT_EQ(OpenHtml(kXnStyleFieldButton), button);

  Publisher publisher(d_.db, host_, kSitePassword, {{"en English", "iso-8859-1", true}},
                      {TXnWebFamily::kText});
  publisher.ListAndCompare();
  publisher.SyncAll();
  testing::SiteRows rows(web_db_, "");
  rows.Page(301, "en");
  rows.Link("textpage", text, 301, "en");
  const testing::HttpReply served = server_->Get("/page?id=301&lg=en", {"Host: " + host_});
  ASSERT_EQ(served.status, 200) << served.error;
  const size_t body = served.body.find("<body>");
  ASSERT_NE(body, std::string::npos) << served.body;
  const std::string shown = served.body.substr(body);
  EXPECT_NE(shown.find(field), std::string::npos) << shown;
  EXPECT_NE(shown.find(button), std::string::npos) << shown;
  for (const char* shown_only : {"onBlur", "onKeyUp"})
    EXPECT_EQ(shown.find(shown_only), std::string::npos) << shown_only << " in " << shown;
}

}  // namespace
}  // namespace lumen
