#include "editor/ui/drawn_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <functional>
#include <utility>

#include "editor/ui/qt_text.h"
#include "editor/ui/xn_color_controls.h"
#include "editor/ui/xn_panel.h"
#include "editor/ui/xn_small_dialogs.h"

namespace lumen {
namespace {

// A widget that draws its own text, read by that text: `role` says what it
// is, `text` gives its name and value as drawn (a null text where it draws
// none). An accessible name the program gave the widget comes first, as
// with Qt's labels.
class DrawnTextAccessible : public QAccessibleWidget {
 public:
  DrawnTextAccessible(QWidget* widget, std::function<QAccessible::Role()> role,
                      std::function<QString(QAccessible::Text)> text)
      : QAccessibleWidget(widget), role_(std::move(role)), text_(std::move(text)) {}
  QAccessible::Role role() const override { return role_(); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
    const QString drawn = text_(t);
    return drawn.isNull() ? QAccessibleWidget::text(t) : drawn;
  }

 private:
  std::function<QAccessible::Role()> role_;
  std::function<QString(QAccessible::Text)> text_;
};

QAccessibleInterface* DrawnTextInterface(const QString&, QObject* object) {
  // A panel's caption is its name. A panel with no controls of its own
  // (the login's message panel) is text, as a label is; one that holds
  // controls is a group named by its caption, or a plain pane without one.
  if (auto* panel = dynamic_cast<TXnPanel*>(object)) {
    return new DrawnTextAccessible(
        panel,
        [panel] {
          if (panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) return QAccessible::StaticText;
          return panel->Caption().isEmpty() ? QAccessible::Pane : QAccessible::Grouping;
        },
        [panel](QAccessible::Text t) { return t == QAccessible::Name ? panel->Caption() : QString(); });
  }
  // The magnifier shows one character large: that character is its text.
  if (auto* zoom = dynamic_cast<TXnZoomPanel*>(object)) {
    return new DrawnTextAccessible(
        zoom, [] { return QAccessible::StaticText; },
        [zoom](QAccessible::Text t) { return t == QAccessible::Name ? zoom->Text() : QString(); });
  }
  // The colour grid is named by its caption row; its value is the name of
  // the colour chosen.
  if (auto* grid = dynamic_cast<TXnColorGrid*>(object)) {
    return new DrawnTextAccessible(
        grid, [] { return QAccessible::Client; },
        [grid](QAccessible::Text t) {
          if (t == QAccessible::Name) return ToQString(grid->Model().FirstCaption);
          if (t == QAccessible::Value) return ToQString(grid->Model().GetColorName());
          return QString();
        });
  }
  return nullptr;
}

}  // namespace

void UseDrawnTextAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&DrawnTextInterface);
    return true;
  }();
  (void)installed;
}

void DrawnTextChanged(QWidget& widget) {
  if (!widget.accessibleName().isEmpty()) return;
  QAccessibleEvent event(&widget, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

}  // namespace lumen
