#pragma once

#include <gtest/gtest.h>

#include <string>

#include "demo/demo_site.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/publishing/testing/local_site.h"
#include "foundation/connect_params.h"
#include "foundation/partition_string.h"
#include "testing/mariadb_fixture.h"
#include "testing/repo_root.h"
#include "testing/schema_fixture.h"

namespace lumen::testing {

// The demo's editor database in `db`, built as demo/run.sh builds it: the
// schema script of lumen_demo_editor (the user "webmaster" with `password`),
// then the demo site publishing to the lumgate at `domain`.
inline void LoadDemoEditor(const ScratchDatabase& db, const std::string& password, const std::string& domain) {
  RunSchemaScript(db, DemoEditorSchema(password));
  TConnectParams params;
  FillConnectParams(params, db);
  WriteDemoSite(params, {domain, "", RepoRoot() + "/demo/pictures"});
}

// The site record of the editor database `db`, as the editor reads it at
// login.
inline TXnSitePrefs ReadSitePrefs(const ScratchDatabase& db) {
  EditorServices services(db);
  TPartitionString splitter;
  TXnModifWarn warn;
  TXnDataFrameManager manager;
  WirePreferenceManager(manager, services.run, services.tags, services.blob, splitter, warn);
  TXnSitePreferences preferences(manager, services.tags);
  TXnSitePrefs prefs;
  EXPECT_TRUE(preferences.Load(prefs)) << "one site record";
  return prefs;
}

}  // namespace lumen::testing
