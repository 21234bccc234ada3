#pragma once

#include <memory>
#include <string>

#include "editor/objects/builder/data_frame.h"

class QLineEdit;
class QPushButton;

namespace lumen {

class TXnCssClassLists;

// A virtual-path template: how the trail of a page's place in a site
// structure is written (root text, delimiter text or picture, the classes
// of linked and unlinked items) and the site-map and line-menu forms of it.
// The table binds the nineteen tags; the code adds the style set whose
// classes fill the two class lists, and the delimiter picture's size.
class TFrVirtPathTmpl final : public TXnDataFrame {
 public:
  TFrVirtPathTmpl(TDM& dm, QWidget* pane);
  ~TFrVirtPathTmpl() override;

  // The choose button: the style chooser, then the template's "cssvirtpath"
  // link read back.
  void AGetCss();
  QLineEdit* CssName() const;
  QPushButton* CssButton() const;

 protected:
  void AfterChange(int row) override;
  bool SizeRowsOf(int picture_row, int& width_row, int& height_row) const override;
  void AfterShow() override;

 private:
  std::unique_ptr<TXnCssClassLists> css_;
};

const TXnFrameSpec& VirtPathTmplSpec();

}  // namespace lumen
