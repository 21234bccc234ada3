#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/controls/list_helpers.h"

class QButtonGroup;
class QHBoxLayout;
class QFormLayout;
class QPushButton;
class QsciScintilla;
class QWidget;

namespace lumen {

// The kinds of control a table row makes.
enum class TXnFieldControl {
  kEdit,      // one line of text
  kPassword,  // one line, shown masked
  kMemo,      // lines, each stored followed by CR LF
  kList,      // a drop-down list; the stored value is the entry's index
  kTextList,  // a drop-down that also takes typed text; the text is stored
  kCheck,     // a check box; "true"/"false"
  kSpin,      // a number between Min and Max
  kCode,      // a code editor; lines as for kMemo
  kColor,     // a colour button and its web-colour text; the colour value
  kPicture,   // a picture object chosen with the picker; its id
  kDate,      // a date picker; the date
  kTime,      // a time picker; the time of day
  kRadio,     // a radio button; "true"/"false". Rows of one named Group
              // exclude each other; neighbouring rows without a Group are
              // one group, where choosing one clears (and reports) the others
  kIdList,    // a list of objects by name; their ids, one a line
  kValues,    // a read-only summary of a list of values; the values as lines
};

// What a loaded value outside Min..Max does to an index or a number.
enum class TXnOutOfRange {
  kClamp,  // the nearest end is shown
  kNone,   // nothing is chosen (lists) / the minimum (numbers)
};

// One row of a frame's table: one stored tag and the control that edits it.
struct TXnFrameField {
  std::string Tag;                // element name in the data string
  TXnDMFType Type = xndmfString;  // how the value is stored
  TXnFieldControl Control = TXnFieldControl::kEdit;
  std::string Name;               // the control's object name ("LELinkText")
  std::string Caption;            // its label; empty: no label
  std::vector<std::string> Items; // entries of kList / kTextList
  int Min = 0, Max = 0;           // range of kList indexes and kSpin numbers
  TXnOutOfRange OutOfRange = TXnOutOfRange::kClamp;
  std::string Default;            // stored form shown by Init
  bool Hex = false;               // stored as upper-case hexadecimal text
  bool EmptyShowsDefault = false; // a stored empty text shows Default
  bool ZeroShowsDefault = false;  // a stored 0 shows Default
  std::string Group;              // kRadio: the buttons of one group exclude each other
  std::string ButtonName;         // a push button beside the control (the frame handles it)
  std::string ButtonCaption;
  std::string Beside;             // tag of an earlier row whose line this control joins
  bool NoStyleEmpty = false;      // a class list's "--NoStyle--" is stored as ""
  std::string Page;               // the tab the control is on; empty: the form
  std::string PickTitle;          // kPicture: the picker's title; empty: "Select Image"

  // Modifiers for the tables' one-line rows.
  TXnFrameField AsHex() const { auto f = *this; f.Hex = true; return f; }
  TXnFrameField ShowDefaultWhenEmpty() const { auto f = *this; f.EmptyShowsDefault = true; return f; }
  TXnFrameField ShowDefaultWhenZero() const { auto f = *this; f.ZeroShowsDefault = true; return f; }
  TXnFrameField Leave(TXnOutOfRange rule) const { auto f = *this; f.OutOfRange = rule; return f; }
  TXnFrameField WithType(TXnDMFType type) const { auto f = *this; f.Type = type; return f; }
  TXnFrameField WithItems(std::vector<std::string> items) const { auto f = *this; f.Items = std::move(items); return f; }
  TXnFrameField NextTo(std::string tag) const { auto f = *this; f.Beside = std::move(tag); return f; }
  TXnFrameField WithButton(std::string name, std::string caption) const {
    auto f = *this;
    f.ButtonName = std::move(name);
    f.ButtonCaption = std::move(caption);
    return f;
  }
  TXnFrameField NoStyleAsEmpty() const { auto f = *this; f.NoStyleEmpty = true; return f; }
  TXnFrameField OnPage(std::string page) const { auto f = *this; f.Page = std::move(page); return f; }
  TXnFrameField PickedAs(std::string title) const { auto f = *this; f.PickTitle = std::move(title); return f; }
};

// Rows by kind: a text (kEdit, kPassword, kMemo, kTextList, kCode), a list
// stored by index, a check box, a number.
TXnFrameField TextRow(std::string tag, TXnFieldControl control, std::string name, std::string caption,
                      std::string def = "");
TXnFrameField ListRow(std::string tag, std::string name, std::string caption, std::vector<std::string> items,
                      int def);
TXnFrameField CheckRow(std::string tag, std::string name, std::string caption, bool def);
TXnFrameField RadioRow(std::string tag, std::string name, std::string caption, bool def);
TXnFrameField SpinRow(std::string tag, std::string name, std::string caption, int min, int max, int def);
// A radio button of `group`, stored as a boolean.
TXnFrameField RadioRow(std::string tag, std::string name, std::string caption, std::string group, bool def);
// A date ("YYYY-MM-DD") or time ("h:mm:ss:ms") picker.
TXnFrameField DateRow(std::string tag, std::string name, std::string caption, std::string def);
TXnFrameField TimeRow(std::string tag, std::string name, std::string caption, std::string def);
// Lines: object ids shown by name (kIdList) or values shown summarised
// (kValues).
TXnFrameField LinesRow(std::string tag, TXnFieldControl control, std::string name, std::string caption);

// Makes the controls of a table and moves values between them and their
// stored form. It knows nothing about frames or databases, so any table of
// tags (a frame's data string, a style's declarations) can use it.
//
// The controls are children of the `form` given to Build and are owned by
// Qt's parent; this object only keeps pointers to them.
class TXnFieldControls {
 public:
  explicit TXnFieldControls(std::vector<TXnFrameField> fields) : fields_(std::move(fields)) {}
  TXnFieldControls(const TXnFieldControls&) = delete;
  TXnFieldControls& operator=(const TXnFieldControls&) = delete;

  // Picture rows: choosing (the current id and the picker's title in, the
  // chosen id out), showing a picture object and "Actual Size" (the row).
  // Set before Build.
  std::function<int(int current, const std::string& title)> PickPicture;
  std::function<void(int id, class TXnPictureView& view)> LoadPicture;
  std::function<void(int row)> ActualSize;
  // Id list rows: the name of each id that still names an object, in the
  // order given; ids of vanished objects are left out.
  std::function<TXnNamedEntries(const std::vector<int>& ids)> NamesOf;

  // Number rows as the editor's own spin edits (TXnSpinEdit) instead of the
  // platform's spin box, as the page-object property dialog shows them.
  // Set before Build.
  bool SpinEdits = false;

  // Adds one labelled control per row to `form`; `changed` gets the row's
  // index whenever the user changes that control.
  void Build(QFormLayout& form, std::function<void(int row)> changed);
  // The same with each row's control put into the form `form_of` gives.
  void Build(const std::function<QFormLayout&(int row)>& form_of, std::function<void(int row)> changed);

  int Count() const { return static_cast<int>(fields_.size()); }
  const TXnFrameField& Field(int row) const { return fields_[static_cast<size_t>(row)]; }
  QWidget* Control(int row) const { return controls_[static_cast<size_t>(row)]; }
  QWidget* Label(int row) const { return labels_[static_cast<size_t>(row)]; }
  int RowOf(const std::string& tag) const;
  // The row's push button (WithButton), else null.
  QPushButton* Button(int row) const { return buttons_[static_cast<size_t>(row)]; }
  // The exclusive group of kRadio rows named `group`, else null; a frame
  // may add a button of its own to it.
  QButtonGroup* Group(const std::string& group) const;

  // Id list rows: the entries shown (name, id) and their replacement.
  TXnNamedEntries Entries(int row) const;
  void SetEntries(int row, const TXnNamedEntries& entries);
  // Values rows: the values held; their replacement (the summary follows).
  std::vector<std::string> Values(int row) const;
  void SetValues(int row, const std::vector<std::string>& values);

  // Shows a stored value in the row's control (hex decoded, range rule
  // applied) without reporting a change.
  void Show(int row, const TXnDFMValue& stored);
  // The row's stored form of what its control shows (hex encoded).
  TXnDFMValue Value(int row) const;
  // Every control back to its row's default, without reporting changes.
  void ShowDefaults();

  // The text a control shows, in site bytes; for lists the entry text.
  std::string Text(int row) const;
  void SetText(int row, const std::string& text);

 private:
  std::vector<TXnFrameField> fields_;
  std::vector<QWidget*> controls_;
  std::vector<QWidget*> labels_;
  std::vector<QPushButton*> buttons_;
  std::vector<QHBoxLayout*> lines_;  // rows that hold more than their control
  std::vector<std::pair<std::string, QButtonGroup*>> groups_;
  bool showing_ = false;  // controls are being set by the program
};

// Editor lines (separated by "\n") as stored: each followed by CR LF; an
// empty text stays empty. And back: CR LF or LF separated lines, the last
// break dropped.
std::string LinesToStored(const QString& text);
// A code editor with JavaScript highlighting in the editor's mono face and
// line numbers, as the code rows and the event handlers use it.
QsciScintilla* XnMakeCodeEditor();
QString StoredToLines(const std::string& stored);
// What a values row shows: the value when there is one, "" for none,
// "[" + count + "]" for more.
std::string ValuesSummary(const std::vector<std::string>& values);

}  // namespace lumen
