#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lumen {

class TDM;

// The login dialog `TFAuthorization`: picks a connection profile and passes
// the login component's two stages, login then password. While it is open
// it takes the component's action event; the OK stage starts the
// connection clock and closes the dialog. The data module must outlive it.
class TFAuthorization : public QDialog {
 public:
  explicit TFAuthorization(TDM& dm, QWidget* parent = nullptr);
  ~TFAuthorization() override;

  QLineEdit* Login() const { return login_; }
  QLineEdit* Password() const { return password_; }
  QComboBox* Connections() const { return connections_; }
  QPushButton* Ok() const { return ok_; }
  QLabel* Info() const { return info_; }
  bool PasswordPage() const;

  void ALoadConnectionNames();
  void AChangeConnection();
  void AChangeLogin();
  void AButOk();
  void AButCancel();
  // Cancel and the close box.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnStep(int stage);

  TDM& dm_;
  QLabel* info_;
  QStackedWidget* pages_;
  QLineEdit* login_;
  QComboBox* connections_;
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool finished_ = false;
};

}  // namespace lumen
