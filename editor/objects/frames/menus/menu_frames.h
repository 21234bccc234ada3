#pragma once

#include "editor/objects/builder/data_frame.h"

namespace lumen {

// An HTML menu template: one option of how the server writes HTML menus.
// Its name is shown, not edited here (the template list renames it), and
// nothing enables the option yet, so a save writes back what was loaded.
class TFrHtmlMenuItemTmpl final : public TXnDataFrame {
 public:
  TFrHtmlMenuItemTmpl(TDM& dm, QWidget* pane);
};

const TXnFrameSpec& HtmlMenuItemTmplSpec();

}  // namespace lumen
