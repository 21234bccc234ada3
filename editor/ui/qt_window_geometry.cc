#include "editor/ui/qt_window_geometry.h"

#include <QWidget>

namespace lumen {

int TXnWidgetGeometry::Width() const { return widget_.width(); }
int TXnWidgetGeometry::Height() const { return widget_.height(); }
int TXnWidgetGeometry::Top() const { return widget_.y(); }
int TXnWidgetGeometry::Left() const { return widget_.x(); }
void TXnWidgetGeometry::SetWidth(int value) { widget_.resize(value, widget_.height()); }
void TXnWidgetGeometry::SetHeight(int value) { widget_.resize(widget_.width(), value); }
void TXnWidgetGeometry::SetTop(int value) { widget_.move(widget_.x(), value); }
void TXnWidgetGeometry::SetLeft(int value) { widget_.move(value, widget_.y()); }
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

}  // namespace lumen
