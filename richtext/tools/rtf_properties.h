#pragma once

// RTF import settings and the entry through which the editing core inserts
// RTF. The reader itself lives apart and registers its insertion here; with
// none registered an insertion answers rtf_ec_FileOpenError and changes
// nothing.

#include <functional>
#include <string>
#include <string_view>

namespace lumen {

class TCustomXNData;

enum TXNRTFErrorCode : int {
  rtf_ec_OK = 0,
  rtf_ec_StackUnderflow,
  rtf_ec_StackOverflow,
  rtf_ec_UnmatchedBrace,
  rtf_ec_InvalidHex,
  rtf_ec_BadTable,
  rtf_ec_Assertion,
  rtf_ec_EndOfFile,
  rtf_ec_FileOpenError,
  rtf_ec_Exception,
  rtf_ec_InvalidPicture,
  rtf_ec_Aborted
};

enum TXNRTFUnicodeMode : int { xnruMixed = 0, xnruNoUnicode = 1, xnruOnlyUnicode = 2 };

class TXNRTFReaderProperties {
 public:
  // One insertion of Stream into XNData at item Index by a fresh reader.
  // The function must leave FailedBecauseOfProtect, FullReformat and
  // NonFirstItemsAdded as the reading left them and set Index to the first
  // inserted item (-1 when none was).
  using InsertFn = std::function<TXNRTFErrorCode(TXNRTFReaderProperties& Props, std::string_view Stream,
                                                 TCustomXNData& XNData, int& Index)>;

  TXNRTFReaderProperties() = default;
  virtual ~TXNRTFReaderProperties() = default;
  virtual void Assign(const TXNRTFReaderProperties& Source);

  // Resets the fields the editing core reads, then reads through the
  // registered reader.
  TXNRTFErrorCode InsertFromStreamEd(std::string_view Stream, TCustomXNData& XNData, int& Index);

  // The reader's module registers (or, with an empty function, removes)
  // its insertion.
  static void RegisterReader(InsertFn Fn);
  static bool ReaderAvailable();

  // Settings.
  TXNRTFUnicodeMode UnicodeMode = xnruNoUnicode;
  bool UseClosestStyles = true;
  bool IgnorePictures = false;
  bool SkipHiddenText = true;
  bool ConvertHighlight = false;
  std::string FBasePath;

  // What the last insertion reports.
  bool FailedBecauseOfProtect = false;
  bool FullReformat = false;
  int NonFirstItemsAdded = 0;
};

}  // namespace lumen
