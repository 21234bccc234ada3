/*
 * A line edit for numbers whose text is the value: the widget keeps no separate number and parses
 * the text through the model when asked. Arrow buttons, keys and wheel all end in Spin, which has
 * the model step the current text and writes the result back with SetValue. Typing is filtered by
 * character only, so a number may be out of range until focusOutEvent corrects it.
 */
#include "editor/ui/xn_spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace lumen {
namespace {
constexpr int kArrowWidth = 15;
}

TXnSpinEdit::TXnSpinEdit(QWidget* parent)
    : QLineEdit(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  const QString point = QLocale().decimalPoint();
  model_.DecimalSeparator = point.isEmpty() ? '.' : point.at(0).toLatin1();
  setText("0");
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    // Clicking an arrow leaves the focus in the edit, so a click does not set off the range check
    // in focusOutEvent.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setCursor(Qt::ArrowCursor);
  }
  connect(up_, &QToolButton::clicked, this, [this] { Spin(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Spin(-1); });
  // The text area ends 2 pixels before the arrows.
  setTextMargins(0, 0, kArrowWidth + 2, 0);
  const QFontMetrics fm(font());
  const QFontMetrics sys(QApplication::font());
  setMinimumHeight(4 * 2 + fm.height() + std::min(fm.height(), sys.height()) / 4 + 2);
}

void TXnSpinEdit::SetValue(double v) { setText(QString::fromStdString(model_.TextOf(v))); }

void TXnSpinEdit::SetIndeterminate(bool value) {
  if (value) {
    clear();
  } else if (Indeterminate()) {
    SetValue(0);
  }
}

void TXnSpinEdit::Spin(int increments) {
  if (isReadOnly()) {
    QApplication::beep();
    return;
  }
  SetValue(model_.Step(text().toStdString(), increments));
}

void TXnSpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up: return Spin(1);
    case Qt::Key_Down: return Spin(-1);
    case Qt::Key_PageUp: return Spin(10);
    case Qt::Key_PageDown: return Spin(-10);
    default: break;
  }
  if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) {
    if (!model_.EditorEnabled || isReadOnly()) return QApplication::beep();
    return QLineEdit::keyPressEvent(event);
  }
  const QString typed = event->text();
  if (typed.size() == 1 && !(event->modifiers() & Qt::ControlModifier)) {
    const QChar c = typed.at(0);
    // Characters above ASCII do not fit the model's one-byte test, so all of them are judged as
    // 0x7f.
    const char byte = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    if (byte == '\r' && model_.EditorEnabled) return QLineEdit::keyPressEvent(event);
    if (!model_.IsValidChar(byte)) return QApplication::beep();
  }
  QLineEdit::keyPressEvent(event);
}

void TXnSpinEdit::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120 units: 240 gives two steps, while 60 divides to zero and changes
  // nothing.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) Spin(steps);
  event->accept();
}

void TXnSpinEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() != Qt::MouseFocusReason) selectAll();
}

void TXnSpinEdit::focusOutEvent(QFocusEvent* event) {
  // Empty stays indeterminate; otherwise the value is brought into range.
  if (!Indeterminate()) {
    const double v = Value();
    // Writing only on a difference keeps an in-range entry as it was typed.
    if (model_.CheckValue(v) != v) SetValue(v);
  }
  QLineEdit::focusOutEvent(event);
}

void TXnSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // The lower arrow takes the odd pixel: a height of 25 gives 12 and 13.
  const int h = height() / 2;
  up_->setGeometry(width() - kArrowWidth, 0, kArrowWidth, h);
  down_->setGeometry(width() - kArrowWidth, h, kArrowWidth, height() - h);
}

}  // namespace lumen
