#pragma once

#include <string>
#include <string_view>

namespace lumen {

// Message-box flags: one button set, one icon and one default button added
// into a flag word, with the values of the platform's standard message box.
enum TXnMessageFlag : unsigned {
  kMbOk = 0,
  kMbOkCancel = 1,
  kMbAbortRetryIgnore = 2,
  kMbYesNoCancel = 3,
  kMbYesNo = 4,
  kMbIconStop = 16,
  kMbIconQuestion = 32,
  kMbIconWarning = 48,
  kMbIconInformation = 64,
  kMbDefButton1 = 0,
  kMbDefButton2 = 256,
  kMbDefButton3 = 512,
  kMbDefButton4 = 768,
};

// The answer a message box gives: the button pressed.
enum TXnPromptAnswer : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

// Captions that belong to the icons.
inline constexpr std::string_view CAPTWARNING = "Warning!";
inline constexpr std::string_view CAPTINFORMATION = "Information!";
inline constexpr std::string_view CAPTQUESTION = "Confirmation!";

// What a window says, under the caption "Error", when the database refused
// a write: `why` is the database's reason, and the edit stays in the window
// for another try.
inline std::string SaveFailedText(const std::string& why) {
  return "The object could not be saved to the database:\n" + why +
         "\nThe changes are kept: save again when the database answers.";
}

// A file to open or to save as, asked of the user. Filter is in the
// "description|patterns|description|patterns" form, patterns separated by
// ";". On a choice FileName holds the full name chosen.
struct TXnFileDialog {
  bool Save = false;
  std::string Title;
  std::string Filter;
  std::string DefaultExt;   // added to a saved name without one
  std::string FileName;     // proposed name in, chosen name out
};

// Every question the editor asks goes through this service, so that the
// logic runs without a display and tests answer the questions themselves.
// Texts are in the site's single-byte code page; lines are separated by
// "\n".
class TXnPromptService {
 public:
  virtual ~TXnPromptService() = default;
  // Shows a modal message box and returns the answer code of the button
  // pressed.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  // Tells `text` without a modal box and without taking the keyboard: for
  // a refusal while the user types, whose next keys must go on where they
  // were typed.
  virtual void Notice(const std::string& /*text*/, const std::string& /*caption*/) {}
  // Asks for a file; false when the user cancels (and where no file can be
  // chosen at all).
  virtual bool FileDialog(TXnFileDialog& /*dialog*/) { return false; }
};

}  // namespace lumen
