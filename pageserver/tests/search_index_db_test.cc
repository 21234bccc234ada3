// The search's word index: its words, kept exact through uploads, re-uploads
// and deletes (equal to one rebuilt from scratch), and searches through it
// answering byte for byte what a search reading every text answers, over a
// generated site with random queries. Also an older site and its rebuild
// command, a failed index step, and rows written behind the uploads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pageserver/request/search_count_cache.h"
#include "pageserver/request/search_index.h"
#include "platform/db/db_counters.h"
#include "publishing_fixture.h"

namespace lumen {
namespace {

TEST(SearchIndexWords, BlankSeparatedEachOnceLongOnesAsTheEmptyWord) {
  const std::string long_word(TSearchIndex::kMaxWordBytes + 1, 'w');
  const std::string longest(TSearchIndex::kMaxWordBytes, 'w');
  struct Case {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"web site", {"web", "site"}},
      {" web  web site ", {"web", "site"}},
      {"a\tb c", {"a\tb", "c"}},  // only the blank separates
      {"x " + long_word + " y " + long_word, {"x", "y", ""}},
      {longest, {longest}},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchIndexWords(c.text), c.words) << c.text;
}

// Search template 9 over title and text, results on page 90; `more` comes
// first and wins over the shared attributes.
constexpr const char* kTemplate =
    "1=\"1\" 4=\"1\" 8=\"1\" 10=\"3\" 11=\"4\" 13=\"1\" 22=\"You searched for:\" 24=\"info\" 28=\"txt\" "
    "29=\"xhit\" 31=\"thit\" 32=\"url\" 40=\"1\" 41=\"1\" 42=\"1\" 43=\"1\" 45=\"1\" 47=\"1\" 48=\"90\"";

// Words of the generated site: whole words, words inside others, quoting
// and wildcard characters, and Cyrillic (windows-1251) with capitals.
const char* const kWords[] = {"garden", "gardening", "rose",   "roses",  "web",     "website",
                              "site",   "cobweb",    "sun",    "ab",     "x_y",     "50%",
                              "o'neil", "back\\s",   "\xD0\xEE\xE7\xE0", "\xF0\xEE\xE7\xFB",
                              "\xD1\xE0\xE4",        "\xF1\xE0\xE4\xFB"};
// Query words: the site's, parts of them, other capitals, short and absent
// ones.
const char* const kQueryWords[] = {"garden", "gard", "rose",  "ose",    "Roses", "web",   "eb",
                                   "site",   "sit",  "cobweb", "x_y",   "x%y",   "50%",   "o'neil",
                                   "k\\s",   "ab",   "zzqq",  "\xEE\xE7", "\xD0\xCE\xC7\xC0",
                                   "\xF0\xEE\xE7\xFB", "\xD1\xC0\xC4", "\xE0\xE4\xFB"};

class SearchIndexDbTest : public PublishingDbTest {
 protected:
  void SetUp() override {
    PublishingDbTest::SetUp();
    Upload("t=searchtmpl&id=9&name=S", "<data " + std::string(kTemplate) + "></data>");
    Upload("t=text&name=R&tmpl=0&id=91", "<div id=out><#outputsearch=1></div>");
    Upload("t=page&lg=en&st=n&id=90&name=Results", "<data 6=\"91\"></data>");
  }

  void Upload(const std::string& fields, const std::string& data, int count = 1, int queue = 1) {
    EXPECT_EQ(PostA("/in", "count=" + std::to_string(count) + "&queue=" + std::to_string(queue) + "&v=1&" + fields +
                               "&data=" + Enc(data)),
              "")
        << fields;
  }
  void Delete(const std::string& table, const std::string& mode, int id) {
    EXPECT_EQ(PostA("/del", "t=" + table + "&mode=" + mode + "&id=" + std::to_string(id) + "&queue=0"), "Delete OK");
  }

  std::string RandomWords(std::mt19937& rng, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::string(kWords[rng() % std::size(kWords)]);
    return out;
  }

  // The index as words, not word numbers: a rebuild numbers them anew.
  std::vector<std::vector<std::string>> IndexDump() {
    return Rows("select w.word, p.col, p.id, p.queue from searchpost_a p join searchword_a w on w.wid = p.wid "
                "order by 1, 2, 3, 4");
  }
  // The grams of the words that rows hold, as words.
  std::vector<std::vector<std::string>> GramDump() {
    return Rows("select distinct g.gram, w.word from searchgram_a g join searchword_a w on w.wid = g.wid "
                "join searchpost_a p on p.wid = w.wid order by 1, 2");
  }
  // The words' bits by word, without entries whose bits all went.
  std::vector<std::vector<std::string>> BitsDump() {
    return Rows("select w.word, b.col, b.blk, b.queue, b.bits from searchbits_a b join searchword_a w on "
                "w.wid = b.wid where b.bits <> 0 order by 1, 2, 3, 4");
  }
  std::vector<std::vector<std::string>> ShownDump() {
    return Rows("select blk, queue, bits from searchshown_a where bits <> 0 order by 1, 2");
  }
  void Rebuild() {
    std::ostringstream out, log;
    TWebM module;
    EXPECT_EQ(module.RebuildSearchIndex("a.example", out, log), 0) << log.str();
  }

  // The whole reply of a search, whether it read through the index, and
  // whether it counted its hits.
  struct Reply {
    std::string body;
    bool narrowed = false;
    bool counted = false;
    bool brought_forward = false;  // a kept total moved over the logged changes
    bool bounded = false;          // a page read in table order up to a bound
    bool counted_texts = false, counted_meta = false;  // which of the two counts ran
    bool from_bits = false;  // the texts counted from the words' bits and the shown rows
    bool emptied_log = false;  // emptied the change log, or locked it to
  };
  Reply SearchReply(const std::string& query) {
    Reply r;
    bool bits = false;
    SetDbStatementObserver([&](std::string_view sql) {
      if (sql.find("(id,queue) in (") != std::string_view::npos) r.narrowed = true;
      // A count statement, not the look-up of a kept total that names one.
      if (sql.rfind("select Count(id)", 0) == 0 || sql.find("FOR select Count(id)") != std::string_view::npos) {
        r.counted = true;
        if (sql.find(" from search_a ") != std::string_view::npos) r.counted_texts = true;
        if (sql.find(" from meta_a ") != std::string_view::npos) r.counted_meta = true;
      }
      if (sql.find(" searchbits_a x ") != std::string_view::npos) bits = true;
      if (sql.find("sum(sign)") != std::string_view::npos) r.brought_forward = true;
      if (sql.find(" ROWS EXAMINED ") != std::string_view::npos) r.bounded = true;
      if (sql == "delete from searchlog_a" ||
          (sql.rfind("lock tables", 0) == 0 && sql.find("searchlog_a") != std::string_view::npos)) {
        r.emptied_log = true;
      }
    });
    r.body = Request("GET", "/search?tml=9&lg=en&" + query, "");
    SetDbStatementObserver({});
    // The bits' count was used unless the texts were counted after it.
    r.from_bits = bits && !r.counted_texts;
    r.counted = r.counted || r.from_bits;
    r.counted_texts = r.counted_texts || r.from_bits;
    return r;
  }
  // The reply without the index's list of rows and without the number of
  // the site to keep totals by: every text read, every hit counted.
  Reply ScannedReply(const std::string& query) {
    db_.Exec("rename table searchindexed_a to searchindexed_off");
    db_.Exec("update searchgen_a set id = 2 where id = 1");
    Reply r = SearchReply(query);
    db_.Exec("rename table searchindexed_off to searchindexed_a");
    db_.Exec("update searchgen_a set id = 1, n = n + 1 where id = 2");
    EXPECT_FALSE(r.narrowed) << query;
    return r;
  }
};

TEST_F(SearchIndexDbTest, UploadsReUploadsAndDeletesKeepTheIndexEqualToARebuild) {
  // Installed first: the triggers keep the shown rows through every step.
  Rebuild();
  std::mt19937 rng(20261214);
  for (int step = 0; step < 120; ++step) {
    const int id = 20 + static_cast<int>(rng() % 12);
    switch (rng() % 6) {
      case 0:
      case 1:  // a text of one part
        Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<p>" + RandomWords(rng, 1 + rng() % 6) + "</p>");
        break;
      case 2:  // a text of two parts
        Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<p>" + RandomWords(rng, 3) + "</p>", 2, 1);
        Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<b>" + RandomWords(rng, 3) + "</b>", 2, 2);
        break;
      case 3:  // a page named with random words
        Upload("t=page&lg=en&st=n&id=" + std::to_string(id + 100) + "&name=" + Enc(RandomWords(rng, 2)),
               "<data 6=\"" + std::to_string(id) + "\"></data>");
        break;
      case 4: {
        // One draw per statement, so that every compiler runs the same script.
        const int which = rng() % 2 ? id : id + 100;
        const char* mode = rng() % 2 ? "text" : "page";
        const char* table = rng() % 2 ? "text" : "page";
        Delete(table, mode, which);
        break;
      }
      default:
        if (rng() % 8 == 0) Delete(rng() % 2 ? "text" : "page", "all", 0);
        break;
    }
  }
  const auto kept = IndexDump();
  const auto grams = GramDump();
  const auto bits = BitsDump();
  const auto shown = ShownDump();
  EXPECT_GT(kept.size(), 10u);
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(Rows("select id, queue from searchindexed_a order by 1, 2"), Rows("select id, queue from search_a order by 1, 2"))
      << "every row listed";
  EXPECT_EQ(Count("select count(*) from searchpost_a p left join search_a s on s.id = p.id and s.queue = p.queue "
                  "where s.id is null"),
            0)
      << "no words of deleted rows";
  EXPECT_EQ(Rows("select b, q from searchgen_a"), (std::vector<std::vector<std::string>>{{"0", "0"}}))
      << "no step failed, none left open";
  Rebuild();
  EXPECT_EQ(IndexDump(), kept);
  EXPECT_EQ(GramDump(), grams);
  EXPECT_EQ(BitsDump(), bits) << "the words' bits follow their postings";
  EXPECT_EQ(ShownDump(), shown) << "the triggers keep the shown rows as the installation finds them";
}

TEST_F(SearchIndexDbTest, RandomSearchesAnswerAsReadingEveryText) {
  std::mt19937 rng(4711);
  std::vector<std::string> written;  // the words of every text, for phrases
  auto words_of = [&](int n) { return written.emplace_back(RandomWords(rng, n)); };
  // Texts 20..59: most on a page of their own (named with random words),
  // some on no page, one included only for members, three in a gallery.
  Upload("t=text&name=M&tmpl=0&id=19", "<p>members garden secret</p>");
  for (int i = 0; i < 40; ++i) {
    const int id = 20 + i;
    std::string text = "<p>" + words_of(2 + rng() % 10) + "</p>";
    if (i == 5) text += "<#pgeg=19;" + Hex("7") + ">";
    if (i % 7 == 3) {
      Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), text, 2, 1);
      Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<i>" + words_of(3) + "</i>", 2, 2);
    } else {
      Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), text);
    }
    if (i % 9 != 8) {
      Upload("t=page&lg=en&st=n&id=" + std::to_string(100 + id) + "&name=" + Enc(RandomWords(rng, 1 + rng() % 2)),
             "<data 6=\"" + std::to_string(id) + "\"></data>");
    }
  }
  Upload("t=gallerydetail&id=5&name=G", "21;22;33;");
  // A re-upload with other words and a deleted text, so that rows do not
  // lie in key order.
  Upload("t=text&name=T&tmpl=0&id=24", "<p>" + words_of(6) + "</p>");
  Delete("text", "text", 26);
  Upload("t=text&name=T&tmpl=0&id=70", "<p>" + words_of(6) + "</p>");
  Upload("t=page&lg=en&st=n&id=170&name=Late", "<data 6=\"70\"></data>");

  struct Setting {
    const char* ini;       // charset pair
    const char* template_; // attributes ahead of the shared ones
  } settings[] = {
      {"", "5=\"1\""},
      {"charsource=cp1251\r\nchardest=koi8r\r\n", "6=\"1\""},
      {"charsource=koi8r\r\nchardest=cp1251\r\n", "7=\"1\""},
      {"charsource=cp1251\r\nchardest=866\r\n", "5=\"1\" 1=\"0\""},
      {"", "6=\"1\" 4=\"0\""},
  };
  // With kept totals: each search is made twice, the second answering from
  // the total the first counted.
  Rebuild();
  int narrowed = 0, searches = 0, brought_forward = 0, first_counted = 0, first_from_bits = 0;
  // First searches of the templates that match whole words or the exact
  // phrase, and those of them answered from the bits.
  int whole_first = 0, whole_first_from_bits = 0;
  for (const Setting& s : settings) {
    cwd_.WriteIni(GateIniParams(db_) + s.ini + "[segment]\r\na.example=_a\r\n[sitepass]\r\na.example=open sesame\r\n");
    Upload("t=searchtmpl&id=9&name=S", "<data " + std::string(s.template_) + " " + kTemplate + "></data>");
    std::vector<std::string> queries;
    for (int q = 0; q < 14; ++q) {
      std::string words;
      if (rng() % 2) {
        for (unsigned n = 1 + rng() % 3, i = 0; i < n; ++i) {
          words += (i ? " " : "") + std::string(kQueryWords[rng() % std::size(kQueryWords)]);
        }
      } else {
        // Two or three of a text's own words in a row, whole or cut inside
        // the first and the last.
        std::vector<std::string> text;
        std::istringstream in(written[rng() % written.size()]);
        for (std::string w; in >> w;) text.push_back(w);
        const size_t first = rng() % text.size();
        for (size_t i = first; i < text.size() && i < first + 2 + rng() % 2; ++i) words += (i > first ? " " : "") + text[i];
        if (rng() % 3 == 0) words = words.substr(1, words.size() - 2);
      }
      const int skip = rng() % 2 ? 0 : static_cast<int>(1 + rng() % 2) * 3;
      std::string query = "search=" + Enc(words) + "&skip=" + std::to_string(skip);
      if (rng() % 4 == 0) query += "&pi=1&pskip=1";
      const Reply indexed = SearchReply(query);
      const Reply kept = SearchReply(query);
      const Reply scanned = ScannedReply(query);
      EXPECT_EQ(indexed.body, scanned.body) << s.template_ << " " << query;
      EXPECT_EQ(kept.body, scanned.body) << s.template_ << " " << query;
      ++searches;
      narrowed += indexed.narrowed;
      queries.push_back(query);
    }
    // A publication of texts only: re-uploads with other words, new texts,
    // parts dropped, deletes. The same searches again answer as reading
    // every text, their totals brought forward over the changed rows.
    for (int change = 0; change < 6; ++change) {
      const int id = 20 + static_cast<int>(rng() % 52);
      switch (rng() % 4) {
        case 0:
        case 1: Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<p>" + words_of(2 + rng() % 8) + "</p>"); break;
        case 2:
          Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<p>" + words_of(3) + "</p>", 2, 1);
          Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<i>" + words_of(2) + "</i>", 2, 2);
          break;
        default: Delete("text", "text", id); break;
      }
    }
    std::vector<std::string> scanned;
    for (const std::string& query : queries) {
      const Reply after = SearchReply(query);
      scanned.push_back(ScannedReply(query).body);
      EXPECT_EQ(after.body, scanned.back()) << s.template_ << " " << query << " after the changes";
      brought_forward += after.brought_forward;
    }
    // The same words searched for the first time since the changes.
    db_.Exec("delete from searchcount_a");
    for (size_t q = 0; q < queries.size(); ++q) {
      const Reply first = SearchReply(queries[q]);
      EXPECT_EQ(first.body, scanned[q]) << s.template_ << " " << queries[q] << " first after the changes";
      first_counted += first.counted;
      first_from_bits += first.from_bits;
      if (s.template_[0] == '6' || s.template_[0] == '7') {
        ++whole_first;
        whole_first_from_bits += first.from_bits;
      }
    }
    // A change no log follows: every total is counted again.
    db_.Exec("update searchgen_a set m = n + 1, n = n + 1 where id = 1");
    for (const std::string& query : queries) {
      EXPECT_EQ(SearchReply(query).body, ScannedReply(query).body) << s.template_ << " " << query << " counted again";
    }
  }
  EXPECT_GT(first_counted, searches / 2) << "first searches counted their hits";
  // Words without a phrase the words themselves do not decide (the
  // templates that search for all words) count from the index.
  EXPECT_GT(first_from_bits, searches / 5) << "first searches counted from the words' bits";
  // Whole words and the exact phrase: the rows that hold every word come
  // from the bits, and the search's own condition decides among them.
  EXPECT_GT(whole_first_from_bits, whole_first / 2) << "whole-word first searches narrowed by the bits";
  EXPECT_GT(brought_forward, searches / 2) << "totals brought forward over the changed texts";
  // Queries whose words no text holds need no row read at all; the others
  // read through the index.
  EXPECT_GT(narrowed, searches / 3) << "the index was used";
}

TEST_F(SearchIndexDbTest, ManyCandidatesComeInTheTableOrder) {
  // 700 texts, each on its own page, the title rows and text rows
  // interleaved in the table and their ids counting down: key order and
  // table order differ, and the candidates make a long key list.
  std::string search, used;
  for (int i = 0; i < 700; ++i) {
    const std::string text = std::to_string(10000 - i), page = std::to_string(20000 - i);
    const std::string words = "note " + std::to_string(i) + (i % 3 ? " garden" : " water");
    search += std::string(search.empty() ? "" : ",") + "(" + text + ",'t',NULL,NULL,'" + words + "','" + words +
              "',1),(" + page + ",'p','garden " + page + "','Garden " + page + "',NULL,NULL,1)";
    used += std::string(used.empty() ? "" : ",") + "(" + std::to_string(1000 + i) + ",'textpage'," + text + "," +
            page + ",'en')";
  }
  db_.Exec("insert into search_a (id,mode,title,titlev,text,textv,queue) values " + search);
  db_.Exec("insert into used_a (id,label,uid,did,lang) values " + used);
  // Texts that hold none of the words, so that the candidates are few
  // against the table and read by key.
  db_.Exec("insert into search_a (id,mode,text,textv,queue) select 30000 + seq, 't', 'filler', 'filler', 1 "
           "from seq_1_to_20000");
  Rebuild();
  for (const char* query : {"search=garden&skip=0", "search=garden&skip=300", "search=water&skip=30",
                            "search=note+garden&skip=3"}) {
    const Reply indexed = SearchReply(query);
    // Pages of one search share its total: only the first counts, from
    // the words' bits.
    if (indexed.counted) {
      EXPECT_TRUE(indexed.from_bits) << query;
    }
    // With the kept total the page is read by key or in table order,
    // whichever reads fewer rows.
    const Reply kept = SearchReply(query);
    EXPECT_FALSE(kept.counted) << query;
    EXPECT_EQ(kept.body, indexed.body) << query;
    EXPECT_EQ(indexed.body, ScannedReply(query).body) << query;
  }
}

TEST(SearchIndexTableOrderBound, ReadsInTableOrderOnlyWhereEvenlySpreadHitsFillThePageSoon) {
  struct Case {
    int64_t hits, table_rows, through;
    std::optional<int64_t> bound;
  } cases[] = {
      {0, 1000, 10, std::nullopt},          // nothing to find
      {5, 0, 10, 4000},                     // an empty table reads at once
      {38, 20000, 10, std::nullopt},        // few hits in a large table: the index
      {560, 200000, 10, 32 * 560},          // hits that grow with the table: a bound that grows with them
      {560, 200000, 500, std::nullopt},     // a late page of the same
      {200, 1000, 100, 32 * 200},
      {100, 20000, 10, 4000},               // at least what the index costs before its first row
      {100, 20001, 10, std::nullopt},       // just past half of it, evenly spread
      {2000, 2000000, 10, 64000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TSearchIndex::TableOrderBound(c.hits, c.table_rows, c.through), c.bound)
        << c.hits << " of " << c.table_rows << " through " << c.through;
  }
}

TEST_F(SearchIndexDbTest, APageReadInTableOrderStopsAtItsBoundAndLeavesTheRestToTheIndex) {
  // 200 texts at the start of the table, 20,000 that hold none of the
  // words, 200 at the end; each text on a page of its own. "mixed" lies in
  // five texts at the start and the rest at the end: a read in table order
  // finds part of a page before its bound.
  std::string search, used;
  auto add = [&](int i, const std::string& words) {
    const std::string text = std::to_string(10000 + i), page = std::to_string(20000 + i);
    search += std::string(search.empty() ? "" : ",") + "(" + text + ",'t',NULL,NULL,'" + words + "','" + words +
              "',1),(" + page + ",'p','page " + page + "','Page " + page + "',NULL,NULL,1)";
    used += std::string(used.empty() ? "" : ",") + "(" + std::to_string(1000 + i) + ",'textpage'," + text + "," +
            page + ",'en')";
  };
  for (int i = 0; i < 200; ++i) add(i, "early note " + std::to_string(i) + (i < 5 ? " mixed" : ""));
  db_.Exec("insert into search_a (id,mode,title,titlev,text,textv,queue) values " + search);
  search.clear();
  db_.Exec("insert into search_a (id,mode,text,textv,queue) select 30000 + seq, 't', 'filler', 'filler', 1 "
           "from seq_1_to_20000");
  for (int i = 200; i < 400; ++i) add(i, "late note " + std::to_string(i) + (i < 395 ? " mixed" : ""));
  db_.Exec("insert into search_a (id,mode,title,titlev,text,textv,queue) values " + search);
  db_.Exec("insert into used_a (id,label,uid,did,lang) values " + used);
  Rebuild();
  struct Case {
    const char* query;
    bool in_order;  // the bounded read fills the page
  } cases[] = {
      {"search=early&skip=0", true},
      {"search=early&skip=6", true},
      {"search=note&skip=0", true},    // early and late alike
      {"search=late&skip=0", false},   // past the bound
      {"search=late&skip=6", false},
      {"search=mixed&skip=0", true},   // three of the five early ones
      {"search=mixed&skip=3", false},  // the other two, then the bound
      {"search=mixed&skip=6", false},
  };
  for (const Case& c : cases) {
    // Pages of one search share its total: the first counts it.
    const Reply first = SearchReply(c.query);
    const Reply kept = SearchReply(c.query);
    EXPECT_FALSE(kept.counted) << c.query;
    EXPECT_TRUE(kept.bounded) << c.query << ": read in table order first";
    EXPECT_EQ(kept.narrowed, !c.in_order) << c.query << ": read through the index after the bound";
    const Reply scanned = ScannedReply(c.query);
    EXPECT_NE(scanned.body.find("<td class=\"txt\">"), std::string::npos) << c.query << ": hits listed\n" << scanned.body;
    EXPECT_EQ(kept.body, scanned.body) << c.query;
    EXPECT_EQ(first.body, scanned.body) << c.query;
  }
}

// Totals kept between searches: a search that follows the same one on an
// unchanged site answers without counting, byte for byte as counting does.
// After a change of search rows alone (uploads and deletes of texts, rows
// written behind the uploads, several at once) and of what the site shows
// (links, pages in any language, galleries, uploaded or written behind) the
// first search brings its total forward over the rows that changed or came
// to be shown or hidden; after a change of meta rows or their links it counts
// the meta hits again, and after a change no log follows, all of them.
// Either way it answers as reading every text does.
TEST_F(SearchIndexDbTest, KeptTotalsAnswerAsCountingAndFollowEveryChange) {
  Upload("t=searchtmpl&id=9&name=S", "<data 2=\"1\" 3=\"1\" 5=\"1\" " + std::string(kTemplate) + "></data>");
  std::mt19937 rng(1215);
  for (int id = 20; id < 32; ++id) {
    Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), "<p>" + RandomWords(rng, 2 + rng() % 5) + "</p>");
    if (id % 4) {
      Upload("t=page&lg=en&st=n&id=" + std::to_string(id + 100) + "&name=" + Enc(RandomWords(rng, 2)),
             "<data 6=\"" + std::to_string(id) + "\"" + (id == 21 ? " 2=\"64;\"" : "") + "></data>");
    }
  }
  Upload("t=meta&id=64&m=keywords&at=name&name=K", "garden, roses, web site");
  Rebuild();
  ASSERT_EQ(Count("select count(*) from searchgen_a"), 1) << "the totals are kept";

  const char* const queries[] = {"search=garden", "search=web+site", "search=rose&skip=3", "search=sit",
                                 "search=o%27neil+sun"};
  auto text = [&](int id) { return "t=text&name=T&tmpl=0&id=" + std::to_string(id); };
  auto page = [&](int id, const char* lang) {
    return "t=page&lg=" + std::string(lang) + "&st=n&id=" + std::to_string(id + 100) + "&name=" +
           Enc(RandomWords(rng, 2));
  };
  auto shows = [](int id) { return "<data 6=\"" + std::to_string(id) + "\"></data>"; };
  auto some_id = [&] { return 20 + static_cast<int>(rng() % 14); };
  // Changes to every table a total is counted from.
  const std::vector<std::function<void()>> changes = {
      // Texts: uploaded again with other words, or new.
      [&] { Upload(text(some_id()), "<p>" + RandomWords(rng, 3) + "</p>"); },
      // A text of two parts, or one again.
      [&] {
        const int id = some_id();
        const int parts = 1 + static_cast<int>(rng() % 2);
        for (int q = 1; q <= parts; ++q) Upload(text(id), "<p>" + RandomWords(rng, 2) + "</p>", parts, q);
      },
      [&] { Delete("text", "text", some_id()); },
      // The same words again: nothing a count reads changes.
      [&] {
        const auto rows =
            Rows("select id, textv from search_a where mode = 't' and queue = 1 and id between 20 and 33 limit 1");
        if (!rows.empty()) Upload(text(std::stoi(rows[0][0])), "<p>" + rows[0][1] + "</p>");
      },
      // A text under a template: a link that no count reads.
      [&] { Upload("t=text&name=T&tmpl=9&id=" + std::to_string(some_id()), "<p>" + RandomWords(rng, 2) + "</p>"); },
      // Search rows written behind the uploads.
      // (their words as before, so that the index still holds them, in new
      // phrases).
      [&] {
        db_.Exec("update search_a set text = concat(text, ' ', text) where mode = 't' and id between 20 and 33 "
                 "order by id desc limit 2");
      },
      [&] {
        db_.Exec("insert ignore into search_a (id,mode,text,textv,queue) values (" + std::to_string(some_id()) +
                 ",'t','web site garden','Web site garden',5)");
      },
      // Many at once: texts uploaded, deleted and written behind.
      [&] {
        for (int i = 0; i < 4; ++i) Upload(text(some_id()), "<p>" + RandomWords(rng, 4) + "</p>");
        Delete("text", "text", some_id());
        db_.Exec("delete from search_a where mode = 't' and queue = 5");
      },
      // What the site shows: pages (their titles and links), in another
      // language too, galleries, meta rows and links.
      [&] { const int id = some_id(); Upload(page(id, "en"), shows(id)); },
      [&] { const int id = some_id(); Upload(page(id, "de"), shows(id)); },
      [&] { Delete("page", "page", 120 + static_cast<int>(rng() % 14)); },
      [&] { Upload("t=gallerydetail&id=5&name=G", std::to_string(some_id()) + ";"); },
      [&] { Upload("t=meta&id=64&m=keywords&at=name&name=K", RandomWords(rng, 3)); },
      [&] { db_.Exec("delete from used_a where label = 'metapage'"); },
      // A text's link taken off and put back under another label.
      [&] {
        // The only link of a text that holds searched words.
        const auto links = Rows(
            "select u.id from used_a u join search_a s on s.id = u.uid and s.mode = 't' where u.label = 'textpage' "
            "and (s.text like '%garden%' or s.text like '%rose%' or s.text like '%sit%') and (select count(*) from used_a v where v.label = 'textpage' and "
            "v.uid = u.uid) = 1 order by u.id");
        if (!links.empty()) {
          db_.Exec("update used_a set label = 'elsewhere' where id = " + links[rng() % links.size()][0]);
        }
      },
      [&] { db_.Exec("update used_a set label = 'textpage' where label = 'elsewhere'"); },
      // Texts and a page in one publication.
      [&] {
        Upload(text(some_id()), "<p>" + RandomWords(rng, 3) + "</p>");
        const int id = some_id();
        Upload(page(id, "en"), shows(id));
      },
      // Links written behind the uploads: one moved to another text or
      // page, one more for a text, a text's link made a meta link and back
      // (several at once), and a text shown by a gallery alone.
      [&] {
        db_.Exec("update used_a set uid = " + std::to_string(some_id()) +
                 " where label = 'textpage' and uid between 20 and 33 order by id limit 1");
      },
      [&] {
        db_.Exec("update used_a set did = " + std::to_string(100 + some_id()) +
                 " where label = 'textpage' and did between 120 and 133 order by id desc limit 1");
      },
      [&] {
        db_.Exec("insert into used_a (id,label,uid,did,lang) select max(id) + 1, 'textpage', " +
                 std::to_string(some_id()) + ", " + std::to_string(100 + some_id()) + ", 'en' from used_a");
      },
      [&] { db_.Exec("update used_a set label = 'metapage' where label = 'textpage' and uid in (20, 23, 26, 29)"); },
      [&] { db_.Exec("update used_a set label = 'textpage' where label = 'metapage' and uid < 64"); },
      [&] {
        db_.Exec("delete from used_a where label = 'textpage' and uid = 24");
        Upload("t=gallerydetail&id=5&name=G", "24;" + std::to_string(some_id()) + ";");
      },
      // Gallery items written behind: one moved to a text no link shows,
      // all gone.
      [&] {
        const auto hidden = Rows(
            "select s.id from search_a s where s.mode = 't' and s.id between 20 and 33 and not exists (select 1 "
            "from used_a u where u.uid = s.id and u.label = 'textpage') order by rand(" +
            std::to_string(rng()) + ") limit 1");
        if (!hidden.empty()) db_.Exec("update gallerydetail_a set di = " + hidden[0][0] + " order by id limit 1");
      },
      [&] { db_.Exec("delete from gallerydetail_a"); },
      // A change no log follows (a step whose log failed).
      [&] { db_.Exec("update searchgen_a set m = n + 1, p = n + 1, n = n + 1 where id = 1"); },
  };
  // A search brings its total forward over every logged change since it
  // was kept, counts the meta hits again when meta rows or their links
  // changed (searchgen's k moved), and counts its hits again after a change
  // no log follows (m moved).
  auto unlogged_at = [&] { return Count("select m from searchgen_a where id = 1"); };
  auto meta_changed_at = [&] { return Count("select k from searchgen_a where id = 1"); };
  auto number = [&] { return Count("select n from searchgen_a where id = 1"); };
  struct Kept {
    int64_t m, k, n;  // searchgen when the total was kept
  };
  std::map<std::string, Kept> kept_at;
  int brought_forward = 0, counted = 0, kept = 0, meta_counted = 0;
  for (int round = 0; round < 96; ++round) {
    changes[round % changes.size()]();
    for (const char* query : queries) {
      if (rng() % 2) continue;
      const std::string where = "round " + std::to_string(round) + " " + query;
      const auto had = kept_at.find(query);
      const Reply first = SearchReply(query);
      if (had != kept_at.end() && had->second.m == unlogged_at()) {
        EXPECT_FALSE(first.counted_texts) << where << ": brought forward";
        EXPECT_EQ(first.brought_forward, had->second.n != number()) << where;
        EXPECT_EQ(first.counted_meta, had->second.k != meta_changed_at()) << where << ": meta hits counted again";
        brought_forward += first.brought_forward;
        meta_counted += first.counted_meta;
      } else if (had != kept_at.end()) {
        EXPECT_TRUE(first.counted_texts) << where << ": counted after a change no log follows";
        counted += first.counted_texts;
      }
      const Reply again = SearchReply(query);
      EXPECT_FALSE(again.brought_forward) << where << ": the kept total is current";
      // A search whose words no text holds keeps no total.
      if (again.counted) {
        kept_at.erase(query);
      } else {
        kept_at[query] = {unlogged_at(), meta_changed_at(), number()};
        ++kept;
      }
      const Reply scanned = ScannedReply(query);
      EXPECT_NE(scanned.body.find("<div id=out>"), std::string::npos) << where << ": the result page";
      EXPECT_EQ(first.body, scanned.body) << where;
      EXPECT_EQ(again.body, scanned.body) << where;
    }
  }
  EXPECT_GT(kept, 100) << "searches that followed the same one answered from the kept total";
  EXPECT_GT(brought_forward, 100) << "totals brought forward over changed texts, links and galleries";
  EXPECT_GT(meta_counted, 20) << "meta hits counted again after changes of meta rows and their links";
  EXPECT_GT(counted, 3) << "totals counted again after a change no log follows";
}

TEST_F(SearchIndexDbTest, KeptTotalsNeedTheInstallationAndStayBounded) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>a garden</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\"></data>");
  // A site whose tables came from the schema script alone counts every time.
  EXPECT_TRUE(SearchReply("search=garden").counted);
  EXPECT_TRUE(SearchReply("search=garden").counted);
  EXPECT_EQ(Count("select count(*) from searchcount_a"), 0);

  Rebuild();
  EXPECT_TRUE(SearchReply("search=garden").counted);
  EXPECT_FALSE(SearchReply("search=garden").counted);
  // Visitors' words cannot fill the table without end: past the bound the
  // kept totals start again.
  db_.Exec("insert into searchcount_a (khash,req,gen,hits,metahits) select seq, seq, 0, 0, 0 from seq_1_to_" +
           std::to_string(TSearchCountCache::kMaxEntries));
  const Reply other = SearchReply("search=gard");
  EXPECT_TRUE(other.counted);
  EXPECT_EQ(Count("select count(*) from searchcount_a"), 1);
  EXPECT_FALSE(SearchReply("search=gard").counted);
  EXPECT_EQ(SearchReply("search=gard").body, ScannedReply("search=gard").body);

  // Installing again forgets every total.
  Rebuild();
  EXPECT_EQ(Count("select count(*) from searchcount_a"), 0);
  EXPECT_TRUE(SearchReply("search=gard").counted);

  // The log of changed search rows is bounded as well: the write that
  // finds it full empties it, so the totals older than that count again
  // and the search after a large publication has no log to empty.
  EXPECT_FALSE(SearchReply("search=gard").counted);
  const int64_t written = TSearchCountCache::kMaxLogged + 10;
  db_.Exec("insert into used_a (id,label,uid,did,lang) select 1000 + seq, 'textpage', 1000 + seq, 1000 + seq, 'en' "
           "from seq_1_to_" + std::to_string(written));
  db_.Exec("insert into search_a (id,mode,text,textv,queue) select 1000 + seq, 't', 'filler', 'filler', 1 "
           "from seq_1_to_" + std::to_string(written));
  const int64_t since_emptied = Count("select n - t from searchgen_a");
  EXPECT_LT(since_emptied, 100);
  EXPECT_EQ(Count("select count(*) from searchlog_a"), since_emptied) << "each shown row written since, once";
  EXPECT_EQ(Count("select count(*) from searchlog_a where n <= (select t from searchgen_a)"), 0);
  const Reply full = SearchReply("search=gard");
  EXPECT_TRUE(full.counted);
  EXPECT_FALSE(full.emptied_log);
  EXPECT_EQ(full.body, ScannedReply("search=gard").body);
  EXPECT_EQ(Count("select count(*) from searchlog_a"), since_emptied);
  // Logged again from there: a deleted text leaves the total.
  Delete("text", "text", 20);
  const Reply followed = SearchReply("search=gard");
  EXPECT_FALSE(followed.counted);
  EXPECT_TRUE(followed.brought_forward);
  EXPECT_EQ(followed.body, ScannedReply("search=gard").body);
  EXPECT_NE(followed.body, full.body);
}

// A few changes since a kept total are brought forward from the log; past
// them the log is read row by row, as it was and as it is, and the count
// from the words' bits reads less.
TEST_F(SearchIndexDbTest, ManyChangesCountFromTheBitsRatherThanTheLog) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>a garden</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\"></data>");
  // Enough shown texts that many changes are still fewer than an eighth
  // of the table.
  db_.Exec("insert into search_a (id,mode,text,textv,queue) select 1000 + seq, 't', "
           "if(seq % 3 = 0, 'garden seeds', 'filler'), 'x', 1 from seq_1_to_4000");
  db_.Exec("insert into used_a (id,label,uid,did,lang) select 1000 + seq, 'textpage', 1000 + seq, 30, 'en' "
           "from seq_1_to_4000");
  Rebuild();
  EXPECT_TRUE(SearchReply("search=garden").from_bits);
  EXPECT_FALSE(SearchReply("search=garden").counted);
  // Texts written again with the same words (a blank added) and some
  // taken off their page: `changes` of them.
  auto change = [&](int changes) {
    db_.Exec("update search_a set text = concat(text, ' ') where id between 1001 and " + std::to_string(1000 + changes));
    db_.Exec("delete from used_a where id between 1001 and " + std::to_string(1000 + changes / 4));
  };
  change(100);
  const Reply few = SearchReply("search=garden");
  EXPECT_TRUE(few.brought_forward);
  EXPECT_FALSE(few.counted);
  EXPECT_EQ(few.body, ScannedReply("search=garden").body);
  change(400);
  const Reply many = SearchReply("search=garden");
  EXPECT_FALSE(many.brought_forward);
  EXPECT_TRUE(many.from_bits);
  EXPECT_EQ(many.body, ScannedReply("search=garden").body);
  EXPECT_FALSE(SearchReply("search=garden").counted) << "the total counted is kept";
}

// The shown bits of a word of few entries come with its bits, in one
// statement; a word of many entries reads them on their own. Either way
// a row counts only when its text holds the word and a page shows it,
// also where shown and hidden rows share an entry.
TEST_F(SearchIndexDbTest, AWordOfFewEntriesIsCountedInOneStatement) {
  Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\"></data>");
  // Texts two ids apart over 250 entries: "garden" in every third, "orchid"
  // in five, two of which (8 and 501, beside 7 and 500) no page shows.
  db_.Exec("insert into search_a (id,mode,text,textv,queue) select 1000 + 2 * seq, 't', concat(if(seq % 3 = 0, "
           "'garden seeds', 'filler'), if(seq in (7, 8, 500, 501, 3000), ' orchid', '')), 'x', 1 "
           "from seq_1_to_8000");
  db_.Exec("insert into used_a (id,label,uid,did,lang) select 1000 + seq, 'textpage', 1000 + 2 * seq, 30, 'en' "
           "from seq_1_to_8000 where seq not in (8, 501)");
  Rebuild();
  struct Case {
    const char* query;
    int shown_reads;  // statements that read the shown bits on their own
  };
  for (const Case& c : {Case{"search=orchid", 0}, Case{"search=garden", 1}}) {
    int shown_reads = 0;
    bool joined = false;
    SetDbStatementObserver([&](std::string_view sql) {
      if (sql.find("searchshown_a") == std::string_view::npos) return;
      if (sql.find("searchbits_a") != std::string_view::npos) {
        joined = true;
      } else {
        ++shown_reads;
      }
    });
    const std::string body = Request("GET", std::string("/search?tml=9&lg=en&") + c.query, "");
    SetDbStatementObserver({});
    EXPECT_TRUE(joined) << c.query;
    EXPECT_EQ(shown_reads, c.shown_reads) << c.query;
    EXPECT_EQ(body, ScannedReply(c.query).body) << c.query;
  }
}

// The kept total is read with the template, by template and words; it is
// used only for the counts it was stored for, so a template whose settings
// changed counts again. An older table of totals (before the search rows
// were kept with them) is neither trusted nor written until the
// installation runs again.
TEST_F(SearchIndexDbTest, ALogNoTotalCanUseIsDroppedABoundedPartPerCountingSearch) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>a garden</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\"></data>");
  Rebuild();
  EXPECT_TRUE(SearchReply("search=garden").counted);
  // Logged rows as a large publication leaves them, then a change no log
  // follows: no total can use any of them.
  const int64_t logged = 2 * TSearchCountCache::kTrimRows + TSearchCountCache::kTrimRows / 2;
  db_.Exec("insert into searchlog_a (n,sign,id,mode,title,text) select (select n from searchgen_a), 1, 5000 + seq, "
           "'t', NULL, 'garden' from seq_1_to_" + std::to_string(logged));
  db_.Exec("update searchgen_a set m = n + 1, n = n + 1 where id = 1");
  // A change the log follows after it (a text no page shows: nothing
  // logged): the log is in use again, so it goes a bounded part at a time.
  Upload("t=text&name=T&tmpl=0&id=21", "<p>other words</p>");
  auto log_rows = [&] { return Count("select count(*) from searchlog_a"); };
  ASSERT_LT(Count("select m from searchgen_a"), Count("select n from searchgen_a"));

  const Reply recounted = SearchReply("search=garden");
  EXPECT_TRUE(recounted.counted);
  EXPECT_FALSE(recounted.brought_forward);
  EXPECT_EQ(Count("select t from searchgen_a"), Count("select m from searchgen_a")) << "marked before dropping";
  EXPECT_EQ(log_rows(), logged - TSearchCountCache::kTrimRows);
  // A search answered from its kept total drops nothing; the next ones
  // that count drop the rest, a bounded part each.
  EXPECT_FALSE(SearchReply("search=garden").counted);
  EXPECT_EQ(log_rows(), logged - TSearchCountCache::kTrimRows);
  EXPECT_TRUE(SearchReply("search=gard").counted);
  EXPECT_EQ(log_rows(), logged - 2 * TSearchCountCache::kTrimRows);
  EXPECT_TRUE(SearchReply("search=arde").counted);
  EXPECT_EQ(log_rows(), 0);
  // What stays logged from there follows the changes: a deleted text
  // leaves the total brought forward.
  Delete("text", "text", 20);
  const Reply followed = SearchReply("search=garden");
  EXPECT_TRUE(followed.brought_forward);
  EXPECT_EQ(followed.body, ScannedReply("search=garden").body);
}

// After a publication past the log's bound the last change is one no log
// follows: no total can use any logged row, and the first search that
// counts empties the log at once instead of a bounded part per search.
TEST_F(SearchIndexDbTest, ALogOfChangesNoneCanUseIsEmptiedByTheFirstCountingSearch) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>a garden</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\"></data>");
  Rebuild();
  EXPECT_TRUE(SearchReply("search=garden").counted);
  const int64_t logged = 3 * TSearchCountCache::kTrimRows;
  db_.Exec("insert into searchlog_a (n,sign,id,mode,title,text) select (select n from searchgen_a), 1, 5000 + seq, "
           "'t', NULL, 'garden' from seq_1_to_" + std::to_string(logged));
  db_.Exec("update searchgen_a set m = n + 1, n = n + 1 where id = 1");

  const Reply recounted = SearchReply("search=garden");
  EXPECT_TRUE(recounted.counted);
  EXPECT_EQ(Count("select count(*) from searchlog_a"), 0);
  EXPECT_EQ(Count("select t from searchgen_a"), Count("select n from searchgen_a")) << "complete from here on";
  EXPECT_EQ(recounted.body, ScannedReply("search=garden").body);
  // The log follows the changes from there: a text taken off its page
  // leaves the total brought forward, and right.
  db_.Exec("delete from used_a where label = 'textpage' and uid = 20");
  const Reply followed = SearchReply("search=garden");
  EXPECT_TRUE(followed.brought_forward);
  EXPECT_EQ(followed.body, ScannedReply("search=garden").body);
  EXPECT_EQ(Count("select count(*) from searchlog_a"), 2) << "the text's row and its page's title row";
}

TEST_F(SearchIndexDbTest, KeptTotalsComeWithTheTemplateAndFollowItsSettings) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>a garden</p>");
  Upload("t=text&name=T&tmpl=0&id=21", "<p>the garden wall</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Garden", "<data 6=\"20\"></data>");
  Upload("t=page&lg=en&st=n&id=31&name=Wall", "<data 6=\"21\"></data>");
  Rebuild();
  const Reply counted = SearchReply("search=garden");
  EXPECT_TRUE(counted.counted);
  std::vector<std::string> statements;
  SetDbStatementObserver([&](std::string_view sql) { statements.emplace_back(sql); });
  const std::string kept = Request("GET", "/search?tml=9&lg=en&search=garden", "");
  SetDbStatementObserver({});
  EXPECT_EQ(kept, counted.body);
  EXPECT_EQ(kept, ScannedReply("search=garden").body);
  int template_reads = 0, lookups = 0, counts = 0;
  for (const std::string& sql : statements) {
    template_reads += sql.find("from searchtmpl_a") != std::string::npos;
    lookups += sql.find("searchcount_a") != std::string::npos;
    counts += sql.find("select Count(id)") != std::string::npos;
  }
  EXPECT_EQ(counts, 0) << "the total kept";
  EXPECT_EQ(template_reads, 1);
  EXPECT_EQ(lookups, 1) << "the total comes with the template";

  // Titles alone: the same words under the same template count again.
  Upload("t=searchtmpl&id=9&name=S", "<data 4=\"0\" " + std::string(kTemplate) + "></data>");
  const Reply titles = SearchReply("search=garden");
  EXPECT_TRUE(titles.counted);
  EXPECT_EQ(titles.body, ScannedReply("search=garden").body);
  EXPECT_NE(titles.body, counted.body);
  EXPECT_FALSE(SearchReply("search=garden").counted);
  EXPECT_EQ(SearchReply("search=garden").body, titles.body);
  Upload("t=searchtmpl&id=9&name=S", "<data " + std::string(kTemplate) + "></data>");
  const Reply back = SearchReply("search=garden");
  EXPECT_TRUE(back.counted);
  EXPECT_EQ(back.body, counted.body);

  // A table of totals of the older form.
  db_.Exec("alter table searchcount_a drop column searchrows");
  db_.Exec("delete from searchcount_a");
  for (int i = 0; i < 2; ++i) {
    const Reply older = SearchReply("search=garden");
    EXPECT_TRUE(older.counted);
    EXPECT_EQ(older.body, counted.body);
  }
  EXPECT_EQ(Count("select count(*) from searchcount_a"), 0);
  Rebuild();
  EXPECT_TRUE(SearchReply("search=garden").counted);
  EXPECT_FALSE(SearchReply("search=garden").counted);
}

// A row written whose log step failed (the tables are MyISAM: the row
// stays) is one that no kept total can be brought forward over: the next
// search counts. Once the log works again, changes are followed again.
TEST_F(SearchIndexDbTest, ARowWhoseLogFailedMakesTheNextSearchCount) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>a garden</p>");
  Upload("t=text&name=T&tmpl=0&id=21", "<p>the garden wall</p>");
  Upload("t=page&lg=en&st=n&id=30&name=One", "<data 6=\"20\"></data>");
  Upload("t=page&lg=en&st=n&id=31&name=Two", "<data 6=\"21\"></data>");
  Rebuild();
  EXPECT_TRUE(SearchReply("search=garden").counted);
  const Reply before = SearchReply("search=garden");
  EXPECT_FALSE(before.counted);

  db_.Exec("create trigger searchlog_a_fails before insert on searchlog_a for each row "
           "signal sqlstate '45000' set message_text = 'disk full'");
  EXPECT_THROW(db_.Exec("delete from search_a where id = 21 and mode = 't'"), std::runtime_error);
  ASSERT_EQ(Count("select count(*) from search_a where id = 21 and mode = 't'"), 0) << "the row is gone";
  const Reply failed = SearchReply("search=garden");
  EXPECT_TRUE(failed.counted);
  EXPECT_FALSE(failed.from_bits) << "the row's shown bit was left as it was";
  EXPECT_FALSE(failed.brought_forward);
  EXPECT_NE(failed.body, before.body);
  EXPECT_EQ(failed.body, ScannedReply("search=garden").body);

  db_.Exec("drop trigger searchlog_a_fails");
  Delete("text", "text", 20);
  const Reply followed = SearchReply("search=garden");
  EXPECT_FALSE(followed.counted);
  EXPECT_TRUE(followed.brought_forward);
  EXPECT_EQ(followed.body, ScannedReply("search=garden").body);

  // A link taken off whose log failed: the same.
  Upload("t=text&name=T&tmpl=0&id=22", "<p>garden seeds</p>");
  Upload("t=page&lg=en&st=n&id=32&name=Three", "<data 6=\"22\"></data>");
  SearchReply("search=garden");
  EXPECT_FALSE(SearchReply("search=garden").counted);
  db_.Exec("create trigger searchlog_a_fails before insert on searchlog_a for each row "
           "signal sqlstate '45000' set message_text = 'disk full'");
  EXPECT_THROW(db_.Exec("delete from used_a where uid = 22 and label = 'textpage'"), std::runtime_error);
  db_.Exec("drop trigger searchlog_a_fails");
  const Reply hidden = SearchReply("search=garden");
  EXPECT_TRUE(hidden.counted);
  EXPECT_EQ(hidden.body, ScannedReply("search=garden").body);

  // The shown rows stay untrusted after later changes went well; the
  // installation finds them anew.
  db_.Exec("delete from searchcount_a");
  EXPECT_FALSE(SearchReply("search=garden").from_bits);
  Rebuild();
  const Reply anew = SearchReply("search=garden");
  EXPECT_TRUE(anew.from_bits);
  EXPECT_EQ(anew.body, ScannedReply("search=garden").body);

  // The log of an older installation followed no links: it is not used.
  EXPECT_FALSE(SearchReply("search=garden").counted);
  db_.Exec("update searchgen_a set v = 0");
  Upload("t=text&name=T&tmpl=0&id=21", "<p>garden gate</p>");
  EXPECT_TRUE(SearchReply("search=garden").counted);
}

// A word longer than the index keeps hides what it holds from the words:
// its row stays a candidate of every search and is still found.
TEST_F(SearchIndexDbTest, AWordLongerThanTheIndexKeepsIsStillFound) {
  const std::string long_word = std::string(TSearchIndex::kMaxWordBytes, 'x') + "garden";
  Upload("t=text&name=T&tmpl=0&id=20", "<p>" + long_word + " seeds</p>");
  Upload("t=text&name=T&tmpl=0&id=21", "<p>a garden</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Long", "<data 6=\"20\"></data>");
  Upload("t=page&lg=en&st=n&id=31&name=Short", "<data 6=\"21\"></data>");
  for (const char* query : {"search=garden", "search=seeds+garden", "search=seeds"}) {
    const Reply indexed = SearchReply(query);
    EXPECT_EQ(indexed.body, ScannedReply(query).body) << query;
    EXPECT_NE(indexed.body.find("Long</a>"), std::string::npos) << query;
    EXPECT_TRUE(indexed.narrowed) << query;
  }
  EXPECT_NE(SearchReply("search=garden").body.find("Short</a>"), std::string::npos);
  // Counted from the words' bits, the long word's row is matched by the
  // search's own condition.
  Rebuild();
  for (const char* query : {"search=garden", "search=seeds+garden", "search=seeds", "search=xxxx"}) {
    db_.Exec("delete from searchcount_a");
    const Reply first = SearchReply(query);
    EXPECT_TRUE(first.from_bits) << query;
    EXPECT_EQ(first.body, ScannedReply(query).body) << query;
    EXPECT_NE(first.body.find("Long</a>"), std::string::npos) << query;
  }
}

TEST_F(SearchIndexDbTest, AnOlderSiteSearchesEveryTextUntilTheRebuild) {
  // Search rows written before the index existed, then the schema script
  // run again as an update adds the index tables.
  db_.Exec("drop table searchpost_a, searchword_a, searchindexed_a, searchgram_a");
  // And links with the older key by text, pages without the key of names.
  db_.Exec("alter table used_a drop key uid, add key uid (uid,label)");
  db_.Exec("alter table page_a drop key pagename");
  Upload("t=text&name=T&tmpl=0&id=20", "<p>an old garden</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Old", "<data 6=\"20\"></data>");
  testing::LoadServerSchema(db_, "_a");

  const Reply before = SearchReply("search=garden");
  EXPECT_FALSE(before.narrowed);
  EXPECT_NE(before.body.find(">1. Old</a>"), std::string::npos) << before.body;

  const auto key = [&](const std::string& table, const std::string& name) {
    return Rows(
        "select column_name from information_schema.statistics where table_schema = database() and "
        "table_name = '" +
        table + "' and index_name = '" + name + "' order by seq_in_index");
  };
  EXPECT_TRUE(key("page_a", "pagename").empty());
  Rebuild();
  const Reply after = SearchReply("search=garden");
  EXPECT_TRUE(after.from_bits);
  EXPECT_EQ(after.body, before.body);
  const std::vector<std::vector<std::string>> links = {{"uid"}, {"label"}, {"did"}, {"id"}};
  const std::vector<std::vector<std::string>> names = {{"id"}, {"lang"}, {"queue"}, {"name"}};
  EXPECT_EQ(key("used_a", "uid"), links);
  EXPECT_EQ(key("page_a", "pagename"), names);
  Rebuild();
  EXPECT_EQ(key("used_a", "uid"), links);
  EXPECT_EQ(key("page_a", "pagename"), names);
  EXPECT_EQ(SearchReply("search=garden").body, before.body);
}

TEST_F(SearchIndexDbTest, AFailedIndexStepLeavesSearchesReadingEveryText) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>first words</p>");
  Upload("t=page&lg=en&st=n&id=30&name=First", "<data 6=\"20\"></data>");
  db_.Exec("create trigger searchpost_a_fails before insert on searchpost_a for each row "
           "signal sqlstate '45000' set message_text = 'disk full'");
  Upload("t=text&name=T&tmpl=0&id=20", "<p>second words</p>");
  EXPECT_EQ(Count("select count(*) from searchindexed_a where id = 20"), 0) << "off the list";

  const Reply failed = SearchReply("search=second");
  EXPECT_FALSE(failed.narrowed);
  EXPECT_NE(failed.body.find(">1. First</a>"), std::string::npos) << "found although its words are missing";

  db_.Exec("drop trigger searchpost_a_fails");
  Upload("t=text&name=T&tmpl=0&id=20", "<p>second words</p>");
  EXPECT_EQ(Rows("select w.word from searchpost_a p join searchword_a w on w.wid = p.wid where p.id = 20 "
                 "order by 1"),
            (std::vector<std::vector<std::string>>{{"second"}, {"words"}}));
  const Reply mended = SearchReply("search=second");
  EXPECT_TRUE(mended.narrowed);
  EXPECT_EQ(mended.body, failed.body);
}

// Rows written into the search table by other means than the uploads (a
// restored dump, say) are not searched through the index.
TEST_F(SearchIndexDbTest, RowsWrittenBehindTheUploadsAreStillFound) {
  Upload("t=text&name=T&tmpl=0&id=20", "<p>uploaded words</p>");
  Upload("t=page&lg=en&st=n&id=30&name=Uploaded", "<data 6=\"20\"></data>");
  db_.Exec("insert into search_a (id,mode,text,textv,queue) values (21,'t','restored words','restored words',1)");
  db_.Exec("insert into used_a (id,label,uid,did,lang) values (500,'textpage',21,30,'en')");
  const Reply r = SearchReply("search=restored");
  EXPECT_FALSE(r.narrowed);
  EXPECT_NE(r.body.find(">1. Uploaded</a>"), std::string::npos) << r.body;
}

}  // namespace
}  // namespace lumen
