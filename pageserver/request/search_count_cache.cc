#include "pageserver/request/search_count_cache.h"

#include <algorithm>

#include "foundation/run.h"
#include "foundation/schema_scripts.h"
#include "foundation/tag_param_replace.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/request/search_index.h"

namespace lumen {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

constexpr const char* kEvents[] = {"insert", "update", "delete"};

std::optional<int64_t> Field(const MysqlResult& rows, std::string_view name) {
  const int index = rows.FieldIndex(name);
  if (index < 0 || rows.IsNull(0, index)) return std::nullopt;
  return ParseRequestId(rows.Value(0, index));
}

}  // namespace

TSearchCountCache::TSearchCountCache(TXnRun& run, std::string suffix) : run_(run), suffix_(std::move(suffix)) {}

std::string TSearchCountCache::GenerationColumn() const {
  return "(select n from searchgen" + suffix_ + " where id = 1)";
}

std::string TSearchCountCache::EntriesColumn() const { return "(select count(*) from searchcount" + suffix_ + ")"; }

std::string TSearchCountCache::SearchRowsColumn() const { return "(select count(*) from search" + suffix_ + ")"; }

std::string TSearchCountCache::LookupJoins(const std::string& slot) const {
  return " left join searchgen" + suffix_ + " g on g.id = 1 left join searchcount" + suffix_ +
         " c on c.khash = md5(" + run_.GetEscapeString(slot) + ")";
}

TSearchCountCache::Lookup TSearchCountCache::Find(const std::string& slot, const std::string& key) {
  std::unique_ptr<MysqlResult> rows =
      run_.ReadRows("select " + std::string(kLookupColumns) + " from searchgen" + suffix_ + " g left join searchcount" +
                    suffix_ + " c on c.khash = md5(" + run_.GetEscapeString(slot) + ") where g.id = 1");
  return rows ? Parse(*rows, key) : Lookup{};
}

TSearchCountCache::Lookup TSearchCountCache::Parse(const MysqlResult& rows, const std::string& key) const {
  Lookup found;
  // searchgen's and searchcount's columns by name: an older installation
  // has no m and t, an older searchcount no searchrows (its totals are
  // neither trusted nor written).
  if (rows.RowCount() == 0 || rows.FieldIndex("searchrows") < 0) return found;
  const std::optional<int64_t> generation = Field(rows, "n");
  if (!generation) return found;
  found.installed = true;
  found.generation = *generation;
  found.unlogged_at = Field(rows, "m");
  found.logged_after = Field(rows, "t");
  // A log whose rows carry what was shown when they were logged, and that
  // follows the links and galleries too.
  const bool follows_shown = Field(rows, "v").value_or(0) == 1;
  const std::optional<int64_t> meta_changed_at = Field(rows, "k");
  found.shown_kept = Field(rows, "w") == 1 && Field(rows, "b") == 0 && Field(rows, "q") == 0;
  // The slot holds the total of another search, or of this one under
  // other template settings.
  const int req = rows.FieldIndex("req");
  if (req < 0 || rows.IsNull(0, req) || rows.Value(0, req) != key) return found;
  const std::optional<int64_t> at = Field(rows, "gen"), hits = Field(rows, "hits"), meta = Field(rows, "metahits");
  if (!at || !hits || !meta) return found;
  // The search table's rows when the total was counted: while the total
  // is current, so is this (every row written or deleted raises `n`).
  found.rows = Field(rows, "searchrows").value_or(0);
  if (*at == found.generation) {
    found.search_hits = hits;
    found.meta_hits = meta;
    return found;
  }
  if (follows_shown && meta_changed_at && *meta_changed_at <= *at && *at < found.generation) {
    found.stale_meta_hits = *meta;
    found.stale_meta_at = *at;
  }
  if (follows_shown && found.unlogged_at && found.logged_after && *at < found.generation &&
      *at >= *found.unlogged_at && *at >= *found.logged_after &&
      found.generation - *at <= std::max(kFewChanges, found.rows / 8)) {
    found.behind_at = at;
    found.behind_search_hits = *hits;
    found.behind_meta_hits = *meta;
    found.behind_meta_current = meta_changed_at && *meta_changed_at <= *at;
  }
  return found;
}

std::optional<int64_t> TSearchCountCache::BringForward(Lookup& behind, const std::string& where,
                                                       int64_t& generation) {
  if (!behind.behind_at) return std::nullopt;
  const std::string since = Num(*behind.behind_at);
  // The changes and searchgen in one statement, under the same table locks:
  // what it sums is every change up to the number it reads.
  std::unique_ptr<MysqlResult> rows = run_.ReadRows(
      "select (select coalesce(sum(sign), 0) from searchlog" + suffix_ + where + " and n > " + since +
      ") delta, " + EntriesColumn() + " entries, " + SearchRowsColumn() + " searchrows, n, m, t from searchgen" +
      suffix_ + " where id = 1");
  if (!rows || rows->RowCount() != 1) return std::nullopt;
  const std::optional<int64_t> delta = Field(*rows, "delta"), now = Field(*rows, "n"), unlogged = Field(*rows, "m"),
                               logged = Field(*rows, "t");
  // A change the log cannot follow, or a trim of what was needed, since the
  // look-up.
  if (!delta || !now || !unlogged || !logged || *unlogged > *behind.behind_at || *logged > *behind.behind_at) {
    return std::nullopt;
  }
  const int64_t hits = behind.behind_search_hits + *delta;
  if (hits < 0) return std::nullopt;
  generation = *now;
  behind.entries = Field(*rows, "entries").value_or(0);
  behind.rows = Field(*rows, "searchrows").value_or(0);
  return hits;
}

void TSearchCountCache::Store(const Lookup& missed, const std::string& slot, const std::string& key,
                              int64_t generation, int64_t search_hits, int64_t meta_hits) {
  if (!missed.installed) return;
  // Visitors choose the words: the list cannot grow without end.
  if (missed.entries >= kMaxEntries && !run_.ExecSQL("delete from searchcount" + suffix_)) return;
  run_.ExecSQL("replace into searchcount" + suffix_ + " (khash,req,gen,hits,metahits,searchrows) values (md5(" +
               run_.GetEscapeString(slot) + ")," + run_.GetEscapeString(key) + "," + Num(generation) + "," +
               Num(search_hits) + "," + Num(meta_hits) + "," + Num(missed.rows) + ")");
}

void TSearchCountCache::Trim(const Lookup& found, bool counted) {
  if (!found.installed || !found.unlogged_at || !found.logged_after) return;
  // The search that read the log with its count knows whether it holds a
  // row to drop (mostly it does not) without a statement; rows logged
  // since lie above any mark it sets.
  auto nothing_below = [&](int64_t floor) {
    return found.log_read && (!found.oldest_logged || *found.oldest_logged > floor);
  };
  // The log's bound is kept by the writers: the change that finds it full
  // empties it (see Install). What is left here is a change no log
  // follows, such as a step whose log failed.
  int64_t floor = *found.unlogged_at;
  if (floor > *found.logged_after) {
    // Every change up to the look-up is one no log follows (a publication
    // past the log's bound): no total can use any logged row, and the
    // whole log goes at once. Deleting it row by row cost the search that
    // did it more than counting from the index.
    if (floor >= found.generation && !nothing_below(floor) && DropWholeLog()) return;
    // The mark first: a search that reads the log after it never counts on
    // the rows about to go.
    if (!run_.ExecSQL("update searchgen" + suffix_ + " set t = greatest(t, " + Num(floor) + ") where id = 1")) return;
  } else if (counted) {
    // What earlier trims left below the mark.
    floor = *found.logged_after;
  } else {
    return;
  }
  if (nothing_below(floor)) return;
  // A logged row is as long as the text it logs: dropping a full log at
  // once (after a large publication) cost the search that did it more than
  // its count. The oldest go a bounded number at a time; the rest stay
  // below the mark, unread, until later searches drop them.
  run_.ExecSQL("delete from searchlog" + suffix_ + " where n <= " + Num(floor) + " order by n limit " +
               Num(kTrimRows));
}

bool TSearchCountCache::DropWholeLog() {
  // Under both tables' locks no change is numbered or logged in between:
  // every row dropped is at or below the number the mark moves to, and
  // the log is complete after it. The mark first: when the drop fails the
  // rows merely stay, unread, for the bounded deletes.
  //
  // A delete without a condition empties a MyISAM table by cutting its
  // files in place (the log has no triggers), 2-3 ms for a full log of
  // 100,000 texts. `truncate` made the table anew instead: new files and
  // the old ones unlinked, 3-23 ms on a busy disk, all of it paid by the
  // visitor whose search came first after the publication.
  const std::string log = "searchlog" + suffix_;
  if (!run_.ExecSQL("lock tables " + log + " write, searchgen" + suffix_ + " write")) return false;
  const bool dropped = run_.ExecSQL("update searchgen" + suffix_ + " set t = greatest(t, n) where id = 1") &&
                       run_.ExecSQL("delete from " + log);
  run_.ExecSQL("unlock tables");
  return dropped;
}

bool TSearchCountCache::Install() {
  // A site set up before these tables existed gets them here.
  for (const char* entry : {"searchcount", "searchgen", "searchshown"}) {
    std::string script;
    for (const std::string& line : SchemaTableScript(SchemaSide::kServer, entry)) script += line + "\n";
    ReplaceText(script, "<#suffix>", suffix_, TXnReplaceFlags{});
    ReplaceText(script, "<#charset>", "latin1", TXnReplaceFlags{});
    while (!script.empty() && (script.back() == '\n' || script.back() == ';')) script.pop_back();
    if (!run_.ExecSQL(script)) return false;
  }
  const std::string gen = "searchgen" + suffix_, log = "searchlog" + suffix_, search = "search" + suffix_,
                    used = "used" + suffix_, gal = "gallerydetail" + suffix_;
  // The log's row columns are the search table's own: a condition matches
  // a logged row as it matches the row in the search table.
  if (!run_.ExecSQL("alter table searchcount" + suffix_ +
                    " add column if not exists searchrows bigint unsigned not null default 0") ||
      !run_.ExecSQL("alter table " + gen +
                    " add column if not exists m bigint unsigned not null default 0,"
                    " add column if not exists t bigint unsigned not null default 0,"
                    " add column if not exists p bigint unsigned not null default 0,"
                    " add column if not exists k bigint unsigned not null default 0,"
                    " add column if not exists v tinyint unsigned not null default 0,"
                    " add column if not exists w tinyint unsigned not null default 0,"
                    " add column if not exists b tinyint unsigned not null default 0,"
                    " add column if not exists q tinyint unsigned not null default 0") ||
      // The triggers look up a gallery item's text by key.
      !run_.ExecSQL("alter table " + gal + " add key if not exists di (di)") ||
      // A count looks up the shown bits of an entry from the key alone.
      !run_.ExecSQL("alter table searchshown" + suffix_ + " add key if not exists shownbits (blk,queue,bits)") ||
      !run_.ExecSQL("create table if not exists " + log +
                    " (n bigint unsigned not null, sign tinyint not null, key n (n)) engine=MyISAM"
                    " select id, mode, title, text from " + search + " where 0")) {
    return false;
  }
  // The number only ever grows: a total counted before the installation
  // and stored after it can never match again.
  int64_t last = 0;
  if (std::unique_ptr<MysqlResult> rows = run_.ReadRows("select max(n) from " + gen)) {
    if (rows->RowCount() == 1) last = ParseRequestId(rows->Value(0, 0)).value_or(0);
  } else {
    return false;
  }
  if (!run_.ExecSQL("delete from " + gen)) return false;

  // Every trigger that numbers a change runs before the row is written: a
  // step that fails then leaves at most a number raised for a row that was
  // not written, never a row written without its number. (The tables are
  // MyISAM: a row written stays when a later step fails.) Assignments read
  // only old values, whether or not they see earlier ones: `n` comes last.
  //
  // A change that a count reads: numbered and marked as one no log follows
  // (`m`) until it is written and logged; `p` keeps what `m` then goes back
  // to, which is the number itself when the log is full. `q` says that a
  // change is being written; one still open when the next begins was cut
  // short (its row or a step of its triggers failed), and `b` then says
  // for good that the shown rows may be off.
  //
  // The change that finds the log full empties it first: no total can use
  // what it holds any more (a total older than the log's start counts
  // again), and the log follows every change from there on. The writer pays
  // for that, with MyISAM's cut of the files in place, a few milliseconds
  // once per kMaxLogged changes; the visitor whose search comes next would
  // otherwise pay it in its own time. (The `if` in `p` stays the bound
  // should the log ever hold more.)
  const std::string numbered = "if (select n >= t + " + Num(kMaxLogged) + " from " + gen +
                               " where id = 1) then delete from " + log + "; update " + gen +
                               " set t = n where id = 1; end if; update " + gen +
                               " set b = b | q, q = 1, p = if(n >= t + " + Num(kMaxLogged) +
                               ", n + 1, m), m = n + 1, n = n + 1 where id = 1";
  // A change of the meta rows or of their links: the meta hits are counted
  // again past `k`; the search rows' totals still follow.
  const std::string meta_changed = "update " + gen + " set k = n + 1, n = n + 1 where id = 1";
  // Once written and logged: `m` back.
  const std::string unmark = "update " + gen + " set m = p, q = 0 where id = 1";
  // The log holds the search rows that came to be shown (+1) or stopped
  // being shown (-1), as they were then: a total is the one it was counted
  // at plus the signed logged rows since that its condition matches.
  auto insert_log = [&](const std::string& select) {
    return "insert into " + log + " (n,sign,id,mode,title,text) " + select;
  };
  // Whether a row is shown: a title row by a link to its page, a text row
  // by a link to it or a gallery item; as the search asks.
  auto shown = [&](const std::string& row) {
    return "((" + row + ".mode = 'p' and exists (select 1 from " + used + " where did = " + row +
           ".id and label = 'textpage')) or (" + row + ".mode <> 'p' and (exists (select 1 from " + used +
           " where uid = " + row + ".id and label = 'textpage') or exists (select 1 from " + gal +
           " where di = " + row + ".id))))";
  };
  // The shown rows, kept as bits by entry (searchshown): a count of the
  // rows of some words that pages show reads the bits of those words and
  // these, not the links of every row.
  const std::string shown_rows = "searchshown" + suffix_;
  auto show = [&](const std::string& row) {
    return "insert into " + shown_rows + " (blk,queue,bits) values (" + TSearchIndex::EntrySql(row + ".id") + ", " +
           row + ".queue, " + TSearchIndex::BitSql(row + ".id") + ") on duplicate key update bits = bits | values(bits)";
  };
  auto hide = [&](const std::string& row) {
    return "update " + shown_rows + " set bits = bits & ~" + TSearchIndex::BitSql(row + ".id") +
           " where blk = " + TSearchIndex::EntrySql(row + ".id") + " and queue = " + row + ".queue";
  };
  auto log_row = [&](const std::string& row, const char* sign) {
    return "select n, " + std::string(sign) + ", " + row + ".id, " + row + ".mode, " + row + ".title, " + row +
           ".text from " + gen + " where id = 1 and p < n and " + shown(row);
  };
  // After a link or gallery item was written: the rows of text or page `id`
  // that came to be shown or stopped. `now` counts what shows them now;
  // `gone` is what the change took from that count (negative for what it
  // added), so that `now + gone` is what it was; `also` shows them besides.
  auto flipped = [&](const std::string& id, bool page, const std::string& now, const std::string& gone,
                     const std::string& also) {
    const std::string before = "(" + now + " + " + gone + " > 0" + also + ")";
    const std::string after = "(" + now + " > 0" + also + ")";
    const std::string rows = " r.id = " + id + " and r.mode " + (page ? "= 'p'" : "<> 'p'");
    return "set s = " + after + " - " + before + "; if s <> 0 then " +
           insert_log("select g.n, s, r.id, r.mode, r.title, r.text from " + gen + " g join " + search +
                      " r on" + rows + " where g.id = 1 and g.p < g.n") +
           "; if s > 0 then insert into " + shown_rows + " (blk,queue,bits) select " +
           TSearchIndex::EntrySql("r.id") + ", r.queue, " + TSearchIndex::BitSql("r.id") + " from " + search +
           " r where" + rows + " on duplicate key update bits = bits | values(bits); else update " + shown_rows +
           " h join " + search + " r on h.blk = " + TSearchIndex::EntrySql("r.id") +
           " and h.queue = r.queue set h.bits = h.bits & ~" + TSearchIndex::BitSql("r.id") + " where" + rows +
           "; end if; end if; ";
  };
  auto links_to = [&](const std::string& column, const std::string& id) {
    return "(select count(*) from " + used + " where " + column + " = " + id + " and label = 'textpage')";
  };
  auto in_gallery = [&](const std::string& id) {
    return " or exists (select 1 from " + gal + " where di = " + id + ")";
  };
  auto linked = [&](const std::string& id) {
    return " or exists (select 1 from " + used + " where uid = " + id + " and label = 'textpage')";
  };
  // What the link row `row` (OLD or NEW) counts among the links of `column`
  // = `id`: 1 or 0.
  auto counts = [](const std::string& row, const std::string& column, const std::string& id) {
    return "(" + row + ".label <=> 'textpage' and " + row + "." + column + " <=> " + id + ")";
  };
  // The rows a link's change showed or hid: its text's (uid) and its
  // page's (did), each id once.
  auto link_flips = [&](const std::string& event) {
    std::string body;
    for (const std::string column : {"uid", "did"}) {
      const bool page = column == "did";
      auto one = [&](const std::string& id) {
        std::string gone;
        if (event != "insert") gone += counts("OLD", column, id);
        if (event != "delete") gone += " - " + counts("NEW", column, id);
        return flipped(id, page, links_to(column, id), "(0 + " + gone + ")", page ? std::string() : in_gallery(id));
      };
      if (event == "insert") body += one("NEW." + column);
      if (event != "insert") body += one("OLD." + column);
      if (event == "update") body += "if not (NEW." + column + " <=> OLD." + column + ") then " + one("NEW." + column) + "end if; ";
    }
    return body;
  };
  auto gallery_flips = [&](const std::string& event) {
    auto one = [&](const std::string& id) {
      std::string gone;
      if (event != "insert") gone += "(OLD.di <=> " + id + ")";
      if (event != "delete") gone += " - (NEW.di <=> " + id + ")";
      return flipped(id, false, "(select count(*) from " + gal + " where di = " + id + ")", "(0 + " + gone + ")",
                     linked(id));
    };
    if (event == "insert") return one("NEW.di");
    std::string body = one("OLD.di");
    if (event == "update") body += "if not (NEW.di <=> OLD.di) then " + one("NEW.di") + "end if; ";
    return body;
  };
  // Only what a count reads: a write that leaves it alone changes no total.
  // (The queue only moves the row's shown bit.)
  const std::string changed =
      "not (OLD.id <=> NEW.id and OLD.queue <=> NEW.queue and binary OLD.mode <=> binary NEW.mode and "
      "OLD.title <=> NEW.title and OLD.text <=> NEW.text)";
  // Links count only under the labels that show texts and meta rows, and
  // only by these columns; a page uploaded again writes its links again,
  // mostly as they were.
  auto link_changed = [](const std::string& event, const char* label) {
    const std::string is = std::string(" = '") + label + "'";
    if (event == "insert") return "NEW.label" + is;
    if (event == "delete") return "OLD.label" + is;
    return "(OLD.label" + is + " or NEW.label" + is +
           ") and not (OLD.uid <=> NEW.uid and OLD.did <=> NEW.did and binary OLD.label <=> binary NEW.label)";
  };
  // A gallery item shows its text by `di` alone.
  auto gallery_changed = [](const std::string& event) {
    return event == "update" ? std::string("not (OLD.di <=> NEW.di)") : std::string("true");
  };
  // A row written again in its place (its text or title changed, as an
  // upload writes it) keeps its shown bit: the links and gallery items
  // that show it name its id, and the bit lies at its id and queue. Only
  // a row that moves is taken off its old bit and put on its new one;
  // skipping that for the rest saves a publication two statements and
  // three link look-ups per row.
  const std::string same_place =
      "OLD.id <=> NEW.id and OLD.queue <=> NEW.queue and binary OLD.mode <=> binary NEW.mode";
  struct Trigger {
    const char* name;
    const char* timing;
    std::string table;
    std::string event;
    std::string body;
  };
  std::vector<Trigger> all = {
      {"lumsg", "before", "search", "insert", "begin " + numbered + "; end"},
      {"lumsg", "before", "search", "update", "if " + changed + " then " + numbered + "; end if"},
      {"lumsg", "before", "search", "delete", "begin " + numbered + "; end"},
      {"lumsl", "after", "search", "insert",
       "begin " + insert_log(log_row("NEW", "1")) + "; if " + shown("NEW") + " then " + show("NEW") + "; end if; " +
           unmark + "; end"},
      // Two inserts, not one of a union: the server gathers a union's rows
      // in a temporary table made for each row written, 25,000 of them for
      // a quarter of a site written in one statement.
      {"lumsl", "after", "search", "update",
       "if " + changed + " then " + insert_log(log_row("OLD", "-1")) + "; " + insert_log(log_row("NEW", "1")) +
           "; if not (" + same_place + ") then " + hide("OLD") + "; if " + shown("NEW") + " then " + show("NEW") +
           "; end if; end if; " + unmark + "; end if"},
      {"lumsl", "after", "search", "delete",
       "begin " + insert_log(log_row("OLD", "-1")) + "; " + hide("OLD") + "; " + unmark + "; end"},
  };
  for (const std::string event : kEvents) {
    all.push_back({"lumsg", "before", "used", event,
                   "begin if " + link_changed(event, "textpage") + " then " + numbered + "; end if; if " +
                       link_changed(event, "metapage") + " then " + meta_changed + "; end if; end"});
    all.push_back({"lumsl", "after", "used", event,
                   "begin declare s int; if " + link_changed(event, "textpage") + " then " + link_flips(event) +
                       unmark + "; end if; end"});
    all.push_back({"lumsg", "before", "gallerydetail", event,
                   "if " + gallery_changed(event) + " then " + numbered + "; end if"});
    all.push_back({"lumsl", "after", "gallerydetail", event,
                   "begin declare s int; if " + gallery_changed(event) + " then " + gallery_flips(event) + unmark +
                       "; end if; end"});
    all.push_back({"lumsg", "before", "meta", event, meta_changed});
  }
  // The names of an older installation's triggers (after, without a log)
  // are taken over.
  for (const Trigger& t : all) {
    if (!run_.ExecSQL("create or replace trigger " + std::string(t.name) + "_" + t.event + "_" + t.table + suffix_ +
                      " " + t.timing + " " + t.event + " on " + t.table + suffix_ + " for each row " + t.body)) {
      return false;
    }
  }
  const std::string first = Num(last + 1);
  // The shown rows as they are now; the triggers keep them from here on.
  return run_.ExecSQL("delete from searchcount" + suffix_) && run_.ExecSQL("delete from " + log) &&
         run_.ExecSQL("delete from " + shown_rows) &&
         run_.ExecSQL("insert into " + shown_rows + " (blk,queue,bits) select " + TSearchIndex::EntrySql("r.id") +
                      " e, r.queue, bit_or(" + TSearchIndex::BitSql("r.id") + ") from " + search + " r where " +
                      shown("r") + " group by e, r.queue") &&
         run_.ExecSQL("insert into " + gen + " (id,n,m,t,p,k,v,w,b,q) values (1," + first + "," + first + "," +
                      first + "," + first + "," + first + ",1,1,0,0)");
}

}  // namespace lumen
