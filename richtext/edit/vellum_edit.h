#pragma once

// The editable rich-text control: the view over an editable document. It
// turns keys, input-method text and the clipboard into calls of the editing
// core, offers undo and redo, and gives callers one operation per page-object
// kind. Every change asks BeforeChange first and signals Change after it; a
// refusal is the document's beep, never an exception out of an event handler.
//
// While a table cell is edited, its editor (itself a TCustomXnVellumEdit) is
// the inplace editor, and the operations that callers make on this control
// act in it.

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/edit/page_object_kinds.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/edit/data.h"
#include "richtext/tools/table/item.h"
#include "richtext/view/vellum_view.h"

class QMimeData;

namespace lumen {

enum TXNEditorOption : uint8_t {
  xnoClearTagOnStyleApp = 0,
  xnoCtrlJumps,              // links react while Ctrl is held
  xnoDoNotWantReturns,       // Enter is refused
  xnoDoNotWantShiftReturns,  // Shift+Enter is ignored
  xnoWantTabs,               // Tab types instead of leaving the control
  xnoAutoSwitchLang,
  xnoHideReadOnlyCaret,
};
using TXNEditorOptions = TXnSmallSet<TXNEditorOption>;

enum TXNESearchOption : uint8_t { xnseoMatchCase = 0, xnseoDown, xnseoWholeWord };
using TXNESearchOptions = TXnSmallSet<TXNESearchOption>;

// Where the caret tried to leave the document.
enum TXNGetOutDirection : uint8_t { xndLeft = 0, xndUp, xndRight, xndDown, xndTop, xndBottom };

// When a Set… of a page object reformats the document (otherwise the
// control is only repainted).
enum TXnSetReformat : uint8_t {
  xnsrNever = 0,
  xnsrAlways,
  xnsrRule,       // the rule's width or alignment changed
  xnsrNewSize,    // the new item's size against the old one's picture
  xnsrPictures,   // the pictures' sizes
  xnsrFieldImage, // picture size, spacing or border
  xnsrImageInfo,  // picture size, spacing or alignment
};
// Whether replacing Old by New needs a reformat under Rule.
bool XnSetNeedsReformat(TXnSetReformat Rule, const TCustomXNItemInfo& Old, const TCustomXNItemInfo& New);

// The folder of the "SourceURL:" line of an "HTML Format" clipboard block:
// a web folder with its trailing "/", a local folder with its trailing
// "\"; empty without one. Html is the block's bytes.
std::string XnBasePathFromClipboardHtml(std::string_view Html);

// The MIME types of RTF on the clipboard, in the order a paste looks for
// them: word processors put one or the other there.
inline constexpr const char* kXnRtfMime = "text/rtf";
inline constexpr const char* kXnRtfMimeAlt = "application/rtf";
// The first RTF type Mime holds; null when it holds none (or Mime is null).
const char* XnRtfMimeOf(const QMimeData* Mime);

class TCustomXnVellumEdit : public TXnVellum {
 public:
  // The sheet is not owned and must outlive the control.
  explicit TCustomXnVellumEdit(TXNRStyle* Style, QWidget* parent = nullptr);
  ~TCustomXnVellumEdit() override;

  TXNEditXNData& EditData() { return static_cast<TXNEditXNData&>(XNData()); }

  // --- The change protocol ---
  // False, with the document's beep, when read-only, without a sheet, or
  // (not FromOutside) while an item holds the mouse.
  virtual bool BeforeChange(bool FromOutside);
  bool CanChange() { return BeforeChange(true); }
  virtual void DoChange(bool ClearRedo);
  void Change() { DoChange(true); }
  // True from the first change until the document is cleared.
  bool Modified();

  // --- Settings ---
  virtual void SetReadOnly(bool Value);
  virtual bool GetReadOnly() const { return read_only_; }
  // Only xntnNone: the editor walks no items with Tab.
  void SetTabNavigation(TXNTabNavigationType Value);
  int GetUndoLimit() { return EditData().UndoList.Limit; }
  void SetUndoLimit(int Value) { EditData().UndoList.Limit = Value; }
  // The view's restyle, the caret and the selection kept where they were:
  // the items stay the same, only their looks change.
  void Restyle(int CssTabId, bool PostFormat);
  TXNEditorOptions EditorOptions{xnoClearTagOnStyleApp};

  // --- Current styles (those typed text gets) ---
  int GetCurTextStyleNo();
  int GetCurParaStyleNo();
  const TXnFieldStyle& GetCurHtmlStyle();
  void SetCurTextStyleNo(int Value);
  void SetCurParaStyleNo(int Value);
  void SetCurHtmlStyle(const TXnFieldStyle& Value);
  virtual void CurParaStyleChange();
  virtual void CurTextStyleChange();
  virtual void CurStyleClassChange();
  virtual void CurStyleCssTabChange();
  // Before Unicode text goes in: a non-Unicode current style gives way to
  // the sheet's default Unicode style.
  void BeforeUnicode();
  // Whether the current text style holds Text (UTF-16) as it is: a Unicode
  // style any text, a single-byte one what its code page has.
  bool CurrentStyleHolds(const std::u16string& Text);
  // The keyboard switched to a language written in character set Charset:
  // with xnoAutoSwitchLang a non-Unicode current style gives way to its
  // twin in that set, added to the sheet when there is none. True when the
  // style followed.
  bool InputLanguageChanged(uint8_t Charset);

  // --- Caret and items ---
  int GetCurItemNo() { return EditData().GetCurItemNo(); }
  int GetOffsetInCurItem() { return EditData().GetOffsetInCurItem(); }
  int GetCurItemStyle();
  TCustomXNItemInfo* GetCurrentItem();
  // The caret item as a T, in the innermost editor that has one.
  template <typename T>
  bool GetCurrentItemEx(TCustomXnVellumEdit*& ItemVellumEdit, T*& Item);
  int GetCurrentParaNum();
  TCustomXnVellumEdit* GetTopLevelEditor();
  bool IsCurrentEditArea();
  // The data's caret moved: OnCaretMove, and the current-style events when
  // those styles changed.
  void AfterCaretMove();
  virtual void Selecting() {}

  // --- The active cell editor ---
  TCustomXnVellumEdit* GetInplaceEditor() const { return inplace_.data(); }
  // The table item names the editor of the cell being edited (null: none).
  // Not owned.
  void SetInplaceEditor(TCustomXnVellumEdit* Editor) { inplace_ = Editor; }
  // Closes the cell editor; its table folds its undo groups into ours.
  virtual void DestroyInplace();
  // A cell editor over cell (Row, Col) of Table, a child of this control
  // holding the cell's items; the table owns the answer.
  virtual std::unique_ptr<TXNTableInplaceEditor> CreateTableInplace(TXNTableItemInfo& Table, int Row, int Col);
  // The document was cleared: nothing is modified any more.
  void DataCleared();

  // --- Undo ---
  TXNUndoType UndoAction();
  TXNUndoType RedoAction();
  virtual void Undo();
  virtual void Redo();
  void BeginUndoGroup(TXNUndoType UndoType) { EditData().BeginUndoSequence(UndoType, true); }
  void SetUndoGroupMode(bool GroupUndo) { EditData().SetUndoGroupMode(GroupUndo); }
  void BeginItemModify(int ItemNo, int& ModifyData) { EditData().BeginItemModify(ItemNo, ModifyData); }
  void EndItemModify(int ItemNo, int ModifyData) { EditData().EndItemModify(ItemNo, ModifyData); }
  // Ctrl+Z or Alt+Backspace; with Shift added, redo.
  static bool IsUndoShortcut(Qt::KeyboardModifiers Shift, int Key);
  static bool IsRedoShortcut(Qt::KeyboardModifiers Shift, int Key);

  bool SearchText(const std::string& s, TXNESearchOptions SrchOptions);
  // Replace All from where SearchText starts now, as one change: each item's
  // text replaced in place, each touched line laid out once, the caret left
  // where the last replacement ends, as the match-by-match way leaves it.
  // The number of matches replaced; -1 when a match needs that way (see
  // PlanReplaceAll), and nothing was changed.
  int ReplaceAllText(const std::string& What, const std::string& With, TXNESearchOptions SrchOptions);

  // --- Deleting, cutting and pasting ---
  bool CanDelete();
  virtual void DeleteSelection();
  void CutDef();
  virtual bool CanPaste();
  bool CanPasteXNF();
  bool CanPasteRTF();
  // The formats the clipboard holds, in order: the editor's own, RTF, text,
  // a picture. The first that goes in wins; one that cannot be read gives
  // way to the next and leaves the selection where it was. When none goes
  // in the document is unchanged and beeps once. (There is no picture item
  // to take a picture.)
  virtual void Paste();
  // Each answers whether it inserted.
  bool PasteXNF();
  bool PasteRTF();
  // Text the current code page holds goes in as such; other text as
  // Unicode.
  bool PasteText();
  bool PasteTextW();
  bool PasteBitmap(bool TextAsName);
  std::string GetBasePathFromHTMLInClipboard();

  // --- Inserting text and documents (each one undo group) ---
  // Text is in the current style's code page.
  void InsertText(const std::string& Text, bool CaretBefore);
  void InsertSymbol(const std::string& Text, bool CaretBefore);
  // Text is UTF-16 code units.
  void InsertTextW_(const std::u16string& Text);
  void InsertSymbolW(const std::u16string& Text, bool CaretBefore);
  // The stream holds XNF text; true also when the insertion was refused.
  bool InsertXNFFromStreamEd(std::string_view Stream);
  bool InsertRTFFromStreamEd(std::string_view Stream);
  // Takes Item; it is freed when the insertion is refused.
  bool InsertItem(const std::string& Name, std::unique_ptr<TCustomXNItemInfo> Item);

  // --- Styling the selection or the caret's paragraphs ---
  // The data operations signal the change themselves.
  void ApplyTextPara(int StyleTabNo, TXNParaFormat ParaFormat, const std::string& CssClassName);
  // The selection takes the text class (and becomes the link, when given).
  void ApplyCssTextStyle(int StyleTabNo, const std::string& CssClassName, const TXnHtmlLink* AHtmlLink);
  // The same with the named anchor that ANameItem carries.
  void ApplyCssTextStyle(int StyleTabNo, const std::string& CssClassName, const TCustomXNItemInfo* ANameItem);
  void ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive);
  void RemoveLists(bool ARecursive);

  // --- Keys that change the document ---
  void OnEnterPress(bool Shift);
  void OnDeletePress(bool Ctrl);
  void OnBackSpacePress(bool Ctrl);

  // --- Page objects: Insert… (one xnutInsert group, replacing the
  // selection), SetCurrent… and Set… (one xnutModifyItem group; a wrong
  // class raises "Can't get or set this kind of information for this item").
#define LUMEN_DECLARE_PAGE_OBJECT(Insert, SetCurrent, Set, Class, Reformat, Anchor, Values, Args) \
  bool Insert(const std::string& Name LUMEN_PO_TAIL Values);                                     \
  void SetCurrent(const std::string& Name LUMEN_PO_TAIL Values);                                 \
  void Set(int ItemNo, const std::string& Name LUMEN_PO_TAIL Values);
#define LUMEN_DECLARE_PAGE_OBJECT_INSERT(Insert, Class, Values, Args) \
  bool Insert(const std::string& Name LUMEN_PO_TAIL Values);
  LUMEN_PAGE_OBJECT_KINDS(LUMEN_DECLARE_PAGE_OBJECT, LUMEN_DECLARE_PAGE_OBJECT_INSERT)
#undef LUMEN_DECLARE_PAGE_OBJECT
#undef LUMEN_DECLARE_PAGE_OBJECT_INSERT

  // Opens the undo group of an insertion and deletes the selection; false,
  // with a beep, when the document may not change here.
  bool BeforeInserting();
  void AfterInserting();

  // What the generic replacement needs of a row of the kinds' table.
  struct PageObjectKind {
    TXnSetReformat Reformat;
  };

  // --- Events ---
  std::function<void()> OnChange;
  std::function<void()> OnChanging;
  std::function<void()> OnCaretMove;
  std::function<void()> OnCurParaStyleChanged;
  std::function<void()> OnCurTextStyleChanged;
  std::function<void()> OnCurStyleClassNameChanged;
  std::function<void()> OnCurStyleCssTabChanged;
  std::function<void(bool& DoDefault)> OnPaste;
  // Text typed, inserted or pasted that the current style can not hold is
  // refused whole rather than kept with "?" for each character it lacks;
  // this tells why (unset: the document's beep).
  std::function<void()> OnUnstorableText;
  // Asked before text typed, inserted or pasted as plain text goes in (the
  // pages a document feeds may read some of its characters as others): true
  // refuses the text whole, the handler having told why. Unset: it goes in.
  std::function<bool(const std::u16string& Text)> OnRefuseText;
  std::function<void(TXNGetOutDirection Direction)> OnCaretGetOut;
  // Takes the view's events and, from another editor, its paste, caret and
  // current-style handlers (a cell editor gets the main editor's).
  void AssignEvents(const TCustomXnVellumEdit& Source);
  // The sound of a refusal; tests count it.
  std::function<void()> BeepSound;
  // OnChanging and OnChange fire only while this is not above 0.
  int LockCount = 0;

 protected:
  using EditDataFactory =
      std::function<std::unique_ptr<TXNEditXNData>(TXNViewWindow* Window, TXNRStyle* Style, TCustomXnVellumEdit* Control)>;
  // A control whose document MakeData makes (a derived class's own).
  TCustomXnVellumEdit(TXNRStyle* Style, QWidget* parent, const EditDataFactory& MakeData);

  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

  // The system beep (read-only undo), whatever the sheet says.
  void SystemBeep();

 private:
  // The two passes of a key: what the key does before and instead of typing,
  // then the characters it types.
  void KeyDown(QKeyEvent* e);
  // Types Text (what the key produced) at the caret.
  void KeyPress(const QString& Text);
  // Types UTF-16 text: one character merges into the typing record.
  void TypeUnicode(const std::u16string& Text);
  // The current style follows the keyboard's language (xnoAutoSwitchLang).
  void WatchInputLanguage();
  // The undo and redo posted to this control; false for other events.
  bool EventPosted(QEvent* e);
  void GetOut(bool AtEdge, TXNGetOutDirection Direction);
  // Before (a key about to move the caret) or after a line move: when the
  // caret stands at an item that holds documents, the key takes it inside,
  // at X (the caret's x before a line move); true when an editor opened.
  bool EnterItemAtCaret(int Key, bool Before, int X);
  const QMimeData* Clipboard() const;
  bool CurrentStyleIsUnicode();
  // Refuses text that the current style can not hold (OnUnstorableText).
  void RefuseUnstorableText();
  // Whether OnRefuseText refused Text.
  bool TextRefused(const std::u16string& Text);
  using Maker = std::function<std::unique_ptr<TCustomXNItemInfo>(TCustomXNData* Data)>;
  using ClassTest = bool (*)(const TCustomXNItemInfo* Item);

  // BeforeInserting, Body, AfterInserting (also when Body raises).
  void Inserting(const std::function<void(TXNEditXNData&)>& Body);
  // Deletes the selection and reads a document at the caret in one group.
  bool InsertDocumentEd(const std::function<bool(TXNEditXNData&)>& Read);
  // Insert (which deletes the selection and reads one format in one group);
  // when it reads nothing the group is undone and the answer is false.
  bool PasteOrUndo(const std::function<bool()>& Insert);
  void UndoOrRedo(bool Redo);
  bool InsertPageObject(const std::string& Name, const std::optional<std::string_view>& Anchor,
                        const Maker& Make);
  // Make builds the new item in the document it is given (the cell's when
  // the call is forwarded).
  void SetPageObject(const PageObjectKind& K, ClassTest IsClass, int ItemNo, const std::string& Name,
                     const std::optional<std::string_view>& Anchor, const Maker& Make);
  void SetCurrentPageObject(const PageObjectKind& K, ClassTest IsClass, const std::string& Name,
                            const std::optional<std::string_view>& Anchor, const Maker& Make);
  // The caret blinks while the control has the focus.
  void UpdateCaretBlink();

  bool read_only_ = false;
  bool modified_ = false;
  QPointer<TCustomXnVellumEdit> inplace_;  // the cell editor, not owned
  // Last current styles reported, to fire the style events on a change.
  int reported_text_style_ = -1, reported_para_style_ = -1;
  std::string reported_class_;
  QTimer caret_blink_;
  bool caret_on_ = true;
  QString preedit_;  // the input method's composition, drawn at the caret
  bool destroying_ = false;
  // A press that opened a cell editor: its moves and release go there too.
  QPointer<TCustomXnVellumEdit> press_owner_;
};

// The control as the editing frames place it.
class TXnVellumEdit : public TCustomXnVellumEdit {
 public:
  using TCustomXnVellumEdit::TCustomXnVellumEdit;
};

template <typename T>
bool TCustomXnVellumEdit::GetCurrentItemEx(TCustomXnVellumEdit*& ItemVellumEdit, T*& Item) {
  const int own = GetCurItemNo();
  Item = own < 0 ? nullptr : dynamic_cast<T*>(EditData().GetItem(own));
  ItemVellumEdit = Item ? this : nullptr;
  if (inplace_ && inplace_->GetCurItemNo() >= 0) {
    TCustomXnVellumEdit* inner = nullptr;
    T* innerItem = nullptr;
    if (inplace_->GetCurrentItemEx(inner, innerItem)) {
      ItemVellumEdit = inner;
      Item = innerItem;
    }
  }
  return Item != nullptr;
}

}  // namespace lumen
