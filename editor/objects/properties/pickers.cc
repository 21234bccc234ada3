/*
 * Two modal pickers over the object tree: one chooses an image map, the other a Flash object. Each
 * fills its tree when it is shown, and the tree's OnPick callback hands every click to Picked,
 * which turns an object or a folder into the stored result. Closing passes through done, which
 * saves the window position; the caller reads the result afterwards from the dialog object.
 */
#include "editor/objects/properties/pickers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

TFImageMapChoice::TFImageMapChoice(TDM& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), position_(*this, "imagemapform", &dm.CheckIniFile) {
  setObjectName("FImageMapChoice");
  setWindowTitle("Image Maps Choice");
  tree_ = new TXnObjectPicker(dm, "TVMap", xnsiTVMap, "htmmiscmap");
  selected_ = new QLabel("_");
  selected_->setObjectName("PanSelected");
  selected_->setFrameShape(QFrame::Panel);
  selected_->setFrameShadow(QFrame::Sunken);
  done_ = new QPushButton(QString::fromUtf8("Продолжить..."));
  done_->setObjectName("BDone");
  no_map_ = new QPushButton("Not Use Image Map");
  no_map_->setObjectName("BNotUseMap");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(tree_, 1);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel("Selected"));
  line->addWidget(selected_, 1);
  // The labels were made without a parent; they get one as the layouts are joined, and Qt then
  // deletes them with the dialog.
  layout->addLayout(line);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(no_map_);
  buttons->addStretch(1);
  buttons->addWidget(done_);
  layout->addLayout(buttons);
  resize(320, 360);
  tree_->OnPick = [this](int id, bool item) {
    removed_ = false;
    Picked(id, item);
  };
  // This button stays enabled with nothing picked, so the dialog can be accepted with MapId at 0
  // or -1.
  connect(done_, &QPushButton::clicked, this, [this] { accept(); });
  connect(no_map_, &QPushButton::clicked, this, [this] {
    MapId = 0;
    removed_ = true;
    selected_->setText("_");
    accept();
  });
}

TFImageMapChoice::~TFImageMapChoice() = default;

void TFImageMapChoice::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  position_.Restore();
  try {
    // The catch is needed because an exception must not leave a Qt event handler.
    tree_->Fill();
  } catch (const std::exception&) {
    // Without the database the tree stays empty: nothing can be picked.
  }
}

void TFImageMapChoice::Picked(int id, bool item) {
  QTreeWidgetItem* node = tree_->currentItem();
  // Clicking map 57 stores 57 and shows its name; clicking a folder stores -1 and shows "_".
  MapId = item && node != nullptr ? id : -1;
  // MapId above 0 implies that node was not null, so node is only read then.
  selected_->setText(MapId > 0 ? node->text(0) : QString("_"));
}

// accept, reject and the window's close button all end here, so the position is stored on each way
// out. MapId is not reset on reject, unlike the choice in TFShockwaveFlash.
void TFImageMapChoice::done(int result) {
  position_.Store();
  QDialog::done(result);
}

TFShockwaveFlash::TFShockwaveFlash(TDM& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), position_(*this, "addobj", &dm.CheckIniFile) {
  setObjectName("FShockwaveFlash");
  setWindowTitle("Shockwave Flash");
  tree_ = new TXnObjectPicker(dm, "TVObjectFlash", xnsiTVObjectFlash, "webobjflash");
  ok_ = new QPushButton("OK");
  ok_->setObjectName("BOk");
  ok_->setEnabled(false);
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel");
  cancel_->setObjectName("BCancel");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(tree_, 1);
  auto* line = new QHBoxLayout;
  line->addStretch(1);
  line->addWidget(ok_);
  line->addWidget(cancel_);
  layout->addLayout(line);
  resize(320, 360);
  tree_->OnPick = [this](int id, bool item) { Picked(id, item); };
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

TFShockwaveFlash::~TFShockwaveFlash() = default;

void TFShockwaveFlash::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  position_.Restore();
  try {
    tree_->Fill();
  } catch (const std::exception&) {
    // Without the database the tree stays empty and OK disabled.
  }
}

void TFShockwaveFlash::Picked(int id, bool item) {
  // A folder is no movie.
  idsel = item ? id : 0;
  // The name is copied out of the tree, so it stays readable without the node.
  StrSel = item && tree_->currentItem() != nullptr ? FromQString(tree_->currentItem()->text(0)) : std::string();
  ok_->setEnabled(item);
}

void TFShockwaveFlash::done(int result) {
  // A pick followed by Cancel must not reach the caller, since GetFlashId returns the fields
  // without knowing how the dialog ended.
  if (result != QDialog::Accepted) {
    idsel = 0;
    StrSel.clear();
  }
  position_.Store();
  QDialog::done(result);
}

}  // namespace lumen
