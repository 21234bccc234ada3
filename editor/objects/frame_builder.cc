/*
 * Turns a table of field descriptions into Qt input controls and converts between what they show
 * and the stored values. The row functions fill in the descriptions, and Build makes one control
 * per row and keeps it under the row's index, so it has to run before anything that reads or sets
 * a control. Show decodes a stored value and passes it to SetText; Value goes the other way,
 * mostly through Text. SetText raises showing_ while it works, which keeps the change callback
 * from Build silent.
 */
#include "editor/objects/frame_builder.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>

#include "editor/objects/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

QsciScintilla* MakeCodeEditor() {
  auto* code = new QsciScintilla;
  // The editor is the lexer's parent and so deletes it; setLexer takes no ownership.
  auto* lexer = new QsciLexerJavaScript(code);
  QFont mono("Liberation Mono", 10);
  lexer->setDefaultFont(mono);
  // Without a style number the font goes to every style, so the italic and bold overrides must
  // come after this call.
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
  // The margin is made as wide as this text, which leaves room for five digits.
  code->setMarginWidth(0, "00000");
  code->setMarginLineNumbers(0, true);
  code->setUtf8(false);
  code->setEolMode(QsciScintilla::EolWindows);
  return code;
}

}  // namespace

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
  // Counted before the items are moved out on the next line; four entries give a Max of 3, with
  // Min left at 0.
  f.Max = static_cast<int>(items.size()) - 1;
  f.Items = std::move(items);
  return f;
}

TXnFrameField CheckRow(std::string tag, std::string name, std::string caption, bool def) {
  TXnFrameField f = TextRow(std::move(tag), C::kCheck, std::move(name), std::move(caption), def ? "true" : "false");
  f.Type = xndmfBoolean;
  return f;
}

TXnFrameField SpinRow(std::string tag, std::string name, std::string caption, int min, int max, int def) {
  // The default is not checked against the range here; SetText applies the row's range rule when
  // the default is shown.
  TXnFrameField f = TextRow(std::move(tag), C::kSpin, std::move(name), std::move(caption), std::to_string(def));
  f.Type = xndmfInteger;
  f.Min = min;
  f.Max = max;
  return f;
}

std::string LinesToStored(const QString& text) {
  if (text.isEmpty()) return {};
  QString t = text;
  t.replace("\r\n", "\n");
  // One final break is dropped so that split yields no extra empty line: "a\nb\n" and "a\nb" both
  // become "a\r\nb\r\n".
  if (t.endsWith('\n')) t.chop(1);
  std::string out;
  for (const QString& line : t.split('\n')) out += FromQString(line) + "\r\n";
  return out;
}

QString StoredToLines(const std::string& stored) {
  QString t = ToQString(stored);
  t.replace("\r\n", "\n");
  // Removes the break that ended the last stored line, so "a\r\nb\r\n" shows as two lines, not
  // three.
  if (t.endsWith('\n')) t.chop(1);
  return t;
}

// The first row wins if a tag occurs twice. Test for -1 before using the result as a row, since
// Field and Control index without a bounds check.
int TXnFieldControls::RowOf(const std::string& tag) const {
  for (int i = 0; i < Count(); ++i)
    if (fields_[static_cast<size_t>(i)].Tag == tag) return i;
  return -1;
}

void TXnFieldControls::Build(QFormLayout& form, std::function<void(int row)> changed) {
  // Several of the signals connected below, such as toggled and valueChanged, also fire when the
  // program sets a control, so showing_ is tested at the moment of the signal. The lambda holds
  // this, so the object must live as long as its controls can emit.
  auto report = [this, changed](int row) {
    if (!showing_ && changed) changed(row);
  };
  for (int row = 0; row < Count(); ++row) {
    const TXnFrameField& f = fields_[static_cast<size_t>(row)];
    QWidget* control = nullptr;
    switch (f.Control) {
      case C::kEdit:
      case C::kPassword: {
        auto* edit = new QLineEdit;
        if (f.Control == C::kPassword) edit->setEchoMode(QLineEdit::Password);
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
        list->setEditable(f.Control == C::kTextList);
        for (const std::string& item : f.Items) list->addItem(ToQString(item));
        if (f.Control == C::kList) {
          // activated comes only from a user's choice, whereas currentTextChanged is needed to
          // catch typed text as well.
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
      case C::kSpin: {
        auto* spin = new QSpinBox;
        // Set before connecting, because a range of 1 to 100 moves the box from its initial 0 to 1
        // and would otherwise be reported as a change.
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
        slot->Pick = PickPicture;
        slot->Load = LoadPicture;
        slot->OnChange = [report, row] { report(row); };
        control = slot;
        break;
      }
      case C::kCode: {
        QsciScintilla* code = MakeCodeEditor();
        code->setMinimumHeight(200);
        QObject::connect(code, &QsciScintilla::textChanged, [report, row] { report(row); });
        control = code;
        break;
      }
    }
    control->setObjectName(QString::fromStdString(f.Name));
    QLabel* label = nullptr;
    // A check box already carries its caption, so it gets no separate label; labels_ then holds
    // null for the row.
    if (f.Control == C::kCheck || f.Caption.empty()) {
      form.addRow(control);
    } else {
      label = new QLabel(ToQString(f.Caption));
      label->setBuddy(control);
      form.addRow(label, control);
    }
    // Both lists grow by one entry for each row, null labels included, which keeps their indexes
    // equal to the row numbers.
    controls_.push_back(control);
    labels_.push_back(label);
  }
}

// The control's class decides the conversion, not the row's kind. An index list therefore gives
// its entry text here, which SetText would not accept back as an index.
std::string TXnFieldControls::Text(int row) const {
  QWidget* w = Control(row);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQString(edit->text());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return LinesToStored(memo->toPlainText());
  if (auto* code = qobject_cast<QsciScintilla*>(w)) return LinesToStored(code->text());
  if (auto* list = qobject_cast<QComboBox*>(w)) return FromQString(list->currentText());
  if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked() ? "true" : "false";
  if (auto* spin = qobject_cast<QSpinBox*>(w)) return std::to_string(spin->value());
  if (auto* pair = dynamic_cast<TXnColorPair*>(w)) return std::to_string(pair->Value());
  if (auto* slot = dynamic_cast<TXnPictureSlot*>(w)) return std::to_string(slot->Value());
  return {};
}

void TXnFieldControls::SetText(int row, const std::string& text) {
  // The earlier state is put back at the end instead of false, so a call made while showing_ is
  // already set does not end the silence early.
  const bool was = showing_;
  showing_ = true;
  QWidget* w = Control(row);
  const TXnFrameField& f = Field(row);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(ToQString(text));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    memo->setPlainText(StoredToLines(text));
  } else if (auto* code = qobject_cast<QsciScintilla*>(w)) {
    QString t = StoredToLines(text);
    // StoredToLines leaves bare LF breaks, while the code editor is set to Windows line ends.
    t.replace("\n", "\r\n");
    code->setText(t);
  } else if (auto* list = qobject_cast<QComboBox*>(w)) {
    if (f.Control == C::kTextList) {
      list->setCurrentText(ToQString(text));
    } else {
      // A list's stored form is the index.
      int index = StringToInt(text, -1);
      // For a list of four entries, a stored 7 selects entry 3 under kClamp and clears the
      // selection (-1) under kNone.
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
    const int n = StringToInt(text, f.Min);
    // With a range of 1 to 100, a stored 150 shows as 100 under kClamp but as 1 under the other
    // rule, as a spin box cannot be left without a number.
    spin->setValue(f.OutOfRange == TXnOutOfRange::kClamp ? std::clamp(n, f.Min, f.Max)
                                                          : (n < f.Min || n > f.Max ? f.Min : n));
  }
  showing_ = was;
}

void TXnFieldControls::Show(int row, const TXnDFMValue& stored) {
  const TXnFrameField& f = Field(row);
  std::string text = ValueToText(stored, f.Type);
  if (f.Hex) text = TXnHexRuntime::HexToString(text);
  if (text.empty() && f.EmptyShowsDefault) text = f.Default;
  // Only the exact text "0" is replaced: with a default of "10" the control shows 10.
  if (text == "0" && f.ZeroShowsDefault) text = f.Default;
  SetText(row, text);
}

TXnDFMValue TXnFieldControls::Value(int row) const {
  const TXnFrameField& f = Field(row);
  // An index list must bypass Text, which would give the entry's wording. With nothing chosen the
  // result is -1. Lists that take typed text go on to the general path below.
  if (auto* list = qobject_cast<QComboBox*>(Control(row)); list != nullptr && f.Control == C::kList) {
    return list->currentIndex();
  }
  std::string text = Text(row);
  if (f.Hex) text = TXnHexRuntime::StringToHex(text);
  return ValueToKind(TXnDFMValue(text), f.Type);
}

void TXnFieldControls::ShowDefaults() {
  for (int row = 0; row < Count(); ++row) {
    const TXnFrameField& f = Field(row);
    // Defaults are kept in stored form, so hexadecimal rows are decoded first. Going through
    // SetText still applies the range rule and suppresses change reports.
    SetText(row, f.Hex ? TXnHexRuntime::HexToString(f.Default) : f.Default);
  }
}

}  // namespace lumen
