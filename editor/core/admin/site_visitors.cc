#include "editor/core/admin/site_visitors.h"

#include <algorithm>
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
  int changed = 0;
  for (TXnSiteVisitor& v : rows) {
    const std::string status = v.Active ? "y" : "n";
    if (status == v.LoadedStatus) continue;
    const int vers = std::stoi(v.LoadedVersion.empty() ? "0" : v.LoadedVersion) + 1;
    run_.ExecSQL("update users set status = " + run_.GetEscapeString(status) + ", v = " + std::to_string(vers) +
                 " where id = " + std::to_string(v.Id));
    v.LoadedStatus = status;
    v.LoadedVersion = std::to_string(vers);
    ++changed;
  }
  return changed;
}

void TXnSiteVisitors::SaveGroups(int visitor_id, const std::vector<int>& group_ids) const {
  const std::string idf = std::to_string(visitor_id);
  used_.DeleteUsed("usergroup", visitor_id);
  run_.ExecSQL("delete from usergroups where idf = " + idf);
  for (int g : group_ids) {
    run_.ExecSQL("insert into usergroups values (" + idf + "," + std::to_string(g) + ")");
    used_.AddUsed("usergroup", g, visitor_id);
  }
}

}  // namespace lumen
