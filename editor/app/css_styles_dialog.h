#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "foundation/html_font_style.h"
#include "foundation/tag_utils.h"
#include "richtext/model/tag_font_style.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumen {

class TXnImageControl;

class TCheckIniFile;
class TXnAdml;
class TXnBlobDataExchange;
class TXnCssPages;
class TXnDialogPosition;
class TXnPromptService;
class TXnRun;

// The font families edited in the "Fonts List" dialog (a pick list of the
// installed families and the generic ones); true when `fonts` was replaced.
bool XnEditFontList(std::vector<std::string>& fonts, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent);

// A list of names edited in a small dialog: the box "Name", the list
// "List" and Add, Edit, Delete, up, down and Done. `refusal` says why a
// name cannot be taken ("" when it can). Used as "Fonts List" and "List of
// CSS Class".
class TFEditList : public QDialog {
 public:
  TFEditList(const QString& caption, const std::string& section, std::function<std::string(const std::string&)> refusal,
             TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFEditList() override;
  void SetList(const std::vector<std::string>& list);
  std::vector<std::string> GetList() const;
  // Font names offered by the pick list (empty: a plain box).
  void SetChoices(const QStringList& choices);

  void Add();
  void Edit();
  void Delete();
  void Move(int by);
  void Done();

 private:
  std::string NameText() const;
  bool Refused(const std::string& name);

  std::function<std::string(const std::string&)> refusal_;
  TXnPromptService& prompt_;
  std::unique_ptr<TXnDialogPosition> position_;
  QComboBox* name_;
  QListWidget* list_;
};

// The style editor "Css Styles" of one CSS style set: the item tree of
// classes and tags, the nine declaration pages of the current item and
// "OK", which rebuilds the set and stores it. Everything given is not
// owned and must outlive the dialog; `adml` decides whether "OK" may store
// (the rights "adm" or "sitecss").
class TFCssStyles : public QDialog {
 public:
  TFCssStyles(TXnRun& run, TXnBlobDataExchange& blob, const TXnAdml* adml, TXnPromptService& prompt,
              TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFCssStyles() override;

  // Set by the opener before showing.
  void SetStyle(int id, const std::string& name);
  // Called after "OK" stored a set: its name and new text (the chooser
  // renames its node and refreshes its preview).
  std::function<void(const std::string& name, const std::string& text)> OnStored;
  // The picture picker behind the pages' "Add Image".
  std::function<int(int current)>& PickPicture();
  std::function<void(int id, TXnImageControl& control)>& LoadPicture();

  // FormShow's loading: reads the set and builds the tree.
  void AInitialize();
  void SelectItem(QTreeWidgetItem* item);  // a click in the tree
  void LBCategoryClick(int page);          // a click in "Categories"
  bool AOk();                              // "OK": false when it stayed open
  void ACancel();
  void AListCSSClassForm();                // "Add/Delete Class"
  void ACopyStyle();
  void APasteStyle();
  void AClearTagClass();

  const std::string& WorkingText() const { return working_; }
  bool MayStore() const;
  QTreeWidgetItem* FindNode(const std::string& name) const;
  TXnCssPages& Pages() { return *pages_; }
  int LastPage() const { return last_page_; }

 private:
  enum Marker { kTop = 0, kClass = 1, kTag = 2 };
  void AddClassNode(const std::string& name);
  std::vector<std::string> ClassNames() const;
  std::string ItemName(const QTreeWidgetItem* item) const;
  void ResetPanels();
  void ShowPage(int page);
  void WriteBackItem();  // the record's tag form in place of the item's block
  bool SetLastPagePosition();
  bool RefusedValue();  // warns of a value of the page shown that can not be stored
  // Enables the commands for `node` (the item they act on) and the copy held.
  void UpdateCommands(QTreeWidgetItem* node);

  TXnRun& run_;
  TXnBlobDataExchange& blob_;
  const TXnAdml* adml_;
  TXnPromptService& prompt_;
  std::unique_ptr<TXnDialogPosition> position_;
  TCheckIniFile* ini_;

  int id_ = 0;
  bool readable_ = true;
  std::string working_;
  QTreeWidgetItem* current_ = nullptr;
  bool item_dropped_ = false;  // the class list changed since the last click
  int last_page_ = -1;
  std::string copied_;
  std::string copied_name_;
  bool has_copy_ = false;
  TXnHtmlFontStyle record_;
  TXnTagUtils tag_utils_;
  TXnTagFontStyle tag_form_;

  QLineEdit* name_;
  QLabel* read_note_;  // visible while the set could not be read
  QTreeWidget* tree_;
  QTreeWidgetItem* classes_ = nullptr;
  QLabel* upper_;
  QLabel* lower_;
  QListWidget* categories_;
  QLabel* caption_;
  QStackedWidget* stack_;
  TXnCssPages* pages_;
  QPushButton* ok_;
  // The commands that change the open set; none while it was not read.
  QAction* add_delete_;
  QAction* copy_;
  QAction* paste_;
  QAction* clear_;
  QTreeWidgetItem* menu_node_ = nullptr;  // the item the tree's menu opened on
};

}  // namespace lumen
