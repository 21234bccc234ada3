/*
 * Turns a table of field descriptions into Qt controls and moves values between those controls and
 * their stored text. The row helpers fill in descriptions, and Build makes one control per row and
 * keeps it, with its label, button and line, under the row's index. SetText and Text convert
 * between a control and plain text; Show and Value wrap them with the hex form, the defaults and
 * the field's type. While SetText writes, `showing_` is raised, so that a value put in by the
 * program is not reported as a user's change.
 */
#include "editor/objects/builder/frame_builder.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>

#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_spin_edit.h"
#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

// Stored lines (CR LF or LF separated) one by one; no trailing empty line.
std::vector<std::string> SplitStoredLines(const std::string& stored) {
  // "a\r\nb\r\n" gives the two lines "a" and "b". The early return matters because splitting an
  // empty QString would give one empty line instead of none.
  std::vector<std::string> out;
  const QString t = StoredToLines(stored);
  if (t.isEmpty()) return out;
  for (const QString& line : t.split('\n')) out.push_back(FromQString(line));
  return out;
}

// The last line gets its CR LF too, which SplitStoredLines takes off again; an empty list gives an
// empty text.
std::string JoinStoredLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Dynamic property of a kValues line edit that holds the full list, since the edit's own text is
// just the summary.
const char* const kValuesProperty = "lumenValues";

}  // namespace

// The lexer is a child of the editor and is deleted with it. Setting a font without a style number
// sets it for all styles, so the italic and bold fonts have to come after the plain one.
QsciScintilla* XnMakeCodeEditor() {
  auto* code = new QsciScintilla;
  auto* lexer = new QsciLexerJavaScript(code);
  QFont mono("Liberation Mono", 10);
  lexer->setDefaultFont(mono);
  lexer->setFont(mono);
  QFont italic = mono;
  italic.setItalic(true);
  QFont bold = mono;
  bold.setBold(true);
  for (int style : {QsciLexerCPP::Comment, QsciLexerCPP::CommentLine, QsciLexerCPP::CommentDoc})
    lexer->setFont(italic, style);
  lexer->setFont(bold, QsciLexerCPP::Keyword);
  code->setLexer(lexer);
  code->setMarginType(0, QsciScintilla::NumberMargin);
  // The margin is as wide as this text, which leaves room for line numbers of five digits.
  code->setMarginWidth(0, "00000");
  code->setMarginLineNumbers(0, true);
  // The editor must hold every character typed: in its byte mode it keeps
  // Latin-1 only and turns the rest into "?" before a save could refuse it.
  code->setUtf8(true);
  // Lines typed by the user end in CR LF, the same ending SetText gives the lines it loads, so one
  // text does not mix both.
  code->setEolMode(QsciScintilla::EolWindows);
  return code;
}

// The other row helpers start from this one and then set what differs. The type stays at the
// field's own default here.
TXnFrameField TextRow(std::string tag, TXnFieldControl control, std::string name, std::string caption,
                      std::string def) {
  TXnFrameField f;
  f.Tag = std::move(tag);
  f.Control = control;
  f.Name = std::move(name);
  f.Caption = std::move(caption);
  f.Default = std::move(def);
  return f;
}

TXnFrameField ListRow(std::string tag, std::string name, std::string caption, std::vector<std::string> items,
                      int def) {
  TXnFrameField f = TextRow(std::move(tag), C::kList, std::move(name), std::move(caption), std::to_string(def));
  f.Type = xndmfInteger;
  // Must be read before the items are moved away in the next line. Three items give a highest
  // index of 2.
  f.Max = static_cast<int>(items.size()) - 1;
  f.Items = std::move(items);
  return f;
}

// The default is spelled as the same "true" or "false" that Text returns for a check box.
TXnFrameField CheckRow(std::string tag, std::string name, std::string caption, bool def) {
  TXnFrameField f = TextRow(std::move(tag), C::kCheck, std::move(name), std::move(caption), def ? "true" : "false");
  f.Type = xndmfBoolean;
  return f;
}

// Without a group name, Build treats unnamed radio rows that directly follow each other as one
// choice, so the order of the table decides which belong together.
TXnFrameField RadioRow(std::string tag, std::string name, std::string caption, bool def) {
  TXnFrameField f = CheckRow(std::move(tag), std::move(name), std::move(caption), def);
  f.Control = C::kRadio;
  return f;
}

// Apart from bounding the control, `min` is the value SetText shows for a number out of range,
// unless the row clamps.
TXnFrameField SpinRow(std::string tag, std::string name, std::string caption, int min, int max, int def) {
  TXnFrameField f = TextRow(std::move(tag), C::kSpin, std::move(name), std::move(caption), std::to_string(def));
  f.Type = xndmfInteger;
  f.Min = min;
  f.Max = max;
  return f;
}

// Rows with the same group name share one QButtonGroup, even when other rows stand between them.
TXnFrameField RadioRow(std::string tag, std::string name, std::string caption, std::string group, bool def) {
  TXnFrameField f = CheckRow(std::move(tag), std::move(name), std::move(caption), def);
  f.Control = C::kRadio;
  f.Group = std::move(group);
  return f;
}

// The default is a text that SetText converts by the field's type; one that is no date leaves the
// picker unchanged.
TXnFrameField DateRow(std::string tag, std::string name, std::string caption, std::string def) {
  TXnFrameField f = TextRow(std::move(tag), C::kDate, std::move(name), std::move(caption), std::move(def));
  f.Type = xndmfDate;
  return f;
}

TXnFrameField TimeRow(std::string tag, std::string name, std::string caption, std::string def) {
  TXnFrameField f = TextRow(std::move(tag), C::kTime, std::move(name), std::move(caption), std::move(def));
  f.Type = xndmfTime;
  return f;
}

TXnFrameField LinesRow(std::string tag, TXnFieldControl control, std::string name, std::string caption) {
  TXnFrameField f = TextRow(std::move(tag), control, std::move(name), std::move(caption));
  f.Type = xndmfStrings;
  return f;
}

// No values give an empty text, one value shows itself, and three values show "[3]".
std::string ValuesSummary(const std::vector<std::string>& values) {
  if (values.empty()) return {};
  if (values.size() == 1) return values.front();
  return "[" + std::to_string(values.size()) + "]";
}

// Both "a\nb" and "a\nb\n" become "a\r\nb\r\n", because one final break ends the last line and
// does not start another. A text of just one break is stored as one empty line.
std::string LinesToStored(const QString& text) {
  if (text.isEmpty()) return {};
  QString t = text;
  t.replace("\r\n", "\n");
  if (t.endsWith('\n')) t.chop(1);
  std::string out;
  for (const QString& line : t.split('\n')) out += FromQString(line) + "\r\n";
  return out;
}

// Takes off one final break, not all of them: "a\r\n\r\n" becomes "a\n", so a blank last line
// survives the way to the control and back.
QString StoredToLines(const std::string& stored) {
  QString t = ToQString(stored);
  t.replace("\r\n", "\n");
  if (t.endsWith('\n')) t.chop(1);
  return t;
}

// Gives the first row with the tag, or -1 when no row has it.
int TXnFieldControls::RowOf(const std::string& tag) const {
  for (int i = 0; i < Count(); ++i)
    if (fields_[static_cast<size_t>(i)].Tag == tag) return i;
  return -1;
}

// The reference to `form` is used only while Build runs, as the function that holds it is not
// kept.
void TXnFieldControls::Build(QFormLayout& form, std::function<void(int row)> changed) {
  Build([&form](int) -> QFormLayout& { return form; }, std::move(changed));
}

// Makes the controls in table order and appends to the lists of controls, labels, buttons and
// lines once per row, so that a row number indexes all four. Signals are connected after a control
// has its range and items, so building reports nothing.
void TXnFieldControls::Build(const std::function<QFormLayout&(int row)>& form_of,
                             std::function<void(int row)> changed) {
  // The flag is tested when a signal arrives, not when it is connected. `changed` is copied
  // because the handlers live on after Build returns.
  auto report = [this, changed](int row) {
    if (!showing_ && changed) changed(row);
  };
  for (int row = 0; row < Count(); ++row) {
    const TXnFrameField& f = fields_[static_cast<size_t>(row)];
    QWidget* control = nullptr;
    switch (f.Control) {
      case C::kEdit:
      case C::kPassword: {
        auto* edit = NewFreeTextEdit();
        if (f.Control == C::kPassword) edit->setEchoMode(QLineEdit::Password);
        // A number typed as text: anything but digits would be stored as 0.
        if (f.Type == xndmfInteger && !f.Hex)
          edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), edit));
        // Qt sends textEdited for the user's typing and not for setText, unlike the textChanged
        // signals of other kinds, which need the `showing_` test.
        QObject::connect(edit, &QLineEdit::textEdited, [report, row] { report(row); });
        control = edit;
        break;
      }
      case C::kMemo: {
        auto* memo = new QPlainTextEdit;
        memo->setMinimumHeight(90);
        QObject::connect(memo, &QPlainTextEdit::textChanged, [report, row] { report(row); });
        control = memo;
        break;
      }
      case C::kList:
      case C::kTextList: {
        auto* list = new QComboBox;
        // An owner may later make a text list fixed, which SetText allows for by asking the combo
        // box and not the row's kind alone.
        list->setEditable(f.Control == C::kTextList);
        if (f.Control == C::kTextList) list->setLineEdit(NewFreeTextEdit());
        // A list stored by index shows captions (UTF-8 here); a text list
        // shows and stores site text.
        for (const std::string& item : f.Items)
          list->addItem(f.Control == C::kList ? QString::fromStdString(item) : ToQString(item));
        if (f.Control == C::kList) {
          // Qt sends this for the user's choice only, also when the entry already shown is chosen
          // again.
          QObject::connect(list, &QComboBox::activated, [report, row] { report(row); });
        } else {
          QObject::connect(list, &QComboBox::currentTextChanged, [report, row] { report(row); });
        }
        control = list;
        break;
      }
      case C::kCheck: {
        auto* check = new QCheckBox(ToQString(f.Caption));
        QObject::connect(check, &QCheckBox::toggled, [report, row] { report(row); });
        control = check;
        break;
      }
      case C::kRadio: {
        auto* radio = new QRadioButton(ToQString(f.Caption));
        if (!f.Group.empty()) {
          // A named group: Qt keeps one button of it checked.
          QButtonGroup* group = Group(f.Group);
          if (group == nullptr) {
            group = new QButtonGroup(radio);  // goes with the group's first button
            groups_.emplace_back(f.Group, group);
          }
          group->addButton(radio);
          // Choosing another button of the group toggles two of them, so both the row that loses
          // its tick and the one that gains it are reported.
          QObject::connect(radio, &QRadioButton::toggled, [report, row] { report(row); });
          control = radio;
          break;
        }
        // Unnamed: the neighbouring unnamed radio rows are one group, kept
        // exclusive here so that stored values may also tick none.
        radio->setAutoExclusive(false);
        QObject::connect(radio, &QRadioButton::clicked, [this, report, row] {
          const bool was = showing_;
          showing_ = true;
          // With Qt's own exclusion off, a click on a ticked button would untick it, so the tick
          // is put back.
          qobject_cast<QRadioButton*>(Control(row))->setChecked(true);
          showing_ = was;
          auto neighbour = [this](int r) { return Field(r).Control == C::kRadio && Field(r).Group.empty(); };
          std::vector<int> others;
          // The search runs both ways until a row of another kind or with a group name. With
          // unnamed radios in rows 3 to 5 and a check box in row 6, a click on row 4 gathers 3 and
          // 5.
          for (int r = row - 1; r >= 0 && neighbour(r); --r) others.push_back(r);
          for (int r = row + 1; r < Count() && neighbour(r); ++r) others.push_back(r);
          // All the others are cleared before the first report, so a handler that reads the rows
          // finds just the clicked one ticked.
          for (int r : others) SetText(r, "false");
          report(row);
          for (int r : others) report(r);
        });
        control = radio;
        break;
      }
      case C::kSpin: {
        // Read while the controls are made, so it has to be set before Build.
        if (SpinEdits) {
          auto* edit = new TXnSpinEdit;
          edit->Model().MinValue = f.Min;
          edit->Model().MaxValue = f.Max;
          // The starting value is set before the signal is connected, so it is not reported.
          edit->SetValue(f.Min);
          QObject::connect(edit, &QLineEdit::textChanged, [report, row] { report(row); });
          control = edit;
          break;
        }
        auto* spin = new QSpinBox;
        spin->setRange(f.Min, f.Max);
        QObject::connect(spin, &QSpinBox::valueChanged, [report, row] { report(row); });
        control = spin;
        break;
      }
      case C::kColor: {
        auto* pair = new TXnColorPair;
        pair->OnChange = [report, row] { report(row); };
        control = pair;
        break;
      }
      case C::kPicture: {
        auto* slot = new TXnPictureSlot;
        const std::string title = f.PickTitle.empty() ? std::string("Select Image") : f.PickTitle;
        // The callback is copied with the row's title; one assigned after Build would not reach
        // this slot.
        if (PickPicture) slot->Pick = [pick = PickPicture, title](int current) { return pick(current, title); };
        slot->Load = LoadPicture;
        if (ActualSize) slot->OnActualSize = [size = ActualSize, row] { size(row); };
        slot->OnChange = [report, row] { report(row); };
        control = slot;
        break;
      }
      case C::kCode: {
        QsciScintilla* code = XnMakeCodeEditor();
        code->setMinimumHeight(200);
        QObject::connect(code, &QsciScintilla::textChanged, [report, row] { report(row); });
        control = code;
        break;
      }
      case C::kDate: {
        auto* date = new QDateEdit;
        date->setCalendarPopup(true);
        date->setDisplayFormat("yyyy-MM-dd");
        // A typed date counts once it is complete: its half-typed steps would
        // each be taken as the value (and pull a partner date along).
        date->setKeyboardTracking(false);
        QObject::connect(date, &QDateEdit::dateChanged, [report, row] { report(row); });
        control = date;
        break;
      }
      case C::kTime: {
        auto* time = new QTimeEdit;
        time->setDisplayFormat("H:mm:ss");
        time->setKeyboardTracking(false);
        QObject::connect(time, &QTimeEdit::timeChanged, [report, row] { report(row); });
        control = time;
        break;
      }
      case C::kIdList: {
        auto* list = new QListWidget;
        list->setMinimumHeight(70);
        list->setMaximumHeight(130);
        // No signal is connected for this kind: entries put in through SetEntries are not reported
        // from here.
        control = list;
        break;
      }
      case C::kValues: {
        auto* edit = new QLineEdit;
        // Read-only because the text is a summary; typing into it could not change the values kept
        // in the property.
        edit->setReadOnly(true);
        control = edit;
        break;
      }
    }
    control->setObjectName(QString::fromStdString(f.Name));
    // A row that others join, or that has a button, sits in a line of its own.
    const bool joined = std::any_of(fields_.begin(), fields_.end(), [&f](const TXnFrameField& o) {
      // The test for an empty Beside keeps ordinary rows from counting as joined to a row that has
      // no tag.
      return !o.Beside.empty() && o.Beside == f.Tag;
    });
    QWidget* placed = control;
    QPushButton* button = nullptr;
    QHBoxLayout* line = nullptr;
    // Only such rows get a line, so the entry in `lines_` is null for the rest and nothing can be
    // placed beside them.
    if (!f.ButtonName.empty() || joined) {
      placed = new QWidget;
      line = new QHBoxLayout(placed);
      line->setContentsMargins(0, 0, 0, 0);
      line->addWidget(control, 1);
    }
    if (!f.ButtonName.empty()) {
      button = new QPushButton(ToQString(f.ButtonCaption));
      button->setObjectName(QString::fromStdString(f.ButtonName));
      line->addWidget(button);
    }
    QFormLayout& form = form_of(row);
    QLabel* label = nullptr;
    const int host = f.Beside.empty() ? -1 : RowOf(f.Beside);
    // A row can join only an earlier one, whose line already exists; the comparison with `row`
    // also keeps the index within `lines_`. If row 5 names the tag of row 4, its control goes into
    // row 4's line, while a row naming a later or unknown tag gets a form row of its own.
    if (host >= 0 && host < row && lines_[static_cast<size_t>(host)] != nullptr) {
      lines_[static_cast<size_t>(host)]->addWidget(placed, f.Control == C::kValues ? 1 : 0);
    } else if (f.Control == C::kCheck || f.Control == C::kRadio || f.Caption.empty()) {
      // Check boxes and radio buttons carry their caption themselves, so they take the whole row
      // without a label.
      form.addRow(placed);
    } else {
      label = new QLabel(ToQString(f.Caption));
      label->setBuddy(control);
      form.addRow(label, placed);
    }
    controls_.push_back(control);
    // A null label, button or line is stored as well, which keeps the lists in step with the rows.
    labels_.push_back(label);
    buttons_.push_back(button);
    lines_.push_back(line);
  }
}

// Null tells Build that no row has used this name yet and a group must be made.
QButtonGroup* TXnFieldControls::Group(const std::string& group) const {
  for (const auto& [name, g] : groups_)
    if (name == group) return g;
  return nullptr;
}

// The item's text is the name and its user data the id. A row that is no id list gives no entries.
TXnNamedEntries TXnFieldControls::Entries(int row) const {
  TXnNamedEntries out;
  if (auto* list = qobject_cast<QListWidget*>(Control(row))) {
    for (int i = 0; i < list->count(); ++i)
      out.push_back({FromQString(list->item(i)->text()), list->item(i)->data(Qt::UserRole).toInt()});
  }
  return out;
}

void TXnFieldControls::SetEntries(int row, const TXnNamedEntries& entries) {
  auto* list = qobject_cast<QListWidget*>(Control(row));
  if (list == nullptr) return;
  list->clear();
  for (const TXnNamedEntry& e : entries) {
    // Giving the list as parent adds the item to it, and the list then owns it.
    auto* item = new QListWidgetItem(ToQString(e.Name), list);
    item->setData(Qt::UserRole, e.Object);
  }
}

// A control on which the property was never set gives an empty list.
std::vector<std::string> TXnFieldControls::Values(int row) const {
  std::vector<std::string> out;
  for (const QString& v : Control(row)->property(kValuesProperty).toStringList()) out.push_back(FromQString(v));
  return out;
}

// Keeps property and text together: three values leave all three in the property and "[3]" in the
// edit. Changing the edit's text alone would leave Text returning the old values.
void TXnFieldControls::SetValues(int row, const std::vector<std::string>& values) {
  auto* edit = qobject_cast<QLineEdit*>(Control(row));
  if (edit == nullptr) return;
  QStringList held;
  for (const std::string& v : values) held << ToQString(v);
  edit->setProperty(kValuesProperty, held);
  edit->setText(ToQString(ValuesSummary(values)));
}

// Gives the row's text in the form SetText takes, except for an index list. The kinds whose widget
// class does not tell how to read them are handled first: a kValues row is a plain line edit, and
// the generic branch would return its summary.
std::string TXnFieldControls::Text(int row) const {
  QWidget* w = Control(row);
  switch (Field(row).Control) {
    case C::kValues:
      return JoinStoredLines(Values(row));
    case C::kIdList: {
      std::vector<std::string> ids;
      for (const TXnNamedEntry& e : Entries(row)) ids.push_back(std::to_string(e.Object));
      return JoinStoredLines(ids);
    }
    case C::kDate: {
      const QDate d = static_cast<QDateEdit*>(w)->date();
      return DateTimeToString({d.year(), d.month(), d.day()}, xndmfDate);
    }
    case C::kTime: {
      const QTime t = static_cast<QTimeEdit*>(w)->time();
      // Only the clock part is filled in; the zero date is not taken from the picker.
      return DateTimeToString({0, 0, 0, t.hour(), t.minute(), t.second(), t.msec()}, xndmfTime);
    }
    case C::kRadio:
      return static_cast<QRadioButton*>(w)->isChecked() ? "true" : "false";
    default:
      break;
  }
  // Has to come before the QLineEdit test, because a TXnSpinEdit is a line edit too and would be
  // read there as raw text.
  if (auto* spin = dynamic_cast<TXnSpinEdit*>(w)) return std::to_string(spin->AsInteger());
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQString(edit->text());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return LinesToStored(memo->toPlainText());
  if (auto* code = qobject_cast<QsciScintilla*>(w)) return LinesToStored(code->text());
  // For a kList row this is the caption shown, not the index that SetText expects, which is why
  // Value asks the combo box for the index itself.
  if (auto* list = qobject_cast<QComboBox*>(w)) return FromQString(list->currentText());
  if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked() ? "true" : "false";
  if (auto* radio = qobject_cast<QRadioButton*>(w)) return radio->isChecked() ? "true" : "false";
  if (auto* spin = qobject_cast<QSpinBox*>(w)) return std::to_string(spin->value());
  if (auto* pair = dynamic_cast<TXnColorPair*>(w)) return std::to_string(pair->Value());
  if (auto* slot = dynamic_cast<TXnPictureSlot*>(w)) return std::to_string(slot->Value());
  return {};
}

// Puts a stored text into the row's control without reporting a change. The old flag is restored
// at the end and not simply cleared, so a call made while the flag was already raised leaves it
// raised.
void TXnFieldControls::SetText(int row, const std::string& text) {
  const bool was = showing_;
  showing_ = true;
  QWidget* w = Control(row);
  const TXnFrameField& f = Field(row);
  if (f.Control == C::kValues) {
    SetValues(row, SplitStoredLines(text));
  } else if (f.Control == C::kIdList) {
    // Ids reach statements only as numbers; other lines are dropped.
    std::vector<int> ids;
    // The lines "7", "x" and "9" leave the ids 7 and 9.
    for (const std::string& line : SplitStoredLines(text))
      if (auto id = ParseInteger(TrimBlanksAndControls(line))) ids.push_back(*id);
    TXnNamedEntries entries;
    // The entries NamesOf returns are what the row then holds, so an id it left out would be
    // missing from Text as well. An empty list is not looked up.
    if (NamesOf && !ids.empty()) {
      entries = NamesOf(ids);
    } else {
      for (int id : ids) entries.push_back({std::to_string(id), id});  // no lookup: the ids themselves
    }
    SetEntries(row, entries);
  } else if (f.Control == C::kDate || f.Control == C::kTime) {
    // A stored text that is no date leaves the picker as it is.
    const TXnDFMValue v = [&]() -> TXnDFMValue {
      try {
        return ValueToKind(TXnDFMValue(text), f.Type);
      } catch (const std::exception&) {
        return std::monostate();
      }
    }();
    // After a failed conversion the value is empty, and no branch below touches the picker.
    if (const auto* d = std::get_if<CivilDateTime>(&v)) {
      if (f.Control == C::kDate)
        static_cast<QDateEdit*>(w)->setDate(QDate(d->year, d->month, d->day));
      else
        static_cast<QTimeEdit*>(w)->setTime(QTime(d->hour, d->minute, d->second, d->millisecond));
    }
  } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    // An exclusive group keeps its checked button checked; let go of it.
    QButtonGroup* group = radio->group();
    const bool on = StringToBoolean(text);
    if (group != nullptr && !on) group->setExclusive(false);
    radio->setChecked(on);
    if (group != nullptr) group->setExclusive(true);
  } else if (auto* spin_edit = dynamic_cast<TXnSpinEdit*>(w)) {
    const int n = StringToInt(text, f.Min);
    // With a range of 1 to 100, the text "250" shows 100 in a clamping row and 1 in any other.
    spin_edit->SetValue(f.OutOfRange == TXnOutOfRange::kClamp ? std::clamp(n, f.Min, f.Max)
                                                               : (n < f.Min || n > f.Max ? f.Min : n));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(ToQString(text));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    memo->setPlainText(StoredToLines(text));
  } else if (auto* code = qobject_cast<QsciScintilla*>(w)) {
    // StoredToLines drops the final break and leaves LF; the editor works with CR LF, so the
    // breaks are widened again. LinesToStored accepts both when the text is read back.
    QString t = StoredToLines(text);
    t.replace("\n", "\r\n");
    code->setText(t);
  } else if (auto* list = qobject_cast<QComboBox*>(w)) {
    if (f.Control == C::kTextList && !list->isEditable()) {
      // A fixed list shows the entry with the text, or none.
      list->setCurrentIndex(list->findText(ToQString(text)));
    } else if (f.Control == C::kTextList) {
      list->setCurrentText(ToQString(text));
    } else {
      // A list's stored form is the index.
      int index = StringToInt(text, -1);
      // With a range of 0 to 2, the index 5 becomes 2 in a clamping row; otherwise it becomes -1,
      // which selects nothing in a combo box.
      if (index < f.Min || index > f.Max) {
        index = f.OutOfRange == TXnOutOfRange::kClamp ? std::clamp(index, f.Min, f.Max) : -1;
      }
      list->setCurrentIndex(index);
    }
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    check->setChecked(StringToBoolean(text));
  } else if (auto* pair = dynamic_cast<TXnColorPair*>(w)) {
    pair->SetValue(static_cast<TXnColor>(StringToInt(text, static_cast<int32_t>(kXnColorNone))));
  } else if (auto* slot = dynamic_cast<TXnPictureSlot*>(w)) {
    slot->SetValue(StringToInt(text, -1));
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    // Out-of-range numbers are settled before setValue, since QSpinBox would clamp them by itself
    // and a row that falls back to its minimum would show the nearest bound.
    const int n = StringToInt(text, f.Min);
    spin->setValue(f.OutOfRange == TXnOutOfRange::kClamp ? std::clamp(n, f.Min, f.Max)
                                                          : (n < f.Min || n > f.Max ? f.Min : n));
  }
  showing_ = was;
}

// Shows a stored value, or the default where the row asks for that. Hex is decoded first, so the
// tests for empty and "0" see the readable text; a hex row's default is itself kept in hex. A
// default shown in this way is not reported as a change.
void TXnFieldControls::Show(int row, const TXnDFMValue& stored) {
  const TXnFrameField& f = Field(row);
  std::string text = ValueToText(stored, f.Type);
  if (f.Hex) text = TXnHexRuntime::HexToString(text);
  const std::string shown_default = f.Hex ? TXnHexRuntime::HexToString(f.Default) : f.Default;
  // With a default of "5", an empty stored text shows "5". The test for "0" comes after this one,
  // so it also sees a default put in here.
  if (text.empty() && f.EmptyShowsDefault) text = shown_default;
  if (text == "0" && f.ZeroShowsDefault) text = shown_default;
  SetText(row, text);
}

// Reads a row back in the form the manager stores, undoing Show's steps: text from the control,
// then hex, then the field's type.
TXnDFMValue TXnFieldControls::Value(int row) const {
  const TXnFrameField& f = Field(row);
  if (auto* list = qobject_cast<QComboBox*>(Control(row)); list != nullptr && f.Control == C::kList) {
    // The index is -1 when no entry is selected.
    return list->currentIndex();
  }
  std::string text = Text(row);
  // Cleared before the hex step, because the encoded text would no longer match this entry.
  if (f.NoStyleEmpty && text == "--NoStyle--") text.clear();
  if (f.Hex) text = TXnHexRuntime::StringToHex(text);
  return ValueToKind(TXnDFMValue(text), f.Type);
}

// Goes straight to SetText, as the defaults need no type conversion or replacement, but hex ones
// must still be decoded as in Show.
void TXnFieldControls::ShowDefaults() {
  for (int row = 0; row < Count(); ++row) {
    const TXnFrameField& f = Field(row);
    SetText(row, f.Hex ? TXnHexRuntime::HexToString(f.Default) : f.Default);
  }
}

}  // namespace lumen
