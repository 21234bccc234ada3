/*
 * Builds and runs the dialog that compares the editor's objects with those on a web server, family
 * by family, and transfers, deletes or reports them. The constructor builds the tabs and binds
 * each family's widgets to a TXnWebTalking component through small list adapters; the components
 * call back into the window for log lines, progress, proxy data and questions. Showing a tab fills
 * that family's two lists and compares them once a connection is open, and "Synchronize All"
 * repeats this for the whole table. The families share one HTTP client, one password and one stop
 * flag. Because the client lets window events through while it waits, handlers can be entered in
 * the middle of a request, so they check for a running action first.
 */
#include "editor/app/web_talking_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "editor/app/sync_report.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/publishing/publishing_requests.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "editor/ui/xn_panel.h"
#include "foundation/ini_file.h"
#include "foundation/run.h"
#include "editor/ui/qt_window_geometry.h"
#include "foundation/text_helpers.h"

namespace lumen {

// A family's list box (or check list box) as the component sees it; the id
// of each entry rides in its user data.
class TXnQtWebList : public TXnWebListControl {
 public:
  // Connects the box's signals to the component's callbacks. itemChanged also comes for changes of
  // text or data and for changes made by code, so the handler passes it on only for a check list
  // and only while setting_ is false, that is, when the user ticked a box.
  TXnQtWebList(QListWidget& list, bool checks) : list_(list), checks_(checks) {
    clicked_ = QObject::connect(&list_, &QListWidget::itemClicked, [this](QListWidgetItem*) {
      if (OnClick) OnClick();
    });
    changed_ = QObject::connect(&list_, &QListWidget::itemChanged, [this](QListWidgetItem* item) {
      if (setting_ || !checks_) return;
      if (OnClickCheck) OnClickCheck(list_.row(item));
    });
  }
  // The widget outlives the adapter: its signals must not reach it after.
  ~TXnQtWebList() override {
    QObject::disconnect(clicked_);
    QObject::disconnect(changed_);
  }
  TXnQtWebList(const TXnQtWebList&) = delete;
  TXnQtWebList& operator=(const TXnQtWebList&) = delete;
  void Clear() override {
    Setting s(*this);
    list_.clear();
  }
  void Add(std::string_view name, int64_t id) override {
    Setting s(*this);
    // The item gets its id and check state before it joins the list, which then owns it. A
    // checkable item starts unticked; a plain list gets neither the flag nor a state, so it shows
    // no box.
    auto* item = new QListWidgetItem(ToQString(std::string(name)));
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
    if (checks_) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    list_.addItem(item);
  }
  int Count() const override { return list_.count(); }
  int64_t IdAt(int index) const override {
    const QListWidgetItem* item = list_.item(index);
    // An index outside the list gives a null item, answered with -1 here and with an empty name in
    // NameAt, so callers need not check the range first.
    return item == nullptr ? -1 : item->data(Qt::UserRole).toLongLong();
  }
  std::string NameAt(int index) const override {
    const QListWidgetItem* item = list_.item(index);
    return item == nullptr ? std::string() : FromQString(item->text());
  }
  void SetNameAt(int index, std::string_view name) override {
    Setting s(*this);
    if (QListWidgetItem* item = list_.item(index)) item->setText(ToQString(std::string(name)));
  }
  void RemoveAt(int index) override {
    Setting s(*this);
    // takeItem only detaches the entry and leaves it to the caller, hence the delete. For an index
    // out of range it returns null, and the delete does nothing.
    delete list_.takeItem(index);
  }
  int Selected() const override {
    const QListWidgetItem* item = list_.currentItem();
    // Qt can keep a current item that is no longer selected, for example after the selection was
    // cleared. Only an item that is both counts, otherwise an action would hit an entry the user
    // does not see marked.
    return item != nullptr && item->isSelected() ? list_.row(item) : -1;
  }
  void SetChecked(int index, bool checked) override {
    Setting s(*this);
    QListWidgetItem* item = list_.item(index);
    if (checks_ && item != nullptr) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  bool Checked(int index) const override {
    const QListWidgetItem* item = list_.item(index);
    return checks_ && item != nullptr && item->checkState() == Qt::Checked;
  }

 private:
  // The component's own changes raise no user events.
  struct Setting {
    // Remembers the former flag instead of simply clearing it at the end, so guards can nest: an
    // inner one started while setting_ is true puts back true, and user events stay off until the
    // outermost guard is gone.
    explicit Setting(TXnQtWebList& l) : list(l), was(l.setting_) { l.setting_ = true; }
    ~Setting() { list.setting_ = was; }
    TXnQtWebList& list;
    bool was;
  };
  QListWidget& list_;
  bool checks_;
  bool setting_ = false;
  QMetaObject::Connection clicked_, changed_;
};

// A list view of two columns (the languages: name and charset) as the
// component's list.
class TXnQtWebListView : public TXnWebListControl {
 public:
  // No itemChanged handler is needed as in the list box, because this view has no check boxes;
  // clicks are all that reach the component.
  explicit TXnQtWebListView(QTreeWidget& view) : view_(view) {
    clicked_ = QObject::connect(&view_, &QTreeWidget::itemClicked, [this](QTreeWidgetItem*, int) {
      if (OnClick) OnClick();
    });
  }
  ~TXnQtWebListView() override { QObject::disconnect(clicked_); }
  TXnQtWebListView(const TXnQtWebListView&) = delete;
  TXnQtWebListView& operator=(const TXnQtWebListView&) = delete;
  void Clear() override { view_.clear(); }
  void Add(std::string_view name, int64_t id) override {
    // Only the first column is filled here. The charset column stays empty until SetDetailAt
    // writes it, so a caller that compares by charset has to set the detail after adding.
    auto* item = new QTreeWidgetItem(QStringList{ToQString(std::string(name))});
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(id));
    view_.addTopLevelItem(item);
  }
  int Count() const override { return view_.topLevelItemCount(); }
  int64_t IdAt(int index) const override {
    const QTreeWidgetItem* item = view_.topLevelItem(index);
    return item == nullptr ? -1 : item->data(0, Qt::UserRole).toLongLong();
  }
  std::string NameAt(int index) const override {
    const QTreeWidgetItem* item = view_.topLevelItem(index);
    return item == nullptr ? std::string() : FromQString(item->text(0));
  }
  void SetNameAt(int index, std::string_view name) override {
    if (QTreeWidgetItem* item = view_.topLevelItem(index)) item->setText(0, ToQString(std::string(name)));
  }
  void SetDetailAt(int index, std::string_view text) override {
    if (QTreeWidgetItem* item = view_.topLevelItem(index)) item->setText(1, ToQString(std::string(text)));
  }
  void RemoveAt(int index) override { delete view_.takeTopLevelItem(index); }
  int Selected() const override {
    QTreeWidgetItem* item = view_.currentItem();
    // Gives the row among the top-level items, the same numbering that IdAt, NameAt and RemoveAt
    // use, or -1 when the current item is not selected.
    return item != nullptr && item->isSelected() ? view_.indexOfTopLevelItem(item) : -1;
  }
  void SetChecked(int, bool) override {}
  bool Checked(int) const override { return false; }

 private:
  QTreeWidget& view_;
  QMetaObject::Connection clicked_;
};

// A repository tree as the component's list: the node selected below a
// root folder is the one entry (folders never match an object of the
// comparison, since ids are unique); the tree fills itself from the
// database.
class TXnQtRepTree : public TXnWebListControl {
 public:
  explicit TXnQtRepTree(TXnTreeWidgetAdapter& tree) : tree_(tree) {}
  void Clear() override { tree_.Clear(); }
  // Entries are not added one by one: the OnFillRepData callback set in BindFamily fills the tree
  // from the database, so adding and removing through the list interface do nothing.
  void Add(std::string_view, int64_t) override {}
  // The list holds one entry, index 0, while an object is chosen, and none otherwise. Its content
  // therefore follows the user's selection, and an id read earlier may belong to another node
  // later.
  int Count() const override { return Chosen() != nullptr ? 1 : 0; }
  int64_t IdAt(int index) const override {
    const TXnTreeNode* node = Chosen();
    // The sign of the node's data is dropped: a node holding -57 and one holding 57 both answer
    // 57. Indexes other than 0, or no chosen node, give -1.
    return index == 0 && node != nullptr ? std::abs(tree_.Data(node)) : -1;
  }
  std::string NameAt(int index) const override {
    const TXnTreeNode* node = Chosen();
    return index == 0 && node != nullptr ? tree_.Text(node) : std::string();
  }
  void SetNameAt(int index, std::string_view name) override {
    if (TXnTreeNode* node = Chosen(); index == 0 && node != nullptr) tree_.SetText(node, std::string(name));
  }
  void RemoveAt(int) override {}
  int Selected() const override { return Chosen() != nullptr ? 0 : -1; }
  void SetChecked(int, bool) override {}
  bool Checked(int) const override { return false; }

 private:
  // The one test that the methods above share: a selected node counts only if it has a parent. A
  // selected root folder is treated as no selection at all.
  TXnTreeNode* Chosen() const {
    TXnTreeNode* node = tree_.Selected();
    return node != nullptr && tree_.Parent(node) != nullptr ? node : nullptr;
  }
  TXnTreeWidgetAdapter& tree_;
};

namespace {

using F = TXnWebFamily;

// The families whose repository side is the object tree: the data module's
// status item that guards its filling, and the object type it lists.
struct RepTreeOf {
  F family;
  // The same number is handed to FillTreeView to guard the filling and to ClearStatusControl to
  // have the tree read again.
  int status;
  const char* type;
};
// The status numbers here must also stand in kTreeStatusItems. One missing there would not be
// cleared when a window opens or closes, and the new window's tree could count as filled while it
// is still empty.
constexpr RepTreeOf kRepTrees[] = {
    {F::kPicts, 23, "htmobjimg"},    {F::kText, 24, "htmobjtext"},       {F::kPage, 25, "htmlpage"},
    {F::kFlash, 26, "webobj%"},      {F::kMisc, 27, "htmmisc%"},         {F::kLinks, 28, "weblink%"},
    {F::kCss, 29, "htmobjcss"},      {F::kMeta, 30, "htmeta%"},          {F::kBack, 33, "htmlback"},
    {F::kTextTmpl, 37, "tmplobjtext"}, {F::kGalleryField, 40, "htmgallery"}, {F::kSearchMachineField, 42, "search"},
    {F::kFavIcon, 54, "htmfavicon"}, {F::kVotes, 59, "htmvotes"},
};
// Null means that the family has no tree, and its repository side becomes a plain list box.
// BuildFamilyTabs uses the answer to choose the widget, and BindFamily dereferences it only where
// a tree was built.
const RepTreeOf* RepTree(F f) {
  for (const RepTreeOf& t : kRepTrees)
    if (t.family == f) return &t;
  return nullptr;
}

// A family as the window shows it: its tab, the fill's four log lines, the
// words of its lines in "Synchronize All" and of its delete-all question.
struct FamilyUi {
  F family;
  const char* tab;  // tab captions from the top, "/" between them
  // FillFamily writes them by position: 0 before the repository is read, 1 and 2 together after
  // it, 3 once the comparison is done. A fill that throws leaves out the remaining ones.
  const char* log[4];
  const char* sync_words;
  const char* sync_end;
  // Left empty for the web objects, whose deletes go by file kind: there delete_words_, set by
  // DeleteAllFiles, supplies the words for both the question and the error line.
  const char* delete_words;
};

// In the order of "Synchronize All".
const FamilyUi kFamilies[] = {
    {F::kCss, "Site Content/CSS Styles",
     {"Repository: CSS Styles Tables Load...", "Repository: CSS Styles Tables Loaded...", "Load list of CSS Styles...",
      "List of CSS Styles loaded."},
     "Css Tables", "Css Tables Synchronize", "CSS Styles"},
    {F::kFlash, "Site Content/Web Objects",
     {"Repository: WebObjects Load...", "Repository: WebObjects Loaded...", "Load List of WebObjects...",
      "List of WebObjects loaded."},
     "WebObjects", "WebObjects Synchronize", ""},
    {F::kMeta, "<META>",
     {"Repository: <META> Tags Load...", "Repository: <META> Tags Loaded...", "Load List of Tags <META>...",
      "List of Tags <META> loaded."},
     "<META> Objects", "<META> Objects Synchronize", "Meta Objects"},
    {F::kMisc, "Site Content/Miscellaneous/Common",
     {"Repository: Miscellaneous Load...", "Repository: Miscellaneous Objects Loaded...",
      "Load List of Miscellaneous...", "List of Miscellaneous loaded."},
     "Misc Objects", "Misc Objects Synchronize", "Miscellaneous Objects"},
    {F::kPage, "Site Content/Pages",
     {"Begin Repository HTML Pages Load...", "Repository HTML Pages Loaded...", "Load List of Pages...",
      "List of Pages loaded."},
     "HTML Pages", "HTML Pages Synchronize", "Html Pages"},
    {F::kPicts, "Site Content/Images/Pictures",
     {"Repository: Images Load...", "Repository: Images Loaded...", "Load List of Images...", "List of Images loaded."},
     "Images", "Images Synchronize", "Images"},
    {F::kSiteStruc, "Site Structures/Site Structures Common",
     {"Repository: Site Structures Load...", "Repository: Site Structures Loaded...", "Load List Structures of Site...",
      "List of Structures of Site loaded."},
     "Site Structures", "Site Structures Synchronize", "Site Structures"},
    {F::kSearchMachineTmpl, "Search Machine/Search Machine Templates",
     {"Repository: Lumenforge Search Machine Templates Load...",
      "Repository: Lumenforge Search Machine Templates Loaded...",
      "Load list of Lumenforge Search Machine Templates...", "List of Lumenforge Search Machine Templates loaded."},
     "Search Machine Templates", "Search Machine Templates Synchronize", "Search Machine Templates"},
    {F::kSearchMachineField, "Search Machine/Search Machine Fields",
     {"Repository: Lumenforge Search Machine Fields Load...", "Repository: Lumenforge Search Machine Fields Loades...",
      "Load list of Lumenforge Search Machine Fields...", "List of Lumenforge Search Machine Fields loaded."},
     "Search Machine Fields", "Search Machine Fields Synchronize", "Search Machine Fields"},
    {F::kStruc, "Menu/Java Script Menu Structures",
     {"Repository: JavaScript Menu Structures Load...", "Repository: JavaScript Menu Structures Loaded...",
      "Load List of Structures JavaScript Menu...", "List of Structures JavaScript Menu loaded."},
     "JavaScript Menu Structures", "JavaScript Menu Structures Synchronize", "JavaScript Menu Structures"},
    {F::kTmplMenu, "Menu/Java Script Menu Template",
     {"Repository: JavaScript Menu Templates Load...", "Repository: JavaScript Menu Templates Loaded...",
      "Load List of Templates JavaScript Menu...", "List of Templates JavaScript Menu loaded."},
     "JavaScript Menu Templates", "JavaScript Menu Templates Synchronize", "JavaScript Menu Templates"},
    {F::kText, "Site Content/Texts",
     {"Repository: Texts Load...", "Repository: Texts Loaded...", "Load List of Texts...", "List of Texts loaded."},
     "Texts", "Texts Synchronize", "Texts"},
    {F::kLinks, "Site Content/Links",
     {"Repository: Links Load...", "Repository: Links Loaded...", "Load List of Links...", "List of Links loaded."},
     "Links", "Links Synchronize", "Special Object"},
    {F::kBack, "Site Content/Background",
     {"Repository: Backgrounds Load...", "Repository: Backgrounds Loaded...", "Load List of Backgrounds...",
      "List of Backgrounds Loaded."},
     "Backgrounds", "Backgrounds Synchronize", "Backgrounds"},
    {F::kLang, "Language",
     {"Repository: Languages Load...", "Repository: Languages Loaded...", "Load List of Language...",
      "List of Language loaded."},
     "Language", "Language Synchronize", "Language Objects"},
    {F::kTextTmpl, "Site Content/Templates",
     {"Repository: Templates Load...", "Repository: Templates Loaded...", "Load List of Templates...",
      "List of Templates loaded."},
     "Text Templates", "Text Templates Synchronize", "Text Templates"},
    {F::kGalleryField, "Galleries/Galleries Fields",
     {"Repository: Galleries Load...", "Repository: Galleries Loaded...", "Load list of Galleries...",
      "List of Galleries loaded."},
     "Galleries", "Galleries Synchronize", "Galleries"},
    {F::kGalleryTmpl, "Galleries/Galleries Templates",
     {"Repository: Gallery Templates Load...", "Repository: Gallery Templates Loaded...",
      "Load list of Gallery Templates...", "List of Gallery Templates loaded."},
     "Gallery Templates", "Gallery Templates Synchronize", "Gallery Templates"},
    {F::kFormAction, "Site Content/Miscellaneous/Form Action",
     {"Repository: Form Actions Load...", "Repository: Form Actions Loaded...", "Load list of Form Actions...",
      "List of Form Actions loaded."},
     "Form Actions", "Form Synchronize", "Form Action Objects"},
    {F::kVirtPathTmpl, "Site Structures/Virtual Path Templates",
     {"Repository: Virtual Path Templates Load...", "Repository: Virtual Path Templates Loaded...",
      "Load List of Virtual Path Templates...", "List of Virtual Path Templates loaded."},
     "Virtual Path Templates", "Virtual Path Templates Synchronize", "Virtual Path Templates"},
    {F::kFavIcon, "Site Content/Images/Favorit Icons",
     {"Repository: Favorit Icons Load...", "Repository: Favorit Icons Loaded...", "Load List of Favorit Icons...",
      "List of Favorit Icons loaded."},
     "Favorit Icons", "Favorit Icons Synchronize", "Favorit Icons"},
    {F::kVotes, "Site Content/Miscellaneous/Votes",
     {"Repository: Votes Fields Load...", "Repository: Votes Fields Loaded...", "Load List of Votes Fields...",
      "List of Votes Fields loaded."},
     "Votes Fields", "Votes Fields Synchronize", "Votes Fields"},
    {F::kVotesTmpl, "Site Content/Miscellaneous/Votes Templates",
     {"Repository: Votes Templates Load...", "Repository: Votes Templates Loaded...",
      "Load List of Votes Templates...", "List of Votes Templates loaded."},
     "Votes Templates", "Votes Templates Synchronize", "Votes Templates"},
    {F::kHtmlMenu, "Menu/Html Menu",
     {"Repository: Html Menu Structures Load...", "Repository: Html Menu Structures Loaded...",
      "Load List of Structures Html Menu...", "List of Structures Html Menu loaded."},
     "Html Menus", "Html Menus Synchronize", "Html Menu Structures"},
    {F::kHtmlMenuTmpl, "Menu/Html Menu Template",
     {"Repository: Html Menu Templates Load...", "Repository: Html Menu Templates Loaded...",
      "Load List of Structures Html Menu...", "List of Html Menu Templates loaded."},
     "Html Menu Templates", "Html Menu Templates Synchronize", "Html Menu Templates"},
    // The question names the visitors: every one of them goes with a Yes.
    {F::kUsers, "Users/Users Update",
     {"Repository: Registered Users Load...", "Repository: Registered Users Loaded...",
      "Load List of Registered Users...", "List of Registered Users loaded."},
     "Registered Users", "Registered Users Synchronize", "Registered Users"},
    {F::kRegisterUser, "Site Content/Miscellaneous/Register User Form Parameters",
     {"Repository: Register Users Parameters Forms Load...", "Repository: Register Users Parameters Forms Loaded...",
      "Load List of Register Users Parameters Forms...", "List of Register Users Parameters Forms loaded."},
     "Register User Form Parameters", "Register User Form Parameters Synchronize", "Register User Parameters"},
};

// The order of the tabs.
const F kTabOrder[] = {F::kPage,       F::kText,         F::kPicts,         F::kFavIcon,      F::kFlash,
                       F::kMisc,       F::kFormAction,   F::kRegisterUser,  F::kVotes,        F::kVotesTmpl,
                       F::kLinks,      F::kCss,          F::kBack,          F::kTextTmpl,     F::kGalleryField,
                       F::kGalleryTmpl, F::kStruc,       F::kTmplMenu,      F::kHtmlMenu,     F::kHtmlMenuTmpl,
                       F::kSearchMachineField, F::kSearchMachineTmpl, F::kSiteStruc, F::kVirtPathTmpl, F::kMeta,
                       F::kUsers,      F::kLang};

// Searches the table from the front. BuildFamilyTabs calls it for each entry of kTabOrder, so a
// family listed there without a row in kFamilies throws while the window is being constructed. The
// other way round, ASyncAll expects a built page for each row of kFamilies, so a new family
// belongs in both lists.
const FamilyUi& UiOf(F f) {
  for (const FamilyUi& ui : kFamilies) {
    if (ui.family == f) return ui;
  }
  throw std::out_of_range("no such family");
}

// The downloadable files' delete-all commands, one per file kind.
struct FileKind {
  const char* caption;
  // Passed to the component by SetDelAllCommand and so part of what the server is asked; words is
  // only shown to the user.
  const char* command;
  const char* words;
};
const FileKind kFileKinds[] = {
    {"Delete All Adobe Flash Objects", "allflash", "Adobe Flash Objects"},
    {"Delete All Adobe PDF Objects", "allpdf", "Adobe PDF Objects"},
    {"Delete All Archives", "allzip", "Archive Objects"},
    {"Delete All MS Word Objects", "allmsword", "MS Word Objects"},
    {"Delete All MS Excel Objects", "allexcel", "MS Excel Objects"},
    {"Delete All MS PowerPoint Objects", "allpowerpoint", "MS PowerPoint Objects"},
    {"Delete All RTF Objects", "allrtf", "RTF Objects"},
    {"Delete All Plain Text Objects", "allplain", "Plain Text Objects"},
};

// The data module's status items of the repository trees this window fills.
const int kTreeStatusItems[] = {23, 24, 25, 26, 27, 28, 29, 30, 33, 37, 40, 42, 54, 59};

constexpr const char* kSyncSection = "formsync";
// How long one request may take, in seconds, until the setting says
// otherwise: a server that stops answering is named in the log in time.
constexpr int kDefaultTimeoutSeconds = 60;
// Limits both the spin box and the value read from the ini file, so a hand-edited setting can not
// go past what the window allows.
constexpr int kMaxTimeoutSeconds = 3600;

// Puts line breaks between the lines and none at the end: "a" and "b" give "a\nb". The test looks
// at the text built so far, so empty lines at the very start leave no break behind.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace

// The order of the steps counts. The connection tab creates the log, the password field and the
// settings that the later parts use, and the trees' status items are cleared before the new trees
// are bound. No settings and no site address are read yet; that waits until the window is first
// shown.
TFWebTalking::TFWebTalking(TDM& dm, TXnPromptService& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt),
      converters_(dm.XnRun, dm.XnTagUtils, dm.XnBlobDataExchange) {
  setObjectName("TFWebTalking");
  setWindowTitle("Synchronizing");
  // Done before BindFamily passes the coder's address to the components and before any password is
  // wrapped by SetPass.
  coder_.SetCoder(xnctCosCode);
  // The window answers while a request waits.
  client_.SetOnWait([] { QApplication::processEvents(QEventLoop::AllEvents, 10); });

  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  progress_ = new QProgressBar(this);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(12);
  layout->addWidget(progress_);
  // The families' runs step the one bar per object. The bar repaints
  // itself as it moves, and the requests of a run let the window's events
  // through, so it is seen moving.
  progress_control_.OnChanged = [this](int max, int position) {
    // A synchronization's maximum is its last result's index: 0 for one
    // result, which the bar shows as busy while it is sent.
    progress_->setRange(0, max);
    // The range is set first because a QProgressBar ignores a value outside its current range:
    // going from a maximum of 5 to position 8 of 20 in the other order would lose the 8.
    progress_->setValue(position);
  };
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  connect_ = new QPushButton("Connect to Web Server", this);
  done_ = new QPushButton("Done", this);
  // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
  // take the Return key from the connect button.
  connect_->setAutoDefault(false);
  done_->setAutoDefault(false);
  // Return connects (or, once connected, closes the connection), wherever
  // the keyboard is, above all in the password field: the user types the
  // site password and presses Return.
  connect_->setDefault(true);
  buttons->addWidget(connect_);
  buttons->addWidget(done_);
  layout->addLayout(buttons);
  QObject::connect(connect_, &QPushButton::clicked, [this] { AConnection(); });
  QObject::connect(done_, &QPushButton::clicked, [this] { ADone(); });

  xn_user_list_.XnRun = &dm_.XnRun;
  BuildConnectionTab();
  // The repository trees are new: whatever an earlier window left marked
  // as filled is read again.
  for (int item : kTreeStatusItems) dm_.ClearStatusControl(item);
  BuildFamilyTabs();
  resize(706, 496);
  position_ = std::make_unique<TXnDialogPosition>(*this, "webtalk", &dm_.CheckIniFile);
}

TFWebTalking::~TFWebTalking() { client_.SetOnWait(nullptr); }

void TFWebTalking::BuildConnectionTab() {
  auto* tab = new QWidget;
  auto* grid = new QHBoxLayout(tab);
  auto* left = new QVBoxLayout;
  auto* pass_row = new QHBoxLayout;
  auto* pass_label = new QLabel("Password");
  password_ = new QLineEdit;
  password_->setEchoMode(QLineEdit::Password);
  // The label names the field to a screen reader, as the proxy rows' do.
  pass_label->setBuddy(password_);
  pass_row->addWidget(pass_label);
  pass_row->addWidget(password_, 1);
  left->addLayout(pass_row);
  ignore_errors_ = new QCheckBox("Ignore mistakes of the server");
  left->addWidget(ignore_errors_);
  log_ = new QPlainTextEdit;
  log_->setReadOnly(true);
  left->addWidget(log_, 1);
  sync_all_ = new QPushButton("Synchronize All");
  sync_all_->setAutoDefault(false);
  sync_all_->setEnabled(false);
  left->addWidget(sync_all_);
  grid->addLayout(left, 3);

  auto* proxy = new QGroupBox("Proxy Parameters");
  auto* form = new QFormLayout(proxy);
  proxy_server_ = NewFreeTextEdit();
  proxy_port_ = new QLineEdit("80");
  proxy_user_ = NewFreeTextEdit();
  proxy_password_ = new QLineEdit;
  proxy_password_->setEchoMode(QLineEdit::Password);
  delay_ = new QSpinBox;
  delay_->setRange(0, 10000);
  timeout_ = new QSpinBox;
  timeout_->setObjectName("Timeout");
  timeout_->setRange(1, kMaxTimeoutSeconds);
  timeout_->setSuffix(" s");
  timeout_->setValue(kDefaultTimeoutSeconds);
  use_proxy_ = new QCheckBox("Use Proxy");
  save_proxy_ = new QPushButton("Save Proxy Set");
  save_proxy_->setAutoDefault(false);
  save_proxy_->setEnabled(false);
  form->addRow("Proxy Server", proxy_server_);
  form->addRow("Proxy Port", proxy_port_);
  form->addRow("Proxy User Name", proxy_user_);
  form->addRow("Proxy Password", proxy_password_);
  form->addRow("Delay", delay_);
  form->addRow("Timeout", timeout_);
  form->addRow(use_proxy_);
  form->addRow(save_proxy_);
  grid->addWidget(proxy, 2);
  pages_->addTab(tab, "Connection");

  // password_text_ is what the components and SetPass read, so the mirror has to follow each
  // change, including the clearing after a failed login. The text is converted to Latin-1, one
  // byte a character.
  QObject::connect(password_, &QLineEdit::textChanged,
                   [this](const QString& text) { password_text_.Text = Latin1FromQString(text); });
  QObject::connect(sync_all_, &QPushButton::clicked, [this] { ASyncAll(); });
  QObject::connect(save_proxy_, &QPushButton::clicked, [this] { AHttpProxySet(); });
  // Any edited setting makes Save available. textEdited comes only from typing, but valueChanged
  // of the spin boxes also comes when code sets them, which is why AHttpProxyGet disables Save
  // again after loading.
  auto changed = [this] { save_proxy_->setEnabled(true); };
  for (QLineEdit* e : {proxy_server_, proxy_port_, proxy_user_, proxy_password_}) {
    QObject::connect(e, &QLineEdit::textEdited, changed);
  }
  QObject::connect(delay_, &QSpinBox::valueChanged, changed);
  QObject::connect(timeout_, &QSpinBox::valueChanged, [this, changed] {
    changed();
    // A new time limit reaches the client at once, without waiting for Save or for the next
    // connection.
    client_.SetTimeout(std::chrono::seconds(timeout_->value()));
  });
  QObject::connect(use_proxy_, &QCheckBox::clicked, changed);
  QObject::connect(ignore_errors_, &QCheckBox::clicked, changed);
}

// A page has either a list box or, for the languages, a two-column view on its server side. Code
// that hangs menus or actions on it goes through here and need not know which one was built.
QWidget* TFWebTalking::FamilyPage::WebWidget() const {
  if (web != nullptr) return web;
  return web_view;
}

// Creates one page per family in kTabOrder and hangs it into the nested tabs its caption path
// names. For each family the widgets come first, then the binding, since BindFamily decides by
// which pointers are set.
void TFWebTalking::BuildFamilyTabs() {
  for (F f : kTabOrder) {
    const FamilyUi& ui = UiOf(f);
    if (f == F::kUsers) {
      // The statistics come before the visitors; their downloads open the
      // visitors' tab.
      BuildStatisticsTab();
      auto* users = new QTabWidget;
      users->addTab(BuildNewUsersPage(), "New Registered Users");
      // The tab is added under the caption "Users" before the path of this family is walked.
      // "Users/Users Update" then finds it by that caption and adds its page behind the new users'
      // page instead of creating a second "Users" tab.
      pages_->addTab(users, "Users");
      QObject::connect(users, &QTabWidget::currentChanged, [this] { OnTabShown(); });
    }
    // Find or make the tab widgets along the path.
    QTabWidget* at = pages_;
    QStringList path = QString(ui.tab).split('/');
    // For "Site Content/Images/Pictures" the leaf is "Pictures" and the steps are "Site Content"
    // and "Images". The favourite icons' path later finds both steps already there. "<META>" has
    // no slash, so its path is empty and the page lands directly in the outer tabs.
    const QString leaf = path.takeLast();
    for (const QString& step : path) {
      QTabWidget* next = nullptr;
      for (int i = 0; i < at->count(); ++i) {
        // A tab with the right caption whose widget is not itself a tab widget gives null from the
        // cast, and a new nested tab widget is then made beside it.
        if (at->tabText(i) == step) next = qobject_cast<QTabWidget*>(at->widget(i));
      }
      if (next == nullptr) {
        next = new QTabWidget;
        at->addTab(next, step);
        QObject::connect(next, &QTabWidget::currentChanged, [this] { OnTabShown(); });
      }
      at = next;
    }
    auto p = std::make_unique<FamilyPage>();
    p->family = f;
    p->page = new QWidget;
    p->page->setObjectName(QString("Family%1").arg(static_cast<int>(f)));
    auto* column = new QVBoxLayout(p->page);
    // The same two families get OnWebLang in BindFamily and ask for the server's language in
    // FillFamily. A further family with a language choice needs all three places.
    if (f == F::kPage || f == F::kVotes) {
      auto* row = new QHBoxLayout;
      p->lang = new QComboBox;
      p->charset = new QLineEdit;
      p->charset->setReadOnly(true);
      auto* lang_label = new QLabel("Language");
      lang_label->setBuddy(p->lang);
      row->addWidget(lang_label);
      row->addWidget(p->lang, 1);
      row->addWidget(p->charset, 1);
      column->addLayout(row);
    }
    auto* lists = new QHBoxLayout;
    auto* rep_box = new QGroupBox("Repository");
    auto* rep_layout = new QVBoxLayout(rep_box);
    auto* web_box = new QGroupBox("Web Server");
    auto* web_layout = new QVBoxLayout(web_box);
    if (f == F::kLang) {
      // Languages are compared by their charset: both sides show it.
      for (QTreeWidget** view : {&p->rep_view, &p->web_view}) {
        *view = new QTreeWidget;
        (*view)->setColumnCount(2);
        (*view)->setHeaderLabels({"Language", "Charset"});
        (*view)->setRootIsDecorated(false);
      }
      p->rep_view->setObjectName("LVRepLang");
      p->web_view->setObjectName("LVWebLang");
      rep_layout->addWidget(p->rep_view);
      web_layout->addWidget(p->web_view);
    } else {
      if (RepTree(f) != nullptr) {
        p->rep_tree = new QTreeWidget;
        p->rep_tree->setHeaderHidden(true);
        rep_layout->addWidget(p->rep_tree);
      } else {
        p->rep = new QListWidget;
        rep_layout->addWidget(p->rep);
      }
      p->web = new QListWidget;
      web_layout->addWidget(p->web);
    }
    // With this policy Qt shows the actions added to the widget as its popup menu, so BindFamily
    // only has to add actions to it.
    p->WebWidget()->setContextMenuPolicy(Qt::ActionsContextMenu);
    lists->addWidget(rep_box);
    lists->addWidget(web_box);
    column->addLayout(lists, 1);
    auto* row = new QHBoxLayout;
    p->to_web_all = new QPushButton("Transfer All");
    p->to_web = new QPushButton("Transfer");
    p->report = new QPushButton("Report");
    p->sync = new QPushButton("Sync");
    for (QPushButton* b : {p->to_web_all, p->to_web, p->report, p->sync}) {
      b->setAutoDefault(false);
      // The buttons start disabled like the component's own controls; they become usable when a
      // comparison enables those controls.
      b->setEnabled(false);
      row->addWidget(b);
    }
    column->addLayout(row);
    at->addTab(p->page, leaf);
    BindFamily(*p);
    // Moving the unique_ptr does not move the page itself, so the references to it that the
    // handlers made in BindFamily have captured stay valid.
    families_[f] = std::move(p);
    // These two come right after the family page so that the groups stand behind "Users Update" in
    // the same tab widget and the traffic tab follows "Users".
    if (f == F::kUsers) {
      at->addTab(BuildGroupsPage(), "Users - Groups Sync");
      BuildTrafficTab();
    }
  }
  QObject::connect(pages_, &QTabWidget::currentChanged, [this] { OnTabShown(); });
}

// Ties one page to its component: adapters for the lists, shared services, buttons, popup menu and
// callbacks. SetupFamily and BindFamilyConverters have to run first, since the code below reads
// the WebControl and RepControl they leave and replaces some of the settings and handlers, as for
// the web objects at the end.
void TFWebTalking::BindFamily(FamilyPage& p) {
  TXnWebTalking& c = p.component;
  const F f = p.family;
  SetupFamily(c, f);
  BindFamilyConverters(c, f, converters_);
  // Lists are shown as list boxes: the component lists the same objects a
  // tree would, without the folders.
  if (p.rep_view != nullptr) {
    p.rep_list = std::make_unique<TXnQtWebListView>(*p.rep_view);
    p.web_list = std::make_unique<TXnQtWebListView>(*p.web_view);
  } else if (p.rep_tree != nullptr) {
    // The repository list keeps a reference to this adapter and not to the Qt tree, so the adapter
    // is made first and has to exist as long as the list is used.
    p.rep_adapter = std::make_unique<TXnTreeWidgetAdapter>(*p.rep_tree, &ToQString, &FromQString);
    p.rep_adapter->SetImages(XnTreeNodeIcons());
    p.rep_list = std::make_unique<TXnQtRepTree>(*p.rep_adapter);
    p.web_list = std::make_unique<TXnQtWebList>(*p.web, c.WebControl == xnwcCheckListBox);
    // The tree shows the site's folders with the family's objects, filled
    // once while the data module's status item says so, a folder's content
    // when it opens.
    const RepTreeOf tree = *RepTree(f);
    c.RepControl = xnrcTreeView;
    c.OnFillRepData = [this, &p, tree](TXnWebTalking&) {
      dm_.Trees.FillTreeView(*p.rep_adapter, tree.status, "", "", tree.type);
    };
    QObject::connect(p.rep_tree, &QTreeWidget::itemExpanded, [this, &p, tree](QTreeWidgetItem* item) {
      // The cast relies on the adapter's node handles being the QTreeWidgetItem pointers
      // themselves. A change of the handle type in the adapter would break this line without a
      // compile error.
      dm_.Trees.ExpandTreeView(*p.rep_adapter, reinterpret_cast<TXnTreeNode*>(item), true, "", "", tree.type);
    });
    // A click on an object (a node below a root folder) offers its own
    // upload.
    QObject::connect(p.rep_tree, &QTreeWidget::itemClicked, [this, &c](QTreeWidgetItem* item, int) {
      // The same rule as in TXnQtRepTree: a node without a parent is a folder and offers nothing.
      // During a run clicks still arrive, as the waiting client processes events, and are ignored
      // so that the comparison is not changed under it.
      if (item != nullptr && item->parent() != nullptr && !Running()) c.ActivateVersionList();
    });
  } else {
    p.rep_list = std::make_unique<TXnQtWebList>(*p.rep, false);
    p.web_list = std::make_unique<TXnQtWebList>(*p.web, c.WebControl == xnwcCheckListBox);
  }
  // A family set up for a tree but without a row in kRepTrees was given a list box in
  // BuildFamilyTabs. The component is told so, to match the widget that is really there.
  if (c.RepControl == xnrcTreeView && p.rep_tree == nullptr) c.RepControl = xnrcListBox;
  // The component receives plain pointers here and below: the lists, controls and buttons belong
  // to the page, the client, coder and languages to the window. They must not be replaced while
  // the component may still use them.
  c.RepList = p.rep_list.get();
  // A click on a repository object offers its own upload.
  if (p.rep_tree == nullptr) {
    p.rep_list->OnClick = [this, &c] {
      if (!Running()) c.ActivateVersionList();
    };
  }
  c.WebList = p.web_list.get();
  c.HttpCli = &client_;
  c.ProgressBar = &progress_control_;
  c.XnCoder = &coder_;
  c.XnRun = &dm_.XnRun;
  c.XnBlob = &dm_.XnBlobDataExchange;
  c.UsePassControl = true;
  c.PassControl = &password_text_;
  c.LangList = &languages_;
  // The component knows only these control objects, not the Qt buttons. Its changes of the enabled
  // state reach the screen through OnEnabledChanged below, and a press of the Qt button goes back
  // through Click.
  c.ButToWebAll = &p.but_to_web_all;
  c.ButToWeb = &p.but_to_web;
  c.ButReport = &p.but_report;
  c.ButSync = &p.but_sync;
  c.DeleteAction = &p.delete_action;
  if (p.lang != nullptr) {
    c.LangCombobox = &p.lang_combo;
    c.CharsetControl = &p.charset_text;
    // activated comes only when the user picks an entry, so the index set by
    // MirrorLanguageControls does not lead back here. The component's combo box decides on the
    // choice, and the widgets are then redrawn from it.
    QObject::connect(p.lang, &QComboBox::activated, [this, &p](int index) {
      if (Running()) return;
      p.lang_combo.Choose(index);
      MirrorLanguageControls(p);
    });
  }
  const std::pair<TXnButtonControl*, QPushButton*> pairs[] = {
      {&p.but_to_web_all, p.to_web_all}, {&p.but_to_web, p.to_web}, {&p.but_report, p.report}, {&p.but_sync, p.sync}};
  for (const auto& [control, button] : pairs) {
    control->SetEnabled(false);
    // A structured binding can not be captured directly by a lambda under older language rules, so
    // the button is copied into a plain variable; the handlers below do the same for the control
    // with a named capture.
    QPushButton* shown = button;
    control->OnEnabledChanged = [shown](bool enabled) { shown->setEnabled(enabled); };
    // The single transfer has no before and after callbacks here that collect and tell its
    // failures, so the click is wrapped. "Transfer All" and "Sync" tell theirs in OnAfterUploadAll
    // and OnAfterSync; wrapping them too would be redundant.
    if (control == &p.but_to_web) {
      QObject::connect(button, &QPushButton::clicked, [this, f, c = control] {
        TellUndoneOnTab(f, "transferred", "Transfer it again", [c] { c->Click(); });
      });
    } else {
      QObject::connect(button, &QPushButton::clicked, [c = control] { c->Click(); });
    }
  }

  // The web list's popup menu.
  auto* remove = new QAction("Delete", p.WebWidget());
  remove->setEnabled(false);
  p.delete_action.OnEnabledChanged = [remove](bool enabled) { remove->setEnabled(enabled); };
  // A delete is asked for on the family's tab: a failed one is told there.
  // Once the server confirmed the delete, the texts that include the
  // deleted one go again: what failed then is their upload.
  const auto delete_one = [this, f, &c] {
    // Written out instead of using TellUndoneOnTab because the wording is known only afterwards:
    // OnErrorDelete sets run_delete_failed_, and without it the lines collected are failed uploads
    // of the texts sent again.
    run_failures_.clear();
    run_delete_failed_ = false;
    c.DeleteWebItem(true);
    if (run_delete_failed_) {
      ReportRunFailures(f, "deleted", "Delete it again");
    } else {
      ReportRunFailures(f, "transferred", "Transfer them again");
    }
  };
  const auto delete_all = [this, f, &c] {
    TellUndoneOnTab(f, "deleted", "Delete them again", [&c] { c.DeleteAllWebItems(true); });
  };
  QObject::connect(remove, &QAction::triggered, delete_one);
  p.WebWidget()->addAction(remove);
  p.web_actions.push_back(remove);
  if (f == F::kFlash) {
    for (const FileKind& kind : kFileKinds) {
      auto* all = new QAction(kind.caption, p.WebWidget());
      // Copied into strings of their own, which the handler then keeps by value, so it does not
      // depend on the loop variable.
      const std::string command = kind.command, words = kind.words;
      QObject::connect(all, &QAction::triggered, [this, f, command, words] {
        TellUndoneOnTab(f, "deleted", "Delete them again", [this, command, words] { DeleteAllFiles(command, words); });
      });
      p.WebWidget()->addAction(all);
      p.web_actions.push_back(all);
    }
  } else {
    auto* all = new QAction("Delete All", p.WebWidget());
    QObject::connect(all, &QAction::triggered, delete_all);
    p.WebWidget()->addAction(all);
    p.web_actions.push_back(all);
  }
  if (f == F::kLinks) {
    // The links' menu has the pair a second time, named by the family's
    // words, as the server's special objects are these links.
    auto* special = new QAction("Delete Special Object", p.WebWidget());
    special->setObjectName("ADeleteSpecial");
    special->setEnabled(false);
    QObject::connect(special, &QAction::triggered, delete_one);
    auto* all_special = new QAction("Delete All Special Objects", p.WebWidget());
    all_special->setObjectName("ADeleteAllSpecial");
    QObject::connect(all_special, &QAction::triggered, delete_all);
    for (QAction* a : {special, all_special}) {
      p.WebWidget()->addAction(a);
      p.web_actions.push_back(a);
    }
    // Replaces the handler set further up, since a control has one OnEnabledChanged. The new one
    // therefore has to switch the ordinary "Delete" as well, or that action would keep its last
    // state.
    p.delete_action.OnEnabledChanged = [remove, special](bool enabled) {
      remove->setEnabled(enabled);
      special->setEnabled(enabled);
    };
  }

  c.OnCheckConnect = [this](TXnWebTalking&, bool& connect) { connect = connected_; };
  c.OnProxy = [this](TXnWebTalking&, TXnWebTalking::ProxySettings& s) {
    s.ProxyServer = FromQString(proxy_server_->text());
    s.ProxyUserName = Latin1FromQString(proxy_user_->text());
    s.ProxyPassword = Latin1FromQString(proxy_password_->text());
    s.ProxyPort = FromQString(proxy_port_->text());
    // ReadAddress has removed the leading slashes, so exactly one is put back: "//cgi/pub" was
    // kept as "cgi/pub" and becomes "/cgi/pub". An empty path gives "/".
    s.ServerPath = "/" + server_path_;
    s.Domain = domain_;
    s.UseProxy = use_proxy_->isChecked();
  };
  c.OnButReport = [this](TXnWebTalking&, int index) { AGetReport(index); };
  // A count of 0 becomes a maximum of 1, because a range from 0 to 0 makes the bar show an endless
  // busy movement, although there is nothing to read.
  c.OnRepCount = [this](TXnWebTalking&, int count) { progress_->setMaximum(std::max(count, 1)); };
  c.OnRepPosition = [this](TXnWebTalking&, int position) { progress_->setValue(position); };
  // Both kinds of run begin alike: the window goes into its "Stop" state, and failures of an
  // earlier run are dropped so that the message at the end speaks of this run alone.
  c.OnBeforeSync = c.OnBeforeUploadAll = [this](TXnWebTalking&) {
    ABeforeAction();
    run_failures_.clear();
  };
  // A family's own "Sync" or "Transfer All" is pressed on its tab, where no
  // log shows: what it left undone is told there, not only in the log of
  // the "Connection" tab. "Synchronize All" tells it once at its end.
  c.OnAfterSync = c.OnAfterUploadAll = [this, f](TXnWebTalking&) {
    AAfterAction();
    if (!sync_all_running_) ReportRunFailures(f, "synchronized", "Synchronize again");
  };
  c.OnBeforeDelAll = [this, &p](TXnWebTalking&, bool& del) { ConfirmDeleteAll(p, del); };
  // A failed request must not pass in silence: the log names the object, so
  // that the user knows what the server is missing.
  c.OnErrorUpload = [this](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
    // "Stop" cut the object's request: the user knows, and the next pass
    // sends it.
    if (converters_.StopRequest) {
      // Only logged: a stopped object does not go through LogUndone, so it neither counts as an
      // error of the pass nor appears in the message on the tab.
      AddLog("Upload stopped! " + name + " [" + std::to_string(id) + "]");
      return;
    }
    LogUndone("Error during upload to Web Server! " + name + " [" + std::to_string(id) + "]: " + reason);
  };
  // A failed read of the editor's database sends and deletes nothing for
  // what it concerns; the next pass reads it again.
  c.OnErrorRead = [this, f](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
    // An id of 0 means that the failure concerns the family as a whole, so its words stand in the
    // line; otherwise the object is named, as in "name [12]: reason".
    LogUndone(id == 0 ? std::string("Error reading the editor's database! ") + UiOf(f).sync_words + ": " + reason
                      : "Error reading the editor's database! " + name + " [" + std::to_string(id) + "]: " + reason);
  };
  // A delete of all objects names the family's; the web objects' deletes of
  // all go by file kind, and the kind last asked for is the one named.
  c.OnErrorDelete = [this, f](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
    const std::string all = f == F::kFlash ? delete_words_ : UiOf(f).delete_words;
    // Read by the single delete above when it ends, to tell a failed delete from a failed upload
    // that followed a successful one.
    run_delete_failed_ = true;
    LogUndone("Delete Error! " + (id == 0 && name.empty() ? all : name + " [" + std::to_string(id) + "]") + ": " +
              reason);
  };
  // A visitor the server changed and the editor could not take over keeps
  // its old row; the next pass takes it.
  c.OnErrorOutside = [this](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
    LogUndone("Error taking the visitor from the Web Server! " + name + " [" + std::to_string(id) + "]: " + reason);
  };
  c.OnErrorSetIndex = [this](TXnWebTalking&, int64_t id, const std::string& name, const std::string& reason) {
    // Goes to the log only, unlike the handlers above: it raises no error count and opens no
    // message at the end of a run.
    AddLog("Error setting the index! " + name + " [" + std::to_string(id) + "]: " + reason);
  };
  if (f == F::kFlash) {
    // Without a mode word the server deletes the file whatever its kind; a
    // word taken from the editor's copy misses files of another kind and
    // files the editor no longer has.
    c.ObjectMode.clear();
    c.OnDeleteWebItem = nullptr;
  }
  if (f == F::kPage || f == F::kVotes) {
    // Takes the first language marked as selected and reads its code from the first two characters
    // of the label. If none is marked, lang keeps the value it came in with.
    c.OnWebLang = [this](TXnWebTalking&, TXnFieldLanguage& lang) {
      for (const TXnSiteLanguage& l : languages_) {
        if (l.Selected) {
          lang = XnFieldStringToLanguage(LeftString(l.Label, 2));
          return;
        }
      }
    };
  }
  if (f == F::kPage) {
    c.OnComboLangChange = [this](TXnWebTalking&, TXnFieldLanguage) { AChangeIndexPage(); };
  }
}

// --- Start-up and activation --------------------------------------------------

void TFWebTalking::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once: activating the window again (after a message box) must not reset
  // the connect button while the connection stays open.
  if (activated_) return;
  activated_ = true;
  AFormShow();
  AActivate();
}

// First-time setup of the window's contents. The language list is filled before the components are
// initialised, since each of them holds a pointer to languages_ and would otherwise start with an
// empty one.
void TFWebTalking::AFormShow() {
  position_->Restore();
  {
    // Today as it is, not yet moved to the start of a period.
    QSignalBlocker block(traffic_date_);
    traffic_date_->setDate(QDate::currentDate());
  }
  SetButDone(bdmClose);
  languages_.clear();
  const auto& items = dm_.XnFieldListLang.FFieldListItems;
  for (int i = 0; i < items.Count(); ++i) {
    const TXnFieldListItem& item = items.GetItem(i);
    languages_.push_back({item.ItemLabel, item.ItemValue, item.IsSelection});
  }
  for (auto& [f, p] : families_) p->component.Init();
}

// Settings and site address are loaded before the user can connect. Ending in bcmActivate also
// marks the server lists as not loaded, so the first connection reads them.
void TFWebTalking::AActivate() {
  AddLog("Initialization...");
  AHttpProxyGet();
  ReadAddress();
  pages_->setCurrentIndex(0);
  password_->setFocus();
  SetButConnection(bcmActivate);
}

void TFWebTalking::AHttpProxyGet() {
  const IniFile ini = dm_.CheckIniFile.Open();
  // Only "1" switches an option on; a missing key or any other text leaves it off.
  use_proxy_->setChecked(ini.ReadString(kSyncSection, "useproxy", "0") == "1");
  proxy_server_->setText(ToQString(ini.ReadString(kSyncSection, "hostproxy", "")));
  proxy_user_->setText(Latin1ToQString(ini.ReadString(kSyncSection, "userproxy", "")));
  // AHttpProxySet removes this key, so the field is filled from the file only as long as the file
  // still holds a password and the settings have not been saved since. Otherwise the user types it
  // for each window.
  proxy_password_->setText(Latin1ToQString(ini.ReadString(kSyncSection, "passproxy", "")));
  // Out-of-range values are pulled to the nearest limit: a delay of 20000 becomes 10000 and -5
  // becomes 0. For the timeout, 0 becomes 1 second and a missing key gives the default of 60.
  delay_->setValue(std::clamp(StringToInt(ini.ReadString(kSyncSection, "delay", "0")), 0, 10000));
  timeout_->setValue(std::clamp(StringToInt(ini.ReadString(kSyncSection, "timeout",
                                                           std::to_string(kDefaultTimeoutSeconds))),
                                1, kMaxTimeoutSeconds));
  ignore_errors_->setChecked(ini.ReadString(kSyncSection, "ignoreerror", "0") == "1");
  // Has to stay last: setting the spin boxes above can raise valueChanged and so enable Save
  // although the user has changed nothing.
  save_proxy_->setEnabled(false);
}

// Checks first, then writes. Each refused value ends the method before the file is opened, with a
// message, and leaves Save enabled.
void TFWebTalking::AHttpProxySet() {
  // A line break would end the value in the ini file: refused, nothing kept.
  for (const QLineEdit* edit : {proxy_server_, proxy_user_}) {
    if (edit->text().contains('\r') || edit->text().contains('\n')) {
      prompt_.MessageBox("The proxy server and the user name can not hold a line break.", "Warning!",
                         kMbOk | kMbIconWarning);
      return;
    }
  }
  // The server is kept in the site's code page, the user name one byte a
  // character (Latin-1), as the proxy is sent them: a character either
  // lacks would come back as "?".
  if (!FitsCodePage(proxy_server_->text())) {
    prompt_.MessageBox(UnstorableTextWarning(), "Warning!", kMbOk | kMbIconWarning);
    proxy_server_->setFocus();
    return;
  }
  if (!FitsLatin1(proxy_user_->text())) {
    prompt_.MessageBox("The proxy user name can hold Latin-1 letters, digits and signs only.", "Warning!",
                       kMbOk | kMbIconWarning);
    proxy_user_->setFocus();
    return;
  }
  // The settings go to the file in one write: all of them or, when the file
  // can not be written, none, with Save left enabled to try again.
  try {
    const IniFile ini = dm_.CheckIniFile.Open();
    // The changes are made on a loaded copy of the whole file and written back by one Save, so the
    // other sections and the keys not named here are carried along.
    IniDocument doc = ini.Load();
    doc.WriteString(kSyncSection, "useproxy", use_proxy_->isChecked() ? "1" : "0");
    doc.WriteString(kSyncSection, "hostproxy", FromQString(proxy_server_->text()));
    doc.WriteString(kSyncSection, "userproxy", Latin1FromQString(proxy_user_->text()));
    doc.WriteString(kSyncSection, "delay", std::to_string(delay_->value()));
    doc.WriteString(kSyncSection, "timeout", std::to_string(timeout_->value()));
    doc.WriteString(kSyncSection, "ignoreerror", ignore_errors_->isChecked() ? "1" : "0");
    // The proxy password stays out of the file: it would lie there in clear.
    doc.DeleteKey(kSyncSection, "passproxy");
    ini.Save(doc);
  } catch (const std::exception& e) {
    prompt_.MessageBox(std::string("The settings could not be saved: ") + e.what(), "Error", kMbOk | kMbIconStop);
    return;
  }
  // Reached only after a successful write; the refusals and the failed write return earlier, and
  // the user can press Save again.
  save_proxy_->setEnabled(false);
}

// Reads where the site is published. Both values are emptied first, so after a failed read, or
// with no site record, the old address is not used by mistake.
void TFWebTalking::ReadAddress() {
  domain_.clear();
  server_path_.clear();
  std::string record;
  try {
    dm_.XnRun.SetSelectMode("select blb from blb where label = 'site' order by queue");
    const int count = dm_.XnRun.GetReCount();
    dm_.XnRun.First();
    for (int i = 0; i < count; ++i) {
      // The record is stored in pieces ordered by queue. They are joined before the tags are read,
      // so a tag that runs from one piece into the next is still found.
      record += dm_.XnRun.AsString("blb");
      dm_.XnRun.Next();
    }
    dm_.XnRun.Close();
  } catch (const std::exception& e) {
    AddLog(e.what());
    return;
  }
  if (record.empty()) return;
  domain_ = dm_.XnTagUtils.GetTagData(record, "domain", 1);
  server_path_ = dm_.XnTagUtils.GetTagData(record, "serverpath", 1);
  while (!server_path_.empty() && server_path_.front() == '/') server_path_.erase(0, 1);
  converters_.ServerPath = server_path_;
}

// --- Connection ------------------------------------------------------------------

SitePassword TFWebTalking::SetPass() const { return SitePassword(password_text_.Text, coder_); }

// Carries the fields' present contents into the client just before a request, saved or not. With
// the box off a proxy set earlier is cleared, otherwise the client would go on using it.
void TFWebTalking::GetProxyParam() {
  client_.SetTimeout(std::chrono::seconds(timeout_->value()));
  if (use_proxy_->isChecked()) {
    client_.SetProxy({FromQString(proxy_server_->text()), FromQString(proxy_port_->text()),
                      Latin1FromQString(proxy_user_->text()), Latin1FromQString(proxy_password_->text())});
  } else {
    client_.ClearProxy();
  }
}

void TFWebTalking::ShowFirstTabs() {
  // The outer tabs go first. Resetting the nested ones raises OnTabShown, which then finds the
  // connection page in front and loads nothing; in the other order a connected window would fetch
  // lists that nobody is looking at.
  pages_->setCurrentIndex(0);
  for (QTabWidget* tabs : pages_->findChildren<QTabWidget*>()) tabs->setCurrentIndex(0);
}

// One button for both directions. AWebConnection acts on the present mode, and the mode is turned
// over afterwards whatever the outcome; the comparisons are then refreshed, since the server side
// has changed.
void TFWebTalking::AConnection() {
  if (Running()) return;
  ShowFirstTabs();
  AWebConnection();
  // A successful login starts in bcmActivate and ends in bcmClose; a disconnect goes the other
  // way. A failed login has already been set to bcmClose by AWebConnection, so turning it over
  // gives bcmActivate and the user can try again.
  SetButConnection(connection_mode_ == bcmActivate ? bcmClose : bcmActivate);
  AActivateVersionLists();
}

void TFWebTalking::AWebConnection() {
  if (connection_mode_ == bcmClose) {
    AddLog("Disconnection...");
    CloseConnection();
    return;
  }
  AddLog("Authentification...");
  // Keeps two kinds of refusal apart: set, the request itself failed and reason says why; not set,
  // the server answered, but not with the expected word, and the password is taken to be wrong.
  bool failed = false;
  std::string reason;
  if (Authent(failed, reason)) {
    AddLog("Authentification Complete.");
    connected_ = true;
    ADisableConnectionBut();
    AEnableConnectionBut();
    return;
  }
  if (failed) {
    prompt_.MessageBox(reason, "Error!", kMbOk | kMbIconStop);
  } else {
    prompt_.MessageBox("Wrong Password!", "Authentification Error!", kMbOk | kMbIconStop);
  }
  pages_->setCurrentIndex(0);
  password_->clear();
  AddLog("Authentification Error!");
  CloseConnection();
  // Looks reversed but is needed: AConnection turns the mode over when this method returns. With
  // bcmActivate here the button would offer to close a connection that does not exist.
  SetButConnection(bcmClose);
  AddLog("Disconnection...");
  password_->setFocus();
}

// Asks the server to check the password. Both output values are reset at the start, so a caller
// may reuse them, and an HttpError is turned into failed and reason instead of leaving the method.
bool TFWebTalking::Authent(bool& failed, std::string& reason) {
  failed = false;
  reason.clear();
  GetProxyParam();
  try {
    const std::string reply =
        PostRequest(client_, PublishingAddress(domain_, server_path_), PasswordCheckRequest(SetPass()));
    // Only this exact reply counts as accepted; an empty or longer answer is a refusal.
    return reply == "PSW";
  } catch (const HttpError& e) {
    reason = RequestFailureReason(client_, e);
    AddLog(reason);
    failed = true;
    return false;
  }
}

void TFWebTalking::CloseConnection() {
  connected_ = false;
  connect_->setText("Connect To Web Server");
  Disable(connect_);
  for (auto& [f, p] : families_) {
    // Both the comparison and the visible server list are emptied, so no object of the closed
    // connection can still be picked for an action.
    p->component.XnVersionList().Clear(false, true, true);
    p->web_list->Clear();
  }
  ClearTraffic();
  AActivateVersionLists();
  AEnableConnectionBut();
  // Must follow AEnableConnectionBut, which enables this button whenever no pass is running,
  // connected or not.
  sync_all_->setEnabled(false);
}

// The mode names what the next press will do: bcmActivate connects and bcmClose disconnects. Going
// to bcmActivate also marks the server lists as not loaded, so a later connection does not rely on
// old ones.
void TFWebTalking::SetButConnection(TConnectionMode mode) {
  connection_mode_ = mode;
  if (mode == bcmActivate) {
    connect_->setText("Connect to Web Server");
    AClearWebStatusControl();
  } else {
    connect_->setText("Close Connection");
  }
}

void TFWebTalking::SetButDone(TDoneMode mode) {
  // ADone decides by this value and not by the caption, so the two are changed together here.
  done_mode_ = mode;
  done_->setText(mode == bdmClose ? "Done" : "Stop");
}

void TFWebTalking::ADisableConnectionBut() {
  connect_->setText("Connection Establish!");
  Disable(connect_);
  for (auto& [f, p] : families_) Disable(p->page);
  Disable(sync_all_);
}

void TFWebTalking::Disable(QWidget* control) {
  // The window's own focusWidget is asked, which also answers when another window is active at the
  // moment, so the keyboard is already in the right place when the user comes back.
  QWidget* focus = focusWidget();
  if (focus != nullptr && (focus == control || control->isAncestorOf(focus))) {
    // Qt would hand the keyboard to the next control in the tab order,
    // which can be a stored setting (the proxy fields): a key typed next
    // would change it. The log takes it, where a key changes nothing; with
    // another tab shown, the tabs do.
    QWidget* keeper = log_->isVisible() ? static_cast<QWidget*>(log_) : pages_;
    keeper->setFocus(Qt::OtherFocusReason);
  }
  control->setEnabled(false);
}

// The counterpart of ADisableConnectionBut, called after a login and after each fill. During a
// full pass "Synchronize All" stays disabled, because FillFamily comes through here for every
// family of it.
void TFWebTalking::AEnableConnectionBut() {
  connect_->setEnabled(true);
  connect_->setDefault(true);
  for (auto& [f, p] : families_) p->page->setEnabled(true);
  sync_all_->setEnabled(!sync_all_running_);
  connect_->setText("Close Connection");
}

void TFWebTalking::AClearWebStatusControl() {
  for (auto& [f, p] : families_) p->component.SetWebListLoaded(false);
}

void TFWebTalking::AActivateVersionLists() {
  for (auto& [f, p] : families_) p->component.ActivateVersionList();
}

// --- Runs ------------------------------------------------------------------------

void TFWebTalking::ABeforeAction() {
  // Opens a run; AAfterAction closes it. The mode is changed first so that the button already
  // works as "Stop" when the run's first request lets events through.
  SetButDone(bdmStop);
  Disable(connect_);
  Disable(sync_all_);
  // One run at a time: the other families wait until this one ended.
  for (auto& [f, p] : families_) Disable(p->page);
}

// Keeps two records of one failure: upload_errors_ adds up over a whole "Synchronize All", while
// run_failures_ holds the lines of the current run for the message on the tab.
void TFWebTalking::LogUndone(const std::string& line) {
  ++upload_errors_;
  run_failures_.push_back(line);
  AddLog(line);
}

// For actions that do not report by themselves: clears the old lines, runs the step to its end and
// tells what was collected. The step has to finish its work before it returns, or later failures
// would miss the message.
void TFWebTalking::TellUndoneOnTab(F f, std::string_view undone, std::string_view again,
                                   const std::function<void()>& step) {
  run_failures_.clear();
  step();
  ReportRunFailures(f, undone, again);
}

// Builds one message from the collected lines, or shows nothing if there are none. With 12 failed
// images it begins "12 objects of Images could not be", lists the first 10 lines and ends the list
// with "...".
void TFWebTalking::ReportRunFailures(F f, std::string_view undone, std::string_view again) {
  if (run_failures_.empty()) return;
  constexpr size_t kShown = 10;  // the log keeps the rest
  std::string text = std::to_string(run_failures_.size()) + " objects of " + UiOf(f).sync_words +
                     " could not be " + std::string(undone) + ":";
  for (size_t i = 0; i < run_failures_.size() && i < kShown; ++i) text += "\n" + run_failures_[i];
  if (run_failures_.size() > kShown) text += "\n...";
  text += "\nThe log of the \"Connection\" tab names them all. " + std::string(again) + " once the server answers.";
  // Emptied before the box opens, because the box lets events run: the lines are already in the
  // text, and an action started meanwhile begins with an empty list.
  run_failures_.clear();
  prompt_.MessageBox(text, "Error!", kMbOk | kMbIconStop);
}

void TFWebTalking::AAfterAction() {
  SetButDone(bdmClose);
  connect_->setEnabled(true);
  for (auto& [f, p] : families_) p->page->setEnabled(true);
  sync_all_->setEnabled(connected_ && !sync_all_running_);
  // The flag is shared by all families, so it is lowered when a run ends; left up, the next run
  // would stop at its start. This also means that ASyncAll can not learn of a stop from it and
  // asks the component's BreakUpload.
  converters_.StopRequest = false;
}

// One button with two tasks. While something runs it only asks for a stop and returns, and the run
// ends by itself; otherwise it stores the window's position and closes.
void TFWebTalking::ADone() {
  // Between two families of a full pass AAfterAction has set the mode back to bdmClose although
  // the pass goes on. Without the second test a press at that moment would close the window under
  // it.
  if (done_mode_ == bdmStop || sync_all_running_) {
    converters_.StopRequest = true;
    // A request waiting for the server ends now, not at its time limit.
    client_.Cancel();
    return;
  }
  if (client_.Busy()) {
    // A download is waiting for its reply: close once it has ended.
    reject();
    return;
  }
  for (int item : kTreeStatusItems) dm_.ClearStatusControl(item);
  position_->Store();
  // Set before accept so that closeEvent and reject let the closing through instead of starting
  // the check again.
  closing_ = true;
  accept();
}

// Loads one family: the repository side, then the server side, then the comparison that enables
// the buttons. The controls are disabled meanwhile, as the window stays responsive during the
// requests. Any exception is logged, and the controls come back in either case.
void TFWebTalking::FillFamily(F f) {
  // A tab change can arrive while another request waits, because the wait processes events. A
  // second request on the same client must not start then, so the fill is skipped.
  if (!connected_ || client_.Busy()) return;
  FamilyPage& p = Family(f);
  TXnWebTalking& c = p.component;
  const FamilyUi& ui = UiOf(f);
  ADisableConnectionBut();
  AddLog(ui.log[0]);
  try {
    if (f == F::kLang) {
      GetRepLang(c);
    } else if (f == F::kUsers) {
      GetRepUsers(c, dm_.XnRun);
    } else if (f == F::kFlash) {
      c.GetRepData({"0002", "0003"});  // files kept as a path too
    } else {
      c.GetRepData({"0002"});
    }
    AddLog(ui.log[1]);
    AddLog(ui.log[2]);
    // The language comes before the list, so that the component knows it when the list is fetched
    // and compared.
    if (f == F::kPage || f == F::kVotes) c.GetWebLang();
    c.FillWebList();
    // A list that could not be read is reported by the component as text, not as an exception, so
    // it has to be asked for here. ASyncAll looks at the same text again to leave such a family
    // out.
    if (!c.WebListError().empty())
      AddLog(std::string("Error during loading the list from Web Server! ") + ui.sync_words + ": " +
             c.WebListError());
    if (f == F::kFavIcon) c.GetCurrentFavIcon();
    c.ActivateVersionList();
    AddLog(ui.log[3]);
  } catch (const std::exception& e) {
    AddLog(e.what());
  }
  // Outside the try block, so the language widgets show the component's state after a failed load
  // too.
  MirrorLanguageControls(p);
  AEnableConnectionBut();
}

// Takes the families in the order of kFamilies: load, compare, then synchronise if there is
// something to do. An error in one family does not end the pass; a stop by the user does. Failures
// are counted on the way and told in at most two messages at the end.
void TFWebTalking::ASyncAll() {
  if (!connected_ || Running()) return;
  sync_all_running_ = true;
  Disable(sync_all_);
  // One connection per runner for the whole pass, not one per statement.
  const TXnRunBurst burst(dm_.XnRun), burst_alt(dm_.XnRunAlt);
  AddLog("Start All Synchronize....");
  upload_errors_ = 0;
  int unread_lists = 0;
  bool broken = false;
  for (const FamilyUi& ui : kFamilies) {
    FamilyPage& p = Family(ui.family);
    TXnWebTalking& c = p.component;
    FillFamily(ui.family);
    AddLog(std::string("Start ") + ui.sync_words + " Synchronize....");
    // Cleared for each family, so that a stop from an earlier run does not end this pass at once.
    c.BreakUpload = false;
    // A family whose list did not arrive is left as it is on the server.
    if (!c.WebListError().empty()) ++unread_lists;
    try {
      if (c.WebListError().empty() && c.XnVersionList().GetExistToAction()) c.Sync(true);
    } catch (const std::exception& e) {
      // A converter that cannot read its object ends the family's run.
      AddLog(e.what());
      // An exception can leave Sync before OnAfterSync was called. The window would then stay in
      // its "Stop" state with the pages disabled, so the closing step is made up for here, but
      // only if the run had really begun.
      if (done_mode_ == bdmStop) AAfterAction();
    }
    AddLog(ui.sync_end);
    if (c.BreakUpload) {
      AddLog("==Break Synchronize Operation!==");
      broken = true;
      break;
    }
  }
  if (!broken) AddLog("End Synchronize");
  sync_all_running_ = false;
  // "Stop" may have been pressed while no family's run was active, for instance during a fill; the
  // flag would then still be up and would cut the next run.
  converters_.StopRequest = false;
  sync_all_->setEnabled(connected_);
  // What the pass left undone stays so in the comparison: the next pass
  // does it. The log has named each object or list already.
  const auto report_undone = [this](int count, const std::string& logged, const std::string& told) {
    if (count <= 0) return;
    AddLog("==" + std::to_string(count) + " " + logged + "!==");
    prompt_.MessageBox(std::to_string(count) + " " + told +
                           "; the log names them. Synchronize again once the server answers.",
                       "Error!", kMbOk | kMbIconStop);
  };
  // Nothing is told for a count of 0. With 3 failed objects the log gets "==3 objects not
  // synchronized!==" and the box names the same number. Unread lists are counted apart, because
  // none of their objects was tried.
  report_undone(upload_errors_, "objects not synchronized", "objects could not be synchronized");
  report_undone(unread_lists, "lists not read from Web Server",
                "lists could not be read from the Web Server, so their objects were not synchronized");
}

// Reached from the outer tabs and from the nested ones alike, so it walks down from the outermost
// tabs to the page really in front. Pages that belong to no family, such as the connection tab,
// match nothing and load nothing.
void TFWebTalking::OnTabShown() {
  if (Running()) return;
  QWidget* shown = pages_->currentWidget();
  while (auto* tabs = qobject_cast<QTabWidget*>(shown)) shown = tabs->currentWidget();
  for (auto& [f, p] : families_) {
    if (p->page == shown) {
      FillFamily(f);
      return;
    }
  }
}

// Copies the component's language controls into the widgets, one way only. Pages without a
// language row return at once.
void TFWebTalking::MirrorLanguageControls(FamilyPage& p) {
  if (p.lang == nullptr) return;
  // Clearing and refilling the box changes its current index; blocked, these changes are not taken
  // for a choice.
  QSignalBlocker block(p.lang);
  p.lang->clear();
  for (const std::string& item : p.lang_combo.Items()) p.lang->addItem(ToQString(item));
  p.lang->setCurrentIndex(p.lang_combo.ItemIndex());
  p.lang->setEnabled(p.lang_combo.Enabled());
  p.charset->setText(ToQString(p.charset_text.Text));
}

// Tells the server which page is the index page for the chosen language. Nothing is sent without a
// connection or while the server list is empty, because there is then no page to name.
void TFWebTalking::AChangeIndexPage() {
  FamilyPage& p = Family(F::kPage);
  TXnWebTalking& c = p.component;
  // The request lets events through, so the list and the language box are locked until it ends:
  // another choice in between would start a second request on the same client.
  p.web->setEnabled(false);
  p.lang->setEnabled(false);
  // bcmClose is the mode of an open connection, as it names what the button will do next.
  if (connection_mode_ == bcmClose && p.web_list->Count() > 0) {
    GetProxyParam();
    try {
      const std::string reply = PostRequest(client_, PublishingAddress(domain_, server_path_),
                                            SetIndexPageRequest(c.GetHtmlPageIndex(), c.Lang, SetPass()));
      if (reply != "Set Index OK") {
        prompt_.MessageBox(JoinLines(client_.ReceivedHeader()), "Unknown Error", kMbOk | kMbIconStop);
      }
    } catch (const HttpError&) {
      prompt_.MessageBox(JoinLines(client_.ReceivedHeader()), "Error to Change Index Page", kMbOk | kMbIconStop);
    }
  }
  p.web->setEnabled(true);
  p.lang->setEnabled(true);
}

// The component passes only a button number, so the family is found by comparing it with each
// component's ButReportIndex; an unknown number opens nothing. The report works on the component's
// own comparison and is modal, so it is gone before this method returns.
void TFWebTalking::AGetReport(int index) {
  for (auto& [f, p] : families_) {
    if (p->component.ButReportIndex != index) continue;
    TFSyncReport report(p->component.XnVersionList(), prompt_, &dm_.CheckIniFile, this);
    report.ObjectIndex = index;
    report.exec();
    return;
  }
}

// --- Deletes ----------------------------------------------------------------------

void TFWebTalking::ConfirmDeleteAll(FamilyPage& p, bool& del) {
  const std::string words = p.family == F::kFlash ? delete_words_ : UiOf(p.family).delete_words;
  // Anything but an explicit Yes, such as closing the box, leaves del false.
  del = prompt_.MessageBox("You really want to delete\nAll " + words + "?", "Confirmation",
                           kMbYesNo | kMbIconQuestion) == kIdYes;
}

void TFWebTalking::DeleteAllFiles(const std::string& command, const std::string& words) {
  // Set before the delete starts, because the confirmation and the error line, both called from
  // within DeleteAllWebItems, take their words from here.
  delete_words_ = words;
  TXnWebTalking& c = Family(F::kFlash).component;
  c.SetDelAllCommand(command);
  c.DeleteAllWebItems(true);
}

// --- Closing ------------------------------------------------------------------------

void TFWebTalking::CloseWhenIdle() {
  // Looks again every 20 ms until the run and the request have ended. The run sits further down on
  // the same call stack, and closing from inside its event processing would pull the window away
  // under it.
  if (Running() || client_.Busy()) {
    // The timer is bound to the window, so nothing is called if the window is destroyed first.
    QTimer::singleShot(20, this, [this] { CloseWhenIdle(); });
    return;
  }
  close_pending_ = false;
  closing_ = true;
  // Calls the base class directly: the run was given up at the user's wish, and going through
  // ADone again is not needed.
  QDialog::reject();
}

// The first attempt is refused and handed to reject, which decides whether to stop a run, wait or
// close. Once closing_ is set, the base class may really close.
void TFWebTalking::closeEvent(QCloseEvent* event) {
  if (closing_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  reject();
}

// Escape, the title bar and ADone with a busy client meet here. The three cases are: already
// closing, which passes; something still running, which is stopped and waited for; and idle, which
// takes the normal way through ADone. ADone comes back here only while the client is busy, so the
// two do not call each other endlessly.
void TFWebTalking::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  if (Running() || client_.Busy()) {
    // Stop the run and close once it has ended.
    converters_.StopRequest = true;
    client_.Cancel();
    // A second press of Escape while waiting cancels again but starts no second chain of timers.
    if (!close_pending_) {
      close_pending_ = true;
      CloseWhenIdle();
    }
    return;
  }
  ADone();
}

// Writes "[date time]: text" in the user's own formats. LogTexts cuts at the first "]: ", so a
// change to this form has to be made there too.
void TFWebTalking::AddLog(const std::string& text) {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  log_->appendPlainText("[" + locale.toString(now.date(), QLocale::ShortFormat) + " " +
                        locale.toString(now.time(), QLocale::LongFormat) + "]: " + ToQString(text));
  // The newest line stays in view during a run, a failure's above all.
  log_->moveCursor(QTextCursor::End);
  log_->ensureCursorVisible();
}

// Gives the log without the time stamps. Only the first "]: " is cut, so in "[stamp]: Delete
// Error! logo [7]: reason" the later one stays and the result is "Delete Error! logo [7]: reason".
// A line without the mark, such as the second line of a longer message, is returned whole.
std::vector<std::string> TFWebTalking::LogTexts() const {
  std::vector<std::string> out;
  for (const QString& line : log_->toPlainText().split('\n')) {
    const qsizetype at = line.indexOf("]: ");
    out.push_back(FromQString(at < 0 ? line : line.mid(at + 3)));
  }
  return out;
}

}  // namespace lumen
