/*
 * Holds the small widgets and checks that object frames share: a colour edit, a picture slot, the
 * save command, and guards against names and texts that a save could not store. The two widgets
 * keep their value in one member, which SetValue changes silently and a user's action changes with
 * a call of OnChange. The Refuse functions work out a reason, show it when the data module has a
 * prompt, and return true for a refusal. AcceptEntryCaption answers the other way round: true
 * means that the text was kept.
 */
#include "editor/objects/widgets/shared_widgets.h"

#include <limits>

#include "editor/core/base/prompt_service.h"
#include "foundation/params_store.h"
#include "foundation/run.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <cctype>

#include <Qsci/qsciscintilla.h>

#include "editor/core/base/prompt_service.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_color_controls.h"
#include "foundation/web_color.h"
#include "platform/canvas/canvas_types.h"

namespace lumen {

bool StoreSettingsOrTell(TXnParamsStore& store, TXnPromptService* prompt) {
  try {
    store.SetStoreParameters();
    return true;
  } catch (const std::exception& e) {
    if (prompt != nullptr)
      prompt->MessageBox(std::string("The settings could not be saved: ") + e.what(), "Error", kMbOk | kMbIconStop);
    return false;
  }
}
namespace {

// Tells when a pop-up closes.
class HideWatch final : public QObject {
 public:
  // The parent is the pop-up being watched, so the watch is deleted together with it.
  HideWatch(QObject* parent, std::function<void()> hidden) : QObject(parent), hidden_(std::move(hidden)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) hidden_();
    // False passes the event on, so the pop-up still handles its own hiding.
    return false;
  }

 private:
  std::function<void()> hidden_;
};

// What a colour edit takes as typed: nothing (the default), a colour name,
// or up to six hex digits after an optional "#". Anything else would be
// stored as black, so it can not be typed; a start of a name may be.
class ColorTextValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  // Tries an empty text, a whole colour name, hex digits and the start of a name, in that order.
  // "#12" is Acceptable, "Re" is Intermediate because it can grow into "Red", and "Rex" is
  // Invalid, so the edit refuses the last key.
  State validate(QString& input, int&) const override {
    const std::string text = FromQString(input);
    if (text.empty()) return Acceptable;
    std::string digits;
    if (TXnWebColor::ColorNameToWebColor(text, digits)) return Acceptable;
    const size_t first = text[0] == '#' ? 1 : 0;
    // The "#" is not counted: "#AABBCC" has six digits and passes, "AABBCCD" has seven and does
    // not.
    bool hex = text.size() - first <= 6;
    for (size_t i = first; i < text.size() && hex; ++i) hex = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
    if (hex) return Acceptable;
    // The start of one of the names TXnWebColor reads.
    for (const char* name : {"Black", "Silver", "Gray", "White", "Maroon", "Red", "Purple", "Fuchsia", "Green", "Lime",
                             "Olive", "Yellow", "Navy", "Blue", "Teal", "Aqua"})
      if (QLatin1StringView(name).startsWith(input, Qt::CaseInsensitive)) return Intermediate;
    return Invalid;
  }
};

}  // namespace

QValidator* NewColorTextValidator(QObject* parent) { return new ColorTextValidator(parent); }

// ---- TXnColorPair ------------------------------------------------------------------

TXnColorPair::TXnColorPair(QWidget* parent) : QWidget(parent) {
  button_ = new QToolButton;
  button_->setObjectName("ColorButton");
  button_->setFixedSize(28, 22);
  edit_ = new QLineEdit;
  edit_->setObjectName("EColor");
  // Seven characters hold "#RRGGBB" and also the longest of the names the validator completes,
  // "Fuchsia".
  edit_->setMaxLength(7);
  edit_->setValidator(NewColorTextValidator(edit_));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(button_);
  row->addWidget(edit_, 1);
  connect(button_, &QToolButton::clicked, this, [this] { PopupPanel(); });
  // textEdited fires for the user's typing but not for setText, so SetValue can write the edit
  // without running Typed and calling OnChange.
  connect(edit_, &QLineEdit::textEdited, this, [this] { Typed(); });
  ShowSwatch();
}

// Defined here, where TXnColorPanel is a complete type, which the unique_ptr needs to delete it.
TXnColorPair::~TXnColorPair() = default;

void TXnColorPair::SetValue(TXnColor color) {
  color_ = color;
  // With no default set, default_ is kXnColorNone; the none colour then goes through WinToWeb like
  // any other value.
  if (color == default_ && default_ != kXnColorNone) {
    edit_->clear();
  } else {
    // The low bytes of a system colour are its index, not red, green and
    // blue: it shows as the colour it stands for.
    edit_->setText(ToQString(TXnWebColor().WinToWeb(ColorToRgb(static_cast<TColor>(color)))));
  }
  ShowSwatch();
}

void TXnColorPair::SetDefault(TXnColor color) {
  default_ = color;
  edit_->setPlaceholderText(color == kXnColorNone ? QString() : QString("Default"));
  // The value stays the same but may have to be shown differently: a colour equal to the new
  // default now empties the edit, and one equal to the old default gets its text back.
  SetValue(color_);
}

void TXnColorPair::ShowSwatch() {
  const TColor rgb = ColorToRgb(static_cast<TColor>(color_));
  // A system colour can also compare above kXnColorNone, so it is told apart here and still gets a
  // swatch.
  if (color_ >= kXnColorNone && !IsSystemColor(static_cast<TColor>(color_))) {
    button_->setStyleSheet("");
    button_->setText("-");
    return;
  }
  // Red sits in the low byte: 0x0000FF gives QColor(255, 0, 0), and 0xFF0000 gives blue.
  const QColor c(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  button_->setText("");
  button_->setStyleSheet(QString("background-color: %1;").arg(c.name()));
}

void TXnColorPair::Typed() {
  const std::string text = FromQString(edit_->text());
  // An emptied edit means the default colour, which is kXnColorNone unless SetDefault was called.
  color_ = text.empty() ? default_ : static_cast<TXnColor>(TXnWebColor::WebToWin(text));
  ShowSwatch();
  if (OnChange) OnChange();
}

void TXnColorPair::PopupPanel() {
  // Replacing panel_ destroys the panel of the previous pick, along with the watch that panel
  // owns.
  panel_ = std::make_unique<TXnColorPanel>();
  panel_->Init(kXnColorNone, kXnColorNone, false, color_);
  TXnColorPanel* panel = panel_.get();
  // The colour is taken when the panel hides, not when PopupAt returns. A panel closed without a
  // choice changes nothing. SetValue is silent, so OnChange has to be called here.
  panel->installEventFilter(new HideWatch(panel, [this, panel] {
    if (!panel->Chosen()) return;
    SetValue(panel->Color());
    if (OnChange) OnChange();
  }));
  panel->PopupAt(QRect(button_->mapToGlobal(QPoint(0, 0)), button_->size()));
}

// ---- TXnPictureSlot ----------------------------------------------------------------

TXnPictureSlot::TXnPictureSlot(QWidget* parent) : QWidget(parent) {
  view_ = new TXnPictureView;
  view_->setObjectName("ImageBack");
  select_ = new QPushButton("Select Image");
  select_->setObjectName("ASelectImage");
  actual_ = new QPushButton("Actual Size");
  actual_->setObjectName("AActualSize");
  actual_->setCheckable(true);
  clear_ = new QPushButton("Clear");
  clear_->setObjectName("ADeleteImage");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {select_, actual_, clear_}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  connect(select_, &QPushButton::clicked, this, [this] { Select(); });
  connect(actual_, &QPushButton::clicked, this, [this] { ActualSize(); });
  connect(clear_, &QPushButton::clicked, this, [this] { ClearPicture(); });
}

void TXnPictureSlot::SetValue(int id) {
  id_ = id;
  // The old picture goes first, so an id of 0 or -1, or a slot without a Load hook, leaves the
  // view empty.
  view_->Clear();
  if (id > 0 && Load) Load(id, *view_);
}

void TXnPictureSlot::Select() {
  if (!Pick) return;
  const int chosen = Pick(id_);
  if (chosen != id_) SetValue(chosen);
  if (OnChange) OnChange();
}

void TXnPictureSlot::ClearPicture() {
  view_->Clear();
  id_ = 0;
  if (OnChange) OnChange();
}

void TXnPictureSlot::ActualSize() {
  if (OnActualSize) {
    // The click has already toggled the checkable button. With an owner's hook it acts as a plain
    // command, so the check is taken back.
    actual_->setChecked(false);
    OnActualSize();
    return;
  }
  ZoomToActualSize();
}

void TXnPictureSlot::ZoomToActualSize() {
  actual_size_ = !actual_size_;
  // Set from the flag and not left to the click, because this method is public and can run without
  // one.
  actual_->setChecked(actual_size_);
  // A larger minimum makes the layout give the view room for the whole picture, 640 by 480 for one
  // of that size. The other branch returns to the minimum the view starts with.
  if (actual_size_ && view_->HasPicture()) {
    view_->setMinimumSize(view_->PictureWidth(), view_->PictureHeight());
  } else {
    view_->setMinimumSize(120, 120);
  }
}

QAction* AddSaveAction(QWidget& frame, const QString& text) {
  auto* save = new QAction(text, &frame);
  save->setObjectName("ASaveToBase");
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // Limits the shortcut to the frame and its children, so several open frames can each have their
  // own Ctrl+S without an ambiguous shortcut.
  save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The shortcut reaches the action only once the action belongs to a widget; a frame without a
  // tool bar relies on this.
  frame.addAction(save);
  return save;
}

QAction* AddSaveBar(QWidget& frame, QBoxLayout& outer, const QString& text, std::function<void()> save) {
  auto* bar = new QToolBar;
  QAction* action = AddSaveAction(frame, text);
  // With the frame as context object the connection ends when the frame is destroyed, so `save`
  // does not run for a frame that is gone.
  QObject::connect(action, &QAction::triggered, &frame, std::move(save));
  bar->addAction(action);
  outer.addWidget(bar);
  return action;
}

// The manager is given pointers to members of `dm`, not copies, so `dm` must outlive it.
void WireFrameManager(TXnDataFrameManager& manager, TDM& dm, int modif_index) {
  manager.XnRun = &dm.XnRun;
  manager.TagUtils = &dm.XnTagUtils;
  manager.XnBlob = &dm.XnBlobDataExchange;
  manager.PartitionString = &dm.PartitionString;
  manager.ModifWarn = &dm.XnModifWarn;
  manager.ModifWarnIndex = modif_index;
}

// The reason is read from TXnRun::LastFailure, so call this before further database work can
// record another failure.
void TellLoadFailed(TDM& dm) {
  if (dm.Context.Prompt == nullptr) return;
  dm.Context.Prompt->MessageBox("The object could not be read from the database:\n" + TXnRun::LastFailure() +
                                    "\nIt can not be saved until it is opened again.",
                                "Error", kMbOk | kMbIconStop);
}

void TellSaveFailed(TDM& dm, const std::string& why) {
  if (dm.Context.Prompt == nullptr) return;
  dm.Context.Prompt->MessageBox(SaveFailedText(why.empty() ? TXnRun::LastFailure() : why), "Error",
                                kMbOk | kMbIconStop);
}

QLineEdit* NewFreeTextEdit() {
  auto* edit = new QLineEdit;
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

QLineEdit* NewNameEdit(const QString& object_name) {
  QLineEdit* edit = NewFreeTextEdit();
  edit->setObjectName(object_name);
  return edit;
}

bool RefuseUnfitName(TDM& dm, QLineEdit& name) {
  std::string why;
  // Blanks are trimmed only for this test. The width below is compared with the untrimmed text, as
  // the length of the std::string that FromQString returns and not as QString's own count.
  if (name.text().trimmed().isEmpty())
    why = "The name can not be empty!";
  else if (FromQString(name.text()).size() > TXnDataFrameManager::kNameWidth)
    why = "The name is longer than " + std::to_string(TXnDataFrameManager::kNameWidth) + " characters.";
  else
    return false;
  if (dm.Context.Prompt != nullptr) dm.Context.Prompt->MessageBox(why, "Warning!", kMbOk | kMbIconWarning);
  name.setFocus();
  return true;
}

std::string UnstorableTextWarning() {
  return "The text holds characters that the site's code page (" + CodePageIconvName(0) + ") can not store.";
}

std::string UnstorableTextReason(TDM& dm, const QString& text, const std::vector<TXnFieldLanguage>& reached) {
  // The site's code page is judged first, since it applies whatever pages the text feeds. With an
  // empty `reached` the language check is skipped altogether.
  if (!FitsCodePage(text)) return UnstorableTextWarning();
  if (const TXnSiteLang* lang = reached.empty() ? nullptr : dm.Languages.Misreading(FromQString(text), reached))
    return MisreadingWarning(*lang);
  return {};
}

bool RefuseUnstorableText(TDM& dm, const QString& text, QWidget* field, const std::vector<TXnFieldLanguage>& reached) {
  const std::string why = UnstorableTextReason(dm, text, reached);
  if (why.empty()) return false;
  if (dm.Context.Prompt != nullptr) dm.Context.Prompt->MessageBox(why, "Warning!", kMbOk | kMbIconWarning);
  if (field != nullptr) field->setFocus();
  return true;
}

QWidget* FirstUnstorableField(QWidget& form) {
  // Read-only fields show what is stored: they are not what a save takes
  // from the user. A password kept in a form (the link's mail password) is
  // stored through the site's code page like the form's other fields, so it
  // is checked as they are.
  for (QWidget* w : form.findChildren<QWidget*>()) {
    // findChildren searches the whole tree below the form, so the line edit inside an editable
    // combo box or a spin box is checked as well. Widgets of other classes are passed over.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (!edit->isReadOnly() && !FitsCodePage(edit->text())) return w;
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      if (!memo->isReadOnly() && !FitsCodePage(memo->toPlainText())) return w;
    } else if (auto* code = qobject_cast<QsciScintilla*>(w)) {
      if (!code->isReadOnly() && !FitsCodePage(code->text())) return w;
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      // A list has no read-only state to ask for, so its items are checked in any case.
      for (int i = 0; i < list->count(); ++i)
        if (!FitsCodePage(list->item(i)->text())) return w;
    } else if (auto* rows = qobject_cast<QTreeWidget*>(w)) {
      // A list of rows typed into the form (a field's options), each of
      // its columns stored.
      for (QTreeWidgetItemIterator it(rows); *it != nullptr; ++it)
        for (int c = 0; c < (*it)->columnCount(); ++c)
          if (!FitsCodePage((*it)->text(c))) return w;
    }
  }
  return nullptr;
}

bool RefuseUnstorableText(TDM& dm, QWidget& form) {
  QWidget* field = FirstUnstorableField(form);
  if (field == nullptr) return false;
  if (dm.Context.Prompt != nullptr) dm.Context.Prompt->MessageBox(UnstorableTextWarning(), "Warning!", kMbOk | kMbIconWarning);
  // Focus is set after the message box has closed, since the box takes the focus while it is open.
  field->setFocus();
  return true;
}

bool RefuseUnstorableValues(TDM& dm, TXnDataFrameManager& manager) {
  const std::string why = manager.UnstorableText();
  if (why.empty()) return false;
  if (dm.Context.Prompt != nullptr) dm.Context.Prompt->MessageBox(why, "Warning!", kMbOk | kMbIconWarning);
  return true;
}

bool XnEntryTextStorable(const std::string& text) { return text.find_first_of(";\r\n") == std::string::npos; }

std::vector<TXnFieldLanguage> EntryLanguages(TDM& dm, TXnHierarchy h) {
  switch (h) {
    case TXnHierarchy::kJSMenu: return dm.Languages.LinkLanguages(dm.Menus.LoadedId(h), {"menujpage"});
    case TXnHierarchy::kSiteStruc: return dm.Languages.LinkLanguages(dm.Menus.LoadedId(h), {"sitestrucpage"});
    case TXnHierarchy::kHtmlMenu: break;
  }
  // An empty list makes UnstorableTextReason judge the text by the code page alone.
  return {};
}

bool AcceptEntryCaption(TDM& dm, QLineEdit& edit, QString& shown, const std::vector<TXnFieldLanguage>& reached) {
  // A character the site's code page lacks, or one the pages the entry
  // reaches would show as another, is refused as it is typed, told in a
  // notice: a message box would take the keys typed after it.
  if (const std::string why = UnstorableTextReason(dm, edit.text(), reached); !why.empty()) {
    if (dm.Context.Prompt != nullptr) dm.Context.Prompt->Notice(why, std::string(CAPTWARNING));
    // `shown` still holds the last accepted text, so only the refused change is undone. setText
    // does not emit textEdited, so a handler connected to that signal is not entered again.
    edit.setText(shown);
    return false;
  }
  if (!XnEntryTextStorable(FromQString(edit.text()))) {
    if (dm.Context.Prompt != nullptr) {
      dm.Context.Prompt->MessageBox("The text of a link can not hold \";\" or a line break.", "Warning!",
                                    kMbOk | kMbIconWarning);
    }
    edit.setText(shown);
    return false;
  }
  // Only a text that passed both checks gets here, which keeps `shown` fit to be put back after a
  // later refusal.
  shown = edit.text();
  return true;
}

}  // namespace lumen
