#pragma once

// The editable document of an editor control: it reports caret moves,
// clearing and changes to the control, and it is the host its tables ask
// for a cell editor and for leave to change.

#include <memory>

#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"

namespace lumen {

class TCustomXnVellumEdit;

class TXNEditControlData : public TXNEditXNData, public TXNTableEditorHost {
 public:
  TXNEditControlData(TXNViewWindow* Window, TXNRStyle* Style, TCustomXnVellumEdit* Control)
      : TXNEditXNData(Window, Style), control_(Control) {}
  void AfterCaretMove() override;
  void Clear() override;
  void ChangeEx(bool ClearRedo) override;
  std::unique_ptr<TXNTableInplaceEditor> CreateTableInplace(TXNTableItemInfo& Table, int Row, int Col) override;
  bool TableBeforeChange() override;
  bool TableReadOnly() override;
  // An open cell editor stands over the document.
  bool HasChildControls() override;
  // The control is going away: nothing more is reported to it.
  void Detach() { control_ = nullptr; }
  TCustomXnVellumEdit* Control() const { return control_; }

 private:
  TCustomXnVellumEdit* control_;
};

}  // namespace lumen
