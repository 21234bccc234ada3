#include "editor/core/admin/site_visitors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"

namespace lumen {

std::vector<TXnSiteVisitor> TXnSiteVisitors::LoadVisitors() const {
  std::vector<TXnSiteVisitor> out;
  auto rows = run_.ReadRows("select id,status,login,firstname,middlename,lastname,email,v from users");
  if (!rows) return out;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    TXnSiteVisitor v;
    v.Id = std::atoi(rows->Value(r, 0).c_str());
    v.LoadedStatus = rows->Value(r, 1);
    v.Active = v.LoadedStatus == "y";
    v.Login = rows->Value(r, 2);
    v.FirstName = rows->Value(r, 3);
    v.MiddleName = rows->Value(r, 4);
    v.LastName = rows->Value(r, 5);
    v.Email = rows->Value(r, 6);
    v.LoadedVersion = rows->Value(r, 7);
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<std::pair<int, std::string>> TXnSiteVisitors::LoadGroups() const {
  std::vector<std::pair<int, std::string>> out;
  if (auto rows = run_.ReadRows("select id,name from groups"))
    for (size_t r = 0; r < rows->RowCount(); ++r)
      out.emplace_back(std::atoi(rows->Value(r, 0).c_str()), rows->Value(r, 1));
  return out;
}

std::vector<int> TXnSiteVisitors::VisitorGroups(int visitor_id) const {
  std::vector<int> out;
  if (auto rows = run_.ReadRows("select groupid from usergroups where idf = " + std::to_string(visitor_id)))
    for (size_t r = 0; r < rows->RowCount(); ++r) out.push_back(std::atoi(rows->Value(r, 0).c_str()));
  return out;
}

std::string TXnSiteVisitors::Profile(int visitor_id, TXnTagUtils& tags) const {
  auto rows = run_.ReadRows("select data from users where id = " + std::to_string(visitor_id));
  if (!rows || rows->RowCount() == 0) return {};
  const std::string data = rows->Value(0, 0);
  std::vector<std::string> names;
  tags.GetTagsList(data, names);
  std::string out;
  std::vector<std::string> seen;
  for (const std::string& n : names) {
    if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
    seen.push_back(n);
    out += "[" + n + "]\n" + tags.GetTagData(data, n, 1) + "\n\n";
  }
  return out;
}

bool TXnSiteVisitors::StatusChanged(const std::vector<TXnSiteVisitor>& rows) const {
  return std::any_of(rows.begin(), rows.end(),
                     [](const TXnSiteVisitor& v) { return (v.Active ? "y" : "n") != v.LoadedStatus; });
}

int TXnSiteVisitors::SaveStatus(std::vector<TXnSiteVisitor>& rows) const {
  // Every new status and version first, so that a version that is not a
  // number stops the save before anything is written.
  std::vector<std::pair<TXnSiteVisitor*, int>> changes;
  for (TXnSiteVisitor& v : rows) {
    const std::string status = v.Active ? "y" : "n";
    if (status == v.LoadedStatus) continue;
    changes.emplace_back(&v, std::stoi(v.LoadedVersion.empty() ? "0" : v.LoadedVersion) + 1);
  }
  if (changes.empty()) return 0;
  // One statement for every row: the tables keep no transactions, and a
  // save cut off half way would leave some visitors changed and others not.
  std::string ids, status_case, version_case;
  for (const auto& [v, vers] : changes) {
    const std::string id = std::to_string(v->Id);
    ids += (ids.empty() ? "" : ",") + id;
    status_case += " when " + id + " then " + run_.GetEscapeString(v->Active ? "y" : "n");
    version_case += " when " + id + " then " + std::to_string(vers);
  }
  if (!run_.ExecSQLWithCounts("update users set status = case id" + status_case +
                              " end, v = case id" + version_case + " end where id in (" + ids + ")")
           .executed)
    return -1;
  for (const auto& [v, vers] : changes) {
    v->LoadedStatus = v->Active ? "y" : "n";
    v->LoadedVersion = std::to_string(vers);
  }
  return static_cast<int>(changes.size());
}

bool TXnSiteVisitors::SaveGroups(int visitor_id, const std::vector<int>& loaded,
                                 const std::vector<int>& group_ids) const {
  const std::string idf = std::to_string(visitor_id);
  std::vector<int> added, removed;
  for (int g : group_ids)
    if (std::find(loaded.begin(), loaded.end(), g) == loaded.end()) added.push_back(g);
  for (int g : loaded)
    if (std::find(group_ids.begin(), group_ids.end(), g) == group_ids.end()) removed.push_back(g);
  // Only what changed is written. The tables keep no transactions; every
  // reader reads `usergroups`, so it changes in one statement per kind and
  // last: the groups left go together with their links, the links of the
  // groups joined are written before the groups themselves. The first step
  // that fails stops the save, readers still find the stored groups, and
  // every step is harmless to repeat, so saving again completes it.
  // A save that both removes and adds is two statements: no one statement
  // both deletes and inserts rows, and these MyISAM tables keep no
  // transactions. A cut between them leaves the groups left removed and the
  // groups joined not yet in; the window says so and keeps the ticks.
  if (!removed.empty()) {
    std::string in;
    for (int g : removed) in += (in.empty() ? "" : ",") + std::to_string(g);
    if (!run_.ExecSQLWithCounts("delete g, u from usergroups g left join used u on u.label = "
                                "'usergroup' and u.did = "
                                "g.idf and u.uid = g.groupid where g.idf = " +
                                idf + " and g.groupid in (" + in + ")")
             .executed)
      return false;
    // Links left without their group by an older save.
    if (!run_.ExecSQLWithCounts("delete from used where label = 'usergroup' and did = " + idf +
                                " and uid in (" + in + ")")
             .executed)
      return false;
  }
  if (!added.empty()) {
    const uint64_t failures = TXnRun::FailureCount();
    for (int g : added) {
      used_.AddUsed("usergroup", g, visitor_id);
      if (TXnRun::FailureCount() != failures) return false;
    }
    std::string values;
    for (int g : added)
      values += (values.empty() ? "(" : ",(") + idf + "," + std::to_string(g) + ")";
    if (!run_.ExecSQLWithCounts("insert ignore into usergroups (idf,groupid) values " + values)
             .executed)
      return false;
  }
  return true;
}

}  // namespace lumen
