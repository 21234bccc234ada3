/*
 * Sets up what the data module's tests need: a scratch database with the local schema, the
 * module's shared components joined through one context, and a main window that only records.
 * DmDatabase connects both runners and the link table, and its helpers write rows straight in SQL
 * so that a test can prepare and inspect data without the code under test. DmModule builds on it
 * and hands addresses of its own members to the context, so the context is usable only while the
 * fixture lives. Both constructors follow a fixed order, schema before connection and runner
 * before the first read.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/dm_host.h"
#include "editor/testing/scripted_prompt.h"
#include "foundation/authorization.h"
#include "foundation/blob_exchange.h"
#include "foundation/connect_params.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"

namespace lumen::testing {

// A fresh editor database (the local schema) with the runners and the link
// table of the data module connected to it, and helpers that write `rtree`
// rows directly.
class DmDatabase {
 public:
  DmDatabase() {
    LoadLocalSchema(db);
    FillConnectParams(params, db);
    // Both runners get the same params object and the same settings, so a test sees no difference
    // between them but their identity. The members are declared with db first and params ahead of
    // the runners, so these two are destroyed last.
    for (TXnRun* r : {&run, &run_alt}) {
      r->SetConnectParams(&params);
      r->SetUsePackRequest(false);
      r->SetUpperCaseTableName(false);
    }
    // The link table works through the first runner; run_alt stays free for code that needs a
    // second one.
    used.SetXnRun(&run);
  }

  // Inserts an `rtree` row and returns its id.
  int AddRow(const std::string& label, int parent, const std::string& name, const std::string& type, int level,
             int queue, const std::string& sst = "") {
    db.Exec("INSERT INTO rtree (label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES ('" + label + "'," +
            std::to_string(parent) + ",'" + name + "','" + type + "','" + sst + "'," + std::to_string(level) + "," +
            std::to_string(queue) + ",1)");
    // The insert leaves out the id, so the database assigns it, and the highest id is taken as
    // that of the new row. This holds while ids grow and nobody else inserts in between.
    return std::stoi(db.Scalar("SELECT MAX(id) FROM rtree"));
  }
  int AddSite(const std::string& name = "Demo") {
    // Only the name and type are given; the other columns take whatever the schema sets by
    // default.
    db.Exec("INSERT INTO rtree (name,type) VALUES ('" + name + "','site')");
    return std::stoi(db.Scalar("SELECT MAX(id) FROM rtree"));
  }
  int AddRoot(int site, const std::string& name, const std::string& type) {
    return AddRow("folder", site, name, type, 0, 1, "0001");
  }
  void AddLink(const std::string& label, int uid, int did) {
    // Here the id is worked out by hand: an empty table gives 0 + 1 = 1, and a highest id of 7
    // gives 8.
    const std::string id = db.Scalar("SELECT COALESCE(MAX(id),0)+1 FROM used");
    db.Exec("INSERT INTO used (id,label,uid,did,lang) VALUES (" + id + ",'" + label + "'," + std::to_string(uid) +
            "," + std::to_string(did) + ",'')");
  }
  void AddPart(int owner, const std::string& label, const std::string& data, int queue = 1) {
    db.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('" + label + "'," + std::to_string(owner) + ",'" +
            data + "'," + std::to_string(queue) + ")");
  }
  // The default condition 1=1 keeps the WHERE clause valid and counts the whole table.
  int Count(const std::string& table, const std::string& where = "1=1") const {
    return std::stoi(db.Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where));
  }
  // Every table's checksum, a line each: any stored change shows.
  std::string ChecksumOfEveryTable() const {
    // Joins the table names with commas, such as "a,b", so that one CHECKSUM TABLE statement
    // covers them all. Tests compare the text taken before an operation with the text taken after
    // it.
    std::string tables;
    for (const auto& row : db.Query("SHOW TABLES")) tables += (tables.empty() ? "" : ",") + row[0];
    std::string out;
    for (const auto& row : db.Query("CHECKSUM TABLE " + tables)) out += row[0] + " " + row[1] + "\n";
    return out;
  }
  // The values come in the order of the SELECT: label, parent id, name, type, level, queue, vers.
  // An unknown id gives an empty vector, so check for that before indexing.
  std::vector<std::string> Row(int id) const {
    auto rows = db.Query("SELECT label,id_fk_rtree,name,type,level,queue,vers FROM rtree WHERE id = " +
                         std::to_string(id));
    return rows.empty() ? std::vector<std::string>{} : rows[0];
  }

  ScratchDatabase db;
  TConnectParams params;
  TXnRun run;
  TXnRun run_alt;
  TXnUsed used;
};

// The data module's shared components over a fresh database, wired into a
// context as the module wires them: the controller tests derive from it and
// add the controllers and fakes they test. The user is the administrator.
class DmModule {
 protected:
  DmModule() {
    blob_.SetXnRun(&d_.run);
    blob_.SetParamsCollection(StandardBlobPresets());
    adml_.SetXnRun(&d_.run);
    // The runner has to be set before this call, which is why it does not sit with the plain
    // wiring below.
    adml_.GetAdmls(1);
    SetupDataModuleModifItems(warn_);
    // The warnings and the context share one prompt, so questions from either side use up the same
    // script and are recorded in one sequence. The script starts empty: a test must call Answer
    // before anything asks.
    warn_.SetPromptService(&prompt_);
    ctx_.XnRun = &d_.run;
    ctx_.XnRunAlt = &d_.run_alt;
    ctx_.XnUsed = &d_.used;
    ctx_.XnAdml = &adml_;
    ctx_.XnTagUtils = &tags_;
    ctx_.XnBlobDataExchange = &blob_;
    ctx_.XnModifWarn = &warn_;
    ctx_.Prompt = &prompt_;
    ctx_.AM = &am_;
  }

  DmDatabase d_;
  ScriptedPrompt prompt_;
  TXnBlobDataExchange blob_;
  TXnTagUtils tags_;
  TXnAdml adml_;
  TXnModifWarn warn_;
  TXnActionList am_{XnDmCommandSet()};
  // Declared last and therefore destroyed first, before the components it points to.
  TDmContext ctx_;
};

// Records what the data module does to the main window.
class FakeWindow : public TXnMainWindow {
 public:
  bool BandVisible(const std::string& caption) const override {
    // Looks the caption up with find, so asking about a band that was never set answers false and
    // adds no entry to the map.
    auto it = visible.find(caption);
    return it != visible.end() && it->second;
  }
  void SetBandVisible(const std::string& caption, bool v) override { visible[caption] = v; }
  void CollapseBand(const std::string& caption) override { calls.push_back("collapse " + caption); }
  void SetBandsTop() override { calls.push_back("bands top"); }
  void SetHeader(const std::string& text) override { header = text; }
  void SetBackPanelVisible(bool v) override { calls.push_back(v ? "back panel on" : "back panel off"); }
  void ToolsInit() override { calls.push_back("tools init"); }
  void SetStatusText(int panel, const std::string& text) override { status[panel] = text; }
  void SetTextMenu(bool text) override { calls.push_back(text ? "menu text" : "menu main"); }
  void ShowFirstPages() override { calls.push_back("first pages"); }

  std::map<std::string, bool> visible;
  // The calls in the order they came, for tests that check a sequence. Band visibility, header and
  // status texts are not logged here; for those only the latest value is kept.
  std::vector<std::string> calls;
  std::string header;
  std::map<int, std::string> status;
};

}  // namespace lumen::testing
