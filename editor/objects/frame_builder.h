#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"

class QFormLayout;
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

  // Modifiers for the tables' one-line rows.
  TXnFrameField AsHex() const { auto f = *this; f.Hex = true; return f; }
  TXnFrameField ShowDefaultWhenEmpty() const { auto f = *this; f.EmptyShowsDefault = true; return f; }
  TXnFrameField ShowDefaultWhenZero() const { auto f = *this; f.ZeroShowsDefault = true; return f; }
  TXnFrameField Leave(TXnOutOfRange rule) const { auto f = *this; f.OutOfRange = rule; return f; }
  TXnFrameField WithType(TXnDMFType type) const { auto f = *this; f.Type = type; return f; }
  TXnFrameField WithItems(std::vector<std::string> items) const { auto f = *this; f.Items = std::move(items); return f; }
};

// Rows by kind: a text (kEdit, kPassword, kMemo, kTextList, kCode), a list
// stored by index, a check box, a number.
TXnFrameField TextRow(std::string tag, TXnFieldControl control, std::string name, std::string caption,
                      std::string def = "");
TXnFrameField ListRow(std::string tag, std::string name, std::string caption, std::vector<std::string> items,
                      int def);
TXnFrameField CheckRow(std::string tag, std::string name, std::string caption, bool def);
TXnFrameField SpinRow(std::string tag, std::string name, std::string caption, int min, int max, int def);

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

  // Picture rows: choosing (the current id in, the chosen id out) and
  // showing a picture object. Set before Build.
  std::function<int(int current)> PickPicture;
  std::function<void(int id, class TXnPictureView& view)> LoadPicture;

  // Adds one labelled control per row to `form`; `changed` gets the row's
  // index whenever the user changes that control.
  void Build(QFormLayout& form, std::function<void(int row)> changed);

  int Count() const { return static_cast<int>(fields_.size()); }
  const TXnFrameField& Field(int row) const { return fields_[static_cast<size_t>(row)]; }
  QWidget* Control(int row) const { return controls_[static_cast<size_t>(row)]; }
  QWidget* Label(int row) const { return labels_[static_cast<size_t>(row)]; }
  int RowOf(const std::string& tag) const;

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
  bool showing_ = false;  // controls are being set by the program
};

// Editor lines (separated by "\n") as stored: each followed by CR LF; an
// empty text stays empty. And back: CR LF or LF separated lines, the last
// break dropped.
std::string LinesToStored(const QString& text);
QString StoredToLines(const std::string& stored);

}  // namespace lumen
