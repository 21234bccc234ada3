#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

class TXnRun;

// Which stored text parts show which gallery: a row (gallery, text, part) in
// gallerytext for every "<#gallery=N;" that a part of the text table holds,
// so that finding the text that shows a gallery reads a key instead of the
// markup of every text.
//
// The tables are MyISAM: nothing is atomic. gallerytextlisted lists the text
// parts whose rows are written; a part leaves it before it changes and comes
// back once its rows are written. The key is trusted only while the list
// holds as many parts as the text table (MyISAM keeps both counts at hand);
// otherwise, or without the tables, the text is found by reading every part
// until "lumgate --rebuild-search-index" runs.

// The galleries a text part names with "<#gallery=" + digits + ";", each
// once in the order first met: exactly the ids G whose "<#gallery=G;" the
// part holds byte for byte. Digits with a leading zero, or past what an id
// holds, name nothing an id is written as.
std::vector<int64_t> GalleryTextPlaceholders(std::string_view part);

class TGalleryTextIndex {
 public:
  // `suffix` is the site's table suffix.
  TGalleryTextIndex(TXnRun& run, std::string suffix);

  // Before the text part (id, queue) changes: off the list.
  void Unlist(int64_t id, int64_t queue);
  // The part's galleries as the text table holds it now; listed again only
  // when every statement succeeded.
  void Refresh(int64_t id, int64_t queue);

  // Statements that drop the rows and listing of parts the text table no
  // longer has, after text parts were deleted; `id` limits them to one
  // text's parts.
  static std::vector<std::string> OrphanStatements(const std::string& suffix, std::optional<int64_t> id);

  // The whole key again from the text table, its tables created first when
  // the site has none. False when a statement failed; the parts not yet
  // listed then keep the text found by reading every part.
  bool Rebuild();

  // One read of the parts that show gallery `gallery` and of the count of
  // its items from `detail_table`: rows (text id, part, null, order) and one
  // row (null, null, count, null) first. Through the key when it is
  // current (ordered by part, then text id); otherwise by reading every
  // part as before (ordered by part only). Fails where the key's tables
  // are missing.
  static std::string FindStatement(const std::string& suffix, const std::string& detail_table, int64_t gallery);

  // One read of what a link to the page that shows gallery `gallery`
  // needs, in rows (kind, a, b, markup, name, language, part) that come in
  // no order; the rows after the first stand only while the key is
  // current:
  //   (0, the count of its items in `detail_table`, 1 when the key is
  //       current else 0);
  //   (1, the first text that shows it by the key, by part then text id;
  //       null when none);
  //   (2, part, null, markup) of each part of that text;
  //   (3, link id, page) of each link of that text in `used_table` that
  //       `used_condition` (" and ..." over its columns, or empty) keeps,
  //       with the page's name, language and part: a row per name part,
  //       one row of nulls for a page without rows.
  // Fails where the key's tables are missing.
  static std::string FindPageStatement(const std::string& suffix, const std::string& detail_table,
                                       const std::string& used_table,
                                       const std::string& used_condition, int64_t gallery);

 private:
  TXnRun& run_;
  std::string suffix_;
};

}  // namespace lumen
