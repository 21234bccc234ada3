/*
 * Draws a colour grid for use inside a form and builds a pop-up of colour buttons, both filled
 * from the XnColors table. The grid keeps its selection in a model: a click becomes a row and
 * column, the model selects it, and OnColorChange follows from the event loop. The pop-up needs
 * Init before it is shown; a click or key then updates its colour, and the owner reads Chosen and
 * Color once it has closed. Two converters translate between design colours and QColor.
 */
#include "editor/ui/xn_color_controls.h"

#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "editor/core/controls/control_geometry.h"
#include "editor/ui/drawn_accessible.h"
#include "editor/ui/xn_app_sound.h"
#include "editor/ui/qt_text.h"

namespace lumen {

// Red sits in the low byte, so 0x0000FF is pure red. "None" has to be tested first, or its bits
// would be read as a colour.
QColor ToQColor(TXnColor c) {
  if (c == kXnColorNone) return QColor(Qt::transparent);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TXnColor FromQColor(const QColor& c) {
  // Only full transparency maps to "none"; a partly transparent colour loses its alpha and keeps
  // its red, green and blue.
  if (c.alpha() == 0) return kXnColorNone;
  return static_cast<TXnColor>(c.red()) | (static_cast<TXnColor>(c.green()) << 8) |
         (static_cast<TXnColor>(c.blue()) << 16);
}

// ---- grid -------------------------------------------------------------------

TXnColorGrid::TXnColorGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(sizeHint());
  UseDrawnTextAccessibility();
}

QSize TXnColorGrid::sizeHint() const {
  // Five colour rows under the caption give 24 + 17 * 5 + 1 = 110 pixels; the last pixel closes
  // the bottom line.
  return QSize(kCell * TXnColorGridModel::kColumns, kCaptionHeight + kCell * 5 + 1);
}

QRect TXnColorGrid::CellRect(int row, int col) const {
  if (row == 0) return QRect(0, 0, width(), kCaptionHeight);
  // Colour rows count from 1 because row 0 is the caption: row 2, column 3 starts at x = 51, y =
  // 24 + 17 = 41.
  return QRect(col * kCell, kCaptionHeight + (row - 1) * kCell, kCell, kCell);
}

// A colour set from code repaints the grid but does not fire OnColorChange; SelectCell does that.
void TXnColorGrid::SetChosenColor(TXnColor color) {
  model_.SetChosenColor(color);
  update();
}

void TXnColorGrid::SetIndeterminate(bool value) {
  model_.SetIndeterminate(value);
  update();
}

void TXnColorGrid::SelectCell(int row, int col) {
  model_.Select(row, col);
  update();
  // The change arrives as a posted event, after the click has finished.
  QTimer::singleShot(0, this, [this] {
    // The grid is the timer's context object, so destroying it drops the pending call. The handler
    // is looked up on arrival, not when the cell was selected.
    if (OnColorChange) OnColorChange();
  });
}

void TXnColorGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (p.y() < kCaptionHeight) return SelectCell(0, 0);
  // A click at y = 60 gives (60 - 24) / 17 + 1 = row 3. The closing line at y = 109 gives row 6,
  // which the range test below rejects.
  const int row = (p.y() - kCaptionHeight) / kCell + 1;
  const int col = p.x() / kCell;
  if (row >= 1 && row <= 5 && col >= 0 && col < TXnColorGridModel::kColumns) SelectCell(row, col);
}

void TXnColorGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  const QRect caption = CellRect(0, 0);
  p.fillRect(caption, pal.color(QPalette::Base));
  int text_left = 3;
  if (model_.FirstColor != kXnColorNone) {
    // The swatch keeps 3 pixels free above and below: 24 - 6 = 18 pixels a side, so its right edge
    // is 20 and the text area starts at 24.
    const int side = caption.height() - 6;
    const QRect swatch(3, 3, side, side);
    p.fillRect(swatch, ToQColor(model_.FirstColor));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    text_left = swatch.right() + 4;
  }
  p.setPen(pal.color(QPalette::Text));
  p.drawText(caption.adjusted(text_left, 0, 0, 0), Qt::AlignCenter, ToQString(model_.FirstCaption));
  const auto colors = XnColors();
  for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
    // The table fills the grid row by row: entry 10 lands in row 2, column 2.
    const QRect r = CellRect(i / 8 + 1, i % 8);
    p.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(colors[i].Color));
    p.setPen(Flat ? pal.color(QPalette::Base) : pal.color(QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  // An indeterminate grid shows no selection frame, although the model still has a row and column.
  if (!model_.Indeterminate()) {
    const QRect sel = CellRect(model_.Row(), model_.Col());
    p.setPen(QPen(pal.color(QPalette::Highlight), 2));
    p.drawRect(sel.adjusted(1, 1, -1, -1));
    p.setPen(pal.color(QPalette::Base));
    p.drawRect(sel.adjusted(2, 2, -3, -3));
  }
}

// ---- pop-up -----------------------------------------------------------------

TXnColorPanel::TXnColorPanel(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  // The panel must survive closing, since its owner reads the result afterwards and may call Init
  // again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  ChooseMoreColor = [this](TXnColor& color) {
    // The dialog needs a visible starting colour, so "none" opens it on 0xFFFF, full red and
    // green, which is yellow.
    const QColor start = ToQColor(color == kXnColorNone ? 0xFFFF : color);
    const QColor picked = QColorDialog::getColor(start, this);
    if (!picked.isValid()) return false;
    color = FromQColor(picked);
    return true;
  };
}

QToolButton* TXnColorPanel::AddButton(const QString& text, TXnColor color, bool swatch, const QRect& geometry) {
  auto* b = new QToolButton(this);
  b->setAutoRaise(true);
  b->setCheckable(true);
  b->setGeometry(geometry);
  // A button with the focus would get the arrow keys before keyPressEvent of the panel does.
  b->setFocusPolicy(Qt::NoFocus);
  if (!text.isEmpty()) {
    b->setText(text);
    b->setToolButtonStyle(swatch ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
  }
  if (swatch) {
    QPixmap glyph(14, 14);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(1, 1, 11, 11);
    p.fillRect(2, 2, 10, 10, ToQColor(color));
    b->setIcon(QIcon(glyph));
  }
  // buttons_ and colors_ grow together, so this index finds both the button and its colour.
  const int index = static_cast<int>(buttons_.size());
  connect(b, &QToolButton::clicked, this, [this, index] {
    // "Last button" is decided at the click, because every button is the last one while it is
    // being added. Cancelling the dialog leaves color_ and chosen_ as they were.
    if (index == static_cast<int>(buttons_.size()) - 1) {
      TXnColor c = color_;
      if (ChooseMoreColor && ChooseMoreColor(c)) Take(c);
      return;
    }
    Take(colors_[static_cast<size_t>(index)]);
  });
  buttons_.push_back(b);
  colors_.push_back(color);
  return b;
}

void TXnColorPanel::Init(TXnColor auto_color, TXnColor default_color, bool add_default, TXnColor current) {
  for (QToolButton* b : buttons_) delete b;
  buttons_.clear();
  colors_.clear();
  chosen_ = false;
  color_ = current;
  const int width = 8 * 18;
  int y = 6;
  special_ = 0;
  if (add_default) {
    AddButton("&Default", default_color, default_color != kXnColorNone, QRect(6, y, width, 22));
    y += 22;
    ++special_;
  }
  if (auto_color == kXnColorNone) {
    AddButton("Tr&ansparent", kXnColorNone, false, QRect(6, y, width, 22));
  } else {
    AddButton("&Auto", auto_color, true, QRect(6, y, width, 22));
  }
  ++special_;
  y += 22 + 4;
  const auto colors = XnColors();
  for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
    QToolButton* b = AddButton(QString(), colors[i].Color, true, QRect(6 + (i % 8) * 18, y + (i / 8) * 18, 18, 18));
    b->setToolTip(QString::fromUtf8(colors[i].Name.data(), static_cast<qsizetype>(colors[i].Name.size())));
    b->setIconSize(QSize(14, 14));
  }
  y += 5 * 18 + 4;
  QToolButton* more = AddButton("&More Colors...", current, false, QRect(6, y, width, 22));
  // With "&Default" present the rows start at 6, 28 and 54, and "&More Colors..." at 54 + 94 =
  // 148. Its bottom is 169, so the panel is 178 high and 156 wide.
  setFixedSize(width + 12, more->geometry().bottom() + 1 + 8);
  pressed_ = -1;
  // The last button is left out because it stores `current` itself and would match any colour. The
  // first match wins, so "&Default" comes before an equal table colour; without a match pressed_
  // stays -1.
  for (size_t i = 0; i + 1 < colors_.size(); ++i) {
    if (colors_[i] == current) {
      Press(static_cast<int>(i));
      break;
    }
  }
}

void TXnColorPanel::Press(int index) {
  // setChecked does not emit clicked, so marking a button neither takes its colour nor closes the
  // panel.
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(static_cast<int>(i) == index);
  pressed_ = index;
}

void TXnColorPanel::Take(TXnColor color) {
  color_ = color;
  chosen_ = true;
  close();
}

void TXnColorPanel::PopupAt(const QRect& rect) {
  // screenAt returns null for a point on no screen; the primary screen then sets the limits.
  const QRect screen = (QGuiApplication::screenAt(rect.center()) ? QGuiApplication::screenAt(rect.center())
                                                                  : QGuiApplication::primaryScreen())
                           ->availableGeometry();
  int x = rect.left();
  int y = rect.bottom() + 1;
  // On a screen 1080 pixels high, a panel of 178 starting at y = 1000 would end at 1178, so it
  // goes above `rect` instead.
  if (y + height() > screen.bottom() + 1) y = rect.top() - height();
  if (x + width() > screen.right() + 1) x = rect.right() + 1 - width();
  move(std::max(0, x), std::max(0, y));
  show();
}

void TXnColorPanel::PopupAtMouse() {
  const QPoint mouse = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(mouse) ? QGuiApplication::screenAt(mouse) : QGuiApplication::primaryScreen();
  const QRect s = screen->availableGeometry();
  // The window's frame counts: it is known once the window is shown, and
  // move() places the frame.
  show();
  const QSize outer = frameGeometry().size();
  const TXnBox at =
      XnPopupAtMouse(mouse.x(), mouse.y(), outer.width(), outer.height(), {s.x(), s.y(), s.width(), s.height()});
  move(at.Left, at.Top);
}

void TXnColorPanel::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  if (!NoSound) XnPlayAppSound("MenuPopup");
}

void TXnColorPanel::keyPressEvent(QKeyEvent* event) {
  const int n = static_cast<int>(buttons_.size());
  TXnColorMove move;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter takes color_ as it stands: the last colour reached by the arrow keys, or the one
      // given to Init if none was used.
      chosen_ = true;
      close();
      return;
    // The arrow keys may already have changed color_, so after Escape only Chosen tells that
    // nothing was taken.
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Left: move = TXnColorMove::kLeft; break;
    case Qt::Key_Right: move = TXnColorMove::kRight; break;
    case Qt::Key_Up: move = TXnColorMove::kUp; break;
    case Qt::Key_Down: move = TXnColorMove::kDown; break;
    default: return QFrame::keyPressEvent(event);
  }
  const int next = XnColorPanelMove(move, pressed_, n, special_);
  if (next < 0 || next >= n) return;
  Press(next);
  color_ = colors_[static_cast<size_t>(next)];
}

}  // namespace lumen
