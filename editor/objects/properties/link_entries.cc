// The property dialog's hyperlink and query field pages.

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/link.h"
#include "editor/objects/properties/sections.h"
#include "editor/ui/qt_text.h"
#include "foundation/run.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/item_info.h"
#include "richtext/model/text_lines.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/edit/data.h"

namespace lumen {
namespace {

// Longer selections show this many characters and "...".
constexpr size_t kShownSelection = 100;

}  // namespace

// The hyperlink page is the section itself, put into the page's form. The other page gets it as a
// "Link" tab of its own tab widget. A sheet whose widget is not a QTabWidget gets no section, so
// link37_ stays null; LoadQueryLink and CommitQueryField test for that.
void TFAddObjectsToRich::BuildLink(Sheet& sheet, QWidget& common, QFormLayout& form) {
  if (sheet.Def->Index == xnpoHyperlink) {
    auto* box = new QWidget(&common);
    form.addRow(box);
    link21_ = std::make_unique<TXnLinkSection>(dm_, ini_, true, sheet.Def->Index, *box);
    link21_->OnCheck = [this] { CheckOk(); };
    return;
  }
  auto* tabs = qobject_cast<QTabWidget*>(sheet.Widget);
  if (tabs == nullptr) return;
  auto* box = new QWidget(tabs);
  tabs->addTab(box, "Link");
  link37_ = std::make_unique<TXnLinkSection>(dm_, ini_, false, sheet.Def->Index, *box);
  link37_->OnCheck = [this] { CheckOk(); };
  // LinkStatus judges the query field page by this chooser, so a new type must trigger the check
  // as a link change does.
  if (sheet.Sections && sheet.Sections->QueryType) {
    connect(sheet.Sections->QueryType, &QComboBox::currentIndexChanged, this, [this] { CheckOk(); });
  }
}

TXnLinkSection* TFAddObjectsToRich::LinkSection(int page) const {
  if (page == xnpoHyperlink) return link21_.get();
  if (page == xnpoQueryField) return link37_.get();
  return nullptr;
}

// Prepares the hyperlink page for the editor's selection or cursor and returns false, with nothing
// changed, when there is no editor or the page was not built. The steps depend on each other:
// empty the section, set the text, show the given link, then fill the choosers, which look at the
// link id already set.
bool TFAddObjectsToRich::SetHtmlLink(TCustomXnVellumEdit* editor, const TXnHtmlLink* link) {
  Sheet* sheet = Find(xnpoHyperlink);
  if (editor == nullptr || sheet == nullptr || !link21_) return false;
  TXnLinkSection& sec = *link21_;
  // Taken before the first read, so that NoteLinkRead at the end sees a failure in any step
  // between.
  const uint64_t failures = TXnRun::FailureCount();
  link_read_failed_ = false;
  NonTextLinkObject = false;
  PageIndex = xnpoHyperlink;
  ok_->setEnabled(false);
  crve = editor;
  bIns = !editor->SelectionExists();
  currentItem = nullptr;
  HtmlLinkSelText.clear();
  sec.Clear();
  sec.Insert = bIns;
  sec.HasSelectedText = false;
  BindWorking();
  sheet->Sections->Clear();
  if (bIns) {
    sec.LinkText->setEnabled(true);
  } else {
    HtmlLinkSelText = editor->GetSelText();
    currentItem = editor->GetCurrentItem();
    sec.HasSelectedText = !HtmlLinkSelText.empty();
    std::string shown = HtmlLinkSelText;
    // Only the field gets the short form; HtmlLinkSelText keeps the whole selection. A size of 250
    // shows as the first 100 plus the three dots, 103 in all.
    if (shown.size() > kShownSelection) shown = shown.substr(0, kShownSelection) + "...";
    // Something is selected but it has no text. The placeholder keeps the field from being empty,
    // which LinkStatus would take for a missing link text.
    if (HtmlLinkSelText.empty()) {
      NonTextLinkObject = true;
      shown = "<link>";
    }
    sec.LinkText->setText(ToQString(shown));
    sec.LinkText->setEnabled(false);
  }
  // An existing link makes the current item count even without a selection, so that its style,
  // language and events are loaded below.
  if (link != nullptr) {
    currentItem = editor->GetCurrentItem();
    FHtmlLink->CloneLinkFromSource(link);
    sec.ShowLink(*link);
  }
  if (currentItem != nullptr) {
    FStyle->AssignFromSource(&currentItem->FFieldStyle);
    Events->AssignFromSource(&currentItem->FFieldEvents);
    FLang->AssignFromSource(&currentItem->FFieldLang);
  }
  sec.FillSections();
  FList = nullptr;
  if (currentItem != nullptr) sheet->Sections->Load(FStyle, FLang, Events, StyleId);
  // OK gives the link the title the field holds: a link keeps its own.
  if (link != nullptr && !link->FTitle.empty()) sheet->Sections->Title->setText(ToQString(JoinLines(link->FTitle)));
  if (link != nullptr) NoteLinkRead(failures);
  return true;
}

// `failures` is the count the caller took before reading. The count is the run's own total, so it
// is compared for change and not for zero: 4 before and 4 now is a good read, 5 now is a failed
// one.
void TFAddObjectsToRich::NoteLinkRead(uint64_t failures) {
  if (TXnRun::FailureCount() == failures) return;
  // What was not read shows as no target (or none of the item's classes),
  // and OK would store that over the link.
  link_read_failed_ = true;
  // Without a prompt service only the message is dropped; the flag is set all the same.
  if (dm_.Context.Prompt != nullptr) {
    dm_.Context.Prompt->MessageBox("The link could not be read from the database:\n" + TXnRun::LastFailure() +
                                       "\nIt can not be changed until the dialog is opened again.",
                                   "Error", kMbOk | kMbIconStop);
  }
  CheckOk();
}

// A null item means a new query field. The section is emptied first, so an item without a link
// shows none left over from the item before.
void TFAddObjectsToRich::LoadQueryLink(const TCustomXNItemInfo* item) {
  if (!link37_) return;
  TXnLinkSection& sec = *link37_;
  const uint64_t failures = TXnRun::FailureCount();
  link_read_failed_ = false;
  sec.Clear();
  sec.Insert = item == nullptr;
  const TXnHtmlLink* link = item == nullptr ? nullptr : item->GetHtmlLink();
  const bool linked = link != nullptr && link->IsLinked();
  if (linked) {
    FHtmlLink->CloneLinkFromSource(link);
    sec.ShowLink(*link);
  }
  sec.RestoreLink->setEnabled(sec.currentLinkId != 0);
  sec.FillSections();
  // Failures are reported just for a stored link, since only then could OK overwrite something
  // that was not read.
  if (linked) NoteLinkRead(failures);
}

// Returns whether the page is one of the two handled here; on false `complete` and `text` are left
// untouched. On true `text` holds either what is still missing or a summary of the choice.
bool TFAddObjectsToRich::LinkStatus(const Sheet& sheet, bool& complete, std::string& text) {
  const std::string q = "\"";
  if (sheet.Def->Index == xnpoHyperlink && link21_) {
    const TXnLinkSection& sec = *link21_;
    // Words typed for a new link show it: blanks alone would be a link no
    // reader can see or click.
    const bool has_text = bIns ? !sec.LinkText->text().trimmed().isEmpty() : !sec.LinkText->text().isEmpty();
    // Any id but 0 is a target. Languages and the special targets are negative, so a test for a
    // positive id would refuse them.
    complete = has_text && sec.currentLinkId != 0;
    if (sec.currentLinkId == 0) {
      text = "Choose what the link goes to.";
    } else if (!has_text) {
      text = "Enter the Link Text.";
    } else {
      text = FromQString(sec.Info->text());
      if (text.empty()) text = "Link Text: " + q + FromQString(sec.LinkText->text()) + q;
    }
    return true;
  }
  if (sheet.Def->Index == xnpoQueryField && sheet.Sections && sheet.Sections->QueryType) {
    const QComboBox& type = *sheet.Sections->QueryType;
    // Index 0 and the -1 of an empty chooser both count as no type chosen.
    complete = type.currentIndex() > 0;
    text = complete ? "Query Type: " + q + FromQString(type.currentText()) + q : std::string("Choose the Query Type.");
    return true;
  }
  return false;
}

// Takes the controls into FHtmlLink, then either inserts a new text item carrying the link or
// gives the link to the selection. Without a link id the editor is left as it is.
void TFAddObjectsToRich::CommitHyperlink() {
  if (crve == nullptr || !link21_ || FHtmlLink == nullptr) return;
  TCustomXnVellumEdit& ed = *crve;
  TXnLinkSection& sec = *link21_;
  TXnHtmlLink& link = *FHtmlLink;
  sec.Commit(link);
  if (TXnItemSections* s = Sections(xnpoHyperlink); s != nullptr && !s->Title->text().isEmpty()) {
    link.SetTitle({FromQString(s->Title->text())});
  }
  const bool linked = link.FLinkId != 0;
  NonTextLinkObject = false;
  if (!linked) return;
  std::string css = FStyle != nullptr ? FStyle->FStyleClassName : std::string();
  // The class chosen in the style section wins; link_class_ is the fallback, also when there is no
  // working style.
  if (css.empty()) css = link_class_;
  if (bIns) {
    auto item = std::make_unique<TXNTextItemInfo>(&ed.EditData());
    item->FStyleNo = ed.GetCurTextStyleNo();
    item->FParaNo = ed.GetCurParaStyleNo();
    // The item owns a copy, so later changes to the dialog's FHtmlLink do not reach the text.
    item->FHtmlLink = std::make_unique<TXnHtmlLink>(link);
    // The new words take the class chosen, as a selection given the link does.
    item->FFieldStyle.FStyleClassName = css;
    item->FFieldStyle.FStyleTabId = StyleId;
    ed.InsertItem(FromQString(sec.LinkText->text()), std::move(item));
  } else {
    ed.ApplyCssTextStyle(StyleId, css, &link);
  }
  if (StyleId > 0) ed.Restyle(StyleId, true);
}

void TFAddObjectsToRich::CommitQueryField(Sheet& sheet, const std::string& anchor) {
  if (crve == nullptr || !link37_) return;
  if (FStyle != nullptr && sheet.Sections) sheet.Sections->CommitQuery(*FStyle);
  TXnHtmlLink link;
  link37_->Commit(link);
  // A null pointer tells the editor there is no link. Otherwise it points at the local above,
  // which ends with this method.
  const TXnHtmlLink* given = link.FLinkId != 0 ? &link : nullptr;
  if (bIns) {
    crve->InsertQueryFieldInfo("", anchor, FStyleTemp, FLangTemp, EventsTemp, given);
  } else {
    crve->SetCurrentQueryFieldInfo("", anchor, FStyleTemp, FLangTemp, EventsTemp, given);
  }
}

}  // namespace lumen
