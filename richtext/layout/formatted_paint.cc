// Painting of the draw lines: paragraph backgrounds and borders first, then
// each run with its selection state. Nothing here measures text except the
// offset of a partly selected piece.

#include <algorithm>

#include "richtext/layout/formatted_data.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

namespace {

// Encoding is a property of the item, so two neighbouring runs may need different treatment; the
// answer is asked afresh for the run in hand.
bool UnicodeItem(const TCustomXNData& d, int ItemNo) {
  return d.GetItemOptions(ItemNo).Contains(xnioUnicode);
}

// Characters From..To (1-based, inclusive) of a run in its own encoding.
std::string SubRun(const std::string& s, bool Unicode, int From, int To) {
  // Positions count code units of one or two bytes. From 3 to 4 in a Unicode run takes 4 bytes
  // starting at byte 4; in an 8-bit run it takes 2 bytes starting at byte 2.
  const size_t unit = Unicode ? 2 : 1;
  // Without this check a negative length would turn into a huge size_t, and substr would return
  // the rest of the run instead of nothing.
  if (To < From) return {};
  return s.substr(static_cast<size_t>(From - 1) * unit, static_cast<size_t>(To - From + 1) * unit);
}

}  // namespace

// The width of the window the document shows in (a cell asks its root).
int TCustomXNFormattedData::ControlWidth() {
  // A root of another type makes the cast give null, and then this document's own width is used.
  auto* root = dynamic_cast<TCustomXNFormattedData*>(GetAbsoluteRootData());
  return root ? root->GetWidth() : GetWidth();
}

// Draw lines are kept in document coordinates, so the clip is moved into that space to choose the
// lines, and the shifts are subtracted again when something is drawn. With no sheet or no draw
// lines nothing is painted.
void TCustomXNFormattedData::PaintTo(Canvas& c, Rect AClipRect) {
  TXNRStyle* sheetp = GetXNStyle();
  if (!sheetp || DrawItems.Count() == 0) return;
  TXNRStyle& sheet = *sheetp;
  int StartNo, EndNo, StartOffs, EndOffs;
  GetSelBounds(StartNo, EndNo, StartOffs, EndOffs, true);
  Rect shifted = AClipRect;
  shifted = shifted.Offset(GetHOffs(), GetVOffs());
  // Output is relative to the clip's corner, not the window's. With a scroll offset of 100 and a
  // clip left of 20, a line at document x 150 is drawn at 30.
  const int xshift = GetHOffs() + AClipRect.left;
  const int yshift = GetVOffs() + AClipRect.top;
  c.SetBrush(Brush{c.GetBrush().color, BrushStyle::kClear});

  const int count = DrawItems.Count();
  int FirstDLine = GetFirstVisible(shifted.top);
  int LastDLine = count - 1;

  // Paragraph backgrounds and borders, from the first line of the paragraph
  // that holds the first visible line.
  int i = FirstDLine;
  // An item that wraps has several draw lines; the first of them alone can start a paragraph, so
  // the one before it must belong to another item.
  auto startsPara = [&](int k) {
    const int item = DrawItems[k].ItemNo;
    return (k == 0 || DrawItems[k - 1].ItemNo != item) && IsParaStart(item);
  };
  while (i > 0 && !startsPara(i)) --i;
  // One line lying below the clip does not end the pass, because its neighbours in the same row
  // may start higher. The pass ends at the next line that opens a new row, and that line becomes
  // LastDLine, the bound for the later loops.
  bool BelowBottom = false;
  for (; i < count; ++i) {
    const TXNDrawLineInfo& d = DrawItems[i];
    if (BelowBottom && d.FromNewLine) {
      LastDLine = std::min(LastDLine, i);
      break;
    }
    if (d.Top > shifted.bottom) BelowBottom = true;
    if (!startsPara(i) || GetItemStyle(d.ItemNo) == kXnStyleBreak) continue;
    const TXnParaInfo& pi = ParaOf(d.ItemNo);
    if (!(pi.Border.Style != xnbNone || pi.Background.Color != clNone || sheet.OnDrawParaBack))
      continue;
    Rect r;
    // A negative first indent hangs out to the left and widens the box; a positive one does not
    // narrow it. With margin 10 and left indent 20, a first indent of -5 gives 25, while +5 gives
    // 30.
    r.left = GetLeftMargin() + pi.LeftIndent + std::min(pi.FirstIndent, 0);
    r.right = GetAreaWidth() - GetRightMargin() - pi.RightIndent;
    r.top = d.Top;
    r.bottom = d.Top + d.Height + d.ExtraSpaceBelow;
    // The box runs to the end of the paragraph even below the clip, otherwise a bottom border
    // would appear at the edge of the painted area.
    for (int k = i + 1; k < count && !startsPara(k); ++k) {
      const TXNDrawLineInfo& e = DrawItems[k];
      r.top = std::min(r.top, e.Top);
      r.bottom = std::max(r.bottom, e.Top + e.Height + e.ExtraSpaceBelow);
    }
    r = r.Offset(-xshift, -yshift);
    // PrepareDraw gets a copy so that the border is still drawn on the unchanged box. The
    // background goes first, or it would cover the border.
    Rect back = r;
    pi.Background.PrepareDraw(back);
    sheet.DrawParaBack(c, GetItemPara(d.ItemNo), back);
    pi.Border.Draw(r, c);
  }

  // Text backgrounds, only for a sheet that draws them itself.
  if (sheet.OnDrawTextBack) {
    for (int k = FirstDLine; k <= LastDLine; ++k) {
      const TXNDrawLineInfo& d = DrawItems[k];
      const int style = GetItemStyle(d.ItemNo);
      if (style < 0) continue;
      TXNTextDrawState state;
      // A link broken over several draw lines shares one jump id, so its parts light up together.
      if (style < sheet.TextStyles.Count() && sheet.TextStyles[style].Jump &&
          State.Contains(xnstDrawHover) && GetItem(d.ItemNo)->FJumpID == PointerState().LastJumpMovedAbove)
        state.Include(xntsHover);
      sheet.DrawTextBack(c, d.ItemNo, style, state, d.Left - xshift, d.Top - yshift, d.Width,
                         d.Height, this);
    }
  }

  const bool completely = State.Contains(xnstCompletelySelected);
  const bool focused = IsControlFocused();
  // Where a full-width item ends: the text area's right edge, or the
  // window's when text wraps at the window.
  const int FullWidthRight =
      (GetOptions().Contains(xnoClientTextWidth) ? GetWidth() : GetAreaWidth()) - GetRightMargin();
  // Applying a style is skipped while consecutive runs share it. -1 can match no text run, because
  // negative styles are handled before the comparison.
  int LastDrawnStyle = -1;
  TXNBiDiMode BiDiMode = xnbdUnspecified;
  std::string s;
  for (i = FirstDLine; i <= LastDLine; ++i) {
    const TXNDrawLineInfo& d = DrawItems[i];
    const int ItemNo = d.ItemNo;
    const int style = GetItemStyle(ItemNo);
    const TCustomXNItemInfo* item = GetItem(ItemNo);
    if (d.Top + d.Height + d.ExtraSpaceBelow <= shifted.top) continue;  // wholly above the clip
    // An item wrapped over several lines gets its page break once, above its first draw line.
    if ((i == 0 || DrawItems[i - 1].ItemNo != ItemNo) && item->GetPageBreakBefore() &&
        GetOptions().Contains(xnoShowPageBreaks))
      sheet.DrawPageBreak(c, d.Top - yshift - 1, xshift, xnpbPageBreak, ControlWidth());
    if (style < 0) {
      TXNItemDrawStates state;
      if (focused) state.Include(xnidsControlFocused);
      const bool inSel = StartNo >= 0 && StartNo <= i && i <= EndNo && !(i == EndNo && EndOffs == 0) &&
                         !(i == StartNo && StartOffs == 1);
      if (completely || inSel) state.Include(xnidsSelected);
      if (State.Contains(xnstDrawHover) && item->FJumpID == PointerState().LastJumpMovedAbove &&
          item->GetBoolValueEx(xnbpJump, &sheet))
        state.Include(xnidsHover);
      if (item == FActiveItem) state.Include(xnidsCurrent);
      c.Save();
      if (item->GetBoolValue(xnbpFullWidth))
        item->PaintFullWidth(d.Left - xshift, FullWidthRight - xshift, d.Top - yshift, c, state, sheet, AClipRect,
                             &d);
      else
        item->Paint(d.Left - xshift, d.Top - yshift, c, state, sheet, &d);
      c.Restore();
      // The item may have left another font on the surface.
      LastDrawnStyle = -1;
      continue;
    }

    if (style != LastDrawnStyle) {
      LastDrawnStyle = style;
      BiDiMode = GetItemBiDiMode(ItemNo);
      sheet.ApplyStyle(c, style, xnhaDefault, GetParaBiDiMode(GetItemPara(ItemNo)));
    }
    const bool HoverNow = style < sheet.TextStyles.Count() && sheet.TextStyles[style].Jump &&
                          State.Contains(xnstDrawHover) && item->FJumpID == PointerState().LastJumpMovedAbove;
    const bool unicode = UnicodeItem(*this, ItemNo);
    DrawItems.GetString(i, *this, s);
    const int Length = d.Length;

    // One piece of the run: characters from Offs on, at X, W wide.
    auto DrawText = [&](int X, int Y, int W, int Offs, const std::string& t, bool IsStart,
                        bool IsEnd, bool Selected, bool SBAdded) {
      TXNTextDrawState state;
      if (focused) state.Include(xntsControlFocused);
      if (Selected) state.Include(xntsSelected);
      if (HoverNow) state.Include(xntsHover);
      if (sheet.OnDrawStyleText) {
        if (IsStart) {
          state.Include(xntsDrawItemStart);
          if (d.Offs == 1) state.Include(xntsItemStart);
        }
        if (IsEnd) {
          state.Include(xntsDrawItemEnd);
          // Offs is the 1-based place of the line's first character in the item. With Offs 11 and
          // Length 10 the last character is 20, so this is the item's end if its length is 20.
          if (d.Offs + Length - 1 >= ItemLength(ItemNo)) state.Include(xntsItemEnd);
        }
      }
      sheet.ApplyStyleColor(c, style, state);
      // The gap before the run belongs to its first piece. SBAdded tells whether W already
      // contains the gap: the first piece gains it when it does not, and a later piece starts
      // after the gap and gives it up when it does.
      int SpaceBefore = 0;
      if (IsStart) {
        SpaceBefore = d.SpaceBefore;
        if (!SBAdded) W += d.SpaceBefore;
      } else {
        X += d.SpaceBefore;
        if (SBAdded) W -= d.SpaceBefore;
      }
      // Both offsets are 1-based, hence the -1: character 4 of a line that begins at 11 is
      // character 14 of the item.
      const int offsetInItem = Offs + d.Offs - 1;
      if (unicode)
        sheet.DrawStyleText(XNU_Units(t), c, false, state, d.Height, W, Y - yshift, X - xshift,
                            SpaceBefore, this, style, offsetInItem, ItemNo);
      else
        sheet.DrawStyleText(std::string_view(t), c, false, state, d.Height, W, Y - yshift,
                            X - xshift, SpaceBefore, this, style, offsetInItem, ItemNo);
    };

    const bool inRange = StartNo >= 0 && StartNo <= i && i <= EndNo;
    // The end offset is a caret position, so a line of 5 characters is covered to its end when
    // EndOffs is 6.
    const bool whole = completely ||
                       (inRange && (StartNo < i || StartOffs <= 1) && (i < EndNo || Length < EndOffs));
    if (whole) {
      DrawText(d.Left, d.Top, d.Width, 1, s, true, true, true, true);
    } else if (inRange) {
      // The line is first drawn unselected in full, then the selected piece is drawn over it at
      // its measured offset.
      DrawText(d.Left, d.Top, d.Width, 1, s, true, true, false, true);
      const int selstart = (i == StartNo && StartOffs > 1) ? StartOffs : 1;
      // The character before the end caret is the last one selected: offsets 3 to 7 in a line of
      // 10 give characters 3..6. A bare caret gives an end below the start, and no piece is drawn.
      const int selend = (i == EndNo && Length >= EndOffs) ? EndOffs - 1 : Length;
      if (selend >= selstart) {
        bool drawn = false;
        // In bidirectional text a range of characters need not be one stretch on the surface, so a
        // separate routine draws it; if that returns false, the plain measurement below is used.
        if (BiDiMode != xnbdUnspecified) {
          TXNTextDrawState st{xntsSelected};
          if (focused) st.Include(xntsControlFocused);
          if (HoverNow) st.Include(xntsHover);
          sheet.ApplyStyleColor(c, style, st);
          const TXnFontInfo& fi = sheet.TextStyles.GetItem(style);
          drawn = XNU_DrawSelectedTextEx(d.Left + d.SpaceBefore - xshift, d.Top - yshift, d.Height,
                                         XN_ReturnCapitalized(s, fi), c, selstart, selend,
                                         item->FItemOptions, BiDiMode);
        }
        if (!drawn) {
          const TXnFontInfo& fi = sheet.TextStyles.GetItem(style);
          // The part before the selection is measured after capitalization, as it is shown, or the
          // overlay would be shifted against the text beneath it.
          const int x0 = selstart > 1 ? XNU_TextWidth(XN_ReturnCapitalized(SubRun(s, unicode, 1, selstart - 1), fi),
                                                      c, item->FItemOptions)
                                      : 0;
          const std::string sub = SubRun(s, unicode, selstart, selend);
          const int W = sheet.OnDrawStyleText ? XNU_TextWidth(XN_ReturnCapitalized(sub, fi), c, item->FItemOptions) : 0;
          // W was measured from the text without the gap, so SBAdded is false here, unlike in the
          // calls for the whole line.
          DrawText(d.Left + x0, d.Top, W, selstart, sub, selstart < 2, selend >= Length, true, false);
        }
      }
    } else {
      DrawText(d.Left, d.Top, d.Width, 1, s, true, true, false, true);
    }
  }
}

}  // namespace lumen
