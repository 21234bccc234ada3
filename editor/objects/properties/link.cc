/*
 * Builds the controls with which a link is chosen and turns them into a TXnHtmlLink. The section
 * list decides what fills the tree, and a click in the tree goes through TreeClicked to
 * SetWebLinks, which settles the target's id and kind (currentLinkId, LType) and which other
 * controls apply to it. A stored link enters through ShowLink, which keeps a copy so that Restore
 * can bring it back after the user has tried other targets. Commit reads the controls and
 * currentLinkId at the end, where an id of 0 means no target. Failed database reads are absorbed
 * here and leave a list, tree or text empty.
 */
#include "editor/objects/properties/link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <exception>

#include "editor/core/base/run_rows.h"
#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/object_previews.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/objects/pickers/win_out_dialog.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_node_icons.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/field_language.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

QString Q(const std::string& s) { return ToQString(s); }

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A language target has no row of its own: its id is the language's number negated, so number 7
// travels as -7. Negative ids below -999 are left for the special targets.
bool IsLanguage(int id) { return id <= -1 && id >= -999; }

// The address prefix of each web-link kind, from file (2) to WAIS (10).
const char* kSchemes[] = {"file///", "ftp://", "gopher://", "http://", "https://",
                          "mailto:", "news:",  "telnet://", "wais://"};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Takes the negated id, so -7 looks up the name of language 7. Call it only with a language id.
std::string LanguageInfo(int id) {
  return "Link to: " + Quoted(XnFieldLanguageToLongString(static_cast<TXnFieldLanguage>(-id))) + " lang page";
}

}  // namespace

// Ignores ASCII case. The names in the table must match whole, while anything that merely begins
// with "webobj" is a web object. The type alone cannot tell xnhltWebfile apart, so callers also
// look at sst.
TXNHyperLinkType TXnLinkSection::StringToHyperLinkType(std::string_view type) {
  const std::string t = Lower(type);
  static const std::pair<const char*, TXNHyperLinkType> kTypes[] = {
      {"weblinkfile", xnhltFile},     {"weblinkftp", xnhltFtp},       {"weblinkgopher", xnhltGopher},
      {"weblinkhttp", xnhltHttp},     {"weblinkhttps", xnhltHttps},   {"weblinkmailto", xnhltMailto},
      {"weblinknews", xnhltNews},     {"weblinktelnet", xnhltTelnet}, {"weblinkwais", xnhltWais},
      {"htmlpage", xnhltInternalPage}, {"htmobjimg", xnhltImage},
  };
  for (const auto& [name, kind] : kTypes) {
    if (t == name) return kind;
  }
  if (t.rfind("webobj", 0) == 0) return xnhltWebobj;
  return xnhltNone;
}

// Works the kind out from the id alone. The two special ids are tested before the sign, or they
// could be taken for languages. A positive id costs one query, and an id without a row gives
// xnhltNone, just as a type that is not known does.
TXNHyperLinkType TXnLinkSection::LinIdToHyperLinkType(TXnRun& run, int id) {
  if (id == kXnLinkInGallery || id == kXnLinkInContainer) return xnhltSpecial;
  if (id < 0) return xnhltLang;
  if (id == 0) return xnhltNone;
  // The id is an integer by type: nothing typed reaches the statement.
  const TXnRows rows = SelectRows(run, "select type,sst from rtree where id = " + std::to_string(id));
  if (rows.empty() || rows[0].size() < 2) return xnhltNone;
  const TXNHyperLinkType kind = StringToHyperLinkType(rows[0][0]);
  // The same refinement as in SetWebLinks; the two must agree, because Commit stores this result
  // while the page showed the other.
  if (kind == xnhltWebobj && rows[0][1] == "0003") return xnhltWebfile;
  return kind;
}

// Any index outside 1 to 4 becomes xnhltrNone, which covers both "Default" (0) and a combo box
// with nothing selected (-1).
TXNHyperLinkTarget TXnLinkSection::IntToHyperLinkTarget(int index) {
  return index >= 1 && index <= 4 ? static_cast<TXNHyperLinkTarget>(index) : xnhltrNone;
}

// The widgets belong to the sheet, but the connected lambdas capture this section, so it has to
// exist for as long as those widgets can still send signals.
TXnLinkSection::TXnLinkSection(TDM& dm, TCheckIniFile* ini, bool text_link, int page, QWidget& sheet)
    : dm_(dm), ini_(ini), text_link_(text_link) {
  auto* outer = new QVBoxLayout(&sheet);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  outer->addLayout(form);
  LinkControl = new QComboBox(&sheet);
  LinkControl->setObjectName("CBLinkControl");
  form->addRow("Available sections", LinkControl);
  Links = new QTreeWidget(&sheet);
  Links->setObjectName(QStringLiteral("TVLinks%1").arg(page));
  Links->setHeaderHidden(true);
  Links->setMinimumHeight(110);
  adapter_ = std::make_unique<TXnTreeWidgetAdapter>(*Links, &ToQString, &FromQString);
  adapter_->SetImages(XnTreeNodeIcons());
  form->addRow(Links);
  LinkText = NewFreeTextEdit();
  LinkText->setParent(&sheet);
  LinkText->setObjectName("LELinkText");
  form->addRow("Link Text", LinkText);
  AnchorLink = NewFreeTextEdit();
  AnchorLink->setParent(&sheet);
  AnchorLink->setObjectName("LEAnchorLink");
  AnchorList = new QPushButton("...", &sheet);
  AnchorList->setObjectName("SBAnchorList");
  AnchorList->setToolTip("Anchors List");
  AnchorList->setAccessibleName("Anchors List");
  auto* anchor = new QHBoxLayout;
  anchor->addWidget(AnchorLink, 1);
  anchor->addWidget(AnchorList);
  form->addRow("Link Anchor", anchor);
  Target = new QComboBox(&sheet);
  Target->setObjectName("CBTarget");
  // The order is fixed: the index is cast straight to TXNHyperLinkTarget in IntToHyperLinkTarget,
  // and ShowLink and Restore use the enum value as the index. Index 2, "_parent", is target value
  // 2.
  Target->addItems({"Default", "_blank", "_parent", "_self", "_top"});
  TargetLabel = new QLabel("Target", &sheet);
  form->addRow(TargetLabel, Target);
  auto* out = new QHBoxLayout;
  WinOut = new QCheckBox("Window Out Param.", &sheet);
  WinOut->setObjectName("ChBoxWinOut");
  WinOutParams = new QPushButton("...", &sheet);
  WinOutParams->setObjectName("SBWinOutParams");
  WinOutParams->setToolTip("Target Windows Parameters");
  out->addWidget(WinOut);
  out->addWidget(WinOutParams);
  out->addStretch(1);
  form->addRow(out);
  Info = new QLabel(&sheet);
  Info->setObjectName("XnPanInfoLink");
  Info->setFrameShape(QFrame::StyledPanel);
  Info->setWordWrap(true);
  form->addRow(Info);
  auto* buttons = new QHBoxLayout;
  RestoreLink = new QPushButton("Restore Link Parameters", &sheet);
  RestoreLink->setObjectName("BRestoreLink");
  ClearLink = new QPushButton("Clear Link Parameters", &sheet);
  ClearLink->setObjectName("BClearLink");
  buttons->addWidget(RestoreLink);
  buttons->addWidget(ClearLink);
  buttons->addStretch(1);
  form->addRow(buttons);

  // The activated signal comes only from the user's choice, not from setCurrentIndex, which is why
  // FillSections has to call SectionChange itself.
  QObject::connect(LinkControl, &QComboBox::activated, &sheet, [this] { SectionChange(); });
  QObject::connect(Links, &QTreeWidget::itemClicked, &sheet, [this] { TreeClicked(); });
  // Folders are filled as they are opened, using the type that the current section left in
  // LinType. The tree item itself serves as the adapter's node handle, hence the cast.
  QObject::connect(Links, &QTreeWidget::itemExpanded, &sheet, [this](QTreeWidgetItem* item) {
    if (LinType.empty()) return;
    try {
      dm_.Trees.ExpandTreeView(*adapter_, reinterpret_cast<TXnTreeNode*>(item), true, "", "", LinType);
    } catch (const std::exception&) {
      // A failed read leaves the folder unopened.
    }
  });
  QObject::connect(LinkText, &QLineEdit::textChanged, &sheet, [this] { Check(); });
  // Unlike activated, toggled also fires when code changes the box, so each setChecked in this
  // class that alters the state runs SetWinOutControl as well.
  QObject::connect(WinOut, &QCheckBox::toggled, &sheet, [this] { SetWinOutControl(); });
  QObject::connect(WinOutParams, &QPushButton::clicked, &sheet, [this] { OpenWinOut(); });
  QObject::connect(AnchorList, &QPushButton::clicked, &sheet, [this] { OpenAnchorList(); });
  QObject::connect(RestoreLink, &QPushButton::clicked, &sheet, [this] { Restore(); });
  // Drops the target but leaves Stored and HasStored alone, so the Restore button can still undo
  // this.
  QObject::connect(ClearLink, &QPushButton::clicked, &sheet, [this] {
    WinOut->setChecked(false);
    AnchorLink->clear();
    Target->setCurrentIndex(-1);
    currentLinkId = 0;
    EnableLinkControls(false, false);
    SectionChange();
    Check();
  });
  // Nothing beyond the section list and tree is usable until a target is known. This must follow
  // the creation of the widgets, since it touches nearly all of them.
  EnableLinkControls(false, false);
}

// Defined here, where the adapter's full type is known, because deleting it through its unique_ptr
// requires that.
TXnLinkSection::~TXnLinkSection() = default;

// Also forgets the stored link, so Restore does nothing until ShowLink is called again. Insert and
// HasSelectedText are not reset.
void TXnLinkSection::Clear() {
  adapter_->Clear();
  LinkControl->clear();
  LinkText->clear();
  AnchorLink->clear();
  Target->setCurrentIndex(-1);
  WinOut->setChecked(false);
  Info->clear();
  currentLinkId = 0;
  LType = xnhltNone;
  LinType.clear();
  HasStored = false;
  Stored = TXnHtmlLink();
  dm_.ClearStatusControl(xnsiTVLinksAddObject);
}

// Lists the top-level folders found in the database, then the two built-in sections, and finally
// shows either the current target or the first section's tree.
void TXnLinkSection::FillSections() {
  LinkControl->clear();
  try {
    const TXnRows rows = SelectRows(
        dm_.XnRun,
        "select id, name from rtree where "
        "(type like 'weblink%' and level = 0 and label = 'folder' and sst = '0001') or "
        "(type = 'htmlpage' and level = 0 and label = 'folder' and sst = '0001') or "
        "(type = 'htmobjimg' and level = 0 and label = 'folder' and sst = '0001') or "
        "(type like 'webobj%' and level = 0 and label = 'folder' and sst = '0001')");
    for (const auto& row : rows) {
      if (row.size() < 2) continue;
      // The folder's id travels as the item's data; a row whose id is not a number is passed over.
      if (auto id = ParseInteger(row[0])) LinkControl->addItem(Q(row[1]), *id);
    }
  } catch (const std::exception&) {
    // Without the database only the languages and the special targets.
  }
  // These -1 and -2 are section marks that SectionChange recognises, not link ids, although -1
  // would also be a valid language id. They cannot clash with the folders as long as row ids are
  // positive.
  LinkControl->addItem("Lang", -1);
  LinkControl->addItem("Special", -2);
  LinkControl->setCurrentIndex(0);
  const int first = LinkControl->itemData(0).toInt();
  // Only a folder from the database has a type to read; with no folders the first entry is "Lang"
  // and this is skipped.
  if (first > 0) {
    try {
      const TXnRows rows = SelectRows(dm_.XnRun, "select type from rtree where id = " + std::to_string(first));
      if (!rows.empty() && !rows[0].empty()) LinType = rows[0][0];
    } catch (const std::exception&) {
    }
  }
  Target->setCurrentIndex(0);
  // A target already set, as after ShowLink, is shown through Restore. SectionChange would instead
  // reset its target window, anchor and window-out box.
  if (currentLinkId != 0) {
    Restore();
  } else {
    SectionChange();
  }
}

// Refills the tree for the chosen section and resets the controls that depend on a target.
// currentLinkId is not touched, so the earlier target stands until a node is clicked.
void TXnLinkSection::SectionChange() {
  Target->setCurrentIndex(-1);
  dm_.ClearStatusControl(xnsiTVLinksAddObject);
  adapter_->Clear();
  Check();
  if (LinkControl->currentIndex() < 0) return;
  EnableLinkControls(false, false);
  const int id = LinkControl->currentData().toInt();
  if (id == -2) {
    adapter_->AddChild(nullptr, "In Container", kXnLinkInContainer);
    adapter_->AddChild(nullptr, "In Gallery", kXnLinkInGallery);
    return;
  }
  if (id == -1) {
    for (const TXnFieldListItem& lang : dm_.XnFieldListLang.FFieldListItems.Items()) {
      // The first two characters of the label name the language. The node gets the negated number
      // as its id, which IsLanguage and LanguageInfo expect; labels that give xnflDefault are left
      // out.
      const TXnFieldLanguage number = XnFieldStringToLanguage(std::string_view(lang.ItemLabel).substr(0, 2));
      if (number == xnflDefault) continue;
      adapter_->AddChild(nullptr, lang.ItemLabel, -static_cast<int>(number));
    }
    return;
  }
  try {
    // The type of the first row below the folder stands for the whole section: it selects what
    // fills the tree now and what is read when a folder is expanded later.
    const TXnRows rows = SelectRows(dm_.XnRun, "select type from rtree where id_fk_rtree = " + std::to_string(id));
    if (!rows.empty() && !rows[0].empty()) LinType = rows[0][0];
    dm_.Trees.FillTreeView(*adapter_, xnsiTVLinksAddObject, "", "", LinType);
  } catch (const std::exception&) {
    // The tree stays empty.
  }
}

void TXnLinkSection::TreeClicked() {
  // Wipes what belonged to the previous target first, so its anchor or target window cannot be
  // carried over to the new one.
  EnableLinkControls(false, false);
  TXnTreeNode* node = adapter_->Selected();
  if (adapter_->TopLevelCount() == 0 || node == nullptr) return;
  Info->clear();
  const int id = adapter_->Data(node);
  if (id < 0) {
    LType = IsLanguage(id) ? xnhltLang : xnhltSpecial;
    // Set before the link text changes, because setText and clear trigger Check through
    // textChanged, and the id should already be the new one by then.
    currentLinkId = id;
    if (!text_link_) {
      LinkText->setEnabled(false);
      LinkText->clear();
    } else if (!HasSelectedText) {
      LinkText->setEnabled(true);
      // The node's caption is only a suggestion: text that the user has already typed is kept.
      if (LinkText->text().isEmpty()) LinkText->setText(Q(adapter_->Text(node)));
    }
  }
  SetWebLinks(id);
}

// Reads a target's default link text and address. Both come back empty when the read throws, so a
// caller cannot tell that from values that are really empty.
void TXnLinkSection::ReadWebLink(int id, std::string& text, std::string& address) {
  text.clear();
  address.clear();
  TXnDataFrameManager m;
  WireFrameManager(m, dm_, -1);
  // The order of these two calls matters: the callback below tells the fields apart by index, 0
  // being the link text and the other the address.
  m.DataFrame().Add("linktext", xndmfString);
  m.DataFrame().Add("link", xndmfString);
  m.OnToForm = [&](int index, const TXnDFMValue& value, TXnDMFType kind, TXnDataFrameManager&) {
    (index == 0 ? text : address) = ValueToText(value, kind);
  };
  try {
    // The preset of the objects' data strings.
    dm_.XnBlobDataExchange.SetParamsFromIndex(2);
    m.GetDataFromBase(id);
    m.ToForm();
  } catch (const std::exception&) {
    // The callback may have delivered one of the two before the failure, so both are emptied
    // again.
    text.clear();
    address.clear();
  }
}

// Makes id the current target, sets its kind and adjusts the controls and the info line. Special
// and language ids need no query, 0 changes nothing, and a positive id is looked up. Anything that
// is not an "item" row, including a failed read, resets the target to 0.
void TXnLinkSection::SetWebLinks(int id) {
  if (id == kXnLinkInGallery || id == kXnLinkInContainer) {
    currentLinkId = id;
    LType = xnhltSpecial;
    Info->setText(Q("Link to: " + Quoted(id == kXnLinkInGallery ? "In Gallery" : "In Container")));
    Check();
    return;
  }
  if (id < 0) {
    currentLinkId = id;
    LType = xnhltLang;
    Info->setText(Q(LanguageInfo(id)));
    Check();
    return;
  }
  if (id == 0) return;
  TXnRows rows;
  try {
    rows = SelectRows(dm_.XnRun, "select label,name,type,sst from rtree where id = " + std::to_string(id));
  } catch (const std::exception&) {
    rows.clear();
  }
  if (rows.empty() || rows[0].size() < 4 || rows[0][0] != "item") {
    // A folder is no target.
    currentLinkId = 0;
    Check();
    return;
  }
  const std::string& name = rows[0][1];
  LType = StringToHyperLinkType(rows[0][2]);
  if (LType == xnhltWebobj && rows[0][3] == "0003") LType = xnhltWebfile;
  std::string link_text, link;
  ReadWebLink(id, link_text, link);
  // When a linked text is being inserted, the target's own text replaces what was in the field. In
  // edit mode a text link keeps its text, and a page without link text has the field emptied
  // unless there is a selection.
  auto take_text = [&] {
    if (text_link_ && Insert) {
      LinkText->setText(Q(link_text));
    } else if (!HasSelectedText && !text_link_) {
      LinkText->clear();
    }
  };
  if (LType == xnhltInternalPage) {
    EnableLinkControls(true, true);
    take_text();
    Target->setCurrentIndex(-1);
    Info->setText(Q("Page: " + (name.empty() ? std::string("None") : Quoted(name))));
  } else if (LType >= xnhltFile && LType <= xnhltWais) {
    // Mail, news and telnet links open no page in a window, so anchor, target and window-out
    // settings do not apply to them.
    const bool params = LType != xnhltMailto && LType != xnhltNews && LType != xnhltTelnet;
    EnableLinkControls(true, params);
    take_text();
    Info->setText(Q(kSchemes[LType - xnhltFile] + link));
  } else if (LType == xnhltImage || LType == xnhltWebobj || LType == xnhltWebfile) {
    EnableLinkControls(true, true);
    take_text();
    Info->setText(Q(name));
  }
  // A row of an unknown type cannot be linked to, so it counts as no target.
  currentLinkId = LType == xnhltNone ? 0 : id;
  Check();
}

// The flag text permits editing the link text, but only for a text link being inserted. The flag
// params covers anchor, target and window-out; switching it off also erases their values, so
// callers that want to keep them must set them again afterwards.
void TXnLinkSection::EnableLinkControls(bool text, bool params) {
  LinkText->setEnabled(text && text_link_ && Insert);
  TargetLabel->setEnabled(params);
  Target->setEnabled(params);
  AnchorLink->setEnabled(params);
  AnchorList->setEnabled(params);
  WinOut->setEnabled(params);
  WinOutParams->setEnabled(params && WinOut->isChecked());
  if (!text && !HasSelectedText && !text_link_) LinkText->clear();
  if (!params) {
    Target->setCurrentIndex(-1);
    AnchorLink->clear();
    WinOut->setChecked(false);
    WinOutParams->setEnabled(false);
    Info->clear();
  }
}

// A window of its own and a named target exclude each other: ticking the box disables the target
// and deselects it.
void TXnLinkSection::SetWinOutControl() {
  WinOutParams->setEnabled(WinOut->isChecked() && WinOut->isEnabled());
  // With an empty tree, as Restore leaves it, the target's state and value are left as they are.
  if (adapter_->TopLevelCount() > 0) {
    Target->setEnabled(!WinOut->isChecked());
    TargetLabel->setEnabled(!WinOut->isChecked());
    if (WinOut->isChecked()) Target->setCurrentIndex(-1);
  }
}

// Edits the data module's shared parameters, which Commit later copies into the link; they are
// written back only when the dialog is accepted.
void TXnLinkSection::OpenWinOut() {
  TFWinOut dialog(ini_, LinkText->window());
  dialog.Init(dm_.XnPageOutParams);
  if (dialog.exec() == QDialog::Accepted) dialog.GetResult(dm_.XnPageOutParams);
}

void TXnLinkSection::OpenAnchorList() {
  TFChoiceAnchor dialog(dm_, ini_, LinkText->window());
  dialog.PageId = currentLinkId;
  if (dialog.exec() == QDialog::Accepted) {
    AnchorLink->setText(Q(dialog.GetResult()));
  } else {
    // Leaving the chooser without accepting removes the anchor, including one typed by hand.
    AnchorLink->clear();
  }
}

// Puts a stored link into the controls and keeps a copy for Restore. SetWebLinks comes last
// because it enables the window parameters button according to the window-out box, which must
// already be set.
void TXnLinkSection::ShowLink(const TXnHtmlLink& link) {
  Stored = link;
  HasStored = true;
  currentLinkId = link.FLinkId;
  LType = link.FLinkType;
  Target->setCurrentIndex(link.FLinkTarget);
  AnchorLink->setText(Q(link.FLinkAnchor));
  WinOut->setChecked(link.FLinkPageOut);
  dm_.XnPageOutParams.AssingFromSource(&link.FLinkPageOutParams);
  SetWebLinks(currentLinkId);
}

void TXnLinkSection::Restore() {
  if (!HasStored) return;
  // The tree may show another section or node than the restored target, so it is emptied; choosing
  // a section fills it again.
  adapter_->Clear();
  WinOut->setChecked(Stored.FLinkPageOut);
  currentLinkId = Stored.FLinkId;
  LType = Stored.FLinkType;
  AnchorLink->setText(Q(Stored.FLinkAnchor));
  Target->setCurrentIndex(Stored.FLinkTarget);
  // Everything starts disabled. For a positive id, SetWebLinks below enables again what that kind
  // of target allows; languages and special targets leave it all off.
  for (QWidget* w : std::initializer_list<QWidget*>{TargetLabel, Target, AnchorLink, AnchorList, WinOut, WinOutParams})
    w->setEnabled(false);
  if (IsLanguage(currentLinkId)) {
    Info->setText(Q(LanguageInfo(currentLinkId)));
  } else if (currentLinkId == kXnLinkInGallery || currentLinkId == kXnLinkInContainer) {
    Info->setText(Q("Link to: " + Quoted(currentLinkId == kXnLinkInGallery ? "In Gallery" : "In Container")));
  } else {
    const std::string anchor = Stored.FLinkAnchor;
    const int target = Stored.FLinkTarget;
    SetWebLinks(currentLinkId);
    // Applied a second time because SetWebLinks may have cleared them, for example the target when
    // the link leads to an internal page.
    AnchorLink->setText(Q(anchor));
    Target->setCurrentIndex(target);
  }
  Check();
}

// No selection (-1) counts as "Default" (0).
int TXnLinkSection::TargetIndex() const { return Target->currentIndex() < 0 ? 0 : Target->currentIndex(); }

// Writes the page's choices into link, clearing it first so that nothing of its former content
// remains. With no target the link stays empty apart from the id 0.
void TXnLinkSection::Commit(TXnHtmlLink& link) const {
  link.Clear();
  link.SetLinkId(currentLinkId);
  if (currentLinkId == 0) return;
  link.SetLinkAnchor(FromQString(AnchorLink->text()));
  link.SetLinkTarget(IntToHyperLinkTarget(TargetIndex()));
  // The kind is read afresh; a read that fails would give "none", so the
  // kind found when the target was shown stands.
  const uint64_t failures = TXnRun::FailureCount();
  TXNHyperLinkType kind = LType;
  try {
    kind = LinIdToHyperLinkType(dm_.XnRun, currentLinkId);
  } catch (const std::exception&) {
    kind = LType;
  }
  // A read can also fail without throwing and show only in the count; the empty rows would then
  // have produced xnhltNone.
  if (TXnRun::FailureCount() != failures) kind = LType;
  link.SetLinkType(kind);
  link.FLinkPageOut = WinOut->isChecked();
  // The window parameters are handed over even when the box is off; FLinkPageOut records whether
  // it was ticked.
  link.SetLinkPageOutParams(dm_.XnPageOutParams);
}

}  // namespace lumen
