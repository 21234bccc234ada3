#pragma once

// Edit scripts: a small document on a CSS-backed style sheet, an editing
// operation at a caret or selection, and what came of it in one line.
// Rows of script tables build with the Doc builder, run one operation and
// compare Shape(), the caret and the beeps; Check() then proves that the
// partial reformat left the layout a full format would give, that undo
// gives back the start exactly and redo the result.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/testing/edit_fixture.h"

namespace lumen::edit_testing {

inline constexpr int kScriptCssTab = 1;

// Classes of the script sheet: "b" bold, "r" red.
inline void SetUpScriptSheet(TXNRStyle& sheet) {
  sheet.ExpandStyle(kScriptCssTab,
                    "<css c0=\".b\" c1=\".r\" count=\"2\" />"
                    "<b><fontstyle weight=\"bold\" /></b>"
                    "<r><fontstyle fontcolor=\"#FF0000\" /></r>",
                    TXNDefTags::FromBits(kAllDefTags));
  sheet.CurrentCssTabId = kScriptCssTab;
  sheet.ListStyles.Clear();
  TXNListInfo& list = sheet.ListStyles.Add();
  TXNListLevel& level = list.Levels.Add();
  level.ListType = xnlstDecimal;
  level.LeftIndent = 24;
  level.MarkerIndent = 4;
}

class ScriptDoc {
 public:
  ScriptDoc() : data(&sheet) {
    SetUpScriptSheet(sheet);
    data.SetCanvas(&canvas);
    data.OnBeep = [this] { ++beeps; };
  }

  // --- Building: every paragraph in P format of the script table ---
  TCustomXNItemInfo* P(std::string text, std::string cls = "") { return Add(std::move(text), cls, xnipsStart); }
  TCustomXNItemInfo* Span(std::string text, std::string cls = "") {
    return Add(std::move(text), cls, xnipsMiddle);
  }
  TCustomXNItemInfo* Br(std::string text, std::string cls = "") { return Add(std::move(text), cls, xnipsBR); }
  TCustomXNItemInfo* UP(std::u16string text) {
    TCustomXNItemInfo* item = P(XNU_GetRawUnicode(text));
    item->FItemOptions.Include(xnioUnicode);
    return item;
  }
  // A numbered list item: marker and text.
  TCustomXNItemInfo* Li(std::string text, std::string cls = "") {
    auto marker = TXNMarkerItemInfo::CreateEx(&data, 0, 0, 1, false);
    marker->FItemParaState = xnipsStart;
    Style(*marker, "");
    data.AddItem("", std::move(marker));
    data.AddMarkerInList(data.GetItemCount() - 1);
    return Add(std::move(text), cls, xnipsMiddle);
  }
  TCustomXNItemInfo* Rule() {
    auto rule = CreateVellumItem(kXnStyleBreak, &data);
    rule->FItemParaState = xnipsStart;
    Style(*rule, "");
    return data.AddItem("", std::move(rule));
  }
  // A picture of width x height pixels continuing the line.
  TCustomXNItemInfo* Picture(int width, int height) {
    auto picture = std::make_unique<TXnDBImageInfo>(&data);
    picture->FItemParaState = xnipsMiddle;
    picture->FFieldStyle.FStyleTabId = kScriptCssTab;
    picture->FFieldStyle.FStyleParaFormat = xnprfP;
    picture->FFieldWidth = width;
    picture->FFieldHeight = height;
    return data.AddItem("", std::move(picture));
  }
  // An edit-area item of a page built on a template: protected.
  TCustomXNItemInfo* Area(TXnEditAreaMode mode, bool joins) {
    auto area = TXnEditAreaInfo::CreateEx(&data, "main");
    area->FEditAreaMode = mode;
    area->FItemProtected = true;
    area->FFieldWidth = 10;
    area->FFieldHeight = 10;
    area->FItemParaState = joins ? xnipsMiddle : xnipsStart;
    Style(*area, "");
    return data.AddItem("", std::move(area));
  }
  // "before" | [L]!+"in"+[R]! | "after": a page's filled edit area.
  void AreaPage() {
    P("before");
    Area(xneamLeftBord, false);
    Span("in");
    Area(xneamRightBord, true);
    P("after");
  }
  // Lays the document out with the caret at an item position.
  void Ready(int item = 0, int offs = 1) {
    data.Format(false);
    data.SetCaretToItem(item, offs);
    start = State(data);
    beeps = 0;
  }
  // A selection from one item position to another; the caret at its end.
  void Select(int i1, int o1, int i2, int o2) {
    data.SetCaretToItem(i2, o2);
    data.SetSelectionBounds(i1, o1, i2, o2);
    start = State(data);
  }
  // The paragraph style of item `item` refuses `option`.
  void ProtectPara(int item, TXNParaOption option) { sheet.ParaStyles[data.GetItemPara(item)].Options.Include(option); }

  // One line per document: items in order, " | " before a paragraph, " / "
  // before a line-break line, "+" before an item that continues the line,
  // "^" for a page break; text in quotes with ".class", "*" a marker, "--"
  // a rule, "[#]" a table, "[L]" "[R]" "[T]" edit areas, "!" protected.
  std::string Shape() const {
    std::string out;
    for (int i = 0; i < data.GetItemCount(); ++i) {
      const TCustomXNItemInfo* item = data.GetItem(i);
      if (i > 0) out += item->GetSameAsPrev() ? "+" : item->GetBR() ? " / " : " | ";
      if (item->GetPageBreakBefore()) out += "^";
      if (item->IsText()) {
        std::string text = data.GetItemText(i);
        if (item->FItemOptions.Contains(xnioUnicode)) {
          std::string ascii;
          for (char16_t u : XNU_Units(text)) ascii += u < 128 ? static_cast<char>(u) : '?';
          text = "u" + ascii;
        }
        out += "\"" + text + "\"";
        if (!item->FFieldStyle.FStyleClassName.empty()) out += "." + item->FFieldStyle.FStyleClassName;
      } else if (item->FStyleNo == kXnStyleMarker) {
        out += "*";
      } else if (item->FStyleNo == kXnStyleBreak) {
        out += "--";
      } else if (item->FStyleNo == kXnStyleTable) {
        out += "[#]";
      } else if (const auto* area = dynamic_cast<const TXnEditAreaInfo*>(item)) {
        out += area->FEditAreaMode == xneamLeftBord ? "[L]" : area->FEditAreaMode == xneamRightBord ? "[R]" : "[T]";
      }
      if (item->FItemProtected) out += "!";
    }
    return out;
  }
  std::string Caret() {
    return std::to_string(data.GetCurItemNo()) + ":" + std::to_string(data.GetOffsetInCurItem());
  }

  // The layout after the edit equals a full format; undo gives the start
  // back exactly, redo the result.
  void Check() {
    const std::string after = State(data);
    const std::string partial = layout_testing::Lines(data);
    data.Format(false);
    EXPECT_EQ(partial, layout_testing::Lines(data)) << "partial reformat differs from a full one";
    while (data.UndoList.Count() > 0) data.UndoList.Undo(data);
    EXPECT_EQ(State(data), start) << "undo";
    while (data.RedoList.Count() > 0) data.RedoList.Redo(data);
    EXPECT_EQ(State(data), after) << "redo";
  }

  TXNRStyle sheet;
  FixedMetricsCanvas canvas;
  EditData data;
  int beeps = 0;
  std::string start;

 private:
  void Style(TCustomXNItemInfo& item, const std::string& cls) {
    item.FFieldStyle.FStyleTabId = kScriptCssTab;
    item.FFieldStyle.FStyleParaFormat = xnprfP;
    item.FFieldStyle.FStyleClassName = cls;
    item.HtmlStyleToItem(sheet);
  }
  TCustomXNItemInfo* Add(std::string text, const std::string& cls, TXnItemParaState state) {
    auto item = std::make_unique<TXNTextItemInfo>(&data);
    item->FItemParaState = state;
    if (state == xnipsBR) item->FItemOptions.Include(xnioBR);
    Style(*item, cls);
    return data.AddItem(std::move(text), std::move(item));
  }
};

// One row of a script table.
struct ScriptRow {
  const char* name;
  std::function<void(ScriptDoc&)> setup;  // builds, then Ready() or Select()
  std::function<void(TXNEditXNData&)> op;
  const char* shape;
  const char* caret;
  int beeps;
};

inline void RunScriptRows(const std::vector<ScriptRow>& rows) {
  for (const ScriptRow& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptDoc d;
    row.setup(d);
    row.op(d.data);
    EXPECT_EQ(d.Shape(), row.shape);
    EXPECT_EQ(d.Caret(), row.caret);
    EXPECT_EQ(d.beeps, row.beeps);
    d.Check();
  }
}

// One long paragraph of short styled runs, as the paste cost tests paste
// it into a line: its lines wrap at a run's trimmed blank, inside a run,
// after one character or at a picture, so that whatever walks a line or the
// paragraph per pasted run shows.
struct RunsShape {
  const char* name;
  std::vector<std::string> runs;  // cycled through, the classes alternating
  bool pictures;                  // a picture after every other run
};

inline std::vector<RunsShape> RunsShapes() {
  return {
      {"a blank at the end", {"w "}, false},
      {"a blank at the end, pictures between", {"w "}, true},
      {"a blank at the start", {" w"}, false},
      {"a longer run with a blank at the start", {" word"}, false},
      {"a blank at the start, pictures between", {" w"}, true},
      {"no blank", {"word"}, false},
      {"single characters", {"s", "i", "t", "e", " "}, false},
  };
}

// The paragraph of `runs` runs of `shape`, stored, with its item count.
struct StoredRuns {
  std::string xnf;
  int items = 0;
};

inline StoredRuns StoreRuns(const RunsShape& shape, int runs) {
  ScriptDoc source;
  source.P(shape.runs[0]);
  for (int r = 1; r < runs; ++r) {
    source.Span(shape.runs[static_cast<size_t>(r) % shape.runs.size()], r % 2 ? "b" : "");
    if (shape.pictures && r % 2) source.Picture(40, 12);
  }
  source.Ready();
  StoredRuns stored;
  EXPECT_TRUE(source.data.SaveXNFToStream(stored.xnf, clWhite, nullptr, nullptr, false));
  stored.items = source.data.GetItemCount();
  return stored;
}

}  // namespace lumen::edit_testing
