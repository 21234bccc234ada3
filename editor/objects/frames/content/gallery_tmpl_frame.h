#pragma once

#include <memory>
#include <string>

#include "editor/objects/builder/data_frame.h"

class QLabel;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace lumen {

class TXnCssClassLists;
class TXnTreeWidgetAdapter;

// A gallery template: the grid a gallery's entries are laid out in, its
// navigation (texts or pictures, page links, classes) and the announcement
// use, in which each entry links to a result page showing another gallery
// with another template. The table binds the 34 tags; the code adds the
// direction's second radio button, the style set of the two class lists,
// the result-page and announcement choosers with their panels and the
// navigation pictures' size.
class TFrGalleryTmpl final : public TXnDataFrame {
 public:
  TFrGalleryTmpl(TDM& dm, QWidget* pane);
  ~TFrGalleryTmpl() override;

  void Init() override;
  void AGetCSS();
  void AFillResultPage();

  TXnCssClassLists& Css() const { return *css_; }
  QRadioButton* LeftToRight() const { return left_to_right_; }
  QTreeWidget* PageTree() const { return pages_; }
  QLabel* PagePanel() const { return page_panel_; }
  QTreeWidget* GalleryTree() const { return galleries_; }
  QListWidget* TemplateList() const { return templates_; }
  QLabel* AnnouncePanel() const { return announce_; }

 protected:
  void AfterChange(int row) override;
  bool SizeRowsOf(int picture_row, int& width_row, int& height_row) const override;
  void AfterShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AGetText();
  void PageClick();
  void ASetGalleryTmplId();
  void TakeId(int row, int id);

  std::unique_ptr<TXnCssClassLists> css_;
  std::unique_ptr<TXnTreeWidgetAdapter> page_adapter_;
  std::unique_ptr<TXnTreeWidgetAdapter> gallery_adapter_;
  QRadioButton* left_to_right_;
  QTreeWidget* pages_;
  QLabel* page_panel_;
  QTreeWidget* galleries_;
  QListWidget* templates_;
  QLabel* announce_;
};

const TXnFrameSpec& GalleryTmplSpec();

}  // namespace lumen
