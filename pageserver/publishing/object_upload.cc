/*
 * Turns one uploaded part into SQL with the help of a table that lists, for each kind, its
 * columns, the source of their values and the key that finds the row. StorePart prepares all the
 * values, drops surplus parts, then updates or inserts the row and brings dependent rows up to
 * date. UploadInputAction hands gallery details and user statuses to functions of their own, and
 * indexes pages and texts for search once StorePart has returned true. Both actions stop at once
 * when BeginPublishing refuses the request.
 */
#include "pageserver/publishing/object_upload.h"

#include <optional>
#include <vector>

#include "foundation/field_language.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/publishing/publishing_preamble.h"
#include "pageserver/publishing/upload_follow_up.h"
#include "pageserver/publishing/upload_text_index.h"
#include "pageserver/request/gallery_text_index.h"
#include "pageserver/request/search_index.h"

namespace lumen {
namespace {

// Where a column's value comes from.
enum class Source {
  kId, kName, kData, kQueue, kVersion, kLastModif, kStat, kLang, kFline,
  // kSiteStrucS is worked out from the part's data by SiteStrucSettings, not copied from a field
  // as kS is; kOne is the constant 1.
  kMetaKind, kMetaAttr, kType, kS, kMime, kLanguage, kSiteStrucS, kOne,
};

// Which columns find the row of a part.
enum class Key { kIdQueue, kIdQueueLang, kIdOnly };

struct Column {
  const char* name;
  Source source;
  // False exactly for the columns of the kind's key (id, queue, lang): the update finds the row by
  // them, so they already hold the right values.
  bool updated;  // also set when the row exists
};

// `key` and `columns` must agree: a column that the key compares has to be listed here too, or an
// inserted row would not be found again by the next upload.
struct KindColumns {
  TTableKind kind;
  Key key;
  std::vector<Column> columns;  // in insert order
};

// The columns every kind stores, in the order of its insert.
const std::vector<KindColumns>& KindTable() {
  using S = Source;
  // Built once on the first call and kept for the life of the program, so the pointers that
  // ColumnsOf returns stay valid. A source added to a kind becomes required for it: a part that
  // lacks the value is refused as a whole.
  static const std::vector<KindColumns> table = {
      {kKindPict, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"pict", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}, {"s", S::kS, true}}},
      {kKindWebObject, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"mimetype", S::kMime, true},
        {"object", S::kData, true}, {"queue", S::kQueue, false}, {"v", S::kVersion, true},
        {"s", S::kS, true}, {"language", S::kLanguage, true}}},
      {kKindPage, Key::kIdQueueLang,
       {{"id", S::kId, false}, {"lastmodif", S::kLastModif, true}, {"name", S::kName, true},
        {"page", S::kData, true}, {"queue", S::kQueue, false}, {"v", S::kVersion, true},
        {"stat", S::kStat, true}, {"lang", S::kLang, false}}},
      {kKindText, Key::kIdQueue,
       {{"id", S::kId, false}, {"lastmodif", S::kLastModif, true}, {"name", S::kName, true},
        {"page", S::kData, true}, {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindMenuStruc, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"menu", S::kData, true},
        {"fline", S::kFline, true}, {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindMenuTmpl, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"menutmpl", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindSearchTmpl, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"searchtml", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindSiteStruc, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"sitestruc", S::kSiteStrucS, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}, {"type", S::kType, true}}},
      {kKindMeta, Key::kIdQueue,
       {{"id", S::kId, false}, {"kind", S::kMetaKind, true}, {"attr", S::kMetaAttr, true},
        {"name", S::kName, true}, {"meta", S::kData, true}, {"queue", S::kQueue, false},
        {"v", S::kVersion, true}}},
      {kKindLinks, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"links", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindBack, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"back", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindSearchField, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"searchfield", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindCharLang, Key::kIdOnly, {{"id", S::kId, false}, {"chars", S::kData, true}}},
      {kKindTextTmpl, Key::kIdQueue,
       {{"id", S::kId, false}, {"lastmodif", S::kLastModif, true}, {"name", S::kName, true},
        {"page", S::kData, true}, {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindGalleryName, Key::kIdOnly,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"v", S::kVersion, true},
        {"r", S::kOne, true}}},
      {kKindTmpl, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"tmpl", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}, {"type", S::kType, true}}},
      {kKindFormAction, Key::kIdQueue,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"formaction", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}}},
      {kKindVotesField, Key::kIdQueueLang,
       {{"id", S::kId, false}, {"name", S::kName, true}, {"votesfield", S::kData, true},
        {"queue", S::kQueue, false}, {"v", S::kVersion, true}, {"lang", S::kLang, false}}},
  };
  return table;
}

// Null for kinds that have no entry, such as gallery details and users, which are stored by other
// functions.
const KindColumns* ColumnsOf(TTableKind kind) {
  for (const KindColumns& k : KindTable()) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

// Passes a missing number on as nullopt instead of a default, which makes StorePart refuse the
// part.
std::optional<std::string> Number(const std::optional<int64_t>& n) {
  if (!n) return std::nullopt;
  return std::to_string(*n);
}

// The SQL text of one column value; nullopt when the request lacks it.
std::optional<std::string> ValueOf(TWebContext& context, const TUploadRequest& part, Source source) {
  TXnRun& run = context.XnRun();
  switch (source) {
    case Source::kId: return Number(part.id);
    case Source::kQueue: return Number(part.queue);
    case Source::kVersion: return Number(part.version);
    case Source::kFline: return Number(part.fline);
    // The statements put no quotes around values, so text must come from GetEscapeString ready for
    // use. An empty name is a value like any other; only the numbers and the language can be
    // missing.
    case Source::kName: return run.GetEscapeString(part.name);
    case Source::kData: return run.GetEscapeString(part.data);
    // The time of storing on the server, not a time the upload names.
    case Source::kLastModif: return std::to_string(context.GetServerNow());
    case Source::kStat: return run.GetEscapeString(part.st);
    case Source::kLang:
      // Only kinds with a language column get here, and for them a part without a language is
      // refused.
      if (!part.lang) return std::nullopt;
      return run.GetEscapeString(*part.lang);
    case Source::kMetaKind: return run.GetEscapeString(part.meta_kind);
    case Source::kMetaAttr: return run.GetEscapeString(part.meta_attr);
    case Source::kType: return run.GetEscapeString(part.type);
    case Source::kS: return run.GetEscapeString(part.s);
    case Source::kMime: return run.GetEscapeString(part.mime);
    case Source::kLanguage: return run.GetEscapeString(part.language);
    case Source::kSiteStrucS: return run.GetEscapeString(SiteStrucSettings(context, part.data));
    case Source::kOne: return std::string("1");
  }
  return std::nullopt;
}

// "id = .. and queue = .." (and the language) for the part's key.
std::optional<std::string> KeyCondition(TWebContext& context, const TUploadRequest& part, Key key) {
  // Id 12 and queue 3 give "id = 12 and queue = 3". A kind with kIdOnly returns before the queue
  // is looked at, so its upload may leave the queue out.
  if (!part.id) return std::nullopt;
  std::string where = "id = " + std::to_string(*part.id);
  if (key == Key::kIdOnly) return where;
  if (!part.queue) return std::nullopt;
  where += " and queue = " + std::to_string(*part.queue);
  if (key == Key::kIdQueueLang) {
    if (!part.lang) return std::nullopt;
    where += " and lang = " + context.XnRun().GetEscapeString(*part.lang);
  }
  return where;
}

// Reads part.id without a test, because StorePart has already refused a part without an id in
// KeyCondition. The details of a gallery are cleared only when its name row was there before this
// upload.
void StoreDerivedRows(TWebContext& context, const TUploadRequest& part, bool updated) {
  if (part.kind == kKindSiteStruc) StoreSiteStrucRows(context, part);
  if (part.kind == kKindGalleryName && updated) {
    context.XnRun().ExecSQL("delete from gallerydetail" + context.Frame().suffix +
                           " where idf = " + std::to_string(*part.id));
  }
}

}  // namespace

// With id 12 and a count of 3, parts 1 to 3 stay and the statements delete those with queue > 3.
// They only work in the order given, so the caller has to run them from first to last.
std::vector<std::string> SurplusPartsStatements(const std::string& suffix, const TUploadRequest& part) {
  const KindColumns* columns = ColumnsOf(part.kind);
  if (!columns || columns->key == Key::kIdOnly || !part.StartsObject() || !part.id) return {};
  const std::string table = std::string(TableName(part.kind)) + suffix;
  const std::string id = std::to_string(*part.id);
  // Read without a test of its own: StartsObject() being true has to mean that the count is
  // present.
  const std::string count = std::to_string(*part.count);
  std::string parts = "delete from " + table + " where id = " + id + " and queue > " + count;
  if (columns->key == Key::kIdQueueLang) {
    if (!part.lang) return {};
    // The code is one of the language list's own: letters only.
    parts += " and lang = '" + *part.lang + "'";
  }
  std::vector<std::string> out;
  // The parts leave the list of the gallery key before they go, so that
  // the key is never trusted while it names them.
  const std::string surplus = " where id = " + id + " and queue > " + count;
  if (part.kind == kKindText) out.push_back("delete from gallerytextlisted" + suffix + surplus);
  out.push_back(parts);
  if (part.kind == kKindText) out.push_back("delete from gallerytext" + suffix + surplus);
  // Marks the end of the deletes on the object's own tables, so that the test below can tell
  // whether search rows are deleted as well.
  const size_t own = out.size();
  const std::string search = "delete from search" + suffix + " where id = " + id;
  if (part.kind == kKindText) out.push_back(search + " and mode = 't' and queue > " + count);
  // A page's title rows go once no language has the part any more.
  if (part.kind == kKindPage) {
    // Runs after the parts are deleted, so max(queue) covers what is left in all languages. If
    // another language still has 5 parts, title rows up to 5 stay even when this upload has only
    // 3. With no parts left coalesce gives 0, and all rows numbered from 1 go.
    out.push_back(search + " and mode = 'p' and queue > (select coalesce(max(queue), 0) from " + table +
                  " where id = " + id + ")");
  }
  if (out.size() > own) {
    // Placed last so that the orphan clean-up sees the search table without the rows deleted
    // above.
    for (std::string& sql : TSearchIndex::OrphanStatements(suffix, *part.id)) out.push_back(std::move(sql));
  }
  return out;
}

bool StorePart(TWebContext& context, const TUploadRequest& part) {
  const KindColumns* columns = ColumnsOf(part.kind);
  if (!columns) return false;
  std::optional<std::string> where = KeyCondition(context, part, columns->key);
  if (!where) return false;
  // Three texts built side by side: names and values for an insert, sets for an update. For the
  // "charlang" kind the names become "id,chars", while sets holds only the chars assignment.
  std::string names, values, sets;
  for (const Column& c : columns->columns) {
    std::optional<std::string> value = ValueOf(context, part, c.source);
    // The loop finishes before the first write below, so a missing field refuses the part while
    // its table is still unchanged.
    if (!value) return false;
    names += (names.empty() ? "" : ",") + std::string(c.name);
    values += (values.empty() ? "" : ",") + *value;
    if (c.updated) sets += (sets.empty() ? "" : ", ") + std::string(c.name) + " = " + *value;
  }
  const std::string table = std::string(TableName(part.kind)) + context.Frame().suffix;
  TXnRun& run = context.XnRun();
  // Runs before the row is written. Since only queues above the new count are deleted, a first
  // part within that count is not touched.
  for (const std::string& sql : SurplusPartsStatements(context.Frame().suffix, part)) run.ExecSQL(sql);
  if (part.kind == kKindText) LinkTextTemplate(context, part);
  // The galleries a text part names are keyed from what the table holds
  // once it is written; the part is off the key's list meanwhile.
  std::optional<TGalleryTextIndex> galleries;
  // Texts use the kIdQueue key, so KeyCondition has already made sure that id and queue are
  // present. For other kinds `galleries` stays empty and the refresh below is skipped.
  if (part.kind == kKindText) {
    galleries.emplace(run, context.Frame().suffix);
    galleries->Unlist(*part.id, *part.queue);
  }
  // Any row of the key is updated; only a missing one is inserted, so that
  // a part sent twice never stands twice.
  std::unique_ptr<MysqlResult> rows = run.ReadRows("select id from " + table + " where " + *where);
  const bool exists = rows && rows->RowCount() > 0;
  if (exists) {
    run.ExecSQL("update " + table + " set " + sets + " where " + *where);
  } else {
    run.ExecSQL("insert into " + table + " (" + names + ") values (" + values + ")");
  }
  if (galleries) galleries->Refresh(*part.id, *part.queue);
  // Needs to know whether the row existed before the write, which can no longer be told from the
  // table at this point.
  StoreDerivedRows(context, part, exists);
  return true;
}

void UploadInputAction(TWebContext& context, const WebRequest& request, WebResponse&) {
  if (!BeginPublishing(context, request)) return;
  const TUploadRequest part = ReadUploadRequest(request.content_fields);
  if (!IsUploadKind(part.kind)) return;
  // These two kinds have no entry in KindTable, so they must branch off here; StorePart would
  // return false for them.
  if (part.kind == kKindGalleryDetail) {
    StoreGalleryDetail(context, part);
    return;
  }
  if (part.kind == kKindUsers) {
    StoreUserStatus(context, part);
    return;
  }
  if (!StorePart(context, part)) return;
  if (part.kind != kKindPage && part.kind != kKindText) return;
  // Works on a copy: the table keeps the data with its placeholders, and only the search index
  // gets the text without them.
  const std::string data = RemovePlaceholders(context.XnTagPRClear(), part.data, {"#css"});
  if (part.kind == kKindPage) {
    // The fallback for the language is not reached in practice, since StorePart refuses a page
    // without one.
    IndexUploadedPage(context, part, data, part.name, XnFieldStringToLanguage(part.lang.value_or("")));
  } else {
    IndexUploadedText(context, part, data);
  }
}

void UploadWebObjectAction(TWebContext& context, const WebRequest& request, WebResponse&) {
  if (!BeginPublishing(context, request)) return;
  const TUploadRequest part = ReadUploadRequest(request.content_fields);
  // StorePart would accept any kind in its table, so this test is what limits the action to web
  // objects.
  if (part.kind != kKindWebObject) return;
  StorePart(context, part);
}

}  // namespace lumen
