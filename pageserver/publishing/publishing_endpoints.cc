/*
 * Answers the publishing requests that check the password, list a table, delete rows and set the
 * index page or favicon. Except for the password check, each action begins with BeginPublishing
 * and then maps the posted table name to a kind; an unknown name ends the request before it can
 * become part of a statement. A delete is first planned as a list of statements, and the clean-up
 * of gallery keys is derived from their text, so the wording of those statements matters. The
 * clean-up of search and link rows follows last.
 */
#include "pageserver/publishing/publishing_endpoints.h"

#include "foundation/hex_runtime.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/publishing/publishing_preamble.h"
#include "pageserver/request/search_index.h"

namespace lumen {
namespace {

// Downloadable file types that "/sel" lists for mime "webobj", in this order.
constexpr const char* kDownloadableTypes[] = {
    "application/x-shockwave-flash", "application/pdf", "application/zip",
    "application/msword", "application/vnd.ms-excel", "application/vnd.ms-powerpoint",
    "text/rtf", "text/plain"};

// Delete commands that select web objects by MIME type.
struct MimeCommand {
  const char* word;  // single form; the "all" form is "all" + word
  // Goes between single quotes in the delete statement without escaping, so an entry must not
  // contain a quote.
  const char* mimetype;
};
constexpr MimeCommand kMimeCommands[] = {
    {"flash", "application/x-shockwave-flash"},
    {"pdf", "application/pdf"},
    {"zip", "application/zip"},
    {"msword", "application/msword"},
    {"excel", "application/vnd.ms-excel"},
    {"powerpoint", "application/vnd.ms-powerpoint"},
    {"rtf", "text/rtf"},
    {"plain", "text/plain"},
    {"css", "text/css"},
    {"misc", "misc"},
    {"fav", "image/x-icon"},
};

std::string Num(int64_t n) { return std::to_string(n); }

// The listing select of a kind; nullopt when the request cannot be listed.
std::optional<std::string> ListingSql(TWebContext& context, TTableKind kind, const std::string& table,
                                      const WebFields& fields) {
  const std::string& suffix = context.Frame().suffix;
  TXnRun& run = context.XnRun();
  const std::string mime = fields.Value("mime");
  switch (kind) {
    case kKindWebObject: {
      std::string where;
      // "webobj" stands for all the downloadable types together. The parentheses keep the "or"
      // terms in one group; without them "and queue = 1" would apply to the last type only.
      if (mime == "webobj") {
        for (const char* type : kDownloadableTypes) {
          where += where.empty() ? "(mimetype = " : " or mimetype = ";
          where += run.GetEscapeString(type);
        }
        where += ")";
      } else {
        where = "mimetype = " + run.GetEscapeString(mime);
      }
      // Part 1 stands for the whole object, so an object stored in several parts is listed once.
      return "select id, name, v from webobject" + suffix + " where " + where + " and queue = 1";
    }
    case kKindPage:
    case kKindVotesField: {
      // Pages and poll fields are listed for one language at a time, and without a usable code
      // there is no listing.
      std::optional<std::string> lg = LanguageCodeField(fields, "lg");
      if (!lg) return std::nullopt;
      return "select id, name, v from " + table + suffix + " where queue = 1 and lang = " +
             run.GetEscapeString(*lg);
    }
    case kKindIndexPage:
      return "select id, lang from indexpage" + suffix;
    case kKindMenuStruc:
    case kKindMenuTmpl:
      return "select id, name, v from " + table + suffix;
    case kKindSiteStruc:
    case kKindTmpl:
      // For these two kinds the "mime" field carries the value of the type column.
      return "select id, name, v from " + table + suffix + " where type = " + run.GetEscapeString(mime) +
             " and queue = 1";
    case kKindCharLang:
      return "select id, chars from charlang" + suffix;
    case kKindGalleryDetail:
      // The gallery names stand for their detail rows.
      return "select id, name, v from galleryname" + suffix;
    case kKindFavicon:
      return "select favicon from indexpage" + suffix;
    case kKindUsers:
      return "select id, login, v from users" + suffix;
    default:
      return "select id, name, v from " + table + suffix + " where queue = 1";
  }
}

std::string ListingReply(TTableKind kind, const MysqlResult& rows) {
  std::string reply;
  if (rows.RowCount() == 0) return reply;
  // Uses the first row only: page id 5 with language 1 gives "Z5X1Z".
  if (kind == kKindIndexPage) return "Z" + rows.Value(0, 0) + "X" + rows.Value(0, 1) + "Z";
  if (kind == kKindFavicon) return "Z" + rows.Value(0, 0) + "Z";
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    reply += rows.Value(r, 0);
    reply += 'X';
    // Hex digits contain neither X nor Y, so a name cannot be mistaken for a separator. A row with
    // id 12 and version 3 reads 12X, the name in hex, X3Y.
    reply += TXnHexRuntime::StringToHex(rows.Value(r, 1));
    // The "charlang" listing selects two columns, so there is no third value to read.
    if (kind != kKindCharLang) {
      reply += 'X';
      reply += rows.Value(r, 2);
    }
    reply += 'Y';
  }
  return reply;
}

// The search and link rows that go with deleted pages and texts; nothing
// for other tables, or when a single delete lacks its numbers.
std::vector<std::string> CleaningStatements(const std::string& suffix, const std::string& table,
                                            const std::string& mode, std::optional<int64_t> id,
                                            std::optional<int64_t> queue) {
  const bool page = table == "page";
  if (!page && table != "text") return {};
  const std::string search = "delete from search" + suffix + " where mode = '" + (page ? "p" : "t") + "'";
  if (mode == "all") {
    std::vector<std::string> out{search};
    // Rows labelled "tmpltext" stay, even when all pages are deleted.
    if (page) out.push_back("delete from used" + suffix + " where label <> 'tmpltext'");
    for (std::string& sql : TSearchIndex::OrphanStatements(suffix, std::nullopt)) out.push_back(std::move(sql));
    return out;
  }
  if (!id || !queue) return {};
  // Uses the same bound as the delete of the parts: id 12 with queue 3 keeps the search rows of
  // parts 1 to 3.
  std::vector<std::string> out{search + " and id = " + Num(*id) + " and queue > " + Num(*queue)};
  if (page) out.push_back("delete from used" + suffix + " where did = " + Num(*id));
  for (std::string& sql : TSearchIndex::OrphanStatements(suffix, *id)) out.push_back(std::move(sql));
  return out;
}

// The same deletes of text parts on the key of the galleries they name
// (`table` "gallerytextlisted" or "gallerytext"), for each statement of
// `deletes` that deletes text parts: the list is emptied before the parts
// go, so that the key is never trusted while it names parts that are gone,
// and the rows after.
std::vector<std::string> GalleryKeyStatements(const std::string& suffix, const std::vector<std::string>& deletes,
                                              const std::string& table) {
  const std::string text = "delete from text" + suffix;
  std::vector<std::string> out;
  for (const std::string& sql : deletes) {
    // Matches the exact text that DeleteStatements produces, so a change of wording there must be
    // made here too. With suffix "_a" and table "gallerytext", "delete from text_a where id = 12
    // and queue > 0" becomes "delete from gallerytext_a where id = 12 and queue > 0". The words
    // after the table name also keep longer table names that start with "text" from matching.
    if (sql == text || sql.rfind(text + " where id = ", 0) == 0) {
      out.push_back("delete from " + table + suffix + sql.substr(text.size()));
    }
  }
  return out;
}

}  // namespace

void PublishPassAction(TWebContext& context, const WebRequest& request, WebResponse& response) {
  // Checks the password directly instead of through BeginPublishing, because a refusal has to be
  // reported here and not end in silence.
  const bool ok = CheckSitePass(context, request.content_fields.Value("ps"), request.host);
  response.SetContent(ok ? "PSW" : "FAILED");
}

void PublishSelectAction(TWebContext& context, const WebRequest& request, WebResponse& response) {
  if (!BeginPublishing(context, request)) return;
  const std::string table = request.content_fields.Value("id");
  const TTableKind kind = GetTableKind(table);
  if (kind == kKindNone) return;
  std::optional<std::string> sql = ListingSql(context, kind, table, request.content_fields);
  if (!sql) return;
  std::string reply;
  // A failed read leaves the reply empty, and the empty reply is still counted and sent.
  if (std::unique_ptr<MysqlResult> rows = context.XnRun().ReadRows(*sql)) reply = ListingReply(kind, *rows);
  ReplyCounted(context, response, std::move(reply));
}

// Returns nullopt when the command lacks a number it needs; the caller then runs nothing and
// reports an error. The order of the tests matters, since the last return takes any mode not
// recognised before it as a delete by id and queue.
std::optional<std::vector<std::string>> DeleteStatements(TWebContext& context, TTableKind kind,
                                                         const std::string& table,
                                                         const std::string& mode,
                                                         std::optional<int64_t> id,
                                                         std::optional<int64_t> queue) {
  const std::string& suffix = context.Frame().suffix;
  const std::string target = "delete from " + table + suffix;
  // "allpdf" gives the rest "pdf"; plain "all" leaves it empty.
  const bool all_form = mode.rfind("all", 0) == 0;
  const std::string rest = all_form ? mode.substr(3) : std::string();
  using Statements = std::vector<std::string>;
  // Deletes the parts above `queue`: with 0 all parts numbered from 1 go, with 3 the first three
  // stay. The head must end in "where" or "and".
  auto by_id_and_queue = [&](const std::string& head) -> std::optional<Statements> {
    if (!id || !queue) return std::nullopt;
    return Statements{head + " id = " + Num(*id) + " and queue > " + Num(*queue)};
  };

  if (mode == "all") return Statements{target};
  for (const MimeCommand& c : kMimeCommands) {
    // "allpdf" uses this condition alone and deletes every PDF; "pdf" with id 7 and queue 0 adds
    // "and id = 7 and queue > 0".
    const std::string where = target + " where mimetype = '" + c.mimetype + "'";
    if (all_form && rest == c.word) return Statements{where};
    if (mode == c.word) return by_id_and_queue(where + " and");
  }
  // The gallery modes name their two tables themselves and ignore the posted one. Detail rows
  // point to their gallery through idf, so both tables are cleared together.
  if (mode == "allgallery") {
    return Statements{"delete from galleryname" + suffix, "delete from gallerydetail" + suffix};
  }
  if (mode == "gallery") {
    if (!id) return std::nullopt;
    return Statements{"delete from galleryname" + suffix + " where id = " + Num(*id),
                      "delete from gallerydetail" + suffix + " where idf = " + Num(*id)};
  }
  // Templates are left out because their "all" modes name a template type: "allsitestruc" on the
  // template table must delete templates of that type, not site structures.
  if (kind != kKindTmpl) {
    for (const char* type : {"sitestruc", "htmlmenu"}) {
      if (mode == std::string("all") + type) {
        return Statements{"delete from sitestruc" + suffix + " where type = '" + type + "'",
                          "delete from sitestrucd" + suffix + " where type = '" + type + "'"};
      }
    }
    // This table has no queue column, so the id alone selects the row.
    if (kind == kKindCharLang) {
      if (!id) return std::nullopt;
      return Statements{target + " where id = " + Num(*id)};
    }
    return by_id_and_queue(target + " where");
  }
  // Any word after "all" is taken as a type and escaped, since it comes straight from the request.
  if (!rest.empty()) return Statements{target + " where type = " + context.XnRun().GetEscapeString(rest)};
  return by_id_and_queue(target + " where");
}

void PublishDeleteAction(TWebContext& context, const WebRequest& request, WebResponse& response) {
  if (!BeginPublishing(context, request)) return;
  const WebFields& fields = request.content_fields;
  const std::string table = fields.Value("t");
  const TTableKind kind = GetTableKind(table);
  if (kind == kKindNone) return;
  const std::string mode = fields.Value("mode");
  const std::optional<int64_t> id = NumberField(fields, "id");
  const std::optional<int64_t> queue = NumberField(fields, "queue");

  std::optional<std::vector<std::string>> statements = DeleteStatements(context, kind, table, mode, id, queue);
  if (!statements) {
    response.SetContent("Delete Error");
    return;
  }
  const std::string& suffix = context.Frame().suffix;
  // Has to run before the main deletes, so that the list no longer names the parts when they
  // disappear.
  for (const std::string& sql : GalleryKeyStatements(suffix, *statements, "gallerytextlisted")) {
    context.XnRun().ExecSQL(sql);
  }
  bool ok = true;
  // ExecSQL stands before "&& ok" so that the remaining statements still run after one has failed;
  // a single failure is enough for the error reply.
  for (const std::string& sql : *statements) ok = context.XnRun().ExecSQL(sql) && ok;
  response.SetContent(ok ? "Delete OK" : "Delete Error");
  // The reply is already set, so the results of this and the following clean-up do not change it.
  for (const std::string& sql : GalleryKeyStatements(suffix, *statements, "gallerytext")) {
    context.XnRun().ExecSQL(sql);
  }
  for (const std::string& sql : CleaningStatements(suffix, table, mode, id, queue)) {
    context.XnRun().ExecSQL(sql);
  }
}

void PublishSetIndexAction(TWebContext& context, const WebRequest& request, WebResponse& response) {
  if (!BeginPublishing(context, request)) return;
  const WebFields& fields = request.content_fields;
  const TTableKind kind = GetTableKind(fields.Value("t"));
  if (kind != kKindIndexPage && kind != kKindFavicon) return;
  const std::string& suffix = context.Frame().suffix;
  const std::optional<int64_t> id = NumberField(fields, "id");
  // A favicon has no language, so 0 stands in for it to pass the test below; it is not written to
  // the table.
  const std::optional<int64_t> lang = kind == kKindIndexPage ? NumberField(fields, "lg") : std::optional<int64_t>(0);

  bool ok = false;
  if (id && lang) {
    std::unique_ptr<MysqlResult> rows = context.XnRun().ReadRows("select * from indexpage" + suffix);
    // The table is treated as holding a single row, which is why the updates below have no
    // condition. Setting the favicon leaves id and lang as they are, and setting the page leaves
    // the favicon.
    const bool exists = rows && rows->RowCount() > 0;
    std::string sql;
    if (kind == kKindIndexPage) {
      sql = exists ? "update indexpage" + suffix + " set id = " + Num(*id) + ", lang = " + Num(*lang)
                   : "insert into indexpage" + suffix + " (id,lang) values (" + Num(*id) + "," + Num(*lang) + ")";
    } else {
      sql = exists ? "update indexpage" + suffix + " set favicon = " + Num(*id)
                   : "insert into indexpage" + suffix + " (favicon) values (" + Num(*id) + ")";
    }
    ok = context.XnRun().ExecSQL(sql);
  }
  // `ok` is also false when a number was missing and no statement ran, so both cases get the same
  // reply.
  ReplyCounted(context, response, ok ? "Set Index OK" : "Index Not Set");
}

}  // namespace lumen
