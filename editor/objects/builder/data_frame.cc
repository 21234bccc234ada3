/*
 * Runs an editing frame from a table of rows by joining a data manager, which loads and stores the
 * values, to the controls that show them. A load goes from the manager through OnToForm into the
 * controls; a user's change goes through Record back to the manager. A save collects every row
 * again, checks the values and writes only when something is modified. While `filling_` is set,
 * changes of controls are not recorded, and `load_failed_` keeps a frame whose read failed from
 * being saved.
 */
#include "editor/objects/builder/data_frame.h"

#include "foundation/run.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"

namespace lumen {

TXnDataFrame::TXnDataFrame(TDM& dm, QWidget* pane, TXnFrameSpec spec)
    : QWidget(pane), dm_(dm), spec_(std::move(spec)), fields_(spec_.Fields) {
  setObjectName(QString::fromStdString(spec_.Name));
  WireFrameManager(manager_, dm_, spec_.ModifIndex);
  manager_.SaveWhenNew = true;
  // Tags are added in row order, so the manager's index and the control's row are the same number
  // in the callbacks below.
  for (const TXnFrameField& f : spec_.Fields) manager_.DataFrame().Add(f.Tag, f.Type);
  manager_.OnToForm = [this](int index, const TXnDFMValue& value, TXnDMFType, TXnDataFrameManager&) {
    if (index >= fields_.Count()) return;
    loaded_[static_cast<size_t>(index)] = ValueToText(value, fields_.Field(index).Type);
    fields_.Show(index, value);
  };
  manager_.OnFromForm = [this](int index, TXnDFMValue& value) {
    if (index < fields_.Count()) value = fields_.Value(index);
  };
  manager_.OnSetDataToBase = [this](TXnDataFrameManager&, std::string& stored, std::string& status) { status = Status(stored); };

  auto* outer = new QVBoxLayout(this);
  save_ = AddSaveBar(*this, *outer, "Save to Database", [this] { ASaveToBase(); });

  body_ = new QVBoxLayout;
  outer->addLayout(body_);
  form_ = new QFormLayout;
  header_ = NewNameEdit(QString::fromStdString(spec_.HeaderName));
  connect(header_, &QLineEdit::textEdited, this, [this] { HeaderEdited(); });
  form_->addRow(new QLabel(ToQString(spec_.HeaderCaption)), header_);
  // The three picture callbacks must be set before Build, which copies them into each picture slot
  // it makes.
  fields_.PickPicture = [this](int current, const std::string& title) {
    return TFLoadTriPict::Pick(dm_, current, this, ToQString(title));
  };
  fields_.ActualSize = [this](int row) {
    int width_row = -1, height_row = -1;
    if (SizeRowsOf(row, width_row, height_row)) {
      TakePictureSize(row, width_row, height_row);
    } else if (auto* slot = dynamic_cast<TXnPictureSlot*>(fields_.Control(row))) {
      slot->ZoomToActualSize();  // a picture without size fields
    }
  };
  fields_.LoadPicture = [this](int id, TXnPictureView& view) { dm_.Pictures.LoadPictFromBase(id, &view); };
  fields_.Build([this](int row) -> QFormLayout& { return PageForm(spec_.Fields[static_cast<size_t>(row)].Page); },
                [this](int row) { Record(row); });
  for (const TXnFrameField& f : spec_.Fields) loaded_.push_back(f.Default);
  body_->addLayout(form_);
  // PageForm makes the tabs during Build, so the pointer is still null here when no row names a
  // page.
  if (tabs_ != nullptr) body_->addWidget(tabs_, 1);
  outer->addStretch(1);
  PlaceInEditingPane(*this, pane);
}

TXnDataFrame::~TXnDataFrame() = default;

// Finds a page's form or makes it on first request: rows with the pages "", "A", "B", "A" use the
// main form, two new tabs and then the first tab again.
QFormLayout& TXnDataFrame::PageForm(const std::string& page) {
  if (page.empty()) return *form_;
  for (auto& [name, form] : pages_)
    if (name == page) return *form;
  if (tabs_ == nullptr) {
    tabs_ = new QTabWidget;
    tabs_->setObjectName("PageControl");
  }
  auto* sheet = new QWidget;
  auto* form = new QFormLayout(sheet);
  tabs_->addTab(sheet, ToQString(page));
  pages_.emplace_back(page, form);
  return *form;
}

void TXnDataFrame::ShowDefaults() {
  loaded_.clear();
  for (const TXnFrameField& f : spec_.Fields) loaded_.push_back(f.Default);
  fields_.ShowDefaults();
}

void TXnDataFrame::Init() {
  filling_ = true;
  header_->clear();
  ShowDefaults();
  AfterShow();
  filling_ = false;
}

void TXnDataFrame::SetObjectId(int id) {
  id_ = id;
  manager_.ObjectId = id;
}

void TXnDataFrame::SetReadFailed(bool failed) {
  load_failed_ = failed;
  save_->setEnabled(!failed);
  if (failed) TellLoadFailed(dm_);
}

void TXnDataFrame::AGetDataFromBase() {
  filling_ = true;
  // An object without stored data shows the defaults, not the last one's.
  ShowDefaults();
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  // The count is compared after AfterShow, so a failed read in a subclass's hook counts as well as
  // one in the manager's load.
  const uint64_t failures = TXnRun::FailureCount();
  manager_.GetDataFromBase(id_);
  header_->setText(ToQString(manager_.ObjectName()));
  manager_.ToForm();
  AfterShow();
  // A read that failed looks like an empty object (or, in a frame's own
  // reads, like targets that are gone); saving it would replace what is
  // stored, so the frame stays read-only.
  load_failed_ = TXnRun::FailureCount() != failures;
  save_->setEnabled(!load_failed_);
  filling_ = false;
  dm_.XnModifWarn.SetModif(spec_.ModifIndex, false);
  if (load_failed_) TellLoadFailed(dm_);
}

// Changes made while the frame is filled are dropped here; otherwise showing a loaded object would
// already mark it as modified.
void TXnDataFrame::Record(int row) {
  if (filling_) return;
  manager_.IsModif(row, fields_.Value(row));
  AfterChange(row);
}

void TXnDataFrame::TakePictureSize(int picture_row, int width_row, int height_row) {
  auto* slot = dynamic_cast<TXnPictureSlot*>(fields_.Control(picture_row));
  int width = 1, height = 1;
  if (slot != nullptr && slot->Value() > 0 && slot->View()->HasPicture()) {
    width = std::clamp(slot->View()->PictureWidth(), 1, 100);
    height = std::clamp(slot->View()->PictureHeight(), 1, 100);
  }
  // SetText reports nothing, so both rows are recorded by hand below. A picture of 640 x 48 gives
  // 100 and 48.
  fields_.SetText(width_row, std::to_string(width));
  fields_.SetText(height_row, std::to_string(height));
  Record(width_row);
  Record(height_row);
}

// The name reaches the manager and the tree with each edit, before any save.
void TXnDataFrame::HeaderEdited() {
  if (filling_) return;
  manager_.SetObjectName(FromQString(header_->text()));
  dm_.Trees.ChangeTVItemName(FromQString(header_->text()));
}

bool TXnDataFrame::Validate() {
  return !RefuseUnfitName(dm_, *header_) && !RefuseUnstorableText(dm_, *this);
}

std::string TXnDataFrame::Status(const std::string&) const { return "0002"; }

void TXnDataFrame::Warn(const std::string& text, int row) {
  if (dm_.Context.Prompt != nullptr) dm_.Context.Prompt->MessageBox(text, "Warning!", kMbOk | kMbIconWarning);
  // With row -1, the value `refused` starts with, the focus stays where it is.
  if (row >= 0 && row < fields_.Count()) fields_.Control(row)->setFocus();
}

void TXnDataFrame::ASaveToBase() {
  if (load_failed_ || !Validate()) return;
  BeforeCollect();
  // All rows are read anew, so what BeforeCollect put into controls without a report is saved too.
  manager_.FromForm();
  // The manager's values are this frame's rows, in order: the warning
  // leaves the user in the field to change.
  int refused = -1;
  if (const std::string why = manager_.UnstorableText(&refused); !why.empty()) {
    Warn(why, refused);
    return;
  }
  // The mark goes before the test for changes, so a frame without any also ends unmarked; a failed
  // staging sets it again.
  dm_.XnModifWarn.SetModif(spec_.ModifIndex, false);
  if (!manager_.IsModif()) return;
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  // Links are staged before the data string is written; if that fails, SetDataToBase is not
  // reached.
  if (!StageLinks()) {
    dm_.XnModifWarn.SetModif(spec_.ModifIndex, true);
    TellSaveFailed(dm_);
    return;
  }
  // A failed save leaves the object as stored and the frame's changes
  // marked unsaved (the manager sets the mark again).
  if (!manager_.SetDataToBase()) TellSaveFailed(dm_, manager_.LastError());
}

}  // namespace lumen
