#pragma once

#include <string>

#include "foundation/params_store.h"

class QWidget;

namespace lumen {

// A top-level widget's size, position and maximized state as the settings
// store sees them. The widget is not owned and must outlive the adapter.
class TXnWidgetGeometry : public WindowGeometry {
 public:
  explicit TXnWidgetGeometry(QWidget& widget) : widget_(widget) {}
  int Width() const override;
  int Height() const override;
  int Top() const override;
  int Left() const override;
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  void SetTop(int value) override;
  void SetLeft(int value) override;
  bool Maximized() const override;
  void SetMaximized(bool value) override;

 private:
  QWidget& widget_;
};

// Sets `store` up as the geometry store of a form: section `name` + "_Form"
// of the ini file of `ini`, five items (window state, height, left, width,
// top). The store keeps references to `ini` and `form`.
void SetupFormGeometryStore(TXnParamsStore& store, const std::string& name, TCheckIniFile& ini,
                            WindowGeometry& form);

// Keeps a dialog's left and top in the settings section `name` of the ini
// file; does nothing without one. Restore leaves a dialog whose place was
// never stored where Qt puts it (over its parent). `dialog` and `ini` must
// outlive it.
class TXnDialogPosition {
 public:
  TXnDialogPosition(QWidget& dialog, const std::string& name, TCheckIniFile* ini);
  void Restore();
  void Store();

 private:
  TXnWidgetGeometry geometry_;
  TXnParamsStore store_;
  TCheckIniFile* ini_;
  bool usable_;
};

}  // namespace lumen
