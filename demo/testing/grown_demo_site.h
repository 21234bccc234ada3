#pragma once

#include <string>
#include <tuple>

#include "testing/mariadb_fixture.h"

namespace lumen::testing {

// The first id of the texts GrowDemoSite adds; their pages follow them.
inline constexpr int kGrownTextBase = 100000;
inline constexpr int kGrownPageBase = 200000;

// Grows the demo's editor database `db` (demo/demo_site.h, as written by
// WriteDemoSite) by `count` texts, each with a page that shows it: copies of
// the home text and of the home page, in their folders, with the links the
// editor's frames store (the page's text link and the value it holds name
// its own text). Text i gets id kGrownTextBase + i and the name
// "Grown text i", its page kGrownPageBase + i. Done in a few statements, so
// that a site of thousands of objects is made in a second.
inline void GrowDemoSite(const ScratchDatabase& db, int count) {
  constexpr int kHome = 1, kHomeText = 11;  // the demo's ids (demo_site.cc)
  const std::string n = std::to_string(count);
  const std::string text = std::to_string(kGrownTextBase), page = std::to_string(kGrownPageBase);
  // The server's sequence engine numbers the copies: 0 .. count - 1.
  const std::string grown = "(select seq as i from seq_0_to_" + std::to_string(count - 1) + ") g";
  for (const auto& [from, base, name] : {std::tuple{kHomeText, text, "Grown text "}, {kHome, page, "Grown page "}}) {
    const std::string id = std::to_string(from);
    db.Exec("insert into rtree (id,label,id_fk_rtree,name,type,sst,level,queue,vers) select " + base +
            " + g.i, r.label, r.id_fk_rtree, concat('" + name + "', g.i), r.type, r.sst, r.level, r.queue + 1 + g.i, "
            "r.vers from rtree r, " + grown + " where r.id = " + id);
  }
  db.Exec("insert into blb (id_fk,label,id_fk_rtree,blb,queue) select b.id_fk, b.label, " + text +
          " + g.i, b.blb, b.queue from blb b, " + grown + " where b.id_fk_rtree = " + std::to_string(kHomeText));
  // The page's data string names its text as the value of "textpage".
  db.Exec("insert into blb (id_fk,label,id_fk_rtree,blb,queue) select b.id_fk, b.label, " + page +
          " + g.i, replace(b.blb, '>" + std::to_string(kHomeText) + "</textpage', concat('>', " + text +
          " + g.i, '</textpage')), b.queue from blb b, " + grown + " where b.id_fk_rtree = " + std::to_string(kHome));
  // Links: the text's own, then the page's with its text link turned to
  // the page's text. Ids above every link the demo holds.
  const std::string step = db.Scalar("select max(id) + 1 from used");
  db.Exec("insert into used (id,label,uid,did,lang) select " + step + " * (1 + g.i) + u.id, u.label, u.uid, " + text +
          " + g.i, u.lang from used u, " + grown + " where u.did = " + std::to_string(kHomeText));
  db.Exec("insert into used (id,label,uid,did,lang) select " + step + " * (1 + " + n + " + g.i) + u.id, u.label, "
          "if(u.label = 'textpage', " + text + " + g.i, u.uid), " + page + " + g.i, u.lang from used u, " + grown + " "
          "where u.did = " + std::to_string(kHome));
}

}  // namespace lumen::testing
