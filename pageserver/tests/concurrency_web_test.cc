// Many visitors at once: every request is a process of its own, and all of
// them share the counters and rows of one site. Afterwards every counter must
// be exact and no row may be lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "testing/gate_db.h"
#include "hostile_site.h"
#include "pageserver/visitors/account_operations.h"
#include "pageserver/widgets/vote_action.h"
#include "testing/schema_fixture.h"
#include "testing/web_fixture.h"
#include "web_test_base.h"

namespace lumen {
namespace {

using testing::HostileSite;
using testing::HttpReply;

constexpr const char* kPollCookie = kPollCookieName;
constexpr int kRequests = 300;
constexpr int kClients = 32;
// The gallery: 7 items, 3 shown per view, rotating.
constexpr int kGalleryItems = 7;
constexpr int kPerView = 3;

// The next start of a rotating view after one starting at `r`.
int NextStart(int r) { return r + kPerView > kGalleryItems ? r + kPerView - kGalleryItems : r + kPerView; }

// What one request is.
enum class Kind { kUniquePage, kPostedPage, kGalleryPage, kCountedVote, kRepeatedVote, kSavedForm, kRegistration,
                  kPicture };

Kind KindOf(int i) {
  switch (i % 10) {
    case 0: case 1: case 2: return Kind::kUniquePage;
    case 3: return Kind::kPostedPage;
    case 4: case 5: return Kind::kGalleryPage;
    case 6: return Kind::kCountedVote;
    case 7: return Kind::kRepeatedVote;
    case 8: return Kind::kSavedForm;
    default: return (i / 10) % 2 ? Kind::kRegistration : Kind::kPicture;
  }
}

// The answer of a vote request: 1 to 3.
int AnswerOf(int i) { return 1 + (i / 10) % 3; }

// The login a registration asks for.
std::string LoginOf(int i) { return "u" + std::to_string(i / 60); }

struct Outcome {
  int index;
  Kind kind;
  HttpReply reply;
  size_t posted = 0;  // body bytes sent
};

class ConcurrencyWebTest : public WebTestBase {
 protected:
  void SetUp() override {
    testing::LoadServerSchema(db_, "_c");
    server_->SetIni((GateIniParams(db_) +
                     "[segment]\r\nc.example=_c\r\n[traffin]\r\nc.example=on\r\n[traffout]\r\nc.example=on\r\n")
                        .c_str());
    site_.Page(1, "<p>home</p>[<#unique=0>]", true);
    site_.Page(2, "<p>plain</p>");
    site_.Page(3, "<#gallery=5;6;>", true);
    std::vector<int> items;
    for (int n = 1; n <= kGalleryItems; ++n) {
      site_.Text(200 + n, "{item " + std::to_string(n) + "}");
      items.push_back(200 + n);
    }
    site_.Gallery(5, items);
    site_.Template(6, "gal", "1=\"1\" 2=\"" + std::to_string(kPerView) + "\" 16=\"1\"");
    site_.PollField(8, {"A", "B", "C"});
    site_.Template(60, "vot", "15=\"40\" 17=\"1\"");
    site_.Page(40, "<p>result</p><#votesresult=8;60;>", true);
    site_.FormAction(7, "b;");
    site_.Template(55, "reguserform",
                   "1=\"login\" 2=\"pw\" 3=\"email\" 15=\"pw2\" 10=\"1\" 12=\"2\" 13=\"41\" 17=\"1\"");
    site_.FormAction(55, "r55;");
    site_.Page(41, "<p>welcome</p>");
    site_.Picture(9, "GIF89a" + std::string(500, 'p'));
  }

  static testing::HttpRequest RequestOf(int i, size_t* posted) {
    testing::HttpRequest rq;
    rq.headers = {"Host: c.example"};
    // 32 checked CGI processes at once on a loaded machine are slow; a hang
    // still ends here.
    rq.timeout_seconds = 300;
    auto post = [&](const std::string& path, const std::string& body) {
      rq.method = "POST";
      rq.path = path;
      rq.body = body;
    };
    const std::string n = std::to_string(i);
    switch (KindOf(i)) {
      case Kind::kUniquePage: rq.path = "/page?id=1&lg=en"; break;
      case Kind::kPostedPage: {
        std::mt19937 rng(static_cast<unsigned>(i));
        post("/page?id=2&lg=en", "x=" + std::string(1 + rng() % 3000, 'q'));
        break;
      }
      case Kind::kGalleryPage: rq.path = "/page?id=3&lg=en"; break;
      case Kind::kCountedVote:
        post("/vote", "lg=en&a=8&t=60&1=" + std::to_string(AnswerOf(i)));
        rq.headers.push_back(std::string("Cookie: ") + kPollCookie + "=" + std::to_string(1000 + i));
        break;
      case Kind::kRepeatedVote:
        post("/vote", "lg=en&a=8&t=60&1=" + std::to_string(AnswerOf(i)));
        rq.headers.push_back(std::string("Cookie: ") + kPollCookie + "=8");
        break;
      case Kind::kSavedForm: post("/action", "a=7&lg=en&n=" + n); break;
      case Kind::kRegistration: {
        // Three visitors at a time want each login; one gets it.
        const std::string login = LoginOf(i);
        post("/action",
             "a=55&lg=en&login=" + login + "&pw=p" + n + "&pw2=p" + n + "&email=" + login + "%40example.com");
        break;
      }
      case Kind::kPicture: rq.path = "/img?n=9"; break;
    }
    *posted = rq.body.size();
    return rq;
  }

  int64_t Number(const std::string& sql) const { return std::stoll(db_.Scalar(sql)); }

  testing::ScratchDatabase db_;
  HostileSite site_{[this](const std::string& sql) { db_.Exec(sql); }, "_c"};
};


TEST_F(ConcurrencyWebTest, EveryCounterIsExactAndNoRowIsLost) {
  std::atomic<int> next{0};
  std::mutex mu;
  std::vector<Outcome> outcomes;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      for (int i = next++; i < kRequests; i = next++) {
        size_t posted = 0;
        testing::HttpRequest rq = RequestOf(i, &posted);
        HttpReply reply = server_->Send(rq);
        std::lock_guard<std::mutex> lock(mu);
        outcomes.push_back({i, KindOf(i), std::move(reply), posted});
      }
    });
  }
  for (auto& t : clients) t.join();
  ASSERT_EQ(outcomes.size(), static_cast<size_t>(kRequests));

  std::map<Kind, int> count;
  std::vector<std::string> failures;
  int64_t posted_to_pages = 0, sent = 0;
  std::multiset<int> uniques, starts;
  std::map<int, int64_t> votes;
  std::map<std::string, int> registered;  // welcome pages by login
  const std::regex unique_re("<p>home</p>\\[(\\d+)\\]");
  const std::regex items_re("\\{item (\\d)\\}");
  for (const Outcome& o : outcomes) {
    ++count[o.kind];
    const std::string what = "request " + std::to_string(o.index);
    if (o.reply.status != 200) {
      failures.push_back(what + ": status " + std::to_string(o.reply.status) + " " + o.reply.error);
      continue;
    }
    // Replies are counted out when they are pages or objects; the short
    // messages of a refused registration are not.
    if (o.reply.body != kReplyUserExists) sent += static_cast<int64_t>(o.reply.body.size());
    std::smatch m;
    switch (o.kind) {
      case Kind::kUniquePage:
        if (std::regex_search(o.reply.body, m, unique_re)) {
          uniques.insert(std::stoi(m[1]));
        } else {
          failures.push_back(what + ": no unique number");
        }
        break;
      case Kind::kPostedPage:
        posted_to_pages += static_cast<int64_t>(o.posted);
        if (o.reply.body.find("<p>plain</p>") == std::string::npos) failures.push_back(what + ": not the page");
        break;
      case Kind::kGalleryPage: {
        std::vector<int> shown;
        for (auto it = std::sregex_iterator(o.reply.body.begin(), o.reply.body.end(), items_re);
             it != std::sregex_iterator(); ++it) {
          shown.push_back(std::stoi((*it)[1]));
        }
        // A view shows kPerView items in rotation order from its start.
        bool whole = shown.size() == static_cast<size_t>(kPerView);
        for (size_t k = 1; whole && k < shown.size(); ++k) whole = shown[k] == shown[k - 1] % kGalleryItems + 1;
        if (!whole) {
          failures.push_back(what + ": gallery view " + std::to_string(shown.size()) + " items");
        } else {
          starts.insert(shown[0]);
        }
        break;
      }
      case Kind::kCountedVote:
      case Kind::kRepeatedVote: {
        if (o.reply.body.find("<p>result</p>") == std::string::npos) failures.push_back(what + ": no result page");
        const bool cookie =
            o.reply.headers.find(std::string("Set-Cookie: ") + kPollCookie + "=8;") != std::string::npos;
        if (cookie != (o.kind == Kind::kCountedVote)) failures.push_back(what + ": poll cookie wrong");
        if (o.kind == Kind::kCountedVote) ++votes[AnswerOf(o.index)];
        break;
      }
      case Kind::kSavedForm:
        if (!o.reply.body.empty()) failures.push_back(what + ": reply to a saving form");
        break;
      case Kind::kRegistration:
        if (o.reply.body.find("<p>welcome</p>") != std::string::npos) {
          ++registered[LoginOf(o.index)];
        } else if (o.reply.body != kReplyUserExists) {
          failures.push_back(what + ": registration answered " + o.reply.body.substr(0, 100));
        }
        break;
      case Kind::kPicture:
        if (o.reply.body != "GIF89a" + std::string(500, 'p')) failures.push_back(what + ": picture differs");
        break;
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " requests went wrong, first: " << failures.front();

  // #unique: distinct and contiguous, and the stored counter is the last one.
  const int unique_views = count[Kind::kUniquePage];
  std::set<int> expected_uniques;
  for (int n = 1; n <= unique_views; ++n) expected_uniques.insert(n);
  EXPECT_EQ(std::set<int>(uniques.begin(), uniques.end()), expected_uniques);
  EXPECT_EQ(uniques.size(), static_cast<size_t>(unique_views)) << "a number handed out twice";
  EXPECT_EQ(Number("select id from uniquenum_c"), unique_views);

  // Statistics: one row per view of a page with the flag, the poll's result
  // page included; none for the others.
  const int votes_cast = count[Kind::kCountedVote] + count[Kind::kRepeatedVote];
  EXPECT_EQ(db_.Query("select idpage, count(*) from stat_c group by idpage order by idpage"),
            (std::vector<std::vector<std::string>>{{"1", std::to_string(unique_views)},
                                                   {"3", std::to_string(count[Kind::kGalleryPage])},
                                                   {"40", std::to_string(votes_cast)}}));

  // Traffic: every byte in and out, in 64-bit sums.
  EXPECT_EQ(Number("select coalesce(sum(traffic), 0) from trafficin_c"), posted_to_pages);
  EXPECT_EQ(Number("select coalesce(sum(traffic), 0) from trafficout_c"), sent);

  // Votes: the counted ones, each once; a repeated vote counts nothing.
  EXPECT_EQ(db_.Scalar("select votes from votes_c where id = 8"),
            std::to_string(votes[1]) + ";" + std::to_string(votes[2]) + ";" + std::to_string(votes[3]) + ";");

  // Gallery rotation: one step per view, each start taken by exactly one view.
  std::multiset<int> expected_starts;
  int r = 1;
  for (int v = 0; v < count[Kind::kGalleryPage]; ++v) {
    expected_starts.insert(r);
    r = NextStart(r);
  }
  EXPECT_EQ(starts, expected_starts);
  EXPECT_EQ(Number("select r from galleryname_c where id = 5"), r);

  // Saved forms and registrations: one row each, none lost.
  std::set<std::string> saved;
  for (const auto& row : db_.Query("select forms from savedforms_c where idf = 7")) {
    std::smatch m;
    static const std::regex n_re("<td>n</td><td>(\\d+)</td>");
    if (std::regex_search(row[0], m, n_re)) saved.insert(m[1]);
  }
  EXPECT_EQ(saved.size(), static_cast<size_t>(count[Kind::kSavedForm]));
  EXPECT_EQ(Number("select count(*) from savedforms_c"), count[Kind::kSavedForm]);
  std::map<std::string, int> one_each;
  for (int i = 0; i < kRequests; ++i) {
    if (KindOf(i) == Kind::kRegistration) one_each[LoginOf(i)] = 1;
  }
  EXPECT_EQ(registered, one_each) << "each login welcomed once";
  EXPECT_EQ(Number("select count(distinct login) from users_c"), static_cast<int64_t>(one_each.size()));
  EXPECT_EQ(Number("select count(*) from users_c"), static_cast<int64_t>(one_each.size()));
  EXPECT_EQ(Number("select count(distinct id) from users_c"), static_cast<int64_t>(one_each.size()));
}

}  // namespace
}  // namespace lumen
