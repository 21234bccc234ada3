/*
 * Forwards an RTF insertion to a function kept in one shared slot, clearing the previous call's
 * report before it looks there, so that a call without a reader leaves no stale result.
 */
#include "richtext/tools/rtf_properties.h"

#include <utility>

namespace lumen {

namespace {
// The static is built on first use, so a registration made during another file's static
// initialisation finds it constructed.
TXNRTFReaderProperties::InsertFn& Reader() {
  static TXNRTFReaderProperties::InsertFn fn;
  return fn;
}
}  // namespace

// Copies the settings alone; the target keeps the report of its own last insertion.
void TXNRTFReaderProperties::Assign(const TXNRTFReaderProperties& Source) {
  UnicodeMode = Source.UnicodeMode;
  UseClosestStyles = Source.UseClosestStyles;
  IgnorePictures = Source.IgnorePictures;
  SkipHiddenText = Source.SkipHiddenText;
  ConvertHighlight = Source.ConvertHighlight;
  FBasePath = Source.FBasePath;
}

TXNRTFErrorCode TXNRTFReaderProperties::InsertFromStreamEd(std::string_view Stream, TCustomXNData& XNData,
                                                           int& Index) {
  FailedBecauseOfProtect = false;
  FullReformat = false;
  NonFirstItemsAdded = 0;
  if (!Reader()) {
    Index = -1;
    return rtf_ec_FileOpenError;
  }
  return Reader()(*this, Stream, XNData, Index);
}

void TXNRTFReaderProperties::RegisterReader(InsertFn Fn) { Reader() = std::move(Fn); }

bool TXNRTFReaderProperties::ReaderAvailable() { return static_cast<bool>(Reader()); }

}  // namespace lumen
