#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/dialog_commands.h"
#include "editor/objects/properties/pages.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QStackedWidget;

namespace lumen {

class TCheckIniFile;
class TCustomXNItemInfo;
class TCustomXnVellumEdit;
class TDM;
class TXnDialogPosition;
class TXnEditorActions;
class TXnFieldControls;
class TXnFieldHtmlEvents;
class TXnFieldLang;
class TXnFieldList;
class TXnFieldStyle;
class TXnHtmlLink;
class TXnItemSections;
class TXnListWidgetAdapter;
class TXnMediaPages;
class TXnReferencePages;
class TXnTreeWidgetAdapter;
class TXNTableItemInfo;
class TXnCellChoice;
class TXnLinkSection;

// The page-object property dialog: one page per kind of special item of a
// page document, through which the editor control inserts (insert mode) or
// replaces (edit mode) the item at the caret. One instance lives as long as
// the program; every use shows it modally. OK stays disabled while the page
// is incomplete and the status panel (navy when complete, red when not)
// says what is missing. Its one message box: a stored item or link that
// could not be read whole from the database (a picture, a page's name, a
// style set, a link's target), which OK would otherwise replace by what
// little was read; OK then stays disabled until the next showing.
//
// `dm` and `ini` (may be null: no stored position) must outlive the dialog.
// The editor handed to an entry must live until the dialog is hidden.
class TFAddObjectsToRich : public QDialog, public TXnPropertyDialog {
 public:
  TFAddObjectsToRich(TDM& dm, TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFAddObjectsToRich() override;

  // --- The data module's insert entry ---
  void SetKind(int kind) override { PageIndex = kind; }
  void SetExcludeObject(int id) override { excludeid = id; }
  void SetInsert(bool insert) override { bIns = insert; }
  void SetVellumEdit(TXnRichEditor* editor) override;
  void SetHtmlLink(TXnRichEditor* editor) override;
  void SetLinkClass(const std::string& css_class) override { link_class_ = css_class; }
  // Shows the page PageIndex modally; a page that does not work yet is not
  // shown.
  void ShowModal() override;
  std::string PageMissing(int kind) const override;

  // --- The text frames' edit entries ---
  void SetVellumEdit(TCustomXnVellumEdit* editor) { crve = editor; }
  // Prepares edit mode for `item`, the editor's current item, on the page
  // of its kind; false (and nothing prepared) for a kind without a working
  // page.
  bool SetItem(TCustomXnVellumEdit* editor, TCustomXNItemInfo* item);
  // Prepares the table page for `table` (item `item_no` of `editor`), or
  // the cell page for its selected cells (and the cell being edited); OK
  // writes through the table's setters as one undo group. SetCell is false
  // when no cell is selected.
  bool SetTable(TCustomXnVellumEdit* editor, TXNTableItemInfo* table, int item_no);
  bool SetCell(TCustomXnVellumEdit* editor, TXNTableItemInfo* table, int item_no);
  // Prepares the hyperlink page for the editor's selection (none: a new
  // linked text is inserted) and the link given (null: none yet).
  bool SetHtmlLink(TCustomXnVellumEdit* editor, const TXnHtmlLink* link);
  // The link section of the hyperlink (21) or query field (37) page.
  TXnLinkSection* LinkSection(int page) const;
  std::string HtmlLinkSelText;     // the selection's text the page opened on
  bool NonTextLinkObject = false;  // the selection holds no text
  // Whether OK closed the last showing.
  void GetPressed(bool& ok) const { ok = OkPressed; }
  // The Quit command: closing the window now lets the bindings go.
  void ReleaseBindings() { IsHidden = false; }

  void AOk();
  void ACancel();

  int PageIndex = xnpoEditArea;  // the page shown (the insert commands' kind)
  bool bIns = true;              // insert a new item, else replace the current one
  int excludeid = -1;            // the text being edited
  int StyleId = 0;               // the style set whose classes are offered
  bool OkPressed = false;
  bool IsHidden = true;  // false once the program quits
  TCustomXnVellumEdit* crve = nullptr;          // the editor worked on
  TCustomXNItemInfo* currentItem = nullptr;     // the item edited (null: inserting)
  int currentId = 0;    // the object chosen on an object-reference page
  int currentTmpl = 0;  // the template chosen there
  TXNTableItemInfo* TableProp = nullptr;  // the table of the table and cell pages
  int TableItemNo = -1;

  // The editor's table commands the cell page's buttons and its vertical
  // alignment run at once (null: the buttons stay disabled); set by the
  // program, which owns them.
  TXnEditorActions* TableCommands = nullptr;
  QPushButton* MergeButton() const { return merge_; }
  // The cell page's vertical alignment, which changes the cells at once.
  QWidget* CellVAlignControl() const;
  QPushButton* SplitButton() const { return split_; }

  // Opens the CSS style editor on a style set (id, name); set by the
  // program, which owns that editor.
  std::function<void(int, const std::string&)> EditCssStyle;
  // The choosers of the pages whose items name site objects.
  TXnReferencePages& References() const { return *refs_; }
  // The gallery page's choosers: galleries by folder, and the templates.
  QTreeWidget* GalleryTree() const;
  QListWidget* GalleryTemplates() const;

  // The working objects: the data module's shared components, bound at
  // creation and at every showing. A page whose item has none of a
  // section's values unbinds it (null) until the next showing.
  TXnFieldHtmlEvents* Events = nullptr;
  TXnFieldLang* FLang = nullptr;
  TXnFieldStyle* FStyle = nullptr;
  TXnHtmlLink* FHtmlLink = nullptr;
  TXnFieldList* FList = nullptr;

  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* StatusPanel() const { return status_; }
  bool StatusComplete() const { return status_complete_; }
  QLabel* HeaderLabel() const { return header_; }
  // The page of `index` and the controls of its rows (null: no such page).
  QWidget* PageWidget(int index) const;
  TXnFieldControls* Controls(int index) const;
  // The page's common sections (null: the page has none).
  TXnItemSections* Sections(int index) const;
  // What the OK flow handed to the editor: the events (null when none) and
  // the committed language and style.
  const TXnFieldHtmlEvents* EventsTemp = nullptr;
  const TXnFieldLang* FLangTemp = nullptr;
  const TXnFieldStyle* FStyleTemp = nullptr;
  const TXnFieldList* FListTemp = nullptr;
  // The pages of text areas, lists, pictures, Flash and visitors: their
  // pictures, movie and page choices.
  TXnMediaPages& Media() const { return *media_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  struct Sheet {
    const TXnObjectPage* Def = nullptr;
    QWidget* Widget = nullptr;  // owned by the page stack
    std::unique_ptr<TXnFieldControls> Controls;
    std::unique_ptr<TXnItemSections> Sections;
  };
  void BuildPages();
  void BindWorking();
  Sheet* Find(int index) const;
  void ShowPage();
  void CheckOk();
  void SetStatus(bool complete, const std::string& text);
  void LoadPage(Sheet& sheet, const TCustomXNItemInfo& item);
  void CommitSections(Sheet& sheet);
  void CommitPage(Sheet& sheet);
  void ResetPage(Sheet& sheet);
  void ClearBeforeHide();
  void HideDialog();

  TDM& dm_;
  QStackedWidget* pages_ = nullptr;
  QLabel* header_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::unique_ptr<TXnDialogPosition> position_;
  std::unique_ptr<TXnMediaPages> media_;
  std::unique_ptr<TXnReferencePages> refs_;
  std::string link_class_;
  std::unique_ptr<TXnCellChoice> cells_;  // the cells the cell page edits
  std::unique_ptr<TXnLinkSection> link21_, link37_;
  TCheckIniFile* ini_ = nullptr;
  void BuildLink(Sheet& sheet, QWidget& common, class QFormLayout& form);
  void BuildCellCommands(class QFormLayout& form);
  // Runs a table command on the table being edited, at once; false when it
  // was not usable.
  bool RunTableCommand(const char* name);
  void UpdateCellCommands();
  QPushButton* merge_ = nullptr;
  QPushButton* split_ = nullptr;
  void LoadQueryLink(const TCustomXNItemInfo* item);  // null: inserting
  void CommitHyperlink();
  void CommitQueryField(Sheet& sheet, const std::string& anchor);
  // The status of the link and query pages; false for other pages.
  bool LinkStatus(const Sheet& sheet, bool& complete, std::string& text);
  // After a link page opened on a stored link: whether a read failed since
  // `failures` (the runners' failure count before), told once.
  void NoteLinkRead(uint64_t failures);
  bool link_read_failed_ = false;  // OK stays disabled until the next showing
  // The same for an item, table or cells an edit entry opened: its
  // pickers and choosers read as the item loads and again as the page
  // shows, so WatchItemRead (the entry) starts counting and the showing
  // checks.
  void WatchItemRead();
  void NoteItemRead();
  bool item_read_failed_ = false;
  bool item_read_owed_ = false;      // the showing still has to check
  uint64_t item_read_failures_ = 0;  // the runners' failure count before the load
  bool status_complete_ = false;
  bool editing_fixed_name_ = false;  // an edit area's name cannot change
  int last_changed_row_ = 0;         // the row the user changed last
};

}  // namespace lumen
