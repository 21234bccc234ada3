#pragma once

// The style sheet and building blocks of the pages that view and editor
// tests show, and what their screenshots are checked for.

#include <QColor>
#include <QImage>
#include <string>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"

namespace lumen::view_testing {

// Plain, bold red heading, link; a plain paragraph, a centred one and one
// with a background.
inline void SetUpSheet(TXNRStyle& sheet) {
  sheet.ResetTextStyles();
  sheet.ResetParaStyles();
  TXnFontInfo& plain = sheet.TextStyles.Add();
  plain.FontName = "Arial";
  plain.Size = 11;
  TXnFontInfo& head = sheet.TextStyles.Add();
  head.FontName = "Arial";
  head.Size = 16;
  head.Style.Include(fsBold);
  head.Color = 0x0000C0;
  TXnFontInfo& link = sheet.TextStyles.Add();
  link.FontName = "Arial";
  link.Size = 11;
  link.Jump = true;
  link.Color = 0xC00000;
  link.Style.Include(fsUnderline);
  for (int i = 0; i < 3; ++i) sheet.ParaStyles.Add().SpaceAfter = 4;
  sheet.ParaStyles[1].Alignment = xnaCenter;
  sheet.ParaStyles[2].Background.Color = 0xD0F0FF;
  sheet.ParaStyles[2].Border.Style = xnbSingle;
  sheet.ParaStyles[2].Border.Color = 0x808080;
  sheet.ParaStyles[2].LeftIndent = 10;
  sheet.ParaStyles[2].RightIndent = 10;
  sheet.ResetListStyles();
}

// A list item: its marker of list `list` and the text on its line.
inline void AddListItem(TCustomXNData& d, int list, std::string text) {
  d.AddItem("", TXNMarkerItemInfo::CreateEx(&d, list, 0, 1, false));
  // Numbered as the reader and the editor number a marker; its size is
  // layout's to find.
  d.AddMarkerInList(d.GetItemCount() - 1);
  layout_testing::AddText(d, std::move(text), 0, 0, true);
}

// Pixels of the background of paragraph style 2 and of the red heading.
struct PageInk {
  int tinted = 0, red = 0;
};
inline PageInk CountPageInk(const QImage& img) {
  PageInk ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == QColor(0xFF, 0xF0, 0xD0)) ++ink.tinted;
      if (c.red() > 150 && c.green() < 60 && c.blue() < 60) ++ink.red;
    }
  return ink;
}

}  // namespace lumen::view_testing
