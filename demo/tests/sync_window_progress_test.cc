// The synchronizing window's progress bar in lumdesk as shipped, publishing
// the demo's editor database to the built lumgate: every family's run, in
// "Synchronize All" and by its own "Transfer All", moves the window's one bar
// a step per object, with the run's maximum, and leaves it empty when done.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/ui/qt_text.h"

namespace lumen {
namespace {

using F = TXnWebFamily;
using testing::ErrorLines;
using testing::Join;

// What the bar showed: a value it took, with its maximum then.
struct Shown {
  int max = 0;
  int value = 0;
  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.value << "/" << s.max; }

// The values the bar takes, one after the other, as it goes from `from`
// through `states`: a state that keeps the value shows no change.
std::vector<Shown> Changes(int from, const std::vector<Shown>& states) {
  std::vector<Shown> out;
  for (const Shown& s : states) {
    if (s.value == from) continue;
    out.push_back(s);
    from = s.value;
  }
  return out;
}

// The bar's changes as they happen, with the log's lines among them, so
// that each family's run can be picked out between its log lines.
class BarRecorder {
 public:
  struct Event {
    std::string line;  // a log line written; empty for a change of the bar
    Shown shown;       // the bar then
  };

  explicit BarRecorder(TFWebTalking& w) : w_(w) {
    value_ = QObject::connect(w.Progress(), &QProgressBar::valueChanged, [this](int) { Note(""); });
    log_ = QObject::connect(w.LogMemo(), &QPlainTextEdit::textChanged, [this] {
      const QString text = w_.LogMemo()->document()->lastBlock().text();
      const qsizetype at = text.indexOf("]: ");
      Note(FromQString(at < 0 ? text : text.mid(at + 3)));
    });
  }
  ~BarRecorder() {
    QObject::disconnect(value_);
    QObject::disconnect(log_);
  }
  BarRecorder(const BarRecorder&) = delete;
  BarRecorder& operator=(const BarRecorder&) = delete;

  void Clear() { events_.clear(); }
  const std::vector<Event>& Events() const { return events_; }
  // What `w` shows now.
  Shown Now() const { return {w_.Progress()->maximum(), w_.Progress()->value()}; }

  // The changes of the bar between the log lines `from` and `to`, and the
  // value it had at `from`; false when the lines were not both logged.
  bool Between(const std::string& from, const std::string& to, int& start, std::vector<Shown>& changes) const {
    changes.clear();
    bool inside = false;
    for (const Event& e : events_) {
      if (!inside && e.line == from) {
        inside = true;
        start = e.shown.value;
      } else if (inside && e.line == to) {
        return true;
      } else if (inside && e.line.empty()) {
        changes.push_back(e.shown);
      }
    }
    return false;
  }

 private:
  void Note(std::string line) { events_.push_back({std::move(line), Now()}); }

  TFWebTalking& w_;
  std::vector<Event> events_;
  QMetaObject::Connection value_, log_;
};

// A synchronization of `count` results steps the bar at each of them, from
// 0 to count - 1 of count - 1, and leaves it at 0 of 100.
std::vector<Shown> SyncStates(int count) {
  std::vector<Shown> states;
  for (int i = 0; i < count; ++i) states.push_back({count - 1, i});
  states.push_back({100, 0});
  return states;
}

// A "Transfer All" of `count` objects starts at 0 of count, steps to count
// of count, and leaves the bar at 0 of 100.
std::vector<Shown> UploadStates(int count) {
  std::vector<Shown> states;
  for (int i = 0; i <= count; ++i) states.push_back({count, i});
  states.push_back({100, 0});
  return states;
}

struct FamilyRow {
  F family;
  const char* words;     // of its lines in "Synchronize All"
  const char* end_line;
  bool versioned;        // its objects carry the version the editor raises
};

// The families in the order "Synchronize All" takes them.
const FamilyRow kFamilies[] = {
    {F::kCss, "Css Tables", "Css Tables Synchronize", true},
    {F::kFlash, "WebObjects", "WebObjects Synchronize", true},
    {F::kMeta, "<META> Objects", "<META> Objects Synchronize", true},
    {F::kMisc, "Misc Objects", "Misc Objects Synchronize", true},
    {F::kPage, "HTML Pages", "HTML Pages Synchronize", true},
    {F::kPicts, "Images", "Images Synchronize", true},
    {F::kSiteStruc, "Site Structures", "Site Structures Synchronize", true},
    {F::kSearchMachineTmpl, "Search Machine Templates", "Search Machine Templates Synchronize", true},
    {F::kSearchMachineField, "Search Machine Fields", "Search Machine Fields Synchronize", true},
    {F::kStruc, "JavaScript Menu Structures", "JavaScript Menu Structures Synchronize", true},
    {F::kTmplMenu, "JavaScript Menu Templates", "JavaScript Menu Templates Synchronize", true},
    {F::kText, "Texts", "Texts Synchronize", true},
    {F::kLinks, "Links", "Links Synchronize", true},
    {F::kBack, "Backgrounds", "Backgrounds Synchronize", true},
    // Compared by charset, not by version.
    {F::kLang, "Language", "Language Synchronize", false},
    {F::kTextTmpl, "Text Templates", "Text Templates Synchronize", true},
    {F::kGalleryField, "Galleries", "Galleries Synchronize", true},
    {F::kGalleryTmpl, "Gallery Templates", "Gallery Templates Synchronize", true},
    {F::kFormAction, "Form Actions", "Form Synchronize", true},
    {F::kVirtPathTmpl, "Virtual Path Templates", "Virtual Path Templates Synchronize", true},
    {F::kFavIcon, "Favorit Icons", "Favorit Icons Synchronize", true},
    {F::kVotes, "Votes Fields", "Votes Fields Synchronize", true},
    {F::kVotesTmpl, "Votes Templates", "Votes Templates Synchronize", true},
    {F::kHtmlMenu, "Html Menus", "Html Menus Synchronize", true},
    {F::kHtmlMenuTmpl, "Html Menu Templates", "Html Menu Templates Synchronize", true},
    // The visitors live in their own table, not in the editor's objects.
    {F::kUsers, "Registered Users", "Registered Users Synchronize", false},
    {F::kRegisterUser, "Register User Form Parameters", "Register User Form Parameters Synchronize", true},
};

// The objects the server lists for the family, as its tab shows them.
int Served(TFWebTalking::FamilyPage& p) {
  return p.web != nullptr ? p.web->count() : p.web_view->topLevelItemCount();
}

// Shows the family's tab, as a user clicks the tabs down to it.
void ShowFamily(TFWebTalking::FamilyPage& p) {
  QWidget* page = p.page;
  std::vector<std::pair<QTabWidget*, QWidget*>> path;
  for (QWidget* at = page; at != nullptr; at = at->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(at->parentWidget());
    if (stack == nullptr) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) path.insert(path.begin(), {tabs, at});
  }
  for (const auto& [tabs, child] : path) tabs->setCurrentWidget(child);
  QApplication::processEvents();
}

class SyncWindowProgressTest : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    UseDemoEditor(host_);
  }

  // Checks each family's run in the last "Synchronize All": `objects(row)`
  // are the results it acted on, each a step of the bar.
  void ExpectStepsPerFamily(const BarRecorder& bar, const std::function<int(const FamilyRow&)>& objects) {
    for (const FamilyRow& row : kFamilies) {
      SCOPED_TRACE(row.words);
      int start = 0;
      std::vector<Shown> changes;
      ASSERT_TRUE(bar.Between(std::string("Start ") + row.words + " Synchronize....", row.end_line, start, changes));
      const int count = objects(row);
      // A family with nothing to do runs nothing, and the bar stays.
      EXPECT_EQ(changes, count == 0 ? std::vector<Shown>{} : Changes(start, SyncStates(count)));
    }
  }
};

TEST_F(SyncWindowProgressTest, SynchronizeAllStepsTheBarOncePerObjectOfEveryFamily) {
  // Besides what the editor sends, the server holds two texts the editor
  // does not have, to delete, and two visitors it changed, to take over.
  constexpr int kServerOnlyTexts = 2;
  server_db_.Exec("insert into text (id, lastmodif, name, page, queue, v) values "
                  "(9001, 20261214120000, 'Gone one', '<p>one</p>', 1, 1), "
                  "(9002, 20261214120000, 'Gone two', '<p>two</p>', 1, 1)");
  const std::string visitor_columns = "id,status,login,firstname,middlename,lastname,email,data,v";
  editor_db_.Exec("insert into users (" + visitor_columns + ") values (7,'y','anna','Anna','','Old','a@example.com','',1), "
                  "(8,'y','bert','Bert','','Old','b@example.com','',1)");
  server_db_.Exec("insert into users (" + visitor_columns + ") values (7,'y','anna','Anna','','New','a@example.com','',2), "
                  "(8,'y','bert','Bert','','New','b@example.com','',2)");
  TLumdesk app;
  LogIn(app);
  std::map<F, int> served;
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    BarRecorder bar(w);
    // A person sees the bar part way through the texts.
    bool shot = false;
    QObject::connect(w.Progress(), &QProgressBar::valueChanged, &w, [&](int value) {
      if (!shot && w.LogTexts().back() == "Start Texts Synchronize...." && value > 0 &&
          value == w.Progress()->maximum() / 2) {
        shot = true;
        testing::Screenshot(w, "sync_progress_texts.png");
      }
    });
    w.SyncAllButton()->click();
    ASSERT_EQ(w.LogTexts().back(), "End Synchronize") << Join(w.LogTexts());
    EXPECT_EQ(ErrorLines(w.LogTexts()), testing::Lines{});
    EXPECT_TRUE(shot);
    // Every object a family now serves was an insert of its run (the
    // visitors: taken over), and the texts' run deleted the server's own.
    for (const FamilyRow& row : kFamilies) served[row.family] = Served(w.Family(row.family));
    EXPECT_GT(served[F::kText], 2);
    EXPECT_GT(served[F::kPage], 2);
    EXPECT_EQ(served[F::kUsers], 2);
    EXPECT_EQ(server_db_.Scalar("select count(*) from text where id > 9000"), "0");
    ExpectStepsPerFamily(bar, [&](const FamilyRow& row) {
      return served[row.family] + (row.family == F::kText ? kServerOnlyTexts : 0);
    });
  }));

  // Every object changed since: the next window's pass updates them all,
  // and an update steps the bar as an insert does.
  editor_db_.Exec("update rtree set vers = vers + 1");
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    BarRecorder bar(w);
    w.SyncAllButton()->click();
    ASSERT_EQ(w.LogTexts().back(), "End Synchronize") << Join(w.LogTexts());
    EXPECT_EQ(ErrorLines(w.LogTexts()), testing::Lines{});
    ExpectStepsPerFamily(bar, [&](const FamilyRow& row) { return row.versioned ? served[row.family] : 0; });
  }));
}

TEST_F(SyncWindowProgressTest, TransferAllStepsTheBarOncePerObjectOfTheFamily) {
  TLumdesk app;
  LogIn(app);
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    ASSERT_TRUE(Connect(w));
    w.SyncAllButton()->click();
    ASSERT_EQ(w.LogTexts().back(), "End Synchronize") << Join(w.LogTexts());
    BarRecorder bar(w);
    for (const FamilyRow& row : kFamilies) {
      SCOPED_TRACE(row.words);
      TFWebTalking::FamilyPage& p = w.Family(row.family);
      ShowFamily(p);
      ASSERT_TRUE(p.page->isVisible());
      ASSERT_TRUE(p.to_web_all->isEnabled());
      // The server has the family whole: "Transfer All" sends what it lists.
      const int count = Served(p);
      const Shown before = bar.Now();
      bar.Clear();
      p.to_web_all->click();
      std::vector<Shown> changes;
      for (const BarRecorder::Event& e : bar.Events()) {
        if (e.line.empty()) changes.push_back(e.shown);
      }
      // The visitors are taken from the server, never sent whole.
      EXPECT_EQ(changes, Changes(before.value, UploadStates(row.family == F::kUsers ? 0 : count)));
      EXPECT_EQ(Served(p), count);
    }
    EXPECT_EQ(ErrorLines(w.LogTexts()), testing::Lines{});
    EXPECT_EQ(asked_, testing::Lines{});
  }));
}

}  // namespace
}  // namespace lumen
