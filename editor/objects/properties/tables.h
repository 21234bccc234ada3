#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/objects/builder/frame_builder.h"
#include "platform/canvas/canvas_types.h"

namespace lumen {

class TCustomXNItemInfo;
class TCustomXnVellumEdit;
class TXNTableItemInfo;
class TXNTableCellData;
class TXnFieldHtmlEvents;
class TXnFieldLang;
class TXnFieldStyle;

// The rows of the property dialog's table, rule, cell and counter pages.
std::vector<TXnFrameField> TableFields();
std::vector<TXnFrameField> RuleFields();
std::vector<TXnFrameField> CellFields();
std::vector<TXnFrameField> CounterFields();

// The value a rule or counter row shows for `item`; "" for other tags.
std::string XnRuleCounterValue(const TCustomXNItemInfo& item, const std::string& tag);

// Inserts (or, with insert false, replaces at the caret) the rule or the
// counter the page's rows describe.
void XnCommitRule(const TXnFieldControls& c, TCustomXnVellumEdit& ed, bool insert, const TXnFieldStyle* style);
void XnCommitCounter(const TXnFieldControls& c, TCustomXnVellumEdit& ed, bool insert, const TXnFieldStyle* style,
                     const TXnFieldLang* lang, const TXnFieldHtmlEvents* events);

// The colour a colour row shows. The row holds it unsigned: a system
// colour lies above the signed range and comes back as the same colour.
TColor XnColorOfRow(const TXnFieldControls& c, int row);

// Cell horizontal alignment by chooser index ("Default", "Left", "Center",
// "Right") and back; the stored values put "Default" last.
int XnCellHAlignOfIndex(int index);
int XnIndexOfCellHAlign(int value);

// The whole-table page: shows the table's values in the rows.
void XnShowTable(TXnFieldControls& c, const TXNTableItemInfo& table);
// Writes the rows into the table through its setters, with the style,
// language and events given (null: emptied), as one undo group of `ed`.
void XnCommitTable(const TXnFieldControls& c, TXNTableItemInfo& table, TCustomXnVellumEdit& ed,
                   const TXnFieldStyle* style, const TXnFieldLang* lang, const TXnFieldHtmlEvents* events);

// The cells the cell page edits: the selected cells of a table and the cell
// being edited. Values the cells share are shown; a value on which they
// differ is shown as mixed and is left alone on commit unless the user sets
// it, and then it goes to every cell whose own value differs.
class TXnCellChoice {
 public:
  // Reads the cells of `table` that take part, shows the first one's
  // values (its style into `style`, when given) and marks what differs.
  // False when no cell takes part.
  bool Show(TXnFieldControls& c, TXNTableItemInfo& table, TXnFieldStyle* style);
  // Whether the cells' styles differ (the CSS section then starts empty).
  bool StyleMixed() const { return style_mixed_; }
  int CellCount() const { return static_cast<int>(cells_.size()); }
  // Writes what the user set into the cells, as one undo group of `ed`.
  void Commit(const TXnFieldControls& c, TXNTableItemInfo& table, TCustomXnVellumEdit& ed,
              const TXnFieldStyle* style) const;
  void Clear() { cells_.clear(); }

 private:
  struct Place {
    int Row, Col;
  };
  // What each row showed when the page opened: a row the user left as it
  // was writes nothing.
  std::vector<std::string> shown_;
  std::vector<Place> cells_;
  bool style_mixed_ = false;
  bool picture_mixed_ = false;
};

// The cell page's vertical alignment chosen in `row`: the table command
// that sets it on the cells at once goes to `run` ("Baseline" has none).
void XnCellVAlignChosen(const TXnFieldControls& c, int row, const std::function<void(const char*)>& run);
// The table page's border colour: an empty web colour is the text colour,
// and that colour shows as the default.
void XnTableBorderDefault(TXnFieldControls& c);

// A width or height edit of `row` emptied: its type chooser shows none.
void XnSizeCleared(TXnFieldControls& c, int row);

// Every cell of `table` the cell page works on, in reading order: a cell
// (not a covered slot) that is selected or is the one being edited.
std::vector<TXNTableCellData*> XnCellsTakingPart(TXNTableItemInfo& table, std::vector<std::pair<int, int>>* places);

}  // namespace lumen
