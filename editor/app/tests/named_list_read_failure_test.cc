// The named-list dialogs (menus, structures, templates, groups, contexts)
// opened while the database does not answer: the list they show is what
// they could read, so nothing may be written from it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_dialogs.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/tests/cut_lumdesk_fixture.h"
#include "editor/core/admin/named_lists.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

class NamedListReadFailureTest : public testing::CutLumdeskTest<> {
 public:
  void SetUp() override {
    d_.AddSite("Demo");
    StartApp();
  }

  std::string Stored(const TXnNamedListUse& use) {
    std::string out;
    const std::string where = use.Type.empty() ? "" : " WHERE type='" + std::string(use.Type) + "'";
    for (const auto& row : d_.db.Query("SELECT id,name FROM " + std::string(use.Table) + where + " ORDER BY id"))
      out += row[0] + "|" + row[1] + "\n";
    return out;
  }
};

// Every named list opened with the database cut off from its first
// statement: an "Error" says the list could not be read, and no name typed
// (a new one, or the name of the entry stored) can be added, so nothing is
// written; once the server is back the dialog opened again lists the entry.
TEST_F(NamedListReadFailureTest, AListNotReadTakesNoEntry) {
  for (const TXnNamedListUse& use : XnNamedListUses()) {
    SCOPED_TRACE(use.FormName);
    const std::string table(use.Table);
    if (use.Type.empty())
      d_.db.Exec("INSERT INTO " + table + " (id,name) VALUES (901,'Existing')");
    else
      d_.AddRow("item", 0, "Existing", std::string(use.Type), 0, 0);
    const std::string stored = Stored(use);

    bool opened = false;
    RunCutAt(1, [&] {
      opened = testing::WithModal<TFNamedList>(
          [&] { app_->DM().Dialogs.OpenDialog(std::string(use.FormName)); },
          [&](TFNamedList& dialog) {
            EXPECT_TRUE(SaidError()) << "a list not read was shown without a word: " << Said();
            proxy_.Up();  // the server answers again while the dialog is open
            for (const char* name : {"Fresh", "Existing"}) {
              dialog.NameEdit()->setText(name);
              EXPECT_FALSE(dialog.ButtonAdd()->isEnabled()) << name;
              if (dialog.ButtonAdd()->isEnabled()) dialog.ButtonAdd()->click();
            }
            dialog.ButtonDone()->click();
          });
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(Stored(use), stored);

    boxes_.clear();
    ASSERT_TRUE(testing::WithModal<TFNamedList>([&] { app_->DM().Dialogs.OpenDialog(std::string(use.FormName)); },
                                                [&](TFNamedList& dialog) {
                                                  EXPECT_EQ(dialog.List()->findItems("Existing", Qt::MatchExactly).size(),
                                                            1);
                                                  dialog.NameEdit()->setText("Fresh");
                                                  EXPECT_TRUE(dialog.ButtonAdd()->isEnabled());
                                                  dialog.ButtonDone()->click();
                                                }));
    EXPECT_FALSE(SaidError()) << Said();
  }
}

}  // namespace
}  // namespace lumen
