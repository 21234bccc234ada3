#pragma once

#include <QLineEdit>

#include "editor/core/controls/spin_value.h"

class QToolButton;

namespace lumen {

// The numeric edit `TXnSpinEdit` with its up-down arrows: the value rules are
// TXnSpinValue's (Model); this widget adds keys, wheel, arrows and focus.
class TXnSpinEdit : public QLineEdit {
 public:
  explicit TXnSpinEdit(QWidget* parent = nullptr);

  TXnSpinValue& Model() { return model_; }
  double Value() const { return model_.ValueOf(text().toStdString()); }
  void SetValue(double v);
  long long AsInteger() const { return model_.AsInteger(text().toStdString()); }
  bool Indeterminate() const { return TXnSpinValue::IsIndeterminate(text().toStdString()); }
  // True empties the text; false on an empty text sets CheckValue(0).
  void SetIndeterminate(bool value);
  // Adds `increments` × Increment; a read-only edit beeps instead.
  void Spin(int increments);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TXnSpinValue model_;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace lumen
