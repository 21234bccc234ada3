/*
 * Draws still pictures of form controls, and hands out ready ones for page objects. The button,
 * edit, list, combo and file field share one pattern: settle a width, cut it to kXnMaxPictureSide,
 * create a canvas of that size, then put edge slices around a repeated middle slice, with any
 * caption drawn over them. The caller's surface only creates canvases and is not painted on.
 * DrawListBox hands a single row to DrawComboBox, and DrawObjectSearch joins the results of
 * DrawEdit and DrawButton. Nothing is kept between calls, but DrawFile changes the settings it is
 * given.
 */
#include "richtext/model/ctrl_image.h"

#include <algorithm>
#include <string_view>

#include "richtext/model/ctrl_image_resources.h"
#include "richtext/model/stored_limits.h"

namespace lumen {
namespace CtrlImage {

namespace {

const CanvasImage& Res(std::string_view name) { return CtrlImageResource(name); }

// The slice of an enabled or disabled control.
const CanvasImage& Slice(std::string_view base, bool enabled) {
  // The state is part of the resource name: "IMG_EDIT_MIDDLE" becomes "IMG_EDIT_MIDDLE_ENABLE" or
  // "IMG_EDIT_MIDDLE_DISABLE".
  std::string name(base);
  name += enabled ? "_ENABLE" : "_DISABLE";
  return CtrlImageResource(name);
}

// Text without background, as a control's caption is drawn.
void ClearBrush(Canvas& c) { c.SetBrush({clWhite, BrushStyle::kClear}); }

// A picture's length in pixels, cut to what a picture holds.
int Side(int Pixels) { return std::clamp(Pixels, 0, kXnMaxPictureSide); }
// A signed length kept far from overflow; the picture's size is Side of a
// sum of such lengths.
int Length(int Pixels) { return std::clamp(Pixels, -kXnMaxPictureSide, kXnMaxPictureSide); }

// The control's font in the given colour.
void UseFont(Canvas& c, const FontDesc& font, TColor color) {
  // A copy is coloured, so the control's own settings keep their font colour.
  FontDesc f = font;
  f.color = color;
  c.SetFont(f);
}

}  // namespace

// The button is as wide as its caption plus 18 pixels for the two ends. A caption of 40 pixels
// gives a picture of 58, with the middle repeated from 9 to 49 and the right end placed at 49.
CanvasImage DrawButton(Canvas& surface, const CtrlSettings& button) {
  const CanvasImage& left = Slice("IMG_PARTBUTTON_LEFT", button.enabled);
  const CanvasImage& right = Slice("IMG_PARTBUTTON_RIGHT", button.enabled);
  const CanvasImage& middle = Slice("IMG_PARTBUTTON_MIDDLE", button.enabled);
  int t;
  {
    // The width must be known before the real canvas can be created, so the caption is measured on
    // a throwaway canvas of one pixel with the same font.
    std::unique_ptr<Canvas> probe = surface.NewImageCanvas(1, 1);
    UseFont(*probe, button.font, clBlack);
    // The 18 pixels are held back here so that the finished button still fits the largest picture.
    t = std::min(probe->TextWidth(std::string_view(button.text)), kXnMaxPictureSide - 18);
  }
  std::unique_ptr<Canvas> c = surface.NewImageCanvas(t + 18, 24);
  UseFont(*c, button.font, button.enabled ? clBlack : clGrayText);
  c->DrawImage(0, 0, left);
  for (int x = 9; x <= t + 9; ++x) c->DrawImage(x, 0, middle);
  // Drawn after the middle, whose last copy lies at this same position and has to be covered.
  c->DrawImage(t + 9, 0, right);
  ClearBrush(*c);
  c->DrawText({0, 0, t + 18, 24}, std::string_view(button.text),
              kDtSingleLine | kDtVCenter | kDtCenter);
  return c->Image();
}

// The width is in pixels and the height is fixed at 22. For a width of 100 the interior runs from
// 1 to 98 and the right border is then drawn over it at 98. A negative width is taken as 0.
CanvasImage DrawEdit(Canvas& surface, const CtrlSettings& edit) {
  int w = Side(edit.width);
  std::unique_ptr<Canvas> c = surface.NewImageCanvas(w, 22);
  UseFont(*c, edit.font, edit.enabled ? clCaptionText : clInactiveCaptionText);
  const CanvasImage& border = Res("IMG_EDIT_BORDER");
  // A read-only field shows the grey interior of a disabled one; its text
  // keeps the enabled colour, as it stays readable and selectable.
  const CanvasImage& middle = Slice("IMG_EDIT_MIDDLE", edit.enabled && !edit.read_only);
  c->DrawImage(0, 0, border);
  for (int x = 1; x <= w - 2; ++x) c->DrawImage(x, 0, middle);
  c->DrawImage(w - 2, 0, border);
  // One star for each byte of the text, so the picture never holds the password itself.
  std::string text = edit.password_char ? std::string(edit.text.size(), '*') : edit.text;
  ClearBrush(*c);
  c->DrawText({4, 0, w - 1, 22}, std::string_view(text), kDtSingleLine | kDtVCenter);
  return c->Image();
}

CanvasImage DrawMemo(Canvas& surface, const CtrlSettings& memo) {
  // As many columns and rows as a picture holds.
  int w = XnPictureUnits(memo.width, 7, 19) * 7 + 19;
  // Width and height count columns of 7 pixels and rows of 16, with 19 more for the scroll bars:
  // 20 columns by 4 rows give a picture of 159 by 83.
  int h = XnPictureUnits(memo.height, 16, 19) * 16 + 19;
  std::unique_ptr<Canvas> c = surface.NewImageCanvas(std::max(w, 0), std::max(h, 0));
  TColor text_color;
  if (memo.enabled) {
    c->SetBrush({clWhite, BrushStyle::kClear});
    c->SetPen({clActiveBorder, 1, PenStyle::kSolid});
    text_color = clCaptionText;
  } else {
    c->SetBrush({clBtnShadow, BrushStyle::kSolid});
    c->SetPen({clInactiveBorder, 1, PenStyle::kSolid});
    text_color = clInactiveCaption;
  }
  // Painted first, since it fills the whole picture and the scroll bar pieces have to lie on top
  // of it.
  c->Rectangle({0, 0, w, h});
  c->DrawImage(1, h - 19, Res("IMG_SCROLL_LEFT"));
  c->DrawImage(w - 36, h - 19, Res("IMG_SCROLL_RIGHT"));
  c->DrawImage(w - 19, h - 19, Res("IMG_SCROLL_CORNER"));
  c->DrawImage(w - 19, 1, Res("IMG_SCROLL_TOP"));
  c->DrawImage(w - 19, h - 36, Res("IMG_SCROLL_BUTTON"));
  for (int x = 18; x <= w - 36; ++x) c->DrawImage(x, h - 19, Res("IMG_SCROLL_HOR_LINE"));
  for (int y = 18; y <= h - 36; ++y) c->DrawImage(w - 19, y, Res("IMG_SCROLL_VERT_LINE"));
  // The picture's default font, not the control's; the background follows
  // the brush chosen above.
  c->SetFontColor(text_color);
  // The text area ends at w - 20 and h - 20, just short of the scroll bars, so that long text does
  // not run over them.
  c->DrawText({2, 2, w - 20, h - 20}, std::string_view(memo.text), kDtEditControl);
  return c->Image();
}

// The slice is returned as it is, chosen by the two flags. No canvas is needed, as the caption is
// not part of the picture.
CanvasImage DrawCheckBox(const CtrlSettings& box) {
  return Slice(box.checked ? "IMG_CHECKBOX_CHECK" : "IMG_CHECKBOX_UNCHECK", box.enabled);
}

CanvasImage DrawRadioButton(const CtrlSettings& button) {
  return Slice(button.checked ? "IMG_RADIO_CHECK" : "IMG_RADIO_UNCHECK", button.enabled);
}

// Draws an empty list with its scroll bar. Rows are 16 pixels high with 6 more for the frame, so 5
// rows give a height of 86. The list's own text is not drawn.
CanvasImage DrawListBox(Canvas& surface, const CtrlSettings& list, int rows,
                        const std::string& sample) {
  if (rows <= 1) {
    CtrlSettings combo;  // a transient drop-down: empty, enabled, default font
    combo.width = list.width;
    return DrawComboBox(surface, combo, sample);
  }
  rows = XnPictureUnits(rows, 16, 6);
  int h = rows * 16 + 6;
  int w = list.width;
  // A width of 0 means as wide as the sample text, measured in the canvas's default font because
  // the list's font is not set on the probe.
  if (w == 0) {
    std::unique_ptr<Canvas> probe = surface.NewImageCanvas(1, 1);
    w = probe->TextWidth(std::string_view(sample));
  }
  // With at least 39 pixels the scroll bar, which starts at w - 20, stays to the right of the left
  // edge.
  w = std::max(Side(w), 39);
  std::unique_ptr<Canvas> c = surface.NewImageCanvas(w, h);
  c->DrawImage(0, 0, Res("IMG_LIST_LEFT_UP_CORNER"));
  c->DrawImage(0, h - 3, Res("IMG_LIST_LEFT_DOWN_CORNER"));
  c->DrawImage(w - 3, 0, Res("IMG_LIST_RIGHT_UP_CORNER"));
  c->DrawImage(w - 3, h - 3, Res("IMG_LIST_RIGHT_DOWN_CORNER"));
  for (int y = 3; y <= rows * 16 + 3; ++y) {
    c->DrawImage(0, y, Res("IMG_LIST_LEFT_MIDDLE"));
    c->DrawImage(w - 3, y, Res("IMG_LIST_RIGHT_MIDDLE"));
  }
  for (int x = 3; x <= w - 3; ++x) {
    c->DrawImage(x, 0, Res("IMG_LIST_UP_MIDDLE"));
    c->DrawImage(x, h - 3, Res("IMG_LIST_DOWN_MIDDLE"));
  }
  // The track is laid over the full height first; the arrows and the runner are then drawn on top
  // of it.
  for (int y = 3; y <= rows * 16 + 3; ++y) c->DrawImage(w - 20, y, Res("IMG_LIST_SCROLL_MIDDLE"));
  c->DrawImage(w - 20, 3, Res("IMG_LIST_SCROLL_UP"));
  c->DrawImage(w - 20, 20, Res("IMG_LIST_SCROLL_RUNNER"));
  c->DrawImage(w - 20, h - 20, Res("IMG_LIST_SCROLL_DOWN"));
  return c->Image();
}

// A given width of 100 leaves w at 79: the middle is repeated from 2 to 85, the right piece goes
// at 85, and the picture is 104 wide. A width of 0 takes w from the sample text in the combo's own
// font.
CanvasImage DrawComboBox(Canvas& surface, const CtrlSettings& combo, const std::string& sample) {
  int w;
  if (combo.width != 0) {
    // Cut before the subtraction, so that a huge negative width cannot overflow.
    w = Length(combo.width) - 21;
  } else {
    std::unique_ptr<Canvas> probe = surface.NewImageCanvas(1, 1);
    UseFont(*probe, combo.font, clCaptionText);
    w = probe->TextWidth(std::string_view(sample));
  }
  w = std::min(w, kXnMaxPictureSide - 25);
  // A width below 21 makes w negative, hence the lower bound for the canvas.
  std::unique_ptr<Canvas> c = surface.NewImageCanvas(std::max(w + 25, 0), 24);
  UseFont(*c, combo.font, combo.enabled ? clCaptionText : clInactiveCaptionText);
  c->DrawImage(0, 0, Slice("IMG_COMBO_LEFT", combo.enabled));
  const CanvasImage& middle = Slice("IMG_COMBO_MIDDLE", combo.enabled);
  for (int x = 2; x <= w + 6; ++x) c->DrawImage(x, 0, middle);
  c->DrawImage(w + 6, 0, Slice("IMG_COMBO_RIGHT", combo.enabled));
  ClearBrush(*c);
  // The rectangle reaches past the picture; only the picture's edge cuts a
  // long text.
  c->DrawText(Rect::FromSize(4, 0, w + 25, 24), std::string_view(combo.text),
              kDtSingleLine | kDtVCenter);
  return c->Image();
}

// The width comes in as a number of characters and is left in the settings as pixels. Settings
// drawn once must have their width set again before a second call, or the pixels would be counted
// as characters.
CanvasImage DrawFile(Canvas& surface, CtrlSettings& edit) {
  // As many characters as a picture holds beside the button.
  const int chars = std::clamp(edit.width, -kXnMaxPictureSide / 6, (kXnMaxPictureSide - 74) / 6);
  // Each character takes 6 pixels, and 0 stands for 24 of them, which is 144. A width of 20 gives
  // f = 120, a browse button at 123 and a picture 194 wide.
  int f = edit.width == 0 ? 144 : chars * 6;
  edit.width = f;
  int w = f - 2;
  std::unique_ptr<Canvas> c = surface.NewImageCanvas(std::max(69 + f + 5, 0), 24);
  UseFont(*c, edit.font, edit.enabled ? clCaptionText : clInactiveCaptionText);
  const CanvasImage& border = Res("IMG_EDIT_BORDER");
  // A read-only field shows the grey interior of a disabled one; its text
  // keeps the enabled colour, as it stays readable and selectable.
  const CanvasImage& middle = Slice("IMG_EDIT_MIDDLE", edit.enabled && !edit.read_only);
  c->DrawImage(0, 2, border);
  for (int x = 1; x <= w; ++x) c->DrawImage(x, 2, middle);
  c->DrawImage(w, 2, border);
  c->DrawImage(w + 5, 0, Slice("IMG_BUTTON_BROWSE", edit.enabled));
  ClearBrush(*c);
  c->DrawText({4, 0, w - 3, 22}, std::string_view(edit.text), kDtSingleLine | kDtVCenter);
  return c->Image();
}

CanvasImage DrawObjectSearch(Canvas& surface, const CtrlSettings& edit,
                             const CtrlSettings& button) {
  CanvasImage e = DrawEdit(surface, edit);
  CanvasImage b = DrawButton(surface, button);
  // The pictures stand side by side with 5 pixels between them. The edit is 22 high and the button
  // 24, so the result is 24 high and both are aligned at the top.
  std::unique_ptr<Canvas> c =
      surface.NewImageCanvas(e.Width() + b.Width() + 5, std::max(e.Height(), b.Height()));
  c->DrawImage(0, 0, e);
  c->DrawImage(e.Width() + 5, 0, b);
  return c->Image();
}

CanvasImage DrawShockwaveFlash(Canvas& surface, int width, int height, int hspace, int vspace) {
  // All four lengths are cut before they are added, so the sums cannot overflow. Side then turns a
  // negative sum into an empty picture and limits a large one.
  width = Length(width);
  height = Length(height);
  hspace = Length(hspace);
  vspace = Length(vspace);
  std::unique_ptr<Canvas> c = surface.NewImageCanvas(Side(width + hspace), Side(height + vspace));
  c->SetBrush({clSilver});
  c->SetPen({clBlack, 1, PenStyle::kSolid});
  c->Rectangle({hspace, vspace, width - hspace, height - vspace});
  return c->Image();
}

CanvasImage DrawNavigation(TXnNavPosition position) {
  switch (position) {
    case TXnNavPosition::xnnpPrevious: return Res("IMG_NAVIPREV");
    case TXnNavPosition::xnnpMiddle: return Res("IMG_NAVIMIDDLE");
    case TXnNavPosition::xnnpNext: return Res("IMG_NAVINEXT");
  }
  // Reached only for a value outside the three positions, for which there is no resource.
  return CanvasImage(23, 12);
}

// The argument is ignored: one picture stands for every value.
CanvasImage DrawCharacter(int) { return Res("IMG_CHARACTER"); }
CanvasImage DrawHidden() { return Res("IMG_HIDDEN"); }
CanvasImage DrawObjectSearchResult() { return Res("IMG_SEARCH_RESULT"); }
CanvasImage DrawObjectVellum() { return Res("IMG_TEXT"); }
CanvasImage DrawObjectAnchor() { return Res("IMG_ANCHOR"); }
CanvasImage DrawEditArea() { return Res("IMG_EDITAREA"); }
CanvasImage DrawEditAreaLeft() { return Res("IMG_EDITAREALEFT"); }
CanvasImage DrawEditAreaRight() { return Res("IMG_EDITAREARIGHT"); }
CanvasImage DrawGallery() { return Res("IMG_GALLERY"); }
CanvasImage DrawContainer() { return Res("IMG_CONTAINER"); }
CanvasImage DrawHtmlCode() { return Res("IMG_HTMLCODE"); }
CanvasImage DrawTableViewer() { return Res("IMG_TD"); }
CanvasImage DrawAnnonce() { return Res("IMG_ANNONCE"); }
CanvasImage DrawCounter() { return Res("IMG_COUNTER"); }
CanvasImage DrawVirtualPath() { return Res("IMG_VIRTUALPATH"); }
CanvasImage DrawVotes() { return Res("IMG_VOTES"); }
CanvasImage DrawVotesResult() { return Res("IMG_VOTESRESULT"); }
CanvasImage DrawHtmlMenu() { return Res("IMG_HTMLMENU"); }
CanvasImage DrawLogout() { return Res("IMG_LOGOUT"); }
CanvasImage DrawCurrentUser() { return Res("IMG_CURRENTUSER"); }
CanvasImage DrawUserProfile() { return Res("IMG_USERPROFILE"); }
CanvasImage DrawQuery() { return Res("IMG_QUERY"); }

}  // namespace CtrlImage
}  // namespace lumen
