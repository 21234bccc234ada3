/*
 * Drives three list-editing dialogs through their own widgets, on a started and logged-in TLumdesk
 * over a test database. The page and form dialogs get a reference to the caller's list, edit a
 * working copy shown under "Use" and write it back on Apply; Done only closes them. The
 * restriction dialog takes its values through SetField and returns them through the OnDone
 * callback, so there Done is the step that commits. The last test covers what the three share: the
 * window position survives the dialog object.
 */
#include "editor/app/stat_list_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/qt_text.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// The dialogs as the statistics frames will open them: over the data module
// of lumdesk as shipped, logged in to a site with pages and form actions.
class StatListDialogsTest : public ::testing::Test {
 protected:
  // The rows are written before the application starts and logs in. "Old news" sits one level
  // deeper, inside Archive, and the two form actions have parent 0 instead of a page root. A
  // failed ASSERT here makes GoogleTest skip the test body, so no test runs on a data module that
  // is not activated.
  void SetUp() override {
    testing::OffscreenApp();
    const int site = d_.AddSite("Demo");
    d_.AddPart(site, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) +
                   "</lang><fsizelim>0</fsizelim>");
    const int pages = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
    home_ = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1);
    about_ = d_.AddRow("item", pages, "About", "htmlpage", 1, 2);
    const int sub = d_.AddRow("folder", pages, "Archive", "htmlpage", 1, 3);
    d_.AddRow("item", sub, "Old news", "htmlpage", 2, 1);
    mail_ = d_.AddRow("item", 0, "Mail me", "formaction", 0, 0);
    store_ = d_.AddRow("item", 0, "Store it", "formaction", 0, 0);
    app_ = std::make_unique<TLumdesk>();
    testing::StartAndLogIn(*app_, "webmaster");
    ASSERT_TRUE(app_->DM().bActivated());
  }
  // Ends the application while the database and ini settings it was started on still exist; both
  // are members and outlive this call.
  void TearDown() override { app_.reset(); }
  TDM& Dm() { return app_->DM(); }

  static std::vector<std::string> Texts(const QListWidget& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(FromQString(list.item(i)->text()));
    return out;
  }
  static std::vector<int> Ids(const TXnNamedEntries& entries) {
    std::vector<int> out;
    for (const auto& e : entries) out.push_back(e.Object);
    return out;
  }

  testing::DmDatabase d_;
  // Built from d_.db, so it has to stay declared after d_: members are initialised in declaration
  // order.
  testing::LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  int home_ = 0, about_ = 0, mail_ = 0, store_ = 0;
};

// Covers two openings on the same caller's list. The first adds Home, deletes About and leaves by
// Done, so pages must still hold only About; the second starts from that and applies.
TEST_F(StatListDialogsTest, EditPagesListAddsOnlyNewPagesAndAppliesOnRequest) {
  TXnNamedEntries pages = {{"About", about_}};
  {
    TFAddPageToList dialog(Dm(), pages, &app_->FMain());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Pages List");
    EXPECT_EQ(Texts(*dialog.Use()), (std::vector<std::string>{"About"}));
    QTreeWidget& tree = *dialog.Available();
    QTreeWidgetItem* root = testing::FindItem(tree, "HTMLPAGES");
    ASSERT_NE(root, nullptr);
    testing::ClickItem(tree, root);
    EXPECT_FALSE(dialog.ButtonAdd()->isEnabled()) << "a folder";
    root->setExpanded(true);  // children load on demand
    QTreeWidgetItem* archive = testing::FindItem(tree, "Archive");
    ASSERT_NE(archive, nullptr);
    testing::ClickItem(tree, archive);
    EXPECT_FALSE(dialog.ButtonAdd()->isEnabled()) << "a folder";
    testing::ClickItem(tree, testing::FindItem(tree, "About"));
    EXPECT_FALSE(dialog.ButtonAdd()->isEnabled()) << "already in use";
    testing::ClickItem(tree, testing::FindItem(tree, "Home"));
    ASSERT_TRUE(dialog.ButtonAdd()->isEnabled());
    dialog.ButtonAdd()->click();
    // Home is still the current tree item but is now in use, so a second click cannot add it
    // twice.
    EXPECT_FALSE(dialog.ButtonAdd()->isEnabled());
    EXPECT_EQ(Texts(*dialog.Use()), (std::vector<std::string>{"About", "Home"}));
    EXPECT_EQ(Ids(dialog.UseEntries()), (std::vector<int>{about_, home_}));
    testing::Screenshot(dialog, "stat_edit_pages_list.png");

    EXPECT_FALSE(dialog.ButtonDelete()->isEnabled());
    dialog.Use()->setCurrentRow(0);
    ASSERT_TRUE(dialog.ButtonDelete()->isEnabled());
    dialog.ButtonDelete()->click();
    // Home is still listed, yet Delete is off again: a second click must not remove it without a
    // new selection.
    EXPECT_FALSE(dialog.ButtonDelete()->isEnabled());
    EXPECT_EQ(Ids(dialog.UseEntries()), (std::vector<int>{home_}));
    dialog.ButtonDone()->click();  // no Apply: the caller's list stays
    EXPECT_EQ(Ids(pages), (std::vector<int>{about_}));
  }
  // The block above has ended and destroyed the first dialog; the status entry kept in the data
  // module, which outlives it, has to be back at xnisNone.
  EXPECT_EQ(Dm().XnStatusControl.StatusCollection().GetItem(xnsiTVStatAvailablePage).Status(),
            xnisNone);

  // Opened again: the tree is read afresh and Apply hands "Use" back.
  TFAddPageToList dialog(Dm(), pages, &app_->FMain());
  dialog.show();
  ASSERT_EQ(dialog.Available()->topLevelItemCount(), 1);
  testing::FindItem(*dialog.Available(), "HTMLPAGES")->setExpanded(true);
  testing::ClickItem(*dialog.Available(), testing::FindItem(*dialog.Available(), "Home"));
  dialog.ButtonAdd()->click();
  dialog.ButtonApply()->click();
  EXPECT_TRUE(dialog.isVisible()) << "Apply leaves the dialog open";
  // The deletion of About in the first dialog was never applied, so this one began with About, and
  // Home lands at index 1.
  EXPECT_EQ(Ids(pages), (std::vector<int>{about_, home_}));
  EXPECT_EQ(pages[1].Name, "Home");
  dialog.ButtonDone()->click();
  EXPECT_FALSE(dialog.isVisible());
}

// Forms come as a flat list, and one already in use stays listed under Available but cannot be
// added. With "Store it" in use, row 1 is refused, while row 0, "Mail me", is accepted and
// appended after it.
TEST_F(StatListDialogsTest, EditHtmlFormListOffersEveryFormActionOnce) {
  TXnNamedEntries forms = {{"Store it", store_}};
  TFAddHtmlFormToList dialog(Dm(), forms, &app_->FMain());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Edit Html Form List");
  EXPECT_EQ(Texts(*dialog.Available()), (std::vector<std::string>{"Mail me", "Store it"}));
  dialog.Available()->setCurrentRow(1);
  EXPECT_FALSE(dialog.ButtonAdd()->isEnabled()) << "already in use";
  dialog.Available()->setCurrentRow(0);
  ASSERT_TRUE(dialog.ButtonAdd()->isEnabled());
  dialog.ButtonAdd()->click();
  EXPECT_FALSE(dialog.ButtonAdd()->isEnabled());
  EXPECT_EQ(Texts(*dialog.Use()), (std::vector<std::string>{"Store it", "Mail me"}));
  testing::Screenshot(dialog, "stat_edit_form_list.png");
  dialog.ButtonApply()->click();
  EXPECT_EQ(Ids(forms), (std::vector<int>{store_, mail_}));
  dialog.Use()->setCurrentRow(0);
  dialog.ButtonDelete()->click();
  dialog.ButtonDone()->click();
  EXPECT_EQ(Ids(forms), (std::vector<int>{store_, mail_})) << "the delete was not applied";
}

TEST_F(StatListDialogsTest, RestrictionCaptionNamesTheField) {
  const std::vector<std::pair<int, QString>> cases = {{1, "FROM"},           {2, "REFERER"},
                                                      {3, "USER AGENT"},     {4, "REMOTE HOST"},
                                                      {5, "REMOTE ADDRESS"}, {6, "DERIVED FROM"}};
  // A fresh dialog for each number, so no caption can be carried over from the previous case.
  for (const auto& [field, name] : cases) {
    TFRestrictList dialog(&Dm().CheckIniFile, &app_->FMain());
    dialog.SetField(field, {});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Restriction of the request: FIELD - \"" + name + "\"");
  }
}

TEST_F(StatListDialogsTest, RestrictionEditsValuesAndHandsThemBackOnlyOnDone) {
  std::vector<std::string> got;
  int got_field = 0;
  {
    TFRestrictList dialog(&Dm().CheckIniFile, &app_->FMain());
    dialog.OnDone = [&](const std::vector<std::string>& values, int field) {
      got = values;
      got_field = field;
    };
    dialog.SetField(2, {"%example.com%", "!bot"});
    dialog.show();
    EXPECT_EQ(Texts(*dialog.Box().List()), (std::vector<std::string>{"%example.com%", "!bot"}));
    // Semicolon, space and comma are refused inside a value, as is an empty one. "!BOT" is refused
    // because it equals the listed "!bot" apart from case.
    for (const char* refused : {"a;b", "a b", "a,b", "", "!BOT"}) {
      dialog.Box().NameEdit()->setText(refused);
      EXPECT_FALSE(dialog.Box().ButtonAdd()->isEnabled()) << refused;
    }
    dialog.Box().NameEdit()->setText("search.example");
    ASSERT_TRUE(dialog.Box().ButtonAdd()->isEnabled());
    dialog.Box().ButtonAdd()->click();
    // Selecting a row copies its text to the edit field, and Edit then replaces that row in place:
    // the list goes from %example.com%, !bot, search.example to %example.com%, !crawler,
    // search.example, and deleting row 0 leaves the last two.
    dialog.Box().List()->setCurrentRow(1);
    EXPECT_EQ(dialog.Box().NameEdit()->text(), "!bot");
    dialog.Box().NameEdit()->setText("!crawler");
    ASSERT_TRUE(dialog.Box().ButtonEdit()->isEnabled());
    dialog.Box().ButtonEdit()->click();
    dialog.Box().List()->setCurrentRow(0);
    ASSERT_TRUE(dialog.Box().ButtonDelete()->isEnabled());
    dialog.Box().ButtonDelete()->click();
    EXPECT_EQ(Texts(*dialog.Box().List()),
              (std::vector<std::string>{"!crawler", "search.example"}));
    testing::Screenshot(dialog, "stat_restrict_list.png");
    dialog.reject();  // closed without Done
  }
  // Checked after the dialog is destroyed, so neither reject nor the destructor may have called
  // OnDone.
  EXPECT_EQ(got_field, 0);
  EXPECT_TRUE(got.empty());

  TFRestrictList dialog(&Dm().CheckIniFile, &app_->FMain());
  dialog.OnDone = [&](const std::vector<std::string>& values, int field) {
    got = values;
    got_field = field;
  };
  dialog.SetField(4, {"host1"});
  dialog.show();
  dialog.Box().NameEdit()->setText("host2");
  dialog.Box().ButtonAdd()->click();
  dialog.Box().ButtonDone()->click();
  EXPECT_EQ(got_field, 4);
  EXPECT_EQ(got, (std::vector<std::string>{"host1", "host2"}));
  // A new QDialog has the result Rejected, so this shows that Done accepted the dialog and did not
  // just hide it.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(StatListDialogsTest, EachDialogReopensWhereDoneLeftIt) {
  TXnNamedEntries list;
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> cases = {
      {"pages", [&] { return std::make_unique<TFAddPageToList>(Dm(), list, &app_->FMain()); }},
      {"forms", [&] { return std::make_unique<TFAddHtmlFormToList>(Dm(), list, &app_->FMain()); }},
      {"restriction",
       [&] { return std::make_unique<TFRestrictList>(&Dm().CheckIniFile, &app_->FMain()); }},
  };
  int shift = 0;
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // Each case gets its own point, (140, 90), (170, 120) and (200, 150), so a dialog that picked
    // up another one's saved position would fail.
    const QPoint at(140 + shift, 90 + shift);
    shift += 30;
    {
      std::unique_ptr<QDialog> first = make();
      first->show();
      first->move(at);
      // Found by caption, as QDialog has no ButtonDone. If none matched, the loop would do nothing
      // and the visibility check below would fail.
      for (QPushButton* b : first->findChildren<QPushButton*>())
        if (b->text() == "Done") b->click();
      EXPECT_FALSE(first->isVisible());
    }
    std::unique_ptr<QDialog> second = make();
    second->show();
    EXPECT_EQ(second->pos(), at);
  }
}

}  // namespace
}  // namespace lumen
