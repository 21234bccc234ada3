/*
 * Edits one folder: its name in rtree, written by the save action, and its access context, an
 * "itemcontx" link written the moment it is picked or cleared. Init reads the level and the folder
 * id, so both must be set before it runs; at level 1 it fills the context list and then selects
 * the stored link in it. SetReadFailed blocks saving, choosing and clearing twice over, through
 * disabled controls and through load_failed_, which each of the three tests first.
 */
#include "editor/objects/frames/content/folder_frame.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "editor/core/base/run_rows.h"
#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "foundation/text_helpers.h"

namespace lumen {

TFrObjectFolder::TFrObjectFolder(TDM& dm, QWidget* pane) : QWidget(pane), dm_(dm) {
  setObjectName("FrObjectFolder");
  auto* outer = new QVBoxLayout(this);
  save_ = AddSaveBar(*this, *outer, "Save to Database", [this] { ASaveToBase(); });

  form_ = new QFormLayout;
  QFormLayout* form = form_;
  name_ = NewNameEdit("LEName");
  // textEdited fires for typing but not for setText, so SetObjectName can fill the field without
  // marking the folder modified. The tree shows the new name at each keystroke, before it is
  // saved.
  connect(name_, &QLineEdit::textEdited, this, [this] {
    dm_.XnModifWarn.SetModif(xnmiObjectFolder, true);
    dm_.Trees.ChangeTVItemName(FromQString(name_->text()));
  });
  form->addRow(new QLabel("Folder Name"), name_);

  context_panel_ = new QWidget;
  context_panel_->setObjectName("XnPanContext");
  auto* row = new QHBoxLayout(context_panel_);
  row->setContentsMargins(0, 0, 0, 0);
  contexts_ = new QComboBox;
  contexts_->setObjectName("CBContext");
  // activated fires only on a user's choice, so refilling the list or selecting the stored context
  // from code writes no link.
  connect(contexts_, &QComboBox::activated, this, [this](int index) { ASetContext(index); });
  clear_ = new QPushButton("Clear");
  clear_->setObjectName("AClearItemContext");
  connect(clear_, &QPushButton::clicked, this, [this] { AClearItemContext(); });
  row->addWidget(contexts_, 1);
  row->addWidget(clear_);
  form->addRow(new QLabel("Context Name"), context_panel_);
  outer->addLayout(form);
  outer->addStretch(1);
  PlaceInEditingPane(*this, pane);
}

void TFrObjectFolder::SetObjectName(const std::string& name) { name_->setText(ToQString(name)); }

void TFrObjectFolder::Init() {
  dm_.XnModifWarn.SetModif(xnmiObjectFolder, false);
  // Contexts belong to top-level folders; the level is only set for users
  // who may apply contexts.
  const bool contexts = current_level_ == 1;
  form_->setRowVisible(context_panel_, contexts);
  if (!contexts) return;
  // The list must be filled first, because AGetItemContext looks the stored id up among its
  // entries.
  AGetContexts();
  AGetItemContext();
}

void TFrObjectFolder::AGetContexts() {
  contexts_->clear();
  TXnRun& run = dm_.XnRun;
  TXnRows rows = SelectRows(run, "select id,name from contexts order by id");
  std::vector<std::string> granted;
  const bool all = dm_.XnAdml.Allowed("adm", 0);
  if (!all) dm_.XnUsed.GetUids("usercontx", granted, dm_.XnAdml.UserId());
  for (const auto& r : rows) {
    // Ids are compared as text. Without the "adm" right a user gets just the contexts linked to
    // the user id under "usercontx".
    if (!all && std::find(granted.begin(), granted.end(), r[0]) == granted.end()) continue;
    contexts_->addItem(ToQString(r[1]), StringToInt(r[0]));
  }
}

void TFrObjectFolder::AGetItemContext() {
  current_context_ = dm_.XnUsed.GetUid("itemcontx", current_folder_id_);
  // findData gives -1 for a context this user isn't offered. The box then shows no choice, but
  // current_context_ keeps the id, so clearing still deletes that link.
  contexts_->setCurrentIndex(contexts_->findData(current_context_));
}

void TFrObjectFolder::SetReadFailed(bool failed) {
  load_failed_ = failed;
  // The save action is no widget and the other two are no actions; qobject_cast gives null for the
  // wrong kind, so one of the two lines applies to each entry.
  for (QObject* writer : std::initializer_list<QObject*>{save_, contexts_, clear_}) {
    if (auto* action = qobject_cast<QAction*>(writer)) action->setEnabled(!failed);
    if (auto* widget = qobject_cast<QWidget*>(writer)) widget->setEnabled(!failed);
  }
  if (failed) TellLoadFailed(dm_);
}

void TFrObjectFolder::ASetContext(int index) {
  if (index < 0 || load_failed_) return;
  current_context_ = contexts_->itemData(index).toInt();
  dm_.XnUsed.SetUsed("itemcontx", current_context_, current_folder_id_);
}

void TFrObjectFolder::AClearItemContext() {
  if (load_failed_) return;
  contexts_->setCurrentIndex(-1);
  // The link is deleted by its old id, so this must come before the reset to -1. A second clear
  // then finds -1 and deletes nothing.
  if (current_context_ >= 0) dm_.XnUsed.DeleteUsed("itemcontx", current_context_, current_folder_id_);
  current_context_ = -1;
}

void TFrObjectFolder::ASaveToBase() {
  if (load_failed_ || !dm_.XnModifWarn.ModifItems().GetItem(xnmiObjectFolder).Modif) return;
  if (RefuseUnfitName(dm_, *name_) || RefuseUnstorableText(dm_, *this)) return;
  // A rename is no new version of the folder's content.
  TXnRun& run = dm_.XnRun;
  // LastError is emptied first so that the test below sees only this update's failure.
  run.ClearLastError();
  run.ExecSQL("update rtree set name = " + run.GetEscapeString(FromQString(name_->text())) +
              " where id = " + std::to_string(current_folder_id_));
  if (!run.LastError().empty()) {
    // Returning here keeps the modified mark, so the save can be tried again.
    TellSaveFailed(dm_);
    return;
  }
  dm_.XnModifWarn.SetModif(xnmiObjectFolder, false);
}

}  // namespace lumen
