#pragma once

// Shared pieces of the injection, concurrency and failure suites: a small
// published site written straight into the tables of one suffix, form
// encoding that leaves no byte to chance, a reader of raw HTTP replies, and
// snapshots that show whether a site's tables changed.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/hex_runtime.h"
#include "pageserver/request/md5_digest.h"
#include "testing/site_rows.h"

namespace lumen::testing {

// Runs one statement; throws when the database refuses it.
using SqlExec = std::function<void(const std::string& sql)>;
// Runs a select and returns its rows, NULL as "".
using SqlQuery = std::function<std::vector<std::vector<std::string>>(const std::string& sql)>;

// Every byte but ASCII letters and digits as %XX.
inline std::string UrlEncodeAll(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "name=value&..." with names and values encoded by UrlEncodeAll.
inline std::string EncodeForm(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    out += UrlEncodeAll(name) + "=" + UrlEncodeAll(value);
  }
  return out;
}

// "name=value; ..." of a Cookie header, values encoded as replies encode them.
inline std::string EncodeCookies(const FormFields& cookies) {
  std::string out;
  for (const auto& [name, value] : cookies) {
    if (!out.empty()) out += "; ";
    out += name + "=" + UrlEncodeAll(value);
  }
  return out;
}

// The stored password code of `password` (upper-case hex MD5).
inline std::string PasswordCode(const std::string& password) { return MD5DigestHex(MD5String(password)); }

// An HTTP reply as the bytes arrived: status line, header lines in order
// (without their CR LF) and the body. `complete` is false when no blank line
// ends the header block.
struct RawReply {
  std::string status_line;
  std::vector<std::string> header_lines;
  std::string body;
  bool complete = false;

  // Names of the header lines (text before the first ':'; the whole line
  // when it has none).
  std::vector<std::string> HeaderNames() const {
    std::vector<std::string> names;
    for (const std::string& line : header_lines) names.push_back(line.substr(0, line.find(':')));
    return names;
  }
};

inline RawReply ParseRawReply(const std::string& raw) {
  RawReply reply;
  const size_t end = raw.find("\r\n\r\n");
  const std::string head = raw.substr(0, end);
  reply.complete = end != std::string::npos;
  if (reply.complete) reply.body = raw.substr(end + 4);
  size_t from = 0;
  bool first = true;
  while (from <= head.size()) {
    size_t eol = head.find("\r\n", from);
    if (eol == std::string::npos) eol = head.size();
    std::string line = head.substr(from, eol - from);
    if (first) {
      reply.status_line = line;
      first = false;
    } else {
      reply.header_lines.push_back(line);
    }
    from = eol + 2;
  }
  return reply;
}

// The rows of every table whose name ends in `suffix` (traffic tables left
// out: they count every request), keyed by table name. With `owned_below` > 0
// only rows owned by an id from 1 to owned_below - 1 are taken, the owner
// being the first of the columns idf, did and id that the table has; tables
// without any of them are taken whole.
inline std::map<std::string, std::vector<std::vector<std::string>>> SiteSnapshot(
    const SqlQuery& query, const std::string& suffix, int owned_below = 0,
    const std::set<std::string>& skip = {}) {
  std::map<std::string, std::vector<std::vector<std::string>>> out;
  const auto tables = query("select table_name from information_schema.tables where table_schema = database()");
  for (const auto& row : tables) {
    const std::string& table = row[0];
    if (table.size() <= suffix.size() || table.compare(table.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string base = table.substr(0, table.size() - suffix.size());
    if (base.rfind("traffic", 0) == 0 || skip.count(base)) continue;
    const auto columns = query("select column_name from information_schema.columns where table_schema = "
                               "database() and table_name = '" + table + "' order by ordinal_position");
    std::string order, owner;
    for (size_t i = 0; i < columns.size(); ++i) order += (i ? "," : "") + std::to_string(i + 1);
    for (const char* candidate : {"idf", "did", "id"}) {
      for (const auto& c : columns) {
        if (owner.empty() && c[0] == candidate) owner = candidate;
      }
    }
    std::string sql = "select * from `" + table + "`";
    if (owned_below > 0 && !owner.empty()) {
      sql += " where `" + owner + "` between 1 and " + std::to_string(owned_below - 1);
    }
    out[base] = query(sql + " order by " + order);
  }
  return out;
}

using Snapshot = std::map<std::string, std::vector<std::vector<std::string>>>;

// "" when the snapshots are equal, else which tables differ and the first
// differing row of each (values cut short), for a readable failure.
inline std::string SnapshotDiff(const Snapshot& before, const Snapshot& after) {
  auto show = [](const std::vector<std::string>& row) {
    std::string out = "{";
    for (const std::string& v : row) out += (out.size() > 1 ? ", " : "") + v.substr(0, 40);
    return out + "}";
  };
  std::string diff;
  std::set<std::string> tables;
  for (const auto& [t, rows] : before) tables.insert(t);
  for (const auto& [t, rows] : after) tables.insert(t);
  for (const std::string& t : tables) {
    auto b = before.find(t), a = after.find(t);
    const std::vector<std::vector<std::string>> none;
    const auto& rb = b == before.end() ? none : b->second;
    const auto& ra = a == after.end() ? none : a->second;
    if (rb == ra) continue;
    diff += t + ": " + std::to_string(rb.size()) + " rows before, " + std::to_string(ra.size()) + " after";
    for (size_t i = 0; i < std::max(rb.size(), ra.size()); ++i) {
      if (i < rb.size() && i < ra.size() && rb[i] == ra[i]) continue;
      diff += "; first change at row " + std::to_string(i) + ": " + (i < rb.size() ? show(rb[i]) : "-") + " -> " +
              (i < ra.size() ? show(ra[i]) : "-");
      break;
    }
    diff += "\n";
  }
  return diff;
}

// A published site written row by row into the tables of one suffix. Values
// go in as hex literals, so any bytes arrive exactly. Page `id` shows text
// kTextBase + id in English. Not copyable; `exec` must stay usable.
class HostileSite : public SiteRows {
 public:
  static constexpr int kTextBase = 1000;

  HostileSite(SqlExec exec, std::string suffix) : SiteRows(std::move(exec), std::move(suffix)) {}
  HostileSite(const HostileSite&) = delete;
  HostileSite& operator=(const HostileSite&) = delete;

  static std::string HexText(std::string_view bytes) { return TXnHexRuntime::StringToHex(bytes); }

  // A page in `lang` whose body is a text holding `html`; `stat` records visits.
  void Page(int id, const std::string& html, bool stat = false, const std::string& lang = "en") {
    Exec("insert into page" + suffix() + " (id,lang,stat,queue,name,v) values (" + N(id) + ",'" + lang + "','" +
         (stat ? "y" : "n") + "',1," + Hex("page " + N(id)) + ",1)");
    Link("textpage", kTextBase + id, id, lang);
    Text(kTextBase + id, html);
  }
  void Text(int id, const std::string& html) {
    Exec("insert into text" + suffix() + " (id,page,queue,name,v,lastmodif) values (" + N(id) + "," + Hex(html) +
         ",1," + Hex("text " + N(id)) + ",1,20070101120000)");
  }
  void Picture(int id, const std::string& bytes) {
    Exec("insert into pict" + suffix() + " (id,pict,queue,name,v) values (" + N(id) + "," + Hex(bytes) + ",1," +
         Hex("picture " + N(id)) + ",1)");
  }
  void WebObject(int id, const std::string& bytes, const std::string& mimetype, const std::string& language = "") {
    Exec("insert into webobject" + suffix() + " (id,object,queue,mimetype,language,name,v) values (" + N(id) + "," +
         Hex(bytes) + ",1," + Hex(mimetype) + "," + Hex(language) + "," + Hex("object " + N(id)) + ",1)");
  }
  void Meta(int id, const std::string& meta) {
    Exec("insert into meta" + suffix() + " (id,attr,kind,meta,queue,name,v) values (" + N(id) +
         ",'name','keywords'," + Hex(meta) + ",1," + Hex("meta " + N(id)) + ",1)");
  }
  void MenuStructure(int id, const std::string& menu) {
    Exec("insert into menustruc" + suffix() + " (id,menu,queue,fline,name,v) values (" + N(id) + "," + Hex(menu) +
         ",1,1,'menu',1)");
  }
  void MenuTemplate(int id, const std::string& text) {
    Exec("insert into menutmpl" + suffix() + " (id,menutmpl,queue,name,v) values (" + N(id) + "," + Hex(text) +
         ",1,'look',1)");
  }
  // A template of `type` whose text is <data `attrs`></data>.
  void Template(int id, const std::string& type, const std::string& attrs) {
    Exec("insert into tmpl" + suffix() + " (id,name,tmpl,queue,type,v) values (" + N(id) + ",'t'," +
         Hex("<data " + attrs + "></data>") + ",1," + Hex(type) + ",1)");
  }
  void FormAction(int id, const std::string& definition) {
    Exec("insert into formaction" + suffix() + " (id,name,formaction,queue,v) values (" + N(id) + ",'f'," +
         Hex(definition) + ",1,1)");
  }
  // A mail link to the SMTP server on 127.0.0.1:`port`.
  void MailLink(int id, const std::string& attrs, const std::string& to, unsigned port) {
    Exec("insert into links" + suffix() + " (id,name,links,queue,v) values (" + N(id) + ",'mail'," +
         Hex("<link " + attrs + " smtphost=\"127.0.0.1\" smtpport=\"" + std::to_string(port) +
             "\" sign=\"gate.example\">" + to + "</link>") +
         ",1,1)");
  }
  // Poll field `id` in English with `answers`, counted per answer.
  void PollField(int id, const std::vector<std::string>& answers) {
    std::string texts, colours;
    for (const std::string& a : answers) {
      texts += HexText(a) + ";";
      colours += "255;";
    }
    Exec("insert into votesfield" + suffix() + " (id,name,votesfield,queue,lang,v) values (" + N(id) + ",'poll'," +
         Hex("<data 1=\"" + texts + "\" 2=\"" + colours + "\" 3=\"Vote\"></data>") + ",1,'en',1)");
  }
  // Gallery `id` of the texts `items`, rotation starting at 1.
  void Gallery(int id, const std::vector<int>& items) {
    Exec("insert into galleryname" + suffix() + " (id,name,v,r) values (" + N(id) + ",'gallery',1,1)");
    for (size_t i = 0; i < items.size(); ++i) {
      Exec("insert into gallerydetail" + suffix() + " (idf,sn,di) values (" + N(id) + "," + N(int(i) + 1) + "," +
           N(items[i]) + ")");
    }
  }
  void Visitor(int id, const std::string& login, const std::string& password_code, const std::string& first_name,
               const std::string& email, const std::string& status = "y", const std::string& auth = "y") {
    Exec("insert into users" + suffix() + " (id,status,login,password,firstname,lastname,email,data,v,auth) values (" +
         N(id) + "," + Hex(status) + "," + Hex(login) + "," + Hex(password_code) + "," + Hex(first_name) +
         ",'Lee'," + Hex(email) + ",'<city>Oslo</city>',1," + Hex(auth) + ")");
  }
  void VisitorGroup(int visitor_id, int group_id) {
    Exec("insert into usergroups" + suffix() + " (idf,groupid) values (" + N(visitor_id) + "," + N(group_id) + ")");
  }

 private:
  static std::string N(int n) { return std::to_string(n); }
};

}  // namespace lumen::testing
