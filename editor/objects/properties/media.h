#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "richtext/model/html_link.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace lumen {

class TCustomXNItemInfo;
class TCustomXnVellumEdit;
class TDM;
class TXnFieldControls;
class TXnFieldHtmlEvents;
class TXnFieldLang;
class TXnFieldList;
class TXnFieldStyle;
class TXnItemSections;
class TXnObjectPicker;
class TXnPictureView;

// A picture object of a property-dialog page: shown from its parts, chosen
// with the picture picker ("Select Image"), measured ("Normal Size") and
// cleared, through buttons and the same commands on a context menu. Value:
// the picture's id, 0 after Clear, -1 when the picker's no-picture choice
// was taken.
class TXnDialogPicture final : public QWidget {
 public:
  explicit TXnDialogPicture(QWidget* parent = nullptr);

  int Value() const { return id_; }
  TXnPictureView* View() const { return view_; }
  QPushButton* SelectButton() const { return select_; }
  QPushButton* NormalSizeButton() const { return normal_; }
  QPushButton* ClearButton() const { return clear_; }

  std::function<void()> OnSelect, OnNormalSize, OnClear;
  void SetId(int id) { id_ = id; }

 private:
  int id_ = 0;
  TXnPictureView* view_;
  QPushButton* select_;
  QPushButton* normal_;
  QPushButton* clear_;
};

// What the OK flow committed for the item: style, language, events and
// option list (each may be null).
struct TXnCommittedSections {
  const TXnFieldStyle* Style = nullptr;
  const TXnFieldLang* Lang = nullptr;
  const TXnFieldHtmlEvents* Events = nullptr;
  const TXnFieldList* List = nullptr;
};

// The property-dialog pages whose rows need more than the table: the text
// area, list and menu fields, the image input, the picture, the Flash
// movie, the current visitor and the logout. It adds their pictures, Flash
// panel and page trees, loads an item's values, says whether OK may go and
// hands the page's values to the editor.
//
// `dm` and `dialog` (the parent of the pickers) must outlive this; the
// widgets it adds are owned by the pages.
class TXnMediaPages {
 public:
  TXnMediaPages(TDM& dm, QWidget& dialog) : dm_(dm), dialog_(dialog) {}
  ~TXnMediaPages();

  static bool Handles(int page);
  // Adds the page's own widgets to `form` (and sheets to `tabs`, when the
  // page has them); `changed` re-runs the dialog's OK check.
  void Build(int page, QFormLayout& form, QTabWidget* tabs, TXnFieldControls& controls, TXnItemSections* sections,
             std::function<void()> changed);
  // The page is shown: insert defaults (`insert`) and the trees filled.
  void Shown(int page, bool insert);
  // A row's control was changed by the user.
  void RowChanged(int page, int row);
  // Edit mode: the item's values into the page (after the rows the dialog
  // fills itself).
  void Load(int page, const TCustomXNItemInfo& item);
  // Whether the page is complete, and the status text.
  bool Status(int page, std::string& text);
  // Hands the page's values to `editor`: insert (`insert`) or replace.
  // `style` is the working style the restriction and query go into.
  void Commit(int page, TCustomXnVellumEdit& editor, bool insert, const TXnCommittedSections& done,
              TXnFieldStyle* style);
  // After OK or Cancel: the page's choices let go.
  void Reset(int page);

  // The page's pictures (front and swap; null when it has none), the
  // ids chosen and the widgets of the Flash and visitor pages.
  TXnDialogPicture* Front(int page) const;
  TXnDialogPicture* Swap(int page) const;
  QTabWidget* PictureSheets(int page) const;
  int ImageMapId(int page) const;
  QLabel* FlashPanel() const { return flash_panel_; }
  QPushButton* SelectFlashButton() const { return select_flash_; }
  QPushButton* ClearFlashButton() const { return clear_flash_; }
  int FlashId() const { return flash_id_; }
  TXnObjectPicker* ProfilePages() const { return profile_tree_; }
  TXnObjectPicker* RegisterPages() const { return register_tree_; }
  QLineEdit* ProfilePageName() const { return profile_name_; }
  QLineEdit* RegisterPageName() const { return register_name_; }
  int ProfilePageId() const { return profile_id_; }
  int RegisterPageId() const { return register_id_; }

  // The commands of the pages, as their buttons and menus run them.
  void AGetImageFromDatabase(int page, bool swap);
  void ASetNormalImageSize(int page, bool swap);
  void ADeleteImage(int page, bool swap);
  void AGetImageMap(int page);
  void AGetFlashFromDatabase();
  void ADeleteFlash();
  void AGetDefaultFlashVersion();

 private:
  struct Page {
    TXnFieldControls* Controls = nullptr;
    TXnItemSections* Sections = nullptr;
    TXnDialogPicture* Front = nullptr;
    TXnDialogPicture* Swap = nullptr;
    QTabWidget* PictureTabs = nullptr;
    int MapId = 0;
    std::function<void()> Changed;
  };
  Page* Find(int page);
  const Page* Find(int page) const;
  void BuildPictures(int page, Page& p, QFormLayout& form);
  void BuildFlash(Page& p, QFormLayout& form);
  void BuildVisitor(Page& p, QTabWidget& tabs);
  void ShowPicture(TXnDialogPicture& picture, int id);
  void ShowFlashName(const std::string& name);
  void SetMap(Page& p, int id);
  std::string ObjectName(int id) const;
  std::string Text(const Page& p, const char* tag) const;
  int Number(const Page& p, const char* tag) const;
  bool Flag(const Page& p, const char* tag) const;
  int Index(const Page& p, const char* tag) const;
  void SetRow(Page& p, const char* tag, const std::string& text);

  TDM& dm_;
  QWidget& dialog_;
  std::map<int, Page> pages_;
  QLabel* flash_panel_ = nullptr;
  QPushButton* select_flash_ = nullptr;
  QPushButton* clear_flash_ = nullptr;
  int flash_id_ = 0;
  TXnObjectPicker* profile_tree_ = nullptr;
  TXnObjectPicker* register_tree_ = nullptr;
  QLineEdit* profile_name_ = nullptr;
  QLineEdit* register_name_ = nullptr;
  int profile_id_ = 0;
  int register_id_ = 0;
  // The size of the picture addressed last, for "Normal Size" on a movie.
  int last_width_ = 0, last_height_ = 0;
  // The link a loaded picture carries: kept as it was, as no control of
  // this page edits it.
  TXnHtmlLink link_;
};

}  // namespace lumen
