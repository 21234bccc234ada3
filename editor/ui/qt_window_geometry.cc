#include "editor/ui/qt_window_geometry.h"

#include <QWidget>
#include <exception>

#include "foundation/check_ini_file.h"
#include "foundation/ini_file.h"

namespace lumen {

// Position and size are the client area's both ways. pos() and move() speak
// of the frame, but a window not shown yet has no frame to measure: moved
// there, it came back one title bar higher each time it was reopened.
int TXnWidgetGeometry::Width() const { return widget_.width(); }
int TXnWidgetGeometry::Height() const { return widget_.height(); }
int TXnWidgetGeometry::Top() const { return widget_.geometry().y(); }
int TXnWidgetGeometry::Left() const { return widget_.geometry().x(); }
void TXnWidgetGeometry::SetWidth(int value) { widget_.resize(value, widget_.height()); }
void TXnWidgetGeometry::SetHeight(int value) { widget_.resize(widget_.width(), value); }
void TXnWidgetGeometry::SetTop(int value) {
  const QRect g = widget_.geometry();
  widget_.setGeometry(g.x(), value, g.width(), g.height());
}
void TXnWidgetGeometry::SetLeft(int value) {
  const QRect g = widget_.geometry();
  widget_.setGeometry(value, g.y(), g.width(), g.height());
}
bool TXnWidgetGeometry::Maximized() const { return widget_.isMaximized(); }
void TXnWidgetGeometry::SetMaximized(bool value) {
  widget_.setWindowState(value ? (widget_.windowState() | Qt::WindowMaximized)
                               : (widget_.windowState() & ~Qt::WindowMaximized));
}

void SetupFormGeometryStore(TXnParamsStore& store, const std::string& name, TCheckIniFile& ini,
                            WindowGeometry& form) {
  store.SetCheckIniFile(&ini);
  store.SetParentControl(true);
  store.SetNameSection(name);
  store.SetForm(&form);
  store.ParamItems().Clear();
  for (TXnParamKind kind : {xnpkWindowState, xnpkHeight, xnpkLeft, xnpkWidth, xnpkTop})
    store.ParamItems().Add(kind);
}

TXnDialogPosition::TXnDialogPosition(QWidget& dialog, const std::string& name, TCheckIniFile* ini)
    : geometry_(dialog), ini_(ini), usable_(ini != nullptr) {
  if (!ini) return;
  store_.SetCheckIniFile(ini);
  store_.SetForm(&geometry_);
  store_.SetNameSection(name);
  store_.ParamItems().Add(xnpkLeft);
  store_.ParamItems().Add(xnpkTop);
}

void TXnDialogPosition::Restore() {
  if (!usable_) return;
  ini_->Activate();
  const IniDocument doc = ini_->Open().Load();
  // Without a stored place the dialog is left alone: Qt opens it over its
  // parent. Moved to where it already stood (the top-left corner of the
  // screen, before it is first shown), it would count as placed and open
  // there.
  const std::string section = store_.SectionName();
  bool stored = false;
  for (int i = 0; i < store_.ParamItems().Count(); ++i) stored = stored || doc.ValueExists(section, store_.KeyName(i));
  if (stored) store_.GetStoreParameters(doc);
}

void TXnDialogPosition::Store() {
  if (!usable_) return;
  // Where a dialog stood is a convenience: an ini file that can not be
  // written (read-only, its disk full) must not end the dialog's Done.
  try {
    store_.SetStoreParameters();
  } catch (const std::exception&) {
  }
}

}  // namespace lumen
