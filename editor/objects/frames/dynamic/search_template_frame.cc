/*
 * Builds the five-tab settings pane of a search-result template from one table of fields and adds
 * the controls a plain table can't give: a style chooser, a colour button, a page tree and a size
 * shared by the navigation pictures. Each added control writes its choice into a table field and
 * records that row, so the fields stay the one place values are stored from. Init clears the
 * linked style, SetStyle supplies it and AfterShow uses it, so they have to run in that order. The
 * page tree is filled when its tab is opened, not when the frame is built.
 */
#include "editor/objects/frames/dynamic/search_template_frame.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/css_commands.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/builder/css_class_lists.h"
#include "editor/objects/builder/nav_pictures.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"
#include "foundation/web_color.h"

namespace lumen {
namespace {

using C = TXnFieldControl;
using R = TXnOutOfRange;

// These captions are also keys: the table puts fields on a tab by them, PageForm finds a tab's
// form by them, and the tab handler compares the tab's text with kOP. Change the text here and
// nowhere else.
constexpr const char* kSP = "Search Parameters";
constexpr const char* kDO = "Decoration and Out";
constexpr const char* kOP = "Out Page";
constexpr const char* kMI = "Miscellaneous";
constexpr const char* kIM = "Navigation Images";
constexpr const char* kTreeName = "TVPageList";

// Zero-based positions in the list Rows() builds: "uselimit" is 8, "cssindex" 22, "pageoutindex"
// 47. Adding or moving a field shifts those after it, so these constants have to be checked
// against the table with each such edit.
constexpr int kUseLimitRow = 8;
constexpr int kLimitRow = 9;
constexpr int kCssRow = 22;
constexpr int kHrHeightMRow = 35;
constexpr int kHrColorRow = 38;
constexpr int kPageOutRow = 47;
constexpr int kCssMetaRow = 48;
constexpr int kNavRow = 50;
constexpr int kCssDescRow = 60;
constexpr int kCssNoUrlRow = 61;

// A class list on the decoration tab. Each row made here also has to be named to TXnCssClassLists
// in the constructor, or the chosen style set won't fill it.
TXnFrameField ClassRow(const char* tag, const char* name, const char* caption) {
  return TextRow(tag, C::kTextList, name, caption).NoStyleAsEmpty().OnPage(kDO);
}

std::vector<TXnFrameField> Rows() {
  std::vector<TXnFrameField> rows = {
      CheckRow("title", "ChBHeaders", "Headers", true).OnPage(kSP),
      CheckRow("keywords", "ChBKeywords", "Keywords", false).OnPage(kSP),
      CheckRow("descr", "ChBDescriptions", "Descriptions", false).OnPage(kSP),
      CheckRow("text", "ChBTextOfPages", "Text of Pages", true).OnPage(kSP),
      RadioRow("allwords", "RBAllWords", "All Words", true).OnPage(kSP),
      RadioRow("anywords", "RBAnyWords", "Any Words", false).OnPage(kSP),
      RadioRow("exactphrase", "RBExactPhrase", "Exact phrases", false).OnPage(kSP),
      CheckRow("numbersearchresult", "ChBNumber", "Number", true).OnPage(kSP),
      CheckRow("uselimit", "ChBLimit", "Limit", true).OnPage(kSP),
      SpinRow("limit", "SELimit", "Lines on page", 1, 100, 10).OnPage(kSP),
      SpinRow("maxnavpage", "SEMaxNavPage", "Visible Links: Quantity", 2, 30, 10).OnPage(kSP),
      CheckRow("usestritemvariant", "ChBPlurals", "Plurals Variants", true).OnPage(kSP),
      CheckRow("oprhorizline", "ChBLines", "Lines", true).OnPage(kDO),
      TextRow("variant", C::kMemo, "MemoVariant", "Plurals Variants", "&=pages\r\n&1=page\r\n").OnPage(kSP),
      TextRow("tabformat", C::kMemo, "MemoTabFormat", "Html Table Format",
              "width=100%\r\ncellpadding=6\r\ncellspacing=0\r\n")
          .OnPage(kSP),
      TextRow("previos", C::kEdit, "LEPrevious", "\"Previous\"", "Previous").OnPage(kSP),
      TextRow("next", C::kEdit, "LENext", "\"Next\"", "Next").OnPage(kSP),
      TextRow("found", C::kEdit, "LEFound", "\"Found\"", "Found").OnPage(kSP),
      TextRow("items", C::kEdit, "LEItems", "Name of Search Objects", "Items").OnPage(kSP),
      TextRow("norecords", C::kEdit, "LENoRecords", "\"No Records\"", "No record, corresponding to request!")
          .OnPage(kSP),
      TextRow("resultpages", C::kEdit, "LEResultPages", "\"Search Result\"", "Search Results on pages:").OnPage(kSP),
      TextRow("yoursearch", C::kEdit, "LEYourSearch", "\"You searched for\"", "You searched for:").OnPage(kSP),
      // The style id is chosen with the button beside the style's name.
      TextRow("cssindex", C::kEdit, "LECssIndex", "", "-1").WithType(xndmfInteger).OnPage(kDO),
      ClassRow("cssinfo", "CBCssInfo", "Information"),
      ClassRow("cssnavigate", "CBCssNavigate", "Navigation"),
      ClassRow("cssnorecords", "CBCssNoRecords", "No Records"),
      ClassRow("csssearchstring", "CBCssSearchString", "Line Search"),
      ClassRow("csstext", "CBCssText", "Text"),
      ClassRow("csstexthit", "CBCssTextHit", "Found Text"),
      ClassRow("csstitle", "CBCssTitle", "Title"),
      ClassRow("csstitlehit", "CBCssTitleHit", "Found Title"),
      ClassRow("cssurl", "CBCssUrl", "URL"),
      ListRow("hralign", "CBHrAlign", "ALign", {"По умолчанию", "Влево", "По центру", "Вправо"}, -1)
          .Leave(R::kNone)
          .OnPage(kDO),
      CheckRow("hrshadow", "ChBHrShadow", "Shad.", false).OnPage(kDO),
      SpinRow("hrheight", "SEHrHeight", "Height", 0, 100, 0).OnPage(kDO),
      TextRow("hrheightm", C::kTextList, "CBHrHeightM", "Measure").WithItems({"%", "pixels"}).OnPage(kDO),
      SpinRow("hrwidth", "SEHrWidth", "Width", 0, 100, 0).OnPage(kDO),
      TextRow("hrwidthm", C::kTextList, "CBHrWidthM", "Measure").WithItems({"%", "pixels"}).OnPage(kDO),
      TextRow("hrcolor", C::kEdit, "LEHrColor", "Web color").OnPage(kDO),
      CheckRow("oprtitle", "ChBOprTitle", "Title", true).OnPage(kDO),
      CheckRow("oprtext", "ChBOprText", "Text", true).OnPage(kDO),
      CheckRow("oprurl", "ChBOprUrl", "Links", true).OnPage(kDO),
      CheckRow("oprinfo", "ChBOprInfo", "Information", true).OnPage(kDO),
      CheckRow("opryoursearch", "ChBOprYourSearch", "You searched for", true).OnPage(kDO),
      CheckRow("oprpoweredby", "ChBOprVendor", "Vendor", true).OnPage(kDO),
      CheckRow("oprfound", "ChBOprFound", "Found", true).OnPage(kDO),
      CheckRow("oprmaxnavpage", "ChBOprMaxNavPage", "Max Nav Page", true).OnPage(kDO),
      // The page is chosen in the tree of the "Out Page" tab.
      TextRow("pageoutindex", C::kEdit, "LEPageOutIndex", "", "-1").WithType(xndmfInteger).OnPage(kOP),
      ClassRow("cssmeta", "CBCssMeta", "META"),
      CheckRow("savesearch", "ChBSaveSearch", "Remember requests", false).OnPage(kMI),
  };
  // The fixed table ends at row 49 with "savesearch", so the picture fields start at kNavRow, 50.
  // They take ten rows, 50 to 59, which puts "cssdesc" at 60 and "cssnourl" at 61; another number
  // of picture rows would move those two.
  for (TXnFrameField& f : TXnNavPictures::Rows(kIM)) rows.push_back(std::move(f));
  rows.push_back(ClassRow("cssdesc", "CBCssDesc", "Description"));
  rows.push_back(ClassRow("cssnourl", "CBCssNoUrl", "No Navigation Url"));
  return rows;
}

}  // namespace

const TXnFrameSpec& SearchMachineTemplateSpec() {
  // Built on the first call and kept for the life of the program, so the reference handed to the
  // base class stays valid.
  static const TXnFrameSpec spec{"FrSearchMachineTemplate", "LEheader", "Name", xnmiSearchTemplate, Rows()};
  return spec;
}

TFrSearchMachineTemplate::TFrSearchMachineTemplate(TDM& dm, QWidget* pane)
    : TXnDataFrame(dm, pane, SearchMachineTemplateSpec()) {
  using U = TXnCssClassLists::Unknown;
  // Templates are named in their list dialog only.
  Header()->setReadOnly(true);
  std::vector<TXnCssClassLists::ClassRow> classes;
  // Rows 23 to 31, the nine class lists right after "cssindex". The other three stand apart in the
  // table and are added by name, which makes twelve.
  for (int row = kCssRow + 1; row < kCssRow + 10; ++row) classes.push_back({row, U::kNoStyle});
  for (int row : {kCssMetaRow, kCssDescRow, kCssNoUrlRow}) classes.push_back({row, U::kNoStyle});
  css_ = std::make_unique<TXnCssClassLists>(dm, Fields(), kCssRow, std::move(classes));
  QFormLayout& decoration = PageForm(kDO);
  decoration.setRowVisible(Fields().Control(kCssRow), false);
  decoration.insertRow(0, "CSS Styles: Name", css_->Widget());
  connect(css_->Button(), &QPushButton::clicked, this, [this] { AGetCSS(); });

  qobject_cast<QComboBox*>(Fields().Control(kHrHeightMRow))->setEditable(false);
  // Two rows past the height's measure is the width's measure: 35 + 2 = 37, "hrwidthm".
  qobject_cast<QComboBox*>(Fields().Control(kHrHeightMRow + 2))->setEditable(false);
  Fields().Control(kHrHeightMRow)->setEnabled(false);

  // The rule colour is stored as the edit's text; the button only helps.
  rule_color_ = new TXnColorPair;
  rule_color_->setObjectName("JvCBHrColor");
  rule_color_->Edit()->hide();
  // A colour picked with the button goes into the text field as web colour text, and that row is
  // recorded. The pair's own edit is hidden, since the field beside it already shows the text.
  rule_color_->OnChange = [this] {
    Fields().SetText(kHrColorRow, FromQString(rule_color_->Edit()->text()));
    Record(kHrColorRow);
  };
  // The colour field's form row is looked up, not computed, because the table's row numbers run
  // across all the tabs and the style chooser has already been inserted at the top of this one.
  int color_at = 0;
  QFormLayout::ItemRole role{};
  decoration.getWidgetPosition(Fields().Control(kHrColorRow), &color_at, &role);
  decoration.insertRow(color_at + 1, "Color", rule_color_);
  // Typing a colour updates the button. The textEdited signal is not sent for text set by code, so
  // the button's own write to this field does not come back here. An empty text means no colour.
  connect(qobject_cast<QLineEdit*>(Fields().Control(kHrColorRow)), &QLineEdit::textEdited, this,
          [this](const QString& text) {
            rule_color_->SetValue(text.isEmpty() ? kXnColorNone
                                                 : static_cast<TXnColor>(TXnWebColor::WebToWin(FromQString(text))));
          });

  QFormLayout& out = PageForm(kOP);
  out.setRowVisible(Fields().Control(kPageOutRow), false);
  pages_ = new QTreeWidget;
  pages_->setObjectName(kTreeName);
  pages_->setHeaderHidden(true);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*pages_, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  panel_ = new QLabel;
  panel_->setObjectName("PanelPageOut");
  panel_->setFrameShape(QFrame::StyledPanel);
  panel_->setMinimumHeight(22);
  clear_page_ = new QAction("Clear", this);
  clear_page_->setObjectName("APageClear");
  connect(clear_page_, &QAction::triggered, this, [this] { APageClear(); });
  // The tree and the panel share one Clear action, shown as the context menu of both.
  for (QWidget* w : std::initializer_list<QWidget*>{pages_, panel_}) {
    w->setContextMenuPolicy(Qt::ActionsContextMenu);
    w->addAction(clear_page_);
  }
  out.addRow("Html Pages", pages_);
  out.addRow("Founds Records Out Page", panel_);
  connect(pages_, &QTreeWidget::itemClicked, this, [this] { PageClick(); });
  // Branches are loaded as they are opened. The adapter's node handles are the widget's item
  // pointers, which is why the item can be cast to a node here.
  connect(pages_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    DM().Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), false, "", "", "htmlpage");
  });
  // Other code can reach the tree through this shared map. It holds a bare pointer to the adapter,
  // so the entry has to go before the adapter does; the destructor sees to that.
  DM().Context.Trees[kTreeName] = adapter_.get();
  // The tree is filled again at each switch to the "Out Page" tab, so pages added or renamed
  // meanwhile show up.
  connect(Tabs(), &QTabWidget::currentChanged, this, [this](int index) {
    if (Tabs()->tabText(index) == kOP) AFillTVPageList();
  });
}

// The body runs before the members are destroyed, so the map entry is gone while adapter_ still
// exists. The status control is the one AFillTVPageList passes to FillTreeView. The tree widget is
// a child of the frame and outlives the adapter that refers to it.
TFrSearchMachineTemplate::~TFrSearchMachineTemplate() {
  DM().Context.Trees.erase(kTreeName);
  DM().ClearStatusControl(xnsiTVPageList);
}

void TFrSearchMachineTemplate::Init() {
  // Reset before the base class starts, so the style linked to the template shown before is not
  // offered to the next one. -1 stands for no style.
  linked_style_ = -1;
  TXnDataFrame::Init();
}

void TFrSearchMachineTemplate::SetStyle(int css_id, const std::string&) { linked_style_ = css_id; }

// Text that is not a number counts as -1, no page chosen.
int TFrSearchMachineTemplate::PageOutIndex() const { return StringToInt(Fields().Text(kPageOutRow), -1); }

void TFrSearchMachineTemplate::AfterShow() {
  // A template never saved offers the style its link names.
  if (Manager().DataString().empty()) Fields().SetText(kCssRow, std::to_string(linked_style_));
  // Comes after the linked style has been put into the field, because the class lists depend on
  // the style set named there.
  css_->ShowStored([this](int row) { return LoadedText(row); });
  const bool limited = Fields().Text(kUseLimitRow) == "true";
  // AfterChange keeps this state up to date while the user edits; here it is set for the values
  // just loaded.
  Fields().Control(kLimitRow)->setEnabled(limited);
  const std::string color = Fields().Text(kHrColorRow);
  rule_color_->SetValue(color.empty() ? kXnColorNone : static_cast<TXnColor>(TXnWebColor::WebToWin(color)));
  AGetPageName();
}

// The field stores just the page's id, so its name is read from the tree table. For -1, or an id
// with no row left, the panel stays empty; the stored id is not touched.
void TFrSearchMachineTemplate::AGetPageName() {
  const int id = PageOutIndex();
  panel_->clear();
  if (id == -1) return;
  const TXnRows rows = SelectRows(DM().XnRun, "select name from rtree where id = " + std::to_string(id));
  if (!rows.empty()) panel_->setText(ToQString(rows[0][0]));
}

void TFrSearchMachineTemplate::AFillTVPageList() {
  DM().Trees.FillTreeView(*adapter_, xnsiTVPageList, "", "", "htmlpage");
}

// Keeps the id, the name on the panel and the recorded change in step. An id of -1 with an empty
// name clears the choice.
void TFrSearchMachineTemplate::SetPage(int id, const QString& name) {
  Fields().SetText(kPageOutRow, std::to_string(id));
  panel_->setText(name);
  Record(kPageOutRow);
}

void TFrSearchMachineTemplate::PageClick() {
  TXnTreeNode* node = adapter_->Selected();
  if (node == nullptr) return;
  // The sign of the node's data is not part of the id: -57 and 57 both look up row 57.
  const int id = std::abs(adapter_->Data(node));
  // A section (top level) or a folder is no page: both panel and value go.
  const TXnRows rows = SelectRows(DM().XnRun, "select label from rtree where id = " + std::to_string(id));
  // The label is read from the database at the click, so a row deleted since the tree was filled
  // gives no result and clears the choice, as a folder does.
  const bool page = adapter_->Parent(node) != nullptr && rows.size() == 1 && rows[0][0] == "item";
  if (page) {
    SetPage(id, ToQString(adapter_->Text(node)));
  } else {
    SetPage(-1, QString());
  }
}

void TFrSearchMachineTemplate::APageClear() { SetPage(-1, QString()); }

void TFrSearchMachineTemplate::AGetCSS() {
  for (int row : css_->Choose(XnCssApplyLabel(xnlumgateSEARCHMACHINETMPL), ObjectId())) Record(row);
}

// Whichever picture is asked about, the answer is the same width and height rows. For other rows
// the outputs are left alone.
bool TFrSearchMachineTemplate::SizeRowsOf(int picture_row, int& width_row, int& height_row) const {
  // The six pictures share one size.
  if (picture_row < kNavRow || picture_row >= kNavRow + TXnNavPictures::kPictures) return false;
  width_row = kNavRow + TXnNavPictures::kWidth;
  height_row = kNavRow + TXnNavPictures::kHeight;
  return true;
}

void TFrSearchMachineTemplate::AfterChange(int row) {
  if (row == kUseLimitRow) Fields().Control(kLimitRow)->setEnabled(Fields().Text(kUseLimitRow) == "true");
  // A picture reset to "0" is skipped, so removing one leaves the common size as it is. Setting
  // any of them replaces the size for all.
  if (row >= kNavRow && row < kNavRow + TXnNavPictures::kPictures && Fields().Text(row) != "0") {
    TakePictureSize(row, kNavRow + TXnNavPictures::kWidth, kNavRow + TXnNavPictures::kHeight);
  }
}

std::string TFrSearchMachineTemplate::Status(const std::string& stored) const { return stored.empty() ? "" : "0002"; }

}  // namespace lumen
