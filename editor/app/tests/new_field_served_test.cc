// Texts saved in their frame and published to the built lumgate behind
// lighttpd. Form fields inserted through the property dialog, as a user
// does from the text frame's item menu: a handler typed on the Events
// sheet goes with its field everywhere, and an event only shown there goes
// nowhere, neither into the open text nor into what is stored or served.
// Hostile text typed into a text's body is served as typed: no placeholder,
// tag or entity of it takes effect.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <string>

#include "editor/app/tests/hostile_text.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/sections.h"
#include "editor/publishing/testing/publisher.h"
#include "editor/ui/qt_text.h"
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

  // Publishes text `id` as the body of page 301 and answers what lumgate
  // serves from its "<body>" on.
  std::string Served(int id) {
    Publisher publisher(d_.db, host_, kSitePassword, {{"en English", "windows-1251", true}},
                        {TXnWebFamily::kText});
    publisher.ListAndCompare();
    publisher.SyncAll();
    testing::SiteRows rows(web_db_, "");
    rows.Page(301, "en");
    rows.Link("textpage", id, 301, "en");
    const testing::HttpReply served = server_->Get("/page?id=301&lg=en", {"Host: " + host_});
    EXPECT_EQ(served.status, 200) << served.error;
    const size_t body = served.body.find("<body>");
    EXPECT_NE(body, std::string::npos) << served.body;
    return body == std::string::npos ? std::string() : served.body.substr(body);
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

  const std::string shown = Served(text);
  EXPECT_NE(shown.find(field), std::string::npos) << shown;
  EXPECT_NE(shown.find(button), std::string::npos) << shown;
  for (const char* shown_only : {"onBlur", "onKeyUp"})
    EXPECT_EQ(shown.find(shown_only), std::string::npos) << shown_only << " in " << shown;
}

// Site text as a browser reads it: the site's bytes, "&lt;", "&gt;",
// "&quot;", "&amp;" and "&#N;" taken as their characters.
QString ReadAsBrowser(const std::string& html) {
  const QString in = ToQString(html);
  QString out;
  for (qsizetype i = 0; i < in.size();) {
    if (in[i] != '&') {
      out += in[i++];
      continue;
    }
    const qsizetype end = in.indexOf(';', i);
    const QString entity = end < 0 ? QString() : in.mid(i, end - i + 1);
    static const std::vector<std::pair<QString, QChar>> named = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    bool read = false;
    for (const auto& [name, c] : named)
      if (entity == name) {
        out += c;
        read = true;
      }
    if (!read && entity.startsWith("&#")) {
      bool number = false;
      const uint code = entity.mid(2, entity.size() - 3).toUInt(&number);
      if (number) {
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
        read = true;
      }
    }
    if (!read) {
      out += in[i++];
      continue;
    }
    i = end + 1;
  }
  return out;
}

// Each hostile text the site's code page holds, typed by the insert-text
// command into a paragraph of its own between markers, is served exactly
// as typed (a tab as the style sheet's blanks): every markup character of
// it escaped, so that lumgate expands no placeholder of it and a browser
// reads no tag. A text with a line break is served as two paragraphs: what
// stands on each line is served as typed.
TEST_F(NewFieldServedTest, HostileTextTypedIntoTheBodyIsServedAsTyped) {
  const int text = d_.AddRow("item", texts_, "Hostile", "htmobjtext", 1, 1);
  Open(text);
  Ed().setFocus();
  const QString blanks(Dm().XNRStyle.Sheet().SpacesInTab, ' ');
  std::vector<std::pair<std::string, QString>> lines;  // row name, a line as typed
  for (const testing::HostileText& hostile : testing::BodyHostileTexts({"p", "br", "body"})) {
    if (!hostile.in_page) continue;  // refused as typed
    const QStringList typed = QString(hostile.text).replace("\r\n", "\n").split('\n');
    for (const QString& line : typed) {
      const QString n = QString::number(lines.size());
      Ed().InsertTextW_(("{" + n + "{" + line + "}" + n + "}").toStdU16String());
      Ed().OnEnterPress(false);
      lines.emplace_back(hostile.name, QString(line).replace('\t', blanks));
    }
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Save();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const std::string shown = Served(text);
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(lines[k].first);
    const std::string n = std::to_string(k);
    const size_t from = shown.find("{" + n + "{");
    const size_t to = shown.find("}" + n + "}");
    ASSERT_NE(from, std::string::npos) << "not served";
    ASSERT_NE(to, std::string::npos) << "not served whole";
    ASSERT_LT(from, to);
    const std::string html = shown.substr(from + n.size() + 2, to - from - n.size() - 2);
    EXPECT_EQ(html.find_first_of("<>\""), std::string::npos) << "markup served as it was typed: " << html;
    EXPECT_EQ(ReadAsBrowser(html).toStdString(), lines[k].second.toStdString());
  }
}

}  // namespace
}  // namespace lumen
