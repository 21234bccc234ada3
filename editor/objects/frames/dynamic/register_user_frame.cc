/*
 * Edits the settings of a registration form through a field table, with tabs that stand in for
 * four of its rows, which are hidden. Three tabs choose an object id in a tree, and the last one
 * ticks access groups. The hidden fields hold the values and the tabs mirror them: AfterShow
 * brings the tabs in line with the fields, while a pick or a tick writes its field and records
 * that row. Because code also changes the group list, showing_groups_ keeps such changes from
 * being stored as the user's.
 */
#include "editor/objects/frames/dynamic/register_user_frame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>
#include <vector>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/ui/qt_text.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

// Positions in the table of RegisterUserSpec, counted from 0: "login" is 0, "sendconfirm" 8 and
// "uselogin" 18. Inserting or moving a row there means adjusting these numbers.
constexpr int kSendConfirmRow = 8;
constexpr int kUseForRow = 9;
constexpr int kFailedRow = 11;
constexpr int kSuccessRow = 12;
constexpr int kMailRow = 13;
constexpr int kSetStatRow = 16;
constexpr int kGroupsRow = 17;
constexpr int kUseLoginRow = 18;
// Positions in the "usefor" list, where "Authorization" is 0; ApplyUseFor compares against them.
constexpr int kRegistration = 1;
constexpr int kRecoverPassword = 2;

}  // namespace

const TXnFrameSpec& RegisterUserSpec() {
  static const TXnFrameSpec spec{
      "FrRegisterUser",
      "LEheader",
      "Name",
      xnmiRegisterUser,
      {
          TextRow("login", C::kEdit, "LELogin", "Login", "login"),
          TextRow("pass", C::kEdit, "LEPass", "Password", "password"),
          TextRow("email", C::kEdit, "LEEmail", "Email", "email"),
          TextRow("firstname", C::kEdit, "LEFirstname", "Firstname", "firstname"),
          TextRow("middlename", C::kEdit, "LEMiddlename", "Middlename", "middlename"),
          TextRow("lastname", C::kEdit, "LELastname", "Lastname", "lastname"),
          TextRow("lastpass", C::kEdit, "LELastPass", "Last Passw.", "lastpass"),
          TextRow("optional", C::kMemo, "MOptional", "Optional Fields Names"),
          CheckRow("sendconfirm", "ChBSendConfirm", "Send Email for Confirm", false),
          ListRow("usefor", "CBUseFor", "Use For:",
                  {"Authorization", "Registration", "Recover Password", "Site Visitor Profile", "Change Password"}, 0),
          TextRow("confirmtext", C::kMemo, "MConfirmText", "Input '<#confirm>' tag in place confirm link",
                  "<#confirm>\r\n"),
          // The three object ids are chosen on their pages below.
          TextRow("failedpage", C::kEdit, "LEFailedPage", "", "0").WithType(xndmfInteger),
          TextRow("successpage", C::kEdit, "LESuccessPage", "", "0").WithType(xndmfInteger),
          TextRow("mailconfirm", C::kEdit, "LEMailConfirm", "", "0").WithType(xndmfInteger),
          TextRow("passconfirm", C::kEdit, "LEPassConfirm", "Pass. Confirm", "passconfirm"),
          TextRow("submit", C::kEdit, "LESubmit", "Submit", "submit"),
          CheckRow("setstat", "ChBSetStat", "Set Acount Status Active", false),
          TextRow("groups", C::kMemo, "MGroups", ""),
          CheckRow("uselogin", "ChBUseLogin", "Use Login Field", false),
      }};
  return spec;
}

TFrRegisterUser::TFrRegisterUser(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, RegisterUserSpec()) {
  // Forms are named in their list dialog; the frame opens from that list, so
  // a rename here would go to whatever node another tree last had.
  Header()->setReadOnly(true);
  for (int row : {kFailedRow, kSuccessRow, kMailRow, kGroupsRow}) Form().setRowVisible(Fields().Control(row), false);
  tabs_ = new QTabWidget;
  tabs_->setObjectName("PCRegisterUser");
  struct PageSpec {
    int row;
    const char* tab;
    const char* none;
    const char* name_caption;
    const char* tree_caption;
    const char* tree;
    int status;
    const char* type;
  };
  // The order here is both the tab index and the index in pages_. These tabs have to stay ahead of
  // the group tab, since an index below kPages is taken to have a tree.
  const PageSpec specs[kPages] = {
      {kFailedRow, "Action Failed Page", "No Failed Page", "Page Name", "Choice Page", "TVFailedPage",
       xnsiTVFailedPage, "htmlpage"},
      {kSuccessRow, "Action Success Page", "No Success Page", "Page Name", "Page Choice", "TVSuccessPage",
       xnsiTVSuccessPage, "htmlpage"},
      {kMailRow, "Email Confirm Params", "No Mail confirmation", "Name of Mail Confirm Object", "Mail Confirm Choice",
       "TVEmailConfirm", xnsiTVEmailConfirm, "weblinkmailto"},
  };
  for (int p = 0; p < kPages; ++p) {
    const PageSpec& s = specs[p];
    auto* page = new QWidget;
    auto* rows = new QFormLayout(page);
    auto* name = new QLineEdit;
    name->setReadOnly(true);
    name->setObjectName(QString(s.tree) + "Name");
    auto* id = new QLineEdit;
    id->setReadOnly(true);
    id->setObjectName(QString(s.tree) + "Id");
    auto* tree = new TXnObjectPicker(dm, s.tree, s.status, s.type);
    tree->OnPick = [this, p](int object, bool item) {
      const int row = pages_[static_cast<size_t>(p)].row;
      // A node that is not an item stores -1, meaning no object. The field must be set before
      // RefreshPage, which reads the id from it.
      Fields().SetText(row, std::to_string(item ? object : -1));
      RefreshPage(p);
      Record(row);
    };
    rows->addRow(s.name_caption, name);
    rows->addRow("Current Object ID", id);
    rows->addRow(new QLabel(s.tree_caption));
    rows->addRow(tree);
    pages_[static_cast<size_t>(p)] = {s.row, s.none, tree, name, id};
    tabs_->addTab(page, s.tab);
  }
  // Each tree is read the first time its page is shown.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    // The group tab has index kPages and no tree, so the range check skips it.
    if (tab >= 0 && tab < kPages) pages_[static_cast<size_t>(tab)].tree->Fill();
  });
  // The first tab became current when it was added, before the signal was connected, so its tree
  // has to be filled here.
  pages_[0].tree->Fill();

  auto* post = new QWidget;
  auto* post_rows = new QVBoxLayout(post);
  // takeRow removes the row but leaves its widgets alive, so the check box moves to the last tab
  // and Fields() goes on using the same control. The layout items now belong to the caller;
  // deleting one does not delete its widget, and a missing label is just a null pointer.
  QFormLayout::TakeRowResult set_stat = Form().takeRow(Fields().Control(kSetStatRow));
  post_rows->addWidget(set_stat.fieldItem->widget());
  delete set_stat.fieldItem;
  delete set_stat.labelItem;
  groups_ = new QListWidget;
  groups_->setObjectName("CLBGroups");
  connect(groups_, &QListWidget::itemChanged, this, [this] {
    // itemChanged is also emitted when code sets a check state or other item data. Without this
    // test, filling the list would overwrite the stored groups with a half-built selection.
    if (showing_groups_ || Filling()) return;
    Fields().SetText(kGroupsRow, GroupLines());
    Record(kGroupsRow);
  });
  post_rows->addWidget(new QLabel("Access Groups"));
  post_rows->addWidget(groups_);
  tabs_->addTab(post, "User Account Post Register");
  Body().addWidget(tabs_);
}

TFrRegisterUser::~TFrRegisterUser() = default;

void TFrRegisterUser::Init() {
  showing_groups_ = true;
  groups_->clear();
  for (const auto& row : SelectRows(DM().XnRun, "select id, name from groups order by id")) {
    auto* item = new QListWidgetItem(ToQString(row[1]), groups_);
    // The id travels with the entry, so ticks are matched by id and not by name or position.
    item->setData(Qt::UserRole, StringToInt(row[0]));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  showing_groups_ = false;
  // RefreshPage leaves the name alone when its id finds no row, so the previous object's name has
  // to be cleared here.
  for (const Page& p : pages_) {
    p.name->clear();
    p.id->clear();
  }
  TXnDataFrame::Init();
}

void TFrRegisterUser::AfterShow() {
  ApplyUseFor();
  for (int p = 0; p < kPages; ++p) RefreshPage(p);
  ShowGroups();
}

void TFrRegisterUser::AfterChange(int row) {
  if (row == kUseForRow) ApplyUseFor();
}

// "Registration" is index 1, which enables the confirm box and disables the login box; "Recover
// Password" does the reverse. Any other use, or a text not in the list (index -1), disables both.
void TFrRegisterUser::ApplyUseFor() {
  // A disabled box keeps its tick, and the tick is still stored.
  const std::string use = Fields().Text(kUseForRow);
  const auto& items = Fields().Field(kUseForRow).Items;
  const auto at = std::find(items.begin(), items.end(), use);
  const int index = at == items.end() ? -1 : static_cast<int>(at - items.begin());
  Fields().Control(kSendConfirmRow)->setEnabled(index == kRegistration);
  Fields().Control(kUseLoginRow)->setEnabled(index == kRecoverPassword);
}

void TFrRegisterUser::RefreshPage(int page) {
  const Page& p = pages_[static_cast<size_t>(page)];
  const int id = StringToInt(Fields().Text(p.row), 0);
  // -1 is the stored choice of no object and shows the page's own text for that. Any other number,
  // including the default 0, is looked up; 42 shows "ID: 42" with its name if the row exists.
  if (id == -1) {
    p.name->setText(p.none);
    p.id->setText("No ID");
    return;
  }
  const TXnRows row = SelectRows(DM().XnRun, "select name from rtree where id = " + std::to_string(id));
  if (row.size() == 1) {
    p.name->setText(ToQString(row[0][0]));
    p.id->setText(QString("ID: %1").arg(id));
  } else {
    p.id->setText("No ID");
  }
}

// Splitting "3\r\n7\r\n" at the line feeds leaves "3\r" and "7\r", hence the trimming. Ids are
// compared as text, so "03" would not tick group 3. An id whose group no longer exists ticks
// nothing.
void TFrRegisterUser::ShowGroups() {
  std::vector<std::string> ids;
  std::istringstream lines(Fields().Text(kGroupsRow));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) ids.push_back(line);
  }
  showing_groups_ = true;
  for (int i = 0; i < groups_->count(); ++i) {
    QListWidgetItem* item = groups_->item(i);
    const std::string id = std::to_string(item->data(Qt::UserRole).toInt());
    item->setCheckState(std::find(ids.begin(), ids.end(), id) != ids.end() ? Qt::Checked : Qt::Unchecked);
  }
  showing_groups_ = false;
}

// The inverse of ShowGroups: with groups 3 and 7 ticked it gives "3\r\n7\r\n", in list order and
// so by id. No ticks give an empty text.
std::string TFrRegisterUser::GroupLines() const {
  std::string lines;
  for (int i = 0; i < groups_->count(); ++i) {
    const QListWidgetItem* item = groups_->item(i);
    if (item->checkState() == Qt::Checked) lines += std::to_string(item->data(Qt::UserRole).toInt()) + "\r\n";
  }
  return lines;
}

// The ticks replace the field even if none was changed, so ids of groups that no longer exist drop
// out. ShowGroups must have run for the object first, or its groups would be lost.
void TFrRegisterUser::BeforeCollect() { Fields().SetText(kGroupsRow, GroupLines()); }

}  // namespace lumen
