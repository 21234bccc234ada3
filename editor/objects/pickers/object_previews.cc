/*
 * Reads stored objects for three small dialogs: a choice of a page's anchors, a preview of a text
 * and a preview of a code object. Each dialog loads its content in showEvent, so the ids it works
 * on must be set before it is shown, and saves its window geometry in done. The previews read
 * their object through ReadObject. The anchor list comes from XnPageAnchors, which starts with the
 * texts placed on the page and follows the texts placed inside those, scanning each stored
 * document once.
 */
#include "editor/objects/pickers/object_previews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <variant>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/module/data_module.h"
#include "editor/core/module/dm_helpers.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/qt_window_geometry.h"
#include "editor/ui/xn_panel.h"
#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xnf_format.h"
#include "richtext/view/vellum_view.h"

namespace lumen {
namespace {

// Reads object `id`'s name and the values of `tags` through a binding
// manager, its data string read as text. False when the object has no row.
bool ReadObject(TDM& dm, int id, const std::vector<std::pair<std::string, TXnDMFType>>& tags, std::string& name,
                std::vector<TXnDFMValue>& values) {
  TXnDataFrameManager manager;
  WireFrameManager(manager, dm, -1);
  // Detached after the wiring, so that loading values here has no modified flag to act on.
  manager.ModifWarn = nullptr;
  for (const auto& tag : tags) manager.DataFrame().Add(tag.first, tag.second);
  dm.XnBlobDataExchange.SetParamsFromIndex(2);
  manager.GetDataFromBase(id);
  name = manager.ObjectName();
  values.clear();
  // The values keep the order in which the tags were given, and callers pick them by position:
  // "htmlcode" then "pl" become values[0] and values[1].
  for (int i = 0; i < manager.DataFrame().Count(); ++i) values.push_back(manager.DataFrame().GetItem(i).Data());
  return manager.ObjectId != 0 || !name.empty();
}

// A value of another type gives an empty string instead of an exception; AsInt gives 0 in the same
// way.
std::string AsString(const TXnDFMValue& v) {
  const auto* s = std::get_if<std::string>(&v);
  return s == nullptr ? std::string() : *s;
}

int AsInt(const TXnDFMValue& v) {
  const auto* i = std::get_if<int>(&v);
  return i == nullptr ? 0 : *i;
}

// The stored document of text object `id` (its "data" tag).
std::string TextObjectDocument(TDM& dm, int id) {
  std::string name;
  std::vector<TXnDFMValue> values;
  // The result is not looked at: a missing object simply counts as a text without a document.
  ReadObject(dm, id, {{"data", xndmfString}}, name, values);
  return values.empty() ? std::string() : AsString(values[0]);
}

// A window's size and position in section `name` of the ini file.
void KeepGeometry(TCheckIniFile* ini, const std::string& name, QWidget& w, std::unique_ptr<TXnWidgetGeometry>& geo,
                  std::unique_ptr<TXnParamsStore>& store) {
  // Without an ini file both pointers stay null, so the dialogs test store_ before each use.
  if (ini == nullptr) return;
  geo = std::make_unique<TXnWidgetGeometry>(w);
  store = std::make_unique<TXnParamsStore>();
  SetupFormGeometryStore(*store, name, *ini, *geo);
}

QPushButton* DoneButton(QDialog& d, QVBoxLayout& layout) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* done = new QPushButton("Done", &d);
  done->setObjectName("BDone");
  done->setDefault(true);
  row->addWidget(done);
  layout.addLayout(row);
  // accept ends in the dialog's own done, which is where the geometry is saved.
  QObject::connect(done, &QPushButton::clicked, &d, &QDialog::accept);
  return done;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

void XnCollectAnchors(std::string_view document, std::vector<std::string>& anchors, std::vector<int>& texts) {
  // Items are "h" elements at any depth (a table's cells hold their own).
  // Where a kind keeps its anchor differs ("1" is a table's row count, an
  // edit area's name, a gallery's id): each line is read by its own kind.
  size_t pos = 0;
  while ((pos = document.find("<h", pos)) != std::string_view::npos) {
    const size_t next = pos + 2;
    // Only "<h" followed by a space or ">" is an item; a longer name such as "<hr" is stepped over
    // and the search goes on behind it.
    if (next < document.size() && document[next] != ' ' && document[next] != '>') {
      pos = next;
      continue;
    }
    const size_t end = document.find('>', pos);
    // A tag that is never closed ends the scan, and what was collected so far is kept.
    if (end == std::string_view::npos) break;
    // The element covers the tag with both brackets: with pos 10 and end 29 it is 20 characters
    // long.
    const XnfElement line(document.substr(pos, end + 1 - pos));
    // The search moves past this tag only, not past the whole element, so items nested in a
    // table's cells are still met, even though the table itself is skipped below.
    pos = end + 1;
    const int kind = line.Integer("0", 0);
    if (kind == kXnStyleTable || kind == kXnStyleEditArea) continue;
    std::unique_ptr<TCustomXNItemInfo> item = CreateVellumItem(kind, nullptr);
    std::string text;
    // A kind for which no item can be created, or a line its item can not read, is passed over
    // without ending the scan.
    if (!item || !item->ReadXNF(line, nullptr, text)) continue;
    if (const auto* snippet = dynamic_cast<const TXNDBObjectVellumInfo*>(item.get())) {
      // Read as a number: the id goes into a statement.
      const int id = snippet->FObjectId;
      // The check for duplicates also ends the walk in XnPageAnchors when texts contain each
      // other: if text 5 holds 7 and 7 holds 5, the list stays at 5, 7.
      if (id > 0 && std::find(texts.begin(), texts.end(), id) == texts.end()) texts.push_back(id);
    }
    const std::string& anchor = item->FAnchor;
    // Each anchor is listed once, in the order of its first appearance.
    if (!anchor.empty() && std::find(anchors.begin(), anchors.end(), anchor) == anchors.end()) {
      anchors.push_back(anchor);
    }
  }
}

std::vector<std::string> XnPageAnchors(TDM& dm, int page_id) {
  std::vector<std::string> anchors;
  if (page_id <= 0) return anchors;
  std::vector<int> texts;
  std::vector<std::string> uids;
  dm.XnUsed.GetUids("textpage", uids, page_id);
  for (const std::string& uid : uids) {
    const int id = StringToInt(uid, 0);
    // A uid that reads as 0 or less is dropped, and a text placed on the page twice is read once.
    if (id > 0 && std::find(texts.begin(), texts.end(), id) == texts.end()) texts.push_back(id);
  }
  // The list grows while it is walked: texts placed in texts.
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string document = TextObjectDocument(dm, texts[i]);
    // This call may append to texts and so move its storage; the loop therefore goes by index and
    // asks for the size on every round.
    XnCollectAnchors(document, anchors, texts);
  }
  return anchors;
}

// ---- TFChoiceAnchor ----

TFChoiceAnchor::TFChoiceAnchor(TDM& dm, TCheckIniFile* ini, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("FChoiceAnchor");
  setWindowTitle("Anchor Choice");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  list_ = new QListWidget(this);
  list_->setObjectName("LBAnchors");
  layout->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BOk");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BCancel");
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(260, 300);
  position_ = std::make_unique<TXnDialogPosition>(*this, "fanchorchoice", ini);
  position_->Restore();
}

TFChoiceAnchor::~TFChoiceAnchor() = default;

// The current item need not be selected, so both are checked; an empty string means that nothing
// was chosen.
std::string TFChoiceAnchor::GetResult() const {
  QListWidgetItem* item = list_->currentItem();
  return item == nullptr || !item->isSelected() ? std::string() : FromQString(item->text());
}

void TFChoiceAnchor::showEvent(QShowEvent* event) {
  // The list is rebuilt on every show, so a dialog used again for another PageId does not keep the
  // old anchors.
  list_->clear();
  try {
    // XnPageAnchors returns its whole list before the first row is added, so a failed read leaves
    // the list empty, not half filled.
    for (const std::string& a : XnPageAnchors(dm_, PageId)) list_->addItem(ToQString(a));
  } catch (const std::exception&) {
    // Without the database there is nothing to offer.
  }
  QDialog::showEvent(event);
}

// accept and reject both end here, so the position is kept whichever way the dialog is closed.
void TFChoiceAnchor::done(int result) {
  position_->Store();
  QDialog::done(result);
}

// ---- TFTextSnippedPreview ----

TFTextSnippedPreview::TFTextSnippedPreview(TDM& dm, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent), dm_(dm) {
  setObjectName("FTextSnippedPreview");
  setWindowTitle("Text Snipped Preview");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  name_ = new QLabel("Name: ", this);
  name_->setObjectName("LabName");
  layout->addWidget(name_);
  // The view is given a pointer to the data module's style sheet, so the module must outlive the
  // dialog.
  view_ = new TXnVellum(&dm_.XNRStyle.Sheet(), this);
  view_->setObjectName("XnVellumPreview");
  layout->addWidget(view_, 1);
  DoneButton(*this, *layout);
  // The default size is set first, so that stored geometry, read two steps later, can replace it.
  resize(520, 400);
  KeepGeometry(ini, "snipprev", *this, geometry_, store_);
  if (store_) store_->GetStoreParameters();
}

TFTextSnippedPreview::~TFTextSnippedPreview() = default;

// Only keeps the ids; the text is loaded by the next showEvent.
void TFTextSnippedPreview::SetSnippedParams(int snip_id, int tab_style_id) {
  FSnipId = snip_id;
  FTabStyleId = tab_style_id;
}

void TFTextSnippedPreview::showEvent(QShowEvent* event) {
  try {
    std::string name;
    std::vector<TXnDFMValue> values;
    ReadObject(dm_, FSnipId, {{"data", xndmfString}}, name, values);
    name_->setText(ToQString("Name: " + Quoted(name)));
    // Clearing and formatting happen even when no value came back, so the view does not go on
    // showing an earlier text.
    view_->Clear();
    if (!values.empty()) view_->LoadXNFFromString(AsString(values[0]), FTabStyleId, FSnipId, false);
    view_->Format();
  } catch (const std::exception&) {
    // An unreadable object shows an empty view.
  }
  QDialog::showEvent(event);
}

void TFTextSnippedPreview::done(int result) {
  if (store_) StoreSettingsOrTell(*store_, dm_.Context.Prompt);
  QDialog::done(result);
}

// ---- TFHtmlCodePreview ----

TFHtmlCodePreview::TFHtmlCodePreview(TDM& dm, TCheckIniFile* ini, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("FHtmlCodePreview");
  setWindowTitle("Html Code Preview");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  name_ = new QLabel("Name: ", this);
  name_->setObjectName("LabName");
  language_ = new QLabel("Programm Language: ", this);
  language_->setObjectName("LabLanguage");
  layout->addWidget(name_);
  layout->addWidget(language_);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("MemoCode");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont mono("Monospace");
  mono.setStyleHint(QFont::TypeWriter);
  memo_->setFont(mono);
  layout->addWidget(memo_, 1);
  DoneButton(*this, *layout);
  resize(520, 400);
  KeepGeometry(ini, "htmlcodeprev", *this, geometry_, store_);
  if (store_) store_->GetStoreParameters();
}

TFHtmlCodePreview::~TFHtmlCodePreview() = default;

void TFHtmlCodePreview::showEvent(QShowEvent* event) {
  try {
    std::string name;
    std::vector<TXnDFMValue> values;
    ReadObject(dm_, FHtmlCodeId, {{"htmlcode", xndmfString}, {"pl", xndmfInteger}}, name, values);
    name_->setText(ToQString("Name: " + Quoted(name)));
    // The code is stored as hex text and is decoded before it is shown.
    memo_->setPlainText(values.empty() ? QString() : ToQString(TXnHexRuntime::HexToString(AsString(values[0]))));
    std::string language;
    // If the language value is missing, the name stays empty and the label shows a pair of quotes
    // with nothing between them.
    if (values.size() > 1) TDmHelpers::IntToProgLanguage(AsInt(values[1]), language);
    language_->setText(ToQString("Programm Language: " + Quoted(language)));
  } catch (const std::exception&) {
    memo_->clear();
  }
  QDialog::showEvent(event);
}

void TFHtmlCodePreview::done(int result) {
  if (store_) StoreSettingsOrTell(*store_, dm_.Context.Prompt);
  QDialog::done(result);
}

}  // namespace lumen
