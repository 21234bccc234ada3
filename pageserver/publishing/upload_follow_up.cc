/*
 * Updates the link, search, gallery, site structure and user rows that depend on an uploaded part.
 * The functions take the parsed request and write through the context's TXnRun and TXnUsed, mostly
 * by removing the old rows and then adding those the new data calls for. The two indexing
 * functions also share the context's kPageIds list, which has to be empty before a page's includes
 * are gathered and is cleared again afterwards. Gallery parts build on rows stored by earlier
 * parts, so they have to arrive in order.
 */
#include "pageserver/publishing/upload_follow_up.h"

#include <limits>
#include <optional>
#include <vector>

#include "foundation/text_helpers.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/publishing/upload_text_index.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/request/search_index.h"

namespace lumen {
namespace {

// Page links set from the numbered attributes of the page's "data" element.
struct PageLink {
  const char* label;
  const char* attribute;
};
constexpr PageLink kPageLinks[] = {
    {"sitestrucpage", "1"}, {"textpage", "6"}, {"menujpage", "3"}, {"menutpage", "4"},
    {"backpage", "5"},      {"csspage", "7"},  {"autpage", "8"},   {"grouppage", "9"}};

// Page links kept as ";"-terminated id lists.
constexpr PageLink kPageListLinks[] = {{"metapage", "2"}, {"scriptpage", "8"}};

// Ids of the link table are 32-bit.
std::optional<int> LinkId(std::optional<int64_t> id) {
  // An id outside the 32-bit range becomes nullopt instead of being cut down to some other
  // object's id.
  if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*id);
}

std::string Num(int64_t n) { return std::to_string(n); }

// Gathers into PageIds every text that `data` includes with "#page", then
// the texts that those include in turn, each once, in the order found.
void GatherIncludedPages(TWebContext& context, const std::string& data) {
  TXnStringsList& lists = context.XnStringsList();
  TTagExpander& expander = context.Expander();
  std::string scan = data;
  expander.SearchTagReplace(scan);
  // The list grows while it is walked: scanning an included text can append further ids, so Count
  // is read again on each pass. The expansion limit bounds the number of texts opened.
  for (int i = 0; i < lists.Count(kPageIds) && i < TTagExpander::kMaxTextExpansions; ++i) {
    std::string included = expander.GetPageText(lists.GetString(kPageIds, i));
    expander.SearchTagReplace(included);
  }
}

// Runs `sql` and says whether it found a row.
bool HasRow(TWebContext& context, const std::string& sql) {
  std::unique_ptr<MysqlResult> rows = context.XnRun().ReadRows(sql);
  return rows && rows->RowCount() > 0;
}

}  // namespace

std::string SiteStrucSettings(TWebContext& context, const std::string& data) {
  return context.XnTagUtils().GetTagData(data, "s", 1, false);
}

void LinkTextTemplate(TWebContext& context, const TUploadRequest& part) {
  std::optional<int> did = LinkId(part.id);
  if (!did) return;
  // A template id that does not parse or does not fit becomes 0 and so takes the same path as "no
  // template".
  const int tmpl = LinkId(ParseRequestId(part.tmpl)).value_or(0);
  TXnUsed& used = context.XnUsed();
  if (tmpl != 0 && tmpl != -1) {
    used.EditUid("tmpltext", tmpl, true, *did);
  } else {
    used.DeleteUsed("tmpltext", -1, *did);
  }
}

void IndexUploadedPage(TWebContext& context, const TUploadRequest& part, const std::string& data,
                       const std::string& name, TXnFieldLanguage lang) {
  std::optional<int> did = LinkId(part.id);
  if (!did || !part.queue) return;
  TXnUsed& used = context.XnUsed();
  TXnTagUtils& tags = context.XnTagUtils();
  for (const PageLink& link : kPageLinks) {
    used.SetUsed(link.label, tags.SetFieldInteger(data, "data", -1, 1, link.attribute), lang, *did);
  }
  for (const PageLink& link : kPageListLinks) {
    const std::string list = tags.GetTagAttr(data, "data", 1, link.attribute);
    // The old list goes first, so entries that the page no longer names lose their links even when
    // the new list is empty.
    used.DeleteUsed(link.label, *did, lang);
    for (const std::string& entry : SplitList(list)) {
      // The list "12;15;" links 12 and 15; the empty piece after the last ";" is skipped. An entry
      // that is not a usable id is recorded as -1.
      if (!entry.empty()) used.AddUsed(link.label, LinkId(ParseRequestId(entry)).value_or(-1), lang, *did);
    }
  }

  // This copy serves only the search for included texts; the link attributes above are read from
  // the data as passed in.
  const std::string page_data = RemovePlaceholders(context.XnTagPRClear(), data, {"#cst"});
  const std::string& suffix = context.Frame().suffix;
  TXnRun& run = context.XnRun();
  const std::string key = " where mode = 'p' and id = " + Num(*part.id) + " and queue = " + Num(*part.queue);
  // Two forms are stored: title is lower-cased for matching, titlev keeps the name as it was
  // written.
  const std::string title = run.GetEscapeString(SearchFoldedText(name));
  const std::string titlev = run.GetEscapeString(name);
  TSearchIndex index(run, suffix);
  // Unlist comes before the search row is touched and Refresh after it is written; any new write
  // to the row belongs between the two.
  index.Unlist(*part.id, *part.queue);
  if (HasRow(context, "select id from search" + suffix + key)) {
    run.ExecSQL("update search" + suffix + " set title = " + title + ", titlev = " + titlev + key);
  } else {
    run.ExecSQL("insert into search" + suffix + " (id,mode,title,titlev,queue) values (" + Num(*part.id) +
                ",'p'," + title + "," + titlev + "," + Num(*part.queue) + ")");
  }
  index.Refresh(*part.id, *part.queue);

  TXnStringsList& lists = context.XnStringsList();
  // The list is shared through the context, so ids left by earlier work would otherwise be stored
  // as links of this page.
  lists.Clear(kPageIds);
  GatherIncludedPages(context, page_data);
  used.DeleteUsed("pg", *did);
  for (int i = 0; i < lists.Count(kPageIds); ++i) {
    if (std::optional<int> uid = LinkId(ParseRequestId(lists.GetString(kPageIds, i)))) {
      used.AddUsed("pg", *uid, *did);
    }
  }
  lists.Clear(kPageIds);
}

// The context's visitor id is still -1 when this returns, so work that needs the real visitor has
// to come before the call.
void IndexUploadedText(TWebContext& context, const TUploadRequest& part, const std::string& data) {
  if (!part.id || !part.queue) return;
  // Included texts are indexed as an anonymous reader sees them.
  context.Frame().visitor_id = -1;
  std::string text = data;
  context.Expander().ReplaceTag(text, "#page");
  context.Expander().ReplaceTag(text, "#pgeg");
  context.XnStringsList().Clear(kPageIds);
  const std::string shown = SearchShownText(context.XnTagPRClear(), text);
  const std::string& suffix = context.Frame().suffix;
  TXnRun& run = context.XnRun();
  const std::string key = " where mode = 't' and id = " + Num(*part.id) + " and queue = " + Num(*part.queue);
  TSearchIndex index(run, suffix);
  index.Unlist(*part.id, *part.queue);
  // A missing row is first made with its key alone, so the one update below serves both new and
  // existing rows.
  if (!HasRow(context, "select id from search" + suffix + key)) {
    run.ExecSQL("insert into search" + suffix + " (id,mode,queue) values (" + Num(*part.id) + ",'t'," +
                Num(*part.queue) + ")");
  }
  run.ExecSQL("update search" + suffix + " set text = " + run.GetEscapeString(SearchFoldedText(shown)) +
              ", textv = " + run.GetEscapeString(shown) + key);
  index.Refresh(*part.id, *part.queue);
}

void StoreGalleryDetail(TWebContext& context, const TUploadRequest& part) {
  if (!part.id || !part.queue) return;
  const std::string& suffix = context.Frame().suffix;
  const std::string id = Num(*part.id);
  TXnRun& run = context.XnRun();
  const std::string details = "gallerydetail" + suffix;
  if (*part.queue == 1) {
    // Without a version the first part is dropped whole, before the name or any detail row
    // changes.
    if (!part.version) return;
    const std::string name = run.GetEscapeString(part.name);
    const std::string v = Num(*part.version);
    if (HasRow(context, "select id from galleryname" + suffix + " where id = " + id)) {
      run.ExecSQL("update galleryname" + suffix + " set name = " + name + ", v = " + v + ", r = 1 where id = " + id);
    } else {
      run.ExecSQL("insert into galleryname" + suffix + " (id,name,v,r) values(" + id + "," + name + "," + v + ",1)");
    }
    run.ExecSQL("delete from " + details + " where idf = " + id);
  }

  // A part may end inside an id; its digits wait in a row numbered 0 until
  // the next part brings the rest.
  std::string list = part.data;
  if (std::unique_ptr<MysqlResult> held =
          run.ReadRows("select di from " + details + " where idf = " + id + " and sn = 0")) {
    if (held->RowCount() > 0) {
      // With "12" held and "34;56;" arriving, the list becomes "1234;56;". The held row is deleted
      // so that it is not joined a second time.
      list = held->Value(0, 0) + list;
      run.ExecSQL("delete from " + details + " where idf = " + id + " and sn = 0");
    }
  }
  int64_t position = 0;
  // Numbering continues from the highest stored sn; a gallery without rows yields 0, so its first
  // picture gets 1.
  if (std::unique_ptr<MysqlResult> last =
          run.ReadRows("select coalesce(max(sn), 0) from " + details + " where idf = " + id)) {
    if (last->RowCount() > 0) position = ParseRequestId(last->Value(0, 0)).value_or(0);
  }
  // Without a part count no part is taken as the last, and an unterminated id at the end is held
  // back.
  const bool last_part = part.count && *part.queue >= *part.count;
  std::string values;
  size_t from = 0;
  while (from < list.size()) {
    size_t end = list.find(';', from);
    const bool cut = end == std::string::npos;
    if (cut) end = list.size();
    std::optional<int64_t> picture = ParseRequestId(list.substr(from, end - from));
    from = end + 1;
    if (!picture) continue;
    // For gallery 7 with no rows yet, a middle part "5;6;12" stores (7,1,5) and (7,2,6) and holds
    // (7,0,12). In the last part the 12 is complete and becomes (7,3,12).
    if (cut && !last_part) {
      run.ExecSQL("insert into " + details + " (idf,sn,di) values (" + id + ",0," + Num(*picture) + ")");
      break;
    }
    values += (values.empty() ? "" : ",") + ("(" + id + "," + Num(++position) + "," + Num(*picture) + ")");
  }
  if (!values.empty()) run.ExecSQL("insert into " + details + " (idf,sn,di) values " + values);
}

void StoreSiteStrucRows(TWebContext& context, const TUploadRequest& part) {
  if (!part.id) return;
  const std::string& suffix = context.Frame().suffix;
  const std::string id = Num(*part.id);
  TXnRun& run = context.XnRun();
  TXnTagUtils& tags = context.XnTagUtils();
  // The old rows go before the items are read, so a part without "d" elements leaves the structure
  // empty.
  run.ExecSQL("delete from sitestrucd" + suffix + " where idf = " + id);
  const std::string type = run.GetEscapeString(part.type);
  const int items = tags.GetTagCount(part.data, "d");
  std::string values;
  for (int n = 1; n <= items; ++n) {
    std::string b = tags.GetTagAttr(part.data, "d", n, "b");
    // An empty "b" is stored as -1, so the item is not dropped for lacking it.
    if (b.empty()) b = "-1";
    std::optional<int64_t> a = ParseRequestId(tags.GetTagAttr(part.data, "d", n, "a"));
    std::optional<int64_t> bn = ParseRequestId(b);
    std::optional<int64_t> c = ParseRequestId(tags.GetTagAttr(part.data, "d", n, "c"));
    // An item whose numbers are not numbers keeps its place but gets no row.
    if (!a || !bn || !c) continue;
    // The row id is the element's position: if the second of three items is skipped, the rows are
    // numbered 1 and 3.
    values += (values.empty() ? "(" : ",(") + Num(n) + "," + id + "," + Num(*a) + "," + Num(*bn) + "," +
              Num(*c) + "," + run.GetEscapeString(tags.GetTagAttr(part.data, "d", n, "t")) + "," + type + ")";
  }
  if (!values.empty()) {
    run.ExecSQL("insert into sitestrucd" + suffix + " (id,idf,a,b,c,t,type) values " + values);
  }
}

void StoreUserStatus(TWebContext& context, const TUploadRequest& part) {
  if (!part.id || !part.version) return;
  TXnRun& run = context.XnRun();
  run.ExecSQL("update users" + context.Frame().suffix + " set status = " + run.GetEscapeString(part.data) +
              ", v = " + Num(*part.version) + " where id = " + Num(*part.id));
}

}  // namespace lumen
