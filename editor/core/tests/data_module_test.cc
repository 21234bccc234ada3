/*
 * Runs the data module TDM against a test database, a fake window, a scripted prompt and a fake
 * pages tree, and reads the results back from those fakes. Commands are started by name through
 * dm_.AM.Execute, whose result tells whether the command ran. Tests that need a session add their
 * site rows first and then call LoginAs, because the login is what picks up the site and its
 * languages. The recording dialogs and frames turn calls into strings, so one comparison checks
 * both their content and their order. DataModuleSiteTest builds on the basic fixture with a site
 * that already has a page.
 */
#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"

#include <gtest/gtest.h>

#include "editor/core/admin/site_preferences.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/list_control_fake.h"
#include "editor/testing/scripted_prompt.h"
#include "editor/testing/tree_view_fake.h"

namespace lumen {
namespace {

// Page and SetPage share the page field, so the module reads back the page it last set. A test can
// also write the field directly to choose the starting page without adding a "page" entry to the
// log.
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

class DataModuleTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so pages_ already exists when its address is
  // registered under the name of the pages tree.
  DataModuleTest() { dm_.Context.Trees["TVPages"] = &pages_; }
  // A login dialog whose password stage succeeds for `user` (or that is
  // closed before it, for user 0).
  void LoginAs(int user) {
    // The callback stays in dm_ after LoginAs has returned, so it copies user instead of referring
    // to the parameter. The next LoginAs replaces it.
    dm_.RunLoginDialog = [this, user] {
      // The login component reads the chosen profile's parameters.
      TConnectParams& p = dm_.ConnectParamsMYSQL;
      // One test may log in several times with the same parameter object, so it is emptied before
      // it is filled again.
      p.Clear(true, true);
      testing::FillConnectParams(p, d_.db);
      if (user <= 0) return;
      // These two calls take the place of the password stage. They finish before control goes back
      // to AAuthorization, which then finds a logged-in user. With user 0 they are skipped, and
      // bActivated() stays false.
      dm_.XnAdml.GetAdmls(user);
      dm_.XnTimeConnection.Start();
    };
    dm_.AAuthorization();
  }

  testing::DmDatabase d_;
  testing::FakeWindow window_;
  testing::ScriptedPrompt prompt_;
  // Keeps the addresses of prompt_ and window_, so both are declared above it: members are built
  // in declaration order and destroyed in reverse, and the two outlive the module.
  TDM dm_{&prompt_, &window_};
  TXnFakeTreeView pages_{"TVPages"};
};

// Nothing but the fixture's constructor has run here, so this is the state a new module starts in.
// Execute returns false for a command that is disabled.
TEST_F(DataModuleTest, StartsLoggedOut) {
  EXPECT_EQ(window_.header, "Site Not Found");
  EXPECT_FALSE(dm_.bActivated());
  EXPECT_FALSE(dm_.AM.Get("AToggleStructure").Enabled());
  EXPECT_FALSE(dm_.AM.Get("AMUsers").Enabled());
  EXPECT_FALSE(dm_.AM.Execute("ACssStyleChoice"));
}

TEST_F(DataModuleTest, LoginEntersTheLoggedInStateAndLogoutClearsIt) {
  // The site, its pages root and one page are in the database before the login, since the header
  // and currentSiteNum are expected to be set as soon as LoginAs returns.
  const int site = d_.AddSite("Demo");
  const int root = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
  d_.AddRow("item", root, "Home", "htmlpage", 1, 1);
  LoginAs(1);
  EXPECT_TRUE(dm_.bActivated());
  EXPECT_EQ(window_.header, "Site: \"Demo\"");
  EXPECT_EQ(dm_.Context.currentSiteNum, site);
  EXPECT_TRUE(dm_.AM.Get("AToggleStructure").Enabled());
  EXPECT_TRUE(dm_.AM.Get("AMUsers").Enabled());
  // rfind with start position 0 can match at the beginning only, so this is a prefix test; the
  // text after "Connection: " may vary with the test server.
  EXPECT_EQ(window_.status[1].rfind("Connection: ", 0), 0u);
  EXPECT_EQ(window_.status[3].rfind("User: ", 0), 0u);
  // The timer is fired by hand, so the test does not wait for real time. After one tick the status
  // text must differ from the stopped one.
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
  // The tree is still empty, so a click at height 5000 hits no row and the new page is created
  // without a selected node.
  dm_.Objects.MouseDown(pages_, false, false, 5, 5000);
  ASSERT_TRUE(dm_.AM.Execute("ANewHtmlPage"));
  // The label condition leaves out the root row, which has the same type. The site started without
  // a pages root, so the command has to supply that as well as the page.
  ASSERT_EQ(d_.Count("rtree", "type = 'htmlpage' and label = 'item'"), 1);
  // The new page hangs below the HTMLPAGES root, so the root is opened before the page is looked
  // up by its path.
  pages_.SetExpanded(pages_.TopLevel(0), true);
  TXnTreeNode* page = pages_.Find({"HTMLPAGES", "Page 1"});
  ASSERT_NE(page, nullptr);
  // RowY gives the height of the page's own row, so this click lands on the page, unlike the one
  // at 5000. The popup command then runs before the delete command is expected to be enabled.
  dm_.Objects.MouseDown(pages_, false, false, 5, pages_.RowY(page));
  dm_.AM.Execute("APopUpObjects");
  ASSERT_TRUE(dm_.AM.Get("ADeleteHtmlPage").Enabled());
  ASSERT_TRUE(dm_.AM.Execute("ADeleteHtmlPage"));
  // This count has no label condition and so includes the root row: deleting the last page also
  // removes its root, and the tree ends up empty.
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
  // A non-empty text means the dialog has no page for this kind. The matching command is then
  // disabled and returns the text from Missing(). Just xnpoVotes is refused, so AAddVotesResult
  // works while AAddVotes does not.
  std::string PageMissing(int kind) const override { return kind == xnpoVotes ? "not yet" : ""; }
  std::vector<std::string> calls;
};

// Walks one module through several states in turn: logged out, logged in, no site language, a
// property dialog present, and the dialog taken away again. The logs are cleared between steps so
// that each check sees its own entries.
TEST_F(DataModuleTest, DialogCommandsRespectTheirState) {
  std::vector<std::string> opened;
  dm_.Dialogs.OpenDialog = [&](const std::string& d) { opened.push_back(d); };
  // Logged out: the preferences are disabled and refuse to open.
  EXPECT_FALSE(dm_.AM.Execute("AMPref"));
  // The connection settings can be opened without a login, in contrast to the preferences just
  // above.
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
  // The answer is queued before the command, because the question comes up while Execute is
  // running. Answering No opens nothing, yet Execute returns true since the command itself did
  // run.
  prompt_.Answer(kIdNo);
  EXPECT_TRUE(dm_.AM.Execute("ASynchronizing"));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(prompt_.Asked().back().caption, "No Site Language!");

  // The module is given the address of this local object, and the pointer is set back to null
  // before the test ends.
  RecordingPropertyDialog dialog;
  dm_.Dialogs.SetPropertyDialog(&dialog);
  dm_.Dialogs.ExcludeObjectId = 42;
  EXPECT_TRUE(dm_.AM.Execute("AAddVotesResult"));
  // The whole list is compared, so an extra, absent or late call fails. Kind, excluded object and
  // insert mode must be set before ShowModal, which comes last; this command passes no editor,
  // link or class.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"kind 31", "exclude 42", "insert", "show"}));
  // A kind whose page the dialog lacks stays disabled, with its reason.
  dialog.calls.clear();
  EXPECT_FALSE(dm_.AM.Execute("AAddVotes"));
  EXPECT_EQ(dm_.AM.Get("AAddVotes").Missing(), "not yet");
  EXPECT_TRUE(dialog.calls.empty());
  // Without a dialog every one of its commands is disabled.
  dm_.Dialogs.SetPropertyDialog(nullptr);
  EXPECT_FALSE(dm_.AM.Execute("AAddVotesResult"));
  EXPECT_FALSE(dm_.AM.Execute("AOpenForm"));
  EXPECT_TRUE(dialog.calls.empty());
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// Keeps the two things the test reads, the table view flag and the number of resets. The style
// loading calls do nothing.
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

// Calls the read handler directly with kinds 1, 2, 7 and 1 again, on the same module, so that
// anything left over from the previous kind would show up.
TEST_F(DataModuleTest, ConnectionParametersByDatabaseKind) {
  dm_.XnAuthorizationReadConnectParams(1);
  EXPECT_EQ(dm_.XnRun.ConnectParams(), &dm_.ConnectParamsMYSQL);
  EXPECT_EQ(dm_.XnRunAlt.ConnectParams(), &dm_.ConnectParamsMYSQL);
  EXPECT_EQ(dm_.LoginRefusal(), "");
  // Another kind: the login reads that kind's own parameters, the runners
  // get none, and the refusal says why.
  dm_.XnAuthorizationReadConnectParams(2);
  EXPECT_EQ(dm_.XnAuthorization.ConnectParams(), &dm_.ConnectParamsMSSQL);
  // The "?" passed in does not come back, so the MSSQL set does contain this parameter, with an
  // empty value.
  EXPECT_EQ(dm_.ConnectParamsMSSQL.GetParameterForName("OS Authentication", "?"), "");
  EXPECT_EQ(dm_.XnRun.ConnectParams(), nullptr);
  EXPECT_EQ(dm_.XnRunAlt.ConnectParams(), nullptr);
  EXPECT_EQ(dm_.LoginRefusal(),
            "Database Type \"MSSQL\" is not supported: lumdesk works with MySQL databases only.");
  RecordingLoginDialog dialog;
  dm_.LoginDialog = &dialog;
  // The handler receives "Connection Failed!", but the last text shown to the user is the refusal,
  // which names the real reason.
  dm_.XnAuthorizationAction(XnStatusBit(xnasNotConnection), "Connection Failed!", xnastgLogin);
  EXPECT_EQ(dialog.calls.back(), "info " + dm_.LoginRefusal());
  dm_.LoginDialog = nullptr;
  // Kind 7 has no parameter set at all, so the login gets null too. With kind 2 the login still
  // had a set and just the runners had none.
  dm_.XnAuthorizationReadConnectParams(7);
  EXPECT_EQ(dm_.XnRun.ConnectParams(), nullptr);
  EXPECT_EQ(dm_.XnAuthorization.ConnectParams(), nullptr);
  // Going back to kind 1 must clear the refusal; otherwise a later failure would still be
  // explained by the old database type.
  dm_.XnAuthorizationReadConnectParams(1);
  EXPECT_EQ(dm_.LoginRefusal(), "");
}

TEST_F(DataModuleTest, TableViewAndStyleSheetReset) {
  TableViewSheet sheet;
  dm_.Css.SetSheet(&sheet);
  // The command inverts whatever TableView() reports, so two runs take the flag from false to true
  // and back to false.
  EXPECT_TRUE(dm_.AM.Execute("ATableCellView"));
  EXPECT_TRUE(sheet.table_view);
  EXPECT_TRUE(dm_.AM.Execute("ATableCellView"));
  EXPECT_FALSE(sheet.table_view);
  dm_.DataModuleCreate();  // the logged-out group resets the sheet
  // Neither attaching the sheet nor the two toggles may reset it, so the count is exactly 1 after
  // this call.
  EXPECT_EQ(sheet.resets, 1);
  // The sheet is a local object, so it is detached before it goes out of scope.
  dm_.Css.SetSheet(nullptr);
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {


TEST_F(DataModuleTest, LoginStagesDriveTheDialog) {
  // This test calls the login handler itself instead of using LoginAs, so it has to fill the
  // connection parameters on its own.
  testing::FillConnectParams(dm_.ConnectParamsMYSQL, d_.db);
  RecordingLoginDialog dialog;
  dm_.LoginDialog = &dialog;
  // The expected lists follow from two causes. A change of page adds "page N" and one reset of the
  // new page; an error status adds one reset of the page shown. "Login found" has the first cause,
  // "wrong password" and "access denied" the second. "Back to the login" has both, going from page
  // 1 to page 0 with a bad login, hence two "reset login" entries.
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
    // Written to the field and not through SetPage, so that the preparation leaves no entry in the
    // log.
    dialog.page = s.page_before;
    dialog.calls.clear();
    dm_.XnAuthorizationAction(s.status, "Password?", s.stage);
    EXPECT_EQ(dialog.calls, s.calls) << s.name;
  }
  // None of the four steps reached xnastgOK, so the module must still be logged out.
  EXPECT_FALSE(dm_.bActivated());
  dialog.calls.clear();
  dm_.XnAuthorizationAction(0, "Welcome", xnastgOK);
  // The message is shown once before the dialog closes and once after it.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"info Welcome", "close", "info Welcome"}));
  EXPECT_TRUE(dm_.bActivated());
  dm_.LoginDialog = nullptr;
}

}  // namespace
}  // namespace lumen

namespace lumen {
namespace {

// A frame that records what the module does to it.
class RecordingFrame : public TXnEditFrame {
 public:
  // Frames write to a log owned by the fixture, because the factory hands each frame over as a
  // unique_ptr and the test keeps no pointer to it.
  explicit RecordingFrame(std::vector<std::string>& log) : log_(log) {}
  void SetObjectId(int id) override { log_.push_back("id " + std::to_string(id)); }
  void RefreshFromCache() override { log_.push_back("refresh"); }

 private:
  std::vector<std::string>& log_;
};

// Adds a site with a pages root and the page "Home", but does not log in. Tests first write the
// site record and then call LoginAs.
class DataModuleSiteTest : public DataModuleTest {
 protected:
  DataModuleSiteTest() {
    // Opened dialogs are noted by name. With null as the second argument no dialog is reported as
    // unavailable; the last test passes a function there instead.
    dm_.SetDialogs([this](const std::string& d) { opened_.push_back(d); }, nullptr);
    dm_.Frames.Factory = [this](TXnLUMGATEFrame kind) {
      // The kind is logged before the frame exists, so "frame N" precedes the entries the frame
      // writes itself.
      frames_.push_back("frame " + std::to_string(kind));
      return std::make_unique<RecordingFrame>(frames_);
    };
    site_ = d_.AddSite("Demo");
    const int root = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
    page_ = d_.AddRow("item", root, "Home", "htmlpage", 1, 1);
  }
  // The site record's data string, with its languages packed as the
  // preferences write them.
  void SetSiteRecord(const TXnSiteLangs& langs, int size_limit) {
    // The old record is deleted first, so a second call replaces the data instead of leaving two
    // records. The condition names no site, which is enough with the single site of this fixture.
    d_.db.Exec("DELETE FROM blb WHERE label = 'site'");
    d_.AddPart(site_, "site", "<lang>" + PackSiteLangs(langs) + "</lang><fsizelim>" + std::to_string(size_limit) +
                                  "</fsizelim>");
  }
  // Opens the page as a click in the pages tree does.
  void ClickPage() {
    // The steps build on each other: fill the tree, open the root so that "Home" can be found,
    // select it, name the tree in the context, then run the command on that selection. A failing
    // ASSERT here leaves ClickPage but not the calling test.
    ASSERT_TRUE(dm_.AM.Execute("AFillTVPages"));
    TXnTreeNode* root = pages_.TopLevel(0);
    dm_.Trees.ExpandTreeView(pages_, root, false, "", "", "htmlpage");
    pages_.Select(pages_.Find({"HTMLPAGES", "Home"}));
    dm_.Context.TreeView = &pages_;
    ASSERT_TRUE(dm_.AM.Execute("ASelectObject"));
  }

  int site_ = 0;
  int page_ = 0;
  std::vector<std::string> opened_;
  // Shared log of the factory and the frames it makes.
  std::vector<std::string> frames_;
};

TEST_F(DataModuleSiteTest, TheSiteLanguagesComeWithTheLoginAndGoWithTheLogout) {
  SetSiteRecord({{"en English", "Western European", true}, {"de German (Standard)", "Western European", false}}, 200);
  LoginAs(1);
  ASSERT_EQ(dm_.Languages.Count(), 2);
  // The size limit travels in the same record as the languages, so one read supplies both.
  EXPECT_EQ(dm_.Context.iAvailableFileSize, 200u);
  TXnFakeListControl combo("CBLang");
  dm_.Languages.GetLangList(combo);
  ASSERT_EQ(combo.Count(), 2);
  EXPECT_EQ(combo.Text(0), "en English");
  EXPECT_EQ(combo.Text(1), "de German (Standard)");

  // With a language a page opens without a question.
  ClickPage();
  EXPECT_EQ(frames_, (std::vector<std::string>{"frame 1", "id " + std::to_string(page_)}));
  EXPECT_TRUE(prompt_.Asked().empty());

  // The preferences' Apply makes the module read them afresh.
  SetSiteRecord({{"fr French (Standard)", "Western European", true}}, 0);
  // Writing the record does not touch the loaded list; this command rereads it. A count of 1 and
  // not 3 shows that the new list replaces the old one.
  ASSERT_TRUE(dm_.AM.Execute("AGetLangList"));
  EXPECT_EQ(dm_.Languages.Count(), 1);
  EXPECT_EQ(dm_.Context.iAvailableFileSize, 0u);

  LoginAs(0);
  EXPECT_EQ(dm_.Languages.Count(), 0);
}

TEST_F(DataModuleSiteTest, WithoutALanguageYesToTheQuestionOpensThePreferences) {
  SetSiteRecord({}, 0);
  LoginAs(1);
  ASSERT_EQ(dm_.Languages.Count(), 0);
  struct Case {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"a page", [this] { ClickPage(); }},
      {"synchronizing", [this] { ASSERT_TRUE(dm_.AM.Execute("ASynchronizing")); }},
  };
  // Both logs are emptied for each case, but the prompt keeps its history, so back() picks the
  // newest question.
  for (const Case& c : cases) {
    opened_.clear();
    frames_.clear();
    prompt_.Answer(kIdYes);
    c.act();
    ASSERT_FALSE(prompt_.Asked().empty()) << c.name;
    EXPECT_EQ(prompt_.Asked().back().text, "Necessary to Define the language of the site first!\nOpen Preferences?");
    EXPECT_EQ(prompt_.Asked().back().caption, "No Site Language!");
    EXPECT_EQ(opened_, std::vector<std::string>{"TFPreference"}) << c.name;
    // Answering Yes leads to the preferences instead of the page, so no frame may have been
    // created.
    EXPECT_TRUE(frames_.empty()) << c.name;
  }
}

TEST_F(DataModuleSiteTest, ATextLoadsItsStyleSetIntoTheSheetAndLogoutClearsIt) {
  SetSiteRecord({{"en English", "Western European", true}}, 0);
  const int css_root = d_.AddRoot(site_, "CSS STYLES", "htmobjcss");
  const int css = d_.AddRow("item", css_root, "Site", "htmobjcss", 1, 1);
  // The css element lists the rule names, here one, and each rule's styles follow in an element
  // named without the dot. The loaded tag name is therefore "note".
  d_.AddPart(css, "htmobjcss", "<css c0=\".note\" count=\"1\" /><note><fontstyle fontcolor=\"#FF0000\" /></note>");
  const int text_root = d_.AddRoot(site_, "TEXT", "htmobjtext");
  const int text = d_.AddRow("item", text_root, "Intro", "htmobjtext", 1, 1);
  // This link ties the style set to the text; selecting the text finds the set through it.
  d_.AddLink("csstext", css, text);
  LoginAs(1);
  // A reference to the live sheet, so the later checks see what selecting, toggling and logging
  // out do to it.
  const TXNRStyle& sheet = dm_.XNRStyle.Sheet();
  // The login alone loads no styles; they arrive with the selected text.
  EXPECT_EQ(sheet.CssStyles.Count(), 0);
  dm_.Frames.SelectByRow(text, "item", "htmobjtext", "Intro", 1);
  ASSERT_EQ(dm_.Frames.CurrentLUMGATEFrame(), xnlumgateOBJECTTEXT);
  // The thirteen built-in rules and the site's ".note".
  ASSERT_EQ(sheet.CssStyles.Count(), 14);
  // Indexes start at 0, so the built-in rules take 0 to 12 and the site's rule is 13.
  EXPECT_EQ(sheet.CssStyles.GetItem(13).CssTagName, "note");
  EXPECT_EQ(sheet.CurrentCssTabId, css);
  EXPECT_EQ(sheet.DefaultParaStyle.CssId, css);
  EXPECT_EQ(sheet.DefaultTextStyle.StyleName, "Font Style");

  // The table view flips on the sheet, and the text frame redraws.
  frames_.clear();
  ASSERT_TRUE(dm_.AM.Execute("ATableCellView"));
  EXPECT_TRUE(sheet.TableView());
  EXPECT_EQ(frames_, std::vector<std::string>{"refresh"});

  LoginAs(0);  // the logged-out group clears the sheet
  EXPECT_EQ(sheet.CssStyles.Count(), 0);
  EXPECT_EQ(sheet.TextStyles.Count(), 0);
}

TEST_F(DataModuleSiteTest, CommandsWhoseDialogIsMissingStayDisabledAndSayWhy) {
  // The second function returns the reason why a dialog cannot be opened, or an empty text if it
  // can. Here TFWebTalking is the one refused.
  dm_.SetDialogs([this](const std::string& d) { opened_.push_back(d); },
                 [](const std::string& d) { return d == "TFWebTalking" ? std::string("Not here.") : std::string(); });
  // A language is set so that the language question cannot be what stops ASynchronizing below.
  SetSiteRecord({{"en English", "Western European", true}}, 0);
  LoginAs(1);
  TXnAction& sync = dm_.AM.Get("ASynchronizing");
  EXPECT_TRUE(sync.Enabled());  // the rights allow it ...
  EXPECT_FALSE(sync.Usable());  // ... the build does not
  EXPECT_EQ(sync.Missing(), "Not here.");
  EXPECT_FALSE(dm_.AM.Execute("ASynchronizing"));
  EXPECT_TRUE(opened_.empty());
  // The check returns an empty reason for this command's dialog, so it stays usable.
  EXPECT_TRUE(dm_.AM.Get("AMPref").Usable());
  // No page-object property dialog: its commands say so.
  EXPECT_EQ(dm_.AM.Get("AAddGallery").Missing(), "The page-object property dialog is not built yet.");
  // The rich-text editor's own commands wait for a text frame.
  EXPECT_FALSE(dm_.AM.Get("XnActionSelectAll1").Usable());
  EXPECT_FALSE(dm_.AM.Get("XnActionSelectAll1").Missing().empty());
}

}  // namespace
}  // namespace lumen
