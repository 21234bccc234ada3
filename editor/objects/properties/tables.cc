/*
 * Describes the rows of the table, rule, cell and counter pages, fills them from the items and
 * writes them back. Rows are found by their tag, and values pass through the controls as text.
 * Rules and counters are handed to the editor's insert or replace calls, while tables and cells
 * are changed directly inside one undo group, with sizes and colours written only where they
 * differ. For several cells, TXnCellChoice::Show blanks what they do not share and records what
 * each row shows; Commit compares against that record, so Show must come first.
 */
#include "editor/objects/properties/tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "editor/objects/widgets/shared_widgets.h"
#include "foundation/text_helpers.h"
#include "richtext/edit/vellum_edit.h"
#include "foundation/field_language.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_style.h"
#include "richtext/model/item_info.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/grid.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/undo/list.h"

namespace lumen {
namespace {

TXnFrameField Edit(std::string tag, std::string name, std::string caption) {
  return TextRow(std::move(tag), TXnFieldControl::kEdit, std::move(name), std::move(caption));
}
// A number typed as text: the field takes digits only, since anything else
// would be stored as the default. Empty stays allowed (no value: mixed
// cells are left as they are).
TXnFrameField NumberEdit(std::string tag, std::string name, std::string caption) {
  return Edit(std::move(tag), std::move(name), std::move(caption)).WithType(xndmfInteger);
}
TXnFrameField Color(std::string tag, std::string name, std::string caption) {
  return TextRow(std::move(tag), TXnFieldControl::kColor, std::move(name), std::move(caption));
}
// The row holds a picture id as text. The commit functions raise a negative id to 0, the default
// here.
TXnFrameField Picture(std::string tag, std::string name, std::string caption) {
  TXnFrameField f = TextRow(std::move(tag), TXnFieldControl::kPicture, std::move(name), std::move(caption), "0");
  f.Type = xndmfInteger;
  return f;
}
// A chooser that may show no entry (-1).
TXnFrameField Choice(std::string tag, std::string name, std::string caption, std::vector<std::string> items,
                     int def = -1) {
  return ListRow(std::move(tag), std::move(name), std::move(caption), std::move(items), def)
      .Leave(TXnOutOfRange::kNone);
}

// The position in this list is the stored counter type: XnCommitCounter casts the index and
// XnRuleCounterValue gives the number back. Adding or moving an entry must go along with
// TXnCounterType.
const std::vector<std::string> kCounterTypes = {
    "Incoming Traffic (Last Hour)", "Incoming Traffic (Last Day)", "Incoming Traffic (Last Mount)",
    "Incoming Traffic (Last Year)", "Outgoing Traffic (Last Hour)", "Outgoing Traffic (Last Day)",
    "Outgoing Traffic (Last Mount)", "Outgoing Traffic (Last Year)", "Total Traffic (Last Hour)",
    "Total Traffic (Last Day)",     "Total Traffic (Last Mount)",    "Total Traffic (Last Year)",
    "Visits (Last Hour)",           "Visits (Last Day)",             "Visits (Last Mount)",
    "Visits (Last Year)",           "Visits (Total)"};

// The order of the size type choosers: the table page lists percent first,
// the cell page pixels first.
struct SizeTypes {
  int Pixels;
  int Percent;
};
// These must match the "widthtype" and "heighttype" lists in TableFields and CellFields. If the
// entries are swapped there but not here, pixels are stored as percentages.
constexpr SizeTypes kTableSizes{1, 0};
constexpr SizeTypes kCellSizes{0, 1};

// -1 means either that no entry is chosen or that the row is not a combo box. Callers must deal
// with it before casting to an enum.
int Index(const TXnFieldControls& c, const char* tag) {
  auto* box = qobject_cast<QComboBox*>(c.Control(c.RowOf(tag)));
  return box == nullptr ? -1 : box->currentIndex();
}
// No value for a text that is not an integer. Each caller picks its own fallback: the table takes
// 1 for padding and 2 for spacing, while the cells leave their size alone.
std::optional<int> Number(const TXnFieldControls& c, const char* tag) {
  return ParseInteger(TrimBlanksAndControls(c.Text(c.RowOf(tag))));
}
TColor ColorOf(const TXnFieldControls& c, const char* tag) { return XnColorOfRow(c, c.RowOf(tag)); }
QCheckBox* Check(const TXnFieldControls& c, const char* tag) {
  return qobject_cast<QCheckBox*>(c.Control(c.RowOf(tag)));
}
void Set(TXnFieldControls& c, const char* tag, const std::string& text) { c.SetText(c.RowOf(tag), text); }
// Choosers are set this way too: the number is the entry's index, and -1 shows none.
void Set(TXnFieldControls& c, const char* tag, int n) { Set(c, tag, std::to_string(n)); }

// A stored size (pixels above 0, percent below, 0 not set) into its value
// edit and type chooser; not set shows an empty value and no type.
void ShowSize(TXnFieldControls& c, const char* value, const char* type, int size, SizeTypes types) {
  // On the table page a size of -50 shows "50" with entry 0 (Percent), and 200 shows "200" with
  // entry 1 (Pixels).
  Set(c, value, size == 0 ? std::string() : std::to_string(size < 0 ? -size : size));
  Set(c, type, size == 0 ? -1 : (size > 0 ? types.Pixels : types.Percent));
}

// What a row shows, the three states of a check box included.
std::string State(const TXnFieldControls& c, int row) {
  // "mixed" must differ from both plain states, because TXnCellChoice::Commit tests for that word
  // to leave the cells as they are.
  if (auto* check = qobject_cast<QCheckBox*>(c.Control(row))) {
    switch (check->checkState()) {
      case Qt::PartiallyChecked: return "mixed";
      case Qt::Checked: return "true";
      default: return "false";
    }
  }
  return c.Text(row);
}

// One undo group of the editor for everything done inside.
template <typename F>
void InOneGroup(TCustomXnVellumEdit& ed, F&& body) {
  ed.BeginUndoGroup(xnutModifyItem);
  ed.SetUndoGroupMode(true);
  try {
    body();
  } catch (...) {
    ed.SetUndoGroupMode(false);
    throw;
  }
  ed.SetUndoGroupMode(false);
  // A commit that changed nothing leaves no step for Undo to spend.
  ed.EditData().UndoList.PopIfEmpty();
}

// A named table property, written (and recorded for undo) only when it
// changes.
void SetTableProperty(TXNTableItemInfo& t, std::string_view name, int value) {
  if (t.GetIntProperty(name) == value) return;
  // Both flags are looked up by the property's name and passed on, so a caller gives just name and
  // value.
  bool size = false, width = false;
  TXNTableItemInfo::GetPropertyFlags(name, size, width);
  t.SetProperty(name, value, size, width);
}

}  // namespace

// XnShowTable and XnCommitTable find the rows by these tags, so a renamed tag must change there as
// well. The chooser beside a size has to be called after it with "type" added, since XnSizeCleared
// builds the tag that way.
std::vector<TXnFrameField> TableFields() {
  return {
      NumberEdit("width", "SEWidth22", "Width"),
      Choice("widthtype", "CBWidthType22", "Width Type", {"Percent", "Pixels"}),
      NumberEdit("height", "SEHeight22", "Height"),
      Choice("heighttype", "CBHeightType22", "Height Type", {"Percent", "Pixels"}),
      ListRow("align", "CBAlign22", "Align", {"Default", "Left", "Center", "Rignt"}, 0).Leave(TXnOutOfRange::kNone),
      SpinRow("border", "SEBorder22", "Border", 0, 10000, 1),
      NumberEdit("padding", "SEPadding22", "Padding"),
      NumberEdit("spacing", "SESpacing22", "Spacing"),
      Color("color", "CBColor22", "Bg Color"),
      Color("bordercolor", "CBBorderColor22", "Border Color"),
      SpinRow("rows", "SERows22", "Rows", 1, 10000, 1),
      SpinRow("cols", "SECols22", "Cols", 1, 10000, 1),
      Picture("bgimage", "ImgBkg22", "Bkg Image"),
  };
}

// The entries of "align" and "measure" stand in the order of the stored values, but "measure" is
// counted from 0 here and from 1 in the item.
std::vector<TXnFrameField> RuleFields() {
  return {
      Edit("anchor", "LEAnchor23", "Anchor"),
      SpinRow("linewidth", "SELineWidth23", "Line Width", 0, 10000, 100),
      SpinRow("lineheight", "SELineHeight23", "Line Height", 0, 1000, 2),
      ListRow("measure", "CBMeasure23", "Measure", {"pixels", "%"}, 0),
      ListRow("align", "CBAlign23", "Alignment", {"Default", "Left", "Center", "Right"}, 0),
      CheckRow("noshade", "ChBoxNoShade23", "No Shade", false),
      Color("color", "CBColor23", "Bg Color"),
  };
}

// "valign" lists its entries in the order of the stored values. "halign" does not, and goes
// through XnIndexOfCellHAlign and XnCellHAlignOfIndex.
std::vector<TXnFrameField> CellFields() {
  return {
      Choice("halign", "CBHorzontal24", "Horzontal", {"Default", "Left", "Center", "Right"}),
      Choice("valign", "CBVertical24", "Vertical", {"Default", "Top", "Middle", "Bottom", "Baseline"}),
      CheckRow("nowrap", "ChBoxNoWrap24", "No Wrap", false),
      CheckRow("header", "ChBoxHeader24", "Header", false),
      NumberEdit("width", "SEWidth24", "Width"),
      Choice("widthtype", "CBWidthType24", "Width Type", {"Pixels", "Percent"}),
      NumberEdit("height", "SEHeight24", "Height"),
      Choice("heighttype", "CBHeightType24", "Height Type", {"Pixels", "Percent"}),
      Color("color", "CBColor24", "Bg Color"),
      Color("bordercolor", "CBBorderColor24", "Border Color"),
      Picture("bgimage", "ImgBkg24", "Bkg Image"),
  };
}

// Starts with no entry chosen, so a type must be picked before XnCommitCounter does anything.
std::vector<TXnFrameField> CounterFields() {
  return {Choice("countertype", "CBoxCounterType28", "Counter Field Type:", kCounterTypes)};
}

// Gives the text a row shows for a stored item. An unknown tag or an item of another kind gives an
// empty string.
std::string XnRuleCounterValue(const TCustomXNItemInfo& item, const std::string& tag) {
  if (const auto* rule = dynamic_cast<const TXNBreakItemInfo*>(&item)) {
    if (tag == "linewidth") return std::to_string(rule->FLineWidth);
    if (tag == "lineheight") return std::to_string(rule->FLineHeight);
    // The stored measure is one above the index: 1 shows entry 0 (pixels), 2 shows entry 1 (%).
    // XnCommitRule adds the one back.
    if (tag == "measure") return std::to_string(static_cast<int>(rule->FLWMeasure) - 1);
    if (tag == "align") return std::to_string(static_cast<int>(rule->FRuleHAlign));
    if (tag == "noshade") return rule->FNoShade ? "true" : "false";
    // Written as a signed number, which XnColorOfRow turns back into the same 32 bits.
    if (tag == "color") return std::to_string(static_cast<int32_t>(rule->FColor));
  }
  if (const auto* counter = dynamic_cast<const TXnCounterItemInfo*>(&item)) {
    if (tag == "countertype") return std::to_string(static_cast<int>(counter->FCounterType));
  }
  return std::string();
}

// All rows are read first, so inserting a rule and replacing the current one hand over the same
// values. An empty number counts as 0.
void XnCommitRule(const TXnFieldControls& c, TCustomXnVellumEdit& ed, bool insert, const TXnFieldStyle* style) {
  const std::string anchor = c.Text(c.RowOf("anchor"));
  const int width = Number(c, "linewidth").value_or(0);
  const int height = Number(c, "lineheight").value_or(0);
  const auto align = static_cast<TXnHAlign>(std::max(0, Index(c, "align")));
  // Without a choice the first entry counts: -1 is raised to 0 and stored as 1. Entry 1 (%) is
  // stored as 2.
  const auto measure = static_cast<TXnHTMLMeasure>(std::max(0, Index(c, "measure")) + 1);
  const bool no_shade = c.Text(c.RowOf("noshade")) == "true";
  const TColor color = ColorOf(c, "color");
  if (insert) {
    ed.InsertBreak("", anchor, width, height, align, measure, no_shade, color, style);
  } else {
    ed.SetCurrentBreakInfo("", anchor, width, height, align, measure, no_shade, color, style);
  }
}

void XnCommitCounter(const TXnFieldControls& c, TCustomXnVellumEdit& ed, bool insert, const TXnFieldStyle* style,
                     const TXnFieldLang* lang, const TXnFieldHtmlEvents* events) {
  const int index = Index(c, "countertype");
  if (index < 0) return;  // OK stays disabled without a type
  const auto type = static_cast<TXnCounterType>(index);
  if (insert) {
    ed.InsertCounterInfo("", style, lang, events, type);
  } else {
    ed.SetCurrentCounterInfo("", style, lang, events, type);
  }
}

// A row number below 0, as for a tag the page does not have, gives clNone instead of reading a
// control.
TColor XnColorOfRow(const TXnFieldControls& c, int row) {
  if (row < 0) return clNone;
  const std::string text = c.Text(row);
  // 64 bits hold both ways of writing a 32-bit colour: "-1" and "4294967295" give the same value.
  int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be the number. An empty text, "12x" or a leading blank gives clNone, and
  // so does a number outside 32 bits.
  if (error != std::errc() || end != text.data() + text.size() || n < INT32_MIN || n > UINT32_MAX) return clNone;
  return static_cast<TColor>(static_cast<uint32_t>(n));
}

// The chooser has "Default" first, the stored value has it last: indexes 0, 1, 2, 3 become 3, 0,
// 1, 2. The index must not be negative, since -1 would come out as 2 (Right); Commit tests for
// that first.
int XnCellHAlignOfIndex(int index) { return (index + 3) % 4; }
// The way back: a stored 3 shows entry 0 (Default), a stored 0 shows entry 1 (Left).
int XnIndexOfCellHAlign(int value) { return (value + 1) % 4; }

void XnShowTable(TXnFieldControls& c, const TXNTableItemInfo& t) {
  ShowSize(c, "width", "widthtype", t.FBestWidth, kTableSizes);
  ShowSize(c, "height", "heighttype", t.FBestHeight, kTableSizes);
  // The cast picks the integer overload of Set and keeps the 32 bits, so a colour with its top bit
  // set is shown as a negative number.
  Set(c, "color", static_cast<int32_t>(t.FColor));
  Set(c, "bordercolor", static_cast<int32_t>(t.FBorderColor));
  Set(c, "padding", t.FCellPadding);
  Set(c, "spacing", t.FCellSpacing);
  Set(c, "border", t.FBorderWidth);
  Set(c, "rows", t.Rows().Count());
  Set(c, "cols", t.Rows().GetColCount());
  // The stored alignment serves as the index, so the "align" entries in TableFields must keep the
  // order of TXnHAlign.
  Set(c, "align", static_cast<int>(t.FHAlign));
  Set(c, "bgimage", t.FBgImageId);
}

void XnCommitTable(const TXnFieldControls& c, TXNTableItemInfo& t, TCustomXnVellumEdit& ed,
                   const TXnFieldStyle* style, const TXnFieldLang* lang, const TXnFieldHtmlEvents* events) {
  // A size without type is not set; a percentage left empty neither.
  auto size = [&c](const char* value, const char* type) {
    // "50" with Percent gives -50, "200" with Pixels gives 200, and any number with no type gives
    // 0.
    const int kind = Index(c, type);
    const int n = Number(c, value).value_or(0);
    if (kind == kTableSizes.Percent) return -n;
    if (kind == kTableSizes.Pixels) return n;
    return 0;
  };
  InOneGroup(ed, [&] {
    SetTableProperty(t, "BestWidth", size("width", "widthtype"));
    SetTableProperty(t, "BestHeight", size("height", "heighttype"));
    // An empty border web colour is the text colour, an empty background
    // none.
    const TColor border = ColorOf(c, "bordercolor");
    const TColor border_color = border == clNone ? clWindowText : border;
    // The colour is compared with both the table's and the cells' border, so a difference in
    // either one is enough to set it.
    if (t.FBorderColor != border_color || t.FCellBorderColor != border_color) t.SetBorderColor(border_color);
    const TColor color = ColorOf(c, "color");
    if (t.FColor != color) t.SetColor(color);
    // An empty padding becomes 1, an empty spacing 2 and an empty border width 0.
    const int padding = Number(c, "padding").value_or(1);
    if (t.FCellPadding != padding) t.SetCellPadding(padding);
    const int spacing = Number(c, "spacing").value_or(2);
    if (t.FCellSpacing != spacing) t.SetCellSpacing(spacing);
    const int border_width = Number(c, "border").value_or(0);
    if (t.FBorderWidth != border_width) t.SetBorderWidth(border_width);

    TXnFieldStyle new_style = t.FFieldStyle;
    // Cleared before the copy, so a null `style` hands over an empty style and not the table's old
    // one.
    new_style.Clear();
    if (style != nullptr) new_style.AssignFromSource(style);
    TXnFieldLang new_lang;
    if (lang != nullptr) new_lang.AssignFromSource(lang);
    TXnFieldHtmlEvents new_events;
    new_events.AssignFromSource(events);
    t.SetFieldAttributes(new_style, new_lang, new_events);

    // A table keeps at least one row and one column, whatever was typed.
    const int rows = std::max(1, Number(c, "rows").value_or(1));
    const int have_rows = t.Rows().Count();
    if (rows < have_rows) {
      // Rows go from the end: with 5 rows and 3 wanted, this deletes 2 starting at index 3.
      t.DeleteRows(rows, have_rows - rows, true);
    } else if (rows > have_rows && have_rows > 0) {
      // Rows are added after the last one: with 2 rows and 5 wanted, the call is InsertRows(2, 3,
      // 1, false). A table without rows is skipped, because it has no last row whose index could
      // be passed.
      t.InsertRows(have_rows, rows - have_rows, have_rows - 1, false);
    }
    const int cols = std::max(1, Number(c, "cols").value_or(1));
    // Counted after the rows have changed. The same rules then hold for columns: the surplus goes
    // from the right, and new ones come after the last.
    const int have_cols = t.Rows().GetColCount();
    if (cols < have_cols) {
      t.DeleteCols(cols, have_cols - cols, true);
    } else if (cols > have_cols && have_cols > 0) {
      t.InsertCols(have_cols, cols - have_cols, have_cols - 1, false);
    }

    const int align = Index(c, "align");
    const auto halign = static_cast<TXnHAlign>(align < 0 ? 0 : align);
    if (t.FHAlign != halign) t.SetHAlign(halign);
    // Needs a document with a style sheet; without either the step is left out. It follows the
    // alignment, so it works with the new value.
    if (TCustomXNData* doc = t.GetDocument()) {
      if (TXNRStyle* sheet = doc->GetXNStyle()) t.SetFullLineParaNo(sheet);
    }
    // An empty or negative id is stored as 0.
    SetTableProperty(t, "BgImageId", std::max(0, Number(c, "bgimage").value_or(0)));
  });
  // Told once, after the undo group is closed, and not at all when a step inside it threw.
  t.Changed();
}

// Runs a command as soon as the user picks an alignment instead of waiting for OK. It may be
// called for a change in any row and ignores the others.
void XnCellVAlignChosen(const TXnFieldControls& c, int row, const std::function<void(const char*)>& run) {
  if (row != c.RowOf("valign")) return;
  static const char* const kCommands[] = {"XNActionTableCellVAlignDefault1", "XNActionTableCellVAlignTop1",
                                          "XNActionTableCellVAlignMiddle1", "XNActionTableCellVAlignBottom1"};
  // The entries and kCommands share their order, so entry 2 (Middle) runs the third command. The
  // list has four commands, so the test below also keeps the index inside it; no choice runs the
  // default one.
  const int index = Index(c, "valign");
  if (index >= 4) return;  // "Baseline" is written on OK only
  run(kCommands[index < 0 ? 0 : index]);
}

// The colour shown is the one XnCommitTable stores for an empty border colour. A page without a
// colour pair in that row is left alone.
void XnTableBorderDefault(TXnFieldControls& c) {
  if (auto* pair = dynamic_cast<TXnColorPair*>(c.Control(c.RowOf("bordercolor"))))
    pair->SetDefault(static_cast<TXnColor>(clWindowText));
}

// Keeps a size and its type together: emptying "height" sets "heighttype" to no entry.
// XnCommitTable then stores 0 (not set), while TXnCellChoice::Commit leaves the cells' size as it
// was.
void XnSizeCleared(TXnFieldControls& c, int row) {
  const std::string& tag = c.Field(row).Tag;
  if (tag != "width" && tag != "height") return;
  const int type = c.RowOf(tag + "type");
  if (type >= 0 && TrimBlanksAndControls(c.Text(row)).empty()) c.SetText(type, "-1");
}

// Collects the selected cells and the one being edited, row by row. `places` gets the position of
// each cell at the same index as the result; it is added to, not emptied, so pass an empty one.
std::vector<TXNTableCellData*> XnCellsTakingPart(TXNTableItemInfo& t, std::vector<std::pair<int, int>>* places) {
  std::vector<TXNTableCellData*> out;
  int edited_row = -1, edited_col = -1;
  // Without an edited cell both numbers go back to -1, which no position in the loop can match.
  if (t.GetEditedCell(edited_row, edited_col) == nullptr) edited_row = edited_col = -1;
  for (int r = 0; r < t.Rows().Count(); ++r) {
    const TXNTableRow* row = t.Rows().Get(r);
    for (int col = 0; col < row->Count(); ++col) {
      TXNTableCellData* cell = row->Get(col);
      if (cell == nullptr) continue;  // covered by a merged cell
      if (!t.IsCellSelected(r, col) && !(r == edited_row && col == edited_col)) continue;
      out.push_back(cell);
      if (places != nullptr) places->emplace_back(r, col);
    }
  }
  return out;
}

bool TXnCellChoice::Show(TXnFieldControls& c, TXNTableItemInfo& t, TXnFieldStyle* style) {
  cells_.clear();
  style_mixed_ = picture_mixed_ = false;
  c.ShowDefaults();
  // The third state lets the user click back to "mixed" after trying another one, and Commit then
  // leaves the cells as they are.
  for (const char* tag : {"nowrap", "header"}) {
    if (QCheckBox* box = Check(c, tag)) box->setTristate(true);
  }
  std::vector<std::pair<int, int>> places;
  const std::vector<TXNTableCellData*> cells = XnCellsTakingPart(t, &places);
  for (const auto& [row, col] : places) cells_.push_back({row, col});
  // With no cell the rows stay at their defaults. They are recorded all the same, so that shown_
  // does not keep the state of an earlier showing.
  if (cells.empty()) {
    shown_.clear();
    for (int row = 0; row < c.Count(); ++row) shown_.push_back(State(c, row));
    return false;
  }
  // The first cell fills every row; the loop below then blanks the rows in which another cell
  // differs.
  const TXNTableCellData& first = *cells.front();
  ShowSize(c, "width", "widthtype", first.FBestWidth, kCellSizes);
  ShowSize(c, "height", "heighttype", first.FBestHeight, kCellSizes);
  Set(c, "nowrap", first.FCellNoWrap ? "true" : "false");
  Set(c, "header", first.FCellHeader ? "true" : "false");
  Set(c, "color", static_cast<int32_t>(first.FColor));
  Set(c, "bordercolor", static_cast<int32_t>(first.FBorderColor));
  Set(c, "valign", static_cast<int>(first.FVAlign));
  Set(c, "halign", XnIndexOfCellHAlign(first.FHAlign));
  Set(c, "bgimage", first.FBgImageId);
  const TXnFieldStyle first_style = first.FieldStyle();
  if (style != nullptr) style->AssignFromSource(&first_style);
  // Comparing with the first cell is enough: if all equal it, they equal each other. For widths
  // 100, 100 and -50 the third cell empties both the value and its type.
  for (size_t i = 1; i < cells.size(); ++i) {
    const TXNTableCellData& cur = *cells[i];
    if (cur.FBestWidth != first.FBestWidth) {
      Set(c, "width", "");
      Set(c, "widthtype", -1);
    }
    if (cur.FBestHeight != first.FBestHeight) {
      Set(c, "height", "");
      Set(c, "heighttype", -1);
    }
    if (cur.FColor != first.FColor) Set(c, "color", static_cast<int32_t>(clNone));
    if (cur.FBorderColor != first.FBorderColor) Set(c, "bordercolor", static_cast<int32_t>(clNone));
    if (cur.FVAlign != first.FVAlign) Set(c, "valign", -1);
    if (cur.FHAlign != first.FHAlign) Set(c, "halign", -1);
    if (cur.FCellNoWrap != first.FCellNoWrap) Check(c, "nowrap")->setCheckState(Qt::PartiallyChecked);
    if (cur.FCellHeader != first.FCellHeader) Check(c, "header")->setCheckState(Qt::PartiallyChecked);
    if (cur.FBgImageId != first.FBgImageId) {
      // Remembered apart from the row, since Commit needs to tell a mixed picture left alone from
      // a shared one that was removed.
      picture_mixed_ = true;
      Set(c, "bgimage", -1);
    }
    // Here only the difference is noted. The dialog asks for it through StyleMixed and empties the
    // class, id and title itself.
    if (!cur.FieldStyle().IsSuchStyle(first_style)) style_mixed_ = true;
  }
  // Taken last, after the blanking, and read back from the controls. A value that a control writes
  // in its own way therefore does not count as changed later.
  shown_.clear();
  for (int row = 0; row < c.Count(); ++row) shown_.push_back(State(c, row));
  return true;
}

void TXnCellChoice::Commit(const TXnFieldControls& c, TXNTableItemInfo& t, TCustomXnVellumEdit& ed,
                           const TXnFieldStyle* style) const {
  // A row the page lacks, or one that was never recorded, counts as unchanged.
  auto changed = [&](const char* tag) {
    const int row = c.RowOf(tag);
    return row >= 0 && static_cast<size_t>(row) < shown_.size() && State(c, row) != shown_[static_cast<size_t>(row)];
  };
  // A size typed: empty is left as it was; a percentage is at most 100.
  auto size = [&](const char* value, const char* type) -> std::optional<int> {
    const std::optional<int> n = Number(c, value);
    if (!n) return std::nullopt;
    // 150 percent is stored as -100. A number without a type counts as pixels, unlike on the table
    // page, where it means not set.
    if (Index(c, type) == kCellSizes.Percent) return -std::min(*n, 100);
    return *n;
  };
  // A change in either half is enough: switching "50" from Pixels to Percent leaves the text alone
  // but stores -50. With neither changed there is no value, and the cells keep their own sizes.
  const std::optional<int> width =
      changed("width") || changed("widthtype") ? size("width", "widthtype") : std::nullopt;
  const std::optional<int> height =
      changed("height") || changed("heighttype") ? size("height", "heighttype") : std::nullopt;
  // A flag beside each colour rather than an optional colour: GCC 12 reads
  // the optional's value as maybe unset once the loop below is inlined.
  const bool set_color = changed("color");
  // A mixed colour shows the same as clNone, so the colour itself cannot tell whether the user set
  // it; only the comparison with the recorded text can.
  const bool set_border = changed("bordercolor");
  const TColor color = set_color ? ColorOf(c, "color") : TColor{};
  const TColor border = set_border ? ColorOf(c, "bordercolor") : TColor{};
  // The rows from here on need no such comparison. Their mixed state has its own value (-1 or
  // "mixed"), and an untouched shared value equals what each cell already holds.
  const int valign = Index(c, "valign");
  const int halign_index = Index(c, "halign");
  const std::string nowrap = State(c, c.RowOf("nowrap"));
  const std::string header = State(c, c.RowOf("header"));
  const int picture = Number(c, "bgimage").value_or(-1);
  // A mixed picture is kept until an id of 0 or more is given; that id then goes to all the cells.
  const bool keep_picture = picture_mixed_ && picture < 0;
  // Cells whose styles differed keep them unless a class, id or title was
  // given for all of them.
  const bool keep_style = style == nullptr || (style_mixed_ && style->FStyleClassName.empty() &&
                                               style->FId.empty() && style->FTitle.empty());

  std::vector<std::pair<int, int>> places;
  // The cells are looked up again, so the values go to those selected or edited now. `places`
  // supplies the row and column that the table's setters ask for.
  const std::vector<TXNTableCellData*> cells = XnCellsTakingPart(t, &places);
  InOneGroup(ed, [&] {
    for (size_t i = 0; i < cells.size(); ++i) {
      TXNTableCellData& cell = *cells[i];
      const int r = places[i].first, col = places[i].second;
      // Tested per cell: with widths of 100 and 200 and "200" typed, only the first cell is
      // written.
      if (width && cell.FBestWidth != *width) t.SetCellBestWidth(*width, r, col);
      if (height && cell.FBestHeight != *height) t.SetCellBestHeight(*height, r, col);
      if (set_color && cell.FColor != color) t.SetCellColor(color, r, col);
      if (set_border && cell.FBorderColor != border) t.SetCellBorderColor(border, r, col);
      if (valign >= 0 && cell.FVAlign != valign) t.SetCellVAlign(static_cast<TXNCellVAlign>(valign), r, col);
      if (halign_index >= 0) {
        // The index is known to be 0 to 3 here, which the conversion needs; entry 0 (Default)
        // becomes 3.
        const auto h = static_cast<TXNCellHAlign>(XnCellHAlignOfIndex(halign_index));
        if (cell.FHAlign != h) t.SetCellHAlign(h, r, col);
      }
      if (nowrap != "mixed" && cell.FCellNoWrap != (nowrap == "true")) t.SetCellNoWrap(nowrap == "true", r, col);
      if (header != "mixed" && cell.FCellHeader != (header == "true")) t.SetCellHeader(header == "true", r, col);
      // A picture the cells shared and that now reads as negative or empty is stored as 0.
      if (!keep_picture && cell.FBgImageId != std::max(0, picture)) t.SetCellBgImageId(std::max(0, picture), r, col);
      if (!keep_style) {
        // Each cell gets its own copy to change, and the result is set through the table like the
        // other values.
        TXnFieldStyle new_style = cell.FieldStyle();
        new_style.AssignFromSource(style);
        t.SetCellFieldStyle(new_style, r, col);
      }
    }
  });
  t.Changed();
}

}  // namespace lumen
