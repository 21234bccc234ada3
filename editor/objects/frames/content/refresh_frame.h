#pragma once

#include <memory>
#include <string>

#include "editor/objects/builder/data_frame.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTreeWidget;

namespace lumen {

class TXnTreeWidgetAdapter;

// A refresh meta tag: after a delay, reload the page or go to a link or
// page chosen in a tree of one section (the link kinds and the pages).
class TFrMetaRefresh final : public TXnDataFrame {
 public:
  TFrMetaRefresh(TDM& dm, QWidget* pane);
  ~TFrMetaRefresh() override;

  // Fills the sections and shows the first one's tree.
  void Init() override;

  QComboBox* Sections() const { return sections_; }
  QTreeWidget* Tree() const { return tree_; }
  QLabel* CurrentLink() const { return current_; }
  QRadioButton* CurrentPage() const { return current_page_; }
  QRadioButton* SelectedLink() const { return selected_link_; }
  int currentLink() const { return current_link_; }

 protected:
  void AfterShow() override;
  std::string Status(const std::string& stored) const override;

 private:
  void ACbLinkControlChange();
  void TreeClick();
  void SetInfo(int id);
  void RadioClick();

  int current_link_ = 0;
  std::string lin_type_;
  QComboBox* sections_;
  QTreeWidget* tree_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
  QLabel* current_;
  QRadioButton* current_page_;
  QRadioButton* selected_link_;
};

}  // namespace lumen
