#pragma once

#include <QFrame>

class QDialog;

#include "editor/core/controls/control_geometry.h"

namespace lumen {

enum TXnSide : unsigned { xnsdLeft = 1, xnsdTop = 2, xnsdRight = 4, xnsdBottom = 8 };
using TSides = unsigned;
enum TXnCaptionStyle { csNone, csRaised, csRecessed, csShadow };

// `TXnPanel`: the captioned panel around the controls of forms and frames.
// Draws outer lines on BorderSides, a bevel and a BorderWidth frame on
// BevelSides, the fill and the caption placed by the alignments and shifts;
// the client area gives room for a caption at the top or bottom.
class TXnPanel : public QFrame {
 public:
  explicit TXnPanel(const QString& caption = QString(), QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& value);
  TSides BevelSides = xnsdLeft | xnsdTop | xnsdRight | xnsdBottom;
  TSides BorderSides = 0;
  int BorderWidth = 0;
  QColor BorderColor;
  QColor AboveColor = Qt::black;
  QColor UnderColor = Qt::black;
  Qt::Alignment HAlignment = Qt::AlignHCenter;
  Qt::Alignment VAlignment = Qt::AlignVCenter;
  int VShift = 2;
  int HShift = 2;
  TXnCaptionStyle CaptionStyle = csNone;
  QColor ShadowColor;
  int ShadowDept = 1;
  // How the panel sits in its parent (BoundChild keeps the sides it is
  // aligned to).
  TXnPanelAlign Align = TXnPanelAlign::kNone;
  // Applies changed properties: margins for the caption, BoundChild and
  // repaint.
  void Realign();

  // Shrinks the panel around its child widgets (those placed by position,
  // not by a layout). Stays false for a panel without children or one that
  // fills its parent.
  bool BoundChild() const { return bound_child_; }
  void SetBoundChild(bool value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyBoundChild();

  QString caption_;
  bool bound_child_ = false;
};

// The dialog's controls stand on the application's panel ("Panel1"), which
// fills it: the caller gives the panel the layout it would have given the
// dialog.
TXnPanel* XnDialogPanel(QDialog* dialog);

}  // namespace lumen
