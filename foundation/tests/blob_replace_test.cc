// A replacing save over tables without transactions, cut off at each of its
// statements in turn: the owner read back is always the old one or the new
// one (its row, its parts and its links), and the next save stores the new
// one and clears what the cut left aside.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/blob_exchange.h"
#include "foundation/connect_params.h"
#include "foundation/run.h"
#include "testing/db_cut_proxy.h"
#include "testing/mariadb_fixture.h"

namespace lumen {
namespace {

constexpr int kOwner = 7;

class BlobReplaceTest : public ::testing::Test {
 protected:
  BlobReplaceTest() {
    db_.Exec(
        "create table blb (id int unsigned not null primary key, label varchar(60), id_fk_rtree int unsigned,"
        " blb blob, queue int unsigned) engine=MyISAM");
    db_.Exec("create table rtree (id int unsigned not null primary key, name varchar(60), vers int) engine=MyISAM");
    db_.Exec(
        "create table used (id int unsigned not null primary key, label char(50), uid int unsigned,"
        " did int unsigned, lang char(2)) engine=MyISAM");
    // The runner reaches the server through the relay that cuts it off.
    const testing::DbEndpoint& server = db_.endpoint();
    params_.AddParameter("hostname", server.host);
    params_.AddParameter("port", std::to_string(proxy_.Port()));
    params_.AddParameter("user_name", server.user);
    params_.AddParameter("password", server.password);
    params_.AddParameter("database", db_.name());
    run_.SetConnectParams(&params_);
    run_.SetUsePackRequest(false);
    run_.SetUpperCaseTableName(false);
    exchange_.SetXnRun(&run_);
    exchange_.SetParamsCollection(StandardBlobPresets());
    exchange_.SetParamsFromIndex(2);
  }

  // The owner as stored: `parts` parts of its value, its name and version
  // and links to `links`; a part of another label and another owner's part
  // stay as they are.
  void Seed(const std::string& value, const std::string& name, int vers, const std::vector<int>& links) {
    for (const char* table : {"blb", "rtree", "used"}) db_.Exec(std::string("delete from ") + table);
    db_.Exec("insert into rtree values (" + std::to_string(kOwner) + ",'" + name + "'," + std::to_string(vers) +
             "), (8,'other',1)");
    int id = 100;
    for (size_t at = 0, queue = 1; at < value.size(); at += exchange_.PartLength(), ++queue)
      db_.Exec("insert into blb values (" + std::to_string(++id) + ",'page'," + std::to_string(kOwner) + ",'" +
               value.substr(at, exchange_.PartLength()) + "'," + std::to_string(queue) + ")");
    db_.Exec("insert into blb values (1,'page',8,'theirs',1), (2,'note'," + std::to_string(kOwner) + ",'mine',1)");
    int link = 100;
    for (int uid : links)
      db_.Exec("insert into used values (" + std::to_string(++link) + ",'textgall'," + std::to_string(uid) + "," +
               std::to_string(kOwner) + ",NULL)");
    db_.Exec("insert into used values (1,'faction',3," + std::to_string(kOwner) + ",NULL)");
  }

  // What a reader finds of every owner.
  std::string Read() const {
    std::string out;
    for (const auto& row : db_.Query("select id, name, vers from rtree order by id"))
      out += row[0] + ":" + row[1] + ":" + row[2] + "\n";
    for (const auto& row : db_.Query("select id_fk_rtree, label, queue, blb from blb where label not like '~%'"
                                     " order by id_fk_rtree, label, queue"))
      out += row[0] + ":" + row[1] + ":" + row[2] + ":" + row[3] + "\n";
    for (const auto& row :
         db_.Query("select did, label, uid from used where label not like '~%' order by did, label, uid"))
      out += row[0] + ":" + row[1] + ":" + row[2] + "\n";
    return out;
  }
  int Aside() const {
    return std::stoi(db_.Query("select (select count(*) from blb where label like '~%') +"
                               " (select count(*) from used where label like '~%')")[0][0]);
  }

  // The save of `value`, name "new" and version 9, with links to `links`
  // written aside first as a frame does.
  int Save(const std::string& value, const std::vector<int>& links) {
    const TXnBlobDataExchange::TLinkSwitch link_switch{"used", "did", {"textgall"}};
    run_.ClearLastError();
    exchange_.ClearAsideLinks(link_switch, kOwner);
    if (!run_.LastError().empty()) return -1;
    for (int uid : links) {
      run_.SetInsertMode("used", "id",
                         "insert into used (id,label,uid,did) values (id.nextval,'" +
                             TXnBlobDataExchange::StagedLabel("textgall") + "'," + std::to_string(uid) + "," +
                             std::to_string(kOwner) + ")");
      if (!run_.LastError().empty()) return -1;
    }
    return exchange_.ReplaceBlobInBase("page", kOwner, value, "rtree", {{"name", "'new'"}, {"vers", "9"}},
                                       link_switch);
  }

  testing::ScratchDatabase db_;
  testing::DbCutProxy proxy_{db_.endpoint().port};
  TConnectParams params_;
  TXnRun run_;
  TXnBlobDataExchange exchange_;
};

std::string Letters(size_t n, char from) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>(from + i % 23);
  return out;
}

TEST_F(BlobReplaceTest, ACutAtAnyStatementLeavesTheOldOrTheNewOwner) {
  const size_t part = exchange_.PartLength();
  struct Case {
    const char* name;
    std::string old_value;
    std::vector<int> old_links;
    std::string new_value;
    std::vector<int> new_links;
  };
  const std::vector<Case> cases = {
      {"one part for one", "old", {4}, "new", {5}},
      {"three parts for one", Letters(2 * part + 10, 'a'), {4, 5, 6}, "new", {}},
      {"one part for three", "old", {}, Letters(2 * part + 10, 'A'), {4, 5}},
      {"three parts for two", Letters(2 * part + 10, 'a'), {4}, Letters(part + 3, 'A'), {4}},
      {"nothing for nothing", "", {}, "", {}},
      {"nothing for one", "", {}, "new", {2}},
      {"one for nothing", "old", {2}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seed(c.new_value, "new", 9, c.new_links);
    const std::string after = Read();
    Seed(c.old_value, "old", 3, c.old_links);
    const std::string before = Read();
    ASSERT_NE(before, after);

    int cuts = 0;
    for (int at = 1; at < 100; ++at) {
      SCOPED_TRACE("cut at statement " + std::to_string(at));
      Seed(c.old_value, "old", 3, c.old_links);
      proxy_.CutAt(at);
      const int parts = Save(c.new_value, c.new_links);
      const bool cut = proxy_.Down();
      proxy_.Up();
      const std::string read = Read();
      if (!cut) {
        EXPECT_GE(parts, 0);
        EXPECT_EQ(read, after);
        EXPECT_EQ(Aside(), 0);
        break;
      }
      ++cuts;
      EXPECT_TRUE(read == before || read == after) << read;
      // A failure is reported exactly while the old owner is what is read.
      EXPECT_EQ(parts < 0, read == before);
      EXPECT_GE(Save(c.new_value, c.new_links), 0) << run_.LastError();
      EXPECT_EQ(Read(), after);
      EXPECT_EQ(Aside(), 0);
    }
    EXPECT_GT(cuts, 2);
  }
}

// The stored value keeps the form the readers (and the page server's copy
// of it) rely on: parts numbered from 1 under the owner's label.
TEST_F(BlobReplaceTest, TheStoredPartsReadBackAsTheValue) {
  Seed(Letters(3 * exchange_.PartLength(), 'a'), "old", 3, {});
  const std::string value = Letters(exchange_.PartLength() + 5, 'K') + "it's \"quoted\"\\";
  ASSERT_EQ(Save(value, {}), 2);
  EXPECT_EQ(exchange_.GetBlobData(kOwner, "page"), value);
  EXPECT_EQ(db_.Query("select group_concat(queue order by queue) from blb where id_fk_rtree = " +
                      std::to_string(kOwner) + " and label = 'page'")[0][0],
            "1,2");
}

}  // namespace
}  // namespace lumen
