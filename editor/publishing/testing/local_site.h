#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/publishing/object_converters.h"
#include "editor/publishing/publishing_families.h"
#include "foundation/hex_runtime.h"
#include "testing/mariadb_fixture.h"
#include "testing/run_fixture.h"

namespace lumen {

// The editor's shared services over a local database (made by the caller):
// runner, tag writer, chunked storage with the editor's presets, the
// converters, the scrambler and the HTTP client.
struct EditorServices {
  explicit EditorServices(const testing::ScratchDatabase& db) {
    testing::ConnectParamsTo(params, db);
    run.SetConnectParams(&params);
    blob.SetXnRun(&run);
    blob.SetParamsCollection(StandardBlobPresets());
    coder.SetCoder(xnctCosCode);
  }
  EditorServices(const EditorServices&) = delete;
  EditorServices& operator=(const EditorServices&) = delete;

  // Gives `c` the settings of `family`, its converters and the services,
  // talking to `domain` with the site password `password`; the component
  // always counts as connected.
  void Bind(TXnWebTalking& c, TXnWebFamily family, const std::string& domain, const std::string& password) {
    SetupFamily(c, family);
    BindFamilyConverters(c, family, conv);
    c.SetDomain(domain);
    c.HttpCli = &client;
    c.XnCoder = &coder;
    c.XnRun = &run;
    c.XnBlob = &blob;
    c.Password = password;
    c.OnCheckConnect = [](TXnWebTalking&, bool& connect) { connect = true; };
  }

  TConnectParams params;
  TXnRun run;
  TXnTagUtils tags;
  TXnBlobDataExchange blob;
  TXnObjectConverters conv{run, tags, blob};
  TXnSCoder coder;
  HttpClient client;
};

// Objects of the editor's local database, written as its frames store them:
// an rtree row with the status of an object with content ("0002") and the
// data string in blb parts labelled with the kind.
class LocalSite {
 public:
  explicit LocalSite(const testing::ScratchDatabase& db) : db_(db) {}

  void Object(int id, const std::string& type, const std::string& name, const std::string& data, int vers = 1,
              const std::string& label = "item") const {
    db_.Exec("insert into rtree (id,label,name,type,sst,vers) values (" + std::to_string(id) + "," + Quote(label) +
             "," + Quote(name) + "," + Quote(type) + ",'0002'," + std::to_string(vers) + ")");
    // Parts as the chunked storage cuts them.
    size_t queue = 1;
    for (size_t at = 0; at == 0 || at < data.size(); at += 65534, ++queue) {
      db_.Exec("insert into blb (id_fk_rtree,label,blb,queue) values (" + std::to_string(id) + "," + Quote(type) +
               "," + Quote(data.substr(at, 65534)) + "," + std::to_string(queue) + ")");
    }
  }
  // A link of the link table; `lang` empty for none.
  void Link(const std::string& label, int uid, int did, const std::string& lang = "") {
    db_.Exec("insert into used (id,label,uid,did,lang) values (" + std::to_string(++link_id_) + "," + Quote(label) +
             "," + std::to_string(uid) + "," + std::to_string(did) + "," + (lang.empty() ? "NULL" : Quote(lang)) +
             ")");
  }
  // Changes an object's data and raises its version, as a frame's save does.
  void Change(int id, const std::string& data) const {
    db_.Exec("update blb set blb = " + Quote(data) + " where id_fk_rtree = " + std::to_string(id));
    db_.Exec("update rtree set vers = vers + 1 where id = " + std::to_string(id));
  }
  void Remove(int id) const {
    db_.Exec("delete from blb where id_fk_rtree = " + std::to_string(id));
    db_.Exec("delete from rtree where id = " + std::to_string(id));
  }

  // Bytes quoted for SQL (backslashes and quotes escaped).
  static std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
      if (c == '\'' || c == '\\') out.push_back('\\');
      if (c == '\0') {
        out += "\\0";
        continue;
      }
      out.push_back(c);
    }
    return out + "'";
  }
  static std::string Hex(const std::string& bytes) { return TXnHexRuntime::StringToHex(bytes); }

  // A data string as the data-binding manager stores it: per item the main
  // element with the number of languages, then one element per language
  // (two-digit position, the language's number in "i").
  static std::string PerLanguage(const std::vector<std::pair<std::string, std::vector<std::string>>>& items,
                                 const std::vector<int>& langs) {
    std::string out;
    for (const auto& [tag, values] : items) {
      out += "<" + tag + " c=\"" + std::to_string(langs.size()) + "\"></" + tag + ">";
      for (size_t k = 0; k < langs.size(); ++k) {
        const std::string sub = tag + (k < 10 ? "0" : "") + std::to_string(k);
        out += "<" + sub + " i=\"" + std::to_string(langs[k]) + "\">" + values[k] + "</" + sub + ">";
      }
    }
    return out;
  }

 private:
  const testing::ScratchDatabase& db_;
  int link_id_ = 0;
};

}  // namespace lumen
