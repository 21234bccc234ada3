/*
 * Drives the statistics screens of the running program against a test database: visit, search
 * request and form submission queries. A fixture fills the tables, logs in and records message
 * boxes in one shared vector. Each test creates a query object, reaches its frame through the
 * tree, sets the period and choices through the widgets, opens the modal report, and compares its
 * rows with the inserted data. Saved queries are then read back straight from the database as
 * tagged text. Because the recorded boxes and the file dialog handler are shared, they have to be
 * cleared or reset between steps.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/form_data_report.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/stat_frames.h"
#include "editor/app/stat_list_dialogs.h"
#include "editor/app/stat_report.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/testing/dm_fixture.h"
#include "testing/offscreen_app.h"

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

namespace lumen {
namespace {

// The form report prints one line for each data row of this table, such as name: "Ann". The
// Field/Value header row gives no line, so the expected report has two field lines for three table
// rows.
const char* kSubmission =
    "<table><tr><th>Field</th><th>Value</th></tr><tr><td>name</td><td>Ann</td></tr>"
    "<tr><td>mail</td><td>ann@example.test</td></tr></table>";


// The search goes through all descendants and takes the first exact match on the caption. It gives
// null when no button carries it, so a caller that is unsure has to check.
QPushButton* ButtonCaptioned(QWidget& window, const QString& caption) {
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// Binary mode keeps line ends and high bytes as they are on disk. A file that cannot be opened
// reads as an empty string, so a check for non-empty content also catches a file that was not
// written.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A report window as a user meets it: its save to a place that cannot be
// written is an error message and the window stays open; a save to a good
// place writes `file`; "Done" keeps the window's size, and the next report
// opens at that size. False when the window did not open.
template <class R>
bool ReportSavesSafelyAndKeepsItsSize(QPushButton& open, const QString& save, TLumdesk& app,
                                      std::vector<std::string>& boxes, const std::string& file,
                                      const std::string& title) {
  // The first callable brings the window up. The second receives it and must end it itself, here
  // with "Done" and further down with reject(). An ASSERT inside a callable leaves just that
  // callable, not the test.
  bool opened = testing::WithModal<R>([&] { open.click(); }, [&](R& r) {
    QPushButton* saving = ButtonCaptioned(r, save);
    ASSERT_NE(saving, nullptr);
    // Places that can not be written: a missing folder, a folder, a file
    // the kernel refuses to anyone (a mode does not stop root) and a full
    // disk. Each is named with the report's suffix, which is added to a
    // name without one.
    const std::string suffix = file.substr(file.rfind('.'));
    // The folder sits beside the target, for example visits.csv.places next to visits.csv. It is
    // removed first because create_symlink throws when the link is already there, as it would be
    // after an interrupted run.
    const std::string places = file + ".places";
    std::filesystem::remove_all(places);
    std::filesystem::create_directories(places + "/folder" + suffix);
    // Both link targets are Linux paths. /proc/version refuses writing even to root, and /dev/full
    // accepts an open but fails the write with "no space left", so the two cover failures at
    // different moments of a save.
    std::filesystem::create_symlink("/proc/version", places + "/locked" + suffix);
    std::filesystem::create_symlink("/dev/full", places + "/full" + suffix);
    // The first path has no suffix on purpose. The check below looks for the path as a part of the
    // message, so it holds whether the message shows "report" or "report.csv".
    for (const std::string& bad : {std::string("/nonexistent-lumen-dir/report"), places + "/folder" + suffix,
                                   places + "/locked" + suffix, places + "/full" + suffix}) {
      SCOPED_TRACE(bad);
      std::string asked;
      // The handler stands in for the user at the file dialog: it notes the title, fills in the
      // path and returns true to accept. It refers to locals of this loop pass, so it must be
      // replaced before they go out of scope and a dialog is asked for again.
      app.Prompt().OnFileDialog = [&](TXnFileDialog& d) {
        asked = d.Title;
        d.FileName = bad;
        return true;
      };
      // Cleared for each place, so that the size of one below counts the message of this save
      // alone.
      boxes.clear();
      EXPECT_NO_THROW(saving->click());
      EXPECT_EQ(asked, title);
      ASSERT_EQ(boxes.size(), 1u);
      // rfind with position 0 can match at the very start or nowhere, which makes this a prefix
      // test.
      EXPECT_EQ(boxes[0].rfind("Error: Cannot ", 0), 0u) << boxes[0];
      EXPECT_NE(boxes[0].find(bad), std::string::npos) << boxes[0];
      EXPECT_TRUE(r.isVisible());
    }
    // remove_all deletes the links themselves and does not follow them, so /proc/version and
    // /dev/full are not touched.
    std::filesystem::remove_all(places);
    app.Prompt().OnFileDialog = [&](TXnFileDialog& d) {
      d.FileName = file;
      return true;
    };
    // The vector still holds the message of the last failed save. Without clearing it the check
    // for a quiet save would fail.
    boxes.clear();
    saving->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(FileBytes(file).empty());
    // An odd size that a default is unlikely to have, so finding it at the next opening shows that
    // it was remembered.
    r.resize(701, 433);
    ButtonCaptioned(r, "Done")->click();
    EXPECT_FALSE(r.isVisible());
  });
  // The last handler refers to the parameter `file`. It is taken out here so that nothing calls it
  // after this function has returned.
  app.Prompt().OnFileDialog = nullptr;
  QSize size;
  // The second opening is tried only if the first one worked. Otherwise `size` stays an invalid
  // QSize of -1 by -1 and the comparison below fails as well.
  opened = opened && testing::WithModal<R>([&] { open.click(); }, [&](R& r) {
    size = r.size();
    r.reject();
  });
  EXPECT_EQ(size, QSize(701, 433));
  return opened;
}

// The shipped program, logged in, on a site with two pages (a third was
// deleted after its visits were recorded), visits in March and April,
// search requests and form submissions.
class StatFramesTest : public ::testing::Test {
 protected:
  // The order matters: the Qt application has to exist before any widget, the rows are in place
  // before the program starts, and the box recorder is installed before the login. The checks for
  // an empty boxes_ therefore cover the start and login too.
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    const int site = d_.AddSite("Demo");
    d_.AddPart(site, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang><fsizelim>1</fsizelim>");
    const int pages = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
    home_ = d_.AddRow("item", pages, "Home", "htmlpage", 1, 1);
    long_ = d_.AddRow("item", pages, "A page whose name is rather long", "htmlpage", 1, 2);
    // Per page, March holds 12 visits for Home, 5 for the long name and 2 for the page with id
    // 999. The 7 visits of 1 April lie one day past the end of March and show whether the end date
    // is kept.
    Visits(home_, "2026-03-02", "10:00:00", 12, "search");
    Visits(long_, "2026-03-10", "11:30:00", 5, "mail");
    Visits(999, "2026-03-11", "10:00:00", 2, "search");  // a page deleted since
    Visits(home_, "2026-04-01", "10:00:00", 7, "late");
    testing::RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    testing::StartAndLogIn(*app_, "webmaster");
  }
  // boxes_ is declared after app_, so without this reset it would be destroyed first, while the
  // program it was handed to still existed.
  void TearDown() override { app_.reset(); }

  // Adds n visits at the same moment, with ids running on across calls. The referer alternates
  // between r0 and r1, so 12 visits give 6 of each and 5 give 3 and 2. The texts go into the SQL
  // unescaped and must not contain a quote.
  void Visits(int page, const std::string& day, const std::string& time, int n, const std::string& from) {
    for (int i = 0; i < n; ++i)
      d_.db.Exec("INSERT INTO stat (id,idpage,datef,timef,fromf,refererf) VALUES (" + std::to_string(next_id_++) +
                 "," + std::to_string(page) + ",'" + day + "','" + time + "','" + from + "','r" +
                 std::to_string(i % 2) + "')");
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }

  // A new object made by `command` and opened from the statistics tree by a
  // click, as a user does; its id.
  int NewAndOpen(const char* command, const char* type) {
    // The command and the stored type are separate names that the caller has to pair correctly:
    // ANewStatHtmlForm, for instance, creates an object of type statformdata.
    QTreeWidget* tree = W().TreeWidget("TVStat");
    testing::ShowControl(W(), tree);
    Dm().AM.Execute(command);
    // The new object is taken to be the one with the highest id of its type. If the command
    // created nothing and none existed before, the query has no number to give and stoi throws.
    const int id = std::stoi(d_.db.Scalar(std::string("SELECT MAX(id) FROM rtree WHERE label='item' AND type='") +
                                          type + "'"));
    Open(id);
    return id;
  }
  // Goes from the id to the name and looks the item up by that name, so objects opened in one test
  // need different names. A failed ASSERT returns from here alone; the caller notices through its
  // own check of the frame.
  void Open(int id) {
    QTreeWidget* tree = W().TreeWidget("TVStat");
    testing::ShowControl(W(), tree);
    const QString name = QString::fromStdString(d_.db.Scalar("SELECT name FROM rtree WHERE id = " + std::to_string(id)));
    // An item under a collapsed parent has no place on the screen to click, so the whole tree is
    // expanded first.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(*tree, item);
  }
  // Gives null when the current frame is of another type, which is why the tests assert on the
  // result. Call it again after opening another object, since an earlier pointer may belong to a
  // frame that has been replaced.
  template <class T>
  T* Frame() {
    return dynamic_cast<T*>(Dm().Frames.CurrentFrame());
  }
  // The widget must match both the type and the object name. ASSERT cannot be used in a function
  // that returns a value, so a missing widget is reported with EXPECT and its name.
  template <class T>
  T* Child(QWidget& frame, const char* name) {
    T* w = frame.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The period as a user picks it in the frame's pickers and boxes.
  void SetPeriod(QWidget& f, QDate start, QDate end, QTime from, QTime to, bool start_inc, bool end_inc,
                 bool from_inc, bool to_inc) {
    // Start goes before end because the pickers pull each other along. A start later than the old
    // end moves the end, and the next line then puts the end where it belongs. This gives the
    // wanted period as long as the start is not after the end; otherwise setting the end would
    // drag the start back.
    Child<QDateEdit>(f, "DateStart")->setDate(start);
    Child<QDateEdit>(f, "DateEnd")->setDate(end);
    Child<QTimeEdit>(f, "TimeStart")->setTime(from);
    Child<QTimeEdit>(f, "TimeEnd")->setTime(to);
    for (auto [name, on] : {std::pair{"CBDateStartInclude", start_inc}, {"CBDateEndInclude", end_inc},
                            {"CBTimeStartInclude", from_inc}, {"CBTimeEndInclude", to_inc}}) {
      QCheckBox* box = Child<QCheckBox>(f, name);
      // A click toggles and sends the same signals as a user's click, which setChecked alone does
      // not. Clicking a box that is already right would turn it over, hence the test.
      if (box->isChecked() != on) box->click();
    }
  }
  std::string Stored(int id, const char* type) {
    // The text of an object may be spread over several rows, joined here in queue order with
    // nothing between them. Without any row GROUP_CONCAT gives NULL, which COALESCE turns into an
    // empty string.
    return d_.db.Scalar(std::string("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb "
                                    "WHERE label='") +
                        type + "' AND id_fk_rtree=" + std::to_string(id));
  }
  // "Save Request" (Ctrl+S).
  void Save(TXnDataFrame& frame) {
    EXPECT_EQ(frame.SaveAction()->text(), "Save Request");
    frame.SaveAction()->trigger();
    // Lets queued events run before the test reads the database or opens the next object.
    QApplication::processEvents();
  }
  // Reads top-level items only, each cut to the first `columns` texts, in the order displayed.
  // Comparing the result therefore checks the sorting of a report as well as its content.
  static std::vector<std::vector<std::string>> Rows(const QTreeWidget& list, int columns) {
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      std::vector<std::string> row;
      for (int c = 0; c < columns; ++c) row.push_back(list.topLevelItem(i)->text(c).toStdString());
      out.push_back(row);
    }
    return out;
  }
  static std::vector<std::string> Texts(const QListWidget& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.item(i)->text().toStdString());
    return out;
  }

  // ini_ is built from d_, so d_ has to be declared first. Members are destroyed in reverse order,
  // so the database also outlives the ini.
  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  int home_ = 0, long_ = 0, next_id_ = 1;
};

// Takes a fresh visit query through its defaults, the linked pickers, the report with its list and
// two charts, and the saved text.
TEST_F(StatFramesTest, VisitFrameReportsMarchPerPageWithChartsAndKeepsItsQuery) {
  const int id = NewAndOpen("ANewStatVisit", "statvisit");
  auto* f = Frame<TFrStatVisit>();
  ASSERT_NE(f, nullptr) << "a visit statistics object opens its frame";
  // A new query: From chosen, grouped by pages, every page.
  EXPECT_TRUE(Child<QRadioButton>(*f, "CBFrom")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(*f, "RBGroupByPage")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(*f, "CBAllPages")->isChecked());
  EXPECT_EQ(f->GroupByOther()->text(), "FROM");

  // The start moved past the end takes the end along, and back.
  Child<QDateEdit>(*f, "DateEnd")->setDate(QDate(2026, 3, 1));
  // A new query starts on the first of the current month. With the clock in or after March 2026,
  // the end set above lands on or before that day and the start has to follow it to 1 March.
  EXPECT_EQ(Child<QDateEdit>(*f, "DateStart")->date(), QDate(2026, 3, 1));
  Child<QDateEdit>(*f, "DateStart")->setDate(QDate(2026, 4, 5));
  EXPECT_EQ(Child<QDateEdit>(*f, "DateEnd")->date(), QDate(2026, 4, 5));
  Child<QDateEdit>(*f, "DateEnd")->setDate(QDate(2026, 3, 1));
  EXPECT_EQ(Child<QDateEdit>(*f, "DateStart")->date(), QDate(2026, 3, 1));
  // The two times are linked like the dates: a start of 9:00 leaves the end at 9:00 as well.
  Child<QTimeEdit>(*f, "TimeStart")->setTime(QTime(9, 0));
  EXPECT_EQ(Child<QTimeEdit>(*f, "TimeEnd")->time(), QTime(9, 0));

  // Both days count and both time boxes are off. The times of 0:00 then restrict nothing, as
  // visits at 10:00 and 11:30 are still expected in the report.
  SetPeriod(*f, {2026, 3, 1}, {2026, 3, 31}, {0, 0}, {0, 0}, true, true, false, false);
  testing::Screenshot(*f, "stat_visit_frame.png");

  bool shown = testing::WithModal<TFStatReport>([&] { f->ReportButton()->click(); }, [&](TFStatReport& r) {
    EXPECT_EQ(r.windowTitle(), "Statistics Report");
    EXPECT_EQ(r.LVReport()->headerItem()->text(1), "Pages");
    // The visits of the deleted page are still counted, with an empty name, because there is no
    // row left to take a name from.
    EXPECT_EQ(Rows(*r.LVReport(), 2), (std::vector<std::vector<std::string>>{
                                          {"12", "Home"}, {"5", "A page whose name is rather long"}, {"2", ""}}));
    // An ASSERT, because the next lines index into the series and must not run on a shorter one.
    ASSERT_EQ(r.Series().size(), 3u);
    EXPECT_EQ(r.Series()[1].value, 5);
    // The chart label keeps the first 25 characters and adds three dots, while the list above
    // shows the full name of 32 characters.
    EXPECT_EQ(r.Series()[1].label, "A page whose name is rath...");
    r.resize(720, 480);
    testing::Screenshot(r, "stat_visit_report_list.png");
    r.Pages()->setCurrentIndex(1);
    testing::Screenshot(r, "stat_visit_report_bar.png");
    r.Pages()->setCurrentIndex(2);
    testing::Screenshot(r, "stat_visit_report_pie.png");
    r.reject();
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes_.empty());

  Save(*f);
  const std::string stored = Stored(id, "statvisit");
  // from and ref hold the choice between the two fields, and groupby is true for grouping by page.
  // Times are stored with an unpadded hour, so midnight is 0:00:00:00. The spelling datastartinc
  // belongs to the stored text here, whereas the request query stores datestartinc.
  for (const char* part : {"<datestart>2026-03-01</datestart>", "<dateend>2026-03-31</dateend>",
                           "<timestart>0:00:00:00</timestart>", "<datastartinc>true</datastartinc>",
                           "<dataendinc>true</dataendinc>", "<from>true</from>", "<ref>false</ref>",
                           "<fromlist></fromlist>", "<allpages>true</allpages>", "<pagelist></pagelist>",
                           "<groupby>true</groupby>", "<timeendinc>false</timeendinc>"})
    EXPECT_NE(stored.find(part), std::string::npos) << part << " in " << stored;
}

// Groups by one field while restricting another, so a mix-up of From and Referer in the query
// would change the result. It also checks that a saved query survives damaged entries in its page
// list.
TEST_F(StatFramesTest, VisitFrameGroupsByARestrictedFieldOverChosenPages) {
  const int id = NewAndOpen("ANewStatVisit", "statvisit");
  auto* f = Frame<TFrStatVisit>();
  ASSERT_NE(f, nullptr);
  // Home's visits stand at exactly 10:00:00, on the lower bound, so that bound is included. The
  // upper bound of 12:00 is not.
  SetPeriod(*f, {2026, 3, 1}, {2026, 4, 30}, {10, 0}, {12, 0}, true, true, true, false);

  // Referer chosen: the other grouping button says so; grouped by it.
  Child<QRadioButton>(*f, "CBReferer")->click();
  EXPECT_EQ(f->GroupByOther()->text(), "REFERER");
  f->GroupByOther()->click();
  // The two grouping buttons exclude each other, so choosing the field has to release the page
  // button.
  EXPECT_FALSE(Child<QRadioButton>(*f, "RBGroupByPage")->isChecked());

  // From restricted to "search" through its dialog.
  EXPECT_TRUE(testing::WithModal<TFRestrictList>([&] { Child<QPushButton>(*f, "BFrom")->click(); },
                                                 [](TFRestrictList& d) {
                                                   d.Box().NameEdit()->setText("search");
                                                   d.Box().ButtonAdd()->click();
                                                   d.Box().ButtonDone()->click();
                                                 }));
  EXPECT_EQ(Child<QLineEdit>(*f, "EFrom")->text(), "search");
  // Only Home, through the pages dialog.
  Child<QCheckBox>(*f, "CBAllPages")->click();
  EXPECT_TRUE(testing::WithModal<TFAddPageToList>([&] { Child<QPushButton>(*f, "BPageList")->click(); },
                                                  [](TFAddPageToList& d) {
                                                    QTreeWidget& tree = *d.Available();
                                                    // The page has to be visible before it can be
                                                    // clicked, so its parent is opened first.
                                                    testing::FindItem(tree, "HTMLPAGES")->setExpanded(true);
                                                    testing::ClickItem(tree, testing::FindItem(tree, "Home"));
                                                    d.ButtonAdd()->click();
                                                    d.ButtonApply()->click();
                                                    d.ButtonDone()->click();
                                                  }));
  EXPECT_EQ(Texts(*Child<QListWidget>(*f, "LBPageList")), (std::vector<std::string>{"Home"}));

  const TXnStatVisitQuery q = f->Query();
  // The caption REFERER stands for the column refererf of the stat table, and the chosen page is
  // held by id rather than by name.
  EXPECT_EQ(q.group_column, "refererf");
  EXPECT_EQ(q.pages, (std::vector<int>{home_}));
  // Home's visits from "search" between 10:00 inclusive and 12:00: the
  // April visits are "late", the long page is not chosen.
  EXPECT_TRUE(testing::WithModal<TFStatReport>([&] { f->ReportButton()->click(); }, [&](TFStatReport& r) {
    EXPECT_EQ(r.LVReport()->headerItem()->text(1), "REFERER");
    // Home's 12 visits from "search" alternate between r0 and r1, which gives 6 and 6.
    EXPECT_EQ(Rows(*r.LVReport(), 2), (std::vector<std::vector<std::string>>{{"6", "r0"}, {"6", "r1"}}));
    r.reject();
  }));

  // Saved and opened again: everything comes back.
  Save(*f);
  const std::string stored = Stored(id, "statvisit");
  // Each list entry is stored with a CR LF after it, even a single one. The parts are std::string
  // because one of them is put together from an id.
  for (const std::string& part : std::vector<std::string>{
           "<ref>true</ref>", "<from>false</from>", "<fromlist>search\r\n</fromlist>", "<allpages>false</allpages>",
           "<pagelist>" + std::to_string(home_) + "\r\n</pagelist>", "<groupby>false</groupby>",
           "<timestartinc>true</timestartinc>", "<timestart>10:00:00:00</timestart>"})
    EXPECT_NE(stored.find(part), std::string::npos) << part << " in " << stored;
  // Rewrites the stored list behind the program's back. It now holds three lines: the id of Home,
  // 12345, which belongs to no page, and "x;drop", which is no number.
  d_.db.Exec("UPDATE blb SET blb = REPLACE(blb, '<pagelist>" + std::to_string(home_) + "\r\n', '<pagelist>" +
             std::to_string(home_) + "\r\n12345\r\nx;drop\r\n') WHERE id_fk_rtree = " + std::to_string(id));
  // Opening another object first makes the return to the visit query a real change of frame, so
  // the frame pointer is fetched anew below.
  NewAndOpen("ANewStatRequest", "statrequest");
  Open(id);
  f = Frame<TFrStatVisit>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(Child<QRadioButton>(*f, "CBReferer")->isChecked());
  EXPECT_TRUE(f->GroupByOther()->isChecked());
  EXPECT_EQ(f->GroupByOther()->text(), "REFERER");
  EXPECT_EQ(Child<QLineEdit>(*f, "EFrom")->text(), "search");
  EXPECT_EQ(Child<QTimeEdit>(*f, "TimeStart")->time(), QTime(10, 0));
  // A vanished page and a line that is no id are dropped.
  EXPECT_EQ(Texts(*Child<QListWidget>(*f, "LBPageList")), (std::vector<std::string>{"Home"}));
  EXPECT_EQ(f->Query().pages, (std::vector<int>{home_}));
  // The bad lines have to go without a message. The streamed text is evaluated only when the check
  // fails, so front() is not called on an empty vector.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Tries all three kinds of query without matching data: the visits lie in 2026 while the period is
// January 2025, and the other two tables have no rows in this test.
TEST_F(StatFramesTest, PeriodsWithoutDataSayNoDataAndOpenNoReport) {
  NewAndOpen("ANewStatVisit", "statvisit");
  auto* visit = Frame<TFrStatVisit>();
  ASSERT_NE(visit, nullptr);
  SetPeriod(*visit, {2025, 1, 1}, {2025, 1, 31}, {0, 0}, {0, 0}, true, true, false, false);
  // WithModal returns false when the click brings up no report window, which is the wanted outcome
  // here.
  bool opened = testing::WithModal<TFStatReport>([&] { visit->ReportButton()->click(); },
                                                 [](TFStatReport& r) { r.reject(); });
  EXPECT_FALSE(opened);
  // Each query is saved before the next is opened, so that no unsaved change is left behind and
  // boxes_ can hold exactly the three messages counted at the end.
  Save(*visit);
  NewAndOpen("ANewStatRequest", "statrequest");
  auto* request = Frame<TFrStatRequest>();
  ASSERT_NE(request, nullptr);
  request->ReportButton()->click();
  Save(*request);
  NewAndOpen("ANewStatHtmlForm", "statformdata");
  auto* forms = Frame<TFrFormData>();
  ASSERT_NE(forms, nullptr);
  forms->ReportButton()->click();
  // One identical message from each of the three frames. A fourth box of whatever kind would also
  // fail this comparison.
  EXPECT_EQ(boxes_, (std::vector<std::string>(3, "Information!: No Data!")));
}

TEST_F(StatFramesTest, RequestFrameListsThePeriodsRequests) {
  // The second request, at 10:00, falls outside the period set below. The value 3000000000 is
  // larger than 2147483647, so a signed 32-bit integer on its way to the report would spoil it.
  d_.db.Exec("INSERT INTO searchrequest (id,dt,tm,req,fcount,stm) VALUES (1,'2026-03-02','09:30:00','lamps',4,"
             "3000000000),(2,'2026-03-02','10:00:00','shades',0,12),(3,'2026-03-02','09:30:00','late',1,1)");
  const int id = NewAndOpen("ANewStatRequest", "statrequest");
  auto* f = Frame<TFrStatRequest>();
  ASSERT_NE(f, nullptr);
  // One day, 9:00 to 9:45: two of the three.
  SetPeriod(*f, {2026, 3, 2}, {2026, 3, 2}, {9, 0}, {9, 45}, true, true, true, true);
  testing::Screenshot(*f, "stat_request_frame.png");
  EXPECT_TRUE(testing::WithModal<TFStatRequestReport>([&] { f->ReportButton()->click(); },
                                                      [&](TFStatRequestReport& r) {
                                                        // The columns follow the table: date, time, request
                                                        // text, fcount and stm. Both requests of 09:30 lie
                                                        // between 9:00 and 9:45.
                                                        EXPECT_EQ(Rows(*r.LVReport(), 5),
                                                                  (std::vector<std::vector<std::string>>{
                                                                      {"2026-03-02", "09:30:00", "lamps", "4", "3000000000"},
                                                                      {"2026-03-02", "09:30:00", "late", "1", "1"}}));
                                                        testing::Screenshot(r, "stat_request_report.png");
                                                        r.reject();
                                                      }));
  Save(*f);
  // Compares the whole text, not parts of it, so the order of the tags and the absence of others
  // are fixed too. The hour has no leading zero: 9:00 is stored as 9:00:00:00.
  EXPECT_EQ(Stored(id, "statrequest"),
            "<datestart>2026-03-02</datestart><dateend>2026-03-02</dateend><timestart>9:00:00:00</timestart>"
            "<timeend>9:45:00:00</timeend><datestartinc>true</datestartinc><dateendinc>true</dateendinc>"
            "<timestartinc>true</timestartinc><timeendinc>true</timeendinc>");
}

// Checks both halves of the form data frame: the description of what a chosen form does, and the
// report of what was submitted through it.
TEST_F(StatFramesTest, FormDataFrameShowsWhatAFormDoesAndReportsItsSubmissions) {
  const int site = std::stoi(d_.db.Scalar("SELECT id FROM rtree WHERE type='site'"));
  const int actions = d_.AddRoot(site, "FORMACTION", "formaction");
  const int mail = d_.AddRow("item", d_.AddRoot(site, "LINKS", "weblink"), "Write to us", "weblinkmailto", 1, 1);
  const int contact = d_.AddRow("item", actions, "Contact", "formaction", 1, 1);
  const int other = d_.AddRow("item", actions, "Order", "formaction", 1, 2);
  // Each entry is a letter and a number closed by a semicolon. The a entry with the link's id
  // shows as the Mailto line, b-1 as "Save To Database", and c with Home's id as the result page.
  // No row has the id 999, so four entries give three lines.
  d_.AddPart(contact, "formaction",
             "<data>a" + std::to_string(mail) + ";b-1;c" + std::to_string(home_) + ";c999;</data>");
  auto submit = [&](int sid, int form, const std::string& day) {
    d_.db.Exec("INSERT INTO savedforms (id,idf,dat,time,forms) VALUES (" + std::to_string(sid) + "," +
               std::to_string(form) + ",'" + day + "','10:30:00','" + kSubmission + "')");
  };
  // Only the first of these submissions may reach the report: the second belongs to another form
  // and the third falls in February.
  submit(1, contact, "2007-01-05");
  submit(2, other, "2007-01-06");
  submit(3, contact, "2007-02-01");

  const int id = NewAndOpen("ANewStatHtmlForm", "statformdata");
  auto* f = Frame<TFrFormData>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(Child<QCheckBox>(*f, "CBAllForms")->isChecked());
  EXPECT_TRUE(testing::WithModal<TFAddHtmlFormToList>([&] { Child<QPushButton>(*f, "BFormList")->click(); },
                                                      [](TFAddHtmlFormToList& d) {
                                                        const auto found = d.Available()->findItems("Contact", Qt::MatchExactly);
                                                        ASSERT_EQ(found.size(), 1);
                                                        d.Available()->setCurrentItem(found.front());
                                                        d.ButtonAdd()->click();
                                                        d.ButtonApply()->click();
                                                        d.ButtonDone()->click();
                                                      }));
  QListWidget* forms = Child<QListWidget>(*f, "LBFormList");
  EXPECT_EQ(Texts(*forms), (std::vector<std::string>{"Contact"}));
  // Selecting a form in the list is what fills the detail list checked next.
  forms->setCurrentRow(0);
  EXPECT_EQ(Texts(*f->FormDetail()), (std::vector<std::string>{"Mailto: \"Write to us\"", "Save To Database",
                                                                 "Result Page: \"Home\""}));
  // The box is cleared so that the chosen form restricts the report. With it still ticked, "Order"
  // of 6 January would fall in the period as well.
  Child<QCheckBox>(*f, "CBAllForms")->click();
  SetPeriod(*f, {2007, 1, 1}, {2007, 1, 31}, {0, 0}, {0, 0}, true, true, false, false);
  testing::Screenshot(*f, "stat_form_data_frame.png");

  EXPECT_TRUE(testing::WithModal<TFHtmlFormDataReport>([&] { f->ReportButton()->click(); },
                                                       [](TFHtmlFormDataReport& r) {
                                                         EXPECT_EQ(r.windowTitle(), "Html Form Data Report");
                                                         // A submission becomes a separator, the form's name,
                                                         // its date and time, one line for each field, and an
                                                         // empty line at the end.
                                                         EXPECT_EQ(r.Lines(),
                                                                   (std::vector<std::string>{
                                                                       "==================", "Html Form: Contact",
                                                                       "Date: 2007-01-05 time: 10:30:00",
                                                                       "name: \"Ann\"", "mail: \"ann@example.test\"",
                                                                       ""}));
                                                         testing::Screenshot(r, "stat_form_data_report.png");
                                                         r.reject();
                                                       }));
  Save(*f);
  const std::string stored = Stored(id, "statformdata");
  for (const std::string& part : std::vector<std::string>{"<allforms>false</allforms>",
                                                         "<formlist>" + std::to_string(contact) + "\r\n</formlist>",
                                                         "<datastartinc>true</datastartinc>"})
    EXPECT_NE(stored.find(part), std::string::npos) << part << " in " << stored;
  // The save has to clear the mark first. Otherwise the mark found after the next click could come
  // from the earlier changes to the period or the list.
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiFormData).Modif);
  // "All Forms" alone marks the query changed.
  Child<QCheckBox>(*f, "CBAllForms")->click();
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiFormData).Modif);
  Save(*f);
  EXPECT_NE(Stored(id, "statformdata").find("<allforms>true</allforms>"), std::string::npos);
  EXPECT_TRUE(boxes_.empty());
}

// Each report window: a failed save is a message and lumdesk goes on, the
// window keeps its size, and the CSV export writes the site's own bytes as
// the form report does.
TEST_F(StatFramesTest, ReportsSaveInTheSitesCodePageSurviveAFailedWriteAndKeepTheirSize) {
  // SetUp does not keep the id of the page root, so it is read back as the parent of Home.
  const int pages = std::stoi(d_.db.Scalar("SELECT id_fk_rtree FROM rtree WHERE id=" + std::to_string(home_)));
  // These are single bytes of the site's code page and not valid UTF-8, so a conversion on the way
  // to the file would show as different bytes. The same holds for the request text below.
  const int cyrillic = d_.AddRow("item", pages, "\xE9 \xD0\xE0", "htmlpage", 1, 3);
  Visits(cyrillic, "2026-03-20", "10:00:00", 3, "search");
  d_.db.Exec("INSERT INTO searchrequest (id,dt,tm,req,fcount,stm) VALUES (1,'2026-03-02','09:30:00','\xE9\xE0',4,5)");
  const int site = std::stoi(d_.db.Scalar("SELECT id FROM rtree WHERE type='site'"));
  const int form = d_.AddRow("item", d_.AddRoot(site, "FORMACTION", "formaction"), "Contact", "formaction", 1, 1);
  // The escape \xC0 ends at the "n" because that is no hex digit. A letter from a to f in its
  // place would be read as part of the escape.
  d_.db.Exec("INSERT INTO savedforms (id,idf,dat,time,forms) VALUES (1," + std::to_string(form) +
             ",'2026-03-05','10:30:00','<table><tr><th>Field</th><th>Value</th></tr><tr><td>name</td><td>\xC0nna</td>"
             "</tr></table>')");
  const std::string dir = ::testing::TempDir();

  NewAndOpen("ANewStatVisit", "statvisit");
  auto* visit = Frame<TFrStatVisit>();
  ASSERT_NE(visit, nullptr);
  SetPeriod(*visit, {2026, 3, 1}, {2026, 3, 31}, {0, 0}, {0, 0}, true, true, false, false);
  const std::string csv = dir + "/visits.csv";
  // The helper leaves the file of the good save in place, so its bytes can be examined afterwards.
  EXPECT_TRUE(ReportSavesSafelyAndKeepsItsSize<TFStatReport>(*visit->ReportButton(), "Export", *app_, boxes_, csv,
                                                             "Export To CSV (Microsoft Excel)"));
  const std::string bytes = FileBytes(csv);
  EXPECT_NE(bytes.find("\"\xE9 \xD0\xE0\""), std::string::npos) << bytes;
  // C3 A9 is the UTF-8 form of the character that E9 stands for in a Western European code page.
  // Its absence shows that the name was not exported as UTF-8.
  EXPECT_EQ(bytes.find("\xC3\xA9"), std::string::npos) << bytes;

  NewAndOpen("ANewStatRequest", "statrequest");
  auto* request = Frame<TFrStatRequest>();
  ASSERT_NE(request, nullptr);
  SetPeriod(*request, {2026, 3, 1}, {2026, 3, 31}, {0, 0}, {0, 0}, true, true, false, false);
  const std::string requests = dir + "/requests.csv";
  EXPECT_TRUE(ReportSavesSafelyAndKeepsItsSize<TFStatRequestReport>(
      *request->ReportButton(), "Export", *app_, boxes_, requests, "Export To CSV (Microsoft Excel)"));
  EXPECT_NE(FileBytes(requests).find("\"\xE9\xE0\""), std::string::npos);

  NewAndOpen("ANewStatHtmlForm", "statformdata");
  auto* forms = Frame<TFrFormData>();
  ASSERT_NE(forms, nullptr);
  SetPeriod(*forms, {2026, 3, 1}, {2026, 3, 31}, {0, 0}, {0, 0}, true, true, false, false);
  const std::string report = dir + "/forms.txt";
  // This report has its own button caption, dialog title and suffix. The helper takes the suffix
  // from the file name, so the failing places end in .txt here.
  EXPECT_TRUE(ReportSavesSafelyAndKeepsItsSize<TFHtmlFormDataReport>(*forms->ReportButton(), "Save To File", *app_,
                                                                     boxes_, report,
                                                                     "Html Form Data Report :: Save To File"));
  // The saved text has the same line form as the report window, a name followed by the value in
  // quotes, with the byte C0 unchanged.
  EXPECT_NE(FileBytes(report).find("name: \"\xC0nna\""), std::string::npos) << FileBytes(report);
}

// A new query covers the current month, so its first report finds this
// month's visits; dates are typed as well as picked, and a half-typed date
// does not drag the other end of the period along.
TEST_F(StatFramesTest, ANewQueryCoversThisMonthAndDatesCanBeTyped) {
  const QDate today = QDate::currentDate();
  Visits(home_, today.toString("yyyy-MM-dd").toStdString(), "09:00:00", 4, "today");
  const int id = NewAndOpen("ANewStatVisit", "statvisit");
  auto* f = Frame<TFrStatVisit>();
  ASSERT_NE(f, nullptr);
  const QDate first(today.year(), today.month(), 1);
  EXPECT_EQ(Child<QDateEdit>(*f, "DateStart")->date(), first);
  // One month on and one day back gives the last day whatever the month's length: 1 February 2026
  // becomes 1 March and then 28 February.
  EXPECT_EQ(Child<QDateEdit>(*f, "DateEnd")->date(), first.addMonths(1).addDays(-1));
  // The report is opened without touching the pickers, so the visits of today can be found through
  // the default period alone.
  EXPECT_TRUE(testing::WithModal<TFStatReport>([&] { f->ReportButton()->click(); }, [&](TFStatReport& r) {
    EXPECT_EQ(Rows(*r.LVReport(), 2), (std::vector<std::vector<std::string>>{{"4", "Home"}}));
    r.reject();
  }));
  EXPECT_TRUE(boxes_.empty());
  Save(*f);
  EXPECT_NE(Stored(id, "statvisit").find("<datestart>" + first.toString("yyyy-MM-dd").toStdString() + "</datestart>"),
            std::string::npos);

#ifdef LUMEN_HAVE_QTEST
  // A date typed section by section, ended with Return.
  auto type = [&](const char* name, const char* year, const char* month, const char* day) {
    QDateEdit* edit = Child<QDateEdit>(*f, name);
    // Keyboard focus takes effect only in the active window, so the main window is made active
    // before the field gets the focus and the keys.
    QApplication::setActiveWindow(&W());
    edit->setFocus();
    for (auto [section, text] : {std::pair{QDateTimeEdit::YearSection, year}, {QDateTimeEdit::MonthSection, month},
                                 {QDateTimeEdit::DaySection, day}}) {
      // Each section is selected by name before typing, so the result does not depend on the order
      // in which the field shows year, month and day.
      edit->setSelectedSection(section);
      QTest::keyClicks(edit, text);
    }
    // Return completes the entry. The checks afterwards rely on the typed date being taken over by
    // then.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  };
  // Typed: the end's day "31" passes through "3", before the start; only
  // the whole date counts, so the start stays.
  Child<QDateEdit>(*f, "DateEnd")->setDate({2026, 3, 20});
  // The end is set before the start here. If the end pulled the start along to 20 March, this line
  // puts it back to the 1st, which is earlier than the end and so moves nothing else.
  Child<QDateEdit>(*f, "DateStart")->setDate({2026, 3, 1});
  type("DateStart", "2026", "03", "15");
  EXPECT_EQ(Child<QDateEdit>(*f, "DateStart")->date(), QDate(2026, 3, 15));
  // With the start on 15 March, the half-typed end reads as 3 March for a moment. If that value
  // counted, the start would be dragged from the 15th to the 3rd.
  type("DateEnd", "2026", "03", "31");
  EXPECT_EQ(Child<QDateEdit>(*f, "DateStart")->date(), QDate(2026, 3, 15));
  EXPECT_EQ(Child<QDateEdit>(*f, "DateEnd")->date(), QDate(2026, 3, 31));
  Save(*f);
  // Searching for both tags in one string checks the two typed dates together, and that they are
  // stored side by side.
  EXPECT_NE(Stored(id, "statvisit").find("<datestart>2026-03-15</datestart><dateend>2026-03-31</dateend>"),
            std::string::npos)
      << Stored(id, "statvisit");
#endif
}

}  // namespace
}  // namespace lumen
