#pragma once

#include <string>

#include "platform/canvas/canvas.h"

namespace lumen {

// The settings of a form control that its placeholder picture shows. Each
// drawing operation reads only the fields it names; what `width` and
// `height` mean differs by operation.
struct CtrlSettings {
  bool enabled = true;
  bool checked = false;     // check box, option button
  std::string text;         // caption or text, bytes in the font's code page
  FontDesc font;            // the control's font
  int width = 0;
  int height = 0;
  char password_char = 0;   // single-line field: any value masks the text
  bool read_only = false;   // single-line field: grey interior, text as enabled
};

// Width of a drop-down control that nobody sized.
inline constexpr int kDefaultComboWidth = 145;

// Position of a navigation icon.
enum class TXnNavPosition { xnnpPrevious, xnnpMiddle, xnnpNext };

// The placeholder pictures that stand for web objects in the editor. Every
// operation returns a new picture; the form-control ones are drawn through
// an image surface made from `surface` (NewImageCanvas), so they measure
// text in that surface's fonts. Nothing is kept between calls.
namespace CtrlImage {

// Push button: caption width + 18 by 24.
CanvasImage DrawButton(Canvas& surface, const CtrlSettings& button);
// Single-line field: `width` by 22.
CanvasImage DrawEdit(Canvas& surface, const CtrlSettings& edit);
// Multi-line field of `width` columns and `height` rows with both scroll
// bars: width * 7 + 19 by height * 16 + 19.
CanvasImage DrawMemo(Canvas& surface, const CtrlSettings& memo);
CanvasImage DrawCheckBox(const CtrlSettings& box);
CanvasImage DrawRadioButton(const CtrlSettings& button);
// List of `rows` rows (a drop-down for one row or fewer); `sample` is the
// longest option label and sizes a list whose `width` is 0.
CanvasImage DrawListBox(Canvas& surface, const CtrlSettings& list, int rows,
                        const std::string& sample);
// Drop-down field, 24 high; `width` 0 takes the width of `sample`.
CanvasImage DrawComboBox(Canvas& surface, const CtrlSettings& combo, const std::string& sample);
// File field of `width` characters (0: 24) with its browse button, 24 high.
// `width` is set to the field's width in pixels, as the control is.
CanvasImage DrawFile(Canvas& surface, CtrlSettings& edit);
// Search box: the field, 5 pixels, the button.
CanvasImage DrawObjectSearch(Canvas& surface, const CtrlSettings& edit,
                             const CtrlSettings& button);
// Grey framed box on white, (width + hspace) by (height + vspace).
CanvasImage DrawShockwaveFlash(Canvas& surface, int width, int height, int hspace, int vspace);
// One of the three navigation icons; a white 23 x 12 picture for any other
// position.
CanvasImage DrawNavigation(TXnNavPosition position);
CanvasImage DrawCharacter(int unused);

CanvasImage DrawHidden();
CanvasImage DrawObjectSearchResult();
CanvasImage DrawObjectVellum();
CanvasImage DrawObjectAnchor();
CanvasImage DrawEditArea();
CanvasImage DrawEditAreaLeft();
CanvasImage DrawEditAreaRight();
CanvasImage DrawGallery();
CanvasImage DrawContainer();
CanvasImage DrawHtmlCode();
CanvasImage DrawTableViewer();
CanvasImage DrawAnnonce();
CanvasImage DrawCounter();
CanvasImage DrawVirtualPath();
CanvasImage DrawVotes();
CanvasImage DrawVotesResult();
CanvasImage DrawHtmlMenu();
CanvasImage DrawLogout();
CanvasImage DrawCurrentUser();
CanvasImage DrawUserProfile();
CanvasImage DrawQuery();

}  // namespace CtrlImage

}  // namespace lumen
