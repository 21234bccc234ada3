#pragma once

#include <string>
#include <vector>

namespace lumen {

class TXnPromptService;
class TXnRun;
class TXnTagUtils;
class TXnUsed;

// One row of the registered-visitors list, with its status and version as
// loaded.
struct TXnSiteVisitor {
  int Id = 0;
  std::string Login, FirstName, MiddleName, LastName, Email;
  bool Active = false;        // the tick
  std::string LoadedStatus;   // "y" or "n"
  std::string LoadedVersion;  // `v` as text
};

// The database work of the "Site Registered Users" window: visitors' status
// and their groups (table `usergroups`, kept in step with "usergroup" links).
class TXnSiteVisitors {
 public:
  TXnSiteVisitors(TXnRun& run, TXnUsed& used) : run_(run), used_(used) {}

  std::vector<TXnSiteVisitor> LoadVisitors() const;
  // (id, name) of every group.
  std::vector<std::pair<int, std::string>> LoadGroups() const;
  std::vector<int> VisitorGroups(int visitor_id) const;
  // The profile shown beside the list: "[name]", the element's first text
  // and an empty line for each distinct element name.
  std::string Profile(int visitor_id, TXnTagUtils& tags) const;
  // "Save Change": every row whose tick differs from its loaded status gets
  // the new status and its version raised, all in one statement; the rows
  // take them as loaded. The number of rows changed, or -1 when the write
  // failed (nothing changed, the rows keep their loaded state). Throws
  // std::invalid_argument for a version that is not a number, before
  // anything is written.
  int SaveStatus(std::vector<TXnSiteVisitor>& rows) const;
  bool StatusChanged(const std::vector<TXnSiteVisitor>& rows) const;
  // "Save User Groups": the visitor's groups go from `loaded` to
  // `group_ids`, their "usergroup" links in step. False when a write
  // failed; saving again completes it.
  bool SaveGroups(int visitor_id, const std::vector<int>& loaded,
                  const std::vector<int>& group_ids) const;

 private:
  TXnRun& run_;
  TXnUsed& used_;
};

}  // namespace lumen
