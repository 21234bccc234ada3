/*
 * Builds an accordion column: a click on a band's header opens its body and closes whichever other
 * band was open. The stack works out one expanded height from its own height and the number of
 * visible bands, and stores it in each band. A band applies that height only while open; a closed
 * one stays at header height. A resize recomputes it, while changes of visibility or Order need
 * ToolsInit or Reorder from the owner.
 */
#include "editor/app/band_stack.h"

#include <QVBoxLayout>
#include <algorithm>

#include "editor/core/controls/band_layout.h"

namespace lumen {

TXnBand::TXnBand(const QString& name, const QString& caption, QWidget* body, QWidget* parent)
    : QWidget(parent), header_(new QToolButton(this)), body_(body) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  header_->setText(caption);
  header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header_->setArrowType(Qt::RightArrow);
  header_->setFixedHeight(kXnBandHeaderHeight);
  header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  header_->setAutoRaise(false);
  layout->addWidget(header_);
  body_->setParent(this);
  layout->addWidget(body_);
  body_->hide();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedHeight(kXnBandHeaderHeight);
}

void TXnBand::SetExpanded(bool value) {
  expanded_ = value;
  body_->setVisible(value);
  header_->setArrowType(value ? Qt::DownArrow : Qt::RightArrow);
  // Before the first SetExpandedHeight the property is unset and reads as 0, so the maximum keeps
  // the header in view.
  setFixedHeight(value ? std::max(kXnBandHeaderHeight, property("expandedHeight").toInt())
                       : kXnBandHeaderHeight);
}

void TXnBand::SetExpandedHeight(int height) {
  setProperty("expandedHeight", height);
  if (expanded_) setFixedHeight(std::max(kXnBandHeaderHeight, height));
}

TXnBandStack::TXnBandStack(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  // The bands' fixed heights must not become the column's minimum.
  layout_->setSizeConstraint(QLayout::SetNoConstraint);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addStretch(1);
}

void TXnBandStack::AddBand(TXnBand* band) {
  band->setParent(this);
  band->Order = static_cast<int>(bands_.size());
  bands_.push_back(band);
  // Inserting before the last item keeps the stretch at the bottom, where it holds closed bands
  // against the top.
  layout_->insertWidget(layout_->count() - 1, band);
  QObject::connect(band->Header(), &QToolButton::clicked, this, [this, band] { Toggle(band); });
}

TXnBand* TXnBandStack::Band(const QString& caption) const {
  for (TXnBand* b : bands_)
    if (b->Caption() == caption) return b;
  return nullptr;
}

void TXnBandStack::Toggle(TXnBand* band) {
  if (MayToggle && !MayToggle()) return;
  const bool expand = !band->Expanded();
  if (expand) {
    for (TXnBand* other : bands_) {
      if (other != band && other->Expanded()) {
        // The open band closes first, so listeners hear the collapse before the expansion and two
        // bands are never open together.
        other->SetExpanded(false);
        if (OnBandToggled) OnBandToggled(*other, false);
      }
    }
  }
  band->SetExpanded(expand);
  if (OnBandToggled) OnBandToggled(*band, expand);
}

void TXnBandStack::Reorder() {
  std::vector<TXnBand*> sorted = bands_;
  std::stable_sort(sorted.begin(), sorted.end(), [](TXnBand* a, TXnBand* b) { return a->Order < b->Order; });
  for (TXnBand* b : sorted) layout_->removeWidget(b);
  // Filling positions 0 upward pushes the stretch, the one item not removed, back to the end.
  for (size_t i = 0; i < sorted.size(); ++i) layout_->insertWidget(static_cast<int>(i), sorted[i]);
}

QSize TXnBandStack::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  return {QWidget::minimumSizeHint().width(), VisibleCount() * kXnBandHeaderHeight + m.top() + m.bottom()};
}

QSize TXnBandStack::sizeHint() const { return minimumSizeHint(); }

int TXnBandStack::VisibleCount() const {
  // isHidden tells what was hidden explicitly, so the count is also right while the window itself
  // is not on screen.
  return static_cast<int>(std::count_if(bands_.begin(), bands_.end(), [](TXnBand* b) { return !b->isHidden(); }));
}

void TXnBandStack::ToolsInit() {
  const QMargins m = contentsMargins();
  const int h = XnBandExpandedHeight(height(), VisibleCount(), m.top(), m.bottom());
  for (TXnBand* b : bands_) b->SetExpandedHeight(h);
}

void TXnBandStack::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ToolsInit();
}

}  // namespace lumen
