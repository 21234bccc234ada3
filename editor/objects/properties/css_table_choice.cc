/*
 * Asks whether to apply or edit the current CSS style set and carries the answer out on the
 * property dialog's sections. Each button ends the dialog with its own result code, and
 * XnGetTabCss turns that code into a refill of the class list, with the style editor run in
 * between for an edit.
 */
#include "editor/objects/properties/css_table_choice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "editor/core/module/data_module.h"
#include "editor/objects/properties/sections.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

TFApplyEditStyles::TFApplyEditStyles(bool may_edit, QWidget* parent) : QDialog(parent) {
  setObjectName("FApplyEditStyles");
  setWindowTitle("Apply or Edit CSS Styles");
  auto* row = new QHBoxLayout(XnDialogPanel(this));
  apply_ = new QPushButton("Apply Current CSS Styles", this);
  apply_->setObjectName("BApply");
  apply_->setDefault(true);
  edit_ = new QPushButton("Edit Current CSS Styles", this);
  edit_->setObjectName("BEdit");
  edit_->setEnabled(may_edit);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("BCancel");
  row->addWidget(apply_);
  row->addWidget(edit_);
  row->addWidget(cancel_);
  connect(apply_, &QPushButton::clicked, this, [this] { done(kApply); });
  connect(edit_, &QPushButton::clicked, this, [this] { done(kEdit); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(kCancel); });
}

int XnGetTabCss(TDM& dm, QWidget* parent, int style_id, TXnItemSections& sections,
                const std::function<void(int, const std::string&)>& edit_style) {
  const bool may_edit = dm.XnAdml.Allowed("adm", 0) || dm.XnAdml.Allowed("sitecss", 0);
  int result = TFApplyEditStyles::kCancel;
  {
    // The block destroys the question before the style editor opens. Escape ends it with 0,
    // QDialog's own Rejected, which matches no branch below and is returned as it is.
    TFApplyEditStyles ask(may_edit, parent);
    result = ask.exec();
  }
  // The right is tested again here, so an edit result without it counts as cancel whatever the
  // button's state.
  if (result == TFApplyEditStyles::kEdit && !may_edit) result = TFApplyEditStyles::kCancel;
  if (result == TFApplyEditStyles::kApply || result == TFApplyEditStyles::kEdit) {
    sections.FillCss(style_id, "");
  }
  // Without a callback or a positive id an edit only refills the list.
  if (result == TFApplyEditStyles::kEdit && edit_style && style_id > 0) {
    edit_style(style_id, FromQString(sections.StyleName->text()));
    // What the editor stored is offered at once.
    sections.FillCss(style_id, "");
  }
  return result;
}

}  // namespace lumen
