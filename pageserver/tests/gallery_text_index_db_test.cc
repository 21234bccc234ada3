// The key of the galleries that text parts name: which placeholders it
// keeps, kept exact through uploads, re-uploads and deletes (equal to one
// rebuilt from scratch), and the text that shows a gallery found through it
// as reading every text finds it. Also an older site without the key, a
// failed step, and the search's gallery links through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pageserver/pages/site_widgets.h"
#include "pageserver/request/gallery_text_index.h"
#include "platform/db/db_counters.h"
#include "publishing_fixture.h"

namespace lumen {
namespace {

using Table = std::vector<std::vector<std::string>>;

TEST(GalleryTextPlaceholders, ExactlyTheIdsWhosePlaceholderAPartHolds) {
  const int64_t most = std::numeric_limits<int64_t>::max();
  struct Case {
    std::string part;
    std::vector<int64_t> galleries;
  } cases[] = {
      {"", {}},
      {"<div><#gallery=5;3;></div>", {5}},
      {"<#gallery=5;3;> and <#gallery=7;1;> then <#gallery=5;2;>", {5, 7}},  // each once, first met first
      {"<#gallery=55;3;>", {55}},                                           // not 5
      {"<#gallery=\"5\";3;>", {}},                                          // quoted
      {"<#gallery=5>", {}},
      {"<#gallery=;3;>", {}},
      {"<#gallery=5 ;3;>", {}},
      {"<#gallery=05;3;>", {}},  // no id is written so
      {"<#gallery=0;3;>", {0}},
      {"<#GALLERY=5;3;>", {}},   // the bytes as stored, capitals too
      {"<#gallery=<#gallery=8;1;>", {8}},
      {"<#gallery=5", {}},
      {"<#gallery=9223372036854775807;", {most}},
      {"<#gallery=9223372036854775808;", {}},  // past any id
      {"<#gallery=123456789012345678901;", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(GalleryTextPlaceholders(c.part), c.galleries) << c.part;
}

class GalleryTextIndexDbTest : public PublishingDbTest {
 protected:
  void Upload(const std::string& fields, const std::string& data, int count = 1, int queue = 1) {
    EXPECT_EQ(PostA("/in", "count=" + std::to_string(count) + "&queue=" + std::to_string(queue) + "&v=1&" + fields +
                               "&data=" + Enc(data)),
              "")
        << fields;
  }
  // Text `id` of the given parts, uploaded as the editor sends them.
  void Text(int id, const std::vector<std::string>& parts) {
    for (size_t q = 0; q < parts.size(); ++q) {
      Upload("t=text&name=T&tmpl=0&id=" + std::to_string(id), parts[q], static_cast<int>(parts.size()),
             static_cast<int>(q) + 1);
    }
  }
  // Deletes the parts of text `id` after `queue` (all of them with 0).
  void Delete(int id, int queue = 0) {
    EXPECT_EQ(PostA("/del", "t=text&mode=text&id=" + std::to_string(id) + "&queue=" + std::to_string(queue)),
              "Delete OK");
  }
  void DeleteAll() { EXPECT_EQ(PostA("/del", "t=text&mode=all&id=0&queue=0"), "Delete OK"); }

  Table Key() { return Rows("select gid, id, queue from gallerytext_a order by 1, 2, 3"); }
  bool Current() {
    return Count("select count(*) from gallerytextlisted_a") == Count("select count(*) from text_a");
  }
  void Rebuild() {
    std::ostringstream out, log;
    TWebM module;
    EXPECT_EQ(module.RebuildSearchIndex("a.example", out, log), 0) << log.str();
  }

  struct Found {
    int64_t text = -1, tmpl = 0, items = 0;
    bool operator==(const Found&) const = default;
  };
  // FindGalleryText of site a's gallery widget, as a request builds it.
  Found Find(int64_t gallery) {
    TWebM module;
    WebRequest request;
    request.host = "a.example";
    module.Context().BeginRequest(request);
    TWebGallery widget(module.Context());
    Found f;
    f.text = widget.gallery.FindGalleryText(gallery, f.tmpl, f.items);
    return f;
  }
  // The text the read of every part names first: lowest part, then lowest
  // text id (the server leaves texts on one part in no order).
  int64_t FirstByScan(int64_t gallery) {
    const Table rows = Rows("select id from text_a where page like '%<#gallery=" + std::to_string(gallery) +
                            ";%' order by queue, id limit 1");
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
  }
  // Find with the key out of use: every part read.
  Found FindByScan(int64_t gallery) {
    db_.Exec("rename table gallerytextlisted_a to gallerytextlisted_off");
    Found f = Find(gallery);
    db_.Exec("rename table gallerytextlisted_off to gallerytextlisted_a");
    return f;
  }
};

// FindItemAt reads a gallery's text, that text's page and the page's names
// in one statement through the key; without the key, or with a key that
// is not current, it reads them one by one as before. Both find the same.
TEST_F(GalleryTextIndexDbTest, AGalleryPageInOneReadAsItsReadsOneByOneFindIt) {
  Upload("t=tmpl&id=3&type=t&name=G", "<data 1=\"1\" 2=\"2\"></data>");
  Upload("t=gallerydetail&id=5&name=G", "101;102;103;104;105;");
  Upload("t=gallerydetail&id=6&name=H", "101;");
  Upload("t=gallerydetail&id=7&name=I", "101;");
  Upload("t=gallerydetail&id=8&name=J", "101;");
  // Gallery 5 in part 2 after gallery 6, on page 30 (two languages) and
  // then page 31; gallery 6 first shown by text 21 (part 1), which is on no
  // page; gallery 7's text links to a page that has no rows; no text shows
  // gallery 8.
  Text(20, {"<p>a</p>", "<#gallery=6;9;><#gallery=5;3;>"});
  Text(21, {"<#gallery=6;3;>"});
  Text(22, {"<#gallery=7;3;>"});
  auto page = [&](int id, const char* lang, const char* name, int text) {
    Upload(
        "t=page&st=n&lg=" + std::string(lang) + "&id=" + std::to_string(id) + "&name=" + Enc(name),
        "<data 6=\"" + std::to_string(text) + "\"></data>");
  };
  page(30, "en", "Garden", 20);
  page(30, "de", "Garten", 20);
  page(31, "en", "Other", 20);
  page(32, "en", "Gone", 22);
  db_.Exec("delete from page_a where id = 32");

  struct At {
    bool found = false;
    std::string gallery, tmpl, page, skip;
    std::optional<std::vector<std::string>> names;
    bool operator==(const At&) const = default;
  };
  auto find_at = [&](TWebGallery& widget, int64_t gallery, int64_t position) {
    At at;
    at.found =
        widget.gallery.FindItemAt(at.gallery, at.tmpl, gallery, position, at.page, at.skip, true);
    if (const auto& names = widget.gallery.PageNames()) {
      at.names.emplace();
      for (const TXnGalleryPageName& n : *names)
        at.names->push_back(n.lang + ":" + n.name + ":" + std::to_string(n.queue));
    }
    return at;
  };
  const std::pair<int64_t, int64_t> asked[] = {{5, 1}, {5, 4}, {5, 5}, {5, 9},
                                               {6, 1}, {7, 1}, {8, 1}, {5, 2}};
  auto find_all = [&](size_t* statements) {
    std::vector<At> found;
    size_t n = 0;
    SetDbStatementObserver([&](std::string_view) { ++n; });
    TWebM module;
    WebRequest request;
    request.host = "a.example";
    module.Context().BeginRequest(request);
    TWebGallery widget(module.Context());
    for (const auto& [gallery, position] : asked)
      found.push_back(find_at(widget, gallery, position));
    SetDbStatementObserver(nullptr);
    if (statements) *statements = n;
    return found;
  };

  size_t keyed_statements = 0;
  const std::vector<At> keyed = find_all(&keyed_statements);
  const std::vector<std::string> garden = {"de:Garten:1", "en:Garden:1"};
  const std::vector<At> expected = {{true, "5", "3", "30", "0", garden},
                                    {true, "5", "3", "30", "2", garden},
                                    {true, "5", "3", "30", "4", garden},
                                    {false, "", "", "", "", std::nullopt},
                                    {true, "6", "3", "", "0", std::nullopt},
                                    {true, "7", "3", "32", "0", std::vector<std::string>{}},
                                    {false, "", "", "", "", std::nullopt},
                                    {true, "5", "3", "30", "0", garden}};
  ASSERT_EQ(keyed.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(keyed[k], expected[k]) << "gallery " << asked[k].first << " at " << asked[k].second;
  }
  // Galleries 5, 6, 7 and 8 read once each; a template per item of a
  // gallery that a text shows (none for gallery 8).
  EXPECT_EQ(keyed_statements, 4u + 7u);

  auto without_names = [](std::vector<At> found) {
    for (At& at : found) at.names.reset();
    return found;
  };
  size_t scan_statements = 0;
  db_.Exec("rename table gallerytextlisted_a to gallerytextlisted_off");
  const std::vector<At> scanned = find_all(&scan_statements);
  db_.Exec("rename table gallerytextlisted_off to gallerytextlisted_a");
  EXPECT_EQ(scanned, without_names(keyed)) << "without the key: the names are read with the page";
  EXPECT_GT(scan_statements, keyed_statements);

  // A part the text table lacks.
  db_.Exec("insert into gallerytextlisted_a (id, queue) values (999, 1)");
  EXPECT_EQ(find_all(nullptr), without_names(keyed)) << "a key that is not current is not read";
}

TEST_F(GalleryTextIndexDbTest, UploadsAndDeletesKeepTheRowsOfEachPlaceholder) {
  struct Step {
    const char* what;
    std::function<void()> run;
    Table key;
  };
  const std::vector<Step> steps = {
      {"two placeholders in one part", [&] { Text(20, {"<#gallery=5;3;><p>x</p><#gallery=7;1;>"}); },
       {{"5", "20", "1"}, {"7", "20", "1"}}},
      {"a placeholder in part 2", [&] { Text(21, {"<p>first</p>", "<div><#gallery=5;3;></div>"}); },
       {{"5", "20", "1"}, {"5", "21", "2"}, {"7", "20", "1"}}},
      {"55 is not 5, quoted and malformed name nothing",
       [&] { Text(22, {"<#gallery=55;3;> <#gallery=\"6\";3;> <#gallery=6> <#gallery=06;1;>"}); },
       {{"5", "20", "1"}, {"5", "21", "2"}, {"7", "20", "1"}, {"55", "22", "1"}}},
      {"re-upload without the placeholder", [&] { Text(20, {"<#gallery=7;1;>"}); },
       {{"5", "21", "2"}, {"7", "20", "1"}, {"55", "22", "1"}}},
      {"re-upload with fewer parts", [&] { Text(21, {"<p>only</p>"}); }, {{"7", "20", "1"}, {"55", "22", "1"}}},
      {"a delete of galleries sent for the texts deletes no text part",
       [&] { EXPECT_EQ(PostA("/del", "t=text&mode=gallery&id=20&queue=0"), "Delete OK"); },
       {{"7", "20", "1"}, {"55", "22", "1"}}},
      {"delete of the text", [&] { Delete(20); }, {{"55", "22", "1"}}},
      {"delete of every text", [&] { DeleteAll(); }, {}},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(Key(), s.key) << s.what;
    EXPECT_TRUE(Current()) << s.what;
    for (int64_t gallery : {5, 6, 7, 55}) {
      EXPECT_EQ(Find(gallery).text, FirstByScan(gallery)) << s.what << ", gallery " << gallery;
    }
  }
}

TEST_F(GalleryTextIndexDbTest, TheTextOfAGalleryWithItsTemplateAndItemCount) {
  Upload("t=gallerydetail&id=5&name=G", "101;102;103;");
  Text(20, {"<p>a</p>", "<#gallery=4;2;> <#gallery=5;3;>"});
  Text(21, {"<#gallery=5;8;>"});
  EXPECT_EQ(Find(5), (Found{21, 8, 3})) << "part 1 before part 2";
  EXPECT_EQ(Find(4), (Found{20, 2, 0}));
  EXPECT_EQ(Find(9), (Found{-1, 0, 0}));
  EXPECT_EQ(FindByScan(5), Find(5));

  // Two texts on the same part: the key names the lower id, where reading
  // every part named whichever the server met first.
  Text(19, {"<#gallery=5;6;>"});
  EXPECT_EQ(Find(5), (Found{19, 6, 3}));
  const Found scanned = FindByScan(5);
  EXPECT_TRUE(scanned.text == 19 || scanned.text == 21) << scanned.text;

  // The key is what is read while current: a row taken out behind its back
  // hides its text.
  db_.Exec("delete from gallerytext_a where gid = 5 and id = 19");
  EXPECT_EQ(Find(5), (Found{21, 8, 3}));
}

TEST_F(GalleryTextIndexDbTest, RandomUploadsAndDeletesKeepTheKeyEqualToARebuild) {
  const char* const pieces[] = {"<#gallery=5;3;>", "<#gallery=55;1;>", "<#gallery=6;2;>", "<#gallery=\"5\";3;>",
                                "<#gallery=05;1;>", "<#gallery=7;", "<p>words</p>", "<#gallery=0;4;>",
                                "<#gallery=5>"};
  std::mt19937 rng(20261215);
  auto part = [&] {
    std::string out;
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) out += pieces[rng() % std::size(pieces)];
    return out;
  };
  for (int step = 0; step < 150; ++step) {
    const int id = 20 + static_cast<int>(rng() % 10);
    switch (rng() % 8) {
      case 0:
      case 1:
      case 2:
        Text(id, {part()});
        break;
      case 3:
      case 4:
        Text(id, {part(), part(), part()});
        break;
      case 5:
        Text(id, {part(), part()});
        break;
      case 6:
        Delete(id, static_cast<int>(rng() % 3));
        break;
      default:
        if (rng() % 10 == 0) DeleteAll();
        break;
    }
  }
  ASSERT_GT(Count("select count(*) from text_a"), 5);
  const Table kept = Key();
  EXPECT_GT(kept.size(), 5u);
  EXPECT_EQ(Rows("select id, queue from gallerytextlisted_a order by 1, 2"),
            Rows("select id, queue from text_a order by 1, 2"))
      << "every part listed";
  for (int64_t gallery : {0, 5, 6, 7, 55}) {
    const Found keyed = Find(gallery);
    EXPECT_EQ(keyed.text, FirstByScan(gallery)) << gallery;
    const Found scanned = FindByScan(gallery);
    if (scanned.text == keyed.text) {
      EXPECT_EQ(scanned, keyed) << gallery;
    }
  }
  Rebuild();
  EXPECT_EQ(Key(), kept);
  EXPECT_TRUE(Current());
}

TEST_F(GalleryTextIndexDbTest, AnOlderSiteFindsTheTextAsBeforeUntilTheRebuild) {
  db_.Exec("drop table gallerytext_a, gallerytextlisted_a");
  Upload("t=gallerydetail&id=5&name=G", "101;102;");
  Text(20, {"<p>a</p>", "<div><#gallery=5;3;></div>"});
  Text(21, {"<#gallery=6;2;>"});
  Delete(21);
  EXPECT_EQ(Find(5), (Found{20, 3, 2}));
  EXPECT_EQ(Find(6).text, -1);

  std::vector<std::string> statements;
  SetDbStatementObserver([&](std::string_view sql) { statements.emplace_back(sql); });
  TWebM module;
  WebRequest request;
  request.host = "a.example";
  module.Context().BeginRequest(request);
  TWebGallery widget(module.Context());
  int64_t tmpl = 0;
  widget.gallery.FindGalleryText(5, tmpl);
  widget.gallery.FindGalleryText(5, tmpl);
  SetDbStatementObserver(nullptr);
  size_t keyed = 0;
  for (const std::string& sql : statements) keyed += sql.find("gallerytext_a") != std::string::npos;
  EXPECT_EQ(keyed, 1u) << "the missing key is asked for once per request";

  Rebuild();
  EXPECT_EQ(Key(), (Table{{"5", "20", "2"}}));
  EXPECT_TRUE(Current());
  EXPECT_EQ(Find(5), (Found{20, 3, 2}));
}

TEST_F(GalleryTextIndexDbTest, AFailedStepLeavesTheTextFoundByReadingEveryPart) {
  Text(20, {"<#gallery=5;3;>"});
  db_.Exec("create trigger gallerytext_a_fails before insert on gallerytext_a for each row "
           "signal sqlstate '45000' set message_text = 'disk full'");
  Text(21, {"<p>now</p>", "<#gallery=6;3;>"});
  EXPECT_EQ(Count("select count(*) from gallerytextlisted_a where id = 21 and queue = 2"), 0) << "off the list";
  EXPECT_FALSE(Current());
  EXPECT_EQ(Find(6).text, 21) << "found although its row is missing";
  EXPECT_EQ(Find(5).text, 20);

  db_.Exec("drop trigger gallerytext_a_fails");
  Text(21, {"<p>now</p>", "<#gallery=6;3;>"});
  EXPECT_TRUE(Current());
  EXPECT_EQ(Key(), (Table{{"5", "20", "1"}, {"6", "21", "2"}}));
  EXPECT_EQ(Find(6).text, 21);
}

}  // namespace
}  // namespace lumen
