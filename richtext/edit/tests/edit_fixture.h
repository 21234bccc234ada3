#pragma once

// An editor control on the offscreen platform with a small page: a heading,
// a plain paragraph, a line with form fields and a visitor block. Beeps,
// changes and style events are counted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>

#include "richtext/edit/vellum_edit.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/testing/table_nest.h"
#include "richtext/view/testing/view_page.h"
#include "testing/offscreen_app.h"
#include "testing/test_output.h"

namespace lumen::edit_testing {

// The view's sheet (text styles 0 plain, 1 heading, 2 link; paragraph
// styles 0 plain, 1 centred, 2 with a background) and 3, a Unicode style,
// the sheet's default one.
inline void SetUpSheet(TXNRStyle& sheet) {
  view_testing::SetUpSheet(sheet);
  TXnFontInfo& uni = sheet.TextStyles.Add();
  uni.FontName = "Arial";
  uni.Size = 11;
  uni.Unicode = true;
  sheet.DefUnicodeStyle = 3;
}

using layout_testing::AddText;

// An object continuing the line of the item before it.
inline TCustomXNItemInfo* AddObject(TCustomXNData& d, std::unique_ptr<TCustomXNItemInfo> item,
                                    std::string name = "") {
  item->FItemParaState = xnipsMiddle;
  return d.AddItem(std::move(name), std::move(item));
}

// A 3 x 3 table after a line of text, its cells holding their names.
using table_testing::AddNamedTable;

// Item numbers of the page below.
enum PageItems { kHeading = 0, kPlain = 1, kLabel = 2, kField = 3, kGap = 4, kVisitor = 5, kPoll = 6 };

struct EditorFixture : ::testing::Test {
  EditorFixture() : ed((testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    ed.resize(480, 320);
    ed.BeepSound = [this] { ++beeps; };
    ed.OnChange = [this] { ++changes; };
    ed.OnChanging = [this] { ++changing; };
    TXNEditXNData& d = ed.EditData();
    sheet.XnCanvas = d.GetCanvas();
    AddText(d, "Editor heading", 1, 1);
    AddText(d, "A plain paragraph of text.", 0, 0);
    AddText(d, "Name: ", 0, 2);
    AddObject(d, TXNDBFieldText::CreateEx(&d, "who", "", nullptr, nullptr, nullptr, 12, 0, false, false, false),
              "field");
    AddText(d, " ", 0, 2, true);
    AddObject(d, TXnCurrentUser::CreateEx(&d, nullptr, nullptr, nullptr, xncufFirstLast, "Guest", 0, 0),
              "visitor");
    AddObject(d, TXnVotesInfo::CreateEx(&d, 7, 8), "poll");
    ed.Format();
    ed.show();
    QApplication::processEvents();
  }
  TXNEditXNData& Data() { return ed.EditData(); }
  std::string Xnf() {
    std::string s;
    Data().SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
    return s;
  }
  // Every item's text, "|" between items ("~" before a Unicode one).
  std::string Texts() {
    std::string all;
    for (int i = 0; i < Data().GetItemCount(); ++i) {
      if (i) all += "|";
      if (Data().GetItemOptions(i).Contains(xnioUnicode)) {
        all += "~";
        for (char16_t c : XNU_Units(Data().GetItemText(i))) all += c < 128 ? char(c) : '#';
      } else {
        all += Data().GetItemText(i);
      }
    }
    return all;
  }
  // The text of the paragraph that starts at item `first`.
  std::string Para(int first) {
    std::string s = Data().GetItemText(first);
    for (int i = first + 1; i < Data().GetItemCount() && Data().GetItem(i)->GetSameAsPrev(); ++i)
      s += Data().GetItemText(i);
    return s;
  }
  int Groups() { return Data().UndoList.Count(); }
  void CaretTo(int item, int offs) {
    Data().SetCaretToItem(item, offs);
    ASSERT_EQ(ed.GetCurItemNo(), item) << "caret placed";
  }

  TXNRStyle sheet;
  TXnVellumEdit ed;
  int beeps = 0, changes = 0, changing = 0;
};

}  // namespace lumen::edit_testing
