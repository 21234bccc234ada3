/*
 * Draws a fixed-size start picture and drives startup from a one-second timer. The first tick
 * normally calls CreatePropertyDialog, and a later tick that finds CanStartprog set accepts the
 * dialog. Every accept or reject goes through done(), which brings up the main window.
 */
#include "editor/app/start_window.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace lumen {

TFStart::TFStart(QWidget* main_window, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), main_window_(main_window) {
  setObjectName("FStart");
  setFixedSize(460, 370);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 16);
  auto* build = new QLabel("Build 4.0.0.1");
  build->setObjectName("BuildLabel");
  build->setAlignment(Qt::AlignRight | Qt::AlignTop);
  layout->addWidget(build);
  auto* title = new QLabel("Lumenforge");
  title->setObjectName("TitleLabel");
  QFont big = title->font();
  big.setPointSize(28);
  big.setBold(true);
  title->setFont(big);
  title->setAlignment(Qt::AlignCenter);
  layout->addStretch(1);
  layout->addWidget(title);
  layout->addStretch(1);
  auto* about = new QLabel("Database Web Site Content Management System with Hosting and Statistics functions");
  about->setObjectName("AboutLabel");
  about->setWordWrap(true);
  about->setAlignment(Qt::AlignCenter);
  layout->addWidget(about);
  // The labels need light text because paintEvent() fills the window with a dark gradient.
  for (QLabel* l : {build, title, about}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
  }
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());

  Timer.setInterval(1000);
  connect(&Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  // Ticks are delivered only by the event loop, so CreatePropertyDialog can still be assigned
  // between construction and exec().
  Timer.start();
}

void TFStart::TimerTimer() {
  if (CanStartprog) {
    Timer.stop();
    accept();
    return;
  }
  if (!created_) {
    // Set before the call, so that a tick arriving while the dialog is being created cannot create
    // a second one.
    created_ = true;
    if (CreatePropertyDialog) CreatePropertyDialog(*this);
  }
}

void TFStart::done(int result) {
  Timer.stop();
  // Shown before the base class hides this dialog, so the program is not left without a window in
  // between.
  if (main_window_ != nullptr) main_window_->show();
  QDialog::done(result);
}

void TFStart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
  g.setColorAt(1, QColor(0x0b, 0x16, 0x26));
  p.fillRect(rect(), g);
  p.setPen(QColor(0x6f, 0x9f, 0xd8));
  // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
  // shrunk by one to stay inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace lumen
