// The page server when what it depends on fails: a database that stops,
// freezes, holds its locks or runs out of space, a mail server that is away
// or silent, a configuration that is missing or cannot be read. Every
// request must still answer (the reply the design gives, or the generic
// error page) within a bound, and nothing already stored may be lost.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <thread>

#include "testing/gate_db.h"
#include "hostile_site.h"
#include "pageserver/visitors/account_operations.h"
#include "private_mariadb.h"
#include "testing/schema_fixture.h"
#include "testing/scratch_dir.h"
#include "testing/smtp_sink.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

using namespace std::chrono_literals;
using testing::HostileSite;
using testing::HttpReply;
using Clock = std::chrono::steady_clock;

constexpr const char* kHost = "f.example";
const std::string kEmptyPageStart = "<!DOCTYPE HTML PUBLIC";
// No request may take longer, whatever fails: a database statement gives up
// after its read timeout, a mail after the SMTP timeout; the rest is the
// slowness of sanitizer builds on a loaded machine.
constexpr auto kBound = 60s;

struct Timed {
  HttpReply reply;
  Clock::duration elapsed;
};

class FailureWebTest : public WebTestBase {
 protected:
  static std::string Ini(const std::string& params) {
    return params + "[segment]\r\n" + kHost + "=_f\r\n[sitepass]\r\n" + kHost +
           "=pass\r\n[traffin]\r\n" + kHost + "=on\r\n[traffout]\r\n" + kHost + "=on\r\n";
  }

  // The pages, poll and forms the tests visit; `mail_port` is where the
  // mail links send.
  static void Seed(HostileSite& site, unsigned mail_port) {
    site.Page(1, "<p>Home</p>[<#unique=0>]", true);
    site.Page(2, "<p>Thanks</p>");
    site.Page(13, "<p>Mail failed</p>");
    site.Page(20, "<p>Welcome</p>");
    site.PollField(8, {"Red", "Green", "Blue"});
    site.Template(60, "vot", "17=\"0\"");                       // counts, no cookie, no mail
    site.Template(61, "vot", "14=\"1\" 16=\"5\" 17=\"0\"");     // mails a notice by link 5
    site.FormAction(7, "a5;b;l13;");
    site.FormAction(9, "b;c2;");
    site.MailLink(5, "from=\"shop@example.com\" subject=\"Order\"", "office@example.com", mail_port);
    site.MailLink(6, "from=\"accounts@example.com\" subject=\"Account\"", "", mail_port);
    site.Template(50, "reguserform",
                  "1=\"login\" 2=\"pw\" 3=\"email\" 15=\"pw2\" 9=\"1\" 10=\"1\" 11=\"" +
                      HostileSite::HexText("Open <#confirm>") + "\" 12=\"13\" 13=\"20\" 14=\"6\"");
    site.FormAction(50, "r50;");
  }

  static Timed Send(const testing::HttpRequest& rq) {
    const auto start = Clock::now();
    HttpReply reply = server_->Send(rq);
    return {std::move(reply), Clock::now() - start};
  }
  static testing::HttpRequest Request(const std::string& method, const std::string& path,
                                      const std::string& body = "", const std::string& host = kHost) {
    testing::HttpRequest rq;
    rq.method = method;
    rq.path = path;
    rq.body = body;
    rq.headers = {"Host: " + host};
    rq.timeout_seconds = 180;  // past the bound: a hang shows as a slow answer, not a failed one
    return rq;
  }

};


#define EXPECT_BOUNDED(timed, what)                                                                   \
  do {                                                                                                \
    EXPECT_NE((timed).reply.status, 0) << (what) << ": " << (timed).reply.error;                      \
    EXPECT_LT((timed).elapsed, kBound) << (what) << " took "                                           \
        << std::chrono::duration_cast<std::chrono::seconds>((timed).elapsed).count() << " s";         \
  } while (0)

// --- the database ------------------------------------------------------------------

class PrivateDbFailureTest : public FailureWebTest {
 protected:
  void SetUp() override {
    db_.LoadServerSchema("_f");
    Seed(site_, testing::FreeLoopbackPort());
    server_->SetIni(Ini(db_.IniParams()).c_str());
  }
  std::vector<std::vector<std::string>> Query(const std::string& sql) const { return db_.Query(sql); }
  std::string Scalar(const std::string& sql) const { return db_.Scalar(sql); }

  // CHECK TABLE of `tables` ends with the status OK for each of them.
  void ExpectTablesHealthy(const std::string& tables = "page_f, text_f, used_f, stat_f, uniquenum_f, votes_f, "
                                                       "savedforms_f, trafficin_f, trafficout_f") const {
    for (const auto& row : db_.Query("check table " + tables)) {
      if (row[2] == "status") {
        EXPECT_EQ(row[3], "OK") << row[0];
      }
    }
  }

  // Connection options for a session of the test's own.
  MysqlConnectOptions Options() const {
    MysqlConnectOptions o;
    o.host = "127.0.0.1";
    o.port = db_.port();
    o.user = "root";
    o.database = testing::PrivateMariaDb::kDatabase;
    return o;
  }

  // Every row but the ones visitors add.
  testing::Snapshot PublishedRows() const {
    return testing::SiteSnapshot([this](const std::string& sql) { return db_.Query(sql); }, "_f", 0,
                                 {"stat", "uniquenum", "votes", "savedforms"});
  }

  testing::PrivateMariaDb db_;
  HostileSite site_{[this](const std::string& sql) { db_.Exec(sql); }, "_f"};
};

TEST_F(PrivateDbFailureTest, DatabaseStoppedMidRunAndRestarted) {
  // One of every writing request: a counted page view, a vote, a saved form.
  struct Step {
    const char* method;
    const char* path;
    const char* body;
  } const kSteps[] = {{"GET", "/page?id=1&lg=en", ""},
                      {"POST", "/vote", "lg=en&a=8&t=60&1=2"},
                      {"POST", "/action", "a=9&lg=en&note=kept"}};
  auto run_all = [&](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      for (const Step& s : kSteps) {
        Timed t = Send(Request(s.method, s.path, s.body));
        EXPECT_BOUNDED(t, s.path);
        EXPECT_EQ(t.reply.status, 200) << s.path;
      }
    }
  };
  run_all(3);
  ASSERT_EQ(Scalar("select count(*) from stat_f"), "3");
  ASSERT_EQ(Scalar("select votes from votes_f where id = 8"), "0;3;0;");
  const testing::Snapshot content = PublishedRows();
  const auto stats_before = Query("select * from stat_f order by id");
  const auto forms_before = Query("select * from savedforms_f order by id");

  // Clients keep coming while the server goes down and comes back.
  std::atomic<bool> stop{false};
  std::mutex mu;
  std::vector<std::string> faults;
  int answered = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&, c] {
      for (int i = c; !stop; ++i) {
        const Step& s = kSteps[static_cast<size_t>(i) % std::size(kSteps)];
        Timed t = Send(Request(s.method, s.path, s.body));
        std::lock_guard<std::mutex> lock(mu);
        ++answered;
        if (t.reply.status != 200 || t.elapsed >= kBound) {
          faults.push_back(std::string(s.path) + ": status " + std::to_string(t.reply.status) + " " +
                           t.reply.error + " after " +
                           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(t.elapsed).count()) +
                           " s");
        } else if (std::string(s.path) == "/page?id=1&lg=en" &&
                   t.reply.body.find("<p>Home</p>") == std::string::npos &&
                   t.reply.body.rfind(kEmptyPageStart, 0) != 0) {
          faults.push_back("a page that is neither the page nor the empty page: " + t.reply.body.substr(0, 200));
        }
      }
    });
  }
  std::this_thread::sleep_for(1500ms);
  db_.Stop();
  // While it is away every request answers at once: the empty page, or
  // nothing.
  for (const Step& s : kSteps) {
    Timed t = Send(Request(s.method, s.path, s.body));
    EXPECT_BOUNDED(t, std::string("database down: ") + s.path);
    EXPECT_EQ(t.reply.status, 200) << s.path;
    if (std::string(s.method) == "GET") {
      EXPECT_EQ(t.reply.body.rfind(kEmptyPageStart, 0), 0u) << t.reply.body;
    }
  }
  EXPECT_EQ(Send(Request("POST", "/ps", "ps=x")).reply.body, "FAILED");
  db_.Start();
  std::this_thread::sleep_for(1500ms);
  stop = true;
  for (auto& t : clients) t.join();
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << answered << " requests went wrong, first: "
                              << faults.front();

  // Back up: it works again, and nothing stored before was lost.
  Timed after = Send(Request("GET", "/page?id=1&lg=en"));
  EXPECT_NE(after.reply.body.find("<p>Home</p>"), std::string::npos) << after.reply.body;
  ExpectTablesHealthy();
  EXPECT_EQ(testing::SnapshotDiff(content, PublishedRows()), "");
  EXPECT_EQ(Query("select * from stat_f where id <= " + stats_before.back()[0] + " order by id"), stats_before);
  EXPECT_EQ(Query("select * from savedforms_f where id <= " + forms_before.back()[0] + " order by id"),
            forms_before);
  // The counters went on from where they were: the votes for answer 2 and
  // the unique numbers of the page views before, and no second row of either.
  const auto votes = Query("select votes from votes_f where id = 8");
  ASSERT_EQ(votes.size(), 1u);
  ASSERT_EQ(votes[0][0].rfind("0;", 0), 0u) << votes[0][0];
  EXPECT_GE(std::stoll(votes[0][0].substr(2)), 3) << votes[0][0];
  EXPECT_EQ(votes[0][0].substr(votes[0][0].size() - 3), ";0;") << votes[0][0];
  EXPECT_EQ(Scalar("select count(*) from uniquenum_f"), "1");
  EXPECT_GE(std::stoll(Scalar("select id from uniquenum_f")), 4);
}

TEST_F(PrivateDbFailureTest, HeldLocksAndAFrozenServerEndRequestsInBoundedTime) {
  // A statement that waits for a lock (a backup or a repair holding the
  // table) gives up: the visit row is left out, the page is still served.
  {
    MysqlClient holder;
    ASSERT_TRUE(holder.Connect(Options())) << holder.LastError();
    ASSERT_TRUE(holder.Query("lock tables stat_f write")) << holder.LastError();
    Timed t = Send(Request("GET", "/page?id=1&lg=en"));
    EXPECT_BOUNDED(t, "page with a locked statistics table");
    EXPECT_NE(t.reply.body.find("<p>Home</p>"), std::string::npos) << t.reply.body.substr(0, 300);
    ASSERT_TRUE(holder.Query("unlock tables"));
  }
  // The server hangs in the middle of a request: the statement in flight
  // gives up, and the steps after it do not wait for the server one by one.
  {
    MysqlClient holder;
    ASSERT_TRUE(holder.Connect(Options())) << holder.LastError();
    ASSERT_TRUE(holder.Query("lock tables stat_f write")) << holder.LastError();
    std::future<Timed> page = std::async(std::launch::async, [] { return Send(Request("GET", "/page?id=1&lg=en")); });
    // The visit row waits for the lock: the request is half way.
    bool waiting = false;
    for (int i = 0; i < 600 && !waiting; ++i) {
      waiting = std::stoll(Scalar("select count(*) from information_schema.processlist where info like "
                                  "'insert into stat_f%'")) > 0;
      if (!waiting) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(waiting) << "the request never reached its visit row";
    db_.Freeze();
    Timed t = page.get();
    EXPECT_BOUNDED(t, "a server that hangs half way through a page");
    EXPECT_EQ(t.reply.status, 200);
    db_.Thaw();
    ASSERT_TRUE(holder.Query("unlock tables"));
  }
  // The whole server frozen: connections are accepted by the kernel, but no
  // greeting ever comes.
  db_.Freeze();
  std::vector<std::future<Timed>> pending;
  for (const char* path : {"/page?id=1&lg=en", "/img?n=3", "/"}) {
    pending.push_back(std::async(std::launch::async, [path] { return Send(Request("GET", path)); }));
  }
  pending.push_back(std::async(std::launch::async, [] { return Send(Request("POST", "/vote", "a=8&t=60&1=1")); }));
  for (auto& p : pending) {
    Timed t = p.get();
    EXPECT_BOUNDED(t, "frozen database");
    EXPECT_EQ(t.reply.status, 200);
  }
  db_.Thaw();
  EXPECT_NE(Send(Request("GET", "/page?id=1&lg=en")).reply.body.find("<p>Home</p>"), std::string::npos);
  ExpectTablesHealthy();
}

TEST_F(PrivateDbFailureTest, AFullStatisticsTableCostsOnlyTheVisitRow) {
  // The server refuses the row ("table is full"): a MyISAM table whose row
  // pointers reach only 64 KiB, filled up with rows smaller than a visit's.
  db_.Exec("alter table stat_f max_rows=1");
  std::string fill = "insert into stat_f (idpage) values (1)";
  for (int i = 0; i < 3000; ++i) fill += ",(1)";
  EXPECT_THROW(db_.Exec(fill), std::runtime_error) << "the table did not fill up";
  const auto stored = Query("select * from stat_f order by id");
  ASSERT_GT(stored.size(), 100u);

  for (int i = 1; i <= 4; ++i) {
    Timed t = Send(Request("GET", "/page?id=1&lg=en"));
    EXPECT_BOUNDED(t, "full statistics table");
    EXPECT_NE(t.reply.body.find("<p>Home</p>[" + std::to_string(i) + "]"), std::string::npos)
        << "the page and its unique number are still served: " << t.reply.body.substr(0, 300);
  }
  EXPECT_TRUE(Query("select * from stat_f order by id") == stored) << "a row lost or half written";
  ExpectTablesHealthy("stat_f");
  EXPECT_GT(std::stoll(Scalar("select coalesce(sum(traffic),0) from trafficout_f")), 0);
}

// A tmpfs of our own whose space runs out; needs the right to mount.
class TinyDisk {
 public:
  TinyDisk() : dir_(scratch_.path()) {
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k,mode=0777") == 0;
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& dir() const { return dir_; }
  // Takes every free byte with a file of zeros.
  void Fill() const {
    std::ofstream out(dir_ + "/filler", std::ios::binary);
    const std::string block(4096, '\0');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  void Free() const { std::filesystem::remove(dir_ + "/filler"); }

 private:
  testing::ScratchDir scratch_{"lumen-tiny-disk-"};  // removed once unmounted
  std::string dir_;
  bool mounted_ = false;
};

TEST_F(PrivateDbFailureTest, AFullDiskStallsOnlyTheVisitRow) {
  TinyDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a tmpfs here: a real full disk cannot be made";
  // The statistics table moves onto the small disk, with rows of a fixed
  // length: the next row is known to need a new block of the disk.
  db_.Exec("drop table stat_f");
  db_.Exec("create table stat_f (id int(10) unsigned NOT NULL auto_increment, idpage int(10) unsigned, datef date, "
           "timef time, fromf varchar(255), refererf varchar(255), useragentf varchar(255), "
           "remotehostf varchar(255), remoteaddressf varchar(45), derivedfromf varchar(255), lang varchar(2), "
           "PRIMARY KEY (id)) engine=MyISAM row_format=fixed data directory='" + disk.dir() +
           "' index directory='" + disk.dir() + "'");
  const std::string data_file = disk.dir() + "/stat_f.MYD";
  if (!std::filesystem::exists(data_file)) GTEST_SKIP() << "the server keeps tables in its datadir";
  ASSERT_NE(Send(Request("GET", "/page?id=1&lg=en")).reply.body.find("<p>Home</p>"), std::string::npos);
  const uintmax_t row_length = std::filesystem::file_size(data_file);
  ASSERT_GT(row_length, 0u);
  constexpr uintmax_t kBlock = 4096;
  while (std::filesystem::file_size(data_file) % kBlock + row_length <= kBlock) {
    db_.Exec("insert into stat_f (idpage) values (2)");
  }
  const auto stored = Query("select * from stat_f order by id");

  // MariaDB waits for space rather than refusing the row; the page must not.
  disk.Fill();
  Timed t = Send(Request("GET", "/page?id=1&lg=en"));
  EXPECT_BOUNDED(t, "page with the statistics disk full");
  EXPECT_NE(t.reply.body.find("<p>Home</p>"), std::string::npos) << t.reply.body.substr(0, 300);
  EXPECT_NE(t.reply.body.find("[2]"), std::string::npos) << "the other counters still work";

  // End the waiting insert, make room: the rows stored before are intact.
  const auto waiting = Query("select id from information_schema.processlist where state like 'Waiting for "
                             "someone to free space%'");
  EXPECT_EQ(waiting.size(), 1u) << "the visit row met the full disk";
  for (const auto& row : waiting) db_.Exec("kill query " + row[0]);
  disk.Free();
  // A write killed half way marks the table crashed; the repair gets back
  // every row stored before.
  Query("repair table stat_f");
  ExpectTablesHealthy("stat_f");
  EXPECT_EQ(Query("select * from stat_f where id <= " + stored.back()[0] + " order by id"), stored);
  db_.Exec("drop table stat_f");  // the disk can go
}

// --- mail --------------------------------------------------------------------------

class MailFailureTest : public FailureWebTest {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_f");
    server_->SetIni(Ini(GateIniParams(db_)).c_str());
  }
  void Seed(unsigned mail_port) { FailureWebTest::Seed(site_, mail_port); }
  std::string Scalar(const std::string& sql) const { return db_.Scalar(sql); }
  void ExpectMailFailuresHandled(const std::string& round);

  testing::ScratchDatabase db_;
  HostileSite site_{[this](const std::string& sql) { db_.Exec(sql); }, "_f"};
};

// A mail server that takes connections and never says a word.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("no silent server");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  unsigned port() const { return port_; }

 private:
  int fd_ = -1;
  unsigned port_ = 0;
};

// Sends the mail-sending requests at once (a silent server's timeouts then
// overlap) and checks what they answer and keep when no mail can go out.
void MailFailureTest::ExpectMailFailuresHandled(const std::string& round) {
  struct Case {
    const char* name;
    std::string body;
    const char* path;
    std::string reply;  // a part of the reply ("" for an empty one)
  } const cases[] = {
      {"form mail with a failure page", "a=7&lg=en&name=Ann", "/action", "<p>Mail failed</p>"},
      {"registration confirmation",
       "a=50&lg=en&login=" + round + "&pw=x&pw2=x&email=" + round + "%40example.com", "/action", kReplyMailFailed},
      {"poll notice", "lg=en&a=8&t=61&1=1", "/vote", ""},
  };
  const int64_t saved_before = std::stoll(Scalar("select count(*) from savedforms_f"));
  std::vector<std::future<Timed>> pending;
  for (const Case& c : cases) {
    pending.push_back(std::async(std::launch::async, [&c] { return Send(Request("POST", c.path, c.body)); }));
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    Timed t = pending[i].get();
    SCOPED_TRACE(round + ": " + cases[i].name);
    EXPECT_BOUNDED(t, cases[i].name);
    EXPECT_EQ(t.reply.status, 200);
    if (cases[i].reply.empty()) {
      EXPECT_EQ(t.reply.body, "");
    } else {
      EXPECT_NE(t.reply.body.find(cases[i].reply), std::string::npos) << t.reply.body.substr(0, 300);
    }
  }
  // The mails that could not go are kept as saved forms, and so is what the
  // visitors did: the form's own row, the registration, the vote.
  EXPECT_EQ(std::stoll(Scalar("select count(*) from savedforms_f")) - saved_before, 4);
  EXPECT_EQ(Scalar("select count(*) from savedforms_f where id > " + std::to_string(saved_before) +
                   " and forms like '[Sendmail Error:] %'"),
            "3");
  EXPECT_EQ(Scalar("select status from users_f where login = '" + round + "'"), "n");
}

TEST_F(MailFailureTest, MailServerAwayOrSilent) {
  testing::SmtpSink sink;
  Seed(sink.port());
  // The sink works: a mail goes out.
  Timed ok = Send(Request("POST", "/vote", "lg=en&a=8&t=61&1=1"));
  EXPECT_EQ(ok.reply.status, 200);
  ASSERT_EQ(sink.WaitForMails(1).size(), 1u);
  EXPECT_EQ(Scalar("select count(*) from savedforms_f"), "0");

  sink.Stop();
  ExpectMailFailuresHandled("away");

  SilentServer silent;
  db_.Exec("update links_f set links = replace(links, 'smtpport=\"" + std::to_string(sink.port()) +
           "\"', 'smtpport=\"" + std::to_string(silent.port()) + "\"')");
  ExpectMailFailuresHandled("silent");
  EXPECT_EQ(Scalar("select votes from votes_f where id = 8"), "3;0;0;") << "every vote counted once";
}

// --- the configuration -----------------------------------------------------------

class IniFailureTest : public FailureWebTest {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_f");
    FailureWebTest::Seed(site_, testing::FreeLoopbackPort());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(IniPath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ec);
    std::filesystem::remove_all(IniPath(), ec);
    FailureWebTest::TearDown();
  }
  static std::string IniPath() { return server_->RunDir() + "/lumgate.ini"; }
  std::string Scalar(const std::string& sql) const { return db_.Scalar(sql); }

  testing::ScratchDatabase db_;
  HostileSite site_{[this](const std::string& sql) { db_.Exec(sql); }, "_f"};
};

TEST_F(IniFailureTest, MissingOrUnreadableIniServesNothingAndStoresNothing) {
  const std::string good = Ini(GateIniParams(db_));
  struct Setting {
    const char* name;
    std::function<void()> apply;
  } const settings[] = {
      {"missing", [] { server_->SetIni(nullptr); }},
      {"a directory", [] {
         server_->SetIni(nullptr);
         std::filesystem::create_directory(IniPath());
       }},
      {"no read permission", [&] {
         server_->SetIni(good.c_str());
         std::filesystem::permissions(IniPath(), std::filesystem::perms::none);
       }},
      {"binary garbage", [] {
         std::string garbage = "[params\r\ndatabase";
         garbage += std::string("\0\xFF=\x01\r\n[segment]\r\n", 17);
         for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 251));
         std::ofstream(IniPath(), std::ios::binary) << garbage;
       }},
      {"unknown database", [&] {
         std::string ini = good;
         ini.replace(ini.find("database=") + 9, 0, "no_such_");
         server_->SetIni(ini.c_str());
       }},
      {"wrong database password", [&] {
         std::string ini = good;
         ini.replace(ini.find("password=") + 9, 0, "wrong");
         server_->SetIni(ini.c_str());
       }},
  };
  struct Probe {
    const char* method;
    const char* path;
    const char* body;
    const char* reply;  // the start of the reply; "" for an empty one
  } const probes[] = {
      {"GET", "/page?id=1&lg=en", "", "<!DOCTYPE HTML PUBLIC"},
      {"GET", "/", "", "<!DOCTYPE HTML PUBLIC"},
      {"GET", "/img?n=3", "", ""},
      {"POST", "/ps", "ps=pass", "FAILED"},
      {"POST", "/sel", "ps=pass&id=text", ""},
      {"POST", "/vote", "lg=en&a=8&t=60&1=1", ""},
      {"POST", "/action", "a=9&lg=en&n=1", ""},
  };
  const testing::SqlQuery query = [this](const std::string& sql) { return db_.Query(sql); };
  const testing::Snapshot before = testing::SiteSnapshot(query, "_f");
  for (const Setting& s : settings) {
    s.apply();
    if (std::string(s.name) == "no read permission" && ::access(IniPath().c_str(), R_OK) == 0) {
      // Root reads any file: the case cannot be made here.
      std::cout << "[ NOTE ] running as root: an ini without read permission is still read; case skipped\n";
      continue;
    }
    std::vector<std::future<Timed>> pending;
    for (const Probe& p : probes) {
      pending.push_back(std::async(std::launch::async, [&p] { return Send(Request(p.method, p.path, p.body)); }));
    }
    for (size_t i = 0; i < pending.size(); ++i) {
      Timed t = pending[i].get();
      SCOPED_TRACE(std::string(s.name) + ": " + probes[i].path);
      EXPECT_BOUNDED(t, probes[i].path);
      EXPECT_EQ(t.reply.status, 200);
      EXPECT_EQ(t.reply.body.rfind(probes[i].reply, 0), 0u) << t.reply.body.substr(0, 200);
      if (!*probes[i].reply) {
        EXPECT_EQ(t.reply.body, "");
      }
    }
    std::error_code ec;
    std::filesystem::permissions(IniPath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ec);
    std::filesystem::remove_all(IniPath(), ec);
  }
  EXPECT_EQ(testing::SnapshotDiff(before, testing::SiteSnapshot(query, "_f")), "");
  EXPECT_EQ(Scalar("select count(*) from trafficin_f") + Scalar("select count(*) from trafficout_f"), "00");

  // The right file again: the site answers.
  server_->SetIni(good.c_str());
  EXPECT_NE(Send(Request("GET", "/page?id=1&lg=en")).reply.body.find("<p>Home</p>"), std::string::npos);
}

}  // namespace
}  // namespace lumen
