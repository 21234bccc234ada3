#include "editor/app/lumdesk_app.h"

#include <QApplication>

#include "editor/app/connection_window.h"
#include "editor/app/login_dialog.h"
#include "editor/app/main_window.h"
#include "editor/app/start_window.h"
#include "editor/core/admin/connection_profiles.h"
#include "editor/core/module/data_module.h"

namespace lumen {

TLumdesk::TLumdesk() {
  QApplication::setApplicationName("Lumenforge");
  scoder_.SetCoder(xnctCosCode);
  main_ = std::make_unique<TFMain>(ini_);
  prompt_.SetParent(main_.get());
  dm_ = std::make_unique<TDM>(&prompt_, main_.get(), &ticker_);
  main_->AttachDataModule(*dm_);

  TXnAuthorization& auth = dm_->XnAuthorization;
  auth.SetXnSCoder(&scoder_);
  auth.SetRootKeyConnection(xnrrkINIFILE);
  // The MySQL parameter set names the keys the login reads from a profile.
  FillKindParams(1, dm_->ConnectParamsMYSQL);
  dm_->RunLoginDialog = [this] {
    TFAuthorization dialog(*dm_, main_.get());
    if (OnLoginDialog) OnLoginDialog(dialog);
    dialog.exec();
  };
  dm_->Dialogs.OpenDialog = [this](const std::string& name) {
    if (name != "TFSetConnection") return;  // the other dialogs come with their frames
    TFSetConnection window(ini_, scoder_, prompt_, main_.get());
    if (OnConnectionWindow) OnConnectionWindow(window);
    window.exec();
  };
}

TLumdesk::~TLumdesk() {
  // The window's controls and QActions are bound to the data module: they
  // are let go first, then the module, then the window.
  main_->DetachDataModule();
  dm_.reset();
  main_.reset();
}

void TLumdesk::RunStart(const std::function<void(TFStart&)>& configure) {
  TFStart start(main_.get());
  if (configure) configure(start);
  start.exec();
  main_->LoadGeometry();
}

}  // namespace lumen
