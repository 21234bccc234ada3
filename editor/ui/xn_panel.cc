/*
 * Draws a framed panel with an optional caption and fits its margins, and on request its size, to
 * the border and the child widgets. Realign turns the border and caption settings into contents
 * margins, then applies the bound-child fit and repaints. Painting works from the outside in, with
 * each ring of lines shrinking the rectangle left for the next. XnDialogPanel covers a whole
 * dialog with such a panel.
 */
#include "editor/ui/xn_panel.h"

#include <QDialog>
#include <QPainter>
#include <QVBoxLayout>

#include "editor/ui/drawn_accessible.h"

namespace lumen {

TXnPanel::TXnPanel(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption) {
  BorderColor = palette().color(QPalette::Button);
  ShadowColor = palette().color(QPalette::Shadow);
  UseDrawnTextAccessibility();
  Realign();
}

void TXnPanel::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  DrawnTextChanged(*this);
  update();
}

// The margins follow BorderWidth, BorderSides, VAlignment and VShift only when this runs, so it
// has to be called after one of them changes.
void TXnPanel::Realign() {
  // Top or bottom captions take a band of the client area.
  const int band = fontMetrics().height() + BorderWidth + 2 * VShift;
  const int l = (BorderSides & xnsdLeft) ? 1 : 0, r = (BorderSides & xnsdRight) ? 1 : 0;
  int t = (BorderSides & xnsdTop) ? 1 : 0, b = (BorderSides & xnsdBottom) ? 1 : 0;
  if (VAlignment & Qt::AlignTop) t += band;
  if (VAlignment & Qt::AlignBottom) b += band;
  // With a font height of 16, BorderWidth 2, VShift 1, a top border and a top caption, the band is
  // 20 and the top margin 1 + 20 + 2 + 1 = 24.
  setContentsMargins(l + BorderWidth + 1, t + BorderWidth + 1, r + BorderWidth + 1, b + BorderWidth + 1);
  ApplyBoundChild();
  update();
}

void TXnPanel::SetBoundChild(bool value) {
  if (value == bound_child_) return;
  bound_child_ = value;
  ApplyBoundChild();
}

void TXnPanel::ApplyBoundChild() {
  if (!bound_child_) return;
  std::vector<QWidget*> children;
  std::vector<TXnBox> boxes;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Child windows such as dialogs have screen positions of their own and must not be moved or
    // measured.
    if (child->isWindow()) continue;
    children.push_back(child);
    const QRect g = child->geometry();
    boxes.push_back({g.x(), g.y(), g.width(), g.height()});
  }
  const bool centred = (VAlignment & Qt::AlignVCenter) != 0;
  const int allowance = centred ? 0 : fontMetrics().height() + 2 * HShift;
  const TXnBoundChild bound =
      XnBoundChild(boxes, Align, BorderWidth, allowance, (VAlignment & Qt::AlignTop) != 0);
  if (!bound.Applies) {
    // Clearing the flag stops later Realign calls from trying again, and lets SetBoundChild(true)
    // count as a change.
    bound_child_ = false;
    return;
  }
  for (QWidget* child : children) child->move(child->x() + bound.MoveX, child->y() + bound.MoveY);
  // A negative width or height means that this dimension stays as it is.
  resize(bound.Width >= 0 ? bound.Width : width(), bound.Height >= 0 ? bound.Height : height());
}

void TXnPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  const QPalette pal = palette();
  // `r` is captured by reference: each call draws on its edge and then moves in the sides it drew.
  // With all four sides, 100 by 50 becomes 98 by 48.
  auto line = [&](TSides sides, const QColor& above, const QColor& under) {
    if (sides & xnsdLeft) { p.setPen(above); p.drawLine(r.topLeft(), r.bottomLeft()); }
    if (sides & xnsdTop) { p.setPen(above); p.drawLine(r.topLeft(), r.topRight()); }
    if (sides & xnsdRight) { p.setPen(under); p.drawLine(r.topRight(), r.bottomRight()); }
    if (sides & xnsdBottom) { p.setPen(under); p.drawLine(r.bottomLeft(), r.bottomRight()); }
    r.adjust((sides & xnsdLeft) ? 1 : 0, (sides & xnsdTop) ? 1 : 0, (sides & xnsdRight) ? -1 : 0,
             (sides & xnsdBottom) ? -1 : 0);
  };
  line(BorderSides, AboveColor, UnderColor);
  line(BevelSides, pal.color(QPalette::Light), pal.color(QPalette::Dark));
  // These rings use BevelSides, so a side without a bevel gets no border colour and is not moved
  // in.
  for (int i = 0; i < BorderWidth; ++i) line(BevelSides, BorderColor, BorderColor);
  p.fillRect(r, pal.color(QPalette::Window));
  if (caption_.isEmpty()) return;

  QRect c = r.adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
  if (HAlignment & Qt::AlignLeft) c.setLeft(c.left() + HShift + 1);
  if (HAlignment & Qt::AlignRight) c.setRight(c.right() - HShift - 1);
  const int text_h = fontMetrics().height();
  if (VAlignment & Qt::AlignTop) c = QRect(c.left(), c.top() + VShift, c.width(), text_h);
  else if (VAlignment & Qt::AlignBottom) c = QRect(c.left(), c.bottom() - (VShift - 1) - text_h, c.width(), text_h + 1);
  // The vertical place is already settled by `c`, so the text is centred within it whatever
  // VAlignment says.
  const int flags = static_cast<int>(HAlignment) | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextExpandTabs;
  const int d = ShadowDept;
  switch (CaptionStyle) {
    // The offset copies go down first, since the caption itself is painted over them at the end.
    case csRaised:
      p.setPen(pal.color(QPalette::Shadow)); p.drawText(c.translated(d, d), flags, caption_);
      p.setPen(pal.color(QPalette::Light)); p.drawText(c.translated(-d, -d), flags, caption_);
      break;
    case csRecessed:
      p.setPen(pal.color(QPalette::Light)); p.drawText(c.translated(d, d), flags, caption_);
      p.setPen(pal.color(QPalette::Shadow)); p.drawText(c.translated(-d, -d), flags, caption_);
      break;
    case csShadow:
      p.setPen(ShadowColor); p.drawText(c.translated(d, d), flags, caption_);
      break;
    case csNone: break;
  }
  p.setPen(isEnabled() ? pal.color(QPalette::WindowText) : pal.color(QPalette::Disabled, QPalette::WindowText));
  p.drawText(c, flags, caption_);
}

// The caller puts its own layout on the returned panel, which the dialog owns. Call it once per
// dialog, as a widget takes only one layout.
TXnPanel* XnDialogPanel(QDialog* dialog) {
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new TXnPanel;
  panel->setObjectName("Panel1");
  outer->addWidget(panel);
  return panel;
}

}  // namespace lumen
