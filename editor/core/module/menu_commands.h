#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/core/content/web_menu_items.h"
#include "editor/core/content/web_site_struc.h"

namespace lumen {

struct TDmContext;
class TDmFrames;
class TXnEditFrame;
class TXnListControl;
class TXnTreeView;

// A menu tree of the main window (JavaScript menu, site structure, HTML
// menu): it shows a model, a node's absolute index being its item's index.
class TXnMenuTree {
 public:
  virtual ~TXnMenuTree() = default;
  virtual TXnTreeView& Tree() = 0;
  // Adds an item at the drag object's last cursor position; its index.
  virtual int AddMenuItem() = 0;
  // Deletes the item with its sub-items and regenerates the model's data.
  virtual void DeleteMenuItem(int index) = 0;
  // Rebuilds the tree from its model.
  virtual void Fill() = 0;
  virtual void FullExpand() = 0;
  virtual void FullCollapse() = 0;
};

struct TXnDialogCommand;
// The menu commands that open a list dialog (the edit buttons beside the
// drop-down lists and the template lists' popup commands), with the dialog.
std::vector<TXnDialogCommand> XnMenuDialogCommands();

// The hierarchies edited in the "Structures" and "Menu" bands: one `rtree`
// row each whose parts hold the whole menu or structure.
enum class TXnHierarchy { kJSMenu, kSiteStruc, kHtmlMenu };

// The data module's menu, site-structure and named-list commands: filling
// the drop-down lists, loading the chosen hierarchy into its model and tree,
// the item frames, adding and deleting items, saving, and the list dialogs.
// Context, frames, models and trees must outlive this object.
class TDmMenuCommands {
 public:
  struct Models {
    TXnWebJSMenuItems* JSMenu = nullptr;
    TXnWebSiteStruc* SiteStruc = nullptr;
    TXnWebSiteStruc* SiteStrucLast = nullptr;
    TXnWebSiteStruc* HtmlMenu = nullptr;
    TXnWebSiteStruc* HtmlMenuLast = nullptr;
  };
  TDmMenuCommands(TDmContext& context, TDmFrames& frames, Models models);

  // The trees by hierarchy (registered by the window; none in tests that
  // only load and save).
  TXnMenuTree* JSMenuTree = nullptr;
  TXnMenuTree* SiteStrucTree = nullptr;
  TXnMenuTree* HtmlMenuTree = nullptr;
  // Opens a list dialog modally, by its class name ("TFListMenus", ...).
  std::function<void(const std::string& dialog)> OpenListDialog;

  void BindActions();

  // Fills the hierarchy's drop-down list and selects the remembered entry.
  void GetList(TXnHierarchy h);
  // Loads the entry chosen in the drop-down list (asking about unsaved
  // edits first: they are saved to the hierarchy that was loaded).
  void ListChange(TXnHierarchy h);
  // Opens the item frame for the node selected in the menu tree; a read
  // that fails meanwhile leaves the frame unable to edit.
  void FillItem(TXnHierarchy h);
  void FillItemFrame(TXnHierarchy h, TXnEditFrame& frame, bool created);
  void AddItem(TXnHierarchy h);
  void DeleteItem(TXnHierarchy h);
  // Marks the hierarchy's unsaved item after an edit in its tree (adding,
  // renaming or deleting an item); Yes to its question saves the hierarchy.
  void MarkEdited(TXnHierarchy h);
  // An entry renamed in the hierarchy's tree: marked edited, and an open
  // item frame that shows the entry takes the new caption, so that its
  // next edit does not write the old one back.
  void ItemRenamed(TXnHierarchy h, int index, const std::string& caption);
  // Entries moved in the tree: marked edited, and an open item frame shows
  // the selected node's entry again (the index it held may now be another
  // entry's).
  void ItemsMoved(TXnHierarchy h);
  // Writes the hierarchy loaded; structures and HTML menus only when they
  // differ from their last-saved copy.
  void Save(TXnHierarchy h);

  // The remembered entry of a drop-down list (a view-state item).
  void GetListPosition(TXnListControl& list, int item);
  void SetListPosition(const std::string& text, int item);

  // Id of the hierarchy now loaded (0: none).
  int LoadedId(TXnHierarchy h) const;

  // Each hierarchy's list, type, frame and unsaved items (one table).
  struct Spec;

 private:
  const Spec& SpecOf(TXnHierarchy h) const;
  TXnMenuTree* TreeOf(TXnHierarchy h) const;
  void FillJSItem(int index);
  void RefillList(const std::string& dialog, const std::string& list, const std::string& type);

  TDmContext& ctx_;
  TDmFrames& frames_;
  Models models_;
  int loaded_js_menu_ = 0;
};

}  // namespace lumen
