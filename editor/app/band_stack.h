#pragma once

#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace lumen {

// One collapsible band of the band column: a header button of the fixed
// header height over a body widget.
class TXnBand : public QWidget {
 public:
  TXnBand(const QString& name, const QString& caption, QWidget* body, QWidget* parent = nullptr);
  QString Caption() const { return header_->text(); }
  QWidget* Body() const { return body_; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value);
  // Height of the band when expanded, header included.
  void SetExpandedHeight(int height);
  QToolButton* Header() const { return header_; }
  int Order = 0;

 private:
  QToolButton* header_;
  QWidget* body_;
  bool expanded_ = false;
};

// The band column: bands in their order, at most one expanded. Visibility
// and order are set by the owner; ToolsInit sizes the bands.
class TXnBandStack : public QWidget {
 public:
  explicit TXnBandStack(QWidget* parent = nullptr);
  void AddBand(TXnBand* band);
  const std::vector<TXnBand*>& Bands() const { return bands_; }
  TXnBand* Band(const QString& caption) const;
  // Lays the bands out by their Order.
  void Reorder();
  int VisibleCount() const;
  // Sizes every band's expanded height to fill the column.
  void ToolsInit();
  // Asked before a click on a header expands or collapses any band: false
  // leaves every band as it is (what is shown beside them can not be left).
  std::function<bool()> MayToggle;
  // Called after a band was expanded (true) or collapsed (false).
  std::function<void(TXnBand& band, bool expanded)> OnBandToggled;

  // The column needs room for the headers only: the expanded band takes
  // what is left, so the window can shrink again after a band opened.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Toggle(TXnBand* band);

  QVBoxLayout* layout_;
  std::vector<TXnBand*> bands_;  // owned by Qt, children of this widget
};

}  // namespace lumen
