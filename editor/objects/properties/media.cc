/*
 * Runs the dialog pages for text areas, lists, menus, image fields, pictures, Flash movies, the
 * current visitor and logout. Build must come first: it adds a page's own widgets and stores its
 * controls, and the other steps do nothing for a page that was not built. Load copies an item into
 * the rows, Status says whether the page can be accepted, and Commit reads the rows back and hands
 * them to the editor. Rows are found by tag and hold text; ids of pictures, maps, movies and pages
 * are kept beside them, since the controls show only names.
 */
#include "editor/objects/properties/media.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/pickers.h"
#include "editor/objects/properties/sections.h"
#include "editor/objects/properties/tables.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/objects/pickers/object_picker.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/ui/qt_text.h"
#include "foundation/blob_exchange.h"
#include "foundation/text_helpers.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

// Shown in the movie panel while flash_id_ is 0.
const char* const kNoFlash = "Right-Click to Operations";

// Memo lines as one text: the lines joined by CR LF, no break after the
// last (an attribute or a default text ending in a line break would carry
// it into the page).
std::string MemoText(const std::string& stored) {
  std::string text = stored;
  // Just one break is taken off: "a\r\n\r\n" becomes "a\r\n", and a lone "\n" stays. The size test
  // comes first because size() - 2 would wrap around on a shorter text.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

}  // namespace

// ---- TXnDialogPicture ----------------------------------------------------------------

TXnDialogPicture::TXnDialogPicture(QWidget* parent) : QWidget(parent) {
  view_ = new TXnPictureView(this);
  view_->setObjectName("Image");
  view_->setMinimumSize(120, 90);
  view_->setFrameShape(QFrame::StyledPanel);
  select_ = new QPushButton("Select Image", this);
  select_->setObjectName("AGetImageFromDatabase");
  normal_ = new QPushButton("Normal Size", this);
  normal_->setObjectName("ASetNormalImageSize");
  clear_ = new QPushButton("Clear", this);
  clear_->setObjectName("ADeleteImage");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {select_, normal_, clear_}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  // The callbacks are looked up at the click, so the owner can set them after construction, and
  // one left unset makes its button do nothing.
  auto run = [](const std::function<void()>& f) {
    if (f) f();
  };
  connect(select_, &QPushButton::clicked, this, [this, run] { run(OnSelect); });
  connect(normal_, &QPushButton::clicked, this, [this, run] { run(OnNormalSize); });
  connect(clear_, &QPushButton::clicked, this, [this, run] { run(OnClear); });
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this, run](const QPoint& at) {
    QMenu menu(this);
    QAction* select = menu.addAction("Select Image");
    QAction* normal = menu.addAction("Normal Size");
    menu.addSeparator();
    QAction* clear = menu.addAction("Clear");
    // A menu closed without a choice gives null, which matches none of the three actions.
    QAction* chosen = menu.exec(view_->mapToGlobal(at));
    if (chosen == select) run(OnSelect);
    if (chosen == normal) run(OnNormalSize);
    if (chosen == clear) run(OnClear);
  });
}

// ---- TXnMediaPages -------------------------------------------------------------------

TXnMediaPages::~TXnMediaPages() = default;

// The pages this class serves. One added here also needs its branch in Load, Status and Commit,
// which pass over pages they do not know.
bool TXnMediaPages::Handles(int page) {
  switch (page) {
    case xnpoFieldTextarea:
    case xnpoFieldList:
    case xnpoFieldMenu:
    case xnpoFieldImage:
    case xnpoObjImage:
    case xnpoShockwaveFlash:
    case xnpoCurrentVisitor:
    case xnpoLogout:
      return true;
    default:
      return false;
  }
}

// Looks up without creating. Using pages_[page] here would add an entry with no controls, and the
// null tests of the callers would no longer catch a page that was not built.
TXnMediaPages::Page* TXnMediaPages::Find(int page) {
  auto it = pages_.find(page);
  return it == pages_.end() ? nullptr : &it->second;
}

const TXnMediaPages::Page* TXnMediaPages::Find(int page) const {
  auto it = pages_.find(page);
  return it == pages_.end() ? nullptr : &it->second;
}

TXnDialogPicture* TXnMediaPages::Front(int page) const {
  const Page* p = Find(page);
  return p == nullptr ? nullptr : p->Front;
}

// Also null for the image field page, which has a front picture but no swap one.
TXnDialogPicture* TXnMediaPages::Swap(int page) const {
  const Page* p = Find(page);
  return p == nullptr ? nullptr : p->Swap;
}

QTabWidget* TXnMediaPages::PictureSheets(int page) const {
  const Page* p = Find(page);
  return p == nullptr ? nullptr : p->PictureTabs;
}

// 0 stands for no map and for a page that was not built; -1 comes from SetMap, when the chosen map
// could not be named.
int TXnMediaPages::ImageMapId(int page) const {
  const Page* p = Find(page);
  return p == nullptr ? 0 : p->MapId;
}

// A page without the row reads as empty text, so Commit can ask for tags such as "anchor" or
// "valign" before it knows the page.
std::string TXnMediaPages::Text(const Page& p, const char* tag) const {
  const int row = p.Controls->RowOf(tag);
  return row < 0 ? std::string() : p.Controls->Text(row);
}

int TXnMediaPages::Number(const Page& p, const char* tag) const { return StringToInt(Text(p, tag), 0); }

// Compares with the exact word that Load writes for a set flag; a missing row counts as off.
bool TXnMediaPages::Flag(const Page& p, const char* tag) const { return Text(p, tag) == "true"; }

// The chooser's position, for the casts to enums in Commit. No row, no combo box and no selection
// (-1) all give 0, so a negative value never reaches a cast.
int TXnMediaPages::Index(const Page& p, const char* tag) const {
  const int row = p.Controls->RowOf(tag);
  auto* box = row < 0 ? nullptr : qobject_cast<QComboBox*>(p.Controls->Control(row));
  return box == nullptr || box->currentIndex() < 0 ? 0 : box->currentIndex();
}

// A tag the page does not have is ignored.
void TXnMediaPages::SetRow(Page& p, const char* tag, const std::string& text) {
  const int row = p.Controls->RowOf(tag);
  if (row >= 0) p.Controls->SetText(row, text);
}

// An empty result can mean no id, no such object or a failed read; callers cannot tell these
// apart. SetMap treats it as a map that is gone, while Load keeps the stored id and only leaves
// the name blank.
std::string TXnMediaPages::ObjectName(int id) const {
  if (id <= 0) return {};
  try {
    // The id is an integer by type: nothing typed reaches the statement.
    const TXnRows rows = SelectRows(dm_.XnRun, "select name from rtree where id = " + std::to_string(id));
    if (rows.size() == 1 && !rows[0].empty()) return rows[0][0];
  } catch (const std::exception&) {
    // A failed read shows no name.
  }
  return {};
}

// Call once per page: a second call would add a second set of widgets and connections. `controls`
// and `sections` are kept as plain pointers and must outlive this object's use of the page;
// `sections` and `tabs` may be null.
void TXnMediaPages::Build(int page, QFormLayout& form, QTabWidget* tabs, TXnFieldControls& controls,
                          TXnItemSections* sections, std::function<void()> changed) {
  Page& p = pages_[page];
  p.Controls = &controls;
  p.Sections = sections;
  p.Changed = std::move(changed);
  if (page == xnpoFieldImage || page == xnpoObjImage || page == xnpoLogout) BuildPictures(page, p, form);
  if (page == xnpoShockwaveFlash) BuildFlash(p, form);
  if (page == xnpoCurrentVisitor && tabs != nullptr) BuildVisitor(p, *tabs);
  const int map_row = controls.RowOf("map");
  if (map_row >= 0) {
    // The field shows the map's name while the id is in MapId, so typing here would change the
    // name without changing the map.
    if (auto* edit = qobject_cast<QLineEdit*>(controls.Control(map_row))) edit->setReadOnly(true);
    QObject::connect(controls.Button(map_row), &QPushButton::clicked, &dialog_, [this, page] { AGetImageMap(page); });
  }
  const int version_row = controls.RowOf("version");
  if (version_row >= 0) {
    QObject::connect(controls.Button(version_row), &QPushButton::clicked, &dialog_,
                     [this] { AGetDefaultFlashVersion(); });
  }
}

// Puts the pictures above the rows already in the form. The handlers carry the page and a swap
// flag instead of the widget, and the methods they call find the picture again through Find.
void TXnMediaPages::BuildPictures(int page, Page& p, QFormLayout& form) {
  auto wire = [this, page](TXnDialogPicture& picture, bool swap) {
    picture.OnSelect = [this, page, swap] { AGetImageFromDatabase(page, swap); };
    picture.OnNormalSize = [this, page, swap] { ASetNormalImageSize(page, swap); };
    picture.OnClear = [this, page, swap] { ADeleteImage(page, swap); };
  };
  const QString n = QString::number(page);
  // An image field has a single picture, so PictureTabs and Swap stay null; code shared by the
  // pages has to test them.
  if (page == xnpoFieldImage) {
    p.Front = new TXnDialogPicture;
    p.Front->setObjectName("ImageField" + n);
    wire(*p.Front, false);
    form.insertRow(0, p.Front);
    return;
  }
  // The front picture, and the one shown while the pointer is over it.
  p.PictureTabs = new QTabWidget;
  p.PictureTabs->setObjectName("PCImage" + n);
  p.Front = new TXnDialogPicture;
  p.Front->setObjectName("ImageFront" + n);
  p.Swap = new TXnDialogPicture;
  p.Swap->setObjectName("ImageSwap" + n);
  wire(*p.Front, false);
  wire(*p.Swap, true);
  p.PictureTabs->addTab(p.Front, "Image");
  p.PictureTabs->addTab(p.Swap, "Swap");
  form.insertRow(0, p.PictureTabs);
}

// Builds the movie line: a panel with the name and two buttons, with the same actions again in the
// panel's context menu. The panel only shows text; the choice itself is flash_id_.
void TXnMediaPages::BuildFlash(Page& p, QFormLayout& form) {
  auto* box = new QWidget;
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  flash_panel_ = new QLabel(kNoFlash);
  flash_panel_->setObjectName("XnPanelFlash19");
  flash_panel_->setFrameShape(QFrame::StyledPanel);
  flash_panel_->setMinimumHeight(28);
  select_flash_ = new QPushButton("Select Flash");
  select_flash_->setObjectName("AGetFlashFromDatabase");
  clear_flash_ = new QPushButton("Clear");
  clear_flash_->setObjectName("ADeleteFlash");
  line->addWidget(flash_panel_, 1);
  line->addWidget(select_flash_);
  line->addWidget(clear_flash_);
  form.insertRow(0, box);
  QObject::connect(select_flash_, &QPushButton::clicked, &dialog_, [this] { AGetFlashFromDatabase(); });
  QObject::connect(clear_flash_, &QPushButton::clicked, &dialog_, [this] { ADeleteFlash(); });
  flash_panel_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The handler keeps a reference to the page's entry, so the entries of pages_ must stay in place
  // as long as the panel can be clicked.
  QObject::connect(flash_panel_, &QWidget::customContextMenuRequested, &dialog_, [this, &p](const QPoint& at) {
    QMenu menu(flash_panel_);
    QAction* select = menu.addAction("Select Flash");
    QAction* normal = menu.addAction("Normal Size");
    menu.addSeparator();
    QAction* clear = menu.addAction("Clear");
    // A movie has no picture to measure: the picture addressed last lends
    // its size, when there was one.
    normal->setEnabled(last_width_ > 0 && last_height_ > 0);
    QAction* chosen = menu.exec(flash_panel_->mapToGlobal(at));
    if (chosen == select) AGetFlashFromDatabase();
    if (chosen == clear) ADeleteFlash();
    if (chosen == normal) {
      SetRow(p, "width", std::to_string(last_width_));
      SetRow(p, "height", std::to_string(last_height_));
    }
  });
}

// Adds two tabs, each with a tree of pages and a read-only name. A pick in a tree sets the member
// id that Commit later hands to the editor.
void TXnMediaPages::BuildVisitor(Page& p, QTabWidget& tabs) {
  auto sheet = [this, &tabs, &p](const char* caption, const char* tree_name, int status, QLineEdit*& name,
                                 int& id) -> TXnObjectPicker* {
    auto* w = new QWidget(&tabs);
    auto* layout = new QVBoxLayout(w);
    auto* tree = new TXnObjectPicker(dm_, tree_name, status, "htmlpage");
    tree->setParent(w);
    name = new QLineEdit(w);
    name->setObjectName(QString("LEPageName") + tree_name);
    name->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow("Page Name", name);
    layout->addWidget(tree, 1);
    layout->addLayout(form);
    // Position 1 is right after the first tab. The register page goes in at 1, then the profile
    // page at 1 pushes it to 2.
    tabs.insertTab(1, w, caption);
    // OnPick runs long after this helper has returned, so it takes copies of the field's pointer
    // and of the id's address, both of which belong to the object.
    QLineEdit* shown = name;
    int* chosen = &id;
    // Every pick first drops the old choice. Clicking a node that is no item therefore leaves id 0
    // and an empty name, which means no page is linked.
    tree->OnPick = [tree, shown, chosen, &p](int picked, bool item) {
      shown->clear();
      *chosen = 0;
      if (item && tree->currentItem() != nullptr) {
        *chosen = picked;
        shown->setText(tree->currentItem()->text(0));
      }
      if (p.Changed) p.Changed();
    };
    return tree;
  };
  // Inserted after "Common" in reverse, so that the profile page comes first.
  register_tree_ = sheet("Site Visitor Register Page", "TVVisRegisterPage33", xnsiTVVisRegisterPage33,
                         register_name_, register_id_);
  profile_tree_ = sheet("Site Visitor Profile Page", "TVVisProfilePage33", xnsiTVVisProfilePage33, profile_name_,
                        profile_id_);
}

// Prepares a page for display. For a new item it clears what is kept outside the rows, which would
// otherwise carry over from the item edited before; for an existing item those values are left
// alone.
void TXnMediaPages::Shown(int page, bool insert) {
  Page* p = Find(page);
  if (p == nullptr) return;
  if (insert) {
    if (p->Front != nullptr) ShowPicture(*p->Front, 0);
    if (p->Swap != nullptr) ShowPicture(*p->Swap, 0);
    if (p->PictureTabs != nullptr) p->PictureTabs->setCurrentIndex(0);
    p->MapId = 0;
    // The link and the page parameters have no control on this page, so a leftover would go unseen
    // into the new picture.
    if (page == xnpoObjImage) {
      link_.Clear();
      dm_.XnPageOutParams.Clear();
    }
    if (page == xnpoShockwaveFlash) {
      flash_id_ = 0;
      flash_panel_->setText(kNoFlash);
    }
    if (page == xnpoCurrentVisitor) {
      profile_id_ = register_id_ = 0;
      profile_name_->clear();
      register_name_->clear();
    }
  }
  // A list follows its own "multiple" row, a menu allows one preselected value, and the value
  // lists of other pages are not limited.
  if (p->Sections != nullptr && p->Sections->ValueList != nullptr) {
    p->Sections->ValueList->SetAllowMultiple(page == xnpoFieldList ? Flag(*p, "multiple") : page != xnpoFieldMenu);
  }
  if (page == xnpoCurrentVisitor) {
    try {
      // One try covers both trees: when the first fill throws, the second is not attempted.
      profile_tree_->Fill();
      register_tree_->Fill();
    } catch (const std::exception&) {
      // Without the database the trees stay empty; no page is linked.
    }
  }
}

// Keeps the value list in step when "multiple" is switched while the list page is open; other rows
// need nothing here.
void TXnMediaPages::RowChanged(int page, int row) {
  Page* p = Find(page);
  if (p == nullptr) return;
  if (page == xnpoFieldList && row == p->Controls->RowOf("multiple") && p->Sections->ValueList != nullptr) {
    p->Sections->ValueList->SetAllowMultiple(Flag(*p, "multiple"));
  }
}

// Shows picture `id` and makes it the chosen one; 0 empties the choice. The id is set before the
// read, so a failed read cannot lose it.
void TXnMediaPages::ShowPicture(TXnDialogPicture& picture, int id) {
  picture.SetId(id);
  picture.View()->Clear();
  try {
    dm_.Pictures.LoadPictFromBase(id, picture.View());
  } catch (const std::exception&) {
    // An unreadable picture shows nothing; its id stays chosen.
  }
  // Kept for the movie menu's "Normal Size". The values change only when a picture was really
  // loaded, so clearing a picture leaves the last size in place.
  if (picture.View()->HasPicture()) {
    last_width_ = picture.View()->PictureWidth();
    last_height_ = picture.View()->PictureHeight();
  }
}

// Lets the user pick a picture, starting from the current one, then sets the size rows from it.
// Changed runs last, when the new id is in place, because Status judges the page by that id.
void TXnMediaPages::AGetImageFromDatabase(int page, bool swap) {
  Page* p = Find(page);
  if (p == nullptr) return;
  TXnDialogPicture* picture = swap ? p->Swap : p->Front;
  if (picture == nullptr) return;
  QString caption = "Image";
  if (page == xnpoLogout) caption = "Logout Image";
  if (page == xnpoFieldImage) caption = "Field \"Image\"";
  const int chosen = TFLoadTriPict::Pick(dm_, picture->Value(), &dialog_, caption);
  ShowPicture(*picture, chosen);
  ASetNormalImageSize(page, swap);
  if (p->Changed) p->Changed();
}

// Writes the loaded picture's own size into the rows: one of 640 by 480 gives "640" and "480".
// With no picture loaded the rows keep what they hold.
void TXnMediaPages::ASetNormalImageSize(int page, bool swap) {
  Page* p = Find(page);
  TXnDialogPicture* picture = p == nullptr ? nullptr : (swap ? p->Swap : p->Front);
  if (picture == nullptr || !picture->View()->HasPicture()) return;
  SetRow(*p, "width", std::to_string(picture->View()->PictureWidth()));
  SetRow(*p, "height", std::to_string(picture->View()->PictureHeight()));
}

void TXnMediaPages::ADeleteImage(int page, bool swap) {
  Page* p = Find(page);
  TXnDialogPicture* picture = p == nullptr ? nullptr : (swap ? p->Swap : p->Front);
  if (picture == nullptr) return;
  ShowPicture(*picture, 0);
  // The size rows describe the front picture, so removing the swap one leaves them. An image field
  // also keeps its size.
  if (!swap && page != xnpoFieldImage) {
    SetRow(*p, "width", "0");
    SetRow(*p, "height", "0");
  }
  if (p->Changed) p->Changed();
}

// Takes a newly chosen map. An id that cannot be named is stored as -1 with an empty row, apart
// from the 0 of a map the user removed.
void TXnMediaPages::SetMap(Page& p, int id) {
  // A map deleted meanwhile is no map.
  const std::string name = ObjectName(id);
  p.MapId = name.empty() ? -1 : id;
  SetRow(p, "map", name);
}

// Changed is not called, since Status does not look at the map.
void TXnMediaPages::AGetImageMap(int page) {
  Page* p = Find(page);
  if (p == nullptr) return;
  TFImageMapChoice choice(dm_, &dialog_);
  choice.exec();
  // Whatever closed it, only a map picked counts, or the map given up.
  if (choice.GetResult() > 0) {
    SetMap(*p, choice.GetResult());
  } else if (choice.MapRemoved()) {
    p->MapId = 0;
    SetRow(*p, "map", "");
  }
}

// Set flash_id_ before calling: it, not the name, decides between the name and the prompt. Id 7
// with "Intro" shows Name: "Intro"; id 0 shows the prompt whatever the name.
void TXnMediaPages::ShowFlashName(const std::string& name) {
  flash_panel_->setText(flash_id_ != 0 ? "Name: \"" + ToQString(name) + "\"" : QString(kNoFlash));
}

void TXnMediaPages::AGetFlashFromDatabase() {
  TFShockwaveFlash picker(dm_, &dialog_);
  int id = 0;
  std::string name;
  if (picker.exec() == QDialog::Accepted) picker.GetFlashId(id, name);
  flash_id_ = id;
  ShowFlashName(name);
  // The next picker reads the movies afresh.
  dm_.ClearStatusControl(xnsiTVObjectFlash);
  if (Page* p = Find(xnpoShockwaveFlash); p != nullptr && p->Changed) p->Changed();
}

// Sets size and spacing to 0 along with the movie; the playback, colour and version rows keep
// their values.
void TXnMediaPages::ADeleteFlash() {
  Page* p = Find(xnpoShockwaveFlash);
  if (p == nullptr) return;
  flash_id_ = 0;
  ShowFlashName("");
  for (const char* tag : {"width", "height", "hspace", "vspace"}) SetRow(*p, tag, "0");
  if (p->Changed) p->Changed();
}

// Fills the version row from the current site's record. Without a site, or when the read throws,
// the row stays unchanged.
void TXnMediaPages::AGetDefaultFlashVersion() {
  Page* p = Find(xnpoShockwaveFlash);
  const int site = dm_.Context.currentSiteNum;
  if (p == nullptr || site <= 0) return;
  try {
    // The site record's data string, every part in order.
    const TXnRows parts = SelectRows(dm_.XnRun, "select blb from blb where id_fk_rtree = " + std::to_string(site) +
                                                    " and " + TXnBlobDataExchange::kStoredPartsOnly +
                                                    " order by queue");
    std::string data;
    // The parts are joined before the tag is looked up, because a tag may begin in one part and
    // end in the next. A row without columns adds nothing.
    for (const auto& part : parts) data += part.empty() ? std::string() : part[0];
    SetRow(*p, "version", dm_.XnTagUtils.GetTagData(data, "flashvers", 1));
  } catch (const std::exception&) {
    // Without the site record the version stays as typed.
  }
}

// Copies an item into the page's controls. The branch follows the item's type and not the page
// number, so the two must fit: the picture branches use Front, which is null on pages without
// pictures. A type derived from another one in the chain has to be tested before it.
void TXnMediaPages::Load(int page, const TCustomXNItemInfo& item) {
  Page* p = Find(page);
  if (p == nullptr) return;
  // The data module's list gets a copy as well as the page's value list, so both start from the
  // item's values.
  if (p->Sections != nullptr && p->Sections->ValueList != nullptr) {
    dm_.XnFieldList.AssignFromSource(&item.FFieldList);
    p->Sections->ValueList->Load(item.FFieldList);
  }
  auto num = [](int n) { return std::to_string(n); };
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  if (const auto* area = dynamic_cast<const TXNDBFieldTextarea*>(&item)) {
    SetRow(*p, "value", area->FFieldValue);
    SetRow(*p, "cols", num(area->FFieldColumn));
    SetRow(*p, "rows", num(area->FFieldRow));
    SetRow(*p, "readonly", flag(area->FFieldReadOnly));
    SetRow(*p, "disabled", flag(area->FFieldDisable));
    // An enum goes in as its number, and Commit casts the chooser's index back. The entries must
    // therefore stand in the order of the enum: index 2 becomes value 2.
    SetRow(*p, "wrap", num(area->FFieldWrap));
  } else if (const auto* list = dynamic_cast<const TXNDBFieldList*>(&item)) {
    SetRow(*p, "linecount", num(list->FLineCount));
    SetRow(*p, "disabled", flag(list->FFieldDisable));
    SetRow(*p, "multiple", flag(list->FAllowMultiple));
  } else if (const auto* menu = dynamic_cast<const TXNDBFieldMenu*>(&item)) {
    SetRow(*p, "disabled", flag(menu->FFieldDisable));
  } else if (const auto* field = dynamic_cast<const TXNDBFieldImage*>(&item)) {
    ShowPicture(*p->Front, field->FFieldImageId);
    SetRow(*p, "disabled", flag(field->FFieldDisable));
    SetRow(*p, "alt", field->FFieldAlt);
    SetRow(*p, "width", num(field->FFieldImgWidth));
    SetRow(*p, "height", num(field->FFieldImgHeight));
    SetRow(*p, "hspace", num(field->FFieldHSpace));
    SetRow(*p, "vspace", num(field->FFieldVSpace));
    SetRow(*p, "valign", num(field->FVAlign));
    // The map stays as stored, also when it cannot be named.
    p->MapId = field->FFieldMapId;
    SetRow(*p, "map", ObjectName(field->FFieldMapId));
  } else if (const auto* image = dynamic_cast<const TXnDBImageInfo*>(&item)) {
    ShowPicture(*p->Front, image->FDBid);
    ShowPicture(*p->Swap, image->FSwapImageId);
    p->PictureTabs->setCurrentIndex(0);
    p->MapId = image->FMapId;
    SetRow(*p, "map", ObjectName(image->FMapId));
    SetRow(*p, "alt", image->FAlt);
    SetRow(*p, "width", num(image->FFieldWidth));
    SetRow(*p, "height", num(image->FFieldHeight));
    SetRow(*p, "hspace", num(image->FHSpace));
    SetRow(*p, "vspace", num(image->FVSpace));
    SetRow(*p, "valign", num(image->FVAlign));
    // Cleared before the test, so that a picture without a link does not keep the one of the
    // picture loaded before.
    link_.Clear();
    dm_.XnPageOutParams.Clear();
    if (image->FHtmlLink != nullptr && image->FHtmlLink->FLinkId != 0) {
      link_.CloneLinkFromSource(image->FHtmlLink.get());
      // The page parameters are held in the data module, apart from link_. Commit passes the two
      // separately, so both must be filled here.
      dm_.XnPageOutParams.AssingFromSource(&image->FHtmlLink->FLinkPageOutParams);
    }
  } else if (const auto* flash = dynamic_cast<const TXNShockwaveFlashInfo*>(&item)) {
    SetRow(*p, "loop", flag(flash->FLoop));
    SetRow(*p, "autoplay", flag(flash->FAutoPlay));
    SetRow(*p, "quality", num(flash->FQuality));
    SetRow(*p, "scale", num(flash->FScale));
    SetRow(*p, "valign", num(flash->FFlashVAlign));
    SetRow(*p, "bgcolor", num(static_cast<int>(flash->FBgColor)));
    SetRow(*p, "width", num(flash->FWidth));
    SetRow(*p, "height", num(flash->FHeight));
    SetRow(*p, "hspace", num(flash->FHSpace));
    SetRow(*p, "vspace", num(flash->FVSpace));
    SetRow(*p, "version", flash->FVersion);
    flash_id_ = flash->FObjectId;
    // flash_id_ is already set, as ShowFlashName needs. An id below 1 is not looked up.
    ShowFlashName(flash_id_ >= 1 ? ObjectName(flash_id_) : std::string());
  } else if (const auto* visitor = dynamic_cast<const TXnCurrentUser*>(&item)) {
    SetRow(*p, "nametype", num(visitor->FNameType));
    SetRow(*p, "guestname", visitor->FGuestName);
    // The ids come straight from the item and the fields only show their names, so a page that
    // cannot be named still keeps its link.
    profile_id_ = visitor->FLinkToUserProfilePage;
    register_id_ = visitor->FLinkToRegisterPage;
    profile_name_->setText(ToQString(ObjectName(profile_id_)));
    register_name_->setText(ToQString(ObjectName(register_id_)));
  } else if (const auto* logout = dynamic_cast<const TXnLogOut*>(&item)) {
    SetRow(*p, "logouttext", logout->FLogoutText);
    ShowPicture(*p->Front, logout->FLogoutImg);
    ShowPicture(*p->Swap, logout->FLogoutImgSwap);
    p->PictureTabs->setCurrentIndex(0);
    SetRow(*p, "width", num(logout->FLImgWidth));
    SetRow(*p, "height", num(logout->FLImgHeight));
    SetRow(*p, "hspace", num(logout->FLImgSpaceHor));
    SetRow(*p, "vspace", num(logout->FLImgSpaceVert));
    SetRow(*p, "valign", num(logout->FVAlign));
  }
}

// Returns whether the page has what it needs. `text` becomes the summary, or the first thing
// missing in the order of the tests. Pages without a case give false and leave `text` alone.
bool TXnMediaPages::Status(int page, std::string& text) {
  Page* p = Find(page);
  if (p == nullptr) return false;
  const std::string q = "\"";
  const int front = p->Front == nullptr ? 0 : p->Front->Value();
  switch (page) {
    case xnpoFieldImage: {
      const std::string name = Text(*p, "name");
      if (name.empty()) {
        text = "Enter the Name.";
        return false;
      }
      if (front <= 0) {
        text = "Select the Image of the field.";
        return false;
      }
      // The name is read from the database at each call. A failed read leaves the quotes empty,
      // but the page still counts as complete.
      text = "Name: " + q + name + q + ", Image: " + q + ObjectName(front) + q;
      return true;
    }
    case xnpoObjImage:
      if (front <= 0) {
        // The swap picture only replaces a front one.
        text = p->Swap->Value() > 0 ? "A Swap Image needs an Image: select the Image." : "Select the Image.";
        return false;
      }
      text = "Image: " + q + ObjectName(front) + q;
      return true;
    case xnpoShockwaveFlash:
      if (flash_id_ == 0) {
        text = "Select the Flash movie.";
        return false;
      }
      text = "Flash: " + q + ObjectName(flash_id_) + q;
      return true;
    case xnpoCurrentVisitor: {
      const std::string guest = Text(*p, "guestname");
      const int format_row = p->Controls->RowOf("nametype");
      auto* format = qobject_cast<QComboBox*>(p->Controls->Control(format_row));
      // The guest name is asked for first, so with both missing the message is about the name and
      // the format comes up once it is typed.
      if (guest.empty() || format == nullptr || format->currentIndex() < 0) {
        text = guest.empty() ? "Enter the Guest Name." : "Choose how to show the visitor's name.";
        return false;
      }
      text = "Guest Name: " + q + guest + q;
      return true;
    }
    case xnpoLogout: {
      const std::string logout = Text(*p, "logouttext");
      // Either one is enough. With both present the summary below shows the text.
      if (logout.empty() && front <= 0) {
        text = "Enter the Logout Text or select a Logout Image.";
        return false;
      }
      text = logout.empty() ? "Logout Image: " + q + ObjectName(front) + q : "Logout Text: " + q + logout + q;
      return true;
    }
    default:
      return false;
  }
}

// Writes the page to the editor: `ins` adds a new item, otherwise the current one is changed. Both
// calls of a pair take the same values, so a change to one belongs in the other too. `done` holds
// the sections already committed, while `style` receives what the text area page adds itself.
void TXnMediaPages::Commit(int page, TCustomXnVellumEdit& ed, bool ins, const TXnCommittedSections& done,
                           TXnFieldStyle* style) {
  Page* p = Find(page);
  if (p == nullptr) return;
  const std::string anchor = Text(*p, "anchor");
  const std::string name = Text(*p, "name");
  // Read ahead for all pages; those without the row get index 0 and do not use it.
  const auto align = static_cast<TXNVAlign>(Index(*p, "valign"));
  switch (page) {
    case xnpoFieldTextarea: {
      if (style != nullptr && p->Sections != nullptr) {
        p->Sections->CommitRestrict(*style);
        p->Sections->CommitQuery(*style);
      }
      // MemoText takes off the final line break, so it does not become part of the field's default
      // value.
      const std::string value = MemoText(Text(*p, "value"));
      const auto wrap = static_cast<TXNTextAreaWrap>(Index(*p, "wrap"));
      if (ins) {
        ed.InsertDBFieldTextarea("", anchor, name, value, done.Style, done.Lang, done.Events, Number(*p, "cols"),
                                 Number(*p, "rows"), Flag(*p, "readonly"), Flag(*p, "disabled"), wrap);
      } else {
        ed.SetCurrentDBFieldTextarea("", anchor, name, value, done.Style, done.Lang, done.Events, Number(*p, "cols"),
                                     Number(*p, "rows"), Flag(*p, "readonly"), Flag(*p, "disabled"), wrap);
      }
      break;
    }
    case xnpoFieldList:
      if (ins) {
        ed.InsertDBFieldList("", anchor, name, "", done.Style, done.Lang, done.Events, Flag(*p, "disabled"), done.List,
                             Flag(*p, "multiple"), Number(*p, "linecount"));
      } else {
        ed.SetCurrentDBFieldList("", anchor, name, "", done.Style, done.Lang, done.Events, Flag(*p, "disabled"),
                                 done.List, Flag(*p, "multiple"), Number(*p, "linecount"));
      }
      break;
    case xnpoFieldMenu:
      if (ins) {
        ed.InsertDBFieldMenu("", anchor, name, "", done.Style, done.Lang, done.Events, Flag(*p, "disabled"), done.List);
      } else {
        ed.SetCurrentDBFieldMenu("", anchor, name, "", done.Style, done.Lang, done.Events, Flag(*p, "disabled"),
                                 done.List);
      }
      break;
    case xnpoFieldImage: {
      const std::string alt = MemoText(Text(*p, "alt"));
      if (ins) {
        // The order here is width, height, vspace, hspace. Pictures and movies pass height before
        // width, and logout passes hspace before vspace. All are plain numbers, so the compiler
        // will not notice a mix-up.
        ed.InsertDBFieldImage("", anchor, name, Text(*p, "value"), done.Style, done.Lang, done.Events,
                              Flag(*p, "disabled"), p->Front->Value(), alt, Number(*p, "width"), Number(*p, "height"),
                              Number(*p, "vspace"), Number(*p, "hspace"), p->MapId, 0, align);
      } else {
        ed.SetCurrentDBFieldImage("", anchor, name, Text(*p, "value"), done.Style, done.Lang, done.Events,
                                  Flag(*p, "disabled"), p->Front->Value(), alt, Number(*p, "width"),
                                  Number(*p, "height"), Number(*p, "vspace"), Number(*p, "hspace"), p->MapId, 0, align);
      }
      break;
    }
    case xnpoObjImage: {
      // A picture item without its picture is never written.
      if (p->Front->Value() <= 0) break;
      const std::string alt = MemoText(Text(*p, "alt"));
      // The long argument list is written once and handed to either operation, so inserting and
      // changing a picture cannot drift apart.
      const auto write = [&](auto&& operation) {
        operation(done.Style, done.Lang, done.Events, &dm_.XnPageOutParams, link_.FLinkPageOut, p->Front->Value(),
                  Number(*p, "height"), Number(*p, "width"), alt, "", Number(*p, "vspace"), Number(*p, "hspace"),
                  p->MapId, p->Swap->Value(), link_.FLinkId, link_.FLinkType, link_.FLinkAnchor, anchor,
                  link_.FLinkTarget, align);
      };
      if (ins) {
        write([&ed](auto&&... a) { ed.InsertDBImageInfo("", a...); });
      } else {
        write([&ed](auto&&... a) { ed.SetCurrentDBImageInfo("", a...); });
      }
      break;
    }
    case xnpoShockwaveFlash: {
      // The same condition as in Status: without a movie nothing is written.
      if (flash_id_ == 0) break;
      const auto quality = static_cast<TXNFlashQuality>(Index(*p, "quality"));
      const auto scale = static_cast<TXNFlashScale>(Index(*p, "scale"));
      // The colour is read through its own helper, not with Number as the sizes are.
      const TColor color = XnColorOfRow(*p->Controls, p->Controls->RowOf("bgcolor"));
      const std::string version = Text(*p, "version");
      if (ins) {
        ed.InsertDBShockwaveFlashInfo("", anchor, "", "", done.Style, done.Lang, done.Events, Number(*p, "height"),
                                      Number(*p, "width"), flash_id_, Flag(*p, "loop"), Flag(*p, "autoplay"),
                                      Number(*p, "vspace"), Number(*p, "hspace"), quality, scale, align, color, version,
                                      done.List);
      } else {
        ed.SetCurrentDBShockwaveFlashInfo("", anchor, "", "", done.Style, done.Lang, done.Events, Number(*p, "height"),
                                          Number(*p, "width"), flash_id_, Flag(*p, "loop"), Flag(*p, "autoplay"),
                                          Number(*p, "vspace"), Number(*p, "hspace"), quality, scale, align, color,
                                          version, done.List);
      }
      break;
    }
    // An id of 0 means no page was chosen for that link. The profile id goes before the register
    // id, both plain integers.
    case xnpoCurrentVisitor: {
      const auto format = static_cast<TXnCurrentUserFormat>(Index(*p, "nametype"));
      const std::string guest = Text(*p, "guestname");
      if (ins) {
        ed.InsertCurUserInfo("", anchor, done.Style, done.Lang, done.Events, format, guest, profile_id_, register_id_);
      } else {
        ed.SetCurrentCurUserInfo("", anchor, done.Style, done.Lang, done.Events, format, guest, profile_id_,
                                 register_id_);
      }
      break;
    }
    // The text may be empty and the picture ids may be 0, since Status asks for just one of text
    // and front picture.
    case xnpoLogout: {
      const std::string logout = Text(*p, "logouttext");
      if (ins) {
        ed.InsertLogoutInfo("", anchor, done.Style, done.Lang, done.Events, logout, p->Front->Value(),
                            p->Swap->Value(), Number(*p, "width"), Number(*p, "height"), Number(*p, "hspace"),
                            Number(*p, "vspace"), align);
      } else {
        ed.SetCurrentLogoutInfo("", anchor, done.Style, done.Lang, done.Events, logout, p->Front->Value(),
                                p->Swap->Value(), Number(*p, "width"), Number(*p, "height"), Number(*p, "hspace"),
                                Number(*p, "vspace"), align);
      }
      break;
    }
    default:
      break;
  }
}

// Empties what the page keeps outside its rows, much as Shown does for a new item, and leaves the
// rows themselves alone. Changed is not called.
void TXnMediaPages::Reset(int page) {
  Page* p = Find(page);
  if (p == nullptr) return;
  if (p->Front != nullptr) ShowPicture(*p->Front, 0);
  if (p->Swap != nullptr) ShowPicture(*p->Swap, 0);
  p->MapId = 0;
  if (page == xnpoObjImage) {
    link_.Clear();
    // These belong to the data module and not to the page, so they would otherwise stay filled
    // after it.
    dm_.XnPageOutParams.Clear();
  }
  if (page == xnpoShockwaveFlash) {
    flash_id_ = 0;
    ShowFlashName("");
  }
  if (page == xnpoCurrentVisitor) {
    profile_id_ = register_id_ = 0;
    profile_name_->clear();
    register_name_->clear();
    // The next showing reads the pages afresh.
    dm_.ClearStatusControl(xnsiTVVisProfilePage33);
    dm_.ClearStatusControl(xnsiTVVisRegisterPage33);
  }
}

}  // namespace lumen
