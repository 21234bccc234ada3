/*
 * Splits a text into lines and places them in a rectangle, for a canvas that then draws them
 * itself. The first pass finds where the lines start, how long and how wide they are, cutting at
 * line breaks and, with kDtWordBreak, at spaces; the second gives them x and y. Widths come from
 * the canvas's current font, so it must be selected before the call.
 */
#include "platform/canvas/draw_text_layout.h"

namespace lumen {

namespace {

// Splits [start, end) at spaces so that each piece fits `width`; a word
// wider than the width keeps a line of its own.
void BreakWords(Canvas& canvas, std::u16string_view text, size_t start, size_t end, int width,
                std::vector<DrawTextLine>& out) {
  while (start < end) {
    std::u16string_view rest = text.substr(start, end - start);
    TextPositions m = canvas.MeasurePositions(rest, width);
    size_t fit = static_cast<size_t>(m.fit);
    if (fit >= rest.size()) {
      out.push_back({start, rest.size(), 0, 0, m.extent.cx});
      return;
    }
    // The last space at or before the first unit that does not fit.
    size_t cut = fit;
    while (cut > 0 && rest[cut] != u' ') --cut;
    size_t line_len;
    size_t next;
    // With 10-pixel characters and a width of 55, "ab cd ef" has a fit of 5; rest[5] is a space,
    // so the line is "ab cd".
    if (rest[cut] == u' ' && cut > 0) {
      line_len = cut;
      next = cut;
    } else {
      // No space to break at: the first word goes whole.
      line_len = 0;
      while (line_len < rest.size() && rest[line_len] != u' ') ++line_len;
      next = line_len;
    }
    while (next < rest.size() && rest[next] == u' ') ++next;
    int w = line_len > 0 ? m.positions[line_len - 1] : 0;
    // A word that runs past the fit is measured again by itself, without a limit.
    if (line_len > static_cast<size_t>(m.fit)) {
      w = canvas.MeasurePositions(rest.substr(0, line_len), -1).extent.cx;
    }
    out.push_back({start, line_len, 0, 0, w});
    start += next;
  }
}

}  // namespace

DrawTextLayout LayoutDrawText(Canvas& canvas, const Rect& rect, std::u16string_view text,
                              unsigned flags) {
  DrawTextLayout layout;
  int line_height = canvas.Metrics().height;
  std::vector<DrawTextLine>& lines = layout.lines;
  if (flags & kDtSingleLine) {
    lines.push_back({0, text.size(), 0, 0, canvas.TextExtent(text).cx});
  } else {
    size_t start = 0;
    while (true) {
      size_t end = start;
      while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
      if (flags & kDtWordBreak) {
        size_t before = lines.size();
        BreakWords(canvas, text, start, end, rect.Width(), lines);
        // An empty paragraph yields no piece, yet it must still take up one line of height.
        if (lines.size() == before) lines.push_back({start, 0, 0, 0, 0});
      } else {
        lines.push_back({start, end - start, 0, 0,
                         canvas.TextExtent(text.substr(start, end - start)).cx});
      }
      if (end >= text.size()) break;
      start = end + 1;
      // CR LF counts as one break. A break at the very end of the text leaves an empty last line.
      if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
    }
  }
  int y = rect.top;
  if (flags & kDtSingleLine) {
    // kDtVCenter wins over kDtBottom. A 15-pixel line in a 24-pixel rectangle starts 4 below its
    // top.
    if (flags & kDtVCenter) {
      y = rect.top + (rect.Height() - line_height) / 2;
    } else if (flags & kDtBottom) {
      y = rect.bottom - line_height;
    }
  }
  for (DrawTextLine& line : lines) {
    if (flags & kDtCenter) {
      line.x = rect.left + (rect.Width() - line.width) / 2;
    } else if (flags & kDtRight) {
      line.x = rect.right - line.width;
    } else {
      line.x = rect.left;
    }
    line.y = y;
    y += line_height;
  }
  layout.height = line_height * static_cast<int>(lines.size());
  return layout;
}

}  // namespace lumen
