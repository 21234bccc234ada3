/*
 * Shows one stored picture with its name, lets the user insert, clear, export or rename it, and
 * writes picture and name to the database. The picture's bytes live in the view; the frame keeps
 * the object id, the name last set from outside and the flags. Changes mark the object as modified
 * in dm_.XnModifWarn, and ASaveToBase returns without that mark. The id names the row to write, so
 * SetObjectId has to come before a save.
 */
#include "editor/objects/frames/content/picture_frame.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "platform/common/file_replace.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_format.h"
#include "platform/image/jpeg_codec.h"

namespace lumen {
namespace {

// A setting held as some other type counts as off, where std::get alone would throw.
bool ViewOption(TXnParamsStore& store, int item) {
  const TXnParamValue& v = store.ParamItems().GetItem(item).Value();
  return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

// Gives the last three characters in lower case, which is not quite the extension: "photo.JPEG"
// yields "peg" and "scan.BMP" yields "bmp". The cast to unsigned char is needed because tolower is
// undefined for negative values.
std::string LowerExt3(const std::string& file) {
  std::string ext = file.size() >= 3 ? file.substr(file.size() - 3) : file;
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

TFrObjectImg::TFrObjectImg(TDM& dm, QWidget* pane) : QWidget(pane), dm_(dm) {
  setObjectName("FrObjectImg");
  auto* bar = new QToolBar;
  // The object name given here is what Action looks a command up by.
  auto action = [this, bar](const char* name, const char* text, bool checkable) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setCheckable(checkable);
    bar->addAction(a);
    return a;
  };
  save_ = action("ASaveToBase", "Save to Database", false);
  save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // With this shortcut context the action has to belong to the frame as well: on the bar alone,
  // the key would work only with the focus inside the bar.
  addAction(save_);
  insert_ = action("AInsertPicture", "Insert Picture", false);
  center_ = action("ACenterImage", "Centered", true);
  stretch_ = action("AStretchImage", "Stretch", true);
  save_file_ = action("ASaveToFile", "Save To File", false);
  clear_ = action("AClearImage", "Clear", false);
  connect(save_, &QAction::triggered, this, [this] { ASaveToBase(); });
  connect(insert_, &QAction::triggered, this, [this] { AInsertPicture(); });
  connect(center_, &QAction::triggered, this, [this] { ACenterImage(); });
  connect(stretch_, &QAction::triggered, this, [this] { AStretchImage(); });
  connect(save_file_, &QAction::triggered, this, [this] { ASaveToFile(); });
  connect(clear_, &QAction::triggered, this, [this] { AClearImage(); });

  name_ = NewNameEdit("LEName");
  // textEdited fires for typing but not for setText, so a name set by code neither marks the
  // object nor renames the tree entry.
  connect(name_, &QLineEdit::textEdited, this, [this] {
    IsModified();
    dm_.Trees.ChangeTVItemName(FromQString(name_->text()));
  });
  lab_v_ = new QLabel("V: 0 px");
  lab_v_->setObjectName("LabV");
  lab_h_ = new QLabel("H: 0 px");
  lab_h_->setObjectName("LabH");
  view_ = new TXnPictureView;
  view_->setObjectName("ImgDragPoint");
  view_->setContextMenuPolicy(Qt::ActionsContextMenu);
  view_->addActions({insert_, center_, stretch_, save_file_, clear_});

  auto* form = new QFormLayout;
  form->addRow("Image Name", name_);
  for (QLabel* l : {lab_v_, lab_h_}) l->setMinimumWidth(110);
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(lab_v_);
  sizes->addWidget(lab_h_);
  sizes->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addLayout(form);
  layout->addLayout(sizes);
  layout->addWidget(view_, 1);
  PlaceInEditingPane(*this, pane);
}

QAction* TFrObjectImg::Action(const char* name) const { return findChild<QAction*>(name); }

// setChecked raises no triggered signal, so taking the options from the settings does not store
// them back.
void TFrObjectImg::AInit() {
  center_->setChecked(ViewOption(dm_.XnParamsStore, xnvsImageCentered));
  stretch_->setChecked(ViewOption(dm_.XnParamsStore, xnvsImageStretch));
  ApplyView();
}

void TFrObjectImg::ApplyView() {
  view_->SetCentered(center_->isChecked());
  view_->SetStretch(stretch_->isChecked());
}

// The view is a matter of settings, not of the picture: the new state is kept in the parameter
// store and the object is not marked as modified.
void TFrObjectImg::ACenterImage() {
  ApplyView();
  dm_.XnParamsStore.ParamItems().GetItem(xnvsImageCentered).SetValue(center_->isChecked());
  StoreSettingsOrTell(dm_.XnParamsStore, dm_.Context.Prompt);
}

void TFrObjectImg::AStretchImage() {
  ApplyView();
  dm_.XnParamsStore.ParamItems().GetItem(xnvsImageStretch).SetValue(stretch_->isChecked());
  StoreSettingsOrTell(dm_.XnParamsStore, dm_.Context.Prompt);
}

// Also sets the name that IsModified compares the typed one with.
void TFrObjectImg::SetObjectName(const std::string& name) {
  last_name_ = name;
  name_->setText(ToQString(name));
}

void TFrObjectImg::ClearPicture() { view_->Clear(); }

void TFrObjectImg::SetPicture(const std::string& bytes) { view_->SetPicture(bytes); }

void TFrObjectImg::AImageSize() {
  lab_v_->setText(QString("W: %1 px").arg(view_->PictureWidth()));
  lab_h_->setText(QString("H: %1 px").arg(view_->PictureHeight()));
}

// Typing a change and then taking it back removes the mark again, unless a picture was inserted.
void TFrObjectImg::IsModified() {
  const bool modified = last_image_modif_ || FromQString(name_->text()) != last_name_;
  dm_.XnModifWarn.SetModif(xnmiObjectImage, modified);
}

// Empties the view and marks the object; the stored picture goes with the next save.
void TFrObjectImg::AClearImage() {
  view_->Clear();
  AImageSize();
  dm_.XnModifWarn.SetModif(xnmiObjectImage, true);
}

// Takes a picture file into the view and saves at once. A .bmp is encoded anew as JPEG, while
// other files are stored byte for byte once they prove to decode. On both paths an empty result
// stands for failure.
void TFrObjectImg::AInsertPicture() {
  TXnPromptService* prompt = dm_.Context.Prompt;
  TXnFileDialog dialog;
  dialog.Title = "Open Image";
  dialog.Filter =
      "All Available (*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp|GIF (*.gif)|*.gif|"
      "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp";
  if (prompt != nullptr && prompt->FileDialog(dialog)) {
    std::ifstream in(dialog.FileName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string stored;
    if (LowerExt3(dialog.FileName) != "bmp") {
      if (!DecodePicture(bytes).isNull()) stored = bytes;
    } else {
      prompt->MessageBox("Image is transformed and will be kept\nin database in format \"JPEG\".\n"
                         "Source file will not is changed.",
                         "Information", kMbOk | kMbIconInformation);
      try {
        stored = EncodeJpeg(DecodeImage(ImageFormat::kBmp, bytes), 90);
      } catch (const std::exception&) {
        stored.clear();
      }
    }
    // Reading through istreambuf_iterator does not touch the stream's state, so a false stream
    // here means that the file could not be opened.
    if (!in || stored.empty()) {
      prompt->MessageBox("Stop", "Error", kMbOk | kMbIconStop);
    } else {
      view_->SetPicture(stored);
      // The file's name names the picture, as much of it as the name column
      // holds: the picture is saved at once, under a name the user did not type.
      name_->setText(PathToQString(std::filesystem::path(dialog.FileName).filename().string())
                         .left(static_cast<int>(TXnDataFrameManager::kNameWidth)));
      // setText raised no textEdited, so the tree entry and the modified mark are brought up to
      // date by hand.
      dm_.Trees.ChangeTVItemName(FromQString(name_->text()));
      last_image_modif_ = true;
      dm_.XnModifWarn.SetModif(xnmiObjectImage, true);
    }
  }
  // Reached after a cancel or a failure too; the save then returns at once unless an earlier
  // change is still waiting.
  AImageSize();
  ASaveToBase();
}

void TFrObjectImg::SetReadFailed(bool failed) {
  // An empty view after a failed read is no empty picture: a save (a
  // rename, a picture inserted) would delete the stored one.
  load_failed_ = failed;
  // Export and the view options stay on, as they do not write the picture object.
  for (QAction* writer : {save_, insert_, clear_}) writer->setEnabled(!failed);
  if (failed) TellLoadFailed(dm_);
}

// The mark comes off only after the write has succeeded, so a failed save can be repeated.
void TFrObjectImg::ASaveToBase() {
  if (load_failed_) return;
  if (!dm_.XnModifWarn.ModifItems().GetItem(xnmiObjectImage).Modif) return;
  if (RefuseUnfitName(dm_, *name_) || RefuseUnstorableText(dm_, *this)) return;
  TXnRun& run = dm_.XnRun;
  const bool has = view_->PictureWidth() != 0 || view_->PictureHeight() != 0;
  const std::string sst = has ? "0002" : "";
  // Cleared first, so that the error checked below can only come from raising the version. If that
  // failed, the exchange is not started.
  run.ClearLastError();
  const int version = run.IncVersion("rtree", "vers", false, id_, "id");
  // Name, status and picture change together: a save cut off leaves the
  // stored picture whole, old or new. No picture stores no parts.
  dm_.XnBlobDataExchange.SetParamsFromIndex(1);
  // The call takes an address, so no picture is passed as a named empty string. A 0 by 0 view
  // gives an empty status and this string; a 640 by 480 picture gives 0002 and its bytes.
  const std::string none;
  if (!run.LastError().empty() ||
      dm_.XnBlobDataExchange.ReplaceBlobInBase("htmobjimg", id_, view_->PictureHeight() != 0 ? &view_->Bytes() : &none,
                                               "rtree",
                                               {{"name", run.GetEscapeString(FromQString(name_->text()))},
                                                {"sst", run.GetEscapeString(sst)},
                                                {"vers", std::to_string(version)}}) < 0) {
    TellSaveFailed(dm_);
    return;
  }
  dm_.XnModifWarn.SetModif(xnmiObjectImage, false);
}

void TFrObjectImg::ASaveToFile() {
  TXnPromptService* prompt = dm_.Context.Prompt;
  if (prompt == nullptr || !view_->HasPicture()) return;
  TXnFileDialog dialog;
  dialog.Save = true;
  dialog.Title = "Save As...";
  // The picture is written as stored, in its own format; the list names
  // every picture file kind a user may want to call it.
  dialog.Filter =
      "All|*.gif;*.cur;*.pcx;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|GIF Image (*.gif)|*.gif|"
      "Cursor (*.cur)|*.cur|PCX Image (*.pcx)|*.pcx|Animated Cursor (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|"
      "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|"
      "Metafiles (*.wmf)|*.wmf";
  // The suggested file name is what stands in the name field, saved or not.
  dialog.FileName = PathFromQString(name_->text());
  if (!prompt->FileDialog(dialog)) return;
  try {
    ReplaceFileContents(dialog.FileName, view_->Bytes());
  } catch (const std::runtime_error&) {
    prompt->MessageBox("File Save Error", "Error", kMbOk | kMbIconStop);
  }
}

}  // namespace lumen
