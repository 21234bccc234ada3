/*
 * Runs the two-stage login on one dialog with two stacked pages, login and connection first,
 * password second. Each show reloads the connection names and starts at the login stage. OK hands
 * the field of the current stage to dm_.XnAuthorization and calls Activate; page changes, resets
 * and closing come back through the TXnLoginDialog methods, which the data module reaches by its
 * LoginDialog pointer. Leaving by any way other than Close clears the user id and stops the
 * connection clock.
 */
#include "editor/app/login_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "editor/core/admin/login_rules.h"
#include "editor/core/module/data_module.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

TFAuthorization::TFAuthorization(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setWindowTitle("Authorization");
  setObjectName("FAuthorization");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  info_ = new TXnPanel("No Messages");
  info_->setObjectName("InfoPanel");
  info_->setMinimumHeight(32);
  layout->addWidget(info_);

  pages_ = new QStackedWidget;
  auto* login_page = new QWidget;
  auto* login_form = new QFormLayout(login_page);
  login_ = new QLineEdit;
  login_->setObjectName("Login");
  connections_ = new QComboBox;
  connections_->setObjectName("Connections");
  connections_->setEditable(false);
  login_form->addRow("Login", login_);
  login_form->addRow("Connections", connections_);
  pages_->addWidget(login_page);
  auto* password_page = new QWidget;
  auto* password_form = new QFormLayout(password_page);
  password_ = new QLineEdit;
  password_->setObjectName("Password");
  password_->setEchoMode(QLineEdit::Password);
  password_form->addRow("Password", password_);
  pages_->addWidget(password_page);
  layout->addWidget(pages_);

  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  // OK is the default button and stays it: a button that takes the focus
  // (OK clicked, then disabled on the next page) must not make itself or
  // Cancel the default.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  ok_->setEnabled(false);
  layout->addWidget(buttons);
  ok_->setDefault(true);
  setMinimumWidth(340);

  connect(ok_, &QPushButton::clicked, this, [this] { AButOk(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { AButCancel(); });
  connect(login_, &QLineEdit::textChanged, this, [this] { AChangeLogin(); });
  connect(password_, &QLineEdit::textChanged, this, [this] { AChangeLogin(); });
  // activated is emitted only for a choice made by the user, so filling the box in
  // ALoadConnectionNames does not run AChangeConnection.
  connect(connections_, &QComboBox::activated, this, [this] { AChangeConnection(); });

  // Set last, when the widgets that the module's calls act on exist.
  dm_.LoginDialog = this;
}

TFAuthorization::~TFAuthorization() {
  // Clears the pointer only if it still names this dialog, so one registered later keeps its
  // place.
  if (dm_.LoginDialog == this) dm_.LoginDialog = nullptr;
}

bool TFAuthorization::PasswordPage() const { return pages_->currentIndex() == 1; }

int TFAuthorization::Page() const { return pages_->currentIndex(); }
void TFAuthorization::SetPage(int page) { pages_->setCurrentIndex(page); }

void TFAuthorization::ResetLoginPage() {
  login_->clear();
  ok_->setEnabled(false);
  login_->setFocus();
}

void TFAuthorization::ResetPasswordPage() {
  password_->clear();
  ok_->setEnabled(false);
  password_->setFocus();
}

void TFAuthorization::ShowInfo(const std::string& text) { info_->SetCaption(ToQString(text)); }

void TFAuthorization::Close() {
  // Set before accept(), so that a later reject() leaves the user id and the clock alone.
  finished_ = true;
  accept();
}

void TFAuthorization::ShowProfileState() {
  // A profile of a kind the editor cannot connect to is refused at once.
  const std::string& refusal = dm_.LoginRefusal();
  info_->SetCaption(ToQString(refusal.empty() ? dm_.XnAuthorization.InfoString() : refusal));
}

void TFAuthorization::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ALoadConnectionNames();
}

void TFAuthorization::keyPressEvent(QKeyEvent* event) {
  // The Enter key of the number block carries KeypadModifier, which is masked out here.
  // Ctrl+Return and the like still go to QDialog.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    // The key is consumed even while OK is disabled, so QDialog does not get it and press a button
    // by itself.
    if (ok_->isEnabled()) AButOk();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFAuthorization::ALoadConnectionNames() {
  std::vector<std::string> names;
  int db_type = 1;
  const int def = dm_.XnAuthorization.ReadConnectionNames(names, db_type);
  connections_->clear();
  for (const std::string& n : names) connections_->addItem(ToQString(n));
  connections_->setCurrentIndex(def);
  // A negative index means no default profile: the box then shows no selection and names must not
  // be indexed.
  if (def >= 0) dm_.XnAuthorization.GetDBType(names[static_cast<size_t>(def)]);
  ShowProfileState();
  // The stage and the page are set together because AButOk looks at the stage, not at the page, to
  // decide which field to send.
  dm_.XnAuthorization.SetStage(xnastgLogin);
  pages_->setCurrentIndex(0);
  login_->setFocus();
}

void TFAuthorization::AChangeConnection() {
  const std::string name = FromQString(connections_->currentText());
  dm_.XnAuthorization.SetConnectionName(name);
  dm_.XnAuthorization.GetDBType(name);
  ShowProfileState();
  login_->clear();
  dm_.XnAuthorization.SetStage(xnastgLogin);
  pages_->setCurrentIndex(0);
  login_->setFocus();
}

void TFAuthorization::AChangeLogin() {
  const TXnLoginInput in{!login_->text().isEmpty(), connections_->currentIndex() >= 0,
                         !password_->text().isEmpty()};
  // No value means that the button keeps its present state. A profile that is refused keeps OK
  // disabled whatever has been typed.
  if (std::optional<bool> enabled = LoginOkEnabled(dm_.XnAuthorization, in)) {
    ok_->setEnabled(*enabled && dm_.LoginRefusal().empty());
  }
}

// Serves both pages. An exception from the component becomes the text of the information panel and
// the dialog stays open for another try.
void TFAuthorization::AButOk() {
  TXnAuthorization& auth = dm_.XnAuthorization;
  try {
    if (auth.Stage() == xnastgLogin) {
      auth.SetConnectionName(FromQString(connections_->currentText()));
      auth.SetLogin(FromQString(login_->text()));
    } else {
      // Passwords are kept in Latin-1. A character it lacks would come out
      // as "?", so a password typed in another script would match any
      // other of its length made of such characters, or a stored "?".
      if (!FitsLatin1(password_->text())) {
        info_->SetCaption(
            "The password holds a character that passwords can not hold (Latin-1 letters, digits "
            "and signs only).");
        // Selected so that the next typing replaces it. The return skips Activate, so the password
        // stage stays current.
        password_->selectAll();
        return;
      }
      auth.SetPassword(Latin1FromQString(password_->text()));
    }
    auth.Activate();
  } catch (const std::exception& e) {
    info_->SetCaption(QString::fromUtf8(e.what()));
  }
}

void TFAuthorization::AButCancel() { reject(); }

// Escape arrives here too, since QDialog answers it with reject().
void TFAuthorization::reject() {
  // Cancel and the close box: nobody stays logged in.
  if (!finished_) {
    dm_.XnAdml.SetUserId(0);
    dm_.XnTimeConnection.Stop();
  }
  QDialog::reject();
}

}  // namespace lumen
