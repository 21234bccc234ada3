#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace lumen {

class TCheckIniFile;
class TCustomXNItemInfo;
class TCustomXnVellumEdit;
class TDM;
class TFAddObjectsToRich;
class TXnFieldControls;
class TXnListWidgetAdapter;
class TXnTreeWidgetAdapter;

// The pages of the property dialog whose items name other site objects: a
// search box, a text snippet, an HTML code, an announcement, a gallery, a
// virtual path, a poll and its result, an HTML menu, a visitor profile form and a
// navigation. Each page picks its objects from a tree or a list of the
// site's objects; the chosen ids live in the dialog's currentId and
// currentTmpl and always reach SQL as integers.
//
// `dm`, `dialog` and `ini` (may be null) must outlive this.
class TXnReferencePages {
 public:
  TXnReferencePages(TDM& dm, TFAddObjectsToRich& dialog, TCheckIniFile* ini);
  ~TXnReferencePages();

  // Whether page `index` is one of these.
  static bool Handles(int index);
  // Adds the page's choosers below its rows; `changed` runs the OK check.
  void Build(int index, QWidget& page, QFormLayout& form, TXnFieldControls& rows, std::function<void()> changed);
  // Showing: the choosers filled; in insert mode everything emptied.
  void Show(int index, bool insert);
  // Edit mode: the item's choices shown.
  void Load(int index, const TCustomXNItemInfo& item);
  // The status text; true when OK may go.
  bool Check(int index, std::string& text);
  // Hands the choices to the editor's insert (or replace) operation.
  void Commit(int index, TCustomXnVellumEdit& ed, bool insert);
  // After OK or Cancel: the choices forgotten, the trees read afresh next
  // time. True, with the status of nothing chosen, for a page that needs
  // an object and a template.
  bool Clear(int index, std::string& status);

  // The page's controls (null when it has none of that kind).
  QTreeWidget* Tree(int index) const;
  QListWidget* Objects(int index) const;
  QListWidget* Templates(int index) const;
  QLineEdit* NameEdit(int index) const;
  QPushButton* Preview(int index) const;
  QLabel* CircularLabel(int index) const;
  QListWidget* Groups() const;
  QCheckBox* ShowToGuests() const;
  QCheckBox* SearchNavigation() const;

 private:
  struct Page;
  Page* Find(int index) const;
  void TreeClicked(Page& p, QTreeWidgetItem* item);
  void ListClicked(Page& p);
  void FillChoosers(Page& p);
  void FillGroups();
  // "select name, label from rtree where id = " + id; false when no row.
  bool LookUp(int id, std::string& name, std::string& label) const;
  void OpenPreview(Page& p);

  TDM& dm_;
  TFAddObjectsToRich& dialog_;
  TCheckIniFile* ini_;
  std::map<int, std::unique_ptr<Page>> pages_;
  QListWidget* groups_ = nullptr;
  QCheckBox* guests_ = nullptr;
  QCheckBox* search_nav_ = nullptr;
};

}  // namespace lumen
