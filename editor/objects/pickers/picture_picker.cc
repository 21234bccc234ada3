/*
 * Lets the user choose a picture while one number, idSelPict_, carries the choice: the caller
 * seeds it, a click on a picture row overwrites it, and the caller reads it back once the window
 * has closed. The constructor registers the tree with the data module, which is asked to fill it
 * when the window is shown and to expand a branch when the user opens it. A click sets the id at
 * once, so Done only ends the dialog.
 */
#include "editor/objects/pickers/picture_picker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "editor/ui/xn_panel.h"

namespace lumen {

TFLoadTriPict::TFLoadTriPict(TDM& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), position_(*this, "loadtripict", &dm.CheckIniFile) {
  setObjectName("TFLoadTriPict");
  setWindowTitle("Select Image");
  setWindowFlag(Qt::Tool);
  tree_ = new QTreeWidget;
  tree_->setObjectName("TVTriPict");
  tree_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*tree_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  preview_ = new TXnPictureView;
  preview_->setObjectName("Image");
  preview_->setMinimumSize(240, 240);
  not_use_ = new QPushButton("Not Use Image");
  not_use_->setObjectName("AClearPict");
  done_ = new QPushButton("Done");
  done_->setObjectName("ADone");

  auto* list_box = new QGroupBox("Image List");
  (new QVBoxLayout(list_box))->addWidget(tree_);
  auto* view_box = new QGroupBox("View");
  (new QVBoxLayout(view_box))->addWidget(preview_);
  auto* panes = new QHBoxLayout;
  panes->addWidget(list_box, 1);
  panes->addWidget(view_box, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(not_use_);
  buttons->addStretch(1);
  buttons->addWidget(done_);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addLayout(panes, 1);
  layout->addLayout(buttons);

  connect(tree_, &QTreeWidget::itemClicked, this, [this] { ATreeViewClick(); });
  // The adapter's node handle is the tree item's own pointer under another type, which is what
  // makes this cast valid.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    dm_.Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), true, "", "", "htmobjimg");
  });
  connect(not_use_, &QPushButton::clicked, this, [this] { AClearPict(); });
  connect(done_, &QPushButton::clicked, this, [this] { ADone(); });
  // The data module fills the tree by its name while the picker lives.
  dm_.Context.Trees["TVTriPict"] = adapter_.get();
}

// The shared map holds a raw pointer to the adapter. This body runs before adapter_ is destroyed,
// so the map never keeps a dangling entry.
TFLoadTriPict::~TFLoadTriPict() { dm_.Context.Trees.erase("TVTriPict"); }

void TFLoadTriPict::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  position_.Restore();
  dm_.AM.Execute("AFillTVTriPict");
}

void TFLoadTriPict::ATreeViewClick() {
  TXnTreeNode* node = adapter_->Selected();
  if (adapter_->Count() == 0 || node == nullptr || adapter_->Parent(node) == nullptr) return;
  // Node data may be negative, and the sign is dropped before the lookup: data of -57 asks for row
  // 57, and 57 is the id the caller gets.
  const int id = std::abs(adapter_->Data(node));
  // A sub-folder is no picture.
  const TXnRows row = SelectRows(dm_.XnRun, "select label from rtree where id = " + std::to_string(id));
  if (row.empty() || row[0][0] == "folder") return;
  idSelPict_ = id;
  dm_.Pictures.LoadPictFromBase(id, preview_);
}

// Sets the "no picture" value and leaves the window open. Closing it by its frame afterwards still
// returns -1.
void TFLoadTriPict::AClearPict() {
  preview_->Clear();
  idSelPict_ = -1;
}

void TFLoadTriPict::ADone() {
  dm_.ClearStatusControl(xnsiTVTriPict);
  position_.Store();
  accept();
}

// The result of exec is not needed, because the value is already current. With 12 passed in, a
// click on picture 40 gives 40 however the window is closed, and no click gives 12.
int TFLoadTriPict::Pick(TDM& dm, int current, QWidget* parent, const QString& caption) {
  TFLoadTriPict picker(dm, parent);
  picker.setWindowTitle(caption);
  picker.SetValue(current);
  picker.exec();
  return picker.Value();
}

}  // namespace lumen
