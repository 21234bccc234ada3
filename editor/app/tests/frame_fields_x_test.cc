#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/builder/data_frame.h"
#include "editor/testing/dm_fixture.h"
#include "testing/x_server.h"

namespace lumen {
namespace {

// The shipped program on an editor database with a site of one language,
// logged in as the administrator, its main window holding the keyboard.
class FrameFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<TLumdesk>();
    const int site = d_.AddSite("Demo");
    d_.AddPart(site, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) +
                   "</lang><fsizelim>1</fsizelim>");
    testing::RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    testing::StartAndLogIn(*app_, "webmaster");
    ASSERT_TRUE(testing::TakeKeyboard(W()));
  }
  void TearDown() override { app_.reset(); }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }
  TXnDataFrame* Frame() { return dynamic_cast<TXnDataFrame*>(Dm().Frames.CurrentFrame()); }
  QWidget* Field(const char* name) { return Frame()->findChild<QWidget*>(name); }

  // A new object made with `command` in the tree `tree` and opened in its
  // frame, as a user's click on its node opens it.
  void NewAndOpen(const char* command, const char* tree_name, const char* type) {
    QTreeWidget* tree = W().TreeWidget(tree_name);
    ASSERT_NE(tree, nullptr);
    testing::ShowControl(W(), tree);
    Dm().AM.Execute(command);
    const std::string id = d_.db.Scalar(
        std::string("SELECT MAX(id) FROM rtree WHERE label='item' AND type='") + type + "'");
    const QString name =
        QString::fromStdString(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + id));
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(*tree, item);
    ASSERT_NE(Frame(), nullptr);
  }
  // A click into the field `name`, where the keyboard goes afterwards.
  void ClickInto(const char* name) {
    QWidget* field = Field(name);
    ASSERT_NE(field, nullptr) << name;
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(Focused(name)) << name;
  }
  // Whether the keyboard is in the field `name` (or in the editor inside it).
  ::testing::AssertionResult Focused(const char* name) {
    QWidget* field = Field(name);
    QWidget* focus = QApplication::focusWidget();
    if (field != nullptr && focus != nullptr && (focus == field || field->isAncestorOf(focus)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the keyboard is in "
           << (focus == nullptr ? std::string("nothing") : focus->objectName().toStdString());
  }

  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
};

// A value the frame refuses on Ctrl+S, typed into one field and left with
// Tab for the next: after the warning the keyboard is back in the refused
// field, so that what the user types next mends it.
TEST_F(FrameFieldsTest, ARefusedSaveLeavesTheKeyboardInTheRefusedField) {
  struct Row {
    const char* name;
    const char* command;
    const char* tree;
    const char* type;
    const char* typed_into;
    const char* typed;
    const char* tab_to;  // the control Tab goes to from the typed one
    std::string warning;
    const char* refused;
  };
  const Row rows[] = {
      // The frame's own check.
      {"empty link text", "ANewLinkMailto", "TVLinks", "weblinkmailto", "LELink",
       "someone@example.org", "AMore", "Warning!: Text of the Link can not be empty!",
       "LELinkText"},
      // What the stored data string could not hold.
      {"own opening tag", "ANewMetaCustom", "TVMeta", "htmetacustom", "EditMetaValue", "x<value>y",
       "MetaContent", "Warning!: The text can not hold \"<value>\".", "EditMetaValue"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    NewAndOpen(r.command, r.tree, r.type);
    ClickInto(r.typed_into);
    ASSERT_TRUE(testing::PressKey(Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(testing::PressKey(Qt::Key_Delete));
    ASSERT_TRUE(testing::TypeText(r.typed));
    ASSERT_TRUE(testing::PressKey(Qt::Key_Tab));
    EXPECT_TRUE(Focused(r.tab_to));
    boxes_.clear();
    ASSERT_TRUE(testing::PressKey(Qt::Key_S, Qt::ControlModifier));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], r.warning);
    ASSERT_TRUE(testing::WaitForKeyboard(W()));
    EXPECT_TRUE(Focused(r.refused));
    testing::Screenshot(W(), QString("x_frame_refused_%1.png").arg(r.refused));
    Dm().Frames.DeleteCurrentFrame();
  }
}

}  // namespace
}  // namespace lumen
