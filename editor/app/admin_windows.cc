/*
 * Builds the administration windows as Qt dialogs: picking tables and exporting them as an SQL
 * script, managing editor users and site visitors, and editing the site preferences. Each
 * constructor lays out its widgets and loads what it shows; the slots then copy edits from the
 * widgets into a model or a store and report failures through the prompt service. Widgets that are
 * refilled by code raise the same signals as a user's click, so the users, visitors and
 * preferences windows share a filling_ flag that their slots test first. Each of these three also
 * keeps a copy of what was last loaded or saved, and compares it with the widgets to decide
 * whether leaving needs a question.
 */
#include "editor/app/admin_windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QTimer>

#include "editor/core/admin/site_code_page.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "foundation/run.h"
#include "foundation/used_links.h"

namespace lumen {

namespace {
// The button is created without a parent; the layout it is added to hands it to the dialog, which
// then deletes it. A button that is not put in a layout would have no owner.
QPushButton* Button(const char* text, const char* hint = nullptr) {
  auto* b = new QPushButton(text);
  if (hint) b->setToolTip(hint);
  return b;
}
void SetTicks(QListWidget* list, bool on) {
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
// Passing the list to the item's constructor appends the item and gives the list its ownership.
// The id travels in Qt::UserRole, so ticks can be read back as ids; lists that go by text or by
// row leave it at 0.
QListWidgetItem* CheckItem(QListWidget* list, const std::string& text, int id = 0) {
  auto* item = new QListWidgetItem(ToQString(text), list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  item->setData(Qt::UserRole, id);
  return item;
}
// The script's place is asked through the prompt service, as every other
// file the editor writes.
TXnSchemaExport::TChooseFile SaveDialog(TXnPromptService& prompt, const std::string& title) {
  // The title is captured by value because the returned function outlives the argument, while
  // prompt is captured by reference and must outlive the function. A suggested name "site" is
  // offered as "site.sql"; a cancelled dialog and an empty file name both come back as nullopt.
  return [&prompt, title](const std::string& suggested) -> std::optional<std::string> {
    TXnFileDialog dialog;
    dialog.Save = true;
    dialog.Title = title;
    dialog.Filter = "SQL Files (*.sql)|*.sql";
    dialog.DefaultExt = "sql";
    dialog.FileName = suggested + ".sql";
    if (!prompt.FileDialog(dialog) || dialog.FileName.empty()) return std::nullopt;
    return dialog.FileName;
  };
}
}  // namespace

// ---- TFSQLTableCreator --------------------------------------------------------

TFSQLTableCreator::TFSQLTableCreator(TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent), prompt_(prompt), position_(*this, "sqltc", ini) {
  setWindowTitle("SQL Tables Creator");
  auto* row = new QHBoxLayout;
  const char* titles[2] = {"Local Side Database", "Internet Server Side Database"};
  // Index 0 is the local side and index 1 the server side; Ticked() relies on the same mapping, so
  // the two must change together.
  for (int s = 0; s < 2; ++s) {
    const SchemaSide side = s == 0 ? SchemaSide::kLocal : SchemaSide::kServer;
    auto* box = new QGroupBox(titles[s]);
    auto* layout = new QVBoxLayout(box);
    lists_[s] = new QListWidget;
    for (const std::string& entry : SchemaTableEntries(side)) CheckItem(lists_[s], entry);
    layout->addWidget(lists_[s]);
    auto* buttons = new QHBoxLayout;
    QPushButton* all = Button("Check All", "Check All Tables");
    QPushButton* none = Button("Uncheck All", "Uncheck All Tables");
    QPushButton* exp = Button("Export ...", "Export In SQL File");
    for (QPushButton* b : {all, none, exp}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // The lambdas capture this local pointer by value, since the loop variable s is gone by the
    // time a button is clicked.
    QListWidget* list = lists_[s];
    connect(all, &QPushButton::clicked, this, [list] { SetTicks(list, true); });
    connect(none, &QPushButton::clicked, this, [list] { SetTicks(list, false); });
    connect(exp, &QPushButton::clicked, this, [this, side] { Export(side); });
    row->addWidget(box);
  }
  auto* main = new QVBoxLayout(XnDialogPanel(this));
  main->addLayout(row);
  auto* done = Button("Done");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(done);
  main->addLayout(bottom);
  connect(done, &QPushButton::clicked, this, [this] {
    position_.Store();
    accept();
  });
  // The default size is set first so that a restored position can replace it.
  resize(560, 520);
  position_.Restore();
}

// Returns the texts of the ticked entries in list order. These are the strings SchemaTableEntries
// supplied, so the export receives the entries exactly as they were listed.
std::vector<std::string> TFSQLTableCreator::Ticked(SchemaSide side) const {
  std::vector<std::string> out;
  QListWidget* list = lists_[side == SchemaSide::kLocal ? 0 : 1];
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) out.push_back(FromQString(list->item(i)->text()));
  return out;
}

// A ChooseFile set from outside takes the place of the save dialog, and OnExportDialog takes the
// place of running the export dialog modally. The dialog lives on the stack, so the hook must be
// finished with it when it returns.
void TFSQLTableCreator::Export(SchemaSide side) {
  TXnSchemaExport::TChooseFile choose =
      ChooseFile ? ChooseFile
                 : SaveDialog(prompt_, side == SchemaSide::kLocal ? "Save SQL File for Local Side Database"
                                                                  : "Save SQL File for Internet Server Side Database");
  // The ticks are read here, once: the export dialog works on this snapshot of the selection.
  TFSQLExport dialog(side, Ticked(side), prompt_, choose, this);
  if (OnExportDialog)
    OnExportDialog(dialog);
  else
    dialog.exec();
}

// ---- TFSQLExport --------------------------------------------------------------

TFSQLExport::TFSQLExport(SchemaSide side, std::vector<std::string> ticked, TXnPromptService& prompt,
                         TXnSchemaExport::TChooseFile choose, QWidget* parent)
    : QDialog(parent), export_(side, prompt) {
  export_.Options.ticked = std::move(ticked);
  export_.ChooseFile = std::move(choose);
  setWindowTitle(side == SchemaSide::kLocal ? "Export Local Side Database Tables"
                                            : "Export Internet Server Side Database Tables");
  use_db_ = new QCheckBox("Use \"CREATE DATABASE\" in SQL File");
  db_name_ = new QLineEdit;
  db_name_->setEnabled(false);
  charset_ = new QComboBox;
  for (const std::string& c : SchemaCharsets()) charset_->addItem(ToQString(c));
  // On a combo box that can not be edited this selects the matching entry; if the list has no such
  // entry, the selection stays where it was.
  charset_->setCurrentText("latin1");
  auto* form = new QFormLayout(XnDialogPanel(this));
  form->addRow(use_db_);
  form->addRow("Database Name", db_name_);
  form->addRow("Character Set:", charset_);
  // Each side creates its own extra fields: the suffix for the server, the password for the local
  // side. Validate() and Generate() test these pointers instead of the side, so the fields that
  // are not created here must stay null.
  if (side == SchemaSide::kServer) {
    use_suffix_ = new QCheckBox("Suffix in Tables Names");
    suffix_ = new QLineEdit;
    suffix_->setEnabled(false);
    form->addRow(use_suffix_);
    form->addRow("Suffix", suffix_);
    connect(use_suffix_, &QCheckBox::toggled, this, [this](bool on) {
      suffix_->setEnabled(on);
      Validate();
    });
    connect(suffix_, &QLineEdit::textChanged, this, [this] { Validate(); });
  } else {
    password_ = new QLineEdit;
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText("empty: a random one is shown once");
    password_->setMaxLength(static_cast<int>(kMaxEditorPasswordBytes));
    form->addRow("Password of \"webmaster\"", password_);
  }
  info_ = new QLabel;
  form->addRow(info_);
  generate_ = Button("Generate");
  auto* done = Button("Done");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(generate_);
  buttons->addWidget(done);
  form->addRow(buttons);
  connect(use_db_, &QCheckBox::toggled, this, [this](bool on) {
    db_name_->setEnabled(on);
    Validate();
  });
  connect(db_name_, &QLineEdit::textChanged, this, [this] { Validate(); });
  connect(generate_, &QPushButton::clicked, this, [this] { Generate(); });
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(420);
  // Runs once before any input so that the Generate button and the message match the starting
  // state of the fields.
  Validate();
}

// Copies the fields into the export's options and then lets the export judge them. An empty
// message means the options are valid, and it is also what enables Generate. The name and suffix
// texts are copied even while their boxes are unticked; the two flags tell whether they count.
void TFSQLExport::Validate() {
  SchemaScriptOptions& o = export_.Options;
  o.create_database = use_db_->isChecked();
  o.database_name = FromQString(db_name_->text());
  o.charset = FromQString(charset_->currentText());
  if (use_suffix_) {
    o.use_suffix = use_suffix_->isChecked();
    o.suffix = FromQString(suffix_->text());
  }
  const std::string message = export_.Validate();
  info_->setText(ToQString(message));
  generate_->setEnabled(message.empty());
}

void TFSQLExport::Generate() {
  // The character set box has no signal connected to Validate(), so this call is what brings its
  // current choice into the options before the script is made.
  Validate();
  // The button's state doubles as the result of Validate(), which has just set it.
  if (!generate_->isEnabled()) return;
  info_->setText("Generate SQL Script");
  if (password_) export_.DefaultPassword = Latin1FromQString(password_->text());
  info_->setText("Save SQL Script");
  // Whatever text the export returns replaces the progress text and stays on display.
  info_->setText(ToQString(export_.Generate()));
}

// ---- TFUsers ------------------------------------------------------------------

TFUsers::TFUsers(TXnRun& run, TXnUsed& used, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent),
      run_(run),
      used_(used),
      prompt_(prompt),
      users_store_(run, prompt),
      position_(*this, "usermanager", ini) {
  setWindowTitle("Users");
  list_.XnRun = &run;
  users_ = new QTreeWidget;
  users_->setHeaderLabels({"User Login", "Names of Users"});
  users_->setRootIsDecorated(false);
  users_->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const auto& entry : {std::pair{"New User", &TFUsers::ANewUser}, std::pair{"Delete User", &TFUsers::ADeleteUser},
                             std::pair{"Refresh Users", &TFUsers::AGetUsers}}) {
    auto* a = new QAction(entry.first, users_);
    // The member pointer is copied into a local so that each action's lambda holds its own slot
    // and not a reference to the loop's entry.
    void (TFUsers::*slot)() = entry.second;
    connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    users_->addAction(a);
  }
  first_ = new QLineEdit;
  middle_ = new QLineEdit;
  last_ = new QLineEdit;
  for (QLineEdit* e : {first_, middle_, last_}) {
    // The field takes one character more than kEmplNameMax, so a name that is too long by one is
    // not silently cut to the limit here but reaches the user record as typed.
    e->setMaxLength(static_cast<int>(kEmplNameMax) + 1);
    // textEdited is raised by typing and not by setText(), so ShowSelected() can fill the fields
    // without NameEdited() writing them back into the list.
    connect(e, &QLineEdit::textEdited, this, [this] { NameEdited(); });
  }
  privileges_ = new QListWidget;
  for (const auto& p : kXnPrivileges) CheckItem(privileges_, std::string(p.Caption));
  // Connected after the items are added, so adding them does not reach PrivilegeClicked().
  connect(privileges_, &QListWidget::itemChanged, this, [this] { PrivilegeClicked(); });
  contexts_ = new QListWidget;
  save_contexts_ = Button("Save User Contexts");
  auto* tabs = new QTabWidget;
  tabs->addTab(privileges_, "Privileges");
  auto* ctx_page = new QWidget;
  auto* ctx_layout = new QVBoxLayout(ctx_page);
  ctx_layout->addWidget(contexts_);
  ctx_layout->addWidget(save_contexts_);
  tabs->addTab(ctx_page, "Contexts");
  auto* detail = new QFormLayout;
  detail->addRow("Name", first_);
  detail->addRow("Middle Name", middle_);
  detail->addRow("Last Name", last_);
  save_detail_ = Button("Save User Detail");
  auto* done = Button("Done");
  info_ = new QLabel;
  auto* right = new QVBoxLayout;
  right->addLayout(detail);
  right->addWidget(tabs);
  auto* grid = new QGridLayout(XnDialogPanel(this));
  grid->addWidget(users_, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->addWidget(info_, 1, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_detail_);
  buttons->addWidget(done);
  grid->addLayout(buttons, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  connect(users_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!filling_) AGetUserDetail();
  });
  connect(save_detail_, &QPushButton::clicked, this, [this] { ASaveUserDetail(); });
  connect(save_contexts_, &QPushButton::clicked, this, [this] { ASaveUserContexts(); });
  connect(done, &QPushButton::clicked, this, [this] {
    position_.Store();
    accept();
  });
  resize(720, 520);
  // The contexts must be listed before AGetUsers(), because ShowSelected() sets ticks on the items
  // that exist by then. They are read this once; later refreshes reload the users alone.
  if (auto rows = run_.ReadRows("select * from contexts"))
    for (size_t r = 0; r < rows->RowCount(); ++r)
      CheckItem(contexts_, rows->Value(r, rows->FieldIndex("name")),
                std::atoi(rows->Value(r, rows->FieldIndex("id")).c_str()));
  AGetUsers();
}

// Reloads the users from the store and rebuilds the tree from them, leaving nobody selected. Edits
// held in list_ but not saved are replaced by the loaded values, so callers that want to keep a
// selection or ticks must note them first, as ASaveUserDetail() does.
void TFUsers::AGetUsers() {
  position_.Restore();
  filling_ = true;
  admin_count_ = users_store_.Load(list_);
  users_->clear();
  info_->setText(QString::number(list_.Users.size()) + " - Users, " + QString::number(admin_count_) +
                 " - Administrators");
  for (const auto& u : list_.Users) {
    auto* item = new QTreeWidgetItem(users_, {ToQString(u.Login), ToQString(UserDisplayName(u.FirstName, u.MiddleName,
                                                                                            u.LastName))});
    item->setData(0, Qt::UserRole, u.UserId);
  }
  // Clearing the tree under filling_ did not run AGetUserDetail(), so the selection is reset by
  // hand and ShowSelected() then empties and disables the detail fields.
  selected_ = -1;
  filling_ = false;
  ShowSelected();
  unread_.clear();
  // Collects the logins whose rights could not be read, so for users u1 and u2 the text becomes
  // "u1, u2:" followed by the failure on the next line. An empty unread_ means there is nothing to
  // tell.
  for (const auto& u : list_.Users)
    if (u.RightsUnread) unread_ += (unread_.empty() ? "" : ", ") + u.Login;
  if (!unread_.empty()) unread_ += ":\n" + TXnRun::LastFailure();
  // During construction the window is not visible yet, so the message is left in unread_ for
  // showEvent(); on a later refresh it is shown at once.
  if (isVisible()) TellUnread();
}

void TFUsers::showEvent(QShowEvent* event) {
  // The zero timer below lets this event finish first and opens the message from the event loop. A
  // second showing finds unread_ empty, since TellUnread() clears it.
  QDialog::showEvent(event);
  // Read before the window showed: told over it.
  if (!unread_.empty()) QTimer::singleShot(0, this, [this] { TellUnread(); });
}

void TFUsers::TellUnread() {
  if (unread_.empty()) return;
  const std::string text = "The privileges of " + unread_ + "\nThey can not be saved until the window is opened again.";
  // Cleared before the message box opens: the box runs its own event loop, and a call that arrives
  // meanwhile must not tell the same thing again.
  unread_.clear();
  prompt_.MessageBox(text, "Error", kMbOk | kMbIconStop);
}

// Returns ids in the order of the contexts list. AGetUserDetail() compares such vectors directly,
// which works because both sides come from this method.
std::vector<int> TFUsers::TickedContexts() const {
  std::vector<int> out;
  for (int i = 0; i < contexts_->count(); ++i)
    if (contexts_->item(i)->checkState() == Qt::Checked) out.push_back(contexts_->item(i)->data(Qt::UserRole).toInt());
  return out;
}

// Runs when the tree's selection changes. Changed context ticks are offered for saving first; any
// answer but Yes drops them, as ShowSelected() then redraws the boxes. Name and privilege edits
// need no question here, because they are already in list_ and stay there until the next reload.
void TFUsers::AGetUserDetail() {
  QTreeWidgetItem* item = users_->currentItem();
  // The current item can remain set while it is no longer selected, so both are checked; -1 stands
  // for no user.
  const int next = item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
  // This has to happen while selected_ still names the user being left: ASaveUserContexts() takes
  // its user from selected_ and its ticks from the boxes.
  if (selected_ >= 0 && next != selected_ && TickedContexts() != shown_contexts_ &&
      prompt_.MessageBox("Apply Change User Contexts", "Apply Change?", kMbYesNo | kMbIconQuestion) == kIdYes)
    ASaveUserContexts();
  selected_ = next;
  ShowSelected();
}

// Fills every detail widget from the user in list_ named by selected_, or empties and disables
// them when there is none. filling_ is raised throughout so that setting the privilege boxes does
// not count as a click.
void TFUsers::ShowSelected() {
  filling_ = true;
  const TXnUserListItem* u = selected_ >= 0 ? list_.Find(selected_) : nullptr;
  for (QWidget* w : std::initializer_list<QWidget*>{first_, middle_, last_, privileges_, contexts_, save_contexts_})
    w->setEnabled(u != nullptr);
  first_->setText(u ? ToQString(u->FirstName) : QString());
  middle_->setText(u ? ToQString(u->MiddleName) : QString());
  last_->setText(u ? ToQString(u->LastName) : QString());
  for (int k = 0; k < kXnPrivilegeCount; ++k)
    privileges_->item(k)->setCheckState(u && u->Rights[k] ? Qt::Checked : Qt::Unchecked);
  // Keeps whether the user had "adm" when shown, since later clicks change the rights in list_
  // itself. SaveDetail() is given this value together with the edited user.
  held_adm_ = u && u->Right("adm");
  shown_contexts_.clear();
  if (u) {
    std::vector<std::string> uids;
    used_.GetUids("usercontx", uids, selected_);
    for (const std::string& s : uids) shown_contexts_.push_back(std::atoi(s.c_str()));
  }
  for (int i = 0; i < contexts_->count(); ++i) {
    const int id = contexts_->item(i)->data(Qt::UserRole).toInt();
    const bool on = std::find(shown_contexts_.begin(), shown_contexts_.end(), id) != shown_contexts_.end();
    contexts_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  // Read back from the boxes so that the baseline has the list's order and holds listed contexts
  // alone. If the store returns 7, 3 and the list shows 3 before 7, the baseline becomes 3, 7 and
  // equals an untouched set of ticks.
  shown_contexts_ = TickedContexts();
  save_detail_->setEnabled(Savable(u));
  filling_ = false;
}

// Saving is refused for no user, for a user whose rights could not be read, since the boxes would
// then not show the real rights, and for one that GetIsSuch() reports.
bool TFUsers::Savable(const TXnUserListItem* u) { return u != nullptr && !u->RightsUnread && !u->GetIsSuch(); }

// Gathers all ticks into one set, hands it to ApplyPrivilegeTicks() for the selected user, and
// sets the boxes from that set again. The second pass runs under filling_, as each changed box
// would otherwise call this method anew. Nothing is written to the database until
// ASaveUserDetail().
void TFUsers::PrivilegeClicked() {
  if (filling_ || selected_ < 0) return;
  TXnRights ticks{};
  for (int k = 0; k < kXnPrivilegeCount; ++k) ticks[k] = privileges_->item(k)->checkState() == Qt::Checked;
  ApplyPrivilegeTicks(list_, selected_, ticks);
  filling_ = true;
  for (int k = 0; k < kXnPrivilegeCount; ++k) privileges_->item(k)->setCheckState(ticks[k] ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
  if (TXnUserListItem* u = list_.Find(selected_)) save_detail_->setEnabled(Savable(u));
}

// Every keystroke goes into list_ at once, including text that can not be stored; in that case
// Save is merely disabled until the name fits again.
void TFUsers::NameEdited() {
  TXnUserListItem* u = list_.Find(selected_);
  if (!u) return;
  u->FirstName = FromQString(first_->text());
  u->MiddleName = FromQString(middle_->text());
  u->LastName = FromQString(last_->text());
  // A name the site's code page can not hold would be stored with "?" in it.
  const bool storable = FitsCodePage(first_->text()) && FitsCodePage(middle_->text()) && FitsCodePage(last_->text());
  save_detail_->setEnabled(storable && Savable(u));
}

// Saves the name and the rights, then reloads everything so that the list and the administrator
// count are current, and finally selects the same user again. A save that fails returns before the
// reload, so the edits stay in list_ and in the fields.
void TFUsers::ASaveUserDetail() {
  TXnUserListItem* u = list_.Find(selected_);
  if (!u) return;
  // Noted before the refresh because AGetUsers() sets selected_ to -1 and clears the ticks.
  const int keep = selected_;
  // Context ticks not yet saved survive the refresh.
  const std::vector<int> ticked = TickedContexts();
  if (!users_store_.SaveDetail(*u, held_adm_, admin_count_)) return;
  AGetUsers();
  for (int i = 0; i < users_->topLevelItemCount(); ++i)
    if (users_->topLevelItem(i)->data(0, Qt::UserRole).toInt() == keep) {
      // Selecting the row under filling_ keeps AGetUserDetail() out; selected_ and the details are
      // set directly instead.
      filling_ = true;
      users_->setCurrentItem(users_->topLevelItem(i));
      filling_ = false;
      selected_ = keep;
      ShowSelected();
      // The ticks are put back after ShowSelected() has made the stored contexts the baseline.
      // With context 1 stored and 1 and 4 ticked, the baseline is 1 while the boxes show 1 and 4,
      // so leaving the user still brings up the question.
      filling_ = true;
      for (int c = 0; c < contexts_->count(); ++c) {
        const bool on = std::find(ticked.begin(), ticked.end(), contexts_->item(c)->data(Qt::UserRole).toInt()) !=
                        ticked.end();
        contexts_->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      }
      filling_ = false;
    }
  // Everything was just saved and reloaded, so there is nothing to save until the next edit
  // enables the button again.
  save_detail_->setEnabled(false);
}

// Replaces the user's contexts as a whole: the old links are deleted first and one is added for
// each tick, so an unticked context simply is not added back. The order matters, since a later
// delete would take the new links too. The new ticks then become the baseline for
// AGetUserDetail().
void TFUsers::ASaveUserContexts() {
  if (selected_ < 0) return;
  used_.DeleteUsed("usercontx", selected_);
  for (int id : TickedContexts()) used_.AddUsed("usercontx", id, selected_);
  shown_contexts_ = TickedContexts();
}

// The list is reloaded only after a delete that the store reports as done; otherwise the window
// stays as it is.
void TFUsers::ADeleteUser() {
  if (users_store_.DeleteUser(list_, selected_)) {
    first_->clear();
    middle_->clear();
    last_->clear();
    AGetUsers();
  }
}

// OnNewUser, when set, runs instead of the dialog. The list is reloaded in both cases and whatever
// the outcome, which also drops the selection.
void TFUsers::ANewUser() {
  if (OnNewUser) {
    OnNewUser(*this);
  } else {
    TFNewUser dialog(users_store_, this);
    dialog.exec();
  }
  AGetUsers();
}

// ---- TFSiteRegisteredUsers ----------------------------------------------------

TFSiteRegisteredUsers::TFSiteRegisteredUsers(TXnRun& run, TXnUsed& used, TXnTagUtils& tags, TXnPromptService& prompt,
                                             TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent), store_(run, used), tags_(tags), prompt_(prompt), position_(*this, "siteusermanager", ini) {
  setWindowTitle("Site Registered Users");
  visitors_ = new QTreeWidget;
  visitors_->setHeaderLabels({"Active/Login", "First Name", "Middle Name", "Last Name", "Email"});
  visitors_->setRootIsDecorated(false);
  user_id_ = new QLabel("Not Selected");
  detail_ = new QPlainTextEdit;
  detail_->setReadOnly(true);
  groups_ = new QListWidget;
  auto* save_groups = Button("Save User Groups");
  auto* save_change = Button("Save Change");
  auto* done = Button("Done");
  auto* users_box = new QGroupBox("Users");
  (new QVBoxLayout(users_box))->addWidget(visitors_);
  auto* side = new QGroupBox("User ID");
  auto* side_layout = new QVBoxLayout(side);
  side_layout->addWidget(user_id_);
  side_layout->addWidget(new QLabel("Current User Detail"));
  side_layout->addWidget(detail_);
  side_layout->addWidget(new QLabel("User Groups"));
  side_layout->addWidget(groups_);
  side_layout->addWidget(save_groups);
  auto* grid = new QGridLayout(XnDialogPanel(this));
  grid->addWidget(users_box, 0, 0);
  grid->addWidget(side, 0, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_change);
  buttons->addWidget(done);
  grid->addLayout(buttons, 1, 0, 1, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  resize(820, 520);
  position_.Restore();

  filling_ = true;
  // The tree gets one top-level item per entry of rows_, in the same order. SelectRow() and
  // ReadTicks() use an item's index as the index into rows_, so the tree must not be sorted or
  // rows_ reordered on its own.
  rows_ = store_.LoadVisitors();
  for (const auto& v : rows_) {
    auto* item = new QTreeWidgetItem(visitors_, {ToQString(v.Login), ToQString(v.FirstName), ToQString(v.MiddleName),
                                                 ToQString(v.LastName), ToQString(v.Email)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, v.Active ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, v.Id);
  }
  for (int c = 0; c < visitors_->columnCount(); ++c) visitors_->resizeColumnToContents(c);
  for (const auto& [id, name] : store_.LoadGroups()) CheckItem(groups_, name, id);
  // The groups can be ticked once SelectRow() has a visitor to whom the ticks belong.
  groups_->setEnabled(false);
  filling_ = false;
  connect(visitors_, &QTreeWidget::currentItemChanged, this, [this] {
    if (!filling_) SelectRow(visitors_->indexOfTopLevelItem(visitors_->currentItem()));
  });
  connect(save_groups, &QPushButton::clicked, this, [this] { ASaveUserGroups(); });
  connect(save_change, &QPushButton::clicked, this, [this] { ASaveChange(); });
  connect(done, &QPushButton::clicked, this, [this] { ADone(); });
}

std::vector<int> TFSiteRegisteredUsers::TickedGroups() const {
  std::vector<int> out;
  for (int i = 0; i < groups_->count(); ++i)
    if (groups_->item(i)->checkState() == Qt::Checked) out.push_back(groups_->item(i)->data(Qt::UserRole).toInt());
  return out;
}

// Returns true when the shown visitor may be left: nothing changed, the user declined, or the save
// succeeded. It returns false when a requested save failed, and callers must then stay where they
// are.
bool TFSiteRegisteredUsers::GroupsQuestion(bool done) {
  std::vector<int> ticked = TickedGroups(), loaded = loaded_groups_;
  // The ticks come in list order and the loaded groups in the store's order, so both are sorted
  // before comparing: loaded 5, 2 and ticked 2, 5 are no change.
  std::sort(ticked.begin(), ticked.end());
  std::sort(loaded.begin(), loaded.end());
  if (shown_ < 0 || ticked == loaded) return true;
  (void)done;
  if (prompt_.MessageBox("Apply Change User Groups", "Apply Change?", kMbYesNo | kMbIconQuestion) == kIdYes)
    return ASaveUserGroups();
  return true;
}

// Moves the details and group ticks to the visitor in the given row. A row outside rows_, such as
// -1 for no current item, counts as no visitor and leaves the group list empty of ticks and
// disabled.
void TFSiteRegisteredUsers::SelectRow(int row) {
  const int next = row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].Id : -1;
  if (next == shown_) return;
  if (!GroupsQuestion(false)) {
    // The groups could not be saved: the window stays on the visitor whose
    // ticks they are, so that Save can store them once the server answers.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
      if (rows_[static_cast<size_t>(i)].Id != shown_) continue;
      // Moving the current item back raises currentItemChanged again; filling_ keeps that from
      // re-entering this method.
      filling_ = true;
      visitors_->setCurrentItem(visitors_->topLevelItem(i));
      filling_ = false;
    }
    return;
  }
  // Changed after GroupsQuestion(), which saves the ticks under the visitor that shown_ names.
  shown_ = next;
  user_id_->setText(shown_ < 0 ? QString("Not Selected") : QString::number(shown_));
  detail_->setPlainText(shown_ < 0 ? QString() : ToQString(store_.Profile(shown_, tags_)));
  SetTicks(groups_, false);
  groups_->setEnabled(false);
  loaded_groups_.clear();
  if (shown_ < 0) return;
  loaded_groups_ = store_.VisitorGroups(shown_);
  for (int i = 0; i < groups_->count(); ++i) {
    const int id = groups_->item(i)->data(Qt::UserRole).toInt();
    if (std::find(loaded_groups_.begin(), loaded_groups_.end(), id) != loaded_groups_.end())
      groups_->item(i)->setCheckState(Qt::Checked);
  }
  groups_->setEnabled(true);
}

void TFSiteRegisteredUsers::ReadTicks() {
  // Bounded by both the tree and rows_, as the index is used in each.
  for (int i = 0; i < visitors_->topLevelItemCount() && i < static_cast<int>(rows_.size()); ++i)
    rows_[i].Active = visitors_->topLevelItem(i)->checkState(0) == Qt::Checked;
}

bool TFSiteRegisteredUsers::ASaveUserGroups() {
  // Having no visitor is not a failure: true lets the caller go on.
  if (shown_ < 0) return true;
  const std::vector<int> ticked = TickedGroups();
  if (!store_.SaveGroups(shown_, loaded_groups_, ticked)) {
    // The ticks stay as the user left them: Save again completes the save.
    prompt_.MessageBox("The groups could not be saved:\n" + TXnRun::LastFailure(), "Error",
                       kMbOk | kMbIconStop);
    return false;
  }
  // The baseline moves after a successful save and not before, so that after a failed one
  // GroupsQuestion() still sees the difference and asks again.
  loaded_groups_ = ticked;
  return true;
}

// Writes the visitors' active ticks. A result of zero or more from SaveStatus() is success; a
// negative result and an exception are both told to the user and return false, which keeps ADone()
// from closing the window.
bool TFSiteRegisteredUsers::ASaveChange() {
  ReadTicks();
  try {
    if (store_.SaveStatus(rows_) >= 0) return true;
    prompt_.MessageBox(
        "The changes could not be saved:\n" + TXnRun::LastFailure() + "\nNothing was changed.",
        "Error", kMbOk | kMbIconStop);
  } catch (const std::exception&) {
    prompt_.MessageBox("The version of a visitor is not a number: nothing was saved.",
                       std::string(CAPTWARNING), kMbOk | kMbIconWarning);
  }
  return false;
}

void TFSiteRegisteredUsers::ADone() {
  // A save that failed keeps the window open with the edit in it.
  if (!GroupsQuestion(true)) return;
  // StatusChanged() looks at rows_, so the ticks must be copied there first. Answering No closes
  // the window without storing them.
  ReadTicks();
  if (store_.StatusChanged(rows_) &&
      prompt_.MessageBox("Apply Change User Information?", "Apply Change?",
                         kMbYesNo | kMbIconWarning) == kIdYes &&
      !ASaveChange())
    return;
  position_.Store();
  accept();
}

// ---- TFPreference -------------------------------------------------------------

TFPreference::TFPreference(TXnDataFrameManager& manager, TXnTagUtils& tags, TXnPromptService& prompt,
                           TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent),
      prefs_store_(manager, tags),
      warn_(manager.ModifWarn),
      warn_index_(manager.ModifWarnIndex),
      prompt_(prompt),
      position_(*this, "formpref", ini) {
  setWindowTitle("Preferences");
  auto* tabs = new QTabWidget;
  pages_ = tabs;
  // WEB
  auto* web = new QWidget;
  auto* web_form = new QFormLayout(web);
  site_name_ = new QLineEdit;
  site_name_->setMaxLength(static_cast<int>(TXnDataFrameManager::kNameWidth) + 1);
  domain_ = NewFreeTextEdit();
  web_form->addRow("Web Site Name", site_name_);
  web_form->addRow("Domain name for synchronizing", domain_);
  auto* pseudo = new QGroupBox("Pseudo static URL`s");
  auto* pseudo_layout = new QHBoxLayout(pseudo);
  ppseudo_ = new QCheckBox("Pages");
  ipseudo_ = new QCheckBox("Images");
  // Disabled, so the user can not change it, but ControlsToPrefs() still reads it: the loaded
  // value is carried through and written back by Apply.
  ipseudo_->setEnabled(false);
  pseudo_layout->addWidget(ppseudo_);
  pseudo_layout->addWidget(ipseudo_);
  pseudo_layout->addStretch();
  web_form->addRow(pseudo);
  auto* title = new QGroupBox("Separator of the path of the headline of the page");
  auto* title_layout = new QHBoxLayout(title);
  delim_ = NewFreeTextEdit();
  delim_->setText("::");
  addspaces_ = new QCheckBox("Include Spaces");
  addsitename_ = new QCheckBox("Include Site Name");
  title_layout->addWidget(delim_);
  title_layout->addWidget(addspaces_);
  title_layout->addWidget(addsitename_);
  web_form->addRow(title);
  server_path_ = NewFreeTextEdit();
  web_form->addRow("Server path", server_path_);
  tabs->addTab(web, "WEB");
  // Embedded Objects and Files
  auto* objects = new QWidget;
  auto* obj_form = new QFormLayout(objects);
  flash_ = NewFreeTextEdit();
  obj_form->addRow("Default Shockwave Flash Version", flash_);
  auto* limit = new QGroupBox("Files Size Limit Database Store");
  auto* limit_layout = new QFormLayout(limit);
  fsize_ = new QSpinBox;
  fsize_->setRange(0, 500);
  limit_layout->addRow("Size of Kb:", fsize_);
  obj_form->addRow(limit);
  tabs->addTab(objects, "Embedded Objects and Files");
  // Lang / Charset
  auto* lang = new QWidget;
  auto* lang_grid = new QGridLayout(lang);
  language_ = new QComboBox;
  charset_ = new QComboBox;
  for (const auto& l : SiteLanguageChoices()) language_->addItem(ToQString(l));
  for (const auto& c : SiteCharsetChoices()) charset_->addItem(ToQString(c));
  // The pickers start with nothing chosen; their current text is then empty.
  language_->setCurrentIndex(-1);
  charset_->setCurrentIndex(-1);
  add_ = Button("Add");
  edit_ = Button("Edit");
  delete_ = Button("Delete");
  langs_ = new QListWidget;
  default_lang_ = new QLabel;
  default_charset_ = new QLabel;
  charset_note_ = new QLabel;
  charset_note_->setObjectName("LCharsetNote");
  charset_note_->setWordWrap(true);
  lang_grid->addWidget(new QLabel("Language"), 0, 0);
  lang_grid->addWidget(language_, 0, 1);
  lang_grid->addWidget(new QLabel("Charset"), 1, 0);
  lang_grid->addWidget(charset_, 1, 1);
  auto* lang_buttons = new QHBoxLayout;
  for (QPushButton* b : {add_, edit_, delete_}) lang_buttons->addWidget(b);
  lang_buttons->addStretch();
  lang_grid->addLayout(lang_buttons, 2, 0, 1, 2);
  lang_grid->addWidget(langs_, 3, 0, 1, 2);
  lang_grid->addWidget(default_lang_, 4, 0, 1, 2);
  lang_grid->addWidget(default_charset_, 5, 0, 1, 2);
  lang_grid->addWidget(charset_note_, 6, 0, 1, 2);
  lang_grid->setColumnStretch(1, 1);
  tabs->addTab(lang, "Lang / Charset");

  apply_ = Button("Apply");
  auto* done = Button("Done");
  auto* main = new QVBoxLayout(XnDialogPanel(this));
  main->addWidget(tabs);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(done);
  main->addLayout(buttons);
  resize(560, 420);

  position_.Restore();
  // The result of Load() decides here just whether the pickers are preset. Whether the read failed
  // is asked separately through ReadFailed().
  if (prefs_store_.Load(prefs_)) {
    language_->setCurrentText("en English");
    charset_->setCurrentText("Central European (Windows)");
  }
  read_failed_ = prefs_store_.ReadFailed();
  if (read_failed_) {
    prompt_.MessageBox("The site preferences could not be read from the database:\n" + TXnRun::LastFailure() +
                           "\nNothing can be stored from this window until it is opened again.",
                       "Error", kMbOk | kMbIconStop);
  }
  // The fields are filled before their signals are connected below, so showing the loaded values
  // does not mark the preferences as changed.
  site_name_->setText(ToQString(prefs_.SiteName));
  domain_->setText(ToQString(prefs_.Domain));
  delim_->setText(ToQString(prefs_.DelimTitle));
  flash_->setText(ToQString(prefs_.FlashVers));
  server_path_->setText(ToQString(prefs_.ServerPath));
  ppseudo_->setChecked(prefs_.PagesPseudo);
  ipseudo_->setChecked(prefs_.ImagesPseudo);
  addspaces_->setChecked(prefs_.AddSpaces);
  addsitename_->setChecked(prefs_.AddSiteName);
  fsize_->setValue(prefs_.FileSizeLimit);
  langs_model_.Rows = prefs_.Langs;
  FillLangs();
  // Apply needs a record that was read and a site name that is not blank; a name of three spaces
  // trims to nothing and leaves the button disabled.
  auto apply_allowed = [this] { return !read_failed_ && !site_name_->text().trimmed().isEmpty(); };
  apply_->setEnabled(apply_allowed());
  PickerChanged();

  connect(site_name_, &QLineEdit::textChanged, this, [this, apply_allowed] {
    apply_->setEnabled(apply_allowed());
    NoteChange();
  });
  for (QLineEdit* e : {domain_, delim_, flash_, server_path_})
    connect(e, &QLineEdit::textChanged, this, [this] { NoteChange(); });
  // The disabled ipseudo_ is left out, as the user can not toggle it.
  for (QCheckBox* c : {ppseudo_, addspaces_, addsitename_})
    connect(c, &QCheckBox::toggled, this, [this] { NoteChange(); });
  connect(fsize_, &QSpinBox::valueChanged, this, [this] { NoteChange(); });
  // Choosing in the pickers is not yet a change of the preferences, so NoteChange() is not called
  // here; the language rows change with Add, Edit, Delete or a tick.
  connect(language_, &QComboBox::currentIndexChanged, this, [this] { PickerChanged(); });
  connect(charset_, &QComboBox::currentIndexChanged, this, [this] { PickerChanged(); });
  connect(add_, &QPushButton::clicked, this, [this] {
    langs_model_.Add(FromQString(language_->currentText()), FromQString(charset_->currentText()));
    FillLangs();
    PickerChanged();
    NoteChange();
  });
  connect(edit_, &QPushButton::clicked, this, [this] {
    langs_model_.Edit(langs_->currentRow(), FromQString(language_->currentText()), FromQString(charset_->currentText()));
    FillLangs();
    NoteChange();
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    const int next = langs_model_.Delete(langs_->currentRow());
    FillLangs();
    langs_->setCurrentRow(next);
    // The row now selected may have been selected by the refill, which
    // tells no one: the combos must show it, or Edit would write the
    // deleted language over it.
    ShowLangRow(langs_->currentRow());
    PickerChanged();
    NoteChange();
  });
  // A tick marks the default language. The model decides what the tick leads to, and the refill
  // shows the result in all rows. FillLangs() clears the list and so deletes the item, which must
  // not be used after that call.
  connect(langs_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (filling_) return;
    langs_model_.Tick(langs_->row(item), item->checkState() == Qt::Checked);
    FillLangs();
    NoteChange();
  });
  connect(langs_, &QListWidget::currentRowChanged, this, [this](int row) {
    edit_->setEnabled(row >= 0);
    delete_->setEnabled(row >= 0);
    // During a refill the row changes by code, and the pickers keep what the user chose in them.
    if (!filling_) ShowLangRow(row);
  });
  connect(apply_, &QPushButton::clicked, this, [this] { AApply(); });
  connect(done, &QPushButton::clicked, this, [this] { ADone(); });
  // The baseline is read back from the controls and not taken from the loaded record, because a
  // control may alter a value. A stored size limit of 800 is shown as 500, the top of the spin
  // box's range; comparing against 800 would report a change that nobody made.
  ControlsToPrefs();
  applied_ = prefs_;
  if (warn_ != nullptr) warn_->SetModif(warn_index_, false);
}

void TFPreference::NoteChange() {
  // Nothing typed over an unread record can be applied: the editor's
  // unsaved-change questions leave it alone.
  if (filling_ || warn_ == nullptr || read_failed_) return;
  ControlsToPrefs();
  // The flag follows a comparison with the last applied state, so typing a value back to what it
  // was clears it again.
  warn_->SetModif(warn_index_, !(prefs_ == applied_));
}

// Returns true when the window may close. With a warn_ object its shared questions are used;
// without one the window asks by itself, where Cancel keeps it open, No drops the edit, and Yes
// closes it if AApply() succeeds.
bool TFPreference::AskUnsaved() {
  if (read_failed_) return true;  // the user was told at the opening
  ControlsToPrefs();
  if (warn_ != nullptr) {
    warn_->SetModif(warn_index_, !(prefs_ == applied_));
    // An Apply answered Yes that did not complete leaves the item set: the
    // window stays with the edit. The questions' walk may also stop at a
    // later item, which is not this window's.
    if (!warn_->Activate() && warn_->IsModif(warn_index_)) return false;
    // The edit was applied or given up by now, so the item must not raise the question again
    // elsewhere.
    warn_->SetModif(warn_index_, false);
    return true;
  }
  if (prefs_ == applied_) return true;
  const int answer = prompt_.MessageBox("Apply current preferences?", "Apply Changes?", kMbYesNoCancel | kMbIconQuestion);
  if (answer == kIdCancel) return false;
  return answer != kIdYes || AApply();
}

void TFPreference::ADone() {
  if (!AskUnsaved()) return;
  position_.Store();
  // Tells closeEvent() that the question has been answered, so a close event following accept()
  // does not ask it twice.
  closing_ = true;
  accept();
}

// Closing by the window frame goes through the same question as Done. An ignored event leaves the
// window open with the edit in it.
void TFPreference::closeEvent(QCloseEvent* event) {
  if (!closing_ && !AskUnsaved()) {
    event->ignore();
    return;
  }
  position_.Store();
  QDialog::closeEvent(event);
}

void TFPreference::ShowLangRow(int row) {
  // Covers -1 for no row as well as an index beyond the model's rows; the pickers then stay as
  // they are.
  if (row < 0 || row >= static_cast<int>(langs_model_.Rows.size())) return;
  language_->setCurrentText(ToQString(langs_model_.Rows[row].Language));
  charset_->setCurrentText(ToQString(langs_model_.Rows[row].Charset));
}

void TFPreference::PickerChanged() {
  add_->setEnabled(langs_model_.CanAdd(FromQString(language_->currentText()), FromQString(charset_->currentText())));
}

// Rebuilds the list, the default labels and the code page note from langs_model_, and is called
// after each change to the rows. It drops filling_ at the end whatever it was before, so a caller
// can not count on its own raised flag after this call.
void TFPreference::FillLangs() {
  filling_ = true;
  const int def = langs_model_.RefreshDefault();
  // Read before clear(), which resets the current row.
  const int current = langs_->currentRow();
  langs_->clear();
  for (const auto& l : langs_model_.Rows) {
    auto* item = CheckItem(langs_, l.Language + "  /  " + l.Charset);
    item->setCheckState(l.Default ? Qt::Checked : Qt::Unchecked);
  }
  // Keeps the row, or moves to the last one if the list became shorter: with row 2 current and two
  // rows left, min(2, 1) selects row 1. An empty list gives -1, no selection.
  langs_->setCurrentRow(std::min(current, langs_->count() - 1));
  default_lang_->setText("Language: " + (def >= 0 ? ToQString(langs_model_.Rows[def].Language) : QString()));
  default_charset_->setText("Charset: " + (def >= 0 ? ToQString(langs_model_.Rows[def].Charset) : QString()));
  edit_->setEnabled(langs_->currentRow() >= 0);
  delete_->setEnabled(langs_->currentRow() >= 0);
  // Resolved from the rows as edited, not as applied, so the note shows in advance which code page
  // an Apply would use. A warning is put on a line of its own and turns the note red.
  const TXnSiteCodePage page = ResolveSiteCodePage(langs_model_.Rows, ini_code_page_);
  charset_note_->setText(ToQString(page.Warning.empty() ? page.Summary : page.Summary + "\r\n" + page.Warning));
  charset_note_->setStyleSheet(page.Warning.empty() ? QString() : QString("color: #a00000;"));
  filling_ = false;
}

void TFPreference::SetIniCodePage(int code_page) {
  ini_code_page_ = code_page;
  // The refill resolves the note again with the new value, and AApply() reads the same field.
  FillLangs();
}

// Takes a full copy of the window's state into prefs_. The languages come from the model and not
// from the list widget, which shows them as joined text.
void TFPreference::ControlsToPrefs() {
  prefs_.SiteName = FromQString(site_name_->text());
  prefs_.Domain = FromQString(domain_->text());
  prefs_.DelimTitle = FromQString(delim_->text());
  prefs_.FlashVers = FromQString(flash_->text());
  prefs_.ServerPath = FromQString(server_path_->text());
  prefs_.PagesPseudo = ppseudo_->isChecked();
  prefs_.ImagesPseudo = ipseudo_->isChecked();
  prefs_.AddSpaces = addspaces_->isChecked();
  prefs_.AddSiteName = addsitename_->isChecked();
  prefs_.FileSizeLimit = fsize_->value();
  prefs_.Langs = langs_model_.Rows;
}

bool TFPreference::AApply() {
  // The record is written in the code page its languages call for, the one
  // the site's texts are kept in from this Apply on (a new site's name in
  // its own charset); a refused Apply leaves the page as it was.
  const int before = AnsiCodePage();
  // Switched before ApplyInSitePage(), so that the check of the fields and the write both run
  // under the new page.
  SetAnsiCodePage(ResolveSiteCodePage(langs_model_.Rows, ini_code_page_).CodePage);
  const bool applied = ApplyInSitePage();
  if (!applied) SetAnsiCodePage(before);
  return applied;
}

// Checks the fields, writes the record and, on success, makes it the new baseline. Each failure is
// told to the user and returns false before applied_ is touched, so the edit still counts as
// unsaved and AApply() puts the old code page back.
bool TFPreference::ApplyInSitePage() {
  ControlsToPrefs();
  // The site's text is kept in its single-byte code page: what the page
  // lacks would come back as "?".
  if (QWidget* field = FirstUnstorableField(*this)) {
    prompt_.MessageBox(UnstorableTextWarning(), std::string(CAPTWARNING), kMbOk | kMbIconWarning);
    field->setFocus();
    return false;
  }
  if (!prefs_store_.Apply(prefs_)) {
    // A write that failed is told apart from a record the store refused: the first is an error of
    // the database, the second a warning with the store's own text, unless the preferences were
    // not read at the opening.
    if (prefs_store_.WriteFailed()) {
      // The edit stays in the window for an Apply once the database answers.
      prompt_.MessageBox(SaveFailedText(prefs_store_.LastError()), "Error", kMbOk | kMbIconStop);
    } else {
      prompt_.MessageBox(prefs_store_.LastError(), read_failed_ ? "Error" : std::string(CAPTWARNING),
                         kMbOk | (read_failed_ ? kMbIconStop : kMbIconWarning));
    }
    return false;
  }
  // The baseline and the flag are updated before OnApplied runs, so the hook already finds the
  // window without unsaved changes.
  applied_ = prefs_;
  if (warn_ != nullptr) warn_->SetModif(warn_index_, false);
  position_.Store();
  if (OnApplied) OnApplied();
  return true;
}

}  // namespace lumen
