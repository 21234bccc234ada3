/*
 * Two modal pickers, one for backgrounds and one for text templates, share a layout of an object
 * tree beside a live preview. Each registers its tree with the data module on construction, has it
 * filled when shown, and removes it on destruction. A pick changes the stored id and the preview
 * at once, so Done only clears the tree's status, stores the window position and closes. The
 * background picker draws straight from the id, while the template picker first loads the stored
 * document through manager_ and then takes the background from that document.
 */
#include "editor/objects/pickers/text_pickers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/ui/tree_widget_adapter.h"
#include "editor/ui/vellum_background.h"
#include "editor/ui/xn_panel.h"
#include "richtext/view/vellum_view.h"

namespace lumen {
namespace {

// The layout makes the box the parent of the widget, so the box deletes it and the caller keeps
// only a plain pointer.
QGroupBox* Boxed(const char* caption, QWidget* inside) {
  auto* box = new QGroupBox(caption);
  (new QVBoxLayout(box))->addWidget(inside);
  return box;
}

// The picker's window: the tree and the preview side by side, the two
// buttons below.
void LayOut(QDialog& dialog, TXnObjectPicker* picker, QGroupBox* tree, QGroupBox* preview, QPushButton* clear,
            QPushButton* done) {
  // Wide enough for the usual folder and object names.
  picker->setMinimumWidth(220);
  auto* panes = new QHBoxLayout;
  panes->addWidget(tree, 2);
  panes->addWidget(preview, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addStretch(1);
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(XnDialogPanel(&dialog));
  layout->addLayout(panes, 1);
  layout->addLayout(buttons);
}

// While a picker lives, the data module fills its tree by the tree's name.
void RegisterTree(TDM& dm, TXnObjectPicker& tree) { dm.Context.Trees[tree.objectName().toStdString()] = &tree.Adapter(); }
// The entry is found by object name, so the tree's name must not change between registering and
// unregistering.
void UnregisterTree(TDM& dm, TXnObjectPicker& tree) { dm.Context.Trees.erase(tree.objectName().toStdString()); }

}  // namespace

// ---- Background ------------------------------------------------------------------

TFBackground::TFBackground(TDM& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), position_(*this, "backgroundlist", &dm.CheckIniFile) {
  setObjectName("TFBackground");
  setWindowTitle("Background");
  setWindowFlag(Qt::Tool);
  tree_ = new TXnObjectPicker(dm, "TVBackgroundList", xnsiTVBackgroundList, "htmlback");
  tree_->OnPick = [this](int id, bool item) { Picked(id, item); };
  preview_ = new TXnVellum(&dm.XNRStyle.Sheet());
  preview_->setObjectName("XnVellumBack");
  preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  preview_->setMinimumSize(280, 240);
  // Works on the preview by reference, so it is created after it; later background changes go
  // through this object.
  back_ = std::make_unique<TXnVellumBackgroundView>(*preview_, dm.XnRun, dm.XnBlobDataExchange);
  clear_ = new QPushButton("Not Use Background");
  clear_->setObjectName("AClearBackground");
  clear_->setAutoDefault(false);
  done_ = new QPushButton("Done");
  done_->setObjectName("ADone");
  LayOut(*this, tree_, Boxed("Backgrounds List", tree_), Boxed("Background Example", preview_), clear_, done_);
  connect(clear_, &QPushButton::clicked, this, [this] { AClearBackground(); });
  connect(done_, &QPushButton::clicked, this, [this] { ADone(); });
  RegisterTree(dm_, *tree_);
}

// The tree is a child widget and is deleted only by the base destructor, after this body, so its
// name can still be read here.
TFBackground::~TFBackground() { UnregisterTree(dm_, *tree_); }

int TFBackground::Pick(TDM& dm, int current, QWidget* parent) {
  TFBackground picker(dm, parent);
  // Must come before exec: the show event runs inside exec and draws the background of the current
  // id.
  picker.SetValue(current);
  picker.exec();
  return picker.GetValue();
}

void TFBackground::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  position_.Restore();
  dm_.AM.Execute("AFillTVBackgroundList");
  dm_.Pictures.SetBackgroundToVellum(idSel, *back_);
}

void TFBackground::Picked(int id, bool item) {
  // A pick not marked as an item, such as a folder, leaves both the chosen id and the preview as
  // they were.
  if (!item) return;
  idSel = id;
  dm_.Pictures.SetBackgroundToVellum(idSel, *back_);
}

// Here -1 stands for no background, both for the drawing call and for the stored id. The window
// stays open, so another background can still be picked.
void TFBackground::AClearBackground() {
  dm_.Pictures.SetBackgroundToVellum(-1, *back_);
  idSel = -1;
}

void TFBackground::ADone() {
  dm_.ClearStatusControl(xnsiTVBackgroundList);
  position_.Store();
  accept();
}

// ---- Text template ---------------------------------------------------------------

TFTextTemplate::TFTextTemplate(TDM& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), position_(*this, "texttemplatelist", &dm.CheckIniFile) {
  setObjectName("TFTextTemplate");
  setWindowTitle("Text Template");
  setWindowFlag(Qt::Tool);
  manager_.XnRun = &dm.XnRun;
  manager_.TagUtils = &dm.XnTagUtils;
  manager_.XnBlob = &dm.XnBlobDataExchange;
  manager_.PartitionString = &dm.PartitionString;
  manager_.ObjectType = "tmplobjtext";
  manager_.TabBlob = "blb";
  manager_.DataFrame().Add("data", xndmStream);
  // Runs from ToForm once a template has been read. The id is taken from the member at that
  // moment, so it belongs to the latest pick, and a value that holds no string is shown as an
  // empty text.
  manager_.OnToForm = [this](int, const TXnDFMValue& value, TXnDMFType, TXnDataFrameManager&) {
    const std::string* text = std::get_if<std::string>(&value);
    ShowText(text != nullptr ? *text : std::string(), id_);
  };

  tree_ = new TXnObjectPicker(dm, "TVTextTemplateList", xnsiTvTextTemplateList, "tmplobjtext");
  // The item flag is ignored because Picked reads the row's label itself.
  tree_->OnPick = [this](int id, bool) { Picked(id); };
  preview_ = new TXnVellum(&dm.XNRStyle.Sheet());
  preview_->setObjectName("XnVellumTemplate");
  preview_->setMinimumSize(360, 300);
  back_ = std::make_unique<TXnVellumBackgroundView>(*preview_, dm.XnRun, dm.XnBlobDataExchange);
  clear_ = new QPushButton("Not Use Template");
  clear_->setObjectName("AClearTemlate");
  clear_->setAutoDefault(false);
  done_ = new QPushButton("Done");
  done_->setObjectName("ADone");
  LayOut(*this, tree_, Boxed("Templates List", tree_), Boxed("Template Example", preview_), clear_, done_);
  connect(clear_, &QPushButton::clicked, this, [this] { AClearTemlate(); });
  connect(done_, &QPushButton::clicked, this, [this] { ADone(); });
  RegisterTree(dm_, *tree_);
}

TFTextTemplate::~TFTextTemplate() { UnregisterTree(dm_, *tree_); }

int TFTextTemplate::Pick(TDM& dm, int current, int css_id, QWidget* parent) {
  TFTextTemplate picker(dm, parent);
  picker.SetValue(current);
  // The style must also be set before exec, since the show event already loads the current
  // template with it.
  picker.SetStyleId(css_id);
  picker.exec();
  return picker.GetValue();
}

void TFTextTemplate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  position_.Restore();
  dm_.AM.Execute("AFillTVTextTemplateList");
  AGetDataFromBase();
}

void TFTextTemplate::Picked(int id) {
  // The id is taken first and withdrawn later if the row proves to be something other than an
  // item: picking item 31 leaves 31, and picking a folder after it leaves 0.
  id_ = id;
  const TXnRows row = SelectRows(dm_.XnRun, "select label from rtree where id = " + std::to_string(id));
  // A row that cannot be read leaves the id chosen, unseen.
  if (row.empty()) return;
  if (row[0][0] == "item") {
    AGetDataFromBase();
  } else {
    id_ = 0;
  }
}

// Shows the template of id_, or an empty text when there is no id, the read throws or no blob is
// stored. In the last two cases id_ is left alone, so the template stays chosen although the
// preview is empty.
void TFTextTemplate::AGetDataFromBase() {
  if (id_ <= 0) {
    ShowText(std::string(), 0);
    return;
  }
  // The exchange object is shared through the data module, so its parameters are set again before
  // each read.
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  try {
    manager_.GetDataFromBase(id_);
  } catch (const std::exception&) {
    ShowText(std::string(), 0);
    return;
  }
  if (!manager_.BlobExist()) {
    ShowText(std::string(), 0);
    return;
  }
  // Ends in ShowText by way of the OnToForm handler set in the constructor.
  manager_.ToForm();
}

void TFTextTemplate::ShowText(const std::string& text, int id) {
  try {
    preview_->LoadXNFFromString(text, style_id_, id, false);
    preview_->Format();
  } catch (const std::exception&) {
    // What could be read stays shown.
  }
  // Read after loading, because the picture index comes from the document just loaded. Zero and
  // negative indexes become -1, the value for no background: 14 stays 14, 0 turns into -1. An
  // empty text goes the same way, so the background of the previous template does not linger.
  const int back = preview_->XNData().Background.PictIndex();
  dm_.Pictures.SetBackgroundToVellum(back > 0 ? back : -1, *back_);
  preview_->Invalidate();
}

// No template is 0 here, unlike the -1 of the background picker; callers of the two must not mix
// them up.
void TFTextTemplate::AClearTemlate() {
  ShowText(std::string(), 0);
  id_ = 0;
}

void TFTextTemplate::ADone() {
  dm_.ClearStatusControl(xnsiTvTextTemplateList);
  position_.Store();
  accept();
}

}  // namespace lumen
