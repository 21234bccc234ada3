/*
 * Shows and edits two images, an icon and a picture, whose bytes live as hex text in two hidden
 * table rows. The rows are what the data frame stores, and the picture views only show them:
 * AfterShow decodes rows into views, while Insert and Clear change view and row together and then
 * call Record. Centering and stretching are program settings kept in the parameter store, not part
 * of the object. One index, 0 or 1, selects the row, the slot and the constant texts, so these
 * three must keep the same order.
 */
#include "editor/objects/frames/content/favicon_frame.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/ui/qt_text.h"
#include "foundation/hex_runtime.h"
#include "platform/common/file_replace.h"

namespace lumen {
namespace {

// What differs between the two image panels. The last two members are indexes into the parameter
// store's items, used by AInit to read and by ToggleView to write the settings.
struct SlotText {
  const char* group;
  const char* view;
  const char* insert;
  const char* centered;
  const char* stretch;
  const char* filter;
  int center_item, stretch_item;
};

// Entry 0 must stay the icon: code elsewhere tests which == 0 to choose SetIcon over SetPicture. A
// filter alternates description and pattern, separated by bars.
const SlotText kSlots[2] = {
    {"ICON", "ImgIco", "Insert Icon", "Centered", "Stretch Icon", "Icons (*.ico)|*.ico", xnvsFaviconCentered,
     xnvsFaviconStrech},
    {"GIF, JPEG, JPG", "ImgPict", "Insert Image", "Sentered", "Stretch Image",
     "All (*.gif; *.jpg; *.jpeg)|*.gif; *.jpg; *.jpeg|GIF (*.gif)|*.gif|JPEG (*.jpg; *.jpeg)|*.jpg; *.jpeg",
     xnvsFavpictCentered, xnvsFavpictStrech},
};

// The row order fixes the image index: "icon" is row 0 and "pict" is row 1.
TXnFrameSpec FaviconSpec() {
  return {"FrFavicon", "LEName", "Favorit Icon (Image) Name", xnmiFavicon,
          {TextRow("icon", TXnFieldControl::kEdit, "IconHex", ""),
           TextRow("pict", TXnFieldControl::kEdit, "PictHex", "")}};
}

}  // namespace

TFrFavicon::TFrFavicon(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, FaviconSpec()) {
  for (int which = 0; which < 2; ++which) {
    // The hidden edit still carries the hex text; hiding only keeps it out of the user's sight.
    Form().setRowVisible(Fields().Control(which), false);
    const SlotText& t = kSlots[which];
    Slot& s = slots_[which];
    auto* box = new QGroupBox(t.group);
    auto* bar = new QToolBar;
    // One action object serves both the toolbar and the view's context menu, so its checked and
    // enabled states agree in both places.
    auto action = [this, bar](const char* text, bool checkable) {
      auto* a = new QAction(text, this);
      a->setCheckable(checkable);
      bar->addAction(a);
      return a;
    };
    s.insert = action(t.insert, false);
    s.center = action(t.centered, true);
    s.stretch = action(t.stretch, true);
    bar->addSeparator();
    s.save = action("Save To File", false);
    bar->addSeparator();
    s.clear = action("Clear", false);
    s.view = new TXnPictureView;
    s.view->setObjectName(t.view);
    // With this policy Qt builds the context menu from the widget's own actions, added on the next
    // line.
    s.view->setContextMenuPolicy(Qt::ActionsContextMenu);
    s.view->addActions({s.insert, s.center, s.stretch, s.save, s.clear});
    s.lab_w = new QLabel("V: 0 px");
    s.lab_h = new QLabel("H: 0 px");
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(bar);
    layout->addWidget(s.view, 1);
    layout->addWidget(s.lab_w);
    layout->addWidget(s.lab_h);
    Body().addWidget(box);
    // The index is captured by value because the loop variable is gone by the time a signal
    // arrives.
    connect(s.insert, &QAction::triggered, this, [this, which] { Insert(which); });
    connect(s.center, &QAction::triggered, this, [this, which] { ToggleView(which); });
    connect(s.stretch, &QAction::triggered, this, [this, which] { ToggleView(which); });
    connect(s.save, &QAction::triggered, this, [this, which] { SaveToFile(which); });
    connect(s.clear, &QAction::triggered, this, [this, which] { Clear(which); });
  }
  // Stretching an icon is offered but never enabled.
  slots_[0].stretch->setEnabled(false);
}

void TFrFavicon::AInit() {
  TXnParamsStore& store = DM().XnParamsStore;
  for (int which = 0; which < 2; ++which) {
    for (auto [action, item] : {std::pair{slots_[which].center, kSlots[which].center_item},
                                std::pair{slots_[which].stretch, kSlots[which].stretch_item}}) {
      // A setting that does not hold a bool counts as off; std::get alone would throw for it.
      const TXnParamValue& v = store.ParamItems().GetItem(item).Value();
      // setChecked does not emit triggered, so reading a setting here does not run ToggleView and
      // store it again.
      action->setChecked(std::holds_alternative<bool>(v) && std::get<bool>(v));
    }
  }
}

void TFrFavicon::Init() {
  TXnDataFrame::Init();
  for (Slot& s : slots_) s.view->Clear();
}

// Goes from rows to views, so the rows must already hold the loaded values.
void TFrFavicon::AfterShow() {
  for (int which = 0; which < 2; ++which) ShowStored(which);
}

void TFrFavicon::ShowStored(int which) {
  const std::string bytes = TXnHexRuntime::HexToString(Fields().Text(which));
  Slot& s = slots_[which];
  // Cleared before the empty test, so that an object without this image does not keep showing the
  // previous one's.
  s.view->Clear();
  if (bytes.empty()) return;
  if (which == 0) s.view->SetIcon(bytes);
  else s.view->SetPicture(bytes);
  ShowSizes(which);
}

// Reads the sizes from the view, so call it after the image has been set.
void TFrFavicon::ShowSizes(int which) {
  Slot& s = slots_[which];
  s.lab_w->setText(QString("W: %1 px").arg(s.view->PictureWidth()));
  s.lab_h->setText(QString("H: %1 px").arg(s.view->PictureHeight()));
}

// Passes on both flags whichever action was clicked, and stores them at once, independently of
// saving the object.
void TFrFavicon::ToggleView(int which) {
  Slot& s = slots_[which];
  s.view->SetCentered(s.center->isChecked());
  s.view->SetStretch(s.stretch->isChecked());
  TXnParamsStore& store = DM().XnParamsStore;
  store.ParamItems().GetItem(kSlots[which].center_item).SetValue(s.center->isChecked());
  store.ParamItems().GetItem(kSlots[which].stretch_item).SetValue(s.stretch->isChecked());
  StoreSettingsOrTell(store, DM().Context.Prompt);
}

void TFrFavicon::Insert(int which) {
  TXnPromptService* prompt = DM().Context.Prompt;
  if (prompt == nullptr) return;
  TXnFileDialog dialog;
  dialog.Title = "Open Favorit Icon (Image)";
  dialog.Filter = kSlots[which].filter;
  dialog.DefaultExt = "ico";
  if (!prompt->FileDialog(dialog)) return;
  std::ifstream in(dialog.FileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is tried in a temporary view first, so an unusable one leaves the current image and
  // its row untouched.
  TXnPictureView probe;
  if (which == 0) probe.SetIcon(bytes);
  else probe.SetPicture(bytes);
  // The stream iterators read the buffer directly and do not set the stream's state, so !in
  // reports a file that could not be opened. Whether the content is an image is decided by
  // HasPicture.
  if (!in || !probe.HasPicture()) {
    prompt->MessageBox("Stop", "Error", kMbOk | kMbIconStop);
    return;
  }
  Slot& s = slots_[which];
  if (which == 0) s.view->SetIcon(bytes);
  else s.view->SetPicture(bytes);
  ShowSizes(which);
  // The row takes the new hex text before Record is called for that row.
  Fields().SetText(which, TXnHexRuntime::StringToHex(bytes));
  Record(which);
}

// The counterpart of Insert: an empty row text stands for no image, which ShowStored relies on
// when it reads the row back.
void TFrFavicon::Clear(int which) {
  Slot& s = slots_[which];
  s.view->Clear();
  s.lab_w->setText("W: 0 px");
  s.lab_h->setText("H: 0 px");
  Fields().SetText(which, "");
  Record(which);
}

void TFrFavicon::SaveToFile(int which) {
  TXnPromptService* prompt = DM().Context.Prompt;
  // The bytes come from the view, not from decoding the row again; with no image the command ends
  // without a dialog.
  const std::string& bytes = slots_[which].view->Bytes();
  if (prompt == nullptr || bytes.empty()) return;
  TXnFileDialog dialog;
  dialog.Save = true;
  dialog.Title = "Save Favorit Icon (Image)";
  dialog.Filter = kSlots[which].filter;
  dialog.DefaultExt = "ico";
  dialog.FileName = PathFromQString(Header()->text());
  if (!prompt->FileDialog(dialog)) return;
  try {
    ReplaceFileContents(dialog.FileName, bytes);
  } catch (const std::runtime_error&) {
    prompt->MessageBox("File Save Error", "Error", kMbOk | kMbIconStop);
  }
}

// Judged by what the views show, not by the stored text passed in. A 16 by 16 icon with no picture
// gives "0002"; two empty views give an empty status.
std::string TFrFavicon::Status(const std::string&) const {
  for (const Slot& s : slots_)
    if (s.view->PictureWidth() > 0 || s.view->PictureHeight() > 0) return "0002";
  return "";
}

}  // namespace lumen
