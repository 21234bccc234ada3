/*
 * Wires the rich-text sheet to the module's runner, tags and link table, and to a picture exchange
 * of its own.
 */
#include "editor/core/module/dm_style_sheet.h"

namespace lumen {

TDmStyleSheet::TDmStyleSheet(TXnRun& run, TXnTagUtils& tags, TXnUsed& used)
    : linked_({.Run = &run, .TagUtils = &tags, .Used = &used}) {
  TXNRStyle& sheet = linked_.Sheet();
  pictures_.SetXnRun(&run);
  pictures_.SetParamsCollection(StandardBlobPresets());
  sheet.XnBlobDE = &pictures_;
  sheet.DefaultTextStyle.StyleName = "Font Style";
  sheet.DefaultParaStyle.StyleName = "Paragraph Style";
  // Reads the callback when the mode flips, so it may be assigned after construction.
  sheet.OnTableViewChange = [this](TXNRStyle&, bool) {
    if (OnTableViewChange) OnTableViewChange();
  };
}

}  // namespace lumen
