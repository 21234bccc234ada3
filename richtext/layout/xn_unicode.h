#pragma once

// Text helpers of the layout engine: counting, copying and measuring item
// text in either of its two encodings, the line-break classes, code pages and
// a few small value helpers. All stateless.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas.h"
#include "richtext/model/item_info.h"
#include "richtext/model/para_style.h"
#include "richtext/model/text_style.h"

namespace lumen {

// --- Item text -------------------------------------------------------------
// An item's text is a byte string: one byte a character in its style's code
// page, or UTF-16 little-endian units two bytes a character when the item has
// xnioUnicode. Indices are 1-based characters.

inline bool XNU_IsUnicode(TXNItemOptions ItemOptions) { return ItemOptions.Contains(xnioUnicode); }
int XNU_Length(std::string_view s, TXNItemOptions ItemOptions);
std::string XNU_Copy(std::string_view s, int Index, int Count, TXNItemOptions ItemOptions);
void XNU_Delete(std::string& s, int Index, int Count, TXNItemOptions ItemOptions);
void XNU_Insert(std::string_view Source, std::string& s, int Index, TXNItemOptions ItemOptions);
bool XNU_IsSpace(std::string_view s, int Index, TXNItemOptions ItemOptions);
// The UTF-16 units of a Unicode item's bytes (an odd last byte is dropped).
std::u16string XNU_Units(std::string_view s);
// The same into `out` (replaced, its capacity kept).
void XNU_Units(std::string_view s, std::u16string& out);
// The bytes of UTF-16 text as a Unicode item keeps them.
std::string XNU_GetRawUnicode(std::u16string_view s);

// Width of the whole text in the canvas's current font.
int XNU_TextWidth(std::string_view s, Canvas& Canvas, TXNItemOptions ItemOptions);
// Fit := how many characters fit into MaxExtent; Dx, when given, receives the
// extent of the first k + 1 characters at k. One measuring call.
void XNU_GetTextExtentExPoint(Canvas& Canvas, std::string_view s, int MaxExtent, int& Fit,
                              std::vector<int>* Dx, TXNItemOptions ItemOptions);

// Caret x of every position of a run that may mix directions, from its
// characters' visual order (ICU's bidirectional algorithm, in the canvas's
// reading order) and their advances: PCP[i] is the caret before character
// i + 1, relative to the run's left. False when the run cannot be placed.
bool XNU_GetTextCaretPos(Canvas& Canvas, std::string_view s, std::vector<int>& PCP,
                         TXNItemOptions ItemOptions);
// Draws the selected characters Index1..Index2 (1-based) of such a run in
// pieces consecutive both logically and visually, each the whole run drawn
// at (Left, Top) clipped to the piece, opaque in the canvas's current
// colours. False (nothing drawn) for an unspecified direction.
bool XNU_DrawSelectedTextEx(int Left, int Top, int Height, std::string_view s, Canvas& Canvas,
                            int Index1, int Index2, TXNItemOptions ItemOptions,
                            TXNBiDiMode BiDiMode);

// The first of the Length units equal to Ch; nullptr when none.
const char16_t* XNU_StrScanW(const char16_t* Str, char16_t Ch, int Length);

// --- Clusters --------------------------------------------------------------
// True when unit i of text continues the user-perceived character before it
// (low surrogate, combining or spacing mark, joiner), so no line may end
// before it.
bool XNU_ContinuesCluster(std::u16string_view text, size_t i);

// --- Line breaking -----------------------------------------------------------
enum TXNLineBreakClass : uint8_t {
  xnu_lb_OP, xnu_lb_CL, xnu_lb_QU, xnu_lb_GL, xnu_lb_NS, xnu_lb_EX, xnu_lb_SY, xnu_lb_IS,
  xnu_lb_PR, xnu_lb_PO, xnu_lb_NU, xnu_lb_AL, xnu_lb_ID, xnu_lb_IN, xnu_lb_HY, xnu_lb_BA,
  xnu_lb_BB, xnu_lb_B2, xnu_lb_ZW, xnu_lb_CM,
};
enum TXNLineBreakAction : uint8_t { bk_DBK = 0, bk_IBK = 1, bk_PBK = 2 };

// The pair table: row = class before the break, column = class after it.
extern const TXNLineBreakAction BreakPairs[20][20];

// The class of one UTF-16 unit, from the Unicode line-break data reduced to
// the twenty classes.
TXNLineBreakClass GetCharLineBreakClass(char16_t Ch);

// Str's first Length units fit on the line (Str[Length] exists). The unit
// after which the line may end: Str[Length] itself when it is a space, else
// the last break opportunity the classes allow (moved over the spaces that
// follow it). nullptr when there is none.
const char16_t* XNU_FindLineBreak(const char16_t* Str, int Length);

// --- Code pages --------------------------------------------------------------
int XNU_Charset2CodePage(uint8_t Charset);
// UTF-16 bytes of ANSI text s in CodePage; "?" for what cannot be read.
std::string XNU_AnsiToUnicode(int CodePage, std::string_view s);
// ANSI text of UTF-16 bytes s; "?" for what the code page cannot hold.
// Raises for an odd byte count.
std::string XNU_UnicodeToAnsi(int CodePage, std::string_view s);

// The code page of typed ANSI characters, and one typed character as
// UTF-16 bytes. There is no keyboard locale here: the editor's code page.
int XNU_GetKeyboardCodePage();
std::string XNU_KeyToUnicode(char Key);

// --- Small helpers -----------------------------------------------------------
// Picture gr with its top-left at (x, y); a negative width or height takes
// the picture's own; the size is scaled from screen to device.
void XN_PictureToDevice(Canvas& Canvas, int x, int y, int width, int height,
                        const TXNScreenAndDevice& sad, const CanvasImage& gr);
// Text as drawn: upper-cased for an all-capitals style, length kept.
std::string XN_ReturnCapitalized(std::string_view s, const TXnFontInfo& TextStyle);
std::string XN_ReplaceTabsA(std::string_view s, int SpacesInTab);
std::string XN_ReplaceTabsW(std::string_view s, int SpacesInTab);
// "#RRGGBB", or "" for clNone.
std::string XN_GetHTMLRGBStr(TColor Color);
// Left <= X < Left + Width and Top <= Y < Top + Height.
bool XN_PointInRect(int X, int Y, int Left, int Top, int Width, int Height);
// 1-based position of Chr among the first Length characters of Str; 0.
int XN_CharPos(const char* Str, char Chr, int Length);
// Similarity scores used when styles are matched.
int XN_CompareInts(int New, int Old, int Weight);
int XN_CompareColors(TColor Color1, TColor Color2, int w1, int w2);

}  // namespace lumen
