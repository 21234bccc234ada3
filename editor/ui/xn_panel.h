#pragma once

#include <QFrame>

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
  // Applies changed properties: margins for the caption and repaint.
  void Realign();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace lumen
