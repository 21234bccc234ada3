/*
 * Shows message boxes, notices and file dialogs through Qt. A message box takes its buttons from
 * the low four bits of the flag word, its icon from the next four and its default button from bits
 * 8 and 9; the button pressed is turned back into a code through the same table that supplied the
 * buttons. OnFileDialog replaces the dialog altogether, while OnShow and OnNotice run beside the
 * normal display.
 */
#include "editor/ui/qt_prompt_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <vector>

#include "editor/ui/qt_text.h"

namespace lumen {
namespace {

struct ButtonCode {
  QMessageBox::StandardButton Button;
  int Code;
};

// The order counts: the default button is an index into this list, and its last entry is the first
// choice for Escape. An unknown set gives OK alone, so the list is never empty.
std::vector<ButtonCode> ButtonsOf(unsigned flags) {
  switch (flags & 0xF) {
    case kMbOkCancel:
      return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kMbAbortRetryIgnore:
      return {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    case kMbYesNoCancel:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNo:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    default:
      return {{QMessageBox::Ok, kIdOk}};
  }
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & 0xF0) {
    case kMbIconStop: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconWarning: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int TXnQtPromptService::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox box(IconOf(flags), ToQString(caption), ToQString(text), QMessageBox::NoButton, parent_);
  const std::vector<ButtonCode> buttons = ButtonsOf(flags);
  for (const ButtonCode& b : buttons) box.addButton(b.Button);
  // With Yes and No, a value of 1 makes No the default; 2 is past the end and falls back to Yes.
  const size_t def = (flags >> 8) & 0x3;
  box.setDefaultButton(buttons[def < buttons.size() ? def : 0].Button);
  // Escape: Cancel when there is one, else No, else the only button.
  QMessageBox::StandardButton escape = buttons.back().Button;
  // Cancel is looked for last so that it wins over No. Abort, Retry, Ignore has neither and keeps
  // Ignore.
  for (const ButtonCode& b : buttons)
    if (b.Button == QMessageBox::No) escape = b.Button;
  for (const ButtonCode& b : buttons)
    if (b.Button == QMessageBox::Cancel) escape = b.Button;
  box.setEscapeButton(escape);
  // The zero timer fires from the event loop that exec runs, so the hook can press a button and
  // thereby end exec.
  if (OnShow) {
    QTimer::singleShot(0, &box, [this, &box] { OnShow(box); });
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // A box closed without a button has no clicked one and counts as Escape.
  const QMessageBox::StandardButton pressed = clicked ? box.standardButton(clicked) : escape;
  for (const ButtonCode& b : buttons)
    if (b.Button == pressed) return b.Code;
  return kIdCancel;
}

void TXnQtPromptService::Notice(const std::string& text, const std::string& caption) {
  if (OnNotice) OnNotice(caption, text);
  QApplication::beep();
  QWidget* at = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : parent_;
  if (at != nullptr) QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), ToQString(text), at);
}

static QString QtFilterOf(const std::string& filter) {
  // "A|*.a;*.b|B|*.c" becomes "A (*.a *.b);;B (*.c)".
  const QStringList parts = ToQString(filter).split('|');
  QStringList out;
  // Parts are taken in pairs, so a last name without patterns is dropped: "A|*.a|B" gives "A
  // (*.a)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns.simplified() + ")";
  }
  return out.join(";;");
}

bool TXnQtPromptService::FileDialog(TXnFileDialog& dialog) {
  if (OnFileDialog) return OnFileDialog(dialog);
  QFileDialog box(parent_, ToQString(dialog.Title), PathToQString(dialog.FileName), QtFilterOf(dialog.Filter));
  box.setAcceptMode(dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  box.setFileMode(dialog.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!dialog.DefaultExt.empty()) box.setDefaultSuffix(ToQString(dialog.DefaultExt));
  // The caller's FileName changes only on acceptance; a cancelled dialog leaves it as it was.
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  dialog.FileName = PathFromQString(box.selectedFiles().front());
  return true;
}

}  // namespace lumen
