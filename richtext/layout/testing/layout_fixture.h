#pragma once

// A document with its own window stand-in, laid out on any surface: the
// window's size, margins and scrolling are plain fields, and what layout asks
// of the window (document size, repaints) is recorded.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/layout/formatted_data.h"
#include "richtext/layout/vellum_data.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"

namespace lumen::layout_testing {

class HostData : public TCustomXNFormattedData {
 public:
  explicit HostData(TXNRStyle* sheet) : TCustomXNFormattedData(sheet) {}

  TXNFlags GetFlags() const override { return flags; }
  void SetFlags(TXNFlags v) override { flags = v; }
  int GetAreaWidth() override { return width; }
  int GetLeftMargin() override { return left_margin; }
  int GetRightMargin() override { return right_margin; }
  int GetTopMargin() override { return top_margin; }
  int GetBottomMargin() override { return bottom_margin; }
  int GetMinTextWidth() override { return 0; }
  int GetMaxTextWidth() override { return 0; }
  void AdjustVScrollUnits() override {}
  void SetDocumentAreaSize(int w, int h, bool) override {
    area_width = w;
    area_height = h;
    ++area_calls;
  }
  int GetVOffs() override { return voffs; }
  int GetHOffs() override { return hoffs; }
  int GetWidth() override { return width; }
  int GetHeight() override { return height; }
  void ScrollTo(int y, bool) override { voffs = y; }
  void HScrollTo(int x) override { hoffs = x; }
  int GetVSmallStep() override { return 10; }
  TColor GetColor() override { return clWhite; }
  void InvalidateRect(const Rect& r) override { invalidated.push_back(r); }

  // Item edits as the editor makes them.
  void InsertItem(int index, std::string text, std::unique_ptr<TCustomXNItemInfo> item) {
    InsertEntry(index, std::move(text), std::move(item));
  }

  TXNFlags flags{xnflTrim};
  int width = 300, height = 400;
  int left_margin = 0, right_margin = 0, top_margin = 0, bottom_margin = 0;
  int voffs = 0, hoffs = 0;
  int area_width = 0, area_height = 0, area_calls = 0;
  std::vector<Rect> invalidated;
};

// A window of a fixed client size that counts what it is told.
class FakeWindow : public TXNViewWindow {
 public:
  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  void Invalidate() override { ++invalidates; }
  void InvalidateRect(const Rect&) override { ++invalidates; }
  void ScrollBarsChanged() override { ++bar_updates; }
  void SetClipboard(const TXNClipboardPayload& p) override { clipboard = p; }
  int width = 300, height = 200;
  int invalidates = 0, bar_updates = 0;
  TXNClipboardPayload clipboard;
};

// Style 0: plain, style 1: bold (one pixel wider a character on the fixed
// surface), style 2: a link. Paragraph style 0 plain with no spacing,
// 1 centred, 2 right, 3 justified, 4 no-wrap, 5 right-to-left, 6 with
// indents and spacing. List 0 with one level.
inline void SetUpSheet(TXNRStyle& sheet) {
  sheet.ResetTextStyles();
  sheet.ResetParaStyles();
  sheet.ListStyles.Clear();
  sheet.TextStyles.Add().Size = 9;  // 12 px em: 6 px characters, 15 px lines
  TXnFontInfo& bold = sheet.TextStyles.Add();
  bold.Size = 9;
  bold.Style.Include(fsBold);
  TXnFontInfo& link = sheet.TextStyles.Add();
  link.Size = 9;
  link.Jump = true;
  for (int i = 0; i < 7; ++i) sheet.ParaStyles.Add().ParaSpace = 0;
  sheet.ParaStyles[1].Alignment = xnaCenter;
  sheet.ParaStyles[2].Alignment = xnaRight;
  sheet.ParaStyles[3].Alignment = xnaJustify;
  sheet.ParaStyles[4].Options.Include(xnpaoNoWrap);
  sheet.ParaStyles[5].BiDiMode = xnbdRightToLeft;
  TXnParaInfo& spaced = sheet.ParaStyles[6];
  spaced.LeftIndent = 10;
  spaced.RightIndent = 5;
  spaced.FirstIndent = 12;
  spaced.SpaceBefore = 4;
  spaced.SpaceAfter = 3;
  spaced.ParaSpace = 2;
  TXNListLevel& level = sheet.ListStyles.Add().Levels.Add();
  level.LeftIndent = 24;
  level.MarkerIndent = 4;
  level.FirstIndent = 0;
}

// A text item appended to `data`; `joins` continues the line of the item
// before it.
inline TCustomXNItemInfo* AddText(TCustomXNData& data, std::string text, int style = 0, int para = 0,
                                  bool joins = false) {
  auto item = std::make_unique<TXNTextItemInfo>(&data);
  item->FItemParaState = joins ? xnipsMiddle : xnipsStart;
  TCustomXNItemInfo* added = data.AddItem(std::move(text), std::move(item));
  added->FStyleNo = style;
  added->FParaNo = para;
  return added;
}

// A text item that takes the keyboard focus, like a form field would, and
// counts what it is told.
class FocusItem : public TXNTextItemInfo {
 public:
  using TXNTextItemInfo::TXNTextItemInfo;
  bool GetBoolValue(TXNItemBoolProperty p) const override {
    return p == xnbpAllowsFocus || TXNTextItemInfo::GetBoolValue(p);
  }
  void Focusing() override { ++focusing; }
  void ClearFocus() override { ++cleared; }
  void Execute(TCustomXNData*) override { ++executed; }
  int focusing = 0, cleared = 0, executed = 0;
};

// Five paragraphs "Item 0" to "Item 4"; items 1 and 3 take the focus and
// are handed back in `focus`.
inline void AddFocusItems(TCustomXNData& d, FocusItem* (&focus)[2]) {
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<TXNTextItemInfo> item;
    if (i % 2) {
      auto f = std::make_unique<FocusItem>(&d);
      focus[i / 2] = f.get();
      item = std::move(f);
    } else {
      item = std::make_unique<TXNTextItemInfo>(&d);
    }
    item->FItemParaState = xnipsStart;
    d.AddItem("Item " + std::to_string(i), std::move(item));
  }
}

// Data: the document class under test, built from the style sheet.
template <class Data>
struct DocT {
  DocT() : data(&sheet) {
    SetUpSheet(sheet);
    data.SetCanvas(&canvas);
  }
  // A text item; `joins` continues the line of the item before it.
  TCustomXNItemInfo* Text(std::string text, int style = 0, int para = 0, bool joins = false) {
    return AddText(data, std::move(text), style, para, joins);
  }
  TCustomXNItemInfo* UText(std::u16string text, int style = 0, int para = 0, bool joins = false) {
    TCustomXNItemInfo* added = Text(XNU_GetRawUnicode(text), style, para, joins);
    added->FItemOptions.Include(xnioUnicode);
    return added;
  }
  // A marker of `list` at level 0, numbered in the document's marker list
  // as the reader does it; layout measures it. The text after it joins its
  // line.
  TXNMarkerItemInfo* Marker(int para = 0, int list = 0) {
    auto* m = static_cast<TXNMarkerItemInfo*>(
        data.AddItem("", TXNMarkerItemInfo::CreateEx(&data, list, 0, 0, false)));
    m->FParaNo = para;
    data.AddMarkerInList(data.GetItemCount() - 1);
    return m;
  }
  void Format() { data.Format(false); }

  TXNRStyle sheet;
  FixedMetricsCanvas canvas;
  Data data;
};
using Doc = DocT<HostData>;

// "item:offs+len @left,top wxh" per draw line, "/" before each new screen line.
inline std::string Lines(const TCustomXNFormattedData& d) {
  std::ostringstream out;
  for (int i = 0; i < d.DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& l = d.DrawItems[i];
    if (i > 0) out << (l.FromNewLine ? " / " : " ");
    out << l.ItemNo << ':' << l.Offs << '+' << l.Length << " @" << l.Left << ',' << l.Top << ' '
        << l.Width << 'x' << l.Height;
    if (l.SpaceBefore) out << " sb" << l.SpaceBefore;
    if (l.ExtraSpaceBelow) out << " esb" << l.ExtraSpaceBelow;
  }
  return out.str();
}

}  // namespace lumen::layout_testing
