/*
 * Builds and runs the property dialog pages on which the user picks an existing database object,
 * and on some pages a template for it, to place in the edited text. A row of kDefs describes each
 * page, and the shared methods branch on that row. Clicks write the choice to currentId and
 * currentTmpl of the dialog, which the pages share, and then call the page's Changed callback;
 * Check and Commit read the choice from there. Build must have run for an index before the other
 * calls can act on it. Show with insert starts from an empty choice, Load from a stored item.
 */
#include "editor/objects/properties/refs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <exception>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/objects/pickers/object_previews.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

// Selects the window OpenPreview opens; with kNone, Build makes no Preview button at all.
enum class PreviewKind { kNone, kText, kCode };

// What a page chooses from and how it reports it.
struct RefDef {
  // Also the key of pages_ and the number that ends the names of the page's controls.
  int Index;
  const char* ObjectType;    // rtree type of the objects
  int Status;                // the object tree's status item; -1: a list
  const char* TmplType;      // rtree type of the templates; null: none
  const char* NameCaption;   // the chosen object's name edit; null: none
  const char* What;          // what the status asks for
  const char* Prefix;        // object-and-template status: object found
  const char* NoPrefix;      // ... and not found
  bool Circular;             // the text being edited may not be chosen
  PreviewKind Kind;
};

// clang-format off
const RefDef kDefs[] = {
    {xnpoObjectSearch, "search", xnsiTVSearch15, nullptr, "Search", "search object", nullptr, nullptr, false, PreviewKind::kNone},
    {xnpoObjText, "htmobjtext", xnsiTVText17, nullptr, "Snipped Name", "text object", nullptr, nullptr, true, PreviewKind::kText},
    {xnpoHtmlCode, "htmmisccode", xnsiTVHtmlCode12, nullptr, "Html Code Name", "HTML code object", nullptr, nullptr, false, PreviewKind::kCode},
    {xnpoAnnonce, "htmobjtext", xnsiTVText27, nullptr, "Annonce Name", "text object", nullptr, nullptr, true, PreviewKind::kText},
    {xnpoGallery, "htmgallery", xnsiTVGalleryChoice25, "tmplgallery", nullptr, nullptr, "Gallery: ", "No Gallery", false, PreviewKind::kNone},
    {xnpoVirtualPath, "sitestruc", -1, "sitestructmpl", nullptr, nullptr, "Virtual Path: ", "No Virtual Path", false, PreviewKind::kNone},
    {xnpoVotes, "htmvotes", xnsiTVVotesChoice30, "tmplvotes", nullptr, nullptr, "Vote: ", "No Vote", false, PreviewKind::kNone},
    {xnpoVotesResult, "htmvotes", xnsiTVVotesChoice31, "tmplvotes", nullptr, nullptr, "Vote: ", "No Vote", false, PreviewKind::kNone},
    {xnpoHtmlMenu, "htmlmenu", -1, "htmlmenutmpl", nullptr, nullptr, "Html Menu Structure: ", "Html Menu Structure", false, PreviewKind::kNone},
    {xnpoUserProfile, "reguserform", -1, nullptr, "User Profile Template Name", "profile form template", nullptr, nullptr, false, PreviewKind::kNone},
    {xnpoNavigation, "htmgallery", xnsiTVNaviGallery36, nullptr, "Gallery Name Navigation", "gallery", nullptr, nullptr, false, PreviewKind::kNone},
};
// clang-format on

const RefDef* DefOf(int index) {
  // Null means that the index belongs to no page handled here; Handles and Build rely on that.
  for (const RefDef& d : kDefs) {
    if (d.Index == index) return &d;
  }
  return nullptr;
}

// A TXnTreeNode pointer is only a handle for the Qt item here. It is passed to the tree adapter
// and must not be dereferenced.
TXnTreeNode* Node(QTreeWidgetItem* item) { return reinterpret_cast<TXnTreeNode*>(item); }

// For status texts only: a quote inside the name is not escaped.
std::string Q(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// The controls and state of one built page. Either Tree or Objects is set, depending on
// Def->Status, and a control the definition does not ask for stays null, so shared code tests the
// pointers. Qt owns the widgets through their parent page; this struct owns just the adapters
// around them.
struct TXnReferencePages::Page {
  const RefDef* Def = nullptr;
  // Borrowed from the caller of Build, so it must live as long as this page is used.
  TXnFieldControls* Rows = nullptr;
  QTreeWidget* Tree = nullptr;
  std::unique_ptr<TXnTreeWidgetAdapter> TreeAdapter;
  QListWidget* Objects = nullptr;
  std::unique_ptr<TXnListWidgetAdapter> ObjectsAdapter;
  QListWidget* Templates = nullptr;
  std::unique_ptr<TXnListWidgetAdapter> TemplatesAdapter;
  QLineEdit* Name = nullptr;
  QPushButton* Preview = nullptr;
  QLabel* Circular = nullptr;
  // Called after a click has updated the choice, so that the dialog can judge it again.
  std::function<void()> Changed;
  bool Refused = false;  // the text being edited was chosen
};

TXnReferencePages::TXnReferencePages(TDM& dm, TFAddObjectsToRich& dialog, TCheckIniFile* ini)
    : dm_(dm), dialog_(dialog), ini_(ini) {}

// Defined here because the map's unique_ptr needs the complete Page type to delete it.
TXnReferencePages::~TXnReferencePages() = default;

// Answers from the table alone, so it can be asked before the page is built.
bool TXnReferencePages::Handles(int index) { return DefOf(index) != nullptr; }

TXnReferencePages::Page* TXnReferencePages::Find(int index) const {
  auto it = pages_.find(index);
  return it == pages_.end() ? nullptr : it->second.get();
}

void TXnReferencePages::Build(int index, QWidget& page, QFormLayout& form, TXnFieldControls& rows,
                              std::function<void()> changed) {
  const RefDef* def = DefOf(index);
  if (def == nullptr) return;
  auto p = std::make_unique<Page>();
  // The handlers below capture this reference, not the local unique_ptr, because they run long
  // after Build has returned.
  Page& pg = *p;
  pg.Def = def;
  pg.Rows = &rows;
  pg.Changed = std::move(changed);
  const QString n = QString::number(index);
  // The definition decides the chooser: a status item of 0 or more gives a tree with folders, -1
  // gives a flat list.
  if (def->Status >= 0) {
    pg.Tree = new QTreeWidget(&page);
    pg.Tree->setObjectName("TVObjects" + n);
    pg.Tree->setHeaderHidden(true);
    pg.TreeAdapter = std::make_unique<TXnTreeWidgetAdapter>(*pg.Tree, &ToQString, &FromQString);
    pg.TreeAdapter->SetImages(XnTreeNodeIcons());
    form.addRow(pg.Tree);
    QObject::connect(pg.Tree, &QTreeWidget::itemExpanded, &page, [this, &pg](QTreeWidgetItem* item) {
      // Qt does not support exceptions that leave a slot, so the database error has to stop here.
      try {
        dm_.Trees.ExpandTreeView(*pg.TreeAdapter, Node(item), true, "", "", pg.Def->ObjectType);
      } catch (const std::exception&) {
        // A failed read leaves the folder unopened.
      }
    });
    QObject::connect(pg.Tree, &QTreeWidget::itemClicked, &page,
                     [this, &pg](QTreeWidgetItem* item) { TreeClicked(pg, item); });
  } else {
    pg.Objects = new QListWidget(&page);
    pg.Objects->setObjectName("LBObjects" + n);
    pg.ObjectsAdapter = std::make_unique<TXnListWidgetAdapter>(*pg.Objects);
    form.addRow(pg.Objects);
    QObject::connect(pg.Objects, &QListWidget::itemClicked, &page, [this, &pg] { ListClicked(pg); });
  }
  if (def->TmplType != nullptr) {
    pg.Templates = new QListWidget(&page);
    pg.Templates->setObjectName("LBTemplates" + n);
    pg.TemplatesAdapter = std::make_unique<TXnListWidgetAdapter>(*pg.Templates);
    form.addRow("Template", pg.Templates);
    QObject::connect(pg.Templates, &QListWidget::itemClicked, &page, [this, &pg] { ListClicked(pg); });
  }
  // The handler uses pg.Tree and pg.Name without a test: the table gives this page a status item
  // and a name caption. pg.Name is created further down, which is early enough, as the box cannot
  // be toggled before Build returns.
  if (index == xnpoNavigation) {
    search_nav_ = new QCheckBox("Search Navigation", &page);
    search_nav_->setObjectName("ChBoxSearchNav36");
    form.addRow(search_nav_);
    QObject::connect(search_nav_, &QCheckBox::toggled, &page, [this, &pg](bool on) {
      pg.Tree->setEnabled(!on);
      pg.Name->setEnabled(!on);
      if (on) {
        // Search navigation and a chosen gallery exclude each other, so ticking the box drops the
        // gallery.
        dialog_.currentId = 0;
        pg.Name->setText("Search Navigation");
      } else if (pg.Name->text() == "Search Navigation") {
        // TreeClicked writes the gallery's name before it unticks the box. Clearing without the
        // comparison would wipe that name.
        pg.Name->clear();
      }
      pg.Changed();
    });
  }
  if (def->NameCaption != nullptr) {
    pg.Name = new QLineEdit(&page);
    pg.Name->setObjectName("LEObjectName" + n);
    pg.Name->setReadOnly(true);
    auto* line = new QHBoxLayout;
    line->addWidget(pg.Name, 1);
    if (def->Kind != PreviewKind::kNone) {
      pg.Preview = new QPushButton("Preview", &page);
      pg.Preview->setObjectName("BPreview" + n);
      pg.Preview->setEnabled(false);
      line->addWidget(pg.Preview);
      QObject::connect(pg.Preview, &QPushButton::clicked, &page, [this, &pg] { OpenPreview(pg); });
      // The button follows the name box, so clicks, Load, Show and Clear keep it right just by
      // changing the text.
      QObject::connect(pg.Name, &QLineEdit::textChanged, pg.Preview,
                       [&pg](const QString& t) { pg.Preview->setEnabled(!t.isEmpty()); });
    }
    form.addRow(def->NameCaption, line);
  }
  if (def->Circular) {
    pg.Circular = new QLabel(" ", &page);
    pg.Circular->setObjectName("LabCircular" + n);
    pg.Circular->setStyleSheet("color: #C00000; font-weight: bold");
    form.addRow(pg.Circular);
  }
  // These two controls belong to the text object page alone and are kept in the class, not in
  // Page. They are null until that page is built, so other code checks the index or the pointer
  // first.
  if (index == xnpoObjText) {
    guests_ = new QCheckBox("Show To Guests", &page);
    guests_->setObjectName("ChBoxShowToGuests17");
    groups_ = new QListWidget(&page);
    groups_->setObjectName("CLBAccessGroups17");
    form.addRow(guests_);
    form.addRow("Access Groups", groups_);
  }
  // Moving the unique_ptr leaves the Page at its heap address, so the references held by the
  // handlers stay valid. Build an index only once: a second entry would destroy the Page those
  // handlers still refer to.
  pages_[index] = std::move(p);
}

// Reads the name and label of one rtree row. A missing row gives false and leaves both outputs as
// they were; a database error is thrown, and Check and Load catch it.
bool TXnReferencePages::LookUp(int id, std::string& name, std::string& label) const {
  // `id` is an integer by type: nothing typed reaches the statement.
  const TXnRows rows = SelectRows(dm_.XnRun, "select name, label from rtree where id = " + std::to_string(id));
  if (rows.size() != 1 || rows[0].size() < 2) return false;
  name = rows[0][0];
  label = rows[0][1];
  return true;
}

void TXnReferencePages::TreeClicked(Page& p, QTreeWidgetItem* item) {
  TXnTreeWidgetAdapter& t = *p.TreeAdapter;
  TXnTreeNode* node = Node(item);
  // A node is an object when it has a parent and an object's image;
  // anything else is a folder.
  const bool object = node != nullptr && t.Parent(node) != nullptr && t.ImageIndex(node) != 0;
  const int id = object ? t.Data(node) : 0;
  // currentId can therefore hold a folder's id on these pages. Check refuses it because the row's
  // label is not "item".
  if (p.Def->TmplType != nullptr) {
    // Object and template: a folder is judged by its row, in the status.
    dialog_.currentId = node == nullptr ? 0 : t.Data(node);
    p.Changed();
    return;
  }
  p.Refused = false;
  if (p.Circular != nullptr) p.Circular->setText(" ");
  // While search navigation is ticked, the name box holds its caption and not an object's name, so
  // it is kept.
  if (p.Name != nullptr && !(search_nav_ != nullptr && p.Def->Index == xnpoNavigation && search_nav_->isChecked())) {
    p.Name->clear();
  }
  // Zeroed before the test, so clicking a folder or the refused text also drops an earlier choice.
  dialog_.currentId = 0;
  if (object) {
    // Example: with excludeid 40, clicking text 40 sets Refused and leaves currentId at 0, while
    // clicking 41 stores 41. Refused is needed because a currentId of 0 alone would look to Check
    // like nothing chosen.
    if (p.Def->Circular && id == dialog_.excludeid) {
      p.Refused = true;
      p.Circular->setText("Circular");
    } else {
      dialog_.currentId = id;
      if (p.Name != nullptr) p.Name->setText(ToQString(t.Text(node)));
      if (p.Def->Index == xnpoNavigation && search_nav_ != nullptr) search_nav_->setChecked(false);
    }
  }
  p.Changed();
}

// Serves clicks in either list and reads both again. On a page with a tree there is no
// ObjectsAdapter, so a template click leaves the currentId that TreeClicked stored. A list without
// a selected row gives 0.
void TXnReferencePages::ListClicked(Page& p) {
  if (p.ObjectsAdapter) {
    const int row = p.ObjectsAdapter->ItemIndex();
    dialog_.currentId = row < 0 ? 0 : p.ObjectsAdapter->Object(row);
  }
  if (p.TemplatesAdapter) {
    const int row = p.TemplatesAdapter->ItemIndex();
    dialog_.currentTmpl = row < 0 ? 0 : p.TemplatesAdapter->Object(row);
  }
  p.Changed();
}

void TXnReferencePages::FillChoosers(Page& p) {
  // One try covers all the reads: the first that fails skips those after it, so the objects may be
  // listed while the templates are not.
  try {
    if (p.TreeAdapter) dm_.Trees.FillTreeView(*p.TreeAdapter, p.Def->Status, "", "", p.Def->ObjectType);
    if (p.ObjectsAdapter) dm_.Trees.FillListBox(*p.ObjectsAdapter, p.Def->ObjectType);
    if (p.TemplatesAdapter) dm_.Trees.FillListBox(*p.TemplatesAdapter, p.Def->TmplType);
    if (p.Def->Index == xnpoObjText) FillGroups();
  } catch (const std::exception&) {
    // Without the database the choosers stay empty and OK disabled.
  }
}

// Lists the access groups, all unticked; Load sets the ticks afterwards. The group id is kept in
// UserRole, because Commit stores ids and not row positions. Errors are left to FillChoosers to
// catch.
void TXnReferencePages::FillGroups() {
  groups_->clear();
  for (const auto& row : SelectRows(dm_.XnRun, "select id, name from `groups` order by id")) {
    if (row.size() < 2) continue;
    auto* item = new QListWidgetItem(ToQString(row[1]), groups_);
    item->setData(Qt::UserRole, StringToInt(row[0], 0));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void TXnReferencePages::Show(int index, bool insert) {
  Page* p = Find(index);
  if (p == nullptr) return;
  if (insert) {
    // The pages share these two fields, so the last page's choice must go. Otherwise gallery 12
    // left in currentId would pass Check on the text page too, as Check looks at the row's label
    // and not at its type.
    dialog_.currentId = 0;
    dialog_.currentTmpl = 0;
    p->Refused = false;
    if (p->Name != nullptr) p->Name->clear();
    if (p->Circular != nullptr) p->Circular->setText(" ");
    if (guests_ != nullptr && index == xnpoObjText) guests_->setChecked(false);
    if (index == xnpoNavigation) {
      search_nav_->setChecked(false);
      p->Tree->setEnabled(true);
      p->Name->setEnabled(true);
    }
    if (p->Tree != nullptr) p->Tree->clearSelection();
    if (p->Objects != nullptr) p->Objects->clearSelection();
    if (p->Templates != nullptr) p->Templates->clearSelection();
    FillChoosers(*p);
  }
  // Edit mode filled the choosers when the item was loaded.
}

// Takes the stored choice from the item under the cursor of the edit mode into the page. Each cast
// tries one item class; if none fits, id and tmpl stay 0 and the page shows no choice.
void TXnReferencePages::Load(int index, const TCustomXNItemInfo& item) {
  Page* p = Find(index);
  if (p == nullptr) return;
  // Must come first: the group ticks and the list selection below act on rows that this call
  // creates.
  FillChoosers(*p);
  p->Refused = false;
  if (p->Circular != nullptr) p->Circular->setText(" ");
  int id = 0, tmpl = 0;
  if (const auto* o = dynamic_cast<const TXNDBObjectSearchInfo*>(&item)) id = o->FObjectId;
  if (const auto* o = dynamic_cast<const TXNDBObjectVellumInfo*>(&item)) {
    id = o->FObjectId;
    const std::vector<std::string>& access = o->FGroupAccess;
    // The access list holds group ids as text, with "0" for guests. Example: {"0", "3"} ticks Show
    // To Guests and the group whose id is 3.
    auto has = [&access](const std::string& g) { return std::find(access.begin(), access.end(), g) != access.end(); };
    guests_->setChecked(has("0"));
    for (int r = 0; r < groups_->count(); ++r) {
      QListWidgetItem* g = groups_->item(r);
      g->setCheckState(has(std::to_string(g->data(Qt::UserRole).toInt())) ? Qt::Checked : Qt::Unchecked);
    }
  }
  if (const auto* o = dynamic_cast<const TXnHtmlCodeInfo*>(&item)) id = o->FHtmlCodeId;
  if (const auto* o = dynamic_cast<const TXnAnnonceInfo*>(&item)) {
    id = o->FAnnonceId;
    const int row = p->Rows->RowOf("showintext");
    if (row >= 0) p->Rows->SetText(row, o->FShowInText ? "true" : "false");
  }
  if (const auto* o = dynamic_cast<const TXnGalleryInfo*>(&item)) {
    id = o->FGalleryId;
    tmpl = o->FGalleryTmpl;
  }
  if (const auto* o = dynamic_cast<const TXnVirtualPathInfo*>(&item)) {
    id = o->FVirtualPath;
    tmpl = o->FVirtualPathTempl;
  }
  if (const auto* o = dynamic_cast<const TXnVotesInfo*>(&item)) {
    id = o->FVotesId;
    tmpl = o->FVotesTmpl;
  }
  if (const auto* o = dynamic_cast<const TXnVotesResultInfo*>(&item)) {
    id = o->FVotesId;
    tmpl = o->FVotesTmpl;
  }
  if (const auto* o = dynamic_cast<const TXnMenuInfo*>(&item)) {
    id = o->FMenuStructureId;
    tmpl = o->FMenuTemplateId;
  }
  if (const auto* o = dynamic_cast<const TXnUserProfile*>(&item)) id = o->FTmplId;
  if (const auto* o = dynamic_cast<const TXnNavigation*>(&item)) {
    id = o->FNavObjectId;
    const int row = p->Rows->RowOf("navposition");
    // The position goes into the row as the enumerator's number, the counterpart of the combo
    // index Commit reads.
    if (row >= 0) p->Rows->SetText(row, std::to_string(static_cast<int>(o->FNavPosition)));
    // A stored gallery id of 0 stands for search navigation. A change of the box runs its handler,
    // which writes or clears the name box; the lookup at the end runs only for an id above 0, so
    // the caption is not overwritten.
    search_nav_->setChecked(id == 0);
  }
  dialog_.currentId = id;
  dialog_.currentTmpl = tmpl;
  // The lists show the stored choice selected.
  auto select = [](QListWidget* list, int wanted) {
    if (list == nullptr) return;
    list->clearSelection();
    for (int r = 0; r < list->count(); ++r) {
      // setCurrentRow does not emit itemClicked, so ListClicked does not run and the ids just set
      // are kept.
      if (list->item(r)->data(Qt::UserRole).toInt() == wanted) list->setCurrentRow(r);
    }
  };
  // For a tree page this does nothing: the tree is not searched for the stored object, whose name
  // appears in the name box or the status instead.
  select(p->Objects, id);
  select(p->Templates, tmpl);
  if (p->Name != nullptr && id > 0) {
    std::string name, label;
    try {
      if (LookUp(id, name, label)) p->Name->setText(ToQString(name));
    } catch (const std::exception&) {
    }
  }
}

// Tells whether OK may go and writes the status text. The names are read from the database on each
// call, so an object deleted since it was chosen counts as not chosen.
bool TXnReferencePages::Check(int index, std::string& text) {
  Page* p = Find(index);
  if (p == nullptr) return false;
  const RefDef& d = *p->Def;
  std::string object, tmpl;
  try {
    std::string name, label;
    // Only a row labelled "item" counts as an object, which shuts out folders. The template's
    // label is not tested.
    if (dialog_.currentId > 0 && LookUp(dialog_.currentId, name, label) && label == "item") object = name;
    if (dialog_.currentTmpl > 0 && LookUp(dialog_.currentTmpl, name, label)) tmpl = name;
  } catch (const std::exception&) {
    // The object may have been found before the template lookup failed. Both are cleared, so a
    // half-read choice never enables OK.
    object.clear();
    tmpl.clear();
  }
  if (d.TmplType != nullptr) {
    // Example: gallery "Autumn" without a template gives: Gallery: "Autumn", No Template. The
    // result is then false, since these pages need both parts.
    const std::string left = object.empty() ? d.NoPrefix : d.Prefix + Q(object);
    text = left + (tmpl.empty() ? ", No Template" : ", Template: " + Q(tmpl));
    return !object.empty() && !tmpl.empty();
  }
  // Tested before the empty object, because search navigation is a valid choice with currentId at
  // 0.
  if (index == xnpoNavigation && search_nav_->isChecked()) {
    text = "Search Navigation";
    return true;
  }
  // Also comes before the empty object test: a refused text leaves currentId at 0, and the general
  // request to choose would hide the reason.
  if (p->Refused) {
    text = "Circular: the text being edited cannot be placed in itself.";
    return false;
  }
  if (object.empty()) {
    text = "Choose the " + std::string(d.What) + ".";
    return false;
  }
  text = std::string(d.NameCaption) + ": " + Q(object);
  return true;
}

// Writes the choice into the text: insert adds a new item, otherwise the current item of the same
// kind is changed. The ids are taken from the dialog as they stand, without asking Check again.
void TXnReferencePages::Commit(int index, TCustomXnVellumEdit& ed, bool insert) {
  Page* p = Find(index);
  if (p == nullptr) return;
  const int id = dialog_.currentId;
  const int tmpl = dialog_.currentTmpl;
  TXnFieldControls& rows = *p->Rows;
  // Reads a row by its tag. A page without that row yields an empty string, so the anchor can be
  // fetched once for all kinds.
  auto text = [&rows](const char* tag) {
    const int row = rows.RowOf(tag);
    return row < 0 ? std::string() : rows.Text(row);
  };
  const std::string anchor = text("anchor");
  switch (index) {
    case xnpoObjectSearch:
      // With nothing chosen the text stays as it is; the text object, HTML code and annonce pages
      // do the same.
      if (id == 0) break;
      if (insert) {
        ed.InsertDBObjectSearchInfo("", id);
      } else {
        ed.SetCurrentDBObjectSearchInfo("", id);
      }
      break;
    case xnpoObjText: {
      if (id == 0) break;
      // Builds the list that Load reads back: guests ticked together with groups 3 and 7 gives
      // {"0", "3", "7"}.
      std::vector<std::string> access;
      if (guests_->isChecked()) access.push_back("0");
      for (int r = 0; r < groups_->count(); ++r) {
        QListWidgetItem* g = groups_->item(r);
        if (g->checkState() == Qt::Checked) access.push_back(std::to_string(g->data(Qt::UserRole).toInt()));
      }
      if (insert) {
        ed.InsertDBObjectVellumInfo("", id, access);
      } else {
        ed.SetCurrentDBObjectVellumInfo("", id, access);
      }
      break;
    }
    case xnpoHtmlCode:
      if (id == 0) break;
      if (insert) {
        ed.InsertHtmlCodeInfo("", "", id);
      } else {
        ed.SetCurrentHtmlCodeInfo("", "", id);
      }
      break;
    case xnpoAnnonce: {
      if (id == 0) break;
      // The row holds its state as the text "true" or "false", the same words Load writes.
      const bool in_text = text("showintext") == "true";
      if (insert) {
        ed.InsertAnnonceInfo("", id, in_text);
      } else {
        ed.SetCurrentAnnonceInfo("", id, in_text);
      }
      break;
    }
    case xnpoGallery:
      if (insert) {
        ed.InsertGalleryInfo("", anchor, id, tmpl);
      } else {
        ed.SetCurrentGalleryInfo("", anchor, id, tmpl);
      }
      break;
    case xnpoVirtualPath:
      if (insert) {
        ed.InsertVirtualPathInfo("", anchor, id, tmpl);
      } else {
        ed.SetCurrentVirtualPathInfo("", anchor, id, tmpl);
      }
      break;
    case xnpoVotes:
      if (insert) {
        ed.InsertVotesInfo("", anchor, id, tmpl);
      } else {
        ed.SetCurrentVotesInfo("", anchor, id, tmpl);
      }
      break;
    case xnpoVotesResult:
      if (insert) {
        ed.InsertVotesResultInfo("", anchor, id, tmpl);
      } else {
        ed.SetCurrentVotesResultInfo("", anchor, id, tmpl);
      }
      break;
    case xnpoHtmlMenu:
      if (insert) {
        ed.InsertMenuInfo("", anchor, id, tmpl);
      } else {
        ed.SetCurrentMenuInfo("", anchor, id, tmpl);
      }
      break;
    case xnpoUserProfile:
      if (insert) {
        ed.InsertUserProfileInfo("", anchor, id);
      } else {
        ed.SetCurrentUserProfileInfo("", anchor, id);
      }
      break;
    case xnpoNavigation: {
      // A search navigation names no gallery.
      const int nav = search_nav_->isChecked() ? 0 : id;
      const int row = rows.RowOf("navposition");
      auto* box = row < 0 ? nullptr : qobject_cast<QComboBox*>(rows.Control(row));
      const int pos = box == nullptr ? 0 : box->currentIndex();
      // Maps the combo index to the enumerator of the same value. Only 0 to 2 are accepted; -1,
      // which a combo without a selection reports, and anything above 2 become 0.
      const auto position = static_cast<TXnNavPosition>(pos < 0 || pos > 2 ? 0 : pos);
      if (insert) {
        ed.InsertNavigationInfo("", anchor, nav, position);
      } else {
        ed.SetCurrentNavigationInfo("", anchor, nav, position);
      }
      break;
    }
    default:
      break;
  }
}

// Empties the page's choice. Returns true only for pages with templates, and only then is status
// written; for the others the caller's text is left alone.
bool TXnReferencePages::Clear(int index, std::string& status) {
  Page* p = Find(index);
  if (p == nullptr) return false;
  // The next showing reads the objects afresh.
  if (p->Def->Status >= 0) dm_.ClearStatusControl(p->Def->Status);
  dialog_.currentId = 0;
  dialog_.currentTmpl = 0;
  p->Refused = false;
  if (p->Name != nullptr) p->Name->clear();
  if (p->Circular != nullptr) p->Circular->setText(" ");
  if (index == xnpoObjText) {
    guests_->setChecked(false);
    // The groups stay listed and lose just their ticks.
    for (int r = 0; r < groups_->count(); ++r) groups_->item(r)->setCheckState(Qt::Unchecked);
  }
  // If the box was ticked, its handler runs here, enables the tree and the name box again and
  // calls Changed. The ids are already 0 by then, so Changed sees the emptied choice.
  if (index == xnpoNavigation) search_nav_->setChecked(false);
  if (p->Def->TmplType == nullptr) return false;
  status = std::string(p->Def->NoPrefix) + ", No Template";
  return true;
}

// Shows the chosen object in a modal window; exec returns once it is closed. The button is enabled
// only while the name box holds text, so an object has normally been chosen by then.
void TXnReferencePages::OpenPreview(Page& p) {
  if (p.Def->Kind == PreviewKind::kText) {
    TFTextSnippedPreview preview(dm_, ini_, &dialog_);
    preview.SetSnippedParams(dialog_.currentId, dialog_.StyleId);
    preview.exec();
  } else if (p.Def->Kind == PreviewKind::kCode) {
    TFHtmlCodePreview preview(dm_, ini_, &dialog_);
    preview.SetHtmlCodeParams(dialog_.currentId);
    preview.exec();
  }
}

// This and the accessors below return null for a page that is not built, and also for one whose
// definition lacks the control.
QTreeWidget* TXnReferencePages::Tree(int index) const {
  Page* p = Find(index);
  return p == nullptr ? nullptr : p->Tree;
}
QListWidget* TXnReferencePages::Objects(int index) const {
  Page* p = Find(index);
  return p == nullptr ? nullptr : p->Objects;
}
QListWidget* TXnReferencePages::Templates(int index) const {
  Page* p = Find(index);
  return p == nullptr ? nullptr : p->Templates;
}
QLineEdit* TXnReferencePages::NameEdit(int index) const {
  Page* p = Find(index);
  return p == nullptr ? nullptr : p->Name;
}
QPushButton* TXnReferencePages::Preview(int index) const {
  Page* p = Find(index);
  return p == nullptr ? nullptr : p->Preview;
}
QLabel* TXnReferencePages::CircularLabel(int index) const {
  Page* p = Find(index);
  return p == nullptr ? nullptr : p->Circular;
}
// These three belong to single pages and take no index; they are null until the text object page
// or the navigation page is built.
QListWidget* TXnReferencePages::Groups() const { return groups_; }
QCheckBox* TXnReferencePages::ShowToGuests() const { return guests_; }
QCheckBox* TXnReferencePages::SearchNavigation() const { return search_nav_; }

}  // namespace lumen
