/*
 * Looks up the visitors of one site and loads what belongs to them into the shared string lists.
 * FindUser turns a login, code or address into an id, and that id is what the group, name and
 * e-mail lookups take. Besides the id, FindUser leaves the version in version_ (mode 1) or the
 * profile in kProfileList (mode 5). The two free functions write and read the escaped values of
 * the elements in the data column.
 */
#include "pageserver/visitors/visitor_accounts.h"

#include <optional>

#include "foundation/run.h"
#include "foundation/strings_list.h"
#include "foundation/tag_reader.h"
#include "foundation/tag_utils.h"
#include "pageserver/request/page_lists.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/visitors/visitor_block.h"

namespace lumen {
namespace {

// Text that is no number becomes -1, the same answer FindUser gives for no visitor.
int64_t NumberOrMinusOne(const std::string& text) {
  std::optional<int64_t> n = ParseRequestId(text);
  return n ? *n : -1;
}

}  // namespace

// Only the value is escaped; the name must already be fit for use as an element name.
std::string VisitorDataElement(const std::string& name, const std::string& value) {
  return "<" + name + ">" + EscapeHtml(value) + "</" + name + ">";
}

// Decodes in a single pass and never looks again at a character it has produced: "&amp;lt;" gives
// "&lt;", not "<". An '&' that begins none of the five entities is copied as it is.
std::string VisitorDataValue(std::string_view data) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  out.reserve(data.size());
  for (size_t i = 0; i < data.size();) {
    bool decoded = false;
    if (data[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (data.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) out += data[i++];
  }
  return out;
}

// Answers an id only when exactly one row matches. No match, several matches and an unknown mode
// all give -1, so in mode 3 an e-mail address shared by two visitors finds neither. Modes 0, 2 and
// 3 ignore value2.
int64_t TVisitorAccounts::FindUser(const std::string& value1, const std::string& value2, int mode) {
  const std::string table = "users" + suffix_;
  std::string sql;
  auto login_and_password = [&] {
    return " where login = " + run_.GetEscapeString(value1) + " and password = " + run_.GetEscapeString(value2);
  };
  switch (mode) {
    case 0: sql = "select id from " + table + " where login = " + run_.GetEscapeString(value1); break;
    case 1: sql = "select id,v from " + table + login_and_password(); break;
    case 2: sql = "select id from " + table + " where uniqcode = " + run_.GetEscapeString(value1); break;
    case 3: sql = "select id from " + table + " where email = " + run_.GetEscapeString(value1); break;
    case 4: sql = "select id from " + table + login_and_password() + " and status = 'y' and auth = 'y'"; break;
    case 5:
      sql = "select id,login,firstname,middlename,lastname,email,data from " + table + login_and_password();
      break;
    case 6: sql = "select id from " + table + login_and_password() + " and status = 'y'"; break;
    case 7:
      sql = "select id from " + table + " where login = " + run_.GetEscapeString(value1) +
            " and email = " + run_.GetEscapeString(value2) + " and status = 'y'";
      break;
    default: return -1;
  }
  std::unique_ptr<MysqlResult> rows = run_.ReadRows(sql);
  if (!rows || rows->RowCount() != 1) return -1;
  int64_t id = NumberOrMinusOne(rows->Value(0, 0));
  // Set only after a match in mode 1; other modes and failed lookups leave the earlier version in
  // place.
  if (mode == 1) version_ = NumberOrMinusOne(rows->Value(0, 1));
  if (mode == 5) {
    // Reached only after a match, so a failed lookup keeps the profile loaded before it.
    lists_.Clear(kProfileList);
    static const char* const kColumns[] = {"id", "login", "firstname", "middlename", "lastname", "email"};
    for (int c = 0; c < 6; ++c) lists_.Add(kProfileList, std::string(kColumns[c]) + "=" + rows->Value(0, c));
    const std::string data = rows->Value(0, 6);
    TXnTagUtils tags;
    for (const std::string& name : ListTagNames(data)) {
      // Decoded after the element is cut out; decoding the whole column first would turn an
      // escaped '<' in a value into markup.
      lists_.Add(kProfileList, name + "=" + VisitorDataValue(tags.GetTagData(data, name, 1)));
    }
  }
  return id;
}

// The list is emptied before the query, so a visitor without groups, or a failed query, leaves no
// groups of an earlier visitor behind.
bool TVisitorAccounts::LoadUserGroups(int64_t id) {
  lists_.Clear(kUserGroups);
  std::unique_ptr<MysqlResult> rows =
      run_.ReadRows("select groupid from usergroups" + suffix_ + " where idf = " + std::to_string(id));
  if (!rows || rows->RowCount() == 0) return false;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    const std::string group = rows->Value(r, 0);
    bool present = false;
    // Keeps each group once, in the order of the rows: 3, 5, 3 is stored as 3, 5.
    for (int i = 0; i < lists_.Count(kUserGroups) && !present; ++i) {
      present = lists_.GetString(kUserGroups, i) == group;
    }
    if (!present) lists_.Add(kUserGroups, group);
  }
  return true;
}

// On false `info` is left as it was. The auth column is not read, so a visitor shown as active
// here can still be refused by mode 4 of FindUser.
bool TVisitorAccounts::GetUserInfo(int64_t id, TVisitorInfo& info) {
  std::unique_ptr<MysqlResult> rows = run_.ReadRows("select status,login,firstname,middlename,lastname from users" +
                                                    suffix_ + " where id = " + std::to_string(id));
  if (!rows || rows->RowCount() == 0) return false;
  info.active = rows->Value(0, 0) == "y";
  info.login = rows->Value(0, 1);
  info.first_name = rows->Value(0, 2);
  info.middle_name = rows->Value(0, 3);
  info.last_name = rows->Value(0, 4);
  return true;
}

// An empty answer means either no such visitor or a visitor with no address stored.
std::string TVisitorAccounts::GetUserEmail(int64_t id) {
  std::unique_ptr<MysqlResult> rows =
      run_.ReadRows("select email from users" + suffix_ + " where id = " + std::to_string(id));
  if (!rows || rows->RowCount() == 0) return {};
  return rows->Value(0, 0);
}

}  // namespace lumen
