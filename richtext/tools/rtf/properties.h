#pragma once

// RTF import: the settings an editor keeps for pasting RTF, and the mapping
// that turns what the RTF reader reports into document items. Every run takes
// the closest existing text style and every paragraph the closest paragraph
// style of the document's sheet (which comes from the site's CSS, so nothing
// is added to it); hidden text is dropped, pictures are read and left out,
// list paragraphs become ordinary paragraphs, a page break marks the next
// item, and tables become table items (their rows rebuilt as one grid, a
// table nested in a cell lands in that cell). The first item goes in through the document's own first-item
// insertion (which may join it to the text at the caret, or refuse at a
// protected place); the rest follow it unrecorded, for the editor to record
// as one insertion.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/tools/rtf/reader.h"

namespace lumen {

class TCustomXNData;
class TCustomXNItemInfo;
class TXNRStyle;

enum TXNRTFUnicodeMode : int { xnruMixed = 0, xnruNoUnicode = 1, xnruOnlyUnicode = 2 };

class TXNRTFReaderProperties {
 public:
  TXNRTFReaderProperties();
  virtual ~TXNRTFReaderProperties();
  TXNRTFReaderProperties(const TXNRTFReaderProperties&) = delete;
  TXNRTFReaderProperties& operator=(const TXNRTFReaderProperties&) = delete;
  // The settings of Source.
  virtual void Assign(const TXNRTFReaderProperties& Source);

  // Reads Stream with a fresh reader into XNData, the first item at the
  // caret (an editable document) or at item Index. Answers the reader's
  // code. Index becomes the item where the first item went (-1 when none
  // did); NonFirstItemsAdded, FailedBecauseOfProtect and FullReformat say
  // what else happened. Items placed before an error stay.
  TXNRTFErrorCode InsertFromStreamEd(std::string_view Stream, TCustomXNData& XNData, int& Index);

  // --- Settings (this system uses them as set here) ---
  // Text arrives as single-byte text in the style's code page and is matched
  // to styles of the same kind.
  TXNRTFUnicodeMode UnicodeMode = xnruNoUnicode;
  bool IgnorePictures = false;  // pictures are read either way and never inserted
  bool UseHypertextStyles = false;
  bool SkipHiddenText = true;
  TXNRTFHighlightConvert ConvertHighlight = rtf_hl_ColorTable;
  int PixelsPerInch = 96;  // lengths in twips become pixels at this density
  std::string FBasePath;

  // --- What the last insertion reports ---
  bool FailedBecauseOfProtect = false;
  bool FullReformat = false;
  int NonFirstItemsAdded = 0;

 private:
  struct Import;
  std::unique_ptr<Import> import_;  // the working state of one insertion
};

}  // namespace lumen
