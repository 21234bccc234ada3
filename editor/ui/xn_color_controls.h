#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <vector>

#include "editor/core/controls/color_table.h"

class QAbstractButton;
class QToolButton;

namespace lumen {

// A design colour (0x00BBGGRR) as a QColor; "none" is transparent.
QColor ToQColor(TXnColor color);
TXnColor FromQColor(const QColor& color);

// The in-place colour grid `TXnColorGrid`: a caption row with the first
// colour over the 40 named colours in 8 columns. Selection rules are
// TXnColorGridModel's; a selection made here posts its change to itself and
// fires OnColorChange when it arrives.
class TXnColorGrid : public QWidget {
 public:
  static constexpr int kCaptionHeight = 24;
  static constexpr int kCell = 17;  // 16 pixels and the line between cells

  explicit TXnColorGrid(QWidget* parent = nullptr);
  TXnColorGridModel& Model() { return model_; }
  bool Flat = false;
  std::function<void()> OnColorChange;

  void SetChosenColor(TXnColor color);
  TXnColor GetChosenColor() const { return model_.GetChosenColor(); }
  void SetIndeterminate(bool value);
  // Selects the cell (row 0: the caption row) as a click does.
  void SelectCell(int row, int col);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QRect CellRect(int row, int col) const;
  TXnColorGridModel model_;
};

// The colour pop-up `TXnColorPanel`: special buttons ("&Default", then
// "Tr&ansparent" or "&Auto"), the 40 colours and "&More Colors...". A click
// or Enter takes the colour, sets Chosen and closes; Escape closes. The
// arrow keys move over the buttons by XnColorPanelMove. Showing it plays
// the application sound "MenuPopup" (not with NoSound).
class TXnColorPanel : public QFrame {
 public:
  explicit TXnColorPanel(QWidget* parent = nullptr);

  // AutoColor: none gives "Tr&ansparent", else "&Auto"; with AddDefault a
  // "&Default" button of DefaultColor first.
  void Init(TXnColor auto_color, TXnColor default_color, bool add_default, TXnColor current);
  // Shows the panel below `rect` (screen coordinates), kept on the screen.
  void PopupAt(const QRect& rect);
  // Shows the panel at the mouse position, moved left and up to stay on
  // the screen.
  void PopupAtMouse();

  bool Chosen() const { return chosen_; }
  TXnColor Color() const { return color_; }
  int PressedIndex() const { return pressed_; }
  const std::vector<QToolButton*>& Buttons() const { return buttons_; }
  int SpecialCount() const { return special_; }
  // Opens the colour dialog for "&More Colors..."; tests replace it.
  std::function<bool(TXnColor& color)> ChooseMoreColor;
  // Showing the panel plays the application sound "MenuPopup" unless set.
  bool NoSound = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QToolButton* AddButton(const QString& text, TXnColor color, bool swatch, const QRect& geometry);
  void Press(int index);
  void Take(TXnColor color);

  std::vector<QToolButton*> buttons_;
  std::vector<TXnColor> colors_;
  int special_ = 1;
  int pressed_ = -1;
  bool chosen_ = false;
  TXnColor color_ = kXnColorNone;
};

}  // namespace lumen
