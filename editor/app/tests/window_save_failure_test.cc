// The windows and dialogs that write the database without being an editing
// frame, as lumdesk shows them, committing while the database connection is
// cut off at each statement of the commit in turn. What a reader finds is
// the stored state or the edited one, never a mix; while it is the stored
// one the user was told and the window still holds the edit, and committing
// again once the server answers stores it. One row per window and command.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/admin_dialogs.h"
#include "editor/app/admin_windows.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "testing/db_cut_proxy.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

class WindowCutTest;

// One commit of one window: the rows it writes (read back as a reader
// finds them), and a user's way to open the window, make an edit carrying
// `mark` and commit it through `t.Commit`.
struct WindowRow {
  const char* name;
  std::function<void(WindowCutTest&)> seed;
  std::function<std::string(WindowCutTest&)> stored;
  std::function<void(WindowCutTest&, const std::string& mark)> edit_and_commit;
  // What no state of the rows may show, old or new (empty when nothing is
  // wrong): rows a reader finds but that belong to nothing.
  std::function<std::string(WindowCutTest&)> strays = nullptr;
};

// What one cut commit left: the rows before, after the cut and after the
// commit made again once the server was back, whether the cut struck, what
// the user was told, and whether the window still held the edit.
struct CutOutcome {
  bool cut = false;
  bool kept = false;
  bool retried = false;
  std::string old, mid, saved, said, said_again;
};

// The shipped program reaching its database through a relay that can cut
// it off, on a site with one language, logged in as the administrator.
class WindowCutTest : public ::testing::TestWithParam<size_t> {
 public:
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    site_ = d_.AddSite("Demo");
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      // Confirmations are answered Yes: the test means what it commits.
      if (box.button(QMessageBox::Yes) != nullptr) {
        box.button(QMessageBox::Yes)->click();
      } else if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
      } else {
        box.accept();
      }
    };
    testing::StartAndLogIn(*app_, "webmaster");
  }
  void TearDown() override { app_.reset(); }

  TDM& Dm() { return app_->DM(); }
  TLumdesk& App() { return *app_; }
  testing::DmDatabase& D() { return d_; }
  int Site() const { return site_; }

  // The cut falls on statement `at` of the next commit (none for -1).
  void SetCut(const WindowRow& row, int at) {
    row_ = &row;
    cut_at_ = at;
    outcome_ = CutOutcome{};
  }

  // Commits through `commit` with the connection cut at the chosen
  // statement; `kept` says whether the window still holds the edit, ready
  // to be committed again. When the cut struck and the edit is kept, the
  // server comes back and the same commit runs again.
  void Commit(const std::function<void()>& commit, const std::function<bool()>& kept) {
    const WindowRow& row = *row_;
    CutOutcome& o = outcome_;
    o = CutOutcome{};
    o.old = row.stored(*this);
    boxes_.clear();
    if (cut_at_ >= 0) proxy_.CutAt(cut_at_);
    commit();
    QApplication::processEvents();
    o.cut = proxy_.Down();
    proxy_.Up();
    o.mid = row.stored(*this);
    o.said = Said();
    o.kept = kept();
    o.saved = o.mid;
    if (!o.cut || !o.kept) return;
    boxes_.clear();
    commit();
    QApplication::processEvents();
    o.retried = true;
    o.saved = row.stored(*this);
    o.said_again = Said();
  }
  const CutOutcome& Outcome() const { return outcome_; }

  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b + "] ";
    return out;
  }
  // The rows of `sql` as one text.
  std::string Dump(const std::string& sql) {
    std::string out;
    for (const auto& row : d_.db.Query(sql)) {
      for (const std::string& field : row) out += field + "|";
      out += "\n";
    }
    return out;
  }

 private:
  testing::DmDatabase d_;
  testing::DbCutProxy proxy_{d_.db.endpoint().port};
  testing::LumdeskIni ini_{d_.db, proxy_.Port()};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  const WindowRow* row_ = nullptr;
  CutOutcome outcome_;
  int site_ = 0;
  int cut_at_ = 0;
};

// ---- The style editor ------------------------------------------------------------

constexpr const char* kSetName = "Plain";

int StyleSetId(WindowCutTest& t) {
  return std::stoi(t.D().db.Scalar("SELECT id FROM rtree WHERE type='htmobjcss' AND label='item'"));
}

void SeedStyleSet(WindowCutTest& t) {
  const int folder = t.D().AddRow("folder", t.Site(), "CSS STYLES", "htmobjcss", 0, 1, "0001");
  const int set = t.D().AddRow("item", folder, kSetName, "htmobjcss", 1, 1, "0002");
  // A set of several parts, so that a cut can fall between them.
  std::string rule = "<css c0=\"h1\" count=\"1\" /><h1><fontstyle fontcolor=\"#0000FF\" /></h1>";
  while (rule.size() < 150000) rule += "<!-- kept -->";
  for (size_t at = 0, queue = 1; at < rule.size(); at += 60000, ++queue)
    t.D().AddPart(set, "htmobjcss", rule.substr(at, 60000), static_cast<int>(queue));
}

// Its version is left out: the same edit stored twice raises it twice.
std::string StoredStyleSet(WindowCutTest& t) {
  const std::string id = std::to_string(StyleSetId(t));
  return t.Dump("SELECT name,sst FROM rtree WHERE id=" + id) +
         t.Dump("SELECT label,queue,blb FROM blb WHERE id_fk_rtree=" + id +
                " AND label NOT LIKE '~%' ORDER BY label,queue");
}

QWidget& StylePage(QWidget& editor) {
  return *editor.findChild<QStackedWidget*>()->currentWidget();
}

// Renames the set and gives h1 another font size, then "OK".
void EditStyleSet(WindowCutTest& t, const std::string& mark) {
  const bool chosen = testing::WithModal<TFCSSChoice>(
      [&] { t.App().FMain().Actions()->Action("ACssStyleChoice")->trigger(); },
      [&](TFCSSChoice& chooser) {
        QTreeWidget& tree = *chooser.TreeWidget();
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) (*it)->setExpanded(true);
        QTreeWidgetItem* set = nullptr;
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
          if ((*it)->text(0).startsWith(kSetName)) set = *it;
        ASSERT_NE(set, nullptr);
        testing::ClickItem(tree, set);
        ASSERT_TRUE(chooser.ButtonEdit()->isEnabled());
        const bool edited = testing::WithModal<TFCssStyles>(
            [&] { chooser.ButtonEdit()->click(); },
            [&](TFCssStyles& editor) {
              auto* classes = editor.findChild<QTreeWidget*>("TVTagClassList");
              ASSERT_NE(classes, nullptr);
              QTreeWidgetItem* h1 = testing::FindItem(*classes, "h1");
              ASSERT_NE(h1, nullptr);
              testing::ClickItem(*classes, h1);
              editor.LBCategoryClick(1);
              auto* size = StylePage(editor).findChild<QWidget*>("fontsize");
              ASSERT_NE(size, nullptr);
              testing::PutAsTyped(*size, QString::number(10 + (mark[0] - 'a')));
              editor.findChild<QLineEdit*>("Name")->setText(QString(kSetName) + " " +
                                                            QString::fromStdString(mark));
              t.Commit([&] { editor.AOk(); }, [&] { return editor.isVisible(); });
            });
        EXPECT_TRUE(edited) << "the style editor did not open";
      });
  EXPECT_TRUE(chosen) << "the style chooser did not open";
}

// ---- A named list --------------------------------------------------------------

// The gallery templates' list: rows of the tree with parts of their own.
constexpr const char* kListType = "tmplgallery";

void SeedList(WindowCutTest& t) {
  const int kept = t.D().AddRow("item", 0, "Kept", kListType, 0, 0, "0002");
  t.D().AddPart(kept, kListType, "<cols>3</cols>");
}

// Parts whose row is gone.
std::string OrphanParts(WindowCutTest& t) {
  return t.Dump(
      std::string("SELECT b.id_fk_rtree,b.queue FROM blb b LEFT JOIN rtree r ON r.id=b.id_fk_rtree "
                  "WHERE b.label='") +
      kListType + "' AND r.id IS NULL ORDER BY b.id_fk_rtree,b.queue");
}

std::string StoredList(WindowCutTest& t) {
  return t.Dump(std::string("SELECT id,name,vers FROM rtree WHERE type='") + kListType +
                "' ORDER BY id") +
         t.Dump(std::string("SELECT id_fk_rtree,queue,blb FROM blb WHERE label='") + kListType +
                "' ORDER BY id_fk_rtree,queue");
}

// Opens the list from its command and runs `with` on it.
void WithList(WindowCutTest& t, const std::function<void(TFNamedList&)>& with) {
  const bool opened =
      testing::WithModal<TFNamedList>([&] { t.Dm().AM.Execute("AGalleryTmplListManage"); },
                                      [&](TFNamedList& list) {
                                        struct Close {
                                          TFNamedList& list;
                                          ~Close() {
                                            if (list.isVisible()) list.ButtonDone()->click();
                                          }
                                        } close{list};
                                        with(list);
                                      });
  EXPECT_TRUE(opened) << "the list did not open";
}

void Choose(TFNamedList& list, const QString& name) {
  const QList<QListWidgetItem*> found = list.List()->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list.List()->setCurrentItem(found[0]);
  QApplication::processEvents();
}

void AddToList(WindowCutTest& t, const std::string& mark) {
  WithList(t, [&](TFNamedList& list) {
    const QString name = "Added " + QString::fromStdString(mark);
    list.NameEdit()->setText(name);
    ASSERT_TRUE(list.ButtonAdd()->isEnabled());
    t.Commit([&] { list.ButtonAdd()->click(); },
             [&] { return list.NameEdit()->text() == name && list.ButtonAdd()->isEnabled(); });
  });
}

void RenameInList(WindowCutTest& t, const std::string& mark) {
  WithList(t, [&](TFNamedList& list) {
    const QString old = QString::fromStdString(t.D().db.Scalar(
        std::string("SELECT name FROM rtree WHERE type='") + kListType + "' ORDER BY id LIMIT 1"));
    Choose(list, old);
    const QString name = "Renamed " + QString::fromStdString(mark);
    list.NameEdit()->setText(name);
    ASSERT_TRUE(list.ButtonEdit()->isEnabled());
    t.Commit([&] { list.ButtonEdit()->click(); },
             [&] { return list.NameEdit()->text() == name && list.ButtonEdit()->isEnabled(); });
  });
}

void DeleteFromList(WindowCutTest& t, const std::string& mark) {
  // Each try deletes a row of its own (the same one again when a try left
  // it).
  const std::string name = "Doomed " + mark;
  if (t.D().db.Scalar("SELECT COUNT(*) FROM rtree WHERE name='" + name + "'") == "0") {
    const int doomed = t.D().AddRow("item", 0, name, kListType, 0, 0, "0002");
    t.D().AddPart(doomed, kListType, "<cols>1</cols>");
    t.D().AddPart(doomed, kListType, "<rows>2</rows>", 2);
  }
  WithList(t, [&](TFNamedList& list) {
    Choose(list, QString::fromStdString(name));
    ASSERT_TRUE(list.ButtonDelete()->isEnabled());
    t.Commit([&] { list.ButtonDelete()->click(); },
             [&] {
               return !list.List()
                           ->findItems(QString::fromStdString(name), Qt::MatchExactly)
                           .isEmpty() &&
                      list.ButtonDelete()->isEnabled();
             });
  });
}

// ---- The users window, the registered visitors and the style chooser's Apply ----

constexpr int kClerk = 7;

void SeedClerk(WindowCutTest& t) {
  testing::AddLoginOnlyUser(t.D().db, kClerk, "clerk", "clerkpw", "Clerk");
}

// What a reader of the user finds: the names and the rights granted (a
// privilege without a row and one stored as 'n' read the same).
std::string StoredClerk(WindowCutTest& t) {
  const std::string id = std::to_string(kClerk);
  return t.Dump("SELECT firstname,middlename,lastname FROM empl WHERE id=" + id) +
         t.Dump("SELECT priv FROM adml WHERE stat='y' AND fke=" + id + " ORDER BY priv");
}

// A new last name and one privilege more or less, then "Save User Detail".
void EditClerk(WindowCutTest& t, const std::string& mark) {
  const bool opened = testing::WithModal<TFUsers>(
      [&] { t.Dm().Dialogs.OpenDialog("TFUsers"); },
      [&](TFUsers& w) {
        QTreeWidgetItem* clerk = testing::FindItem(*w.UserList(), "clerk");
        ASSERT_NE(clerk, nullptr);
        w.UserList()->setCurrentItem(clerk);
        clerk->setSelected(true);
        QApplication::processEvents();
        ASSERT_EQ(w.SelectedUser(), kClerk);
        const QString last = "Clerk " + QString::fromStdString(mark);
        w.LastName()->setText(last);
        emit w.LastName()->textEdited(last);
        // Neither "Connection" nor "Administrator": their rules may undo a
        // tick. The same mark makes the same edit.
        const int k = PrivilegeIndex("sitepref");
        const Qt::CheckState want = (mark[0] - 'a') % 2 == 1 ? Qt::Checked : Qt::Unchecked;
        w.Privileges()->item(k)->setCheckState(want);
        // Disabled only when the edit is what is stored already.
        EXPECT_TRUE(w.SaveDetail()->isEnabled() ||
                    StoredClerk(t).find(last.toStdString()) != std::string::npos);
        t.Commit([&] { w.SaveDetail()->click(); },
                 [&] {
                   return w.isVisible() && w.SaveDetail()->isEnabled() &&
                          w.LastName()->text() == last &&
                          w.Privileges()->item(k)->checkState() == want;
                 });
      });
  EXPECT_TRUE(opened) << "the users window did not open";
}

// The clerk with the contexts its rights are limited to, as a reader of
// users finds it (a right or context of no user is half deleted).
std::string StoredClerkWhole(WindowCutTest& t) {
  const std::string id = std::to_string(kClerk);
  return t.Dump("SELECT lg,lastname FROM empl WHERE id=" + id) +
         t.Dump("SELECT priv,stat FROM adml WHERE fke=" + id + " ORDER BY priv") +
         t.Dump("SELECT uid FROM used WHERE label='usercontx' AND did=" + id);
}

// "Delete User" on the clerk, answered Yes (a clerk deleted by an earlier
// round is added again first).
void DeleteClerk(WindowCutTest& t, const std::string&) {
  if (t.D().Count("empl", "id=" + std::to_string(kClerk)) == 0) {
    t.D().db.Exec("DELETE FROM adml WHERE fke=" + std::to_string(kClerk));
    t.D().db.Exec("DELETE FROM used WHERE label='usercontx' AND did=" + std::to_string(kClerk));
    SeedClerk(t);
    t.D().AddLink("usercontx", 40, kClerk);
  }
  const bool opened = testing::WithModal<TFUsers>(
      [&] { t.Dm().Dialogs.OpenDialog("TFUsers"); },
      [&](TFUsers& w) {
        struct Close {
          TFUsers& w;
          ~Close() {
            if (w.isVisible()) w.reject();
          }
        } close{w};
        auto choose = [&w] {
          QTreeWidgetItem* clerk = testing::FindItem(*w.UserList(), "clerk");
          if (clerk == nullptr) return false;
          w.UserList()->setCurrentItem(clerk);
          clerk->setSelected(true);
          QApplication::processEvents();
          return w.SelectedUser() == kClerk;
        };
        ASSERT_TRUE(choose());
        // The command of the user list's popup.
        QAction* del = nullptr;
        for (QAction* a : w.UserList()->actions())
          if (a->text() == "Delete User") del = a;
        ASSERT_NE(del, nullptr);
        t.Commit(
            [&] {
              if (choose()) del->trigger();
            },
            // Still listed, it can be deleted again.
            [&] { return w.isVisible() && del->isEnabled() && testing::FindItem(*w.UserList(), "clerk") != nullptr; });
      });
  EXPECT_TRUE(opened) << "the users window did not open";
}

constexpr int kVisitor = 5;

void SeedVisitors(WindowCutTest& t) {
  t.D().db.Exec(
      "INSERT INTO users (id,status,login,firstname,lastname,email,data,v) VALUES "
      "(5,'y','ann','Ann','Lee','a@x','',3),(6,'n','bob','Bob','Ray','b@x','',7),"
      "(8,'y','cid','Cid','Moe','c@x','',1)");
  t.D().db.Exec("INSERT INTO groups (id,name) VALUES (1,'Friends'),(2,'Press'),(3,'Staff')");
  t.D().db.Exec("INSERT INTO usergroups VALUES (5,1)");
  t.D().AddLink("usergroup", 1, kVisitor);
}

std::string StoredStatus(WindowCutTest& t) {
  return t.Dump("SELECT id,status,v FROM users ORDER BY id");
}

// The visitor's groups as readers find them, each with its link counted
// (a group without its link is half written).
std::string StoredGroups(WindowCutTest& t) {
  return t.Dump(
      "SELECT g.groupid,COUNT(u.id) FROM usergroups g LEFT JOIN used u ON u.label='usergroup' AND "
      "u.did=g.idf AND u.uid=g.groupid WHERE g.idf=" +
      std::to_string(kVisitor) + " GROUP BY g.groupid ORDER BY g.groupid");
}

// Links that name a group the visitor is not in.
std::string StrayGroupLinks(WindowCutTest& t) {
  return t.Dump(
      "SELECT u.uid FROM used u LEFT JOIN usergroups g ON g.idf=u.did AND g.groupid=u.uid "
      "WHERE u.label='usergroup' AND g.idf IS NULL");
}

void WithVisitors(WindowCutTest& t, const std::function<void(TFSiteRegisteredUsers&)>& with) {
  const bool opened = testing::WithModal<TFSiteRegisteredUsers>(
      [&] { t.Dm().Dialogs.OpenDialog("TFSiteRegisteredUsers"); },
      [&](TFSiteRegisteredUsers& w) {
        with(w);
      });
  EXPECT_TRUE(opened) << "the registered visitors window did not open";
}

QPushButton* ButtonOf(QWidget& w, const QString& text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Two visitors' ticks turned over (an odd mark turns them from the seeded
// state, an even one back), then "Save Change".
void EditStatus(WindowCutTest& t, const std::string& mark) {
  WithVisitors(t, [&](TFSiteRegisteredUsers& w) {
    ASSERT_EQ(w.Visitors()->topLevelItemCount(), 3);
    const bool odd = (mark[0] - 'a') % 2 == 1;
    const std::vector<Qt::CheckState> want = {odd ? Qt::Unchecked : Qt::Checked,
                                              odd ? Qt::Checked : Qt::Unchecked};
    for (int i : {0, 1})
      w.Visitors()->topLevelItem(i)->setCheckState(0, want[static_cast<size_t>(i)]);
    QPushButton* save = ButtonOf(w, "Save Change");
    ASSERT_NE(save, nullptr);
    t.Commit([&] { save->click(); },
             [&] {
               return w.isVisible() && w.Visitors()->topLevelItem(0)->checkState(0) == want[0] &&
                      w.Visitors()->topLevelItem(1)->checkState(0) == want[1];
             });
  });
}

// The visitor joins the group "Staff" (an odd mark) or leaves it, then
// "Save User Groups".
void EditGroups(WindowCutTest& t, const std::string& mark) {
  WithVisitors(t, [&](TFSiteRegisteredUsers& w) {
    for (int i = 0; i < w.Visitors()->topLevelItemCount(); ++i)
      if (w.Visitors()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == kVisitor)
        w.Visitors()->setCurrentItem(w.Visitors()->topLevelItem(i));
    QApplication::processEvents();
    ASSERT_EQ(w.UserId()->text(), QString::number(kVisitor));
    const QList<QListWidgetItem*> staff = w.Groups()->findItems("Staff", Qt::MatchExactly);
    ASSERT_EQ(staff.size(), 1);
    const Qt::CheckState want = (mark[0] - 'a') % 2 == 1 ? Qt::Checked : Qt::Unchecked;
    staff[0]->setCheckState(want);
    QPushButton* save = ButtonOf(w, "Save User Groups");
    ASSERT_NE(save, nullptr);
    t.Commit([&] { save->click(); },
             [&] { return w.isVisible() && staff[0]->checkState() == want; });
  });
}

// The visitor's groups changed (Friends left, Staff joined), then another
// visitor clicked and the question to apply answered Yes, with the save cut
// at each statement in turn. A save that did not go through leaves the
// window on the visitor with the ticks as the user left them, after an
// "Error"; "Save User Groups" once the server is back stores them.
using VisitorGroupsSwitchTest = WindowCutTest;

TEST_F(VisitorGroupsSwitchTest, AGroupSaveThatFailsWhileSwitchingKeepsTheVisitorAndTheTicks) {
  const WindowRow row{"VisitorsSwitchWithGroups", SeedVisitors, StoredGroups, nullptr, StrayGroupLinks};
  row.seed(*this);
  const std::string before = StoredGroups(*this);
  int failed = 0;
  for (int at = 1; at < 40; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at));
    D().db.Exec("DELETE FROM usergroups WHERE idf=" + std::to_string(kVisitor));
    D().db.Exec("DELETE FROM used WHERE label='usergroup'");
    D().db.Exec("INSERT INTO usergroups VALUES (5,1)");
    D().AddLink("usergroup", 1, kVisitor);
    bool cut = false, saved = false;
    std::string said;
    SetCut(row, at);
    WithVisitors(*this, [&](TFSiteRegisteredUsers& w) {
      QTreeWidgetItem *ann = nullptr, *bob = nullptr;
      for (int i = 0; i < w.Visitors()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = w.Visitors()->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == kVisitor) ann = item;
        if (item->text(0) == "bob") bob = item;
      }
      ASSERT_TRUE(ann != nullptr && bob != nullptr);
      w.Visitors()->setCurrentItem(ann);
      QApplication::processEvents();
      ASSERT_EQ(w.UserId()->text(), QString::number(kVisitor));
      QListWidgetItem* friends = w.Groups()->findItems("Friends", Qt::MatchExactly).value(0);
      QListWidgetItem* staff = w.Groups()->findItems("Staff", Qt::MatchExactly).value(0);
      ASSERT_TRUE(friends != nullptr && staff != nullptr);
      ASSERT_EQ(friends->checkState(), Qt::Checked);
      friends->setCheckState(Qt::Unchecked);
      staff->setCheckState(Qt::Checked);
      Commit([&] { w.Visitors()->setCurrentItem(bob); },
             [&] {
               return w.UserId()->text() == QString::number(kVisitor) && staff->checkState() == Qt::Checked &&
                      friends->checkState() == Qt::Unchecked;
             });
      const CutOutcome& o = Outcome();
      cut = o.cut;
      said = o.said;
      saved = o.mid == "3|1|\n";
      EXPECT_EQ(StrayGroupLinks(*this), "") << said;
      if (saved) return;
      // The save did not go through: the window stayed on the visitor,
      // with the ticks as they were left.
      EXPECT_NE(said.find("[Error"), std::string::npos) << "no message: " << said;
      EXPECT_TRUE(o.kept) << "the window went on to another visitor or lost the ticks: " << said;
      ++failed;
      // Clicking the other visitor again with the server back saved the
      // groups and went on.
      EXPECT_TRUE(o.retried);
      EXPECT_EQ(StoredGroups(*this), "3|1|\n") << o.said_again;
      EXPECT_EQ(w.UserId()->text(), "6");
    });
    ASSERT_FALSE(HasFatalFailure());
    if (!cut) {
      EXPECT_TRUE(saved) << "the groups were not saved: " << said;
      break;
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_NE(before, "3|1|\n");
}

// A text shown on a page, with the style set "Plain" applied; a second set
// "Fancy" to choose instead.
struct StyledText {
  int text = 0, page = 0;
};
StyledText& Styled() {
  static StyledText s;
  return s;
}

void SeedStyledText(WindowCutTest& t) {
  const int styles = t.D().AddRoot(t.Site(), "CSS STYLES", "htmobjcss");
  const int plain = t.D().AddRow("item", styles, "Plain", "htmobjcss", 1, 1, "0002");
  t.D().AddPart(plain, "htmobjcss",
                "<css c0=\".big\" count=\"1\" /><big><fontstyle fontsize=\"24\" /></big>");
  const int fancy = t.D().AddRow("item", styles, "Fancy", "htmobjcss", 1, 2, "0002");
  t.D().AddPart(fancy, "htmobjcss",
                "<css c0=\".big\" count=\"1\" /><big><fontstyle fontsize=\"30\" /></big>");
  const int texts = t.D().AddRoot(t.Site(), "TEXT", "htmobjtext");
  Styled().text = t.D().AddRow("item", texts, "Styled text", "htmobjtext", 1, 1, "0002");
  const int pages = t.D().AddRoot(t.Site(), "PAGES", "htmlpage");
  Styled().page = t.D().AddRow("item", pages, "Home", "htmlpage", 1, 1, "0002");
  t.D().AddLink("csstext", plain, Styled().text);
  t.D().AddLink("textpage", Styled().text, Styled().page);
}

// The text's set and the version of the page that shows it.
std::string StoredTextStyle(WindowCutTest& t) {
  return t.Dump(
             "SELECT r.name FROM used u JOIN rtree r ON r.id=u.uid WHERE u.label='csstext' AND "
             "u.did=" +
             std::to_string(Styled().text)) +
         t.Dump("SELECT vers FROM rtree WHERE id=" + std::to_string(Styled().page));
}

// The text opened in its frame, the chooser from the Tools menu, "Fancy"
// chosen (an odd mark) or "Plain", then "Apply".
void ApplyOtherSet(WindowCutTest& t, const std::string& mark) {
  QTreeWidget* texts = t.App().FMain().TreeWidget("TVTextObjects");
  ASSERT_NE(texts, nullptr);
  testing::ShowControl(t.App().FMain(), texts);
  ASSERT_TRUE(testing::OpenAndClick(*texts, "Styled text"));
  const QString other = (mark[0] - 'a') % 2 == 1 ? "Fancy" : "Plain";
  const bool chosen = testing::WithModal<TFCSSChoice>(
      [&] { t.App().FMain().Actions()->Action("ACssStyleChoice")->trigger(); },
      [&](TFCSSChoice& chooser) {
        QTreeWidget& tree = *chooser.TreeWidget();
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) (*it)->setExpanded(true);
        QTreeWidgetItem* set = testing::FindItem(tree, other);
        ASSERT_NE(set, nullptr);
        testing::ClickItem(tree, set);
        const int chosen_id = chooser.StyleId();
        ASSERT_TRUE(chooser.ButtonApply()->isEnabled());
        t.Commit([&] { chooser.ButtonApply()->click(); },
                 [&] {
                   return chooser.isVisible() && chooser.StyleId() == chosen_id &&
                          chooser.ButtonApply()->isEnabled();
                 });
      });
  EXPECT_TRUE(chosen) << "the style chooser did not open";
  t.Dm().Frames.DeleteCurrentFrame();
}

// ---- The Preferences ----------------------------------------------------------

void SeedPreferences(WindowCutTest& t) {
  // A record of several parts, so that a cut can fall between them, with
  // an element another window keeps there.
  std::string record =
      "<ppseudo>true</ppseudo><delimtitle>::</delimtitle><domain>www.example.org</domain>"
      "<lang><i v=\"Western%20European\" s=\"1\">en English</i></lang><fsizelim>64</fsizelim>"
      "<serverpath>/site</serverpath><flashvers>9</flashvers><keepme>";
  while (record.size() < 150000) record += "kept ";
  record += "</keepme>";
  for (size_t at = 0, queue = 1; at < record.size(); at += 60000, ++queue)
    t.D().AddPart(t.Site(), "site", record.substr(at, 60000), static_cast<int>(queue));
  t.D().AddRow("item", 0, "Main", "sitestruc", 0, 1);
}

// The site row and its parts as the readers find them (its version left
// out: the same edit stored twice raises it twice).
std::string StoredPreferences(WindowCutTest& t) {
  return t.Dump("SELECT name,type,sst FROM rtree WHERE type='site'") +
         t.Dump("SELECT id_fk_rtree,queue,blb FROM blb WHERE label='site' ORDER BY id_fk_rtree,queue");
}

// A database whose site has no record yet: the first Apply creates it.
void SeedNoSiteRecord(WindowCutTest& t) {
  t.D().db.Exec("DELETE FROM rtree WHERE type='site'");
  t.D().AddRow("item", 0, "Main", "sitestruc", 0, 1);
}

// The site rows and their parts as the Preferences read them: a row with
// no name and no parts reads as no record at all, so it is left out.
std::string StoredSiteRecord(WindowCutTest& t) {
  return t.Dump("SELECT name,type,sst FROM rtree r WHERE type='site' AND NOT (name='' AND NOT EXISTS "
                "(SELECT 1 FROM blb b WHERE b.label='site' AND b.id_fk_rtree=r.id))") +
         t.Dump("SELECT id_fk_rtree,queue,blb FROM blb WHERE label='site' ORDER BY id_fk_rtree,queue");
}

// Renames the site and changes the separator, the domain and the Flash
// version, then "Apply".
void EditPreferences(WindowCutTest& t, const std::string& mark) {
  const bool opened = testing::WithModal<TFPreference>(
      [&] { t.App().FMain().Actions()->Action("AMPref")->trigger(); },
      [&](TFPreference& p) {
        ASSERT_FALSE(p.ReadFailed());
        const QString m = QString::fromStdString(mark);
        const QString name = "Demo " + m;
        p.SiteName()->setText(name);
        p.DelimTitle()->setText(" " + m + " ");
        p.Domain()->setText(m + ".example.org");
        p.FlashVers()->setText("9." + m);
        ASSERT_TRUE(p.ApplyButton()->isEnabled());
        t.Commit([&] { p.ApplyButton()->click(); },
                 [&] { return p.SiteName()->text() == name && p.ApplyButton()->isEnabled(); });
        p.ADone();
      });
  EXPECT_TRUE(opened) << "the Preferences did not open";
}

// The edit below made on a site that has no record yet, each time: the
// record the last try stored goes first.
void FirstEditPreferences(WindowCutTest& t, const std::string& mark) {
  t.D().db.Exec("DELETE FROM blb WHERE label='site'");
  t.D().db.Exec("DELETE FROM rtree WHERE type='site'");
  EditPreferences(t, mark);
}

const std::vector<WindowRow>& Rows() {
  static const std::vector<WindowRow> rows = {
      {"StyleEditorOk", SeedStyleSet, StoredStyleSet, EditStyleSet},
      {"NamedListAdd", SeedList, StoredList, AddToList, OrphanParts},
      {"NamedListRename", SeedList, StoredList, RenameInList, OrphanParts},
      {"NamedListDelete", SeedList, StoredList, DeleteFromList, OrphanParts},
      {"UsersSaveUserDetail", SeedClerk, StoredClerk, EditClerk},
      {"VisitorsSaveChange", SeedVisitors, StoredStatus, EditStatus},
      {"VisitorsSaveUserGroups", SeedVisitors, StoredGroups, EditGroups, StrayGroupLinks},
      {"StyleChooserApply", SeedStyledText, StoredTextStyle, ApplyOtherSet},
      {"PreferencesApply", SeedPreferences, StoredPreferences, EditPreferences},
      {"PreferencesFirstApply", SeedNoSiteRecord, StoredSiteRecord, FirstEditPreferences},
      {"UsersDeleteUser",
       [](WindowCutTest& t) {
         SeedClerk(t);
         t.D().AddLink("usercontx", 40, kClerk);
       },
       StoredClerkWhole, DeleteClerk},
  };
  return rows;
}

// The connection cut at each statement of a commit in turn: the rows read
// back are the stored ones or the edited ones, never a mix; while they are
// the stored ones the user was told and the window keeps the edit; the same
// commit once the server is back stores it.
TEST_P(WindowCutTest, ACommitCutAtAnyStatementLeavesTheOldOrTheNewRows) {
  const WindowRow& row = Rows()[GetParam()];
  row.seed(*this);
  int cuts = 0;
  for (int at = 1; at < 100; ++at) {
    SCOPED_TRACE("cut at statement " + std::to_string(at) + " of the commit");
    SetCut(row, at);
    row.edit_and_commit(*this, std::string(1, static_cast<char>('a' + at % 26)));
    ASSERT_FALSE(HasFatalFailure());
    CutOutcome o = Outcome();
    if (!o.cut) {
      // Every statement passed: the edit is stored, without a complaint.
      EXPECT_EQ(o.said.find("[Error"), std::string::npos) << o.said;
      EXPECT_NE(o.mid, o.old) << "the edit was not stored";
      break;
    }
    ++cuts;
    if (row.strays) EXPECT_EQ(row.strays(*this), "") << o.said;
    if (!o.retried) {
      // The window let the edit go: the same edit made again without a cut
      // shows what it stores.
      SetCut(row, -1);
      row.edit_and_commit(*this, std::string(1, static_cast<char>('a' + at % 26)));
      o.saved = Outcome().mid;
    }
    EXPECT_TRUE(o.mid == o.old || o.mid == o.saved) << "half written: " << o.said << "\nbefore:\n"
                                                    << o.old << "\nafter the cut:\n"
                                                    << o.mid << "\nsaved:\n"
                                                    << o.saved;
    if (o.mid == o.old) {
      EXPECT_NE(o.said.find("[Error"), std::string::npos) << "no message: " << o.said;
      EXPECT_TRUE(o.kept) << "the edit went: " << o.said;
      EXPECT_TRUE(o.retried);
      EXPECT_NE(o.saved, o.old) << "the edit was not stored once the server was back: "
                                << o.said_again;
      EXPECT_EQ(o.said_again.find("[Error"), std::string::npos) << o.said_again;
    }
  }
  EXPECT_GT(cuts, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowCutTest, ::testing::Range<size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(Rows()[info.param].name);
                         });

}  // namespace
}  // namespace lumen
