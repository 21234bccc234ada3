#pragma once

// The editable document: undo recording and the primitives every change of
// its item list goes through. Wrong use raises EXnVellumError or
// std::runtime_error ("Undo error"); the editor control beeps at its event
// boundary.

#include <memory>
#include <string>

#include "richtext/layout/formatted_data.h"
#include "richtext/tools/undo_list.h"

namespace lumen {

enum TXNUndoDest : uint8_t { udNone = 0, udUndo, udRedo };

class TXNEditXNData : public TCustomXNFormattedData {
 public:
  explicit TXNEditXNData(TXNRStyle* AStyle);

  // The caret: the end of the selection, as item number and offset.
  int GetCurItemNo() const;
  int GetOffsetInCurItem() const;

  // --- Undo sequences ---
  TXNUndoList* GetUndoList();
  void BeginUndoSequence(TXNUndoType UndoType, bool AllowFinalize);
  void BeginNamedUndoSequence(TXNUndoType UndoType, const std::string& Caption, bool AllowFinalize);
  void BeginRedoSequence(TXNUndoType UndoType, const std::string& Caption);
  void SetUndoGroupMode(bool GroupUndo);

  // --- Primitives ---
  void Do_DeleteSubstring(int ItemNo, int Index, int ALength);
  void Do_InsertSubstring(int ItemNo, int Index, const std::string& s);
  void Do_ChangeText(int ItemNo, const std::string& s);
  void Do_BR(int ItemNo, bool BR, bool& FullReformat);
  void Do_PageBreak(int ItemNo, bool PageBreak);
  void Do_ReformateRange(int StartNo, int EndNo, bool SuperReformat);

  // Section minimum width test after a text change (old width, new width
  // against the document width).
  bool NFR2(int ItemNo, int OldWidth);

  TXNUndoList UndoList;
  TXNUndoList RedoList;
  TXNUndoDest UndoDest = udNone;

 private:
  void TextModifying(int ItemNo, std::string& Text);
};

}  // namespace lumen
