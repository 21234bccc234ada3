/*
 * Builds four Qt dialogs for administrative work: an editor for a list of names, a prompt for a
 * folder name, a form for a new user and a form for changing a password. The widgets only collect
 * text and show state; whether a button may be pressed is asked of helpers such as TXnListManage,
 * CheckNewUser and ChangePasswordOkEnabled whenever text changes. Text is converted from QString
 * on the way to those helpers, so the dialogs also test that what will be kept fits the target
 * encoding. The list dialog reads its entries when shown, while the two user dialogs read what
 * they compare against in their constructors.
 */
#include "editor/app/admin_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

// ---- TXnListManageBox ---------------------------------------------------------

TXnListManageBox::TXnListManageBox(QDialog& dialog, TXnListManage& manage,
                                   const QString& name_label, const QString& list_label)
    : manage_(manage) {
  // The widgets are created without a parent; placing them in a layout installed on the dialog's
  // panel gives them one, and with it an owner.
  name_ = new QLineEdit;
  list_ = new QListWidget;
  add_ = new QPushButton("Add");
  edit_ = new QPushButton("Edit");
  delete_ = new QPushButton("Delete");
  done_ = new QPushButton("Done");
  auto* grid = new QGridLayout(XnDialogPanel(&dialog));
  grid->addWidget(new QLabel(name_label), 0, 0);
  grid->addWidget(name_, 1, 0);
  grid->addWidget(new QLabel(list_label), 2, 0);
  grid->addWidget(list_, 3, 0);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add_, edit_, delete_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(done_);
  // Starts at row 1 and spans three rows, so the buttons stand beside the name field, the list
  // label and the list, with Done pushed to the bottom by the stretch.
  grid->addLayout(buttons, 1, 1, 3, 1);

  // textChanged also fires for setText(), so the refreshing_ test keeps Refresh() from feeding its
  // own update back into manage_ and calling itself again.
  QObject::connect(name_, &QLineEdit::textChanged, &dialog, [this](const QString& t) {
    if (refreshing_) return;
    manage_.SetText(FromQString(t));
    Refresh();
  });
  // Row -1 means no current row, which is no click to pass on.
  QObject::connect(list_, &QListWidget::currentRowChanged, &dialog, [this](int row) {
    if (refreshing_ || row < 0) return;
    manage_.Click(row);
    Refresh();
  });
  QObject::connect(add_, &QPushButton::clicked, &dialog, [this] {
    manage_.Add();
    Refresh();
  });
  QObject::connect(edit_, &QPushButton::clicked, &dialog, [this] {
    manage_.Edit();
    Refresh();
  });
  QObject::connect(delete_, &QPushButton::clicked, &dialog, [this] {
    manage_.Delete();
    Refresh();
  });
  QObject::connect(done_, &QPushButton::clicked, &dialog, [this] { manage_.Done(); });
  Refresh();
}

// Redraws everything from manage_, which holds the real state. Each handler that changes manage_
// calls this afterwards, and so must code outside the box that does so, as showEvent() does.
void TXnListManageBox::Refresh() {
  refreshing_ = true;
  list_->clear();
  for (const auto& e : manage_.List()) list_->addItem(ToQString(e.Name));
  list_->setCurrentRow(manage_.Selected());
  // Set only on a real difference: setText() moves the cursor to the end, which would disturb
  // someone typing in the middle of a name.
  if (FromQString(name_->text()) != manage_.Text()) name_->setText(ToQString(manage_.Text()));
  // A name the site's code page can not hold would be stored with "?" in it.
  const bool storable = FitsCodePage(name_->text());
  add_->setEnabled(writable_ && storable && manage_.AddEnabled());
  edit_->setEnabled(writable_ && storable && manage_.EditEnabled());
  // Delete does not depend on storable, since the typed text is not being saved, and Done does not
  // depend on writable_ either.
  delete_->setEnabled(writable_ && manage_.DeleteEnabled());
  done_->setEnabled(manage_.DoneEnabled());
  // Cleared last, because the signals raised above run their handlers directly, before this line
  // is reached.
  refreshing_ = false;
}

// ---- TFNamedList --------------------------------------------------------------

TFNamedList::TFNamedList(const TXnNamedListUse& use, TXnRun& run, TXnUsed& used,
                         TXnPromptService& prompt, TXnParamsStore* view_state, TCheckIniFile* ini,
                         QWidget* parent)
    : QDialog(parent),
      store_(use, run, used, prompt),
      view_state_(view_state),
      position_(*this, std::string(use.NameSection), ini),
      box_(*this, manage_, ToQString(std::string(use.NameLabel)),
           ToQString(std::string(use.ListLabel))) {
  setWindowTitle(ToQString(std::string(use.Caption)));
  // One more: too long is refused with a message.
  box_.NameEdit()->setMaxLength(static_cast<int>(use.MaxName) + 1);
  setFixedSize(360, 320);

  store_.Attach(manage_);
  // Window position and list changes are dealt with before accept() ends the dialog.
  manage_.OnListDoneEvent = [this](TXnListManage& m) {
    position_.Store();
    store_.Done(m.LastUpdate(), view_state_);
    accept();
  };
}

// Loads the entries anew on showing; Clear() comes first so that a second showing does not list
// them twice.
void TFNamedList::showEvent(QShowEvent* event) {
  position_.Restore();
  manage_.Clear();
  const std::optional<TXnNamedEntries> entries = store_.Load();
  if (entries)
    for (const auto& e : *entries) manage_.AppendLoaded(e.Name, e.Object);
  // A missing result means the list could not be read, which differs from an empty one: an empty
  // list stays writable, an unread one blocks Add, Edit and Delete.
  box_.SetWritable(entries.has_value());
  box_.Refresh();
  QDialog::showEvent(event);
  // Told only after the base class has handled the show event.
  if (!entries) store_.TellNotRead();
}

// ---- TFFolderName -------------------------------------------------------------

TFFolderName::TFFolderName(const std::string& current, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent), opened_with_(current), position_(*this, "foldername", ini) {
  setWindowTitle("Folder");
  edit_ = new QLineEdit(ToQString(current));
  auto* box = new QDialogButtonBox;
  ok_ = box->addButton("OK", QDialogButtonBox::AcceptRole);
  box->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  // The field was filled before textChanged is connected, so the starting name triggers no check
  // and OK stays off until the first edit.
  ok_->setEnabled(false);
  auto* layout = new QFormLayout(XnDialogPanel(this));
  layout->addRow("Folder Name", edit_);
  layout->addRow(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    ok_->setEnabled(FitsCodePage(t) && FolderNameOkEnabled(opened_with_, FromQString(t)));
  });
  setMinimumWidth(320);
}
std::string TFFolderName::Name() const { return FromQString(edit_->text()); }
void TFFolderName::showEvent(QShowEvent* event) {
  position_.Restore();
  QDialog::showEvent(event);
}
// Both accept() and reject() end up here, so the position is kept for OK and Cancel alike.
void TFFolderName::done(int result) {
  position_.Store();
  QDialog::done(result);
}

// ---- TFNewUser ----------------------------------------------------------------

namespace {
void ShowValid(QLabel* label, bool valid) {
  label->setText(valid ? "Valid" : "Not Valid");
  label->setStyleSheet(valid ? "color: green" : "color: red");
}
QLineEdit* Masked() {
  auto* e = new QLineEdit;
  e->setEchoMode(QLineEdit::Password);
  return e;
}
}  // namespace

TFNewUser::TFNewUser(TXnEditorUsers& users, QWidget* parent) : QDialog(parent), users_(users) {
  setWindowTitle("New User");
  login_ = new QLineEdit;
  password_ = Masked();
  confirm_ = Masked();
  login_valid_ = new QLabel;
  password_valid_ = new QLabel;
  ShowValid(login_valid_, false);
  ShowValid(password_valid_, false);
  auto* grid = new QGridLayout(XnDialogPanel(this));
  grid->addWidget(new QLabel("Login"), 0, 0);
  grid->addWidget(login_, 0, 1);
  grid->addWidget(login_valid_, 0, 2);
  grid->addWidget(new QLabel("Password"), 1, 0);
  grid->addWidget(password_, 1, 1);
  grid->addWidget(password_valid_, 1, 2);
  grid->addWidget(new QLabel("Confirm Password"), 2, 0);
  grid->addWidget(confirm_, 2, 1);
  auto* box = new QDialogButtonBox;
  ok_ = box->addButton("OK", QDialogButtonBox::AcceptRole);
  box->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok_->setEnabled(false);
  grid->addWidget(box, 3, 0, 1, 3);
  grid->setColumnMinimumWidth(2, 70);
  // Goes to AOk() instead of accept(), because creating the user can fail and the dialog must then
  // stay open.
  connect(box, &QDialogButtonBox::accepted, this, [this] { AOk(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QLineEdit* e : {login_, password_, confirm_})
    connect(e, &QLineEdit::textChanged, this, [this] { Check(); });
  // Read once; Check() compares against this copy on each keystroke without asking users_ again.
  logins_ = users_.Logins();
  setMinimumWidth(380);
}

// Runs on a change in any of the three fields, since the password's validity also depends on the
// confirmation.
void TFNewUser::Check() {
  TXnNewUserValidity v =
      CheckNewUser(logins_, FromQString(login_->text()), Latin1FromQString(password_->text()),
                   Latin1FromQString(confirm_->text()));
  // A login is compared as stored bytes; a password is kept one byte per
  // character: text either can not hold would be kept with "?" in it.
  v.Login = v.Login && FitsCodePage(login_->text());
  // For example, "€" lies outside Latin-1, so a password containing it shows "Not Valid". Both
  // flags are narrowed before v.Ok() is read.
  v.Password = v.Password && FitsLatin1(password_->text());
  ShowValid(login_valid_, v.Login);
  ShowValid(password_valid_, v.Password);
  ok_->setEnabled(v.Ok());
}

void TFNewUser::AOk() {
  if (!ok_->isEnabled()) return;
  new_id_ = users_.CreateUser(FromQString(login_->text()), Latin1FromQString(password_->text()));
  // Only a positive id counts as created; otherwise the dialog stays open with the input intact.
  if (new_id_ > 0) accept();
}

// ---- TFNewPsw -----------------------------------------------------------------

TFNewPsw::TFNewPsw(TXnEditorUsers& users, int user_id, QWidget* parent)
    : QDialog(parent), users_(users), user_id_(user_id) {
  setWindowTitle("Change password");
  old_ = Masked();
  new_ = Masked();
  confirm_ = Masked();
  auto* form = new QFormLayout(XnDialogPanel(this));
  form->addRow("Old Password", old_);
  form->addRow("New Password", new_);
  form->addRow("Confirm Password", confirm_);
  auto* box = new QDialogButtonBox;
  ok_ = box->addButton("OK", QDialogButtonBox::AcceptRole);
  box->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok_->setEnabled(false);
  form->addRow(box);
  connect(box, &QDialogButtonBox::accepted, this, [this] { AOk(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QLineEdit* e : {old_, new_, confirm_})
    connect(e, &QLineEdit::textChanged, this, [this] { Check(); });
  // Fetched once for Check(), which needs it to judge the old password as it is typed.
  stored_ = users_.StoredPassword(user_id_);
  setMinimumWidth(340);
}

void TFNewPsw::Check() {
  // Only the new password needs the Latin-1 test, as it is the one written; the old one is merely
  // compared.
  ok_->setEnabled(FitsLatin1(new_->text()) &&
                  ChangePasswordOkEnabled(stored_, Latin1FromQString(old_->text()), Latin1FromQString(new_->text()),
                                          Latin1FromQString(confirm_->text())));
}

void TFNewPsw::AOk() {
  if (!ok_->isEnabled()) return;
  // Disabling the fields stops further typing but keeps their text, so new_ can still be read
  // below.
  for (QLineEdit* e : {old_, new_, confirm_}) e->setEnabled(false);
  users_.ChangePassword(user_id_, Latin1FromQString(new_->text()));
  accept();
}

}  // namespace lumen
