#pragma once

#include <functional>
#include <memory>

#include "editor/ui/qt_prompt_service.h"
#include "editor/ui/qt_ticker.h"
#include "foundation/params_store.h"
#include "foundation/scrambler.h"

namespace lumen {

class TDM;
class TFAuthorization;
class TFSetConnection;
class TFMain;
class TFStart;

// The editor program's long-lived objects, created in the fixed order of
// start-up: the main window (hidden), the data module, then the start
// window. A QApplication must exist before and after this object.
class TLumdesk {
 public:
  TLumdesk();
  ~TLumdesk();
  TLumdesk(const TLumdesk&) = delete;
  TLumdesk& operator=(const TLumdesk&) = delete;

  TFMain& FMain() { return *main_; }
  TDM& DM() { return *dm_; }
  TXnQtPromptService& Prompt() { return prompt_; }

  // Shows the start window modally; returns once it has closed and the main
  // window is visible. `configure` (tests) may adjust the start window first.
  void RunStart(const std::function<void(TFStart&)>& configure = nullptr);
  // Runs before each login dialog is shown modally (tests answer it).
  std::function<void(TFAuthorization&)> OnLoginDialog;
  // Runs before the connection window is shown modally (tests answer it).
  std::function<void(TFSetConnection&)> OnConnectionWindow;

 private:
  TCheckIniFile ini_;
  TXnSCoder scoder_;
  TXnQtPromptService prompt_;
  TXnQtTicker ticker_;
  std::unique_ptr<TFMain> main_;
  std::unique_ptr<TDM> dm_;
};

}  // namespace lumen
