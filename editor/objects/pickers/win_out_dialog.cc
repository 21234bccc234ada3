/*
 * Lets the user set the size and the on/off features of a link's pop-up window. The controls write
 * each change straight into the dialog's own parameter record, so nothing is gathered on OK. Init
 * copies the caller's values in and shows them, and GetResult copies the record out. Cancel does
 * not undo edits in the record, so the caller has to check the dialog's result before taking it.
 */
#include "editor/objects/pickers/win_out_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/ui/qt_window_geometry.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

TFWinOut::TFWinOut(TCheckIniFile* ini, QWidget* parent) : QDialog(parent) {
  setObjectName("FWinOut");
  setWindowTitle("Out Windows Parameters");
  setModal(true);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  auto* form = new QFormLayout;
  layout->addLayout(form);
  auto spin = [this, form](const char* name, const char* caption) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    // The range must come first: a new QSpinBox ends at 99 and would cut 400 down to that. Both
    // calls run before the connections below, so the starting 400 is not written to params_.
    s->setRange(10, 10000);
    s->setValue(400);
    form->addRow(caption, s);
    return s;
  };
  width_ = spin("SEWidth", "Width");
  height_ = spin("SEHeight", "Height");
  // Each size goes through the record's setter, which keeps it at 10 or more.
  connect(width_, &QSpinBox::valueChanged, this, [this](int v) { params_.SetPageWidth(v); });
  connect(height_, &QSpinBox::valueChanged, this, [this](int v) { params_.SetPageHeight(v); });
  const char* captions[kFeatureCount] = {"Status", "Tools Bar", "Scroll Bar", "Directories",
                                         "Menu Bar", "Location", "Resizable"};
  const char* names[kFeatureCount] = {"ChBoxStatus", "ChBoxToolsBar", "ChBoxScrollBar", "ChBoxDirectories",
                                      "ChBoxMenuBar", "ChBoxLocation", "ChBoxResizable"};
  for (int i = 0; i < kFeatureCount; ++i) {
    auto* box = new QCheckBox(captions[i], this);
    box->setObjectName(names[i]);
    // clicked answers the user and not setChecked, so Init can set the boxes without writing back.
    connect(box, &QCheckBox::clicked, this, [this, i](bool on) { FeatureOf(i) = on; });
    features_[static_cast<size_t>(i)] = box;
    form->addRow(box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("BOk");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("BCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  position_ = std::make_unique<TXnDialogPosition>(*this, "outwinform", ini);
  position_->Restore();
}

TFWinOut::~TFWinOut() = default;

// Maps a box's position to its field. The order must match the captions and names in the
// constructor; index 6 falls to the default.
bool& TFWinOut::FeatureOf(int index) {
  switch (index) {
    case 0: return params_.FPageStatus;
    case 1: return params_.FPageToolbar;
    case 2: return params_.FPageScrollbars;
    case 3: return params_.FPageDirectories;
    case 4: return params_.FPageMenuBar;
    case 5: return params_.FPageLocation;
    default: return params_.FPageResizable;
  }
}

void TFWinOut::Init(const TXnPageOutParams& params) {
  params_.AssingFromSource(&params);
  // setValue fires valueChanged, which writes into params_ during the loading; the sizes are read
  // from this untouched copy.
  const TXnPageOutParams shown = params_;
  width_->setValue(shown.PageWidth());
  height_->setValue(shown.PageHeight());
  for (int i = 0; i < kFeatureCount; ++i) features_[static_cast<size_t>(i)]->setChecked(FeatureOf(i));
}

// accept and reject both end here, so the position is stored after Cancel as well as OK.
void TFWinOut::done(int result) {
  position_->Store();
  QDialog::done(result);
}

}  // namespace lumen
