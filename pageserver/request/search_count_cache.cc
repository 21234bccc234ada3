#include "pageserver/request/search_count_cache.h"

#include "foundation/run.h"
#include "foundation/schema_scripts.h"
#include "foundation/tag_param_replace.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

// The tables whose rows a search's counts read.
constexpr const char* kCountedTables[] = {"search", "meta", "used", "gallerydetail"};
constexpr const char* kEvents[] = {"insert", "update", "delete"};

}  // namespace

TSearchCountCache::TSearchCountCache(TXnRun& run, std::string suffix) : run_(run), suffix_(std::move(suffix)) {}

std::string TSearchCountCache::GenerationColumn() const {
  return "(select n from searchgen" + suffix_ + " where id = 1)";
}

TSearchCountCache::Lookup TSearchCountCache::Find(const std::string& key) {
  Lookup found;
  const std::string quoted = run_.GetEscapeString(key);
  std::unique_ptr<MysqlResult> rows = run_.ReadRows(
      "select g.n, (select count(*) from searchcount" + suffix_ + "), c.hits, c.metahits, (select count(*) from search" +
      suffix_ + ") from searchgen" + suffix_ +
      " g left join searchcount" + suffix_ + " c on c.khash = md5(" + quoted + ") and c.req = " + quoted +
      " and c.gen = g.n where g.id = 1");
  if (!rows || rows->RowCount() != 1) return found;
  const std::optional<int64_t> generation = ParseRequestId(rows->Value(0, 0));
  if (!generation) return found;
  found.installed = true;
  found.generation = *generation;
  found.entries = ParseRequestId(rows->Value(0, 1)).value_or(0);
  found.rows = ParseRequestId(rows->Value(0, 4)).value_or(0);
  if (!rows->IsNull(0, 2) && !rows->IsNull(0, 3)) {
    found.search_hits = ParseRequestId(rows->Value(0, 2));
    found.meta_hits = ParseRequestId(rows->Value(0, 3));
    if (!found.search_hits || !found.meta_hits) found.search_hits = found.meta_hits = std::nullopt;
  }
  return found;
}

void TSearchCountCache::Store(const Lookup& missed, const std::string& key, int64_t generation, int64_t search_hits,
                              int64_t meta_hits) {
  if (!missed.installed) return;
  // Visitors choose the words: the list cannot grow without end.
  if (missed.entries >= kMaxEntries && !run_.ExecSQL("delete from searchcount" + suffix_)) return;
  const std::string quoted = run_.GetEscapeString(key);
  run_.ExecSQL("replace into searchcount" + suffix_ + " (khash,req,gen,hits,metahits) values (md5(" + quoted + ")," +
               quoted + "," + Num(generation) + "," + Num(search_hits) + "," + Num(meta_hits) + ")");
}

bool TSearchCountCache::Install() {
  // A site set up before these tables existed gets them here.
  for (const char* entry : {"searchcount", "searchgen"}) {
    std::string script;
    for (const std::string& line : SchemaTableScript(SchemaSide::kServer, entry)) script += line + "\n";
    ReplaceText(script, "<#suffix>", suffix_, TXnReplaceFlags{});
    ReplaceText(script, "<#charset>", "latin1", TXnReplaceFlags{});
    while (!script.empty() && (script.back() == '\n' || script.back() == ';')) script.pop_back();
    if (!run_.ExecSQL(script)) return false;
  }
  // The number only ever grows: a total counted before the installation
  // and stored after it can never match again.
  int64_t last = 0;
  if (std::unique_ptr<MysqlResult> rows = run_.ReadRows("select max(n) from searchgen" + suffix_)) {
    if (rows->RowCount() == 1) last = ParseRequestId(rows->Value(0, 0)).value_or(0);
  } else {
    return false;
  }
  if (!run_.ExecSQL("delete from searchgen" + suffix_)) return false;
  for (const char* table : kCountedTables) {
    for (const char* event : kEvents) {
      if (!run_.ExecSQL("create trigger if not exists lumsg_" + std::string(event) + "_" + table + suffix_ +
                        " after " + event + " on " + table + suffix_ + " for each row update searchgen" + suffix_ +
                        " set n = n + 1 where id = 1")) {
        return false;
      }
    }
  }
  return run_.ExecSQL("delete from searchcount" + suffix_) &&
         run_.ExecSQL("insert into searchgen" + suffix_ + " (id,n) values (1," + Num(last + 1) + ")");
}

}  // namespace lumen
