/*
 * Lists the site's style sets in a tree, previews the chosen one as CSS and links it to the object
 * of the frame on display. SetApplyStyle works out the target (label_ and target_id_), FormShow
 * looks up the set already linked to it, and a click in the tree replaces css_id_.
 * ApplyStyleToPage then stores the link from these three values. The buttons run commands of the
 * data module by name, so the dialog registers its tree, itself and its edit callback there on
 * construction and withdraws them on destruction.
 */
#include "editor/app/css_choice_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cstdlib>

#include "editor/app/admin_dialogs.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/tree_dragging.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/content/css_style_list.h"
#include "editor/core/module/data_module.h"
#include "editor/core/module/tree_commands.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "editor/ui/xn_panel.h"
#include "foundation/run.h"
#include "foundation/used_links.h"

namespace lumen {

// Builds the widgets first, then the adapter over the tree, then the parts that use the adapter:
// dragging, the registration in the data module and the signal handlers. The tree is filled last,
// when all of them are in place.
TFCSSChoice::TFCSSChoice(TDM& dm, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), ini_(ini),
      position_(std::make_unique<TXnDialogPosition>(*this, "fcsschoice", ini)) {
  setObjectName("TFCSSChoice");
  setWindowTitle("CSS Styles");
  auto* top = new QVBoxLayout(XnDialogPanel(this));
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Select CSS Styles", this));
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("TVCss");
  tree_->setHeaderHidden(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  left->addWidget(tree_);
  body->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("Viewing selected CSS styles", this));
  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName("MemoCSS");
  preview_->setReadOnly(true);
  right->addWidget(preview_);
  body->addLayout(right, 2);
  top->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  apply_ = new QPushButton("Apply", this);
  edit_ = new QPushButton("Edit", this);
  done_ = new QPushButton("Done", this);
  for (QPushButton* b : {apply_, edit_, done_}) {
    b->setObjectName(b->text());
    buttons->addWidget(b);
  }
  top->addLayout(buttons);
  resize(640, 420);

  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*tree_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  // Sets move between folders the way the main window's trees move nodes.
  dragging_ = std::make_unique<TXnTreeDragging>(dm_, [this](const std::string& name) {
    return name == adapter_->Name() ? adapter_.get() : nullptr;
  });
  tree_->viewport()->setAcceptDrops(true);
  tree_->viewport()->installEventFilter(this);
  // The same key "TVCSS" serves the popup menu below and is erased in the destructor.
  dm_.Context.Trees["TVCSS"] = adapter_.get();
  dm_.Css.Chooser = this;
  // The callback holds `this`, so the destructor has to clear it. The editor lives on the stack
  // and runs modally, which keeps it alive while its own callbacks are in use.
  dm_.Css.EditStyle = [this](int id, const std::string& name) {
    TFCssStyles editor(dm_.XnRun, dm_.XnBlobDataExchange, &dm_.XnAdml, prompt_, ini_, this);
    editor.SetStyle(id, name);
    editor.PickPicture() = [this](int current) { return TFLoadTriPict::Pick(dm_, current, this); };
    editor.LoadPicture() = [this](int picture, TXnImageControl& control) {
      dm_.Pictures.LoadPictFromBase(picture, &control);
    };
    // After a save in the editor the tree caption and the preview follow at once, without reading
    // the set again.
    editor.OnStored = [this](const std::string& new_name, const std::string& text) {
      if (QTreeWidgetItem* node = tree_->currentItem()) node->setText(0, ToQString(new_name));
      MemoStyleSet(text);
    };
    editor.AInitialize();
    editor.exec();
  };
  connect(apply_, &QPushButton::clicked, this, [this] { dm_.AM.Execute("ACssStyleApply"); });
  connect(edit_, &QPushButton::clicked, this, [this] { dm_.AM.Execute("AEditStyle"); });
  connect(done_, &QPushButton::clicked, this, [this] { dm_.AM.Execute("ACssStyleDone"); });
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TVCSSClick(item); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // The node handles of the adapter are the tree's items themselves, so a cast turns one into
    // the other here and below.
    dm_.Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", "htmobjcss");
  });
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu acts on the node under the mouse, as a click would.
    QTreeWidgetItem* item = tree_->itemAt(at);
    if (item != nullptr) tree_->setCurrentItem(item);
    TVCSSClick(item);
    QMenu menu;
    menu.setObjectName("PMStyleSheet");
    menu.addAction("New CSS Styles", [this, at] { NewStyleSet(at); })->setEnabled(MayEdit());
    // The data module's menu of the tree, its entries switched by what lies
    // under the mouse as in the main window's trees ("New Folder" on a
    // folder only).
    dm_.XnDragObject.SetCursor(at.x(), at.y());
    // The cursor and the source name have to be set before "APopUpObjects" runs, because the
    // entries read afterwards depend on them.
    dm_.XnDragObject.SetSourceName("TVCSS");
    dm_.AM.Execute("APopUpObjects");
    if (const TXnPopupMenu* popup = dm_.Trees.MenuOfTree("TVCSS")) {
      for (const TXnMenuEntry& e : popup->Items) {
        if (e.Action.empty()) {
          menu.addSeparator();
          continue;
        }
        const TXnAction* command = dm_.AM.Find(e.Action);
        // An entry whose command the module does not know is left out of the menu.
        if (command == nullptr) continue;
        // The handler captures a copy of the name, so it does not depend on the entry of the
        // module's menu staying in place.
        const std::string name = e.Action;
        QAction* entry = menu.addAction(ToQString(std::string(command->Caption())),
                                        [this, name] { dm_.AM.Execute(name); });
        entry->setObjectName(ToQString(name));
        // The menu's "Delete" does nothing in this design: shown, never
        // offered.
        entry->setEnabled(e.Enabled && command->Usable() && name != "ADeleteStyle");
      }
    }
    menu.exec(tree_->viewport()->mapToGlobal(at));
  });

  // FormCreate
  position_->Restore();
  EnableButtons(false, false);
  dm_.ClearStatusControl(xnsiTVCss);
  dm_.Trees.FillTreeView(*adapter_, xnsiTVCss, "", "", "htmobjcss");
  FormShow();
}

// The tree is a child widget and is destroyed after this class's members. The filter is removed
// first so that no late viewport event reaches dragging_ or adapter_ once they are gone.
TFCSSChoice::~TFCSSChoice() {
  tree_->viewport()->removeEventFilter(this);
  // Another chooser may have registered since; its entry is left alone.
  if (dm_.Css.Chooser == this) dm_.Css.Chooser = nullptr;
  dm_.Css.EditStyle = nullptr;
  dm_.Context.Trees.erase("TVCSS");
}

TXnTreeView& TFCSSChoice::Tree() { return *adapter_; }

// The frame on display can differ from one showing to the next, so the target is worked out again
// each time.
void TFCSSChoice::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

bool TFCSSChoice::eventFilter(QObject* watched, QEvent* event) {
  // True stops the event here: dragging has used it and the tree must not handle it as well.
  if (watched == tree_->viewport() && dragging_ && dragging_->ViewportEvent(*tree_, *adapter_, event)) return true;
  return QDialog::eventFilter(watched, event);
}

// Switches each button together with the module's action behind it, so that a menu entry for the
// same action agrees with the button.
void TFCSSChoice::EnableButtons(bool edit, bool apply) {
  edit_->setEnabled(edit);
  apply_->setEnabled(apply);
  dm_.AM.Get("AEditStyle").SetEnabled(edit);
  dm_.AM.Get("ACssStyleApply").SetEnabled(apply);
}

// An empty label_ with target_id_ 0 means there is nothing to apply to; ApplyStyleToPage and the
// "Apply" button both test for it.
void TFCSSChoice::SetApplyStyle() {
  label_ = XnCssApplyLabel(dm_.Frames.CurrentLUMGATEFrame());
  // An object whose read failed takes no style: the sets can still be
  // edited, but nothing is applied to it.
  if (const TXnEditFrame* frame = dm_.Frames.CurrentFrame(); frame != nullptr && frame->ReadFailed()) label_.clear();
  target_id_ = label_.empty() ? 0 : dm_.Context.CurrentSelectId;
}

std::string TFCSSChoice::ReadParts(int id) const {
  // The exchange has to be set to this parameter set before the read.
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  return dm_.XnBlobDataExchange.GetBlobData(id, "htmobjcss");
}

void TFCSSChoice::FormShow() {
  SetApplyStyle();
  // -1 stands for no set and makes ApplyStyleToPage return early; it stays when there is no target
  // or the target has no link.
  css_id_ = -1;
  if (target_id_ <= 0) {
    MemoStyleSet("");
    return;
  }
  const int uid = dm_.XnUsed.GetUid(label_, target_id_);
  if (uid < 0) {
    MemoStyleSet("");
    return;
  }
  css_id_ = uid;
  MemoStyleSet(ReadParts(uid));
}

// Makes the clicked node the current set and previews it. With no item, or a top-level one, the
// buttons go off while css_id_ and the preview keep their values.
void TFCSSChoice::TVCSSClick(QTreeWidgetItem* item) {
  if (item == nullptr || item->parent() == nullptr) {
    EnableButtons(false, false);
    return;
  }
  auto* node = reinterpret_cast<TXnTreeNode*>(item);
  // Image 0 marks a folder. A folder can be edited but never applied, so "Apply" needs a style
  // node as well as a target.
  const bool style = adapter_->ImageIndex(node) != 0;
  EnableButtons(MayEdit(), style && target_id_ > 0);
  // The sign of the node's data is not part of the id: -12 and 12 both mean set 12.
  css_id_ = std::abs(adapter_->Data(node));
  const std::string text = ReadParts(css_id_);
  if (text.empty()) {
    preview_->setPlainText(style ? "Style not define!" : "Folder");
  } else {
    MemoStyleSet(text);
  }
}

bool TFCSSChoice::MayEdit() const { return dm_.XnAdml.Allowed("adm", 0) || dm_.XnAdml.Allowed("sitecss", 0); }

void TFCSSChoice::NewStyleSet(const QPoint& at) {
  if (!MayEdit()) return;
  const TXnTreeObjectKind* kind = FindTreeObjectKind("htmobjcss");
  // Beside the set under the mouse, in the folder under it, else in the
  // kind's root folder.
  dm_.Objects.MouseMove(*adapter_, at.x(), at.y());
  // NewObject relies on the MouseMove before it for the place of the new set. A negative result
  // means none was made, and the selection stays.
  const int id =
      dm_.Objects.NewObject(*adapter_, "htmobjcss", std::string(kind->ItemPrefix), std::string(kind->RootFolderName));
  if (id < 0) return;
  // The new set is selected, ready for "Edit".
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
    if (std::abs(adapter_->Data(reinterpret_cast<TXnTreeNode*>(*it))) != id) continue;
    tree_->setCurrentItem(*it);
    TVCSSClick(*it);
    break;
  }
}

void TFCSSChoice::MemoStyleSet(const std::string& text) {
  std::vector<std::string> lines;
  TXnTagFontStyleRules rules;
  TXnCssStyleList list;
  // The list keeps a pointer to the rules, so they are declared first and outlive it.
  list.XnTagFontStyle = &rules;
  list.XnTagUtils = &dm_.XnTagUtils;
  try {
    list.GetPreview(text, &lines);
  } catch (const std::invalid_argument&) {
    lines.clear();  // a damaged count defines nothing
  }
  QString out;
  for (const std::string& line : lines) out += ToQString(line) + "\n";
  preview_->setPlainText(lines.empty() ? QString("Style not define!") : out);
}

QString TFCSSChoice::Preview() const { return preview_->toPlainText(); }

// Links the current set to the target, and does nothing without a target or a set. Database errors
// are noticed by comparing the global failure count with its value at the start, since GetUid and
// SetUsed do not report them here.
void TFCSSChoice::ApplyStyleToPage() {
  if (label_.empty() || target_id_ <= 0 || css_id_ < 0) return;
  const uint64_t failures = TXnRun::FailureCount();
  auto failed = [&] { return TXnRun::FailureCount() != failures; };
  auto tell = [&] {
    prompt_.MessageBox("The style table could not be applied:\n" + TXnRun::LastFailure() +
                           "\nNothing was changed.",
                       "Error", kMbOk | kMbIconStop);
  };
  const int stored = dm_.XnUsed.GetUid(label_, target_id_);
  // Tested before `stored` is used: a failed read must not be taken for "no link yet", which would
  // lead to a new link below.
  if (failed()) return tell();
  // The link is already right, so the pages' versions are not raised for nothing.
  if (stored == css_id_) return;
  TXnRun& run = dm_.XnRun;
  const std::string did = std::to_string(target_id_);
  const std::string css = std::to_string(css_id_);
  // A published page names its text's style set: the pages showing the
  // text become new versions, or synchronizing would keep the old set. The
  // tables keep no transactions, so the link and the versions change in
  // one statement; a text that had no link yet gets its pages' versions
  // raised first (harmless alone: the pages are sent again as they are),
  // then the link.
  const bool text = label_ == "csstext";
  if (stored >= 0) {
    // For text 7 and set 12 this sets uid to 12 on the link of text 7 and raises the version of
    // each page showing it. The left joins keep the link's row even when no page shows the text,
    // so the link still changes.
    const std::string sql =
        text
            ? "update used l left join used tp on tp.label = 'textpage' and tp.uid = " + did +
                  " left join rtree r on r.id = tp.did and r.type = 'htmlpage' set l.uid = " + css +
                  ", r.vers = r.vers + 1 where l.label = 'csstext' and l.did = " + did
            : "update used set uid = " + css + " where label = " + run.GetEscapeString(label_) +
                  " and did = " + did;
    if (!run.ExecSQLWithCounts(sql).executed) return tell();
    return;
  }
  if (text &&
      !run.ExecSQLWithCounts(
              "update rtree r, used tp set r.vers = r.vers + 1 where tp.label = 'textpage' and "
              "tp.uid = " +
              did + " and r.id = tp.did and r.type = 'htmlpage'")
           .executed)
    return tell();
  // The set comes before the target here, while GetUid above takes the label and the target.
  dm_.XnUsed.SetUsed(label_, css_id_, target_id_);
  if (failed()) tell();
}

void TFCSSChoice::SaveSettings() { position_->Store(); }

}  // namespace lumen
