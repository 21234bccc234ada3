#pragma once

#include <memory>
#include <string>

#include "editor/objects/builder/data_frame.h"

class QAction;
class QLabel;
class QTreeWidget;

namespace lumen {

class TXnColorPair;
class TXnCssClassLists;
class TXnTreeWidgetAdapter;

// A search-result template: what the page server searches and how it lays
// out the result pages. The table binds the 62 tags on five tabs; the code
// adds the style set (its classes fill twelve lists, "--NoStyle--" stored
// empty), the page the results are shown in, the rule colour's button, the
// "Limit" box enabling its count and the navigation pictures' size.
class TFrSearchMachineTemplate final : public TXnDataFrame {
 public:
  TFrSearchMachineTemplate(TDM& dm, QWidget* pane);
  ~TFrSearchMachineTemplate() override;

  void Init() override;
  // The template's "csssearcht" link, which a template never saved shows.
  void SetStyle(int css_id, const std::string& css_name) override;

  void AGetCSS();
  void AFillTVPageList();
  void APageClear();
  TXnCssClassLists& Css() const { return *css_; }
  QTreeWidget* PageTree() const { return pages_; }
  QLabel* PagePanel() const { return panel_; }
  QAction* PageClearAction() const { return clear_page_; }
  TXnColorPair* RuleColor() const { return rule_color_; }
  int PageOutIndex() const;

 protected:
  void AfterChange(int row) override;
  bool SizeRowsOf(int picture_row, int& width_row, int& height_row) const override;
  void AfterShow() override;
  std::string Status(const std::string& stored) const override;

 private:
  void AGetPageName();
  void PageClick();
  void SetPage(int id, const QString& name);

  std::unique_ptr<TXnCssClassLists> css_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
  QTreeWidget* pages_;
  QLabel* panel_;
  QAction* clear_page_;
  TXnColorPair* rule_color_;
  int linked_style_ = -1;
};

const TXnFrameSpec& SearchMachineTemplateSpec();

}  // namespace lumen
