/*
 * Runs the modal property dialog that inserts an object into the rich text or changes an existing
 * one, with one page per object kind. An entry call such as SetItem chooses the page and loads the
 * item; showing the dialog then either keeps that load or, for an insertion, resets the page to
 * its defaults. Changes on a page lead to CheckOk, which sets the status line and the OK button.
 * AOk moves the sections into the data module's shared working components, and CommitPage passes
 * those to the editor. Both ways out clear the page and return the dialog to insertion mode.
 */
#include "editor/objects/properties/dialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>
#include <exception>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/media.h"
#include "editor/objects/properties/refs.h"
#include "editor/objects/properties/sections.h"
#include "editor/objects/properties/css_table_choice.h"
#include "editor/objects/properties/link.h"
#include "editor/objects/properties/tables.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/xn_panel.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "editor/core/base/run_rows.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "editor/ui/qt_window_geometry.h"
#include "editor/ui/rich_editor.h"
#include "editor/ui/xn_re_actions.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

const QColor kComplete(0x00, 0x00, 0x80);  // navy
const QColor kIncomplete(0xC0, 0x00, 0x00);

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The item value a row edits, by the row's tag, as the row's control
// shows it.
std::string ItemValue(const TCustomXNItemInfo& item, const std::string& tag) {
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  // These three tags are answered for every kind of item. Other tags depend on the item's class:
  // "size" comes from a text field or a file field, whichever the item is.
  if (tag == "name") return item.FFieldName;
  if (tag == "value") return item.FFieldValue;
  if (tag == "anchor") return item.FAnchor;
  if (const auto* area = dynamic_cast<const TXnEditAreaInfo*>(&item)) {
    if (tag == "areaname") return area->FAreaName;
  }
  if (const auto* text = dynamic_cast<const TXNDBFieldText*>(&item)) {
    if (tag == "size") return std::to_string(text->FFieldSize);
    if (tag == "maxsize") return std::to_string(text->FFieldMaxSize);
    if (tag == "readonly") return flag(text->FFieldReadOnly);
    if (tag == "disabled") return flag(text->FFieldDisable);
    // Gives "1" or "0" where the other flags give "true" or "false". CommitPage reads this row
    // back by its list position, with 1 meaning a password field.
    if (tag == "password") return text->FFieldPassword ? "1" : "0";
  }
  if (const auto* check = dynamic_cast<const TXnDBFieldCheck*>(&item)) {
    if (tag == "checked") return flag(check->FFieldChecked);
    if (tag == "disabled") return flag(check->FFieldDisable);
  }
  if (const auto* file = dynamic_cast<const TXNDBFieldFile*>(&item)) {
    if (tag == "size") return std::to_string(file->FFieldSize);
    if (tag == "maxsize") return std::to_string(file->FFieldMaxSize);
    if (tag == "disabled") return flag(file->FFieldDisable);
  }
  if (const auto* button = dynamic_cast<const TXNDBFieldButton*>(&item)) {
    if (tag == "disabled") return flag(button->FFieldDisable);
    if (tag == "purpose") return std::to_string(button->FPurposeButton);
  }
  // Tags not answered above, and tags the item's class does not know, end up here.
  return XnRuleCounterValue(item, tag);
}

// Removes from `events` each handler with no lines whose kind `had` does
// not hold: what is left is the item's own handlers and those typed.
void DropAddedEmptyEvents(TXnFieldHtmlEvents& events, const TXnFieldHtmlEvents& had) {
  auto held = [&had](TXNFieldEventType kind) {
    for (int i = 0; i < had.FEventCollection.Count(); ++i)
      if (had.FEventCollection.GetItem(i).FEventType == kind) return true;
    return false;
  };
  // The survivors are copied out because Clear below empties the collection they come from.
  // Example: the item had an empty handler A, and the sheet returns A, an empty B and a typed C; A
  // and C are kept and B goes.
  std::vector<TXnFieldHtmlEventItem> kept;
  for (int i = 0; i < events.FEventCollection.Count(); ++i) {
    const TXnFieldHtmlEventItem& e = events.FEventCollection.GetItem(i);
    if (!e.FEventStrings.empty() || held(e.FEventType)) kept.push_back(e);
  }
  if (static_cast<int>(kept.size()) == events.FEventCollection.Count()) return;
  events.FEventCollection.Clear();
  for (const TXnFieldHtmlEventItem& e : kept) events.FEventCollection.Add() = e;
}

}  // namespace

TFAddObjectsToRich::TFAddObjectsToRich(TDM& dm, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), dm_(dm), ini_(ini) {
  setObjectName("FAddObjectsToRich");
  setModal(true);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  header_ = new QLabel(this);
  header_->setObjectName("LabHeader");
  QFont big = header_->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 3);
  header_->setFont(big);
  layout->addWidget(header_);
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("PageControl");
  layout->addWidget(pages_, 1);
  status_ = new QLabel(this);
  status_->setObjectName("PanelStatus");
  status_->setAutoFillBackground(true);
  status_->setMargin(4);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("BOk");
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("BCancel");
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  // Qt does not support exceptions leaving a slot, so whatever AOk throws has to end in this
  // handler.
  connect(ok_, &QPushButton::clicked, this, [this] {
    try {
      AOk();
    } catch (const std::exception&) {
      // The editor refuses by its own beep; the dialog stays as it was.
    }
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { ACancel(); });

  // The helpers must exist before BuildPages, which lets them add their own controls to the pages
  // they handle.
  media_ = std::make_unique<TXnMediaPages>(dm, *this);
  refs_ = std::make_unique<TXnReferencePages>(dm_, *this, ini);
  cells_ = std::make_unique<TXnCellChoice>();
  BuildPages();
  BindWorking();
  resize(560, 380);
  position_ = std::make_unique<TXnDialogPosition>(*this, "addobj", ini);
  position_->Restore();
  // OK stays disabled until a page is shown and CheckOk has judged it.
  ok_->setEnabled(false);
}

TFAddObjectsToRich::~TFAddObjectsToRich() = default;

// Makes one Sheet per page definition. A definition with sections gets a tab widget whose "Common"
// tab holds the fields and whose other tabs belong to TXnItemSections; one without sections is a
// plain widget holding the form.
void TFAddObjectsToRich::BuildPages() {
  for (const TXnObjectPage& def : XnObjectPages()) {
    auto sheet = std::make_unique<Sheet>();
    sheet->Def = &def;
    QWidget* common = nullptr;
    QTabWidget* tabs = nullptr;
    if (def.Sections != 0) {
      tabs = new QTabWidget(pages_);
      common = new QWidget(tabs);
      tabs->addTab(common, "Common");
      sheet->Sections = std::make_unique<TXnItemSections>(dm_, def.Sections, def.Index, *tabs);
      // StyleId and EditCssStyle are read when the button is pressed, so they may be set after
      // construction. The raw pointer stays good because the sheet that owns the sections is moved
      // into sheets_ by its unique_ptr and keeps its address.
      sheet->Sections->OnGetTabCss = [this, sec = sheet->Sections.get()] {
        try {
          XnGetTabCss(dm_, this, StyleId, *sec, EditCssStyle);
        } catch (const std::exception&) {
          // An unreadable style set leaves the sheet as it was.
        }
      };
      sheet->Widget = tabs;
    } else {
      common = new QWidget(pages_);
      sheet->Widget = common;
    }
    sheet->Widget->setObjectName(Q(def.Sheet));
    auto* form = new QFormLayout(common);
    sheet->Controls = std::make_unique<TXnFieldControls>(def.Fields);
    sheet->Controls->SpinEdits = true;
    TXnFieldControls* controls = sheet->Controls.get();
    // Runs when a row changes. The row number has to be stored before CheckOk, which uses it on
    // the text field page to decide whether the name or the value counts.
    sheet->Controls->Build(*form, [this, index = def.Index, controls](int row) {
      XnSizeCleared(*controls, row);
      last_changed_row_ = row;
      // Vertical alignment is carried out on the table at once through RunTableCommand, without
      // waiting for OK.
      if (index == xnpoTableCell) XnCellVAlignChosen(*controls, row, [this](const char* name) {
        RunTableCommand(name);
      });
      media_->RowChanged(index, row);
      CheckOk();
    });
    if (TXnMediaPages::Handles(def.Index)) {
      media_->Build(def.Index, *form, tabs, *sheet->Controls, sheet->Sections.get(), [this] { CheckOk(); });
    }
    if (TXnReferencePages::Handles(def.Index)) {
      refs_->Build(def.Index, *common, *form, *sheet->Controls, [this] { CheckOk(); });
    }
    if (def.Index == xnpoHyperlink || def.Index == xnpoQueryField) BuildLink(*sheet, *common, *form);
    if (def.Index == xnpoTableCell) BuildCellCommands(*form);
    if (def.Index == xnpoTable) XnTableBorderDefault(*sheet->Controls);
    // Such a page can be built but not used: ShowModal and SetItem turn it away, and CheckOk keeps
    // OK disabled for it.
    if (!def.Live) {
      auto* later = new QLabel("This page is not available yet.", common);
      later->setObjectName("LabNotYet");
      form->addRow(later);
    }
    pages_->addWidget(sheet->Widget);
    sheets_.push_back(std::move(sheet));
  }
}

void TFAddObjectsToRich::BuildCellCommands(QFormLayout& form) {
  merge_ = new QPushButton("Merge Cells");
  merge_->setObjectName("BMergeCells");
  split_ = new QPushButton("Split Cells");
  split_->setObjectName("BSplitCells");
  auto* line = new QHBoxLayout;
  line->addWidget(merge_);
  line->addWidget(split_);
  line->addStretch(1);
  form.addRow("Merge  / Split", line);
  // The strings are the action names under which TableCommands knows the two commands. The click
  // handlers copy only the pointers, which is enough because string literals outlive this array.
  const std::pair<QPushButton*, const char*> commands[] = {{merge_, "XNActionTableMergeCells1"},
                                                           {split_, "XNActionTableSplitCells1"}};
  for (const auto& command : commands) {
    QPushButton* button = command.first;
    const char* name = command.second;
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, [this, name] {
      // The cells change under the page: it shows them afresh.
      if (RunTableCommand(name) && crve != nullptr && TableProp != nullptr) {
        SetCell(crve, TableProp, TableItemNo);
        CheckOk();
      }
    });
  }
}

// Runs a table command by name on the dialog's editor and returns what Execute reported, or false
// when it could not run or threw. The change takes effect immediately, so Cancel does not take it
// back.
bool TFAddObjectsToRich::RunTableCommand(const char* name) {
  // Cells that were not read whole are not changed either.
  if (TableCommands == nullptr || crve == nullptr || item_read_failed_) return false;
  // The commands act on their default editor: the dialog has the focus.
  TXNAControlPanel& panel = TableCommands->XNA;
  // The panel is shared with the rest of the program, so its default editor is put back
  // afterwards. QPointer turns null if that editor is destroyed in the meantime, which avoids
  // restoring a dangling pointer.
  const QPointer<TCustomXnVellumEdit> before = panel.DefaultControl;
  panel.DefaultControl = crve;
  bool ran = false;
  try {
    ran = TableCommands->Execute(name);
  } catch (const std::exception&) {
    // The table refused; it is left as it was.
  }
  panel.DefaultControl = before;
  // Merging or splitting changes what can be merged or split next.
  UpdateCellCommands();
  return ran;
}

void TFAddObjectsToRich::UpdateCellCommands() {
  // The buttons exist only once the table cell page has been built.
  if (merge_ == nullptr) return;
  bool merge = false, split = false;
  if (TableCommands != nullptr && crve != nullptr && TableProp != nullptr && !item_read_failed_) {
    TXNAControlPanel& panel = TableCommands->XNA;
    const QPointer<TCustomXnVellumEdit> before = panel.DefaultControl;
    panel.DefaultControl = crve;
    // UpdateAll has to run while crve is the default editor; the two enabled states read next
    // would otherwise describe some other editor's cells.
    TableCommands->UpdateAll();
    merge = TableCommands->AM().Get("XNActionTableMergeCells1").Enabled();
    split = TableCommands->AM().Get("XNActionTableSplitCells1").Enabled();
    panel.DefaultControl = before;
  }
  merge_->setEnabled(merge);
  split_->setEnabled(split);
}

// Returns null when the cell page or its "valign" row is missing.
QWidget* TFAddObjectsToRich::CellVAlignControl() const {
  TXnFieldControls* c = Controls(xnpoTableCell);
  const int row = c == nullptr ? -1 : c->RowOf("valign");
  return row < 0 ? nullptr : c->Control(row);
}

QTreeWidget* TFAddObjectsToRich::GalleryTree() const { return refs_->Tree(xnpoGallery); }

QListWidget* TFAddObjectsToRich::GalleryTemplates() const { return refs_->Templates(xnpoGallery); }

// Points the dialog at the data module's working components, which are shared and not owned.
// LoadPage drops these pointers for kinds without sections, so this is called again before they
// are next needed.
void TFAddObjectsToRich::BindWorking() {
  Events = &dm_.XnFieldHtmlEvents;
  FLang = &dm_.XnFieldLang;
  FStyle = &dm_.XnFieldStyle;
  FHtmlLink = &dm_.XnHtmlLinkComponent;
  FList = &dm_.XnFieldList;
}

// Looks a sheet up by its definition's index, not by its position in sheets_; null when there is
// none.
TFAddObjectsToRich::Sheet* TFAddObjectsToRich::Find(int index) const {
  for (const auto& s : sheets_) {
    if (s->Def->Index == index) return s.get();
  }
  return nullptr;
}

QWidget* TFAddObjectsToRich::PageWidget(int index) const {
  Sheet* s = Find(index);
  return s == nullptr ? nullptr : s->Widget;
}

TXnFieldControls* TFAddObjectsToRich::Controls(int index) const {
  Sheet* s = Find(index);
  return s == nullptr ? nullptr : s->Controls.get();
}

TXnItemSections* TFAddObjectsToRich::Sections(int index) const {
  Sheet* s = Find(index);
  return s == nullptr ? nullptr : s->Sections.get();
}

void TFAddObjectsToRich::SetVellumEdit(TXnRichEditor* editor) { crve = editor == nullptr ? nullptr : &editor->Vellum(); }

// Opens on the link of the editor's current item. No editor, no item or an item whose link is not
// set all pass null on, meaning there is no existing link.
void TFAddObjectsToRich::SetHtmlLink(TXnRichEditor* editor) {
  SetVellumEdit(editor);
  TCustomXNItemInfo* item = crve == nullptr ? nullptr : crve->GetCurrentItem();
  const TXnHtmlLink* link = item == nullptr ? nullptr : item->GetHtmlLink();
  SetHtmlLink(crve, link != nullptr && link->IsLinked() ? link : nullptr);
}

// An empty answer means the page can be opened; otherwise the text tells the user why not.
std::string TFAddObjectsToRich::PageMissing(int kind) const {
  const TXnObjectPage* page = FindObjectPage(kind);
  if (page == nullptr) return "The property dialog has no page for this kind.";
  if (!page->Live) return "The \"" + std::string(page->Caption) + "\" page of the property dialog is not built yet.";
  return "";
}

// Prepares the dialog to change an existing item. On false nothing has been altered, so the
// previous page and editor still stand.
bool TFAddObjectsToRich::SetItem(TCustomXnVellumEdit* editor, TCustomXNItemInfo* item) {
  if (editor == nullptr || item == nullptr) return false;
  const TXnObjectPage* def = FindObjectPageByStyle(item->FStyleNo);
  // Tables open through SetTable, which knows their item number.
  if (def == nullptr || !def->Live || def->Index == xnpoTable) return false;
  PageIndex = def->Index;
  bIns = false;
  crve = editor;
  currentItem = item;
  // Must come before LoadPage: it notes the failure count that the load is measured against.
  WatchItemRead();
  LoadPage(*Find(def->Index), *item);
  return true;
}

// Starts the watch on one item's database reads. If the count is 3 here and 4 when NoteItemRead
// compares, something failed in between and the item is treated as unread.
void TFAddObjectsToRich::WatchItemRead() {
  item_read_failed_ = false;
  item_read_failures_ = TXnRun::FailureCount();
  item_read_owed_ = true;
}

void TFAddObjectsToRich::NoteItemRead() {
  if (!item_read_owed_) return;
  // The debt is settled once per load, so showing the dialog again does not repeat the message. An
  // insertion owes nothing and returned above.
  item_read_owed_ = false;
  // A link page tells its own failure.
  if (TXnRun::FailureCount() == item_read_failures_ || link_read_failed_) return;
  // What was not read shows as no picture, no page or none of the style
  // set's classes, and OK would store that over the item.
  item_read_failed_ = true;
  // ShowPage ran CheckOk just before, when the flag was still false; this second run disables OK
  // and changes the status line.
  CheckOk();
  if (dm_.Context.Prompt != nullptr) {
    dm_.Context.Prompt->MessageBox("The item could not be read from the database:\n" + TXnRun::LastFailure() +
                                       "\nIt can not be changed until the dialog is opened again.",
                                   "Error", kMbOk | kMbIconStop);
  }
}

// Fills a page from an existing item: first the rows by their tags, then the sections, then
// whatever the reference, link and media helpers show.
void TFAddObjectsToRich::LoadPage(Sheet& sheet, const TCustomXNItemInfo& item) {
  TXnFieldControls& c = *sheet.Controls;
  for (int row = 0; row < c.Count(); ++row) c.SetText(row, ItemValue(item, c.Field(row).Tag));
  if (sheet.Sections == nullptr) {
    // These kinds keep no style, language or events: the common sections
    // are left alone until the next showing binds them again.
    FStyle = nullptr;
    Events = nullptr;
    FLang = nullptr;
    FList = nullptr;
    FHtmlLink = nullptr;
  } else {
    // An earlier item without sections may have left these pointers null. The item's values are
    // then copied into the working components, so edits on the sheet do not touch the item before
    // OK.
    BindWorking();
    FStyle->AssignFromSource(&item.FFieldStyle);
    Events->AssignFromSource(&item.FFieldEvents);
    FLang->AssignFromSource(&item.FFieldLang);
    sheet.Sections->Clear();
    sheet.Sections->Load(FStyle, FLang, Events, StyleId);
  }
  if (TXnReferencePages::Handles(sheet.Def->Index)) refs_->Load(sheet.Def->Index, item);
  if (sheet.Def->Index == xnpoQueryField) LoadQueryLink(&item);
  // An existing edit area keeps its name, so its first row, the name, is locked. ResetPage unlocks
  // it for the next use.
  editing_fixed_name_ = sheet.Def->OkRule == TXnPageOkRule::kAreaName;
  if (editing_fixed_name_ && c.Count() > 0) c.Control(0)->setEnabled(false);
  media_->Load(sheet.Def->Index, item);
}

// Does nothing for a page that is unknown or not live. PageMissing gives the reason in words.
void TFAddObjectsToRich::ShowModal() {
  const TXnObjectPage* page = FindObjectPage(PageIndex);
  if (page == nullptr || !page->Live) return;
  exec();
}

void TFAddObjectsToRich::showEvent(QShowEvent* event) {
  // An edit entry's unbinding only kept its load off those sections.
  BindWorking();
  // The page is filled before the base class handles the event.
  ShowPage();
  QDialog::showEvent(event);
}

void TFAddObjectsToRich::ShowPage() {
  Sheet* sheet = Find(PageIndex);
  if (sheet == nullptr) return;
  pages_->setCurrentWidget(sheet->Widget);
  header_->setText(Q(sheet->Def->Caption));
  setWindowTitle(Q(sheet->Def->WindowCaption));
  // Loading may have reported row changes. Starting again from row 0 makes the text field page
  // judge the name until the user types a value.
  last_changed_row_ = 0;
  // Only an insertion is reset here; an item loaded by SetItem before the showing would lose its
  // values. The class list is filled after ResetPage, which clears the sections.
  if (bIns) {
    currentItem = nullptr;
    editing_fixed_name_ = false;
    ResetPage(*sheet);
    if (sheet->Sections) sheet->Sections->FillCss(StyleId, "");
    if (PageIndex == xnpoQueryField) LoadQueryLink(nullptr);
    currentId = 0;
    currentTmpl = 0;
  }
  media_->Shown(PageIndex, bIns);
  refs_->Show(PageIndex, bIns);
  CheckOk();
  // Comes last so that a failed read counts whether it happened in the load or while the helpers
  // showed the page.
  NoteItemRead();
}

// The background colour shows only because the constructor turned on autoFillBackground for this
// label.
void TFAddObjectsToRich::SetStatus(bool complete, const std::string& text) {
  status_complete_ = complete;
  QPalette p = status_->palette();
  p.setColor(QPalette::Window, complete ? kComplete : kIncomplete);
  p.setColor(QPalette::WindowText, Qt::white);
  status_->setPalette(p);
  status_->setText(Q(text));
}

// Decides the status line and the OK button for the current page. Failed reads are tested first
// and end the matter; then come pages that judge themselves, and last the rule in the page's
// definition. It changes no item, so it can be run as often as needed.
void TFAddObjectsToRich::CheckOk() {
  Sheet* sheet = Find(PageIndex);
  if (sheet == nullptr) return;
  if (link_read_failed_ && (PageIndex == xnpoHyperlink || PageIndex == xnpoQueryField)) {
    SetStatus(false, "The link could not be read from the database: open the dialog again when it answers.");
    ok_->setEnabled(false);
    return;
  }
  if (item_read_failed_) {
    SetStatus(false, "The item could not be read from the database: open the dialog again when it answers.");
    ok_->setEnabled(false);
    // The cell commands change the table at once, not on OK: they are
    // refused with it.
    if (PageIndex == xnpoTableCell) {
      // With item_read_failed_ set this disables both merge and split.
      UpdateCellCommands();
      if (QWidget* valign = CellVAlignControl()) valign->setEnabled(false);
    }
    return;
  }
  const TXnObjectPage& def = *sheet->Def;
  TXnFieldControls& c = *sheet->Controls;
  bool complete = true;
  std::string text;
  // For reference pages the comma expression calls Check, which fills in complete and text, and
  // then yields true. For other pages LinkStatus tells whether it has judged the page; if not, the
  // rule below decides.
  const bool own_status = TXnReferencePages::Handles(def.Index)
                              ? (complete = refs_->Check(def.Index, text), true)
                              : LinkStatus(*sheet, complete, text);
  // A value the site's code page can not hold would be stored with "?" in
  // it: OK waits until it is typed differently.
  auto refuse_unstorable = [&] {
    // Tested only while the page is otherwise complete, so an earlier complaint stays on the
    // status line.
    if (complete && sheet->Widget != nullptr && FirstUnstorableField(*sheet->Widget) != nullptr) {
      complete = false;
      text = UnstorableTextWarning();
    }
  };
  if (own_status) {
    refuse_unstorable();
    SetStatus(complete, text);
    ok_->setEnabled(complete && def.Live);
    return;
  }
  switch (def.OkRule) {
    case TXnPageOkRule::kAlways:
      text = bIns ? "Press OK to insert the " + std::string(def.Caption) + "."
                  : "Press OK to apply the " + std::string(def.Caption) + " properties.";
      break;
    case TXnPageOkRule::kFirstNotEmpty: {
      // On the text field a typed value decides as a typed name does.
      const int value_row = c.RowOf("value");
      // Example: with the name empty, typing 5 as the value makes the value row count and OK is
      // enabled. If the user then edits the name and leaves it empty, row 0 counts again and OK is
      // disabled.
      const int row = def.Index == xnpoFieldText && last_changed_row_ == value_row ? value_row : 0;
      const std::string value = c.Text(row);
      complete = !value.empty();
      std::string caption = c.Field(row).Caption;
      // The caption is reused inside a sentence, so "Name:" becomes "Name".
      if (!caption.empty() && caption.back() == ':') caption.pop_back();
      const bool chooser = c.Field(row).Control == TXnFieldControl::kList;
      text = complete ? caption + ": \"" + value + "\"" : (chooser ? "Choose the " : "Enter the ") + caption + ".";
      break;
    }
    case TXnPageOkRule::kObjectAndTemplate:
      // Judged by the reference pages above.
      complete = false;
      break;
    case TXnPageOkRule::kNameAndPicture:
    case TXnPageOkRule::kFrontPicture:
    case TXnPageOkRule::kFlashObject:
    case TXnPageOkRule::kLogout:
    case TXnPageOkRule::kGuestName:
      complete = media_->Status(def.Index, text);
      break;
    case TXnPageOkRule::kAreaName: {
      const std::string value = c.Text(0);
      // A letter beyond Latin-1 comes back from the control as "?": judge
      // the typed characters, where it is still a national letter.
      std::string typed;
      if (auto* edit = qobject_cast<QLineEdit*>(c.Control(0))) {
        // Characters up to U+00FF keep their code, and higher ones all become 0xFF. U+00E9 stays
        // 0xE9, while U+0416 turns into 0xFF.
        for (QChar ch : edit->text()) typed += static_cast<char>(ch.unicode() > 0xFF ? 0xFF : ch.unicode());
      }
      // OK therefore stays disabled for an existing area, and CommitPage needs only the insertion
      // case.
      if (editing_fixed_name_) {
        complete = false;
        text = "The name of an existing edit area cannot be changed.";
      } else if (value.empty()) {
        complete = false;
        text = "Enter the Edit Area Name.";
      } else {
        complete = XnValidEditAreaName(typed) && XnEditAreaNameServes(typed);
        text = !XnValidEditAreaName(typed)
                   ? "The Edit Area Name may hold no blank, \",\", \".\", \":\", \";\" or national letter."
               : !complete ? "The Edit Area Name may hold no \"<\", \">\" or double quote."
                           : "Edit Area Name: \"" + value + "\"";
      }
      break;
    }
  }
  refuse_unstorable();
  SetStatus(complete, text);
  ok_->setEnabled(complete && def.Live);
}

// Moves the section tabs into the working components and sets the Temp pointers that CommitPage
// hands to the editor. They are all nulled first, so a section this page lacks goes out as null
// and not as the previous item's.
void TFAddObjectsToRich::CommitSections(Sheet& sheet) {
  const unsigned flags = sheet.Def->Sections;
  EventsTemp = nullptr;
  FLangTemp = nullptr;
  FStyleTemp = nullptr;
  FListTemp = nullptr;
  if (sheet.Sections == nullptr) return;
  if ((flags & xnpsEvents) && Events != nullptr) {
    // Showing a kind the item has no handler for adds an empty one to the
    // sheet; that is no edit, and OK must not write it in as an attribute
    // of its own. A new item had no handler; one already in the text keeps
    // those it had.
    const TXnFieldHtmlEvents had = bIns ? TXnFieldHtmlEvents() : *Events;
    sheet.Sections->CommitEvents(*Events);
    DropAddedEmptyEvents(*Events, had);
    // If only an empty handler was added to a new item, it has just been dropped, the count is 0
    // and the editor gets null.
    EventsTemp = Events->FEventCollection.Count() > 0 ? Events : nullptr;
  }
  if ((flags & xnpsLang) && FLang != nullptr) {
    sheet.Sections->CommitLang(*FLang);
    FLangTemp = FLang;
  }
  if ((flags & xnpsStyle) && FStyle != nullptr) {
    sheet.Sections->CommitStyle(*FStyle, StyleId);
    FStyleTemp = FStyle;
  }
  if ((flags & xnpsList) && FList != nullptr && sheet.Sections->ValueList != nullptr) {
    sheet.Sections->ValueList->Commit(*FList);
    FListTemp = FList;
  }
}

// Writes the page into the editor: bIns inserts a new item, otherwise the current one is changed.
// Reference and media pages are handed to their helpers, and the rest are handled by page index.
// CommitSections must have run first, because the Temp pointers come from it.
void TFAddObjectsToRich::CommitPage(Sheet& sheet) {
  if (crve == nullptr) return;
  TCustomXnVellumEdit& ed = *crve;
  if (TXnReferencePages::Handles(sheet.Def->Index)) {
    refs_->Commit(sheet.Def->Index, ed, bIns);
    return;
  }
  TXnFieldControls& c = *sheet.Controls;
  // A tag without a row on this page gives an empty string, which number turns into 0 and flag
  // into false.
  auto text = [&c](const char* tag) {
    const int row = c.RowOf(tag);
    return row < 0 ? std::string() : c.Text(row);
  };
  // Numbers typed into edits count 0 when they are none.
  auto number = [&text](const char* tag) { return StringToInt(text(tag), 0); };
  auto flag = [&text](const char* tag) { return text(tag) == "true"; };
  auto index = [&c](const char* tag) {
    auto* box = qobject_cast<QComboBox*>(c.Control(c.RowOf(tag)));
    return box == nullptr ? -1 : box->currentIndex();
  };
  const std::string anchor = text("anchor");
  if (TXnMediaPages::Handles(sheet.Def->Index)) {
    media_->Commit(sheet.Def->Index, ed, bIns, {FStyleTemp, FLangTemp, EventsTemp, FListTemp}, FStyle);
    return;
  }
  switch (sheet.Def->Index) {
    case xnpoFieldText:
      // Restriction and query settings go into *FStyle before the editor call, because FStyleTemp
      // points to that same object when the page has a style section.
      if (FStyle != nullptr) {
        sheet.Sections->CommitRestrict(*FStyle);
        sheet.Sections->CommitQuery(*FStyle);
      }
      if (bIns) {
        ed.InsertDBFieldText("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                             number("size"), number("maxsize"), flag("readonly"), flag("disabled"),
                             index("password") == 1);
      } else {
        ed.SetCurrentDBFieldText("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                                 number("size"), number("maxsize"), flag("readonly"), flag("disabled"),
                                 index("password") == 1);
      }
      break;
    case xnpoFieldHidden:
      if (bIns) {
        ed.InsertDBFieldHidden("", anchor, text("name"), text("value"));
      } else {
        ed.SetCurrentDBFieldHidden("", anchor, text("name"), text("value"));
      }
      break;
    case xnpoFieldCheckbox:
      if (bIns) {
        ed.InsertDBFieldCheckBox("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                                 flag("disabled"), flag("checked"));
      } else {
        ed.SetCurrentDBFieldCheckBox("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                                     flag("disabled"), flag("checked"));
      }
      break;
    case xnpoFieldRadio:
      if (bIns) {
        ed.InsertDBFieldRadio("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                              flag("disabled"), flag("checked"));
      } else {
        ed.SetCurrentDBFieldRadio("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                                  flag("disabled"), flag("checked"));
      }
      break;
    case xnpoFieldFile:
      if (bIns) {
        ed.InsertDBFieldFile("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                             flag("disabled"), number("size"), number("maxsize"));
      } else {
        ed.SetCurrentDBFieldFile("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                                 flag("disabled"), number("size"), number("maxsize"));
      }
      break;
    case xnpoFieldButton: {
      const int purpose = index("purpose");
      // The list position is cast straight to the enum, so the list's order must follow the enum's
      // values. No selection, -1, becomes a submit button.
      const auto p = static_cast<TXNFieldButtonPurpose>(purpose < 0 ? xnfbpSubmit : purpose);
      if (bIns) {
        ed.InsertDBFieldButton("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                               flag("disabled"), p);
      } else {
        ed.SetCurrentDBFieldButton("", anchor, text("name"), text("value"), FStyleTemp, FLangTemp, EventsTemp,
                                   flag("disabled"), p);
      }
      break;
    }
    case xnpoEditArea:
      if (bIns) ed.InsertEditAreaInfo("", text("areaname"));
      break;
    case xnpoObjectSearchResult:
      if (bIns) ed.InsertDBObjectSearchResultInfo("");
      break;
    case xnpoAnchor:
      if (bIns) {
        ed.InsertDBAnchorInfo("", anchor);
      } else {
        ed.SetCurrentDBAnchorInfo("", anchor);
      }
      break;
    case xnpoContainer:
      if (bIns) ed.InsertContainerInfo("");
      break;
    case xnpoHyperlink:
      CommitHyperlink();
      break;
    case xnpoQueryField:
      CommitQueryField(sheet, anchor);
      break;
    case xnpoHorizontalRule:
      XnCommitRule(c, ed, bIns, FStyleTemp);
      break;
    case xnpoCounter:
      XnCommitCounter(c, ed, bIns, FStyleTemp, FLangTemp, EventsTemp);
      break;
    case xnpoTable:
      // Tables and cells are written through TableProp; without it OK changes nothing here.
      if (TableProp != nullptr) XnCommitTable(c, *TableProp, ed, FStyleTemp, FLangTemp, EventsTemp);
      break;
    case xnpoTableCell:
      if (TableProp != nullptr) cells_->Commit(c, *TableProp, ed, FStyleTemp);
      break;
    default:
      break;
  }
}

// Returns a page to its defaults and unlocks the first row, which LoadPage disables for an
// existing edit area.
void TFAddObjectsToRich::ResetPage(Sheet& sheet) {
  sheet.Controls->ShowDefaults();
  if (sheet.Controls->Count() > 0) sheet.Controls->Control(0)->setEnabled(true);
  if (sheet.Sections) sheet.Sections->Clear();
}

void TFAddObjectsToRich::AOk() {
  Sheet* sheet = Find(PageIndex);
  // The conditions are repeated here so that a direct call cannot store a page that CheckOk has
  // refused.
  if (sheet == nullptr || !ok_->isEnabled() || link_read_failed_ || item_read_failed_) return;
  // Text that cannot be stored stops the commit with the dialog still open and nothing changed.
  if (sheet->Widget != nullptr && RefuseUnstorableText(dm_, *sheet->Widget)) return;
  position_->Store();
  OkPressed = true;
  // The commit may be refused by the editor (a beep); the dialog still
  // closes, as after any OK.
  CommitSections(*sheet);
  CommitPage(*sheet);
  // The commit is over, and the components these point to are emptied next.
  EventsTemp = nullptr;
  FLangTemp = nullptr;
  FStyleTemp = nullptr;
  FListTemp = nullptr;
  // What this item carried must not leak into the next one.
  dm_.XnFieldStyle.Clear();
  dm_.XnFieldLang.Clear();
  dm_.XnFieldHtmlEvents.Clear();
  dm_.XnFieldList.Clear();
  dm_.XnHtmlLinkComponent.Clear();
  // Clearing goes by PageIndex, which HideDialog resets, so the two calls cannot be swapped.
  ClearBeforeHide();
  HideDialog();
}

void TFAddObjectsToRich::ACancel() {
  OkPressed = false;
  ClearBeforeHide();
  HideDialog();
}

// Escape and the window's close box arrive here through QDialog, so they clean up just as the
// Cancel button does.
void TFAddObjectsToRich::reject() { ACancel(); }

// Drops everything tied to the item just handled: page contents, failure flags, table and link
// data. The failure flags must go, or the next item would be refused for this one's failed read.
void TFAddObjectsToRich::ClearBeforeHide() {
  if (Sheet* sheet = Find(PageIndex)) ResetPage(*sheet);
  media_->Reset(PageIndex);
  std::string nothing_chosen;
  // When Clear reports true, it has supplied the text for a reference page with nothing chosen,
  // and the status line shows it.
  if (refs_->Clear(PageIndex, nothing_chosen)) SetStatus(false, nothing_chosen);
  editing_fixed_name_ = false;
  link_read_failed_ = false;
  item_read_failed_ = false;
  item_read_owed_ = false;
  currentItem = nullptr;
  TableProp = nullptr;
  TableItemNo = -1;
  cells_->Clear();
  if (TXnLinkSection* link = LinkSection(PageIndex)) link->Clear();
  HtmlLinkSelText.clear();
  NonTextLinkObject = false;
}

// Puts the dialog back to its resting state, an edit area insertion with OK disabled, so an entry
// call that edits must set bIns to false again.
void TFAddObjectsToRich::HideDialog() {
  PageIndex = xnpoEditArea;
  ok_->setEnabled(false);
  bIns = true;
  // Without a visible window there is no modal run to end. The calls are qualified because reject
  // is overridden here and leads back to this method.
  if (isVisible()) {
    if (OkPressed) {
      QDialog::accept();
    } else {
      QDialog::reject();
    }
  }
}

void TFAddObjectsToRich::closeEvent(QCloseEvent* event) {
  // IsHidden is the dialog's own flag, not QWidget::isHidden(). The pointers are nulled before the
  // base call, since QDialog::closeEvent may call reject and run the clean-up.
  if (!IsHidden) {
    // The program is quitting: nothing may reach the data module's
    // components any more.
    Events = nullptr;
    FLang = nullptr;
    FStyle = nullptr;
    FHtmlLink = nullptr;
    FList = nullptr;
    crve = nullptr;
    currentItem = nullptr;
  }
  QDialog::closeEvent(event);
}

}  // namespace lumen
