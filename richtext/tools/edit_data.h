#pragma once

// The editable document: undo recording and the primitives every change of
// its item list goes through. Wrong use raises EXnVellumError or
// std::runtime_error ("Undo error"); the editor control beeps at its event
// boundary.

#include <memory>
#include <string>

#include <vector>

#include "richtext/layout/vellum_data.h"
#include "richtext/tools/undo_list.h"

namespace lumen {

enum TXNUndoDest : uint8_t { udNone = 0, udUndo, udRedo };

inline constexpr int kVellumEditMaxCaretHeight = 1000;

// A caret position of the caret's screen line. Offset: in a text draw item
// k is before its k-th character; in another item 0 before, 1 after.
struct TXNCharPos {
  int X = 0;
  int DrawItemNo = -1;
  int Offset = -1;
  int MoveRightTo = 0;
};

class TXNEditXNData : public TVellumXNData {
 public:
  TXNEditXNData(TXNViewWindow* Window, TXNRStyle* AStyle);

  // An editable document is never empty: one empty text item with the
  // current field style, the caret in it.
  void PrepareForEdit();
  bool NotFormatted() const { return DrawItems.Count() == 0; }
  void Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, Canvas* ACanvas, bool OnlyTail,
               bool NoCaching) override;
  void ClearTemporal() override;
  void Clear() override;

  // --- Caret ---
  int GetCurItemNo();
  int GetOffsetInCurItem();
  void OnChangeCaretLine(int DLOffs);
  void ChangeCaret(bool ForceCreate, bool ScrollToCaret, bool DontChangeStyle, bool RefreshBefore);
  void AdjustMarkerCaret(bool Right, int& Offs);
  void AdjustMarkerPos(int& ItemNo, int& Offs);
  bool CaretAtTheBeginningOfParaSection();
  bool CaretAtTheEndOfParaSection();
  // The caret to an item position (markers skipped), styles from there.
  void SetCaretToItem(int ItemNo, int Offs);
  // The control's caret-moved notification.
  virtual void AfterCaretMove() {}

  // --- Cursor keys: true when the caret stays at the document's edge ---
  bool OnHomePress(bool Ctrl);
  bool OnEndPress(bool Ctrl);
  bool OnLeftPress(bool Shift, bool Ctrl);
  bool OnRightPress(bool Shift, bool Ctrl);
  bool OnUpPress(bool Shift, bool Ctrl);
  bool OnDownPress(bool Shift, bool Ctrl);
  bool OnPgUpPress();
  bool OnPgDownPress();
  void StartShiftMoving();
  void EndShiftMoving();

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

  int FPrevTextStyleNo = 0;
  TXnFieldStyle FPrevHtmlStyle;
  TXnFieldStyle FCurHtmlStyle;
  int CaretHeight = 0;
  int CaretX = 0, CaretY = 0;  // document coordinates of the caret's top
  std::vector<TXNCharPos> CharEnds;
  int FCurTextStyleNo = 0;
  int FCurParaStyleNo = 0;
  TXNUndoList UndoList;
  TXNUndoList RedoList;
  TXNUndoDest UndoDest = udNone;
  int CaretDrawItemNo = -1;
  int CaretOffs = -1;
  bool FirstTimeInsert = false;

 private:
  bool IsRightToLeftPara(int ItemNo) const;
  void AddCharPos(int X, int DrawItemNo, int Offset, int MoveRightTo, bool Take);
  void BuildSimple(int i, int First, int DLOffs);
  bool BuildAdvanced(int i, int First, int DLOffs);
  void SetCaretToDrawItem(int DrawItemNo, int Offs, bool Right);
  int LastCaretPos() const;
  void MoveToLine(int Target, int X);
  void TextModifying(int ItemNo, std::string& Text);
};

}  // namespace lumen
