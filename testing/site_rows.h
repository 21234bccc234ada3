#pragma once

// Rows of a published site, written straight into a scratch database for the
// page, placeholder and object tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/hex_runtime.h"
#include "testing/mariadb_fixture.h"

namespace lumen::testing {

// Writes a site's rows into the tables of one suffix. Values go in as hex
// literals, so any bytes arrive exactly. `db` (or what `exec` runs on) must
// outlive it.
class SiteRows {
 public:
  using Executor = std::function<void(const std::string& sql)>;

  SiteRows(const ScratchDatabase& db, std::string suffix)
      : SiteRows([&db](const std::string& sql) { db.Exec(sql); }, std::move(suffix)) {}
  SiteRows(Executor exec, std::string suffix) : exec_(std::move(exec)), suffix_(std::move(suffix)) {}

  static std::string Hex(std::string_view bytes) {
    return bytes.empty() ? std::string("''") : "X'" + TXnHexRuntime::StringToHex(bytes) + "'";
  }

  // A link of the page (or text) `did` to object `uid`; `lang` "" for none.
  void Link(const std::string& label, int uid, int did, const std::string& lang = "") {
    Exec("insert into used" + suffix_ + " (id,label,uid,did,lang) values (" + std::to_string(++link_id_) + ",'" +
         label + "'," + std::to_string(uid) + "," + std::to_string(did) + "," +
         (lang.empty() ? std::string("NULL") : "'" + lang + "'") + ")");
  }
  void Page(int id, const std::string& lang, const std::string& stat = "n") {
    Exec("insert into page" + suffix_ + " (id,lang,stat,queue,name) values (" + std::to_string(id) + ",'" + lang +
         "','" + stat + "',1,'page " + std::to_string(id) + "')");
  }
  // A text stored in `parts`, queue numbers from 1; lastmodif on every part.
  void Text(int id, const std::vector<std::string>& parts, const std::string& lastmodif = "NULL") {
    Parts("text", "page", id, parts, ",lastmodif", "," + lastmodif);
  }
  void Text(int id, const std::string& text, const std::string& lastmodif = "NULL") {
    Text(id, std::vector<std::string>{text}, lastmodif);
  }
  void TextTemplate(int id, const std::string& html) { Parts("texttmpl", "page", id, {html}); }
  // A web object in parts; `mimetype` and `language` on every part.
  void WebObject(int id, const std::vector<std::string>& parts, const std::string& mimetype = "",
                 const std::string& language = "", const std::string& name = "") {
    Parts("webobject", "object", id, parts, ",mimetype,language,name",
          "," + Hex(mimetype) + "," + Hex(language) + "," + Hex(name));
  }
  void Picture(int id, const std::vector<std::string>& parts) { Parts("pict", "pict", id, parts); }
  void Meta(int id, const std::string& attr, const std::string& kind, const std::string& meta) {
    Exec("insert into meta" + suffix_ + " (id,attr,kind,meta,queue) values (" + std::to_string(id) + "," +
         Hex(attr) + "," + Hex(kind) + "," + Hex(meta) + ",1)");
  }
  void Background(int id, const std::string& data) { Parts("back", "back", id, {data}); }
  void Charset(int lang_number, const std::string& chars) {
    Exec("insert into charlang" + suffix_ + " (id,chars) values (" + std::to_string(lang_number) + "," +
         Hex(chars) + ")");
  }
  void IndexPage(int id, int lang_number, int favicon = 0) {
    Exec("insert into indexpage" + suffix_ + " (id,lang,favicon) values (" + std::to_string(id) + "," +
         std::to_string(lang_number) + "," + std::to_string(favicon) + ")");
  }
  void Links(int id, const std::string& links) { Parts("links", "links", id, {links}); }
  void MenuStructure(int id, int first_line, const std::vector<std::string>& parts) {
    Parts("menustruc", "menu", id, parts, ",fline", "," + std::to_string(first_line));
  }
  void MenuTemplate(int id, const std::string& text) { Parts("menutmpl", "menutmpl", id, {text}); }

  void Exec(const std::string& sql) const { exec_(sql); }
  const std::string& suffix() const { return suffix_; }

 private:
  void Parts(const std::string& table, const std::string& column, int id, const std::vector<std::string>& parts,
             const std::string& extra_columns = "", const std::string& extra_values = "") {
    for (size_t q = 0; q < parts.size(); ++q) {
      Exec("insert into " + table + suffix_ + " (id," + column + ",queue" + extra_columns + ") values (" +
           std::to_string(id) + "," + Hex(parts[q]) + "," + std::to_string(q + 1) + extra_values + ")");
    }
  }

  Executor exec_;
  std::string suffix_;
  int link_id_ = 0;
};

}  // namespace lumen::testing
