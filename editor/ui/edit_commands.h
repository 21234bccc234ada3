#pragma once

namespace lumen {

class TXnActionList;

// The platform's standard edit commands of the Edit menu (EditCut1,
// EditCopy1, EditPaste1, EditSelectAll1, EditUndo1, EditDelete1): each acts
// on the edit control that has the focus (a line edit, a text edit, the
// edit of a spin box or of an editable combo box) and is enabled exactly
// when it can act there. Update() re-reads the focus; the owner calls it
// when the focus changes and before the Edit menu opens.
//
// The command list must outlive this object.
class TXnEditCommands {
 public:
  explicit TXnEditCommands(TXnActionList& am);
  void Update();

 private:
  TXnActionList& am_;
};

}  // namespace lumen
