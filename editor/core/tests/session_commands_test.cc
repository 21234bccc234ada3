/*
 * Checks how the session commands change the main window and the state of the actions: the site
 * header, the administration commands, the status bar and the tool panel. Commands run by name
 * through the action registry or directly on the session object, and both ways work on the shared
 * context, which holds the window and the current site number. A user's rights have to be loaded
 * before the administration commands are enabled from them.
 */
#include "editor/core/module/session_commands.h"

#include <gtest/gtest.h>

#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/module/dm_context.h"
#include "editor/testing/dm_fixture.h"
#include "foundation/authorization.h"

namespace lumen {
namespace {

class SessionTest : public ::testing::Test, protected testing::DmModule {
 protected:
  SessionTest() {
    ctx_.Window = &window_;
    session_.BindActions();
  }
  // Adds one active row per right and then reloads the rights. The reload is needed even for an
  // empty list, because it replaces the rights of the user loaded before.
  void Grant(int user, const std::vector<std::string>& rights) {
    for (const auto& r : rights) {
      d_.db.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES ('x',0," + std::to_string(user) + ",'" + r + "','y')");
    }
    adml_.GetAdmls(user);
  }
  testing::FakeWindow window_;
  TDmSession session_{ctx_};
};

TEST_F(SessionTest, SiteHeaderNeedsExactlyOneSiteRow) {
  EXPECT_TRUE(am_.Execute("AEnableCurrentSiteInfo"));
  EXPECT_EQ(window_.header, "Site Not Found");
  const int site = d_.AddSite("My \"best\" site");
  session_.AEnableCurrentSiteInfo();
  EXPECT_EQ(window_.header, "Site: \"My \"best\" site\"");
  EXPECT_EQ(ctx_.currentSiteNum, site);
  // Two sites are as unusable as none: the header goes back to "Site Not Found" and the number to
  // 0, so the id of the first site does not linger.
  d_.AddSite("Second");
  session_.AEnableCurrentSiteInfo();
  EXPECT_EQ(window_.header, "Site Not Found");
  EXPECT_EQ(ctx_.currentSiteNum, 0);
}

TEST_F(SessionTest, AdministrationFollowsTheRights) {
  // The administrator case takes the range up to admin_commands + 8, so a name added here needs
  // that count raised too.
  const char* const admin_commands[] = {"AMUsers",       "ACurrentUserPass", "ASiteRegisteredUsers",
                                        "ASiteRegisteredUserGroups", "ASynchronizing", "AMPref",
                                        "AEditStyle",    "AContextsList"};
  struct Case {
    const char* name;
    int user;
    std::vector<std::string> rights;
    std::vector<std::string> enabled;
  } cases[] = {
      {"administrator", 1, {}, {admin_commands, admin_commands + 8}},
      {"site users only", 7, {"siteuser"}, {"ACurrentUserPass", "ASiteRegisteredUsers"}},
      {"publisher and styles", 8, {"sitepublish", "sitecss"}, {"ACurrentUserPass", "ASynchronizing", "AEditStyle"}},
  };
  // The cases share one session, so AEnableAdmin must also switch commands off: user 7 comes right
  // after the administrator, who had all eight. User 1 needs no rights rows, and ACurrentUserPass
  // is on for the other two without a right of that name.
  for (const Case& c : cases) {
    Grant(c.user, c.rights);
    session_.AEnableAdmin();
    std::vector<std::string> enabled;
    // Names are collected in the order of admin_commands, so the expected lists must keep that
    // order.
    for (const char* name : admin_commands) {
      if (am_.Get(name).Enabled()) enabled.emplace_back(name);
    }
    EXPECT_EQ(enabled, c.enabled) << c.name;
  }
  session_.ADisableAdmin();
  EXPECT_FALSE(am_.Get("AMUsers").Enabled());
  EXPECT_FALSE(am_.Get("AContextsList").Enabled());
}

TEST_F(SessionTest, StatusBarTexts) {
  session_.ASetMain("Local", "Ann Smith");
  session_.XnTimeConnectionTimer("0 day`s, 0:01:05");
  EXPECT_EQ(window_.status[1], "Connection: \"Local\"");
  EXPECT_EQ(window_.status[2], "0 day`s, 0:01:05");
  EXPECT_EQ(window_.status[3], "User: \"Ann Smith\"");
  session_.ClearStatusBar();
  EXPECT_EQ(window_.status[1], "No Connection");
  EXPECT_EQ(window_.status[2], "Timer: STOP");
  EXPECT_EQ(window_.status[3], "User Unknown");
  session_.AEnableTools();
  session_.ADisableTools();
  // Enabling shows the panel before the tools are set up; disabling adds just the one call that
  // hides it.
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"back panel on", "tools init", "back panel off"}));
}

}  // namespace
}  // namespace lumen
