#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/content/web_menu_theme.h"
#include "editor/core/module/edit_frame.h"

class QLabel;
class QPoint;
class QLineEdit;
class QListWidget;
class QAction;
class QMenu;
class QPushButton;
class QSpinBox;

namespace lumen {

class TDM;
class TXnColorPair;
class TXnPictureSlot;

// A JavaScript menu template ("menutmpl"): the look and behaviour of the
// site's drop-down menus, edited as the theme's values on three tabs
// (parameters, colours with a preview, arrow pictures) and stored as the
// theme's text. Every control is tied to its theme value by one table.
class TFrMenuTemplate final : public QWidget, public TXnEditFrame {
 public:
  TFrMenuTemplate(TDM& dm, QWidget* pane);
  ~TFrMenuTemplate() override;

  void SelectTmplMenu(int id) override;
  void ASaveToBase() override;
  bool ReadFailed() const override { return load_failed_; }
  void SetReadFailed(bool failed) override;

  // Edits a font list in place; true when it was changed. Set by the
  // program (the dialog lives above this floor); unset, the list is fixed.
  std::function<bool(std::vector<std::string>&)> EditFonts;
  void AFontEdit();

  const TXnWebJSMenuThemeVar& Theme() const { return theme_; }
  int CurrentTemplate() const { return current_; }
  TXnColorPair* ColorPair(const std::string& button_name) const;
  TXnPictureSlot* Arrow(int arrow) const { return arrows_[arrow].slot; }
  QLabel* PreviewMenu() const { return preview_menu_; }
  QLabel* PreviewSubmenu() const { return preview_sub_; }
  // The preview's bordered panels around "Menu" and "Submenu".
  QWidget* PreviewMenuBorder() const { return menu_border_; }
  QWidget* PreviewSubmenuBorder() const { return sub_border_; }
  // The arrow pictures' pop-up menu ("Select Image", "Delete Image",
  // "Default Size"), shared by the three pictures.
  QMenu* ArrowMenu() const { return arrow_menu_; }

  // The current arrow (1 right, 2 down, 3 left): the one whose picture or
  // group the pointer last moved over, or whose picture was last used.
  // The arrow commands act on it.
  int TriPict() const { return tri_pict_; }
  // The picker for the current arrow, an empty current arrow, and its
  // spins set to the size of the picture it shows.
  void AChoicePict();
  void ADeletePict();
  void ADefaultSize();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ArrowControls {
    TXnPictureSlot* slot = nullptr;
    QSpinBox* width = nullptr;
    QSpinBox* height = nullptr;
    QWidget* box = nullptr;  // the arrow's group
  };

  void BuildParameters(QWidget* page);
  void BuildColors(QWidget* page);
  void BuildArrows(QWidget* page);
  // The controls from the theme (every table row, fonts, arrows).
  void MenuJSToForm();
  void ArrowChanged(int arrow, bool picture_changed);
  void UpdatePreview();
  // The preview's item under the pointer in its colours under focus.
  void HighlightPreview(QLabel* item);
  // One item of the preview in its colours without focus.
  void PlainPreview(QLabel* item);
  // The preview as the pointer at `at` (in the preview's coordinates)
  // shows it: an item under focus, an item's border, or the background.
  void PreviewPointer(const QPoint& at);

  TDM& dm_;
  TXnWebJSMenuThemeVar theme_;
  int current_ = 0;
  bool filling_ = false;
  bool load_failed_ = false;  // the last open met a failed read: nothing is written
  QAction* save_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QLineEdit* name_;
  QListWidget* fonts_;
  std::vector<std::function<void()>> to_form_;  // one per table row
  std::vector<TXnColorPair*> colors_;
  ArrowControls arrows_[3];
  QWidget* preview_;
  QWidget* menu_border_;
  QWidget* sub_border_;
  QLabel* preview_menu_;
  QLabel* preview_sub_;
  QMenu* arrow_menu_ = nullptr;
  int tri_pict_ = 1;
};

}  // namespace lumen
