#include "pageserver/request/gallery_text_index.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "foundation/run.h"
#include "foundation/schema_scripts.h"
#include "foundation/text_helpers.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

constexpr std::string_view kPrefix = "<#gallery=";
// Text parts per statement when the whole key is rebuilt.
constexpr int64_t kRebuildBatch = 500;

std::string Num(int64_t n) { return std::to_string(n); }

std::string PartCondition(int64_t id, int64_t queue) {
  return " where id = " + Num(id) + " and queue = " + Num(queue);
}

// "(gallery,id,queue)" rows of a part's galleries, appended to `values`.
void AddRows(std::string& values, int64_t id, int64_t queue, std::string_view part) {
  for (int64_t gallery : GalleryTextPlaceholders(part)) {
    values += (values.empty() ? "(" : ",(") + Num(gallery) + "," + Num(id) + "," + Num(queue) + ")";
  }
}

// Whether the key stands for every text part (`op` "="; "<>" for not):
// as many listed as stored.
std::string Current(const std::string& suffix, const char* op) {
  return "(select count(*) from gallerytextlisted" + suffix + ") " + op + " (select count(*) from text" + suffix +
         ")";
}

std::string Like(int64_t gallery) {
  return "page like '%" + std::string(kPrefix) + Num(gallery) + ";%'";
}

std::string ItemCount(const std::string& detail_table, int64_t gallery, bool order_column) {
  return "select null, null, count(id)" + std::string(order_column ? ", null" : "") + " from " + detail_table +
         " where idf = " + Num(gallery);
}

// The schema script of `entry` as one statement for this site.
std::string CreateStatement(const std::string& entry, const std::string& suffix) {
  std::string sql;
  for (const std::string& line : SchemaTableScript(SchemaSide::kServer, entry)) sql += line + "\n";
  sql = ReplaceIgnoringCase(sql, "<#suffix>", suffix);
  // Numbers only: the server's own character set serves.
  sql = ReplaceIgnoringCase(sql, " DEFAULT CHARSET=<#charset>", "");
  while (!sql.empty() && (sql.back() == '\n' || sql.back() == ';')) sql.pop_back();
  return sql;
}

}  // namespace

std::vector<int64_t> GalleryTextPlaceholders(std::string_view part) {
  std::vector<int64_t> out;
  for (size_t at = part.find(kPrefix); at != std::string_view::npos; at = part.find(kPrefix, at + 1)) {
    const size_t from = at + kPrefix.size();
    size_t end = from;
    while (end < part.size() && part[end] >= '0' && part[end] <= '9') ++end;
    if (end == from || end >= part.size() || part[end] != ';') continue;
    const std::string_view digits = part.substr(from, end - from);
    // An id is written without leading zeros: "<#gallery=05;" names no id.
    if (digits.size() > 1 && digits.front() == '0') continue;
    if (digits.size() > 19) continue;
    uint64_t value = 0;
    for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) continue;
    const int64_t gallery = static_cast<int64_t>(value);
    if (std::find(out.begin(), out.end(), gallery) == out.end()) out.push_back(gallery);
  }
  return out;
}

TGalleryTextIndex::TGalleryTextIndex(TXnRun& run, std::string suffix) : run_(run), suffix_(std::move(suffix)) {}

void TGalleryTextIndex::Unlist(int64_t id, int64_t queue) {
  run_.ExecSQL("delete from gallerytextlisted" + suffix_ + PartCondition(id, queue));
}

void TGalleryTextIndex::Refresh(int64_t id, int64_t queue) {
  std::unique_ptr<MysqlResult> rows = run_.ReadRows("select page from text" + suffix_ + PartCondition(id, queue));
  if (!rows) return;
  if (!run_.ExecSQL("delete from gallerytext" + suffix_ + PartCondition(id, queue))) return;
  if (rows->RowCount() == 0) return;
  std::string values;
  AddRows(values, id, queue, rows->Value(0, 0));
  if (!values.empty() &&
      !run_.ExecSQL("insert ignore into gallerytext" + suffix_ + " (gid,id,queue) values " + values)) {
    return;
  }
  run_.ExecSQL("insert ignore into gallerytextlisted" + suffix_ + " (id,queue) values (" + Num(id) + "," +
               Num(queue) + ")");
}

std::vector<std::string> TGalleryTextIndex::OrphanStatements(const std::string& suffix, std::optional<int64_t> id) {
  const std::string one = id ? " and t.id = " + Num(*id) : std::string();
  const std::string gone = " left join text" + suffix + " x on x.id = t.id and x.queue = t.queue where x.id is null";
  return {"delete t from gallerytextlisted" + suffix + " t" + gone + one,
          "delete t from gallerytext" + suffix + " t" + gone + one};
}

bool TGalleryTextIndex::Rebuild() {
  for (const char* entry : {"gallerytext", "gallerytextlisted"}) {
    if (!run_.ExecSQL(CreateStatement(entry, suffix_))) return false;
  }
  // Off the list first: a rebuild cut short leaves the key untrusted.
  if (!run_.ExecSQL("delete from gallerytextlisted" + suffix_) || !run_.ExecSQL("delete from gallerytext" + suffix_)) {
    return false;
  }
  // Parts in key order, a batch at a time, each batch starting after the
  // last key of the one before.
  int64_t after_id = -1, after_queue = -1;
  for (;;) {
    std::unique_ptr<MysqlResult> rows = run_.ReadRows(
        "select id, queue, page from text" + suffix_ + " where id > " + Num(after_id) + " or (id = " +
        Num(after_id) + " and queue > " + Num(after_queue) + ") order by id, queue limit " + Num(kRebuildBatch));
    if (!rows) return false;
    if (rows->RowCount() == 0) return true;
    std::string values, listed;
    for (size_t r = 0; r < rows->RowCount(); ++r) {
      after_id = ParseRequestId(rows->Value(r, 0)).value_or(0);
      after_queue = ParseRequestId(rows->Value(r, 1)).value_or(0);
      AddRows(values, after_id, after_queue, rows->Value(r, 2));
      listed += (listed.empty() ? "(" : ",(") + Num(after_id) + "," + Num(after_queue) + ")";
    }
    if (!values.empty() &&
        !run_.ExecSQL("insert ignore into gallerytext" + suffix_ + " (gid,id,queue) values " + values)) {
      return false;
    }
    if (!run_.ExecSQL("insert ignore into gallerytextlisted" + suffix_ + " (id,queue) values " + listed)) {
      return false;
    }
    if (static_cast<int64_t>(rows->RowCount()) < kRebuildBatch) return true;
  }
}

std::string TGalleryTextIndex::FindStatement(const std::string& suffix, const std::string& detail_table,
                                             int64_t gallery) {
  // The key's rows when it is current, every part's otherwise: the server
  // evaluates the two conditions once, and reads no part for the key.
  return "select id, queue, null, id from gallerytext" + suffix + " where gid = " + Num(gallery) + " and " +
         Current(suffix, "=") + " union all select id, queue, null, null from text" + suffix + " where " +
         Current(suffix, "<>") + " and " +
         Like(gallery) + " union all " + ItemCount(detail_table, gallery, true) + " order by 2, 4";
}

std::string TGalleryTextIndex::FindPageStatement(const std::string& suffix,
                                                 const std::string& detail_table,
                                                 const std::string& used_table,
                                                 const std::string& used_condition,
                                                 int64_t gallery) {
  // No order over the parts: the server sends them as it reads them, with
  // no table of its own for the union (the markup is a long text), and the
  // reader sorts the few rows. Whether the key is current is asked once;
  // the other parts follow the key regardless.
  const std::string current = Current(suffix, "=");
  const std::string first = "(select id from gallerytext" + suffix + " where gid = " +
                            Num(gallery) + " order by queue, id limit 1)";
  return "select 0, count(id), " + current + ", null, null, null, null from " + detail_table +
         " where idf = " + Num(gallery) + " union all select 1, " + first +
         ", null, null, null, null, null" +
         " union all select 2, queue, null, page, null, null, null from text" + suffix +
         " where id = " + first +
         " union all select 3, u.id, u.did, null, p.name, p.lang, p.queue" +
         " from (select id, did from " + used_table + " where uid = " + first + used_condition +
         ") u left join page" + suffix + " p on p.id = u.did";
}

}  // namespace lumen
