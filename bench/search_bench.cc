// Site search: whole "/search" requests run in-process through the web
// module (a fresh module per request, as lumgate runs one per process) over
// sites of 1,000, 10,000 and 100,000 published texts. Reports time,
// statements and connections per request, and the ratio to a "/page" request
// of the same site measured in the same run. Each search runs through the
// word index with the totals kept between searches of an unchanged site, as
// "_Cold" as the first search after a change of what the site shows (a
// text's link, a gallery item or a meta row, in turn: the total brought
// forward over the texts shown or hidden, the meta hits counted), as
// "_Recount" as the first search after a change that no kept total can
// follow (the total counted), as "_Reupload" as the first search after ten
// texts were uploaded again (the total brought forward over them), and as
// "_Scan" with neither index nor kept totals: the search that reads every
// text, and as "_First" with no total kept for its words (the search most
// visitors make). BM_SearchBesidePage times a search and a page in turn:
// with the total kept, as the first search of a word most texts hold, of a
// word fifty texts hold and of a number few texts hold, and as the first
// search after a quarter of the texts changed. Before timing, every search
// is checked against the reply of reading every text.
//
// The sites are inserted row by row the way the publishing endpoints leave
// them (search rows with lower-cased and shown text, "textpage" links, page
// rows, the texts' own rows, a few meta rows and one gallery shown by a
// text), much faster than publishing.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started, with its data under
// /tmp. There, on a disk, the kernel writes back the tens of megabytes a
// bulk write leaves dirty while the next requests run: in one run the page
// after the search that follows a bulk write took 4.8 ms on average against
// 2.5 ms for the same page on a server whose data lies in /dev/shm, and the
// search/page ratio of those trials spread from 2.9x to 13.8x. For figures,
// start the server in /dev/shm (testing/mariadb.sh start /dev/shm/NAME PORT)
// and name its port. Pin the bench and the server to a core that no other
// process uses. On a core shared with another process, a search that
// switches forty times between the module and the server shares it with
// that process for most of its time, while a page of 2 ms often runs
// before the other's turn: one trial's search/page ratio then spreads
// from 3x to 19x, and a case of eight trials (a bulk write before each)
// reports what else ran on the core.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_reporter.h"
#include "foundation/http_coder.h"
#include "foundation/scrambler.h"
#include "pageserver/module/web_module.h"
#include "platform/common/ascii_text.h"
#include "platform/db/db_counters.h"
#include "testing/mariadb_fixture.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"

namespace lumen {
namespace {

constexpr int kSizes[] = {1000, 10000, 100000};
// The site that BM_Upload publishes to, and its password.
constexpr int kUploadSite = 10000;
constexpr const char* kSitePassword = "bench pass";

const char* const kVocabulary[] = {
    "garden", "roses",  "tulips", "water",   "summer", "winter", "shop",   "price",  "order",  "delivery",
    "green",  "seeds",  "soil",   "light",   "shade",  "pots",   "tools",  "spring", "autumn", "leaves",
    "flower", "bloom",  "plant",  "growing", "care",   "tips",   "guide",  "news",   "offer",  "sale",
    "home",   "family", "friend", "nature",  "river",  "stone",  "wood",   "paper",  "glass",  "metal"};

std::string SuffixOf(int texts) { return "_s" + std::to_string(texts); }
std::string HostOf(int texts) { return "s" + std::to_string(texts) + ".example"; }

// One site of `texts` texts, each on its own page. A text draws 80 words, of
// which one in 40 is "web" or "site" and one in 320 the phrase "web site":
// about 98 % of texts hold "web" or "site", one in five the phrase. Each text
// starts "Text N:", so a number is a word that few texts hold.
void SeedSite(const testing::ScratchDatabase& db, int texts) {
  const std::string s = SuffixOf(texts);
  testing::LoadServerSchema(db, s);
  std::mt19937 rng(4242 + texts);
  constexpr int kBatch = 500;
  std::string search, used, page, text;
  int link_id = 1;
  auto flush = [&] {
    if (search.empty()) return;
    db.Exec("insert into search" + s + " (id,mode,title,titlev,text,textv,queue) values " + search);
    db.Exec("insert into used" + s + " (id,label,uid,did,lang) values " + used);
    db.Exec("insert into page" + s + " (id,lastmodif,name,page,queue,v,stat,lang) values " + page);
    db.Exec("insert into text" + s + " (id,lastmodif,name,page,queue,v) values " + text);
    search.clear();
    used.clear();
    page.clear();
    text.clear();
  };
  for (int i = 0; i < texts; ++i) {
    const int text_id = 100000 + i, page_id = 200000 + i;
    std::string words;
    for (int w = 0; w < 80; ++w) {
      const unsigned r = rng() % 320;
      const char* word = r == 0 ? "web site" : r < 8 ? "web" : r < 16 ? "site" : kVocabulary[r % 40];
      if (w) words += ' ';
      words += word;
    }
    // Fifty texts of every site hold "orchid": a word of few texts whose
    // hits do not grow with the site.
    const bool rare = i % (texts / 50) == 17;
    const std::string shown = "Text " + std::to_string(i) + ": " + (rare ? "orchid " : "") + words + ".";
    std::string lower = shown;
    lower[0] = 't';
    const std::string name = "Page " + std::to_string(i) + (i % 50 == 0 ? " Web Site" : "");
    const std::string lower_name = LowerAscii(name);
    const auto sep = [](const std::string& list) { return std::string(list.empty() ? "" : ","); };
    search += sep(search) + "(" + std::to_string(text_id) + ",'t',NULL,NULL,'" + lower + "','" + shown + "',1)";
    search += ",(" + std::to_string(page_id) + ",'p','" + lower_name + "','" + name + "',NULL,NULL,1)";
    used += sep(used) + "(" + std::to_string(link_id++) + ",'textpage'," + std::to_string(text_id) + "," +
            std::to_string(page_id) + ",'en')";
    page += sep(page) + "(" + std::to_string(page_id) + ",20240101000000,'" + name + "','<data 6=\"" +
            std::to_string(text_id) + "\"></data>',1,1,'n','en')";
    // The text's own markup, as a site stores every text it shows.
    text += sep(text) + "(" + std::to_string(text_id) + ",20240101000000,'T','<p>" + shown + "</p>',1,1)";
    if ((i + 1) % kBatch == 0) flush();
  }
  flush();
  // The result page (90 showing text 91) and the search template 9.
  db.Exec("insert into text" + s + " (id,lastmodif,name,page,queue,v) values "
          "(91,20240101000000,'Results','<div id=out><#outputsearch=1></div>',1,1)");
  db.Exec("insert into page" + s + " (id,lastmodif,name,page,queue,v,stat,lang) values "
          "(90,20240101000000,'Results','<data 6=\"91\"></data>',1,1,'n','en')");
  db.Exec("insert into used" + s + " (id,label,uid,did,lang) values (" + std::to_string(link_id++) +
          ",'textpage',91,90,'en')");
  db.Exec("insert into searchtmpl" + s +
          " (id,name,searchtml,queue,v) values (9,'S','<data 1=\"1\" 2=\"1\" 3=\"1\" 4=\"1\" 5=\"1\" 8=\"1\" "
          "10=\"10\" 11=\"10\" 13=\"1\" 24=\"info\" 28=\"txt\" 29=\"hit\" 31=\"thit\" 32=\"url\" 40=\"1\" "
          "41=\"1\" 42=\"1\" 43=\"1\" 45=\"1\" 47=\"1\" 48=\"90\"></data>',1,1)");
  // The same template matching whole words (10) and the exact phrase (11).
  for (const auto& [id, match] : {std::pair{10, "6"}, std::pair{11, "7"}}) {
    db.Exec("insert into searchtmpl" + s + " (id,name,searchtml,queue,v) values (" + std::to_string(id) + ",'S','<data " +
            match + "=\"1\" 1=\"1\" 2=\"1\" 3=\"1\" 4=\"1\" 8=\"1\" 10=\"10\" 11=\"10\" 13=\"1\" 24=\"info\" "
            "28=\"txt\" 29=\"hit\" 31=\"thit\" 32=\"url\" 40=\"1\" 41=\"1\" 42=\"1\" 43=\"1\" 45=\"1\" "
            "47=\"1\" 48=\"90\"></data>',1,1)");
  }
  // Keywords of every hundredth page, and one gallery of twenty texts.
  for (int i = 0; i < texts; i += 100) {
    const int meta_id = 300000 + i;
    db.Exec("insert into meta" + s + " (id,kind,attr,name,meta,queue,v) values (" + std::to_string(meta_id) +
            ",'keywords','name','K','garden, web site, roses',1,1)");
    db.Exec("insert into used" + s + " (id,label,uid,did,lang) values (" + std::to_string(link_id++) +
            ",'metapage'," + std::to_string(meta_id) + "," + std::to_string(200000 + i) + ",'en')");
  }
  // Gallery 5 shown by text 92 on page 93 with gallery template 3: a hit
  // on one of its items links to that page, found through the text.
  db.Exec("insert into tmpl" + s +
          " (id,name,tmpl,queue,v,type) values (3,'G','<data 1=\"1\" 2=\"2\"></data>',1,1,'t')");
  db.Exec("insert into galleryname" + s + " (id,name,v,r) values (5,'G',1,1)");
  db.Exec("insert into text" + s + " (id,lastmodif,name,page,queue,v) values "
          "(92,20240101000000,'Gallery','<div><#gallery=5;3;></div>',1,1)");
  db.Exec("insert into page" + s + " (id,lastmodif,name,page,queue,v,stat,lang) values "
          "(93,20240101000000,'Gallery','<data 6=\"92\"></data>',1,1,'n','en')");
  db.Exec("insert into used" + s + " (id,label,uid,did,lang) values (" + std::to_string(link_id++) +
          ",'textpage',92,93,'en')");
  for (int n = 1; n <= 20; ++n) {
    db.Exec("insert into gallerydetail" + s + " (idf,sn,di) values (5," + std::to_string(n) + "," +
            std::to_string(100000 + n * 7) + ")");
  }
}

struct BenchSite {
  BenchSite() {
    std::filesystem::current_path(dir);
    const testing::DbEndpoint& ep = db.endpoint();
    std::string ini = "[params]\r\ndatabase=" + db.name() + "\r\nhostname=" + ep.host + "\r\nuser_name=" + ep.user +
                      "\r\npassword=" + ep.password + "\r\nport=" + std::to_string(ep.port) + "\r\n[segment]\r\n";
    for (int texts : kSizes) ini += HostOf(texts) + "=" + SuffixOf(texts) + "\r\n";
    ini += "[sitepass]\r\n" + HostOf(kUploadSite) + "=" + kSitePassword + "\r\n";
    std::ofstream(dir + "/lumgate.ini", std::ios::binary) << ini;
    for (int texts : kSizes) {
      SeedSite(db, texts);
      // Rows inserted behind the publishing endpoints' back: the index (and
      // the key of the galleries the texts show) comes from the rebuild
      // command.
      std::ostringstream out, log;
      if (TWebM().RebuildSearchIndex(HostOf(texts), out, log) != 0) {
        std::fprintf(stderr, "search index of %d texts not built: %s\n", texts, log.str().c_str());
      }
    }
  }
  testing::ScratchDatabase db;
  testing::ScratchDir scratch{"lumen-search-bench-"};
  std::string dir = scratch.path();
};

BenchSite& Site() {
  static BenchSite* site = new BenchSite();  // dropped with the process's server
  return *site;
}

// The reply of one GET request through a fresh module.
std::string Reply(const std::string& host, const std::string& path_and_query) {
  TWebM module;
  const size_t q = path_and_query.find('?');
  CgiEnvironment env{{"REQUEST_METHOD", "GET"},
                     {"PATH_INFO", path_and_query.substr(0, q)},
                     {"QUERY_STRING", q == std::string::npos ? "" : path_and_query.substr(q + 1)},
                     {"HTTP_HOST", host}};
  std::istringstream in;
  std::ostringstream out, log;
  module.Run(env, in, out, log);
  return out.str();
}

// The body size of the same request.
size_t Request(const std::string& host, const std::string& path_and_query) {
  return Reply(host, path_and_query).size();
}

enum class Mode {
  kKept,      // as a site serves it: the index, and totals kept between searches
  kCold,      // the first search after a link, gallery or meta change
  kRecount,   // the first search after a change that no kept total can follow
  kScan,      // neither index nor kept totals: every text is read, as before both
  kReupload,  // the first search after kReuploaded texts were uploaded again
  kFirst,     // the first search of its words: no total kept for them
  kChanged,   // the first search after a quarter of the texts changed
};

// Round `round` of changes of what the site shows, written as the
// publishing endpoints write them: a text's link taken off or put back, a
// gallery item added or removed, a meta row's words changed, in turn.
void ChangeWhatIsShown(const testing::ScratchDatabase& db, int texts, int round) {
  const std::string s = SuffixOf(texts);
  switch (round % 3) {
    case 0:
      db.Exec("update used" + s + " set label = if(label = 'textpage', 'elsewhere', 'textpage') where id = 7");
      break;
    case 1:
      db.Exec(round / 3 % 2 ? "delete from gallerydetail" + s + " where sn = 99"
                            : "insert into gallerydetail" + s + " (idf,sn,di) values (5,99,100500)");
      break;
    default:
      db.Exec("update meta" + s + " set meta = if(meta like 'garden%', 'roses, web site, garden', "
              "'garden, web site, roses') where id = 300000");
      break;
  }
}

// A quarter of the texts changed in one statement, as a large publication
// changes them: a blank added at the end of each or taken off again, so
// that their words, the index and every reply stay the same while each row
// is logged as it was and as it is. At 100,000 texts that is 25,000 texts,
// past what the change log holds.
void ChangeQuarterOfTexts(const testing::ScratchDatabase& db, int texts) {
  db.Exec("update search" + SuffixOf(texts) +
          " set text = if(right(text, 1) = ' ', left(text, length(text) - 1), concat(text, ' '))"
          " where mode = 't' and id % 4 = 1");
}

// Texts uploaded again between two searches: a typical publication.
constexpr int kReuploaded = 10;

// Writes the texts of kReuploaded texts again with their words in the other
// order, as an upload of a changed text writes its search row: the texts'
// words stay, so the index stays exact, while the phrases they hold change.
void ReuploadTexts(const testing::ScratchDatabase& db, int texts, int round) {
  const std::string table = "search" + SuffixOf(texts);
  auto reversed = [](const std::string& text) {
    std::vector<std::string> words;
    for (size_t from = 0; from <= text.size();) {
      size_t blank = text.find(' ', from);
      if (blank == std::string::npos) blank = text.size();
      words.push_back(text.substr(from, blank - from));
      from = blank + 1;
    }
    std::string out;
    for (auto it = words.rbegin(); it != words.rend(); ++it) out += (out.empty() ? "" : " ") + *it;
    return out;
  };
  for (int k = 0; k < kReuploaded; ++k) {
    // Spread over the site, other texts each round.
    const int id = 100000 + static_cast<int>((static_cast<int64_t>(k) * texts / kReuploaded + round * 7) % texts);
    const std::vector<std::vector<std::string>> rows =
        db.Query("select text, textv from " + table + " where id = " + std::to_string(id) + " and queue = 1");
    if (rows.size() != 1) continue;
    db.Exec("update " + table + " set text = '" + reversed(rows[0][0]) + "', textv = '" + reversed(rows[0][1]) +
            "' where id = " + std::to_string(id) + " and queue = 1");
  }
}

// With `on`, the index's list of rows off by one (a row that search does
// not hold) and no number of the site to keep totals by: searches read
// every text and count every hit, as before the index and the totals.
void ReadEveryText(BenchSite& site, int texts, bool on) {
  const std::string listed = "searchindexed" + SuffixOf(texts), generation = "searchgen" + SuffixOf(texts);
  if (on) {
    site.db.Exec("insert ignore into " + listed + " (id,queue) values (0,0)");
    site.db.Exec("update " + generation + " set id = 2 where id = 1");
  } else {
    site.db.Exec("delete from " + listed + " where id = 0 and queue = 0");
    site.db.Exec("update " + generation + " set id = 1, n = n + 1 where id = 2");
  }
}

// Every search the bench times, and further result pages, answered as a
// site answers them (first with no kept total, then with the total kept,
// then after a quarter of the texts changed) against reading every text:
// the replies must be the same bytes. Prints what differs; false then.
bool RepliesAsReadingEveryText() {
  BenchSite& site = Site();
  // With the template that searches for all words, and those that match
  // whole words and the exact phrase. (The changed texts gain a blank at
  // their end: no phrase here ends with a text's last word, whose matches
  // that blank changes.)
  const char* const queries[] = {"web+site",         "web+site&skip=20",      "orchid",
                                 "orchid&skip=40",   "777",                   "zzqqxx",
                                 "site",             "garden+web",            "web+site&tml=10",
                                 "orchid+text&tml=10", "web&tml=10&skip=30",  "orchid+water&tml=11",
                                 "777:+orchid&tml=11", "web+site&tml=11",     "site+web&tml=11"};
  int compared = 0, differing = 0;
  auto compare = [&](int texts, const char* query, const char* what, const std::string& reply,
                     const std::string& scanned) {
    ++compared;
    if (reply == scanned) return;
    ++differing;
    std::fprintf(stderr, "%d texts, %s, %s search: not the reply of reading every text\n", texts, query, what);
  };
  for (int texts : kSizes) {
    const std::string host = HostOf(texts);
    auto path = [](const char* query) {
      // A query that names a template searches with it.
      const bool own_template = std::string_view(query).find("&tml=") != std::string_view::npos;
      return std::string("/search?") + (own_template ? "" : "tml=9&") + "lg=en&search=" + query;
    };
    ReadEveryText(site, texts, true);
    std::vector<std::string> scanned;
    for (const char* query : queries) scanned.push_back(Reply(host, path(query)));
    ReadEveryText(site, texts, false);
    for (size_t q = 0; q < std::size(queries); ++q) {
      site.db.Exec("delete from searchcount" + SuffixOf(texts));
      compare(texts, queries[q], "first", Reply(host, path(queries[q])), scanned[q]);
      compare(texts, queries[q], "kept", Reply(host, path(queries[q])), scanned[q]);
    }
    // The changed texts keep their words: the replies stay the same.
    ChangeQuarterOfTexts(site.db, texts);
    for (size_t q = 0; q < std::size(queries); ++q) {
      compare(texts, queries[q], "changed", Reply(host, path(queries[q])), scanned[q]);
    }
  }
  std::printf("replies compared with reading every text: %d, differing: %d\n", compared, differing);
  return differing == 0;
}

void Run(benchmark::State& state, const std::string& path, Mode mode = Mode::kKept) {
  const int texts = static_cast<int>(state.range(0));
  const std::string host = HostOf(texts);
  BenchSite& site = Site();
  const std::string generation = "searchgen" + SuffixOf(texts);
  if (mode == Mode::kScan) ReadEveryText(site, texts, true);
  // A search that follows one that stored its total.
  if (mode == Mode::kKept) Request(host, path);
  uint64_t own_statements = 0, own_connections = 0;  // the bench's own, between requests
  if (mode == Mode::kReupload || mode == Mode::kCold || mode == Mode::kChanged) Request(host, path);
  const DbCounters before = ReadDbCounters();
  size_t bytes = 0;
  int round = 0;
  for (auto _ : state) {
    if (mode != Mode::kKept && mode != Mode::kScan) {
      state.PauseTiming();
      const DbCounters at = ReadDbCounters();
      if (mode == Mode::kRecount) {
        site.db.Exec("update " + generation + " set m = n + 1, n = n + 1 where id = 1");
      } else if (mode == Mode::kCold) {
        ChangeWhatIsShown(site.db, texts, round++);
      } else if (mode == Mode::kFirst) {
        site.db.Exec("delete from searchcount" + SuffixOf(texts));
      } else if (mode == Mode::kChanged) {
        ChangeQuarterOfTexts(site.db, texts);
      } else {
        ReuploadTexts(site.db, texts, round++);
      }
      const DbCounters bump = ReadDbCounters() - at;
      own_statements += bump.statements;
      own_connections += bump.connections;
      state.ResumeTiming();
    }
    bytes = Request(host, path);
  }
  const DbCounters d = ReadDbCounters() - before;
  const double n = static_cast<double>(state.iterations());
  state.counters["statements"] = static_cast<double>(d.statements - own_statements) / n;
  state.counters["connections"] = static_cast<double>(d.connections - own_connections) / n;
  state.counters["reply_bytes"] = static_cast<double>(bytes);
  if (mode == Mode::kScan) ReadEveryText(site, texts, false);
}

// "web site": word and phrase filters over title and text, plus meta.
void BM_Search_WebSite(benchmark::State& state) { Run(state, "/search?tml=9&lg=en&search=web+site"); }
// The third result page of the same search.
void BM_Search_WebSite_Skip20(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=web+site&skip=20");
}
void BM_Search_WebSite_Cold(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=web+site", Mode::kCold);
}
void BM_Search_WebSite_Recount(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=web+site", Mode::kRecount);
}
void BM_Search_WebSite_Reupload(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=web+site", Mode::kReupload);
}
void BM_Search_WebSite_Scan(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=web+site", Mode::kScan);
}
void BM_Search_WebSite_First(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=web+site", Mode::kFirst);
}
// A word that fifty texts hold.
void BM_Search_Rare(benchmark::State& state) { Run(state, "/search?tml=9&lg=en&search=orchid"); }
void BM_Search_Rare_First(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=orchid", Mode::kFirst);
}
void BM_Search_Rare_Scan(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=orchid", Mode::kScan);
}
// A word no text holds: the scans without any hit rows.
void BM_Search_NoHit(benchmark::State& state) { Run(state, "/search?tml=9&lg=en&search=zzqqxx"); }
void BM_Search_NoHit_First(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=zzqqxx", Mode::kFirst);
}
void BM_Search_NoHit_Scan(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=zzqqxx", Mode::kScan);
}
// A number few texts hold (those numbered 777, 1777, 7770...).
void BM_Search_Few(benchmark::State& state) { Run(state, "/search?tml=9&lg=en&search=777"); }
void BM_Search_Few_First(benchmark::State& state) {
  Run(state, "/search?tml=9&lg=en&search=777", Mode::kFirst);
}
void BM_Search_Few_Scan(benchmark::State& state) { Run(state, "/search?tml=9&lg=en&search=777", Mode::kScan); }
// Reference: one ordinary page of the same site.
void BM_Page(benchmark::State& state) { Run(state, "/page?id=200007&lg=en"); }

// Search and page times of the last run of each BM_SearchBesidePage case,
// by case and size.
std::map<std::string, std::map<int, std::pair<double, double>>> beside_ms;
// Each iteration's search/page ratio of the same runs: a case of few
// trials (a bulk write before each) shows its median and spread, so that
// one slow trial is neither averaged away nor taken for the whole.
std::map<std::string, std::map<int, std::vector<double>>> beside_ratios;

// The search and the page in turn, each timed on its own: both meet the
// same load on a shared machine, where benchmarks run one after the other
// can meet different loads. The time reported is the search's. `mode` says
// what comes before each search, untimed: nothing (kKept, the total kept by
// the search before), the kept totals dropped (kFirst) or a quarter of the
// texts changed (kChanged).
void BM_SearchBesidePage(benchmark::State& state, const std::string& words, Mode mode) {
  const int texts = static_cast<int>(state.range(0));
  const std::string host = HostOf(texts);
  const std::string search = "/search?tml=9&lg=en&search=" + words, page = "/page?id=200007&lg=en";
  BenchSite& site = Site();
  Request(host, search);
  using Clock = std::chrono::steady_clock;
  Clock::duration searching{}, paging{};
  std::vector<double> ratios;
  for (auto _ : state) {
    if (mode == Mode::kFirst) site.db.Exec("delete from searchcount" + SuffixOf(texts));
    if (mode == Mode::kChanged) ChangeQuarterOfTexts(site.db, texts);
    const Clock::time_point start = Clock::now();
    Request(host, search);
    const Clock::time_point middle = Clock::now();
    Request(host, page);
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    searching += middle - start;
    paging += end - middle;
    ratios.push_back(std::chrono::duration<double>(middle - start).count() /
                     std::chrono::duration<double>(end - middle).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["page_ms"] = std::chrono::duration<double, std::milli>(paging).count() / n;
  state.counters["search_per_page"] =
      std::chrono::duration<double>(searching).count() / std::chrono::duration<double>(paging).count();
  const std::string name = std::string(mode == Mode::kKept ? "kept" : mode == Mode::kFirst ? "first" : "changed") +
                           " \"" + words + "\"";
  beside_ratios[name][texts] = std::move(ratios);
  beside_ms[name][texts] = {std::chrono::duration<double, std::milli>(searching).count() / n,
                            std::chrono::duration<double, std::milli>(paging).count() / n};
}

// Texts uploaded again through the publishing endpoint ("/in"), as the
// editor publishes them, with and without the triggers that keep the
// search totals (dropped for the run, installed again after it): what the
// triggers cost a publication. Each upload writes the text, its search row
// with other words and the word index; after the first round the texts'
// words repeat, so that the later rounds change rows as a publication does.
void DropTotalTriggers(const testing::ScratchDatabase& db, const std::string& suffix) {
  for (const char* table : {"search", "used", "gallerydetail", "meta"}) {
    for (const char* event : {"insert", "update", "delete"}) {
      for (const char* name : {"lumsg", "lumsl"}) {
        db.Exec(std::string("drop trigger if exists ") + name + "_" + event + "_" + table + suffix);
      }
    }
  }
}

void BM_Upload(benchmark::State& state, bool triggers) {
  BenchSite& site = Site();
  const std::string host = HostOf(kUploadSite), suffix = SuffixOf(kUploadSite);
  if (!triggers) DropTotalTriggers(site.db, suffix);
  TXnSCoder coder;
  coder.SetCoder(xnctCosCode);
  const TXnHttpCoder http;
  const std::string ps = http.HttpEncoder(coder.Encrypt(kSitePassword));
  std::mt19937 rng(99);
  int k = 0;
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    // A text near the end of the site, its words drawn again.
    const int id = 100000 + kUploadSite - 1 - k % 500;
    std::string words = "Text " + std::to_string(id) + ":";
    for (int w = 0; w < 80; ++w) words += std::string(" ") + kVocabulary[rng() % 40];
    const std::string body = "count=1&queue=1&v=1&t=text&name=T&tmpl=0&id=" + std::to_string(id) +
                             "&data=" + http.HttpEncoder("<p>" + words + "</p>") + "&ps=" + ps;
    ++k;
    TWebM module;
    CgiEnvironment env{{"REQUEST_METHOD", "POST"},       {"PATH_INFO", "/in"},
                       {"QUERY_STRING", ""},             {"CONTENT_LENGTH", std::to_string(body.size())},
                       {"CONTENT_TYPE", "application/x-www-form-urlencoded"}, {"HTTP_HOST", host}};
    std::istringstream in(body);
    std::ostringstream out, log;
    state.ResumeTiming();
    module.Run(env, in, out, log);
    state.PauseTiming();
    // The endpoint answers an empty body when the upload went through.
    const std::string reply = out.str();
    if (reply.size() < 4 || reply.compare(reply.size() - 4, 4, "\r\n\r\n") != 0) failed = true;
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("an upload was refused");
  if (!triggers) {
    std::ostringstream out, log;
    TWebM().RebuildSearchIndex(host, out, log);
  }
}

// A quarter of the site's texts written in one statement (ChangeQuarterOfTexts),
// with and without the totals' triggers: what they cost a bulk write,
// row by row.
void BM_BulkWrite(benchmark::State& state, bool triggers) {
  BenchSite& site = Site();
  const std::string host = HostOf(kUploadSite), suffix = SuffixOf(kUploadSite);
  if (!triggers) DropTotalTriggers(site.db, suffix);
  for (auto _ : state) ChangeQuarterOfTexts(site.db, kUploadSite);
  state.counters["rows"] = kUploadSite / 4;
  if (!triggers) {
    std::ostringstream out, log;
    TWebM().RebuildSearchIndex(host, out, log);
  }
}

#define SEARCH_BENCH(fn) \
  BENCHMARK(fn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime()
SEARCH_BENCH(BM_Search_WebSite);
SEARCH_BENCH(BM_Search_WebSite_First);
SEARCH_BENCH(BM_Search_WebSite_Cold);
SEARCH_BENCH(BM_Search_WebSite_Recount);
SEARCH_BENCH(BM_Search_WebSite_Reupload);
SEARCH_BENCH(BM_Search_WebSite_Scan);
SEARCH_BENCH(BM_Search_WebSite_Skip20);
SEARCH_BENCH(BM_Search_Rare);
SEARCH_BENCH(BM_Search_Rare_First);
SEARCH_BENCH(BM_Search_Rare_Scan);
SEARCH_BENCH(BM_Search_NoHit);
SEARCH_BENCH(BM_Search_NoHit_First);
SEARCH_BENCH(BM_Search_NoHit_Scan);
SEARCH_BENCH(BM_Search_Few);
SEARCH_BENCH(BM_Search_Few_First);
SEARCH_BENCH(BM_Search_Few_Scan);
SEARCH_BENCH(BM_Page);
#define BESIDE_BENCH(name, words, mode)                                                                      \
  BENCHMARK_CAPTURE(BM_SearchBesidePage, name, words, mode)->Arg(1000)->Arg(10000)->Arg(100000)               \
      ->Unit(benchmark::kMillisecond)->UseManualTime()
BESIDE_BENCH(kept_web_site, "web+site", Mode::kKept)->MinTime(4.0);
BESIDE_BENCH(first_web_site, "web+site", Mode::kFirst)->MinTime(4.0);
BESIDE_BENCH(first_orchid, "orchid", Mode::kFirst)->MinTime(4.0);
BESIDE_BENCH(first_777, "777", Mode::kFirst)->MinTime(4.0);
// Each iteration writes a quarter of the site's texts first.
BESIDE_BENCH(changed_web_site, "web+site", Mode::kChanged)->Iterations(8);
BENCHMARK_CAPTURE(BM_Upload, with_triggers, true)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_Upload, without_triggers, false)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_BulkWrite, with_triggers, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BulkWrite, without_triggers, false)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::Site();  // seeded before timing
  if (!lumen::RepliesAsReadingEveryText()) return 1;
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&](const std::string& name, int texts) {
    auto it = reporter.times.find(name + "/" + std::to_string(texts) + "/min_time:2.000/real_time");
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  for (const char* search : {"BM_Search_WebSite", "BM_Search_WebSite_First", "BM_Search_WebSite_Cold",
                             "BM_Search_WebSite_Recount", "BM_Search_WebSite_Reupload", "BM_Search_WebSite_Skip20",
                             "BM_Search_Rare", "BM_Search_Rare_First", "BM_Search_NoHit", "BM_Search_NoHit_First",
                             "BM_Search_Few", "BM_Search_Few_First"}) {
    for (int texts : lumen::kSizes) {
      const double indexed = time(search, texts), page = time("BM_Page", texts), at_10k = time(search, 10000);
      if (indexed <= 0 || page <= 0) continue;
      const double scanned = time(std::string(search) + "_Scan", texts);
      std::printf("%s %d texts: %.2f ms, page %.2f ms, search/page %.2fx, search/search at 10,000 %.2fx", search,
                  texts, indexed, page, indexed / page, at_10k > 0 ? indexed / at_10k : 0.0);
      if (scanned > 0) std::printf(", reading every text %.2f ms (%.2fx a page)", scanned, scanned / page);
      std::printf("\n");
    }
  }
  for (const auto& [name, by_size] : lumen::beside_ms) {
    for (const auto& [texts, ms] : by_size) {
      const auto at_10k = by_size.find(10000);
      std::printf("BM_SearchBesidePage %s %d texts: search %.2f ms, page %.2f ms in turn, search/page %.2fx",
                  name.c_str(), texts, ms.first, ms.second, ms.first / ms.second);
      if (at_10k != by_size.end()) std::printf(", search/search at 10,000 %.2fx", ms.first / at_10k->second.first);
      std::vector<double> ratios = lumen::beside_ratios[name][texts];
      if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        std::printf(", per trial: median %.2fx, %.2f-%.2fx over %zu", ratios[ratios.size() / 2], ratios.front(),
                    ratios.back(), ratios.size());
      }
      if (ratios.size() <= 16) {
        std::printf(" (in order:");
        for (const double r : lumen::beside_ratios[name][texts]) std::printf(" %.2f", r);
        std::printf(")");
      }
      std::printf("\n");
    }
  }
  const auto upload_with = reporter.times.find("BM_Upload/with_triggers/iterations:300"),
             upload_without = reporter.times.find("BM_Upload/without_triggers/iterations:300");
  if (upload_with != reporter.times.end() && upload_without != reporter.times.end() && upload_without->second > 0) {
    std::printf("BM_Upload %d texts: %.2f ms per text uploaded with the totals' triggers, %.2f ms without, %.2fx\n",
                lumen::kUploadSite, upload_with->second, upload_without->second,
                upload_with->second / upload_without->second);
  }
  const auto bulk_with = reporter.times.find("BM_BulkWrite/with_triggers/iterations:3"),
             bulk_without = reporter.times.find("BM_BulkWrite/without_triggers/iterations:3");
  if (bulk_with != reporter.times.end() && bulk_without != reporter.times.end() && bulk_without->second > 0) {
    std::printf("BM_BulkWrite %d texts written in one statement: %.0f ms with the totals' triggers (%.3f ms a row), "
                "%.0f ms without, %.2fx\n",
                lumen::kUploadSite / 4, bulk_with->second, bulk_with->second / (lumen::kUploadSite / 4),
                bulk_without->second, bulk_with->second / bulk_without->second);
  }
  benchmark::Shutdown();
  return 0;
}
