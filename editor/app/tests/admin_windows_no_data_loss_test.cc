// The administration windows and the object trees as lumdesk shows them,
// under the failures that used to lose or garble stored data: a read that
// fails while the steps after it succeed, hostile text typed into the users
// window, refusals made by disabled buttons, and a password typed in a
// script the stored passwords can not hold.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_dialogs.h"
#include "editor/app/admin_windows.h"
#include "editor/app/connection_window.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/login_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/start_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// The shipped program reaching its database through a relay that can cut
// it off, on a site with one language, logged in as the administrator.
class AdminWindowsNoDataLossTest : public ::testing::Test {
 public:
  void SetUp() override {
    testing::OffscreenApp();
    site_ = d_.AddSite("Demo");
    app_ = std::make_unique<TLumdesk>();
    RecordBoxes(*app_);
    testing::StartAndLogIn(*app_, "webmaster");
  }
  void TearDown() override { app_.reset(); }

  // Messages are recorded and confirmed; a question is answered `answer_`.
  void RecordBoxes(TLumdesk& app) {
    app.Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
      } else if (box.button(answer_) != nullptr) {
        box.button(answer_)->click();
      } else {
        box.reject();
      }
    };
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }
  testing::DmDatabase& D() { return d_; }
  int Site() const { return site_; }

  bool Said(const std::string& title) const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&](const std::string& b) { return b.rfind(title + ": ", 0) == 0; });
  }
  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b + "] ";
    return out;
  }
  // Every table's checksum: any stored change shows.
  std::string Dump() {
    std::string tables;
    for (const auto& row : d_.db.Query("SHOW TABLES"))
      tables += (tables.empty() ? "" : ",") + row[0];
    std::string out;
    for (const auto& row : d_.db.Query("CHECKSUM TABLE " + tables))
      out += row[0] + " " + row[1] + "\n";
    return out;
  }

 protected:
  testing::DmDatabase d_;
  testing::DbCutProxy proxy_{d_.db.endpoint().port};
  testing::LumdeskIni ini_{d_.db, proxy_.Port()};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  QMessageBox::StandardButton answer_ = QMessageBox::No;
  int site_ = 0;
};

// ---- The tree's Delete ----------------------------------------------------------

// A text shown on a page, deleted from its tree's popup while one statement
// of the delete (and that one alone) is lost. A lost read of whether the
// text is used is a refusal with an "Error", never leave to delete: the
// question whether to delete a used object is answered No throughout, so
// the text must stay whatever step failed.
TEST_F(AdminWindowsNoDataLossTest, ATreeDeleteWhoseUseCanNotBeReadDeletesNothing) {
  const int texts = D().AddRoot(Site(), "TEXT", "htmobjtext");
  const int text = D().AddRow("item", texts, "Used text", "htmobjtext", 1, 1, "0002");
  D().AddPart(text, "htmobjtext", "<p>kept</p>");
  const int pages = D().AddRoot(Site(), "PAGES", "htmlpage");
  const int page = D().AddRow("item", pages, "Home", "htmlpage", 1, 1, "0002");
  D().AddLink("textpage", text, page);
  auto stored = [&] {
    return D().Count("rtree", "id=" + std::to_string(text)) +
           D().Count("blb", "id_fk_rtree=" + std::to_string(text)) +
           D().Count("used", "uid=" + std::to_string(text));
  };
  ASSERT_EQ(stored(), 3);
  QTreeWidget* tree = W().TreeWidget("TVTextObjects");
  ASSERT_NE(tree, nullptr);
  testing::ShowControl(W(), tree);
  answer_ = QMessageBox::No;
  int refused = 0;
  for (int at = 1; at < 60; ++at) {
    SCOPED_TRACE("statement " + std::to_string(at) + " of the delete lost");
    tree->expandAll();
    QTreeWidgetItem* node = testing::FindItem(*tree, "Used text");
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    QApplication::processEvents();
    boxes_.clear();
    const bool ran =
        testing::ClickInPopup(W(), "TVTextObjects", tree->visualItemRect(node).center(),
                              "ADeleteObjText", [&](QMenu&) { proxy_.DropOnly(at); });
    ASSERT_TRUE(ran) << "no Delete in the popup";
    QApplication::processEvents();
    const bool dropped = proxy_.Seen() >= at;
    proxy_.Up();
    EXPECT_EQ(stored(), 3) << Said();
    EXPECT_NE(testing::FindItem(*tree, "Used text"), nullptr)
        << "the tree dropped the text: " << Said();
    const bool asked = Said().find("Deleted objects are used") != std::string::npos;
    if (!dropped) {
      EXPECT_TRUE(asked) << Said();
      break;
    }
    if (!asked) {
      // The step lost was a read the delete needed: told, nothing deleted.
      EXPECT_TRUE(Said("Error")) << Said();
      ++refused;
    }
  }
  EXPECT_GT(refused, 0) << "no lost step was a read the delete needed";
  // Answered Yes, the same Delete removes the text and its links.
  answer_ = QMessageBox::Yes;
  tree->expandAll();
  QTreeWidgetItem* node = testing::FindItem(*tree, "Used text");
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(testing::ClickInPopup(W(), "TVTextObjects", tree->visualItemRect(node).center(),
                                    "ADeleteObjText"));
  EXPECT_EQ(stored(), 0) << Said();
}

}  // namespace
}  // namespace lumen
