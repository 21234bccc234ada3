// lumgate writes a text's search row with the texts it includes as they
// stand on the server when it arrives. Each step of the Texts tab of the
// synchronizing window in lumdesk as shipped that changes a text on the
// server sends the unchanged texts that include it again afterwards, so
// that the served search finds them by what the included text says now,
// and no longer by what it said before. The demo's four page texts include
// its footer; the server starts as the demo serves it.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "foundation/hex_runtime.h"

namespace lumen {
namespace {

using testing::ErrorLines;
using testing::Field;
using testing::Join;
using testing::Lines;

constexpr int kFooter = 19;
constexpr int kIncluders[] = {11, 12, 13, 14};
constexpr int kTypedIncluder = 13;  // the News text
// A word of the footer's, and what an edit of the footer puts in its place
// (as long, so that only the word changes).
constexpr const char* kOldWord = "Assembled";
constexpr const char* kNewWord = "Zymurgies";

enum class Step { kSync, kTransfer, kTransferAll, kDelete, kSyncDeleting };

struct IncluderCase {
  const char* name;
  Step step;
  bool typed;  // the News text includes the footer through a placeholder typed into a special character
};
void PrintTo(const IncluderCase& c, std::ostream* os) { *os << c.name; }

const IncluderCase kCases[] = {
    {"TransferOfTheIncludedText", Step::kTransfer, false},
    {"TransferAll", Step::kTransferAll, false},
    {"SyncWithATypedInclusion", Step::kSync, true},
    {"DeleteOfTheIncludedText", Step::kDelete, false},
    // The editor has no footer any more; its page texts still name it.
    {"SyncDeletingTheIncludedText", Step::kSyncDeleting, false},
};

class IncludedTextsFixture : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    LoadServedDemo(server_db_);
  }

  // The footer's text edited in the editor, as a save of its frame leaves it:
  // one word other and a new version.
  void EditFooter() {
    const std::string from = TXnHexRuntime::StringToHex(kOldWord), to = TXnHexRuntime::StringToHex(kNewWord);
    editor_db_.Exec("update blb set blb = replace(blb, '" + from + "', '" + to + "') where id_fk_rtree = " +
                    std::to_string(kFooter));
    ASSERT_EQ(editor_db_.Scalar("select count(*) from blb where id_fk_rtree = " + std::to_string(kFooter) +
                                " and blb like '%" + to + "%'"),
              "1")
        << "the footer does not hold the word";
    editor_db_.Exec("update rtree set vers = vers + 1 where id = " + std::to_string(kFooter));
  }

  // The News text's footer snippet as a special character holding the
  // placeholder the snippet is published as: the same page, read otherwise.
  void TypeTheNewsFooter() { TypeAtTheNewsFooter(kFooter, true); }

  // A special character holding the placeholder of text `included` in the
  // News text, in place of its footer snippet or (`replace` false) after it.
  void TypeAtTheNewsFooter(int included, bool replace) {
    const std::string id = std::to_string(kTypedIncluder);
    const std::string stored = editor_db_.Scalar("select blb from blb where id_fk_rtree = " + id);
    const size_t at = stored.find("<h 0=\"-1000\"");
    ASSERT_NE(at, std::string::npos) << stored;
    const size_t end = stored.find("</h>", at);
    ASSERT_NE(end, std::string::npos);
    const std::string typed = "<h 0=\"-1114\" 1=\"%3C%23page%3D" + std::to_string(included) + "%3E\"></h>";
    const size_t from = replace ? at : end + 4;  // counted from 0
    editor_db_.Exec("update blb set blb = insert(blb, " + std::to_string(from + 1) + ", " +
                    std::to_string(end + 4 - from) + ", '" + typed + "') where id_fk_rtree = " + id);
  }

  // Starts lumdesk, logs in and runs `with` on the Texts tab of the
  // connected synchronizing window.
  void OnTextsTab(const std::function<void(TFWebTalking&, TFWebTalking::FamilyPage&)>& with) {
    TLumdesk app;
    LogIn(app);
    ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
      ASSERT_TRUE(Connect(w));
      testing::ShowTab(w, {"Site Content", "Texts"});
      with(w, w.Family(TXnWebFamily::kText));
    }));
  }

  // Chooses `name` in the web list and deletes it through the list's menu.
  static void DeleteFromWebList(TFWebTalking::FamilyPage& texts, const QString& name) {
    const QList<QListWidgetItem*> found = texts.web->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    testing::ClickListItem(*texts.web, found[0]);
    QAction* remove = nullptr;
    for (QAction* a : texts.web->actions()) {
      if (a->text() == "Delete") remove = a;
    }
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
  }

  // The words of text `id`'s search row on the server, folded.
  std::string SearchRow(int id) const {
    return server_db_.Scalar("select group_concat(text order by queue separator ' ') from search where mode = 't' "
                             "and id = " + std::to_string(id));
  }
  std::string ServedSearch(const std::string& word) const {
    return testing::ServedWithoutClock(*server_, host_, "/search?tml=72&lg=en&search=" + word);
  }
};

class SyncIncludedTextsTest : public IncludedTextsFixture, public ::testing::WithParamInterface<IncluderCase> {
 protected:
  void SetUp() override {
    IncludedTextsFixture::SetUp();
    UseDemoEditor(host_);
  }
};

// The editor publishes through a relay that records every request and can
// spoil one.
class RelayedIncludedTextsTest : public IncludedTextsFixture {
 protected:
  void SetUp() override {
    IncludedTextsFixture::SetUp();
    StartRelay();
    UseDemoEditor(RelayHost());
  }

  // How often each text was sent from request `from` on: every upload of a
  // text begins with its first part.
  std::map<std::string, int> TextUploads(size_t from) const {
    std::map<std::string, int> sent;
    const Lines requests = relay_->Requests();
    for (size_t i = from; i < requests.size(); ++i) {
      if (!requests[i].starts_with("/in ")) continue;
      const std::string body = requests[i].substr(4);
      if (Field(body, "t") == "text" && Field(body, "queue") == "1") ++sent[Field(body, "id")];
    }
    return sent;
  }

  // A text the server has and the editor has not, which the News text in
  // the editor includes (through a placeholder typed after its footer): a
  // "Sync" deletes it on the server.
  void IncludeARetiredTextInTheNews() {
    server_db_.Exec("insert into text (id,lastmodif,name,page,queue,v) values (" + std::to_string(kRetired) +
                    ",20261214120000,'Retired note','<p>" + kRetiredWord + " stay on the old note.</p>',1,1)");
    TypeAtTheNewsFooter(kRetired, false);
  }

  static constexpr int kRetired = 20;
  static constexpr const char* kRetiredWord = "Quillworts";
};

// A "Sync" that sends the edited footer and deletes a text the News text
// includes sends every text once: the texts that include the footer go
// after it, and the News text, which includes both, goes once, after the
// delete, so that its row holds neither the footer's old word nor the
// deleted text's words.
TEST_F(RelayedIncludedTextsTest, ASyncThatSendsAndDeletesSendsEachTextOnce) {
  EditFooter();
  IncludeARetiredTextInTheNews();
  ASSERT_FALSE(HasFatalFailure());
  OnTextsTab([&](TFWebTalking& w, TFWebTalking::FamilyPage& texts) {
    ASSERT_EQ(texts.web->findItems("Retired note", Qt::MatchExactly).size(), 1);
    ASSERT_TRUE(texts.sync->isEnabled());
    const size_t before = relay_->Requests().size();
    texts.sync->click();
    EXPECT_EQ(ErrorLines(w.LogTexts()), Lines{}) << Join(w.LogTexts());
    EXPECT_EQ(asked_, Lines{});
    const std::map<std::string, int> once = {{"11", 1}, {"12", 1}, {"13", 1}, {"14", 1}, {"19", 1}};
    EXPECT_EQ(TextUploads(before), once);
    EXPECT_EQ(texts.web->findItems("Retired note", Qt::MatchExactly).size(), 0);
  });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(server_db_.Scalar("select count(*) from text where id = " + std::to_string(kRetired)), "0");
  std::string retired_word = kRetiredWord, old_word = kOldWord, new_word = kNewWord;
  for (std::string* w : {&retired_word, &old_word, &new_word}) {
    for (char& ch : *w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const std::string news = SearchRow(kTypedIncluder);
  EXPECT_EQ(news.find(retired_word), std::string::npos) << news;
  EXPECT_EQ(news.find(old_word), std::string::npos) << news;
  EXPECT_NE(news.find(new_word), std::string::npos) << news;
}

// The web list's "Delete" of the footer goes through; then the News text,
// sent again without it, does not arrive. The tab tells that an upload
// failed, not that the delete did.
TEST_F(RelayedIncludedTextsTest, AFailedIncludingTextAfterADeleteIsToldAsAFailedUpload) {
  OnTextsTab([&](TFWebTalking& w, TFWebTalking::FamilyPage& texts) {
    Spoil(w, testing::HttpFault::kStatus500, "/in", "id=" + std::to_string(kTypedIncluder) + "&");
    DeleteFromWebList(texts, "Footer");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "the News text was not sent";
    const std::string line = "Error during upload to Web Server! News text [" + std::to_string(kTypedIncluder) + "]: ";
    const Lines errors = ErrorLines(w.LogTexts());
    ASSERT_EQ(errors.size(), 1u) << Join(w.LogTexts());
    EXPECT_TRUE(errors[0].starts_with(line)) << errors[0];
    ASSERT_EQ(asked_.size(), 1u) << Join(asked_);
    EXPECT_TRUE(asked_[0].starts_with("Error!: 1 objects of Texts could not be transferred:\n" + line)) << asked_[0];
    EXPECT_TRUE(asked_[0].ends_with("Transfer them again once the server answers.")) << asked_[0];
    EXPECT_EQ(texts.web->findItems("Footer", Qt::MatchExactly).size(), 0);
    testing::Screenshot(w, "sync_included_texts_FailedIncludingTextAfterDelete.png");
  });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(server_db_.Scalar("select count(*) from text where id = " + std::to_string(kFooter)), "0");
}

using RefusedIncludedTextTest = RelayedIncludedTextsTest;

// A "Transfer" of the footer that the server refuses changes nothing on the
// server, so the texts that include it are not sent again: with a server
// that does not answer, each of them would wait out the time limit too.
TEST_F(RefusedIncludedTextTest, ARefusedTransferSendsNoIncludingText) {
  EditFooter();
  ASSERT_FALSE(HasFatalFailure());
  OnTextsTab([&](TFWebTalking& w, TFWebTalking::FamilyPage& texts) {
    ASSERT_TRUE(testing::OpenAndClick(*texts.rep_tree, "Footer"));
    ASSERT_TRUE(texts.to_web->isEnabled());
    Spoil(w, testing::HttpFault::kStatus500, "/in", "id=" + std::to_string(kFooter) + "&");
    const size_t before = relay_->Requests().size();
    texts.to_web->click();
    ASSERT_FALSE(relay_->SpoiledBody().empty()) << "the footer was not sent";
    Lines uploads;
    const std::vector<std::string> requests = relay_->Requests();
    for (size_t i = before; i < requests.size(); ++i) {
      if (requests[i].starts_with("/in")) uploads.push_back(requests[i].substr(0, 120));
    }
    EXPECT_EQ(uploads.size(), 1u) << Join(uploads);
    EXPECT_EQ(ErrorLines(w.LogTexts()).size(), 1u) << Join(w.LogTexts());
  });
  ASSERT_FALSE(HasFatalFailure());
  // The server keeps the footer and the rows as they were.
  for (int id : kIncluders) {
    std::string old_word = kOldWord;
    for (char& ch : old_word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(SearchRow(id).find(old_word), std::string::npos) << "text " << id;
  }
}

TEST_P(SyncIncludedTextsTest, TheIncludingTextsGoAgainAndAreFoundByWhatTheTextSaysNow) {
  const IncluderCase& c = GetParam();
  const bool deletes = c.step == Step::kDelete || c.step == Step::kSyncDeleting;
  if (c.typed) TypeTheNewsFooter();
  ASSERT_FALSE(HasFatalFailure());
  if (!deletes) EditFooter();
  if (c.step == Step::kSyncDeleting) {
    editor_db_.Exec("delete from blb where id_fk_rtree = " + std::to_string(kFooter));
    editor_db_.Exec("delete from rtree where id = " + std::to_string(kFooter));
  }
  ASSERT_FALSE(HasFatalFailure());
  OnTextsTab([&](TFWebTalking& w, TFWebTalking::FamilyPage& texts) {
    const QString footer = "Footer";
    switch (c.step) {
      case Step::kSync:
      case Step::kSyncDeleting:
        ASSERT_TRUE(texts.sync->isEnabled());
        texts.sync->click();
        break;
      case Step::kTransferAll:
        texts.to_web_all->click();
        break;
      case Step::kTransfer:
        ASSERT_TRUE(testing::OpenAndClick(*texts.rep_tree, footer));
        ASSERT_TRUE(texts.to_web->isEnabled());
        texts.to_web->click();
        break;
      case Step::kDelete:
        DeleteFromWebList(texts, footer);
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ErrorLines(w.LogTexts()), Lines{}) << Join(w.LogTexts());
    EXPECT_EQ(asked_, Lines{});
    EXPECT_EQ(w.DoneButton()->text(), "Done");
    testing::Screenshot(w, QString("sync_included_texts_%1.png").arg(c.name));
  });
  ASSERT_FALSE(HasFatalFailure());

  // What the footer says now is in the rows of the texts that show it, and
  // what it said before is not; a deleted footer says nothing.
  EXPECT_EQ(server_db_.Scalar("select count(*) from text where id = " + std::to_string(kFooter)), deletes ? "0" : "1");
  std::string old_word = kOldWord, new_word = kNewWord;
  for (std::string* w : {&old_word, &new_word}) {
    for (char& ch : *w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  for (int id : kIncluders) {
    SCOPED_TRACE("text " + std::to_string(id));
    const std::string row = SearchRow(id);
    ASSERT_FALSE(row.empty()) << "no search row";
    EXPECT_EQ(row.find(old_word), std::string::npos) << row;
    EXPECT_EQ(row.find(new_word) != std::string::npos, !deletes) << row;
  }
  // The served search finds the four pages by the new word only.
  const std::string by_old = ServedSearch(old_word), by_new = ServedSearch(new_word);
  for (int page = 1; page <= 4; ++page) {
    const std::string hit = "<a href=\"/page?lg=en&id=" + std::to_string(page) + "\">";
    EXPECT_EQ(by_old.find(hit), std::string::npos) << by_old;
    EXPECT_EQ(by_new.find(hit) != std::string::npos, !deletes) << by_new;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SyncIncludedTextsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IncluderCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumen
