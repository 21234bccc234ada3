#include "editor/core/module/data_module.h"

#include <gtest/gtest.h>

#include "editor/testing/dm_fixture.h"
#include "editor/testing/scripted_prompt.h"
#include "editor/testing/tree_view_fake.h"

namespace lumen {
namespace {

class DataModuleTest : public ::testing::Test {
 protected:
  DataModuleTest() { dm_.Context.Trees["TVPages"] = &pages_; }
  // A login dialog whose password stage succeeds for `user` (or that is
  // closed before it, for user 0).
  void LoginAs(int user) {
    dm_.RunLoginDialog = [this, user] {
      // The login component reads the chosen profile's parameters.
      TConnectParams& p = dm_.ConnectParamsMYSQL;
      p.Clear(true, true);
      testing::FillConnectParams(p, d_.db);
      if (user <= 0) return;
      dm_.XnAdml.GetAdmls(user);
      dm_.XnTimeConnection.Start();
    };
    dm_.AAuthorization();
  }

  testing::DmDatabase d_;
  testing::FakeWindow window_;
  testing::ScriptedPrompt prompt_;
  TDM dm_{&prompt_, &window_};
  TXnFakeTreeView pages_{"TVPages"};
};

TEST_F(DataModuleTest, StartsLoggedOut) {
  EXPECT_EQ(window_.header, "Site Not Found");
  EXPECT_FALSE(dm_.bActivated());
  EXPECT_FALSE(dm_.AM.Get("AToggleStructure").Enabled());
  EXPECT_FALSE(dm_.AM.Get("AMUsers").Enabled());
  EXPECT_FALSE(dm_.AM.Execute("ACssStyleChoice"));
}

TEST_F(DataModuleTest, LoginEntersTheLoggedInStateAndLogoutClearsIt) {
  const int site = d_.AddSite("Demo");
  const int root = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
  d_.AddRow("item", root, "Home", "htmlpage", 1, 1);
  LoginAs(1);
  EXPECT_TRUE(dm_.bActivated());
  EXPECT_EQ(window_.header, "Site: \"Demo\"");
  EXPECT_EQ(dm_.Context.currentSiteNum, site);
  EXPECT_TRUE(dm_.AM.Get("AToggleStructure").Enabled());
  EXPECT_TRUE(dm_.AM.Get("AMUsers").Enabled());
  EXPECT_EQ(window_.status[1].rfind("Connection: ", 0), 0u);
  EXPECT_EQ(window_.status[3].rfind("User: ", 0), 0u);
  dm_.XnTimeConnection.Tick();
  EXPECT_NE(window_.status[2], "Timer: STOP");

  ASSERT_TRUE(dm_.AM.Execute("AFillTVPages"));
  EXPECT_EQ(pages_.TopLevelCount(), 1);
  EXPECT_EQ(dm_.XnStatusControl.StatusCollection().GetItem(xnsiTVPages).Status(), xnisTrue);

  // Logging in again first clears every tree and status flag; a dialog
  // closed before the password stage leaves the editor logged out.
  LoginAs(0);
  EXPECT_FALSE(dm_.bActivated());
  EXPECT_EQ(pages_.Count(), 0);
  EXPECT_EQ(dm_.XnStatusControl.StatusCollection().GetItem(xnsiTVPages).Status(), xnisNone);
  EXPECT_EQ(window_.status[1], "No Connection");
  EXPECT_EQ(window_.header, "Site Not Found");
  EXPECT_FALSE(dm_.AM.Get("AToggleStructure").Enabled());
}

TEST_F(DataModuleTest, NewAndDeleteThroughTheModule) {
  const int site = d_.AddSite("Demo");
  LoginAs(1);
  ASSERT_EQ(dm_.Context.currentSiteNum, site);
  dm_.Objects.MouseDown(pages_, false, false, 5, 5000);
  ASSERT_TRUE(dm_.AM.Execute("ANewHtmlPage"));
  ASSERT_EQ(d_.Count("rtree", "type = 'htmlpage' and label = 'item'"), 1);
  pages_.SetExpanded(pages_.TopLevel(0), true);
  TXnTreeNode* page = pages_.Find({"HTMLPAGES", "Page 1"});
  ASSERT_NE(page, nullptr);
  dm_.Objects.MouseDown(pages_, false, false, 5, pages_.RowY(page));
  dm_.AM.Execute("APopUpObjects");
  ASSERT_TRUE(dm_.AM.Get("ADeleteHtmlPage").Enabled());
  ASSERT_TRUE(dm_.AM.Execute("ADeleteHtmlPage"));
  EXPECT_EQ(d_.Count("rtree", "type = 'htmlpage'"), 0);
  EXPECT_EQ(pages_.Count(), 0);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

class RecordingPropertyDialog : public TXnPropertyDialog {
 public:
  void SetKind(int kind) override { calls.push_back("kind " + std::to_string(kind)); }
  void SetExcludeObject(int id) override { calls.push_back("exclude " + std::to_string(id)); }
  void SetInsert(bool insert) override { calls.push_back(insert ? "insert" : "change"); }
  void SetVellumEdit(TXnRichEditor*) override { calls.push_back("editor"); }
  void SetHtmlLink(TXnRichEditor*) override { calls.push_back("link"); }
  void SetLinkClass(const std::string& c) override { calls.push_back("class " + c); }
  void ShowModal() override { calls.push_back("show"); }
  std::vector<std::string> calls;
};

TEST_F(DataModuleTest, DialogCommandsRespectTheirState) {
  std::vector<std::string> opened;
  dm_.Dialogs.OpenDialog = [&](const std::string& d) { opened.push_back(d); };
  // Logged out: the preferences are disabled and refuse to open.
  EXPECT_FALSE(dm_.AM.Execute("AMPref"));
  EXPECT_TRUE(dm_.AM.Execute("AConnections"));
  EXPECT_EQ(opened, std::vector<std::string>{"TFSetConnection"});

  d_.AddSite("Demo");
  LoginAs(1);
  opened.clear();
  EXPECT_TRUE(dm_.AM.Execute("AMPref"));
  EXPECT_TRUE(dm_.AM.Execute("ACssStyleChoice"));
  EXPECT_EQ(opened, (std::vector<std::string>{"TFPreference", "TFCSSChoice"}));
  EXPECT_EQ(d_.Count("rtree", "type = 'htmobjcss'"), 2);  // made before the chooser opens

  // Without a site language publishing offers the preferences.
  opened.clear();
  prompt_.Answer(kIdNo);
  EXPECT_TRUE(dm_.AM.Execute("ASynchronizing"));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(prompt_.Asked().back().caption, "No Site Language!");

  RecordingPropertyDialog dialog;
  dm_.Dialogs.PropertyDialog = &dialog;
  dm_.Dialogs.ExcludeObjectId = 42;
  EXPECT_TRUE(dm_.AM.Execute("AAddVotesResult"));
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"kind 31", "exclude 42", "insert", "show"}));
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

class TableViewSheet : public TXnStyleSheet {
 public:
  void Reset() override { ++resets; }
  void ResetListStyles() override {}
  void LoadCSSFromBase(int, bool) override {}
  void SetCurrentCssTab(int) override {}
  void SetDefaultParaCssId(int) override {}
  bool TableView() const override { return table_view; }
  void SetTableView(bool on) override { table_view = on; }
  bool table_view = false;
  int resets = 0;
};

TEST_F(DataModuleTest, ConnectionParametersByDatabaseKind) {
  dm_.XnAuthorizationReadConnectParams(1);
  EXPECT_EQ(dm_.XnRun.ConnectParams(), &dm_.ConnectParamsMYSQL);
  EXPECT_EQ(dm_.XnRunAlt.ConnectParams(), &dm_.ConnectParamsMYSQL);
  dm_.XnAuthorizationReadConnectParams(7);
  EXPECT_EQ(dm_.XnRun.ConnectParams(), nullptr);
  dm_.XnAuthorizationReadConnectParams(1);
}

TEST_F(DataModuleTest, TableViewAndStyleSheetReset) {
  TableViewSheet sheet;
  dm_.Css.SetSheet(&sheet);
  EXPECT_TRUE(dm_.AM.Execute("ATableCellView"));
  EXPECT_TRUE(sheet.table_view);
  EXPECT_TRUE(dm_.AM.Execute("ATableCellView"));
  EXPECT_FALSE(sheet.table_view);
  dm_.DataModuleCreate();  // the logged-out group resets the sheet
  EXPECT_EQ(sheet.resets, 1);
  dm_.Css.SetSheet(nullptr);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

class RecordingLoginDialog : public TXnLoginDialog {
 public:
  int Page() const override { return page; }
  void SetPage(int p) override {
    page = p;
    calls.push_back("page " + std::to_string(p));
  }
  void ResetLoginPage() override { calls.push_back("reset login"); }
  void ResetPasswordPage() override { calls.push_back("reset password"); }
  void ShowInfo(const std::string& text) override { calls.push_back("info " + text); }
  void Close() override { calls.push_back("close"); }
  int page = 0;
  std::vector<std::string> calls;
};

TEST_F(DataModuleTest, LoginStagesDriveTheDialog) {
  testing::FillConnectParams(dm_.ConnectParamsMYSQL, d_.db);
  RecordingLoginDialog dialog;
  dm_.LoginDialog = &dialog;
  struct Step {
    const char* name;
    int page_before;
    TXnAuthorizationStatus status;
    TXnAuthorizationStage stage;
    std::vector<std::string> calls;
  } steps[] = {
      {"login found", 0, 0, xnastgPassword, {"page 1", "reset password", "info Password?"}},
      {"wrong password", 1, XnStatusBit(xnasBadPassword), xnastgPassword, {"reset password", "info Password?"}},
      {"back to the login", 1, XnStatusBit(xnasBadLogin), xnastgLogin,
       {"page 0", "reset login", "reset login", "info Password?"}},
      {"access denied", 0, XnStatusBit(xnasAccessDenied), xnastgLogin, {"reset login", "info Password?"}},
  };
  for (const Step& s : steps) {
    dialog.page = s.page_before;
    dialog.calls.clear();
    dm_.XnAuthorizationAction(s.status, "Password?", s.stage);
    EXPECT_EQ(dialog.calls, s.calls) << s.name;
  }
  EXPECT_FALSE(dm_.bActivated());
  dialog.calls.clear();
  dm_.XnAuthorizationAction(0, "Welcome", xnastgOK);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"info Welcome", "close", "info Welcome"}));
  EXPECT_TRUE(dm_.bActivated());
  dm_.LoginDialog = nullptr;
}

}  // namespace
}  // namespace lumen
