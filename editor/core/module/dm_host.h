#pragma once

#include <string>

namespace lumen {

// The main window as the data module drives it: the side bands, the site
// header, the tool panel and the status bar. The window implements it; tests
// record the calls.
class TXnMainWindow {
 public:
  virtual ~TXnMainWindow() = default;
  virtual bool BandVisible(const std::string& caption) const = 0;
  virtual void SetBandVisible(const std::string& caption, bool visible) = 0;
  virtual void CollapseBand(const std::string& caption) = 0;
  virtual void SetBandsTop() = 0;
  // The header above the bands ("Site: ..." or "Site Not Found").
  virtual void SetHeader(const std::string& text) = 0;
  virtual void SetBackPanelVisible(bool visible) = 0;
  virtual void ToolsInit() = 0;
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  // The main menu (false) or the one with the text editor's commands (true).
  virtual void SetTextMenu(bool text_menu) = 0;
  // The first page of every band's page controls.
  virtual void ShowFirstPages() = 0;
};

// The login dialog as the data module drives it while the login component
// reports its stages: page 0 asks for the login, page 1 for the password.
class TXnLoginDialog {
 public:
  virtual ~TXnLoginDialog() = default;
  virtual int Page() const = 0;
  virtual void SetPage(int page) = 0;
  // Empties the page's field, disables OK and focuses the field.
  virtual void ResetLoginPage() = 0;
  virtual void ResetPasswordPage() = 0;
  virtual void ShowInfo(const std::string& text) = 0;
  virtual void Close() = 0;
};

}  // namespace lumen
