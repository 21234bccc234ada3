/*
 * Builds the tab sheets that several pages of the property dialog have in common and moves values
 * between their controls and the style, language and event objects. The constructor makes only the
 * sheets its flags ask for. The controls of a sheet that was not made stay null, and the later
 * methods test one control per sheet before touching the rest. Load fills the controls and the
 * Commit methods read them back. Event handlers take a longer way: each edit in the memo goes into
 * scratch_ under last_event_, and CommitEvents copies scratch_ out.
 */
#include "editor/objects/properties/sections.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/pages.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "foundation/field_language.h"
#include "foundation/text_helpers.h"
#include "richtext/model/field_style.h"

namespace lumen {
namespace {

// The page number ends the object name, so the same sheet on two pages has distinct controls:
// "LEStyle" on page 22 becomes "LEStyle22".
QString Named(const char* base, int page) { return QString("%1%2").arg(base).arg(page); }

// Qt selects the first entry when items go into an empty box, so a chooser starts at index 0, or
// at -1 when `items` is empty.
QComboBox* Chooser(QWidget* parent, const QString& name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  return box;
}

QLineEdit* Edit(QWidget* parent, const QString& name) {
  auto* edit = NewFreeTextEdit();
  edit->setParent(parent);
  edit->setObjectName(name);
  return edit;
}

// A combo box's index as the byte the stored value keeps (255: no choice).
uint8_t ChosenByte(const QComboBox* box) {
  const int i = box->currentIndex();
  return i < 0 ? 255 : static_cast<uint8_t>(i);
}

}  // namespace

// The names fill EventBox, and EventChange hands the chosen text back to GetEventId and
// SetEventTypeFromName. A name added here must therefore be spelled the way those two know it.
std::vector<std::string> XnPageEventNames(int page) {
  switch (page) {
    case xnpoFieldTextarea:
    case xnpoQueryField:
      return {"onBlur", "onChange", "onFocus", "onSelect"};
    case xnpoFieldMenu:
    case xnpoFieldImage:
    case xnpoObjImage:
    case xnpoHyperlink:
      return {"onBlur", "onChange", "onFocus"};
    default: {
      std::vector<std::string> all;
      // Kinds are counted from 1 up to and including the last, so the chooser lists them in their
      // numeric order.
      for (int kind = 1; kind <= kXnFieldEventTypeLast; ++kind) {
        all.push_back(TXnFieldHtmlEvents::EventTypeToHtmlName(kind));
      }
      return all;
    }
  }
}

// The order of these tests is the order of the tabs. A sheet whose flag is missing leaves its
// pointers null, which the page-specific steps below have to allow for.
TXnItemSections::TXnItemSections(TDM& dm, unsigned sections, int page, QTabWidget& tabs) : dm_(dm) {
  if (sections & xnpsStyle) BuildCss(tabs, page);
  if (sections & xnpsLang) BuildLang(tabs, page);
  if (sections & xnpsEvents) BuildEvents(tabs, page);
  if (sections & xnpsRestrict) BuildRestrict(tabs, page);
  if (sections & xnpsQuery) BuildQuery(tabs, page);
  if (sections & xnpsList) ValueList = std::make_unique<TXnValueListSection>(tabs, page);
  // Cells keep no language or events: their sheets on the cell page can
  // take nothing that OK would then drop.
  if (page == xnpoTableCell) {
    // The parent of either control is its whole sheet, so disabling it takes the direction box and
    // the event chooser along.
    for (QWidget* kept_by_no_cell : {static_cast<QWidget*>(LangBox), static_cast<QWidget*>(Memo)})
      if (kept_by_no_cell != nullptr) kept_by_no_cell->parentWidget()->setEnabled(false);
  }
  // Linked words keep their class and the link's title, never an id, a
  // language or events: those would be typed only to be dropped by OK.
  if (page == xnpoHyperlink) {
    // Only this one edit is disabled, not its sheet, because the class and the title beside it are
    // still kept for a link.
    if (Id != nullptr) Id->setEnabled(false);
    for (QWidget* kept_by_no_link : {static_cast<QWidget*>(LangBox), static_cast<QWidget*>(Memo)})
      if (kept_by_no_link != nullptr) kept_by_no_link->parentWidget()->setEnabled(false);
  }
}

void TXnItemSections::BuildCss(QTabWidget& tabs, int page) {
  auto* sheet = new QWidget(&tabs);
  auto* form = new QFormLayout(sheet);
  StyleName = Edit(sheet, Named("LEStyle", page));
  StyleName->setReadOnly(true);
  ClassBox = Chooser(sheet, Named("CBClass", page), {});
  ClassBox->setEditable(true);
  // The box takes ownership of the line edit. CommitStyle reads the text typed here, so a class
  // the style set does not list can be given too.
  ClassBox->setLineEdit(NewFreeTextEdit());
  Title = Edit(sheet, Named("LETitle", page));
  Id = Edit(sheet, Named("LEid", page));
  GetTabCss = new QPushButton("...", sheet);
  GetTabCss->setObjectName(Named("SBGetTabCss", page));
  GetTabCss->setToolTip("CSS Style Table ");
  ClearTabCss = new QPushButton("X", sheet);
  ClearTabCss->setObjectName(Named("SBClearTabCss", page));
  ClearTabCss->setToolTip("Clear CSS Style Table");
  auto* line = new QHBoxLayout;
  line->addWidget(StyleName, 1);
  line->addWidget(GetTabCss);
  line->addWidget(ClearTabCss);
  // The callback is looked up at the click, so it may be assigned after construction. The lambdas
  // capture `this`: the object must stay at its address for as long as the sheets can send
  // signals.
  QObject::connect(GetTabCss, &QPushButton::clicked, [this] {
    if (OnGetTabCss) OnGetTabCss();
  });
  // Title and Id keep what was typed. The style set's id is not held here either: CommitStyle gets
  // it from its caller.
  QObject::connect(ClearTabCss, &QPushButton::clicked, [this] {
    StyleName->clear();
    ClassBox->clear();
    ClassBox->setEditText("");
  });
  form->addRow("CSS Style Table", line);
  form->addRow("Class", ClassBox);
  form->addRow("Title", Title);
  form->addRow("Id", Id);
  tabs.addTab(sheet, "CSS Styles");
}

void TXnItemSections::BuildLang(QTabWidget& tabs, int page) {
  auto* sheet = new QWidget(&tabs);
  auto* form = new QFormLayout(sheet);
  // "Default" takes index 0, so language number l sits at index l. Load and CommitLang rely on
  // this when they use the index as the language value without a table.
  QStringList languages{"Default"};
  for (int l = 1; l <= kXnFieldLanguageLast; ++l) {
    languages << ToQString(XnFieldLanguageToLongString(static_cast<TXnFieldLanguage>(l)));
  }
  LangBox = Chooser(sheet, Named("CBoxLang", page), languages);
  // The order matters here as well: CommitLang casts the index straight to TXnLangDirect.
  DirectionBox = Chooser(sheet, Named("CBoxDirection", page), {"Default", "Left-To-Right", "Right-To-Left"});
  form->addRow("Language", LangBox);
  form->addRow("Direction", DirectionBox);
  tabs.addTab(sheet, "Language");
}

void TXnItemSections::BuildEvents(QTabWidget& tabs, int page) {
  auto* sheet = new QWidget(&tabs);
  auto* layout = new QVBoxLayout(sheet);
  QStringList names;
  for (const std::string& n : XnPageEventNames(page)) names << ToQString(n);
  EventBox = Chooser(sheet, Named("CBoxEvent", page), names);
  Memo = XnMakeCodeEditor();
  Memo->setParent(sheet);
  Memo->setObjectName(Named("HtmlSyntaxMemo", page));
  layout->addWidget(EventBox);
  layout->addWidget(Memo, 1);
  tabs.addTab(sheet, "Events");
  // `activated` comes only from a choice by the user, not from setCurrentIndex. Code that switches
  // the event itself, as Clear does, has to call EventChange.
  QObject::connect(EventBox, &QComboBox::activated, [this] { EventChange(); });
  // This signal also comes when the program sets the text; MemoChanged tells the two apart by
  // showing_.
  QObject::connect(Memo, &QsciScintilla::textChanged, [this] { MemoChanged(); });
}

void TXnItemSections::BuildRestrict(QTabWidget& tabs, int page) {
  auto* sheet = new QWidget(&tabs);
  auto* form = new QFormLayout(sheet);
  RestrFieldName = Edit(sheet, Named("LERestrFieldName", page));
  RestrRequire = new QCheckBox("Require Value", sheet);
  RestrRequire->setObjectName(Named("ChBoxRestrRequire", page));
  // The index is stored as the restriction type, so the entries must stay in the order of
  // TXnRestrictType. ApplyAccept counts on the last one being xnrtNumberFrom.
  RestrAccept =
      Chooser(sheet, Named("CBoxRestrAccept", page), {"Anything", "Number", "Email address", "Number from - to"});
  RestrFrom = Edit(sheet, Named("LERestrFrom", page));
  RestrTo = Edit(sheet, Named("LERestrTo", page));
  // The range is kept as numbers: anything but digits would be stored as 0.
  for (QLineEdit* bound : {RestrFrom, RestrTo})
    bound->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), bound));
  form->addRow("Show Field Name", RestrFieldName);
  form->addRow(RestrRequire);
  form->addRow("Accept", RestrAccept);
  form->addRow("From", RestrFrom);
  form->addRow("to", RestrTo);
  tabs.addTab(sheet, "Restrict");
  // `currentIndexChanged` fires for changes by the program too. The box already had its first
  // entry before the connection was made, so the direct call sets the starting state of the two
  // bounds.
  QObject::connect(RestrAccept, &QComboBox::currentIndexChanged, [this] { ApplyAccept(); });
  ApplyAccept();
}

void TXnItemSections::BuildQuery(QTabWidget& tabs, int page) {
  auto* sheet = new QWidget(&tabs);
  auto* form = new QFormLayout(sheet);
  // The entries follow TXnFieldQueryType, since CommitQuery stores the index as the type.
  QueryType =
      Chooser(sheet, Named("CBoxQueryType", page), {"NONE", "FIELDQUERY", "DATE", "TIME", "NOW", "USERPROFILE"});
  QueryValue = Edit(sheet, Named("LEQueryValue", page));
  form->addRow("Query Type:", QueryType);
  form->addRow("Query Value:", QueryValue);
  tabs.addTab(sheet, "Query");
  QObject::connect(QueryType, &QComboBox::currentIndexChanged, [this] { ApplyQueryType(); });
  ApplyQueryType();
}

// Only the enabled state changes. Numbers typed earlier stay in the edits, and CommitRestrict
// reads them whatever the type is.
void TXnItemSections::ApplyAccept() {
  const bool range = RestrAccept->currentIndex() == xnrtNumberFrom;
  RestrFrom->setEnabled(range);
  RestrTo->setEnabled(range);
}

// Unlike the range bounds, the value is emptied as soon as the type takes none: going from
// FIELDQUERY to NOW drops the text, and going back does not restore it.
void TXnItemSections::ApplyQueryType() {
  const int t = QueryType->currentIndex();
  const bool valued = t == xnfqFIELDQUERY || t == xnfqPROFILE;
  if (!valued) QueryValue->clear();
  QueryValue->setEnabled(valued);
}

// Gives the first handler of this kind, or null. The pointer leads into scratch_, so use it before
// anything is added to or cleared from the collection.
TXnFieldHtmlEventItem* TXnItemSections::Find(TXNFieldEventType kind) {
  for (int i = 0; i < scratch_.FEventCollection.Count(); ++i) {
    TXnFieldHtmlEventItem& e = scratch_.FEventCollection.GetItem(i);
    if (e.FEventType == kind) return &e;
  }
  return nullptr;
}

// Nothing has to be saved from the memo first, because MemoChanged has already stored each edit
// under the previous event.
void TXnItemSections::EventChange() {
  if (EventBox == nullptr || EventBox->currentIndex() < 0) return;
  const std::string name = FromQString(EventBox->currentText());
  int at = scratch_.GetEventId(name);
  if (at < 0) {
    // A new handler has no lines yet and is read back as the last item of the collection.
    TXnFieldHtmlEventItem& added = scratch_.FEventCollection.Add();
    added.SetEventTypeFromName(name);
    at = scratch_.FEventCollection.Count() - 1;
  }
  const TXnFieldHtmlEventItem& chosen = scratch_.FEventCollection.GetItem(at);
  QStringList lines;
  for (const std::string& l : chosen.FEventStrings) lines << ToQString(l);
  // setText raises textChanged while last_event_ still names the previous event. Without the flag
  // MemoChanged would overwrite that event's handler with the text of the new one.
  showing_ = true;
  Memo->setText(lines.join("\r\n"));
  Memo->setModified(false);
  showing_ = false;
  // Set only after the memo shows the new text: from here on, edits belong to the chosen event.
  last_event_ = chosen.FEventType;
}

void TXnItemSections::MemoChanged() {
  if (showing_) return;
  TXnFieldHtmlEventItem* e = Find(last_event_);
  if (e == nullptr) return;
  std::vector<std::string> lines;
  QString text = Memo->text();
  // Undoes the line ends EventChange joins with, so that no stray carriage return stays at the end
  // of a stored line.
  text.replace("\r\n", "\n");
  // Splitting an empty text would give one empty line; an emptied memo must store none.
  if (!text.isEmpty()) {
    for (const QString& l : text.split('\n')) lines.push_back(FromQString(l));
  }
  e->SetEventStrings(lines);
}

void TXnItemSections::Clear() {
  if (ClassBox != nullptr) {
    ClassBox->clear();
    ClassBox->setEditText("");
    StyleName->clear();
    Title->clear();
    Id->clear();
  }
  if (LangBox != nullptr) {
    // With no entry chosen, ChosenByte turns the -1 into 255 on commit, which differs from
    // choosing "Default" (0).
    LangBox->setCurrentIndex(-1);
    DirectionBox->setCurrentIndex(-1);
  }
  if (RestrAccept != nullptr) {
    RestrFieldName->clear();
    RestrRequire->setChecked(false);
    RestrAccept->setCurrentIndex(xnrtAnything);
    RestrFrom->clear();
    RestrTo->clear();
  }
  if (QueryType != nullptr) {
    QueryValue->clear();
    QueryType->setCurrentIndex(xnfqNONE);
  }
  if (ValueList != nullptr) ValueList->Clear();
  // The handlers go before EventChange runs. It then finds none, adds an empty one for the first
  // event and empties the memo; the other way round it would show the old handler again.
  scratch_.Clear();
  if (EventBox != nullptr) {
    EventBox->setCurrentIndex(0);
    EventChange();
  }
}

void TXnItemSections::FillCss(int sid, const std::string& selected) {
  // An id of 0 or less returns before anything is emptied, so the sheet keeps what it shows.
  if (ClassBox == nullptr || sid <= 0) return;
  ClassBox->clear();
  StyleName->clear();
  // CurrentCssClass takes no id, so this call has to come before the loop that reads it. The old
  // entries are gone by now, and a set without a name leaves the sheet empty.
  const std::string name = dm_.Css.SelectCssClassList(sid);
  if (name.empty()) return;
  StyleName->setText(ToQString(name));
  for (const std::string& selector : dm_.Css.CurrentCssClass()) {
    // Only plain class selectors are offered: ".menu" is, "td" or "#top" is not.
    if (!selector.empty() && selector.front() == '.') ClassBox->addItem(ToQString(selector));
  }
  // An unknown class gives -1, which selects nothing.
  const int at = ClassBox->findText(ToQString(selected));
  ClassBox->setCurrentIndex(at);
}

// Each part needs both its object and its sheet. The value list is not filled here.
void TXnItemSections::Load(const TXnFieldStyle* style, const TXnFieldLang* lang, const TXnFieldHtmlEvents* events,
                           int style_id) {
  if (style != nullptr && ClassBox != nullptr) {
    // The stored name lost its dot when it was committed: only a leading
    // one goes, so that "a.b" comes back as it was typed, not as "ab".
    std::string cls = style->FStyleClassName;
    if (!cls.empty() && cls.front() == '.') cls.erase(0, 1);
    FillCss(style_id, "." + cls);
    // Comes after FillCss, which changes the edit text as it refills the box. The list entries
    // keep their dot, while the edit shows the class without it.
    ClassBox->setEditText(ToQString(cls));
    Title->setText(ToQString(style->FTitle));
    Id->setText(ToQString(style->FId));
  }
  if (style != nullptr && RestrAccept != nullptr) {
    RestrFieldName->setText(ToQString(style->FRestrictFieldName));
    RestrRequire->setChecked(style->FRequired);
    RestrAccept->setCurrentIndex(style->FRestrictType);
    RestrFrom->setText(QString::number(style->FRestrictNumFrom));
    RestrTo->setText(QString::number(style->FRestrictNumTo));
    // Qt sends no signal when the index stays the same, so the bounds are brought in line
    // explicitly.
    ApplyAccept();
  }
  if (style != nullptr && QueryType != nullptr) {
    QueryType->setCurrentIndex(style->FFieldQueryType);
    // The text has to follow the type, because ApplyQueryType empties the edit for a type that
    // takes no value.
    ApplyQueryType();
    QueryValue->setText(ToQString(style->FFieldQuery));
  }
  if (lang != nullptr && LangBox != nullptr) {
    DirectionBox->setCurrentIndex(lang->LangDirect());
    // An index past the end of the list, as 255 would be, leaves the box with nothing chosen.
    LangBox->setCurrentIndex(lang->Language());
  }
  if (events != nullptr && EventBox != nullptr) {
    // The copy replaces the handlers under the event now chosen, so EventChange must reload the
    // memo from them.
    scratch_.AssignFromSource(events);
    EventChange();
  }
}

// The edit text counts, not the list entry: ".menu" picked from the list and "menu" typed by hand
// both store "menu".
void TXnItemSections::CommitStyle(TXnFieldStyle& style, int style_id) const {
  if (ClassBox == nullptr) return;
  style.FStyleTabId = style_id;
  std::string cls = FromQString(ClassBox->currentText());
  // Only the first dot goes: a name with two keeps the second.
  if (const auto dot = cls.find('.'); dot != std::string::npos) cls.erase(dot, 1);
  style.FStyleClassName = cls;
  style.FTitle = FromQString(Title->text());
  style.FId = FromQString(Id->text());
}

void TXnItemSections::CommitLang(TXnFieldLang& lang) const {
  if (LangBox == nullptr) return;
  lang.SetLanguage(static_cast<TXnFieldLanguage>(ChosenByte(LangBox)));
  lang.SetLangDirect(static_cast<TXnLangDirect>(ChosenByte(DirectionBox)));
}

void TXnItemSections::CommitEvents(TXnFieldHtmlEvents& events) const {
  if (EventBox == nullptr) return;
  // scratch_ is always up to date, so the memo needs no last read. An event that was only looked
  // at is in it too, with no lines.
  events.AssignFromSource(&scratch_);
}

void TXnItemSections::CommitRestrict(TXnFieldStyle& style) const {
  if (RestrAccept == nullptr) return;
  const int accept = RestrAccept->currentIndex();
  // No choice counts as "Anything", so that -1 never reaches the cast.
  style.FRestrictType = static_cast<TXnRestrictType>(accept < 0 ? xnrtAnything : accept);
  style.FRequired = RestrRequire->isChecked();
  style.FRestrictFieldName = FromQString(RestrFieldName->text());
  style.SetRestrictNumFrom(StringToInt(FromQString(RestrFrom->text()), 0));
  style.SetRestrictNumTo(StringToInt(FromQString(RestrTo->text()), 0));
}

void TXnItemSections::CommitQuery(TXnFieldStyle& style) const {
  if (QueryType == nullptr) return;
  const int type = QueryType->currentIndex();
  style.FFieldQueryType = static_cast<TXnFieldQueryType>(type < 0 ? xnfqNONE : type);
  style.FFieldQuery = FromQString(QueryValue->text());
}

}  // namespace lumen
