#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/controls/color_table.h"
#include "foundation/field_language.h"

class QAction;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QValidator;

namespace lumen {

class TDM;
class TXnColorPanel;
class TXnParamsStore;
class TXnPictureView;
class TXnPromptService;
enum class TXnHierarchy;

// Writes `store` (view options, window places) to the ini file. Those are
// conveniences: a file that can not be written is told with a message
// through `prompt` (when there is one), never an exception out of the
// control's handler. False when the write failed.
bool StoreSettingsOrTell(TXnParamsStore& store, TXnPromptService* prompt);

// A colour as frames edit it: a colour button beside a web-colour edit
// ("#RRGGBB", empty for none). The value is the stored colour (red in the
// low byte; 536870911 none). Picking with the button writes the edit;
// typing sets the button; OnChange fires for the user's changes only.
class TXnColorPair final : public QWidget {
 public:
  explicit TXnColorPair(QWidget* parent = nullptr);
  ~TXnColorPair() override;

  TXnColor Value() const { return color_; }
  // No OnChange. A system colour (negative as a signed value) is shown as
  // the colour it stands for and kept as it is until the user changes it.
  void SetValue(TXnColor color);
  // The colour an empty edit stands for (none unless set); it is shown as
  // an empty edit reading "Default".
  void SetDefault(TXnColor color);
  TXnColor Default() const { return default_; }
  QToolButton* Button() const { return button_; }
  QLineEdit* Edit() const { return edit_; }
  std::function<void()> OnChange;

 private:
  void ShowSwatch();
  void Typed();
  void PopupPanel();

  TXnColor color_ = kXnColorNone;
  TXnColor default_ = kXnColorNone;
  QToolButton* button_;
  QLineEdit* edit_;
  std::unique_ptr<TXnColorPanel> panel_;
};

// A picture object referred to by id, shown with "Select Image" (the
// picture picker), "Actual Size" and "Clear". Value: the picture's id, 0
// after Clear, -1 for none chosen. The hooks come from the frame: picking
// (the caller's id in, the chosen id out) and loading a picture's bytes.
class TXnPictureSlot final : public QWidget {
 public:
  explicit TXnPictureSlot(QWidget* parent = nullptr);

  int Value() const { return id_; }
  void SetValue(int id);  // loads the picture; no OnChange
  TXnPictureView* View() const { return view_; }
  QPushButton* SelectButton() const { return select_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* ActualSizeButton() const { return actual_; }
  // Shows the picture at its own size (a large one may then show cut), or
  // fitted again.
  void ZoomToActualSize();

  std::function<int(int current)> Pick;
  std::function<void(int id, TXnPictureView& view)> Load;
  std::function<void()> OnChange;
  // "Actual Size": the owner gives its size fields the picture's size. Unset,
  // the button shows the picture at its own size instead.
  std::function<void()> OnActualSize;

 private:
  void Select();
  void ClearPicture();
  void ActualSize();

  int id_ = -1;
  bool actual_size_ = false;
  TXnPictureView* view_;
  QPushButton* select_;
  QPushButton* actual_;
  QPushButton* clear_;
};

// The frame's "Save to Database" command (Ctrl+S while the focus is in the
// frame), named "ASaveToBase"; the caller connects it.
QAction* AddSaveAction(QWidget& frame, const QString& text);
// A tool bar holding that command, added to `outer`; the command runs `save`.
QAction* AddSaveBar(QWidget& frame, QBoxLayout& outer, const QString& text, std::function<void()> save);

// A frame's data-binding manager over the data module's runner, tags, parts,
// splitter and unsaved-change register item `modif_index`.
void WireFrameManager(TXnDataFrameManager& manager, TDM& dm, int modif_index);
// The error a frame shows after a load met a database failure; it stays
// unable to save until a load works.
void TellLoadFailed(TDM& dm);
// The error a frame shows when a save met a database failure (`why`, else
// the last failure recorded); the frame keeps its changes, marked unsaved,
// for a save once the database answers again.
void TellSaveFailed(TDM& dm, const std::string& why = std::string());

// The validator of an edit where a colour is typed by hand: a colour name
// or hex digits, nothing that would be stored as another colour.
QValidator* NewColorTextValidator(QObject* parent);

// A new line edit for free text. Qt cuts a line edit's text at 32767
// characters as it is set or pasted, without a word; this one takes the
// text whole, so that what the field shows is what a save stores.
QLineEdit* NewFreeTextEdit();

// An object's name left empty or blank is refused with a "Warning!" (the
// trees show objects by name, and a blank one can not be chosen there), and
// so is one longer than the name column (a paste is not cut short without a
// word); true when `name` was refused, the focus then in it.
bool RefuseUnfitName(TDM& dm, QLineEdit& name);

// The field of an object's name: it takes a text of any length, which
// `RefuseUnfitName` then judges.
QLineEdit* NewNameEdit(const QString& object_name);

// Site text is single-byte: a character its code page does not hold would
// be stored as "?". Such text, typed into any field of `form` that a save
// stores (line and memo edits, code editors, lists), is refused with a
// "Warning!", the focus then in the field; true when refused.
bool RefuseUnstorableText(TDM& dm, QWidget& form);
// The first such field of `form`, or null.
QWidget* FirstUnstorableField(QWidget& form);
// And a text may feed the pages of languages served in another charset,
// which would show some of its characters as others. `reached`: the
// languages of the pages the text feeds (none: the code page alone
// judges). Why `text` can not be kept for them (UnstorableTextWarning or
// MisreadingWarning); empty when it can.
std::string UnstorableTextReason(TDM& dm, const QString& text, const std::vector<TXnFieldLanguage>& reached = {});
// Such a text is refused with a "Warning!" saying why; `field`, when
// given, takes the focus. True when refused.
bool RefuseUnstorableText(TDM& dm, const QString& text, QWidget* field = nullptr,
                          const std::vector<TXnFieldLanguage>& reached = {});
// The warning of a character the site's code page lacks.
std::string UnstorableTextWarning();
// Values collected into `manager` that its data string can not hold as they
// are (TXnDataFrameManager::UnstorableText) are refused with a "Warning!"
// saying why; true when refused. Nothing is written then.
bool RefuseUnstorableValues(TDM& dm, TXnDataFrameManager& manager);

// Whether a caption or link of a menu or structure entry can be stored: the
// stored lines split fields at ";" and entries at line breaks.
bool XnEntryTextStorable(const std::string& text);
// The languages of the pages that show the entries of hierarchy `h` as it
// is loaded: a menu's and a structure's pages link it; an HTML menu is
// placed in texts, and none is known.
std::vector<TXnFieldLanguage> EntryLanguages(TDM& dm, TXnHierarchy h);
// After the user edited an entry's caption: a text that can not be stored
// is refused and `shown` put back (a character the site's code page lacks,
// or one the pages of `reached` would misread, with a notice; the
// separators with a "Warning!"); else `shown` takes it.
bool AcceptEntryCaption(TDM& dm, QLineEdit& edit, QString& shown, const std::vector<TXnFieldLanguage>& reached = {});

}  // namespace lumen
