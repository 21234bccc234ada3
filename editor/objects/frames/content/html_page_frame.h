#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/binding/field_list_lang.h"
#include "editor/core/module/edit_frame.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/field_language.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QCheckBox;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace lumen {

class TDM;

// The page's editing frame. A page owns no text: for every site language it
// names the text object, site structure, metas, header scripts, JavaScript
// menu and template and background the page server assembles it from. Each
// choice is kept per language in a sub-item of the data string and as rows
// of `used`, which the rest of the system queries; a save rewrites every
// `used` row of the page, and the data string only when something changed.
//
// `dm` must outlive the frame; `pane` owns it.
class TFrHtmlPage final : public QWidget, public TXnEditFrame {
 public:
  // The data string's items, in stored order.
  enum Item { kLang, kStatMonitor, kUsePageName, kSiteStruc, kText, kMeta, kMenuJs, kMenuTmpl, kBack, kHScript,
              kItemCount };

  TFrHtmlPage(TDM& dm, QWidget* pane);
  ~TFrHtmlPage() override;

  void Init() override;
  void SetObjectId(int id) override;
  void AGetDataFromBase() override;
  void ASaveToBase() override;

  // The values of the language chosen in CBLang into the controls.
  void AChangeLang();
  // The first language the site marks as default; none marked: unchanged.
  void AGetDefaultLang();
  // Rebuilds the title preview.
  void AGetTitle();
  void AClearSiteStruc();
  void AAddMeta();
  void ADeleteMeta();
  void AAddHeaderScript();
  void ADeleteHeaderScript();
  void ADeleteMenuFromPage();

  // The ids of a "Used" list, each followed by ";".
  static std::string ListExistPack(const QListWidget& list);

  int PageId() const { return page_id_; }
  TXnFieldLanguage CurrentLang() const { return current_lang_; }
  int TextId() const { return text_id_; }
  int BackgroundId() const { return background_id_; }
  int MenuJsId() const { return menu_js_id_; }
  int MenuTmplId() const { return menu_tmpl_id_; }
  bool LoadFailed() const { return load_failed_; }
  bool ReadFailed() const override { return load_failed_; }
  void SetReadFailed(bool failed) override;
  TXnDataFrameManager& Manager() { return manager_; }
  QAction* SaveAction() const { return save_; }
  QTabWidget* Tabs() const { return tabs_; }

 private:
  // The languages in which the page, as the form holds it, is served: its
  // name reaches their pages.
  std::vector<TXnFieldLanguage> ServedLanguages();
  // A "Used" list beside the tree of what may be added to it.
  struct UsedList {
    UsedList(Item i, int s, const char* t) : item(i), status(s), type(t) {}
    Item item;
    int status;
    const char* type;
    QListWidget* used = nullptr;
    QTreeWidget* tree = nullptr;
    std::unique_ptr<TXnTreeWidgetAdapter> adapter;
    QAction* add = nullptr;
    QAction* del = nullptr;
  };
  // A tree whose clicked object is the page's single choice of a kind.
  struct ChoiceTree {
    ChoiceTree(Item i, int s, const char* t) : item(i), status(s), type(t) {}
    Item item;
    int status;
    const char* type;
    QTreeWidget* tree = nullptr;
    std::unique_ptr<TXnTreeWidgetAdapter> adapter;
  };

  QWidget* BuildHeaderTab();
  QWidget* BuildBodyTab();
  QWidget* BuildUsedTab(UsedList& list, const char* name);
  QWidget* BuildMenuTab();
  QWidget* BuildBackgroundTab();
  QTreeWidget* MakeTree(const char* name, std::unique_ptr<TXnTreeWidgetAdapter>& adapter, const char* type);

  void SubToForm(int index, const TXnDFMValue& value);
  void LoadLinks();
  void DefaultNewSubItems();
  // A value of the language shown changed; nothing while none is shown.
  void Record(Item item, const TXnDFMValue& value);
  void HeaderEdited();
  void AUseStructureClick();
  void ChoiceClicked(ChoiceTree& choice);
  void AvailableClicked(UsedList& list);
  void AddUsed(UsedList& list);
  void DeleteUsed(UsedList& list);
  void FillExist(UsedList& list, const std::string& ids);
  void SelectInList(QListWidget& list, int& id, Item item, QListWidgetItem* clicked);
  void CheckOnly(QListWidget& list, int id);
  void AGetText();
  void AGetBackground();
  void GetMenuTempNames();
  bool IsObjectNode(const TXnTreeWidgetAdapter& adapter, const TXnTreeNode* node) const;
  std::string TitleOfPageName(const std::string& site, const std::string& sep, bool add_site) const;

  TDM& dm_;
  TXnDataFrameManager manager_;
  TXnFieldListLangSource langs_;
  int page_id_ = -1;
  TXnFieldLanguage current_lang_ = xnflDefault;
  int lang_index_ = -1;  // sub-item of the language shown; -1 none
  int text_id_ = -1, background_id_ = -1, menu_js_id_ = -1, menu_tmpl_id_ = -1;
  bool track_changes_ = false;
  bool load_failed_ = false;

  QAction* save_ = nullptr;
  QComboBox* lang_ = nullptr;
  QLineEdit* charset_ = nullptr;
  QLineEdit* header_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QPlainTextEdit* title_ = nullptr;
  QRadioButton* use_page_name_ = nullptr;
  QRadioButton* use_struc_item_ = nullptr;
  QComboBox* site_struc_ = nullptr;
  std::unique_ptr<TXnListWidgetAdapter> site_struc_adapter_;
  QCheckBox* stat_monitor_ = nullptr;
  ChoiceTree text_{kText, 0, "htmobjtext"};
  QLineEdit* text_name_ = nullptr;
  QLabel* text_id_panel_ = nullptr;
  ChoiceTree background_{kBack, 0, "htmlback"};
  QLabel* back_name_ = nullptr;
  QLabel* back_id_panel_ = nullptr;
  UsedList meta_{kMeta, 0, "htmeta%"};
  UsedList script_{kHScript, 0, "htmmisccode"};
  QListWidget* menus_ = nullptr;
  QListWidget* templates_ = nullptr;
  std::unique_ptr<TXnListWidgetAdapter> menus_adapter_, templates_adapter_;
  QLabel* menu_status_ = nullptr;
};

}  // namespace lumen
