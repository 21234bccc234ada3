/*
 * Edits a gallery template through a table of rows, to which the constructor adds choosers for
 * values that are not typed. The style id, result page, gallery and gallery template each live in
 * a hidden row. The trees and the template list write theirs through TakeId, which sets the row's
 * text and records it, and the panels beside them are then worked out from the rows again.
 * AfterShow brings the added controls in line with the loaded rows, and AfterChange does so for
 * the direction button. Rows are addressed by fixed index, so the table's order and the constants
 * must agree.
 */
#include "editor/objects/frames/content/gallery_tmpl_frame.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/css_commands.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/builder/css_class_lists.h"
#include "editor/objects/builder/nav_pictures.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;
using R = TXnOutOfRange;

// Tab titles. Rows are put on pages by these texts, and the tab handler compares against kPR to
// know when the result page opens.
constexpr const char* kCO = "Common";
constexpr const char* kRS = "Result Search In...";
constexpr const char* kPR = "Page Result";
constexpr const char* kIM = "Navigation Images";
constexpr const char* kPageTree = "TVAnnTextResult";
constexpr const char* kGalleryTree = "TVAnnGalleryChoice";

// Positions in the table built by Rows. Inserting or moving a row there shifts all later ones, and
// these numbers must follow. The navigation picture rows start at 23 and must fill 23 to 32 for
// the last row to be 33.
constexpr int kDirRow = 2;
constexpr int kCssRow = 9;
constexpr int kLinkStyleRow = 10;
constexpr int kResPageRow = 20;
constexpr int kGalleryRow = 21;
constexpr int kTemplateRow = 22;
constexpr int kNavRow = 23;
constexpr int kNoLinkStyleRow = 33;

TXnFrameField ColorRow(const char* tag, const char* name, const char* caption) {
  return TextRow(tag, C::kColor, name, caption, "536870911").WithType(xndmfInteger).OnPage(kCO);
}

// For ids picked by a chooser: the constructor hides the control of each row made here, and the
// row remains as the store.
TXnFrameField IdRow(const char* tag, const char* name, const char* def, const char* page) {
  return TextRow(tag, C::kEdit, name, "", def).WithType(xndmfInteger).OnPage(page);
}

std::vector<TXnFrameField> Rows() {
  std::vector<TXnFrameField> rows = {
      SpinRow("mrows", "SERows", "Rows", 1, 100, 10).OnPage(kCO),
      SpinRow("mcols", "SEColumns", "Columns", 1, 100, 1).OnPage(kCO),
      RadioRow("dirlr", "RBUpToDown", "Up To Down", false).OnPage(kCO),
      SpinRow("bthick", "SEThick", "Border: Thick", 0, 100, 0).OnPage(kCO),
      ColorRow("bcolor", "JvCBBorderColor", "Border: Color"),
      SpinRow("sps", "SESpacing", "Spacing", 0, 100, 2).OnPage(kCO),
      SpinRow("spp", "SEPadding", "Padding", 0, 100, 2).OnPage(kCO),
      ColorRow("colorodd", "JvCBOdd", "Odd"),
      ColorRow("coloreven", "JvCBEven", "Even"),
      // The style id is chosen with the button beside "Css Table Name".
      IdRow("cssid", "LECssId", "0", kCO),
      TextRow("linkstyle", C::kTextList, "CBLinkStyle", "Link Style Name").OnPage(kCO),
      SpinRow("maxnav", "SEMaxNav", "Link Section: Quantity", 2, 30, 10).OnPage(kCO),
      ColorRow("colorlink", "JvCBSectionColor", "Section Color"),
      TextRow("strprev", C::kEdit, "LEPrevious", "\"Previous\"", TXnHexRuntime::StringToHex("Previous"))
          .AsHex()
          .ShowDefaultWhenEmpty()
          .OnPage(kCO),
      TextRow("strnext", C::kEdit, "LENext", "\"Next\"", TXnHexRuntime::StringToHex("Next"))
          .AsHex()
          .ShowDefaultWhenEmpty()
          .OnPage(kCO),
      CheckRow("ar", "ChBAutorotate", "Autorotate", false).OnPage(kCO),
      ListRow("align", "CBAlign", "Align", {"Default", "Left", "Center", "Right"}, -1).Leave(R::kNone).OnPage(kCO),
      CheckRow("lstop", "ChBTopLinkSection", "Top Link Section", true).OnPage(kCO),
      CheckRow("lsbottom", "ChBBottomLinkSection", "Bottom Link Section", true).OnPage(kCO),
      CheckRow("annonly", "ChBAnnonceOnly", "Annonce Only", false).OnPage(kCO),
      // Chosen in the trees and the list the frame adds.
      IdRow("respage", "LEResPage", "-1", kPR),
      IdRow("anngalid", "LEAnnGalleryId", "0", kRS),
      IdRow("anngaltmpl", "LEAnnGalleryTmpl", "0", kRS),
  };
  // Appended at this point so that the first picture row falls on kNavRow; the row after the group
  // is kNoLinkStyleRow.
  for (TXnFrameField& f : TXnNavPictures::Rows(kIM)) rows.push_back(std::move(f));
  rows.push_back(TextRow("nolinkstyle", C::kTextList, "CBNoLinkStyle", "No Link Style Name").OnPage(kCO));
  return rows;
}

// No node gives 0, which ASetGalleryTmplId reads as nothing chosen. A node's data may be negative,
// so the sign is dropped.
int NodeId(const TXnTreeWidgetAdapter& tree, TXnTreeNode* node) {
  return node == nullptr ? 0 : std::abs(tree.Data(node));
}

}  // namespace

const TXnFrameSpec& GalleryTmplSpec() {
  static const TXnFrameSpec spec{"FrGalleryTmpl", "LEheader", "Name", xnmiGalleryTmpl, Rows()};
  return spec;
}

TFrGalleryTmpl::TFrGalleryTmpl(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, GalleryTmplSpec()) {
  using U = TXnCssClassLists::Unknown;
  Header()->setReadOnly(true);
  QFormLayout& common = PageForm(kCO);
  for (int row : {kCssRow}) common.setRowVisible(Fields().Control(row), false);
  // "Left To Right" is the direction's other button: dirlr false.
  left_to_right_ = new QRadioButton("Left To Right");
  left_to_right_->setObjectName("RBLeftToRight");
  // With automatic exclusion off, Qt does not switch this button when the other one changes;
  // AfterShow and AfterChange set it from the direction row.
  left_to_right_->setAutoExclusive(false);
  int at = 0;
  QFormLayout::ItemRole role{};
  // Looks up where the direction row sits in the form, so that the second button goes directly
  // below it.
  common.getWidgetPosition(Fields().Control(kDirRow), &at, &role);
  common.insertRow(at + 1, left_to_right_);
  connect(left_to_right_, &QRadioButton::clicked, this, [this] {
    // Without automatic exclusion a click on the checked button would uncheck it, so it is checked
    // again here.
    left_to_right_->setChecked(true);
    Fields().SetText(kDirRow, "false");
    Record(kDirRow);
  });

  css_ = std::make_unique<TXnCssClassLists>(
      dm, Fields(), kCssRow,
      std::vector<TXnCssClassLists::ClassRow>{{kLinkStyleRow, U::kNoStyle}, {kNoLinkStyleRow, U::kNoStyle}});
  // The position is asked for only now, as the button inserted above has moved the later rows down
  // by one.
  common.getWidgetPosition(Fields().Control(kLinkStyleRow), &at, &role);
  common.insertRow(at, "Css Table Name", css_->Widget());
  connect(css_->Button(), &QPushButton::clicked, this, [this] { AGetCSS(); });

  auto make_tree = [](const char* name) {
    auto* tree = new QTreeWidget;
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    return tree;
  };
  QFormLayout& result = PageForm(kPR);
  result.setRowVisible(Fields().Control(kResPageRow), false);
  pages_ = make_tree(kPageTree);
  page_adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*pages_, &ToQString, &FromQString);
  page_adapter_->SetImages(XnTreeNodeIcons());
  page_panel_ = new QLabel;
  page_panel_->setObjectName("PanelCurrentObjectId");
  page_panel_->setFrameShape(QFrame::StyledPanel);
  result.addRow("Page Choice", pages_);
  result.addRow("Current Object ID", page_panel_);
  connect(pages_, &QTreeWidget::itemClicked, this, [this] { PageClick(); });
  connect(pages_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    DM().Trees.ExpandTreeView(*page_adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", "htmlpage");
  });

  QFormLayout& announce = PageForm(kRS);
  for (int row : {kGalleryRow, kTemplateRow}) announce.setRowVisible(Fields().Control(row), false);
  galleries_ = make_tree(kGalleryTree);
  gallery_adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*galleries_, &ToQString, &FromQString);
  gallery_adapter_->SetImages(XnTreeNodeIcons());
  templates_ = new QListWidget;
  templates_->setObjectName("LBAnnGalleryTmpl");
  announce_ = new QLabel;
  announce_->setObjectName("PanelAnnonce");
  announce_->setFrameShape(QFrame::StyledPanel);
  announce.addRow("Select Gallery", galleries_);
  announce.addRow("Select Gallery Template", templates_);
  announce.addRow(announce_);
  connect(galleries_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    DM().Trees.ExpandTreeView(*gallery_adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "",
                              "htmgallery");
  });
  // A press takes what lies under the mouse, nothing on empty space.
  galleries_->viewport()->installEventFilter(this);
  templates_->viewport()->installEventFilter(this);

  // The tabs in the order users know: the result-page tab last but one.
  Tabs()->tabBar()->moveTab(Tabs()->indexOf(pages_->parentWidget()), 2);

  // The map holds plain pointers to adapters owned by this frame. The destructor body erases them
  // before the members, and with them the adapters, are destroyed.
  DM().Context.Trees[kPageTree] = page_adapter_.get();
  DM().Context.Trees[kGalleryTree] = gallery_adapter_.get();
  connect(Tabs(), &QTabWidget::currentChanged, this, [this](int index) {
    // The page tree is not filled by Init but each time its tab becomes current.
    if (Tabs()->tabText(index) == kPR) AFillResultPage();
  });
}

TFrGalleryTmpl::~TFrGalleryTmpl() {
  DM().Context.Trees.erase(kPageTree);
  DM().Context.Trees.erase(kGalleryTree);
  DM().ClearStatusControl(xnsiTVAnnTextResult);
  DM().ClearStatusControl(xnsiTVAnnGalleryChoice);
}

// Refills the gallery tree and the template list. The tree's status control is cleared before the
// tree is emptied and filled.
void TFrGalleryTmpl::Init() {
  TXnDataFrame::Init();
  DM().ClearStatusControl(xnsiTVAnnGalleryChoice);
  galleries_->clear();
  DM().Trees.FillTreeView(*gallery_adapter_, xnsiTVAnnGalleryChoice, "", "", "htmgallery");
  // A short-lived wrapper is enough: the entries are kept by the list widget, and the press
  // handler wraps it anew to read them.
  TXnListWidgetAdapter list(*templates_);
  DM().Trees.FillListBox(list, "tmplgallery");
}

void TFrGalleryTmpl::AFillResultPage() {
  DM().Trees.FillTreeView(*page_adapter_, xnsiTVAnnTextResult, "", "", "htmlpage");
}

void TFrGalleryTmpl::AfterShow() {
  // Any text but "true" counts as left to right, an empty one included.
  left_to_right_->setChecked(Fields().Text(kDirRow) != "true");
  css_->ShowStored([this](int row) { return LoadedText(row); });
  // Both panels are derived from the id rows, so they are redone after a load as they are after a
  // choice.
  AGetText();
  ASetGalleryTmplId();
}

void TFrGalleryTmpl::AGetText() {
  const int id = StringToInt(Fields().Text(kResPageRow), -1);
  // The row's default of -1 means that no page is chosen; an id of 57 shows as "ID: 57".
  page_panel_->setText(id == -1 ? QString("No ID") : QString("ID: %1").arg(id));
}

void TFrGalleryTmpl::PageClick() {
  TXnTreeNode* node = page_adapter_->Selected();
  if (node == nullptr) return;
  const int id = NodeId(*page_adapter_, node);
  const TXnRows rows = SelectRows(DM().XnRun, "select label from rtree where id = " + std::to_string(id));
  // A click on a node that is not an 'item' row, such as a folder, resets the choice to -1 instead
  // of keeping the earlier page.
  const bool page = rows.size() == 1 && rows[0][0] == "item";
  TakeId(kResPageRow, page ? id : -1);
  AGetText();
}

// Watches the viewports because they, not the tree and list widgets around them, receive the mouse
// presses. The event position is already in viewport coordinates, as itemAt expects. The event
// then goes on to the base class, so the filter adds to the usual handling and does not replace
// it.
bool TFrGalleryTmpl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == galleries_->viewport()) {
      QTreeWidgetItem* item = galleries_->itemAt(at);
      // On empty space itemAt gives null and NodeId turns that into 0, so such a press clears the
      // gallery choice.
      TakeId(kGalleryRow, NodeId(*gallery_adapter_, reinterpret_cast<TXnTreeNode*>(item)));
      ASetGalleryTmplId();
    } else if (watched == templates_->viewport()) {
      QListWidgetItem* item = templates_->itemAt(at);
      TXnListWidgetAdapter list(*templates_);
      // The same rule holds for templates: a press below the last entry stores 0.
      TakeId(kTemplateRow, item == nullptr ? 0 : list.Object(templates_->row(item)));
      ASetGalleryTmplId();
    }
  }
  return TXnDataFrame::eventFilter(watched, event);
}

void TFrGalleryTmpl::TakeId(int row, int id) {
  Fields().SetText(row, std::to_string(id));
  Record(row);
}

// Describes the announcement choice and checks it against rtree, since a stored id may point to a
// row that is gone. With gallery 12 named News and template 0 the panel reads Gallery: "News", No
// Template, in red; navy needs both to be found.
void TFrGalleryTmpl::ASetGalleryTmplId() {
  const int gallery = StringToInt(Fields().Text(kGalleryRow), 0);
  const int tmpl = StringToInt(Fields().Text(kTemplateRow), 0);
  std::string gallery_name, tmpl_name;
  bool has_gallery = false, has_tmpl = false;
  if (gallery > 0) {
    const TXnRows rows = SelectRows(DM().XnRun, "select name, label from rtree where id = " + std::to_string(gallery));
    // A gallery must also be labelled 'item', so a folder's id counts as no gallery. For the
    // template it is enough that the row exists.
    has_gallery = !rows.empty() && rows[0][1] == "item";
    if (has_gallery) gallery_name = rows[0][0];
  }
  if (tmpl > 0) {
    const TXnRows rows = SelectRows(DM().XnRun, "select name from rtree where id = " + std::to_string(tmpl));
    has_tmpl = !rows.empty();
    if (has_tmpl) tmpl_name = rows[0][0];
  }
  const std::string g = has_gallery ? "Gallery: \"" + gallery_name + "\"" : "No Gallery";
  const std::string t = has_tmpl ? "Template: \"" + tmpl_name + "\"" : "No Template";
  announce_->setText(ToQString(g + ", " + t));
  announce_->setStyleSheet(has_gallery && has_tmpl ? "color: navy" : "color: red");
}

void TFrGalleryTmpl::AGetCSS() {
  // Choosing a style set can affect several rows, so each row that Choose returns is recorded by
  // itself.
  for (int row : css_->Choose(XnCssApplyLabel(xnlumgateGALLERYTMPL), ObjectId())) Record(row);
}

bool TFrGalleryTmpl::SizeRowsOf(int picture_row, int& width_row, int& height_row) const {
  // The six pictures share one size.
  if (picture_row < kNavRow || picture_row >= kNavRow + TXnNavPictures::kPictures) return false;
  // kWidth and kHeight are offsets from the start of the group, not table positions, so kNavRow is
  // added.
  width_row = kNavRow + TXnNavPictures::kWidth;
  height_row = kNavRow + TXnNavPictures::kHeight;
  return true;
}

void TFrGalleryTmpl::AfterChange(int row) {
  // Keeps the second button the opposite of the direction row, whichever of the two was used.
  if (row == kDirRow) left_to_right_->setChecked(Fields().Text(kDirRow) != "true");
  // A changed picture row passes its picture's size to the shared width and height rows. A text of
  // "0" is skipped, so the size entered before stays.
  if (row >= kNavRow && row < kNavRow + TXnNavPictures::kPictures && Fields().Text(row) != "0") {
    TakePictureSize(row, kNavRow + TXnNavPictures::kWidth, kNavRow + TXnNavPictures::kHeight);
  }
}

}  // namespace lumen
