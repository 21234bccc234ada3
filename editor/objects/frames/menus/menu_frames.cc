/*
 * Describes a one-checkbox form as a frame spec and builds the frame from it, then locks both the
 * name and the checkbox.
 */
#include "editor/objects/frames/menus/menu_frames.h"

#include <QLineEdit>

namespace lumen {

const TXnFrameSpec& HtmlMenuItemTmplSpec() {
  static const TXnFrameSpec spec{"FrHtmlMenuItemTmpl",
                                 "LEheader",
                                 "Name",
                                 xnmiHtmlMenuItemTmpl,
                                 {CheckRow("preload", "ChBoxPreLoadHidden", "Preload Hidden parts of Menu", false)}};
  return spec;
}

TFrHtmlMenuItemTmpl::TFrHtmlMenuItemTmpl(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, HtmlMenuItemTmplSpec()) {
  Header()->setReadOnly(true);
  // Index 0 is the spec's only row, the preload checkbox.
  Fields().Control(0)->setEnabled(false);
}

}  // namespace lumen
