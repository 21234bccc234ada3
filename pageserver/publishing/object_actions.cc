/*
 * Answers the requests for stored pictures, objects, style sheets, scripts and menu data, mostly
 * by joining the rows of an object into one byte string and sending it with a content type. Every
 * handler calls BeginRequest before it touches the frame, whose suffix completes the table names.
 * Ids pass through RequestIdText or ParseRequestId before they are joined into SQL without quotes,
 * and a handler that finds no usable id usually returns without sending. JoinParts does the
 * reading and Send the counting and replying, while GetMenuScript reads its rows itself because it
 * has to change their text.
 */
#include "pageserver/publishing/object_actions.h"

#include "foundation/hex_runtime.h"
#include "pageserver/pages/page_assembly.h"
#include "pageserver/pages/tag_expander.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/request/module_tools.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

struct Magic {
  // A view that carries its own length, since the icon and TIFF signatures contain zero bytes at
  // which a plain C string would end.
  std::string_view prefix;
  size_t offset;
  const char* type;
};

// Checked in order; a match needs every byte of the prefix at the offset.
constexpr Magic kMagic[] = {
    {"GIF87a", 0, "image/gif"},
    {"GIF89a", 0, "image/gif"},
    {"\xFF\xD8\xFF", 0, "image/jpeg"},
    {"\x89PNG\r\n\x1A\n", 0, "image/png"},
    {"BM", 0, "image/bmp"},
    {std::string_view("\0\0\1\0", 4), 0, "image/x-icon"},
    {std::string_view("\0\0\2\0", 4), 0, "image/x-icon"},
    {"WEBP", 8, "image/webp"},
    {std::string_view("II*\0", 4), 0, "image/tiff"},
    {std::string_view("MM\0*", 4), 0, "image/tiff"},
};

}  // namespace

std::string ImageContentType(std::string_view bytes) {
  for (const Magic& m : kMagic) {
    // The size is tested first because substr throws when the offset lies beyond the end. The WebP
    // entry, for example, needs at least 8 + 4 = 12 bytes before it is compared.
    if (bytes.size() >= m.offset + m.prefix.size() && bytes.substr(m.offset, m.prefix.size()) == m.prefix) {
      // Offset 8 occurs only in the WebP entry: "WEBP" there counts only in a file that also
      // starts with "RIFF", otherwise the search goes on with the TIFF entries.
      if (m.offset == 8 && bytes.substr(0, 4) != "RIFF") continue;
      return m.type;
    }
  }
  return "application/octet-stream";
}

// The row order is that of the statement, so callers add "order by queue" themselves. A failed
// read and a result without rows both give an empty string and leave `second` as it was.
std::string TObjectActions::JoinParts(const std::string& sql, std::string* second) {
  std::string stream;
  auto rows = m_.XnRun().ReadRows(sql);
  if (!rows) return stream;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    // The length goes along with the value because a part is binary and may hold zero bytes.
    WriteToStream(rows->Value(r, 0), static_cast<int64_t>(rows->Length(r, 0)), stream);
  }
  // Needs a statement that selects two columns; the values in later rows are ignored.
  if (second && rows->RowCount() > 0) *second = rows->Value(0, 1);
  return stream;
}

void TObjectActions::Send(WebResponse& response, std::string bytes, const std::string& type) {
  // Counted before the move below, which takes the content out of `bytes`.
  m_.CountTrafficOut(static_cast<int64_t>(bytes.size()));
  response.SetContentType(type);
  response.SetContent(std::move(bytes));
  response.SendResponse();
}

void TObjectActions::Img(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  std::string id = RequestIdText(request.query_fields, "n");
  if (id.empty()) return;
  std::string bytes = JoinParts("select pict from pict" + m_.Frame().suffix + " where id = " + id + " order by queue");
  if (bytes.empty()) return;
  // Worked out in a statement of its own: inside the call to Send, `bytes` could already be moved
  // from when the type is read.
  std::string type = ImageContentType(bytes);
  Send(response, std::move(bytes), type);
}

void TObjectActions::Wobj(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  std::string id = RequestIdText(request.query_fields, "id");
  if (id.empty()) return;
  std::string type;
  std::string bytes = JoinParts(
      "select object, mimetype from webobject" + m_.Frame().suffix + " where id = " + id + " order by queue", &type);
  if (bytes.empty()) return;
  // A header without a value is no content type at all.
  Send(response, std::move(bytes), type.empty() ? "application/octet-stream" : type);
}

void TObjectActions::Css(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  std::string id = RequestIdText(request.query_fields, "s");
  std::string text;
  if (!id.empty()) {
    text = JoinParts("select object from webobject" + m_.Frame().suffix + " where id = " + id + " order by queue");
  }
  Send(response, std::move(text), "text/css");
}

void TObjectActions::Scripts(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  // Scripts is the one handler here that also counts the request itself as incoming traffic, and
  // it does so even when the id turns out to be unusable.
  m_.CountTrafficIn(request);
  std::string id = RequestIdText(request.query_fields, "id");
  if (id.empty()) return;
  std::string bytes = JoinParts("select object from webobject" + m_.Frame().suffix + " where id = " + id + " order by queue");
  if (!bytes.empty()) Send(response, std::move(bytes), "text/javascript");
}

void TObjectActions::Favicon(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  const std::string& suffix = m_.Frame().suffix;
  auto index = m_.XnRun().ReadRows("select favicon from indexpage" + suffix);
  if (!index || index->RowCount() == 0) return;
  // The index page row holds the id of the web object with the icon. It is parsed and written back
  // as a number, so no other text from the column reaches the next statement.
  std::optional<int64_t> id = ParseRequestId(index->Value(0, 0));
  if (!id) return;
  std::string text = JoinParts("select object from webobject" + suffix + " where id = " + std::to_string(*id) +
                               " order by queue");
  TXnTagUtils& tu = m_.XnTagUtils();
  // The object is text that carries the picture as hex digits inside a "pict" element; "icon" is
  // tried only when "pict" yields nothing.
  std::string hex = tu.GetTagData(text, "pict", 1);
  if (hex.empty()) hex = tu.GetTagData(text, "icon", 1);
  std::string bytes;
  if (!TXnHexRuntime::HexStringToStream(hex, bytes)) return;
  if (!bytes.empty()) Send(response, std::move(bytes), "image/x-icon");
}

void TObjectActions::MenuCommand(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  std::string s = request.query_fields.Value("s");
  TXnStringsList& lists = m_.XnStringsList();
  // Any other value of `s` gives an empty script, which is still sent as a reply.
  std::string script = s == "menucommand" ? lists.GetText(kMMCommand)
                       : s == "service"   ? lists.GetText(kMMService)
                                          : std::string();
  Send(response, std::move(script), "text/JavaScript");
}

void TObjectActions::MenuTemplate(const WebRequest& request, WebResponse& response) {
  m_.BeginRequest(request);
  TRequestFrame& f = m_.Frame();
  // The frame is filled before GetMenuScript runs, since that puts server_path into the items; the
  // host is also needed below to find the default language.
  f.host = request.host;
  f.server_path = m_.GetServerPath();
  f.language = request.query_fields.Value("l");
  // The language goes into the menu's links.
  if (!IsLanguageCode(f.language)) f.language = m_.GetDefaultLang(f.host);
  std::string m = RequestIdText(request.query_fields, "m");
  std::string t = RequestIdText(request.query_fields, "t");
  if (m.empty() || t.empty()) return;
  TXnRun& run = m_.XnRun();
  // Both rows must exist before the script is built, because GetMenuScript itself would return
  // line breaks even for unknown ids and the empty test below would not catch that.
  if (run.RecordsCount("select id from menustruc" + f.suffix + " where id = " + m) <= 0) return;
  if (run.RecordsCount("select id from menutmpl" + f.suffix + " where id = " + t) <= 0) return;
  std::string script = GetMenuScript(t, m);
  if (!script.empty()) Send(response, std::move(script), "text/javascript");
}

std::string TObjectActions::GetMenuScript(const std::string& tmpl_id, const std::string& struc_id) {
  const std::string& suffix = m_.Frame().suffix;
  std::string first_line, items;
  if (auto rows = m_.XnRun().ReadRows("select menu,fline from menustruc" + suffix + " where id = " + struc_id +
                                      " order by queue")) {
    // The value comes from the first part only: an fline of 3 gives "var NoOffFirstLineMenus=3;"
    // and a line break.
    if (rows->RowCount() > 0) first_line = "var NoOffFirstLineMenus=" + rows->Value(0, 1) + ";\r\n";
    for (size_t r = 0; r < rows->RowCount(); ++r) {
      WriteToStream(rows->Value(r, 0), static_cast<int64_t>(rows->Length(r, 0)), items);
    }
  }
  // Replaced after all parts are joined, so that a placeholder split between two parts is whole by
  // now.
  for (const char* tag : {"#img", "#pid", "#fid", "#lid", "#iid"}) x_.ReplaceTag(items, tag);
  ReplaceText(items, "<#serverpath>", m_.Frame().server_path, {true, true});

  std::string tmpl;
  if (auto rows = m_.XnRun().ReadRows("select menutmpl from menutmpl" + suffix + " where id = " + tmpl_id)) {
    if (rows->RowCount() > 0) tmpl = rows->Value(0, 0);
  }
  x_.ReplaceTag(tmpl, "#img");
  return first_line + tmpl + "\r\n\r\n" + items;
}

}  // namespace lumen
