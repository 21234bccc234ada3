#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/module/dm_host.h"
#include "foundation/params_store.h"

class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QComboBox;
class QSplitter;
class QTabWidget;
class QTreeWidget;

namespace lumen {

class TDM;
class TXnBand;
class TXnBandStack;
class TXnListWidgetAdapter;
class TXnMenuTreeWidget;
class TXnPlaceItems;
class TXnQActionBinding;
class TXnTreeDragging;
class TXnTreeWidgetAdapter;
class TXnWidgetGeometry;
struct TXnPopupMenu;

// The main window `TFMain`: status bar, band column of object trees on the
// right, editing pane on the left. A shell: every event of its controls is
// handed to the data module, which it is attached to after both exist.
//
// Keyboard: F10 opens the menu bar; Return on a tree node or list entry
// opens it as a click does; F2 renames a node of the menu trees in place.
// Alt held while pressing a node of an object tree starts a drag, which the
// data module accepts onto a folder of the same tree or hands to the
// editing frame when it ends over the editing pane.
class TFMain : public QMainWindow, public TXnMainWindow {
 public:
  // `ini` (not owned) names the ini file that keeps the window geometry.
  explicit TFMain(TCheckIniFile& ini, QWidget* parent = nullptr);
  ~TFMain() override;

  // Registers the trees, lists and menu trees with the data module, builds
  // the QActions of its command set and both main menus, and wires the
  // controls' events and popup menus. `dm` must outlive the window's use of
  // it.
  void AttachDataModule(TDM& dm);
  // Undoes AttachDataModule; runs before the data module goes away.
  void DetachDataModule();

  // --- TXnMainWindow ---------------------------------------------------------
  bool BandVisible(const std::string& caption) const override;
  void SetBandVisible(const std::string& caption, bool visible) override;
  void CollapseBand(const std::string& caption) override;
  void SetBandsTop() override;
  void SetHeader(const std::string& text) override;
  void SetBackPanelVisible(bool visible) override;
  void ToolsInit() override;
  void SetStatusText(int panel, const std::string& text) override;
  void SetTextMenu(bool text_menu) override;
  void ShowFirstPages() override;

  int GetScrollBandCount() const;
  TXnBandStack* Bands() const { return bands_; }
  QString StatusText(int panel) const;
  QString HeaderText() const;
  QWidget* BackPanel() const { return back_panel_; }
  TXnQActionBinding* Actions() const { return actions_.get(); }
  QMenuBar* MainMenu() const { return main_menu_; }
  QMenuBar* MainMenuText() const { return main_menu_text_; }
  // The text menu's rich-text commands become the QActions of `editor`
  // (the ones the text frames' tool bars and pop-up show), so that each
  // command has one entry and one shortcut while a text is edited.
  void UseEditorActions(const TXnQActionBinding& editor);
  bool IsAltKeyDown() const { return alt_down_; }

  // FormShow / FormClose: the geometry from and to the settings store.
  void LoadGeometry();
  void SaveGeometry();

  // The editing pane `PanPagEV`, parent of every editing frame.
  QWidget* EditingPane() const { return pan_pag_ev_; }
  // Closes the window after File > Quit has asked its questions.
  void CloseAfterQuit();
  // Runs when the focus moves and before an Edit menu opens (the Edit
  // commands follow the focused control).
  std::function<void()> OnFocusOrEditMenu;
  // Shows the popup menu of a tree or list at a point of its viewport, as a
  // right click does; `menu` (tests) gets it before it runs.
  void ShowPopup(const std::string& control, const QPoint& at);
  QTreeWidget* TreeWidget(const std::string& name) const;
  QListWidget* ListWidget(const std::string& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TreeSlot {
    QTreeWidget* widget;
    std::string filter;
    std::unique_ptr<TXnTreeWidgetAdapter> adapter;
  };
  struct ListSlot {
    QWidget* widget;
    std::unique_ptr<TXnListWidgetAdapter> adapter;
  };
  struct MenuTreeSlot {
    QTreeWidget* widget;
    const char* fill;  // the command a click runs
    std::unique_ptr<TXnPlaceItems> items;
    std::unique_ptr<TXnMenuTreeWidget> tree;
  };

  void BuildBands();
  QWidget* BuildPage(const void* page_def);
  QTreeWidget* NewTree(const char* name, const char* filter);
  QListWidget* NewList(const char* name);
  QComboBox* NewCombo(const char* name);
  QMenuBar* BuildMainMenu(bool text_menu);
  void WireTree(TreeSlot& slot);
  void WireList(ListSlot& slot);
  void WireMenuTrees(TDM& dm);
  void RunPopup(const TXnPopupMenu& menu, QWidget* viewport, const QPoint& at);
  bool PaneEvent(QEvent* event);
  void RunCommands(const std::vector<std::string>& commands);
  // Closes the editing frame before another band or page is shown; false
  // when it stays (a save confirmed on leaving it did not complete).
  bool MayLeaveFrame();
  void BandToggled(TXnBand& band, bool expanded);
  void PageShown(const QString& path);

  TCheckIniFile& ini_;
  TDM* dm_ = nullptr;
  bool alt_down_ = false;
  bool quitting_ = false;  // closing through File > Quit, which asked already
  QLabel* status_[4] = {};
  QWidget* back_panel_ = nullptr;
  QLabel* header_ = nullptr;
  QWidget* pan_pag_ev_ = nullptr;
  QSplitter* splitter_ = nullptr;
  TXnBandStack* bands_ = nullptr;
  QMenuBar* main_menu_ = nullptr;
  QMenuBar* main_menu_text_ = nullptr;
  std::vector<QTabWidget*> page_controls_;
  std::map<std::string, TreeSlot> trees_;
  std::map<std::string, ListSlot> lists_;
  std::map<std::string, MenuTreeSlot> menu_trees_;
  std::unique_ptr<TXnTreeDragging> dragging_;
  std::unique_ptr<TXnQActionBinding> actions_;
  std::unique_ptr<TXnWidgetGeometry> geometry_;
  TXnParamsStore store_;
};

}  // namespace lumen
