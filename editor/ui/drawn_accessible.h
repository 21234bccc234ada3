#pragma once

class QWidget;

namespace lumen {

// The editor's widgets that draw their own text (the captioned panels, the
// symbol magnifier, the colour grid's caption row) are read by a screen
// reader as Qt's labels are: their text is their accessible name. Each
// such widget calls this from its constructor; the first call registers the
// accessible interfaces with Qt, later calls do nothing.
void UseDrawnTextAccessibility();

// Tells the screen reader that the drawn text of `widget` changed, as a
// label tells it when given new text. Nothing when the program gave the
// widget an accessible name of its own.
void DrawnTextChanged(QWidget& widget);

}  // namespace lumen
