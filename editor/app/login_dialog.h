#pragma once

#include <QDialog>

#include "editor/core/module/dm_host.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lumen {

class TDM;
class TXnPanel;

// The login dialog `TFAuthorization`: picks a connection profile and passes
// the login component's two stages, login then password. While it exists it
// is the data module's login dialog, which the module's answer to the
// component's reports drives (pages, resets, messages; at the OK stage the
// connection clock starts and the dialog closes). The data module must
// outlive it.
class TFAuthorization : public QDialog, public TXnLoginDialog {
 public:
  explicit TFAuthorization(TDM& dm, QWidget* parent = nullptr);
  ~TFAuthorization() override;

  QLineEdit* Login() const { return login_; }
  QLineEdit* Password() const { return password_; }
  QComboBox* Connections() const { return connections_; }
  QPushButton* Ok() const { return ok_; }
  // The information panel: its caption is the login component's latest
  // information text.
  TXnPanel* Info() const { return info_; }
  bool PasswordPage() const;

  void ALoadConnectionNames();
  void AChangeConnection();
  void AChangeLogin();
  void AButOk();
  void AButCancel();
  // Cancel and the close box.
  void reject() override;

  // --- TXnLoginDialog ---
  int Page() const override;
  void SetPage(int page) override;
  void ResetLoginPage() override;
  void ResetPasswordPage() override;
  void ShowInfo(const std::string& text) override;
  void Close() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Return and Enter are OK on both pages, wherever the focus is.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowProfileState();
  TDM& dm_;
  TXnPanel* info_;
  QStackedWidget* pages_;
  QLineEdit* login_;
  QComboBox* connections_;
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool finished_ = false;
};

}  // namespace lumen
