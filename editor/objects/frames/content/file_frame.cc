/*
 * Edits an object that is one file of eight kinds, kept either as bytes in the database or by name
 * only. The status ssst_ decides the route: "0003" means by name and goes through the base class's
 * data string, while other statuses use the blob exchange with the bytes in stream_. SetFileType
 * must come before Init, which derives the kind from the type. AFileOpen and AFileClear change the
 * frame's state and mark it modified; the database is written by ASaveToBase.
 */
#include "editor/objects/frames/content/file_frame.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

// One kind of file: the type name it is matched by, then the texts for its dialog and for the Open
// button's tooltip.
struct FileKind {
  const char* type;
  const char* title;
  const char* hint;
  const char* filter;
};

// The position in this table is the number stored in the "type" row, so reordering entries would
// change the kind of objects already stored. An added kind also needs the spin range in FileSpec
// and the bounds of 8 in Init and AGetDataFromBase raised.
const FileKind kKinds[] = {
    {"webobjflash", "Adobe Flash", "Open Adobe Flash File", "Adobe Flash (*.swf)|*.swf"},
    {"webobjpdf", "Adobe Acrobat Reader", "Open Acrobat Reader File", "Adobe Acrobat Reader (*.pdf)|*.pdf"},
    {"webobjarch", "Archive", "Open Archive File",
     "Archives (*.rar;*.zip;*.cab;*.arj;*.ace;*.tar;*.gzip;*.uue;*.bz2;*.jar;*.iso)"
     "|*.rar;*.zip;*.cab;*.arj;*.ace;*.tar;*.gzip;*.uue;*.bz2;*.jar;*.iso|(*.rar)|*.rar|(*.zip)|*.zip|(*.cab)|*.cab"
     "|(*.arj)|*.arj|(*.ace)|*.ace|(*.tar)|*.tar|(*.gzip)|*.gzip|(*.uue)|*uue|(*.bz2)|*.bz2|(*.jar)|*.jar"
     "|(*.iso)|*iso"},
    {"webobjword", "MS Word", "Open MS Word File",
     "MS Word (*.docx;*.docm;*.doc;*.dotx;*.dotm;*.dot)|*.docx;*.docm;*.doc;*.dotx;*.dotm;*.dot|(*.docx)|*.docx"
     "|(*.docm)|*.docm|(*.doc)|*.doc|(*.dotx)|*.dotx|(*.dotm)|*.dotm|(*.dot)|*.dot"},
    {"webobjexcel", "MS Excel", "Open MS Excel File",
     "MS Excel (*.xlsx;*.xlsm;*.xlsb;*.xls)|*.xlsx;*.xlsm;*.xlsb;*.xls|(*.xlsx)|*.xlsx|(*.xlsm)|*.xlsm"
     "|(*.xlsb)|*.xlsb|(*.xls)|*.xls"},
    {"webobjppoint", "MS PowerPoint", "Open MS PowerPoint File",
     "MS Power Point (*.pptx;*.pptm;*.ppt;*.potx;*.potm;*.pot;*.ppsx;*.ppsm;*.pps;*.ppam;*.ppa)"
     "|*.pptx;*.pptm;*.ppt;*.potx;*.potm;*.pot;*.ppsx;*.ppsm;*.pps;*.ppam;*.ppa"
     "|(*.pptx)|*.pptx|(*.pptm)|*.pptm|(*.ppt)|*.ppt|(*.potx)|*.potx|(*.potx)|*.potx|(*.potm)|*.potm|(*.pot)|*.pot"
     "|(*.ppsx)|*.ppsx|(*.ppsm)|*.ppsm|(*.pps)|*.pps|(*.ppam)|*.ppam|(*.ppa)|*.ppa"},
    {"webobjrtf", "Rich Text Format", "Open Rich Text File", "Rich Text Format (*.rtf)|*.rtf"},
    {"webobjtxt", "Text", "Open Text File", "Text (*.txt)|*.txt"},
};

// Positions in FileSpec's list of rows, to be kept in step with it; row 0 is "file".
constexpr int kTypeRow = 1, kStorageRow = 2, kPathRow = 3;
constexpr const char* kNoFile = "No File";

// The range 0 to 7 of "type" covers the indexes of kKinds. In "storage", index 0 is "In Database"
// and 1 is "Store File Path".
TXnFrameSpec FileSpec() {
  TXnFrameSpec spec{"FrWebObjFlash",
                    "LEName",
                    "Name",
                    xnmiWebObjectFlash,
                    {TextRow("file", C::kEdit, "LEFile", ""), SpinRow("type", "EdType", "", 0, 7, 0),
                     ListRow("storage", "CBoxStorageType", "Storage:", {"In Database", "Store File Path"}, 0),
                     TextRow("path", C::kEdit, "XnPanFilePathText", "")}};
  return spec;
}

// The last component of a path: "docs/a.pdf" gives "a.pdf".
std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

TFrWebObjFlash::TFrWebObjFlash(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, FileSpec()) {
  // file, type and path are carried, not typed: the path shows in its panel.
  for (int row : {0, kTypeRow, kPathRow}) Form().setRowVisible(Fields().Control(row), false);
  size_ = new QLabel("0");
  size_->setObjectName("LabSize");
  path_ = new QLabel(kNoFile);
  path_->setObjectName("XnPanFilePath");
  path_->setFrameShape(QFrame::StyledPanel);
  Form().addRow("Size (bytes):", size_);
  Form().addRow("File Name:", path_);
  open_ = new QPushButton("Open");
  open_->setObjectName("SBOpen");
  clear_ = new QPushButton("Clear");
  clear_->setObjectName("SBClear");
  clear_->setToolTip("Clear ");
  save_file_ = new QPushButton("Save to File");
  save_file_->setObjectName("SBSaveToFile");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {open_, clear_, save_file_}) buttons->addWidget(b);
  buttons->addStretch(1);
  // Position 0 puts the buttons ahead of what the body layout already holds.
  Body().insertLayout(0, buttons);
  connect(open_, &QPushButton::clicked, this, [this] { AFileOpen(); });
  connect(clear_, &QPushButton::clicked, this, [this] { AFileClear(); });
  connect(save_file_, &QPushButton::clicked, this, [this] { ASaveToFile(); });
}

// Call it before Init, which looks this type up in kKinds. The same string later selects the blob
// to read and replace, and the manager gets it too so that both routes use one type.
void TFrWebObjFlash::SetFileType(const std::string& type) {
  type_ = type;
  Manager().ObjectType = type;
}

void TFrWebObjFlash::Init() {
  TXnDataFrame::Init();
  // A type not found in kKinds stays at kind 0. For example, "webobjpdf" gives 1, and with it the
  // Save to File button is disabled, since it is enabled for kind 0 alone.
  kind_ = 0;
  for (int k = 0; k < 8; ++k)
    if (type_ == kKinds[k].type) kind_ = k;
  ShowPath(kNoFile);
  open_->setToolTip(kKinds[kind_].hint);
  save_file_->setEnabled(kind_ == 0);
  save_file_->setToolTip(kind_ == 0 ? "Save Adobe Flash to File" : "");
  Fields().SetText(kStorageRow, "0");
}

// Sets the visible label and the hidden "path" row together, since the row is what the data string
// carries and the label is what the user sees.
void TFrWebObjFlash::ShowPath(const std::string& text) {
  path_->setText(ToQString(text));
  Fields().SetText(kPathRow, text);
}

// The same id is used for every kind of file; loading and saving clear the flag under that id too.
void TFrWebObjFlash::Modified() { DM().XnModifWarn.SetModif(xnmiWebObjectFlash, true); }

// Reads name and status first, because the status tells where the rest is: empty means no file,
// "0003" a data string read by the base class, and anything else a blob.
void TFrWebObjFlash::AGetDataFromBase() {
  size_->setText("0");
  stream_.Clear();
  file_size_ = 0;
  auto* storage = Fields().Control(kStorageRow);
  const TXnRows row = SelectRows(DM().XnRun, "select name, sst from rtree where id = " + std::to_string(ObjectId()));
  if (!row.empty()) {
    ssst_ = row[0][1];
    Header()->setText(ToQString(row[0][0]));
    Manager().SetObjectName(row[0][0]);
  }
  if (ssst_.empty()) {
    Fields().SetText(kStorageRow, "0");
    storage->setEnabled(true);
  } else if (ssst_ != "0003") {
    // A file kept in the database has no path of its own here, so the object's name is shown
    // instead.
    ShowPath(row.empty() ? "" : row[0][0]);
    TXnBlobDataExchange& blob = DM().XnBlobDataExchange;
    blob.SetParamsFromIndex(1);
    std::string bytes;
    if (blob.GetBlobData(ObjectId(), type_, &bytes) > 0) {
      Fields().SetText(kStorageRow, "0");
      stream_.LoadFromStream(bytes);
      size_->setText(QString::number(stream_.Bytes().size()));
      // The storage choice is locked while there are bytes; AFileClear unlocks it again.
      storage->setEnabled(stream_.Bytes().empty());
    }
  } else {
    TXnDataFrame::AGetDataFromBase();
    // Text that is not a number falls back to the kind found by Init, and so does a number outside
    // the table: a stored "5" selects PowerPoint, a stored "9" changes nothing. The check keeps
    // later uses of kKinds[kind_] in bounds.
    const int stored_kind = StringToInt(Fields().Text(kTypeRow), kind_);
    if (stored_kind >= 0 && stored_kind < 8) kind_ = stored_kind;
    // The base class has already filled the row, so only the label needs setting.
    path_->setText(ToQString(Fields().Text(kPathRow)));
  }
  // Filling the frame is not an edit, so the flag is cleared once loading has finished.
  DM().XnModifWarn.SetModif(xnmiWebObjectFlash, false);
}

// Picks a file, decides by its size whether to keep bytes or only the name, then names the object
// after it. Nothing reaches the database until the frame is saved.
void TFrWebObjFlash::AFileOpen() {
  TXnFileDialog dialog;
  dialog.Title = kKinds[kind_].title;
  dialog.Filter = kKinds[kind_].filter;
  if (DM().Context.Prompt == nullptr || !DM().Context.Prompt->FileDialog(dialog)) return;
  std::error_code error;
  // The overload with an error code reports failure without throwing.
  const std::uintmax_t size = std::filesystem::file_size(dialog.FileName, error);
  if (error) {
    DM().Context.Prompt->MessageBox("Cannot read the file " + FromQString(PathToQString(dialog.FileName)) + ".",
                                    "Error", kMbOk | kMbIconStop);
    return;
  }
  // The object takes the file's name: a path is UTF-8, the name site text.
  const QString shown_name = PathToQString(BaseName(dialog.FileName));
  const std::string name = FromQString(shown_name);
  // The limit is multiplied by 1024 to compare with bytes, after a cast so that the product is
  // formed in the wide type. With a limit of 100, a file of 102400 bytes still fits and one of
  // 102401 is kept by name.
  if (size > static_cast<std::uintmax_t>(DM().Context.iAvailableFileSize) * 1024) {
    // For a list, Text returns the entry's caption, so this string must match the one in FileSpec.
    // The warning is skipped if the user had already chosen to store the path.
    if (Fields().Text(kStorageRow) == "In Database") {
      DM().Context.Prompt->MessageBox("Size of the file exceeds possible!\r\nWill NAME only on this File!", "Warning!",
                                      kMbOk | kMbIconWarning);
    }
    Fields().SetText(kStorageRow, "1");
    ssst_ = "0003";
  } else {
    try {
      stream_.LoadFromFile(dialog.FileName);
    } catch (const std::runtime_error& e) {
      DM().Context.Prompt->MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
      // Leaves before status, path and object name are changed, so they still describe the earlier
      // file.
      return;
    }
    ssst_ = "0002";
  }
  file_size_ = size;
  ShowPath(name);
  // How the file is kept is now settled; the choice stays locked until the object is cleared.
  Fields().Control(kStorageRow)->setEnabled(false);
  // The file's name names the object, as much of it as the name column
  // holds (the name the frame shows is the one it stores).
  const QString object_name = shown_name.left(static_cast<int>(TXnDataFrameManager::kNameWidth));
  Header()->setText(object_name);
  Manager().SetObjectName(FromQString(object_name));
  // The tree gets the same shortened name as the header and the manager, so the three agree.
  DM().Trees.ChangeTVItemName(FromQString(object_name));
  size_->setText(QString::number(size));
  Modified();
}

// An empty status means there is nothing to clear. Otherwise the user must confirm, though only
// the frame's state changes here and the stored object follows at the next save.
void TFrWebObjFlash::AFileClear() {
  if (ssst_.empty() || DM().Context.Prompt == nullptr) return;
  const bool by_name = ssst_ != "0002";
  const std::string question =
      by_name ? "You really want to delete Information of Object from Database" : "You really want to delete Object from Database?";
  if (DM().Context.Prompt->MessageBox(question, "Confirmation!", kMbYesNo | kMbIconWarning) != kIdYes) return;
  if (by_name) {
    // Nothing is kept by name any more: the object becomes empty rather
    // than a file named "No File" that publishing would upload.
    ssst_.clear();
    file_size_ = 0;
    ShowPath(kNoFile);
  }
  stream_.Clear();
  Modified();
  size_->setText("0");
  Fields().Control(kStorageRow)->setEnabled(true);
}

// Puts the kind into its hidden row so that the collected data string carries it; AGetDataFromBase
// reads it back from there.
void TFrWebObjFlash::BeforeCollect() { Fields().SetText(kTypeRow, std::to_string(kind_)); }

// A constant is enough because ASaveToBase calls the base class's save only for objects kept by
// name.
std::string TFrWebObjFlash::Status(const std::string&) const { return "0003"; }

// Objects kept by name are saved by the base class as a data string; the others replace their blob
// together with the name, status and version columns.
void TFrWebObjFlash::ASaveToBase() {
  // After a failed read the frame shows no file: a save would delete the
  // stored one.
  if (LoadFailed() || RefuseUnfitName(DM(), *Header()) || RefuseUnstorableText(DM(), *this)) return;
  if (ssst_ == "0003") {
    Manager().SetObjectName(FromQString(Header()->text()));
    TXnDataFrame::ASaveToBase();
    return;
  }
  TXnRun& run = DM().XnRun;
  DM().XnBlobDataExchange.SetParamsFromIndex(1);
  // Clears any older error, so that the check below reflects the version step.
  run.ClearLastError();
  const int version = run.IncVersion("rtree", "vers", false, ObjectId(), "id");
  // Name, status and file change together: a save cut off leaves the
  // stored file whole, old or new.
  const std::string sst = stream_.Bytes().empty() ? "" : "0002";
  // The order matters: if raising the version failed, the || stops before the blob is touched. A
  // negative result from the replacement also counts as failure.
  if (!run.LastError().empty() ||
      DM().XnBlobDataExchange.ReplaceBlobInBase(type_, ObjectId(), &stream_.Bytes(), "rtree",
                                                {{"name", run.GetEscapeString(FromQString(Header()->text()))},
                                                 {"sst", run.GetEscapeString(sst)},
                                                 {"vers", std::to_string(version)}}) < 0) {
    TellSaveFailed(DM());
    return;
  }
  // Reached only on success, so a failed save keeps the old status and leaves the modified flag as
  // it was.
  ssst_ = sst;
  DM().XnModifWarn.SetModif(xnmiWebObjectFlash, false);
}

// Writes the bytes held in memory, which may be newer than the stored ones. The Flash title and
// filter fit because Init enables the button for kind 0 only.
void TFrWebObjFlash::ASaveToFile() {
  if (DM().Context.Prompt == nullptr) return;
  TXnFileDialog dialog;
  dialog.Save = true;
  dialog.Title = "Save ShockwaveFlash";
  dialog.Filter = "ShockwaveFlash (*.swf)|*.swf";
  dialog.DefaultExt = "swf";
  dialog.FileName = PathFromQString(Header()->text());
  if (!DM().Context.Prompt->FileDialog(dialog)) return;
  try {
    stream_.SaveToFile(dialog.FileName);
  } catch (const std::runtime_error&) {
    DM().Context.Prompt->MessageBox("File Save Error", "Error", kMbOk | kMbIconStop);
  }
}

}  // namespace lumen
