/*
 * Edits a formatted text, or a text template when tmpl_ is set, and stores it as tagged text.
 * Loading runs from AGetDataFromBase through the manager to InitAnLoad, which takes the template
 * and form settings from the layout and fills the editor; saving runs from ASaveToBase through
 * CollectValue to the database. The values ending in M and the Last ones hold what was last loaded
 * or saved, and Changed compares with them. The frame lends its editor to the data module and its
 * dialogs to the shared editor actions, and the destructor takes both back.
 */
#include "editor/objects/frames/content/text_frame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/pickers/html_form_param_dialog.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/objects/pickers/special_character_dialog.h"
#include "editor/objects/pickers/text_pickers.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_popup_menu.h"
#include "editor/ui/xn_re_actions.h"
#include "editor/core/base/run_rows.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/item_info.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xnf_format.h"

namespace lumen {

namespace {

// Stands for no class in both style combos. It has to stay the first entry: ShowClass falls back
// to index 0, and ChosenClass turns this text into an empty string.
constexpr const char* kNoStyle = "--NoStyle--";
// The paragraph formats in the order of TXNParaFormat.
const char* const kFormats[] = {"<none>", "<P>", "<H1>", "<H2>", "<H3>", "<H4>", "<H5>", "<H6>", "<PRE>"};

// The first element `name` of `text`, whole; empty when there is none.
std::string_view FirstElement(std::string_view text, std::string_view name) {
  // The result is a view into the text, which has to outlive it.
  XnfElementCursor cursor(text, name);
  const std::optional<std::string_view> e = cursor.Next();
  return e ? *e : std::string_view();
}

// A border marker `ed` element written as the `h` element it is stored as.
std::string AsStoredMarker(std::string_view ed) {
  // Only the tag names change: <ed 1="A" 2="1"> becomes <h 1="A" 2="1">. An empty input, as for an
  // area without a right marker, stays empty.
  std::string s(ed);
  if (s.empty()) return s;
  TCustomXNData::XN_ReplaceStr(s, "<ed ", "<h ");
  TCustomXNData::XN_ReplaceStr(s, "</ed>", "</h>");
  return s;
}

// The whole section "<editarea" + name + ">" ... its end; empty when absent.
std::string_view AreaSection(std::string_view text, const std::string& name) {
  // The name is part of the tag itself: area A runs from <editareaA> to </editareaA>, both
  // included.
  const std::string open = "<editarea" + name + ">";
  const std::string close = "</editarea" + name + ">";
  const size_t from = text.find(open);
  if (from == std::string_view::npos) return {};
  const size_t to = text.find(close, from + open.size());
  if (to == std::string_view::npos) return {};
  // The second argument is a length. With the section starting at 10, the closing tag at 50 and 12
  // characters long, it is 52, which covers positions 10 to 61.
  return text.substr(from, to + close.size() - from);
}

// A missing layout element reads as 0, the same as a missing attribute; for the template id that
// means none.
int LayoutAttr(std::string_view text, const char* attr) {
  const std::string_view layout = FirstElement(text, "layout");
  if (layout.empty()) return 0;
  return XnfElement(layout).Integer(attr, 0);
}

// Runs a menu's entries down to `depth` levels.
void ForEntries(QMenu& menu, int depth, const std::function<void(QAction&)>& each) {
  // A depth of 1 stays within this menu. An entry with a submenu is handled itself before the
  // entries inside it.
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) continue;
    each(*a);
    if (a->menu() != nullptr && depth > 1) ForEntries(*a->menu(), depth - 1, each);
  }
}

// The program's background of a text shown behind the editor.
class VellumBackground final : public TXnVellumBackground {
 public:
  VellumBackground(TXnVellumEdit& edit, TDM& dm) : edit_(edit), dm_(dm) {}
  void RemovePicture() override { edit_.SetBackBitmap(CanvasImage()); }
  // Any negative colour stands for none.
  void SetColor(int color) override { edit_.XNData().Color = color < 0 ? clNone : color; }
  void SetPictureFromBase(int id) override {
    TXNBackground& back = edit_.XNData().Background;
    // The load goes by the index held in the background record, so the id is put there for the
    // load and the former index is put back, after a failure too. The picture is only shown here;
    // the id to be saved is set by CollectValue.
    const int kept = back.ImageId;
    back.SetPictIndex(id);
    try {
      back.SetBackgroundFromBase(dm_.XnRun, dm_.XnBlobDataExchange);
    } catch (const std::exception&) {
      // A damaged picture leaves the document without one.
    }
    back.SetPictIndex(kept);
  }
  void SetStyle(int style) override { edit_.XNData().Background.Style = style; }

 private:
  TXnVellumEdit& edit_;
  TDM& dm_;
};

}  // namespace

// Cuts a full save down to what a text under a template stores: background, layout and, for each
// edit area, its left marker, its section and its right marker. With areas A and B that makes two
// parts, then three for A and three for B, each followed by a line break. The rest of the document
// is left out.
std::string XnTemplateTextValue(std::string_view xnf) {
  std::string out;
  out += FirstElement(xnf, "back");
  out += "\r\n";
  out += FirstElement(xnf, "layout");
  out += "\r\n";
  // Each area whose left border the save wrote, in the document's order.
  XnfElementCursor markers(xnf, "ed");
  // The second members are views into xnf, so they hold only for this call.
  std::vector<std::pair<std::string, std::string_view>> rights;
  std::vector<std::pair<std::string, std::string_view>> lefts;
  while (const std::optional<std::string_view> e = markers.Next()) {
    // Attribute 1 is the area's name and attribute 2 its side: 1 is left, 2 is right, and other
    // values are passed over.
    const XnfElement marker(*e);
    const std::string name = marker.String("1");
    if (marker.Integer("2", 0) == 1) {
      lefts.emplace_back(name, *e);
    } else if (marker.Integer("2", 0) == 2) {
      rights.emplace_back(name, *e);
    }
  }
  for (const auto& [name, left] : lefts) {
    // The first right marker of the same name is taken. If there is none, this stays empty and
    // only the line break is written.
    std::string_view right;
    for (const auto& [other, marker] : rights) {
      if (other == name) {
        right = marker;
        break;
      }
    }
    out += AsStoredMarker(left);
    out += "\r\n";
    out += AreaSection(xnf, name);
    out += "\r\n";
    out += AsStoredMarker(right);
    out += "\r\n";
  }
  return out;
}

// Tells whether a stored text has content. Elements without attributes do not count. No counted
// element, or a single one with empty data and a number of 0 or more in attribute 0, is an empty
// text; a single one with a negative number there is content, and so are two of whatever kind.
std::string XnTextStatus(std::string_view stored) {
  if (stored.empty()) return "";
  XnfElementCursor items(stored, "h");
  int count = 0;
  bool lone_empty_text = false;
  while (const std::optional<std::string_view> e = items.Next()) {
    const XnfElement item(*e);
    bool has_attrs = false;
    item.ForEachAttr([&](std::string_view, std::string_view) { has_attrs = true; });
    if (!has_attrs) continue;
    ++count;
    // Matters only when the count ends at 1, so the loop may stop at the second counted element.
    lone_empty_text = item.Data().empty() && item.Integer("0", 0) >= 0;
    if (count > 1) break;
  }
  if (count == 0 || (count == 1 && lone_empty_text)) return "";
  return "0002";
}

// Builds the widgets, the manager with its one data item and the bars. The menus stay empty until
// Bind brings the shared commands.
TFrObjectText::TFrObjectText(TDM& dm, QWidget* pane, bool tmpl)
    : QWidget(pane),
      dm_(dm),
      tmpl_(tmpl),
      modif_index_(tmpl ? xnmiTextObjectTmpl : xnmiObjectText),
      edit_(new TXnVellumEdit(&dm.XNRStyle.Sheet())),
      rich_(*edit_) {
  setObjectName(tmpl_ ? "FrObjectTextTmpl" : "FrObjectText");
  // A text stores its background colour with its items: choosing one is an
  // edit the frame must save.
  edit_->XNFOptions.Include(xnfoSaveBack);
  WireFrameManager(manager_, dm_, modif_index_);
  manager_.SaveWhenNew = true;
  manager_.DataFrame().Add("data", xndmStream);
  // The manager holds one item, at index 0. A loaded value goes to the editor here and is
  // collected again in OnFromForm.
  manager_.OnToForm = [this](int index, const TXnDFMValue& value, TXnDMFType, TXnDataFrameManager&) {
    if (index != 0) return;
    const std::string text = ValueToText(value, xndmStream);
    InitAnLoad(&text);
  };
  manager_.OnFromForm = [this](int index, TXnDFMValue& value) {
    if (index == 0) value = CollectValue();
  };
  // The status is worked out from the very text being written, so the two agree.
  manager_.OnSetDataToBase = [](TXnDataFrameManager&, std::string& stored, std::string& status) {
    status = XnTextStatus(stored);
  };

  auto* outer = new QVBoxLayout(this);
  save_ = AddSaveBar(*this, *outer, "Save to Database", [this] { ASaveToBase(); });
  auto* form = new QFormLayout;
  name_ = NewNameEdit("LEName");
  connect(name_, &QLineEdit::textEdited, this, [this] {
    if (filling_) return;
    manager_.SetObjectName(FromQString(name_->text()));
    dm_.Trees.ChangeTVItemName(FromQString(name_->text()));
    IsModified();
  });
  form->addRow(new QLabel("Name"), name_);
  css_name_ = new QLineEdit;
  css_name_->setObjectName("LEditCss");
  css_name_->setReadOnly(true);
  form->addRow(new QLabel("CSS Style Table Name"), css_name_);
  outer->addLayout(form);

  upper_ = new QToolBar;
  upper_->setObjectName("TBUpper");
  lower_ = new QToolBar;
  lower_->setObjectName("TBLower");
  outer->addWidget(upper_);
  outer->addWidget(lower_);
  notice_ = new QLabel;
  notice_->setObjectName("LNotice");
  notice_->setWordWrap(true);
  notice_->setStyleSheet("color: #a00000;");
  notice_->hide();
  outer->addWidget(notice_);
  format_ = new QComboBox;
  format_->setObjectName("CBFormat");
  for (const char* f : kFormats) format_->addItem(f);
  para_style_ = new QComboBox;
  para_style_->setObjectName("CBParaStyle");
  para_style_->addItem(kNoStyle);
  css_style_ = new QComboBox;
  css_style_->setObjectName("CBCssStyle");
  css_style_->addItem(kNoStyle);
  // activated fires only for the user's choice, so the setCurrentIndex calls made as the caret
  // moves do not restyle the text.
  connect(format_, &QComboBox::activated, this, [this] { OnFormat(); });
  connect(para_style_, &QComboBox::activated, this, [this] { OnParaStyle(); });
  connect(css_style_, &QComboBox::activated, this, [this] { OnCssStyle(); });

  edit_->setObjectName("XnVellumEdit");
  edit_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The popup comes with Bind; until then a right click does nothing.
    if (tools_.Popup == nullptr) return;
    const QPoint global = edit_->mapToGlobal(at);
    tools_.Popup->Popup(global.x(), global.y(), edit_);
  });
  outer->addWidget(edit_, 1);
  edit_->OnChange = [this] { IsModified(); };
  edit_->OnCaretMove = [this] { ABreakManage(); };
  edit_->OnCurParaStyleChanged = [this] { ACurParaStyleChange(); };
  edit_->OnCurTextStyleChanged = [this] { ACurTextStyleChange(); };
  // The text is stored in the site's code page: what it lacks is refused as
  // it is typed or pasted, never kept as "?". The refusal beeps and is told
  // in the line above the text: a message box would take the keys typed
  // after the refused one.
  edit_->OnUnstorableText = [this] { TellRefused(UnstorableTextWarning()); };
  // And what the pages it is placed in would show as other characters.
  edit_->OnRefuseText = [this](const std::u16string& text) {
    // Returning true refuses the text. When reached_ is empty, as for a template or a text that no
    // page shows, nothing is refused here.
    const TXnSiteLang* lang = reached_.empty() ? nullptr : dm_.Languages.Misreading(Utf16ToCodePage(text, 0), reached_);
    if (lang != nullptr) TellRefused(MisreadingWarning(*lang));
    return lang != nullptr;
  };
  // Lets the frame's own settings travel in the document's layout record.
  edit_->XNData().OnLayout = [this](TXNLayoutInfo& layout, TXnDataSaveMode mode) { OnLayout(layout, mode); };

  // Comes after the three combos are made, since it places them on the lower bar.
  BuildBars();
  // The commands' text (the menus of the program): the data module's
  // insert commands and link dialog act on this editor while it is shown.
  dm_.Dialogs.TopLevelEditor = [this] { return &rich_; };
  dm_.Dialogs.LinkClass = [this] { return ChosenClass(*css_style_); };
  PlaceInEditingPane(*this, pane);
}

TFrObjectText::~TFrObjectText() {
  // The editor outlives this body (it goes with the child widgets): a cell
  // still being edited closes then, hands the focus back to the editor and
  // moves its caret, which must not call into a frame already half gone.
  edit_->OnChange = nullptr;
  edit_->OnCaretMove = nullptr;
  edit_->OnCurParaStyleChanged = nullptr;
  edit_->OnCurTextStyleChanged = nullptr;
  edit_->OnUnstorableText = nullptr;
  edit_->OnRefuseText = nullptr;
  edit_->XNData().OnLayout = nullptr;
  // Gives the program's table and cell handlers back; the shared actions would otherwise keep
  // lambdas that hold this frame.
  SetHooks(false);
  dm_.Dialogs.TopLevelEditor = nullptr;
  dm_.Dialogs.LinkClass = nullptr;
  // SetObjectId had put this text's id here.
  dm_.Dialogs.ExcludeObjectId = -1;
  // The editor goes with this widget; the data module must not keep it.
  if (dm_.Frames.rve == &rich_) dm_.Frames.rve = nullptr;
}

// Takes the shared commands and builds the menus and the rest of the upper bar from them. The
// menus are rebuilt at each call, but the bar's separators would pile up, so one call for a frame
// is right.
void TFrObjectText::Bind(const TXnTextFrameTools& tools) {
  tools_ = tools;
  FillItemMenu();
  FillTableMenu();
  if (tools_.EditorQActions != nullptr) {
    // Bullets and numbering, then the clipboard and undo, on the upper bar
    // after the frame's own commands.
    for (const char* name : {"XNActionParaBullets1", "XNActionParaNumbering1"}) {
      // Goes in before Refresh. A name the binding does not know is skipped, here and below.
      if (QAction* a = tools_.EditorQActions->Action(name)) upper_->insertAction(refresh_, a);
    }
    upper_->addSeparator();
    for (const char* name : {"XnActionCut1", "XnActionCopy1", "XnActionPaste1", "XnActionUndo1", "XnActionRedo1"}) {
      if (QAction* a = tools_.EditorQActions->Action(name)) upper_->addAction(a);
    }
    // Searching the text, beside the editing commands.
    upper_->addSeparator();
    for (const char* name : {"XnActionFind1", "XNActionFindNext1", "XNActionReplace1"}) {
      if (QAction* a = tools_.EditorQActions->Action(name)) upper_->addAction(a);
    }
  }
}

// Looks among the frame's own actions first, then on the two bars, because the shared commands
// Bind puts there need not be children of this frame. Gives null when no action has the name.
QAction* TFrObjectText::Action(std::string_view name) const {
  for (QAction* a : findChildren<QAction*>()) {
    if (a->objectName().toStdString() == name) return a;
  }
  for (QToolBar* bar : {upper_, lower_}) {
    for (QAction* a : bar->actions()) {
      if (a->objectName().toStdString() == name) return a;
    }
  }
  return nullptr;
}

// Makes the frame's own commands and lays out both bars. The shared commands are not known yet;
// Bind adds them.
void TFrObjectText::BuildBars() {
  auto make = [this](const char* name, const char* caption, std::function<void()> run) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
  };
  css_choice_ = make("ACssChoice", "Choose or Edit CSS Style Table", [this] { ACssChoice(); });
  css_choice_->setEnabled(dm_.AM.Get("ACssStyleChoice").Usable());
  upper_->addAction(css_choice_);
  set_background_ = make("ASetBackground", "Set Background Preview", [this] { ASetBackground(); });
  upper_->addAction(set_background_);
  // A template takes no template of its own, so the command is made for plain texts alone.
  if (!tmpl_) {
    set_template_ = make("ASetTemplate", "Choose Template", [this] { ASetTemplate(); });
    upper_->addAction(set_template_);
    // The usual picker. SetTemplatePicker can put another in its place, and an empty one turns the
    // command off.
    SetTemplatePicker([this](int current, int css_id) { return TFTextTemplate::Pick(dm_, current, css_id, this); });
  }
  html_form_ = make("AGetHtmlForm", "Snipped As Form", [this] { AGetHtmlForm(); });
  upper_->addAction(html_form_);
  refresh_ = make("ARefreshFromCache", "Refresh", [this] { ARefreshFromCache(); });
  upper_->addAction(refresh_);

  auto* items = new QToolButton;
  items->setObjectName("TBItem");
  items->setText("Insert");
  items->setPopupMode(QToolButton::InstantPopup);
  item_menu_ = new QMenu(items);
  item_menu_->setObjectName("PMItem");
  items->setMenu(item_menu_);
  // Runs before each opening. The property dialog gets the style set in force, and in a plain text
  // the entries are switched by NotEditArea, which ABreakManage sets from the caret. In a template
  // they are not touched.
  connect(item_menu_, &QMenu::aboutToShow, this, [this] {
    if (TFAddObjectsToRich* d = tools_.PropertyDialog ? tools_.PropertyDialog() : nullptr) d->StyleId = CssTab();
    if (!tmpl_) EnableMenu(*item_menu_, !NotEditArea, 3);
  });
  lower_->addWidget(items);
  auto* table = new QToolButton;
  table->setObjectName("TBTable");
  table->setText("Table");
  table->setPopupMode(QToolButton::InstantPopup);
  table_menu_ = new QMenu(table);
  table_menu_->setObjectName("PMTable");
  table->setMenu(table_menu_);
  connect(table_menu_, &QMenu::aboutToShow, this, [this] {
    if (TFAddObjectsToRich* d = tools_.PropertyDialog ? tools_.PropertyDialog() : nullptr) d->StyleId = CssTab();
    if (!tmpl_) EnableMenu(*table_menu_, !NotEditArea, 3);
  });
  lower_->addWidget(table);
  clear_link_ = make("AClearHtmlLink", "Clear Html Link", [this] { AClearHtmlLink(); });
  lower_->addAction(clear_link_);
  // Goes on no bar: FillTableMenu puts it into the Table menu.
  table_tech_ = make("ATableTech", "Expanded Mode", [this] { ATableTech(); });
  table_tech_->setCheckable(true);
  lower_->addSeparator();
  lower_->addWidget(new QLabel("Format:"));
  lower_->addWidget(format_);
  lower_->addWidget(new QLabel("Paragraph Style:"));
  lower_->addWidget(para_style_);
  lower_->addWidget(new QLabel("Item Style:"));
  lower_->addWidget(css_style_);
}

// Rebuilds the Insert menu from the module's commands; without them it stays empty. In the name
// lists "-" makes a separator, and a name without an action is left out.
void TFrObjectText::FillItemMenu() {
  item_menu_->clear();
  const TXnQActionBinding* m = tools_.ModuleQActions;
  if (m == nullptr) return;
  auto add = [m](QMenu& menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (std::string_view(name) == "-") {
        menu.addSeparator();
      } else if (QAction* a = m->Action(name)) {
        menu.addAction(a);
      }
    }
  };
  add(*item_menu_, {"AAddAnchor", "AAddHorizontalRule", "AInsertSymbol", "-", "AAddObjText", "AAddObjImage"});
  add(*item_menu_->addMenu("Embeded Objects"), {"AAddShockwaveFlash"});
  add(*item_menu_, {"AAddHtmlLink"});
  add(*item_menu_->addMenu("Search Objects"), {"AAddObjectSearch", "AAddObjectSearchResult"});
  add(*item_menu_->addMenu("Html Form"),
      {"AAddFieldText", "AAddFieldHidden", "AAddFieldTextarea", "AAddFieldCheckbox", "AAddFieldRadio",
       "AAddFieldList", "AAddFieldMenu", "AAddFieldImage", "AAddFieldFile", "AAddFieldButton"});
  add(*item_menu_->addMenu("Galleries"), {"AAddGallery", "AAddAnnonce", "AAddContainer"});
  add(*item_menu_->addMenu("Site Visitor Objects"), {"AAddCurrentVisitor", "AAddLogout", "AAddUserProfile"});
  QMenu* misc = item_menu_->addMenu("Miscellaneous");
  add(*misc, {"AAddHtmlMenu", "AAddVirtualPath", "AAddHtmlCode", "AAddCounter"});
  add(*misc->addMenu("Votes"), {"AAddVotes", "AAddVotesResult"});
  add(*misc, {"AAddNavigation", "AAddQueryField"});
  // Edit areas are offered only while a template is edited.
  if (tmpl_) add(*item_menu_, {"-", "AAddEditArea"});
}

// Built like the Insert menu but from the editor's commands, with two additions: the frame's own
// Expanded Mode and the module's cell view.
void TFrObjectText::FillTableMenu() {
  table_menu_->clear();
  const TXnQActionBinding* e = tools_.EditorQActions;
  if (e == nullptr) return;
  auto add = [e](QMenu& menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (std::string_view(name) == "-") {
        menu.addSeparator();
      } else if (QAction* a = e->Action(name)) {
        menu.addAction(a);
      }
    }
  };
  add(*table_menu_, {"XnActionInsertTable1"});
  QMenu* insert = table_menu_->addMenu("Insert");
  add(*insert->addMenu("Row"), {"XNActionTableInsertRowsAbove1", "XNActionTableInsertRowsBelow1"});
  add(*insert->addMenu("Column"), {"XNActionTableInsertColLeft1", "XNActionTableInsertColRight1"});
  add(*table_menu_->addMenu("Delete"), {"XNActionTableDeleteRows1", "XNActionTableDeleteCols1",
                                        "XNActionTableDeleteTable1"});
  add(*table_menu_->addMenu("Select"), {"XNActionTableSelectTable1", "XNActionTableSelectRows1",
                                        "XNActionTableSelectCols1", "XNActionTableSelectCell1"});
  add(*table_menu_->addMenu("Align"), {"XNActionTableCellVAlignTop1", "XNActionTableCellVAlignMiddle1",
                                       "XNActionTableCellVAlignBottom1", "XNActionTableCellVAlignDefault1"});
  add(*table_menu_->addMenu("Border"),
      {"XNActionTableCellLeftBorder1", "XNActionTableCellRightBorder1", "XNActionTableCellTopBorder1",
       "XNActionTableCellBottomBorder1", "XNActionTableCellAllBorders1", "XNActionTableCellNoBorders1"});
  add(*table_menu_, {"-", "XNActionTableSplitCells1", "XNActionTableMergeCells1", "-", "XNActionTableProperties1",
                     "XnActionCellProperties1", "XNActionTableGrid1"});
  table_menu_->addAction(table_tech_);
  if (tools_.ModuleQActions != nullptr) {
    if (QAction* view = tools_.ModuleQActions->Action("ATableCellView")) {
      table_menu_->addSeparator();
      table_menu_->addAction(view);
    }
  }
}

// Switches a menu's entries down to the given depth. The argument can only take away: with true, a
// command that is not usable stays off. The commands are updated first, so that Usable answers for
// the present state.
void TFrObjectText::EnableMenu(QMenu& menu, bool enabled, int depth) {
  // A leaf is a shared command: on again it shows its command's own state.
  if (tools_.Actions != nullptr) tools_.Actions->UpdateAll();
  // Table entries are looked up in the editor's list first; what is not found there is sought in
  // the data module's.
  TXnActionList* commands = &menu == table_menu_ && tools_.Actions != nullptr ? &tools_.Actions->AM() : &dm_.AM;
  ForEntries(menu, depth, [&](QAction& a) {
    // This command keeps its own state, inside an edit area or outside.
    if (a.objectName() == "ATableCellView") return;
    // A submenu or an unnamed entry has no command to ask.
    if (a.menu() != nullptr || a.objectName().isEmpty()) {
      a.setEnabled(enabled);
      return;
    }
    const TXnAction* command = commands->Find(FromQString(a.objectName()));
    if (command == nullptr) command = dm_.AM.Find(FromQString(a.objectName()));
    a.setEnabled(enabled && (command == nullptr || command->Usable()));
  });
}

// --- Recipe ----------------------------------------------------------------------------------

void TFrObjectText::SetObjectId(int id) {
  // The id has three holders that must agree: the frame for loads and links, the manager for the
  // save, and the dialogs' exclusion.
  currObjText = id;
  manager_.ObjectId = id;
  dm_.Dialogs.ExcludeObjectId = id;
}

// The class lists are not filled here but in ASelectCSS, which Init calls, so this has to come
// before Init.
void TFrObjectText::SetStyle(int css_id, const std::string& css_name) {
  IndexStyle = css_id;
  css_name_->setText(ToQString(css_name));
}

void TFrObjectText::SetFormatFirst() { format_->setCurrentIndex(0); }

// Puts an empty document in place and makes the current values equal to the stored ones, so that
// Changed has nothing to report. It reads IndexStyle and sets hooks on the tools, so SetStyle and
// Bind belong before it.
void TFrObjectText::Init() {
  // Holds IsModified back while the editor is being filled.
  filling_ = true;
  CurrTemplateId = 0;
  ASelectCSS();
  name_->clear();
  LastName.clear();
  const std::string empty = "<layout 1=\"0\" 2=\"0\" 3=\"0\" 4=\"0\" 5=\"0\" 6=\"0\" 7=\"0\" 8=\"0\"></layout>";
  edit_->Clear();
  edit_->LoadXNFFromString(empty, CssTab(), currObjText, TableTech);
  // The empty document's zero record only clears the template: a text
  // without a record of its own shows the view's margins, as it will after
  // a save and a reload.
  edit_->XNData().ResetLayoutInfo();
  edit_->Format();
  // From here on edit_->Modified(), which Changed asks, tells of the user's edits and not of this
  // fill.
  edit_->DataCleared();
  currBackgroundId = LastBackgroundId = edit_->XNData().Background.PictIndex();
  ShowBackground();
  HtmlAction = HtmlActionM = 0;
  HtmlTarget = HtmlTargetM = HtmlEncoder = HtmlEncoderM = HtmlMethod = HtmlMethodM = "";
  IsHtmlForm = IsHtmlFormM = false;
  SetHooks(true);
  filling_ = false;
}

// Lends this frame's dialogs to the shared editor actions, or takes them back. hooks_set_ guards
// the handlers put aside: switching on twice must not keep this frame's own lambdas as the
// program's, and switching off twice must not install empty ones.
void TFrObjectText::SetHooks(bool on) {
  if (tools_.Actions == nullptr) return;
  TXnEditorActions& a = *tools_.Actions;
  if (!on) {
    if (!hooks_set_) return;
    a.OnItemPropertyForm = nullptr;
    a.OnHyperlinkForm = nullptr;
    a.OnTableProperties = std::move(program_table_);
    a.OnCellProperties = std::move(program_cell_);
    // A moved-from std::function is in an unspecified state, so both are emptied explicitly; the
    // property functions test them before calling.
    program_table_ = nullptr;
    program_cell_ = nullptr;
    hooks_set_ = false;
    return;
  }
  if (!hooks_set_) {
    // The program's table commands stay what they are; this frame only
    // hands them its style set.
    program_table_ = a.OnTableProperties;
    program_cell_ = a.OnCellProperties;
  }
  hooks_set_ = true;
  a.XNA.DefaultControl = edit_;
  a.OnItemPropertyForm = [this](TCustomXNItemInfo* item, TCustomXnVellumEdit* editor) {
    DoItemPropertyForm(item, editor);
  };
  // Only pages the property dialog has: the others keep their commands off.
  TFAddObjectsToRich* d = tools_.PropertyDialog ? tools_.PropertyDialog() : nullptr;
  // A page counts as present when there is a dialog and PageMissing has nothing to say about it.
  // This is asked again at each switching on, not only at the first.
  auto live = [d](int page) { return d != nullptr && d->PageMissing(page).empty(); };
  a.OnHyperlinkForm = nullptr;
  a.OnTableProperties = nullptr;
  a.OnCellProperties = nullptr;
  if (live(xnpoHyperlink)) {
    a.OnHyperlinkForm = [this](const TXnHtmlLink* link, TCustomXnVellumEdit* editor) { DoHtmlLinkForm(link, editor); };
  }
  // Needs the program's handler as well, because DoTablePropertyForm ends by calling it. The cell
  // hook follows the same rule.
  if (live(xnpoTable) && program_table_) {
    a.OnTableProperties = [this](TCustomXnVellumEdit* editor, int item_no, TXNTableItemInfo* table) {
      DoTablePropertyForm(editor, item_no, table);
    };
  }
  if (live(xnpoTableCell) && program_cell_) {
    a.OnCellProperties = [this](TCustomXnVellumEdit* editor, int item_no, TXNTableItemInfo* table) {
      DoCellPropertyForm(editor, item_no, table);
    };
  }
}

void TFrObjectText::SetReadFailed(bool failed) {
  load_failed_ = failed;
  EnableWriters();
  if (failed) TellLoadFailed(dm_);
}

void TFrObjectText::EnableWriters() {
  // ASaveToBase checks the flag too, since it can be called without this action.
  save_->setEnabled(!load_failed_);
  // The chooser's Apply writes the text's style link and new versions of
  // its pages: nothing of a text that was not read.
  if (css_choice_ != nullptr) css_choice_->setEnabled(!load_failed_ && dm_.AM.Get("ACssStyleChoice").Usable());
}

// Loads the text SetObjectId named. A stored document goes through ToForm and OnToForm to
// InitAnLoad; a plain text without one gets InitAnLoad with null, and a template without one keeps
// the document it has. ASetTemplate runs this again, with ApplyTemplate set, to read the text into
// a new template.
void TFrObjectText::AGetDataFromBase() {
  // A long text is read in many parts: one connection serves them all.
  TXnRunBurst burst(dm_.XnRun);
  filling_ = true;
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  // No single read is checked; the load is judged by whether the count of failures grew. With 7
  // before and 8 after, some read failed and saving is blocked.
  const uint64_t failures = TXnRun::FailureCount();
  manager_.GetDataFromBase(currObjText);
  // The languages of the pages that show the text, as placed now.
  reached_ = tmpl_ ? std::vector<TXnFieldLanguage>{} : dm_.Languages.LinkLanguages(currObjText, {"textpage"});
  name_->setText(ToQString(manager_.ObjectName()));
  LastName = manager_.ObjectName();
  if (manager_.BlobExist()) {
    manager_.ToForm();
  } else if (!tmpl_) {
    InitAnLoad(nullptr);
  }
  load_failed_ = TXnRun::FailureCount() != failures;
  EnableWriters();
  filling_ = false;
  dm_.XnModifWarn.SetModif(modif_index_, false);
  // The caret has a new place after the fill, so the combos and NotEditArea are set for it.
  ABreakManage();
  if (load_failed_) TellLoadFailed(dm_);
}

// The line stays until a save hides it or another refusal replaces its words.
void TFrObjectText::TellRefused(const std::string& why) {
  QApplication::beep();
  notice_->setText(ToQString(why));
  notice_->show();
}

// Takes a stored document, or null when there is none, into the frame. It settles the template
// first, then writes the links for what is stored, then takes the form settings, and fills the
// editor last, because the layout inside the text may have been rewritten on the way.
void TFrObjectText::InitAnLoad(const std::string* stored) {
  std::string text = stored != nullptr ? *stored : std::string();
  // Attribute 8 of the layout is the id of the text's template, 0 for none.
  const int stored_template = tmpl_ ? 0 : LayoutAttr(text, "8");
  if (!tmpl_) {
    if (!ApplyTemplate) {
      CurrTemplateId = stored_template;
    } else {
      // The stored text takes the new template: its geometry is kept, its
      // form settings go.
      std::string keep;
      // This is a view into text, so its values are copied into keep before the erase below makes
      // it invalid.
      const std::string_view old_layout = FirstElement(text, "layout");
      const XnfElement old(old_layout);
      // A missing or empty value becomes 0. A layout holding only 1="20" gives 1="20", 2="0" and
      // so on up to 7="0", and after that 8 with the new template's id.
      for (int i = 1; i <= 7; ++i) {
        const std::string n = std::to_string(i);
        const std::string v = old_layout.empty() ? std::string() : old.Text(n);
        keep += " " + n + "=\"" + (v.empty() ? "0" : v) + "\"";
      }
      if (!old_layout.empty()) {
        const size_t at = text.find(old_layout);
        text.erase(at, old_layout.size());
      }
      text += "<layout" + keep + " 8=\"" + std::to_string(CurrTemplateId) + "\"></layout>";
    }
  }
  // The links follow what is stored: a template or form not saved yet is
  // not what publishing reads.
  if (stored != nullptr || !tmpl_) {
    // Read from the stored string and not from text, whose layout may have just been replaced.
    const std::string_view layout = FirstElement(stored != nullptr ? std::string_view(*stored) : std::string_view(),
                                                 "layout");
    const XnfElement l(layout);
    WriteLinks(stored_template, layout.empty() ? 0 : l.Integer("9", 0));
  }
  // Looked up again after the rewrite. On a change of template the new layout has no attributes 9
  // to 13, so the form settings below come out empty.
  const std::string_view layout = FirstElement(text, "layout");
  const XnfElement l(layout);
  HtmlAction = HtmlActionM = layout.empty() ? 0 : l.Integer("9", 0);
  // The layout's texts are written as they are: a "+" or "%" is itself.
  HtmlTarget = HtmlTargetM = layout.empty() ? "" : l.Text("10");
  HtmlEncoder = HtmlEncoderM = layout.empty() ? "" : l.Text("11");
  HtmlMethod = HtmlMethodM = layout.empty() ? "" : l.Text("12");
  // The presence of attribute 13 alone makes the text a form, whatever its value.
  IsHtmlForm = IsHtmlFormM = !layout.empty() && l.Raw("13").has_value();

  edit_->Clear();
  edit_->LoadXNFFromString(text, CssTab(), currObjText, TableTech);
  edit_->Format();
  edit_->DataCleared();
  currBackgroundId = LastBackgroundId = edit_->XNData().Background.PictIndex();
  ShowBackground();
}

// Brings the link rows in line with two ids: an id sets its row and 0 deletes it. The parameter
// tmpl is a template's id, while the member tmpl_ says that this text is itself a template and so
// has no such row. A text without an id yet has nothing to link.
void TFrObjectText::WriteLinks(int tmpl, int action) {
  if (currObjText <= 0) return;
  if (!tmpl_) {
    if (tmpl != 0) {
      dm_.XnUsed.SetUsed("tmpltext", tmpl, currObjText);
    } else {
      dm_.XnUsed.DeleteUsed("tmpltext", currObjText);
    }
  }
  if (action != 0) {
    dm_.XnUsed.SetUsed("actiontext", action, currObjText);
  } else {
    dm_.XnUsed.DeleteUsed("actiontext", currObjText);
  }
}

// Writes the new links under staged labels, beside the ones in force, and names the plain labels
// in manager_.Links for the save that follows. Links staged by an earlier attempt are cleared
// first. After the first error the remaining steps are skipped and the result is false.
bool TFrObjectText::StageLinks(int tmpl, int action) {
  manager_.Links = {"used", "did", tmpl_ ? std::vector<std::string>{"actiontext"}
                                         : std::vector<std::string>{"tmpltext", "actiontext"}};
  TXnRun& run = dm_.XnRun;
  // Cleared so that the errors checked below belong to this staging and not to an earlier query.
  run.ClearLastError();
  dm_.XnBlobDataExchange.ClearAsideLinks(manager_.Links, currObjText);
  if (!tmpl_ && tmpl != 0 && run.LastError().empty())
    dm_.XnUsed.SetUsed(TXnBlobDataExchange::StagedLabel("tmpltext"), tmpl, currObjText);
  if (action != 0 && run.LastError().empty())
    dm_.XnUsed.SetUsed(TXnBlobDataExchange::StagedLabel("actiontext"), action, currObjText);
  return run.LastError().empty();
}

void TFrObjectText::ShowBackground() {
  // Without a background there is no picture to fetch.
  if (currBackgroundId <= 0) return;
  VellumBackground view(*edit_, dm_);
  dm_.Pictures.SetBackgroundToVellum(currBackgroundId, view);
}

// Called with the document's layout record. On a save it puts in the frame's template and form
// settings, which the editor does not hold; when a template is loaded it marks the record as one.
// In the other cases the record passes unchanged.
void TFrObjectText::OnLayout(TXNLayoutInfo& layout, TXnDataSaveMode mode) {
  if (mode == xndsmSaveToBase) {
    if (!tmpl_) layout.TemplateIndex = CurrTemplateId;
    layout.HtmlFormAction = HtmlAction;
    layout.HtmlFormTarget = HtmlTarget;
    layout.HtmlFormEncode = HtmlEncoder;
    layout.HtmlFormMethod = HtmlMethod;
    layout.IsHtmlForm = IsHtmlForm;
  } else if (mode == xndsmLoadFromBase && tmpl_) {
    layout.IsTextTemplate = true;
  }
}

// Gives the value to store. While editing, the background id is kept by the frame and enters the
// document here. A text under a template is cut down to its edit areas; a template, or a text
// without one, is stored whole.
std::string TFrObjectText::CollectValue() {
  edit_->XNData().Background.SetPictIndex(currBackgroundId);
  std::string xnf;
  edit_->SaveXNFToStream(xnf, false);
  if (tmpl_ || CurrTemplateId < 1) return xnf;
  return XnTemplateTextValue(xnf);
}

// Compares each setting with its stored value and asks the editor about the text itself. The
// template id is not compared: ASetTemplate reports that change through edit_->Change().
bool TFrObjectText::Changed() {
  return currBackgroundId != LastBackgroundId || FromQString(name_->text()) != LastName || HtmlAction != HtmlActionM ||
         HtmlTarget != HtmlTargetM || HtmlEncoder != HtmlEncoderM || HtmlMethod != HtmlMethodM ||
         IsHtmlForm != IsHtmlFormM || edit_->Modified();
}

// Works both ways: a name typed back to its stored form takes the mark off again if nothing else
// differs.
void TFrObjectText::IsModified() {
  if (filling_) return;
  dm_.XnModifWarn.SetModif(modif_index_, Changed());
}

// Refuses first, then collects the value, stages the links, writes, and only then takes the
// current values as the stored ones. After a failed write Changed therefore still sees the edits.
void TFrObjectText::ASaveToBase() {
  if (load_failed_ || manager_.ObjectId <= 0 || RefuseUnfitName(dm_, *name_) || RefuseUnstorableText(dm_, *this))
    return;
  // A text loaded and left alone is not written again, whatever its stored
  // form; a new one is written once.
  if (manager_.BlobExist() && !Changed()) {
    dm_.XnModifWarn.SetModif(modif_index_, false);
    return;
  }
  // Reaches CollectValue through OnFromForm.
  manager_.FromForm();
  // The frame's one value is the document: a refused one leaves the user in
  // the text, to change what the warning names.
  if (const std::string why = manager_.UnstorableText(); !why.empty()) {
    if (dm_.Context.Prompt != nullptr) dm_.Context.Prompt->MessageBox(why, "Warning!", kMbOk | kMbIconWarning);
    edit_->setFocus();
    return;
  }
  notice_->hide();  // what it told of is not in the text saved
  dm_.XnModifWarn.SetModif(modif_index_, false);
  // When the manager has nothing to write, no links are staged either.
  if (!manager_.IsModif()) return;
  // A long text is written in many parts: one connection serves them all.
  TXnRunBurst burst(dm_.XnRun);
  // The exchange object is shared, and the picture frame sets another index in it, so the index is
  // set again before the write.
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  // The links publishing reads name what is stored: they are switched in
  // with the text.
  if (!StageLinks(tmpl_ ? 0 : CurrTemplateId, HtmlAction)) {
    // The mark was taken off above, but nothing of the text has been written yet.
    dm_.XnModifWarn.SetModif(modif_index_, true);
    TellSaveFailed(dm_);
    return;
  }
  if (!manager_.SetDataToBase()) {
    TellSaveFailed(dm_, manager_.LastError());
    return;
  }
  HtmlActionM = HtmlAction;
  HtmlTargetM = HtmlTarget;
  HtmlEncoderM = HtmlEncoder;
  HtmlMethodM = HtmlMethod;
  IsHtmlFormM = IsHtmlForm;
  LastBackgroundId = currBackgroundId;
  LastName = manager_.ObjectName();
  edit_->DataCleared();
}

// The hooks come off first, so that a shared command cannot open this frame's dialogs on a
// document being emptied.
void TFrObjectText::ClearDocument() {
  SetHooks(false);
  edit_->Clear();
}

// --- Styles ----------------------------------------------------------------------------------

void TFrObjectText::ASelectCSS() {
  if (IndexStyle <= 0) return;
  const TXnRows row =
      SelectRows(dm_.XnRun, "select name from rtree where id = " + std::to_string(IndexStyle));
  if (!row.empty()) css_name_->setText(ToQString(row[0][0]));
  dm_.XnBlobDataExchange.SetParamsFromIndex(2);
  const std::string parts = dm_.XnBlobDataExchange.GetBlobData(IndexStyle, "htmobjcss");
  if (parts.empty()) return;
  const std::string css = dm_.XnTagUtils.GetTagData(parts, "css", 1, false);
  QStringList classes{kNoStyle};
  if (!css.empty()) {
    // A damaged count names no more entries than the stored text can hold.
    const int count = std::min(StringToInt(dm_.XnTagUtils.GetTagAttr(css, "css", 1, "count")),
                               static_cast<int>(css.size()));
    // The selectors are the attributes c0, c1 and so on. Only those starting with a dot are
    // classes, listed without it: ".note" becomes "note", while "p" is passed over.
    for (int i = 0; i < count; ++i) {
      const std::string selector = dm_.XnTagUtils.GetTagAttr(css, "css", 1, "c" + std::to_string(i));
      if (!selector.empty() && selector.front() == '.') classes << ToQString(selector.substr(1));
    }
  }
  for (QComboBox* combo : {css_style_, para_style_}) {
    combo->clear();
    combo->addItems(classes);
    combo->setCurrentIndex(0);
  }
}

void TFrObjectText::ACssChoice() {
  if (load_failed_) return;
  if (dm_.Dialogs.OpenDialog) dm_.Dialogs.OpenDialog("TFCSSChoice");
  // The chooser wrote the text's link: the sheet follows it.
  std::string name;
  // OpenDialog hands nothing back here, so the style set's id and name are asked for again. The
  // class lists follow from the id, and the editor is restyled last.
  IndexStyle = dm_.Css.ResolveTextStyle(currObjText, name);
  css_name_->setText(ToQString(name));
  ASelectCSS();
  edit_->Restyle(CssTab(), true);
}

std::string TFrObjectText::ChosenClass(const QComboBox& combo) const {
  const std::string c = FromQString(combo.currentText());
  return c == kNoStyle ? std::string() : c;
}

namespace {
// A class the list does not have is shown as no style; the text itself is not changed by that.
void ShowClass(QComboBox& combo, const std::string& css_class) {
  const int index = css_class.empty() ? 0 : combo.findText(ToQString(css_class));
  combo.setCurrentIndex(index < 0 ? 0 : index);
}
}  // namespace

void TFrObjectText::ACurParaStyleChange() {
  TCustomXnVellumEdit* ed = edit_->GetTopLevelEditor();
  const TCustomXNItemInfo* item = ed->GetCurrentItem();
  if (item == nullptr) return;
  const int format = static_cast<int>(item->FFieldStyle.FStyleParaFormat);
  // The combo has nine entries, 0 to 8, so a format of 9 or a negative one is shown as the first
  // entry.
  format_->setCurrentIndex(format >= 0 && format < format_->count() ? format : 0);
  ShowClass(*para_style_, item->FFieldStyle.FStyleParaClass);
}

void TFrObjectText::ACurTextStyleChange() {
  const TCustomXNItemInfo* item = edit_->GetTopLevelEditor()->GetCurrentItem();
  if (item == nullptr) return;
  ShowClass(*css_style_, item->FFieldStyle.FStyleClassName);
}

// Runs at each caret move and after a load. It sets NotEditArea, which the Insert and Table menus
// read when they open, and switches the three combos. On a break, a table or a protected item all
// three go off; elsewhere the paragraph combos also depend on the ends of the paragraph.
void TFrObjectText::ABreakManage() {
  TCustomXnVellumEdit* ed = edit_->GetTopLevelEditor();
  const TCustomXNItemInfo* item = ed->GetCurrentItem();
  if (item == nullptr) {
    // With no item at the caret, the menus behave as they do outside an edit area.
    NotEditArea = true;
    return;
  }
  ACurParaStyleChange();
  NotEditArea = !ed->IsCurrentEditArea();
  const int style = item->FStyleNo;
  if (style == kXnStyleBreak || style == kXnStyleTable || item->FItemProtected) {
    for (QComboBox* c : {format_, para_style_, css_style_}) {
      c->setEnabled(false);
      c->setCurrentIndex(0);
    }
    return;
  }
  css_style_->setEnabled(true);
  const int no = ed->GetCurItemNo();
  int first = no, last = no;
  // Widens the caret's item to its paragraph: item 7 in a paragraph of items 5 to 9 gives 5 and 9.
  // A protected item at either end locks the paragraph's format and style.
  ed->EditData().ExpandToPara(no, no, first, last);
  const bool locked = ed->EditData().GetItem(first)->FItemProtected || ed->EditData().GetItem(last)->FItemProtected;
  format_->setEnabled(!locked);
  para_style_->setEnabled(!locked);
  ACurTextStyleChange();
}

// Format and paragraph class are applied in one call, so both combos lead to the same method.
void TFrObjectText::OnFormat() { OnParaStyle(); }

void TFrObjectText::OnParaStyle() {
  TCustomXnVellumEdit* ed = edit_->GetTopLevelEditor();
  // The index is the enum's value, which is why the entries keep that order; no choice (-1) counts
  // as 0.
  TXNParaFormat format = static_cast<TXNParaFormat>(format_->currentIndex() < 0 ? 0 : format_->currentIndex());
  if (format == xnprfNone) {
    // A paragraph that is not the first and follows no table is a <P>: the
    // body format would merge it into the one before in HTML.
    const int no = ed->GetCurItemNo();
    if (no >= 0) {
      int first = no, last = no;
      ed->EditData().ExpandToPara(no, no, first, last);
      const bool first_para = first == 0;
      if (!first_para && !ed->EditData().IsParaMarker(no) && !ed->EditData().IsPrevTableViewer(first)) {
        format = xnprfP;
        format_->setCurrentIndex(static_cast<int>(xnprfP));
      }
    }
  }
  ed->ApplyTextPara(CssTab(), format, ChosenClass(*para_style_));
  IsModified();
}

void TFrObjectText::OnCssStyle() {
  TCustomXnVellumEdit* ed = edit_->GetTopLevelEditor();
  // Without a selection the text stays as it is, but the choice still counts: Dialogs.LinkClass
  // and the link dialog take it as the class of a link.
  if (!ed->SelectionExists()) return;
  // The cast picks the overload, as a bare nullptr would fit both the link and the item pointer.
  ed->ApplyCssTextStyle(CssTab(), ChosenClass(*css_style_), static_cast<const TXnHtmlLink*>(nullptr));
  IsModified();
}

// Takes links off the selection by applying an empty one through the same call that sets a class:
// a template gets an anchor made from an empty string, a plain text a TXnHtmlLink with nothing
// set. The class in the combo is applied along with it.
void TFrObjectText::AClearHtmlLink() {
  TCustomXnVellumEdit* ed = edit_->GetTopLevelEditor();
  if (!ed->SelectionExists()) return;
  if (tmpl_) {
    const std::unique_ptr<TXNDBAnchorInfo> anchor = TXNDBAnchorInfo::CreateEx(&ed->EditData(), "");
    ed->ApplyCssTextStyle(CssTab(), ChosenClass(*css_style_), static_cast<const TCustomXNItemInfo*>(anchor.get()));
  } else {
    TXnHtmlLink none;
    ed->ApplyCssTextStyle(CssTab(), ChosenClass(*css_style_), &none);
  }
  edit_->Restyle(CssTab(), true);
  IsModified();
}

void TFrObjectText::ATableTech() {
  TableTech = !TableTech;
  // A click has already flipped the tick; setting it again keeps it right when the method is
  // called from code.
  table_tech_->setChecked(TableTech);
  ARefreshFromCache();
}

void TFrObjectText::ARefreshFromCache() { edit_->RefreshFromCache(CssTab(), currObjText, true, TableTech); }

// --- Template choice -------------------------------------------------------------------------

void TFrObjectText::SetTemplatePicker(TemplatePicker pick) {
  pick_template_ = std::move(pick);
  if (set_template_ != nullptr) set_template_->setEnabled(static_cast<bool>(pick_template_));
}

// Three cases by the old and the new id. From 0 to 5 the stored text is read again into the
// template, and unsaved edits are lost. From 5 to 8 only the id changes, to go out with the next
// save. From 5 to 0 the document is loaded again from its own text. Refusing the question puts the
// old id back.
void TFrObjectText::ASetTemplate() {
  if (tmpl_ || !pick_template_) return;
  const int before = CurrTemplateId;
  const int chosen = pick_template_(CurrTemplateId, CssTab());
  if (chosen == before) return;
  TXnPromptService* prompt = dm_.Context.Prompt;
  // Without a prompt service the answer counts as No, so nothing is dropped unasked.
  auto ask = [prompt](const std::string& text) {
    return prompt != nullptr && prompt->MessageBox(text, "Warning!", kMbYesNo | kMbIconWarning) == kIdYes;
  };
  CurrTemplateId = chosen;
  if (before == 0) {
    if (!ask("You really want to use the Template?\nAll current given in this object will are lost! CONTINUE?")) {
      CurrTemplateId = before;
      return;
    }
    // Makes InitAnLoad write the chosen id into the layout instead of taking the stored one. It
    // has to go off right after, or later loads would do the same.
    ApplyTemplate = true;
    AGetDataFromBase();
    ApplyTemplate = false;
    // The load has just taken the modified mark off, but the new template is not stored yet.
    edit_->Change();
  } else if (chosen != 0) {
    if (!ask("You really want to change the current template on another?\nIf in the other template not will "
             "\"Edit Area\" with name, which there is in the current,\nsuch block will is lost! CONTINUE?")) {
      CurrTemplateId = before;
      return;
    }
    edit_->Change();
  } else {
    if (!ask("You really want to delete the Template?\nThis operation is removed all \"Edit Area\" objects in this "
             "\"Text\".\nCONTINUE?")) {
      CurrTemplateId = before;
      return;
    }
    // The document is read back from its own text without a template: the
    // reader keeps every item and drops the area markers, which are no
    // items of a plain text.
    std::string xnf;
    edit_->SaveXNFToStream(xnf, false);
    edit_->Clear();
    edit_->LoadXNFFromString(xnf, CssTab(), currObjText, TableTech);
    edit_->Format();
    edit_->Change();
  }
}

// --- Background and form settings --------------------------------------------------------

void TFrObjectText::ASetBackground() {
  const int chosen = TFBackground::Pick(dm_, currBackgroundId > 0 ? currBackgroundId : -1, this);
  // "None" for a text that had none leaves it as it was.
  if (chosen > 0 || currBackgroundId > 0) {
    // Kept by the frame for now: Changed compares it with LastBackgroundId, and CollectValue puts
    // it into the document at the save.
    currBackgroundId = chosen;
    VellumBackground view(*edit_, dm_);
    dm_.Pictures.SetBackgroundToVellum(currBackgroundId > 0 ? currBackgroundId : -1, view);
    edit_->Invalidate();
  }
  IsModified();
}

void TFrObjectText::AGetHtmlForm() {
  // The dialog works on a copy, so a cancelled edit leaves the settings as they were.
  TXnHtmlFormParams params{HtmlAction, HtmlTarget, HtmlEncoder, HtmlMethod, IsHtmlForm};
  if (TFHtmlFormParam::Edit(dm_, params, this)) {
    HtmlAction = params.HtmlAction;
    HtmlTarget = params.HtmlTarget;
    HtmlEncoder = params.HtmlEncoder;
    HtmlMethod = params.HtmlMethod;
    IsHtmlForm = params.IsHtmlForm;
  }
  IsModified();
}

// --- Property dialog -------------------------------------------------------------------------

void TFrObjectText::DoItemPropertyForm(TCustomXNItemInfo* item, TCustomXnVellumEdit* editor) {
  if (item == nullptr || editor == nullptr) return;
  // A special character has a dialog of its own; the other items go to the shared property dialog.
  if (item->FStyleNo == kXnStyleCharacter) {
    const auto* character = dynamic_cast<const TXnHtmlCharacterInfo*>(item);
    if (character != nullptr && TFSpecialCharacter::Modify(dm_, *editor, *character, this)) edit_->Change();
    return;
  }
  TFAddObjectsToRich* d = tools_.PropertyDialog ? tools_.PropertyDialog() : nullptr;
  if (d == nullptr) return;
  d->StyleId = CssTab();
  d->SetExcludeObject(currObjText);
  // An item the dialog does not take is answered with a beep, and the dialog is not opened.
  if (!d->SetItem(editor, item)) {
    QApplication::beep();
    return;
  }
  d->ShowModal();
  // Stays false unless GetPressed sets it, so a dismissed dialog does not mark the text as
  // changed.
  bool ok = false;
  d->GetPressed(ok);
  if (ok) edit_->Change();
}

void TFrObjectText::DoHtmlLinkForm(const TXnHtmlLink* link, TCustomXnVellumEdit* editor) {
  TFAddObjectsToRich* d = tools_.PropertyDialog ? tools_.PropertyDialog() : nullptr;
  if (d == nullptr) return;
  // The link goes where the caret is: in a table cell, the cell's editor.
  TCustomXnVellumEdit* ed = (editor != nullptr ? editor : edit_)->GetTopLevelEditor();
  // The link passed in belongs to the editor passed in. When the caret is in a cell, the link of
  // the cell's current item is used instead, or none if there is no item.
  if (ed != editor) {
    const TCustomXNItemInfo* item = ed->GetCurrentItem();
    link = item == nullptr ? nullptr : item->GetHtmlLink();
  }
  d->StyleId = CssTab();
  d->SetLinkClass(ChosenClass(*css_style_));
  // A link object that is not linked is passed as null, the same as no link.
  if (!d->SetHtmlLink(ed, link != nullptr && link->IsLinked() ? link : nullptr)) return;
  d->ShowModal();
  bool ok = false;
  d->GetPressed(ok);
  // Reported on the outer editor even when a cell's editor was changed, because the frame listens
  // to the outer one.
  if (ok) edit_->Change();
}

// Gives the property dialog the style set in force, then leaves the work to the program's handler
// that SetHooks put aside.
void TFrObjectText::DoTablePropertyForm(TCustomXnVellumEdit* editor, int item_no, TXNTableItemInfo* table) {
  if (TFAddObjectsToRich* d = tools_.PropertyDialog ? tools_.PropertyDialog() : nullptr) d->StyleId = CssTab();
  if (program_table_) program_table_(editor, item_no, table);
}

// The same for a cell, with the cell handler put aside.
void TFrObjectText::DoCellPropertyForm(TCustomXnVellumEdit* editor, int item_no, TXNTableItemInfo* table) {
  if (TFAddObjectsToRich* d = tools_.PropertyDialog ? tools_.PropertyDialog() : nullptr) d->StyleId = CssTab();
  if (program_cell_) program_cell_(editor, item_no, table);
}

}  // namespace lumen
